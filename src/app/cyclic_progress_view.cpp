/*
 * Shows a dimmed panel with a dial and an arc that circles it while a timer runs. Starting unhides
 * the view and notes the time; each tick turns the elapsed time into an angle and asks for a
 * redraw, and drawing only reads that angle. Stopping ends the timer before hiding the panel.
 */
#include "app/cyclic_progress_view.h"

#include "app/open_progress_view.h"
#include "platform/ui/font.h"
#include "platform/ui/painter.h"
#include "platform/ui/palette.h"
#include "platform/ui/text_layout.h"

#include <cmath>
#include <numbers>

namespace app {

namespace {

/// Seconds per turn.
constexpr double kTurn = 1.0;
// Sets only how often the arc is redrawn. The angle comes from the clock, so a late tick makes the
// arc jump but doesn't slow it.
constexpr double kFrame = 1.0 / 60;
constexpr double kArcWidth = 3;
constexpr double kTitleSize = 14;

}  // namespace

// Only the host's size is taken; the origin is 0, 0 because the panel lies in the host's own
// coordinates.
CyclicProgressView::CyclicProgressView(const ui::Rect& hostBounds, std::string title)
    : ui::View({0, 0, hostBounds.width, hostBounds.height}), m_title(std::move(title))
{
    setBackgroundColor(ui::Color::white(0, ui::palette::kDimming));
    setAutoresizingMask(ui::KFlexibleSize);
}

void CyclicProgressView::startAnimating()
{
    if (m_animating)
        return;
    m_animating = true;
    setHidden(false);
    m_startTime = platform::RunLoop::main().now();
    m_timer.start(kFrame, true, [this] { step(); });
}

void CyclicProgressView::stopAnimating()
{
    if (!m_animating)
        return;
    m_animating = false;
    m_timer.stop();
    HideProgress();
}

// Leaves the timer and m_animating alone; stopAnimating deals with both before calling this.
void CyclicProgressView::HideProgress() { setHidden(true); }

void CyclicProgressView::step()
{
    // Only the fraction of a turn is kept: 2.25 seconds give 0.25, an angle of π/2.
    const double turns = (platform::RunLoop::main().now() - m_startTime) / kTurn;
    m_angle = (turns - std::floor(turns)) * 2 * std::numbers::pi;
    setNeedsDisplay();
}

void CyclicProgressView::draw(ui::Painter& painter, const ui::Rect& dirty)
{
    ui::View::draw(painter, dirty);
    const ui::Point centre{std::trunc(bounds().width / 2), std::trunc(bounds().height / 2)};
    ProgressDial::draw(painter, centre);

    ui::Path arc;
    // Both ends shift by the same angle, so the arc keeps its length of 0.6π. At rest it is
    // centred on the top of the dial, after a quarter turn on the right.
    const double start = kArcStart + m_angle;
    arc.moveTo({centre.x + kArcRadius * std::cos(start), centre.y + kArcRadius * std::sin(start)});
    arc.arc(centre, kArcRadius, start, kArcEnd + m_angle);
    painter.strokePath(arc, kArcWidth, ProgressDial::arcColor(), ui::LineCap::KRound);

    if (!m_title.empty()) {
        ui::TextStyle style;
        style.font = ui::Font::named("NeoSansW1G-Regular", kTitleSize);
        style.color = ProgressDial::captionColor();
        style.alignment = ui::TextAlignment::KCenter;
        style.maxLines = 2;
        // The 60 taken off the width is a margin of 30 on each side, matching the 30 added to x
        // when drawing.
        const double side = ProgressDial::kSide;
        const ui::TextLayout text(m_title, style, side - 60);
        // The title box is 40 high; the text stands in its middle.
        const double top = std::trunc(side / 2 - 15) + (40 - text.size().height) / 2;
        text.draw(painter, {centre.x - side / 2 + 30, centre.y - side / 2 + top});
    }
}

}  // namespace app
