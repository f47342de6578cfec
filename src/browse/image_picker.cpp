/*
 * Takes one photo from the user's choice to a provider split into tiles, and hands that to the
 * delegate. The choice comes from the album screens, a file dialog or the clipboard, and these
 * roads meet in loadReceivedImage. From there prepareProviderForOpening settles size and disk
 * space, startLoading splits the image on a worker, and loadFinished passes the provider on
 * through selectedImagesWithArray or reports through failLoading. Dialogs, dismissals and the
 * worker answer later, so their callbacks hold the picker weakly. m_loading and m_loadingReports
 * span the loading and have to be cleared on each way out of it.
 */
#include "browse/image_picker.h"

#include "app/open_progress_view.h"
#include "app/presets.h"
#include "browse/albums_view_controller.h"
#include "app/posted_progress.h"
#include "base/log.h"
#include "imageio/image_provider.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor.h"
#include "platform/clipboard.h"
#include "platform/desktop.h"
#include "platform/folders.h"
#include "platform/localization.h"
#include "platform/run_loop.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/navigation_controller.h"
#include "settings/settings.h"
#include "settings/sys_info.h"
#include "settings/usage_stats_manager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace browse {

namespace {

std::string localized(std::string_view text) { return platform::Localization::shared().localizedString(text); }

/// Set once any picker of the process has learnt whether the library can be read.
bool g_photoLibraryProbeDone = false;

/// An alert with one "OK" button; `then` runs once it was pressed.
void showError(const std::string& message, std::function<void()> then)
{
    auto alert = ui::make<ui::AlertView>(localized("Error"), message, std::vector<std::string>{localized("OK")}, 0);
    // An empty `then` is allowed: the alert then just closes. The button index is ignored, since
    // there is only one button.
    alert->onDismiss = [then = std::move(then)](int) {
        if (then)
            then();
    };
    alert->show();
}

// `pattern` must take exactly two ints. Fractions are cut off by the casts, so 4000.7 by 3000 with
// "%ix%i" gives "4000x3000".
std::string sizeText(const char* pattern, base::Size size)
{
    char text[64];
    // snprintf gets the buffer's size, so a longer pattern would be cut short and not run past the
    // end.
    std::snprintf(text, sizeof text, pattern, static_cast<int>(size.width), static_cast<int>(size.height));
    return text;
}

const char* orientationName(base::Size size)
{
    if (size.width > size.height)
        return "Landscape";
    if (size.width < size.height)
        return "Portrait";
    return "Square";
}

}  // namespace

settings::UsageParams openedImageParams(const std::string& source, base::Size size, const std::string& extension)
{
    // A picture of 4000 by 3000, for example, is logged with the resolution "4000x3000" and the
    // orientation "Landscape".
    return {
        {"Source", source},
        {"Resolution", sizeText("%ix%i", size)},
        {"Extension", extension},
        {"Orientation", orientationName(size)},
    };
}

namespace {

/// Name patterns of every file kind the library accepts, in both cases.
std::vector<std::string> acceptedPatterns()
{
    std::vector<std::string> patterns;
    // "JPG" gives "*.jpg" and "*.JPG". The second pattern keeps the extension as the library
    // spells it, so one listed in lower case simply appears twice.
    for (const std::string& extension : platform::PhotoLibrary::acceptedExtensions()) {
        std::string lower = extension;
        // The lambda takes an unsigned char because std::tolower is undefined for negative values,
        // which a plain char can hold.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        patterns.push_back("*." + lower);
        patterns.push_back("*." + extension);
    }
    return patterns;
}

}  // namespace

void prepareProviderForOpening(const std::shared_ptr<ImageProvider>& provider, PhotoEditor* editor,
                               const std::function<std::uint64_t()>& freeDiskSpace, std::function<void(bool)> done)
{
    // `done` may run before this function returns: without a question to ask and with enough disk
    // space nothing waits. With a dialog or an error alert it runs later, from that alert's
    // dismissal. Callers have to be ready for both.
    const Settings& settings = Settings::sharedSettings();
    // Without an editor the canvas keeps its default value, as there is no open picture to
    // measure.
    base::IntSize canvas;
    if (editor)
        canvas = {editor->getImageWidth(), editor->getImageHeight()};
    provider->optimizeForMemory(settings.maxImageSizeInMegapixelsSupported(), canvas,
                                SysInfo::sharedInfo().getAvailableMemory());

    // Captures copies, because the dialog's dismissal calls this after the function has returned
    // and its reference parameters may be gone.
    auto open = [provider, done, freeDiskSpace](base::Size size) {
        // The size is set first, so the provider already has it when it judges whether the free
        // bytes are enough.
        provider->setSelectedSize(size);
        const std::uint64_t free = freeDiskSpace ? freeDiskSpace() : SysInfo::sharedInfo().getFreeDiskspace();
        if (!provider->isEnoughFreeSpaceOnDisk(free)) {
            showError(localized(provider->errorString()), [done] {
                // What the photo had begun writing (its camera data's copy)
                // met the same full disk: once those writes have been tried,
                // the free-space message stands for them too.
                UndoDataManager& store = UndoDataManager::instance();
                store.flushCache();
                (void)store.takeDiskFailureToTell();
                done(false);
            });
            return;
        }
        done(true);
    };

    // No choice means there is nothing to ask: the photo opens at its original size, and the disk
    // check in `open` still applies.
    const std::optional<ResolutionChoice> choice = provider->getDialogBox();
    if (!choice) {
        open(provider->originalSize());
        return;
    }
    if (settings.alwaysMaxResolution()) {
        // Relies on the choice listing its highest resolution first and holding at least one size.
        open(choice->sizes.front());
        return;
    }
    // The buttons keep the order of choice->options, because the pressed index is used below to
    // look up choice->sizes.
    std::vector<std::string> options;
    for (const std::string& option : choice->options)
        options.push_back(localized(option));
    auto dialog = ui::make<ui::AlertView>("", localized(choice->title), std::move(options));
    dialog->onDismiss = [open, sizes = choice->sizes](int index) {
        // An index outside the list is pulled to its nearest end. With three sizes, -1 takes the
        // first and 5 takes the third. The list must not be empty, or the upper bound would be -1.
        open(sizes[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(sizes.size()) - 1))]);
    };
    dialog->show();
}

std::shared_ptr<ImagePicker> ImagePicker::create(ImagePickerServices services, std::uint16_t selectionMode,
                                                 ImagePickerDelegate* delegate, ImagePickerSource source)
{
    // The constructor is private, so std::make_shared could not reach it. The shared_ptr made here
    // is what lets weak_from_this and shared_from_this work in the other methods.
    return std::shared_ptr<ImagePicker>(new ImagePicker(std::move(services), selectionMode, delegate, source));
}

ImagePicker::ImagePicker(ImagePickerServices services, std::uint16_t selectionMode, ImagePickerDelegate* delegate,
                         ImagePickerSource source)
    : m_services(std::move(services)), m_selectionMode(selectionMode), m_delegate(delegate), m_source(source)
{
    // The clipboard and system picker sources leave the album list empty and do not read the
    // library here.
    if (m_source == ImagePickerSource::KAlbums || m_source == ImagePickerSource::KMultiselectAlbums)
        m_albums = m_library.albums();
}

ImagePicker::~ImagePicker()
{
    // The worker's closure shares m_progress and can outlive the picker, so letting go of the
    // pointer would not be enough: it is detached explicitly. The navigation controller below is
    // dismissed only if it is the one this picker presented, so another screen's controller is
    // left standing.
    if (m_progress)
        m_progress->detach();
    removeProgressView();
    // The screens answer to this picker: they go with it.
    if (m_presentedNavigationController && m_services.parentController &&
        m_services.parentController->presentedViewController() == m_presentedNavigationController.get())
        m_services.parentController->dismissViewController(false);
}

bool ImagePicker::isImageFromPasteboardAvailable() { return platform::clipboardHasImage(); }

// The queue is held by a plain pointer that nothing deletes, so no destructor runs for it at exit
// while a thumbnail job might still be going.
platform::OperationQueue& ImagePicker::sharedOperationQueue()
{
    // Made on first use and kept to the end of the process.
    static platform::OperationQueue* const queue = new platform::OperationQueue("thumbnails");
    return *queue;
}

// True means that the choice or the loading is under way, not that a photo was opened. How it ends
// is told through the delegate.
bool ImagePicker::launchImagePicker()
{
    switch (m_source) {
    case ImagePickerSource::KAlbums:
    case ImagePickerSource::KMultiselectAlbums:
        // On the gallery's first launch there is no earlier album to return to, so the setting is
        // turned off then and on at later launches.
        Settings::sharedSettings().setShowLastOpenedAlbum(!Settings::sharedSettings().isGalleryFirstLaunch());
        showAlbumScreens(FirstGrid::KNone);
        return true;
    case ImagePickerSource::KPasteboard: {
        if (!isImageFromPasteboardAvailable())
            return false;
        // Size and pixels are both read from this one image, so they belong together even if the
        // clipboard changes meanwhile.
        const ui::Image image = platform::clipboardImage();
        imageio::RgbaImage rgba;
        rgba.size = image.pixelSize();
        rgba.pixels = image.toRGBA();
        std::shared_ptr<ImageProvider> provider = PasteboardImageProvider::withImage(std::move(rgba), m_services.host);
        // Returning here keeps a clipboard picture that gives no provider out of
        // loadReceivedImage, which would show an error alert and cancel through the delegate.
        if (!provider)
            return false;
        loadReceivedImage(std::move(provider));
        return true;
    }
    case ImagePickerSource::KSystemPicker:
        BRELVO_WARN("Unsupported source type for image picker.");
        return true;
    }
    return true;
}

bool ImagePicker::launchImagePicker_2(const platform::Album& given)
{
    // The list is made again below: `given` may be one of its entries.
    const platform::Album album = given;
    // Other sources have no starting album, so `given` is ignored and the ordinary launch decides.
    if (m_source != ImagePickerSource::KAlbums)
        return launchImagePicker();
    Settings& settings = Settings::sharedSettings();
    // On the gallery's first launch the wanted album is ignored too, and the plain album list
    // comes up.
    if (settings.isGalleryFirstLaunch()) {
        settings.setShowLastOpenedAlbum(false);
        showAlbumScreens(FirstGrid::KNone);
        return true;
    }
    settings.setShowLastOpenedAlbum(true);
    m_albums = m_library.albums();
    // The local copy needs to live only during this call, as showAlbumScreens builds the grid
    // before it returns.
    showAlbumScreens(FirstGrid::KAlbum, &album);
    return true;
}

void ImagePicker::showAlbumScreens(FirstGrid first, const platform::Album* album)
{
    // A pictures folder that is not there yet is an empty library, which the
    // first save makes; only one that is there and cannot be read is refused.
    std::error_code missingError;
    // exists() also gives false when the check itself fails. Only false without an error code
    // counts as missing, so an unreadable folder goes on to isAccessible().
    const bool missing = !std::filesystem::exists(m_library.root(), missingError) && !missingError;
    const bool granted = missing || m_library.isAccessible();
    // Read before the flag is set, so only the first call in the process sees true and can show
    // the alert below.
    const bool firstProbe = !g_photoLibraryProbeDone;
    g_photoLibraryProbeDone = true;
    // The album screens need both a readable library and a controller to present them. If either
    // is lacking, the file dialog takes over.
    m_isImagePickerAvaluable = granted && m_services.parentController;
    if (!m_isImagePickerAvaluable) {
        if (!granted && firstProbe) {
            // Said once a process; the file dialog follows either way.
            auto alert = ui::make<ui::AlertView>(
                "Brelvo",
                localized("Please enable Location Services and access to photos in Privacy settings for correct and "
                          "optimized work."),
                std::vector<std::string>{localized("OK")}, 0);
            std::weak_ptr<ImagePicker> weak = weak_from_this();
            alert->onDismiss = [weak](int) {
                if (const std::shared_ptr<ImagePicker> self = weak.lock())
                    self->openStandartPicker(platform::homeFolder());
            };
            alert->show();
            return;
        }
        // Reached with a readable library but no parent controller, or with a refused library
        // after the first probe. The dialog starts in the library only if it can be read.
        openStandartPicker(granted ? m_library.root() : platform::homeFolder());
        return;
    }
    std::shared_ptr<AlbumsViewController> albums;
    // The multi-select list takes the picker twice: as the delegate of the album screens and as
    // the one that hears the column's Done through onSelectDone.
    if (m_source == ImagePickerSource::KMultiselectAlbums)
        albums = std::make_shared<AlbumsMultiselectViewController>(this, this, m_selectionMode, m_library);
    else
        albums = std::make_shared<AlbumsViewController>(this, m_selectionMode, m_library);
    auto navigation = std::make_shared<ui::NavigationController>(albums);
    navigation->setNavigationBarHidden(true);
    // The grid is pushed without animation before anything is presented, so the user lands in the
    // album and finds the album list beneath it when going back.
    if (first == FirstGrid::KAlbum && album) {
        const int iconSize = static_cast<int>(app::Presets::shared().integer("IconSize"));
        auto grid = std::make_shared<PreviewViewController>(*album, 0, albums.get(), iconSize);
        grid->setDelegate_2(this);
        navigation->pushViewController(grid, false);
    }
    m_presentedNavigationController = navigation;
    m_services.parentController->presentViewController(navigation, true);
}

bool ImagePicker::handleKey(const ui::KeyEvent& key)
{
    // Keys are refused while a photo loads, so that a second choice cannot start over the first.
    if (!m_presentedNavigationController || m_loading)
        return false;
    // Only screens that implement MultiselectKeys take keys. For another screen, or none, the cast
    // gives null and the key is reported as not taken.
    auto* screen = dynamic_cast<MultiselectKeys*>(m_presentedNavigationController->topViewController());
    return screen && screen->handleKey(key);
}

void ImagePicker::dismissAlbumScreens(std::function<void()> then)
{
    // Moving the pointer out first marks the screens as gone, so a second call during the
    // animation finds none and runs its `then` at once.
    std::shared_ptr<ui::NavigationController> navigation = std::move(m_presentedNavigationController);
    if (!navigation || !m_services.parentController || !m_services.parentController->presentedViewController()) {
        if (then)
            then();
        return;
    }
    // Thumbnails still queued are for the screens that are closing.
    sharedOperationQueue().cancelAll();
    // The completion holds `navigation`, which keeps the screens alive until the dismissal has
    // finished, although the picker has already let go of them.
    m_services.parentController->dismissViewController(true, [navigation, then = std::move(then)] {
        if (then)
            then();
    });
}

void ImagePicker::canceledAlbums()
{
    // If no screens are up, the callback runs inside this call and the delegate may release the
    // picker there. `self` keeps it alive until the method returns.
    const std::shared_ptr<ImagePicker> self = shared_from_this();
    std::weak_ptr<ImagePicker> weak = self;
    dismissAlbumScreens([weak] {
        if (const std::shared_ptr<ImagePicker> picker = weak.lock())
            picker->m_delegate->cancelImagePicker();
    });
}

void ImagePicker::onSelectDone(ListView& list)
{
    if (list.items().empty())
        return;
    // The path is copied out before the dismissal, because the list belongs to the screens that go
    // with it. With A, B and C chosen in that order, C is opened.
    const std::filesystem::path chosen = pathOf(list.items().back());
    std::weak_ptr<ImagePicker> weak = weak_from_this();
    dismissAlbumScreens([weak, chosen] {
        if (const std::shared_ptr<ImagePicker> picker = weak.lock())
            picker->loadFile(chosen);
    });
}

void ImagePicker::openOtherFile()
{
    const std::shared_ptr<ImagePicker> self = shared_from_this();
    std::weak_ptr<ImagePicker> weak = self;
    // From here on the file dialog serves, which isImagePickerAvaluable() reports as false.
    m_isImagePickerAvaluable = false;
    dismissAlbumScreens([weak] {
        if (const std::shared_ptr<ImagePicker> picker = weak.lock())
            picker->openStandartPicker(picker->m_library.isAccessible() ? picker->m_library.root()
                                                                       : platform::homeFolder());
    });
}

void ImagePicker::openStandartPicker(const std::filesystem::path& folder)
{
    // The dialog waits in a loop of its own: it comes up once the caller has
    // finished launching.
    std::weak_ptr<ImagePicker> weak = weak_from_this();
    // `folder` is captured by value, since the caller's path may be gone by the next pass of the
    // loop.
    platform::RunLoop::main().after(0, [weak, folder] {
        // This strong reference keeps the picker alive while the dialog waits in its own loop.
        const std::shared_ptr<ImagePicker> self = weak.lock();
        if (!self)
            return;
        platform::FileRequest request;
        request.title = localized("Open Photo");
        request.folder = folder;
        request.patterns = acceptedPatterns();
        const std::optional<std::filesystem::path> chosen = platform::chooseFileToOpen(request);
        if (!chosen) {
            self->m_delegate->cancelImagePicker();
            return;
        }
        self->loadFile(*chosen);
    });
}

void ImagePicker::loadFile(const std::filesystem::path& path)
{
    // Must come before the provider is made, because making it may already write the camera data's
    // copy. It is held until the hand-over, a failure or a cancel resets it.
    m_loadingReports.emplace(UndoDataManager::instance());
    std::shared_ptr<ImageProvider> provider = ImageProvider::loadImageWithFile(path, m_services.host);
    // A null provider is passed on as well: loadReceivedImage turns it into the error message.
    loadReceivedImage(std::move(provider));
}

void ImagePicker::loadReceivedImage(std::shared_ptr<ImageProvider> provider)
{
    // The delegate is called from here and `done` can run at once. Either may lead to the picker's
    // release, so `self` holds it to the end of the method.
    const std::shared_ptr<ImagePicker> self = shared_from_this();
    if (!provider) {
        BRELVO_WARN("No Image Provider!");
        failLoading(localized("Can't load this file"));
        return;
    }
    // The options go in before the provider is sized or split, so both steps work with the
    // picker's current settings.
    provider->setShouldMixAlphaWithBlack(m_shouldMixAlphaWithBlack);
    provider->setShouldFixHalfTransparentPixels(m_shouldFixHalfTransparentPixels);
    provider->setOpenMode(m_imageOpenMode);
    m_imageProvider = std::move(provider);
    // Set before the delegate is told, so a delegate that asks isLoading() in that call already
    // gets true.
    m_loading = true;
    m_delegate->onImagePickerShallLoadNewImage();
    std::weak_ptr<ImagePicker> weak = weak_from_this();
    prepareProviderForOpening(m_imageProvider, m_services.editor ? m_services.editor() : nullptr,
                              m_services.freeDiskSpace, [weak](bool ok) {
        const std::shared_ptr<ImagePicker> picker = weak.lock();
        if (!picker)
            return;
        // The user has already read why by now, so this leaves without going through failLoading,
        // which would show a second alert.
        if (!ok) {
            picker->m_loading = false;
            picker->m_loadingReports.reset();
            picker->m_delegate->cancelImagePicker();
            return;
        }
        picker->startLoading();
    });
}

void ImagePicker::startLoading()
{
    m_progressView = app::OpenProgressView::withResolution(sizeText("%i x %i ", m_imageProvider->selectedSize()));
    // Without a parent view the panel is still made and receives progress; it is just not on any
    // screen.
    if (m_services.parentView) {
        m_progressView->setFrame(m_services.parentView->bounds());
        m_progressView->setAutoresizingMask(ui::KFlexibleSize);
        m_services.parentView->addSubview(m_progressView);
    }
    std::weak_ptr<ImagePicker> weak = weak_from_this();
    // The callback holds the picker weakly, so progress that arrives after its release is dropped.
    m_progress = app::PostedProgress::create([weak](double percent) {
        if (const std::shared_ptr<ImagePicker> picker = weak.lock())
            picker->notifyChildProgress(percent);
    });
    // The provider gets a plain pointer. The worker's closure below shares m_progress, which keeps
    // it valid until the split is over.
    m_imageProvider->setOpeningDelegate(m_progress.get());

    // Shared between the worker and the completion. It starts at -1, so work that did not get as
    // far as splitting counts as failed.
    auto result = std::make_shared<int>(-1);
    // The closure owns its provider and progress and does not touch the picker, so it can run to
    // its end after the picker is gone.
    auto work = [provider = m_imageProvider, progress = m_progress, editor = m_services.editor, result] {
        // Runs on the worker. The editor's layer textures are unloaded before the new photo's
        // tiles are made.
        if (PhotoEditor* e = editor ? editor() : nullptr)
            e->unloadLayerTextures();
        *result = provider->splitImage();
        // Cleared while the closure still holds the progress object, so the provider is not left
        // with a pointer to a destroyed one.
        provider->setOpeningDelegate(nullptr);
    };
    m_services.runInBackground(std::move(work), [weak, result](bool finished) {
        // Both are needed: the job must have finished and splitImage must have returned 0.
        if (const std::shared_ptr<ImagePicker> picker = weak.lock())
            picker->loadFinished(finished && *result == 0);
    });
    if (m_services.stopAnimation)
        m_services.stopAnimation();
}

void ImagePicker::loadFinished(bool ok)
{
    // The delegate may release the picker during the hand-over below; `self` keeps it until the
    // method ends.
    const std::shared_ptr<ImagePicker> self = shared_from_this();
    // No more progress is wanted once the outcome is known, whether it is good or bad.
    if (m_progress)
        m_progress->detach();
    if (!ok) {
        // A disk too full for the tiles' copies is said as such.
        const bool diskFull = m_imageProvider && m_imageProvider->failedForDiskSpace();
        // That message is the one the user reads of the refused writes.
        if (diskFull)
            (void)UndoDataManager::instance().takeDiskFailureToTell();
        failLoading(localized(m_imageProvider ? m_imageProvider->openFailureText() : std::string("Loading failed")));
        return;
    }
    // The list holds its own reference to the provider, so it stays valid when
    // selectedImagesWithArray resets m_imageProvider.
    selectedImagesWithArray({m_imageProvider});
}

void ImagePicker::failLoading(const std::string& message)
{
    // The screen gets its photo's textures and its frames back as on a
    // cancel, once the user has read why.
    m_loadingReports.reset();
    std::weak_ptr<ImagePicker> weak = weak_from_this();
    // The remaining state is cleared only after OK. If loading had begun, m_loading stays true
    // while the message is up and handleKey goes on refusing keys.
    showError(message, [weak] {
        const std::shared_ptr<ImagePicker> picker = weak.lock();
        if (!picker)
            return;
        picker->removeProgressView();
        picker->m_loading = false;
        picker->m_imageProvider.reset();
        // Comes last, so the delegate finds the picker already idle and may release it or start
        // anew.
        picker->m_delegate->cancelImagePicker();
    });
}

void ImagePicker::selectedImagesWithArray(const std::vector<std::shared_ptr<ImageProvider>>& providers)
{
    // Exactly one provider is accepted; an empty list or a longer one is ignored without a word to
    // the delegate.
    if (providers.size() != 1)
        return;
    const std::shared_ptr<ImageProvider>& provider = providers.front();
    const base::Size size = provider->selectedSize();
    const bool gallery = m_source == ImagePickerSource::KAlbums;
    UsageStatsManager::logEvent("Opened_Image", openedImageParams(gallery ? "Gallery" : "Camera", size,
                                                                  gallery ? provider->extension() : "JPG"));
    // Loading ends before the delegate is called, so it sees an idle picker. The progress panel
    // stays up until dismiss() or the destructor removes it.
    m_loading = false;
    m_loadingReports.reset();
    // A copy of its own lets the picker drop m_imageProvider first and then move this reference to
    // the delegate.
    std::shared_ptr<ImageProvider> taken = provider;
    m_imageProvider.reset();
    m_delegate->didFinishPickingImageWithImageProvider(std::move(taken));
}

void ImagePicker::dismiss()
{
    removeProgressView();
    // With no follow-up to run, this does nothing more when the album screens are already gone.
    dismissAlbumScreens({});
}

void ImagePicker::notifyChildProgress(double percent)
{
    // Progress may arrive when no panel exists and is then ignored. The fraction is cut off: 42.9
    // shows as 42.
    if (m_progressView)
        m_progressView->setProgress(static_cast<int>(percent));
}

void ImagePicker::removeProgressView()
{
    // Several ways out call this, so a second call has to find nothing to do.
    if (!m_progressView)
        return;
    m_progressView->removeFromSuperview();
    m_progressView.reset();
}

}  // namespace browse
