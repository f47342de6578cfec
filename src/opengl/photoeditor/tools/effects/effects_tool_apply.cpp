// Applying the current filter: every tile at full resolution, through the
// mask where partial application is on; Tiny Planet replaces the document
// with the square it makes.

#include "base/log.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/scoped_render_target.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/tools/effects/effects_photo_editor_tool.h"
#include "opengl/toolsutil/dynamicshaders/effect_shaders.h"
#include "opengl/toolsutil/effects/effect_drawer.h"
#include "opengl/toolsutil/effects/effect_id.h"
#include "opengl/toolsutil/masks/partial_apply_options.h"
#include "opengl/toolsutil/masks/screen_proxy_texture.h"
#include "opengl/toolsutil/renderer/apply_renderer.h"
#include "opengl/toolsutil/renderer/renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using enum PhotoEditorActionId;

namespace {

/// The option index of the Solid mask type.
constexpr int kSolidOptionIndex = 7;

}  // namespace

void EffectsPhotoEditorTool::runApply()
{
    m_reportProgress = false;
    m_data->progressWanted = false;
    m_applyFailed = false;
    m_preparation->beginApply();
    const bool rePreprocess = !m_reapplyWithoutPreprocess;
    GLLock::instance().enableDrawingTryLock();
    try {
        bool applied = false;
        // A Tiny Planet that failed has still given up the prepared data.
        bool dataGone = false;
        {
            const GLLock::Scope gl;
            applied = applyEffect(rePreprocess);
            dataGone = applied || m_currentEffect == KTinyPlanetEffect;
            if (dataGone)
                m_data->hdrReady = false;
        }
        GLLock::instance().disableDrawingTryLock();
        if (rePreprocess && dataGone) {
            // Its GL steps take the lock one by one, so the frames go on between them.
            const std::unique_ptr<GLActionScheduler> immediate = GLActionSchedulerImmediate::create();
            m_data->buildHdr(immediate.get(), m_imageSplit, m_preparation->cancelFlag(), nullptr);
            m_data->hdr->m_scheduler = m_scheduler.get();
            m_data->hdrReady = true;
        }
        // GL refused the work: the photo is as it was, and the filter is still to apply.
        m_applyFailed = !applied;
    } catch (const PhotoEditorError& error) {
        // A full disk or a tile that cannot be read: the completion says so,
        // and the tool stays usable with its filter still to apply.
        BRELVO_ERROR("the filter could not be applied: %s", error.what());
        GLLock::instance().disableDrawingTryLock();
        m_applyFailed = true;
    }
    m_applying = false;
    m_preparation->endApply();
}

bool EffectsPhotoEditorTool::applyEffect(bool rePreprocess)
{
    logApplyEvent();
    const int effect = m_currentEffect;
    selectEffect(effect, false);
    EffectShaders::instance().getProgram(effect, effectVignetteValue(m_effectList, effect), m_data->maskType,
                                         m_data->maskSeparate);
    const std::string name
        = effect < itemCount() ? m_effectList.items[static_cast<std::size_t>(effect)].name : std::string("Filters");
    bool applied = false;
    bool recorded = false;
    if (effect == KTinyPlanetEffect) {
        {
            m_data->useImmediateScheduler();
            EffectsPreprocessedData::releaseTextures(m_data.get());
            m_data->setScheduler(m_scheduler.get());
        }
        applied = applyTinyPlanet();
        if (applied) {
            // The square is a new picture: its geometry and masks start afresh.
            m_data->takeGeometry(*m_imageSplit);
            m_touchManager.attach(&m_effectList.items, m_partialApplyOptions.get(),
                                  static_cast<float>(m_imageSplit->m_image_width),
                                  static_cast<float>(m_imageSplit->m_image_height));
            m_masks->setUp(m_imageSplit, m_framebuffer, &m_data->linearGeometry, &m_data->ellipseGeometry);
        }
    } else {
        if (m_preparation->copiesRefused()) {
            // GL refused the copies the filter is drawn from: they are made
            // again, and without them the photo stays as it is.
            std::unique_ptr<GLActionScheduler> immediate = GLActionSchedulerImmediate::create();
            const bool made = m_preparation->makeCopies(m_imageSplit, immediate.get());
            m_data->setScheduler(m_scheduler.get());
            if (!made)
                return false;
            renderItemPictures();
        }
        const int wasFull = m_data->fullResolution;
        m_data->fullResolution = 1;
        m_data->sourceTiles = m_imageSplit;
        auto drawer = std::make_unique<EffectDrawer>(effect, &m_effectList, m_partialApplyOptions.get(), m_data.get());
        const ScaleImage& copy = m_data->tinyPlanetSource;
        m_data->tinyPlanetTextureSize = {copy.textureWidth(), copy.textureHeight()};
        m_data->tinyPlanetContentSize = {copy.contentWidth(), copy.contentHeight()};
        drawer->rebuild();
        std::unique_ptr<ApplyRenderer> renderer;
        if (usesMask() && m_masks->maskType() != KSolidMask) {
            if (m_previewRenderer) {
                const ImageSplit* split = m_imageSplit;
                m_previewRenderer->setRegion(split->m_image_startx, split->m_image_starty,
                                             split->m_image_startx + split->m_image_width,
                                             split->m_image_starty + split->m_image_height, 0, 0);
            }
            renderer = m_masks->applyRenderer(std::move(drawer), m_imageSplit, m_previewRenderer.get());
        } else {
            renderer = std::make_unique<ApplyRenderer>(std::move(drawer), m_imageSplit);
            renderer->setFramebuffer(m_framebuffer);
        }
        applied = renderer->apply();
        glFinish();
        m_data->fullResolution = wasFull;
        // Nothing changed and nothing was given up: the prepared data stand.
        if (!applied)
            return false;
        // The step comes before the prepared data are remade from the new
        // pixels: when its undo data cannot be written, the photo is put
        // back and the data still fit it, for the next try.
        m_editor->addHistoryPoint(name, 0.5, 1.0);
        recorded = true;
    }
    m_preparation->setPrepared(false);
    if (rePreprocess || !applied) {
        std::unique_ptr<GLActionScheduler> immediate = GLActionSchedulerImmediate::create();
        m_preparation->makeCopies(m_imageSplit, immediate.get());
        m_preparation->setPrepared(true);
        renderItemPictures();
        m_data->setScheduler(m_scheduler.get());
    }
    if (!applied)
        return false;
    if (!recorded)
        m_editor->addHistoryPoint(name, 0.5, 1.0);
    startOver();
    return true;
}

void EffectsPhotoEditorTool::startOver()
{
    // The menu rebuilds onto the whole-image mode.
    GradientMaskParamsSetter(m_partialApplyOptions.get()).setUndoSelectionId(kSolidOptionIndex);
    if (m_glMenu) {
        m_glMenu->resetToDefaults();
        m_glMenu->rebuildPartialApply();
        m_glMenu->refreshPanels();
    }
    m_masks->resetAfterApply();
    m_partialApplyIndex = kSolidOptionIndex;
    m_cacheStale = true;
    m_maskType = 0;
    m_data->maskType = 0;
    m_data->maskSeparate = true;
    m_currentEffect = 0;
    m_requestedEffect = 0;
    m_builtEffect = -1;
    selectEffect(0, false);
    m_undoQueue.clear(0);
    sendUndoState();
    captureState(0);
    m_undoQueue.start(this);
    saveActiveState();
}

bool EffectsPhotoEditorTool::applyTinyPlanet()
{
    ScreenProxyTexture::destroy();
    const int height = m_imageSplit->m_image_height;
    int side = 1;
    while (side < std::min(height, 2048))
        side *= 2;
    ScaleImage copy;
    if (copy.scale(m_framebuffer, m_imageSplit->m_texture_arr.data(), m_data->description(), side) == 0)
        return false;  // The document keeps its tiles.
    m_userInterface->performUIAction(KReportProgress, 0.1, 0);

    const GLuint target = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, nullptr, side, side, 4, 0);
    MyGL::setClampedSampling(GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);

    auto drawer = std::make_unique<EffectDrawer>(KTinyPlanetEffect, &m_effectList, m_partialApplyOptions.get(),
                                                 m_data.get());
    m_data->tinyPlanetTextureSize = {copy.textureWidth(), copy.textureHeight()};
    m_data->tinyPlanetContentSize = {copy.contentWidth(), copy.contentHeight()};
    drawer->rebuild();
    SingleTextureRender render(std::move(drawer));
    render.setTexture(copy.texture(), copy.textureWidth(), copy.textureHeight(), copy.contentWidth(),
                      copy.contentHeight());

    std::vector<std::uint8_t> pixels;
    bool complete = false;
    {
        const ScopedRenderTarget scope(ScopedRenderTarget::KeptMatrices::KAll);
        MyGL::loadIdentity(MyGL::KModelView);
        MyGL::loadIdentity(MyGL::KTexture);
        complete = scope.bind(m_framebuffer, target, side, side) && target != 0;
        if (complete) {
            render.setRegion(0, 0, side, side, 0, 0);
            render.render();
            m_userInterface->performUIAction(KReportProgress, 0.2, 0);
            pixels.resize(static_cast<std::size_t>(side) * side * 4);
            glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            MyGL::checkError("EffectsPhotoEditorTool", __LINE__,
                             "glReadPixels( 0, 0, tex_size, tex_size, GL_RGBA, GL_UNSIGNED_BYTE, buff )");
        }
        MYGL_CHECK(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0));
    }
    if (target)
        MyGL::deleteTextures(1, &target);
    copy.releaseTexture();
    if (!complete)
        return false;  // The document keeps its tiles.
    m_userInterface->performUIAction(KReportProgress, 0.3, 0);
    // The new square replaces the document only now that its pixels exist.
    ImageSplit square(side, side, m_imageSplit->m_tex_size);
    square.writeRect(pixels.data(), square.m_image_startx, square.m_image_starty, side, side, 0, true, nullptr, false);
    m_userInterface->performUIAction(KReportProgress, 0.4, 0);
    m_imageSplit->releaseAll();
    m_imageSplit->assign(square);
    m_userInterface->performUIAction(KReportProgress, 0.7, 0);
    square.releaseAll();
    m_userInterface->performUIAction(KReportProgress, 1.0, 0);
    m_editor->getLayerArray()->setCanvasSize(side, side);
    m_editor->fitImage(m_currentLayer);
    return true;
}
