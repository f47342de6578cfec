#pragma once

#include "platform/ui/view.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Button;
class Label;
class Window;

/// A message over a dimmed window with up to a few buttons; the answer is
/// the index of the button pressed. One button may be the cancel button,
/// which Escape presses; Enter presses the last other button.
class AlertView : public View {
public:
    AlertView(std::string title, std::string message, std::vector<std::string> buttons, int cancelIndex = -1);

    /// Called once with the index of the button that closed the alert.
    std::function<void(int)> onDismiss;

    /// Shows the alert in `window` (null: the main window).
    void show(Window* window = nullptr);
    /// Shows the alert and waits in a nested loop for the answer.
    int runModal(Window* window = nullptr);
    /// Closes it as if button `index` were pressed.
    void dismissWithButton(int index);
    /// Closes it unanswered: `onDismiss` is dropped without being called.
    void closeUnanswered();
    bool isVisible() const { return m_showing; }
    int cancelButtonIndex() const { return m_cancel; }
    int buttonCount() const { return int(m_buttons.size()); }
    const std::string& title() const { return m_title; }
    const std::string& message() const { return m_message; }
    /// The centre of button `index` in window points, for keyboard and tests.
    Point buttonCenter(int index) const;

    /// The alert shown last and still open, or null: for Escape and Enter.
    static AlertView* topmost();
    /// Answers modal alerts in place of the user, for tests and the harness,
    /// whose clock stands still in a nested loop: called once a modal alert
    /// shows, it may dismiss it. An empty function restores the user.
    static void setModalResponder(std::function<void(AlertView&)> responder);
    /// Presses the cancel button (Escape) or the default button (Enter).
    bool handleKey(bool escape);

protected:
    void layoutSubviews() override;

private:
    std::string m_title;
    std::string m_message;
    int m_cancel;
    bool m_showing = false;
    int m_answer = -1;
    std::shared_ptr<View> m_panel;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Label> m_messageLabel;
    std::vector<std::shared_ptr<Button>> m_buttons;
};

}  // namespace ui
