// Inputs the photo fuzzer found, kept as they were found: each is refused or
// decoded without a fault (the sanitizer builds check memory).
#include <gtest/gtest.h>

#include <filesystem>

#include "base/files.h"
#include "imageio/imageio_workout.h"

namespace {

TEST(PhotoFuzzCorpus, EveryFoundInputEndsCleanly)
{
    const std::filesystem::path folder = std::filesystem::path(BRELVO_SOURCE_DIR) / "tests" / "imageio" / "fuzz_corpus";
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const auto bytes = base::readFile(entry.path());
        ASSERT_TRUE(bytes) << entry.path();
        SCOPED_TRACE(entry.path().filename().string());
        imageio::testing::workOutDecoders(*bytes);
        imageio::testing::workOutExif(*bytes);
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}

}  // namespace
