#include "opengl/photoeditor/tools/retouch/retouch_photo_editor_tool.h"

#include "algorithms/c_image.h"
#include "algorithms/grab_cut.h"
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
#include "opengl/photoeditor/tools/picture_marks.h"
#include "opengl/photoeditor/tools/tool_factory.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/tools/tool_state_object.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <cstring>
#include <new>

using enum PhotoEditorActionId;

namespace {

constexpr int kMarkedAlpha = 128;
constexpr int kUnmarkedAlpha = 255;
/// The optimize panel of the menu.
constexpr int kSelectionPanel = 4;
/// The loupe square is this share of half the loupe's size.
constexpr float kLoupeReach = 0.84f;
constexpr float kTransitionAlpha = 250.0f;
constexpr double kRefinementCommitFrom = 0.3;
constexpr double kRefinementReadProgress = 0.01;

const char* const kNotEnoughMemory = "Not enough free memory to optimize selection.";
const char* const kNothingToFill = "There is nothing marked to remove.";
const char* const kNothingToRefine = "There is nothing marked to refine.";
const char* const kNoSource = "There is nothing around the marked area to fill it from.";
const char* const kRemovalMemory = "Not enough free memory to remove the marked area.";
const char* const kUnreadable = "The marked area could not be read from the photo.";

RetouchOutcome outcomeOf(RemovalResult result)
{
    switch (result) {
    case RemovalResult::KFilled: return RetouchOutcome::KDone;
    case RemovalResult::KNothingToFill: return RetouchOutcome::KNothingMarked;
    case RemovalResult::KNoSource: return RetouchOutcome::KNoSource;
    case RemovalResult::KCancelled: return RetouchOutcome::KCancelled;
    }
    return RetouchOutcome::KDone;
}

/// A run that left no pixels to write and named no reason of its own ran
/// out of memory.
RetouchOutcome failureOf(RetouchOutcome outcome)
{
    return outcome == RetouchOutcome::KDone ? RetouchOutcome::KOutOfMemory : outcome;
}

}  // namespace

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

void TRetouchState::resetSelection(int imageWidth, int imageHeight)
{
    retouch_min_x = imageWidth;
    retouch_min_y = imageHeight;
    retouch_max_x = 0;
    retouch_max_y = 0;
}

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

void TRetouchState::growOutline(int x, int y)
{
    outline_min_x = std::min(outline_min_x, x);
    outline_min_y = std::min(outline_min_y, y);
    outline_max_x = std::max(outline_max_x, x);
    outline_max_y = std::max(outline_max_y, y);
}

base::IntRect TRetouchState::selectionBox() const
{
    return {retouch_min_x, retouch_min_y, retouch_max_x - retouch_min_x, retouch_max_y - retouch_min_y};
}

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
    auto* impl = dynamic_cast<PhotoEditorImpl*>(m_editor);
    if (SessionManager* sessions = impl ? impl->getSessionManager() : nullptr)
        if (SessionStorage* active = sessions->getActiveStorage())
            active->detachChildren();
    saveActiveState();
    m_activeTool = KRetouchLasso;
    updateBrushRadius(0);
    m_lassoPoints.clear();
    m_userInterface->performUIAction(KActiveToolChanged, KRetouchLasso, 0);
    if (m_glMenu)
        m_glMenu->performAction(static_cast<int>(KActiveToolChanged), KRetouchLasso, 0);
    setNeedsRedraw();
    return true;
}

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

void RetouchPhotoEditorTool::restoreMarkingMode()
{
    if (m_activeTool != KRetouchPan) {
        // The ring keeps the size of the mode it lights, to give it back
        // when it opens again.
        if (m_glMenu)
            m_glMenu->performAction(static_cast<int>(KActiveToolChanged), m_activeTool,
                                    static_cast<int>(m_brushSize));
        return;
    }
    // Written while the ring was closed, the tool had no marking mode; the
    // ring comes back open, and an open ring marks: with the lasso, as a
    // fresh tool starts.
    setActiveTool(KRetouchLasso, 0);
}

// Touches.

bool RetouchPhotoEditorTool::onTouch(GLDisplay* display, int x, int y, TouchPhase phase, int touchId)
{
    // The photo is being rewritten on the worker: the mark must stay as it is.
    if (m_processing.load())
        return true;
    return PhotoEditorToolCommon::onTouch(display, x, y, phase, touchId);
}

void RetouchPhotoEditorTool::beginGesture(int touchId)
{
    const bool both = m_firstTouch.id != -1 && m_secondTouch.id != -1;
    if (both) {
        setDrawing(false);
    } else if (m_activeTool == KRetouchBrush || m_activeTool == KRetouchEraser) {
        setDrawing(true);
    } else if (m_activeTool == KRetouchLasso) {
        m_lassoStartX = m_firstTouch.image.x;
        m_lassoStartY = m_firstTouch.image.y;
        setDrawing(true);
    }
    if (touchId == m_firstTouch.id && m_secondTouch.id == -1) {
        m_strokeDrawn = false;
        m_strokeBecamePan = false;
    } else if (m_lassoPoints.empty()) {
        m_strokeBecamePan = true;
    }
    PhotoEditorToolCommon::beginGesture(touchId);
}

void RetouchPhotoEditorTool::processPinch(int touchId)
{
    if (touchId != m_firstTouch.id || touchId == -1 || m_secondTouch.id != -1) {
        PhotoEditorToolCommon::processPinch(touchId);
        return;
    }
    if (m_strokeBecamePan) {
        const int tool = m_activeTool;
        m_activeTool = KRetouchPan;
        PhotoEditorToolCommon::processPinch(touchId);
        m_activeTool = tool;
        return;
    }
    m_strokeDrawn = true;
    if (m_activeTool == KRetouchPan) {
        PhotoEditorToolCommon::processPinch(touchId);
        return;
    }
    if (!checkFreeSpaceForDrawing())
        return;
    const int x = static_cast<int>(m_firstTouch.image.x);
    const int y = static_cast<int>(m_firstTouch.image.y);
    const int px = static_cast<int>(m_firstTouch.previousImage.x);
    const int py = static_cast<int>(m_firstTouch.previousImage.y);
    if (m_activeTool == KRetouchEraser) {
        picturemarks::drawCapsule(*m_imageSplit, x, y, px, py, getBrushSizeInImage(), kUnmarkedAlpha);
    } else if (m_activeTool == KRetouchBrush) {
        paintBrushSegment(x, y, px, py);
    } else if (m_activeTool == KRetouchLasso) {
        addLassoPoint(x, y);
    }
    PhotoEditorToolCommon::processPinch(touchId);
}

void RetouchPhotoEditorTool::paintBrushSegment(int x, int y, int px, int py)
{
    const int r = getBrushSizeInImage();
    const int w = imageWidth();
    const int h = imageHeight();
    m_state.growSelection(std::max(std::min(x, px) - r - 1, 0), std::max(std::min(y, py) - r - 1, 0),
                          std::min(std::max(x, px) + r, w - 1), std::min(std::max(y, py) + r, h - 1));
    picturemarks::drawCapsule(*m_imageSplit, x, y, px, py, r, kMarkedAlpha);
}

void RetouchPhotoEditorTool::addLassoPoint(int x, int y)
{
    picturemarks::extendLasso(m_lassoPoints, m_lassoStartX, m_lassoStartY, x, y, imageWidth(), imageHeight(),
                              [this](int px, int py) {
                                  m_state.growSelection(px, py, px, py);
                                  m_state.growOutline(px, py);
                              });
}

void RetouchPhotoEditorTool::fillLasso()
{
    picturemarks::fillLasso(*m_imageSplit, m_lassoPoints, kMarkedAlpha);
    m_usageParameters["Lasso_Used"] = true;
}

void RetouchPhotoEditorTool::endGesture(int touchId)
{
    if (m_state.hasSelection() && m_firstSelectionPending) {
        m_firstSelectionPending = false;
        m_userInterface->onRetouchSingleTap(false);
    }
    if (m_activeTool == KRetouchLasso && m_lassoPoints.size() >= 4)
        fillLasso();
    m_lassoPoints.clear();
    PhotoEditorToolCommon::endGesture(touchId);

    const bool both = m_firstTouch.id != -1 && m_secondTouch.id != -1;
    const bool marking =
        m_activeTool == KRetouchLasso || m_activeTool == KRetouchBrush || m_activeTool == KRetouchEraser;
    if (!both) {
        if (marking)
            showSelectionPanel(m_state.hasSelection());
        m_strokeBecamePan = false;
        setDrawing(false);
    }
    bool strokeMade = false;
    if (m_activeTool != KRetouchPan && m_strokeDrawn) {
        strokeMade = true;
        if (m_activeTool == KRetouchEraser)
            m_usageParameters["Eraser_Used"] = true;
        else if (m_activeTool == KRetouchBrush)
            m_usageParameters["Brush_Used"] = true;
        if (!m_state.hasSelection()) {
            m_state.resetSelection(imageWidth(), imageHeight());
            m_state.resetOutline();
            strokeMade = false;
        }
    }
    m_strokeDrawn = false;
    if (m_removeAtStrokeEnd) {
        if ((m_activeTool == KRetouchLasso || m_activeTool == KRetouchBrush) && !both && strokeMade &&
            checkFreeSpaceForImage())
            startAutomaticRemoval();
        return;
    }
    if (strokeMade) {
        setApplyButton(false);
        m_state.apply_visible = false;
        commitMarks();
    }
}

void RetouchPhotoEditorTool::onSingleTap()
{
    if (m_removeOnTap && !m_removeAtStrokeEnd && m_state.hasSelection() && checkFreeSpaceForImage())
        startAutomaticRemoval();
}

void RetouchPhotoEditorTool::startAutomaticRemoval()
{
    if (m_glMenu)
        m_glMenu->performAction(static_cast<int>(KPrepareAutomaticRemoval), 0, 0);
    m_userInterface->performUIAction(KRunRetouch, 1, 0);
}

void RetouchPhotoEditorTool::showSelectionPanel(bool shown)
{
    if (m_glMenu)
        m_glMenu->performAction(static_cast<int>(shown ? KShowPanel : KClosePanel), kSelectionPanel, 0);
    m_state.panel_shown = shown;
    m_showSelectionPanel = shown;
}

void RetouchPhotoEditorTool::setApplyButton(bool shown)
{
    if (PhotoEditorGLMenu* mainMenu = m_editor->getMainMenu())
        mainMenu->performAction(static_cast<int>(KSetApplyButtonVisibility), shown ? 1 : 0, 1);
}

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
    case KRunRetouch:
        onWorker([this] { runRemoval(); });
        return 1;
    case KFinishProcessing:
        finishProcessing();
        return 0;
    case KOptimizeSelection: {
        bool refined = false;
        onWorker([this, &refined] { refined = optimizeSelection(); });
        return refined ? 1 : 0;
    }
    default:
        return kActionNotTaken;
    }
}

void RetouchPhotoEditorTool::setActiveTool(int tool, int size)
{
    if (tool == KRetouchLasso && m_glMenu)
        m_glMenu->performAction(static_cast<int>(KClosePanel), 65535, 0);
    if (tool == m_activeTool && size == static_cast<int>(m_brushSize))
        return;
    m_activeTool = tool;
    updateBrushRadius(size);
    m_lassoPoints.clear();
    m_userInterface->performUIAction(KActiveToolChanged, tool, m_brushSize);
    if (m_glMenu)
        m_glMenu->performAction(static_cast<int>(KActiveToolChanged), tool, size);
    setNeedsRedraw();
}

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

void RetouchPhotoEditorTool::clearSelection()
{
    if (m_state.hasSelection()) {
        TexturesRenderer::fillImageSplitAlpha(m_imageSplit);
        m_state.resetSelection(imageWidth(), imageHeight());
        m_state.resetOutline();
        setNeedsRedraw();
    }
    commitMarks();
}

void RetouchPhotoEditorTool::clearMarksInPlace(int layerIndex, int tileIndex)
{
    ImageSplit* split =
        m_editor->isValidLayerIndex(layerIndex) ? m_editor->getLayer(layerIndex)->getImageSplit() : nullptr;
    if (!split || tileIndex < 0 || tileIndex >= split->tileCount())
        return;
    // A swapped-out tile is read from its file first: only its alpha changes.
    if (split->m_texture_arr[tileIndex] == 0 && split->m_texture_presave_index[tileIndex] != 0)
        split->m_texture_arr[tileIndex] =
            m_editor->loadSquareTextureFromFile(split->m_texture_presave_index[tileIndex], split->m_tex_size);
    const int side = split->m_tex_size - 1;
    const int corner[2] = {tileIndex % split->m_num_w * side, tileIndex / split->m_num_w * side};
    TexturesRenderer::fillImageSplitAlphaRect(split, corner, corner);
    // The tile as it is now gets a file of its own, as a commit gives it.
    split->saveTileToFile(tileIndex);
    setNeedsRedraw();
}

void RetouchPhotoEditorTool::apply()
{
    if (m_state.hasSelection()) {
        const int id = m_undoQueue.addHistoryState("", false);
        if (id != m_state.no_selection_state_id)
            restoreTemporaryState();
    }
    if (!recordChangeKeptOnRefusal("Retouch"))
        return;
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

void RetouchPhotoEditorTool::markTemporaryState() { m_state.no_selection_state_id = m_undoQueue.addHistoryState("", false); }

void RetouchPhotoEditorTool::restoreTemporaryState()
{
    if (m_state.no_selection_state_id >= 0)
        m_undoQueue.goToHistoryState(m_state.no_selection_state_id);
}

void RetouchPhotoEditorTool::undo(bool saveState)
{
    if (m_processing.load())
        return;
    PhotoEditorToolCommon::undo(false);
    setApplyButton(m_state.apply_visible && !m_state.hasSelection());
    showSelectionPanel(m_state.panel_shown);
    if (saveState)
        saveActiveState();
}

void RetouchPhotoEditorTool::redo(bool saveState)
{
    if (m_processing.load())
        return;
    PhotoEditorToolCommon::redo(false);
    setApplyButton(m_state.apply_visible && !m_state.hasSelection());
    showSelectionPanel(m_state.panel_shown);
    if (saveState)
        saveActiveState();
}

void RetouchPhotoEditorTool::updateUndoRedoState()
{
    m_userInterface->setUndoRedoEnabled(m_undoQueue.getPosition() > 0,
                                        m_undoQueue.getPosition() < m_undoQueue.getRecordCount());
    m_editor->performAction(KSetResetButtonVisibility, 0, 1);
    setApplyButton(m_state.apply_visible);
}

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

base::IntRect RetouchPhotoEditorTool::refinementRegion() const
{
    return algorithms::refinementRegion(m_state.outlineBox(), {imageWidth(), imageHeight()});
}

// Processing on the worker.

void RetouchPhotoEditorTool::runRemoval()
{
    m_processing = true;
    m_processingKind = Processing::KRemoval;
    m_selectionOptimised = false;
    m_outcome = RetouchOutcome::KDone;
    m_region.clear();
    GLLock::instance().enableDrawingTryLock();
    {
        const GLLock::Scope gl;
        m_editor->draw();
        saveScreenSnapshot();
        m_regionRect = removalRegion();
        if (m_regionRect.width <= 0 || m_regionRect.height <= 0) {
            m_outcome = RetouchOutcome::KNothingMarked;
            return;
        }
        try {
            m_region.assign(static_cast<size_t>(m_regionRect.width) * m_regionRect.height * 4, 0);
        } catch (const std::bad_alloc&) {
            BRELVO_ERROR("%s", kRemovalMemory);
            m_region.clear();
            m_outcome = RetouchOutcome::KOutOfMemory;
            return;
        }
        m_imageSplit->readRect(m_region.data(), m_regionRect.x + m_imageSplit->m_image_startx,
                               m_regionRect.y + m_imageSplit->m_image_starty, m_regionRect.width,
                               m_regionRect.height, 0, false);
    }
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

bool RetouchPhotoEditorTool::optimizeSelection()
{
    m_processing = true;
    m_processingKind = Processing::KRefinement;
    m_selectionOptimised = false;
    m_outcome = RetouchOutcome::KDone;
    m_region.clear();
    cancelRedrawHold();
    GLLock::instance().enableDrawingTryLock();
    {
        const GLLock::Scope gl;
        m_editor->draw();
        saveScreenSnapshot();
    }
    if (!m_state.hasOutline()) {
        m_state.outline_min_x = m_state.retouch_min_x;
        m_state.outline_min_y = m_state.retouch_min_y;
        m_state.outline_max_x = m_state.retouch_max_x;
        m_state.outline_max_y = m_state.retouch_max_y;
    }
    m_regionRect = refinementRegion();
    if (m_regionRect.width <= 0 || m_regionRect.height <= 0) {
        m_outcome = RetouchOutcome::KNothingMarked;
        return false;
    }
    const double needed = 8.0 * m_regionRect.width * m_regionRect.height;
    if (needed > m_userInterface->getAvailableMemory()) {
        {
            const GLLock::Scope gl;
            m_editor->onMemoryWarning();
        }
        const double available = m_userInterface->getAvailableMemory();
        if (needed > available) {
            if (available + m_imageSplit->getTextureBytes() <= needed) {
                BRELVO_ERROR("%s", kNotEnoughMemory);
                m_outcome = RetouchOutcome::KOutOfMemory;
                return false;
            }
            const GLLock::Scope gl;
            freeTextureMemory(static_cast<int>(std::min(needed, 2147483647.0)));
        }
    }
    const float rect[4] = {float(m_regionRect.x + m_imageSplit->m_image_startx),
                           float(m_regionRect.y + m_imageSplit->m_image_starty),
                           float(m_regionRect.right() - 1 + m_imageSplit->m_image_startx),
                           float(m_regionRect.bottom() - 1 + m_imageSplit->m_image_starty)};
    int w = 0;
    int h = 0;
    std::vector<std::uint32_t> words;
    try {
        words = m_imageSplit->readRectFromFiles(rect, &w, &h, false, -1);
    } catch (const std::bad_alloc&) {
        BRELVO_ERROR("%s", kNotEnoughMemory);
        m_outcome = RetouchOutcome::KOutOfMemory;
        return false;
    }
    if (w != m_regionRect.width || h != m_regionRect.height) {
        BRELVO_ERROR("%s", kUnreadable);
        m_outcome = RetouchOutcome::KUnreadable;
        return false;
    }
    m_userInterface->performUIAction(KReportProgress, kRefinementReadProgress, 0);
    m_region.resize(words.size() * 4);
    std::memcpy(m_region.data(), words.data(), m_region.size());
    CImage image(m_region.data(), w, h, false);
    optimizeSelectionWithGrabCut(image, progressJob(kRefinementReadProgress, 1));
    m_selectionOptimised = true;
    return true;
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
        BRELVO_ERROR("%s", kNotEnoughMemory);
        m_outcome = RetouchOutcome::KOutOfMemory;
    } catch (const std::exception& error) {
        BRELVO_ERROR("%s (%s)", kUnreadable, error.what());
        m_outcome = RetouchOutcome::KUnreadable;
    }
    m_region.clear();
    m_selectionOptimised = false;
}

// Finishing on the main thread.

void RetouchPhotoEditorTool::finishProcessing()
{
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
    m_state.resetSelection(imageWidth(), imageHeight());
    m_state.resetOutline();
    m_state.apply_visible = true;
    m_state.has_changes = true;
    // The removal is made: a disk that cannot take its undo data is told,
    // and the next step recorded holds it too.
    commitChoice();
    markTemporaryState();
    if (m_userInterface->shouldRestoreSnapshot()) {
        restoreScreenSnapshot();
        startTransition();
    } else {
        m_userInterface->onFinishAnimation();
    }
    ++m_usageParameters["Retouch_Count"];
    setApplyButton(true);
    m_processing = false;
    setNeedsRedraw();
}

void RetouchPhotoEditorTool::finishRefinement()
{
    if (!m_selectionOptimised || m_region.empty()) {
        restartFrames();
        endWithoutChange(retouchMessage(failureOf(m_outcome), true));
        return;
    }
    m_imageSplit->loadMissingTextures(0, 0);
    m_imageSplit->writeRect(m_region.data(), m_regionRect.x + m_imageSplit->m_image_startx,
                            m_regionRect.y + m_imageSplit->m_image_starty, m_regionRect.width, m_regionRect.height, 0,
                            false, nullptr, false);
    m_region.clear();
    m_region.shrink_to_fit();
    m_state.resetOutline();
    // The region was read back from the tiles' files and the refinement
    // changes only its alpha: the colours written back are the ones the
    // files hold, so the step is one of marks. (A tile whose last step could
    // not be written differs from its file; the queue then records the step
    // whole.)
    scheduleCommit(kRefinementCommitFrom, 1.0, true);
    setNeedsRedraw();
}

void RetouchPhotoEditorTool::onScheduledCommitFinished()
{
    restartFrames();
    if (m_selectionOptimised) {
        m_selectionOptimised = false;
        if (m_userInterface->shouldRestoreSnapshot()) {
            restoreScreenSnapshot();
            startTransition();
        } else {
            m_userInterface->onFinishAnimation();
        }
    } else {
        markTemporaryState();
        m_userInterface->onFinishAnimation();
        setApplyButton(true);
    }
    m_processing = false;
    PhotoEditorToolCommon::onScheduledCommitFinished();
    saveActiveState();
}

// Drawing.

void RetouchPhotoEditorTool::drawImage(bool)
{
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
    if (m_lassoPoints.size() >= 4) {
        MyGL::color4ub(red, green, blue, 255);
        glLineWidth(1.0f);
        MyGL::drawLineStrip(m_lassoPoints.data(), static_cast<int>(m_lassoPoints.size() / 2), 0);
    }
    MyGL::color4ub(255, 255, 255, 255);
    MyGL::popMatrix();
    MyGL::popMatrix();
}

// Registration.

void registerRetouchTool()
{
    static std::once_flag once;
    std::call_once(once, [] {
        BrelvoToolFactory::instance().registerTool(PhotoEditorMenuType::KRetouch,
                                                   [] { return std::make_unique<RetouchPhotoEditorTool>(); });
        SerializeFactory* factory = SerializeFactoryImpl::instance();
        factory->registerFactory(std::make_unique<PhotoEditorToolCreator<RetouchPhotoEditorTool>>());
        factory->registerFactory(std::make_unique<PhotoEditorToolStateCreator<TRetouchState>>());
    });
}
