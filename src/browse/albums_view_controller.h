#pragma once

#include "browse/browse_header.h"
#include "browse/documents_manager.h"
#include "browse/preview_loading.h"
#include "browse/preview_view_controller.h"
#include "platform/photo_library.h"
#include "platform/ui/animation.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace browse {

class AlbumsViewController;

/// What an album tile tells the list. Main thread.
class AlbumSelectedDelegate {
public:
    virtual ~AlbumSelectedDelegate() = default;
    /// True only for the first tap since the list last appeared.
    virtual bool onAlbumSelected() = 0;
    /// An album's tile, or the all-photos tile with no album.
    virtual void selectedAlbumWithGroup(const platform::Album* album) = 0;
    virtual void selectedAlbumItunes() = 0;
};

/// An entry of the album list: an album, or the marker that stands for the
/// all-photos tile (no album).
using AlbumListEntry = std::optional<platform::Album>;

/// One folder tile of the album list: the album's newest photo framed on a
/// folder (a photo that cannot be read gives way to the next newest), the
/// album's name and its number of photos; or, without an album, the
/// documents folder's tile. Main thread.
class AlbumView : public ui::View, public LoadFullScreenImageOperationDelegate {
public:
    /// An album's tile; `posters` are the photos that may give its poster,
    /// newest first; `colourFlag` picks the first of the two folder pictures.
    AlbumView(const ui::Rect& frame, platform::Album album, std::vector<platform::Asset> posters, bool colourFlag,
              AlbumSelectedDelegate* delegate);
    /// The documents folder's tile.
    AlbumView(const ui::Rect& frame, bool colourFlag, AlbumSelectedDelegate* delegate);
    ~AlbumView() override;

    const std::optional<platform::Album>& album() const { return m_album; }
    bool isDocumentsTile() const { return !m_album && !isAllPhotosTile(); }
    virtual bool isAllPhotosTile() const { return false; }
    const ui::ImageView& folderView() const { return *m_folder; }
    const ui::Label& nameLabel() const { return *m_name; }
    const ui::Label* countLabel() const { return m_count.get(); }
    const ui::ImageView* posterView() const { return m_poster.get(); }
    bool isHighlighted() const { return m_folder->isHighlighted(); }
    /// The poster has been asked for and has not come yet.
    bool isWaitingForPoster() const { return m_loadOperation != nullptr; }

    void albumSelected();
    /// The turn a chosen tile makes, repeated: half a revolution about its
    /// upright middle in 0.4 s, drawn face on (without depth), so that the
    /// tile narrows to its middle line and widens again.
    static ui::KeyframeAnimation flipFromRight();
    static constexpr double kFlipDelay = 0.1;
    static constexpr double kFlipDuration = 0.4;
    static constexpr const char* kFlipKey = "flip";
    void showLoadedImage(const ui::Image& image) override;
    /// Drops the poster's load when it has not run yet.
    void cancelPoster();

protected:
    /// A tile with only its folder picture, for the kinds of tile that
    /// derive from this one.
    AlbumView(const ui::Rect& frame, const char* folderImage, std::vector<platform::Asset> posters,
              AlbumSelectedDelegate* delegate);
    void didMoveToWindow() override;
    /// Lays the framed poster out once its picture has come.
    virtual void placePoster();
    /// Tells the delegate which tile was chosen.
    virtual void sendSelection();
    /// Adds a frame picture and a poster view above it to the folder.
    std::pair<std::shared_ptr<ui::ImageView>, std::shared_ptr<ui::ImageView>> addFramedPoster(ui::ContentMode mode);
    /// Shows the poster at once when the preview cache holds it.
    void showCachedPoster();
    /// Asks for the picture of the photo whose turn it is to give the poster.
    void requestPoster();
    /// The photo whose turn it is to give the poster, or null.
    const platform::Asset* posterAsset() const;

    AlbumSelectedDelegate* m_delegate;
    std::optional<platform::Album> m_album;
    std::vector<platform::Asset> m_posterAssets;
    std::size_t m_posterTurn = 0;
    bool m_tablet;
    bool m_requested = false;
    std::shared_ptr<ui::ImageView> m_folder;
    std::shared_ptr<ui::Label> m_name;
    std::shared_ptr<ui::Label> m_count;
    std::shared_ptr<ui::ImageView> m_frame;
    std::shared_ptr<ui::ImageView> m_poster;
    std::shared_ptr<LoadFullScreenImageOperation> m_loadOperation;
    platform::DelayedCalls m_delayed;

private:
    void buildFolder(const char* image);
};

/// The all-photos tile: the first album's newest photo framed on its own
/// folder picture, a second framed copy behind it when that album holds
/// more than one photo, and the name "All Photos" with no count. Its choice
/// opens the photos of every album in one grid. Main thread.
class AllAlbumsView final : public AlbumView {
public:
    /// `allGroups` are the albums of the list, the first of them giving the
    /// poster; the frame is a square as high as the row.
    AllAlbumsView(const ui::Rect& frame, std::vector<platform::Album> allGroups,
                  std::vector<platform::Asset> posters, AlbumSelectedDelegate* delegate);

    bool isAllPhotosTile() const override { return true; }
    const std::vector<platform::Album>& allGroups() const { return m_allGroups; }
    /// The framed copy behind the front one; null when the first album
    /// holds a single photo.
    const ui::ImageView* backPosterView() const { return m_backPoster.get(); }

protected:
    void placePoster() override;
    void sendSelection() override;

private:
    std::vector<platform::Album> m_allGroups;
    std::shared_ptr<ui::ImageView> m_backFrame;
    std::shared_ptr<ui::ImageView> m_backPoster;
};

/// Where a row of the album list lies and how it is laid out.
struct AlbumRowLayout {
    int maxCount = 2;      ///< tiles per row
    double width = 0;      ///< the row's width
    bool tablet = false;
    int index = 0;         ///< the row, from 0
    double height = 0;     ///< the row's height, also the tiles'
};

/// A row of album tiles. Main thread.
class AlbumsViewCell final : public ui::TableViewCell {
public:
    /// `needITunes`: the list has a documents tile.
    explicit AlbumsViewCell(bool needITunes = false);
    void setNeedITunes(bool needITunes) { m_needITunes = needITunes; }

    /// Lays the row's entries out as tiles: an album's tile for an album,
    /// the all-photos tile over `allGroups` for the all-photos marker; and,
    /// when the row is not full and the list has a documents tile, that
    /// tile after them. The posters come from `library`.
    void setGroups(const std::vector<AlbumListEntry>& groups, const AlbumRowLayout& row,
                   const std::vector<platform::Album>& allGroups, const platform::PhotoLibrary& library,
                   AlbumSelectedDelegate* delegate);
    /// The documents tile alone on its row.
    void setItunesFolder(const AlbumRowLayout& row, AlbumSelectedDelegate* delegate);
    /// A row past the last tile.
    void clearTiles() { setTiles({}); }

    const std::vector<std::shared_ptr<AlbumView>>& tiles() const { return m_tiles; }

private:
    void setTiles(std::vector<std::shared_ptr<AlbumView>> tiles);

    bool m_needITunes;
    std::vector<std::shared_ptr<AlbumView>> m_tiles;
};

/// The first screen of browsing: the photo library's albums as folder
/// tiles, the saved photos first, then the other albums by name; one more
/// tile for the documents folder when it holds files; and, in the bar, the
/// file dialog for any other picture, so that an empty library is no dead
/// end (an empty list says so and points to it).
/// An album opens its photo grid, the documents tile the documents grid.
/// Main thread.
class AlbumsViewController : public ui::ViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public AlbumSelectedDelegate,
                                   public PreviewViewControllerDelegate,
                                   public ResignDelegate {
public:
    AlbumsViewController(AlbumsViewControllerDelegate* delegate, std::uint16_t selectionMode,
                         platform::PhotoLibrary library = {}, DocumentsFolders documents = DocumentsFolders::standard());
    ~AlbumsViewController() override;

    /// Scans the documents folder; the manager stays only when it found files.
    void showDocuments();
    /// Lists the albums again.
    void showAllAlbums();

    /// The albums as the list shows them; never the all-photos marker.
    const std::vector<platform::Album>& assetGroups() const { return m_assetGroups; }
    DocumentsManager* documentsManager() const { return m_documentsManager.get(); }
    int countOfAlbumsInTheRow() const { return m_countOfAlbumsInTheRow; }
    ui::TableView& tableView() const { return *m_tableView; }
    BrowseHeader& header() const { return *m_header; }
    /// What the list says while it has no tiles; hidden otherwise.
    const ui::Label& emptyNotice() const { return *m_emptyNotice; }
    /// The tiles in view, row by row.
    std::vector<AlbumView*> visibleTiles() const;

    void cancelButtonPressed();
    void docButtonPressed();

    // TableViewDataSource, TableViewDelegate
    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    double heightForRow(ui::TableView& table, ui::IndexPath path) override;

    // AlbumSelectedDelegate
    bool onAlbumSelected() override;
    void selectedAlbumWithGroup(const platform::Album* album) override;
    void selectedAlbumItunes() override;

    // PreviewViewControllerDelegate, passed on to the picker
    void selectedImagesWithArray(const std::vector<std::shared_ptr<ImageProvider>>& providers) override;
    void onShallLoadNewImage() override;
    bool shouldMixAlphaWithColor() override;
    bool shouldFixHalfTransparentPixels() override;
    std::uint64_t imageOpenMode() override;
    const ImagePickerServices& loadingServices() override;

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillTransitionToSize(ui::Size size) override;
    /// Back from being minimised: the albums are listed again.
    void applicationDidBecomeActive() override { showAllAlbums(); }

protected:
    void loadView() override;
    /// The grid an album opens (every album's photos for none), and the
    /// documents grid.
    virtual std::shared_ptr<ui::ViewController> makeAlbumGrid(const platform::Album* album);
    virtual std::shared_ptr<ui::ViewController> makeDocumentsGrid();
    /// Points kept free at the right of the table (the multi-select column).
    virtual double sideColumnWidth() const { return 0; }

    AlbumsViewControllerDelegate* m_delegate;
    std::uint16_t m_selectionMode;
    int m_iconSize = 0;

private:
    /// The window's size, which the list takes for the screen's.
    ui::Size screenSize();
    void updateColumns(ui::Size screen);
    /// The per-row count of the scroll bookkeeping for an orientation: the
    /// photo grid's small-icon count there.
    int bookkeepingCount(ui::Size screen) const;

    platform::PhotoLibrary m_library;
    DocumentsFolders m_documentsFolders;
    bool m_deviceEqualsPad;
    int m_countOfAlbumsInTheRow = 2;
    bool m_orientationIsPortrait = false;
    int m_countForDevice = 7;
    int m_selectedIndex = -1;
    bool m_isAnyAlbumsSelected = false;
    std::vector<platform::Album> m_assetGroups;
    std::unique_ptr<DocumentsManager> m_documentsManager;
    std::shared_ptr<BrowseHeader> m_header;
    std::shared_ptr<ui::TableView> m_tableView;
    std::shared_ptr<ui::Label> m_emptyNotice;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace browse
