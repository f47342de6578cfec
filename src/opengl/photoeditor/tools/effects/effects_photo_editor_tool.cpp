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
#include "opengl/photoeditor/textures_renderer.h"
#include "opengl/photoeditor/tools/tool_factory.h"
#include "opengl/toolsutil/dynamicshaders/effect_shaders.h"
#include "opengl/toolsutil/effects/effect_drawer.h"
#include "opengl/toolsutil/effects/effect_gl_actions.h"
#include "opengl/toolsutil/effects/effect_params.h"
#include "opengl/toolsutil/effects/histogram_creator.h"
#include "opengl/toolsutil/masks/partial_apply_options.h"
#include "opengl/toolsutil/masks/screen_proxy_texture.h"
#include "opengl/toolsutil/renderer/apply_renderer.h"
#include "opengl/toolsutil/renderer/mip_renderer.h"
#include "opengl/toolsutil/renderer/renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

using enum PhotoEditorActionId;

namespace {

constexpr int kTinyPlanet = 3;
constexpr int kHdr = 14;
constexpr int kTiltShift = 4;
constexpr int kFog = 17;
constexpr int kVignette = 2;
/// Effects 0, 2, 3, 4 and 17 are never limited by the partial-apply mask.
constexpr unsigned kShapeEffects = 0x2001D;
/// The option index of the Solid mask type.
constexpr int kSolidOptionIndex = 7;

/// The session element of the state record.
class EffectsStateObject final : public SessionObject {
public:
    explicit EffectsStateObject(TEffectsToolState& state) : m_state(state) {}
    const std::string& getTypeName() const override
    {
        static const std::string name = TEffectsToolState::typeName();
        return name;
    }
    void serialize(SessionStorage* storage) override { m_state.serialize(storage); }

private:
    TEffectsToolState& m_state;
};

/// The host of the one editor, before the tool is attached.
PhotoEditorUserInterface* hostInterface()
{
    PhotoEditor* editor = PhotoEditorImpl::instance();
    return editor ? editor->getUserInterface() : nullptr;
}

EffectDrawer* effectDrawerOf(const TexRenderer* renderer)
{
    return renderer ? dynamic_cast<EffectDrawer*>(renderer->drawer()) : nullptr;
}

}  // namespace

// Renderers.

std::unique_ptr<TexRenderer> EffectRendererCreator::create(int effectId, ToolDescriptionList* list,
                                                           ToolDescriptionList* options,
                                                           EffectsPreprocessedData* data,
                                                           const TiledTextures* split) const
{
    auto drawer = std::make_unique<EffectDrawer>(effectId, list, options, data);
    if (effectId == kTinyPlanet) {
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
    stopPreparation();
    const GLLock::Scope gl;
    m_preparation.reset();
    m_itemPictures.release();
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

bool EffectsPhotoEditorTool::canActivate(PhotoEditor* editor)
{
    PhotoEditorLayer* layer = editor ? editor->getLayerArray()->getCurrentLayer() : nullptr;
    return layer && layer->getImageSplit();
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
    captureState(m_currentEffect);
    m_undoQueue.start(this);
    selectEffect(m_currentEffect, false);
    setNeedsRedraw();
    return true;
}

void EffectsPhotoEditorTool::prepareForEditing()
{
    if (!m_imageSplit)
        return;
    m_data->takeGeometry(*m_imageSplit);
    GLLock::instance().disableDrawingTryLock();
    createPreviewRenderers();
    m_masks->setUp(m_imageSplit, m_framebuffer, &m_data->linearGeometry, &m_data->ellipseGeometry);
    m_touchManager.attach(&m_effectList.items, m_partialApplyOptions.get(),
                          static_cast<float>(m_imageSplit->m_image_width),
                          static_cast<float>(m_imageSplit->m_image_height));
    m_touchManager.setStatesLoaded(true);
    if (!m_preparation->isRestoredFromSession())
        m_touchManager.resetAll();
    if (!m_preparation->isPrepared()) {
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
    m_lastRenderer = nullptr;
    // The filters that read neighbours take each tile's margin from the
    // tiles beside it, on the canvas as in the apply.
    m_data->sourceTiles = m_imageSplit;
    EffectRendererCreator creator;
    const int effect = m_currentEffect == kTinyPlanet ? 0 : m_currentEffect;
    m_previewRenderer = creator.create(effect, &m_effectList, m_partialApplyOptions.get(), m_data.get(), m_imageSplit);
    m_builtEffect = effect;
    m_lastRenderer = m_previewRenderer.get();
    rebuildMipRenderer();
    m_data->fullResolution = 0;
}

void EffectsPhotoEditorTool::rebuildMipRenderer()
{
    MipRenderer::destroyInstance();
    if (!m_imageSplit)
        return;
    std::unique_ptr<Drawer> drawer
        = std::make_unique<EffectDrawer>(kHdr, &m_effectList, m_partialApplyOptions.get(), m_data.get());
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
    m_previewRenderer.reset();
    m_tinyPlanetRenderer.reset();
    m_lastRenderer = nullptr;
    m_data->sourceTiles = nullptr;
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
    const bool sameGeometry = m_data->imageSize.x == m_imageSplit->m_image_width
                              && m_data->imageSize.y == m_imageSplit->m_image_height;
    // The masks draw the photo under the effect themselves: they follow it.
    if (m_imageSplit != before || !sameGeometry) {
        m_data->sourceTiles = m_imageSplit;
        m_masks->setUp(m_imageSplit, m_framebuffer, &m_data->linearGeometry, &m_data->ellipseGeometry);
    }
    if (m_imageSplit == before && sameGeometry && !m_applying)
        return;
    if (m_applying)
        return;  // the apply rebuilds the inputs itself
    stopPreparation();
    m_preparation->release(m_scheduler.get());
    m_data->takeGeometry(*m_imageSplit);
    createPreviewRenderers();
    m_builtEffect = -1;
    selectEffect(m_currentEffect, false);
    requestPreparation();
}

// Preparation.

void EffectsPhotoEditorTool::reportProgress(double value)
{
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
    m_tinyPlanetRenderer = EffectRendererCreator().create(kTinyPlanet, &m_effectList, m_partialApplyOptions.get(),
                                                          m_data.get(), m_imageSplit);
    if (m_lastRenderer && m_lastRenderer != m_previewRenderer.get())
        m_lastRenderer = nullptr;
}

void EffectsPhotoEditorTool::preparationInputsReady()
{
    if (!m_applying)
        m_userInterface->performUIAction(KShowWaitingMessage, 0, 0);
}

void EffectsPhotoEditorTool::preparationFinished()
{
    renderItemPictures();
    selectEffect(m_requestedEffect, true);
}

void EffectsPhotoEditorTool::drainPreparationSteps()
{
    const GLLock::Scope gl;
    onIdle();
}

// Choosing an effect.

bool EffectsPhotoEditorTool::isShapeEffect(int effectId) const
{
    return effectId >= 0 && effectId < 18 && ((kShapeEffects >> effectId) & 1u) != 0;
}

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
    if (effectId == kTinyPlanet)
        return m_tinyPlanetRenderer.get();
    if (effectId == kHdr && m_maskType == 0 && MipRenderer::instance())
        return MipRenderer::instance();
    return m_previewRenderer.get();
}

void EffectsPhotoEditorTool::refreshPixelScale()
{
    if (m_editor && m_editor->getImageScale() > 0)
        m_data->pixelScale = 65536.0f / static_cast<float>(m_editor->getImageScale());
}

void EffectsPhotoEditorTool::selectEffect(int effectId, bool afterPreprocessing)
{
    const GLLock::Scope gl;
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
        m_reportProgress = true;
        m_data->progressWanted = true;
        m_requestedEffect = effectId;
        id = m_currentEffect;
    }
    if (id != m_currentEffect && m_editor && m_imageSplit && (id == kVignette || id == kTiltShift || id == kFog)) {
        bool& fitted = m_shapeFitDone[id == kVignette ? 0 : id == kTiltShift ? 1 : 2];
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
    if (id == 0 || effectId == 0)
        setApplyButton(false);
    else if (!afterPreprocessing || m_applyButtonPending) {
        setApplyButton(true);
        m_applyButtonPending = false;
    }
    if (id != m_currentEffect && captureState(id))
        commitChanges(0, 0);
    m_currentEffect = id;
    m_touchManager.setEffectId(id);
    updateEffectMaskType();

    TexRenderer* renderer = id == kTinyPlanet ? m_tinyPlanetRenderer.get() : m_previewRenderer.get();
    std::vector<TexRenderer*> renderers{renderer};
    if (id == kHdr && MipRenderer::instance())
        renderers.push_back(MipRenderer::instance());
    for (TexRenderer* r : renderers) {
        EffectDrawer* drawer = effectDrawerOf(r);
        if (!drawer)
            continue;
        if (r == MipRenderer::instance()) {
            drawer->reconfigure();
            continue;
        }
        drawer->setEffectId(id);
        if (m_builtEffect == id && m_lastRenderer == r)
            drawer->reconfigure();
        else
            drawer->rebuild();
    }
    m_builtEffect = id;
    m_lastRenderer = renderer;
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
    if (captureState(m_currentEffect)) {
        const GLLock::Scope gl;
        commitChanges(0, 0);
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
    fresh.color_aware_brush_strength = m_state.color_aware_brush_strength;
    fresh.filter_id = effectId;
    if (effectId >= 0 && effectId < itemCount())
        for (const auto& entry : m_effectList.items[static_cast<std::size_t>(effectId)].parameters)
            fresh.current_filter_params.push_back(entry.second.value[0]);
    if (!isShapeEffect(effectId)) {
        const PartialApplyMasks::State mask = m_masks->state();
        fresh.gradients_params.push_back(static_cast<float>(mask.maskType));
        fresh.partial_apply_type = mask.optionIndex;
        fresh.gradient_mask_type = mask.maskType;
        fresh.brush_state_id = mask.brushHistory;
        fresh.brush_first_object_id = mask.brushClearIndex;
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
    if (id < itemCount()) {
        auto& parameters = m_effectList.items[static_cast<std::size_t>(id)].parameters;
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
    selectEffect(m_currentEffect, false);
    m_data->maskSeparate = m_currentEffect != kTiltShift;
    refreshPixelScale();
    setNeedsRedraw();
}

void EffectsPhotoEditorTool::undo(bool saveState)
{
    PhotoEditorToolCommon::undo(false);
    restoreFromState();
    if (saveState)
        saveActiveState();
}

void EffectsPhotoEditorTool::redo(bool saveState)
{
    PhotoEditorToolCommon::redo(false);
    restoreFromState();
    if (saveState)
        saveActiveState();
}

void EffectsPhotoEditorTool::updateUndoRedoState()
{
    m_userInterface->setUndoRedoEnabled(m_undoQueue.getPosition() > 0,
                                        m_undoQueue.getPosition() < m_undoQueue.getRecordCount());
    if (m_currentEffect == 0) {
        m_editor->performAction(KSetResetButtonVisibility, 0, 1);
        setApplyButton(false);
        return;
    }
    updateResetButton();
    setApplyButton(true);
}

void EffectsPhotoEditorTool::setApplyButton(bool shown)
{
    PhotoEditorGLMenu* mainMenu = m_editor ? m_editor->getMainMenu() : nullptr;
    if (mainMenu)
        mainMenu->performAction(static_cast<int>(KSetApplyButtonVisibility), shown ? 1.0 : 0.0, 1.0);
}

void EffectsPhotoEditorTool::updateResetButton()
{
    if (!m_editor)
        return;
    double v = 0;
    if (!m_resetDisabled && m_panelMode == 1 && m_currentEffect >= 0 && m_currentEffect < itemCount()) {
        for (const auto& entry : m_effectList.items[static_cast<std::size_t>(m_currentEffect)].parameters)
            if (entry.second.value[0] != entry.second.defaultValue[0])
                v = 1.0;
    }
    m_editor->performAction(KSetResetButtonVisibility, v, 1.0);
}

void EffectsPhotoEditorTool::serialize(SessionStorage* storage)
{
    m_serializing = true;
    SerializeSelector<PhotoEditorToolCommon> parent(this);
    storage->serializeObject3("parent", &parent, true);
    EffectsStateObject record(m_state);
    storage->serializeObject3("state", &record, true);
    if (storage->isLoading()) {
        m_preparation->markRestoredFromSession();
        if (PhotoEditorLayer* layer = m_editor ? m_editor->getLayerArray()->getCurrentLayer() : nullptr)
            m_imageSplit = layer->getImageSplit();
        prepareForEditing();
    }
    // The painted mask (its tile map and stroke files) and every gradient's
    // place, not only the one in hand.
    m_masks->serialize(storage);
    m_touchManager.serializeStates(storage);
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
    m_usageParametersReady = true;
}

void EffectsPhotoEditorTool::logApplyEvent()
{
    if (m_currentEffect < 0 || m_currentEffect >= itemCount())
        return;
    PEDataMap params;
    params["Apply_Filter"] = m_effectList.items[static_cast<std::size_t>(m_currentEffect)].name;
    logUsageEvent(UsageEventKind::KPlain, "Filters_Apply", &params);
}

// Apply.

void EffectsPhotoEditorTool::runApply()
{
    m_reportProgress = false;
    m_data->progressWanted = false;
    m_preparation->beginApply();
    const bool rePreprocess = !m_reapplyWithoutPreprocess;
    GLLock::instance().enableDrawingTryLock();
    {
        const GLLock::Scope gl;
        applyEffect(rePreprocess);
        m_data->hdrReady = false;
        GLLock::instance().disableDrawingTryLock();
    }
    if (rePreprocess) {
        // Its GL steps take the lock one by one, so the frames go on between them.
        const std::unique_ptr<GLActionScheduler> immediate = GLActionSchedulerImmediate::create();
        m_data->buildHdr(immediate.get(), m_imageSplit, m_preparation->cancelFlag(), nullptr);
        m_data->hdr->m_scheduler = m_scheduler.get();
        m_data->hdrReady = true;
    }
    m_applying = false;
    m_preparation->endApply();
}

void EffectsPhotoEditorTool::applyEffect(bool rePreprocess)
{
    logApplyEvent();
    const int effect = m_currentEffect;
    selectEffect(effect, false);
    EffectShaders::instance().getProgram(effect, effectVignetteValue(m_effectList, effect), m_data->maskType,
                                         m_data->maskSeparate);
    if (effect == kTinyPlanet) {
        {
            m_data->useImmediateScheduler();
            EffectsPreprocessedData::releaseTextures(m_data.get());
            m_data->setScheduler(m_scheduler.get());
        }
        applyTinyPlanet();
        m_data->takeGeometry(*m_imageSplit);
    } else {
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
        renderer->render();
        glFinish();
        m_data->fullResolution = wasFull;
    }
    m_preparation->setPrepared(false);
    if (rePreprocess) {
        std::unique_ptr<GLActionScheduler> immediate = GLActionSchedulerImmediate::create();
        m_preparation->makeCopies(m_imageSplit, immediate.get());
        m_preparation->setPrepared(true);
        renderItemPictures();
        m_data->setScheduler(m_scheduler.get());
    }
    const std::string name
        = effect < itemCount() ? m_effectList.items[static_cast<std::size_t>(effect)].name : std::string("Filters");
    m_editor->addHistoryPoint(name, 0.5, 1.0);
    startOver();
}

void EffectsPhotoEditorTool::startOver()
{
    if (m_glMenu) {
        m_glMenu->resetToDefaults();
        m_glMenu->rebuildPartialApply();
        m_glMenu->refreshPanels();
    }
    m_masks->resetAfterApply();
    m_partialApplyIndex = kSolidOptionIndex;
    m_maskType = 0;
    m_data->maskType = 0;
    m_data->maskSeparate = true;
    m_currentEffect = 0;
    m_requestedEffect = 0;
    m_builtEffect = -1;
    selectEffect(0, false);
    m_undoQueue.clear(0);
    m_userInterface->setUndoRedoEnabled(m_undoQueue.getPosition() > 0,
                                        m_undoQueue.getPosition() < m_undoQueue.getRecordCount());
    captureState(0);
    m_undoQueue.start(this);
    saveActiveState();
}

void EffectsPhotoEditorTool::applyTinyPlanet()
{
    ScreenProxyTexture::destroy();
    const int height = m_imageSplit->m_image_height;
    int side = 1;
    while (side < std::min(height, 2048))
        side *= 2;
    ScaleImage copy;
    copy.createTexture(m_data->description(), side);
    copy.drawTiles(m_framebuffer, m_imageSplit->m_texture_arr.data(), m_data->description());
    m_userInterface->performUIAction(KReportProgress, 0.1, 0);

    const GLuint target = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, nullptr, side, side, 4, 0);
    MyGL::setClampedSampling(GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);

    auto drawer = std::make_unique<EffectDrawer>(kTinyPlanet, &m_effectList, m_partialApplyOptions.get(), m_data.get());
    m_data->tinyPlanetTextureSize = {copy.textureWidth(), copy.textureHeight()};
    m_data->tinyPlanetContentSize = {copy.contentWidth(), copy.contentHeight()};
    drawer->rebuild();
    SingleTextureRender render(std::move(drawer));
    render.setTexture(copy.texture(), copy.textureWidth(), copy.textureHeight(), copy.contentWidth(),
                      copy.contentHeight());

    GLint previousFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const Matrix4 projection = MyGL::getProjectionMatrix();
    const Matrix4 modelView = MyGL::getModelViewMatrix();
    const Matrix4 texture = MyGL::getTextureMatrix();
    MyGL::loadIdentity(MyGL::KProjection);
    MyGL::loadIdentity(MyGL::KModelView);
    MyGL::loadIdentity(MyGL::KTexture);
    MyGL::orthox(0, side << 16, 0, side << 16, -200 << 16, 200 << 16);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    MyGL::checkError("EffectsPhotoEditorTool", __LINE__,
                     "glFramebufferTexture2D( GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, res_tex, 0 )");
    std::vector<std::uint8_t> pixels;
    const bool complete = target != 0 && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glViewport(0, 0, side, side);
        render.setRegion(0, 0, side, side, 0, 0);
        render.render();
        m_userInterface->performUIAction(KReportProgress, 0.2, 0);
        pixels.resize(static_cast<std::size_t>(side) * side * 4);
        glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        MyGL::checkError("EffectsPhotoEditorTool", __LINE__,
                         "glReadPixels( 0, 0, tex_size, tex_size, GL_RGBA, GL_UNSIGNED_BYTE, buff )");
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    MyGL::loadTextureMatrix(texture);
    MyGL::loadModelViewMatrix(modelView);
    MyGL::loadProjectionMatrix(projection);
    if (target)
        MyGL::deleteTextures(1, &target);
    copy.releaseTexture();
    if (!complete)
        return;  // The document keeps its tiles.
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
}

// Actions.

double EffectsPhotoEditorTool::onAction(PhotoEditorActionId id, double a, double b)
{
    switch (id) {
    case KApplyChanges:
        if (!checkFreeSpaceForImage())
            break;
        m_applying = true;
        if (b == 0)
            m_reapplyWithoutPreprocess = true;
        m_userInterface->performUIAction(KShowWaitingMessage, 1.0, 0);
        m_userInterface->createBackgroundThreadWithGLContext(KRunApply, KApplyCompleted, 0, 0, 0, 0);
        break;
    case KResetParameters:
        if (m_panelMode == 1) {
            if (auto* menu = dynamic_cast<FiltersPhotoEditorGLMenu*>(m_glMenu.get()))
                menu->updateParameterControls();
            for (auto& entry : m_effectList.items[static_cast<std::size_t>(std::max(m_currentEffect, 0))].parameters)
                entry.second.value[0] = entry.second.defaultValue[0];
            selectEffect(m_currentEffect, false);
        }
        if (m_glMenu)
            m_glMenu->refreshPanels();
        updateResetButton();
        if (captureState(m_currentEffect))
            commitChanges(0, 0);
        setNeedsRedraw();
        break;
    case KApplyFinished:
        if (PhotoEditorGLMenu* mainMenu = m_editor->getMainMenu())
            mainMenu->performAction(static_cast<int>(KSetApplyButtonVisibility), 0, 1.0);
        break;
    case KGetBrushSize:
        return 0;
    case KPositioningDone:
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
        m_userInterface->applyChangesFinished();
        break;
    case KPrepareForSaving:
        // A run still to start does not start; a running one finishes first.
        m_preparation->pauseForSaving(m_scheduler.get());
        setNeedsRedraw();
        break;
    case KSavingFinished:
        m_preparation->requestUnlessPrepared();
        break;
    case KCanvasTapped:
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
    refreshPixelScale();
    applyItemChange();
}

// Drawing.

void EffectsPhotoEditorTool::drawPlainImage()
{
    const ImageSplit* split = m_imageSplit;
    TexturesRenderer::drawImageSplit(split, split->m_image_startx, split->m_image_starty,
                                     split->m_image_startx + split->m_image_width,
                                     split->m_image_starty + split->m_image_height, 0, 0, KSingleTextureProgram,
                                     GL_LINEAR);
}

void EffectsPhotoEditorTool::drawImage(bool forLoupe)
{
    if (!m_imageSplit || m_imageSplit->tileCount() == 0 || m_imageSplit->m_texture_arr[0] == 0)
        return;
    m_editor->applyImageTransform();
    m_currentLayer->applyTransform();
    if (m_editor->getViewportWidth() != m_viewportSize[0] || m_editor->getViewportHeight() != m_viewportSize[1]) {
        rebuildMipRenderer();
        m_viewportSize[0] = m_editor->getViewportWidth();
        m_viewportSize[1] = m_editor->getViewportHeight();
    }
    if (m_programRequested)
        EffectShaders::instance().getProgram(m_currentEffect, effectVignetteValue(m_effectList, m_currentEffect),
                                             m_data->maskType, m_data->maskSeparate);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    MyGL::color4ub(255, 255, 255, 255);
    if (!m_previewEnabled || (m_currentEffect == kTinyPlanet && !m_tinyPlanetRenderer))
        drawPlainImage();
    else
        renderPreview(forLoupe);
    glDisable(GL_BLEND);
    MyGL::popMatrix();
    MyGL::popMatrix();
}

void EffectsPhotoEditorTool::renderPreview(bool)
{
    if (!isEffectDataReady(m_data.get(), m_currentEffect) || m_preparation->isRestoredFromSession()) {
        drawPlainImage();
        setNeedsRedraw();
        return;
    }
    const ImageSplit* split = m_imageSplit;
    const int x0 = split->m_image_startx;
    const int y0 = split->m_image_starty;
    const int x1 = x0 + split->m_image_width;
    const int y1 = y0 + split->m_image_height;
    TexRenderer* renderer = m_currentEffect == kTinyPlanet ? m_tinyPlanetRenderer.get() : m_previewRenderer.get();
    // Hdr zoomed out goes through the mip chain; at 1:1 the tiles are few and
    // drawn exactly.
    if (m_currentEffect == kHdr && m_data->hdrReady && m_data->maskType == 0 && MipRenderer::instance()
        && m_editor->getImageScale() < MyGL::kFixedOne) {
        MipRenderer* mip = MipRenderer::instance();
        mip->setRegion(x0, y0, x1, y1, 0, 0);
        mip->render();
        return;
    }
    if (!renderer)
        return drawPlainImage();
    if (EffectDrawer* drawer = effectDrawerOf(renderer); drawer && !drawer->effect())
        drawer->rebuild();
    // At 1:1 every screen pixel is one photo pixel: sampled exactly, the
    // preview shows what apply will write.
    if (auto* tiles = dynamic_cast<ImsplitRenderer*>(renderer))
        tiles->m_filterMode = m_editor->getImageScale() == MyGL::kFixedOne ? ImsplitRenderer::KNearestFilter : 0;
    renderer->setRegion(x0, y0, x1, y1, 0, 0);
    if (usesMask())
        m_masks->draw(*renderer);
    else
        renderer->render();
    glDisable(GL_SCISSOR_TEST);
}

// Masks and touches.

int EffectsPhotoEditorTool::effectMaskType(int effectId) const
{
    auto* list = const_cast<ToolDescriptionList*>(&m_effectList);
    if (itemCount() <= kFog)
        return 0;
    if (effectId == kTiltShift)
        return TiltShiftParamsGS(list).maskType();
    if (effectId == kFog)
        return FogParamsGS(list).lineWidth() > 0 ? KSingleLinearGradientMask : KSolidMask;
    // The masks draw the partial-apply mask round an effect drawn whole.
    return KSolidMask;
}

bool EffectsPhotoEditorTool::usesMask() const { return !isShapeEffect(m_currentEffect); }

void EffectsPhotoEditorTool::updateEffectMaskType()
{
    m_maskType = m_masks->maskType();
    m_partialApplyIndex = m_masks->optionIndex();
    m_data->maskType = effectMaskType(m_currentEffect);
    m_data->maskSeparate = true;
    // The geometry is the effect's own shape, or the partial-apply mask's.
    const int geometryType = isShapeEffect(m_currentEffect) ? m_data->maskType : m_maskType;
    m_touchManager.setActiveMaskType(geometryType);
    m_touchManager.applyGeometry(geometryType, true);
}

void EffectsPhotoEditorTool::setPartialApplyMode(int index)
{
    m_masks->setMode(index);
    m_masks->invalidate();
    updateEffectMaskType();
    selectEffect(m_currentEffect, false);
    applyItemChange();
}

void EffectsPhotoEditorTool::onPartialApplyControlPressed(const std::string& name)
{
    if (m_currentEffect == kTiltShift || m_currentEffect == kFog)
        return;
    m_masks->parameterChanged(name);
    updateEffectMaskType();
    setNeedsRedraw();
}

void EffectsPhotoEditorTool::onPartialApplyControlReleased()
{
    m_masks->parameterCommitted();
    applyItemChange();
}

void EffectsPhotoEditorTool::setMaskCenterColor(const float rgba[4])
{
    std::copy(rgba, rgba + 4, m_data->centerColor);
}

void EffectsPhotoEditorTool::setMaskHistogram(GLuint texture, int width, int height)
{
    m_data->histogramTexture = texture;
    m_data->histogramSize = {width, height};
}

void EffectsPhotoEditorTool::beginGesture(int touchId)
{
    m_maskTookTouch = false;
    if (MipRenderer* mip = MipRenderer::instance())
        mip->setFullRebuild(true);
    TouchSnapshot touch = maskTouchSnapshot(*m_masks, touchId);
    if (usesMask()) {
        m_maskTookTouch = m_masks->touchBegan(touch);
    } else if (m_currentEffect == kTiltShift || m_currentEffect == kFog
               || (m_currentEffect == kVignette && VignetteParamsGS(&m_effectList).editable())) {
        m_touchManager.setActiveMaskType(m_data->maskType);
        m_maskTookTouch = m_touchManager.processTouches(touch);
    }
    if (!m_maskTookTouch)
        PhotoEditorToolCommon::beginGesture(touchId);
    refreshPixelScale();
    setNeedsRedraw();
}

void EffectsPhotoEditorTool::processPinch(int touchId)
{
    TouchSnapshot touch = maskTouchSnapshot(*m_masks, touchId);
    bool taken = false;
    if (m_maskTookTouch) {
        taken = usesMask() ? m_masks->touchMoved(touch) : m_touchManager.processTouches(touch);
        if (!usesMask()) {
            m_touchManager.applyGeometry(m_data->maskType, true);
            selectEffect(m_currentEffect, false);
        }
    }
    if (!taken) {
        if (usesMask())
            m_masks->viewChanging();
        PhotoEditorToolCommon::processPinch(touchId);
    }
    setDrawing(taken);
    refreshPixelScale();
    setNeedsRedraw();
}

void EffectsPhotoEditorTool::endGesture(int touchId)
{
    TouchSnapshot touch = maskTouchSnapshot(*m_masks, touchId);
    if (MipRenderer* mip = MipRenderer::instance())
        mip->setFullRebuild(false);
    setDrawing(false);
    if (usesMask()) {
        m_masks->touchEnded(touch);
        if (!m_maskTookTouch)
            m_masks->viewChanged();
    } else if (m_maskTookTouch) {
        m_touchManager.processTouches(touch);
        m_touchManager.applyGeometry(m_data->maskType, true);
    }
    applyItemChange();
    PhotoEditorToolCommon::endGesture(touchId);
    m_maskTookTouch = false;
    refreshPixelScale();
    setNeedsRedraw();
}

void EffectsPhotoEditorTool::onSingleTap()
{
    if (usesMask())
        m_masks->singleTap();
    setNeedsRedraw();
}

bool EffectsPhotoEditorTool::needsRedraw()
{
    if (m_masks && m_masks->needsFrame())
        setNeedsRedraw();
    return PhotoEditorToolCommon::needsRedraw();
}

// Framing and information.

bool EffectsPhotoEditorTool::tinyPlanetSquare(float& x0, float& y0, float& x1, float& y1) const
{
    if (m_currentEffect != kTinyPlanet || m_showingOriginal || !m_editor || !m_imageSplit || !m_previewEnabled
        || !isEffectDataReady(m_data.get(), kTinyPlanet))
        return false;
    auto* square = dynamic_cast<SquareSingleTextureRenderer*>(m_tinyPlanetRenderer.get());
    if (!square)
        return false;
    const ImageSplit* split = m_imageSplit;
    square->setRegion(split->m_image_startx, split->m_image_starty, split->m_image_startx + split->m_image_width,
                      split->m_image_starty + split->m_image_height, 0, 0);
    const SquareSingleTextureRenderer::Square s = square->getSquare();
    const ViewPoint a = m_editor->imageToScreenInt(static_cast<int>(s.left) - split->m_image_startx,
                                                   static_cast<int>(s.top) - split->m_image_starty);
    const ViewPoint b = m_editor->imageToScreenInt(static_cast<int>(s.right) - split->m_image_startx,
                                                   static_cast<int>(s.bottom) - split->m_image_starty);
    x0 = a.x;
    y0 = a.y;
    x1 = b.x;
    y1 = b.y;
    return true;
}

void EffectsPhotoEditorTool::coverOutsideImage()
{
    float x0 = 0;
    float y0 = 0;
    float x1 = 0;
    float y1 = 0;
    if (!tinyPlanetSquare(x0, y0, x1, y1))
        return PhotoEditorToolCommon::coverOutsideImage();
    // The square inset by 5 pixels stays free; a short axis collapses to its middle.
    const auto inset = [](float& a, float& b) {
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
    float x0 = 0;
    float y0 = 0;
    float x1 = 0;
    float y1 = 0;
    if (!tinyPlanetSquare(x0, y0, x1, y1))
        return PhotoEditorToolCommon::drawImageFrame();
    drawFrameAroundRect(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1));
}

void EffectsPhotoEditorTool::showHistogramInfo()
{
    if (!m_userInterface || !m_imageSplit || m_userInterface->performUIAction(KGetProgramSetting, 0, 0) == 0)
        return;
    const GLLock::Scope gl;
    const ImageSplit& split = *m_imageSplit;
    TexRenderer* renderer = m_currentEffect == kTinyPlanet ? m_tinyPlanetRenderer.get() : m_previewRenderer.get();
    if (!renderer || !isEffectDataReady(m_data.get(), m_currentEffect))
        return PhotoEditorToolCommon::showHistogramInfo();
    int minX = 0;
    int minY = 0;
    int maxX = 0;
    int maxY = 0;
    int offsetX = 0;
    int offsetY = 0;
    renderer->getRegion(minX, minY, maxX, maxY, offsetX, offsetY);
    int width = split.m_image_width;
    int height = split.m_image_height;
    auto* tiles = dynamic_cast<ImsplitRenderer*>(renderer);
    const int filter = tiles ? tiles->m_filterMode : 0;
    if (tiles) {
        tiles->m_filterMode = ImsplitRenderer::KNearestFilter;
        renderer->setRegion(split.m_image_startx, split.m_image_starty, split.m_image_startx + width,
                            split.m_image_starty + height, -split.m_image_startx, -split.m_image_starty);
    } else {
        const ScaleImage& copy = m_data->tinyPlanetSource;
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
    for (size_t i = 0; i < histogram.bins.size() && i < luminance.size(); ++i)
        luminance[i] = histogram.bins[i].luminance;
    m_userInterface->displayExifInfoWithHistogram(luminance);
}

// The menu's pictures.

void EffectsPhotoEditorTool::renderItemPictures()
{
    auto* menu = dynamic_cast<FiltersPhotoEditorGLMenu*>(m_glMenu.get());
    if (!menu || !m_imageSplit || itemCount() == 0)
        return;
    m_itemPictures.render(*menu,
                          {&m_effectList, m_partialApplyOptions.get(), m_data.get(), m_imageSplit, m_framebuffer});
    m_programRequested = true;
    // The current effect's program again for the next frame.
    m_builtEffect = -1;
    selectEffect(m_currentEffect, true);
}

// Registration.

void registerEffectsTool()
{
    static std::once_flag once;
    std::call_once(once, [] {
        BrelvoToolFactory::instance().registerTool(PhotoEditorMenuType::KFilters,
                                                   [] { return std::make_unique<EffectsPhotoEditorTool>(); });
        SerializeFactory* factory = SerializeFactoryImpl::instance();
        factory->registerFactory(std::make_unique<PhotoEditorToolCreator<EffectsPhotoEditorTool>>());
        factory->registerFactory(std::make_unique<PhotoEditorToolStateCreator<TEffectsToolState>>());
    });
}
