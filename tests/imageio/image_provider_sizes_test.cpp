/*
 * Checks the arithmetic of `ImageProvider` without a picture or GL: the working size under a
 * memory or pixel limit, the sizes offered to the user, the disk space for tiles and the
 * orientation codes. One provider runs through the first test, so each step starts from the sizes
 * set before it.
 */
#include "imageio/image_provider.h"

#include <gtest/gtest.h>

TEST(ImageProviderSizes, WorkingSizeDialogAndDiskFollowTheOpeningOrder)
{
    ImageProvider provider;
    provider.setOriginalSize({4000, 3000});
    provider.optimizeForMemory(0.0f, {0, 0}, 30.0);
    EXPECT_TRUE(provider.m_needToOptimizeForOpening);
    // The scale is 2554 / 4000 = 0.6385, and 3000 × 0.6385 = 1915.5 is cut down to 1915.
    EXPECT_EQ(provider.optimizedSize(), base::Size(2554, 1915));
    EXPECT_NEAR(provider.scale(), 0.6385f, 1e-4f);
    std::optional<ResolutionChoice> choice = provider.getDialogBox();
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->options.front(), "Highest (2554x1915)");
    EXPECT_EQ(choice->title.rfind("Original Size: 4000x3000 \n", 0), 0u) << choice->title;

    provider.optimizeForMemory(0.0f, {0, 0}, 300.0);
    EXPECT_FALSE(provider.m_needToOptimizeForOpening);
    provider.setOriginalSize({6000, 4000});
    provider.optimizeForMemory(8.0f, {0, 0}, 0.0);
    // The first argument caps millions of pixels: 3464 × 2309 = 7,998,376 stays just under 8
    // million. A cap of 36 leaves the 24 million of 6000 × 4000 alone.
    EXPECT_EQ(provider.optimizedSize(), base::Size(3464, 2309));
    provider.optimizeForMemory(36.0f, {0, 0}, 0.0);
    EXPECT_FALSE(provider.m_needToOptimizeForOpening);

    provider.setOriginalSize({1000, 500});
    choice = provider.getDialogBox();
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->options, (std::vector<std::string>{"Original (1000x500)", "High (850x425)", "Medium (650x325)",
                                                         "Low (500x250)"}));
    ASSERT_EQ(choice->sizes.size(), 4u);
    EXPECT_EQ(choice->sizes[3], base::Size(500, 250));
    provider.setOriginalSize({0, 0});
    EXPECT_FALSE(provider.getDialogBox());

    // 8 × 6 tiles need 120 MiB of disk.
    provider.setSelectedSize({4000, 3000});
    EXPECT_TRUE(provider.isEnoughFreeSpaceOnDisk(200u << 20));
    EXPECT_TRUE(provider.errorString().empty());
    EXPECT_FALSE(provider.isEnoughFreeSpaceOnDisk(100u << 20));
    EXPECT_EQ(provider.errorString(), "Not enough free disk space");
}

TEST(ImageProviderSizes, OrientationCodesOfExifValuesAndIndices)
{
    const int values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const int codes[] = {0, 0, 0, 2, 2, 3, 3, 1, 1, 0};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(ImageProvider::convertExifOrientation(values[i]), codes[i]) << values[i];
    // Index i stands for EXIF value i + 1, so this is `codes` without its first entry.
    const int fromIndex[] = {0, 0, 2, 2, 3, 3, 1, 1, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(ImageProvider::convertFileExifOrient(i), fromIndex[i]) << i;
}
