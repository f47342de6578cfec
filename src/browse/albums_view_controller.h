#pragma once

#include "browse/browse_header.h"
#include "browse/documents_manager.h"
#include "browse/preview_loading.h"
#include "browse/preview_view_controller.h"
#include "platform/photo_library.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

#include <memory>
#include <optional>
#include <vector>

namespace browse {

class AlbumsViewController;

/// What an album tile tells the list. Main thread.
class AlbumSelectedDelegate {
public:
    virtual ~AlbumSelectedDelegate() = default;
    /// True only for the first tap since the list last appeared.
    virtual bool onAlbumSelected() = 0;
    virtual void selectedAlbumWithGroup(const platform::Album& album) = 0;
    virtual void selectedAlbumItunes() = 0;
};

/// One folder tile of the album list: the album's newest photo framed on a
/// folder, the album's name and its number of photos; or, without an album,
/// the documents folder's tile. Main thread.
class AlbumView final : public ui::View, public LoadFullScreenImageOperationDelegate {
public:
    /// An album's tile; `colourFlag` picks the first of the two folder pictures.
    AlbumView(const ui::Rect& frame, platform::Album album, std::optional<platform::Asset> poster, bool colourFlag,
              AlbumSelectedDelegate* delegate);
    /// The documents folder's tile.
    AlbumView(const ui::Rect& frame, bool colourFlag, AlbumSelectedDelegate* delegate);
    ~AlbumView() override;

    const std::optional<platform::Album>& album() const { return m_album; }
    const ui::ImageView& folderView() const { return *m_folder; }
    const ui::Label& nameLabel() const { return *m_name; }
    const ui::Label* countLabel() const { return m_count.get(); }
    const ui::ImageView* posterView() const { return m_poster.get(); }
    bool isHighlighted() const { return m_folder->isHighlighted(); }
    /// The poster has been asked for and has not come yet.
    bool isWaitingForPoster() const { return m_loadOperation != nullptr; }

    void albumSelected();
    void showLoadedImage(const ui::Image& image) override;

protected:
    void didMoveToWindow() override;

private:
    void buildFolder(bool colourFlag);
    void placePoster();

    AlbumSelectedDelegate* m_delegate;
    std::optional<platform::Album> m_album;
    std::optional<platform::Asset> m_posterAsset;
    bool m_tablet;
    bool m_requested = false;
    std::shared_ptr<ui::ImageView> m_folder;
    std::shared_ptr<ui::Label> m_name;
    std::shared_ptr<ui::Label> m_count;
    std::shared_ptr<ui::ImageView> m_frame;
    std::shared_ptr<ui::ImageView> m_poster;
    std::shared_ptr<LoadFullScreenImageOperation> m_loadOperation;
    platform::DelayedCalls m_delayed;
};

/// A row of album tiles.
class AlbumsViewCell final : public ui::TableViewCell {
public:
    AlbumsViewCell();
    void setTiles(std::vector<std::shared_ptr<AlbumView>> tiles);
    const std::vector<std::shared_ptr<AlbumView>>& tiles() const { return m_tiles; }

private:
    std::vector<std::shared_ptr<AlbumView>> m_tiles;
};

/// The first screen of browsing: the photo library's albums as folder
/// tiles, the saved photos first, then the others by name; one more tile
/// for the documents folder when it holds files; and, in the bar, the file
/// dialog for any other picture, so that an empty library is no dead end.
/// An album opens its photo grid, the documents tile the documents grid.
/// Main thread.
class AlbumsViewController : public ui::ViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public AlbumSelectedDelegate,
                                   public PreviewViewControllerDelegate {
public:
    AlbumsViewController(AlbumsViewControllerDelegate* delegate, std::uint16_t selectionMode,
                         platform::PhotoLibrary library = {}, DocumentsFolders documents = DocumentsFolders::standard());
    ~AlbumsViewController() override;

    /// Scans the documents folder; the manager stays only when it found files.
    void showDocuments();
    /// Lists the albums again.
    void showAllAlbums();

    const std::vector<platform::Album>& assetGroups() const { return m_assetGroups; }
    DocumentsManager* documentsManager() const { return m_documentsManager.get(); }
    int countOfAlbumsInTheRow() const { return m_countOfAlbumsInTheRow; }
    ui::TableView& tableView() const { return *m_tableView; }
    BrowseHeader& header() const { return *m_header; }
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
    void selectedAlbumWithGroup(const platform::Album& album) override;
    void selectedAlbumItunes() override;

    // PreviewViewControllerDelegate, passed on to the picker
    void selectedImagesWithArray(const std::vector<std::shared_ptr<ImageProvider>>& providers) override;
    void onShallLoadNewImage() override;
    bool shouldMixAlphaWithColor() override;
    bool shouldFixHalfTransparentPixels() override;
    std::uint64_t imageOpenMode() override;
    const ImagePickerServices& loadingServices() override;

    void viewWillAppear(bool animated) override;
    void viewWillTransitionToSize(ui::Size size) override;

protected:
    void loadView() override;
    /// The grid an album opens, and the documents grid.
    virtual std::shared_ptr<ui::ViewController> makeAlbumGrid(const platform::Album& album);
    virtual std::shared_ptr<ui::ViewController> makeDocumentsGrid();
    /// Points kept free at the right of the table (the multi-select column).
    virtual double sideColumnWidth() const { return 0; }

    AlbumsViewControllerDelegate* m_delegate;
    std::uint16_t m_selectionMode;
    int m_iconSize = 0;

private:
    void updateColumns();

    platform::PhotoLibrary m_library;
    DocumentsFolders m_documentsFolders;
    bool m_deviceEqualsPad;
    int m_countOfAlbumsInTheRow = 2;
    int m_selectedIndex = -1;
    bool m_isAnyAlbumsSelected = false;
    std::vector<platform::Album> m_assetGroups;
    std::unique_ptr<DocumentsManager> m_documentsManager;
    std::shared_ptr<BrowseHeader> m_header;
    std::shared_ptr<ui::TableView> m_tableView;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace browse
