#pragma once

#include <memory>
#include <string>

namespace platform {

/// An OpenGL ES 2.0 context with no window: surfaceless where the driver
/// allows it, else on the default display with a small pbuffer. The engine
/// draws into framebuffer objects of its own, never into framebuffer 0.
///
/// The context is current on at most one thread at a time; `makeCurrent` and
/// `release` move it. Not thread-safe by itself: the engine's GL lock decides
/// who may call them.
class GLContext {
public:
    /// A new context, or null with `error` set to one line saying why.
    static std::unique_ptr<GLContext> create(std::string& error);

    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    /// Makes the context current on the calling thread. False on failure.
    bool makeCurrent();
    /// Detaches the context from the calling thread.
    void release();
    /// True when this context is current on the calling thread.
    bool isCurrent() const;

    /// Which road `create` took, for diagnostics: "surfaceless" or "pbuffer".
    const std::string& kind() const;

private:
    struct State;
    explicit GLContext(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

}  // namespace platform
