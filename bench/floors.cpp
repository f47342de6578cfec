/*
 * Does the plain JPEG and GL work that the benchmarks' own timings are compared with, and makes
 * the pixels to code. The GL part comes in two steps: `tileQuadsOnScreen` turns the editor's
 * current view into vertex and coordinate arrays, and `bareTextureQuads` draws such arrays without
 * computing any positions. Both rely on one layout of 12 floats and 8 fixed-point values a quad,
 * so a change to it must be made in both.
 */
#include "floors.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "imageio/generated_jpeg.h"

#include "opengl/glutils/gl_programs.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_impl.h"

#include <GLES2/gl2.h>

namespace bench {

void bareJpegDecode(const std::vector<std::uint8_t>& jpeg, std::vector<std::uint8_t>& out)
{
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    // Reading the header sets a default output colour space, so the RGBA choice has to come after
    // it and before the decompressor starts.
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.data() + std::size_t(cinfo.output_scanline) * cinfo.output_width * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
}

std::vector<std::uint8_t> photoLikePixels(int width, int height)
{
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
    // The fixed seed gives the same picture on each run. The generator's top four bits add a grain
    // of 0 to 15 to slow ramps: at x = 240 with n = 7, red is 10 + 7 = 17.
    std::uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = pixels.data() + std::size_t(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = int(noise >> 28);
            row[x * 4 + 0] = std::uint8_t((x / 24 + n) & 0xFF);
            row[x * 4 + 1] = std::uint8_t((y / 16 + n) & 0xFF);
            row[x * 4 + 2] = std::uint8_t(((x + y) / 32 + n) & 0xFF);
            row[x * 4 + 3] = 255;
        }
    }
    return pixels;
}

std::size_t bareJpegEncode(const std::vector<std::uint8_t>& pixels, int width, int height)
{
    const imageio::testing::JpegCoding coding{.width = width, .height = height, .space = JCS_EXT_RGBA, .quality = 100};
    return imageio::testing::encodeJpegRows(coding, [&](int y) {
               return pixels.data() + std::size_t(y) * width * 4;
           }).size();
}

void bareTextureQuads(const std::vector<unsigned>& textures, const std::vector<float>& vertices,
                      const std::vector<std::int32_t>& coords)
{
    static const std::uint8_t indices[6] = {0, 1, 2, 0, 2, 3};
    const GLint* locators = g_locators[KSingleTextureProgram];
    glUseProgram(g_programs[KSingleTextureProgram]);
    glUniform4f(locators[KColorLoc], 1, 1, 1, 1);
    glUniform1i(locators[KSamplerLoc], 0);
    glEnableVertexAttribArray(locators[KVertexLoc]);
    glEnableVertexAttribArray(locators[KTexCoordLoc]);
    // A single texture is bound once for all quads; with several, `textures[q]` is bound per quad,
    // so the list must then be as long as the number of quads.
    if (textures.size() == 1)
        glBindTexture(GL_TEXTURE_2D, textures[0]);
    for (std::size_t q = 0; q < vertices.size() / 12; ++q) {
        if (textures.size() > 1)
            glBindTexture(GL_TEXTURE_2D, textures[q]);
        glVertexAttribPointer(locators[KVertexLoc], 3, GL_FLOAT, GL_FALSE, 0, &vertices[q * 12]);
        glVertexAttribPointer(locators[KTexCoordLoc], 2, GL_FIXED, GL_FALSE, 0, &coords[q * 8]);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, indices);
    }
    glDisableVertexAttribArray(locators[KVertexLoc]);
    glDisableVertexAttribArray(locators[KTexCoordLoc]);
}

void tileQuadsOnScreen(const PhotoEditorImpl& editor, const ImageSplit& split, int width, int height,
                       std::vector<float>& vertices, std::vector<std::int32_t>& coords)
{
    vertices.clear();
    coords.clear();
    // Neighbouring tiles overlap by one pixel: with a side of 512, column 0 covers image x 0 to
    // 512 and column 1 covers 511 to 1023.
    const int step = split.m_tex_size - 1;
    // Screen y grows downwards and clip-space y upwards, hence the opposite signs: on a 1440 × 900
    // screen the point (720, 0) becomes (0, 1).
    auto clip = [width, height](const ViewPoint& p, float& x, float& y) {
        x = -1.0f + 2.0f * p.x / width;
        y = 1.0f - 2.0f * p.y / height;
    };
    for (int r = 0; r < split.m_num_h; ++r)
        for (int c = 0; c < split.m_num_w; ++c) {
            float x0, y0, x1, y1;
            clip(editor.imageToScreen(float(c * step), float(r * step)), x0, y0);
            clip(editor.imageToScreen(float(c * step + split.m_tex_size), float(r * step + split.m_tex_size)), x1, y1);
            vertices.insert(vertices.end(), {x0, y0, 0, x1, y0, 0, x1, y1, 0, x0, y1, 0});
            coords.insert(coords.end(), {0, 0, 65536, 0, 65536, 65536, 0, 65536});
        }
}

}  // namespace bench
