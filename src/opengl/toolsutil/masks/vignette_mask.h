#pragma once

#include <GLES2/gl2.h>

/// The base of the effects' mask pictures.
class EffectMasks {
public:
    virtual ~EffectMasks() = default;
};

/// The square vignette mask that the vignette-capable effects sample: white,
/// darkened towards its edges by a rectangular vignette. Made on first use
/// and kept until released. GL thread only, under `GLLock`.
class VignetteMask : public EffectMasks {
public:
    VignetteMask() = default;
    ~VignetteMask() override;
    VignetteMask(const VignetteMask&) = delete;
    VignetteMask& operator=(const VignetteMask&) = delete;

    /// The mask, drawn through `framebuffer` at `side` × `side` the first
    /// time; later calls return it whatever the side. 0 for no framebuffer,
    /// a side of 0 or less, or a framebuffer that cannot be completed (the
    /// next call tries again).
    GLuint texture(GLuint framebuffer, int side);
    void releaseTexture();
    [[nodiscard]] int side() const { return m_side; }

private:
    GLuint m_texture = 0;
    int m_width = 0;
    int m_height = 0;
    int m_side = 0;
};
