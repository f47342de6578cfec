#include "base/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace {

TEST(ParallelFor, CoversEveryIndexExactlyOnce)
{
    for (const std::size_t count : {0u, 1u, 7u, 1000u, 100003u}) {
        std::vector<std::atomic<int>> hits(count);
        base::parallelFor(0, count, 16, [&](std::size_t b, std::size_t e) {
            for (std::size_t i = b; i < e; ++i)
                hits[i]++;
        });
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(hits[i].load(), 1) << "index " << i << " of " << count;
    }
}

TEST(ParallelFor, NestedLoopsFinishAndExceptionsReachTheCaller)
{
    std::atomic<long> sum{0};
    base::parallelFor(0, 64, 1, [&](std::size_t b, std::size_t e) {
        for (std::size_t i = b; i < e; ++i)
            base::parallelFor(0, 100, 1, [&](std::size_t ib, std::size_t ie) { sum += long(ie - ib); });
    });
    EXPECT_EQ(sum.load(), 6400);
    EXPECT_THROW(base::parallelFor(0, 1000, 1,
                                   [](std::size_t b, std::size_t) {
                                       if (b > 500)
                                           throw std::runtime_error("bad");
                                   }),
                 std::runtime_error);
}

}  // namespace
