#pragma once

#include "opengl/glutils/matrix4.h"

#include <GLES2/gl2.h>

#include <cstdint>

/// Keeps the render target of the code around an off-screen draw. Made, it
/// takes the bound framebuffer, the viewport and the projection matrix (with
/// `KeptMatrices::KAll` the model-view and texture matrices too); ended, it
/// puts them back, so a draw into a texture of its own leaves its caller
/// drawing where it was.
///
/// What the scope attaches to a framebuffer stays attached after it: a pass
/// that must leave the attachment as it found it detaches it itself. Made and
/// ended on the thread that holds `GLLock`.
class ScopedRenderTarget {
public:
    /// Which matrices come back besides the framebuffer and the viewport.
    enum class KeptMatrices : std::uint8_t { KProjection, KAll };

    explicit ScopedRenderTarget(KeptMatrices kept = KeptMatrices::KProjection);
    ~ScopedRenderTarget();
    ScopedRenderTarget(const ScopedRenderTarget&) = delete;
    ScopedRenderTarget& operator=(const ScopedRenderTarget&) = delete;

    /// Binds `framebuffer` with `texture` as its colour buffer and makes the
    /// viewport and the projection cover `width` × `height` pixels of it, the
    /// origin at the bottom left. Returns whether the framebuffer is complete;
    /// the viewport and projection are set either way.
    bool bind(GLuint framebuffer, GLuint texture, int width, int height) const;

private:
    KeptMatrices m_kept;
    GLint m_framebuffer = 0;
    GLint m_viewport[4] = {};
    Matrix4 m_projection {};
    Matrix4 m_modelView {};
    Matrix4 m_texture {};
};
