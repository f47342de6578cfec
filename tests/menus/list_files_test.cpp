/*
 * Checks the text lists in the assets folder against the tables that the menus need. One test
 * parses each tool list and looks up its captions in the icon map; the other follows the icon
 * names into the resource table and the manifest. Both read the real files from the source tree,
 * so an edit to a list can fail here without a change in code.
 */
#include "menus/parameter_icon_map.h"
#include "menus/tool_description_list.h"

#include "resources/resource_manager.h"
#include "resources/resource_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// Icon names resolve to a dummy index; this test only reads captions.
class AnyIcon : public BrelvoResourceManager {
public:
    void releaseAll() override {}
    void forgetAll() override {}
    // Index 0 for each name, so that parsing a list does not depend on which pictures exist.
    int indexOf(std::string_view) const override { return 0; }
    GLuint getTexture(int, int*, int*, bool) override { return 0; }
    GLuint getTextTexture(const std::string&, int, int, float*) override { return 0; }
    void release(GLuint& texture) override { texture = 0; }
    bool retain(GLuint&) override { return false; }
};

// Binary mode keeps carriage returns, which the line end check below looks for. A file that cannot
// be opened reads as an empty string.
std::string readText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The shipped tool lists: every "*List.txt" of the assets.
std::vector<fs::path> shippedLists()
{
    std::vector<fs::path> lists;
    for (const auto& entry : fs::recursive_directory_iterator(BRELVO_SOURCE_DIR "/assets")) {
        const std::string name = entry.path().filename().string();
        // The match is on the end of the name and minds case, so "ParameterIcons.txt" is not taken
        // for a list.
        if (entry.is_regular_file() && name.ends_with("List.txt"))
            lists.push_back(entry.path());
    }
    return lists;
}

// A caption without its own line silently takes a neighbour's icon.
TEST(ShippedListFiles, EveryCaptionHasItsOwnIconLine)
{
    const std::vector<fs::path> lists = shippedLists();
    if (lists.empty())
        GTEST_SKIP() << "no tool list files are shipped yet";
    const fs::path iconsFile = lists.front().parent_path() / "ParameterIcons.txt";
    ASSERT_TRUE(fs::exists(iconsFile)) << "the list files need ParameterIcons.txt beside them";
    const std::string iconText = readText(iconsFile);
    const ParameterIconMap icons(iconText.data(), static_cast<int>(iconText.size()));
    const AnyIcon anyIcon;
    for (const fs::path& file : lists) {
        const std::string text = readText(file);
        EXPECT_EQ(text.find('\r'), std::string::npos) << file.filename() << " must use LF line ends";
        const ToolDescriptionList list(text.data(), static_cast<int>(text.size()), &anyIcon);
        EXPECT_FALSE(list.items.empty()) << file.filename() << " names no item";
        for (const ToolItemDescription& item : list.items) {
            for (const auto& [key, parameter] : item.parameters) {
                // Hidden parameters and those without a caption need no icon line.
                if (parameter.visible && !parameter.caption.empty()) {
                    EXPECT_TRUE(icons.contains(parameter.caption))
                        << file.filename() << ": \"" << parameter.caption << "\" of " << item.name;
                }
            }
        }
    }
}

// The controls find their pictures by name in the resource table: an icon
// outside it, or one the manifest does not make, draws an empty circle.
TEST(ShippedListFiles, EveryParameterIconIsAPictureOfTheResourceTable)
{
    std::set<std::string> made;
    std::istringstream manifest(readText(BRELVO_SOURCE_DIR "/assets/manifest.txt"));
    for (std::string line; std::getline(manifest, line);) {
        std::istringstream row(line);
        std::string name;
        // The first word of a row is the picture's name: a row that begins with "email" makes
        // "email.png". Empty rows and those starting with # are passed over.
        if (row >> name && name[0] != '#')
            made.insert(name + ".png");
    }
    const std::vector<std::string>& table = g_resource_names.all();
    std::istringstream icons(readText(BRELVO_SOURCE_DIR "/assets/lists/ParameterIcons.txt"));
    int checked = 0;
    for (std::string line; std::getline(icons, line);) {
        // Searching from the end allows " - " inside a caption: "A - B - c.png" gives "c.png",
        // three characters after the last separator.
        const std::size_t dash = line.rfind(" - ");
        if (dash == std::string::npos)
            continue;
        const std::string icon = line.substr(dash + 3);
        EXPECT_NE(std::find(table.begin(), table.end(), icon), table.end()) << icon << " is not in the resource table";
        EXPECT_TRUE(made.contains(icon)) << icon << " has no row in the manifest";
        ++checked;
    }
    // An empty or missing icon file would leave the loop with nothing to check and the test would
    // pass; this lower limit prevents that.
    EXPECT_GT(checked, 30);
}

} // namespace
