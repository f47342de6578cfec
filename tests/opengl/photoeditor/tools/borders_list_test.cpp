/*
 * Reads frame lists, written by the tests or taken from the bundle, and checks what the parser
 * keeps, drops or ignores. Helpers compose a minimal valid frame of twelve parts, which a test
 * then damages or extends with lines of its own. The list text is read line by line in order, so a
 * key belongs to the last group, frame, variant or part named before it. The last test goes
 * further and opens the shipped picture archives to measure the frames' opacity. Part names are
 * looked up in the resource table, so the bundle's resources are installed before each test.
 */
#include "opengl/photoeditor/tools/borders/borders_list.h"

#include "base/files.h"
#include "menus/parameter_icon_map.h"
#include "opengl/support/bundle_resources.h"
#include "opengl/support/gl_fixture.h"
#include "resources/archive_names.h"
#include "resources/crypto_stream.h"
#include "resources/data_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path bundle() { return fs::path(BRELVO_BINARY_DIR) / "bundle"; }

/// One variant of twelve parts named as the plain frame's pictures are, with
/// decoration sizes that add up; `skip` leaves a part out.
std::string variantLines(int variant, int skip = -1, int topWidth = 64)
{
    // Builds the lines of one variant. Leaving a part out drops its size lines too, and the
    // default of -1 matches no part, so all twelve are written.
    std::string t = "variant: " + std::to_string(variant) + "\n";
    // Parts run clockwise from the top left corner. Top (0 to 2) and bottom (6 to 8) are both 96 +
    // 64 + 96 = 256 wide, and left and right are both 96 + 32 + 64 + 32 + 96 = 320 high. Another
    // `topWidth` breaks the first pair.
    const int widths[12] = {96, topWidth, 96, 15, 15, 15, 96, 64, 96, 15, 15, 15};
    const int heights[12] = {96, 15, 96, 32, 64, 32, 96, 96, 96, 32, 64, 32};
    for (int p = 0; p < 12; ++p) {
        if (p == skip)
            continue;
        t += "part: " + std::to_string(p) + "\n";
        t += "decoration width: " + std::to_string(widths[p]) + "\n";
        t += "decoration height: " + std::to_string(heights[p]) + "\n";
        t += "visible area: 1, 2, 3, 4\n";
    }
    return t;
}

/// A frame named "Plain" so that its part names are in the resource table.
std::string plainBorder(const std::string& group, const std::string& extra = {}, const std::string& variant = {})
{
    // `extra` stands before the variant, so its keys apply to the frame. Without a variant of its
    // own the frame gets a sound one numbered 256.
    return "border name: Plain\ngroup: " + group + "\n" + extra + (variant.empty() ? variantLines(256) : variant);
}

class FramesList : public ::testing::Test {
protected:
    void SetUp() override { gltest::installBundleResources(); }
    // The length is passed along with the text, and without an icon map the chooser lists are not
    // collected.
    std::unique_ptr<BordersList> parse(const std::string& text, ParameterIconMap* icons = nullptr)
    {
        return std::make_unique<BordersList>(text.data(), static_cast<int>(text.size()), icons);
    }
};

TEST_F(FramesList, TheBundledListOffersEveryFrameInItsGroups)
{
    const auto text = base::readFile(bundle() / "BordersList.txt");
    ASSERT_TRUE(text) << "the bundle is built with the program";
    ParameterIconMap icons;
    BordersList list(reinterpret_cast<const char*>(text->data()), static_cast<int>(text->size()), &icons);
    EXPECT_EQ(list.groups.size(), 26u);
    EXPECT_EQ(list.borders.size(), 64u) << "no frame was dropped";
    EXPECT_EQ(list.bordersNumber, 64);
    std::size_t grouped = 0;
    // Together with the number of frames this shows that the groups account for all 64 of them.
    for (const BorderGroup& group : list.groups)
        grouped += group.frameIds.size();
    EXPECT_EQ(grouped, 64u);
    EXPECT_EQ(list.descriptions.items.size(), list.groups.size());
    // Every frame group names its frames in its chooser list, and the colours are there.
    for (std::size_t g = 1; g < list.groups.size(); ++g)
        EXPECT_TRUE(icons.contains(list.groups[g].name + "_borders")) << list.groups[g].name;
    // An entry pairs the icon's file with its caption in angle brackets.
    EXPECT_NE(icons.iconFor("Frame Colors").find("fr_cyan.png<Cyan color>"), std::string::npos);
    for (const auto& border : list.borders)
        for (const int id : border->getVariantIds())
            EXPECT_EQ(border->getVariant(id)->isLarge, id == 1024) << border->getName();
}

TEST_F(FramesList, BrokenVariantsDropTheirFrameAndEverythingUpToTheNext)
{
    struct Case {
        const char* what;
        std::string variant;
    };
    // The first case lacks a part. The second has a top of 96 + 62 + 96 = 254 against a bottom of
    // 256.
    const Case cases[] = {
        {"part 11 missing", variantLines(512, 11)},
        {"top 60 against bottom 58", variantLines(512, -1, 62)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The next variant line finds the broken one.
        const std::string text = "borders number: 2\ngroup name: G\n" + plainBorder("G", {}, c.variant + variantLines(1024))
            + "parameter: late\nname: Late\n" + plainBorder("G");
        const auto list = parse(text);
        ASSERT_EQ(list->borders.size(), 1u);
        // The text announces 2 frames, so the number must follow what was really kept.
        EXPECT_EQ(list->bordersNumber, 1);
        ASSERT_EQ(list->groups.size(), 1u);
        // The dropped frame leaves no gap: the survivor gets index 0.
        EXPECT_EQ(list->groups[0].frameIds, std::vector<int>{0});
        EXPECT_EQ(list->descriptions.items[0].parameters.find("late"), nullptr)
            << "keys after a dropped frame are skipped";
    }
}

TEST_F(FramesList, FlagsAreTrueOnlyForTheirExactWord)
{
    // Flags do not share one word: "yes" turns on the hint and the background, while only "true"
    // marks a variant large. "Yes" and "YES" count as off.
    const std::string text = "group name: G\nparameter: p\ncircular: Yes\nautohint: yes\n"
        + plainBorder("G", "contains background: yes\nignore black color: YES\n",
                      variantLines(256) + "is large: yes\n" + variantLines(512) + "is large: true\n");
    const auto list = parse(text);
    ASSERT_EQ(list->borders.size(), 1u);
    const Border& border = *list->borders[0];
    EXPECT_TRUE(border.containsBackground());
    EXPECT_FALSE(border.ignoresBlackColor());
    // Variant 256 was given "yes", which is the wrong word for this flag.
    EXPECT_FALSE(list->borders[0]->getVariant(256)->isLarge);
    EXPECT_TRUE(list->borders[0]->getVariant(512)->isLarge);
    const ToolParameterDescription* p = list->descriptions.items[0].parameters.find("p");
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->circular);
    EXPECT_TRUE(p->autohint);

    // With CR LF endings every value keeps its carriage return.
    std::string crlf;
    for (const char ch : text) {
        // Puts a carriage return before each line feed and changes nothing else in the text.
        if (ch == '\n')
            crlf += '\r';
        crlf += ch;
    }
    const auto windows = parse(crlf);
    EXPECT_TRUE(windows->borders.empty()) << "the name keeps its return, so no part picture is found";
}

TEST_F(FramesList, ChooserListsNameEachFrameOnceAndBorderPartsOutOfRangeAreIgnored)
{
    // The second frame carries extra part numbers just outside 0 to 11, and the third names a
    // group that does not exist.
    const std::string text = "group name: G\nparameter: frames\nname: Frames\ntype: combobox\n"
        + plainBorder("G", "border icon: i.png\n")
        + "border name: Plain\ngroup: G\nborder icon: j.png\n" + variantLines(256)
        + "part: 12\ndecoration width: 5\npart: -1\ndecoration width: 7\n"
        + plainBorder("Nowhere");
    ParameterIconMap icons;
    // The same icon map serves both rounds, so a list that appended to its old entry would show up
    // in the second.
    for (int round = 0; round < 2; ++round) {
        const auto list = parse(text, &icons);
        EXPECT_EQ(icons.iconFor("G_borders"), "i.png<Plain>,j.png<Plain>") << "not doubled on reading again";
        const ToolParameterDescription* chooser = list->descriptions.items[0].parameters.find("frames");
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->caption, "G_borders");
        EXPECT_EQ(chooser->type, KCombobox);
        // The sizes after parts 12 and -1 must be discarded. If they fell to the part read last,
        // part 11 would be 5 or 7 wide here.
        EXPECT_EQ(list->borders[1]->getVariant(256)->parts[11].decorationWidth, 15);
        ASSERT_EQ(list->borders.size(), 3u) << "a frame of no group stays listed";
        // The third frame, index 2, is in the list but belongs to no group.
        EXPECT_EQ(list->groups[0].frameIds, (std::vector<int>{0, 1}));
    }
}

TEST_F(FramesList, PartsAreNamedAfterTheFrameAndSizedOnePixelLarger)
{
    const auto list = parse("group name: G\n" + plainBorder("G"));
    ASSERT_EQ(list->borders.size(), 1u);
    const BorderPart& part = list->borders[0]->getVariant(256)->parts[7];
    // The name is made of the frame's name in small letters, the variant and the part number.
    EXPECT_EQ(part.fileName, "frame_plain_256_7.png");
    EXPECT_NE(part.resourceIndex, -1);
    // The listed size is 64 by 96, and the texture has one more pixel each way.
    EXPECT_EQ(part.textureWidth, 65);
    EXPECT_EQ(part.textureHeight, 97);
    EXPECT_EQ(part.visibleArea, (std::array<int, 4>{1, 2, 3, 4}));
}

// The photo may be moved inside a frame until its edge meets the visible
// area, and what it leaves behind is empty. So every frame we ship must
// cover the picture from its outer edge to one pixel past the visible area
// on each side that has one: its outermost pixels too, since nothing lies
// beyond the picture's edge to show through them.
TEST_F(FramesList, EveryBandCoversThePictureFromItsEdgeToPastTheVisibleArea)
{
    const auto text = base::readFile(bundle() / "BordersList.txt");
    ASSERT_TRUE(text) << "the bundle is built with the program";
    BordersList list(reinterpret_cast<const char*>(text->data()), static_cast<int>(text->size()), nullptr);
    DataArchive small, large;
    small.setFiles((bundle() / resources::kSmallFramesIndex).string(), (bundle() / resources::kSmallFramesData).string());
    const fs::path served = bundle() / "expansion_files";
    large.setFiles((served / resources::kLargeFramesIndex).string(), (served / resources::kLargeFramesData).string());
    ASSERT_TRUE(small.open(ObbCryptoStreamFactory()));
    ASSERT_TRUE(large.open(ObbCryptoStreamFactory()));
    constexpr int kCovering = 247; // at most 3 % of what lies behind shows through
    int checkedSides = 0;
    // Starts at 1, so the first entry of the list is not measured.
    for (std::size_t b = 1; b < list.borders.size(); ++b) {
        // The archives and the pictures are reached through the implementation, not through the
        // Border interface.
        auto* border = dynamic_cast<BorderImpl*>(list.borders[b].get());
        ASSERT_NE(border, nullptr);
        // Both are set before any picture is read, because a frame can have variants in either
        // archive.
        border->setSmallArchive(&small);
        border->setLargeArchive(&large);
        for (const int id : border->getVariantIds()) {
            const BorderVariant& v = *border->getVariant(id);
            std::array<BorderImpl::Picture, 12> pictures;
            for (std::size_t p = 0; p < 12; ++p) {
                pictures[p] = border->readPartPicture(v.parts[p], v.isLarge);
                // The loops below take their bounds from the picture and their depths from the
                // list, so the two sizes must agree first.
                ASSERT_EQ(pictures[p].width, v.parts[p].decorationWidth + 1) << v.parts[p].fileName;
                ASSERT_EQ(pictures[p].height, v.parts[p].decorationHeight + 1) << v.parts[p].fileName;
            }
            // `side` picks from the visible area: 0 is its left edge, 1 its top, 2 its right and 3
            // its bottom.
            const auto least = [&](std::initializer_list<int> parts, int side) {
                int n = INT_MAX;
                for (const int p : parts)
                    n = std::min(n, v.parts[std::size_t(p)].visibleArea[std::size_t(side)]);
                return n;
            };
            const auto most = [&](std::initializer_list<int> parts, auto&& value) {
                int n = INT_MIN;
                for (const int p : parts)
                    n = std::max(n, value(v.parts[std::size_t(p)]));
                return n;
            };
            // How many pixels from the picture's edge each side leaves to the
            // frame alone, as the frame renderer reads the list.
            const int left = least({0, 11, 10, 9, 8}, 0), top = least({0, 1, 2}, 1);
            // Counted back from the far edge: the widest part less the furthest right end of a
            // visible area. With the sizes of the plain variant above and an area of 1, 2, 3, 4
            // this gives 96 - 3 = 93, and the bottom 96 - 4 = 92.
            const int right = most({2, 3, 4, 5, 6}, [](const BorderPart& p) { return p.decorationWidth; })
                - most({2, 3, 4, 5, 6}, [](const BorderPart& p) { return p.visibleArea[2]; });
            const int bottom = most({6, 7, 8}, [](const BorderPart& p) { return p.decorationHeight; })
                - most({6, 7, 8}, [](const BorderPart& p) { return p.visibleArea[3]; });
            struct Side {
                const char* name;
                int depth;
                std::initializer_list<int> parts;
                bool columns; ///< counted in columns (else rows)
                bool fromFar; ///< from the part's right or bottom edge
            };
            // Corner parts 0, 2, 6 and 8 stand in two lists, because each is part of two bands and
            // is measured from both edges.
            for (const Side& side : {Side{"left", left, {0, 11, 10, 9, 8}, true, false},
                                     Side{"top", top, {0, 1, 2}, false, false},
                                     Side{"right", right, {2, 3, 4, 5, 6}, true, true},
                                     Side{"bottom", bottom, {6, 7, 8}, false, true}}) {
                if (side.depth <= 0)
                    continue; // the photo may not leave this side
                ++checkedSides;
                // Counts the pixels that let too much through and remembers the first, so that a
                // failure names a place to look at.
                int thin = 0, firstX = -1, firstY = -1, firstPart = -1;
                for (const int p : side.parts) {
                    const BorderImpl::Picture& picture = pictures[std::size_t(p)];
                    for (int y = 0; y < picture.height; ++y)
                        for (int x = 0; x < picture.width; ++x) {
                            // The distance from the outer edge, starting at 0. In a right part 97
                            // pixels wide, column 96 has depth 0 and column 3 has depth 93.
                            const int depth = side.columns ? (side.fromFar ? picture.width - 1 - x : x)
                                                           : (side.fromFar ? picture.height - 1 - y : y);
                            // Depths up to and including the side's own are checked, one more than
                            // its number of pixels: a depth of 93 covers 94 columns. The last
                            // value read is the pixel's alpha.
                            if (depth > side.depth
                                || picture.rgba[(std::size_t(y) * std::size_t(picture.width) + std::size_t(x)) * 4 + 3]
                                    >= kCovering)
                                continue;
                            if (thin++ == 0)
                                firstX = x, firstY = y, firstPart = p;
                        }
                }
                EXPECT_EQ(thin, 0) << border->getName() << " " << id << ", " << side.name << " band, "
                                   << side.depth << " pixels deep: part " << firstPart << " at " << firstX << ", "
                                   << firstY;
            }
        }
    }
    // Without this the test would pass even if wrong depths made it skip every side.
    EXPECT_GT(checkedSides, 300) << "most frames let the photo move";
}

} // namespace
