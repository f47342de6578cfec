#pragma once

#include "platform/run_loop.h"

#include <functional>

namespace app {

/// The desktop's memory warning: the free memory is looked at every few
/// seconds, and the warning is given once each time it falls below the low
/// mark; it is given again only after the memory has come back above it.
///
/// Main thread.
class MemoryWatch {
public:
    struct Hooks {
        /// Free memory in MiB.
        std::function<double()> freeMemory;
        std::function<void()> warn;
    };

    /// Below this many MiB free, memory counts as running low.
    static constexpr double kLowMemoryMiB = 256;
    static constexpr double kInterval = 2.0;

    explicit MemoryWatch(Hooks hooks) : m_hooks(std::move(hooks)) {}

    /// Looks at the memory every `kInterval` seconds from now on.
    void start();
    /// One look: warns when the memory has just run low.
    void check();

private:
    Hooks m_hooks;
    bool m_low = false;
    platform::Timer m_timer;
};

}  // namespace app
