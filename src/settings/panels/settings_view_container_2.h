#pragma once

#include "settings/panels/settings_view_2.h"
#include "settings/panels/settings_view_small.h"
#include "settings/widgets/custom_alert.h"

#include <memory>

namespace settings {

/// What the settings need of the main screen.
class SettingsViewContainerDelegate_2 {
public:
    virtual ~SettingsViewContainerDelegate_2() = default;
    /// Clear the editor's history (the user said Yes).
    virtual void clearHistoryFromSettingsPanel() = 0;
    /// The history option was switched (already stored).
    virtual void onHistoryBtnPressed() = 0;
    /// The settings have closed: the editor's menus come back.
    virtual void showAllClosedMenus() = 0;
    /// The container has gone (phones only).
    virtual void blackViewClosed(ui::View* view) { (void)view; }
};

/// The full-screen overlay that carries the settings over the editor: the
/// window dimmed, and the tablet or the phone panel in it. It asks before
/// the history is cleared or switched off, passes the answers on, and fades
/// itself out and goes when the user dismisses it: on a phone by a touch
/// beside the card, on a tablet by a touch beside the controls. Escape
/// closes it too. The delegate is not owned. Main thread.
class SettingsViewContainer_2 final : public ui::View,
                                      private SettingsViewDelegate_ipad,
                                      private SettingsViewSmallDelegate_2,
                                      private CustomAlertDelegate {
public:
    /// Alert tags.
    static constexpr int kClearHistoryAlert = 0;
    static constexpr int kHistoryOffAlert = 1;

    /// The tablet variant.
    SettingsViewContainer_2(const ui::Rect& frame, SettingsViewContainerDelegate_2* owner);
    /// The phone variant; `isPad` keeps touches beside the card from closing it.
    SettingsViewContainer_2(const ui::Rect& frame, bool isPad, SettingsViewContainerDelegate_2* owner);
    ~SettingsViewContainer_2() override;

    /// Sends the tablet panel's scroll hint.
    void showScrollIndicator();
    void closeSettingsPanel() override;

    void clearHistory_2() override;
    void clearHistorySmall_2() override;
    void onHistoryValueChanged_2() override;
    void selectElementInDialogBox(int tag, int index) override;

    /// The embedded panel: exactly one is there.
    SettingsView_2* tabletPanel() const { return m_settingsView.get(); }
    SettingsViewSmall* phonePanel() const { return m_settingsViewSmall.get(); }
    bool isClosing() const { return m_closing; }

    /// The container shown last and still open, or null: for Escape.
    static SettingsViewContainer_2* topmost();

    void touchesBegan(const std::vector<ui::Touch>& touches) override;
    void touchesEnded(const std::vector<ui::Touch>&) override {}

private:
    void confirmClearing(const std::string& historyText);
    void askWithAlert(const char* message, int tag);
    void clearHistory();
    void clearHistorySmall();
    void onHistoryValueChanged();
    SettingsViewDelegate_2* panel() const;

    SettingsViewContainerDelegate_2* m_owner;
    bool m_isPad = false;
    bool m_closing = false;
    std::shared_ptr<SettingsView_2> m_settingsView;
    std::shared_ptr<SettingsViewSmall> m_settingsViewSmall;
};

}  // namespace settings
