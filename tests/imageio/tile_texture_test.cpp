/*
 * Uploads a tile as a texture and reads it back through a framebuffer, to show that bytes and row
 * order survive and that a null pointer gives a texture of zeros.
 */
#include "imageio/tile_texture.h"

#include "opengl/glutils/my_gl.h"
#include "opengl/support/gl_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TileTexture : public gltest::GLTest {};

std::vector<std::uint8_t> readTexture(GLuint texture, int side)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<std::uint8_t> pixels(std::size_t(side) * side * 4);
    glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return pixels;
}

TEST_F(TileTexture, HoldsTheTilesPixelsOrTransparentBlack)
{
    const int side = 512;
    std::vector<std::uint8_t> tile(std::size_t(side) * side * 4);
    // A row is 2048 bytes, and 2048 × 7 is a multiple of 256, so i * 7 alone would repeat in every
    // row; i / 2048 adds the row number, which makes a shifted row show.
    for (std::size_t i = 0; i < tile.size(); ++i)
        tile[i] = std::uint8_t(i * 7 + i / 2048);
    const GLuint texture = createSquareTileTexture(side, tile.data());
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(readTexture(texture, side), tile);

    const GLuint empty = createSquareTileTexture(side, nullptr);
    const auto clear = readTexture(empty, side);
    EXPECT_TRUE(std::all_of(clear.begin(), clear.end(), [](std::uint8_t b) { return b == 0; }));
    MyGL::deleteTextures(1, &texture);
    MyGL::deleteTextures(1, &empty);
}

}  // namespace
