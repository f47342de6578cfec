#include "opengl/photoeditor/tools/moveme/move_frame_layout.h"

#include <cmath>

namespace moveme {

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;

/// Codes of the eight handles in the order the hit test tries them: the
/// corners P0..P3, then the midpoints of P0P1, P1P2, P2P3, P3P0.
constexpr int kHandleCodes[8] = {KHitCornerTopLeft, KHitCornerTopRight, KHitCornerBottomRight, KHitCornerBottomLeft,
                                 KHitEdgeTop, KHitEdgeRight, KHitEdgeBottom, KHitEdgeLeft};

constexpr PieceUV kUpright{0, 0, 1, 1};
constexpr PieceUV kMirrorU{1, 0, 0, 1};
constexpr PieceUV kMirrorV{0, 1, 1, 0};
constexpr PieceUV kMirrorBoth{1, 1, 0, 0};

float length(FPoint a, FPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

float cross(FPoint o, FPoint a, FPoint b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

FPoint mid(FPoint p, FPoint q) { return {(p.x + q.x) / 2, (p.y + q.y) / 2}; }

FPoint truncated(FPoint p) { return {std::trunc(p.x), std::trunc(p.y)}; }

bool insideTriangle(FPoint p, FPoint a, FPoint b, FPoint c)
{
    const float d1 = cross(a, b, p);
    const float d2 = cross(b, c, p);
    const float d3 = cross(c, a, p);
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

std::array<FPoint, 8> handleCentres(const std::array<FPoint, 4>& q)
{
    return {q[0], q[1], q[2], q[3], mid(q[0], q[1]), mid(q[1], q[2]), mid(q[2], q[3]), mid(q[3], q[0])};
}

/// A piece's matrix, built as the fixed-function stack builds one: each
/// step acts on the piece before the steps already taken.
struct PieceMatrix {
    Matrix4 m = matrixIdentity();
    void translate(float x, float y) { m = matrixMultiply(matrixTranslation(x, y, 0), m); }
    void rotate(float degrees)
    {
        m = matrixMultiply(matrixRotationZ(static_cast<float>(static_cast<double>(degrees) * kDegreesToRadians)), m);
    }
    void scale(float x, float y) { m = matrixMultiply(matrixScale(x, y, 1), m); }
};

/// How a mirrored frame flips a piece in its own turned frame.
enum class Flip { KNone, KAcrossLength, KAlongLength };

struct PieceSpec {
    FPoint pivot;
    float degrees = 0;
    FPoint topLeft;  ///< before the turn, in screen pixels
    float w = 0;
    float h = 0;
    PieceUV uv = kUpright;
    FramePicture picture = FramePicture::KLine;
    int handle = kNoHandle;
    Flip flip = Flip::KNone;
    float flipAt = 0;          ///< local y of the line a flip across the length mirrors about
    bool quarterTurn = false;  ///< the picture turned a quarter about its own centre
};

/// Turned by `degrees` about `pivot`, then flipped in the turned frame
/// about local y = `flipAt` (across its length) or local x = 0 (along it).
void add(std::vector<FramePiece>& pieces, const PieceSpec& s)
{
    if (s.w <= 0 || s.h <= 0)
        return;
    const float x = s.topLeft.x - s.pivot.x;
    const float y = s.topLeft.y - s.pivot.y;
    PieceMatrix m;
    m.translate(s.pivot.x, s.pivot.y);
    m.rotate(s.degrees);
    if (s.flip == Flip::KAcrossLength) {
        m.translate(0, s.flipAt);
        m.scale(1, -1);
        m.translate(0, -s.flipAt);
    } else if (s.flip == Flip::KAlongLength) {
        m.scale(-1, 1);
    }
    if (s.quarterTurn) {
        m.translate(x + s.w / 2, y + s.h / 2);
        m.rotate(90);
        m.translate(-(x + s.w / 2), -(y + s.h / 2));
    }
    pieces.push_back({m.m, x, y, s.w, s.h, s.uv, s.picture, s.handle});
}

/// Where a handle lies before its turn, and how its icon is drawn.
struct HandlePlace {
    FPoint pivot;
    FPoint buttonTopLeft;
    PieceUV iconUV;
    bool quarterTurn;
    bool truncated;  ///< the button's top-left point is taken to whole pixels
};

}  // namespace

std::array<FPoint, 4> inflateQuad(const std::array<FPoint, 4>& quad, float by)
{
    std::array<FPoint, 4> out = quad;
    for (int i = 0; i < 4; ++i) {
        const FPoint p = quad[i];
        for (const FPoint n : {quad[(i + 1) % 4], quad[(i + 3) % 4]}) {
            const float l = length(p, n);
            if (l <= 0)
                continue;
            out[i].x -= (n.x - p.x) / l * by;
            out[i].y -= (n.y - p.y) / l * by;
        }
    }
    return out;
}

bool isMirrored(const std::array<FPoint, 4>& quad) { return cross(quad[0], quad[1], quad[2]) < 0; }

int hitTestFrame(const std::array<FPoint, 4>& box, FPoint p, const FramePictureSizes& sizes)
{
    const int squareHalf = sizes[static_cast<int>(FramePicture::KSquare)].width / 2;
    const std::array<FPoint, 4> q = inflateQuad(box, static_cast<float>(squareHalf));
    if (insideTriangle(p, q[0], q[1], q[2]) || insideTriangle(p, q[0], q[2], q[3]))
        return KHitInside;
    const float btnW = static_cast<float>(sizes[static_cast<int>(FramePicture::KButton)].width);
    const std::array<FPoint, 8> candidates = handleCentres(inflateQuad(q, btnW * 0.5f));
    int best = 0;
    float bestDistance = 0;
    for (int i = 0; i < 8; ++i) {
        const float d = length(candidates[i], p);
        if (i == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    if (std::abs(p.x - candidates[best].x) <= btnW && std::abs(p.y - candidates[best].y) <= btnW)
        return kHandleCodes[best];
    return kNoHandle;
}

std::vector<FramePiece> layOutFrame(const std::array<FPoint, 4>& box, float a, const FramePictureSizes& sizes,
                                    int lit)
{
    const auto size = [&](FramePicture picture) { return sizes[static_cast<int>(picture)]; };
    const PictureSize line = size(FramePicture::KLine);
    const PictureSize square = size(FramePicture::KSquare);
    const PictureSize button = size(FramePicture::KButton);
    const float lineH = static_cast<float>(line.height);
    const float squareW = static_cast<float>(square.width);
    const float squareH = static_cast<float>(square.height);
    const float btnW = static_cast<float>(button.width);
    const float btnH = static_cast<float>(button.height);
    const std::array<FPoint, 4> P = inflateQuad(box, static_cast<float>(square.width / 2));
    const bool mirrored = isMirrored(P);
    const float k = static_cast<float>(square.width / 21);
    const float len01 = std::trunc(length(P[0], P[1]));
    const float len03 = std::trunc(length(P[0], P[3]));
    std::vector<FramePiece> pieces;

    // Edge strips, their picture repeated along their length. A mirrored
    // frame mirrors the top and bottom ones about their own middle line and
    // the side ones along their length.
    if (line.width > 0) {
        const float texW = static_cast<float>(line.width);
        for (const FPoint origin : {P[0], P[3]}) {
            const FPoint at = truncated(origin);
            add(pieces, {at, a, at, len01, lineH, {0, 0, len01 / texW, 1}, FramePicture::KLine, kNoHandle,
                         mirrored ? Flip::KAcrossLength : Flip::KNone, lineH / 2});
        }
        for (const FPoint origin : {P[0], P[1]})
            add(pieces, {origin, a - 90, origin, len03, lineH, {len03 / texW, 0, 0.75f, 1}, FramePicture::KLine,
                         kNoHandle, mirrored ? Flip::KAlongLength : Flip::KNone});
    }

    // Corner squares, turned about their corners; a mirrored frame turns
    // them a quarter each way instead of flipping them.
    const float A = mirrored ? a + 90 : a;
    const float B = mirrored ? a - 90 : a;
    const float inW = k + squareW - lineH;
    const float inH = k + squareH - lineH;
    const auto squareAt = [&](FPoint pivot, float degrees, FPoint topLeft, PieceUV uv) {
        add(pieces, {pivot, degrees, truncated(topLeft), squareW, squareH, uv, FramePicture::KSquare});
    };
    squareAt(P[0], A, {P[0].x - k, P[0].y - k}, kUpright);
    squareAt(P[1], B, {P[1].x - inW, P[1].y - k}, kMirrorU);
    squareAt(P[2], A, {P[2].x - inW, P[2].y - inH}, kMirrorBoth);
    squareAt(P[3], B, {P[3].x - k, P[3].y - inH}, kMirrorV);

    // Handles: buttons with the zoom icon at the corners and the rotate icon
    // at the middle of each edge, in the hit test's order; the lit one last.
    const FPoint m01 = mid(P[0], P[1]);
    const FPoint m12 = mid(P[1], P[2]);
    const FPoint m23 = mid(P[2], P[3]);
    const FPoint m30 = mid(P[3], P[0]);
    const std::array<HandlePlace, 8> places{{
        {P[0], {P[0].x - (k + btnW), P[0].y - (k + btnH)}, kMirrorU, false, false},
        {P[1], {P[1].x + k + lineH, P[1].y - (k + btnH)}, kUpright, false, true},
        {P[2], {P[2].x + lineH, P[2].y + lineH}, kMirrorV, false, false},
        {P[3], {P[3].x - (k + btnW), P[3].y + lineH}, kMirrorBoth, false, false},
        {m01, {m01.x - btnW / 2, m01.y - (k + btnH)}, kUpright, true, true},
        {m12, {m12.x + k + lineH, m12.y - btnH / 2}, kUpright, false, true},
        {m23, {m23.x - btnW / 2, m23.y + k + lineH}, kMirrorU, true, true},
        {m30, {m30.x - (k + btnW), m30.y - btnH / 2}, kMirrorU, false, true},
    }};
    const auto addHandle = [&](int i, bool isLit) {
        const bool corner = i < 4;
        const HandlePlace& place = places[static_cast<std::size_t>(i)];
        const FramePicture background = isLit ? FramePicture::KButtonLit : FramePicture::KButton;
        const FramePicture icon = corner ? (isLit ? FramePicture::KZoomLit : FramePicture::KZoom)
                                         : (isLit ? FramePicture::KRotateLit : FramePicture::KRotate);
        // Corners turn as their squares. Edges turn with the object, and a
        // mirrored frame flips them across the line through their middle
        // along the turned top edge: in a mirrored layer that turned frame
        // has its y axis reversed, so the top and bottom handles come back
        // outside their edges, and the side ones, which the turn already put
        // outside, stay where they are with their pictures mirrored.
        const float degrees = corner ? (i == 0 || i == 2 ? A : B) : a;
        const Flip flip = corner || !mirrored ? Flip::KNone : Flip::KAcrossLength;
        const FPoint topLeft = place.truncated ? truncated(place.buttonTopLeft) : place.buttonTopLeft;
        const int code = kHandleCodes[i];
        add(pieces, {place.pivot, degrees, topLeft, btnW, btnH, kUpright, background, code, flip});
        const PictureSize iconSize = size(icon);
        const FPoint iconAt{topLeft.x + static_cast<float>((button.width - iconSize.width) / 2),
                            topLeft.y + static_cast<float>((button.height - iconSize.height) / 2)};
        add(pieces, {place.pivot, degrees, iconAt, static_cast<float>(iconSize.width),
                     static_cast<float>(iconSize.height), place.iconUV, icon, code, flip, 0, place.quarterTurn});
    };
    int litIndex = -1;
    for (int i = 0; i < 8; ++i) {
        if (kHandleCodes[i] == lit) {
            litIndex = i;
            continue;
        }
        addHandle(i, false);
    }
    if (litIndex >= 0)
        addHandle(litIndex, true);
    return pieces;
}

}  // namespace moveme
