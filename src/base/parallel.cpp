#include "base/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace base {
namespace {

thread_local bool t_insideBody = false;

/// A fixed set of workers taking closures from one queue. Lives until exit.
class Pool {
public:
    Pool()
    {
        const unsigned n = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 1; i < n; ++i)
            m_threads.emplace_back([this] { run(); });
    }

    ~Pool()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (auto& t : m_threads)
            t.join();
    }

    std::size_t size() const { return m_threads.size() + 1; }

    void post(std::function<void()> job)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
    }

private:
    void run()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                if (m_jobs.empty())
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_threads;
    bool m_stopping = false;
};

Pool& pool()
{
    static Pool instance;
    return instance;
}

}  // namespace

std::size_t parallelism() { return pool().size(); }

void parallelFor(std::size_t first, std::size_t last, std::size_t grain,
                 const std::function<void(std::size_t, std::size_t)>& body)
{
    if (last <= first)
        return;
    grain = std::max<std::size_t>(grain, 1);
    const std::size_t count = last - first;
    const std::size_t chunks = std::min((count + grain - 1) / grain, t_insideBody ? 1 : parallelism() * 4);
    if (chunks <= 1) {
        body(first, last);
        return;
    }

    // Helpers share the loop's state with the caller; one that is taken off
    // the queue after every range is claimed only looks at it and leaves. The
    // caller waits for the ranges, not for its helpers: on a busy machine a
    // queued helper may get a thread long after the work is done, and
    // another loop's helpers may hold every worker meanwhile.
    struct Shared {
        const std::function<void(std::size_t, std::size_t)>* body = nullptr;
        std::size_t first = 0, last = 0, step = 0, chunks = 0;
        std::atomic<std::size_t> next{0};
        std::mutex mutex;
        std::condition_variable done;
        std::size_t finished = 0;  // ranges run to their end, guarded by `mutex`
        std::exception_ptr error;
    };
    const auto shared = std::make_shared<Shared>();
    shared->body = &body;
    shared->first = first;
    shared->last = last;
    shared->step = (count + chunks - 1) / chunks;
    shared->chunks = chunks;

    // Only a range claimed below `chunks` reads the body, and the caller does
    // not return before every such range has finished.
    auto work = [](Shared& s) {
        const bool outer = t_insideBody;
        t_insideBody = true;
        for (;;) {
            const std::size_t index = s.next.fetch_add(1);
            if (index >= s.chunks)
                break;
            const std::size_t b = s.first + index * s.step;
            const std::size_t e = std::min(s.last, b + s.step);
            std::exception_ptr error;
            if (b < e) {
                try {
                    (*s.body)(b, e);
                } catch (...) {
                    error = std::current_exception();
                }
            }
            const std::lock_guard lock(s.mutex);
            if (error && !s.error)
                s.error = error;
            if (++s.finished == s.chunks)
                s.done.notify_all();
        }
        t_insideBody = outer;
    };

    const std::size_t helpers = std::min(chunks - 1, parallelism() - 1);
    for (std::size_t i = 0; i < helpers; ++i)
        pool().post([shared, work] { work(*shared); });
    work(*shared);
    std::unique_lock lock(shared->mutex);
    shared->done.wait(lock, [&] { return shared->finished == shared->chunks; });
    if (shared->error)
        std::rethrow_exception(shared->error);
}

}  // namespace base
