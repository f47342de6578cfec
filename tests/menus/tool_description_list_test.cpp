/*
 * Checks how the text of a tool list, made of "key: value" lines, becomes items that each hold
 * parameters in file order. A "filters name" line opens an item, a "parametr" line opens a
 * parameter in it, and the keys that follow fill in whatever was opened last, so the order of
 * lines in each test text matters. parse() reads a whole text, while parameterAfter() puts the
 * lines under test behind a fixed item and parameter and returns that parameter. The last test
 * takes the whole path, from a host's bundle through loadToolDescriptionList() to the list or a
 * logged warning.
 */
#include "menus/tool_description_list.h"

#include "base/log.h"
#include "opengl/support/stub_user_interface.h"
#include "resources/resource_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

/// Knows two icon names; lists under test resolve icons through it.
class IconNames : public BrelvoResourceManager {
public:
    void releaseAll() override {}
    void forgetAll() override {}
    // Both known results differ from 0 and -1, so a test can tell which name was resolved. An item
    // with no icon line also holds -1, the same as one whose icon is unknown.
    int indexOf(std::string_view name) const override
    {
        if (name == "blur.png")
            return 17;
        if (name == "sepia.png")
            return 42;
        return -1;
    }
    GLuint getTexture(int, int*, int*, bool) override { return 0; }
    GLuint getTextTexture(const std::string&, int, int, float*) override { return 0; }
    void release(GLuint& texture) override { texture = 0; }
    bool retain(GLuint&) override { return false; }
};

// Because it is const, lists get a pointer to const: they can look names up but cannot call the
// non-const texture methods.
const IconNames g_icons;

ToolDescriptionList parse(const std::string& text)
{
    // The explicit length passes on NUL bytes inside the text as well. Callers hand in temporaries
    // and read the list later, so a list must not point back into its text.
    return ToolDescriptionList(text.data(), static_cast<int>(text.size()), &g_icons);
}

/// The parameter "p" of the only item of a list made of one item and `lines`.
ToolParameterDescription parameterAfter(const std::string& lines)
{
    ToolDescriptionList list = parse("filters name: Item\nparametr: p\n" + lines);
    EXPECT_EQ(list.items.size(), 1u);
    // get() adds a default entry for a key it cannot find. The count is checked first, or a lost
    // "p" would come back looking like a parameter with default values.
    EXPECT_EQ(list.items[0].parameters.size(), 1u);
    return list.items[0].parameters.get("p");
}

TEST(ToolListFile, ReadsItemsAndParametersInFileOrder)
{
    const std::string text = "filters number: 0x2\n"
                             "filters name: Blur\n"
                             "filters icon: blur.png\n"
                             "filters texture name: grain\n"
                             "don't use in live mode: yes\n"
                             "parameters number: 2\n"
                             "parametr: 1\n"
                             "name: Strength\n"
                             "type: slider\n"
                             "default: 0.5 px\n"
                             "min: -1\n"
                             "max: 2\n"
                             "measure: px\n"
                             "parametr: 2\n"
                             "name: Mode\n"
                             "type: checkbox\n"
                             "states: Off,On\n"
                             "\n\n"
                             "filters name: Unknown icon\n"
                             "filters icon: nothing.png\n"
                             "filters name: Sepia\n"
                             "filters icon: sepia.png";
    ToolDescriptionList list = parse(text);
    // The declared count accepts hexadecimal, 0x2 giving 2. It is only recorded and limits
    // nothing: three items follow and all three are kept.
    EXPECT_EQ(list.declaredItemCount, 2);
    ASSERT_EQ(list.items.size(), 3u);
    const ToolItemDescription& blur = list.items[0];
    EXPECT_EQ(blur.name, "Blur");
    EXPECT_EQ(blur.iconIndex, 17);
    EXPECT_EQ(blur.textureName, "grain");
    EXPECT_TRUE(blur.dontUseInLiveMode);
    ASSERT_EQ(blur.parameters.size(), 2u);
    EXPECT_EQ(blur.parameters[0].first, "1");
    EXPECT_EQ(blur.parameters[1].first, "2");
    const ToolParameterDescription& strength = blur.parameters[0].second;
    EXPECT_EQ(strength.caption, "Strength");
    EXPECT_EQ(strength.type, KSlider);
    // For "0.5 px" the number is taken and the text after it is ignored. The current value starts
    // out equal to the default.
    EXPECT_FLOAT_EQ(strength.defaultValue[0], 0.5f);
    EXPECT_FLOAT_EQ(strength.value[0], 0.5f);
    EXPECT_FLOAT_EQ(strength.min, -1.0f);
    EXPECT_FLOAT_EQ(strength.max, 2.0f);
    EXPECT_EQ(strength.measure, "px");
    EXPECT_EQ(blur.parameters[1].second.states, (std::vector<std::string> {"Off", "On"}));
    // An icon that cannot be resolved does not drop the item.
    EXPECT_EQ(list.items[1].iconIndex, -1);
    EXPECT_FALSE(list.items[1].dontUseInLiveMode);
    // The last line has no line end and is still read.
    EXPECT_EQ(list.items[2].iconIndex, 42);
    // The result points into the list's own vector, so it holds only while that vector is
    // unchanged. Names are matched with case.
    EXPECT_EQ(list.findItem("Sepia"), &list.items[2]);
    EXPECT_EQ(list.findItem("sepia"), nullptr);
}

TEST(ToolListFile, AnEmptyOrAbsentTextGivesAnEmptyList)
{
    // The length decides, not the text behind the pointer: a complete item line is there, but none
    // of it is read.
    const ToolDescriptionList empty("filters name: never read", 0, &g_icons);
    EXPECT_TRUE(empty.items.empty());
    EXPECT_EQ(empty.declaredItemCount, 0);
    const ToolDescriptionList absent(nullptr, 10, &g_icons);
    EXPECT_TRUE(absent.items.empty());
}

TEST(ToolListFile, NeverReadsBeyondTheGivenLength)
{
    const std::string text = "filters name: AB\nfilters name: CD";
    // The first line takes 17 bytes with its line end, so 21 bytes end after "filt" of the second.
    // "CD" could only appear if the parser read past the length.
    const ToolDescriptionList list(text.data(), 21, &g_icons);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].name, "AB");
}

TEST(ToolListFile, SplitsKeysAtTheFirstColonAndTrimsOnlySpaces)
{
    struct Case {
        const char* line;
        const char* caption;
    };
    // In "name: b: c" the key ends at the first colon and the value keeps the second one, giving
    // "b: c". A tab is not trimmed, so it stays at the front of its value.
    const Case cases[] = {
        {"name:value", "value"},
        {"name : value", "value"},
        {"  name:  value  ", "value"},
        {"name: b: c", "b: c"},
        {"name:\tvalue", "\tvalue"},
        {"name:", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parameterAfter(std::string(c.line) + "\n").caption, c.caption) << c.line;
}

TEST(ToolListFile, LineEnds)
{
    // CR alone splits lines.
    EXPECT_EQ(parse("filters name: A\rfilters name: B\r").items.size(), 2u);
    // With CR LF every value keeps its CR, so "yes" is no longer "yes".
    ToolDescriptionList crlf = parse("filters name: A\r\nparametr: p\r\nvisible: yes\r\n");
    ASSERT_EQ(crlf.items.size(), 1u);
    EXPECT_EQ(crlf.items[0].name, "A\r");
    // The key keeps its CR too, hence "p\r". A parameter starts out visible, so false proves both
    // that this entry exists and that "yes\r" was read and not taken as "yes".
    EXPECT_FALSE(crlf.items[0].parameters.get("p\r").visible);
}

TEST(ToolListFile, FlagsTakeOnlyYes)
{
    // A line with no colon still counts as a key, with an empty value, and so switches the flag
    // off.
    EXPECT_FALSE(parameterAfter("visible\n").visible);
    EXPECT_FALSE(parameterAfter("visible: Yes\n").visible);
    EXPECT_TRUE(parameterAfter("visible: yes\n").visible);
    EXPECT_FALSE(parameterAfter("autoclose: no\n").autoclose);
    EXPECT_TRUE(parameterAfter("autohint: yes\nleave highlighted: yes\ncircular: yes\ncheckbox hints: yes\n")
                    .checkboxHints);
    EXPECT_FALSE(parameterAfter("show value in the hint: 1\nallow refocus: true\n").allowRefocus);
    // "needs panel" only ever switches on.
    EXPECT_TRUE(parameterAfter("needs panel: yes\nneeds panel: no\n").needsPanel);
    // This flag takes a number instead of "yes": nonzero switches it on, 0 switches it off, and a
    // value with no number, such as "soon", leaves it as it was.
    EXPECT_TRUE(parameterAfter("needs touches: 2\n").needsTouches);
    EXPECT_TRUE(parameterAfter("needs touches: 1\nneeds touches: soon\n").needsTouches);
    EXPECT_FALSE(parameterAfter("needs touches: 1\nneeds touches: 0\n").needsTouches);
}

TEST(ToolListFile, TypesAndDefaults)
{
    // Type names are matched with case, so "Slider" is not "slider".
    EXPECT_EQ(parameterAfter("type: Slider\n").type, KUnknownParameter);
    EXPECT_EQ(parameterAfter("type: crossprocesscolor\n").type, KCrossProcessColor);
    EXPECT_EQ(parameterAfter("type: sliderRGB\n").type, KSliderRGB);

    // How many numbers "default" reads depends on the type known at that moment. Before "type:
    // color" only the 3 is taken; after it, all five are. A list must therefore give the type
    // first.
    const ToolParameterDescription late = parameterAfter("default: 3 4 5 6 7\ntype: color\n");
    EXPECT_EQ(late.defaultValue, (std::array<float, 5> {3, 0, 0, 0, 0}));
    const ToolParameterDescription colour = parameterAfter("type: color\ndefault: 3 4 5 6 7\n");
    EXPECT_EQ(colour.defaultValue, (std::array<float, 5> {3, 4, 5, 6, 7}));
    EXPECT_EQ(colour.value, colour.defaultValue);

    // A value with no number keeps the old default, and the value follows it.
    const ToolParameterDescription kept = parameterAfter("default: 7\nmin: x\nmax: y\ndefault: none\n");
    EXPECT_FLOAT_EQ(kept.defaultValue[0], 7.0f);
    EXPECT_FLOAT_EQ(kept.value[0], 7.0f);
    EXPECT_FLOAT_EQ(kept.min, 0.0f);
    // 100 is the starting maximum. Had "y" been read as 0, it would show here, whereas for the
    // minimum the two cases look alike.
    EXPECT_FLOAT_EQ(kept.max, 100.0f);
}

TEST(ToolListFile, StatesKeepEveryPiece)
{
    using States = std::vector<std::string>;
    // Pieces are cut at commas and not trimmed, so the space before "On" stays. An empty value
    // gives one empty state, not zero states.
    EXPECT_EQ(parameterAfter("states: Off, On\n").states, (States {"Off", " On"}));
    EXPECT_EQ(parameterAfter("states: a,,b\n").states, (States {"a", "", "b"}));
    EXPECT_EQ(parameterAfter("states:\n").states, (States {""}));
}

TEST(ToolListFile, UniqueValuesTakeTheFirstWordOfTheirLabel)
{
    // Five lines give four entries, because "none,x" has no number and is dropped. For "1, On now"
    // the space after the comma is skipped and the label ends at the next one, leaving "On".
    const ToolParameterDescription p = parameterAfter("unique value: 0,Off\n"
                                                      "unique value: 1, On now\n"
                                                      "unique value: 2\n"
                                                      "unique value: none,x\n"
                                                      "unique value: 3," + std::string(300, 'L') + "\n");
    ASSERT_EQ(p.uniqueValues.size(), 4u);
    EXPECT_EQ(p.uniqueValues[0], (std::pair<float, std::string> {0.0f, "Off"}));
    EXPECT_EQ(p.uniqueValues[1], (std::pair<float, std::string> {1.0f, "On"}));
    EXPECT_EQ(p.uniqueValues[2], (std::pair<float, std::string> {2.0f, ""}));
    // Labels are cut at 255 characters, here from 300.
    EXPECT_EQ(p.uniqueValues[3].second.size(), 255u);
}

TEST(ToolListFile, ARepeatedParameterIsResetInPlace)
{
    ToolDescriptionList list = parse("filters name: A\n"
                                     "parametr: x\nname: First\nmax: 5\n"
                                     "parametr: y\nname: Second\n"
                                     "parametr: x\n");
    const ToolParameterList& parameters = list.items[0].parameters;
    // The second "parametr: x" adds no third entry. It keeps the first position and puts the
    // caption and the maximum of 5 back to "" and 100, while "y" between them is untouched.
    ASSERT_EQ(parameters.size(), 2u);
    EXPECT_EQ(parameters[0].first, "x");
    EXPECT_EQ(parameters[0].second.caption, "");
    EXPECT_FLOAT_EQ(parameters[0].second.max, 100.0f);
    EXPECT_EQ(parameters[1].second.caption, "Second");
}

TEST(ToolListFile, KeysOutsideAnyItemAreIgnored)
{
    ToolDescriptionList list = parse("name: stray\nparametr: p\nfilters icon: blur.png\nfilters name: A\nname: kept\n");
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].iconIndex, -1);
    // find() is used because get() would append "p" and upset the count checked next.
    EXPECT_EQ(list.items[0].parameters.find("p"), nullptr);
    // The one parameter comes from "name: kept": inside an item, a parameter key with no
    // "parametr" line before it still creates a parameter to hold it.
    ASSERT_EQ(list.items[0].parameters.size(), 1u);
    EXPECT_EQ(list.items[0].parameters[0].second.caption, "kept");
}

TEST(ToolListFile, ParameterLookUpAppendsDefaults)
{
    ToolParameterList parameters;
    EXPECT_EQ(parameters.find("a"), nullptr);
    // get() returns a reference into the list, so this write is seen by the next look-up of the
    // same key.
    parameters.get("a").value[0] = 3.0f;
    EXPECT_FLOAT_EQ(parameters.get("a").value[0], 3.0f);
    const ToolParameterDescription& b = parameters.get("B");
    EXPECT_EQ(parameters.size(), 2u);
    EXPECT_EQ(b.type, KUnknownParameter);
    // These flags start switched on, which is why the flag tests look for false to see that a line
    // had an effect.
    EXPECT_TRUE(b.autoclose && b.tooltipEnabled && b.visible && b.showValueInHint && b.allowRefocus);
    EXPECT_EQ(parameters.find("b"), nullptr);
}

TEST(ToolListFile, ArbitraryBytesNeverCrash)
{
    // The fixed seed makes each run test the same 200 texts, so a failure can be repeated. Plain
    // remainders keep it so, since the standard distributions may differ between libraries.
    std::mt19937 random(7);
    const std::string alphabet = "filters name:parametr type color default states unique value,0123456789 .-\n\r\t:";
    for (int round = 0; round < 200; ++round) {
        std::string text(random() % 400, ' ');
        // About one byte in eight can have any value. The rest come from the letters and
        // separators of real keys, which makes colons and line ends frequent.
        for (char& c : text)
            c = (random() % 8 == 0) ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
        const ToolDescriptionList list = parse(text);
        // An item needs at least a line of its own, so there can never be more items than bytes.
        EXPECT_LE(list.items.size(), text.size());
    }
}

/// A host whose bundle holds the files the test puts in.
class BundleHost : public editortest::StubUserInterface {
public:
    BundleHost() : StubUserInterface("BundleHost") {}

    std::map<std::string, std::string> files;
    // An unknown name gives no value, while a file that is present but empty gives an empty
    // vector. The bytes are returned as stored, with no terminating zero added.
    std::optional<std::vector<std::uint8_t>> loadBundleFile(const std::string& name) override
    {
        const auto it = files.find(name);
        if (it == files.end())
            return std::nullopt;
        return std::vector<std::uint8_t>(it->second.begin(), it->second.end());
    }
};

TEST(ToolListFile, LoadsFromTheBundleAndSurvivesAMissingOrBrokenFile)
{
    BundleHost host;
    host.files["AdjustList.txt"] = "filters name: Light\nfilters icon: blur.png\n";
    // The length must be given because the text begins with a NUL byte, where a plain C string
    // would end. The eight bytes include line ends and colons but no item.
    host.files["Broken.txt"] = std::string("\0\xff\r\n:::\n", 8);
    const ToolDescriptionList list = loadToolDescriptionList(host, "AdjustList.txt", &g_icons);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].iconIndex, 17);
    // Each refused file is named in a warning.
    std::vector<std::string> warnings;
    // The sink is set only after the good file has loaded, so just the two refused loads are
    // collected.
    base::setLogSink([&](base::LogLevel level, std::string_view text) {
        if (level >= base::LogLevel::KWarning)
            warnings.emplace_back(text);
    });
    EXPECT_TRUE(loadToolDescriptionList(host, "Missing.txt", &g_icons).items.empty());
    EXPECT_TRUE(loadToolDescriptionList(host, "Broken.txt", &g_icons).items.empty());
    // The sink holds `warnings` by reference, so it has to be replaced before that vector goes out
    // of scope.
    base::setLogSink({});
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("Missing.txt"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("Broken.txt"), std::string::npos) << warnings[1];
}

} // namespace
