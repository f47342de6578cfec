// JPEG rows through libjpeg-turbo. Every call into the library goes through a
// small guard that holds the recovery point and has nothing to destroy, so
// that the library's error exit never jumps over a destructor.
#include "imageio/exif_block.h"
#include "imageio/row_decoder.h"

#include "base/log.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace imageio {

namespace {

/// Working memory libjpeg may take for one picture (progressive pictures keep
/// every coefficient); larger ones are refused instead of swapping.
constexpr long kMaxDecoderMemory = 1024L << 20;

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf recovery;
    char message[JMSG_LENGTH_MAX];
    bool truncated;     // the data ran out at the end of the file
    bool brokenOff;     // the data ran into a marker inside the file
};

[[noreturn]] void onError(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->recovery, 1);
}

void onMessage(j_common_ptr cinfo, int level)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (level >= 0)
        return;  // trace messages
    // A picture whose data ends early would be filled with grey: that is a
    // broken file, not a warning. Data that runs out at the end of the file
    // was cut short; data broken off by a marker inside it is damaged (a cut
    // file's end reads as a marker too, after the end of the file).
    if (cinfo->err->msg_code == JWRN_JPEG_EOF)
        err->truncated = true;
    else if (cinfo->err->msg_code == JWRN_HIT_MARKER)
        err->brokenOff = true;
    if (cinfo->err->num_warnings++ == 0) {
        char text[JMSG_LENGTH_MAX];
        (*cinfo->err->format_message)(cinfo, text);
        BRELVO_WARN("jpeg: %s", text);
    }
}

bool guardedHeader(jpeg_decompress_struct* cinfo, ErrorManager* err)
{
    if (setjmp(err->recovery))
        return false;
    jpeg_read_header(cinfo, TRUE);
    return true;
}

bool guardedStart(jpeg_decompress_struct* cinfo, ErrorManager* err)
{
    if (setjmp(err->recovery))
        return false;
    jpeg_start_decompress(cinfo);
    return true;
}

bool guardedCalc(jpeg_decompress_struct* cinfo, ErrorManager* err)
{
    if (setjmp(err->recovery))
        return false;
    jpeg_calc_output_dimensions(cinfo);
    return true;
}

bool guardedScanline(jpeg_decompress_struct* cinfo, ErrorManager* err, JSAMPROW row)
{
    if (setjmp(err->recovery))
        return false;
    return jpeg_read_scanlines(cinfo, &row, 1) == 1;
}

/// Whether the library stopped at a coding it does not decode (lossless or
/// arithmetic-coded pictures, other sample precisions), not at bad data.
bool isUnsupportedCoding(int code)
{
    return code == JERR_SOF_UNSUPPORTED || code == JERR_ARITH_NOTIMPL || code == JERR_NOTIMPL ||
           code == JERR_CONVERSION_NOTIMPL || code == JERR_BAD_PRECISION;
}

std::uint8_t mul255(int a, int b) { return static_cast<std::uint8_t>((a * b + 127) / 255); }

/// The decompressor with its error manager, destroyed with its owner even
/// when the owner's constructor gives up half way.
struct Decompressor {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    bool created = false;
    Decompressor() = default;
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
    ~Decompressor()
    {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }
};

class JpegDecoder final : public RowDecoder {
public:
    explicit JpegDecoder(std::span<const std::uint8_t> bytes)
    {
        m_cinfo.err = jpeg_std_error(&m_err.pub);
        m_err.pub.error_exit = onError;
        m_err.pub.emit_message = onMessage;
        m_err.truncated = false;
        m_err.brokenOff = false;
        if (setupGuarded(bytes) != 0)
            fail("cannot read the JPEG header");
        if (!guardedHeader(&m_cinfo, &m_err)) {
            if (m_err.pub.msg_code == JERR_EMPTY_IMAGE)
                throw EmptyPictureError(std::string("the JPEG picture has no rows or columns: ") + m_err.message);
            if (m_err.truncated)
                throw CutShortError(std::string("the JPEG file ends before its header does: ") + m_err.message);
            fail("cannot read the JPEG header");
        }
        m_cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
        readOrientation();
        const J_COLOR_SPACE in = m_cinfo.jpeg_color_space;
        m_cmyk = in == JCS_CMYK || in == JCS_YCCK;
        m_cinfo.out_color_space = m_cmyk ? JCS_CMYK : JCS_EXT_RGBA;
        if (!guardedCalc(&m_cinfo, &m_err))
            fail("cannot read the JPEG header");
        m_size = {static_cast<int>(m_cinfo.output_width), static_cast<int>(m_cinfo.output_height)};
    }

    base::IntSize size() const override { return m_size; }
    int exifOrientation() const override { return m_orientation; }
    AlphaKind alphaKind() const override { return AlphaKind::KOpaque; }

    base::IntSize reduceTo(base::IntSize atLeast) override
    {
        if (m_started)
            return m_size;
        const base::IntSize full{static_cast<int>(m_cinfo.image_width), static_cast<int>(m_cinfo.image_height)};
        // The smallest DCT scale n/8 that keeps at least twice the wanted size,
        // so that the box filter after it still averages whole neighbourhoods.
        unsigned chosen = 8;
        for (unsigned n = 1; n < 8; ++n) {
            const auto scaled = [n](int side) { return static_cast<int>((static_cast<long>(side) * n + 7) / 8); };
            if (scaled(full.width) >= 2 * atLeast.width && scaled(full.height) >= 2 * atLeast.height) {
                chosen = n;
                break;
            }
        }
        m_cinfo.scale_num = chosen;
        m_cinfo.scale_denom = 8;
        if (!guardedCalc(&m_cinfo, &m_err))
            fail("cannot scale the JPEG picture");
        m_size = {static_cast<int>(m_cinfo.output_width), static_cast<int>(m_cinfo.output_height)};
        if (m_size.width < atLeast.width || m_size.height < atLeast.height) {
            m_cinfo.scale_num = 8;
            if (!guardedCalc(&m_cinfo, &m_err))
                fail("cannot scale the JPEG picture");
            m_size = {static_cast<int>(m_cinfo.output_width), static_cast<int>(m_cinfo.output_height)};
        }
        return m_size;
    }

    void readRows(std::uint8_t* rows, int count) override
    {
        if (!m_started) {
            if (!guardedStart(&m_cinfo, &m_err))
                failInRows();
            m_started = true;
            failIfBrokenOff();
            if (m_cmyk)
                m_cmykRow.resize(static_cast<std::size_t>(m_size.width) * 4);
        }
        const std::size_t stride = static_cast<std::size_t>(m_size.width) * 4;
        for (int i = 0; i < count; ++i) {
            std::uint8_t* row = rows + stride * i;
            if (!guardedScanline(&m_cinfo, &m_err, m_cmyk ? m_cmykRow.data() : row))
                failInRows();
            failIfBrokenOff();
            if (m_cmyk)
                cmykToRgba(row);
        }
    }

private:
    int setupGuarded(std::span<const std::uint8_t> bytes)
    {
        if (setjmp(m_err.recovery))
            return -1;
        jpeg_create_decompress(&m_cinfo);
        m_state.created = true;
        jpeg_mem_src(&m_cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_save_markers(&m_cinfo, JPEG_APP0 + 1, 0xFFFF);
        return 0;
    }

    [[noreturn]] void fail(const char* what)
    {
        const std::string text = std::string(what) + ": " + m_err.message;
        if (isUnsupportedCoding(m_err.pub.msg_code))
            throw UnsupportedPictureError(text);
        throw DecodeError(text);
    }

    /// Picture data that ended before its rows did: at the end of the file,
    /// or at a marker inside it.
    void failIfBrokenOff() const
    {
        if (m_err.truncated)
            throw CutShortError("the JPEG file ends before its picture does");
        if (m_err.brokenOff)
            throw DamagedPictureError("the JPEG picture's data breaks off inside the file");
    }

    /// A failure in the picture data, once the header has been read.
    [[noreturn]] void failInRows()
    {
        const std::string text = std::string("cannot decode the JPEG picture: ") + m_err.message;
        if (m_err.truncated)
            throw CutShortError(text);
        if (isUnsupportedCoding(m_err.pub.msg_code))
            throw UnsupportedPictureError(text);
        throw DamagedPictureError(text);
    }

    void readOrientation()
    {
        for (jpeg_saved_marker_ptr m = m_cinfo.marker_list; m; m = m->next) {
            if (m->marker != JPEG_APP0 + 1 || m->data_length < 6 || std::memcmp(m->data, "Exif\0\0", 6) != 0)
                continue;
            ExifBlock exif;
            exif.loadFromMemory(m->data, m->data_length);
            m_orientation = exif.getOrientation() + 1;
            return;
        }
    }

    void cmykToRgba(std::uint8_t* out) const
    {
        // Adobe writes CMYK inverted: the stored values are the paper left, not the ink.
        const bool inverted = m_cinfo.saw_Adobe_marker;
        const std::uint8_t* in = m_cmykRow.data();
        for (int x = 0; x < m_size.width; ++x, in += 4, out += 4) {
            const int c = inverted ? in[0] : 255 - in[0];
            const int m = inverted ? in[1] : 255 - in[1];
            const int y = inverted ? in[2] : 255 - in[2];
            const int k = inverted ? in[3] : 255 - in[3];
            out[0] = mul255(c, k);
            out[1] = mul255(m, k);
            out[2] = mul255(y, k);
            out[3] = 255;
        }
    }

    Decompressor m_state;
    jpeg_decompress_struct& m_cinfo = m_state.cinfo;
    ErrorManager& m_err = m_state.err;
    bool m_started = false;
    bool m_cmyk = false;
    int m_orientation = 1;
    base::IntSize m_size;
    std::vector<std::uint8_t> m_cmykRow;
};

}  // namespace

std::unique_ptr<RowDecoder> openJpegDecoder(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        throw DecodeError("the JPEG file is empty");
    return std::make_unique<JpegDecoder>(bytes);
}

}  // namespace imageio
