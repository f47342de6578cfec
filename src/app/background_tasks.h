#pragma once

#include "opengl/photoeditor/photo_editor_action_id.h"

#include <atomic>
#include <functional>
#include <string>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

class BoundWorkerAction;
class PhotoEditor;

namespace app {

/// The threads that run the editor's long actions for it. Every thread is
/// owned and joined: finished ones when the next task starts, the rest when
/// the tasks go. A task counts as busy from the moment it is requested until
/// its completion has run on the main thread; an editor action is bound to
/// the tool in front at that moment and counts as running in it, so the
/// worker never looks the tool up again. Workers touch no view; what
/// they hand back is posted to the main thread, never waited for. An
/// exception that escapes a task is logged and ends only that task.
class BackgroundTasks {
public:
    struct Hooks {
        std::function<PhotoEditor*()> editor;
        std::function<void()> blockAutoRotate;
        std::function<void()> unblockAutoRotate;
        std::function<void()> stopAnimation;
        std::function<void()> startAnimation;
        /// Tells the user of a task that failed with no word of its own.
        std::function<void(const std::string&)> reportFailure;
    };

    explicit BackgroundTasks(Hooks hooks);
    /// Joins every thread; completions not yet run are dropped.
    ~BackgroundTasks();
    BackgroundTasks(const BackgroundTasks&) = delete;
    BackgroundTasks& operator=(const BackgroundTasks&) = delete;

    /// `performAction(task, a, b)` on a new thread; nothing is reported back.
    void createNewBackgroundThread(PhotoEditorActionId task, double a, double b);
    /// `performAction(task, a, b)` on a new thread with rotation blocked,
    /// then `performAction(done, c, d)` on the main thread, also when the
    /// task threw, and rotation freed.
    void createNewBackgroundThreadWithGlContext(PhotoEditorActionId task, double a, double b, PhotoEditorActionId done,
                                                double c, double d);
    /// Retouch removal (28) or the refinement of a selection (43) with the
    /// frame timer stopped; the editor's finish action follows on the main
    /// thread and the engine starts the timer again.
    void onProcessImg(PhotoEditorActionId algorithm, std::function<void()> afterProcessImg);
    void startHdrThread();
    /// The preparation, then the two fill workers (0 of 2 and 1 of 2).
    void startMagicCropThreads();
    /// Preprocessing with rotation blocked; its end runs on the main thread.
    void startEffectsPreprocess();

    /// `work` on a new thread, then `then` on the main thread with whether
    /// the work ran to its end (false when it threw).
    void runTask(std::function<void()> work, std::function<void(bool finished)> then);

    /// Tasks requested and not yet complete.
    int busyCount() const { return m_busy.load(); }
    /// Waits until no task is busy, running the main loop meanwhile. Main thread.
    void waitUntilIdle();

private:
    /// `task` bound to the editor's front tool now; null without one.
    std::shared_ptr<BoundWorkerAction> bind(PhotoEditorActionId task) const;
    /// Work that runs `action` with (a, b) and then lets its tool go; a null
    /// `action` binds `task` on the worker.
    std::function<void()> running(std::shared_ptr<BoundWorkerAction> action, PhotoEditorActionId task, double a,
                                  double b);
    /// `task` bound now, as work for a worker.
    std::function<void()> boundNow(PhotoEditorActionId task, double a, double b);
    void start(std::function<void()> work);
    /// `work` on a new thread; then `completion`, or `failure` when it threw,
    /// on the main thread; then the task is no longer busy.
    void run(std::function<void()> work, std::function<void()> completion, std::function<void()> failure);
    /// Runs `call` on the main thread unless the tasks have gone.
    void post(std::function<void()> call);
    void finished();
    PhotoEditor* editor() const { return m_hooks.editor(); }

    Hooks m_hooks;
    std::mutex m_mutex;
    struct Worker {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    std::list<Worker> m_workers;
    std::atomic<int> m_busy{0};
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace app
