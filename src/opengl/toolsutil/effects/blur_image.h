#pragma once

#include <GLES2/gl2.h>

#include <atomic>
#include <vector>

class GLActionScheduler;

/// What a blur is made from: a texture with the part of it that holds the
/// picture (a scaled copy or an edge image).
struct BlurSource {
    GLuint texture = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    int contentWidth = 0;
    int contentHeight = 0;
};

/// Fills blur level textures from a source. Every GL step is a postponed
/// action queued on the scheduler and waited for, so `run` may be called
/// from a background thread whose scheduler's GL thread is free.
class BlurAlg {
public:
    explicit BlurAlg(GLActionScheduler* scheduler) : m_scheduler(scheduler) {}
    virtual ~BlurAlg() = default;
    /// outputs[k] receives the blur of level number levels[k] (ascending, 1
    /// to 10: the count of blur iterations). False when cancelled or when
    /// there is nothing to do; cancelled outputs hold what was drawn so far.
    virtual bool run(GLuint framebuffer, const BlurSource& source, std::vector<GLuint>& outputs,
                     const std::vector<int>& levels, const std::atomic<bool>* cancel) = 0;

    /// The sampling distance of iteration k's first pass (k 0 to 9).
    static float iterationRadius(int k);

protected:
    GLActionScheduler* m_scheduler;
};

/// Separable Gaussian passes whose radius grows from level to level.
class GaussianBlur final : public BlurAlg {
public:
    using BlurAlg::BlurAlg;
    bool run(GLuint framebuffer, const BlurSource& source, std::vector<GLuint>& outputs,
             const std::vector<int>& levels, const std::atomic<bool>* cancel) override;
};

/// The same scheme with one pass pair per iteration, whose passes stop at
/// the edges of an edge image: a copy of it at its own size, redrawn at half
/// the size after every iteration until it is under 9 pixels.
class BlurUsingEdgeMask final : public BlurAlg {
public:
    BlurUsingEdgeMask(GLActionScheduler* scheduler, const BlurSource& edges) : BlurAlg(scheduler), m_edges(edges) {}
    bool run(GLuint framebuffer, const BlurSource& source, std::vector<GLuint>& outputs,
             const std::vector<int>& levels, const std::atomic<bool>* cancel) override;

private:
    BlurSource m_edges;
};

/// The blur levels of a small copy of the photo: textures of growing blur,
/// all of the source texture's size. Level index 0 to 7 (what effects ask
/// for) names level number 1, 2, 3, 4, 5, 6, 7, 10 (iterations behind it).
///
/// `build` runs on the owner's preparation thread; its GL steps go through
/// the scheduler (the tool's main-thread queue, or an immediate one on a
/// thread with the GL context). The readers (`levelTexture`) run on the GL
/// thread while no build is running.
class BlurImage {
public:
    static constexpr int kLevelCount = 8;
    static constexpr int kLevelNumbers[kLevelCount] = {1, 2, 3, 4, 5, 6, 7, 10};

    explicit BlurImage(bool ownsTextures = true) : m_owns_textures(ownsTextures) {}
    virtual ~BlurImage();
    BlurImage(const BlurImage&) = delete;
    BlurImage& operator=(const BlurImage&) = delete;

    void setScheduler(GLActionScheduler* scheduler) { m_scheduler = scheduler; }
    [[nodiscard]] GLActionScheduler* scheduler() const { return m_scheduler; }

    /// Builds the requested level numbers (ascending) from `source`; a copy
    /// of the level textures, empty when nothing was built. A cancelled
    /// build, or one whose passes GL refused, gives its textures back and
    /// leaves the pyramid empty.
    virtual std::vector<GLuint> build(GLuint framebuffer, const BlurSource& source, const std::vector<int>& levels,
                                      BlurAlg& alg, const std::atomic<bool>* cancel);
    /// All eight levels with `GaussianBlur`.
    std::vector<GLuint> buildAll(GLuint framebuffer, const BlurSource& source, const std::atomic<bool>* cancel);
    /// Gives every level back (through the scheduler, waited for).
    virtual void releaseTextures();
    /// The same at once, on the thread that holds the GL context, where
    /// waiting for the scheduler would wait for itself.
    void releaseTexturesHere();

    /// The texture of level index `levelIndex`, 0 when not built.
    [[nodiscard]] GLuint levelTexture(int levelIndex) const;
    [[nodiscard]] bool isLevelReady(int levelIndex) const;
    [[nodiscard]] bool empty() const { return m_textures.empty(); }

    [[nodiscard]] int levelWidth() const { return m_level_width; }
    [[nodiscard]] int levelHeight() const { return m_level_height; }
    [[nodiscard]] int contentWidth() const { return m_content_width; }
    [[nodiscard]] int contentHeight() const { return m_content_height; }

private:
    int positionOf(int levelIndex) const;

    std::vector<int> m_levels;
    std::vector<GLuint> m_textures;
    std::vector<bool> m_ready;
    int m_level_width = 0;
    int m_level_height = 0;
    int m_content_width = 0;
    int m_content_height = 0;
    bool m_owns_textures;
    GLActionScheduler* m_scheduler = nullptr;
};
