/*
 * Decodes PNG and JPEG pictures into a byte buffer supplied by the caller. PNG goes through libpng
 * and streamed JPEG through libjpeg, while JPEG data already in memory goes through TurboJPEG.
 * Each road reads the header, checks the claimed size, fits the buffer and only then decodes the
 * pixels; width and height are set on success alone. Errors inside libpng and libjpeg leave by
 * longjmp, so their decoding calls sit in small guarded functions, while the objects that need
 * destructors live in the callers.
 */
#include "imageio/image_reader.h"

#include "base/log.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#include <turbojpeg.h>

#define READER_DEBUG(...) ::base::logMessage(::base::LogLevel::KDebug, __VA_ARGS__)

namespace {

constexpr std::size_t kPngSignatureLength = 8;
// Bytes asked of the stream at each refill of the JPEG source.
constexpr std::size_t kJpegChunk = 4096;

/// Deflate expands a byte into at most this many: what a PNG's compressed
/// bytes can hold at most.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

/// A coded JPEG scan spends at least one bit on every 8 × 8 block of a
/// component: what a JPEG's bytes can hold at most, in pixels per byte.
constexpr std::uint64_t kMaxJpegPixelsPerByte = 512;

/// Whether a picture of `width` × `height` pixels may be read: within the
/// pixel budget and, when `sourceBytes` is known, within what that many
/// compressed bytes can hold, `bytes` (decoded bytes or pixels) being at most
/// `ratio` times their number.
bool plausibleSize(const char* kind, std::uint64_t width, std::uint64_t height, std::uint64_t bytes,
                   std::int64_t sourceBytes, std::uint64_t ratio)
{
    // The sides come from 32-bit values, so their 64-bit product cannot overflow.
    if (width * height > ImageReader::kMaxPixels) {
        BRELVO_LOG("%s: a picture of %llu x %llu pixels is larger than any working size; refused", kind,
                   static_cast<unsigned long long>(width), static_cast<unsigned long long>(height));
        return false;
    }
    // A negative sourceBytes means the length is unknown and skips this test, as a ratio of 0
    // does. For a JPEG of 1000 bytes the limit is 512,000 pixels: 800 × 600 (480,000) passes it,
    // 1000 × 1000 does not.
    if (ratio && sourceBytes >= 0 && bytes > static_cast<std::uint64_t>(sourceBytes) * ratio) {
        BRELVO_LOG("%s: %lld bytes cannot hold a picture of %llu x %llu pixels; refused", kind,
                   static_cast<long long>(sourceBytes), static_cast<unsigned long long>(width),
                   static_cast<unsigned long long>(height));
        return false;
    }
    return true;
}

/// The buffer rule: a buffer of at least `needed` bytes is used as it is.
/// False, with a log line, when memory for it cannot be had.
bool fitBuffer(std::vector<std::uint8_t>& buffer, std::size_t needed)
{
    // A larger buffer is not shrunk, so its size may exceed the picture's; the bytes past the
    // picture are left from earlier use.
    if (buffer.size() >= needed)
        return true;
    try {
        // Emptying first spares copying the old pixels if the vector has to move. If resize then
        // throws, the buffer is left empty.
        buffer.clear();
        buffer.resize(needed);
        return true;
    } catch (const std::exception& error) {
        BRELVO_LOG("no memory for a picture of %zu bytes: %s", needed, error.what());
    }
    return false;
}

// --- PNG

void pngError(png_structp png, png_const_charp message)
{
    // libpng requires that an error handler does not return. The jump lands in the setjmp of the
    // guarded function that is running.
    BRELVO_LOG("png: %s", message);
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// libpng expects exactly `length` bytes and takes no count back, so short reads are joined: for
// 8192 bytes, two reads of 4096 will do. A result of 0 or less ends in png_error, which does not
// return.
void pngRead(png_structp png, png_bytep out, png_size_t length)
{
    auto* stream = static_cast<DataStream*>(png_get_io_ptr(png));
    std::size_t done = 0;
    while (done < length) {
        const int n = stream->read({out + done, length - done});
        if (n <= 0)
            png_error(png, "the stream ends early");
        done += static_cast<std::size_t>(n);
    }
}

// Owns the three libpng structures and frees them on every way out of the reader, even when only
// some were created. Copying is barred because two owners would free them twice.
struct PngStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop endInfo = nullptr;
    PngStructs() = default;
    PngStructs(const PngStructs&) = delete;
    PngStructs& operator=(const PngStructs&) = delete;
    ~PngStructs()
    {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, endInfo ? &endInfo : nullptr);
    }
};

bool guardedPngHeader(PngStructs& s, png_uint_32& width, png_uint_32& height, std::size_t& rowBytes)
{
    // setjmp answers 0 at first and non-zero when pngError jumps back. Nothing with a destructor
    // may be created between here and the return, since the jump would skip it.
    if (setjmp(png_jmpbuf(s.png)))
        return false;
    // The caller has already taken the signature from the stream; without this call libpng would
    // look for it again in the bytes that follow.
    png_set_sig_bytes(s.png, int(kPngSignatureLength));
    png_read_info(s.png, s.info);
    int depth = 0, colour = 0;
    png_get_IHDR(s.png, s.info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    // No conversions are requested, so rows keep the file's own colour type and depth. A row of
    // 100 pixels takes 300 bytes as 8-bit RGB but 13 as 1-bit grey.
    png_read_update_info(s.png, s.info);
    rowBytes = png_get_rowbytes(s.png, s.info);
    return true;
}

bool guardedPngImage(PngStructs& s, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(s.png)))
        return false;
    png_read_image(s.png, rows);
    // Reads on to the end of the file's chunks, so an error after the pixel data also makes the
    // read fail.
    png_read_end(s.png, s.endInfo);
    return true;
}

// --- JPEG over a stream

struct JpegError {
    // Must stay the first member: libjpeg knows only this part, and jpegError casts its address
    // back to the whole JpegError.
    jpeg_error_mgr pub;
    std::jmp_buf recovery;
};

// Replaces libjpeg's default handler, which would end the process. The jump needs a live setjmp,
// so libjpeg calls that can fail belong inside the guarded functions.
[[noreturn]] void jpegError(j_common_ptr cinfo)
{
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    BRELVO_LOG("jpeg: %s", message);
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->recovery, 1);
}

void jpegMessage(j_common_ptr cinfo, int level)
{
    // Data that ends early would come out grey: a corrupt stream, not a warning.
    if (level < 0 && (cinfo->err->msg_code == JWRN_JPEG_EOF || cinfo->err->msg_code == JWRN_HIT_MARKER))
        jpegError(cinfo);
}

// The public part comes first for the same cast as in JpegError. The stream is borrowed and must
// outlive the decoding.
struct StreamSource {
    jpeg_source_mgr pub;
    DataStream* stream;
    std::array<JOCTET, kJpegChunk> chunk;
};

// Nothing to prepare: the source starts zeroed, with no bytes in the buffer, so the first access
// calls sourceFill.
void sourceInit(j_decompress_ptr) {}

// Called when the chunk is used up. It returns TRUE even at the end of the stream, so libjpeg does
// not suspend and wait for more data.
boolean sourceFill(j_decompress_ptr cinfo)
{
    static const JOCTET kEnd[2] = {0xFF, JPEG_EOI};
    auto* src = reinterpret_cast<StreamSource*>(cinfo->src);
    const int n = src->stream->read(src->chunk);
    if (n <= 0) {
        // No more data: end the picture cleanly; the decoder warns about it.
        src->pub.next_input_byte = kEnd;
        // The two bytes are a made-up end-of-image marker. Running into it inside a scan raises
        // the warning that jpegMessage turns into an error.
        src->pub.bytes_in_buffer = 2;
        return TRUE;
    }
    src->pub.next_input_byte = src->chunk.data();
    src->pub.bytes_in_buffer = static_cast<std::size_t>(n);
    return TRUE;
}

// Skips across refills: with 1000 bytes left and full chunks after them, a skip of 10,000 goes
// 1000, 4096, 4096, 808. Past the end of the stream each refill still supplies two bytes, so the
// loop finishes. A count of 0 or less does nothing.
void sourceSkip(j_decompress_ptr cinfo, long count)
{
    auto* src = reinterpret_cast<StreamSource*>(cinfo->src);
    while (count > 0) {
        if (src->pub.bytes_in_buffer == 0)
            sourceFill(cinfo);
        const auto step = std::min<std::size_t>(static_cast<std::size_t>(count), src->pub.bytes_in_buffer);
        src->pub.next_input_byte += step;
        src->pub.bytes_in_buffer -= step;
        count -= static_cast<long>(step);
    }
}

// Bytes read ahead in the chunk are not given back, so the stream may stand beyond the end of the
// JPEG afterwards.
void sourceTerm(j_decompress_ptr) {}

// Keeps everything libjpeg points to in one place. cinfo holds addresses of err and source within
// the same object, hence no copying.
struct JpegReadState {
    jpeg_decompress_struct cinfo{};
    JpegError err{};
    StreamSource source{};
    bool created = false;
    JpegReadState() = default;
    JpegReadState(const JpegReadState&) = delete;
    JpegReadState& operator=(const JpegReadState&) = delete;
    ~JpegReadState()
    {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }
};

bool guardedJpegHeader(JpegReadState& s)
{
    if (setjmp(s.err.recovery))
        return false;
    // Creation clears cinfo except for its error manager, so err has to be set before this call
    // and src after it.
    jpeg_create_decompress(&s.cinfo);
    s.created = true;
    s.cinfo.src = &s.source.pub;
    READER_DEBUG("Make src finished");
    jpeg_read_header(&s.cinfo, TRUE);
    // The output width, height and component count that the caller reads are settled by this call.
    jpeg_start_decompress(&s.cinfo);
    return true;
}

bool guardedJpegRows(JpegReadState& s, std::uint8_t* pixels, std::size_t rowBytes)
{
    if (setjmp(s.err.recovery))
        return false;
    while (s.cinfo.output_scanline < s.cinfo.output_height) {
        // jpeg_read_scanlines advances output_scanline, so the next row's address follows from it;
        // rows lie packed without padding.
        JSAMPROW row = pixels + rowBytes * s.cinfo.output_scanline;
        jpeg_read_scanlines(&s.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&s.cinfo);
    return true;
}

// --- TurboJPEG

struct TurboDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};

// Shared by both in-memory decoders; pixelSize must be the byte count of pixelFormat, as it sizes
// the buffer.
bool turboDecode(std::span<const std::uint8_t> jpeg, int& width, int& height, std::vector<std::uint8_t>& buffer,
                 int pixelFormat, int pixelSize)
{
    if (jpeg.empty())
        return false;
    std::unique_ptr<void, TurboDeleter> handle(tjInitDecompress());
    if (!handle)
        return false;
    int w = 0, h = 0, subsampling = 0;
    if (tjDecompressHeader2(handle.get(), const_cast<unsigned char*>(jpeg.data()),
                            static_cast<unsigned long>(jpeg.size()), &w, &h, &subsampling) != 0) {
        BRELVO_LOG("Error in tjDecompressHeader2():\n%s\n", tjGetErrorStr2(handle.get()));
        return false;
    }
    // Clamping keeps a negative side from becoming a huge unsigned number.
    const std::uint64_t pixels = std::uint64_t(std::max(w, 0)) * std::uint64_t(std::max(h, 0));
    const std::uint64_t bytes = pixels * std::uint64_t(pixelSize);
    // The size check comes first, so no memory is requested for a picture it refuses. A 100 × 50
    // RGBA picture is checked as 5000 pixels and needs 20,000 bytes.
    if (!plausibleSize("jpeg", std::uint64_t(std::max(w, 0)), std::uint64_t(std::max(h, 0)), pixels,
                       static_cast<std::int64_t>(jpeg.size()), kMaxJpegPixelsPerByte) ||
        !fitBuffer(buffer, static_cast<std::size_t>(bytes)))
        return false;
    // The pitch of 0 means tightly packed rows, and the flag favours speed over smoothness when
    // colour is upsampled.
    if (tjDecompress2(handle.get(), jpeg.data(), static_cast<unsigned long>(jpeg.size()), buffer.data(), w, 0, h,
                      pixelFormat, TJFLAG_FASTUPSAMPLE) != 0) {
        BRELVO_LOG("Error in tjDecompress():\n%s\n", tjGetErrorStr2(handle.get()));
        return false;
    }
    width = w;
    height = h;
    return true;
}

}  // namespace

bool PngImageReader::read(DataStream& stream, int& width, int& height, std::vector<std::uint8_t>& buffer)
{
    std::array<std::uint8_t, kPngSignatureLength> signature{};
    std::size_t got = 0;
    // The stream may deliver the signature in pieces; a file that ends sooner falls to the length
    // test below.
    while (got < signature.size()) {
        const int n = stream.read({signature.data() + got, signature.size() - got});
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (got < signature.size() || png_sig_cmp(signature.data(), 0, signature.size()) != 0) {
        BRELVO_LOG("Not a png file !");
        return false;
    }
    PngStructs s;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!s.png) {
        BRELVO_LOG("Unable to create png struct");
        return false;
    }
    s.info = png_create_info_struct(s.png);
    if (!s.info) {
        BRELVO_LOG("Unable to create png info");
        return false;
    }
    s.endInfo = png_create_info_struct(s.png);
    if (!s.endInfo) {
        BRELVO_LOG("Unable to create png end info");
        return false;
    }
    png_set_read_fn(s.png, &stream, pngRead);
    png_uint_32 w = 0, h = 0;
    std::size_t rowBytes = 0;
    if (!guardedPngHeader(s, w, h, rowBytes)) {
        BRELVO_LOG("Error during setjmp");
        return false;
    }
    // Each row of the compressed data also holds its filter byte.
    if (!plausibleSize("png", w, h, std::uint64_t(rowBytes + 1) * h, stream.size(), kMaxDeflateRatio) ||
        !fitBuffer(buffer, rowBytes * h))
        return false;
    // The row table lives here rather than in guardedPngImage, where a jump would skip its
    // destructor. libpng needs all rows at once because interlaced pictures visit them in several
    // passes.
    std::vector<png_bytep> rows(h);
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = buffer.data() + rowBytes * y;
    if (!guardedPngImage(s, rows.data())) {
        BRELVO_LOG("Error during setjmp");
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool JpegImageReader::read(DataStream& stream, int& width, int& height, std::vector<std::uint8_t>& buffer)
{
    JpegReadState s;
    // jpeg_std_error fills in all the default handlers, so the two replacements must come after
    // it.
    s.cinfo.err = jpeg_std_error(&s.err.pub);
    s.err.pub.error_exit = jpegError;
    s.err.pub.emit_message = jpegMessage;
    s.source.stream = &stream;
    s.source.pub.init_source = sourceInit;
    s.source.pub.fill_input_buffer = sourceFill;
    s.source.pub.skip_input_data = sourceSkip;
    s.source.pub.resync_to_restart = jpeg_resync_to_restart;
    s.source.pub.term_source = sourceTerm;
    if (!guardedJpegHeader(s))
        return false;
    const int components = s.cinfo.output_components;
    READER_DEBUG("Image width : %d, height : %d, components : %d", int(s.cinfo.output_width),
                 int(s.cinfo.output_height), components);
    // One byte per component: a 100-pixel row takes 300 bytes with three components and 100 with
    // one.
    const std::size_t rowBytes = std::size_t(s.cinfo.output_width) * std::size_t(components);
    const std::size_t needed = rowBytes * s.cinfo.output_height;
    if (!plausibleSize("jpeg", s.cinfo.output_width, s.cinfo.output_height,
                       std::uint64_t(s.cinfo.output_width) * s.cinfo.output_height, stream.size(),
                       kMaxJpegPixelsPerByte))
        return false;
    if (buffer.size() < needed)
        READER_DEBUG("Alloc");
    if (!fitBuffer(buffer, needed))
        return false;
    READER_DEBUG("11111111");
    if (!guardedJpegRows(s, buffer.data(), rowBytes))
        return false;
    READER_DEBUG("Finished read data");
    width = static_cast<int>(s.cinfo.output_width);
    height = static_cast<int>(s.cinfo.output_height);
    return true;
}

bool JpegImageReader::decodeGray(std::span<const std::uint8_t> jpeg, int& width, int& height,
                                 std::vector<std::uint8_t>& buffer)
{
    // Grey output takes one byte per pixel, also for a colour JPEG.
    return turboDecode(jpeg, width, height, buffer, TJPF_GRAY, 1);
}

bool JpegImageReader::decodeRGBA(std::span<const std::uint8_t> jpeg, int& width, int& height,
                                 std::vector<std::uint8_t>& buffer)
{
    // JPEG carries no transparency, so TurboJPEG fills the fourth byte of each pixel with 255.
    return turboDecode(jpeg, width, height, buffer, TJPF_RGBA, 4);
}
