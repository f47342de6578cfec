#pragma once

#include "platform/photo_library.h"
#include "platform/ui/image.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace browse {

/// Collects the previews of an album's photos on a worker thread of its
/// own, the album's last photo first, so that the grid's tiles find theirs
/// ready instead of each waiting for its turn on the picker's queue. The
/// photo grid clears it and gives it the album's photos when it has read
/// them; opening a picked photo clears it. Owned: the destructor stops the
/// pass and joins. Any thread.
class BackgroundThumbLoader {
public:
    /// Makes the preview of an asset at a side in pixels; null when none.
    using Maker = std::function<ui::Image(const platform::Asset&, double side)>;

    /// Room reserved for this many photos.
    static constexpr std::size_t kCapacity = 1000;
    /// The pass stops collecting once its pictures hold this many bytes of
    /// pixels; the tiles of a larger album make the rest themselves.
    static constexpr std::size_t kByteLimit = 256u << 20;

    /// The process-wide loader, made on first request; it makes previews
    /// as the grid's tiles do.
    static BackgroundThumbLoader& sharedThumbLoader();

    explicit BackgroundThumbLoader(Maker maker);
    ~BackgroundThumbLoader();
    BackgroundThumbLoader(const BackgroundThumbLoader&) = delete;
    BackgroundThumbLoader& operator=(const BackgroundThumbLoader&) = delete;

    /// Appends the assets, the last first, and starts a loading pass that
    /// collects every asset held at `side` pixels.
    void addAssets(const std::vector<platform::Asset>& assets, double side);
    /// Stops the running pass before its next asset and forgets every asset
    /// and picture; a picture being made meanwhile is not kept.
    void clearData();
    /// The collected picture of the asset at `side`, or null.
    ui::Image getImageForAsset(const platform::Asset& asset, double side) const;

    /// The assets held, in the order they are collected.
    std::vector<platform::Asset> assets() const;
    /// Waits until no pass runs and none is asked for.
    void waitUntilIdle();

private:
    /// The worker: one loading pass each time one is asked for.
    void run();
    void backgroundFileLoading(std::unique_lock<std::mutex>& lock);

    Maker m_maker;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::vector<platform::Asset> m_assets;
    std::unordered_map<std::string, ui::Image> m_images;
    std::size_t m_bytes = 0;
    double m_side = 0;
    /// Counts the clears, so that a picture made across one is dropped.
    std::uint64_t m_generation = 0;
    bool m_loading = false;
    bool m_passWanted = false;
    bool m_quit = false;
    std::thread m_worker;
};

}  // namespace browse
