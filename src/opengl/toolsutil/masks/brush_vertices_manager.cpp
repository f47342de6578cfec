/*
 * Turns touches into mask geometry and keeps its undo history. The moves of a touch append
 * vertices to m_objects, or collect a lasso path that becomes fill and outline when the touch
 * ends. A record in m_records names the last object of a step and how many of its vertices belong
 * to the mask; m_history_position picks the current record, -1 being before the first. Undo only
 * moves that position, and the next stroke or clear cuts off what lies beyond it. Strokes are
 * saved to the session's files, and flags ask for a new rendering.
 */
#include "opengl/toolsutil/masks/brush_vertices_manager.h"

#include "base/files.h"
#include "base/geometry.h"
#include "base/log.h"
#include "menus/photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_color_functions.h"
#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/photoeditor/gl_display.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "opengl/photoeditor/session/session_storage.h"
#include "opengl/photoeditor/textures_renderer.h"
#include "opengl/toolsutil/masks/gradients_mask_proxy_render.h"
#include "opengl/toolsutil/masks/offscreen_pass.h"
#include "opengl/toolsutil/masks/partial_apply_options.h"
#include "opengl/toolsutil/masks/screen_proxy_texture.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

namespace {

using masks::OffscreenPass;
using masks::SavedDrawState;
using masks::makeRgbaTexture;
using base::powerOfTwoAtLeast;

/// Half-width of the soft outline of a lasso, in screen pixels.
constexpr int kLassoOutlineHalfWidth = 10;
/// The colour stabiliser remembers this many colours of a stroke.
constexpr std::size_t kColorHistory = 8;

PhotoEditor* editor() { return PhotoEditorImpl::instance(); }

// Maps a screen point into the picture's own coordinates with the model view matrix current at the
// call, so stored vertices keep their place in the picture when the view later moves.
Point3 inverseModelView(float x, float y)
{
    bool singular = false;
    const Matrix4 inverse = matrixInverse(MyGL::getModelViewMatrix(), &singular);
    return matrixTransformPoint({x, y, 0.0f}, inverse);
}

}  // namespace

BrushVerticesManager::BrushVerticesManager()
{
    m_size_unit = static_cast<int>(0.5 * brushRectImageSide());
    MYGL_CHECK(glGenBuffers(1, &m_vbo));
}

BrushVerticesManager::~BrushVerticesManager()
{
    if (m_vbo != 0)
        MYGL_CHECK(glDeleteBuffers(1, &m_vbo));
    for (GLuint texture : {m_screen_lab, m_sample_texture})
        if (texture != 0)
            MYGL_CHECK(glDeleteTextures(1, &texture));
    deleteImageProxies();
}

void BrushVerticesManager::maskChanged()
{
    m_redraw_state = 1;
    m_image_proxy_stale = true;
}

// A second finger's window is timed on the touches' own line, as the touches are.
double BrushVerticesManager::now() const { return m_clock ? m_clock() : toolkitTouchTime(); }

void BrushVerticesManager::attachImageSplit(ImageSplit* split, GLuint framebuffer)
{
    if (!split) {
        BRELVO_LOG("Can't create imsplit state map, image split pointer is 0");
        return;
    }
    m_split = split;
    m_framebuffer = framebuffer;
    m_tile_state.assign(static_cast<std::size_t>(std::max(split->m_num_w * split->m_num_h, 0)), 0);
    m_redraw_state = 1;
    m_image_proxy_stale = true;
    createImageProxies();
}

void BrushVerticesManager::reset()
{
    m_objects.clear();
    m_lasso_vertices.clear();
    m_records.clear();
    m_verticess_offset = 0;
    m_history_position = -1;
    m_clear_index = -1;
    m_written_records = -1;
    m_saved_offset = -1;
    std::fill(m_tile_state.begin(), m_tile_state.end(), 0);
    maskChanged();
    writeStrokeFiles();
}

void BrushVerticesManager::setLassoEdgeSoftness(float softness)
{
    if (softness == m_lasso_softness)
        return;
    m_lasso_softness = softness;
    // closeLasso leaves the outline as the last object, after its fill, so two objects are the
    // least a lasso has. Only the latest lasso changes, and its vertices are edited in place
    // without a new undo step.
    if (m_objects.size() >= 2 && m_objects.back().drawMode == KLassoOutline) {
        for (VertexStruct& v : m_objects.back().vertices)
            v.hardness = softness;
        m_verticess_offset = 0;
        maskChanged();
    }
}

void BrushVerticesManager::setInverted(bool inverted)
{
    if (inverted != m_inverted)
        maskChanged();
    m_inverted = inverted;
}

// Touches.

void BrushVerticesManager::touchBegan(const Touch& touch)
{
    const bool first = touch.firstId != -1;
    const bool second = touch.secondId != -1;
    if (!first && !second)
        return;
    // Exactly one finger down starts the window in which a second finger still means moving the
    // view. Once it has run out, a second finger leaves drawing on.
    if (first != second) {
        m_drawing_enabled = true;
        m_start_time = now();
        m_stroke_taken_back = false;
        m_stroke_opened = false;
    } else if (m_start_time < 0 || now() - m_start_time < kSecondFingerWindow) {
        m_drawing_enabled = false;
    }
    m_touch_state = 1;
}

bool BrushVerticesManager::touchMoved(const Touch& touch)
{
    bool first = touch.firstId != -1;
    bool second = touch.secondId != -1;
    if (m_start_time >= 0 && now() - m_start_time >= kSecondFingerWindow)
        second = false;
    if (!first && !second)
        return false;
    if (first && second) {
        // A second finger soon after the first: the view moves, and the
        // stroke that the first finger began is taken back.
        if (m_stroke_opened && !m_stroke_taken_back && m_history_position >= 0) {
            // Stepping back first makes the open step the redo tail, which truncateRedoTail then
            // deletes with its vertices. The flag keeps further moves of the two fingers from
            // removing older steps.
            --m_history_position;
            truncateRedoTail();
            m_stroke_taken_back = true;
        }
        m_redraw_state = 1;
        m_drawing_enabled = false;
        m_touch_state = 2;
        m_capture_stale = true;
        return false;
    }
    if (!m_drawing_enabled) {
        m_touch_state = 2;
        return false;
    }
    // State 2 means the touch has already moved, so a step opens on the first move only and a tap
    // without a move leaves none. The redo tail must go before the push, or the new record would
    // not be the one at the new position.
    if (m_touch_state != 2) {
        truncateRedoTail();
        if (m_clear_index < 0)
            m_clear_index = 0;
        m_records.push_back({-1, 0});
        ++m_history_position;
        m_stroke_opened = true;
    }
    if (m_draw_mode == 2) {
        if (m_lasso_vertices.empty())
            addLassoPoint(touch.previousX, touch.previousY);
        addLassoPoint(touch.x, touch.y);
    } else if (m_draw_mode == 0 || m_draw_mode == 1) {
        addStrokeSegment(touch.previousX, touch.previousY, touch.x, touch.y, static_cast<int>(m_half_width),
                         m_hardness, m_opacity);
    }
    // Repeated on each move, so the step grows with the stroke. A lasso path is no object yet, so
    // its step stands at the end of the older objects until closeLasso moves it.
    setCurrentRecordToLastObject();
    m_touch_state = 2;
    m_capture_stale = false;
    return true;
}

void BrushVerticesManager::touchEnded(const Touch& touch)
{
    const bool changed = m_stroke_opened && !m_stroke_taken_back;
    m_stroke_opened = false;
    if (m_draw_mode == 2 && !m_lasso_vertices.empty()) {
        // Repeats the first point, x and then y, because closeLasso draws only the edges between
        // neighbouring points.
        m_lasso_vertices.push_back(m_lasso_vertices[0]);
        m_lasso_vertices.push_back(m_lasso_vertices[1]);
        closeLasso();
        m_lasso_vertices.clear();
        maskChanged();
    }
    if (touch.firstId == -1 && touch.secondId == -1)
        m_drawing_enabled = true;
    m_touch_state = 3;
    m_capture_stale = false;
    m_color_history.clear();
    m_start_time = -1.0;
    // Every touch that changed the mask is saved, whether it added vertices
    // to an object or started a new one.
    if (changed && !m_records.empty())
        writeStrokeFiles();
}

// The step takes in the whole last object: with two objects, the last of 11 vertices, the record
// becomes {1, 11}. Earlier records may hold smaller counts of the same object, which is how undo
// can stop inside it.
void BrushVerticesManager::setCurrentRecordToLastObject()
{
    if (m_objects.empty() || m_history_position < 0 || m_history_position >= static_cast<int>(m_records.size()))
        return;
    m_records[static_cast<std::size_t>(m_history_position)] = {
        static_cast<int32_t>(m_objects.size() - 1), static_cast<int32_t>(m_objects.back().vertices.size())};
}

void BrushVerticesManager::addLassoPoint(float x, float y)
{
    // A new path starts where the finger went down.
    m_lasso_vertices.push_back(static_cast<int32_t>(x * 65536.0f));
    // Coordinates are 16.16 fixed point, x and y in turn: 100.5 becomes 6586368. They must stay
    // below 32768 in size to fit 32 bits.
    m_lasso_vertices.push_back(static_cast<int32_t>(y * 65536.0f));
}

// Adds one straight piece of a stroke as a rectangle that reaches the half-width beyond both ends
// and to both sides. Points and width are in screen pixels; the vertices are stored in picture
// coordinates.
void BrushVerticesManager::addStrokeSegment(float x0, float y0, float x1, float y1, int halfWidth, float hardness,
                                            float opacity)
{
    PhotoEditor* e = editor();
    // A brush narrower than a pixel still paints a pixel.
    const int w = std::max(halfWidth, 1);
    int drawMode = m_draw_mode;
    if (m_inverted)
        drawMode = m_draw_mode == KBrushDraw ? KEraserDraw : KBrushDraw;
    const bool colorAware = m_color_aware_strength > 0.0f;
    // Strokes of the same mode and colour awareness share one object, so an object may span many
    // undo steps; the records tell them apart by vertex count.
    if (m_objects.empty() || m_objects.back().drawMode != drawMode || m_objects.back().colorAware != colorAware) {
        m_objects.push_back({GL_TRIANGLE_STRIP, drawMode, colorAware, {}});
        m_verticess_offset = 0;
        writeStrokeFiles();
    }

    // A point without movement gets angle 0 and becomes a square: at (100, 100) with w = 10 it
    // reaches from 90 to 110 both ways.
    const float a = (x0 == x1 && y0 == y1) ? 0.0f : std::atan2(y1 - y0, x1 - x0);
    const float c = std::cos(a);
    const float s = std::sin(a);
    const float fw = static_cast<float>(w);
    const float ax = -s * fw, ay = c * fw;   // left
    const float bx = s * fw, by = -c * fw;   // right
    const float dx = c * fw, dy = s * fw;    // forward
    const float corners[4][2] = {
        {x0 + ax - dx, y0 + ay - dy},  // back left
        {x1 + ax + dx, y1 + ay + dy},  // front left
        {x0 + bx - dx, y0 + by - dy},  // back right
        {x1 + bx + dx, y1 + by + dy},  // front right
    };
    // The rectangle's length over its width, which is 1 + distance / (2 * w). A still point gives
    // 1; a move of 60 pixels with w = 10 gives 80 / 20 = 4, so u runs from -4 to 4.
    const double length = std::hypot(static_cast<double>((x0 - dx) - (x1 + dx)), static_cast<double>((y0 - dy) - (y1 + dy))) /
                          (2.0 * fw);
    const auto l = static_cast<float>(length);

    std::array<float, 4> c0 {};
    std::array<float, 4> c1 {};
    if (colorAware && e) {
        const ViewPoint i0 = e->screenToImageInt(static_cast<int>(x0), static_cast<int>(y0));
        const ViewPoint i1 = e->screenToImageInt(static_cast<int>(x1), static_cast<int>(y1));
        c0 = sampleStableColor(static_cast<int>(i0.x), static_cast<int>(i0.y), 1);
        c1 = sampleStableColor(static_cast<int>(i1.x), static_cast<int>(i1.y), 1);
    }
    const float uv[4][2] = {{-l, -1.0f}, {l, -1.0f}, {-l, 1.0f}, {l, 1.0f}};
    VertexStruct made[4];
    float split[4][2];
    for (int i = 0; i < 4; ++i) {
        VertexStruct& v = made[i];
        const Point3 p = inverseModelView(corners[i][0], corners[i][1]);
        v.x = p.x;
        v.y = p.y;
        v.u = uv[i][0];
        v.v = uv[i][1];
        v.length = l;
        v.hardness = hardness;
        v.opacity = opacity;
        v.leftColor = c0;
        v.rightColor = c1;
        const ViewPoint q = e ? e->screenToImage(corners[i][0], corners[i][1]) : ViewPoint {p.x, p.y};
        v.splitX = split[i][0] = q.x;
        v.splitY = split[i][1] = q.y;
        v.colorAwareStrength = m_color_aware_strength;
    }
    std::vector<VertexStruct>& vertices = m_objects.back().vertices;
    // Doubling the first and last corner makes triangles of no area, so separate rectangles can
    // share one strip. The first piece adds 5 vertices and each later one 6, which starts the real
    // corners at 0, 6, 12 and keeps their winding the same.
    if (!vertices.empty())
        vertices.push_back(made[0]);  // joins the strip
    vertices.insert(vertices.end(), made, made + 4);
    vertices.push_back(made[3]);
    markTiles(split[0], split[1], split[3], split[2]);
}

// Averages the L*a*b* colour of the picture around a point by drawing that block offscreen and
// reading it back. Without a split it gives zeros.
std::array<float, 4> BrushVerticesManager::sampleColor(int x, int y, int radius)
{
    std::array<float, 4> mean {};
    if (!m_split)
        return mean;
    const int w = m_split->m_image_width;
    const int h = m_split->m_image_height;
    // Both ends belong to the block: x = 50 with radius 1 gives 49 to 51, three pixels wide. At x
    // = 0 clamping leaves 0 to 1, two pixels.
    const int x0 = std::max(0, std::min(x - radius, w));
    const int x1 = std::max(0, std::min(x + radius, w));
    const int y0 = std::max(0, std::min(y - radius, h));
    const int y1 = std::max(0, std::min(y + radius, h));
    const int bw = x1 - x0 + 1;
    const int bh = y1 - y0 + 1;
    const int tw = powerOfTwoAtLeast(bw, 4);
    const int th = powerOfTwoAtLeast(bh, 4);
    if (m_sample_texture == 0 || m_sample_size[0] < tw || m_sample_size[1] < th) {
        if (m_sample_texture != 0)
            MYGL_CHECK(glDeleteTextures(1, &m_sample_texture));
        m_sample_texture = makeRgbaTexture(tw, th, GL_NEAREST);
        m_sample_size[0] = tw;
        m_sample_size[1] = th;
    }
    std::vector<uint8_t> pixels(static_cast<std::size_t>(bw * bh * 4));
    {
        const SavedDrawState saved;
        MyGL::pushMatrix();
        const OffscreenPass pass(m_framebuffer, m_sample_texture, m_sample_size[0], m_sample_size[1]);
        if (!pass.complete()) {
            BRELVO_ERROR("Can't bind temp tex");
            std::abort();
        }
        MYGL_CHECK(glDisable(GL_BLEND));
        MYGL_CHECK(glEnable(GL_SCISSOR_TEST));
        MYGL_CHECK(glScissor(0, 0, bw, bh));
        MyGL::loadIdentity(MyGL::KModelView);
        MyGL::color4ub(255, 255, 255, 255);
        // The whole image is drawn at its own size and shifted by -x0, -y0, so the wanted block
        // lands at the origin, where the scissor lets it through.
        TexturesRenderer::drawImageSplit(m_split, 0, 0, w, h, -x0, -y0, KRgbaToCielabProgram, GL_LINEAR);
        MYGL_CHECK(glReadPixels(0, 0, bw, bh, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data()));
        MyGL::popMatrix();
    }
    const auto n = static_cast<float>(bw * bh);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        // Undoes the packing into bytes: the first channel spans 0 to 100, the next two -128 to
        // 128, so byte 128 gives about 0.5 there. The fourth value stays 0.
        mean[0] += pixels[i] / 255.0f * 100.0f;
        mean[1] += (pixels[i + 1] / 255.0f - 0.5f) * 256.0f;
        mean[2] += (pixels[i + 2] / 255.0f - 0.5f) * 256.0f;
    }
    for (int i = 0; i < 3; ++i)
        mean[static_cast<std::size_t>(i)] /= n;
    return mean;
}

// Picks, among the point and four neighbours m_sample_offset away, the colour nearest to those
// already chosen in this stroke, which damps sudden jumps. Once there is a history, each call
// costs five draws and read-backs.
std::array<float, 4> BrushVerticesManager::sampleStableColor(int x, int y, int radius)
{
    std::array<float, 4> chosen = sampleColor(x, y, radius);
    if (!m_color_history.empty()) {
        const int k = m_sample_offset;
        std::array<std::array<float, 4>, 5> candidates {chosen, sampleColor(x - k, y, radius),
                                                        sampleColor(x + k, y, radius), sampleColor(x, y - k, radius),
                                                        sampleColor(x, y + k, radius)};
        float best = -1.0f;
        for (const auto& candidate : candidates) {
            float sum = 0.0f;
            for (const auto& old : m_color_history)
                sum += distance4(candidate, old);
            if (best < 0.0f || sum < best) {
                best = sum;
                chosen = candidate;
            }
        }
    }
    if (m_color_history.size() >= kColorHistory)
        m_color_history.erase(m_color_history.begin());
    m_color_history.push_back(chosen);
    return chosen;
}

// Marks the tiles that a rectangle in image coordinates may touch. It goes along the left edge in
// pieces of one tile step and marks what the bounding box of each piece covers; a single box round
// a long diagonal would take in many tiles far from it. The right edge is taken as parallel to the
// left.
void BrushVerticesManager::markTiles(const float bl[2], const float fl[2], const float fr[2], const float br[2])
{
    if (!m_split) {
        BRELVO_LOG("Can't mark imsplit tex, imsplit pointer is 0");
        return;
    }
    const int columns = m_split->m_num_w;
    const int rows = m_split->m_num_h;
    if (m_tile_state.size() != static_cast<std::size_t>(std::max(columns * rows, 0)))
        m_tile_state.assign(static_cast<std::size_t>(std::max(columns * rows, 0)), 0);
    const float t = static_cast<float>(std::max(m_split->m_tex_size - 1, 1));
    const float ex = fl[0] - bl[0];
    const float ey = fl[1] - bl[1];
    const float len = std::hypot(ex, ey);
    // With t = 256 and a length of 600 there are 3 pieces, 0 to 256, 256 to 512 and 512 to 600. A
    // length of 0 still gives one piece, so a single point marks its tile.
    const int n = std::max(1, static_cast<int>(std::ceil(len / t)));
    const float ux = len > 0.0f ? ex / len : 0.0f;
    const float uy = len > 0.0f ? ey / len : 0.0f;
    for (int i = 0; i < n; ++i) {
        const float a = static_cast<float>(i) * t;
        const float b = i == n - 1 ? len : static_cast<float>(i + 1) * t;
        const float xs[4] = {bl[0] + a * ux, bl[0] + b * ux, br[0] + a * ux, br[0] + b * ux};
        const float ys[4] = {bl[1] + a * uy, bl[1] + b * uy, br[1] + a * uy, br[1] + b * uy};
        const float minX = *std::min_element(xs, xs + 4);
        const float maxX = *std::max_element(xs, xs + 4);
        const float minY = *std::min_element(ys, ys + 4);
        const float maxY = *std::max_element(ys, ys + 4);
        // Clamped to the grid. A box wholly outside leaves c0 above c1, or r0 above r1, and
        // nothing is marked.
        const int c0 = std::max(0, static_cast<int>(std::floor(minX / t)));
        const int c1 = std::min(columns - 1, static_cast<int>(std::floor(maxX / t)));
        const int r0 = std::max(0, static_cast<int>(std::floor(minY / t)));
        const int r1 = std::min(rows - 1, static_cast<int>(std::floor(maxY / t)));
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                m_tile_state[static_cast<std::size_t>(r * columns + c)] = 1;
    }
    (void)fr;
}

// Receives the pieces of the tessellated lasso, three floats to a vertex with the third unused.
// Each call adds an object of its own, so one lasso can leave several fills.
void BrushVerticesManager::onPrimitive(const float* vertices, int count, unsigned int type)
{
    GeometricObject object {static_cast<int32_t>(type), KLassoFill, false, {}};
    for (int i = 0; i < count; ++i) {
        const float sx = vertices[i * 3];
        const float sy = vertices[i * 3 + 1];
        const Point3 p = inverseModelView(sx, sy);
        VertexStruct v;
        v.x = p.x;
        v.y = p.y;
        v.length = 1.0f;
        // The fill covers the inside with the brush's opacity.
        v.opacity = m_opacity;
        object.vertices.push_back(v);
        if (PhotoEditor* e = editor()) {
            const ViewPoint q = e->screenToImage(sx, sy);
            const float corner[2] = {q.x, q.y};
            markTiles(corner, corner, corner, corner);
        }
    }
    m_objects.push_back(std::move(object));
    m_verticess_offset = 0;
}

// Expects the path closed, its first point repeated at the end. The fill objects come first,
// through onPrimitive, and the outline after them; setLassoEdgeSoftness relies on that order.
void BrushVerticesManager::closeLasso()
{
    setPolygonCallbackFunctor(this);
    tessellatePolygon(m_lasso_vertices);
    setPolygonCallbackFunctor(nullptr);
    // The soft outline: one strip along the closed path.
    const int mode = m_draw_mode;
    // addStrokeSegment takes the mode from m_draw_mode, so it is swapped for the outline and put
    // back afterwards.
    m_draw_mode = KLassoOutline;
    const std::size_t points = m_lasso_vertices.size() / 2;
    for (std::size_t i = 0; i + 1 < points; ++i) {
        const auto x0 = static_cast<float>(m_lasso_vertices[i * 2] >> 16);
        const auto y0 = static_cast<float>(m_lasso_vertices[i * 2 + 1] >> 16);
        const auto x1 = static_cast<float>(m_lasso_vertices[i * 2 + 2] >> 16);
        const auto y1 = static_cast<float>(m_lasso_vertices[i * 2 + 3] >> 16);
        addStrokeSegment(x0, y0, x1, y1, kLassoOutlineHalfWidth, m_lasso_softness, m_opacity);
    }
    m_draw_mode = mode;
    // The step opened by touchMoved now ends at the outline, so one undo takes away fill and
    // outline together.
    setCurrentRecordToLastObject();
    writeStrokeFiles();
}

// History.

void BrushVerticesManager::truncateRedoTail()
{
    if (m_history_position >= static_cast<int>(m_records.size()) - 1)
        return;
    if (m_history_position < 0) {
        m_objects.clear();
        m_records.clear();
    } else {
        // The record says what is left. With records {0, 5}, {0, 11}, {1, 5} and position 0,
        // object 1 goes, object 0 is cut to 5 vertices and one record stays.
        const Record r = m_records[static_cast<std::size_t>(m_history_position)];
        if (r.object >= 0 && r.object < static_cast<int>(m_objects.size())) {
            m_objects.resize(static_cast<std::size_t>(r.object) + 1);
            auto& vertices = m_objects.back().vertices;
            if (static_cast<int>(vertices.size()) > r.count)
                vertices.resize(static_cast<std::size_t>(r.count));
        } else if (r.object < 0) {
            m_objects.clear();
        }
        m_records.resize(static_cast<std::size_t>(m_history_position) + 1);
    }
    m_verticess_offset = 0;
    writeStrokeFiles();
    m_redraw_state = 1;
    m_image_proxy_stale = true;
}

void BrushVerticesManager::setHistoryPosition(int position)
{
    m_history_position = std::clamp(position, -1, static_cast<int>(m_records.size()) - 1);
    maskChanged();
}

void BrushVerticesManager::clearAll()
{
    truncateRedoTail();
    // The first object index after the current step. From {1, 11} it is 2, and the marker becomes
    // {2, 0}; at position -1 there is nothing to clear and appendClearMarker returns at once.
    m_clear_index = m_history_position < 0 ? 0 : m_records[static_cast<std::size_t>(m_history_position)].object + 1;
    appendClearMarker();
    writeStrokeFiles();
    m_redraw_state = 1;
    m_image_proxy_stale = true;
}

void BrushVerticesManager::appendClearMarker()
{
    if (m_history_position < 0 || m_history_position >= static_cast<int>(m_records.size()))
        return;
    if (m_clear_index != m_records[static_cast<std::size_t>(m_history_position)].object + 1)
        return;
    // A clear is a step that undo can leave again: an empty object and a record of 0 vertices. The
    // object has to be there, since a record pointing past the list would be refused on reading.
    m_objects.push_back({GL_TRIANGLE_STRIP, m_draw_mode, false, {}});
    m_records.push_back({m_clear_index, 0});
    ++m_history_position;
    maskChanged();
    writeStrokeFiles();
}

bool BrushVerticesManager::isMaskEmpty() const
{
    // Judges by the history and not by pixels, so a mask whose strokes were all rubbed out still
    // counts as painted.
    if (m_clear_index < 0 || m_history_position < 0 || m_history_position >= static_cast<int>(m_records.size()))
        return true;
    const Record& r = m_records[static_cast<std::size_t>(m_history_position)];
    return r.object < m_clear_index || r.count == 0;
}

// Stroke files.

std::array<std::filesystem::path, 3> BrushVerticesManager::strokeFilePaths() const
{
    // Without an editor, a host or a session folder all three paths are empty, which callers take
    // as nowhere to save.
    PhotoEditor* e = editor();
    PhotoEditorUserInterface* host = e ? e->getUserInterface() : nullptr;
    const std::optional<std::string> dir = host ? host->getSessionDirectory() : std::nullopt;
    if (!dir || dir->empty())
        return {};
    return BrushStrokeFiles::in(*dir);
}

bool BrushVerticesManager::openStrokeFiles()
{
    // Nothing is written here: the files of a session that is being
    // continued must stay until they are read, whichever comes first. Every
    // change of the mask writes them whole.
    return !strokeFilePaths()[0].empty();
}

void BrushVerticesManager::closeStrokeFiles() { BrushStrokeFiles::remove(strokeFilePaths()); }

bool BrushVerticesManager::writeStrokeFiles()
{
    const auto paths = strokeFilePaths();
    if (paths[0].empty() || !BrushStrokeFiles::write(paths, m_objects, m_records))
        return false;
    m_written_records = static_cast<int>(m_records.size());
    return true;
}

bool BrushVerticesManager::readStrokeFiles(const std::filesystem::path& objectsPath,
                                           const std::filesystem::path& endsPath,
                                           const std::filesystem::path& recordsPath)
{
    std::optional<BrushStrokeFiles::Strokes> strokes = BrushStrokeFiles::read({objectsPath, endsPath, recordsPath});
    if (!strokes) {
        // A failed read also drops the mask held before, so objects and records cannot disagree.
        // On success the position is left for the caller to bring into range.
        m_objects.clear();
        m_records.clear();
        m_history_position = -1;
        m_clear_index = -1;
        m_verticess_offset = 0;
        return false;
    }
    m_objects = std::move(strokes->objects);
    m_records = std::move(strokes->records);
    m_written_records = static_cast<int>(m_records.size());
    return true;
}

// Serves both saving and loading, and saving ends at the isLoading test. The strokes themselves
// are not put in the storage, only their paths.
void BrushVerticesManager::serialize(SessionStorage* storage)
{
    if (!storage)
        return;
    if (!m_tile_state.empty())
        storage->serializeBinaryInto("imsplit_tex_state_map", m_tile_state);
    const auto paths = strokeFilePaths();
    std::string objects = paths[0].string();
    std::string ends = paths[1].string();
    std::string records = paths[2].string();
    serializeValue(storage, "bin_file_path", objects);
    serializeValue(storage, "bin_file_inf_path", ends);
    serializeValue(storage, "bin_file_undo_path", records);
    if (!storage->isLoading())
        return;
    // Only the fixed names in this session's folder are read, whatever
    // paths the session names.
    if (!paths[0].empty() && !readStrokeFiles(paths[0], paths[1], paths[2])) {
        // Without this, tile marks taken from the storage would stand for strokes that are gone.
        std::fill(m_tile_state.begin(), m_tile_state.end(), 0);
        // A mask never painted leaves no files; any file there is one the
        // mask could not be read from.
        std::error_code error;
        const bool damaged = std::any_of(paths.begin(), paths.end(), [&](const std::filesystem::path& path) {
            return std::filesystem::exists(path, error);
        });
        PhotoEditor* e = editor();
        if (PhotoEditorUserInterface* host = e ? e->getUserInterface() : nullptr; damaged && host)
            host->displayModalMessage(kDamagedStrokesText);
    }
    // The position may lie beyond the records just read: 7 with three records becomes 2, and with
    // none it becomes -1.
    m_history_position = std::clamp(m_history_position, -1, static_cast<int>(m_records.size()) - 1);
    m_saved_offset = -1;
    m_verticess_offset = 0;
    m_redraw_state = 1;
    m_image_proxy_stale = true;
}
