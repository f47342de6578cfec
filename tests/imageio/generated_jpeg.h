#pragma once

// JPEG files made on the spot with libjpeg alone, for the tests and for the
// floors that the benchmark measures the save path against.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>

namespace imageio::testing {

struct JpegCoding {
    int width = 16;
    int height = 16;
    J_COLOR_SPACE space = JCS_RGB;  // JCS_RGB, JCS_GRAYSCALE, JCS_CMYK or JCS_EXT_RGBA
    int quality = 95;
    bool progressive = false;
    std::span<const std::uint8_t> app1;  // written as an APP1 segment when not empty
};

/// Samples a pixel of `space` has in the rows that `encodeJpegRows` takes.
constexpr int jpegComponents(J_COLOR_SPACE space)
{
    return space == JCS_GRAYSCALE ? 1 : space == JCS_CMYK || space == JCS_EXT_RGBA ? 4 : 3;
}

/// Encodes `coding.height` rows into memory; `row(y)` answers the samples of
/// row y, `jpegComponents(coding.space)` a pixel, valid until the next call.
template <class RowSource>
std::vector<std::uint8_t> encodeJpegRows(const JpegCoding& coding, RowSource&& row)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(coding.width);
    cinfo.image_height = JDIMENSION(coding.height);
    cinfo.input_components = jpegComponents(coding.space);
    cinfo.in_color_space = coding.space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, coding.quality, TRUE);
    if (coding.progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    if (!coding.app1.empty())
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, coding.app1.data(), unsigned(coding.app1.size()));
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW r = const_cast<JSAMPROW>(row(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

struct JpegSpec {
    int width = 16;
    int height = 16;
    J_COLOR_SPACE space = JCS_RGB;  // JCS_RGB, JCS_GRAYSCALE or JCS_CMYK
    bool progressive = false;
    std::vector<std::uint8_t> app1;  // written as an APP1 segment when not empty
    /// Sample value for (x, y, component).
    std::uint8_t (*sample)(int x, int y, int c) = [](int x, int y, int c) {
        return std::uint8_t((x * 16 + y * 3 + c * 80) & 0xFF);
    };
};

inline std::vector<std::uint8_t> makeJpeg(const JpegSpec& spec)
{
    const int components = jpegComponents(spec.space);
    std::vector<std::uint8_t> samples(std::size_t(spec.width) * components);
    const JpegCoding coding{.width = spec.width,
                            .height = spec.height,
                            .space = spec.space,
                            .progressive = spec.progressive,
                            .app1 = spec.app1};
    return encodeJpegRows(coding, [&](int y) {
        for (int x = 0; x < spec.width; ++x)
            for (int c = 0; c < components; ++c)
                samples[std::size_t(x) * components + c] = spec.sample(x, y, c);
        return samples.data();
    });
}

}  // namespace imageio::testing
