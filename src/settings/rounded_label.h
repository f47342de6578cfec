#pragma once

#include "platform/ui/font.h"
#include "platform/ui/types.h"
#include "platform/ui/view.h"

#include <string>
#include <vector>

/// A short text laid along a circular arc: the captions of the rings that
/// run round the rim of a menu. The arc's centre lies to the right of the
/// text. Clockwise text stands with its tops away from the centre and reads
/// from bottom to top; counter-clockwise text faces the centre and reads
/// from top to bottom. A text wider than the maximum width, or one with a
/// line feed, takes two lines, one line height apart.
///
/// Set the properties, then `setText`, which lays out at once; the view is
/// then sized to `textSize` and `centerPoint` is the point that belongs on
/// the circle: the middle of the text's thickness where it crosses the
/// direction away from the centre. Main thread only.
class RoundedLabel : public ui::View {
public:
    RoundedLabel();

    void setFont(const ui::Font& font) { m_font = font; }
    void setTextColor(const ui::Color& colour) { m_colour = colour; }
    /// Radius of the text's middle line (of the middle between two lines), in points.
    void setRadius(double radius) { m_radius = radius; }
    /// Width at which the text breaks into a second line.
    void setMaxWidth(double width) { m_maxWidth = width; }
    void setClockwise(bool clockwise) { m_clockwise = clockwise; }
    void setText(const std::string& text);
    [[nodiscard]] const std::string& getText() const { return m_text; }

    [[nodiscard]] ui::Size textSize() const { return m_textSize; }
    [[nodiscard]] ui::Point centerPoint() const { return m_centre; }

    /// The text split into at most two lines: at a line feed, else, when it
    /// is wider than `maxWidth`, at the last space or hyphen that lets the
    /// first line fit; the separator itself is dropped.
    [[nodiscard]] static std::vector<std::string> splitLines(
        const std::string& text, const ui::Font& font, double maxWidth);

protected:
    void draw(ui::Painter& painter, const ui::Rect& dirty) override;

private:
    struct Glyph {
        std::string text;
        double width = 0;
        ui::Point centre;   ///< in the view's points
        double rotation = 0; ///< radians, the glyph's turn on the screen
    };
    void layout();

    ui::Font m_font;
    ui::Color m_colour = ui::Color::white(1);
    double m_radius = 0;
    double m_maxWidth = 0;
    bool m_clockwise = false;
    std::string m_text;
    std::vector<Glyph> m_glyphs;
    ui::Size m_textSize{};
    ui::Point m_centre{};
};
