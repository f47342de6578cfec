// Photo browsing in the running application, with the mouse and the wheel,
// on both device profiles: the album list over a library that holds the
// sample files (damaged ones among them), an album's grid with its
// thumbnails, opening a photo, the documents folder's grid, a file that
// cannot be opened, and closing; the user's folders stay byte for byte as
// they were.

#include "app/image_opening.h"
#include "app/main_view_controller.h"
#include "app/presets.h"
#include "app/retouch_app_delegate.h"
#include "browse/multiselect.h"
#include "browse/background_thumb_loader.h"
#include "browse/albums_view_controller.h"
#include "browse/browse_layout.h"
#include "browse/documents_view_controller.h"
#include "browse/image_picker.h"
#include "app/open_progress_view.h"
#include "browse/preview_loading.h"
#include "browse/preview_view_controller.h"
#include "imageio/image_provider.h"
#include "opengl/photoeditor/photo_editor.h"
#include "platform/folders.h"
#include "platform/harness.h"
#include "platform/run_loop.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "settings/bundle_images.h"
#include "settings/settings.h"
#include "support/environment.h"
#include "support/file_snapshot.h"
#include "support/run_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <atomic>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>

#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {

void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// The library: the sample folders as albums, three photos and two damaged
/// files in the saved photos; the documents folder: a photo, a small PNG
/// and a damaged file.
void fillLibrary(const fs::path& samples, const fs::path& pictures, const fs::path& documents)
{
    fs::create_directories(pictures);
    for (const char* album : {"orientation", "png", "tiff", "raw"})
        fs::copy(samples / album, pictures / album, fs::copy_options::recursive);
    for (const char* photo : {"river_boats.jpg", "landscape_desert.jpg", "meadow_dandelions.jpg"})
        fs::copy_file(samples / "photos" / photo, pictures / photo);
    const std::string jpeg = readBytes(samples / "photos" / "lawn_antelopes.jpg");
    writeBytes(pictures / "half.jpg", jpeg.substr(0, jpeg.size() / 3));
    writeBytes(pictures / "text.png", "this is no picture");
    fs::create_directories(documents);
    fs::copy_file(samples / "photos" / "portrait_indoor_lowlight.jpg", documents / "portrait.jpg");
    fs::copy_file(samples / "png" / "basn2c08.png", documents / "small.png");
    writeBytes(documents / "broken.jpg", jpeg.substr(0, 100));
}

/// Where the view's middle is drawn, with the window laid out first.
ui::Point centreInWindow(const ui::View& view)
{
    if (ui::Window* window = view.window())
        window->rootView().layoutIfNeeded();
    return view.convertToWindow(view.bounds().center());
}

template <typename T>
T* topScreen(browse::ImagePicker* picker)
{
    if (!picker || !picker->presentedNavigationController())
        return nullptr;
    return dynamic_cast<T*>(picker->presentedNavigationController()->topViewController());
}

/// Whether every tile in view shows a picture (or the placeholder).
/// The grid's tiles in view lie inside the window side by side, as many to
/// a row as the window's width takes.
void expectTilesSideBySide(platform::Harness& harness, const browse::PreviewViewController& grid)
{
    harness.window().rootView().layoutIfNeeded();
    const double window = harness.window().rootView().bounds().width;
    std::map<double, std::vector<ui::Rect>> rows;
    for (const browse::PreviewImage* tile : grid.visibleTiles())
        rows[tile->convertToWindow({0, 0}).y].push_back({tile->convertToWindow({0, 0}), tile->bounds().size()});
    ASSERT_FALSE(rows.empty());
    const int columns =
        browse::layout::photoColumns(settings::PictureDevice::current().tablet, grid.isLargeIcons(),
                                     harness.window().rootView().bounds().size(), grid.tableView().bounds().width);
    EXPECT_EQ(rows.begin()->second.size(), std::min<std::size_t>(grid.assets().size(), columns));
    for (auto& [y, row] : rows) {
        std::sort(row.begin(), row.end(), [](const ui::Rect& a, const ui::Rect& b) { return a.x < b.x; });
        for (std::size_t i = 0; i < row.size(); ++i) {
            EXPECT_GE(row[i].x, 0) << "row at " << y << ", tile " << i;
            EXPECT_LE(row[i].x + row[i].width, window) << "row at " << y << ", tile " << i;
            if (i > 0) {
                EXPECT_LE(row[i - 1].x + row[i - 1].width, row[i].x) << "row at " << y << ", tile " << i;
            }
        }
    }
}

bool thumbnailsArrived(const std::vector<browse::PreviewImage*>& tiles)
{
    for (const browse::PreviewImage* tile : tiles)
        if (tile->imageSize().width <= 0)
            return false;
    return !tiles.empty();
}

/// Every tile in view is drawn whole in its own place, as its neighbours
/// are: all of one size, the background over the tile (grown about its
/// middle by the highlight when the tile is selected), the photo's white
/// frame and the extension inside that background.
void expectTilesDrawnWhole(platform::Harness& harness, const browse::PreviewViewController& grid)
{
    harness.window().rootView().layoutIfNeeded();
    const std::vector<browse::PreviewImage*> tiles = grid.visibleTiles();
    ASSERT_GE(tiles.size(), 2u);
    const ui::Size size = tiles.front()->bounds().size();
    ASSERT_GT(size.width, 0);
    const auto inside = [](const ui::Rect& inner, const ui::Rect& outer) {
        return inner.x >= outer.x - 0.5 && inner.y >= outer.y - 0.5 && inner.right() <= outer.right() + 0.5 &&
               inner.bottom() <= outer.bottom() + 0.5;
    };
    for (const browse::PreviewImage* tile : tiles) {
        SCOPED_TRACE("tile " + std::to_string(tile->index()) + (tile->isSelected() ? ", selected" : ""));
        EXPECT_EQ(tile->bounds().width, size.width);
        EXPECT_EQ(tile->bounds().height, size.height);
        const ui::Rect at = tile->convert(tile->bounds(), nullptr);
        const double grow = tile->isSelected() ? 1.05 : 1.0;
        const ui::Point middle = at.center();
        const ui::Rect background = tile->backgroundPicture().convert(tile->backgroundPicture().bounds(), nullptr);
        EXPECT_NEAR(background.x, middle.x - at.width * grow / 2, 0.5);
        EXPECT_NEAR(background.y, middle.y - at.height * grow / 2, 0.5);
        EXPECT_NEAR(background.width, at.width * grow, 0.5);
        EXPECT_NEAR(background.height, at.height * grow, 0.5);
        if (!tile->frameView().isHidden()) {
            EXPECT_TRUE(inside(tile->frameView().convert(tile->frameView().bounds(), nullptr), background));
        }
        EXPECT_TRUE(inside(tile->photoView().convert(tile->photoView().bounds(), nullptr), background));
        EXPECT_TRUE(inside(tile->extensionLabel().convert(tile->extensionLabel().bounds(), nullptr), background));
    }
}

/// The pixels of a screenshot, read by position.
class Pixels {
public:
    explicit Pixels(const ui::Image& shot)
        : m_width(shot.pixelSize().width), m_height(shot.pixelSize().height), m_rgba(shot.toRGBA())
    {
    }
    int width() const { return m_width; }
    int height() const { return m_height; }
    std::array<int, 3> at(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * m_width + x) * 4;
        return {m_rgba[i], m_rgba[i + 1], m_rgba[i + 2]};
    }
    double luminance(int x, int y) const
    {
        const std::array<int, 3> c = at(x, y);
        return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
    }

private:
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_rgba;
};

/// A view's bounds in the pixels of a window screenshot taken at `scale`,
/// the partly covered pixels at its edges included.
struct PixelBox {
    int left, top, right, bottom;  // right and bottom past the end
};
PixelBox pixelBox(const ui::View& view, double scale)
{
    const ui::Rect r = view.convert(view.bounds(), nullptr);
    return {static_cast<int>(std::floor(r.x * scale)), static_cast<int>(std::floor(r.y * scale)),
            static_cast<int>(std::ceil(r.right() * scale)), static_cast<int>(std::ceil(r.bottom() * scale))};
}

/// How many pixels wide a tile's rim is drawn: from the tile's right edge
/// inwards, in the row of its extension label (where the plate is plain
/// beside the text), the pixels that differ from the plate's fill.
int rimWidth(const Pixels& shot, const browse::PreviewImage& tile, double scale)
{
    const PixelBox box = pixelBox(tile, scale);
    const ui::Rect label = tile.extensionLabel().convert(tile.extensionLabel().bounds(), nullptr);
    const int y = static_cast<int>(std::lround(label.center().y * scale));
    const std::array<int, 3> fill = shot.at(box.right - static_cast<int>(std::lround(10 * scale)), y);
    int width = 0;
    for (int x = box.right - 1; x > box.left; --x, ++width) {
        const std::array<int, 3> c = shot.at(x, y);
        int difference = 0;
        for (int k = 0; k < 3; ++k)
            difference = std::max(difference, std::abs(c[k] - fill[k]));
        if (difference <= 6)
            break;
    }
    return width;
}

/// How many pixels wide the outline of the light drawing in `view`'s area
/// is, on average: the pixels part way between the darkest and the lightest
/// there, over the pixels on the lighter side of the outline. A drawing made
/// at the pixels it shows at has outlines about a pixel wide; one enlarged
/// k times, about k wide.
double outlineWidth(const Pixels& shot, const ui::View& view, double scale)
{
    const PixelBox box = pixelBox(view, scale);
    double dark = 255, light = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            dark = std::min(dark, shot.luminance(x, y));
            light = std::max(light, shot.luminance(x, y));
        }
    if (light - dark < 64)
        return 0;
    const auto cover = [&](int x, int y) { return (shot.luminance(x, y) - dark) / (light - dark); };
    int between = 0, outline = 0;
    for (int y = box.top + 1; y < box.bottom - 1; ++y)
        for (int x = box.left + 1; x < box.right - 1; ++x) {
            const double c = cover(x, y);
            if (c > 0.1 && c < 0.9)
                ++between;
            if (c >= 0.5 && (cover(x - 1, y) < 0.5 || cover(x + 1, y) < 0.5 || cover(x, y - 1) < 0.5 ||
                             cover(x, y + 1) < 0.5))
                ++outline;
        }
    return outline == 0 ? 0 : static_cast<double>(between) / outline;
}

/// The bar's buttons stand inside it, clear of the window's edges, of the
/// bar's top and of its line, and clear of each other.
void expectButtonsClearOfTheEdges(browse::BrowseHeader& header)
{
    header.layoutIfNeeded();
    std::vector<ui::Rect> frames;
    for (ui::View* button : std::initializer_list<ui::View*>{header.backButton(), header.otherFileButton(),
                                                             header.doneButton(), &header.closeButton()})
        if (button && !button->isHidden())
            frames.push_back(button->frame());
    const double width = header.bounds().width;
    const double bar = header.height() - 1;
    std::sort(frames.begin(), frames.end(), [](const ui::Rect& a, const ui::Rect& b) { return a.x < b.x; });
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const ui::Rect& f = frames[i];
        EXPECT_GE(f.x, 4);
        EXPECT_LE(f.right(), width - 4);
        EXPECT_GE(f.y, 4);
        EXPECT_LE(f.bottom(), bar - 4);
        if (i > 0) {
            EXPECT_GE(f.x - frames[i - 1].right(), 4) << "apart";
        }
    }
}

/// The application started on the profile of the parameter over a library
/// and a documents folder that hold the samples, damaged files included.
class BrowseFlow : public ::testing::TestWithParam<platform::DeviceProfile> {
protected:
    /// `count` albums in the pictures folder, "album00" on, each of one photo.
    void makeAlbums(const fs::path& samples, int count)
    {
        for (int i = 0; i < count; ++i) {
            const fs::path album = m_pictures / ("album" + std::string(i < 10 ? "0" : "") + std::to_string(i));
            fs::create_directories(album);
            fs::copy_file(samples / "png" / "basn2c08.png", album / "a.png");
        }
    }

    /// The application over a library of one album "many" of `count` small
    /// pictures, numbered p000_ on in the order the grid shows them; past
    /// the samples' count they come again under other numbers.
    void launchOnANumberedAlbum(const fs::path& samples, int count)
    {
        ASSERT_NO_FATAL_FAILURE(launch(samples, true));
        const fs::path many = m_pictures / "many";
        fs::create_directories(many);
        std::vector<fs::path> pictures;
        for (const fs::directory_entry& entry : fs::directory_iterator(samples / "png"))
            if (entry.path().extension() == ".png" && entry.path().filename().string()[0] != 'x')
                pictures.push_back(entry.path());
        ASSERT_FALSE(pictures.empty());
        std::sort(pictures.begin(), pictures.end());
        for (int i = 0; i < count; ++i) {
            const fs::path& picture = pictures[static_cast<std::size_t>(i) % pictures.size()];
            char numbered[16];
            std::snprintf(numbered, sizeof numbered, "p%03d_", i);
            fs::copy_file(picture, many / (numbered + picture.filename().string()));
        }
    }

    /// `empty`: the pictures and documents folders are there and hold nothing.
    void launch(const fs::path& samples, bool empty = false, double scale = 1.0)
    {
        m_home.emplace();
        m_pictures = platform::picturesFolder();
        m_documents = platform::privateFolderPath(platform::PrivateFolder::KData) / "Documents";
        if (empty) {
            fs::create_directories(m_pictures);
            fs::create_directories(m_documents);
        } else {
            fillLibrary(samples, m_pictures, m_documents);
        }
        m_picturesBefore = support::snapshot(m_pictures);
        m_documentsBefore = support::snapshot(m_documents);
        settings::forgetBundleImages();
        m_harness.emplace();
        m_delegate.emplace();
        platform::LaunchOptions options;
        options.device = GetParam();
        ASSERT_TRUE(m_delegate->didFinishLaunching(options, scale));
        ASSERT_NE(app::MainViewController::controller(), nullptr);
        m_harness->settle();
    }

    /// What a test works with once the application is up.
    struct Started {
        platform::Harness& harness;
        app::MainViewController* controller;
        app::ImageOpening& opening;
        std::string profile;
    };
    Started started()
    {
        app::MainViewController* controller = app::MainViewController::controller();
        return {*m_harness, controller, controller->opening(),
                GetParam() == platform::DeviceProfile::KPhone ? "phone" : "tablet"};
    }

    /// Browsing only reads: the user's folders are byte for byte as before.
    void expectFilesAsTheyWere() const
    {
        EXPECT_EQ(support::snapshot(m_pictures), m_picturesBefore);
        EXPECT_EQ(support::snapshot(m_documents), m_documentsBefore);
    }

    /// The documents tile of the album list, scrolled into view with the wheel.
    browse::AlbumView* documentsTile(browse::AlbumsViewController& albums)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            for (browse::AlbumView* tile : albums.visibleTiles())
                if (tile->isDocumentsTile())
                    return tile;
            m_harness->wheel(centreInWindow(albums.tableView()), -10);
            m_harness->settle();
        }
        return nullptr;
    }

    /// From the album list into the documents: `docs` is their grid, once
    /// the tiles in view have their pictures.
    void openDocuments(browse::AlbumsViewController& albums, app::ImageOpening& opening,
                       browse::DocumentsViewController*& docs)
    {
        browse::AlbumView* documents = documentsTile(albums);
        ASSERT_NE(documents, nullptr);
        m_harness->tap(centreInWindow(*documents));
        m_harness->settle();
        docs = topScreen<browse::DocumentsViewController>(opening.imagePicker());
        ASSERT_NE(docs, nullptr);
        support::runUntil(*m_harness, [&] { return thumbnailsArrived(docs->visibleTiles()); });
    }

    /// The gallery opened on the album list, with a grid that a process
    /// shows on top of it taken back.
    browse::AlbumsViewController* openAlbumList(app::ImageOpening& opening)
    {
        opening.LoadImageFromGallery();
        m_harness->settle();
        if (auto* last = topScreen<browse::PreviewViewController>(opening.imagePicker())) {
            m_harness->tap(centreInWindow(*last->header().backButton()));
            m_harness->settle();
        }
        return topScreen<browse::AlbumsViewController>(opening.imagePicker());
    }

    /// From a multi-select grid back to the album list, into the documents
    /// and a click on the document `name` there; `docs` is the documents grid.
    void clickDocument(browse::PreviewViewController& grid, browse::AlbumsViewController& albums,
                       app::ImageOpening& opening, const std::string& name,
                       browse::DocumentsMultiselectViewController*& docs)
    {
        m_harness->tap(centreInWindow(*grid.header().backButton()));
        m_harness->settle();
        browse::AlbumView* documents = documentsTile(albums);
        ASSERT_NE(documents, nullptr);
        m_harness->tap(centreInWindow(*documents));
        m_harness->settle();
        docs = topScreen<browse::DocumentsMultiselectViewController>(opening.imagePicker());
        ASSERT_NE(docs, nullptr);
        support::runUntil(*m_harness, [&] { return thumbnailsArrived(docs->visibleTiles()); });
        browse::PreviewImage* document = nullptr;
        for (browse::PreviewImage* tile : docs->visibleTiles())
            if (static_cast<browse::DocPreviewImage*>(tile)->fileInfo()->fileName.filename() == name)
                document = tile;
        ASSERT_NE(document, nullptr) << name;
        m_harness->tap(centreInWindow(*document));
    }

    /// The tiles of the photo grid and of the documents grid, small and large,
    /// as laid out and turned, on a screen of `scale` pixels a point.
    void expectTilesSharp(const fs::path& samples, double scale);

    /// The tile of the grid that shows `name`, among those in view.
    static browse::PreviewImage* tileNamed(const browse::PreviewViewController& grid, const std::string& name)
    {
        for (browse::PreviewImage* tile : grid.visibleTiles())
            if (tile->asset().path.filename() == name)
                return tile;
        return nullptr;
    }

    std::optional<testing_support::TemporaryHome> m_home;
    std::optional<platform::Harness> m_harness;
    std::optional<app::RetouchAppDelegate> m_delegate;
    fs::path m_pictures;
    fs::path m_documents;
    decltype(support::snapshot(fs::path())) m_picturesBefore;
    decltype(support::snapshot(fs::path())) m_documentsBefore;
};

TEST_P(BrowseFlow, AlbumsGridsAndDocumentsWorkWithTheMouseAndLeaveTheFilesAsTheyWere)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launch(samples));
    auto [harness, controller, opening, profile] = started();
    app::RetouchAppDelegate& delegate = *m_delegate;

    // The album list: saved photos first, then the albums by name, and the
    // documents tile.
    opening.LoadImageFromGallery();
    harness.settle();
    // A process that opened from an album before shows that album's grid on
    // top: back to the list.
    if (auto* last = topScreen<browse::PreviewViewController>(opening.imagePicker())) {
        harness.tap(centreInWindow(*last->header().backButton()));
        harness.settle();
    }
    browse::AlbumsViewController* albums = topScreen<browse::AlbumsViewController>(opening.imagePicker());
    ASSERT_NE(albums, nullptr);
    ASSERT_GE(albums->assetGroups().size(), 5u);
    EXPECT_EQ(albums->assetGroups().front().type, platform::AlbumType::KSavedPhotos);
    EXPECT_EQ(albums->assetGroups()[1].name, "orientation");
    ASSERT_NE(albums->documentsManager(), nullptr);
    EXPECT_NE(albums->header().otherFileButton(), nullptr) << "the file dialog is always on offer";
    support::runUntil(harness, [&] {
        for (browse::AlbumView* tile : albums->visibleTiles())
            if (tile->isWaitingForPoster())
                return false;
        return true;
    });
    // The saved photos' last file is no picture: the next one gives the poster.
    for (browse::AlbumView* tile : albums->visibleTiles()) {
        if (tile->album()) {
            EXPECT_FALSE(tile->posterView()->image().isNull()) << tile->album()->name << " shows a poster";
        }
    }
    harness.saveScreenshot(fs::path(::testing::TempDir()) / ("browse-albums-" + profile + ".png"));

    // The saved photos' grid: every tile in view gets a picture, the
    // damaged files the placeholder.
    browse::AlbumView* saved = albums->visibleTiles().front();
    harness.tap(centreInWindow(*saved));
    harness.settle();
    browse::PreviewViewController* grid = topScreen<browse::PreviewViewController>(opening.imagePicker());
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->assets().size(), 5u);
    support::runUntil(harness, [&] { return thumbnailsArrived(grid->visibleTiles()); });
    ASSERT_TRUE(thumbnailsArrived(grid->visibleTiles()));
    expectTilesSideBySide(harness, *grid);
    for (browse::PreviewImage* tile : grid->visibleTiles()) {
        const std::string name = tile->asset().path.filename().string();
        EXPECT_EQ(tile->showsPlaceholder(), name == "half.jpg" || name == "text.png") << name;
    }
    harness.saveScreenshot(fs::path(::testing::TempDir()) / ("browse-grid-" + profile + ".png"));

    // Opening a photo from the grid: the screens go and the editor has it.
    browse::PreviewImage* river = nullptr;
    for (browse::PreviewImage* tile : grid->visibleTiles())
        if (tile->asset().path.filename() == "river_boats.jpg")
            river = tile;
    ASSERT_NE(river, nullptr);
    harness.tap(centreInWindow(*river));
    {
        // The opening panel names the size the photo opens at, the " x "
        // centred under the number.
        const app::OpenProgressView* panel = grid->progressView();
        if (!panel && opening.imagePicker())
            panel = opening.imagePicker()->progressView();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->title().empty());
        EXPECT_EQ(panel->resolution().rfind("2240 x ", 0), 0u) << panel->resolution();
        harness.saveScreenshot(fs::path(::testing::TempDir()) / ("browse-opening-" + profile + ".png"));
    }
    support::runUntil(harness, [&] { return opening.imageProvider() != nullptr && !opening.isOpening(); });
    harness.settle();
    ASSERT_NE(opening.imageProvider(), nullptr);
    EXPECT_EQ(opening.imagePicker(), nullptr);
    EXPECT_EQ(controller->presentedViewController(), nullptr);
    EXPECT_EQ(controller->editor()->getImageWidth(), 2240) << "the sample is 2240 wide";

    // The next gallery open shows the last album's grid over the list; a
    // long album scrolls with the wheel; back, then the documents.
    opening.LoadImageFromGallery();
    harness.settle();
    grid = topScreen<browse::PreviewViewController>(opening.imagePicker());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->album().type, platform::AlbumType::KSavedPhotos);
    // Shown at once, it is laid out for the window, not for the size it
    // was made with.
    expectTilesSideBySide(harness, *grid);
    harness.saveScreenshot(fs::path(::testing::TempDir()) / ("browse-grid-again-" + profile + ".png"));
    harness.tap(centreInWindow(*grid->header().backButton()));
    harness.settle();
    albums = topScreen<browse::AlbumsViewController>(opening.imagePicker());
    ASSERT_NE(albums, nullptr);
    browse::AlbumView* pngAlbum = nullptr;
    browse::AlbumView* documentsTile = nullptr;
    for (browse::AlbumView* tile : albums->visibleTiles()) {
        if (tile->album() && tile->album()->name == "png")
            pngAlbum = tile;
        if (tile->isDocumentsTile())
            documentsTile = tile;
    }
    if (!pngAlbum || !documentsTile) {
        harness.wheel(centreInWindow(albums->tableView()), -10);
        harness.settle();
        for (browse::AlbumView* tile : albums->visibleTiles()) {
            if (tile->album() && tile->album()->name == "png")
                pngAlbum = tile;
            if (tile->isDocumentsTile())
                documentsTile = tile;
        }
    }
    ASSERT_NE(pngAlbum, nullptr);
    harness.tap(centreInWindow(*pngAlbum));
    harness.settle();
    grid = topScreen<browse::PreviewViewController>(opening.imagePicker());
    ASSERT_NE(grid, nullptr);
    ASSERT_GT(grid->tableView().contentSize().height, grid->tableView().bounds().height);
    const double before = grid->tableView().contentOffset().y;
    harness.wheel(centreInWindow(grid->tableView()), 3);
    harness.settle();
    EXPECT_NE(grid->tableView().contentOffset().y, before);
    support::runUntil(harness, [&] { return thumbnailsArrived(grid->visibleTiles()); });
    EXPECT_TRUE(thumbnailsArrived(grid->visibleTiles()));
    harness.tap(centreInWindow(*grid->header().backButton()));
    harness.settle();

    albums = topScreen<browse::AlbumsViewController>(opening.imagePicker());
    ASSERT_NE(albums, nullptr);
    documentsTile = this->documentsTile(*albums);
    ASSERT_NE(documentsTile, nullptr);
    // The documents grid takes its icon size from the presets, as the
    // albums' grids do.
    app::Presets::shared().setInteger("IconSize", 1);
    harness.tap(centreInWindow(*documentsTile));
    harness.settle();
    auto* docs = topScreen<browse::DocumentsViewController>(opening.imagePicker());
    ASSERT_NE(docs, nullptr);
    EXPECT_TRUE(docs->isLargeIcons());
    app::Presets::shared().setInteger("IconSize", 0);
    ASSERT_EQ(docs->items().size(), 3u);
    support::runUntil(harness, [&] { return thumbnailsArrived(docs->visibleTiles()); });
    harness.saveScreenshot(fs::path(::testing::TempDir()) / ("browse-documents-" + profile + ".png"));
    // The large photo's thumbnail went into the cache, the small PNG shows
    // itself and the damaged file the placeholder.
    const fs::path cache = platform::privateFolderPath(platform::PrivateFolder::KCache) / "Thumbnails";
    EXPECT_TRUE(fs::is_regular_file(cache / "portrait.jpg~thumbnail.jpg"));
    EXPECT_FALSE(fs::exists(cache / "small.png~thumbnail.jpg"));

    // The cut document cannot be opened: said, with why, and the grid goes on.
    browse::PreviewImage* broken = nullptr;
    for (browse::PreviewImage* tile : docs->visibleTiles())
        if (static_cast<browse::DocPreviewImage*>(tile)->fileInfo()->fileName.filename() == "broken.jpg")
            broken = tile;
    ASSERT_NE(broken, nullptr);
    harness.tap(centreInWindow(*broken));
    const char* cutShort =
        "This file is cut short: it ends before its picture does. It may not have been copied or downloaded whole.";
    support::runUntil(harness, [&] { return harness.findText(cutShort) != nullptr; });
    EXPECT_NE(harness.findText(cutShort), nullptr);
    harness.settle();
    harness.saveScreenshot(fs::path(::testing::TempDir()) / ("browse-refused-" + profile + ".png"));
    ASSERT_NE(ui::AlertView::topmost(), nullptr);
    ui::AlertView::topmost()->dismissWithButton(0);
    harness.settle();
    EXPECT_FALSE(docs->isImagePicked());

    // Closing ends browsing; the photo being edited stays.
    harness.tap(centreInWindow(docs->header().closeButton()));
    harness.settle();
    EXPECT_EQ(opening.imagePicker(), nullptr);
    EXPECT_NE(opening.imageProvider(), nullptr);

    delegate.applicationWillTerminate();
    expectFilesAsTheyWere();
}

TEST_P(BrowseFlow, MultiSelectCollectsEachPhotoAndDocumentOnceAndDoneOpensTheLast)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launch(samples));
    auto [harness, controller, opening, profile] = started();
    app::RetouchAppDelegate& delegate = *m_delegate;

    opening.LoadImageWithMultiselect();
    harness.settle();
    auto* albums = topScreen<browse::AlbumsMultiselectViewController>(opening.imagePicker());
    ASSERT_NE(albums, nullptr);
    browse::ListView* list = albums->listView();
    ASSERT_NE(list, nullptr) << "the column comes with the album list";
    const double column = list->bounds().width;
    EXPECT_EQ(column, GetParam() == platform::DeviceProfile::KPhone ? 100 : 160);
    EXPECT_LE(albums->tableView().frame().right(), list->frame().x + 0.5) << "the albums keep clear of it";

    // The saved photos: a photo clicked twice goes in once, and nothing opens.
    harness.tap(centreInWindow(*albums->visibleTiles().front()));
    harness.settle();
    auto* grid = topScreen<browse::PreviewMultiselectViewController>(opening.imagePicker());
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid->header().doneButton(), nullptr);
    expectButtonsClearOfTheEdges(grid->header());
    EXPECT_LE(grid->tableView().frame().right(), list->frame().x + 0.5);
    support::runUntil(harness, [&] { return thumbnailsArrived(grid->visibleTiles()); });
    browse::PreviewImage* river = nullptr;
    browse::PreviewImage* damaged = nullptr;
    for (browse::PreviewImage* tile : grid->visibleTiles()) {
        if (tile->asset().path.filename() == "river_boats.jpg")
            river = tile;
        if (tile->asset().path.filename() == "text.png")
            damaged = tile;
    }
    ASSERT_NE(river, nullptr);
    ASSERT_NE(damaged, nullptr);
    harness.tap(centreInWindow(*river));
    harness.settle();
    harness.tap(centreInWindow(*river));
    harness.settle();
    EXPECT_FALSE(river->isSelected()) << "the tile deselects after a click";
    harness.tap(centreInWindow(*damaged));
    harness.settle();
    expectTilesDrawnWhole(harness, *grid);
    ASSERT_EQ(list->items().size(), 2u);
    EXPECT_EQ(browse::pathOf(list->items()[0]).filename(), "river_boats.jpg");
    EXPECT_EQ(opening.imageProvider(), nullptr) << "a click only collects";
    harness.advance(1.0);
    ASSERT_EQ(list->previews().size(), 2u);
    EXPECT_FALSE(list->previews()[0]->isHidden());
    EXPECT_LT(list->previews()[0]->frame().bottom(), list->previews()[1]->frame().y) << "one under the other";
    harness.wheel(centreInWindow(grid->tableView()), -3);
    harness.settle();
    harness.saveScreenshot(fs::path(::testing::TempDir()) / ("browse-multiselect-" + profile + ".png"));

    // Back to the albums, then a document: it joins the same column.
    browse::DocumentsMultiselectViewController* docs = nullptr;
    ASSERT_NO_FATAL_FAILURE(clickDocument(*grid, *albums, opening, "portrait.jpg", docs));
    harness.settle();
    ASSERT_EQ(list->items().size(), 3u);
    expectTilesDrawnWhole(harness, *docs);

    // Done opens the last one chosen.
    harness.tap(centreInWindow(*docs->header().doneButton()));
    support::runUntil(harness, [&] { return opening.imageProvider() != nullptr && !opening.isOpening(); });
    harness.settle();
    ASSERT_NE(opening.imageProvider(), nullptr);
    EXPECT_EQ(opening.imageProvider()->sourcePath().filename(), "portrait.jpg");
    EXPECT_EQ(opening.imagePicker(), nullptr);

    delegate.applicationWillTerminate();
    expectFilesAsTheyWere();
}

TEST_P(BrowseFlow, TheAlbumListHoldsNoAllPhotosTileAndTheAllPhotosGridGathersEveryAlbumsPhotos)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launch(samples));
    auto [harness, controller, opening, profile] = started();

    browse::AlbumsViewController* albums = openAlbumList(opening);
    ASSERT_NE(albums, nullptr);
    // The saved photos, then the other albums by name, and nothing for all
    // photos anywhere down the list.
    // A copy: the list goes with the screens once a photo opens.
    const std::vector<platform::Album> groups = albums->assetGroups();
    ASSERT_GE(groups.size(), 3u);
    EXPECT_EQ(groups[0].type, platform::AlbumType::KSavedPhotos);
    EXPECT_EQ(groups[1].name, "orientation");
    ASSERT_NE(albums->visibleTiles().size(), 1u);
    ASSERT_TRUE(albums->visibleTiles()[1]->album());
    EXPECT_EQ(albums->visibleTiles()[1]->album()->name, "orientation");
    std::set<std::string> seen;
    for (int page = 0; page < 6; ++page) {
        for (browse::AlbumView* tile : albums->visibleTiles()) {
            EXPECT_FALSE(tile->isAllPhotosTile());
            if (tile->album())
                seen.insert(tile->album()->name);
        }
        harness.wheel(centreInWindow(albums->tableView()), -3);
        harness.settle();
    }
    EXPECT_EQ(seen.size(), groups.size()) << "every album has its tile, and only albums";

    // The all-photos grid, as the all-photos tile opens it: every album's
    // photos in one grid, album after album. The list's posters not loaded
    // yet are dropped as it goes, and the grid's own thumbnails still come.
    albums->selectedAlbumWithGroup(nullptr);
    for (browse::AlbumView* tile : albums->visibleTiles())
        EXPECT_FALSE(tile->isWaitingForPoster());
    harness.settle();
    browse::PreviewViewController* grid = topScreen<browse::PreviewViewController>(opening.imagePicker());
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->showsAllAlbums());
    EXPECT_EQ(grid->title(), "All Photos");
    expectButtonsClearOfTheEdges(grid->header());
    std::size_t total = 0;
    for (const platform::Album& album : groups)
        total += static_cast<std::size_t>(album.assetCount);
    EXPECT_EQ(grid->assets().size(), total);
    EXPECT_EQ(grid->assets().front().path.parent_path(), m_pictures) << "the saved photos first";
    support::runUntil(harness, [&] { return thumbnailsArrived(grid->visibleTiles()); });
    EXPECT_TRUE(thumbnailsArrived(grid->visibleTiles()));
    harness.saveScreenshot(fs::path(::testing::TempDir()) / ("browse-all-photos-grid-" + profile + ".png"));

    // The wheel scrolls to its top, where the saved photos are; one opens.
    for (int i = 0; i < 60 && grid->tableView().contentOffset().y > grid->tableView().minimumOffset().y + 0.5; ++i) {
        harness.wheel(centreInWindow(grid->tableView()), 20);
        harness.settle();
    }
    browse::PreviewImage* river = tileNamed(*grid, "river_boats.jpg");
    ASSERT_NE(river, nullptr);
    harness.tap(centreInWindow(*river));
    support::runUntil(harness, [&] { return opening.imageProvider() != nullptr && !opening.isOpening(); });
    harness.settle();
    ASSERT_NE(opening.imageProvider(), nullptr);
    EXPECT_EQ(opening.imageProvider()->sourcePath().filename(), "river_boats.jpg");
    EXPECT_EQ(opening.imagePicker(), nullptr);

    // All photos is no album to come back to: the next gallery opens on the
    // last album of the list.
    const std::string last = groups.back().name;
    opening.LoadImageFromGallery();
    harness.settle();
    grid = topScreen<browse::PreviewViewController>(opening.imagePicker());
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(grid->showsAllAlbums());
    EXPECT_EQ(grid->album().name, last);
    harness.key(ui::Key::KEscape);
    harness.settle();

    m_delegate->applicationWillTerminate();
    expectFilesAsTheyWere();
}

TEST_P(BrowseFlow, ARowWithTheAllPhotosMarkerShowsTheAllPhotosTileWhichChoosesNoAlbum)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launch(samples));
    const bool tablet = GetParam() != platform::DeviceProfile::KPhone;

    /// Records what the tiles ask of the list; only the first tap counts.
    struct Recorder final : browse::AlbumSelectedDelegate {
        bool onAlbumSelected() override { return taps++ == 0; }
        void selectedAlbumWithGroup(const platform::Album* album) override { chosen.push_back(album); }
        void selectedAlbumItunes() override { ++documents; }
        int taps = 0;
        int documents = 0;
        std::vector<const platform::Album*> chosen;
    } recorder;

    const platform::PhotoLibrary library;
    const std::vector<platform::Album> groups = library.albums();
    ASSERT_GE(groups.size(), 2u);
    ASSERT_EQ(groups.front().type, platform::AlbumType::KSavedPhotos);
    browse::AlbumRowLayout row;
    row.maxCount = 4;
    row.width = tablet ? 1024 : 568;
    row.tablet = tablet;
    row.height = tablet ? 220 : 150;
    browse::AlbumsViewCell cell(true);
    cell.setGroups({groups[0], std::nullopt}, row, groups, library, &recorder);

    // The saved photos, all photos, then the documents tile in a row not full.
    ASSERT_EQ(cell.tiles().size(), 3u);
    EXPECT_FALSE(cell.tiles()[0]->isAllPhotosTile());
    EXPECT_TRUE(cell.tiles()[2]->isDocumentsTile());
    ASSERT_TRUE(cell.tiles()[1]->isAllPhotosTile());
    auto& all = static_cast<browse::AllAlbumsView&>(*cell.tiles()[1]);
    EXPECT_EQ(all.allGroups().size(), groups.size());
    EXPECT_EQ(all.nameLabel().text(), "All Photos");
    EXPECT_EQ(all.countLabel(), nullptr) << "no count";
    EXPECT_EQ(all.bounds().width, all.bounds().height) << "a square as high as the row";
    EXPECT_EQ(all.bounds().height, row.height);
    EXPECT_GT(all.frame().x, cell.tiles()[0]->frame().right()) << "in the second place";

    // Two framed copies at the frame picture's own size, the back one
    // above and to the right, both on the folder.
    ASSERT_NE(all.posterView(), nullptr);
    ASSERT_NE(all.backPosterView(), nullptr) << "the saved photos hold more than one photo";
    EXPECT_EQ(all.posterView()->frame().size(), ui::Size(tablet ? 84 : 60, tablet ? 84 : 60));
    const ui::Rect front = all.posterView()->frame();
    const ui::Rect back = all.backPosterView()->frame();
    EXPECT_EQ(back.x - front.x, 18);
    EXPECT_EQ(front.y - back.y, 18);
    const ui::Rect folder = all.folderView().bounds();
    for (const ui::Rect& copy : {front, back})
        EXPECT_TRUE(copy.x >= folder.x && copy.y >= folder.y && copy.right() <= folder.right() &&
                    copy.bottom() <= folder.bottom())
            << "both copies lie on the folder";

    // Its choice names no album, and a second tap is refused.
    all.albumSelected();
    all.albumSelected();
    m_harness->advance(1.0);
    EXPECT_EQ(recorder.chosen, std::vector<const platform::Album*>{nullptr});
    EXPECT_TRUE(all.isHighlighted());

    // An album with a single photo has one framed copy only.
    const auto single = std::find_if(groups.begin(), groups.end(), [](const platform::Album& a) { return a.assetCount == 1; });
    if (single != groups.end()) {
        browse::AlbumsViewCell lone;
        lone.setGroups({std::nullopt}, row, {*single}, library, &recorder);
        ASSERT_EQ(lone.tiles().size(), 1u);
        EXPECT_EQ(static_cast<browse::AllAlbumsView&>(*lone.tiles()[0]).backPosterView(), nullptr);
    }
    m_delegate->applicationWillTerminate();
}

TEST_P(BrowseFlow, AnEmptyLibrarySaysSoAndStillOffersTheFileDialogAndClose)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launch(samples, true));
    auto [harness, controller, opening, profile] = started();

    opening.LoadImageFromGallery();
    harness.settle();
    auto* albums = topScreen<browse::AlbumsViewController>(opening.imagePicker());
    ASSERT_NE(albums, nullptr);
    EXPECT_TRUE(albums->assetGroups().empty());
    EXPECT_EQ(albums->documentsManager(), nullptr);
    EXPECT_EQ(albums->tableView().numberOfRows(0), 0);
    EXPECT_TRUE(albums->visibleTiles().empty());
    // The list says why it is empty and where to go instead.
    ASSERT_FALSE(albums->emptyNotice().isHidden());
    EXPECT_NE(harness.findText(albums->emptyNotice().text()), nullptr);
    const ui::Rect notice = albums->emptyNotice().convert(albums->emptyNotice().bounds(), nullptr);
    const ui::Rect window = albums->view().window()->rootView().bounds();
    EXPECT_TRUE(notice.x >= 0 && notice.right() <= window.right()) << "the notice lies in the window";
    ASSERT_NE(albums->header().otherFileButton(), nullptr) << "the file dialog is on offer";
    EXPECT_FALSE(albums->header().otherFileButton()->isHidden());
    expectButtonsClearOfTheEdges(albums->header());
    harness.saveScreenshot(fs::path(::testing::TempDir()) / ("browse-albums-empty-" + profile + ".png"));

    // A photo saved meanwhile fills the list, and the notice goes.
    fs::copy_file(samples / "photos" / "river_boats.jpg", m_pictures / "river_boats.jpg");
    m_delegate->applicationDidBecomeActive();
    harness.settle();
    EXPECT_EQ(albums->assetGroups().size(), 1u);
    EXPECT_TRUE(albums->emptyNotice().isHidden());
    EXPECT_EQ(albums->visibleTiles().size(), 1u);

    // The close button still ends browsing.
    harness.tap(centreInWindow(albums->header().closeButton()));
    harness.settle();
    EXPECT_EQ(opening.imagePicker(), nullptr);
    m_delegate->applicationWillTerminate();
}

TEST_P(BrowseFlow, AResizedAlbumListKeepsItsAlbumsInViewAndItsEnd)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launch(samples, true));
    makeAlbums(samples, 40);
    auto [harness, controller, opening, profile] = started();
    browse::AlbumsViewController* albums = openAlbumList(opening);
    ASSERT_NE(albums, nullptr);
    ASSERT_EQ(albums->assetGroups().size(), 40u);
    const auto names = [&] {
        std::set<std::string> shown;
        for (browse::AlbumView* tile : albums->visibleTiles())
            if (tile->album())
                shown.insert(tile->album()->name);
        return shown;
    };
    ui::Window& window = *m_delegate->window();
    const ui::Size first = window.rootView().bounds().size();
    const ui::Size wider{first.width + 400, first.height};

    // Half way down, the albums in view before stay in view after.
    for (int turn = 0; turn < 4; ++turn) {
        harness.wheel(centreInWindow(albums->tableView()), -3);
        harness.settle();
    }
    ASSERT_GT(albums->tableView().contentOffset().y, albums->tableView().minimumOffset().y);
    const std::set<std::string> before = names();
    window.resize(wider);
    harness.advance(0.2);
    harness.settle();
    const std::set<std::string> after = names();
    ASSERT_FALSE(before.empty());
    // The first album of the top row is still in view.
    EXPECT_EQ(after.count(*before.begin()), 1u) << *before.begin() << " went out of view; now from "
                                                << (after.empty() ? std::string() : *after.begin());

    // At the end, the list stays at its end.
    for (int turn = 0; turn < 30; ++turn) {
        harness.wheel(centreInWindow(albums->tableView()), -3);
        harness.settle();
    }
    ASSERT_GE(albums->tableView().contentOffset().y, albums->tableView().maximumOffset().y - 1);
    window.resize(first);
    harness.advance(0.2);
    harness.settle();
    EXPECT_GE(albums->tableView().contentOffset().y, albums->tableView().maximumOffset().y - 1);
    EXPECT_EQ(names().count("album39"), 1u);
    m_delegate->applicationWillTerminate();
}

// The window sets its root's frame and tells the screens at once; their
// deferred work may run before the window's next layout pass, as it does in a
// real window more often than not.
void resizeAsTheWindowDoes(ui::Window& window, ui::Size size)
{
    window.rootView().setFrame({0, 0, size.width, size.height});
    for (ui::ViewController* c = window.rootViewController(); c; c = c->presentedViewController())
        c->viewWillTransitionToSize(size);
    platform::RunLoop::main().fireDueTimers();
}

TEST_P(BrowseFlow, EveryRowOfTheAlbumListIsLaidOutAgainWhenTheResizeComesBeforeTheLayout)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launch(samples, true));
    makeAlbums(samples, 40);
    auto [harness, controller, opening, profile] = started();
    browse::AlbumsViewController* albums = openAlbumList(opening);
    ASSERT_NE(albums, nullptr);
    ui::Window& window = *m_delegate->window();
    const bool tablet = GetParam() != platform::DeviceProfile::KPhone;
    const ui::Size first = window.rootView().bounds().size();
    EXPECT_EQ(albums->countOfAlbumsInTheRow(), browse::layout::isPortrait(first) ? (tablet ? 3 : 2) : 4);

    // Every row in view holds the orientation's count, each tile inside the list.
    const auto expectRowsLaidOutFor = [&](ui::Size size, const std::string& when) {
        const int n = browse::layout::albumColumns(tablet, size);
        EXPECT_EQ(albums->countOfAlbumsInTheRow(), n) << when;
        const double right = albums->tableView().convertToWindow({albums->tableView().bounds().width, 0}).x;
        std::map<double, int> rows;
        for (browse::AlbumView* tile : albums->visibleTiles()) {
            const ui::Point at = tile->convertToWindow({0, 0});
            ++rows[at.y];
            EXPECT_LE(at.x + tile->bounds().width, right) << when << ": " << tile->album()->name << " at x " << at.x;
        }
        ASSERT_FALSE(rows.empty()) << when;
        for (const auto& [y, count] : rows) {
            if (y != rows.rbegin()->first) {
                EXPECT_EQ(count, n) << when << ": the row at y " << y;
            }
        }
    };

    // One row down, a smaller window: the same count a row, in the new width.
    harness.wheel(centreInWindow(albums->tableView()), -1);
    harness.settle();
    const ui::Size narrower{std::round(first.width * 0.8), std::round(first.height * 0.8)};
    resizeAsTheWindowDoes(window, narrower);
    harness.settle();
    expectRowsLaidOutFor(narrower, "narrower");

    // Seen to its end and turned, the list is at its end in rows of the new orientation's count.
    for (int turn = 0; turn < 30; ++turn) {
        harness.wheel(centreInWindow(albums->tableView()), -3);
        harness.settle();
    }
    const ui::Size turned{narrower.height, narrower.width};
    resizeAsTheWindowDoes(window, turned);
    harness.settle();
    expectRowsLaidOutFor(turned, "turned");
    EXPECT_GE(albums->tableView().contentOffset().y, albums->tableView().maximumOffset().y - 1);
    std::set<std::string> shown;
    for (browse::AlbumView* tile : albums->visibleTiles())
        shown.insert(tile->album()->name);
    EXPECT_EQ(shown.count("album39"), 1u);
    harness.saveScreenshot(fs::path(::testing::TempDir()) / ("browse-albums-turned-" + profile + ".png"));
    resizeAsTheWindowDoes(window, first);
    harness.settle();
    m_delegate->applicationWillTerminate();
}

// A photo grid turned (the window made taller than wide, and back) keeps the
// photos that led it in view at its top, a grid seen to its end stays at its
// end, and reopened in the other orientation it shows the photo opened last.
TEST_P(BrowseFlow, ATurnedOrReopenedPhotoGridKeepsItsPhotosInView)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    // One album of a hundred small pictures, each its own.
    ASSERT_NO_FATAL_FAILURE(launchOnANumberedAlbum(samples, 100));
    auto [harness, controller, opening, profile] = started();
    browse::AlbumsViewController* albums = openAlbumList(opening);
    ASSERT_NE(albums, nullptr);
    ASSERT_FALSE(albums->visibleTiles().empty());
    harness.tap(centreInWindow(*albums->visibleTiles().front()));
    harness.settle();
    browse::PreviewViewController* grid = topScreen<browse::PreviewViewController>(opening.imagePicker());
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->assets().size(), 100u);
    ui::TableView& table = grid->tableView();
    ui::Window& window = *m_delegate->window();
    const ui::Size first = window.rootView().bounds().size();
    const ui::Size turned{first.height, first.width};
    const bool tablet = GetParam() != platform::DeviceProfile::KPhone;
    const double inset = table.contentInset().top;
    const double pitch = grid->heightForRow(table, {0, 0});
    // The row that leads the list, just under the space above the rows.
    const auto topRow = [&] {
        harness.window().rootView().layoutIfNeeded();
        const std::optional<ui::IndexPath> top = table.indexPathForRow({0, table.contentOffset().y + inset});
        return top ? top->row : -1;
    };
    const auto photosOfRow = [&](int row) {
        std::set<int> photos;
        for (int i = row * grid->countForDevice(); i < std::min(100, (row + 1) * grid->countForDevice()); ++i)
            photos.insert(i);
        return photos;
    };
    // Turned, the list's top row holds photos of the top row before, at the
    // place the count gives: the row of about the middle photo of the old row.
    const auto turnTo = [&](ui::Size size, const char* shot) {
        const int k = grid->countForDevice();
        const int r = topRow();
        const std::set<int> before = photosOfRow(r);
        window.resize(size);
        harness.advance(0.2);
        harness.settle();
        const int n = grid->countForDevice();
        EXPECT_NE(n, k) << shot << ": the turn gives another count a row";
        const int a = !browse::layout::isPortrait(size) ? 1 : (tablet ? 0 : -1);
        const int row = (k / 2 + a + r * k + 1) / n;
        EXPECT_DOUBLE_EQ(table.contentOffset().y,
                         std::clamp(pitch * row - inset, table.minimumOffset().y, table.maximumOffset().y))
            << shot;
        // The old top row's photos lead the list or lie in the row just
        // above: the count starts from the photo after the old row's middle,
        // so a phone turned to landscape from an odd row leads with the next.
        std::set<int> shared;
        for (int near : {topRow(), topRow() - 1})
            for (int photo : photosOfRow(near))
                if (before.count(photo))
                    shared.insert(photo);
        EXPECT_FALSE(shared.empty()) << shot << ": the top row was row " << r << " of " << k << ", now row "
                                     << topRow() << " of " << n;
        support::runUntil(harness, [&] { return thumbnailsArrived(grid->visibleTiles()); });
        harness.saveScreenshot(fs::path(::testing::TempDir()) / ("browse-grid-" + std::string(shot) + "-" + profile +
                                                                 ".png"));
    };

    // Some rows down, the first of them partly under the space above the
    // rows: the row below it leads the list.
    table.setContentOffset({0, pitch * 5 - inset / 2});
    harness.settle();
    ASSERT_EQ(topRow(), 5);
    support::runUntil(harness, [&] { return thumbnailsArrived(grid->visibleTiles()); });
    harness.saveScreenshot(fs::path(::testing::TempDir()) / ("browse-grid-before-turn-" + profile + ".png"));
    ASSERT_NO_FATAL_FAILURE(turnTo(turned, "turned"));
    ASSERT_NO_FATAL_FAILURE(turnTo(first, "turned-back"));

    // Seen to its end, the list stays at its end.
    table.setContentOffset(table.maximumOffset());
    harness.settle();
    window.resize(turned);
    harness.advance(0.2);
    harness.settle();
    EXPECT_GE(table.contentOffset().y, table.maximumOffset().y - 1) << "still at its end";
    window.resize(first);
    harness.advance(0.2);
    harness.settle();
    EXPECT_GE(table.contentOffset().y, table.maximumOffset().y - 1) << "and back";

    // A photo opened half way down in this orientation ...
    table.setContentOffset({0, pitch * 6 - inset});
    harness.settle();
    support::runUntil(harness, [&] { return thumbnailsArrived(grid->visibleTiles()); });
    browse::PreviewImage* picked = nullptr;
    for (browse::PreviewImage* tile : grid->visibleTiles())
        if (!picked && tile->row() == 6)
            picked = tile;
    ASSERT_NE(picked, nullptr);
    const std::string name = picked->asset().path.filename().string();
    harness.tap(centreInWindow(*picked));
    support::runUntil(harness, [&] { return opening.imageProvider() != nullptr && !opening.isOpening(); });
    harness.settle();
    ASSERT_EQ(opening.imagePicker(), nullptr) << "the photo opened";
    // ... is in view when the album opens again in the other.
    window.resize(turned);
    harness.advance(0.2);
    harness.settle();
    opening.LoadImageFromGallery();
    harness.settle();
    grid = topScreen<browse::PreviewViewController>(opening.imagePicker());
    ASSERT_NE(grid, nullptr);
    EXPECT_NE(tileNamed(*grid, name), nullptr) << name << " is not in view";
    support::runUntil(harness, [&] { return thumbnailsArrived(grid->visibleTiles()); });
    harness.saveScreenshot(fs::path(::testing::TempDir()) / ("browse-grid-reopened-turned-" + profile + ".png"));
    window.resize(first);
    harness.settle();
    m_delegate->applicationWillTerminate();
}

// A photo opened from the grid is in view when the album opens again in a
// window of another width, the same orientation or turned, into a window
// that holds more or fewer photos a row than the orientation's count, and
// when it opens again with tiles of another size: the photo itself, not only
// the photos of about the middle of its row.
TEST_P(BrowseFlow, AGridReopenedInAnotherWidthShowsThePhotoOpenedLast)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launchOnANumberedAlbum(samples, 140));
    auto [harness, controller, opening, profile] = started();
    const bool tablet = GetParam() != platform::DeviceProfile::KPhone;
    ui::Window& window = *m_delegate->window();
    const ui::Size first = window.rootView().bounds().size();
    const ui::Size wide{1280, 800};
    const ui::Size narrow = tablet ? ui::Size{620, 540} : ui::Size{420, 400};
    const ui::Size tall = tablet ? ui::Size{480, 900} : ui::Size{200, 900};
    const int wideCount = tablet ? 7 : 6;
    const struct {
        const char* name;
        ui::Size opened;
        int was;
        int photo;  // from 0
        ui::Size reopened;
        int now;
        // Opened from the album list's grid (small tiles) and shown again
        // with the preset's large tiles.
        bool largerTiles = false;
    } cases[] = {
        {"narrower", wide, wideCount, 45, narrow, 5},
        {"wider", narrow, 5, 47, wide, wideCount},
        {"turned", tall, tablet ? 4 : 2, 89, wide, wideCount},
        // The first photo of its row, rows away from the row's middle photo.
        {"narrower-first-of-row", wide, wideCount, 42, narrow, 5},
        // The last photo of the first row, on the third or second large row.
        {"larger-tiles", narrow, 5, 4, narrow, tablet ? 1 : 2, true},
    };
    const auto resize = [&](ui::Size size) {
        window.resize(size);
        harness.advance(0.2);
        harness.settle();
    };
    const auto tileOf = [&](const browse::PreviewViewController& grid, int photo) -> browse::PreviewImage* {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "p%03d_", photo);
        for (browse::PreviewImage* tile : grid.visibleTiles())
            if (tile->asset().path.filename().string().starts_with(prefix))
                return tile;
        return nullptr;
    };
    // Whole inside the part of the list on screen.
    const auto wholeInView = [&](const browse::PreviewViewController& grid, const browse::PreviewImage& tile) {
        harness.window().rootView().layoutIfNeeded();
        const ui::Rect shown = grid.tableView().convert(grid.tableView().bounds(), nullptr);
        const ui::Rect at = tile.convert(tile.bounds(), nullptr);
        return at.y >= shown.y - 0.5 && at.bottom() <= shown.bottom() + 0.5;
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app::Presets::shared().setInteger("IconSize", 0);
        resize(c.opened);
        opening.LoadImageFromGallery();
        harness.settle();
        browse::PreviewViewController* grid = topScreen<browse::PreviewViewController>(opening.imagePicker());
        if (grid && c.largerTiles) {
            harness.tap(centreInWindow(*grid->header().backButton()));
            harness.settle();
            grid = nullptr;
        }
        if (!grid) {
            // The first time, from the album list.
            auto* albums = topScreen<browse::AlbumsViewController>(opening.imagePicker());
            ASSERT_NE(albums, nullptr);
            ASSERT_FALSE(albums->visibleTiles().empty());
            harness.tap(centreInWindow(*albums->visibleTiles().front()));
            harness.settle();
            grid = topScreen<browse::PreviewViewController>(opening.imagePicker());
        }
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->assets().size(), 140u);
        ASSERT_EQ(grid->countForDevice(), c.was);
        // The photo's row brought to the top of the list, and the photo opened.
        ui::TableView& table = grid->tableView();
        const double pitch = grid->heightForRow(table, {0, 0});
        table.setContentOffset({0, std::clamp(pitch * (c.photo / c.was) - table.contentInset().top,
                                              table.minimumOffset().y, table.maximumOffset().y)});
        harness.settle();
        browse::PreviewImage* picked = tileOf(*grid, c.photo);
        ASSERT_NE(picked, nullptr);
        ASSERT_TRUE(wholeInView(*grid, *picked));
        harness.tap(centreInWindow(*picked));
        support::runUntil(harness, [&] { return opening.imageProvider() != nullptr && !opening.isOpening(); });
        harness.settle();
        ASSERT_EQ(opening.imagePicker(), nullptr) << "the photo opened";

        // In the other window the album opens again with the photo in view.
        if (c.largerTiles)
            app::Presets::shared().setInteger("IconSize", 1);
        resize(c.reopened);
        opening.LoadImageFromGallery();
        harness.settle();
        grid = topScreen<browse::PreviewViewController>(opening.imagePicker());
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->countForDevice(), c.now);
        // The rows rest on whole points, so the tiles' rims stay one pixel.
        EXPECT_EQ(grid->tableView().contentOffset().y, std::round(grid->tableView().contentOffset().y));
        browse::PreviewImage* shown = tileOf(*grid, c.photo);
        EXPECT_TRUE(shown && wholeInView(*grid, *shown))
            << "photo " << c.photo + 1 << ", opened at " << c.was << " a row, is not in view at " << c.now
            << " a row; the rows in view start at photo "
            << (grid->visibleTiles().empty() ? -1 : grid->visibleTiles().front()->index() + 1);
        support::runUntil(harness, [&] { return thumbnailsArrived(grid->visibleTiles()); });
        harness.saveScreenshot(fs::path(::testing::TempDir()) /
                               ("browse-grid-reopened-" + std::string(c.name) + "-" + profile + ".png"));
        harness.tap(centreInWindow(grid->header().closeButton()));
        harness.settle();
        ASSERT_EQ(opening.imagePicker(), nullptr);
    }
    app::Presets::shared().setInteger("IconSize", 0);
    resize(first);
    m_delegate->applicationWillTerminate();
}

// A tile whose file is being opened, or was picked last in the documents,
// comes back selected a moment after its row is rebuilt, not at once, and
// is drawn whole in its place as its neighbours are: a document refused
// with small and with large tiles, then the window turned; a photo whose
// row is rebuilt while the resolution is asked.
// A refused photo or document says why in the gallery's alert, whichever
// way it is broken: text under a picture's name, random bytes named .jpg or
// .cr2, a damaged PNG.
TEST_P(BrowseFlow, AFileRefusedInTheGallerySaysWhy)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launch(samples));
    auto [harness, controller, opening, profile] = started();
    std::string noise(3000, '\0');
    std::uint32_t state = 7;
    for (char& byte : noise) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    writeBytes(m_documents / "garbage.jpg", noise);
    fs::copy_file(samples / "png" / "xs1n0g01.png", m_documents / "xs1n0g01.png");
    writeBytes(m_documents / "random.cr2", noise);
    const char* damaged = "This file is damaged: its picture data cannot be read.";
    const struct {
        bool inDocuments;
        const char* name;
        const char* words;
    } cases[] = {
        {false, "text.png",
         "This file is not a picture: it holds another kind of content, such as text or an archive."},
        {true, "garbage.jpg", damaged},
        {true, "xs1n0g01.png", damaged},
        {true, "random.cr2",
         "This file is not a camera RAW photo that can be read: it may be damaged, or be another kind of file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        browse::AlbumsViewController* albums = openAlbumList(opening);
        ASSERT_NE(albums, nullptr);
        browse::PreviewViewController* grid = nullptr;
        browse::PreviewImage* tile = nullptr;
        if (c.inDocuments) {
            browse::DocumentsViewController* docs = nullptr;
            ASSERT_NO_FATAL_FAILURE(openDocuments(*albums, opening, docs));
            grid = docs;
            for (browse::PreviewImage* shown : docs->visibleTiles())
                if (static_cast<browse::DocPreviewImage*>(shown)->fileInfo()->fileName.filename() == c.name)
                    tile = shown;
        } else {
            harness.tap(centreInWindow(*albums->visibleTiles().front()));
            harness.settle();
            grid = topScreen<browse::PreviewViewController>(opening.imagePicker());
            ASSERT_NE(grid, nullptr);
            tile = tileNamed(*grid, c.name);
        }
        ASSERT_NE(tile, nullptr);
        harness.tap(centreInWindow(*tile));
        support::runUntil(harness, [&] { return ui::AlertView::topmost() != nullptr; });
        ASSERT_NE(ui::AlertView::topmost(), nullptr);
        harness.settle();
        EXPECT_NE(harness.findText(c.words), nullptr) << "the alert names the reason";
        EXPECT_EQ(harness.findText("Can't load this file"), nullptr);
        harness.saveScreenshot(fs::path(::testing::TempDir()) /
                               ("browse-refused-why-" + fs::path(c.name).stem().string() + "-" + profile + ".png"));
        ASSERT_TRUE(harness.tapText("OK"));
        harness.settle();
        harness.tap(centreInWindow(grid->header().closeButton()));
        harness.settle();
        ASSERT_EQ(opening.imagePicker(), nullptr);
    }
    m_delegate->applicationWillTerminate();
}

TEST_P(BrowseFlow, ATilePickedAgainAfterItsRowIsRebuiltIsSelectedAMomentLaterAndDrawnWhole)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launch(samples));
    auto [harness, controller, opening, profile] = started();
    ui::Window& window = *m_delegate->window();
    const ui::Size first = window.rootView().bounds().size();
    const ui::Size turned{first.height, first.width};
    // A TIFF of its first four bytes only.
    writeBytes(m_documents / "stub.tif", std::string("II*\0", 4));
    const auto docNamed = [](const browse::PreviewViewController& grid, const std::string& name) {
        for (browse::PreviewImage* tile : grid.visibleTiles())
            if (static_cast<browse::DocPreviewImage*>(tile)->fileInfo()->fileName.filename() == name)
                return tile;
        return static_cast<browse::PreviewImage*>(nullptr);
    };
    // The rows come again at once, the picked tile unselected; 0.2 s later
    // it is selected and drawn whole.
    const auto expectSelectedAMomentLater = [&](const std::function<browse::PreviewImage*()>& picked) {
        harness.advance(0.1);
        ASSERT_NE(picked(), nullptr);
        EXPECT_FALSE(picked()->isSelected()) << "selected at once, before its row is laid out";
        harness.advance(0.2);
        ASSERT_NE(picked(), nullptr);
        EXPECT_TRUE(picked()->isSelected());
    };

    for (const int iconSize : {0, 1}) {
        SCOPED_TRACE(iconSize ? "large tiles" : "small tiles");
        app::Presets::shared().setInteger("IconSize", iconSize);
        browse::AlbumsViewController* albums = openAlbumList(opening);
        ASSERT_NE(albums, nullptr);
        browse::DocumentsViewController* docs = nullptr;
        ASSERT_NO_FATAL_FAILURE(openDocuments(*albums, opening, docs));
        ASSERT_EQ(docs->items().size(), 4u);
        const auto stub = [&] { return docNamed(*docs, "stub.tif"); };
        ASSERT_NE(stub(), nullptr);
        harness.tap(centreInWindow(*stub()));
        support::runUntil(harness, [&] { return ui::AlertView::topmost() != nullptr; });
        ASSERT_NE(ui::AlertView::topmost(), nullptr) << "the stub is refused";
        harness.settle();
        ASSERT_TRUE(harness.tapText("OK"));
        ASSERT_NO_FATAL_FAILURE(expectSelectedAMomentLater(stub));
        expectTilesDrawnWhole(harness, *docs);
        harness.settle();
        expectTilesDrawnWhole(harness, *docs);
        harness.saveScreenshot(fs::path(::testing::TempDir()) /
                               ("browse-refused-again-" + std::to_string(iconSize) + "-" + profile + ".png"));

        // The window turned: the rows come again and so does the selection.
        resizeAsTheWindowDoes(window, turned);
        ASSERT_NO_FATAL_FAILURE(expectSelectedAMomentLater(stub));
        harness.settle();
        expectTilesDrawnWhole(harness, *docs);
        harness.saveScreenshot(fs::path(::testing::TempDir()) /
                               ("browse-refused-turned-" + std::to_string(iconSize) + "-" + profile + ".png"));
        window.resize(first);
        harness.settle();
        harness.tap(centreInWindow(docs->header().closeButton()));
        harness.settle();
        ASSERT_EQ(opening.imagePicker(), nullptr);
    }
    app::Presets::shared().setInteger("IconSize", 0);

    // A photo: its row rebuilt while the resolution is asked.
    Settings::sharedSettings().setAlwaysMaxResolution(false);
    browse::AlbumsViewController* albums = openAlbumList(opening);
    ASSERT_NE(albums, nullptr);
    harness.tap(centreInWindow(*albums->visibleTiles().front()));
    harness.settle();
    browse::PreviewViewController* grid = topScreen<browse::PreviewViewController>(opening.imagePicker());
    ASSERT_NE(grid, nullptr);
    support::runUntil(harness, [&] { return thumbnailsArrived(grid->visibleTiles()); });
    const auto river = [&] { return tileNamed(*grid, "river_boats.jpg"); };
    ASSERT_NE(river(), nullptr);
    harness.tap(centreInWindow(*river()));
    support::runUntil(harness, [&] { return ui::AlertView::topmost() != nullptr; });
    ASSERT_NE(ui::AlertView::topmost(), nullptr) << "the resolution is asked";
    harness.settle();
    resizeAsTheWindowDoes(window, turned);
    ASSERT_NO_FATAL_FAILURE(expectSelectedAMomentLater(river));
    harness.settle();
    expectTilesDrawnWhole(harness, *grid);
    ASSERT_NE(ui::AlertView::topmost(), nullptr);
    ui::AlertView::topmost()->dismissWithButton(0);
    support::runUntil(harness, [&] { return opening.imageProvider() != nullptr && !opening.isOpening(); });
    harness.settle();
    EXPECT_EQ(opening.imagePicker(), nullptr) << "the photo opened";
    Settings::sharedSettings().setAlwaysMaxResolution(true);
    window.resize(first);
    harness.settle();
    m_delegate->applicationWillTerminate();
}

// Tiles are drawn at the size they show, small or large, on a plain and on
// a double-density screen: the plate's rim as thin and sharp on a large
// tile as on a small one, and the placeholder of a file with no picture
// made for the area it fills rather than a small picture enlarged. The
// photo grid and the documents grid, in the window as first laid out and
// turned.
void BrowseFlow::expectTilesSharp(const fs::path& samples, double scale)
{
    ASSERT_NO_FATAL_FAILURE(launch(samples, false, scale));
    auto [harness, controller, opening, profile] = started();
    ui::Window& window = *m_delegate->window();
    const ui::Size first = window.rootView().bounds().size();
    // The thickest rim is 1.5 points; one more pixel where its edge
    // falls part way across one.
    const int thickestRim = static_cast<int>(std::ceil(1.5 * scale)) + 1;

    const auto expectSharp = [&](browse::PreviewViewController& grid, const std::string& name) {
        harness.settle();
        const Pixels shot(harness.screenshot(scale));
        int placeholders = 0;
        for (const browse::PreviewImage* tile : grid.visibleTiles()) {
            const PixelBox box = pixelBox(*tile, scale);
            if (box.left < 0 || box.top < 0 || box.right > shot.width() || box.bottom > shot.height())
                continue;
            SCOPED_TRACE("tile " + std::to_string(tile->index()));
            const int rim = rimWidth(shot, *tile, scale);
            EXPECT_GE(rim, 1);
            EXPECT_LE(rim, thickestRim) << "the rim is blurred";
            if (tile->showsPlaceholder()) {
                ++placeholders;
                const double outline = outlineWidth(shot, tile->photoView(), scale);
                EXPECT_GT(outline, 0);
                EXPECT_LE(outline, 1.6) << "the placeholder is enlarged";
            }
        }
        EXPECT_GE(placeholders, 1) << "a tile in view shows the placeholder";
        harness.saveScreenshot(fs::path(::testing::TempDir()) /
                               ("browse-sharp-" + name + "-" + profile + "-" + std::to_string(int(scale)) + ".png"),
                               scale);
    };

    // A file tapped in the saved photos (and refused) makes them the
    // album the gallery opens on, in the presets' icon size.
    {
        browse::AlbumsViewController* albums = openAlbumList(opening);
        ASSERT_NE(albums, nullptr);
        harness.tap(centreInWindow(*albums->visibleTiles().front()));
        harness.settle();
        browse::PreviewViewController* grid = topScreen<browse::PreviewViewController>(opening.imagePicker());
        ASSERT_NE(grid, nullptr);
        ASSERT_NE(tileNamed(*grid, "text.png"), nullptr);
        harness.tap(centreInWindow(*tileNamed(*grid, "text.png")));
        support::runUntil(harness, [&] { return ui::AlertView::topmost() != nullptr; });
        harness.settle();
        ASSERT_TRUE(harness.tapText("OK"));
        harness.settle();
        harness.tap(centreInWindow(grid->header().closeButton()));
        harness.settle();
        ASSERT_EQ(opening.imagePicker(), nullptr);
    }

    for (const int iconSize : {0, 1}) {
        SCOPED_TRACE(iconSize ? "large tiles" : "small tiles");
        app::Presets::shared().setInteger("IconSize", iconSize);
        const std::string sizeName = iconSize ? "large" : "small";
        for (const ui::Size shown : {first, ui::Size{first.height, first.width}}) {
            SCOPED_TRACE(shown == first ? "as laid out" : "turned");
            resizeAsTheWindowDoes(window, shown);
            window.resize(shown);
            harness.settle();
            const std::string turn = shown == first ? "" : "-turned";

            // The saved photos, in which two files give no picture.
            opening.LoadImageFromGallery();
            harness.settle();
            browse::PreviewViewController* grid = topScreen<browse::PreviewViewController>(opening.imagePicker());
            ASSERT_NE(grid, nullptr);
            ASSERT_EQ(grid->isLargeIcons(), iconSize != 0);
            support::runUntil(harness, [&] { return thumbnailsArrived(grid->visibleTiles()); });
            // The damaged files come last: the grid scrolled to its end.
            grid->tableView().setContentOffset(grid->tableView().maximumOffset());
            support::runUntil(harness, [&] { return thumbnailsArrived(grid->visibleTiles()); });
            expectSharp(*grid, "photos-" + sizeName + turn);
            harness.tap(centreInWindow(*grid->header().backButton()));
            harness.settle();

            // The documents, among them a damaged JPEG.
            auto* albums = topScreen<browse::AlbumsViewController>(opening.imagePicker());
            ASSERT_NE(albums, nullptr);
            browse::DocumentsViewController* docs = nullptr;
            ASSERT_NO_FATAL_FAILURE(openDocuments(*albums, opening, docs));
            ASSERT_EQ(docs->isLargeIcons(), iconSize != 0);
            expectSharp(*docs, "documents-" + sizeName + turn);
            harness.tap(centreInWindow(docs->header().closeButton()));
            harness.settle();
            ASSERT_EQ(opening.imagePicker(), nullptr);
        }
        window.resize(first);
        harness.settle();
    }
    app::Presets::shared().setInteger("IconSize", 0);
}

// A chosen album's tile turns over about its upright middle in 0.4 s, again
// and again, until its screen has come in. The album's previews are then
// collected in the background, its last photo first, and a tile made once
// they are there shows its picture at once, without a job of its own;
// opening a photo lets them go. A grid just opened is not one left with Back.
TEST_P(BrowseFlow, AnAlbumsTileTurnsOverAndItsGridsTilesTakeThePreviewsCollectedInTheBackground)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launchOnANumberedAlbum(samples, 30));
    auto [harness, controller, opening, profile] = started();
    const bool tablet = GetParam() != platform::DeviceProfile::KPhone;
    const fs::path shots = ::testing::TempDir();
    browse::AlbumsViewController* albums = openAlbumList(opening);
    ASSERT_NE(albums, nullptr);
    ASSERT_FALSE(albums->visibleTiles().empty());
    browse::AlbumView& tile = *albums->visibleTiles().front();

    // The turn starts a tenth of a second after the click; its width on the
    // screen follows |cos| of the angle, which eases from 0 to half a turn.
    harness.tap(centreInWindow(tile));
    const auto widthShown = [&] { return std::abs(tile.presentation().transform.a); };
    harness.advance(0.1 + 0.1 - 1.0 / 60);
    const double quarter = widthShown();
    harness.saveScreenshot(shots / ("browse-album-turn-1-" + profile + ".png"));
    harness.advance(0.1);
    const double half = widthShown();
    harness.saveScreenshot(shots / ("browse-album-turn-2-" + profile + ".png"));
    harness.advance(0.1);
    const double threeQuarters = widthShown();
    harness.saveScreenshot(shots / ("browse-album-turn-3-" + profile + ".png"));
    EXPECT_GT(quarter, 0.5);
    EXPECT_LT(quarter, 1.0);
    EXPECT_LT(half, 0.05) << "edge on half way through the 0.4 s";
    EXPECT_NEAR(threeQuarters, quarter, 0.05) << "it widens again as it narrowed";
    EXPECT_TRUE(tile.isHighlighted());
    harness.settle();

    browse::PreviewViewController* grid = topScreen<browse::PreviewViewController>(opening.imagePicker());
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(Settings::sharedSettings().isBackButtonInAlbumPressed());
    browse::BackgroundThumbLoader& loader = browse::BackgroundThumbLoader::sharedThumbLoader();
    std::vector<fs::path> lastFirst, held;
    for (auto it = grid->assets().rbegin(); it != grid->assets().rend(); ++it)
        lastFirst.push_back(it->path);
    for (const platform::Asset& asset : loader.assets())
        held.push_back(asset.path);
    EXPECT_EQ(held, lastFirst) << "the album's photos, the last first";
    loader.waitUntilIdle();
    const double side = browse::PreviewImage::previewSide(tablet, grid->isLargeIcons());
    for (const platform::Asset& asset : grid->assets())
        EXPECT_FALSE(loader.getImageForAsset(asset, side).isNull()) << asset.path.filename();

    // Rows made again, with none of the tiles' own previews left: every
    // tile shows the collected picture the moment it is made.
    browse::PreviewCache::shared().clear();
    grid->tableView().reloadData();
    harness.window().rootView().layoutIfNeeded();
    ASSERT_FALSE(grid->visibleTiles().empty());
    for (const browse::PreviewImage* shown : grid->visibleTiles()) {
        const ui::Image collected = loader.getImageForAsset(shown->asset(), side);
        EXPECT_FALSE(shown->showsPlaceholder()) << shown->asset().path.filename();
        EXPECT_EQ(shown->imageSize(), collected.size()) << shown->asset().path.filename();
    }
    harness.saveScreenshot(shots / ("browse-grid-from-loader-" + profile + ".png"));

    // Back sets the flag; the next grid clears it.
    harness.tap(centreInWindow(*grid->header().backButton()));
    harness.settle();
    EXPECT_TRUE(Settings::sharedSettings().isBackButtonInAlbumPressed());
    albums = topScreen<browse::AlbumsViewController>(opening.imagePicker());
    ASSERT_NE(albums, nullptr);
    for (const browse::AlbumView* shown : albums->visibleTiles())
        EXPECT_FALSE(shown->hasAnimations()) << "the list has come back still";
    harness.tap(centreInWindow(*albums->visibleTiles().front()));
    harness.settle();
    grid = topScreen<browse::PreviewViewController>(opening.imagePicker());
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(Settings::sharedSettings().isBackButtonInAlbumPressed());

    // Opening a photo lets the collected previews go.
    support::runUntil(harness, [&] { return thumbnailsArrived(grid->visibleTiles()); });
    ASSERT_FALSE(grid->visibleTiles().empty());
    // The last photo's tile: the grid opens at the album's end.
    harness.tap(centreInWindow(*grid->visibleTiles().back()));
    support::runUntil(harness, [&] { return opening.imageProvider() != nullptr && !opening.isOpening(); });
    harness.settle();
    ASSERT_NE(opening.imageProvider(), nullptr) << "the photo opened";
    EXPECT_TRUE(loader.assets().empty());
    EXPECT_TRUE(loader.getImageForAsset(platform::Asset{lastFirst.front(), "PNG", {}}, side).isNull());
    m_delegate->applicationWillTerminate();
}

TEST_P(BrowseFlow, TilesAreDrawnSharpAtTheSizeTheyShow)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    expectTilesSharp(samples, 1.0);
}

TEST_P(BrowseFlow, TilesAreDrawnSharpAtTheSizeTheyShowOnADoubleDensityScreen)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    expectTilesSharp(samples, 2.0);
}

TEST_P(BrowseFlow, APicturesFolderNotMadeYetIsAnEmptyLibraryNotAnUnreadableOne)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launch(samples, true));
    auto [harness, controller, opening, profile] = started();
    fs::remove_all(m_pictures);

    opening.LoadImageFromGallery();
    harness.settle();
    EXPECT_EQ(ui::AlertView::topmost(), nullptr) << "a folder that is not there yet is no reading error";
    auto* albums = topScreen<browse::AlbumsViewController>(opening.imagePicker());
    ASSERT_NE(albums, nullptr);
    EXPECT_TRUE(albums->assetGroups().empty());
    EXPECT_FALSE(albums->emptyNotice().isHidden());
    ASSERT_NE(albums->header().otherFileButton(), nullptr) << "the file dialog is on offer";

    // The first save makes the folder, and the list shows it.
    fs::create_directories(m_pictures);
    fs::copy_file(samples / "photos" / "river_boats.jpg", m_pictures / "river_boats-edited.jpg");
    m_delegate->applicationDidBecomeActive();
    harness.settle();
    EXPECT_EQ(albums->assetGroups().size(), 1u);
    EXPECT_TRUE(albums->emptyNotice().isHidden());
    m_delegate->applicationWillTerminate();
}

TEST_P(BrowseFlow, MultiSelectTakesShiftClickCtrlClickCtrlAEnterAndEscape)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launch(samples));
    auto [harness, controller, opening, profile] = started();
    const auto names = [](const browse::ListView& list) {
        std::vector<std::string> out;
        for (const browse::ChosenItem& item : list.items())
            out.push_back(browse::pathOf(item).filename().string());
        return out;
    };

    // Escape closes multi-select as the close button does.
    opening.LoadImageWithMultiselect();
    harness.settle();
    ASSERT_NE(topScreen<browse::AlbumsMultiselectViewController>(opening.imagePicker()), nullptr);
    harness.key(ui::Key::KEscape);
    harness.settle();
    EXPECT_EQ(opening.imagePicker(), nullptr);

    opening.LoadImageWithMultiselect();
    harness.settle();
    auto* albums = topScreen<browse::AlbumsMultiselectViewController>(opening.imagePicker());
    ASSERT_NE(albums, nullptr);
    browse::ListView* list = albums->listView();
    ASSERT_NE(list, nullptr);
    harness.tap(centreInWindow(*albums->visibleTiles().front()));
    harness.settle();
    auto* grid = topScreen<browse::PreviewMultiselectViewController>(opening.imagePicker());
    ASSERT_NE(grid, nullptr);
    support::runUntil(harness, [&] { return thumbnailsArrived(grid->visibleTiles()); });
    browse::PreviewImage* meadow = tileNamed(*grid, "meadow_dandelions.jpg");
    browse::PreviewImage* half = tileNamed(*grid, "half.jpg");
    ASSERT_NE(meadow, nullptr);
    ASSERT_NE(half, nullptr);

    // A click, then a Shift-click: the range between them, the second last.
    harness.tap(centreInWindow(*meadow));
    harness.settle();
    harness.tap(centreInWindow(*half), ui::KShiftModifier);
    harness.settle();
    EXPECT_EQ(names(*list),
              (std::vector<std::string>{"meadow_dandelions.jpg", "landscape_desert.jpg", "half.jpg"}));
    // A Ctrl-click adds as a click does, and only what is not there yet.
    harness.tap(centreInWindow(*meadow), ui::KControlModifier);
    harness.settle();
    EXPECT_EQ(list->items().size(), 3u);
    // Nothing leaves the column: Delete and Backspace do nothing.
    harness.key(ui::Key::KDelete);
    harness.key(ui::Key::KBackspace);
    harness.settle();
    EXPECT_EQ(list->items().size(), 3u);
    // Ctrl+A: every photo of the album, each once.
    harness.key(ui::Key::KLetter, ui::KControlModifier, "a");
    harness.settle();
    EXPECT_EQ(list->items().size(), grid->assets().size());
    EXPECT_EQ(opening.imageProvider(), nullptr) << "choosing opens nothing";

    // All photos in multi-select, as its tile opens it: Ctrl+A takes the
    // rest of the library.
    harness.tap(centreInWindow(*grid->header().backButton()));
    harness.settle();
    albums->selectedAlbumWithGroup(nullptr);
    harness.settle();
    grid = topScreen<browse::PreviewMultiselectViewController>(opening.imagePicker());
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->showsAllAlbums());
    harness.key(ui::Key::KLetter, ui::KControlModifier, "a");
    harness.settle();
    EXPECT_EQ(list->items().size(), grid->assets().size());
    support::runUntil(harness, [&] { return thumbnailsArrived(grid->visibleTiles()); });
    // An item chosen before its tile had a picture gets one of its own.
    support::runUntil(harness, [&] { return !list->previews().back()->image().isNull(); });
    EXPECT_FALSE(list->previews().back()->image().isNull());
    harness.advance(1.0);
    harness.saveScreenshot(fs::path(::testing::TempDir()) / ("browse-multiselect-all-" + profile + ".png"));

    // A document clicked last; Enter is Done and opens it.
    browse::DocumentsMultiselectViewController* docs = nullptr;
    ASSERT_NO_FATAL_FAILURE(clickDocument(*grid, *albums, opening, "portrait.jpg", docs));
    harness.key(ui::Key::KReturn);
    support::runUntil(harness, [&] { return opening.imageProvider() != nullptr && !opening.isOpening(); });
    harness.settle();
    ASSERT_NE(opening.imageProvider(), nullptr);
    EXPECT_EQ(opening.imageProvider()->sourcePath().filename(), "portrait.jpg");
    EXPECT_EQ(opening.imagePicker(), nullptr);

    m_delegate->applicationWillTerminate();
    expectFilesAsTheyWere();
}

TEST_P(BrowseFlow, BackFromBeingMinimisedTheScreenInFrontReadsTheLibraryAgain)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launch(samples));
    auto [harness, controller, opening, profile] = started();
    const auto albumNamed = [](const browse::AlbumsViewController& albums, const std::string& name) {
        const auto& groups = albums.assetGroups();
        return std::any_of(groups.begin(), groups.end(), [&](const platform::Album& a) { return a.name == name; });
    };

    // The album list: an album made meanwhile shows.
    browse::AlbumsViewController* albums = openAlbumList(opening);
    ASSERT_NE(albums, nullptr);
    fs::create_directories(m_pictures / "new");
    fs::copy_file(samples / "photos" / "lawn_antelopes.jpg", m_pictures / "new" / "lawn.jpg");
    EXPECT_FALSE(albumNamed(*albums, "new"));
    m_delegate->applicationDidBecomeActive();
    harness.settle();
    EXPECT_TRUE(albumNamed(*albums, "new"));

    // The all-photos grid gathers the albums again.
    albums->selectedAlbumWithGroup(nullptr);
    harness.settle();
    browse::PreviewViewController* grid = topScreen<browse::PreviewViewController>(opening.imagePicker());
    ASSERT_NE(grid, nullptr);
    const std::size_t photos = grid->assets().size();
    fs::copy_file(samples / "photos" / "lawn_antelopes.jpg", m_pictures / "new" / "lawn-2.jpg");
    m_delegate->applicationDidBecomeActive();
    harness.settle();
    EXPECT_EQ(grid->assets().size(), photos + 1);

    // An album's grid whose folder has gone goes back to the list.
    harness.tap(centreInWindow(*grid->header().backButton()));
    harness.settle();
    browse::AlbumView* added = nullptr;
    for (int attempt = 0; attempt < 3 && !added; ++attempt) {
        for (browse::AlbumView* tile : albums->visibleTiles())
            if (tile->album() && tile->album()->name == "new")
                added = tile;
        if (!added) {
            harness.wheel(centreInWindow(albums->tableView()), -10);
            harness.settle();
        }
    }
    ASSERT_NE(added, nullptr);
    harness.tap(centreInWindow(*added));
    harness.settle();
    grid = topScreen<browse::PreviewViewController>(opening.imagePicker());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->assets().size(), 2u);
    fs::remove_all(m_pictures / "new");
    m_delegate->applicationDidBecomeActive();
    harness.settle();
    EXPECT_EQ(topScreen<browse::AlbumsViewController>(opening.imagePicker()), albums);
    EXPECT_FALSE(albumNamed(*albums, "new"));
    m_delegate->applicationWillTerminate();
}

TEST(LibraryPreviews, ARawFileWithoutAPreviewOfItsOwnIsConvertedWholeAndAnUndecodableOneHasNone)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    struct Row {
        const char* file;
        bool picture;
    };
    // The Canon files carry a preview; the Kodak ones are converted, but
    // for the one whose sensor data the decoder refuses; a cut file has none.
    for (const Row& row : {Row{"canon_g2_0304.crw", true}, Row{"kodak_dc120_3917.kdc", true},
                           Row{"kodak_dc50_0008L.kdc", true}, Row{"kodak_dc120_3912.kdc", false},
                           Row{"truncated/head.nef", false}}) {
        const ui::Image preview = browse::makePreview(samples / "raw" / row.file, 150);
        EXPECT_EQ(!preview.isNull(), row.picture) << row.file;
        if (!preview.isNull()) {
            EXPECT_EQ(std::max(preview.pixelSize().width, preview.pixelSize().height), 150) << row.file;
        }
    }
}

// The previews' queue outlives the application: at its end a RAW preview
// still being made would hold the RAW mutex that the end forgets, and fill
// the preview cache as the process takes it down.
TEST(LibraryPreviews, TheEndWaitsForThePreviewBeingMadeAndDropsTheRest)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    const testing_support::TemporaryHome home;
    platform::Harness harness;
    app::RetouchAppDelegate delegate;
    ASSERT_TRUE(delegate.didFinishLaunching({}, 1.0));
    harness.settle();
    platform::OperationQueue& queue = browse::ImagePicker::sharedOperationQueue();
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    for (int i = 0; i < 8; ++i)
        queue.add([&] {
            ++started;
            (void)browse::makePreview(samples / "raw/kodak_dc120_3917.kdc", 150);
            ++finished;
        });
    delegate.applicationWillTerminate();
    EXPECT_EQ(queue.operationCount(), 0u);
    EXPECT_GE(started.load(), 1);
    EXPECT_EQ(started.load(), finished.load());
    queue.cancelAll();
    queue.waitUntilAllOperationsAreFinished();
}

INSTANTIATE_TEST_SUITE_P(Profiles, BrowseFlow,
                         ::testing::Values(platform::DeviceProfile::KTablet, platform::DeviceProfile::KPhone),
                         [](const ::testing::TestParamInfo<platform::DeviceProfile>& info) {
                             return info.param == platform::DeviceProfile::KPhone ? std::string("Phone")
                                                                                  : std::string("Tablet");
                         });

}  // namespace
