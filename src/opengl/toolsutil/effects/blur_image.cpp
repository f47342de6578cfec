/*
 * Builds blurred copies of a small picture by repeated separable passes, and keeps the finished
 * set for lookup by level index. BlurImage allocates or reuses one texture per requested level and
 * hands them to a BlurAlg, which fills them in ascending order, each level continuing from the one
 * before. A scratch texture and the output swap roles after every pass, so no pass reads the
 * texture it draws into. GL work is queued on a scheduler and waited for before its results are
 * used. A cancelled or refused build releases its textures and leaves no levels to look up.
 */
#include "opengl/toolsutil/effects/blur_image.h"

#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/postponed_gl_action.h"

#include <algorithm>
#include <memory>

namespace {

// Indexed by iteration. Both run methods cap their loops at 10 iterations to match the ten
// entries.
constexpr float kIterationRadius[10] = {1, 2, 3, 4, 5, 6, 8, 11, 13, 15};
constexpr float kSecondPassRadius = 1.0f;
constexpr int kHorizontal = 1;
constexpr int kVertical = 0;
// Below this size the edge mask is not halved any more.
constexpr int kSmallestEdgeMask = 9;

// A null flag means the build cannot be cancelled.
bool isCancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(); }

// The action writes the handle into a local variable, so the wait must come before the return. The
// same wait keeps the caller's zeros alive while they are uploaded. The result is 0 if no texture
// was made.
GLuint createTexture(GLActionScheduler* scheduler, const std::vector<uint8_t>* zeros, int width, int height)
{
    GLuint texture = 0;
    scheduler->schedule(std::make_unique<CreateTexturePostponedGLAction>(
        GL_RGBA, GL_UNSIGNED_BYTE, zeros ? zeros->data() : nullptr, width, height, 4, true, &texture));
    scheduler->waitUntilEmpty();
    return texture;
}

// Only queues the release; callers wait themselves, so that several releases can share one wait. A
// handle of 0 is skipped, which lets clean-up code pass textures that were never made.
void releaseTexture(GLActionScheduler* scheduler, GLuint texture)
{
    if (texture != 0)
        scheduler->schedule(std::make_unique<ReleaseTexturePostponedGLAction>(texture));
}

/// One pass from `current` into `scratch`, which then takes the place of
/// outputs[p]; the old output becomes the scratch texture.
template <typename MakePass>
void passInto(GLActionScheduler* scheduler, GLuint& current, GLuint& scratch, std::vector<GLuint>& outputs, size_t p,
              MakePass makePass)
{
    scheduler->schedule(makePass(current, scratch));
    scheduler->waitUntilEmpty();
    // With output A and scratch B, the first pass draws into B and makes it the output, then the
    // second reads B and draws into A. An even number of passes per level thus ends with the
    // original handle in place, but a stop after an odd number leaves the former scratch in
    // outputs.
    std::swap(scratch, outputs[p]);
    current = outputs[p];
}

}  // namespace

float BlurAlg::iterationRadius(int k) { return kIterationRadius[std::clamp(k, 0, 9)]; }

// Level n is the result of n iterations. For levels 1 and 3, iteration 0 fills outputs[0]; at k =
// 1 the position moves on, and iterations 1 and 2 fill outputs[1], starting from the finished
// first level, which is read but no longer drawn into.
bool GaussianBlur::run(GLuint framebuffer, const BlurSource& source, std::vector<GLuint>& outputs,
                       const std::vector<int>& levels, const std::atomic<bool>* cancel)
{
    if (outputs.empty() || levels.empty())
        return false;
    GLuint scratch = createTexture(m_scheduler, nullptr, source.textureWidth, source.textureHeight);
    // A stop clears the queue before it waits, so the texture asked for may
    // never have been made: no pass may draw into it.
    if (scratch == 0 || isCancelled(cancel)) {
        releaseTexture(m_scheduler, scratch);
        m_scheduler->waitUntilEmpty();
        return false;
    }
    const IntPairGL size{source.textureWidth, source.textureHeight};
    const IntPairGL content{source.contentWidth, source.contentHeight};
    const int last = std::min(levels.back(), 10);
    // The first pass reads the source itself. It is never a target, so the caller's texture keeps
    // its contents.
    GLuint current = source.texture;
    size_t p = 0;
    bool refused = false;
    for (int k = 0; k < last; ++k) {
        if (p < levels.size() && levels[p] == k)
            ++p;
        // Keeps the index valid if the caller passes fewer outputs than levels.
        const size_t out = std::min(p, outputs.size() - 1);
        // Four passes per iteration: vertical and horizontal at the iteration's radius, then both
        // again at radius 1.
        for (const float radius : {iterationRadius(k), kSecondPassRadius})
            for (const int direction : {kVertical, kHorizontal}) {
                passInto(m_scheduler, current, scratch, outputs, out, [&](GLuint in, GLuint target) {
                    return std::make_unique<BlurPostponedGLAction>(in, target, framebuffer, size, content, direction,
                                                                   radius, &refused);
                });
                // passInto has already waited, so the flag the action writes through its pointer
                // is settled here.
                if (refused || isCancelled(cancel)) {
                    // After the swaps, scratch names whichever texture the outputs do not hold, so
                    // releasing it cannot take one of the caller's.
                    releaseTexture(m_scheduler, scratch);
                    m_scheduler->waitUntilEmpty();
                    return false;
                }
            }
    }
    m_scheduler->waitUntilEmpty();
    releaseTexture(m_scheduler, scratch);
    m_scheduler->waitUntilEmpty();
    return true;
}

bool BlurUsingEdgeMask::run(GLuint framebuffer, const BlurSource& source, std::vector<GLuint>& outputs,
                            const std::vector<int>& levels, const std::atomic<bool>* cancel)
{
    if (outputs.empty() || levels.empty())
        return false;
    const IntPairGL size{source.textureWidth, source.textureHeight};
    const IntPairGL content{source.contentWidth, source.contentHeight};
    GLuint scratch = createTexture(m_scheduler, nullptr, size.x, size.y);
    GLuint mask = createTexture(m_scheduler, nullptr, size.x, size.y);
    // Shared clean-up for each way out once the textures have been requested. The caller's outputs
    // are not touched; build gives those back when this returns false.
    const auto giveUp = [&] {
        releaseTexture(m_scheduler, scratch);
        releaseTexture(m_scheduler, mask);
        m_scheduler->waitUntilEmpty();
        return false;
    };
    if (scratch == 0 || mask == 0 || isCancelled(cancel))
        return giveUp();
    // The size and scale of the current mask. The later halving actions receive their addresses,
    // so they are read again only after a wait.
    IntPairGL maskSize{m_edges.contentWidth, m_edges.contentHeight};
    int scale = 1;
    bool refused = false;
    // The halving pass draws at half the size it is given: the first copy is
    // at the edge image's own size, each later one at half the one before.
    m_scheduler->schedule(std::make_unique<BlurUsingEdgeMaskScaleMaskPostponedGLAction>(
        m_edges.texture, IntPairGL{2 * m_edges.textureWidth, 2 * m_edges.textureHeight},
        IntPairGL{m_edges.contentWidth, m_edges.contentHeight}, mask, nullptr, nullptr, framebuffer, &refused));
    m_scheduler->waitUntilEmpty();
    if (refused)
        return giveUp();
    const int last = std::min(levels.back(), 10);
    GLuint current = source.texture;
    size_t p = 0;
    for (int k = 0; k < last; ++k) {
        if (p < levels.size() && levels[p] == k)
            ++p;
        const size_t out = std::min(p, outputs.size() - 1);
        // One pair per iteration, without the radius 1 pair of the plain Gaussian. Each pass reads
        // the mask as it stands after the previous iteration.
        for (const int direction : {kVertical, kHorizontal}) {
            passInto(m_scheduler, current, scratch, outputs, out, [&](GLuint in, GLuint target) {
                return std::make_unique<BlurUsingEdgeMaskPostponedGLAction>(in, target, mask, framebuffer, size, content,
                                                                            direction, iterationRadius(k), maskSize,
                                                                            &refused);
            });
            if (refused || isCancelled(cancel))
                return giveUp();
        }
        if (std::max(maskSize.x, maskSize.y) >= kSmallestEdgeMask) {
            // Drawn at (size / scale) / 2.
            const IntPairGL twiceTarget{size.x / scale, size.y / scale};
            // The mask is redrawn from the edge image each time and not from itself, since it is
            // the texture being drawn into. With a size of 1024 and scale 1, it is drawn at 512.
            m_scheduler->schedule(std::make_unique<BlurUsingEdgeMaskScaleMaskPostponedGLAction>(
                m_edges.texture, twiceTarget, IntPairGL{m_edges.contentWidth, m_edges.contentHeight}, mask, &maskSize,
                &scale, framebuffer, &refused));
            m_scheduler->waitUntilEmpty();
            if (refused || isCancelled(cancel))
                return giveUp();
        }
    }
    // Called for its clean-up only: a finished run has to release scratch and mask too, and the
    // false it returns is ignored.
    giveUp();
    return true;
}

// In a destructor the virtual call reaches this class's own releaseTextures, even when a derived
// class overrides it. If textures are still held, it queues work and waits, so the scheduler has
// to outlive this object or the textures must be released earlier.
BlurImage::~BlurImage()
{
    if (m_owns_textures && m_scheduler)
        releaseTextures();
}

std::vector<GLuint> BlurImage::build(GLuint framebuffer, const BlurSource& source, const std::vector<int>& levels,
                                     BlurAlg& alg, const std::atomic<bool>* cancel)
{
    if (source.texture == 0 || levels.empty() || !m_scheduler)
        return {};
    std::vector<GLuint> working;
    // Textures are reused when the size and the number of levels match. The level numbers
    // themselves need not match, because the textures of all levels have the same size and are
    // drawn anew.
    if (source.textureWidth != m_level_width || source.textureHeight != m_level_height
        || levels.size() != m_levels.size() || m_textures.size() != levels.size()) {
        releaseTextures();
        const std::vector<uint8_t> zeros(static_cast<size_t>(source.textureWidth) * source.textureHeight * 4, 0);
        for (size_t i = 0; i < levels.size(); ++i)
            working.push_back(createTexture(m_scheduler, &zeros, source.textureWidth, source.textureHeight));
    } else {
        working = m_textures;
    }
    // One failed allocation spoils the set, since a pass would otherwise draw into texture 0.
    const bool made = std::find(working.begin(), working.end(), 0u) == working.end();
    if (!made || isCancelled(cancel)) {
        for (const GLuint texture : working)
            releaseTexture(m_scheduler, texture);
        m_scheduler->waitUntilEmpty();
        // In the reuse case these are the handles just released through working, so they must be
        // forgotten here as well.
        m_textures.clear();
        return {};
    }
    // The passes swap handles inside working, so from here on it, and not m_textures, says which
    // textures belong to the pyramid. Both outcomes below go by it.
    const bool complete = alg.run(framebuffer, source, working, levels, cancel);
    m_scheduler->waitUntilEmpty();
    if (!complete) {
        // An unfinished pyramid (stopped, or refused by GL) is no pyramid:
        // the next build starts afresh.
        for (const GLuint texture : working)
            releaseTexture(m_scheduler, texture);
        m_scheduler->waitUntilEmpty();
        m_textures.clear();
        m_levels.clear();
        // A zero size makes the next build allocate new textures.
        m_level_width = m_level_height = 0;
        return {};
    }
    m_ready.assign(levels.size(), true);
    m_levels = levels;
    m_textures = working;
    m_level_width = source.textureWidth;
    m_level_height = source.textureHeight;
    m_content_width = source.contentWidth;
    m_content_height = source.contentHeight;
    return m_textures;
}

// Ten iterations of four passes, 40 in all, fill the eight levels. Without a scheduler, build
// returns before the algorithm is used.
std::vector<GLuint> BlurImage::buildAll(GLuint framebuffer, const BlurSource& source, const std::atomic<bool>* cancel)
{
    GaussianBlur blur(m_scheduler);
    return build(framebuffer, source, std::vector<int>(std::begin(kLevelNumbers), std::end(kLevelNumbers)), blur,
                 cancel);
}

// Releases straight through the editor and queues nothing. The level numbers stay in m_levels, so
// lookups depend on the emptied texture list to report that nothing is built.
void BlurImage::releaseTexturesHere()
{
    for (GLuint& texture : m_textures)
        if (texture != 0)
            PhotoEditorImpl::instance()->releaseTexture(texture);
    m_textures.clear();
    m_ready.clear();
    m_level_width = m_level_height = 0;
    m_content_width = m_content_height = 0;
}

void BlurImage::releaseTextures()
{
    if (!m_textures.empty() && m_scheduler) {
        for (const GLuint texture : m_textures)
            releaseTexture(m_scheduler, texture);
        m_scheduler->waitUntilEmpty();
    }
    m_textures.clear();
    m_ready.clear();
    m_level_width = m_level_height = 0;
    m_content_width = m_content_height = 0;
}

// Translates a fixed level index into a place in the built list, or -1. After a build of level
// number 1 alone, index 0 gives 0 and index 1, which asks for level number 2, gives -1.
int BlurImage::positionOf(int levelIndex) const
{
    if (levelIndex < 0 || levelIndex >= kLevelCount)
        return -1;
    const auto found = std::find(m_levels.begin(), m_levels.end(), kLevelNumbers[levelIndex]);
    return found == m_levels.end() ? -1 : static_cast<int>(found - m_levels.begin());
}

GLuint BlurImage::levelTexture(int levelIndex) const
{
    const int p = positionOf(levelIndex);
    // The size check matters after a release, when m_levels can still list a level whose texture
    // is gone.
    return p < 0 || static_cast<size_t>(p) >= m_textures.size() ? 0 : m_textures[static_cast<size_t>(p)];
}

bool BlurImage::isLevelReady(int levelIndex) const
{
    const int p = positionOf(levelIndex);
    // A build cancelled before its first pass clears the textures but not m_ready, so this last
    // test is what reports the level as not ready.
    return p >= 0 && static_cast<size_t>(p) < m_ready.size() && m_ready[static_cast<size_t>(p)]
        && static_cast<size_t>(p) < m_textures.size();
}
