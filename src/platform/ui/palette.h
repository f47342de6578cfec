#pragma once

#include "platform/ui/types.h"

namespace ui::palette {

/// The one look of the program's screens.
inline constexpr Color kNavy = Color::rgb(22, 31, 62);
inline constexpr Color kPaleBlue = Color::rgb(192, 222, 255);
inline constexpr Color kDivider = Color::rgb(79, 93, 114);
/// The active state: a chosen segment, the button that does the job.
inline constexpr Color kAccent = Color::rgb(255, 171, 64);
/// What lies under a modal panel is dimmed by this much black.
inline constexpr double kDimming = 0.6;

}  // namespace ui::palette
