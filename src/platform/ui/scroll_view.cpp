/*
 * Scrolls content by moving the origin of the view's own bounds, driven by drags, the wheel, timed
 * glides and direct calls. Nearly all movement goes through setOffsetDirectly, which also updates
 * the indicators and tells the listeners. A drag follows the finger with resistance past the
 * edges; on release a target is chosen, and a run loop timer glides there. The dragging and
 * gliding flags keep size changes and the fading of the indicators from interfering with a
 * movement under way.
 */
#include "platform/ui/scroll_view.h"

#include "platform/ui/animation.h"
#include "platform/ui/gesture_recognizer.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kFrameInterval = 1.0 / 60.0;
constexpr double kPageDuration = 0.3;
constexpr double kAnimatedScrollDuration = 0.3;
constexpr double kBounceBackDuration = 0.3;
// At 1000 points per second a flick carries 320 points.
constexpr double kGlideSecondsOfVelocity = 0.32;  // how far a flick carries
constexpr double kMinimumGlideVelocity = 80;       // points per second
constexpr double kFlickToNextPage = 300;           // points per second
constexpr double kRubberBand = 0.5;                // beyond the edge, content follows half as fast
constexpr double kIndicatorThickness = 3;
constexpr double kIndicatorInset = 2;
constexpr double kIndicatorMinimum = 20;
constexpr double kIndicatorFadeDelay = 0.5;
constexpr double kIndicatorFadeDuration = 0.3;

// Fast at first and slow at the end: half the time covers 0.875 of the way.
double easeOut(double t) { return 1 - (1 - t) * (1 - t) * (1 - t); }

}  // namespace

ScrollView::ScrollView() : ScrollView(Rect{}) {}

ScrollView::ScrollView(const Rect& frame) : View(frame)
{
    setClipsToBounds(true);
    m_pan = std::make_shared<PanGestureRecognizer>([this](GestureRecognizer& g) {
        handlePan(static_cast<PanGestureRecognizer&>(g));
    });
    addGestureRecognizer(m_pan);
    // The indicators are subviews of the scrolled view, so they move with the content and have to
    // be placed anew at each offset. They take no touches, which leaves those to the content.
    for (auto* indicator : {&m_verticalIndicator, &m_horizontalIndicator}) {
        *indicator = make<View>();
        (*indicator)->setBackgroundColor(Color::rgb(192, 222, 255).withAlpha(0.55));
        (*indicator)->setCornerRadius(kIndicatorThickness / 2);
        (*indicator)->setUserInteractionEnabled(false);
        (*indicator)->setAlpha(0);
        addSubview(*indicator);
    }
}

ScrollView::~ScrollView() = default;

void ScrollView::setContentSize(Size size)
{
    m_contentSize = size;
    // A drag or a glide in progress is not pulled back here.
    if (!m_dragging && !m_gliding)
        setOffsetDirectly(clamp(contentOffset()));
}

void ScrollView::setContentInset(const EdgeInsets& inset)
{
    m_inset = inset;
    if (!m_dragging && !m_gliding)
        setOffsetDirectly(clamp(contentOffset()));
}

void ScrollView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
    m_pan->setEnabled(enabled);
}

// An inset widens the range: 20 at the top allows an offset of -20.
Point ScrollView::minimumOffset() const { return {-m_inset.left, -m_inset.top}; }

Point ScrollView::maximumOffset() const
{
    const Size s = bounds().size();
    // Content 1000 high with a bottom inset of 10 in a view 400 high ends at 610. Content that is
    // too short gives the minimum offset, so the range is never reversed, as std::clamp requires.
    return {std::max(-m_inset.left, m_contentSize.width + m_inset.right - s.width),
            std::max(-m_inset.top, m_contentSize.height + m_inset.bottom - s.height)};
}

Point ScrollView::clamp(Point offset) const
{
    const Point lo = minimumOffset();
    const Point hi = maximumOffset();
    return {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
}

bool ScrollView::canScrollHorizontally() const
{
    return m_alwaysBounceHorizontal || maximumOffset().x > minimumOffset().x;
}

bool ScrollView::canScrollVertically() const
{
    return m_alwaysBounceVertical || maximumOffset().y > minimumOffset().y;
}

void ScrollView::setOffsetDirectly(Point offset)
{
    // An unchanged offset notifies nobody, which also ends the recursion when a handler sets the
    // same offset again. The offset is not clamped here, because a drag may go past the edges.
    if (offset == contentOffset())
        return;
    performWithoutAnimation([&] { setBounds({offset, bounds().size()}); });
    updateIndicators();
    didScroll();
    if (onScroll)
        onScroll(*this);
}

void ScrollView::updateIndicators()
{
    if (!m_showsIndicators)
        return;
    const Rect b = bounds();
    performWithoutAnimation([&] {
        auto place = [&](View& bar, bool vertical) {
            const double visible = vertical ? b.height : b.width;
            const double content = vertical ? m_contentSize.height : m_contentSize.width;
            // The half point of tolerance keeps rounding differences from showing a bar for
            // content that fits.
            if (content <= visible + 0.5) {
                bar.setAlpha(0);
                return;
            }
            // With 400 visible of 1000, the track is 393 and the bar 157.2 long. At offset 300 it
            // starts half way along the remaining 235.8, at 117.9, and the offset is added since
            // frames are in content coordinates.
            const double track = visible - 2 * kIndicatorInset - kIndicatorThickness;
            const double length = std::max(kIndicatorMinimum, track * visible / content);
            const double range = std::max(1.0, content - visible);
            const double along = (vertical ? b.y : b.x) / range;
            // Clamped so that a pull past the edge does not push the bar off its track.
            const double start = std::clamp(along, 0.0, 1.0) * (track - length);
            if (vertical)
                bar.setFrame({b.right() - kIndicatorInset - kIndicatorThickness, b.y + kIndicatorInset + start,
                              kIndicatorThickness, length});
            else
                bar.setFrame({b.x + kIndicatorInset + start, b.bottom() - kIndicatorInset - kIndicatorThickness,
                              length, kIndicatorThickness});
            // A fade may be running on the bar and has to be dropped before it is shown in full.
            bar.removeAllAnimations();
            bar.setAlpha(1);
            bringSubviewToFront(&bar);
        };
        place(*m_verticalIndicator, true);
        place(*m_horizontalIndicator, false);
    });
    if (!m_dragging)
        fadeIndicatorsLater();
}

bool ScrollView::showsScrollIndicatorNow() const
{
    return m_verticalIndicator->alpha() > 0 || m_horizontalIndicator->alpha() > 0;
}

void ScrollView::fadeIndicatorsLater()
{
    // Starting the delay afresh at each call means the bars fade only once the offset has rested
    // for that long.
    m_indicatorFade.cancelAll();
    m_indicatorFade.after(kIndicatorFadeDelay, [this] {
        // Nothing is lost by giving up here: glide steps that move the offset arm the fade again,
        // and so does a drag that ends without a glide.
        if (m_dragging || m_gliding)
            return;
        animate(kIndicatorFadeDuration, [this] {
            m_verticalIndicator->setAlpha(0);
            m_horizontalIndicator->setAlpha(0);
        });
    });
}

void ScrollView::setContentOffset(Point offset, bool animated)
{
    // The offset is then used as given, without clamping.
    stopGliding();
    if (animated)
        glideTo(offset, kAnimatedScrollDuration, false);
    else
        setOffsetDirectly(offset);
}

void ScrollView::boundsSizeChanged(Size)
{
    // A glide under way ends where the new size allows.
    if (m_gliding && !m_paging)
        m_glideTo = clamp(m_glideTo);
    if (!m_dragging && !m_gliding)
        performWithoutAnimation([&] {
            // Paging settles on the nearest page, other content within its range. The bounds are
            // set without setOffsetDirectly, so onScroll is not called from here.
            const Point fixed = m_paging ? pageTarget({}) : clamp(contentOffset());
            if (fixed != contentOffset())
                View::setBounds({fixed, bounds().size()});
        });
}

int ScrollView::currentPage() const
{
    const Size s = bounds().size();
    // Pages run sideways if the content is wider than the view, or if it fits both ways. They run
    // downwards only when it is taller and not wider.
    const bool horizontal = m_contentSize.width > s.width || m_contentSize.height <= s.height;
    const double length = horizontal ? s.width : s.height;
    if (length <= 0)
        return 0;
    // The nearest page counts: offset 500 with a length of 320 is 1.56 and gives page 2.
    return static_cast<int>(std::lround((horizontal ? contentOffset().x : contentOffset().y) / length));
}

void ScrollView::scrollToPage(int page, bool animated)
{
    const Size s = bounds().size();
    const bool horizontal = m_contentSize.width > s.width || m_contentSize.height <= s.height;
    // A page number past the end stops at the last valid offset, a negative one at the first.
    const Point target = clamp(horizontal ? Point{page * s.width, contentOffset().y} : Point{contentOffset().x, page * s.height});
    setContentOffset(target, animated);
}

void ScrollView::scrollRectToVisible(const Rect& r, bool animated)
{
    const Rect visible = bounds();
    Point offset = visible.origin();
    // The far edge is handled before the near one, so a rectangle larger than the view shows its
    // start. In a view 100 wide at offset 0, one from 50 to 250 first asks for 150 and then
    // settles on 50.
    if (r.right() > visible.right())
        offset.x = r.right() - visible.width;
    if (r.x < offset.x)
        offset.x = r.x;
    if (r.bottom() > visible.bottom())
        offset.y = r.bottom() - visible.height;
    if (r.y < offset.y)
        offset.y = r.y;
    setContentOffset(clamp(offset), animated);
}

// With a maximum of 600, a pull to 640 shows 620. An axis that cannot scroll keeps its present
// offset.
Point ScrollView::rubberBand(Point offset) const
{
    const Point lo = minimumOffset();
    const Point hi = maximumOffset();
    auto band = [&](double v, double a, double b) {
        if (!m_bounces)
            return std::clamp(v, a, b);
        if (v < a)
            return a - (a - v) * kRubberBand;
        if (v > b)
            return b + (v - b) * kRubberBand;
        return v;
    };
    return {canScrollHorizontally() ? band(offset.x, lo.x, hi.x) : contentOffset().x,
            canScrollVertically() ? band(offset.y, lo.y, hi.y) : contentOffset().y};
}

Point ScrollView::pageTarget(Point velocity) const
{
    const Size s = bounds().size();
    auto page = [&](double offset, double length, double v, double lo, double hi) {
        if (length <= 0)
            return offset;
        double p = std::round(offset / length);
        const double exact = offset / length;
        // A flick goes to the next page boundary in its direction however near the other one is:
        // from 1.2 pages forward to 2, backward to 1. Starting exactly on page 1 it reaches 2 or
        // 0. The clamp then shortens a last page that is not full.
        if (v > kFlickToNextPage)
            p = std::floor(exact) + 1;
        else if (v < -kFlickToNextPage)
            p = std::ceil(exact) - 1;
        return std::clamp(p * length, lo, hi);
    };
    const Point lo = minimumOffset();
    const Point hi = maximumOffset();
    return {canScrollHorizontally() ? page(contentOffset().x, s.width, velocity.x, lo.x, hi.x) : contentOffset().x,
            canScrollVertically() ? page(contentOffset().y, s.height, velocity.y, lo.y, hi.y) : contentOffset().y};
}

void ScrollView::handlePan(PanGestureRecognizer& pan)
{
    switch (pan.state()) {
    case GestureState::KBegan:
        // A touch catches a running glide where it is, and that glide reports no end.
        stopGliding();
        m_dragging = true;
        // The translation counts from the start of the drag, so each offset is worked out from
        // this point. Adding to the current offset would apply the resistance again and again.
        m_dragStartOffset = contentOffset();
        if (onBeginDragging)
            onBeginDragging(*this);
        [[fallthrough]];
    case GestureState::KChanged: {
        // The translation is measured in the superview, as the content moves under the finger.
        const Point moved = pan.translation(superview());
        setOffsetDirectly(rubberBand(m_dragStartOffset - moved));
        break;
    }
    case GestureState::KEnded:
    case GestureState::KCancelled: {
        m_dragging = false;
        // Content offsets grow as the finger moves up or left, hence the sign. A cancelled drag
        // has no velocity and just settles.
        Point velocity = pan.velocity(superview()) * -1.0;
        if (pan.state() == GestureState::KCancelled)
            velocity = {};
        // Movement along a fixed axis must not count towards the speed tested below.
        if (!canScrollHorizontally())
            velocity.x = 0;
        if (!canScrollVertically())
            velocity.y = 0;
        Point target;
        double duration = kBounceBackDuration;
        if (m_paging) {
            target = pageTarget(velocity);
            duration = kPageDuration;
        } else if (std::hypot(velocity.x, velocity.y) > kMinimumGlideVelocity) {
            target = clamp(contentOffset() + velocity * kGlideSecondsOfVelocity);
            // A speed of 1000 glides for 0.5 seconds; the limits are reached at 600 and 2400.
            duration = std::clamp(std::hypot(velocity.x, velocity.y) / 2000.0, 0.3, 1.2);
        } else {
            target = clamp(contentOffset());
        }
        const bool glides = target != contentOffset();
        // No fade was armed while dragging, and without a glide nothing else would arm it.
        if (!glides)
            fadeIndicatorsLater();
        // The handler hears whether a glide follows before it starts. If none does,
        // onEndDecelerating comes right away, so a listener waiting for rest is served in both
        // cases.
        if (onEndDragging)
            onEndDragging(*this, glides);
        if (glides) {
            glideTo(target, duration, true);
        } else if (onEndDecelerating) {
            onEndDecelerating(*this);
        }
        break;
    }
    default:
        break;
    }
}

void ScrollView::glideTo(Point target, double duration, bool fromDrag)
{
    m_glideFrom = contentOffset();
    m_glideTo = target;
    m_glideStart = platform::RunLoop::main().now();
    m_glideDuration = duration;
    m_gliding = true;
    m_glideFromDrag = fromDrag;
    m_glide.start(kFrameInterval, true, [this] {
        // Progress comes from the clock and not from a count of ticks, so a late tick still lands
        // where it should.
        const double t = (platform::RunLoop::main().now() - m_glideStart) / m_glideDuration;
        if (t >= 1) {
            // The timer and the flag are cleared before any handler runs, so a glide that a
            // handler starts is not stopped by this one. The last step sets the target itself,
            // free of rounding.
            m_glide.stop();
            m_gliding = false;
            setOffsetDirectly(m_glideTo);
            if (m_glideFromDrag) {
                if (onEndDecelerating)
                    onEndDecelerating(*this);
            } else if (onEndScrollingAnimation) {
                onEndScrollingAnimation(*this);
            }
            return;
        }
        const double e = easeOut(t);
        setOffsetDirectly(m_glideFrom + (m_glideTo - m_glideFrom) * e);
    });
}

// Leaves the offset where it is and calls no end handler.
void ScrollView::stopGliding()
{
    m_glide.stop();
    m_gliding = false;
}

// Returns true when the event was used up, and false for zooming, for an axis that cannot move and
// at the edge of plain scrolling.
bool ScrollView::wheel(const WheelEvent& event)
{
    if (!m_scrollEnabled || event.zoom != 1.0)
        return false;
    Point delta = event.delta;
    // A vertical wheel moves content that only scrolls sideways.
    if (!canScrollVertically() && canScrollHorizontally() && delta.x == 0)
        delta = {delta.y, 0};
    if ((delta.x == 0 || !canScrollHorizontally()) && (delta.y == 0 || !canScrollVertically()))
        return false;
    if (m_paging) {
        if (m_gliding)
            return true;  // one page per turn of the wheel
        const Size s = bounds().size();
        const Point step{delta.x > 0 ? -s.width : delta.x < 0 ? s.width : 0,
                         delta.y > 0 ? -s.height : delta.y < 0 ? s.height : 0};
        // Steps from the nearest page, so at offset 330 with pages of 320 a forward turn aims at
        // 640. It counts as a drag's glide and ends with onEndDecelerating.
        glideTo(clamp(pageTarget({}) + step), kPageDuration, true);
        return true;
    }
    stopGliding();
    // The wheel stops hard at the edges, without the resistance a drag meets.
    const Point target = clamp(contentOffset() - delta);
    if (target == contentOffset())
        return false;
    setOffsetDirectly(target);
    return true;
}

}  // namespace ui
