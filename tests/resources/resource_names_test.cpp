#include "resources/resource_names.h"

#include "base/files.h"
#include "resources/asset_manifest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>

namespace {

namespace fs = std::filesystem;

TEST(ResourceNames, TheTableKeepsItsFixedPositions)
{
    ASSERT_EQ(g_resource_names.all().size(), 4221u);
    const std::pair<int, const char*> positions[] = {
        { 0, "brightness_and_contrast_mask.png" },
        { 7, "bg_mac_image.png" },
        { 8, "frame_carton_1024_0.jpg" },
        { 9, "frame_carton_1024_0_mask.png" },
        { 1160, "frame_pencil_256_0_mask.png" },
        { 3680, "frame_vintage_square_6_512_9_mask.png" },
        { 3681, "out.txt" },
        { 3683, "crossprocess_color_mask.png" },
        { 3784, "brush_rect.png" },
        { 3807, "loupe.png" },
        { 3892, "filter_old_photo2.jpg" },
        { 3939, "clone_cursor.png" },
        { 4073, "partial_apply_solid_line_tile.png" },
        { 4098, "mm_grid_line.png" },
        { 4172, "no_border.png" },
        { 4212, "tex_selected_3.png" },
        { 4213, "clone_mirror_none.png" },
        { 4220, "clone_mirror_both_highlighted.png" },
    };
    for (const auto& [index, name] : positions)
        EXPECT_EQ(g_resource_names[index], name) << index;

    const auto& all = g_resource_names.all();
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size());
    EXPECT_TRUE(std::is_sorted(all.begin() + 8, all.begin() + 3681));
    EXPECT_EQ(
        std::count_if(all.begin(), all.end(), [](const std::string& n) { return n.ends_with(".txt"); }), 1);
}

TEST(ResourceNames, FramePiecesFollowTheirRule)
{
    EXPECT_TRUE(resources::isFramePiece("frame_plain_blurred_255_11.png"));
    EXPECT_FALSE(resources::isFramePiece("frame_plain_blurred_256_11.png"));
    EXPECT_TRUE(resources::isFramePiece("frame_polaroid_512_3_mask.png"));
    EXPECT_FALSE(resources::isFramePiece("frame_plain_512_3_mask.png"));
    EXPECT_FALSE(resources::isFramePiece("frame_corner.png"));
}

/// Picture names asked for: string literals "word.png" or "word.jpg" in code
/// outside comments, such words in list files, and the fixed indices.
std::set<std::string> requestedPictures()
{
    const std::regex literal(R"re("([A-Za-z][A-Za-z0-9_]*\.(png|jpg))")re");
    const std::regex word(R"(([A-Za-z0-9_]+\.(png|jpg)))");
    const std::regex comment(R"(//[^\n]*)");
    std::set<std::string> names;
    const auto scan = [&](const fs::path& file) {
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const bool code = file.extension() != ".txt";
        if (code)
            text = std::regex_replace(text, comment, "");
        const std::regex& picture = code ? literal : word;
        for (std::sregex_iterator it(text.begin(), text.end(), picture), end; it != end; ++it)
            names.insert((*it)[1]);
    };
    for (const auto& entry : fs::recursive_directory_iterator(BRELVO_SOURCE_DIR "/src")) {
        const auto& path = entry.path();
        // The resource table names every picture there is, wanted or not.
        if ((path.extension() == ".cpp" || path.extension() == ".h")
            && path.filename() != "resource_names.cpp")
            scan(path);
    }
    for (const auto& entry : fs::recursive_directory_iterator(BRELVO_SOURCE_DIR "/assets"))
        if (entry.path().extension() == ".txt" && entry.path().filename() != "manifest.txt"
            && entry.path().filename() != "CMakeLists.txt")
            scan(entry.path());
    for (const ResourceIndex index : kFixedResources)
        names.insert(g_resource_names[index]);
    return names;
}

/// The project's manifest, read once; a manifest that cannot be read fails
/// the test that asks and reads as empty.
const resources::Manifest& projectManifest()
{
    static const resources::Manifest manifest = [] {
        std::string error;
        std::optional<resources::Manifest> read =
            resources::readManifest(BRELVO_SOURCE_DIR "/assets/manifest.txt", &error);
        EXPECT_TRUE(read) << error;
        return read.value_or(resources::Manifest{});
    }();
    return manifest;
}

/// Every picture name the manifest provides.
std::set<std::string> manifestPictures()
{
    const std::vector<std::string> names = projectManifest().pictureNames();
    return {names.begin(), names.end()};
}

const fs::path kBundle = fs::path(BRELVO_BINARY_DIR) / "bundle";

TEST(ResourceNames, EveryPictureCodeAsksForIsInTheManifest)
{
    const std::set<std::string> made = manifestPictures();
    // Pictures the builder cuts from its own textures and frames (icons,
    // swatches) are not in the manifest; the built bundle holds them.
    const fs::path& bundle = kBundle;
    std::vector<std::string> missing;
    for (const std::string& name : requestedPictures())
        if (!made.contains(name) && !resources::isFramePiece(name) && !fs::exists(bundle / name))
            missing.push_back(name);
    EXPECT_TRUE(missing.empty()) << "pictures asked for but missing from assets/manifest.txt: " << [&] {
        std::string list;
        for (const auto& name : missing)
            list += "\n  " + name;
        return list;
    }();
}

/// The width and height a PNG file's header gives, or nothing.
std::optional<std::pair<int, int>> pngSize(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header))
        return std::nullopt;
    const auto big = [&](int at) { return int(header[at]) << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
    return std::pair{big(16), big(20)};
}

TEST(ResourceNames, TheBundleHoldsTheManifestsPicturesAsTheManifestDrawsThem)
{
    // Later build steps (the help pictures) write into the same bundle; none
    // may replace a control's picture, or add a tablet picture that the
    // controls would take in its place.
    const std::set<std::string> made = manifestPictures();
    const fs::path& bundle = kBundle;
    for (const auto& row : projectManifest().rows) {
        const std::pair<int, int> points{int(std::lround(row.width)), int(std::lround(row.height))};
        for (const std::string& name : row.pictureNames()) {
            EXPECT_EQ(pngSize(bundle / name), points) << name;
            const std::pair<int, int> pixels{int(std::lround(row.width * 2)), int(std::lround(row.height * 2))};
            EXPECT_EQ(pngSize(bundle / resources::doubleScaleName(name)), pixels) << resources::doubleScaleName(name);
            const std::size_t dot = name.rfind('.');
            const std::string tablet = name.substr(0, dot) + "~ipad" + name.substr(dot);
            if (name.find("~ipad") == std::string::npos && !made.contains(tablet)) {
                EXPECT_FALSE(fs::exists(bundle / tablet)) << tablet << " would stand in for " << name;
            }
        }
    }
}

TEST(ResourceNames, NoTwoControlsShareAnIcon)
{
    // Glyphs and drawings name what a control does; a row may reuse another's
    // only as a variant of the same control ("variant_of=<row>").
    std::map<std::string, std::string> owners;
    for (const auto& row : projectManifest().rows) {
        if (row.recipe == resources::RecipeKind::KShape)
            continue;
        const auto variant = row.options.find("variant_of");
        const std::string control = variant == row.options.end() ? row.name : variant->second;
        const auto [it, first] = owners.emplace(row.argument, control);
        EXPECT_TRUE(first || it->second == control)
            << row.name << " and " << it->second << " both show " << row.argument;
    }
}

} // namespace
