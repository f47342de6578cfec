#pragma once

#include "opengl/glutils/gl_programs.h"

#include <GLES2/gl2.h>

#include <vector>

class ImageSplit;
class PhotoEditorLayerArray;

/// Drawing the tiles of a tiled image into the current target, and painting
/// into the alpha channel of its tiles (selection masks). Coordinates are
/// grid coordinates of the split (the picture start is not added); the GL
/// layer gets them as 16.16. All of it runs with the GL context current and
/// `GLLock` held.
namespace TexturesRenderer {

/// Draws the grid part x0 ≤ X < x1, y0 ≤ Y < y1 of the split at its grid
/// position plus (offsetX, offsetY), with `program` and the texture filter
/// `filter` (GL_NEAREST or GL_LINEAR). Neighbouring tiles meet in the middle
/// of the pixel they share, so no seam shows. Swapped-out tiles leave holes.
void drawImageSplit(const ImageSplit* split, int x0, int y0, int x1, int y1, int offsetX, int offsetY,
                    GLProgramId program, GLint filter);
/// The picture part of the split at its grid position, through the plain
/// texture program: how a tool shows an image it does not change.
void drawImage(const ImageSplit* split, GLint filter = GL_LINEAR);
/// Every layer of `layers` that has an image, each under its own transform,
/// as `drawImage` draws it, in white at full opacity.
void drawLayers(const PhotoEditorLayerArray& layers);
/// The tile loop behind drawImageSplit; a negative x0 or y0 moves the whole
/// drawing right or down by that much.
void drawTextureGrid(const GLuint* textures, int numW, int numH, int texSize, int x0, int y0, int x1, int y1,
                     int offsetX, int offsetY, GLProgramId program, GLint filter);

/// Sets alpha to `alpha` (0..255) inside the capsule of `radius` around the
/// segment, in target pixels; colours are untouched.
void drawCapsuleAlpha(int x0, int y0, int x1, int y1, int radius, int alpha);
/// The same on every tile of the split that the capsule can touch (copy on
/// write; the tiles lose their swap files).
void drawCapsuleAlphaOnImageSplit(ImageSplit* split, int x0, int y0, int x1, int y1, int radius, int alpha);
/// Sets alpha inside the polygon (x, y pairs in 16.16), moved by (dx, dy) pixels.
void drawPolygonAlpha(int dx, int dy, const std::vector<int>& polygon, int alpha);
void drawPolygonAlphaOnImageSplit(ImageSplit* split, const std::vector<int>& polygon, int alpha);
/// Alpha 255 over every whole tile that the rectangle min..max touches.
void fillImageSplitAlphaRect(ImageSplit* split, const int min[2], const int max[2]);
/// The whole picture, tile margins included, becomes opaque.
void fillImageSplitAlpha(ImageSplit* split);

}  // namespace TexturesRenderer
