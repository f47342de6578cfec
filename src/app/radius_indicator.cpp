/*
 * Shows a brush size as a circle inside a square overlay that hides itself after a pause. The
 * constructor builds both views once, and each redraw resizes the circle, reveals the square and
 * restarts the timer whose callback hides it.
 */
#include "app/radius_indicator.h"

#include "settings/bundle_images.h"

namespace app {

namespace {

constexpr double kSquareSide = 200;
constexpr double kSquareAlpha = 0.6;
constexpr double kCircleSide = 130;
/// The circle's width for a brush radius.
constexpr double kDiameterPerRadius = 2.3333333333333335;
constexpr double kShowSeconds = 1.0;

}  // namespace

RadiusIndicator::RadiusIndicator(ui::View& host)
{
    const ui::Size area = host.bounds().size();
    m_square = ui::make<ui::ImageView>(settings::imageNamed("RadiusInfoSquare.png"));
    m_square->setFrame({(area.width - kSquareSide) / 2, (area.height - kSquareSide) / 2, kSquareSide, kSquareSide});
    m_square->setAutoresizingMask(ui::KFlexibleMargins);
    m_square->setAlpha(kSquareAlpha);
    m_square->setUserInteractionEnabled(false);
    m_square->setHidden(true);
    m_circle = ui::make<ui::ImageView>(settings::imageNamed("RadiusInfoWhiteCircle.png"));
    m_circle->setFrame({area.width / 2 - kCircleSide / 2, area.height / 2 - kCircleSide / 2, kCircleSide, kCircleSide});
    m_square->addSubview(m_circle);
    host.addSubview(m_square);
}

// The host's view tree holds the square too, so it must be taken out explicitly.
RadiusIndicator::~RadiusIndicator() { m_square->removeFromSuperview(); }

void RadiusIndicator::redrawRadiusInfo(float radius)
{
    m_square->setHidden(false);
    // Cut to whole points: radius 30 gives d = 70 and at = (200 - 70) / 2 = 65. Radius 90 gives
    // 210 and -5, so the circle then reaches past the square.
    const int d = static_cast<int>(radius * kDiameterPerRadius);
    const int at = (static_cast<int>(m_square->bounds().width) - d) / 2;
    m_circle->setFrame({double(at), double(at), double(d), double(d)});
    StartRadiusInfoCountdown();
}

void RadiusIndicator::HideRadiusInfo()
{
    m_square->setHidden(true);
    m_showRadiusTimer.cancelAll();
}

void RadiusIndicator::StartRadiusInfoCountdown()
{
    // Without this, an earlier countdown would hide the newer size too soon.
    m_showRadiusTimer.cancelAll();
    m_showRadiusTimer.after(kShowSeconds, [this] { HideRadiusInfo(); });
}

}  // namespace app
