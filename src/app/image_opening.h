#pragma once

#include "app/main_menu_item_id.h"
#include "browse/image_picker.h"
#include "opengl/photoeditor/tools/moveme/carried_object.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "platform/run_loop.h"
#include "settings/widgets/custom_alert.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class ImageProvider;

namespace app {

class MainViewController;
class PostedProgress;

/// Brings a photo into the editor: from the file dialog over the photo
/// library, from the clipboard, and from a file handed over on the command
/// line or dropped on the window. It owns the provider of the open photo
/// (which later saves it) and the provider of a picture imported into the
/// open document.
///
/// Every road sizes the photo and checks the disk first, splits it into
/// tiles on a worker while progress shows, and hands the tiles to the
/// editor on another worker under the GL view's lock. A photo that does not
/// open is reported and leaves the open document, its textures and the frame
/// timer as they were; the user's file is never changed or deleted, and old
/// editing sessions are deleted only once the new photo is in.
///
/// Main thread; the workers touch no view and post their results back.
class CameraPickerController;

class ImageOpening final : public browse::ImagePickerDelegate, public settings::CustomAlertDelegate {
public:
    explicit ImageOpening(MainViewController& controller);
    ~ImageOpening() override;
    ImageOpening(const ImageOpening&) = delete;
    ImageOpening& operator=(const ImageOpening&) = delete;

    // Entry points.
    /// The open button: asks whether to save unsaved changes first.
    void OpenBtnPressed();
    void LoadNewImage() { LoadImageFromGallery(); }
    void LoadImageFromGallery() { LoadImageUsingGallery(true); }
    void LoadImageFromCamera() { LoadImageUsingGallery(false); }
    void LoadImageUsingGallery(bool gallery);
    /// Multi-select browsing: photos and documents are collected beside the
    /// albums, and Done opens the last one chosen. No screen of the program
    /// offers it.
    void LoadImageWithMultiselect();
    /// The clipboard's picture, when it holds one.
    void pasteImage();
    void onMainMenuPress(MainMenuItemId item);

    /// A file handed over: asks about unsaved changes as the open button
    /// does, then `openImageFromURL`.
    void openHandedOverFile(const std::filesystem::path& path);
    /// A file is handed over as the program starts: a full disk met while
    /// the program sets up its session is told once, by that file's opening.
    void expectHandedOverFile();
    /// Opens a handed-over file; false (and the user told) when it cannot
    /// be. Before the main view has loaded the file waits for it.
    bool openImageFromURL(const std::filesystem::path& path);
    /// The main view has loaded: a file handed over before opens now.
    void viewDidLoad();

    // Options the picker copies into its providers.
    bool shouldMixAlphaWithColor() const { return m_importImageMode != 2; }
    bool shouldFixHalfTransparentPixels() const { return m_importImageMode == 2; }
    int imageOpenMode() const { return m_importImageMode == 2 ? 4 : 3; }

    // ImagePickerDelegate.
    void onImagePickerShallLoadNewImage() override;
    void didFinishPickingImageWithImageProvider(std::shared_ptr<ImageProvider> provider) override;
    void cancelImagePicker() override;

    /// The provider of the open photo; null before the first photo.
    ImageProvider* imageProvider() const { return m_imageProvider.get(); }
    std::shared_ptr<ImageProvider> sharedImageProvider() const { return m_imageProvider; }
    /// The open photo's provider for the editing session, which is written
    /// and read on whichever thread holds the GL lock.
    std::shared_ptr<ImageProvider> providerForSession() const;
    /// A restored editing session's provider becomes the open photo's, so
    /// that saving writes the photo's own EXIF data and metadata again.
    void adoptRestoredProvider(std::shared_ptr<ImageProvider> provider);
    ImageProvider* customOpenProvider() const { return m_customOpenProvider.get(); }
    void releaseCustomOpenProvider() { m_customOpenProvider.reset(); }
    /// 0 a new document, 1 a new background of the open one, 2 a new
    /// moving object in it.
    int importImageMode() const { return m_importImageMode; }
    void setImportImageMode(int mode) { m_importImageMode = mode; }
    /// True while the current tool is being closed for a new photo: the
    /// host lets it go without asking about unapplied changes.
    bool isAutoSwitchingMenu() const { return m_autoSwitchMenu; }
    /// A handed-over file is being opened: the welcome buttons stay hidden.
    bool wasHandledOuterImage() const { return m_wasHandledOuterImage; }
    void clearWasHandledOuterImage() { m_wasHandledOuterImage = false; }
    base::Size prevImageSize() const { return m_prevImageSize; }
    bool isVerticalImage() const { return m_isVerticalImage; }
    /// The Magic Crop proportion names the photo's orientation.
    void setVerticalImage(bool vertical) { m_isVerticalImage = vertical; }
    /// From a choice until the photo is in or given up: new opens wait.
    bool isOpening() const
    {
        return m_imagePicker != nullptr || m_cameraScreen != nullptr || m_busy || m_postponedScheduled;
    }
    browse::ImagePicker* imagePicker() const { return m_imagePicker.get(); }
    /// The camera screen while it is up.
    CameraPickerController* cameraScreen() const { return m_cameraScreen.get(); }

    /// "Yes" of the unsaved-changes question: the save road.
    std::function<void()> saveRequested;

    /// The answer to the question about unsaved changes: "Yes" saves
    /// first, "No" opens at once, a touch beside the buttons does neither.
    void selectElementInDialogBox(int tag, int index) override;
    /// The first screen's buttons go when a photo comes.
    std::function<void()> hideFirstScreenButtons;
    /// A photo did not open, after the user was told.
    std::function<void()> openingFailed;

private:
    /// Stops the canvas' frames under a picker screen, unless a worker needs them.
    void pauseFramesUnderPicker();
    static constexpr int kSaveQuestionTag = 2;
    std::function<void()> m_openAfterQuestion;
    browse::ImagePickerServices pickerServices();
    /// A new picker for `source`, with the import settings, in `m_imagePicker`.
    void makePicker(browse::ImagePickerSource source);
    /// The camera screen; a shot opens like a picture of the clipboard.
    void openCamera();
    /// Runs `open` at once, or after asking about unsaved changes.
    void askAboutUnsavedChanges(std::function<void()> open);
    void splitImageInBackgroundWithImageProvider(std::shared_ptr<ImageProvider> provider);
    void openImageInMainThreadWithImageProvider(std::shared_ptr<ImageProvider> provider);
    void handedOverFileFailed(const std::string& message);
    /// A photo was picked: undo and redo are off until it is in, the crop
    /// proportion goes back to the photo's own, and the portrait flag
    /// follows `document`, the size of the photo that will be the document
    /// (none for a layer picked into the open photo).
    void afterPicking(std::optional<base::Size> document);
    void installProvider(std::shared_ptr<ImageProvider> provider);
    /// A new photo is in: its provider becomes the open photo's.
    void takeIncomingProvider();
    /// The tiles could not be handed to the editor: the user is told and
    /// the open document stays as it was.
    void handOverFailed(int mode);
    /// Closes the current tool for a new photo, asking nothing.
    void leaveOpenTool();
    void loadImageToPhotoEditor();
    /// `keepOtherSessions` for a new background: the photo the object
    /// came from keeps its session.
    void performAfterOpenImageActions(bool keepOtherSessions = false);

    // A photo picked as the new background of Move Me's object opens as a
    // photo of its own, in a session of its own, and takes the object up.
    /// The object carried away and a new session begun, as the picker opens.
    void startNewBackground();
    /// The picked photo is in: Move Me opens on it with the object. False
    /// when no new background was under way.
    bool takeUpNewBackground();
    /// The pick came to nothing: back to the open photo's session.
    void giveUpNewBackground();
    struct NewBackground {
        std::optional<MoveMeCarriedObject> object;
        int previousSession = 0;
    };

    MainViewController& m_controller;
    std::shared_ptr<ImageProvider> m_imageProvider;
    /// Guards the provider slot against the session's readers; the slot is
    /// written on the main thread only.
    mutable std::mutex m_providerMutex;
    /// The provider of a photo on its way into the editor; it becomes
    /// `m_imageProvider` once the editor has its tiles.
    std::shared_ptr<ImageProvider> m_incomingProvider;
    std::shared_ptr<ImageProvider> m_customOpenProvider;
    std::shared_ptr<browse::ImagePicker> m_imagePicker;
    std::shared_ptr<CameraPickerController> m_cameraScreen;
    std::shared_ptr<PostedProgress> m_progress;
    std::optional<std::filesystem::path> m_postponedImportImageUrl;
    std::optional<NewBackground> m_newBackground;
    /// One load into the editor at a time.
    std::mutex m_exclusive;
    base::Size m_prevImageSize;
    std::atomic<int> m_importImageMode{0};
    bool m_viewLoaded = false;
    bool m_busy = false;
    /// From a handed-over file's first write (its camera data's copy) to the
    /// opening's end, a full disk is told once, by the opening.
    std::optional<UndoDataManager::HeldFailureReports> m_openingReports;
    bool m_postponedScheduled = false;
    bool m_autoSwitchMenu = false;
    bool m_wasHandledOuterImage = false;
    bool m_isVerticalImage = false;
    platform::DelayedCalls m_delayed;
};

}  // namespace app
