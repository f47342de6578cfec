// PNG rows through libpng. The library's error exit returns to a recovery
// point held by small guards with nothing to destroy.
#include "imageio/exif_block.h"
#include "imageio/row_decoder.h"

#include "base/log.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <png.h>

namespace imageio {

namespace {

/// The screen gamma the rows are decoded for, and the file gamma assumed
/// when a file states none or an absurd one.
constexpr double kScreenGamma = 2.2;
constexpr double kDefaultFileGamma = 0.45455;
constexpr double kLargestFileGamma = 21474.83;
/// Interlaced pictures are decoded whole; larger ones are refused.
constexpr std::uint64_t kMaxInterlacedBytes = std::uint64_t{1} << 30;

// libpng gets this one object both as its error pointer and as its read pointer, so the callbacks
// and PngDecoder share it. position never passes bytes.size(), which keeps the subtraction in
// onRead from wrapping.
struct ReadState {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
    bool endedEarly = false;
    char message[256] = {};
};

// libpng does not expect this handler to return. The text is copied first, cut to 255 characters
// if longer, because after the jump fail and failInRows can only read it from the state.
void onError(png_structp png, png_const_charp message)
{
    auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp message) { BRELVO_LOG("png warning: %s", message); }

void onRead(png_structp png, png_bytep out, png_size_t length)
{
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    // Comparing with the bytes that remain, rather than adding length to position, cannot
    // overflow. With 100 bytes and position 90, a request for 10 passes and one for 11 ends the
    // read.
    if (length > state->bytes.size() - state->position) {
        // Set before png_error, which does not come back. The flag is what later turns the failure
        // into a CutShortError.
        state->endedEarly = true;
        png_error(png, "the file ends early");
    }
    std::memcpy(out, state->bytes.data() + state->position, length);
    state->position += length;
}

// setjmp gives 0 on the way in and another value when onError jumps back, so false means that the
// state holds a message. The recovery point dies when the function returns, which is why each
// guarded step sets its own.
bool guardedInfo(png_structp png, png_infop info)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    return true;
}

bool guardedUpdate(png_structp png, png_infop info)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_update_info(png, info);
    return true;
}

// The pointers go in as libpng's row argument, with no display rows. In an interlaced picture a
// pass then changes only its own pixels and keeps those of earlier passes, so the same buffer must
// be handed in each time.
bool guardedRows(png_structp png, png_bytepp rows, png_uint_32 count)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_rows(png, rows, nullptr, count);
    return true;
}

/// libpng's structures, destroyed with their owner even when the owner's
/// constructor gives up half way.
struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngRead() = default;
    PngRead(const PngRead&) = delete;
    PngRead& operator=(const PngRead&) = delete;
    ~PngRead()
    {
        // The info structure is passed on only if it was made; a null png means there is nothing
        // to free.
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

// The constructor reads the header and sets up the conversion to four bytes per pixel; readRows
// then hands out rows from top to bottom, each once. The source bytes are not copied, so they must
// outlive the decoder.
class PngDecoder final : public RowDecoder {
public:
    explicit PngDecoder(std::span<const std::uint8_t> bytes)
    {
        m_state.bytes = bytes;
        m_read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &m_state, onError, onWarning);
        if (!m_png)
            throw DecodeError("cannot make a PNG reader");
        m_read.info = png_create_info_struct(m_png);
        if (!m_info)
            throw DecodeError("cannot make a PNG reader");
        png_set_read_fn(m_png, &m_state, onRead);
        if (!guardedInfo(m_png, m_info))
            fail("cannot read the PNG header");
        readHeader();
    }

    base::IntSize size() const override { return m_size; }
    int exifOrientation() const override { return m_orientation; }
    AlphaKind alphaKind() const override { return m_alpha ? AlphaKind::KStraight : AlphaKind::KOpaque; }

    void readRows(std::uint8_t* rows, int count) override
    {
        const std::size_t stride = static_cast<std::size_t>(m_size.width) * 4;
        if (m_interlaced) {
            // Interlaced passes only finish together, so the picture is decoded whole once.
            if (m_whole.empty())
                readWhole();
            // The rows continue where the last call stopped: after a first call for 64 rows, the
            // second copies from stride * 64.
            std::memcpy(rows, m_whole.data() + stride * m_nextRow, stride * count);
            m_nextRow += count;
            return;
        }
        // Rebuilt on each call, since the caller's buffer and the count may differ from the last
        // one.
        m_pointers.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            m_pointers[static_cast<std::size_t>(i)] = rows + stride * i;
        if (!guardedRows(m_png, m_pointers.data(), static_cast<png_uint_32>(count)))
            failInRows();
        m_nextRow += count;
    }

private:
    // Used for failures up to the end of the header. A plain DecodeError leaves open whether the
    // file is damaged, while failInRows can say so because the header was already accepted.
    [[noreturn]] void fail(const char* what)
    {
        const std::string text = std::string(what) + ": " + m_state.message;
        if (m_state.endedEarly)
            throw CutShortError(text);
        throw DecodeError(text);
    }
    /// A failure in the rows, once the header has been read.
    [[noreturn]] void failInRows()
    {
        const std::string text = std::string("cannot decode the PNG picture: ") + m_state.message;
        if (m_state.endedEarly)
            throw CutShortError(text);
        throw DamagedPictureError(text);
    }

    void readHeader()
    {
        png_uint_32 width = 0, height = 0;
        int depth = 0, colour = 0, interlace = 0;
        png_get_IHDR(m_png, m_info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
        // Checked while the sides are still unsigned, before they are narrowed to int.
        if (width > static_cast<png_uint_32>(kMaxDecodedSide) || height > static_cast<png_uint_32>(kMaxDecodedSide))
            throw TooLargePictureError("the PNG picture is too large");
        m_size = {static_cast<int>(width), static_cast<int>(height)};
        // A tRNS chunk gives transparency to a picture whose colour type has no alpha channel, so
        // both count as alpha.
        const bool transparency = png_get_valid(m_png, m_info, PNG_INFO_tRNS) != 0;
        m_alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || transparency;
        // From here the transforms bring the colour types to 8-bit RGBA. A 2-bit grey picture
        // without tRNS, for example, is widened to 8 bits, spread to three channels and given a
        // filler byte; a 16-bit RGBA one drops from 8 to 4 bytes per pixel.
        if (colour == PNG_COLOR_TYPE_PALETTE)
            png_set_palette_to_rgb(m_png);
        if (colour == PNG_COLOR_TYPE_GRAY && depth < 8)
            png_set_expand_gray_1_2_4_to_8(m_png);
        if (transparency)
            png_set_tRNS_to_alpha(m_png);
        if (depth == 16)
            png_set_strip_16(m_png);
        if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(m_png);
        // Without alpha the fourth byte is filled with 255, which matches the KOpaque that
        // alphaKind reports.
        if (!m_alpha)
            png_set_filler(m_png, 0xFF, PNG_FILLER_AFTER);
        double fileGamma = kDefaultFileGamma;
        if (!png_get_gAMA(m_png, m_info, &fileGamma) || fileGamma <= 0 || fileGamma > kLargestFileGamma)
            fileGamma = kDefaultFileGamma;
        // With the default file gamma the product is 2.2 * 0.45455, about 1, so the samples stay
        // practically as stored.
        png_set_gamma(m_png, kScreenGamma, fileGamma);
        // Gives 7 passes for an Adam7 picture and 1 otherwise. It has to be called before the
        // update of the info structure.
        m_interlaced = png_set_interlace_handling(m_png) > 1;
        // The first factor is widened so that the product is taken in 64 bits. 16384 x 16384
        // pixels come to exactly 2^30 bytes and pass this test; one more column is refused.
        if (m_interlaced && std::uint64_t(width) * height * 4 > kMaxInterlacedBytes)
            throw TooLargePictureError("the interlaced PNG picture is too large to decode whole");
        // Only after this update does png_get_rowbytes describe the converted rows.
        if (!guardedUpdate(m_png, m_info))
            fail("cannot read the PNG header");
        // readRows and readWhole space their row pointers by width * 4, so a longer libpng row
        // would run over the next one. A picture 100 pixels wide must report 400 bytes.
        if (png_get_rowbytes(m_png, m_info) != static_cast<std::size_t>(m_size.width) * 4)
            throw DecodeError("unexpected PNG row layout");
        readOrientation();
    }

    void readOrientation()
    {
        png_bytep exif = nullptr;
        png_uint_32 length = 0;
        // A TIFF header alone takes 8 bytes. On anything shorter, or with no chunk, the
        // orientation stays 1.
        if (!png_get_eXIf_1(m_png, m_info, &length, &exif) || !exif || length < 8)
            return;
        // The chunk holds the TIFF structure alone; the EXIF reader wants it
        // behind the APP1 marker's identifier.
        std::vector<std::uint8_t> payload{'E', 'x', 'i', 'f', 0, 0};
        payload.insert(payload.end(), exif, exif + length);
        ExifBlock block;
        block.loadFromMemory(payload.data(), payload.size());
        // The block counts orientations from 0, EXIF from 1.
        m_orientation = block.getOrientation() + 1;
    }

    // Runs once, on the first readRows of an interlaced picture; m_whole being non-empty marks it
    // as done.
    void readWhole()
    {
        const std::size_t stride = static_cast<std::size_t>(m_size.width) * 4;
        m_whole.resize(stride * static_cast<std::size_t>(m_size.height));
        std::vector<png_bytep> pointers(static_cast<std::size_t>(m_size.height));
        for (int y = 0; y < m_size.height; ++y)
            pointers[static_cast<std::size_t>(y)] = m_whole.data() + stride * y;
        // Each pass adds its pixels to every row.
        const int passes = PNG_INTERLACE_ADAM7_PASSES;
        // One png_read_rows call over the full height completes one pass, so all seven are needed
        // before any row is handed out.
        for (int pass = 0; pass < passes; ++pass) {
            if (!guardedRows(m_png, pointers.data(), static_cast<png_uint_32>(m_size.height)))
                failInRows();
        }
    }

    // The order of these members matters: the state is destroyed after the libpng structures that
    // point to it, and m_read exists before the two references that are bound to its fields.
    ReadState m_state;
    PngRead m_read;
    png_structp& m_png = m_read.png;
    png_infop& m_info = m_read.info;
    base::IntSize m_size;
    bool m_alpha = false;
    bool m_interlaced = false;
    int m_orientation = 1;
    int m_nextRow = 0;
    std::vector<png_bytep> m_pointers;
    std::vector<std::uint8_t> m_whole;
};

}  // namespace

// Header failures are thrown from here; failures in the pixels come later, from readRows.
std::unique_ptr<RowDecoder> openPngDecoder(std::span<const std::uint8_t> bytes)
{
    return std::make_unique<PngDecoder>(bytes);
}

}  // namespace imageio
