/*
 * Writes small files into a temporary folder and checks which provider kind is chosen for them.
 * The cases set name against content, so they show which of the two decides, and what is left to
 * the platform when neither does.
 */
#include "imageio/provider_kind.h"

#include "base/files.h"
#include "generated_files.h"
#include "support/environment.h"

#include <gtest/gtest.h>

namespace {

TEST(ProviderKind, FilesGoByRawNameThenByTheirFirstBytes)
{
    testing_support::TemporaryFolder folder;
    const std::vector<std::uint8_t> jpeg = imageio::testing::makeJpeg({});
    std::vector<std::uint8_t> exifFirst = imageio::testing::makeJpeg({.app1 = {'E', 'x', 'i', 'f', 0, 0}});
    // The 18 bytes are the two-byte APP0 marker and its 16-byte segment; the Exif segment then
    // follows the start marker directly.
    exifFirst.erase(exifFirst.begin() + 2, exifFirst.begin() + 20);  // drop the JFIF segment: FF D8 FF E1 ...
    ASSERT_EQ(exifFirst[3], 0xE1);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        ProviderKind kind;
    };
    // JPEG bytes named .dng count as raw, and so does an empty PICTURERAW. Three bytes FF D8 FF
    // suffice for JPEG; two do not.
    const Case cases[] = {
        {"jfif.jpg", jpeg, ProviderKind::KJpeg},
        {"camera.jpg", exifFirst, ProviderKind::KJpeg},
        {"IMG.dng", jpeg, ProviderKind::KRaw},
        {"PICTURERAW", {}, ProviderKind::KRaw},
        {"raw.jpg", jpeg, ProviderKind::KJpeg},
        {"big.tif", imageio::testing::makeTiff({.big = true}), ProviderKind::KTiff},
        {"picture.png", imageio::testing::makePng({}), ProviderKind::KPng},
        {"short.jpg", {0xFF, 0xD8, 0xFF}, ProviderKind::KJpeg},
        {"shorter.jpg", {0xFF, 0xD8}, ProviderKind::KPlatform},
        {"anim.gif", {'G', 'I', 'F', '8', '9', 'a'}, ProviderKind::KPlatform},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(base::writeNewFile(folder.path() / c.name, c.bytes));
        EXPECT_EQ(imageio::providerKindForFile(folder.path() / c.name), c.kind) << c.name;
    }
    EXPECT_EQ(imageio::providerKindForFile(folder.path() / "missing.png"), ProviderKind::KPlatform);
}

}  // namespace
