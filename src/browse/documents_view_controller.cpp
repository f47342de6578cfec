/*
 * Puts the folder's listing into the photo grid. The item list is the very vector the manager
 * refills, so a rescan changes the item count at once and the table has to be rebuilt after it. A
 * pick stores the file's entry, from which the image provider is later loaded and the tile is
 * selected again when its row is rebuilt.
 */
#include "browse/documents_view_controller.h"

#include "app/presets.h"

#include "imageio/image_provider.h"
#include "opengl/photoeditor/photo_editor_action_id.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "platform/localization.h"
#include "platform/run_loop.h"
#include "platform/ui/navigation_controller.h"

namespace browse {

DocumentsViewController::DocumentsViewController(DocumentsManager* manager,
                                                 PreviewViewControllerDelegate* parentDelegate,
                                                 std::uint16_t selectionMode,
                                                 AlbumsViewControllerDelegate* albumsDelegate)
    : PreviewViewController(platform::Localization::shared().localizedString("Documents"), selectionMode,
                            parentDelegate, static_cast<int>(app::Presets::shared().integer("IconSize"))),
      m_docManager(manager), m_items(manager->items()), m_pixelBudget(kDefaultPixelBudget)
{
    setDelegate_2(albumsDelegate);
    // `parentDelegate` must not be null, but its host may be; without a host, or with an answer of
    // zero or less, the default budget stays.
    if (PhotoEditorUserInterface* host = parentDelegate->loadingServices().host) {
        const double budget = host->performUIAction(PhotoEditorActionId::KGetPixelBudget, 0, 0);
        if (budget > 0)
            m_pixelBudget = budget;
    }
}

void DocumentsViewController::viewWillAppear(bool)
{
    m_docManager->update();
    reloadTable();
}

void DocumentsViewController::viewWillTransitionToSize(ui::Size size)
{
    if (!m_docManager->update()) {
        // The pop is handed to the main run loop instead of being done inside the size change, and
        // the lambda holds the navigation controller, not this grid.
        if (navigationController())
            platform::RunLoop::main().after(0, [nav = navigationController()] { nav->popViewController(false); });
        return;
    }
    PreviewViewController::viewWillTransitionToSize(size);
}

std::vector<std::shared_ptr<PreviewImage>> DocumentsViewController::tilesForRow(int row)
{
    std::vector<std::shared_ptr<PreviewImage>> tiles;
    const int n = std::max(1, m_countForDevice);
    const int count = itemCount();
    // With 10 files at 4 a row, row 2 covers 8 and 9; a row past the end comes out empty.
    for (int i = row * n; i < std::min(count, row * n + n); ++i) {
        const std::shared_ptr<FileInfo>& info = (*m_items)[static_cast<std::size_t>(i)];
        auto tile = ui::make<DocPreviewImage>(info, i, m_deviceEqualsPad, row, m_docManager->folders().thumbnails,
                                              m_pixelBudget);
        // Paths are compared, not pointers, because a rescan replaces the FileInfo objects.
        if (m_fileInfo && m_fileInfo->fileName == info->fileName)
            selectAfterRowIsBuilt(tile);
        tiles.push_back(std::move(tile));
    }
    return tiles;
}

bool DocumentsViewController::imageSelectedWithFileInfo(int, const std::shared_ptr<FileInfo>& info, ui::Rect, int)
{
    // Further picks are swallowed while one is pending. The entry is stored before
    // `createImageProvider`, since `getImageProvider` reads it.
    if (!m_isImagePicked) {
        m_isImagePicked = true;
        m_fileInfo = info;
        m_tableView->setUserInteractionEnabled(false);
        createImageProvider();
    }
    return true;
}

std::shared_ptr<ImageProvider> DocumentsViewController::getImageProvider()
{
    std::error_code error;
    // The file may have vanished since the scan, so it is checked again.
    if (!m_fileInfo || !std::filesystem::is_regular_file(m_fileInfo->fileName, error))
        return nullptr;
    return ImageProvider::loadImageWithFile(m_fileInfo->fileName, m_delegate->loadingServices().host);
}

}  // namespace browse
