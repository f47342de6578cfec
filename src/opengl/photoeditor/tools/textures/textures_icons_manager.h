#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class DataArchive;

/// The process-wide archive of one texture category's icons, which the
/// textures list shows. The Textures tool opens it for the category it opens
/// and deletes it when it changes category or goes. Main thread only.
class TexturesIconsManager {
public:
    /// The archive, made unopened on first use.
    static DataArchive* instance();
    /// Deletes the archive (closing it); the next `instance` makes a new one.
    static void destroyInstance();
    /// Whether an archive object exists now (without making one).
    static bool exists();
};

/// An icon decoded from an archive to RGBA.
struct ArchiveIcon {
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
};

/// The entry `entry` of `archive` decoded by its extension (".jpg" or ".png",
/// case-sensitive) to four bytes a pixel. Nothing, with a log line, for a name
/// without an extension, another extension, a closed archive, an entry that
/// does not decode, or a picture whose size or channels are not those of an
/// RGBA icon: the archives are downloaded, so nothing in them is trusted.
[[nodiscard]] std::optional<ArchiveIcon> loadImageFromArchive(DataArchive* archive, const std::string& entry);
