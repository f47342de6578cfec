/*
 * Checks the angle arithmetic of a radial menu and the rotation that turns it by touch. The first
 * tests feed tables of numbers to the radial functions: wrapping, spreading items over an arc, and
 * how far a chain of items stands outside it. The Ring tests take one GLRadialRotation through
 * touch-down, drag and release on a clock advanced by hand, and add up the degrees each
 * rotationStep answers. The functions compute an overshoot, while the ring is simply given one, so
 * the rotation is tested without any items.
 */
#include "opengl/glmenucontrols/gl_radial_angle.h"
#include "opengl/glmenucontrols/gl_radial_rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60.0;

TEST(RadialAngle, WrapsByItsPeriod)
{
    struct Case {
        float in, period, out;
    };
    // A period of zero or below leaves the angle as it is. Otherwise whole periods are added or
    // taken off until it lies from 0 up to, but not including, the period: −725 + 3 × 360 = 355,
    // and 360 itself becomes 0.
    const Case cases[] = {
        {-10, 360, 350}, {360, 360, 0}, {725, 360, 5}, {-725, 360, 355},
        {10, -360, 10}, {400, 0, 400}, {370, 90, 10}, {7.2e6f, 360, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(GLRadialAngle(c.in, c.period).angle, c.out) << c.in << " by " << c.period;
    // Values that are not finite come back without looping for ever.
    EXPECT_TRUE(std::isinf(radial::wrap(std::numeric_limits<float>::infinity(), 360)));
    EXPECT_FLOAT_EQ(radial::distance(350, 10, 360), 20);
    // 5 is 15 degrees ahead of 350 across the period's end, and a reach of exactly 15 still
    // counts. The other way round, 350 is 345 ahead of 5.
    EXPECT_TRUE(radial::liesAhead(5, 350, 15, 360));
    EXPECT_FALSE(radial::liesAhead(350, 5, 15, 360));
}

TEST(RadialAngle, SpreadsItemsOverTheArc)
{
    struct Case {
        int count;
        float start, sweep, first, step;
    };
    // The items sit centred in the arc, so first = start + (sweep − step × (count − 1)) / 2. Three
    // items over 100 degrees from 10 stand 45 apart and leave 5 free at each end, hence 15.
    const Case cases[] = {
        {1, 0, 180, 90, 0},
        {2, 0, 180, 45, 90},
        {3, 10, 100, 15, 45},
        {3, 0, 90, 0, 45},
        {4, 0, 90, 0, 30},
        {2, 300, 120, 330, 60},
    };
    for (const Case& c : cases) {
        const radial::SpreadLayout layout = radial::spreadLayout(c.count, GLRadialAngle(c.start, 360), c.sweep);
        EXPECT_FLOAT_EQ(layout.firstAngle, c.first) << c.count << " items";
        EXPECT_FLOAT_EQ(layout.step, c.step) << c.count << " items";
    }
}

TEST(RadialAngle, OvershootBringsTheChainsEndsInsideTheArc)
{
    std::vector<GLRadialAngle> built;
    for (const float a : {10.0f, 30.0f, 50.0f, 70.0f})
        built.emplace_back(a, 360.0f);
    // The answer holds indices into the list, not angles; an empty list gives −1 for both.
    EXPECT_EQ(radial::findEndItems(built, GLRadialAngle(0, 360)), (std::pair {0, 3}));
    EXPECT_EQ(radial::findEndItems({}, GLRadialAngle(0, 360)), (std::pair {-1, -1}));

    struct Case {
        float first, last, turn;
        const char* what;
    };
    // The arc runs from 0 to 90. A chain that fits must lie inside it; a longer one must cover it.
    // So 260 to 50, 150 degrees long, ends 40 short of 90 and is turned by 40.
    const Case cases[] = {
        {10, 70, 0, "inside the arc"},
        {340, 20, 20, "a short chain turned past the start comes back to it"},
        {60, 100, -10, "a short chain past the end comes back to it"},
        {260, 50, 40, "a long chain short of the end is pulled forward"},
        {30, 180, -30, "a long chain short of the start is pulled back"},
    };
    const GLRadialAngle start(0, 360);
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(radial::overshoot(GLRadialAngle(c.first, 360), GLRadialAngle(c.last, 360), start, 90), c.turn)
            << c.what;
    }
}

// The turns that keep a chain's ends where the end snapping leaves them are
// exactly those after which the overshoot stays 0.
TEST(RadialAngle, TurnLimitsAreWhereTheOvershootStaysNothing)
{
    struct Case {
        float first, last, start, sweep, period, lower, upper;
        const char* what;
    };
    // For a long chain the limits come from covering the arc: 187 to 364 is 177 degrees over a
    // sweep of 76, so it may go back by 177 − 76 = 101 before its last item reaches the arc's end.
    const Case cases[] = {
        {10, 70, 0, 90, 360, -10, 20, "a short chain moves until an end item meets an end of the arc"},
        {0, 150, 0, 90, 360, -60, 0, "a long chain at the start turns only onwards, until its last item arrives"},
        {187, 364, 187, 76, 820, -101, 0, "the main ring's chain, on its own period"},
        {86, 263, 187, 76, 820, 0, 101, "the main ring turned to its far end"},
        {330, 120, 0, 90, 360, -30, 30, "a long chain across the period's end"},
    };
    for (const Case& c : cases) {
        const GLRadialAngle first(c.first, c.period), last(c.last, c.period), start(c.start, c.period);
        const auto [lower, upper] = radial::turnLimits(first, last, start, c.sweep);
        EXPECT_NEAR(lower, c.lower, 1e-3) << c.what;
        EXPECT_NEAR(upper, c.upper, 1e-3) << c.what;
        // The extra 0.01 keeps the loop moving should both limits be equal. The first sample is
        // the lower limit itself, where the overshoot must be exactly 0.
        for (float t = lower; t <= upper; t += (upper - lower) / 8 + 0.01f)
            EXPECT_EQ(radial::overshoot(GLRadialAngle(c.first + t, c.period), GLRadialAngle(c.last + t, c.period),
                                        start, c.sweep),
                      0.0f)
                << c.what << ", turned by " << t;
        for (const float beyond : {lower - 0.5f, upper + 0.5f})
            EXPECT_NE(radial::overshoot(GLRadialAngle(c.first + beyond, c.period),
                                        GLRadialAngle(c.last + beyond, c.period), start, c.sweep),
                      0.0f)
                << c.what << ", turned by " << beyond;
    }
}

/// A ring of items whose overshoot is a number the test sets; the rotation
/// turns it by the deltas it answers.
class Ring : public ::testing::Test {
protected:
    // The turn that would bring the ring back, as overshoot gives it. It stays put while the ring
    // turns, until a test changes it.
    float pastEnd = 0.0f;
    int settled = 0;
    double now = 10.0;
    // Declared after the members its callbacks use, so those are initialised before it is
    // constructed.
    GLRadialRotation rotation {[this] { return pastEnd; }, [this] { ++settled; }};

    // Sends a touch-down step without movement, then one step per delta, each a frame later, and
    // returns the degrees answered in total. An empty list makes a tap.
    float drag(std::initializer_list<float> deltas)
    {
        rotation.setState(GLRadialRotation::State::KTouchDown);
        float turned = rotation.rotationStep({100, 100}, 0, kFrame, now);
        rotation.setState(GLRadialRotation::State::KDragging);
        for (const float d : deltas) {
            now += kFrame;
            turned += rotation.rotationStep({100, 110}, d, kFrame, now);
        }
        return turned;
    }
    // The pause before lifting decides between a flick and a slow release: 0.01 seconds still
    // coasts, 0.2 does not.
    float release(double after)
    {
        now += after;
        rotation.setState(GLRadialRotation::State::KReleased);
        return rotation.rotationStep({100, 110}, 0, kFrame, now);
    }
    /// Frames until the rotation stops (at most ten seconds); the degrees turned.
    float coast(int* frames = nullptr)
    {
        float turned = 0.0f;
        int count = 0;
        // The limit on frames ends the loop even if the rotation does not stop, so a test fails
        // instead of hanging.
        while (rotation.isRotating() && count < 600) {
            now += kFrame;
            turned += rotation.rotationStep({0, 0}, 0, kFrame, now);
            ++count;
        }
        if (frames)
            *frames = count;
        return turned;
    }
};

TEST_F(Ring, AFlickCoastsAndSlowsDown)
{
    EXPECT_FLOAT_EQ(drag({2, 3, 4}), 9);
    release(0.01);
    EXPECT_EQ(rotation.state(), GLRadialRotation::State::KInertia);
    EXPECT_DOUBLE_EQ(rotation.speed(), 90.0);
    now += kFrame;
    const float first = rotation.rotationStep({0, 0}, 0, kFrame, now);
    EXPECT_NEAR(rotation.speed(), 90.0 - 100.0 * kFrame, 1e-9);
    // Slowing evenly from 90 to 10 covers (90² − 10²) / (2 × 100) = 40 degrees. The step already
    // taken has to be added to the coasting.
    const float turned = first + coast();
    EXPECT_FALSE(rotation.isRotating());
    EXPECT_EQ(rotation.state(), GLRadialRotation::State::KIdle);
    EXPECT_EQ(settled, 1);
    // From 90 down to 10 degrees per second at 100 per second: about 40 degrees.
    EXPECT_NEAR(turned, 40.0f, 2.0f);
}

TEST_F(Ring, ASlowReleaseOrATapStaysPut)
{
    drag({4});
    release(0.2);
    EXPECT_FALSE(rotation.isRotating());
    EXPECT_EQ(settled, 1);
    drag({});
    release(0.0);
    EXPECT_FALSE(rotation.isRotating());
    // The second callback also runs when nothing coasted, here after a plain tap.
    EXPECT_EQ(settled, 2);
    rotation.setInertia(false);
    drag({5, 5});
    release(0.0);
    EXPECT_FALSE(rotation.isRotating());
}

TEST_F(Ring, DraggingPastTheEndIsDampedAndSnapsBack)
{
    pastEnd = 10.0f;
    const float turned = drag({-3, -3, -3});
    // Past the end a sixth of the movement gets through: each −3 turns the ring by −0.5.
    EXPECT_FLOAT_EQ(turned, -1.5f);
    rotation.setRubberBand(false);
    EXPECT_FLOAT_EQ(drag({-3}), -3.0f);
    // A flick past the end stops at once and snaps back by the overshoot.
    rotation.setRubberBand(true);
    drag({-3});
    release(0.0);
    ASSERT_EQ(rotation.state(), GLRadialRotation::State::KInertia);
    now += kFrame;
    EXPECT_FLOAT_EQ(rotation.rotationStep({0, 0}, 0, kFrame, now), 0.0f);
    EXPECT_TRUE(rotation.hasPendingSnap());
    // The ring still reports 10 when the snap is over, so the amount is not read anew as what is
    // left to turn.
    EXPECT_NEAR(coast(), 10.0f, 1e-4f);
    EXPECT_FALSE(rotation.isSnapRequested());
}

TEST_F(Ring, ARequestedSnapTurnsByExactlyItsAmount)
{
    rotation.snapBy(90.0f);
    EXPECT_TRUE(rotation.isSnapRequested());
    int frames = 0;
    // The speed changes on the way, yet the steps must add up to the requested amount, so the last
    // one may not run past it.
    EXPECT_NEAR(coast(&frames), 90.0f, 1e-4f);
    EXPECT_FALSE(rotation.isSnapRequested());
    // 36 degrees per second at first, 180 after 60 degrees: well under two seconds.
    EXPECT_GT(frames, 30);
    EXPECT_LT(frames, 120);
    rotation.snapBy(-30.0f);
    EXPECT_NEAR(coast(), -30.0f, 1e-4f);
}

TEST_F(Ring, DeltasAreTakenTheShortWayRound)
{
    EXPECT_FLOAT_EQ(drag({350}), -10.0f);
    EXPECT_FLOAT_EQ(drag({-350}), 10.0f);
}

} // namespace
