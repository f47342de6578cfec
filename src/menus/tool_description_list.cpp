/*
 * Turns the text of a tool list file into items with their parameters. The loader fetches the
 * bytes through the host, the constructor splits them into lines of key and value, and applyEntry
 * stores one value at a time. The parse is stateful: "filters name" starts an item, "parametr"
 * selects one of its parameters, and the keys after them go to whatever is current, so the order
 * of lines matters. Item keys are handled one by one, while parameter keys go through a table that
 * pairs each key with a small conversion function.
 */
#include "menus/tool_description_list.h"

#include "base/log.h"
#include "base/text_lines.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "resources/resource_manager.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <optional>

namespace menus {
namespace {

// Limit in bytes, not characters, so a longer multi-byte label can be cut inside a character.
constexpr std::size_t kMaxUniqueLabel = 255;

struct TypeWord {
    std::string_view word;
    ToolParameterType type;
};

constexpr TypeWord kTypeWords[] = {
    {"slider", KSlider},
    {"angleslider", KAngleSlider},
    {"checkbox", KCheckbox},
    {"color", KColor},
    {"sliderRGB", KSliderRGB},
    {"richcheckbox", KRichCheckbox},
    {"combobox", KCombobox},
    {"shapeslider", KShapeSlider},
    {"crossprocesscolor", KCrossProcessColor},
};

// Exact and case-sensitive: "Yes", "1" and an empty value all count as no.
bool isYes(std::string_view value) { return value == "yes"; }

/// Reads a number the way a C "%f" conversion does: blanks skipped, the
/// longest numeric prefix, the rest ignored. `position` moves past it.
std::optional<float> readFloat(const std::string& text, std::size_t& position)
{
    // strtof needs a terminated buffer, which is why this overload takes a std::string and not a
    // view. The decimal separator follows the C locale of the process.
    const char* start = text.c_str() + position;
    char* end = nullptr;
    const float number = std::strtof(start, &end);
    // No digits were consumed, so `position` stays where it was and the caller can tell a missing
    // number from a real 0.
    if (end == start)
        return std::nullopt;
    position += static_cast<std::size_t>(end - start);
    return number;
}

std::optional<float> readFloat(std::string_view value)
{
    // The copy supplies the terminating NUL that a view does not guarantee; the end position is
    // dropped, so text after the number has no effect here.
    std::size_t position = 0;
    return readFloat(std::string(value), position);
}

/// A C "%i" conversion: decimal, 0x hexadecimal or leading-0 octal; values
/// beyond the int range are clamped rather than left undefined.
std::optional<int> readInteger(std::string_view value)
{
    const std::string text(value);
    char* end = nullptr;
    // Base 0 lets the prefix choose the radix: "12" gives 12, "0x10" gives 16 and "010" gives 8.
    const long number = std::strtol(text.c_str(), &end, 0);
    if (end == text.c_str())
        return std::nullopt;
    // Matters where long is wider than int: 3000000000 becomes INT_MAX. Where both have the same
    // width, strtol has already saturated the number.
    if (number > INT_MAX)
        return INT_MAX;
    if (number < INT_MIN)
        return INT_MIN;
    return static_cast<int>(number);
}

// Matches the whole word, case included; any other word gives KUnknownParameter, so a "type" line
// always overwrites the earlier type.
int typeOfWord(std::string_view word)
{
    for (const TypeWord& entry : kTypeWords) {
        if (entry.word == word)
            return entry.type;
    }
    return KUnknownParameter;
}

// Cuts at every comma without trimming, because a label's position is its state value. "Off,,On"
// gives three labels with an empty one at state 1, "Off, On" keeps the blank before "On", and an
// empty value gives one empty label.
std::vector<std::string> splitStates(std::string_view value)
{
    std::vector<std::string> states;
    while (true) {
        const std::size_t comma = value.find(',');
        // With no comma left, `comma` is npos and substr takes the whole remainder, so the last
        // label is stored before the return.
        states.emplace_back(value.substr(0, comma));
        if (comma == std::string_view::npos)
            return states;
        value.remove_prefix(comma + 1);
    }
}

/// "number,label": the label is the first run of non-blank characters after
/// the comma; a line without a comma gives an empty label.
std::optional<std::pair<float, std::string>> readUniqueValue(std::string_view value)
{
    const std::string text(value);
    std::size_t position = 0;
    const std::optional<float> number = readFloat(text, position);
    if (!number)
        return std::nullopt;
    std::string label;
    // The comma must directly follow the number. "0.5, Half way" gives 0.5 and "Half"; "0.5 ,Half"
    // gives 0.5 and an empty label.
    if (position < text.size() && text[position] == ',') {
        ++position;
        // The cast to unsigned char is required: isspace is undefined for negative values, which
        // bytes above 127 have where char is signed.
        while (position < text.size() && std::isspace(static_cast<unsigned char>(text[position])))
            ++position;
        while (position < text.size() && label.size() < kMaxUniqueLabel
               && !std::isspace(static_cast<unsigned char>(text[position])))
            label += text[position++];
    }
    return std::pair {*number, std::move(label)};
}

// Stores the default and makes it the current value too. The number count depends on the type
// already set, so a colour's "type" line has to come before its "default" line for all five
// numbers to be read.
void readDefault(ToolParameterDescription& parameter, std::string_view value)
{
    const std::string text(value);
    std::size_t position = 0;
    const std::size_t count = parameter.type == KColor ? parameter.defaultValue.size() : 1;
    for (std::size_t i = 0; i < count; ++i) {
        // `position` carries over between rounds, so the numbers are separated by blanks. For a
        // colour, "10 20" fills entries 0 and 1, then the third read fails and entries 2 to 4 keep
        // their earlier defaults.
        const std::optional<float> number = readFloat(text, position);
        if (!number)
            break;
        parameter.defaultValue[i] = *number;
    }
    // Copies all `count` entries, including those the text did not supply, so value and default
    // agree over the range in use.
    for (std::size_t i = 0; i < count; ++i)
        parameter.value[i] = parameter.defaultValue[i];
}

} // namespace
} // namespace menus

ToolParameterDescription& ToolParameterList::get(std::string_view name)
{
    for (Entry& entry : m_entries) {
        if (entry.first == name)
            return entry.second;
    }
    // Appending can move the entries, which ends the validity of references and pointers obtained
    // earlier from get or find.
    return m_entries.emplace_back(std::string(name), ToolParameterDescription {}).second;
}

const ToolParameterDescription* ToolParameterList::find(std::string_view name) const
{
    for (const Entry& entry : m_entries) {
        if (entry.first == name)
            return &entry.second;
    }
    return nullptr;
}

ToolDescriptionList::ToolDescriptionList(const char* text, int length, const BrelvoResourceManager* resources)
    : m_resources(resources)
{
    // The length check also keeps a negative length from turning into a huge size in the cast
    // below.
    if (text == nullptr || length <= 0)
        return;
    std::string_view rest(text, static_cast<std::size_t>(length));
    // An empty line returned by nextLine ends the loop, which advances only through `rest`.
    for (std::string_view line = base::nextLine(rest); !line.empty(); line = base::nextLine(rest)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            // The whole line serves as key and value, so it has an effect only when it equals a
            // known key in full.
            const std::string_view whole = base::trimSpaces(line);
            applyEntry(whole, whole);
        } else {
            // Splitting at the first colon lets a value contain colons itself: "name: a:b" has the
            // value "a:b".
            applyEntry(base::trimSpaces(line.substr(0, colon)), base::trimSpaces(line.substr(colon + 1)));
        }
    }
}

// Returns the first match, since "filters name" adds an item even when the name is already used.
// The pointer is valid until `items` is changed in a way that moves its elements.
ToolItemDescription* ToolDescriptionList::findItem(std::string_view name)
{
    for (ToolItemDescription& item : items) {
        if (item.name == name)
            return &item;
    }
    return nullptr;
}

int ToolDescriptionList::iconIndexOf(std::string_view name) const
{
    const BrelvoResourceManager* resources = m_resources ? m_resources : ResourceManagerImpl::instance();
    return resources->indexOf(name);
}

// Not a plain lookup: get appends the parameter to the current item when its name is not there
// yet.
ToolParameterDescription* ToolDescriptionList::currentParameter()
{
    if (m_currentItem < 0 || m_currentItem >= static_cast<int>(items.size()))
        return nullptr;
    return &items[static_cast<std::size_t>(m_currentItem)].parameters.get(m_currentParameter);
}

void ToolDescriptionList::applyEntry(std::string_view key, std::string_view value)
{
    using namespace menus;
    if (key == "filters number") {
        // A count that does not parse keeps the previous one.
        if (const std::optional<int> count = readInteger(value))
            declaredItemCount = *count;
        return;
    }
    if (key == "filters name") {
        items.push_back(ToolItemDescription {.name = std::string(value)});
        // An index is kept and not a pointer, because a later push_back can move the items.
        m_currentItem = static_cast<int>(items.size()) - 1;
        return;
    }
    // Item and parameter keys before the first item have nothing to apply to.
    if (m_currentItem < 0)
        return;
    ToolItemDescription& item = items[static_cast<std::size_t>(m_currentItem)];
    if (key == "filters texture name") {
        item.textureName = std::string(value);
        return;
    }
    if (key == "filters icon") {
        item.iconIndex = iconIndexOf(value);
        return;
    }
    if (key == "don't use in live mode") {
        item.dontUseInLiveMode = isYes(value);
        return;
    }
    if (key == "parametr") {
        m_currentParameter = std::string(value);
        // Naming a parameter again resets it to the defaults but keeps its place in the list, so
        // its settings start afresh without a second entry.
        item.parameters.get(m_currentParameter) = ToolParameterDescription {};
        return;
    }

    using Apply = void (*)(ToolParameterDescription&, std::string_view);
    struct ParameterKey {
        std::string_view key;
        Apply apply;
    };
    // The lambdas capture nothing and so convert to plain function pointers. Flags read through
    // isYes are overwritten by each line, and anything but "yes" clears them.
    static constexpr ParameterKey kParameterKeys[] = {
        {"name", [](ToolParameterDescription& p, std::string_view v) { p.caption = std::string(v); }},
        {"type", [](ToolParameterDescription& p, std::string_view v) { p.type = typeOfWord(v); }},
        {"default", [](ToolParameterDescription& p, std::string_view v) { readDefault(p, v); }},
        {"needs touches",
         [](ToolParameterDescription& p, std::string_view v) {
             // This flag is numeric: "1" sets it, "0" clears it, and "yes" is no number and leaves
             // it alone.
             if (const std::optional<float> n = readFloat(v))
                 p.needsTouches = *n != 0.0f;
         }},
        {"min",
         [](ToolParameterDescription& p, std::string_view v) {
             if (const std::optional<float> n = readFloat(v))
                 p.min = *n;
         }},
        {"max",
         [](ToolParameterDescription& p, std::string_view v) {
             if (const std::optional<float> n = readFloat(v))
                 p.max = *n;
         }},
        {"states", [](ToolParameterDescription& p, std::string_view v) { p.states = splitStates(v); }},
        {"unique value",
         [](ToolParameterDescription& p, std::string_view v) {
             if (auto pair = readUniqueValue(v))
                 p.uniqueValues.push_back(std::move(*pair));
         }},
        {"measure", [](ToolParameterDescription& p, std::string_view v) { p.measure = std::string(v); }},
        {"circular", [](ToolParameterDescription& p, std::string_view v) { p.circular = isYes(v); }},
        {"show value in the hint",
         [](ToolParameterDescription& p, std::string_view v) { p.showValueInHint = isYes(v); }},
        {"visible", [](ToolParameterDescription& p, std::string_view v) { p.visible = isYes(v); }},
        {"needs panel",
         [](ToolParameterDescription& p, std::string_view v) {
             // One-way: "yes" sets the flag, and other values leave it as it is.
             if (isYes(v))
                 p.needsPanel = true;
         }},
        {"autoclose", [](ToolParameterDescription& p, std::string_view v) { p.autoclose = isYes(v); }},
        {"autohint", [](ToolParameterDescription& p, std::string_view v) { p.autohint = isYes(v); }},
        {"leave highlighted",
         [](ToolParameterDescription& p, std::string_view v) { p.leaveHighlighted = isYes(v); }},
        {"checkbox hints", [](ToolParameterDescription& p, std::string_view v) { p.checkboxHints = isYes(v); }},
        {"allow refocus", [](ToolParameterDescription& p, std::string_view v) { p.allowRefocus = isYes(v); }},
    };
    for (const ParameterKey& entry : kParameterKeys) {
        if (entry.key == key) {
            // currentParameter is called only after a key matched, so unknown keys cannot append a
            // parameter. The dereference relies on m_currentItem being a valid index, so items
            // must not be removed between calls of applyEntry.
            entry.apply(*currentParameter(), value);
            return;
        }
    }
    // "parameters number" and unknown keys are ignored.
}

ToolDescriptionList loadToolDescriptionList(
    PhotoEditorUserInterface& host, const std::string& name, const BrelvoResourceManager* resources)
{
    const std::optional<std::vector<std::uint8_t>> file = host.loadBundleFile(name);
    if (!file || file->empty()) {
        BRELVO_WARN("The list file %s cannot be read; its tool offers no items", name.c_str());
        return {};
    }
    // The constructor takes the length as an int, so a larger size must be refused before the
    // cast.
    if (file->size() > static_cast<std::size_t>(INT_MAX)) {
        BRELVO_WARN("The list file %s is too large to read", name.c_str());
        return {};
    }
    // The list copies what it needs into its own strings, so the file buffer may go at return. The
    // `resources` pointer is kept, however, and is used again if applyEntry later resolves an
    // icon.
    ToolDescriptionList list(
        reinterpret_cast<const char*>(file->data()), static_cast<int>(file->size()), resources);
    if (list.items.empty())
        BRELVO_WARN("The list file %s names no item", name.c_str());
    return list;
}
