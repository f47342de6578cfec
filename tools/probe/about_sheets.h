#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace platform {
class Harness;
}
namespace ui {
class Window;
}

/// The About screens and the older screens and widgets that stand beside
/// them, as sheets: each on the devices and in the orientations it shows in.
namespace probe {

struct AboutSheet {
    const char* name;
    bool tablet;
    bool phone;
    bool portrait;
    bool landscape;
    /// Puts the screen on the window and brings it to the state pictured;
    /// the result keeps alive what must stay while the picture is taken.
    std::function<std::shared_ptr<void>(ui::Window& window, platform::Harness& harness)> show;
};

std::vector<AboutSheet> aboutSheets();

}  // namespace probe
