/*
 * Feeds short text lists to ParameterIconMap and checks which icon a name answers, then checks the
 * image names built for button states. The parse helper hands a list over as pointer and length,
 * and the tests read it back through iconFor, lookup and size. Each test builds its own maps, so
 * the tests can run in any order.
 */
#include "menus/parameter_icon_map.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The text is often a temporary that dies right after this call, so the map has to keep its own
// copy of names and icons.
ParameterIconMap parse(const std::string& text) { return ParameterIconMap(text.data(), static_cast<int>(text.size())); }

TEST(ParameterIcons, LinesGiveTrimmedNamesAndIcons)
{
    // The first dash splits a line, so amount-strong.png keeps its own. Spaces are trimmed but a
    // tab stays, and a line without a dash is both name and icon.
    const ParameterIconMap map = parse("  Amount  -  amount-strong.png  \n"
                                       "\n\n"
                                       " - lonely.png\n"
                                       "Nothing -   \n"
                                       "\tTab-tab.png\n"
                                       "whole line\r"
                                       "Last-last.png");
    EXPECT_EQ(map.iconFor("Amount"), "amount-strong.png");
    EXPECT_EQ(map.iconFor(""), "lonely.png");
    EXPECT_EQ(map.iconFor("Nothing"), "");
    EXPECT_EQ(map.iconFor("\tTab"), "tab.png");
    EXPECT_EQ(map.iconFor("Last"), "last.png");
    // Blank lines add nothing, while the empty name of lonely.png counts as an entry.
    EXPECT_EQ(map.size(), 6u);
    EXPECT_EQ(map.iconFor("whole line"), "whole line");
    // CR ends a line only where no LF follows; otherwise it stays in the text.
    EXPECT_EQ(parse("a-1.png\r\nb-2.png").iconFor("a"), "1.png\r");
    EXPECT_EQ(parse("a-1.png\rb-2.png").iconFor("b"), "2.png");
}

TEST(ParameterIcons, TwoLinesOfOneNameAreItsTwoStates)
{
    const ParameterIconMap map = parse("Flip-flip_off.png\nFlip-flip_on.png\nAngle-angle.png\nZoom-zoom.png\n");
    EXPECT_EQ(map.iconFor("Flip"), "flip_off.png");
    EXPECT_EQ(map.lookup("Flip", false), "flip_off.png");
    EXPECT_EQ(map.lookup("Flip", true), "flip_on.png");
    // Unlisted names answer a neighbour in sorted order, or the default at the ends.
    EXPECT_EQ(map.iconFor("Blur"), ParameterIconMap::kDefaultIcon);
    // Sorted, the names are Angle, Flip, Flip, Zoom. For Blur, false gives the first entry after
    // it and true the last one before it. Zz has nothing after it and A nothing before it, hence
    // the default.
    EXPECT_EQ(map.lookup("Blur", false), "flip_off.png");
    EXPECT_EQ(map.lookup("Blur", true), "angle.png");
    EXPECT_EQ(map.lookup("Zz", false), "button_masked.png");
    EXPECT_EQ(map.lookup("A", true), "button_masked.png");
    EXPECT_EQ(ParameterIconMap().lookup("Flip", true), "button_masked.png");
    EXPECT_EQ(ParameterIconMap(nullptr, 5).size(), 0u);
    EXPECT_EQ(ParameterIconMap("a-b", 0).size(), 0u);
}

TEST(ParameterIcons, SetAndRemoveReplaceEveryLineOfAName)
{
    ParameterIconMap map = parse("Flip-a.png\nFlip-b.png\nZoom-z.png");
    map.set("Flip", "c.png");
    EXPECT_EQ(map.lookup("Flip", false), "c.png");
    EXPECT_EQ(map.lookup("Flip", true), "c.png");
    map.remove("Flip");
    EXPECT_FALSE(map.contains("Flip"));
    EXPECT_EQ(map.size(), 1u);
}

TEST(ParameterIcons, NeverReadsBeyondTheLength)
{
    // "Amount-" takes 7 characters and "amount.png" 10, so a length of 17 stops just before XYZ.
    const std::string text = "Amount-amount.pngXYZ";
    EXPECT_EQ(ParameterIconMap(text.data(), 17).iconFor("Amount"), "amount.png");
}

TEST(ButtonStateImages, NamesEveryState)
{
    struct Case {
        const char* name;
        int state;
        const char* image;
    };
    // State 6 and names without .png come back unchanged. For a.png.png the cut is at the first
    // .png, so the second is dropped.
    const Case cases[] = {
        {"apply.png", 0, "apply.png"},
        {"apply.png", 1, "apply_active.png"},
        {"apply.png", 2, "apply_highlighted.png"},
        {"apply.png", 3, "apply_active_highlighted.png"},
        {"apply.png", 4, "main_apply.png"},
        {"apply.png", 5, "main_apply_highlighted.png"},
        {"apply.png", 6, "apply.png"},
        {"apply", 2, "apply"},
        {"apply", 4, "apply"},
        {"a.png.png", 2, "a_highlighted.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(buttonStateImageName(c.name, c.state), c.image) << c.name << " " << c.state;
}

} // namespace
