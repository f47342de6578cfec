#pragma once

#include "platform/ui/image.h"
#include "platform/ui/view.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
class Label;
class ScrollView;
}  // namespace ui

namespace settings {

/// Receives a custom alert's answer.
class CustomAlertDelegate {
public:
    virtual ~CustomAlertDelegate() = default;
    /// `tag` is the alert's; `index` 0 the other button, 1 the cancel button,
    /// 3 a touch beside the buttons (alerts tagged 2 or 3 only).
    virtual void selectElementInDialogBox(int tag, int index) = 0;
};

/// The program's own question box: the window dimmed, and in its middle a
/// panel with an optional title, an optional message with an optional
/// picture beside it, and up to two buttons, "other" and "cancel". It pops
/// in and out with a short scale and answers once. The delegate is not
/// owned and is told before the alert goes. Escape presses the cancel
/// button, Enter the other one. Main thread.
class CustomAlert final : public ui::View {
public:
    /// Button tags; the answer is the tag less kOtherTag.
    static constexpr int kOtherTag = 1000;
    static constexpr int kCancelTag = 1001;
    /// Answers.
    static constexpr int kOtherIndex = 0;
    static constexpr int kCancelIndex = 1;
    static constexpr int kTouchedOutsideIndex = 3;

    /// Laid out, not shown. An image without a message is not shown.
    CustomAlert(std::optional<std::string> title, std::optional<std::string> message, CustomAlertDelegate* delegate,
                std::optional<std::string> cancelButtonTitle, std::optional<std::string> otherButtonTitle,
                ui::Image messageImage, bool shouldDisplayButtonIcons);
    ~CustomAlert() override;

    void setDelegate(CustomAlertDelegate* delegate) { m_delegate = delegate; }
    CustomAlertDelegate* delegate() const { return m_delegate; }

    /// Covers `view` and pops in; nothing without a view.
    void showInView(ui::View* view);
    void animateShow();
    /// Pops out, then removes the alert.
    void animateHide();

    const ui::View& panel() const { return *m_alertView; }
    /// The message's box, or null without a message.
    const ui::ScrollView* messageBox() const { return m_scroll.get(); }
    const ui::Label* messageLabel() const { return m_message.get(); }
    const ui::Button* cancelButton() const { return m_cancel.get(); }
    const ui::Button* otherButton() const { return m_other.get(); }

    /// The alert shown last and still open, or null: for Escape and Enter.
    static CustomAlert* topmost();
    bool handleKey(bool escape);

    /// The panel's width: its background picture's.
    static double panelWidth();

protected:
    void touchesEnded(const std::vector<ui::Touch>& touches) override;

private:
    std::shared_ptr<ui::Button> CreateBtnWithFrame(const ui::Rect& frame, const ui::Image& icon,
                                                   const std::string& title);
    void onBtnPressed(int buttonTag);
    void answer(int index);

    CustomAlertDelegate* m_delegate;
    bool m_answered = false;
    std::shared_ptr<ui::View> m_alertView;
    std::shared_ptr<ui::Label> m_title;
    std::shared_ptr<ui::ScrollView> m_scroll;
    std::shared_ptr<ui::Label> m_message;
    std::shared_ptr<ui::Button> m_cancel;
    std::shared_ptr<ui::Button> m_other;
};

}  // namespace settings
