#pragma once

#include "app/covering_screens.h"
#include "platform/ui/events.h"

#include <functional>

namespace app {

class MainViewController;

/// The desktop's keys for the main screen's buttons. A key only calls the
/// handler of the button it stands for; keys whose buttons are not on the
/// screen yet do nothing and are left to others. Main thread.
class KeyCommands {
public:
    explicit KeyCommands(MainViewController& controller) : m_controller(controller), m_covers(controller) {}

    /// True when the key was one of ours and its handler ran.
    bool handle(const ui::KeyEvent& key);

private:
    MainViewController& m_controller;
    CoveringScreens m_covers;
};

}  // namespace app
