#include "settings/widgets/page_control.h"

#include "platform/ui/painter.h"

#include <algorithm>

namespace settings {

namespace {

constexpr double kDot = 7;
constexpr double kGap = 7;

}  // namespace

PageControl::PageControl(const ui::Rect& frame) : ui::View(frame) { setBackgroundColor(ui::Color::clear()); }

void PageControl::clampCurrentPage()
{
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

ui::Rect PageControl::dotRect(long long page) const
{
    const double n = static_cast<double>(m_numberOfPages);
    const double rowWidth = n * kDot + (n - 1) * kGap;
    const ui::Rect b = bounds();
    const double left = b.x + b.width / 2 - rowWidth / 2;
    return {left + (kDot + kGap) * static_cast<double>(page), b.y + b.height / 2 - kDot / 2, kDot, kDot};
}

void PageControl::draw(ui::Painter& painter, const ui::Rect&)
{
    for (long long i = 0; i < m_numberOfPages; ++i)
        painter.fillEllipse(dotRect(i), i == m_currentPage ? m_current : m_other);
}

}  // namespace settings
