#pragma once

#include <atomic>
#include <cstdint>

#include "base/progress.h"

/// What every long image algorithm receives from the one who started it: a
/// cancel flag to poll, a progress range to report into and a seed for its own
/// random generator. Jobs share nothing else, so several may run at once.
namespace algorithms {

/// A small seedable generator of 31-bit values, one per job. The same seed
/// gives the same sequence on every platform.
class Random {
public:
    static constexpr int KMax = 0x7FFFFFFF;

    explicit Random(std::uint32_t seed = 1) : m_state(0x9E3779B97F4A7C15ull ^ seed) { next(); }

    /// A value in 0 .. KMax.
    int next()
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>(m_state >> 33);
    }

    /// A value in 0 .. n − 1; 0 when n is not positive.
    int below(int n) { return n > 0 ? next() % n : 0; }

    /// A value in [0, 1].
    double unit() { return next() / double(KMax); }

private:
    std::uint64_t m_state;
};

/// The controls of one job. The flag belongs to the caller and must outlive
/// the call; a null flag means the job cannot be cancelled.
struct Job {
    const std::atomic<bool>* cancel = nullptr;
    base::ProgressRange progress;
    std::uint32_t seed = 1;

    bool cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
};

}  // namespace algorithms
