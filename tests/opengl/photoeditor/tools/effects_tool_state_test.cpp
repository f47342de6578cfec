/*
 * Checks that an effects tool state survives being written to text and read back, and that its
 * equality notices small changes. Both tests start from one sample whose values are set by hand.
 * The first sends it, and then a default-constructed state, through the round trip and compares
 * the results with equals. The second alters one value at a time and compares with the operators
 * directly.
 */
#include "opengl/photoeditor/tools/desktop_photo_editor_tool.h"
#include "opengl/photoeditor/tools/effects/effects_tool_state.h"
#include "opengl/photoeditor/tools/photo_editor_tool_state.h"

#include "opengl/photoeditor/tools/tool_state_round_trip.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

/// Saves `state` under "state" and reads it back by its type name.
std::unique_ptr<PhotoEditorToolState> roundTrip(PhotoEditorToolState& state, std::string* text = nullptr)
{
    // The state is read back by type name, so the creators are registered first. This runs on
    // every call, twice in the first test.
    registerToolCreators();
    return roundTripToolState(state, text);
}

TEffectsToolState sample()
{
    TEffectsToolState s;
    s.filter_id = 19;
    s.angle = 0.3f;
    s.shift[0] = -0.125f;
    s.shift[1] = 0.1f;
    s.length = 0.4f;
    s.dxdy[0] = 0.2f;
    s.dxdy[1] = 0.7f;
    s.transform.matr[3] = 2.5f;
    // A third has no finite binary or decimal form, so text with too few digits would read back as
    // a different float.
    s.current_filter_params = {0.5f, 1.0f / 3.0f, 0.0f};
    s.gradients_params = {5.0f, 0.25f, 0.0f, 1.0f};
    s.brush_state_id = 4;
    s.brush_first_object_id = 2;
    s.gradient_mask_type = 5;
    s.prev_gradient_mask_type = 2;
    s.partial_apply_type = 1;
    // 2^40 is 1099511627776, which a 32-bit integer cannot hold, so a narrowed counter would come
    // back changed.
    s.histogram_version = 1ull << 40;
    s.color_aware_brush_strength = 1.0f;
    return s;
}

} // namespace

TEST(EffectsToolState, EveryFieldComesBackThroughTheSession)
{
    TPhotoEditorToolState<TEffectsToolState> state(sample());
    std::string text;
    std::unique_ptr<PhotoEditorToolState> back = roundTrip(state, &text);
    EXPECT_NE(text.find("TPhotoEditorToolState[TEffectsToolState]"), std::string::npos);
    EXPECT_NE(text.find("geometrics_inf_tranform_matrix"), std::string::npos);
    // The three ints go last.
    EXPECT_LT(text.find("color_aware_brush_strength"), text.find("filter_id"));
    EXPECT_LT(text.find("filter_id"), text.find("prev_gradient_mask_type"));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(state.equals(back.get()));

    TPhotoEditorToolState<TEffectsToolState> fresh;
    std::unique_ptr<PhotoEditorToolState> freshBack = roundTrip(fresh);
    ASSERT_NE(freshBack, nullptr);
    EXPECT_TRUE(fresh.equals(freshBack.get())) << "empty vectors and -1 ids come back as they were";
}

TEST(EffectsToolState, OneChangedValueMakesStatesDiffer)
{
    const TEffectsToolState base = sample();
    // Without this check, an equality that is false for everything would pass all the lines below.
    EXPECT_TRUE(base == sample());
    // Each call alters a new sample, so changes do not add up.
    const auto changed = [&](auto change) {
        TEffectsToolState s = sample();
        change(s);
        return !(s == base);
    };
    EXPECT_TRUE(changed([](TEffectsToolState& s) { s.current_filter_params[1] = 0.34f; }));
    // The first three values still match; only the length, 4 against 3, tells the states apart.
    EXPECT_TRUE(changed([](TEffectsToolState& s) { s.current_filter_params.push_back(0); }));
    EXPECT_TRUE(changed([](TEffectsToolState& s) { s.gradients_params.clear(); }));
    // The step from 0.7 is about 0.00001, so a comparison with a coarser tolerance would fail
    // here.
    EXPECT_TRUE(changed([](TEffectsToolState& s) { s.dxdy[1] = 0.70001f; }));
    EXPECT_TRUE(changed([](TEffectsToolState& s) { s.transform.matr[15] = 0.5f; }));
    EXPECT_TRUE(changed([](TEffectsToolState& s) { s.histogram_version++; }));
    EXPECT_TRUE(changed([](TEffectsToolState& s) { s.filter_id = 18; }));
}
