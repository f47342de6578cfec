#pragma once

#include "browse/browse_header.h"
#include "browse/browse_delegates.h"
#include "browse/preview_image.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "platform/photo_library.h"
#include "platform/run_loop.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class ImageProvider;

namespace app {
class OpenProgressView;
}

namespace browse {

/// One row of a photo grid: its tiles side by side, spaced equally across
/// the row. Reused: a new set of tiles replaces the old.
class PreviewCell final : public ui::TableViewCell {
public:
    PreviewCell();
    void setTiles(std::vector<std::shared_ptr<PreviewImage>> tiles, bool deviceEqualsPad, bool largeIcons,
                  int columns);
    const std::vector<std::shared_ptr<PreviewImage>>& tiles() const { return m_tiles; }
    void prepareForReuse() override;

protected:
    void layoutSubviews() override;

private:
    std::vector<std::shared_ptr<PreviewImage>> m_tiles;
    bool m_pad = false;
    bool m_large = true;
    int m_columns = 1;
};

/// The photos of one album as a grid of thumbnails, rows of as many as the
/// window's width takes. Listing reads only the folder: the thumbnails come
/// from the preview cache or are made in the background, rows in view
/// first, so a large album shows at once and scrolling holds only the rows
/// in view. A tapped photo opens: the resolution choice, the disk check,
/// tiling on a worker behind the progress panel, and the provider goes to
/// the delegate. The documents grid derives from it. Main thread.
class PreviewViewController : public ui::ViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public PreviewImageDelegate,
                              public ResignDelegate {
public:
    PreviewViewController(platform::Album album, std::uint16_t selectionMode, PreviewViewControllerDelegate* delegate,
                          int iconSize);
    /// The photos of all of `groups` in one grid, album after album, under
    /// the title "All Photos".
    PreviewViewController(std::vector<platform::Album> groups, std::uint16_t selectionMode,
                          PreviewViewControllerDelegate* delegate, int iconSize);
    ~PreviewViewController() override;
    /// The all-photos grid's title, which the remembered album takes when a
    /// photo was opened from it.
    static std::string allPhotosTitle();

    void setDelegate_2(AlbumsViewControllerDelegate* delegate) { m_delegate2 = delegate; }
    const platform::Album& album() const { return m_album; }
    /// The albums of an all-photos grid; empty for one album's.
    const std::vector<platform::Album>& groups() const { return m_groups; }
    bool showsAllAlbums() const { return m_previewSource == PreviewSource::KAllAlbums; }
    const std::vector<platform::Asset>& assets() const { return m_assets; }
    int countForDevice() const { return m_countForDevice; }
    bool isLargeIcons() const { return m_iconSize != 0; }
    ui::TableView& tableView() const { return *m_tableView; }
    BrowseHeader& header() const { return *m_header; }
    bool isImagePicked() const { return m_isImagePicked; }
    app::OpenProgressView* progressView() const { return m_progressView.get(); }

    /// The tiles in view, row by row.
    std::vector<PreviewImage*> visibleTiles() const;

    // TableViewDataSource, TableViewDelegate
    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    double heightForRow(ui::TableView& table, ui::IndexPath path) override;

    // PreviewImageDelegate
    bool imageSelectedWithAsset(int index, const platform::Asset& asset, ui::Rect rect, int row) override;
    bool getIsSelected() override { return m_isSelected; }
    void setIsSelected(bool selected) override { m_isSelected = selected; }

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillTransitionToSize(ui::Size size) override;
    /// Back from being minimised: an album is read again, or the grid goes
    /// back when its album has gone or become empty; the all-photos grid
    /// gathers the albums again.
    void applicationDidBecomeActive() override;

    void popBack();
    void cancelButtonPressed();

protected:
    /// For the documents grid, which has no album.
    PreviewViewController(std::string title, std::uint16_t selectionMode, PreviewViewControllerDelegate* delegate,
                          int iconSize);
    void loadView() override;
    void viewDidLoad() override;
    /// The multi-select grids add their Done button and keep room for
    /// their column.
    virtual void addHeaderActions(BrowseHeader::Actions& actions) { (void)actions; }
    virtual double sideColumnWidth() const { return 0; }
    /// The number of items the grid shows.
    virtual int itemCount() const { return static_cast<int>(m_assets.size()); }
    /// The tiles of row `row`.
    virtual std::vector<std::shared_ptr<PreviewImage>> tilesForRow(int row);
    /// The provider of the item being opened, or null.
    virtual std::shared_ptr<ImageProvider> getImageProvider();
    /// Columns for the table's present width, and the orientation they are for.
    void updateColumns();
    /// Photos per row of the device's table in an orientation.
    int calcRowItemsCountByOrientation(bool portrait);
    /// The tile of the item being opened, or picked last, made anew with
    /// its row: shown as selected again a moment later, once its row has
    /// laid it out, so that the highlight grows it from its own size.
    void selectAfterRowIsBuilt(const std::shared_ptr<PreviewImage>& tile);
    void onSelect(PreviewImage& tile);
    /// Opening of the chosen item.
    void createImageProvider();
    void reloadTable();

    std::string m_title;
    std::uint16_t m_selectionMode;
    PreviewViewControllerDelegate* m_delegate;
    AlbumsViewControllerDelegate* m_delegate2 = nullptr;
    int m_iconSize;
    bool m_deviceEqualsPad;
    int m_countForDevice = 1;
    int m_selectedIndex = -1;
    bool m_isImagePicked = false;
    bool m_isSelected = false;
    bool m_isLoadingImage = false;
    /// Held from the chosen photo's first read to the end of its loading.
    std::optional<UndoDataManager::HeldFailureReports> m_loadingReports;
    bool m_placed = false;
    bool m_orientationIsPortrait = false;
    /// Across a turn (or a new count a row): the photo that leads the list
    /// in view, and whether the list was seen to its end.
    int m_indexOfTheFirstImageBeforeRotation = 0;
    bool m_needToRotateToTheLastRow = false;
    std::shared_ptr<BrowseHeader> m_header;
    std::shared_ptr<ui::TableView> m_tableView;

private:
    /// What the grid shows, with the numbers the browsing screens use.
    enum class PreviewSource : std::uint16_t { KOneAlbum = 0, KAllAlbums = 1, KDocuments = 2 };

    void enumerateAlbum();
    void enumerateAllAlbums();
    void stopInteractions();
    void resumeInteractions();
    void scrollAlbumTableView();
    /// The list in its new size: rows laid out again, the place kept.
    void reloadAfterRotation();
    void startLoading(const std::shared_ptr<ImageProvider>& provider);
    /// Tells the user the photo could not be opened, with `provider`'s
    /// reason when it knows one.
    void loadingImageFailed(const ImageProvider* provider = nullptr);
    void returnToIdle();

    PreviewSource m_previewSource = PreviewSource::KDocuments;
    platform::Album m_album;
    std::vector<platform::Album> m_groups;
    platform::PhotoLibrary m_library;
    std::vector<platform::Asset> m_assets;
    std::optional<platform::Asset> m_currentAsset;
    std::shared_ptr<ImageProvider> m_imageProvider;
    std::shared_ptr<app::OpenProgressView> m_progressView;
    platform::DelayedCalls m_reselect;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace browse
