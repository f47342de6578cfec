/*
 * Builds the list of sheets that picture the About screens and the older widgets near them. Each
 * row pairs a name and four flags (tablet, phone, portrait, landscape, in that order) with a
 * function that is run later, on a window and harness the caller supplies. Full screens go through
 * present, which puts them over a navy base; bare views go through onNavy. Both let the harness
 * settle before they return, so a row that needs a tap, a progress value or a moment in time adds
 * it afterwards. What a row returns must be held until its picture is taken.
 */
#include "about_sheets.h"

#include "platform/desktop.h"
#include "platform/harness.h"
#include "platform/ui/palette.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "settings/about/about_view_controller_2.h"
#include "settings/about/legacy/about_view.h"
#include "settings/about/legacy/about_view_controller.h"
#include "settings/about/legacy/link_label.h"
#include "settings/about/small_about_view_controller.h"
#include "settings/legacy/progress_views.h"
#include "settings/sys_info.h"
#include "settings/widgets/gradient_label.h"

namespace probe {

namespace {

/// A screen presented over a plain navy one, as the main screen would.
std::shared_ptr<void> present(ui::Window& window, platform::Harness& harness,
                              std::shared_ptr<ui::ViewController> screen)
{
    auto base = std::make_shared<ui::ViewController>();
    // The base has to be the window's root before it can present the screen. It is also what the
    // caller gets back to hold, so a row that needs the screen itself keeps its own pointer.
    window.setRootViewController(base);
    base->view().setBackgroundColor(ui::palette::kNavy);
    base->presentViewController(screen, false);
    harness.settle();
    return base;
}

std::shared_ptr<ui::ViewController> phoneScreen(ui::Window& window)
{
    // The number handed to the controller follows the window's shape: 568 × 320 gives 3, 320 × 568
    // gives 1, and a square window also gives 1.
    const ui::Size size = window.rootView().bounds().size();
    return std::make_shared<settings::about::SmallAboutViewController>(size.width > size.height ? 3 : 1);
}

/// A view on a navy window.
std::shared_ptr<void> onNavy(ui::Window& window, platform::Harness& harness, std::shared_ptr<ui::View> view)
{
    // No view controller is involved here: the view goes straight onto the window's root view and
    // is itself the object to hold.
    window.rootView().setBackgroundColor(ui::palette::kNavy);
    window.rootView().addSubview(view);
    harness.settle();
    return view;
}

}  // namespace

std::vector<AboutSheet> aboutSheets()
{
    using namespace settings::about;
    std::vector<AboutSheet> rows;
    rows.push_back({"about", true, false, true, true, [](ui::Window& w, platform::Harness& h) {
                        return present(w, h, std::make_shared<AboutViewController_2>(true));
                    }});
    rows.push_back({"about-link-flash", true, false, false, true, [](ui::Window& w, platform::Harness& h) {
                        // Kept under its own type because present returns an untyped pointer, and
                        // aboutView is needed after the screen is up.
                        auto screen = std::make_shared<AboutViewController_2>(true);
                        auto kept = present(w, h, screen);
                        screen->aboutView().webLblPressed();
                        // A fixed half second instead of settle, so that the picture shows a
                        // moment within what the press started.
                        h.advance(0.5);
                        return kept;
                    }});
    rows.push_back({"about-not-set-up", true, true, false, true, [](ui::Window& w, platform::Harness& h) {
                        // One row serves both devices, so the device is asked when the sheet is
                        // shown, not when the list is built.
                        const bool tablet = SysInfo::sharedInfo().getIsiPadDevice();
                        auto kept = present(w, h, tablet ? std::make_shared<AboutViewController_2>(true)
                                                         : phoneScreen(w));
                        h.tapText("Facebook");
                        h.settle();
                        return kept;
                    }});
    rows.push_back({"about-phone", false, true, true, true, [](ui::Window& w, platform::Harness& h) {
                        return present(w, h, phoneScreen(w));
                    }});
    rows.push_back({"about-phone-mailing-error", false, true, true, false, [](ui::Window& w, platform::Harness& h) {
                        // The empty composer must be in place before the tap on "Email us", which
                        // is what leads to the error.
                        platform::setMailComposer({});
                        auto kept = present(w, h, phoneScreen(w));
                        h.tapText("Email us");
                        h.settle();
                        return kept;
                    }});
    // The same controller as the tablet rows, but built with false and shown on the phone only.
    rows.push_back({"about-second-phone", false, true, true, true, [](ui::Window& w, platform::Harness& h) {
                        return present(w, h, std::make_shared<AboutViewController_2>(false));
                    }});
    rows.push_back({"about-old-panel", true, true, true, true, [](ui::Window& w, platform::Harness& h) {
                        auto panel = ui::make<AboutView>(w.rootView().bounds());
                        return onNavy(w, h, panel);
                    }});
    rows.push_back({"about-old-screen", true, true, true, true, [](ui::Window& w, platform::Harness& h) {
                        return present(w, h, std::make_shared<AboutViewController>());
                    }});
    rows.push_back({"link-label", true, false, false, true, [](ui::Window& w, platform::Harness& h) {
                        auto label = ui::make<LinkLabel>(ui::Rect{100, 100, 320, 24});
                        // Set explicitly so that the text stands out from the navy behind it.
                        label->setTextColor(ui::Color::white(1));
                        label->setText("Company website   maker.example");
                        return onNavy(w, h, label);
                    }});
    rows.push_back({"gradient-label", true, true, false, true, [](ui::Window& w, platform::Harness& h) {
                        auto title = std::make_shared<settings::CustomUILabel>(ui::Rect{60, 60, 400, 60},
                                                                              "Tutorials");
                        // As high as its text, the colours split at its middle.
                        title->setFrame({60, 60, 400, title->patternHeight()});
                        return onNavy(w, h, title);
                    }});
    rows.push_back({"progress-old-ring", true, true, true, true, [](ui::Window& w, platform::Harness& h) {
                        auto view = ui::make<settings::ProgressView>(w.rootView().bounds());
                        auto kept = onNavy(w, h, view);
                        // Started only once the view is on the window and settled; the fixed 0.3
                        // that follows then decides which moment of the ring is pictured.
                        view->ShowProgressWithTitle("Posting to the social network", 1.2);
                        h.advance(0.3);
                        return kept;
                    }});
    rows.push_back({"progress-old-box", true, true, true, true, [](ui::Window& w, platform::Harness& h) {
                        auto view = ui::make<settings::OpenProgressView>(w.rootView().bounds());
                        auto kept = onNavy(w, h, view);
                        view->ShowProgressWithTitle("Loading image", "(beach.jpg)", 1);
                        // Follows the call that shows the box, so 35 is the value that stands in
                        // the picture.
                        view->setProgress(35);
                        h.settle();
                        return kept;
                    }});
    rows.push_back({"progress-old-dial", true, true, true, true, [](ui::Window& w, platform::Harness& h) {
                        auto view = ui::make<settings::ProgressView_2>("Saving image");
                        auto kept = onNavy(w, h, view);
                        view->setProgress(70);
                        h.advance(1.0);
                        return kept;
                    }});
    return rows;
}

}  // namespace probe
