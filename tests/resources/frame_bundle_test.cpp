// The frames the build puts in the bundle and in its download tree, checked
// against the frames list the way the Frames tool reads them.

#include "base/files.h"
#include "imageio/image_reader.h"
#include "resources/archive_names.h"
#include "resources/crypto_stream.h"
#include "resources/data_archive.h"
#include "resources/resource_names.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;

// The build folder comes from a macro, so the path is fixed when the test is compiled.
fs::path bundle() { return fs::path(BRELVO_BINARY_DIR) / "bundle"; }

// The size of the decoration as the list states it, in pixels. The stored picture is one pixel
// larger each way.
struct Part {
    int width = 0, height = 0;
};
struct Variant {
    bool large = false;
    // Numbered clockwise from the top-left corner: 0, 2, 6 and 8 are the corners, 1 the top edge,
    // 3 to 5 the right side going down, 7 the bottom edge and 9 to 11 the left side going up.
    std::array<Part, 12> parts {};
    // Counts the part lines read, since a part that is missing from the list would otherwise look
    // like one of size zero.
    int partsSeen = 0;
};
struct Border {
    std::string name;
    std::string group;
    std::map<int, Variant> variants;
};
struct List {
    // The number the list claims, kept apart from the borders actually read so that the two can be
    // compared.
    int declared = 0;
    std::vector<std::string> groups;
    std::vector<Border> borders;
};

// Strips spaces and nothing else, so a tab or carriage return would stay in the text.
std::string trim(std::string s)
{
    while (!s.empty() && s.front() == ' ')
        s.erase(s.begin());
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

/// The few keys this test follows; the list's full grammar is the tool's.
List parseList(const std::string& text)
{
    List list;
    // These two remember what the next lines belong to. The list has to name a border before its
    // variants, a variant before its parts and a part before its sizes.
    Variant* variant = nullptr;
    Part* part = nullptr;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a line break is still read; start then lands beyond the text and
        // ends the loop.
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        // Splits at the first colon, so a value may hold further colons. Lines without one are
        // skipped.
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string key = trim(line.substr(0, colon));
        const std::string value = trim(line.substr(colon + 1));
        if (key == "borders number")
            list.declared = std::stoi(value);
        else if (key == "group name")
            list.groups.push_back(value);
        else if (key == "border name") {
            // Both pointers are cleared so that nothing that follows can end up in the previous
            // border.
            list.borders.push_back({ value, {}, {} });
            variant = nullptr;
            part = nullptr;
        } else if (key == "group")
            list.borders.back().group = value;
        else if (key == "variant") {
            // The map creates the variant on first mention. Its elements do not move when others
            // are added, so the pointer stays good while the border's later variants are read.
            variant = &list.borders.back().variants[std::stoi(value)];
            part = nullptr;
        } else if (key == "is large")
            variant->large = value == "true";
        else if (key == "part") {
            // A part number above 11 throws here and does not write outside the array.
            part = &variant->parts.at(static_cast<std::size_t>(std::stoi(value)));
            ++variant->partsSeen;
        } else if (key == "decoration width")
            part->width = std::stoi(value);
        else if (key == "decoration height")
            part->height = std::stoi(value);
    }
    return list;
}

// Turns a display name into the form used in file names: "No Frame" becomes "no_frame".
std::string stemOf(const std::string& name)
{
    std::string stem;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values.
    for (const char c : name)
        stem += c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return stem;
}

/// One decoded part: RGBA, four bytes a pixel.
struct Picture {
    int width = 0, height = 0;
    // Rows follow one another without padding, width * height * 4 bytes in all.
    std::vector<std::uint8_t> rgba;
    // The position must lie inside the picture, as nothing checks it. Weighting makes fully
    // transparent pixels equal whatever their colour: 200 at alpha 51 counts as 200 * 51 / 255 =
    // 40.
    std::array<int, 4> at(int x, int y) const
    {
        // In a picture 10 pixels wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        // Colour weighted by coverage: what shows over the photo.
        return { p[0] * p[3] / 255, p[1] * p[3] / 255, p[2] * p[3] / 255, p[3] };
    }
};

/// Decoded as the frame renderer does: the PNG as stored, or the JPEG with
/// the alpha of its grey mask.
std::optional<Picture> decodePart(DataArchive& archive, const std::string& stem, bool plain)
{
    Picture picture;
    if (plain) {
        DataArchiveDataStream stream(&archive, stem + ".png");
        if (!stream.rewind())
            return std::nullopt;
        PngImageReader reader;
        // The size check guarantees four bytes for each pixel, which the indexing in at() depends
        // on.
        if (!reader.read(stream, picture.width, picture.height, picture.rgba)
            || picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4)
            return std::nullopt;
        return picture;
    }
    DataArchiveDataStream maskStream(&archive, stem + "_mask.png");
    int mw = 0, mh = 0;
    std::vector<std::uint8_t> mask;
    PngImageReader reader;
    const auto jpeg = archive.readEntry(stem + ".jpg");
    // The order matters: the JPEG is known to exist before it is dereferenced, and the mask stream
    // is rewound before it is read. The mask must have one byte per pixel and the same dimensions
    // as the JPEG, or the loop below would pair the wrong pixels.
    if (!jpeg || !maskStream.rewind() || !reader.read(maskStream, mw, mh, mask)
        || mask.size() != static_cast<std::size_t>(mw) * mh
        || !JpegImageReader::decodeRGBA(*jpeg, picture.width, picture.height, picture.rgba)
        || picture.width != mw || picture.height != mh)
        return std::nullopt;
    // Alpha is the fourth byte of a pixel, so mask byte 2 goes to byte 2 * 4 + 3 = 11.
    for (std::size_t i = 0; i < mask.size(); ++i)
        picture.rgba[i * 4 + 3] = mask[i];
    return picture;
}

/// Mean difference between a column (or row) of one part and one of another,
/// over `count` pixels, against the mean step between neighbouring pixels
/// inside the first part.
struct Join {
    // Both are means over all four channels, on the 0 to 255 scale.
    double across;
    double inside;
};

/// `pixel(line, i)` walks a line of pixels: line 0 and line 1 are the two
/// sides of the join, line 2 the first side's neighbour inside its picture.
template <class Pixel> Join compareLines(int count, Pixel&& pixel)
{
    double across = 0, inside = 0;
    for (int i = 0; i < count; ++i) {
        // p against q is the step over the join, p against n the step to the pixel beside it in
        // the same picture. The second tells how much change is normal at this spot.
        const auto p = pixel(0, i), q = pixel(1, i), n = pixel(2, i);
        for (int c = 0; c < 4; ++c) {
            across += std::abs(p[c] - q[c]);
            inside += std::abs(p[c] - n[c]);
        }
    }
    // Each pixel adds four differences, so a sum of 80 over 10 pixels gives 2.0. The count must be
    // above zero.
    return { across / (4.0 * count), inside / (4.0 * count) };
}

// Walks down from row 0 in both pictures, so each must have at least `count` rows. The inside
// neighbour is the column before ax, or column 1 if ax is 0.
Join compareColumns(const Picture& a, int ax, const Picture& b, int bx, int count)
{
    return compareLines(count, [&](int line, int y) {
        return line == 0 ? a.at(ax, y) : line == 1 ? b.at(bx, y) : a.at(ax == 0 ? 1 : ax - 1, y);
    });
}

// The same comparison turned by a quarter: it walks along x from column 0, so both pictures must
// be at least `count` wide.
Join compareRows(const Picture& a, int ay, const Picture& b, int by, int count)
{
    return compareLines(count, [&](int line, int x) {
        return line == 0 ? a.at(x, ay) : line == 1 ? b.at(x, by) : a.at(x, ay == 0 ? 1 : ay - 1);
    });
}

class FrameBundle : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto text = base::readFile(bundle() / "BordersList.txt");
        // Skipping in SetUp keeps the test body from running, so a tree without a built bundle
        // does not count as a failure.
        if (!text)
            GTEST_SKIP() << "the bundle is not built";
        m_list = parseList(std::string(text->begin(), text->end()));
        m_small.setFiles(bundle() / resources::kSmallFramesIndex, bundle() / resources::kSmallFramesData);
        // The large frames are not in the bundle folder itself but in the download tree beneath
        // it.
        const fs::path downloads = bundle() / "expansion_files";
        m_large.setFiles(downloads / resources::kLargeFramesIndex, downloads / resources::kLargeFramesData);
        ASSERT_TRUE(m_small.open(ObbCryptoStreamFactory()));
        ASSERT_TRUE(m_large.open(ObbCryptoStreamFactory()));
    }
    List m_list;
    DataArchive m_small;
    DataArchive m_large;
};

TEST_F(FrameBundle, TheListOffersEveryFrameOfTheResourceTableInTwentyFiveGroups)
{
    // Twenty-five groups of real frames and "No Frame".
    ASSERT_EQ(m_list.groups.size(), 26u);
    EXPECT_EQ(m_list.groups.front(), "No Frame");
    EXPECT_EQ(m_list.declared, static_cast<int>(m_list.borders.size()));
    ASSERT_FALSE(m_list.borders.empty());
    EXPECT_EQ(m_list.borders.front().group, "No Frame") << "frame 0 stands for no frame";

    // Frame stems and variant numbers as the resource table names them.
    std::map<std::string, std::set<int>> table;
    for (const std::string& name : g_resource_names.all()) {
        // The one mask left out would put a pencil frame with variant 256 into the table. The next
        // test accounts for it by name.
        if (!resources::isFramePiece(name) || name == "frame_pencil_256_0_mask.png")
            continue;
        // Drops "frame_" and the extension: "frame_pencil_256_0.jpg" becomes "pencil_256_0", and
        // the steps below reduce that to "pencil" and 256.
        std::string rest = name.substr(6, name.find('.') - 6);
        // Without the suffix, a mask falls on the same stem and variant as its JPEG.
        if (rest.ends_with("_mask"))
            rest.resize(rest.size() - 5);
        rest.resize(rest.rfind('_')); // the part number
        // Searching from the end is needed because stems may contain underscores themselves, as
        // "transp_with_shadow" does.
        const auto cut = rest.rfind('_');
        table[rest.substr(0, cut)].insert(std::stoi(rest.substr(cut + 1)));
    }
    ASSERT_EQ(table.size(), 63u);
    std::set<std::string> listed;
    const std::set<std::string> groups(m_list.groups.begin(), m_list.groups.end());
    // Starts at 1 because border 0 stands for no frame and is not expected in the table.
    for (std::size_t i = 1; i < m_list.borders.size(); ++i) {
        const Border& border = m_list.borders[i];
        const std::string stem = stemOf(border.name);
        EXPECT_TRUE(listed.insert(stem).second) << stem << " is offered twice";
        EXPECT_TRUE(groups.contains(border.group) && border.group != "No Frame") << stem;
        // Has to stop the test here: the table[stem] below would add an empty entry for an unknown
        // stem and upset the final count.
        ASSERT_TRUE(table.contains(stem)) << stem << " is not in the resource table";
        std::set<int> variants;
        for (const auto& [number, variant] : border.variants)
            variants.insert(number);
        EXPECT_EQ(variants, table[stem]) << stem;
    }
    // Each listed stem is unique and in the table, so equal sizes mean that no frame of the table
    // is missing from the list.
    EXPECT_EQ(listed.size(), table.size());
}

TEST_F(FrameBundle, EveryPartLiesInItsArchiveOnePixelLargerThanItsDecorationAndTheSizesAddUp)
{
    const std::set<std::string> names(g_resource_names.all().begin(), g_resource_names.all().end());
    std::size_t entries = 0;
    for (const Border& border : m_list.borders) {
        const std::string stem = stemOf(border.name);
        // These frames are stored as one PNG for each part; the others have a JPEG and a mask.
        const bool plain = stem.starts_with("plain") || stem == "transp_with_shadow";
        for (const auto& [number, variant] : border.variants) {
            SCOPED_TRACE(stem + " " + std::to_string(number));
            // Ends the test before the sizes are used if a part is missing, as its zeros would
            // make the sums meaningless.
            ASSERT_EQ(variant.partsSeen, 12);
            EXPECT_EQ(variant.large, number == 1024);
            const auto& d = variant.parts;
            // The top row must be as wide as the bottom row, and below the left side as tall as
            // the right, or the frame would not close into a rectangle.
            EXPECT_EQ(d[0].width + d[1].width + d[2].width, d[8].width + d[7].width + d[6].width);
            EXPECT_EQ(d[0].height + d[11].height + d[10].height + d[9].height + d[8].height,
                d[2].height + d[3].height + d[4].height + d[5].height + d[6].height);
            DataArchive& archive = variant.large ? m_large : m_small;
            for (int p = 0; p < 12; ++p) {
                const std::string part = "frame_" + stem + "_" + std::to_string(number) + "_" + std::to_string(p);
                EXPECT_TRUE(names.contains(part + (plain ? ".png" : ".jpg"))) << part;
                const auto picture = decodePart(archive, part, plain);
                ASSERT_TRUE(picture) << part;
                // The extra pixel repeats the first one of the neighbouring piece: a decoration 63
                // wide is stored 64 wide.
                EXPECT_EQ(picture->width, d[static_cast<std::size_t>(p)].width + 1) << part;
                EXPECT_EQ(picture->height, d[static_cast<std::size_t>(p)].height + 1) << part;
                if (&border == &m_list.borders.front())
                    continue; // frame 0 shares its pictures with the plain frame
                // Counts stored files: one PNG, or a JPEG and its mask.
                entries += plain ? 1 : 2;
            }
        }
    }
    EXPECT_TRUE(m_small.contains("frame_pencil_256_0_mask.png"));
    // The added 1 is the pencil mask checked above. Equal totals mean that the two archives hold
    // nothing the list does not account for.
    EXPECT_EQ(entries + 1, m_small.entries().size() + m_large.entries().size());
}

TEST_F(FrameBundle, EdgePiecesRepeatAndMeetTheirNeighboursWithoutASeam)
{
    for (std::size_t i = 1; i < m_list.borders.size(); ++i) {
        const Border& border = m_list.borders[i];
        const std::string stem = stemOf(border.name);
        const bool plain = stem.starts_with("plain") || stem == "transp_with_shadow";
        for (const auto& [number, variant] : border.variants) {
            SCOPED_TRACE(stem + " " + std::to_string(number));
            DataArchive& archive = variant.large ? m_large : m_small;
            std::vector<Picture> parts;
            for (int p = 0; p < 12; ++p) {
                const auto picture = decodePart(
                    archive, "frame_" + stem + "_" + std::to_string(number) + "_" + std::to_string(p), plain);
                ASSERT_TRUE(picture);
                parts.push_back(*picture);
            }
            // A join may differ from a step inside the picture by the coding
            // of JPEG blocks, no more.
            const double slack = plain ? 1.0 : 4.0;
            const auto expectSeamless = [&](const Join& join, const char* where) {
                // Scales with how lively the picture is. With an inside step of 2.0, a JPEG join
                // may reach 1.5 * 2 + 4 = 7 and a plain one 1.5 * 2 + 1 = 4.
                EXPECT_LE(join.across, 1.5 * join.inside + slack) << where;
            };
            // Bound after the last push_back, because a growing vector would move the pictures and
            // leave the references dangling.
            const Picture &p0 = parts[0], &p1 = parts[1], &p2 = parts[2], &p4 = parts[4], &p7 = parts[7];
            const Picture &p10 = parts[10], &p3 = parts[3], &p5 = parts[5], &p6 = parts[6], &p8 = parts[8];
            const Picture &p9 = parts[9], &p11 = parts[11];
            // Repeats: the last pixel of an edge piece is the first of the next.
            expectSeamless(compareColumns(p1, p1.width - 1, p1, 0, p1.height), "top edge repeat");
            expectSeamless(compareColumns(p7, p7.width - 1, p7, 0, p7.height), "bottom edge repeat");
            expectSeamless(compareRows(p4, p4.height - 1, p4, 0, p4.width), "right side repeat");
            expectSeamless(compareRows(p10, p10.height - 1, p10, 0, p10.width), "left side repeat");
            // Joins with the corners and side pieces.
            expectSeamless(compareColumns(p0, p0.width - 1, p1, 0, p1.height), "top-left corner to top edge");
            // The edge piece sets the number of rows, since a corner may be taller. Both are lined
            // up at their top row.
            expectSeamless(compareColumns(p1, p1.width - 1, p2, 0, p1.height), "top edge to top-right corner");
            expectSeamless(compareColumns(p8, p8.width - 1, p7, 0, p7.height), "bottom-left corner to bottom edge");
            expectSeamless(compareColumns(p7, p7.width - 1, p6, 0, p7.height), "bottom edge to bottom-right corner");
            // The left pieces need no cutting: they start at column 0, as the corners do.
            expectSeamless(compareRows(p0, p0.height - 1, p11, 0, p11.width), "top-left corner to upper left piece");
            expectSeamless(compareRows(p11, p11.height - 1, p10, 0, p10.width), "upper left piece to left side");
            expectSeamless(compareRows(p10, p10.height - 1, p9, 0, p9.width), "left side to lower left piece");
            expectSeamless(compareRows(p9, p9.height - 1, p8, 0, p9.width), "lower left piece to bottom-left corner");
            // The right pieces stand at the right edge of the corners above and below them.
            const auto rightEdge = [](const Picture& corner, int width) {
                Picture cut { width, corner.height, {} };
                for (int y = 0; y < corner.height; ++y) {
                    // Skips to the last `width` pixels of the row. For a corner 100 wide and a
                    // piece 30 wide, row 0 starts at pixel 70, byte 280. The piece must not be
                    // wider than the corner.
                    const auto row = corner.rgba.begin()
                        + static_cast<std::ptrdiff_t>((static_cast<std::size_t>(y) * corner.width + corner.width - width) * 4);
                    cut.rgba.insert(cut.rgba.end(), row, row + width * 4);
                }
                return cut;
            };
            // Cut to the width of the piece below it, so that column 0 of both lies at the same
            // place when compareRows walks along them.
            const Picture top2 = rightEdge(p2, p3.width);
            const Picture bottom6 = rightEdge(p6, p5.width);
            expectSeamless(compareRows(top2, top2.height - 1, p3, 0, p3.width), "top-right corner to upper right piece");
            expectSeamless(compareRows(p3, p3.height - 1, p4, 0, p4.width), "upper right piece to right side");
            expectSeamless(compareRows(p4, p4.height - 1, p5, 0, p5.width), "right side to lower right piece");
            expectSeamless(compareRows(p5, p5.height - 1, bottom6, 0, p5.width), "lower right piece to bottom-right corner");
        }
    }
}

TEST_F(FrameBundle, TheDownloadedArchiveIsListedWithTheSizesItHas)
{
    const auto text = base::readFile(bundle() / "border_download_files_name.txt");
    ASSERT_TRUE(text);
    const std::string list(text->begin(), text->end());
    const fs::path downloads = bundle() / "expansion_files";
    for (const std::string_view path : { resources::kLargeFramesIndex, resources::kLargeFramesData }) {
        // The list gives bare file names, while the constants carry the archive folder in front.
        const std::string name(path.substr(resources::kFrameArchiveFolder.size()));
        // The comma makes sure the whole name matched and not the beginning of a longer one.
        const auto at = list.find("file: " + name + ",");
        ASSERT_NE(at, std::string::npos) << name;
        // The 7 stands for the six characters of "file: " and the comma after the name.
        // std::stoull skips the space that may follow and stops at the first character that is not
        // a digit.
        const auto size = std::stoull(list.substr(at + 7 + name.size()));
        EXPECT_EQ(size, fs::file_size(downloads / path)) << name;
    }
}

} // namespace
