#pragma once

#include "help/key_takers.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

#include <functional>
#include <memory>

namespace settings {

/// Told when the user has answered on a tablet.
class UsageStatsViewDelegate {
public:
    virtual ~UsageStatsViewDelegate() = default;
    virtual void closeUsageStatsView() = 0;
};

/// The question whether usage statistics may be sent: a thank-you title,
/// the product name, the question, what each answer means, and No and Yes.
/// Either answer is final: the question is recorded as answered and
/// statistics are switched on (Yes) or left off (No) at once. Nothing is
/// recorded before Yes. While it is up it takes every key, so that nothing
/// acts behind the question; only a screen laid over it gets them. Enter
/// answers Yes, the button drawn as the default, and Escape answers No,
/// which sends nothing: the question can be answered where its buttons lie
/// beyond a small screen. Main thread.
class UsageStatsViewController final : public ui::ViewController, private help::KeyTaker {
public:
    static constexpr int kNoTag = 1;
    static constexpr int kYesTag = 2;
    /// The tablet's panel.
    static constexpr ui::Size kPanelSize{652, 716};

    /// `tablet` lays the panel out for the tablet's card, else for a phone
    /// screen of `screen` points.
    explicit UsageStatsViewController(bool tablet, ui::Size screen = {320, 568});

    void setDelegate(UsageStatsViewDelegate* delegate) { m_delegate = delegate; }
    /// Called once the answered question has left the screen.
    std::function<void()> onGone;
    void onButtonPressed(int tag);

    ui::Button& noButton() const { return *m_no; }
    ui::Button& yesButton() const { return *m_yes; }
    const ui::Label& questionLabel() const { return *m_question; }
    const ui::Label& explanationLabel() const { return *m_explanation; }
    const ui::Label& productLabel() const { return *m_product; }

    /// The height the label's text takes at the label's width; 1000 when empty.
    static double OptimizeUILabel(const ui::Label& label);

protected:
    void loadView() override;

private:
    // help::KeyTaker
    void takeKey(const ui::KeyEvent& key) override;
    bool takesKeys() const override;

    void createUsageStatsViewForIPad(ui::View& view);
    void createUsageStatsViewForiPhone(ui::View& view);
    void makeTexts(ui::View& view);
    void makeButtons(ui::View& view, const ui::Rect& no, const ui::Rect& yes);

    bool m_tablet;
    ui::Size m_screen;
    UsageStatsViewDelegate* m_delegate = nullptr;
    bool m_answered = false;
    std::shared_ptr<ui::Label> m_title;
    std::shared_ptr<ui::Label> m_product;
    std::shared_ptr<ui::Label> m_question;
    std::shared_ptr<ui::Label> m_explanation;
    std::shared_ptr<ui::Button> m_no;
    std::shared_ptr<ui::Button> m_yes;
};

/// The tablet's form: the window dimmed and the consent panel sliding up
/// from below into its middle; it slides away and goes once answered. In a
/// window smaller than the panel, the panel is drawn smaller as a whole.
class UsageStatsView final : public ui::View, private UsageStatsViewDelegate {
public:
    explicit UsageStatsView(const ui::Rect& frame);

    UsageStatsViewController& controller() const { return *m_controller; }
    const ui::View& container() const { return *m_container; }
    void closeUsageStatsView() override;
    void layoutSubviews() override;

    /// The consent view shown and still open, or null.
    static UsageStatsView* topmost();
    ~UsageStatsView() override;

private:
    std::shared_ptr<UsageStatsViewController> m_controller;
    std::shared_ptr<ui::View> m_background;
    std::shared_ptr<ui::View> m_container;
};

}  // namespace settings
