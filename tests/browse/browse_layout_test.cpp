// The layout numbers of the browsing screens: the tile counts of the tablet
// and the phone held in portrait or landscape (the window's shape), the album
// list's rows, and the frame of a photo inside its tile.

#include "browse/browse_layout.h"

#include <gtest/gtest.h>

namespace layout = browse::layout;

namespace {

struct ColumnCase {
    bool tablet;
    bool large;
    ui::Size screen;
    int photos;
};

class PhotoColumns : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(PhotoColumns, AreTheDevicesCountsForTheWindowsOrientation)
{
    const ColumnCase& c = GetParam();
    EXPECT_EQ(layout::photoColumns(c.tablet, c.large, c.screen, c.screen.width), c.photos);
}

INSTANTIATE_TEST_SUITE_P(
    DeviceScreens, PhotoColumns,
    ::testing::Values(ColumnCase{true, true, {768, 1024}, 2}, ColumnCase{true, true, {1024, 768}, 3},
                      ColumnCase{true, false, {768, 1024}, 5}, ColumnCase{true, false, {1024, 768}, 7},
                      ColumnCase{false, true, {320, 568}, 2}, ColumnCase{false, true, {480, 320}, 3},
                      ColumnCase{false, true, {568, 320}, 3}, ColumnCase{false, false, {320, 480}, 3},
                      ColumnCase{false, false, {480, 320}, 5}, ColumnCase{false, false, {568, 320}, 6},
                      // A bigger window keeps the count of its orientation.
                      ColumnCase{true, false, {1280, 800}, 7}, ColumnCase{true, true, {1920, 1000}, 3},
                      ColumnCase{true, false, {1024, 1100}, 5}),
    [](const ::testing::TestParamInfo<ColumnCase>& info) {
        const ColumnCase& c = info.param;
        return std::string(c.tablet ? "Tablet" : "Phone") + (c.large ? "Large" : "Small") +
               std::to_string(static_cast<int>(c.screen.width)) + "x" +
               std::to_string(static_cast<int>(c.screen.height));
    });

TEST(PhotoColumns, BesideTheMultiSelectColumnARowHoldsOnlyWhatFits)
{
    // Three large tablet tiles are 945 points: 864 beside the column take two.
    EXPECT_EQ(layout::photoColumns(true, true, {1024, 768}, 864), 2);
    EXPECT_EQ(layout::photoColumns(true, false, {1024, 768}, 864), 7);
    EXPECT_EQ(layout::photoColumns(true, true, {1024, 768}, 100), 1);
}

TEST(AlbumColumns, AreFourInLandscapeAndThreeOrTwoInPortrait)
{
    EXPECT_EQ(layout::albumColumns(true, {768, 1024}), 3);
    EXPECT_EQ(layout::albumColumns(true, {1024, 768}), 4);
    EXPECT_EQ(layout::albumColumns(true, {1280, 800}), 4);
    EXPECT_EQ(layout::albumColumns(true, {1024, 720}), 4);
    EXPECT_EQ(layout::albumColumns(false, {320, 480}), 2);
    EXPECT_EQ(layout::albumColumns(false, {480, 320}), 4);
    EXPECT_EQ(layout::albumColumns(false, {568, 320}), 4);
}

TEST(AlbumRows, TheTileCountIsMadeEvenWithTheDocumentsTileCounted)
{
    EXPECT_EQ(layout::albumRows(3, false, 2), 2);
    EXPECT_EQ(layout::albumRows(3, true, 2), 2);
    EXPECT_EQ(layout::albumRows(4, true, 2), 3);
    EXPECT_EQ(layout::albumRows(3, false, 3), 2);
    EXPECT_EQ(layout::albumRows(0, false, 3), 0);
}

TEST(PhotoRows, TenPhotosOnAPhoneMakeFiveLargeOrFourSmallRows)
{
    const int large = layout::photoColumns(false, true, {320, 480}, 320);
    const int small = layout::photoColumns(false, false, {320, 480}, 320);
    EXPECT_EQ((10 + large - 1) / large, 5);
    EXPECT_EQ((10 + small - 1) / small, 4);
    EXPECT_EQ(layout::photoRowHeight(false, true), 240);
    EXPECT_EQ(layout::photoRowHeight(false, false), 125);
    EXPECT_EQ(layout::photoRowHeight(true, true), 450);
    EXPECT_EQ(layout::photoRowHeight(true, false), 180);
}

// The remembered row is counted with the photos a row the grid showed when
// the photo was opened, and placed with the count the window gives now.
TEST(RememberedPhotoRow, FollowsTheCountsTheWindowsGaveSoThePhotoOpenedStaysInView)
{
    const struct {
        int row;
        bool leftInLandscape;
        int was;
        bool shownInLandscape;
        int now, expected;
    } rows[] = {
        // A turn, with a tablet's small photos at the table's counts: row 9
        // of 7 holds the 64th to 70th, row 13 of 5 the 66th to 70th.
        {9, true, 7, false, 5, 13},
        {13, false, 5, true, 7, 9},  // and back
        {9, true, 6, false, 3, 19},  // a phone's small photos
        {0, true, 7, false, 5, 0},   // the first row stays the first: (7 - 5) x 1 / 5 is 0
        {1, false, 5, true, 7, 1},   // a correction under one whole row leaves the row
        {0, false, 2, true, 3, 0},   // never above the first row
        // A turn into a window narrower than the table's row: 4 a row in
        // portrait, 7 in landscape; the 90th photo (row 22 of 4) on row 13,
        // next to its own row 12 (the table's 5 would give row 16).
        {22, false, 4, true, 7, 13},
        {12, true, 7, false, 4, 21},  // and back: the 85th to 91st on rows 21 and 22
        // A landscape window that holds fewer a row than the portrait one:
        // the row moves up, not down.
        {20, true, 3, false, 5, 12},
        // A narrower or wider window in the same orientation: the row of the
        // middle photo of the row kept. The 46th photo, row 6 of 7 (43rd to
        // 49th), is on row 9 of 5.
        {6, true, 7, true, 5, 9},
        {9, true, 5, true, 7, 6},   // the 48th of row 9 of 5, on row 6 of 7
        {22, false, 4, false, 3, 30},  // the 91st of the 89th to 92nd, on row 30 of 3
        {9, true, 7, true, 7, 9},   // the same count: the same row
        {9, false, 5, false, 5, 9},
    };
    for (const auto& r : rows)
        EXPECT_EQ(layout::rememberedPhotoRow({r.row, -1, r.was, r.leftInLandscape, false}, r.shownInLandscape, r.now,
                                             false),
                  r.expected)
            << "row " << r.row << " of " << r.was << (r.leftInLandscape ? " in landscape" : " in portrait")
            << ", shown at " << r.now << (r.shownInLandscape ? " in landscape" : " in portrait");
}

// Where the photo opened is known, a grid of another width or with tiles of
// another size shows the row that holds that photo, wherever it stood in the
// row stored; a turn with the same tiles keeps the device's bookkeeping.
TEST(RememberedPhotoRow, AnotherWidthOrTileSizeGivesTheRowOfThePhotoOpened)
{
    const struct {
        layout::RememberedPhoto stored;
        bool shownInLandscape;
        int now;
        bool largeIcons;
        int expected;
    } rows[] = {
        // The 43rd photo, first of row 6 of 7, is on row 8 of 5 (its row's
        // middle photo, the 46th, on row 9).
        {{6, 42, 7, true, false}, true, 5, false, 8},
        {{6, 48, 7, true, false}, true, 5, false, 9},  // the last of that row
        // Small tiles at 7 a row, then 3 large: the 7th photo, end of the
        // first row, is on the third, not on the middle photo's second.
        {{0, 6, 7, true, false}, true, 3, true, 2},
        {{0, 4, 5, true, false}, true, 1, true, 4},    // one large tile a row
        {{2, 8, 3, true, true}, true, 7, false, 1},     // large to small
        // The same count with other tiles still follows the photo.
        {{4, 14, 3, true, false}, true, 3, true, 4},
        // Turned, with other tiles too: the photo's own row.
        {{0, 6, 7, true, false}, false, 2, true, 3},
        // Turned with the same tiles: the bookkeeping, photo or not.
        {{9, 63, 7, true, false}, false, 5, false, 13},
        // A photo that its row did not hold (a stale value): the middle one.
        {{6, 3, 7, true, false}, true, 5, false, 9},
    };
    for (const auto& r : rows)
        EXPECT_EQ(layout::rememberedPhotoRow(r.stored, r.shownInLandscape, r.now, r.largeIcons), r.expected)
            << "photo " << r.stored.photo + 1 << " on row " << r.stored.row << " of " << r.stored.perRow
            << (r.stored.largeIcons ? " large" : " small") << ", shown at " << r.now
            << (r.largeIcons ? " large" : " small");
}

TEST(PreviewFrame, AWidePictureFillsTheTilesWidthAndAPanoramaIsCut)
{
    bool cut = true;
    EXPECT_EQ(layout::previewFrame({144, 210}, {1000, 500}, false, 26, &cut), (ui::Rect{6, 59, 132, 66}));
    EXPECT_FALSE(cut);
    // A tall picture fills the height, centred.
    EXPECT_EQ(layout::previewFrame({144, 210}, {500, 1000}, false, 26, &cut), (ui::Rect{29, 6, 86, 172}));
    // Three times as wide as high: shown at 2.5 to 1, the picture fitted in.
    const ui::Rect panorama = layout::previewFrame({144, 210}, {3000, 1000}, false, 26, &cut);
    EXPECT_TRUE(cut);
    EXPECT_NEAR(panorama.width / panorama.height, 2.5, 0.05);
    EXPECT_EQ(layout::previewFrame({144, 210}, {}, false, 26, &cut), ui::Rect{});
}

}  // namespace
