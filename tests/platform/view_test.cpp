/*
 * Checks the view tree without drawing it: autoresizing, coordinate conversion, hit testing, the
 * order of subviews and the path of pointer input to views. The geometry tests build bare views
 * and compare frames. The touch tests put Recorder views into a window, inject presses, moves and
 * releases on the test clock, and then read back the phases, positions and times that arrived. The
 * event time test feeds EventTimes directly, with no window.
 */
#include "platform/ui/view.h"

#include "application_fixture.h"
#include "platform/ui/event_times.h"
#include "platform/ui/window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>

namespace {

using namespace ui;

// Compares with a tolerance, since rotation and proportional sharing leave rounding errors that an
// exact comparison would trip over.
void expectRect(const Rect& actual, const Rect& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.width, expected.width, 1e-9);
    EXPECT_NEAR(actual.height, expected.height, 1e-9);
}

// One row of the autoresizing table. The superview grows by 100 across and 60 down, so a child
// with flexible size goes from 180 by 80 to 280 by 140, and one pinned to the right and bottom
// moves from 150, 70 to 250, 130.
struct ResizeCase {
    const char* name;
    unsigned mask;
    Rect before;
    Rect after;  // once the superview goes from 200 × 100 to 300 × 160
};

class Autoresizing : public testing::TestWithParam<ResizeCase> {};

TEST_P(Autoresizing, FollowsTheSuperview)
{
    const ResizeCase& c = GetParam();
    auto parent = make<View>(Rect{0, 0, 200, 100});
    auto child = make<View>(c.before);
    child->setAutoresizingMask(c.mask);
    parent->addSubview(child);
    // The child has to be in place with its mask before this call, as the change of the
    // superview's frame is what resizes it.
    parent->setFrame({0, 0, 300, 160});
    expectRect(child->frame(), c.after);
}

// In the proportional case the growth of 100 splits 20 to 80, so x goes from 30 to 50. In the last
// case a width of 100 and a right margin of 100 take 50 each, giving a width of 150. The lambda
// turns the name field into the test's suffix, so names must be unique and made of characters that
// GoogleTest accepts in test names.
INSTANTIATE_TEST_SUITE_P(
    Views, Autoresizing,
    testing::Values(
        ResizeCase{"Fixed", KAutoresizingNone, {10, 10, 50, 20}, {10, 10, 50, 20}},
        ResizeCase{"FlexibleSize", KFlexibleSize, {10, 10, 180, 80}, {10, 10, 280, 140}},
        ResizeCase{"PinnedRightBottom", KFlexibleLeftMargin | KFlexibleTopMargin, {150, 70, 40, 20},
                   {250, 130, 40, 20}},
        // Margins share the growth in proportion: 30 and 120 take 1/5 and 4/5.
        ResizeCase{"ProportionalMargins", KFlexibleLeftMargin | KFlexibleRightMargin, {30, 0, 50, 100},
                   {50, 0, 50, 100}},
        // Zero-sized flexible parts split the change equally.
        ResizeCase{"ZeroMarginsSplitEqually", KFlexibleLeftMargin | KFlexibleRightMargin, {0, 0, 200, 100},
                   {50, 0, 200, 100}},
        ResizeCase{"WidthAndRightMargin", KFlexibleWidth | KFlexibleRightMargin, {0, 0, 100, 100},
                   {0, 0, 150, 100}}),
    [](const testing::TestParamInfo<ResizeCase>& info) { return std::string(info.param.name); });

TEST(Views, FrameCentreBoundsAndTransformAgree)
{
    auto parent = make<View>(Rect{0, 0, 400, 400});
    auto view = make<View>(Rect{100, 50, 80, 40});
    parent->addSubview(view);
    EXPECT_EQ(view->center(), (Point{140, 70}));
    // The centre stays at 140, 70 while 80 by 40 becomes 40 by 80, so the frame's origin is 140 -
    // 20 = 120 and 70 - 40 = 30.
    view->setTransform(Transform::rotation(std::numbers::pi / 2));
    // A quarter turn about the centre swaps the frame's sides.
    expectRect(view->frame(), {120, 30, 40, 80});
    // The view's own origin lies at -40, -20 from the centre. The quarter turn takes that to 20,
    // -40, which is 160, 30 in the parent.
    const Point corner = view->convert(Point{0, 0}, parent.get());
    EXPECT_NEAR(corner.x, 160, 1e-9);
    EXPECT_NEAR(corner.y, 30, 1e-9);
    // A null target must mean the window, the same as convertToWindow; the corner serves here
    // merely as some point to convert.
    EXPECT_NEAR(view->convert(corner, nullptr).x, view->convertToWindow(corner).x, 1e-9);
    view->setBounds({10, 0, 80, 40});  // scrolling the content keeps the frame
    expectRect(view->frame(), {120, 30, 40, 80});
}

TEST(Views, HitTestingFindsTheFrontmostVisibleInteractiveView)
{
    auto root = make<View>(Rect{0, 0, 300, 300});
    auto back = make<View>(Rect{0, 0, 200, 200});
    auto front = make<View>(Rect{50, 50, 100, 100});
    auto inner = make<View>(Rect{10, 10, 20, 20});
    auto spill = make<View>(Rect{90, 90, 40, 40});  // reaches outside `front`
    root->addSubview(back);
    root->addSubview(front);
    front->addSubview(inner);
    front->addSubview(spill);
    // In root coordinates `front` covers 50 to 150, `inner` 60 to 80 and `spill` 140 to 180. The
    // checks build on one another: at 65, 65 the answer falls from `inner` to `front`, `back` and
    // at last the root as each view in turn is hidden, made deaf to input or made transparent, so
    // their order matters.
    EXPECT_EQ(root->hitTest({65, 65}), inner.get());
    EXPECT_EQ(root->hitTest({100, 100}), front.get());
    EXPECT_EQ(root->hitTest({20, 20}), back.get());
    EXPECT_EQ(root->hitTest({170, 170}), spill.get()) << "unclipped subviews are hit outside their superview";
    front->setClipsToBounds(true);
    EXPECT_EQ(root->hitTest({170, 170}), back.get());
    inner->setHidden(true);
    EXPECT_EQ(root->hitTest({65, 65}), front.get());
    front->setUserInteractionEnabled(false);
    EXPECT_EQ(root->hitTest({65, 65}), back.get());
    back->setAlpha(0);
    EXPECT_EQ(root->hitTest({65, 65}), root.get());
    EXPECT_EQ(root->hitTest({400, 10}), nullptr);
}

TEST(Views, TagsAndOrderOfSubviews)
{
    auto root = make<View>();
    auto a = make<View>();
    auto b = make<View>();
    auto c = make<View>();
    c->setTag(7);
    root->addSubview(a);
    root->addSubview(b);
    b->addSubview(c);
    EXPECT_EQ(root->viewWithTag(7), c.get());
    EXPECT_EQ(root->viewWithTag(8), nullptr);
    root->bringSubviewToFront(a.get());
    EXPECT_EQ(root->subviews().back(), a);
    root->insertSubviewBelow(c, a.get());  // moves c out of b
    EXPECT_EQ(c->superview(), root.get());
    EXPECT_TRUE(b->subviews().empty());
    // After `a` came to the front the order was b, a. Inserting c below a makes it b, c, a, hence
    // index 1.
    EXPECT_EQ(root->subviews()[1], c);
    c->removeFromSuperview();
    EXPECT_EQ(c->superview(), nullptr);
    EXPECT_EQ(root->subviews().size(), 2u);
}

/// A view that records touches and can remove itself, or its superview, when touched.
class Recorder : public View {
public:
    using View::View;
    // The three lists grow together, one entry per touch, so one index describes the same event in
    // all of them.
    std::vector<std::pair<TouchPhase, Point>> seen;
    std::vector<Point> previous;
    std::vector<double> times;
    bool removeOnBegan = false;
    // Hands began and ended on to the base class, whose handlers take them up to the superview.
    // Moves and cancels are held back, which lets a test tell the phases apart by what the
    // superview received.
    bool passOn = false;

    void touchesBegan(const std::vector<Touch>& t) override { record(t); }
    void touchesMoved(const std::vector<Touch>& t) override { record(t); }
    void touchesEnded(const std::vector<Touch>& t) override { record(t); }
    void touchesCancelled(const std::vector<Touch>& t) override { record(t); }

private:
    // Shared by all four handlers. The list of touches must not be empty, because the first one
    // decides the phase below.
    void record(const std::vector<Touch>& touches)
    {
        // Positions are taken in this view's own coordinates, so they are read before the view may
        // leave its superview, which would change what they are measured against.
        for (const Touch& t : touches) {
            seen.emplace_back(t.phase, t.location(*this));
            previous.push_back(t.previousLocation(*this));
            times.push_back(t.timestamp);
        }
        if (removeOnBegan && touches.front().phase == TouchPhase::KBegan)
            removeFromSuperview();
        // The calls name View explicitly; a plain virtual call would come straight back here and
        // never end.
        if (passOn) {
            if (touches.front().phase == TouchPhase::KBegan)
                View::touchesBegan(touches);
            if (touches.front().phase == TouchPhase::KEnded)
                View::touchesEnded(touches);
        }
    }
};

TEST(Views, PointerInputReachesTheViewItBeganInAndBubblesUp)
{
    platform_test::TestClockScope time;
    Window window({400, 300});
    auto outer = make<Recorder>(Rect{100, 100, 200, 100});
    auto inner = make<Recorder>(Rect{20, 20, 50, 50});
    inner->passOn = true;
    window.rootView().addSubview(outer);
    outer->addSubview(inner);
    window.injectPointerPress({130, 130});
    // Fractions show that positions are not rounded on the way: less the inner view's window
    // origin of 120, 120 this is 11.5, 12.25.
    window.injectPointerMove({131.5, 132.25});
    window.injectPointerMove({390, 290});  // far outside: still the same view's touch
    window.injectPointerRelease({390, 290});
    // Began, two moves and ended: the release is at the place of the last move, so it adds no move
    // of its own.
    ASSERT_EQ(inner->seen.size(), 4u);
    EXPECT_EQ(inner->seen[0], std::make_pair(TouchPhase::KBegan, Point{10, 10}));
    EXPECT_EQ(inner->seen[1], std::make_pair(TouchPhase::KMoved, Point{11.5, 12.25}));
    EXPECT_EQ(inner->previous[2], (Point{11.5, 12.25})) << "the previous position is exact";
    EXPECT_EQ(inner->seen[3].first, TouchPhase::KEnded);
    ASSERT_EQ(outer->seen.size(), 2u) << "began and ended were passed on, the moves not";
    // The same press measured from the outer view's origin at 100, 100, so each view reads a
    // passed-on touch in its own coordinates.
    EXPECT_EQ(outer->seen[0], std::make_pair(TouchPhase::KBegan, Point{30, 30}));
}

// A stroke's last point is where the pointer was released, also when no
// move came there first: it reaches the view as a move, at the release's
// time, and the touch ends on it.
TEST(Views, AReleaseAwayFromTheLastMoveEndsTheStrokeThere)
{
    platform_test::TestClockScope time;
    Window window({400, 300});
    auto view = make<Recorder>(Rect{0, 0, 400, 300});
    window.rootView().addSubview(view);
    window.injectPointerPress({50, 50});
    time.advance(0.02);
    window.injectPointerMove({60, 55});
    time.advance(0.02);
    window.injectPointerRelease({80, 70});
    time.advance(0.02);
    window.injectPointerPress({200, 200});
    window.injectPointerRelease({200, 200});  // where it was: no move
    using enum TouchPhase;
    const std::vector<std::pair<TouchPhase, Point>> expected{
        {KBegan, {50, 50}}, {KMoved, {60, 55}}, {KMoved, {80, 70}},
        {KEnded, {80, 70}}, {KBegan, {200, 200}}, {KEnded, {200, 200}},
    };
    EXPECT_EQ(view->seen, expected);
    // The lists are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(view->times.size(), expected.size());
    EXPECT_NEAR(view->times[2] - view->times[1], 0.02, 1e-3) << "the last point has the release's time";
    // The closing move and the end come from one release, so their times are equal exactly, not
    // just nearly.
    EXPECT_EQ(view->times[3], view->times[2]);
    EXPECT_EQ(view->previous[2], (Point{60, 55}));
}

TEST(Views, AViewMayRemoveItselfInsideItsOwnHandler)
{
    platform_test::TestClockScope time;
    Window window({400, 300});
    // A weak pointer, and the block below that drops the test's own reference, leave the window's
    // side as the sole owner. Expiry then shows exactly when the window lets go.
    std::weak_ptr<Recorder> watch;
    {
        auto doomed = make<Recorder>(Rect{0, 0, 100, 100});
        doomed->removeOnBegan = true;
        watch = doomed;
        window.rootView().addSubview(doomed);
    }
    window.injectPointerPress({50, 50});
    ASSERT_FALSE(watch.expired()) << "the live touch keeps the removed view";
    EXPECT_EQ(watch.lock()->superview(), nullptr);
    window.injectPointerMove({60, 60});
    window.injectPointerRelease({60, 60});
    EXPECT_TRUE(watch.expired()) << "and lets it go when the touch ends";
}

TEST(Views, AHandlerThatFailsLosesItsEventAndTheWindowGoesOn)
{
    platform_test::TestClockScope time;
    Window window({400, 300});
    struct Failing : Recorder {
        using Recorder::Recorder;
        // Throws without recording, so the failing view's list holds its began alone. The
        // exception must not come out of injectPointerRelease, or the test would end there.
        void touchesEnded(const std::vector<Touch>&) override { throw std::runtime_error("no pictures"); }
    };
    auto failing = make<Failing>(Rect{0, 0, 100, 100});
    auto other = make<Recorder>(Rect{200, 0, 100, 100});
    window.rootView().addSubview(failing);
    window.rootView().addSubview(other);
    window.injectPointerPress({50, 50});
    window.injectPointerRelease({50, 50});
    window.injectPointerPress({250, 50});
    window.injectPointerRelease({250, 50});
    EXPECT_EQ(failing->seen.size(), 1u);
    ASSERT_EQ(other->seen.size(), 2u) << "the next touch is delivered as ever";
    EXPECT_EQ(other->seen[1].first, TouchPhase::KEnded);
}

// A release that came 0.1 s after its press but waited half a second in the
// queue, behind a slow frame, keeps the time it came at; so does every event
// after it that is handled as it comes.
TEST(Views, ATouchKeepsTheTimeItCameAtNotTheTimeItIsHandledAt)
{
    platform_test::TestClockScope time;
    Window window({400, 300});
    auto view = make<Recorder>(Rect{0, 0, 100, 100});
    window.rootView().addSubview(view);
    const double pressed = time.clock().now();
    window.injectPointerPress({50, 50});
    time.clock().setNow(pressed + 0.5);
    // The release is handled at 0.5 s after having waited 0.4 s, so it came at 0.1 s. The wait
    // stays set until changed, so it goes back to 0 before the next press, which would otherwise
    // seem 0.4 s too early.
    window.setInjectedEventWait(0.4);
    window.injectPointerRelease({50, 50});
    window.setInjectedEventWait(0);
    time.advance(1.0);
    window.injectPointerPress({60, 50});
    ASSERT_EQ(view->times.size(), 3u);
    EXPECT_NEAR(view->times[0], pressed, 1e-3);
    EXPECT_NEAR(view->times[1] - view->times[0], 0.1, 1e-3) << "the release came 0.1 s after the press";
    EXPECT_NEAR(view->times[2], pressed + 1.5, 1e-3) << "an event handled as it comes happened now";
}

// The window system's clock is tied to ours by its promptest event; one that
// starts again (its times far behind) is tied anew, and an event that
// carries no time happened now.
TEST(Views, EventTimesFollowTheWindowSystemsClock)
{
    struct Row {
        std::uint64_t stampMs;
        double handledAt;
        double happened;
    };
    // The first row ties stamp 5000 s to time 100, an offset of -4900, so the second came at
    // 5000.1 - 4900 = 100.1. The fourth would come out at 100.65, after it was handled at 100.64,
    // so the offset becomes -4900.01 and the fifth gives 100.99. After the restart 0.02 s is tied
    // to 101.3, which puts 0.12 s at 101.4.
    const Row rows[] = {
        {5'000'000, 100.0, 100.0},    // the first event ties the clocks
        {5'000'100, 100.5, 100.1},    // handled 0.4 s late
        {5'000'600, 100.6, 100.6},    // prompt again
        {5'000'650, 100.64, 100.64},  // prompter than any yet: the tie moves
        {5'001'000, 101.1, 100.99},   // late by the new tie
        {0, 101.2, 101.2},            // no time of its own
        {20, 101.3, 101.3},           // the window system's clock started again
        {120, 101.4, 101.4},
    };
    // One object goes through all the rows, as each result depends on the tie left by the rows
    // before it; they can't be reordered.
    EventTimes times;
    for (const Row& row : rows)
        EXPECT_NEAR(times.happenedAt(row.stampMs, row.handledAt), row.happened, 1e-6) << row.stampMs;
}

TEST(Views, LosingTheWindowCancelsLiveTouches)
{
    platform_test::TestClockScope time;
    Window window({400, 300});
    auto view = make<Recorder>(Rect{0, 0, 100, 100});
    window.rootView().addSubview(view);
    window.injectPointerPress({50, 50});
    window.cancelAllTouches();
    window.injectPointerRelease({50, 50});  // the touch is gone: nothing more
    // Began and cancelled: a cancelled touch gets no ended, so a view has to finish its work on
    // either one.
    ASSERT_EQ(view->seen.size(), 2u);
    EXPECT_EQ(view->seen[1].first, TouchPhase::KCancelled);
}

}  // namespace
