#pragma once

#include <functional>

#include "algorithms/algorithm_job.h"
#include "base/geometry.h"
#include "menus/tool_description_list.h"
#include "opengl/photoeditor/tools/moveme/animated_move_object_layer.h"
#include "opengl/photoeditor/tools/moveme/carried_object.h"
#include "opengl/photoeditor/tools/photo_editor_tool_common.h"
#include "opengl/photoeditor/tools/picture_marks.h"

#include <GLES2/gl2.h>

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

/// Sub-tools of Move Me, shared with its menu and the shell.
enum MoveMeSubTool : int {
    KMoveMeNoTool = 16,
    KMoveMeObject = 17,
    KMoveMeLasso = 32,
    KMoveMeBrush = 64,
    KMoveMeEraser = 65,
};

/// Move Me's record, kept whole by every undo step.
struct TMoveMeState {
    /// Every mark since the marks were last cleared; empty at INT_MAX / INT_MIN.
    int retouch_min_x = INT_MAX;
    int retouch_min_y = INT_MAX;
    int retouch_max_x = INT_MIN;
    int retouch_max_y = INT_MIN;
    /// The marks since the last refinement.
    int selection_min_x = INT_MAX;
    int selection_min_y = INT_MAX;
    int selection_max_x = INT_MIN;
    int selection_max_y = INT_MIN;
    int no_selection_state_id = 0;
    bool apply_visible = false;
    bool popup_visible = false;
    bool has_changes = false;
    /// The tool was in object mode when the step was committed.
    bool move_object_tool = false;
    int layer_id = -1;

    static const char* typeName() { return "TMoveMeState"; }
    void serialize(SessionStorage* storage);
    bool operator==(const TMoveMeState&) const = default;

    void emptyBoxes();
    /// Grows both boxes.
    void grow(int x0, int y0, int x1, int y1);
    /// The selection box holds marks inside an image of width × height.
    bool selectionValid(int width, int height) const;
    bool refinementValid(int width, int height) const;
};

/// Lifts an object out of the photo into a layer of its own. The user marks
/// it with a lasso, a brush or an eraser into the alpha channel of the
/// photo's tiles (128 marked, 255 not), may refine the marks, and moves the
/// marked pixels to a new layer (the hole they leave is filled from the
/// surroundings) or copies them (the photo stays as it was). The object is
/// then dragged, scaled and turned on its frame, flipped and turned by
/// quarter turns, recoloured, stamped into the photo (duplicate), merged,
/// saved as a picture of its own, or joined by another picture (imported as
/// the object, or put under it as the new background). Every stroke and
/// object change is one step of the tool's history; Apply makes the whole
/// work one global step, "Move Me".
///
/// Touches, drawing and menu commands run on the main thread holding
/// `GLLock`. The object's creation, merging, duplicating, saving and
/// applying run on the shell's worker with the GL context under the lock;
/// the hole filling and the refinement run on a plain worker and take the
/// lock only round their GL steps. While one runs, touches and undo are
/// held off.
class MoveMePhotoEditorTool final : public TPhotoEditorToolWithState<TMoveMeState> {
public:
    MoveMePhotoEditorTool();
    ~MoveMePhotoEditorTool() override;

    static const std::string& staticTypeName();
    const std::string& getTypeName() const override { return staticTypeName(); }
    void serialize(SessionStorage* storage) override;

    bool canActivate(PhotoEditor* editor) override { return hasImageToEdit(editor); }
    bool attach(PhotoEditor* editor) override;
    void detach(bool keepChanges) override;
    bool hasUnappliedChanges() override { return m_state.has_changes; }
    void onGLContextCreated() override;
    bool needsRedraw() override;
    bool onTouch(GLDisplay* display, int x, int y, TouchPhase phase, int touchId) override;
    void undo(bool saveState) override;
    void redo(bool saveState) override;
    void updateUndoRedoState() override;
    void prepareUsageEvent() override;
    void commitChanges(double progressFrom, double progressTo) override;
    void commitChangesLocked(double progressFrom, double progressTo) override;
    void onScheduledCommitFinished() override;
    void markTemporaryState() override;
    void restoreTemporaryState() override;
    void onLayerArraySwapped() override;

    // The object's parameters through the menu interface.
    const std::vector<ToolItemDescription>* getItemDescriptions() override;
    void selectItem(int index) override;
    void applyItem() override;
    void setItemParameterValue(int item, const std::string& parameter, std::span<const float> values) override;
    /// A parameter of the object's item ("transparency", "saturation", "smoothness", "edge_size").
    float objectParameter(const char* name);

    void setActiveTool(int subTool, int size);
    void applyObjectParameters();
    void resetObjectParameters();
    void syncObjectParameters();
    /// The object layer, or null.
    AnimatedMoveObjectLayer* object() const;
    [[nodiscard]] bool isObjectSmallOnScreen() const;
    /// Whether a long operation (creation, filling, refinement) runs.
    bool isProcessing() const { return m_processing.load() || m_creating_object; }
    int extractionMode() const { return extraction_mode; }
    bool drawsObject() const { return draw_move_object; }
    int imageWidth() const;
    int imageHeight() const;

    /// The object as it is, for another photo to take up; none without an
    /// object. The object stays here, and so does this photo's session.
    [[nodiscard]] std::optional<MoveMeCarriedObject> carryObjectAway();
    /// `carried` becomes this photo's object, in the middle of the photo at
    /// the size it had on its own relative to the canvas, ready to move and
    /// merge: the tool's first step. False, with no object made, when there
    /// is one already or the pixels cannot be taken.
    bool takeUpCarriedObject(MoveMeCarriedObject carried);
    /// The most bytes a merge or a duplicate may take for its copies of the
    /// ground under the object, the object drawn there and its share of each
    /// pixel; one that needs more runs out of memory. Lets a memory failure
    /// be made at will; without it there is no limit.
    void setMergeWorkLimit(std::size_t bytes) { m_mergeWorkLimit = bytes; }

protected:
    void drawImage(bool forLoupe) override;
    double onAction(PhotoEditorActionId id, double a, double b) override;
    bool isLoupeVisible() override;
    void beginGesture(int touchId) override;
    void processPinch(int touchId) override;
    void endGesture(int touchId) override;

private:
    /// One step back or forward in the history; the menu follows into or out of the object.
    void stepHistory(bool forward, bool saveState);
    /// The menu, panels and Apply follow the state that a step brought back.
    void followRestoredState(bool saveState);
    // The marks.
    void paintBrushSegment(int x0, int y0, int x1, int y1, int radius, int alpha);
    void addLassoPoint(int x, int y);
    void fillLasso();
    void clearSelection();
    /// The photo's tiles back to their files at the clean point; false,
    /// changing nothing, when that point's tiles do not fit.
    bool restoreCleanTiles();
    void clearMarksInAlpha();
    // The object's operations.
    bool createMoveObject();
    void extractObjectFromSelection();
    void finishMoveObject();
    void fillHole();
    /// Frees textures for a hole filling that needs `need` bytes with only
    /// `available` free; false when it cannot.
    bool makeRoomForHole(double need, double available);
    /// Runs a worker step; one that throws ends with a failure to tell.
    void onWorker(const std::function<void()>& work);
    bool optimizeSelection();
    void finishProcessing();
    void applyChanges();
    /// The object merged into the photo, or a copy of it stamped there.
    /// False, with the photo, its marks and the object as they were, when
    /// there is no memory to match the object to the ground it goes onto.
    [[nodiscard]] bool mergeObject();
    /// Puts the object, the photo under it and the tool's steps back as
    /// they were before a merge whose step the disk refused; `steps` is the
    /// undo queue's position and `state` the tool's state before it.
    void takeBackRefusedMerge(int steps, const TMoveMeState& state);
    [[nodiscard]] bool duplicateObject();
    /// The marks cleared, then the object stamped into the photo and
    /// matched to the ground there; false, changing nothing (the marks
    /// neither) and logging the cause, as above.
    [[nodiscard]] bool renderObjectIntoImage();
    double addImage(ImageSplit* image, bool asBackground);
    /// `featheredRamp` for pixels whose edge is feathered already (see
    /// MoveObjectLayer::takeFeatheredBuffer).
    bool importImageAsObject(ImageSplit* image, std::optional<float> featheredRamp = std::nullopt);
    /// The object's middle to the middle of the canvas, which was cw × ch
    /// before, scaled to keep its share of the canvas' area.
    void centreOnNewCanvas(AnimatedMoveObjectLayer& layer, int cw, int ch);
    void saveObjectAsPicture();
    /// Save Layer's worker step: the object drawn into a picture of its own
    /// and handed to the shell to save; says so when it cannot be drawn.
    void renderObjectPicture();
    /// False when GL could not draw the picture. Throws PhotoEditorError.
    bool saveObjectPicture();
    bool renderObjectIntoImageSplit(int x, int y, int w, int h, ImageSplit* target);
    void transformObject(int kind, double second);
    double layerOperation(int operation, double second);
    void removeObject();

    // A pointer held with Ctrl stands for two fingers, the second mirrored
    // about the object's centre.
    void beginMirroredTouch(AnimatedMoveObjectLayer& layer, const TouchTrack& track);
    void moveMirroredTouch(AnimatedMoveObjectLayer& layer, const TouchTrack& track);
    void endMirroredTouch(AnimatedMoveObjectLayer& layer);

    // Helpers.
    /// The Move Me menu's panels, as its show and close commands name them.
    static constexpr int kSelectionPanel = 1;
    static constexpr int kObjectPanel = 2;
    static constexpr int kBothPanels = 65535;
    /// What the user reads when an operation on the object has no memory.
    static constexpr const char* kObjectMemory = "Not enought memory!!!";
    static constexpr const char* kLayerNotSaved = "The layer could not be saved.";
    void showPanel(int which);
    void closePanel(int which);
    void menuCommand(PhotoEditorActionId id, double a = 0, double b = 0);
    void setApplyButton(bool shown);
    base::IntRect holeRegion() const;
    base::IntRect refineRegion() const;
    double reserveFloor() const;
    void incrementUsage(const char* key);
    ToolParameterDescription* parameter(const char* name);

    picturemarks::Lasso m_lasso;
    float m_lasso_start[2] = {0, 0};
    std::vector<std::uint8_t> m_processing_buffer;
    base::IntRect m_processing_rect;
    bool auto_show_right_panel = true;
    bool m_stroke_moved = false;
    bool drag_mode = false;
    bool m_filling_hole = false;
    bool m_refining = false;
    bool show_selection_panel = false;
    int extraction_mode = 0;
    int m_last_selection_tool = KMoveMeLasso;
    int m_last_selection_size = 0;
    GLuint m_framebuffer = 0;
    bool draw_move_object = true;
    bool m_creating_object = false;
    double m_object_progress_from = 0;
    double m_object_progress_to = 0;
    std::string m_fill_failure;
    /// What a refinement that changed nothing tells.
    std::string m_refine_failure;
    TouchMirror m_mirror;
    std::vector<ToolItemDescription> m_item_descriptions;
    std::atomic<bool> m_processing{false};
    std::size_t m_mergeWorkLimit = std::numeric_limits<std::size_t>::max();
};

/// Registers the Move Me tool (menu type 7) and its session classes.
void registerMoveMeTool();
