#pragma once

#include "platform/ui/image.h"

#include <string_view>

namespace settings {

/// Which of a picture's files suit a screen.
struct PictureDevice {
    bool tablet = true;
    bool retina = false;

    /// The device the program plays.
    static PictureDevice current();
    bool operator==(const PictureDevice&) const = default;
};

/// A picture of the bundle for the shell's screens, by the name the screens
/// give it ("main_btn.png"). On a tablet a picture of its own, the name with
/// "~ipad" before the extension, is taken first; on a retina screen the
/// "@2x" file of each name before the plain one. Pictures are read once and
/// kept. A missing picture gives a null image and a warning. Main thread.
[[nodiscard]] ui::Image imageNamed(std::string_view name);
/// The same for another device than the one the program plays.
[[nodiscard]] ui::Image imageNamed(std::string_view name, const PictureDevice& device);

/// Forgets the pictures read so far (tests that change the device).
void forgetBundleImages();

}  // namespace settings
