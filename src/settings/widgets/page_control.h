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

/// A row of dots, one per page, with the current page's dot lit: 7-point
/// dots 7 points apart, centred in the bounds. The paged screens move it as
/// they scroll; it never changes pages itself, and a tap or swipe on it is
/// kept and does nothing. Main thread.
class PageControl : public ui::View {
public:
    explicit PageControl(const ui::Rect& frame);

    /// -1 while there are no pages.
    long long currentPage() const { return m_currentPage; }
    /// Kept within 0 and the last page.
    void setCurrentPage(long long page);
    long long numberOfPages() const { return m_numberOfPages; }
    /// Negative counts are 0; the current page follows into range.
    void setNumberOfPages(long long count);

    void setDotColorCurrentPage(const ui::Color& color);
    void setDotColorOtherPage(const ui::Color& color);
    void setDelegate(PageControlDelegate* delegate) { m_delegate = delegate; }
    PageControlDelegate* delegate() const { return m_delegate; }

    /// The dot of page `page`, in the bounds' points.
    ui::Rect dotRect(long long page) const;
    ui::Point dotCenter(long long page) const;

    static constexpr double kDotDiameter = 7;

    void touchesBegan(const std::vector<ui::Touch>&) override {}
    void touchesMoved(const std::vector<ui::Touch>&) override {}
    void touchesEnded(const std::vector<ui::Touch>&) override {}
    void touchesCancelled(const std::vector<ui::Touch>&) override {}

protected:
    void draw(ui::Painter& painter, const ui::Rect& dirty) override;
    /// Draws one dot; `current` for the current page's.
    virtual void drawDot(ui::Painter& painter, ui::Point center, bool current);
    /// Distance between dot centres.
    virtual double spacing() const { return 2 * kDotDiameter; }

private:
    void clampCurrentPage();

    long long m_currentPage = 0;
    long long m_numberOfPages = 0;
    ui::Color m_current = ui::Color::rgb(53, 105, 155);
    ui::Color m_other = ui::Color::rgb(24, 63, 102);
    PageControlDelegate* m_delegate = nullptr;
};

}  // namespace settings
