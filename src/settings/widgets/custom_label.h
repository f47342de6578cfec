#pragma once

#include "platform/ui/label.h"

#include <string>

namespace settings {

/// A label that wraps its text over as many lines as it needs within a
/// maximum width, with 3 points between the lines, takes the height of its
/// text, and remembers the width the text really takes, so that its owner
/// can size a background around it.
class CustomLabel final : public ui::Label {
public:
    /// The platform's label; the minimum width is the frame's.
    explicit CustomLabel(const ui::Rect& frame);
    /// The laid-out label: `frame`'s origin, `maxWidth` wide, as high as the
    /// text.
    CustomLabel(const std::string& text, const std::string& fontName, int fontSize, const ui::Rect& frame,
                double maxWidth);

    /// The width the text takes, in points; at most the maximum width.
    double getMinimumWidth() const { return m_minimumWidth; }

    /// The height `label`'s text takes within its width and 1000 points,
    /// wrapping at words; 1000 for an empty text. Sets the minimum width to
    /// the text's width (the label's width for an empty text).
    double OptimizeUILabel(const ui::Label& label);

    /// The extra line spacing of the laid-out label.
    static constexpr double kLineSpacing = 3;

private:
    double m_minimumWidth = 0;
};

}  // namespace settings
