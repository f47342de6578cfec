/*
 * Lays the settings rows out as a horizontal strip of option buttons and keeps their values
 * current. Taps are handled by tag: plain options toggle here, while maximum resolution and
 * history go to the delegate. New values for those two are shown through
 * setMaxResolutionLabelValue and enableHistory_2.
 */
#include "settings/panels/settings_scroll_view_2.h"

#include "settings/bundle_images.h"
#include "settings/settings.h"

#include <cmath>

namespace settings {

namespace {

constexpr double kGap = 10;
constexpr double kCaptionFont = 14;

}  // namespace

SettingsScrollView_2::SettingsScrollView_2(const ui::Rect& frame) : CustomScrollView(frame)
{
    const ui::Size cell = imageNamed("horizontal_cell.png").size();
    const OptionButtonStyle style{
        .background = "horizontal_cell.png",
        .highlightedBackground = "horizontal_cell_highlighted.png",
        .size = {cell.width + 1, cell.height},
        .captionBox = {2, 4, std::trunc(cell.width + 1 - 4), std::trunc(cell.height / 3)},
        .captionFont = kCaptionFont,
        .valueBox = {0, std::trunc(cell.height / 2.5), cell.width + 1 - 4, std::trunc(cell.height / 3)},
        .valueFont = 40,
        .unitFont = 12,
        .phoneLayout = false,
        .phoneValueY = 0,
    };
    for (std::size_t i = 0; i < std::size(kSettingsRows); ++i) {
        const SettingsRow& row = kSettingsRows[i];
        OptionButton b = OptionButton::make(
            row, row.tabletTag, {std::trunc(static_cast<double>(i) * (cell.width + kGap)), 0, cell.width + 1, cell.height},
            style, kCaptionFont);
        // Copied by value into the handler, which outlives this round of the loop.
        const int tag = row.tabletTag;
        b.button->onTap([this, tag] { settingsButtonPressed(tag); });
        if (row.option == SettingsOption::KMaxResolution)
            b.showResolution(Settings::sharedSettings().maxImageSizeInMegapixelsSupported());
        else
            b.show(optionValue(row.option));
        addSubview(b.button);
        m_buttons.push_back(std::move(b));
    }
    // No gap follows the last button: five cells of 100 would give 5 * 110 - 10 = 540.
    setContentSize({(cell.width + kGap) * static_cast<double>(std::size(kSettingsRows)) - kGap, cell.height});
}

OptionButton& SettingsScrollView_2::button(int tag)
{
    for (OptionButton& b : m_buttons)
        if (b.button->tag() == tag)
            return b;
    // An unknown tag falls back to the first button, as a reference cannot be null; optionButton
    // returns null instead.
    return m_buttons.front();
}

ui::Button* SettingsScrollView_2::optionButton(int tag) const
{
    for (const OptionButton& b : m_buttons)
        if (b.button->tag() == tag)
            return b.button.get();
    return nullptr;
}

const ui::Label& SettingsScrollView_2::valueLabel(int tag) const
{
    for (const OptionButton& b : m_buttons)
        if (b.button->tag() == tag)
            return *b.value;
    return *m_buttons.front().value;
}

void SettingsScrollView_2::settingsButtonPressed(int tag)
{
    const SettingsRow* row = rowWithTabletTag(tag);
    if (!row)
        return;
    switch (row->option) {
    case SettingsOption::KMaxResolution:
        if (m_delegate)
            m_delegate->showOrHideExpandedList();
        return;
    case SettingsOption::KKeepHistory:
        if (m_delegate)
            m_delegate->onHistoryBtnValueChanged_2();
        return;
    default:
        // The label shows the state that toggleOption returns, so the option is not read a second
        // time.
        button(tag).show(toggleOption(row->option));
        return;
    }
}

void SettingsScrollView_2::setMaxResolutionLabelValue(float megapixels)
{
    // Stores the limit as well as showing it, so a caller need not write the setting itself.
    Settings::sharedSettings().setMaxImageSizeInMegapixelsSupported(megapixels);
    button(rowOf(SettingsOption::KMaxResolution).tabletTag).showResolution(megapixels);
}

void SettingsScrollView_2::enableHistory_2(bool enabled)
{
    // The delegate is told first if there is one; the button here is updated either way.
    if (m_delegate)
        m_delegate->enableHistoryBtn(enabled);
    button(rowOf(SettingsOption::KKeepHistory).tabletTag).show(enabled);
}

}  // namespace settings
