#pragma once

#include "opengl/photoeditor/photo_editor_action_id.h"

#include <memory>

class PhotoEditorTool;

/// One action of one tool, bound when the work is asked for rather than when
/// a worker gets round to it. The tool counts the action as running from the
/// binding until this object goes, so a tool that leaves waits for it and
/// cannot be destroyed under it; the worker never looks for the front tool
/// itself, which another thread may be switching meanwhile.
///
/// Made by `PhotoEditor::bindWorkerAction` under `GLLock`; `run` and the
/// destructor may be called from any thread. Hold it no longer than the work:
/// the tool's leaving waits for it, so a pin kept until the main thread runs
/// something would never let go.
class BoundWorkerAction {
public:
    /// Counts the action in `tool`, which must outlive this object (leaving
    /// waits for it).
    BoundWorkerAction(PhotoEditorTool& tool, PhotoEditorActionId id);
    ~BoundWorkerAction();
    BoundWorkerAction(const BoundWorkerAction&) = delete;
    BoundWorkerAction& operator=(const BoundWorkerAction&) = delete;

    PhotoEditorActionId id() const { return m_id; }
    /// The action in its tool: a long worker action without the lock (it
    /// locks its own GL steps), any other under it.
    double run(double a, double b) const;
    /// Another action of the same tool, counted in it from now on: the next
    /// stage of a task that is still running in it.
    [[nodiscard]] std::shared_ptr<BoundWorkerAction> bindNext(PhotoEditorActionId id) const;

private:
    PhotoEditorTool& m_tool;
    PhotoEditorActionId m_id;
};
