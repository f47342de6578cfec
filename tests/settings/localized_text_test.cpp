/*
 * Checks how a record of a format and its arguments becomes one text: stringWithLocalizedData puts
 * the arguments into the %s places in the set order and translates those flagged for it through
 * the table passed in. The record is changed on the way, as a translation replaces its argument
 * and clears the flag. The tests share one small German table.
 */
#include "settings/localized_text.h"

#include "opengl/glmenucontrols/pre_localized_string.h"
#include "platform/localization.h"

#include <gtest/gtest.h>

namespace {

const platform::Localization& germanTable()
{
    static platform::Localization table;
    // The table is refilled with the same two entries at each call; being static, it outlives the
    // references handed out.
    table.setTable({ { "Size", "Größe" }, { "Apply", "Anwenden" } });
    return table;
}

TEST(LocalizedText, ReorderedArgumentsTakeTheirTranslationWhereTheyStand)
{
    const auto& table = germanTable();
    PreLocalizedString text;
    text.setFormat("%s: %s", 2);
    text.addArgument("12 MP", false);
    text.addArgument("Size", true);
    text.setArgumentOrder(0, 1);
    text.setArgumentOrder(1, 0);
    EXPECT_EQ(stringWithLocalizedData(text, table), "Größe: 12 MP");
}

TEST(LocalizedText, ARecordIsTranslatedOnce)
{
    const auto& table = germanTable();
    PreLocalizedString text;
    text.setFormat("%s", 1);
    text.addArgument("Apply", true);
    EXPECT_EQ(stringWithLocalizedData(text, table), "Anwenden");
    EXPECT_FALSE(text.needsLocalisation(0));
    EXPECT_EQ(*text.argument(0), "Anwenden");
    // The stored translation is used; it is not looked up again.
    platform::Localization other;
    other.setTable({ { "Anwenden", "wrong" } });
    EXPECT_EQ(stringWithLocalizedData(text, other), "Anwenden");

    PreLocalizedString untranslated;
    untranslated.setFormat("%s!", 1);
    // A text that the table lacks is used as it stands.
    untranslated.addArgument("Reset", true);
    EXPECT_EQ(stringWithLocalizedData(untranslated, table), "Reset!");
}

TEST(LocalizedText, PercentSignsFollowTheFormatRules)
{
    struct Case {
        const char* format;
        const char* expected;
    };
    // A % before s takes the next argument, another % with a character after it is dropped alone,
    // and a final % stays. In %%s the first % goes and the second begins a placeholder, which
    // gives A.
    const Case cases[] = {
        { "no placeholders", "no placeholders" },
        { "100%", "100%" },
        { "a%%b", "ab" },
        { "%%s", "A" },
        { "%d items", "d items" },
        { "%s and %s", "A and B" },
        { "%s %s %s", "A B " }, // more placeholders than arguments
        { "", "" },
    };
    const auto& table = germanTable();
    for (const Case& c : cases) {
        PreLocalizedString text;
        text.setFormat(c.format, 2);
        text.addArgument("A", false);
        text.addArgument("B", false);
        EXPECT_EQ(stringWithLocalizedData(text, table), c.expected) << c.format;
    }
}

TEST(LocalizedText, ResultsAreNotLimitedInLength)
{
    PreLocalizedString text;
    const std::string longText(1000, 'x');
    text.setFormat("[%s]", 1);
    text.addArgument(longText, false);
    EXPECT_EQ(stringWithLocalizedData(text, germanTable()), "[" + longText + "]");
}

} // namespace
