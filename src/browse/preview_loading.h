#pragma once

#include "browse/documents_manager.h"
#include "platform/photo_library.h"
#include "platform/ui/image.h"

#include <atomic>
#include <filesystem>
#include <memory>

class ThumbnailBackgroundCreator;

namespace platform {
class OperationQueue;
}

namespace browse {

/// A picture of the file at most `side` pixels on its longer side, upright:
/// a RAW file gives its embedded preview (under the RAW mutex), the others
/// are decoded at reduced size. Null when the file does not decode. Any thread.
ui::Image makePreview(const std::filesystem::path& path, double side);

/// Recently made previews, so that a row scrolled back into view shows its
/// pictures at once. Bounded by the bytes it holds; the least recently used
/// go first. A file that changed (size or date) misses. Any thread.
class PreviewCache {
public:
    static PreviewCache& shared();
    explicit PreviewCache(std::size_t byteLimit);

    ui::Image find(const std::filesystem::path& path, double side) const;
    void insert(const std::filesystem::path& path, double side, const ui::Image& image);
    void clear();
    std::size_t bytes() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

/// A library photo's preview that is ready now: one the tiles made and the
/// cache still holds, else the one the background loader collected; null
/// when neither has it. Any thread.
ui::Image readyPreview(const platform::Asset& asset, double side);

/// Receives a preview on the main thread.
class LoadFullScreenImageOperationDelegate {
public:
    virtual ~LoadFullScreenImageOperationDelegate() = default;
    /// A null image when none could be made.
    virtual void showLoadedImage(const ui::Image& image) = 0;
};

/// A queued job that makes a preview of a library photo (asset mode) or of
/// a document (file mode, which also writes the document's thumbnail into
/// the cache) and hands it to its delegate on the main thread. A job whose
/// delegate has gone by the time it runs or finishes does nothing more.
class LoadFullScreenImageOperation final : public std::enable_shared_from_this<LoadFullScreenImageOperation> {
public:
    static std::shared_ptr<LoadFullScreenImageOperation> withAsset(
        platform::Asset asset, std::weak_ptr<LoadFullScreenImageOperationDelegate> delegate, double side);
    static std::shared_ptr<LoadFullScreenImageOperation> withFileInfo(
        std::shared_ptr<FileInfo> info, std::weak_ptr<LoadFullScreenImageOperationDelegate> delegate,
        std::filesystem::path thumbnailCache);

    /// Puts the job on the picker's shared queue.
    void enqueue();
    /// Forgets the delegate: nothing is delivered any more.
    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }
    /// The work itself; the queue's thread runs it.
    void main();

private:
    LoadFullScreenImageOperation() = default;

    std::weak_ptr<LoadFullScreenImageOperationDelegate> m_delegate;
    platform::Asset m_asset;
    double m_side = 0;
    std::shared_ptr<FileInfo> m_fileInfo;
    std::filesystem::path m_cache;
    std::atomic<bool> m_cancelled{false};
};

/// The process-wide maker of the documents' cached thumbnails, over the
/// cache folder given; a call with another folder replaces it. Main thread.
ThumbnailBackgroundCreator& sharedThumbnailCreator(const std::filesystem::path& cache);
/// Stops the running pass of that maker, if there is one, after its current
/// file; the queue keeps the rest. Opening a photo comes first.
void breakSharedThumbnailCreator();

}  // namespace browse
