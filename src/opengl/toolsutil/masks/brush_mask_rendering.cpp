// How the painted mask shows on the canvas (the effect through the mask in
// a screen-size proxy, or the mask in red; a whole-image copy while the view
// moves) and how an effect is applied through it into every tile.

#include "opengl/toolsutil/masks/brush_vertices_manager.h"

#include "base/geometry.h"
#include "base/log.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/photoeditor/gl_display.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "opengl/photoeditor/textures_renderer.h"
#include "opengl/toolsutil/masks/gradients_mask_proxy_render.h"
#include "opengl/toolsutil/masks/offscreen_pass.h"
#include "opengl/toolsutil/masks/screen_proxy_texture.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using base::powerOfTwoAtLeast;
using masks::OffscreenPass;
using masks::SavedDrawState;
using masks::makeRgbaTexture;

PhotoEditor* editor() { return PhotoEditorImpl::instance(); }


// Maps 0..width and 0..height to -1..1 with y = 0 at -1, so there is no vertical flip. With a
// width of 200, x = 150 becomes 1.5 - 1 = 0.5. The translation sits in elements 12 and 13, the
// column order that glUniformMatrix4fv takes without transposing. Width and height must not be
// zero.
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

// Points one vertex attribute at a field of VertexStruct. The offset counts bytes into the buffer
// bound to GL_ARRAY_BUFFER, so that buffer must be bound before the call. A location of -1 means
// that the program has no such attribute, and it is skipped.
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
    // Coordinates become 16.16 fixed point, which limits them to less than 32768 in size; beyond
    // that the conversion to int32_t overflows.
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

/// Runs `draw`(texture, size) in a pass into the screen proxy texture, when
/// there is one; scissor and blending come back afterwards.
template <typename Draw>
void intoScreenProxy(GLuint framebuffer, Draw&& draw)
{
    ScreenProxyTexture& proxy = ScreenProxyTexture::instance();
    const GLuint texture = proxy.textureForScreen();
    const ScreenProxyTexture::Size size = proxy.textureSize();
    if (texture == 0)
        return;
    // Declared before the pass, so it is destroyed after it: the pass ends first, then the saved
    // state returns.
    const SavedDrawState saved;
    const OffscreenPass pass(framebuffer, texture, size.width, size.height);
    requireComplete(pass);
    draw(texture, size);
}

/// The effect's colours into the pass's target, its mask alpha kept.
void beginEffectColours(bool keep)
{
    // The order matters. A scissor would confine the clear, so it is switched off first, and the
    // alpha channel is masked only after the clear, which has to empty the old strokes as well.
    // With `keep` nothing is cleared and the strokes in alpha survive new colours. The colour mask
    // stays changed, and the callers set it back.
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
    // The caller draws with the returned program and then resets blending, colour and colour mask
    // itself. Alpha writes are off, so the proxy's coverage only weighs the colours and does not
    // replace the target's alpha. The red has an alpha of 178 / 255, about 0.7, so the photo shows
    // through.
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

// Replays painted objects into the alpha channel of the current target, under the current
// model-view and projection. Objects run in painting order, because an eraser lowers what earlier
// strokes left and a later stroke can raise it again. m_verticess_offset decides whether this is a
// full replay or an addition to what the target already holds, so the callers set it first.
// Without a valid record or object nothing is drawn.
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
    // The same model-view, but projected to the size of the Lab texture, so that a vertex can find
    // its place in that texture. The minimum of 1 keeps orthographic from dividing by zero while
    // no Lab texture exists.
    const Matrix4 labView = matrixMultiply(modelView, orthographic(static_cast<float>(std::max(labWidth, 1)),
                                                                   static_cast<float>(std::max(labHeight, 1))));
    // An offset above zero means that the earlier objects are already in the target, and only the
    // newest one is continued. At zero the replay starts at the last clear, or at the first object
    // when m_clear_index is negative.
    const int first = m_verticess_offset > 0 ? o : std::max(m_clear_index, 0);
    // Colour stays untouched: the effect lies in red, green and blue, and the strokes build up the
    // mask beside it in alpha.
    MYGL_CHECK(glColorMask(0, 0, 0, 1));
    MYGL_CHECK(glEnable(GL_BLEND));
    MYGL_CHECK(glBindBuffer(GL_ARRAY_BUFFER, m_vbo));
    for (int j = first; j <= o; ++j) {
        const GeometricObject& object = m_objects[static_cast<std::size_t>(j)];
        // The newest object is cut at the record's count, so vertices beyond the history position
        // are left out. With 120 vertices, a count of 100 and an offset of 90, the slice has k =
        // 10 vertices from index 90. An offset at or past the count leaves nothing to draw.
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
        // Maximum and minimum ignore the blend factors, so no glBlendFunc is needed here.
        // Overlapping parts of a stroke keep the stronger coverage instead of adding up, and
        // drawing the same vertices twice in a row changes nothing.
        MYGL_CHECK(glBlendEquation(erase ? GL_MIN_EXT : GL_MAX_EXT));
        MYGL_CHECK(glUseProgram(*g_program_manager.getProgram(program)));
        const GLint* loc = g_locators[program];
        // Only the slice is uploaded, so the attribute offsets and the draw call below count from
        // its first vertex, not from the object's.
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
        // Fewer than three vertices form no triangle. A slice of 3 in a strip leaves 2 after the
        // subtraction and is skipped.
        if (count >= 3)
            MYGL_CHECK(glDrawArrays(static_cast<GLenum>(object.mode), 0, count));
        // An array left enabled would be read by later draws with other programs. The list covers
        // both plain and colour-aware strokes, since locations of -1 are passed over.
        for (GLLocationId id : {KVertexLoc, KTexCoordLoc2, KBrushPropertiesLoc, KBrushLeftColorLoc,
                                KBrushRightColorLoc, KImsplitCoordLoc, KColorAwareStrengthLoc})
            disableAttribute(loc[id]);
        if (colorAware) {
            MyGL::bindClampedTexture(GL_TEXTURE1, 0, GL_LINEAR);
            MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
        }
    }
    // Unbinding is needed by code that passes vertices from client memory, as drawLassoPath does:
    // with a buffer bound, its pointer would be taken as an offset. The additive equation must
    // return as well, because the maximum would ignore the alpha factors of the blends that
    // follow.
    MYGL_CHECK(glBindBuffer(GL_ARRAY_BUFFER, 0));
    MYGL_CHECK(glBlendEquation(GL_FUNC_ADD));
    MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    MYGL_CHECK(glColorMask(1, 1, 1, 1));
}

// Draws the photo, as the current view shows it, through the Lab conversion into a texture as
// large as the screen proxy. Colour-aware strokes read this texture, so it has to be filled before
// they are drawn. Nothing happens while the proxy has no size.
void BrushVerticesManager::renderVisibleImageLab()
{
    ScreenProxyTexture& proxy = ScreenProxyTexture::instance();
    proxy.textureForScreen();
    const ScreenProxyTexture::Size size = proxy.textureSize();
    if (size.width == 0)
        return;
    // The texture is kept between calls and made anew only when the proxy's size changes, which
    // keeps the two matched pixel for pixel.
    if (m_screen_lab == 0 || m_screen_lab_size[0] != size.width || m_screen_lab_size[1] != size.height) {
        if (m_screen_lab != 0)
            MYGL_CHECK(glDeleteTextures(1, &m_screen_lab));
        m_screen_lab = makeRgbaTexture(size.width, size.height, GL_LINEAR);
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

// Renews the colours of the screen proxy. With `keep` the strokes in alpha stay; without it the
// proxy is cleared, and the strokes must be replayed from offset 0 afterwards. A null effect still
// clears but draws no colours.
void BrushVerticesManager::renderEffectToScreenProxy(TexRenderer* effect, bool keep)
{
    intoScreenProxy(m_framebuffer, [&](GLuint, ScreenProxyTexture::Size) {
        beginEffectColours(keep);
        if (effect)
            effect->render();
        MYGL_CHECK(glColorMask(1, 1, 1, 1));
    });
}

// Adds strokes from m_verticess_offset onwards. The caller sets it to 0 after a clear; otherwise
// it still marks where the last shown frame ended.
void BrushVerticesManager::drawStrokesToScreenProxy()
{
    intoScreenProxy(m_framebuffer, [this](GLuint texture, ScreenProxyTexture::Size size) {
        MYGL_CHECK(glDisable(GL_SCISSOR_TEST));
        drawStrokes(texture, size.width, size.height, m_screen_lab, m_screen_lab_size[0], m_screen_lab_size[1],
                    false);
    });
}

void BrushVerticesManager::drawScreenProxy()
{
    if (m_history_position >= 0 && m_history_position < static_cast<int>(m_records.size())) {
        const int o = m_records[static_cast<std::size_t>(m_history_position)].object;
        // Moves the offset to the end of the current object, so the next drawStrokes takes only
        // vertices appended after this frame. This is why a frame's strokes must reach both
        // proxies before this method runs.
        if (o >= 0 && o < static_cast<int>(m_objects.size()))
            m_verticess_offset = static_cast<int>(m_objects[static_cast<std::size_t>(o)].vertices.size());
    }
    ScreenProxyTexture& proxy = ScreenProxyTexture::instance();
    const GLuint texture = proxy.textureForScreen();
    const ScreenProxyTexture::Size size = proxy.textureSize();
    if (!m_split)
        return;
    MyGL::color4ub(255, 255, 255, 255);
    // The photo goes down first and without blending, as the base for the masked effect. If there
    // is no proxy texture, the photo alone is shown.
    MYGL_CHECK(glDisable(GL_BLEND));
    TexturesRenderer::drawImageSplit(m_split, 0, 0, m_split->m_image_width, m_split->m_image_height, 0, 0,
                                     KSingleTextureProgram, GL_LINEAR);
    if (texture == 0)
        return;
    // The effect over the photo where the mask is, or the mask in red.
    const GLProgramId program = beginMaskDisplay(m_overlay, m_inverted);
    // The proxy is already in screen pixels, so the view's zoom and pan must not be applied to it
    // a second time.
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
    // The list holds x and y in turn as 16.16 fixed point, so four values are two points, the
    // least that makes a line. A raw value of 98304 becomes 1.5 pixels.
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
    // The pointer leads into `points` itself, so the vector must live until the draw call and no
    // array buffer may be bound.
    MYGL_CHECK(glVertexAttribPointer(static_cast<GLuint>(loc[KVertexLoc]), 3, GL_FLOAT, GL_FALSE, 0, points.data()));
    MYGL_CHECK(glEnableVertexAttribArray(static_cast<GLuint>(loc[KVertexLoc])));
    MYGL_CHECK(glDrawArrays(GL_LINE_STRIP, 0, static_cast<GLsizei>(points.size() / 3)));
    MYGL_CHECK(glDisableVertexAttribArray(static_cast<GLuint>(loc[KVertexLoc])));
}

// Shows the photo and mask from the whole-image copy under the transform the caller has set, and
// rebuilds the copy first if it is stale. Neither the screen proxy nor the redraw state is
// touched, so the next draw carries on as before.
void BrushVerticesManager::drawForLoupe(TexRenderer* effect)
{
    if (!m_split || m_image_proxy == 0)
        return;
    const SavedDrawState saved;
    if (m_image_proxy_stale) {
        const bool colorAware = std::any_of(m_objects.begin(), m_objects.end(),
                                            [](const GeometricObject& o) { return o.colorAware; });
        rebuildImageProxy(effect, colorAware);
    }
    drawImageProxy();
}

// Draws one frame and does as little work as the change allows. The final pass only shows the
// proxy, and a moving view shows the whole-image copy. Otherwise m_redraw_state decides: 1 redraws
// effect and strokes, 2 renews the effect under the existing mask, and any other value adds the
// newest strokes. With `noDisplay` the proxy is fully redrawn, but nothing is put on the canvas.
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
    // On the first call there is no earlier view to compare with, so it does not count as a move.
    const bool moved = m_view_shown && !matrixEquals(view, m_shown_view);
    if (moved)
        m_redraw_state = 1;
    m_shown_view = view;
    m_view_shown = true;
    // A single changed frame is redrawn in full; from the second in a row the copy takes over,
    // unless the touch state is 2. A pending capture selects the copy even when the view stands
    // still.
    const bool viewMoving = m_capture_stale || (moved && m_view_was_moving && m_touch_state != 2);
    m_view_was_moving = moved;
    if (viewMoving && !noDisplay && m_image_proxy != 0) {
        if (m_image_proxy_stale)
            rebuildImageProxy(effect, colorAware);
        drawImageProxy();
        // This path returns without clearing m_redraw_state, so the 1 set by a move lasts until
        // the first frame at rest, which then redraws the proxy.
        m_showing_image_proxy = true;
        drawLassoPath();
        return;
    }
    m_showing_image_proxy = false;
    if (m_redraw_state == 1 || noDisplay) {
        // Adding strokes later does not refresh the Lab picture. It is therefore made here as soon
        // as a strength is set, even if no object is colour-aware yet.
        if (colorAware || m_color_aware_strength > 0.0f)
            renderVisibleImageLab();
        if (m_gradient)
            m_gradient->invalidate();
        // The effect comes before the strokes because this call clears the proxy's alpha. The
        // offset of 0 then replays the mask from the last clear.
        renderEffectToScreenProxy(effect, false);
        m_verticess_offset = 0;
        drawStrokesToScreenProxy();
        if (!noDisplay && m_image_proxy_stale)
            rebuildImageProxy(effect, colorAware);
    } else if (m_redraw_state == 2) {
        // Only the colours change, so the strokes in alpha are kept and need no replay. A stale
        // copy is left alone, since it is rebuilt in full when it is next needed.
        renderEffectToScreenProxy(effect, true);
        if (!m_image_proxy_stale)
            renderToImageProxy(effect, true);
    } else {
        // Both calls read the same m_verticess_offset, so they must run before drawScreenProxy
        // moves it on.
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
        // glScissor counts y from the bottom, while the screen coordinates count from the top.
        // With a display height of 800 and the photo between 100 and 500, the box starts at 800 -
        // 500 = 300 and is 400 high. Sorting the corners first keeps width and height from going
        // negative, which GL rejects.
        MYGL_CHECK(glScissor(x0, display->getHeight() - y1, x1 - x0, y1 - y0));
    }
    drawScreenProxy();
    MYGL_CHECK(glDisable(GL_SCISSOR_TEST));
    drawLassoPath();
}

// From here on draw shows the whole-image copy, if there is one, until captureImage ends the wait.
// In touch states other than 0 and 3 the request is dropped.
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
    // Without this, a view that changed again since the last frame would count as still moving and
    // show the copy once more instead of the full redraw requested here.
    m_view_was_moving = false;
    m_redraw_state = 1;
}

// The whole-image copy.

void BrushVerticesManager::deleteImageProxies()
{
    // Zero is the mark for a missing copy that the other methods test, so each name is reset after
    // its texture is deleted.
    for (GLuint* texture : {&m_image_proxy, &m_image_lab})
        if (*texture != 0) {
            MYGL_CHECK(glDeleteTextures(1, texture));
            *texture = 0;
        }
}

void BrushVerticesManager::createImageProxies()
{
    // Deleting first means that each early return below leaves no copy at all. draw then uses the
    // screen proxy even while the view moves.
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
    // A photo of 4000 by 3000 on a display of 1080 by 1920 gets the scale 0.27. It uses 1080 by
    // 810 pixels of a texture of 2048 by 1024.
    m_image_scale = static_cast<float>(std::max(shortSide, 1)) / static_cast<float>(std::max(width, height));
    // A very narrow photo could round down to zero pixels, so each side keeps at least one.
    m_image_used[0] = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * m_image_scale)));
    m_image_used[1] = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * m_image_scale)));
    m_image_size[0] = powerOfTwoAtLeast(m_image_used[0]);
    m_image_size[1] = powerOfTwoAtLeast(m_image_used[1]);
    if (m_image_size[0] > maxSide || m_image_size[1] > maxSide)
        return;
    m_image_proxy = makeRgbaTexture(m_image_size[0], m_image_size[1], GL_LINEAR);
    m_image_lab = makeRgbaTexture(m_image_size[0], m_image_size[1], GL_LINEAR);
    m_image_proxy_stale = true;
}

// Draws the effect over the whole photo into the copy, independent of the current zoom and pan.
// `keep` leaves the strokes in alpha, as it does for the screen proxy. Nothing is done without a
// copy or an effect.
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
    // The screen proxy is drawn with the same effect object, so its own region has to return
    // before the next use.
    effect->setRegion(region[0], region[1], region[2], region[3], region[4], region[5]);
    MyGL::popMatrix();
    MYGL_CHECK(glColorMask(1, 1, 1, 1));
}

// The counterpart of drawStrokesToScreenProxy for the copy. The scale alone replaces the view, so
// image coordinates land on the used part of the texture, and the Lab copy has the same size and
// layout.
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
    // The braces end this pass and restore the state before the next pass binds the same
    // framebuffer with another texture. The Lab copy must be complete before colour-aware strokes
    // sample it below.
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
    // The offset records how far the screen proxy has come. The copy needs a replay from 0, so the
    // value is set aside and put back; otherwise the next frame would replay strokes the screen
    // already has.
    const int offset = m_verticess_offset;
    m_verticess_offset = 0;
    drawStrokesToImageProxy();
    m_verticess_offset = offset;
    // A full replay includes any strokes that were being held back, so the note of where they
    // began is dropped.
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
        // Only the first held-back frame notes its offset, because drawScreenProxy moves the
        // offset on after each frame. If holding starts at 40 and the offset has since reached 80,
        // the copy must still continue from 40.
        if (m_saved_offset < 0) {
            m_saved_offset = m_verticess_offset;
            m_saved_object = object;
        }
        return;
    }
    const int offset = m_verticess_offset;
    // If another object has become current meanwhile, the saved offset does not belong to it, and
    // the strokes are replayed from 0 so that the earlier object is not left out.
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
    // Only the used part of the texture is sampled. With 1080 of 2048 pixels in use, the
    // coordinate is 1080 * 65536 / 2048 = 34560, about 0.53. The product is formed in 64 bits
    // because it passes the 32-bit range from 32768 pixels on.
    const auto v1 = static_cast<int32_t>(static_cast<int64_t>(m_image_used[1]) * MyGL::kFixedOne / m_image_size[1]);
    drawTextureRect(m_image_proxy, 0, 0, static_cast<float>(m_split->m_image_width),
                    static_cast<float>(m_split->m_image_height), u1, v1, program, GL_LINEAR);
    MyGL::color4ub(255, 255, 255, 255);
    MYGL_CHECK(glColorMask(1, 1, 1, 1));
    MYGL_CHECK(glDisable(GL_BLEND));
}

// Writes the masked effect into the picture tile by tile at full size. Each affected tile gets the
// effect and its strokes in one scratch texture, is blended with the original in a second, read
// back and stored as a new file. The picture itself changes only after all tiles have succeeded.
// Returns false without a split or an editor, or when a framebuffer is incomplete; an empty mask
// that is not inverted writes nothing and returns true.
bool BrushVerticesManager::applyToImageSplit(TexRenderer* effect)
{
    PhotoEditor* e = editor();
    if (!m_split || !e)
        return false;
    ImageSplit& split = *m_split;
    const int side = split.m_tex_size;
    const int columns = split.m_num_w;
    const int rows = split.m_num_h;
    // Inverted, the effect covers all that was not painted, so each tile has to be processed, even
    // one without strokes. Otherwise only tiles marked in m_tile_state are, and an empty mask
    // leaves the list at zero.
    std::vector<uint8_t> pending(static_cast<std::size_t>(std::max(columns * rows, 0)), m_inverted ? 1 : 0);
    if (!m_inverted && !isMaskEmpty())
        for (std::size_t i = 0; i < pending.size() && i < m_tile_state.size(); ++i)
            pending[i] = m_tile_state[i];
    const int total = static_cast<int>(std::count(pending.begin(), pending.end(), 1));

    // Both scratch targets are a tile large, whatever the window.
    const GLuint effected = makeRgbaTexture(side, side, GL_NEAREST);
    const GLuint composite = makeRgbaTexture(side, side, GL_NEAREST);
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
    // The breaks below leave only the inner loop, so `complete` is tested here to end the outer
    // one too. They occur while no matrix pushed for the tile is outstanding, which keeps the
    // stack balanced.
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
                // Neighbouring tiles share one pixel, so origins advance by side - 1: with a side
                // of 256, column 2 starts at 510. At a scale of one, each image pixel falls on one
                // pixel of the target.
                e->setImageShiftX(-c * (side - 1));
                e->setImageShiftY(-r * (side - 1));
                e->applyImageTransform();  // pushed; popped below
                MYGL_CHECK(glColorMask(1, 1, 1, 1));
                MyGL::color4ub(255, 255, 255, 255);
                if (effect)
                    effect->render();
                // The effect was allowed to write alpha, so that channel is emptied before the
                // strokes build the mask in it. A tile without strokes keeps 0, which the inverse
                // program shows as the full effect.
                masks::clearTo(false, false, false, true);
                if (m_tile_state.size() > static_cast<std::size_t>(i) && m_tile_state[static_cast<std::size_t>(i)]) {
                    // Each tile starts from a cleared mask and needs the strokes from the last
                    // clear on, not just the newest ones.
                    m_verticess_offset = 0;
                    // Here the tile's own texture takes the place of the Lab picture, and the
                    // final `true` selects the colour-aware program that goes with it.
                    drawStrokes(effected, side, side, split.m_texture_arr[static_cast<std::size_t>(i)], side, side,
                                true);
                }
                MyGL::popMatrix();
            }
            {
                // The first pass has ended with its block, so `effected` is no longer the render
                // target when it is sampled here. Reading a texture while drawing into it is
                // undefined in GL.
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
                // The tile's own alpha was copied just above and must survive, so the effect may
                // change only the colours.
                MYGL_CHECK(glColorMask(1, 1, 1, 0));
                MYGL_CHECK(glEnable(GL_BLEND));
                MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
                drawTextureRect(effected, 0, 0, s, s, MyGL::kFixedOne, MyGL::kFixedOne,
                                m_inverted ? KSingleTextureInverseAlphaProgram : KSingleTextureProgram, GL_NEAREST);
                MYGL_CHECK(glColorMask(1, 1, 1, 1));
                MYGL_CHECK(glDisable(GL_BLEND));
                // This has to happen inside the block, while the composite is still attached to
                // the framebuffer. Four bytes per pixel keep each row a multiple of four, which
                // matches GL's default packing.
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
    // The loop moved the editor's scale and shift to each tile in turn and reset the stroke
    // offset. All four values return here, on success and on failure alike, before any tile is
    // replaced.
    e->setImageScale(scale);
    e->setImageShiftX(shiftX);
    e->setImageShiftY(shiftY);
    m_verticess_offset = offset;
    if (complete) {
        for (auto& [file, index] : written) {
            split.prepareTileForWriting(index, false);
            split.replaceTileFile(index, file);
            // The ids came from storeData and are given back in both outcomes; here this follows
            // the replacement, which still needs the id.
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
