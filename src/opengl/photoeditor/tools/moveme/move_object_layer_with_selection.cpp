/*
 * Turns touches on an object's on-screen frame into moves, turns and scalings of the layer, and
 * keeps its outline in step. A touch is hit-tested against the selection, the hit picks the value
 * of m_mode, and each later move becomes a transformBy() call that is then reported through
 * performAction(). The touch handlers call the MoveLayer ones first and work from the touch ids
 * and positions those leave behind. setMatrix() and transformBy() both end by updating the
 * selection, whose box and dashes depend on the layer's matrix. The rest builds the selection from
 * pixels, shares it with copies, stores it in sessions and snapshots, and draws it over the
 * object.
 */
#include "opengl/photoeditor/tools/moveme/move_object_layer_with_selection.h"

#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/session/session_storage.h"

#include <cmath>
#include <cstring>

using enum PhotoEditorActionId;

namespace {

// Degrees beyond a multiple of 90 through which rotateWithSnapping() holds the layer still.
constexpr float kSnapWindow = 10.0f;
// Pi rounded to single precision. Only screenAngle() divides by it; layerAngle() uses the double
// value.
constexpr double kSinglePi = 3.1415927410125732;

PhotoEditorImpl* editor() { return PhotoEditorImpl::sharedInstance(); }

float distance(float ax, float ay, float bx, float by) { return std::hypot(bx - ax, by - ay); }

}  // namespace

// The state record.

const std::string& MoveLayerWithSelectionState::getTypeName() const
{
    static const std::string name = "MoveLayerWithSelectionState";
    return name;
}

void MoveLayerWithSelectionState::serialize(SessionStorage* storage)
{
    SerializeSelector<MoveLayerState> parent(this);
    storage->serializeObject3("parent", &parent, true);
    serializeValue(storage, "needs_draw_masks", needs_draw_masks);
}

// Angles.

float MoveObjectLayerWithSelection::layerAngle(const Matrix4& m)
{
    const float product = static_cast<float>(std::atan2(m.matr[1], m.matr[0])) * 180.0f;
    const float e = static_cast<float>(product / 3.141592653589793);
    // The sign is flipped and the result lies in (0, 360]. An unturned layer has e = 0 and gives
    // 360, not 0; e = -90 gives 90 and e = 90 gives 270. Dividing by 90 therefore yields quarters
    // 0 to 4, with 4 only at 360.
    return e < 0 ? -e : 360.0f - e;
}

float MoveObjectLayerWithSelection::screenAngle(float dx, float dy)
{
    // Directions along the axes skip the division below and come out as exactly 0, 90, 180 or 270.
    // A zero vector ends here too and gives 0.
    if (dy == 0)
        return dx >= 0 ? 0.0f : 180.0f;
    if (dx == 0)
        return dy > 0 ? 270.0f : 90.0f;
    // The y is negated because screen y grows downwards: (1, 1) gives about -45 and then 315,
    // while (1, -1) gives about 45.
    double a = std::atan2(-static_cast<double>(dy), static_cast<double>(dx)) * 180.0 / kSinglePi;
    if (a < 0)
        a += 360.0;
    return static_cast<float>(a);
}

// Session.

const std::string& MoveObjectLayerWithSelection::getTypeName() const
{
    static const std::string name = "MoveObjectLayerWithSelection";
    return name;
}

void MoveObjectLayerWithSelection::serialize(SessionStorage* storage)
{
    SerializeSelector<MoveObjectLayer> parent(this);
    storage->serializeObject3("parent", &parent, true);
    serializeValue(storage, "needs_draw_masks", needs_draw_masks);
    serializeValue(storage, "sticky_angle", sticky_angle);
    serializeValue(storage, "sticky_part", sticky_part);
    serializeRefObject(storage, "selection", m_selection);
    // The selection does not store its owner, so the link back to this layer has to be made again
    // after reading, and any gesture is dropped.
    if (storage->isLoading())
        afterSelectionLoaded();
}

void MoveObjectLayerWithSelection::afterSelectionLoaded()
{
    if (m_selection) {
        m_selection->setOwner(this);
        m_selection->setVisibleDuration(kVisibleDuration);
        m_selection->markActivity();
    }
    m_mode = KModeNone;
    m_first_touch_id = -1;
    m_second_touch_id = -1;
}

// Matrices.

void MoveObjectLayerWithSelection::setMatrix(const Matrix4& m)
{
    MoveObjectLayer::setMatrix(m);
    // Dashes are cut in layer pixels to suit the current scale, so those made for the old matrix
    // no longer fit.
    if (m_selection)
        m_selection->updateViewScale();
    m_needs_redraw = true;
}

void MoveObjectLayerWithSelection::transformBy(float cx, float cy, float dx, float dy, float angle, float sx, float sy)
{
    MoveObjectLayer::transformBy(cx, cy, dx, dy, angle, sx, sy);
    if (m_selection)
        m_selection->updateViewScale();
}

// Copies and snapshots.

PhotoEditorLayer* MoveObjectLayerWithSelection::clone() const
{
    auto* copy = new MoveObjectLayerWithSelection(m_layerId);
    // The mode and the sticky angle are not among the copied values, so a copy starts with no
    // gesture under way.
    copyTo(copy);
    return copy;
}

bool MoveObjectLayerWithSelection::differsInState(const PhotoEditorLayer* other) const
{
    if (MoveObjectLayer::differsInState(other))
        return true;
    // A layer of another class has no flag to compare, so for it the base class's answer stands.
    const auto* o = dynamic_cast<const MoveObjectLayerWithSelection*>(other);
    return o && o->needs_draw_masks != needs_draw_masks;
}

CustomLayerState* MoveObjectLayerWithSelection::createLayerState() const
{
    auto* state = new MoveLayerWithSelectionState;
    saveLayerState(state);
    return state;
}

void MoveObjectLayerWithSelection::saveLayerState(CustomLayerState* state) const
{
    MoveObjectLayer::saveLayerState(state);
    if (auto* s = dynamic_cast<MoveLayerWithSelectionState*>(state))
        s->needs_draw_masks = needs_draw_masks;
}

void MoveObjectLayerWithSelection::setLayerState(const CustomLayerState* state)
{
    MoveObjectLayer::setLayerState(state);
    // A state without the flag leaves the layer's own value unchanged.
    if (const auto* s = dynamic_cast<const MoveLayerWithSelectionState*>(state))
        needs_draw_masks = s->needs_draw_masks;
}

void MoveObjectLayerWithSelection::copyTo(ImageSplitLayer* other) const
{
    MoveObjectLayer::copyTo(other);
    auto* layer = dynamic_cast<MoveObjectLayerWithSelection*>(other);
    if (!layer)
        return;
    layer->needs_draw_masks = needs_draw_masks;
    // The copy points at the same selection object, whose owner stays as it was until
    // refreshSelection() names another layer. Changes to the outline through either layer show in
    // both.
    if (layer != this)
        layer->m_selection = m_selection;
}

// Building.

void MoveObjectLayerWithSelection::replaceSelection(MoveObjectSelection* selection)
{
    // The argument must not be null, since it is used on the next line. The mode and touch ids are
    // cleared because they belong to a gesture on the previous frame.
    m_selection = ref_ptr<MoveObjectSelection>(selection);
    m_selection->setVisibleDuration(kVisibleDuration);
    m_mode = KModeNone;
    m_first_touch_id = -1;
    m_second_touch_id = -1;
}

bool MoveObjectLayerWithSelection::createFromBuffer(std::uint8_t* rgba, const int bufferSize[2],
                                                    const int objectSize[2], const float offset[2],
                                                    const float rect[4], const MoveContourList*, double progressFrom,
                                                    double progressTo)
{
    // The selection comes first because the base build takes its traced contours; the list passed
    // in by the caller is ignored.
    replaceSelection(new MoveObjectSelection(this, rgba, bufferSize));
    const bool built = MoveObjectLayer::createFromBuffer(rgba, bufferSize, objectSize, offset, rect,
                                                         &m_selection->contours(), progressFrom, progressTo);
    // Runs after the base build so that the box, the scales and the dashes are worked out from the
    // layer as built.
    m_selection->updateViewScale();
    return built;
}

bool MoveObjectLayerWithSelection::createFromImageSplit(const ImageSplit& image, std::uint8_t* rgba,
                                                        const MoveContourList*)
{
    std::vector<std::uint8_t> own;
    const int size[2] = {image.m_image_width, image.m_image_height};
    if (!rgba) {
        // The rectangle includes its last column and row, hence the - 1: a start of 100 and a
        // width of 50 cover 100 to 149.
        const float rect[4] = {float(image.m_image_startx), float(image.m_image_starty),
                               float(image.m_image_startx + size[0] - 1), float(image.m_image_starty + size[1] - 1)};
        int bw = 0, bh = 0;
        std::vector<std::uint32_t> words = image.readRectFromFiles(rect, &bw, &bh, false, -1);
        own.resize(words.size() * 4);
        std::memcpy(own.data(), words.data(), own.size());
        // The pixels belong to the local vector, which lives until the end of the method and so
        // covers both the tracing and the base build.
        rgba = own.data();
    }
    replaceSelection(new MoveObjectSelection(this, rgba, size));
    const bool built = MoveObjectLayer::createFromImageSplit(image, rgba, &m_selection->contours());
    m_selection->updateViewScale();
    return built;
}

// The outline.

void MoveObjectLayerWithSelection::hideSelection(bool keepFrame)
{
    if (m_selection) {
        // This also recomputes the box and the dashes, so a frame that is kept has current bounds.
        m_selection->setDrawMarchingAnts(false);
        if (!keepFrame)
            m_selection->setDrawFrame(false);
    }
    m_needs_redraw = true;
}

void MoveObjectLayerWithSelection::showSelection(bool frameOnly)
{
    if (m_selection) {
        m_selection->setDrawFrame(true);
        // With frameOnly the ants keep their present state; they are not switched off.
        if (!frameOnly)
            m_selection->setDrawMarchingAnts(true);
        m_selection->invalidateFrame();
    }
    m_needs_redraw = true;
}

void MoveObjectLayerWithSelection::refreshSelection(bool rebuild)
{
    if (!m_selection)
        return;
    // Copies share one selection, so the layer about to use it has to make itself the owner before
    // anything is read through that link.
    m_selection->setOwner(this);
    if (rebuild)
        m_selection->rebuildFromLayer();
    m_selection->markActivity();
}

bool MoveObjectLayerWithSelection::isOnSelection(float x, float y) const
{
    return m_selection && m_selection->hitTest(x, y) != KHitNothing;
}

// Touches.

ViewPoint MoveObjectLayerWithSelection::boxCornerInImage(int corner) const
{
    int minx = 0, miny = 0, maxx = 0, maxy = 0;
    if (m_selection)
        m_selection->getBounds(minx, miny, maxx, maxy);
    // Corners go round the box, so (corner + 2) % 4 is always the opposite one: 3 leads to 1. The
    // index must be 0 to 3. With no selection all four fall on the layer's origin.
    const float xs[4] = {float(minx), float(maxx), float(maxx), float(minx)};
    const float ys[4] = {float(miny), float(miny), float(maxy), float(maxy)};
    return layerToImage(xs[corner], ys[corner]);
}

int MoveObjectLayerWithSelection::nearestCorner(float screenX, float screenY) const
{
    const ViewPoint p = editor()->screenToImage(screenX, screenY);
    int best = 0;
    float bestDistance = 0;
    for (int i = 0; i < 4; ++i) {
        const ViewPoint c = boxCornerInImage(i);
        const float d = distance(c.x, c.y, p.x, p.y);
        // The first corner seeds the search, and on a tie the lower index stays.
        if (i == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

bool MoveObjectLayerWithSelection::beginOneFingerMode(int code, Vec2 at)
{
    switch (code) {
    case KHitInside:
        m_mode = KModeMove;
        return true;
    case KHitEdgeTop:
    case KHitEdgeBottom:
    case KHitEdgeLeft:
    case KHitEdgeRight:
        m_mode = KModeRotate;
        // Snapping starts from the layer's real angle and its quarter, for example 100 degrees and
        // quarter 1, so nothing is left over from an earlier turn.
        sticky_angle = layerAngle(m_layerToImage);
        sticky_part = std::trunc(sticky_angle / 90.0f);
        return true;
    case KHitCornerTopLeft:
    case KHitCornerTopRight:
    case KHitCornerBottomRight:
    case KHitCornerBottomLeft: {
        m_mode = KModeScale;
        // The hit code only says that some corner was touched; which one is decided by distance,
        // and the corner opposite it becomes the fixed point.
        m_scaleCorner = (nearestCorner(at.x, at.y) + 2) % 4;
        const ViewPoint anchor = boxCornerInImage(m_scaleCorner);
        const ViewPoint s = editor()->imageToScreen(anchor.x, anchor.y);
        const float reference = 2 * distance(s.x, s.y, at.x, at.y);
        // Scale mode keeps a single length in both components and later reads only x. The factor 2
        // cancels out, since only ratios of these lengths are used.
        m_pinch_start_delta = {reference, reference};
        return true;
    }
    default:
        m_mode = KModeNone;
        return false;
    }
}

void MoveObjectLayerWithSelection::touchBegan(int id, int x, int y, bool& handled)
{
    MoveLayer::touchBegan(id, x, y, handled);
    // Goes on only for a finger that the base handler has taken as first or second; a further
    // finger matches neither id.
    if (handled || !m_selection || (id != m_first_touch_id && id != m_second_touch_id) || id == -1)
        return;
    const int code = m_selection->hitTest(static_cast<float>(x), static_cast<float>(y));
    if (m_second_touch_id == -1) {
        if (beginOneFingerMode(code, m_first_touch))
            handled = true;
        if (code != KHitNothing)
            m_selection->markActivity();
        m_selection->setHighlighted(code);
    } else {
        // The second finger must also land on the frame to start a two-finger transform. If it
        // lands elsewhere, the one-finger gesture stops as well.
        if ((m_mode == KModeMove || m_mode == KModeRotate || m_mode == KModeScale) && code != KHitNothing) {
            m_mode = KModeTwoFingers;
            m_selection->markActivity();
            handled = true;
        } else if (m_mode != KModeNone && code == KHitNothing) {
            m_mode = KModeNone;
        }
        m_selection->setHighlighted(KHitNothing);
    }
    m_selection->invalidateFrame();
    m_needs_redraw = true;
}

void MoveObjectLayerWithSelection::touchMoved(int id, int x, int y, int dx, int dy, bool& handled)
{
    MoveLayer::touchMoved(id, x, y, dx, dy, handled);
    if (handled || !m_selection || id == -1 || (id != m_first_touch_id && id != m_second_touch_id))
        return;
    const bool second = m_second_touch_id != -1;
    const Vec2 current = second ? m_second_touch : m_first_touch;
    const Vec2 previous = second ? m_second_touch_previous : m_first_touch_previous;
    PhotoEditorImpl* e = editor();
    int kind = 0;
    switch (m_mode) {
    case KModeMove: {
        const ViewPoint a = e->screenToImageInt(static_cast<int>(current.x), static_cast<int>(current.y));
        const ViewPoint b = e->screenToImageInt(static_cast<int>(previous.x), static_cast<int>(previous.y));
        // Both points are converted to image coordinates first, so the object follows the finger
        // at any zoom. The shift is cut to whole image pixels: 2.7 moves it by 2.
        transformBy(0, 0, std::trunc(a.x - b.x), std::trunc(a.y - b.y), 0, 1);
        kind = KTransformMove;
        break;
    }
    case KModeRotate: {
        int minx = 0, miny = 0, maxx = 0, maxy = 0;
        m_selection->getBounds(minx, miny, maxx, maxy);
        const ViewPoint p0 = layerToImage(float(minx), float(miny));
        const ViewPoint p2 = layerToImage(float(maxx), float(maxy));
        // The midpoint of two opposite corners is the centre of the box even when the layer is
        // turned.
        const ViewPoint c{(p0.x + p2.x) / 2, (p0.y + p2.y) / 2};
        const ViewPoint s = e->imageToScreenInt(static_cast<int>(c.x), static_cast<int>(c.y));
        const float sx = std::trunc(s.x);
        const float sy = std::trunc(s.y);
        const float a0 = screenAngle(previous.x - sx, previous.y - sy);
        const float a1 = screenAngle(current.x - sx, current.y - sy);
        float delta = a1 - a0;
        // Brings the difference into [0, 360), then the test below picks the shorter way round.
        // Going from 350 to 10 gives -340, then 20; going from 10 to 350 gives 340, then -20.
        while (delta < 0)
            delta += 360;
        while (delta >= 360)
            delta -= 360;
        if (360 - delta < delta)
            delta -= 360;
        rotateWithSnapping(c, delta);
        kind = KTransformRotate;
        break;
    }
    case KModeScale: {
        m_scaleCorner = (nearestCorner(previous.x, previous.y) + 2) % 4;
        const ViewPoint anchor = boxCornerInImage(m_scaleCorner);
        const ViewPoint s = e->imageToScreen(anchor.x, anchor.y);
        const float reference = 2 * distance(s.x, s.y, current.x, current.y);
        const float before = m_pinch_start_delta.x;
        // Each move is measured against the last one, so the new length replaces the old before
        // the ratio is applied. Lengths of 200 and then 300 scale by 1.5.
        m_pinch_start_delta = {reference, reference};
        // A finger exactly on the anchor gives a length of 0, which would divide by zero or shrink
        // the object to nothing, so that step is skipped.
        if (before > 0 && reference > 0) {
            transformBy(anchor.x, anchor.y, 0, 0, 0, reference / before);
            // Measures where the anchor ended up after scaling and shifts the layer back by the
            // difference, which keeps the opposite corner in place.
            const ViewPoint moved = boxCornerInImage(m_scaleCorner);
            transformBy(0, 0, anchor.x - moved.x, anchor.y - moved.y, 0, 1);
        }
        kind = KTransformScale;
        break;
    }
    case KModeTwoFingers: {
        const float b0 = screenAngle(m_second_touch_previous.x - m_first_touch_previous.x,
                                     m_second_touch_previous.y - m_first_touch_previous.y);
        const float b1 = screenAngle(m_second_touch.x - m_first_touch.x, m_second_touch.y - m_first_touch.y);
        // Despite their names, these fields hold the spread and centre of the last move, so they
        // must be read before being overwritten below.
        const Vec2 oldDelta = m_pinch_start_delta;
        const Vec2 oldCentre = m_pinch_start_centre;
        m_pinch_start_delta = {m_second_touch.x - m_first_touch.x, m_second_touch.y - m_first_touch.y};
        m_pinch_start_centre = {(m_second_touch.x + m_first_touch.x) / 2, (m_second_touch.y + m_first_touch.y) / 2};
        const float before = std::hypot(oldDelta.x, oldDelta.y);
        const float now = std::hypot(m_pinch_start_delta.x, m_pinch_start_delta.y);
        const float scale = before > 0 && now > 0 ? now / before : 1.0f;
        // Turns screen pixels into image pixels; the image scale is fixed point with 65536 as 1.
        // At 131072 k is 0.5, so a centre shift of 10 moves the object by 5. The max() prevents
        // division by zero.
        const float k = 65536.0f / static_cast<float>(std::max(e->getImageScale(), 1));
        const ViewPoint c = e->screenToImageInt(static_cast<int>(m_pinch_start_centre.x),
                                                static_cast<int>(m_pinch_start_centre.y));
        transformBy(std::trunc(c.x), std::trunc(c.y), (m_pinch_start_centre.x - oldCentre.x) * k,
                    (m_pinch_start_centre.y - oldCentre.y) * k, b1 - b0, scale);
        kind = KTransformTwoFingers;
        break;
    }
    default:
        // Without a mode nothing is transformed or reported, and handled stays false.
        return;
    }
    e->performAction(KTransformObject, kind, 0);
    m_selection->markActivity();
    handled = true;
}

void MoveObjectLayerWithSelection::touchEnded(int id, int x, int y, bool& handled)
{
    if (id == -1 || (id != m_first_touch_id && id != m_second_touch_id)) {
        MoveLayer::touchEnded(id, x, y, handled);
        return;
    }
    // Has to be read before the base call, after which a lifted finger no longer has its id.
    const bool two = m_first_touch_id != -1 && m_second_touch_id != -1;
    MoveLayer::touchEnded(id, x, y, handled);
    if (!m_selection)
        return;
    if (!two) {
        m_mode = KModeNone;
        m_selection->setHighlighted(KHitNothing);
    } else {
        // One finger of two lifted: the other carries on from where it is.
        const bool firstLeft = m_first_touch_id != -1;
        Vec2& current = firstLeft ? m_first_touch : m_second_touch;
        Vec2& previous = firstLeft ? m_first_touch_previous : m_second_touch_previous;
        // Without this the next move would start with the jump between the finger's last two
        // points.
        previous = current;
        if (!firstLeft) {
            // The remaining finger moves to the first slot, because a second id of -1 is how
            // touchBegan() and touchMoved() recognise one finger.
            m_first_touch_id = m_second_touch_id;
            m_first_touch = m_first_touch_previous = current;
            m_second_touch_id = -1;
        }
        const int code = m_selection->hitTest(current.x, current.y);
        // The new mode depends on where the remaining finger lies now, so a pinch may go on as a
        // move, a turn or a scaling, or end.
        beginOneFingerMode(code, current);
        m_selection->setHighlighted(code);
    }
    m_selection->invalidateFrame();
    handled = true;
    m_needs_redraw = true;
}

void MoveObjectLayerWithSelection::rotateWithSnapping(ViewPoint centre, float delta)
{
    // sticky_angle follows the finger and may run ahead of the layer's real angle while the layer
    // is held.
    const float v = sticky_angle + delta;
    const float q = v >= 0 ? std::trunc(v / 90.0f) : std::trunc((360.0f - v) / 90.0f);
    const float lo = delta > 0 ? q * 90.0f : sticky_part * 90.0f - kSnapWindow;
    const float hi = delta > 0 ? q * 90.0f + kSnapWindow : sticky_part * 90.0f;
    // Outside the window, or within the same quarter, the layer simply turns and both sticky
    // values are read back from it. Example: the layer rests at 90 with sticky_angle 98 and
    // sticky_part 0; a delta of 5 gives 103, beyond 100, so the layer turns to 95 and the quarter
    // becomes 1.
    if (v < lo || v > hi || q == sticky_part) {
        transformBy(centre.x, centre.y, 0, 0, delta, 1);
        sticky_angle = layerAngle(m_layerToImage);
        sticky_part = std::trunc(sticky_angle / 90.0f);
        return;
    }
    const float a = layerAngle(m_layerToImage);
    // Finds the multiple of 90 to rest on. At 88 in quarter 0, a delta of 5 gives 93, inside 90 to
    // 100; trunc(98 / 90) is 1, so the layer turns by 2 to 90.
    const float target = 90.0f * std::trunc((a <= 0 ? a - kSnapWindow : a + kSnapWindow) / 90.0f);
    if (std::abs(target - a) > 1e-5f)
        transformBy(centre.x, centre.y, 0, 0, target - a, 1);
    // Only the finger's angle advances. sticky_part keeps the quarter the turn came from, so q
    // still differs from it and the hold lasts until the window is left.
    sticky_angle += delta;
}

// Drawing.

bool MoveObjectLayerWithSelection::needsRedraw()
{
    if (m_selection)
        return m_selection->needsRedraw() || m_needs_redraw;
    return m_needs_redraw;
}

void MoveObjectLayerWithSelection::draw()
{
    const Matrix4 imageView = MyGL::getModelViewMatrix();
    MoveObjectLayer::draw();
    if (!m_selection || !needs_draw_masks)
        return;
    PhotoEditorImpl* e = editor();
    Matrix4 view = matrixUniformScale(static_cast<float>(e->getImageScale()) / 65536.0f);
    matrixPreMultiply(view, matrixTranslation(static_cast<float>(e->getImageShiftX()),
                                              static_cast<float>(e->getImageShiftY()), 0));
    // Takes the zoom and shift back out of the image's view, leaving a matrix under which the
    // frame can be drawn in screen pixels.
    const Matrix4 screen = matrixMultiply(matrixInverse(view, nullptr), imageView);
    // The ants are in layer coordinates and need the layer's transform. The popMatrix() below
    // balances this call, so nothing may return in between.
    applyTransform();
    m_selection->draw(screen);
    MyGL::popMatrix();
}
