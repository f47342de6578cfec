#pragma once

#include "platform/ui/view_controller.h"
#include "settings/panels/settings_view_2.h"

#include <memory>

namespace settings {

/// The tablet settings panel as a modal screen of its own, over a dimmed
/// background. Closing the panel dismisses the screen. Its history
/// requests are taken and do nothing: only the container, which can ask
/// first, switches or clears the history. Main thread.
class SettingsViewController_2 final : public ui::ViewController, private SettingsViewDelegate_ipad {
public:
    SettingsViewController_2() = default;

    SettingsView_2& settingsView() { view(); return *m_settingsView; }
    void closeSettingsPanel() override;
    void clearHistory_2() override {}
    void onHistoryValueChanged_2() override {}

protected:
    void loadView() override;

private:
    std::shared_ptr<SettingsView_2> m_settingsView;
};

}  // namespace settings
