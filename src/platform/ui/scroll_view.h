#pragma once

#include "platform/run_loop.h"
#include "platform/ui/view.h"

#include <functional>
#include <memory>

namespace ui {

class PanGestureRecognizer;

/// A view whose content is larger than itself: dragging, the wheel or code
/// move the content offset (the bounds' origin). A drag takes the touch from
/// the control under the finger, so a button pressed at the start of a
/// scroll is cancelled, not tapped. With paging the content rests on
/// multiples of the view's size.
class ScrollView : public View {
public:
    ScrollView();
    explicit ScrollView(const Rect& frame);
    ~ScrollView() override;

    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin(); }
    /// Moves the content; animated moves glide there with the clock.
    void setContentOffset(Point offset, bool animated = false);
    const EdgeInsets& contentInset() const { return m_inset; }
    void setContentInset(const EdgeInsets& inset);
    /// The smallest and largest offsets allowed.
    Point minimumOffset() const;
    Point maximumOffset() const;

    bool isPagingEnabled() const { return m_paging; }
    void setPagingEnabled(bool paging) { m_paging = paging; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);
    void setBounces(bool bounces) { m_bounces = bounces; }
    /// Lets the content be dragged (and bounce back) even when it fits.
    void setAlwaysBounceVertical(bool value) { m_alwaysBounceVertical = value; }
    void setAlwaysBounceHorizontal(bool value) { m_alwaysBounceHorizontal = value; }

    /// The page the offset is nearest to, along the scrolling axis.
    int currentPage() const;
    void scrollToPage(int page, bool animated);
    /// Brings `r` (content points) into view, moving as little as needed.
    void scrollRectToVisible(const Rect& r, bool animated);

    /// Thin bars along the edges that show where the view is in its
    /// content while it moves.
    void setShowsScrollIndicators(bool shows) { m_showsIndicators = shows; }
    /// Shows the bars for a moment, where the content is larger than the
    /// view, to tell that it scrolls.
    void flashScrollIndicators() { updateIndicators(); }
    /// Whether a bar shows now.
    bool showsScrollIndicatorNow() const;

    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_gliding; }

    std::function<void(ScrollView&)> onScroll;
    std::function<void(ScrollView&)> onBeginDragging;
    /// After a drag; the argument tells whether the content glides on.
    std::function<void(ScrollView&, bool)> onEndDragging;
    std::function<void(ScrollView&)> onEndDecelerating;
    std::function<void(ScrollView&)> onEndScrollingAnimation;

    bool wheel(const WheelEvent& event) override;

protected:
    /// Called for every change of the offset, before `onScroll`.
    virtual void didScroll() {}
    void boundsSizeChanged(Size oldSize) override;

private:
    void setOffsetDirectly(Point offset);
    void updateIndicators();
    void fadeIndicatorsLater();
    void handlePan(PanGestureRecognizer& pan);
    void glideTo(Point target, double duration, bool fromDrag);
    void stopGliding();
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    Point clamp(Point offset) const;
    Point rubberBand(Point offset) const;
    Point pageTarget(Point velocity) const;

    Size m_contentSize;
    EdgeInsets m_inset;
    bool m_paging = false;
    bool m_scrollEnabled = true;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_alwaysBounceHorizontal = false;
    bool m_dragging = false;
    bool m_gliding = false;
    bool m_glideFromDrag = false;
    Point m_dragStartOffset;
    Point m_glideFrom;
    Point m_glideTo;
    double m_glideStart = 0;
    double m_glideDuration = 0;
    platform::Timer m_glide;
    std::shared_ptr<PanGestureRecognizer> m_pan;
    bool m_showsIndicators = true;
    std::shared_ptr<View> m_verticalIndicator;
    std::shared_ptr<View> m_horizontalIndicator;
    platform::DelayedCalls m_indicatorFade;
};

}  // namespace ui
