// The Retouch tool's removal: its life and record, Apply and the history,
// removing the marked area on the worker and drawing. The marking side is
// in retouch_marking.cpp.

#include "opengl/photoeditor/tools/retouch/retouch_photo_editor_tool.h"

#include "algorithms/c_image.h"
#include "algorithms/work_regions.h"
#include "base/log.h"
#include "menus/gl_menu_factory.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/session/session_manager.h"
#include "opengl/photoeditor/session/session_storage.h"
#include "opengl/photoeditor/textures_renderer.h"
#include "opengl/photoeditor/tools/retouch/retouch_marking.h"
#include "opengl/photoeditor/tools/tool_factory.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/tools/tool_state_object.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <mutex>
#include <new>

using enum PhotoEditorActionId;
using retouchmarking::failureOf;
using retouchmarking::kNotEnoughMemory;
using retouchmarking::kSelectionPanel;
using retouchmarking::kUnreadable;

namespace {

/// The loupe square is this share of half the loupe's size.
constexpr float kLoupeReach = 0.84f;
// Full strength of the fading-in photo, scaled by the transition's progress in drawImage: a
// progress of 0.5 gives an alpha of 125.
constexpr float kTransitionAlpha = 250.0f;

const char* const kNothingToFill = "There is nothing marked to remove.";
const char* const kNothingToRefine = "There is nothing marked to refine.";
const char* const kNoSource = "There is nothing around the marked area to fill it from.";
const char* const kRemovalMemory = "Not enough free memory to remove the marked area.";

// Turns the algorithm's result into the tool's outcome. A shortage of memory has no case here
// because it arrives as std::bad_alloc, which runRemoval catches itself.
RetouchOutcome outcomeOf(RemovalResult result)
{
    switch (result) {
    case RemovalResult::KFilled: return RetouchOutcome::KDone;
    case RemovalResult::KNothingToFill: return RetouchOutcome::KNothingMarked;
    case RemovalResult::KNoSource: return RetouchOutcome::KNoSource;
    case RemovalResult::KCancelled: return RetouchOutcome::KCancelled;
    }
    // The switch has no default, so a result added to RemovalResult needs its own case above;
    // without one it would end up here and count as a success.
    return RetouchOutcome::KDone;
}

}  // namespace

// Only two outcomes depend on the kind of run: an empty mark and a shortage of memory. A finished
// or cancelled run gives an empty string, which endWithoutChange takes as a sign to show no
// message.
std::string retouchMessage(RetouchOutcome outcome, bool refinement)
{
    switch (outcome) {
    case RetouchOutcome::KDone:
    case RetouchOutcome::KCancelled: return {};
    case RetouchOutcome::KNothingMarked: return refinement ? kNothingToRefine : kNothingToFill;
    case RetouchOutcome::KNoSource: return kNoSource;
    case RetouchOutcome::KOutOfMemory: return refinement ? kNotEnoughMemory : kRemovalMemory;
    case RetouchOutcome::KUnreadable: return kUnreadable;
    }
    return {};
}

// The record.

void TRetouchState::serialize(SessionStorage* storage)
{
    // Loading starts from zeros so that a key absent from the session cannot leave a value of the
    // previous record behind. The outline box is not part of the session at all.
    if (storage->isLoading()) {
        retouch_min_x = retouch_min_y = retouch_max_x = retouch_max_y = 0;
        no_selection_state_id = 0;
        apply_visible = has_changes = false;
    }
    serializeValue(storage, "retouch_min_x", retouch_min_x);
    serializeValue(storage, "retouch_min_y", retouch_min_y);
    serializeValue(storage, "retouch_max_x", retouch_max_x);
    serializeValue(storage, "retouch_max_y", retouch_max_y);
    serializeValue(storage, "no_selection_state_id", no_selection_state_id);
    serializeValue(storage, "apply_visible", apply_visible);
    serializeValue(storage, "has_changes", has_changes);
    // The panel's flag is not written: a step read back shows the remove
    // and refine buttons exactly when it has a mark, as each marking
    // stroke left them.
    if (storage->isLoading())
        panel_shown = hasSelection();
}

// Empties the box by turning it inside out, so the first growSelection replaces it entirely. On an
// 800x600 photo the box becomes min (800, 600), max (0, 0); growing it by (100, 50)..(140, 90)
// then gives exactly that rectangle, 40 by 40.
void TRetouchState::resetSelection(int imageWidth, int imageHeight)
{
    retouch_min_x = imageWidth;
    retouch_min_y = imageHeight;
    retouch_max_x = 0;
    retouch_max_y = 0;
}

// Uses the extreme int values instead of the photo's size, so any point, even one outside the
// photo, becomes both minimum and maximum when it is the first to arrive.
void TRetouchState::resetOutline()
{
    outline_min_x = outline_min_y = INT_MAX;
    outline_max_x = outline_max_y = INT_MIN;
}

void TRetouchState::growSelection(int x0, int y0, int x1, int y1)
{
    retouch_min_x = std::min(retouch_min_x, x0);
    retouch_min_y = std::min(retouch_min_y, y0);
    retouch_max_x = std::max(retouch_max_x, x1);
    retouch_max_y = std::max(retouch_max_y, y1);
}

// A single point leaves min equal to max, and so does a straight horizontal or vertical line on
// one axis; hasOutline() stays false until the points spread on both axes.
void TRetouchState::growOutline(int x, int y)
{
    outline_min_x = std::min(outline_min_x, x);
    outline_min_y = std::min(outline_min_y, y);
    outline_max_x = std::max(outline_max_x, x);
    outline_max_y = std::max(outline_max_y, y);
}

// Converts the corners to position and size. For an emptied box the size comes out negative, so
// check hasSelection() or the resulting size before using it.
base::IntRect TRetouchState::selectionBox() const
{
    return {retouch_min_x, retouch_min_y, retouch_max_x - retouch_min_x, retouch_max_y - retouch_min_y};
}

// Call it only while hasOutline() holds: with the empty markers, INT_MIN - INT_MAX does not fit in
// an int.
base::IntRect TRetouchState::outlineBox() const
{
    return {outline_min_x, outline_min_y, outline_max_x - outline_min_x, outline_max_y - outline_min_y};
}

// Life.

RetouchPhotoEditorTool::RetouchPhotoEditorTool()
{
    m_state.resetOutline();
    if (auto menu = GLMenuFactory().createMenu(static_cast<int>(PhotoEditorMenuType::KRetouch))) {
        menu->build();
        m_glMenu = std::move(menu);
    }
    onGLContextCreated();
}

RetouchPhotoEditorTool::~RetouchPhotoEditorTool() = default;

const std::string& RetouchPhotoEditorTool::staticTypeName()
{
    static const std::string name = "RetouchPhotoEditorTool";
    return name;
}

// Starts a fresh marking session: nothing marked, nothing to apply, lasso in hand. A refused
// editor returns before any member is touched. The base class attaches first because the steps
// below rely on the editor and on the photo's size.
bool RetouchPhotoEditorTool::attach(PhotoEditor* editor)
{
    if (!canActivate(editor))
        return false;
    PhotoEditorToolCommon::attach(editor);
    m_state.apply_visible = false;
    setNeedsRedraw();
    m_region.clear();
    m_activeTool = KRetouchPan;
    m_firstSelectionPending = true;
    m_showSelectionPanel = false;
    m_selectionOptimised = false;
    markTemporaryState();
    m_state.resetSelection(imageWidth(), imageHeight());
    m_state.resetOutline();
    m_undoQueue.takeSnapshot();
    // The session manager is reached only through PhotoEditorImpl; with another kind of editor the
    // cast gives null and the step is skipped. The active storage drops its children before
    // saveActiveState writes the tool's state.
    auto* impl = dynamic_cast<PhotoEditorImpl*>(m_editor);
    if (SessionManager* sessions = impl ? impl->getSessionManager() : nullptr)
        if (SessionStorage* active = sessions->getActiveStorage())
            active->detachChildren();
    saveActiveState();
    // The lasso is chosen only after the state was saved in pan mode, and then both the shell and
    // the menu are told, so their buttons agree with m_activeTool.
    m_activeTool = KRetouchLasso;
    updateBrushRadius(0);
    m_lasso.clear();
    m_userInterface->performUIAction(KActiveToolChanged, KRetouchLasso, 0);
    if (m_glMenu)
        m_glMenu->performAction(static_cast<int>(KActiveToolChanged), KRetouchLasso, 0);
    setNeedsRedraw();
    return true;
}

// The worker is stopped before anything else, since it uses m_region and the tiles. When changes
// are kept, the tool first goes back to the last state without a mark. finishRemoval renews that
// state after each removal, so this drops a pending mark but not the fills.
void RetouchPhotoEditorTool::detach(bool keepChanges)
{
    stopWorkerActions();
    if (keepChanges) {
        restoreTemporaryState();
        PhotoEditorToolCommon::detach(true);
        return;
    }
    PhotoEditorToolCommon::detach(false);
}

void RetouchPhotoEditorTool::serialize(SessionStorage* storage)
{
    SerializeSelector<PhotoEditorToolCommon> parent(this);
    storage->serializeObject3("parent", &parent, true);
    ToolStateObject<TRetouchState> record(m_state);
    storage->serializeObject3("state", &record, true);
    serializeValue(storage, "show_selection_panel", m_showSelectionPanel);
    // What follows rebuilds things that are not in the session, such as the marking mode, the
    // buttons and the usage counters, and so runs only on loading. The panel needs both its saved
    // flag and a mark to act on.
    if (!storage->isLoading())
        return;
    m_selectionOptimised = false;
    restoreMarkingMode();
    if (m_state.apply_visible)
        setApplyButton(true);
    if (m_state.hasSelection() && m_showSelectionPanel && m_glMenu)
        m_glMenu->performAction(static_cast<int>(KShowPanel), kSelectionPanel, 0);
    prepareUsageEvent();
}

// Touches.

bool RetouchPhotoEditorTool::onTouch(GLDisplay* display, int x, int y, TouchPhase phase, int touchId)
{
    // The photo is being rewritten on the worker: the mark must stay as it is.
    if (m_processing.load())
        return true;
    return PhotoEditorToolCommon::onTouch(display, x, y, phase, touchId);
}

void RetouchPhotoEditorTool::onSingleTap()
{
    // The free space check comes last so that it is made only for a tap that would really start a
    // removal.
    if (m_removeOnTap && !m_removeAtStrokeEnd && m_state.hasSelection() && checkFreeSpaceForImage())
        startAutomaticRemoval();
}

// Does not call runRemoval directly: the request goes out through the user interface, and the work
// comes back to this tool as KRunRetouch. The menu is prepared before that.
void RetouchPhotoEditorTool::startAutomaticRemoval()
{
    if (m_glMenu)
        m_glMenu->performAction(static_cast<int>(KPrepareAutomaticRemoval), 0, 0);
    m_userInterface->performUIAction(KRunRetouch, 1, 0);
}

void RetouchPhotoEditorTool::setApplyButton(bool shown)
{
    if (PhotoEditorGLMenu* mainMenu = m_editor->getMainMenu())
        mainMenu->performAction(static_cast<int>(KSetApplyButtonVisibility), shown ? 1 : 0, 1);
}

// The loupe shows only while its square touches the photo. With a loupe size of 200 the reach is
// 0.84 * 200 / 2 = 84 screen units on each side of the finger. The corners are compared in image
// coordinates, so the answer follows zoom and pan. If the shell does not give the size, the reach
// is 0 and the finger's own point decides.
bool RetouchPhotoEditorTool::isLoupeVisible()
{
    if (!PhotoEditorToolCommon::isLoupeVisible() || m_firstTouch.id == -1)
        return false;
    const double metric = m_userInterface->performUIAction(KGetDeviceMetric, 3, 0);
    const float loupe = metric == kActionNotTaken ? 0.0f : static_cast<float>(metric);
    const float reach = kLoupeReach * loupe / 2;
    const ViewPoint topLeft = m_editor->screenToImage(m_firstTouch.screen.x - reach, m_firstTouch.screen.y - reach);
    const ViewPoint bottomRight =
        m_editor->screenToImage(m_firstTouch.screen.x + reach, m_firstTouch.screen.y + reach);
    return topLeft.x < imageWidth() && topLeft.y < imageHeight() && bottomRight.x >= 0 && bottomRight.y >= 0;
}

// Actions.

double RetouchPhotoEditorTool::onAction(PhotoEditorActionId id, double a, double b)
{
    switch (id) {
    case KApplyChanges:
        apply();
        return 0;
    case KSetActiveTool:
        setActiveTool(static_cast<int>(a), static_cast<int>(b));
        return 0;
    case KSetBrushSize:
        updateBrushRadius(static_cast<int>(a));
        return 0;
    case KGetBrushSize:
        return m_brushSize;
    case KClearSelection:
        clearSelection();
        return 0;
    case KHasSelection:
        return m_state.hasSelection() ? 1 : 0;
    case KSetRetouchMode:
        setRetouchMode(a);
        return 0;
    case KGetRetouchMode:
        return retouchMode();
    // The 1 says that the run took place, not that it succeeded; the result waits in m_outcome
    // until KFinishProcessing.
    case KRunRetouch:
        onWorker([this] { runRemoval(); });
        return 1;
    case KFinishProcessing:
        finishProcessing();
        return 0;
    case KOptimizeSelection: {
        bool refined = false;
        // Capturing a local by reference works because onWorker calls the function before it
        // returns. If the refinement throws, refined stays false and the action answers 0.
        onWorker([this, &refined] { refined = optimizeSelection(); });
        return refined ? 1 : 0;
    }
    default:
        return kActionNotTaken;
    }
}

// The two flags are never both set here: mode 1 removes on a tap, mode 2 at the end of a stroke,
// mode 0 does neither. An unknown mode is logged and leaves the current one in force.
void RetouchPhotoEditorTool::setRetouchMode(double mode)
{
    if (mode == 0) {
        m_removeAtStrokeEnd = m_removeOnTap = false;
    } else if (mode == 1) {
        m_removeAtStrokeEnd = false;
        m_removeOnTap = true;
    } else if (mode == 2) {
        m_removeAtStrokeEnd = true;
        m_removeOnTap = false;
    } else {
        BRELVO_ERROR("Unkonwn parameter in KSetRetouchMode action");
    }
}

int RetouchPhotoEditorTool::retouchMode() const { return m_removeAtStrokeEnd ? 2 : (m_removeOnTap ? 1 : 0); }

void RetouchPhotoEditorTool::apply()
{
    // A mark lives in the alpha of the tiles, so it must not enter the global step. The marked
    // state is recorded in the tool's history first, then the tool returns to the state without a
    // mark, unless both are the same state.
    if (m_state.hasSelection()) {
        const int id = m_undoQueue.addHistoryState("", false);
        if (id != m_state.no_selection_state_id)
            restoreTemporaryState();
    }
    // On refusal the method leaves here with has_changes still set, so the removals still count as
    // unapplied.
    if (!recordChangeKeptOnRefusal("Retouch"))
        return;
    // The flags are cleared before markTemporaryState and saveActiveState, so that the state
    // recorded there already says that nothing is pending.
    m_state.apply_visible = false;
    m_state.has_changes = false;
    m_undoQueue.start(this);
    m_userInterface->setUndoRedoEnabled(false, false);
    markTemporaryState();
    setApplyButton(false);
    saveActiveState();
    m_userInterface->applyChangesFinished();
    ++m_usageParameters["Apply_Count"];
}

// Sets the point that restoreTemporaryState returns to. Call it only when nothing is marked, or a
// later Apply or detach would bring the mark back.
void RetouchPhotoEditorTool::markTemporaryState() { m_state.no_selection_state_id = m_undoQueue.addHistoryState("", false); }

void RetouchPhotoEditorTool::restoreTemporaryState()
{
    // Zero is a valid state id; only a negative one means there is nothing to return to.
    if (m_state.no_selection_state_id >= 0)
        m_undoQueue.goToHistoryState(m_state.no_selection_state_id);
}

void RetouchPhotoEditorTool::undo(bool saveState)
{
    if (!m_processing.load())
        PhotoEditorToolCommon::undo(saveState);
}

void RetouchPhotoEditorTool::redo(bool saveState)
{
    if (!m_processing.load())
        PhotoEditorToolCommon::redo(saveState);
}

void RetouchPhotoEditorTool::restoreFromState()
{
    setApplyButton(m_state.apply_visible && !m_state.hasSelection());
    showSelectionPanel(m_state.panel_shown);
}

void RetouchPhotoEditorTool::updateUndoRedoState()
{
    sendUndoState();
    m_editor->performAction(KSetResetButtonVisibility, 0, 1);
    setApplyButton(m_state.apply_visible);
}

// Gives every key a starting value of its kind, since the counters are later raised in place by
// apply and finishRemoval.
void RetouchPhotoEditorTool::prepareUsageEvent()
{
    m_usageEventName = "Retouch";
    m_usageParameters.clear();
    for (const char* key : {"Lasso_Used", "Brush_Used", "Eraser_Used"})
        m_usageParameters[key] = false;
    for (const char* key : {"Brush_Size", "Eraser_Size"})
        m_usageParameters[key] = "NOT_USED";
    for (const char* key : {"Retouch_Count", "Apply_Count"})
        m_usageParameters[key] = 0;
    m_usageParametersReady = true;
}

// Regions.

int RetouchPhotoEditorTool::imageWidth() const { return m_imageSplit ? m_imageSplit->m_image_width : 0; }
int RetouchPhotoEditorTool::imageHeight() const { return m_imageSplit ? m_imageSplit->m_image_height : 0; }

base::IntRect RetouchPhotoEditorTool::removalRegion() const
{
    return algorithms::removalRegion(m_state.selectionBox(), {imageWidth(), imageHeight()});
}

// Processing on the worker.

void RetouchPhotoEditorTool::runRemoval()
{
    // Set before the pixels are read, so touches, Undo and Redo cannot change the mark during the
    // run. It stays set on every return below; finishProcessing is what clears it.
    m_processing = true;
    m_processingKind = Processing::KRemoval;
    m_selectionOptimised = false;
    m_outcome = RetouchOutcome::KDone;
    m_region.clear();
    GLLock::instance().enableDrawingTryLock();
    {
        // The lock covers the drawing, the snapshot and the reading of tiles. It is released
        // before the fill, which works on m_region alone and may take long.
        const GLLock::Scope gl;
        m_editor->draw();
        saveScreenSnapshot();
        m_regionRect = removalRegion();
        if (m_regionRect.width <= 0 || m_regionRect.height <= 0) {
            m_outcome = RetouchOutcome::KNothingMarked;
            return;
        }
        try {
            // Four bytes per pixel, so a 300x200 region takes 240000 bytes. Casting the width
            // first makes the whole product size_t and keeps a large region from overflowing int.
            m_region.assign(static_cast<size_t>(m_regionRect.width) * m_regionRect.height * 4, 0);
        } catch (const std::bad_alloc&) {
            BRELVO_ERROR("%s", kRemovalMemory);
            m_region.clear();
            m_outcome = RetouchOutcome::KOutOfMemory;
            return;
        }
        // The region is in photo coordinates, while the tiles may begin before the photo; the
        // start offsets convert between them. finishRemoval must add the same offsets when it
        // writes back.
        m_imageSplit->readRect(m_region.data(), m_regionRect.x + m_imageSplit->m_image_startx,
                               m_regionRect.y + m_imageSplit->m_image_starty, m_regionRect.width,
                               m_regionRect.height, 0, false);
    }
    // The image works on the bytes of m_region itself, so the fill's result is already there for
    // finishRemoval. Do not resize m_region while the fill runs.
    CImage image(m_region.data(), m_regionRect.width, m_regionRect.height, false);
    try {
        m_outcome =
            outcomeOf(retouchImage(image, imageWidth(), imageHeight(), progressJob(0, 1), m_removalWorkLimit));
    } catch (const std::bad_alloc&) {
        // The fill may have begun to write the region: nothing of it is kept.
        BRELVO_ERROR("%s", kRemovalMemory);
        m_region.clear();
        m_outcome = RetouchOutcome::KOutOfMemory;
    }
}

void RetouchPhotoEditorTool::onWorker(const std::function<void()>& work)
{
    // However the work ends, its completion runs on the main thread and
    // finds an outcome to tell: a tile whose file is missing, or a
    // shortage on the way, leaves the photo as it was.
    try {
        work();
        return;
    } catch (const std::bad_alloc&) {
        // This handler must stay ahead of the general one: std::bad_alloc is itself a
        // std::exception and would otherwise be reported as an unreadable photo.
        BRELVO_ERROR("%s", kNotEnoughMemory);
        m_outcome = RetouchOutcome::KOutOfMemory;
    } catch (const std::exception& error) {
        BRELVO_ERROR("%s (%s)", kUnreadable, error.what());
        m_outcome = RetouchOutcome::KUnreadable;
    }
    // An empty region is what makes finishRemoval take its failure path and leave the tiles alone.
    m_region.clear();
    m_selectionOptimised = false;
}

// Finishing on the main thread.

void RetouchPhotoEditorTool::finishProcessing()
{
    // The kind is copied and reset before the finish runs, so a finish that throws does not leave
    // an old kind for the next one.
    const Processing kind = m_processingKind;
    m_processingKind = Processing::KNone;
    try {
        if (kind == Processing::KRefinement)
            finishRefinement();
        else
            finishRemoval();
    } catch (...) {
        // However the finish ends, the tool takes touches, Undo and Redo
        // again, and its waiting frames go.
        if (m_processing.load()) {
            m_region.clear();
            m_selectionOptimised = false;
            m_userInterface->onFinishAnimation();
            m_processing = false;
            setNeedsRedraw();
        }
        throw;
    }
}

void RetouchPhotoEditorTool::restartFrames()
{
    m_userInterface->performUIAction(KSetAnimationRunning, 1, 0);
    m_userInterface->performUIAction(KShowWaitingMessage, 0, 0);
}

void RetouchPhotoEditorTool::endWithoutChange(const std::string& message)
{
    // clear() alone keeps the memory reserved; shrink_to_fit asks for its return. For a 4000x3000
    // region that is 48 MB.
    m_region.clear();
    m_region.shrink_to_fit();
    m_selectionOptimised = false;
    if (!message.empty())
        m_userInterface->displayModalMessage(message);
    m_userInterface->onFinishAnimation();
    m_processing = false;
    setNeedsRedraw();
}

void RetouchPhotoEditorTool::finishRemoval()
{
    restartFrames();
    // Both tests are needed: a run without a source leaves a full but unfilled region, while an
    // empty region with KDone is turned into a memory failure by failureOf.
    if (m_region.empty() || m_outcome != RetouchOutcome::KDone) {
        // Nothing was written: the mark stays for another try.
        endWithoutChange(retouchMessage(failureOf(m_outcome), false));
        return;
    }
    m_imageSplit->writeRect(m_region.data(), m_regionRect.x + m_imageSplit->m_image_startx,
                            m_regionRect.y + m_imageSplit->m_image_starty, m_regionRect.width, m_regionRect.height, 0,
                            true, nullptr, false);
    m_region.clear();
    m_region.shrink_to_fit();
    // The mark is gone with the pixels just written, so both boxes are emptied before the step is
    // recorded.
    m_state.resetSelection(imageWidth(), imageHeight());
    m_state.resetOutline();
    m_state.apply_visible = true;
    m_state.has_changes = true;
    // The removal is made: a disk that cannot take its undo data is told,
    // and the next step recorded holds it too.
    commitChoice();
    // The filled photo becomes the new state without a mark; otherwise the next Apply or detach
    // would go back to before this removal.
    markTemporaryState();
    if (m_userInterface->shouldRestoreSnapshot()) {
        restoreScreenSnapshot();
        startTransition();
    } else {
        m_userInterface->onFinishAnimation();
    }
    ++m_usageParameters["Retouch_Count"];
    setApplyButton(true);
    // Cleared near the end, so no touch or Undo can come between the written tiles and their
    // recorded step.
    m_processing = false;
    setNeedsRedraw();
}

// Drawing.

void RetouchPhotoEditorTool::drawImage(bool)
{
    // Leaves before any transform is applied, so there is nothing to pop.
    if (!m_imageSplit || m_imageSplit->tileCount() == 0 || m_imageSplit->m_texture_arr[0] == 0)
        return;
    m_editor->applyImageTransform();
    m_currentLayer->applyTransform();
    const std::uint32_t mark = m_userInterface->getMarkColor();
    const int red = (mark >> 16) & 0xFF;
    const int green = (mark >> 8) & 0xFF;
    const int blue = mark & 0xFF;
    const bool transition = isTransitionActive();
    const float w = static_cast<float>(imageWidth());
    const float h = static_cast<float>(imageHeight());
    // The mark colour lies under the whole photo and shows through where the alpha is lowered: a
    // marked pixel of alpha 128 shows about half photo, half colour, and one of 255 hides it.
    // During a transition the rectangle is left out, so the photo fades in over what the frame
    // already holds.
    if (!transition) {
        MyGL::color4ub(red, green, blue, 255);
        MyGL::drawRectf(0, 0, w, h, 0);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const int alpha = transition ? static_cast<int>(getTransitionProgress() * kTransitionAlpha) : 255;
    MyGL::color4ub(255, 255, 255, alpha);
    const ImageSplit* split = m_imageSplit;
    TexturesRenderer::drawImage(split);
    glDisable(GL_BLEND);
    // The points are a flat list of x and y, so four values are the two points a line needs, and
    // the count is half the size.
    if (m_lasso.points().size() >= 4) {
        MyGL::color4ub(red, green, blue, 255);
        glLineWidth(1.0f);
        MyGL::drawLineStrip(m_lasso.points().data(), static_cast<int>(m_lasso.points().size() / 2), 0);
    }
    MyGL::color4ub(255, 255, 255, 255);
    // One pop for the editor's transform and one for the layer's.
    MyGL::popMatrix();
    MyGL::popMatrix();
}

// Registration.

void registerRetouchTool()
{
    static std::once_flag once;
    // Repeated calls register nothing twice, also when they come from several threads. The tool
    // factory creates the tool for its menu type; the two session factories let a stored tool and
    // its record be created again.
    std::call_once(once, [] {
        BrelvoToolFactory::instance().registerTool(PhotoEditorMenuType::KRetouch,
                                                   [] { return std::make_unique<RetouchPhotoEditorTool>(); });
        SerializeFactory* factory = SerializeFactoryImpl::instance();
        factory->registerFactory(std::make_unique<PhotoEditorToolCreator<RetouchPhotoEditorTool>>());
        factory->registerFactory(std::make_unique<PhotoEditorToolStateCreator<TRetouchState>>());
    });
}
