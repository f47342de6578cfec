/*
 * Parses the icon text into a multimap and answers icon lookups from it, and derives the picture
 * names of button states. Lookups return references into the map or to the shared default icon, so
 * set() and remove() invalidate the references to the entries they erase.
 */
#include "menus/parameter_icon_map.h"

#include "base/text_lines.h"

#include <string_view>

const std::string ParameterIconMap::kDefaultIcon = "button_masked.png";

ParameterIconMap::ParameterIconMap(const char* text, int length)
{
    if (text == nullptr || length <= 0)
        return;
    std::string_view rest(text, static_cast<std::size_t>(length));
    for (std::string_view line = base::nextLine(rest); !line.empty(); line = base::nextLine(rest)) {

        const std::size_t hyphen = line.find('-');
        // A line without a hyphen becomes both name and icon, untrimmed.
        if (hyphen == std::string_view::npos) {
            m_entries.emplace(std::string(line), std::string(line));
        } else {
            // The first hyphen splits the line, so a picture may hold hyphens but a name cannot:
            // "A - b-c.png" gives "A" and "b-c.png".
            m_entries.emplace(std::string(base::trimSpaces(line.substr(0, hyphen))),
                std::string(base::trimSpaces(line.substr(hyphen + 1))));
        }
    }
}

const std::string& ParameterIconMap::iconFor(const std::string& name) const
{
    const auto it = m_entries.find(name);
    return it == m_entries.end() ? kDefaultIcon : it->second;
}

const std::string& ParameterIconMap::lookup(const std::string& name, bool preceding) const
{
    if (!preceding) {
        const auto it = m_entries.lower_bound(name);
        return it == m_entries.end() ? kDefaultIcon : it->second;
    }
    // One step back from the upper bound is the last line not greater: with "B" and "D" listed,
    // "C" gets B's icon and "A" the default.
    auto it = m_entries.upper_bound(name);
    if (it == m_entries.begin())
        return kDefaultIcon;
    return std::prev(it)->second;
}

void ParameterIconMap::remove(const std::string& name) { m_entries.erase(name); }

void ParameterIconMap::set(const std::string& name, const std::string& icon)
{
    m_entries.erase(name);
    m_entries.emplace(name, icon);
}

std::string buttonStateImageName(const std::string& name, int state)
{
    const std::size_t png = name.find(".png");
    if (png == std::string::npos)
        return name;
    const std::string base = name.substr(0, png);
    switch (state) {
    case 1:
        return base + "_active.png";
    case 2:
        return base + "_highlighted.png";
    case 3:
        return base + "_active_highlighted.png";
    case 4:
        return "main_" + name;
    case 5:
        return "main_" + base + "_highlighted.png";
    default:
        return name;
    }
}
