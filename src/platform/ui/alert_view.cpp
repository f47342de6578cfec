/*
 * Builds a dimming view with a centred panel of labels and buttons, and carries the user's choice
 * back to the caller. `show` attaches the alert to a window and lists it as open; a button tap or
 * a key ends in `dismissWithButton`, which takes it down and reports the index. `runModal` wraps
 * the same path in a nested loop that watches `m_showing`. The open list and the modal responder
 * are shared by all alerts, with no lock, so this belongs on the main thread.
 */
#include "platform/ui/alert_view.h"

#include "platform/run_loop.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/open_views.h"
#include "platform/ui/window.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double kPanelWidth = 290;
constexpr double kPadding = 18;
constexpr double kButtonHeight = 46;
constexpr double kFadeDuration = 0.2;
constexpr Color kNavy = Color::rgb(22, 31, 62);
constexpr Color kPaleBlue = Color::rgb(192, 222, 255);
constexpr Color kDivider = Color::rgb(79, 93, 114);

// Bare pointers in the order shown, the newest last. Both ways of closing take the alert out
// before letting go of it.
std::vector<AlertView*> g_open;
std::function<void(AlertView&)> g_modalResponder;

}  // namespace

AlertView::AlertView(std::string title, std::string message, std::vector<std::string> buttons, int cancelIndex)
    : m_title(std::move(title)), m_message(std::move(message)), m_cancel(cancelIndex)
{
    setBackgroundColor(Color::white(0, 0.45));
    setAutoresizingMask(KFlexibleSize);
    m_panel = make<View>();
    m_panel->setBackgroundColor(kNavy.withAlpha(0.97));
    m_panel->setCornerRadius(14);
    m_panel->setBorder(1, kDivider);
    m_panel->setClipsToBounds(true);
    addSubview(m_panel);
    m_titleLabel = make<Label>();
    m_titleLabel->setText(m_title);
    m_titleLabel->setFont(Font::system(17, FontWeight::KSemiBold));
    m_titleLabel->setTextColor(kPaleBlue);
    m_titleLabel->setAlignment(TextAlignment::KCenter);
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setLineBreakMode(LineBreakMode::KWordWrap);
    m_messageLabel = make<Label>();
    m_messageLabel->setText(m_message);
    m_messageLabel->setFont(Font::system(14));
    m_messageLabel->setTextColor(kPaleBlue);
    m_messageLabel->setAlignment(TextAlignment::KCenter);
    m_messageLabel->setNumberOfLines(0);
    m_messageLabel->setLineBreakMode(LineBreakMode::KWordWrap);
    m_panel->addSubview(m_titleLabel);
    m_panel->addSubview(m_messageLabel);
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto button = make<Button>();
        button->setTitle(buttons[i]);
        button->setTitleColor(kPaleBlue);
        button->titleLabel().setFont(Font::system(17, int(i) == m_cancel ? FontWeight::KRegular : FontWeight::KSemiBold));
        button->setBorder(0.5, kDivider);
        const int index = int(i);
        // The alert owns its buttons, so the callback holds a plain `this`; a shared pointer here
        // would form a cycle that keeps the alert alive.
        button->onTap([this, index] { dismissWithButton(index); });
        m_buttons.push_back(button);
        m_panel->addSubview(button);
    }
}

// Stacks the parts from the top, with `y` as the running height, which finally becomes the panel's
// height. With a title 20 high, no message and two buttons, it goes 18 + 20 + 6 + 18 + 46 = 108.
void AlertView::layoutSubviews()
{
    const double inner = kPanelWidth - 2 * kPadding;
    double y = kPadding;
    if (!m_title.empty()) {
        const Size s = m_titleLabel->sizeThatFits({inner, 0});
        m_titleLabel->setFrame({kPadding, y, inner, s.height});
        y += s.height + 6;
    }
    if (!m_message.empty()) {
        const Size s = m_messageLabel->sizeThatFits({inner, 0});
        m_messageLabel->setFrame({kPadding, y, inner, s.height});
        y += s.height;
    }
    y += kPadding;
    // Two buttons share a row; more stand in a column.
    if (m_buttons.size() == 2) {
        // The frames run from -0.5 to 145.5 and from 144.5 to 290.5. They overlap by a point in
        // the middle, so the two borders meet there, and the panel clips what sticks out.
        for (size_t i = 0; i < 2; ++i)
            m_buttons[i]->setFrame({i * kPanelWidth / 2 - 0.5, y, kPanelWidth / 2 + 1, kButtonHeight + 1});
        y += kButtonHeight;
    } else {
        for (auto& button : m_buttons) {
            button->setFrame({-1, y, kPanelWidth + 2, kButtonHeight + 1});
            y += kButtonHeight;
        }
    }
    const Rect b = bounds();
    m_panel->setFrame({(b.width - kPanelWidth) / 2, (b.height - y) / 2, kPanelWidth, y});
}

// The alert must already be owned by a shared pointer, since it adds itself to the window through
// `shared_from_this`. If no window is found it stays closed.
void AlertView::show(Window* window)
{
    if (m_showing)
        return;
    window = window ? window : Window::main();
    if (!window)
        return;
    m_showing = true;
    CoveringWatch::opening();
    setFrame(window->rootView().bounds());
    window->rootView().addSubview(shared_from_this());
    g_open.push_back(this);
    // Set outside the animation block, to give the fade its starting value.
    setAlpha(0);
    animate(kFadeDuration, [this] { setAlpha(1); });
}

int AlertView::runModal(Window* window)
{
    // Holds the alert through the wait, because closing it removes it from its superview while
    // this method still reads its members.
    auto keep = shared_from_this();
    show(window);
    if (g_modalResponder && m_showing)
        g_modalResponder(*this);
    // Returns at once if `show` found no window or the responder has already dismissed the alert.
    // The answer is -1 as long as no button has ever closed this alert.
    platform::RunLoop::main().runUntil([this] { return !m_showing; });
    return m_answer;
}

void AlertView::dismissWithButton(int index)
{
    if (!m_showing)
        return;
    // State and open list change before any callback, so a further dismissal from within
    // `onDismiss` does nothing and `topmost` no longer finds this alert.
    m_showing = false;
    m_answer = index;
    std::erase(g_open, this);
    // The superview may hold the last other reference; this one keeps the alert alive until
    // `onDismiss` has returned.
    auto keep = shared_from_this();
    removeFromSuperview();
    if (onDismiss)
        onDismiss(index);
}

void AlertView::closeUnanswered()
{
    if (!m_showing)
        return;
    m_showing = false;
    std::erase(g_open, this);
    auto keep = shared_from_this();
    // `m_answer` is left as it was, and a waiting `runModal` ends because `m_showing` is now
    // false.
    onDismiss = nullptr;
    removeFromSuperview();
}

Point AlertView::buttonCenter(int index) const
{
    if (index < 0 || index >= int(m_buttons.size()))
        return {};
    // Uses the bounds, which are in the button's own coordinates, because the button itself does
    // the conversion.
    const Rect f = m_buttons[size_t(index)]->bounds();
    return m_buttons[size_t(index)]->convertToWindow(f.center());
}

AlertView* AlertView::topmost() { return g_open.empty() ? nullptr : g_open.back(); }

void AlertView::setModalResponder(std::function<void(AlertView&)> responder) { g_modalResponder = std::move(responder); }

bool AlertView::handleKey(bool escape)
{
    if (m_buttons.empty())
        return false;
    int index = -1;
    // Without a cancel button, Escape works only on a single-button alert; with several buttons
    // the choice would be ambiguous, so the key is reported as unhandled.
    if (escape)
        index = m_cancel >= 0 ? m_cancel : (m_buttons.size() == 1 ? 0 : -1);
    else if (m_buttons.size() == 1)
        index = 0;  // a notice's one button, cancel or not, is also its default
    else
        for (int i = int(m_buttons.size()) - 1; i >= 0 && index < 0; --i)
            if (i != m_cancel)
                index = i;
    if (index < 0)
        return false;
    dismissWithButton(index);
    return true;
}

}  // namespace ui
