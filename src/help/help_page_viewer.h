#pragma once

#include "help/help_page_view.h"
#include "platform/ui/events.h"
#include "platform/ui/image.h"
#include "platform/ui/view.h"

#include <memory>
#include <vector>

namespace ui {
class ScrollView;
class TapGestureRecognizer;
}  // namespace ui

namespace help {

/// Told when the help starts to fade out.
class HelpPageViewerDelegate {
public:
    virtual ~HelpPageViewerDelegate() = default;
    /// The viewer will be invisible after `seconds`; the host removes it then.
    virtual void onStartHidePageViewer(int seconds) = 0;
};

/// The page dots: the active picture at the current page, the inactive one
/// at the others, each at its own size, in a centred row.
class HelpPageControl : public ui::View {
public:
    explicit HelpPageControl(const ui::Rect& frame);

    void setActiveImage(ui::Image image);
    void setInactiveImage(ui::Image image);
    void setNumberOfPages(int count);
    void setCurrentPage(int page);
    [[nodiscard]] int numberOfPages() const { return m_count; }
    [[nodiscard]] int currentPage() const { return m_current; }
    /// The rectangle of dot `page` in the control's points.
    [[nodiscard]] ui::Rect dotRect(int page) const;
    /// The page whose dot lies under `x`, or -1.
    [[nodiscard]] int pageAt(double x) const;

protected:
    void draw(ui::Painter& painter, const ui::Rect& dirty) override;

private:
    [[nodiscard]] double pitch() const;

    ui::Image m_active;
    ui::Image m_inactive;
    int m_count = 0;
    int m_current = 0;
};

/// The pages of one help chapter side by side in a paged strip, with dots
/// when there are two pages or more. Pages turn by drag, wheel, the arrow
/// keys or the dots; a tap anywhere else fades the help out over a second
/// and tells the delegate, which removes it. While shown it takes every key
/// and wheel turn. Main thread.
class HelpPageViewer {
public:
    explicit HelpPageViewer(const ui::Rect& frame);
    ~HelpPageViewer();
    HelpPageViewer(const HelpPageViewer&) = delete;
    HelpPageViewer& operator=(const HelpPageViewer&) = delete;

    [[nodiscard]] ui::View& view() const { return *m_view; }
    [[nodiscard]] std::shared_ptr<ui::View> viewPointer() const { return m_view; }

    /// Appends a page at the end of the strip; a page already shown is ignored.
    void addViewPage(std::shared_ptr<HelpPageView> page);
    /// Scrolls to page `index`, animated; logs "Out of range" and changes
    /// nothing when there is no such page.
    void setActivePage(int index);
    [[nodiscard]] int getPageNumber() const { return static_cast<int>(m_pages.size()); }
    [[nodiscard]] int activePage() const { return m_activePage; }
    [[nodiscard]] HelpPageView* page(int index) const;
    [[nodiscard]] HelpPageControl& pageControl() const { return *m_pageControl; }
    [[nodiscard]] ui::ScrollView& scrollView() const { return *m_scrollView; }

    /// Not owned; it outlives the viewer or is reset first.
    void setDelegate(HelpPageViewerDelegate* delegate) { m_delegate = delegate; }
    HelpPageViewerDelegate* delegate() const { return m_delegate; }

    /// Dots hidden with fewer than two pages.
    void resizePageController();
    /// The window changed size: every page lays itself out for the new size
    /// and the page that was in view stays in view.
    void rotateTo(ui::Size size);
    /// The arrow keys, Page Up/Down, Home and End turn pages, Escape closes;
    /// every other key is taken too, so that nothing reaches the editor.
    /// Once the viewer is closing it takes none: false.
    bool handleKey(const ui::KeyEvent& key);
    /// Starts the fade out, as a tap does.
    void close();
    [[nodiscard]] bool isClosing() const { return m_closing; }

private:
    /// The page whose half is nearest the offset.
    [[nodiscard]] int nearestPage() const;
    void alignSubviews();
    void followScroll();
    void onTap(ui::Point where);

    std::shared_ptr<ui::View> m_view;
    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::shared_ptr<HelpPageControl> m_pageControl;
    std::shared_ptr<ui::TapGestureRecognizer> m_singleTap;
    std::vector<std::shared_ptr<HelpPageView>> m_pages;
    int m_activePage = 0;
    bool m_closing = false;
    HelpPageViewerDelegate* m_delegate = nullptr;
};

}  // namespace help
