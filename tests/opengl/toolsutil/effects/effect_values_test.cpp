/*
 * Checks the numbers behind the filters without drawing anything: the shipped parameter list, the
 * accessors that read it, and the formulas and tables the effects take their uniforms, curves and
 * meshes from. The list tests each parse their own copy through shippedFilters, which matters
 * because the accessors work on the list itself and can add entries to it. The other tests set
 * fields directly on effect objects and compare the results with values worked out by hand.
 */
#include "menus/tool_description_list.h"
#include "opengl/toolsutil/effects/blur_effects.h"
#include "opengl/toolsutil/effects/effect_color_tables.h"
#include "opengl/toolsutil/effects/effect_creator.h"
#include "opengl/toolsutil/effects/effect_id.h"
#include "opengl/toolsutil/effects/effect_params.h"
#include "opengl/toolsutil/effects/hdr_preprocess_data.h"
#include "opengl/toolsutil/effects/linear_effects.h"
#include "opengl/toolsutil/effects/scratches_mask.h"
#include "opengl/toolsutil/masks/partial_apply_options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Reads the whole file into a string and hands the parser a pointer and a length. If the file
// can't be opened the length is 0.
ToolDescriptionList shippedFilters()
{
    std::ifstream file(BRELVO_SOURCE_DIR "/assets/lists/FiltersList.txt");
    std::stringstream text;
    text << file.rdbuf();
    const std::string s = text.str();
    return ToolDescriptionList(s.data(), static_cast<int>(s.size()));
}

TEST(FilterList, HoldsTheTwentyFiveEffectsInIdOrderWithAVisibleControlForEach)
{
    ToolDescriptionList list = shippedFilters();
    // An assertion rather than an expectation, because the lines below index the list by effect
    // id.
    ASSERT_EQ(list.items.size(), static_cast<size_t>(kEffectCount));
    EXPECT_EQ(list.items[KVignetteEffect].name, "Vignette");
    EXPECT_EQ(list.items[KHdrEffect].name, "Hdr");
    EXPECT_EQ(list.items[KEnhanceEdgesEffect].name, "Enhance Edges");
    // Starts at 1 because id 0 is the original photo, which has no control to check.
    for (int id = 1; id < kEffectCount; ++id) {
        const ToolParameterDescription* first = list.items[static_cast<size_t>(id)].parameters.find("1");
        ASSERT_NE(first, nullptr) << list.items[static_cast<size_t>(id)].name;
        if (id == KTinyPlanetEffect)
            continue;  // its "1" is a turn, 0 as good as any
        EXPECT_GT(first->defaultValue[0], 0.0f) << "a default of 0 does nothing: " << list.items[static_cast<size_t>(id)].name;
    }
    // The vignette's centre can be dragged only above 0.5.
    EXPECT_TRUE(VignetteParamsGS(&list).editable());
}

TEST(FilterParameters, AMissingParameterReadsZeroAndIsThereFromThenOn)
{
    // The reference below points into this list, so the accessor's insertion can be seen through
    // it. A plain read through value() therefore changes the list.
    ToolDescriptionList list = shippedFilters();
    auto& parameters = list.items[KSepiaEffect].parameters;
    ASSERT_EQ(parameters.find("vignette_param"), nullptr);
    EXPECT_EQ(EffectParamsGS(KSepiaEffect, &list).value("vignette_param"), 0.0f);
    EXPECT_NE(parameters.find("vignette_param"), nullptr);
}

TEST(FilterParameters, TiltShiftShapeTruncatesToAMaskType)
{
    ToolDescriptionList list = shippedFilters();
    // Built once, before the loop writes its values, so maskType() has to look at the list on each
    // call. 1.9 is cut to 1 rather than rounded to 2, and both 4 and -1 fall back to the solid
    // mask.
    TiltShiftParamsGS params(&list);
    const std::pair<float, int> cases[] = {{0.0f, KSolidMask},
                                           {1.9f, KSingleLinearGradientMask},
                                           {2.0f, KDoubleLinearGradientMask},
                                           {3.0f, KSingleCircleGradientMask},
                                           {4.0f, KSolidMask},
                                           {-1.0f, KSolidMask}};
    for (const auto& [value, type] : cases) {
        list.items[KTiltShiftEffect].parameters.get("2").value[0] = value;
        EXPECT_EQ(params.maskType(), type) << value;
    }
}

TEST(FilterParameters, AccessorsExistForEveryEffectButTheOriginal)
{
    ToolDescriptionList list = shippedFilters();
    // Ids just outside the range on both sides, 0 and 25, give null instead of an accessor.
    EXPECT_EQ(createEffectParamsGS(0, &list), nullptr);
    EXPECT_EQ(createEffectParamsGS(25, &list), nullptr);
    EXPECT_EQ(createEffectParamsGS(5, &list)->effectId(), 5);
    for (int id = 1; id < kEffectCount; ++id) {
        const auto params = createEffectParamsGS(id, &list);
        ASSERT_NE(params, nullptr) << id;
        // The accessor's class and the traits table must agree: a vignette accessor exists exactly
        // where the traits announce a vignette.
        EXPECT_EQ(dynamic_cast<VignetteMaskParamsGS*>(params.get()) != nullptr, effectTraits(id).vignette) << id;
    }
}

TEST(TiltShift, BlendsBetweenTheTwoLevelsAroundItsRadius)
{
    struct Case {
        float strength;
        TiltShiftLevels expected;
    };
    // Expected values read as fraction, lower, half, upper. In these rows half is lower / 2 in
    // whole numbers, so 7 gives 3. At strength 30 both levels stop at 7 with the fraction at 1.
    const Case cases[] = {{0.0f, {0.0f, 0, 0, 0}}, {0.5f, {0.5f, 2, 1, 3}}, {1.0f, {0.0f, 4, 2, 5}}, {30.0f, {1.0f, 7, 3, 7}}};
    for (const Case& c : cases) {
        const TiltShiftLevels levels = tiltShiftLevels(c.strength, 4);
        EXPECT_FLOAT_EQ(levels.fraction, c.expected.fraction) << c.strength;
        EXPECT_EQ(levels.lower, c.expected.lower) << c.strength;
        EXPECT_EQ(levels.half, c.expected.half) << c.strength;
        EXPECT_EQ(levels.upper, c.expected.upper) << c.strength;
    }
}

TEST(EffectUniforms, CoefficientsFollowTheirSliders)
{
    // The three curves are bent, so the middle of each slider needs its own check. A straight line
    // from 0.9 to 1.5 would give 1.2 at 0.5, where the black and white coefficient has to be 1.0.
    BlackAndWhiteEffect bw;
    PolaroidEffect polaroid;
    DramaticEffect dramatic;
    for (const auto& [d, expected] : {std::pair{0.0f, 0.9f}, {0.5f, 1.0f}, {1.0f, 1.5f}}) {
        bw.m_dramatism = d;
        EXPECT_FLOAT_EQ(bw.dramatismCoefficient(), expected);
    }
    for (const auto& [s, expected] : {std::pair{0.5f, 0.7f}, {1.0f, 1.0f}, {0.0f, 0.0f}}) {
        polaroid.m_strength = s;
        EXPECT_FLOAT_EQ(polaroid.opacity(), expected);
    }
    for (const auto& [l, expected] : {std::pair{0.0f, 1.0f / 0.45f}, {0.5f, 1.0f}, {1.0f, 1.0f / 1.5f}}) {
        dramatic.m_levels = l;
        EXPECT_FLOAT_EQ(dramatic.levelsGamma(), expected);
    }
    // The steps share one object: the centre flag is still set when the quarter turn is added, so
    // the change from 31 to 32 comes from the turn alone.
    TinyPlanetEffect planet;
    planet.m_angle = 0.8f;
    EXPECT_NEAR(planet.normAngle(), 0.05f, 1e-6f);
    planet.m_centre = true;
    EXPECT_EQ(planet.centerPos(), 0.0f);
    EXPECT_EQ(planet.programId(), 31);
    planet.m_quarter_turn = 1;
    EXPECT_EQ(planet.programId(), 32);
}

TEST(EffectUniforms, TheBlurMappingAdvancesBy511PerTile)
{
    SmartContrastEffect effect;
    // 1533 × 1022 is exactly 3 × 511 by 2 × 511. The blur size below keeps that shape: 512 × 1022
    // / 1533 is 341 when cut to a whole number.
    effect.m_image_size = {1533, 1022};
    effect.m_tile_tex_size = {512, 512};
    effect.setBlur(1, {512, 512}, {512, 341});
    effect.m_tex_pos = {0, 0};
    EXPECT_FLOAT_EQ(effect.blurMapping().translate[0], 0.0f);
    effect.m_tex_pos = {2, 1};
    // k comes to 1 / 1533, one image pixel as a share of the width. Tile 2 then starts at 2 × 511
    // / 1533, or two thirds, while its scale spans 512 pixels, one more than the step.
    const float k = 512.0f / (1533.0f * 512.0f);
    EXPECT_FLOAT_EQ(effect.blurMapping().translate[0], k * 2 * 511);
    EXPECT_FLOAT_EQ(effect.blurMapping().scale[0], k * 512);
}

TEST(HdrCurves, EqualiseEachBlockWithinFiveTimesItsRange)
{
    std::array<int, 256> flat{};
    // The whole block in one level has a range of zero, and the curve must then be constant
    // instead of stretching it.
    flat[128] = 85 * 85;
    const auto curve = HdrPreprocessData::curveFromHistogram(flat, 85 * 85);
    for (const uint8_t v : curve)
        EXPECT_EQ(v, 128);
    // Nineteen levels of 100 pixels make the 1900 passed below. Their range is 18, five times that
    // is 90, and the middle is 109. With half = 89 / 2 = 44 the curve runs from 109 - 44 = 65 to
    // at most 109 + 44 = 153.
    std::array<int, 256> narrow{};
    for (int k = 100; k <= 118; ++k)
        narrow[static_cast<size_t>(k)] = 100;
    const auto spread = HdrPreprocessData::curveFromHistogram(narrow, 1900);
    EXPECT_EQ(spread[0], 65) << "half = 89 / 2, not 90 / 2";
    EXPECT_LE(spread[255], 153);
    EXPECT_GT(spread[118], spread[100]);
    EXPECT_EQ(HdrPreprocessData::blockStart(5) + HdrPreprocessData::blockWidth(5), 511);
}

TEST(Scratches, AreTheSameForTheSameStrengthAndGrowWithIt)
{
    ScratchesMask a;
    ScratchesMask b;
    // Two separate objects generated one after the other must match, so the scratches can't depend
    // on a random state that moves on between them.
    for (ScratchesMask* mask : {&a, &b}) {
        mask->setImageSize(3000, 2000);
        mask->setStrength(0.5f);
        mask->generate();
    }
    EXPECT_EQ(a.indices().size(), 50u * 6u);
    EXPECT_EQ(a.vertices(), b.vertices());
    // Setting the same strength again must not ask for a rebuild; a different one must.
    a.setStrength(0.5f);
    EXPECT_FALSE(a.isOutOfDate());
    a.setStrength(1.0f);
    EXPECT_TRUE(a.isOutOfDate());
    a.generate();
    // The count follows the strength, 50 scratches at 0.5 and 100 at 1, with six indices for each.
    // The second generate() replaces the old mesh, and strength 0 leaves it empty.
    EXPECT_EQ(a.indices().size(), 100u * 6u);
    a.setStrength(0.0f);
    a.generate();
    EXPECT_TRUE(a.indices().empty());
}

TEST(EffectColourTables, RunFromBlackToWhite)
{
    // A row holds 256 RGBA entries, so level 128 starts at byte 512. Alpha belongs to the table's
    // data: it goes from 0 to 255 here but is 0 at the golden table's last entry.
    const std::vector<uint8_t> cross = CrossProcessTabulationColor().makeRow();
    EXPECT_EQ(std::vector<uint8_t>(cross.begin(), cross.begin() + 4), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(cross.end() - 4, cross.end()), (std::vector<uint8_t>{255, 255, 255, 255}));
    EXPECT_NEAR(cross[128 * 4 + 0], 129, 1);
    EXPECT_NEAR(cross[128 * 4 + 1], 146, 1);
    const std::vector<uint8_t> golden = GoldenTabulationColor().makeRow();
    EXPECT_EQ(golden[255 * 4 + 0], 255);
    EXPECT_EQ(golden[255 * 4 + 3], 0);
    EXPECT_EQ(golden[128 * 4 + 0], 186);
    // No colour channel may fall from one level to the next, or a brighter input would come out
    // darker.
    for (size_t i = 1; i < 256; ++i)
        for (size_t c = 0; c < 3; ++c)
            EXPECT_GE(golden[i * 4 + c], golden[(i - 1) * 4 + c]);
    EXPECT_EQ(EffectTabulationColorCreator().create(2), nullptr);
}

}  // namespace
