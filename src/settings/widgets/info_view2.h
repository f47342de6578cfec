#pragma once

#include "settings/widgets/info_panel.h"

#include <optional>
#include <string>

namespace settings {

/// The small translucent panel over the top of the canvas that briefly shows
/// one or two short texts, each with an optional icon: the zoom while
/// zooming, a crop size and angle, a tool's name, "Original Image". It fades
/// in, stays for the given delay and fades out by itself; on a tablet it also
/// slides down from above its place as it comes and back up as it goes.
///
/// One text without icon sits on a background stretched to the panel's
/// width; with an icon, or with two texts, the panel takes the size of a
/// fixed background picture and centres itself in its superview.
///
/// Main thread. The delayed hide is a timer of the main run loop that the
/// next show cancels.
class InfoView2 final : public InfoPanel {
public:
    /// Keeps the frame's origin and width; the height is the background's.
    explicit InfoView2(const ui::Rect& frame, const PictureDevice& device = PictureDevice::current());

    void showViewWithFirstText(const std::string& first, int firstIcon, const std::optional<std::string>& second,
                               int secondIcon, bool animated, double delay = 0) override;
    using InfoPanel::showViewWithText;
    /// Fades out over 0.3 s when animated, else turns transparent at once.
    void needHideView() override;
    void needHideViewAnimated() override;

    /// The width kept for the first text when two are shown.
    double textWidth1() const { return m_textWidth1; }

private:
    void resizeToText(ui::Size text) override;
    void reArrangeViews();
    /// Fits the first label to its text inside the bounds; its width.
    double fitFirstLabel();
    void styleLabel(ui::Label& label) const;

    double m_textWidth1 = 0;
    /// How far the panel stands above its place while it slides (tablet).
    double m_lifted = 0;
};

}  // namespace settings
