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

TEST(RememberedPhotoRow, FollowsATurnSinceTheAlbumWasLeftSoTheSamePhotosStayInView)
{
    const struct {
        int row;
        bool leftInLandscape, shownInLandscape;
        int landscape, portrait, expected;
    } rows[] = {
        {9, true, false, 7, 5, 13},   // a tablet's small photos: row 9 of 7 holds the 64th to 70th, row 13 of 5 the 66th to 70th
        {13, false, true, 7, 5, 9},   // and back
        {9, true, false, 6, 3, 19},   // a phone's small photos
        {0, true, false, 7, 5, 0},    // the first row stays the first: (7 - 5) x 1 / 5 is 0
        {1, false, true, 7, 5, 1},    // a correction under one whole row leaves the row
        {9, true, true, 7, 5, 9},     // no turn
        {9, false, false, 7, 5, 9},
        {0, false, true, 3, 2, 0},    // never above the first row
    };
    for (const auto& r : rows)
        EXPECT_EQ(browse::layout::rememberedPhotoRow(r.row, r.leftInLandscape, r.shownInLandscape, r.landscape,
                                                     r.portrait),
                  r.expected)
            << r.row << " " << r.leftInLandscape << r.shownInLandscape << " " << r.landscape << "/" << r.portrait;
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
