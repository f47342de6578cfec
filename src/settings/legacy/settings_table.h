#pragma once

#include "platform/ui/table_view.h"
#include "settings/settings_rows.h"
#include "settings/widgets/custom_switch.h"

#include <functional>
#include <map>
#include <memory>

namespace settings {

/// The option rows of the older settings screens: Max Resolution with the
/// cap, the four switches, and Clear History with the history's size while
/// the history is kept. The switches change their options at once; the
/// screens decide what Max Resolution and Clear History lead to.
class SettingsTable final : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    struct Hooks {
        std::function<void()> maxResolution;
        std::function<void()> cleanHistory;
        /// The history was switched (already stored).
        std::function<void()> historyChanged;
    };
    /// `ownRowLabel`: the row title in a label of its own (the panel) or in
    /// the cell's text (the full screen).
    SettingsTable(Hooks hooks, bool ownRowLabel);

    void attach(ui::TableView& table);
    /// 6 rows while the history is kept, else 5.
    int numberOfRows(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;
    double heightForRow(ui::TableView&, ui::IndexPath) override { return 46; }
    std::string titleForHeader(ui::TableView&, int) override { return header; }

    /// The section's heading; none when empty.
    std::string header;

    /// The switch of a row, once its cell was made.
    CustomSwitch* switchOf(SettingsOption option) const;

private:
    void switched(SettingsOption option, const CustomSwitch& control, ui::TableView& table);

    Hooks m_hooks;
    bool m_ownRowLabel;
    std::map<SettingsOption, std::shared_ptr<CustomSwitch>> m_switches;
};

}  // namespace settings
