#pragma once

#include "imageio/band_road.h"
#include "imageio/provider_kind.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

/// Writes a thumbnail file, JPEG at the highest quality, atomically. Only
/// directly inside `cacheDir`, which must be a real folder (it is made when
/// missing): any other place, a link or a name with a folder part is refused
/// with EACCES and nothing is written.
std::error_code writeThumbnailFile(const std::filesystem::path& cacheDir, const std::filesystem::path& thumbnail,
                                   const imageio::RgbaImage& picture);

/// The picture of a JPEG, PNG or TIFF file scaled by `scale` (at most 1),
/// upright; nothing, with a log line, when it cannot be decoded or the
/// thumbnail switch (`ImageLoader`) is off before one of its bands.
std::optional<imageio::RgbaImage> scaledPicture(const std::filesystem::path& path, float scale);
/// The same from a decoder that is already open.
std::optional<imageio::RgbaImage> scaledPicture(imageio::RowDecoder& decoder, float scale);

/// Makes the cached thumbnails of the documents folder's pictures on its own
/// worker thread, in two passes: ordinary pictures and embedded RAW previews
/// first, newest request first; full RAW decodes last. Each thumbnail is made
/// under the RAW mutex. Owned: the destructor stops the pass and joins.
class ThumbnailBackgroundCreator {
public:
    struct Request {
        std::filesystem::path fileName;   ///< the picture
        std::filesystem::path thumbnailName;  ///< the thumbnail file, inside the cache folder
        float scaleFactor = 1.0f;
        /// Called on the worker with the thumbnail, or null when there is none;
        /// the caller moves it to the main thread and marks the file.
        std::function<void(const imageio::RgbaImage*)> update;
    };
    using Maker = std::function<std::optional<imageio::RgbaImage>(const Request&)>;

    /// `preview` makes the first pass's pictures, `fullRaw` decodes RAW files
    /// whose preview gave nothing.
    ThumbnailBackgroundCreator(std::filesystem::path cacheDir, Maker preview, Maker fullRaw);
    ~ThumbnailBackgroundCreator();
    ThumbnailBackgroundCreator(const ThumbnailBackgroundCreator&) = delete;
    ThumbnailBackgroundCreator& operator=(const ThumbnailBackgroundCreator&) = delete;

    /// Queues a request at the front; an older one for the same file goes.
    /// A RAW file already waiting for the second pass is not queued again.
    /// Either way a pass that was broken off starts again.
    void addFile(Request request);

    /// The running pass stops before its next file.
    void breakThread();

    /// Waits until no pass runs and nothing can start one.
    void waitUntilIdle();

private:
    void run();
    bool hasWork() const;
    void serve(Request& request, const Maker& maker, bool firstPass);

    std::filesystem::path m_cacheDir;
    Maker m_preview;
    Maker m_fullRaw;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Request> m_files;
    std::deque<Request> m_unthumbed_files;
    bool m_creating = false;
    bool m_break = false;
    bool m_quit = false;
    std::thread m_worker;
};
