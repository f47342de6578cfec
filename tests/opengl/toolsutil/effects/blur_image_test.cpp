#include "opengl/toolsutil/effects/blur_image.h"

#include "opengl/photoeditor/postponed_gl_action.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

/// The tool's queue as a stop leaves it: the cancel flag goes up, then the
/// queue is cleared, so a texture the blur has just asked for is never made.
/// Counts the passes asked for afterwards; runs nothing.
class StoppedQueue final : public GLActionScheduler {
public:
    explicit StoppedQueue(std::atomic<bool>& cancel) : m_cancel(cancel) {}
    void schedule(std::unique_ptr<PostponedGLAction> action) override
    {
        if (dynamic_cast<CreateTexturePostponedGLAction*>(action.get()))
            m_cancel = true;
        else if (dynamic_cast<BlurPostponedGLAction*>(action.get()))
            ++passes;
    }
    void clear() override {}
    bool isEmpty() override { return true; }
    void waitUntilEmpty() override {}
    void run(float) override {}

    int passes = 0;

private:
    std::atomic<bool>& m_cancel;
};

TEST(BlurPyramid, AStopWhileTheScratchTextureIsMadeAsksForNoPassIntoIt)
{
    std::atomic<bool> cancel{false};
    StoppedQueue queue(cancel);
    GaussianBlur blur(&queue);
    std::vector<GLuint> outputs{7, 8};
    EXPECT_FALSE(blur.run(1, {5, 64, 64, 64, 64}, outputs, {1, 2}, &cancel));
    EXPECT_EQ(queue.passes, 0) << "a pass into a texture that was never made stops the process";
}

}  // namespace
