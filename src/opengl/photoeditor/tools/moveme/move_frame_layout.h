#pragma once

#include "opengl/glutils/matrix4.h"
#include "opengl/photoeditor/tools/moveme/move_geometry.h"

#include <array>
#include <vector>

/// Where a screen point lies on an object's frame.
enum MoveFrameHit : int {
    KHitInside = 0,
    KHitEdgeTop = 1,     ///< rotate handle of the min-y edge
    KHitEdgeBottom = 2,  ///< of the max-y edge
    KHitEdgeLeft = 4,    ///< of the min-x edge
    KHitEdgeRight = 8,   ///< of the max-x edge
    KHitCornerTopLeft = 5,
    KHitCornerBottomLeft = 6,
    KHitCornerTopRight = 9,
    KHitCornerBottomRight = 10,
    KHitNothing = 15,
};

/// Where the pieces of a lifted object's frame lie on the screen, and which
/// handle a screen point hits: the geometry of the frame without GL, so that
/// what is drawn and what is hit come from one place. Pure functions; any
/// thread.
namespace moveme {

/// The frame's pictures, in the order the selection loads them.
enum class FramePicture : int {
    KLine,
    KSquare,
    KZoom,
    KZoomLit,
    KRotate,
    KRotateLit,
    KButton,
    KButtonLit,
    KCount,
};

struct PictureSize {
    int width = 0;
    int height = 0;
};
using FramePictureSizes = std::array<PictureSize, static_cast<std::size_t>(FramePicture::KCount)>;

/// Texture coordinates at a piece's first corner and at the opposite one.
struct PieceUV {
    float u0, v0, u1, v1;
};

/// Hit code of no handle.
constexpr int kNoHandle = KHitNothing;

/// One textured rectangle of the frame: (x, y, w, h) in the piece's own
/// pixels, which `transform` takes to the screen (after the frame's base
/// matrix, when an animation turns the whole frame).
struct FramePiece {
    Matrix4 transform;
    float x, y, w, h;
    PieceUV uv;
    FramePicture picture;
    int handle = kNoHandle;  ///< the handle it draws, or none for strips and squares
};

/// The box corners P0..P3 on the screen grown by `by` along both edges of
/// each corner, away from its neighbours; an edge whose ends coincide adds
/// nothing.
[[nodiscard]] std::array<FPoint, 4> inflateQuad(const std::array<FPoint, 4>& quad, float by);

/// True when P0 → P1 → P2 turns the other way than an upright box: the
/// object is mirrored.
[[nodiscard]] bool isMirrored(const std::array<FPoint, 4>& quad);

/// The pieces of the frame in drawing order: edge strips, corner squares,
/// then each handle's button and icon, the handle `lit` last in its
/// highlighted pictures. `box` holds the box corners on the screen, `angle`
/// the layer's angle in degrees.
[[nodiscard]] std::vector<FramePiece> layOutFrame(const std::array<FPoint, 4>& box, float angle,
                                                  const FramePictureSizes& sizes, int lit);

/// The hit code of the screen point `p` on the frame round `box`: inside,
/// one of the eight handles, or none.
[[nodiscard]] int hitTestFrame(const std::array<FPoint, 4>& box, FPoint p, const FramePictureSizes& sizes);

}  // namespace moveme
