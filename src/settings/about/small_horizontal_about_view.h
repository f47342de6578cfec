#pragma once

#include "platform/ui/button.h"
#include "platform/ui/scroll_view.h"

namespace settings::about {

/// What the landscape About panel's items report.
class SmallAboutViewHorizontalDelegate {
public:
    virtual ~SmallAboutViewHorizontalDelegate() = default;
    virtual void sendEmailToDevelopers() = 0;
    virtual void visitFacebookSite() = 0;
    virtual void visitTwitterSite() = 0;
    virtual void visitCompanySite() = 0;
    virtual void showPrivacyPolicy() = 0;
};

/// The phone About screen's content in landscape: two columns, the title,
/// blurb and version on the left; the social buttons and the support links
/// on the right. It does nothing itself: every item reports to the
/// delegate, which is not owned. A panel too low for its last link scrolls.
/// Main thread.
class SmallHorizontalAboutView final : public ui::ScrollView {
public:
    explicit SmallHorizontalAboutView(const ui::Rect& frame);

    void setAboutDelegate(SmallAboutViewHorizontalDelegate* delegate) { m_aboutDelegate = delegate; }
    /// Tags 0 Facebook, 1 Twitter, 2 company web site, 3 mail, 4 privacy;
    /// any other tag does nothing.
    void onButtonPressed(const ui::Button& sender);

    /// The phone's screen is taller than 480 points.
    bool isTallScreen() const { return m_isIPhone5; }

private:
    void buildLeftColumn(double x, double width, double gap);
    void buildRightColumn(double x, double width, double gap);
    std::shared_ptr<ui::Button> tagged(std::shared_ptr<ui::Button> button, int tag);

    bool m_isIPhone5 = false;
    bool m_large = false;
    SmallAboutViewHorizontalDelegate* m_aboutDelegate = nullptr;
};

}  // namespace settings::about
