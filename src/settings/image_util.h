#pragma once

#include "platform/ui/image.h"
#include "platform/ui/types.h"

/// Small operations on the shell's pictures.
class UIImageUtil {
public:
    /// A new picture of `image`'s size in points at scale 1: the colour,
    /// multiplied by the picture where it is opaque, the plain colour where
    /// it is transparent. `image` stays as it was; a null image gives null.
    [[nodiscard]] static ui::Image blendImage(const ui::Image& image, const ui::Color& colour);
};
