#include "settings/rounded_label.h"

#include "platform/ui/painter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Room around the drawing for the glow of the characters.
constexpr double kPadding = 3.0;

// UTF-8 characters of a line, each with its bytes.
std::vector<std::string> characters(const std::string& text)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t n = 1;
        if (lead >= 0xF0)
            n = 4;
        else if (lead >= 0xE0)
            n = 3;
        else if (lead >= 0xC0)
            n = 2;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

} // namespace

RoundedLabel::RoundedLabel() { setUserInteractionEnabled(false); }

std::vector<std::string> RoundedLabel::splitLines(const std::string& text, const ui::Font& font, double maxWidth)
{
    if (const auto feed = text.find('\n'); feed != std::string::npos) {
        const std::string rest = text.substr(feed + 1);
        if (rest.empty())
            return {text.substr(0, feed)};
        return {text.substr(0, feed), rest};
    }
    if (maxWidth <= 0 || font.width(text) <= maxWidth)
        return {text};
    // The last break whose first line fits; else the first break of all.
    std::size_t chosen = std::string::npos;
    std::size_t first = std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != ' ' && text[i] != '-')
            continue;
        if (first == std::string::npos)
            first = i;
        if (font.width(text.substr(0, i)) <= maxWidth)
            chosen = i;
    }
    if (chosen == std::string::npos)
        chosen = first;
    if (chosen == std::string::npos)
        return {text};
    std::string rest = text.substr(chosen + 1);
    if (rest.empty())
        return {text.substr(0, chosen)};
    return {text.substr(0, chosen), rest};
}

void RoundedLabel::setText(const std::string& text)
{
    m_text = text;
    layout();
    setNeedsDisplay();
}

void RoundedLabel::layout()
{
    m_glyphs.clear();
    if (m_text.empty())
        return;
    const std::vector<std::string> lines = splitLines(m_text, m_font, m_maxWidth);
    const double lineHeight = m_font.lineHeight();
    const auto count = static_cast<int>(lines.size());
    // The reference radius lies between two lines; the first line of
    // clockwise text is the outer one, of counter-clockwise text the inner one.
    std::vector<double> radii;
    for (int k = 0; k < count; ++k) {
        const double offset = count == 1 ? 0.0 : (k == 0 ? 0.5 : -0.5) * lineHeight;
        radii.push_back(m_clockwise ? m_radius + offset : m_radius - offset);
    }

    // Arc centre at the origin for now; direction d(φ) = (−cos φ, sin φ),
    // φ counted from the left, growing downwards.
    double minX = std::numeric_limits<double>::max();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    for (int k = 0; k < count; ++k) {
        const double r = std::max(radii[static_cast<std::size_t>(k)], 1.0);
        std::vector<std::string> chars = characters(lines[static_cast<std::size_t>(k)]);
        double total = 0;
        for (const std::string& c : chars)
            total += m_font.width(c);
        // Clockwise text starts at the bottom and climbs; the other way it starts at the top.
        const double sign = m_clockwise ? -1.0 : 1.0;
        double along = -total / 2;
        for (const std::string& c : chars) {
            const double w = m_font.width(c);
            const double phi = sign * (along + w / 2) / r;
            along += w;
            Glyph g;
            g.text = c;
            g.width = w;
            g.centre = {-r * std::cos(phi), r * std::sin(phi)};
            g.rotation = m_clockwise ? -std::numbers::pi / 2 - phi : std::numbers::pi / 2 - phi;
            // The corners of the character's box, turned with it.
            const double cs = std::cos(g.rotation);
            const double sn = std::sin(g.rotation);
            for (const auto& [u, v] : {std::pair{-w / 2, -lineHeight / 2}, std::pair{w / 2, -lineHeight / 2},
                     std::pair{w / 2, lineHeight / 2}, std::pair{-w / 2, lineHeight / 2}}) {
                const double x = g.centre.x + u * cs - v * sn;
                const double y = g.centre.y + u * sn + v * cs;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
            m_glyphs.push_back(std::move(g));
        }
    }
    const double left = std::floor(minX) - kPadding;
    const double top = std::floor(minY) - kPadding;
    for (Glyph& g : m_glyphs)
        g.centre = {g.centre.x - left, g.centre.y - top};
    m_textSize = {std::ceil(maxX - left + kPadding), std::ceil(maxY - top + kPadding)};
    m_centre = {-m_radius - left, -top};
    setFrame({0, 0, m_textSize.width, m_textSize.height});
}

void RoundedLabel::draw(ui::Painter& painter, const ui::Rect&)
{
    const double baseline = (m_font.ascent() - m_font.descent()) / 2;
    for (const Glyph& g : m_glyphs) {
        ui::Painter::Scope scope(painter);
        painter.translate(g.centre.x, g.centre.y);
        painter.rotate(g.rotation);
        // A dark halo first keeps the caption legible over light photos.
        const ui::Color halo = ui::Color::rgb(22, 31, 62, 0.55 * m_colour.a);
        for (const auto& [dx, dy] : {std::pair{-1.0, 0.0}, std::pair{1.0, 0.0}, std::pair{0.0, -1.0},
                 std::pair{0.0, 1.0}})
            painter.drawText(g.text, {-g.width / 2 + dx, baseline + dy}, m_font, halo);
        painter.drawText(g.text, {-g.width / 2, baseline}, m_font, m_colour);
    }
}
