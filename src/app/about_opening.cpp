/*
 * Picks which About screen to present and passes the presented phone screen's rotation on to the
 * welcome screen. Nothing opens while the presenter already shows a controller, so repeated
 * presses cannot stack screens.
 */
#include "app/about_opening.h"

#include "app/welcome_screen.h"
#include "platform/ui/animation.h"
#include "settings/about/about_view_controller_2.h"
#include "settings/sys_info.h"

namespace app {

namespace {

constexpr double kTabletPause = 0.2;
constexpr double kTabletPauseDelay = 0.1;

}  // namespace

AboutOpening::AboutOpening(ui::ViewController& presenter, std::function<WelcomeScreen*()> welcome)
    : m_presenter(presenter), m_welcome(std::move(welcome))
{
}

void AboutOpening::onHelpBtnPressed()
{
    if (m_presenter.presentedViewController())
        return;
    if (SysInfo::sharedInfo().getIsiPadDevice()) {
        ui::AnimationOptions options;
        options.delay = kTabletPauseDelay;
        options.curve = ui::AnimationCurve::KEaseOut;
        // The animation changes nothing and serves as a timer: 0.1 s of delay plus 0.2 s of run.
        // Another screen may have opened in that time, hence the second check.
        ui::animate(kTabletPause, [] {}, [this](bool finished) {
            if (finished && !m_presenter.presentedViewController())
                m_presenter.presentViewController(std::make_shared<settings::about::AboutViewController_2>(), true);
        }, options);
        return;
    }
    const ui::Size size = m_presenter.view().bounds().size();
    // A view of 800 × 600 gives 3; 600 × 800, or a square, gives 1.
    auto screen = std::make_shared<settings::about::SmallAboutViewController>(size.width > size.height ? 3 : 1);
    screen->setDelegate(this);
    m_presenter.presentViewController(std::move(screen), true);
}

void AboutOpening::rotateFirstScreenView(int orientation)
{
    if (WelcomeScreen* welcome = m_welcome ? m_welcome() : nullptr)
        welcome->rotateFirstScreenView(orientation);
}

}  // namespace app
