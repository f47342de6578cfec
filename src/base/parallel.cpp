#include "base/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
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

    struct Shared {
        std::atomic<std::size_t> next{0};
        std::mutex mutex;
        std::condition_variable done;
        std::size_t running = 0;
        std::exception_ptr error;
    } shared;

    const std::size_t step = (count + chunks - 1) / chunks;
    auto work = [&] {
        const bool outer = t_insideBody;
        t_insideBody = true;
        for (;;) {
            const std::size_t index = shared.next.fetch_add(1);
            if (index >= chunks)
                break;
            const std::size_t b = first + index * step;
            const std::size_t e = std::min(last, b + step);
            if (b >= e)
                continue;
            try {
                body(b, e);
            } catch (...) {
                const std::lock_guard lock(shared.mutex);
                if (!shared.error)
                    shared.error = std::current_exception();
            }
        }
        t_insideBody = outer;
    };

    const std::size_t helpers = std::min(chunks - 1, parallelism() - 1);
    shared.running = helpers;
    for (std::size_t i = 0; i < helpers; ++i) {
        pool().post([&] {
            work();
            const std::lock_guard lock(shared.mutex);
            if (--shared.running == 0)
                shared.done.notify_all();
        });
    }
    work();
    std::unique_lock lock(shared.mutex);
    shared.done.wait(lock, [&] { return shared.running == 0; });
    if (shared.error)
        std::rethrow_exception(shared.error);
}

}  // namespace base
