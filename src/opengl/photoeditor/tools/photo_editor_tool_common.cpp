/*
 * Carries a photo tool from attach to detach and, in between, gates redraws, composes the frame
 * and routes actions. The host asks needsRedraw whether a frame is due, and that same call fires
 * the holds and single taps that have come of age; draw then lays image, menu and loupe over one
 * another. Actions go to the on-canvas menu first, then to the shared handling here, then to the
 * concrete tool through onAction. Long actions are counted under a mutex so that detach can cancel
 * them and wait before it touches the undo queue. The current layer and its image are cached
 * pointers, refreshed through onCurrentLayerChanged.
 */
#include "opengl/photoeditor/tools/photo_editor_tool_common.h"

#include "base/log.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/gl_display.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "resources/resource_manager.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

/// The least a panned image keeps on screen, in display points before the
/// scale: below it the photo would settle under a sub-menu's disc.
constexpr float kSettleMarginPoints = 125.0f;
/// The sub-menu's disc, measured once, widened by a tenth.
constexpr float kSettleDiscFactor = 1.1f;

/// The pixel width of the sub-menu's disc picture; fetched once, -1 while
/// it could not be.
int submenuDiscWidth()
{
    static int width = -1;
    // Zero passes this test too, so once a lookup has run its result stays for the life of the
    // process; a missing resource manager leaves -1 and the next call tries again.
    if (width >= 0)
        return width;
    BrelvoResourceManager* resources = ResourceManagerImpl::instance();
    if (!resources)
        return -1;
    int w = 0;
    int h = 0;
    GLuint texture = resources->getTexture(resources->indexOf("submenu_background.png"), &w, &h, false);
    // The texture was wanted for its measurements alone, so the reference is given back at once.
    if (texture != 0)
        resources->release(texture);
    width = w;
    return width;
}

}  // namespace

PhotoEditorToolCommon::PhotoEditorToolCommon()
    : m_editor(PhotoEditorImpl::instance()), m_scheduler(std::make_unique<GLActionSchedulerOnMainThread>())
{
    setNeedsRedraw();
    m_userInterface = m_editor->getUserInterface();
    forgetLoupeOffset();
    // Until an offset is remembered: a pattern that no view produces.
    const std::uint32_t unset = 0x7F7F7F7Fu;
    // The bits are copied rather than assigned as a number because restoreViewCentre recognises
    // the unset state by this exact pattern.
    std::memcpy(&m_viewCentreOffset.x, &unset, sizeof(float));
    std::memcpy(&m_viewCentreOffset.y, &unset, sizeof(float));
}

PhotoEditorToolCommon::~PhotoEditorToolCommon() { m_undoQueue.clear(0); }

float PhotoEditorToolCommon::settleMargin()
{
    const int disc = submenuDiscWidth();
    // A disc width of 0 or -1 drops out here and leaves the point margin to decide. With a display
    // scale of 2 and a disc 300 pixels wide, the disc gives 330 against 250, so the margin is 330.
    const float byDisc = disc > 0 ? static_cast<float>(static_cast<int>(static_cast<float>(disc) * kSettleDiscFactor)) : 0;
    return std::max(getDisplayScale() * kSettleMarginPoints, byDisc);
}

const std::string& PhotoEditorToolCommon::getTypeName() const
{
    static const std::string name = "PhotoEditorToolCommon";
    return name;
}

// Lifecycle.

bool PhotoEditorToolCommon::attach(PhotoEditor* editor)
{
    m_editor = editor;
    m_userInterface = editor->getUserInterface();
    if (!m_userInterface)
        base::fatal("Event listener should be set before tool initialization!!!");
    showUIControls();
    m_transitionStart = 0;
    m_backgroundColor = m_editor->getBackgroundColor();
    // The undo queue is started once in a tool's life. A later attach keeps the steps already
    // there and commits the present state on top of them.
    if (m_notAttachedYet) {
        m_undoQueue.start(this);
        m_notAttachedYet = false;
    } else {
        commitChanges(0, 0);
    }
    sendUndoState();
    if (m_glMenu) {
        m_glMenu->onToolAttached();
        glFinish();
    }
    setNeedsRedraw();
    // Fills in the cached layer pointer, which rememberViewCentre at the end of attach depends on;
    // without a layer it would record nothing.
    onCurrentLayerChanged();

    m_canSwitchLayerWithoutApplying = false;
    m_activeTool = 16;
    m_firstTouch.id = m_secondTouch.id = -1;
    m_drawing = m_tapCandidate = false;
    m_redrawUntil = m_touchDownTime = m_lastTapTime = 0;
    m_transitionPending = false;
    m_showingOriginal = false;
    // Textures of an earlier attach are forgotten, not released.
    forgetCanvasTextures();
    forgetLoupeOffset();
    m_loupeDrawn = false;
    m_loupePosition = {};
    m_draggingLoupe = false;
    dropSnapshot();

    if (PhotoEditorGLMenu* mainMenu = m_editor->getMainMenu())
        mainMenu->performAction(static_cast<int>(PhotoEditorActionId::KSetApplyButtonVisibility), 0, 0);
    startUsageEvent();
    m_userInterface->performUIAction(PhotoEditorActionId::KShowWaitingMessage, 0, 0);
    rememberViewCentre();
    return true;
}

void PhotoEditorToolCommon::detach(bool keepChanges)
{
    // Comes before everything else: a worker still running could otherwise use the textures
    // released below or change the photo while the queue reverts it.
    stopWorkerActions();
    endUsageEvent();
    dropSnapshot();
    releaseCanvasTextures();
    if (!keepChanges)
        m_undoQueue.revertToInitialState();
    if (m_glMenu)
        m_glMenu->onGLContextLost();
    m_editor->performAction(PhotoEditorActionId::KSetResetButtonVisibility, 0, 0);
}

void PhotoEditorToolCommon::dropSnapshot()
{
    // File number 0 means no snapshot is held. Zeroing the number afterwards keeps a second call
    // from deleting the same file again.
    if (m_snapshotFile != 0 && m_userInterface)
        m_userInterface->deleteUndoData(m_snapshotFile);
    m_snapshotFile = 0;
    m_editor->releaseTexture(m_snapshotTexture);
}

// While the flag is set, hasChanges is not consulted at all, so an override of it must not be
// relied on for side effects here.
bool PhotoEditorToolCommon::isClean() { return m_canSwitchLayerWithoutApplying || !hasChanges(); }

void PhotoEditorToolCommon::onGLContextLost()
{
    if (m_glMenu)
        m_glMenu->onGLContextLost();
    releaseCanvasTextures();
}

void PhotoEditorToolCommon::onGLContextCreated()
{
    if (m_glMenu)
        m_glMenu->onGLContextCreated();
    // Texture ids of the old context died with it.
    m_snapshotTexture = 0;
    forgetCanvasTextures();
}

void PhotoEditorToolCommon::onCurrentLayerChanged()
{
    // Both pointers are borrowed from the document and go stale when the current layer changes, so
    // this has to run after such a change. Either may be null, and the image is null whenever the
    // layer is.
    m_currentLayer = m_editor->getLayerArray()->getCurrentLayer();
    m_imageSplit = m_currentLayer ? m_currentLayer->getImageSplit() : nullptr;
    setNeedsRedraw();
}

// Frames.

double PhotoEditorToolCommon::now() const { return m_editor->m_time.load(); }

double PhotoEditorToolCommon::touchTime() const { return m_editor->touchTime(); }

int PhotoEditorToolCommon::getDisplayScale() const
{
    const GLDisplay* display = m_editor->m_display;
    // The fraction is cut off: a display scale of 2.75 counts as 2 here, while getDefaultBrushSize
    // works with the exact value.
    return display ? static_cast<int>(display->getScale()) : 1;
}

int PhotoEditorToolCommon::getDefaultBrushSize() const
{
    const GLDisplay* display = m_editor->m_display;
    const double scale = display ? display->getScale() : 1.0;
    // The size follows the zoom and shrinks on denser displays. An image scale of 65536 gives 108
    // at display scale 1 and 54 at display scale 2.
    return static_cast<int>(m_editor->getImageScale() * 870.4 / (scale * 0x80000));
}

int PhotoEditorToolCommon::getBrushSizeInImage() const
{
    // The image scale is fixed point with 65536 as one, and the brush size is in screen pixels. A
    // brush of 50 on a photo shown at half size (32768) covers 100 image pixels.
    return static_cast<int>(m_brushSize / (m_editor->getImageScale() / 65536.0));
}

void PhotoEditorToolCommon::updateBrushRadius(int radius)
{
    // Clamped before the cast, since a negative radius would turn into a huge unsigned size.
    m_brushSize = static_cast<unsigned int>(std::max(radius, 0));
    setNeedsRedraw();
    // Zero stands for no starting size yet, so a radius of 0 leaves the next call to set it.
    if (m_startBrushSize == 0) {
        m_startBrushSize = m_brushSize;
        return;
    }
    if (m_brushSize == m_startBrushSize)
        return;
    const char* key = m_activeTool == 64 ? "Brush_Size"
                      : m_activeTool == 65 ? "Eraser_Size"
                      : m_activeTool == 66 ? "CloneStamp_Radius"
                                           : nullptr;
    if (key)
        m_usageParameters[key] = m_brushSize;
}

bool PhotoEditorToolCommon::programSetting(int number) const
{
    const double answer = m_userInterface->performUIAction(PhotoEditorActionId::KGetProgramSetting, number, 0);
    // A host that does not take the question counts as the setting being off.
    return answer != 0 && answer != kActionNotTaken;
}

void PhotoEditorToolCommon::showOriginal(bool show)
{
    m_showingOriginal = show;
    setNeedsRedraw();
}

bool PhotoEditorToolCommon::needsRedraw()
{
    const double t = now();
    // Asked before any early return, so the menu gets its call with the current time on every
    // pass, even when a touch settles the answer.
    const bool menuWants = m_glMenu && m_glMenu->needsRedraw(t);
    // Holds and single taps are timed on the touches' line, not the canvas'.
    const double touchNow = touchTime();
    // This gate doubles as the timer for held fingers: a motionless finger sends no events, so the
    // hold is noticed by polling here. Returning true while a finger is down keeps frames coming.
    if (m_firstTouch.id != -1) {
        if (holdIsDue(touchNow))
            handleHold();
        return true;
    }
    if (m_secondTouch.id != -1)
        return true;
    if (singleTapIsDue(touchNow)) {
        handleSingleTap();
        return true;
    }
    if (isTransitionActive())
        return true;
    // Reached with no finger down and no transition running, so the photo does not slide back
    // while the user is still moving it.
    if (m_settleImage && m_editor->settleImagePosition(settleMargin()))
        return true;
    if (m_redrawRequested)
        return true;
    if (m_redrawUntil != 0) {
        // The pass that finds the deadline over still answers true, which yields one last frame.
        // With a deadline of 5.0 and a time of 5.2 the deadline is cleared and a frame drawn; the
        // next pass falls through.
        if (m_redrawUntil < t)
            m_redrawUntil = 0;
        return true;
    }
    return menuWants;
}

void PhotoEditorToolCommon::draw(GLDisplay* display)
{
    // Cleared before drawing starts, so that a request made during this frame survives and brings
    // the next one.
    m_redrawRequested = false;
    m_loupeDrawn = false;
    const int w = display->getWidth();
    const int h = display->getHeight();
    glViewport(0, 0, w, h);
    advanceTransition();
    // Read once after the transition has advanced, so the two decisions below agree: either the
    // snapshot is laid down as the backdrop or the area outside the image is covered.
    const bool snapshot = m_snapshotTexture != 0;
    if (snapshot)
        drawSnapshot(w, h);
    MyGL::loadIdentity(MyGL::KProjection);
    // The fixed-point matrix calls take 65536 as one, hence the shifts. Passing the height as
    // bottom and 0 as top puts the origin at the top left with y growing downwards.
    MyGL::orthox(0, w << 16, h << 16, 0, -200 << 16, 200 << 16);
    MyGL::loadIdentity(MyGL::KTexture);
    MyGL::loadIdentity(MyGL::KModelView);
    if (!snapshot)
        coverOutsideImage();
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    if (showsImageFrame())
        drawImageFrame();
    // A tool restored from a session whose photo did not come back has no
    // layer to draw; its menu still shows.
    if (!m_currentLayer) {
    } else if (m_showingOriginal) {
        drawOriginal();
    } else {
        drawImage(false);
    }
    // The order sets what covers what: the menu lies over the image, and the loupe, drawn last,
    // over both.
    if (m_glMenu)
        m_glMenu->updateAndDraw(now());
    if (isLoupeVisible())
        drawMagnifyingGlass(display);
}

void PhotoEditorToolCommon::onIdle() { m_scheduler->run(0.1f); }

// Actions.

double PhotoEditorToolCommon::performAction(PhotoEditorActionId id, double a, double b)
{
    if (!isLongWorkerAction(id))
        return dispatchAction(id, a, b);
    // Counted, so that leaving the tool can wait for it to return.
    struct Counted {
        PhotoEditorToolCommon& tool;
        // The count rises before the action starts and falls in the destructor, after the answer
        // is computed and also when the action throws; a missed decrease would leave
        // stopWorkerActions waiting forever.
        explicit Counted(PhotoEditorToolCommon& t) : tool(t) { tool.beginWorkerAction(); }
        ~Counted() { tool.endWorkerAction(); }
        Counted(const Counted&) = delete;
        Counted& operator=(const Counted&) = delete;
    } counted{*this};
    return dispatchAction(id, a, b);
}

void PhotoEditorToolCommon::beginWorkerAction()
{
    const std::lock_guard lock(m_workerMutex);
    ++m_workerActions;
}

void PhotoEditorToolCommon::endWorkerAction()
{
    // Notified under the lock: the tool may be destroyed as soon as the
    // waiting thread sees the count fall.
    const std::lock_guard lock(m_workerMutex);
    --m_workerActions;
    m_workersDone.notify_all();
}

void PhotoEditorToolCommon::stopWorkerActions()
{
    // Raised before the wait so that running jobs can see it and return early. It is lowered only
    // after the count has reached zero, else a job could miss the cancel, and left raised it would
    // cancel the next job at its start.
    m_cancelWorkers = true;
    // A worker may need the GL lock to finish, so waiting while holding it could block both
    // threads.
    GLLock::waitReleasingLock([this] {
        std::unique_lock lock(m_workerMutex);
        m_workersDone.wait(lock, [this] { return m_workerActions == 0; });
    });
    m_cancelWorkers = false;
}

bool PhotoEditorToolCommon::hasImageToEdit(PhotoEditor* editor)
{
    PhotoEditorLayerArray* layers = editor ? editor->getLayerArray() : nullptr;
    PhotoEditorLayer* layer = layers ? layers->getCurrentLayer() : nullptr;
    return layer && layer->getImageSplit();
}

algorithms::Job PhotoEditorToolCommon::progressJob(double from, double to) const
{
    return progressJob(from, to, static_cast<std::uint32_t>(std::rand()));
}

algorithms::Job PhotoEditorToolCommon::progressJob(double from, double to, std::uint32_t seed) const
{
    algorithms::Job job;
    // The callback captures the host pointer and not the tool, so the host interface must outlive
    // the job.
    PhotoEditorUserInterface* ui = m_userInterface;
    job.progress = base::ProgressRange(
        [ui](double value) { ui->performUIAction(PhotoEditorActionId::KReportProgress, value, 0); }, from, to);
    // The job keeps a pointer to this tool's flag and must not outlive the tool; running it inside
    // a counted action ensures that detach waits for it.
    job.cancel = &m_cancelWorkers;
    job.seed = seed;
    return job;
}

double PhotoEditorToolCommon::dispatchAction(PhotoEditorActionId id, double a, double b)
{
    if (m_glMenu) {
        // An answer from the menu ends the dispatch: neither the shared handling below nor the
        // tool's onAction sees that action.
        const double answer = m_glMenu->performAction(static_cast<int>(id), a, b);
        if (answer != kActionNotTaken)
            return answer;
    }
    switch (id) {
    case PhotoEditorActionId::KCancelTouches:
        for (TouchTrack* track : {&m_firstTouch, &m_secondTouch})
            if (track->id != -1)
                touchEnded(track->id, 3);
        break;
    case PhotoEditorActionId::KUpdateLoupe:
        rememberViewCentre();
        break;
    case PhotoEditorActionId::KSetRotationInProgress:
        // A non-zero value opens the rotation and zero closes it. The fit is noted at the start
        // because the turned photo would no longer measure as fitted.
        if (a != 0) {
            rememberViewCentre();
            m_fittedBeforeRotation = fittedNow();
        } else if (m_fittedBeforeRotation != Fit::KNone && m_currentLayer) {
            // A photo shown whole stays whole; a zoom the user chose keeps
            // its centre.
            m_editor->fitImage(m_fittedBeforeRotation == Fit::KLayer ? m_currentLayer : nullptr);
            m_fittedBeforeRotation = Fit::KNone;
            rememberViewCentre();
        } else if (m_currentLayer) {
            restoreViewCentre();
        }
        m_rotating = a != 0;
        break;
    case PhotoEditorActionId::KScheduledCommit:
        // A commit cancelled in the meantime has lowered this mark, so its late messages are
        // ignored.
        if (m_commitScheduled) {
            if (a == 0) {
                onScheduledCommitFinished();
            } else {
                // The progress range travels in one number, in ten-thousandths: start in the upper
                // 16 bits, end in the lower. From 0.25 to 0.5 is 2500 * 65536 + 5000 = 163845000.
                // The step through a signed 64-bit integer keeps a negative value from being
                // converted straight to unsigned, which the language leaves undefined.
                const auto packed = static_cast<std::uint32_t>(static_cast<std::int64_t>(b));
                commitChangesLocked((packed >> 16) / 10000.0, (packed & 0xFFFFu) / 10000.0);
            }
        }
        break;
    default:
        break;
    }
    // The tool also receives the ids handled above, after the shared work is done, and its answer
    // is the one returned.
    return onAction(id, a, b);
}

PhotoEditorToolCommon::Fit PhotoEditorToolCommon::fittedNow() const
{
    if (!m_currentLayer)
        return Fit::KNone;
    // The canvas is tested first, so a view that fits both canvas and layer counts as canvas.
    if (m_editor->isImageFitted(nullptr))
        return Fit::KCanvas;
    return m_editor->isImageFitted(m_currentLayer) ? Fit::KLayer : Fit::KNone;
}

void PhotoEditorToolCommon::rememberViewCentre()
{
    if (!m_currentLayer)
        return;
    const ViewPoint c = m_editor->layerToScreen(m_currentLayer, m_currentLayer->getWidth() / 2.0f,
                                                m_currentLayer->getHeight() / 2.0f);
    // The offset runs from the layer's centre to the viewport's centre, in screen pixels. A
    // viewport 1000 wide starting at 0 with the layer's centre at 400 gives 100.
    m_viewCentreOffset.x = m_editor->getViewportWidth() / 2.0f + m_editor->getViewportLeft() - c.x;
    m_viewCentreOffset.y = m_editor->getViewportHeight() / 2.0f + m_editor->getViewportTop() - c.y;
}

void PhotoEditorToolCommon::restoreViewCentre()
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &m_viewCentreOffset.x, sizeof(bits));
    // Testing x is enough because rememberViewCentre writes both coordinates together.
    if (bits == 0x7F7F7F7Fu) {
        // Nothing was remembered: there is no offset to keep.
        rememberViewCentre();
        return;
    }
    const Point2 old = m_viewCentreOffset;
    rememberViewCentre();
    // With 100 remembered and 160 measured now, the layer's centre has drifted 60 pixels left, and
    // subtracting 100 - 160 raises the shift by 60.
    m_editor->setImageShiftX(m_editor->getImageShiftX() - static_cast<int>(std::roundf(old.x - m_viewCentreOffset.x)));
    m_editor->setImageShiftY(m_editor->getImageShiftY() - static_cast<int>(std::roundf(old.y - m_viewCentreOffset.y)));
    // Measured again because rounding to whole pixels can leave the offset slightly off the old
    // one.
    rememberViewCentre();
}

void PhotoEditorToolCommon::hideUIControls()
{
    m_controlsHidden = true;
    m_userInterface->performUIAction(PhotoEditorActionId::KHideControls, 0, 0);
}

void PhotoEditorToolCommon::showUIControls()
{
    m_controlsHidden = false;
    m_userInterface->performUIAction(PhotoEditorActionId::KShowControls, 0, 0);
}

void ImageShiftTracker::update(const PhotoEditor& editor)
{
    // Must run before the new shift is read, and once per frame: a second call in the same frame
    // would make both entries equal and hide the move. Shifts of 10, 10 and 15 over three frames
    // report changed, unchanged, changed.
    m_previous[0] = m_current[0];
    m_previous[1] = m_current[1];
    m_current[0] = editor.getImageShiftX();
    m_current[1] = editor.getImageShiftY();
}
