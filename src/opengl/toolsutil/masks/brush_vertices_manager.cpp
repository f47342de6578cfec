#include "opengl/toolsutil/masks/brush_vertices_manager.h"

#include "base/files.h"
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

/// Half-width of the soft outline of a lasso, in screen pixels.
constexpr int kLassoOutlineHalfWidth = 10;
/// A second finger this soon after the first cancels the stroke.
constexpr double kSecondFingerWindow = 1.0;
/// The colour stabiliser remembers this many colours of a stroke.
constexpr std::size_t kColorHistory = 8;

PhotoEditor* editor() { return PhotoEditorImpl::instance(); }

int powerOfTwoAtLeast(int n, int from = 1)
{
    int p = from;
    while (p < n)
        p <<= 1;
    return p;
}

GLuint makeTexture(int width, int height, GLint filter)
{
    GLuint texture = 0;
    MYGL_CHECK(glGenTextures(1, &texture));
    MyGL::bindClampedTexture(GL_TEXTURE0, texture, filter);
    MYGL_CHECK(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr));
    return texture;
}

Point3 inverseModelView(float x, float y)
{
    bool singular = false;
    const Matrix4 inverse = matrixInverse(MyGL::getModelViewMatrix(), &singular);
    return matrixTransformPoint({x, y, 0.0f}, inverse);
}

/// Scissor and blending as they were, on every way out.
class SavedDrawState {
public:
    SavedDrawState()
    {
        m_scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
        m_blend = glIsEnabled(GL_BLEND) == GL_TRUE;
        MYGL_CHECK(glGetIntegerv(GL_SCISSOR_BOX, m_box));
    }
    ~SavedDrawState()
    {
        if (m_scissor)
            MYGL_CHECK(glEnable(GL_SCISSOR_TEST));
        else
            MYGL_CHECK(glDisable(GL_SCISSOR_TEST));
        MYGL_CHECK(glScissor(m_box[0], m_box[1], m_box[2], m_box[3]));
        if (m_blend)
            MYGL_CHECK(glEnable(GL_BLEND));
        else
            MYGL_CHECK(glDisable(GL_BLEND));
        MYGL_CHECK(glBlendEquation(GL_FUNC_ADD));
        MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
        MYGL_CHECK(glColorMask(1, 1, 1, 1));
    }
    SavedDrawState(const SavedDrawState&) = delete;
    SavedDrawState& operator=(const SavedDrawState&) = delete;

private:
    bool m_scissor = false;
    bool m_blend = false;
    GLint m_box[4] = {};
};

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

double BrushVerticesManager::now() const { return m_clock ? m_clock() : toolkitCanvasTime(); }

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
    m_lasso_vertices.push_back(static_cast<int32_t>(y * 65536.0f));
}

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
    if (m_objects.empty() || m_objects.back().drawMode != drawMode || m_objects.back().colorAware != colorAware) {
        m_objects.push_back({GL_TRIANGLE_STRIP, drawMode, colorAware, {}});
        m_verticess_offset = 0;
        writeStrokeFiles();
    }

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
    if (!vertices.empty())
        vertices.push_back(made[0]);  // joins the strip
    vertices.insert(vertices.end(), made, made + 4);
    vertices.push_back(made[3]);
    markTiles(split[0], split[1], split[3], split[2]);
}

std::array<float, 4> BrushVerticesManager::sampleColor(int x, int y, int radius)
{
    std::array<float, 4> mean {};
    if (!m_split)
        return mean;
    const int w = m_split->m_image_width;
    const int h = m_split->m_image_height;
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
        m_sample_texture = makeTexture(tw, th, GL_NEAREST);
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
        TexturesRenderer::drawImageSplit(m_split, 0, 0, w, h, -x0, -y0, KRgbaToCielabProgram, GL_LINEAR);
        MYGL_CHECK(glReadPixels(0, 0, bw, bh, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data()));
        MyGL::popMatrix();
    }
    const auto n = static_cast<float>(bw * bh);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        mean[0] += pixels[i] / 255.0f * 100.0f;
        mean[1] += (pixels[i + 1] / 255.0f - 0.5f) * 256.0f;
        mean[2] += (pixels[i + 2] / 255.0f - 0.5f) * 256.0f;
    }
    for (int i = 0; i < 3; ++i)
        mean[static_cast<std::size_t>(i)] /= n;
    return mean;
}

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

void BrushVerticesManager::closeLasso()
{
    setPolygonCallbackFunctor(this);
    tessellatePolygon(m_lasso_vertices);
    setPolygonCallbackFunctor(nullptr);
    // The soft outline: one strip along the closed path.
    const int mode = m_draw_mode;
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
    m_objects.push_back({GL_TRIANGLE_STRIP, m_draw_mode, false, {}});
    m_records.push_back({m_clear_index, 0});
    ++m_history_position;
    maskChanged();
    writeStrokeFiles();
}

bool BrushVerticesManager::isMaskEmpty() const
{
    if (m_clear_index < 0 || m_history_position < 0 || m_history_position >= static_cast<int>(m_records.size()))
        return true;
    const Record& r = m_records[static_cast<std::size_t>(m_history_position)];
    return r.object < m_clear_index || r.count == 0;
}

// Stroke files.

std::array<std::filesystem::path, 3> BrushVerticesManager::strokeFilePaths() const
{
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
    if (!paths[0].empty() && !readStrokeFiles(paths[0], paths[1], paths[2]))
        std::fill(m_tile_state.begin(), m_tile_state.end(), 0);
    m_history_position = std::clamp(m_history_position, -1, static_cast<int>(m_records.size()) - 1);
    m_saved_offset = -1;
    m_verticess_offset = 0;
    m_redraw_state = 1;
    m_image_proxy_stale = true;
}

// Drawing.

namespace {

Matrix4 orthographic(float width, float height)
{
    Matrix4 m {};
    m.matr[0] = 2.0f / width;
    m.matr[5] = 2.0f / height;
    m.matr[10] = -1.0f / 200.0f;
    m.matr[12] = -1.0f;
    m.matr[13] = -1.0f;
    m.matr[15] = 1.0f;
    return m;
}

void attribute(GLint location, int size, std::size_t offset)
{
    if (location < 0)
        return;
    MYGL_CHECK(glVertexAttribPointer(static_cast<GLuint>(location), size, GL_FLOAT, GL_FALSE,
                                     static_cast<GLsizei>(sizeof(VertexStruct)),
                                     reinterpret_cast<const void*>(offset)));
    MYGL_CHECK(glEnableVertexAttribArray(static_cast<GLuint>(location)));
}

void disableAttribute(GLint location)
{
    if (location >= 0)
        MYGL_CHECK(glDisableVertexAttribArray(static_cast<GLuint>(location)));
}

/// `texture` over the rectangle (x, y, w, h) of the current target with `program`.
void drawTextureRect(GLuint texture, float x, float y, float w, float h, int32_t u1, int32_t v1, GLProgramId program,
                     GLint filter = GL_LINEAR)
{
    MyGL::bindClampedTexture(GL_TEXTURE0, texture, filter);
    MyGL::drawTexRectx(static_cast<int32_t>(x * 65536.0f), static_cast<int32_t>(y * 65536.0f),
                       static_cast<int32_t>(w * 65536.0f), static_cast<int32_t>(h * 65536.0f), 0, 0, 0, u1, v1,
                       program, 0);
}

/// An off-screen pass of the display must work: without it there is no
/// canvas to show.
void requireComplete(const OffscreenPass& pass)
{
    if (!pass.complete()) {
        BRELVO_ERROR("CheckFramebufferStatus error");
        std::abort();
    }
}

/// The effect's colours into the pass's target, its mask alpha kept.
void beginEffectColours(bool keep)
{
    MYGL_CHECK(glDisable(GL_SCISSOR_TEST));
    if (!keep)
        masks::clearTo(true, true, true, true);
    MYGL_CHECK(glDisable(GL_BLEND));
    MYGL_CHECK(glColorMask(1, 1, 1, 0));
    MyGL::color4ub(255, 255, 255, 255);
}

/// The program, with its colour set, that lays a proxy over the photo: the
/// effect where the mask is, or the mask in red; the inverse alpha when
/// inverted.
GLProgramId beginMaskDisplay(bool overlay, bool inverted)
{
    MYGL_CHECK(glEnable(GL_BLEND));
    MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    MYGL_CHECK(glColorMask(1, 1, 1, 0));
    if (overlay) {
        MyGL::color4ub(255, 0, 0, 178);
        return inverted ? KSingleColorTexMaskInverseAlphaProgram : KSingleColorTexMaskProgram;
    }
    MyGL::color4ub(255, 255, 255, 255);
    return inverted ? KSingleTextureInverseAlphaProgram : KSingleTextureProgram;
}

}  // namespace

void BrushVerticesManager::drawStrokes(GLuint, int, int, GLuint lab, int labWidth, int labHeight, bool apply)
{
    if (m_history_position < 0 || m_history_position >= static_cast<int>(m_records.size()))
        return;
    const Record current = m_records[static_cast<std::size_t>(m_history_position)];
    const int o = current.object;
    if (o < 0 || o >= static_cast<int>(m_objects.size()))
        return;
    const Matrix4 modelView = MyGL::getModelViewMatrix();
    const Matrix4 transform = matrixMultiply(modelView, MyGL::getProjectionMatrix());
    const Matrix4 labView = matrixMultiply(modelView, orthographic(static_cast<float>(std::max(labWidth, 1)),
                                                                   static_cast<float>(std::max(labHeight, 1))));
    const int first = m_verticess_offset > 0 ? o : std::max(m_clear_index, 0);
    MYGL_CHECK(glColorMask(0, 0, 0, 1));
    MYGL_CHECK(glEnable(GL_BLEND));
    MYGL_CHECK(glBindBuffer(GL_ARRAY_BUFFER, m_vbo));
    for (int j = first; j <= o; ++j) {
        const GeometricObject& object = m_objects[static_cast<std::size_t>(j)];
        const int n = j == o ? std::min(current.count, static_cast<int>(object.vertices.size()))
                             : static_cast<int>(object.vertices.size());
        const int start = j == o ? m_verticess_offset : 0;
        const int k = n - start;
        if (k < 1 || start < 0)
            continue;
        const bool erase = object.drawMode == KEraserDraw;
        const bool colorAware = object.colorAware && object.drawMode == KBrushDraw;
        GLProgramId program = KBrushProgram;
        if (erase)
            program = KBrushInverseProgram;
        else if (object.drawMode == KLassoOutline)
            program = KLassoWithBorderProgram;
        else if (colorAware)
            program = apply ? KBrushColorAwareApplyProgram : KBrushColorAwareProgram;
        MYGL_CHECK(glBlendEquation(erase ? GL_MIN_EXT : GL_MAX_EXT));
        MYGL_CHECK(glUseProgram(*g_program_manager.getProgram(program)));
        const GLint* loc = g_locators[program];
        MYGL_CHECK(glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(k * sizeof(VertexStruct)),
                                object.vertices.data() + start, GL_DYNAMIC_DRAW));
        attribute(loc[KVertexLoc], 2, offsetof(VertexStruct, x));
        attribute(loc[KTexCoordLoc2], 2, offsetof(VertexStruct, u));
        attribute(loc[KBrushPropertiesLoc], 3, offsetof(VertexStruct, length));
        if (colorAware) {
            MyGL::bindClampedTexture(GL_TEXTURE1, lab, GL_LINEAR);
            MYGL_CHECK(glUniform1i(loc[KEffMask0Loc], 1));
            attribute(loc[KBrushLeftColorLoc], 4, offsetof(VertexStruct, leftColor));
            attribute(loc[KBrushRightColorLoc], 4, offsetof(VertexStruct, rightColor));
            attribute(loc[KImsplitCoordLoc], 2, offsetof(VertexStruct, splitX));
            attribute(loc[KColorAwareStrengthLoc], 1, offsetof(VertexStruct, colorAwareStrength));
            MYGL_CHECK(glUniformMatrix4fv(loc[KViewMatrLoc], 1, GL_FALSE, labView.matr));
        }
        MYGL_CHECK(glUniform4f(loc[KColorLoc], 0.0f, 1.0f, 0.0f, 1.0f));
        MYGL_CHECK(glUniformMatrix4fv(loc[KEffParam0Loc], 1, GL_FALSE, transform.matr));
        // A strip ends with a copy of its last vertex, which joins the next
        // segment; fills are drawn whole.
        const int count = object.drawMode == KLassoFill ? k : k - 1;
        if (count >= 3)
            MYGL_CHECK(glDrawArrays(static_cast<GLenum>(object.mode), 0, count));
        for (GLLocationId id : {KVertexLoc, KTexCoordLoc2, KBrushPropertiesLoc, KBrushLeftColorLoc,
                                KBrushRightColorLoc, KImsplitCoordLoc, KColorAwareStrengthLoc})
            disableAttribute(loc[id]);
        if (colorAware) {
            MyGL::bindClampedTexture(GL_TEXTURE1, 0, GL_LINEAR);
            MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
        }
    }
    MYGL_CHECK(glBindBuffer(GL_ARRAY_BUFFER, 0));
    MYGL_CHECK(glBlendEquation(GL_FUNC_ADD));
    MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    MYGL_CHECK(glColorMask(1, 1, 1, 1));
}

void BrushVerticesManager::renderVisibleImageLab()
{
    ScreenProxyTexture& proxy = ScreenProxyTexture::instance();
    proxy.textureForScreen();
    const ScreenProxyTexture::Size size = proxy.textureSize();
    if (size.width == 0)
        return;
    if (m_screen_lab == 0 || m_screen_lab_size[0] != size.width || m_screen_lab_size[1] != size.height) {
        if (m_screen_lab != 0)
            MYGL_CHECK(glDeleteTextures(1, &m_screen_lab));
        m_screen_lab = makeTexture(size.width, size.height, GL_LINEAR);
        m_screen_lab_size[0] = size.width;
        m_screen_lab_size[1] = size.height;
    }
    const SavedDrawState saved;
    const OffscreenPass pass(m_framebuffer, m_screen_lab, size.width, size.height);
    requireComplete(pass);
    MYGL_CHECK(glDisable(GL_SCISSOR_TEST));
    MYGL_CHECK(glDisable(GL_BLEND));
    masks::clearTo(true, true, true, true);
    MyGL::color4ub(255, 255, 255, 255);
    TexturesRenderer::drawImageSplit(m_split, 0, 0, m_split->m_image_width, m_split->m_image_height, 0, 0,
                                     KRgbaToCielabProgram, GL_LINEAR);
}

void BrushVerticesManager::renderEffectToScreenProxy(TexRenderer* effect, bool keep)
{
    ScreenProxyTexture& proxy = ScreenProxyTexture::instance();
    const GLuint texture = proxy.textureForScreen();
    const ScreenProxyTexture::Size size = proxy.textureSize();
    if (texture == 0)
        return;
    const SavedDrawState saved;
    const OffscreenPass pass(m_framebuffer, texture, size.width, size.height);
    requireComplete(pass);
    beginEffectColours(keep);
    if (effect)
        effect->render();
    MYGL_CHECK(glColorMask(1, 1, 1, 1));
}

void BrushVerticesManager::drawStrokesToScreenProxy()
{
    ScreenProxyTexture& proxy = ScreenProxyTexture::instance();
    const GLuint texture = proxy.textureForScreen();
    const ScreenProxyTexture::Size size = proxy.textureSize();
    if (texture == 0)
        return;
    const SavedDrawState saved;
    const OffscreenPass pass(m_framebuffer, texture, size.width, size.height);
    requireComplete(pass);
    MYGL_CHECK(glDisable(GL_SCISSOR_TEST));
    drawStrokes(texture, size.width, size.height, m_screen_lab, m_screen_lab_size[0], m_screen_lab_size[1], false);
}

void BrushVerticesManager::drawScreenProxy()
{
    if (m_history_position >= 0 && m_history_position < static_cast<int>(m_records.size())) {
        const int o = m_records[static_cast<std::size_t>(m_history_position)].object;
        if (o >= 0 && o < static_cast<int>(m_objects.size()))
            m_verticess_offset = static_cast<int>(m_objects[static_cast<std::size_t>(o)].vertices.size());
    }
    ScreenProxyTexture& proxy = ScreenProxyTexture::instance();
    const GLuint texture = proxy.textureForScreen();
    const ScreenProxyTexture::Size size = proxy.textureSize();
    if (!m_split)
        return;
    MyGL::color4ub(255, 255, 255, 255);
    MYGL_CHECK(glDisable(GL_BLEND));
    TexturesRenderer::drawImageSplit(m_split, 0, 0, m_split->m_image_width, m_split->m_image_height, 0, 0,
                                     KSingleTextureProgram, GL_LINEAR);
    if (texture == 0)
        return;
    // The effect over the photo where the mask is, or the mask in red.
    const GLProgramId program = beginMaskDisplay(m_overlay, m_inverted);
    MyGL::pushMatrix();
    MyGL::loadIdentity(MyGL::KModelView);
    // Screen pixel for screen pixel: filtering would mix in what lies
    // beyond the photo's edge.
    drawTextureRect(texture, 0, 0, static_cast<float>(size.width), static_cast<float>(size.height), MyGL::kFixedOne,
                    MyGL::kFixedOne, program, GL_NEAREST);
    MyGL::popMatrix();
    MyGL::color4ub(255, 255, 255, 255);
    MYGL_CHECK(glColorMask(1, 1, 1, 1));
    MYGL_CHECK(glDisable(GL_BLEND));
}

void BrushVerticesManager::drawLassoPath()
{
    if (m_lasso_vertices.size() < 4)
        return;
    std::vector<float> points;
    points.reserve(m_lasso_vertices.size() / 2 * 3);
    for (std::size_t i = 0; i + 1 < m_lasso_vertices.size(); i += 2) {
        points.push_back(static_cast<float>(m_lasso_vertices[i]) / 65536.0f);
        points.push_back(static_cast<float>(m_lasso_vertices[i + 1]) / 65536.0f);
        points.push_back(0.0f);
    }
    const GLProgramId program = KNoTextureWithTrMatrProgram;
    MYGL_CHECK(glUseProgram(*g_program_manager.getProgram(program)));
    const GLint* loc = g_locators[program];
    MYGL_CHECK(glUniform4f(loc[KColorLoc], 1.0f, 0.0f, 0.0f, 1.0f));
    // The path is in screen pixels: the projection alone places it.
    const Matrix4 projection = MyGL::getProjectionMatrix();
    MYGL_CHECK(glUniformMatrix4fv(loc[KViewMatrLoc], 1, GL_FALSE, projection.matr));
    MYGL_CHECK(glVertexAttribPointer(static_cast<GLuint>(loc[KVertexLoc]), 3, GL_FLOAT, GL_FALSE, 0, points.data()));
    MYGL_CHECK(glEnableVertexAttribArray(static_cast<GLuint>(loc[KVertexLoc])));
    MYGL_CHECK(glDrawArrays(GL_LINE_STRIP, 0, static_cast<GLsizei>(points.size() / 3)));
    MYGL_CHECK(glDisableVertexAttribArray(static_cast<GLuint>(loc[KVertexLoc])));
}

void BrushVerticesManager::draw(TexRenderer* effect, bool noDisplay, bool finalPass)
{
    if (!m_split)
        return;
    const SavedDrawState saved;
    appendClearMarker();
    if (finalPass) {
        drawScreenProxy();
        return;
    }
    const bool colorAware = std::any_of(m_objects.begin(), m_objects.end(),
                                        [](const GeometricObject& o) { return o.colorAware; });
    // The screen texture holds the picture as it was shown: a zoom, a pan or
    // another window size draws it anew. While the view keeps moving (a pinch,
    // or the wheel frame after frame) the whole-image copy stands in for it.
    const Matrix4 view = matrixMultiply(MyGL::getModelViewMatrix(), MyGL::getProjectionMatrix());
    const bool moved = m_view_shown && !matrixEquals(view, m_shown_view);
    if (moved)
        m_redraw_state = 1;
    m_shown_view = view;
    m_view_shown = true;
    const bool viewMoving = m_capture_stale || (moved && m_view_was_moving && m_touch_state != 2);
    m_view_was_moving = moved;
    if (viewMoving && !noDisplay && m_image_proxy != 0) {
        if (m_image_proxy_stale)
            rebuildImageProxy(effect, colorAware);
        drawImageProxy();
        m_showing_image_proxy = true;
        drawLassoPath();
        return;
    }
    m_showing_image_proxy = false;
    if (m_redraw_state == 1 || noDisplay) {
        if (colorAware || m_color_aware_strength > 0.0f)
            renderVisibleImageLab();
        if (m_gradient)
            m_gradient->invalidate();
        renderEffectToScreenProxy(effect, false);
        m_verticess_offset = 0;
        drawStrokesToScreenProxy();
        if (!noDisplay && m_image_proxy_stale)
            rebuildImageProxy(effect, colorAware);
    } else if (m_redraw_state == 2) {
        renderEffectToScreenProxy(effect, true);
        if (!m_image_proxy_stale)
            renderToImageProxy(effect, true);
    } else {
        drawStrokesToScreenProxy();
        addYoungStrokesToImageProxy();
    }
    m_redraw_state = 0;
    if (noDisplay)
        return;
    PhotoEditor* e = editor();
    const GLDisplay* display = PhotoEditorImpl::getDisplay();
    if (e && display) {
        // Inverted, the mask reaches everywhere but must end at the photo.
        const ViewPoint a = e->imageToScreen(0, 0);
        const ViewPoint b = e->imageToScreen(static_cast<float>(m_split->m_image_width),
                                             static_cast<float>(m_split->m_image_height));
        const int x0 = static_cast<int>(std::lround(std::min(a.x, b.x)));
        const int x1 = static_cast<int>(std::lround(std::max(a.x, b.x)));
        const int y0 = static_cast<int>(std::lround(std::min(a.y, b.y)));
        const int y1 = static_cast<int>(std::lround(std::max(a.y, b.y)));
        MYGL_CHECK(glEnable(GL_SCISSOR_TEST));
        MYGL_CHECK(glScissor(x0, display->getHeight() - y1, x1 - x0, y1 - y0));
    }
    drawScreenProxy();
    MYGL_CHECK(glDisable(GL_SCISSOR_TEST));
    drawLassoPath();
}

void BrushVerticesManager::requestImageCapture()
{
    if (m_touch_state == 0 || m_touch_state == 3)
        m_capture_stale = true;
}

void BrushVerticesManager::captureImage()
{
    if (m_touch_state != 0 && m_touch_state != 3)
        return;
    m_capture_stale = false;
    m_view_was_moving = false;
    m_redraw_state = 1;
}

// The whole-image copy.

void BrushVerticesManager::deleteImageProxies()
{
    for (GLuint* texture : {&m_image_proxy, &m_image_lab})
        if (*texture != 0) {
            MYGL_CHECK(glDeleteTextures(1, texture));
            *texture = 0;
        }
}

void BrushVerticesManager::createImageProxies()
{
    deleteImageProxies();
    const GLDisplay* display = PhotoEditorImpl::getDisplay();
    const int width = m_split->m_image_width;
    const int height = m_split->m_image_height;
    if (!display || width <= 0 || height <= 0)
        return;
    GLint maxSide = 0;
    MYGL_CHECK(glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide));
    // The photo's long side becomes the display's short side.
    const int shortSide = std::min(display->getWidth(), display->getHeight());
    m_image_scale = static_cast<float>(std::max(shortSide, 1)) / static_cast<float>(std::max(width, height));
    m_image_used[0] = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * m_image_scale)));
    m_image_used[1] = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * m_image_scale)));
    m_image_size[0] = powerOfTwoAtLeast(m_image_used[0]);
    m_image_size[1] = powerOfTwoAtLeast(m_image_used[1]);
    if (m_image_size[0] > maxSide || m_image_size[1] > maxSide)
        return;
    m_image_proxy = makeTexture(m_image_size[0], m_image_size[1], GL_LINEAR);
    m_image_lab = makeTexture(m_image_size[0], m_image_size[1], GL_LINEAR);
    m_image_proxy_stale = true;
}

void BrushVerticesManager::renderToImageProxy(TexRenderer* effect, bool keep)
{
    if (m_image_proxy == 0 || !effect)
        return;
    const SavedDrawState saved;
    const OffscreenPass pass(m_framebuffer, m_image_proxy, m_image_size[0], m_image_size[1]);
    requireComplete(pass);
    beginEffectColours(keep);
    MyGL::pushMatrix();
    MyGL::loadIdentity(MyGL::KModelView);
    MyGL::scalef(m_image_scale, m_image_scale, 1.0f);
    // The tool's renderer is limited to what the screen shows; here it
    // draws the whole photo.
    int region[6];
    effect->getRegion(region[0], region[1], region[2], region[3], region[4], region[5]);
    effect->setRegion(0, 0, m_split->m_image_width, m_split->m_image_height, 0, 0);
    effect->render();
    effect->setRegion(region[0], region[1], region[2], region[3], region[4], region[5]);
    MyGL::popMatrix();
    MYGL_CHECK(glColorMask(1, 1, 1, 1));
}

void BrushVerticesManager::drawStrokesToImageProxy()
{
    if (m_image_proxy == 0)
        return;
    const SavedDrawState saved;
    const OffscreenPass pass(m_framebuffer, m_image_proxy, m_image_size[0], m_image_size[1]);
    requireComplete(pass);
    MYGL_CHECK(glDisable(GL_SCISSOR_TEST));
    MyGL::pushMatrix();
    MyGL::loadIdentity(MyGL::KModelView);
    MyGL::scalef(m_image_scale, m_image_scale, 1.0f);
    drawStrokes(m_image_proxy, m_image_size[0], m_image_size[1], m_image_lab, m_image_size[0], m_image_size[1],
                false);
    MyGL::popMatrix();
}

void BrushVerticesManager::rebuildImageProxy(TexRenderer* effect, bool colorAware)
{
    if (m_image_proxy == 0)
        return;
    if (colorAware) {
        const SavedDrawState saved;
        const OffscreenPass pass(m_framebuffer, m_image_lab, m_image_size[0], m_image_size[1]);
        requireComplete(pass);
        MYGL_CHECK(glDisable(GL_SCISSOR_TEST));
        MYGL_CHECK(glDisable(GL_BLEND));
        masks::clearTo(true, true, true, true);
        MyGL::color4ub(255, 255, 255, 255);
        MyGL::pushMatrix();
        MyGL::loadIdentity(MyGL::KModelView);
        MyGL::scalef(m_image_scale, m_image_scale, 1.0f);
        TexturesRenderer::drawImageSplit(m_split, 0, 0, m_split->m_image_width, m_split->m_image_height, 0, 0,
                                         KRgbaToCielabProgram, GL_LINEAR);
        MyGL::popMatrix();
    }
    renderToImageProxy(effect, false);
    const int offset = m_verticess_offset;
    m_verticess_offset = 0;
    drawStrokesToImageProxy();
    m_verticess_offset = offset;
    m_saved_offset = -1;
    m_saved_object = -1;
    m_image_proxy_stale = false;
}

void BrushVerticesManager::addYoungStrokesToImageProxy()
{
    if (m_image_proxy_stale || m_history_position < 0 || m_history_position >= static_cast<int>(m_records.size()))
        return;
    const int object = m_records[static_cast<std::size_t>(m_history_position)].object;
    // The first second of a stroke stays out of the copy: a second finger
    // in that time takes the stroke back, and the copy need not be redrawn.
    const bool young = m_start_time >= 0 && now() - m_start_time < kSecondFingerWindow && m_touch_state != 3;
    if (young) {
        if (m_saved_offset < 0) {
            m_saved_offset = m_verticess_offset;
            m_saved_object = object;
        }
        return;
    }
    const int offset = m_verticess_offset;
    if (m_saved_offset >= 0)
        m_verticess_offset = m_saved_object == object ? m_saved_offset : 0;
    drawStrokesToImageProxy();
    m_verticess_offset = offset;
    m_saved_offset = -1;
    m_saved_object = -1;
}

void BrushVerticesManager::drawImageProxy()
{
    MyGL::color4ub(255, 255, 255, 255);
    MYGL_CHECK(glDisable(GL_BLEND));
    TexturesRenderer::drawImageSplit(m_split, 0, 0, m_split->m_image_width, m_split->m_image_height, 0, 0,
                                     KSingleTextureProgram, GL_LINEAR);
    const GLProgramId program = beginMaskDisplay(m_overlay, m_inverted);
    // Drawn with the photo's own transform, over the photo's rectangle.
    const auto u1 = static_cast<int32_t>(static_cast<int64_t>(m_image_used[0]) * MyGL::kFixedOne / m_image_size[0]);
    const auto v1 = static_cast<int32_t>(static_cast<int64_t>(m_image_used[1]) * MyGL::kFixedOne / m_image_size[1]);
    drawTextureRect(m_image_proxy, 0, 0, static_cast<float>(m_split->m_image_width),
                    static_cast<float>(m_split->m_image_height), u1, v1, program, GL_LINEAR);
    MyGL::color4ub(255, 255, 255, 255);
    MYGL_CHECK(glColorMask(1, 1, 1, 1));
    MYGL_CHECK(glDisable(GL_BLEND));
}

bool BrushVerticesManager::applyToImageSplit(TexRenderer* effect)
{
    PhotoEditor* e = editor();
    if (!m_split || !e)
        return false;
    ImageSplit& split = *m_split;
    const int side = split.m_tex_size;
    const int columns = split.m_num_w;
    const int rows = split.m_num_h;
    std::vector<uint8_t> pending(static_cast<std::size_t>(std::max(columns * rows, 0)), m_inverted ? 1 : 0);
    if (!m_inverted && !isMaskEmpty())
        for (std::size_t i = 0; i < pending.size() && i < m_tile_state.size(); ++i)
            pending[i] = m_tile_state[i];
    const int total = static_cast<int>(std::count(pending.begin(), pending.end(), 1));

    // Both scratch targets are a tile large, whatever the window.
    const GLuint effected = makeTexture(side, side, GL_NEAREST);
    const GLuint composite = makeTexture(side, side, GL_NEAREST);
    std::vector<uint8_t> pixels(static_cast<std::size_t>(side) * side * 4);
    std::vector<std::pair<int, int>> written;  // (file id, tile index)
    PhotoEditorUserInterface* host = e->getUserInterface();
    const int scale = e->getImageScale();
    const int shiftX = e->getImageShiftX();
    const int shiftY = e->getImageShiftY();
    const int offset = m_verticess_offset;

    const SavedDrawState saved;
    MyGL::pushMatrix();
    bool complete = true;
    int done = 0;
    for (int r = 0; r < rows && complete; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int i = r * columns + c;
            if (pending[static_cast<std::size_t>(i)] == 0)
                continue;
            {
                const OffscreenPass pass(m_framebuffer, effected, side, side);
                if (!pass.complete()) {
                    complete = false;
                    break;
                }
                MYGL_CHECK(glDisable(GL_BLEND));
                MYGL_CHECK(glDisable(GL_SCISSOR_TEST));
                MyGL::loadIdentity(MyGL::KModelView);
                e->setImageScale(MyGL::kFixedOne);
                e->setImageShiftX(-c * (side - 1));
                e->setImageShiftY(-r * (side - 1));
                e->applyImageTransform();  // pushed; popped below
                MYGL_CHECK(glColorMask(1, 1, 1, 1));
                MyGL::color4ub(255, 255, 255, 255);
                if (effect)
                    effect->render();
                masks::clearTo(false, false, false, true);
                if (m_tile_state.size() > static_cast<std::size_t>(i) && m_tile_state[static_cast<std::size_t>(i)]) {
                    m_verticess_offset = 0;
                    drawStrokes(effected, side, side, split.m_texture_arr[static_cast<std::size_t>(i)], side, side,
                                true);
                }
                MyGL::popMatrix();
            }
            {
                const OffscreenPass pass(m_framebuffer, composite, side, side);
                if (!pass.complete()) {
                    complete = false;
                    break;
                }
                MyGL::pushMatrix();
                MyGL::loadIdentity(MyGL::KModelView);
                MYGL_CHECK(glDisable(GL_BLEND));
                MYGL_CHECK(glColorMask(1, 1, 1, 1));
                MyGL::color4ub(255, 255, 255, 255);
                // Pixel for pixel: where the mask is empty the tile stays as it was.
                const auto s = static_cast<float>(side);
                drawTextureRect(split.m_texture_arr[static_cast<std::size_t>(i)], 0, 0, s, s, MyGL::kFixedOne,
                                MyGL::kFixedOne, KSingleTextureProgram, GL_NEAREST);
                MYGL_CHECK(glColorMask(1, 1, 1, 0));
                MYGL_CHECK(glEnable(GL_BLEND));
                MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
                drawTextureRect(effected, 0, 0, s, s, MyGL::kFixedOne, MyGL::kFixedOne,
                                m_inverted ? KSingleTextureInverseAlphaProgram : KSingleTextureProgram, GL_NEAREST);
                MYGL_CHECK(glColorMask(1, 1, 1, 1));
                MYGL_CHECK(glDisable(GL_BLEND));
                MYGL_CHECK(glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data()));
                MyGL::popMatrix();
            }
            written.emplace_back(e->storeData(pixels), i);
            MYGL_CHECK(glFinish());
            ++done;
            if (host)
                host->performUIAction(PhotoEditorActionId::KReportProgress,
                                      static_cast<double>(done) / std::max(total, 1));
        }
    }
    e->setImageScale(scale);
    e->setImageShiftX(shiftX);
    e->setImageShiftY(shiftY);
    m_verticess_offset = offset;
    if (complete) {
        for (auto& [file, index] : written) {
            split.prepareTileForWriting(index, false);
            split.replaceTileFile(index, file);
            e->releaseFile(file);
        }
    } else {
        // The picture stays as it was; nothing refers to the new files.
        BRELVO_WARN("The painted mask could not be applied: a framebuffer is incomplete");
        for (auto& [file, index] : written)
            e->releaseFile(file);
    }
    e->restoreFramebuffer();
    MyGL::popMatrix();
    GLuint textures[2] = {effected, composite};
    MYGL_CHECK(glDeleteTextures(2, textures));
    return complete;
}
