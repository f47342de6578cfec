/*
 * Checks the memory and disk space figures: the parser against fixed texts, the live queries for
 * plausibility alone, as their values differ between machines.
 */
#include "platform/system_info.h"

#include "support/environment.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemInfo, AvailableMemoryIsReadFromMemAvailable)
{
    struct Case {
        const char* meminfo;
        std::optional<std::uint64_t> bytes;
    };
    // A missing entry, a value that is no number and a unit other than kB all give no answer. The
    // long figure times 1024 is about 1.02e20, beyond the 64-bit limit of about 1.8e19, so it
    // saturates instead of wrapping.
    const Case cases[] = {
        { "MemTotal:       16318716 kB\nMemFree:          512000 kB\nMemAvailable:    8159358 kB\n",
            std::uint64_t { 8159358 } * 1024 },
        { "MemTotal: 100 kB\nMemFree: 50 kB\n", std::nullopt },
        { "MemAvailable: lots kB\n", std::nullopt },
        { "MemAvailable: 12 MB\n", std::nullopt },
        { "MemAvailable: 99999999999999999 kB", UINT64_MAX },
        { "", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::parseAvailableMemory(c.meminfo), c.bytes) << c.meminfo;

    const auto here = platform::availableMemoryBytes();
    ASSERT_TRUE(here);
    EXPECT_GT(*here, 0u);
}

TEST(SystemInfo, APathNotMadeYetIsAnsweredByItsFileSystem)
{
    const testing_support::TemporaryFolder folder;
    std::error_code error;
    const auto existing = platform::fileSystemSpace(folder.path(), error);
    ASSERT_TRUE(existing) << error.message();
    const auto future = platform::fileSystemSpace(folder.path() / "not" / "yet", error);
    ASSERT_TRUE(future) << error.message();
    // The totals are compared and the free space is not, as other programs may change that between
    // the two calls.
    EXPECT_EQ(future->totalBytes, existing->totalBytes);
    EXPECT_GT(future->totalBytes, 0u);
    EXPECT_LE(future->freeBytes, future->totalBytes);
}

TEST(SystemInfo, ThirtyTwoBitFiguresSaturate)
{
    static_assert(platform::saturatedToUint32(5) == 5);
    // The first value that no longer fits; plain truncation would turn it into 0.
    static_assert(platform::saturatedToUint32(std::uint64_t { 1 } << 32) == UINT32_MAX);
    static_assert(platform::saturatedToUint32(UINT64_MAX) == UINT32_MAX);
}

} // namespace
