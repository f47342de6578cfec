#include "app/background_tasks.h"

#include "base/log.h"
#include "opengl/photoeditor/bound_worker_action.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "platform/run_loop.h"

#include <exception>
#include <memory>

namespace app {

using enum PhotoEditorActionId;

BackgroundTasks::BackgroundTasks(Hooks hooks) : m_hooks(std::move(hooks)) {}

BackgroundTasks::~BackgroundTasks()
{
    *m_alive = false;
    std::list<Worker> workers;
    {
        const std::lock_guard lock(m_mutex);
        workers.swap(m_workers);
    }
    for (Worker& worker : workers)
        if (worker.thread.joinable())
            worker.thread.join();
}

void BackgroundTasks::start(std::function<void()> work)
{
    const std::lock_guard lock(m_mutex);
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if (it->done) {
            it->thread.join();
            it = m_workers.erase(it);
        } else {
            ++it;
        }
    }
    Worker& worker = m_workers.emplace_back();
    worker.thread = std::thread([&worker, work = std::move(work)] {
        work();
        worker.done = true;
    });
}

void BackgroundTasks::post(std::function<void()> call)
{
    platform::RunLoop::main().post([alive = m_alive, call = std::move(call)] {
        if (*alive)
            call();
    });
}

void BackgroundTasks::finished() { --m_busy; }

void BackgroundTasks::run(std::function<void()> work, std::function<void()> completion,
                          std::function<void()> failure)
{
    start([this, work = std::move(work), completion = std::move(completion), failure = std::move(failure)] {
        bool ok = false;
        // A disk that fails under the work is told once: by the work's own
        // road when it meets the failure (also in the done action, which
        // records the work's step), else when the work is over.
        auto held = std::make_shared<UndoDataManager::HeldFailureReports>(UndoDataManager::instance());
        try {
            work();
            ok = true;
        } catch (const std::exception& error) {
            BRELVO_ERROR("background task failed: %s", error.what());
        } catch (...) {
            BRELVO_ERROR("background task failed");
        }
        const std::function<void()>& then = ok ? completion : failure;
        if (!then) {
            finished();
            return;
        }
        post([this, then, held = std::move(held)]() mutable {
            const std::shared_ptr<UndoDataManager::HeldFailureReports> hold = std::move(held);
            // The task is over whatever its done action does: one that throws
            // must not leave the shell busy, or closing would wait for ever.
            struct Finished {
                BackgroundTasks* tasks;
                ~Finished() { tasks->finished(); }
            } const over{this};
            then();
        });
    });
}

std::shared_ptr<BoundWorkerAction> BackgroundTasks::bind(PhotoEditorActionId task) const
{
    PhotoEditor* e = editor();
    return e ? e->bindWorkerAction(task) : nullptr;
}

std::function<void()> BackgroundTasks::running(std::shared_ptr<BoundWorkerAction> action, PhotoEditorActionId task,
                                               double a, double b)
{
    return [this, action = std::move(action), task, a, b]() mutable {
        // Asked for while no tool was in front, as by a tool that a session
        // is still loading: the worker binds it to the tool in front when it
        // gets the lock, which the loading holds to its end.
        if (!action)
            action = bind(task);
        if (!action)
            return;
        action->run(a, b);
        // The pin goes as soon as the work ends: the tool's leaving waits for it.
        action.reset();
    };
}

std::function<void()> BackgroundTasks::boundNow(PhotoEditorActionId task, double a, double b)
{
    return running(bind(task), task, a, b);
}

void BackgroundTasks::createNewBackgroundThread(PhotoEditorActionId task, double a, double b)
{
    ++m_busy;
    run(boundNow(task, a, b), {}, {});
}

void BackgroundTasks::createNewBackgroundThreadWithGlContext(PhotoEditorActionId task, double a, double b,
                                                             PhotoEditorActionId done, double c, double d)
{
    ++m_busy;
    m_hooks.blockAutoRotate();
    // The done action runs however the task ended: it is what resets the
    // tool and reports the end, so a task that threw must not skip it.
    const auto finish = [this, done, c, d] {
        if (PhotoEditor* e = editor())
            e->performAction(done, c, d);
        m_hooks.unblockAutoRotate();
    };
    run(boundNow(task, a, b), finish, finish);
}

void BackgroundTasks::onProcessImg(PhotoEditorActionId algorithm, std::function<void()> afterProcessImg)
{
    ++m_busy;
    m_hooks.stopAnimation();
    // The engine starts the timer again when it has finished, but only a tool
    // that took the work gets there: whatever the outcome, the frames that
    // were stopped here run again, since the tools' queues drain on them.
    // The finish runs however the work ended: it is what clears the tool's
    // processing, takes "Processing..." away and tells the user.
    const auto finish = [this, afterProcessImg = std::move(afterProcessImg)] {
        afterProcessImg();
        m_hooks.startAnimation();
    };
    run(boundNow(algorithm, 0, 0), finish, finish);
}

void BackgroundTasks::startHdrThread()
{
    ++m_busy;
    run(boundNow(KRunHdrPreparation, 0, 0), {}, {});
}

void BackgroundTasks::startMagicCropThreads()
{
    ++m_busy;
    // The fill workers belong to the tool that prepared: it is still held
    // when they are bound, whatever is in front by then.
    run(
        [this, prepare = bind(KMagicCropPrepare)]() mutable {
            if (!prepare)
                prepare = bind(KMagicCropPrepare);
            if (!prepare)
                return;
            prepare->run(0, 0);
            for (int worker = 0; worker < 2; ++worker) {
                ++m_busy;
                run(running(prepare->bindNext(KMagicCropRunSteps), KMagicCropRunSteps, worker, 2), {}, {});
            }
            prepare.reset();
        },
        {}, {});
}

void BackgroundTasks::startEffectsPreprocess()
{
    ++m_busy;
    m_hooks.blockAutoRotate();
    // The engine's own locking keeps its GL steps apart from the frames, so
    // the work starts at once.
    const auto done = [this] {
        m_hooks.unblockAutoRotate();
        if (PhotoEditor* e = editor())
            e->performAction(KEffectsPreprocessEnded, 0, 0);
    };
    run(boundNow(KRunEffectsPreprocess, 0, 0), done, [this, done] {
        done();
        // The engine had no word for it: the user learns that the tool's
        // previews are missing, once, by the disk when it was the disk.
        if (m_hooks.reportFailure)
            m_hooks.reportFailure(UndoDataManager::instance().takeDiskFailureToTell()
                                      ? "The undo data could not be saved. Check your disk."
                                      : "The photo could not be prepared for the filters.");
    });
}

void BackgroundTasks::runTask(std::function<void()> work, std::function<void(bool finished)> then)
{
    ++m_busy;
    run(std::move(work), [then] { then(true); }, [then] { then(false); });
}

void BackgroundTasks::waitUntilIdle()
{
    platform::RunLoop::main().runUntil([this] { return m_busy.load() == 0; });
}

}  // namespace app
