#pragma once

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

#include <optional>
#include <string>

namespace settings {

/// A full-size overlay that dims what it covers and pops up a small panel
/// with one centred text: a notice when a title is given, else the welcome
/// message signed by the team. Any touch on it fades it out and removes it;
/// until then it takes every touch of the covered view. The caller adds it
/// as the top subview of the view it covers. Main thread.
class GreetingView final : public ui::View {
public:
    /// Builds the overlay and starts its appearance.
    GreetingView(const ui::Rect& frame, std::optional<std::string> title);

    const ui::View& dimmingView() const { return *m_blackBackground; }
    const ui::View& contentView() const { return *m_contentView; }
    const ui::ImageView& panel() const { return *m_panel; }
    const ui::Label& textLabel() const { return *m_text; }
    /// The panel's margin round the text: 80 on a tablet, 65 on a phone.
    static double margin(bool tablet) { return tablet ? 80 : 65; }

    void touchesBegan(const std::vector<ui::Touch>& touches) override;
    void touchesMoved(const std::vector<ui::Touch>&) override {}
    void touchesEnded(const std::vector<ui::Touch>&) override {}
    void touchesCancelled(const std::vector<ui::Touch>&) override {}
    bool wheel(const ui::WheelEvent&) override { return true; }

private:
    void appear();

    std::shared_ptr<ui::View> m_blackBackground;
    std::shared_ptr<ui::View> m_contentView;
    std::shared_ptr<ui::ImageView> m_panel;
    std::shared_ptr<ui::Label> m_text;
};

}  // namespace settings
