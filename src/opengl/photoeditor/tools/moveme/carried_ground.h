#pragma once

#include "opengl/glutils/matrix4.h"
#include "opengl/photoeditor/tools/moveme/carried_object.h"

#include <cstdint>
#include <vector>

namespace moveme {

/// A lifted object carries the ground that lay inside its marks. Put on
/// another ground, that carried ground would stand out in the shape of the
/// marks, however soft its edge. What the carried ground would be under
/// the object is stretched in from the outline, as smooth as it can be,
/// across where the marks cut through something on it, however much of
/// the outline that is; what keeps the tone and the tint the ground has at
/// the outline, a lighter ledge of a flat, is that ground however far it
/// reaches in;
/// what stands out of it well beyond its own grain in the band inside the
/// outline (its ripples, glints and reflections stay within that, and its
/// shade, the same colour only darker, counts for less) is the object,
/// in pieces of some size and with its small gaps closed. A shade that
/// stands out clearly in a body of some size, a dark stone on a pale
/// flat, is the object too, and fades where its shade fades into the
/// ground; a thin one along the object's rim is the ground's streak or
/// shadow, and a small glint hanging from its lower edge the ground's
/// reflection of it. The object
/// keeps its own colours, wherever it is put; everywhere else the new
/// ground shows through with its own grain.
///
/// All three pictures are RGBA, `width` × `height`, over the same pixels of
/// the photo. `object` is the object as it is drawn there, straight colour
/// and the alpha it is drawn with (0 where it does not reach); `ground` is
/// the photo before the object was stamped into it; `stamped` is the photo
/// after, whose colours are changed as above, as much as the object covers
/// them. Alpha of `stamped` is left as it is. Nothing changes where the
/// object does not reach, nor on a picture the object does not reach at all.
void matchCarriedGround(std::uint8_t* stamped, const std::uint8_t* ground, const std::uint8_t* object, int width,
                        int height);

/// How much of the object each of its pixels is, 0 to 1, as above: `object`
/// is RGBA, `width` × `height`, 0 alpha where it does not reach. The ground
/// a photo's grain is judged on, and the sizes of what counts as a piece, a
/// body, a gap or a thing standing on it, are those of the photo the object
/// was lifted from; so this is reckoned on the object's own pixels, as they
/// lay there and the right way up, however it is enlarged or turned since.
/// Where its picture's border is not the photo's edge (`photoEdges`), the
/// marks ran along it, with the ground just beyond.
std::vector<float> objectShare(const std::uint8_t* object, int width, int height,
                               const MoveMePhotoEdges& photoEdges = {});

/// `share`, reckoned on the object's own `ownWidth` × `ownHeight` pixels,
/// where it lies in the photo's pixels (`x`, `y`, `width`, `height`) under
/// `layerToImage`, from its own pixels to the photo's: taken at each
/// pixel's middle, between the four nearest of its own, and averaged over
/// a few points of the pixel where the object is made smaller, and smoothed
/// over about one of its own pixels where it is enlarged. 0 where the
/// object does not reach.
std::vector<float> shareInPhoto(const std::vector<float>& share, int ownWidth, int ownHeight,
                                const Matrix4& layerToImage, int x, int y, int width, int height);

/// matchCarriedGround with the object's share given for every pixel of the
/// pictures (`shareInPhoto`).
void matchCarriedGround(std::uint8_t* stamped, const std::uint8_t* ground, const std::uint8_t* object,
                        const std::vector<float>& share, int width, int height);

}  // namespace moveme
