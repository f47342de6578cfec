#pragma once

#include "opengl/glutils/gl_context_binding.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

/// The one process-wide recursive lock around all GL work. Holding it is
/// having the GL context: the outermost lock on a thread makes the context
/// current there and the outermost unlock releases it again, so the context
/// follows the lock between the main thread and workers.
///
/// The drawing try-lock flag decides what the frame loop does when the lock
/// is busy: while it is set, `lockForDrawing` only tries and the frame is
/// skipped, so that a long background job never freezes the window.
///
/// Nobody waits for another thread while holding the lock; waits go through
/// `waitReleasingLock`, which gives up every level and takes them back.
///
/// All operations are thread-safe. Lock through the scope objects.
class GLLock {
public:
    /// The lock, created on first use.
    static GLLock& instance();
    /// Drops the lock; the next `instance` starts afresh with the flag set.
    /// Only while no thread holds it.
    static void destroyInstance();

    /// Blocks until the calling thread holds the lock (at once when it holds
    /// it already). Returns true only when the context could not be made
    /// current, in which case the lock is not held.
    bool lock();
    /// Releases one level; the last level releases the context. 0 on success,
    /// EPERM when the calling thread does not hold the lock.
    int unlock();
    /// Takes the lock when it is free or held by this thread and returns 0;
    /// EBUSY without waiting when another thread holds it.
    int tryLock();
    /// `tryLock` while the drawing try-lock flag is set, else `lock`
    /// (0 on success, 1 on failure). 0 means held: release with `unlock`.
    int lockForDrawing();
    void enableDrawingTryLock();
    void disableDrawingTryLock();
    bool drawingTryLock() const;

    /// True when the calling thread holds the lock.
    bool isHeldByCurrentThread() const;
    /// Levels the calling thread holds (0 when it holds none).
    int depthOfCurrentThread() const;

    /// The context that the lock moves; null (the default) leaves whatever
    /// is current alone. Set while no thread holds the lock. Not owned.
    void setContext(glutils::GLContextBinding* context);
    glutils::GLContextBinding* context() const;

    /// Gives up every level of the lock that this thread holds (and with it
    /// the context), runs `wait`, then takes the same number of levels back.
    /// The one way to wait for another thread from code that may hold the lock.
    static void waitReleasingLock(const std::function<void()>& wait);
    /// Aborts when the calling thread holds the lock: call before blocking on
    /// another thread. `what` names the wait in the message.
    static void checkNotHeld(const char* what);

    /// Holds one level for its lifetime; aborts if the context cannot be taken.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    /// Tries once; `owns` says whether the lock was taken.
    class TryScope {
    public:
        TryScope();
        ~TryScope();
        TryScope(const TryScope&) = delete;
        TryScope& operator=(const TryScope&) = delete;
        bool owns() const { return m_owns; }

    private:
        bool m_owns;
    };

    /// `lockForDrawing` for the frame loop; `owns` says whether to draw.
    class DrawingScope {
    public:
        DrawingScope();
        ~DrawingScope();
        DrawingScope(const DrawingScope&) = delete;
        DrawingScope& operator=(const DrawingScope&) = delete;
        bool owns() const { return m_owns; }

    private:
        bool m_owns;
    };

    GLLock(const GLLock&) = delete;
    GLLock& operator=(const GLLock&) = delete;

private:
    GLLock() = default;
    bool acquireOutermost();
    void releaseOutermost();

    std::mutex m_mutex;
    std::atomic<std::thread::id> m_owner{};
    int m_depth = 0;  // written only by the owner
    std::atomic<bool> m_drawingTryLock{true};
    std::atomic<glutils::GLContextBinding*> m_context{nullptr};
};

/// Stops the process with "gl context error!" unless the calling thread holds
/// `GLLock` (and, when the lock carries a context, that context is current).
void checkGLContext();
