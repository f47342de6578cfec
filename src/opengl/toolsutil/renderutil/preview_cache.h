#pragma once

#include <GLES2/gl2.h>

#include <functional>

/// The last still picture a tool drew, kept in a texture of the display's
/// size, so that a frame in which nothing changed (a fading control, a menu
/// animation, the loupe) draws one textured rectangle instead of running the
/// tool's effect over every visible tile.
///
/// `render` draws into the cache exactly what would land on the screen: the
/// current viewport, projection and model-view stay as they are, only the
/// target changes; `draw` puts the picture back where it was drawn. The
/// owner decides when the cache is stale. GL thread with the context
/// current; the texture and the framebuffer are the cache's own and go with
/// it or with `release`.
class PreviewCache {
public:
    PreviewCache() = default;
    ~PreviewCache();
    PreviewCache(const PreviewCache&) = delete;
    PreviewCache& operator=(const PreviewCache&) = delete;

    /// Runs `paint` into the cache, cleared to transparent first; answers
    /// false (the cache then holds nothing) when no target could be made.
    bool render(int displayWidth, int displayHeight, const std::function<void()>& paint);
    /// The cached picture over the screen rectangle from (x0, y0) to (x1, y1)
    /// (display pixels, y down), blended over what is there; nothing while
    /// the cache is empty.
    void draw(float x0, float y0, float x1, float y1) const;
    [[nodiscard]] bool isEmpty() const { return !m_filled; }
    void release();

private:
    GLuint m_texture = 0;
    GLuint m_framebuffer = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_filled = false;
};
