#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class BrelvoResourceManager;
class PhotoEditorUserInterface;

/// The kind of control a tool parameter gets. The numbers are shared with the
/// control builder and with the tools and effects that fill lists by hand.
enum ToolParameterType : int {
    KSlider = 0,
    KAngleSlider = 1,
    KCheckbox = 2,
    KColor = 3,
    KSliderRGB = 4,
    KRichCheckbox = 10,
    KCombobox = 11,
    KUnknownParameter = 13,
    KShapeSlider = 15,
    KCrossProcessColor = 16,
};

/// One parameter of a tool item: how its control looks and its current value.
/// One-number types use value[0] only; the colour type uses all five, and its
/// default[1..4] are the two pairs its colour track is built from.
struct ToolParameterDescription {
    std::string caption;
    int type = KUnknownParameter;
    std::array<float, 5> value {};
    std::array<float, 5> defaultValue {};
    bool needsTouches = false;
    bool needsPanel = false;
    bool autoclose = true;
    bool autohint = false;
    bool leaveHighlighted = false;
    bool tooltipEnabled = true;
    /// Labels of a checkbox's states; state i has the value i.
    std::vector<std::string> states;
    bool visible = true;
    float min = 0.0f;
    float max = 100.0f;
    /// Labelled values of a slider, in file order.
    std::vector<std::pair<float, std::string>> uniqueValues;
    /// Unit text of a slider's value label.
    std::string measure;
    bool circular = false;
    bool showValueInHint = true;
    bool checkboxHints = false;
    bool allowRefocus = true;
};

/// The parameters of one item in order of first appearance, addressed by
/// name (exact, case-sensitive). Each name occurs at most once.
class ToolParameterList {
public:
    using Entry = std::pair<std::string, ToolParameterDescription>;

    /// The parameter `name`, appended with the defaults when missing. The
    /// reference is good until the next append to this list.
    ToolParameterDescription& get(std::string_view name);
    /// The parameter `name`, or null; never appends.
    [[nodiscard]] const ToolParameterDescription* find(std::string_view name) const;

    [[nodiscard]] std::size_t size() const { return m_entries.size(); }
    [[nodiscard]] bool empty() const { return m_entries.empty(); }
    [[nodiscard]] const Entry& operator[](std::size_t index) const { return m_entries[index]; }
    [[nodiscard]] Entry& operator[](std::size_t index) { return m_entries[index]; }
    [[nodiscard]] auto begin() { return m_entries.begin(); }
    [[nodiscard]] auto end() { return m_entries.end(); }
    [[nodiscard]] auto begin() const { return m_entries.begin(); }
    [[nodiscard]] auto end() const { return m_entries.end(); }

private:
    std::vector<Entry> m_entries;
};

/// One item a tool offers (a filter, an adjustment, a brush, a texture).
struct ToolItemDescription {
    std::string name;
    std::string textureName;
    /// Image resource index of the item's icon; -1 for none.
    int iconIndex = -1;
    bool dontUseInLiveMode = false;
    ToolParameterList parameters;
    /// Free text for lists filled by code; the parser leaves it empty.
    std::string text;
    /// The parameter key of the item's control that was selected last; the
    /// menus keep it as a mark of what the user was doing, not as data.
    mutable std::string lastSelectedControl;
};

/// The items of one tool list file, in file order, with their parameters.
/// The list is also the tool's live store of the parameters' current values.
///
/// A list file is lines of "key: value". Malformed lines never stop the
/// parse: unknown keys, lines without a colon and values that do not parse
/// are ignored or leave the field as it was. Main (GL) thread only.
class ToolDescriptionList {
public:
    /// An empty list, for tools that fill it themselves.
    ToolDescriptionList() = default;
    /// Parses `length` bytes of `text` (no NUL needed; nothing beyond
    /// `length` is read). Icon names resolve through `resources`, or the
    /// process's resource manager when null. The text is not kept.
    ToolDescriptionList(const char* text, int length, const BrelvoResourceManager* resources = nullptr);

    /// Applies one trimmed key and value as the list grammar says.
    void applyEntry(std::string_view key, std::string_view value);

    std::vector<ToolItemDescription> items;
    /// The "filters number" line as read; nothing depends on it.
    int declaredItemCount = 0;

    /// The item of that name, or null.
    [[nodiscard]] ToolItemDescription* findItem(std::string_view name);

private:
    [[nodiscard]] ToolParameterDescription* currentParameter();
    [[nodiscard]] int iconIndexOf(std::string_view name) const;

    /// Parsing state: the item and parameter the keys apply to.
    int m_currentItem = -1;
    std::string m_currentParameter = std::string(1, '\xFF');
    const BrelvoResourceManager* m_resources = nullptr;
};

/// The list file `name` of the bundle, read through the host. A file that
/// cannot be read, or that names no item, gives an empty list and a warning
/// in the log; the tool then offers no items.
[[nodiscard]] ToolDescriptionList loadToolDescriptionList(
    PhotoEditorUserInterface& host, const std::string& name, const BrelvoResourceManager* resources = nullptr);
