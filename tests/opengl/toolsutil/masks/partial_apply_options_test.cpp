/*
 * Checks the mask option tables, the classification of mask types and the shared tool settings.
 * Getter and setter both work through a pointer to one option list, so a write through the setter
 * is seen by the getter and in the list itself. Option indexes and mask types are separate
 * numberings, joined by the two conversion functions.
 */
#include "opengl/toolsutil/masks/partial_apply_options.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

TEST(PartialApplyTables, OptionAndTypeIndexesAreInversesAndRefuseOutOfRange)
{
    for (int t = 0; t <= 9; ++t)
        EXPECT_EQ(partialApplyIndexToMaskType(maskTypeToPartialApplyIndex(t)), t) << t;
    // Type 10 counts as a brush mask further down, yet it has no option index, and option 10, the
    // undo entry, has no mask type. Both tables answer -1 there.
    for (int outside : {-1, 10, 11}) {
        EXPECT_EQ(partialApplyIndexToMaskType(outside), -1);
        EXPECT_EQ(maskTypeToPartialApplyIndex(outside), -1);
    }
}

TEST(PartialApplyTables, PredicatesClassifyEveryType)
{
    struct Row {
        bool (*predicate)(int);
        std::vector<int> trueFor;
    };
    const Row rows[] = {
        {isCircleGradient, {5, 6, 7}},
        {usesColorHistogram, {1, 3, 7}},
        {isPlainGradientType, {0, 2, 4, 5}},
        {isPointCircleGradient, {6}},
        {isBrushMask, {8, 9, 10}},
        {isGradientMask, {2, 3, 4, 5, 6, 7}},
        {isLinearGradient, {2, 3}},
        {isDoubleLinearGradient, {4}},
        {isWholeImageMask, {0, 1}},
    };
    for (std::size_t r = 0; r < std::size(rows); ++r) {
        // Runs one step past both ends of the types, so a predicate must also answer false for -1
        // and 11.
        for (int t = -1; t <= 11; ++t) {
            const bool expected
                = std::find(rows[r].trueFor.begin(), rows[r].trueFor.end(), t) != rows[r].trueFor.end();
            EXPECT_EQ(rows[r].predicate(t), expected) << "row " << r << " type " << t;
        }
    }
}

TEST(PartialApplyOptionsList, HoldsElevenEntriesWhoseKeysAccumulate)
{
    const auto options = createPartialApplyOptions();
    ASSERT_EQ(options->items.size(), 11u);
    EXPECT_EQ(options->declaredItemCount, 11);
    EXPECT_EQ(options->items[0].name, "Color Selection");
    EXPECT_TRUE(options->items[0].parameters.empty());
    EXPECT_EQ(options->items[3].parameters.size(), 3u);
    EXPECT_EQ(options->items[4].parameters.size(), 4u);
    const ToolItemDescription& undo = options->items[10];
    EXPECT_EQ(undo.name, "UndoSelection");
    // The last entry holds each of these keys once. They are compared by position, so a key
    // inserted elsewhere fails here even though find() would still reach it.
    const std::vector<std::string> order = {"PA_Gradient_Width", "PA_Inverse", "PA_Circle_Gradient_type",
        "PA_Histogram", "Brush Radius", "Brush Smoothness", "Brush Opacity", "PA_Brush_Type", "PA_Color_Mask",
        "PA_Brush_Selector", "PA_Brush", "PA_Smart_Brush", "PA_Eraser", "PA_Id"};
    ASSERT_EQ(undo.parameters.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(undo.parameters[i].first, order[i]);
        EXPECT_EQ(undo.parameters[i].second.type, KUnknownParameter);
    }
    EXPECT_EQ(undo.parameters.find("PA_Id")->value[0], 7.0f);
    EXPECT_EQ(options->items[2].parameters.find("PA_Gradient_Width")->value[0], 0.5f);
    EXPECT_EQ(options->items[7].parameters.find("PA_Gradient_Width")->value[0], 0.25f);
    for (const ToolItemDescription& item : options->items) {
        EXPECT_EQ(item.iconIndex, 0);
        EXPECT_TRUE(item.textureName.empty());
    }
}

TEST(PartialApplyParams, SharedSettingsAreReadWhereTheyLive)
{
    auto options = createPartialApplyOptions();
    const GradientMaskParamsGetter get(options.get());
    EXPECT_FLOAT_EQ(get.defaultGradientWidth(1), 0.3f);
    // Entry 2 holds a width of 0.5, yet the default reported for option 2 is 0.3, as for option 1:
    // the index is not simply the entry that is read.
    EXPECT_FLOAT_EQ(get.defaultGradientWidth(2), 0.3f);
    EXPECT_FLOAT_EQ(get.defaultGradientWidth(8), 0.25f);
    EXPECT_TRUE(get.isCircleAtDefaults());
    EXPECT_TRUE(get.isLinearAtDefaults());
    EXPECT_TRUE(get.isBrushAtDefaults());
    EXPECT_TRUE(get.isBrush());
    EXPECT_TRUE(get.isHistogramCircle());
    // The factor is the complement of the flag: 1 while the mask is not inverted, 0 once it is.
    // Setting the flag for option 8 below changes what option 4 reads.
    EXPECT_EQ(get.inverseFactor(4), 1.0f);
    EXPECT_EQ(get.inverse(4), 0.0f);

    GradientMaskParamsSetter set(options.get());
    set.setGradientWidth(2, 0.7f);
    EXPECT_FLOAT_EQ(get.gradientWidth(1), 0.7f);
    EXPECT_FLOAT_EQ(get.gradientWidth(3), 0.7f);
    EXPECT_FALSE(get.isCircleAtDefaults());
    set.setInverse(8, true);
    EXPECT_EQ(get.inverseFactor(4), 0.0f);
    EXPECT_EQ(get.inverse(4), 1.0f);
    set.resetCircleParams();
    set.resetLinearParams();
    EXPECT_TRUE(get.isCircleAtDefaults());
    EXPECT_TRUE(get.isLinearAtDefaults());
}

TEST(PartialApplyParams, BrushModesAreWrittenToBothBrushEntries)
{
    auto options = createPartialApplyOptions();
    const GradientMaskParamsGetter get(options.get());
    GradientMaskParamsSetter set(options.get());
    set.selectEraser();
    EXPECT_FALSE(get.isBrush());
    EXPECT_FALSE(get.isSmartBrush());
    EXPECT_TRUE(get.isEraser());
    // A reference into the live list, so later setter calls show up in it. Resizing items would
    // leave it dangling.
    const ToolParameterList& undo = options->items[10].parameters;
    EXPECT_EQ(undo.find("PA_Brush")->value[0], 0.0f);
    EXPECT_EQ(undo.find("PA_Smart_Brush")->value[0], 0.0f);
    EXPECT_EQ(undo.find("PA_Eraser")->value[0], 1.0f);
    // Moves more settings off their defaults on top of the eraser mode, so resetBrush has several
    // things to restore.
    set.setBrushInverse();
    set.showColorMask();
    EXPECT_FALSE(get.isBrushAtDefaults());
    set.resetBrush();
    EXPECT_TRUE(get.isBrushAtDefaults());
    EXPECT_TRUE(get.isBrush());

    set.setUndoSelectionId(4);
    EXPECT_EQ(undo.find("PA_Id")->value[0], 4.0f);
    EXPECT_EQ(undo.find("PA_Id")->defaultValue[0], 7.0f);
}

TEST(PartialApplyParams, UndoSelectionWithoutItsEntryChangesNothing)
{
    auto options = createPartialApplyOptions();
    // Drops the undo entry, the last one. The setter must then neither fail nor add PA_Id to
    // another entry.
    options->items.pop_back();
    GradientMaskParamsSetter(options.get()).setUndoSelectionId(3);
    for (const ToolItemDescription& item : options->items)
        EXPECT_EQ(item.parameters.find("PA_Id"), nullptr);
}

} // namespace
