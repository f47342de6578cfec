// What the Filters tool draws: the live preview over the document, the
// square Tiny Planet frames, the histogram of what is shown, and the
// pictures of the menu's items.

#include "menus/filters_photo_editor_gl_menu.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/gl_display.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/textures_renderer.h"
#include "opengl/photoeditor/tools/effects/effects_photo_editor_tool.h"
#include "opengl/toolsutil/dynamicshaders/effect_shaders.h"
#include "opengl/toolsutil/effects/effect_drawer.h"
#include "opengl/toolsutil/effects/effect_id.h"
#include "opengl/toolsutil/effects/histogram_creator.h"
#include "opengl/toolsutil/renderer/mip_renderer.h"
#include "opengl/toolsutil/renderer/renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

using enum PhotoEditorActionId;

// Draws the Filters tool's output: the live preview, Tiny Planet's frame and cover, the histogram
// and the menu's item pictures. A frame enters through drawImage, which sets up the view and
// passes to renderPreview; that falls back to the plain photo while the effect's inputs are
// missing, and otherwise draws through the mip chain, the tile or Tiny Planet renderer, the masks,
// or the cached picture. The dirty and stale flags shared between frames decide when the cache may
// be used, and loupe passes leave them alone. Framing, histogram and preview set the region of the
// same renderers, so each sets its own before drawing or measuring.
void EffectsPhotoEditorTool::drawPlainImage() { TexturesRenderer::drawImage(m_imageSplit); }

void EffectsPhotoEditorTool::drawImage(bool forLoupe)
{
    // This return must stay above the two transforms: the matrix pops at the end of the method
    // pair with them, and leaving between the two would unbalance the stack.
    if (!m_imageSplit || m_imageSplit->tileCount() == 0 || m_imageSplit->m_texture_arr[0] == 0)
        return;
    m_editor->applyImageTransform();
    m_currentLayer->applyTransform();
    // Covers the first frame and changes such as a rotation from 1080x1920 to 1920x1080. What was
    // built for the old size is renewed before the new size is stored, and the cached preview is
    // marked for redrawing.
    if (m_editor->getViewportWidth() != m_viewportSize[0] || m_editor->getViewportHeight() != m_viewportSize[1]) {
        rebuildMipRenderer();
        m_masks->invalidate();
        m_masks->viewportChanged();
        m_viewportSize[0] = m_editor->getViewportWidth();
        m_viewportSize[1] = m_editor->getViewportHeight();
        m_cacheStale = true;
    }
    if (m_programRequested)
        EffectShaders::instance().getProgram(m_currentEffect, effectVignetteValue(m_effectList, m_currentEffect),
                                             m_data->maskType, m_data->maskSeparate);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    MyGL::color4ub(255, 255, 255, 255);
    // A loupe pass must not feed the tracker, or its own transform could pass for a movement of
    // the main view.
    if (!forLoupe)
        m_shiftTracker.update(*m_editor);
    // Tiny Planet has a renderer of its own, made only after its source copy exists; until then
    // the photo is shown unfiltered.
    if (!m_previewEnabled || (m_currentEffect == KTinyPlanetEffect && !m_tinyPlanetRenderer)) {
        drawPlainImage();
        // The photo without the effect still shows where the mask lies.
        if (!forLoupe && usesMask() && isGradientMask(m_masks->maskType()))
            m_masks->drawShapeControls(m_masks->maskType());
    } else
        renderPreview(forLoupe);
    // Tilt Shift and Fog show their band or line with the mask's controls.
    if (!forLoupe && (m_currentEffect == KTiltShiftEffect || m_currentEffect == KFogEffect)
        && isGradientMask(m_data->maskType))
        m_masks->drawShapeControls(m_data->maskType);
    glDisable(GL_BLEND);
    MyGL::popMatrix();
    MyGL::popMatrix();
}

// Has a side effect: it stores the scale it compares with, so a second call in the same frame
// would no longer report a zoom. Call it once per main frame, after the shift tracker has been
// updated.
bool EffectsPhotoEditorTool::viewMoved()
{
    const int scale = m_editor->getImageScale();
    const bool moved = m_shiftTracker.hasChanged() || scale != m_cachedScale;
    m_cachedScale = scale;
    return moved;
}

void EffectsPhotoEditorTool::followViewMotion(bool shifted)
{
    const bool fingerDown = m_firstTouch.id != -1 || m_secondTouch.id != -1;
    // A finger in gesture phase 1 or 2 counts as motion even in a frame where the view did not
    // shift, so a pause in mid-gesture does not end the live drawing. With a brush mask only a
    // real shift counts.
    const bool moving
        = shifted || (fingerDown && !m_masks->isBrushType() && (m_gesturePhase == 1 || m_gesturePhase == 2));
    if (moving) {
        m_masks->liveFrame();
        m_viewMoving = true;
    } else if (m_viewMoving) {
        // The first still frame after moving ones draws the masks anew.
        m_masks->firstStillFrame();
        m_viewMoving = false;
    }
}

void EffectsPhotoEditorTool::renderPreview(bool forLoupe)
{
    // The redraw request keeps frames coming, so the preview appears by itself once the worker has
    // made the inputs.
    if (!isEffectDataReady(m_data.get(), m_currentEffect) || m_preparation->isRestoredFromSession()) {
        drawPlainImage();
        setNeedsRedraw();
        return;
    }
    // The short circuit matters: a loupe pass that called viewMoved would use up the scale change
    // before the main frame saw it.
    const bool moved = !forLoupe && viewMoved();
    if (!forLoupe)
        followViewMotion(moved);
    const ImageSplit* split = m_imageSplit;
    const int x0 = split->m_image_startx;
    const int y0 = split->m_image_starty;
    const int x1 = x0 + split->m_image_width;
    const int y1 = y0 + split->m_image_height;
    TexRenderer* renderer = m_currentEffect == KTinyPlanetEffect ? m_tinyPlanetRenderer.get() : m_previewRenderer.get();
    // Hdr zoomed out goes through the mip chain; at 1:1 the tiles are few and
    // drawn exactly.
    if (m_currentEffect == KHdrEffect && m_data->hdrReady && m_data->maskType == 0 && MipRenderer::instance()
        && m_editor->getImageScale() < MyGL::kFixedOne) {
        // This path returns before the cache logic, so the mip chain is drawn anew on each such
        // frame.
        MipRenderer* mip = MipRenderer::instance();
        mip->setRegion(x0, y0, x1, y1, 0, 0);
        mip->render();
        return;
    }
    if (!renderer)
        return drawPlainImage();
    // A drawer may arrive here without its effect built; it is built on first use.
    if (EffectDrawer* drawer = effectDrawerOf(renderer); drawer && !drawer->effect())
        drawer->rebuild();
    // At 1:1 every screen pixel is one photo pixel: sampled exactly, the
    // preview shows what apply will write.
    if (auto* tiles = dynamic_cast<ImsplitRenderer*>(renderer))
        tiles->m_filterMode = m_editor->getImageScale() == MyGL::kFixedOne ? ImsplitRenderer::KNearestFilter : 0;
    renderer->setRegion(x0, y0, x1, y1, 0, 0);
    const bool wholePicture = !usesMask() || m_masks->maskType() == KSolidMask;
    // The painted mask keeps caches of its own; every other picture is
    // kept whole once it is still.
    const bool cacheable = wholePicture || !m_masks->isBrushType();
    // Still means a main-view frame with no movement and no first finger down. After a change, the
    // first whole-picture frame draws directly and clears the dirty flag, the next still frame
    // fills the cache, and later still frames only place the cached picture.
    const bool still = !forLoupe && !moved && m_firstTouch.id == -1;
    if (cacheable && still && !m_previewDirty) {
        drawCachedPreview(*renderer, !wholePicture);
        return;
    }
    if (!wholePicture) {
        if (forLoupe)
            m_masks->drawForLoupe(*renderer);
        else
            m_masks->draw(*renderer, true);
        if (!forLoupe)
            m_cacheStale = true;
        // Once the masks have drawn their finished picture, the next still
        // frame keeps it.
        if (cacheable && still && m_masks->isSettled())
            m_previewDirty = false;
    } else {
        renderer->render();
        // Marking the cache stale has to go with clearing the dirty flag. With only the latter,
        // the next still frame would show the picture cached before the change.
        if (!forLoupe) {
            m_cacheStale = true;
            m_previewDirty = false;
        }
    }
    // Scissoring left on would clip what is drawn next, such as the shape controls.
    glDisable(GL_SCISSOR_TEST);
}

void EffectsPhotoEditorTool::drawCachedPreview(TexRenderer& renderer, bool masked)
{
    const GLDisplay* display = PhotoEditorImpl::getDisplay();
    // The picture is rendered at display size and only when stale. Without a display the flag
    // stays set, so a later frame tries again.
    if (m_cacheStale && display) {
        m_previewCache.render(display->getWidth(), display->getHeight(), [&] {
            if (masked)
                m_masks->draw(renderer, false);
            else
                renderer.render();
            glDisable(GL_SCISSOR_TEST);
        });
        m_cacheStale = false;
        ++m_cacheRenders;
    }
    // The cached picture is placed by the photo's two opposite corners, taken in coordinates that
    // start at 0 whatever margin the tiles have.
    const ViewPoint a = m_editor->imageToScreen(0, 0);
    const ViewPoint b = m_editor->imageToScreen(static_cast<float>(m_imageSplit->m_image_width),
                                                static_cast<float>(m_imageSplit->m_image_height));
    m_previewCache.draw(a.x, a.y, b.x, b.y);
    // The controls go over the cached picture on each masked frame.
    if (masked)
        m_masks->drawShapeControls(m_masks->maskType());
}

// Framing and information.

std::optional<std::array<float, 4>> EffectsPhotoEditorTool::tinyPlanetSquare() const
{
    if (m_currentEffect != KTinyPlanetEffect || m_showingOriginal || !m_editor || !m_imageSplit || !m_previewEnabled
        || !isEffectDataReady(m_data.get(), KTinyPlanetEffect))
        return std::nullopt;
    // The cast also yields null when no renderer has been made yet.
    auto* square = dynamic_cast<SquareSingleTextureRenderer*>(m_tinyPlanetRenderer.get());
    if (!square)
        return std::nullopt;
    const ImageSplit* split = m_imageSplit;
    // The square is worked out from the renderer's region, so the region must be set first, even
    // though this is a const query.
    square->setRegion(split->m_image_startx, split->m_image_starty, split->m_image_startx + split->m_image_width,
                      split->m_image_starty + split->m_image_height, 0, 0);
    const SquareSingleTextureRenderer::Square s = square->getSquare();
    // The square is in tile coordinates while the screen conversion counts from the photo's
    // corner: with a start of 10, a left edge of 110 becomes 100.
    const ViewPoint a = m_editor->imageToScreenInt(static_cast<int>(s.left) - split->m_image_startx,
                                                   static_cast<int>(s.top) - split->m_image_starty);
    const ViewPoint b = m_editor->imageToScreenInt(static_cast<int>(s.right) - split->m_image_startx,
                                                   static_cast<int>(s.bottom) - split->m_image_starty);
    return std::array{a.x, a.y, b.x, b.y};
}

void EffectsPhotoEditorTool::coverOutsideImage()
{
    const std::optional<std::array<float, 4>> square = tinyPlanetSquare();
    if (!square)
        return PhotoEditorToolCommon::coverOutsideImage();
    auto [x0, y0, x1, y1] = *square;
    // The square inset by 5 pixels stays free; a short axis collapses to its middle.
    const auto inset = [](float& a, float& b) {
        // For example 100 to 300 becomes 105 to 295, while 100 to 108 becomes 104 at both ends.
        // The test also catches a reversed axis, so the inset never makes the ends cross.
        if (b - a < 10) {
            a = b = (a + b) / 2;
        } else {
            a += 5;
            b -= 5;
        }
    };
    inset(x0, x1);
    inset(y0, y1);
    coverOutsideRect(x0, y0, x1, y1);
}

void EffectsPhotoEditorTool::drawImageFrame()
{
    const std::optional<std::array<float, 4>> square = tinyPlanetSquare();
    if (!square)
        return PhotoEditorToolCommon::drawImageFrame();
    const auto [x0, y0, x1, y1] = *square;
    drawFrameAroundRect(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1));
}

void EffectsPhotoEditorTool::showHistogramInfo()
{
    if (!m_userInterface || !m_imageSplit || m_userInterface->performUIAction(KGetProgramSetting, 0, 0) == 0)
        return;
    // Held to the end, because the renderer's region and filter mode are changed below and a frame
    // drawn in between would use them.
    const GLLock::Scope gl;
    const ImageSplit& split = *m_imageSplit;
    TexRenderer* renderer = m_currentEffect == KTinyPlanetEffect ? m_tinyPlanetRenderer.get() : m_previewRenderer.get();
    if (!renderer || !isEffectDataReady(m_data.get(), m_currentEffect))
        return PhotoEditorToolCommon::showHistogramInfo();
    int minX = 0;
    int minY = 0;
    int maxX = 0;
    int maxY = 0;
    int offsetX = 0;
    int offsetY = 0;
    // Region and filter mode are saved here and put back after the histogram is made; every return
    // lies before the first change.
    renderer->getRegion(minX, minY, maxX, maxY, offsetX, offsetY);
    int width = split.m_image_width;
    int height = split.m_image_height;
    auto* tiles = dynamic_cast<ImsplitRenderer*>(renderer);
    const int filter = tiles ? tiles->m_filterMode : 0;
    if (tiles) {
        tiles->m_filterMode = ImsplitRenderer::KNearestFilter;
        // The negative offset cancels the tiles' margin, so the photo is drawn from 0,0 of the
        // target.
        renderer->setRegion(split.m_image_startx, split.m_image_starty, split.m_image_startx + width,
                            split.m_image_starty + height, -split.m_image_startx, -split.m_image_starty);
    } else {
        const ScaleImage& copy = m_data->tinyPlanetSource;
        // Tiny Planet is measured as a square on the longer side of its reduced copy: 1024x768
        // gives 1024x1024.
        width = height = std::max(copy.contentWidth(), copy.contentHeight());
        renderer->setRegion(0, 0, width, height, 0, 0);
    }
    const Histogram histogram = HistogramCreator::createFromRenderer(
        m_framebuffer, renderer, split.m_texture_arr.data(), split.m_num_w, split.m_num_h, split.m_tex_size, width,
        height, 512);
    if (tiles)
        tiles->m_filterMode = filter;
    renderer->setRegion(minX, minY, maxX, maxY, offsetX, offsetY);
    std::vector<int> luminance(256, 0);
    // Both bounds are checked: missing bins stay zero and those past 256 are dropped.
    for (size_t i = 0; i < histogram.bins.size() && i < luminance.size(); ++i)
        luminance[i] = histogram.bins[i].luminance;
    m_userInterface->displayExifInfoWithHistogram(luminance);
}

// The menu's pictures.

void EffectsPhotoEditorTool::renderItemPictures()
{
    // Without a Filters menu the method leaves before touching the program and effect state below.
    auto* menu = dynamic_cast<FiltersPhotoEditorGLMenu*>(m_glMenu.get());
    if (!menu || !m_imageSplit || itemCount() == 0)
        return;
    // applyEffect calls this after makeCopies, so that the pictures are drawn from the remade
    // copies.
    m_itemPictures.render(*menu,
                          {&m_effectList, m_partialApplyOptions.get(), m_data.get(), m_imageSplit, m_framebuffer});
    // While this is set, drawImage asks for the current effect's program before it draws.
    m_programRequested = true;
    // The current effect's program again for the next frame.
    m_builtEffect = -1;
    selectEffect(m_currentEffect, true);
}
