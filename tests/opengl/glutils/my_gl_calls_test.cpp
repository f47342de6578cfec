/*
 * Checks the wrappers around raw GL calls: how pending errors are logged and cleared, what a
 * refused upload returns, how framebuffer calls behave without a context version, and how shader
 * errors end the process. GL keeps an error until somebody reads it, so the tests provoke errors
 * on purpose and then look at which wrapper consumes them. Cases that end the process run as death
 * tests in a child.
 */
#include "opengl/glutils/my_gl.h"
#include "opengl/support/gl_fixture.h"

#include <gtest/gtest.h>

namespace {

using gltest::GLTest;
using gltest::LogCapture;

using CheckedCalls = GLTest;

TEST_F(CheckedCalls, APendingErrorIsLoggedWithItsCallSiteAndCleared)
{
    LogCapture log;
    // GL records GL_INVALID_ENUM for the unknown capability, and the macro logs it with the text
    // of the call.
    MYGL_CHECK(glEnable(0x1234));
    glLineWidth(-1.0f);
    MyGL::checkError("here.cpp", 12, "glLineWidth(width)");
    // The check before this one has consumed the error, so nothing is logged here and the capture
    // holds two lines.
    MyGL::checkError("here.cpp", 13, "nothing");
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    // The line begins with this file's path and line number, so just the stable rest is searched
    // for.
    EXPECT_NE(lines[0].find(":glEnable(0x1234)() GL_INVALID_ENUM"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "here.cpp:12:glLineWidth(width)() GL_INVALID_VALUE");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(CheckedCalls, TextureCreationDropsOlderErrorsInsteadOfAborting)
{
    glEnable(0x1234);
    GLuint texture = 0;
    // The pending error is older than this call and must not be taken for a failure to create the
    // texture.
    MyGL::genTextures(1, &texture);
    EXPECT_NE(texture, 0u);
    MyGL::deleteTextures(1, &texture);
}

TEST_F(CheckedCalls, ARefusedUploadReturnsZeroAndKeepsOnlyTheCallersTexture)
{
    // GL refuses a negative width. The last argument 0 asks for a new texture, and none is handed
    // back after the failure.
    const GLuint created = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, nullptr, -4, 4, 4, 0);
    EXPECT_EQ(created, 0u);

    GLuint mine = 0;
    MyGL::genTextures(1, &mine);
    // The caller passed its own texture: the result is 0 again, but the texture survives and
    // remains the caller's to delete.
    EXPECT_EQ(MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, nullptr, -4, 4, 4, mine), 0u);
    EXPECT_TRUE(glIsTexture(mine));

    // An unrelated pending error is read as the upload's.
    glEnable(0x1234);
    // The upload itself is valid, but the error left by glEnable makes it report failure. That
    // call also consumes the error, so the identical next one succeeds and returns mine.
    EXPECT_EQ(MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, nullptr, 4, 4, 4, mine), 0u);
    EXPECT_EQ(MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, nullptr, 4, 4, 4, mine), mine);
    MyGL::deleteTextures(1, &mine);
}

TEST_F(CheckedCalls, GreyUploadsWithOddWidthsHonourTheAlignment)
{
    // Rows are 3 bytes long without padding. Under GL's default unpack alignment of 4, the second
    // row would be read from byte 4 on, past the end of this 6-byte array.
    const uint8_t grey[3 * 2] = {10, 20, 30, 40, 50, 60};
    const GLuint texture = MyGL::texImage2D(GL_LUMINANCE, GL_UNSIGNED_BYTE, grey, 3, 2, 1, 0);
    ASSERT_NE(texture, 0u);
    MyGL::deleteTextures(1, &texture);
}

TEST_F(CheckedCalls, FramebuffersWorkBehindTheGate)
{
    GLuint texture = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, nullptr, 8, 8, 4, 0);
    GLuint framebuffer = 0;
    MyGL::genFramebuffers(1, &framebuffer);
    MyGL::bindFramebuffer(framebuffer);
    MyGL::framebufferTexture2D(GL_TEXTURE_2D, texture, 0);
    EXPECT_TRUE(MyGL::isFramebufferComplete());
    EXPECT_EQ(MyGL::getFramebufferBinding(), static_cast<int>(framebuffer));

    // Version 0 closes the gate: completeness is reported as false although nothing about the
    // framebuffer has changed.
    setGLESVersion(0);
    EXPECT_FALSE(MyGL::isFramebufferComplete());
    MyGL::bindFramebuffer(0);  // gated: nothing happens
    // The query still answers, and shows that the gated bind has left the framebuffer in place.
    EXPECT_EQ(MyGL::getFramebufferBinding(), static_cast<int>(framebuffer));
    setGLESVersion(2);

    MyGL::bindFramebuffer(0);
    MyGL::deleteFramebuffers(1, &framebuffer);
    MyGL::deleteTextures(1, &texture);
}

TEST_F(CheckedCalls, LinksAValidProgram)
{
    const GLuint program = MyGL::linkProgram(
        "attribute vec4 a_position; void main() { gl_Position = a_position; }",
        "precision highp float; uniform vec4 u_color; void main() { gl_FragColor = u_color; }");
    ASSERT_NE(program, 0u);
    EXPECT_TRUE(glIsProgram(program));
    EXPECT_GE(glGetUniformLocation(program, "u_color"), 0);
    MyGL::deleteProgram(program);
}

using CheckedCallsDeathTest = GLTest;

TEST_F(CheckedCallsDeathTest, ABrokenShaderEndsTheProcessWithAFailureStatus)
{
    gltest::useThreadsafeDeathTests();
    // The semicolon after vec4(1.0) is missing, so the fragment shader fails to compile.
    // EXPECT_EXIT asks for a regular exit with a status; an abort by signal would not pass.
    EXPECT_EXIT(MyGL::linkProgram("attribute vec4 a_position; void main() { gl_Position = a_position; }",
                                  "void main() { gl_FragColor = vec4(1.0) }"),
                ::testing::ExitedWithCode(EXIT_FAILURE), "Could not compile shader 35632");
}

TEST_F(CheckedCallsDeathTest, AProgramThatDoesNotLinkEndsTheProcessWithAFailureStatus)
{
    gltest::useThreadsafeDeathTests();
    // The fragment shader reads a varying that the vertex shader never writes.
    EXPECT_EXIT(MyGL::linkProgram("attribute vec4 a_position; void main() { gl_Position = a_position; }",
                                  "precision highp float; varying vec2 v_missing;"
                                  "void main() { gl_FragColor = vec4(v_missing, 0.0, 1.0); }"),
                ::testing::ExitedWithCode(EXIT_FAILURE), "Could not link program");
}

}  // namespace
