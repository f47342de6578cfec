#pragma once

namespace glutils {

/// The application's one GL context as the engine sees it. The layer that
/// owns the platform context implements it; `GLLock` moves the context with
/// it, so nothing else in the engine calls these.
class GLContextBinding {
public:
    virtual ~GLContextBinding() = default;
    /// Makes the context current on the calling thread; false on failure.
    virtual bool makeCurrent() = 0;
    /// Detaches the context from the calling thread.
    virtual void release() = 0;
    /// True when the context is current on the calling thread.
    virtual bool isCurrent() const = 0;
};

}  // namespace glutils
