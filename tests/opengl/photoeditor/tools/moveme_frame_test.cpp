// The frame round a lifted object: every handle is drawn where the hit test
// finds it and outside the frame, the strips run along their edges and the
// squares sit on their corners, for upright, turned and mirrored objects.

#include "opengl/photoeditor/tools/moveme/move_frame_layout.h"
#include "opengl/photoeditor/tools/moveme/move_object_layer_with_selection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

using moveme::FPoint;
using moveme::FramePicture;
using moveme::FramePictureSizes;

constexpr double kPi = 3.14159265358979323846;

/// The pictures' sizes at 1× and 2×, and a large square whose corner
/// offset (a 21st of its width) is not 0.
FramePictureSizes sizes(int scale, int square)
{
    FramePictureSizes s{};
    const auto set = [&](FramePicture p, int w, int h) { s[static_cast<int>(p)] = {w * scale, h * scale}; };
    set(FramePicture::KLine, 16, 1);
    set(FramePicture::KSquare, square, square);
    set(FramePicture::KZoom, 18, 18);
    set(FramePicture::KZoomLit, 18, 18);
    set(FramePicture::KRotate, 18, 18);
    set(FramePicture::KRotateLit, 18, 18);
    set(FramePicture::KButton, 30, 30);
    set(FramePicture::KButtonLit, 30, 30);
    return s;
}

struct Pose {
    const char* name;
    float degrees;
    float mirrorX;  ///< −1 mirrors the object left to right
    float mirrorY;  ///< −1 mirrors it top to bottom
};

void PrintTo(const Pose& pose, std::ostream* os) { *os << pose.name; }

/// The object's layer matrix for the pose: turned about and mirrored in its
/// middle, laid at (400, 300) on the screen.
Matrix4 layerMatrix(const Pose& pose)
{
    const double t = pose.degrees * kPi / 180;
    const float c = static_cast<float>(std::cos(t));
    const float s = static_cast<float>(std::sin(t));
    Matrix4 m = matrixIdentity();
    m.matr[0] = c * pose.mirrorX;
    m.matr[1] = s * pose.mirrorX;
    m.matr[4] = -s * pose.mirrorY;
    m.matr[5] = c * pose.mirrorY;
    m.matr[12] = 400;
    m.matr[13] = 300;
    return m;
}

/// The box of a 220 × 130 object round its middle, on the screen.
std::array<FPoint, 4> screenBox(const Matrix4& m)
{
    const float corners[4][2] = {{-110, -65}, {110, -65}, {110, 65}, {-110, 65}};
    std::array<FPoint, 4> box{};
    for (int i = 0; i < 4; ++i) {
        const Point3 p = matrixTransformPoint({corners[i][0], corners[i][1], 0}, m);
        box[i] = {p.x, p.y};
    }
    return box;
}

FPoint onScreen(const moveme::FramePiece& piece, float u, float v)
{
    const Point3 p = matrixTransformPoint({piece.x + u * piece.w, piece.y + v * piece.h, 0}, piece.transform);
    return {p.x, p.y};
}

float distance(FPoint a, FPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

/// How far `p` lies from the line through a and b.
float offLine(FPoint p, FPoint a, FPoint b)
{
    return std::abs((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / distance(a, b);
}

class MoveMeFrame : public ::testing::TestWithParam<Pose> {};

TEST_P(MoveMeFrame, EveryHandleIsDrawnOutsideTheFrameWhereTheHitTestFindsIt)
{
    const Matrix4 m = layerMatrix(GetParam());
    const std::array<FPoint, 4> box = screenBox(m);
    ASSERT_EQ(moveme::isMirrored(box), GetParam().mirrorX * GetParam().mirrorY < 0);
    const float angle = MoveObjectLayerWithSelection::layerAngle(m);
    for (const auto& [scale, square] : {std::pair{1, 8}, std::pair{2, 8}, std::pair{1, 44}}) {
        const FramePictureSizes s = sizes(scale, square);
        const std::string how = "at " + std::to_string(scale) + "x with a square of " + std::to_string(square);
        for (const int lit : {moveme::kNoHandle, 8}) {
            int buttons = 0;
            for (const moveme::FramePiece& piece : moveme::layOutFrame(box, angle, s, lit)) {
                if (piece.picture != FramePicture::KButton && piece.picture != FramePicture::KButtonLit)
                    continue;
                ++buttons;
                const FPoint centre = onScreen(piece, 0.5f, 0.5f);
                EXPECT_EQ(moveme::hitTestFrame(box, centre, s), piece.handle)
                    << "handle " << piece.handle << " drawn at (" << centre.x << ", " << centre.y << ") " << how;
                EXPECT_EQ(piece.picture == FramePicture::KButtonLit, piece.handle == lit) << piece.handle;
            }
            EXPECT_EQ(buttons, 8) << how;
        }
    }
}

TEST_P(MoveMeFrame, IconsSitOnTheirButtonsStripsRunAlongTheEdgesAndSquaresOnTheCorners)
{
    const Matrix4 m = layerMatrix(GetParam());
    const std::array<FPoint, 4> box = screenBox(m);
    const float angle = MoveObjectLayerWithSelection::layerAngle(m);
    const FramePictureSizes s = sizes(2, 8);
    const float lineH = 2;
    const std::array<FPoint, 4> P = moveme::inflateQuad(box, 8);  // half the 2× square
    const std::vector<moveme::FramePiece> pieces = moveme::layOutFrame(box, angle, s, moveme::kNoHandle);

    // The strips in the order top, bottom, left, right, each from its first
    // corner to the next along its edge.
    const std::pair<int, int> edges[4] = {{0, 1}, {3, 2}, {0, 3}, {1, 2}};
    int strip = 0;
    int corner = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const moveme::FramePiece& piece = pieces[i];
        if (piece.picture == FramePicture::KLine) {
            ASSERT_LT(strip, 4);
            const auto [from, to] = edges[strip++];
            for (const float u : {0.0f, 0.5f, 1.0f}) {
                const FPoint p = onScreen(piece, u, 0.5f);
                EXPECT_LE(offLine(p, P[from], P[to]), lineH + 1) << "strip " << strip << " at " << u;
            }
            EXPECT_LE(distance(onScreen(piece, 0, 0.5f), P[from]), lineH + 1) << "strip " << strip;
            EXPECT_LE(distance(onScreen(piece, 1, 0.5f), P[to]), lineH + 1.5f) << "strip " << strip;
        } else if (piece.picture == FramePicture::KSquare) {
            ASSERT_LT(corner, 4);
            // A square of 16 on its corner: its middle within its half-diagonal.
            EXPECT_LE(distance(onScreen(piece, 0.5f, 0.5f), P[corner]), 8 * std::sqrt(2.0f) + 1) << corner;
            ++corner;
        } else if (piece.picture == FramePicture::KZoom || piece.picture == FramePicture::KRotate) {
            ASSERT_GT(i, 0u);
            const moveme::FramePiece& button = pieces[i - 1];
            ASSERT_EQ(button.handle, piece.handle);
            EXPECT_LE(distance(onScreen(piece, 0.5f, 0.5f), onScreen(button, 0.5f, 0.5f)), 1.0f) << piece.handle;
        }
    }
    EXPECT_EQ(strip, 4);
    EXPECT_EQ(corner, 4);
}

INSTANTIATE_TEST_SUITE_P(Poses, MoveMeFrame,
                         ::testing::Values(Pose{"Upright", 0, 1, 1}, Pose{"Turned30", 30, 1, 1},
                                           Pose{"Turned200", 200, 1, 1}, Pose{"MirroredLeftRight", 0, -1, 1},
                                           Pose{"MirroredTopBottom", 0, 1, -1},
                                           Pose{"MirroredAndTurned30", 30, -1, 1},
                                           Pose{"MirroredAndTurned95", 95, -1, 1},
                                           Pose{"MirroredTopBottomAndTurned250", 250, 1, -1},
                                           Pose{"MirroredBothWays", 0, -1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
