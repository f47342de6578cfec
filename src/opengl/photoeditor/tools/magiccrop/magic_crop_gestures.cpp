// The crop frame under the fingers: which handle a touch takes, and the
// one- and two-finger gestures that resize, move, turn, pan and zoom.

#include "opengl/photoeditor/tools/magiccrop/magic_crop_photo_editor_tool.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

/// Screen pixels within which a handle answers a touch.
constexpr float kHandleReach = 44.0f;
// Equals 0.8 * 65536, and 65536 is the view scale at which one image pixel covers one screen
// pixel. The smallest pinch zoom therefore leaves the canvas's longer side at 80% of the
// viewport's shorter side.
constexpr double kMinimumScaleFactor = 52428.8;
constexpr float kZoomAngle = 5.0f;
constexpr float kZoomChange = 0.1f;
constexpr float kThresholdShare = 0.05f;

// The code adds up the edges a handle drags: 1 left, 2 top, 4 right, 8 bottom. Top-left is 1 + 2 =
// 3 and bottom-right is 4 + 8 = 12. 15 means inside the frame and 16 outside it.
struct Corner {
    float x, y;
    int code;
};

}  // namespace

// Degrees run counter-clockwise as seen on a screen whose y grows downwards, hence the negated dy:
// (10, -10) gives 45 and (0, 10) gives 270. A zero vector gives 0.
float MagicCropPhotoEditorTool::screenAngle(float dx, float dy)
{
    if (dy == 0)
        return dx >= 0 ? 0.0f : 180.0f;
    if (dx == 0)
        return dy > 0 ? 270.0f : 90.0f;
    float a = static_cast<float>(std::atan2(-dy, dx) * 180.0 / std::numbers::pi);
    if (a < 0)
        a += 360;
    return a;
}

// Hit test.

int MagicCropPhotoEditorTool::hitTest(float x, float y) const
{
    const TCropState& s = m_stateLive;
    // The reach is converted to image pixels, so a handle feels equally large at each zoom: at
    // scale 32768 the 44 screen pixels become 88 image pixels, and q becomes 22.
    const int r = static_cast<int>(kHandleReach / (m_editor->getImageScale() / 65536.0f));
    const float q = static_cast<float>(r / 4);
    // The inside is tested first and shrunk only by a quarter of the reach, so that a small frame
    // can still be moved. Corners and edges take what is left, mostly outside the frame.
    if (s.crop_minx + q < x && x < s.crop_maxx - q && s.crop_miny + q < y && y < s.crop_maxy - q)
        return 15;
    std::array<Corner, 4> corners = {Corner{float(s.crop_minx), float(s.crop_miny), 3},
                                     Corner{float(s.crop_maxx), float(s.crop_miny), 6},
                                     Corner{float(s.crop_maxx), float(s.crop_maxy), 12},
                                     Corner{float(s.crop_minx), float(s.crop_maxy), 9}};
    const auto dist = [x, y](const Corner& c) { return std::hypot(c.x - x, c.y - y); };
    // The sort is stable, so equally near corners keep the array's order and the answer is
    // predictable.
    std::stable_sort(corners.begin(), corners.end(),
                     [&](const Corner& a, const Corner& b) { return dist(a) < dist(b); });
    if (dist(corners[0]) <= r)
        return corners[0].code;
    // The distances below are to endless lines through the edges. This box keeps a touch far
    // beyond an edge's end from taking that edge.
    if (s.crop_minx - r <= x && x <= s.crop_maxx + r && s.crop_miny - r <= y && y <= s.crop_maxy + r) {
        std::array<std::pair<float, int>, 4> edges = {std::pair{std::fabs(s.crop_miny - y), 2},
                                                      std::pair{std::fabs(s.crop_maxy - y), 8},
                                                      std::pair{std::fabs(s.crop_minx - x), 1},
                                                      std::pair{std::fabs(s.crop_maxx - x), 4}};
        std::stable_sort(edges.begin(), edges.end(), [](auto& a, auto& b) { return a.first < b.first; });
        if (edges[0].first <= r)
            return edges[0].second;
    }
    return 16;
}

int MagicCropPhotoEditorTool::countVisibleCorners() const
{
    const TCropState& s = m_stateLive;
    const int left = m_editor->getViewportLeft();
    const int top = m_editor->getViewportTop();
    const int width = m_editor->getViewportWidth();
    const int height = m_editor->getViewportHeight();
    int n = 0;
    for (const auto& [x, y] : {std::pair{s.crop_minx, s.crop_miny}, std::pair{s.crop_maxx, s.crop_miny},
                               std::pair{s.crop_maxx, s.crop_maxy}, std::pair{s.crop_minx, s.crop_maxy}}) {
        const ViewPoint p = m_editor->imageToScreenInt(x, y);
        n += p.x >= left && p.x < left + width && p.y >= top && p.y < top + height;
    }
    return n;
}

// Gestures.

void MagicCropPhotoEditorTool::beginGesture(int touchId)
{
    const bool one = m_firstTouch.id != -1 && m_secondTouch.id == -1;
    const bool two = m_firstTouch.id != -1 && m_secondTouch.id != -1;
    if (one) {
        m_hitCode = hitTest(m_firstTouch.image.x, m_firstTouch.image.y);
        const TCropState& s = m_stateLive;
        // With two corners or fewer in view, a touch that would move or turn the frame pans the
        // view instead. The handles still resize.
        if (countVisibleCorners() <= 2 && (m_hitCode == 15 || m_hitCode == 16)) {
            m_gestureMode = KPan;
        } else if (m_hitCode == 15) {
            m_gestureMode = KMove;
            m_moveStart = {m_firstTouch.image.x, m_firstTouch.image.y};
        } else if (m_hitCode == 16) {
            m_gestureMode = KTurn;
            // The centre is fixed once per gesture, in image and screen coordinates. rotateByTouch
            // measures each step's angle around the screen one.
            m_rotationCentreImage = {static_cast<float>((s.crop_minx + s.crop_maxx) / 2),
                                     static_cast<float>((s.crop_miny + s.crop_maxy) / 2)};
            const ViewPoint c = m_editor->imageToScreenInt(static_cast<int>(m_rotationCentreImage[0]),
                                                           static_cast<int>(m_rotationCentreImage[1]));
            m_rotationCentreScreen = {c.x, c.y};
        } else {
            m_gestureMode = KResize;
        }
    } else if (two) {
        m_twoFingerKind = 0;
        m_fingerTravel = 0;
        const float dx = m_secondTouch.screen.x - m_firstTouch.screen.x;
        const float dy = m_secondTouch.screen.y - m_firstTouch.screen.y;
        const float d = std::hypot(dx, dy);
        m_startDistance = d;
        const float s = static_cast<float>(std::min(m_editor->getViewportWidth(), m_editor->getViewportHeight()));
        m_decisionThreshold = kThresholdShare * s;
        // Fingers that start wide apart must travel further before the gesture is decided. With a
        // short side of 1000 the threshold is 50, and a starting distance of 500 doubles it to
        // 100.
        if (d > s / 4)
            m_decisionThreshold *= d / (s / 4);
        m_startAngle = screenAngle(dx, dy);
    }
    PhotoEditorToolCommon::beginGesture(touchId);
}

void MagicCropPhotoEditorTool::processPinch(int touchId)
{
    const bool two = m_firstTouch.id != -1 && m_secondTouch.id != -1;
    if (!two && touchId == m_firstTouch.id && touchId != -1) {
        const TouchTrack& t = m_firstTouch;
        switch (m_gestureMode) {
        case KResize:
            resizeCrop(t.image.x - t.previousImage.x, t.image.y - t.previousImage.y);
            break;
        case KMove:
            // moveCrop gets the whole offset since the gesture began, while resizeCrop gets only
            // the step since the previous position.
            moveCrop(t.image.x - m_moveStart[0], t.image.y - m_moveStart[1]);
            break;
        case KTurn:
            m_usageParameters["Image_Rotated"] = true;
            m_stateLive.turned_by_gesture = m_state.turned_by_gesture = true;
            rotateByTouch(t.screen.x, t.screen.y, t.screen.x - t.previousScreen.x, t.screen.y - t.previousScreen.y);
            break;
        case KPan: {
            const int dx = static_cast<int>(t.screen.x - t.previousScreen.x);
            const int dy = static_cast<int>(t.screen.y - t.previousScreen.y);
            m_editor->setImageShiftX(m_editor->getImageShiftX() + dx);
            m_editor->setImageShiftY(m_editor->getImageShiftY() + dy);
            break;
        }
        default:
            break;
        }
        setCropMovedFromCentre(true);
        setNeedsRedraw();
        return;
    }
    if (!two || !trackOf(touchId))
        return;
    const TouchTrack& a = m_firstTouch;
    const TouchTrack& b = m_secondTouch;
    const TouchTrack& moved = touchId == a.id ? a : b;
    // This is the path length of both fingers together, so moving back and forth adds up instead
    // of cancelling out.
    m_fingerTravel += std::hypot(moved.screen.x - moved.previousScreen.x, moved.screen.y - moved.previousScreen.y);
    const float d = std::hypot(b.screen.x - a.screen.x, b.screen.y - a.screen.y);
    if (m_twoFingerKind == 0) {
        if (m_fingerTravel < m_decisionThreshold)
            return;
        float turn = std::fabs(screenAngle(b.screen.x - a.screen.x, b.screen.y - a.screen.y) - m_startAngle);
        // Takes the shorter way round: from 355 to 5 degrees the difference is 350, which counts
        // as a turn of 10.
        turn = std::min(turn, 360 - turn);
        float change = std::fabs(d - m_startDistance) / std::max(std::min(d, m_startDistance), 1e-3f);
        // Closing the fingers counts double. From 200 to 190 gives 10 / 190 * 2, about 0.105, and
        // passes as a zoom; opening from 200 to 210 gives 0.05 and passes only if the turn is
        // small.
        if (d < m_startDistance)
            change *= 2;
        // A clear twist with little change of distance stays undecided, and later events test it
        // again.
        if (turn < kZoomAngle || change > kZoomChange) {
            m_twoFingerKind = 1;
            const double side = std::min(m_editor->getViewportWidth(), m_editor->getViewportHeight());
            m_minimumScale = static_cast<int>(side / std::max(canvasWidth(), canvasHeight()) * kMinimumScaleFactor);
        }
        return;
    }
    if (touchId != a.id)
        return;
    const float previous = std::hypot(b.previousScreen.x - a.previousScreen.x, b.previousScreen.y - a.previousScreen.y);
    if (previous <= 0 || d <= 0)
        return;
    const int current = m_editor->getImageScale();
    // The upper limit is applied before the cast to int, and the minimum last, so the minimum wins
    // if the two conflict.
    const int scale = std::max(static_cast<int>(std::min(d / previous * current, static_cast<float>(kMaximumViewScale))),
                               m_minimumScale);
    // p must be read before the scale changes and q after it. Their difference, times the new
    // scale, is the shift that puts the image point from under the old midpoint beneath the new
    // one: at scale 2, p.x = 100 and q.x = 90 shift the view by -20.
    const ViewPoint p = m_editor->screenToImageInt(static_cast<int>((a.previousScreen.x + b.previousScreen.x) / 2),
                                                   static_cast<int>((a.previousScreen.y + b.previousScreen.y) / 2));
    m_editor->setImageScale(scale);
    const ViewPoint q = m_editor->screenToImageInt(static_cast<int>((a.screen.x + b.screen.x) / 2),
                                                   static_cast<int>((a.screen.y + b.screen.y) / 2));
    const float f = scale / 65536.0f;
    m_editor->setImageShiftX(m_editor->getImageShiftX() + static_cast<int>(f * (q.x - p.x)));
    m_editor->setImageShiftY(m_editor->getImageShiftY() + static_cast<int>(f * (q.y - p.y)));
    m_userInterface->zoomIn();
    setNeedsRedraw();
}

void MagicCropPhotoEditorTool::endGesture(int touchId)
{
    const bool one = m_firstTouch.id != -1 && m_secondTouch.id == -1;
    // Panning and pinching change only the view, so they commit nothing. The mode must be read
    // here, before it is cleared below.
    if (one && (m_gestureMode == KResize || m_gestureMode == KMove || m_gestureMode == KTurn)) {
        commitLiveChanges();
        if (!isCropInsideImage())
            m_usageParameters["Image_Uncropped"] = true;
    }
    m_gestureMode = KNoGesture;
    PhotoEditorToolCommon::endGesture(touchId);
}

bool MagicCropPhotoEditorTool::rotateByTouch(float x, float y, float dx, float dy)
{
    // The previous position is rebuilt by taking the step off the current one.
    const float a = screenAngle(x - dx - m_rotationCentreScreen[0], y - dy - m_rotationCentreScreen[1]);
    const float b = screenAngle(x - m_rotationCentreScreen[0], y - m_rotationCentreScreen[1]);
    float angle = b - a;
    // Brings the step into one full turn: from 350 to 10 degrees gives -340, then 20. A small
    // clockwise step of 2 degrees is passed on as 358.
    while (angle < 0)
        angle += 360;
    while (angle >= 360)
        angle -= 360;
    return rotateBy(angle);
}
