/*
 * Parses the line-based "key: value" description of photo frames into frames, frame groups and
 * tool parameters. The constructor does the whole job, handing the lines to applyEntry, which
 * keeps a cursor of current group, border, variant, part and parameter, so a line's meaning
 * depends on those before it. Nothing in the text marks an end: a part, variant or border is
 * closed when the next one opens, or when the text runs out. Closing a variant checks it, and one
 * broken variant drops its whole border and skips lines until the next "border name".
 */
#include "opengl/photoeditor/tools/borders/borders_list.h"

#include "base/log.h"
#include "base/text_lines.h"
#include "menus/parameter_icon_map.h"
#include "resources/resource_manager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

namespace {

constexpr const char* kFrameColors = "Frame Colors";
// Icon lists are comma-separated `file<label>` entries; addChooserIcon builds its lists in the
// same form.
constexpr const char* kDefaultFrameColors
    = "fr_cyan.png<Cyan color>,fr_brown.png<Brown color>,fr_blue.png<Blue color>,fr_red.png<Red color>,"
      "fr_light_gray.png<Light gray color>,fr_white.png<White color>,fr_black.png<Black color>,"
      "fr_dark_gray.png<Dark gray color>,fr_orange.png<Orange color>,fr_purple.png<Purple color>,"
      "fr_pink.png<Pink color>,fr_green.png<Green color>";
/// The longest label a "unique value" line keeps.
constexpr std::size_t kMaxUniqueLabel = 255;
// Shared by typeOfWord and the "default" entry, which reads five numbers for this type instead of
// one.
constexpr int kColorComboBoxType = 17;

bool isYes(std::string_view value) { return value == "yes"; }

// Empty when no number can be read, so callers keep the old value. Text after the number is
// ignored: "12px" gives 12. `format` must match T, "%f" for float and "%d" or "%i" for int, as
// sscanf writes through the pointer unchecked.
template <class T> std::optional<T> scan(std::string_view value, const char* format)
{
    // sscanf needs a terminated string, which a string_view into the middle of the text is not.
    const std::string text(value);
    T number{};
    if (std::sscanf(text.c_str(), format, &number) != 1)
        return std::nullopt;
    return number;
}

int typeOfWord(std::string_view word)
{
    static constexpr std::pair<std::string_view, int> kTypes[] = {
        {"slider", 0},    {"angleslider", 1},    {"checkbox", 2},       {"color", 3},
        {"sliderRGB", 4}, {"richcheckbox", 10}, {"combobox", 11}, {"colorcombobox", kColorComboBoxType},
    };
    for (const auto& [name, type] : kTypes)
        if (name == word)
            return type;
    return KUnknownParameter;
}

std::string lowerWithUnderscores(const std::string& name)
{
    std::string out = name;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 can be in a plain char.
    for (char& c : out)
        c = c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

BordersList::BordersList(const char* text, int length, ParameterIconMap* icons) : m_icons(icons)
{
    // Set before the check for empty text, so the colour icons are there even when no frames are
    // described. An entry already in the map is kept.
    if (m_icons && m_icons->iconFor(kFrameColors) == ParameterIconMap::kDefaultIcon)
        m_icons->set(kFrameColors, kDefaultFrameColors);
    if (!text || length <= 0)
        return;
    std::string_view rest(text, static_cast<std::size_t>(length));
    while (!rest.empty()) {
        const std::string_view line = base::nextLine(rest);
        if (line.empty())
            continue;
        // The first colon splits the line, so a value may hold more of them: "name: a:b" gives
        // "name" and "a:b". A line with no colon serves as both key and value.
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            applyEntry(base::trimSpaces(line), base::trimSpaces(line));
        else
            applyEntry(base::trimSpaces(line.substr(0, colon)), base::trimSpaces(line.substr(colon + 1)));
    }
    // No further "border name" follows the last border, so without this call it would be neither
    // checked nor listed in its group.
    closeBorder();
}

BordersList::~BordersList() = default;

// Null when no border or variant is open; a negative id stands for no variant. Callers treat null
// as a reason to ignore the line.
BorderVariant* BordersList::currentVariant() const
{
    return m_currentBorder && m_currentVariant >= 0 ? m_currentBorder->getVariant(m_currentVariant) : nullptr;
}

ToolParameterDescription* BordersList::currentParameter()
{
    if (m_currentGroup < 0)
        return nullptr;
    return &descriptions.items[static_cast<std::size_t>(m_currentGroup)].parameters.get(m_currentParameter);
}

void BordersList::applyEntry(std::string_view key, std::string_view value)
{
    if (key == "borders number") {
        if (const auto n = scan<int>(value, "%i"))
            bordersNumber = *n;
        return;
    }
    // One element is added to both `descriptions.items` and `groups`, so m_currentGroup indexes
    // either. The group's icon entry is removed because addChooserIcon appends to what it finds
    // there, and old icons would otherwise stay in front.
    if (key == "group name") {
        descriptions.items.push_back(ToolItemDescription{.name = std::string(value)});
        groups.push_back(BorderGroup{.frameIds = {}, .name = std::string(value)});
        m_currentGroup = static_cast<int>(groups.size()) - 1;
        if (m_icons)
            m_icons->remove(std::string(value) + "_borders");
        return;
    }
    if (key == "group icon") {
        if (m_currentGroup >= 0)
            descriptions.items[static_cast<std::size_t>(m_currentGroup)].iconIndex
                = ResourceManagerImpl::instance()->indexOf(value);
        return;
    }
    if (key == "border name") {
        // The previous border must be closed before m_skip is cleared: closing may drop it, which
        // sets m_skip, and the new border's lines would then be ignored.
        closeBorder();
        m_skip = false;
        borders.push_back(std::make_unique<BorderImpl>(std::string(value)));
        // The raw pointer stays valid while `borders` grows, since the vector moves the owning
        // pointers and not the frames themselves.
        m_currentBorder = static_cast<BorderImpl*>(borders.back().get());
        m_currentBorderIndex = static_cast<int>(borders.size()) - 1;
        return;
    }
    // Placed after the group and "border name" entries, so these still work while the rest of a
    // dropped border is skipped.
    if (m_skip || key.empty())
        return;

    if (key == "group" || key == "border icon" || key == "contains background" || key == "ignore black color") {
        if (!m_currentBorder)
            return;
        if (key == "group")
            m_currentBorder->setGroupName(std::string(value));
        else if (key == "border icon")
            addChooserIcon(std::string(value));
        else if (key == "contains background")
            m_currentBorder->setContainsBackground(isYes(value));
        else
            m_currentBorder->setIgnoreBlackColor(isYes(value));
        return;
    }
    if (key == "don't use in live mode") {
        if (m_currentGroup >= 0)
            descriptions.items[static_cast<std::size_t>(m_currentGroup)].dontUseInLiveMode = isYes(value);
        return;
    }
    if (key == "variant") {
        if (m_currentBorder)
            openVariant(value);
        return;
    }
    // "is large" takes "true", unlike the other switches, which take "yes". An unreadable number
    // leaves the variant's default.
    if (key == "effective size" || key == "minimum size" || key == "is large") {
        BorderVariant* variant = currentVariant();
        if (!variant)
            return;
        if (key == "is large")
            variant->isLarge = value == "true";
        else if (const auto n = scan<float>(value, "%f"))
            (key == "effective size" ? variant->effectiveSize : variant->minimumSize) = *n;
        return;
    }
    if (key == "part") {
        if (!currentVariant())
            return;
        const auto n = scan<int>(value, "%d");
        if (!n)
            return;
        // The old part is closed before the index changes, as closePart builds the file name from
        // it. With an index outside 0..11 no part is open afterwards, and size lines are ignored
        // until the next valid "part".
        closePart();
        if (*n >= 0 && *n < 12)
            m_currentPart = *n;
        return;
    }
    if (key == "decoration width" || key == "decoration height" || key == "visible area") {
        BorderVariant* variant = currentVariant();
        if (!variant || m_currentPart < 0)
            return;
        BorderPart& part = variant->parts[static_cast<std::size_t>(m_currentPart)];
        if (key == "visible area") {
            const std::string text(value);
            int a = 0, b = 0, c = 0, d = 0;
            // All four numbers are needed, otherwise the area stays as it was. The spaces in the
            // format match any amount of blanks, so "4,4,60,60" works too.
            if (std::sscanf(text.c_str(), "%d, %d, %d, %d", &a, &b, &c, &d) == 4)
                part.visibleArea = {a, b, c, d};
        } else if (const auto n = scan<int>(value, "%d")) {
            (key == "decoration width" ? part.decorationWidth : part.decorationHeight) = *n;
        }
        return;
    }
    if (key == "parameters number")
        return;
    if (applyParameterEntry(key, value))
        return;
    BRELVO_WARN("FiltersList parsing error: %.*s %.*s", static_cast<int>(key.size()), key.data(),
                static_cast<int>(value.size()), value.data());
}

// False means the key is unknown, and the caller then logs it. A known key before the first group
// returns true and is dropped silently; that check also keeps currentParameter from returning null
// below.
bool BordersList::applyParameterEntry(std::string_view key, std::string_view value)
{
    static constexpr std::string_view kFlagKeys[] = {
        "circular", "show value in the hint", "autoclose", "autohint", "visible", "leave highlighted",
        "checkbox hints", "allow refocus", "show hint",
    };
    const bool flag = std::find(std::begin(kFlagKeys), std::end(kFlagKeys), key) != std::end(kFlagKeys);
    static constexpr std::string_view kOtherKeys[] = {
        "parameter", "name", "type", "default", "needs touches", "min", "max", "states", "unique value", "measure",
    };
    if (!flag && std::find(std::begin(kOtherKeys), std::end(kOtherKeys), key) == std::end(kOtherKeys))
        return false;
    if (m_currentGroup < 0)
        return true;
    if (key == "parameter") {
        m_currentParameter = std::string(value);
        *currentParameter() = ToolParameterDescription{};
        return true;
    }
    ToolParameterDescription& p = *currentParameter();
    if (flag) {
        const bool yes = isYes(value);
        if (key == "circular") p.circular = yes;
        else if (key == "show value in the hint") p.showValueInHint = yes;
        else if (key == "autoclose") p.autoclose = yes;
        else if (key == "autohint") p.autohint = yes;
        else if (key == "visible") p.visible = yes;
        else if (key == "leave highlighted") p.leaveHighlighted = yes;
        else if (key == "checkbox hints") p.checkboxHints = yes;
        else if (key == "allow refocus") p.allowRefocus = yes;
        else p.tooltipEnabled = yes;
        return true;
    }
    if (key == "name") {
        // "Frames" is replaced by the key under which addChooserIcon collects the group's icons:
        // in a group "Wood" the caption becomes "Wood_borders".
        p.caption = value == "Frames" ? groups[static_cast<std::size_t>(m_currentGroup)].name + "_borders"
                                      : std::string(value);
    } else if (key == "type") {
        p.type = typeOfWord(value);
    } else if (key == "default") {
        const std::string text(value);
        // How many numbers are read depends on the type, so "type" has to come before "default". A
        // colour with fewer than five numbers changes nothing.
        if (p.type == KColor || p.type == kColorComboBoxType) {
            float v[5] = {};
            if (std::sscanf(text.c_str(), "%f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4]) == 5)
                for (int i = 0; i < 5; ++i)
                    p.defaultValue[static_cast<std::size_t>(i)] = p.value[static_cast<std::size_t>(i)] = v[i];
        } else if (const auto n = scan<float>(value, "%f")) {
            p.defaultValue[0] = p.value[0] = *n;
        }
    } else if (key == "needs touches") {
        if (const auto n = scan<float>(value, "%f"))
            p.needsTouches = *n != 0;
    } else if (key == "min" || key == "max") {
        if (const auto n = scan<float>(value, "%f"))
            (key == "min" ? p.min : p.max) = *n;
    } else if (key == "states") {
        p.states.clear();
        std::size_t start = 0;
        while (true) {
            const std::size_t comma = value.find(',', start);
            // At the last state `comma` is npos and substr stops at the end of the value. States
            // are not trimmed and empty ones are kept: "a,,b" gives three, an empty value gives
            // one.
            p.states.emplace_back(value.substr(start, comma - start));
            if (comma == std::string_view::npos)
                break;
            start = comma + 1;
        }
    } else if (key == "unique value") {
        const std::size_t comma = value.find(',');
        const auto number = scan<float>(value.substr(0, comma), "%f");
        if (number && comma != std::string_view::npos) {
            std::string_view label = value.substr(comma + 1);
            // The label ends at the first blank: "50,half way" gives 50 and "half". When there is
            // no blank, find_first_of returns npos and the length limit applies.
            label = label.substr(0, std::min(label.find_first_of(" \t\r\n"), kMaxUniqueLabel));
            p.uniqueValues.emplace_back(*number, std::string(label));
        }
    } else if (key == "measure") {
        p.measure = std::string(value);
    }
    return true;
}

// Finds the group through the border's group name, so the "group" line must come before "border
// icon", and the group must already be declared; otherwise no icon is added.
void BordersList::addChooserIcon(const std::string& icon)
{
    if (!m_icons || !m_currentBorder)
        return;
    const auto group = std::find_if(groups.begin(), groups.end(),
                                    [&](const BorderGroup& g) { return g.name == m_currentBorder->getGroupName(); });
    if (group == groups.end())
        return;
    const std::string key = group->name + "_borders";
    const std::string old = m_icons->iconFor(key);
    const std::string entry = icon + "<" + m_currentBorder->getName() + ">";
    m_icons->set(key, old == ParameterIconMap::kDefaultIcon ? entry : old + "," + entry);
}

void BordersList::openVariant(std::string_view value)
{
    // The previous variant is checked first, and its failure costs the whole border, including the
    // variant about to open. If the new id is unreadable, no variant is open and the lines for it
    // are ignored.
    if (!closeVariant()) {
        dropBorder();
        return;
    }
    const auto number = scan<int>(value, "%d");
    if (!number)
        return;
    m_currentBorder->addVariant(*number, std::make_unique<BorderVariant>());
    m_currentVariant = *number;
    m_currentPart = -1;
}

// Completes the open part from its position: border "Old Wood", variant 2, part 5 gives
// "frame_old_wood_2_5.png". A decoration width of 64 gives a texture width of 65, while a missing
// size gives 0, which closeVariant rejects.
void BordersList::closePart()
{
    BorderVariant* variant = currentVariant();
    if (!variant || m_currentPart < 0)
        return;
    if (m_partStem.empty())
        m_partStem = "frame_" + lowerWithUnderscores(m_currentBorder->getName()) + "_"
            + std::to_string(m_currentVariant) + "_";
    BorderPart& part = variant->parts[static_cast<std::size_t>(m_currentPart)];
    part.fileName = m_partStem + std::to_string(m_currentPart) + ".png";
    part.resourceIndex = ResourceManagerImpl::instance()->indexOf(part.fileName);
    part.textureWidth = part.decorationWidth > 0 ? part.decorationWidth + 1 : 0;
    part.textureHeight = part.decorationHeight > 0 ? part.decorationHeight + 1 : 0;
    m_currentPart = -1;
}

// True when the variant is sound or none is open. On false the cursor is left as it is, and the
// caller must call dropBorder.
bool BordersList::closeVariant()
{
    BorderVariant* variant = currentVariant();
    if (!variant)
        return true;
    // The last part has no following "part" line to close it, and its resource index would still
    // be −1 in the check below.
    closePart();
    const auto& p = variant->parts;
    for (int i = 0; i < 12; ++i) {
        const BorderPart& part = p[static_cast<std::size_t>(i)];
        if (part.resourceIndex == -1 || part.textureWidth == 0 || part.textureHeight == 0) {
            BRELVO_WARN("broken part %d in variant %d", i, m_currentVariant);
            return false;
        }
    }
    // Opposite sides must add up to the same length for the parts to form a rectangle. With
    // corners 10 wide, a top edge of 100 gives 120 and a bottom edge of 99 gives 119, so the
    // variant is refused.
    const int w1 = p[0].decorationWidth + p[1].decorationWidth + p[2].decorationWidth;
    const int w2 = p[8].decorationWidth + p[7].decorationWidth + p[6].decorationWidth;
    const int h1 = p[0].decorationHeight + p[11].decorationHeight + p[10].decorationHeight + p[9].decorationHeight
        + p[8].decorationHeight;
    const int h2 = p[2].decorationHeight + p[3].decorationHeight + p[4].decorationHeight + p[5].decorationHeight
        + p[6].decorationHeight;
    if (w1 != w2 || h1 != h2) {
        BRELVO_WARN("broken variant \"%d\" (sizes mismatch: w1: %d, h1: %d, w2: %d, h2: %d)", m_currentVariant, w1,
                    h1, w2, h2);
        return false;
    }
    m_currentVariant = -1;
    // The stem contains the variant id, so keeping it would give the next variant's parts the
    // wrong file names.
    m_partStem.clear();
    return true;
}

void BordersList::closeBorder()
{
    if (!m_currentBorder)
        return;
    if (!closeVariant()) {
        dropBorder();
        return;
    }
    // The index is recorded after the variant check has passed, so `frameIds` never receives a
    // border dropped here. A border whose group name matches no group stays in `borders` without
    // being listed.
    const auto group = std::find_if(groups.begin(), groups.end(),
                                    [&](const BorderGroup& g) { return g.name == m_currentBorder->getGroupName(); });
    if (group != groups.end())
        group->frameIds.push_back(m_currentBorderIndex);
    m_currentBorder = nullptr;
}

void BordersList::dropBorder()
{
    // The open border is the last element, so removing it leaves the indices already stored in the
    // groups valid. This also destroys the frame, so m_currentBorder has to be cleared.
    borders.pop_back();
    m_currentBorder = nullptr;
    --m_currentBorderIndex;
    --bordersNumber;
    m_currentParameter.clear();
    m_partStem.clear();
    m_currentPart = -1;
    m_currentVariant = -1;
    m_skip = true;
}
