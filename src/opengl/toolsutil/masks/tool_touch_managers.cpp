/*
 * Turns finger gestures into gradient shapes, filter shapes and texture placements, and writes
 * them through the pointers of a tool's target. The Tone & Color overrides only copy the values
 * they are handed, while the Filters manager fills its target itself in applyGeometry. There the
 * slot in use depends on the current effect id, so the order of changing the id and saving or
 * loading a slot matters. The Textures manager edits one live placement beside a map of stored
 * ones. The hit test reads the finished geometry, compares it with the touch on screen and may add
 * a mirrored finger.
 */
#include "opengl/toolsutil/masks/tool_touch_managers.h"

#include "menus/tool_description_list.h"
#include "opengl/glmenucontrols/gl_color_functions.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"

#include <algorithm>
#include <cmath>

namespace {

void writeGeometry(GradientGeometry* g, const Matrix4& transform, float cx, float cy, float angle)
{
    g->centerX = cx;
    g->centerY = cy;
    g->angle = angle;
    g->transform = transform;
}

}  // namespace

// Tone & Color.

void AdjustTouchManager::pushLinearGeometry(const Matrix4& transform, float cx, float cy, float angle,
                                            float firstWidth)
{
    if (!m_target.linear)
        return;
    writeGeometry(m_target.linear, transform, cx, cy, angle);
    m_target.linear->firstWidth = firstWidth;
}

void AdjustTouchManager::pushDoubleLinearGeometry(const Matrix4& transform, float cx, float cy, float angle,
                                                  float firstWidth, float secondWidth)
{
    if (!m_target.linear)
        return;
    writeGeometry(m_target.linear, transform, cx, cy, angle);
    m_target.linear->firstWidth = firstWidth;
    m_target.linear->secondWidth = secondWidth;
}

// An ellipse reuses the line fields: firstWidth holds the width of the soft edge, secondWidth the
// x radius, and radiusY the y radius. hitTest reads them back in the same sense.
void AdjustTouchManager::pushEllipseGeometry(const Matrix4& transform, float cx, float cy, float angle,
                                             float gradientWidth, float rx, float ry)
{
    if (!m_target.ellipse)
        return;
    writeGeometry(m_target.ellipse, transform, cx, cy, angle);
    m_target.ellipse->firstWidth = gradientWidth;
    m_target.ellipse->secondWidth = rx;
    m_target.ellipse->radiusY = ry;
}

// Filters.

EffectsTouchManager::EffectsTouchManager() { EffectsTouchManager::resetDefaults(); }

// The effect id is used directly as an index into the list. A missing list, an id out of range and
// an unknown name all give 0, so callers cannot tell them from a parameter set to 0.
float EffectsTouchManager::effectParameter(const char* name) const
{
    if (!m_items || m_effectId < 0 || m_effectId >= static_cast<int>(m_items->size()))
        return 0.0f;
    const ToolParameterDescription* p = (*m_items)[static_cast<std::size_t>(m_effectId)].parameters.find(name);
    return p ? p->value[0] : 0.0f;
}

// Vignette and Fog have one slot whatever the mask type, and Tilt Shift has one for each family of
// shapes. Other effects share the slots of the base class. The answer depends on m_effectId as
// well as on the type.
int EffectsTouchManager::geometryIndex(int type) const
{
    switch (m_effectId) {
    case kVignette:
        return 4;
    case kFog:
        return 3;
    case kTiltShift:
        if (isLinearFamily(type))
            return 5;
        if (type == 4)
            return 6;
        if (isCircleFamily(type))
            return 7;
        break;
    default:
        break;
    }
    return GradientsTouchManager::geometryIndex(type);
}

// Compares the slots that the applied type has under the old and the new id, and exchanges
// geometry only when they differ. Going from Vignette to Fog saves slot 4 and loads slot 3.
void EffectsTouchManager::setEffectId(int id)
{
    const int a = geometryIndex(m_appliedType);
    const int old = m_effectId;
    m_effectId = id;
    const int b = geometryIndex(m_appliedType);
    if (a == b)
        return;
    // The slot is looked up through m_effectId, so the old id must be back in place while saving.
    // Otherwise the old effect's shape would land in the new effect's slot.
    m_effectId = old;
    if (a >= 0)
        saveCurrentGeometry();
    m_effectId = id;
    if (b >= 0)
        loadCurrentGeometry();
}

bool EffectsTouchManager::processTouches(const TouchSnapshot& touch)
{
    // Vignette is the one effect whose shape can be dragged without a gradient mask chosen. The
    // geometry is applied below even when the gesture was not used.
    if (m_activeType == 0 && m_effectId != kVignette)
        return false;
    const bool used = handleGesture(touch);
    applyGeometry(m_activeType, true);
    return used;
}

void EffectsTouchManager::resetDefaults()
{
    GradientsTouchManager::resetDefaults();
    const float r = defaultRadius();
    const int old = m_effectId;
    struct Extra {
        int effect;
        int type;
        float width;
    };
    // Seeds the effects' own slots, 3 to 7, after the base class has set up the shared ones.
    // m_effectId is switched for each entry because geometryIndex reads it, and is put back after
    // the loop.
    for (const Extra& e : {Extra{kFog, 0, 0.1f}, Extra{kVignette, 0, 0.7f}, Extra{kTiltShift, 2, 0.1f},
                           Extra{kTiltShift, 4, 0.1f}, Extra{kTiltShift, 5, 0.1f}}) {
        m_effectId = e.effect;
        GeometryState s;
        s.centerX = homeCenterX;
        s.centerY = homeCenterY;
        s.width = e.width;
        s.radiusX = s.radiusY = r;
        s.slot = 0;
        s.transform = transform;
        const int slot = geometryIndex(e.type);
        m_current[slot] = s;
        m_defaults[slot] = s;
    }
    m_effectId = old;
}

// Brings the live geometry in line with the mask type and writes it to the target. Fog and
// Vignette finish early with shapes of their own; the rest goes on to the line, band or ellipse at
// the end.
void EffectsTouchManager::applyGeometry(int type, bool force)
{
    if (m_effectId != kVignette && m_effectId != kFog && type == 0)
        return;
    clampGeometry();
    // The save must come before m_appliedType changes and the load after it, since that type picks
    // the slot. Without force the type changes but the live geometry stays.
    if ((force && m_appliedType != type) || m_previousType >= 8) {
        saveCurrentGeometry();
        m_appliedType = type;
        loadCurrentGeometry();
    } else {
        m_appliedType = type;
    }
    GradientGeometry* linear = m_target.gradients.linear;
    if (m_effectId == kFog) {
        // Fog draws its own line only while parameter "2" is not 0. At 0 it falls through and is
        // treated like any other effect with a gradient mask.
        const float line = effectParameter("2");
        if (line != 0.0f) {
            m_gradientWidth = line;
            if (linear) {
                writeGeometry(linear, transform, centerX, centerY, angle);
                linear->firstWidth = m_gradientWidth * 0.5f;
            }
            return;
        }
    }
    if (m_effectId == kVignette) {
        const float size = effectParameter("3");
        // g is a quarter of the size parameter, but at least 0.0005. The width is then raised
        // until half of it exceeds g by 0.02: a size of 0.4 gives g = 0.1 and a smallest width of
        // 0.24.
        const float g = size * 0.5f < 0.001f ? 0.0005f : size * 0.25f;
        if (width * 0.5f - g < 0.02f)
            width = (0.02f + g) * 2.0f;
        if (m_target.vignetteCenter) {
            m_target.vignetteCenter[0] = centerX;
            m_target.vignetteCenter[1] = centerY;
        }
        if (m_target.vignetteSize)
            *m_target.vignetteSize = width;
        return;
    }
    // Tilt Shift takes the width of its soft edge from its own parameter, other effects from the
    // mask options. With neither, the last width stays in use.
    if (m_effectId == kTiltShift)
        m_gradientWidth = effectParameter("3");
    else if (type >= 2 && type <= 7 && m_options)
        m_gradientWidth = GradientMaskParamsGetter(m_options).gradientWidth(maskTypeToPartialApplyIndex(type));
    if (isCircleFamily(m_appliedType) && m_circleFirstUse) {
        // Centring resets the geometry, which comes back here.
        m_circleFirstUse = false;
        centreCircleDefault();
        // The centred default's radii also go to slot 7, Tilt Shift's circle. The reference def
        // stays valid meanwhile, because inserting into a std::map does not move its other
        // entries.
        const GeometryState& def = m_defaults[circleIndex()];
        for (std::map<int, GeometryState>* states : {&m_defaults, &m_current}) {
            (*states)[7].radiusX = def.radiusX;
            (*states)[7].radiusY = def.radiusY;
        }
        m_current[circleIndex()] = def;
        copyStateToLive(def);
    }
    m_previousType = type;
    // Lines and bands get half the gradient width, measured from the middle outwards, whereas the
    // ellipse gets the whole. For a band, firstWidth is the live width and secondWidth the soft
    // edge.
    GradientGeometry* ellipse = m_target.gradients.ellipse;
    if (isLinearFamily(m_appliedType) && linear) {
        writeGeometry(linear, transform, centerX, centerY, angle);
        linear->firstWidth = m_gradientWidth * 0.5f;
    } else if (m_appliedType == 4 && linear) {
        writeGeometry(linear, transform, centerX, centerY, angle);
        linear->firstWidth = width;
        linear->secondWidth = m_gradientWidth * 0.5f;
    } else if (isCircleFamily(m_appliedType) && ellipse) {
        writeGeometry(ellipse, transform, centerX, centerY, angle);
        ellipse->firstWidth = m_gradientWidth;
        ellipse->secondWidth = radiusX;
        ellipse->radiusY = radiusY;
    }
}

// Textures.

bool TextureTouchManager::processTouches(const TouchSnapshot& touch)
{
    if (!m_textureMove)
        return AdjustTouchManager::processTouches(touch);
    applyGeometry(m_activeType, true);
    return moveTexture(touch);
}

// Pans with one finger, pans and zooms with two, then limits the shift and pushes the result.
// Shifts are in image pixels.
bool TextureTouchManager::moveTexture(const TouchSnapshot& touch)
{
    const bool first = touch.hasFirst();
    const bool second = touch.hasSecond();
    if (!first && !second)
        return false;
    float ratio = 1.0f;
    if (!first || !second) {
        const TouchSnapshot::Finger& f = first ? touch.first : touch.second;
        m_placement.shiftX += f.image.x - f.previousImage.x;
        m_placement.shiftY += f.image.y - f.previousImage.y;
    } else {
        // A pair moves the texture only on the second finger's event; any other event leaves the
        // placement alone and returns false.
        if (touch.eventId != touch.secondId)
            return false;
        const float now = std::hypot(touch.first.image.x - touch.second.image.x, touch.first.image.y - touch.second.image.y);
        const float before = std::hypot(touch.first.previousImage.x - touch.second.previousImage.x,
                                        touch.first.previousImage.y - touch.second.previousImage.y);
        // Fingers that start together give no ratio.
        ratio = before > 0.0f ? now / before : 1.0f;
        // The ratio, not the scale, is limited, so that the shift below uses the same zoom. The
        // scale stays within 1 to 4: at a scale of 3, a ratio of 2 becomes 4/3.
        const float t = m_texture.scale && *m_texture.scale > 0.0f ? *m_texture.scale : m_placement.scale;
        if (ratio * t > 4.0f)
            ratio = 4.0f / t;
        if (ratio * t < 1.0f)
            ratio = 1.0f / t;
        const float mx = (touch.first.image.x + touch.second.image.x) * 0.5f;
        const float my = (touch.first.image.y + touch.second.image.y) * 0.5f;
        const float mx0 = (touch.first.previousImage.x + touch.second.previousImage.x) * 0.5f;
        const float my0 = (touch.first.previousImage.y + touch.second.previousImage.y) * 0.5f;
        // Scales the shift about the fingers' midpoint, then adds the midpoint's own movement.
        // With mx = 100, mx0 = 90, a shift of -50 and a ratio of 2, the result is 10 + 100 - 300 =
        // -190.
        m_placement.shiftX = (mx - mx0) + mx + ratio * (m_placement.shiftX - mx);
        m_placement.shiftY = (my - my0) + my + ratio * (m_placement.shiftY - my);
    }
    m_placement.scale *= ratio;
    if (m_texture.imageWidth && m_texture.imageHeight) {
        const auto w = static_cast<float>(*m_texture.imageWidth);
        const auto h = static_cast<float>(*m_texture.imageHeight);
        const float m = std::max(w, h);
        // Keeps a square of scale times the longer side covering the image. For 1000 × 500 at
        // scale 1, shiftX can only be 0 and shiftY runs from -500 to 0.
        m_placement.shiftX = std::max(std::min(m_placement.shiftX, 0.0f), w - m_placement.scale * m);
        m_placement.shiftY = std::max(std::min(m_placement.shiftY, 0.0f), h - m_placement.scale * m);
    }
    pushPlacement();
    return true;
}

void TextureTouchManager::pushPlacement()
{
    if (!m_texture.imageWidth || !m_texture.imageHeight || !m_texture.textureWidth || !m_texture.textureHeight)
        return;
    const auto w = static_cast<float>(*m_texture.imageWidth);
    const auto h = static_cast<float>(*m_texture.imageHeight);
    const auto tw = static_cast<float>(*m_texture.textureWidth);
    const auto th = static_cast<float>(*m_texture.textureHeight);
    if (tw <= 0.0f || th <= 0.0f)
        return;
    // k is the factor at which the texture covers the whole image. A 500 × 500 texture on a 1000 ×
    // 500 image gives k = 2, so a shiftX of -100 becomes an offset of 100.
    const float k = std::max(w / tw, h / th);
    const float m = std::max(w, h);
    if (m_texture.scale)
        *m_texture.scale = m_placement.scale;
    if (m_texture.offset && m > 0.0f) {
        m_texture.offset[0] = -k * tw * m_placement.shiftX / m;
        m_texture.offset[1] = -k * th * m_placement.shiftY / m;
    }
}

void TextureTouchManager::selectTexture(int category, int index)
{
    const Key key {category, index};
    if (key == m_placement.key)
        return;
    // Category 0 only changes the key: the live shift and scale stay, and nothing is stored or
    // pushed.
    if (category == 0) {
        m_placement.key = key;
        return;
    }
    // Gestures change only the live copy, so it is filed under the outgoing key before being
    // replaced. An outgoing key without an entry is filed with shift 0 and scale 1.
    if (auto it = m_placements.find(m_placement.key); it != m_placements.end()) {
        it->second = m_placement;
    } else {
        m_placement.shiftX = m_placement.shiftY = 0.0f;
        m_placement.scale = 1.0f;
        m_placements[m_placement.key] = m_placement;
    }
    if (auto it = m_placements.find(key); it != m_placements.end()) {
        m_placement = it->second;
    } else {
        m_placement.shiftX = m_placement.shiftY = 0.0f;
        m_placement.scale = 1.0f;
        m_placement.key = key;
        m_placements[key] = m_placement;
    }
    m_placement.key = key;
    pushPlacement();
}

// Writes the live placement back to its entry first, so the map agrees with what is returned. It
// does not add an entry for a key that has none.
TextureTouchManager::Placement TextureTouchManager::currentPlacement()
{
    if (auto it = m_placements.find(m_placement.key); it != m_placements.end())
        it->second = m_placement;
    return m_placement;
}

// Makes the given placement live even when its key differs from the current one. Unlike
// selectTexture, it does not file the outgoing placement first.
void TextureTouchManager::setPlacement(const Placement& placement)
{
    if (auto it = m_placements.find(placement.key); it != m_placements.end())
        it->second = placement;
    m_placement = placement;
    pushPlacement();
}

void TextureTouchManager::resetCategoryPlacements(int category)
{
    for (auto& [key, placement] : m_placements) {
        if (key.category != category)
            continue;
        placement.shiftX = placement.shiftY = 0.0f;
        placement.scale = 1.0f;
    }
    // The live placement is a separate copy. Left alone, it would overwrite the reset entry at the
    // next change of texture.
    if (m_placement.key.category == category) {
        m_placement.shiftX = m_placement.shiftY = 0.0f;
        m_placement.scale = 1.0f;
    }
    pushPlacement();
}

// Hit test.

bool GradientMaskTouchesManager::hitTest(TouchSnapshot& touch)
{
    const bool linear = m_maskType == 2 || m_maskType == 3;
    const bool band = m_maskType == 4;
    const bool circle = m_maskType >= 5 && m_maskType <= 7;
    if (!(linear || band || circle) || !m_split)
        return false;
    const GradientGeometry* g = circle ? m_ellipse : m_linear;
    PhotoEditor* e = PhotoEditorImpl::instance();
    if (!g || !e)
        return false;
    const auto w = static_cast<float>(m_split->m_image_width);
    const auto h = static_cast<float>(m_split->m_image_height);
    const float m = std::max(w, h);
    if (m <= 0.0f)
        return false;
    // Geometry is in units of the longer side, so the middle of a 1000 × 500 image is at 0.5,
    // 0.25.
    const Matrix4 r = matrixMultiply(g->transform, matrixTranslation(-w / 2 / m, -h / 2 / m, 0.0f));
    // The gradient's direction as its controls and shaders take it: the
    // turn of the frame's y axis.
    const Point3 p0 = matrixTransformPoint({0, 0, 0}, r);
    const Point3 p1 = matrixTransformPoint({0, 1, 0}, r);
    const float a = std::atan2(p1.x - p0.x, p1.y - p0.y);
    // Mapping the origin back through the inverse gives the gradient's centre on the image, then
    // on screen. It is stored before the test is decided, so mirrorTouches has a fresh centre even
    // after a miss.
    const Point3 q = matrixTransformPoint({0, 0, 0}, matrixInverse(r, nullptr));
    const ViewPoint c = e->imageToScreen(m * q.x, m * q.y);
    m_centre[0] = c.x;
    m_centre[1] = c.y;
    const auto margin = static_cast<float>(m_margin);

    bool hit = false;
    if (linear || band) {
        const float halfWidth = linear ? g->firstWidth : g->firstWidth + g->secondWidth;
        // Subtracting the origin's screen position cancels the pan and leaves the half width in
        // screen units at the current zoom.
        const float s = std::fabs(e->imageToScreen(0, m * halfWidth).y - e->imageToScreen(0, 0).y);
        // The full margin is added up to a half width of 3 margins and fades to none at 4. With a
        // margin of 20, a half width of 10 accepts 30, while 80 stays 80.
        const float tolerance = s + margin * (1.0f - smoothStep(3 * margin, 4 * margin, s));
        // Distance from the line through the centre in direction a. An absent finger counts as 0
        // and passes, so only fingers that are down can cause a miss.
        auto distanceOf = [&](bool down, const TouchSnapshot::Point& p) {
            return down ? std::fabs((p.y - c.y) * std::cos(a) - (p.x - c.x) * std::sin(a)) : 0.0f;
        };
        hit = distanceOf(touch.hasFirst(), touch.first.screen) <= tolerance &&
              distanceOf(touch.hasSecond(), touch.second.screen) <= tolerance;
    } else {
        // The touchable ellipse reaches into the soft edge: a firstWidth of 0.1 makes both radii
        // 1.5 times as large.
        const float grow = 1.0f + 5.0f * g->firstWidth;
        const ViewPoint corner =
            e->imageToScreenInt(static_cast<int>(m * g->secondWidth * grow), static_cast<int>(m * g->radiusY * grow));
        const ViewPoint origin = e->imageToScreen(0, 0);
        float sx = corner.x - origin.x;
        float sy = corner.y - origin.y;
        const float extra = margin * (1.0f - smoothStep(3 * margin, 4 * margin, (sx + sy) / 2));
        sx += extra;
        sy += extra;
        if (sx == 0.0f || sy == 0.0f)
            return false;
        const Matrix4 turn = matrixRotationZ(a);
        auto inside = [&](bool down, const TouchSnapshot::Point& p) {
            if (!down)
                return true;
            // Turning the offset from the centre into the ellipse's own axes and dividing by the
            // radii reduces the test to a unit circle.
            const Point3 t = matrixTransformPoint({p.x - c.x, p.y - c.y, 0}, turn);
            return length3({t.x / sx, t.y / sy, 0}) < 1.0f;
        };
        hit = inside(touch.hasFirst(), touch.first.screen) && inside(touch.hasSecond(), touch.second.screen);
    }
    // Mirroring waits until after the test, so only real fingers decide the hit.
    if (hit && m_mirror)
        mirrorTouches(touch);
    return hit;
}

bool GradientMaskTouchesManager::mirrorTouches(TouchSnapshot& touch) const
{
    if (!m_mirror)
        return false;
    mirrorAbsentFinger(touch, m_centre[0], m_centre[1]);
    return true;
}

void mirrorAbsentFinger(TouchSnapshot& touch, float centreX, float centreY)
{
    if (touch.hasFirst() == touch.hasSecond())
        return;
    const bool firstPresent = touch.hasFirst();
    const TouchSnapshot::Finger& present = firstPresent ? touch.first : touch.second;
    TouchSnapshot::Finger& missing = firstPresent ? touch.second : touch.first;
    // Point reflection: with the centre at 100, a finger at 130 gets a partner at 70. Previous
    // points are mirrored too, so the pair's midpoint stays on the centre and the movement reads
    // as a pinch or turn.
    auto mirror = [&](const TouchSnapshot::Point& p) {
        return TouchSnapshot::Point {2 * centreX - p.x, 2 * centreY - p.y};
    };
    missing.screen = mirror(present.screen);
    missing.previousScreen = mirror(present.previousScreen);
    if (PhotoEditor* e = PhotoEditorImpl::instance()) {
        const ViewPoint i = e->screenToImage(missing.screen.x, missing.screen.y);
        const ViewPoint j = e->screenToImage(missing.previousScreen.x, missing.previousScreen.y);
        missing.image = {i.x, i.y};
        missing.previousImage = {j.x, j.y};
        missing.layer = missing.image;
        missing.previousLayer = missing.previousImage;
    }
    if (firstPresent) {
        // The added finger takes the next id after the real one. When it is the second, the event
        // is given to it as well, since moveTexture ignores a pair whose event is not the second
        // finger's.
        touch.secondId = touch.firstId + 1;
        touch.eventId = touch.secondId;
    } else {
        touch.firstId = touch.secondId + 1;
    }
}
