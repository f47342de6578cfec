#pragma once

#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

#include <memory>
#include <string>
#include <vector>

namespace settings {

/// A short caption laid along a circular arc, one character view per
/// character, in one or two lines. The engine's captions that run along a
/// circle are drawn through it: the caller sets the font, colour, radius,
/// wrapping width, direction and shifts and the frame, then `setText`, and
/// reads `textSize` and `centerPoint`. The drawing lies inside
/// (0, 0, textSize) of the view's own points, the arc's centre to the right
/// of the text. Clockwise text stands with the tops of its characters away
/// from the centre and reads from bottom to top; counter-clockwise text
/// faces the centre and reads from top to bottom. Main thread.
class RoundedLabel final : public ui::View {
public:
    explicit RoundedLabel(const ui::Rect& frame);

    /// Stores the text, removes every character view and lays the text out
    /// with the values set now. An empty text leaves no characters and keeps
    /// the previous size and centre point.
    void setText(const std::string& text);
    const std::string& getText() const { return m_text; }

    void setFont(const ui::Font& font) { m_font = font; }
    const ui::Font& font() const { return m_font; }
    void setTextColor(const ui::Color& color) { m_textColor = color; }
    const ui::Color& textColor() const { return m_textColor; }
    /// The radius of the first line's arc, in points.
    void setRadius(double radius) { m_radius = radius; }
    double radius() const { return m_radius; }
    /// The width at which the caption wraps to a second line.
    void setMaxWidth(double width) { m_maxWidth = width; }
    double maxWidth() const { return m_maxWidth; }
    void setClockwise(bool clockwise) { m_clockwise = clockwise; }
    bool clockwise() const { return m_clockwise; }
    /// Added to every character's place; `shiftH` to the centre point too.
    void setShiftH(double shift) { m_shiftH = shift; }
    void setShiftV(double shift) { m_shiftV = shift; }
    double shiftH() const { return m_shiftH; }
    double shiftV() const { return m_shiftV; }
    /// Kept and answered; the layout does not read them.
    void setArcStart(double degrees) { m_arcStart = degrees; }
    void setArcSize(double degrees) { m_arcSize = degrees; }
    double arcStart() const { return m_arcStart; }
    double arcSize() const { return m_arcSize; }
    /// Outlines the line boxes, the character boxes and the centre point.
    void setDebugMode(bool debug) { m_debugMode = debug; }

    /// The caption's reference point, in the view's own points.
    ui::Point centerPoint() const { return m_centerPoint; }
    /// The box that holds the drawing, in whole points.
    ui::Size textSize() const { return m_textSize; }

    /// The laid-out caption as a picture of `textSize` at `scale` pixels per
    /// point, transparent around the characters.
    ui::Image renderCaption(double scale);

    /// The layout of the text now set, with the values set now.
    void printWithAutoWidth();
    /// The measuring label's text split into at most two lines at its
    /// current width: the first line and all the rest.
    std::vector<std::string> splitTextOfLabel(ui::Label& label) const;
    /// The size `text` takes in the measuring label fitted within the view's
    /// bounds.
    ui::Size getTextSize(const std::string& text) const;

    /// The character boxes: each view's frame before its rotation.
    const std::vector<std::shared_ptr<ui::Label>>& characterViews() const { return m_characters; }

    /// Width of every character box, in points.
    static constexpr double kCharacterBoxWidth = 58;

private:
    int lineCount(ui::Label& label, const std::string& text) const;

    std::string m_text;
    ui::Font m_font;
    ui::Color m_textColor = ui::Color::rgb(0, 0, 0);
    double m_radius = 0;
    double m_maxWidth = 0;
    bool m_clockwise = false;
    double m_shiftH = 0;
    double m_shiftV = 0;
    double m_arcStart = 0;
    double m_arcSize = 0;
    bool m_debugMode = false;
    ui::Point m_centerPoint;
    ui::Size m_textSize;
    /// Measures only; never shown.
    std::shared_ptr<ui::Label> m_lbl;
    std::vector<std::shared_ptr<ui::Label>> m_characters;
};

}  // namespace settings
