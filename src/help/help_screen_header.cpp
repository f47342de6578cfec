/*
 * Builds the backdrop, back button and mark that the help screens share, and styles the cells of
 * their tables. The header function adds its views from back to front and returns them, leaving
 * the title pointer empty for the caller. A new cell gets its arrow first and then passes through
 * the same styling function that callers can use on a cell of their own.
 */
#include "help/help_screen_header.h"

#include "settings/bundle_images.h"
#include "settings/image_util.h"

#include <cmath>

namespace help {

namespace {

constexpr ui::Color kCellBackground{0.055, 0.25, 0.498, 0.2};
constexpr ui::Color kDetail = ui::Color::white(0.933);
const char* const kCellIdentifier = "Cell";

}  // namespace

HelpScreenHeader addHelpScreenHeader(ui::View& view, double backTopFactor, double handTopFactor,
                                     std::function<void()> back)
{
    HelpScreenHeader header;
    const ui::Rect bounds = view.bounds();
    // The backdrop goes in first so that the button and the mark lie above it.
    header.background = ui::make<ui::ImageView>(
        UIImageUtil::blendImage(settings::imageNamed("bg_gradient.png"), HelpScreenHeader::kTint));
    header.background->setFrame(bounds);
    header.background->setContentMode(ui::ContentMode::KScaleToFill);
    header.background->setAutoresizingMask(ui::KFlexibleSize);
    header.background->setUserInteractionEnabled(false);
    view.addSubview(header.background);

    const ui::Image backImage = settings::imageNamed("back_btn.png");
    const ui::Size b = backImage.size();
    // Leaves a third of the button's width free on the right: in a view 320 wide, a button 30 wide
    // starts at 280 and ends at 310.
    header.backButton = ui::make<ui::Button>(ui::Rect{bounds.width - b.width - b.width / 3, b.height * backTopFactor, b.width, b.height});
    header.backButton->setBackgroundImage(backImage, ui::KStateNormal);
    header.backButton->setBackgroundImage(settings::imageNamed("back_btn_highlighted.png"), ui::KStateHighlighted);
    header.backButton->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleBottomMargin);
    header.backButton->onTap(std::move(back));
    view.addSubview(header.backButton);

    const ui::Image hand = settings::imageNamed("hand.png");
    header.hand = ui::make<ui::ImageView>(hand);
    // Cut to whole points: a picture 49 wide starts at 9, not 9.8.
    header.hand->setFrame({std::trunc(hand.size().width / 5), std::trunc(hand.size().height * handTopFactor),
                           hand.size().width, hand.size().height});
    header.hand->setAutoresizingMask(ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);
    view.addSubview(header.hand);
    return header;
}

ui::Font helpTableTitleFont(bool tablet) { return ui::Font::named("HelveticaNeue-Bold", tablet ? 18 : 13.5); }
ui::Font helpTableDetailFont(bool tablet) { return ui::Font::named("HelveticaNeue", tablet ? 16 : 12); }

void styleHelpTableCell(ui::TableViewCell& cell, bool tablet)
{
    cell.setBackgroundColor(kCellBackground);
    for (ui::Label* label : {&cell.textLabel(), &cell.detailTextLabel()}) {
        label->setBackgroundColor(ui::Color::clear());
        label->setTextShadow(ui::Color::white(0), {1, 1});
        label->setAlignment(ui::TextAlignment::KLeft);
        label->setNumberOfLines(0);
        // Long text may shrink as well as wrap, but to no less than 0.7 of its size: the tablet
        // title of 18 stops at 12.6.
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumScaleFactor(0.7);
    }
    cell.textLabel().setFont(helpTableTitleFont(tablet));
    cell.textLabel().setTextColor(ui::Color::white(1));
    cell.detailTextLabel().setFont(helpTableDetailFont(tablet));
    cell.detailTextLabel().setTextColor(kDetail);
}

std::shared_ptr<ui::TableViewCell> makeHelpTableCell(bool tablet)
{
    auto cell = ui::make<ui::TableViewCell>(kCellIdentifier, ui::CellStyle::KSubtitle);
    const ui::Image arrow = settings::imageNamed("settings_arrow.png");
    auto accessory = ui::make<ui::ImageView>(arrow);
    accessory->setFrame({0, 0, arrow.size().width, arrow.size().height});
    // The arrow is put on here and not by styleHelpTableCell, so a cell made elsewhere and merely
    // styled does not get one from this code.
    cell->setAccessoryView(accessory);
    styleHelpTableCell(*cell, tablet);
    return cell;
}

}  // namespace help
