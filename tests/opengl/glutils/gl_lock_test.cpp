/*
 * Checks the recursive GL lock from one thread and from several: counting of levels, the try-lock
 * used by the frame loop, waiting with the lock given up, and the context that moves with the
 * lock. The tests share one process-wide instance, which the fixture destroys after each test so
 * that flags and levels don't leak into the next. Other threads are either short calls whose
 * result is awaited or a Job that keeps the lock until it is released.
 */
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/support/gl_fixture.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <thread>

namespace {

class GLLockTest : public ::testing::Test {
protected:
    void TearDown() override { GLLock::destroyInstance(); }
};

/// Runs `work` on another thread and returns its result.
template <typename F>
auto onOtherThread(F work)
{
    // The async policy forces a new thread. A deferred call would run inside get() on the calling
    // thread, where a recursive lock simply gains a level and the tests would prove nothing.
    return std::async(std::launch::async, work).get();
}

TEST_F(GLLockTest, IsRecursiveAndFreeAfterAsManyUnlocks)
{
    GLLock& lock = GLLock::instance();
    EXPECT_FALSE(lock.lock());
    EXPECT_FALSE(lock.lock());
    EXPECT_EQ(lock.tryLock(), 0);  // held here already: one more level
    EXPECT_EQ(lock.depthOfCurrentThread(), 3);
    EXPECT_EQ(lock.unlock(), 0);
    EXPECT_EQ(lock.unlock(), 0);
    // Two of the three levels are gone, and the one left must still keep other threads out.
    EXPECT_NE(onOtherThread([&] { return lock.tryLock(); }), 0);
    EXPECT_EQ(lock.unlock(), 0);
    EXPECT_NE(lock.unlock(), 0);  // not held any more
    EXPECT_EQ(onOtherThread([&] {
                  const int result = lock.tryLock();
                  // The level belongs to the helper thread, so it has to be given back there
                  // before the thread ends.
                  if (result == 0)
                      lock.unlock();
                  return result;
              }),
              0);
}

/// A job thread that holds the lock until told to let go.
class Job {
public:
    // The constructor returns only once the thread owns the lock, so a test can rely on contention
    // from its next line on.
    Job()
        : m_thread([this] {
              const GLLock::Scope gl;
              m_holding.set_value();
              m_release.get_future().wait();
          })
    {
        m_holding.get_future().wait();
    }
    // Joins, so letGo must have been called before a Job goes out of scope; otherwise the
    // destructor waits forever.
    ~Job() { m_thread.join(); }
    // A promise takes its value once; a second call would throw std::future_error.
    void letGo() { m_release.set_value(); }

private:
    // Both promises are declared before the thread, because members are built in this order and
    // the thread uses them as soon as it starts.
    std::promise<void> m_holding;
    std::promise<void> m_release;
    std::thread m_thread;
};

TEST_F(GLLockTest, TheFrameLoopSkipsWhileTheTryLockFlagIsSetAndWaitsOtherwise)
{
    GLLock& lock = GLLock::instance();
    EXPECT_TRUE(lock.drawingTryLock());
    {
        Job job;
        // With the flag set, the call returns a non-zero result at once instead of waiting for the
        // job. Waiting here would hang, as letGo comes later on this same thread.
        EXPECT_NE(lock.lockForDrawing(), 0);
        const GLLock::DrawingScope drawing;
        EXPECT_FALSE(drawing.owns());
        job.letGo();
    }

    lock.disableDrawingTryLock();
    std::atomic<bool> jobDone{false};
    {
        Job job;
        // This thread is about to block in lockForDrawing, so another one has to release the job.
        std::thread releaser([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // Set before letGo, so that once the lock has been obtained the flag is certain to be
            // true.
            jobDone = true;
            job.letGo();
        });
        EXPECT_EQ(lock.lockForDrawing(), 0);  // waits for the job
        EXPECT_TRUE(jobDone);
        // lockForDrawing took a level without a scope object, so it is returned by hand.
        lock.unlock();
        releaser.join();
    }

    // The cleared flag belongs to the instance: a new one starts with it set again. The reference
    // held in lock must not be used from here on.
    GLLock::destroyInstance();
    EXPECT_TRUE(GLLock::instance().drawingTryLock());
}

TEST_F(GLLockTest, WaitingGivesUpEveryLevelAndTakesThemBack)
{
    GLLock& lock = GLLock::instance();
    const GLLock::Scope outer;
    const GLLock::Scope inner;
    bool otherThreadGotIt = false;
    // Both levels are given up while the callback runs, otherwise the other thread's attempt would
    // fail. Afterwards the depth is back at 2, so the two scopes can unwind as usual.
    GLLock::waitReleasingLock([&] {
        EXPECT_FALSE(lock.isHeldByCurrentThread());
        otherThreadGotIt = onOtherThread([&] {
            const GLLock::TryScope attempt;
            return attempt.owns();
        });
    });
    EXPECT_TRUE(otherThreadGotIt);
    EXPECT_EQ(lock.depthOfCurrentThread(), 2);
}

TEST_F(GLLockTest, CheckNotHeldStopsAWaitUnderTheLock)
{
    gltest::useThreadsafeDeathTests();
    GLLock::checkNotHeld("nothing");  // not held: fine
    EXPECT_DEATH(
        {
            const GLLock::Scope gl;
            GLLock::checkNotHeld("the worker");
        },
        "waiting for the worker while holding the GL lock");
}

TEST_F(GLLockTest, CheckGLContextStopsWithoutTheLock)
{
    gltest::useThreadsafeDeathTests();
    EXPECT_DEATH(checkGLContext(), "gl context error!");
    const GLLock::Scope gl;
    checkGLContext();
}

/// With a context installed, the context follows the lock between threads.
TEST_F(GLLockTest, TheOutermostLevelCarriesTheContext)
{
    BRELVO_REQUIRE_GL();
    gltest::TestContextBinding binding;
    GLLock& lock = GLLock::instance();
    lock.setContext(&binding);
    // A GL context can be current on one thread at a time. It is let go here so that the outermost
    // scope below has to make it current itself.
    binding.release();
    {
        const GLLock::Scope outer;
        EXPECT_TRUE(binding.isCurrent());
        {
            // Leaving an inner level must not release the context, because the outer scope still
            // draws with it.
            const GLLock::Scope inner;
        }
        EXPECT_TRUE(binding.isCurrent());
        checkGLContext();
    }
    EXPECT_FALSE(binding.isCurrent());

    // A worker draws a colour into a framebuffer made on this thread.
    setGLESVersion(2);
    GLuint texture = 0;
    GLuint framebuffer = 0;
    {
        const GLLock::Scope gl;
        texture = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, nullptr, 4, 4, 4, 0);
        MyGL::genFramebuffers(1, &framebuffer);
        MyGL::bindFramebuffer(framebuffer);
        MyGL::framebufferTexture2D(GL_TEXTURE_2D, texture, 0);
    }
    // Framebuffer objects are not shared between contexts, so the worker can draw into this one
    // only if the very same context has moved to its thread.
    std::thread worker([&] {
        const GLLock::Scope gl;
        checkGLContext();
        MyGL::bindFramebuffer(framebuffer);
        glViewport(0, 0, 4, 4);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
    });
    worker.join();
    {
        const GLLock::Scope gl;
        MyGL::bindFramebuffer(framebuffer);
        uint8_t pixel[4] = {};
        glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[1], 255);
        EXPECT_EQ(pixel[0], 0);
        MyGL::bindFramebuffer(0);
        MyGL::deleteFramebuffers(1, &framebuffer);
        MyGL::deleteTextures(1, &texture);
    }
    // The lock holds a pointer to the local binding, so it is cleared before the binding goes out
    // of scope.
    lock.setContext(nullptr);
    ASSERT_NE(testing_support::testGLContext(), nullptr);  // current again for the next tests
}

}  // namespace
