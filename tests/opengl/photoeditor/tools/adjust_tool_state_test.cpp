/*
 * Compares adjust tool records field by field and sends one through a saved session and back. The
 * same filled record serves both tests.
 */
#include "opengl/photoeditor/tools/adjust/adjust_tool_state.h"
#include "opengl/photoeditor/tools/desktop_photo_editor_tool.h"
#include "opengl/photoeditor/tools/photo_editor_tool_state.h"

#include "opengl/photoeditor/tools/tool_state_round_trip.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TAdjustToolState gradientRecord()
{
    TAdjustToolState r;
    r.angle = 0.5f;
    r.shift_x = 0.1f;
    r.shift_y = -0.2f;
    r.length = 0.3f;
    r.dxdy_x = 0.25f;
    r.dxdy_y = 0.125f;
    // The sixteen entries run from -3 to 4.5 in steps of 0.5, all different, so a swapped or
    // dropped one shows.
    for (int i = 0; i < 16; ++i)
        r.transform.matr[i] = 0.5f * static_cast<float>(i) - 3.0f;
    r.adjust_params = {0.5f, 0, 0.25f, 0.5f, 0.75f, 0.5f, 0.6f, 1, 2, 0.2f, 1, 0};
    r.brush_state_id = 4;
    r.brush_first_object_id = 2;
    r.gradient_mask_type = 2;
    r.prev_gradient_mask_type = 5;
    r.partial_apply_type = 4;
    // Needs more than 32 bits; cut to 32 it would come back as 0x34567890.
    r.histogram_version = 0x1234567890ull;
    r.color_aware_brush_strength = 0;
    return r;
}

TEST(ToneAndColorState, EqualOnlyWhenEveryFieldIs)
{
    const TAdjustToolState a = gradientRecord();
    EXPECT_TRUE(a == gradientRecord());
    TAdjustToolState moved = a;
    moved.shift_x += 0.01f;
    EXPECT_FALSE(moved == a);
    TAdjustToolState turned = a;
    turned.transform.matr[13] = 9;
    EXPECT_FALSE(turned == a);
    // The same eight values after a painted mask's longer list are another state.
    TAdjustToolState longer = a;
    // The first twelve entries stay equal and a thirteenth is added, so the comparison has to
    // consider the length too.
    longer.adjust_params.push_back(0);
    EXPECT_FALSE(longer == a);
    TAdjustToolState notANumber = a;
    // NaN is unequal to itself, so a record holding one does not even equal itself; a comparison
    // of raw bytes would say otherwise.
    notANumber.angle = std::nanf("");
    EXPECT_FALSE(notANumber == notANumber);
}

TEST(ToneAndColorState, ComesBackFromTheSessionUnchanged)
{
    registerToolCreators();
    TPhotoEditorToolState<TAdjustToolState> state(gradientRecord());
    std::string printed;
    const std::unique_ptr<PhotoEditorToolState> back = roundTripToolState(state, &printed);
    // The key is looked for exactly as it is saved. Spelling it differently in the code would
    // leave sessions written before without this value.
    EXPECT_NE(printed.find("geometrics_inf_tranform_matrix"), std::string::npos);
    EXPECT_NE(printed.find("vector(float)"), std::string::npos);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(state.equals(back.get()));
}

}  // namespace
