/*
 * Prepares the inputs of a photo's tone adjustments: curve tables, a histogram and an edge-aware
 * blur. Look-up textures are loaded and read back to memory first, because the combined curve
 * texture is composed on the CPU from those bytes and cached by its three slider values. The blur
 * is made in waited steps through a scheduler: small copy, edge image, then pyramid, each needing
 * the result of the one before. Its handle is an atomic that is 0 until the blur is complete, and
 * the white-balance records sit behind a mutex, so that threads can hand over both.
 */
#include "opengl/toolsutil/effects/adjust_preprocessed_data.h"

#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/scoped_render_target.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "opengl/photoeditor/postponed_gl_action.h"
#include "opengl/toolsutil/effects/effect_gl_actions.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace tonecurves {

// The steps are chained: each one samples its curve at the value the previous step produced, so
// their order changes the result. With brightness and warmth at 0.5 and contrast at 0, entry 255
// goes from 1.0 to 0.5 + 0.5 * 0.35 = 0.675 and is stored as 172, while entry 0 rises to 0.325 and
// is stored as 83.
std::vector<uint8_t> combine(const std::vector<uint8_t>& tone, const std::vector<uint8_t>& warm, float brightness,
                             float contrast, float warmth)
{
    constexpr float kContrastNone = 0.495f;
    constexpr float kSoftestContrast = 0.35f;
    const auto level = [](const std::vector<uint8_t>& table, float x, int channel) {
        // Multiplying by 256 and flooring lands i / 255 on texel i: 128 / 255 gives 128.5, so 128.
        // Only 1.0 reaches 256, which the outer clamp brings back to 255.
        const int i = std::clamp(static_cast<int>(std::floor(std::clamp(x, 0.0f, 1.0f) * kLevels)), 0, kLevels - 1);
        return static_cast<float>(table[static_cast<std::size_t>(i) * 4 + static_cast<std::size_t>(channel)]) / 255.0f;
    };
    const auto mix = [](float a, float b, float t) { return a + (b - a) * t; };
    const float a = 2.0f * brightness - 1.0f;
    // Maps contrast 0, 0.495 and 0.99 to -1, 0 and 1. The sign picks the curve and the magnitude
    // is the blend weight, as with brightness and warmth.
    const float k = (contrast - kContrastNone) / kContrastNone;
    const float w = 2.0f * warmth - 1.0f;
    // Filling with 255 sets the alpha bytes, which the loop over three channels leaves alone.
    std::vector<uint8_t> table(static_cast<std::size_t>(kLevels) * 4, 255);
    for (int i = 0; i < kLevels; ++i) {
        for (int channel = 0; channel < 3; ++channel) {
            float c = static_cast<float>(i) / 255.0f;
            // Brightness: the brightening (red) or darkening (green) curve.
            c = mix(c, level(tone, c, a >= 0.0f ? 0 : 1), std::abs(a));
            // Contrast: the S-curve (blue), or a flatter line.
            const float s = k >= 0.0f ? level(tone, c, 2) : 0.5f + (c - 0.5f) * kSoftestContrast;
            c = mix(c, s, std::abs(k));
            // Warmth: each channel's warm curve; cooling swaps red and blue
            // and leaves green.
            if (w >= 0.0f)
                c = mix(c, level(warm, c, channel), w);
            else if (channel != 1)
                c = mix(c, level(warm, c, 2 - channel), -w);
            table[static_cast<std::size_t>(i) * 4 + static_cast<std::size_t>(channel)] =
                static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
        }
    }
    return table;
}

// An empty result stands for failure, and combinedToneCurves tests for it before it indexes a
// table.
std::vector<uint8_t> read(GLuint texture, int width, int height)
{
    // The read below takes 256 texels of one row, so a narrower picture would not fill the table
    // with its own pixels.
    if (texture == 0 || width < kLevels || height < 1)
        return {};
    GLuint framebuffer = 0;
    MYGL_CHECK(glGenFramebuffers(1, &framebuffer));
    std::vector<uint8_t> pixels(static_cast<std::size_t>(kLevels) * 4);
    {
        // The inner block ends the render target's scope before the framebuffer it was bound to is
        // deleted.
        const ScopedRenderTarget scope;
        if (scope.bind(framebuffer, texture, width, height))
            MYGL_CHECK(glReadPixels(0, 0, kLevels, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data()));
        else
            pixels.clear();
    }
    MYGL_CHECK(glDeleteFramebuffers(1, &framebuffer));
    return pixels;
}

}  // namespace tonecurves

namespace {

constexpr int kBlurSide = 1024;
/// The one blur level the adjustments read: one iteration.
constexpr int kBlurLevel = 1;

TiledImageDescription describe(const ImageSplit& split)
{
    return {split.m_image_width, split.m_image_height, split.m_num_w, split.m_num_h, split.m_tex_size,
            split.m_tex_size};
}

}  // namespace

AdjustPreprocessedData::AdjustPreprocessedData() { m_levels.push_back(WhiteBalanceLevels{}); }

AdjustPreprocessedData::~AdjustPreprocessedData()
{
    // The deletions below need the GL context, so the lock is held for the whole body. Emptying
    // the pyramid here also leaves its own destructor, which runs afterwards, with no textures to
    // send to a scheduler.
    const GLLock::Scope gl;
    for (GLuint* mask : {&brightnessContrastMask, &warmthMask, &m_combinedCurves})
        if (*mask != 0) {
            MyGL::deleteTextures(1, mask);
            *mask = 0;
        }
    releaseBlur();
}

void AdjustPreprocessedData::loadMaskTextures(PhotoEditorUserInterface& host)
{
    int width = 0;
    int height = 0;
    brightnessContrastMask = host.loadTexture("brightness_and_contrast_mask.png", width, height, 0, true);
    m_toneCurves = tonecurves::read(brightnessContrastMask, width, height);
    warmthMask = host.loadTexture("warmth_mask.png", width, height, 0, true);
    m_warmCurves = tonecurves::read(warmthMask, width, height);
    // No slider value is negative, so the next request cannot match the cache and composes a table
    // from the newly read curves.
    m_combinedFor = {-1, -1, -1};
}

GLuint AdjustPreprocessedData::combinedToneCurves(float brightness, float contrast, float warmth)
{
    if (m_toneCurves.empty() || m_warmCurves.empty())
        return 0;
    const std::array<float, 3> values{brightness, contrast, warmth};
    // The comparison is exact: the smallest change of a slider value composes and uploads a new
    // table.
    if (m_combinedCurves != 0 && values == m_combinedFor)
        return m_combinedCurves;
    const std::vector<uint8_t> table = tonecurves::combine(m_toneCurves, m_warmCurves, brightness, contrast, warmth);
    const GLuint texture = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, table.data(), tonecurves::kLevels, 1, 1,
                                            m_combinedCurves);
    if (texture == 0)
        return 0;
    // Handle and key are stored only after a successful upload. After a failure the old key stays,
    // so the same values are tried again on the next call.
    m_combinedCurves = texture;
    m_combinedFor = values;
    return m_combinedCurves;
}

void AdjustPreprocessedData::releaseTextures()
{
    copy1024.releaseTexture();
    releaseBlur();
}

void AdjustPreprocessedData::releaseBlur()
{
    // The handle is zeroed before the textures go, so a reader that loads it from here on gets 0
    // and not a released texture.
    m_blurTexture = 0;
    m_pyramid.releaseTexturesHere();
    m_blurLevelSize = {0, 0};
    m_blurContentSize = {0, 0};
}

// Returns a copy made under the lock, so the caller can use it while another thread clears or
// appends. The constructor's default record is what comes back until clearLevels runs; a record
// appended without clearing first stays behind it.
std::optional<WhiteBalanceLevels> AdjustPreprocessedData::firstLevels() const
{
    const std::lock_guard lock(m_levelsMutex);
    if (m_levels.empty())
        return std::nullopt;
    return m_levels.front();
}

void AdjustPreprocessedData::clearLevels()
{
    const std::lock_guard lock(m_levelsMutex);
    m_levels.clear();
}

void AdjustPreprocessedData::appendLevels(const WhiteBalanceLevels& levels)
{
    const std::lock_guard lock(m_levelsMutex);
    m_levels.push_back(levels);
}

// The copy's size and content fields are read here directly, so the action that fills copy512 must
// have finished before the call.
bool AdjustPreprocessedData::computeHistogram(GLuint framebuffer, GLActionScheduler* scheduler)
{
    const GLuint texture = copy512.texture();
    if (texture == 0)
        return false;
    histogram = HistogramCreator::createFromTextures(framebuffer, scheduler, &texture, 1, 1, copy512.textureWidth(),
                                                     copy512.textureHeight(), copy512.contentWidth(),
                                                     copy512.contentHeight(), greyAverage);
    return true;
}

void AdjustPreprocessedData::preprocessBlur(const ImageSplit* split, GLuint framebuffer,
                                            GLActionScheduler* scheduler, const std::atomic<bool>& cancel)
{
    if (!split)
        return;
    const TiledImageDescription d = describe(*split);
    scheduler->schedule(std::make_unique<ScaleImageCreateTexPostponedGLAction>(d, &copy1024, kBlurSide));
    scheduler->schedule(std::make_unique<ScaleImageDrawTexPostponedGLAction>(d, split, framebuffer, &copy1024));
    // The queued actions hold pointers to copy1024 and the split, so both must stay alive until
    // this wait returns. The edge step then reads a finished copy.
    scheduler->waitUntilEmpty();
    if (cancel)
        return;
    scheduler->schedule(std::make_unique<CalcEdgePostponedGLAction>(&edges, &copy1024, framebuffer));
    scheduler->waitUntilEmpty();
    if (!cancel)
        blurCopy(framebuffer, scheduler, cancel);
}

void AdjustPreprocessedData::blurCopy(GLuint framebuffer, GLActionScheduler* scheduler,
                                      const std::atomic<bool>& cancel)
{
    if (copy1024.texture() == 0 || edges.texture() == 0)
        return;
    // The pyramid refuses to build without a scheduler, so this has to come before build.
    m_pyramid.setScheduler(scheduler);
    BlurUsingEdgeMask blur(scheduler, BlurSource{edges.texture(), edges.width(), edges.height(), edges.contentWidth(),
                                                 edges.contentHeight()});
    const BlurSource source{copy1024.texture(), copy1024.textureWidth(), copy1024.textureHeight(),
                            copy1024.contentWidth(), copy1024.contentHeight()};
    // Level number 1 means a single iteration: one vertical and one horizontal pass at radius 1,
    // both held back by the edge mask.
    const std::vector<GLuint> levels = m_pyramid.build(framebuffer, source, {kBlurLevel}, blur, &cancel);
    if (levels.empty() || cancel)
        return;
    m_blurLevelSize = {m_pyramid.levelWidth(), m_pyramid.levelHeight()};
    m_blurContentSize = {m_pyramid.contentWidth(), m_pyramid.contentHeight()};
    // Stored last: a thread that sees this handle replace 0 also sees the two sizes written above
    // it. It should therefore load the texture before the sizes.
    m_blurTexture = levels.front();
}
