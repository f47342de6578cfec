#pragma once

#include "platform/ui/label.h"

#include <string>

namespace settings {

/// A title painted in two colours, cyan over yellow, split with a hard edge
/// at half the height of the text it was made with. The pattern is made
/// once, for the text and font given at construction: a later text or font
/// keeps it, so it repeats downwards every original text height from the
/// label's top. A picture set with `setTextPattern` replaces the two
/// colours. Main thread.
class CustomUILabel final : public ui::Label {
public:
    /// A plain label.
    explicit CustomUILabel(const ui::Rect& frame);
    /// The label with `text` in two colours, on a clear background.
    CustomUILabel(const ui::Rect& frame, const std::string& text);

    /// The height of one repeat of the pattern: the text's height when it
    /// was given; 0 for a plain label.
    double patternHeight() const { return m_patternHeight; }
    /// The colour of the pattern at `y` points below the label's top.
    ui::Color patternColorAt(double y) const;

    static constexpr ui::Color kUpper = ui::Color::rgb(0, 255, 255);
    static constexpr ui::Color kLower = ui::Color::rgb(255, 255, 0);

protected:
    void draw(ui::Painter& painter, const ui::Rect& dirty) override;

private:
    double m_patternHeight = 0;
};

}  // namespace settings
