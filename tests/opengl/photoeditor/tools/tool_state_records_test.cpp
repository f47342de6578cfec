/*
 * Checks that a typed tool state survives being printed to session text and rebuilt by its type
 * name, that a crop record loaded from an empty session falls back to defaults, and that states of
 * different record types refuse comparison and assignment. Only the first check goes through the
 * shared round trip; the crop check calls the record's own serialize.
 */
#include "opengl/photoeditor/tools/desktop_photo_editor_tool.h"
#include "opengl/photoeditor/tools/tool_state_records.h"

#include "opengl/photoeditor/tools/tool_state_round_trip.h"

#include <gtest/gtest.h>

namespace {

/// Saves `state` under "state" and reads it back by its type name.
std::unique_ptr<PhotoEditorToolState> roundTrip(PhotoEditorToolState& state, std::string* text = nullptr)
{
    // Reading back looks the creator up by type name, so registration has to come first or the
    // result is null.
    registerToolCreators();
    return roundTripToolState(state, text);
}

TEST(ToolStateRecords, AFramesStateComesBackThroughItsRegisteredCreator)
{
    TPhotoEditorToolState<TBorderState> state;
    state.state().border_category = 3;
    state.state().ratio = 0.25f;
    state.state().fr_color[15] = 200;
    state.state().has_changed = true;
    std::string text;
    std::unique_ptr<PhotoEditorToolState> back = roundTrip(state, &text);
    EXPECT_NE(text.find("TPhotoEditorToolState[TBorderState]"), std::string::npos);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(state.equals(back.get()));

    std::unique_ptr<PhotoEditorToolState> copy(state.clone());
    EXPECT_TRUE(copy->equals(&state));
    // Changing the copy alone must break equality, which shows that the clone holds its own
    // record.
    static_cast<TPhotoEditorToolState<TBorderState>*>(copy.get())->state().border_index = 1;
    EXPECT_FALSE(copy->equals(&state));
}

TEST(ToolStateRecords, ACropStateWithoutKeysHasFreeProportionOneToOne)
{
    TCropState record;
    // These values start away from the expected defaults, so the checks below pass only if loading
    // overwrites them.
    record.crop_free_proportion = false;
    record.crop_org_proportion = true;
    record.crop_prop_dil = 4;
    record.flip_coefs = {-1.0f, 1.0f};
    session::SessionRegistry registry;
    auto main = session::SessionDocument::parse(std::string(session::SessionDocument::kEmptySession));
    auto active = session::SessionDocument::createEmpty();
    MainSessionStorage root(main, registry);
    ActiveSessionStorage activeRoot(active, registry);
    root.setLoading(true);
    record.serialize(&root);
    EXPECT_TRUE(record.crop_free_proportion);
    EXPECT_FALSE(record.crop_org_proportion);
    EXPECT_EQ(record.crop_prop_dil, 1);
    EXPECT_EQ(record.crop_prop_dnk, 1);
    EXPECT_EQ(record.flip_coefs[0], -1.0f) << "binary entries stay";
}

TEST(ToolStateRecords, StatesOfTwoToolsDoNotCompare)
{
    // Each death check runs its statement in a child process, so the second still runs after the
    // first has died.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TPhotoEditorToolState<TCropState> crop;
    TPhotoEditorToolState<TClonestampState> stamp;
    EXPECT_DEATH(crop.equals(&stamp), "Comparison to incompartible state type");
    EXPECT_DEATH(crop.assign(&stamp), "Assignment from incompartible state type");
}

}  // namespace
