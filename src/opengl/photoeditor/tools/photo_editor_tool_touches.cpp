// The tool base's touch road: hold and tap timing, the touches offered to the
// menu, gestures, pinch and zoom.

#include "opengl/photoeditor/tools/photo_editor_tool_common.h"

#include "opengl/toolsutil/masks/partial_apply_masks.h"

#include "opengl/photoeditor/gl_display.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"

#include <cmath>

namespace {

// Touch timing, in seconds of the touches' own time line (`touchTime`).
constexpr double kStrokeSettleTime = 0.25;
constexpr double kTapMoveWindow = 0.3;
constexpr double kTapMaxDuration = 1.0;
constexpr double kHoldTime = 1.0;
constexpr double kDoubleTapWindow = 0.7;
constexpr double kSingleTapDelay = 0.5;
constexpr double kSingleTapMaxPress = 0.25;
/// Canvas time the loupe keeps redrawing after a touch.
constexpr double kLoupeRedrawHold = 1.0;
/// Pointer moves of a stroke's first instant closer than this (× display scale) are dropped.
constexpr float kStrokeSettleDistance = 30.0f;

// Program settings asked through action 118.
constexpr int kSettingInfoOnHold = 0;
constexpr int kSettingHideControlsWhileDrawing = 5;

/// The menu's kind for a touch that the tool ends while its finger is still
/// down: its controls see it lifted, but it makes no gesture.
constexpr int kTouchLetGo = 6;

/// Sub-tool bit that lets one finger pan the image.
constexpr int kOneFingerPanBit = 0x10;

float distance(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

}  // namespace

// The frame ticks make the decisions that wait for time to pass: a finger
// held still long enough is a hold, a tap that no second one followed soon
// enough a single tap. After the program stood still the ticks have not seen
// that time pass yet, and the touches made meanwhile come all together: each
// touch first makes the decisions due by the time it happened.

bool PhotoEditorToolCommon::holdIsDue(double t) const
{
    return m_firstTouch.id != -1 && m_secondTouch.id == -1 && !m_moved && !m_holdHandled && !m_menuTookTouch &&
           t - m_touchDownTime > kHoldTime;
}

void PhotoEditorToolCommon::handleHold()
{
    m_holdHandled = true;
    m_tapCandidate = false;
    if (!offerTouchToMenu(5, m_firstTouch.id))
        showInfoOnHold();
}

bool PhotoEditorToolCommon::singleTapIsDue(double t) const
{
    return m_firstTouch.id == -1 && m_secondTouch.id == -1 && m_lastTapTime > 0 && !m_singleTapHandled &&
           !m_moved && !m_menuTookTouch && m_lastTapTime < t - kSingleTapDelay &&
           m_lastTapTime - m_touchDownTime < kSingleTapMaxPress;
}

void PhotoEditorToolCommon::handleSingleTap()
{
    onSingleTap();
    m_singleTapHandled = true;
}

void PhotoEditorToolCommon::showInfoOnHold()
{
    if (programSetting(kSettingInfoOnHold))
        showHistogramInfo();
}

bool PhotoEditorToolCommon::isLoupeVisible()
{
    if (m_showingOriginal)
        return false;
    if (m_tapCandidate && touchTime() - m_touchDownTime < kTapMoveWindow)
        return false;
    if (m_userInterface->getFingerMoveHint() == 3)
        return false;
    return m_drawing;
}

void PhotoEditorToolCommon::setDrawing(bool drawing)
{
    if (drawing == m_drawing) {
        // A stroke that goes on: the moves that draw it are the tool's own,
        // so the check of the base's moves is made here.
        if (drawing && !m_controlsHidden && programSetting(kSettingHideControlsWhileDrawing))
            hideUIControls();
        return;
    }
    m_drawing = drawing;
    if (drawing) {
        m_userInterface->onStartDrawing();
        return;
    }
    m_userInterface->onFinishDrawing();
    if (programSetting(kSettingHideControlsWhileDrawing))
        showUIControls();
}

// Touches.

PhotoEditorToolCommon::TouchTrack* PhotoEditorToolCommon::trackOf(int touchId)
{
    if (touchId == -1)
        return nullptr;
    if (m_firstTouch.id == touchId)
        return &m_firstTouch;
    if (m_secondTouch.id == touchId)
        return &m_secondTouch;
    return nullptr;
}

TouchSnapshot PhotoEditorToolCommon::maskTouchSnapshot(const PartialApplyMasks& masks, int touchId) const
{
    const auto fingerOf = [](const TouchTrack& track) {
        const auto point = [](const Point2& p) { return TouchSnapshot::Point{p.x, p.y}; };
        return TouchSnapshot::Finger{point(track.screen),        point(track.image),
                                     point(track.layer),         point(track.previousScreen),
                                     point(track.previousImage), point(track.previousLayer)};
    };
    return masks.snapshotOf(touchId, m_firstTouch.id, m_secondTouch.id, fingerOf(m_firstTouch),
                            fingerOf(m_secondTouch));
}

void PhotoEditorToolCommon::storeTouch(TouchTrack& track, float x, float y, bool asPrevious)
{
    track.screen = {x, y};
    track.image = {};
    track.layer = {};
    if (m_currentLayer) {
        const ViewPoint image = m_editor->screenToImageInt(static_cast<int>(x), static_cast<int>(y));
        track.image = {std::trunc(image.x), std::trunc(image.y)};
        const ViewPoint layer = m_currentLayer->imageToLayer(track.image.x, track.image.y);
        track.layer = {layer.x, layer.y};
    }
    if (asPrevious) {
        track.previousScreen = track.screen;
        track.previousImage = track.image;
        track.previousLayer = track.layer;
    }
}

bool PhotoEditorToolCommon::offerTouchToMenu(int kind, int touchId)
{
    const TouchTrack* track = trackOf(touchId);
    if (!m_glMenu || !track)
        return false;
    const int x = static_cast<int>(track->screen.x);
    const int y = static_cast<int>(track->screen.y);
    bool handled = false;
    switch (kind) {
    case 0:
        m_glMenu->touchBegan(touchId, x, y, &handled);
        break;
    case 1:
        m_glMenu->touchMoved(touchId, x, y, static_cast<int>(track->screen.x - track->previousScreen.x),
                             static_cast<int>(track->screen.y - track->previousScreen.y), &handled);
        break;
    case 2:
        m_glMenu->touchEnded(touchId, x, y, &handled);
        break;
    case 3:
        m_glMenu->touchCancelled(touchId, x, y, &handled);
        break;
    case 4:
        m_glMenu->onTouchPhase4(touchId, x, y, &handled);
        break;
    case 5:
        m_glMenu->onCanvasLongPress(touchId, x, y, &handled);
        break;
    case kTouchLetGo:
        m_glMenu->touchLetGo(touchId, x, y, &handled);
        break;
    default:
        break;
    }
    return handled;
}

bool PhotoEditorToolCommon::onTouch(GLDisplay* display, int x, int y, TouchPhase phase, int touchId)
{
    setNeedsRedraw();
    // While the new picture fades in over the old one the canvas shows two
    // views at once: a touch then would act on one the user no longer sees.
    if (isTransitionActive() || m_showingOriginal)
        return true;
    const float scale = display ? display->getScale() : 1.0f;
    const float sx = x * scale;
    const float sy = y * scale;
    m_uiTouched = false;
    const int kind = static_cast<int>(phase);
    if (kind > 4)
        return true;
    switch (kind) {
    case 0:
        touchBegan(touchId, sx, sy);
        break;
    case 1:
        touchMoved(touchId, sx, sy);
        break;
    case 2:
    case 3:
        touchEnded(touchId, kind);
        break;
    case 4:
        if (!offerTouchToMenu(4, touchId))
            toggleZoomFit();
        m_tapCandidate = false;
        break;
    default:
        break;
    }
    return true;
}

void PhotoEditorToolCommon::touchBegan(int touchId, float x, float y)
{
    if (singleTapIsDue(touchTime()))
        handleSingleTap();
    // A first finger held long enough before a second came was a hold.
    if (holdIsDue(touchTime()))
        handleHold();
    if (m_firstTouch.id == -1 || m_firstTouch.id == touchId) {
        m_firstTouch.id = touchId;
        storeTouch(m_firstTouch, x, y, true);
        m_moved = m_drawing = m_holdHandled = m_singleTapHandled = false;
        m_tapCandidate = true;
        m_touchDownTime = touchTime();
        if (offerTouchToMenu(0, touchId)) {
            m_uiTouched = false;
            m_menuTookTouch = true;
            return;
        }
        m_menuTookTouch = false;
        m_freeSpaceChecked = false;
        beginGesture(touchId);
        return;
    }
    if (m_secondTouch.id == -1) {
        m_tapCandidate = false;
        m_secondTouch.id = touchId;
        storeTouch(m_secondTouch, x, y, true);
        const Point2 p = m_loupePosition;
        if (m_loupeDrawn && !m_draggingLoupe && isLoupeOffsetSet() && x >= p.x &&
            x <= p.x + static_cast<float>(m_loupeFrameWidth) && y >= p.y &&
            y <= p.y + static_cast<float>(m_loupeFrameHeight)) {
            m_draggingLoupe = true;
            return;
        }
        m_pinchDistance = distance(m_firstTouch.screen.x, m_firstTouch.screen.y, x, y);
        m_pinchCentre = {(m_firstTouch.screen.x + x) / 2, (m_firstTouch.screen.y + y) / 2};
        m_zoomPercent = m_editor->getImageScale() / 65536.0f * 100.0f;
        m_zoomStep = std::trunc(m_zoomPercent / 25.0f);
        if (offerTouchToMenu(0, touchId)) {
            m_uiTouched = false;
            return;
        }
        beginGesture(touchId);
        if (m_uiTouched)
            m_userInterface->zoomIn();
        return;
    }
    endAllTouches();
}

void PhotoEditorToolCommon::endAllTouches()
{
    // The fingers are let go however their gestures end. They are still
    // down: what the menu makes of a lift (a long press, a double tap) was
    // not done.
    const auto release = [this] {
        m_draggingLoupe = false;
        m_firstTouch.id = m_secondTouch.id = -1;
    };
    try {
        for (TouchTrack* track : {&m_firstTouch, &m_secondTouch}) {
            if (track->id == -1 || (track == &m_secondTouch && m_draggingLoupe))
                continue;
            if (!offerTouchToMenu(kTouchLetGo, track->id))
                endGesture(track->id);
        }
    } catch (...) {
        release();
        throw;
    }
    release();
}

bool PhotoEditorToolCommon::touchMoved(int touchId, float x, float y)
{
    // Held still long enough before it moved, the finger made a hold.
    if (touchId == m_firstTouch.id && touchId != -1 && holdIsDue(touchTime()))
        handleHold();
    if (touchId == m_firstTouch.id && touchId != -1) {
        const float step = distance(m_firstTouch.screen.x, m_firstTouch.screen.y, m_firstTouch.previousScreen.x,
                                    m_firstTouch.previousScreen.y);
        if (m_drawing && touchTime() - m_touchDownTime < kStrokeSettleTime &&
            step < kStrokeSettleDistance * getDisplayScale() && !m_editor->m_pointerTouches)
            return false;
        m_moved = true;
        m_firstTouch.previousScreen = m_firstTouch.screen;
        m_firstTouch.previousImage = m_firstTouch.image;
        m_firstTouch.previousLayer = m_firstTouch.layer;
        storeTouch(m_firstTouch, x, y, false);
    } else if (touchId == m_secondTouch.id && touchId != -1) {
        m_moved = true;
        m_secondTouch.previousScreen = m_secondTouch.screen;
        m_secondTouch.previousImage = m_secondTouch.image;
        m_secondTouch.previousLayer = m_secondTouch.layer;
        storeTouch(m_secondTouch, x, y, false);
    }
    if (m_draggingLoupe && touchId == m_secondTouch.id && touchId != -1 && isLoupeVisible()) {
        placeRoundLoupe();
        dragLoupe(x, y);
        return true;
    }
    const bool both = m_firstTouch.id != -1 && m_secondTouch.id != -1;
    if (both && trackOf(touchId) && !m_drawing)
        m_tapCandidate = false;
    if (touchId == m_firstTouch.id && touchTime() - m_touchDownTime > kTapMoveWindow)
        m_tapCandidate = false;
    if (offerTouchToMenu(1, touchId)) {
        m_uiTouched = true;
        return true;
    }
    processPinch(touchId);
    return true;
}

void PhotoEditorToolCommon::touchEnded(int touchId, int phase)
{
    if (m_draggingLoupe) {
        m_draggingLoupe = false;
        // The shell keeps the new distance for the next loupe.
        m_userInterface->performUIAction(PhotoEditorActionId::KStoreLoupeOffset, m_loupeOffset.x, m_loupeOffset.y);
        if (touchId == m_secondTouch.id && touchId != -1) {
            m_secondTouch.id = -1;
            return;
        }
    }
    if (phase == 2 && touchId == m_firstTouch.id && holdIsDue(touchTime()))
        handleHold();
    const bool moved = m_moved;
    try {
        if (offerTouchToMenu(phase, touchId))
            m_uiTouched = false;
        else
            endGesture(touchId);
    } catch (...) {
        // The gesture's end failed (its step could not be recorded), yet the
        // finger is up: held on to, every later touch would be taken for a
        // second finger and pinch instead of draw.
        if (touchId == m_firstTouch.id && touchId != -1) {
            m_firstTouch.id = -1;
            m_tapCandidate = false;
        } else if (touchId == m_secondTouch.id && touchId != -1) {
            m_secondTouch.id = -1;
        }
        throw;
    }
    if (touchId == m_firstTouch.id && touchId != -1) {
        m_firstTouch.id = -1;
        const double t = touchTime();
        if (t - m_touchDownTime > kTapMaxDuration) {
            m_tapCandidate = false;
        } else if (m_tapCandidate) {
            const double metric = m_userInterface->performUIAction(PhotoEditorActionId::KGetDeviceMetric, 4, 0);
            const int d = metric == kActionNotTaken ? 0 : (static_cast<int>(metric) >> 16);
            const Point2 p = m_firstTouch.screen;
            if (!m_uiTouched) {
                m_lastTapTime = 0;
            } else if (m_lastTapTime <= t - kDoubleTapWindow || std::fabs(m_lastTapPoint.x - p.x) > d ||
                       std::fabs(m_lastTapPoint.y - p.y) > d) {
                m_lastTapTime = t;
                m_lastTapPoint = p;
            } else {
                if (!moved)
                    toggleZoomFit();
                m_lastTapTime = 0;
            }
            m_tapCandidate = false;
        }
    } else if (touchId == m_secondTouch.id && touchId != -1) {
        m_secondTouch.id = -1;
    }
}

void PhotoEditorToolCommon::beginGesture(int)
{
    m_userInterface->performUIAction(PhotoEditorActionId::KCollapseHistory, 0, 0);
    m_uiTouched = true;
}

void PhotoEditorToolCommon::endGesture(int)
{
    m_userInterface->performUIAction(PhotoEditorActionId::KLoupeHintMoved, 0, 0);
    m_uiTouched = true;
}

void PhotoEditorToolCommon::processPinch(int touchId)
{
    const bool both = m_firstTouch.id != -1 && m_secondTouch.id != -1;
    if (both && trackOf(touchId) && !m_drawing) {
        const float d = distance(m_firstTouch.screen.x, m_firstTouch.screen.y, m_secondTouch.screen.x,
                                 m_secondTouch.screen.y);
        const Point2 centre = {(m_firstTouch.screen.x + m_secondTouch.screen.x) / 2,
                               (m_firstTouch.screen.y + m_secondTouch.screen.y) / 2};
        const float factor = m_pinchDistance > 0 ? d / m_pinchDistance : 1.0f;
        const Point2 pan = {centre.x - m_pinchCentre.x, centre.y - m_pinchCentre.y};
        m_pinchDistance = d;
        m_pinchCentre = centre;
        zoomWithSnapping(pan.x, pan.y, centre.x, centre.y, factor);
        m_userInterface->zoomIn();
    } else if (touchId == m_firstTouch.id && touchId != -1) {
        if (m_drawing && !m_controlsHidden && programSetting(kSettingHideControlsWhileDrawing))
            hideUIControls();
        if (isLoupeVisible())
            m_redrawUntil = now() + kLoupeRedrawHold;
        if ((m_activeTool & kOneFingerPanBit) && !m_drawing)
            m_editor->zoomAndPan(m_firstTouch.screen.x - m_firstTouch.previousScreen.x,
                                 m_firstTouch.screen.y - m_firstTouch.previousScreen.y, 0, 0, 1.0f);
    }
    m_uiTouched = true;
}

void PhotoEditorToolCommon::zoomWithSnapping(float panX, float panY, float centreX, float centreY, float factor)
{
    const float percent = m_editor->getImageScale() / 65536.0f * 100.0f;
    const float log = std::log2(percent);
    const float hysteresis = log * log / 15.0f;
    if (m_zoomPercent == 0) {
        m_zoomPercent = percent;
        m_zoomStep = std::trunc(percent / 25.0f);
    }
    const float target = m_zoomPercent * factor;
    const float n = std::trunc(target / 25.0f);
    const float low = factor > 1 ? 25 * n : 25 * m_zoomStep - hysteresis;
    const float high = factor > 1 ? 25 * n + hysteresis : 25 * m_zoomStep;
    if (target >= low && target <= high) {
        m_zoomPercent = target;
        m_editor->zoomAndPan(panX, panY, centreX, centreY, 1.0f);
        return;
    }
    m_editor->zoomAndPan(panX, panY, centreX, centreY, factor);
    m_zoomPercent = m_editor->getImageScale() / 65536.0f * 100.0f;
    m_zoomStep = std::trunc(m_zoomPercent / 25.0f);
}

void PhotoEditorToolCommon::toggleZoomFit()
{
    const int scale = m_editor->getImageScale();
    if (scale == 0x10000)
        m_editor->fitImage(m_currentLayer);
    else
        m_editor->zoomAndPan(0, 0, m_firstTouch.screen.x, m_firstTouch.screen.y, 65536.0f / scale);
    m_userInterface->zoomIn();
    m_uiTouched = true;
}
