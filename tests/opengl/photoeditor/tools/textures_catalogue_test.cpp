/*
 * Checks the numbers and names behind the Textures tool: which file and icon a category and
 * position stand for, how slider values become texture choices and turns, how the tool state
 * survives a session, and how the blend effect picks its placement, colour terms and program. The
 * catalogue is a process-wide singleton, so the tests that use it share a fixture that fills it
 * before each test and destroys it afterwards. The remaining tests call static functions or set
 * the fields of a local effect and read back the result, so they need no catalogue.
 */
#include "menus/tool_description_list.h"
#include "opengl/photoeditor/tools/textures/textures_data_mask_manager.h"
#include "opengl/photoeditor/tools/textures/textures_photo_editor_tool.h"
#include "opengl/photoeditor/tools/textures/textures_tool_state.h"
#include "opengl/photoeditor/tools/textures/textures_blend_effect.h"

#include "opengl/photoeditor/tools/tool_state_round_trip.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// TearDown also destroys an instance that a test brought back by calling instance() after its own
// destroyInstance(), so no state reaches the next test.
class TexturesCatalogue : public ::testing::Test {
protected:
    void SetUp() override { TexturesDataMaskManager::instance().loadList(); }
    void TearDown() override { TexturesDataMaskManager::destroyInstance(); }
    // Asks for the singleton on each call; a reference kept across destroyInstance() would refer
    // to a destroyed object.
    TexturesDataMaskManager& catalogue() { return TexturesDataMaskManager::instance(); }
};

TEST_F(TexturesCatalogue, NamesEveryTextureByCategoryAndNumber)
{
    struct Row {
        int category;
        int position;
        int key;
        const char* file;
        const char* icon;
    };
    // Position 0 has no number in its name, and the tile or scale ending belongs to the single
    // texture, not to its category. A key of 1024 gives wood 0 no file name but leaves its icon.
    // Category 10 holds 25 textures, so position 25 is one past its end, and category 11 does not
    // exist; both give empty names.
    const Row rows[] = {
        {4, 18, 2048, "paper_18_tile.jpg", "tex_paper_18.png"},
        {4, 3, 2048, "paper_3_scale.jpg", "tex_paper_3.png"},
        {7, 0, 2048, "frost_and_ice_tile.jpg", "tex_frost_and_ice.png"},
        {7, 1, 2048, "frost_and_ice_1_scale.jpg", "tex_frost_and_ice_1.png"},
        {1, 9, 2048, "wood_9_tile.jpg", "tex_wood_9.png"},
        {5, 7, 2048, "leaf_7_scale.jpg", "tex_leaf_7.png"},
        {1, 0, 1024, "", "tex_wood.png"},
        {10, 25, 2048, "", ""},
        {11, 0, 2048, "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.category) + "/" + std::to_string(r.position));
        EXPECT_EQ(catalogue().fileName(r.category, r.position, r.key), r.file);
        EXPECT_EQ(catalogue().iconName(r.category, r.position), r.icon);
    }
    // Indexed by category. The -1 at both ends marks categories that do not exist, which is why
    // the sum below counts them as 0.
    const int counts[] = {-1, 11, 13, 14, 19, 8, 20, 11, 13, 8, 25, -1};
    int total = 0;
    for (int c = 0; c <= 11; ++c) {
        EXPECT_EQ(catalogue().textureCount(c), counts[c]) << c;
        total += std::max(counts[c], 0);
    }
    EXPECT_EQ(total, 142);
    // Category 3 has 14 textures, so 13 is the last valid position and 14 the first invalid one.
    EXPECT_EQ(catalogue().isBuiltIn(3, 13), 1);
    EXPECT_EQ(catalogue().isBuiltIn(3, 14), -1);
}

TEST_F(TexturesCatalogue, LoadsOnceOverAndIsEmptyAfterDestruction)
{
    // SetUp has already loaded the list; a second load that appended would give 22 here instead of
    // 11.
    catalogue().loadList();
    EXPECT_EQ(catalogue().textureCount(1), 11);
    TexturesDataMaskManager::destroyInstance();
    EXPECT_EQ(TexturesDataMaskManager::instance().textureCount(1), -1);
    EXPECT_EQ(TexturesDataMaskManager::instance().iconName(1, 0), "");
    EXPECT_EQ(TexturesDataMaskManager::instance().pruneCategory(12), 0);
}

/// An item with the Textures list's keys at their defaults.
ToolDescriptionList oneTextureItem()
{
    // Both "filters name" lines open an item, and the parameters that follow belong to the second,
    // so the tests work on items[1].
    const std::string text = "filters name: No Texture\n"
                             "filters name: Paper\n"
                             "parametr: 1\nname: Textures\ntype: slider\nmin: 0\nmax: 1\ndefault: 0.7\n"
                             "parametr: 2\nname: Texture N\ntype: slider\nmin: 0\nmax: 18\ndefault: 0\n"
                             "parametr: 5\nname: Rotation\ntype: slider\nmin: 0\nmax: 3\ndefault: 0\n"
                             "parametr: 18\nname: Moving/Scaling1\ntype: checkbox\nmin: 0\nmax: 1\ndefault: 1\n";
    return ToolDescriptionList(text.data(), static_cast<int>(text.size()));
}

TEST_F(TexturesCatalogue, ParametersRoundTheTextureNumberAndTheTurns)
{
    ToolDescriptionList list = oneTextureItem();
    ASSERT_EQ(list.items.size(), 2u);
    TexturesBlendEffectParamsGS params(&list);
    // Writes into the list that params was built on by pointer, so the next getter sees the new
    // value without params being rebuilt.
    auto set = [&](const char* key, float v) { list.items[1].parameters.get(key).value[0] = v; };
    set("2", 2.5f);
    EXPECT_EQ(params.textureNumber(1), 3);
    set("2", 2.49f);
    EXPECT_EQ(params.textureNumber(1), 2);
    // Halves go up: 0.5 gives 1 and 2.5 gives 3, where rounding to even would give 0 and 2.
    const std::pair<float, int> turns[] = {{0.49f, 0}, {0.5f, 1}, {1.5f, 2}, {2.5f, 3}, {7.0f, 3}};
    for (const auto& [value, expected] : turns)
        EXPECT_EQ(TexturesBlendEffectParamsGS::turnsOf(value), expected) << value;
    EXPECT_TRUE(params.isMovable(1));
    EXPECT_EQ(params.strength(1), 0.7f);
    // A key the item lacks reads 0 and is added.
    EXPECT_EQ(params.lightness(1), 0.0f);
    // Key 17 is not in the text of oneTextureItem(), so finding it shows that the lightness() read
    // inserted it; this check has to follow that call.
    EXPECT_NE(list.items[1].parameters.find("17"), nullptr);
    // Item 1 is the wood category whatever its name.
    EXPECT_EQ(params.textureName(1), "wood_2_scale.jpg");
    EXPECT_EQ(params.textureName(0), "");
    set("2", 40.0f);
    // Texture 40 lies past the 11 wood textures, so there is no name, though the number itself
    // stays in the list until the reset.
    EXPECT_EQ(params.textureName(1), "");
    EXPECT_TRUE(params.differsFromDefaults(1));
    params.resetToDefaults(1);
    EXPECT_FALSE(params.differsFromDefaults(1));
    EXPECT_EQ(params.textureNumber(1), 0);
}

std::unique_ptr<PhotoEditorToolState> roundTrip(PhotoEditorToolState& state)
{
    registerTexturesTool();
    return roundTripToolState(state);
}

TEST_F(TexturesCatalogue, TheStateComesBackWholeFromASession)
{
    TPhotoEditorToolState<TTexturesToolState> state;
    TTexturesToolState& s = state.state();
    s.tex_id = 4;
    s.geometrics_inf_angle = 0.25f;
    s.geometrics_inf_dxdy_y = -3.5f;
    // Sixteen different values from -1.0 to 6.5, so a lost or swapped matrix entry makes the
    // states unequal.
    for (int i = 0; i < 16; ++i)
        s.geometrics_inf_tranform_matrix[i] = 0.5f * static_cast<float>(i) - 1.0f;
    // The two parameter lists differ in length, five values against four, so mixing them up would
    // show.
    s.current_filter_params = {0.7f, 3.0f, 1.0f, 0.0f, 2.0f};
    s.gradients_params = {5.0f, 0.1f, 1.0f, 0.0f};
    s.brush_state_id = 3;
    s.gradient_mask_type = 5;
    s.prev_gradient_mask_type = 2;
    s.partial_apply_type = 1;
    // Wider than 32 bits: cut to 32 it would come back as 0x34567890 and fail the comparison.
    s.histogram_version = 0x1234567890ull;
    s.color_aware_brush_strength = 1.0f;
    s.tex_categ = 4;
    s.tex_pos = 3;
    s.tex_shift_x = -120.5f;
    s.tex_shift_y = -7.25f;
    s.tex_scale = 2.5f;
    const std::unique_ptr<PhotoEditorToolState> back = roundTrip(state);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(state.equals(back.get()));

    TPhotoEditorToolState<TTexturesToolState> moved(s);
    // The next float above 2.5 is the smallest possible change, so equals() must compare exactly,
    // without a tolerance.
    moved.state().tex_scale = std::nextafter(2.5f, 3.0f);
    EXPECT_FALSE(moved.equals(&state));
}

TEST(TexturesArchives, TellTheFitModeAndTheIconFlavourFromTheirNames)
{
    EXPECT_EQ(TexturesPhotoEditorTool::textureTileMode("wood_9_tile.jpg"), 1);
    EXPECT_EQ(TexturesPhotoEditorTool::textureTileMode("wood_9_scale.jpg"), 0);
    // With both endings in the name, the scale one wins.
    EXPECT_EQ(TexturesPhotoEditorTool::textureTileMode("a_scale._tile.jpg"), 0);
    EXPECT_EQ(TexturesPhotoEditorTool::textureTileMode("plain.jpg"), 0);
    EXPECT_EQ(TexturesPhotoEditorTool::chooseIconsPrefix(5), "iphone_retina_icons_");
    EXPECT_EQ(TexturesPhotoEditorTool::chooseIconsPrefix(-1), "ipad_icons_");
    EXPECT_EQ(TexturesPhotoEditorTool::chooseIconsPrefix(3), "ipad_retina_icons_");
    EXPECT_EQ(TexturesPhotoEditorTool::chooseIconsPrefix(4), "iphone_icons_");
}

}  // namespace

namespace {

TEST(TexturesBlendPlacement, MapsPhotoPixelsOntoTheTextureTileByTile)
{
    SimpleTexturesBlendEffect effect;
    effect.m_image_size = {2048, 1024};
    effect.m_tile_tex_size = {512, 512};
    effect.m_texture_size[0] = effect.m_texture_size[1] = 2048;
    effect.m_scale = 1.0f;
    // Fitted, the photo's longer side spans the texture: 511 pixels to the
    // next column are 511 / 2048 of the texture.
    effect.m_tex_pos = {0, 0};
    const auto first = effect.placement();
    effect.m_tex_pos = {1, 0};
    const auto second = effect.placement();
    // A tile is 512 pixels wide but the next starts 511 further on, so neighbours share one column
    // of pixels: the first covers 0 to 511, the second begins at 511.
    EXPECT_NEAR(second.shift[0] - first.shift[0], 511.0f / 2048.0f, 1e-6f);
    EXPECT_NEAR(first.scale[0], 512.0f / 2048.0f, 1e-6f);
    // Repeated, it is 1.8 times smaller.
    effect.m_fit_mode = 1;
    // The tile now spans 0.45 of the texture instead of 0.25.
    EXPECT_NEAR(effect.placement().scale[0], 1.8f * 512.0f / 2048.0f, 1e-6f);
    // A tiny photo never enlarges the texture beyond 1 / 0.3.
    effect.m_fit_mode = 0;
    effect.m_image_size = {100, 100};
    // 100 / 2048 is about 0.05, below the floor of 0.3, so the tile spans 512 / 614.4, about 0.83
    // of the texture, rather than 5.12 times its width.
    EXPECT_NEAR(effect.placement().scale[0], 512.0f / (0.3f * 2048.0f), 1e-5f);
    // A half turn mirrors both axes about the texture's centre.
    effect.m_image_size = {2048, 2048};
    effect.m_tex_pos = {0, 0};
    effect.m_rotation = 2;
    const auto turned = effect.placement();
    // Across the first tile the texture coordinate runs backwards from 1 to 0.75. The square photo
    // lets both axes have the same scale.
    EXPECT_NEAR(turned.shift[0], 1.0f, 1e-6f);
    EXPECT_NEAR(turned.scale[0], -0.25f, 1e-6f);
    EXPECT_NEAR(turned.scale[3], -0.25f, 1e-6f);
    // Any other mode places nothing.
    effect.m_fit_mode = 2;
    EXPECT_EQ(effect.placement().scale[0], 0.0f);
}

TEST(TexturesBlendColour, OpacityRisesToHalfThenDesaturationToFull)
{
    SimpleTexturesBlendEffect effect;
    // Up to 0.75 the opacity is two thirds of the value, so 0.375 gives 0.25. Above that it stays
    // at 0.5 and the last quarter drives the desaturation: (0.875 - 0.75) / 0.25 = 0.5.
    const std::tuple<float, float, float> rows[] = {
        {0.0f, 0.0f, 0.0f}, {0.375f, 0.25f, 0.0f}, {0.75f, 0.5f, 0.0f}, {0.875f, 0.5f, 0.5f}, {1.0f, 0.5f, 1.0f}};
    for (const auto& [value, opacity, desaturation] : rows) {
        effect.m_color_value = value;
        const auto [o, d] = effect.colorTerms();
        EXPECT_NEAR(o, opacity, 1e-6f) << value;
        EXPECT_NEAR(d, desaturation, 1e-5f) << value;
    }
}

TEST(TexturesBlendProgram, FollowsTheMaskTypeAndTheVignette)
{
    SimpleTexturesBlendEffect effect;
    // Programs start at 54 and come in pairs, the odd one for any vignette other than zero,
    // negative included. Mask types 2, 4, 5 and 6 add 2, 4, 6 and 8; the other types listed add
    // nothing. Type 4 with vignette 0.5 is thus 54 + 4 + 1 = 59.
    const std::tuple<int, float, int> rows[] = {
        {-1, 0.0f, 54}, {0, 0.0f, 54}, {7, 0.3f, 55}, {9, 0.0f, 54}, {2, 0.0f, 56}, {4, 0.5f, 59},
        {5, 0.0f, 60}, {6, 1.0f, 63}, {3, -0.5f, 55}};
    for (const auto& [type, vignette, program] : rows) {
        effect.m_mask_type = type;
        effect.m_vignette_opacity = vignette;
        EXPECT_EQ(effect.programId(), program) << type << " " << vignette;
    }
}

}  // namespace
