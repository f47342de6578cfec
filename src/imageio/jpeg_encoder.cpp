/*
 * Compresses an RGBA picture to JPEG band by band, so that neither the whole picture nor the whole
 * file has to be held here. encodeJpeg sets up a Compressor, then runs guardedStart, guardedWrite
 * for each band and guardedFinish in that order. Inside them libjpeg calls back into the
 * Destination functions, which pass full chunks to the EncodedOutput. Any failure lands by longjmp
 * in the guard that is running, which returns false, and only then does encodeJpeg throw.
 */
#include "imageio/encoded_output.h"
#include "imageio/exif_block.h"
#include "imageio/image_encoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <string>

#include <jpeglib.h>

namespace imageio {

namespace {

constexpr std::size_t kOutputChunk = std::size_t{1} << 20;

struct ErrorManager {
    // Has to stay the first member: the callbacks get a pointer to pub and cast it back to the
    // whole struct.
    jpeg_error_mgr pub;
    std::jmp_buf recovery;
    char message[JMSG_LENGTH_MAX];
    /// The output's own error, where a write of it failed.
    std::error_code code;
};

[[noreturn]] void onError(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->recovery, 1);
}

/// libjpeg's output goes through one fixed buffer into the output; a write
/// that fails ends the compression through the error exit.
struct Destination {
    jpeg_destination_mgr pub;
    EncodedOutput* out;
    std::vector<std::uint8_t> buffer;
};

// Called by libjpeg from jpeg_start_compress, before the first byte is written.
void initDestination(j_compress_ptr cinfo)
{
    auto* d = reinterpret_cast<Destination*>(cinfo->dest);
    d->buffer.resize(kOutputChunk);
    d->pub.next_output_byte = d->buffer.data();
    d->pub.free_in_buffer = d->buffer.size();
}

/// Hands the first `count` bytes of the buffer on; false, with the message
/// kept, when the output refuses them.
bool flushDestination(j_compress_ptr cinfo, std::size_t count)
{
    auto* d = reinterpret_cast<Destination*>(cinfo->dest);
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    // A C++ exception must not pass through libjpeg's C frames, so it is turned into a message and
    // a code here. The jump is left to the caller, once the handler has ended and the exception
    // object is gone.
    try {
        d->out->write(d->buffer.data(), count);
        return true;
    } catch (const std::exception& error) {
        std::snprintf(err->message, sizeof err->message, "%s", error.what());
        err->code = errorCodeOf(error);
    }
    return false;
}

// Jumps without calling format_message, unlike onError, so that the output's own message is not
// overwritten.
[[noreturn]] void failOutput(j_compress_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(err->recovery, 1);
}

boolean emptyBuffer(j_compress_ptr cinfo)
{
    auto* d = reinterpret_cast<Destination*>(cinfo->dest);
    // libjpeg's contract is to write out the whole buffer here, whatever free_in_buffer says at
    // this moment.
    if (!flushDestination(cinfo, d->buffer.size()))
        failOutput(cinfo);
    d->pub.next_output_byte = d->buffer.data();
    d->pub.free_in_buffer = d->buffer.size();
    return TRUE;
}

void termDestination(j_compress_ptr cinfo)
{
    auto* d = reinterpret_cast<Destination*>(cinfo->dest);
    // Only the filled part goes out: with 1,048,000 of 1,048,576 bytes still free, the last write
    // is 576 bytes.
    if (!flushDestination(cinfo, d->buffer.size() - d->pub.free_in_buffer))
        failOutput(cinfo);
}

struct Compressor {
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    Destination dest{};
    bool created = false;
    Compressor() = default;
    // Not copyable, because cinfo holds pointers to err and dest inside this same object.
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
    ~Compressor()
    {
        if (created)
            jpeg_destroy_compress(&cinfo);
    }
};

bool guardedStart(Compressor& c, base::IntSize size, const std::vector<std::uint8_t>& exif, int quality)
{
    if (setjmp(c.err.recovery))
        return false;
    jpeg_create_compress(&c.cinfo);
    c.created = true;
    // Set only after jpeg_create_compress, which clears the struct except for a few fields such as
    // err.
    c.cinfo.dest = &c.dest.pub;
    c.cinfo.image_width = static_cast<JDIMENSION>(size.width);
    c.cinfo.image_height = static_cast<JDIMENSION>(size.height);
    c.cinfo.input_components = 4;
    c.cinfo.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&c.cinfo);
    jpeg_set_quality(&c.cinfo, std::clamp(quality, 1, 100), TRUE);
    // The EXIF segment takes the place of the JFIF one, directly after the start.
    if (!exif.empty())
        c.cinfo.write_JFIF_header = FALSE;
    // Markers may be written only between this call and the first scanline, which fixes the place
    // of the EXIF write below.
    jpeg_start_compress(&c.cinfo, TRUE);
    if (!exif.empty())
        jpeg_write_marker(&c.cinfo, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
    return true;
}

bool guardedWrite(Compressor& c, JSAMPROW* rows, int count)
{
    if (setjmp(c.err.recovery))
        return false;
    int done = 0;
    // jpeg_write_scanlines may take fewer rows than offered, so the rest is offered again from
    // rows + done.
    while (done < count)
        done += static_cast<int>(jpeg_write_scanlines(&c.cinfo, rows + done, static_cast<JDIMENSION>(count - done)));
    return true;
}

bool guardedFinish(Compressor& c)
{
    if (setjmp(c.err.recovery))
        return false;
    jpeg_finish_compress(&c.cinfo);
    return true;
}

}  // namespace

void encodeJpeg(const EncodeJob& job, EncodedOutput& output)
{
    const base::IntSize size = job.size;
    if (size.width < 1 || size.height < 1 || size.width > JPEG_MAX_DIMENSION || size.height > JPEG_MAX_DIMENSION)
        throw EncodeError("jpeg save fail: a JPEG cannot have this size");
    const std::vector<std::uint8_t> exif = job.exif ? job.exif->savePayload() : std::vector<std::uint8_t>{};
    Compressor c;
    c.cinfo.err = jpeg_std_error(&c.err.pub);
    c.err.pub.error_exit = onError;
    c.dest.pub.init_destination = initDestination;
    c.dest.pub.empty_output_buffer = emptyBuffer;
    c.dest.pub.term_destination = termDestination;
    c.dest.out = &output;
    // Builds the error when called, after the jump has landed, so it reads the message of the
    // guard that just failed. The code stays empty when libjpeg itself failed, as only
    // flushDestination sets it.
    const auto failed = [&] { return EncodeError(std::string("jpeg save fail: ") + c.err.message, c.err.code); };
    if (!guardedStart(c, size, exif, job.quality))
        throw failed();

    const std::size_t stride = static_cast<std::size_t>(size.width) * 4;
    const int bandRows = std::min(kSaveBandRows, size.height);
    std::vector<std::uint8_t> band(stride * static_cast<std::size_t>(bandRows));
    std::vector<JSAMPROW> rows(static_cast<std::size_t>(bandRows));
    // The row pointers are set once and serve every band, since each band is placed in the same
    // buffer; a shorter last band just uses the first count of them.
    for (int i = 0; i < bandRows; ++i)
        rows[static_cast<std::size_t>(i)] = band.data() + stride * i;
    encodeInBands(job, band.data(), [&](int, int count) {
        if (!guardedWrite(c, rows.data(), count))
            throw failed();
    });
    // Finishing also flushes the last partial chunk, so a write error can still surface here.
    if (!guardedFinish(c))
        throw failed();
}

std::vector<std::uint8_t> encodeJpeg(const EncodeJob& job)
{
    MemoryOutput output;
    encodeJpeg(job, output);
    return output.bytes();
}

}  // namespace imageio
