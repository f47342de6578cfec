#pragma once

#include <cstdint>

namespace app {

/// The opening items of the welcome screen and the start menu. The numbers
/// are fixed; ids of 5 and above are ignored.
enum class MainMenuItemId : std::uint16_t {
    KGallery = 0,
    KCamera = 1,
    KPaste = 2,
    KTutorials = 3,
    KContinue = 4,
};

}  // namespace app
