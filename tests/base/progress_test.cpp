/*
 * Checks that nested progress ranges scale and clamp what they report.
 */
#include "base/progress.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ProgressRange, SubRangesMapIntoTheCallersRange)
{
    std::vector<double> seen;
    const base::ProgressRange whole([&](double v) { seen.push_back(v); }, 0.2, 0.6);
    // The sub-range spans 0.4 to 0.6, so its half is 0.5.
    whole.sub(0.5, 1.0).report(1, 2);
    whole.report(3, 2);
    // A zero total reports nothing.
    whole.report(1, 0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_DOUBLE_EQ(seen[0], 0.5);
    EXPECT_DOUBLE_EQ(seen[1], 0.6);
}
