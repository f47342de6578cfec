// The help pictures are cut from the running program into the bundle that
// the controls draw from: none of them may take the place of a control's
// own picture.

#include "resources/asset_manifest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// Width and height from a PNG file's header.
std::optional<std::pair<int, int>> pngSize(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header))
        return std::nullopt;
    const auto word = [&](int at) {
        return static_cast<int>((std::uint32_t(header[at]) << 24) | (std::uint32_t(header[at + 1]) << 16) |
                                (std::uint32_t(header[at + 2]) << 8) | std::uint32_t(header[at + 3]));
    };
    return std::pair{word(16), word(20)};
}

TEST(HelpPicturesInTheBundle, LeaveEveryControlsIconAtTheSizeTheManifestGivesIt)
{
    std::string error;
    const auto manifest = resources::readManifest(BRELVO_SOURCE_DIR "/assets/manifest.txt", &error);
    ASSERT_TRUE(manifest) << error;
    const fs::path bundle = fs::path(BRELVO_BINARY_DIR) / "bundle";
    int checked = 0;
    for (const resources::ManifestRow& row : manifest->rows) {
        // The controls' icons, drawn from a glyph or as a button.
        if (row.recipe != resources::RecipeKind::KGlyph && row.recipe != resources::RecipeKind::KButton)
            continue;
        const auto size = pngSize(bundle / (row.name + ".png"));
        if (!size)
            continue;
        EXPECT_EQ(size->first, std::lround(row.width)) << row.name << ".png";
        EXPECT_EQ(size->second, std::lround(row.height)) << row.name << ".png";
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

}  // namespace
