#pragma once

#include <cstddef>
#include <functional>

/// Data-parallel loops over a process-wide pool of worker threads.
namespace base {

/// Calls `body(begin, end)` on disjoint sub-ranges that together cover
/// [first, last), on the pool and the calling thread, and returns when all are
/// done. Ranges are at least `grain` long. An exception thrown by a body is
/// rethrown here after every range has finished. Safe to call from any thread,
/// including from inside a body (the inner loop then runs on the caller).
void parallelFor(std::size_t first, std::size_t last, std::size_t grain,
                 const std::function<void(std::size_t begin, std::size_t end)>& body);

/// The number of threads that `parallelFor` uses, the caller included.
std::size_t parallelism();

}  // namespace base
