#include "browse/background_thumb_loader.h"

#include "base/log.h"
#include "browse/preview_loading.h"
#include "imageio/image_loader.h"

#include <exception>

namespace browse {

namespace {

std::size_t bytesOf(const ui::Image& image)
{
    const base::IntSize pixels = image.pixelSize();
    return static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height) * 4;
}

}  // namespace

BackgroundThumbLoader& BackgroundThumbLoader::sharedThumbLoader()
{
    // The cache is made first, so that it outlives the loader's last pass.
    PreviewCache::shared();
    static BackgroundThumbLoader loader([](const platform::Asset& asset, double side) {
        // A preview the tiles made already is not made again.
        ui::Image image = PreviewCache::shared().find(asset.path, side);
        return image.isNull() ? makePreview(asset.path, side) : image;
    });
    return loader;
}

BackgroundThumbLoader::BackgroundThumbLoader(Maker maker) : m_maker(std::move(maker))
{
    m_assets.reserve(kCapacity);
    m_images.reserve(kCapacity);
    // Made with an empty pass, which ends at once.
    m_passWanted = true;
    m_worker = std::thread([this] { run(); });
}

BackgroundThumbLoader::~BackgroundThumbLoader()
{
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
        m_loading = false;
    }
    m_wake.notify_all();
    m_worker.join();
}

void BackgroundThumbLoader::addAssets(const std::vector<platform::Asset>& assets, double side)
{
    {
        const std::lock_guard lock(m_mutex);
        if (side != m_side) {
            // Pictures of another size are of no use to the tiles.
            m_side = side;
            ++m_generation;
            m_images.clear();
            m_bytes = 0;
        }
        m_assets.insert(m_assets.end(), assets.rbegin(), assets.rend());
        m_passWanted = true;
    }
    m_wake.notify_all();
}

void BackgroundThumbLoader::clearData()
{
    const std::lock_guard lock(m_mutex);
    m_loading = false;
    m_passWanted = false;
    ++m_generation;
    m_assets.clear();
    m_images.clear();
    m_bytes = 0;
}

ui::Image BackgroundThumbLoader::getImageForAsset(const platform::Asset& asset, double side) const
{
    const std::lock_guard lock(m_mutex);
    if (side != m_side)
        return {};
    const auto it = m_images.find(asset.path.string());
    return it == m_images.end() ? ui::Image() : it->second;
}

std::vector<platform::Asset> BackgroundThumbLoader::assets() const
{
    const std::lock_guard lock(m_mutex);
    return m_assets;
}

void BackgroundThumbLoader::waitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [&] { return !m_loading && !m_passWanted; });
}

void BackgroundThumbLoader::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_quit || m_passWanted; });
        if (m_quit)
            return;
        m_passWanted = false;
        backgroundFileLoading(lock);
        m_idle.notify_all();
    }
}

void BackgroundThumbLoader::backgroundFileLoading(std::unique_lock<std::mutex>& lock)
{
    m_loading = true;
    m_images.clear();
    m_bytes = 0;
    const std::uint64_t generation = m_generation;
    const double side = m_side;
    // Previews are decoded whatever the photo browser switched off before.
    ImageLoader::enableThumbnailLoad(true);
    // The count is read anew before each asset: an album added meanwhile
    // is collected in the same pass.
    for (std::size_t i = 0; i < m_assets.size(); ++i) {
        if (!m_loading || m_bytes >= kByteLimit)
            break;
        const platform::Asset asset = m_assets[i];
        lock.unlock();
        ui::Image image;
        try {
            image = m_maker(asset, side);
        } catch (const std::exception& e) {
            BRELVO_WARN("preview of %s: %s", asset.path.c_str(), e.what());
        }
        lock.lock();
        // A clear while the picture was made: it belongs to no album now.
        if (generation != m_generation)
            break;
        if (!image.isNull()) {
            m_bytes += bytesOf(image);
            m_images[asset.path.string()] = std::move(image);
        }
    }
    // Assets added during the pass were collected by it; after a clear or
    // a change of size the pass asked for meanwhile starts afresh.
    if (generation == m_generation)
        m_passWanted = false;
    m_loading = false;
}

}  // namespace browse
