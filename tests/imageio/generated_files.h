#pragma once

// Small pictures made on the spot in the odd shapes real files come in.

#include "imageio/generated_jpeg.h"
#include "imageio/tiff_io.h"

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

#include <png.h>
#include <zlib.h>

namespace imageio::testing {

struct PngSpec {
    int width = 8;
    int height = 8;
    int depth = 8;
    int colour = PNG_COLOR_TYPE_RGB;
};

inline void pngAppend(png_structp png, png_bytep data, png_size_t n)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

/// Samples count up along the row; 16-bit samples put the count in the high byte.
inline std::vector<std::uint8_t> makePng(const PngSpec& spec)
{
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, pngAppend, nullptr);
    png_set_IHDR(png, info, png_uint_32(spec.width), png_uint_32(spec.height), spec.depth, spec.colour,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    const int bytes = spec.depth / 8;
    std::vector<std::uint8_t> row(std::size_t(spec.width) * channels * bytes);
    for (int y = 0; y < spec.height; ++y) {
        for (std::size_t i = 0; i < row.size(); i += std::size_t(bytes)) {
            row[i] = std::uint8_t((i / bytes + y) & 0xFF);
            if (bytes == 2)
                row[i + 1] = 0x7F;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

/// A tiny real PNG whose header is then made to claim another size.
inline std::vector<std::uint8_t> pngClaiming(int width, int height, bool interlaced = false)
{
    std::vector<std::uint8_t> png = makePng({});
    png[28] = interlaced ? 1 : 0;
    // IHDR data starts at 16: width, height big-endian; the CRC follows the 13 bytes.
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        png[at] = std::uint8_t(v >> 24);
        png[at + 1] = std::uint8_t(v >> 16);
        png[at + 2] = std::uint8_t(v >> 8);
        png[at + 3] = std::uint8_t(v);
    };
    put32(16, std::uint32_t(width));
    put32(20, std::uint32_t(height));
    put32(29, std::uint32_t(crc32(0, png.data() + 12, 17)));
    return png;
}

/// A tiny real JPEG whose frame header is then made to claim another size.
inline std::vector<std::uint8_t> jpegClaiming(int width, int height)
{
    std::vector<std::uint8_t> jpeg = makeJpeg({});
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = std::uint8_t(height >> 8);
            jpeg[i + 6] = std::uint8_t(height);
            jpeg[i + 7] = std::uint8_t(width >> 8);
            jpeg[i + 8] = std::uint8_t(width);
            break;
        }
    }
    return jpeg;
}

struct TiffSpec {
    int width = 8;
    int height = 8;
    int samples = 3;
    int bits = 8;
    bool big = false;
    std::uint16_t compression = COMPRESSION_LZW;
    std::uint32_t rowsPerStrip = 0;  // 0: the whole picture in one strip
    int orientation = ORIENTATION_TOPLEFT;
    std::uint32_t tileSide = 0;  // tiled when not 0 (a multiple of 16)
    std::uint16_t alpha = EXTRASAMPLE_UNASSALPHA;
    /// Sample s of pixel (x, y); the default counts where it is.
    std::uint8_t (*sample)(int x, int y, int s) = nullptr;
    /// One sample a pixel, an index into a colour map of 256 colours.
    bool palette = false;
    /// The camera's make, as cameras and converters write it.
    const char* make = nullptr;
    /// A maker's own block, in an EXIF directory of its own after the picture.
    std::vector<std::uint8_t> makerNote;
};

/// Sample s of pixel (x, y): a count that tells where it is.
inline std::uint8_t tiffSample(int x, int y, int s) { return std::uint8_t((x * 3 + y * 11 + s * 70) & 0xFF); }

/// The entry of `tag` in a little-endian classic TIFF's first directory.
inline std::size_t tiffEntry(const std::vector<std::uint8_t>& t, std::uint16_t tag)
{
    const std::uint32_t ifd = std::uint32_t(t[4]) | std::uint32_t(t[5]) << 8 | std::uint32_t(t[6]) << 16 |
                              std::uint32_t(t[7]) << 24;
    const std::uint16_t count = std::uint16_t(t[ifd] | t[ifd + 1] << 8);
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::size_t e = ifd + 2 + std::size_t(i) * 12;
        if (std::uint16_t(t[e] | t[e + 1] << 8) == tag)
            return e;
    }
    return 0;
}

/// Appends an EXIF directory holding `note` as its maker note and points the
/// first directory's EXIF entry at it.
inline void appendMakerNote(std::vector<std::uint8_t>& t, const std::vector<std::uint8_t>& note)
{
    const auto put16 = [&](std::uint16_t v) { t.insert(t.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); };
    const auto put32 = [&](std::uint32_t v) {
        t.insert(t.end(), {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)});
    };
    if (t.size() % 2)
        t.push_back(0);
    const auto exif = std::uint32_t(t.size());
    put16(1);
    put16(37500);  // maker note
    put16(TIFF_UNDEFINED);
    put32(std::uint32_t(note.size()));
    put32(exif + 18);
    put32(0);
    t.insert(t.end(), note.begin(), note.end());
    // As cameras write it: a long, where the library writes an IFD type.
    const std::size_t entry = tiffEntry(t, TIFFTAG_EXIFIFD);
    t[entry + 2] = TIFF_LONG;
    t[entry + 3] = 0;
    std::memcpy(&t[entry + 8], &exif, 4);
}

inline std::vector<std::uint8_t> makeTiff(const TiffSpec& spec)
{
    std::vector<std::uint8_t> out;
    tiff::Messages messages;
    tiff::MemoryFile file;
    file.output = &out;
    tiff::Handle tif = tiff::open(file, spec.big ? "w8" : "w", messages);
    TIFFSetField(tif.get(), TIFFTAG_IMAGEWIDTH, std::uint32_t(spec.width));
    TIFFSetField(tif.get(), TIFFTAG_IMAGELENGTH, std::uint32_t(spec.height));
    TIFFSetField(tif.get(), TIFFTAG_SAMPLESPERPIXEL, spec.samples);
    TIFFSetField(tif.get(), TIFFTAG_BITSPERSAMPLE, spec.bits);
    TIFFSetField(tif.get(), TIFFTAG_PHOTOMETRIC,
                 spec.palette ? PHOTOMETRIC_PALETTE : spec.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    if (spec.palette) {
        std::vector<std::uint16_t> red(256), green(256), blue(256);
        for (int i = 0; i < 256; ++i) {
            red[std::size_t(i)] = std::uint16_t(i * 257);
            green[std::size_t(i)] = std::uint16_t((255 - i) * 257);
            blue[std::size_t(i)] = std::uint16_t(((i * 7) & 0xFF) * 257);
        }
        TIFFSetField(tif.get(), TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    if (spec.make)
        TIFFSetField(tif.get(), TIFFTAG_MAKE, spec.make);
    if (!spec.makerNote.empty())
        TIFFSetField(tif.get(), TIFFTAG_EXIFIFD, std::uint64_t{0});
    TIFFSetField(tif.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif.get(), TIFFTAG_COMPRESSION, spec.compression);
    TIFFSetField(tif.get(), TIFFTAG_ORIENTATION, spec.orientation);
    if (spec.tileSide) {
        TIFFSetField(tif.get(), TIFFTAG_TILEWIDTH, spec.tileSide);
        TIFFSetField(tif.get(), TIFFTAG_TILELENGTH, spec.tileSide);
    } else {
        TIFFSetField(tif.get(), TIFFTAG_ROWSPERSTRIP, spec.rowsPerStrip ? spec.rowsPerStrip : std::uint32_t(spec.height));
    }
    if (spec.samples == 4 || spec.samples == 2) {
        const std::uint16_t extra[] = {spec.alpha};
        TIFFSetField(tif.get(), TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    const auto sample = spec.sample ? spec.sample : tiffSample;
    const int bytes = spec.bits / 8;
    if (spec.tileSide) {
        const std::size_t side = spec.tileSide;
        std::vector<std::uint8_t> tile(side * side * std::size_t(spec.samples));
        for (std::uint32_t ty = 0; ty < std::uint32_t(spec.height); ty += spec.tileSide)
            for (std::uint32_t tx = 0; tx < std::uint32_t(spec.width); tx += spec.tileSide) {
                for (std::size_t y = 0; y < side; ++y)
                    for (std::size_t x = 0; x < side; ++x)
                        for (int s = 0; s < spec.samples; ++s)
                            tile[(y * side + x) * std::size_t(spec.samples) + std::size_t(s)] =
                                sample(int(tx + x), int(ty + y), s);
                TIFFWriteTile(tif.get(), tile.data(), tx, ty, 0, 0);
            }
        tif.reset();
        return out;
    }
    std::vector<std::uint8_t> row(std::size_t(spec.width) * spec.samples * bytes);
    for (int y = 0; y < spec.height; ++y) {
        for (int x = 0; x < spec.width; ++x)
            for (int s = 0; s < spec.samples; ++s) {
                const std::uint8_t v = sample(x, y, s);
                const std::size_t at = (std::size_t(x) * spec.samples + s) * bytes;
                row[at] = v;
                if (bytes == 2)
                    row[at + 1] = v;  // 16-bit value v × 257, little-endian
            }
        TIFFWriteScanline(tif.get(), row.data(), std::uint32_t(y), 0);
    }
    tif.reset();
    if (!spec.makerNote.empty())
        appendMakerNote(out, spec.makerNote);
    return out;
}

/// A TIFF whose header claims a size its one small compressed strip cannot hold.
inline std::vector<std::uint8_t> tiffClaiming(int width, int height)
{
    std::vector<std::uint8_t> t = makeTiff({.compression = COMPRESSION_ADOBE_DEFLATE});
    // Patch the directory's width, length and rows per strip in place.
    const std::uint32_t ifd = std::uint32_t(t[4]) | std::uint32_t(t[5]) << 8 | std::uint32_t(t[6]) << 16 |
                              std::uint32_t(t[7]) << 24;
    const std::uint16_t count = std::uint16_t(t[ifd] | t[ifd + 1] << 8);
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::size_t e = ifd + 2 + std::size_t(i) * 12;
        const std::uint16_t tag = std::uint16_t(t[e] | t[e + 1] << 8);
        const std::uint16_t type = std::uint16_t(t[e + 2] | t[e + 3] << 8);
        std::uint32_t value = 0;
        if (tag == TIFFTAG_IMAGEWIDTH)
            value = std::uint32_t(width);
        else if (tag == TIFFTAG_IMAGELENGTH || tag == TIFFTAG_ROWSPERSTRIP)
            value = std::uint32_t(height);
        else
            continue;
        if (type == TIFF_SHORT) {
            t[e + 2] = TIFF_LONG;
            t[e + 3] = 0;
        }
        std::memcpy(&t[e + 8], &value, 4);
    }
    return t;
}

}  // namespace imageio::testing
