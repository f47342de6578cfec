/*
 * Presents an 8 by 8 framebuffer, red below and blue above, through a GLView and checks the bytes
 * that come out, both in the view's own picture and in a rendering of the view. The same view is
 * then given a smaller area, a GL error left pending beforehand and a framebuffer that cannot be
 * read, so the later checks depend on the picture the earlier ones left in it.
 */
#include "platform/ui/gl_view.h"

#include "application_fixture.h"
#include "base/log.h"
#include "platform/gl_context.h"
#include "platform/ui/render.h"
#include "support/environment.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(GLView, PresentsTheFramebufferTheRightWayUp)
{
    BRELVO_REQUIRE_GL();
    platform_test::application();
    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    // GL's lower half red, upper half blue.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 8, 4);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(0, 4, 8, 4);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    auto view = ui::make<ui::GLView>(ui::Rect{0, 0, 8, 8});
    EXPECT_EQ(view->drawableSize(), (base::IntSize{8, 8}));
    ASSERT_TRUE(view->presentFramebuffer(framebuffer, {0, 0, 8, 8}));
    // GL counts rows from the bottom and the picture from the top, so the rows must be flipped.
    // Byte 2 is the blue of the top left pixel; byte 7 * 8 * 4 = 224 is the red of the first pixel
    // in the last row.
    const auto picture = view->picture().toRGBA();
    EXPECT_EQ(picture[2], 255) << "the top row is GL's top: blue";
    EXPECT_EQ(picture[(7 * 8) * 4], 255) << "the bottom row red";
    const auto shown = ui::renderView(*view).toRGBA();
    EXPECT_EQ(shown[2], 255);
    EXPECT_EQ(shown[(7 * 8) * 4], 255);
    // Only part of the framebuffer: its lower left quarter, all red.
    ASSERT_TRUE(view->presentFramebuffer(framebuffer, {0, 0, 4, 4}));
    EXPECT_EQ(view->picture().pixelSize(), (base::IntSize{4, 4}));
    EXPECT_EQ(view->picture().toRGBA()[0], 255);
    // An error that a drawing call left pending is reported, and not taken
    // for a refused read.
    std::vector<std::string> logged;
    base::setLogSink([&](base::LogLevel, std::string_view text) { logged.emplace_back(text); });
    // No such capability exists, so GL records GL_INVALID_ENUM, 0x500, which stays pending until
    // something calls glGetError.
    glEnable(0x1234);
    EXPECT_TRUE(view->presentFramebuffer(framebuffer, {0, 0, 4, 4}));
    // The sink refers to the local vector, so it is taken out before an ASSERT can leave the test
    // early.
    base::setLogSink({});
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("glError (0x500) left by an unchecked call"), std::string::npos) << logged[0];
    // A framebuffer that cannot be read keeps the last picture, and says so.
    GLuint empty = 0;
    // This makes a name with nothing attached, so the framebuffer is incomplete and reading from
    // it fails.
    glGenFramebuffers(1, &empty);
    logged.clear();
    base::setLogSink([&](base::LogLevel, std::string_view text) { logged.emplace_back(text); });
    EXPECT_FALSE(view->presentFramebuffer(empty, {0, 0, 4, 4}));
    base::setLogSink({});
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("the picture could not be read back"), std::string::npos) << logged[0];
    EXPECT_EQ(view->picture().toRGBA()[0], 255);
    // The refused read must not leave its own error behind for the next GL call to be blamed for.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glDeleteFramebuffers(1, &empty);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
}

}  // namespace
