#pragma once

#include "opengl/photoeditor/tools/tool_busy_flag.h"

#include <GLES2/gl2.h>

#include <atomic>

struct EffectsPreprocessedData;
class GLActionScheduler;
class ImageSplit;

/// What the preparation asks of the tool it prepares for.
class EffectsPreparationHost {
public:
    virtual ~EffectsPreparationHost() = default;
    /// Main thread: the shell is asked for the preparation worker, which
    /// comes back through `EffectsPreparation::run`.
    virtual void startPreparationWorker() = 0;
    /// Worker: how far the run has come, 0 to 1.
    virtual void preparationProgress(double done) = 0;
    /// Main thread, from the tool's queue: the square copy Tiny Planet draws
    /// exists and its renderer can be made.
    virtual void tinyPlanetSourceReady() = 0;
    /// Worker: every input exists; the main thread is told next.
    virtual void preparationInputsReady() = 0;
    /// Main thread, from the tool's queue: the run is complete.
    virtual void preparationFinished() = 0;
    /// Runs the tool's queue of GL steps while someone waits for a run,
    /// since the run may itself wait for that queue.
    virtual void drainPreparationSteps() = 0;
};

/// The inputs of the Filters tool that take seconds to make (reduced copies,
/// blur levels, the vignette mask, the colour table, the HDR statistics),
/// made once per picture by a run on a worker without the GL context. The
/// run puts its GL steps in the tool's queue, which the main thread drains,
/// and waits for each; it can be cancelled between any two steps.
///
/// A run counts as busy from the moment it is requested. Requests, stops and
/// waits come from the main thread; `run` is the worker's. The data is the
/// tool's and outlives this object.
class EffectsPreparation {
public:
    EffectsPreparation(EffectsPreprocessedData& data, GLuint framebuffer, EffectsPreparationHost& host);

    [[nodiscard]] bool isPrepared() const { return m_prepared.load(); }
    [[nodiscard]] bool isBusy() const { return m_busy.isSet(); }

    /// Asks for a run now.
    void request();
    /// Asks for a run unless the inputs are there.
    void requestUnlessPrepared();
    /// A tool that a session loads is not yet the current one, and the
    /// worker goes to the current tool: the run is asked for at the first
    /// idle step instead.
    void requestAtIdle() { m_requestAtIdle = true; }
    void onIdle();

    /// No run starts any more and a running one is cancelled and waited for.
    /// `queue` is the tool's queue of GL steps (may be null).
    void stop(GLActionScheduler* queue);
    /// A run still to start does not start; a running one finishes first.
    /// Then the inputs are released, to be made again afterwards.
    void pauseForSaving(GLActionScheduler* queue);
    /// Returns once no run is going, draining the tool's queue meanwhile.
    void waitWhileBusy();

    /// The worker's run, when one was requested and the inputs are missing.
    /// A run that throws ends not busy and passes the error on.
    void run(ImageSplit* split, GLActionScheduler* queue);
    /// The data steps: the copies, Tiny Planet's renderer and the blur
    /// pyramid, each through `scheduler`; ends early once cancelled. False
    /// (and `copiesRefused`) when GL refused a copy or a blur pass.
    bool makeCopies(ImageSplit* split, GLActionScheduler* scheduler);
    /// Whether the last copies were refused by GL: the filters are not
    /// applied from them.
    [[nodiscard]] bool copiesRefused() const { return m_copiesRefused.load(); }
    /// The copies, blur levels, vignette mask and colour table back; the
    /// data's scheduler becomes `queue` again.
    void release(GLActionScheduler* queue);

    /// An apply runs as busy, after any run has ended.
    void beginApply();
    void endApply() { m_busy.clear(); }
    void setPrepared(bool prepared) { m_prepared = prepared; }
    /// Raised while a stop cancels the work; the HDR statistics read it.
    [[nodiscard]] const std::atomic<bool>* cancelFlag() const { return &m_cancelRequested; }

    /// A session brought the tool's state: the preview shows the plain photo
    /// until a run has remade the inputs for it.
    void markRestoredFromSession() { m_restoredFromSession = true; }
    [[nodiscard]] bool isRestoredFromSession() const { return m_restoredFromSession.load(); }

private:
    [[nodiscard]] bool cancelled() const { return m_cancelRequested.load(); }
    void runSteps(ImageSplit* split, GLActionScheduler* queue);
    void endCancelledRun();

    EffectsPreprocessedData& m_data;
    GLuint m_framebuffer;
    EffectsPreparationHost& m_host;
    std::atomic<bool> m_prepared { false };
    ToolBusyFlag m_busy;
    std::atomic<bool> m_cancelRequested { false };
    std::atomic<bool> m_restoredFromSession { false };
    std::atomic<bool> m_copiesRefused { false };
    bool m_requestAtIdle = false;
};
