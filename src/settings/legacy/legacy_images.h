#pragma once

#include "platform/ui/image.h"

#include <string_view>

namespace settings {

/// `image` multiplied by `color` over a fill of that colour: the tinted
/// backgrounds of the older settings and About screens.
[[nodiscard]] ui::Image blendImage(const ui::Image& image, const ui::Color& color);

/// A bundle picture for a button, as the older screens load their back
/// buttons; null when it cannot be read.
[[nodiscard]] ui::Image imageWithMaskNamed(std::string_view name);

}  // namespace settings
