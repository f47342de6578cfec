#pragma once

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"
#include "settings/about/about_visit.h"

#include <memory>

namespace settings {
class CircleView;
}

namespace settings::about {

/// What the About view asks of its screen.
class AboutViewDelegate_2 {
public:
    virtual ~AboutViewDelegate_2() = default;
    /// The user chose the mail link: compose the support mail.
    virtual void emailUs() = 0;
};

/// A link of the About view: its text, the link-blue twin that flashes when
/// it is touched, and the touch area around them.
struct AboutLink {
    std::shared_ptr<ui::Label> label;
    std::shared_ptr<ui::Label> highlighted;
    std::shared_ptr<ui::Button> button;
};

/// The content of the second About screen: the name, a short description,
/// the Facebook and Twitter buttons and the support links. On a tablet a
/// round 650 × 650 panel over the ring backdrop; elsewhere a 400-point
/// column for a scroll view. While it lives it keeps a timed usage event of
/// the items touched, which its screen ends on closing. The delegate is not
/// owned. Main thread.
class AboutView_2 final : public ui::View {
public:
    /// The layout of the device the program plays; the frame's origin is
    /// kept, the tablet's size is 650 × 650, the phone's height 400.
    explicit AboutView_2(const ui::Rect& frame);
    /// The layout of a tablet or a phone, whatever the program plays.
    AboutView_2(const ui::Rect& frame, bool tablet);

    void setDelegate(AboutViewDelegate_2* delegate) { m_delegate = delegate; }

    /// Tag 0 Facebook, 1 Twitter; any other tag does nothing.
    void onButtonPressed(const ui::Button& sender);
    void webLblPressed();
    void emailUsLblPressed();
    void privacyLblPressed();
    void contactDevelopers();
    /// Ends the usage event with the items as they stand.
    void sendEndUsageStatsEventWithAboutViewDictionary();

    const AboutVisit& visit() const { return m_visit; }
    const AboutLink& companyLink() const { return m_companyLink; }
    const AboutLink& privacyLink() const { return m_emailLink; }
    const AboutLink& mailLink() const { return m_policyLink; }
    bool isTabletLayout() const { return m_tablet; }

    static constexpr double kTabletSide = 650;
    static constexpr double kPhoneHeight = 400;

private:
    void initAboutViewForIPad();
    void initAboutViewForIPhone();
    /// A centred label of the layout's rules at `y`.
    std::shared_ptr<ui::Label> centredLabel(const std::string& text, const ui::Font& font, const ui::Color& color,
                                            double limit, double fallback, double y);
    AboutLink makeLink(const std::string& text, const ui::Font& font, const ui::Rect& frame,
                       std::function<void()> pressed);
    void addArrow(const ui::Rect& at);
    std::shared_ptr<ui::Button> addSocialButtons(double y, double gap, double captionSize);
    /// The flash of a touched link, then its action.
    void flash(const AboutLink& link, std::function<void()> action);

    bool m_tablet = true;
    std::shared_ptr<CircleView> m_circleView;
    AboutLink m_companyLink;
    /// The privacy link on a tablet; empty on a phone.
    AboutLink m_emailLink;
    /// The mail link.
    AboutLink m_policyLink;
    AboutVisit m_visit;
    AboutViewDelegate_2* m_delegate = nullptr;
};

}  // namespace settings::about
