/*
 * A show sets the texts, changes icons and background if the icon codes differ, sizes and arranges
 * the panel, and then fades it in with the layout finished. On a tablet the fade goes with a slide
 * of one panel height. `m_lifted` holds how far a hide has moved the frame up, and whoever puts
 * the frame back, the next show or the end of the hide, sets it to 0 so that this happens once.
 * `m_textWidth1` keeps the width reserved for the first text between shows.
 */
#include "settings/widgets/info_view2.h"

#include "platform/ui/animation.h"
#include "platform/ui/font.h"

#include <algorithm>
#include <cmath>

namespace settings {

namespace {

constexpr double kFadeDuration = 0.3;
// The font size as a share of the panel's height: 60.7 is cut to 60 and gives 27.
constexpr double kFontShare = 0.45;
/// How far the text's top stands below the middle, in x-heights.
constexpr double kTextXHeights = 1.4;
/// The width kept for a first text beyond its own, and how far the text
/// must grow or shrink before the kept width follows.
constexpr double kTextWidthSlack = 25;
constexpr double kTextPadding = 15;
constexpr double kTabletMargin = 20;
constexpr double kPhoneMargin = 20;
constexpr double kPhoneMarginBetweenTexts = 5;
constexpr double kIconLeft = 40;
// Added to the icon's width to give the text's left edge, counted from the panel's edge: an icon
// 30 wide ends at 70 and its text starts at 110.
constexpr double kIconTextGap = 80;
// The 80 of `kIconTextGap` plus 40 left free at the right, matching `kIconLeft`.
constexpr double kIconExtraWidth = 120;
constexpr double kMinimumInset = 4;
constexpr float kShadowGrey = 0.27f;

// Filled by position, so the order must follow the fields of `InfoPanelPictures`; the long picture
// is the one for two texts.
constexpr InfoPanelPictures kPictures = {
    "infoview2_left_side.png",  "infoview2_right_side.png", "infoview2_center.png",
    "info_view2_panel_small.png", "info_view2_panel_big.png", "info_view2_panel_long.png",
};

// Cuts towards zero: for a panel wider than the screen, an origin of -3.5 becomes -3.
double trunc(double value) { return std::trunc(value); }

}  // namespace

// The base constructor has already set the height that the font size is taken from. The labels are
// styled once, so a later change of height leaves the font as it is.
InfoView2::InfoView2(const ui::Rect& frame, const PictureDevice& device) : InfoPanel(frame, kPictures, device)
{
    setAutoresizesSubviews(true);
    m_centreBgView->setContentMode(ui::ContentMode::KScaleToFill);
    styleLabel(*m_textLabel1);
    styleLabel(*m_textLabel2);
}

void InfoView2::styleLabel(ui::Label& label) const
{
    label.setBackgroundColor(ui::Color::clear());
    label.setTextColor(ui::Color::white(1));
    label.setFont(ui::Font::named("NeoSansW1G-Medium", trunc(bounds().height) * kFontShare));
    // The shadow is set up but, as on the other information texts, left
    // fully transparent.
    label.setShadow(ui::Color::white(kShadowGrey), 0, {0, 0}, m_device.retina ? 4 : 2);
}

// Moves the label to the panel's origin as a side effect; `reArrangeViews` has to place it again
// and uses the fitted height.
double InfoView2::fitFirstLabel()
{
    m_textLabel1->setFrame(bounds());
    m_textLabel1->sizeToFit();
    return m_textLabel1->frame().width;
}

// Showing and hiding.

void InfoView2::showViewWithFirstText(const std::string& first, int firstIcon,
                                      const std::optional<std::string>& second, int secondIcon, bool animated,
                                      double delay)
{
    setTexts(first, second);
    if (firstIcon == m_icon1 && secondIcon == m_icon2) {
        // While the icons stay, the kept width follows the text only when
        // it grows or shrinks by more than the slack, so that a changing
        // number does not make the second text jitter.
        const double fitted = fitFirstLabel();
        // With 125 kept for a text of 100, a text of 110 differs by 10 and changes nothing; one of
        // 130 differs by 30 and makes the kept width 155.
        if (std::abs(fitted + kTextWidthSlack - m_textWidth1) > kTextWidthSlack)
            m_textWidth1 = fitted + kTextWidthSlack;
    } else {
        // Stored first, because `reloadIcon` reads the members.
        m_icon1 = firstIcon;
        m_icon2 = secondIcon;
        reloadIcon();
        m_textWidth1 = fitFirstLabel() + kTextWidthSlack;
    }

    if (resizesFor(firstIcon, secondIcon, second.has_value()))
        doAutoResize();
    // Runs after the resizing, since it divides up the panel's final width.
    reArrangeViews();

    unhideTransparent();
    // A fully visible panel skips the entrance and just shows its new content.
    if (alpha() < 1) {
        // The place at rest, with an unfinished hide undone: a frame at -30 that was lifted by 50
        // rests at 20. Clearing `m_lifted` tells the end of that hide to leave the frame alone.
        ui::Rect rest = frame();
        rest.y += m_lifted;
        m_lifted = 0;
        if (animated) {
            // Puts the tablet's panel one height above its place without animation, so that the
            // slide starts there.
            ui::performWithoutAnimation([&] {
                if (m_device.tablet)
                    setFrame({rest.x, rest.y - rest.height, rest.width, rest.height});
            });
            ui::animate(kFadeDuration, [&] {
                setAlpha(1);
                if (m_device.tablet)
                    setFrame(rest);
            });
        } else {
            ui::performWithoutAnimation([&] {
                setFrame(rest);
                setAlpha(1);
            });
        }
    }

    scheduleHide(delay, animated);
}

// The view stays unhidden but transparent, which the next show recognises by its alpha.
void InfoView2::needHideView()
{
    ui::performWithoutAnimation([&] { setAlpha(0); });
}

void InfoView2::needHideViewAnimated()
{
    if (alpha() <= 0)
        return;
    // A panel that is already lifted just fades, or it would climb a second height and `m_lifted`
    // would lose the first.
    const bool slides = m_device.tablet && m_lifted == 0;
    ui::animate(
        kFadeDuration,
        [&] {
            setAlpha(0);
            if (slides) {
                const ui::Rect f = frame();
                setFrame({f.x, f.y - f.height, f.width, f.height});
                m_lifted = f.height;
            }
        },
        [this](bool) {
            // Back to its place, transparent, for the next show; unless a
            // show has taken it back meanwhile.
            if (m_lifted == 0 || alpha() > 0)
                return;
            // Done without animation while the panel is transparent, so the jump back down is not
            // seen.
            ui::performWithoutAnimation([&] {
                const ui::Rect f = frame();
                setFrame({f.x, f.y + m_lifted, f.width, f.height});
            });
            m_lifted = 0;
        });
}

// Layout.

void InfoView2::resizeToText(ui::Size text)
{
    const double height = m_centreBgView->frame().height;
    const double textWidth = text.width + kTextPadding;
    const double screen = trunc(superviewWidth());
    const double leftWidth = m_leftBgView->frame().width;
    const double rightWidth = m_rightBgView->frame().width;
    const double xHeight = m_textLabel1->font().xHeight();
    const ui::Rect own = frame();

    if (m_iconView1->isHidden()) {
        // With a height of 60, an x-height of 10 and ends of 20, `a` is 23 and the inset 4 * 23 =
        // 92. A text of 100 plus 15 padding then makes the panel 92 + 115 + 92 = 299 wide.
        const double a = (height - kTextXHeights * xHeight) / 2;
        const double inset = a <= 0 ? kMinimumInset : kMinimumInset * a;
        const double margin = std::max(inset, leftWidth);
        const double width = std::round(margin + textWidth + margin);
        setFrame({trunc((screen - width) / 2), own.y, width, height});
        m_centreBgView->setFrame({leftWidth, 0, width - leftWidth - rightWidth, height});
        m_textLabel1->setFrame({trunc(margin), trunc(a), trunc(width - 2 * margin), text.height});
        return;
    }
    const ui::Size icon = m_iconView1->image().size();
    const double iconY = (own.height - icon.height) / 2;
    const double width = std::round(textWidth + icon.width + kIconExtraWidth);
    m_iconView1->setFrame({kIconLeft, trunc(iconY), trunc(icon.width), trunc(icon.height)});
    m_textLabel1->setFrame({trunc(icon.width + kIconTextGap), trunc((own.height - kTextXHeights * xHeight) / 2),
                            textWidth, text.height});
    setFrame({trunc((screen - width) / 2), own.y, width, height});
    m_centreBgView->setFrame({leftWidth, 0, width - leftWidth - rightWidth, height});
}

void InfoView2::reArrangeViews()
{
    // Single precision, as the panel has always laid itself out.
    const float screen = static_cast<float>(superviewWidth());
    // A fixed picture dictates the panel's size; the stretched background keeps the panel's width
    // and fits its centre to it.
    if (m_leftBgView->isHidden()) {
        const ui::Size centre = m_centreBgView->frame().size();
        setFrame({trunc((trunc(screen) - centre.width) / 2), frame().y, centre.width, centre.height});
        m_centreBgView->setFrame({0, 0, centre.width, centre.height});
    } else {
        stretchCentre();
    }

    const float textHeight = static_cast<float>(m_textLabel1->frame().height);
    float content = textHeight;
    if (!m_iconView1->isHidden())
        content = std::max(content, static_cast<float>(m_iconView1->frame().height));
    if (!m_iconView2->isHidden())
        content = std::max(content, static_cast<float>(m_iconView2->frame().height));
    const float width = static_cast<float>(bounds().width);
    const float height = static_cast<float>(bounds().height);
    // The space above and below the tallest item, used again as the horizontal gap after an icon:
    // a height of 60 with content of 40 gives 10.
    const float slack = (height - content) / 2;
    // Depends on the panel's height and the font alone, so a taller icon does not shift the text.
    const float textTop = (height - static_cast<float>(kTextXHeights * m_textLabel1->font().xHeight())) / 2;
    const float keptWidth = static_cast<float>(m_textWidth1);
    const bool twoTexts = !m_textLabel2->isHidden();
    const float margin = m_device.tablet           ? kTabletMargin
                         : m_iconView2->isHidden() ? kPhoneMargin
                                                   : kPhoneMarginBetweenTexts;
    // The added 0.5 turns the cut into rounding: slack 10, content 40 and an icon 25 high give 10
    // + 7.5 + 0.5 = 18.
    auto iconTop = [&](const ui::ImageView& icon) {
        return trunc(slack + (content - static_cast<float>(icon.frame().height)) / 2 + 0.5f);
    };

    float firstX = margin;
    if (!m_iconView1->isHidden()) {
        const ui::Size icon = m_iconView1->frame().size();
        m_iconView1->setFrame({trunc(margin), iconTop(*m_iconView1), trunc(icon.width), trunc(icon.height)});
        // A margin of 20, an icon 30 wide and slack 10 start the text at 60.
        firstX = static_cast<float>(m_iconView1->frame().x + icon.width) + slack;
    }
    // Without an icon the first text starts at the margin, so one text
    // spans the panel less both margins.
    const float firstWidth = twoTexts ? keptWidth : width - firstX - margin;
    m_textLabel1->setFrame({trunc(firstX), trunc(textTop), trunc(firstWidth), trunc(textHeight)});
    if (!twoTexts)
        return;

    // Counts from the kept width, not the text's own, so the second text stands still while the
    // first changes slightly: 125 + 60 + 20 = 205, and 245 after an icon 30 wide.
    float secondX = keptWidth + static_cast<float>(m_textLabel1->frame().x) + 2 * slack;
    if (!m_iconView2->isHidden()) {
        const ui::Size icon = m_iconView2->frame().size();
        m_iconView2->setFrame({trunc(secondX), iconTop(*m_iconView2), icon.width, icon.height});
        secondX += static_cast<float>(icon.width) + slack;
    }
    // Takes the first label's top and height, which fits because both labels share one font.
    m_textLabel2->setFrame({trunc(secondX), trunc(textTop), trunc(width - secondX - margin), trunc(textHeight)});
}

}  // namespace settings
