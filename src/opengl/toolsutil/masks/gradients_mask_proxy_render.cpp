/*
 * Shows an effect through a gradient or colour mask over the photo, and writes the masked result
 * into the picture's tiles. The shared screen texture keeps the effect in its colours and the mask
 * in its alpha, so an unchanged view needs just a new composite(). Touch calls move m_update_state
 * from 0 (idle) to 1 (touch under way) and 2 (one more mask draw due), while m_redraw_state 1 or 2
 * asks for the effect again; render() reads both, picks a path and clears what it has served.
 * renderTilesToFiles() sends tiles through fullResolutionRender() under a temporary view.
 */
#include "opengl/toolsutil/masks/gradients_mask_proxy_render.h"

#include "base/geometry.h"
#include "base/log.h"
#include "menus/photo_editor_gl_menu.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/photoeditor/gl_display.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_action_id.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "opengl/photoeditor/textures_renderer.h"
#include "opengl/toolsutil/masks/partial_apply_options.h"
#include "opengl/toolsutil/masks/offscreen_pass.h"
#include "opengl/toolsutil/masks/screen_proxy_texture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <span>

namespace {

using masks::OffscreenPass;
using masks::clearTo;
using masks::drawTexture;

// The reduced preview draws at 0.4 of the screen into a texture of half its
// size, shown again at 2.5 times.
constexpr float kPreviewScale = 0.4f;
// Has to stay the inverse of kPreviewScale: 0.4 × 2.5 = 1, so the preview covers the photo
// exactly. On a screen 1000 pixels wide it fills 400 of the texture's 500.
constexpr float kPreviewShow = 2.5f;
/// The histogram circle samples its colours within 0.9 of its radii, in
/// bands a tenth as wide as they are long.
constexpr double kCircleSampleReach = 0.9;
constexpr double kCircleBandWidth = 0.1;
constexpr float kStrokeRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};

PhotoEditor& editor() { return *PhotoEditorImpl::instance(); }


} // namespace

GradientsMaskProxyRender::GradientsMaskProxyRender()
{
    m_base_brush_radius = static_cast<int>(static_cast<float>(brushRectImageSide()) * 0.5f);
    recreateColorMaskTexture();
}

GradientsMaskProxyRender::~GradientsMaskProxyRender()
{
    if (m_color_mask_tex != 0)
        MYGL_CHECK(glDeleteTextures(1, &m_color_mask_tex));
}

void GradientsMaskProxyRender::setImageSplit(ImageSplit* split)
{
    m_split = split;
    for (MaskColorHistogram* h : {m_selection_histogram.get(), m_second_histogram.get(), m_linear_histogram.get()})
        if (h)
            h->setImageSplit(split);
}

void GradientsMaskProxyRender::setHistograms(std::unique_ptr<MaskColorHistogram> selection,
                                             std::unique_ptr<MaskColorHistogram> second,
                                             std::unique_ptr<MaskColorHistogram> linear)
{
    m_selection_histogram = std::move(selection);
    m_second_histogram = std::move(second);
    m_linear_histogram = std::move(linear);
    // Hands the present split to the new histograms, so this call and setImageSplit() may come in
    // either order.
    setImageSplit(m_split);
}

void GradientsMaskProxyRender::addListener(GradientMaskProxyRenderDelegate* delegate)
{
    if (std::find(m_listeners.begin(), m_listeners.end(), delegate) == m_listeners.end())
        m_listeners.push_back(delegate);
}

void GradientsMaskProxyRender::setColorSelectionRange(const float pair[2], float scale)
{
    m_tolerance[0] = pair[0];
    m_tolerance[1] = pair[1];
    m_tolerance_scale = scale;
}

void GradientsMaskProxyRender::setMaskType(int type)
{
    // Setting the same type again costs nothing. A new one asks for the effect, the circle's
    // histograms and one more mask draw.
    if (type != m_mask_type) {
        m_redraw_state = 1;
        m_dirty = true;
        m_update_state = 2;
    }
    m_mask_type = type;
}

void GradientsMaskProxyRender::setBrushScale(float factor)
{
    // Scaled from the base radius and not from the last result, so repeated calls do not add up:
    // base 40 with factor 0.5 gives 20 however often it is set.
    m_brush_radius = static_cast<float>(m_base_brush_radius) * factor;
}

void GradientsMaskProxyRender::invalidate()
{
    // Leaves m_update_state alone: the effect is drawn again, while a mask already in the proxy's
    // alpha can stay.
    m_redraw_state = 1;
    m_dirty = true;
}

void GradientsMaskProxyRender::invalidateAll()
{
    // The counterpart of invalidate(): one more mask draw is due, but m_redraw_state keeps its
    // value, so this call by itself does not ask for the effect.
    m_dirty = true;
    m_update_state = 2;
}

void GradientsMaskProxyRender::requestRedraw()
{
    // States 1 and 3 become 1, and 0 and 2 become 2. A stronger request already waiting is thus
    // not lowered; render() draws the effect again for either value.
    m_redraw_state = m_redraw_state == 1 || m_redraw_state == 3 ? 1 : 2;
}

void GradientsMaskProxyRender::beginTouch()
{
    // A pending 2 is not lowered to 1, so a mask draw that is already due is not lost when a new
    // touch begins.
    if (m_update_state == 0)
        m_update_state = 1;
    m_redraw_state = 1;
    m_dirty = true;
}

void GradientsMaskProxyRender::continueTouch()
{
    // Phase 2 is set by sampleColorTouch(). Such a touch stays in state 1, and so in the quick
    // preview, until endTouch(); another touch goes on to a complete draw as soon as it moves.
    if (m_update_state == 1 && m_touch_phase != 2)
        m_update_state = 2;
}

MaskColorHistogram* GradientsMaskProxyRender::currentHistogram() const
{
    // Types other than the linear gradients get the selection histogram, the histogram circle
    // included. The result is null until setHistograms() has supplied one.
    return isLinearGradient(m_mask_type) ? m_linear_histogram.get() : m_selection_histogram.get();
}

MaskColorHistogram* GradientsMaskProxyRender::histogramOf(int type) const
{
    // The histogram circle draws with the colour selection's histogram, but
    // finds its colours itself.
    if (type == KLinearHistogramGradientMask)
        return m_linear_histogram.get();
    return type == KColorSelectionMask ? m_selection_histogram.get() : nullptr;
}

bool GradientsMaskProxyRender::isHistogramEmpty() const
{
    const MaskColorHistogram* h = currentHistogram();
    return !h || h->isEmpty();
}

int GradientsMaskProxyRender::histogramUndoId() const
{
    const MaskColorHistogram* h = currentHistogram();
    return h ? h->undoId() : 0;
}

void GradientsMaskProxyRender::restoreHistogram(int undoId)
{
    if (MaskColorHistogram* h = currentHistogram())
        h->restoreFromUndo(undoId);
    invalidate();
}

int GradientsMaskProxyRender::saveHistogram()
{
    MaskColorHistogram* h = currentHistogram();
    if (!h)
        return 0;
    // The histogram is emptied before it is stored, so the id returned stands for an empty
    // selection. 0 means there was no histogram.
    h->clear();
    h->saveToUndo();
    invalidate();
    return h->undoId();
}

// Returns true when the touch counts as picking colours. The other paths return false but still
// mark the mask dirty and leave the idle state, so a preview follows in either case.
bool GradientsMaskProxyRender::sampleColorTouch(const TouchPoints& touch)
{
    m_touch_phase = 2;
    const auto started = [this] {
        if (m_update_state == 0)
            m_update_state = 1;
        m_dirty = true;
    };
    if (!usesColorHistogram(m_mask_type)) {
        started();
        return false;
    }
    // Comparing the two tests with != is an exclusive or: true for one finger down, false for none
    // or two.
    const bool oneFinger = (touch.firstId != -1) != (touch.secondId != -1);
    if (!oneFinger || m_mask_type == KHistogramCircleGradientMask) {
        m_histogram_changed = false;
        started();
        return false;
    }
    // A locked selection takes no samples and shows no stroke, yet the touch still counts as
    // handled.
    if (!m_colour_picking_locked) {
        PhotoEditor& e = editor();
        // The brush radius is in screen pixels, the samples in image pixels. Taking the difference
        // of two converted points cancels the scroll: at twofold zoom a radius of 40 becomes 20.
        const auto r = static_cast<int>(e.screenToImage(m_brush_radius, 0).x - e.screenToImage(0, 0).x);
        if (MaskColorHistogram* h = currentHistogram())
            h->addStrokeSamples(static_cast<int>(touch.imageBefore[0]), static_cast<int>(touch.imageBefore[1]),
                                static_cast<int>(touch.imageNow[0]), static_cast<int>(touch.imageNow[1]), r);
        appendStrokeQuad(touch.screenBefore[0], touch.screenBefore[1], touch.screenNow[0], touch.screenNow[1],
                         m_brush_radius);
    }
    m_histogram_changed = true;
    started();
    return true;
}

void GradientsMaskProxyRender::appendStrokeQuad(float x0, float y0, float x1, float y1, float r)
{
    const float length = std::hypot(x1 - x0, y1 - y0);
    // A stroke that does not move, or a brush of no size, has no quad.
    if (length <= 0.0f || r <= 0.0f)
        return;
    // The unit direction carries both ends outwards by one radius, leaving room for round caps.
    // (100, 100) to (160, 100) with r = 20 becomes 80 to 180 along x.
    const float dx = (x1 - x0) / length;
    const float dy = (y1 - y0) / length;
    const float ax = x0 - r * dx;
    const float ay = y0 - r * dy;
    const float bx = x1 + r * dx;
    const float by = y1 + r * dy;
    const float turn = -(std::atan2(dy, dx) - 3.14159265f / 2.0f);
    // (r, 0) turned by `turn` with the engine's rotation.
    const float nx = r * std::cos(turn);
    // The pair (nx, ny) stands at right angles to the stroke and is one radius long; a stroke to
    // the right gives (0, -r).
    const float ny = -r * std::sin(turn);
    // Half the extended length, counted in radii: 100 × 0.5 / 20 = 2.5 in the example above. The
    // texture coordinates then run from -2.5 to 2.5 along the stroke and from -1 to 1 across it.
    const float h = std::hypot(bx - ax, by - ay) * 0.5f / r;
    // The old last vertex is repeated here and the new first one is pushed twice, so the strip's
    // triangles between two strokes have no area and no bridge appears.
    if (!m_selection_vertices.empty())
        m_selection_vertices.push_back(m_selection_vertices.back());
    m_selection_vertices.push_back({ax + nx, ay + ny, 0.0f, -h, -1.0f, h});
    m_selection_vertices.push_back({ax + nx, ay + ny, 0.0f, -h, -1.0f, h});
    m_selection_vertices.push_back({bx + nx, by + ny, 0.0f, h, -1.0f, h});
    m_selection_vertices.push_back({ax - nx, ay - ny, 0.0f, -h, 1.0f, h});
    m_selection_vertices.push_back({bx - nx, by - ny, 0.0f, h, 1.0f, h});
}

void GradientsMaskProxyRender::endTouch()
{
    // Touch samples have been shown in the preview so far; state 2 makes the next render() draw
    // the mask completely. A state of 0 stays idle.
    if (m_update_state == 1)
        m_update_state = 2;
    m_selection_vertices.clear();
    m_touch_phase = 3;
    // The histogram goes to undo once per touch, not once per move, so one undo step takes back a
    // whole stroke. Clearing the flag keeps a second endTouch() from storing it again.
    if (m_histogram_changed) {
        if (MaskColorHistogram* h = currentHistogram())
            h->saveToUndo();
        m_histogram_changed = false;
    }
}

GradientsMaskProxyRender::ScreenRect GradientsMaskProxyRender::imageScreenRect() const
{
    PhotoEditor& e = editor();
    // Opposite corners of the picture in screen pixels, y downwards. They may lie outside the
    // screen when the photo is zoomed or scrolled, so callers clamp them where that matters.
    // m_split must be set.
    const ViewPoint a = e.imageToScreen(0.0f, 0.0f);
    const ViewPoint b = e.imageToScreen(static_cast<float>(m_split->m_image_width),
                                        static_cast<float>(m_split->m_image_height));
    return {a.x, a.y, b.x, b.y};
}

void GradientsMaskProxyRender::scissorToImage(float grow)
{
    PhotoEditor& e = editor();
    const ScreenRect r = imageScreenRect();
    MYGL_CHECK(glEnable(GL_SCISSOR_TEST));
    // GL counts the scissor box from the bottom, hence the flip: a viewport height of 1600, top 0
    // and a lower edge at 1200 give 400. The extra pixel in both sizes makes up for the casts,
    // which cut off fractions. The test stays on; the caller switches it off.
    MYGL_CHECK(glScissor(static_cast<GLint>(r.x0),
                         static_cast<GLint>(static_cast<float>(e.getViewportHeight()) - r.y1
                                            + 2.0f * static_cast<float>(e.getViewportTop())),
                         static_cast<GLsizei>(r.x1 - r.x0 + 1.0f + grow), static_cast<GLsizei>(r.y1 - r.y0 + 1.0f + grow)));
}

void GradientsMaskProxyRender::sampleCenterColor(GradientMaskProxyDrawer& drawer)
{
    if (!m_split || !m_ellipse)
        return;
    const int w = m_split->m_image_width;
    const int h = m_split->m_image_height;
    const float g = static_cast<float>(std::max(w, h));
    const Matrix4 m = matrixMultiply(m_ellipse->transform, pictureCentring(w, h));
    const Point3 c = matrixTransformPoint({0.0f, 0.0f, 0.0f}, matrixInverse(m, nullptr));
    const int cx = static_cast<int>(c.x * g);
    const int cy = static_cast<int>(c.y * g);
    // 3 × 3 pixels round the centre, fewer at the picture's edges.
    const int x0 = std::clamp(cx - 1, 0, w - 1);
    const int y0 = std::clamp(cy - 1, 0, h - 1);
    // Both ends are clamped separately, so the block keeps at least one pixel in each direction. A
    // centre at x = 0 gives columns 0 and 1; one at x = -50 gives column 0 alone.
    const int x1 = std::clamp(cx + 1, 0, w - 1);
    const int y1 = std::clamp(cy + 1, 0, h - 1);
    const int bw = x1 - x0 + 1;
    const int bh = y1 - y0 + 1;
    std::vector<uint8_t> pixels(static_cast<std::size_t>(bw * bh * 4));
    // Picture coordinates start at the image's offset within the split, so that offset is added
    // before reading.
    m_split->readRect(pixels.data(), x0 + m_split->m_image_startx, y0 + m_split->m_image_starty, bw, bh, bw * 4,
                      false);
    float sum[4] = {0, 0, 0, 0};
    for (std::size_t i = 0; i < pixels.size(); ++i)
        sum[i % 4] += pixels[i];
    // Averages and scales to 0..1 in one division: nine pixels divide each channel's sum by 9 ×
    // 255 = 2295.
    const float n = static_cast<float>(bw * bh) * 255.0f;
    for (int i = 0; i < 4; ++i)
        m_center_color[static_cast<std::size_t>(i)] = sum[i] / n;
    drawer.setCenterColor(m_center_color[0], m_center_color[1], m_center_color[2]);
    for (GradientMaskProxyRenderDelegate* l : m_listeners)
        l->onCenterColor(m_center_color.data());
}

void GradientsMaskProxyRender::configure(GradientMaskProxyDrawer& drawer, bool coarse)
{
    drawer.setDisplayMode(m_display_mode);
    // The type decides how the drawer finds its mask: by likeness to the centre colour, by a
    // histogram, or by the gradient's shape alone. The geometry below is added to whichever was
    // chosen.
    switch (m_mask_type) {
    case KPointCircleGradientMask:
        drawer.setColorEllipseParams(m_tolerance, m_tolerance_scale);
        drawer.setSubMode(m_update_state == 1 ? GradientMaskProxyDrawer::KMarkColorMask
                                              : GradientMaskProxyDrawer::KColorEllipse);
        // A final render reuses the colour sampled before, so its tiles are compared with one and
        // the same colour and the listeners are not called for every tile.
        if (m_final)
            drawer.setCenterColor(m_center_color[0], m_center_color[1], m_center_color[2]);
        else
            sampleCenterColor(drawer);
        break;
    case KColorSelectionMask:
    case KLinearHistogramGradientMask:
    case KHistogramCircleGradientMask:
        drawer.setSubMode(GradientMaskProxyDrawer::KColorHistogram);
        if (MaskColorHistogram* h = currentHistogram()) {
            drawer.setHistogramTexture(h->texture(), coarse ? 1 : 0);
            for (GradientMaskProxyRenderDelegate* l : m_listeners)
                l->onHistogram(*h);
        }
        break;
    default:
        drawer.setSubMode(GradientMaskProxyDrawer::KPlainGradient);
        break;
    }
    drawer.m_mask_type = m_mask_type;
    // A solid mask has no edge to place, and without a split there is no picture size to scale by;
    // the drawer then keeps its default geometry.
    if (m_mask_type == KSolidMask || !m_split)
        return;
    drawer.m_image_size = {m_split->m_image_width, m_split->m_image_height};
    drawer.m_tile_tex_size = {m_split->m_tex_size, m_split->m_tex_size};
    drawer.m_inner_strength = m_inner_strength;
    drawer.m_outer_streangth = m_outer_strength;
    const GradientGeometry* source
        = isLinearGradient(m_mask_type) || isDoubleLinearGradient(m_mask_type) ? m_linear : m_ellipse;
    if (source)
        drawer.setGeometry(m_mask_type, *source);
}

std::unique_ptr<GradientMaskProxyDrawer> GradientsMaskProxyRender::createProxyDrawer()
{
    auto drawer = std::make_unique<GradientMaskProxyDrawer>();
    configure(*drawer, false);
    return drawer;
}

void GradientsMaskProxyRender::renderThroughProxy(TexRenderer& renderer, std::unique_ptr<GradientMaskProxyDrawer> proxy)
{
    // The renderer goes over the picture once with the mask drawer in place of its own. The effect
    // must go back afterwards, or the next pass for the effect would draw the mask instead. The
    // mask drawer is destroyed with the second exchange.
    std::unique_ptr<Drawer> effect = renderer.exchangeDrawer(std::move(proxy));
    renderer.render();
    renderer.exchangeDrawer(std::move(effect));
}

void GradientsMaskProxyRender::intoScreenProxy(bool alphaOnly, const std::function<void()>& draw)
{
    ScreenProxyTexture& proxy = ScreenProxyTexture::instance();
    const GLuint texture = proxy.textureForScreen();
    const ScreenProxyTexture::Size size = proxy.textureSize();
    // Without a texture or a complete framebuffer `draw` is not called, and the proxy keeps its
    // earlier contents.
    if (texture == 0)
        return;
    const OffscreenPass pass(m_framebuffer, texture, size.width, size.height);
    if (!pass.complete())
        return;
    // The effect's colours, with its alpha for type 0, which has no mask;
    // or the mask alone into alpha.
    if (alphaOnly)
        clearTo(false, false, false, true);
    else
        clearTo(true, true, true, m_mask_type == KSolidMask);
    draw();
    // Later passes expect to write all four channels, so the restriction to colour or alpha must
    // end here.
    MYGL_CHECK(glColorMask(1, 1, 1, 1));
}

void GradientsMaskProxyRender::renderEffectIntoProxy(TexRenderer& renderer)
{
    intoScreenProxy(false, [&renderer] { renderer.render(); });
}

void GradientsMaskProxyRender::renderMaskIntoProxyAlpha(TexRenderer& renderer)
{
    intoScreenProxy(true, [this, &renderer] {
        auto drawer = std::make_unique<GradientMaskProxyDrawer>();
        const int mode = m_display_mode;
        // configure() copies the display mode from the member, so the member is changed just for
        // that call and put back before anything is drawn.
        m_display_mode = KAlphaMode;
        configure(*drawer, false);
        m_display_mode = mode;
        renderThroughProxy(renderer, std::move(drawer));
    });
}

void GradientsMaskProxyRender::drawPhotoForOverlay()
{
    MyGL::color4ub(255, 255, 255, 255);
    TexturesRenderer::drawImageSplit(m_split, m_split->m_image_startx, m_split->m_image_starty,
                                     m_split->m_image_startx + m_split->m_image_width,
                                     m_split->m_image_starty + m_split->m_image_height, 0, 0, KSingleTextureProgram,
                                     GL_LINEAR);
    // What comes next blends over the photo by its alpha, leaving the
    // photo's alpha alone.
    MYGL_CHECK(glEnable(GL_BLEND));
    MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    // Blending and the closed alpha channel are left on for the caller's next draw. Both
    // composite() and reducedPreview() open the channel again once their texture is on the screen.
    MYGL_CHECK(glColorMask(1, 1, 1, 0));
}

void GradientsMaskProxyRender::composite()
{
    ScreenProxyTexture& proxy = ScreenProxyTexture::instance();
    const GLuint texture = proxy.textureForScreen();
    const ScreenProxyTexture::Size size = proxy.textureSize();
    scissorToImage(5.0f);
    // From here the proxy's alpha counts as up to date; the next idle frame can skip the mask pass
    // and just blend again.
    m_mask_in_proxy = false;
    drawPhotoForOverlay();
    MyGL::pushMatrix();
    // The proxy was drawn with zoom and scroll already applied. Keeping the model view matrix
    // would apply them a second time.
    MyGL::loadIdentity(MyGL::KModelView);
    // Screen pixel for screen pixel.
    drawTexture(texture, size.width, size.height, GL_NEAREST);
    MyGL::popMatrix();
    MYGL_CHECK(glColorMask(1, 1, 1, 1));
    MYGL_CHECK(glDisable(GL_SCISSOR_TEST));
}

void GradientsMaskProxyRender::recreateColorMaskTexture()
{
    GLDisplay* display = editor().m_display;
    // Half the display, and at least 1 × 1 when no display exists yet: 1080 × 1920 gives 540 ×
    // 960. reducedPreview() comes back here before drawing, so a changed display size is picked up
    // there, while an equal size keeps the texture.
    const int w = std::max(display ? display->getWidth() / 2 : 1, 1);
    const int h = std::max(display ? display->getHeight() / 2 : 1, 1);
    if (m_color_mask_tex != 0 && w == m_color_mask_size[0] && h == m_color_mask_size[1])
        return;
    if (m_color_mask_tex != 0)
        MYGL_CHECK(glDeleteTextures(1, &m_color_mask_tex));
    m_color_mask_tex = masks::makeRgbaTexture(w, h, GL_LINEAR);
    m_color_mask_size[0] = w;
    m_color_mask_size[1] = h;
}

void GradientsMaskProxyRender::reducedPreview(TexRenderer& renderer, bool coarse)
{
    recreateColorMaskTexture();
    const ScreenRect r = imageScreenRect();
    // The left and top edge of the photo's visible part; a photo scrolled past the screen's edge
    // starts at 0. The preview texture thus spends no pixels on the empty border.
    const float rx = std::max(r.x0, 0.0f);
    const float ry = std::max(r.y0, 0.0f);
    MyGL::pushMatrix();
    {
        const OffscreenPass pass(m_framebuffer, m_color_mask_tex, m_color_mask_size[0], m_color_mask_size[1]);
        if (pass.complete()) {
            clearTo(true, true, true, true);
            MYGL_CHECK(glDisable(GL_BLEND));
            Matrix4 m = MyGL::getModelViewMatrix();
            // Shift first, then scale: with the photo's edge at 100, screen x = 600 lands at (600
            // - 100) × 0.4 = 200 in the texture.
            matrixPreMultiply(m, matrixTranslation(-rx, -ry, 0.0f));
            matrixPreMultiply(m, matrixUniformScale(kPreviewScale));
            MyGL::loadModelViewMatrix(m);
            auto drawer = std::make_unique<GradientMaskProxyDrawer>();
            const int mode = m_display_mode;
            m_display_mode = KPreviewMode;
            configure(*drawer, coarse);
            m_display_mode = mode;
            renderThroughProxy(renderer, std::move(drawer));
        }
    }
    // State 2 was a single request and is now served. State 1 stays, so the preview is repeated
    // until the touch ends.
    if (m_update_state == 2)
        m_update_state = 0;
    m_redraw_state = 0;
    MyGL::popMatrix();

    drawPhotoForOverlay();
    MyGL::pushMatrix();
    // The reverse of the way in, scale first and then shift: 200 × 2.5 + 100 is 600 again.
    Matrix4 show = matrixUniformScale(kPreviewShow);
    matrixPreMultiply(show, matrixTranslation(rx, ry, 0.0f));
    MyGL::loadModelViewMatrix(show);
    drawTexture(m_color_mask_tex, m_color_mask_size[0], m_color_mask_size[1], GL_LINEAR);
    MyGL::popMatrix();
    MYGL_CHECK(glColorMask(1, 1, 1, 1));
    drawSelectionStrokes();
}

void GradientsMaskProxyRender::fullResolutionRender(TexRenderer& renderer, bool coarse)
{
    if (!m_split) {
        BRELVO_LOG("Imagesplit ptr = NUL");
        return;
    }
    // The mask drawer reads the effect from the proxy, so a requested redraw of the effect has to
    // come before it.
    if ((m_redraw_state == 1 || m_redraw_state == 2) && !m_mask_only)
        renderEffectIntoProxy(renderer);
    ScreenProxyTexture& proxy = ScreenProxyTexture::instance();
    const GLuint texture = proxy.textureForScreen();
    const ScreenProxyTexture::Size size = proxy.textureSize();
    const float tw = static_cast<float>(std::max(size.width, 1));
    const float th = static_cast<float>(std::max(size.height, 1));
    ScreenRect r = imageScreenRect();
    r = {std::clamp(r.x0, 0.0f, tw), std::clamp(r.y0, 0.0f, th), std::clamp(r.x1, 0.0f, tw), std::clamp(r.y1, 0.0f, th)};
    const float proxyRegion[4] = {r.x0 / tw, r.y0 / th, r.x1 / tw, r.y1 / th};
    // Taken from the clamped corners, so that both regions describe the same visible part. With a
    // texture 1000 wide and a photo 4000 wide at half scale from x = -500, the proxy region runs
    // from 0 to 1 and the image region from 1000 / 4000 = 0.25 to 3000 / 4000 = 0.75.
    const ViewPoint i0 = editor().screenToImage(r.x0, r.y0);
    const ViewPoint i1 = editor().screenToImage(r.x1, r.y1);
    const float g = static_cast<float>(std::max(m_split->m_image_width, m_split->m_image_height));
    const float imageRegion[4] = {i0.x / g, i0.y / g, i1.x / g, i1.y / g};

    auto drawer = std::make_unique<GradientMaskProxyDrawer>();
    const int mode = m_display_mode;
    if (m_update_state == 1 && m_display_mode != KAlphaMode)
        m_display_mode = KPreviewMode;
    configure(*drawer, coarse);
    m_display_mode = mode;
    drawer->setMaskTexture(texture, size.width, size.height, proxyRegion, imageRegion);
    renderThroughProxy(renderer, std::move(drawer));
    if (m_update_state == 2)
        m_update_state = 0;
    m_redraw_state = 0;
    // The red strokes are a touch aid and must stay out of the stored tiles. Drawing them also
    // ends with the scissor test off, which renderTilesToFiles() switches on once, before its
    // loop.
    if (!m_final)
        drawSelectionStrokes();
}

void GradientsMaskProxyRender::drawSelectionStrokes()
{
    if (m_selection_vertices.size() < 3)
        return;
    // The blend state is read first and put back at the end, because callers arrive here with
    // blending either on or off.
    const bool blending = glIsEnabled(GL_BLEND) == GL_TRUE;
    MYGL_CHECK(glColorMask(1, 1, 1, 1));
    MYGL_CHECK(glEnable(GL_BLEND));
    scissorToImage(0.0f);
    const GLint* locators = g_locators[KBrushTexWithTransfMatrProgram];
    MYGL_CHECK(glUseProgram(*g_program_manager.getProgram(KBrushTexWithTransfMatrProgram)));
    MYGL_CHECK(glUniform4fv(locators[KColorLoc], 1, kStrokeRed));
    const Matrix4 projection = MyGL::getProjectionMatrix();
    MYGL_CHECK(glUniformMatrix4fv(locators[KEffParam0Loc], 1, GL_FALSE, projection.matr));
    MYGL_CHECK(glUniform1i(locators[KSamplerLoc], 0));
    const auto stride = static_cast<GLsizei>(sizeof(VerticesData));
    // The pointers lead straight into the vector, so no array buffer may be bound, and the vector
    // must not change before the draw call.
    MYGL_CHECK(glVertexAttribPointer(locators[KVertexLoc], 3, GL_FLOAT, GL_FALSE, stride, &m_selection_vertices[0].x));
    MYGL_CHECK(glEnableVertexAttribArray(locators[KVertexLoc]));
    MYGL_CHECK(glVertexAttribPointer(locators[KTexCoordLoc], 2, GL_FLOAT, GL_FALSE, stride, &m_selection_vertices[0].u));
    MYGL_CHECK(glEnableVertexAttribArray(locators[KTexCoordLoc]));
    MYGL_CHECK(glVertexAttribPointer(locators[KMaxCoordSize], 1, GL_FLOAT, GL_FALSE, stride,
                                     &m_selection_vertices[0].maxWidth));
    MYGL_CHECK(glEnableVertexAttribArray(locators[KMaxCoordSize]));
    MYGL_CHECK(glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(m_selection_vertices.size() - 2)));
    MYGL_CHECK(glDisableVertexAttribArray(locators[KMaxCoordSize]));
    MYGL_CHECK(glDisableVertexAttribArray(locators[KTexCoordLoc]));
    MYGL_CHECK(glDisableVertexAttribArray(locators[KVertexLoc]));
    MYGL_CHECK(glDisable(GL_SCISSOR_TEST));
    if (!blending)
        MYGL_CHECK(glDisable(GL_BLEND));
}

void GradientsMaskProxyRender::rebuildCircleHistograms(bool coarse)
{
    if (!m_selection_histogram || !m_second_histogram || !m_split || !m_ellipse)
        return;
    m_selection_histogram->setCoarse(coarse);
    m_second_histogram->setCoarse(coarse);
    // The colours inside the ellipse: two bands along its axes, and two along
    // its diagonals; only the colours found by both are selected.
    const int w = m_split->m_image_width;
    const int h = m_split->m_image_height;
    const double g = std::max(w, h);
    // Leads from the ellipse's own frame back to the picture. The images of the origin and of (1,
    // 0) then give the centre and the direction of the first axis.
    const Matrix4 inverse = matrixInverse(matrixMultiply(m_ellipse->transform, pictureCentring(w, h)), nullptr);
    const Point3 c = matrixTransformPoint({0.0f, 0.0f, 0.0f}, inverse);
    const Point3 x = matrixTransformPoint({1.0f, 0.0f, 0.0f}, inverse);
    const double cx = c.x * g;
    const double cy = c.y * g;
    const double angle = std::atan2(x.y - c.y, x.x - c.x);
    const double rx = m_ellipse->secondWidth * g * kCircleSampleReach;
    const double ry = m_ellipse->radiusY * g * kCircleSampleReach;
    const auto band = [cx, cy](MaskColorHistogram& histogram, double direction, double halfLength, int halfWidth) {
        const double dx = std::cos(direction) * halfLength;
        const double dy = std::sin(direction) * halfLength;
        histogram.addStrokeSamples(static_cast<int>(cx - dx), static_cast<int>(cy - dy), static_cast<int>(cx + dx),
                                   static_cast<int>(cy + dy), halfWidth);
    };
    // Samples add up, so the colours under the ellipse's earlier position have to go before new
    // ones are taken.
    m_selection_histogram->clear();
    // Radii of 0.2 and 0.1 on a longer side of 4000 give rx = 720 and ry = 360: this band has a
    // half width of 36, the one across it 72.
    band(*m_selection_histogram, angle, rx, static_cast<int>(ry * kCircleBandWidth));
    band(*m_selection_histogram, angle + std::numbers::pi / 2, ry, static_cast<int>(rx * kCircleBandWidth));
    m_second_histogram->clear();
    // The distance from the centre to the ellipse's point at 45° of its parameter. For a circle it
    // equals the radius; 720 and 360 give about 569.
    const double k = std::hypot(rx * std::numbers::sqrt2 / 2, ry * std::numbers::sqrt2 / 2);
    band(*m_second_histogram, angle + std::numbers::pi / 4, k, static_cast<int>(k * kCircleBandWidth));
    band(*m_second_histogram, angle + 3 * std::numbers::pi / 4, k, static_cast<int>(k * kCircleBandWidth));
    // The result stays in the selection histogram, which is the one currentHistogram() gives
    // configure() for this type.
    m_selection_histogram->intersectWith(*m_second_histogram);
}

void GradientsMaskProxyRender::render(TexRenderer& renderer, bool final)
{
    const int type = m_mask_type;
    m_final = final;
    // Despite its name, true selects reducedPreview(): during a touch, unless the alpha alone is
    // shown, or whenever the preview mode is set.
    const bool full = (m_update_state == 1 && m_display_mode != KAlphaMode) || m_display_mode == KPreviewMode;
    const bool coarse = full && m_mask_type == KHistogramCircleGradientMask;
    if (m_update_state != 0 && m_mask_type != KSolidMask && coarse) {
        for (MaskColorHistogram* h : {m_selection_histogram.get(), m_second_histogram.get()})
            if (h)
                h->setCoarse(true);
    } else {
        // Leaving the coarse setting marks the circle's histograms for a rebuild. This must be
        // asked before setCoarse(false) below, which would hide the change.
        if (m_selection_histogram && m_selection_histogram->isCoarse())
            m_dirty = true;
        for (MaskColorHistogram* h : {m_selection_histogram.get(), m_second_histogram.get()})
            if (h)
                h->setCoarse(false);
    }
    // The proxy holds the effect and the mask as drawn for one view: when
    // the view moved (a zoom or a scroll, whatever asked for it), both are
    // drawn again, or the old view would stay on the screen.
    const std::array<int, 3> view = {editor().getImageScale(), editor().getImageShiftX(), editor().getImageShiftY()};
    if (view != m_proxy_view) {
        m_proxy_view = view;
        m_redraw_state = 1;
        m_mask_in_proxy = true;
    }
    // Comes after the coarse setting is chosen and before any drawing, which reads the histogram's
    // texture. A final render keeps the colours found last and leaves m_dirty set.
    if (m_mask_type == KHistogramCircleGradientMask && !final && m_dirty) {
        rebuildCircleHistograms(coarse);
        m_dirty = false;
    }
    if (m_update_state != 0 && m_mask_type != KSolidMask) {
        if (full)
            reducedPreview(renderer, coarse);
        else
            fullResolutionRender(renderer, coarse);
        // Both paths above put the mask on the screen without storing it in the proxy's alpha, so
        // the first idle frame afterwards has to draw it there.
        m_mask_in_proxy = true;
    } else if (m_split) {
        MYGL_CHECK(glDisable(GL_BLEND));
        if (m_redraw_state == 1 || m_redraw_state == 2)
            renderEffectIntoProxy(renderer);
        if (m_mask_in_proxy) {
            renderMaskIntoProxyAlpha(renderer);
            // A request still open in this branch belongs to a solid mask, as other types with one
            // took the branch above.
            if (m_update_state == 2)
                m_update_state = 0;
            m_redraw_state = 0;
        }
        composite();
    }
    m_redraw_state = 0;
    m_mask_type = type;
}

bool GradientsMaskProxyRender::renderTilesToFiles(TexRenderer& renderer)
{
    if (!m_split)
        return false;
    ImageSplit& split = *m_split;
    const int columns = split.tilesAcross();
    const int rows = split.tilesDown();
    std::vector<uint8_t> map;
    {
        // Serves to find the tiles the mask touches. For the point circle it also samples the
        // centre colour used by the tiles, unless the last render() was final: m_final is set
        // further down.
        const std::unique_ptr<GradientMaskProxyDrawer> probe = createProxyDrawer();
        if (isCircleGradient(m_mask_type))
            map = probe->ellipseTileMap(split, nullptr, nullptr);
        else if (isLinearGradient(m_mask_type))
            map = probe->bandTileMap(split, nullptr, nullptr);
    }
    // Types without a tile map have their whole grid drawn.
    if (map.empty())
        map.assign(static_cast<std::size_t>(columns * rows), 1);
    const int pending = static_cast<int>(std::count(map.begin(), map.end(), 1));

    PhotoEditor& e = editor();
    GLDisplay* display = e.m_display;
    const int side = split.m_tex_size;
    // At least a tile, whatever the window.
    const int sw = base::powerOfTwoAtLeast(std::max(display ? display->getWidth() : side, side));
    const int sh = base::powerOfTwoAtLeast(std::max(display ? display->getHeight() : side, side));
    const GLuint scratch = masks::makeRgbaTexture(sw, sh, GL_LINEAR);
    std::vector<uint8_t> pixels(static_cast<std::size_t>(side * side * 4));
    std::vector<std::pair<int, int>> written;  // (file id, tile index)

    // The loop borrows the editor's zoom and scroll to bring tiles to the origin; the user's
    // values are restored after it, on failure too.
    const int scale = e.getImageScale();
    const int shiftX = e.getImageShiftX();
    const int shiftY = e.getImageShiftY();
    bool complete = true;
    MyGL::pushMatrix();
    MYGL_CHECK(glColorMask(1, 1, 1, 1));
    MYGL_CHECK(glEnable(GL_SCISSOR_TEST));
    MYGL_CHECK(glScissor(0, 0, side + 10, side + 10));
    m_final = true;
    int done = 0;
    PhotoEditorUserInterface* host = e.getUserInterface();
    for (int row = 0; row < rows && complete; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (map[static_cast<std::size_t>(row * columns + column)] == 0)
                continue;
            {
                const OffscreenPass pass(m_framebuffer, scratch, sw, sh);
                if (!pass.complete()) {
                    complete = false;
                    break;
                }
                MyGL::loadIdentity(MyGL::KModelView);
                e.setImageScale(MyGL::kFixedOne);
                // Neighbouring tiles share one pixel, so the step is one less than the side:
                // column 2 with tiles of 512 shifts by -1022. The mask's own tile shift counts the
                // same way.
                e.setImageShiftX(-column * (side - 1));
                e.setImageShiftY(-row * (side - 1));
                MyGL::pushMatrix();
                e.applyImageTransform();
                // The proxy still holds the previous tile, so the effect must be drawn afresh for
                // this one.
                m_redraw_state = 1;
                m_dirty = true;
                fullResolutionRender(renderer, false);
                MyGL::popMatrix();
                MyGL::popMatrix();
                // Reads back while the pass still has the scratch texture as its target; after the
                // scope ends the pixels would come from elsewhere.
                MYGL_CHECK(glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data()));
            }
            written.emplace_back(e.storeData(pixels), row * columns + column);
            MYGL_CHECK(glFinish());
            ++done;
            if (host)
                host->performUIAction(PhotoEditorActionId::KReportProgress,
                                      static_cast<double>(done) / std::max(pending, 1));
        }
    }
    MYGL_CHECK(glDisable(GL_SCISSOR_TEST));
    e.setImageScale(scale);
    e.setImageShiftX(shiftX);
    e.setImageShiftY(shiftY);
    m_final = false;
    // Tiles are exchanged after the whole loop has succeeded. A failure halfway therefore leaves
    // the picture as it was, and no tile is drawn from a partly changed one.
    if (complete) {
        for (auto& [file, index] : written) {
            // Undo records may share the tile; they keep their pixels.
            split.prepareTileForWriting(index, false);
            split.replaceTileFile(index, file);
            e.releaseFile(file);
        }
    } else {
        // Nothing refers to the files written so far: let them go.
        for (auto& [file, index] : written)
            e.releaseFile(file);
    }
    e.restoreFramebuffer();
    MyGL::popMatrix();
    MYGL_CHECK(glDeleteTextures(1, &scratch));
    return complete;
}
