#pragma once

#include "platform/ui/button.h"
#include "platform/ui/table_view.h"

#include <memory>
#include <string>

namespace settings::about {

/// What the social buttons report.
class AboutSocialBtnDelegate {
public:
    virtual ~AboutSocialBtnDelegate() = default;
    virtual void goToFacebookPage() = 0;
    virtual void goToTwitterPage() = 0;
    virtual void emailUs() = 0;
};

/// The row of the phone About list with the Facebook and Twitter buttons
/// side by side, centred as a pair with 20 points between them. The buttons
/// are made on the first layout and placed again on every later one. The
/// delegate is not owned. Main thread.
class AboutCell final : public ui::TableViewCell {
public:
    AboutCell(bool orientationIsPortrait, int rowIndex, std::string reuseIdentifier,
              AboutSocialBtnDelegate* delegate);

    bool orientationIsPortrait() const { return m_orientationIsPortrait; }
    void setOrientationIsPortrait(bool portrait) { m_orientationIsPortrait = portrait; }
    void setDelegate(AboutSocialBtnDelegate* delegate) { m_delegate = delegate; }

    /// The x of the left button that centres the pair in a cell of `width`.
    static double countDeltaX(double width, double buttonWidth);
    /// Tag 0 Facebook, 1 Twitter; any other tag does nothing.
    void onButtonPressed(const ui::Button& sender);

    ui::Button* facebookButton() const { return m_mainBtnFb.get(); }
    ui::Button* twitterButton() const { return m_mainBtnTw.get(); }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Button> makeButton(int tag);

    std::shared_ptr<ui::Button> m_mainBtnFb;
    std::shared_ptr<ui::Button> m_mainBtnTw;
    bool m_orientationIsPortrait = true;
    AboutSocialBtnDelegate* m_delegate = nullptr;
};

}  // namespace settings::about
