/*
 * Puts the shared save choices on screen in three ways: a dimmed overlay with a card for tablets,
 * a full-screen controller for phones and a compact card. Each host wires the save, close and
 * share callbacks of its SaveChoicesView to itself, takes itself off the screen and then, for a
 * save or a share, tells its delegate. The tablet panel and the phone controller act on one choice
 * only, guarded by m_closing and m_done. Since leaving the screen may release the host, each keeps
 * a shared pointer to itself until it is done.
 */
#include "share/save_view.h"

#include "platform/ui/animation.h"
#include "platform/ui/label.h"
#include "platform/ui/palette.h"

#include <algorithm>
#include <cmath>

namespace share {

namespace {

using namespace ui::palette;

constexpr double kFade = 0.3;
constexpr double kSlide = 0.3;
constexpr double kSlideDistance = 60;
constexpr double kHeaderGap = 16;

struct CardMetrics {
    double width;
    double padding;
    double cornerRadius;
};

constexpr CardMetrics kTabletCard{460, 24, 18};
constexpr CardMetrics kSmallCard{320, 14, 14};
constexpr double kSmallMargin = 8;

// Must agree with layoutCard(). For the tablet card it gives 2 * 24 + 36 + 16 + 316 = 416.
double cardHeight(const CardMetrics& metrics, double width)
{
    return 2 * metrics.padding + PanelHeader::kHeight + kHeaderGap
           + SaveChoicesView::heightFor(width - 2 * metrics.padding);
}

std::shared_ptr<ui::View> makeCard(double cornerRadius)
{
    auto card = ui::make<ui::View>();
    card->setBackgroundColor(kNavy.withAlpha(0.97));
    card->setCornerRadius(cornerRadius);
    card->setBorder(1, kDivider);
    card->setShadow(ui::Color::white(0), 0.5, {0, 6}, 18);
    return card;
}

/// Lays the header and the choices out inside a card `width` wide.
void layoutCard(const PanelHeader& header, SaveChoicesView& choices, const CardMetrics& metrics, double width)
{
    header.layout(width, metrics.padding);
    const double inner = width - 2 * metrics.padding;
    // On the tablet card the choices start at 24 + 36 + 16 = 76; their 316 points and the bottom
    // padding of 24 end exactly at the card's 416.
    choices.setFrame({metrics.padding, metrics.padding + PanelHeader::kHeight + kHeaderGap, inner,
                      SaveChoicesView::heightFor(inner)});
}

}  // namespace

// The tablet's panel.

SaveView_2::SaveView_2(const ui::Rect& frame, SaveViewContainerDelegate* delegate, ImageFormatType format)
    : ui::View(frame), m_delegate(delegate)
{
    setBackgroundColor(ui::Color::white(0, kDimming));
    m_card = makeCard(kTabletCard.cornerRadius);
    addSubview(m_card);
    m_header = PanelHeader::make(*m_card, [this] { close(); });
    m_choices = ui::make<SaveChoicesView>(format);
    m_choices->onSave = [this](ImageSizeType size, ImageFormatType chosen) { choose(size, chosen); };
    m_choices->onClose = [this] { close(); };
    m_choices->onShare = [this](ShareChoice choice) { chooseShare(choice); };
    m_card->addSubview(m_choices);
}

// The full-width card plus a margin above and below: 416 + 16 = 432. layoutSubviews() centres the
// card without clamping, so in a lower frame it comes closer to the edges or runs past them.
double SaveView_2::minimumHeight() { return cardHeight(kTabletCard, kTabletCard.width) + 2 * kSmallMargin; }

void SaveView_2::layoutSubviews()
{
    const ui::Rect area = bounds();
    // Narrow windows shrink the card: an area 400 wide gives 384.
    const double width = std::min(kTabletCard.width, area.width - 2 * kSmallMargin);
    const double height = cardHeight(kTabletCard, width);
    m_card->setFrame({std::floor((area.width - width) / 2), std::floor((area.height - height) / 2), width, height});
    layoutCard(m_header, *m_choices, kTabletCard, width);
}

void SaveView_2::showViewSlider()
{
    bringSubviewToFront(m_card.get());
    // The card's resting centre is known only once layoutSubviews() has placed it, so layout has
    // to run before the centre is read.
    layoutIfNeeded();
    const ui::Point centre = m_card->center();
    // Sets the starting state, 60 points lower and transparent, at once; only the way back to the
    // resting place is animated.
    ui::performWithoutAnimation([&] {
        m_card->setCenter({centre.x, centre.y + kSlideDistance});
        m_card->setAlpha(0);
    });
    ui::AnimationOptions options;
    options.curve = ui::AnimationCurve::KEaseOut;
    ui::animate(kSlide, [&] {
        m_card->setCenter(centre);
        m_card->setAlpha(1);
    }, {}, options);
}

// Fades out, then removes the view and lets the delegate bring its menus back. It shares m_closing
// with removeThenTell(), so whichever comes first wins and a second tap during the fade does
// nothing.
void SaveView_2::close()
{
    if (m_closing)
        return;
    m_closing = true;
    setUserInteractionEnabled(false);
    SaveViewContainerDelegate* delegate = m_delegate;
    // The completion handler holds this pointer, so the view lives until the fade has ended and it
    // has been removed. The animation block itself has only a plain `this`.
    const std::shared_ptr<ui::View> self = shared_from_this();
    ui::animate(kFade, [this] { setAlpha(0); }, [self, delegate](bool) {
        self->removeFromSuperview();
        if (delegate)
            delegate->showAllHiddenMenus_2();
    });
}

// The card's frame and the touch location are both in this view's coordinates, so they compare
// directly. One touch outside the card is enough.
void SaveView_2::touchesEnded(const std::vector<ui::Touch>& touches)
{
    // A tap on the dimmed window beside the card closes the panel.
    for (const ui::Touch& touch : touches)
        if (!m_card->frame().contains(touch.location(*this))) {
            close();
            return;
        }
}

void SaveView_2::choose(ImageSizeType size, ImageFormatType format)
{
    // The panel goes first: the save's waiting cursor takes the screen.
    removeThenTell([&](SaveViewContainerDelegate& delegate) { delegate.SaveToLibraryWithSize(size, format); });
}

void SaveView_2::chooseShare(ShareChoice choice)
{
    removeThenTell([choice](SaveViewContainerDelegate& delegate) { deliverShareChoice(delegate, choice); });
}

// Removes the panel without a fade and calls `tell` before returning, which is why choose() may
// capture its arguments by reference. A choice made after close() has begun is dropped.
void SaveView_2::removeThenTell(const std::function<void(SaveViewContainerDelegate&)>& tell)
{
    if (m_closing)
        return;
    m_closing = true;
    SaveViewContainerDelegate* delegate = m_delegate;
    // Kept alive past its removal from the window.
    const std::shared_ptr<ui::View> self = shared_from_this();
    removeFromSuperview();
    if (delegate)
        tell(*delegate);
}

// Mail is the choice without a network code, so an empty result from networkOf() means an e-mail.
void deliverShareChoice(SaveViewContainerDelegate& delegate, ShareChoice choice)
{
    if (const auto network = networkOf(choice))
        delegate.PostToSocialNetwork(*network);
    else
        delegate.SendEmail();
}

// The phone's screen.

class SaveiPhoneViewController::Screen final : public ui::View {
public:
    // The callbacks hold a plain reference to the controller, so the screen must not take input
    // once the controller is gone.
    Screen(SaveiPhoneViewController& owner, ImageFormatType format, bool portrait)
        : m_portrait(portrait)
    {
        setBackgroundColor(kNavy);
        m_header = PanelHeader::make(*this, [&owner] { owner.close(); });
        m_choices = ui::make<SaveChoicesView>(format);
        m_choices->onSave = [&owner](ImageSizeType size, ImageFormatType chosen) { owner.choose(size, chosen); };
        m_choices->onClose = [&owner] { owner.close(); };
        m_choices->onShare = [&owner](ShareChoice choice) { owner.chooseShare(choice); };
        addSubview(m_choices);
        m_divider = ui::make<ui::View>();
        m_divider->setBackgroundColor(kDivider);
        addSubview(m_divider);
    }

    SaveChoicesView& choices() { return *m_choices; }

protected:
    void layoutSubviews() override
    {
        constexpr double kInset = 16;
        constexpr double kLandscapeWidth = 420;
        const ui::Rect area = bounds();
        m_header.layout(area.width, kInset);
        const double top = kInset + PanelHeader::kHeight + 10;
        m_divider->setFrame({0, top, area.width, 1});
        // Portrait fills the width between the insets: 320 gives 288. Landscape stops at 420, so
        // an area 568 wide leaves 74 points on each side.
        const double width = m_portrait ? area.width - 2 * kInset : std::min(kLandscapeWidth, area.width - 2 * kInset);
        // With top at 62 and an area 500 high, the wide layout puts the 316-point choices at 62 +
        // (500 - 62 - 316) / 2 = 123. When little height is left, the lower bound of top + 16
        // keeps them clear of the divider.
        const double height = SaveChoicesView::heightFor(width);
        // Tall: the choices stand under the title; wide: in the middle of what is left.
        const double y = m_portrait ? top + 24 : std::max(top + 16, std::floor(top + (area.height - top - height) / 2));
        m_choices->setFrame({std::floor((area.width - width) / 2), y, width, height});
    }

private:
    bool m_portrait;
    PanelHeader m_header;
    std::shared_ptr<SaveChoicesView> m_choices;
    std::shared_ptr<ui::View> m_divider;
};

SaveiPhoneViewController::SaveiPhoneViewController(ImageFormatType format, bool portrait)
    : m_format(format), m_portrait(portrait)
{
}

void SaveiPhoneViewController::loadView()
{
    m_screen = ui::make<Screen>(*this, m_format, m_portrait);
    m_screen->setAutoresizingMask(ui::KFlexibleSize);
    setView(m_screen);
}

SaveChoicesView& SaveiPhoneViewController::choices()
{
    // Asked for only so that loadView() has run; m_screen is not set before that.
    view();
    return m_screen->choices();
}

void SaveiPhoneViewController::close()
{
    dismissThenTell([](SaveViewContainerDelegate& delegate) { delegate.showAllHiddenMenus_2(); });
}

void SaveiPhoneViewController::choose(ImageSizeType size, ImageFormatType format)
{
    dismissThenTell(
        [size, format](SaveViewContainerDelegate& delegate) { delegate.SaveToLibraryWithSize(size, format); });
}

void SaveiPhoneViewController::chooseShare(ShareChoice choice)
{
    dismissThenTell([choice](SaveViewContainerDelegate& delegate) { deliverShareChoice(delegate, choice); });
}

// `tell` is taken by value and moved into the completion handler, which may run after this
// function has returned. Callers must therefore capture by value too, unlike on the tablet panel.
// m_done lets only the first choice or close through.
void SaveiPhoneViewController::dismissThenTell(std::function<void(SaveViewContainerDelegate&)> tell)
{
    if (m_done)
        return;
    m_done = true;
    SaveViewContainerDelegate* delegate = m_delegate;
    // Keeps the controller alive until the dismissal has completed, even if its presenter lets go
    // of it earlier.
    const auto self = shared_from_this();
    dismissViewController(true, [self, delegate, tell = std::move(tell)] {
        if (delegate)
            tell(*delegate);
    });
}

// The compact panel.

SaveViewSmall::SaveViewSmall(const ui::Rect& frame, ImageFormatType format) : ui::View(frame)
{
    setBackgroundColor(ui::Color::white(0, kDimming));
    m_card = makeCard(kSmallCard.cornerRadius);
    addSubview(m_card);
    m_header = PanelHeader::make(*m_card, [this] { close(); });
    m_choices = ui::make<SaveChoicesView>(format);
    m_choices->onSave = [this](ImageSizeType size, ImageFormatType chosen) {
        SaveSmallShareViewDelegate* delegate = m_delegate;
        // This lambda is stored in the choices the panel holds, so releasing the panel on removal
        // would destroy the lambda while it runs.
        const std::shared_ptr<ui::View> self = shared_from_this();
        removeFromSuperview();
        if (delegate)
            delegate->SaveToLibraryWithSizeiPhone(size, chosen);
    };
    m_choices->onClose = [this] { close(); };
    m_choices->onShare = [this](ShareChoice choice) {
        SaveSmallShareViewDelegate* delegate = m_delegate;
        const std::shared_ptr<ui::View> self = shared_from_this();
        removeFromSuperview();
        if (!delegate)
            return;
        // Mail, open-in and the clipboard have calls of their own here, where the other panels
        // send the last two as network codes.
        switch (choice) {
        case ShareChoice::KMail:
            return delegate->SendEmail_2();
        case ShareChoice::KOpenIn:
            return delegate->openInOtherApps_2();
        case ShareChoice::KClipboard:
            return delegate->saveToClipboard_2();
        default:
            // The dereference relies on mail, the one choice without a network, being handled
            // above. A new choice without a network needs its own case.
            return delegate->PostToSocialNetwork_2(*networkOf(choice));
        }
    };
    m_card->addSubview(m_choices);
}

// Leaves at once, without a fade and without a call to the delegate, unlike the other two hosts.
void SaveViewSmall::close()
{
    const std::shared_ptr<ui::View> self = shared_from_this();
    removeFromSuperview();
}

void SaveViewSmall::layoutSubviews()
{
    const ui::Rect area = bounds();
    const double width = std::min(kSmallCard.width, area.width - 2 * kSmallMargin);
    const double height = cardHeight(kSmallCard, width);
    // The card is 28 + 36 + 16 + 316 = 396 high. In an area 380 high centring would give -8; the
    // clamp to 0 keeps the title and close button in view and lets the bottom overflow instead.
    m_card->setFrame({std::floor((area.width - width) / 2), std::max(0.0, std::floor((area.height - height) / 2)),
                      width, height});
    layoutCard(m_header, *m_choices, kSmallCard, width);
}

}  // namespace share
