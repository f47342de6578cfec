#pragma once

#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"
#include "settings/about/about_view_2.h"

#include <memory>

namespace settings::about {

/// The second About screen: the About view on the navy screen with the
/// close button, the mark and the product name, and the version line at the
/// foot; on a phone the view lies in a scroll view. It composes the support
/// mail the view asks for and ends the view's usage event on closing.
/// Main thread.
class AboutViewController_2 final : public ui::ViewController, public AboutViewDelegate_2 {
public:
    AboutViewController_2();
    /// For a tablet or a phone, whatever the program plays.
    explicit AboutViewController_2(bool tablet);
    ~AboutViewController_2() override;

    /// The window's resize; on a phone the scroll view follows the turn.
    void viewWillTransitionToSize(ui::Size size) override;
    /// Ends the view's usage event and closes the screen.
    void cancelButtonPressed();
    void emailUs() override;

    AboutView_2& aboutView() const { return *m_aboutView; }
    ui::ScrollView* scrollViewContainer() const { return m_scrollViewContainer.get(); }

protected:
    void viewDidLoad() override;

private:
    /// The close button, the mark and the product name; the mark's frame.
    ui::Rect addHeader(ui::View& root, const char* close, ui::Point closeOrigin);
    void buildTablet(ui::View& root);
    void buildPhone(ui::View& root);
    void placePhoneScroll(ui::Size size);
    /// Where the tablet's panel stands in a window of `size`.
    [[nodiscard]] ui::Point tabletPanelCentre(ui::Size size) const;

    bool m_tablet;
    std::shared_ptr<AboutView_2> m_aboutView;
    std::shared_ptr<ui::ScrollView> m_scrollViewContainer;
    double m_aboutTop = 0;
    double m_versionHeight = 0;
    bool m_closed = false;
};

}  // namespace settings::about
