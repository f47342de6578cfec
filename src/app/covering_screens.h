#pragma once

#include "platform/ui/events.h"

namespace ui {
class View;
}

namespace app {

class MainViewController;

/// What lies over the editor and hides the buttons that the keys stand for:
/// a presented screen (the albums, About, the phone's save screen, the
/// camera, the phone's consent question), an alert or dialog, the tablet's
/// consent card, and the panels laid over the main view (the settings, the
/// photo's properties, the save panel). While one of them is up, only the top
/// one hears keys: Escape closes it as its own close button does, Enter
/// answers a dialog or saves from a save panel, and every other key does
/// nothing, so that no editor command acts unseen under it. Main thread.
class CoveringScreens {
public:
    explicit CoveringScreens(MainViewController& controller) : m_controller(controller) {}

    /// True when something covers the editor; the key then went to the top
    /// one, or nowhere.
    bool handleKey(const ui::KeyEvent& key);
    /// The view drawn above all the others that cover the editor, or null.
    ui::View* topView() const;

private:
    MainViewController& m_controller;
};

}  // namespace app
