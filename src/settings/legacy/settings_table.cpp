#include "settings/legacy/settings_table.h"

#include "platform/localization.h"
#include "platform/ui/animation.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "settings/bundle_images.h"
#include "settings/settings.h"
#include "settings/settings_rows.h"

namespace settings {

namespace {

constexpr int kValueTag = 1;
constexpr int kClearHistoryRow = 5;
constexpr double kCrossDissolve = 0.35;

void styleText(ui::Label& label, double size)
{
    label.setFont(ui::Font::named("HelveticaNeue", size));
    label.setTextColor(ui::Color::white(1));
    label.setTextShadow(ui::Color::white(0), {1, 1});
    label.setBackgroundColor(ui::Color::clear());
}

bool historyRowShown() { return Settings::sharedSettings().historyEnabled(); }

}  // namespace

SettingsTable::SettingsTable(Hooks hooks, bool ownRowLabel) : m_hooks(std::move(hooks)), m_ownRowLabel(ownRowLabel) {}

void SettingsTable::attach(ui::TableView& table)
{
    table.setDataSource(this);
    table.setDelegate(this);
    table.setRowHeight(46);
    table.reloadData();
}

int SettingsTable::numberOfRows(ui::TableView&, int)
{
    return static_cast<int>(std::size(kTableRows)) + (historyRowShown() ? 1 : 0);
}

CustomSwitch* SettingsTable::switchOf(SettingsOption option) const
{
    const auto it = m_switches.find(option);
    return it == m_switches.end() ? nullptr : it->second.get();
}

std::shared_ptr<ui::TableViewCell> SettingsTable::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    const std::string identifier = "row" + std::to_string(path.row) + "section" + std::to_string(path.section);
    const bool clearHistory = path.row == kClearHistoryRow;
    std::shared_ptr<ui::TableViewCell> cell = table.dequeueReusableCell(identifier);
    if (!cell) {
        const bool valueStyle = path.row == 0 || clearHistory;
        cell = ui::make<ui::TableViewCell>(identifier, valueStyle ? ui::CellStyle::KValue1 : ui::CellStyle::KDefault);
        cell->setSelectionEnabled(valueStyle);
        const std::string title = clearHistory ? platform::localized("Clear History")
                                               : platform::localized(rowOf(kTableRows[path.row]).caption);
        if (m_ownRowLabel && !clearHistory) {
            auto label = ui::make<ui::Label>(ui::Rect{10, 5, 160, 36});
            styleText(*label, 14);
            label->setNumberOfLines(2);
            label->setText(title);
            cell->contentView().addSubview(label);
        } else {
            styleText(cell->textLabel(), 14);
            cell->textLabel().setNumberOfLines(clearHistory ? 1 : 2);
            cell->textLabel().setText(title);
        }
        styleText(cell->detailTextLabel(), clearHistory ? 13 : 14);
        if (path.row == 0) {
            cell->detailTextLabel().setTag(kValueTag);
            cell->setAccessoryView(ui::make<ui::ImageView>(imageNamed("settings_arrow.png")));
        } else if (!clearHistory) {
            const SettingsOption option = kTableRows[path.row];
            const ui::Size size = imageNamed("selected_color.png").size();
            auto control = ui::make<CustomSwitch>(ui::Rect{0, 0, size.width, size.height}, platform::localized("On"),
                                                  platform::localized("Off"));
            control->setOn(optionValue(option));
            ui::TableView* owner = &table;
            control->addAction(ui::ControlEvent::KValueChanged, [this, option, owner](ui::Control& c) {
                switched(option, static_cast<CustomSwitch&>(c), *owner);
            });
            m_switches[option] = control;
            cell->setAccessoryView(control);
        }
    }
    if (path.row == 0)
        cell->detailTextLabel().setText(Settings::sharedSettings().maxImageSizeInMegapixelsSupported() == 0
                                            ? platform::localized("No limit")
                                            : megapixelsText(Settings::sharedSettings().maxImageSizeInMegapixelsSupported()));
    if (clearHistory && historyRowShown())
        cell->detailTextLabel().setText(historySizeText(historySizeInBytes()));
    return cell;
}

void SettingsTable::switched(SettingsOption option, const CustomSwitch& control, ui::TableView& table)
{
    const bool on = control.value() >= 0.5;
    if (option != SettingsOption::KKeepHistory) {
        setOptionValue(option, on);
        return;
    }
    const int rowsBefore = table.numberOfRows(0);
    Settings::sharedSettings().setHistoryEnabled(on);
    if (on || rowsBefore == static_cast<int>(std::size(kTableRows)) + 1) {
        // The Clear History row comes and goes with a cross-dissolve.
        ui::performWithoutAnimation([&] { table.setAlpha(0.4); });
        table.reloadData();
        ui::animate(kCrossDissolve, [&table] { table.setAlpha(1); });
    }
    if (m_hooks.historyChanged)
        m_hooks.historyChanged();
}

void SettingsTable::didSelectRow(ui::TableView& table, ui::IndexPath path)
{
    if (path.row == 0) {
        table.deselectRow(path, true);
        if (m_hooks.maxResolution)
            m_hooks.maxResolution();
        return;
    }
    if (path.row == kClearHistoryRow && table.numberOfRows(0) == kClearHistoryRow + 1) {
        table.deselectRow(path, true);
        if (m_hooks.cleanHistory)
            m_hooks.cleanHistory();
        if (ui::TableViewCell* cell = table.cellForRow(path))
            cell->detailTextLabel().setText("0.0 KB");
    }
}

}  // namespace settings
