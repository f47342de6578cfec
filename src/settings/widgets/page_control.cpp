/*
 * Draws a centred row of dots, one per page, with the current page's dot in its own colour. Both
 * page setters pass through one clamp before they ask for a redraw, so drawing finds a page and a
 * count that agree. Drawing and the rectangle query take their centres from the same function.
 */
#include "settings/widgets/page_control.h"

#include "platform/ui/painter.h"

#include <algorithm>

namespace settings {

PageControl::PageControl(const ui::Rect& frame) : ui::View(frame) { setBackgroundColor(ui::Color::clear()); }

void PageControl::clampCurrentPage()
{
    // The upper bound is applied last, so zero pages give -1; when pages appear, the inner bound
    // lifts that back to 0.
    m_currentPage = std::min(std::max(m_currentPage, 0LL), m_numberOfPages - 1);
}

void PageControl::setCurrentPage(long long page)
{
    m_currentPage = page;
    clampCurrentPage();
    setNeedsDisplay();
}

void PageControl::setNumberOfPages(long long count)
{
    m_numberOfPages = std::max(count, 0LL);
    clampCurrentPage();
    setNeedsDisplay();
}

void PageControl::setDotColorCurrentPage(const ui::Color& color)
{
    m_current = color;
    setNeedsDisplay();
}

void PageControl::setDotColorOtherPage(const ui::Color& color)
{
    m_other = color;
    setNeedsDisplay();
}

ui::Point PageControl::dotCenter(long long page) const
{
    const ui::Rect b = bounds();
    const double rowWidth = spacing() * static_cast<double>(std::max(0LL, m_numberOfPages - 1));
    // Half the row's length is taken off the middle: three pages 14 points apart in a width of 100
    // stand at 36, 50 and 64.
    return {b.x + b.width / 2 - rowWidth / 2 + spacing() * static_cast<double>(page), b.y + b.height / 2};
}

ui::Rect PageControl::dotRect(long long page) const
{
    const ui::Point c = dotCenter(page);
    return {c.x - kDotDiameter / 2, c.y - kDotDiameter / 2, kDotDiameter, kDotDiameter};
}

void PageControl::draw(ui::Painter& painter, const ui::Rect&)
{
    for (long long i = 0; i < m_numberOfPages; ++i)
        drawDot(painter, dotCenter(i), i == m_currentPage);
}

void PageControl::drawDot(ui::Painter& painter, ui::Point center, bool current)
{
    painter.fillEllipse({center.x - kDotDiameter / 2, center.y - kDotDiameter / 2, kDotDiameter, kDotDiameter},
                        current ? m_current : m_other);
}

}  // namespace settings
