/*
 * Keeps the state and the background handling that the forms of the panel share, and leaves
 * showing, hiding and placing to them. The background is either three pieces, with a centre
 * stretched between two ends, or one fixed picture in the centre view; the hidden flag of the left
 * end records which. The hidden flag of the second label likewise records whether there are two
 * texts. `reloadIcon` reads that flag and the two icon codes, so a form sets the texts and stores
 * the codes before calling it.
 */
#include "settings/widgets/info_panel.h"

#include "base/log.h"

namespace settings {

namespace {

constexpr double kBackgroundAlpha = 0.85;

// The background for a single text; with two texts the mode is not consulted.
enum class BackgroundMode { KStretch, KSmallPanel, KBigPanel };

struct IconLook {
    const char* picture;
    BackgroundMode mode;
};

// An unknown code is treated like no icon: a null picture and the stretched background.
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

}  // namespace

// The height comes from the left end's picture and the one in `frame` is ignored. With a width of
// 300 and ends of 20 each, the centre starts at 20 and is 260 wide. The panel starts hidden.
InfoPanel::InfoPanel(const ui::Rect& frame, const InfoPanelPictures& pictures, const PictureDevice& device)
    : m_device(device), m_pictures(pictures)
{
    const ui::Image left = imageNamed(m_pictures.leftSide, m_device);
    const ui::Image right = imageNamed(m_pictures.rightSide, m_device);
    const ui::Size leftSize = left.size();
    const ui::Size rightSize = right.size();
    const double height = leftSize.height;
    setFrame({frame.x, frame.y, frame.width, height});
    setHidden(true);

    m_leftBgView = ui::make<ui::ImageView>(left);
    m_leftBgView->setFrame({0, 0, leftSize.width, height});
    m_leftBgView->setAutoresizingMask(ui::KFlexibleRightMargin | ui::KFlexibleHeight);
    m_rightBgView = ui::make<ui::ImageView>(right);
    m_rightBgView->setFrame({frame.width - rightSize.width, 0, rightSize.width, height});
    m_rightBgView->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleHeight);
    m_centreBgView = ui::make<ui::ImageView>(imageNamed(m_pictures.centre, m_device));
    m_centreBgView->setFrame({leftSize.width, 0, frame.width - leftSize.width - rightSize.width, height});
    m_centreBgView->setAutoresizingMask(ui::KFlexibleSize);
    // Added before the labels and icons, so that the background lies beneath them.
    for (const auto& piece : {m_leftBgView, m_rightBgView, m_centreBgView}) {
        piece->setAlpha(kBackgroundAlpha);
        addSubview(piece);
    }

    for (auto* label : {&m_textLabel1, &m_textLabel2}) {
        *label = ui::make<ui::Label>(bounds());
        (*label)->setAlignment(ui::TextAlignment::KCenter);
    }
    m_textLabel1->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleRightMargin);
    m_textLabel2->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);
    m_textLabel2->setHidden(true);
    addSubview(m_textLabel1);
    addSubview(m_textLabel2);

    // The 1 by 1 frame is a placeholder; `reloadIcon` gives the view its picture's size and
    // unhides it.
    for (auto* icon : {&m_iconView1, &m_iconView2}) {
        *icon = ui::make<ui::ImageView>(ui::Rect{0, 0, 1, 1});
        (*icon)->setAutoresizingMask(ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);
        (*icon)->setHidden(true);
        (*icon)->setContentMode(ui::ContentMode::KCenter);
        addSubview(*icon);
    }
}

// Without a superview the panel's own width stands in, so centring still has a width to work with.
double InfoPanel::superviewWidth() const { return superview() ? superview()->bounds().width : bounds().width; }

void InfoPanel::showViewWithText(const std::string& text, int icon, bool animated, double delay)
{
    showViewWithFirstText(text, icon, std::nullopt, KInfoIconNone, animated, delay);
}

void InfoPanel::hideViewAnimated(bool animated)
{
    if (animated)
        needHideViewAnimated();
    else
        needHideView();
}

// Turning it on fits the present text at once; turning it off leaves the present size alone.
void InfoPanel::setAutoResizingByText(bool enabled)
{
    m_autoResizingByText = enabled;
    if (m_autoResizingByText)
        doAutoResize();
}

// An empty second string still counts as a second text. Without one, the label keeps its old text
// but is hidden.
void InfoPanel::setTexts(const std::string& first, const std::optional<std::string>& second)
{
    m_textLabel1->setText(first);
    m_textLabel2->setHidden(!second);
    if (second)
        m_textLabel2->setText(*second);
}

// `twoTexts` is needed because a one-text show also passes no second icon: a lone text after a
// zoom icon gives false, a lone text without icon gives true if resizing is enabled.
bool InfoPanel::resizesFor(int firstIcon, int secondIcon, bool twoTexts) const
{
    return m_autoResizingByText && (firstIcon == KInfoIconNone || (secondIcon == KInfoIconNone && twoTexts));
}

// A panel that is not hidden keeps its present alpha, so a show during a fade does not restart
// from transparent.
void InfoPanel::unhideTransparent()
{
    if (isHidden()) {
        setAlpha(0);
        setHidden(false);
    }
}

void InfoPanel::scheduleHide(double delay, bool animated)
{
    // Cancelled even for a delay of 0, or the timer of an earlier show would take down a panel
    // meant to stay.
    m_delayed.cancelAll();
    if (delay == 0)
        return;
    m_delayed.after(delay, [this, animated] {
        // Emptied before hiding, so `isHideScheduled` is already false when the hide runs.
        m_delayed.cancelAll();
        hideViewAnimated(animated);
    });
}

void InfoPanel::stretchCentre()
{
    const double left = m_leftBgView->frame().width;
    m_centreBgView->setFrame(
        {left, 0, bounds().width - left - m_rightBgView->frame().width, m_centreBgView->frame().height});
}

void InfoPanel::reloadIcon()
{
    // Puts the icon at the origin in its picture's size; the form moves it into place later. A
    // picture that cannot be loaded hides the view, as no icon does.
    const auto showIcon = [this](ui::ImageView& view, int icon) {
        const IconLook look = lookOf(icon);
        const ui::Image picture = look.picture ? imageNamed(look.picture, m_device) : ui::Image();
        view.setImage(picture);
        view.setHidden(picture.isNull());
        if (!picture.isNull())
            view.setFrame({0, 0, picture.size().width, picture.size().height});
    };
    showIcon(*m_iconView1, m_icon1);
    const char* panel = nullptr;
    if (!m_textLabel2->isHidden()) {
        showIcon(*m_iconView2, m_icon2);
        panel = m_pictures.twoTexts;
    } else {
        // Clears what an earlier two-text show may have left.
        m_iconView2->setHidden(true);
        m_iconView2->setImage({});
        switch (lookOf(m_icon1).mode) {
        case BackgroundMode::KStretch:
            break;
        case BackgroundMode::KSmallPanel:
            panel = m_pictures.smallPanel;
            break;
        case BackgroundMode::KBigPanel:
            panel = m_pictures.bigPanel;
            break;
        }
    }
    m_leftBgView->setHidden(panel != nullptr);
    m_rightBgView->setHidden(panel != nullptr);
    if (panel) {
        const ui::Image image = imageNamed(panel, m_device);
        m_centreBgView->setImage(image);
        // The panel's own frame is not touched here, so the form has to fit it to the picture
        // afterwards.
        m_centreBgView->setFrame({0, 0, image.size().width, image.size().height});
        return;
    }
    // The centre view may still hold a fixed picture, so both its image and its place between the
    // ends are restored.
    const ui::Image centre = imageNamed(m_pictures.centre, m_device);
    m_centreBgView->setImage(centre);
    const double left = m_leftBgView->frame().width;
    m_centreBgView->setFrame({left, 0, bounds().width - left - m_rightBgView->frame().width, centre.size().height});
}

void InfoPanel::doAutoResize()
{
    if (!m_textLabel2->isHidden()) {
        BRELVO_LOG("Not implemented yet");
        return;
    }
    // Measured in a box much larger than the panel, so its present width does not limit the
    // result. An empty text keeps the size as it is.
    const ui::Size text = m_textLabel1->sizeThatFits({1000, 1000});
    if (text.width == 0 || text.height == 0)
        return;
    resizeToText(text);
}

}  // namespace settings
