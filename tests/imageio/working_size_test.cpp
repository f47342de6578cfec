/*
 * Checks how large a picture may be worked on, given a megapixel option, the free memory and the
 * size of an open document, along with the size choices and the disk space check. A limit shrinks
 * both sides by one scale, and a megapixel value of 0 sets no cap.
 */
#include "imageio/working_size.h"

#include <gtest/gtest.h>

namespace {

using imageio::optimizeForMemory;

TEST(WorkingSize, TheMegapixelOptionCapsTheWidth)
{
    const auto kept = optimizeForMemory({6000, 4000}, 36.0f, {0, 0}, 0);
    EXPECT_FALSE(kept.needToOptimize);
    EXPECT_EQ(kept.optimized, (base::Size{6000, 4000}));
    // At 3:2, 8 megapixels allow a width of √(8,000,000 × 1.5) = 3464. The scale 3464 / 6000 =
    // 0.57733 then gives 2309.3 rows, cut to 2309.
    const auto eight = optimizeForMemory({6000, 4000}, 8.0f, {0, 0}, 0);
    EXPECT_TRUE(eight.needToOptimize);
    EXPECT_EQ(eight.optimized, (base::Size{3464, 2309}));
    EXPECT_NEAR(eight.scale, 0.57733, 1e-5);
}

TEST(WorkingSize, TheMemoryBudgetTakesTilesAwayInTurn)
{
    const auto tight = optimizeForMemory({4000, 3000}, 0, {0, 0}, 30);
    EXPECT_TRUE(tight.needToOptimize);
    EXPECT_EQ(tight.optimized, (base::Size{2554, 1915}));
    EXPECT_NEAR(tight.scale, 0.6385, 1e-6);
    EXPECT_FALSE(optimizeForMemory({4000, 3000}, 0, {0, 0}, 300).needToOptimize);
    // The open document's memory counts as free.
    EXPECT_FALSE(optimizeForMemory({4000, 3000}, 0, {4000, 3000}, 0).needToOptimize);
}

TEST(WorkingSize, NoFreeMemoryStillGivesOneTile)
{
    const auto least = optimizeForMemory({4000, 3000}, 0, {0, 0}, 0);
    EXPECT_TRUE(least.needToOptimize);
    EXPECT_LE(least.optimized.width, 511);
    EXPECT_LE(least.optimized.height, 511);
    EXPECT_GT(least.optimized.height, 0);
}

TEST(WorkingSize, AVeryWidePictureIsNarrowedTo32000PixelsWhateverTheMemory)
{
    for (const float megapixels : {36.0f, 0.0f}) {
        // 40000 × 400 is 16 megapixels and memory is ample, so only the side limit acts: 32000 /
        // 40000 = 0.8 turns 400 rows into 320.
        const auto wide = optimizeForMemory({40000, 400}, megapixels, {0, 0}, 1e6);
        EXPECT_TRUE(wide.needToOptimize) << megapixels;
        EXPECT_EQ(wide.optimized, (base::Size{32000, 320})) << megapixels;
        EXPECT_NEAR(wide.scale, 0.8, 1e-6);
    }
    const auto tall = optimizeForMemory({300, 33000}, 36.0f, {0, 0}, 1e6);
    EXPECT_EQ(tall.optimized.height, 32000);
    EXPECT_FALSE(optimizeForMemory({32000, 300}, 36.0f, {0, 0}, 1e6).needToOptimize);
}

TEST(WorkingSize, ChoicesAndDiskCheck)
{
    EXPECT_EQ(imageio::calcNewSize(2, {1000, 500}).width, double(1000 * 0.85f));
    EXPECT_EQ(imageio::calcNewSize(7, {1000, 500}), (base::Size{500, 250}));
    // 4000 × 3000: 8 × 6 tiles of 2.5 MiB.
    EXPECT_FALSE(imageio::isEnoughFreeSpaceOnDisk({4000, 3000}, 120u << 20));
    // The 48 tiles come to 120 MiB, and exactly that much is refused; there has to be more.
    EXPECT_TRUE(imageio::isEnoughFreeSpaceOnDisk({4000, 3000}, 121u << 20));
}

}  // namespace
