/*
 * Fills the older settings table and acts on its rows, for both the panel and the full screen. The
 * table asks this object for its rows after attach; a cell is built once per row and later only
 * has its value texts renewed. A switch reports to switched, which stores the option and, for the
 * history option, adds or removes the Clear History row. Taps on the first and last rows go out
 * through the hooks.
 */
#include "settings/legacy/settings_table.h"

#include <algorithm>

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
// Clear History follows directly after the entries of kTableRows, so this index must equal their
// number; a change to that list has to be matched here.
constexpr int kClearHistoryRow = 5;
constexpr double kCrossDissolve = 0.35;

void styleText(ui::Label& label, double size)
{
    label.setFont(ui::Font::named("HelveticaNeue", size));
    label.setTextColor(ui::Color::white(1));
    label.setTextShadow(ui::Color::white(0), {1, 1});
    label.setBackgroundColor(ui::Color::clear());
}

// Decides both the number of rows and whether the history size is worked out, so the two agree.
bool historyRowShown() { return Settings::sharedSettings().historyEnabled(); }

constexpr double kCellCorner = 8;
// The panel's row titles: where they start and their widest, the least gap
// to the switch, and the cell's margins right of the switch and before it.
constexpr double kRowLabelX = 10;
constexpr double kRowLabelWidth = 160;
constexpr double kLabelGap = 8;
constexpr double kCellMargins = 15 + 8;

}  // namespace

std::shared_ptr<ui::View> legacyCellBackground(const char* name)
{
    // The plate stretches to the row between its rounded corners.
    return ui::make<ui::ImageView>(imageNamed(name).resizable({kCellCorner, kCellCorner, kCellCorner, kCellCorner}));
}

constexpr double kHeaderHeight = 40;
constexpr double kHeaderLabelHeight = 35;
constexpr double kHeaderInset = 10;

// The label is 5 points shorter than the header, which leaves a gap above the rows. A long text is
// set smaller to fit; the width is fixed here, so pass the table's.
std::shared_ptr<ui::View> legacyTableHeader(const std::string& text, double width, double fontSize, ui::Point shadow)
{
    auto header = ui::make<ui::View>(ui::Rect{0, 0, width, kHeaderHeight});
    header->setBackgroundColor(ui::Color::clear());
    auto label = ui::make<ui::Label>(ui::Rect{kHeaderInset, 0, width - kHeaderInset, kHeaderLabelHeight});
    label->setFont(ui::Font::system(fontSize, ui::FontWeight::KBold));
    label->setText(text);
    label->setAlignment(ui::TextAlignment::KLeft);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setTextColor(ui::Color::white(1));
    label->setTextShadow(ui::Color::white(0), shadow);
    label->setBackgroundColor(ui::Color::clear());
    header->addSubview(label);
    return header;
}

SettingsTable::SettingsTable(Hooks hooks, Kind kind) : m_hooks(std::move(hooks)), m_kind(kind) {}

// The table gets plain pointers to this object, which must stay alive while the table may use
// them. Source and delegate are set before the reload, which asks them for the rows.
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

// Null until the option's row has been built, and for an option without a switch. The map shares
// ownership of the switch, so the caller must not delete it.
CustomSwitch* SettingsTable::switchOf(SettingsOption option) const
{
    const auto it = m_switches.find(option);
    return it == m_switches.end() ? nullptr : it->second.get();
}

std::shared_ptr<ui::TableViewCell> SettingsTable::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    // A name for each row means a cell is only ever reused for its own row. That is why title,
    // style and switch can be set once, when the cell is built.
    const std::string identifier = "row" + std::to_string(path.row) + "section" + std::to_string(path.section);
    const bool clearHistory = path.row == kClearHistoryRow;
    std::shared_ptr<ui::TableViewCell> cell = table.dequeueReusableCell(identifier);
    if (!cell) {
        // The first row and Clear History show a value and can be selected; the others carry a
        // switch and can't.
        const bool valueStyle = path.row == 0 || clearHistory;
        cell = ui::make<ui::TableViewCell>(identifier, valueStyle ? ui::CellStyle::KValue1 : ui::CellStyle::KDefault);
        cell->setSelectionEnabled(valueStyle);
        cell->setBackgroundView(legacyCellBackground("settings_cell_bg_highlighted.png"));
        if (valueStyle)
            cell->setSelectedBackgroundView(legacyCellBackground("settings_cell_bg.png"));
        const std::string title = clearHistory ? platform::localized("Clear History")
                                               : platform::localized(rowOf(kTableRows[path.row]).caption);
        if (m_kind == Kind::KPanel && !clearHistory) {
            // A title too long for the room beside its switch takes two lines.
            const double room = table.bounds().width - kRowLabelX - kLabelGap - kCellMargins
                                - imageNamed("selected_color.png").size().width;
            // In a table 300 wide with a switch of 80, the room is 300 - 10 - 8 - 23 - 80 = 179
            // and the label stays at 160; in one 260 wide the room is 139 and the label takes
            // that.
            auto label = ui::make<ui::Label>(ui::Rect{kRowLabelX, 5, std::min(kRowLabelWidth, room), 36});
            styleText(*label, 14);
            label->setNumberOfLines(2);
            label->setText(title);
            cell->contentView().addSubview(label);
        } else {
            styleText(cell->textLabel(), 14);
            cell->textLabel().setNumberOfLines(clearHistory ? 1 : 2);
            cell->textLabel().setText(title);
        }
        styleText(cell->detailTextLabel(), clearHistory && m_kind == Kind::KPanel ? 13 : 14);
        if (path.row == 0) {
            cell->detailTextLabel().setTag(kValueTag);
            cell->setAccessoryView(ui::make<ui::ImageView>(imageNamed("settings_arrow.png")));
        } else if (!clearHistory) {
            const SettingsOption option = kTableRows[path.row];
            const ui::Size size = imageNamed("selected_color.png").size();
            auto control = ui::make<CustomSwitch>(ui::Rect{0, 0, size.width, size.height}, platform::localized("On"),
                                                  platform::localized("Off"));
            // The stored value is set before the action is attached, so this first setting can't
            // end up in switched.
            control->setOn(optionValue(option));
            ui::TableView* owner = &table;
            // The action holds plain pointers to this object and the table; both must last as long
            // as the switch can report a change.
            control->addAction(ui::ControlEvent::KValueChanged, [this, option, owner](ui::Control& c) {
                switched(option, static_cast<CustomSwitch&>(c), *owner);
            });
            m_switches[option] = control;
            cell->setAccessoryView(control);
        }
    }
    // Written on every call, for reused cells too, so a reload shows a cap changed in the
    // meantime. A cap of 0 stands for no limit.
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
    // Counted before the setting changes, because numberOfRows depends on that setting.
    const int rowsBefore = table.numberOfRows(0);
    Settings::sharedSettings().setHistoryEnabled(on);
    if (on || rowsBefore == static_cast<int>(std::size(kTableRows)) + 1) {
        // The Clear History row comes and goes with a cross-dissolve.
        ui::performWithoutAnimation([&] { table.setAlpha(0.4); });
        // Reloaded while the table is dimmed to 0.4; the fade back to full then covers the change
        // of rows. Switching off with no Clear History row listed skips all this, but the hook
        // below is still called.
        table.reloadData();
        ui::animate(kCrossDissolve, [&table] { table.setAlpha(1); });
    }
    if (m_hooks.historyChanged)
        m_hooks.historyChanged();
}

void SettingsTable::didSelectRow(ui::TableView& table, ui::IndexPath path)
{
    // Goes by what the table lists and not by the setting: six rows mean Clear History is among
    // them.
    const bool historyListed = table.numberOfRows(0) == kClearHistoryRow + 1;
    if (path.row == 0) {
        // The full screen leaves Max Resolution selected while Clear
        // History is not listed.
        if (m_kind == Kind::KPanel || historyListed)
            table.deselectRow(path, true);
        if (m_hooks.maxResolution)
            m_hooks.maxResolution();
        return;
    }
    // With Clear History not listed, the rows below the first have nothing to do here.
    if (!historyListed)
        return;
    table.deselectRow(path, true);
    if (path.row != kClearHistoryRow)
        return;
    if (m_hooks.cleanHistory)
        m_hooks.cleanHistory();
    // The table may have no cell for the row, hence the test. The text is written outright and the
    // size is not measured again.
    if (ui::TableViewCell* cell = table.cellForRow(path))
        cell->detailTextLabel().setText("0.0 KB");
}

}  // namespace settings
