/*
 * Presents a folder tree on disk as albums and photos, makes thumbnails and saves new photos.
 * Albums come from the root and its direct sub-folders, and each is described by listing its
 * photos, so nothing is cached and a call costs directory reads. File URLs lead back to assets
 * through assetForUrl, which checks the path again. Most disk errors shorten or empty a result
 * instead of throwing, while saving reports them through an error code.
 */
#include "platform/photo_library.h"

#include "base/files.h"
#include "platform/folders.h"
#include "platform/ui/qt_bridge.h"

#include <QImageReader>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace platform {

namespace {

namespace fs = std::filesystem;

// The lambda takes unsigned char because std::toupper is undefined for negative values, which
// plain char can give for non-ASCII bytes.
std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

bool isHidden(const fs::path& p)
{
    const std::string name = p.filename().string();
    return !name.empty() && name.front() == '.';
}

// Full encoding turns "a b.jpg" into "a%20b.jpg"; assetForUrl undoes it.
std::string fileUrl(const fs::path& p)
{
    return QUrl::fromLocalFile(QString::fromStdString(p.string())).toString(QUrl::FullyEncoded).toStdString();
}

}  // namespace

PhotoLibrary::PhotoLibrary() : m_root(picturesFolder()) {}

PhotoLibrary::PhotoLibrary(fs::path root) : m_root(std::move(root)) {}

const std::vector<std::string>& PhotoLibrary::acceptedExtensions()
{
    static const std::vector<std::string> list = {
        "JPG", "JPEG", "PNG", "TIF", "TIFF", "NEF", "CR2", "ARW", "NRW", "ORF", "R3D", "SRW", "X3F", "PTX", "PEF",
        "RAF", "DNG", "3FR", "SRF", "SR2", "BAY", "CRW", "DCR", "KDC", "RW2", "ERF", "MEF", "MRW", "RAW", "RWL"};
    return list;
}

bool PhotoLibrary::isAccepted(const fs::path& file)
{
    std::string extension = file.extension().string();
    // The extension includes its dot: "photo.jpg" gives ".jpg", while "photo." gives just "." and
    // is refused here.
    if (extension.size() < 2)
        return false;
    extension = upper(extension.substr(1));
    const auto& list = acceptedExtensions();
    return std::find(list.begin(), list.end(), extension) != list.end();
}

bool PhotoLibrary::isAccessible() const
{
    std::error_code error;
    const auto status = fs::status(m_root, error);
    if (error || !fs::is_directory(status))
        return false;
    // A folder can exist and still refuse to be listed, so opening it is the real test.
    fs::directory_iterator probe(m_root, error);
    return !error;
}

Album PhotoLibrary::describe(const fs::path& folder, AlbumType type) const
{
    Album album;
    album.folder = folder;
    album.type = type;
    album.name = type == AlbumType::KSavedPhotos ? folder.filename().string() : folder.filename().string();
    // A path such as "/" has no last component, so the full path serves as the name.
    if (album.name.empty())
        album.name = folder.string();
    std::error_code error;
    // The id is built from the path below the root: a sub-folder "Trips" gets "album:Trips".
    const fs::path relative = fs::relative(folder, m_root, error);
    album.persistentId = type == AlbumType::KSavedPhotos ? std::string("saved-photos") : "album:" + relative.string();
    album.assetCount = int(assets(album).size());
    return album;
}

std::vector<Album> PhotoLibrary::albums() const
{
    std::vector<Album> found;
    if (!isAccessible())
        return found;
    Album saved = describe(m_root, AlbumType::KSavedPhotos);
    std::error_code error;
    for (fs::directory_iterator it(m_root, error), end; !error && it != end; it.increment(error)) {
        const fs::directory_entry& entry = *it;
        // Kept apart from the loop's own error, so that one entry with an unreadable status does
        // not end the listing.
        std::error_code statusError;
        // is_directory follows links, so the link test is needed as well to leave linked folders
        // out.
        if (entry.is_symlink(statusError) || !entry.is_directory(statusError) || isHidden(entry.path()))
            continue;
        Album album = describe(entry.path(), AlbumType::KAlbum);
        if (album.assetCount > 0)
            found.push_back(std::move(album));
    }
    std::sort(found.begin(), found.end(), [](const Album& a, const Album& b) {
        // Names that differ only in case fall back to the exact comparison, which puts "Trip"
        // before "trip" on every call.
        const std::string la = lower(a.name), lb = lower(b.name);
        return la != lb ? la < lb : a.name < b.name;
    });
    // Inserted after the sort, which would otherwise place it by name.
    if (saved.assetCount > 0)
        found.insert(found.begin(), std::move(saved));
    return found;
}

std::optional<Album> PhotoLibrary::albumWithId(const std::string& persistentId) const
{
    // Searches the list that albums() builds, so an album whose last photo is gone is no longer
    // found.
    for (Album& album : albums())
        if (album.persistentId == persistentId)
            return album;
    return std::nullopt;
}

std::vector<Asset> PhotoLibrary::assets(const Album& album) const
{
    std::vector<Asset> photos;
    std::error_code error;
    for (fs::directory_iterator it(album.folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& p = it->path();
        std::error_code statusError;
        if (!it->is_regular_file(statusError) || isHidden(p) || !isAccepted(p))
            continue;
        // isAccepted has ensured at least one character after the dot, so substr(1) is valid.
        photos.push_back({p, upper(p.extension().string().substr(1)), fileUrl(p)});
    }
    // Directory iteration has no defined order, so sorting makes the result repeatable.
    std::sort(photos.begin(), photos.end(), [](const Asset& a, const Asset& b) { return a.path < b.path; });
    return photos;
}

std::optional<Asset> PhotoLibrary::assetForUrl(const std::string& url) const
{
    const QUrl parsed(QString::fromStdString(url));
    if (!parsed.isValid() || !parsed.isLocalFile())
        return std::nullopt;
    std::error_code error;
    // Links and ".." are resolved before the comparison. It then goes component by component, so
    // with the root "/p/Pics" the path "/p/Pics2/a.jpg" does not match, though it would as a plain
    // string prefix.
    const fs::path p = fs::weakly_canonical(fs::path(parsed.toLocalFile().toStdString()), error);
    const fs::path root = fs::weakly_canonical(m_root, error);
    if (error)
        return std::nullopt;
    // Only photos inside the library are its assets.
    const auto [rootEnd, unused] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
    if (rootEnd != root.end() || !fs::is_regular_file(p, error) || !isAccepted(p))
        return std::nullopt;
    return Asset{p, upper(p.extension().string().substr(1)), fileUrl(p)};
}

ui::Image PhotoLibrary::thumbnail(const Asset& asset, double side, bool square)
{
    QImageReader reader(QString::fromStdString(asset.path.string()));
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    const int target = std::max(1, int(std::lround(side)));
    if (full.isValid() && !full.isEmpty()) {
        // For 4000x3000 and a side of 300, fitting scales by 0.075 to 300x225. The square case
        // scales by 0.1 to 400x300, so that the shorter side still fills the square.
        const double scale = square ? double(target) / std::min(full.width(), full.height())
                                    : double(target) / std::max(full.width(), full.height());
        // Small pictures are not enlarged. The lower bound of 1 matters for thin strips: 10000x10
        // at 300 would otherwise round to a height of 0.
        if (scale < 1)
            reader.setScaledSize(QSize(std::max(1, int(std::lround(full.width() * scale))),
                                       std::max(1, int(std::lround(full.height() * scale)))));
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (square) {
        // Cuts the middle square: 400x300 loses 50 columns on each side.
        const int s = std::min(image.width(), image.height());
        image = image.copy((image.width() - s) / 2, (image.height() - s) / 2, s, s);
        // Still needed when the reader could not tell the size beforehand and so decoded at full
        // size.
        if (s > target)
            image = image.scaled(target, target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else if (std::max(image.width(), image.height()) > target) {
        image = image.scaled(target, target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return ui::imageFromQt(std::move(image));
}

base::IntSize PhotoLibrary::pixelSize(const Asset& asset)
{
    QImageReader reader(QString::fromStdString(asset.path.string()));
    reader.setAutoTransform(true);
    const QSize s = reader.size();
    if (!s.isValid())
        return {};
    // An upright size, as the photo will be shown.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    // A quarter turn swaps the sides: a stored 4000x3000 is reported as 3000x4000. The flag's bit
    // is also set in the 270 degree turn.
    return turned ? base::IntSize{s.height(), s.width()} : base::IntSize{s.width(), s.height()};
}

fs::path PhotoLibrary::saveNewPhoto(std::span<const std::uint8_t> bytes, const std::string& stem,
                                    const std::string& extension, std::error_code& error) const
{
    return saveNewPhoto(base::sourceOf(bytes), stem, extension, error);
}

fs::path PhotoLibrary::saveNewPhoto(const base::ByteSource& bytes, const std::string& stem,
                                    const std::string& extension, std::error_code& error) const
{
    error.clear();
    fs::create_directories(m_root, error);
    if (error)
        return {};
    // Another process may take a free name first: try the next one.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path path = base::firstFreeName(m_root, stem, extension);
        error = base::writeNewFile(path, bytes);
        // Only a taken name leads to another attempt; success and other errors end the loop at
        // once.
        if (error != std::errc::file_exists)
            return error ? fs::path() : path;
    }
    // After 100 taken names error still holds file_exists, so the caller sees the failure.
    return {};
}

}  // namespace platform
