/*
 * Traces the outline of an object's pixels, cuts it into animated dashes, and draws and hit-tests
 * the frame around it. Contours come from setMask() or rebuildFromLayer(); buildAllDashes() then
 * cuts them for each animation phase and, on the way, grows the bounding box that the frame and
 * the touches rely on. The box must therefore be reset before the dashes are built and is only
 * usable afterwards. draw() rebuilds the dashes when the zoom or shift has changed, then updates
 * the fade and draws the ants and the frame. Contours and dashes are in layer pixels, while the
 * frame is laid out in screen pixels.
 */
#include "opengl/photoeditor/tools/moveme/move_object_selection.h"

#include "algorithms/c_image.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/session/session_storage.h"
#include "opengl/photoeditor/tools/moveme/move_frame_layout.h"
#include "opengl/photoeditor/tools/moveme/move_object_layer_with_selection.h"
#include "resources/resource_manager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using moveme::FPoint;

namespace {

// Phases, step and cycle belong together: 5 phases of 0.1 s fill the 0.5 s cycle.
constexpr int kPhases = 5;
/// Dashes are this long on the screen at every zoom.
constexpr float kDashOnScreen = 10.0f;
// Seconds the ants take to appear after activity and to vanish once the visible duration is over.
constexpr double kFadeIn = 0.2;
constexpr double kFadeOut = 0.3;
constexpr double kPhaseStep = 0.1;
constexpr double kPhaseCycle = 0.5;

// The order must match the texture slots, because the same index picks the name here, the loaded
// texture, its size for the layout and the picture of a frame piece.
constexpr const char* kTextureNames[] = {
    "mm_grid_line.png",           "mm_grid_square.png",
    "mm_frame_icon_zoom.png",     "mm_frame_icon_zoom_highlighted.png",
    "mm_frame_icon_rotate.png",   "mm_frame_icon_rotate_highlighted.png",
    "mm_frame_button_bg.png",     "mm_frame_button_bg_highlighted.png",
};

float length(FPoint a, FPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Converts to 16.16 fixed point for drawTexRectx(): 1.5 becomes 98304. Values must stay below
// 32768 in size to fit.
int32_t fixed(float v) { return static_cast<int32_t>(std::lround(v * 65536.0f)); }

}  // namespace

MoveObjectSelection::MoveObjectSelection() = default;

MoveObjectSelection::MoveObjectSelection(MoveObjectLayerWithSelection* owner, const std::uint8_t* rgba,
                                         const int size[2])
    : m_owner(owner)
{
    setMask(rgba, size);
}

MoveObjectSelection::~MoveObjectSelection()
{
    // Selections that never loaded textures hold nothing to release.
    if (!m_texturesLoaded)
        return;
    BrelvoResourceManager* resources = ResourceManagerImpl::instance();
    for (Texture& t : m_textures)
        if (t.id != 0 && resources)
            resources->release(t.id);
}

const std::string& MoveObjectSelection::getTypeName() const
{
    static const std::string name = "MoveObjectSelection";
    return name;
}

void MoveObjectSelection::serialize(SessionStorage* storage)
{
    serializeValue(storage, "pos_minx", pos_minx);
    serializeValue(storage, "pos_miny", pos_miny);
    serializeValue(storage, "pos_maxx", pos_maxx);
    serializeValue(storage, "pos_maxy", pos_maxy);
    serializeValue(storage, "draw_frame", draw_frame);
    serializeValue(storage, "draw_marching_ants", draw_marching_ants);
    // The two scales travel as one pair and are copied back only on loading.
    std::pair<float, float> scale{m_scaleX, m_scaleY};
    serializeValue(storage, "scale", scale);
    serializeValue(storage, "selection_chunk", selection_chunk);
    if (storage->isLoading()) {
        m_scaleX = scale.first;
        m_scaleY = scale.second;
        // The first draw finds the view changed and traces the contours again.
        m_viewCache = {-1.0f, -1.0f, -1.0f};
        m_contours.clear();
    }
}

void MoveObjectSelection::loadTextures() const
{
    // Taken on first use on the drawing thread: selections are also made
    // by workers, whose textures would not be theirs to keep.
    if (m_texturesLoaded)
        return;
    BrelvoResourceManager* resources = ResourceManagerImpl::instance();
    // The flag is still unset here, so a later call tries again once there is a resource manager.
    if (!resources)
        return;
    m_texturesLoaded = true;
    for (int i = 0; i < KSlotCount; ++i) {
        const int index = resources->indexOf(kTextureNames[i]);
        m_textures[i].id = resources->getTexture(index, &m_textures[i].width, &m_textures[i].height, false);
    }
}

double MoveObjectSelection::now() const
{
    PhotoEditorImpl* editor = PhotoEditorImpl::sharedInstance();
    // Time comes from the editor's clock; without an editor it stands at 0.
    return editor ? editor->m_time.load() : 0.0;
}

// Outline.

void MoveObjectSelection::resetBox()
{
    // Starts with an inverted box, the minimum at the layer's size and the maximum at 0, so that
    // contour points can pull the edges outwards. Until buildAllDashes() has run, the bounds are
    // not meaningful.
    pos_minx = m_owner ? m_owner->getWidth() : 0;
    pos_miny = m_owner ? m_owner->getHeight() : 0;
    pos_maxx = 0;
    pos_maxy = 0;
}

void MoveObjectSelection::setMask(const std::uint8_t* rgba, const int size[2])
{
    m_contours.clear();
    if (rgba && size[0] > 0 && size[1] > 0) {
        // The analyser only reads the pixels.
        const CImage image(const_cast<std::uint8_t*>(rgba), size[0], size[1], false);
        MaskRegionAnalyzer analyzer(image, 0);
        analyzer.traceBoundaries();
        m_contours = std::move(analyzer.outlines());
    }
    resetBox();
    // If the given pixels yield no outline, the owner's stored image is tried. A null buffer skips
    // this and leaves the selection empty.
    if (m_contours.empty() && rgba)
        rebuildFromLayer();
    buildAllDashes();
}

void MoveObjectSelection::rebuildFromLayer()
{
    if (!m_owner)
        return;
    const ImageSplit* split = m_owner->getImageSplit();
    const int w = m_owner->getWidth();
    const int h = m_owner->getHeight();
    // Returning here leaves the present contours and box untouched.
    if (!split || w <= 0 || h <= 0)
        return;
    // The cast makes the product 64-bit on 64-bit platforms, where width times height times 4
    // could overflow an int.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(w) * h * 4);
    const float rect[4] = {float(split->m_image_startx), float(split->m_image_starty),
                           float(split->m_image_startx + w - 1), float(split->m_image_starty + h - 1)};
    int bw = 0, bh = 0;
    std::vector<std::uint32_t> words = split->readRectFromFiles(rect, &bw, &bh, false, -1);
    // The words are used only if they cover exactly the expected size, since the copy relies on
    // it; otherwise the pixels are read through readRect().
    if (bw == w && bh == h && words.size() * 4 == buffer.size())
        std::memcpy(buffer.data(), words.data(), buffer.size());
    else
        split->readRect(buffer.data(), split->m_image_startx, split->m_image_starty, w, h, 0, false);
    // Alpha is the fourth byte of each pixel. Raising each nonzero value to 255 makes faint edges
    // count as fully part of the object in the tracing.
    for (std::size_t i = 3; i < buffer.size(); i += 4)
        if (buffer[i] != 0)
            buffer[i] = 255;
    const CImage image(buffer.data(), w, h, false);
    MaskRegionAnalyzer analyzer(image, 0);
    analyzer.traceBoundaries();
    m_contours = std::move(analyzer.outlines());
    // Only the contours are new at this point; the box and the dashes follow from
    // buildAllDashes().
    resetBox();
}

void MoveObjectSelection::updateViewScale()
{
    PhotoEditorImpl* editor = PhotoEditorImpl::sharedInstance();
    if (!m_owner || !editor)
        return;
    const float v = static_cast<float>(editor->getImageScale()) / 65536.0f;
    // Subtracting the mapped origin removes the layer's shift, so lx and ly are the lengths in
    // layer pixels of one image pixel along each axis.
    const ViewPoint o = m_owner->imageToLayer(0, 0);
    const ViewPoint ux = m_owner->imageToLayer(1, 0);
    const ViewPoint uy = m_owner->imageToLayer(0, 1);
    const float lx = std::hypot(ux.x - o.x, ux.y - o.y);
    const float ly = std::hypot(uy.x - o.x, uy.y - o.y);
    // Gives screen pixels per layer pixel. At a zoom of 2 with a layer enlarged 4 times, lx is
    // 0.25 and the scale is 8. A collapsed axis falls back to the zoom alone.
    m_scaleX = lx > 0 ? v / lx : v;
    m_scaleY = ly > 0 ? v / ly : v;
    // The order matters: reset the box, make sure there are contours, then build the dashes, which
    // grow the box again.
    resetBox();
    if (m_contours.empty())
        rebuildFromLayer();
    buildAllDashes();
    // Remembers the view these dashes were made for, so draw() rebuilds them only when it differs.
    m_viewCache = {static_cast<float>(editor->getImageScale()), static_cast<float>(editor->getImageShiftX()),
                   static_cast<float>(editor->getImageShiftY())};
}

void MoveObjectSelection::setDrawMarchingAnts(bool on)
{
    draw_marching_ants = on;
    // The box is rebuilt when switching off as well, because the frame still needs it without the
    // ants.
    resetBox();
    if (m_contours.empty())
        rebuildFromLayer();
    buildAllDashes();
}

void MoveObjectSelection::getBounds(int& minx, int& miny, int& maxx, int& maxy) const
{
    minx = pos_minx;
    miny = pos_miny;
    maxx = pos_maxx;
    maxy = pos_maxy;
}

void MoveObjectSelection::buildAllDashes()
{
    for (std::size_t c = 0; c < m_contours.size(); ++c)
        buildDashes(c);
    // buildDashes() never runs without contours, so the old dashes have to be cleared here.
    if (m_contours.empty())
        for (auto& phase : m_dashes)
            phase.clear();
}

void MoveObjectSelection::buildDashes(std::size_t c)
{
    // The larger scale sets the length, so a dash is 10 screen pixels along that axis: at a scale
    // of 8 it is 1.25 layer pixels. The small lower limit prevents division by zero.
    const float d = kDashOnScreen / std::max({m_scaleX, m_scaleY, 1e-6f});
    selection_chunk = d;
    for (int i = 0; i < kPhases; ++i) {
        // An outline of two points or fewer encloses nothing; it gets no dashes and does not count
        // towards the box.
        if (c >= m_contours.size() || m_contours[c].size() <= 2)
            continue;
        std::vector<std::vector<float>>& phase = m_dashes[i];
        if (phase.size() != m_contours.size())
            phase.resize(m_contours.size());
        std::vector<float>& list = phase[c];
        list.clear();
        const MoveContour& contour = m_contours[c];
        FPoint p{float(contour[0].x), float(contour[0].y)};
        const auto append = [&list](FPoint q) {
            list.push_back(q.x);
            list.push_back(q.y);
        };
        append(p);
        // Black and white together repeat every 2 * d, and each phase shifts by a fifth of that,
        // so phase 4 leads back into phase 0 without a jump. With d = 10 the offsets are 0, 4, 8,
        // 12 and 16.
        float off = (2 * d / 5) * static_cast<float>(i);
        float rem = d;
        // An offset of a whole dash or more swaps the colours: the repeated point makes an empty
        // first segment, and 12 becomes 2.
        if (off >= d) {
            append(p);
            off -= d;
        }
        for (std::size_t k = 1; k < contour.size(); ++k) {
            const FPoint q{float(contour[k].x), float(contour[k].y)};
            off += length(p, q);
            if (q.x < pos_minx)
                pos_minx = contour[k].x;
            else if (q.x > pos_maxx)
                pos_maxx = contour[k].x;
            if (q.y < pos_miny)
                pos_miny = contour[k].y;
            else if (q.y > pos_maxy)
                pos_maxy = contour[k].y;
            // Places a cut wherever the current dash ends on this edge. In phase 0 with d = 10, an
            // edge of 25 is cut at 10 and 20, leaving off = 5. The off > 0 test keeps a used-up
            // edge from dividing zero by zero.
            while (rem <= off && off > 0) {
                const float t = rem / off;
                p = {p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
                append(p);
                off -= rem;
                rem = d;
            }
            if (!(p == q)) {
                // A dash that bends round a corner is stored as two segments, so the corner is
                // needed twice: as the end of one and the start of the next. With a single point
                // the colours would swap at each corner. In the example rem is then 5, and the
                // dash ends 5 into the next edge.
                append(q);
                append(q);
                const float l = length(p, q);
                off -= l;
                rem -= l;
                p = q;
            }
        }
        // Closes the outline by leading the last dash back to the start.
        append({float(contour[0].x), float(contour[0].y)});
    }
}

const std::vector<float>* MoveObjectSelection::dashes(int phase, std::size_t contour) const
{
    if (phase < 0 || phase >= kPhases || contour >= m_dashes[phase].size())
        return nullptr;
    return &m_dashes[phase][contour];
}

// Fading.

void MoveObjectSelection::markActivity()
{
    const double t = now();
    m_lastActivity = t;
    // The fade-in restarts only if none is running and the ants are not fully visible, so steady
    // activity does not make them flicker.
    if (t - m_fadeInStart >= kFadeIn && m_antAlpha != 255)
        m_fadeInStart = t;
}

void MoveObjectSelection::setVisibleDuration(double seconds)
{
    m_visibleDuration = seconds;
    markActivity();
}

void MoveObjectSelection::updateAntAlpha(double t)
{
    double alpha = 255;
    if (t - m_fadeInStart < kFadeIn) {
        // Rises linearly from 0: 0.1 s after the start it is about 127.
        alpha = (t - m_fadeInStart) * 255 / kFadeIn;
    } else {
        const double e = t - m_lastActivity;
        // Full until the visible duration has passed, then falling to 0 within 0.3 s. With a
        // duration of 6, the value at 6.1 s is about 170. The clamp below covers later times,
        // where the formula turns negative.
        alpha = e < m_visibleDuration ? 255 : 255 - (e - m_visibleDuration) * 255 / kFadeOut;
    }
    m_antAlpha = static_cast<std::uint8_t>(std::clamp(alpha, 0.0, 255.0));
}

bool MoveObjectSelection::needsRedraw() const
{
    if (draw_frame && !m_frameDrawn)
        return true;
    if (!draw_marching_ants || m_contours.empty())
        return false;
    // A duration of 0 or less means the ants never fade and keep running.
    if (m_visibleDuration <= 0 || m_antAlpha != 0)
        return true;
    // The alpha may still be 0 from an earlier fade-out although activity was just marked; this
    // lets the next draw bring the ants back.
    return m_visibleDuration >= now() - m_lastActivity;
}

int MoveObjectSelection::phaseAt(double t)
{
    // The small addition corrects rounding: 0.3 / 0.1 comes out just below 3 and would otherwise
    // give phase 2. The clamp keeps the index inside the array.
    return std::clamp(static_cast<int>(std::fmod(t, kPhaseCycle) / kPhaseStep + 1e-9), 0, kPhases - 1);
}

// Drawing.

void MoveObjectSelection::draw(const Matrix4& screen)
{
    PhotoEditorImpl* editor = PhotoEditorImpl::sharedInstance();
    if (!editor)
        return;
    const std::array<float, 3> view{static_cast<float>(editor->getImageScale()),
                                    static_cast<float>(editor->getImageShiftX()),
                                    static_cast<float>(editor->getImageShiftY())};
    // Has to come before the ants are drawn, as the dash length depends on the zoom.
    if (view != m_viewCache)
        updateViewScale();
    const double t = now();
    // Without a duration the alpha is left as it is.
    if (m_visibleDuration > 0)
        updateAntAlpha(t);
    if (draw_marching_ants && !m_dashes[0].empty())
        for (std::size_t c = 0; c < m_contours.size(); ++c)
            drawAnts(c, t);
    if (draw_frame) {
        drawFrame(screen);
        m_frameDrawn = true;
    }
}

void MoveObjectSelection::drawAnts(std::size_t c, double t)
{
    const std::vector<float>* list = dashes(phaseAt(t), c);
    // Four floats are two points, the least that make a line.
    if (!list || list->size() < 4)
        return;
    const int points = static_cast<int>(list->size() / 2);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    MyGL::glLineWidth(1.0f);
    MyGL::color4ub(0, 0, 0, m_antAlpha);
    // Lines take points in pairs, so an odd last point is dropped. Black uses pairs 0-1, 2-3 and
    // so on.
    MyGL::drawLines(list->data(), points & ~1, 0);
    MyGL::color4ub(255, 255, 255, m_antAlpha);
    // White starts one point, that is two floats, later and takes pairs 1-2, 3-4, filling the gaps
    // between the black dashes. With 8 points there are 4 black and 3 white segments.
    MyGL::drawLines(list->data() + 2, (points - 1) & ~1, 0);
    MyGL::color4ub(255, 255, 255, 255);
}

std::array<FPoint, 4> MoveObjectSelection::screenBox() const
{
    std::array<FPoint, 4> q{};
    PhotoEditorImpl* editor = PhotoEditorImpl::sharedInstance();
    if (!m_owner || !editor)
        return q;
    const float box[4][2] = {{float(pos_minx), float(pos_miny)},
                             {float(pos_maxx), float(pos_miny)},
                             {float(pos_maxx), float(pos_maxy)},
                             {float(pos_minx), float(pos_maxy)}};
    // Each corner is converted on its own, because a turned layer's box is not upright on the
    // screen. Without an owner or editor all corners stay at 0.
    for (int i = 0; i < 4; ++i) {
        const ViewPoint p = editor->layerToScreen(m_owner, box[i][0], box[i][1]);
        q[i] = {p.x, p.y};
    }
    return q;
}

moveme::FramePictureSizes MoveObjectSelection::pictureSizes() const
{
    moveme::FramePictureSizes sizes{};
    for (int i = 0; i < KSlotCount; ++i)
        sizes[static_cast<std::size_t>(i)] = {m_textures[i].width, m_textures[i].height};
    return sizes;
}

int MoveObjectSelection::hitTest(float x, float y) const
{
    // The layout that places the handles needs the picture sizes, so a touch arriving before the
    // first draw must load them.
    loadTextures();
    return moveme::hitTestFrame(screenBox(), {x, y}, pictureSizes());
}

void MoveObjectSelection::drawFrame(const Matrix4& screen)
{
    if (!m_owner)
        return;
    loadTextures();
    const std::array<FPoint, 4> box = screenBox();

    MyGL::pushMatrix();
    MyGL::loadModelViewMatrix(screen);
    Matrix4 animation;
    if (m_owner->currentAnimation(animation)) {
        // The frame turns with the object about its centre on the screen.
        const std::array<FPoint, 4> P = moveme::inflateQuad(box, static_cast<float>(m_textures[KSquare].width / 2));
        const FPoint c{(P[0].x + P[2].x) / 2, (P[0].y + P[2].y) / 2};
        // The calls apply to the points in reverse: the centre goes to the origin, the animation
        // acts there, and the centre goes back.
        MyGL::translatef(c.x, c.y, 0);
        MyGL::multMatrix(MyGL::KModelView, animation);
        MyGL::translatef(-c.x, -c.y, 0);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    MyGL::color4ub(255, 255, 255, 255);

    const float angle = MoveObjectLayerWithSelection::layerAngle(m_owner->getDisplayMatrix());
    for (const moveme::FramePiece& piece : moveme::layOutFrame(box, angle, pictureSizes(), m_highlighted)) {
        const Texture& texture = m_textures[static_cast<int>(piece.picture)];
        // A picture without a texture is left out, and the other pieces are still drawn.
        if (texture.id == 0)
            continue;
        // Icons sample the second unit; the edge strips repeat along u.
        const bool icon = piece.picture != moveme::FramePicture::KLine &&
                          piece.picture != moveme::FramePicture::KSquare &&
                          piece.picture != moveme::FramePicture::KButton &&
                          piece.picture != moveme::FramePicture::KButtonLit;
        const int unit = icon ? 1 : 0;
        MyGL::bindClampedTexture(unit == 0 ? GL_TEXTURE0 : GL_TEXTURE1, texture.id, GL_LINEAR);
        const bool repeats = piece.picture == moveme::FramePicture::KLine;
        if (repeats)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        // Each piece has its own transform, so the matrix is saved and restored for each one to
        // keep it from affecting the next.
        MyGL::pushMatrix();
        MyGL::multMatrix(MyGL::KModelView, piece.transform);
        MyGL::drawTexRectx(fixed(piece.x), fixed(piece.y), fixed(piece.w), fixed(piece.h), 0, fixed(piece.uv.u0),
                           fixed(piece.uv.v0), fixed(piece.uv.u1), fixed(piece.uv.v1), KSingleTextureProgram, unit);
        MyGL::popMatrix();
        // Wrapping is a property of the texture itself, not of this drawing, so it is put back for
        // other users of the same picture.
        if (repeats)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    }
    // Unit 0 comes last so that it is the active one afterwards.
    for (const GLenum unit : {GL_TEXTURE1, GL_TEXTURE0}) {
        MYGL_CHECK(glActiveTexture(unit));
        MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
    }
    glDisable(GL_BLEND);
    MyGL::popMatrix();
    m_frameDrawn = true;
}
