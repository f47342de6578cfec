/*
 * Shows the supported image sizes as a scrolling list and stores the one picked. The constructor
 * stacks a table over a stretched backdrop, reads the sizes and the current choice from the shared
 * settings, and only then connects the table to this object. A tap goes through one function that
 * writes the setting, tells the delegate and reloads the list. Tablets mark the chosen row with a
 * check picture, phones by keeping it selected.
 */
#include "settings/widgets/settings_expanded_button.h"

#include "platform/ui/font.h"
#include "platform/ui/palette.h"
#include "settings/bundle_images.h"
#include "settings/settings.h"
#include "settings/settings_rows.h"

#include <algorithm>
#include <cmath>

namespace settings {

namespace {

constexpr double kTabletRowHeight = 42;
constexpr double kPhoneRowHeight = 37;
constexpr double kTabletHeader = 3;
constexpr double kPhoneBackdropExtra = 10;
constexpr double kTabletBackdropExtra = 1;
constexpr double kBackdropCaps = 12;
constexpr ui::Color kMarkedRow = ui::Color::rgb(54, 92, 138);
constexpr ui::Color kSeparator{30 / 255.0, 90 / 255.0, 123 / 255.0, 0.5};

}  // namespace

SettingsExpandedButton::SettingsExpandedButton(const ui::Rect& frame, bool tablet) : ui::View(frame), m_tablet(tablet)
{
    // The list is opaque, so that nothing under it shows through: its
    // backdrop, stretched between its corners, covers the whole list.
    const ui::Image backdrop = imageNamed(tablet ? "horizontal_cell_highlighted.png" : "horizontal_cell_2_highlighted.png");
    m_backdrop = ui::make<ui::ImageView>(backdrop.resizable({kBackdropCaps, kBackdropCaps, kBackdropCaps, kBackdropCaps}));
    ui::Size size = backdrop.size();
    if (tablet)
        size.width += kTabletBackdropExtra;
    else
        size.height += kPhoneBackdropExtra;
    // The backdrop is never shorter than the list; where it is larger than the view, the clipping
    // below cuts it to the rounded corners.
    m_backdrop->setFrame({0, 0, size.width, std::max(size.height, frame.height)});
    setBackgroundColor(ui::palette::kNavy);
    setCornerRadius(kBackdropCaps);
    setClipsToBounds(true);
    addSubview(m_backdrop);

    m_table = ui::make<ui::TableView>(ui::Rect{0, 0, frame.width, std::trunc(frame.height)}, ui::TableStyle::KPlain);
    // A clear table and clear cells let the backdrop show behind the rows.
    m_table->setBackgroundColor(ui::Color::clear());
    m_table->setSeparatorColor(kSeparator);
    m_table->setAutoresizingMask(ui::KFlexibleTopMargin | ui::KFlexibleBottomMargin);
    if (tablet)
        m_table->setContentInset({kTabletHeader, 0, 0, 0});
    addSubview(m_table);

    const Settings& s = Settings::sharedSettings();
    m_sizes = s.supportedImageSizesInMegapixels();
    // The exact float comparison holds for a choice made here, since the stored value is taken
    // from such a list. The first match wins, and with no match the index keeps its initial value.
    for (std::size_t i = 0; i < m_sizes.size(); ++i)
        if (m_sizes[i] == s.maxImageSizeInMegapixelsSupported()) {
            m_selectedIndex = static_cast<int>(i);
            break;
        }
    // Connected after the sizes and the index are set, because the table's questions are answered
    // from both.
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    reload();
    scrollAlbumTableView();
}

SettingsExpandedButton::~SettingsExpandedButton()
{
    // The table is held by a shared pointer and may outlive this object, so its plain pointers
    // back here are cleared.
    m_table->setDataSource(nullptr);
    m_table->setDelegate(nullptr);
}

void SettingsExpandedButton::flashScrollIndicators()
{
    m_table->flashScrollIndicators();
}

void SettingsExpandedButton::scrollAlbumTableView()
{
    // With no sizes there is no row to scroll to, so an empty list skips this step.
    if (m_selectedIndex < static_cast<int>(m_sizes.size()))
        m_table->scrollToRow({m_selectedIndex, 0}, ui::TableScrollPosition::KMiddle, false);
    flashScrollIndicators();
}

// Each size is a section of its own, so a path's section is the index into the sizes and its row
// is 0.
int SettingsExpandedButton::numberOfSections(ui::TableView&) { return static_cast<int>(m_sizes.size()); }

double SettingsExpandedButton::heightForRow(ui::TableView&, ui::IndexPath)
{
    return m_tablet ? kTabletRowHeight : kPhoneRowHeight;
}

std::shared_ptr<ui::TableViewCell> SettingsExpandedButton::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    // A reused cell may still carry another row's look, so the text and the accessory are set on
    // every pass, the accessory even when it is empty.
    std::shared_ptr<ui::TableViewCell> cell = table.dequeueReusableCell("Cell");
    if (!cell)
        cell = ui::make<ui::TableViewCell>("Cell");
    cell->setBackgroundColor(ui::Color::clear());
    cell->setSelectedBackgroundColor(kMarkedRow);
    cell->textLabel().setText(megapixelsText(m_sizes[static_cast<std::size_t>(path.section)]));
    cell->textLabel().setFont(ui::Font::named("NeoSansW1G-Regular", 14));
    cell->textLabel().setTextColor(ui::palette::kPaleBlue);
    const bool marked = path.section == m_selectedIndex;
    if (m_tablet) {
        cell->setAccessoryView(marked ? ui::make<ui::ImageView>(imageNamed("blue_check_icon.png")) : nullptr);
    } else {
        // The phone lights the marked row: the table keeps it selected.
        cell->setAccessoryView(nullptr);
    }
    return cell;
}

void SettingsExpandedButton::didSelectRow(ui::TableView&, ui::IndexPath path) { choose(path.section); }

void SettingsExpandedButton::choose(int index)
{
    // With four sizes, 0 to 3 pass; -1 and 4 leave the setting, the mark and the delegate
    // untouched.
    if (index < 0 || index >= static_cast<int>(m_sizes.size()))
        return;
    const float megapixels = m_sizes[static_cast<std::size_t>(index)];
    // The setting and the index are updated before the delegate is called, so a delegate that
    // reads the setting finds the new size.
    Settings::sharedSettings().setMaxImageSizeInMegapixelsSupported(megapixels);
    m_selectedIndex = index;
    m_table->deselectRow({index, 0}, true);
    // The size itself goes to the delegate, not its text read back.
    if (m_delegate)
        m_delegate->selectListItem(megapixels);
    reload();
}

void SettingsExpandedButton::reload()
{
    m_table->reloadData();
    // The selection is applied after the reload so that it lands on the fresh rows; on a phone it
    // is the only mark of the choice.
    if (!m_tablet && m_selectedIndex < static_cast<int>(m_sizes.size()))
        m_table->selectRow({m_selectedIndex, 0});
}

}  // namespace settings
