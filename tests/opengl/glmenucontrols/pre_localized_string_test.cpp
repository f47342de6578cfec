/*
 * Checks how the text class stores a format with its arguments, tracks which of them still need
 * localising, and reorders them. Lookups go by position, through the argument order, while a bad
 * position is harmless and a bad argument index is fatal. The last test covers the integer parser.
 */
#include "opengl/glmenucontrols/pre_localized_string.h"

#include <gtest/gtest.h>

namespace {

TEST(PreLocalizedString, AnArgumentNeedsLocalisationUntilMarked)
{
    PreLocalizedString text;
    text.setFormat("%s", 1);
    text.addArgument("Apply", true);
    EXPECT_EQ(text.argumentCount(), 1);
    EXPECT_EQ(text.format(), "%s");
    EXPECT_TRUE(text.needsLocalisation(0));
    text.setLocalised(0, true);
    EXPECT_FALSE(text.needsLocalisation(0));

    text.addArgument("12", false);
    EXPECT_FALSE(text.needsLocalisation(1));
    // A new format keeps the arguments.
    text.setFormat("%s %s", 2);
    EXPECT_EQ(*text.argument(1), "12");
}

TEST(PreLocalizedString, TheOrderMapsPositionsToArguments)
{
    PreLocalizedString text;
    text.addArgument("first", false);
    text.addArgument("second", true);
    text.setArgumentOrder(0, 1);
    text.setArgumentOrder(1, 0);
    text.setArgumentOrder(2, 0); // outside the order: ignored
    EXPECT_EQ(*text.argument(0), "second");
    EXPECT_EQ(*text.argument(1), "first");
    // Position 0 now leads to "second", which was added with true, so the flag follows the order
    // just as the text does.
    EXPECT_TRUE(text.needsLocalisation(0));
    EXPECT_EQ(text.argument(5), nullptr);
    EXPECT_EQ(text.argument(-1), nullptr);
    EXPECT_FALSE(text.needsLocalisation(5));
    text.setLocalised(5, true); // ignored
    *text.argument(0) = "zweite";
    EXPECT_EQ(*text.argument(0), "zweite");
}

TEST(PreLocalizedStringDeathTest, AnOrderNamingNoArgumentIsAProgrammerError)
{
    PreLocalizedString text;
    text.addArgument("only", false);
    // With one argument only index 0 is valid; the message gives the rejected index, then the
    // count.
    EXPECT_DEATH(text.setArgumentOrder(0, 1), "argument 1 of 1");
}

TEST(PreLocalizedString, ParseIntReadsTheLeadingNumber)
{
    struct Case {
        const char* text;
        int value;
    };
    // Leading spaces and a sign are accepted, and parsing stops at the first other character. Text
    // without a number gives 0, the same as "0" would.
    const Case cases[]
        = { { "42", 42 }, { "  -7 rest", -7 }, { "+3", 3 }, { "12abc", 12 }, { "abc", 0 }, { "", 0 } };
    for (const Case& c : cases)
        EXPECT_EQ(parseInt(c.text), c.value) << c.text;
}

} // namespace
