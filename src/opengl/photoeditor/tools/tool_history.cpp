// The tool base's undo steps, commits, history, session form, usage events
// and resource checks.

#include "base/log.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/session/session_manager.h"
#include "opengl/photoeditor/session/session_storage.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "opengl/photoeditor/tools/photo_editor_tool_common.h"

#include <GLES2/gl2.h>

namespace {

/// Progress bounds keep four decimals in a scheduled commit's packing.
constexpr double kProgressPacking = 10000.0;
constexpr const char* kUndoDataNotSaved = "The undo data could not be saved. Check your disk.";

}  // namespace

void PhotoEditorToolCommon::sendUndoState()
{
    if (m_userInterface)
        m_userInterface->setUndoRedoEnabled(m_undoQueue.canUndo(), m_undoQueue.canRedo());
}

// Goes by the queue's position, not by whether steps exist: once everything is undone the tool
// counts as unchanged, even if steps could be redone.
bool PhotoEditorToolCommon::hasChanges() { return m_undoQueue.getPosition() > 0; }

void PhotoEditorToolCommon::revertAllChanges()
{
    m_undoQueue.revertToInitialState();
    sendUndoState();
}

// Moves the queue back first and then restores from the state it now stands at. Redo is enabled
// without asking the queue, since the step just undone can be redone; `redo` mirrors this. The
// session is saved last, so it holds the restored state.
void PhotoEditorToolCommon::undo(bool saveState)
{
    m_undoQueue.undo();
    setNeedsRedraw();
    m_userInterface->setUndoRedoEnabled(m_undoQueue.canUndo(), true);
    restoreFromState();
    if (saveState)
        saveActiveState();
}

void PhotoEditorToolCommon::redo(bool saveState)
{
    m_undoQueue.redo();
    setNeedsRedraw();
    m_userInterface->setUndoRedoEnabled(true, m_undoQueue.canRedo());
    restoreFromState();
    if (saveState)
        saveActiveState();
}

void PhotoEditorToolCommon::commitToHistory(const std::string& caption, double from, double to)
{
    m_editor->addHistoryPoint(caption, from, to);
    // The history point comes before the restart: if adding it throws, the tool's own steps are
    // still in the queue.
    m_undoQueue.start(this);
    // The restarted queue is what a session restored now must find.
    saveActiveState();
}

bool PhotoEditorToolCommon::recordChangeKeptOnRefusal(const std::string& caption)
{
    // Declared outside the try, so it is still in force while the handler below reports the
    // failure to the user itself.
    const UndoDataManager::HeldFailureReports held(UndoDataManager::instance());
    try {
        m_editor->addHistoryPointKeepingChange(caption, 0.5, 1.0);
        return true;
    } catch (const PhotoEditorError& error) {
        BRELVO_ERROR("the %s change could not be recorded: %s", caption.c_str(), error.what());
        m_userInterface->applyChangesFailed(PhotoEditorUserInterface::kChangesNotApplied);
        setNeedsRedraw();
        return false;
    }
}

void PhotoEditorToolCommon::updateUndoRedoState() { sendUndoState(); }

void PhotoEditorToolCommon::commitChanges(double progressFrom, double progressTo)
{
    // If the commit throws, neither the buttons nor the saved session change. `commitChoice`
    // relies on this when it absorbs a full disk.
    m_undoQueue.commit(progressFrom, progressTo);
    sendUndoState();
    saveActiveState();
}

void PhotoEditorToolCommon::commitMarks(double progressFrom, double progressTo)
{
    m_undoQueue.commit(progressFrom, progressTo, true);
    sendUndoState();
    saveActiveState();
}

void PhotoEditorToolCommon::commitChoice(double progressFrom, double progressTo)
{
    // The choice is finished before its step is recorded, and the menu that
    // made it is mid-touch: a failed write must not unwind through either.
    // The user hears of a full disk once, not at every choice made on it.
    const bool toldAlready = UndoDataManager::instance().isDiskFailureTold();
    try {
        commitChanges(progressFrom, progressTo);
    } catch (const PhotoEditorError& error) {
        // Only a full disk is absorbed here; other failures go on to the caller.
        if (error.code() != PhotoEditorErrorCode::KDiskSpace)
            throw;
        // `toldAlready` was read before the commit, because the failing commit may itself set that
        // mark. Read here, it could suppress the very first message.
        BRELVO_ERROR("a step of the tool could not be recorded: %s", error.what());
        if (m_userInterface && !toldAlready)
            m_userInterface->displayModalMessage(kUndoDataNotSaved);
    }
}

void PhotoEditorToolCommon::scheduleCommit(double progressFrom, double progressTo, bool marksOnly)
{
    // Both fields are set before the background action is asked for, as `commitChangesLocked`
    // reads `m_scheduledMarksOnly` when it runs.
    m_commitScheduled = true;
    m_scheduledMarksOnly = marksOnly;
    // Packs both bounds into one 32-bit word, `progressFrom` in the high half and `progressTo` in
    // the low half, each cut to whole ten-thousandths. For 0.25 and 0.5 this gives 2500 * 65536 +
    // 5000 = 163845000. Bounds must not be negative or exceed 6.5535, or they no longer fit their
    // 16 bits.
    const auto packed = static_cast<std::uint32_t>(static_cast<int>(progressFrom * kProgressPacking)) * 65536u +
                        static_cast<std::uint32_t>(static_cast<int>(progressTo * kProgressPacking));
    m_userInterface->createBackgroundThreadWithGLContext(PhotoEditorActionId::KScheduledCommit,
                                                         PhotoEditorActionId::KScheduledCommit, 1.0, packed, 0, 0);
}

void PhotoEditorToolCommon::commitChangesLocked(double progressFrom, double progressTo)
{
    const GLLock::Scope gl;
    if (!m_scheduledMarksOnly) {
        commitChanges(progressFrom, progressTo);
        return;
    }
    // Reset before the commit, so that a throw does not turn the next scheduled commit into a
    // marks-only one.
    m_scheduledMarksOnly = false;
    commitMarks(progressFrom, progressTo);
}

// Saves the main object, then this tool as "ActiveMenu", and asks for the storage to be saved
// last, after both entries are up to date. Does nothing on the first screen or when the editor has
// no session manager. Without an active storage only the tool's entry is skipped.
void PhotoEditorToolCommon::saveActiveState()
{
    if (m_editor->getActiveMenu() == PhotoEditorMenuType::KFirstScreen)
        return;
    auto* editor = dynamic_cast<PhotoEditorImpl*>(m_editor);
    SessionManager* sessions = editor ? editor->getSessionManager() : nullptr;
    if (!sessions)
        return;
    m_editor->saveMainObject();
    if (SessionStorage* active = sessions->getActiveStorage())
        active->serializeObject("ActiveMenu", this, false);
    sessions->saveStorage();
}

// History.

int PhotoEditorToolCommon::getHistoryCount() { return m_undoQueue.getHistoryCount(); }

bool PhotoEditorToolCommon::getHistoryItem(int index, HistoryItem& item)
{
    // Callers count by list position while the queue works with ids, so the index is translated
    // first. A negative id means there is no such entry, and `item` is left untouched.
    const int id = m_undoQueue.getHistoryIdAt(index);
    if (id < 0)
        return false;
    m_undoQueue.getHistoryItem(id, item.caption, item.thumbnail, &item.width, &item.height);
    return true;
}

int PhotoEditorToolCommon::getCurrentHistoryIndex()
{
    const int id = m_undoQueue.getCurrentHistoryId();
    return id < 0 ? -1 : m_undoQueue.getHistoryIndex(id);
}

bool PhotoEditorToolCommon::revertToHistoryItem(int index)
{
    const int id = m_undoQueue.getHistoryIdAt(index);
    if (id < 0)
        return false;
    m_undoQueue.goToHistoryState(id);
    setNeedsRedraw();
    sendUndoState();
    return true;
}

// Usage statistics.

void PhotoEditorToolCommon::logUsageEvent(UsageEventKind kind, const std::string& name, const PEDataMap* params)
{
    if (!m_userInterface)
        return;
    if (!params) {
        m_userInterface->logUsageEvent(kind, name, nullptr);
        return;
    }
    // Events with parameters are dropped, not queued, until the parameters are marked ready;
    // events without any go out regardless.
    if (!m_usageParametersReady)
        return;
    std::map<std::string, std::string> texts;
    for (const auto& [key, value] : *params)
        texts.emplace(key, value.text());
    // `texts` is a local, so the pointer is good only for the duration of this call.
    m_userInterface->logUsageEvent(kind, name, &texts);
}

void PhotoEditorToolCommon::startUsageEvent()
{
    // Runs first because the name and parameters are read right after it. An empty name means no
    // event. `endUsageEvent` does not prepare again, so that the end carries the name the start
    // was logged under.
    prepareUsageEvent();
    if (!m_usageEventName.empty())
        logUsageEvent(UsageEventKind::KTimedStart, m_usageEventName,
                      m_usageParameters.empty() ? nullptr : &m_usageParameters);
}

void PhotoEditorToolCommon::endUsageEvent()
{
    if (!m_usageEventName.empty())
        logUsageEvent(UsageEventKind::KTimedEnd, m_usageEventName,
                      m_usageParameters.empty() ? nullptr : &m_usageParameters);
}

// Resources.

namespace {

// Size of all tiles at four bytes a pixel, counting edge tiles as full ones: 3 by 2 tiles of 512
// give 6 * 1048576 = 6291456 bytes.
std::uint32_t imageBytes(const ImageSplit& image)
{
    return static_cast<std::uint32_t>(image.m_num_w) * image.m_num_h * image.m_tex_size * image.m_tex_size * 4;
}

}  // namespace

bool PhotoEditorToolCommon::checkFreeSpaceForImage()
{
    if (!m_userInterface || !m_imageSplit)
        return true;
    return m_userInterface->checkForFreeSpace(imageBytes(*m_imageSplit), false);
}

bool PhotoEditorToolCommon::checkFreeSpaceForDrawing()
{
    if (m_freeSpaceChecked)
        return true;
    // Only a positive answer is remembered. After a refusal the flag stays false, so the next
    // attempt to draw asks again.
    m_freeSpaceChecked =
        !m_userInterface || !m_imageSplit || m_userInterface->checkForFreeSpace(imageBytes(*m_imageSplit), true);
    return m_freeSpaceChecked;
}

void PhotoEditorToolCommon::reportProgress(double value)
{
    m_userInterface->performUIAction(PhotoEditorActionId::KReportProgress, value, 0);
}

// Returns the bytes left over once `bytesNeeded` is covered; a negative result is the shortfall
// that remains after the tiles have been released.
int PhotoEditorToolCommon::freeTextureMemory(int bytesNeeded)
{
    const auto available = static_cast<std::int64_t>(m_userInterface->getAvailableMemory());
    if (available >= bytesNeeded)
        return static_cast<int>(std::min<std::int64_t>(available - bytesNeeded, INT32_MAX));
    std::int64_t freed = 0;
    if (m_imageSplit) {
        // The tiles go to files before any texture is released, since the textures may hold the
        // only current pixels.
        m_imageSplit->saveAllTilesToFiles(0, 0);
        const std::int64_t tile = static_cast<std::int64_t>(m_imageSplit->m_tex_size) * m_imageSplit->m_tex_size * 4;
        // Releases from the last tile down until the total exceeds the need, not merely equals it.
        // With 10 MB available, 14 MB needed and tiles of 512 (1 MB each), five are released and 1
        // MB is returned.
        for (int k = m_imageSplit->tileCount() - 1; k >= 0 && available + freed <= bytesNeeded; --k) {
            if (m_imageSplit->m_texture_arr[k] == 0)
                continue;
            m_editor->releaseTexture(m_imageSplit->m_texture_arr[k]);
            freed += tile;
        }
    }
    return static_cast<int>(available + freed - bytesNeeded);
}

// Session form.

void PhotoEditorToolCommon::serialize(SessionStorage* storage)
{
    const bool loading = storage->isLoading();
    serializeValue(storage, "was_not_attached_yet", m_notAttachedYet);
    serializeValue(storage, "can_switch_layer_without_applying_chages", m_canSwitchLayerWithoutApplying);
    // Set before reading, so that a session without this key gives 16 and not whatever the object
    // held before.
    if (loading)
        m_activeTool = 16;
    serializeValue(storage, "active_tool", m_activeTool);
    serializeValue(storage, "brush_size", m_brushSize);

    if (loading) {
        // A loaded tool has to be tied to the running editor before anything else: the background
        // colour, the controls and the menu calls below depend on these two pointers.
        m_editor = PhotoEditorImpl::instance();
        m_userInterface = m_editor->getUserInterface();
        if (!m_userInterface)
            base::fatal("Event listener should be set before tool initialization!!!");
        m_backgroundColor = m_editor->getBackgroundColor();
        showUIControls();
        if (m_glMenu) {
            m_glMenu->onToolAttached();
            glFinish();
        }
        setNeedsRedraw();
        onCurrentLayerChanged();
        // Touch and redraw state is not part of the session. An id of -1 means no finger is down,
        // so a gesture cannot carry over from before the load.
        m_firstTouch.id = m_secondTouch.id = -1;
        m_drawing = m_tapCandidate = false;
        m_redrawUntil = m_touchDownTime = m_lastTapTime = 0;
        m_showingOriginal = false;
        dropSnapshot();
        rememberViewCentre();
        m_userInterface->performUIAction(PhotoEditorActionId::KActiveToolChanged, m_activeTool, 0);
        if (m_glMenu)
            m_glMenu->performAction(static_cast<int>(PhotoEditorActionId::KActiveToolChanged), m_activeTool, 0);
        m_userInterface->performUIAction(PhotoEditorActionId::KShowWaitingMessage, 0, 0);
        // The queue is started on this tool before the saved "History" is read into it. The
        // buttons are updated only after that, when the loaded steps are known.
        m_undoQueue.start(this);
    }
    storage->serializeObject("History", &m_undoQueue, false);
    if (loading)
        sendUndoState();
}
