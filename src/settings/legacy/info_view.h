#pragma once

#include "settings/widgets/info_panel.h"

#include <optional>
#include <string>

namespace settings {

/// The first form of the canvas information panel: a translucent bubble
/// with one text, or two texts one under the other, each with an optional
/// icon (the icon codes of the information panel). It fades in, stays for
/// the given delay and fades out; it never slides. One text without icon
/// sits on a background stretched to its width; otherwise the bubble takes
/// the size of a fixed background picture. Main thread.
class InfoView final : public InfoPanel {
public:
    /// Keeps the frame's origin and width; the height is the background's.
    explicit InfoView(const ui::Rect& frame);

    void showViewWithFirstText(const std::string& first, int firstIcon, const std::optional<std::string>& second,
                               int secondIcon, bool animated, double delay = 0) override;
    using InfoPanel::showViewWithText;
    void needHideView() override;
    void needHideViewAnimated() override;

private:
    void resizeToText(ui::Size text) override;
    void reArrangeViews();
    void styleLabel(ui::Label& label) const;
};

}  // namespace settings
