/*
 * Runs posted calls and timers on the application's main thread, on top of Qt's event loop. Posts
 * from any thread go through a locked list and an event counter, while timers sit in a map ordered
 * by deadline, with one Qt timer armed for the earliest. A manual clock leaves that Qt timer
 * stopped, and TestClock::advance then fires the timers itself. DelayedCalls and Timer keep
 * handles so that their owners can cancel.
 */
#include "platform/run_loop.h"

#include "base/log.h"
#include "platform/clock.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <sys/eventfd.h>
#include <unistd.h>

#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>

namespace platform {

// Shared by the handle and by the timer map or the posted call, so cancelling through a handle is
// seen wherever the entry waits.
struct TimerHandle::Entry {
    std::function<void()> call;
    // In seconds on the loop's current clock; setClock shifts it when the clock changes.
    double deadline = 0;
    double interval = 0;  // 0: fires once
    bool active = true;
};

void TimerHandle::cancel()
{
    // A default-made handle has no entry, as in runUntil without a timeout, and cancelling it does
    // nothing.
    if (m_entry) {
        m_entry->active = false;
        // Releases the captures at once, although the entry may stay in the map until a later
        // pass.
        m_entry->call = nullptr;
    }
}

bool TimerHandle::isActive() const { return m_entry && m_entry->active; }

namespace {

void runGuarded(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& error) {
        BRELVO_ERROR("a call on the main loop failed: %s", error.what());
    }
}

/// Calls posted from any thread wait here under our own lock; an event
/// counter wakes the main loop. Nothing the platform allocates crosses the
/// threads, so the thread checker sees every hand-over.
class PostedCalls {
public:
    PostedCalls()
        : m_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
          m_notifier(std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read))
    {
        if (m_fd < 0)
            base::fatal("the main loop cannot make its wake-up counter");
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { runAll(); });
    }

    void push(std::function<void()> call)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_calls.push_back(std::move(call));
        }
        // Each push adds one to the counter; the read in runAll takes the sum and resets it to
        // zero, so three pushes may need just one wake-up.
        const std::uint64_t one = 1;
        (void)!::write(m_fd, &one, sizeof one);
    }

    /// Runs what has been posted, in order; calls posted meanwhile wait for the next pass.
    void runAll()
    {
        // The counter is reset before the list is taken. The other way round, a call pushed in
        // between would lose its wake-up and stay in the list; this way the worst case is a pass
        // that finds nothing.
        std::uint64_t count = 0;
        (void)!::read(m_fd, &count, sizeof count);
        std::deque<std::function<void()>> calls;
        {
            const std::lock_guard lock(m_mutex);
            calls.swap(m_calls);
        }
        // Runs without the lock, so a call may post again without a deadlock.
        for (auto& call : calls)
            runGuarded(call);
    }

private:
    // Declared before m_notifier, whose initialiser uses it.
    int m_fd;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_calls;
};

}  // namespace

struct RunLoop::State {
    std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    // Keyed by deadline and then by sequence number, so timers due at the same moment fire in the
    // order they were scheduled.
    std::multimap<std::pair<double, std::uint64_t>, std::shared_ptr<TimerHandle::Entry>> timers;
    std::uint64_t sequence = 0;
    std::unique_ptr<PostedCalls> receiver;
    std::unique_ptr<QTimer> wake;
};

RunLoop& RunLoop::main()
{
    static RunLoop* loop = new RunLoop();  // lives as long as the process
    return *loop;
}

RunLoop::RunLoop() : m_state(std::make_unique<State>())
{
    if (!QCoreApplication::instance())
        base::fatal("the run loop needs an application object first");
    m_state->receiver = std::make_unique<PostedCalls>();
    m_state->wake = std::make_unique<QTimer>();
    m_state->wake->setSingleShot(true);
    m_state->wake->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_state->wake.get(), &QTimer::timeout, [this] {
        // Timers fire first, and rearm then sees the new deadlines of the repeating ones.
        fireDueTimers();
        rearm();
    });
}

RunLoop::~RunLoop() = default;

bool RunLoop::isMainThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void RunLoop::post(std::function<void()> call)
{
    m_state->receiver->push(std::move(call));
}

void RunLoop::postAndWait(const std::function<void()>& call)
{
    // Waiting here on the main thread would block the very loop that has to run the call.
    if (isMainThread()) {
        call();
        return;
    }
    std::mutex mutex;
    std::condition_variable doneChanged;
    bool done = false;
    std::exception_ptr failure;
    post([&] {
        try {
            call();
        } catch (...) {
            // Carried over to the waiting thread and rethrown there, so runGuarded does not log
            // it.
            failure = std::current_exception();
        }
        // Notifies while holding the lock, because the condition variable is on the waiter's stack
        // and may vanish as soon as the waiter can go on.
        const std::lock_guard lock(mutex);
        done = true;
        doneChanged.notify_all();
    });
    std::unique_lock lock(mutex);
    doneChanged.wait(lock, [&] { return done; });
    if (failure)
        std::rethrow_exception(failure);
}

TimerHandle RunLoop::after(double seconds, std::function<void()> call)
{
    return schedule(seconds, 0, std::move(call));
}

TimerHandle RunLoop::every(double interval, std::function<void()> call)
{
    // Written so that NaN is refused as well as zero and negative values.
    if (!(interval > 0))
        base::fatal("a repeating timer needs a positive interval");
    return schedule(interval, interval, std::move(call));
}

TimerHandle RunLoop::schedule(double delay, double interval, std::function<void()> call)
{
    auto entry = std::make_shared<TimerHandle::Entry>();
    entry->call = std::move(call);
    entry->interval = interval;
    // Takes zero, negative and NaN delays of one-shot timers; they keep their order among the
    // other posted calls.
    if (!(delay > 0) && interval == 0) {
        // Runs on the next pass of the loop, with either clock.
        post([entry] {
            // cancel() empties the function, so it may be called only while the entry is active.
            if (entry->active) {
                entry->active = false;
                auto call = std::move(entry->call);
                call();
            }
        });
        return TimerHandle(entry);
    }
    entry->deadline = now() + delay;
    m_state->timers.emplace(std::make_pair(entry->deadline, m_state->sequence++), entry);
    rearm();
    return TimerHandle(entry);
}

void RunLoop::fireDueTimers()
{
    const std::uint64_t last = m_state->sequence;  // timers added meanwhile wait for the next pass
    for (;;) {
        const double present = now();
        auto it = m_state->timers.begin();
        // Passes over due timers added during this pass. With last = 7 and the time 3.0, the key
        // (2.9, 8) is skipped and (3.0, 5) is taken. Without this, a repeating timer that is
        // always late could keep the loop from ending.
        while (it != m_state->timers.end() && it->first.second >= last && it->first.first <= present)
            ++it;
        if (it == m_state->timers.end() || it->first.first > present)
            break;
        auto entry = it->second;
        m_state->timers.erase(it);
        if (!entry->active)
            continue;
        if (entry->interval > 0) {
            // With a real clock, missed beats do not pile up: deadline 10, interval 1 and time
            // 14.2 give 14.2 next, not 11. A manual clock keeps the exact steps.
            entry->deadline = clock().isManual() ? entry->deadline + entry->interval
                                                 : std::max(entry->deadline + entry->interval, present);
            m_state->timers.emplace(std::make_pair(entry->deadline, m_state->sequence++), entry);
            const auto call = entry->call;  // the call may cancel its own timer
            runGuarded(call);
        } else {
            // Cleared before the call, so isActive() is already false inside it and the handle's
            // owner may schedule anew.
            entry->active = false;
            const auto call = std::move(entry->call);
            runGuarded(call);
        }
    }
    // Drop cancelled entries so that they hold no captures.
    for (auto it = m_state->timers.begin(); it != m_state->timers.end();)
        it = it->second->active ? std::next(it) : m_state->timers.erase(it);
}

double RunLoop::nextDeadline() const
{
    // The map is sorted, so the first active entry is the earliest; -1 means none.
    for (const auto& [key, entry] : m_state->timers)
        if (entry->active)
            return key.first;
    return -1;
}

void RunLoop::rearm()
{
    if (clock().isManual()) {
        m_state->wake->stop();
        return;
    }
    const double next = nextDeadline();
    if (next < 0) {
        m_state->wake->stop();
        return;
    }
    const double wait = std::max(0.0, next - now());
    // Rounds up to whole milliseconds: 12.3 ms becomes 13. Rounding down would wake the loop
    // before the timer is due.
    m_state->wake->start(static_cast<int>(std::ceil(wait * 1000.0)));
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeout)
{
    const double end = now() + timeout;
    TimerHandle wakeUp;
    // The empty timer only wakes the wait below, which could otherwise sleep past the timeout. A
    // timeout of zero or less sets no limit.
    if (timeout > 0)
        wakeUp = after(timeout, [] {});
    QEventLoop loop;
    bool met = false;
    for (;;) {
        // Tested before the time, so a condition met just at the end still counts.
        if (done()) {
            met = true;
            break;
        }
        if (timeout > 0 && now() >= end)
            break;
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    wakeUp.cancel();
    return met;
}

void RunLoop::processPending()
{
    // Runs the posted calls directly instead of waiting for the notifier to report them.
    m_state->receiver->runAll();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // What the events just read have posted (a resize followed once the
    // queue is read) is handled too.
    QCoreApplication::sendPostedEvents();
    // With a manual clock timers fire only from TestClock::advance, which sets the time for each
    // of them.
    if (!clock().isManual())
        fireDueTimers();
}

Clock& RunLoop::clock() const { return *m_state->clock; }

double RunLoop::now() const { return m_state->clock->now(); }

void RunLoop::setClock(std::shared_ptr<Clock> clock)
{
    // Keeps the remaining time of each timer: old time 100, deadline 105 and new time 0 give a
    // shift of -100 and a deadline of 5. It must be computed while the old clock is still in
    // place.
    const double shift = clock->now() - now();
    std::multimap<std::pair<double, std::uint64_t>, std::shared_ptr<TimerHandle::Entry>> moved;
    for (auto& [key, entry] : m_state->timers) {
        entry->deadline += shift;
        // Keeps the old sequence number, so equal deadlines stay in order.
        moved.emplace(std::make_pair(entry->deadline, key.second), entry);
    }
    m_state->timers = std::move(moved);
    m_state->clock = std::move(clock);
    rearm();
}

void TestClock::advance(double seconds)
{
    const double target = m_now + seconds;
    auto& loop = RunLoop::main();
    // Moves from deadline to deadline instead of jumping to the target, so each call sees its own
    // time. Advancing from 0 by 1.0 with a timer every 0.4 fires at 0.4 and 0.8 and ends at 1.0.
    // Timers added on the way fire too when they are due by the target.
    for (;;) {
        loop.processPending();
        const double next = loop.nextDeadline();
        if (next < 0 || next > target)
            break;
        m_now = std::max(m_now, next);
        loop.fireDueTimers();
    }
    m_now = target;
    loop.processPending();
}

void DelayedCalls::after(double seconds, std::function<void()> call)
{
    // Drops the handles of fired and cancelled calls, so the list does not grow with every use.
    std::erase_if(m_handles, [](const TimerHandle& handle) { return !handle.isActive(); });
    m_handles.push_back(RunLoop::main().after(seconds, std::move(call)));
}

void DelayedCalls::cancelAll()
{
    for (auto& handle : m_handles)
        handle.cancel();
    m_handles.clear();
}

bool DelayedCalls::isEmpty() const
{
    for (const auto& handle : m_handles)
        if (handle.isActive())
            return false;
    return true;
}

void Timer::start(double interval, bool repeating, std::function<void()> call)
{
    // Comes first because m_handle has room for one timer, and the assignment below replaces it.
    stop();
    // A repeating timer needs a positive interval, as every() ends the program otherwise; a single
    // one with zero runs on the next pass.
    m_handle = repeating ? RunLoop::main().every(interval, std::move(call))
                         : RunLoop::main().after(interval, std::move(call));
}

}  // namespace platform
