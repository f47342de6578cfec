/*
 * Shows help pages side by side in a paging scroll view with a row of dots, and turns drags, keys
 * and taps into page changes. When the user scrolls, the offset leads: the dots follow the nearest
 * page, and when the movement ends the dots' page becomes the active one. Keys and taps on dots go
 * the other way, setting the active page first and then scrolling to it. A resize moves the strip,
 * its pages and the offset together. Closing happens once, fades the view and tells the delegate.
 */
#include "help/help_page_viewer.h"

#include "base/log.h"
#include "platform/ui/animation.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/painter.h"
#include "platform/ui/scroll_view.h"
#include "settings/bundle_images.h"

#include <algorithm>
#include <cmath>

namespace help {

namespace {

constexpr double kFadeSeconds = 1.0;
/// The picture of the menu panel, under which the dots stand.
constexpr char kMenuPanel[] = "main_left_menu.png";
constexpr char kActiveDot[] = "active_dot.png";
constexpr char kInactiveDot[] = "dot.png";
/// Space between two dots.
constexpr double kDotGap = 9;

/// The viewer's own view: it takes every wheel turn and pan and every
/// touch, so that nothing under the help moves.
class HelpViewerView final : public ui::View {
public:
    using ui::View::View;
    bool wheel(const ui::WheelEvent&) override { return true; }
    bool pan(const ui::PanEvent&) override { return true; }
    void touchesBegan(const std::vector<ui::Touch>&) override {}
    void touchesMoved(const std::vector<ui::Touch>&) override {}
    void touchesEnded(const std::vector<ui::Touch>&) override {}
};

}  // namespace

HelpPageControl::HelpPageControl(const ui::Rect& frame) : ui::View(frame)
{
    setBackgroundColor(ui::Color::clear());
    // The dots take no touches themselves; the viewer's tap recognizer on the scroll view asks
    // them which dot was hit.
    setUserInteractionEnabled(false);
}

void HelpPageControl::setActiveImage(ui::Image image)
{
    m_active = std::move(image);
    setNeedsDisplay();
}

void HelpPageControl::setInactiveImage(ui::Image image)
{
    m_inactive = std::move(image);
    setNeedsDisplay();
}

void HelpPageControl::setNumberOfPages(int count)
{
    // A negative count becomes 0, and the current page is pulled back into range: going from 5
    // pages to 3 with page 4 current leaves page 2. The inner max keeps the clamp's upper bound at
    // 0 when there are no pages.
    m_count = std::max(0, count);
    m_current = std::clamp(m_current, 0, std::max(0, m_count - 1));
    setNeedsDisplay();
}

void HelpPageControl::setCurrentPage(int page)
{
    m_current = std::clamp(page, 0, std::max(0, m_count - 1));
    setNeedsDisplay();
}

// Uses the wider of the two pictures, so the dots do not shift sideways when the current page
// changes.
double HelpPageControl::pitch() const
{
    return std::max(m_active.size().width, m_inactive.size().width) + kDotGap;
}

ui::Rect HelpPageControl::dotRect(int page) const
{
    const ui::Image& image = page == m_current ? m_active : m_inactive;
    const ui::Size size = image.size();
    const double step = pitch();
    // One gap is added back because none follows the last dot. With pictures 11 and 9 wide the
    // pitch is 20; three dots take 51 points, so in a control 200 wide the row starts at 74.5 and
    // dot 1 is centred at 100.
    const double left = (bounds().width - step * m_count + kDotGap) / 2;
    const double centre = left + step * page + (step - kDotGap) / 2;
    return {centre - size.width / 2, (bounds().height - size.height) / 2, size.width, size.height};
}

int HelpPageControl::pageAt(double x) const
{
    const double step = pitch();
    const double left = (bounds().width - step * m_count + kDotGap) / 2;
    // Each dot also owns half the gap on either side, so there is no dead space between dots. In
    // the row above, dot 0 takes x from 70 up to 90. The floor matters left of the row: a plain
    // cast would turn -0.5 into page 0.
    const int page = static_cast<int>(std::floor((x - left + kDotGap / 2) / step));
    return page >= 0 && page < m_count ? page : -1;
}

void HelpPageControl::draw(ui::Painter& painter, const ui::Rect&)
{
    for (int i = 0; i < m_count; ++i)
        painter.drawImage(i == m_current ? m_active : m_inactive, dotRect(i));
}

HelpPageViewer::HelpPageViewer(const ui::Rect& frame)
{
    m_view = ui::make<HelpViewerView>(ui::Rect{0, 0, frame.width, frame.height});
    m_view->setAutoresizingMask(ui::KFlexibleSize);
    m_view->setBackgroundColor(ui::Color::white(0));

    m_scrollView = ui::make<ui::ScrollView>(ui::Rect{0, 0, frame.width, frame.height});
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsScrollIndicators(false);
    m_scrollView->setClipsToBounds(false);
    m_scrollView->setBounces(false);
    // Not resized with the window: `rotateTo` moves it and its pages
    // together, so that the page in view stays in view.
    m_scrollView->setBackgroundColor(ui::Color::white(0, 1));
    // The callbacks hold a bare `this`, so the destructor has to clear them.
    m_scrollView->onScroll = [this](ui::ScrollView&) { followScroll(); };
    // The dots already stand at the nearest page through `followScroll`, so the resting page is
    // read from them.
    m_scrollView->onEndScrollingAnimation = [this](ui::ScrollView&) { m_activePage = m_pageControl->currentPage(); };
    m_scrollView->onEndDecelerating = [this](ui::ScrollView&) { m_activePage = m_pageControl->currentPage(); };

    // The dots stand 5 points under the menu panel that every page shows
    // at its top-left corner. They follow the window's width.
    const double top = std::trunc(settings::imageNamed(kMenuPanel).size().height + 5);
    const ui::Image active = settings::imageNamed(kActiveDot);
    m_pageControl = ui::make<HelpPageControl>(ui::Rect{0, top, frame.width, std::trunc(active.size().height)});
    m_pageControl->setActiveImage(active);
    m_pageControl->setInactiveImage(settings::imageNamed(kInactiveDot));
    m_pageControl->setAutoresizingMask(ui::KFlexibleWidth);
    // Invisible until `addViewPage` brings a second page.
    m_pageControl->setAlpha(0);

    // The strip goes in first, so that the dots are drawn over the pages.
    m_view->addSubview(m_scrollView);
    m_view->addSubview(m_pageControl);

    m_singleTap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& tap) {
        onTap(tap.location(m_pageControl.get()));
    });
    m_scrollView->addGestureRecognizer(m_singleTap);
    m_view->setAlpha(1);
}

// The view is shared through `viewPointer` and may outlive the viewer. Without this, a later
// scroll or tap would call into a destroyed object.
HelpPageViewer::~HelpPageViewer()
{
    m_scrollView->onScroll = nullptr;
    m_scrollView->onEndScrollingAnimation = nullptr;
    m_scrollView->onEndDecelerating = nullptr;
    if (m_singleTap)
        m_scrollView->removeGestureRecognizer(m_singleTap.get());
}

void HelpPageViewer::addViewPage(std::shared_ptr<HelpPageView> page)
{
    if (!page || std::find(m_pages.begin(), m_pages.end(), page) != m_pages.end())
        return;
    const ui::Size size = m_scrollView->bounds().size();
    // The count before the append is the new page's index: at width 800 the third page starts at x
    // 1600, and the content grows to 2400.
    page->setFrame({static_cast<double>(m_pages.size()) * size.width, 0, size.width, size.height});
    m_pages.push_back(page);
    m_scrollView->addSubview(page);
    m_scrollView->setContentSize({static_cast<double>(m_pages.size()) * size.width, size.height});
    m_pageControl->setNumberOfPages(getPageNumber());
    resizePageController();
}

HelpPageView* HelpPageViewer::page(int index) const
{
    return index >= 0 && index < getPageNumber() ? m_pages[static_cast<std::size_t>(index)].get() : nullptr;
}

void HelpPageViewer::setActivePage(int index)
{
    if (m_pages.empty() || index < 0 || index >= getPageNumber()) {
        BRELVO_WARN("Out of range");
        return;
    }
    // Changed at once, not when the animation ends, so a second press of an arrow key during the
    // scroll steps on from the target page.
    m_activePage = index;
    const double width = m_scrollView->bounds().width;
    m_scrollView->setContentOffset({index * width, 0}, true);
    m_pageControl->setCurrentPage(index);
}

void HelpPageViewer::resizePageController() { m_pageControl->setAlpha(getPageNumber() < 2 ? 0 : 1); }

int HelpPageViewer::nearestPage() const
{
    const double width = m_scrollView->bounds().width;
    if (width <= 0)
        return 0;
    // The page changes at the halfway point: at width 800, offset 1100 gives floor(0.875) + 1 = 1,
    // and offset 1200 gives 2.
    const int page = static_cast<int>(std::floor((m_scrollView->contentOffset().x - width / 2) / width)) + 1;
    return std::clamp(page, 0, std::max(0, getPageNumber() - 1));
}

void HelpPageViewer::followScroll() { m_pageControl->setCurrentPage(nearestPage()); }

// Takes the size from the scroll view, whose frame must therefore be set before this is called.
void HelpPageViewer::alignSubviews()
{
    const ui::Size size = m_scrollView->bounds().size();
    m_scrollView->setContentSize({getPageNumber() * size.width, size.height});
    for (int i = 0; i < getPageNumber(); ++i)
        m_pages[static_cast<std::size_t>(i)]->changeFrame({i * size.width, 0, size.width, size.height});
}

void HelpPageViewer::rotateTo(ui::Size size)
{
    // Read before any frame changes, because the offset only makes sense with the old width: 1600
    // is page 2 at width 800, but would count as page 4 at width 400.
    m_activePage = nearestPage();
    m_view->setFrame({m_view->frame().x, m_view->frame().y, size.width, size.height});
    m_scrollView->setFrame({0, 0, size.width, size.height});
    alignSubviews();
    resizePageController();
    // The page in view stays in view, and never beyond the last one.
    m_activePage = std::clamp(m_activePage, 0, std::max(0, getPageNumber() - 1));
    m_scrollView->setContentOffset({m_activePage * size.width, 0}, false);
    // Set last, as scroll callbacks during the resize may have moved the dots to another page.
    m_pageControl->setCurrentPage(m_activePage);
}

bool HelpPageViewer::handleKey(const ui::KeyEvent& key)
{
    // Once closing, the keys are the editor's again, while the help fades.
    if (m_closing)
        return false;
    // Releases are swallowed without acting, so one press turns one page.
    if (!key.pressed)
        return true;
    const int last = getPageNumber() - 1;
    int target = m_activePage;
    switch (key.key) {
    case ui::Key::KLeft:
    case ui::Key::KUp:
    case ui::Key::KPageUp:
        target = m_activePage - 1;
        break;
    case ui::Key::KRight:
    case ui::Key::KDown:
    case ui::Key::KPageDown:
    case ui::Key::KSpace:
        target = m_activePage + 1;
        break;
    case ui::Key::KHome:
        target = 0;
        break;
    case ui::Key::KEnd:
        target = last;
        break;
    case ui::Key::KEscape:
    case ui::Key::KReturn:
    case ui::Key::KEnter:
    case ui::Key::KF1:
        close();
        return true;
    default:
        return true;
    }
    // Stepping past either end stays on the same page and starts no scroll. With no pages `last`
    // is -1, and the test below keeps `setActivePage` from logging a warning.
    target = std::clamp(target, 0, std::max(0, last));
    if (target != m_activePage && last >= 0)
        setActivePage(target);
    return true;
}

// The control spans the full width, so a tap beside the row of dots falls inside its bounds;
// `pageAt` then gives -1 and the help closes.
void HelpPageViewer::onTap(ui::Point inDots)
{
    // A tap on the dots turns to the page of the dot tapped.
    if (m_pageControl->alpha() > 0 && m_pageControl->bounds().contains(inDots)) {
        if (const int page = m_pageControl->pageAt(inDots.x); page >= 0) {
            setActivePage(page);
            return;
        }
    }
    close();
}

// The flag lets a second tap or key neither restart the fade nor tell the delegate twice. It is
// set before the delegate is called, so `isClosing` is already true there.
void HelpPageViewer::close()
{
    if (m_closing)
        return;
    m_closing = true;
    m_view->setAlpha(1);
    ui::animate(kFadeSeconds, [this] { m_view->setAlpha(0); });
    // The delegate gets whole seconds, so a fractional fade time would be cut: 1.5 would arrive as
    // 1.
    if (m_delegate)
        m_delegate->onStartHidePageViewer(static_cast<int>(kFadeSeconds));
}

}  // namespace help
