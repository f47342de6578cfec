// How Move Me makes room for a hole filling when memory is short.

#include "opengl/photoeditor/tools/moveme/hole_memory.h"

#include <gtest/gtest.h>

namespace {

// need to documentBytes are the planner's input; the last three fields are the plan expected from
// it.
struct Case {
    const char* what;
    double need, available;
    int objectTiles;
    double documentBytes;
    int releasedTiles;
    double documentFreed;
    bool enough;
};

// The size of one object tile, the same in every case.
constexpr double kTile = 1000;

class HoleMemory : public ::testing::TestWithParam<Case> {};

TEST_P(HoleMemory, TheObjectsTexturesGoFirstThenThePhotosAsFarAsNeeded)
{
    const Case& c = GetParam();
    const moveme::HoleMemoryPlan plan = moveme::planHoleMemory(c.need, c.available, c.objectTiles, kTile,
                                                               c.documentBytes);
    EXPECT_EQ(plan.objectTiles, c.releasedTiles) << c.what;
    EXPECT_EQ(plan.documentBytes, c.documentFreed) << c.what;
    EXPECT_EQ(plan.enough, c.enough) << c.what;
}

// Needing 6500 with 5000 free is 1500 short: object tiles go whole, so two are released, while the
// photo gives exactly 1500. For 12000 the four tiles cover 4000 of the missing 7000 and the photo
// the other 3000. All sources together reach 18000, so 17999 just succeeds, and 19000 fails with
// nothing released, because a plan that cannot succeed must not cost any textures.
INSTANTIATE_TEST_SUITE_P(
    Cases, HoleMemory,
    ::testing::Values(Case{"enough free", 5000, 5000, 4, 9000, 0, 0, true},
                      Case{"two of the object's tiles make room", 6500, 5000, 4, 9000, 2, 0, true},
                      Case{"all the object's tiles and some of the photo's", 12000, 5000, 4, 9000, 4, 3000, true},
                      Case{"no object: the photo's textures alone", 6500, 5000, 0, 9000, 0, 1500, true},
                      Case{"even everything is too little", 19000, 5000, 4, 9000, 0, 0, false},
                      Case{"everything but the last byte", 17999, 5000, 4, 9000, 4, 8999, true}));

}  // namespace
