#pragma once

#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view.h"
#include "settings/legacy/settings_table.h"

#include <functional>
#include <memory>

namespace settings {

/// The first settings panel: a framed card in the middle of a clear
/// full-screen view, with the icon, "Settings" and the table of option
/// rows inside a navigation stack of its own, so that Max Resolution opens
/// the list of sizes inside the card. A touch beside the card removes the
/// view. Main thread.
class SettingsView final : public ui::View {
public:
    struct Hooks {
        std::function<void()> onHistoryValueChanged;
        std::function<void()> onCleanHistory;
    };
    SettingsView(const ui::Rect& frame, Hooks hooks = {}, bool tablet = true);
    ~SettingsView() override;

    /// Reloads the rows.
    void update();
    void onMaxResolutionValueChanged();
    void backBtnPressed();

    ui::TableView& table() const { return *m_table; }
    ui::NavigationController& navigation() const { return *m_navigation; }
    SettingsTable& rows() { return m_rows; }
    const ui::View& panel() const { return *m_panel; }

    void touchesBegan(const std::vector<ui::Touch>& touches) override;
    void touchesEnded(const std::vector<ui::Touch>&) override {}

private:
    Hooks m_hooks;
    bool m_tablet;
    SettingsTable m_rows;
    std::shared_ptr<ui::View> m_panel;
    std::shared_ptr<ui::TableView> m_table;
    std::shared_ptr<ui::NavigationController> m_navigation;
};

}  // namespace settings
