#pragma once

#include "opengl/photoeditor/tools/moveme/carried_ground_estimate.h"
#include "opengl/photoeditor/tools/moveme/carried_object.h"

#include <cstdint>
#include <vector>

// The object's body as the selection's refinement tells it from the ground
// it carries: what the carried ground may give way on, whatever its colours.
namespace moveme::carried {

/// Raises (and, for carried pieces, lowers) `share`, how much of the object each pixel is by its colours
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
/// the outline, a pocket inside the object, or that meets the outline
/// mostly along an edge, where the ground beyond does not run on into it:
/// refined marks follow the object's own edge, and what they hold there
/// is the object's however near the ground's its colours are, a white
/// funnel by pale water. A thin piece of the body that
/// runs away from what the colours keep, a stem or the stroke of a digit,
/// is kept too, and of a rim along it what is of the object's colours
/// there. What the colours keep but the body gives up to the ground, in
/// pieces lying along the marks' outline, the lit windows behind the
/// object, gives way. An object too small to tell a body from its ground
/// is all body. Where the picture's border is not the photo's edge
/// (`photoEdges`), the marks ran along it: the ground lay just beyond, and
/// what of it the marks carried along that border is the ground too.
void keepTheRefinedBody(std::vector<float>& share, const std::uint8_t* object, int width, int height,
                        const MoveMePhotoEdges& photoEdges = {});

} // namespace moveme::carried
