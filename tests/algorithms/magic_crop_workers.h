#pragma once

#include <atomic>
#include <thread>

#include "algorithms/magic_crop.h"

/// Runs a prepared engine's steps as the editor does: two workers taking
/// alternate steps. True when the final step finished the fill.
inline bool runTwoWorkers(CMagicCropInterface& engine)
{
    std::atomic<bool> finished{false};
    auto worker = [&](int first) {
        bool done = false, stop = false;
        for (int step = first; engine.runStep(step, done, stop) && !stop; step += 2) {
        }
        if (done)
            finished = true;
    };
    std::thread a(worker, 0), b(worker, 1);
    a.join();
    b.join();
    return finished;
}
