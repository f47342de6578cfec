#pragma once

#include "browse/albums_view_controller.h"
#include "browse/documents_manager.h"
#include "browse/documents_view_controller.h"
#include "browse/preview_view_controller.h"
#include "platform/photo_library.h"
#include "platform/ui/events.h"
#include "platform/ui/image_view.h"
#include "platform/ui/scroll_view.h"

#include <filesystem>
#include <memory>
#include <variant>
#include <vector>

namespace browse {

class ListView;

/// Hears that the user has finished choosing. Main thread.
class ListViewDelegate {
public:
    virtual ~ListViewDelegate() = default;
    virtual void onSelectDone(ListView& list) = 0;
};

/// A chosen photo of the library or a file of the documents folder.
using ChosenItem = std::variant<platform::Asset, std::shared_ptr<FileInfo>>;

/// The file a chosen item stands for.
std::filesystem::path pathOf(const ChosenItem& item);

/// The column at the right of the multi-select screens that collects the
/// chosen photos and documents, in the order chosen, each once. A new one
/// flies from the tile that was clicked to its place under the last. The
/// delegate is not owned. Main thread.
class ListView final : public ui::View {
public:
    explicit ListView(const ui::Rect& frame);

    /// Adds `item`, whose tile showed `picture` at `rect` (in this view's
    /// points). False, changing nothing, when it is already there.
    bool addObject(const ChosenItem& item, const ui::Image& picture, ui::Rect rect);
    bool objectAlreadyExists(const ChosenItem& item) const;
    /// Done: tells the delegate.
    void finishSelection();

    void setDelegate(ListViewDelegate* delegate) { m_delegate = delegate; }
    ListViewDelegate* delegate() const { return m_delegate; }
    ui::ScrollView& scrollView() const { return *m_scrollView; }
    const std::vector<ChosenItem>& items() const { return m_items; }
    const std::vector<std::shared_ptr<ui::ImageView>>& previews() const { return m_previews; }

    /// The column's width on this device.
    static double width(bool tablet);

protected:
    void layoutSubviews() override;

private:
    bool m_isPad;
    ListViewDelegate* m_delegate = nullptr;
    std::shared_ptr<ui::View> m_backgroundView;
    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::vector<ChosenItem> m_items;
    std::vector<std::shared_ptr<ui::ImageView>> m_previews;
};

/// The desktop's ways of choosing in a multi-select grid, over the grid's
/// items in their order: a click (or Ctrl-click) adds the item clicked, a
/// Shift-click every item from the one clicked before it to this one, which
/// comes last; Ctrl+A adds every item of the grid, and Enter is Done. Items
/// already in the column stay where they are. Nothing leaves the column.
class GridChoosing {
public:
    void clicked(ListView& list, const PreviewViewController& grid, const std::vector<ChosenItem>& items, int index,
                 unsigned modifiers);
    /// True when the key was one of these.
    bool handleKey(ListView& list, const PreviewViewController& grid, const std::vector<ChosenItem>& items,
                   const ui::KeyEvent& key);

private:
    /// The item clicked last without Shift; a Shift-click's range starts there.
    int m_anchor = -1;
};

/// A multi-select screen that takes keys while it is in front.
class MultiselectKeys {
public:
    virtual ~MultiselectKeys() = default;
    virtual bool handleKey(const ui::KeyEvent& key) = 0;
};

/// The album list of multi-select browsing: the album list narrowed by the
/// column, which it makes on its first appearance and shares with every
/// grid it opens; the screen in front shows it.
class AlbumsMultiselectViewController final : public AlbumsViewController {
public:
    AlbumsMultiselectViewController(AlbumsViewControllerDelegate* delegate, ListViewDelegate* listViewDelegate,
                                    std::uint16_t selectionMode, platform::PhotoLibrary library = {},
                                    DocumentsFolders documents = DocumentsFolders::standard());

    ListView* listView() const { return m_listView.get(); }
    void viewWillAppear(bool animated) override;

protected:
    std::shared_ptr<ui::ViewController> makeAlbumGrid(const platform::Album* album) override;
    std::shared_ptr<ui::ViewController> makeDocumentsGrid() override;
    double sideColumnWidth() const override { return m_offset; }

private:
    double m_offset;
    ListViewDelegate* m_listViewDelegate;
    std::shared_ptr<ListView> m_listView;
};

/// A photo grid whose clicks collect photos into the column instead of
/// opening them; Done finishes.
class PreviewMultiselectViewController final : public PreviewViewController, public MultiselectKeys {
public:
    PreviewMultiselectViewController(platform::Album album, std::uint16_t selectionMode,
                                     PreviewViewControllerDelegate* delegate, int iconSize,
                                     std::shared_ptr<ListView> listView);
    /// Every album's photos.
    PreviewMultiselectViewController(std::vector<platform::Album> groups, std::uint16_t selectionMode,
                                     PreviewViewControllerDelegate* delegate, int iconSize,
                                     std::shared_ptr<ListView> listView);

    bool imageSelectedWithAsset(int index, const platform::Asset& asset, ui::Rect rect, int row) override;
    void viewWillAppear(bool animated) override;
    bool handleKey(const ui::KeyEvent& key) override;

protected:
    void addHeaderActions(BrowseHeader::Actions& actions) override;
    double sideColumnWidth() const override;

private:
    std::vector<ChosenItem> chosenItems() const;

    std::shared_ptr<ListView> m_listView;
    GridChoosing m_choosing;
};

/// The documents grid of multi-select browsing.
class DocumentsMultiselectViewController final : public DocumentsViewController, public MultiselectKeys {
public:
    DocumentsMultiselectViewController(DocumentsManager* manager, PreviewViewControllerDelegate* parentDelegate,
                                       std::uint16_t selectionMode, AlbumsViewControllerDelegate* albumsDelegate,
                                       std::shared_ptr<ListView> listView);

    bool imageSelectedWithFileInfo(int index, const std::shared_ptr<FileInfo>& info, ui::Rect rect,
                                   int row) override;
    void viewWillAppear(bool animated) override;
    bool handleKey(const ui::KeyEvent& key) override;

protected:
    void addHeaderActions(BrowseHeader::Actions& actions) override;
    double sideColumnWidth() const override;

private:
    std::vector<ChosenItem> chosenItems() const;

    std::shared_ptr<ListView> m_listView;
    GridChoosing m_choosing;
};

}  // namespace browse
