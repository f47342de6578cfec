/*
 * Checks that animations change only what a view shows, its presentation(), while the view's own
 * properties take their new values at once. Block animations come from animate(), keyframe
 * animations are added to a view under a key, and both report through a completion whose flag
 * tells a finished run from one cut short. A TestClockScope opens each test that needs time, so
 * time moves only through advance(), which also delivers the completions that fall due. The
 * expected numbers follow from adding up those steps.
 */
#include "platform/ui/animation.h"

#include "application_fixture.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using namespace ui;
using platform_test::TestClockScope;

TEST(Animations, ABlockMovesWhatIsShownWhileTheViewHoldsItsNewValue)
{
    TestClockScope time;
    auto view = make<View>(Rect{0, 0, 100, 100});
    bool finished = false;
    int calls = 0;
    AnimationOptions linear;
    linear.curve = AnimationCurve::KLinear;
    animate(
        1.0,
        [&] {
            view->setCenter({150, 50});
            view->setAlpha(0.5);
            view->setBackgroundColor(Color{1, 0, 0, 1});
        },
        [&](bool done) {
            finished = done;
            ++calls;
        },
        linear);
    EXPECT_EQ(view->center(), (Point{150, 50})) << "the model value changes at once";
    // A quarter of the way on a linear curve: x is 50 + 100 * 0.25 = 75 and alpha 1 - 0.5 * 0.25 =
    // 0.875. The background had no opacity before, so its alpha is 0.25.
    time.advance(0.25);
    EXPECT_NEAR(view->presentation().center.x, 75, 1e-6);
    EXPECT_NEAR(view->presentation().alpha, 0.875, 1e-6);
    EXPECT_NEAR(view->presentation().backgroundColor.a, 0.25, 1e-6);
    EXPECT_EQ(calls, 0);
    // The total is now 1.05 s, just past the end; calls must be exactly 1, so the completion may
    // not fire twice.
    time.advance(0.8);
    EXPECT_EQ(view->presentation().center, (Point{150, 50}));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(view->hasAnimations());
}

TEST(Animations, ABlockThatChangesNothingStillTakesItsTime)
{
    TestClockScope time;
    int calls = 0;
    AnimationOptions delayed;
    delayed.delay = 0.2;
    // Adding 100 for an unfinished run lets one number check both the count and the flag. The end
    // is due at 0.2 + 0.5 = 0.7 s, between the checks at 0.65 and 0.75.
    animate(0.5, [] {}, [&](bool done) { calls += done ? 1 : 100; }, delayed);
    time.advance(0.65);
    EXPECT_EQ(calls, 0);
    time.advance(0.1);
    EXPECT_EQ(calls, 1);
}

TEST(Animations, DelaysCurvesRepeatAndAutoreverse)
{
    TestClockScope time;
    auto view = make<View>(Rect{0, 0, 10, 10});
    AnimationOptions options;
    options.delay = 0.5;
    options.curve = AnimationCurve::KEaseInOut;
    // One repeat is a full run there and back, so the whole takes 0.5 + 2 * 2 * 1.0 = 4.5 s. The
    // steps below reach 3.75 s, still running, and then 4.55 s.
    options.repeatCount = 2;
    options.autoreverse = true;
    bool ended = false;
    animate(1.0, [&] { view->setAlpha(0); }, [&](bool) { ended = true; }, options);
    time.advance(0.4);
    EXPECT_DOUBLE_EQ(view->presentation().alpha, 1.0) << "the old value shows during the delay";
    time.advance(0.35);  // a quarter into the first forward run
    const double eased = view->presentation().alpha;
    EXPECT_GT(eased, 0.75) << "ease-in-out starts slower than linear";
    time.advance(1.0);  // a quarter into the way back
    // The way back starts from 0, and the ease-in-out curve is symmetric, so a quarter into it
    // alpha has risen by as much as it had fallen a quarter into the forward run.
    EXPECT_NEAR(view->presentation().alpha, 1 - eased, 1e-6);
    time.advance(2.0);  // in the second cycle
    EXPECT_FALSE(ended);
    time.advance(0.8);
    EXPECT_TRUE(ended);
    EXPECT_DOUBLE_EQ(view->presentation().alpha, 0.0) << "after autoreverse the view shows its own value";
}

TEST(Animations, ANewChangeReplacesTheRunningAnimationFromWhereItIs)
{
    TestClockScope time;
    auto view = make<View>(Rect{0, 0, 10, 10});
    std::vector<bool> results;
    AnimationOptions linear;
    linear.curve = AnimationCurve::KLinear;
    animate(1.0, [&] { view->setCenter({105, 5}); }, [&](bool done) { results.push_back(done); }, linear);
    time.advance(0.5);
    // Starts from the shown x, 55, and not from the view's own 105; otherwise the picture would
    // jump.
    animate(1.0, [&] { view->setCenter({5, 5}); }, [&](bool done) { results.push_back(done); }, linear);
    EXPECT_NEAR(view->presentation().center.x, 55, 1e-6);
    time.advance(0.05);
    // The replaced animation reports false, and its completion is looked for only after the clock
    // has moved.
    EXPECT_EQ(results, (std::vector<bool>{false}));
    time.advance(0.5);
    // 0.55 s into the second run, 0.45 of the 50 points from 55 back to 5 remain, which gives
    // 27.5.
    EXPECT_NEAR(view->presentation().center.x, 5 + 50 * 0.45, 1e-6);
    time.advance(1.0);
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    // The outer call wins over the animate inside it, so the new centre shows without advancing
    // the clock.
    performWithoutAnimation([&] {
        animate(1.0, [&] { view->setCenter({50, 50}); });
    });
    EXPECT_EQ(view->presentation().center, (Point{50, 50}));
}

TEST(Animations, KeyframesOnOpacityPositionAndTransformLeaveTheViewAlone)
{
    TestClockScope time;
    auto view = make<View>(Rect{0, 0, 20, 20});
    KeyframeAnimation fade;
    fade.property = AnimatedProperty::KOpacity;
    fade.values = {0.0, 1.0, 0.5};
    // Key times are fractions of the duration, one per value. At 0.4 s the fade is halfway from 0
    // to 1, at 0.9 s halfway from 1 to 0.5.
    fade.keyTimes = {0, 0.8, 1};
    fade.duration = 1.0;
    bool faded = false;
    fade.completion = [&](bool done) { faded = done; };
    view->addAnimation(fade, "fade");
    KeyframeAnimation slide = KeyframeAnimation::between(AnimatedProperty::KPositionX, 10.0, 110.0, 2.0);
    // Keeps the last value on show after the 2 s are over, until removeAnimation() takes it away.
    slide.removedOnCompletion = false;
    view->addAnimation(slide, "slide");
    KeyframeAnimation spin = KeyframeAnimation::between(AnimatedProperty::KTransform, Transform::identity(),
                                                         Transform::rotation(std::numbers::pi / 2), 1.0);
    spin.delay = 1.0;
    view->addAnimation(spin, "spin");

    time.advance(0.4);
    EXPECT_NEAR(view->presentation().alpha, 0.5, 1e-6);
    EXPECT_NEAR(view->presentation().center.x, 30, 1e-6);
    EXPECT_TRUE(view->presentation().transform.isIdentity()) << "nothing shows before a delayed start";
    time.advance(0.5);
    EXPECT_NEAR(view->presentation().alpha, 0.75, 1e-6);
    time.advance(0.6);  // 1.5 s
    EXPECT_TRUE(faded);
    EXPECT_DOUBLE_EQ(view->presentation().alpha, 1.0);
    // At 1.5 s the spin is half done, at 45 degrees. Averaging the matrix entries would give the
    // same angle but a length of about 0.71, which is why the length is checked too.
    const Transform half = view->presentation().transform;
    EXPECT_NEAR(std::atan2(half.b, half.a), std::numbers::pi / 4, 1e-6);
    EXPECT_NEAR(std::hypot(half.a, half.b), 1.0, 1e-6) << "rotations interpolate without shrinking";
    time.advance(1.0);
    EXPECT_NEAR(view->presentation().center.x, 110, 1e-6) << "a held animation keeps its last value";
    EXPECT_EQ(view->center().x, 10) << "the view's own value never changed";
    view->removeAnimation("slide");
    EXPECT_EQ(view->presentation().center.x, 10);
    // The fade and the spin left by themselves when they ended; the held slide was the last one.
    EXPECT_FALSE(view->hasAnimations());
}

TEST(Animations, RepeatingKeyframesEndAndCanBeRemovedEarly)
{
    TestClockScope time;
    auto view = make<View>(Rect{0, 0, 20, 20});
    KeyframeAnimation pulse = KeyframeAnimation::between(AnimatedProperty::KOpacity, 1.0, 0.0, 0.5);
    pulse.repeatCount = kRepeatForever;
    // Starts as true, so that only a completion called with false can make the last check pass.
    bool result = true;
    pulse.completion = [&](bool done) { result = done; };
    view->addAnimation(pulse, "pulse");
    // 200 whole runs of 0.5 s take 100 s; the remaining 0.25 s is half a run.
    time.advance(100.25);
    EXPECT_NEAR(view->presentation().alpha, 0.5, 1e-6);
    view->removeAnimation("pulse");
    time.advance(0.1);
    EXPECT_FALSE(result);
}

TEST(Animations, HitTestingFollowsWhatIsShown)
{
    TestClockScope time;
    auto root = make<View>(Rect{0, 0, 400, 100});
    auto moving = make<View>(Rect{0, 0, 50, 50});
    root->addSubview(moving);
    AnimationOptions linear;
    linear.curve = AnimationCurve::KLinear;
    animate(1.0, [&] { moving->setCenter({325, 25}); }, {}, linear);
    time.advance(0.5);
    // Halfway from 25 to 325 the view is shown around x 175, covering 150 to 200. Its own frame is
    // already around 325, yet a hit there goes to the root.
    EXPECT_EQ(root->hitTest({175, 25}), moving.get());
    EXPECT_EQ(root->hitTest({325, 25}), root.get());
}

TEST(Animations, CurvesRunFromZeroToOne)
{
    for (auto curve : {AnimationCurve::KLinear, AnimationCurve::KEaseIn, AnimationCurve::KEaseOut,
                       AnimationCurve::KEaseInOut}) {
        EXPECT_NEAR(curveValue(curve, 0), 0, 1e-6);
        EXPECT_NEAR(curveValue(curve, 1), 1, 1e-6);
        double last = 0;
        for (int i = 1; i <= 20; ++i) {
            const double v = curveValue(curve, i / 20.0);
            // A curve may stay level but not fall; the small tolerance allows for rounding.
            EXPECT_GE(v, last - 1e-9);
            last = v;
        }
    }
    EXPECT_NEAR(curveValue(AnimationCurve::KEaseInOut, 0.5), 0.5, 1e-6);
    EXPECT_LT(curveValue(AnimationCurve::KEaseIn, 0.3), 0.3);
    EXPECT_GT(curveValue(AnimationCurve::KEaseOut, 0.3), 0.3);
}

}  // namespace
