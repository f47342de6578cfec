/*
 * Builds the phone card: two pages of option buttons with page dots, a size list that slides out
 * from under Max Resolution, and Clear History at the bottom. A tap reaches settingsButtonPressed
 * with the button's tag, which leads to a row and its option. Plain options switch at once, Max
 * Resolution opens or closes the list, and Keep History goes to the delegate and returns through
 * enableHistory_2 once the setting is stored. The list and its tap catcher live inside the scroll
 * view, so the order in which the buttons are added decides what an open list covers.
 */
#include "settings/panels/settings_view_small.h"

#include "platform/localization.h"
#include "platform/ui/animation.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/palette.h"
#include "settings/bundle_images.h"
#include "settings/settings.h"

#include <cmath>

namespace settings {

namespace {

constexpr double kCaptionFont = 12;
constexpr double kSmallerCaptionFont = 11;
constexpr double kHistoryFont = 14;
constexpr ui::Size kButtonSize{90, 100};
constexpr ui::Rect kScrollFrame{45, 40, 200, 220};
// Two pages of 200. At 100 the content is lower than the 220-point frame, so it scrolls only
// sideways; the second row of buttons, from 110 to 210, still falls inside the frame.
constexpr ui::Size kContentSize{400, 100};
constexpr ui::Rect kPageDotsFrame{90, 254, 100, 20};
constexpr double kClearHistoryInset = 14;
constexpr double kClearHistoryHeight = 32;
constexpr double kHistoryFade = 0.2;

/// Where each row's button stands in the scroll view's content: the first
/// page holds x 0 to 199, the second 200 to 399.
constexpr ui::Point kButtonOrigins[] = {{0, 0}, {100, 0}, {0, 110}, {100, 110}, {200, 0}, {300, 0}, {200, 110}};
/// Back to front in the scroll view, by row; the tap catcher and the list
/// lie between the last two, so the open list covers all but Max Resolution.
constexpr int kStacking[] = {2, 6, 5, 4, 3, 1};

// With 90 by 100 buttons the caption box is 86 by 40 from y 4, and the value box 86 by 33 from y
// 40, as 100 / 3 is cut to 33.
const OptionButtonStyle kStyle{
    .background = "horizontal_cell_2.png",
    .highlightedBackground = "horizontal_cell_2_highlighted.png",
    .size = kButtonSize,
    .captionBox = {2, 4, kButtonSize.width - 4, std::trunc(kButtonSize.height / 2.5)},
    .captionFont = kCaptionFont,
    .valueBox = {0, 40, kButtonSize.width - 4, std::trunc(kButtonSize.height / 3)},
    .valueFont = 24,
    .unitFont = 10,
    .phoneLayout = true,
    .phoneValueY = 50,
};

}  // namespace

// Uses only the width and height of the given frame, to centre a card of fixed size: in a frame
// 375 wide, a card of 290 would start at x 42, cut from 42.5.
SettingsViewSmall::SettingsViewSmall(const ui::Rect& frame)
    : ui::View({std::trunc((frame.width - kPanelSize.width) / 2), (frame.height - kPanelSize.height) / 2,
                kPanelSize.width, kPanelSize.height})
{
    setBackgroundColor(ui::Color::clear());
    m_clearHistoryBtnIsVisible = Settings::sharedSettings().historyEnabled();
    m_background = ui::make<ui::ImageView>(imageNamed("settings_panel_small.png"));
    m_background->sizeToFit();
    m_backgroundSmaller = ui::make<ui::ImageView>(imageNamed("save_panel_small.png"));
    m_backgroundSmaller->sizeToFit();
    m_background->setAlpha(m_clearHistoryBtnIsVisible ? 1 : 0);
    m_backgroundSmaller->setAlpha(m_clearHistoryBtnIsVisible ? 0 : 1);
    addSubview(m_background);
    addSubview(m_backgroundSmaller);

    auto icon = ui::make<ui::ImageView>(imageNamed("settings_top_icon.png"));
    const ui::Size iconSize = icon->sizeThatFits({});
    icon->setFrame({10, 5, iconSize.width, iconSize.height});
    addSubview(icon);
    const double titleX = 10 + iconSize.width + 5;
    // The title ends two icon widths before the card's right edge: an icon 20 wide puts it at x 35
    // with the card's width less 75, so it stops 40 short.
    auto title = ui::make<ui::Label>(ui::Rect{titleX, 10, kPanelSize.width - (10 + 3 * iconSize.width + 5), 16});
    title->setText(platform::localized("Settings"));
    title->setTextColor(ui::Color::white(1));
    title->setFont(ui::Font::named("NeoSansW1G-Medium", 14));
    addSubview(title);

    m_scrollView = ui::make<CustomScrollView>(kScrollFrame);
    m_scrollView->setBackgroundColor(ui::Color::clear());
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsScrollIndicators(false);
    addSubview(m_scrollView);
    buildButtons();
    m_scrollView->setContentSize(kContentSize);
    // scrolled() uses m_pageDots, so nothing may scroll before the dots are made below. The
    // content size is set before the handler goes in.
    m_scrollView->onScroll = [this](ui::ScrollView&) { scrolled(); };
    m_scrollView->onEndDecelerating = [this](ui::ScrollView&) { hideExpandedList(); };

    m_pageDots = ui::make<PageControl>(kPageDotsFrame);
    m_pageDots->setNumberOfPages(2);
    m_pageDots->setCurrentPage(0);
    addSubview(m_pageDots);

    buildClearHistoryButton();
}

void SettingsViewSmall::buildButtons()
{
    // The position and stacking tables go by row index, so they fit exactly seven rows in
    // kSettingsRows: every row needs an origin here, and kStacking reaches up to index 6. Row 0
    // has to be Max Resolution, as it is added last, on top.
    for (std::size_t i = 0; i < std::size(kSettingsRows); ++i) {
        const SettingsRow& row = kSettingsRows[i];
        // A row without a language uses the normal size; otherwise the smaller font applies when
        // the first language is the one the row names.
        const double captionFont =
            row.smallerCaptionLanguage && firstLanguageIs(row.smallerCaptionLanguage) ? kSmallerCaptionFont
                                                                                      : kCaptionFont;
        OptionButton b = OptionButton::make(
            row, row.phoneTag, {kButtonOrigins[i].x, kButtonOrigins[i].y, kButtonSize.width, kButtonSize.height},
            kStyle, captionFont);
        const int tag = row.phoneTag;
        // The handler keeps the tag and not a reference to b, because b is moved into the vector,
        // which may move its elements again as it grows.
        b.button->onTap([this, tag] { settingsButtonPressed(tag); });
        if (row.option == SettingsOption::KMaxResolution)
            b.showResolution(Settings::sharedSettings().maxImageSizeInMegapixelsSupported());
        else
            b.show(optionValue(row.option));
        m_buttons.push_back(std::move(b));
    }

    const ui::Size cell = imageNamed("horizontal_cell_2.png").size();
    // The extra 10 points are taken off again when the list opens: a cell 100 high gives a list of
    // 110 that comes to rest at y 100, right under the cell.
    m_tableSize = {0, 0, cell.width, cell.height + 10};
    m_expandedList = ui::make<SettingsExpandedButton>(m_tableSize, false);
    m_expandedList->setListItemDelegate(this);
    m_expandedList->setHidden(true);
    m_expandedList->setAutoresizingMask(ui::KFlexibleMargins);

    m_addView = ui::make<ui::View>(ui::Rect{0, 0, kPanelSize.width, kPanelSize.height});
    m_addView->setAutoresizingMask(ui::KFlexibleSize);
    // While the list is open this view lies over the other six buttons, so a tap on one of them
    // closes the list instead of switching its option. Max Resolution stays above it and still
    // takes its own taps.
    m_addView->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { showOrHideExpandedList(); }));
    m_addView->setHidden(true);

    for (int index : kStacking)
        m_scrollView->addSubview(m_buttons[static_cast<std::size_t>(index)].button);
    m_scrollView->addSubview(m_addView);
    m_scrollView->addSubview(m_expandedList);
    m_scrollView->addSubview(m_buttons[0].button);
}

void SettingsViewSmall::buildClearHistoryButton()
{
    const ui::Image background = imageNamed("clear_history_btn_bg_2.png");
    const double iconHeight = imageNamed("settings_top_icon.png").size().height;
    const double width = kPanelSize.width - 2 * kClearHistoryInset;
    // An icon 20 high puts the top 35 points above the card's lower edge, so the 32-point button
    // ends 3 points before it.
    m_clearHistoryButton = ui::make<ui::Button>(
        ui::Rect{kClearHistoryInset, kPanelSize.height - (iconHeight * 1.5 + 5), width, kClearHistoryHeight});
    m_clearHistoryButton->setBackgroundImage(background, ui::KStateNormal);
    m_clearHistoryButton->setBackgroundImage(imageNamed("clear_history_btn_bg_2_highlighted.png"),
                                             ui::KStateHighlighted);
    m_clearHistoryButton->setAutoresizingMask(ui::KFlexibleMargins);
    m_clearHistoryButton->onTap([this] { historyBtnPressed(); });

    const double imageHeight = background.size().height;
    auto caption = ui::make<ui::Label>(ui::Rect{10, 0, width - 45, kClearHistoryHeight});
    caption->setFont(ui::Font::named("NeoSansW1G-Regular", kHistoryFont));
    caption->setTextColor(ui::palette::kPaleBlue);
    caption->setText(platform::localized("Clear History"));
    caption->setUserInteractionEnabled(false);
    const ui::Size fitted = caption->sizeThatFits({width - 14, 9999});
    // Centred on the picture's height, not the button's, to match the value label, which is as
    // high as the picture.
    caption->setFrame({10, std::trunc((imageHeight - fitted.height) / 2), fitted.width, fitted.height});
    m_clearHistoryButton->addSubview(caption);

    m_historyValueLabel = ui::make<ui::Label>(ui::Rect{0, 0, std::trunc(width - 10), imageHeight});
    m_historyValueLabel->setFont(ui::Font::named("NeoSansW1G-Regular", kHistoryFont));
    m_historyValueLabel->setTextColor(ui::palette::kPaleBlue);
    m_historyValueLabel->setAlignment(ui::TextAlignment::KRight);
    m_historyValueLabel->setUserInteractionEnabled(false);
    m_clearHistoryButton->addSubview(m_historyValueLabel);
    // Comes after the label is made, since it writes into it.
    setHistoryValue();
    m_clearHistoryButton->setAlpha(m_clearHistoryBtnIsVisible ? 1 : 0);
    m_clearHistoryButton->setUserInteractionEnabled(m_clearHistoryBtnIsVisible);
    addSubview(m_clearHistoryButton);
}

// An unknown tag gives the first button, so the reference is always valid as long as m_buttons is
// filled.
OptionButton& SettingsViewSmall::button(int tag)
{
    for (OptionButton& b : m_buttons)
        if (b.button->tag() == tag)
            return b;
    return m_buttons.front();
}

// Unlike button(), answers an unknown tag with null, so callers can tell that nothing matched.
ui::Button* SettingsViewSmall::optionButton(int tag) const
{
    for (const OptionButton& b : m_buttons)
        if (b.button->tag() == tag)
            return b.button.get();
    return nullptr;
}

const ui::Label& SettingsViewSmall::valueLabel(int tag) const
{
    for (const OptionButton& b : m_buttons)
        if (b.button->tag() == tag)
            return *b.value;
    return *m_buttons.front().value;
}

void SettingsViewSmall::settingsButtonPressed(int tag)
{
    // Tags are not row indexes, so the row is looked up; a tag without a row is ignored.
    const SettingsRow* row = rowWithPhoneTag(tag);
    if (!row)
        return;
    switch (row->option) {
    case SettingsOption::KMaxResolution:
        showOrHideExpandedList();
        return;
    case SettingsOption::KKeepHistory:
        // The button's text is left alone here: the switch may still be refused, and
        // enableHistory_2 shows the new state if it goes through.
        if (m_delegate)
            m_delegate->onHistoryValueChanged_2();
        return;
    default:
        // toggleOption hands back the value to show, so the text follows the option without a
        // second lookup.
        button(tag).show(toggleOption(row->option));
        return;
    }
}

void SettingsViewSmall::showOrHideExpandedList()
{
    if (m_expandedListIsVisible)
        hideExpandedList();
    else
        showExpandedList();
    m_expandedListIsVisible = !m_expandedListIsVisible;
}

void SettingsViewSmall::showExpandedList()
{
    ui::AnimationOptions options;
    options.delay = 0.05;
    options.curve = ui::AnimationCurve::KEaseOut;
    const std::weak_ptr<ui::View> weak = shared_from_this();
    // Nothing is animated in this first step; it only carries the delay and the completion that
    // reveals the list.
    ui::animate(0.2, [] {}, [this, weak](bool) {
        if (weak.expired())
            return;
        m_addView->setHidden(false);
        m_expandedList->setHidden(false);
        m_expandedList->setAlpha(1);
        // Starts at the content's origin, behind Max Resolution, which stands at the same place
        // and is stacked above.
        m_expandedList->setFrame({0, 0, m_tableSize.width, m_tableSize.height});
        ui::animate(0.3, [this] {
            m_expandedList->setFrame({0, m_tableSize.height - 10, m_tableSize.width, m_tableSize.height});
        });
        m_expandedList->flashScrollIndicators();
    }, options);
}

void SettingsViewSmall::hideExpandedList()
{
    // scrolled() calls this on every scroll step and touchesBegan on every touch; without the
    // check each call would start another slide for a list that is already hidden.
    if (m_expandedList->isHidden())
        return;
    ui::AnimationOptions options;
    options.delay = 0.2;
    options.curve = ui::AnimationCurve::KEaseOut;
    const std::weak_ptr<ui::View> weak = shared_from_this();
    ui::animate(0.25, [this] { m_expandedList->setFrame({0, 0, m_tableSize.width, m_tableSize.height}); },
                [this, weak](bool) {
                    if (weak.expired())
                        return;
                    ui::animate(0.2, [this] { m_expandedList->setAlpha(0); });
                    // The list is left hidden and at alpha 0, which is why showExpandedList sets
                    // the alpha back to 1 along with showing it.
                    m_expandedList->setHidden(true);
                    m_addView->setHidden(true);
                },
                options);
}

void SettingsViewSmall::selectListItem(float megapixels)
{
    setMaxResolutionLabelValue(megapixels);
    m_expandedListIsVisible = false;
    hideExpandedList();
}

// Stores the size as well as showing it, so the setting and the button's text change together.
void SettingsViewSmall::setMaxResolutionLabelValue(float megapixels)
{
    Settings::sharedSettings().setMaxImageSizeInMegapixelsSupported(megapixels);
    button(rowOf(SettingsOption::KMaxResolution).phoneTag).showResolution(megapixels);
}

void SettingsViewSmall::setHistoryValue()
{
    // With the history off the label keeps its last text, which is refreshed when the history is
    // switched on again.
    if (!Settings::sharedSettings().historyEnabled())
        return;
    m_historyValueLabel->setText(historySizeText(historySizeInBytes()));
}

// Returns the text as last written; it does not measure the history anew.
std::string SettingsViewSmall::getHistoryValue() const { return m_historyValueLabel->text(); }

void SettingsViewSmall::historyBtnPressed()
{
    if (m_delegate)
        m_delegate->clearHistorySmall_2();
    // The question may still be open at this point, so this shows the current size; the container
    // refreshes it again after a Yes.
    setHistoryValue();
}

// Expects the new setting to be stored already, because the size text is refreshed only while the
// stored setting is on.
void SettingsViewSmall::enableHistory_2(bool enabled)
{
    enableHistoryBtn(enabled);
    button(rowOf(SettingsOption::KKeepHistory).phoneTag).show(enabled);
}

void SettingsViewSmall::enableHistoryBtn(bool enabled)
{
    m_clearHistoryBtnIsVisible = enabled;
    // A transparent button takes no touches.
    m_clearHistoryButton->setUserInteractionEnabled(enabled);
    // The button is faded but never hidden, so its touches are switched separately from its alpha.
    ui::animate(kHistoryFade, [this, enabled] {
        m_background->setAlpha(enabled ? 1 : 0);
        m_backgroundSmaller->setAlpha(enabled ? 0 : 1);
        m_clearHistoryButton->setAlpha(enabled ? 1 : 0);
    });
    if (enabled)
        setHistoryValue();
}

void SettingsViewSmall::scrolled()
{
    hideExpandedList();
    const double width = m_scrollView->frame().width;
    // Changes page at the halfway point: with a width of 200, offset 0 gives floor(-0.5) + 1 = 0,
    // 99 still gives 0, and 100 gives floor(0) + 1 = 1. The floor matters, as a plain cast would
    // turn -0.5 into 0 and report page 1 at the start.
    const auto page = static_cast<long long>(std::floor((m_scrollView->contentOffset().x - width / 2) / width) + 1);
    if (page != m_pageDots->currentPage())
        m_pageDots->setCurrentPage(page);
}

void SettingsViewSmall::touchesBegan(const std::vector<ui::Touch>&)
{
    // The touch stays on the card: only a touch beside it closes the settings.
    m_expandedListIsVisible = false;
    hideExpandedList();
}

}  // namespace settings
