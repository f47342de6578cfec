#include "app/retouch_app_delegate.h"

#include "app/main_view_controller.h"
#include "app/modal_messages.h"
#include "app/open_gl_retouch_view.h"
#include "app/platform_image_decoder.h"
#include "app/presets.h"
#include "base/log.h"
#include "browse/browse_delegates.h"
#include "browse/image_picker.h"
#include "help/video_view_controller.h"
#include "imageio/raw_mutex.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "platform/folders.h"
#include "platform/localization.h"
#include "platform/run_loop.h"
#include "platform/ui/window.h"
#include "resources/asset_manifest.h"
#include "resources/bundle.h"
#include "resources/texture_manager.h"
#include "settings/sys_info.h"
#include "settings/usage_stats_manager.h"

#include <map>

namespace app {

namespace {

constexpr ui::Size kTabletWindow{1280, 800};
constexpr ui::Size kMinimumTabletWindow{1024, 720};
constexpr ui::Size kPhoneWindow{375, 667};

/// The icon rows of the bundle; with their 2× pictures they give every size
/// the launcher icon is installed at, each drawn at its own pixels.
constexpr const char* kWindowIconPictures[] = {"window_icon_16.png", "window_icon_24.png", "window_icon_64.png",
                                               "window_icon.png"};

/// Every size of the window icon, smallest first and each once, so that the
/// desktop picks a sharp one at any scale.
std::vector<ui::Image> windowIconSizes()
{
    const std::filesystem::path bundle = resources::bundleDirectory();
    std::map<int, ui::Image> bySize;
    for (const char* picture : kWindowIconPictures)
        for (const std::string& file : {std::string(picture), resources::doubleScaleName(picture)}) {
            ui::Image image = ui::Image::fromFile(bundle / file);
            if (!image.isNull())
                bySize.try_emplace(image.pixelSize().width, std::move(image));
        }
    std::vector<ui::Image> sizes;
    for (auto& [width, image] : bySize)
        sizes.push_back(std::move(image));
    return sizes;
}

}  // namespace

RetouchAppDelegate::RetouchAppDelegate() = default;

RetouchAppDelegate::~RetouchAppDelegate()
{
    if (!m_terminated && m_controller)
        applicationWillTerminate();
}

double RetouchAppDelegate::windowWidth(platform::DeviceProfile profile)
{
    return profile == platform::DeviceProfile::KPhone ? kPhoneWindow.width : kTabletWindow.width;
}

double RetouchAppDelegate::windowHeight(platform::DeviceProfile profile)
{
    return profile == platform::DeviceProfile::KPhone ? kPhoneWindow.height : kTabletWindow.height;
}

bool RetouchAppDelegate::didFinishLaunching(const platform::LaunchOptions& options, double scale)
{
    m_wasCall = false;

    // Device facts and settings come before anything asks them.
    SysInfo::configureShared(settings::DeviceDescription::forProfile(options.device, scale));
    const ui::Size size{windowWidth(options.device), windowHeight(options.device)};
    SysInfo::sharedInfo().setScreenSize({size.width, size.height});
    platform::Localization::shared().load(resources::bundleDirectory() / "strings",
                                          platform::Localization::preferredLanguages());
    resources::setPictureNameSuffix(scale >= 2 ? "@2x" : "");
    installPlatformImageDecoder();

    std::error_code error;
    UndoDataManager::setInstanceRoot(platform::makePrivateFolder(platform::PrivateFolder::KState, error));
    if (error)
        BRELVO_WARN("the private state folder cannot be made: %s", error.message().c_str());
    std::error_code configError;
    (void)platform::makePrivateFolder(platform::PrivateFolder::KConfig, configError);

    Presets& presets = Presets::shared();
    presets.load(Presets::defaultPath());
    presets.addLaunchDefaults(
        platform::Localization::shared().localizedString("Brelvo is an app to make your photos stand out."));

    // The store reports failed writes from its writer thread; the user is
    // told on the main thread, without the writer waiting.
    UndoDataManager::instance().setWriteFailureHandler([](const std::string& sentence) {
        platform::RunLoop::main().post([sentence, marks = ModalMessages::storageQuestionMarks()] {
            if (MainViewController* controller = MainViewController::controller())
                controller->modalMessages().tellWriteFailure(sentence, marks);
        });
    });
    // A file handed over at the start is opened first thing: a full disk
    // met while the session is set up is told by that opening, once.
    std::optional<UndoDataManager::HeldFailureReports> settingUp;
    if (options.file)
        settingUp.emplace(UndoDataManager::instance());
    UsageStatsManager::initSession();
    UndoDataManager::instance().removeOldDataFiles();
    UndoDataManager::instance().removeEmptySessions();

    m_window = std::make_unique<ui::Window>(size, "Brelvo");
    if (options.device == platform::DeviceProfile::KTablet)
        m_window->setMinimumSize(kMinimumTabletWindow);
    // On a smaller screen the first window takes what it can of it.
    m_window->fitToScreen();
    SysInfo::sharedInfo().setScreenSize({m_window->size().width, m_window->size().height});
    m_window->setIcon(windowIconSizes());
    m_videoViewController =
        std::make_shared<help::VideoViewController>(options.device == platform::DeviceProfile::KTablet);
    m_controller = std::make_shared<MainViewController>(m_videoViewController.get());
    m_window->setRootViewController(m_controller);
    m_window->onKey = [this](const ui::KeyEvent& key) { return m_controller && m_controller->keyCommands().handle(key); };
    m_window->onMinimised = [this](bool minimised) {
        if (minimised)
            applicationDidEnterBackground();
        else
            applicationDidBecomeActive();
    };
    m_window->onDrop = [this](const std::vector<std::filesystem::path>& files) {
        if (m_controller && !files.empty())
            m_controller->opening().openHandedOverFile(files.front());
    };
    if (options.file)
        m_controller->opening().expectHandedOverFile();
    settingUp.reset();
    m_window->show();
    if (options.file)
        m_controller->opening().openHandedOverFile(std::filesystem::absolute(*options.file));
    return true;
}

void RetouchAppDelegate::applicationWillResignActive()
{
    if (OpenGLRetouchView* view = OpenGLRetouchView::current())
        view->cancelAllTouches();
    m_wasCall = true;
}

void RetouchAppDelegate::applicationDidEnterBackground()
{
    applicationWillResignActive();
    if (m_controller)
        m_controller->stopAnimation();
}

void RetouchAppDelegate::applicationDidBecomeActive()
{
    if (m_controller)
        m_controller->startAnimation();
    // The browsing screen in front looks at the library again.
    browse::ResignDelegate::notifyDidBecomeActive();
    m_wasCall = false;
}

void RetouchAppDelegate::applicationWillTerminate()
{
    if (m_terminated)
        return;
    m_terminated = true;
    if (!Presets::shared().save(Presets::defaultPath()))
        BRELVO_WARN("the presets could not be written");
    if (m_controller) {
        m_controller->prepareToClose();
        m_controller->RemoveAllTempFiles();
    }
    UndoDataManager::instance().flushCache();
    // A preview still being made uses the RAW mutex, forgotten below, and
    // the preview cache, which goes with the process: the queue's thread
    // outlives both, so it is emptied and its running job waited for.
    platform::OperationQueue& previews = browse::ImagePicker::sharedOperationQueue();
    previews.cancelAll();
    previews.waitUntilAllOperationsAreFinished();
    if (m_window)
        m_window->setRootViewController(nullptr);
    m_controller.reset();
    m_window.reset();
    destroyRawMutex();
}

}  // namespace app
