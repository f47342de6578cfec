#pragma once

#include "opengl/photoeditor/tools/moveme/carried_ground_estimate.h"

#include <cstdint>
#include <vector>

// The object's body as the selection's refinement tells it from the ground
// it carries: what the carried ground may give way on, whatever its colours.
namespace moveme::carried {

/// Raises `share`, how much of the object each pixel is by its colours
/// against the ground it carries, to how much the object's body
/// holds it, wherever the colours give up a piece of the body of some
/// thickness; threads and rims, the ground's streak, shadow or reflection
/// along the object's edge, are left to the colours. The body is what the
/// refinement of the object's own selection keeps (`object` is RGBA,
/// `width` × `height`, 0 alpha where it does not reach), on the same kind
/// of working copy and colour models as "Optimize Selection", with the
/// ground beyond the marks (or, where the picture holds too little of it,
/// the marks' own outline band) as the ground; and every part that the
/// refinement gives up but that no way through given-up pixels joins to
/// the outline, a pocket inside the object. An object too small to tell a
/// body from its ground is all body.
void keepTheRefinedBody(std::vector<float>& share, const std::uint8_t* object, int width, int height);

} // namespace moveme::carried
