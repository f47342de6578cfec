#pragma once

#include "platform/ui/view.h"

namespace settings {

class PageControl;

/// Told when the page changes; the dots themselves never change it.
class PageControlDelegate {
public:
    virtual ~PageControlDelegate() = default;
    virtual void pageControlPageDidChange(PageControl&) {}
};

/// A row of page dots centred in the view: the current page's dot bright,
/// the others dim. Touches do not turn pages; the owner sets the page from
/// its scroll position. Main thread.
class PageControl : public ui::View {
public:
    explicit PageControl(const ui::Rect& frame);

    int numberOfPages() const { return m_pages; }
    /// At least 0; the current page is clamped into the new range.
    void setNumberOfPages(int pages);
    int currentPage() const { return m_current; }
    /// Clamped to 0 .. pages − 1 (0 without pages).
    void setCurrentPage(int page);
    void setDelegate(PageControlDelegate* delegate) { m_delegate = delegate; }
    PageControlDelegate* delegate() const { return m_delegate; }

    /// The centre of dot `page` in the view's points.
    ui::Point dotCenter(int page) const;

    static constexpr double kDotDiameter = 7;
    static constexpr double kDotSpacing = 16;

protected:
    void draw(ui::Painter& painter, const ui::Rect& dirty) override;
    /// Draws one dot; `current` for the current page's.
    virtual void drawDot(ui::Painter& painter, ui::Point center, bool current);
    /// Distance between dot centres.
    virtual double spacing() const { return kDotSpacing; }

private:
    int m_pages = 0;
    int m_current = 0;
    PageControlDelegate* m_delegate = nullptr;
};

}  // namespace settings
