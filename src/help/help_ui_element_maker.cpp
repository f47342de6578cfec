/*
 * Makes the views of the help pages, with sizes worked out from the measured text. A caption is a
 * single label that is its own plate; a text box is a plate with a label inside, and both kinds of
 * box come from `textBox` with their own top inset and radius. The two balloons set such a box
 * beside a picture. One maker for phones and one for tablets are shared behind a lock, and the
 * maker's tablet flag decides the font size and the picture set.
 */
#include "help/help_ui_element_maker.h"

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "settings/bundle_images.h"
#include "settings/sys_info.h"

#include <algorithm>
#include <mutex>

namespace help {

namespace {

constexpr char kFontName[] = "HelveticaNeue-Bold";
/// A text box keeps its text this far from its left and right edges, and
/// this far from its top and bottom.
constexpr double kSidePadding = 5;
constexpr double kTopPadding = 8;
/// The small text box moves its text up by this much.
constexpr double kSmallTopShift = 5;
/// The gap between a balloon's icon and its text.
constexpr double kIconGap = 2;

std::mutex g_makerLock;
// Gives the slot itself, which may be empty, so that callers can fill or reset it. Call it with
// `g_makerLock` held; it takes no lock of its own.
std::unique_ptr<HelpUIElementMaker>& sharedMaker(bool tablet)
{
    static std::unique_ptr<HelpUIElementMaker> makers[2];
    return makers[tablet ? 1 : 0];
}

}  // namespace

ui::Image HelpUIElementMaker::picture(std::string_view name) const
{
    // The device type comes from this maker and the rest of the profile from the running device,
    // so a tablet maker finds tablet pictures even when the program plays a phone.
    settings::PictureDevice device = settings::PictureDevice::current();
    device.tablet = m_tablet;
    return settings::imageNamed(name, device);
}

HelpUIElementMaker& HelpUIElementMaker::sharedHelpLabelMaker()
{
    return sharedHelpLabelMaker(SysInfo::sharedInfo().getIsiPadDevice());
}

HelpUIElementMaker& HelpUIElementMaker::sharedHelpLabelMaker(bool tablet)
{
    const std::lock_guard lock(g_makerLock);
    auto& maker = sharedMaker(tablet);
    if (!maker)
        maker = std::make_unique<HelpUIElementMaker>(tablet);
    return *maker;
}

void HelpUIElementMaker::releaseSharedHelpLabelMaker()
{
    // References handed out earlier dangle after this, so ask for the maker again instead of
    // keeping one. Views already made hold no link to their maker and stay valid.
    const std::lock_guard lock(g_makerLock);
    sharedMaker(false).reset();
    sharedMaker(true).reset();
}

ui::Font HelpUIElementMaker::getFont() const { return ui::Font::named(kFontName, getFontSize()); }

double HelpUIElementMaker::getFontHeight() const { return getFont().lineHeight(); }

ui::Color HelpUIElementMaker::getBackgroundColor() const
{
    return ui::Color::rgb(7, 67, 126, 0.7);
}

std::shared_ptr<ui::View> HelpUIElementMaker::createLabel(const ui::Rect& frame, std::string_view text) const
{
    auto label = ui::make<ui::Label>(frame);
    label->setFont(getFont());
    label->setTextColor(getTextColor());
    label->setBackgroundColor(getBackgroundColor());
    label->setText(std::string(text));
    label->setAlignment(ui::TextAlignment::KCenter);
    label->setNumberOfLines(1);
    label->setLineBreakMode(ui::LineBreakMode::KClip);
    const ui::Font font = getFont();
    // The corner radius is added on both sides so that the centred text stays off the round
    // corners.
    label->setFrame({frame.x, frame.y, font.width(text) + 2 * getCornerRadius(), font.lineHeight()});
    label->setUserInteractionEnabled(false);
    label->setClipsToBounds(true);
    label->setCornerRadius(getCornerRadius());
    return label;
}

std::shared_ptr<ui::View> HelpUIElementMaker::textBox(const ui::Rect& frame, std::string_view text,
                                                      double topInset, double radius) const
{
    const ui::Font font = getFont();
    const double oneLine = font.width(text);
    double width = frame.width;
    // The frame's width is an upper limit. With a limit of 200, a text 60 wide gets a box of 60 +
    // 20 = 80, and its label 70, so it still fits on one line; a text 300 wide keeps the 200 and
    // wraps.
    if (width > oneLine + 2 * getCornerRadius())
        width = oneLine + 2 * getCornerRadius();
    auto text_label = ui::make<ui::Label>();
    text_label->setFont(font);
    text_label->setTextColor(getTextColor());
    text_label->setText(std::string(text));
    text_label->setAlignment(ui::TextAlignment::KCenter);
    text_label->setNumberOfLines(0);
    text_label->setLineBreakMode(ui::LineBreakMode::KWordWrap);
    text_label->setUserInteractionEnabled(false);
    // A frame narrower than the two paddings would give a negative width; the label gets at least
    // 1.
    const double textWidth = std::max(1.0, width - 2 * kSidePadding);
    const ui::Size fitted = text_label->sizeThatFits({textWidth, 0});
    const double height = fitted.height + kTopPadding + topInset;
    text_label->setFrame({kSidePadding, topInset, textWidth, fitted.height});

    auto box = ui::make<ui::View>(ui::Rect{frame.x, frame.y, width, height});
    box->setBackgroundColor(getBackgroundColor());
    box->setCornerRadius(radius);
    box->setUserInteractionEnabled(false);
    box->addSubview(text_label);
    return box;
}

std::shared_ptr<ui::View> HelpUIElementMaker::createTexView(const ui::Rect& frame, std::string_view text) const
{
    return textBox(frame, text, kTopPadding, getCornerRadius());
}

std::shared_ptr<ui::View> HelpUIElementMaker::createSmallTexView(const ui::Rect& frame, std::string_view text) const
{
    // Only the top inset shrinks, from 8 to 3; the 8 below the text stays, so the box is 11 higher
    // than its text, where the larger one is 16 higher.
    return textBox(frame, text, kTopPadding - kSmallTopShift, getCornerRadius() / 2);
}

std::shared_ptr<ui::View> HelpUIElementMaker::createInfoElement(std::string_view icon, std::string_view text,
                                                                const ui::Rect& frame) const
{
    auto balloon = ui::make<ui::View>(frame);
    balloon->setUserInteractionEnabled(false);
    auto iconView = ui::make<ui::ImageView>(picture(icon));
    const ui::Size iconSize = iconView->sizeThatFits({});
    iconView->setFrame({0, 0, iconSize.width, iconSize.height});
    auto box = createTexView({iconSize.width + kIconGap, 0, frame.width - iconSize.width, frame.height}, text);
    const ui::Rect boxFrame = box->frame();
    // The balloon's size is known only once the box has wrapped its text. An icon 30 wide and a
    // box 80 wide put the box at 32 and make the balloon 112 wide.
    balloon->setFrame({frame.x, frame.y, boxFrame.x + boxFrame.width, std::max(boxFrame.height, iconSize.height)});
    balloon->addSubview(iconView);
    balloon->addSubview(box);
    return balloon;
}

std::shared_ptr<ui::View> HelpUIElementMaker::createLTInfoElement(std::string_view icon, std::string_view text,
                                                                  const ui::Rect& frame) const
{
    auto balloon = ui::make<ui::View>(frame);
    balloon->setUserInteractionEnabled(false);
    auto iconView = ui::make<ui::ImageView>(picture(icon));
    const ui::Size iconSize = iconView->sizeThatFits({});
    iconView->setFrame({frame.width - iconSize.width, 0, iconSize.width, iconSize.height});
    auto box = createTexView({0, 0, frame.width - iconSize.width - kIconGap, frame.height}, text);
    // The width stays the frame's, so the icon keeps to the right edge however short the text is.
    // In a frame 200 wide with an icon of 30, the box may take 168; a box of 80 leaves 90 free
    // before the icon.
    balloon->setFrame({frame.x, frame.y, frame.width, std::max(box->frame().height, iconSize.height)});
    balloon->addSubview(iconView);
    balloon->addSubview(box);
    return balloon;
}

}  // namespace help
