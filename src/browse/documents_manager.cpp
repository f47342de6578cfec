/*
 * Scans the documents folder into a shared list and keeps the thumbnail cache in step with it. A
 * scan builds the list, compares its dates with the register of an earlier scan, deletes the
 * thumbnails that no longer fit and only then writes the new register. The decision on a tile's
 * picture comes later and works on one listed entry: it starts from the thumbnail flag the scan
 * left there and records its own findings beside it.
 */
#include "browse/documents_manager.h"

#include "base/files.h"
#include "base/log.h"
#include "imageio/provider_kind.h"
#include "imageio/raw_image_provider.h"
#include "platform/folders.h"
#include "platform/photo_library.h"

#include <plist/plist.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace browse {

namespace fs = std::filesystem;

namespace {

/// Property-list dates count from the first of January 2001.
constexpr std::int64_t kPlistEpoch = 978307200;
/// The longer side of a made thumbnail, in pixels.
constexpr double kThumbnailSide = 400;
/// A register larger than this is not a register of ours.
constexpr std::uint64_t kRegisterLimit = 16u << 20;

// `plist_t` is a plain pointer to void, hence `unique_ptr<void, ...>`. Freeing the root frees its
// child nodes too, and a null root never reaches the deleter.
struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

std::string upper(std::string text)
{
    // Taken as unsigned char, a byte above 127 stays in the range `toupper` accepts; a negative
    // value would be undefined behaviour.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::int64_t microsecondsSinceUnixEpoch(FileInfo::Date date)
{
    // The file clock's epoch depends on the platform, so the date goes through the system clock,
    // which counts from 1970.
    const auto system = std::chrono::file_clock::to_sys(date);
    return std::chrono::duration_cast<std::chrono::microseconds>(system.time_since_epoch()).count();
}

FileInfo::Date dateFromMicroseconds(std::int64_t micros)
{
    const std::chrono::system_clock::time_point system{std::chrono::microseconds(micros)};
    return std::chrono::file_clock::from_sys(system);
}

/// The register keeps dates as fractions of seconds in a double: they come
/// back to within a microsecond or so, and a file changed within a
/// millisecond of its listing counts as the same.
constexpr std::int64_t kDateToleranceMicros = 1000;

bool sameDate(FileInfo::Date a, FileInfo::Date b)
{
    // The distance counts in both directions: 999 microseconds apart is the same date, 1000 is
    // not, and a file replaced by an older copy counts as changed.
    return std::llabs(microsecondsSinceUnixEpoch(a) - microsecondsSinceUnixEpoch(b)) < kDateToleranceMicros;
}

}  // namespace

DocumentsFolders DocumentsFolders::standard()
{
    return {platform::privateFolderPath(platform::PrivateFolder::KData) / "Documents",
            platform::privateFolderPath(platform::PrivateFolder::KCache) / "Thumbnails"};
}

// `m_items` already has its vector from the member initializer when the scan runs.
DocumentsManager::DocumentsManager(DocumentsFolders folders) : m_folders(std::move(folders)) { update(); }

const std::vector<std::string>& DocumentsManager::supportedExtensions()
{
    // Entries must be upper case and without a dot, because the scan compares them with the
    // upper-cased extension.
    static const std::vector<std::string> extensions = {
        "JPG", "JPEG", "PNG", "TIF", "TIFF", "NEF", "CR2", "ARW", "NRW", "ORF", "R3D", "SRW", "X3F", "PTX", "PEF",
        "RAF", "DNG", "3FR", "SRF", "SR2", "BAY", "CRW", "DCR", "KDC", "RW2", "ERF", "MEF", "MRW", "RAW", "RWL",
    };
    return extensions;
}

fs::path DocumentsManager::thumbnailPath(const fs::path& cache, const fs::path& document)
{
    return cache / (document.filename().string() + "~thumbnail.jpg");
}

fs::path DocumentsManager::registerPath(const fs::path& cache) { return cache / "thumbnails.plist"; }

bool DocumentsManager::update()
{
    // Each scan makes new FileInfo objects, so what was recorded in the old ones (no thumbnail,
    // shows itself, scale) is worked out afresh. A holder of an old object keeps it alive, but it
    // is no longer in the list.
    m_items->clear();
    std::error_code error;
    std::vector<fs::path> entries;
    // A folder that cannot be opened yields no entries and is then handled like an empty one.
    for (fs::directory_iterator it(m_folders.documents, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    // A stable order whatever the file system lists first.
    std::sort(entries.begin(), entries.end());

    const std::vector<std::string>& accepted = supportedExtensions();
    for (const fs::path& path : entries) {
        std::string extension = path.extension().string();
        // The extension comes with its dot: "a.JPG" gives ".JPG", while "a" gives nothing and "a."
        // just the dot, and both of those are skipped.
        if (extension.size() < 2)
            continue;
        extension = upper(extension.substr(1));
        if (std::find(accepted.begin(), accepted.end(), extension) == accepted.end())
            continue;
        std::error_code statusError;
        // This rules out a folder named like a picture. Links are followed here, unlike in the
        // thumbnail check below, where a link does not count as a thumbnail.
        if (!fs::is_regular_file(path, statusError))
            continue;
        auto info = std::make_shared<FileInfo>();
        info->fileName = path;
        info->thumbnailName = thumbnailPath(m_folders.thumbnails, path);
        info->thumbnailExists = fs::is_regular_file(fs::symlink_status(info->thumbnailName, statusError));
        info->fileExtension = extension;
        info->fileSize = fs::file_size(path, statusError);
        // The call resets `statusError` on success, so the test after it speaks of the date alone,
        // whatever the earlier calls left there.
        const FileInfo::Date date = fs::last_write_time(path, statusError);
        if (!statusError)
            info->modificationDate = date;
        m_items->push_back(std::move(info));
    }

    if (m_items->empty()) {
        // Nothing to show: the cache goes with everything in it. A link in
        // its place is removed, never followed.
        fs::remove_all(m_folders.thumbnails, error);
        m_modifiedDates.clear();
        return false;
    }
    if (!fs::exists(fs::symlink_status(m_folders.thumbnails, error)))
        fs::create_directories(m_folders.thumbnails, error);

    // Read before `writeRegister` replaces it. No register at all leaves the existing thumbnails
    // alone; an empty result makes every document unknown, so their thumbnails are deleted.
    const std::optional<std::map<std::string, FileInfo::Date>> old = readRegister();
    m_modifiedDates.clear();
    for (const std::shared_ptr<FileInfo>& info : *m_items) {
        const std::string key = info->fileName.string();
        // A file without a date has nothing to compare: its thumbnail is
        // always made again, and the register leaves it out.
        if (info->modificationDate)
            m_modifiedDates[key] = *info->modificationDate;
        if (!old)
            continue;
        const auto known = old->find(key);
        const bool current = info->modificationDate && known != old->end() &&
                             sameDate(known->second, *info->modificationDate);
        if (!current && info->thumbnailExists) {
            removeThumbnail(info->fileName);
            // Without this the tile would be sent to the file just deleted.
            info->thumbnailExists = false;
        }
    }
    if (old) {
        // Documents that have gone since the last scan are known only from the old register, so
        // their thumbnails are found through its keys.
        for (const auto& [key, date] : *old) {
            const bool listed = std::any_of(m_items->begin(), m_items->end(),
                                            [&key](const auto& info) { return info->fileName.string() == key; });
            if (!listed)
                removeThumbnail(key);
        }
    }
    // Written after the deletions: if the program stops before this point, the old register still
    // shows the same differences and the next scan repeats the work.
    writeRegister();
    return true;
}

void DocumentsManager::removeThumbnail(const fs::path& document) const
{
    std::error_code error;
    const fs::path thumbnail = thumbnailPath(m_folders.thumbnails, document);
    // Only a regular file is removed, not a link or folder of that name. A failed removal is
    // ignored.
    if (fs::is_regular_file(fs::symlink_status(thumbnail, error)))
        fs::remove(thumbnail, error);
}

std::optional<std::map<std::string, FileInfo::Date>> DocumentsManager::readRegister() const
{
    // The two kinds of nothing differ for the caller: `nullopt` means there is no register file,
    // an empty map means there is one but nothing could be taken from it.
    std::error_code error;
    const fs::path path = registerPath(m_folders.thumbnails);
    if (!fs::is_regular_file(fs::symlink_status(path, error)))
        return std::nullopt;
    std::map<std::string, FileInfo::Date> dates;
    const std::optional<std::vector<std::uint8_t>> bytes = base::readFile(path, kRegisterLimit);
    if (!bytes || bytes->empty())
        return dates;
    plist_t parsed = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(bytes->data()), static_cast<std::uint32_t>(bytes->size()),
                      &parsed);
    const PlistPtr root(parsed);
    // Anything but a dictionary counts as an empty register.
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return dates;
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(root.get(), &iter);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        // The key is a copy that must be freed here, while the value still belongs to `root`. A
        // null key marks the end.
        plist_dict_next_item(root.get(), iter, &key, &value);
        if (!key)
            break;
        // An entry that is not a date is passed over, so its document counts as unknown.
        if (value && plist_get_node_type(value) == PLIST_DATE) {
            std::int32_t seconds = 0;
            std::int32_t micros = 0;
            plist_get_date_val(value, &seconds, &micros);
            // Moves the count from 2001 to 1970: a stored 1 s and 500000 microseconds becomes
            // 978307201.5 s.
            dates[key] = dateFromMicroseconds((std::int64_t(seconds) + kPlistEpoch) * 1000000 + micros);
        }
        std::free(key);
    }
    std::free(iter);
    return dates;
}

void DocumentsManager::writeRegister() const
{
    const PlistPtr root(plist_new_dict());
    for (const auto& [key, date] : m_modifiedDates) {
        const std::int64_t micros = microsecondsSinceUnixEpoch(date) - kPlistEpoch * 1000000;
        // Rounding down keeps the microseconds from 0 to 999999 for dates before 2001 as well:
        // -1500000 gives -2 s and 500000, where truncation would give -1 s and -500000.
        const std::int64_t seconds = static_cast<std::int64_t>(std::floor(double(micros) / 1e6));
        // The dictionary takes over the new date node, which is freed with `root`.
        plist_dict_set_item(root.get(), key.c_str(),
                            plist_new_date(static_cast<std::int32_t>(seconds),
                                           static_cast<std::int32_t>(micros - seconds * 1000000)));
    }
    // The binary form keeps the dates' fractions of a second.
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root.get(), &bytes, &length);
    if (!bytes)
        return;
    const std::error_code error = base::writeFileAtomically(registerPath(m_folders.thumbnails),
                                                            std::string_view(bytes, length));
    // The view handed to the write only borrows this buffer, so it is freed afterwards.
    plist_to_bin_free(bytes);
    if (error)
        BRELVO_LOG("thumbnail register not written: %s", error.message().c_str());
}

ThumbnailSource decideThumbnailSource(FileInfo& info, double pixelBudget)
{
    // The order matters: a recorded failure wins over everything else, then a cached file. These
    // early answers spare reading the file again; `KMake` is not recorded, so a repeated call
    // examines the file anew until a thumbnail exists.
    if (info.noThumbnail)
        return ThumbnailSource::KPlaceholder;
    if (info.thumbnailExists)
        return ThumbnailSource::KCached;
    if (info.showsItself)
        return ThumbnailSource::KItself;

    const bool rawName = isRawFileName(info.fileName.string());
    const auto placeholder = [&info] {
        info.noThumbnail = true;
        info.thumbnailExists = false;
        return ThumbnailSource::KPlaceholder;
    };
    base::IntSize size;
    if (rawName) {
        const RAWImageProvider::RawInfo raw = RAWImageProvider::getRawInfo(info.fileName);
        if (!raw.decodable)
            return placeholder();
        // With the default budget of 37748736 pixels the limit is 56623104: without an embedded
        // preview, 8000 x 6000 passes and 10000 x 6000 gets the placeholder.
        if (!raw.jpegThumbnail && pixelBudget * 1.5 < double(raw.width) * double(raw.height))
            return placeholder();
        size = RAWImageProvider::getImageSize(info.fileName);
    } else {
        size = platform::PhotoLibrary::pixelSize(platform::Asset{info.fileName, info.fileExtension, {}});
    }
    // A file whose size cannot be read cannot be previewed.
    if (size.width <= 0 || size.height <= 0)
        return placeholder();
    // 4000 x 3000 gives 0.1. From 1 upwards the longer side is at most 400, yet only a JPEG or PNG
    // then shows itself; a 200 x 100 picture of another kind goes on to be made with a factor of
    // 2.
    const double scale = kThumbnailSide / std::max(size.width, size.height);
    info.scaleFactor = static_cast<float>(scale);
    if (scale >= 1 && !rawName) {
        const ProviderKind kind = imageio::providerKindForFile(info.fileName);
        if (kind == ProviderKind::KJpeg || kind == ProviderKind::KPng) {
            info.showsItself = true;
            return ThumbnailSource::KItself;
        }
    }
    return ThumbnailSource::KMake;
}

}  // namespace browse
