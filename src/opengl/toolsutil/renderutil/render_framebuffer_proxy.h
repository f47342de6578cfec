#pragma once

#include "opengl/glutils/matrix4.h"

#include <GLES2/gl2.h>

#include <array>

class Renderer;

/// A preview drawn once into a texture and copied to the screen each frame
/// until it changes. `render` draws a renderer into the shared screen proxy
/// texture, leaving the GL state as it found it; `drawScissored` copies that
/// texture back, limited to a rectangle of the screen.
///
/// GL thread under `GLLock`. GL errors are logged and drawing goes on.
class RenderFramebufferProxy {
public:
    struct IntSize {
        int width = 0;
        int height = 0;
    };
    using Corner = std::array<float, 3>;

    RenderFramebufferProxy();
    virtual ~RenderFramebufferProxy() = default;

    /// `renderToTexture` into the screen proxy texture at its full size.
    void render(GLuint framebuffer, Renderer* renderer);
    /// Renders with a width × height pixel projection (y up) and the caller's
    /// model-view into `texture`, cleared first. Framebuffer binding,
    /// viewport, projection and blending come back as they were; no texture
    /// stays bound.
    void renderToTexture(GLuint framebuffer, Renderer* renderer, GLuint texture, IntSize size);
    /// The used `size` of `texture` (of `textureSize`) onto the quad of four
    /// corners in device coordinates, bottom-left first and counter-clockwise.
    void drawTexture(const std::array<Corner, 4>& corners, GLuint texture, IntSize size, IntSize textureSize);
    /// The screen proxy texture over the viewport, clipped to the screen
    /// rectangle min..max (pixels, y down) grown by 7 pixels on every side.
    void drawScissored(const float min[2], const float max[2]);

private:
    Matrix4 m_transform;
};
