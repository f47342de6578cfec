#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The group list of downloadable resources: groups of files, the folder each
/// group's files lie in and every file's expected size. Lines are
/// "category: name, folder" to start a group and "file: name, size" to add a
/// file to it; spaces are ignored, other keys and lines without ':' skipped.
struct ResourceFile {
    std::string name;
    std::int64_t size = 0;

    bool operator==(const ResourceFile&) const = default;
};

struct ResourceGroup {
    std::string name;
    std::string folder;
    std::vector<ResourceFile> files;
};

class ResourceGroupList {
public:
    /// The groups of `text` in the order of their "category" lines. Files
    /// before the first group belong to none and are dropped; a line longer
    /// than 511 characters ends the list.
    [[nodiscard]] static ResourceGroupList parse(std::string_view text);

    /// A copy of the first group of that name; an empty group, logged as
    /// "Bad group name : %s", when there is none.
    [[nodiscard]] ResourceGroup getGroup(std::string_view name) const;
    /// A copy of the group at `index`; an empty group, logged as
    /// "Bad group id : %d", outside [0, count).
    [[nodiscard]] ResourceGroup getGroup(int index) const;
    [[nodiscard]] int count() const { return static_cast<int>(m_groups.size()); }

private:
    std::vector<ResourceGroup> m_groups;
};

/// Whether the file exists and, when `size` is given, holds exactly that many bytes.
[[nodiscard]] bool fileExistsWithSize(const std::string& path, std::optional<std::int64_t> size);

/// Appends the files below `folder` to `list`. Files are named folder + "/" +
/// name; a subfolder is entered as folder + name when `folder` ends in "/" (so
/// files right in such a folder come out with a doubled "/"), else as
/// folder + "/" + name. Links are listed as files, never followed.
void listFilesRecursive(const std::string& folder, std::vector<std::string>& list);

/// Deletes every file `listFilesRecursive` finds below `folder` that `keep`
/// does not name exactly. An empty `folder` does nothing; a file that cannot be
/// deleted stays.
void removeFilesNotInList(const std::string& folder, const std::vector<std::string>& keep);
