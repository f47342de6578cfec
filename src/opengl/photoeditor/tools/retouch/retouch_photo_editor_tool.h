#pragma once

#include <functional>

#include "algorithms/object_removal.h"
#include "base/geometry.h"
#include "opengl/photoeditor/tools/photo_editor_tool_common.h"
#include "opengl/photoeditor/tools/picture_marks.h"

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

/// Marking modes of the Retouch tool, shared with its menu and the shell.
enum RetouchMarkingMode : int {
    KRetouchPan = 16,
    KRetouchLasso = 32,
    KRetouchBrush = 64,
    KRetouchEraser = 65,
};

/// The Retouch tool's record, kept whole by every undo step.
struct TRetouchState {
    /// The marked area: empty while max <= min on an axis.
    int retouch_min_x = 0;
    int retouch_min_y = 0;
    int retouch_max_x = 0;
    int retouch_max_y = 0;
    /// The lasso outline points only; empty at INT_MAX / INT_MIN.
    int outline_min_x = INT_MAX;
    int outline_min_y = INT_MAX;
    int outline_max_x = INT_MIN;
    int outline_max_y = INT_MIN;
    bool panel_shown = false;
    /// A removal happened since the last Apply.
    bool apply_visible = false;
    /// Removals that were not applied yet.
    bool has_changes = false;
    /// The history state recorded while nothing was marked.
    int no_selection_state_id = 0;

    static const char* typeName() { return "TRetouchState"; }
    /// The marked box, no_selection_state_id, apply_visible and has_changes;
    /// absent keys read as 0.
    void serialize(SessionStorage* storage);
    bool operator==(const TRetouchState&) const = default;

    bool hasSelection() const { return retouch_max_x > retouch_min_x && retouch_max_y > retouch_min_y; }
    bool hasOutline() const { return outline_max_x > outline_min_x && outline_max_y > outline_min_y; }
    void resetSelection(int imageWidth, int imageHeight);
    void resetOutline();
    /// Grows the marked box by (x0, y0)..(x1, y1).
    void growSelection(int x0, int y0, int x1, int y1);
    void growOutline(int x, int y);
    base::IntRect selectionBox() const;
    base::IntRect outlineBox() const;
};

/// How a removal or a refinement ended. Each run starts from `KDone`, so a
/// failure is told as itself and never as the one before it.
enum class RetouchOutcome {
    KDone,
    KNothingMarked,  // the marked area is empty
    KNoSource,       // nothing around the area to fill it from
    KCancelled,
    KOutOfMemory,
    KUnreadable,  // the area could not be read from the photo's tiles
};

/// What the user is told when a removal (or, with `refinement`, a
/// refinement) ends in `outcome`; empty where nothing is said.
[[nodiscard]] std::string retouchMessage(RetouchOutcome outcome, bool refinement);

/// Removes objects from the photo. The user marks the object with a lasso,
/// a brush or an eraser into the alpha channel of the current layer's tiles
/// (128 marked, 255 not); removal cuts a region round the mark out of the
/// tiles, fills the marked pixels on the shell's worker and writes the region
/// back. The mark can first be refined to the object's edges. Each removal is
/// one step of the tool's own history; Apply makes them one global step.
/// The marking side (the strokes, the refinement and clearing the mark) is
/// defined in retouch_marking.cpp, the removal in retouch_photo_editor_tool.cpp.
///
/// Touches, drawing, finishing and Apply run on the main thread holding
/// `GLLock`. `KRunRetouch` and `KOptimizeSelection` run on the shell's worker
/// with the frame timer stopped and take the lock only round their GL steps;
/// while one runs (until its finish), touches and undo are held off.
class RetouchPhotoEditorTool final : public TPhotoEditorToolWithState<TRetouchState> {
public:
    RetouchPhotoEditorTool();
    ~RetouchPhotoEditorTool() override;

    static const std::string& staticTypeName();
    const std::string& getTypeName() const override { return staticTypeName(); }
    /// "parent", "state", "show_selection_panel".
    void serialize(SessionStorage* storage) override;

    bool canActivate(PhotoEditor* editor) override { return hasImageToEdit(editor); }
    bool attach(PhotoEditor* editor) override;
    void detach(bool keepChanges) override;
    bool hasUnappliedChanges() override { return m_state.has_changes; }
    bool onTouch(GLDisplay* display, int x, int y, TouchPhase phase, int touchId) override;
    void undo(bool saveState) override;
    void redo(bool saveState) override;
    void updateUndoRedoState() override;
    void prepareUsageEvent() override;
    void markTemporaryState() override;
    void restoreTemporaryState() override;
    void onScheduledCommitFinished() override;
    void clearMarksInPlace(int layerIndex, int tileIndex) override;

    /// Whether a removal or refinement is running (until its finish).
    bool isProcessing() const { return m_processing.load(); }
    /// The retouch mode as `KGetRetouchMode` answers it.
    int retouchMode() const;
    /// The most bytes a removal's reduced working copy may take; a removal
    /// that needs more runs out of memory. Lets a memory failure be made at
    /// will; without it there is no limit.
    void setRemovalWorkLimit(std::size_t bytes) { m_removalWorkLimit = bytes; }

protected:
    void drawImage(bool forLoupe) override;
    double onAction(PhotoEditorActionId id, double a, double b) override;
    bool isLoupeVisible() override;
    void beginGesture(int touchId) override;
    void processPinch(int touchId) override;
    void endGesture(int touchId) override;
    void onSingleTap() override;
    void restoreFromState() override;

private:
    enum class Processing { KNone, KRemoval, KRefinement };

    // The marking side.
    void setActiveTool(int tool, int size);
    /// After a session is read back: the marking mode and the ring agree.
    void restoreMarkingMode();
    void clearSelection();
    void showSelectionPanel(bool shown);
    void paintBrushSegment(int x, int y, int px, int py);
    void addLassoPoint(int x, int y);
    void fillLasso();
    base::IntRect refinementRegion() const;
    /// On the worker.
    bool optimizeSelection();
    void finishRefinement();

    void setRetouchMode(double mode);
    void apply();
    void startAutomaticRemoval();
    /// Runs a worker step; one that throws ends in a failed outcome.
    void onWorker(const std::function<void()>& work);
    /// On the worker.
    void runRemoval();
    void finishProcessing();
    void finishRemoval();
    /// Ends a processing step that changed nothing, with `message` shown when not empty.
    void endWithoutChange(const std::string& message);
    void restartFrames();
    void setApplyButton(bool shown);
    base::IntRect removalRegion() const;
    int imageWidth() const;
    int imageHeight() const;

    bool m_removeAtStrokeEnd = false;
    bool m_removeOnTap = true;
    /// 16.16 image points of the lasso.
    picturemarks::Lasso m_lasso;
    float m_lassoStartX = 0;
    float m_lassoStartY = 0;
    /// The pixels being processed, from the worker's step to the finish.
    std::vector<std::uint8_t> m_region;
    base::IntRect m_regionRect;
    RetouchOutcome m_outcome = RetouchOutcome::KDone;
    std::size_t m_removalWorkLimit = std::numeric_limits<std::size_t>::max();
    Processing m_processingKind = Processing::KNone;
    std::atomic<bool> m_processing{false};
    bool m_strokeDrawn = false;
    bool m_strokeBecamePan = false;
    bool m_firstSelectionPending = false;
    bool m_selectionOptimised = false;
    bool m_showSelectionPanel = false;
};

/// Registers the Retouch tool (menu type 3) and its session classes.
void registerRetouchTool();
