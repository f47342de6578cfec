/*
 * Runs the Tone & Color tool from attach to apply: slider values live in a list shared with the
 * menu, and the preview, the saved state and the final render read them from there. Opening the
 * tool or loading a session asks the host for a worker, which computes histogram levels and a
 * blurred copy of the photo, while its GL steps go through a queue that a waiting thread can also
 * run. A changed value passes through selectItem to the preview and through commitIfChanged to the
 * undo steps. Applying draws the result into the photo's tiles, adds a history point and starts
 * the masks, menu and prepared data over. The run count m_runs ties the threads together: it rises
 * when work is requested and falls in finishRun, and detaching waits until it is zero.
 */
#include "opengl/photoeditor/tools/adjust/adjust_photo_editor_tool.h"
#include "opengl/photoeditor/tools/adjust/adjust_partial_apply.h"

#include "opengl/photoeditor/photo_editor_error.h"

#include "base/log.h"
#include "menus/adjust_photo_editor_gl_menu.h"
#include "menus/gl_menu_factory.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/gl_display.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/session/serialize_factory.h"
#include "opengl/photoeditor/session/session_storage.h"
#include "opengl/photoeditor/textures_renderer.h"
#include "opengl/photoeditor/tools/tool_factory.h"
#include "opengl/photoeditor/tools/tool_state_object.h"
#include "opengl/toolsutil/dynamicshaders/effect_shaders.h"
#include "opengl/toolsutil/effects/adjust_preprocessed_data.h"
#include "opengl/toolsutil/effects/effect_gl_actions.h"
#include "opengl/toolsutil/effects/histogram_creator.h"
#include "opengl/toolsutil/masks/screen_proxy_texture.h"
#include "opengl/toolsutil/renderer/apply_renderer.h"

#include <cmath>
#include <exception>
#include <functional>
#include <mutex>

using enum PhotoEditorActionId;

namespace {

constexpr const char* kAdjustListFile = "AdjustList.txt";
constexpr const char* kHistoryCaption = "Tone & Color";
constexpr const char* kShaderSet = "dynamic_adjust_frag.fsh";
/// The distance from the middle below which a 0.5-centred slider is off.
constexpr float kInactiveDistance = 0.005f;
constexpr float kLevelsFraction = 0.015f;
constexpr int kHistogramCopySide = 512;
constexpr int kHistogramSide = 512;
// How long one turn of waitForPreparation lets the queue run before the thread goes to sleep.
constexpr float kIdleSeconds = 0.1f;
/// The colour-selection brush at this share of the brush size.
constexpr float kBrushScale = 0.3f;

// A slider at 0.503 lies 0.003 from the middle and counts as off, one at 0.51 lies 0.01 away and
// counts as on. An off slider leaves its shader define false.
bool centredActive(float value) { return !(std::abs(static_cast<double>(value) - 0.5) < kInactiveDistance); }

TiledImageDescription describe(const ImageSplit& split)
{
    return {split.m_image_width, split.m_image_height, split.m_num_w, split.m_num_h, split.m_tex_size,
            split.m_tex_size};
}

}  // namespace

/// The tool's main-thread queue as the preparation sees it: every step it
/// queues also wakes whoever waits for the preparation, so that a waiting
/// thread can run the step instead of the idle main loop.
class AdjustPhotoEditorTool::NotifyingScheduler final : public GLActionScheduler {
public:
    // Keeps a reference to the queue, so the queue must outlive this object. The callback is
    // owned.
    NotifyingScheduler(GLActionScheduler& queue, std::function<void()> notify)
        : m_queue(queue), m_notify(std::move(notify))
    {
    }
    void schedule(std::unique_ptr<PostponedGLAction> action) override
    {
        // The step goes in before the notice: a waiter tests whether the queue is empty when it
        // wakes, and with the notice first it could find nothing and go back to sleep.
        m_queue.schedule(std::move(action));
        m_notify();
    }
    void clear() override { m_queue.clear(); }
    bool isEmpty() override { return m_queue.isEmpty(); }
    void waitUntilEmpty() override { m_queue.waitUntilEmpty(); }
    void run(float seconds) override { m_queue.run(seconds); }

private:
    GLActionScheduler& m_queue;
    std::function<void()> m_notify;
};

// Life.

AdjustPhotoEditorTool::AdjustPhotoEditorTool()
{
    m_activeTool = 16;
    m_notifyingScheduler = std::make_unique<NotifyingScheduler>(*m_scheduler, [this] { notifyWaiters(); });
    PhotoEditor* editor = PhotoEditorImpl::instance();
    PhotoEditorUserInterface* host = editor->getUserInterface();
    if (!host)
        base::fatal("Event listener should be set before tool initialization!!!");
    // The adjustment list and the mask options come before the masks and the menu: the masks are
    // built from the options, and the menu asks the tool for both lists.
    m_adjustList = std::make_unique<ToolDescriptionList>(loadToolDescriptionList(*host, kAdjustListFile));
    m_options = createPartialApplyOptions();
    // Held to the end of the constructor, since the framebuffer and the mask textures below are GL
    // work.
    const GLLock::Scope gl;
    m_masks = std::make_unique<PartialApplyMasks>(m_touchManager, *m_options, *this);
    m_masks->setUsageParameters(&m_usageParameters);
    if (auto menu = GLMenuFactory().createMenu(static_cast<int>(PhotoEditorMenuType::KToneAndColor))) {
        // The menu gets its tool before it is built, so that building can already ask the tool for
        // its items.
        menu->setToolInterface(this);
        menu->build();
        m_glMenu = std::move(menu);
    }
    MyGL::genFramebuffers(1, &m_framebuffer);
    m_data = std::make_unique<AdjustPreprocessedData>();
    m_data->loadMaskTextures(*host);
    if (PhotoEditorGLMenu* mainMenu = editor->getMainMenu())
        mainMenu->performAction(static_cast<int>(KSetApplyButtonVisibility), 0, 1);
}

AdjustPhotoEditorTool::~AdjustPhotoEditorTool()
{
    // The GL owners are reset by hand inside this scope. Left to the members' own destruction they
    // would go after the body ends, when the lock has already been released.
    const GLLock::Scope gl;
    m_glMenu.reset();
    m_masks.reset();
    // The preview goes before the data: its drawer holds a plain pointer to them.
    m_preview.reset();
    m_data.reset();
    if (m_framebuffer != 0)
        MyGL::deleteFramebuffers(1, &m_framebuffer);
    AdjustShaders::destroyInstance();
    ScreenProxyTexture::destroy();
}

const std::string& AdjustPhotoEditorTool::staticTypeName()
{
    static const std::string name = "AdjustPhotoEditorTool";
    return name;
}

bool AdjustPhotoEditorTool::attach(PhotoEditor* editor)
{
    GLLock::instance().disableDrawingTryLock();
    PhotoEditorToolCommon::attach(editor);
    GLLock::instance().disableDrawingTryLock();
    prepareForEditing();
    if (m_glMenu) {
        // The menu returns to its defaults before the state is captured, so the undo queue starts
        // from an untouched tool and the first real change differs from it.
        m_glMenu->resetToDefaults();
        m_glMenu->rebuildPartialApply();
    }
    (void)captureState();
    m_undoQueue.start(this);
    return true;
}

void AdjustPhotoEditorTool::prepareForEditing()
{
    // One preparation at a time: one asked for earlier (a session load
    // before the attach) ends first, then the data are prepared anew.
    waitForPreparation(GLLock::instance().isHeldByCurrentThread());
    // A session loads the tool before it is attached.
    PhotoEditor* editor = m_editor ? m_editor : PhotoEditorImpl::instance();
    PhotoEditorUserInterface* host = m_userInterface ? m_userInterface : editor->getUserInterface();
    AdjustShaders::instance();
    // Without a layer the split is null. The preview renderer and the masks' set-up then return
    // early, and no worker is asked for below.
    m_imageSplit = editor->getCurrentLayer() ? editor->getCurrentLayer()->getImageSplit() : nullptr;
    createPreviewRenderer();
    setUpMasks();
    m_cacheDirty = true;
    // Both flags are cleared before the worker is requested. With m_done left from an earlier run,
    // runPreprocessing would return at once and the new photo would keep the old data.
    m_done = false;
    m_cancel = false;
    // The run counts from the request on: the shell starts the worker later,
    // and leaving the tool must wait for it even before it began.
    if (host && m_imageSplit) {
        ++m_runs;
        if (m_loading) {
            // A session loads the tool before it is the editor's current one,
            // and a worker's action goes to the current tool: the preparation
            // is asked for from the tool's first idle step (or from a wait
            // for it, which runs the same queue).
            m_scheduler->schedule(std::make_unique<CallPostponedGLAction>(
                [host] { host->performUIAction(KStartEffectsPreprocess, 0, 0); }));
        } else {
            host->performUIAction(KStartEffectsPreprocess, 0, 0);
        }
    }
    GradientMaskParamsSetter(m_options.get()).selectBrush();
    if (m_glMenu)
        m_glMenu->refreshPanels();
    applyBrushOverlay();
}

void AdjustPhotoEditorTool::createPreviewRenderer()
{
    if (!m_imageSplit)
        return;
    auto drawer = std::make_unique<AdjustDrawer>(m_selectedItem, m_adjustList.get(), m_options.get(), m_data.get());
    drawer->rebuild();
    // The renderer owns the drawer. This plain pointer is kept so that selectItem can change the
    // item without a new renderer, and it is valid as long as m_preview holds that drawer.
    m_previewDrawer = drawer.get();
    m_preview = std::make_unique<ImsplitRenderer>(std::move(drawer), m_imageSplit);
}

void AdjustPhotoEditorTool::detach(bool keepChanges)
{
    stopBackgroundWork();
    PhotoEditorToolCommon::detach(keepChanges);
}

void AdjustPhotoEditorTool::stopBackgroundWork()
{
    // An unfinished preparation sees the flag at its next check and leaves early. The wait below
    // is still needed, because the worker uses the tool's data until its run is counted down.
    if (!m_done)
        m_cancel = true;
    waitForPreparation(GLLock::instance().isHeldByCurrentThread());
    PhotoEditorToolCommon::stopBackgroundWork();
}

bool AdjustPhotoEditorTool::hasUnappliedChanges() { return !isMenuAtDefaults(); }

bool AdjustPhotoEditorTool::isMenuAtDefaults() const
{
    // The menu's answer comes first. Without a menu the values are compared exactly with their
    // defaults, and a tool without a list counts as unchanged, so Apply stays hidden.
    if (m_glMenu)
        return m_glMenu->isAtDefaultValues();
    if (!m_adjustList)
        return true;
    const FilterAdjustGetter values(m_adjustList.get());
    for (int i = 0; i < KAdjustParamCount; ++i)
        if (values.value(i) != values.defaultValue(i))
            return false;
    return true;
}

void AdjustPhotoEditorTool::setApplyButton(bool shown)
{
    if (PhotoEditorGLMenu* mainMenu = m_editor ? m_editor->getMainMenu() : nullptr)
        mainMenu->performAction(static_cast<int>(KSetApplyButtonVisibility), shown ? 1 : 0, 1);
}

void AdjustPhotoEditorTool::updateUndoRedoState()
{
    sendUndoState();
    setApplyButton(!isMenuAtDefaults());
    // Comes after the Apply button: on the mask tab with a brush mask it sets that button again,
    // this time counting whether the mask can be applied.
    updateResetButton();
}

void AdjustPhotoEditorTool::prepareUsageEvent()
{
    m_usageParametersReady = true;
    m_usageEventName = "Tone & Color";
    // Both lists of used masks start again as "(none)".
    if (m_masks)
        m_masks->resetUsage();
}

// The menu's side.

const std::vector<ToolItemDescription>* AdjustPhotoEditorTool::getItemDescriptions()
{
    return m_adjustList ? &m_adjustList->items : nullptr;
}

const std::vector<ToolItemDescription>* AdjustPhotoEditorTool::getPartialApplyOptions()
{
    return m_options ? &m_options->items : nullptr;
}

// Tells whether an adjustment in use lacks its data. White balance needs the levels alone, which
// are ready before the blur: with white balance on and the levels done it returns false, but with
// sharpening moved as well it returns true until m_done is set. Adjustments at their defaults wait
// for nothing.
bool AdjustPhotoEditorTool::waitsForPreparation() const
{
    if (!m_adjustList)
        return false;
    const FilterAdjustGetter values(m_adjustList.get());
    const bool whiteBalance = values.value(KAutoWhiteBalance) != values.defaultValue(KAutoWhiteBalance);
    // Sharpening, shadows and highlights compare with the blurred copy.
    const bool blur = values.value(KSharpen) != values.defaultValue(KSharpen)
                   || values.value(KShadows) != values.defaultValue(KShadows)
                   || values.value(KHighlights) != values.defaultValue(KHighlights);
    return (whiteBalance && !m_levelsReady) || (blur && !m_done);
}

// Brings the preview, the mask's strengths and geometry and the buttons in line with the current
// values. It also serves as a general refresh: the end of the preparation, a restored state and
// the apply call it with the item already selected.
void AdjustPhotoEditorTool::selectItem(int index)
{
    if (index > KAutoWhiteBalance)
        return;
    // Some callers, such as applyAdjustments, already hold this lock, so it has to allow the same
    // thread to take it again.
    const GLLock::Scope gl;
    // The message is taken down by the worker, in preprocess once the levels suffice or in
    // runPreprocessing at the end.
    if (waitsForPreparation())
        m_userInterface->performUIAction(KShowWaitingMessage, 1, 0);
    setApplyButton(applyMakesSense());
    m_selectedItem = index;
    if (m_previewDrawer) {
        m_previewDrawer->setItem(index);
        m_previewDrawer->rebuild();
    }
    // Makes the next frame of an unmasked photo render directly instead of copying the cached
    // picture, which still shows the old values.
    m_maskChanged = true;
    if (m_masks) {
        // The gradient's strengths on its two sides, from the mode's settings.
        GradientsMaskProxyRender& proxy = m_masks->proxy();
        proxy.setBrushScale(kBrushScale);
        const int type = m_masks->maskType();
        if (takesMaskStrengths(type)) {
            const GradientMaskParamsGetter mask(m_options.get());
            const int option = maskTypeToPartialApplyIndex(type);
            proxy.setMaskStrengths(mask.inverseFactor(option), mask.inverse(option));
        }
        applyBrushOverlay();
        // The gradient follows its settings (its width) at once.
        m_touchManager.applyGeometry(type, true);
        // Told last, when the strengths and the geometry already belong to the current settings.
        m_masks->effectChanged();
    }
    updateResetButton();
    setNeedsRedraw();
}

void AdjustPhotoEditorTool::applyItem()
{
    // An adjustment dragged over the whole image ends here, not in the
    // canvas's gesture: the menu takes that drag for its slider.
    if (m_masks && m_masks->maskType() == KSolidMask && !m_restoring)
        m_masks->noteUsage();
    // An id of -1 marks a free touch slot, so this is true with one finger down and also with
    // none; two fingers make it false.
    const bool oneFinger = m_firstTouch.id == -1 || m_secondTouch.id == -1;
    if (oneFinger && !(m_masks && m_masks->isDragging())) {
        // The drag is over: the next frame of an unmasked photo fills the cache anew, and later
        // ones copy from it.
        m_cacheDirty = true;
        m_maskChanged = false;
    }
    commitIfChanged();
    setNeedsRedraw();
}

void AdjustPhotoEditorTool::commitIfChanged()
{
    // The order of the tests matters. While a state is being restored nothing is captured; while a
    // session loads the state is captured but no undo step is made. captureState returns true when
    // something differs, so an unchanged tool adds no step.
    if (m_restoring || !captureState() || m_loading)
        return;
    {
        const GLLock::Scope gl;
        // The state is captured again afterwards, so that anything the commit itself altered is
        // not taken for a new change at the next call.
        commitChoice();
    }
    (void)captureState();
}

// State.

bool AdjustPhotoEditorTool::captureState()
{
    if (!m_adjustList || !m_masks)
        return false;
    // Starts from a copy, so fields that neither this method nor recordMasks writes keep their
    // values and do not count as a difference.
    TAdjustToolState record = m_state;
    const FilterAdjustGetter values(m_adjustList.get());
    // Emptied first because recordMasks appends: the eight adjustments take places 0 to 7 and the
    // mask's settings start at 8, where restoreMasks looks for them.
    record.adjust_params.clear();
    for (int i = 0; i < KAdjustParamCount; ++i)
        record.adjust_params.push_back(values.value(i));
    recordMasks(record, *m_masks, m_touchManager);
    if (record == m_state)
        return false;
    m_state = record;
    return true;
}

void AdjustPhotoEditorTool::applyState()
{
    if (!m_adjustList || !m_masks)
        return;
    const std::vector<float>& p = m_state.adjust_params;
    // A damaged session may hold fewer values than its mask needs: the
    // missing ones keep what the tool has.
    FilterAdjustSetter values(m_adjustList.get());
    for (int i = KAdjustParamCount - 1; i >= 0; --i)
        if (static_cast<size_t>(i) < p.size())
            values.setValue(i, p[static_cast<size_t>(i)]);
    restoreMasks(m_state, m_touchManager, *m_masks);
    // The shader defines read the mask type from the prepared data, not from the masks, so it is
    // copied whenever the masks' type changes.
    if (m_data)
        m_data->maskType = m_masks->maskType();
    updateResetButton();
    m_maskChanged = true;
    setNeedsRedraw();
}

void AdjustPhotoEditorTool::restoreFromState()
{
    // Bringing a state back is no change of its own.
    m_restoring = true;
    // The values come first, then the mode and the controls that depend on them. While m_restoring
    // is set, a commit requested by the masks returns at once and no undo step is made.
    applyState();
    setPartialApplyMode(m_state.partial_apply_type);
    onPartialApplyControlPressed({});
    m_restoring = false;
    m_cacheDirty = true;
    if (m_glMenu)
        m_glMenu->refreshPanels();
    selectItem(m_selectedItem);
}

// Saving and loading run through the same calls, so their order is the order of the stored data
// and must stay the same for both.
void AdjustPhotoEditorTool::serialize(SessionStorage* storage)
{
    // While set, prepareForEditing queues its request for a worker instead of sending it, and
    // commitIfChanged makes no undo steps.
    m_loading = storage->isLoading();
    SerializeSelector<PhotoEditorToolCommon> parent(this);
    storage->serializeObject3("parent", &parent, true);
    ToolStateObject<TAdjustToolState> record(m_state);
    storage->serializeObject3("state", &record, true);
    // Comes before the painted mask is read, because the masks need the photo's split and the
    // framebuffer from their set-up.
    if (storage->isLoading())
        prepareForEditing();
    // The painted mask: its tile map and stroke files.
    if (m_masks)
        m_masks->serialize(storage);
    if (storage->isLoading()) {
        m_touchManager.setStatesLoaded(true);
        prepareUsageEvent();
        // Waits until the masks have read their tile map and strokes, since the state names a
        // place in the painted mask's history.
        restoreFromState();
    }
    m_touchManager.serializeStates(storage);
    if (storage->isLoading())
        m_usageParametersReady = false;
    // The adjustment a drag over the canvas moves comes back chosen, as the
    // user left it.
    auto* menu = dynamic_cast<AdjustPhotoEditorGLMenu*>(m_glMenu.get());
    // Stays -1 when loading or when there is no menu of this kind; loading then replaces it with
    // the stored choice, if there is one.
    int selected = !storage->isLoading() && menu ? menu->selectedControl() : -1;
    serializeOptionalValue(storage, "selected_control", selected);
    if (storage->isLoading() && menu) {
        const GLLock::Scope gl;
        menu->selectControl(selected);
    }
    m_loading = false;
}

// Actions.

double AdjustPhotoEditorTool::onAction(PhotoEditorActionId id, double a, double b)
{
    switch (id) {
    case KApplyChanges:
        if (!checkFreeSpaceForImage()) {
            // The user was told about the disk; what waited for the apply goes.
            m_userInterface->applyChangesFailed({});
            return 0;
        }
        // Set before the worker starts: a preparation that ends in the meantime then leaves the
        // waiting message up for the apply.
        m_applying = true;
        // A zero here keeps the present histogram levels and blur after the apply instead of
        // computing them again from the changed photo.
        if (b == 0)
            m_skipPreprocessing = true;
        m_userInterface->performUIAction(KShowWaitingMessage, 1, 0);
        m_userInterface->createBackgroundThreadWithGLContext(KRunApply, KApplyCompleted, 0, 0, 0, 0);
        return 0;
    case KResetParameters:
        resetMask();
        onPartialApplyControlPressed({});
        if (m_masks)
            GradientMaskParamsSetter(m_options.get()).setUndoSelectionId(m_masks->optionIndex());
        if (m_glMenu)
            m_glMenu->refreshPanels();
        // The reset becomes an undo step like other changes, provided it altered the state.
        commitIfChanged();
        return 0;
    case KGetBrushSize:
        return m_masks ? static_cast<double>(m_masks->brush().getBrushSize()) : 0.0;
    case KPositioningDone:
        m_cacheDirty = true;
        setNeedsRedraw();
        return 0;
    case KRunEffectsPreprocess:
        runPreprocessing();
        return 0;
    case KRunApply:
        runApply();
        return 0;
    case KApplyCompleted:
        if (m_applyFailed)
            m_userInterface->applyChangesFailed(PhotoEditorUserInterface::kChangesNotApplied);
        else
            m_userInterface->applyChangesFinished();
        return 0;
    case KGetObjectParameter:
        return m_adjustList ? FilterAdjustGetter(m_adjustList.get()).value(static_cast<int>(a)) : 0.0;
    case KGetAdjustmentDefault:
        return m_adjustList ? FilterAdjustGetter(m_adjustList.get()).defaultValue(static_cast<int>(a)) : 0.0;
    case KCanvasTapped:
        onSingleTap();
        return 0;
    case KShowHideHistory:
        // Other values of a leave the override alone. With a = 1 and b = 0 the reset button is
        // hidden whatever the tab; with a = 3 and b = 1 the tab decides again.
        if (a == 1 || a == 3)
            m_resetOverride = b == 0;
        updateResetButton();
        return 0;
    case KShowSwitchTabHint:
    case KLeftTabChanged:
        m_tabMode = static_cast<int>(a);
        updateResetButton();
        return 0;
    default:
        return 0;
    }
}

// Preparation.

void AdjustPhotoEditorTool::notifyWaiters()
{
    // A waiter holds this mutex from testing its condition until it sleeps, so a notice sent under
    // the mutex cannot fall between the two and be lost.
    const std::lock_guard lock(m_waitMutex);
    m_waitCondition.notify_all();
}

// Returns when no run is left; lockHeld says whether the calling thread holds the GL lock. Each
// turn runs the queued GL steps here, then sleeps until a run ends or another step arrives.
// Sleeping alone could hang: the worker waits for its steps, and this may be the thread that would
// have run them.
void AdjustPhotoEditorTool::waitForPreparation(bool lockHeld)
{
    while (m_runs > 0) {
        {
            std::optional<GLLock::Scope> gl;
            if (!lockHeld)
                gl.emplace();
            m_scheduler->run(kIdleSeconds);
        }
        const auto wait = [this] {
            std::unique_lock lock(m_waitMutex);
            m_waitCondition.wait(lock, [this] { return m_runs == 0 || !m_scheduler->isEmpty(); });
        };
        // The lock is given up during the sleep, because the worker takes it to finish its run and
        // would otherwise wait for this thread forever.
        if (lockHeld)
            GLLock::waitReleasingLock(wait);
        else
            wait();
    }
}

void AdjustPhotoEditorTool::finishRun()
{
    // Last: once no run is left, the tool may be detached and deleted.
    const std::lock_guard lock(m_waitMutex);
    --m_runs;
    m_waitCondition.notify_all();
}

void AdjustPhotoEditorTool::runPreprocessing()
{
    // Even with nothing to do the run has to be counted down, or waitForPreparation would not
    // return.
    if (m_done) {
        finishRun();
        return;
    }
    GLLock::instance().disableDrawingTryLock();
    // The notifying queue wakes a thread that waits for this run, so it can carry out each step as
    // it arrives.
    preprocess(m_notifyingScheduler.get());
    m_scheduler->waitUntilEmpty();
    m_done = true;
    if (!m_cancel) {
        if (!m_applying)
            m_userInterface->performUIAction(KShowWaitingMessage, 0, 0);
        const GLLock::Scope gl;
        selectItem(m_selectedItem);
        // Sets the current mode once more, which marks the mask as changed and brings the data's
        // mask type and the reset button up to date.
        setPartialApplyMode(maskTypeToPartialApplyIndex(maskType()));
        m_cacheDirty = true;
        setNeedsRedraw();
    }
    finishRun();
}

// Makes the histogram levels and then the blur from the photo. The worker passes the notifying
// queue, so the GL steps run elsewhere; the apply passes an immediate scheduler. The waits keep
// both correct: a result is read after the step that makes it has run.
void AdjustPhotoEditorTool::preprocess(GLActionScheduler* scheduler)
{
    AdjustPreprocessedData* data = m_data.get();
    const ImageSplit* split = m_imageSplit;
    if (!data || !split)
        return;
    const TiledImageDescription d = describe(*split);
    scheduler->schedule(std::make_unique<AdjustClearDataPostponedGLAction>(data, split));
    scheduler->schedule(std::make_unique<ScaleImageCreateTexPostponedGLAction>(d, &data->copy512, kHistogramCopySide));
    scheduler->schedule(
        std::make_unique<ScaleImageDrawTexPostponedGLAction>(d, split, m_framebuffer, &data->copy512));
    scheduler->waitUntilEmpty();
    if (m_cancel)
        return;
    // Noted now, since the small copy is released further down and its texture could no longer
    // tell whether it had been made.
    const bool copied = data->copy512.texture() != 0;
    // Without a usable histogram default levels are added, so the white balance has levels to read
    // in either case.
    if (data->computeHistogram(m_framebuffer, scheduler) && !data->histogram.bins.empty())
        data->appendLevels(HistogramCreator::levels(data->histogram, kLevelsFraction));
    else
        data->appendLevels(WhiteBalanceLevels{});
    if (m_cancel)
        return;
    // Announced before the blur begins, so a photo with white balance alone can be shown without
    // waiting for the slower part.
    m_levelsReady = true;
    if (!m_applying && !waitsForPreparation())
        m_userInterface->performUIAction(KShowWaitingMessage, 0, 0);
    scheduler->schedule(std::make_unique<CallPostponedGLAction>([data] { data->copy512.releaseTexture(); }));
    if (m_cancel) {
        // The release queued just above uses the data through a plain pointer, so it has to run
        // before this run ends and the tool can go.
        scheduler->waitUntilEmpty();
        return;
    }
    data->preprocessBlur(split, m_framebuffer, scheduler, m_cancel);
    scheduler->schedule(std::make_unique<CallPostponedGLAction>([data] {
        data->copy1024.releaseTexture();
        data->edges.release();
    }));
    scheduler->waitUntilEmpty();
    if (m_cancel)
        return;
    // Remembered for the apply, which tries the preparation again when the small copy or the blur
    // is missing.
    m_preparationRefused = !copied || data->blurTexture() == 0;
    if (m_preparationRefused)
        BRELVO_ERROR("GL refused Tone & Color's copies of the photo (the histogram's %s, the blur %s)",
                     copied ? "made" : "missing", data->blurTexture() != 0 ? "made" : "missing");
}

// Apply.

void AdjustPhotoEditorTool::runApply()
{
    waitForPreparation(false);
    // The apply counts as a run as well, so detaching waits for it. It is added after the wait,
    // which would otherwise wait for the apply itself.
    ++m_runs;
    m_applyFailed = false;
    GLLock::instance().enableDrawingTryLock();
    try {
        const GLLock::Scope gl;
        // Two layers of handlers: errors of the editor's own kind end here, other standard
        // exceptions in the outer one. Both paths clear m_applying and go on to the code below,
        // which restores the lock's mode and counts the run down.
        try {
            applyAdjustments();
        } catch (const PhotoEditorError& error) {
            // No memory or disk for the tiles: the completion says so.
            BRELVO_ERROR("the adjustments could not be applied: %s", error.what());
            m_applyFailed = true;
        }
        m_applying = false;
    } catch (const std::exception& error) {
        // A full disk or a tile that cannot be read: the completion says so,
        // and the tool stays usable with its change still to apply.
        BRELVO_ERROR("the tone change could not be applied: %s", error.what());
        m_applyFailed = true;
        m_applying = false;
    }
    GLLock::instance().disableDrawingTryLock();
    finishRun();
}

void AdjustPhotoEditorTool::applyAdjustments()
{
    const GLLock::Scope gl;
    m_applyFailed = false;
    if (!m_imageSplit || !m_data)
        return;
    if (m_preparationRefused) {
        // GL refused the copies the adjustments are drawn from: they are
        // made again, and without them the photo stays as it is.
        auto immediate = GLActionSchedulerImmediate::create();
        preprocess(immediate.get());
        if (m_preparationRefused) {
            m_applyFailed = true;
            m_skipPreprocessing = false;
            setNeedsRedraw();
            return;
        }
    }
    // The masks' renderers draw the mask; the effect draws without one.
    m_data->gradientDefine = true;
    selectItem(m_selectedItem);
    selectShaderVariant();
    // The apply gets its own drawer, because the renderer takes ownership and the preview still
    // needs the one it has.
    auto drawer = std::make_unique<AdjustDrawer>(m_selectedItem, m_adjustList.get(), m_options.get(), m_data.get());
    drawer->rebuild();
    bool applied = false;
    if (m_masks && m_masks->maskType() != KSolidMask && m_preview) {
        std::unique_ptr<ApplyRenderer> apply = m_masks->applyRenderer(std::move(drawer), m_imageSplit, m_preview.get());
        applied = apply->apply();
    } else {
        ApplyRenderer apply(std::move(drawer), m_imageSplit);
        apply.setFramebuffer(m_framebuffer);
        applied = apply.apply();
    }
    // Blocks until the GL commands issued so far are complete, before the result is judged and the
    // history point is made.
    glFinish();
    if (!applied) {
        // GL refused the work: the photo is as it was, the adjustments and
        // the mask stay to be applied, and the history gets no step.
        m_applyFailed = true;
        m_skipPreprocessing = false;
        setNeedsRedraw();
        return;
    }
    // The step comes before the mask and the prepared data start over: when
    // its undo data cannot be written, the photo is put back and the change,
    // mask and all, stays to be applied again.
    m_editor->addHistoryPoint(kHistoryCaption, 0.5, 1.0);
    if (m_masks) {
        m_masks->resetAfterApply();
        m_data->maskType = m_masks->maskType();
    }
    m_selectedItem = KSolidOption;
    // The photo's pixels have changed, so levels and blur are computed anew from them. The
    // immediate scheduler does this on the present thread, under the lock already held.
    if (!m_skipPreprocessing) {
        auto immediate = GLActionSchedulerImmediate::create();
        m_done = false;
        m_levelsReady = false;
        preprocess(immediate.get());
        m_done = true;
        m_levelsReady = true;
    }
    // Every apply decides afresh whether the next one may keep these data.
    m_skipPreprocessing = false;
    if (m_glMenu) {
        m_glMenu->resetToDefaults();
        m_glMenu->rebuildPartialApply();
    }
    GradientMaskParamsSetter(m_options.get()).selectBrush();
    if (m_glMenu)
        m_glMenu->refreshPanels();
    m_userInterface->setUndoRedoEnabled(false, false);
    setApplyButton(false);
    (void)captureState();
    // Undo within the tool starts over from the state just captured; the applied change is now a
    // step of the editor's history.
    m_undoQueue.start(this);
    saveActiveState();
    m_cacheDirty = true;
    setNeedsRedraw();
}

// Drawing.

std::vector<DynamicShaderProgramState::Define> AdjustPhotoEditorTool::shaderDefines() const
{
    const FilterAdjustGetter v(m_adjustList.get());
    // The masks draw every mask themselves, so the effect is drawn whole
    // unless the data ask for one of its own shapes.
    const bool flag = !m_data || m_data->gradientDefine;
    const int t = m_data ? m_data->maskType : KSolidMask;
    const bool shaped = t == KSingleLinearGradientMask || t == KDoubleLinearGradientMask
                     || t == KSingleCircleGradientMask || t == KPointCircleGradientMask;
    // Sliders centred on 0.5 are tested by distance, while white balance, shadows and highlights
    // are off at 0. For example, warmth at 0.7 and shadows at 0 give WARMTH true and SHADOWS
    // false. Of the last five defines one is true: GRADIENTMASK, or the shape that matches the
    // mask type.
    return {
        {"BRIGHTNESS", centredActive(v.value(KBrightness))},
        {"CONTRAST", centredActive(v.value(KContrast))},
        {"SATURATION", centredActive(v.value(KSaturation))},
        {"WARMTH", centredActive(v.value(KWarmth))},
        {"AUTO_WHITE_BALANCE", v.value(KAutoWhiteBalance) != 0},
        {"SHADOWS", v.value(KShadows) != 0},
        {"HIGHLIGHTS", v.value(KHighlights) != 0},
        {"SHARPEN", centredActive(v.value(KSharpen))},
        {"GRADIENTMASK", flag || !shaped},
        {"LINEGRADIENT", !flag && t == KSingleLinearGradientMask},
        {"BIDIRECTIONGRADIENT", !flag && t == KDoubleLinearGradientMask},
        {"ELLIPSEGRADIENT", !flag && t == KSingleCircleGradientMask},
        {"COLORELLIPSEGRADIENT", !flag && t == KPointCircleGradientMask},
    };
}

void AdjustPhotoEditorTool::selectShaderVariant()
{
    if (!m_adjustList)
        return;
    DynamicShadersManager& manager = AdjustShaders::instance().manager();
    manager.setState(DynamicShaderProgramState(kShaderSet, shaderDefines()));
    (void)manager.getProgram();
}

// Stores the scale it compares, so it should be asked once per frame: a second call would report
// an unchanged scale.
bool AdjustPhotoEditorTool::imageMoved()
{
    const int scale = m_editor->getImageScale();
    const bool moved = m_shiftTracker.hasChanged() || scale != m_trackedScale;
    m_trackedScale = scale;
    return moved;
}

void AdjustPhotoEditorTool::drawPlainImage()
{
    const ImageSplit* split = m_imageSplit;
    TexturesRenderer::drawImage(split);
}

void AdjustPhotoEditorTool::drawImage(bool forLoupe)
{
    if (!m_imageSplit || m_imageSplit->tileCount() == 0 || m_imageSplit->m_texture_arr[0] == 0)
        return;
    // The two popMatrix calls at the end undo these transforms, so an early return belongs above
    // this point.
    m_editor->applyImageTransform();
    m_currentLayer->applyTransform();
    const int width = m_editor->getViewportWidth();
    const int height = m_editor->getViewportHeight();
    // A new viewport size makes both the masks' screen-sized pictures and the cached photo
    // outdated.
    if (width != m_lastViewportWidth || height != m_lastViewportHeight) {
        if (m_masks) {
            m_masks->invalidate();
            m_masks->viewportChanged();
        }
        m_lastViewportWidth = width;
        m_lastViewportHeight = height;
        m_cacheDirty = true;
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    MyGL::color4ub(255, 255, 255, 255);
    // The loupe is an extra pass of the same frame; updating the tracker there could hide a
    // movement from the main pass.
    if (!forLoupe)
        m_shiftTracker.update(*m_editor);
    selectShaderVariant();
    renderPreview(forLoupe);
    if (m_masks && m_masks->needsFrame())
        setNeedsRedraw();
    glDisable(GL_BLEND);
    MyGL::popMatrix();
    MyGL::popMatrix();
}

void AdjustPhotoEditorTool::renderPreview(bool forLoupe)
{
    // The plain photo stands in until the data are ready, and the redraw request keeps frames
    // coming so the adjusted one appears without a touch.
    if (waitsForPreparation()) {
        drawPlainImage();
        setNeedsRedraw();
        return;
    }
    const ImageSplit* split = m_imageSplit;
    const bool moved = !forLoupe && imageMoved();
    const int type = maskType();
    if (!forLoupe)
        followLiveDrawing(moved, type);
    if (isMenuAtDefaults() && type == KSolidMask) {
        drawPlainImage();
        return;
    }
    if (!m_preview)
        return;
    m_preview->setRegion(split->m_image_startx, split->m_image_starty, split->m_image_startx + split->m_image_width,
                         split->m_image_starty + split->m_image_height, 0, 0);
    if (type != KSolidMask && m_masks) {
        // The masks draw the photo through the mask, with its controls; the
        // loupe shows the photo through the mask alone.
        if (forLoupe) {
            m_masks->drawForLoupe(*m_preview);
        } else {
            m_masks->draw(*m_preview);
            m_cacheDirty = true;
        }
    } else if (m_maskChanged || moved || forLoupe) {
        // After a change the photo is rendered straight to the screen and the cache marked
        // outdated. The first quiet frame fills the cache, and those after it copy the picture
        // without running the effect again.
        m_preview->render();
        m_cacheDirty = true;
        m_maskChanged = false;
    } else {
        // Nothing changed: the adjusted photo is drawn once into the screen
        // proxy and copied from there.
        if (m_cacheDirty) {
            m_cache.render(m_framebuffer, m_preview.get());
            m_cacheDirty = false;
        }
        const ViewPoint a = m_editor->imageToScreen(0, 0);
        const ViewPoint b = m_editor->imageToScreen(static_cast<float>(split->m_image_width),
                                                    static_cast<float>(split->m_image_height));
        // The corners are sorted on each axis, since the image's origin need not land at the
        // smaller screen coordinate.
        const float min[2] = {std::min(a.x, b.x), std::min(a.y, b.y)};
        const float max[2] = {std::max(a.x, b.x), std::max(a.y, b.y)};
        m_cache.drawScissored(min, max);
    }
    glDisable(GL_SCISSOR_TEST);
}

void AdjustPhotoEditorTool::showHistogramInfo()
{
    const double on = m_userInterface->performUIAction(KGetProgramSetting, 0, 0);
    if (on == 0 || on == kActionNotTaken || !m_preview || !m_imageSplit)
        return;
    const ImageSplit& split = *m_imageSplit;
    // The negative offsets move the image's corner to the origin: with a start of 100 the region
    // begins at 100 and the offset is -100, which gives 0.
    m_preview->setRegion(split.m_image_startx, split.m_image_starty, split.m_image_startx + split.m_image_width,
                         split.m_image_starty + split.m_image_height, -split.m_image_startx, -split.m_image_starty);
    const int filter = m_preview->m_filterMode;
    // Nearest filtering keeps the counts to colours that occur in the picture, without blends of
    // neighbours. The preview's own filter is put back afterwards.
    m_preview->m_filterMode = ImsplitRenderer::KNearestFilter;
    const Histogram histogram = HistogramCreator::createFromRenderer(
        m_framebuffer, m_preview.get(), split.m_texture_arr.data(), split.m_num_w, split.m_num_h, split.m_tex_size,
        split.m_image_width, split.m_image_height, kHistogramSide);
    m_preview->m_filterMode = filter;
    // An empty histogram (no target could be made) shows as no counts.
    std::vector<int> luminance(256, 0);
    // Bounded by both sizes, so a histogram with fewer bins leaves the remaining counts at zero.
    for (size_t i = 0; i < histogram.bins.size() && i < luminance.size(); ++i)
        luminance[i] = histogram.bins[i].luminance;
    m_userInterface->displayExifInfoWithHistogram(luminance);
}

// Registration.

void registerAdjustTool()
{
    static std::once_flag once;
    // Repeated calls, even from several threads, register the tool once. The menu's factory
    // creates it by its type, and the session's factories recreate the tool and its state records.
    std::call_once(once, [] {
        BrelvoToolFactory::instance().registerTool(PhotoEditorMenuType::KToneAndColor,
                                                   [] { return std::make_unique<AdjustPhotoEditorTool>(); });
        SerializeFactory* factory = SerializeFactoryImpl::instance();
        factory->registerFactory(std::make_unique<PhotoEditorToolCreator<AdjustPhotoEditorTool>>());
        factory->registerFactory(std::make_unique<PhotoEditorToolStateCreator<TAdjustToolState>>());
    });
}
