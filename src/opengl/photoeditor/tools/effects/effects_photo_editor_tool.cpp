/*
 * Runs the filters tool: it chooses an effect, prepares the inputs some effects need, previews the
 * result, records undo states and starts the apply on a background thread. A user's choice, a
 * finished preparation, a restored state and a changed picture all end in the same selection
 * routine, which keeps the effect on show apart from the one still waiting for its inputs. The
 * saved state is filled from the live controls and written back to them by a matching pair of
 * methods. The renderers, masks and preparation all lean on one shared data object, so it is made
 * before them and released after them.
 */
#include "opengl/photoeditor/tools/effects/effects_photo_editor_tool.h"

#include "base/log.h"
#include "menus/filters_photo_editor_gl_menu.h"
#include "menus/gl_menu_factory.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/session/session_storage.h"
#include "opengl/photoeditor/tools/tool_factory.h"
#include "opengl/photoeditor/tools/tool_state_object.h"
#include "opengl/toolsutil/dynamicshaders/effect_shaders.h"
#include "opengl/toolsutil/effects/effect_drawer.h"
#include "opengl/toolsutil/effects/effect_gl_actions.h"
#include "opengl/toolsutil/effects/effect_id.h"
#include "opengl/toolsutil/effects/effect_params.h"
#include "opengl/toolsutil/masks/partial_apply_options.h"
#include "opengl/toolsutil/renderer/mip_renderer.h"
#include "opengl/toolsutil/renderer/renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

using enum PhotoEditorActionId;

namespace {

/// Effects 0, 2, 3, 4 and 17 are never limited by the partial-apply mask.
constexpr unsigned kShapeEffects = 0x2001D;


/// The host of the one editor, before the tool is attached.
PhotoEditorUserInterface* hostInterface()
{
    PhotoEditor* editor = PhotoEditorImpl::instance();
    return editor ? editor->getUserInterface() : nullptr;
}

}  // namespace

// Renderers.

std::unique_ptr<TexRenderer> EffectRendererCreator::create(int effectId, ToolDescriptionList* list,
                                                           ToolDescriptionList* options,
                                                           EffectsPreprocessedData* data,
                                                           const TiledTextures* split) const
{
    auto drawer = std::make_unique<EffectDrawer>(effectId, list, options, data);
    if (effectId == KTinyPlanetEffect) {
        // The sizes go into the shared data before the drawer is rebuilt, so that the rebuild
        // finds those of the current copy. Texture and content size are kept apart, as the
        // renderer takes both.
        const ScaleImage& copy = data->tinyPlanetSource;
        data->tinyPlanetTextureSize = {copy.textureWidth(), copy.textureHeight()};
        data->tinyPlanetContentSize = {copy.contentWidth(), copy.contentHeight()};
        drawer->rebuild();
        auto renderer = std::make_unique<SquareSingleTextureRenderer>(std::move(drawer));
        renderer->setTexture(copy.texture(), copy.textureWidth(), copy.textureHeight(), copy.contentWidth(),
                             copy.contentHeight());
        return renderer;
    }
    drawer->rebuild();
    return std::make_unique<ImsplitRenderer>(std::move(drawer), split);
}

// Gives null for a missing renderer as well as for one with another kind of drawer; `selectEffect`
// skips both.
EffectDrawer* EffectsPhotoEditorTool::effectDrawerOf(const TexRenderer* renderer)
{
    return renderer ? dynamic_cast<EffectDrawer*>(renderer->drawer()) : nullptr;
}

// Life.

EffectsPhotoEditorTool::EffectsPhotoEditorTool()
{
    loadLists();
    if (auto menu = GLMenuFactory().createMenu(static_cast<int>(PhotoEditorMenuType::KFilters))) {
        menu->setToolInterface(this);
        menu->build();
        m_glMenu = std::move(menu);
    }
    createPreprocessedData();
    MYGL_CHECK(glGenFramebuffers(1, &m_framebuffer));
    // The preparation, the touch manager and the masks are given references or pointers into
    // `m_data` and the partial-apply options. Both must therefore exist by now, and replacing
    // `m_data` later would leave those pointers dangling.
    m_preparation = std::make_unique<EffectsPreparation>(*m_data, m_framebuffer,
                                                         static_cast<EffectsPreparationHost&>(*this));
    m_touchManager.setTarget({{&m_data->linearGeometry, &m_data->ellipseGeometry},
                              m_data->vignetteCenter,
                              &m_data->vignetteOuterSize});
    m_masks = std::make_unique<PartialApplyMasks>(m_touchManager, *m_partialApplyOptions, *this);
    m_masks->setUsageParameters(&m_usageParameters);
    m_partialApplyIndex = maskTypeToPartialApplyIndex(0);
}

EffectsPhotoEditorTool::~EffectsPhotoEditorTool()
{
    // The worker is stopped first, since it works on the data freed below. The preparation and the
    // masks then go before `m_data`, which they refer to, and the GL objects are released under
    // the lock.
    stopPreparation();
    const GLLock::Scope gl;
    m_preparation.reset();
    m_itemPictures.release();
    m_previewCache.release();
    m_masks.reset();
    m_previewRenderer.reset();
    m_tinyPlanetRenderer.reset();
    if (m_data)
        m_data->useImmediateScheduler();
    m_data.reset();
    if (m_framebuffer)
        glDeleteFramebuffers(1, &m_framebuffer);
    EffectShaders::destroyInstance();
    MipRenderer::destroyInstance();
}

const std::string& EffectsPhotoEditorTool::staticTypeName()
{
    static const std::string name = "EffectsPhotoEditorTool";
    return name;
}

void EffectsPhotoEditorTool::loadLists()
{
    PhotoEditorUserInterface* ui = hostInterface();
    if (ui) {
        // Without a host or without the file the effect list keeps its initial value;
        // `selectEffect` still accepts effect 0 then.
        if (const auto bytes = ui->loadBundleFile("FiltersList.txt"))
            m_effectList = ToolDescriptionList(reinterpret_cast<const char*>(bytes->data()),
                                               static_cast<int>(bytes->size()));
    }
    m_partialApplyOptions = createPartialApplyOptions();
}

const std::vector<ToolItemDescription>* EffectsPhotoEditorTool::getPartialApplyOptions()
{
    return m_partialApplyOptions ? &m_partialApplyOptions->items : nullptr;
}

void EffectsPhotoEditorTool::createPreprocessedData()
{
    m_data = EffectsPreprocessedData::create();
    m_currentEffect = 0;
    if (PhotoEditor* editor = PhotoEditorImpl::instance())
        m_data->viewportSize = {editor->getViewportWidth(), editor->getViewportHeight()};
}

bool EffectsPhotoEditorTool::attach(PhotoEditor* editor)
{
    if (!canActivate(editor))
        return false;
    PhotoEditorToolCommon::attach(editor);
    m_viewportSize[0] = editor->getViewportWidth();
    m_viewportSize[1] = editor->getViewportHeight();
    setApplyButton(false);
    prepareForEditing();
    if (m_glMenu) {
        m_glMenu->resetToDefaults();
        m_glMenu->rebuildPartialApply();
    }
    // The state is captured before the undo queue starts, so the queue begins from the controls as
    // they are now and the first change has something to go back to. Whether it differed does not
    // matter here.
    captureState(m_currentEffect);
    m_undoQueue.start(this);
    // The buttons show their pictures at once: those of the filters that
    // need no prepared inputs, the photo for the others until they have theirs.
    const int requested = m_requestedEffect;
    renderItemPictures();
    m_requestedEffect = requested;
    selectEffect(m_currentEffect, false);
    setNeedsRedraw();
    return true;
}

void EffectsPhotoEditorTool::prepareForEditing()
{
    if (!m_imageSplit)
        return;
    // Shared by `attach` and by loading a session. The geometry is taken first because the
    // renderers and masks set up below work with the data it fills.
    m_data->takeGeometry(*m_imageSplit);
    GLLock::instance().disableDrawingTryLock();
    createPreviewRenderers();
    m_masks->setUp(m_imageSplit, m_framebuffer, &m_data->linearGeometry, &m_data->ellipseGeometry);
    m_touchManager.attach(&m_effectList.items, m_partialApplyOptions.get(),
                          static_cast<float>(m_imageSplit->m_image_width),
                          static_cast<float>(m_imageSplit->m_image_height));
    m_touchManager.setStatesLoaded(true);
    // Shapes read from a session must survive, so they are reset only for a fresh start.
    if (!m_preparation->isRestoredFromSession())
        m_touchManager.resetAll();
    if (!m_preparation->isPrepared()) {
        // While a session is being read the saved filter is not yet restored, so the preparation
        // is put off until idle time instead of starting in the middle of the load.
        if (m_serializing)
            m_preparation->requestAtIdle();
        else
            requestPreparation();
    }
    if (m_glMenu)
        m_glMenu->refreshPanels();
}

void EffectsPhotoEditorTool::onIdle()
{
    m_preparation->onIdle();
    PhotoEditorToolCommon::onIdle();
}

void EffectsPhotoEditorTool::createPreviewRenderers()
{
    m_previewRenderer.reset();
    m_tinyPlanetRenderer.reset();
    // This is a plain pointer to one of the two renderers just destroyed, so it is cleared with
    // them.
    m_lastRenderer = nullptr;
    // The filters that read neighbours take each tile's margin from the
    // tiles beside it, on the canvas as in the apply.
    m_data->sourceTiles = m_imageSplit;
    EffectRendererCreator creator;
    // The tiny planet needs a copy of the photo that exists only after the preparation, and its
    // renderer is made in `tinyPlanetSourceReady`. Until then the tiled renderer is built for the
    // plain photo, effect 0.
    const int effect = m_currentEffect == KTinyPlanetEffect ? 0 : m_currentEffect;
    m_previewRenderer = creator.create(effect, &m_effectList, m_partialApplyOptions.get(), m_data.get(), m_imageSplit);
    m_builtEffect = effect;
    m_lastRenderer = m_previewRenderer.get();
    rebuildMipRenderer();
    m_data->fullResolution = 0;
}

void EffectsPhotoEditorTool::rebuildMipRenderer()
{
    // The mip renderer is a single shared instance, so the old one goes before a new one is made.
    // Without a picture there is none, and users of `MipRenderer::instance()` have to check for
    // null.
    MipRenderer::destroyInstance();
    if (!m_imageSplit)
        return;
    std::unique_ptr<Drawer> drawer
        = std::make_unique<EffectDrawer>(KHdrEffect, &m_effectList, m_partialApplyOptions.get(), m_data.get());
    static_cast<EffectDrawer*>(drawer.get())->rebuild();
    MipRenderer::create(drawer, m_imageSplit);
}

void EffectsPhotoEditorTool::detach(bool keepChanges)
{
    stopPreparation();
    MipRenderer::destroyInstance();
    // Taking the changes back swaps the picture; nothing is prepared for it.
    m_detaching = true;
    PhotoEditorToolCommon::detach(keepChanges);
    m_detaching = false;
    // The renderers are dropped only after the base class has detached. The flag above makes
    // `onCurrentLayerChanged` return early during that call, so it does not build new ones for a
    // tool that is leaving.
    m_previewRenderer.reset();
    m_tinyPlanetRenderer.reset();
    m_lastRenderer = nullptr;
    m_data->sourceTiles = nullptr;
    m_previewCache.release();
    m_cacheStale = true;
}

void EffectsPhotoEditorTool::stopBackgroundWork()
{
    stopPreparation();
    PhotoEditorToolCommon::stopBackgroundWork();
}

void EffectsPhotoEditorTool::onCurrentLayerChanged()
{
    const ImageSplit* before = m_imageSplit;
    PhotoEditorToolCommon::onCurrentLayerChanged();
    // Only for a tool that shows a picture already; attach prepares its own.
    if (m_detaching || !m_previewRenderer || !m_imageSplit)
        return;
    // The size is compared as well as the pointer, because the same tile object can come to hold
    // another picture: 4000 by 3000 turned into 3000 by 4000 makes this false.
    const bool sameGeometry = m_data->imageSize.x == m_imageSplit->m_image_width
                              && m_data->imageSize.y == m_imageSplit->m_image_height;
    // The masks draw the photo under the effect themselves: they follow it.
    if (m_imageSplit != before || !sameGeometry) {
        m_data->sourceTiles = m_imageSplit;
        m_masks->setUp(m_imageSplit, m_framebuffer, &m_data->linearGeometry, &m_data->ellipseGeometry);
    }
    // Same tiles and same size: the renderers and prepared inputs still fit, so they are kept.
    if (m_imageSplit == before && sameGeometry && !m_applying)
        return;
    if (m_applying)
        return;  // the apply rebuilds the inputs itself
    // The worker must stop before its inputs are released, and the new geometry must be in place
    // before renderers are built on it. A filter that needs inputs waits again and is selected
    // once more by `preparationFinished`.
    stopPreparation();
    m_preparation->release(m_scheduler.get());
    m_data->takeGeometry(*m_imageSplit);
    createPreviewRenderers();
    // No effect has the number -1, so the selection below rebuilds the drawer instead of only
    // reconfiguring it.
    m_builtEffect = -1;
    selectEffect(m_currentEffect, false);
    requestPreparation();
}

// Preparation.

void EffectsPhotoEditorTool::reportProgress(double value)
{
    // The flag is raised by `selectEffect` when a chosen filter has to wait for its inputs;
    // otherwise the preparation runs without telling the user.
    if (m_reportProgress && m_userInterface)
        m_userInterface->performUIAction(KReportProgress, value, 0);
}

void EffectsPhotoEditorTool::requestPreparation() { m_preparation->request(); }

void EffectsPhotoEditorTool::stopPreparation() { m_preparation->stop(m_scheduler.get()); }

void EffectsPhotoEditorTool::startPreparationWorker()
{
    m_userInterface->performUIAction(KStartEffectsPreprocess, 0, 0);
}

void EffectsPhotoEditorTool::preparationProgress(double done) { reportProgress(done); }

void EffectsPhotoEditorTool::tinyPlanetSourceReady()
{
    m_tinyPlanetRenderer = EffectRendererCreator().create(
        KTinyPlanetEffect, &m_effectList, m_partialApplyOptions.get(), m_data.get(), m_imageSplit);
    // If the last renderer was not the tiled one, it was the tiny planet renderer just replaced.
    // Clearing the pointer keeps it from dangling and makes the next selection rebuild the drawer.
    if (m_lastRenderer && m_lastRenderer != m_previewRenderer.get())
        m_lastRenderer = nullptr;
}

void EffectsPhotoEditorTool::preparationInputsReady()
{
    // During an apply the waiting message belongs to the apply, which is still going on, so it is
    // left up.
    if (!m_applying)
        m_userInterface->performUIAction(KShowWaitingMessage, 0, 0);
}

void EffectsPhotoEditorTool::preparationFinished()
{
    // The item pictures select the current filter again: the choice that
    // waited for the copies is kept aside meanwhile.
    const int requested = m_requestedEffect;
    renderItemPictures();
    m_requestedEffect = requested;
    if (m_preparation->copiesRefused() && requested != m_currentEffect) {
        // GL refused the copies the chosen filter needs: it cannot be shown
        // or applied, and the user is told instead of waiting for it.
        m_requestedEffect = m_currentEffect;
        if (m_userInterface) {
            m_userInterface->performUIAction(KShowWaitingMessage, 0, 0);
            m_userInterface->applyChangesFailed(PhotoEditorUserInterface::kChangesNotApplied);
        }
    }
    // True marks this as the follow-up to a preparation: refused copies are not asked for again,
    // which could otherwise go round without end.
    selectEffect(m_requestedEffect, true);
}

void EffectsPhotoEditorTool::drainPreparationSteps()
{
    // The lock is taken here because `onIdle` takes none itself.
    const GLLock::Scope gl;
    onIdle();
}

// Choosing an effect.

bool EffectsPhotoEditorTool::isShapeEffect(int effectId) const
{
    // The range check also keeps the shift defined. For effect 3 the mask shifted right is 0x4003,
    // whose lowest bit is set; for effect 1 it is 0x1000E, whose lowest bit is clear. Effects from
    // 18 on count as ones the mask can limit.
    return effectId >= 0 && effectId < 18 && ((kShapeEffects >> effectId) & 1u) != 0;
}

// An effect without the parameter gives no value at all, which callers can tell from a vignette of
// 0.
std::optional<float> effectVignetteValue(const ToolDescriptionList& effects, int effectId)
{
    if (effectId < 0 || effectId >= static_cast<int>(effects.items.size()))
        return std::nullopt;
    const ToolParameterDescription* p
        = effects.items[static_cast<std::size_t>(effectId)].parameters.find("vignette_param");
    if (!p)
        return std::nullopt;
    return p->value[0];
}

TexRenderer* EffectsPhotoEditorTool::rendererFor(int effectId) const
{
    // Null until the tiny planet's source copy is ready.
    if (effectId == KTinyPlanetEffect)
        return m_tinyPlanetRenderer.get();
    // The mip renderer serves only while no partial-apply mask is in use; with a mask the tiled
    // renderer draws this effect too.
    if (effectId == KHdrEffect && m_maskType == 0 && MipRenderer::instance())
        return MipRenderer::instance();
    return m_previewRenderer.get();
}

void EffectsPhotoEditorTool::refreshPixelScale()
{
    // Photo pixels per screen pixel: an image scale of 65536 gives 1, and 32768, the photo at half
    // size, gives 2. A scale of 0 would divide by zero, so the earlier value stays.
    if (m_editor && m_editor->getImageScale() > 0)
        m_data->pixelScale = 65536.0f / static_cast<float>(m_editor->getImageScale());
}

// Makes an effect the current one, or remembers it when its inputs are not ready. `effectId` is
// what was asked for and `id` what is shown. With effect 5 on show and an unready 3 chosen,
// `m_requestedEffect` becomes 3 while `id` stays 5; `preparationFinished` then calls again with 3.
void EffectsPhotoEditorTool::selectEffect(int effectId, bool afterPreprocessing)
{
    const GLLock::Scope gl;
    // The lower limit of 1 keeps effect 0 valid even with an empty list. Other numbers out of
    // range fall back to 0, the photo unchanged.
    if (effectId < 0 || effectId >= std::max(itemCount(), 1))
        effectId = 0;
    int id = effectId;
    if (isEffectDataReady(m_data.get(), effectId)) {
        if (!m_preparation->isPrepared() && m_requestedEffect != m_currentEffect) {
            if (!m_applying && m_userInterface)
                m_userInterface->performUIAction(KShowWaitingMessage, 0, 0);
            m_reportProgress = false;
            m_data->progressWanted = false;
        }
        m_requestedEffect = effectId;
    } else {
        m_applyButtonPending = true;
        if (m_userInterface)
            m_userInterface->performUIAction(KShowWaitingMessage, 1.0, 0);
        if (!afterPreprocessing && m_preparation->copiesRefused() && !m_preparation->isBusy()) {
            // The last copies were refused: a new choice tries them again.
            m_preparation->setPrepared(false);
            m_preparation->request();
        }
        m_reportProgress = true;
        m_data->progressWanted = true;
        m_requestedEffect = effectId;
        id = m_currentEffect;
    }
    // The first time one of these three effects is chosen, the photo is fitted to the viewport if
    // part of it lies outside. The flag is set even when nothing had to move, so later choices
    // leave the user's zoom alone.
    if (id != m_currentEffect && m_editor && m_imageSplit
        && (id == KVignetteEffect || id == KTiltShiftEffect || id == KFogEffect)) {
        bool& fitted = m_shapeFitDone[id == KVignetteEffect ? 0 : id == KTiltShiftEffect ? 1 : 2];
        const ViewPoint a = m_editor->imageToScreenInt(0, 0);
        const ViewPoint b = m_editor->imageToScreenInt(m_imageSplit->m_image_width, m_imageSplit->m_image_height);
        const int left = m_editor->getViewportLeft();
        const int top = m_editor->getViewportTop();
        const bool inside = a.x >= left && a.y >= top && b.x <= left + m_editor->getViewportWidth()
                            && b.y <= top + m_editor->getViewportHeight();
        if (!inside && !fitted)
            m_editor->fitImage(m_currentLayer);
        fitted = true;
    }
    refreshPixelScale();
    // Nothing to apply: the photo unchanged, or a painted mask not painted yet.
    if (id == 0 || effectId == 0 || (!isShapeEffect(id) && !m_masks->canApply()))
        setApplyButton(false);
    else if (!afterPreprocessing || m_applyButtonPending) {
        // When a filter is chosen from the plain photo and has to wait, `id` is 0 and the button
        // goes off, but the pending flag stays. The call after the preparation then finds the flag
        // and turns the button on. Without the flag that call leaves the button as it is.
        setApplyButton(true);
        m_applyButtonPending = false;
    }
    // This has to come before `m_currentEffect` is updated, as the comparison tells a new choice
    // from a repeated one. Selecting the same effect again makes no history step here.
    if (id != m_currentEffect && captureState(id))
        commitChoice();
    m_currentEffect = id;
    m_touchManager.setEffectId(id);
    updateEffectMaskType();

    TexRenderer* renderer = id == KTinyPlanetEffect ? m_tinyPlanetRenderer.get() : m_previewRenderer.get();
    std::vector<TexRenderer*> renderers{renderer};
    // Both renderers are brought up to date, because `rendererFor` may switch between them as soon
    // as a mask is chosen or removed.
    if (id == KHdrEffect && MipRenderer::instance())
        renderers.push_back(MipRenderer::instance());
    for (TexRenderer* r : renderers) {
        EffectDrawer* drawer = effectDrawerOf(r);
        if (!drawer)
            continue;
        // This drawer was built for the HDR effect and stays with it, so only its parameters are
        // refreshed.
        if (r == MipRenderer::instance()) {
            drawer->reconfigure();
            continue;
        }
        drawer->setEffectId(id);
        // A rebuild is needed when the effect or the renderer has changed; for the same pair,
        // taking over the new parameter values is enough.
        if (m_builtEffect == id && m_lastRenderer == r)
            drawer->reconfigure();
        else
            drawer->rebuild();
    }
    m_builtEffect = id;
    m_lastRenderer = renderer;
    m_previewDirty = true;
    if (MipRenderer* mip = MipRenderer::instance())
        mip->invalidate();
    if (m_masks)
        m_masks->effectChanged();
    m_programRequested = true;
    updateResetButton();
    setNeedsRedraw();
}

void EffectsPhotoEditorTool::setPreviewEnabled(bool enabled)
{
    m_previewEnabled = enabled;
    setNeedsRedraw();
}

void EffectsPhotoEditorTool::applyItemChange()
{
    // A change made: the next still frame renders the cache again.
    if (m_secondTouch.id == -1 && !m_maskTookTouch && !m_masks->isDragging()) {
        m_cacheStale = true;
        m_previewDirty = false;
    }
    // Nothing is committed when the controls equal the recorded state. The second capture makes
    // the next comparison start from the controls as they are after the commit.
    if (captureState(m_currentEffect)) {
        const GLLock::Scope gl;
        commitChoice();
        captureState(m_currentEffect);
    }
    updateResetButton();
    setNeedsRedraw();
}

// State.

bool EffectsPhotoEditorTool::captureState(int effectId)
{
    TEffectsToolState fresh;
    fresh.transform = m_state.transform;
    // Carried over because shape effects skip the mask block below; otherwise passing through one
    // of them would lose the strength the user had set.
    fresh.color_aware_brush_strength = m_state.color_aware_brush_strength;
    fresh.filter_id = effectId;
    if (effectId >= 0 && effectId < itemCount())
        for (const auto& entry : m_effectList.items[static_cast<std::size_t>(effectId)].parameters)
            fresh.current_filter_params.push_back(entry.second.value[0]);
    if (!isShapeEffect(effectId)) {
        const PartialApplyMasks::State mask = m_masks->state();
        fresh.gradients_params = mask.settings;
        fresh.color_aware_brush_strength = m_masks->colourAwareStrength(m_state.color_aware_brush_strength);
        fresh.partial_apply_type = mask.optionIndex;
        fresh.gradient_mask_type = mask.maskType;
        fresh.brush_state_id = mask.brushHistory;
        fresh.brush_first_object_id = mask.brushClearIndex;
        // Negative versions are raised to 0 before the cast, since -1 would turn into the largest
        // 64-bit number.
        fresh.histogram_version = static_cast<std::uint64_t>(std::max(mask.histogramVersion, 0));
    }
    // The geometry in hand: the effect's own shape or the partial-apply mask's.
    fresh.angle = m_touchManager.angle;
    fresh.shift[0] = m_touchManager.centerX;
    fresh.shift[1] = m_touchManager.centerY;
    fresh.length = m_touchManager.width;
    fresh.dxdy[0] = m_touchManager.radiusX;
    fresh.dxdy[1] = m_touchManager.radiusY;
    fresh.transform = m_touchManager.transform;
    fresh.prev_gradient_mask_type = m_touchManager.previousMaskType();
    if (fresh == m_state)
        return false;
    m_state = fresh;
    return true;
}

// The reverse of `captureState`: puts `m_state` back into the parameters, masks, geometry and
// menu. It sets `m_currentEffect` directly and leaves the drawers to `restoreFromState`.
void EffectsPhotoEditorTool::applyState()
{
    int id = m_state.filter_id;
    if (id < 0 || id >= itemCount()) {
        // A damaged or foreign session: show the photo unchanged.
        BRELVO_ERROR("Unknown filter %d in the saved state", id);
        id = 0;
        m_state.filter_id = 0;
    }
    m_currentEffect = id;
    // Checked again because the fallback to 0 does not fit an empty list either.
    if (id < itemCount()) {
        auto& parameters = m_effectList.items[static_cast<std::size_t>(id)].parameters;
        // The saved and the present parameter lists may differ in length. With two saved values
        // for a filter that has three, the third keeps its present value.
        const std::size_t n = std::min(parameters.size(), m_state.current_filter_params.size());
        for (std::size_t i = 0; i < n; ++i)
            parameters[i].second.value[0] = m_state.current_filter_params[i];
    }
    if (!isShapeEffect(id) && m_state.partial_apply_type >= 0) {
        PartialApplyMasks::State mask;
        mask.optionIndex = m_state.partial_apply_type;
        mask.maskType = m_state.gradient_mask_type;
        mask.brushHistory = m_state.brush_state_id;
        mask.brushClearIndex = m_state.brush_first_object_id;
        mask.histogramVersion = static_cast<int>(m_state.histogram_version);
        mask.settings = m_state.gradients_params;
        mask.colourAwareStrength = m_state.color_aware_brush_strength;
        // The masks are restored before the geometry, because `restoreGeometry` asks them for the
        // mask type.
        m_masks->restoreState(mask);
        m_partialApplyIndex = m_state.partial_apply_type;
    }
    restoreGeometry(id);
    if (auto* menu = dynamic_cast<FiltersPhotoEditorGLMenu*>(m_glMenu.get())) {
        menu->selectItemByIndex(id, true, true);
        menu->refreshPanels();
    }
}

void EffectsPhotoEditorTool::restoreGeometry(int effectId)
{
    // First the geometry of the state's kind is made the one in hand (the
    // one in hand until now is kept for its kind), then the state's is put
    // in its place.
    const int type = isShapeEffect(effectId) ? effectMaskType(effectId) : m_masks->maskType();
    m_touchManager.setEffectId(effectId);
    m_touchManager.applyGeometry(type, true);
    // These are the same fields that `captureState` reads; one added there has to be put back here
    // too, or undo would leave it unchanged.
    m_touchManager.angle = m_state.angle;
    m_touchManager.centerX = m_state.shift[0];
    m_touchManager.centerY = m_state.shift[1];
    m_touchManager.width = m_state.length;
    m_touchManager.radiusX = m_state.dxdy[0];
    m_touchManager.radiusY = m_state.dxdy[1];
    m_touchManager.transform = m_state.transform;
    m_touchManager.setPreviousMaskType(m_state.prev_gradient_mask_type);
}

void EffectsPhotoEditorTool::restoreFromState()
{
    applyState();
    m_builtEffect = -1;
    // `applyState` has already made the saved effect current, so this selection sees no new choice
    // and commits nothing; restoring a state must not itself become a history step.
    selectEffect(m_currentEffect, false);
    m_data->maskSeparate = m_currentEffect != KTiltShiftEffect;
    m_cacheStale = true;
    refreshPixelScale();
    setNeedsRedraw();
}

void EffectsPhotoEditorTool::serialize(SessionStorage* storage)
{
    m_serializing = true;
    SerializeSelector<PhotoEditorToolCommon> parent(this);
    storage->serializeObject3("parent", &parent, true);
    ToolStateObject<TEffectsToolState> record(m_state);
    storage->serializeObject3("state", &record, true);
    if (storage->isLoading()) {
        // Marked before `prepareForEditing` runs, which would otherwise reset every shape.
        m_preparation->markRestoredFromSession();
        if (PhotoEditorLayer* layer = m_editor ? m_editor->getLayerArray()->getCurrentLayer() : nullptr)
            m_imageSplit = layer->getImageSplit();
        prepareForEditing();
    }
    // The painted mask (its tile map and stroke files) and every gradient's
    // place, not only the one in hand.
    m_masks->serialize(storage);
    m_touchManager.serializeStates(storage);
    // The state is applied last, once the painted mask and the gradients' places have been read,
    // as it selects among them. `m_serializing` stays set until this is done.
    if (storage->isLoading()) {
        prepareUsageEvent();
        restoreFromState();
    }
    m_serializing = false;
}

void EffectsPhotoEditorTool::prepareUsageEvent()
{
    m_usageEventName = "Filters";
    m_usageParameters.clear();
    m_masks->resetUsage();
    m_usageParametersReady = true;
}

void EffectsPhotoEditorTool::logApplyEvent()
{
    // The index is checked first, as the list may be empty.
    if (m_currentEffect < 0 || m_currentEffect >= itemCount())
        return;
    PEDataMap params;
    params["Apply_Filter"] = m_effectList.items[static_cast<std::size_t>(m_currentEffect)].name;
    logUsageEvent(UsageEventKind::KPlain, "Filters_Apply", &params);
}

// Actions.

double EffectsPhotoEditorTool::onAction(PhotoEditorActionId id, double a, double b)
{
    switch (id) {
    case KApplyChanges:
        // Too little disk space ends the apply before any thread is started or any flag set.
        if (!checkFreeSpaceForImage()) {
            // The user was told about the disk; what waited for the apply goes.
            m_userInterface->applyChangesFailed({});
            break;
        }
        // Set before the thread starts, so that a picture change caused by the apply is recognised
        // in `onCurrentLayerChanged` and does not start a preparation of its own.
        m_applying = true;
        if (b == 0)
            m_reapplyWithoutPreprocess = true;
        m_userInterface->performUIAction(KShowWaitingMessage, 1.0, 0);
        // The two actions come back to this method: `KRunApply` does the work and
        // `KApplyCompleted` tells the host how it ended.
        m_userInterface->createBackgroundThreadWithGLContext(KRunApply, KApplyCompleted, 0, 0, 0, 0);
        break;
    case KResetParameters:
        resetMask();
        onPartialApplyControlPressed({});
        GradientMaskParamsSetter(m_partialApplyOptions.get()).setUndoSelectionId(m_masks->optionIndex());
        if (m_glMenu)
            m_glMenu->refreshPanels();
        // Captured after the mask has been reset, so the whole reset is a single history step, and
        // none is made when nothing changed.
        if (captureState(m_currentEffect))
            commitChoice();
        updateResetButton();
        setNeedsRedraw();
        break;
    case KApplyFinished:
        if (PhotoEditorGLMenu* mainMenu = m_editor->getMainMenu())
            mainMenu->performAction(static_cast<int>(KSetApplyButtonVisibility), 0, 1.0);
        break;
    // The only case with a result of its own; the others end in the 0.0 below.
    case KGetBrushSize:
        return m_masks->brush().getBrushSize();
    case KPositioningDone:
        m_cacheStale = true;
        setNeedsRedraw();
        break;
    case KRunEffectsPreprocess:
        m_preparation->run(m_imageSplit, m_scheduler.get());
        break;
    case KRunApply:
        runApply();
        break;
    case KApplyCompleted:
        m_reapplyWithoutPreprocess = false;
        if (m_applyFailed)
            m_userInterface->applyChangesFailed(PhotoEditorUserInterface::kChangesNotApplied);
        else
            m_userInterface->applyChangesFinished();
        break;
    case KPrepareForSaving:
        // A run still to start does not start; a running one finishes first.
        m_preparation->pauseForSaving(m_scheduler.get());
        setNeedsRedraw();
        break;
    case KSavingFinished:
        // Picks up what `KPrepareForSaving` held back; inputs that are already complete are not
        // made again.
        m_preparation->requestUnlessPrepared();
        break;
    case KCanvasTapped:
        onSingleTap();
        break;
    case KShowHideHistory:
        if (a == 1 || a == 3)
            m_resetDisabled = b == 0;
        updateResetButton();
        break;
    case KShowSwitchTabHint:
    case KLeftTabChanged:
        m_panelMode = static_cast<int>(a);
        updateResetButton();
        break;
    default:
        break;
    }
    return 0.0;
}

void EffectsPhotoEditorTool::toggleZoomFit()
{
    PhotoEditorToolCommon::toggleZoomFit();
    // The base class has changed the zoom by now, so the scale has to be read again before the
    // change is taken over.
    refreshPixelScale();
    applyItemChange();
    m_masks->doubleTap();
    // `applyItemChange` marks the cache stale only when no touch or mask drag is under way. After
    // a zoom it is out of date in either case.
    m_cacheStale = true;
    m_previewDirty = false;
}

// Registration.

void registerEffectsTool()
{
    // Later calls do nothing, so the tool and its two saved classes are registered once, even when
    // several threads call at the same time.
    static std::once_flag once;
    std::call_once(once, [] {
        BrelvoToolFactory::instance().registerTool(PhotoEditorMenuType::KFilters,
                                                   [] { return std::make_unique<EffectsPhotoEditorTool>(); });
        SerializeFactory* factory = SerializeFactoryImpl::instance();
        factory->registerFactory(std::make_unique<PhotoEditorToolCreator<EffectsPhotoEditorTool>>());
        factory->registerFactory(std::make_unique<PhotoEditorToolStateCreator<TEffectsToolState>>());
    });
}
