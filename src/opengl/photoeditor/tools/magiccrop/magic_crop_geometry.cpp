// The crop frame: its limits, proportions, quarter turns, flips and the
// view fits.

#include "opengl/photoeditor/tools/magiccrop/magic_crop_photo_editor_tool.h"

#include "menus/main_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/photoeditor/covered_areas.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

using enum PhotoEditorActionId;

namespace {

/// The frame may not become narrower or lower than this share of the canvas.
constexpr double kMinimumShare = 0.25;
// An absolute floor in pixels beside the share above: on a canvas 8 pixels wide a quarter would be
// 2, and the frame still has to be 3 wide.
constexpr int kMinimumSide = 3;

// Twice the signed area of the triangle a, b, p. It is zero when p lies on the line through a and
// b, and its sign tells the side: for (0,0), (10,0), (10,10) it is +100, the winding areaQuad
// gives for an upright layer.
float cross(ViewPoint a, ViewPoint b, ViewPoint p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// Expects the corners in the order that makes cross positive; with the opposite winding every
// point counts as outside, so callers that may meet a mirrored quadrilateral reverse a copy first.
// A point exactly on an edge is not inside.
bool strictlyInside(const std::array<ViewPoint, 4>& q, ViewPoint p)
{
    for (int i = 0; i < 4; ++i)
        if (!(cross(q[i], q[(i + 1) % 4], p) > 0))
            return false;
    return true;
}

// Halves go away from zero, 2.5 to 3 and -2.5 to -3, unlike the plain casts elsewhere, which cut
// toward zero.
int roundHalfAway(double v) { return static_cast<int>(std::lround(v)); }

/// Where the segments a–b and c–d meet, when they do (ends included).
bool segmentIntersection(ViewPoint a, ViewPoint b, ViewPoint c, ViewPoint d, ViewPoint& out)
{
    const float rx = b.x - a.x, ry = b.y - a.y;
    const float sx = d.x - c.x, sy = d.y - c.y;
    const float den = rx * sy - ry * sx;
    // Parallel segments, overlapping ones included, report no meeting point, which also keeps the
    // divisions below from dividing by zero.
    if (den == 0)
        return false;
    // t is the share of the way along a–b and u the share along c–d; both must lie in 0 to 1. For
    // (0,0)–(10,0) and (4,-2)–(4,2), den is 40, t is 0.4 and u is 0.5, so they meet at (4,0).
    const float t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / den;
    const float u = ((c.x - a.x) * ry - (c.y - a.y) * rx) / den;
    if (t < 0 || t > 1 || u < 0 || u > 1)
        return false;
    out = {a.x + t * rx, a.y + t * ry};
    return true;
}

bool withinBox(ViewPoint p, ViewPoint a, ViewPoint b)
{
    // The slack absorbs float rounding. Without it a point computed on a vertical or horizontal
    // edge, whose box has no width or no height, could be refused for a tiny error.
    constexpr float e = 1e-3f;
    return p.x >= std::min(a.x, b.x) - e && p.x <= std::max(a.x, b.x) + e && p.y >= std::min(a.y, b.y) - e &&
           p.y <= std::max(a.y, b.y) + e;
}

}  // namespace

// Corners run round the area, from (x0, y0) along x first, so q[i] to q[i + 1] is an edge and
// q[0], q[1] share y0 in layer coordinates. The geometry tests here depend on this order. With no
// current layer the coordinates pass through unchanged.
std::array<ViewPoint, 4> MagicCropPhotoEditorTool::areaQuad(int x0, int y0, int x1, int y1) const
{
    const auto map = [this](float x, float y) {
        return m_currentLayer ? m_currentLayer->layerToImage(x, y) : ViewPoint{x, y};
    };
    const float fx0 = static_cast<float>(x0), fy0 = static_cast<float>(y0);
    const float fx1 = static_cast<float>(x1), fy1 = static_cast<float>(y1);
    return {map(fx0, fy0), map(fx1, fy0), map(fx1, fy1), map(fx0, fy1)};
}

// Limits.

bool MagicCropPhotoEditorTool::sizeAcceptable(const TCropState& s) const
{
    // The maximum edges belong to the frame, hence the + 1 here and wherever a side is measured in
    // pixels. On a canvas of 400 by 300 the smallest accepted frame is 100 by 75.
    const int w = s.crop_maxx - s.crop_minx + 1;
    const int h = s.crop_maxy - s.crop_miny + 1;
    return w >= kMinimumSide && h >= kMinimumSide && static_cast<double>(w) / canvasWidth() >= kMinimumShare &&
           static_cast<double>(h) / canvasHeight() >= kMinimumShare;
}

// Tests the live frame only, so a caller has to write a new frame into m_stateLive before asking
// and put the old one back if the answer is unwelcome.
bool MagicCropPhotoEditorTool::isCropOutsideArea(int x0, int y0, int x1, int y1) const
{
    const TCropState& s = m_stateLive;
    const std::array<ViewPoint, 4> q = areaQuad(x0, y0, x1, y1);
    // With level top and bottom edges the area is an upright box, and taking minimum and maximum
    // makes the test hold for flipped layers too. Here a frame that just touches the border is
    // still within the area.
    if (q[0].y == q[1].y && q[2].y == q[3].y) {
        const float left = std::min(q[0].x, q[2].x), right = std::max(q[0].x, q[2].x);
        const float top = std::min(q[0].y, q[2].y), bottom = std::max(q[0].y, q[2].y);
        return !(left <= s.crop_minx && top <= s.crop_miny && right >= s.crop_maxx && bottom >= s.crop_maxy);
    }
    // For other positions the area is convex, so it is enough to test the four corners of the
    // frame. A corner exactly on an edge counts as outside here.
    for (const auto& [x, y] : {std::pair{s.crop_minx, s.crop_miny}, std::pair{s.crop_maxx, s.crop_miny},
                               std::pair{s.crop_minx, s.crop_maxy}, std::pair{s.crop_maxx, s.crop_maxy}})
        if (!strictlyInside(q, {static_cast<float>(x), static_cast<float>(y)}))
            return true;
    return false;
}

bool MagicCropPhotoEditorTool::isCropCentreOutside() const
{
    const TCropState& s = m_stateLive;
    const std::array<ViewPoint, 4> q = areaQuad(m_imageMinX, m_imageMinY, m_imageMaxX, m_imageMaxY);
    // The centre is cut to whole pixels: a frame from 0 to 9 has its centre at 4.
    const ViewPoint c = {static_cast<float>((s.crop_minx + s.crop_maxx) / 2),
                         static_cast<float>((s.crop_miny + s.crop_maxy) / 2)};
    // A flip or half turn reverses the quadrilateral's winding.
    std::array<ViewPoint, 4> r = q;
    // strictlyInside needs a positive winding, so a negative one is turned round in the copy
    // before the test.
    if (cross(q[0], q[1], q[2]) < 0)
        std::reverse(r.begin(), r.end());
    return !strictlyInside(r, c);
}

bool MagicCropPhotoEditorTool::isCropInsideImage() const
{
    // With no photo data or no layer there is nothing to compare against, and the frame counts as
    // inside.
    if (!m_ext || !m_currentLayer)
        return true;
    const TCropState& s = m_stateLive;
    const float sx = static_cast<float>(m_ext->m_image_startx);
    const float sy = static_cast<float>(m_ext->m_image_starty);
    const float W = static_cast<float>(m_ext->m_image_width);
    const float H = static_cast<float>(m_ext->m_image_height);
    for (const auto& [x, y] : {std::pair{s.crop_minx, s.crop_miny}, std::pair{s.crop_maxx, s.crop_maxy},
                               std::pair{s.crop_minx, s.crop_maxy}, std::pair{s.crop_maxx, s.crop_miny}}) {
        // The corners are taken back into layer coordinates, where the photo is an upright
        // rectangle however the layer is turned. Half a pixel of slack on each side keeps the
        // rounding of that mapping from failing a frame that sits on the border.
        const ViewPoint p = m_currentLayer->imageToLayer(static_cast<float>(x), static_cast<float>(y));
        if (p.x < sx - 0.5f || p.x > sx + W + 0.5f || p.y < sy - 0.5f || p.y > sy + H + 0.5f)
            return false;
    }
    return true;
}

// Resize, move and turn.

bool MagicCropPhotoEditorTool::resizeCrop(float dx, float dy)
{
    // The edges are changed in place because the limit tests read the live state; this copy undoes
    // a refused step as a whole. The offsets add to the live frame, so they are steps since the
    // previous call, not the total since the drag began.
    const TCropState saved = m_stateLive;
    TCropState& s = m_stateLive;
    const double W = m_ext ? m_ext->m_image_width : 1;
    const double dil = std::max(s.crop_prop_dil, 1);
    const double dnk = std::max(s.crop_prop_dnk, 1);
    // The height a frame as wide as the photo would have at the chosen proportion. Only the ratio
    // H / W matters below, to turn a change of width into one of height and back.
    const double H = static_cast<int>(W * dnk / dil);
    const int code = m_hitCode;
    if (code == 16)
        return false;
    // The code is a set of bits, 1 for the left edge, 2 top, 4 right and 8 bottom, so 3 is the top
    // left corner and 15 shifts all four edges. A shift needs no proportion work, so it takes this
    // branch for fixed proportions as well.
    if (s.crop_free_proportion || code == 15) {
        if (code & 1)
            s.crop_minx = static_cast<int>(s.crop_minx + dx);
        if (code & 4)
            s.crop_maxx = static_cast<int>(s.crop_maxx + dx);
        if (code & 2)
            s.crop_miny = static_cast<int>(s.crop_miny + dy);
        if (code & 8)
            s.crop_maxy = static_cast<int>(s.crop_maxy + dy);
    } else {
        // d and f are how far the frame grows outward horizontally and vertically; negative values
        // shrink it. The flags name the edges that take part. A dragged side spreads the matching
        // change over both neighbouring sides, while a dragged corner leaves the opposite corner
        // in place.
        double d = 0, f = 0;
        bool left = false, right = false, top = false, bottom = false;
        switch (code) {
        case 1:
            // Left edge at 4:3 with W 400 and H 300, dragged by -40: d is 40 and f is (300 - 270)
            // / 2 = 15, so the frame gains 40 in width and 30 in height, 15 at the top and 15 at
            // the bottom.
            left = top = bottom = true, d = -dx, f = (H - (W + dx) * H / W) * 0.5;
            break;
        case 2:
            top = left = right = true, d = (W - W * (H + dy) / H) * 0.5, f = -dy;
            break;
        case 3:
            left = top = true, d = -dx, f = H - (W + dx) * H / W;
            break;
        case 4:
            right = top = bottom = true, d = dx, f = (H - (W - dx) * H / W) * 0.5;
            break;
        case 6:
            right = top = true, d = dx, f = H - (W - dx) * H / W;
            break;
        case 8:
            bottom = left = right = true, d = (W - W * (H - dy) / H) * 0.5, f = dy;
            break;
        case 9:
            left = bottom = true, d = -dx, f = H - (W + dx) * H / W;
            break;
        case 12:
            right = bottom = true, d = dx, f = H - (W - dx) * H / W;
            break;
        default:
            break;
        }
        if (left)
            s.crop_minx = static_cast<int>(s.crop_minx - d);
        if (right)
            s.crop_maxx = static_cast<int>(s.crop_maxx + d);
        // The horizontal edges were just cut to whole pixels, so the height is corrected from the
        // width really reached: m becomes the height that width asks for less the height the edges
        // would get from f alone. Without this, many small drag steps would let the proportion
        // drift.
        double m = dnk / dil * (s.crop_maxx - s.crop_minx + 1);
        const int t = top ? static_cast<int>(s.crop_miny - f) : s.crop_miny;
        if (!bottom) {
            m -= s.crop_maxy - t + 1;
        } else if (top) {
            m -= static_cast<int>(f + s.crop_maxy) - t + 1;
            // Both horizontal edges move, so each takes half of the correction.
            m *= 0.5;
        } else {
            m -= static_cast<int>(f + s.crop_maxy) - s.crop_miny + 1;
        }
        if (top)
            s.crop_miny = static_cast<int>(s.crop_miny - (f + m));
        if (bottom)
            s.crop_maxy = static_cast<int>(f + m + s.crop_maxy);
    }
    // A frame changed by hand makes the one remembered for the orientation swap stale. A zero size
    // tells setCropOption not to bring it back.
    s.old_orient_size = {0, 0};
    if (isCropOutsideArea(m_imageMinX, m_imageMinY, m_imageCropMaxX, m_imageCropMaxY) || !sizeAcceptable(s)) {
        m_stateLive = saved;
        return false;
    }
    // A free frame has no proportion to keep, so the stored one follows its size in pixels. This
    // comes after the limit test, so a refused step never reaches it.
    if (s.crop_free_proportion) {
        s.crop_prop_dil = s.crop_maxx - s.crop_minx + 1;
        s.crop_prop_dnk = s.crop_maxy - s.crop_miny + 1;
    }
    m_userInterface->performUIAction(KShowCropSize, 0, 0);
    m_editor->performAction(KCropFrameChanged, 0, 0);
    return true;
}

bool MagicCropPhotoEditorTool::moveCrop(float dx, float dy)
{
    // The last accepted frame, to fall back on when the moved one cannot be fitted.
    const TCropState fallback = m_stateLive;
    // Each move starts from m_state, so dx and dy are the whole distance from that frame and the
    // truncation does not add up from call to call. The layer transform is taken from the live
    // state, since a move of the frame must not undo a change of the layer.
    TCropState moved = m_state;
    moved.crop_layer_transform = m_stateLive.crop_layer_transform;
    moved.crop_minx = static_cast<int>(moved.crop_minx + dx);
    moved.crop_maxx = static_cast<int>(moved.crop_maxx + dx);
    moved.crop_miny = static_cast<int>(moved.crop_miny + dy);
    moved.crop_maxy = static_cast<int>(moved.crop_maxy + dy);
    moved.old_orient_size = {0, 0};
    m_stateLive = moved;
    // The result can be ignored: fitCropToArea puts the fallback into the live state by itself
    // when the fit fails. The fit may also make the frame smaller, which is why the free
    // proportion is taken anew below.
    if (isCropOutsideArea(m_imageMinX, m_imageMinY, m_imageCropMaxX, m_imageCropMaxY))
        fitCropToArea(fallback);
    if (m_stateLive.crop_free_proportion) {
        m_stateLive.crop_prop_dil = m_stateLive.crop_maxx - m_stateLive.crop_minx + 1;
        m_stateLive.crop_prop_dnk = m_stateLive.crop_maxy - m_stateLive.crop_miny + 1;
    }
    m_userInterface->performUIAction(KShowCropSize, 0, 0);
    m_editor->performAction(KCropFrameChanged, 0, 0);
    return true;
}

bool MagicCropPhotoEditorTool::rotateBy(float angle)
{
    if (!m_currentLayer)
        return false;
    // The layer is turned before the frame is tested, so its matrix has to be saved along with the
    // frame for the turn to be taken back.
    const Matrix4 savedMatrix = layerMatrix();
    const TCropState saved = m_stateLive;
    m_currentLayer->transformBy(m_rotationCentreImage[0], m_rotationCentreImage[1], 0, 0, angle, 1.0f);
    // The frame starts again from m_state at every step while the layer's turn accumulates. A
    // frame shrunk at one angle can therefore grow back at the next, instead of only getting
    // smaller. The stored transform must then be refreshed, as the copy brought the earlier one
    // along.
    m_stateLive = m_state;
    storeMatrix(m_stateLive.crop_layer_transform, layerMatrix());
    if (isCropOutsideArea(m_imageMinX, m_imageMinY, m_imageCropMaxX, m_imageCropMaxY)) {
        // If the fit fails, the live state becomes this cleared one rather than the frame before
        // the turn, and the side test that follows is applied to it.
        TCropState fallback;
        clearCrop(fallback);
        fitCropToArea(fallback);
        if (m_stateLive.crop_maxx - m_stateLive.crop_minx < m_minimumTurnSide ||
            m_stateLive.crop_maxy - m_stateLive.crop_miny < m_minimumTurnSide) {
            // Layer and frame go back together; restoring only one would leave the frame over a
            // different part of the photo.
            setLayerMatrix(savedMatrix);
            m_stateLive = saved;
            return false;
        }
    }
    if (m_stateLive.crop_free_proportion) {
        m_stateLive.crop_prop_dil = m_stateLive.crop_maxx - m_stateLive.crop_minx + 1;
        m_stateLive.crop_prop_dnk = m_stateLive.crop_maxy - m_stateLive.crop_miny + 1;
    }
    m_userInterface->performUIAction(KShowCropAngle, 0, 0);
    m_editor->performAction(KCropFrameChanged, 0, 0);
    return true;
}

// Fitting the frame into the area.

bool MagicCropPhotoEditorTool::fitCropToArea(const TCropState& fallback)
{
    // A free frame may change its shape to keep as much as it can, while a fixed one can only
    // become smaller about its centre.
    if (m_stateLive.crop_free_proportion)
        fitFreeCropToArea();
    else
        shrinkCropToArea();
    // Both fits may leave the frame too small, or untouched when it lies wholly outside, so size
    // and centre are checked afterwards. True means the fitted frame stands; false means the
    // fallback has replaced it.
    if (sizeAcceptable(m_stateLive) && !isCropCentreOutside())
        return true;
    m_stateLive = fallback;
    return false;
}

// Follows the line from the frame's centre to each corner and finds the nearest place where it
// leaves the area. The smallest share of the way, t, scales the whole frame, so the corner that
// sticks out furthest decides for all four.
void MagicCropPhotoEditorTool::shrinkCropToArea()
{
    TCropState& s = m_stateLive;
    const float cx = static_cast<float>((s.crop_minx + s.crop_maxx) / 2);
    const float cy = static_cast<float>((s.crop_miny + s.crop_maxy) / 2);
    const std::array<ViewPoint, 4> q = areaQuad(m_imageMinX, m_imageMinY, m_imageCropMaxX, m_imageCropMaxY);
    const ViewPoint c = {cx, cy};
    const std::array<ViewPoint, 4> corners = {
        ViewPoint{float(s.crop_minx), float(s.crop_miny)}, ViewPoint{float(s.crop_maxx), float(s.crop_miny)},
        ViewPoint{float(s.crop_maxx), float(s.crop_maxy)}, ViewPoint{float(s.crop_minx), float(s.crop_maxy)}};
    float t = 1.0f;
    for (const ViewPoint& k : corners) {
        const float full = std::hypot(k.x - c.x, k.y - c.y);
        // A corner that coincides with the centre has no direction and would divide by zero below.
        if (full <= 0)
            continue;
        for (int i = 0; i < 4; ++i) {
            const ViewPoint e0 = q[i], e1 = q[(i + 1) % 4];
            // The line through the centre and the corner meets the edge's line.
            ViewPoint X{};
            // Vertical lines have no slope, so each of them gets a formula of its own. Two
            // vertical lines are parallel and are skipped.
            const bool vertical1 = k.x == c.x;
            const bool vertical2 = e1.x == e0.x;
            if (vertical1 && vertical2)
                continue;
            if (vertical1) {
                const float m2 = (e1.y - e0.y) / (e1.x - e0.x);
                X = {c.x, e0.y + m2 * (c.x - e0.x)};
            } else if (vertical2) {
                const float m1 = (k.y - c.y) / (k.x - c.x);
                X = {e0.x, c.y + m1 * (e0.x - c.x)};
            } else {
                float m1 = (k.y - c.y) / (k.x - c.x);
                const float m2 = (e1.y - e0.y) / (e1.x - e0.x);
                // Equal slopes would make the divisor below zero, so the first is replaced by a
                // nearly level one.
                if (m1 == m2)
                    m1 = 0.0001f;
                const float x = (e0.y - c.y + m1 * c.x - m2 * e0.x) / (m1 - m2);
                X = {x, c.y + m1 * (x - c.x)};
            }
            // The formulas treat both lines as endless. Only a meeting point that lies between
            // centre and corner and also on the edge itself limits the frame.
            if (!withinBox(X, c, k) || !withinBox(X, e0, e1))
                continue;
            // A corner 50 pixels from the centre whose line crosses an edge at 40 gives 0.8.
            t = std::min(t, std::hypot(c.x - X.x, c.y - X.y) / full);
        }
    }
    // No edge was crossed, so the frame stays exactly as it was. A frame wholly outside the area
    // ends here too, which the centre test in fitCropToArea then catches.
    if (t == 1.0f)
        return;
    const float hw = static_cast<float>((s.crop_maxx + 1 - s.crop_minx) / 2);
    const float hh = static_cast<float>((s.crop_maxy + 1 - s.crop_miny) / 2);
    const int minx = static_cast<int>(cx - t * hw);
    const int miny = static_cast<int>(cy - t * hh);
    const int W = static_cast<int>(cx + t * hw) - minx + 1;
    const int H = static_cast<int>(cy + t * hh) - miny + 1;
    // Cutting to whole pixels has disturbed the proportion, so one side is derived again from the
    // other, always the way that does not exceed the scaled box. With p = 2, a box of 100 by 40
    // gives offsets of 80 and 40 from the minimum corner, and one of 100 by 60 gives 100 and 50.
    const double p = static_cast<double>(std::max(s.crop_prop_dil, 1)) / std::max(s.crop_prop_dnk, 1);
    const int wh = static_cast<int>(p * H);
    s.crop_minx = minx;
    s.crop_miny = miny;
    if (wh <= W) {
        s.crop_maxx = minx + wh;
        s.crop_maxy = static_cast<int>(miny + wh / p);
    } else {
        s.crop_maxx = static_cast<int>(minx + p * static_cast<int>(W / p));
        s.crop_maxy = miny + static_cast<int>(W / p);
    }
}

// Looks for the largest upright rectangle spanned by two known points: the frame's corners that
// lie in the area, and the places where the frame's sides cross the area's edges. The proportion
// is free to change.
void MagicCropPhotoEditorTool::fitFreeCropToArea()
{
    TCropState& s = m_stateLive;
    const std::array<ViewPoint, 4> q = areaQuad(m_imageMinX, m_imageMinY, m_imageCropMaxX, m_imageCropMaxY);
    std::array<ViewPoint, 4> qq = q;
    if (cross(q[0], q[1], q[2]) < 0)
        std::reverse(qq.begin(), qq.end());
    const std::array<ViewPoint, 4> corners = {
        ViewPoint{float(s.crop_minx), float(s.crop_miny)}, ViewPoint{float(s.crop_maxx), float(s.crop_miny)},
        ViewPoint{float(s.crop_maxx), float(s.crop_maxy)}, ViewPoint{float(s.crop_minx), float(s.crop_maxy)}};
    // One level or vertical edge means the area is turned by whole quarter turns only, so any
    // rectangle spanned by two of its points stays inside it.
    const bool axisAligned = q[0].x == q[1].x || q[0].y == q[1].y;
    std::vector<ViewPoint> inside;
    std::vector<ViewPoint> added;
    // Area corners within the frame are needed when the area ends inside it both ways. For a frame
    // from 0 to 100 each way and an area from -10 to 60 by -10 to 80, the kept corner (0,0) pairs
    // with (60,80); the crossings (60,0) and (0,80) alone would span nothing with it. A tilted
    // area's tip cannot be the corner of an upright rectangle inside it, so it is left out.
    if (axisAligned)
        for (const ViewPoint& p : q)
            if (p.x > s.crop_minx && p.x < s.crop_maxx && p.y > s.crop_miny && p.y < s.crop_maxy)
                added.push_back(p);
    for (int i = 0; i < 4; ++i) {
        if (strictlyInside(qq, corners[i]))
            inside.push_back(corners[i]);
        for (int e = 0; e < 4; ++e) {
            ViewPoint X{};
            // A crossing at a frame corner can be found from both sides and listed twice. That
            // changes nothing, since a candidate has to be strictly larger than the best so far.
            if (segmentIntersection(corners[i], corners[(i + 1) % 4], q[e], q[(e + 1) % 4], X))
                added.push_back(X);
        }
    }
    // The area is convex, so with all four corners inside the whole frame is inside.
    if (inside.size() == 4)
        return;
    const auto rectOf = [](ViewPoint a, ViewPoint b) {
        return std::array<float, 4>{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    };
    const auto area = [](const std::array<float, 4>& r) { return (r[2] - r[0]) * (r[3] - r[1]); };
    float best = 0;
    std::array<float, 4> chosen{};
    const auto consider = [&](const std::array<float, 4>& r) {
        // Starting from zero, this refuses rectangles without width or height, and of equal ones
        // the first stays.
        if (area(r) > best) {
            best = area(r);
            chosen = r;
        }
    };
    const auto frameChosen = [&s, &chosen] {
        s.crop_minx = static_cast<int>(chosen[0]);
        s.crop_miny = static_cast<int>(chosen[1]);
        s.crop_maxx = static_cast<int>(chosen[2]);
        s.crop_maxy = static_cast<int>(chosen[3]);
    };
    for (const ViewPoint& a : inside) {
        for (const ViewPoint& b : added) {
            const std::array<float, 4> r = rectOf(a, b);
            // In a tilted area two good points may span a rectangle that an edge cuts into.
            // Another crossing inside it or on its border, other than at one of its corners, is
            // taken as the sign of that, and the pair is dropped.
            if (!axisAligned) {
                bool blocked = false;
                for (const ViewPoint& o : added) {
                    const bool within = o.x >= r[0] && o.x <= r[2] && o.y >= r[1] && o.y <= r[3];
                    // Exact comparison works here because the rectangle's sides are copies of the
                    // points' own coordinates.
                    const bool corner = (o.x == r[0] || o.x == r[2]) && (o.y == r[1] || o.y == r[3]);
                    if (within && !corner) {
                        blocked = true;
                        break;
                    }
                }
                if (blocked)
                    continue;
            }
            consider(r);
        }
    }
    if (best > 0) {
        frameChosen();
        return;
    }
    // No kept corner gave a rectangle, perhaps because none lies in the area, so any two points
    // may now span one. Nothing checks these against a tilted area's edges, hence the shrink that
    // follows. If no pair has any surface, the frame stays unchanged and fitCropToArea judges it.
    std::vector<ViewPoint> all = inside;
    all.insert(all.end(), added.begin(), added.end());
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            consider(rectOf(all[i], all[j]));
    if (best > 0) {
        frameChosen();
        shrinkCropToArea();
    }
}

// Proportions and commands.

void MagicCropPhotoEditorTool::getCropProportion(bool* free, bool* original, int* width, int* height)
{
    // Each pointer may be null, so a caller can ask for just the values it needs.
    if (free)
        *free = m_stateLive.crop_free_proportion;
    if (original)
        *original = m_stateLive.crop_org_proportion;
    if (width)
        *width = m_stateLive.crop_prop_dil;
    if (height)
        *height = m_stateLive.crop_prop_dnk;
}

// Takes over a new proportion and, unless the choice leaves the shape alone, rebuilds the frame
// for it. Sides of zero or less are refused first, since the ratio divides by h.
void MagicCropPhotoEditorTool::setCropOption(bool free, bool original, int w, int h)
{
    if (w <= 0 || h <= 0)
        return;
    TCropState& s = m_stateLive;
    // Set in both states, because moveCrop and rotateBy start the live state again from m_state
    // and would lose a flag set only there.
    m_state.proportion_chosen = s.proportion_chosen = true;
    m_usageParameters["Proportions_Changed"] = true;
    // True when the same two numbers come in reverse, such as 4:3 becoming 3:4. It has to be
    // worked out, like the old ratio and flags, before the stored proportion is overwritten.
    const bool swapped = w == s.crop_prop_dnk && h == s.crop_prop_dil;
    const bool wasFree = s.crop_free_proportion;
    const bool wasOriginal = s.crop_org_proportion;
    const double oldRatio = static_cast<double>(std::max(s.crop_prop_dil, 1)) / std::max(s.crop_prop_dnk, 1);
    bool reshape = true;
    // Switching to free keeps the present frame, except when an already free frame is turned on
    // its side. Asking again for the original proportion without a swap changes nothing either.
    if (free && !(swapped && wasFree))
        reshape = false;
    if (original && !free && wasOriginal && !swapped)
        reshape = false;
    // Copied now because the swap below overwrites both with the present frame.
    const std::pair<int, int> rememberedPos = s.old_orient_pos;
    const std::pair<int, int> rememberedSize = s.old_orient_size;
    s.crop_free_proportion = free;
    // Going free without asking for the original proportion leaves the earlier original flag as it
    // was.
    if (!(free && !original))
        s.crop_org_proportion = original;
    s.crop_prop_dil = w;
    s.crop_prop_dnk = h;
    const int w0 = s.crop_maxx - s.crop_minx + 1;
    const int h0 = s.crop_maxy - s.crop_miny + 1;
    // A swap remembers the frame it leaves, so that swapping back restores exactly that frame,
    // even if the other orientation had to be shrunk. Any other choice forgets it.
    if (swapped) {
        s.old_orient_pos = {s.crop_minx, s.crop_miny};
        s.old_orient_size = {w0, h0};
    } else {
        s.old_orient_size = {0, 0};
    }
    if (reshape && m_ext) {
        // Proportions are ratios: real division, or every frame would be refused.
        const double D = static_cast<double>(w) / h;
        // A frame still in its central place is laid out anew as the largest one of this ratio in
        // the photo. For a photo of 400 by 300 starting at 0 and a ratio of 1, the height is kept,
        // W2 is 300, and the frame runs from 199 - 150 = 49 to 348.
        if (!isCropMovedFromCentre()) {
            const int sx = m_ext->m_image_startx, sy = m_ext->m_image_starty;
            const int ex = sx + m_ext->m_image_width - 1, ey = sy + m_ext->m_image_height - 1;
            const int pw = ex - sx + 1, ph = ey - sy + 1;
            if (static_cast<double>(pw) / ph <= D) {
                s.crop_minx = sx;
                s.crop_maxx = ex;
                const int H2 = static_cast<int>(pw / D);
                int miny = (sy + ey) / 2 - H2 / 2;
                // Halving whole numbers can leave a gap of a single pixel at the border; it is
                // closed by moving the frame to the edge.
                if (miny - sy == 1)
                    miny = sy;
                s.crop_miny = miny;
                s.crop_maxy = miny + H2 - 1;
            } else {
                s.crop_miny = sy;
                s.crop_maxy = ey;
                const int W2 = static_cast<int>(D * ph);
                int minx = (sx + ex) / 2 - W2 / 2;
                if (minx - sx == 1)
                    minx = sx;
                s.crop_minx = minx;
                s.crop_maxx = minx + W2 - 1;
            }
        } else {
            // A frame the user has placed keeps its centre, apart from a remembered one, which
            // returns to its own position.
            const double cx = (s.crop_minx + s.crop_maxx) * 0.5;
            const double cy = (s.crop_miny + s.crop_maxy) * 0.5;
            if (swapped && rememberedSize.first != 0 && rememberedSize.second != 0) {
                s.crop_minx = rememberedPos.first;
                s.crop_miny = rememberedPos.second;
                s.crop_maxx = rememberedPos.first + rememberedSize.first - 1;
                s.crop_maxy = rememberedPos.second + rememberedSize.second - 1;
            } else if (swapped) {
                // With nothing remembered, width and height change places about the centre.
                s.crop_minx = roundHalfAway(cx - h0 / 2.0);
                s.crop_miny = roundHalfAway(cy - w0 / 2.0);
                s.crop_maxx = s.crop_minx + h0 - 1;
                s.crop_maxy = s.crop_miny + w0 - 1;
            } else if (D != oldRatio || wasFree != free || wasOriginal != original) {
                // Keeps the sum of width and height, so the new frame is of similar extent: 300 by
                // 100 at a ratio of 1 gives 400 / 2 = 200, a frame of 200 by 200.
                const int W2 = roundHalfAway((w0 + h0) / (1 / D + 1));
                const int H2 = roundHalfAway(W2 / D);
                s.crop_minx = roundHalfAway(cx - W2 / 2.0);
                s.crop_miny = roundHalfAway(cy - H2 / 2.0);
                s.crop_maxx = s.crop_minx + W2 - 1;
                s.crop_maxy = s.crop_miny + H2 - 1;
            }
        }
        // Frames built about a centre, or laid out over a photo whose layer is turned, can stick
        // out of the area. Shrinking keeps the proportion just set.
        if (isCropOutsideArea(m_imageMinX, m_imageMinY, m_imageCropMaxX, m_imageCropMaxY))
            shrinkCropToArea();
    }
    m_userInterface->performUIAction(KShowCropSize, 0, 0);
    commitLiveChanges();
    setNeedsRedraw();
}

// Only command 2 is a question, answered with 1.0 when the frame is wider than high. The others
// start an animation and return kActionNotTaken whether or not it started.
double MagicCropPhotoEditorTool::performCropCommand(int command)
{
    switch (command) {
    case 0:
    case 1:
        m_usageParameters["Image_Rotated_Menu"] = true;
        m_stateLive.turned_by_menu = m_state.turned_by_menu = true;
        // One animation at a time: a turn or flip asked for while another runs is dropped, though
        // the two flags above are set all the same.
        if (!m_animationRunning) {
            // The matrix at the start is kept beside the angle and the start time before the
            // animation is marked as running.
            m_animationMatrix = layerMatrix();
            m_animationKind = 0;
            m_quarterTurnAngle = command == 0 ? 90.0f : -90.0f;
            m_animationStart = now();
            m_animationRunning = true;
            m_appliedTurn = 0;
            setNeedsRedraw();
        }
        return kActionNotTaken;
    case 2:
        return m_stateLive.crop_maxx - m_stateLive.crop_minx > m_stateLive.crop_maxy - m_stateLive.crop_miny ? 1.0
                                                                                                               : 0.0;
    case 4:
    case 5:
        if (!m_animationRunning) {
            // The target is the present pair with one sign reversed, the second for command 4 and
            // the first for command 5, so the same flip asked for twice leads back to the start.
            const auto [fx, fy] = m_stateLive.flip_coefs;
            m_targetFlip = command == 4 ? std::array<float, 2>{fx, -fy} : std::array<float, 2>{-fx, fy};
            m_animationKind = 1;
            m_animationStart = now();
            m_animationRunning = true;
            setNeedsRedraw();
        }
        return kActionNotTaken;
    default:
        return kActionNotTaken;
    }
}

// Turns the layer about the frame's centre and exchanges the frame's width and height to match, so
// the same part of the photo stays framed. The frame arithmetic uses only the sign of the angle
// and so holds for quarter turns alone.
void MagicCropPhotoEditorTool::applyQuarterTurn(float angle)
{
    if (!m_currentLayer)
        return;
    TCropState& s = m_stateLive;
    const int w = s.crop_maxx - s.crop_minx + 1;
    const int h = s.crop_maxy - s.crop_miny + 1;
    // When both sides are even or both odd, the frame before and after the turn can share one
    // exact centre. Otherwise the two centres differ by half a pixel and the turn needs a
    // whole-pixel pivot.
    const bool same = (w % 2) == (h % 2);
    const Matrix4 m = layerMatrix();
    const float o = m.matr[0] + m.matr[1];
    float cx, cy;
    if (same) {
        cx = (s.crop_minx + s.crop_maxx + 1) * 0.5f;
        cy = (s.crop_miny + s.crop_maxy + 1) * 0.5f;
    } else {
        // The sign of o, 1 for an unturned layer and -1 after a half turn, picks the rounding so
        // that the pivot does not wander. A frame 0..4 by 0..3 has its pivot at (2,2) with k = 1;
        // once it has become 0..3 by -1..3, k = 2 gives (2,2) again, where 1 would give (2,1).
        const int k = o < 0 ? 2 : 1;
        cx = static_cast<float>((s.crop_minx + s.crop_maxx + k) / 2);
        cy = static_cast<float>((s.crop_miny + s.crop_maxy + k) / 2);
    }
    m_currentLayer->transformBy(cx, cy, 0, 0, angle, 1.0f);
    // Quarter turns compose exactly: rounding left by the sine and cosine
    // would otherwise build up until four turns no longer give the photo back.
    // Turns about pixel centres and corners move by halves of pixels.
    Matrix4 turned = layerMatrix();
    bool quarter = true;
    // Entries close to a whole number are made exact. If any of the four is not, the layer is also
    // tilted or scaled, and its shifts are left alone below, since they need not fall on half
    // pixels.
    for (int i : {0, 1, 4, 5}) {
        float& v = turned.matr[i];
        if (std::fabs(v - std::round(v)) < 1e-4f)
            v = std::round(v);
        else
            quarter = false;
    }
    for (int i : {12, 13}) {
        float& v = turned.matr[i];
        if (quarter && std::fabs(2 * v - std::round(2 * v)) < 4e-3f)
            v = std::round(2 * v) / 2;
    }
    setLayerMatrix(turned);
    // Each side is split into the parts before and after the pivot. For an odd side they differ by
    // one, and o decides which part gets the extra pixel, in step with the pivot chosen above.
    int t = w / 2, t2 = w - t, u = h / 2, u2 = h - u;
    if (o < 0) {
        std::swap(t, t2);
        std::swap(u, u2);
    }
    if (same) {
        // A frame of 400 by 300 has t = 200 and u = 150, so its sides move in by 50 and its top
        // and bottom out by 50, giving 300 by 400.
        s.crop_minx += t - u;
        s.crop_maxx += u - t;
        s.crop_miny += u - t;
        s.crop_maxy += t - u;
    } else if (angle < 0) {
        s.crop_minx += t - u2;
        s.crop_maxx += u - t2;
        s.crop_miny += u - t;
        s.crop_maxy += t2 - u2;
    } else {
        // A frame 0..4 by 0..3 with o positive has t = 2, t2 = 3 and u = u2 = 2, and becomes 0..3
        // by -1..3, that is 4 by 5 pixels.
        s.crop_minx += t - u;
        s.crop_maxx += u2 - t2;
        s.crop_miny += u - t2;
        s.crop_maxy += t - u2;
    }
    // The proportion turns with the frame; otherwise the next resize would force the old
    // orientation back on it.
    std::swap(s.crop_prop_dil, s.crop_prop_dnk);
    storeMatrix(s.crop_layer_transform, layerMatrix());
    m_userInterface->performUIAction(KShowCropSize, 0, 0);
    m_editor->performAction(KCropFrameChanged, 0, 0);
    // A turn that ends where the committed state already is leaves no history entry. The queue is
    // started only with the first real change, and before the area is marked.
    if (sameCropAndTransform(s, m_state))
        return;
    if (!m_isHistoryInited) {
        m_undoQueue.start(this);
        m_isHistoryInited = true;
    }
    markCropArea(true);
    updateApplyResetButtons();
}

// View fits.

MagicCropPhotoEditorTool::CanvasView MagicCropPhotoEditorTool::canvasFit() const
{
    // The turned canvas is framed by its upright bounding box, the smallest one that holds all
    // four mapped corners.
    const std::array<ViewPoint, 4> q = areaQuad(m_imageMinX, m_imageMinY, m_imageMaxX, m_imageMaxY);
    float x0 = FLT_MAX, y0 = FLT_MAX, x1 = -FLT_MAX, y1 = -FLT_MAX;
    for (const ViewPoint& p : q) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    float bw = x1 - x0, bh = y1 - y0;
    // Very small boxes are widened to 20 about their own centre, which keeps the scale from
    // growing without reason.
    if (bw < 20) {
        x0 -= (20 - bw) / 2;
        bw = 20;
    }
    if (bh < 20) {
        y0 -= (20 - bh) / 2;
        bh = 20;
    }
    const int dw = m_editor->getViewportWidth();
    const int dh = m_editor->getViewportHeight();
    // Scales are fixed point with 65536 for one to one, and the box is taken a tenth larger to
    // leave a margin. A box 1000 wide in a viewport of 1100 gives exactly 65536. The product is
    // formed in 64 bits because a wide viewport would overflow 32.
    const long long sw = static_cast<long long>(dw) * 65536 / std::max(static_cast<int>(bw * 11 / 10), 1);
    const long long sh = static_cast<long long>(dh) * 65536 / std::max(static_cast<int>(bh * 11 / 10), 1);
    CanvasView view;
    view.scale = static_cast<int>(std::min({sw, sh, static_cast<long long>(kMaximumViewScale)}));
    const float f = view.scale / 65536.0f;
    // A screen position is the shift plus the image position times the scale, so this puts the
    // centre of the box at the centre of the viewport.
    view.shiftX = m_editor->getViewportLeft() + static_cast<int>(dw / 2.0f - (x0 + bw / 2) * f);
    view.shiftY = m_editor->getViewportTop() + static_cast<int>(dh / 2.0f - (y0 + bh / 2) * f);
    placeClearOfControls(view, x0, y0, bw, bh);
    return view;
}

void MagicCropPhotoEditorTool::placeClearOfControls(CanvasView& view, float x0, float y0, float bw, float bh) const
{
    // The frame's handles lie on the canvas, round the photo at first and
    // on the canvas's outline once enlarged: the canvas goes into the room
    // the controls leave, smaller where it must. A window with no such
    // room keeps the plain fit.
    const float left = static_cast<float>(m_editor->getViewportLeft());
    const float top = static_cast<float>(m_editor->getViewportTop());
    const ScreenBox room{left, top, left + static_cast<float>(m_editor->getViewportWidth()),
                         top + static_cast<float>(m_editor->getViewportHeight())};
    std::vector<CoveredArea> areas = coveredAreas({getGLMenu()}, {m_editor->getMainMenu()}, *m_userInterface, room);
    // Apply and its reset come and go with the frame: their places count
    // while they are hidden too.
    if (const auto* mainMenu = dynamic_cast<const MainPhotoEditorGLMenu*>(m_editor->getMainMenu()))
        for (const GLSimpleElement* button : {static_cast<const GLSimpleElement*>(mainMenu->getApplyButton()),
                                              static_cast<const GLSimpleElement*>(mainMenu->getResetButton())})
            if (button) {
                const GLVec2 p = button->getScreenPosition();
                const GLVec2 s = button->getScaledSize();
                areas.push_back({p.x, p.y, p.x + s.x, p.y + s.y, false});
            }
    const float f = view.scale / 65536.0f;
    const std::optional<ClearPlace> place = placeClearOf(bw * f, bh * f, room, areas, kHandleReach);
    // With no clear place, or one that matches the plain fit to within a pixel, the view keeps the
    // values canvasFit gave it.
    if (!place || (place->scale >= 1 && std::abs(place->x0 - (view.shiftX + x0 * f)) < 1 &&
                   std::abs(place->y0 - (view.shiftY + y0 * f)) < 1))
        return;
    // The found scale is relative to the plain fit, so the two are multiplied, and never drop
    // below 1. The shifts must use the new scale g, since the box's corner x0, y0 lies elsewhere
    // on screen once the scale changes.
    view.scale = std::max(static_cast<int>(static_cast<float>(view.scale) * place->scale), 1);
    const float g = view.scale / 65536.0f;
    view.shiftX = static_cast<int>(std::lround(place->x0 - x0 * g));
    view.shiftY = static_cast<int>(std::lround(place->y0 - y0 * g));
}

void MagicCropPhotoEditorTool::fitCanvasInView()
{
    const CanvasView view = canvasFit();
    m_editor->setImageScale(view.scale);
    m_editor->setImageShiftX(view.shiftX);
    m_editor->setImageShiftY(view.shiftY);
    // Kept so that isCanvasFittedInView can recognise this view later, even when a new fit would
    // come out differently.
    m_lastFit = view;
    rememberViewCentre();
}

bool MagicCropPhotoEditorTool::isCanvasFittedInView() const
{
    // A shift a pixel off is the rounding of a centre between two pixels.
    // The controls may have moved since the last fit (a ring opening): a
    // view left where that fit put it still counts as fitted.
    const auto shows = [&](const CanvasView& view) {
        // The scale must match exactly; only the shifts have a pixel of tolerance.
        return view.scale == m_editor->getImageScale() && std::abs(view.shiftX - m_editor->getImageShiftX()) <= 1 &&
               std::abs(view.shiftY - m_editor->getImageShiftY()) <= 1;
    };
    return shows(m_lastFit) || shows(canvasFit());
}

void MagicCropPhotoEditorTool::toggleZoomFit()
{
    // Switches between one to one and the fitted view. Any scale other than exactly one to one
    // goes to one to one.
    if (m_editor->getImageScale() == 0x10000) {
        fitCanvasInView();
    } else {
        const int x = static_cast<int>(m_firstTouch.screen.x);
        const int y = static_cast<int>(m_firstTouch.screen.y);
        // The image point under the first touch is read before and after the scale changes, and
        // the shift makes up the difference, so that point stays under the finger. At half scale
        // with no shift, a touch at 100 is over 200; at one to one it is over 100, so the shift
        // becomes -100 and 200 is back in place.
        const ViewPoint p = m_editor->screenToImageInt(x, y);
        m_editor->setImageScale(0x10000);
        const ViewPoint q = m_editor->screenToImageInt(x, y);
        m_editor->setImageShiftX(m_editor->getImageShiftX() + static_cast<int>(q.x - p.x));
        m_editor->setImageShiftY(m_editor->getImageShiftY() + static_cast<int>(q.y - p.y));
        rememberViewCentre();
    }
    m_userInterface->zoomIn();
    setNeedsRedraw();
}
