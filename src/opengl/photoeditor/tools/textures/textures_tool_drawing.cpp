// The Textures tool's touches and frames: moving and scaling the texture by
// touch, and drawing the photo with the blend, from the cached preview while
// nothing changes.

#include "opengl/photoeditor/tools/textures/textures_photo_editor_tool.h"

#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/textures_renderer.h"
#include "opengl/toolsutil/renderer/renderer.h"

#include <cmath>

void TexturesPhotoEditorTool::beginGesture(int touchId)
{
    refreshViewScale();
    setDrawing(false);
    m_moved_texture = movingTexture();
    if (!m_moved_texture)
        PhotoEditorToolCommon::beginGesture(touchId);
    m_effect_changed = true;
    m_last_touch_phase = 1;
}

void TexturesPhotoEditorTool::processPinch(int touchId)
{
    refreshViewScale();
    if (m_moved_texture && movingTexture()) {
        if (m_secondTouch.id == -1) {
            m_placements.pan(m_firstTouch.image.x - m_firstTouch.previousImage.x,
                             m_firstTouch.image.y - m_firstTouch.previousImage.y);
        } else {
            // The second finger scales about the fingers' midpoint and moves with it.
            const TouchTrack& a = m_firstTouch;
            const TouchTrack& b = m_secondTouch;
            const float before = std::hypot(b.previousImage.x - a.previousImage.x, b.previousImage.y - a.previousImage.y);
            const float after = std::hypot(b.image.x - a.image.x, b.image.y - a.image.y);
            const float cx = (a.previousImage.x + b.previousImage.x) / 2;
            const float cy = (a.previousImage.y + b.previousImage.y) / 2;
            const float nx = (a.image.x + b.image.x) / 2;
            const float ny = (a.image.y + b.image.y) / 2;
            if (before > 0.0f)
                m_placements.pinch(after / before, cx, cy, nx - cx, ny - cy);
        }
        m_effect_changed = true;
        setNeedsRedraw();
    } else {
        PhotoEditorToolCommon::processPinch(touchId);
    }
    m_effect_changed = true;
    m_last_touch_phase = 2;
}

void TexturesPhotoEditorTool::endGesture(int touchId)
{
    refreshViewScale();
    setDrawing(false);
    if (m_pa_option_index == kSolidOption)
        m_usageParameters["[PA_]Solid_Used"] = true;
    commitIfChanged();
    if (!m_moved_texture)
        PhotoEditorToolCommon::endGesture(touchId);
    if (m_firstTouch.id == -1 || m_secondTouch.id == -1)
        m_proxy_stale = true;
    if (m_firstTouch.id == -1 && m_secondTouch.id == -1)
        m_moved_texture = false;
    updateResetButton();
    m_last_touch_phase = 3;
}

void TexturesPhotoEditorTool::onSingleTap()
{
    m_controls_visible = !m_controls_visible;
    m_effect_changed = true;
    setNeedsRedraw();
}

void TexturesPhotoEditorTool::toggleZoomFit()
{
    PhotoEditorToolCommon::toggleZoomFit();
    refreshViewScale();
    m_effect_changed = false;
    m_proxy_stale = true;
}

void TexturesPhotoEditorTool::drawImage(bool forLoupe)
{
    m_editor->applyImageTransform();
    m_currentLayer->applyTransform();
    const bool drawable = m_imageSplit && m_imageSplit->tileCount() > 0 && m_imageSplit->m_texture_arr[0] != 0;
    if (drawable) {
        const int viewportWidth = m_editor->getViewportWidth();
        const int viewportHeight = m_editor->getViewportHeight();
        if (viewportWidth != m_viewport_size[0] || viewportHeight != m_viewport_size[1]) {
            m_viewport_size[0] = viewportWidth;
            m_viewport_size[1] = viewportHeight;
            m_proxy_stale = true;
        }
        MYGL_CHECK(glEnable(GL_BLEND));
        MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
        if (m_preview_enabled) {
            drawTexturedImage();
        } else {
            const ImageSplit* split = m_imageSplit;
            TexturesRenderer::drawImageSplit(split, split->m_image_startx, split->m_image_starty,
                                             split->m_image_startx + split->m_image_width,
                                             split->m_image_starty + split->m_image_height, 0, 0,
                                             KSingleTextureProgram, GL_LINEAR);
        }
        MYGL_CHECK(glDisable(GL_BLEND));
    }
    (void)forLoupe;
    MyGL::popMatrix();
    MyGL::popMatrix();
}

void TexturesPhotoEditorTool::drawTexturedImage()
{
    const ImageSplit* split = m_imageSplit;
    const int shift[2] = {m_editor->getImageShiftX(), m_editor->getImageShiftY()};
    const bool shiftChanged = shift[0] != m_last_shift[0] || shift[1] != m_last_shift[1];
    m_last_shift[0] = shift[0];
    m_last_shift[1] = shift[1];
    const bool touching = m_firstTouch.id != -1 && (m_last_touch_phase == 1 || m_last_touch_phase == 2);
    m_interactive = shiftChanged || touching;

    m_preview_renderer->setRegion(split->m_image_startx, split->m_image_starty,
                                  split->m_image_startx + split->m_image_width,
                                  split->m_image_starty + split->m_image_height, 0, 0);
    MyGL::color4ub(255, 255, 255, 255);
    if (m_current_item == 0 || m_effect_changed || m_interactive) {
        m_preview_renderer->render();
        m_proxy_stale = true;
        m_effect_changed = false;
    } else {
        if (m_proxy_stale) {
            m_proxy.render(m_framebuffer, m_preview_renderer.get());
            m_proxy_stale = false;
        }
        const ViewPoint origin = m_editor->imageToScreenInt(0, 0);
        const ViewPoint corner = m_editor->imageToScreenInt(split->m_image_width, split->m_image_height);
        const float min[2] = {origin.x, origin.y};
        const float max[2] = {corner.x, corner.y};
        m_proxy.drawScissored(min, max);
    }
    MYGL_CHECK(glDisable(GL_SCISSOR_TEST));
}
