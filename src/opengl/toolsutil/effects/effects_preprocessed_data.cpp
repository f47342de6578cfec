/*
 * Prepares, checks and releases the effect inputs that are too slow to compute per frame.
 * takeGeometry comes first, because build sizes the preview copy from those fields and then blurs
 * that copy into the pyramid. buildHdr fills the tone curves separately, and the actions at the
 * end draw the mask, fill the colour table or clear the copies. isEffectDataReady decides from
 * flags and textures whether an effect can run. The pyramid and the HDR data hold raw scheduler
 * pointers, so a scheduler must outlive its use there.
 */
#include "opengl/toolsutil/effects/effects_preprocessed_data.h"

#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/toolsutil/dynamicshaders/effect_shaders.h"
#include "opengl/toolsutil/effects/blur_image.h"
#include "opengl/toolsutil/effects/effect_color_tables.h"
#include "opengl/toolsutil/effects/effect_gl_actions.h"
#include "opengl/toolsutil/effects/effect_id.h"
#include "opengl/toolsutil/effects/effect_inputs.h"
#include "opengl/toolsutil/effects/hdr_preprocess_data.h"

#include <GLES2/gl2.h>

#include <algorithm>

namespace {

/// Effects that read the vignette mask; Old Photo's vignette too.
constexpr int kVignetteEffects[] = {7, 8, 10, 12, 18, 20, 22, 23};

}  // namespace

EffectsPreprocessedData::EffectsPreprocessedData()
    : colorTable(std::make_unique<EffectTabulationColorManager>())
    , blurPyramid(std::make_unique<BlurImage>(true))
    , hdr(std::make_unique<HdrPreprocessData>())
{
}

// The members are reset by hand because m_immediateScheduler is declared last and would be
// destroyed first, leaving the others with a dangling scheduler while they release textures.
EffectsPreprocessedData::~EffectsPreprocessedData()
{
    releaseEffectMaskImages(*this);
    // The levels go back at once: nothing may still run the tool's queue.
    useImmediateScheduler();
    // The owner may have released the HDR data already.
    if (hdr) {
        // useImmediateScheduler switches only the pyramid, so the HDR data, whose destructor
        // queues its releases, gets the scheduler here.
        hdr->m_scheduler = m_immediateScheduler.get();
        hdr.reset();
    }
    blurPyramid.reset();
    colorTable.reset();
}

std::unique_ptr<EffectsPreprocessedData> EffectsPreprocessedData::create()
{
    auto data = std::make_unique<EffectsPreprocessedData>();
    data->hdrReady = false;
    // Effects with a negative index get no entry, so look them up with find; operator[] would
    // insert index 0.
    for (int id = 0; id < kEffectCount; ++id)
        if (effectTraits(id).blurLevelIndex >= 0)
            data->blurLevelByEffect[id] = effectTraits(id).blurLevelIndex;
    data->rotated = false;
    loadEffectMaskImages(*data);
    data->maskSeparate = true;
    return data;
}

void EffectsPreprocessedData::setScheduler(GLActionScheduler* scheduler)
{
    blurPyramid->setScheduler(scheduler);
    hdr->m_scheduler = scheduler;
}

void EffectsPreprocessedData::useImmediateScheduler()
{
    if (!m_immediateScheduler)
        m_immediateScheduler = GLActionSchedulerImmediate::create();
    blurPyramid->setScheduler(m_immediateScheduler.get());
}

void EffectsPreprocessedData::buildHdr(GLActionScheduler* scheduler, ImageSplit* split,
                                       const std::atomic<bool>* cancel, const std::function<void(double)>& progress)
{
    if (!split)
        return;
    hdr->m_scheduler = scheduler;
    hdr->m_cancel = cancel;
    // Copied once, so changing progressWanted during the build does not affect this run.
    hdr->m_report_progress = progressWanted.load();
    try {
        hdr->build(*split);
    } catch (const std::runtime_error&) {
        // Tiles of another side: Hdr stays unavailable for this picture.
        return;
    }
    if (progress)
        progress(1.0);
}

void EffectsPreprocessedData::releaseColorTable() { colorTable->release(); }

void EffectsPreprocessedData::takeGeometry(const ImageSplit& split)
{
    imageSize = {split.m_image_width, split.m_image_height};
    tileGrid = {split.m_num_w, split.m_num_h};
    tileTextureSize = {split.m_tex_size, split.m_tex_size};
}

TiledImageDescription EffectsPreprocessedData::description() const
{
    return {imageSize.x, imageSize.y, tileGrid.x, tileGrid.y, tileTextureSize.x, tileTextureSize.y};
}

void EffectsPreprocessedData::build(GLActionScheduler* scheduler, EffectsPreprocessedData* data, ImageSplit* split,
                                    GLuint framebuffer, const std::atomic<bool>* cancel)
{
    if (!scheduler || !data || !split)
        return;
    const TiledImageDescription description = data->description();
    scheduler->schedule(
        std::make_unique<ScaleImageCreateTexPostponedGLAction>(description, &data->previewSource, 512));
    scheduler->schedule(
        std::make_unique<ScaleImageDrawTexPostponedGLAction>(description, split, framebuffer, &data->previewSource));
    // The texture name and sizes read below exist only once both actions have run, possibly on
    // another thread.
    scheduler->waitUntilEmpty();
    // Set before the cancel test, so a cancelled run still leaves a usable preview source.
    data->previewSourceReady = true;
    if (cancel && cancel->load())
        return;
    const ScaleImage& source = data->previewSource;
    const BlurSource blurSource{source.texture(), source.textureWidth(), source.textureHeight(),
                                source.contentWidth(), source.contentHeight()};
    GaussianBlur blur(scheduler);
    data->blurPyramid->setScheduler(scheduler);
    data->blurPyramid->build(framebuffer, blurSource,
                             std::vector<int>(std::begin(BlurImage::kLevelNumbers), std::end(BlurImage::kLevelNumbers)),
                             blur, cancel);
    // glFinish needs a current context, which a thread without the lock does not have.
    if (GLLock::instance().isHeldByCurrentThread())
        glFinish();
}

void EffectsPreprocessedData::releaseTextures(EffectsPreprocessedData* data)
{
    if (!data)
        return;
    data->previewSource.releaseTexture();
    data->tinyPlanetSource.releaseTexture();
    data->previewSourceReady = false;
    data->blurPyramid->releaseTextures();
}

bool isEffectDataReady(const EffectsPreprocessedData* data, int effectId)
{
    if (!data)
        return false;
    // Readiness follows the textures: what was released is not ready.
    const auto level = [data](int index) {
        return data->blurPyramid->isLevelReady(index) && data->blurPyramid->levelTexture(index) != 0;
    };
    switch (effectId) {
    case 3:
        return data->tinyPlanetRendererReady && data->tinyPlanetSource.texture() != 0;
    case 4:
        return level(7);
    // This effect and 11 need the mask as well as a blur level, so they are handled here and not
    // through kVignetteEffects.
    case 19:
        return level(7) && data->vignetteMask.side() > 0;
    case 5:
        return level(6);
    case 11:
        return level(2) && data->vignetteMask.side() > 0;
    case 16:
        return level(3);
    case 17:
        return level(5);
    case 14:
        // The flag alone is not enough: a first build that is cancelled returns normally without
        // textures.
        return data->hdrReady && !data->hdr->m_textures.empty();
    case 15:
        return data->colorTable->getTexture(0) != 0;
    default:
        break;
    }
    // What is left needs the mask or nothing: 7 waits for it, while 1, 0 and unknown ids count as
    // ready.
    if (std::find(std::begin(kVignetteEffects), std::end(kVignetteEffects), effectId) != std::end(kVignetteEffects))
        return data->vignetteMask.side() > 0;
    return true;
}

bool supportsPartialApply(int effectId) { return effectId != 4 && EffectShaders::hasDynamicShader(effectId); }

void CreateVignetteMaskPostponedGLAction::execute()
{
    if (!m_data)
        return;
    m_data->vignetteMask.texture(m_framebuffer, 512);
    glFinish();
}

void TabulationColorInitPostponedGLAction::execute()
{
    if (!m_data)
        return;
    m_data->colorTable->fill(m_framebuffer);
    glFinish();
}

void EffectClearDataPostponedGLAction::execute()
{
    if (!m_data)
        return;
    // The pyramid's levels go back at once: this already runs where GL is.
    GLActionScheduler* previous = m_data->blurPyramid->scheduler();
    auto immediate = GLActionSchedulerImmediate::create();
    m_data->blurPyramid->setScheduler(immediate.get());
    EffectsPreprocessedData::releaseTextures(m_data);
    // Must happen before immediate leaves scope, or the pyramid would point at a destroyed
    // scheduler.
    m_data->blurPyramid->setScheduler(previous);
    // releaseTextures leaves this flag alone; if it stayed set, effect 3 would look ready as soon
    // as its source texture existed again.
    m_data->tinyPlanetRendererReady = false;
}
