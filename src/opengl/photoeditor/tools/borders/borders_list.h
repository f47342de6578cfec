#pragma once

#include "menus/tool_description_list.h"
#include "opengl/photoeditor/tools/borders/border.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ParameterIconMap;

/// A group of frames: one item of the Frames menu.
struct BorderGroup {
    /// Positions in the frames list's borders, in the order they were closed.
    std::vector<int> frameIds;
    std::string name;
};

/// The parsed frames list ("BordersList.txt"): lines of "key: value" that
/// open groups with their parameters, and frames (borders) with their sizes
/// (variants) of twelve parts. A frame whose sizes are broken (a part
/// missing from the image resources, or decoration sizes that do not add up
/// around the frame) is logged and dropped with everything up to the next
/// frame. With an icon map, each group's frame chooser list is written into
/// it under group name + "_borders", and the default colour list under
/// "Frame Colors". Built on the main thread, read-only afterwards.
class BordersList {
public:
    BordersList(const char* text, int length, ParameterIconMap* icons);
    ~BordersList();
    BordersList(const BordersList&) = delete;
    BordersList& operator=(const BordersList&) = delete;

    /// The declared number of frames, less the dropped ones.
    int bordersNumber = 0;
    /// Index = frame id.
    std::vector<std::unique_ptr<Border>> borders;
    std::vector<BorderGroup> groups;
    /// One item per group, in the same order, with its parameters.
    ToolDescriptionList descriptions;

private:
    void applyEntry(std::string_view key, std::string_view value);
    bool applyParameterEntry(std::string_view key, std::string_view value);
    void openVariant(std::string_view value);
    void closePart();
    /// False when the open variant is broken.
    bool closeVariant();
    void closeBorder();
    void dropBorder();
    void addChooserIcon(const std::string& icon);
    [[nodiscard]] BorderImpl* currentBorder() const { return m_currentBorder; }
    [[nodiscard]] BorderVariant* currentVariant() const;
    [[nodiscard]] ToolParameterDescription* currentParameter();

    int m_currentGroup = -1;
    int m_currentBorderIndex = -1;
    int m_currentPart = -1;
    BorderImpl* m_currentBorder = nullptr;
    int m_currentVariant = -1;
    std::string m_partStem;
    std::string m_currentParameter = std::string(1, '\xFF');
    bool m_skip = false;
    ParameterIconMap* m_icons = nullptr;
};
