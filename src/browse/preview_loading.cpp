#include "browse/preview_loading.h"

#include "browse/background_thumb_loader.h"
#include "browse/image_picker.h"
#include "imageio/box_downscaler.h"
#include "imageio/image_loader.h"
#include "imageio/provider_kind.h"
#include "imageio/raw_image_provider.h"
#include "imageio/raw_mutex.h"
#include "imageio/thumbnail_creator.h"
#include "platform/operation_queue.h"
#include "platform/run_loop.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <mutex>
#include <unordered_map>

namespace browse {

namespace fs = std::filesystem;

namespace {

/// The longer side of a document's thumbnail, in pixels.
constexpr double kThumbnailSide = 400;
/// The previews kept in memory, in bytes of pixels.
constexpr std::size_t kPreviewCacheBytes = 32u << 20;

/// Shrinks `picture` so that its longer side is at most `side`.
imageio::RgbaImage shrink(imageio::RgbaImage picture, double side)
{
    const int longer = std::max(picture.size.width, picture.size.height);
    if (longer <= side || longer <= 0)
        return picture;
    const double scale = side / longer;
    const int width = std::max(1, static_cast<int>(std::lround(picture.size.width * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(picture.size.height * scale)));
    BoxDownscaler downscaler(picture.size.width, picture.size.height, width, height);
    imageio::RgbaImage out;
    out.size = {width, height};
    out.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    downscaler.addRows(picture.pixels.data(), out.pixels.data(), picture.size.height);
    return out;
}

ui::Image toImage(const imageio::RgbaImage& picture)
{
    if (picture.size.width <= 0 || picture.size.height <= 0)
        return {};
    return ui::Image::fromRGBA(picture.size.width, picture.size.height, picture.pixels);
}

/// A RAW file's own preview brought to `side`, whatever the preview's own
/// size; none when the file has none. The caller holds the RAW mutex.
std::optional<imageio::RgbaImage> embeddedRawPreview(const fs::path& path, double side)
{
    std::optional<imageio::RgbaImage> embedded = RAWImageProvider::resizeImageToScale(1.0f, path);
    if (!embedded)
        return std::nullopt;
    return shrink(std::move(*embedded), side);
}

std::optional<imageio::RgbaImage> previewPicture(const fs::path& path, double side)
{
    if (isRawFileName(path.filename().string())) {
        const RawMutexLock raw;
        if (std::optional<imageio::RgbaImage> embedded = embeddedRawPreview(path, side))
            return embedded;
        // Without a preview of its own a RAW file is converted whole, as a
        // document's is, when it is small enough for the pixel budget.
        const RAWImageProvider::RawInfo info = RAWImageProvider::getRawInfo(path);
        const double pixels = double(info.width) * double(info.height);
        if (!info.decodable || info.jpegThumbnail || pixels <= 0 || pixels > kDefaultPixelBudget * 1.5)
            return std::nullopt;
        const float scale = static_cast<float>(std::min(1.0, side / std::max(info.width, info.height)));
        std::optional<imageio::RgbaImage> whole = RAWImageProvider::resizeRawImageToScale(scale, path);
        if (!whole)
            return std::nullopt;
        return shrink(std::move(*whole), side);
    }
    const base::IntSize size = platform::PhotoLibrary::pixelSize(platform::Asset{path, {}, {}});
    if (size.width <= 0 || size.height <= 0)
        return std::nullopt;
    const double scale = std::min(1.0, side / std::max(size.width, size.height));
    std::optional<imageio::RgbaImage> picture = scaledPicture(path, static_cast<float>(scale));
    if (!picture)
        return std::nullopt;
    // The decoder reduces by eighths; the rest is averaged here.
    return shrink(std::move(*picture), side);
}

}  // namespace

ui::Image makePreview(const fs::path& path, double side)
{
    const std::optional<imageio::RgbaImage> picture = previewPicture(path, side);
    return picture ? toImage(*picture) : ui::Image();
}

// The cache.

struct PreviewCache::State {
    struct Entry {
        std::string key;
        ui::Image image;
        std::size_t bytes = 0;
    };
    mutable std::mutex mutex;
    std::size_t limit = 0;
    std::size_t bytes = 0;
    mutable std::list<Entry> entries;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index;
};

namespace {

/// The file's identity as far as a preview goes: path, size, date and the
/// preview's side. Empty when the file cannot be looked at.
std::string cacheKey(const fs::path& path, double side)
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error)
        return {};
    const auto date = fs::last_write_time(path, error);
    if (error)
        return {};
    return path.string() + '\n' + std::to_string(size) + '\n' + std::to_string(date.time_since_epoch().count()) +
           '\n' + std::to_string(std::lround(side));
}

}  // namespace

PreviewCache& PreviewCache::shared()
{
    static PreviewCache cache(kPreviewCacheBytes);
    return cache;
}

PreviewCache::PreviewCache(std::size_t byteLimit) : m_state(std::make_shared<State>())
{
    m_state->limit = byteLimit;
}

ui::Image PreviewCache::find(const fs::path& path, double side) const
{
    const std::string key = cacheKey(path, side);
    if (key.empty())
        return {};
    const std::lock_guard lock(m_state->mutex);
    const auto it = m_state->index.find(key);
    if (it == m_state->index.end())
        return {};
    m_state->entries.splice(m_state->entries.begin(), m_state->entries, it->second);
    return it->second->image;
}

void PreviewCache::insert(const fs::path& path, double side, const ui::Image& image)
{
    if (image.isNull())
        return;
    const std::string key = cacheKey(path, side);
    if (key.empty())
        return;
    const base::IntSize pixels = image.pixelSize();
    const std::size_t bytes = static_cast<std::size_t>(pixels.width) * pixels.height * 4;
    const std::lock_guard lock(m_state->mutex);
    State& s = *m_state;
    if (const auto it = s.index.find(key); it != s.index.end()) {
        s.bytes -= it->second->bytes;
        s.entries.erase(it->second);
        s.index.erase(it);
    }
    s.entries.push_front({key, image, bytes});
    s.index[key] = s.entries.begin();
    s.bytes += bytes;
    while (s.bytes > s.limit && s.entries.size() > 1) {
        s.bytes -= s.entries.back().bytes;
        s.index.erase(s.entries.back().key);
        s.entries.pop_back();
    }
}

void PreviewCache::clear()
{
    const std::lock_guard lock(m_state->mutex);
    m_state->entries.clear();
    m_state->index.clear();
    m_state->bytes = 0;
}

std::size_t PreviewCache::bytes() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->bytes;
}

ui::Image readyPreview(const platform::Asset& asset, double side)
{
    ui::Image image = PreviewCache::shared().find(asset.path, side);
    if (image.isNull())
        image = BackgroundThumbLoader::sharedThumbLoader().getImageForAsset(asset, side);
    return image;
}

// The job.

std::shared_ptr<LoadFullScreenImageOperation> LoadFullScreenImageOperation::withAsset(
    platform::Asset asset, std::weak_ptr<LoadFullScreenImageOperationDelegate> delegate, double side)
{
    std::shared_ptr<LoadFullScreenImageOperation> job(new LoadFullScreenImageOperation());
    job->m_asset = std::move(asset);
    job->m_delegate = std::move(delegate);
    job->m_side = side;
    return job;
}

std::shared_ptr<LoadFullScreenImageOperation> LoadFullScreenImageOperation::withFileInfo(
    std::shared_ptr<FileInfo> info, std::weak_ptr<LoadFullScreenImageOperationDelegate> delegate,
    fs::path thumbnailCache)
{
    std::shared_ptr<LoadFullScreenImageOperation> job(new LoadFullScreenImageOperation());
    job->m_fileInfo = std::move(info);
    job->m_delegate = std::move(delegate);
    job->m_cache = std::move(thumbnailCache);
    return job;
}

void LoadFullScreenImageOperation::enqueue()
{
    ImagePicker::sharedOperationQueue().add([job = shared_from_this()] { job->main(); });
}

void LoadFullScreenImageOperation::main()
{
    if (m_cancelled || m_delegate.expired())
        return;
    ImageLoader::enableThumbnailLoad(true);
    ui::Image image;
    bool written = false;
    if (m_fileInfo) {
        const std::optional<imageio::RgbaImage> picture = previewPicture(m_fileInfo->fileName, kThumbnailSide);
        if (picture) {
            // Written only inside the cache, whatever the record says.
            written = !writeThumbnailFile(m_cache, m_fileInfo->thumbnailName, *picture);
            image = toImage(*picture);
        }
    } else {
        // The background loader may have collected it while the job waited.
        image = readyPreview(m_asset, m_side);
        if (image.isNull())
            image = makePreview(m_asset.path, m_side);
        PreviewCache::shared().insert(m_asset.path, m_side, image);
    }
    if (written) {
        platform::RunLoop::main().post([info = m_fileInfo] { info->thumbnailExists = true; });
    }
    // A picture that cannot be made is delivered as a null image: the
    // placeholder shows instead.
    if (m_cancelled)
        return;
    platform::RunLoop::main().post([job = shared_from_this(), image] {
        if (job->m_cancelled)
            return;
        if (const std::shared_ptr<LoadFullScreenImageOperationDelegate> delegate = job->m_delegate.lock())
            delegate->showLoadedImage(image);
    });
}

namespace {

std::unique_ptr<ThumbnailBackgroundCreator>& sharedCreator()
{
    static std::unique_ptr<ThumbnailBackgroundCreator> creator;
    return creator;
}

}  // namespace

ThumbnailBackgroundCreator& sharedThumbnailCreator(const fs::path& cache)
{
    std::unique_ptr<ThumbnailBackgroundCreator>& creator = sharedCreator();
    static fs::path folder;
    if (!creator || folder != cache) {
        creator.reset();
        folder = cache;
        // The first pass takes what is quick: ordinary pictures at reduced
        // size and RAW files' embedded previews, brought to the thumbnail's
        // side whatever the preview's own size. The creator holds the RAW mutex.
        auto preview = [](const ThumbnailBackgroundCreator::Request& request) -> std::optional<imageio::RgbaImage> {
            if (isRawFileName(request.fileName.filename().string()))
                return embeddedRawPreview(request.fileName, kThumbnailSide);
            return scaledPicture(request.fileName, request.scaleFactor);
        };
        auto fullRaw = [](const ThumbnailBackgroundCreator::Request& request) {
            return RAWImageProvider::resizeRawImageToScale(request.scaleFactor, request.fileName);
        };
        creator = std::make_unique<ThumbnailBackgroundCreator>(cache, preview, fullRaw);
    }
    return *creator;
}

void breakSharedThumbnailCreator()
{
    if (const std::unique_ptr<ThumbnailBackgroundCreator>& creator = sharedCreator())
        creator->breakThread();
}

}  // namespace browse
