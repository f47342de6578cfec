/*
 * Lays out and fades the information bubble on top of what InfoPanel provides.
 * showViewWithFirstText sets the texts, reloads the icons if their codes changed, and then picks
 * one of two layouts: automatic resizing, where resizeToText shapes the bubble around a measured
 * text, or reArrangeViews, which spreads one or two rows evenly over a given height. Both read the
 * icon views' sizes and hidden flags, so the icons must be up to date before either runs.
 */
#include "settings/legacy/info_view.h"

#include "platform/ui/animation.h"
#include "platform/ui/font.h"
#include "platform/ui/palette.h"
#include "settings/bundle_images.h"

#include <algorithm>
#include <cmath>

namespace settings {

namespace {

constexpr double kFade = 0.3;
// Font size as a share of the bubble's height: a height of 40 gives 18 points.
constexpr double kFontShare = 0.45;
constexpr double kTextPadding = 10;
constexpr double kMinimumInset = 4;

constexpr InfoPanelPictures kPictures = {
    "info_view_left_side.png",   "info_view_right_side.png", "info_view_tile.png",
    "info_view_panel_small.png", "info_view_panel_big.png",  "info_view_panel_big2x.png",
};

double trunc(double v) { return std::trunc(v); }

/// The line height of a label's font and the two points around it.
double lineOf(const ui::Label& label) { return label.font().lineHeight() + 2; }

}  // namespace

InfoView::InfoView(const ui::Rect& frame) : InfoPanel(frame, kPictures, PictureDevice::current())
{
    // The labels belong to the base class, which has been constructed by now; styleLabel also
    // needs the height it left in bounds().
    styleLabel(*m_textLabel1);
    styleLabel(*m_textLabel2);
}

void InfoView::styleLabel(ui::Label& label) const
{
    label.setFont(ui::Font::named("Arial-BoldMT", trunc(bounds().height) * kFontShare));
    // The first bubble's text is the pale blue of the screens over a dark shadow.
    label.setTextColor(ui::palette::kPaleBlue);
    label.setTextShadow(ui::Color::white(0), {1, 1});
    label.setUserInteractionEnabled(false);
}

void InfoView::showViewWithFirstText(const std::string& first, int firstIcon, const std::optional<std::string>& second,
                                     int secondIcon, bool animated, double delay)
{
    setTexts(first, second);
    const bool resize = resizesFor(firstIcon, secondIcon, second.has_value());
    // With the same icons and no resizing the present layout is kept and just the texts change.
    if (firstIcon == m_icon1 && secondIcon == m_icon2) {
        if (resize)
            doAutoResize();
    } else {
        m_icon1 = firstIcon;
        m_icon2 = secondIcon;
        reloadIcon();
        if (resize)
            doAutoResize();
        else
            reArrangeViews();
    }
    unhideTransparent();
    // A bubble that is already opaque, shown again before it was hidden, is not faded in a second
    // time.
    if (animated && alpha() < 1)
        ui::animate(kFade, [this] { setAlpha(1); });
    scheduleHide(delay, animated);
}

void InfoView::needHideView() { setAlpha(0); }

void InfoView::needHideViewAnimated()
{
    ui::animate(kFade, [this] { setAlpha(0); });
}

void InfoView::resizeToText(ui::Size text)
{
    const double H = m_centreBgView->frame().height;
    const double wt = std::ceil(text.width) + kTextPadding;
    // Outside a superview the bubble is centred within its own old width instead.
    const double s = superview() ? trunc(superview()->bounds().width) : bounds().width;
    const ui::Rect own = frame();
    double n = 0;
    if (m_iconView1->isHidden()) {
        const double a = (H - text.height) / 2;
        // The side margin is four times the space above the text, and 4 points when the text is as
        // high as the bubble or higher. It is never narrower than the left end picture.
        const double inset = a <= 0 ? kMinimumInset : 4 * a;
        const double m = std::max(inset, m_leftBgView->frame().width);
        // With H 40, a 100 by 20 text and a 12 point left end: a is 10, m is 40, wt is 110 and n
        // is 190. In a 320 point superview the bubble starts at x 65.
        n = static_cast<float>(m + wt + m);
        setFrame({trunc((s - n) / 2), own.y, n, H});
        m_textLabel1->setFrame({trunc(m), trunc(a), trunc(n - 2 * m), text.height});
    } else {
        const ui::Size icon = m_iconView1->frame().size();
        const double b = (own.height - icon.height) / 2;
        const double p = b <= 0 ? kMinimumInset : 4 * b;
        m_iconView1->setFrame({trunc(p), trunc(b), icon.width, icon.height});
        m_textLabel1->setFrame({trunc(2 * p + icon.width), trunc((own.height - text.height) / 2), wt, text.height});
        // Three equal paddings: before the icon, between icon and text, and after the text. Height
        // 40 with a 24 point icon gives b 8 and p 32, so a wt of 110 makes n 96 + 24 + 110 = 230.
        n = 3 * p + icon.width + wt;
        setFrame({trunc((s - n) / 2), own.y, n, H});
    }
    const double l = m_leftBgView->frame().width;
    // Uses bounds() after the new frame was set, so the centre spans exactly what the two ends
    // leave.
    m_centreBgView->setFrame({l, 0, bounds().width - l - m_rightBgView->frame().width, H});
}

void InfoView::reArrangeViews()
{
    if (isPanelMode()) {
        // In panel mode the background picture dictates the bubble's size; the bubble is centred
        // across and keeps its y.
        const ui::Size c = m_centreBgView->frame().size();
        const double s = superview() ? trunc(superview()->bounds().width) : bounds().width;
        setFrame({trunc((s - c.width) / 2), frame().y, c.width, c.height});
        m_centreBgView->setFrame({0, 0, c.width, c.height});
    } else {
        stretchCentre();
    }
    const bool two = !m_textLabel2->isHidden();
    double h1 = lineOf(*m_textLabel1);
    if (!m_iconView1->isHidden())
        h1 = std::max(h1, m_iconView1->frame().height);
    double h2 = lineOf(*m_textLabel2);
    if (!m_iconView2->isHidden())
        h2 = std::max(h2, m_iconView2->frame().height);
    const double W = bounds().width;
    const double H = bounds().height;
    // One gap goes above, below and between the rows. Two rows of 20 in a height of 100 give g =
    // 60 / 3 = 20, so the rows start at 20 and 60; a single row divides by 2.
    const double g = (H - h1 - (two ? h2 : 0)) / (two ? 3 : 2);
    if (m_iconView1->isHidden()) {
        m_textLabel1->setFrame({trunc(g), trunc(g), trunc(W - 2 * g), trunc(h1)});
    } else {
        const ui::Size icon = m_iconView1->frame().size();
        m_iconView1->setFrame({trunc(g), trunc(g + 1), icon.width, icon.height});
        m_textLabel1->setFrame({trunc(g + icon.width), trunc((h1 - lineOf(*m_textLabel1)) / 2 + g),
                                trunc(W - 2 * g - icon.width), trunc(h1)});
    }
    if (!two)
        return;
    const double y2 = g + h1 + g;
    if (m_iconView2->isHidden()) {
        m_textLabel2->setFrame({trunc(g), trunc(y2), trunc(W - 2 * g), trunc(h2)});
    } else {
        const ui::Size icon = m_iconView2->frame().size();
        m_iconView2->setFrame({trunc(g), trunc(y2 + 1), icon.width, icon.height});
        // The second text stands a further gap away from its icon, unlike the first, and is one
        // gap narrower, so both end g before the right edge.
        m_textLabel2->setFrame({trunc(2 * g + icon.width), trunc((h2 - lineOf(*m_textLabel2)) / 2 + y2),
                                trunc(W - 3 * g - icon.width), trunc(h2)});
    }
}

}  // namespace settings
