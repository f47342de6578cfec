#pragma once

#include "base/files.h"
#include "platform/ui/image.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace platform {

/// The album kinds, with the numbers the browsing screens use.
enum class AlbumType : int { KAlbum = 1, KSavedPhotos = 16 };

/// A folder of photos: the pictures folder itself is the saved-photos album,
/// its sub-folders the other albums.
struct Album {
    std::string name;
    AlbumType type = AlbumType::KAlbum;
    /// Stays the same while the folder keeps its name.
    std::string persistentId;
    std::filesystem::path folder;
    int assetCount = 0;
};

/// One photo of an album.
struct Asset {
    std::filesystem::path path;
    /// The file's extension in upper case, as the browsing screens show it.
    std::string extension;
    /// A file URL that finds the asset again.
    std::string url;
};

/// The photo library of this desktop over the user's pictures folder. It
/// reads folders and photos and never changes, moves or deletes a file; it
/// only adds new ones with names of their own. Any thread; each call reads
/// the folders afresh.
class PhotoLibrary {
public:
    /// The pictures folder by default.
    PhotoLibrary();
    explicit PhotoLibrary(std::filesystem::path root);

    const std::filesystem::path& root() const { return m_root; }
    /// Whether the library can be read at all: the desktop's "access granted".
    bool isAccessible() const;

    /// Albums holding at least one photo: the saved-photos album first, then
    /// the others by name, ignoring case. Folders reached through links and
    /// hidden folders are left out.
    std::vector<Album> albums() const;
    std::optional<Album> albumWithId(const std::string& persistentId) const;
    /// The album's photos by name, files of the accepted kinds only.
    std::vector<Asset> assets(const Album& album) const;
    /// The asset a URL names, when it lies in the library.
    std::optional<Asset> assetForUrl(const std::string& url) const;

    /// A picture of at most `side` points on its longer side (its shape
    /// kept), or filling a `side` square when `square`. Null when the file
    /// does not decode. Decodes at reduced size where the format allows.
    static ui::Image thumbnail(const Asset& asset, double side, bool square);
    /// Width and height in pixels without decoding the pixels; zero when unknown.
    static base::IntSize pixelSize(const Asset& asset);

    /// Writes `bytes` as a new photo of the saved-photos album under
    /// "<stem>.<extension>" or the first free "<stem>-N.<extension>",
    /// complete or not at all. Returns the path, or sets `error`.
    std::filesystem::path saveNewPhoto(std::span<const std::uint8_t> bytes, const std::string& stem,
                                       const std::string& extension, std::error_code& error) const;
    /// The same with the bytes piece by piece; a failing source fails the save.
    std::filesystem::path saveNewPhoto(const base::ByteSource& bytes, const std::string& stem,
                                       const std::string& extension, std::error_code& error) const;

    /// The 30 accepted extensions, upper case: five ordinary formats, then 25 RAW.
    static const std::vector<std::string>& acceptedExtensions();
    static bool isAccepted(const std::filesystem::path& file);

private:
    Album describe(const std::filesystem::path& folder, AlbumType type) const;
    std::filesystem::path m_root;
};

}  // namespace platform
