#pragma once

#include "help/help_tip_container.h"
#include "platform/ui/view.h"

#include <cstdint>
#include <vector>

namespace help {

/// The tips of one tool screen together: up to three bubbles for a tip
/// type over a lightly dimmed screen, faded in together; a touch, once the
/// tips have finished appearing, fades everything out and removes the
/// layer. The texts are shown as written, not looked up.
///
/// The owner makes it with the screen's frame, chooses the tips with
/// `initHelpTip`, adds it and calls `showHelpTipByType`. Main thread.
class HelpTipMainView : public ui::View {
public:
    explicit HelpTipMainView(const ui::Rect& frame);

    /// Builds the tips of `type`; `elementTag` chooses a panel's tip. The
    /// second value is not used.
    void initHelpTip(std::uint16_t type, std::uint16_t unused, int elementTag);
    void showHelpTipByType();
    void hideHelpTipByType();
    void showFirstViewAnimation() { showHelpTipByType(); }
    void hideFirstViewAnimation() { hideHelpTipByType(); }
    void showSeconViewAnimation() {}
    /// Keeps a copy of `types`.
    void initHelpTipsWithArray(std::vector<int> types) { m_tipsTypeArray = std::move(types); }
    void hideThisView();

    void touchesBegan(const std::vector<ui::Touch>& touches) override;
    void touchesMoved(const std::vector<ui::Touch>&) override {}
    void touchesEnded(const std::vector<ui::Touch>&) override {}
    bool wheel(const ui::WheelEvent&) override { return true; }

    HelpTipContainer* helpMainMenu() const { return m_tips[0]; }
    HelpTipContainer* helpHistory() const { return m_tips[1]; }
    HelpTipContainer* thirdView() const { return m_tips[2]; }
    const std::vector<int>& tipsTypeArray() const { return m_tipsTypeArray; }

private:
    void initAdditionalPanelTip(int panel, int elementTag);
    HelpTipContainer* addTip(int slot);
    void fade(bool show);

    std::uint16_t m_helpTip = 0;
    HelpTipContainer* m_tips[3] = {};
    std::vector<int> m_tipsTypeArray;
};

}  // namespace help
