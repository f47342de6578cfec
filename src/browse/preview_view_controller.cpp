/*
 * Shows an album, or the photos of several albums run together, as a table of photo tiles, and
 * opens the photo that is tapped. The column count follows the window and the icon size, and photo
 * index, row number and scroll offset are all derived from it, so it is refreshed before the table
 * is reloaded. A tap blocks the grid, makes an image provider, prepares it, splits the image in
 * the background and then hands the provider to the delegate; a failure or refusal ends in
 * returnToIdle(), which unblocks the grid. Callbacks that may run later hold a weak pointer to
 * m_alive and do nothing once the grid is gone.
 */
#include "browse/preview_view_controller.h"

#include "browse/background_thumb_loader.h"
#include "browse/image_picker.h"

#include "app/open_progress_view.h"
#include "app/posted_progress.h"
#include "base/log.h"
#include "browse/browse_layout.h"
#include "imageio/image_loader.h"
#include "imageio/image_provider.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "platform/localization.h"
#include "platform/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/window.h"
#include "settings/bundle_images.h"
#include "settings/settings.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace browse {

namespace {

std::string localized(std::string_view text) { return platform::Localization::shared().localizedString(text); }

/// Each word of an album's name starts with a capital.
std::string capitalized(const std::string& name)
{
    // Works byte by byte: "new YORK trip" becomes "New York Trip". Only the title gets this form;
    // m_album.name keeps the library's spelling, which the settings are compared with.
    std::string out = name;
    bool start = true;
    for (char& c : out) {
        // The character functions are undefined for negative values, which a plain char can hold
        // for bytes above 127.
        const auto u = static_cast<unsigned char>(c);
        if (std::isspace(u)) {
            start = true;
        } else if (start) {
            c = static_cast<char>(std::toupper(u));
            start = false;
        } else {
            c = static_cast<char>(std::tolower(u));
        }
    }
    return out;
}

/// Space kept between the header and the first row.
constexpr double kTopInset = 20;
/// How long after its row is built a picked tile shows as selected again.
constexpr double kReselectDelay = 0.2;

}  // namespace

// Rows.

PreviewCell::PreviewCell() : ui::TableViewCell("Cell")
{
    // The tiles take the taps, not the row.
    contentView().setUserInteractionEnabled(true);
    setSelectionEnabled(false);
    setBackgroundColor(ui::Color::clear());
}

void PreviewCell::setTiles(std::vector<std::shared_ptr<PreviewImage>> tiles, bool deviceEqualsPad, bool largeIcons,
                           int columns)
{
    // The old tiles leave the content view before the vector that names them is replaced;
    // afterwards nothing here could find them to remove them.
    for (const std::shared_ptr<PreviewImage>& tile : m_tiles)
        tile->removeFromSuperview();
    m_tiles = std::move(tiles);
    m_pad = deviceEqualsPad;
    m_large = largeIcons;
    m_columns = columns;
    for (const std::shared_ptr<PreviewImage>& tile : m_tiles)
        contentView().addSubview(tile);
    setNeedsLayout();
}

// Drops the tiles along with their animations, so a cell waiting for its next row keeps no
// pictures. A weak pointer to such a tile, as selectAfterRowIsBuilt() holds, then lapses unless
// something else owns the tile.
void PreviewCell::prepareForReuse()
{
    ui::TableViewCell::prepareForReuse();
    for (const std::shared_ptr<PreviewImage>& tile : m_tiles) {
        tile->removeAllAnimations();
        tile->removeFromSuperview();
    }
    m_tiles.clear();
}

void PreviewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    contentView().setFrame(bounds());
    const layout::TileFrame tile = layout::photoTile(m_pad, m_large);
    // The gap comes from the column count and not from the number of tiles, so a short last row
    // stays lined up with the columns above it.
    const double gap = layout::photoGap(bounds().width, m_columns, tile.width);
    double x = gap;
    for (const std::shared_ptr<PreviewImage>& view : m_tiles) {
        // Only the frame is cut to a whole point; x keeps its fraction, so the rounding does not
        // add up along the row. With tiles 100 wide and a gap of 10.5, x runs 10.5, 121, 231.5 and
        // the tiles stand at 10, 121 and 231.
        view->setFrame({std::trunc(x), tile.top, tile.width, tile.height});
        x += tile.width + gap;
    }
}

// The grid.

PreviewViewController::PreviewViewController(platform::Album album, std::uint16_t selectionMode,
                                             PreviewViewControllerDelegate* delegate, int iconSize)
    : PreviewViewController(capitalized(album.name), selectionMode, delegate, iconSize)
{
    // The delegated constructor has finished here, so the device kind and icon size that
    // enumerateAlbum() needs are set. It also took the title from album.name, which is why the
    // album may be moved from now.
    m_previewSource = PreviewSource::KOneAlbum;
    m_album = std::move(album);
    enumerateAlbum();
}

PreviewViewController::PreviewViewController(std::vector<platform::Album> groups, std::uint16_t selectionMode,
                                             PreviewViewControllerDelegate* delegate, int iconSize)
    : PreviewViewController(allPhotosTitle(), selectionMode, delegate, iconSize)
{
    m_previewSource = PreviewSource::KAllAlbums;
    // The groups must be in place before the enumeration, which walks m_groups.
    m_groups = std::move(groups);
    enumerateAllAlbums();
}

PreviewViewController::PreviewViewController(std::string title, std::uint16_t selectionMode,
                                             PreviewViewControllerDelegate* delegate, int iconSize)
    : m_title(std::move(title)), m_selectionMode(selectionMode), m_delegate(delegate), m_iconSize(iconSize),
      m_deviceEqualsPad(settings::PictureDevice::current().tablet)
{
    // The grid's own previews come first: a thumbnail decode still running stops at its next band.
    ImageLoader::enableThumbnailLoad(false);
    // Reads the member because the parameter has been moved from.
    setTitle(m_title);
}

PreviewViewController::~PreviewViewController()
{
    *m_alive = false;
    // The progress view may hang in the navigation controller's view, not in the grid's own, so it
    // would stay on screen if it were not taken down here.
    if (m_progressView)
        m_progressView->removeFromSuperview();
    // The table was given a plain pointer to this controller and can be kept alive by others;
    // without the reset it could ask a destroyed grid for rows.
    if (m_tableView)
        m_tableView->setDataSource(nullptr);
}

std::string PreviewViewController::allPhotosTitle() { return localized("All Photos"); }

void PreviewViewController::enumerateAlbum()
{
    m_assets = m_library.assets(m_album);
    // The album's previews are collected in the background, its newest
    // photos, at the bottom where the grid opens, first.
    BackgroundThumbLoader& loader = BackgroundThumbLoader::sharedThumbLoader();
    // The loader is shared by the whole process, so what an earlier grid asked for is dropped
    // before this album is added. The side is worked out as in tilesForRow(), so the collected
    // previews have the size the tiles are built with.
    loader.clearData();
    loader.addAssets(m_assets, PreviewImage::previewSide(m_deviceEqualsPad, isLargeIcons()));
}

void PreviewViewController::enumerateAllAlbums()
{
    // Runs again when the application becomes active, so the list is emptied first; otherwise each
    // return would append the photos once more. Albums follow one another in the order of
    // m_groups: with 3 and 2 photos, the second album takes indices 3 and 4.
    m_assets.clear();
    for (const platform::Album& album : m_groups) {
        std::vector<platform::Asset> assets = m_library.assets(album);
        m_assets.insert(m_assets.end(), std::make_move_iterator(assets.begin()), std::make_move_iterator(assets.end()));
    }
}

void PreviewViewController::loadView()
{
    auto view = ui::make<ui::View>(ui::Rect{0, 0, 1024, 768});
    view->setBackgroundColor(colours::kScreen);
    BrowseHeader::Actions actions;
    actions.back = [this] { popBack(); };
    actions.close = [this] { cancelButtonPressed(); };
    addHeaderActions(actions);
    // Takes the actions as they stand, so addHeaderActions() has to run before this. The table is
    // then placed under the header, which must exist by that time.
    m_header = ui::make<BrowseHeader>(view->bounds().width, m_title, actions);
    view->addSubview(m_header);

    m_tableView = addRowsUnderHeader(*view, *m_header, sideColumnWidth(), kTopInset,
                                     layout::photoRowHeight(m_deviceEqualsPad, isLargeIcons()), this, this);
    m_tableView->setTag(50);
    setView(view);
}

void PreviewViewController::viewDidLoad()
{
    // Left with its Back button is what a grid is only once it has gone.
    Settings::sharedSettings().setIsBackButtonInAlbumPressed(false);
}

void PreviewViewController::updateColumns()
{
    // The window is the screen the counts are kept for.
    const ui::Window* window = view().window();
    // Before the view is in a window its own bounds stand in for the screen.
    const ui::Size screen = window ? window->rootView().bounds().size() : view().bounds().size();
    // The room for tiles is the table's width, which can be less than the screen's when a side
    // column is present. The orientation is still judged by the whole screen.
    const double room = m_tableView ? m_tableView->bounds().width : screen.width;
    m_orientationIsPortrait = layout::isPortrait(screen);
    m_countForDevice = layout::photoColumns(m_deviceEqualsPad, isLargeIcons(), screen, room);
}

int PreviewViewController::calcRowItemsCountByOrientation(bool portrait)
{
    const ui::Window* window = view().window();
    const ui::Size screen = window ? window->rootView().bounds().size() : view().bounds().size();
    // Passing the longer side makes the answer independent of how the window stands now: 1024 x
    // 768 and 768 x 1024 both give 1024, and the flag alone picks the orientation.
    return layout::photoCountForOrientation(m_deviceEqualsPad, isLargeIcons(), portrait,
                                            std::max(screen.width, screen.height));
}

void PreviewViewController::reloadTable()
{
    // Must come before the reload, since numberOfRows() and tilesForRow() both divide the photos
    // by the count set here.
    updateColumns();
    m_tableView->reloadData();
}

void PreviewViewController::viewWillAppear(bool)
{
    // Only the first appearance scrolls the grid; coming back to it later keeps the place the user
    // left.
    if (!m_placed) {
        reloadTable();
        scrollAlbumTableView();
        m_placed = true;
    }
    // An album that became empty has nothing to show.
    if (itemCount() == 0 && navigationController())
        platform::RunLoop::main().after(0, [alive = std::weak_ptr<bool>(m_alive), this] {
            // Checked again because the grid may have been destroyed, or taken out of its
            // navigation controller, before this later turn of the loop.
            if (alive.lock() && navigationController())
                navigationController()->popViewController(true);
        });
}

void PreviewViewController::scrollAlbumTableView()
{
    ui::TableView& table = *m_tableView;
    // The content height and the row rectangles read below are those of the rows just reloaded
    // only after a layout.
    table.layoutIfNeeded();
    const double visible = table.bounds().height;
    if (table.contentSize().height <= visible)
        return;
    // The newest photos are at the end.
    table.setContentOffset(table.maximumOffset());
    const Settings& settings = Settings::sharedSettings();
    const std::string name = m_previewSource == PreviewSource::KOneAlbum ? m_album.name : m_title;
    // The trailing space is part of the stored form, as imageSelectedWithAsset() writes it;
    // without it the names would not match and the remembered row would be ignored.
    if (settings.isGalleryFirstLaunch() || settings.lastSelectedAlbum() != name + " ")
        return;
    // The row of the photo opened last, counted with the photos a row the
    // grid showed then (the orientation's count where none was kept), as a
    // row of the count this window gives.
    const bool leftInLandscape = settings.landscapeLastOpenedAlbumOrientation();
    const int was = settings.lastOpenedAlbumPhotosPerRow() > 0 ? settings.lastOpenedAlbumPhotosPerRow()
                                                               : calcRowItemsCountByOrientation(!leftInLandscape);
    const int row = layout::rememberedPhotoRow(
        {settings.lastSelectedImageRow(), settings.lastSelectedImageIndex(), was, leftInLandscape,
         settings.lastOpenedAlbumLargeIcons()},
        !m_orientationIsPortrait, m_countForDevice, isLargeIcons());
    // A remembered row that the table does not have, for example because the album has shrunk,
    // leaves the grid at its end.
    if (row < 0 || row >= numberOfRows(table, 0))
        return;
    // Centres the row in view: a row 100 high at y 1000, seen through 600 points, gives 1000 + 50
    // - 300 = 750. Near either end the clamp wins over the centring.
    const ui::Rect r = table.rectForRow({0, row});
    // On whole points, so that the tiles' rims stay on whole pixels.
    const double y =
        std::clamp(std::round(r.y + r.height / 2 - visible / 2), table.minimumOffset().y, table.maximumOffset().y);
    table.setContentOffset({0, y});
}

void PreviewViewController::viewDidAppear(bool) { ResignDelegate::becomeCurrent(this); }

void PreviewViewController::viewWillDisappear(bool) { ResignDelegate::resignCurrent(this); }

void PreviewViewController::applicationDidBecomeActive()
{
    switch (m_previewSource) {
    case PreviewSource::KOneAlbum: {
        // The album is looked up by its identifier, since its name or contents may have changed
        // while the application was away. One that is gone or empty closes the grid.
        const std::optional<platform::Album> found = m_library.albumWithId(m_album.persistentId);
        if (!found || found->assetCount == 0)
            return popBack();
        m_album = *found;
        enumerateAlbum();
        break;
    }
    case PreviewSource::KAllAlbums:
        m_groups = m_library.albums();
        enumerateAllAlbums();
        if (m_assets.empty())
            return popBack();
        break;
    case PreviewSource::KDocuments:
        return;
    }
    // While a photo is being opened the tiles are left alone; if the opening fails, returnToIdle()
    // reloads the table.
    if (!m_isImagePicked)
        reloadTable();
}

void PreviewViewController::viewWillTransitionToSize(ui::Size size)
{
    if (!m_tableView)
        return;
    const bool portrait = layout::isPortrait(size);
    // Worked out from the coming size, because the views still have their old bounds at this
    // point. The side column's width is taken off, as the table does not get it.
    const int count = layout::photoColumns(m_deviceEqualsPad, isLargeIcons(), size, size.width - sideColumnWidth());
    // A turn, or a window too narrow for the orientation's row beside the
    // multi-select column, counts the rows anew: the photos that led the list
    // in view lead it after, and a list seen to its end stays at its end.
    const bool recount = portrait != m_orientationIsPortrait || count != m_countForDevice;
    if (recount) {
        const ui::TableView& table = *m_tableView;
        const double inset = table.contentInset().top;
        const double offset = table.contentOffset().y;
        const std::optional<ui::IndexPath> top = table.indexPathForRow({table.contentOffset().x, offset + inset});
        // Falls back to the first row when no row lies at that point.
        const int r = top ? top->row : 0;
        const int a = !portrait ? 1 : (m_deviceEqualsPad ? 0 : -1);
        // Picks a photo near the middle of the top row, still in the old column count. On a phone
        // turning to portrait with 6 columns and row 5 on top: 3 - 1 + 30 + 1 = 33. With 4 columns
        // after the turn, reloadAfterRotation() gets row 33 / 4 = 8, which holds photos 32 to 35.
        m_indexOfTheFirstImageBeforeRotation = m_countForDevice / 2 + a + r * m_countForDevice + 1;
        // The inset makes the test lenient: with 2000 points of content, 600 visible and an inset
        // of 20, any offset above 1380 counts as the end, although the last one is 1400.
        m_needToRotateToTheLastRow = static_cast<float>(offset + table.bounds().height + inset) >
                                     static_cast<float>(table.contentSize().height);
        m_orientationIsPortrait = portrait;
    }
    // m_countForDevice still holds the old count until this runs, which is why the photo index
    // above had to be taken first.
    platform::RunLoop::main().after(0, [alive = std::weak_ptr<bool>(m_alive), this, recount] {
        if (!alive.lock() || !m_tableView)
            return;
        // The grid takes its new width before its rows are laid out again.
        if (ui::Window* window = view().window())
            window->updateNow();
        if (recount)
            reloadAfterRotation();
        else
            reloadTable();
    });
}

void PreviewViewController::reloadAfterRotation()
{
    reloadTable();
    ui::TableView& table = *m_tableView;
    table.layoutIfNeeded();
    // Converts the photo index kept before the turn into a row of the new count, so reloadTable()
    // must already have refreshed that count.
    const int row = m_indexOfTheFirstImageBeforeRotation / std::max(1, m_countForDevice);
    if (!m_needToRotateToTheLastRow) {
        // Multiplying works because all rows have one height. Row 8 at 100 points with an inset of
        // 20 gives 780, which leaves the inset's space above the row.
        const double y = heightForRow(table, {0, row}) * row - table.contentInset().top;
        table.setContentOffset({0, std::clamp(y, table.minimumOffset().y, table.maximumOffset().y)});
    } else if (numberOfRows(table, 0) > 0) {
        table.setContentOffset(table.maximumOffset());
        // Starts from the end again, but may move on to the row of the photo opened last when the
        // settings name this album.
        scrollAlbumTableView();
    }
}

int PreviewViewController::numberOfRows(ui::TableView&, int)
{
    // Rounds up, so a partly filled row counts: 10 photos at 4 a row give 13 / 4 = 3 rows, and no
    // photos give 3 / 4 = 0. The lower bound of 1 guards the division.
    const int n = std::max(1, m_countForDevice);
    return (itemCount() + n - 1) / n;
}

// The same for every row; reloadAfterRotation() relies on that when it multiplies a row number by
// this height.
double PreviewViewController::heightForRow(ui::TableView&, ui::IndexPath)
{
    return layout::photoRowHeight(m_deviceEqualsPad, isLargeIcons());
}

std::vector<std::shared_ptr<PreviewImage>> PreviewViewController::tilesForRow(int row)
{
    std::vector<std::shared_ptr<PreviewImage>> tiles;
    const int n = std::max(1, m_countForDevice);
    const double side = PreviewImage::previewSide(m_deviceEqualsPad, isLargeIcons());
    // The last row stops at the end of the assets: of 10 photos at 4 a row, row 2 gets tiles 8 and
    // 9.
    for (int i = row * n; i < std::min(itemCount(), row * n + n); ++i) {
        auto tile = ui::make<PreviewImage>(m_assets[static_cast<std::size_t>(i)], i, m_deviceEqualsPad, row, true,
                                           side);
        // Compared by path and not by index, since a fresh enumeration can shift the positions.
        if (m_currentAsset && m_currentAsset->path == m_assets[static_cast<std::size_t>(i)].path)
            selectAfterRowIsBuilt(tile);
        tiles.push_back(std::move(tile));
    }
    return tiles;
}

void PreviewViewController::selectAfterRowIsBuilt(const std::shared_ptr<PreviewImage>& tile)
{
    // The tile is held weakly, because its row may be reused or rebuilt during the delay; then
    // there is nothing left to select.
    m_reselect.after(kReselectDelay, [this, weak = std::weak_ptr<PreviewImage>(tile)] {
        if (const std::shared_ptr<PreviewImage> picked = weak.lock())
            onSelect(*picked);
    });
}

void PreviewViewController::onSelect(PreviewImage& tile)
{
    if (!tile.isSelected())
        tile.select();
}

std::shared_ptr<ui::TableViewCell> PreviewViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    // The static cast relies on each cell with this identifier being a PreviewCell, whose
    // constructor sets it. Another cell type in this table needs an identifier of its own.
    std::shared_ptr<PreviewCell> cell = std::static_pointer_cast<PreviewCell>(table.dequeueReusableCell("Cell"));
    if (!cell)
        cell = std::make_shared<PreviewCell>();
    std::vector<std::shared_ptr<PreviewImage>> tiles = tilesForRow(path.row);
    for (const std::shared_ptr<PreviewImage>& tile : tiles)
        tile->setDelegate(this);
    cell->setTiles(std::move(tiles), m_deviceEqualsPad, isLargeIcons(), m_countForDevice);
    return cell;
}

// The pointers are borrowed from the cells and last only as long as those keep their tiles, so
// they must not be stored past a reload or the reuse of a row.
std::vector<PreviewImage*> PreviewViewController::visibleTiles() const
{
    std::vector<PreviewImage*> tiles;
    if (!m_tableView)
        return tiles;
    for (const ui::IndexPath& path : m_tableView->indexPathsForVisibleRows()) {
        if (auto* cell = dynamic_cast<PreviewCell*>(m_tableView->cellForRow(path)))
            for (const std::shared_ptr<PreviewImage>& tile : cell->tiles())
                tiles.push_back(tile.get());
    }
    return tiles;
}

// Choosing.

bool PreviewViewController::imageSelectedWithAsset(int index, const platform::Asset& asset, ui::Rect, int)
{
    stopInteractions();
    // Later taps find the flag set and start no second load, though the settings below are still
    // written. The asset has to be stored before createImageProvider(), which reads it to find the
    // file.
    if (!m_isImagePicked) {
        m_isImagePicked = true;
        m_selectedIndex = index;
        m_currentAsset = asset;
        createImageProvider();
    }
    Settings& settings = Settings::sharedSettings();
    // The next gallery opens on the album chosen last, or on all photos.
    if (m_previewSource == PreviewSource::KOneAlbum) {
        settings.setLastSelectedAlbum(m_album.name + " ");
        settings.setLastOpenedAlbum(m_album.folder);
    } else {
        settings.setLastSelectedAlbum(m_title + " ");
    }
    const ui::Window* window = view().window();
    const ui::Size size = window ? window->rootView().bounds().size() : view().bounds().size();
    // Orientation, photos per row and icon size are kept together, because scrollAlbumTableView()
    // needs them to turn the remembered place into a row of a differently shaped grid.
    settings.setLandscapeLastOpenedAlbumOrientation(!layout::isPortrait(size));
    settings.setLastOpenedAlbumPhotosPerRow(m_countForDevice);
    settings.setLastOpenedAlbumLargeIcons(isLargeIcons());
    settings.setIsGalleryFirstLaunch(false);
    return true;
}

std::shared_ptr<ImageProvider> PreviewViewController::getImageProvider()
{
    // Without a picked photo there is no provider, which createImageProvider() reports as a failed
    // load.
    if (!m_currentAsset)
        return nullptr;
    const ImagePickerServices& services = m_delegate->loadingServices();
    return ImageProvider::loadImageWithFile(m_currentAsset->path, services.host);
}

// Keeps the user from picking another photo or going back while one is opened. The header may have
// no Back button, hence the check. returnToIdle() lifts the block through resumeInteractions().
void PreviewViewController::stopInteractions()
{
    m_tableView->setUserInteractionEnabled(false);
    if (ui::Button* back = m_header->backButton())
        back->setHidden(true);
}

void PreviewViewController::resumeInteractions()
{
    m_tableView->setUserInteractionEnabled(true);
    if (ui::Button* back = m_header->backButton())
        back->setHidden(false);
}

void PreviewViewController::createImageProvider()
{
    // The photo writes its first undo data as it is read: a full disk that
    // refuses them is told once, by the road's own message.
    m_loadingReports.emplace(UndoDataManager::instance());
    m_delegate->onShallLoadNewImage();
    std::shared_ptr<ImageProvider> provider = getImageProvider();
    if (!provider) {
        loadingImageFailed();
        return;
    }
    // These choices come from the delegate and are set before the provider is prepared or starts
    // to read the image.
    provider->setShouldMixAlphaWithBlack(m_delegate->shouldMixAlphaWithColor());
    provider->setShouldFixHalfTransparentPixels(m_delegate->shouldFixHalfTransparentPixels());
    provider->setOpenMode(m_delegate->imageOpenMode());
    m_imageProvider = provider;
    const ImagePickerServices& services = m_delegate->loadingServices();
    // The editor is fetched through a function that may be unset, in which case null is passed on.
    // The callback holds the provider itself, so it stays alive until the answer comes.
    prepareProviderForOpening(provider, services.editor ? services.editor() : nullptr, services.freeDiskSpace,
                              [alive = std::weak_ptr<bool>(m_alive), this, provider](bool ok) {
                                  if (!alive.lock())
                                      return;
                                  // A refusal has been shown already.
                                  if (ok)
                                      startLoading(provider);
                                  else
                                      returnToIdle();
                              });
}

void PreviewViewController::startLoading(const std::shared_ptr<ImageProvider>& provider)
{
    m_isLoadingImage = true;
    char title[64];
    const base::Size size = provider->selectedSize();
    std::snprintf(title, sizeof title, "%i x %i ", static_cast<int>(size.width), static_cast<int>(size.height));
    m_progressView = app::OpenProgressView::withResolution(title);
    // The navigation controller's view is preferred, so that the progress covers more than the
    // grid's own view.
    ui::View& host = navigationController() ? navigationController()->view() : view();
    m_progressView->setFrame(host.bounds());
    m_progressView->setAutoresizingMask(ui::KFlexibleSize);
    host.addSubview(m_progressView);

    std::weak_ptr<bool> alive = m_alive;
    auto progress = app::PostedProgress::create([alive, this](double percent) {
        if (alive.lock() && m_progressView)
            m_progressView->setProgress(percent);
    });
    // A plain pointer, so the progress object must outlive its use: the work captures it and takes
    // it off the provider once the split is done.
    provider->setOpeningDelegate(progress.get());
    const ImagePickerServices& services = m_delegate->loadingServices();
    // Starts as a failure, so work that ends without writing a result is not taken for success; 0
    // is the success value. It is shared because the work writes it and the completion reads it.
    auto result = std::make_shared<int>(-1);
    // Captures nothing of the grid, which may be destroyed while this runs; the editor function is
    // copied for the same reason.
    auto work = [provider, progress, editor = services.editor, result] {
        if (PhotoEditor* e = editor ? editor() : nullptr)
            e->unloadLayerTextures();
        *result = provider->splitImage();
        provider->setOpeningDelegate(nullptr);
    };
    services.runInBackground(std::move(work), [alive, this, provider, progress, result](bool finished) {
        // Done before the check of the grid, so the progress is detached even when the grid has
        // gone.
        progress->detach();
        if (!alive.lock())
            return;
        if (!finished || *result != 0) {
            loadingImageFailed(provider.get());
            return;
        }
        // On success the grid stays blocked and the progress view stays up; the destructor takes
        // that view down if nothing has done so before.
        m_loadingReports.reset();
        m_delegate->selectedImagesWithArray({provider});
    });
}

void PreviewViewController::loadingImageFailed(const ImageProvider* provider)
{
    // The progress view goes before the alert is shown. It does not exist yet when no provider
    // could be made, a case that arrives here with a null provider and gets the general message.
    if (m_progressView) {
        m_progressView->removeFromSuperview();
        m_progressView.reset();
    }
    m_isLoadingImage = false;
    // A disk too full for the tiles' copies is said as such, and that
    // message is the one the user reads of the refused writes.
    if (provider && provider->failedForDiskSpace())
        (void)UndoDataManager::instance().takeDiskFailureToTell();
    // A file refused for a known reason says it in the user's words; the
    // rest keep the grid's own words.
    const bool known = provider && (provider->refusal() != OpenRefusal::KUnknown || provider->failedForDiskSpace());
    auto alert = ui::make<ui::AlertView>("", known ? provider->errorString() : localized("Can't load this file"),
                                         std::vector<std::string>{localized("OK")}, 0);
    // The grid stays blocked until the alert is dismissed, and the alert may outlast the grid.
    alert->onDismiss = [alive = std::weak_ptr<bool>(m_alive), this](int) {
        if (alive.lock())
            returnToIdle();
    };
    alert->show();
}

void PreviewViewController::returnToIdle()
{
    // Reached after a refused preparation as well as after a dismissed alert, so the progress view
    // may already be gone.
    m_loadingReports.reset();
    if (m_progressView) {
        m_progressView->removeFromSuperview();
        m_progressView.reset();
    }
    m_isLoadingImage = false;
    m_imageProvider.reset();
    m_selectedIndex = -1;
    m_currentAsset.reset();
    m_isSelected = false;
    m_isImagePicked = false;
    resumeInteractions();
    // Comes after m_currentAsset is cleared; otherwise tilesForRow() would select the abandoned
    // photo again.
    m_tableView->reloadData();
}

// Leaving.

void PreviewViewController::popBack()
{
    // Set on each way out through here, including when the album has vanished from the library;
    // viewDidLoad() of the next grid clears it.
    Settings::sharedSettings().setIsBackButtonInAlbumPressed(true);
    if (navigationController())
        navigationController()->popViewController(true);
}

void PreviewViewController::cancelButtonPressed()
{
    // This is the queue that LoadFullScreenImageOperation::enqueue() fills, so preview jobs are
    // cancelled before the closing is announced.
    ImagePicker::sharedOperationQueue().cancelAll();
    if (m_delegate2)
        m_delegate2->canceledAlbums();
}

}  // namespace browse
