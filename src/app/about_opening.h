#pragma once

#include "settings/about/small_about_view_controller.h"

namespace ui {
class ViewController;
}

namespace app {

class WelcomeScreen;

/// Opens the About screen of the device over the main screen: the round
/// panel's screen on a tablet, after a short pause for the button's own
/// highlight, and at once the phone screen elsewhere. The phone screen's
/// turns reach the welcome screen under it. Main thread.
class AboutOpening final : public settings::about::SmallAboutViewDelegate {
public:
    /// `presenter` shows the screen and must outlive this object; the
    /// welcome screen is asked for each time, as it may not exist yet.
    AboutOpening(ui::ViewController& presenter, std::function<WelcomeScreen*()> welcome);

    /// The About button and the engine's request.
    void onHelpBtnPressed();

    void rotateFirstScreenView(int orientation) override;

private:
    ui::ViewController& m_presenter;
    std::function<WelcomeScreen*()> m_welcome;
};

}  // namespace app
