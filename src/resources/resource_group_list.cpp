/*
 * Parses the text of a group list and keeps a folder on disk in step with a list of wanted files.
 * Parsing is one pass with a single group under construction, stored when the next "category" line
 * or the end of the list is reached. The clean-up gathers all paths below a folder first and
 * deletes afterwards, comparing paths as plain text.
 */
#include "resources/resource_group_list.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <set>

#include "base/log.h"

namespace {

constexpr std::size_t kLongestLine = 511;

// Splits at the first comma only: "a,b,c" gives "a" and "b,c". Without a comma the second part is
// empty.
std::pair<std::string, std::string> splitAtComma(std::string_view value)
{
    const auto comma = value.find(',');
    if (comma == std::string_view::npos)
        return { std::string(value), {} };
    return { std::string(value.substr(0, comma)), std::string(value.substr(comma + 1)) };
}

// Text after the digits is ignored, so "120kb" gives 120. An empty text, one that starts with no
// number, or a number beyond 32 bits gives nothing.
std::optional<std::int64_t> leadingInteger(std::string_view text)
{
    std::int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc())
        return std::nullopt;
    return value;
}

} // namespace

ResourceGroupList ResourceGroupList::parse(std::string_view text)
{
    ResourceGroupList list;
    // Has no name until a "category" line gives it one, and unnamed groups are not stored; this is
    // how files before the first group get lost.
    ResourceGroup building;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // `find` answers npos on a last line without a newline, and the minimum turns that into
        // the end of the text.
        const auto end = std::min(text.find('\n', pos), text.size());
        // The length is measured before spaces are removed. Groups finished so far, and the one
        // being built, are still kept.
        if (end - pos > kLongestLine)
            break;
        std::string line(text.substr(pos, end - pos));
        pos = end + 1;
        // Runs before any splitting, so "file : a b, 12" is read as "file:ab,12". Only ' ' is
        // removed; other whitespace stays in the line.
        line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string_view key = std::string_view(line).substr(0, colon);
        const std::string_view value = std::string_view(line).substr(colon + 1);
        if (key == "category") {
            // Stores a copy, then reuses the object; clearing the files keeps them from carrying
            // over into the next group.
            if (!building.name.empty())
                list.m_groups.push_back(building);
            building.files.clear();
            std::tie(building.name, building.folder) = splitAtComma(value);
        } else if (key == "file") {
            auto [name, size] = splitAtComma(value);
            // The name is moved out only when a size was found, so the warning can still print it.
            if (const auto bytes = leadingInteger(size))
                building.files.push_back({ std::move(name), *bytes });
            else
                BRELVO_WARN("Group list: file %s has no size", name.c_str());
        }
    }
    if (!building.name.empty())
        list.m_groups.push_back(std::move(building));
    return list;
}

ResourceGroup ResourceGroupList::getGroup(std::string_view name) const
{
    const auto it
        = std::find_if(m_groups.begin(), m_groups.end(), [&](const auto& g) { return g.name == name; });
    if (it == m_groups.end()) {
        BRELVO_WARN("Bad group name : %s", std::string(name).c_str());
        return {};
    }
    return *it;
}

ResourceGroup ResourceGroupList::getGroup(int index) const
{
    if (index < 0 || index >= count()) {
        BRELVO_WARN("Bad group id : %d", index);
        return {};
    }
    return m_groups[static_cast<std::size_t>(index)];
}

// Links are followed, and without a size a folder counts as existing too.
bool fileExistsWithSize(const std::string& path, std::optional<std::int64_t> size)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status))
        return false;
    if (!size)
        return true;
    const auto length = std::filesystem::file_size(path, error);
    return !error && static_cast<std::int64_t>(length) == *size;
}

void listFilesRecursive(const std::string& folder, std::vector<std::string>& list)
{
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error)
        return;
    for (const auto end = std::filesystem::directory_iterator(); it != end; it.increment(error)) {
        if (error)
            return;
        const std::string name = it->path().filename().string();
        // `is_directory` looks through links, so the second test is what keeps a linked folder
        // from being entered, which could lead outside the tree or round in a loop.
        if (it->is_directory(error) && !it->is_symlink(error)) {
            // For "res/", a file b.png in it is listed as "res//b.png", but a.png in its subfolder
            // ui as "res/ui/a.png".
            listFilesRecursive(folder.ends_with('/') ? folder + name : folder + '/' + name, list);
        } else {
            list.push_back(folder + '/' + name);
        }
    }
}

void removeFilesNotInList(const std::string& folder, const std::vector<std::string>& keep)
{
    if (folder.empty())
        return;
    // Entries must be spelled just as the listing spells them: "res/b.png" does not protect a file
    // listed as "res//b.png".
    const std::set<std::string, std::less<>> kept(keep.begin(), keep.end());
    std::vector<std::string> found;
    // The listing is complete before the first deletion, so no folder changes while it is being
    // walked. Folders are not in it and remain, even when emptied.
    listFilesRecursive(folder, found);
    for (const std::string& path : found) {
        std::error_code ignored;
        if (!kept.contains(path))
            std::filesystem::remove(path, ignored);
    }
}
