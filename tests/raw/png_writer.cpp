/*
 * Saves an RGB picture through libpng and provides a folder under the build directory for such
 * files. Writing goes from the open file to the libpng structures, the header, the rows from top
 * to bottom and the end chunk, and a failure at any of these stages comes back as false.
 */
#include "png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace raw_test {

bool writePng(const std::filesystem::path& path, const RawRgbImage& image)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file || image.width <= 0 || image.height <= 0)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng reports an error in the calls below by jumping back here, so this must come before
    // them. The file closes itself on either return.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), image.bits,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // PNG stores 16-bit samples high byte first, while these are held low byte first.
    if (image.bits == 16)
        png_set_swap(png);
    // Rows are packed without padding: ten pixels of 16 bits take 10 × 3 × 2 = 60 bytes.
    const std::size_t stride = static_cast<std::size_t>(image.width) * 3 * (image.bits / 8);
    for (int row = 0; row < image.height; ++row)
        png_write_row(png, const_cast<png_bytep>(image.bytes.data() + stride * static_cast<std::size_t>(row)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::filesystem::path pictureFolder()
{
    const std::filesystem::path dir = std::filesystem::path(BRELVO_BINARY_DIR) / "pictures" / "raw";
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace raw_test
