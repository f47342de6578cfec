#pragma once

#include "platform/harness.h"

#include <chrono>
#include <functional>

namespace support {

/// Runs the main loop in small steps of the test clock, the workers going
/// on meanwhile, until `done` answers true or `limit` of real time has
/// passed; then lets the posted completions run. Answers `done` at the end.
inline bool runUntil(platform::Harness& harness, const std::function<bool()>& done,
                     std::chrono::seconds limit = std::chrono::seconds(60))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline)
        harness.advance(0.01);
    harness.advance(0.05);
    return done();
}

/// Runs until `done` answers true and still does half a second of the test
/// clock later: for work that hands on to more work through posted calls,
/// where `done` holds for a moment in between.
inline bool settleUntil(platform::Harness& harness, const std::function<bool()>& done,
                        std::chrono::seconds limit = std::chrono::seconds(120))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        runUntil(harness, done, limit);
        harness.advance(0.5);
        if (done())
            return true;
    }
    return false;
}

}  // namespace support
