/*
 * Keeps a movable picture cut into tiles, feathers its alpha inwards from its outline and draws it
 * with a colour, a saturation and a soft edge band. The object layer is filled from a pixel buffer
 * or from existing tiles; both ways run or accept a feathering pass and keep its largest ramp
 * value, which drawing later hands to the shader. Setters and restored snapshots only change
 * fields and raise the redraw flag, and the next draw lowers it. The base layer adds mirroring and
 * the bookkeeping of a two-finger gesture.
 */
#include "opengl/photoeditor/tools/moveme/move_layer.h"

#include "algorithms/c_image.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/session/session_storage.h"
#include "opengl/photoeditor/textures_renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Hands the storage a view of the array's own bytes, 4 · N of them, so changing an array's length
// changes the size of the data under its key.
template <std::size_t N>
void serializeFloats(SessionStorage* storage, const std::string& key, std::array<float, N>& values)
{
    storage->serializeBinaryInto(key, {reinterpret_cast<std::uint8_t*>(values.data()), sizeof(float) * N});
}

/// One disc of offsets within a radius with the ramp alpha each one gives.
struct RampOffset {
    int dx;
    int dy;
    int alpha;
};

// Alpha grows linearly with the distance from the centre: at radius 20 the offset (3, 4) is 5 away
// and gets floor(63.75) = 63, the centre gets 0 and the rim 255. The radius must be above 0, since
// it divides.
std::vector<RampOffset> rampDisc(int radius)
{
    std::vector<RampOffset> disc;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const double d = std::sqrt(double(dy) * dy + double(dx) * dx);
            if (static_cast<float>(d) <= static_cast<float>(radius))
                disc.push_back({dx, dy, static_cast<int>(std::floor(d / radius * 255.0))});
        }
    return disc;
}

}  // namespace

// MoveLayer.

const std::string& MoveLayer::getTypeName() const
{
    static const std::string name = "MoveLayer";
    return name;
}

// Touches and the redraw flag are not written here; they belong to the running gesture, not to the
// document.
void MoveLayer::serialize(SessionStorage* storage)
{
    SerializeSelector<ImageSplitLayer> parent(this);
    storage->serializeObject3("parent", &parent, true);
}

// The tiled part is copied whatever the target is; the gesture fields follow only when it is a
// MoveLayer other than this one. A copy made in mid-gesture therefore goes on with the same
// fingers.
void MoveLayer::copyTo(ImageSplitLayer* other) const
{
    ImageSplitLayer::copyTo(other);
    auto* layer = dynamic_cast<MoveLayer*>(other);
    if (!layer || layer == this)
        return;
    layer->m_needs_redraw = m_needs_redraw;
    layer->m_first_touch_id = m_first_touch_id;
    layer->m_second_touch_id = m_second_touch_id;
    layer->m_first_touch = m_first_touch;
    layer->m_first_touch_previous = m_first_touch_previous;
    layer->m_second_touch = m_second_touch;
    layer->m_second_touch_previous = m_second_touch_previous;
    layer->m_pinch_start_delta = m_pinch_start_delta;
    layer->m_pinch_start_centre = m_pinch_start_centre;
    layer->m_single_touch = m_single_touch;
}

void MoveLayer::flip(bool vertical, float cx, float cy)
{
    // The order matters: the centre goes to the origin, the mirror acts there, and the centre goes
    // back. With cx = 100 a point at x = 130 becomes 30, then −30, then 70.
    Matrix4 m = m_layerToImage;
    matrixPreMultiply(m, matrixTranslation(-cx, -cy, 0));
    matrixPreMultiply(m, vertical ? matrixScale(1, -1, 1) : matrixScale(-1, 1, 1));
    matrixPreMultiply(m, matrixTranslation(cx, cy, 0));
    setMatrix(m);
}

void MoveLayer::touchBegan(int id, int x, int y, bool&)
{
    const Vec2 p{static_cast<float>(x), static_cast<float>(y)};
    // A repeated start of the first finger restarts it rather than being taken for a second one.
    if (m_first_touch_id == -1 || m_first_touch_id == id) {
        m_first_touch_id = id;
        m_first_touch = m_first_touch_previous = p;
        m_single_touch = true;
    } else if (m_second_touch_id == -1) {
        // From here m_single_touch stays false, even after this finger lifts, until a first finger
        // lands again.
        m_second_touch_id = id;
        m_second_touch = m_second_touch_previous = p;
        m_single_touch = false;
        // The pinch is measured from where the first finger is now, not where it landed: first
        // (100, 200) and second (160, 280) give the delta (60, 80) and the centre (130, 240).
        m_pinch_start_delta = {p.x - m_first_touch.x, p.y - m_first_touch.y};
        m_pinch_start_centre = {(p.x + m_first_touch.x) / 2, (p.y + m_first_touch.y) / 2};
    } else {
        // A third finger: the layer lets go of the whole gesture.
        m_first_touch_id = -1;
        m_second_touch_id = -1;
    }
}

void MoveLayer::touchMoved(int id, int x, int y, int, int, bool&)
{
    const Vec2 p{static_cast<float>(x), static_cast<float>(y)};
    // Free slots hold −1, so an event with that id would otherwise match an empty slot. After a
    // third finger has freed both slots, moves of the fingers still down match nothing and are
    // ignored.
    if (id == -1)
        return;
    if (id == m_first_touch_id) {
        m_first_touch_previous = m_first_touch;
        m_first_touch = p;
    } else if (id == m_second_touch_id) {
        m_second_touch_previous = m_second_touch;
        m_second_touch = p;
    }
}

// Frees only the slot of the lifted finger: the other finger keeps its role, and the last
// positions stay readable.
void MoveLayer::touchEnded(int id, int, int, bool&)
{
    if (id == -1)
        return;
    if (id == m_second_touch_id)
        m_second_touch_id = -1;
    else if (id == m_first_touch_id)
        m_first_touch_id = -1;
}

// MoveLayerState.

const std::string& MoveLayerState::getTypeName() const
{
    static const std::string name = "MoveLayerState";
    return name;
}

// Writes the same nine look fields under the same keys as the object layer does. A new field of
// the look has to be added here and in the layer's serialize, differsInState, saveLayerState,
// setLayerState and copyTo, or it gets lost on one of those paths.
void MoveLayerState::serialize(SessionStorage* storage)
{
    serializeValue(storage, "is_loaded", is_loaded);
    serializeFloats(storage, "obj_pos", obj_pos);
    serializeFloats(storage, "obj_size", obj_size);
    serializeFloats(storage, "tex_color", tex_color);
    serializeValue(storage, "edge_size", edge_size);
    serializeValue(storage, "smoothness", smoothness);
    serializeValue(storage, "saturation", saturation);
    serializeValue(storage, "max_norm_grad_dist", max_norm_grad_dist);
    serializeValue(storage, "scissor_is_enable", scissor_is_enable);
}

// MoveObjectLayer.

const std::string& MoveObjectLayer::getTypeName() const
{
    static const std::string name = "MoveObjectLayer";
    return name;
}

void MoveObjectLayer::serialize(SessionStorage* storage)
{
    SerializeSelector<MoveLayer> parent(this);
    storage->serializeObject3("parent", &parent, true);
    serializeValue(storage, "is_loaded", is_loaded);
    serializeFloats(storage, "obj_pos", obj_pos);
    serializeFloats(storage, "obj_size", obj_size);
    serializeFloats(storage, "tex_color", tex_color);
    serializeValue(storage, "edge_size", edge_size);
    serializeValue(storage, "smoothness", smoothness);
    serializeValue(storage, "saturation", m_saturation);
    serializeValue(storage, "max_norm_grad_dist", m_max_norm_grad_dist);
    serializeValue(storage, "scissor_is_enable", scissor_is_enable);
    // The merge tells the photo's edge from the marks' line by these: an
    // object continued from a session must be merged as it would have been.
    serializeValue(storage, "photo_edge_left", m_photoEdges.left);
    serializeValue(storage, "photo_edge_top", m_photoEdges.top);
    serializeValue(storage, "photo_edge_right", m_photoEdges.right);
    serializeValue(storage, "photo_edge_bottom", m_photoEdges.bottom);
}

// The copy is allocated with new and keeps this layer's id; the caller takes it over.
PhotoEditorLayer* MoveObjectLayer::clone() const
{
    auto* copy = new MoveObjectLayer(m_layerId);
    copyTo(copy);
    return copy;
}

// Compares exactly the fields a snapshot carries, so the photo edges, the matrix and the touches
// do not count as a difference here. A layer of another type answers false, not true.
bool MoveObjectLayer::differsInState(const PhotoEditorLayer* other) const
{
    const auto* o = dynamic_cast<const MoveObjectLayer*>(other);
    if (!o)
        return false;
    return is_loaded != o->is_loaded || obj_pos != o->obj_pos || obj_size != o->obj_size ||
           tex_color != o->tex_color || edge_size != o->edge_size || smoothness != o->smoothness ||
           m_saturation != o->m_saturation || m_max_norm_grad_dist != o->m_max_norm_grad_dist ||
           scissor_is_enable != o->scissor_is_enable;
}

CustomLayerState* MoveObjectLayer::createLayerState() const
{
    auto* state = new MoveLayerState;
    // Filled through the virtual method, so a subclass that overrides saveLayerState also decides
    // what goes into this snapshot.
    saveLayerState(state);
    return state;
}

void MoveObjectLayer::saveLayerState(CustomLayerState* state) const
{
    auto* s = dynamic_cast<MoveLayerState*>(state);
    if (!s)
        return;
    s->is_loaded = is_loaded;
    s->obj_pos = obj_pos;
    s->obj_size = obj_size;
    s->tex_color = tex_color;
    s->edge_size = edge_size;
    s->smoothness = smoothness;
    s->saturation = m_saturation;
    s->max_norm_grad_dist = m_max_norm_grad_dist;
    s->scissor_is_enable = scissor_is_enable;
}

// A null state or one of another type leaves the layer as it was. The pixels and the photo edges
// are not part of a snapshot and stay untouched.
void MoveObjectLayer::setLayerState(const CustomLayerState* state)
{
    const auto* s = dynamic_cast<const MoveLayerState*>(state);
    if (!s)
        return;
    is_loaded = s->is_loaded;
    obj_pos = s->obj_pos;
    obj_size = s->obj_size;
    tex_color = s->tex_color;
    edge_size = s->edge_size;
    smoothness = s->smoothness;
    m_saturation = s->saturation;
    m_max_norm_grad_dist = s->max_norm_grad_dist;
    scissor_is_enable = s->scissor_is_enable;
    m_needs_redraw = true;
}

// Unlike a snapshot, a copy also takes the photo edges. A pending feathered ramp and the blend
// switch are not passed on, as each serves just one coming call.
void MoveObjectLayer::copyTo(ImageSplitLayer* other) const
{
    MoveLayer::copyTo(other);
    auto* layer = dynamic_cast<MoveObjectLayer*>(other);
    if (!layer || layer == this)
        return;
    layer->is_loaded = is_loaded;
    layer->obj_pos = obj_pos;
    layer->obj_size = obj_size;
    layer->tex_color = tex_color;
    layer->edge_size = edge_size;
    layer->smoothness = smoothness;
    layer->m_saturation = m_saturation;
    layer->m_max_norm_grad_dist = m_max_norm_grad_dist;
    layer->m_photoEdges = m_photoEdges;
    layer->scissor_is_enable = scissor_is_enable;
}

// Components run from 0 to 255, not 0 to 1. They are stored as given and clamped only when drawn;
// an equal colour asks for no redraw.
void MoveObjectLayer::setColor(float r, float g, float b, float a)
{
    const std::array<float, 4> c{r, g, b, a};
    if (c != tex_color) {
        tex_color = c;
        m_needs_redraw = true;
    }
}

void MoveObjectLayer::setEdgeSize(float v)
{
    if (v != edge_size) {
        edge_size = v;
        m_needs_redraw = true;
    }
}

void MoveObjectLayer::setSmoothness(float v)
{
    if (v != smoothness) {
        smoothness = v;
        m_needs_redraw = true;
    }
}

void MoveObjectLayer::setSaturation(float v)
{
    if (v != m_saturation) {
        m_saturation = v;
        m_needs_redraw = true;
    }
}

// The band starts at lo and smoothness moves its upper end from lo towards 1. Edge size 0.5 with
// smoothness 0.5 gives lo = 0.49 and 0.49 + 0.5 · 0.51 = 0.745; smoothness 0 makes both ends
// equal, and edge size 1 starts the band at 0.
std::array<float, 2> MoveObjectLayer::edgeBand(float edgeSize, float smoothnessValue)
{
    const float lo = (1.0f - edgeSize) * 0.98f;
    return {lo, lo + smoothnessValue * (1.0f - lo)};
}

// Stamps the ramp disc on every outline point and keeps the minimum, so a pixel ends with the
// alpha of its nearest outline point, or its own if that was lower. The work grows with outline
// length times disc area. Without any outline nothing changes and the answer is 0.
float MoveObjectLayer::featherEdges(std::uint8_t* rgba, int w, int h, int radius, const MoveContourList* contours)
{
    MoveContourList traced;
    if (!contours) {
        const CImage image(rgba, w, h, false);
        MaskRegionAnalyzer analyzer(image, 0);
        analyzer.traceBoundaries();
        // `traced` lives at function level because `contours` points to it until the stamping is
        // done.
        traced = std::move(analyzer.outlines());
        contours = &traced;
    }
    const std::vector<RampOffset> disc = rampDisc(radius);
    std::vector<std::uint8_t> touched(static_cast<std::size_t>(w) * h, 0);
    int largest = 0;
    for (const MoveContour& contour : *contours)
        for (const MaskRegionAnalyzer::Point& p : contour)
            for (const RampOffset& o : disc) {
                const int col = p.x + o.dx;
                const int row = p.y + o.dy;
                if (col < 0 || row < 0 || col >= w || row >= h)
                    continue;
                const std::size_t pixel = static_cast<std::size_t>(row) * w + col;
                std::uint8_t& a = rgba[pixel * 4 + 3];
                // Transparent pixels stay out of the ramp, and a pixel already brought to 0 cannot
                // go lower.
                if (a == 0)
                    continue;
                a = static_cast<std::uint8_t>(std::min<int>(a, o.alpha));
                touched[pixel] = 1;
            }
    // The top of the ramp as it stands: full in a thick object, lower in a
    // thin one, whose middle is nearer the outline than the radius.
    for (std::size_t pixel = 0; pixel < touched.size(); ++pixel)
        if (touched[pixel])
            largest = std::max<int>(largest, rgba[pixel * 4 + 3]);
    return static_cast<float>(largest) / 255.0f;
}

bool MoveObjectLayer::createFromBuffer(std::uint8_t* rgba, const int bufferSize[2], const int objectSize[2],
                                       const float[2], const float[4], const MoveContourList* contours,
                                       double progressFrom, double progressTo)
{
    // The exchange empties the pending ramp, so it holds for one call and the next buffer is
    // feathered again. Feathering has to come before the tiles are written, because they take
    // their alpha from this buffer.
    const float ramp = m_featheredRamp ? *std::exchange(m_featheredRamp, std::nullopt)
                                       : featherEdges(rgba, bufferSize[0], bufferSize[1], kFeatherRadius, contours);
    {
        const ImageSplit geometry(objectSize[0], objectSize[1], ImageSplit::kTileSide);
        m_imageSplit.assignGeometryFrom(geometry);
    }
    // The row stride comes from the buffer's width, four bytes a pixel, while the area written has
    // the object's size.
    m_imageSplit.writeRectFromFiles(rgba, m_imageSplit.m_image_startx, m_imageSplit.m_image_starty, objectSize[0],
                                    objectSize[1], bufferSize[0] * 4, false, progressFrom, progressTo, false,
                                    nullptr, false);
    tex_color = {255, 255, 255, 255};
    obj_size = {static_cast<float>(objectSize[0]), static_cast<float>(objectSize[1])};
    m_max_norm_grad_dist = ramp;
    is_loaded = true;
    m_needs_redraw = true;
    return true;
}

// The tiles are taken as they are and not rewritten here: feathering changes `rgba`, or the
// private copy read below, and only its largest ramp value is kept. A buffer passed in must hold
// width × height RGBA pixels and has its alpha changed.
bool MoveObjectLayer::createFromImageSplit(const ImageSplit& image, std::uint8_t* rgba,
                                           const MoveContourList* contours)
{
    m_imageSplit.assign(image);
    const int w = m_imageSplit.m_image_width;
    const int h = m_imageSplit.m_image_height;
    std::vector<std::uint8_t> own;
    if (!rgba) {
        // The rectangle includes its last pixel, hence the − 1: a start of 0 and a width of 300
        // give 0 to 299.
        const float rect[4] = {float(m_imageSplit.m_image_startx), float(m_imageSplit.m_image_starty),
                               float(m_imageSplit.m_image_startx + w - 1), float(m_imageSplit.m_image_starty + h - 1)};
        int bw = 0, bh = 0;
        std::vector<std::uint32_t> words = m_imageSplit.readRectFromFiles(rect, &bw, &bh, false, -1);
        own.resize(words.size() * 4);
        // Each word is one pixel; copying the bytes keeps their order in memory, which the
        // feathering reads with alpha as the fourth byte.
        std::memcpy(own.data(), words.data(), own.size());
        rgba = own.data();
    }
    m_max_norm_grad_dist = featherEdges(rgba, w, h, kFeatherRadius, contours);
    tex_color = {255, 255, 255, 255};
    obj_size = {static_cast<float>(w), static_cast<float>(h)};
    is_loaded = true;
    m_needs_redraw = true;
    return true;
}

void MoveObjectLayer::draw()
{
    // Cleared first, so a redraw asked for while drawing is not lost.
    m_needs_redraw = false;
    PhotoEditorImpl* editor = PhotoEditorImpl::sharedInstance();
    const bool scissor = scissor_is_enable;
    if (scissor) {
        const PhotoEditorLayer* current = editor->getCurrentLayer();
        // Without a current layer both corners fall on the same point, and the scissor shrinks to
        // a single pixel.
        const float W = current ? static_cast<float>(current->getWidth()) : 0.0f;
        const float H = current ? static_cast<float>(current->getHeight()) : 0.0f;
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        // Read before applyTransform, so the scissor follows the document's rectangle and not this
        // object's own move or turn.
        const Matrix4 c = MyGL::combinedMatrix();
        const auto toDisplay = [&](float x, float y) {
            const Point3 ndc = matrixTransformPoint({x, y, 0}, c);
            return std::pair{viewport[2] * (ndc.x + 1) / 2, viewport[3] * (ndc.y + 1) / 2};
        };
        const auto [x0, y0] = toDisplay(0, 0);
        const auto [x1, y1] = toDisplay(W, H);
        glEnable(GL_SCISSOR_TEST);
        // The matrix may flip an axis, so the smaller coordinate serves as the corner and the size
        // is taken absolute; glScissor rejects negative sizes. The + 1 keeps the border pixel that
        // truncation would drop.
        glScissor(static_cast<GLint>(std::min(x0, x1)), static_cast<GLint>(std::min(y0, y1)),
                  static_cast<GLsizei>(std::floor(std::abs(x1 - x0) + 1)),
                  static_cast<GLsizei>(std::floor(std::abs(y0 - y1) + 1)));
    }
    applyTransform();
    if (m_blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        // With blending off, colour and alpha reach the target unmixed, which drawWithoutBlending
        // relies on.
        glDisable(GL_BLEND);
    }
    drawTiles();
    glDisable(GL_BLEND);
    MyGL::bindTexture(GL_TEXTURE_2D, 0);
    // Pairs with applyTransform above. drawTiles may return early, so this clean-up stays out
    // here, where it runs in either case.
    MyGL::popMatrix();
    if (scissor)
        glDisable(GL_SCISSOR_TEST);
}

void MoveObjectLayer::drawTiles()
{
    const ImageSplit& split = m_imageSplit;
    if (split.m_image_width <= 0 || split.m_image_height <= 0 || split.tileCount() == 0)
        return;
    const GLProgramId program = KObjectWithTransparencyBorderProgram;
    const GLuint name = *g_program_manager.getProgram(program);
    // A program name of 0 is no usable program, so the object is left undrawn.
    if (name == 0)
        return;
    MYGL_CHECK(glUseProgram(name));
    const GLint* loc = g_locators[program];
    const std::array<float, 2> band = edgeBand(edge_size, smoothness);
    // GL reports −1 for a uniform the linked program does not use, so each one is set only when it
    // has a location.
    if (loc[KEffParam0Loc] >= 0)
        MYGL_CHECK(glUniform1f(loc[KEffParam0Loc], m_saturation * 2));
    if (loc[KEffParam1Loc] >= 0)
        MYGL_CHECK(glUniform2f(loc[KEffParam1Loc], band[0], band[1]));
    if (loc[KEffParam3Loc] >= 0)
        MYGL_CHECK(glUniform1f(loc[KEffParam3Loc], m_max_norm_grad_dist));
    // The setter accepts any float, so values are clamped before rounding: 300 becomes 255 and
    // 127.5 becomes 128.
    const auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 255.0f))); };
    MyGL::color4ub(channel(tex_color[0]), channel(tex_color[1]), channel(tex_color[2]), channel(tex_color[3]));
    const int sx = split.m_image_startx;
    const int sy = split.m_image_starty;
    // The far corner here is start plus size, not the last pixel as in the rectangle read by
    // createFromImageSplit.
    TexturesRenderer::drawImageSplit(&split, sx, sy, sx + split.m_image_width, sy + split.m_image_height, -sx, -sy,
                                     program, GL_LINEAR);
    // The current colour is shared state; back at opaque white, it does not tint what is drawn
    // next.
    MyGL::color4ub(255, 255, 255, 255);
}
