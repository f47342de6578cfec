/*
 * Checks three small parts of the application without opening a window: lookups by device type,
 * the list of touch points and the stored presets. The device tests compare lookups with literal
 * figures. The touch and presets tests are sequences: each step relies on the state left by the
 * one before, first in one registry that is filled and emptied, then in one file that is absent,
 * saved, loaded into a new object and overwritten.
 */
#include "app/device_tables.h"
#include "app/presets.h"
#include "app/touch_registry.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The figures are whole numbers far below 2^53, so a double holds them exactly and they can be
// compared without a tolerance.
struct BudgetCase {
    int type;
    double budget;
    double limit;
    double flag;
};

TEST(DeviceTables, BudgetsLimitsAndFlagsFollowTheDeviceType)
{
    const BudgetCase cases[] = {
        {5, 5242880, 1023, 1},   {6, 26214400, 2045, 0},  {7, 5242880, 1023, 1},   {8, 5242880, 2045, 1},
        {11, 12582912, 2045, 1}, {12, 16777216, 2045, 1}, {16, 37748736, 4088, 0}, {17, 16777216, 2045, 0},
        {18, 37748736, 2045, 0}, {21, 37748736, 4088, 0}, {255, 26214400, 2045, 0},
    };
    for (const BudgetCase& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(app::devicePixelBudget(c.type), c.budget);
        EXPECT_EQ(app::deviceSizeLimit(c.type), c.limit);
        EXPECT_EQ(app::deviceSizeFlag(c.type), c.flag);
    }
}

TEST(DeviceTables, TheDesktopTakesThePlainOrRetinaTabletRow)
{
    EXPECT_EQ(app::deviceMetricsFor(21, false).metric1, 31);
    EXPECT_EQ(app::deviceMetricsFor(21, false).deviceClass, 2);
    EXPECT_EQ(app::deviceMetricsFor(21, true).metric1, 68);
    EXPECT_EQ(app::deviceMetricsFor(21, true).metric4 >> 16, 114u);
    EXPECT_EQ(app::deviceMetricsFor(4, false).deviceClass, 2);
    EXPECT_EQ(app::deviceMetricsFor(255, false).deviceClass, -1);
    EXPECT_EQ(app::deviceMetricsFor(255, false).metric4 >> 16, 57u) << "an unknown device still has a tap tolerance";
    // The first letter sits in the low byte: 'e' is 101 and 'n' is 110, so 101 + 110 * 256 =
    // 28261.
    EXPECT_EQ(app::languageCode("en"), 28261);
}

TEST(TouchRegistry, FindsFingersByTheirLastPositionAndForgetsThemWhenCancelled)
{
    app::TouchRegistry registry;
    const auto a = registry.nextId();
    const auto b = registry.nextId();
    EXPECT_EQ(b, a + 1);
    registry.add(a, 10, 20);
    registry.add(b, 10, 20);
    ASSERT_NE(registry.find(10, 20), nullptr);
    EXPECT_EQ(registry.find(10, 20)->id, a) << "the first registered wins";
    EXPECT_EQ(registry.find(11, 20), nullptr);
    // Removal goes by id, not by position: b lies on the same point and must still be found there.
    registry.remove(a);
    EXPECT_EQ(registry.find(10, 20)->id, b);

    std::vector<std::pair<std::uint32_t, int>> sent;
    registry.cancelAll([&](std::uint32_t id, int, int, int phase) { sent.emplace_back(id, phase); });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], std::make_pair(b, 3));
    EXPECT_TRUE(registry.points().empty()) << "after losing focus nothing is left to match stale events";
}

TEST(Presets, MissingOrBrokenFilesGiveTheLaunchDefaultsAndStoredValuesSurvive)
{
    testing_support::TemporaryFolder folder;
    const auto path = folder.path() / "save.dat";

    app::Presets fresh;
    EXPECT_FALSE(fresh.load(path));
    fresh.addLaunchDefaults("Upload text");
    EXPECT_EQ(fresh.string("SocialNetworksUploadText"), "Upload text");
    EXPECT_EQ(fresh.integer("ImageProportion"), 1);
    EXPECT_EQ(fresh.integer("FingerMoveHint"), 0);
    EXPECT_FALSE(fresh.boolean("NewAlgorithm"));

    fresh.setInteger("ImageProportion", 5);
    ASSERT_TRUE(fresh.save(path));
    app::Presets again;
    ASSERT_TRUE(again.load(path));
    // Defaults are added after loading and fill in missing keys alone, so the stored 5 and the
    // first text win over 1 and "Other".
    again.addLaunchDefaults("Other");
    EXPECT_EQ(again.integer("ImageProportion"), 5);
    EXPECT_EQ(again.string("SocialNetworksUploadText"), "Upload text");

    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // load reads it.
    std::ofstream(path) << "<plist><array><integer>3</integer></array></plist>";
    app::Presets broken;
    EXPECT_FALSE(broken.load(path)) << "a root that is no dictionary";
    EXPECT_FALSE(broken.contains("ImageProportion"));
}

}  // namespace
