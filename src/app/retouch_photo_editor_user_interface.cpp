/*
 * Answers the photo engine's requests to the application around it: session and undo storage,
 * textures and text pictures, device facts, messages, background tasks and usage events. Storage
 * calls go straight to the undo data manager on the caller's thread, while most calls that change
 * the screen are posted to the main thread through onMain. The main view controller is looked up
 * at each use and may be absent, so each path has an answer for that case. Two results pass
 * between threads through members with a mutex each: the image provider read from a session and
 * the areas covered by shell controls.
 */
#include "app/retouch_photo_editor_user_interface.h"

#include "app/canvas_text.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "app/window_orientation.h"

#include "app/download_manager.h"
#include "app/textures_list.h"

#include "app/canvas_controls.h"
#include "app/history_menu_view_controller.h"
#include "app/main_view_controller.h"
#include "app/open_gl_retouch_view.h"
#include "app/image_opening.h"
#include "app/presets.h"
#include "base/log.h"
#include "imageio/image_encoder.h"
#include "imageio/image_provider.h"
#include "imageio/image_provider_serializer.h"
#include "base/files.h"
#include "base/geometry.h"
#include "opengl/glmenucontrols/pre_localized_string.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/session/session_storage.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "platform/localization.h"
#include "platform/photo_library.h"
#include "platform/run_loop.h"
#include "platform/ui/label.h"
#include "platform/ui/render.h"
#include "resources/bundle.h"
#include "resources/texture_manager.h"
#include "settings/localized_text.h"
#include "settings/widgets/rounded_label.h"
#include "settings/settings.h"
#include "settings/sys_info.h"
#include "settings/usage_stats_manager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <limits>
#include <utility>

namespace app {

namespace {

constexpr double kBytesPerMegabyte = 1048576.0;
// 256 MiB, or 268435456 bytes, handed to the file reader as the limit for one bundle file.
constexpr std::uint64_t kBundleFileLimit = 256u << 20;
/// Said when room was made after the work that needed it had been refused.
constexpr const char* kRefusedForSpace =
    "There is enough free space now, but the last change was not made. Please do it again.";

// Works byte by byte. The cast to unsigned char is needed because toupper has undefined behaviour
// for negative values, which the bytes of a non-ASCII letter can be where char is signed. In the
// "C" locale such bytes stay as they are, so "café" becomes "CAFé".
std::string upperCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}


}  // namespace

// Takes a function and not a pointer, so that the controller may come and go during this object's
// life. The device metrics, in contrast, are worked out once here and stay fixed.
RetouchPhotoEditorUserInterface::RetouchPhotoEditorUserInterface(std::function<MainViewController*()> controller)
    : m_controller(std::move(controller)),
      m_metrics(deviceMetricsFor(static_cast<int>(SysInfo::sharedInfo().getDeviceType()),
                                 SysInfo::sharedInfo().getIsRetinaDisplay()))
{
}

RetouchPhotoEditorUserInterface::~RetouchPhotoEditorUserInterface() = default;

// The controller is looked up when the posted task runs, not when it is posted, so a call whose
// controller has gone by then is dropped. The task uses this object, which must still exist at
// that moment. Callers capture their arguments by value, since they may have returned before the
// call is made.
void RetouchPhotoEditorUserInterface::onMain(std::function<void(MainViewController&)> call)
{
    platform::RunLoop::main().post([this, call = std::move(call)] {
        if (MainViewController* controller = m_controller())
            call(*controller);
    });
}

// The host in the session: the undo file counter, so that new undo files
// never reuse a number of a restored session, and the open photo's provider,
// so that a continued photo saves with its own EXIF data and metadata.

const std::string& RetouchPhotoEditorUserInterface::getTypeName() const
{
    static const std::string name = "RetouchPhotoEditorUserInterface";
    return name;
}

// Serves both directions. A load sets the counter, reads the provider and returns early; a save
// goes on to write the provider of the open photo.
void RetouchPhotoEditorUserInterface::serialize(SessionStorage* storage)
{
    // Starts as the current counter, which is what a save writes. On a load, the value it holds
    // after serializeValue becomes the new counter.
    int fileNumber = UndoDataManager::instance().getLastFileNumber();
    serializeValue(storage, "file_number", fileNumber);
    if (storage->isLoading()) {
        UndoDataManager::instance().setLastFileNumber(fileNumber);
        loadImageProvider(storage);
        return;
    }
    MainViewController* controller = m_controller();
    const std::shared_ptr<ImageProvider> provider = controller ? controller->opening().providerForSession() : nullptr;
    // The form lives in a member because the storage is given a raw pointer to it: it stays valid
    // after this method returns, until the next save replaces it. Without an open photo the old
    // form is dropped and no "image_provider" entry is written.
    m_savedProviderForm.reset();
    if (!provider)
        return;
    m_savedProviderForm = provider->createSerializer();
    ImageProvideSerializer* form = m_savedProviderForm.get();
    creator<ImageProvideSerializer*> store(&form);
    storage->serializeCompound("image_provider", form, &store);
}

// The storage creates the form through the creator, which is given the address of a raw pointer;
// the unique_ptr then takes it over so that it is freed on each way out. When there is no form, a
// provider restored earlier stays in place.
void RetouchPhotoEditorUserInterface::loadImageProvider(SessionStorage* storage)
{
    ImageProvideSerializer* read = nullptr;
    creator<ImageProvideSerializer*> store(&read);
    storage->serializeCompound("image_provider", nullptr, &store);
    const std::unique_ptr<ImageProvideSerializer> form(read);
    if (!form)
        return;
    std::shared_ptr<ImageProvider> provider = form->createImageProvider(this);
    // The provider is built before the lock is taken, so the mutex is held just for the handover.
    const std::lock_guard lock(m_restoredMutex);
    m_restoredProvider = std::move(provider);
}

// Hands the provider over once: the exchange leaves null behind, so a second call without another
// load gives null.
std::shared_ptr<ImageProvider> RetouchPhotoEditorUserInterface::takeRestoredImageProvider()
{
    const std::lock_guard lock(m_restoredMutex);
    return std::exchange(m_restoredProvider, nullptr);
}

// Sessions.

std::vector<int> RetouchPhotoEditorUserInterface::getAvailableSessionIds()
{
    return UndoDataManager::instance().getAvailableSessionsIds();
}

// A negative stored id, such as -1, is reported as 0, the same value that forgetLastSession
// writes.
int RetouchPhotoEditorUserInterface::getLastSessionId()
{
    const int id = Settings::sharedSettings().lastSessionId();
    return id < 0 ? 0 : id;
}

bool RetouchPhotoEditorUserInterface::setActiveSession(int id, SessionActivation how)
{
    return UndoDataManager::instance().setActiveSession(id, how);
}

bool RetouchPhotoEditorUserInterface::canCreateAnotherSession()
{
    return UndoDataManager::instance().canCreateAnotherSession();
}

std::optional<std::string> RetouchPhotoEditorUserInterface::readSessionData(const std::string& name)
{
    return UndoDataManager::instance().readAndMallocSessionDataWithName_andReturnedSize(name);
}

void RetouchPhotoEditorUserInterface::writeSessionDocuments(std::vector<SessionFile> files)
{
    UndoDataManager::instance().writeSessionDocuments(std::move(files));
}

bool RetouchPhotoEditorUserInterface::removeSessionDirectory(int id)
{
    return UndoDataManager::instance().removeSessionDirectory(id);
}

// Clears the stored id only when it is the given one. Forgetting session 4 while session 7 is
// stored leaves 7 in place.
void RetouchPhotoEditorUserInterface::forgetLastSession(int id)
{
    Settings& settings = Settings::sharedSettings();
    if (settings.lastSessionId() == id)
        settings.setLastSessionId(0);
}

// Hands the path on as text and keeps the empty optional apart from a path, so the caller can tell
// that no file was made.
std::optional<std::string> RetouchPhotoEditorUserInterface::createUniqueSessionFile()
{
    const auto path = UndoDataManager::instance().createUniqueSessionFile();
    return path ? std::optional<std::string>(path->string()) : std::nullopt;
}

std::optional<std::string> RetouchPhotoEditorUserInterface::getSessionDirectory()
{
    const auto path = UndoDataManager::instance().getSessionDirectory();
    return path ? std::optional<std::string>(path->string()) : std::nullopt;
}

void RetouchPhotoEditorUserInterface::writeSessionData(const std::string& name, std::string_view data)
{
    UndoDataManager::instance().writeSessionData_withSize_andName(data, name);
}

// Undo data.

int RetouchPhotoEditorUserInterface::saveUndoData(std::span<const std::uint8_t> data)
{
    return UndoDataManager::instance().saveData_withLength(data);
}

std::optional<std::vector<std::uint8_t>> RetouchPhotoEditorUserInterface::loadUndoData(int fileNumber)
{
    return UndoDataManager::instance().mallocAndLoadDataWidthIndex_andReturnedLength(fileNumber);
}

bool RetouchPhotoEditorUserInterface::hasUndoData(int fileNumber)
{
    return UndoDataManager::instance().hasDataFileWithIndex(fileNumber);
}

// Turns a failed flush into an exception, so a caller that goes on after this call can rely on the
// store having confirmed its writes.
void RetouchPhotoEditorUserInterface::confirmUndoDataWritten()
{
    if (!UndoDataManager::instance().flushCacheAndConfirm())
        throw PEDiskSpaceError("undo data files could not be written");
}

void RetouchPhotoEditorUserInterface::deleteUndoData(int fileNumber)
{
    UndoDataManager::instance().deleteDataFileWithIndex(fileNumber);
}

void RetouchPhotoEditorUserInterface::setLastUndoFileNumber(int number)
{
    UndoDataManager::instance().setLastFileNumber(number);
}

// Notices and tools.

void RetouchPhotoEditorUserInterface::setUndoRedoEnabled(bool undo, bool redo)
{
    onMain([undo, redo](MainViewController& c) { c.canvasControls().setUndoRedoEnabled(undo, redo); });
}

// The result says whether this call took the tap. It is returned without waiting for the posted
// work, so the marked flag and the hint may change after the caller has gone on.
bool RetouchPhotoEditorUserInterface::onRetouchSingleTap(bool alreadyHandled)
{
    if (alreadyHandled)
        return false;
    onMain([](MainViewController& c) {
        c.currentToolControlsStates().someAreaIsMarked = true;
        c.hints().onFirstRetouchSelection();
    });
    return true;
}

void RetouchPhotoEditorUserInterface::zoomIn()
{
    onMain([](MainViewController& c) { c.canvasControls().ZoomInAction(); });
}

std::vector<CoveredArea> RetouchPhotoEditorUserInterface::shellControlAreas()
{
    // Views may be read on the main thread alone, so other threads get the areas of the last
    // refresh. The refresh comes before the lock below because it takes the same mutex itself.
    if (platform::RunLoop::isMainThread())
        refreshShellControlAreas();
    const std::lock_guard lock(m_shellAreasMutex);
    return m_shellAreas;
}

// Must run on the main thread, since it walks live views. The list is built apart and swapped in
// at the end, so the lock isn't held while views are measured. With no canvas, no panel or a
// hidden panel the list is empty, which clears an area reported before.
void RetouchPhotoEditorUserInterface::refreshShellControlAreas()
{
    std::vector<CoveredArea> areas;
    MainViewController* controller = m_controller();
    OpenGLRetouchView* canvas = controller ? controller->retouchView() : nullptr;
    HistoryMenuViewController* history = controller ? controller->canvasControls().historyPanel() : nullptr;
    if (canvas && history) {
        // The panel's own place: it slides and fades out of the way of a
        // ring or a hint for a while, and comes back there.
        const ui::View& panel = history->view();
        if (!panel.isHidden() && panel.superview()) {
            const ui::Point at = controller->canvasControls().historyPosition();
            // The resting position is in the coordinates of the panel's superview, while the
            // engine needs those of the canvas.
            const ui::Rect r = panel.superview()->convert(ui::Rect{at.x, at.y, panel.frame().width,
                                                                   panel.frame().height}, canvas);
            // From points to pixels: at scale 2, a panel from x = 10 with a width of 50 is
            // reported from 20 to 120. The area holds edges, not a width and a height.
            const auto scale = static_cast<float>(canvas->display().getScale());
            areas.push_back({static_cast<float>(r.x) * scale, static_cast<float>(r.y) * scale,
                             static_cast<float>(r.right()) * scale, static_cast<float>(r.bottom()) * scale, false});
        }
    }
    const std::lock_guard lock(m_shellAreasMutex);
    m_shellAreas = std::move(areas);
}

void RetouchPhotoEditorUserInterface::showTooltip(const std::string& text, int icon)
{
    onMain([text, icon](MainViewController& c) { c.canvasControls().ShowTooltip(text, icon); });
}

// Resolves the text on the calling thread and passes it to the overload above, so the posted call
// carries a finished string and needs nothing of the caller's object.
void RetouchPhotoEditorUserInterface::showTooltip(const PreLocalizedString& text, int icon)
{
    PreLocalizedString copy = text;
    // A control without a caption names nothing: no empty notice goes over the photo.
    const std::string shown = stringWithLocalizedData(copy);
    if (!shown.empty())
        showTooltip(shown, icon);
}

void RetouchPhotoEditorUserInterface::onResetParameters()
{
    onMain([](MainViewController& c) { c.canvasControls().onResetParameters(); });
}

void RetouchPhotoEditorUserInterface::onStartDrawing()
{
    onMain([](MainViewController& c) { c.canvasControls().onStartDrawing(); });
}

void RetouchPhotoEditorUserInterface::onFinishDrawing()
{
    onMain([](MainViewController& c) { c.canvasControls().onFinishDrawing(); });
}

void RetouchPhotoEditorUserInterface::changeActiveTool(int toolCode)
{
    onMain([toolCode](MainViewController& controller) { controller.toolSwitching().changeActiveToolTo(toolCode, 0); });
}

void RetouchPhotoEditorUserInterface::showSettings()
{
    // Logged at the request itself, so it counts even if no controller is there to show the
    // screen.
    UsageStatsManager::logEvent("Settings_Used");
    onMain([](MainViewController& c) { c.settingsScreens().displaySettingsWithActiveTab(0); });
}

void RetouchPhotoEditorUserInterface::displayExifInfoWithHistogram(std::span<const int> histogram)
{
    // The counts are read only during the call: the overlay gets a copy.
    onMain([counts = std::vector<int>(histogram.begin(), histogram.end())](MainViewController& c) {
        c.settingsScreens().displayExifInfoWithHistogram(counts);
    });
}

// Gives the engine its answer at once on each thread. Giving up the network wait is posted first,
// so it happens even when the user then refuses the switch.
bool RetouchPhotoEditorUserInterface::canSwitchToMenu(PhotoEditorMenuType menu)
{
    // A tool that waits for the network to fetch its files gives up the wait
    // when the user moves on.
    platform::RunLoop::main().post([] {
        iPhoneDownloadManager& downloads = iPhoneDownloadManager::sharedManager();
        if (downloads.isWaitingForWiFi())
            downloads.stopWaitingForWifi();
    });
    // The unapplied-changes question is the main thread's; elsewhere a
    // switch keeps the caller's keep-changes flag.
    if (!platform::RunLoop::isMainThread())
        return true;
    MainViewController* controller = m_controller();
    // With no controller there is nobody to ask, and the switch is allowed.
    return !controller || controller->canSwitchToMenu(menu);
}

void RetouchPhotoEditorUserInterface::activeMenuChanged()
{
    // Posted, never waited for: the caller may be a worker that holds the
    // GL lock, which the main thread's handler needs. The menu is the one of
    // this report, even when another switch follows before the post runs.
    const PhotoEditorMenuType menu = PhotoEditorImpl::sharedInstance()->getActiveMenu();
    onMain([menu](MainViewController& controller) { controller.activeMenuChanged(menu); });
}

void RetouchPhotoEditorUserInterface::applyChangesFinished()
{
    onMain([](MainViewController& controller) { controller.onApplyChangesFinished(); });
}

void RetouchPhotoEditorUserInterface::applyChangesFailed(const std::string& reason)
{
    // An apply that failed on a disk refusing its undo data says so, and is
    // the one message of that failure. An empty reason was told already.
    std::string told = reason;
    // The order of the two tests matters: for an empty reason the pending disk failure is not
    // taken, and stays for a later message to tell.
    if (!told.empty() && UndoDataManager::instance().takeDiskFailureToTell())
        told = "The undo data could not be saved. Check your disk.";
    onMain([told](MainViewController& controller) { controller.onApplyChangesFailed(told); });
}

// Ends in the same handler as a failed apply, but passes the reason on unchanged and leaves a
// pending disk failure untouched.
void RetouchPhotoEditorUserInterface::applyChangesRefused(const std::string& reason)
{
    onMain([reason](MainViewController& controller) { controller.onApplyChangesFailed(reason); });
}

// Reads the preset at each call and keeps no copy, so a changed value is seen the next time. An
// absent key gives 0.
int RetouchPhotoEditorUserInterface::getFingerMoveHint()
{
    return static_cast<int>(Presets::shared().integer("FingerMoveHint"));
}

bool RetouchPhotoEditorUserInterface::isNewAlgorithm() { return Presets::shared().boolean("NewAlgorithm"); }

// Bundle files and pictures.

std::optional<std::vector<std::uint8_t>> RetouchPhotoEditorUserInterface::loadBundleFile(const std::string& name)
{
    // Keeps the lookup inside the bundle: joining a path that begins with '/' would discard the
    // bundle directory, and ".." could climb out of it. The test looks for the two dots anywhere,
    // so a name such as "a..b.png" is turned down as well.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/')
        return std::nullopt;
    return base::readFile(resources::bundleDirectory() / name, kBundleFileLimit);
}

GLuint RetouchPhotoEditorUserInterface::loadTexture(const std::string& name, int& width, int& height, int pixelSize,
                                                    bool powerOfTwo)
{
    return TextureManager::CreateTextureByName(name, 0, pixelSize, &width, &height, powerOfTwo, true);
}

// Differs from loadTexture in its fixed choices: a pixel size of 4, the size flag on, and false
// where loadTexture passes true as the last argument.
GLuint RetouchPhotoEditorUserInterface::loadTextureRGBA(const std::string& name, int& width, int& height)
{
    return TextureManager::CreateTextureByName(name, 0, 4, &width, &height, true, false);
}

GLuint RetouchPhotoEditorUserInterface::loadTexture(const std::string& name, int* width, int* height, int pixelSize,
                                                    bool twoMultiple)
{
    return TextureManager::CreateTextureByName(name, 0, pixelSize, width, height, twoMultiple, true);
}

std::optional<ResourceBitmap> RetouchPhotoEditorUserInterface::readResourceBitmap(const std::string& name)
{
    auto pixels = TextureManager::readResourceBitmap(name);
    if (!pixels)
        return std::nullopt;
    // The pixel buffer is moved, not copied, as a bitmap can be large.
    return ResourceBitmap{std::move(pixels->pixels), pixels->width, pixels->height, pixels->pixelSize};
}

std::optional<std::string> RetouchPhotoEditorUserInterface::getResourcePath(const std::string& name)
{
    // The same rule for names as in loadBundleFile, needed again because this method builds its
    // own path.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/')
        return std::nullopt;
    const std::filesystem::path folder = resources::bundleDirectory();
    // The name with the device suffix is tried first, so a picture made for this device wins over
    // the plain one. Each candidate is opened to see that it can be read, and the first that opens
    // is returned.
    for (const std::string& candidate : {SysInfo::appendDeviceSuffics(name), name}) {
        const std::filesystem::path path = folder / candidate;
        if (std::ifstream(path, std::ios::binary).good())
            return path.string();
    }
    return std::nullopt;
}

std::string RetouchPhotoEditorUserInterface::rootPath() { return iPhoneDownloadManager::sharedManager().rootPath().string(); }

void RetouchPhotoEditorUserInterface::queueFile(const std::string& name)
{
    iPhoneDownloadManager::sharedManager().queueFile(name);
}

// Text textures: the text drawn by the platform into a power-of-two RGBA
// texture, its used size reported in points.

HostTexture RetouchPhotoEditorUserInterface::textTexture(const std::string& text, int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    // The engine's rectangle is not a limit: it places what comes back.
    // Engine menus are built on workers too: the text is drawn without views.
    const SysInfo& info = SysInfo::sharedInfo();
    const ui::Image picture = canvasTextPicture(text, {info.getIsiPadDevice(), info.getIsRetinaDisplay()});
    const base::IntSize pixels = picture.pixelSize();
    if (pixels.width <= 0 || pixels.height <= 0)
        return {};
    const std::vector<std::uint8_t> rgba = picture.toRGBA();
    // The limit applies to the sides after rounding up to a power of two. A picture of 300 by 40
    // gives 512 and 64, so side is 512 and passes; a width of 2100 gives 4096, and the caller gets
    // an empty result.
    const int side = std::max(base::powerOfTwoAtLeast(pixels.width), base::powerOfTwoAtLeast(pixels.height));
    if (side > 2048)
        return {};
    HostTexture texture;
    texture.texture = TextureManager::createTextureWithData(rgba, pixels.width, pixels.height, 4, 0, true, 4);
    // The size reported is that of the drawn picture, 300 by 40 in the example above, and not the
    // rounded sides, so the caller can tell the text from the padding.
    texture.width = static_cast<float>(pixels.width);
    texture.height = static_cast<float>(pixels.height);
    return texture;
}

HostTexture RetouchPhotoEditorUserInterface::getGLText(const std::string& key, int width, int height)
{
    // Looked up first and put in capitals afterwards: the key has to reach the text table exactly
    // as it is written there.
    return textTexture(upperCase(platform::Localization::shared().localizedString(key)), width, height);
}

HostTexture RetouchPhotoEditorUserInterface::getGLText(const PreLocalizedString& text, int width, int height)
{
    PreLocalizedString copy = text;
    return textTexture(upperCase(stringWithLocalizedData(copy)), width, height);
}

// Circular text: laid out in texture pixels (the caption asks at its own
// render scale), uploaded at exactly its size.

HostCircularText RetouchPhotoEditorUserInterface::circularTextTexture(const std::string& text, int maxWidth,
                                                                      bool clockwise, float radius)
{
    const SysInfo& info = SysInfo::sharedInfo();
    const CircularCaption caption =
        circularCaptionPicture(text, maxWidth, clockwise, radius, {info.getIsiPadDevice(), info.getIsRetinaDisplay()});
    const ui::Image& picture = caption.picture;
    if (picture.isNull())
        return {};
    const base::IntSize pixels = picture.pixelSize();
    // The picture is not rounded up here, so its own sides are measured against 2048, and the
    // upload below passes false where textTexture passes true.
    if (pixels.width <= 0 || pixels.height <= 0 || pixels.width > 2048 || pixels.height > 2048)
        return {};
    HostCircularText texture;
    texture.texture = TextureManager::createTextureWithData(picture.toRGBA(), pixels.width, pixels.height, 4, 0,
                                                            false, 4);
    // The centre comes from the layout and need not be the middle of the picture, so it travels
    // with the texture for the caller to place the text by.
    texture.centreX = static_cast<float>(caption.centre.x);
    texture.centreY = static_cast<float>(caption.centre.y);
    texture.width = static_cast<float>(pixels.width);
    texture.height = static_cast<float>(pixels.height);
    return texture;
}

HostCircularText RetouchPhotoEditorUserInterface::getGLCircularText(const std::string& key, int maxWidth,
                                                                    bool clockwise, bool uppercase, float radius)
{
    std::string text = platform::Localization::shared().localizedString(key);
    return circularTextTexture(uppercase ? upperCase(std::move(text)) : text, maxWidth, clockwise, radius);
}

HostCircularText RetouchPhotoEditorUserInterface::getGLCircularText(const PreLocalizedString& text, int maxWidth,
                                                                    bool clockwise, bool uppercase, float radius)
{
    PreLocalizedString copy = text;
    std::string shown = stringWithLocalizedData(copy);
    return circularTextTexture(uppercase ? upperCase(std::move(shown)) : shown, maxWidth, clockwise, radius);
}

// The outSize array, when given, must have room for two floats, width then height. They are
// written even when no texture could be made, with whatever an empty HostTexture holds.
GLuint RetouchPhotoEditorUserInterface::getGLText(const std::string& key, int width, int height, float* outSize)
{
    const HostTexture texture = getGLText(key, width, height);
    if (outSize) {
        outSize[0] = texture.width;
        outSize[1] = texture.height;
    }
    return texture.texture;
}

// Device facts.

std::uint32_t RetouchPhotoEditorUserInterface::getAvailableMemory()
{
    // The system figure is in megabytes: 512 becomes 536870912 bytes.
    const double bytes = SysInfo::sharedInfo().getAvailableMemory() * kBytesPerMegabyte;
    // Converting a double beyond the 32-bit range would be undefined, so large values stop at the
    // maximum: 6000 MB is 6291456000 bytes and gives 0xFFFFFFFF. Written as a negated comparison,
    // the test also catches a NaN, for which each ordinary comparison is false.
    if (!(bytes < 4294967295.0))
        return 0xFFFFFFFFu;
    return bytes <= 0 ? 0 : static_cast<std::uint32_t>(bytes);
}

void RetouchPhotoEditorUserInterface::hideToolbars()
{
    onMain([](MainViewController& controller) { controller.toolSwitching().hideAdditionalToolbar(); });
}

void RetouchPhotoEditorUserInterface::displayModalMessage(const std::string& text)
{
    // On the main thread the message is shown directly, and dropped when there is no controller.
    if (platform::RunLoop::isMainThread()) {
        if (MainViewController* controller = m_controller())
            controller->modalMessages().displayModalMessage(text);
        return;
    }
    // A worker may hold the GL lock, which the main thread needs for its
    // frames: the message is posted and never waited for.
    onMain([text](MainViewController& controller) { controller.modalMessages().displayModalMessage(text); });
}

// True means that the caller may go on with its work. The second parameter is ignored. On the main
// thread the controller's message helper decides, and without a controller the free space is
// simply compared; a disk with exactly the requested bytes free is enough.
bool RetouchPhotoEditorUserInterface::checkForFreeSpace(std::uint32_t bytes, bool)
{
    if (platform::RunLoop::isMainThread()) {
        MainViewController* controller = m_controller();
        return controller ? controller->modalMessages().checkForFreeSpace(bytes)
                          : SysInfo::sharedInfo().getFreeDiskspace() >= bytes;
    }
    MainViewController* controller = m_controller();
    // Just measures the space and asks nothing, so a worker with enough room goes on without
    // involving the user.
    if ((controller ? controller->modalMessages().freeDiskSpace() : SysInfo::sharedInfo().getFreeDiskspace()) >= bytes)
        return true;
    // A worker (a session being restored, a fill) cannot wait for the user:
    // it may hold the GL lock, and the main thread may be waiting for it.
    // Its work is refused now, and the question is asked on the main thread
    // all the same, so that the user can make room; once there is room the
    // user learns that the work was not done and can be done again.
    onMain([bytes](MainViewController& controller) {
        // Space is checked again at this later moment. The message appears only if the check now
        // succeeds, since the worker was already told no.
        if (controller.modalMessages().checkForFreeSpace(bytes))
            controller.modalMessages().displayModalMessage(platform::localized(kRefusedForSpace));
    });
    return false;
}

void RetouchPhotoEditorUserInterface::reportClearedUndoBuffer()
{
    onMain([](MainViewController& controller) { controller.reportAboutClearedUndoBuffer(); });
}

void RetouchPhotoEditorUserInterface::savePixelsToPhotoAlbum(std::span<const std::uint8_t> rgba, int width,
                                                             int height)
{
    // Negative sides are clamped to 0 before the conversion, because a negative int would turn
    // into a huge size_t. The product is formed in size_t so that it can't overflow an int: 100 by
    // 50 pixels need 20000 bytes. Bytes beyond that count are ignored.
    const std::size_t bytes = static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)) * 4;
    if (width <= 0 || height <= 0 || rgba.size() < bytes)
        return;
    // Premultiplied pixels, written as a PNG with its alpha.
    std::vector<std::uint8_t> straight(rgba.begin(), rgba.begin() + static_cast<std::ptrdiff_t>(bytes));
    // Undoes the premultiplication with rounding: a channel of 64 at alpha 128 becomes (64 * 255 +
    // 64) / 128 = 128. Alpha 0 is skipped because it would divide by zero, and alpha 255 because
    // nothing would change. The cap at 255 holds a channel larger than its alpha, which would
    // otherwise wrap in the cast to a byte.
    for (std::size_t i = 0; i < straight.size(); i += 4) {
        const unsigned alpha = straight[i + 3];
        if (alpha == 0 || alpha == 255)
            continue;
        for (std::size_t c = 0; c < 3; ++c)
            straight[i + c] = static_cast<std::uint8_t>(std::min(255u, (straight[i + c] * 255u + alpha / 2) / alpha));
    }
    imageio::EncodeJob job;
    job.size = {width, height};
    // Copies count rows starting at row y: at a width of 100, y = 10 and count = 5 mean 2000 bytes
    // from offset 4000. It refers to local variables, so the job must not be used after this
    // method returns.
    job.read = [&](std::uint8_t* rows, int y, int count) {
        std::copy_n(straight.data() + static_cast<std::size_t>(y) * width * 4,
                    static_cast<std::size_t>(count) * width * 4, rows);
    };
    std::error_code error;
    // The two failures arrive differently: the encoder throws, the photo library fills in the
    // error code. Both end as a warning in the log, and the engine isn't told.
    try {
        const std::vector<std::uint8_t> png = imageio::encodePng(job, true);
        platform::PhotoLibrary().saveNewPhoto(png, "Brelvo", "png", error);
    } catch (const imageio::EncodeError& failure) {
        BRELVO_WARN("the picture could not be encoded: %s", failure.what());
        return;
    }
    if (error)
        BRELVO_WARN("the picture could not be saved to the album: %s", error.message().c_str());
}

int RetouchPhotoEditorUserInterface::getInterfaceOrientation()
{
    // The window has no orientation of its own: its shape decides.
    return interfaceOrientationFor(SysInfo::sharedInfo().screenSize());
}

double RetouchPhotoEditorUserInterface::deviceQuery(unsigned query) const
{
    // Queries 0 to 4 return the metrics fixed at construction, while 5 to 7 ask the settings and
    // the system at each call.
    switch (query) {
    case 0: return m_metrics.metric0;
    case 1: return m_metrics.metric1;
    case 2: return m_metrics.metric2;
    case 3: return m_metrics.metric3;
    case 4: return static_cast<double>(m_metrics.metric4);
    case 5: {
        const Settings& settings = Settings::sharedSettings();
        // Two offsets in one number: x in the upper 16 bits, y in the lower 16. The mask is needed
        // because a negative y would otherwise set the bits of x. For x = 3 and y = -2 this gives
        // 0x0003FFFE, or 262142.
        const std::uint32_t packed = (static_cast<std::uint32_t>(settings.hintOffsetX()) << 16)
                                   | (static_cast<std::uint32_t>(settings.hintOffsetY()) & 0xFFFFu);
        // Read as signed before it becomes a double, so a negative x gives a negative result: x =
        // -1 and y = 5 give -65531. A reader has to go back to a 32-bit integer before splitting
        // it.
        return static_cast<double>(static_cast<std::int32_t>(packed));
    }
    case 6: return SysInfo::sharedInfo().getIsRetinaDisplay() ? 2.0 : 1.0;
    case 7: {
        const int type = static_cast<int>(SysInfo::sharedInfo().getDeviceType());
        return type >= 8 && type <= 10 ? 1.0 : 0.0;
    }
    default: return kActionNotTaken;
    }
}

// Background work.

void RetouchPhotoEditorUserInterface::createBackgroundThread(PhotoEditorActionId task, double a, double b)
{
    // Called directly on the caller's thread, not posted. Without a controller the task is dropped
    // and the engine gets no sign of it.
    if (MainViewController* controller = m_controller())
        controller->backgroundTasks().createNewBackgroundThread(task, a, b);
}

void RetouchPhotoEditorUserInterface::createBackgroundThreadWithGLContext(PhotoEditorActionId task,
                                                                          PhotoEditorActionId done, double a,
                                                                          double b, double c, double d)
{
    // The order changes here: the callee takes a and b before the finishing action, and c and d
    // after it.
    if (MainViewController* controller = m_controller())
        controller->backgroundTasks().createNewBackgroundThreadWithGlContext(task, a, b, done, c, d);
}

// Usage statistics.

void RetouchPhotoEditorUserInterface::logUsageEvent(UsageEventKind kind, const std::string& name,
                                                    const std::map<std::string, std::string>* params)
{
    // Null parameters become an empty map, so that the timed events below can pass a map in either
    // case.
    const settings::UsageParams copy = params ? *params : settings::UsageParams{};
    switch (kind) {
    case UsageEventKind::KPlain:
        // A plain event keeps null and empty apart: null uses the form without parameters, an
        // empty map the form with them.
        if (params)
            UsageStatsManager::logEvent(name, copy);
        else
            UsageStatsManager::logEvent(name);
        break;
    case UsageEventKind::KTimedStart:
        UsageStatsManager::startTimedEvent(name, copy);
        break;
    case UsageEventKind::KTimedEnd:
        UsageStatsManager::endTimedEvent(name, copy);
        break;
    }
}

// This and its counterpart below set the same flag on the textures list, from whichever thread
// reports; the one that runs last on the main thread decides.
void RetouchPhotoEditorUserInterface::onExpansionFilesAvailable()
{
    onMain([](MainViewController& c) { c.texturesList().setExpansionFilesExist(true); });
}

void RetouchPhotoEditorUserInterface::onExpansionFilesMissing()
{
    onMain([](MainViewController& c) { c.texturesList().setExpansionFilesExist(false); });
}

}  // namespace app
