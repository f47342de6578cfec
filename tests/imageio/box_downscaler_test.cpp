/*
 * Feeds small hand-made RGBA rows to BoxDownscaler and checks the averages, the number of rows
 * each addRows call returns and the sizes it will not accept. The downscaler keeps its place
 * between calls, so rows must arrive in order, and an output row appears only once its last input
 * row is in.
 */
#include "imageio/box_downscaler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Writes each value to red, green and blue, so a row takes four bytes per value.
std::vector<std::uint8_t> greyRow(std::initializer_list<int> values, int alpha = 255)
{
    std::vector<std::uint8_t> row;
    for (int v : values) {
        row.push_back(std::uint8_t(v));
        row.push_back(std::uint8_t(v));
        row.push_back(std::uint8_t(v));
        row.push_back(std::uint8_t(alpha));
    }
    return row;
}

std::vector<int> reds(const std::vector<std::uint8_t>& pixels, int count)
{
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(pixels[std::size_t(i) * 4]);
    return out;
}

TEST(BoxDownscaler, EqualSizesCopyTheRowsWithOpaqueAlpha)
{
    BoxDownscaler d(3, 1, 3, 1);
    // An input alpha of 7 shows that the copy path also writes 255 rather than passing alpha
    // through.
    const auto in = greyRow({10, 20, 30}, 7);
    std::vector<std::uint8_t> out(12);
    EXPECT_EQ(d.addRows(in.data(), out.data(), 1), 1);
    EXPECT_EQ(out, greyRow({10, 20, 30}));
}

TEST(BoxDownscaler, ColumnsAverageRunsOfInputColumns)
{
    struct Case {
        std::initializer_list<int> input;
        int outputWidth;
        std::vector<int> expected;
    };
    // Sums are divided without rounding: 1 + 2 + 4 = 7 over three columns gives 2. When widths do
    // not divide evenly the runs differ in length, so 10 and 20 average to 15 while 90 stands
    // alone.
    const Case cases[] = {
        {{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}, 5, {5, 25, 45, 65, 85}},  // 10 → 5: pairs
        {{10, 20, 90}, 2, {15, 90}},                                         // 3 → 2: (0, 1) and 2
        {{1, 2, 4}, 1, {2}},                                                 // integer division
    };
    for (const Case& c : cases) {
        const auto in = greyRow(c.input);
        BoxDownscaler d(int(c.input.size()), 1, c.outputWidth, 1);
        std::vector<std::uint8_t> out(std::size_t(c.outputWidth) * 4);
        ASSERT_EQ(d.addRows(in.data(), out.data(), 1), 1);
        EXPECT_EQ(reds(out, c.outputWidth), c.expected);
    }
}

TEST(BoxDownscaler, RowsAreGroupedAndNothingComesAfterTheLastRow)
{
    BoxDownscaler d(1, 3, 1, 1);
    std::vector<std::uint8_t> out(4, 0);
    const auto a = greyRow({30}), b = greyRow({60}), c = greyRow({90});
    EXPECT_EQ(d.addRows(a.data(), out.data(), 1), 0);
    EXPECT_EQ(d.addRows(b.data(), out.data(), 1), 0);
    EXPECT_EQ(d.addRows(c.data(), out.data(), 1), 1);
    EXPECT_EQ(out[0], 60);
    EXPECT_EQ(d.rowsConsumed(), 3);
    // The fill of 7 is a marker: a fourth row must return 0 and leave the buffer as it was.
    out.assign(4, 7);
    EXPECT_EQ(d.addRows(c.data(), out.data(), 1), 0);
    EXPECT_EQ(out[0], 7);
}

TEST(BoxDownscaler, AnyBandingGivesExactlyTheOutputRows)
{
    // 1000 rows to 333 in uneven bands, with a stride wider than the row.
    const int width = 5, height = 1000, outH = 333, stride = width * 4 + 8;
    std::vector<std::uint8_t> input(std::size_t(stride) * height, 100);
    BoxDownscaler d(width, height, 3, outH);
    // One row more than expected, so a surplus row would show up in the count instead of running
    // past the buffer.
    std::vector<std::uint8_t> out(std::size_t(3 * 4) * (outH + 1));
    int written = 0;
    // Band heights go 1, 14, 27 and on up to at most 109, then wrap, so band ends fall at changing
    // places within the groups of three or four rows.
    for (int y = 0, band = 1; y < height; y += band, band = band % 97 + 13) {
        const int n = std::min(band, height - y);
        const int w = d.addRows(input.data() + std::size_t(stride) * y, out.data() + std::size_t(12) * written, n, stride);
        // Callers can size a buffer by maxOutputRowsFor, so no band may give more rows than it
        // promises.
        EXPECT_LE(w, d.maxOutputRowsFor(n));
        written += w;
    }
    EXPECT_EQ(written, outH);
}

TEST(BoxDownscalerDeathTest, GrowingEndsTheProcess)
{
    // Growing or an output side of zero ends the process instead of throwing, so callers must
    // check sizes before constructing.
    EXPECT_DEATH(BoxDownscaler(1, 1, 2, 1), "");
    EXPECT_DEATH(BoxDownscaler(4, 4, 0, 1), "");
}

}  // namespace
