#include "app/open_progress_view.h"

#include "platform/ui/font.h"
#include "platform/ui/painter.h"
#include "platform/ui/text_layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace app {

namespace {

constexpr ui::Color kNavy = ui::Color::rgb(22, 31, 62);
constexpr ui::Color kPaleBlue = ui::Color::rgb(192, 222, 255);
constexpr ui::Color kDivider = ui::Color::rgb(79, 93, 114);
constexpr ui::Color kAccent = ui::Color::rgb(255, 171, 64);
constexpr double kRingRadius = 84.5;
constexpr double kRingWidth = 6.0;
constexpr double kPanelRadius = 110.0;

}  // namespace

OpenProgressView::OpenProgressView(std::string title) : m_title(std::move(title))
{
    setBackgroundColor(ui::Color::rgb(0, 0, 0).withAlpha(0.35));
}

void OpenProgressView::setProgress(int percent)
{
    const int clamped = std::clamp(percent, 0, 100);
    if (clamped == m_percent)
        return;
    m_percent = clamped;
    setNeedsDisplay();
}

void OpenProgressView::HideProgress() { setHidden(true); }

void OpenProgressView::draw(ui::Painter& painter, const ui::Rect& dirty)
{
    ui::View::draw(painter, dirty);
    const ui::Point centre{bounds().width / 2, bounds().height / 2};
    painter.fillEllipse({centre.x - kPanelRadius, centre.y - kPanelRadius, 2 * kPanelRadius, 2 * kPanelRadius},
                        kNavy.withAlpha(0.9));
    painter.strokeEllipse({centre.x - kRingRadius, centre.y - kRingRadius, 2 * kRingRadius, 2 * kRingRadius},
                          kRingWidth, kDivider);
    if (m_percent > 0) {
        const double start = -std::numbers::pi / 2;
        ui::Path arc;
        arc.moveTo({centre.x + kRingRadius * std::cos(start), centre.y + kRingRadius * std::sin(start)});
        arc.arc(centre, kRingRadius, start, start + 2 * std::numbers::pi * m_percent / 100.0);
        painter.strokePath(arc, kRingWidth, kAccent, ui::LineCap::KRound);
    }
    ui::TextStyle number;
    number.font = ui::Font::named("NeoSansW1G-Medium", 40);
    number.color = kPaleBlue;
    number.alignment = ui::TextAlignment::KCenter;
    const ui::TextLayout percent(std::to_string(m_percent) + "%", number, 2 * kRingRadius);
    percent.draw(painter, {centre.x - kRingRadius, centre.y - percent.size().height / 2});
    ui::TextStyle caption = number;
    caption.font = ui::Font::named("NeoSansW1G-Regular", 17);
    const ui::TextLayout title(m_title, caption, bounds().width - 40);
    title.draw(painter, {20, centre.y + kPanelRadius + 16});
}

}  // namespace app
