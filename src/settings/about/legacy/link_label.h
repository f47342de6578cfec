#pragma once

#include "platform/ui/label.h"

namespace settings::about {

/// A label that underlines the web address in its text: a one-point line in
/// the text's colour on its last pixel row, from x = 121, where the address
/// begins in the older About screen's company line, to the end of the text.
/// A text narrower than that gets the line drawn back to its end. Main
/// thread.
class LinkLabel final : public ui::Label {
public:
    explicit LinkLabel(const ui::Rect& frame);

    /// The width of the text in the label's font, measured at every drawing.
    double textWidth() const { return m_textWidth; }
    /// Where the underline starts.
    static constexpr double kAddressStart = 121;

protected:
    void draw(ui::Painter& painter, const ui::Rect& dirty) override;

private:
    double m_textWidth = 0;
};

}  // namespace settings::about
