#pragma once

#include "opengl/photoeditor/photo_editor_action_id.h"
#include "opengl/photoeditor/session/session_object.h"
#include "opengl/photoeditor/touch_phase.h"

#include <string>

class GLDisplay;
class PhotoEditor;
class PhotoEditorGLMenu;
class PhotoEditorToolState;

/// A tool as the editor drives it: attached while its menu type is active,
/// drawn every frame, offered touches and actions, asked for undo, redo and
/// its session state. The tool base implements every operation; concrete
/// tools override what they need.
///
/// The editor owns its tools and calls them on the thread that holds
/// `GLLock` (the main thread, or a worker that took the lock for its GL
/// steps). Resource failures pass through as `PhotoEditorError`s.
class PhotoEditorTool : public SessionObject {
public:
    ~PhotoEditorTool() override = default;

    /// Whether the tool can work on the editor's document now.
    virtual bool canActivate(PhotoEditor* editor) = 0;
    /// The tool becomes the active one; answers true when it did.
    virtual bool attach(PhotoEditor* editor) = 0;
    /// The tool stops being active; false `keepChanges` returns the document
    /// to what it was when the tool was first attached.
    virtual void detach(bool keepChanges) = 0;
    /// Throws, changing nothing, when `detach(false)` could not take the
    /// tool's changes back (an undo file it reads has gone).
    virtual void requireFilesToDropChanges() const {}
    /// Whether leaving with the changes kept lays the tool's change into
    /// the photo as a step. A tool that holds its change apart from the
    /// photo, or shows it there unrecorded, applies it through its own Apply.
    virtual bool laysInChangesOnLeaving() const { return false; }
    /// Lays in what `detach(true)` would otherwise lay in on the way out;
    /// false when that was refused (the user has been told), and the tool
    /// then stays with its change.
    virtual bool applyBeforeLeaving() { return true; }
    virtual bool hasUnappliedChanges() = 0;

    virtual void onMemoryWarning() = 0;
    /// The GL context goes away: drop textures without GL calls where needed.
    virtual void onGLContextLost() = 0;
    /// A new GL context is current: forget texture ids of the old one.
    virtual void onGLContextCreated() = 0;
    virtual void onLayerRemoved(int layerIndex) = 0;
    virtual void onCurrentLayerChanged() = 0;
    virtual void onLayerArraySwapped() = 0;
    /// 0 portrait, 1 upside down, 2 landscape right, 3 landscape left.
    virtual void setInterfaceOrientation(int orientation) = 0;

    virtual void showOriginal(bool show) = 0;
    /// Whether a new picture is fading in over a snapshot of the old one:
    /// the canvas then takes no touch, zoom or pan.
    virtual bool isTransitionActive() { return false; }
    /// Whether a frame is needed; also moves a settling image one step.
    virtual bool needsRedraw() = 0;
    virtual void draw(GLDisplay* display) = 0;
    /// Runs queued GL work for a short time budget.
    virtual void onIdle() = 0;
    /// Cancels what the tool runs on workers (preparations, long actions)
    /// and waits for it to end.
    virtual void stopBackgroundWork() {}
    /// A long action counts as running in the tool from `begin` to `end`,
    /// whether or not its worker has started; leaving waits for the count to
    /// fall to none. Any thread.
    virtual void beginWorkerAction() {}
    virtual void endWorkerAction() {}
    /// (x, y) in display points; bit 0 of the answer tells that the touch was taken.
    virtual bool onTouch(GLDisplay* display, int x, int y, TouchPhase phase, int touchId) = 0;

    virtual void undo(bool saveState) = 0;
    virtual void redo(bool saveState) = 0;
    /// The tool's actions; `kActionNotTaken` when it does not take the id.
    virtual double performAction(PhotoEditorActionId id, double a, double b) = 0;
    /// Records a step of the global history (the desktop tool).
    virtual void commitToHistory(const std::string& caption, double from, double to) = 0;
    /// Puts the photo back as the last step of the global history left it
    /// (the desktop tool); nothing elsewhere.
    virtual void restoreLastCommit() {}
    /// Tells the shell whether undo and redo are possible now.
    virtual void updateUndoRedoState() = 0;
    virtual void clearHistory() = 0;
    /// Writes the tool to the session's active document.
    virtual void saveActiveState() = 0;

    /// The tool's on-canvas menu; null without one. Owned by the tool.
    virtual PhotoEditorGLMenu* getGLMenu() const = 0;

    // The tool's own state as undo records it. A tool without a state class
    // keeps these answers.
    /// A new snapshot of the state, owned by the caller; null without one.
    [[nodiscard]] virtual PhotoEditorToolState* createToolState() { return nullptr; }
    /// Takes over a copy of `state` (null: nothing to take).
    virtual void setToolState(const PhotoEditorToolState* /*state*/) {}
    virtual bool isToolStateEqual(const PhotoEditorToolState* /*state*/) { return true; }
    /// Clears the marks that the tool keeps in the alpha channel of tile
    /// `tileIndex` of layer `layerIndex`, in place: the colours stay. For
    /// the steps it recorded as changing only its marks
    /// (`UndoRedoQueue::commit`) whose tile before them has lost its file.
    virtual void clearMarksInPlace(int /*layerIndex*/, int /*tileIndex*/) {}
};
