#pragma once

#include "base/geometry.h"
#include "platform/operation_queue.h"
#include "platform/photo_library.h"
#include "browse/browse_delegates.h"
#include "browse/multiselect.h"
#include "settings/usage_analytics_client.h"
#include "opengl/photoeditor/undo_data_store.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ImageProvider;
class PhotoEditor;
class PhotoEditorUserInterface;

namespace ui {
class NavigationController;
class View;
class ViewController;
}

namespace app {
class OpenProgressView;
class PostedProgress;
}  // namespace app

namespace browse {

/// What a picker serves.
enum class ImagePickerSource : std::uint16_t {
    KAlbums = 0,             ///< the photo library
    KSystemPicker = 1,       ///< the camera
    KPasteboard = 2,         ///< the clipboard's picture, with no screen
    KMultiselectAlbums = 4,  ///< several photos of the library
};

/// The screen a picker works for. Every call comes on the main thread.
class ImagePickerDelegate {
public:
    virtual ~ImagePickerDelegate() = default;
    /// A photo was chosen and is about to load.
    virtual void onImagePickerShallLoadNewImage() = 0;
    /// The chosen photo is split into tiles; the provider holds them.
    virtual void didFinishPickingImageWithImageProvider(std::shared_ptr<ImageProvider> provider) = 0;
    /// The user left the picker without a photo, or the chosen photo could
    /// not be loaded and the user has been told why.
    virtual void cancelImagePicker() = 0;
};


/// Gets one photo to edit: lets the user choose it in the album screens
/// over the photo library (the file dialog stands for the system picker,
/// and is offered in the album screens too), makes its image provider, settles its working size and
/// checks the disk, splits it into tiles on a worker while a progress panel
/// shows how far it got, and hands the provider to the delegate.
///
/// Made for one "open image" and released by the screen after the photo was
/// taken or the picker cancelled; held through `std::shared_ptr` (`create`).
/// Main thread.
class ImagePicker final : public std::enable_shared_from_this<ImagePicker>,
                          public AlbumsViewControllerDelegate,
                          public ListViewDelegate {
public:
    static std::shared_ptr<ImagePicker> create(ImagePickerServices services, std::uint16_t selectionMode,
                                               ImagePickerDelegate* delegate, ImagePickerSource source);
    ~ImagePicker();
    ImagePicker(const ImagePicker&) = delete;
    ImagePicker& operator=(const ImagePicker&) = delete;

    /// Whether the clipboard holds a picture.
    static bool isImageFromPasteboardAvailable();
    /// The one queue, one job at a time, on which the browsing screens make
    /// their thumbnails; they cancel it when they close.
    static platform::OperationQueue& sharedOperationQueue();

    // Options copied into every provider the picker makes.
    void setShouldMixAlphaWithBlack(bool mix) { m_shouldMixAlphaWithBlack = mix; }
    void setShouldFixHalfTransparentPixels(bool fix) { m_shouldFixHalfTransparentPixels = fix; }
    void setImageOpenMode(std::uint64_t mode) { m_imageOpenMode = mode; }
    bool shouldMixAlphaWithBlack() const { return m_shouldMixAlphaWithBlack; }
    bool shouldFixHalfTransparentPixels() const { return m_shouldFixHalfTransparentPixels; }
    std::uint64_t imageOpenMode() const { return m_imageOpenMode; }
    ImagePickerSource imageSource() const { return m_source; }

    /// Shows the choice (the dialog comes up on the next pass of the main
    /// loop). False only for the clipboard source when the clipboard holds
    /// no picture.
    bool launchImagePicker();
    /// The same, starting in `album`.
    bool launchImagePicker_2(const platform::Album& album);
    /// The photo library's albums as the picker found them when it was made.
    const std::vector<platform::Album>& albums() const { return m_albums; }

    /// Loads a provider made elsewhere as if it had been chosen here.
    void loadReceivedImage(std::shared_ptr<ImageProvider> provider);

    /// After the screen has taken the photo: the progress panel and the
    /// browsing screens go.
    void dismiss();
    /// The browsing screens while they are up.
    ui::NavigationController* presentedNavigationController() const { return m_presentedNavigationController.get(); }
    /// True when the album screens serve, false for the file dialog.
    bool isImagePickerAvaluable() const { return m_isImagePickerAvaluable; }

    // AlbumsViewControllerDelegate: what the browsing screens ask.
    void selectedImagesWithArray(const std::vector<std::shared_ptr<ImageProvider>>& providers) override;
    void onShallLoadNewImage() override { m_delegate->onImagePickerShallLoadNewImage(); }
    bool shouldMixAlphaWithColor() override { return m_shouldMixAlphaWithBlack; }
    bool shouldFixHalfTransparentPixels() override { return m_shouldFixHalfTransparentPixels; }
    std::uint64_t imageOpenMode() override { return m_imageOpenMode; }
    const ImagePickerServices& loadingServices() override { return m_services; }
    void canceledAlbums() override;
    /// Multi-select's Done: the last item chosen opens.
    void onSelectDone(ListView& list) override;
    /// A key for the browsing screen in front (the multi-select grids take
    /// some); false when it took none.
    bool handleKey(const ui::KeyEvent& key);
    void openOtherFile() override;
    /// Opening progress in percent, shown on the progress panel.
    void notifyChildProgress(double percent);
    /// Whether a chosen photo is being loaded.
    bool isLoading() const { return m_loading; }
    app::OpenProgressView* progressView() const { return m_progressView.get(); }

private:
    ImagePicker(ImagePickerServices services, std::uint16_t selectionMode, ImagePickerDelegate* delegate,
                ImagePickerSource source);
    void openStandartPicker(const std::filesystem::path& folder);
    /// What the album list shows on top of it.
    enum class FirstGrid { KNone, KAlbum };
    /// The album list, with `album`'s grid on it.
    void showAlbumScreens(FirstGrid grid, const platform::Album* album = nullptr);
    void dismissAlbumScreens(std::function<void()> then);
    void loadFile(const std::filesystem::path& path);
    void startLoading();
    void loadFinished(bool ok);
    void failLoading(const std::string& message);
    void removeProgressView();

    ImagePickerServices m_services;
    std::uint16_t m_selectionMode;
    ImagePickerDelegate* m_delegate;
    ImagePickerSource m_source;
    platform::PhotoLibrary m_library;
    std::vector<platform::Album> m_albums;
    bool m_shouldMixAlphaWithBlack = true;
    bool m_shouldFixHalfTransparentPixels = false;
    std::uint64_t m_imageOpenMode = 3;
    bool m_loading = false;
    /// From the chosen file's first write (its camera data's copy) to the
    /// hand-over, a full disk is told once, by the loading.
    std::optional<UndoDataManager::HeldFailureReports> m_loadingReports;
    std::shared_ptr<ImageProvider> m_imageProvider;
    std::shared_ptr<app::OpenProgressView> m_progressView;
    std::shared_ptr<app::PostedProgress> m_progress;
    bool m_isImagePickerAvaluable = false;
    std::shared_ptr<ui::NavigationController> m_presentedNavigationController;
};

/// The parameters of the "Opened_Image" usage event: where the photo came
/// from, its size as "WxH", its extension and its shape.
settings::UsageParams openedImageParams(const std::string& source, base::Size size, const std::string& extension);

/// Settles the working size of `provider` before it opens, as every road
/// does: fits it to the memory or the megapixel option, lets the user choose
/// the resolution unless the highest is always taken, and checks that the
/// tiles fit on the disk (its free bytes read with `freeDiskSpace`, the
/// system's when unset). `done` runs with true when the photo may load, or
/// with false after the user was shown why not: a disk too full for the
/// tiles is then the one message, also of the undo data it refused meanwhile.
/// Main thread.
void prepareProviderForOpening(const std::shared_ptr<ImageProvider>& provider, PhotoEditor* editor,
                               const std::function<std::uint64_t()>& freeDiskSpace, std::function<void(bool)> done);

}  // namespace browse
