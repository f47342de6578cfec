// The long operations of Move Me that make the object: lifting the marked
// pixels into an object layer, filling the hole they leave and refining the
// marks; and the action table that reaches every operation.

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
#include "opengl/photoeditor/tools/moveme/hole_memory.h"
#include "opengl/photoeditor/tools/moveme/move_geometry.h"
#include "opengl/photoeditor/tools/moveme/move_object_stamp.h"
#include "opengl/photoeditor/tools/moveme/moveme_photo_editor_tool.h"
#include "opengl/photoeditor/undo_data_store.h"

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

// Marks are kept as lowered alpha, so a pixel counts as marked when its alpha is at or below this
// value: 204 is marked, 205 is not. The bounds of a refined selection and the mask of the lifted
// object both compare with it, which keeps the two in agreement on what is selected.
constexpr int kMarkThreshold = 204;
// In image pixels, for each side separately. createMoveObject checks it before it starts the
// worker, and extractObjectFromSelection checks it again on the rectangle it really lifts.
constexpr int kMinimumObjectSide = 5;
constexpr double kTransformDuration = 0.3;
constexpr double kHalfPi = 1.5707963267948966;
/// Main-thread end of a layer operation the worker has done.
constexpr double kOperationDone = -1.0;

const char* const kNoSource = "There is nothing around the marked area to fill it from.";
const char* const kFillMemory = "Not enough free memory to remove background.";
const char* const kRefineMemory = "Not enough free memory to optimize selection.";
const char* const kUnreadable = "The marked area could not be read from the photo.";
const char* const kUndoDataNotSaved = "The undo data could not be saved. Check your disk.";

/// The bounding box of the marked pixels (alpha ≤ 204) of an RGBA region.
bool markedBounds(const std::vector<std::uint8_t>& rgba, int w, int h, int box[4])
{
    // The box starts inside out, so the first marked pixel sets all four sides. With no marked
    // pixel box[2] stays at -1, and that is what the return value tests. The sides are inclusive
    // and relative to the region, not to the photo.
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
    // The margin grows in steps because the division is whole: a box 1300 wide and 400 high gives
    // 1300 / 600 = 2, so m = 170. Each axis then takes at least a third of its own extent, here
    // 433 across and 170 down, so that a large hole has surroundings in proportion to fill from.
    const int m = (std::max(dx, dy) / 600) * 30 + 110;
    const int mx = std::max(m, dx / 3);
    const int my = std::max(m, dy / 3);
    const int x0 = std::max(m_state.retouch_min_x - mx, 0);
    const int y0 = std::max(m_state.retouch_min_y - my, 0);
    // x1 and y1 are the last column and row inside the region, hence the + 1 in the size. In a
    // photo 1000 wide, a box from 100 to 200 gives x0 = 0, x1 = 310 and a width of 311. A box
    // wholly outside the photo comes out with a zero side, which fillHole turns away.
    const int x1 = std::min(W - 1, m_state.retouch_max_x + mx);
    const int y1 = std::min(H - 1, m_state.retouch_max_y + my);
    return {x0, y0, std::max(x1 - x0 + 1, 0), std::max(y1 - y0 + 1, 0)};
}

// Built like holeRegion but from the selection box and with a narrower margin: an extent of 700 by
// 100 gives m = 25, then 140 across and 25 down. Here x1 and y1 are ends that lie one past the
// region, clamped to W and H, so the size is the plain difference. Mixing the two conventions
// would shift the region's edge by a pixel.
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

// The pixel budget turned into bytes at four per pixel. If the shell doesn't answer the request
// the floor is 0, and fillHole then goes by the reported free memory alone.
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
        // This action runs twice. The first call, with b = 0, starts the worker, which comes back
        // with b = 1.0 and does the work there.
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
        // Asked for by a button, or by the copy's finish before it records
        // the object: a disk that takes no step is told once, and the
        // selection is cleared all the same.
        clearSelection();
        commitChoice(0, 0);
        return 0;
    case KHasSelection:
        return m_state.selectionValid(imageWidth(), imageHeight()) ? 1 : 0;
    case KRunRetouch:
        cancelRedrawHold();
        // Returns 1 whatever fillHole met. The outcome is left in m_processing_buffer and
        // m_fill_failure, where finishProcessing reads it.
        onWorker([this] { fillHole(); });
        return 1;
    case KFinishProcessing:
        finishProcessing();
        return 0;
    case KSetExtractionMode:
        extraction_mode = static_cast<int>(a);
        return 0;
    case KGetExtractionMode:
        return extraction_mode;
    case KOptimizeSelection: {
        bool refined = false;
        // The capture by reference holds because onWorker runs the work before it returns. If the
        // work throws, refined keeps its false and the caller is told that nothing was refined.
        onWorker([this, &refined] { refined = optimizeSelection(); });
        return refined ? 1 : 0;
    }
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
        // The size is the distance between two mapped corners, so it follows the object's scale
        // and is not upset by its rotation. A layer 200 wide at half scale, turned a quarter turn,
        // maps the corners 0 apart in x and 100 apart in y, and hypot gives 100.
        const ViewPoint o = layer->layerToImage(0, 0);
        const ViewPoint p = width ? layer->layerToImage(float(layer->getWidth()), 0)
                                  : layer->layerToImage(0, float(layer->getHeight()));
        return std::hypot(p.x - o.x, p.y - o.y);
    }
    case KAddImage:
        // The address of the picture travels in the double argument, which holds whole numbers
        // exactly up to 2^53. The caller must pass nothing but the address of an ImageSplit in a.
        return addImage(reinterpret_cast<ImageSplit*>(static_cast<std::uintptr_t>(a)), b != 0);
    case KTransformObject:
        transformObject(static_cast<int>(a), b);
        return 0;
    case KObjectLayerOperation:
        return layerOperation(static_cast<int>(a), b);
    case KGetObjectParameter: {
        const int which = static_cast<int>(a);
        // The comparison of a with its truncated value turns away fractions: 1.5 becomes 1 and is
        // refused instead of being read as the saturation.
        if (which < 0 || which > 2 || a != which)
            return kActionNotTaken;
        return objectParameter(which == 0 ? "transparency" : which == 1 ? "saturation" : "smoothness");
    }
    case KIsTouchOnCanvasObject: {
        const AnimatedMoveObjectLayer* layer = object();
        return layer && layer->isOnSelection(static_cast<float>(a), static_cast<float>(b)) ? 1 : 0;
    }
    case KCreateMoveObject:
        // createMoveObject starts the worker with a = 1.0, which lifts the object, and has the end
        // reported with a = 0, which shows it.
        if (a != 0)
            extractObjectFromSelection();
        else
            finishMoveObject();
        return 0;
    default:
        return kActionNotTaken;
    }
}

// Kinds 0 and 1 flip the object along one axis or the other, 2 and 3 turn it a quarter turn in
// opposite directions. The shell hears of every kind, with second passed on unchanged, but a kind
// outside 0 to 3 moves nothing and is not recorded.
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

// One action in three phases, told apart by second: 0 checks and starts the worker, 1.0 is the
// work itself, and kOperationDone is the end on the main thread. Operation 0 merges the object
// into the photo, and any other value duplicates it.
double MoveMePhotoEditorTool::layerOperation(int operation, double second)
{
    if (second == kOperationDone) {
        // Back on the main thread after the worker merged or duplicated.
        // A merge that had no memory leaves the object as a duplicate does.
        if (operation == 0 && !object()) {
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
        // Refused before the waiting message is put up, since no worker would run to take it down
        // again.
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
    // On the worker. The waiting message goes however the work ends, and
    // before a refusal is told.
    struct WaitingMessage {
        PhotoEditorUserInterface* ui;
        ~WaitingMessage() { ui->performUIAction(KShowWaitingMessage, 0, 0); }
    };
    // Stays true when the operation throws for lack of disk space, because the assignment is then
    // not reached. This keeps the memory message below from being shown for a failure of the disk.
    bool done = true;
    {
        const WaitingMessage waiting{m_userInterface};
        // A disk that takes no step leaves the merge or the copy drawn, as
        // any change drawn whole: it stays a change of the tool, Apply
        // offered, to be recorded once the disk takes it. The user hears of
        // the disk once.
        const bool toldAlready = UndoDataManager::instance().isDiskFailureTold();
        try {
            done = operation == 0 ? mergeObject() : duplicateObject();
        } catch (const PhotoEditorError& error) {
            // Other errors are not this method's to settle and go on to the caller. The waiting
            // message still goes, through the destructor.
            if (error.code() != PhotoEditorErrorCode::KDiskSpace)
                throw;
            BRELVO_ERROR("the %s object could not be recorded: %s", operation == 0 ? "merged" : "duplicated",
                         error.what());
            m_state.has_changes = true;
            if (!toldAlready)
                m_userInterface->displayModalMessage(kUndoDataNotSaved);
        }
    }
    // Without memory to match the object to its ground nothing is laid in.
    if (!done)
        m_userInterface->displayModalMessage(kObjectMemory);
    return 0;
}

// Creating the object.

bool MoveMePhotoEditorTool::createMoveObject()
{
    // Raised before the checks, so each refusal below has to lower it again. On the way that
    // succeeds finishMoveObject lowers it. A new early return must do the same.
    m_creating_object = true;
    const int W = imageWidth();
    const int H = imageHeight();
    // The marks are clipped to the photo and both ends count: a box from 10 to 14 is 5 wide and is
    // accepted, one from 10 to 13 is 4 wide and is refused.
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
    // The former object goes before the free space is checked, so it is gone even when that check
    // refuses the new one. With layer_id back at -1, a lift that fails later cannot be mistaken
    // for the old object.
    removeObject();
    if (!checkFreeSpaceForImage()) {
        BRELVO_LOG("Not enough free space to load selected object.");
        m_creating_object = false;
        return false;
    }
    m_userInterface->createBackgroundThreadWithGLContext(KCreateMoveObject, KCreateMoveObject, 1.0, 0, 0, 0);
    return true;
}

// The layer array hands the layer over, and the unique_ptr deletes it once its tiles are released.
// The id is reset even if the array no longer holds the layer, so a second call does nothing.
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

// Reports no result. A lift that fails leaves layer_id at the -1 that createMoveObject saw to, and
// finishMoveObject learns of the failure from object() being null.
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
    // The rectangle is in photo coordinates, while the split image is read in its own, in which
    // the photo starts at m_image_startx, m_image_starty. The reads and writes further down add
    // the same offset.
    m_imageSplit->readRect(buffer.data(), static_cast<int>(region[0]) + m_imageSplit->m_image_startx,
                           static_cast<int>(region[1]) + m_imageSplit->m_image_starty, size[0], size[1], 0, false);
    bool any = false;
    for (std::size_t i = 3; i < buffer.size(); i += 4) {
        // Turns the marks into the object's opacity: a marked pixel, say with alpha 10, becomes
        // fully opaque at 255, and one with alpha 230 becomes 0. The colours stay as read. If
        // nothing was marked no layer is made.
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
            layer->setPhotoEdges({.left = region[0] <= 0,
                                  .top = region[1] <= 0,
                                  .right = region[2] >= static_cast<float>(W - 1),
                                  .bottom = region[3] >= static_cast<float>(H - 1)});
            // Moves the layer by the difference between where it lies and the corner of the marked
            // box, so that the object starts exactly over the pixels it was lifted from.
            layer->transformBy(0, 0, r[0] - layer->objectPosition()[0], r[1] - layer->objectPosition()[1], 0, 1);
            // The id must be read before release() empties the pointer. From the insertion on the
            // array holds the layer, and removeObject gets it back from there. The index
            // getCount() puts it on top of the others.
            m_state.layer_id = layer->getLayerId();
            PhotoEditorLayerArray* layers = m_editor->getLayerArray();
            layers->insertLayer(layer.release(), layers->getCount());
        } else {
            layer->releaseTiles();
        }
    }
    // The object stays undrawn until a later step on the main thread, or the commit of the filled
    // hole, raises this again.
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
    // Mode 1 moves the object, so the hole it leaves has to be filled and the work goes on in
    // finishProcessing. Any other mode copies it: the photo stays whole, the marks are cleared and
    // the step is recorded right here.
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
        // The copy is made: a disk that cannot take its undo data is told,
        // and the waiting message still goes.
        commitChoice(m_object_progress_to, 1.0);
        layer->refreshSelection(false);
        m_userInterface->performUIAction(KShowWaitingMessage, 0, 0);
        incrementUsage("Object_was_Copied");
    }
    setNeedsRedraw();
}

// Filling the hole and refining, on the shell's worker.

void MoveMePhotoEditorTool::onWorker(const std::function<void()>& work)
{
    // However the work ends, its completion runs on the main thread and
    // tells why nothing changed; the photo stays as it was.
    m_refine_failure = kRefineMemory;
    // bad_alloc has to be caught first because it derives from std::exception. m_refining, which
    // both operations set before they allocate, chooses the text for a lack of memory.
    try {
        work();
        return;
    } catch (const std::bad_alloc&) {
        m_fill_failure = m_refining ? kRefineMemory : kFillMemory;
    } catch (const std::exception& error) {
        BRELVO_ERROR("%s (%s)", kUnreadable, error.what());
        m_fill_failure = kUnreadable;
        m_refine_failure = kUnreadable;
    }
    // An empty buffer is the sign of failure for finishProcessing, so half-finished pixels must
    // not be left here to be written into the photo.
    m_processing_buffer.clear();
}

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
    // Twice the size of the four-byte buffer allocated below: a region of 1000 by 800 asks for
    // 6,400,000 bytes. Starting the product with 8.0 keeps it in floating point, where a large
    // region cannot overflow an int.
    const double need = 8.0 * region.width * region.height;
    const double available = std::max<double>(m_userInterface->getAvailableMemory(), reserveFloor());
    if (need > available && !makeRoomForHole(need, available)) {
        BRELVO_ERROR("Not enough free memory to perform retouching in Move Me.");
        m_fill_failure = kFillMemory;
        return;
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
        // makeRoomForHole may just have freed textures of the photo, so they are loaded again
        // before the pixels are read from them.
        m_imageSplit->loadMissingTextures(0, 0);
        m_imageSplit->readRect(m_processing_buffer.data(), region.x + m_imageSplit->m_image_startx,
                               region.y + m_imageSplit->m_image_starty, region.width, region.height, 0, false);
    }
    // The image works on m_processing_buffer itself. The grown hole and the fill land there, and
    // finishProcessing writes that same buffer back.
    CImage image(m_processing_buffer.data(), region.width, region.height, false);
    // The object's outline leaves a thin trace of it round the hole; the
    // hole takes it in. The work scale follows the photo, as in Retouch, so
    // that the fill copies pieces large enough to carry the surroundings'
    // texture rather than a patchwork of small blocks.
    const int W = imageWidth();
    const int H = imageHeight();
    algorithms::growHole(image, kHoleRimWorkPixels * algorithms::removalScale(region.width, region.height, W, H));
    const RemovalResult result = retouchImage(image, W, H, progressJob(m_object_progress_to, 0.9));
    // Any result but a complete fill empties the buffer, so that the photo is left as it was. Of
    // these, the lack of a source alone sets a message.
    if (result != RemovalResult::KFilled) {
        if (result == RemovalResult::KNoSource)
            m_fill_failure = kNoSource;
        m_processing_buffer.clear();
    }
}

// Gives up the object's textures first and the photo's after them, as far as the plan asks.
// Returns false if even that would not cover the need.
bool MoveMePhotoEditorTool::makeRoomForHole(double need, double available)
{
    const GLLock::Scope gl;
    AnimatedMoveObjectLayer* layer = object();
    ImageSplit* objectImage = layer ? layer->getImageSplit() : nullptr;
    int loaded = 0;
    if (objectImage)
        for (int i = 0; i < objectImage->tileCount(); ++i)
            loaded += objectImage->m_texture_arr[i] != 0 ? 1 : 0;
    // The bytes of one tile texture at four per pixel: a tile of 1024 by 1024 takes 4,194,304.
    const double tileBytes = objectImage ? 4.0 * objectImage->m_tex_size * objectImage->m_tex_size : 0.0;
    const moveme::HoleMemoryPlan plan =
        moveme::planHoleMemory(need, available, loaded, tileBytes, m_imageSplit->getTextureBytes());
    // The plan must not ask for more object tiles than are loaded. Without an object loaded is 0
    // and objectImage is null, so the plan has to answer 0 here.
    if (plan.objectTiles > 0) {
        // On file first: the object's textures load again once the hole is filled.
        objectImage->saveAllTilesToFiles(0, 0);
        int released = 0;
        for (int i = objectImage->tileCount() - 1; i >= 0 && released < plan.objectTiles; --i)
            if (objectImage->m_texture_arr[i] != 0) {
                m_editor->releaseTexture(objectImage->m_texture_arr[i]);
                ++released;
            }
    }
    // Object tiles may already have been released when this refuses. finishProcessing loads them
    // again on its failure branch.
    if (!plan.enough)
        return false;
    // The amount is held to the largest int before the cast, as converting a larger double to int
    // is undefined: 3e9 is passed on as 2147483647.
    if (plan.documentBytes > 0)
        freeTextureMemory(static_cast<int>(std::min(plan.documentBytes, 2147483647.0)));
    return true;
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
        // Draws the marks as they are before the refinement and keeps that picture, from which
        // onScheduledCommitFinished starts the transition to the refined ones.
        m_editor->draw();
        saveScreenSnapshot();
    }
    const int W = imageWidth();
    const int H = imageHeight();
    // The selection box is empty or inside out when nothing was marked since the last refinement,
    // as finishProcessing resets it to INT_MAX and INT_MIN. The whole retouch box is refined
    // instead.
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
    // Room is sought in steps: first the editor drops what it can, then memory is measured anew,
    // and last the photo's own textures are counted in. With 50 MB needed and 30 free, textures of
    // 15 MB lead to a refusal, while 25 MB let it go on. A refusal leaves the buffer empty, and
    // onWorker has already set the message for it.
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
    optimizeSelectionWithGrabCut(image, progressJob(0.01, 1.0, KSelectionRefinementSeed));
    return true;
}

void MoveMePhotoEditorTool::finishProcessing()
{
    m_imageSplit->loadMissingTextures(0, 0);
    const base::IntRect region = m_processing_rect;
    // For the branches that commit nothing. Where a commit is scheduled, onScheduledCommitFinished
    // makes the same two calls once it is done, so calling this there too would end the wait
    // early.
    const auto restartFrames = [this] {
        m_userInterface->performUIAction(KSetAnimationRunning, 1, 0);
        m_userInterface->performUIAction(KShowWaitingMessage, 0, 0);
    };
    if (m_filling_hole) {
        if (!m_processing_buffer.empty()) {
            // The pixels go back to the rectangle they were read from, so m_processing_rect must
            // stay unchanged between the worker's read and this write.
            m_imageSplit->writeRect(m_processing_buffer.data(), region.x + m_imageSplit->m_image_startx,
                                    region.y + m_imageSplit->m_image_starty, region.width, region.height, 0, false,
                                    nullptr, false);
            m_processing_buffer.clear();
            // clear() alone keeps the capacity. This asks for the memory back before the commit
            // begins.
            m_processing_buffer.shrink_to_fit();
            // m_filling_hole stays raised on purpose: commitChangesLocked and
            // onScheduledCommitFinished both branch on it. The progress goes on from 0.9, where
            // the fill ended.
            scheduleCommit(0.9, 1.0);
        } else {
            restartFrames();
            if (!m_fill_failure.empty())
                m_userInterface->displayModalMessage(m_fill_failure);
            m_filling_hole = false;
            // The object appears even though its hole was not filled. Its textures are loaded
            // first because makeRoomForHole may have released some of them.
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
            // The box is relative to the region, so the region's origin is added: with region.x =
            // 90 and box[0] = 12 the left side is 102. It must be measured before the buffer is
            // cleared. If no pixel is marked the boxes stay as they are.
            if (markedBounds(m_processing_buffer, region.width, region.height, box))
                m_state.grow(region.x + box[0], region.y + box[1], region.x + box[2], region.y + box[3]);
            m_imageSplit->writeRect(m_processing_buffer.data(), region.x + m_imageSplit->m_image_startx,
                                    region.y + m_imageSplit->m_image_starty, region.width, region.height, 0, false,
                                    nullptr, false);
            m_processing_buffer.clear();
            m_processing_buffer.shrink_to_fit();
            // Comes after grow(), so that the selection box ends up empty. Marks made from now on
            // start a box of their own, and without any the next refinement takes the retouch box.
            m_state.selection_min_x = m_state.selection_min_y = INT_MAX;
            m_state.selection_max_x = m_state.selection_max_y = INT_MIN;
            scheduleCommit(0.3, 1.0);
        } else {
            restartFrames();
            m_userInterface->displayModalMessage(m_refine_failure);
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
        // The marks went with the filled hole, so the boxes are emptied before the commit for the
        // recorded state to match the photo.
        m_state.emptyBoxes();
        if (AnimatedMoveObjectLayer* layer = object()) {
            // Loading the object's textures takes the first tenth of the progress: for 0.9 to 1.0
            // it runs to 0.91, and the commit goes on from there.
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
        // Lowered here, after the commit that depended on it, so that the next operation starts
        // with neither flag left over.
        m_filling_hole = false;
        markTemporaryState();
        m_userInterface->onFinishAnimation();
        if (AnimatedMoveObjectLayer* layer = object())
            layer->showSelection(false);
        setApplyButton(false);
    } else {
        m_refining = false;
        // The snapshot is the one optimizeSelection saved. When the shell wants no transition, the
        // end of the animation is reported at once instead.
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
