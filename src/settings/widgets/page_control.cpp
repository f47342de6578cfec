#include "settings/widgets/page_control.h"

#include "platform/ui/painter.h"
#include "platform/ui/palette.h"

#include <algorithm>

namespace settings {

namespace {

constexpr ui::Color kCurrentDot = ui::palette::kPaleBlue;
constexpr ui::Color kOtherDot = ui::palette::kDivider;

}  // namespace

PageControl::PageControl(const ui::Rect& frame) : ui::View(frame)
{
    setBackgroundColor(ui::Color::clear());
    setUserInteractionEnabled(false);
}

void PageControl::setNumberOfPages(int pages)
{
    m_pages = std::max(0, pages);
    m_current = std::clamp(m_current, 0, std::max(0, m_pages - 1));
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page)
{
    m_current = std::clamp(page, 0, std::max(0, m_pages - 1));
    setNeedsDisplay();
}

ui::Point PageControl::dotCenter(int page) const
{
    const ui::Rect b = bounds();
    const double width = spacing() * std::max(0, m_pages - 1);
    return {b.x + b.width / 2 - width / 2 + spacing() * page, b.y + b.height / 2};
}

void PageControl::draw(ui::Painter& painter, const ui::Rect&)
{
    for (int page = 0; page < m_pages; ++page)
        drawDot(painter, dotCenter(page), page == m_current);
}

void PageControl::drawDot(ui::Painter& painter, ui::Point center, bool current)
{
    const double r = kDotDiameter / 2;
    painter.fillEllipse({center.x - r, center.y - r, kDotDiameter, kDotDiameter}, current ? kCurrentDot : kOtherDot);
}

}  // namespace settings
