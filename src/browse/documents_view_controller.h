#pragma once

#include "browse/documents_manager.h"
#include "browse/preview_view_controller.h"

#include <memory>

namespace browse {

/// The documents folder as a grid: the photo grid over the folder's files,
/// with each file's cached thumbnail, or a spinner until the thumbnail
/// maker delivers it. The folder is scanned again whenever the grid is
/// about to appear or the window changes size; a folder that has become
/// empty closes the grid. Main thread.
class DocumentsViewController : public PreviewViewController {
public:
    /// `manager` belongs to the album list, which outlives the grid.
    DocumentsViewController(DocumentsManager* manager, PreviewViewControllerDelegate* parentDelegate,
                            std::uint16_t selectionMode, AlbumsViewControllerDelegate* albumsDelegate);

    const std::vector<std::shared_ptr<FileInfo>>& items() const { return *m_items; }

    bool imageSelectedWithFileInfo(int index, const std::shared_ptr<FileInfo>& info, ui::Rect rect, int row) override;
    void viewWillAppear(bool animated) override;
    void viewWillTransitionToSize(ui::Size size) override;

protected:
    int itemCount() const override { return static_cast<int>(m_items->size()); }
    std::vector<std::shared_ptr<PreviewImage>> tilesForRow(int row) override;
    std::shared_ptr<ImageProvider> getImageProvider() override;

private:
    DocumentsManager* m_docManager;
    std::shared_ptr<std::vector<std::shared_ptr<FileInfo>>> m_items;
    std::shared_ptr<FileInfo> m_fileInfo;
    double m_pixelBudget;
};

}  // namespace browse
