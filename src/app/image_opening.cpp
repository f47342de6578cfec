#include "app/image_opening.h"

#include "app/background_tasks.h"
#include "app/camera_picker_controller.h"
#include "app/main_view_controller.h"
#include "app/open_gl_retouch_view.h"
#include "app/posted_progress.h"
#include "app/presets.h"
#include "app/retouch_photo_editor_user_interface.h"
#include "base/log.h"
#include "browse/background_thumb_loader.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "imageio/image_provider.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/session/session_manager.h"
#include "opengl/photoeditor/tools/moveme/moveme_photo_editor_tool.h"
#include "platform/localization.h"
#include "platform/photo_library.h"
#include "platform/ui/alert_view.h"
#include "settings/bundle_images.h"
#include "settings/settings.h"
#include "settings/usage_stats_manager.h"

#include <mutex>
#include <system_error>

namespace app {

namespace {

/// The save question's answer is acted on once the alert has gone.
constexpr double kAnswerDelay = 0.3;

std::string localized(std::string_view text) { return platform::Localization::shared().localizedString(text); }

void showAlert(const std::string& title, const std::string& message)
{
    ui::make<ui::AlertView>(title, message, std::vector<std::string>{localized("OK")}, 0)->show();
}

}  // namespace

ImageOpening::ImageOpening(MainViewController& controller) : m_controller(controller) {}

ImageOpening::~ImageOpening()
{
    if (m_progress)
        m_progress->detach();
}

void ImageOpening::makePicker(browse::ImagePickerSource source)
{
    m_imagePicker = browse::ImagePicker::create(pickerServices(), 0, this, source);
    m_imagePicker->setShouldMixAlphaWithBlack(m_importImageMode != 2);
    m_imagePicker->setShouldFixHalfTransparentPixels(m_importImageMode == 2);
    m_imagePicker->setImageOpenMode(static_cast<std::uint64_t>(imageOpenMode()));
}

browse::ImagePickerServices ImageOpening::pickerServices()
{
    browse::ImagePickerServices services;
    services.parentView = &m_controller.view();
    services.parentController = &m_controller;
    services.editor = [this] { return m_controller.editor(); };
    services.host = m_controller.userInterface();
    services.stopAnimation = [this] { m_controller.stopAnimation(); };
    services.freeDiskSpace = [this] { return m_controller.modalMessages().freeDiskSpace(); };
    services.runInBackground = [this](std::function<void()> work, std::function<void(bool)> then) {
        m_controller.backgroundTasks().runTask(std::move(work), std::move(then));
    };
    return services;
}

// Entry points.

void ImageOpening::askAboutUnsavedChanges(std::function<void()> open)
{
    PhotoEditor* editor = m_controller.editor();
    if (!editor || !m_imageProvider || !editor->isImageModified()) {
        open();
        return;
    }
    m_openAfterQuestion = std::move(open);
    auto alert = ui::make<settings::CustomAlert>(std::nullopt, localized("Do you want to save the changes?"), this,
                                                 localized("No"), localized("Yes"),
                                                 settings::imageNamed("alert_warning_icon.png"), true);
    alert->showInView(&m_controller.view());
    alert->setTag(kSaveQuestionTag);
    alert->setDelegate(this);
}

void ImageOpening::selectElementInDialogBox(int tag, int index)
{
    if (tag != kSaveQuestionTag)
        return;
    std::function<void()> open = std::move(m_openAfterQuestion);
    m_openAfterQuestion = nullptr;
    // The alert has faded out first.
    if (index == settings::CustomAlert::kCancelIndex && open)
        m_delayed.after(kAnswerDelay, std::move(open));
    else if (index == settings::CustomAlert::kOtherIndex && saveRequested)
        m_delayed.after(kAnswerDelay, [this] {
            if (saveRequested)
                saveRequested();
        });
}

void ImageOpening::OpenBtnPressed()
{
    if (isOpening())
        return;
    askAboutUnsavedChanges([this] { LoadNewImage(); });
}

void ImageOpening::LoadImageWithMultiselect()
{
    if (isOpening())
        return;
    m_imagePicker.reset();
    makePicker(browse::ImagePickerSource::KMultiselectAlbums);
    const std::shared_ptr<browse::ImagePicker> picker = m_imagePicker;
    picker->launchImagePicker();
}

void ImageOpening::LoadImageUsingGallery(bool gallery)
{
    if (isOpening())
        return;
    UsageStatsManager::logEvent(gallery ? "Take_Image_From_Gallery" : "Take_Image_From_Camera");
    if (!gallery) {
        m_controller.canvasControls().setHistoryPanelShown(false);
        openCamera();
        return;
    }
    m_imagePicker.reset();
    makePicker(gallery ? browse::ImagePickerSource::KAlbums : browse::ImagePickerSource::KSystemPicker);
    if (m_importImageMode == 1)
        startNewBackground();

    const Settings& settings = Settings::sharedSettings();
    const std::vector<platform::Album>& albums = m_imagePicker->albums();
    const std::shared_ptr<browse::ImagePicker> picker = m_imagePicker;
    if (settings.isGalleryFirstLaunch() || albums.empty()) {
        picker->launchImagePicker();
    } else {
        // The remembered album, else the last of the list.
        const platform::Album* chosen = nullptr;
        for (const platform::Album& album : albums) {
            if (album.name + " " == settings.lastSelectedAlbum()) {
                chosen = &album;
                break;
            }
        }
        picker->launchImagePicker_2(chosen ? *chosen : albums.back());
    }
    pauseFramesUnderPicker();
}

void ImageOpening::pauseFramesUnderPicker()
{
    // A tool's long work (a Magic Crop fill, a filter's preparation) hands
    // its GL steps to the frames: they go on under the screen until it ends.
    if (m_controller.backgroundTasks().busyCount() == 0)
        m_controller.stopAnimation();
}

void ImageOpening::openCamera()
{
    auto screen = std::make_shared<CameraPickerController>();
    // Photos taken here are saved to the pictures folder later.
    screen->setShowsNoAccessNotice(!platform::PhotoLibrary().isAccessible());
    screen->onCancel = [this] {
        m_cameraScreen.reset();
        cancelImagePicker();
    };
    screen->onPhoto = [this](imageio::RgbaImage photo) {
        m_cameraScreen.reset();
        std::shared_ptr<ImageProvider> provider =
            PasteboardImageProvider::withImage(std::move(photo), m_controller.userInterface());
        if (!provider) {
            cancelImagePicker();
            return;
        }
        makePicker(browse::ImagePickerSource::KSystemPicker);
        const std::shared_ptr<browse::ImagePicker> picker = m_imagePicker;
        picker->loadReceivedImage(std::move(provider));
    };
    m_cameraScreen = screen;
    pauseFramesUnderPicker();
    m_controller.presentViewController(screen, true);
}

void ImageOpening::pasteImage()
{
    if (isOpening() || !browse::ImagePicker::isImageFromPasteboardAvailable())
        return;
    askAboutUnsavedChanges([this] {
        if (isOpening())
            return;
        makePicker(browse::ImagePickerSource::KPasteboard);
        const std::shared_ptr<browse::ImagePicker> picker = m_imagePicker;
        if (!picker->launchImagePicker() && m_imagePicker == picker)
            m_imagePicker.reset();
    });
}

void ImageOpening::onMainMenuPress(MainMenuItemId item)
{
    switch (item) {
    case MainMenuItemId::KGallery:
        LoadImageFromGallery();
        break;
    case MainMenuItemId::KCamera:
        LoadImageFromCamera();
        break;
    case MainMenuItemId::KPaste:
        pasteImage();
        break;
    case MainMenuItemId::KTutorials:
        m_controller.loadVideoTutorialsView();
        break;
    case MainMenuItemId::KContinue:
        m_controller.continuation().onContinueButtonPressed();
        break;
    }
}

// The picker's road.

void ImageOpening::onImagePickerShallLoadNewImage()
{
    // The open tool stays until the new photo is split: a photo that the
    // disk check or the split refuses leaves the tool's work as it was.
}

void ImageOpening::leaveOpenTool()
{
    PhotoEditor* editor = m_controller.editor();
    if (editor && m_imageProvider && m_importImageMode == 0) {
        m_autoSwitchMenu = true;
        {
            const GLLock::Scope gl;
            try {
                editor->switchToMenu(PhotoEditorMenuType::KDesktop, false);
            } catch (const PhotoEditorError& error) {
                // The new photo takes the place of the tool's changes.
                BRELVO_WARN("the open tool keeps its changes until the photo opens: %s", error.what());
            }
        }
        m_autoSwitchMenu = false;
    }
}

void ImageOpening::didFinishPickingImageWithImageProvider(std::shared_ptr<ImageProvider> provider)
{
    releaseCustomOpenProvider();
    leaveOpenTool();
    if (m_importImageMode == 2) {
        // A picture for the open photo's object layer: the photo keeps its provider.
        m_customOpenProvider = std::move(provider);
        m_busy = true;
        // The document is still the open photo: its portrait flag stays.
        afterPicking(std::nullopt);
        loadImageToPhotoEditor();
    } else {
        // A new background opens as a photo of its own, with its own name,
        // camera data and history; the object follows it in.
        m_importImageMode = 0;
        installProvider(std::move(provider));
    }
    // The album's previews are of no use to the photo being opened.
    browse::BackgroundThumbLoader::sharedThumbLoader().clearData();
}

void ImageOpening::cancelImagePicker()
{
    m_importImageMode = 0;
    giveUpNewBackground();
    if (PhotoEditor* editor = m_controller.editor())
        editor->reloadLayerTextures();
    m_controller.startAnimation();
    m_imagePicker.reset();
    if (m_controller.activeMenu() != PhotoEditorMenuType::KFirstScreen)
        m_controller.canvasControls().setHistoryPanelShown(true);
}

// Files handed over.

void ImageOpening::viewDidLoad()
{
    m_viewLoaded = true;
    // Once the screen is up, so that the waiting cursor has a window to show in.
    if (std::optional<std::filesystem::path> postponed = std::exchange(m_postponedImportImageUrl, std::nullopt))
    {
        m_postponedScheduled = true;
        m_delayed.after(0, [this, path = *postponed] {
            m_postponedScheduled = false;
            openImageFromURL(path);
        });
    }
}

void ImageOpening::expectHandedOverFile()
{
    if (!m_openingReports)
        m_openingReports.emplace(UndoDataManager::instance());
}

void ImageOpening::openHandedOverFile(const std::filesystem::path& path)
{
    if (isOpening())
        return;
    askAboutUnsavedChanges([this, path] { openImageFromURL(path); });
}

bool ImageOpening::openImageFromURL(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        BRELVO_WARN("Specified url cannot be opened");
        // A folder is said to be one, as the file dialog's road says it.
        const bool folder = std::filesystem::is_directory(path, error);
        if (m_viewLoaded)
            handedOverFileFailed(localized(folder ? refusalText(OpenRefusal::KFolder) : "Can't load this file"));
        else
            m_openingReports.reset();
        return false;
    }
    if (!m_viewLoaded) {
        m_postponedImportImageUrl = path;
        return true;
    }
    if (isOpening())
        return false;

    // A hold taken as the program started stays the one that tells.
    if (!m_openingReports)
        m_openingReports.emplace(UndoDataManager::instance());
    std::shared_ptr<ImageProvider> provider = ImageProvider::loadImageWithFile(path, m_controller.userInterface());
    if (!provider) {
        BRELVO_WARN("Cannot create image provider for specified url.");
        handedOverFileFailed(localized("Can't load this file"));
        return false;
    }
    m_wasHandledOuterImage = true;
    UsageStatsManager::logEvent("Opened_Image",
                                browse::openedImageParams("Another App", provider->originalSize(), provider->extension()));
    m_busy = true;
    const auto freeDiskSpace = [this] { return m_controller.modalMessages().freeDiskSpace(); };
    browse::prepareProviderForOpening(provider, m_controller.editor(), freeDiskSpace, [this, provider](bool ok) {
        if (!ok) {
            m_busy = false;
            m_wasHandledOuterImage = false;
            m_openingReports.reset();
            return;
        }
        if (hideFirstScreenButtons)
            hideFirstScreenButtons();
        m_controller.waitingCursors().DisplayRenderMessage();
        m_controller.stopAnimation();
        splitImageInBackgroundWithImageProvider(provider);
    });
    return true;
}

void ImageOpening::splitImageInBackgroundWithImageProvider(std::shared_ptr<ImageProvider> provider)
{
    if (m_progress)
        m_progress->detach();
    m_progress = PostedProgress::create([this](double percent) {
        m_controller.waitingCursors().openingImageWithProgress(percent);
    });
    provider->setOpeningDelegate(m_progress.get());
    auto result = std::make_shared<int>(-1);
    auto work = [this, provider, progress = m_progress, result] {
        if (PhotoEditor* editor = m_controller.editor())
            editor->unloadLayerTextures();
        *result = provider->splitImage();
        provider->setOpeningDelegate(nullptr);
    };
    m_controller.backgroundTasks().runTask(std::move(work), [this, provider, result](bool finished) {
        m_progress->detach();
        if (!finished || *result != 0) {
            // A disk too full for the tiles' copies is said as such.
            const bool diskFull = finished && provider->failedForDiskSpace();
            // That message is the one the user reads of the refused writes.
            if (diskFull)
                (void)UndoDataManager::instance().takeDiskFailureToTell();
            // The open document stays, with its textures and its frames.
            if (PhotoEditor* editor = m_controller.editor())
                editor->reloadLayerTextures();
            m_controller.waitingCursors().RemoveRenderMessage();
            m_controller.startAnimation();
            m_busy = false;
            m_wasHandledOuterImage = false;
            handedOverFileFailed(localized(provider->openFailureText()));
            return;
        }
        openImageInMainThreadWithImageProvider(provider);
    });
}

void ImageOpening::handedOverFileFailed(const std::string& message)
{
    m_openingReports.reset();
    showAlert(localized("Error"), message);
    if (openingFailed)
        openingFailed();
}

void ImageOpening::openImageInMainThreadWithImageProvider(std::shared_ptr<ImageProvider> provider)
{
    releaseCustomOpenProvider();
    // The handed-over file is the user's own: it stays where it is.
    installProvider(std::move(provider));
}

// Into the editor.

void ImageOpening::installProvider(std::shared_ptr<ImageProvider> provider)
{
    m_busy = true;
    // The open photo's provider stays until the new one's tiles are in the
    // editor: it still holds what the open document's session names (its
    // EXIF copy among them), and a hand-over that fails keeps that document.
    {
        const std::lock_guard lock(m_providerMutex);
        m_incomingProvider = std::move(provider);
    }
    loadImageToPhotoEditor();
}

void ImageOpening::takeIncomingProvider()
{
    {
        const std::lock_guard lock(m_providerMutex);
        m_imageProvider = std::move(m_incomingProvider);
    }
    m_prevImageSize = m_imageProvider->selectedSize();
    afterPicking(m_prevImageSize);
}

void ImageOpening::afterPicking(std::optional<base::Size> document)
{
    m_controller.userInterface()->setUndoRedoEnabled(false, false);
    Presets::shared().setInteger("ImageProportion", 1);
    if (document)
        m_isVerticalImage = document->height > document->width;
}

std::shared_ptr<ImageProvider> ImageOpening::providerForSession() const
{
    // While the new photo's tiles go in, the session written is already
    // the new photo's.
    const std::lock_guard lock(m_providerMutex);
    return m_incomingProvider ? m_incomingProvider : m_imageProvider;
}

void ImageOpening::adoptRestoredProvider(std::shared_ptr<ImageProvider> provider)
{
    if (!provider)
        return;
    releaseCustomOpenProvider();
    {
        const std::lock_guard lock(m_providerMutex);
        m_imageProvider = std::move(provider);
    }
    m_prevImageSize = m_imageProvider->selectedSize();
    m_isVerticalImage = m_prevImageSize.height > m_prevImageSize.width;
}

void ImageOpening::loadImageToPhotoEditor()
{
    const int mode = m_importImageMode;
    std::shared_ptr<ImageProvider> provider =
        m_customOpenProvider ? m_customOpenProvider : m_incomingProvider ? m_incomingProvider : m_imageProvider;
    auto work = [this, provider, mode] {
        // The new photo's files are written behind: a hand-over whose files
        // are not all on disk fails here, with the open document and every
        // editing session still as they were.
        m_controller.userInterface()->confirmUndoDataWritten();
        const std::lock_guard exclusive(m_exclusive);
        OpenGLRetouchView* view = m_controller.retouchView();
        PhotoEditor* editor = m_controller.editor();
        if (!view || !editor)
            return;
        // The view lock is always taken before `GLLock`.
        const std::lock_guard viewLock(*view);
        const GLLock::Scope gl;
        if (mode != 0) {
            // The Move Me tool takes the tiles as a new moving object; a new
            // background never comes this way, it opens as a photo of its own.
            editor->performAction(PhotoEditorActionId::KAddImage,
                                  static_cast<double>(reinterpret_cast<std::uintptr_t>(&provider->m_imsplit)), 0);
        } else {
            editor->onNewImageLoaded(&provider->m_imsplit);
        }
        provider->m_imsplit.clearIds();
    };
    // A photo that comes in while Retouch is open shows its zoom.
    const bool inRetouch = m_controller.activeMenu() == PhotoEditorMenuType::KRetouch;
    m_controller.backgroundTasks().runTask(std::move(work), [this, mode, inRetouch](bool finished) {
        if (mode != 0)
            m_importImageMode = 0;
        if (finished && inRetouch)
            m_controller.overlays().onZoomChanged();
        if (m_imagePicker) {
            m_imagePicker->dismiss();
            m_imagePicker.reset();
        }
        if (!finished) {
            handOverFailed(mode);
            return;
        }
        if (mode == 0 && m_incomingProvider)
            takeIncomingProvider();
        const bool newBackground = takeUpNewBackground();
        performAfterOpenImageActions(newBackground);
    });
}

void ImageOpening::handOverFailed(int mode)
{
    BRELVO_ERROR("the new photo could not be handed to the editor");
    // The open document stays, with its provider, its textures, its frames
    // and every editing session on disk; the new photo's provider goes.
    {
        const std::lock_guard lock(m_providerMutex);
        m_incomingProvider.reset();
    }
    if (mode != 0)
        releaseCustomOpenProvider();
    if (PhotoEditor* editor = m_controller.editor()) {
        const GLLock::Scope gl;
        editor->reloadLayerTextures();
    }
    m_busy = false;
    m_wasHandledOuterImage = false;
    m_controller.waitingCursors().RemoveRenderMessage();
    m_controller.startAnimation();
    giveUpNewBackground();
    handedOverFileFailed(localized("Loading failed"));
}

// A new background for the object of Move Me.

void ImageOpening::startNewBackground()
{
    m_newBackground.reset();
    SessionManager* sessions = SessionManagerImpl::instance();
    auto* tool = dynamic_cast<MoveMePhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
    if (!sessions || !tool)
        return;
    NewBackground carry{tool->carryObjectAway(), sessions->getCurrentSessionId()};
    // Whatever the picked photo writes, from its camera data on, goes to a
    // session of its own, so that the session of the photo the object
    // leaves stays as it is.
    if (!sessions->closeAndCreateSession()) {
        BRELVO_WARN("no editing session could be made for the new background");
        return;
    }
    m_newBackground = std::move(carry);
}

bool ImageOpening::takeUpNewBackground()
{
    const std::optional<NewBackground> carry = std::exchange(m_newBackground, std::nullopt);
    if (!carry)
        return false;
    PhotoEditorImpl* editor = PhotoEditorImpl::sharedInstance();
    m_controller.onToolButton(PhotoEditorMenuType::KMoveMe);
    const GLLock::Scope gl;
    auto* tool = dynamic_cast<MoveMePhotoEditorTool*>(editor->getCurrentTool());
    if (!tool)
        BRELVO_WARN("Move Me did not open on the new background");
    else if (carry->object && !tool->takeUpCarriedObject(*carry->object))
        BRELVO_WARN("the object could not be taken to the new background");
    return true;
}

void ImageOpening::giveUpNewBackground()
{
    const std::optional<NewBackground> carry = std::exchange(m_newBackground, std::nullopt);
    SessionManager* sessions = SessionManagerImpl::instance();
    if (!carry || !sessions)
        return;
    // The open photo goes on in its own session; the empty one goes.
    const int unused = sessions->getCurrentSessionId();
    if (!sessions->openSession(carry->previousSession))
        BRELVO_WARN("the open photo's editing session could not be taken back");
    else if (!sessions->deleteSession(unused))
        BRELVO_WARN("an unused editing session could not be deleted");
}

void ImageOpening::performAfterOpenImageActions(bool keepOtherSessions)
{
    m_busy = false;
    m_openingReports.reset();
    if (hideFirstScreenButtons)
        hideFirstScreenButtons();
    m_controller.waitingCursors().RemoveRenderMessage();
    // Only now that the new photo is in do the earlier sessions go; the
    // session of a photo whose object moved here stays.
    if (SessionManager* sessions = SessionManagerImpl::instance()) {
        if (!keepOtherSessions && !sessions->deleteOtherSessions())
            BRELVO_WARN("earlier editing sessions could not all be deleted");
        Settings::sharedSettings().setLastSessionId(sessions->getCurrentSessionId());
    }
    m_controller.canvasControls().afterOpeningImage();
    m_controller.startAnimation();
    m_controller.hints().onPhotoOpened();
}

}  // namespace app
