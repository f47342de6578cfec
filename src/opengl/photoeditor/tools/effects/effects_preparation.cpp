#include "opengl/photoeditor/tools/effects/effects_preparation.h"

#include "base/log.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/postponed_gl_action.h"
#include "opengl/toolsutil/effects/blur_image.h"
#include "opengl/toolsutil/effects/effect_gl_actions.h"
#include "opengl/toolsutil/effects/effects_preprocessed_data.h"

#include <algorithm>
#include <memory>

EffectsPreparation::EffectsPreparation(
    EffectsPreprocessedData& data, GLuint framebuffer, EffectsPreparationHost& host)
    : m_data(data)
    , m_framebuffer(framebuffer)
    , m_host(host)
{
}

void EffectsPreparation::request()
{
    m_busy.request();
    m_host.startPreparationWorker();
}

void EffectsPreparation::requestUnlessPrepared()
{
    if (!m_prepared)
        request();
}

void EffectsPreparation::onIdle()
{
    if (!m_requestAtIdle)
        return;
    m_requestAtIdle = false;
    requestUnlessPrepared();
}

void EffectsPreparation::stop(GLActionScheduler* queue)
{
    m_busy.dropRequests();
    if (!m_prepared)
        m_cancelRequested = true;
    if (queue)
        queue->clear();
    waitWhileBusy();
    // A cancelled run returns without waiting for the step it had just
    // queued; left there, it would run later on data released meanwhile.
    if (queue)
        queue->clear();
    m_cancelRequested = false;
}

void EffectsPreparation::pauseForSaving(GLActionScheduler* queue)
{
    m_busy.dropRequests();
    waitWhileBusy();
    release(queue);
}

void EffectsPreparation::waitWhileBusy()
{
    m_busy.waitWhileSet([this] { m_host.drainPreparationSteps(); });
}

void EffectsPreparation::beginApply()
{
    waitWhileBusy();
    m_busy.set();
}

void EffectsPreparation::endCancelledRun()
{
    m_cancelRequested = false;
    // Last: the tool may be gone once a waiter sees the flag clear.
    m_busy.clear();
}

void EffectsPreparation::run(ImageSplit* split, GLActionScheduler* queue)
{
    if (m_prepared || !split || !m_busy.startRequested())
        return;
    try {
        runSteps(split, queue);
    } catch (...) {
        // A run that throws is over too: a stop, a save or an apply waiting
        // for it must not wait for ever. What it left queued goes with it,
        // and the inputs count as missing.
        queue->clear();
        m_prepared = false;
        m_cancelRequested = false;
        m_busy.clear();
        throw;
    }
}

void EffectsPreparation::runSteps(ImageSplit* split, GLActionScheduler* queue)
{
    m_host.preparationProgress(0.05);
    queue->schedule(std::make_unique<CreateVignetteMaskPostponedGLAction>(&m_data, split, m_framebuffer));
    if (cancelled())
        return endCancelledRun();
    queue->waitUntilEmpty();
    m_host.preparationProgress(0.1);
    queue->schedule(std::make_unique<TabulationColorInitPostponedGLAction>(&m_data, split, m_framebuffer));
    if (cancelled())
        return endCancelledRun();
    queue->waitUntilEmpty();
    m_host.preparationProgress(0.15);
    m_restoredFromSession = false;
    makeCopies(split, queue);
    if (cancelled())
        return endCancelledRun();
    queue->waitUntilEmpty();
    m_host.preparationProgress(0.7);
    m_data.buildHdr(queue, split, &m_cancelRequested,
        [this](double done) { m_host.preparationProgress(0.7 + 0.3 * done); });
    if (cancelled())
        return endCancelledRun();
    m_data.hdrReady = true;
    m_host.preparationProgress(1.0);
    m_prepared = true;
    m_host.preparationInputsReady();
    // What the inputs allow is shown from the main thread, which owns the drawers.
    queue->schedule(std::make_unique<CallPostponedGLAction>([this] { m_host.preparationFinished(); }));
    queue->waitUntilEmpty();
    m_busy.clear();
}

bool EffectsPreparation::makeCopies(ImageSplit* split, GLActionScheduler* scheduler)
{
    m_copiesRefused = false;
    m_data.setScheduler(scheduler);
    scheduler->schedule(std::make_unique<EffectClearDataPostponedGLAction>(&m_data, split));
    // The frames read the geometry under the lock on the thread that drains
    // the queue, so it is written there too. A run cannot take the lock
    // itself: whoever waits for it may hold the lock while draining.
    scheduler->schedule(std::make_unique<CallPostponedGLAction>([this, split] { m_data.takeGeometry(*split); }));
    scheduler->waitUntilEmpty();
    if (cancelled())
        return true;
    const int longer = std::max(m_data.imageSize.x, m_data.imageSize.y);
    const int side = longer < 512 ? 512 : 1024;
    const TiledImageDescription description = m_data.description();
    scheduler->schedule(
        std::make_unique<ScaleImageCreateTexPostponedGLAction>(description, &m_data.tinyPlanetSource, side));
    scheduler->waitUntilEmpty();
    if (cancelled())
        return true;
    m_host.preparationProgress(0.2);
    scheduler->schedule(std::make_unique<ScaleImageDrawTexPostponedGLAction>(
        description, split, m_framebuffer, &m_data.tinyPlanetSource));
    scheduler->waitUntilEmpty();
    if (cancelled())
        return true;
    const bool planetCopy = m_data.tinyPlanetSource.texture() != 0;
    m_host.preparationProgress(0.3);
    scheduler->schedule(std::make_unique<CallPostponedGLAction>([this] {
        const GLLock::Scope gl;
        m_host.tinyPlanetSourceReady();
        m_data.tinyPlanetRendererReady = true;
    }));
    scheduler->waitUntilEmpty();
    if (cancelled())
        return true;
    EffectsPreprocessedData::build(scheduler, &m_data, split, m_framebuffer, &m_cancelRequested);
    m_host.preparationProgress(0.6);
    if (cancelled())
        return true;
    const bool blurred = m_data.blurPyramid && m_data.blurPyramid->levelTexture(0) != 0;
    if (planetCopy && m_data.previewSource.texture() != 0 && blurred)
        return true;
    BRELVO_ERROR("GL refused the filters' copies of the photo (Tiny Planet's %s, the preview's %s, the blur %s)",
                 planetCopy ? "made" : "missing", m_data.previewSource.texture() != 0 ? "made" : "missing",
                 blurred ? "made" : "missing");
    m_copiesRefused = true;
    return false;
}

void EffectsPreparation::release(GLActionScheduler* queue)
{
    const GLLock::Scope gl;
    m_prepared = false;
    m_data.useImmediateScheduler();
    EffectsPreprocessedData::releaseTextures(&m_data);
    m_data.vignetteMask.releaseTexture();
    m_data.releaseColorTable();
    m_data.tinyPlanetRendererReady = false;
    m_data.hdrReady = false;
    m_data.setScheduler(queue);
}
