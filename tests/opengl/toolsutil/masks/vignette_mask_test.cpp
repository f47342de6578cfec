/*
 * Renders the vignette's mask texture and reads its pixels back to check the fall-off. The mask is
 * built on the first valid request, using a framebuffer supplied by the caller, and later requests
 * return the same texture until it is released. The GL lock is held throughout.
 */
#include "opengl/photoeditor/editor/editor_fixture.h"
#include "opengl/toolsutil/masks/vignette_mask.h"

#include <gtest/gtest.h>

namespace editortest {
namespace {

class Vignette : public EditorTest {};

// Reads through a temporary framebuffer, since a texture cannot be attached to nothing. It leaves
// framebuffer 0 bound, not the one bound before.
std::vector<uint8_t> readSquare(GLuint texture, int side)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<uint8_t> pixels(static_cast<std::size_t>(side) * side * 4);
    glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return pixels;
}

TEST_F(Vignette, AWhiteSquareDarkensTowardsItsEdgesOnceAndStays)
{
    const GLLock::Scope gl;
    VignetteMask mask;
    EXPECT_EQ(mask.texture(0, 512), 0u) << "no framebuffer";
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    EXPECT_EQ(mask.texture(framebuffer, 0), 0u) << "no side";
    const GLuint texture = mask.texture(framebuffer, 512);
    ASSERT_NE(texture, 0u);
    // The side asked for later is ignored: the texture stays 512 wide.
    EXPECT_EQ(mask.texture(framebuffer, 256), texture) << "made once";
    EXPECT_EQ(mask.side(), 512);

    const std::vector<uint8_t> pixels = readSquare(texture, 512);
    // Samples the red channel alone, four bytes per pixel.
    const auto at = [&](int x, int y) { return pixels[(static_cast<std::size_t>(y) * 512 + x) * 4]; };
    EXPECT_EQ(at(256, 256), 255) << "white in the middle";
    EXPECT_EQ(at(256 + 120, 256), 255) << "untouched inside the vignette";
    EXPECT_LT(at(2, 256), 30) << "dark at the edge";
    EXPECT_LT(at(2, 2), 30) << "dark in the corner";
    EXPECT_GT(at(60, 256), at(10, 256)) << "darker towards the edge";
    EXPECT_EQ(pixels[3], 255) << "opaque";

    mask.releaseTexture();
    EXPECT_EQ(mask.side(), 0);
    glDeleteFramebuffers(1, &framebuffer);
}

}  // namespace
}  // namespace editortest
