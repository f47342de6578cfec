/*
 * Builds one settings button with its caption and value labels, and refreshes the value
 * afterwards. The make function lays out the fixed parts but sets no value text, so a call to show
 * or showResolution has to follow. The style kept at creation supplies the sizes for those later
 * updates, and its phoneLayout flag chooses between fitted and fixed boxes.
 */
#include "settings/panels/option_button.h"

#include "platform/localization.h"
#include "platform/ui/font.h"
#include "platform/ui/palette.h"
#include "settings/bundle_images.h"

#include <algorithm>
#include <cmath>

namespace settings {

namespace {

constexpr const char* kFont = "NeoSansW1G-Regular";
constexpr double kMeasureWidth = 150;
/// The unit's box before it is measured.
constexpr double kUnitWidth = 30;
/// The cap and its unit keep this much of the button's width free.
constexpr double kPairMargin = 4;

std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, double size)
{
    auto label = ui::make<ui::Label>(frame);
    label->setFont(ui::Font::named(kFont, size));
    label->setTextColor(ui::palette::kPaleBlue);
    label->setBackgroundColor(ui::Color::clear());
    // Taps on a label have to reach the button beneath it.
    label->setUserInteractionEnabled(false);
    return label;
}

}  // namespace

OptionButton OptionButton::make(const SettingsRow& row, int tag, const ui::Rect& frame, const OptionButtonStyle& style,
                                double captionFont)
{
    OptionButton b;
    b.m_style = style;
    b.button = ui::make<ui::Button>(frame);
    b.button->setTag(tag);
    b.button->setBackgroundImage(imageNamed(style.background), ui::KStateNormal);
    b.button->setBackgroundImage(imageNamed(style.highlightedBackground), ui::KStateHighlighted);
    b.button->setBackgroundColor(ui::Color::clear());

    b.caption = makeLabel(style.captionBox, captionFont);
    b.caption->setNumberOfLines(4);
    b.caption->setAlignment(ui::TextAlignment::KCenter);
    b.caption->setText(platform::localized(row.caption));
    if (style.phoneLayout) {
        ui::Size fitted = b.caption->sizeThatFits({style.captionBox.width, 0});
        fitted.width = std::min(std::ceil(fitted.width), style.captionBox.width);
        fitted.height = std::ceil(fitted.height);
        // Centres the fitted caption in the upper half: in a button 100 high, a caption 30 high
        // gets y (50 - 30) / 2 = 10.
        b.caption->setFrame({std::trunc((frame.width - fitted.width) / 2),
                             std::trunc((frame.height / 2 - fitted.height) / 2), fitted.width, fitted.height});
    }
    b.button->addSubview(b.caption);

    b.value = makeLabel(style.valueBox, style.valueFont);
    b.value->setTag(row.valueTag);
    b.value->setNumberOfLines(1);
    b.value->setAlignment(ui::TextAlignment::KCenter);
    b.button->addSubview(b.value);
    // The other rows leave unit null, so showResolution, which measures it, may be called for this
    // row only.
    if (row.option == SettingsOption::KMaxResolution) {
        b.value->setAlignment(ui::TextAlignment::KRight);
        b.unit = makeLabel({0, style.valueBox.y, kUnitWidth, style.valueBox.height}, style.unitFont);
        b.unit->setTag(row.valueTag + (tag == row.phoneTag ? 1010 : 1000));
        b.unit->setAlignment(ui::TextAlignment::KLeft);
        b.unit->setText(platform::localized("MP"));
        b.button->addSubview(b.unit);
    }
    return b;
}

void OptionButton::show(bool on)
{
    value->setText(onOffText(on));
    if (!m_style.phoneLayout)
        return;
    // The height depends on the text just set, so the text comes first. A tablet's value keeps the
    // box it was made with.
    const double height = std::ceil(value->sizeThatFits({m_style.valueBox.width, 0}).height);
    value->setFrame({0, m_style.phoneValueY, m_style.size.width, height});
}

void OptionButton::showResolution(float megapixels)
{
    value->setText(maxResolutionValueText(megapixels));
    centreResolutionPair();
}

void OptionButton::centreResolutionPair()
{
    // The number and its unit side by side, centred as a pair; a number too
    // wide for the button ("No limit" in a long language) is set smaller.
    const double available = m_style.size.width - 2 * kPairMargin;
    // Starts again from the style's full size on each call, so a short number after a long one
    // grows back.
    ui::Font font = ui::Font::named(kFont, m_style.valueFont);
    const double unitWidth = std::ceil(unit->sizeThatFits({kMeasureWidth, 0}).width);
    double numberWidth = std::ceil(font.width(value->text()));
    // The unit keeps its size and the number gives way. With 92 available, a unit of 20 and a
    // number 120 wide at size 40, the new size is floor(40 * 72 / 120) = 24. The width is then
    // measured again for the centring.
    if (numberWidth + unitWidth > available) {
        font = font.withSize(std::floor(font.size() * (available - unitWidth) / numberWidth));
        numberWidth = std::ceil(font.width(value->text()));
    }
    value->setFont(font);
    const double height = std::ceil(std::max(font.lineHeight(), unit->font().lineHeight()));
    const double y = m_style.phoneLayout ? m_style.phoneValueY : m_style.valueBox.y;
    // In a button 100 wide, a number of 60 and a unit of 20 start at 10 and 70.
    const double left = std::trunc((m_style.size.width - numberWidth - unitWidth) / 2);
    value->setFrame({left, y, numberWidth, std::max(height, m_style.valueBox.height)});
    unit->setFrame({left + numberWidth, y, unitWidth, std::max(height, m_style.valueBox.height)});
}

}  // namespace settings
