// The waiting panels: the percentage with the resolution under it, and the
// arc that spins while a wait of unknown length goes on.

#include "app/cyclic_progress_view.h"
#include "app/open_progress_view.h"
#include "opengl/glutils/gl_lock.h"
#include "platform/harness.h"
#include "platform/ui/image.h"
#include "platform/ui/window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <numbers>
#include <thread>
#include <vector>

namespace {

// Each test lays its panel over the whole of a window this size and advances the harness's time by
// hand, then judges the panel by its state and by screenshot pixels. Places in those pictures are
// worked out from the window's centre, (512, 360).
constexpr ui::Size kWindow{1024, 720};

// Does nothing unless BRELVO_PICTURES names a folder, so no check may depend on the picture.
void keep(const platform::Harness& harness, const char* name, double scale = 1.0)
{
    if (const char* folder = std::getenv("BRELVO_PICTURES"))
        harness.saveScreenshot(std::filesystem::path(folder) / name, scale);
}

// Half-open: `end` is the first column past the run.
struct InkRun {
    int begin;
    int end;
};

/// The runs of columns in which some pixel of `rows` is light, between
/// columns `from` and `to`.
std::vector<InkRun> inkRuns(const ui::Image& image, int from, int to, int top, int bottom)
{
    const std::vector<std::uint8_t> rgba = image.toRGBA();
    const int width = image.pixelSize().width;
    std::vector<InkRun> runs;
    for (int x = from; x < to; ++x) {
        bool ink = false;
        // Offset 1 of the four bytes is green, which alone decides whether a pixel is light.
        for (int y = top; y < bottom && !ink; ++y)
            ink = rgba[std::size_t(y * width + x) * 4 + 1] > 140;
        // A gap since the last run starts a new one: ink in columns 5, 6 and 8 gives {5, 7} and
        // {8, 9}.
        if (ink && (runs.empty() || runs.back().end != x))
            runs.push_back({x, x + 1});
        else if (ink)
            runs.back().end = x + 1;
    }
    return runs;
}

TEST(OpenProgressView, TheResolutionsSeparatorStandsAsFarFromTheHeightAsFromTheWidth)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow(kWindow);
    auto view = app::OpenProgressView::withResolution("(2240 x 1680)");
    view->setFrame(window.rootView().bounds());
    window.rootView().addSubview(view);
    harness.advance(0.05);
    keep(harness, "saving-cursor.png");
    const ui::Image shot = harness.screenshot();
    const int cx = int(kWindow.width / 2);
    const int cy = int(kWindow.height / 2);
    // The caption stands under the number, inside the progress ring.
    const std::vector<InkRun> runs = inkRuns(shot, cx - 66, cx + 66, cy + 12, cy + 48);
    ASSERT_GE(runs.size(), 3u);
    std::size_t cross = 0;
    // The separator is taken to be the run whose middle lies nearest the window's centre column.
    const auto offCentre = [&](const InkRun& run) { return std::abs((run.begin + run.end) / 2 - cx); };
    for (std::size_t i = 0; i < runs.size(); ++i)
        if (offCentre(runs[i]) < offCentre(runs[cross]))
            cross = i;
    // The separator needs a neighbour on both sides. With `cross` at 0, the unsigned `cross - 1`
    // below would wrap round.
    ASSERT_GT(cross, 0u);
    ASSERT_LT(cross + 1, runs.size());
    // As `end` is exclusive, the difference is the number of empty columns: an end of 505 and a
    // begin of 509 leave 4.
    const int before = runs[cross].begin - runs[cross - 1].end;
    const int after = runs[cross + 1].begin - runs[cross].end;
    // Equal gaps are not enough, since 0 and 0 would pass the next check.
    EXPECT_GE(after, 3) << "a space stands after the x";
    EXPECT_NEAR(before, after, 2);
}

TEST(CyclicProgressView, SpinsOnceASecondFromTheFirstStartAndHidesWhenStopped)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow(kWindow);
    auto view = ui::make<app::CyclicProgressView>(window.rootView().bounds(), "Uploading image");
    window.rootView().addSubview(view);
    EXPECT_EQ(view->frame(), window.rootView().bounds()) << "the host's bounds, in any orientation";
    view->stopAnimating();
    EXPECT_FALSE(view->isHidden()) << "stopping a panel that never spun leaves it shown";

    view->startAnimating();
    harness.advance(0.25);
    // The second start must not reset the angle. In all 0.375 s pass, which is 0.75 pi at one turn
    // a second; a restart here would leave only 0.25 pi.
    view->startAnimating();
    harness.advance(0.125);
    EXPECT_NEAR(view->spinAngle(), 0.75 * std::numbers::pi, 0.15) << "one spin, not restarted";
    {
        // The arc's middle has turned from the top to the lower right: red-orange over the dial.
        const double middle = -0.5 * std::numbers::pi + view->spinAngle();
        // The angle read from the view places the sample, so the drift allowed above cannot move
        // it off the arc's middle. With y growing downwards, about 0.25 pi points to the lower
        // right.
        const int x = int(std::lround(kWindow.width / 2 + app::CyclicProgressView::kArcRadius * std::cos(middle)));
        const int y = int(std::lround(kWindow.height / 2 + app::CyclicProgressView::kArcRadius * std::sin(middle)));
        const ui::Image shot = harness.screenshot();
        const std::vector<std::uint8_t> rgba = shot.toRGBA();
        const size_t at = (size_t(y) * size_t(shot.pixelSize().width) + size_t(x)) * 4;
        EXPECT_GT(rgba[at], 170) << "red";
        EXPECT_LT(rgba[at + 1], 110) << "green";
        EXPECT_LT(rgba[at + 2], 100) << "blue";
    }
    keep(harness, "cyclic-progress.png");
    keep(harness, "cyclic-progress@2x.png", 2.0);
    view->stopAnimating();
    EXPECT_TRUE(view->isHidden());
    EXPECT_FALSE(view->animating());
}

TEST(CyclicProgressView, SpinsOnAndIsRedrawnWhileAWorkerHoldsTheGLContext)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow(kWindow);
    auto view = ui::make<app::CyclicProgressView>(window.rootView().bounds(), "Removing");
    window.rootView().addSubview(view);
    // `held` reports that the worker has the lock; `release` lets it go.
    std::promise<void> held;
    std::promise<void> release;
    std::thread worker([&] {
        const GLLock::Scope gl;
        held.set_value();
        release.get_future().wait();
    });
    // Without this wait the panel could spin before the lock is taken, and the test would prove
    // nothing.
    held.get_future().wait();

    view->startAnimating();
    harness.advance(0.25);
    const double before = view->spinAngle();
    const ui::Image first = harness.screenshot();
    harness.advance(0.25);
    EXPECT_NEAR(view->spinAngle() - before, 0.5 * std::numbers::pi, 0.15);
    // The angle could advance without a redraw, so the pictures are compared too.
    EXPECT_NE(harness.screenshot().toRGBA(), first.toRGBA()) << "the window shows the arc where it is now";

    // Must come before the join, which would otherwise wait forever. The checks above are EXPECTs,
    // so a failed one still reaches this point.
    release.set_value();
    worker.join();
}

}  // namespace
