// Browsing an album: the time an album of 5,000 photos takes to show its
// grid, from the screen's making until every thumbnail in view is drawn,
// against an album of 50; and the memory of the process after scrolling
// through all 5,000 against after the first 1,000, which shows whether
// scrolling keeps only what is in view and a bounded cache.

#include "bench.h"

#include "browse/image_picker.h"
#include "browse/preview_loading.h"
#include "browse/preview_view_controller.h"
#include "imageio/image_encoder.h"
#include "platform/harness.h"
#include "platform/ui/window.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kSmallAlbum = 50;
constexpr int kLargeAlbum = 5000;
constexpr int kMemoryMark = 1000;
constexpr double kShowLimit = 3.0;
constexpr double kMemoryLimit = 1.1;

/// A photo of 640 × 480 with some detail, as JPEG bytes.
std::vector<std::uint8_t> samplePhoto()
{
    constexpr int kWidth = 640;
    constexpr int kHeight = 480;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * kWidth + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 255 / kWidth);
            p[1] = static_cast<std::uint8_t>(y * 255 / kHeight);
            p[2] = static_cast<std::uint8_t>((x ^ y) & 0xff);
            p[3] = 255;
        }
    return imageio::encodeJpeg({{kWidth, kHeight}, [&](std::uint8_t* rows, int y, int count) {
                                    std::memcpy(rows, &pixels[static_cast<std::size_t>(y) * kWidth * 4],
                                                static_cast<std::size_t>(kWidth) * 4 * count);
                                }});
}

/// An album folder of `count` photos, each a file of its own name.
platform::Album makeAlbum(const fs::path& root, const std::string& name, int count,
                          const std::vector<std::uint8_t>& jpeg)
{
    const fs::path folder = root / name;
    fs::create_directories(folder);
    const fs::path first = folder / "IMG_00000.jpg";
    std::ofstream(first, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()),
                                                 static_cast<std::streamsize>(jpeg.size()));
    for (int i = 1; i < count; ++i) {
        char file[32];
        std::snprintf(file, sizeof file, "IMG_%05d.jpg", i);
        // Files of their own to list and decode; links spare the disk.
        fs::create_hard_link(first, folder / file);
    }
    platform::Album album;
    album.name = name;
    album.folder = folder;
    album.persistentId = name;
    album.assetCount = count;
    return album;
}

/// The grid's delegate: nothing is opened here.
struct Browsing final : browse::PreviewViewControllerDelegate {
    browse::ImagePickerServices services;
    void selectedImagesWithArray(const std::vector<std::shared_ptr<ImageProvider>>&) override {}
    void onShallLoadNewImage() override {}
    bool shouldMixAlphaWithColor() override { return true; }
    bool shouldFixHalfTransparentPixels() override { return false; }
    std::uint64_t imageOpenMode() override { return 3; }
    const browse::ImagePickerServices& loadingServices() override { return services; }
};

bool allDrawn(const browse::PreviewViewController& grid)
{
    const std::vector<browse::PreviewImage*> tiles = grid.visibleTiles();
    for (const browse::PreviewImage* tile : tiles)
        if (tile->imageSize().width <= 0)
            return false;
    return !tiles.empty();
}

void runUntil(platform::Harness& harness, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        harness.advance(0.005);
}

/// Seconds from making the grid until its first screen of thumbnails is drawn.
double showGrid(platform::Harness& harness, ui::Window& window, const platform::Album& album, Browsing& browsing,
                std::shared_ptr<browse::PreviewViewController>* kept = nullptr)
{
    browse::PreviewCache::shared().clear();
    const auto start = std::chrono::steady_clock::now();
    auto grid = std::make_shared<browse::PreviewViewController>(album, 0, &browsing, 0);
    ui::View& view = grid->view();
    view.setFrame(window.rootView().bounds());
    window.rootView().addSubview(grid->viewPointer());
    grid->viewWillAppear(false);
    window.rootView().layoutIfNeeded();
    runUntil(harness, [&] { return allDrawn(*grid); });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (kept)
        *kept = grid;
    else
        grid->viewPointer()->removeFromSuperview();
    return seconds;
}

double residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

std::vector<bench::Figure> browseAlbums()
{
    const bench::ScratchFolder scratch("browse");
    const std::vector<std::uint8_t> jpeg = samplePhoto();
    const platform::Album small = makeAlbum(scratch.path(), "small", kSmallAlbum, jpeg);
    const platform::Album large = makeAlbum(scratch.path(), "large", kLargeAlbum, jpeg);

    platform::Harness harness;
    ui::Window& window = harness.makeWindow({1280, 800});
    Browsing browsing;

    // The best of a few showings of each.
    double smallSeconds = 1e9;
    double largeSeconds = 1e9;
    for (int i = 0; i < 3; ++i) {
        smallSeconds = std::min(smallSeconds, showGrid(harness, window, small, browsing));
        largeSeconds = std::min(largeSeconds, showGrid(harness, window, large, browsing));
    }

    // Scrolling the large album from top to bottom a screen at a time, each
    // screen drawn before the next.
    std::shared_ptr<browse::PreviewViewController> grid;
    showGrid(harness, window, large, browsing, &grid);
    ui::TableView& table = grid->tableView();
    table.setContentOffset(table.minimumOffset());
    const double step = table.bounds().height;
    double atMark = 0;
    for (double y = table.minimumOffset().y; y <= table.maximumOffset().y + step; y += step) {
        table.setContentOffset({0, std::min(y, table.maximumOffset().y)});
        window.rootView().layoutIfNeeded();
        runUntil(harness, [&] { return allDrawn(*grid); });
        const std::vector<browse::PreviewImage*> tiles = grid->visibleTiles();
        if (atMark == 0 && !tiles.empty() && tiles.front()->index() >= kMemoryMark)
            atMark = residentBytes();
    }
    const double atEnd = residentBytes();
    grid->viewPointer()->removeFromSuperview();
    grid.reset();

    return {
        {"browse_show_5000_vs_50", largeSeconds, smallSeconds, kShowLimit},
        {"browse_scroll_memory_5000_vs_1000", atEnd, atMark, kMemoryLimit},
    };
}

}  // namespace

BRELVO_BENCH("browse", browseAlbums);
