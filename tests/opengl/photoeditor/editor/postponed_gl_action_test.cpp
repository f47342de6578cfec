/*
 * Checks that deferred GL work runs when it should and leaves the right pixels. Actions go into a
 * queue from the test or a producer thread and wait there until the test thread calls run or
 * clear; the immediate scheduler runs them inside schedule. CountingAction reports to counters
 * owned by the test, which tells a run action from one that was only deleted. The blur tests skip
 * the queue: they call execute with the GL lock held and read the target back.
 */
#include "opengl/photoeditor/editor/editor_fixture.h"
#include "opengl/photoeditor/postponed_gl_action.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace editortest {
namespace {

/// Counts its runs and deletions; holds `bytes` of memory until it runs.
class CountingAction final : public PostponedGLAction {
public:
    CountingAction(std::atomic<int>& runs, std::atomic<int>& deleted, int bytes = 0,
                   std::chrono::milliseconds busy = std::chrono::milliseconds(0))
        : m_runs(runs), m_deleted(deleted), m_bytes(bytes), m_busy(busy)
    {
    }
    ~CountingAction() override { ++m_deleted; }
    int getMemorySize() const override { return m_bytes; }
    void execute() override
    {
        // Spins so that one run takes at least m_busy; the run is counted only after the wait,
        // when the action is done.
        const auto until = std::chrono::steady_clock::now() + m_busy;
        while (std::chrono::steady_clock::now() < until) {
        }
        ++m_runs;
    }

private:
    std::atomic<int>& m_runs;
    std::atomic<int>& m_deleted;
    int m_bytes;
    std::chrono::milliseconds m_busy;
};

TEST(PostponedActions, AProducerOverTheLimitWaitsUntilTheWholeQueueRan)
{
    // Declared before the counters and so destroyed after them: the queue must be empty when the
    // test ends, or leftover actions would count into dead atomics.
    GLActionSchedulerOnMainThread queue;
    std::atomic<int> runs{0}, deleted{0}, scheduled{0};
    std::thread producer([&] {
        for (int i = 0; i < 5; ++i) {
            queue.schedule(std::make_unique<CountingAction>(runs, deleted, 0x100000));
            ++scheduled;
        }
    });
    // The fifth action brings the queue to 5 MiB: its schedule returns only
    // once all five have run. Nothing runs until four are queued, or the
    // total would never reach the limit.
    while (scheduled.load() < 4)
        std::this_thread::yield();
    while (runs.load() < 5) {
        // The loop has just seen fewer than five runs, so a count of 5 here means that the last
        // schedule returned too early.
        if (scheduled.load() == 5) {
            EXPECT_EQ(runs.load(), 5) << "the producer went on before the queue was empty";
        }
        queue.run(0.1f);
        std::this_thread::yield();
    }
    // The producer may not have raised scheduled yet when the fifth run ends; joining first makes
    // the final count certain.
    producer.join();
    EXPECT_EQ(scheduled.load(), 5);
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_EQ(queue.queuedBytes(), 0);
}

TEST(PostponedActions, ARunKeepsToItsBudgetButFinishesAtLeastOneAction)
{
    GLActionSchedulerOnMainThread queue;
    std::atomic<int> runs{0}, deleted{0};
    for (int i = 0; i < 3; ++i)
        queue.schedule(std::make_unique<CountingAction>(runs, deleted, 0, std::chrono::milliseconds(30)));
    // A zero or negative budget runs nothing, not even the one action that a small positive budget
    // allows.
    queue.run(0.0f);
    queue.run(-1.0f);
    EXPECT_EQ(runs.load(), 0);
    // The first action takes 30 ms and uses up the budget, so the second stays queued. The
    // finished one is deleted by the time run returns.
    queue.run(0.01f);
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(deleted.load(), 1);
    // Deletes the two remaining actions without running them: 1 + 2 = 3 deletions against 1 run.
    queue.clear();
    EXPECT_EQ(runs.load(), 1) << "cleared actions never run";
    EXPECT_EQ(deleted.load(), 3);
    EXPECT_TRUE(queue.isEmpty());
}

TEST(PostponedActions, TheImmediateSchedulerRunsAtOnce)
{
    const std::unique_ptr<GLActionScheduler> immediate = GLActionSchedulerImmediate::create();
    std::atomic<int> runs{0}, deleted{0};
    // The action is run and deleted before schedule returns, so waitUntilEmpty below has nothing
    // to wait for.
    immediate->schedule(std::make_unique<CountingAction>(runs, deleted));
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(deleted.load(), 1);
    EXPECT_TRUE(immediate->isEmpty());
    immediate->waitUntilEmpty();
}

class PostponedTextures : public EditorTest {};

TEST_F(PostponedTextures, AnUploadMadeOnAWorkerBecomesACountedMappedTexture)
{
    GLActionSchedulerOnMainThread queue;
    GLuint texture = 0;
    std::thread producer([&] {
        // The action writes the texture name through this pointer when it runs, so the variable
        // must outlive it.
        queue.schedule(std::make_unique<GLActionCreateTextureWithData>(&texture, noise(512, 512, 3), 512, 77));
    });
    producer.join();
    // 512 × 512 × 4 is 1 MiB, below the limit at which schedule waits, so the producer could be
    // joined before anything ran.
    EXPECT_EQ(queue.queuedBytes(), 512 * 512 * 4);
    {
        const GLLock::Scope gl;
        queue.run(0.1f);
        ASSERT_NE(texture, 0u);
        EXPECT_EQ(m_editor->getTextureRefCount(texture), 1);
        EXPECT_EQ(m_editor->getFileForTexture(texture), 77);
        m_editor->releaseTexture(texture);
    }
    EXPECT_TRUE(queue.isEmpty());
}

}  // namespace
}  // namespace editortest

namespace editortest {
namespace {

class BlurActions : public EditorTest {
protected:
    /// A texture of 64 × 16 black pixels with one white column at x = 32.
    GLuint column()
    {
        std::vector<std::uint8_t> pixels(64 * 16 * 4, 0);
        for (int y = 0; y < 16; ++y)
            for (int c = 0; c < 4; ++c)
                pixels[(static_cast<size_t>(y) * 64 + 32) * 4 + c] = 255;
        return gltest::makeTexture(64, 16, pixels);
    }
    std::vector<std::uint8_t> read(GLuint framebuffer, GLuint texture, int w, int h)
    {
        std::vector<std::uint8_t> out(static_cast<size_t>(w) * h * 4);
        // Executed at once and not queued, so out is filled before it is returned.
        ReadPixelsFromTexPostponedGLAction(w, h, out.data(), framebuffer, texture).execute();
        return out;
    }
};

TEST_F(BlurActions, AHorizontalPassSpreadsAColumnAndAVerticalOneDoesNot)
{
    const GLLock::Scope gl;
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    const GLuint in = column();
    const GLuint out = gltest::makeTexture(64, 16, std::vector<std::uint8_t>(64 * 16 * 4, 0));
    // 1 is the horizontal and 2 the vertical pass. Both write to out, so the 0 expected after the
    // second also shows that it replaces what the first one left.
    for (const int direction : {1, 2}) {
        BlurPostponedGLAction(in, out, framebuffer, {64, 16}, {64, 16}, direction, 4.0f).execute();
        const std::vector<std::uint8_t> blurred = read(framebuffer, out, 64, 16);
        const int beside = blurred[(static_cast<size_t>(8) * 64 + 34) * 4];
        if (direction == 1)
            EXPECT_GT(beside, 0) << "the horizontal pass reaches the neighbours";
        else
            EXPECT_EQ(beside, 0) << "the vertical pass keeps the column";
        EXPECT_GT(blurred[(static_cast<size_t>(8) * 64 + 32) * 4], 0);
    }
    // Halving draws the texture into the lower left quarter and doubles the factor.
    const GLuint half = gltest::makeTexture(64, 16, std::vector<std::uint8_t>(64 * 16 * 4, 0));
    int factor = 1;
    // Size and factor are written through pointers: factor goes from 1 to 2, and size becomes 64 /
    // 2 = 32 by 16 / 2 = 8.
    IntPairGL size;
    BlurUsingEdgeMaskScaleMaskPostponedGLAction(in, {64, 16}, {64, 16}, half, &size, &factor, framebuffer).execute();
    EXPECT_EQ(factor, 2);
    EXPECT_EQ(size.x, 32);
    EXPECT_EQ(size.y, 8);
    const std::vector<std::uint8_t> halved = read(framebuffer, half, 64, 16);
    EXPECT_GT(halved[(static_cast<size_t>(4) * 64 + 16) * 4], 0) << "the column lands at x = 16";
    EXPECT_EQ(halved[(static_cast<size_t>(4) * 64 + 40) * 4], 0) << "the right half stays empty";
    GLuint textures[3] = {in, out, half};
    glDeleteTextures(3, textures);
    glDeleteFramebuffers(1, &framebuffer);
}

TEST_F(BlurActions, AnEdgeAwarePassCoversThePictureAndReadsNothingPastIt)
{
    // A 40 x 10 picture in a 64 x 16 texture: grey with a white column at
    // x = 10, and white past the picture, which no tap may reach.
    constexpr int kSide[2] = {64, 16};
    constexpr int kContent[2] = {40, 10};
    std::vector<std::uint8_t> pixels(static_cast<size_t>(kSide[0]) * kSide[1] * 4, 255);
    for (int y = 0; y < kContent[1]; ++y)
        for (int x = 0; x < kContent[0]; ++x)
            for (int c = 0; c < 3; ++c)
                pixels[(static_cast<size_t>(y) * kSide[0] + x) * 4 + c] = x == 10 ? 255 : 100;
    const GLLock::Scope gl;
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    const GLuint in = gltest::makeTexture(kSide[0], kSide[1], pixels);
    const std::vector<std::uint8_t> black(pixels.size(), 0);
    const GLuint edges = gltest::makeTexture(kSide[0], kSide[1], black);
    for (const int direction : {1, 2}) {
        // A fresh black target for each direction keeps the passes apart, and a pixel that a pass
        // leaves undrawn reads 0.
        const GLuint out = gltest::makeTexture(kSide[0], kSide[1], black);
        BlurUsingEdgeMaskPostponedGLAction(in, out, edges, framebuffer, {kSide[0], kSide[1]},
                                           {kContent[0], kContent[1]}, direction, 6.0f, {0, 0})
            .execute();
        const std::vector<std::uint8_t> blurred = read(framebuffer, out, kSide[0], kSide[1]);
        const auto at = [&](int x, int y) { return static_cast<int>(blurred[(static_cast<size_t>(y) * kSide[0] + x) * 4]); };
        for (int y = 0; y < kContent[1]; ++y) {
            for (int x = 0; x < kContent[0]; ++x) {
                // Columns 4 to 16 lie within 6 of the white column and may change. The rest must
                // stay grey, also at x = 39 and y = 9, which touch the white surroundings: a tap
                // past the picture would brighten them.
                if (x < 4 || x > 16) {
                    ASSERT_NEAR(at(x, y), 100, 1) << "direction " << direction << " at " << x << ", " << y;
                }
            }
            // Across the column its white is shared with the grey beside it, so more than 110 is
            // enough; along it the taps meet only white.
            EXPECT_GT(at(10, y), direction == 1 ? 110 : 250) << "the column stays where it was";
            if (direction == 1) {
                EXPECT_GT(at(10, y), at(13, y));
            }
        }
        EXPECT_EQ(at(kContent[0], 0), 0) << "nothing is drawn past the picture";
        glDeleteTextures(1, &out);
    }
    GLuint textures[2] = {in, edges};
    glDeleteTextures(2, textures);
    glDeleteFramebuffers(1, &framebuffer);
}

}  // namespace
}  // namespace editortest
