// The phone About screen's list: the title over the blurb, the social
// buttons, and the support links over the version line. Every height comes
// from one measure by tag, so the rows fit the translated texts.

#include "platform/localization.h"
#include "platform/ui/palette.h"
#include "settings/about/about_widgets.h"
#include "settings/about/small_about_view_controller.h"

#include <cmath>

namespace settings::about {

namespace {

// These are the table's own section numbers, and the header's font choice compares them by order,
// so they must run from 0 in the order shown.
enum Section : int { KAboutSection = 0, KSocialSection = 1, KSupportSection = 2 };
// The tags `getHeightOfTextLabelByTag` takes. They are separate from section and row numbers,
// which the height methods translate into them.
enum Measure : int {
    KTitleHeight = 0,
    KBlurbHeight = 1,
    KSocialCaptionGap = 2,
    KSocialRow = 3,
    KSupportHeader = 4,
    KWebsiteRow = 5,
    KMailRow = 6,
    KPrivacyRow = 7,
};

// Used both in measuring the blurb and in its label; if the two differed, the row would not fit
// the text.
constexpr double kBlurbLineSpacing = 5;
/// The blurb keeps this far from the list's sides.
constexpr double kBlurbInset = 20;
constexpr double kLinkX = 20;
constexpr double kCaptionFrameHeight = 35;
const char* const kPlainCell = "SimpleTableItem";

ui::Font titleFont() { return ui::Font::named(kLightFont, 26); }
ui::Font blurbFont() { return ui::Font::named(kRegularFont, 14); }
ui::Font captionFont() { return ui::Font::named(kRegularFont, 16); }

}  // namespace

// Before the table exists the root view's width stands in. Only the title and the blurb depend on
// the width; the other tags give fixed heights or a picture's.
double SmallAboutViewController::getHeightOfTextLabelByTag(int tag)
{
    const double width = m_tableView ? m_tableView->bounds().width : view().bounds().width;
    switch (tag) {
    case KTitleHeight: {
        const std::string text = platform::localized(kAboutBrelvo);
        return text.empty() ? 100 : std::ceil(fittedSize(text, titleFont(), width, 100).height);
    }
    case KBlurbHeight:
        // Wraps in the width the cell gives the text: a table of 320 leaves 280. `heightForRow`
        // adds 20 points to the result.
        return std::ceil(fittedSize(blurb(Blurb::KList), blurbFont(), width - 2 * kBlurbInset, 0, kBlurbLineSpacing)
                             .height);
    case KSocialCaptionGap:
        return firstLanguage() == "pl" ? 25 : 20;
    case KSocialRow:
        // The row follows the button picture, so a picture of another size changes the row with
        // it.
        return picture("main_btn.png").size().height;
    case KSupportHeader:
        return 15;
    case KWebsiteRow:
        return 40;
    case KMailRow:
        return 30;
    case KPrivacyRow:
        return 30;
    default:
        return 40;
    }
}

int SmallAboutViewController::numberOfSections(ui::TableView&) { return 3; }

int SmallAboutViewController::numberOfRows(ui::TableView&, int section)
{
    switch (section) {
    case KAboutSection:
    case KSocialSection:
        return 1;
    case KSupportSection:
        return 3;
    // The table has three sections, so it doesn't reach the default branches here and in the
    // height methods.
    default:
        return 2;
    }
}

// The social header comes to 20 + 15 = 35 points, or 40 in Polish; the support header is 15.
double SmallAboutViewController::heightForHeader(ui::TableView&, int section)
{
    switch (section) {
    case KAboutSection:
        return getHeightOfTextLabelByTag(KTitleHeight) + 10;
    case KSocialSection:
        return getHeightOfTextLabelByTag(KSocialCaptionGap) + 15;
    case KSupportSection:
        return getHeightOfTextLabelByTag(KSupportHeader);
    default:
        return 50;
    }
}

double SmallAboutViewController::heightForRow(ui::TableView&, ui::IndexPath path)
{
    switch (path.section) {
    case KAboutSection:
        return getHeightOfTextLabelByTag(KBlurbHeight) + 20;
    case KSocialSection:
        return getHeightOfTextLabelByTag(KSocialRow);
    case KSupportSection:
        return getHeightOfTextLabelByTag(path.row == 0 ? KWebsiteRow : path.row == 1 ? KMailRow : KPrivacyRow);
    default:
        return 100;
    }
}

// A tall screen ignores the language. On a shorter one Polish gives up 5 points in each of the
// first two footers, while its social header takes 5 more.
double SmallAboutViewController::heightForFooter(ui::TableView&, int section)
{
    const bool tall = tallScreen();
    const bool polish = firstLanguage() == "pl";
    switch (section) {
    case KAboutSection:
        return tall ? 30 : polish ? 15 : 20;
    case KSocialSection:
        return tall ? 40 : polish ? 25 : 30;
    case KSupportSection:
        return 60;
    default:
        return 0;
    }
}

std::shared_ptr<ui::View> SmallAboutViewController::viewForHeader(ui::TableView& table, int section)
{
    const double width = table.bounds().width;
    const char* key = section == KAboutSection ? kAboutBrelvo : section == KSocialSection ? kSocialCaption : kSupportCaption;
    const ui::Font font = section == KAboutSection ? titleFont()
                          : section <= KSupportSection ? captionFont()
                                                       : ui::Font::system(16, ui::FontWeight::KBold);
    const std::string text = platform::localized(key);
    auto label = textLabel(text, font, captionColor(), ui::TextAlignment::KCenter);
    // Measured within the table's width, so a long translation wraps and makes the header view
    // taller.
    const ui::Size fitted = label->sizeThatFits({width, 1000});
    // Rounded up, as a frame narrower than the text by a fraction could wrap it once more.
    const double labelWidth = std::ceil(fitted.width);
    const double labelHeight = std::ceil(text.empty() ? kCaptionFrameHeight : fitted.height);
    // Centres the label on a whole point: 101 wide in 320 gives 109.5, cut to 109.
    label->setFrame({double(int((width - labelWidth) * 0.5)), 0, labelWidth, labelHeight});

    auto container = ui::make<ui::View>(ui::Rect{0, 0, width, labelHeight});
    container->setBackgroundColor(ui::Color::clear());
    container->setUserInteractionEnabled(false);
    if (section == KSupportSection) {
        // The line runs through the header and stops short of the caption.
        container->addSubview(divider({20, double(int(labelHeight * 0.5)) - 2, width - 40, 1}));
        // The fill hides the part of the line behind the caption, and the frame grows by 10 points
        // on each side to leave a gap. This works because the label is added after the divider and
        // so lies over it.
        label->setBackgroundColor(ui::palette::kNavy);
        const ui::Rect f = label->frame();
        label->setFrame({f.x - 10, f.y, f.width + 20, f.height});
    }
    container->addSubview(label);
    return container;
}

std::shared_ptr<ui::View> SmallAboutViewController::viewForFooter(ui::TableView& table, int section)
{
    // The version line belongs to the last section, whichever that is, so it follows the count in
    // `numberOfSections`.
    if (section + 1 != numberOfSections(table))
        return nullptr;
    const double width = table.bounds().width;
    auto container = ui::make<ui::View>(ui::Rect{0, 0, width, kCaptionFrameHeight});
    container->setBackgroundColor(ui::Color::clear());
    container->setUserInteractionEnabled(false);
    auto label = textLabel(versionLine(), ui::Font::named(kLightFont, 12), captionColor(), ui::TextAlignment::KCenter);
    label->setFrame({0, tallScreen() ? 30.0 : 10.0, width, kCaptionFrameHeight});
    container->addSubview(label);
    return container;
}

// The tag is the link's row number, and the tap hands it to `onSupportBtnsPressed`. The tap holds
// a plain pointer to the controller, so the button must not be used after the controller is gone.
std::shared_ptr<ui::Button> SmallAboutViewController::createButtonWithTitle(const std::string& title,
                                                                            const ui::Rect& frame, int tag)
{
    auto button = ui::make<ui::Button>(frame);
    button->setBackgroundColor(ui::Color::clear());
    button->titleLabel().setFont(blurbFont());
    button->titleLabel().setNumberOfLines(0);
    button->titleLabel().setLineBreakMode(ui::LineBreakMode::KWordWrap);
    button->setTitleColor(ui::Color::white(1), ui::KStateNormal);
    button->setTitleColor(ui::Color::rgb(170, 170, 170), ui::KStateHighlighted);
    button->setContentHorizontalAlignment(ui::TextAlignment::KLeft);
    button->setTitle(title, ui::KStateNormal);
    const ui::Size a = picture("about_arrow.png").size();
    // Sets the arrow against the right edge, halfway down: 10 by 16 points in a button of 280 by
    // 40 lands at x = 270, y = 12. The free left margin keeps it at that edge when the button
    // resizes.
    auto arrow = pictureView("about_arrow.png", {frame.width - a.width, (frame.height - a.height) * 0.5});
    arrow->setAutoresizingMask(ui::KFlexibleLeftMargin);
    button->addSubview(arrow);
    button->setTag(tag);
    button->onTap([this, tag] { onSupportBtnsPressed(tag); });
    return button;
}

std::shared_ptr<ui::TableViewCell> SmallAboutViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    if (path.section == KSocialSection && path.row == 0) {
        const std::string identifier = "row" + std::to_string(path.row) + "section" + std::to_string(path.section);
        // The cast gives null both when no cell waits and when it is of another type, and a new
        // one is made in either case. A reused cell may date from before a turn, so it gets the
        // present orientation and a new layout.
        if (auto reused = std::dynamic_pointer_cast<AboutCell>(table.dequeueReusableCell(identifier))) {
            reused->setOrientationIsPortrait(m_isPortaitOrientation);
            reused->setNeedsLayout();
            return reused;
        }
        return ui::make<AboutCell>(m_isPortaitOrientation, 0, identifier, this);
    }

    // The blurb and the links share one identifier, so a reused cell may carry another row's
    // views. It is emptied and set up again each time.
    auto cell = table.dequeueReusableCell(kPlainCell);
    if (!cell)
        cell = ui::make<ui::TableViewCell>(kPlainCell);
    // Walks a copy of the child list, because removing a child changes the list itself.
    for (const auto& child : std::vector(cell->contentView().subviews()))
        child->removeFromSuperview();
    cell->setSelectionEnabled(false);
    cell->setBackgroundColor(ui::Color::clear());
    // The link buttons take their own touches.
    cell->contentView().setUserInteractionEnabled(true);
    cell->textLabel().setText({});
    const double width = table.bounds().width;
    const double height = heightForRow(table, path);

    if (path.section == KAboutSection) {
        auto text = textLabel(blurb(Blurb::KList), blurbFont(), ui::Color::white(1), ui::TextAlignment::KCenter);
        text->setLineSpacing(kBlurbLineSpacing);
        text->setFrame({kBlurbInset, 0, width - 2 * kBlurbInset, height});
        cell->contentView().addSubview(text);
    } else if (path.section == KSupportSection && path.row < 3) {
        // The last two rows both take the mail row's 30 points. The privacy row's height has to
        // stay equal to it, or the button no longer fills its row.
        const double rowHeight = getHeightOfTextLabelByTag(path.row == 0 ? KWebsiteRow : KMailRow);
        const double buttonWidth = getSmallScreenSideWidth(true) - 40;
        cell->contentView().addSubview(
            createButtonWithTitle(about::title(kSupportItems[path.row]), {kLinkX, 0, buttonWidth, rowHeight}, path.row));
        // Lines separate the three links, so the last has none. Each lies on its row's last point:
        // y = 39 in a row of 40.
        if (path.row < 2)
            cell->contentView().addSubview(divider({kLinkX, rowHeight - 1, width - 40, 1}));
    }
    return cell;
}

void SmallAboutViewController::didSelectRow(ui::TableView& table, ui::IndexPath path)
{
    table.deselectRow(path, true);
    if (path.section == KSocialSection) {
        openPage(path.row == 0 ? AboutItem::KFacebook : AboutItem::KTwitter);
        return;
    }
    // A chosen link row and a tap on its button end in the same method, with the row serving as
    // the tag.
    if (path.section == KSupportSection)
        onSupportBtnsPressed(path.row);
}

// The numbers must follow the order of `kSupportItems`, from which the same rows take their
// titles; reordering one without the other would open the wrong link. Other tags do nothing.
void SmallAboutViewController::onSupportBtnsPressed(int tag)
{
    switch (tag) {
    case 0:
        // The visit is recorded before the page opens.
        m_visit.record(AboutItem::KCompanyWebsite);
        openPage(AboutItem::KCompanyWebsite);
        break;
    case 1:
        contactDevelopers();
        break;
    case 2:
        showPrivacyPolicy();
        break;
    default:
        break;
    }
}

}  // namespace settings::about
