/*
 * Lets the user mark part of a photo with a lasso or brush, turn the marked part into a movable
 * layer, and adjust that layer by touch and sliders. Marks are kept in the alpha of the photo's
 * tiles, while TMoveMeState holds their bounds, the id of the object layer and the panel flags. A
 * gesture runs through beginGesture, processPinch and endGesture, which commits the result to the
 * undo queue. After a history step, followRestoredState brings the menu, panels and parameters in
 * line with the restored state. The object layer is found by id through object() at each use,
 * since a history step or layer swap can replace it.
 */
#include "opengl/photoeditor/tools/moveme/moveme_photo_editor_tool.h"

#include "base/log.h"
#include "menus/gl_menu_factory.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/pe_data.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/session/serialize_factory.h"
#include "opengl/photoeditor/session/session_storage.h"
#include "opengl/photoeditor/textures_renderer.h"
#include "opengl/photoeditor/tools/moveme/move_geometry.h"
#include "opengl/photoeditor/tools/picture_marks.h"
#include "opengl/photoeditor/tools/tool_factory.h"
#include "opengl/photoeditor/tools/tool_state_object.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

using enum PhotoEditorActionId;

namespace {

// A mark is a pixel of the photo with alpha 128 instead of 255. drawImage blends the photo over
// the mark colour, so a marked pixel shows about half of each (128 / 255 is roughly 0.50).
constexpr int kMarkedAlpha = 128;
constexpr int kUnmarkedAlpha = 255;
/// A tap on the marks opens the selection panel after this long, unless a second tap came.
constexpr double kTapPanelDelay = 0.7;
// Share of half the loupe's size that isLoupeVisible counts as covered on each side of the finger.
constexpr float kLoupeReach = 0.84f;
// Photo alpha at the end of a transition: progress 0.5 gives 125, progress 1.0 gives 250.
constexpr float kTransitionAlpha = 250.0f;
/// Only an object covering less than this share of the drawing area takes touches.
constexpr float kSmallObjectShare = 0.75f;
constexpr const char* kItemName = "Color";

// Start values for one slider. Slot 0 is the value that objectParameter reads; the other slots are
// copied along with it.
struct ParameterReset {
    const char* name;
    std::array<float, 5> value;
};
constexpr ParameterReset kParameterResets[] = {
    {"color", {0, 0, 1, 1, 0.55f}},
    {"transparency", {1.0f, 0, 100, 0, 0}},
    {"saturation", {0.5f, 0, 100, 0, 0}},
    {"smoothness", {0.2f, 0, 100, 0, 0}},
    {"edge_size", {1.0f, 0, 100, 0, 0}},
};

// The box must have some width and height and overlap the picture at least partly. Both
// comparisons of its own corners are strict, so a box of one point, such as 5,5 to 5,5, fails, and
// so does the inverted box that emptyBoxes leaves.
bool boxValid(int x0, int y0, int x1, int y1, int width, int height)
{
    return x0 < x1 && y0 < y1 && x1 >= 0 && y1 >= 0 && x0 < width && y0 < height;
}

}  // namespace

// The record.

void TMoveMeState::serialize(SessionStorage* storage)
{
    // The same calls serve saving and loading, so the strings are the keys under which a stored
    // session holds these fields.
    serializeValue(storage, "retouch_min_x", retouch_min_x);
    serializeValue(storage, "retouch_min_y", retouch_min_y);
    serializeValue(storage, "retouch_max_x", retouch_max_x);
    serializeValue(storage, "retouch_max_y", retouch_max_y);
    serializeValue(storage, "selection_min_x", selection_min_x);
    serializeValue(storage, "selection_min_y", selection_min_y);
    serializeValue(storage, "selection_max_x", selection_max_x);
    serializeValue(storage, "selection_max_y", selection_max_y);
    serializeValue(storage, "no_selection_state_id", no_selection_state_id);
    serializeValue(storage, "apply_visible", apply_visible);
    serializeValue(storage, "popup_visible", popup_visible);
    serializeValue(storage, "has_changes", has_changes);
    serializeValue(storage, "move_object_tool", move_object_tool);
    serializeValue(storage, "layer_id", layer_id);
}

// Sets the boxes inside out so that the first grow replaces both ends: min(INT_MAX, 40) and
// max(INT_MIN, 40) both give 40. Until then both validity tests fail.
void TMoveMeState::emptyBoxes()
{
    retouch_min_x = retouch_min_y = selection_min_x = selection_min_y = INT_MAX;
    retouch_max_x = retouch_max_y = selection_max_x = selection_max_y = INT_MIN;
}

// Widens both boxes by the same corners. They can grow here but not shrink, and nothing is
// clipped, so the caller must pass coordinates within the picture.
void TMoveMeState::grow(int x0, int y0, int x1, int y1)
{
    retouch_min_x = std::min(retouch_min_x, x0);
    retouch_min_y = std::min(retouch_min_y, y0);
    retouch_max_x = std::max(retouch_max_x, x1);
    retouch_max_y = std::max(retouch_max_y, y1);
    selection_min_x = std::min(selection_min_x, x0);
    selection_min_y = std::min(selection_min_y, y0);
    selection_max_x = std::max(selection_max_x, x1);
    selection_max_y = std::max(selection_max_y, y1);
}

// Tests the retouch box, despite the name. This is the test that decides whether a stroke is
// committed, whether marks are drawn and whether there is anything to clear.
bool TMoveMeState::selectionValid(int width, int height) const
{
    return boxValid(retouch_min_x, retouch_min_y, retouch_max_x, retouch_max_y, width, height);
}

// Tests the selection box. grow and emptyBoxes change both boxes alike, so the two tests differ
// only after something else has written one of them.
bool TMoveMeState::refinementValid(int width, int height) const
{
    return boxValid(selection_min_x, selection_min_y, selection_max_x, selection_max_y, width, height);
}

// Life.

MoveMePhotoEditorTool::MoveMePhotoEditorTool()
{
    // The menu needs its tool before build runs. createMenu may give nothing, in which case
    // m_glMenu stays empty and menuCommand does nothing.
    if (auto menu = GLMenuFactory().createMenu(static_cast<int>(PhotoEditorMenuType::KMoveMe))) {
        menu->setToolInterface(this);
        menu->build();
        m_glMenu = std::move(menu);
    }
    MyGL::genFramebuffers(1, &m_framebuffer);
    // Inside a constructor this call resolves to this class's own version, which skips the object
    // layer while m_editor is not set.
    onGLContextCreated();
}

MoveMePhotoEditorTool::~MoveMePhotoEditorTool()
{
    // Zero is the GL name for no framebuffer of our own, so there is nothing to delete.
    if (m_framebuffer != 0)
        MyGL::deleteFramebuffers(1, &m_framebuffer);
}

const std::string& MoveMePhotoEditorTool::staticTypeName()
{
    static const std::string name = "MoveMePhotoEditorTool";
    return name;
}

// Starts a fresh session on the photo. A refused activation returns before anything is changed;
// after that the state is cleared first and recorded second, so the history begins with a point
// that has no marks and no object.
bool MoveMePhotoEditorTool::attach(PhotoEditor* editor)
{
    if (!canActivate(editor))
        return false;
    PhotoEditorToolCommon::attach(editor);
    setNeedsRedraw();
    m_processing_buffer.clear();
    // Dropping to no tool lets the lasso choice at the end count as a change; setActiveTool
    // returns early when tool and size are the same as before.
    m_activeTool = KMoveMeNoTool;
    m_stroke_moved = drag_mode = m_filling_hole = show_selection_panel = false;
    m_state.apply_visible = m_state.popup_visible = false;
    m_state.layer_id = -1;
    m_state.emptyBoxes();
    draw_move_object = true;
    // Must follow emptyBoxes and the reset of layer_id, because clearSelection and detach go back
    // to the point recorded here.
    markTemporaryState();
    m_undoQueue.takeSnapshot();
    saveActiveState();
    setActiveTool(KMoveMeLasso, 0);
    return true;
}

void MoveMePhotoEditorTool::detach(bool keepChanges)
{
    // Workers may be rewriting the photo or the object, so they are stopped before the history
    // moves or the base class detaches.
    stopWorkerActions();
    if (keepChanges)
        restoreTemporaryState();
    PhotoEditorToolCommon::detach(keepChanges);
}

void MoveMePhotoEditorTool::onGLContextCreated()
{
    PhotoEditorToolCommon::onGLContextCreated();
    if (m_editor)
        if (AnimatedMoveObjectLayer* layer = object())
            layer->loadMissingTextures(0, 0);
}

// The lookup by id finds the layer in the array that is now in place, so no pointer into the
// former array is used.
void MoveMePhotoEditorTool::onLayerArraySwapped()
{
    PhotoEditorToolCommon::onLayerArraySwapped();
    if (AnimatedMoveObjectLayer* layer = object())
        layer->refreshSelection(false);
}

// Zero without a split makes boxValid reject a box that starts at 0 or beyond, so callers need no
// extra null check for the bounds.
int MoveMePhotoEditorTool::imageWidth() const { return m_imageSplit ? m_imageSplit->m_image_width : 0; }
int MoveMePhotoEditorTool::imageHeight() const { return m_imageSplit ? m_imageSplit->m_image_height : 0; }

// Null when no id is set, when there is no editor, when the layer has gone from the array or when
// the id belongs to a layer of another type. Callers must test the result and should not keep the
// pointer across a history step.
AnimatedMoveObjectLayer* MoveMePhotoEditorTool::object() const
{
    if (m_state.layer_id < 0 || !m_editor)
        return nullptr;
    PhotoEditorLayerArray* layers = m_editor->getLayerArray();
    const int index = layers ? layers->findLayerById(m_state.layer_id) : -1;
    return index < 0 ? nullptr : dynamic_cast<AnimatedMoveObjectLayer*>(layers->getLayer(index));
}

// Menu and shell messages.

void MoveMePhotoEditorTool::menuCommand(PhotoEditorActionId id, double a, double b)
{
    if (m_glMenu)
        m_glMenu->performAction(static_cast<int>(id), a, b);
}

void MoveMePhotoEditorTool::showPanel(int which) { menuCommand(KShowPanel, which); }
void MoveMePhotoEditorTool::closePanel(int which) { menuCommand(KClosePanel, which); }

void MoveMePhotoEditorTool::setApplyButton(bool shown)
{
    // The flag is stored even when there is no main menu. followRestoredState, updateUndoRedoState
    // and serialize replay it, which is how the button follows undo and a reloaded session.
    if (PhotoEditorGLMenu* mainMenu = m_editor->getMainMenu())
        mainMenu->performAction(static_cast<int>(KSetApplyButtonVisibility), shown ? 1 : 0, 1);
    m_state.apply_visible = shown;
}

// Sub-tools.

void MoveMePhotoEditorTool::setActiveTool(int subTool, int size)
{
    // Once an object exists, object mode cannot be left through this method: with layer_id 7 and
    // the object tool active, a request for the lasso does nothing. followRestoredState gets round
    // this by setting m_activeTool directly.
    if ((m_activeTool == KMoveMeObject && m_state.layer_id != -1) ||
        (subTool == m_activeTool && size == static_cast<int>(m_brushSize)))
        return;
    m_activeTool = subTool;
    updateBrushRadius(size);
    m_lasso.clear();
    m_userInterface->performUIAction(KActiveToolChanged, subTool, size);
    menuCommand(KActiveToolChanged, subTool, size);
    // Choosing a marking tool turns the automatic selection panel back on and remembers tool and
    // size as the last ones used for selecting.
    if (subTool == KMoveMeLasso || subTool == KMoveMeBrush || subTool == KMoveMeEraser) {
        auto_show_right_panel = true;
        m_last_selection_tool = subTool;
        m_last_selection_size = size;
    }
    // Picking the object tool is what creates the object, unless one is there or already being
    // made.
    if (subTool == KMoveMeObject && !object() && !m_creating_object) {
        if (extraction_mode == 1) {
            const base::IntRect region = holeRegion();
            // Counts 8 bytes for each pixel of the region, so 1000 by 500 needs 4,000,000.
            // Negative sides count as zero. The product is kept in double, where a large region
            // cannot overflow an int.
            const double need = 8.0 * std::max(region.width, 0) * std::max(region.height, 0);
            const double reserve = reserveFloor();
            // The reported free memory is raised to the reserve if it is lower, and the bytes held
            // by the photo's own textures are added on top.
            const double available = std::max<double>(m_userInterface->getAvailableMemory(), reserve) +
                                     (m_imageSplit ? m_imageSplit->getTextureBytes() : 0);
            if (need >= available) {
                m_userInterface->displayModalMessage("Not enough free memory to move object.");
                // The nested call passes the guard at the top because layer_id is still -1. It
                // also tells the shell and the menu that no tool is active.
                setActiveTool(KMoveMeNoTool, static_cast<int>(m_brushSize));
                return;
            }
        }
        m_object_progress_from = 0.0;
        // With extraction_mode 1 the making of the object fills the progress bar up to 0.4 and
        // leaves the rest for work that follows; otherwise it takes the whole bar.
        m_object_progress_to = extraction_mode == 1 ? 0.4 : 1.0;
        m_userInterface->performUIAction(KShowWaitingMessage, 1, 0);
        // On failure the waiting message is taken down here and the tool falls back to none; on
        // success it stays up after this method returns.
        if (!createMoveObject()) {
            m_userInterface->performUIAction(KShowWaitingMessage, 0, 0);
            setActiveTool(KMoveMeNoTool, static_cast<int>(m_brushSize));
        }
    }
    setNeedsRedraw();
}

// Object parameters.

const std::vector<ToolItemDescription>* MoveMePhotoEditorTool::getItemDescriptions()
{
    // The list is built on first use. parameter makes the same check, so front() is valid there
    // whichever is called first.
    if (m_item_descriptions.empty())
        resetObjectParameters();
    return &m_item_descriptions;
}

ToolParameterDescription* MoveMePhotoEditorTool::parameter(const char* name)
{
    if (m_item_descriptions.empty())
        resetObjectParameters();
    // Points into m_item_descriptions, so the caller can read or change the value in place.
    return &m_item_descriptions.front().parameters.get(name);
}

float MoveMePhotoEditorTool::objectParameter(const char* name) { return parameter(name)->value[0]; }

// Puts each slider back to its table value and creates the single item if it is missing. The layer
// is untouched until applyObjectParameters runs.
void MoveMePhotoEditorTool::resetObjectParameters()
{
    if (m_item_descriptions.empty()) {
        m_item_descriptions.emplace_back();
        m_item_descriptions.front().name = kItemName;
    }
    ToolParameterList& list = m_item_descriptions.front().parameters;
    for (const ParameterReset& reset : kParameterResets) {
        ToolParameterDescription& p = list.get(reset.name);
        p.type = KSlider;
        p.value = reset.value;
        p.defaultValue = reset.value;
        // The colour entry keeps its own numbers in slots 1 and 2: its slot 2 is 1 and would
        // otherwise become 100.
        if (std::string_view(reset.name) != "color") {
            p.value[1] = p.defaultValue[1] = 0;
            p.value[2] = p.defaultValue[2] = 100;
        }
    }
}

// Copies the sliders to the object layer; syncObjectParameters goes the other way. Without an
// object it does nothing, so sliders can be set beforehand.
void MoveMePhotoEditorTool::applyObjectParameters()
{
    AnimatedMoveObjectLayer* layer = object();
    if (!layer || m_item_descriptions.empty())
        return;
    // Works as opacity despite the name: 1.0 gives alpha 255, 0.5 gives 127.5 and 0 makes the
    // object vanish. Values outside 0 to 1 are clamped.
    const float alpha = std::clamp(objectParameter("transparency") * 255.0f, 0.0f, 255.0f);
    layer->setColor(255, 255, 255, alpha);
    layer->setSaturation(objectParameter("saturation"));
    layer->setEdgeSize(objectParameter("edge_size"));
    layer->setSmoothness(objectParameter("smoothness"));
    layer->hideSelection(true);
    setNeedsRedraw();
}

// Reads the sliders back from the layer, which after a history step may hold other values than the
// menu. Alpha is divided by 255 to undo the scaling in applyObjectParameters. Without an object
// the sliders and the menu stay as they are.
void MoveMePhotoEditorTool::syncObjectParameters()
{
    AnimatedMoveObjectLayer* layer = object();
    if (!layer)
        return;
    layer->loadMissingTextures(0, 0);
    layer->refreshSelection(false);
    layer->showSelection(false);
    parameter("transparency")->value[0] = layer->color()[3] / 255.0f;
    parameter("saturation")->value[0] = layer->saturation();
    parameter("edge_size")->value[0] = layer->edgeSize();
    parameter("smoothness")->value[0] = layer->getSmoothness();
    menuCommand(KShowMoveMenu, 1, 0);
}

// There is a single item, so the index is ignored and choosing it means applying the present
// slider values.
void MoveMePhotoEditorTool::selectItem(int) { applyObjectParameters(); }

void MoveMePhotoEditorTool::applyItem() { commitChanges(0, 0); }

void MoveMePhotoEditorTool::setItemParameterValue(int item, const std::string& name, std::span<const float> values)
{
    // Item 0 is the one that exists; other indexes are ignored.
    if (item != 0)
        return;
    ToolParameterDescription* p = parameter(name.c_str());
    // Surplus values are dropped and slots without a new value keep the old one: a span of one
    // number changes slot 0 alone. The layer sees the change when selectItem is called.
    for (std::size_t i = 0; i < values.size() && i < p->value.size(); ++i)
        p->value[i] = values[i];
}

// Marks.

void MoveMePhotoEditorTool::paintBrushSegment(int x0, int y0, int x1, int y1, int radius, int alpha)
{
    // Draws one thick line from the previous point to the present one, so a fast stroke leaves no
    // gaps. Marking and erasing differ just in the alpha written and in whether the bounds grow.
    const int w = imageWidth();
    const int h = imageHeight();
    // A brush of radius 10 from 50,60 to 80,40 grows the boxes to 39,29 and 90,70. Erasing leaves
    // them alone, so they are an outer bound of the marks and not a tight fit. The inner max keeps
    // the clamp limits in order when the picture has no size, as std::clamp requires.
    if (alpha == kMarkedAlpha)
        m_state.grow(std::clamp(std::min(x0, x1) - radius - 1, 0, std::max(w - 1, 0)),
                     std::clamp(std::min(y0, y1) - radius - 1, 0, std::max(h - 1, 0)),
                     std::clamp(std::max(x0, x1) + radius, 0, std::max(w - 1, 0)),
                     std::clamp(std::max(y0, y1) + radius, 0, std::max(h - 1, 0)));
    picturemarks::drawCapsule(*m_imageSplit, x0, y0, x1, y1, radius, alpha);
}

void MoveMePhotoEditorTool::addLassoPoint(int x, int y)
{
    // The callback widens the boxes for each point the lasso reports. A perfectly upright or level
    // line gives a box without width or height, which endGesture then finds invalid and empties.
    m_lasso.extend(m_lasso_start[0], m_lasso_start[1], x, y, imageWidth(), imageHeight(),
                   [this](int px, int py) { m_state.grow(px, py, px, py); });
}

void MoveMePhotoEditorTool::fillLasso()
{
    picturemarks::fillLasso(*m_imageSplit, m_lasso, kMarkedAlpha);
}

// Tries to take the unmarked tiles back from the history and, if that cannot be done, overwrites
// the alpha. The boxes are emptied last because clearMarksInAlpha reads them.
void MoveMePhotoEditorTool::clearSelection()
{
    if (!m_state.selectionValid(imageWidth(), imageHeight()))
        return;
    if (!restoreCleanTiles())
        clearMarksInAlpha();
    m_state.emptyBoxes();
    setNeedsRedraw();
}

bool MoveMePhotoEditorTool::restoreCleanTiles()
{
    // Owns the cloned layer array until the method returns. All the checks that can fail come
    // before the first tile is changed, so a false result leaves the photo intact for the
    // fallback.
    const std::unique_ptr<PhotoEditorLayerArray> clean(
        m_undoQueue.cloneHistoryLayerArray(m_state.no_selection_state_id));
    if (!clean || !m_currentLayer)
        return false;
    const int index = clean->findLayerById(m_currentLayer->getLayerId());
    const ImageSplit* then = index >= 0 ? clean->getLayer(index)->getImageSplit() : nullptr;
    // Tiles are matched by index, which means something only if both splits cut the picture in the
    // same way.
    if (!then || !then->isSameGeometry(*m_imageSplit))
        return false;
    ImageSplit& now = *m_imageSplit;
    // A tile counts as changed when it refers to another saved file than it did at the clean
    // point.
    const auto differs = [&](int i) { return now.m_texture_presave_index[i] != then->m_texture_presave_index[i]; };
    // A tile that the clean point kept only as a texture cannot be taken back from a file.
    for (int i = 0; i < now.tileCount(); ++i)
        if (differs(i) && then->m_texture_presave_index[i] == 0)
            return false;
    for (int i = 0; i < now.tileCount(); ++i) {
        if (!differs(i))
            continue;
        // The present texture and file are released before the index is overwritten, since
        // afterwards the old index would be lost. The clean file is then retained because this
        // split now refers to it beyond the life of the clone.
        m_editor->releaseTexture(now.m_texture_arr[i]);
        m_editor->releaseFile(now.m_texture_presave_index[i]);
        now.m_texture_presave_index[i] = then->m_texture_presave_index[i];
        m_editor->retainFile(now.m_texture_presave_index[i]);
    }
    // Brings the swapped tiles back as textures, read from the files they now name.
    now.loadMissingTextures(0, 0);
    return true;
}

void MoveMePhotoEditorTool::clearMarksInAlpha()
{
    // Marks live in alpha only, so an opaque alpha over the marked tiles
    // gives back the photo as it was.
    const int min[2] = {std::max(m_state.retouch_min_x, 0) + m_imageSplit->m_image_startx,
                        std::max(m_state.retouch_min_y, 0) + m_imageSplit->m_image_starty};
    const int max[2] = {std::min(m_state.retouch_max_x, imageWidth() - 1) + m_imageSplit->m_image_startx,
                        std::min(m_state.retouch_max_y, imageHeight() - 1) + m_imageSplit->m_image_starty};
    TexturesRenderer::fillImageSplitAlphaRect(m_imageSplit, min, max);
}

// Touches.

bool MoveMePhotoEditorTool::onTouch(GLDisplay* display, int x, int y, TouchPhase phase, int touchId)
{
    // The photo or the object is being rewritten on a worker.
    if (isProcessing() || m_commitScheduled)
        return true;
    return PhotoEditorToolCommon::onTouch(display, x, y, phase, touchId);
}

void MoveMePhotoEditorTool::beginGesture(int touchId)
{
    // With an object in place a touch belongs to it, whatever tool was active before.
    if (object())
        setActiveTool(KMoveMeObject, 0);
    // True for the first finger. A second finger turns drawing off, so the marking tools do not go
    // on painting under two fingers.
    const bool single = m_secondTouch.id == -1;
    if (single) {
        m_stroke_moved = false;
        if (m_activeTool == KMoveMeBrush || m_activeTool == KMoveMeEraser) {
            setDrawing(true);
        } else if (m_activeTool == KMoveMeLasso) {
            m_lasso_start[0] = m_firstTouch.image.x;
            m_lasso_start[1] = m_firstTouch.image.y;
            setDrawing(true);
        }
    } else {
        setDrawing(false);
    }
    // The layer receives the touch if it leaves enough of the view free; otherwise the base class
    // handles the gesture alone.
    if (m_activeTool == KMoveMeObject)
        if (AnimatedMoveObjectLayer* layer = object(); layer && isObjectSmallOnScreen()) {
            const TouchTrack* track = trackOf(touchId);
            if (track) {
                bool handled = false;
                layer->touchBegan(touchId, static_cast<int>(track->screen.x), static_cast<int>(track->screen.y),
                                  handled);
                layer->showSelection(false);
                // The mirrored finger starts only when the layer took the real one, and for the
                // first finger alone.
                if (handled && single && m_editor->m_mirrorTouches)
                    beginMirroredTouch(*layer, *track);
            }
        }
    PhotoEditorToolCommon::beginGesture(touchId);
}

// Handles finger movement in general, not just pinching. With an object the move goes to the layer
// in screen coordinates; with a marking tool it paints in image coordinates.
void MoveMePhotoEditorTool::processPinch(int touchId)
{
    if (m_activeTool == KMoveMeObject) {
        if (AnimatedMoveObjectLayer* layer = object()) {
            const TouchTrack* track = trackOf(touchId);
            bool handled = false;
            if (track)
                layer->touchMoved(touchId, static_cast<int>(track->screen.x), static_cast<int>(track->screen.y),
                                  static_cast<int>(track->screen.x - track->previousScreen.x),
                                  static_cast<int>(track->screen.y - track->previousScreen.y), handled);
            if (track && m_mirror.on && touchId == m_firstTouch.id)
                moveMirroredTouch(*layer, *track);
            // Set even if the layer did not take the move, so endGesture treats the gesture as a
            // stroke and not as a tap.
            m_stroke_moved = true;
            if (!handled)
                PhotoEditorToolCommon::processPinch(touchId);
            setNeedsRedraw();
            return;
        }
    }
    // Marking needs the first finger alone, a marking tool and enough free space; the base class
    // sees the move in either case.
    if (touchId == m_firstTouch.id && touchId != -1 && m_secondTouch.id == -1 && m_activeTool != KMoveMeNoTool &&
        m_activeTool != KMoveMeObject && checkFreeSpaceForDrawing()) {
        const int x = static_cast<int>(m_firstTouch.image.x);
        const int y = static_cast<int>(m_firstTouch.image.y);
        const int px = static_cast<int>(m_firstTouch.previousImage.x);
        const int py = static_cast<int>(m_firstTouch.previousImage.y);
        if (m_activeTool == KMoveMeBrush)
            paintBrushSegment(px, py, x, y, getBrushSizeInImage(), kMarkedAlpha);
        else if (m_activeTool == KMoveMeEraser)
            paintBrushSegment(px, py, x, y, getBrushSizeInImage(), kUnmarkedAlpha);
        else if (m_activeTool == KMoveMeLasso)
            addLassoPoint(x, y);
        m_stroke_moved = true;
    }
    PhotoEditorToolCommon::processPinch(touchId);
}

void MoveMePhotoEditorTool::endGesture(int touchId)
{
    // Taken before the base class ends the touch, so it describes the fingers as they were during
    // the gesture.
    const bool single = m_firstTouch.id != -1 && m_secondTouch.id == -1;
    AnimatedMoveObjectLayer* layer = object();
    if (m_activeTool == KMoveMeObject && layer) {
        // The mirrored finger is lifted before the real one, and the flag is cleared below even if
        // the object is gone.
        if (m_mirror.on)
            endMirroredTouch(*layer);
        bool handled = false;
        layer->touchEnded(touchId, 0, 0, handled);
    }
    m_mirror.on = false;
    // A lasso needs at least two recorded points before it is filled. The filling comes before the
    // points are cleared.
    if (m_activeTool == KMoveMeLasso && m_lasso.recorded() >= 2)
        fillLasso();
    m_lasso.clear();
    PhotoEditorToolCommon::endGesture(touchId);
    const bool marking = m_activeTool == KMoveMeLasso || m_activeTool == KMoveMeBrush || m_activeTool == KMoveMeEraser;
    // Kept in a constant because the later steps must judge the stroke as it ended, even after the
    // boxes are emptied.
    const bool valid = m_state.selectionValid(imageWidth(), imageHeight());
    if (single) {
        if (m_stroke_moved) {
            if (drag_mode) {
                m_userInterface->performUIAction(KRunRetouch, 0, 0);
            } else if (marking && auto_show_right_panel) {
                // Opens the selection panel if the stroke left something marked and closes it
                // otherwise. The flag is set before the commit below, so the history step
                // remembers the panel.
                if (valid)
                    showPanel(kSelectionPanel);
                else
                    closePanel(kSelectionPanel);
                m_state.popup_visible = valid;
            }
        } else if (m_activeTool == KMoveMeObject && layer) {
            showPanel(kObjectPanel);
        } else if (show_selection_panel && touchTime() - m_touchDownTime < kTapPanelDelay) {
            show_selection_panel = false;
        } else if (pickPixelAt(static_cast<int>(m_firstTouch.screen.x), static_cast<int>(m_firstTouch.screen.y))) {
            show_selection_panel = true;
        }
        setDrawing(false);
    }
    drag_mode = false;
    // Removes leftover bounds that are not valid, or they would be joined with those of the next
    // stroke.
    if (marking && !valid)
        m_state.emptyBoxes();
    // Taps and gestures that end with two fingers down add no history step. The button is hidden
    // before the commit so that the recorded state holds it hidden.
    if (m_stroke_moved && single && (valid || m_activeTool == KMoveMeObject)) {
        setApplyButton(false);
        commitChanges(0, 0);
    }
    setNeedsRedraw();
}

namespace {
/// The id of the finger that a Ctrl-held pointer stands for.
constexpr int kMirroredTouchId = 0x7FFF0001;
}  // namespace

// Adds a second finger opposite the real one across the centre of the object, so one pointer can
// act as two fingers.
void MoveMePhotoEditorTool::beginMirroredTouch(AnimatedMoveObjectLayer& layer, const TouchTrack& track)
{
    // Bounds from 100,50 to 300,150 give the centre 200,100 in the layer, which is then turned
    // into a screen position. Without a selection the zeros stay and the layer's corner serves as
    // the centre.
    int minx = 0, miny = 0, maxx = 0, maxy = 0;
    if (MoveObjectSelection* selection = layer.selection())
        selection->getBounds(minx, miny, maxx, maxy);
    const ViewPoint c = m_editor->layerToScreen(&layer, (minx + maxx) / 2.0f, (miny + maxy) / 2.0f);
    m_mirror = {true, {c.x, c.y}};
    const Point2 p = m_mirror.of(track.screen);
    bool handled = false;
    layer.touchBegan(kMirroredTouchId, static_cast<int>(p.x), static_cast<int>(p.y), handled);
}

void MoveMePhotoEditorTool::moveMirroredTouch(AnimatedMoveObjectLayer& layer, const TouchTrack& track)
{
    const Point2 p = m_mirror.of(track.screen);
    bool handled = false;
    // The opposite finger moves the opposite way, hence previous minus present: a real move from
    // 100 to 110 is passed as -10.
    layer.touchMoved(kMirroredTouchId, static_cast<int>(p.x), static_cast<int>(p.y),
                     static_cast<int>(track.previousScreen.x - track.screen.x),
                     static_cast<int>(track.previousScreen.y - track.screen.y), handled);
}

void MoveMePhotoEditorTool::endMirroredTouch(AnimatedMoveObjectLayer& layer)
{
    bool handled = false;
    layer.touchEnded(kMirroredTouchId, 0, 0, handled);
    m_mirror.on = false;
}

// Projects the layer's corners to the screen, cuts the shape to the view and compares the visible
// area with a share of the view. In a view of 1000 by 800 the limit is 600,000. No object counts
// as not small, so nothing is sent to a layer.
bool MoveMePhotoEditorTool::isObjectSmallOnScreen() const
{
    AnimatedMoveObjectLayer* layer = object();
    if (!layer)
        return false;
    const float w = static_cast<float>(layer->getWidth());
    const float h = static_cast<float>(layer->getHeight());
    moveme::Polygon quad;
    for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {w - 1, 0.0f}, {w - 1, h - 1}, {0.0f, h - 1}}) {
        const ViewPoint image = layer->layerToImage(x, y);
        const ViewPoint screen = m_editor->imageToScreen(image.x, image.y);
        quad.push_back({screen.x, screen.y});
    }
    const float left = static_cast<float>(m_editor->getViewportLeft());
    const float right = static_cast<float>(m_editor->getViewportRight());
    const float top = static_cast<float>(m_editor->getViewportTop());
    const float bottom = static_cast<float>(m_editor->getViewportBottom());
    const moveme::Polygon view{{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    const moveme::Polygon visible = moveme::clipPolygonByConvexPolygon(quad, view);
    // If less than a triangle is left after cutting, the uncut side lengths are multiplied
    // instead, which matches the area when the object is upright.
    const float area = visible.size() >= 3 ? moveme::polygonArea(visible)
                                           : (quad[1].x - quad[0].x) * (quad[2].y - quad[1].y);
    // A mirrored object runs the other way round: compare magnitudes.
    return std::abs(area) < kSmallObjectShare * (right - left) * (bottom - top);
}

bool MoveMePhotoEditorTool::needsRedraw()
{
    // No timer runs for the delayed panel; it opens on the first call at least 0.7 seconds after
    // the touch went down.
    if (show_selection_panel && touchTime() - m_touchDownTime >= kTapPanelDelay) {
        show_selection_panel = false;
        showPanel(kSelectionPanel);
        m_state.popup_visible = true;
    }
    bool answer = PhotoEditorToolCommon::needsRedraw();
    // Tries the GL lock without waiting. If it is taken elsewhere, the object is not asked this
    // time and the base class's answer stands.
    const GLLock::TryScope gl;
    if (gl.owns())
        if (AnimatedMoveObjectLayer* layer = object(); layer && draw_move_object)
            answer = layer->needsRedraw() || answer;
    return answer;
}

// On top of the base class's rule, the area under the loupe must overlap the picture.
bool MoveMePhotoEditorTool::isLoupeVisible()
{
    if (!PhotoEditorToolCommon::isLoupeVisible() || m_firstTouch.id == -1)
        return false;
    const double metric = m_userInterface->performUIAction(KGetDeviceMetric, 3, 0);
    // If the shell gives no metric, the reach is zero and the touched point itself decides. A
    // metric of 200 gives a reach of 84 pixels on each side.
    const float loupe = metric == kActionNotTaken ? 0.0f : static_cast<float>(metric);
    const float reach = kLoupeReach * loupe / 2;
    const ViewPoint a = m_editor->screenToImageInt(static_cast<int>(m_firstTouch.screen.x - reach),
                                                   static_cast<int>(m_firstTouch.screen.y - reach));
    const ViewPoint b = m_editor->screenToImageInt(static_cast<int>(m_firstTouch.screen.x + reach),
                                                   static_cast<int>(m_firstTouch.screen.y + reach));
    return a.x < imageWidth() && a.y < imageHeight() && b.x >= 0 && b.y >= 0;
}

// Drawing.

void MoveMePhotoEditorTool::drawImage(bool)
{
    // Without a texture in the first tile there is nothing to draw, and returning here comes
    // before any transform is applied.
    if (!m_imageSplit || m_imageSplit->tileCount() == 0 || m_imageSplit->m_texture_arr[0] == 0)
        return;
    m_editor->applyImageTransform();
    const std::uint32_t mark = m_userInterface->getMarkColor();
    const int red = (mark >> 16) & 0xFF;
    const int green = (mark >> 8) & 0xFF;
    const int blue = mark & 0xFF;
    const bool transition = isTransitionActive();
    const float w = static_cast<float>(imageWidth());
    const float h = static_cast<float>(imageHeight());
    // Marks show the mark colour through their alpha; without marks the
    // photo is opaque and needs neither the colour nor blending.
    const bool marks = transition || m_state.selectionValid(imageWidth(), imageHeight()) || m_processing.load();
    m_currentLayer->applyTransform();
    // A solid sheet of the mark colour lies under the photo and shows through where alpha is below
    // 255. A transition leaves it out, so the photo fades over what is already there.
    if (!transition && marks) {
        MyGL::color4ub(red, green, blue, 255);
        MyGL::drawRectf(0, 0, w, h, 0);
    }
    if (marks) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    const int alpha = transition ? static_cast<int>(getTransitionProgress() * kTransitionAlpha) : 255;
    MyGL::color4ub(255, 255, 255, alpha);
    const ImageSplit* split = m_imageSplit;
    // Draws from the split's own start and shifts back by the same amount, so the picture's corner
    // lands at 0,0 and matches the lasso's coordinates.
    TexturesRenderer::drawImageSplit(split, split->m_image_startx, split->m_image_starty,
                                     split->m_image_startx + split->m_image_width,
                                     split->m_image_starty + split->m_image_height, -split->m_image_startx,
                                     -split->m_image_starty, KSingleTextureProgram, GL_LINEAR);
    glDisable(GL_BLEND);
    MyGL::color4ub(255, 255, 255, 255);
    // The points are stored as x and y in turn, so four numbers are the two points that a line
    // needs.
    if (m_lasso.points().size() >= 4) {
        MyGL::color4ub(red, green, blue, 255);
        MyGL::glLineWidth(1.0f);
        MyGL::drawLineStrip(m_lasso.points().data(), static_cast<int>(m_lasso.points().size() / 2), 0);
        MyGL::color4ub(255, 255, 255, 255);
    }
    // Ends the current layer's transform. The image transform stays for the object, which is drawn
    // on top, and is dropped by the second pop.
    MyGL::popMatrix();
    if (draw_move_object)
        if (AnimatedMoveObjectLayer* layer = object()) {
            // The layer is drawn with its scissor on, and its former setting is put back
            // afterwards.
            const bool scissor = layer->isScissorEnabled();
            layer->enableScissor();
            layer->draw();
            if (!scissor)
                layer->disableScissor();
        }
    MyGL::popMatrix();
    MyGL::bindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);
}

// Undo.

void MoveMePhotoEditorTool::undo(bool saveState) { stepHistory(false, saveState); }

void MoveMePhotoEditorTool::redo(bool saveState) { stepHistory(true, saveState); }

// Does nothing while a worker is busy. The object's animation is finished first, because the step
// may replace the layer. The base class is told not to save, since saving waits until the tool has
// followed the restored state.
void MoveMePhotoEditorTool::stepHistory(bool forward, bool saveState)
{
    if (isProcessing())
        return;
    if (AnimatedMoveObjectLayer* layer = object())
        layer->finishAnimation();
    if (forward)
        PhotoEditorToolCommon::redo(false);
    else
        PhotoEditorToolCommon::undo(false);
    followRestoredState(saveState);
}

void MoveMePhotoEditorTool::followRestoredState(bool saveState)
{
    // The step may cross between marking and moving: the menu follows.
    const bool objectMode = m_state.move_object_tool;
    // The tool is set directly, because setActiveTool would start making an object in one
    // direction and refuse to leave object mode in the other.
    if (objectMode && m_activeTool != KMoveMeObject) {
        m_activeTool = KMoveMeObject;
        menuCommand(KShowMoveMenu);
        showPanel(kObjectPanel);
    } else if (!objectMode && m_activeTool == KMoveMeObject) {
        m_activeTool = KMoveMeNoTool;
        menuCommand(KShowSelectionMenu);
    }
    syncObjectParameters();
    setApplyButton(m_state.apply_visible);
    if (m_state.popup_visible)
        showPanel(kSelectionPanel);
    else
        closePanel(kSelectionPanel);
    // Saved last, so the session holds the mode and panels as they are after the step.
    if (saveState)
        saveActiveState();
    setNeedsRedraw();
}

void MoveMePhotoEditorTool::commitChanges(double progressFrom, double progressTo)
{
    // The mode is written before the base class records the state; followRestoredState later reads
    // it to choose the matching menu.
    m_state.move_object_tool = m_activeTool == KMoveMeObject;
    PhotoEditorToolCommon::commitChanges(progressFrom, progressTo);
}

void MoveMePhotoEditorTool::updateUndoRedoState()
{
    // The position counts the steps in effect: 3 of 3 allows undo alone, 2 of 3 allows both, 0 of
    // 3 allows redo alone.
    m_userInterface->setUndoRedoEnabled(m_undoQueue.getPosition() > 0,
                                        m_undoQueue.getPosition() < m_undoQueue.getRecordCount());
    m_editor->performAction(KSetResetButtonVisibility, 0, 1);
    setApplyButton(m_state.apply_visible);
}

void MoveMePhotoEditorTool::markTemporaryState()
{
    // The id is what clearSelection passes to the history to fetch the tiles as they were at this
    // point.
    m_state.no_selection_state_id = m_undoQueue.addHistoryState("", false);
}

void MoveMePhotoEditorTool::restoreTemporaryState()
{
    // A negative id means that no such point was recorded.
    if (m_state.no_selection_state_id >= 0)
        m_undoQueue.goToHistoryState(m_state.no_selection_state_id);
}

// Session.

void MoveMePhotoEditorTool::serialize(SessionStorage* storage)
{
    // Saving and loading share this part. The state must be read before object() is called below,
    // because the layer is found through the restored layer_id.
    SerializeSelector<PhotoEditorToolCommon> parent(this);
    storage->serializeObject3("parent", &parent, true);
    ToolStateObject<TMoveMeState> record(m_state);
    storage->serializeObject3("state", &record, true);
    serializeValue(storage, "auto_show_right_panel", auto_show_right_panel);
    serializeValue(storage, "drag_mode", drag_mode);
    serializeValue(storage, "show_selection_panel", show_selection_panel);
    int mode = extraction_mode;
    serializeValue(storage, "extraction_mode", mode);
    serializeValue(storage, "draw_move_object", draw_move_object);
    if (!storage->isLoading()) {
        // The object lives in the document; the session names it only.
        return;
    }
    extraction_mode = mode;
    // Hole filling is not carried over by a session, so the flag starts lowered.
    m_filling_hole = false;
    AnimatedMoveObjectLayer* layer = object();
    if (layer) {
        layer->refreshSelection(true);
        // Fills in the full table first, then the layer's real values replace slot 0 of the four
        // sliders it knows.
        resetObjectParameters();
        parameter("transparency")->value[0] = layer->color()[3] / 255.0f;
        parameter("saturation")->value[0] = layer->saturation();
        parameter("edge_size")->value[0] = layer->edgeSize();
        parameter("smoothness")->value[0] = layer->getSmoothness();
        layer->loadMissingTextures(0, 0);
    }
    if (m_state.move_object_tool && layer) {
        // Set directly instead of through setActiveTool, whose guard or object creation would get
        // in the way of a restored object.
        m_activeTool = KMoveMeObject;
        draw_move_object = true;
        menuCommand(KShowMoveMenu);
        layer->showSelection(false);
        showPanel(kObjectPanel);
    } else if (m_state.selectionValid(imageWidth(), imageHeight()) && m_state.popup_visible) {
        showPanel(kSelectionPanel);
    }
    if (m_state.apply_visible)
        setApplyButton(true);
    prepareUsageEvent();
}

// Puts the usage record back to its start values. The text entries stand for settings not yet
// used, the flags for actions not yet done.
void MoveMePhotoEditorTool::prepareUsageEvent()
{
    m_usageEventName = "MoveMe";
    m_usageParameters.clear();
    for (const char* key : {"Brush_Size", "Eraser_Size", "Optimize_Selection"})
        m_usageParameters[key] = "NOT_USED";
    for (const char* key : {"Object_was_Moved", "Object_was_Copied", "Duplicate_Layer_Used", "New_Background_Used"})
        m_usageParameters[key] = false;
    m_usageParametersReady = true;
}

// Adds one to a counter. An entry that cannot be read as a number, such as a text, makes the
// increment throw and is replaced by 1, so the next call counts to 2.
void MoveMePhotoEditorTool::incrementUsage(const char* key)
{
    PEData& value = m_usageParameters[key];
    try {
        ++value;
    } catch (const PEDataConversionError&) {
        value = 1;
    }
}

// Registration.

void registerMoveMeTool()
{
    // Repeated or simultaneous calls register once; call_once makes later callers wait until the
    // first has finished.
    static std::once_flag once;
    std::call_once(once, [] {
        BrelvoToolFactory::instance().registerTool(PhotoEditorMenuType::KMoveMe,
                                                   [] { return std::make_unique<MoveMePhotoEditorTool>(); });
        SerializeFactory* factory = SerializeFactoryImpl::instance();
        factory->registerFactory(std::make_unique<PhotoEditorToolCreator<MoveMePhotoEditorTool>>());
        factory->registerFactory(std::make_unique<PhotoEditorToolStateCreator<TMoveMeState>>());
        // Layers take a new id from the editor when made: their names are given, not asked.
        factory->registerFactory(std::make_unique<SessionObjectCreator<AnimatedMoveObjectLayer>>("AnimatedMoveObjectLayer"));
        factory->registerFactory(
            std::make_unique<SessionObjectCreator<MoveObjectLayerWithSelection>>("MoveObjectLayerWithSelection"));
        factory->registerFactory(std::make_unique<SessionObjectCreator<MoveObjectLayer>>("MoveObjectLayer"));
        factory->registerFactory(std::make_unique<SessionObjectCreator<MoveObjectSelection>>());
        factory->registerFactory(std::make_unique<SessionObjectCreator<MoveLayerState>>());
        factory->registerFactory(std::make_unique<SessionObjectCreator<MoveLayerWithSelectionState>>());
    });
}
