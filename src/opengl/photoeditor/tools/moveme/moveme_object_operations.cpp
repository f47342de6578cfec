// The long operations of Move Me: lifting the marked pixels into an object
// layer, filling the hole they leave, refining the marks, merging,
// duplicating, importing, new backgrounds, saving the object as a picture,
// and applying.

#include "algorithms/c_image.h"
#include "algorithms/grab_cut.h"
#include "algorithms/object_removal.h"
#include "base/log.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/tools/moveme/move_geometry.h"
#include "opengl/photoeditor/tools/moveme/move_object_stamp.h"
#include "opengl/photoeditor/tools/moveme/moveme_photo_editor_tool.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

using enum PhotoEditorActionId;

namespace {

/// How far, in work pixels of the removal, the hole reaches past the object's outline.
constexpr int kHoleRimWorkPixels = 2;

constexpr int kMarkThreshold = 204;
constexpr int kMinimumObjectSide = 5;
constexpr int kSelectionPanel = 1;
constexpr int kObjectPanel = 2;
constexpr int kBothPanels = 65535;
constexpr double kTransformDuration = 0.3;
constexpr double kHalfPi = 1.5707963267948966;
/// Duplicates are stamped this share of the object's size up and to the left.
constexpr float kDuplicateStep = 0.1f;
/// Main-thread end of a layer operation the worker has done.
constexpr double kOperationDone = -1.0;

const char* const kNoSource = "There is nothing around the marked area to fill it from.";
const char* const kFillMemory = "Not enough free memory to remove background.";
const char* const kRefineMemory = "Not enough free memory to optimize selection.";

/// The bounding box of the marked pixels (alpha ≤ 204) of an RGBA region.
bool markedBounds(const std::vector<std::uint8_t>& rgba, int w, int h, int box[4])
{
    box[0] = w;
    box[1] = h;
    box[2] = -1;
    box[3] = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3] <= kMarkThreshold) {
                box[0] = std::min(box[0], x);
                box[1] = std::min(box[1], y);
                box[2] = std::max(box[2], x);
                box[3] = std::max(box[3], y);
            }
    return box[2] >= 0;
}

}  // namespace

// Regions.

base::IntRect MoveMePhotoEditorTool::holeRegion() const
{
    const int W = imageWidth();
    const int H = imageHeight();
    const int dx = m_state.retouch_max_x - m_state.retouch_min_x;
    const int dy = m_state.retouch_max_y - m_state.retouch_min_y;
    const int m = (std::max(dx, dy) / 600) * 30 + 110;
    const int mx = std::max(m, dx / 3);
    const int my = std::max(m, dy / 3);
    const int x0 = std::max(m_state.retouch_min_x - mx, 0);
    const int y0 = std::max(m_state.retouch_min_y - my, 0);
    const int x1 = std::min(W - 1, m_state.retouch_max_x + mx);
    const int y1 = std::min(H - 1, m_state.retouch_max_y + my);
    return {x0, y0, std::max(x1 - x0 + 1, 0), std::max(y1 - y0 + 1, 0)};
}

base::IntRect MoveMePhotoEditorTool::refineRegion() const
{
    const int W = imageWidth();
    const int H = imageHeight();
    const int dx = m_state.selection_max_x - m_state.selection_min_x;
    const int dy = m_state.selection_max_y - m_state.selection_min_y;
    const int m = (std::max(dx, dy) / 600) * 5 + 20;
    const int mx = std::max(m, dx / 5);
    const int my = std::max(m, dy / 5);
    const int x0 = std::max(m_state.selection_min_x - mx, 0);
    const int y0 = std::max(m_state.selection_min_y - my, 0);
    const int x1 = std::min(W, m_state.selection_max_x + mx);
    const int y1 = std::min(H, m_state.selection_max_y + my);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

double MoveMePhotoEditorTool::reserveFloor() const
{
    const double reserve = m_userInterface->performUIAction(KGetPixelBudget, 0, 0);
    return reserve == kActionNotTaken ? 0.0 : 4.0 * reserve;
}

// Actions.

double MoveMePhotoEditorTool::onAction(PhotoEditorActionId id, double a, double b)
{
    switch (id) {
    case KApplyChanges:
        if (b == 0)
            m_userInterface->createBackgroundThreadWithGLContext(KApplyChanges, static_cast<PhotoEditorActionId>(0),
                                                                 a, 1.0, 0, 0);
        else
            applyChanges();
        return 0;
    case KSetActiveTool:
        if (static_cast<int>(a) == KMoveMeLasso)
            closePanel(kBothPanels);
        setActiveTool(static_cast<int>(a), static_cast<int>(b));
        return 0;
    case KSetBrushSize:
        updateBrushRadius(static_cast<int>(a));
        return 0;
    case KGetBrushSize:
        return m_brushSize;
    case KClearSelection:
        clearSelection();
        commitChanges(0, 0);
        return 0;
    case KHasSelection:
        return m_state.selectionValid(imageWidth(), imageHeight()) ? 1 : 0;
    case KRunRetouch:
        cancelRedrawHold();
        fillHole();
        return 1;
    case KFinishProcessing:
        finishProcessing();
        return 0;
    case KSetExtractionMode:
        extraction_mode = static_cast<int>(a);
        return 0;
    case KGetExtractionMode:
        return extraction_mode;
    case KOptimizeSelection:
        return optimizeSelection() ? 1 : 0;
    case KSaveObjectAsPicture:
        saveObjectAsPicture();
        return 0;
    case KRenderObjectPicture:
        renderObjectPicture();
        return 0;
    case KGetObjectWidth:
    case KGetObjectHeight: {
        const AnimatedMoveObjectLayer* layer = object();
        if (!layer)
            return 0;
        const bool width = id == KGetObjectWidth;
        const ViewPoint o = layer->layerToImage(0, 0);
        const ViewPoint p = width ? layer->layerToImage(float(layer->getWidth()), 0)
                                  : layer->layerToImage(0, float(layer->getHeight()));
        return std::hypot(p.x - o.x, p.y - o.y);
    }
    case KAddImage:
        return addImage(reinterpret_cast<ImageSplit*>(static_cast<std::uintptr_t>(a)), b != 0);
    case KTransformObject:
        transformObject(static_cast<int>(a), b);
        return 0;
    case KObjectLayerOperation:
        return layerOperation(static_cast<int>(a), b);
    case KGetObjectParameter: {
        const int which = static_cast<int>(a);
        if (which < 0 || which > 2 || a != which)
            return kActionNotTaken;
        return objectParameter(which == 0 ? "transparency" : which == 1 ? "saturation" : "smoothness");
    }
    case KIsTouchOnCanvasObject: {
        const AnimatedMoveObjectLayer* layer = object();
        return layer && layer->isOnSelection(static_cast<float>(a), static_cast<float>(b)) ? 1 : 0;
    }
    case KCreateMoveObject:
        if (a != 0)
            extractObjectFromSelection();
        else
            finishMoveObject();
        return 0;
    default:
        return kActionNotTaken;
    }
}

void MoveMePhotoEditorTool::transformObject(int kind, double second)
{
    if (AnimatedMoveObjectLayer* layer = object()) {
        switch (kind) {
        case 0:
            layer->flip(true, kTransformDuration);
            break;
        case 1:
            layer->flip(false, kTransformDuration);
            break;
        case 2:
            layer->rotate(static_cast<float>(kHalfPi), kTransformDuration);
            break;
        case 3:
            layer->rotate(static_cast<float>(-kHalfPi), kTransformDuration);
            break;
        default:
            break;
        }
    }
    m_userInterface->performUIAction(KTransformObject, kind, second);
    if (kind >= 0 && kind <= 3)
        commitChanges(0, 0);
    setNeedsRedraw();
}

double MoveMePhotoEditorTool::layerOperation(int operation, double second)
{
    if (second == kOperationDone) {
        // Back on the main thread after the worker merged or duplicated.
        if (operation == 0) {
            menuCommand(KShowSelectionMenu);
            closePanel(kSelectionPanel);
            m_state.popup_visible = false;
        } else if (AnimatedMoveObjectLayer* layer = object()) {
            layer->hideSelection(false);
            layer->showSelection(false);
        }
        setNeedsRedraw();
        return 0;
    }
    if (second == 0) {
        if (!object() || !checkFreeSpaceForImage())
            return 0;
        if (operation != 0)
            m_usageParameters["Duplicate_Layer_Used"] = true;
        // The message first: the worker's end may be posted before anything said after its start.
        m_userInterface->performUIAction(KShowWaitingMessage, 1, 0);
        m_userInterface->performUIAction(KObjectLayerOperation, operation, second);
        m_userInterface->createBackgroundThreadWithGLContext(KObjectLayerOperation, KObjectLayerOperation, operation,
                                                             1.0, operation, kOperationDone);
        return 0;
    }
    if (operation == 0)
        mergeObject();
    else
        duplicateObject();
    m_userInterface->performUIAction(KShowWaitingMessage, 0, 0);
    return 0;
}

// Creating the object.

bool MoveMePhotoEditorTool::createMoveObject()
{
    m_creating_object = true;
    const int W = imageWidth();
    const int H = imageHeight();
    const int w = std::min(W - 1, m_state.retouch_max_x) - std::max(m_state.retouch_min_x, 0) + 1;
    const int h = std::min(H - 1, m_state.retouch_max_y) - std::max(m_state.retouch_min_y, 0) + 1;
    const bool empty = !m_state.selectionValid(W, H) || w < 1 || h < 1;
    if (empty || w < kMinimumObjectSide || h < kMinimumObjectSide) {
        BRELVO_LOG("%s", empty ? "There is no selection to create move object!" : "Size of selection is too small");
        removeObject();
        m_creating_object = false;
        return false;
    }
    resetObjectParameters();
    removeObject();
    if (!checkFreeSpaceForImage()) {
        BRELVO_LOG("Not enough free space to load selected object.");
        m_creating_object = false;
        return false;
    }
    m_userInterface->createBackgroundThreadWithGLContext(KCreateMoveObject, KCreateMoveObject, 1.0, 0, 0, 0);
    return true;
}

void MoveMePhotoEditorTool::removeObject()
{
    if (m_state.layer_id < 0)
        return;
    PhotoEditorLayerArray* layers = m_editor->getLayerArray();
    const int index = layers->findLayerById(m_state.layer_id);
    if (index >= 0) {
        std::unique_ptr<PhotoEditorLayer> layer(layers->removeLayer(index));
        if (layer)
            layer->releaseTiles();
    }
    m_state.layer_id = -1;
}

void MoveMePhotoEditorTool::extractObjectFromSelection()
{
    GLLock::instance().enableDrawingTryLock();
    const GLLock::Scope gl;
    const int W = imageWidth();
    const int H = imageHeight();
    const moveme::FRect r{static_cast<float>(std::max(m_state.retouch_min_x, 0)),
                          static_cast<float>(std::max(m_state.retouch_min_y, 0)),
                          static_cast<float>(std::min(W - 1, m_state.retouch_max_x)),
                          static_cast<float>(std::min(H - 1, m_state.retouch_max_y))};
    if (r[2] - r[0] + 1 < kMinimumObjectSide || r[3] - r[1] + 1 < kMinimumObjectSide)
        return;
    const moveme::FRect region = moveme::inflateAndClampRect(W, H, r, 0);
    const int size[2] = {static_cast<int>(region[2] - region[0]) + 1, static_cast<int>(region[3] - region[1]) + 1};
    std::vector<std::uint8_t> buffer;
    try {
        buffer.assign(static_cast<std::size_t>(size[0]) * size[1] * 4, 0);
    } catch (const std::bad_alloc&) {
        BRELVO_ERROR("Cannot create layer for moved object!");
        return;
    }
    m_imageSplit->readRect(buffer.data(), static_cast<int>(region[0]) + m_imageSplit->m_image_startx,
                           static_cast<int>(region[1]) + m_imageSplit->m_image_starty, size[0], size[1], 0, false);
    bool any = false;
    for (std::size_t i = 3; i < buffer.size(); i += 4) {
        buffer[i] = buffer[i] <= kMarkThreshold ? 255 : 0;
        any = any || buffer[i] != 0;
    }
    if (any) {
        const float offset[2] = {r[0] - region[0], r[1] - region[1]};
        const float rect[4] = {r[0], r[1], r[2], r[3]};
        auto layer = std::make_unique<AnimatedMoveObjectLayer>(-1);
        bool built = false;
        try {
            built = layer->createFromBuffer(buffer.data(), size, size, offset, rect, nullptr, m_object_progress_from,
                                            m_object_progress_to);
        } catch (const PhotoEditorError&) {
            built = false;
        }
        if (built) {
            layer->getImageSplit()->saveAllTilesToFiles(0, 0);
            layer->transformBy(0, 0, r[0] - layer->objectPosition()[0], r[1] - layer->objectPosition()[1], 0, 1);
            m_state.layer_id = layer->getLayerId();
            PhotoEditorLayerArray* layers = m_editor->getLayerArray();
            layers->insertLayer(layer.release(), layers->getCount());
        } else {
            layer->releaseTiles();
        }
    }
    draw_move_object = false;
}

void MoveMePhotoEditorTool::finishMoveObject()
{
    m_creating_object = false;
    AnimatedMoveObjectLayer* layer = object();
    if (!layer) {
        BRELVO_ERROR("Cannot create layer for moved object!");
        m_userInterface->performUIAction(KShowWaitingMessage, 0, 0);
        setActiveTool(KMoveMeNoTool, static_cast<int>(m_brushSize));
        return;
    }
    showPanel(kObjectPanel);
    closePanel(kSelectionPanel);
    m_state.popup_visible = false;
    menuCommand(KShowMoveMenu);
    applyObjectParameters();
    m_state.has_changes = true;
    if (extraction_mode == 1) {
        // The object shows once its hole is filled.
        layer->setNeedsDrawMasks(false);
        draw_move_object = false;
        // Busy from the moment the filling is asked for.
        m_processing = true;
        m_filling_hole = true;
        m_userInterface->performUIAction(KRunRetouch, 0, 0);
        incrementUsage("Object_was_Moved");
    } else {
        m_editor->performAction(KClearSelection, 0, 0);
        layer->loadMissingTextures(0, 0);
        layer->setNeedsDrawMasks(true);
        layer->showSelection(false);
        draw_move_object = true;
        commitChanges(m_object_progress_to, 1.0);
        layer->refreshSelection(false);
        m_userInterface->performUIAction(KShowWaitingMessage, 0, 0);
        incrementUsage("Object_was_Copied");
    }
    setNeedsRedraw();
}

// Filling the hole and refining, on the shell's worker.

void MoveMePhotoEditorTool::fillHole()
{
    m_processing = true;
    m_filling_hole = true;
    m_refining = false;
    // Only a lack of memory or of surroundings is worth a word: a region
    // with no hole left in it, or a fill cancelled by leaving the tool, ends
    // quietly.
    m_fill_failure.clear();
    m_processing_buffer.clear();
    const base::IntRect region = holeRegion();
    m_processing_rect = region;
    if (region.width <= 0 || region.height <= 0)
        return;
    const double need = 8.0 * region.width * region.height;
    const double available = std::max<double>(m_userInterface->getAvailableMemory(), reserveFloor());
    if (need > available) {
        const double documentBytes = m_imageSplit->getTextureBytes();
        if (need >= available + documentBytes) {
            BRELVO_ERROR("Not enough free memory to perform retouching in Move Me.");
            m_fill_failure = kFillMemory;
            return;
        }
        const GLLock::Scope gl;
        freeTextureMemory(static_cast<int>(std::min(need - available, 2147483647.0)));
    }
    try {
        m_processing_buffer.assign(static_cast<std::size_t>(region.width) * region.height * 4, 0);
    } catch (const std::bad_alloc&) {
        BRELVO_ERROR("Not enough free memory to perform retouching in Move Me.");
        m_fill_failure = kFillMemory;
        m_processing_buffer.clear();
        return;
    }
    {
        const GLLock::Scope gl;
        m_imageSplit->loadMissingTextures(0, 0);
        m_imageSplit->readRect(m_processing_buffer.data(), region.x + m_imageSplit->m_image_startx,
                               region.y + m_imageSplit->m_image_starty, region.width, region.height, 0, false);
    }
    CImage image(m_processing_buffer.data(), region.width, region.height, false);
    // The object's outline leaves a thin trace of it round the hole; the
    // hole takes it in. The work scale follows the photo, as in Retouch, so
    // that the fill copies pieces large enough to carry the surroundings'
    // texture rather than a patchwork of small blocks.
    const int W = imageWidth();
    const int H = imageHeight();
    algorithms::growHole(image, kHoleRimWorkPixels * algorithms::removalScale(region.width, region.height, W, H));
    const RemovalResult result = retouchImage(image, W, H, progressJob(m_object_progress_to, 0.9));
    if (result != RemovalResult::KFilled) {
        if (result == RemovalResult::KNoSource)
            m_fill_failure = kNoSource;
        m_processing_buffer.clear();
    }
}

bool MoveMePhotoEditorTool::optimizeSelection()
{
    m_processing = true;
    m_refining = true;
    m_filling_hole = false;
    m_processing_buffer.clear();
    cancelRedrawHold();
    GLLock::instance().enableDrawingTryLock();
    {
        const GLLock::Scope gl;
        m_editor->draw();
        saveScreenSnapshot();
    }
    const int W = imageWidth();
    const int H = imageHeight();
    if (m_state.selection_min_x >= m_state.selection_max_x || m_state.selection_min_y >= m_state.selection_max_y) {
        m_state.selection_min_x = m_state.retouch_min_x;
        m_state.selection_min_y = m_state.retouch_min_y;
        m_state.selection_max_x = m_state.retouch_max_x;
        m_state.selection_max_y = m_state.retouch_max_y;
    }
    const base::IntRect region = refineRegion();
    m_processing_rect = region;
    if (region.width <= 0 || region.height <= 0 || W <= 0 || H <= 0)
        return false;
    const double need = 8.0 * region.width * region.height;
    if (need > m_userInterface->getAvailableMemory()) {
        {
            const GLLock::Scope gl;
            m_editor->onMemoryWarning();
        }
        const double available = m_userInterface->getAvailableMemory();
        if (need > available) {
            if (need >= available + m_imageSplit->getTextureBytes()) {
                BRELVO_ERROR("%s", kRefineMemory);
                return false;
            }
            const GLLock::Scope gl;
            freeTextureMemory(static_cast<int>(std::min(need, 2147483647.0)));
        }
    }
    try {
        m_processing_buffer.assign(static_cast<std::size_t>(region.width) * region.height * 4, 0);
    } catch (const std::bad_alloc&) {
        BRELVO_ERROR("%s", kRefineMemory);
        m_processing_buffer.clear();
        return false;
    }
    {
        const GLLock::Scope gl;
        m_imageSplit->loadMissingTextures(0, 0);
        m_imageSplit->readRect(m_processing_buffer.data(), region.x + m_imageSplit->m_image_startx,
                               region.y + m_imageSplit->m_image_starty, region.width, region.height, 0, false);
    }
    m_userInterface->performUIAction(KReportProgress, 0.01, 0);
    CImage image(m_processing_buffer.data(), region.width, region.height, false);
    optimizeSelectionWithGrabCut(image, progressJob(0.01, 1.0));
    return true;
}

void MoveMePhotoEditorTool::finishProcessing()
{
    m_imageSplit->loadMissingTextures(0, 0);
    const base::IntRect region = m_processing_rect;
    const auto restartFrames = [this] {
        m_userInterface->performUIAction(KSetAnimationRunning, 1, 0);
        m_userInterface->performUIAction(KShowWaitingMessage, 0, 0);
    };
    if (m_filling_hole) {
        if (!m_processing_buffer.empty()) {
            m_imageSplit->writeRect(m_processing_buffer.data(), region.x + m_imageSplit->m_image_startx,
                                    region.y + m_imageSplit->m_image_starty, region.width, region.height, 0, false,
                                    nullptr, false);
            m_processing_buffer.clear();
            m_processing_buffer.shrink_to_fit();
            scheduleCommit(0.9, 1.0);
        } else {
            restartFrames();
            if (!m_fill_failure.empty())
                m_userInterface->displayModalMessage(m_fill_failure);
            m_filling_hole = false;
            draw_move_object = true;
            if (AnimatedMoveObjectLayer* layer = object()) {
                layer->loadMissingTextures(0, 0);
                layer->setNeedsDrawMasks(true);
            }
            m_userInterface->onFinishAnimation();
            setApplyButton(false);
            m_processing = false;
        }
    } else if (m_refining) {
        incrementUsage("Optimize_Selection");
        if (!m_processing_buffer.empty()) {
            // The refined selection may reach past the marks: the boxes follow it.
            int box[4];
            if (markedBounds(m_processing_buffer, region.width, region.height, box))
                m_state.grow(region.x + box[0], region.y + box[1], region.x + box[2], region.y + box[3]);
            m_imageSplit->writeRect(m_processing_buffer.data(), region.x + m_imageSplit->m_image_startx,
                                    region.y + m_imageSplit->m_image_starty, region.width, region.height, 0, false,
                                    nullptr, false);
            m_processing_buffer.clear();
            m_processing_buffer.shrink_to_fit();
            m_state.selection_min_x = m_state.selection_min_y = INT_MAX;
            m_state.selection_max_x = m_state.selection_max_y = INT_MIN;
            scheduleCommit(0.3, 1.0);
        } else {
            restartFrames();
            m_userInterface->displayModalMessage(kRefineMemory);
            m_userInterface->onFinishAnimation();
            m_refining = false;
            m_processing = false;
        }
    } else {
        restartFrames();
        m_processing = false;
    }
    setNeedsRedraw();
}

void MoveMePhotoEditorTool::commitChangesLocked(double progressFrom, double progressTo)
{
    const GLLock::Scope gl;
    if (m_filling_hole) {
        m_state.emptyBoxes();
        if (AnimatedMoveObjectLayer* layer = object()) {
            const double tenth = progressFrom + (progressTo - progressFrom) * 0.1;
            layer->loadMissingTextures(progressFrom, tenth);
            layer->setNeedsDrawMasks(true);
            draw_move_object = true;
            progressFrom = tenth;
        }
        m_state.apply_visible = false;
    }
    commitChanges(progressFrom, progressTo);
}

void MoveMePhotoEditorTool::onScheduledCommitFinished()
{
    m_userInterface->performUIAction(KSetAnimationRunning, 1, 0);
    m_userInterface->performUIAction(KShowWaitingMessage, 0, 0);
    if (m_filling_hole) {
        m_filling_hole = false;
        markTemporaryState();
        m_userInterface->onFinishAnimation();
        if (AnimatedMoveObjectLayer* layer = object())
            layer->showSelection(false);
        setApplyButton(false);
    } else {
        m_refining = false;
        if (m_userInterface->shouldRestoreSnapshot()) {
            restoreScreenSnapshot();
            startTransition();
        } else {
            m_userInterface->onFinishAnimation();
        }
    }
    m_processing = false;
    PhotoEditorToolCommon::onScheduledCommitFinished();
    saveActiveState();
    setNeedsRedraw();
}

// Applying, merging and duplicating.

void MoveMePhotoEditorTool::applyChanges()
{
    if (object()) {
        m_userInterface->performUIAction(KShowWaitingMessage, 1, 0);
        mergeObject();
    } else if (m_state.selectionValid(imageWidth(), imageHeight())) {
        const GLLock::Scope gl;
        restoreTemporaryState();
    }
    m_state.has_changes = false;
    m_state.apply_visible = false;
    {
        const GLLock::Scope gl;
        m_editor->addHistoryPoint("Move Me", 0.5, 1.0);
        m_undoQueue.clear(0);
        m_userInterface->setUndoRedoEnabled(m_undoQueue.getPosition() > 0,
                                            m_undoQueue.getPosition() < m_undoQueue.getRecordCount());
        m_undoQueue.start(this);
        markTemporaryState();
        setApplyButton(false);
        menuCommand(KShowSelectionMenu);
    }
    m_userInterface->performUIAction(KShowWaitingMessage, 0, 0);
    m_userInterface->applyChangesFinished();
    saveActiveState();
}

void MoveMePhotoEditorTool::mergeObject()
{
    {
        const GLLock::Scope gl;
        clearSelection();
    }
    GLLock::instance().enableDrawingTryLock();
    {
        const GLLock::Scope gl;
        renderObjectIntoImage();
    }
    GLLock::instance().disableDrawingTryLock();
    {
        const GLLock::Scope gl;
        removeObject();
        setActiveTool(m_last_selection_tool, m_last_selection_size);
        setApplyButton(true);
    }
    GLLock::instance().enableDrawingTryLock();
    {
        const GLLock::Scope gl;
        commitChanges(0.05, 1.0);
        markTemporaryState();
        saveActiveState();
    }
    GLLock::instance().disableDrawingTryLock();
}

void MoveMePhotoEditorTool::duplicateObject()
{
    AnimatedMoveObjectLayer* layer = object();
    if (!layer)
        return;
    {
        const GLLock::Scope gl;
        clearSelection();
    }
    GLLock::instance().enableDrawingTryLock();
    {
        const GLLock::Scope gl;
        renderObjectIntoImage();
        layer->transformBy(0, 0, -kDuplicateStep * layer->getWidth(), -kDuplicateStep * layer->getHeight(), 0, 1);
        commitChanges(0.05, 1.0);
    }
    GLLock::instance().disableDrawingTryLock();
}

void MoveMePhotoEditorTool::renderObjectIntoImage()
{
    AnimatedMoveObjectLayer* layer = object();
    if (!layer || !m_imageSplit)
        return;
    layer->finishAnimation();
    MoveObjectStamp(*layer, *m_editor).intoDocument(*m_imageSplit, imageWidth(), imageHeight(), m_framebuffer);
    setNeedsRedraw();
}

// Pictures added from the library.

double MoveMePhotoEditorTool::addImage(ImageSplit* image, bool asBackground)
{
    if (!image)
        return kActionNotTaken;
    if (asBackground) {
        putUnderObject(image);
        return 0;
    }
    if (object()) {
        BRELVO_LOG("There is already MoveObject");
        m_imageSplit->loadMissingTextures(0, 0);
        return kActionNotTaken;
    }
    if (!checkFreeSpaceForImage()) {
        BRELVO_LOG("Not enough free space to load selected object.");
        m_imageSplit->loadMissingTextures(0, 0);
        return kActionNotTaken;
    }
    importImageAsObject(image);
    commitChanges(0.05, 1.0);
    markTemporaryState();
    m_userInterface->performUIAction(KAddImage, 0, 0);
    setNeedsRedraw();
    return 0;
}

bool MoveMePhotoEditorTool::importImageAsObject(ImageSplit* image)
{
    const int w = image->m_image_width;
    const int h = image->m_image_height;
    std::vector<std::uint8_t> pixels;
    if (image->m_image_rgba && image->m_image_rgba->size() >= static_cast<std::size_t>(w) * h * 4) {
        pixels = *image->m_image_rgba;
    } else if (w > 0 && h > 0 && image->tileCount() > 0) {
        pixels.resize(static_cast<std::size_t>(w) * h * 4);
        image->readRect(pixels.data(), image->m_image_startx, image->m_image_starty, w, h, 0, false);
    } else {
        BRELVO_LOG("No layer data is loaded");
        draw_move_object = false;
        m_imageSplit->loadMissingTextures(0, 0);
        return false;
    }
    resetObjectParameters();
    bool any = false;
    for (std::size_t i = 3; i < pixels.size() && !any; i += 4)
        any = pixels[i] != 0;
    if (!any) {
        image->m_image_rgba.reset();
        draw_move_object = false;
        m_imageSplit->loadMissingTextures(0, 0);
        return false;
    }
    const int size[2] = {w, h};
    const float offset[2] = {0, 0};
    const float rect[4] = {0, 0, float(w - 1), float(h - 1)};
    auto layer = std::make_unique<AnimatedMoveObjectLayer>(-1);
    bool built = false;
    try {
        built = layer->createFromBuffer(pixels.data(), size, size, offset, rect, nullptr, 0.3, 1.0);
    } catch (const PhotoEditorError&) {
        built = false;
    }
    if (built) {
        layer->getImageSplit()->saveAllTilesToFiles(0, 0);
        AnimatedMoveObjectLayer* placed = layer.get();
        m_state.layer_id = layer->getLayerId();
        PhotoEditorLayerArray* layers = m_editor->getLayerArray();
        layers->insertLayer(layer.release(), layers->getCount());
        m_editor->fitImage(nullptr);
        const ViewPoint a = m_editor->screenToImageInt(m_editor->getViewportLeft(), m_editor->getViewportTop());
        const ViewPoint b = m_editor->screenToImageInt(m_editor->getViewportLeft() + m_editor->getViewportWidth(),
                                                       m_editor->getViewportTop() + m_editor->getViewportHeight());
        const float s = std::min(std::min(static_cast<float>(imageWidth()), b.x - a.x) / static_cast<float>(w),
                                 std::min(static_cast<float>(imageHeight()), b.y - a.y) / static_cast<float>(h));
        if (s < 1 && s > 0)
            placed->transformBy(0, 0, 0, 0, 0, s);
        const ViewPoint c = m_editor->screenToImageInt(m_editor->getViewportLeft() + m_editor->getViewportWidth() / 2,
                                                       m_editor->getViewportTop() + m_editor->getViewportHeight() / 2);
        const ViewPoint o = placed->layerToImage(static_cast<float>(w / 2), static_cast<float>(h / 2));
        placed->transformBy(0, 0, c.x - o.x, c.y - o.y, 0, 1);
        placed->loadMissingTextures(0, 0);
        placed->setNeedsDrawMasks(true);
        placed->showSelection(false);
        draw_move_object = true;
        showPanel(kObjectPanel);
        closePanel(kSelectionPanel);
        m_state.popup_visible = false;
        menuCommand(KShowMoveMenu);
        setActiveTool(KMoveMeObject, 0);
        applyObjectParameters();
        m_state.has_changes = true;
    } else {
        layer->releaseTiles();
    }
    image->m_image_rgba.reset();
    m_imageSplit->loadMissingTextures(0, 0);
    clearSelection();
    return built;
}

void MoveMePhotoEditorTool::putUnderObject(ImageSplit* image)
{
    PhotoEditorLayerArray* layers = m_editor->getLayerArray();
    const int cw = layers->getCanvasWidth();
    const int ch = layers->getCanvasHeight();
    m_imageSplit->assign(*image);
    m_imageSplit->loadMissingTextures(0, 0);
    layers->extendCanvas(0, 0, image->m_image_width - cw, image->m_image_height - ch);
    const int cw2 = layers->getCanvasWidth();
    const int ch2 = layers->getCanvasHeight();
    if (AnimatedMoveObjectLayer* layer = object()) {
        const ViewPoint o = layer->layerToImage(static_cast<float>(layer->getWidth() / 2),
                                                static_cast<float>(layer->getHeight() / 2));
        layer->transformBy(0, 0, static_cast<float>(cw2 / 2) - o.x, static_cast<float>(ch2 / 2) - o.y, 0, 1);
        m_editor->fitImage(nullptr);
        layer->reloadMissingTextures();
        if (cw > 0 && ch > 0) {
            const float s = std::sqrt((static_cast<float>(cw2) / cw) * static_cast<float>(ch2) / ch);
            layer->transformBy(static_cast<float>(cw2 / 2), static_cast<float>(ch2 / 2), 0, 0, 0, s);
        }
    } else {
        m_editor->fitImage(nullptr);
    }
    onCurrentLayerChanged();
    m_usageParameters["New_Background_Used"] = true;
    m_state.has_changes = true;
    commitChanges(0.05, 1.0);
    markTemporaryState();
    m_userInterface->performUIAction(KAddImage, 0, 0);
    setNeedsRedraw();
}

// Saving the object as a picture of its own.

void MoveMePhotoEditorTool::saveObjectAsPicture()
{
    AnimatedMoveObjectLayer* layer = object();
    if (!layer)
        return;
    int bx = 0, by = 0;
    const std::unique_ptr<ImageSplit> bounds(layer->createBoundingImageSplit(&bx, &by));
    const double bytes = 4.0 * bounds->m_tex_size * bounds->m_tex_size * bounds->m_num_w * bounds->m_num_h;
    const double floor = reserveFloor();
    if (floor <= 0 || bytes < floor) {
        m_userInterface->performUIAction(KShowWaitingMessage, 1, 0);
        m_userInterface->createBackgroundThreadWithGLContext(KRenderObjectPicture, static_cast<PhotoEditorActionId>(0),
                                                             0, 0, 0, 0);
    } else {
        m_userInterface->displayModalMessage("Not enought memory!!!");
    }
}

void MoveMePhotoEditorTool::renderObjectPicture()
{
    const GLLock::Scope gl;
    AnimatedMoveObjectLayer* layer = object();
    if (!layer) {
        m_userInterface->performUIAction(KShowWaitingMessage, 0, 0);
        return;
    }
    layer->finishAnimation();
    int bx = 0, by = 0;
    auto bounds = std::unique_ptr<ImageSplit>(layer->createBoundingImageSplit(&bx, &by));
    PhotoEditorLayerArray* layers = m_editor->getLayerArray();
    const int bw = bounds->m_image_width;
    const int bh = bounds->m_image_height;
    const double bytes = 4.0 * bounds->m_tex_size * bounds->m_tex_size * bounds->m_num_w * bounds->m_num_h;
    bool unloaded = false;
    if (m_userInterface->getAvailableMemory() < bytes) {
        for (int i = 0; i < layers->getCount(); ++i)
            if (layers->getLayer(i) != layer)
                layers->getLayer(i)->unloadTextures();
        unloaded = true;
    }
    const Matrix4 matrix = *layer->getMatrix();
    Matrix4 shifted = matrix;
    matrixPreMultiply(shifted, matrixTranslation(static_cast<float>(-bx), static_cast<float>(-by), 0));
    layer->setMatrixDirectly(shifted);
    const bool rendered = renderObjectIntoImageSplit(0, 0, bw, bh, bounds.get());
    layer->setMatrixDirectly(matrix);
    m_userInterface->performUIAction(KReportProgress, 0.2, 0);
    if (rendered) {
        auto* picture = new ImageSplitLayer(-1);
        picture->getImageSplit()->assign(*bounds);
        layers->insertLayer(picture, layers->getCount());
        if (unloaded)
            layer->unloadTextures();
        const int index = layers->findLayerById(picture->getLayerId());
        m_userInterface->performUIAction(KRenderObjectPicture, index,
                                         static_cast<double>((static_cast<std::int64_t>(bw) << 16) | bh));
        std::unique_ptr<PhotoEditorLayer> removed(layers->removeLayer(layers->findLayerById(picture->getLayerId())));
        if (removed)
            removed->releaseTiles();
    }
    bounds->releaseAll();
    if (unloaded && layers->getCurrentLayer())
        layers->loadMissingTextures(0.8, 1.0);
    m_userInterface->performUIAction(KReportProgress, 1.0, 0);
    m_userInterface->performUIAction(KShowWaitingMessage, 0, 0);
}

bool MoveMePhotoEditorTool::renderObjectIntoImageSplit(int x, int y, int w, int h, ImageSplit* target)
{
    AnimatedMoveObjectLayer* layer = object();
    return layer && MoveObjectStamp(*layer, *m_editor).intoPicture(x, y, w, h, target);
}
