/*
 * Turns one- and two-finger touches into the placement of the gradient masks and remembers a
 * placement per kind of mask. A touch changes the live centre, angle, width, radii and matrix;
 * applyGeometry then clamps them, swaps in another slot's values if the kind of mask has changed,
 * and pushes the result to the geometry in use. The live fields are the working copy of one slot:
 * m_current holds what was last stored for a slot and m_defaults what a reset returns to. Live
 * values must therefore be stored before m_appliedType moves on or a session is written. The
 * session code keeps both maps, and the free functions at the end test and reset a mask's options
 * and placement together.
 */
#include "opengl/toolsutil/masks/gradients_touch_manager.h"

#include "menus/tool_description_list.h"
#include "opengl/glmenucontrols/gl_color_functions.h"
#include "opengl/photoeditor/gl_display.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/session/session_storage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <span>
#include <string>

namespace {

constexpr double kPi = std::numbers::pi;

// May be null, so its users here test the result before using it.
PhotoEditor* editor() { return PhotoEditorImpl::instance(); }

float distance(const TouchSnapshot::Point& a, const TouchSnapshot::Point& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

/// Angle from the screen's y axis of the line from `a` to `b`.
double axisAngle(const TouchSnapshot::Point& a, const TouchSnapshot::Point& b)
{
    // The x difference goes first, so 0 means `b` straight below `a` and pi/2 means `b` straight
    // to its right.
    return std::atan2(static_cast<double>(b.x - a.x), static_cast<double>(b.y - a.y));
}

}  // namespace

// Gestures.

double GeometricsTouchManager::screenDiagonal() const
{
    // The unit for pinches: dividing by it makes a change of finger distance independent of screen
    // size. It is 0 while the image has no size on screen, and the callers then do nothing.
    return std::hypot(static_cast<double>(screenImageWidth), static_cast<double>(screenImageHeight));
}

bool GeometricsTouchManager::handleGesture(const TouchSnapshot& touch)
{
    const bool first = touch.hasFirst();
    const bool second = touch.hasSecond();
    if (!first && !second)
        return false;
    if (!first || !second) {
        translate(touch);
        return true;
    }
    // Each pair of moves counts once: the second finger's event acts.
    if (touch.eventId != touch.secondId)
        return false;
    translate(touch);
    rotate(touch);
    changeWidth(touch);
    // Comes after rotate, because it reads the angle that rotate has just updated.
    scaleAxes(touch);
    return true;
}

void GeometricsTouchManager::translate(const TouchSnapshot& touch)
{
    float dx = 0.0f;
    float dy = 0.0f;
    if (touch.hasFirst() && touch.hasSecond()) {
        // Two fingers move the mask by the shift of their midpoint, so a symmetric pinch or a turn
        // about the midpoint gives no translation.
        dx = (touch.first.screen.x + touch.second.screen.x) * 0.5f -
             (touch.first.previousScreen.x + touch.second.previousScreen.x) * 0.5f;
        dy = (touch.first.screen.y + touch.second.screen.y) * 0.5f -
             (touch.first.previousScreen.y + touch.second.previousScreen.y) * 0.5f;
    } else if (touch.hasFirst() || touch.hasSecond()) {
        const TouchSnapshot::Finger& f = touch.hasFirst() ? touch.first : touch.second;
        dx = f.screen.x - f.previousScreen.x;
        dy = f.screen.y - f.previousScreen.y;
    }
    if (screenImageWidth == 0.0f || screenImageHeight == 0.0f)
        return;
    const float nx = dx / screenImageWidth;
    const float ny = dy / screenImageHeight;
    centerX += nx;
    centerY += ny;
    // The matrix works in units of the image's longer side, while nx and ny are fractions of the
    // image's own width and height. For a 4000 x 3000 image, a move of 0.1 both ways becomes -0.1
    // in x and -0.1 * 3000 / 4000 = -0.075 in y. The signs are negative because the matrix carries
    // the opposite of the centre's shift, as it does in placeCircleDefault.
    const auto m = static_cast<float>(static_cast<int>(std::max(touch.imageWidth, touch.imageHeight)));
    if (m <= 0.0f)
        return;
    transform = matrixMultiply(matrixTranslation(-nx * touch.imageWidth / m, -ny * touch.imageHeight / m, 0.0f),
                               transform);
}

void GeometricsTouchManager::rotate(const TouchSnapshot& touch)
{
    const float now = normalizeAngle(static_cast<float>(axisAngle(touch.first.screen, touch.second.screen)));
    const float before =
        normalizeAngle(static_cast<float>(axisAngle(touch.first.previousScreen, touch.second.previousScreen)));
    // If normalising puts the two angles on either side of the wrap point, delta is off by a full
    // turn. The matrix is the same for that, and clampGeometry normalises the angle afterwards.
    const float delta = now - before;
    angle -= delta;
    const float m = std::max(touch.imageWidth, touch.imageHeight);
    if (m <= 0.0f)
        return;
    const float px = (touch.first.image.x + touch.second.image.x) * 0.5f / m;
    const float py = (touch.first.image.y + touch.second.image.y) * 0.5f / m;
    // The turn about the pivot acts after what the transform does already.
    Matrix4 turn = matrixTranslation(-px, -py, 0.0f);
    // The turn sits between a shift and its inverse so that the point between the fingers stays
    // put; a bare rotation would swing the mask about the origin. The factors do not commute, so
    // their order matters.
    turn = matrixMultiply(turn, matrixRotationZ(-delta));
    turn = matrixMultiply(turn, matrixTranslation(px, py, 0.0f));
    transform = matrixMultiply(turn, transform);
}

// Adds the change in finger distance as a fraction of the diagonal: from 200 to 300 pixels on a
// diagonal of 1000 adds 0.1. It runs for every two-finger gesture, although only type 4 passes the
// width on. The range is enforced later, by clampGeometry.
void GeometricsTouchManager::changeWidth(const TouchSnapshot& touch)
{
    const double d = screenDiagonal();
    if (d <= 0.0)
        return;
    const double now = distance(touch.first.screen, touch.second.screen);
    const double before = distance(touch.first.previousScreen, touch.second.previousScreen);
    width += static_cast<float>((now - before) / d);
}

// Shares a pinch between the two radii by how the finger line lies against the mask's own axes.
// With angle 0, a horizontal pinch changes only radiusX, a vertical one only radiusY, and one at
// 45 degrees splits evenly.
void GeometricsTouchManager::scaleAxes(const TouchSnapshot& touch)
{
    const double d = screenDiagonal();
    if (d <= 0.0)
        return;
    double theta = angle;
    if (theta < 0)
        theta += 2 * kPi;
    if (theta > 2 * kPi)
        theta -= 2 * kPi;
    if (theta > kPi)
        theta -= kPi;
    double phi = axisAngle(touch.first.screen, touch.second.screen);
    if (phi < 0)
        phi += 2 * kPi;
    if (phi > 2 * kPi)
        phi -= 2 * kPi;
    // The quarter turn makes the finger line measure against radiusX's axis. After the single
    // subtraction below phi can still reach 3 pi / 2, and theta can add up to pi, which is why the
    // folding of psi has to cover sums beyond 2 pi.
    phi += kPi / 2;
    if (phi > kPi)
        phi -= kPi;
    // Folds the sum into 0 to pi/2, since an axis has no direction. For angle 0 and horizontal
    // fingers, phi is pi/2 + pi/2 = pi, psi folds to 0 and t is 0, so radiusX takes everything.
    // For vertical fingers psi stays pi/2 and t is 1.
    double psi = std::fabs(phi + theta);
    if (psi > 2 * kPi)
        psi -= 2 * kPi;
    else if (psi > 3 * kPi / 2)
        psi = 2 * kPi - psi;
    else if (psi > kPi)
        psi -= kPi;
    else if (psi > kPi / 2)
        psi = kPi - psi;
    const double t = psi / (kPi / 2);
    const double now = distance(touch.first.screen, touch.second.screen);
    const double before = distance(touch.first.previousScreen, touch.second.previousScreen);
    // On a diagonal of 1000, spreading the fingers by 157 pixels gives about 0.1 to share out;
    // pinching gives a negative r.
    const double r = (now - before) / (d * kPi / 2);
    radiusX += static_cast<float>((1 - t) * r);
    radiusY += static_cast<float>(t * r);
    // The ellipse keeps an aspect of at most 10.
    if (r > 0) {
        // While growing, the longer radius is cut back: 0.5 and 0.04 become 0.4 and 0.04. While
        // shrinking, the shorter one is raised instead, giving 0.5 and 0.05, so the correction
        // never works against the direction of the pinch.
        const float limit = 10.0f * std::min(radiusX, radiusY);
        radiusX = std::min(radiusX, limit);
        radiusY = std::min(radiusY, limit);
    } else {
        const float limit = std::max(radiusX, radiusY) / 10.0f;
        radiusX = std::max(radiusX, limit);
        radiusY = std::max(radiusY, limit);
    }
}

// Leaves the width and radii at 0, which are only placeholders; resetDefaults sets real ones right
// afterwards.
void GeometricsTouchManager::resetTransform()
{
    angle = 0.0f;
    centerX = homeCenterX;
    centerY = homeCenterY;
    width = 0.0f;
    radiusX = 0.0f;
    radiusY = 0.0f;
    transform = matrixIdentity();
}

// Kinds, limits and defaults.

GradientsTouchManager::GradientsTouchManager()
{
    if (PhotoEditor* e = editor()) {
        m_viewportWidth = static_cast<float>(e->getViewportWidth());
        m_viewportHeight = static_cast<float>(e->getViewportHeight());
    }
    // Has to follow the reading of the viewport size, from which the default radii are derived.
    GradientsTouchManager::resetDefaults();
}

bool GradientsTouchManager::processTouches(const TouchSnapshot& touch)
{
    if (m_activeType == 0)
        return false;
    const bool used = handleGesture(touch);
    // Runs even when the gesture was not used, so the geometry is clamped and pushed after every
    // touch event while a mask type is active.
    applyGeometry(m_activeType, true);
    return used;
}

bool GradientsTouchManager::isCircleFamily(int type) const { return type >= 5 && type <= 7; }
bool GradientsTouchManager::isLinearFamily(int type) const { return type == 2 || type == 3; }

// Types of one family share a slot, so switching between them keeps the placement. A result of -1
// means the type has no placement of its own.
int GradientsTouchManager::geometryIndex(int type) const
{
    if (isCircleFamily(type))
        return circleIndex();
    if (isLinearFamily(type))
        return linearIndex();
    if (type == 4)
        return doubleLinearIndex();
    return -1;
}

void GradientsTouchManager::attach(std::vector<ToolItemDescription>* items, PartialApplyOptions* options,
                                   float imageWidth, float imageHeight)
{
    m_items = items;
    m_options = options;
    m_imageWidth = imageWidth;
    m_imageHeight = imageHeight;
    // Discards any placement held so far, so states from a session have to be loaded after
    // attaching.
    resetDefaults();
}

void GradientsTouchManager::clampGeometry()
{
    centerX = std::clamp(centerX, -0.5f, 0.5f);
    centerY = std::clamp(centerY, -0.5f, 0.5f);
    // The lower bound keeps the ellipse from collapsing to a zero radius.
    radiusX = std::clamp(radiusX, 0.005f, 1.0f);
    radiusY = std::clamp(radiusY, 0.005f, 1.0f);
    width = std::clamp(width, 0.0f, 2.0f);
    angle = normalizeAngle(angle);
}

// Makes `type` the kind in hand and pushes its geometry. Types above 7 have no placement: they
// leave m_appliedType alone, so the geometry applied before them is pushed again.
void GradientsTouchManager::applyGeometry(int type, bool force)
{
    if (type == 0) {
        m_previousType = 0;
        return;
    }
    clampGeometry();
    if (type >= 2 && type <= 7 && m_options)
        m_gradientWidth = GradientMaskParamsGetter(m_options).gradientWidth(maskTypeToPartialApplyIndex(type));
    // A session written without the Reset places gets the circle's where
    // it would have first shown, without moving the circle it kept.
    if (isCircleFamily(type) && m_circleDefaultUnplaced)
        placeCircleDefault(false);
    if (type <= 7) {
        const bool sameFamily = (isCircleFamily(m_appliedType) && isCircleFamily(type)) ||
                                (isLinearFamily(m_appliedType) && isLinearFamily(type));
        // Swaps slots on a forced change to another family, or on coming back from a type above 7.
        // Within the circle or linear family the live values simply carry on.
        if (!sameFamily && ((force && m_appliedType != type) || m_previousType >= 8)) {
            // Must come before m_appliedType changes, since that field selects the slot to store
            // into.
            saveCurrentGeometry();
            m_appliedType = type;
            if (isCircleFamily(type) && m_circleFirstUse) {
                // This re-enters applyGeometry through resetGeometry. The inner call finds
                // m_appliedType already set to this type and skips the swap, which ends the
                // recursion although m_circleFirstUse is still set.
                centreCircleDefault();
                m_circleFirstUse = false;
            } else if (isLinearFamily(type) && m_linearFirstUse) {
                // On the first use of a linear gradient the whole image is brought into view if
                // any of its edges lies outside the viewport.
                if (PhotoEditor* e = editor()) {
                    const ViewPoint a = e->imageToScreenInt(0, 0);
                    const ViewPoint b = e->imageToScreenInt(static_cast<int>(m_imageWidth),
                                                            static_cast<int>(m_imageHeight));
                    const float left = static_cast<float>(e->getViewportLeft());
                    const float top = static_cast<float>(e->getViewportTop());
                    if (a.x < left || a.y < top || b.x > left + static_cast<float>(e->getViewportWidth()) ||
                        b.y > top + static_cast<float>(e->getViewportHeight()))
                        e->fitImage(nullptr);
                }
                m_linearFirstUse = false;
            }
            loadCurrentGeometry();
        }
        m_appliedType = type;
    }
    // The linear gradient is given half the gradient width, the other kinds the full value.
    if (isLinearFamily(m_appliedType))
        pushLinearGeometry(transform, centerX, centerY, angle, m_gradientWidth * 0.5f);
    else if (m_appliedType == 4)
        pushDoubleLinearGeometry(transform, centerX, centerY, angle, width, m_gradientWidth);
    else if (isCircleFamily(m_appliedType))
        pushEllipseGeometry(transform, centerX, centerY, angle, m_gradientWidth, radiusX, radiusY);
    // Also records types above 7, which is how the next call knows that it is coming back from
    // one.
    m_previousType = type;
}

void GradientsTouchManager::centreCircleDefault()
{
    if (placeCircleDefault(true))
        resetGeometry(circleIndex());
}

// Puts the circle's default at the middle of the display, with radii adjusted to the zoom.
// `fromCurrent` starts from the radii of the current slot instead of the default's own. Returns
// false and changes nothing without an editor or display, or when the sizes are not positive.
bool GradientsTouchManager::placeCircleDefault(bool fromCurrent)
{
    PhotoEditor* e = editor();
    const GLDisplay* display = PhotoEditorImpl::getDisplay();
    if (!e || !display)
        return false;
    const int slot = circleIndex();
    const float dw = static_cast<float>(display->getWidth());
    const float dh = static_cast<float>(display->getHeight());
    const ViewPoint c = e->screenToImage(dw * 0.5f, dh * 0.5f);
    const float w = m_imageWidth;
    const float h = m_imageHeight;
    const float m = std::max(w, h);
    // The image's width on screen relative to the display's longer side. Dividing the radii by it
    // keeps the circle the same size on screen at any zoom: at k = 2 a radius of 0.06 becomes
    // 0.03.
    const float k = (e->imageToScreen(w, h).x - e->imageToScreen(0, 0).x) / std::max(dw, dh);
    if (m <= 0.0f || k <= 0.0f)
        return false;
    GeometryState& def = m_defaults[slot];
    const auto current = m_current.find(slot);
    const bool withCurrent = fromCurrent && current != m_current.end();
    const float rx = withCurrent ? current->second.radiusX : def.radiusX;
    const float ry = withCurrent ? current->second.radiusY : def.radiusY;
    def.radiusX = rx / k;
    def.radiusY = ry / k;
    // The centre is an offset from the image's middle in units of the longer side: for a 4000 x
    // 3000 image and a display centre at image point (3000, 1500) it is (0.25, 0).
    def.centerX = (c.x - w / 2) / m;
    def.centerY = (c.y - h / 2) / m;
    def.transform = matrixTranslation(-def.centerX, -def.centerY, 0.0f);
    // Ends the pending placement. Without this the next call would divide the default's already
    // adjusted radii by k once more.
    m_circleDefaultUnplaced = false;
    return true;
}

float GradientsTouchManager::defaultRadius() const
{
    const float larger = std::max(m_viewportWidth, m_viewportHeight);
    const float smaller = std::min(m_viewportWidth, m_viewportHeight);
    if (larger <= 0.0f || smaller <= 0.0f)
        return 0.1f;
    // Scales 0.1 by the viewport's shorter side over its longer: 1080 x 1920 gives 0.05625.
    return 0.1f / (larger / smaller);
}

void GradientsTouchManager::resetAll()
{
    resetDefaults();
    // With no type applied, the next forced applyGeometry takes the swap branch and loads its slot
    // afresh.
    m_appliedType = 0;
}

void GradientsTouchManager::resetGeometryForType(int type)
{
    if (isCircleFamily(type) && m_circleDefaultUnplaced)
        placeCircleDefault(false);
    resetGeometry(geometryIndex(type));
}

void GradientsTouchManager::resetDefaults()
{
    // Comes first because makeDefaultState copies the live matrix, which has to be the identity by
    // then.
    resetTransform();
    width = 0.1f;
    radiusX = radiusY = defaultRadius();
    for (int i = 0; i < geometryCount(); ++i)
        makeDefaultState(i);
}

void GradientsTouchManager::makeDefaultState(int slot)
{
    if (slot < 0)
        return;
    GeometryState s;
    s.angle = 0.0f;
    s.centerX = homeCenterX;
    s.centerY = homeCenterY;
    s.width = 0.1f;
    s.radiusX = s.radiusY = defaultRadius();
    s.slot = slot;
    s.transform = transform;
    m_defaults[slot] = s;
    m_current[slot] = s;
    if (slot == linearIndex()) {
        // A fresh slot counts as never shown, so the first-use steps in applyGeometry run again.
        m_linearFirstUse = true;
    } else if (slot == circleIndex()) {
        m_circleFirstUse = true;
        m_circleDefaultUnplaced = false;
    }
}

void GradientsTouchManager::copyStateToLive(const GeometryState& s)
{
    angle = s.angle;
    centerX = s.centerX;
    centerY = s.centerY;
    width = s.width;
    radiusX = s.radiusX;
    radiusY = s.radiusY;
    transform = s.transform;
}

GeometryState GradientsTouchManager::liveState(int slot) const
{
    GeometryState s;
    s.angle = angle;
    s.centerX = centerX;
    s.centerY = centerY;
    s.width = width;
    s.radiusX = radiusX;
    s.radiusY = radiusY;
    s.slot = slot;
    s.transform = transform;
    return s;
}

void GradientsTouchManager::resetGeometry(int slot)
{
    const GeometryState def = m_defaults[slot];
    m_current[slot] = def;
    // The live fields need the values too, because applyGeometry pushes those and not the slot.
    copyStateToLive(def);
    applyGeometry(m_appliedType, true);
}

void GradientsTouchManager::saveCurrentGeometry()
{
    const int slot = geometryIndex(m_appliedType);
    // Looks the slot up without inserting, so a type without a slot stores nothing.
    if (auto it = m_current.find(slot); it != m_current.end())
        it->second = liveState(slot);
}

void GradientsTouchManager::loadCurrentGeometry()
{
    if (auto it = m_current.find(geometryIndex(m_appliedType)); it != m_current.end())
        copyStateToLive(it->second);
}

// Compares the live fields, not the stored slot, so the answer holds for the kind in hand. Exact
// equality works since a reset copies the very same values. A type without a slot counts as
// default.
bool GradientsTouchManager::isDefaultGeometry(int type) const
{
    const int slot = geometryIndex(type);
    if (slot < 0)
        return true;
    const auto it = m_defaults.find(slot);
    if (it == m_defaults.end())
        return false;
    const GeometryState& d = it->second;
    return angle == d.angle && radiusX == d.radiusX && radiusY == d.radiusY && width == d.width &&
           centerX == d.centerX && centerY == d.centerY && matrixEquals(transform, d.transform);
}

std::pair<float, float> GradientsTouchManager::defaultRadii() const
{
    const auto it = m_defaults.find(geometryIndex(m_appliedType));
    if (it == m_defaults.end())
        return {0.0f, 0.0f};
    return {it->second.radiusX, it->second.radiusY};
}

namespace {

/// One map of geometry states in a session: the count under `prefix` + "num",
/// then each entry's slot and 92 bytes under `prefix` + "id_" and
/// `prefix` + "data_" with its index appended.
void serializeGeometryStates(SessionStorage* storage, const std::string& prefix, std::map<int, GeometryState>& states,
                             bool optional)
{
    int count = static_cast<int>(states.size());
    if (optional)
        serializeOptionalValue(storage, prefix + "num", count);
    else
        serializeValue(storage, prefix + "num", count);
    if (storage->isLoading()) {
        // Leaves the map as it was, so the defaults set up earlier remain.
        if (optional && !storage->hasValue(prefix + "num"))
            return;
        for (int i = 0; i < count; ++i) {
            int id = 0;
            serializeValue(storage, prefix + "id_" + std::to_string(i), id);
            GeometryState state;
            // The struct's raw bytes are the stored format: six floats and the slot make 28 bytes,
            // the matrix 64. Adding, removing or reordering fields makes existing sessions
            // unreadable.
            storage->serializeBinaryInto(prefix + "data_" + std::to_string(i),
                                         std::span(reinterpret_cast<uint8_t*>(&state), sizeof state));
            // Replaces only the slots found in the session; others keep their state.
            states[id] = state;
        }
        return;
    }
    int i = 0;
    for (auto& [slot, state] : states) {
        serializeValue(storage, prefix + "id_" + std::to_string(i), slot);
        GeometryState copy = state;
        storage->serializeBinaryInto(prefix + "data_" + std::to_string(i),
                                     std::span(reinterpret_cast<uint8_t*>(&copy), sizeof copy));
        ++i;
    }
}

}  // namespace

void GradientsTouchManager::serializeStates(SessionStorage* storage)
{
    if (!storage)
        return;
    // The live values may be newer than their slot, so they are stored first. Loading fills only
    // the maps; the live fields change when a slot is next copied into them.
    if (!storage->isLoading())
        saveCurrentGeometry();
    serializeGeometryStates(storage, "touch_manager_def_state_", m_current, false);
    // What each kind returns to on Reset: the circle's is where it first
    // showed, which the view of that moment decided, so it is kept too. A
    // session written before has none: the circle's is placed as on its
    // first showing, the next time it is in hand.
    serializeGeometryStates(storage, "touch_manager_reset_state_", m_defaults, true);
    if (storage->isLoading() && !storage->hasValue("touch_manager_reset_state_num"))
        m_circleDefaultUnplaced = true;
}

// After loading, the first-use steps must not run: centring the circle would overwrite its
// restored placement.
void GradientsTouchManager::setStatesLoaded(bool loaded)
{
    m_circleFirstUse = !loaded;
    m_linearFirstUse = !loaded;
}

// A mask counts as modified if either its options or its placement differ from the defaults. Types
// outside the linear and circle families, type 4 included, always report false.
bool isMaskModified(const GradientMaskParamsGetter& params, int type, const GradientsTouchManager& manager)
{
    if (type == 2 || type == 3)
        return !params.isLinearAtDefaults() || !manager.isDefaultGeometry(type);
    if (type >= 5 && type <= 7)
        return !params.isCircleAtDefaults() || !manager.isDefaultGeometry(type);
    return false;
}

// Resets both halves that isMaskModified tests, for the same types, and does nothing for others.
void resetGradientMask(GradientMaskParamsSetter& params, int type, GradientsTouchManager& manager)
{
    if (type == 2 || type == 3) {
        manager.resetGeometryForType(type);
        params.resetLinearParams();
    } else if (type >= 5 && type <= 7) {
        manager.resetGeometryForType(type);
        params.resetCircleParams();
    }
}
