// The textures the build puts in the bundle and in its download tree, read
// back the way the Textures tool reads them.

#include "base/files.h"
#include "imageio/image_reader.h"
#include "resources/archive_names.h"
#include "resources/crypto_stream.h"
#include "resources/data_archive.h"
#include "resources/resource_group_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

namespace fs = std::filesystem;

// One texture category as the tests expect it. The count is the highest number, not the number of
// textures: numbering starts at 0, so wood with 10 has 11 textures. File names are built from the
// name, lookups in the group list from groupName().
struct Category {
    const char* name;
    int count;
    std::vector<int> tiled; // numbers repeated over the photo; -1 stands for number 0
    const char* group = nullptr; // the tool's name of the category, where it differs
    const char* groupName() const { return group ? group : name; }
};

// The totals asserted further down follow from this table: the counts add up to 132, which with
// one texture 0 for each of the ten categories makes 142, and the tiled lists hold 6 numbers. A
// change here changes those totals.
const std::vector<Category> kCategories = {
    { "wood", 10, { 9 } },
    { "water", 12, { 9 } },
    { "st_and_wall", 13, {} },
    { "paper", 18, { 1, 2, 18 } },
    { "leaf", 7, {}, "leafs" },
    { "grunge", 19, {} },
    { "frost_and_ice", 10, { -1 } },
    { "clouds", 12, {} },
    { "cloth", 7, {}, "clothes" },
    { "abstract", 24, {} },
};

// Builds the file name of texture n. Number 0 has no number in its name, and a tiled one ends in
// _tile: wood 9 gives "wood_9_tile.jpg", wood 0 gives "wood_scale.jpg", and frost_and_ice 0,
// listed as -1, gives "frost_and_ice_tile.jpg".
std::string fileName(const Category& c, int n)
{
    const bool tiled = std::find(c.tiled.begin(), c.tiled.end(), n == 0 ? -1 : n) != c.tiled.end();
    return std::string(c.name) + (n ? "_" + std::to_string(n) : "") + (tiled ? "_tile.jpg" : "_scale.jpg");
}

fs::path bundle() { return fs::path(BRELVO_BINARY_DIR) / "bundle"; }
fs::path downloads() { return bundle() / "expansion_files"; }

struct Grey {
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
};

// Failures are reported with EXPECT because ASSERT needs a function returning void. After a
// missing entry the result has width and height 0, which the callers catch by asserting 2048
// before they use the pixels.
Grey decode(DataArchive& archive, const std::string& name)
{
    Grey grey;
    const auto bytes = archive.readEntry(name);
    EXPECT_TRUE(bytes) << name;
    if (bytes) {
        EXPECT_TRUE(JpegImageReader::decodeGray(*bytes, grey.width, grey.height, grey.pixels)) << name;
    }
    return grey;
}

/// Mean absolute step between neighbouring columns: across the picture's own
/// columns, and across the wrap from the last column to the first.
std::pair<double, double> columnSteps(const Grey& g)
{
    double inside = 0;
    double wrap = 0;
    for (int y = 0; y < g.height; ++y) {
        const std::uint8_t* row = &g.pixels[static_cast<std::size_t>(y) * g.width];
        // The bytes are promoted to int before subtracting, so 10 - 250 gives -240 and a step of
        // 240 instead of wrapping round.
        for (int x = 1; x < g.width; ++x)
            inside += std::abs(row[x] - row[x - 1]);
        wrap += std::abs(row[0] - row[g.width - 1]);
    }
    // Each row has width - 1 inner steps but a single wrap step, hence the two divisors. The
    // picture must be at least two columns wide and not empty.
    return { inside / (static_cast<double>(g.width - 1) * g.height), wrap / g.height };
}

// Swaps rows and columns so that columnSteps can measure the vertical direction as well. In a
// picture 3 wide and 2 high, the pixel at x 2, y 0 moves from index 2 to index 2 * 2 + 0 = 4.
Grey transposed(const Grey& g)
{
    // The members are filled in the order pixels, width, height, so the old height becomes the new
    // width.
    Grey t { std::vector<std::uint8_t>(g.pixels.size()), g.height, g.width };
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            t.pixels[static_cast<std::size_t>(x) * g.height + y] = g.pixels[static_cast<std::size_t>(y) * g.width + x];
    return t;
}

class TextureBundle : public ::testing::Test {
protected:
    // Loads the group list before each test. Without a built bundle the test is skipped instead of
    // failed, and a failed read here also keeps the test body from running.
    void SetUp() override
    {
        if (!fs::exists(bundle() / resources::kDownloadGroupList))
            GTEST_SKIP() << "the bundle is not built";
        const auto text = base::readFile(bundle() / resources::kDownloadGroupList);
        ASSERT_TRUE(text);
        m_groups = ResourceGroupList::parse(std::string(text->begin(), text->end()));
    }
    ResourceGroupList m_groups;
};

TEST_F(TextureBundle, EveryCategoryHasADataAndAnIndexArchiveOfTheListedSizes)
{
    ASSERT_EQ(m_groups.count(), 10);
    for (const Category& c : kCategories) {
        const ResourceGroup group = m_groups.getGroup(c.groupName());
        // An unknown group name gives an empty group, so this check catches a wrong name and also
        // protects the two indexed accesses below.
        ASSERT_EQ(group.files.size(), 2u) << c.name;
        // The list puts the data file first and the index file, ending in ".a", second. The other
        // tests rely on this order when they open the archives.
        EXPECT_FALSE(group.files[0].name.ends_with(".a")) << c.name;
        EXPECT_TRUE(group.files[1].name.ends_with(".a")) << c.name;
        const fs::path folder = downloads() / resources::kTextureArchiveFolder / group.folder;
        // The list holds bare names; the files on disk carry a data or index prefix in front of
        // them.
        EXPECT_TRUE(fileExistsWithSize(
            (folder / (std::string(resources::kArchiveDataPrefix) + group.files[0].name)).string(), group.files[0].size));
        EXPECT_TRUE(fileExistsWithSize(
            (folder / (std::string(resources::kArchiveIndexPrefix) + group.files[1].name)).string(), group.files[1].size));
    }
}

TEST_F(TextureBundle, EveryTextureIsAGreyPictureAboutMidGreyWithItsIcons)
{
    DataArchive main;
    main.setFiles(bundle() / resources::kMainArchiveIndex, bundle() / resources::kMainArchiveData);
    ASSERT_TRUE(main.open(ObbCryptoStreamFactory()));
    int textures = 0;
    for (const Category& c : kCategories) {
        const ResourceGroup group = m_groups.getGroup(c.groupName());
        ASSERT_EQ(group.files.size(), 2u);
        const fs::path folder = downloads() / resources::kTextureArchiveFolder / group.folder;
        DataArchive archive;
        // setFiles takes the index first and the data second, the reverse of the list, hence
        // files[1] before files[0].
        archive.setFiles(folder / (std::string(resources::kArchiveIndexPrefix) + group.files[1].name),
            folder / (std::string(resources::kArchiveDataPrefix) + group.files[0].name));
        ASSERT_TRUE(archive.open(ObbCryptoStreamFactory())) << c.name;
        // Each icon prefix has its own archive pair in the same folder, named with that prefix
        // between the data or index prefix and the listed name.
        std::vector<DataArchive> icons(std::size(resources::kTextureIconArchivePrefixes));
        for (std::size_t p = 0; p < icons.size(); ++p) {
            const std::string prefix(resources::kTextureIconArchivePrefixes[p]);
            icons[p].setFiles(folder / (std::string(resources::kArchiveIndexPrefix) + prefix + group.files[1].name),
                folder / (std::string(resources::kArchiveDataPrefix) + prefix + group.files[0].name));
            ASSERT_TRUE(icons[p].open(ObbCryptoStreamFactory())) << c.name << " " << prefix;
        }
        EXPECT_TRUE(fs::exists(bundle() / ("tex_" + std::string(c.name) + ".png")));
        EXPECT_TRUE(fs::exists(bundle() / ("tex_" + std::string(c.name) + "@2x.png")));
        // The loop includes c.count, because numbers run from 0 up to and including it.
        for (int n = 0; n <= c.count; ++n) {
            const std::string name = fileName(c, n);
            // Texture 0 ships in the bundle; the others are downloaded.
            EXPECT_EQ(main.contains(name), n == 0) << name;
            EXPECT_EQ(archive.contains(name), n != 0) << name;
            // Icons in these archives are numbered from 1 and use the category's name, not its
            // group name, as in "tex_leaf_3.png".
            if (n != 0) {
                for (DataArchive& icon : icons)
                    EXPECT_TRUE(icon.contains("tex_" + std::string(c.name) + "_" + std::to_string(n) + ".png"));
            }
            ++textures;
        }
        // One texture of each category decoded in full: size and tone.
        const Grey grey = decode(archive, fileName(c, c.count));
        // The texture looked at is the one with the highest number, so it comes from the
        // downloaded archive and not from the main one.
        ASSERT_EQ(grey.width, 2048);
        ASSERT_EQ(grey.height, 2048);
        const double mean
            = std::accumulate(grey.pixels.begin(), grey.pixels.end(), 0.0) / static_cast<double>(grey.pixels.size());
        // Accepts a mean from 114 to 142.
        EXPECT_NEAR(mean, 128, 14) << fileName(c, c.count);
    }
    EXPECT_EQ(textures, 142);
}

TEST_F(TextureBundle, TiledTexturesRepeatWithoutASeam)
{
    DataArchive main;
    main.setFiles(bundle() / resources::kMainArchiveIndex, bundle() / resources::kMainArchiveData);
    ASSERT_TRUE(main.open(ObbCryptoStreamFactory()));
    int tiled = 0;
    for (const Category& c : kCategories)
        for (const int number : c.tiled) {
            // Turns the table's -1 back into the real number 0.
            const int n = number < 0 ? 0 : number;
            DataArchive archive;
            // Number 0 is read from the main archive, so the category's own archive is opened for
            // higher numbers alone and otherwise stays unused.
            if (n != 0) {
                const ResourceGroup group = m_groups.getGroup(c.groupName());
                const fs::path folder = downloads() / resources::kTextureArchiveFolder / group.folder;
                archive.setFiles(folder / (std::string(resources::kArchiveIndexPrefix) + group.files[1].name),
                    folder / (std::string(resources::kArchiveDataPrefix) + group.files[0].name));
                ASSERT_TRUE(archive.open(ObbCryptoStreamFactory()));
            }
            const Grey grey = decode(n == 0 ? main : archive, fileName(c, n));
            ASSERT_EQ(grey.width, 2048);
            // The step across the wrap is no larger than the usual step from
            // one pixel to the next, across and down.
            for (const Grey& g : { grey, transposed(grey) }) {
                const auto [inside, wrap] = columnSteps(g);
                // With a usual step of 5 the wrap may reach just under 9. The added 1 leaves some
                // room in nearly flat pictures, where 1.6 times a tiny step would allow almost
                // nothing.
                EXPECT_LT(wrap, inside * 1.6 + 1) << fileName(c, n);
            }
            ++tiled;
        }
    EXPECT_EQ(tiled, 6);
}

} // namespace
