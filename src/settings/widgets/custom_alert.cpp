/*
 * Builds a question panel from optional parts and turns a button tap, a key or an outside touch
 * into a single delegate call. The constructor does the whole layout from top to bottom, each
 * part's height fixing where the next begins; showInView then fits the alert to its host and pops
 * it in. Taps, keys and outside touches all meet in answer, which tells the delegate and then runs
 * animateHide. A shared_ptr must own the alert before it is shown, answered or hidden, because
 * those steps call shared_from_this.
 */
#include "settings/widgets/custom_alert.h"

#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/open_views.h"
#include "platform/ui/palette.h"
#include "platform/ui/scroll_view.h"
#include "settings/bundle_images.h"
#include "settings/sys_info.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace settings {

namespace {

constexpr double kAlpha = 0.95;
constexpr double kTitleFontSize = 18;
constexpr double kSmallestFontSize = 12;
constexpr double kMessageFontSize = 17;
constexpr double kButtonHeight = 49;
constexpr double kButtonCap = 5;
constexpr double kHideRemoval = 0.105;

// Each scale in `scales` pairs with the key time at the same position, given as a fraction of
// `duration`.
ui::KeyframeAnimation popAnimation(std::vector<double> scales, std::vector<double> keyTimes, double duration)
{
    ui::KeyframeAnimation animation;
    animation.property = ui::AnimatedProperty::KTransform;
    for (double s : scales)
        animation.values.emplace_back(ui::Transform::scale(s, s));
    animation.keyTimes = std::move(keyTimes);
    animation.duration = duration;
    // The last scale stays in force after the end. For the hide this keeps the panel at nothing
    // until the alert is removed.
    animation.removedOnCompletion = false;
    return animation;
}

}  // namespace

// Names the same picture the constructor lays the panel out by, so the two names must change
// together.
double CustomAlert::panelWidth() { return imageNamed("alert_bg_2.png").size().width; }

CustomAlert::CustomAlert(std::optional<std::string> title, std::optional<std::string> message,
                         CustomAlertDelegate* delegate, std::optional<std::string> cancelButtonTitle,
                         std::optional<std::string> otherButtonTitle, ui::Image messageImage,
                         bool shouldDisplayButtonIcons)
    : m_delegate(delegate)
{
    const base::Size screen = SysInfo::sharedInfo().screenSize();
    setFrame({0, 0, screen.width, screen.height});
    setAlpha(kAlpha);
    setBackgroundColor(ui::Color::white(0, ui::palette::kDimming));
    setAutoresizingMask(ui::KFlexibleSize);

    const ui::Image background = imageNamed("alert_bg_2.png").resizable({25, 25, 40, 25});
    const double m = background.size().width;
    // `t` is the top of the message: 20 without a title, 40 below the 30-point title.
    double t = 20;
    if (title) {
        m_title = ui::make<ui::Label>(ui::Rect{10, 5, m - 20, 30});
        m_title->setText(*title);
        m_title->setFont(ui::Font::named("NeoSansW1G-Medium", kTitleFontSize));
        m_title->setAlignment(ui::TextAlignment::KCenter);
        m_title->setTextColor(ui::Color::white(1));
        m_title->setAdjustsFontSizeToFitWidth(true);
        m_title->setMinimumScaleFactor(kSmallestFontSize / kTitleFontSize);
        t = m_title->frame().height + 10;
    }
    const bool buttons = cancelButtonTitle || otherButtonTitle;
    const double reserve = buttons ? 79 : 30;
    // Caps the message so that the panel stays within 290 points. With a title and buttons the
    // message may take 300 - 40 - 79 = 181; then b is 40 + 181 + 15 = 236 and the panel 236 + 54 =
    // 290. Without buttons it may take 230, and the panel again comes to 290.
    const double maxHeight = 300 - t - reserve;

    double b = t + 15;
    if (message) {
        const bool withImage = !messageImage.isNull();
        // The inset is measured inside the scroll view. A picture 40 wide gives 68, leaving 28
        // points between picture and text; either way the label ends at the scroll view's right
        // edge.
        const double inset = withImage ? messageImage.size().width + 28 : 14;
        m_message = ui::make<ui::Label>(ui::Rect{inset, 0, m - inset - 28, 0});
        m_message->setText(*message);
        m_message->setNumberOfLines(0);
        m_message->setTextColor(ui::Color::white(1));
        m_message->setAlignment(withImage ? ui::TextAlignment::KLeft : ui::TextAlignment::KCenter);
        double fontSize = kMessageFontSize;
        // Measures with a practically unlimited height, so that only the width decides the
        // wrapping, and rounds up so that the last line keeps its full height.
        const auto fit = [&] {
            m_message->setFont(ui::Font::system(fontSize));
            const ui::Size fitted = m_message->sizeThatFits({m - inset - 28, 1e6});
            m_message->setFrame({inset, 0, m - inset - 28, std::ceil(fitted.height)});
        };
        fit();
        // Shrinks the font a point at a time from 17 to no less than 12. A text still too high at
        // 12 keeps its full height as the scroll view's content and is scrolled.
        while (m_message->frame().height > maxHeight && fontSize > kSmallestFontSize) {
            fontSize -= 1;
            fit();
        }
        const double labelHeight = m_message->frame().height;
        m_scroll = ui::make<ui::ScrollView>(ui::Rect{14, t, m - 28, std::min(maxHeight, labelHeight)});
        m_scroll->setContentSize({m - 28, labelHeight});
        m_scroll->addSubview(m_message);
        if (withImage) {
            auto picture = ui::make<ui::ImageView>(messageImage);
            const ui::Size size = messageImage.size();
            picture->setFrame({0, std::trunc((labelHeight - size.height) / 2), size.width, size.height});
            m_scroll->addSubview(picture);
        }
        b = t + m_scroll->frame().height + 15;
    }

    const ui::Image noIcon;
    if (cancelButtonTitle && otherButtonTitle) {
        // Margins and gap are 14 points each, 42 in all. A panel 300 wide gives buttons of 129,
        // the second starting at 157 and ending at 286.
        const double w = std::trunc((m - 42) / 2);
        m_cancel = CreateBtnWithFrame({14, b, w, kButtonHeight},
                                      shouldDisplayButtonIcons ? imageNamed("alert_cancel_btn_icon.png") : noIcon,
                                      *cancelButtonTitle);
        m_other = CreateBtnWithFrame({w + 28, b, w, kButtonHeight},
                                     shouldDisplayButtonIcons ? imageNamed("alert_ok_btn_icon.png") : noIcon,
                                     *otherButtonTitle);
    } else if (cancelButtonTitle) {
        // A cancel button standing alone gets no icon, even when icons are asked for.
        m_cancel = CreateBtnWithFrame({14, b, m - 28, kButtonHeight}, noIcon, *cancelButtonTitle);
    } else if (otherButtonTitle) {
        m_other = CreateBtnWithFrame({14, b, m - 28, kButtonHeight},
                                     shouldDisplayButtonIcons ? imageNamed("alert_ok_btn_icon.png") : noIcon,
                                     *otherButtonTitle);
    }
    if (m_cancel)
        m_cancel->setTag(kCancelTag);
    if (m_other)
        m_other->setTag(kOtherTag);
    // With buttons, 54 is the button's 49 points and 5 below it.
    const double h = buttons ? b + 54 : b + 5;

    m_alertView = ui::make<ui::View>(
        ui::Rect{std::trunc((bounds().width - m) / 2), std::trunc((bounds().height - h) / 2), m, h});
    m_alertView->setAutoresizingMask(ui::KFlexibleMargins);
    auto back = ui::make<ui::ImageView>(background);
    back->setFrame(m_alertView->bounds());
    back->setAutoresizingMask(ui::KFlexibleSize);
    m_alertView->addSubview(back);
    // Absent parts are null and are skipped. The background went in first so that it lies beneath
    // the others; the message is already inside the scroll view.
    for (const std::shared_ptr<ui::View>& part :
         std::initializer_list<std::shared_ptr<ui::View>>{m_title, m_scroll, m_cancel, m_other})
        if (part)
            m_alertView->addSubview(part);
    addSubview(m_alertView);
    ui::OpenViews<CustomAlert>::add(this);
}

// Covers an alert destroyed without having been hidden; for a hidden one this is the second
// removal.
CustomAlert::~CustomAlert() { ui::OpenViews<CustomAlert>::remove(this); }

std::shared_ptr<ui::Button> CustomAlert::CreateBtnWithFrame(const ui::Rect& frame, const ui::Image& icon,
                                                            const std::string& title)
{
    auto button = ui::make<ui::Button>(frame);
    const ui::EdgeInsets caps{kButtonCap, kButtonCap, kButtonCap, kButtonCap};
    button->setBackgroundImage(imageNamed("alert_btn_normal.png").resizable(caps), ui::KStateNormal);
    button->setBackgroundImage(imageNamed("alert_btn_highlighted.png").resizable(caps), ui::KStateHighlighted);
    ui::Button* raw = button.get();
    // The tag is read at the tap, since the constructor sets it only after this method returns.
    // The raw pointer keeps the button from owning itself through its own handler.
    button->onTap([this, raw] { onBtnPressed(raw->tag()); });
    double x = 10;
    if (!icon.isNull()) {
        auto view = ui::make<ui::ImageView>(icon);
        const ui::Size size = icon.size();
        view->setFrame({10, std::trunc((frame.height - size.height) / 2), size.width, size.height});
        view->setUserInteractionEnabled(false);
        button->addSubview(view);
        // Leaves 10 points on either side of the icon: one 20 wide puts the title at 40.
        x = size.width + 20;
    }
    // The title is a label of its own, placed beside the icon as the panel wants it.
    auto label = ui::make<ui::Label>(ui::Rect{x, 0, frame.width - x - 10, frame.height});
    label->setText(title);
    label->setFont(ui::Font::named("NeoSansW1G-Regular", 18));
    label->setTextColor(ui::Color::white(1));
    label->setAlignment(icon.isNull() ? ui::TextAlignment::KCenter : ui::TextAlignment::KLeft);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(kSmallestFontSize / 18);
    label->setUserInteractionEnabled(false);
    button->addSubview(label);
    return button;
}

void CustomAlert::showInView(ui::View* view)
{
    if (!view)
        return;
    ui::CoveringWatch::opening();
    // Replaces the screen-sized frame from the constructor with the host's bounds; the panel's
    // flexible margins let it follow.
    setFrame(view->bounds());
    view->addSubview(shared_from_this());
    animateShow();
}

void CustomAlert::animateShow()
{
    m_alertView->addAnimation(popAnimation({0.5, 1.2, 0.9, 1.0}, {0, 0.5, 0.9, 1.0}, 0.2), "show");
}

void CustomAlert::animateHide()
{
    // The finished show animation is still attached, so it is taken off before the hide takes over
    // the same property.
    m_alertView->removeAnimation("show");
    m_alertView->addAnimation(popAnimation({1.0, 0.5, 0}, {0, 0.5, 0.9}, 0.1), "hide");
    // Further touches are refused while the panel shrinks, and leaving the open list now lets
    // topmost find another alert at once.
    setUserInteractionEnabled(false);
    ui::OpenViews<CustomAlert>::remove(this);
    const std::shared_ptr<ui::View> self = shared_from_this();
    // The empty animation serves as a timer, slightly longer than the 0.1 second pop. Capturing
    // `self` keeps the alert alive until it is removed.
    ui::animate(kHideRemoval, [] {}, [self](bool) { self->removeFromSuperview(); });
}

// Maps tags to answers: 1001 - 1000 gives 1, the cancel index.
void CustomAlert::onBtnPressed(int buttonTag) { answer(buttonTag - kOtherTag); }

void CustomAlert::answer(int index)
{
    if (m_answered)
        return;
    // Set before the delegate is called, so that an answer arriving from inside that call is
    // ignored.
    m_answered = true;
    // Holds the alert through the call, in case the delegate lets go of its own reference.
    const std::shared_ptr<ui::View> self = shared_from_this();
    if (m_delegate)
        m_delegate->selectElementInDialogBox(tag(), index);
    animateHide();
}

void CustomAlert::touchesEnded(const std::vector<ui::Touch>&)
{
    // Only the two questions that may be put off close on a touch beside the buttons.
    if (tag() == 2 || tag() == 3)
        answer(kTouchedOutsideIndex);
}

CustomAlert* CustomAlert::topmost() { return ui::OpenViews<CustomAlert>::topmost(); }

// The cancel button comes first for Escape, so an alert tagged 2 or 3 that has one answers 1, not
// 3. False means the key had nothing to act on here.
bool CustomAlert::handleKey(bool escape)
{
    if (escape && m_cancel) {
        answer(kCancelIndex);
        return true;
    }
    if (escape && (tag() == 2 || tag() == 3)) {
        answer(kTouchedOutsideIndex);
        return true;
    }
    if (!escape && m_other) {
        answer(kOtherIndex);
        return true;
    }
    return false;
}

}  // namespace settings
