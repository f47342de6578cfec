#pragma once

#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "settings/legacy/settings_table.h"

#include <functional>
#include <memory>

namespace settings {

/// A full-screen settings screen to be shown modally: the tinted gradient,
/// a back button at the top right, the hand with the product's logo, and
/// under them the option rows headed "Settings". Max Resolution pushes the
/// list of sizes. The back button dismisses it; every change is stored as
/// it is made. Main thread.
class AlternativeSettingsViewController final : public ui::ViewController {
public:
    struct Hooks {
        std::function<void()> onHistoryValueChanged;
        std::function<void()> onCleanHistory;
    };
    explicit AlternativeSettingsViewController(bool tablet, Hooks hooks = {});
    ~AlternativeSettingsViewController() override;

    void cancelButtonPressed();
    void onMaxResolutionValueChanged();
    ui::TableView& tableView() { view(); return *m_table; }
    SettingsTable& rows() { return m_rows; }

    void viewWillAppear(bool animated) override;

protected:
    void loadView() override;

private:
    bool m_tablet;
    Hooks m_hooks;
    SettingsTable m_rows;
    std::shared_ptr<ui::TableView> m_table;
};

}  // namespace settings
