/*
 * Paints a waiting panel from a stored percentage and a few strings. The setters only change that
 * state and ask for a redraw; `draw` then derives the geometry again from the bounds, so nothing
 * measured is kept between frames. The number is laid out first, because the lines above and below
 * it are placed from its top and bottom edges. Text positions are worked out inside the dial's
 * 220-point square and shifted by its corner only when drawn.
 */
#include "app/open_progress_view.h"

#include "platform/ui/font.h"
#include "platform/ui/painter.h"
#include "platform/ui/palette.h"
#include "platform/ui/text_layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace app {

namespace {

using namespace ui::palette;

constexpr double kDialRadius = ProgressDial::kSide / 2;
constexpr double kTrackWidth = 6;
/// The red-orange of the turning and the filling arc, a little translucent over the dial.
constexpr ui::Color kArcColor{0.91, 0.37, 0.24, 0.85};
constexpr double kNumberSize = 41;
constexpr double kCaptionSize = 14;
constexpr double kPi = std::numbers::pi;
/// An arc of a whole turn would close on itself and vanish.
constexpr double kFullTurnGap = 0.001;
const char* const kSeparator = " x ";

ui::TextStyle style(const char* font, double size, const ui::Color& color, int lines = 1)
{
    ui::TextStyle s;
    s.font = ui::Font::named(font, size);
    s.color = color;
    s.alignment = ui::TextAlignment::KCenter;
    s.maxLines = lines;
    return s;
}

}  // namespace

void ProgressDial::draw(ui::Painter& painter, ui::Point centre)
{
    // The outline is inset by 1 so that its 1.5-wide stroke stays inside the disc: its outer edge
    // lies at 109 + 0.75, under the radius of 110.
    painter.fillEllipse({centre.x - kDialRadius, centre.y - kDialRadius, kSide, kSide}, kNavy.withAlpha(0.92));
    painter.strokeEllipse({centre.x - kDialRadius + 1, centre.y - kDialRadius + 1, kSide - 2, kSide - 2}, 1.5,
                          kDivider);
    painter.strokeEllipse({centre.x - kRingRadius, centre.y - kRingRadius, 2 * kRingRadius, 2 * kRingRadius},
                          kTrackWidth, kDivider.withAlpha(0.6));
}

ui::Color ProgressDial::arcColor() { return kArcColor; }
ui::Color ProgressDial::captionColor() { return kPaleBlue; }

OpenProgressView::OpenProgressView(std::string title) : m_title(std::move(title))
{
    setBackgroundColor(ui::Color::rgb(0, 0, 0).withAlpha(0.6));
}

std::shared_ptr<OpenProgressView> OpenProgressView::withResolution(std::string resolution)
{
    // The title stays empty because title and resolution are both drawn from the number's bottom
    // edge and would overlap.
    auto view = ui::make<OpenProgressView>(std::string());
    view->m_resolution = std::move(resolution);
    return view;
}

void OpenProgressView::setProgress(double percent)
{
    // NaN and both infinities count as 0, so positive infinity empties the dial rather than
    // filling it. The finite test comes first because `std::clamp` passes NaN through.
    const double value = std::clamp(std::isfinite(percent) ? percent : 0.0, 0.0, 100.0);
    if (value == m_value)
        return;
    m_value = value;
    // Fractions scaled to percent land just below whole numbers (0.29 × 100).
    m_shown = static_cast<int>(std::trunc(value + 1e-9));
    setNeedsDisplay();
}

void OpenProgressView::setUpperTitle(std::string text)
{
    m_upperTitle = std::move(text);
    setNeedsDisplay();
}

double OpenProgressView::arcEndAngle() const
{
    // One percent is 3.6 degrees, and the quarter turn taken off puts zero at the top: 25 gives 90
    // degrees, less 90, so angle 0 at the right. 100 gives 3π/2, which the gap shortens by 0.001.
    double end = m_value * 3.6 * kPi / 180 - kPi / 2;
    if (end > 3 * kPi / 2 - kFullTurnGap)
        end -= kFullTurnGap;
    return end;
}

void OpenProgressView::HideProgress() { setHidden(true); }

void OpenProgressView::draw(ui::Painter& painter, const ui::Rect& dirty)
{
    ui::View::draw(painter, dirty);
    const ui::Point centre{std::trunc(bounds().width / 2), std::trunc(bounds().height / 2)};
    ProgressDial::draw(painter, centre);
    if (m_value > 0) {
        const double start = -kPi / 2;
        ui::Path arc;
        arc.moveTo({centre.x, centre.y - ProgressDial::kRingRadius});
        arc.arc(centre, ProgressDial::kRingRadius, start, arcEndAngle());
        painter.strokePath(arc, kTrackWidth, ProgressDial::arcColor(), ui::LineCap::KRound);
    }

    // The number with its "%", centred together; raised when a caption
    // stands under it.
    const ui::Point dial{centre.x - kDialRadius, centre.y - kDialRadius};
    const ui::TextLayout number(std::to_string(m_shown), style("NeoSansW1G-Regular", kNumberSize, kPaleBlue), 0);
    const ui::TextLayout sign("%", style("NeoSansW1G-Regular", kCaptionSize, kPaleBlue), 0);
    // The upper title doesn't count here: alone, it leaves the number in the middle.
    const bool captioned = !m_title.empty() || !m_resolution.empty();
    const ui::Size numberSize = number.size();
    const double numberX = std::trunc((ProgressDial::kSide - numberSize.width) / 2);
    // For a number 50 high this gives 110 - 25 - 5 = 80 with a caption, and 85 without.
    const double numberY = captioned ? std::trunc(ProgressDial::kSide / 2 - numberSize.height / 2 - 5)
                                     : std::trunc((ProgressDial::kSide - numberSize.height) / 2);
    number.draw(painter, {dial.x + numberX, dial.y + numberY});
    sign.draw(painter, {dial.x + numberX + numberSize.width, dial.y + numberY + 6});
    const double below = numberY + numberSize.height;

    if (!m_upperTitle.empty()) {
        const ui::TextLayout upper(m_upperTitle, style("NeoSansW1G-Regular", kCaptionSize, kPaleBlue),
                                   ProgressDial::kSide - 60);
        // Placed by its own height so that its bottom edge meets the number's top, however tall
        // the text is.
        upper.draw(painter, {dial.x + 30, dial.y + numberY - upper.size().height});
    }
    if (!m_title.empty()) {
        const ui::TextLayout title(m_title, style("NeoSansW1G-Regular", kCaptionSize, ProgressDial::captionColor(), 2),
                                   ProgressDial::kSide - 60);
        title.draw(painter, {dial.x + 30, dial.y + below});
    }
    if (!m_resolution.empty()) {
        // The separator centred under the number, the two numbers against it.
        const std::size_t at = m_resolution.find(kSeparator);
        const std::string left = at == std::string::npos ? m_resolution : m_resolution.substr(0, at);
        // The 3 is the length of `kSeparator` and must change with it. "(4000 x 3000)" splits at 5
        // into "(4000" and "3000)", so the brackets stay with the numbers.
        const std::string right = at == std::string::npos ? std::string() : m_resolution.substr(at + 3);
        const ui::TextStyle caption = style("NeoSansW1G-Regular", kCaptionSize, ProgressDial::captionColor());
        // A measured text loses its outer spaces: the separator is the "x"
        // with a space's advance on either side.
        const bool separated = at != std::string::npos;
        const ui::TextLayout cross(separated ? "x" : "", caption, 0);
        // Two crosses taken from the width of "x x" leave the space's advance. With a cross 7 wide
        // and "x x" 18 wide, the space is 4 and the separator 15.
        const double space =
            separated ? ui::TextLayout("x x", caption, 0).size().width - 2 * cross.size().width : 0;
        const double separatorWidth = cross.size().width + 2 * space;
        const ui::TextLayout width(left, caption, 0);
        const ui::TextLayout height(right, caption, 0);
        // Continuing that example, `sepX` is 110 - 7.5 + 1, truncated to 103. The cross is drawn
        // one space further in, at 107, the left number ends at about 103 and the right one starts
        // at 117.
        const double sepX = std::trunc(ProgressDial::kSide / 2 - separatorWidth / 2 + 1);
        const double y = std::trunc(below) + 10;
        cross.draw(painter, {dial.x + sepX + space, dial.y + y - 1});
        width.draw(painter, {dial.x + std::trunc(sepX - width.size().width), dial.y + y});
        height.draw(painter, {dial.x + std::trunc(sepX + separatorWidth - 1), dial.y + y});
    }
}

}  // namespace app
