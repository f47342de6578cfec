#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace browse {

/// One file of the documents folder. Shared between the folder's listing,
/// the tile that shows it and the thumbnail maker, which update the
/// thumbnail fields in place; those fields belong to the main thread except
/// `thumbnailExists`, which the maker also sets.
struct FileInfo {
    using Date = std::filesystem::file_time_type;

    /// The file's full path.
    std::filesystem::path fileName;
    /// The cached thumbnail's path, always inside the thumbnail cache.
    std::filesystem::path thumbnailName;
    /// The file at `thumbnailName` exists and is current.
    bool thumbnailExists = false;
    /// No thumbnail can be made: the tile shows the placeholder.
    bool noThumbnail = false;
    /// The file is small enough to be shown as it is, without a cache file.
    bool showsItself = false;
    /// The extension in upper case, as matched ("JPG", "NEF").
    std::string fileExtension;
    std::uintmax_t fileSize = 0;
    /// Absent when the file's attributes cannot be read.
    std::optional<Date> modificationDate;
    /// 400 over the picture's longer side, set when a thumbnail must be made.
    double scaleFactor = 0;
};

/// Where the documents and their thumbnails lie.
struct DocumentsFolders {
    std::filesystem::path documents;
    /// The thumbnail cache; everything in it may be made again.
    std::filesystem::path thumbnails;

    /// The program's own: "Documents" in the private data folder, and
    /// "Thumbnails" in the private cache folder.
    static DocumentsFolders standard();
};

/// The documents folder as an album: a flat listing of its regular files
/// of the accepted kinds, and the thumbnail cache kept beside it.
///
/// The cache holds one JPEG per document, named after the document's whole
/// file name, and a register of the documents' modification dates that
/// tells a changed or vanished file from a known one; a scan deletes the
/// thumbnails of both. Only the cache is ever written or deleted in: the
/// documents themselves are only read. Main thread.
class DocumentsManager {
public:
    /// Scans at once.
    explicit DocumentsManager(DocumentsFolders folders = DocumentsFolders::standard());

    /// Rescans the folder; true when it holds at least one accepted file.
    /// The list is emptied and refilled, so its holders see the new scan.
    bool update();

    const std::shared_ptr<std::vector<std::shared_ptr<FileInfo>>>& items() const { return m_items; }
    const DocumentsFolders& folders() const { return m_folders; }
    /// The register as the last scan with files wrote it.
    const std::map<std::string, FileInfo::Date>& modifiedDates() const { return m_modifiedDates; }

    /// The 30 accepted extensions, upper case.
    static const std::vector<std::string>& supportedExtensions();
    /// The thumbnail path of a document in `cache`: its whole file name
    /// followed by "~thumbnail.jpg", so that a.JPG and a.NEF keep theirs apart.
    static std::filesystem::path thumbnailPath(const std::filesystem::path& cache,
                                               const std::filesystem::path& document);
    /// The register's path in `cache`.
    static std::filesystem::path registerPath(const std::filesystem::path& cache);

private:
    std::optional<std::map<std::string, FileInfo::Date>> readRegister() const;
    void writeRegister() const;
    void removeThumbnail(const std::filesystem::path& document) const;

    DocumentsFolders m_folders;
    std::shared_ptr<std::vector<std::shared_ptr<FileInfo>>> m_items =
        std::make_shared<std::vector<std::shared_ptr<FileInfo>>>();
    std::map<std::string, FileInfo::Date> m_modifiedDates;
};

/// Where a document tile takes its picture from.
enum class ThumbnailSource {
    KCached,       ///< the current thumbnail file
    KPlaceholder,  ///< nothing can be shown: the "filter_none" picture
    KItself,       ///< a JPEG or PNG of at most 400 pixels is its own picture
    KMake,         ///< a thumbnail must be made in the background
};

/// The pixel budget of a desktop when no host answers.
inline constexpr double kDefaultPixelBudget = 36.0 * 1024 * 1024;

/// Decides, and records in `info`, how its tile gets a picture. `pixelBudget`
/// is the device's working pixel count: a RAW file without an embedded
/// preview that is larger than 1.5 times it is not previewed. Reads only the
/// file's header. Main thread.
ThumbnailSource decideThumbnailSource(FileInfo& info, double pixelBudget);

}  // namespace browse
