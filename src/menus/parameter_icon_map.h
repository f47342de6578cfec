#pragma once

#include <map>
#include <string>

/// The icon picture of each parameter or element name, read from the bundle
/// file "ParameterIcons.txt": one "name - icon.png" line per entry. A name may
/// have several lines (the states of a two-state check box); entries sort by
/// name and keep their line order within a name. Main thread only.
class ParameterIconMap {
public:
    /// The icon of names nobody listed.
    static const std::string kDefaultIcon;

    ParameterIconMap() = default;
    /// Parses `length` bytes of `text`; null or 0 gives an empty map. Nothing
    /// beyond `length` is read.
    ParameterIconMap(const char* text, int length);

    /// The icon of the first line of `name`, or the default icon.
    [[nodiscard]] const std::string& iconFor(const std::string& name) const;
    /// Without `preceding`: the first line of the first name not less than
    /// `name`; with it: the last line of the last name not greater. A name the
    /// file does not list thus answers a neighbour's icon; the default icon
    /// when there is no such entry.
    [[nodiscard]] const std::string& lookup(const std::string& name, bool preceding) const;
    /// Forgets every line of `name`.
    void remove(const std::string& name);
    /// Replaces every line of `name` by one giving `icon`.
    void set(const std::string& name, const std::string& icon);

    [[nodiscard]] std::size_t size() const { return m_entries.size(); }
    [[nodiscard]] bool contains(const std::string& name) const { return m_entries.contains(name); }
    [[nodiscard]] const std::multimap<std::string, std::string>& entries() const { return m_entries; }

private:
    std::multimap<std::string, std::string> m_entries;
};

/// The picture name of a button state derived from its base picture `name`:
/// 1 "_active", 2 "_highlighted", 3 "_active_highlighted" before ".png",
/// 4 "main_" before the name, 5 "main_" with "_highlighted"; any other state,
/// and any name without ".png", gives `name`.
[[nodiscard]] std::string buttonStateImageName(const std::string& name, int state);
