/*
 * Checks how PEData turns bools, numbers and strings into text with a printf-like format, and how
 * stepping and comparing change or refuse that value. Each test builds its own values and reads
 * them back, so none depends on another.
 */
#include "opengl/photoeditor/pe_data.h"

#include "opengl/photoeditor/photo_editor_error.h"

#include <gtest/gtest.h>

namespace {

TEST(PEData, ValuesKeepTheirTextAndFormat)
{
    struct Case {
        PEData value;
        const char* text;
        const char* format;
    };
    // These four are filled by assignment, the other rows by construction, so both ways in are
    // covered.
    PEData fromInt, fromUnsigned, fromDouble, fromCString;
    fromInt = -12;
    // Above 2147483647, so a path through a signed 32-bit int would show a wrong text.
    fromUnsigned = 4000000000u;
    fromDouble = 2.0 / 3.0;
    fromCString = "soft";
    const Case cases[] = {
        {PEData(), "", "%s"},           {PEData(true), "YES", "%b"},      {PEData(false), "NO", "%b"},
        {PEData(1.234f), "1.23", "%f"}, {PEData(std::string("a b")), "a b", "%s"},
        {fromInt, "-12", "%d"},         {fromUnsigned, "4000000000", "%u"}, {fromDouble, "0.67", "%lf"},
        {fromCString, "soft", "%s"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.text(), c.text);
        EXPECT_EQ(c.value.format(), c.format) << c.text;
    }
}

TEST(PEData, SteppingATruthValueMakesACounter)
{
    PEData yes(true), no(false);
    // True counts as 1 and false as 0, so one step gives 2 and 1, and the format turns from %b to
    // %d.
    ++yes;
    ++no;
    EXPECT_EQ(yes.text(), "2");
    EXPECT_EQ(yes.format(), "%d");
    EXPECT_EQ(no.text(), "1");
    EXPECT_TRUE(yes == 2);
}

TEST(PEData, SteppingNumbersKeepsTheirFormat)
{
    PEData value(1.234f);
    value += 1;
    EXPECT_EQ(value.text(), "2.23");
    EXPECT_EQ(value.format(), "%f");
    PEData count;
    count = 41u;
    ++count;
    EXPECT_TRUE(count == 42);
    EXPECT_FALSE(count == 41);
    PEData whole;
    whole = 3.0;
    EXPECT_TRUE(whole == 3);
}

TEST(PEData, TextValuesRefuseArithmeticWithAConversionError)
{
    PEData text("abc");
    try {
        text += 1;
        FAIL() << "stepping a text value must throw";
    } catch (const PhotoEditorError& error) {
        EXPECT_EQ(error.code(), PhotoEditorErrorCode::KDataConversion);
    }
    EXPECT_EQ(text.text(), "abc");
    // A default value is text too, so even comparing it with a number throws.
    EXPECT_THROW((void)(PEData() == 0), PEDataConversionError);
    EXPECT_THROW(PEData() += 1, PEDataConversionError);
}

TEST(PEData, LookingUpAnAbsentNameInsertsAnEmptyTextValue)
{
    PEDataMap map;
    PEData& inserted = map["strength"];
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(inserted.text(), "");
    EXPECT_EQ(inserted.format(), "%s");
}

}  // namespace
