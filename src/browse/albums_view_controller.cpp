/*
 * Shows the photo library as a list of folder tiles, several to a row, with a tile for the app's
 * documents when there are some. Each time the screen appears the controller fetches the albums
 * and reloads the list; cellForRow cuts them into rows, and the cell builds fresh tiles. A tile
 * takes its poster from the preview cache or, once it is in a window, from a queued load. A tap
 * goes back to the controller, which lets one selection through per appearance and pushes the
 * matching grid. Results from the grids are passed on to the controller's own delegate.
 */
#include "browse/albums_view_controller.h"

#include "app/presets.h"
#include "browse/browse_layout.h"
#include "browse/documents_view_controller.h"
#include "browse/image_picker.h"
#include "platform/localization.h"
#include "platform/run_loop.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "settings/bundle_images.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace browse {

namespace {

constexpr const char* kFont = "NeoSansW1G-Medium";
constexpr ui::Color kCountColour{0.75, 0.87, 0.99, 1};
constexpr const char* kEmptyLibraryNotice =
    "No photos in your Pictures folder yet. To open one from another folder, use the button at the top.";

// The English text itself is the key, so rewording a string here also changes what is looked up.
std::string localized(std::string_view text) { return platform::Localization::shared().localizedString(text); }

/// The tile constants of the two device kinds.
struct TileLook {
    ui::Point folderOrigin;
    // How far the frame picture reaches beyond the poster on each side.
    double frameMargin;
    ui::Rect countFrame;
    double countFontSize;
    // Space above the first row. The scroll sums in viewWillTransitionToSize have to allow for it,
    // so that a row lands below it and not under the header.
    double topInset;
};

TileLook tileLook(bool tablet)
{
    if (tablet)
        return {{42, 12}, 5, {5, 0, 35, 25}, 14, 34};
    return {{0, 14}, 3, {0, 0, 32, 18}, 11, 12};
}

/// The poster's longer side in points: what the folder holds between its labels.
double posterSide(bool tablet) { return tablet ? 104 : 76; }

/// The all-photos tile: the height of its name's line at the folder's foot,
/// and how far its two framed copies stand apart from the middle.
constexpr double kAllPhotosLabelTablet = 30;
constexpr double kAllPhotosLabelPhone = 25;
constexpr double kStackOffset = 9;

}  // namespace

// Tiles.

AlbumView::AlbumView(const ui::Rect& frame, const char* folderImage, std::vector<platform::Asset> posters,
                     AlbumSelectedDelegate* delegate)
    : ui::View(frame), m_delegate(delegate), m_posterAssets(std::move(posters)),
      m_tablet(settings::PictureDevice::current().tablet)
{
    // The other constructors run this one first, so they can measure the folder and add labels and
    // pictures to it.
    buildFolder(folderImage);
}

AlbumView::AlbumView(const ui::Rect& frame, platform::Album album, std::vector<platform::Asset> posters,
                     bool colourFlag, AlbumSelectedDelegate* delegate)
    : AlbumView(frame, colourFlag ? "folder_bg_1.png" : "folder_bg_2.png", std::move(posters), delegate)
{
    // A set album makes sendSelection report a library album; left empty, as in the documents
    // tile, it reports the documents.
    m_album = std::move(album);
    const ui::Size folder = m_folder->bounds().size();
    m_name = ui::make<ui::Label>(ui::Rect{10, folder.height - 25, folder.width - 20, 25});
    m_name->setFont(ui::Font::named(kFont, 12));
    m_name->setTextColor(ui::Color::white(1));
    m_name->setAlignment(ui::TextAlignment::KLeft);
    m_name->setText(m_album->name + " ");
    m_folder->addSubview(m_name);

    const TileLook look = tileLook(m_tablet);
    m_count = ui::make<ui::Label>(look.countFrame);
    m_count->setFont(ui::Font::named(kFont, look.countFontSize));
    m_count->setTextColor(kCountColour);
    m_count->setAlignment(ui::TextAlignment::KCenter);
    m_count->setAdjustsFontSizeToFitWidth(true);
    m_count->setMinimumScaleFactor(0.5);
    m_count->setText(std::to_string(m_album->assetCount));
    m_folder->addSubview(m_count);

    std::tie(m_frame, m_poster) = addFramedPoster(ui::ContentMode::KScaleToFill);
    // Only the cache is asked here. A real load needs shared_from_this, which does not work until
    // a shared_ptr owns the tile, so it waits for didMoveToWindow.
    showCachedPoster();
}

// The documents tile passes no posters and makes no poster view, so didMoveToWindow never starts a
// load for it.
AlbumView::AlbumView(const ui::Rect& frame, bool colourFlag, AlbumSelectedDelegate* delegate)
    : AlbumView(frame, colourFlag ? "folder_bg_1.png" : "folder_bg_2.png", {}, delegate)
{
    const ui::Size folder = m_folder->bounds().size();
    m_name = ui::make<ui::Label>(ui::Rect{0, folder.height / 2 - 50, folder.width, 100});
    m_name->setFont(ui::Font::named(kFont, 12));
    m_name->setTextColor(ui::Color::white(1));
    m_name->setAlignment(ui::TextAlignment::KCenter);
    m_name->setNumberOfLines(0);
    m_name->setText(localized("Documents"));
    m_folder->addSubview(m_name);
}

AlbumView::~AlbumView() { cancelPoster(); }

// Drops a load that is still waiting or running. m_requested stays set, so this tile does not ask
// again; when the screen reappears, the reloaded rows get new tiles from cellForRow.
void AlbumView::cancelPoster()
{
    if (m_loadOperation)
        m_loadOperation->cancel();
    m_loadOperation.reset();
}

void AlbumView::buildFolder(const char* image)
{
    m_folder = ui::make<ui::ImageView>(settings::imageNamed(image));
    m_folder->setHighlightedImage(settings::imageNamed("folder_bg_highlighted.png"));
    // The folder keeps its picture's own size, whatever the tile's frame is; labels and posters
    // are placed by the folder's bounds.
    m_folder->setFrame({tileLook(m_tablet).folderOrigin, m_folder->image().size()});
    addSubview(m_folder);
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { albumSelected(); }));
}

// Makes a frame and the poster that lies on it; the order of adding puts the frame underneath. The
// frame stays hidden until placePoster knows where it goes.
std::pair<std::shared_ptr<ui::ImageView>, std::shared_ptr<ui::ImageView>> AlbumView::addFramedPoster(
    ui::ContentMode mode)
{
    auto frame = ui::make<ui::ImageView>(settings::imageNamed("picture_frame_2.png"));
    frame->setContentMode(ui::ContentMode::KScaleToFill);
    frame->setHidden(true);
    m_folder->addSubview(frame);
    auto poster = ui::make<ui::ImageView>();
    poster->setContentMode(mode);
    // Matters for KAspectFill, where a picture of another shape than its view would spill over the
    // frame.
    poster->setClipsToBounds(true);
    m_folder->addSubview(poster);
    return {frame, poster};
}

// The candidate whose turn it is, or null when there were none or all of them have failed.
const platform::Asset* AlbumView::posterAsset() const
{
    return m_posterTurn < m_posterAssets.size() ? &m_posterAssets[m_posterTurn] : nullptr;
}

void AlbumView::showCachedPoster()
{
    const platform::Asset* asset = posterAsset();
    if (!asset)
        return;
    // In pixels: a tablet's 104 points make 208 on a retina screen. requestPoster works it out the
    // same way, so the cache and the load are asked for the same size.
    const double side = posterSide(m_tablet) * (settings::PictureDevice::current().retina ? 2 : 1);
    const ui::Image cached = PreviewCache::shared().find(asset->path, side);
    if (!cached.isNull())
        showLoadedImage(cached);
}

void AlbumView::didMoveToWindow()
{
    // The turn goes on while the chosen screen comes in, not once the list
    // has left the window under it.
    if (!window())
        removeAnimation(kFlipKey);
    // Asks at most once per tile, however often it enters a window. A picture that is already
    // there came from the cache and needs no load.
    if (!window() || m_requested || !posterAsset() || !m_poster || !m_poster->image().isNull())
        return;
    m_requested = true;
    requestPoster();
}

void AlbumView::requestPoster()
{
    const double side = posterSide(m_tablet) * (settings::PictureDevice::current().retina ? 2 : 1);
    // The operation gets a weak pointer, so a queued load does not keep a discarded tile alive.
    const auto self = std::static_pointer_cast<AlbumView>(shared_from_this());
    m_loadOperation = LoadFullScreenImageOperation::withAsset(
        *posterAsset(), std::weak_ptr<LoadFullScreenImageOperationDelegate>(self), side);
    // Queued only after the member is set: cancelPoster must be able to reach the load, and
    // showLoadedImage clears the member when the result is in.
    m_loadOperation->enqueue();
}

void AlbumView::showLoadedImage(const ui::Image& image)
{
    // Cleared first, because the retry below stores a new operation in the same member.
    m_loadOperation.reset();
    if (!m_poster)
        return;
    if (image.isNull()) {
        // A damaged photo gives no picture: the next newest is asked.
        ++m_posterTurn;
        // Each failure moves one candidate on. After the last one posterAsset gives null and no
        // further load starts.
        if (posterAsset() && window())
            requestPoster();
        return;
    }
    // Drawn at its size in points, at most the poster's side.
    const double scale = settings::PictureDevice::current().retina ? 2 : 1;
    // The pixels count as points divided by the scale: 208 pixels at scale 2 are drawn 104 points
    // wide.
    m_poster->setImage(image.withScale(scale));
    placePoster();
}

// Centres the picture in the folder at its own size and wraps the frame around it. Everything is
// cut to whole points: a picture 75.5 wide in a folder 120 wide gets width 75 and x 22, and with a
// margin of 5 its frame starts at 17 and is 85 wide.
void AlbumView::placePoster()
{
    const ui::Size size = m_poster->image().size();
    // Without a picture the frame stays hidden, so the tile shows just its folder.
    if (size.width <= 0)
        return;
    const ui::Size folder = m_folder->bounds().size();
    const double w = std::trunc(size.width);
    const double h = std::trunc(size.height);
    const double x = std::trunc((folder.width - w) / 2);
    const double y = std::trunc((folder.height - h) / 2);
    m_poster->setFrame({x, y, w, h});
    const double margin = tileLook(m_tablet).frameMargin;
    m_frame->setFrame({x - margin, y - margin, w + 2 * margin, h + 2 * margin});
    m_frame->setHidden(false);
}

ui::KeyframeAnimation AlbumView::flipFromRight()
{
    // Seen face on, a turn by an angle a narrows the tile to |cos a| of its
    // width; the turn eases in and out over half a revolution, after which
    // the tile's face shows again.
    constexpr int kSteps = 24;
    ui::KeyframeAnimation flip;
    flip.property = ui::AnimatedProperty::KTransform;
    // Both ends are included, which makes 25 values with key times from 0 to 1. The first and the
    // last show the tile at full width, so the endless repeat joins without a jump.
    for (int i = 0; i <= kSteps; ++i) {
        const double t = double(i) / kSteps;
        const double angle = std::numbers::pi * ui::curveValue(ui::AnimationCurve::KEaseInOut, t);
        // Edge on, the cosine comes down to about zero; the lower limit keeps the transform from
        // collapsing to a zero width, which could not be inverted.
        flip.values.emplace_back(ui::Transform::scale(std::max(0.001, std::abs(std::cos(angle))), 1));
        flip.keyTimes.push_back(t);
    }
    flip.duration = kFlipDuration;
    flip.repeatCount = ui::kRepeatForever;
    return flip;
}

void AlbumView::albumSelected()
{
    // onAlbumSelected is a request, not just a notice: it says yes to the first tap and no to
    // later ones, so two tiles tapped in quick succession do not both turn and open a screen.
    if (!m_delegate || !m_delegate->onAlbumSelected())
        return;
    m_folder->setHighlighted(true);
    // The tile turns over about its upright middle, again and again, while
    // the screen it opens comes in.
    m_delayed.after(kFlipDelay, [this] { addAnimation(flipFromRight(), kFlipKey); });
    // Sent a little after the turn begins, so the tile is already moving when the next screen is
    // pushed.
    m_delayed.after(kFlipDelay + 0.15, [this] { sendSelection(); });
}

// The delegate needs no check here, since albumSelected has already turned back without one. The
// album pointer leads into this tile's own copy, so a receiver must not keep it beyond the tile's
// life.
void AlbumView::sendSelection()
{
    if (m_album)
        m_delegate->selectedAlbumWithGroup(&*m_album);
    else
        m_delegate->selectedAlbumItunes();
}

AllAlbumsView::AllAlbumsView(const ui::Rect& frame, std::vector<platform::Album> allGroups,
                             std::vector<platform::Asset> posters, AlbumSelectedDelegate* delegate)
    : AlbumView(frame, "folder_bg.png", std::move(posters), delegate), m_allGroups(std::move(allGroups))
{
    // With two photos or more in the first album, a second framed copy lies
    // behind the front one.
    if (!m_allGroups.empty() && m_allGroups.front().assetCount >= 2)
        std::tie(m_backFrame, m_backPoster) = addFramedPoster(ui::ContentMode::KAspectFill);
    // Added after the back pair, so that it lies on top of it.
    std::tie(m_frame, m_poster) = addFramedPoster(ui::ContentMode::KAspectFill);

    const ui::Size folder = m_folder->bounds().size();
    const double label = m_tablet ? kAllPhotosLabelTablet : kAllPhotosLabelPhone;
    m_name = ui::make<ui::Label>(ui::Rect{0, folder.height - label, folder.width, label});
    m_name->setFont(ui::Font::named("HelveticaNeue", m_tablet ? 16 : 10));
    m_name->setTextColor(ui::Color::white(1));
    m_name->setTextShadow(ui::Color::white(0), {1, 1});
    m_name->setAlignment(ui::TextAlignment::KCenter);
    m_name->setText(localized("All Photos"));
    m_folder->addSubview(m_name);
    // The frames stand at their own size: they show before the poster comes,
    // and without it when it does not decode.
    placePoster();
    showCachedPoster();
}

// Unlike an album tile, where the frame follows the picture, here the picture is fitted to the
// frame. The constructor calls this before any picture has come, so the frames first stand empty.
void AllAlbumsView::placePoster()
{
    // The picture takes the frame picture's own size, centred in the folder.
    const ui::Size size = m_frame->image().size();
    const ui::Size folder = m_folder->bounds().size();
    const double margin = tileLook(m_tablet).frameMargin;
    const ui::Rect centred{std::trunc((folder.width - size.width) / 2), std::trunc((folder.height - size.height) / 2),
                           std::trunc(size.width), std::trunc(size.height)};
    const auto place = [&](ui::ImageView& frame, ui::ImageView& poster, ui::Rect rect) {
        poster.setFrame(rect);
        frame.setFrame({rect.x - margin, rect.y - margin, rect.width + 2 * margin, rect.height + 2 * margin});
        frame.setHidden(false);
    };
    if (m_backPoster) {
        // Both copies show the same photo; no second one is loaded for the back.
        m_backPoster->setImage(m_poster->image());
        // The back copy moves up and to the right, the front one down and to the left. With a
        // centred x of 20 they start at 29 and 11, so 18 points apart.
        place(*m_backFrame, *m_backPoster, centred.translated(kStackOffset, -kStackOffset));
        place(*m_frame, *m_poster, centred.translated(-kStackOffset, kStackOffset));
    } else {
        place(*m_frame, *m_poster, centred);
    }
}

void AllAlbumsView::sendSelection() { m_delegate->selectedAlbumWithGroup(nullptr); }

// The name has to be the one cellForRow dequeues by, because it casts the cell it gets to this
// type without a check.
AlbumsViewCell::AlbumsViewCell(bool needITunes) : ui::TableViewCell("Cell"), m_needITunes(needITunes)
{
    // The tiles take the taps, not the row.
    contentView().setUserInteractionEnabled(true);
    setSelectionEnabled(false);
    setBackgroundColor(ui::Color::clear());
}

void AlbumsViewCell::setTiles(std::vector<std::shared_ptr<AlbumView>> tiles)
{
    // The old tiles must leave the view tree before the list is replaced, or a reused row would
    // show them beneath the new ones. An empty list leaves the row blank.
    for (const std::shared_ptr<AlbumView>& tile : m_tiles)
        tile->removeFromSuperview();
    m_tiles = std::move(tiles);
    for (const std::shared_ptr<AlbumView>& tile : m_tiles)
        contentView().addSubview(tile);
}

namespace {

/// The x of the row's tile `k`.
double tileX(const AlbumRowLayout& row, int k)
{
    // The same gap stands before the first tile and between tiles: with a gap of 20 and tiles 120
    // wide they start at 20, 160 and 300. The lower limit keeps a column count of zero out of the
    // gap sum.
    const double gap = layout::albumGap(row.tablet, row.width, std::max(1, row.maxCount));
    return std::trunc(gap + k * (layout::albumTileWidth(row.tablet) + gap));
}

ui::Rect tileFrame(const AlbumRowLayout& row, int k)
{
    return {tileX(row, k), 0, layout::albumTileWidth(row.tablet), row.height};
}

/// How many of an album's newest photos are tried for its poster before the
/// tile shows its folder without one.
constexpr std::size_t kPosterCandidates = 16;

/// The photos that may give the album's poster: its newest first.
std::vector<platform::Asset> postersOf(const platform::PhotoLibrary& library, const platform::Album& album)
{
    const std::vector<platform::Asset> assets = library.assets(album);
    const std::size_t n = std::min(assets.size(), kPosterCandidates);
    // Reads from the back of the library's list: of 100 photos it takes numbers 99 down to 84. An
    // empty album gives no candidates.
    return {assets.rbegin(), assets.rbegin() + static_cast<std::ptrdiff_t>(n)};
}

}  // namespace

// Fills the row from the left. An entry without an album stands for the all-photos tile; if there
// are no albums to show in it, its place stays empty but is still counted, so the tiles after it
// keep their columns.
void AlbumsViewCell::setGroups(const std::vector<AlbumListEntry>& groups, const AlbumRowLayout& row,
                               const std::vector<platform::Album>& allGroups, const platform::PhotoLibrary& library,
                               AlbumSelectedDelegate* delegate)
{
    std::vector<std::shared_ptr<AlbumView>> tiles;
    // Album tiles of one row share a folder picture, and the picture changes from row to row.
    const bool evenRow = row.index % 2 == 0;
    int k = 0;
    for (const AlbumListEntry& entry : groups) {
        if (entry) {
            tiles.push_back(ui::make<AlbumView>(tileFrame(row, k), *entry, postersOf(library, *entry), evenRow, delegate));
        } else if (!allGroups.empty()) {
            // The all-photos tile is a square as high as the row.
            tiles.push_back(ui::make<AllAlbumsView>(ui::Rect{tileX(row, k), 0, row.height, row.height}, allGroups,
                                                    postersOf(library, allGroups.front()), delegate));
        }
        ++k;
    }
    // The documents tile follows the last album if the row has room. A full row leaves it out, and
    // cellForRow then gives it the next row.
    if (k < row.maxCount && m_needITunes) {
        // The documents tile goes by column as well as row. In row 0, tile 1 gives 1^1^0 = 0 and
        // so folder_bg_2.png, while the albums beside it have folder_bg_1.png; tile 2 gives 1 and
        // matches them.
        const bool flag = (1 ^ (k % 2) ^ (row.index % 2)) != 0;
        tiles.push_back(ui::make<AlbumView>(tileFrame(row, k), flag, delegate));
    }
    setTiles(std::move(tiles));
}

void AlbumsViewCell::setItunesFolder(const AlbumRowLayout& row, AlbumSelectedDelegate* delegate)
{
    // For tile 0 the rule in setGroups comes to the same as this: true on even rows.
    setTiles({ui::make<AlbumView>(tileFrame(row, 0), row.index % 2 == 0, delegate)});
}

// The list.

AlbumsViewController::AlbumsViewController(AlbumsViewControllerDelegate* delegate, std::uint16_t selectionMode,
                                           platform::PhotoLibrary library, DocumentsFolders documents)
    : m_delegate(delegate), m_selectionMode(selectionMode), m_library(std::move(library)),
      m_documentsFolders(std::move(documents)), m_deviceEqualsPad(settings::PictureDevice::current().tablet)
{
    setTitle(localized("Albums"));
    showDocuments();
}

AlbumsViewController::~AlbumsViewController()
{
    *m_alive = false;
    // The table may still be held elsewhere, and must not ask a destroyed controller for rows.
    if (m_tableView)
        m_tableView->setDataSource(nullptr);
}

void AlbumsViewController::showDocuments()
{
    auto manager = std::make_unique<DocumentsManager>(m_documentsFolders);
    // A null manager means that there is no documents tile. The row count, cellForRow and the
    // empty notice all go by it.
    m_documentsManager = manager->items()->empty() ? nullptr : std::move(manager);
}

// The albums are stored before the reload, because the row count and the cells are read from them.
// The notice and the table are checked since they do not exist before loadView.
void AlbumsViewController::showAllAlbums()
{
    m_assetGroups = m_library.albums();
    if (m_emptyNotice)
        m_emptyNotice->setHidden(!m_assetGroups.empty() || m_documentsManager);
    if (m_tableView)
        m_tableView->reloadData();
}

void AlbumsViewController::loadView()
{
    // A starting size to lay the parts out against; the notice follows later changes of width
    // through its autoresizing mask.
    auto view = ui::make<ui::View>(ui::Rect{0, 0, 1024, 768});
    view->setBackgroundColor(colours::kScreen);
    BrowseHeader::Actions actions;
    actions.close = [this] { cancelButtonPressed(); };
    actions.otherFile = [this] {
        if (m_delegate)
            m_delegate->openOtherFile();
    };
    m_header = ui::make<BrowseHeader>(view->bounds().width, localized("Albums"), actions);
    view->addSubview(m_header);

    m_tableView = addRowsUnderHeader(*view, *m_header, sideColumnWidth(), tileLook(m_deviceEqualsPad).topInset,
                                     layout::albumRowHeight(m_deviceEqualsPad), this, this);

    // An empty library says so and points to the file dialog in the bar.
    const double inset = m_deviceEqualsPad ? 40 : 16;
    m_emptyNotice = ui::make<ui::Label>(ui::Rect{inset, m_tableView->frame().y + tileLook(m_deviceEqualsPad).topInset,
                                                 m_tableView->bounds().width - 2 * inset, m_deviceEqualsPad ? 80.0 : 64.0});
    m_emptyNotice->setAutoresizingMask(ui::KFlexibleWidth);
    m_emptyNotice->setFont(ui::Font::named(kFont, m_deviceEqualsPad ? 18 : 14));
    m_emptyNotice->setTextColor(kCountColour);
    m_emptyNotice->setAlignment(ui::TextAlignment::KCenter);
    m_emptyNotice->setNumberOfLines(0);
    m_emptyNotice->setText(localized(kEmptyLibraryNotice));
    // Hidden until showAllAlbums knows whether there is anything to list.
    m_emptyNotice->setHidden(true);
    view->addSubview(m_emptyNotice);
    setView(view);
}

// The window's root view is preferred, as this screen's own view may still have its starting size;
// outside a window that is all there is to go by.
ui::Size AlbumsViewController::screenSize()
{
    if (const ui::Window* window = view().window())
        return window->rootView().bounds().size();
    return view().bounds().size();
}

void AlbumsViewController::updateColumns(ui::Size screen)
{
    m_countOfAlbumsInTheRow = layout::albumColumns(m_deviceEqualsPad, screen);
    m_orientationIsPortrait = layout::isPortrait(screen);
    m_countForDevice = bookkeepingCount(screen);
}

// Columns as the scroll sums of viewWillTransitionToSize count them, kept apart from
// m_countOfAlbumsInTheRow, which decides how the rows are filled. In landscape a phone 568 points
// long counts 6, one of 480 counts 5.
int AlbumsViewController::bookkeepingCount(ui::Size screen) const
{
    const bool portrait = layout::isPortrait(screen);
    if (m_deviceEqualsPad)
        return portrait ? 5 : 7;
    return portrait ? 3 : (std::max(screen.width, screen.height) > 480 ? 6 : 5);
}

void AlbumsViewController::viewWillAppear(bool)
{
    if (navigationController())
        navigationController()->setNavigationBarHidden(true);
    // Coming back from a grid opens the screen for a new choice: both marks were set by the last
    // one and would block every further tap on an album.
    m_selectedIndex = -1;
    m_isAnyAlbumsSelected = false;
    // Has to come before the albums are shown, since the reload divides them by the new column
    // count.
    updateColumns(screenSize());
    showAllAlbums();
}

void AlbumsViewController::viewDidAppear(bool) { ResignDelegate::becomeCurrent(this); }

void AlbumsViewController::viewWillDisappear(bool)
{
    ResignDelegate::resignCurrent(this);
    // The posters still waiting are not wanted any more; the screen that
    // comes has its own loads in the same queue, so only these go.
    for (AlbumView* tile : visibleTiles())
        tile->cancelPoster();
}

// Works in two steps: the position is measured now, while the list still has its old layout, and
// restored in the posted block, after the new size has been applied.
void AlbumsViewController::viewWillTransitionToSize(ui::Size size)
{
    if (!m_tableView)
        return;
    m_countOfAlbumsInTheRow = layout::albumColumns(m_deviceEqualsPad, size);
    const bool portrait = layout::isPortrait(size);
    const bool turned = portrait != m_orientationIsPortrait;
    const double topInset = tileLook(m_deviceEqualsPad).topInset;
    int index = 0;
    bool toLastRow = false;
    if (turned) {
        // The photo that would lead the top row keeps its place in the list
        // across the turn, and a list seen to its end stays at its end.
        const int k = m_countForDevice;
        const double offset = m_tableView->contentOffset().y;
        // The row just below the top inset. An empty list has none and counts as row 0.
        const std::optional<ui::IndexPath> top = m_tableView->indexPathForRow({0, offset + topInset});
        const int r = top ? top->row : 0;
        const int e = !portrait ? 1 : (m_deviceEqualsPad ? 0 : -1);
        // Picks a photo near the middle of the top row. On a tablet turned to landscape with row 3
        // on top, k is 5 and e is 1, so the index is 2 + 1 + 15 + 1 = 19; with 7 columns 19 / 7
        // leads to row 2.
        index = k / 2 + e + r * k + 1;
        // True when the end is less than the inset away. With content 1000 high, a list 700 high
        // and an inset of 34, an offset of 267 counts and 266 does not. A list resting above
        // offset 0 is at its start, not its end.
        toLastRow = offset >= 0 && offset + m_tableView->bounds().height + topInset > m_tableView->contentSize().height;
        m_orientationIsPortrait = portrait;
        m_countForDevice = bookkeepingCount(size);
    }
    // The controller may be gone by the time this runs, so the weak pointer is checked before any
    // member is touched.
    platform::RunLoop::main().after(0, [alive = std::weak_ptr<bool>(m_alive), this, turned, index, toLastRow] {
        if (!alive.lock() || !m_tableView)
            return;
        // The window sets only its root's frame before it tells the screens:
        // the list must have its new width before its rows are laid out
        // again, or they keep the old row's places.
        if (ui::Window* window = view().window())
            window->updateNow();
        m_tableView->reloadData();
        // Laid out at once, because the offsets below are worked out from the new content height.
        m_tableView->layoutIfNeeded();
        if (!turned)
            return;
        const int rows = numberOfRows(*m_tableView, 0);
        if (rows == 0)
            return;
        if (toLastRow) {
            m_tableView->setContentOffset(m_tableView->maximumOffset());
            return;
        }
        // The whole-number division turns the index into a row, whose top is then put just below
        // the inset. The lower limit is applied last, so it wins if a short list makes the two
        // limits cross.
        const double y = std::min(layout::albumRowHeight(m_deviceEqualsPad) * (index / std::max(1, m_countForDevice)) -
                                      tileLook(m_deviceEqualsPad).topInset,
                                  m_tableView->maximumOffset().y);
        m_tableView->setContentOffset({0, std::max(y, m_tableView->minimumOffset().y)});
    });
}

// Must agree with cellForRow on when the documents tile needs a row of its own.
int AlbumsViewController::numberOfRows(ui::TableView&, int)
{
    return layout::albumRows(static_cast<int>(m_assetGroups.size()), m_documentsManager != nullptr,
                             m_countOfAlbumsInTheRow);
}

double AlbumsViewController::heightForRow(ui::TableView&, ui::IndexPath) { return layout::albumRowHeight(m_deviceEqualsPad); }

std::shared_ptr<ui::TableViewCell> AlbumsViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    std::shared_ptr<AlbumsViewCell> cell = std::static_pointer_cast<AlbumsViewCell>(table.dequeueReusableCell("Cell"));
    if (!cell)
        cell = std::make_shared<AlbumsViewCell>();
    const bool documents = m_documentsManager != nullptr;
    // Set before setGroups, which reads it; a reused cell may carry the value of an earlier list.
    cell->setNeedITunes(documents);
    AlbumRowLayout row;
    row.maxCount = std::max(1, m_countOfAlbumsInTheRow);
    row.width = table.bounds().width;
    row.tablet = m_deviceEqualsPad;
    row.index = path.row;
    row.height = layout::albumRowHeight(m_deviceEqualsPad);

    const std::size_t groups = m_assetGroups.size();
    // Index of the row's first album: with 4 columns row 2 starts at album 8, and of 10 albums it
    // gets just 8 and 9.
    const std::size_t first = static_cast<std::size_t>(path.row) * static_cast<std::size_t>(row.maxCount);
    if (first < groups) {
        const auto begin = m_assetGroups.begin() + static_cast<std::ptrdiff_t>(first);
        const auto end = m_assetGroups.begin() +
                         static_cast<std::ptrdiff_t>(std::min(groups, first + static_cast<std::size_t>(row.maxCount)));
        cell->setGroups(std::vector<AlbumListEntry>(begin, end), row, m_assetGroups, m_library, this);
    } else if (documents && first == groups && groups % static_cast<std::size_t>(row.maxCount) == 0) {
        // After full rows of albums the documents tile has a row of its own.
        cell->setItunesFolder(row, this);
    } else {
        // A reused cell still holds the tiles of its former row.
        cell->clearTiles();
    }
    return cell;
}

// The pointers are borrowed from the cells and hold only until a row is refilled, so use them at
// once and do not store them.
std::vector<AlbumView*> AlbumsViewController::visibleTiles() const
{
    std::vector<AlbumView*> tiles;
    if (!m_tableView)
        return tiles;
    for (const ui::IndexPath& path : m_tableView->indexPathsForVisibleRows())
        if (auto* cell = dynamic_cast<AlbumsViewCell*>(m_tableView->cellForRow(path)))
            for (const std::shared_ptr<AlbumView>& tile : cell->tiles())
                tiles.push_back(tile.get());
    return tiles;
}

// Asking also takes the turn: the first call after viewWillAppear gets true, later ones false.
bool AlbumsViewController::onAlbumSelected()
{
    if (m_isAnyAlbumsSelected)
        return false;
    m_isAnyAlbumsSelected = true;
    return true;
}

void AlbumsViewController::selectedAlbumWithGroup(const platform::Album* album)
{
    // An index of -1 means nothing has been chosen since the screen appeared, so a second
    // selection does not push a second grid.
    if (m_selectedIndex != -1 || !navigationController())
        return;
    m_selectedIndex = 0;
    navigationController()->pushViewController(makeAlbumGrid(album), true);
}

// A null album, as the all-photos tile sends it, opens a grid over all the groups.
std::shared_ptr<ui::ViewController> AlbumsViewController::makeAlbumGrid(const platform::Album* album)
{
    auto grid = album ? std::make_shared<PreviewViewController>(*album, m_selectionMode, this, m_iconSize)
                      : std::make_shared<PreviewViewController>(m_assetGroups, m_selectionMode, this, m_iconSize);
    grid->setDelegate_2(m_delegate);
    return grid;
}

std::shared_ptr<ui::ViewController> AlbumsViewController::makeDocumentsGrid()
{
    // The grid borrows the manager, which this controller goes on owning, so the controller has to
    // outlive the grid's use of it.
    return std::make_shared<DocumentsViewController>(m_documentsManager.get(), this, m_selectionMode, m_delegate);
}

void AlbumsViewController::selectedAlbumItunes() { docButtonPressed(); }

void AlbumsViewController::docButtonPressed()
{
    if (!m_documentsManager || !navigationController())
        return;
    m_selectedIndex = 0;
    navigationController()->pushViewController(makeDocumentsGrid(), true);
}

void AlbumsViewController::cancelButtonPressed()
{
    // Clears the whole shared queue, since the picker is being closed; viewWillDisappear is more
    // sparing because another screen's loads may be in there.
    ImagePicker::sharedOperationQueue().cancelAll();
    if (m_delegate)
        m_delegate->canceledAlbums();
}

void AlbumsViewController::selectedImagesWithArray(const std::vector<std::shared_ptr<ImageProvider>>& providers)
{
    // The grids report to this controller, which hands everything on. This call and the ones below
    // use the delegate unchecked, so one must be set before a grid is opened.
    m_delegate->selectedImagesWithArray(providers);
}

void AlbumsViewController::onShallLoadNewImage() { m_delegate->onShallLoadNewImage(); }
bool AlbumsViewController::shouldMixAlphaWithColor() { return m_delegate->shouldMixAlphaWithColor(); }
bool AlbumsViewController::shouldFixHalfTransparentPixels() { return m_delegate->shouldFixHalfTransparentPixels(); }
std::uint64_t AlbumsViewController::imageOpenMode() { return m_delegate->imageOpenMode(); }
const ImagePickerServices& AlbumsViewController::loadingServices() { return m_delegate->loadingServices(); }

}  // namespace browse
