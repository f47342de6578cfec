// Embedded previews: raw-format PPM/PGM writers and the JPEG copier.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "raw/rawdec_loaders.h"
#include "raw/rawdec_processing.h"

namespace {

void appendText(std::vector<std::uint8_t>& out, const char* text)
{
    out.insert(out.end(), text, text + std::strlen(text));
}

// Number of preview pixels, checked against the file size before the writers allocate buffers from
// header values.
std::size_t thumbPixels(rawdec_context& ctx, const char* name)
{
    const std::size_t pixels = static_cast<std::size_t>(ctx.thumb_width) * ctx.thumb_height;
    // A preview larger than the file cannot be read from it.
    if (pixels > static_cast<std::size_t>(ctx.stream.size()) + 64)
        rawdec_fatal_memory(ctx, name);
    return pixels;
}

}  // namespace

void rawdec_ppm_thumb(rawdec_context& ctx, std::vector<std::uint8_t>& out)
{
    const std::size_t pixels = thumbPixels(ctx, "ppm_thumb()");
    ctx.thumb_length = static_cast<unsigned>(pixels * 3);
    std::vector<std::uint8_t> data(pixels * 3, 0);
    char header[64];
    std::snprintf(header, sizeof header, "P6\n%d %d\n255\n", ctx.thumb_width, ctx.thumb_height);
    appendText(out, header);
    ctx.stream.read(data.data(), data.size());
    out.insert(out.end(), data.begin(), data.end());
}

void rawdec_layer_thumb(rawdec_context& ctx, std::vector<std::uint8_t>& out)
{
    const std::size_t pixels = thumbPixels(ctx, "layer_thumb()");
    // Three bits hold the number of planes, limited to 3. With 0 nothing is written.
    const int colors = std::min(static_cast<int>((ctx.thumb_misc >> 5) & 7), 3);
    if (colors < 1)
        return;
    ctx.colors = colors;
    ctx.thumb_length = static_cast<unsigned>(pixels);
    std::vector<std::uint8_t> data(pixels * static_cast<std::size_t>(colors), 0);
    char header[64];
    // One plane gives P5, the grey format, and three give P6.
    std::snprintf(header, sizeof header, "P%d\n%d %d\n255\n", 5 + (colors >> 1), ctx.thumb_width, ctx.thumb_height);
    appendText(out, header);
    ctx.stream.read(data.data(), data.size());
    // Plane to use for each output colour. The second order takes red from plane 1 and green from
    // plane 0.
    static constexpr char kMap[][4] = {"012", "102"};
    const char* map = kMap[(ctx.thumb_misc >> 8) & 1];
    for (std::size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < colors; ++c)
            out.push_back(data[i + pixels * static_cast<std::size_t>(map[c] - '0')]);
}

// Expands 16-bit pixels to three bytes. Red sits in the low 5 bits, green in the middle 6 and blue
// in the top 5, each moved to the top of its byte, so 0xFFFF becomes 248, 252, 248.
void rawdec_rollei_thumb(rawdec_context& ctx, std::vector<std::uint8_t>& out)
{
    const std::size_t pixels = thumbPixels(ctx, "rollei_thumb()");
    ctx.thumb_length = static_cast<unsigned>(pixels);
    std::vector<unsigned short> thumb(pixels, 0);
    char header[64];
    std::snprintf(header, sizeof header, "P6\n%d %d\n255\n", ctx.thumb_width, ctx.thumb_height);
    appendText(out, header);
    rawdec_read_u16_array(ctx, thumb.data(), static_cast<int>(pixels));
    for (unsigned short v : thumb) {
        out.push_back(static_cast<std::uint8_t>(v << 3));
        out.push_back(static_cast<std::uint8_t>(v >> 5 << 2));
        out.push_back(static_cast<std::uint8_t>(v >> 11 << 3));
    }
}

// Copies a JPEG preview and adds an Exif block if it has none. The start marker is written here,
// so the first two stored bytes are dropped whatever they hold.
void rawdec_jpeg_thumb(rawdec_context& ctx, std::vector<std::uint8_t>& out)
{
    if (ctx.thumb_length < 2 || ctx.thumb_length > ctx.stream.size())
        return;
    const std::vector<std::uint8_t> thumb = ctx.stream.readBytes(ctx.thumb_length);
    if (thumb.size() < 2)
        return;
    out.push_back(0xFF);
    out.push_back(0xD8);
    // In a JPEG that opens with an Exif block the name follows the start marker, the block marker
    // and the length, two bytes each. The size test keeps the comparison inside the data.
    if (thumb.size() < 10 || std::memcmp(thumb.data() + 6, "Exif", 4) != 0) {
        // The length 0x0568 is 1384: 2 bytes for itself, 6 for the name and 1376 for the TIFF
        // header, so the three must change together.
        static constexpr std::uint8_t kExifMarker[10] = {0xFF, 0xE1, 0x05, 0x68, 'E', 'x', 'i', 'f', 0, 0};
        out.insert(out.end(), kExifMarker, kExifMarker + 10);
        std::uint8_t th[kRawdecTiffHeadSize];
        rawdec_tiff_head(ctx, th, 0);
        out.insert(out.end(), th, th + kRawdecTiffHeadSize);
    }
    out.insert(out.end(), thumb.begin() + 2, thumb.end());
}
