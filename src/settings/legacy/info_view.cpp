#include "settings/legacy/info_view.h"

#include "base/log.h"
#include "platform/ui/animation.h"
#include "platform/ui/font.h"
#include "platform/ui/palette.h"
#include "settings/bundle_images.h"
#include "settings/widgets/info_view2.h"

#include <algorithm>
#include <cmath>

namespace settings {

namespace {

constexpr double kBackgroundAlpha = 0.85;
constexpr double kFade = 0.3;
constexpr double kFontShare = 0.45;
constexpr double kTextPadding = 10;
constexpr double kMinimumInset = 4;

enum class Background { KStretch, KSmall, KBig };

struct IconLook {
    const char* picture;
    Background background;
};

IconLook lookOf(int icon)
{
    switch (icon) {
    case KInfoIconZoom:
        return {"info_view_zoom.png", Background::KSmall};
    case KInfoIconRatio:
        return {"info_view_ratio.png", Background::KBig};
    case KInfoIconAngle:
        return {"info_view_angle.png", Background::KSmall};
    default:
        return {nullptr, Background::KStretch};
    }
}

double trunc(double v) { return std::trunc(v); }

/// The line height of a label's font and the two points around it.
double lineOf(const ui::Label& label) { return label.font().lineHeight() + 2; }

}  // namespace

InfoView::InfoView(const ui::Rect& frame) : ui::View(frame)
{
    const ui::Image left = imageNamed("info_view_left_side.png");
    const ui::Image right = imageNamed("info_view_right_side.png");
    const double height = left.size().height;
    setFrame({frame.x, frame.y, frame.width, height});
    setHidden(true);
    m_leftBgView = ui::make<ui::ImageView>(left);
    m_leftBgView->setFrame({0, 0, left.size().width, height});
    m_leftBgView->setAutoresizingMask(ui::KFlexibleRightMargin | ui::KFlexibleHeight);
    m_rightBgView = ui::make<ui::ImageView>(right);
    m_rightBgView->setFrame({frame.width - right.size().width, 0, right.size().width, height});
    m_rightBgView->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleHeight);
    m_centreBgView = ui::make<ui::ImageView>(imageNamed("info_view_tile.png"));
    m_centreBgView->setFrame(
        {left.size().width, 0, frame.width - left.size().width - right.size().width, height});
    m_centreBgView->setAutoresizingMask(ui::KFlexibleSize);
    for (const auto& piece : {m_leftBgView, m_rightBgView, m_centreBgView}) {
        piece->setAlpha(kBackgroundAlpha);
        addSubview(piece);
    }
    m_textLabel1 = makeLabel();
    m_textLabel1->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleRightMargin);
    m_textLabel2 = makeLabel();
    m_textLabel2->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);
    m_textLabel2->setHidden(true);
    addSubview(m_textLabel1);
    addSubview(m_textLabel2);
    for (auto* icon : {&m_iconView1, &m_iconView2}) {
        *icon = ui::make<ui::ImageView>(ui::Rect{0, 0, 1, 1});
        (*icon)->setAutoresizingMask(ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);
        (*icon)->setHidden(true);
        (*icon)->setContentMode(ui::ContentMode::KCenter);
        addSubview(*icon);
    }
}

std::shared_ptr<ui::Label> InfoView::makeLabel() const
{
    auto label = ui::make<ui::Label>(bounds());
    label->setAlignment(ui::TextAlignment::KCenter);
    label->setFont(ui::Font::named("Arial-BoldMT", trunc(bounds().height) * kFontShare));
    // The first bubble's text is the pale blue of the screens over a dark shadow.
    label->setTextColor(ui::palette::kPaleBlue);
    label->setTextShadow(ui::Color::white(0), {1, 1});
    label->setUserInteractionEnabled(false);
    return label;
}

double InfoView::superviewWidth() const { return superview() ? trunc(superview()->bounds().width) : bounds().width; }

void InfoView::showViewWithText(const std::string& text, int icon, bool animated, double delay)
{
    showViewWithFirstText(text, icon, std::nullopt, KInfoIconNone, animated, delay);
}

void InfoView::showViewWithFirstText(const std::string& first, int firstIcon, const std::optional<std::string>& second,
                                     int secondIcon, bool animated, double delay)
{
    m_textLabel1->setText(first);
    m_textLabel2->setHidden(!second);
    if (second)
        m_textLabel2->setText(*second);
    const bool resize =
        m_autoResizingByText && (firstIcon == KInfoIconNone || (secondIcon == KInfoIconNone && second));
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
    if (isHidden()) {
        setAlpha(0);
        setHidden(false);
    }
    if (animated && alpha() < 1)
        ui::animate(kFade, [this] { setAlpha(1); });
    m_delayed.cancelAll();
    if (delay != 0)
        m_delayed.after(delay, [this, animated] { animated ? needHideViewAnimated() : needHideView(); });
}

void InfoView::hideViewAnimated(bool animated)
{
    if (animated)
        needHideViewAnimated();
    else
        needHideView();
}

void InfoView::needHideView() { setAlpha(0); }

void InfoView::needHideViewAnimated()
{
    ui::animate(kFade, [this] { setAlpha(0); });
}

void InfoView::setAutoResizingByText(bool enabled)
{
    m_autoResizingByText = enabled;
    if (enabled)
        doAutoResize();
}

void InfoView::reloadIcon()
{
    const auto place = [](ui::ImageView& view, int icon) {
        const IconLook look = lookOf(icon);
        const ui::Image image = look.picture ? imageNamed(look.picture) : ui::Image();
        view.setImage(image);
        view.setHidden(image.isNull());
        if (!image.isNull())
            view.setFrame({0, 0, image.size().width, image.size().height});
        return look.background;
    };
    const Background background = place(*m_iconView1, m_icon1);
    const char* panel = nullptr;
    if (!m_textLabel2->isHidden()) {
        place(*m_iconView2, m_icon2);
        panel = "info_view_panel_big2x.png";
    } else {
        m_iconView2->setHidden(true);
        m_iconView2->setImage({});
        if (background == Background::KSmall)
            panel = "info_view_panel_small.png";
        else if (background == Background::KBig)
            panel = "info_view_panel_big.png";
    }
    m_leftBgView->setHidden(panel != nullptr);
    m_rightBgView->setHidden(panel != nullptr);
    if (panel) {
        const ui::Image image = imageNamed(panel);
        m_centreBgView->setImage(image);
        m_centreBgView->setFrame({0, 0, image.size().width, image.size().height});
    } else {
        const ui::Image tile = imageNamed("info_view_tile.png");
        m_centreBgView->setImage(tile);
        const double l = m_leftBgView->frame().width;
        m_centreBgView->setFrame({l, 0, bounds().width - l - m_rightBgView->frame().width, m_leftBgView->frame().height});
    }
}

void InfoView::doAutoResize()
{
    if (!m_textLabel2->isHidden()) {
        BRELVO_WARN("resizing the information bubble to two texts is not done");
        return;
    }
    const double H = m_centreBgView->frame().height;
    const ui::Size text = m_textLabel1->sizeThatFits({1000, 1000});
    if (text.width == 0 || text.height == 0)
        return;
    const double wt = std::ceil(text.width) + kTextPadding;
    const double s = superviewWidth();
    const ui::Rect own = frame();
    double n = 0;
    if (m_iconView1->isHidden()) {
        const double a = (H - text.height) / 2;
        const double inset = a <= 0 ? kMinimumInset : 4 * a;
        const double m = std::max(inset, m_leftBgView->frame().width);
        n = static_cast<float>(m + wt + m);
        setFrame({trunc((s - n) / 2), own.y, n, H});
        m_textLabel1->setFrame({trunc(m), trunc(a), trunc(n - 2 * m), text.height});
    } else {
        const ui::Size icon = m_iconView1->frame().size();
        const double b = (own.height - icon.height) / 2;
        const double p = b <= 0 ? kMinimumInset : 4 * b;
        m_iconView1->setFrame({trunc(p), trunc(b), icon.width, icon.height});
        m_textLabel1->setFrame({trunc(2 * p + icon.width), trunc((own.height - text.height) / 2), wt, text.height});
        n = 3 * p + icon.width + wt;
        setFrame({trunc((s - n) / 2), own.y, n, H});
    }
    const double l = m_leftBgView->frame().width;
    m_centreBgView->setFrame({l, 0, bounds().width - l - m_rightBgView->frame().width, H});
}

void InfoView::reArrangeViews()
{
    if (isPanelMode()) {
        const ui::Size c = m_centreBgView->frame().size();
        setFrame({trunc((superviewWidth() - c.width) / 2), frame().y, c.width, c.height});
        m_centreBgView->setFrame({0, 0, c.width, c.height});
    } else {
        const double l = m_leftBgView->frame().width;
        m_centreBgView->setFrame({l, 0, bounds().width - l - m_rightBgView->frame().width,
                                  m_centreBgView->frame().height});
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
        m_textLabel2->setFrame({trunc(2 * g + icon.width), trunc((h2 - lineOf(*m_textLabel2)) / 2 + y2),
                                trunc(W - 3 * g - icon.width), trunc(h2)});
    }
}

}  // namespace settings
