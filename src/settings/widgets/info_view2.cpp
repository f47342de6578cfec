#include "settings/widgets/info_view2.h"

#include "base/log.h"
#include "platform/ui/animation.h"
#include "platform/ui/font.h"

#include <algorithm>
#include <cmath>

namespace settings {

namespace {

constexpr double kBackgroundAlpha = 0.85;
constexpr double kFadeDuration = 0.3;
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
constexpr double kIconTextGap = 80;
constexpr double kIconExtraWidth = 120;
constexpr double kMinimumInset = 4;
constexpr float kShadowGrey = 0.27f;

constexpr const char* kLeftSide = "infoview2_left_side.png";
constexpr const char* kRightSide = "infoview2_right_side.png";
constexpr const char* kCentre = "infoview2_center.png";
constexpr const char* kPanelSmall = "info_view2_panel_small.png";
constexpr const char* kPanelBig = "info_view2_panel_big.png";
constexpr const char* kPanelLong = "info_view2_panel_long.png";

enum class BackgroundMode { KStretch, KSmallPanel, KBigPanel };

struct IconLook {
    const char* picture;
    BackgroundMode mode;
};

IconLook lookOf(int icon)
{
    switch (icon) {
    case KInfoIconZoom:
        return {"info_view_zoom.png", BackgroundMode::KSmallPanel};
    case KInfoIconRatio:
        return {"info_view_ratio.png", BackgroundMode::KBigPanel};
    case KInfoIconAngle:
        return {"info_view_angle.png", BackgroundMode::KSmallPanel};
    default:
        return {nullptr, BackgroundMode::KStretch};
    }
}

double trunc(double value) { return std::trunc(value); }

}  // namespace

InfoView2::InfoView2(const ui::Rect& frame, const PictureDevice& device) : m_device(device)
{
    const ui::Image left = imageNamed(kLeftSide, m_device);
    const ui::Image right = imageNamed(kRightSide, m_device);
    const ui::Size leftSize = left.size();
    const ui::Size rightSize = right.size();
    setFrame({frame.x, frame.y, frame.width, leftSize.height});
    setAutoresizesSubviews(true);
    setHidden(true);

    m_leftBgView = ui::make<ui::ImageView>(left);
    m_leftBgView->setFrame({0, 0, leftSize.width, leftSize.height});
    m_leftBgView->setAutoresizingMask(ui::KFlexibleRightMargin | ui::KFlexibleHeight);
    m_rightBgView = ui::make<ui::ImageView>(right);
    m_rightBgView->setFrame({frame.width - rightSize.width, 0, rightSize.width, rightSize.height});
    m_rightBgView->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleHeight);
    m_centreBgView = ui::make<ui::ImageView>(imageNamed(kCentre, m_device));
    m_centreBgView->setFrame(
        {leftSize.width, 0, frame.width - leftSize.width - rightSize.width, leftSize.height});
    m_centreBgView->setContentMode(ui::ContentMode::KScaleToFill);
    m_centreBgView->setAutoresizingMask(ui::KFlexibleSize);
    for (const auto& piece : {m_leftBgView, m_rightBgView, m_centreBgView}) {
        piece->setAlpha(kBackgroundAlpha);
        addSubview(piece);
    }

    m_textLabel1 = makeLabel();
    m_textLabel1->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleRightMargin);
    addSubview(m_textLabel1);
    m_textLabel2 = makeLabel();
    m_textLabel2->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);
    m_textLabel2->setHidden(true);
    addSubview(m_textLabel2);

    m_iconView1 = ui::make<ui::ImageView>(ui::Rect{0, 0, 1, 1});
    m_iconView2 = ui::make<ui::ImageView>(ui::Rect{0, 0, 1, 1});
    for (const auto& icon : {m_iconView1, m_iconView2}) {
        icon->setAutoresizingMask(ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);
        icon->setHidden(true);
        icon->setContentMode(ui::ContentMode::KCenter);
        addSubview(icon);
    }
}

std::shared_ptr<ui::Label> InfoView2::makeLabel() const
{
    auto label = ui::make<ui::Label>(ui::Rect{0, 0, bounds().width, bounds().height});
    label->setBackgroundColor(ui::Color::clear());
    label->setAlignment(ui::TextAlignment::KCenter);
    label->setTextColor(ui::Color::white(1));
    label->setFont(ui::Font::named("NeoSansW1G-Medium", trunc(bounds().height) * kFontShare));
    // The shadow is set up but, as on the other information texts, left
    // fully transparent.
    label->setShadow(ui::Color::white(kShadowGrey), 0, {0, 0}, m_device.retina ? 4 : 2);
    return label;
}

double InfoView2::superviewWidth() const { return superview() ? superview()->bounds().width : bounds().width; }

double InfoView2::fitFirstLabel()
{
    m_textLabel1->setFrame(bounds());
    m_textLabel1->sizeToFit();
    return m_textLabel1->frame().width;
}

// Showing and hiding.

void InfoView2::showViewWithText(const std::string& text, int icon, bool animated, double delay)
{
    showViewWithFirstText(text, icon, std::nullopt, KInfoIconNone, animated, delay);
}

void InfoView2::showViewWithFirstText(const std::string& first, int firstIcon,
                                      const std::optional<std::string>& second, int secondIcon, bool animated,
                                      double delay)
{
    m_textLabel1->setText(first);
    m_textLabel2->setHidden(!second);
    if (second)
        m_textLabel2->setText(*second);

    if (firstIcon == m_icon1 && secondIcon == m_icon2) {
        // While the icons stay, the kept width follows the text only when
        // it grows or shrinks by more than the slack, so that a changing
        // number does not make the second text jitter.
        const double fitted = fitFirstLabel();
        if (std::abs(fitted + kTextWidthSlack - m_textWidth1) > kTextWidthSlack)
            m_textWidth1 = fitted + kTextWidthSlack;
    } else {
        m_icon1 = firstIcon;
        m_icon2 = secondIcon;
        reloadIcon();
        m_textWidth1 = fitFirstLabel() + kTextWidthSlack;
    }

    if (m_autoResizingByText && (firstIcon == KInfoIconNone || (secondIcon == KInfoIconNone && second)))
        doAutoResize();
    reArrangeViews();

    if (isHidden()) {
        setAlpha(0);
        setHidden(false);
    }
    if (alpha() < 1) {
        ui::Rect rest = frame();
        rest.y += m_lifted;
        m_lifted = 0;
        if (animated) {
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

    m_delayed.cancelAll();
    if (delay != 0) {
        m_delayed.after(delay, [this, animated] {
            m_delayed.cancelAll();
            if (animated)
                needHideViewAnimated();
            else
                needHideView();
        });
    }
}

void InfoView2::hideViewAnimated(bool animated)
{
    if (animated)
        needHideViewAnimated();
    else
        needHideView();
}

void InfoView2::needHideView()
{
    ui::performWithoutAnimation([&] { setAlpha(0); });
}

void InfoView2::needHideViewAnimated()
{
    if (alpha() <= 0)
        return;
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
            ui::performWithoutAnimation([&] {
                const ui::Rect f = frame();
                setFrame({f.x, f.y + m_lifted, f.width, f.height});
            });
            m_lifted = 0;
        });
}

void InfoView2::setAutoResizingByText(bool enabled)
{
    m_autoResizingByText = enabled;
    if (m_autoResizingByText)
        doAutoResize();
}

// Layout.

void InfoView2::reloadIcon()
{
    const ui::Size leftSize = m_leftBgView->image().size();
    const ui::Size rightSize = m_rightBgView->image().size();
    auto showIcon = [this](ui::ImageView& view, int icon) {
        const IconLook look = lookOf(icon);
        const ui::Image picture = look.picture ? imageNamed(look.picture, m_device) : ui::Image();
        view.setImage(picture);
        view.setHidden(picture.isNull());
        if (!picture.isNull())
            view.setFrame({0, 0, picture.size().width, picture.size().height});
    };
    showIcon(*m_iconView1, m_icon1);
    const BackgroundMode mode = lookOf(m_icon1).mode;

    auto showPanel = [this](const char* name) {
        const ui::Image panel = imageNamed(name, m_device);
        m_leftBgView->setHidden(true);
        m_rightBgView->setHidden(true);
        m_centreBgView->setImage(panel);
        m_centreBgView->setFrame({0, 0, panel.size().width, panel.size().height});
    };
    if (!m_textLabel2->isHidden()) {
        showIcon(*m_iconView2, m_icon2);
        showPanel(kPanelLong);
        return;
    }
    m_iconView2->setHidden(true);
    m_iconView2->setImage({});
    switch (mode) {
    case BackgroundMode::KStretch: {
        m_leftBgView->setHidden(false);
        m_rightBgView->setHidden(false);
        const ui::Image centre = imageNamed(kCentre, m_device);
        m_centreBgView->setImage(centre);
        m_centreBgView->setFrame(
            {leftSize.width, 0, bounds().width - leftSize.width - rightSize.width, centre.size().height});
        break;
    }
    case BackgroundMode::KSmallPanel:
        showPanel(kPanelSmall);
        break;
    case BackgroundMode::KBigPanel:
        showPanel(kPanelBig);
        break;
    }
}

void InfoView2::doAutoResize()
{
    if (!m_textLabel2->isHidden()) {
        BRELVO_LOG("Not implemented yet");
        return;
    }
    const double height = m_centreBgView->frame().height;
    const ui::Size text = m_textLabel1->sizeThatFits({1000, 1000});
    if (text.width == 0 || text.height == 0)
        return;
    const double textWidth = text.width + kTextPadding;
    const double screen = trunc(superviewWidth());
    const double leftWidth = m_leftBgView->frame().width;
    const double rightWidth = m_rightBgView->frame().width;
    const double xHeight = m_textLabel1->font().xHeight();
    const ui::Rect own = frame();

    if (m_iconView1->isHidden()) {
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
    if (m_leftBgView->isHidden()) {
        const ui::Size centre = m_centreBgView->frame().size();
        setFrame({trunc((trunc(screen) - centre.width) / 2), frame().y, centre.width, centre.height});
        m_centreBgView->setFrame({0, 0, centre.width, centre.height});
    } else {
        const double leftWidth = m_leftBgView->frame().width;
        const double rightWidth = m_rightBgView->frame().width;
        m_centreBgView->setFrame(
            {leftWidth, 0, bounds().width - leftWidth - rightWidth, m_centreBgView->frame().height});
    }

    const float textHeight = static_cast<float>(m_textLabel1->frame().height);
    float content = textHeight;
    if (!m_iconView1->isHidden())
        content = std::max(content, static_cast<float>(m_iconView1->frame().height));
    if (!m_iconView2->isHidden())
        content = std::max(content, static_cast<float>(m_iconView2->frame().height));
    const float width = static_cast<float>(bounds().width);
    const float height = static_cast<float>(bounds().height);
    const float slack = (height - content) / 2;
    const float textTop = (height - static_cast<float>(kTextXHeights * m_textLabel1->font().xHeight())) / 2;
    const float keptWidth = static_cast<float>(m_textWidth1);
    const bool twoTexts = !m_textLabel2->isHidden();
    const float margin = m_device.tablet           ? kTabletMargin
                         : m_iconView2->isHidden() ? kPhoneMargin
                                                   : kPhoneMarginBetweenTexts;
    auto iconTop = [&](const ui::ImageView& icon) {
        return trunc(slack + (content - static_cast<float>(icon.frame().height)) / 2 + 0.5f);
    };

    float firstX = margin;
    if (!m_iconView1->isHidden()) {
        const ui::Size icon = m_iconView1->frame().size();
        m_iconView1->setFrame({trunc(margin), iconTop(*m_iconView1), trunc(icon.width), trunc(icon.height)});
        firstX = static_cast<float>(m_iconView1->frame().x + icon.width) + slack;
    }
    // Without an icon the first text starts at the margin, so one text
    // spans the panel less both margins.
    const float firstWidth = twoTexts ? keptWidth : width - firstX - margin;
    m_textLabel1->setFrame({trunc(firstX), trunc(textTop), trunc(firstWidth), trunc(textHeight)});
    if (!twoTexts)
        return;

    float secondX = keptWidth + static_cast<float>(m_textLabel1->frame().x) + 2 * slack;
    if (!m_iconView2->isHidden()) {
        const ui::Size icon = m_iconView2->frame().size();
        m_iconView2->setFrame({trunc(secondX), iconTop(*m_iconView2), icon.width, icon.height});
        secondX += static_cast<float>(icon.width) + slack;
    }
    m_textLabel2->setFrame({trunc(secondX), trunc(textTop), trunc(width - secondX - margin), trunc(textHeight)});
}

}  // namespace settings
