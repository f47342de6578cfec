/*
 * Finds what lies above the editor and sends keys to the topmost thing only. Each query gathers
 * the candidates afresh, pairing a view with its key handler, then compares their places in the
 * view tree to choose the one drawn last. The key goes to that one's handler, and the caller
 * learns whether anything covered the editor at all. No list is kept between calls, so the
 * borrowed pointers serve only the call that collected them.
 */
#include "app/covering_screens.h"

#include "app/image_opening.h"
#include "app/main_view_controller.h"
#include "app/settings_screens.h"
#include "browse/image_picker.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "settings/about/about_view_controller_2.h"
#include "settings/about/small_about_view_controller.h"
#include "settings/overlays/exif_info.h"
#include "settings/panels/settings_view_container_2.h"
#include "settings/widgets/alternative_dialog_box.h"
#include "settings/widgets/custom_alert.h"
#include "share/save_choices.h"
#include "share/save_view.h"

#include <functional>
#include <vector>

namespace app {

namespace {

/// One thing over the editor and what it does with a key that reaches it.
struct Cover {
    ui::View* view = nullptr;
    // May be empty: the cover then swallows every key without acting on it.
    std::function<void(const ui::KeyEvent&)> onKey;
};

// A modifier makes it a different key: Shift+Escape closes nothing.
bool isEscape(const ui::KeyEvent& key) { return key.key == ui::Key::KEscape && key.modifiers == ui::KNoModifier; }

bool isEnter(const ui::KeyEvent& key)
{
    return (key.key == ui::Key::KReturn || key.key == ui::Key::KEnter) && key.modifiers == ui::KNoModifier;
}

/// The places of `view` and its ancestors among their siblings, from the
/// window's root down: a view drawn later has the greater path, and a view is
/// drawn after (above) its ancestors.
std::vector<std::size_t> drawingPath(const ui::View& view)
{
    // Built from the view upwards, each index put in front, so the root's choice comes first. The
    // third child's first child under the root has the path {2, 0}; the root itself has an empty
    // one.
    std::vector<std::size_t> path;
    for (const ui::View* at = &view; const ui::View* parent = at->superview(); at = parent) {
        const auto& siblings = parent->subviews();
        std::size_t index = 0;
        while (index < siblings.size() && siblings[index].get() != at)
            ++index;
        path.insert(path.begin(), index);
    }
    return path;
}

/// The presented screen shown last, following screens presented by screens.
ui::ViewController* topPresented(ui::ViewController& controller)
{
    ui::ViewController* top = controller.presentedViewController();
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

/// What Escape does on a presented screen: what its close button does.
/// The consent question has no close button: it waits for its answer.
void closePresented(MainViewController& controller, ui::ViewController& screen, const ui::KeyEvent& key)
{
    // The picker is tested before the general Escape check because its grids must see other keys
    // as well.
    browse::ImagePicker* picker = controller.opening().imagePicker();
    if (picker && picker->presentedNavigationController() == &screen) {
        // The multi-select grids take their own keys; Escape closes the
        // albums as their close button does, unless a photo is loading.
        if (picker->handleKey(key) || !isEscape(key) || picker->isLoading())
            return;
        picker->canceledAlbums();
        return;
    }
    if (!isEscape(key))
        return;
    // A screen of another type matches none of these and stays open on Escape.
    if (auto* about = dynamic_cast<settings::about::AboutViewController_2*>(&screen))
        about->cancelButtonPressed();
    else if (auto* small = dynamic_cast<settings::about::SmallAboutViewController*>(&screen))
        small->cancelButtonPressed();
    else if (auto* save = dynamic_cast<share::SaveiPhoneViewController*>(&screen))
        save->close();
}

std::vector<Cover> coversOf(MainViewController& controller)
{
    // The order of the entries matters only for equal paths, where the earlier one wins. A
    // presented screen is left out until its view is loaded, since covers are compared by their
    // views.
    std::vector<Cover> covers;
    if (ui::ViewController* screen = topPresented(controller); screen && screen->isViewLoaded())
        covers.push_back({&screen->view(), [&controller, screen](const ui::KeyEvent& key) {
                              closePresented(controller, *screen, key);
                          }});
    // The flag passed on tells the two keys apart: true for Escape, false for Enter. Other keys
    // stop here. The custom alert and the save panel below follow the same pattern.
    if (ui::AlertView* alert = ui::AlertView::topmost())
        covers.push_back({alert, [alert](const ui::KeyEvent& key) {
                              if (isEscape(key) || isEnter(key))
                                  alert->handleKey(isEscape(key));
                          }});
    if (settings::CustomAlert* alert = settings::CustomAlert::topmost())
        covers.push_back({alert, [alert](const ui::KeyEvent& key) {
                              if (isEscape(key) || isEnter(key))
                                  alert->handleKey(isEscape(key));
                          }});
    // Enter is not passed on here, unlike with the alerts: this dialog hears Escape alone.
    if (settings::AlternativeDialogBox* dialog = settings::AlternativeDialogBox::topmost())
        covers.push_back({dialog, [dialog](const ui::KeyEvent& key) {
                              if (isEscape(key))
                                  dialog->handleEscape();
                          }});
    // No handler, so neither Escape nor Enter dismisses the card, and the keys still don't reach
    // the editor.
    if (ui::View* card = controller.settingsScreens().consentCard())
        covers.push_back({card, {}});
    if (settings::SettingsViewContainer_2* container = settings::SettingsViewContainer_2::topmost())
        covers.push_back({container, [container](const ui::KeyEvent& key) {
                              if (isEscape(key))
                                  container->closeSettingsPanel();
                          }});
    if (settings::ExifInfo* overlay = settings::ExifInfo::topmost())
        covers.push_back({overlay, [overlay](const ui::KeyEvent& key) {
                              if (isEscape(key))
                                  overlay->close();
                          }});
    if (share::SaveChoicesView* panel = share::SaveChoicesView::topmost())
        covers.push_back({panel, [panel](const ui::KeyEvent& key) {
                              if (isEscape(key) || isEnter(key))
                                  panel->handleKey(isEscape(key));
                          }});
    return covers;
}

// The result points into `covers`, so the caller must keep that vector alive while using it. Null
// when no cover is visible in a window.
const Cover* topOf(const std::vector<Cover>& covers)
{
    const Cover* top = nullptr;
    std::vector<std::size_t> topPath;
    for (const Cover& cover : covers) {
        // A cover that exists but is hidden or out of a window must not block the editor's keys.
        if (!cover.view->window() || cover.view->isHidden())
            continue;
        std::vector<std::size_t> path = drawingPath(*cover.view);
        // Vectors compare element by element, so {0, 3} lies above {0, 1, 5} although it is
        // shorter, and {0, 3, 0} lies above {0, 3}, its parent.
        if (!top || path > topPath) {
            top = &cover;
            topPath = std::move(path);
        }
    }
    return top;
}

}  // namespace

ui::View* CoveringScreens::topView() const
{
    // Chooses in the same way as handleKey, so the view returned is the one that would get the
    // next key.
    const std::vector<Cover> covers = coversOf(m_controller);
    const Cover* top = topOf(covers);
    return top ? top->view : nullptr;
}

bool CoveringScreens::handleKey(const ui::KeyEvent& key)
{
    const std::vector<Cover> covers = coversOf(m_controller);
    const Cover* top = topOf(covers);
    // The only way to false: with nothing on top, the key is left to the caller.
    if (!top)
        return false;
    // A held Escape closes one thing, not everything under it.
    if (key.pressed && top->onKey && !(key.isRepeat && (isEscape(key) || isEnter(key))))
        top->onKey(key);
    // True also for key releases, ignored repeats and covers without a handler, so none of these
    // leaks through to the editor. Repeats of other keys, such as a held arrow, do reach the
    // handler.
    return true;
}

}  // namespace app
