#pragma once

#include "opengl/photoeditor/tools/moveme/carried_ground_estimate.h"

#include <array>
#include <cstdint>
#include <vector>

// The share rules: how much of the object each of its pixels is, against
// the carried ground stretched over it.
namespace moveme::carried {

/// How far a colour lies off the tint of `tone`, whatever its brightness:
/// what is left of their difference across `tone`, as a root mean square
/// over the channels.
float offTheTint(const std::array<float, 3>& colour, const std::array<float, 3>& tone);

/// How much of the object each pixel is, 0 to 1: what stands out clearly
/// of the carried ground (`carried`, the object's outline stretched over
/// it, against the object's own colours), well beyond that ground's own
/// grain in the band inside the outline, in pieces of some size; its small
/// gaps closed, and an edge that follows its own pixels.
std::vector<float> shareOver(const std::uint8_t* object, const Level& carried,
                             const std::vector<std::uint8_t>& reached, int w, int h);

}  // namespace moveme::carried
