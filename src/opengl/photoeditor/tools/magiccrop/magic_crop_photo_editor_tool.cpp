#include "opengl/photoeditor/tools/magiccrop/magic_crop_photo_editor_tool.h"

#include "base/log.h"
#include "menus/gl_menu_factory.h"
#include "menus/magic_crop_photo_editor_gl_menu.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/postponed_gl_action.h"
#include "opengl/photoeditor/session/serialize_factory.h"
#include "opengl/photoeditor/session/session_storage.h"
#include "opengl/photoeditor/tools/tool_factory.h"
#include "opengl/photoeditor/tools/tool_state_object.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

using enum PhotoEditorActionId;

namespace {

/// The sub-tool value the base touch handling reads while Magic Crop is open.
constexpr int kCropActiveTool = 128;
constexpr const char* kCropFailed = "The crop could not be applied.";
constexpr const char* kUndoDataNotSaved = "The undo data could not be saved. Check your disk.";
/// Apply refused: the frame reaches into a margin whose fill died.
constexpr const char* kMarginNotFilled = "The crop could not be applied: its margin could not be filled.";
constexpr const char* kMarginNotFilledOnDisk =
    "The crop could not be applied: its margin could not be filled. Check your disk.";

std::atomic<bool> g_cropIsMovedFromCenter{false};

void serializeFloats(SessionStorage* storage, const std::string& key, float* values, size_t count)
{
    storage->serializeBinaryInto(key, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(values),
                                                              count * sizeof(float)));
}

void countUsage(PEData& counter)
{
    try {
        counter += 1;
    } catch (const PhotoEditorError&) {
        counter = 1;
    }
}

}  // namespace

bool isCropMovedFromCentre() { return g_cropIsMovedFromCenter.load(); }
void setCropMovedFromCentre(bool moved) { g_cropIsMovedFromCenter = moved; }

// Life.

MagicCropPhotoEditorTool::MagicCropPhotoEditorTool()
{
    clearCrop(m_state);
    clearCrop(m_stateLive);
    clearCrop(m_stateStart);
    resetMagicCropProgress();
    m_freeTransform = m_startTransform = m_animationMatrix = matrixIdentity();
    // The canvas area, not the document's picture, decides what the view shows.
    m_settleImage = false;
    if (auto menu = GLMenuFactory().createMenu(static_cast<int>(PhotoEditorMenuType::KMagicCrop))) {
        if (auto* crop = dynamic_cast<MagicCropPhotoEditorGLMenu*>(menu.get()))
            crop->setToolInterface(this);
        menu->build();
        m_glMenu = std::move(menu);
    }
    onGLContextCreated();
    MyGL::genFramebuffers(1, &m_framebuffer);
    if (PhotoEditorGLMenu* mainMenu = m_editor->getMainMenu())
        mainMenu->performAction(static_cast<int>(KSetApplyButtonVisibility), 0, 1);
    GLLock::instance().enableDrawingTryLock();
}

MagicCropPhotoEditorTool::~MagicCropPhotoEditorTool()
{
    cancelFill();
    m_canvasRenderer.reset();
    m_canvas.reset();
    if (m_framebuffer != 0)
        MyGL::deleteFramebuffers(1, &m_framebuffer);
    releaseFrameTextures();
    if (m_ext)
        m_ext->releaseAll();
}

const std::string& MagicCropPhotoEditorTool::staticTypeName()
{
    static const std::string name = "MagicCropPhotoEditorTool";
    return name;
}

bool MagicCropPhotoEditorTool::attach(PhotoEditor* editor)
{
    if (!canActivate(editor))
        return false;
    PhotoEditorToolCommon::attach(editor);
    m_activeTool = kCropActiveTool;
    m_ext = std::make_unique<ImageSplit>();
    m_ext->assign(*m_imageSplit);
    m_result.reset();
    m_freeTransform = m_startTransform = layerMatrix();
    m_layerCopy.reset(m_editor->getLayerArray()->clone());
    // Setting up may ask the user about the disk: meanwhile the photo stays
    // drawn, framed whole.
    createCanvasRenderer();
    setUpCanvas(true);
    createCanvasRenderer();
    m_minimumTurnSide = std::max(m_ext->m_image_width, m_ext->m_image_height) / 10;
    m_editor->performAction(KCropFrameChanged, 0, 0);
    return true;
}

void MagicCropPhotoEditorTool::stopBackgroundWork()
{
    // Clearing the upload queue releases a write-back that waits for it to
    // drain; the session still holds what Continue needs to fill again.
    cancelFill();
    PhotoEditorToolCommon::stopBackgroundWork();
}

void MagicCropPhotoEditorTool::detach(bool keepChanges)
{
    cancelFill();
    if (keepChanges)
        base::fatal("Apply changes on detach is not supported!!! You should apply before leave!!!");
    m_revealGrid.reset();
    m_canvas.reset();
    m_writtenBack.reset();
    PhotoEditorToolCommon::detach(false);
    PhotoEditorLayerArray* array = m_layerCopy.release();
    if (array) {
        m_editor->swapLayerArray(array, true);
        onCurrentLayerChanged();
        if (m_currentLayer)
            m_currentLayer->loadMissingTextures(0, 0);
    }
    // The view drew the enlarged canvas, zoomed out for its margin: the tool
    // after this one shows the photo fitted, as it was before the crop.
    if (m_ext)
        m_editor->fitImage(nullptr);
    delete array;
    m_result.reset();
    if (m_ext)
        m_ext->releaseAll();
    m_ext.reset();
}

void MagicCropPhotoEditorTool::createCanvasRenderer()
{
    m_canvasRenderer = std::make_unique<ImsplitRenderer>(std::make_unique<ScissorDrawer>(), m_ext.get());
}

void MagicCropPhotoEditorTool::clearCrop(TCropState& s) const
{
    s = TCropState();
    s.crop_free_proportion = false;
    s.crop_prop_dil = s.crop_prop_dnk = 0;
    s.crop_layer_transform = {};
    s.flip_coefs = {1.0f, 1.0f};
}

// Matrices.

Matrix4 MagicCropPhotoEditorTool::layerMatrix() const
{
    return m_currentLayer ? *m_currentLayer->getMatrix() : matrixIdentity();
}

void MagicCropPhotoEditorTool::setLayerMatrix(const Matrix4& m)
{
    if (m_currentLayer)
        m_currentLayer->setMatrix(m);
}

void MagicCropPhotoEditorTool::storeMatrix(std::array<float, 16>& to, const Matrix4& m)
{
    std::memcpy(to.data(), m.matr, sizeof(m.matr));
}

Matrix4 MagicCropPhotoEditorTool::loadMatrix(const std::array<float, 16>& from)
{
    Matrix4 m;
    std::memcpy(m.matr, from.data(), sizeof(m.matr));
    return m;
}

bool MagicCropPhotoEditorTool::sameCropAndTransform(const TCropState& a, const TCropState& b) const
{
    return a.crop_minx == b.crop_minx && a.crop_maxx == b.crop_maxx && a.crop_miny == b.crop_miny &&
           a.crop_maxy == b.crop_maxy && a.crop_layer_transform == b.crop_layer_transform;
}

// Session.

void MagicCropPhotoEditorTool::serialize(SessionStorage* storage)
{
    SerializeSelector<PhotoEditorToolCommon> parent(this);
    storage->serializeObject3("parent", &parent, true);
    ToolStateObject<TCropState> state(m_state);
    storage->serializeObject3("state", &state, true);
    ToolStateObject<TCropState> live(m_stateLive);
    storage->serializeObject3("state_live", &live, true);
    ToolStateObject<TCropState> start(m_stateStart);
    storage->serializeObject3("state_start", &start, true);
    if (storage->isLoading() && !m_ext)
        m_ext = std::make_unique<ImageSplit>();
    if (m_ext)
        storage->serializeObject3("imsplit_ext", m_ext.get(), true);
    bool done = m_isMagicCropDone.load();
    serializeValue(storage, "is_magic_crop_done", done);
    m_isMagicCropDone = done;
    serializeValue(storage, "is_history_inited", m_isHistoryInited);
    serializeValue(storage, "is_transform_started", m_isTransformStarted);
    serializeFloats(storage, "start_transform", m_startTransform.matr, 16);
    serializeFloats(storage, "free_transform", m_freeTransform.matr, 16);
    if (storage->isLoading() && !m_layerCopy)
        m_layerCopy.reset(new PhotoEditorLayerArrayImpl());
    if (m_layerCopy)
        storage->serializeObject3("layer_copy", m_layerCopy.get(), true);
    serializeValue(storage, "image_minx", m_imageMinX);
    serializeValue(storage, "image_miny", m_imageMinY);
    serializeValue(storage, "image_maxx", m_imageMaxX);
    serializeValue(storage, "image_maxy", m_imageMaxY);
    serializeValue(storage, "image_crop_maxx", m_imageCropMaxX);
    serializeValue(storage, "image_crop_maxy", m_imageCropMaxY);
    serializeFloats(storage, "rotation_center_image", m_rotationCentreImage.data(), 2);
    serializeFloats(storage, "rotation_center_screen", m_rotationCentreScreen.data(), 2);
    bool moved = g_cropIsMovedFromCenter.load();
    serializeValue(storage, "crop_is_moved_from_center", moved);
    g_cropIsMovedFromCenter = moved;
    if (!storage->isLoading())
        return;

    if (!savedCycleFitsPhoto()) {
        // The run ended between an apply and the next cycle: the apply
        // records the cropped photo, and the cycle after it is saved only
        // once its fill has ended. What was saved of the tool belongs to the
        // photo before the crop (its frame, its canvas area, its copy of the
        // layers that leaving the tool puts back): the tool takes the photo
        // as it now is and sets a new cycle up, as after any apply.
        BRELVO_LOG("Magic Crop's saved frame belongs to the photo before its last crop: a new one is set up");
        const GLLock::Scope gl;
        if (m_imageSplit)
            m_ext->assign(*m_imageSplit);
        if (PhotoEditorLayerArray* layers = m_editor->getLayerArray())
            m_layerCopy.reset(layers->clone());
        m_isMagicCropDone = false;
    }
    if (!m_isMagicCropDone.load()) {
        if (m_ext && (m_ext->m_image_startx != 0 || m_ext->m_image_starty != 0)) {
            // The fill resumes from the tool's first idle step: a worker's
            // action goes to the editor's current tool, which this one is
            // not until the session has loaded.
            m_starting = true;
            m_resumePending = true;
            m_scheduler->schedule(std::make_unique<CallPostponedGLAction>([this] {
                if (m_resumePending.exchange(false))
                    m_userInterface->createBackgroundThread(KMagicCropStart, 0, 0);
            }));
        } else {
            // Setting up may ask the user about the disk, and the worker
            // restoring the session holds the GL and view locks that the
            // question's window needs: the tool's first idle step sets up
            // on the main thread, where the answer can be waited for and
            // the fill it starts reaches this tool. Meanwhile the photo is
            // drawn framed whole, as on entering the tool: the canvas that
            // was saved may be the one before the last crop.
            // Nothing is offered to apply or reset until the cycle is set up.
            framePhotoWhole();
            m_scheduler->schedule(std::make_unique<CallPostponedGLAction>([this] {
                if (m_isMagicCropDone.load() || !m_ext || m_ext->m_image_startx != 0 || m_ext->m_image_starty != 0)
                    return;
                setUpCanvas(false);
                createCanvasRenderer();
                updateApplyResetButtons();
                m_editor->performAction(KCropFrameChanged, 0, 0);
                setNeedsRedraw();
            }));
        }
    }
    createCanvasRenderer();
    if (m_ext)
        m_minimumTurnSide = std::max(m_ext->m_image_width, m_ext->m_image_height) / 10;
    updateApplyResetButtons();
    m_editor->performAction(KCropFrameChanged, 0, 0);
    // While a session loads the tool is not the editor's current one yet:
    // its menu hears of the frame directly.
    if (m_glMenu)
        m_glMenu->performAction(static_cast<int>(KCropFrameChanged), 0, 0);
    prepareUsageEvent();
}

bool MagicCropPhotoEditorTool::savedCycleFitsPhoto() const
{
    if (!m_ext || !m_imageSplit)
        return true;
    const int sx = m_ext->m_image_startx;
    const int sy = m_ext->m_image_starty;
    const int ex = sx + m_ext->m_image_width - 1;
    const int ey = sy + m_ext->m_image_height - 1;
    const TCropState& s = m_stateStart;
    const bool samePhoto = m_ext->m_image_width == m_imageSplit->m_image_width &&
                           m_ext->m_image_height == m_imageSplit->m_image_height;
    const bool startsOnPhoto = s.crop_minx == sx && s.crop_miny == sy && s.crop_maxx == ex && s.crop_maxy == ey;
    const bool areaHoldsPhoto = m_imageMinX >= 0 && m_imageMinY >= 0 && m_imageMinX <= sx && m_imageMinY <= sy &&
                                m_imageMaxX >= ex && m_imageMaxY >= ey && m_imageMaxX < m_ext->m_reserved_width &&
                                m_imageMaxY < m_ext->m_reserved_height;
    return samePhoto && startsOnPhoto && areaHoldsPhoto;
}

// Undo.

void MagicCropPhotoEditorTool::restoreFromState()
{
    m_stateLive = m_state;
    setLayerMatrix(loadMatrix(m_state.crop_layer_transform));
    updateApplyResetButtons();
    m_editor->performAction(KCropFrameChanged, 0, 0);
}

bool MagicCropPhotoEditorTool::hasUnappliedChanges()
{
    // A flip changes only the flip factors, and it counts as a change too.
    return !sameCropAndTransform(m_stateLive, m_stateStart) || m_stateLive.flip_coefs != m_stateStart.flip_coefs;
}

void MagicCropPhotoEditorTool::updateUndoRedoState()
{
    sendUndoState();
    m_editor->performAction(KSetResetButtonVisibility, 0, 0);
    updateApplyResetButtons();
}

void MagicCropPhotoEditorTool::updateApplyResetButtons()
{
    PhotoEditorGLMenu* mainMenu = m_editor->getMainMenu();
    if (!hasUnappliedChanges()) {
        if (mainMenu)
            mainMenu->performAction(static_cast<int>(KSetApplyButtonVisibility), 0, 1);
        m_editor->performAction(KSetResetButtonVisibility, 0, 0);
    } else {
        m_editor->performAction(KSetResetButtonVisibility, 1, 0);
        if (mainMenu)
            mainMenu->performAction(static_cast<int>(KSetApplyButtonVisibility), 1, 1);
    }
}

// Committing.

void MagicCropPhotoEditorTool::commitLiveChanges()
{
    if (!sameCropAndTransform(m_stateLive, m_state)) {
        if (!m_isHistoryInited) {
            m_undoQueue.start(this);
            m_isHistoryInited = true;
        }
        markCropArea(true);
    }
    if (m_revealGrid && m_revealGrid->hasPendingCells() && !isCropInsideImage()) {
        m_pendingCells = true;
    } else if (!m_isHistoryInited) {
        m_undoQueue.start(this);
        m_isHistoryInited = true;
    }
    updateApplyResetButtons();
}

void MagicCropPhotoEditorTool::markCropArea(bool commit)
{
    if (m_revealGrid) {
        const TCropState& s = m_stateLive;
        const std::array<ViewPoint, 4> corners = {
            m_currentLayer->imageToLayer(s.crop_minx, s.crop_miny), m_currentLayer->imageToLayer(s.crop_maxx, s.crop_miny),
            m_currentLayer->imageToLayer(s.crop_maxx, s.crop_maxy), m_currentLayer->imageToLayer(s.crop_minx, s.crop_maxy)};
        float x0 = FLT_MAX, y0 = FLT_MAX, x1 = -FLT_MAX, y1 = -FLT_MAX;
        for (const ViewPoint& p : corners) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        for (const auto& r : cropAreaRectangles(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1),
                                                static_cast<int>(y1)))
            m_revealGrid->markAreaCells(r[0], r[1], 1 + r[2] - r[0], 1 + r[3] - r[1], now());
    }
    if (commit) {
        storeMatrix(m_stateLive.crop_layer_transform, layerMatrix());
        m_state = m_stateLive;
        commitChoice();
    }
    m_activeTool = kCropActiveTool;
}

void MagicCropPhotoEditorTool::resetToStart()
{
    countUsage(m_usageParameters["Reset_Count"]);
    m_state = m_stateStart;
    m_stateLive = m_stateStart;
    commitLiveChanges();
    m_editor->performAction(KCropFrameChanged, 0, 0);
    setLayerMatrix(loadMatrix(m_stateLive.crop_layer_transform));
    commitChoice();
}

void MagicCropPhotoEditorTool::prepareUsageEvent()
{
    m_usageEventName = "MagicCrop";
    m_usageParameters.clear();
    for (const char* key : {"Proportions_Changed", "Image_Uncropped", "Image_Rotated_Menu", "Image_Rotated"})
        m_usageParameters[key] = false;
    m_usageParameters["Apply_Count"] = 0;
    m_usageParameters["Reset_Count"] = 0;
    m_usageParametersReady = true;
}

// Actions.

void MagicCropPhotoEditorTool::applyChanges()
{
    if (PhotoEditorGLMenu* mainMenu = m_editor->getMainMenu())
        mainMenu->performAction(static_cast<int>(KSetApplyButtonVisibility), 0, 1);
    if (m_revealGrid && m_revealGrid->isRevealing()) {
        // Every reveal ends.
        m_revealGrid->draw(now() + 100);
        m_revealGrid->draw(now() + 100);
    }
    setNeedsRedraw();
    m_userInterface->performUIAction(KShowWaitingMessage, 1, 0);
    m_userInterface->createBackgroundThreadWithGLContext(KMagicCropApply, KApplyCompleted, 0, 0, 0, 0);
}

void MagicCropPhotoEditorTool::applyOnWorker()
{
    // However the apply ends, the message goes; the completion on the main
    // thread then tells the shell how it ended.
    struct Finished {
        PhotoEditorUserInterface* ui;
        ~Finished() { ui->performUIAction(KShowWaitingMessage, 0, 0); }
    } finished{m_userInterface};
    m_applyFailure.clear();
    m_applyRefusal.clear();
    m_applyFailed = false;
    try {
        waitForFill();
        cancelFill();
        const GLLock::Scope gl;
        if (!isCropInsideImage() && !m_isMagicCropDone.load()) {
            // The fill died: the margin has no pixels to apply. The next
            // cycle fills it again.
            // The user reads why, once: a full disk was told when the fill
            // died, so this is not the disk's message again.
            BRELVO_ERROR("The crop reaches a margin that was not filled");
            m_applyRefusal = m_fillFailedOnDisk.load() ? kMarginNotFilledOnDisk : kMarginNotFilled;
            m_applyFailure.clear();
            m_applyFailed = true;
            return;
        }
        // A render that could not finish has said why where it had to.
        if (!renderCroppedImage()) {
            m_applyFailed = true;
            return;
        }
        finishApply();
    } catch (const std::exception& error) {
        BRELVO_ERROR("The crop could not be applied: %s", error.what());
        // A disk that refused the crop's tiles is named by the error itself.
        // Giving the crop up frees the room of the tiles that were written,
        // and the store's writer may get the refused ones through before the
        // shell asks it whether the disk refuses files.
        const auto* failure = dynamic_cast<const PhotoEditorError*>(&error);
        const bool disk = failure && failure->code() == PhotoEditorErrorCode::KDiskSpace;
        const GLLock::Scope gl;
        if (m_result) {
            m_result->releaseAll();
            m_result.reset();
        }
        m_editor->restoreFramebuffer();
        m_applyFailure = disk ? kUndoDataNotSaved : kCropFailed;
        m_applyFailed = true;
    }
}

double MagicCropPhotoEditorTool::onAction(PhotoEditorActionId id, double a, double b)
{
    switch (id) {
    case KApplyChanges:
        applyChanges();
        return kActionNotTaken;
    case KResetParameters:
        resetToStart();
        return 0;
    case KApplyFinished:
        countUsage(m_usageParameters["Apply_Count"]);
        setUpCanvas(true);
        m_userInterface->setUndoRedoEnabled(false, false);
        setNeedsRedraw();
        return kActionNotTaken;
    case KMagicCropPrepare: {
        const LoweredOnExit lowered(m_preparing);
        if (m_fillEngine && !fillCancelled())
            m_fillEngine->prepare();
        return 0;
    }
    case KMagicCropRunSteps:
        runFillWorker(static_cast<int>(a), static_cast<int>(b));
        return 0;
    case KMagicCropWriteBack:
        writeBackTellingFailure();
        return 0;
    case KMagicCropCancel:
        cancelFill();
        return 0;
    case KMagicCropStart: {
        m_starting = true;
        const LoweredOnExit lowered(m_starting);
        startUncrop();
        return kActionNotTaken;
    }
    case KMagicCropApply:
        applyOnWorker();
        return kActionNotTaken;
    case KApplyCompleted:
        // A crop that did not happen is told as a failure, so that a save or
        // a switch that waited for it does not go ahead on the uncropped
        // photo. After a crop the shell's action 11 starts the next cycle;
        // after a failure it sends nothing, so the tool does.
        if (m_applyFailed.exchange(false)) {
            // The render moved the view to the photo's start: the user reads
            // why over the cycle's own view.
            fitCanvasInView();
            setNeedsRedraw();
            // The crop's own refusal goes to the shell with the failure, so
            // that the road that waited tells it once, in its own terms: a
            // save says that the photo was not saved, and why.
            if (!m_applyRefusal.empty() && m_applyFailure.empty())
                m_userInterface->applyChangesRefused(std::exchange(m_applyRefusal, {}));
            else
                m_userInterface->applyChangesFailed(m_applyFailure);
            setUpCanvasAfterRefusal();
            setNeedsRedraw();
        } else {
            m_userInterface->applyChangesFinished();
        }
        return kActionNotTaken;
    case KGetCropFrameWidth:
        return m_stateLive.crop_maxx - m_stateLive.crop_minx + 1;
    case KGetCropFrameHeight:
        return m_stateLive.crop_maxy - m_stateLive.crop_miny + 1;
    case KGetCropAngle: {
        if (!m_currentLayer)
            return 0;
        const ViewPoint p0 = m_currentLayer->layerToImage(0, 0);
        const ViewPoint p1 = m_currentLayer->layerToImage(10000, 0);
        float angle = screenAngle(p1.x - p0.x, p1.y - p0.y);
        if (angle > 180)
            angle -= 360;
        return angle;
    }
    case KIsCropEnlarged:
        return isCropInsideImage() ? 0 : 1;
    case KFitCanvasInView:
        fitCanvasInView();
        return kActionNotTaken;
    case KSetRotationInProgress:
        // The common part keeps the view's centre, or fits the photo; the
        // canvas shown whole here is the photo with its margin and frames,
        // and a new window size shows it whole again.
        if (a != 0) {
            m_canvasFittedBeforeRotation = m_ext && isCanvasFittedInView();
        } else if (std::exchange(m_canvasFittedBeforeRotation, false)) {
            fitCanvasInView();
            setNeedsRedraw();
        }
        return kActionNotTaken;
    case KGetPackedCropFrame: {
        const auto bits = [](int v) { return static_cast<std::uint64_t>(static_cast<std::uint16_t>(v)); };
        const std::uint64_t packed = (bits(m_state.crop_minx) << 48) | (bits(m_state.crop_miny) << 32) |
                                     (bits(m_state.crop_maxx) << 16) | bits(m_state.crop_maxy);
        return static_cast<double>(packed);
    }
    case KPrepareForSaving:
        m_suspended = true;
        cancelFill();
        dropMarginTiles();
        {
            const GLLock::Scope gl;
            m_canvas.reset();
        }
        return 0;
    case KSavingFinished: {
        // Only a tool that the save put aside takes its canvas back: one
        // chosen while the save ran has its fill starting already, on the
        // canvas that this would rebuild under it.
        if (!m_suspended.exchange(false))
            return 0;
        const GLLock::Scope gl;
        setUpCanvas(true);
        return 0;
    }
    case KGetCropFramePosition:
        return m_editor->imageToScreen(m_state.crop_minx, m_state.crop_miny).x - m_editor->getViewportLeft();
    default:
        return kActionNotTaken;
    }
}

void MagicCropPhotoEditorTool::dropMarginTiles()
{
    if (!m_ext || !m_imageSplit)
        return;
    const GLLock::Scope gl;
    m_ext->assign(*m_imageSplit);
    createCanvasRenderer();
}

void MagicCropPhotoEditorTool::showOriginal(bool show)
{
    if (m_ext && m_imageSplit) {
        const float scale = m_editor->getImageScale() / 65536.0f;
        const int dx = static_cast<int>((m_ext->m_image_startx - m_imageSplit->m_image_startx) * scale);
        const int dy = static_cast<int>((m_ext->m_image_starty - m_imageSplit->m_image_starty) * scale);
        m_editor->zoomAndPanInt(show ? dx : -dx, show ? dy : -dy, 0, 0, 1.0f);
    }
    PhotoEditorToolCommon::showOriginal(show);
}

bool MagicCropPhotoEditorTool::needsRedraw() { return PhotoEditorToolCommon::needsRedraw() || needsFillRedraw(); }

// Registration.

void registerMagicCropTool()
{
    static std::once_flag once;
    std::call_once(once, [] {
        BrelvoToolFactory::instance().registerTool(PhotoEditorMenuType::KMagicCrop,
                                                   [] { return std::make_unique<MagicCropPhotoEditorTool>(); });
        SerializeFactoryImpl::instance()->registerFactory(
            std::make_unique<PhotoEditorToolCreator<MagicCropPhotoEditorTool>>());
    });
}
