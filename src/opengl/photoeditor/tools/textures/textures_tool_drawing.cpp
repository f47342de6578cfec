// The Textures tool's touches and frames: moving and scaling the texture by
// touch, and drawing the photo with the blend, from the cached preview while
// nothing changes.

#include "opengl/photoeditor/tools/textures/textures_photo_editor_tool.h"

#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/textures_renderer.h"
#include "opengl/toolsutil/effects/histogram_creator.h"
#include "opengl/toolsutil/renderer/renderer.h"

#include <cmath>
#include <vector>

// Chooses once who gets the touches: the texture if movingTexture() holds, otherwise the masks
// when an item is chosen, otherwise the base class's handling of the view. The choice is kept in
// m_moved_texture, which processPinch and endGesture go by, so the owner doesn't have to be worked
// out again for each move.
void TexturesPhotoEditorTool::beginGesture(int touchId)
{
    refreshViewScale();
    setDrawing(false);
    m_moved_texture = movingTexture();
    // Ctrl with the pointer: a pinch of the texture about the photo's centre.
    m_texture_mirror.on = m_moved_texture && m_secondTouch.id == -1 && m_editor->m_mirrorTouches;
    if (m_texture_mirror.on) {
        // The cast comes before the division so an odd size keeps its half pixel: a width of 301
        // gives 150.5, where integer division would give 150.
        const ViewPoint c = m_editor->imageToScreen(static_cast<float>(m_editor->getImageWidth()) / 2,
                                                    static_cast<float>(m_editor->getImageHeight()) / 2);
        m_texture_mirror.centre = {c.x, c.y};
    }
    TouchSnapshot touch = maskTouchSnapshot(*m_masks, touchId);
    bool taken = m_moved_texture;
    if (!m_moved_texture && m_current_item != 0)
        taken = m_masks->touchBegan(touch);
    // A touch taken by the texture or a mask doesn't reach the base class here, so it doesn't also
    // start a gesture on the view.
    if (!taken)
        PhotoEditorToolCommon::beginGesture(touchId);
    m_effect_changed = true;
    m_last_touch_phase = 1;
}

void TexturesPhotoEditorTool::processPinch(int touchId)
{
    refreshViewScale();
    TouchSnapshot touch = maskTouchSnapshot(*m_masks, touchId);
    // Both the choice made at the start and the present state must allow a texture move. If
    // movingTexture() turns false partway, the same touches go on to the mask or the view.
    if (m_moved_texture && movingTexture()) {
        if (m_texture_mirror.on)
            mirrorAbsentFinger(touch, m_texture_mirror.centre.x, m_texture_mirror.centre.y);
        m_touch_manager.processTouches(touch);
        m_masks->effectChanged();
        setNeedsRedraw();
    } else if (m_current_item != 0 && m_masks->touchMoved(touch)) {
        // A stroke of the painted mask shows the loupe.
        if (m_masks->isBrushType() && m_secondTouch.id == -1)
            setDrawing(true);
    } else {
        // The masks hear of the view change before the base class makes it; viewChanged() in
        // endGesture is its counterpart.
        m_masks->viewChanging();
        PhotoEditorToolCommon::processPinch(touchId);
    }
    m_effect_changed = true;
    m_last_touch_phase = 2;
}

void TexturesPhotoEditorTool::endGesture(int touchId)
{
    refreshViewScale();
    setDrawing(false);
    // The masks note the mode at the end of their own touches; these pass them by.
    if (m_moved_texture || m_current_item == 0)
        m_masks->noteUsage();
    if (!m_moved_texture && m_current_item != 0) {
        TouchSnapshot touch = maskTouchSnapshot(*m_masks, touchId);
        m_masks->touchEnded(touch);
    }
    // The commit follows touchEnded(), so whatever the masks settle at the end of their touch is
    // already in place when changes are looked for.
    commitIfChanged();
    m_texture_mirror.on = false;
    PhotoEditorToolCommon::endGesture(touchId);
    // The ids are read after the base class has handled the release. One free finger is enough to
    // make the cached preview stale, but m_moved_texture stays set until both are gone, so lifting
    // one finger of a pinch leaves the texture as owner.
    if (m_firstTouch.id == -1 || m_secondTouch.id == -1) {
        m_proxy_stale = true;
        m_masks->viewChanged();
    }
    if (m_firstTouch.id == -1 && m_secondTouch.id == -1)
        m_moved_texture = false;
    updateResetButton();
    m_last_touch_phase = 3;
}

bool TexturesPhotoEditorTool::isLoupeVisible()
{
    return PhotoEditorToolCommon::isLoupeVisible() && isBrushMask(m_mask_type) && loupeSquareOverlapsImage();
}

void TexturesPhotoEditorTool::showHistogramInfo()
{
    if (!programSetting(0) || !m_imageSplit || !m_preview_renderer)
        return;
    // The histogram of the photo as previewed, texture included.
    const ImageSplit& split = *m_imageSplit;
    // This renderer also draws the screen preview, so its filter is put back once the histogram is
    // made.
    const int previous = m_preview_renderer->m_filterMode;
    m_preview_renderer->m_filterMode = ImsplitRenderer::KNearestFilter;
    // The region is the photo's rectangle within its tiles, offset back by its own start: with a
    // start of 10 and a width of 100 it runs from 10 to 110 with an offset of -10.
    m_preview_renderer->setRegion(split.m_image_startx, split.m_image_starty, split.m_image_startx + split.m_image_width,
                                  split.m_image_starty + split.m_image_height, -split.m_image_startx,
                                  -split.m_image_starty);
    constexpr int kHistogramSide = 512;
    const Histogram histogram = HistogramCreator::createFromRenderer(
        m_framebuffer, m_preview_renderer.get(), split.m_texture_arr.data(), split.m_num_w, split.m_num_h,
        split.m_tex_size, split.m_image_width, split.m_image_height, kHistogramSide);
    m_preview_renderer->m_filterMode = previous;
    std::vector<int> luminance(256, 0);
    for (size_t i = 0; i < histogram.bins.size() && i < luminance.size(); ++i)
        luminance[i] = histogram.bins[i].luminance;
    m_userInterface->displayExifInfoWithHistogram(luminance);
}

void TexturesPhotoEditorTool::onSingleTap()
{
    m_masks->singleTap();
    m_controls_visible = !m_controls_visible;
    m_effect_changed = true;
    setNeedsRedraw();
}

void TexturesPhotoEditorTool::toggleZoomFit()
{
    PhotoEditorToolCommon::toggleZoomFit();
    // The gradient's proxy was drawn for the old zoom, unless a drag is
    // shaping the gradient.
    if (!m_masks->isDragging())
        m_masks->doubleTap();
    refreshViewScale();
    // With this flag cleared and the proxy stale, the next still frame without a mask goes
    // straight to filling the proxy at the new zoom instead of first drawing directly.
    m_effect_changed = false;
    m_proxy_stale = true;
}

void TexturesPhotoEditorTool::drawImage(bool forLoupe)
{
    m_editor->applyImageTransform();
    m_currentLayer->applyTransform();
    // The tile count is tested before element 0 is read, and a zero name means that no GL texture
    // exists yet. When this fails, the matrices are still popped at the end.
    const bool drawable = m_imageSplit && m_imageSplit->tileCount() > 0 && m_imageSplit->m_texture_arr[0] != 0;
    if (drawable) {
        const int viewportWidth = m_editor->getViewportWidth();
        const int viewportHeight = m_editor->getViewportHeight();
        if (viewportWidth != m_viewport_size[0] || viewportHeight != m_viewport_size[1]) {
            m_viewport_size[0] = viewportWidth;
            m_viewport_size[1] = viewportHeight;
            m_masks->viewportChanged();
            m_proxy_stale = true;
        }
        MYGL_CHECK(glEnable(GL_BLEND));
        MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
        // Only the main pass updates the tracker, so drawing the loupe doesn't disturb the shift
        // that pass measured.
        if (!forLoupe)
            m_shift_tracker.update(*m_editor);
        // The flag survives until a main frame outside a transition, so the fade isn't used up
        // while the transition still runs.
        if (!forLoupe && m_fade_when_shown && !isTransitionActive()) {
            m_fade_when_shown = false;
            if (m_masks->controlsVisible())
                m_masks->animation().start(false);
        }
        if (m_preview_enabled) {
            drawTexturedImage(forLoupe);
        } else {
            const ImageSplit* split = m_imageSplit;
            TexturesRenderer::drawImage(split);
        }
        MYGL_CHECK(glDisable(GL_BLEND));
    }
    MyGL::popMatrix();
    MyGL::popMatrix();
}

// Draws in one of three ways: through the mask, directly with the blend, or from the cached proxy.
// The proxy serves only still frames of a chosen item with the solid mask.
void TexturesPhotoEditorTool::drawTexturedImage(bool forLoupe)
{
    const ImageSplit* split = m_imageSplit;
    const bool shiftChanged = m_shift_tracker.hasChanged();
    const bool fingerDown = m_firstTouch.id != -1 || m_secondTouch.id != -1;
    // A resting finger can count as still: after one finger of a pinch lifts, the phase is 3 until
    // the other moves and sets it to 2. Brush strokes count as still while the view stays put,
    // since they change the mask and not the placement.
    const bool still = !shiftChanged
                    && (!fingerDown || isBrushMask(m_mask_type) || (m_last_touch_phase != 1 && m_last_touch_phase != 2));
    if (forLoupe) {
        // The loupe's pass draws the frame the main pass chose.
    } else if (still) {
        // The first still frame after moving ones draws the masks anew.
        if (m_interactive)
            m_masks->firstStillFrame();
        m_interactive = false;
    } else {
        m_masks->liveFrame(!(m_moved_texture && movingTexture()));
        m_interactive = true;
    }

    m_preview_renderer->setRegion(split->m_image_startx, split->m_image_starty,
                                  split->m_image_startx + split->m_image_width,
                                  split->m_image_starty + split->m_image_height, 0, 0);
    MyGL::color4ub(255, 255, 255, 255);
    if (m_masks->needsFrame())
        setNeedsRedraw();
    if (m_current_item != 0 && m_mask_type != KSolidMask) {
        // The mask shows the effect through itself, with its controls; the
        // loupe shows the photo through the mask alone.
        if (forLoupe) {
            m_masks->drawForLoupe(*m_preview_renderer);
        } else {
            m_masks->draw(*m_preview_renderer);
            // The mask path bypasses the proxy, so its contents can't be relied on when the solid
            // mask returns.
            m_proxy_stale = true;
        }
    } else if (m_current_item == 0 || m_effect_changed || m_interactive) {
        // After a change, the first still frame is drawn directly and clears the flag, the second
        // fills the proxy, and the third onwards reuse it. This keeps the proxy from being
        // refilled on each frame of a drag.
        m_preview_renderer->render();
        m_proxy_stale = true;
        m_effect_changed = false;
    } else {
        if (m_proxy_stale) {
            m_proxy.render(m_framebuffer, m_preview_renderer.get());
            m_proxy_stale = false;
        }
        // The photo's corners are converted to screen positions because the proxy holds a rendered
        // screen, of which only the part covered by the photo is wanted.
        const ViewPoint origin = m_editor->imageToScreenInt(0, 0);
        const ViewPoint corner = m_editor->imageToScreenInt(split->m_image_width, split->m_image_height);
        const float min[2] = {origin.x, origin.y};
        const float max[2] = {corner.x, corner.y};
        m_proxy.drawScissored(min, max);
    }
    // Scissoring is switched off whichever branch ran, so later drawing isn't clipped to the
    // photo.
    MYGL_CHECK(glDisable(GL_SCISSOR_TEST));
}
