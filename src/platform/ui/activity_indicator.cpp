/*
 * Draws a wheel of fading spokes and turns it by advancing a step counter from a repeating timer,
 * each step asking for a redraw.
 */
#include "platform/ui/activity_indicator.h"

#include "platform/ui/painter.h"

#include <cmath>
#include <numbers>

namespace ui {

namespace {

constexpr int kSpokes = 12;
constexpr double kStepInterval = 1.0 / 12.0;

}  // namespace

ActivityIndicator::ActivityIndicator(double diameter) : View(Rect{0, 0, diameter, diameter}), m_diameter(diameter)
{
    setUserInteractionEnabled(false);
    setHidden(true);
}

void ActivityIndicator::startAnimating()
{
    // A second start leaves the running timer and its rhythm alone.
    if (isAnimating())
        return;
    setHidden(false);
    // Capturing `this` is sound because the timer is a member and is cancelled when the indicator
    // is destroyed.
    m_timer.start(kStepInterval, true, [this] {
        m_step = (m_step + 1) % kSpokes;
        setNeedsDisplay();
    });
}

void ActivityIndicator::stopAnimating()
{
    m_timer.stop();
    if (m_hidesWhenStopped)
        setHidden(true);
}

void ActivityIndicator::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // While the wheel turns the choice is only stored, and `stopAnimating` applies it.
    if (!isAnimating())
        setHidden(hides);
}

void ActivityIndicator::setColor(const Color& color)
{
    m_color = color;
    setNeedsDisplay();
}

void ActivityIndicator::draw(Painter& painter, const Rect&)
{
    const Rect b = bounds();
    const Point c = b.center();
    const double radius = std::min(b.width, b.height) / 2;
    const double width = radius * 0.2;
    for (int i = 0; i < kSpokes; ++i) {
        const double angle = 2 * std::numbers::pi * i / kSpokes - std::numbers::pi / 2;
        // The spoke at the current step is brightest; those behind it fade.
        const int age = (m_step - i + kSpokes) % kSpokes;
        // Adding `kSpokes` to the age keeps the remainder from going negative. At step 2, spoke 2
        // has age 0 and alpha 1, while spoke 3 has age 11 and alpha 0.25.
        const double alpha = 1.0 - 0.75 * age / (kSpokes - 1);
        const Point dir{std::cos(angle), std::sin(angle)};
        // The outer end stops half a line width short so that the round cap just reaches the
        // radius.
        painter.drawLine(c + dir * (radius * 0.45), c + dir * (radius - width / 2), width, m_color.withAlpha(m_color.a * alpha),
                         LineCap::KRound);
    }
}

}  // namespace ui
