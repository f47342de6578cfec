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
    /// Where the rows are shown: the framed panel gives each row title a
    /// label of its own and deselects Max Resolution; the full screen puts
    /// the title in the cell's text and deselects a row only while Clear
    /// History is listed.
    enum class Kind { KPanel, KScreen };
    SettingsTable(Hooks hooks, Kind kind);

    void attach(ui::TableView& table);
    /// 6 rows while the history is kept, else 5.
    int numberOfRows(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;
    double heightForRow(ui::TableView&, ui::IndexPath) override { return 46; }
    double heightForHeader(ui::TableView&, int) override { return m_header ? m_header->frame().height : -1; }
    std::shared_ptr<ui::View> viewForHeader(ui::TableView&, int) override { return m_header; }

    /// The section's heading view; none when null.
    void setHeader(std::shared_ptr<ui::View> header) { m_header = std::move(header); }

    /// The switch of a row, once its cell was made.
    CustomSwitch* switchOf(SettingsOption option) const;

private:
    void switched(SettingsOption option, const CustomSwitch& control, ui::TableView& table);

    Hooks m_hooks;
    Kind m_kind;
    std::shared_ptr<ui::View> m_header;
    std::map<SettingsOption, std::shared_ptr<CustomSwitch>> m_switches;
};

/// A row's plate of the older screens' tables, `name` a bundle picture,
/// stretched between its corners to the row.
[[nodiscard]] std::shared_ptr<ui::View> legacyCellBackground(const char* name);

/// The heading of the older screens' tables: a view as wide as the table
/// and 40 points high holding, at (10, 0), a white bold label 35 high with
/// a black shadow at `shadow`, shrinking to fit its width.
[[nodiscard]] std::shared_ptr<ui::View> legacyTableHeader(const std::string& text, double width, double fontSize,
                                                          ui::Point shadow);

}  // namespace settings
