/*
 * Writes a picture as an 8-bit RGB or RGBA PNG, band by band, so that the full pixels are not
 * gathered here first. encodePng takes libpng through header, rows and end in that order, each
 * inside a guarded function that libpng's errors jump back to. The callbacks leave the message and
 * error code in a shared WriteState, from which the thrown EncodeError is built. The overload that
 * returns bytes takes the same path into a MemoryOutput.
 */
#include "imageio/encoded_output.h"
#include "imageio/exif_block.h"
#include "imageio/image_encoder.h"
#include "imageio/tile_helpers.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include <png.h>

namespace imageio {

namespace {

/// The APP1 payload starts with this identifier; an eXIf chunk holds what follows.
constexpr std::size_t kExifIdentifierLength = 6;

struct WriteState {
    EncodedOutput* out = nullptr;
    char message[256] = {};
    std::error_code code;
};

void onError(png_structp png, png_const_charp message)
{
    auto* state = static_cast<WriteState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// An exception must not unwind through libpng's C frames, so a failed write is turned into a
// message and a code here and leaves by libpng's jump instead.
void onWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
    bool written = false;
    try {
        state->out->write(data, length);
        written = true;
    } catch (const std::exception& error) {
        std::snprintf(state->message, sizeof state->message, "%s", error.what());
        state->code = errorCodeOf(error);
    }
    // The jump waits until the handler has ended, so that the caught exception is destroyed. It
    // does not go through png_error, whose handler would replace the message just stored.
    if (!written)
        png_longjmp(png, 1);
}

void onFlush(png_structp) {}

struct PngWrite {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngWrite() = default;
    PngWrite(const PngWrite&) = delete;
    PngWrite& operator=(const PngWrite&) = delete;
    ~PngWrite()
    {
        if (png)
            png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

bool guardedHeader(PngWrite& w, base::IntSize size, bool alpha, std::vector<std::uint8_t>& exif)
{
    if (setjmp(png_jmpbuf(w.png)))
        return false;
    png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(size.width), static_cast<png_uint_32>(size.height), 8,
                 alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // A payload of 6 bytes or fewer has nothing behind the identifier and writes no chunk, which
    // also keeps the subtraction from wrapping. A payload of 106 bytes gives a chunk of 100.
    if (exif.size() > kExifIdentifierLength)
        png_set_eXIf_1(w.png, w.info, static_cast<png_uint_32>(exif.size() - kExifIdentifierLength),
                       exif.data() + kExifIdentifierLength);
    png_write_info(w.png, w.info);
    return true;
}

bool guardedRows(PngWrite& w, png_bytepp rows, png_uint_32 count)
{
    if (setjmp(png_jmpbuf(w.png)))
        return false;
    png_write_rows(w.png, rows, count);
    return true;
}

bool guardedEnd(PngWrite& w)
{
    if (setjmp(png_jmpbuf(w.png)))
        return false;
    png_write_end(w.png, w.info);
    return true;
}

}  // namespace

void encodePng(const EncodeJob& job, EncodedOutput& output, bool withAlpha)
{
    const base::IntSize size = job.size;
    if (size.width < 1 || size.height < 1)
        throw EncodeError("png save fail: the picture is empty");
    std::vector<std::uint8_t> exif = job.exif ? job.exif->savePayload() : std::vector<std::uint8_t>{};
    // Declared before the writer, so it outlives the libpng structure that points to it.
    WriteState state;
    state.out = &output;
    PngWrite w;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
    if (!w.png || !(w.info = png_create_info_struct(w.png)))
        throw EncodeError("png save fail: cannot make a PNG writer");
    png_set_write_fn(w.png, &state, onWrite, onFlush);
    // The code is set only when the output itself failed; for an error of libpng's own it stays
    // empty.
    const auto failed = [&] { return EncodeError(std::string("png save fail: ") + state.message, state.code); };
    if (!guardedHeader(w, size, withAlpha, exif))
        throw failed();

    const std::size_t stride = static_cast<std::size_t>(size.width) * 4;
    const std::size_t packedStride = static_cast<std::size_t>(size.width) * (withAlpha ? 4 : 3);
    const int bandRows = std::min(kSaveBandRows, size.height);
    std::vector<std::uint8_t> band(stride * static_cast<std::size_t>(bandRows));
    std::vector<png_bytep> rows(static_cast<std::size_t>(bandRows));
    // The band is sized for RGBA, but the rows are spaced as they are after packing. At 100 pixels
    // wide without alpha they start 300 bytes apart in a band that has 400 bytes for each.
    for (int i = 0; i < bandRows; ++i)
        rows[static_cast<std::size_t>(i)] = band.data() + packedStride * i;
    encodeInBands(job, band.data(), [&](int, int count) {
        // Packs in place, so it must come before the rows are written.
        if (!withAlpha)
            packRGBAToRGB(band.data(), size.width * count);
        if (!guardedRows(w, rows.data(), static_cast<png_uint_32>(count)))
            throw failed();
    });
    // The end of the PNG is written here, so the output can still fail after the last band.
    if (!guardedEnd(w))
        throw failed();
}

std::vector<std::uint8_t> encodePng(const EncodeJob& job, bool withAlpha)
{
    MemoryOutput output;
    encodePng(job, output, withAlpha);
    return output.bytes();
}

}  // namespace imageio
