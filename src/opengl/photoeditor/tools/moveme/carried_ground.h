#pragma once

#include <cstdint>

namespace moveme {

/// A lifted object carries the ground that lay inside its marks. Put on a
/// ground of another colour or light, that carried ground would stand out
/// in the shape of the marks, however soft its edge. A smooth field that,
/// on the object's outline, takes it to the new ground and, inside, changes
/// as slowly as it can (a membrane stretched over the outline's
/// differences) says what the carried ground would be on the new ground.
/// Where the object is only its carried ground, the new ground shows
/// through; the few pixels of carried ground just round what stands out of
/// it take the field's shift; what stands out clearly, the object itself,
/// keeps its own colours, wherever it is put.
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

}  // namespace moveme
