/*
 * Lays out the two columns of the landscape panel once, in the constructor, from the frame it is
 * given and the kind of phone. Each column is placed from top to bottom, every element's y
 * following from the measured height of the one above, so a longer translation pushes the rest
 * down. The buttons carry a tag, and a tap travels through one handler that turns the tag into a
 * call on the delegate. The right column is built last and enlarges the scrollable content if its
 * links come too near the bottom edge.
 */
#include "settings/about/small_horizontal_about_view.h"

#include "platform/localization.h"
#include "platform/ui/palette.h"
#include "settings/about/about_widgets.h"
#include "settings/sys_info.h"
#include "settings/widgets/circle_view.h"

#include <algorithm>
#include <cmath>

namespace settings::about {

namespace {

constexpr double kTop = 25;
constexpr double kPairGap = 20;
constexpr double kRowHeight = 28;
constexpr double kRowGap = 5;
constexpr double kBlurbLineSpacing = 4;

// The last three values must stay consecutive and in the order of kSupportItems, since the link
// rows compute their tag as KCompany plus the row number.
enum Tag : int { KFacebook = 0, KTwitter = 1, KCompany = 2, KMail = 3, KPrivacy = 4 };

}  // namespace

SmallHorizontalAboutView::SmallHorizontalAboutView(const ui::Rect& frame) : ui::ScrollView(frame)
{
    const SysInfo& device = SysInfo::sharedInfo();
    const base::Size screen = device.screenSize();
    // The longer side is tested, so the result doesn't depend on how the phone is held at the
    // time.
    m_isIPhone5 = !device.getIsiPadDevice() && std::max(screen.width, screen.height) > 480;
    m_large = CircleView::iPhone6PlusDevice();
    setBackgroundColor(ui::Color::clear());
    // Content as large as the frame means nothing to scroll; buildRightColumn raises the height
    // when needed, so this has to come before it.
    setContentSize(frame.size());

    const double w = frame.width;
    // On a tall phone with w = 568 the left column runs from 35 to 239 and the right from 284 to
    // 548. On a smaller one with w = 480 they run from 30 to 202 and from 230 to 463.
    const double xL = m_isIPhone5 ? 35 : 30;
    const double wL = m_isIPhone5 ? w * 0.5 - (xL + 45) : w * 0.5 - (xL + 38);
    const double xR = m_isIPhone5 ? int(w * 0.5) : int(w * 0.5) - 10;
    const double wR = m_isIPhone5 ? w * 0.5 - 20 : w * 0.5 + 10 - 17;
    const double gap = m_isIPhone5 ? 18 : 13;
    buildLeftColumn(xL, wL, gap);
    buildRightColumn(xR, wR, gap);
}

std::shared_ptr<ui::Button> SmallHorizontalAboutView::tagged(std::shared_ptr<ui::Button> button, int tag)
{
    button->setTag(tag);
    // The closure is stored in the button itself, so it holds a plain pointer; a shared_ptr there
    // would make the button own itself and never be freed.
    ui::Button* raw = button.get();
    button->onTap([this, raw] { onButtonPressed(*raw); });
    return button;
}

void SmallHorizontalAboutView::buildLeftColumn(double x, double width, double gap)
{
    const std::string titleText = platform::localized(kAboutTwoLines);
    const ui::Font titleFont = ui::Font::named(kLightFont, m_large ? 36 : 23);
    // An empty title is not measured but still takes 26 of height, so the blurb keeps its usual
    // place.
    const double titleHeight = titleText.empty() ? 26 : fittedSize(titleText, titleFont, width, 26).height;
    auto titleLabel = textLabel(titleText, titleFont, captionColor(), ui::TextAlignment::KLeft);
    // Rounding the height up leaves room for the last line of text, which a fraction cut off could
    // clip.
    titleLabel->setFrame({double(int(x)), kTop, width, std::ceil(titleHeight)});
    titleLabel->setAutoresizingMask(ui::KFlexibleWidth | ui::KFlexibleBottomMargin);
    addSubview(titleLabel);

    const std::string blurbText = blurb(Blurb::KPanel);
    const ui::Font blurbFont = ui::Font::named(kRegularFont, m_large ? 18 : 14);
    // Measured with the same line spacing that the label gets below; with different values the
    // frame would not fit the text.
    const ui::Size blurbSize = fittedSize(blurbText, blurbFont, width, 200, kBlurbLineSpacing);
    auto blurbLabel = textLabel(blurbText, blurbFont, ui::Color::white(1), ui::TextAlignment::KLeft);
    blurbLabel->setLineSpacing(kBlurbLineSpacing);
    // Read from the label's frame, so the rounded height counts: a title 26 high and a gap of 13
    // put the blurb at 25 + 26 + 13 = 64.
    const double blurbY = kTop + titleLabel->frame().height + gap;
    blurbLabel->setFrame({x, blurbY, width, std::ceil(blurbSize.height)});
    blurbLabel->setAutoresizingMask(ui::KFlexibleRightMargin);
    addSubview(blurbLabel);

    auto version = textLabel(versionLine(), ui::Font::named(kLightFont, 12), captionColor(), ui::TextAlignment::KLeft);
    version->setFrame({x, blurbY + blurbLabel->frame().height + 5, width, 35});
    addSubview(version);
}

void SmallHorizontalAboutView::buildRightColumn(double x, double width, double gap)
{
    const ui::Font captionFont = ui::Font::named(kRegularFont, m_large ? 20 : 16);
    const std::string social = platform::localized(kSocialCaption);
    const ui::Size socialSize = fittedSize(social, captionFont, width, 60);
    auto socialLabel = textLabel(social, captionFont, captionColor(), ui::TextAlignment::KCenter);
    // The label is only as wide as its text and is centred in the column by halving the width left
    // over.
    socialLabel->setFrame({x + (width - socialSize.width) * 0.5, kTop, socialSize.width, std::ceil(socialSize.height)});
    socialLabel->setAutoresizingMask(ui::KFlexibleLeftMargin);
    addSubview(socialLabel);

    const ui::Size b = picture("main_btn.png").size();
    const double buttonY = int(socialLabel->frame().bottom() + gap);
    // Centres the two buttons and their gap as one block. With x = 230, width = 233 and buttons 50
    // wide, the block is 120 wide, so the first starts at 286 (286.5 cut down) and the second at
    // 356.
    const double facebookX = int(x + (width - (2 * b.width + kPairGap)) * 0.5);
    int tag = KFacebook;
    // The positions and the tags advance together: the first pass makes the Facebook button with
    // tag 0, the second the Twitter button with tag 1.
    for (const double bx : {facebookX, facebookX + b.width + kPairGap}) {
        auto button = tagged(socialButton(tag == KFacebook ? AboutItem::KFacebook : AboutItem::KTwitter, 12, {}), tag);
        button->setFrame({bx, buttonY, b.width, b.height});
        button->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleRightMargin);
        addSubview(button);
        ++tag;
    }

    const std::string support = platform::localized(kSupportCaption);
    const ui::Size supportSize = fittedSize(support, captionFont, width, 60);
    ui::Rect caption{x + (width - supportSize.width) * 0.5, double(int(buttonY + b.height + 15)), supportSize.width,
                     std::ceil(supportSize.height)};
    // The line runs on both sides of the caption only: the caption covers it
    // with the screen's background.
    addSubview(divider({x, caption.bottom() - 2, width, 1}));
    // Widened by 10 on each side to leave a gap between text and line, and made 1 higher. A
    // caption from 130 to 150 has its line at 148 and covers down to 151.
    caption = {caption.x - 10, caption.y, caption.width + 20, caption.height + 1};
    auto supportLabel = textLabel(support, captionFont, captionColor(), ui::TextAlignment::KCenter);
    supportLabel->setBackgroundColor(ui::palette::kNavy);
    supportLabel->setFrame(caption);
    addSubview(supportLabel);

    const ui::Image arrow = picture("about_arrow.png");
    double rowY = caption.bottom() + (m_isIPhone5 ? 1 : 2);
    const ui::Font linkFont = ui::Font::named(kRegularFont, m_large ? 18 : 14);
    double arrowBottom = 0;
    for (int row = 0; row < 3; ++row) {
        const AboutItem item = kSupportItems[row];
        // The clear button spans the whole row, so a tap need not hit the text; the title and the
        // arrow are separate views placed over it.
        auto button = tagged(ui::make<ui::Button>(ui::Rect{x, rowY, width, kRowHeight}), KCompany + row);
        button->setBackgroundColor(ui::Color::clear());
        addSubview(button);
        auto label = textLabel(title(item), linkFont, ui::Color::white(1), ui::TextAlignment::KLeft);
        label->setFrame({x, rowY, width, kRowHeight});
        label->setAutoresizingMask(ui::KFlexibleWidth);
        addSubview(label);
        // The arrow ends at the column's right edge and is centred in the row: an arrow 12 high
        // sits 8 below the row's top.
        auto arrowView = pictureView("about_arrow.png", {x + width - arrow.size().width,
                                                         rowY + (kRowHeight - arrow.size().height) * 0.5});
        addSubview(arrowView);
        arrowBottom = arrowView->frame().bottom();
        // Lines separate the rows, so the last row has none below it.
        if (row < 2) {
            auto line = divider({x, rowY + kRowHeight, width, 1});
            line->setAutoresizingMask(ui::KFlexibleWidth);
            addSubview(line);
        }
        // Rows follow each other at a step of 33, the height of 28 plus the gap of 5: a first row
        // at 152 is followed by rows at 185 and 218.
        rowY = float(rowY + kRowHeight) + kRowGap;
    }
    // The last arrow needs 10 of free space below it. In a panel 276 high, an arrow ending at 270
    // needs 280, so with arrows 12 high the content grows to 312. The width stays the frame's, so
    // the panel scrolls only vertically.
    if (frame().height < arrowBottom + 10)
        setContentSize({frame().width, frame().height + 3 * arrow.size().height});
}

void SmallHorizontalAboutView::onButtonPressed(const ui::Button& sender)
{
    // Without a delegate a tap has no effect.
    if (!m_aboutDelegate)
        return;
    switch (sender.tag()) {
    case KFacebook:
        m_aboutDelegate->visitFacebookSite();
        break;
    case KTwitter:
        m_aboutDelegate->visitTwitterSite();
        break;
    case KCompany:
        m_aboutDelegate->visitCompanySite();
        break;
    case KMail:
        m_aboutDelegate->sendEmailToDevelopers();
        break;
    case KPrivacy:
        m_aboutDelegate->showPrivacyPolicy();
        break;
    default:
        break;
    }
}

}  // namespace settings::about
