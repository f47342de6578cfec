#pragma once

#include "algorithms/algorithm_job.h"
#include "opengl/photoeditor/history_provider.h"
#include "opengl/photoeditor/pe_data.h"
#include "opengl/photoeditor/photo_editor_tool.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "opengl/photoeditor/postponed_gl_action.h"
#include "menus/photo_editor_gl_menu.h"
#include "opengl/photoeditor/tools/photo_editor_tool_gl_menu_interface.h"
#include "opengl/photoeditor/tools/photo_editor_tool_state.h"
#include "opengl/photoeditor/undo/undo_redo_queue.h"

#include <atomic>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <string>

class PartialApplyMasks;
struct TouchSnapshot;

class ImageSplit;
class PhotoEditor;
class PhotoEditorLayer;
class PhotoEditorUserInterface;

/// The editor's image shift at the last two frames, for a tool that caches
/// what it drew for one view position: `update` once a frame, then
/// `hasChanged` tells whether the photo was scrolled since the frame before.
class ImageShiftTracker {
public:
    /// The previous shift becomes the one seen last; the current one is the editor's.
    void update(const PhotoEditor& editor);
    [[nodiscard]] bool hasChanged() const
    {
        return m_current[0] != m_previous[0] || m_current[1] != m_previous[1];
    }

private:
    // Far from any shift, so that the first frame counts as a move.
    int m_current[2] = {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
    int m_previous[2] = {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
};

/// What every tool shares: attaching and detaching, touches (the on-canvas
/// menu first, then two-finger zoom and pan, press-and-hold, single and
/// double tap), the redraw gate, the order of a frame, and the tool's own
/// undo queue with its commits, history and session form.
///
/// Tools run on the thread that holds `GLLock` (the main thread; a
/// scheduled commit runs on a worker that owns the context). The host
/// interface must be set before a tool is made or loaded, else the process
/// stops. `PhotoEditorError`s of the queue and the document pass through.
class PhotoEditorToolCommon : public PhotoEditorTool, public HistoryProvider, public PhotoEditorToolGLMenuInterface {
public:
    PhotoEditorToolCommon();
    ~PhotoEditorToolCommon() override;
    PhotoEditorToolCommon(const PhotoEditorToolCommon&) = delete;
    PhotoEditorToolCommon& operator=(const PhotoEditorToolCommon&) = delete;

    // SessionObject: "was_not_attached_yet", "can_switch_layer_without_applying_chages",
    // "active_tool", "brush_size", "History".
    const std::string& getTypeName() const override;
    void serialize(SessionStorage* storage) override;

    // Lifecycle.
    bool attach(PhotoEditor* editor) override;
    void detach(bool keepChanges) override;
    void requireFilesToDropChanges() const override { m_undoQueue.requireInitialStateFiles(); }
    void stopBackgroundWork() override { stopWorkerActions(); }
    void beginWorkerAction() override;
    void endWorkerAction() override;
    bool hasUnappliedChanges() override { return false; }
    /// True while the tool may leave without applying, else while it has no changes.
    virtual bool isClean();
    virtual bool hasChanges();
    virtual void revertAllChanges();
    void onMemoryWarning() override {}
    void onGLContextLost() override;
    void onGLContextCreated() override;
    void onLayerRemoved(int) override {}
    void onCurrentLayerChanged() override;
    void onLayerArraySwapped() override { onCurrentLayerChanged(); }
    void setInterfaceOrientation(int) override {}

    // Frames and touches.
    void showOriginal(bool show) override;
    bool needsRedraw() override;
    void draw(GLDisplay* display) override;
    void onIdle() override;
    bool onTouch(GLDisplay* display, int x, int y, TouchPhase phase, int touchId) override;
    double performAction(PhotoEditorActionId id, double a, double b) override;

    // Undo, commits and history.
    void undo(bool saveState) override;
    void redo(bool saveState) override;
    void commitToHistory(const std::string& caption, double from, double to) override;
    /// Apply of a tool whose change lives in the photo: records it as one
    /// step of the photo's history, the photo left as it is. A disk that
    /// refuses the step's undo data is told once, whichever road asked for
    /// the apply (the Apply key, Enter, a switch, a waiting save), and the
    /// change stays in the photo and in the tool's own steps with Apply
    /// still offered, to be applied once the disk takes it. Answers whether
    /// the step was recorded.
    bool recordChangeKeptOnRefusal(const std::string& caption);
    void updateUndoRedoState() override;
    void clearHistory() override {}
    void saveActiveState() override;
    virtual void commitChanges(double progressFrom, double progressTo);
    /// Commits a step in which the tool drew only its marks into the tiles'
    /// alpha: one the queue can take back by `clearMarksInPlace` when its
    /// undo file has gone.
    void commitMarks(double progressFrom = 0, double progressTo = 0);
    /// Commits the step of a change the user has just made on the canvas or
    /// in the menu. A disk that cannot take the step's undo data is told to
    /// the user, and the change stays made: the next step that is recorded
    /// holds it too, and Apply still applies it.
    void commitChoice(double progressFrom = 0, double progressTo = 0);
    /// The commit runs on a worker that holds the GL context (action 154);
    /// with `marksOnly` its step is one of marks, as `commitMarks` records.
    virtual void scheduleCommit(double progressFrom, double progressTo, bool marksOnly = false);
    virtual void commitChangesLocked(double progressFrom, double progressTo);
    virtual void cancelScheduledCommit() { m_commitScheduled = false; }
    /// The main thread's end of a scheduled commit: the pending mark goes.
    virtual void onScheduledCommitFinished() { cancelScheduledCommit(); }
    virtual void markTemporaryState() {}
    virtual void restoreTemporaryState() {}

    // HistoryProvider, from the tool's own queue.
    int getHistoryCount() override;
    bool getHistoryItem(int index, HistoryItem& item) override;
    int getCurrentHistoryIndex() override;
    bool revertToHistoryItem(int index) override;

    // Usage statistics.
    virtual void logUsageEvent(UsageEventKind kind, const std::string& name, const PEDataMap* params);
    virtual void prepareUsageEvent() {}
    virtual void startUsageEvent();
    virtual void endUsageEvent();

    // Resources.
    virtual bool checkFreeSpaceForImage();
    virtual bool checkFreeSpaceForDrawing();
    virtual void reportProgress(double value);
    /// Swaps tiles out from the last one backwards until `bytesNeeded` fit;
    /// answers the memory left over (negative when even that was not enough).
    int freeTextureMemory(int bytesNeeded);

    PhotoEditorGLMenu* getGLMenu() const override { return m_glMenu.get(); }
    UndoRedoQueue& getUndoQueue() { return m_undoQueue; }
    int getActiveTool() const { return m_activeTool; }
    bool isDrawing() const { return m_drawing; }
    /// Whether the last frame showed the loupe.
    [[nodiscard]] bool loupeDrawn() const { return m_loupeDrawn; }
    /// The loupe's top-left corner on the canvas, in screen pixels, and its side.
    [[nodiscard]] float loupeLeft() const { return m_loupePosition.x; }
    [[nodiscard]] float loupeTop() const { return m_loupePosition.y; }
    [[nodiscard]] int loupeSide() const { return m_loupeFrameWidth > m_loupeFrameHeight ? m_loupeFrameWidth : m_loupeFrameHeight; }

protected:
    /// A job for an image algorithm run by one of the tool's long worker
    /// actions: progress goes to the host between `from` and `to`, and the
    /// job is cancelled when the tool leaves.
    algorithms::Job progressJob(double from, double to) const;
    /// The same with a given seed for the algorithm's random generator, for
    /// an algorithm whose result must not depend on what ran before it.
    algorithms::Job progressJob(double from, double to, std::uint32_t seed) const;
    /// Cancels the long worker actions still running for this tool and waits
    /// until they have returned, giving up the GL lock meanwhile. Detaching
    /// does it; a tool whose own state the workers use calls it before
    /// releasing that state.
    void stopWorkerActions();
    /// Whether `editor` has a current layer with an image: what a tool that
    /// edits the photo needs before it can open.
    [[nodiscard]] static bool hasImageToEdit(PhotoEditor* editor);

    /// Draws the document as the tool shows it; `forLoupe` when the loupe draws it.
    virtual void drawImage(bool forLoupe) = 0;
    /// The tool's own actions; `kActionNotTaken` when it does not take the id.
    virtual double onAction(PhotoEditorActionId id, double a, double b) = 0;
    /// Brings what the tool shows and offers in line with its state record
    /// once an undo or redo step has put one back, before the session is
    /// saved. Nothing by default.
    virtual void restoreFromState() {}
    virtual void onSingleTap() {}
    virtual void showInfoOnHold();
    virtual void showHistogramInfo();
    virtual bool isLoupeVisible();
    virtual bool showsImageFrame() { return true; }
    virtual void hideUIControls();
    virtual void showUIControls();
    virtual void rememberViewCentre();
    virtual void toggleZoomFit();
    virtual void beginGesture(int touchId);
    virtual void processPinch(int touchId);
    virtual void endGesture(int touchId);

    // Canvas drawing: screen pixels, origin top left, inside a frame.
    /// Paints the drawing rectangle outside the image in the background colour.
    virtual void coverOutsideImage();
    virtual void coverOutsideRect(float x0, float y0, float x1, float y1);
    /// Every layer of the alternate layer array (the document before the tool's changes).
    virtual void drawOriginal();
    /// The frame round the image, or round the original while it is shown.
    virtual void drawImageFrame();
    virtual void drawFrameAroundRect(int x0, int y0, int x1, int y1);
    /// The frame round x0..x1 × y0..y1; sides outside the clip are left out.
    virtual void drawFrameStrips(int x0, int y0, int x1, int y1, int clipLeft, int clipTop, int clipRight,
                                 int clipBottom);
    virtual void scissorToCurrentLayer();
    virtual void disableScissor();
    /// Whether the tool's picture is partly transparent at the screen point.
    bool pickPixelAt(int x, int y);
    /// Keeps the whole display as an undo data file, to fade from after a long operation.
    void saveScreenSnapshot();
    void restoreScreenSnapshot();
    /// The next frame starts a one-second transition from the snapshot.
    virtual void startTransition() { m_transitionPending = true; }
    bool isTransitionActive() override { return m_transitionStart != 0 || m_transitionPending; }
    /// 0 at the start of the transition, 1 from one second after it.
    virtual float getTransitionProgress();
    /// The round loupe showing the area under the first touch at 1:1.
    virtual void drawMagnifyingGlass(GLDisplay* display);
    /// Puts the loupe at its distance from the finger, inside the viewport and off the finger.
    void placeRoundLoupe();
    /// Whether the square round the first touch that the loupe reaches over
    /// (0.84 of its half sides) overlaps the image: a mask stroke shows the
    /// loupe only while it does.
    [[nodiscard]] bool loupeSquareOverlapsImage() const;

    /// The painting tools' brush-size setter: stores `radius` and asks for a
    /// redraw. The first non-zero radius becomes the starting size; a later
    /// size that differs from it is recorded as the usage parameter of the
    /// active sub-tool (brush, eraser, clone source).
    void updateBrushRadius(int radius);
    void setNeedsRedraw() { m_redrawRequested = true; }
    void cancelRedrawHold() { m_redrawUntil = 0; }
    /// Reports whether a stroke is being drawn. Each report of a stroke
    /// going on hides the interface controls when the user asked for that
    /// while drawing (program setting 5).
    void setDrawing(bool drawing);
    bool offerTouchToMenu(int kind, int touchId);
    void zoomWithSnapping(float panX, float panY, float centreX, float centreY, float factor);
    int getDisplayScale() const;
    /// How far a panned photo settles back inside the view: the display's
    /// 125 points, or a tenth more than the sub-menu disc when that is wider.
    float settleMargin();
    int getDefaultBrushSize() const;
    int getBrushSizeInImage() const;
    /// The canvas time, for what animates.
    double now() const;
    /// When the touch being handled happened, on the touches' own time line
    /// (its present outside a touch): a touch that waited in the queue keeps
    /// its time, and touches made while the program stood still their
    /// spacing. Taps, holds and their waits are judged in it alone.
    double touchTime() const;
    /// Whether the first finger, still down, has been held long enough by `t`.
    bool holdIsDue(double t) const;
    void handleHold();
    /// Whether the last tap, followed by no other, is a single tap by `t`.
    bool singleTapIsDue(double t) const;
    void handleSingleTap();
    bool programSetting(int number) const;
    void sendUndoState();

    struct Point2 {
        float x = 0;
        float y = 0;
    };
    struct TouchTrack {
        int id = -1;
        Point2 screen, image, layer;
        Point2 previousScreen, previousImage, previousLayer;
    };
    /// A pointer held with Ctrl stands for two fingers: the second is the
    /// first mirrored about a centre on screen, the centre of what it moves.
    struct TouchMirror {
        bool on = false;
        Point2 centre;
        [[nodiscard]] Point2 of(Point2 p) const { return {2 * centre.x - p.x, 2 * centre.y - p.y}; }
    };
    TouchTrack* trackOf(int touchId);
    /// The tool's two tracked touches as `masks` take them, for the event of `touchId`.
    [[nodiscard]] TouchSnapshot maskTouchSnapshot(const PartialApplyMasks& masks, int touchId) const;

    PhotoEditor* m_editor = nullptr;
    PhotoEditorUserInterface* m_userInterface = nullptr;
    ImageSplit* m_imageSplit = nullptr;
    PhotoEditorLayer* m_currentLayer = nullptr;
    UndoRedoQueue m_undoQueue;
    std::unique_ptr<GLActionSchedulerOnMainThread> m_scheduler;
    std::unique_ptr<PhotoEditorGLMenu> m_glMenu;

    bool m_notAttachedYet = true;
    bool m_canSwitchLayerWithoutApplying = true;
    int m_activeTool = 16;
    unsigned int m_brushSize = 0;
    unsigned int m_startBrushSize = 0;
    bool m_showingOriginal = false;
    bool m_rotating = false;
    bool m_controlsHidden = false;
    bool m_commitScheduled = false;
    /// The scheduled commit's step drew only the tool's marks.
    bool m_scheduledMarksOnly = false;
    bool m_redrawRequested = true;
    bool m_drawing = false;
    /// Whether frames move a displaced image back into the view.
    bool m_settleImage = true;

    TouchTrack m_firstTouch;
    TouchTrack m_secondTouch;
    /// When the first touch went down and when the last tap ended, in
    /// `touchTime`: what the touches' own times give, not their handling.
    double m_touchDownTime = 0;
    double m_lastTapTime = 0;
    Point2 m_lastTapPoint;
    bool m_tapCandidate = false;
    bool m_moved = false;
    bool m_holdHandled = false;
    bool m_singleTapHandled = false;
    bool m_menuTookTouch = false;
    bool m_uiTouched = false;
    float m_pinchDistance = 0;
    Point2 m_pinchCentre;
    float m_zoomPercent = 0;
    float m_zoomStep = 0;
    double m_redrawUntil = 0;

    const float* m_backgroundColor = nullptr;
    Point2 m_viewCentreOffset;
    /// What the view showed fitted when a rotation began.
    enum class Fit { KNone, KCanvas, KLayer };
    Fit m_fittedBeforeRotation = Fit::KNone;
    int m_snapshotFile = 0;
    GLuint m_snapshotTexture = 0;
    float m_transitionStart = 0;
    bool m_transitionPending = false;
    GLuint m_frameCornerTexture = 0;
    GLuint m_frameLineTexture = 0;
    int m_frameCornerWidth = 0;
    int m_frameCornerHeight = 0;
    int m_frameLineWidth = 0;
    int m_frameLineHeight = 0;

    GLuint m_loupeFrameTexture = 0;
    int m_loupeFrameWidth = 0;
    int m_loupeFrameHeight = 0;
    GLuint m_loupeTexture = 0;
    int m_loupeTextureSide = 0;
    /// Both at the smallest normal float: not set.
    Point2 m_loupeOffset;
    float m_loupeOffsetSquared = 0;
    Point2 m_loupePosition;
    bool m_loupeDrawn = false;
    bool m_draggingLoupe = false;
    bool m_freeSpaceChecked = false;
    std::string m_usageEventName;
    PEDataMap m_usageParameters;
    bool m_usageParametersReady = false;

private:
    /// Every action but the long worker ones, which `performAction` counts.
    double dispatchAction(PhotoEditorActionId id, double a, double b);

    /// Long worker actions running for this tool, and the flag their jobs poll.
    int m_workerActions = 0;
    std::mutex m_workerMutex;
    std::condition_variable m_workersDone;
    std::atomic<bool> m_cancelWorkers{false};

    void storeTouch(TouchTrack& track, float x, float y, bool asPrevious);
    void touchBegan(int touchId, float x, float y);
    bool touchMoved(int touchId, float x, float y);
    void touchEnded(int touchId, int phase);
    void endAllTouches();
    void restoreViewCentre();
    /// What the view shows fitted now: the canvas, the current layer, or
    /// neither (the user zoomed or panned).
    Fit fittedNow() const;
    void dropSnapshot();
    // Canvas drawing helpers (photo_editor_tool_canvas.cpp).
    void advanceTransition();
    void drawSnapshot(int width, int height);
    bool loadFrameTextures();
    /// The frame and loupe textures back to their owners; ids forgotten.
    void releaseCanvasTextures();
    /// The ids only: they died with the old context.
    void forgetCanvasTextures();
    bool isLoupeOffsetSet() const;
    void forgetLoupeOffset();
    void dragLoupe(float x, float y);
};

/// A tool bound to one state record: the record is what undo steps and
/// history items keep of the tool.
template <class TState>
class TPhotoEditorToolWithState : public PhotoEditorToolCommon {
public:
    [[nodiscard]] PhotoEditorToolState* createToolState() override
    {
        return new TPhotoEditorToolState<TState>(m_state);
    }
    void setToolState(const PhotoEditorToolState* state) override
    {
        if (!state)
            return;
        TPhotoEditorToolState<TState> mine(m_state);
        mine.assign(state);
        m_state = mine.state();
        onStateChanged();
    }
    bool isToolStateEqual(const PhotoEditorToolState* state) override
    {
        return state && TPhotoEditorToolState<TState>(m_state).equals(state);
    }

protected:
    /// Called after setToolState stored a new record.
    virtual void onStateChanged() {}

    TState m_state{};
};
