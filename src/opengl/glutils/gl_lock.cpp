/*
 * Guards the GL context with one process-wide lock that a thread may take repeatedly. The
 * outermost level locks the mutex and makes the context current; the last unlock detaches it.
 * Nested levels merely change m_depth, and the scope classes pair the calls.
 */
#include "opengl/glutils/gl_lock.h"

#include "base/log.h"

#include <cerrno>
#include <memory>

namespace {

std::unique_ptr<GLLock>& lockHolder()
{
    static std::unique_ptr<GLLock> holder;
    return holder;
}

// Every GL entry asks for the lock, so the common case reads one atomic.
std::atomic<GLLock*> g_instance{nullptr};

std::mutex& creationMutex()
{
    static std::mutex mutex;
    return mutex;
}

}  // namespace

GLLock& GLLock::instance()
{
    // The acquire load pairs with the release store below, so a thread that sees the pointer also
    // sees a fully built lock. The holder is tested again under the mutex, as another thread may
    // have created it meanwhile.
    if (GLLock* existing = g_instance.load(std::memory_order_acquire))
        return *existing;
    const std::lock_guard guard(creationMutex());
    auto& holder = lockHolder();
    if (!holder) {
        holder.reset(new GLLock());
        g_instance.store(holder.get(), std::memory_order_release);
    }
    return *holder;
}

void GLLock::destroyInstance()
{
    const std::lock_guard guard(creationMutex());
    g_instance.store(nullptr, std::memory_order_release);
    lockHolder().reset();
}

bool GLLock::isHeldByCurrentThread() const
{
    // Only the calling thread ever stores its own id, so a match cannot be outdated.
    return m_owner.load(std::memory_order_acquire) == std::this_thread::get_id();
}

int GLLock::depthOfCurrentThread() const { return isHeldByCurrentThread() ? m_depth : 0; }

bool GLLock::acquireOutermost()
{
    // Called with m_mutex held and no depth yet.
    if (auto* context = m_context.load(); context && !context->isCurrent() && !context->makeCurrent()) {
        // On failure the mutex is given back here, so lock() and tryLock() must not unlock it
        // again.
        BRELVO_ERROR("GL context could not be made current");
        m_mutex.unlock();
        return false;
    }
    m_owner.store(std::this_thread::get_id(), std::memory_order_release);
    m_depth = 1;
    return true;
}

void GLLock::releaseOutermost()
{
    // The context is detached before the mutex opens, or the next thread could try to take it
    // while it is still current here.
    if (auto* context = m_context.load())
        context->release();
    m_depth = 0;
    m_owner.store(std::thread::id(), std::memory_order_release);
    m_mutex.unlock();
}

bool GLLock::lock()
{
    if (isHeldByCurrentThread()) {
        ++m_depth;
        return false;
    }
    m_mutex.lock();
    // True means failure: a nested or successful lock returns false.
    return !acquireOutermost();
}

int GLLock::unlock()
{
    if (!isHeldByCurrentThread())
        return EPERM;
    if (--m_depth == 0)
        releaseOutermost();
    return 0;
}

int GLLock::tryLock()
{
    if (isHeldByCurrentThread()) {
        ++m_depth;
        return 0;
    }
    if (!m_mutex.try_lock())
        return EBUSY;
    // EBUSY means another thread holds the mutex, EAGAIN that the context could not be made
    // current.
    return acquireOutermost() ? 0 : EAGAIN;
}

int GLLock::lockForDrawing()
{
    if (m_drawingTryLock.load())
        return tryLock();
    // Turns the result into tryLock's convention, where 0 is success.
    return lock() ? 1 : 0;
}

void GLLock::enableDrawingTryLock() { m_drawingTryLock.store(true); }

void GLLock::disableDrawingTryLock() { m_drawingTryLock.store(false); }

bool GLLock::drawingTryLock() const { return m_drawingTryLock.load(); }

void GLLock::setContext(glutils::GLContextBinding* context) { m_context.store(context); }

glutils::GLContextBinding* GLLock::context() const { return m_context.load(); }

void GLLock::waitReleasingLock(const std::function<void()>& wait)
{
    GLLock& self = instance();
    // Every level has to go before others can enter: at depth 3 the third unlock frees the lock,
    // and three locks afterwards restore the depth. At depth 0 it simply waits.
    const int levels = self.depthOfCurrentThread();
    for (int i = 0; i < levels; ++i)
        self.unlock();
    wait();
    for (int i = 0; i < levels; ++i)
        if (self.lock())
            base::fatal("GL lock could not be taken back after a wait");
}

void GLLock::checkNotHeld(const char* what)
{
    if (instance().isHeldByCurrentThread())
        base::fatal("waiting for %s while holding the GL lock", what);
}

GLLock::Scope::Scope()
{
    if (instance().lock())
        base::fatal("GL lock could not be taken");
}

GLLock::Scope::~Scope() { instance().unlock(); }

GLLock::TryScope::TryScope() : m_owns(instance().tryLock() == 0) {}

GLLock::TryScope::~TryScope()
{
    // Unlocking after a failed try could drop a level that belongs to an outer scope.
    if (m_owns)
        instance().unlock();
}

GLLock::DrawingScope::DrawingScope() : m_owns(instance().lockForDrawing() == 0) {}

GLLock::DrawingScope::~DrawingScope()
{
    if (m_owns)
        instance().unlock();
}

void checkGLContext()
{
    const GLLock& lock = GLLock::instance();
    const auto* context = lock.context();
    // With no context installed, holding the lock is enough.
    if (!lock.isHeldByCurrentThread() || (context && !context->isCurrent()))
        base::fatal("gl context error!\n");
}
