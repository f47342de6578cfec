/*
 * Hands one GL context from the test thread to a worker and back. The test thread attaches a 4 by
 * 4 texture to a framebuffer, the worker clears it to orange, and the test thread then reads one
 * pixel to see the worker's drawing.
 */
#include "platform/gl_context.h"

#include "support/environment.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(GLContext, ClearsAnOffscreenFramebufferAndMovesBetweenThreads)
{
    BRELVO_REQUIRE_GL();
    auto* context = testing_support::testGLContext();
    GLuint texture = 0;
    GLuint framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

    // A context can be current on one thread at a time, so each side releases it before the other
    // makes it current.
    context->release();
    std::thread worker([&] {
        ASSERT_TRUE(context->makeCurrent());
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, 4, 4);
        glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        context->release();
    });
    worker.join();
    ASSERT_TRUE(context->makeCurrent());
    unsigned char pixel[4] = {};
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    // Half of 255 is 127.5, so a driver may store 127 or 128.
    EXPECT_NEAR(pixel[1], 128, 1);
    EXPECT_EQ(pixel[2], 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
}

}  // namespace
