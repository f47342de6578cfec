#pragma once

#include "platform/gl_context.h"

#include <GLES2/gl2.h>

#include <memory>

namespace bench {

/// What the GL benchmarks draw with: a current context of their own with the
/// shader programs loaded, and an offscreen target of the screen's size bound
/// with its viewport. It gives everything back when it goes.
class GLTarget {
public:
    /// Null when this machine has no OpenGL ES 2.0.
    static std::unique_ptr<GLTarget> create(int width, int height);
    ~GLTarget();
    GLTarget(const GLTarget&) = delete;
    GLTarget& operator=(const GLTarget&) = delete;

    /// Binds the target and sets the viewport to all of it.
    void bind() const;

private:
    GLTarget() = default;

    std::unique_ptr<platform::GLContext> m_context;
    int m_width = 0;
    int m_height = 0;
    GLuint m_texture = 0;
    GLuint m_framebuffer = 0;
};

}  // namespace bench
