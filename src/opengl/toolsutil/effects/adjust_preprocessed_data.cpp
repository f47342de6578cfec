#include "opengl/toolsutil/effects/adjust_preprocessed_data.h"

#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "opengl/photoeditor/postponed_gl_action.h"
#include "opengl/toolsutil/effects/effect_gl_actions.h"

#include <memory>

namespace {

constexpr int kHistogramSide = 512;
constexpr int kBlurSide = 1024;
/// The blur of one iteration: its sampling distance in pixels of the copy.
constexpr float kBlurRadius = 1.0f;
constexpr int KVerticalPass = 0;
constexpr int KHorizontalPass = 1;

TiledImageDescription describe(const ImageSplit& split)
{
    return {split.m_image_width, split.m_image_height, split.m_num_w, split.m_num_h, split.m_tex_size,
            split.m_tex_size};
}

/// Makes an empty RGBA texture of the given size and registers it with the
/// editor's store.
class CreateCountedTexturePostponedGLAction final : public PostponedGLAction {
public:
    CreateCountedTexturePostponedGLAction(int width, int height, GLuint* out)
        : m_width(width), m_height(height), m_out(out)
    {
    }
    void execute() override
    {
        const GLuint texture = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, nullptr, m_width, m_height, 4, 0);
        *m_out = texture == 0 ? 0 : PhotoEditorImpl::instance()->retainTexture(texture);
    }

private:
    int m_width;
    int m_height;
    GLuint* m_out;
};

void releaseLater(GLActionScheduler* scheduler, GLuint& texture)
{
    if (texture != 0)
        scheduler->schedule(std::make_unique<ReleaseTexturePostponedGLAction>(texture));
    texture = 0;
}

}  // namespace

AdjustPreprocessedData::AdjustPreprocessedData() { m_levels.push_back(WhiteBalanceLevels{}); }

AdjustPreprocessedData::~AdjustPreprocessedData()
{
    const GLLock::Scope gl;
    for (GLuint* mask : {&brightnessContrastMask, &warmthMask})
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
    warmthMask = host.loadTexture("warmth_mask.png", width, height, 0, true);
}

void AdjustPreprocessedData::releaseTextures()
{
    copy1024.releaseTexture();
    releaseBlur();
}

void AdjustPreprocessedData::releaseBlur()
{
    GLuint texture = m_blurTexture.exchange(0);
    if (texture != 0)
        PhotoEditorImpl::instance()->releaseTexture(texture);
    m_blurLevelSize = {0, 0};
    m_blurContentSize = {0, 0};
}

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
    const GLuint source = copy1024.texture();
    if (source == 0 || edges.texture() == 0)
        return;
    const IntPairGL size{copy1024.textureWidth(), copy1024.textureHeight()};
    const IntPairGL content{copy1024.contentWidth(), copy1024.contentHeight()};
    GLuint vertical = 0;
    GLuint blurred = 0;
    scheduler->schedule(std::make_unique<CreateCountedTexturePostponedGLAction>(size.x, size.y, &vertical));
    scheduler->schedule(std::make_unique<CreateCountedTexturePostponedGLAction>(size.x, size.y, &blurred));
    scheduler->waitUntilEmpty();
    if (vertical == 0 || blurred == 0 || cancel) {
        releaseLater(scheduler, vertical);
        releaseLater(scheduler, blurred);
        scheduler->waitUntilEmpty();
        return;
    }
    // One iteration: the vertical pass, then the horizontal one, both held
    // at the edges of the copy.
    scheduler->schedule(std::make_unique<BlurUsingEdgeMaskPostponedGLAction>(
        source, vertical, edges.texture(), framebuffer, size, content, KVerticalPass, kBlurRadius, size));
    scheduler->waitUntilEmpty();
    if (!cancel)
        scheduler->schedule(std::make_unique<BlurUsingEdgeMaskPostponedGLAction>(
            vertical, blurred, edges.texture(), framebuffer, size, content, KHorizontalPass, kBlurRadius, size));
    releaseLater(scheduler, vertical);
    scheduler->waitUntilEmpty();
    if (cancel) {
        releaseLater(scheduler, blurred);
        scheduler->waitUntilEmpty();
        return;
    }
    m_blurTexture = blurred;
    m_blurLevelSize = {size.x, size.y};
    m_blurContentSize = {copy1024.contentWidth(), copy1024.contentHeight()};
}
