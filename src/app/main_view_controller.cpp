#include "app/main_view_controller.h"
#include "app/radius_indicator.h"

#include "app/shown_controls.h"
#include "app/camera_controller.h"
#include "app/window_orientation.h"

#include "platform/camera.h"
#include "app/textures_list.h"

#include "app/expansion_file_notices.h"
#include "app/history_menu_view_controller.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "app/open_gl_retouch_view.h"
#include "app/retouch_photo_editor_user_interface.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_tool.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "base/log.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "opengl/photoeditor/session/session_manager.h"
#include "platform/localization.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/animation.h"
#include "platform/ui/image_view.h"
#include "platform/ui/open_views.h"
#include "settings/bundle_images.h"
#include "resources/resource_manager.h"
#include "settings/settings.h"
#include "settings/sys_info.h"
#include "settings/usage_stats_manager.h"
#include "help/small_video_view_controller.h"
#include "help/tutorial_screen.h"

#include <algorithm>

namespace app {

/// The phone's tutorials screen tells the welcome screen beneath it of
/// its turns.
class MainViewController::TutorialsRotation final : public help::SmallAboutViewDelegate {
public:
    explicit TutorialsRotation(MainViewController& controller) : m_controller(controller) {}
    void rotateFirstScreenView(int orientation) override
    {
        if (WelcomeScreen* welcome = m_controller.welcomeScreen())
            welcome->rotateFirstScreenView(orientation);
    }

private:
    MainViewController& m_controller;
};


using enum PhotoEditorActionId;

namespace {

MainViewController* g_controller = nullptr;
RetouchPhotoEditorUserInterface* g_userInterface = nullptr;
constexpr double kApplyDelay = 0.01;
/// The processing message gets a frame before the worker starts.
constexpr double kProcessingDelay = 0.01;

/// The timed usage event of the window's orientation ("iPad_Orientation" on
/// the tablet profile): it runs while the window keeps its orientation, and
/// a resize that turns the window ends it and starts it again.
std::string orientationEvent() { return settings::usageEventNameForDevice("%s_Orientation", SysInfo::sharedInfo()); }

std::string orientationName(ui::Size size) { return isLandscapeWindow(size) ? "Landscape" : "Portrait"; }

}  // namespace

MainViewController::MainViewController(help::VideoViewController* videoView) : m_videoView(videoView)
{
    // The host exists before the GL view makes the editor: the resource
    // manager and the session manager are connected to it first.
    m_userInterface = std::make_unique<RetouchPhotoEditorUserInterface>([] { return g_controller; });
    g_userInterface = m_userInterface.get();
    ResourceManagerImpl::setHost(m_userInterface.get());
    SessionManagerImpl::connect(m_userInterface.get(), [] { return PhotoEditorImpl::sharedInstance(); });
    m_opening = std::make_unique<ImageOpening>(*this);
    // Whatever is asked or told over the canvas, by any road, closes the
    // tools ring first, so that no ring is left open behind it.
    ui::CoveringWatch::setWatcher([this] { closeToolsRing(); });
    m_downloads = std::make_unique<ExpansionFileNotices>(iPhoneDownloadManager::sharedManager(),
        ExpansionFileNotices::Hooks{
            .fileDownloaded = [this] { m_tools->onExpansionFileDownloaded(); },
            .showMessage = [this](const std::string& text) {
                if (m_canvas)
                    m_canvas->ShowTooltip(text, settings::KInfoIconNone);
            },
        });
    m_unapplied = std::make_unique<UnappliedChanges>(UnappliedChanges::Hooks{
        .editor = [this] { return editor(); },
        .host = [this] { return isViewLoaded() ? &view() : nullptr; },
        .applyThenSwitch = [this](PhotoEditorMenuType menu) {
            if (m_history && m_history->isGoingToRevertToHistoryItem())
                m_shouldRevertToHistoryItem = true;
            m_tmpActiveMenu = menu;
            m_shouldSwitchMenuAfterApplyChanges = true;
            // After the refused switch has returned.
            platform::RunLoop::main().post([this] {
                if (PhotoEditor* e = editor())
                    e->performAction(KApplyChanges, 1, 1);
            });
        },
        .closeToolsRing = [this] { closeToolsRing(); },
        .layersToMerge = [this] {
            // Move Me holds its lifted object in a layer over the photo's.
            if (!m_tools || activeMenu() != PhotoEditorMenuType::KMoveMe)
                return false;
            const GLLock::Scope gl;
            const PhotoEditorLayerArray* layers = PhotoEditorImpl::sharedInstance()->getLayerArray();
            return layers && layers->getCount() > 1;
        },
    });
    m_tools = std::make_unique<ToolSwitching>(ToolSwitching::Hooks{
        .editor = [this] { return editor(); },
        .updateCanvasTime = [this] {
            if (m_retouchView)
                m_retouchView->updateCanvasTime();
        },
        .collapseHistory = [this] {
            if (m_history)
                m_history->collapseHistory();
        },
        .fadeHistory = [this](double alpha, double seconds) {
            if (m_canvas)
                m_canvas->fadeHistoryPanel(alpha, seconds);
        },
        .revealDeferredHistory = [this] {
            if (m_canvas)
                m_canvas->revealDeferredHistory();
        },
        .showFirstScreenButtons = [this] {
            if (m_welcome)
                m_welcome->ShowFirstScreenButtons();
        },
        .hideFirstScreenButtons = [this] {
            if (m_welcome)
                m_welcome->HideFirstScreenButtons();
        },
        .setHelpTool = [this](HelpToolNumber tool) {
            m_currentToolControlsStates.updatedAll();
            m_currentToolControlsStates.setCurrentTool(static_cast<std::uint16_t>(tool));
        },
        .setHelpButton = [this](int button) { m_currentToolControlsStates.setCurrentButton(button); },
        .showHint = [this](const HintRequest& hint) { m_hints->showFirstLaunch(hint); },
        .showTitle = [this](const std::string& text) {
            if (m_canvas)
                m_canvas->ShowTooltip(text, settings::KInfoIconNone);
        },
        .alert = [](const std::string& title, const std::string& message) {
            ui::make<ui::AlertView>(title, message,
                std::vector<std::string>{platform::Localization::shared().localizedString("OK")}, 0)->show();
        },
        .freeDiskSpace = [] { return SysInfo::sharedInfo().getFreeDiskspace(); },
        .isTablet = [] { return SysInfo::sharedInfo().getIsiPadDevice(); },
        .loadImageFromGallery = [this](int importMode, bool) {
            m_opening->setImportImageMode(importMode);
            m_opening->LoadImageFromGallery();
        },
        .processImage = [this](bool showMessage) { processImage(showMessage); },
        .isSaving = [this] { return m_saving && m_saving->isSaving(); },
        .hideRadiusInfo = [this] {
            if (RadiusIndicator* radius = m_canvas ? m_canvas->radiusIndicator() : nullptr)
                radius->HideRadiusInfo();
        },
        .closeToolsRing = [this] { closeToolsRing(); },
    });
    m_captions = std::make_unique<ToolCaptions>(ToolCaptions::Hooks{
        .editor = [this] { return editor(); },
        .activeMenu = [this] { return activeMenu(); },
        .show = [this](const std::string& first, int firstIcon, const std::optional<std::string>& second,
                       int secondIcon) {
            if (m_canvas)
                m_canvas->showTexts(first, firstIcon, second, secondIcon);
        },
    });
    m_hints = std::make_unique<HintPresenter>(
        HintPresenter::Hooks{
            .hostView = [this]() -> ui::View* { return isViewLoaded() ? &view() : nullptr; },
            .locateControl = [this](help::HintControl control) { return locateControl(control); },
            .shownControls = [this] {
                PhotoEditor* e = editor();
                return e && m_retouchView ? shownControls(*e, *m_retouchView, view()) : std::vector<ui::Rect>{};
            },
            .collapseHistory = [this] {
                if (m_history)
                    m_history->collapseHistory();
            },
            .isTablet = [] { return SysInfo::sharedInfo().getIsiPadDevice(); },
            .questionPending = [] { return Settings::sharedSettings().isUsageStatsFirstLaunch(); },
        },
        m_currentToolControlsStates, m_glRecord, [this] { return m_tools->helpTool(); });
    m_glNotices = std::make_unique<GLMenuNotifications>(
        GLMenuNotifications::Hooks{
            .showHint = [this](const HintRequest& hint) { m_hints->showFirstLaunch(hint); },
            .showTooltip = [this](const std::string& text) {
                if (m_canvas)
                    m_canvas->ShowTooltip(text, settings::KInfoIconNone);
            },
            .isTablet = [] { return SysInfo::sharedInfo().getIsiPadDevice(); },
            .welcomeHelpHidden = [this] { return !m_welcome || m_welcome->aboutButton().isHidden(); },
        },
        m_currentToolControlsStates, m_glRecord, *m_tools);
}

std::optional<ui::Rect> MainViewController::locateControl(help::HintControl control)
{
    switch (control) {
    case help::HintControl::KMainMenuButton: {
        PhotoEditor* e = editor();
        auto* menu = e ? dynamic_cast<MainPhotoEditorGLMenu*>(e->getMainMenu()) : nullptr;
        const GLSimpleElement* button = menu ? menu->getMainButton() : nullptr;
        if (!button || !m_retouchView)
            return std::nullopt;
        const GLVec2 p = button->getScreenPosition();
        const GLVec2 s = button->getScaledSize();
        return canvasRectIn(*m_retouchView, view(), p.x, p.y, s.x, s.y);
    }
    case help::HintControl::KHistoryButton:
    case help::HintControl::KShowOriginalButton: {
        const HistoryMenuViewController* panel = m_canvas ? m_canvas->historyPanel() : nullptr;
        if (!panel)
            return std::nullopt;
        const ui::Button& button = control == help::HintControl::KHistoryButton ? panel->historyButton()
                                                                                : panel->originalButton();
        if (button.isHidden() || !button.window())
            return std::nullopt;
        return button.convert(button.bounds(), &view());
    }
    case help::HintControl::KChosenItem:
        return m_retouchView ? chosenStripItem(*m_retouchView, view()) : std::nullopt;
    case help::HintControl::KNone: break;
    }
    return std::nullopt;
}

MainViewController::~MainViewController()
{
    ui::CoveringWatch::setWatcher({});
    m_helpPages.reset();
    m_downloads.reset();
    m_settingsScreens.reset();
    m_saving.reset();
    m_texturesList.reset();
    m_memoryWatch.reset();
    m_overlays.reset();
    m_canvas.reset();
    m_history.reset();
    m_welcome.reset();
    m_continuation.reset();
    m_tasks.reset();
    m_opening.reset();
    m_cursors.reset();
    if (g_controller == this)
        g_controller = nullptr;
}

MainViewController* MainViewController::controller() { return g_controller; }

PhotoEditor* MainViewController::editor() const { return m_retouchView ? m_retouchView->editor() : nullptr; }

void MainViewController::loadView()
{
    // The view is made at the screen's size, so that the GL view is sized
    // right when it is built.
    setView(ui::make<ui::View>(getScreenSize()));
}

void MainViewController::viewDidLoad()
{
    Settings& settings = Settings::sharedSettings();
    settings.setIsGalleryFirstLaunch(true);
    settings.setSelectedFilter(0);
    settings.setSelectedFrame(0);
    settings.setSelectedTexture(0);
    UsageStatsManager::setIsUsageStatsEnabled(settings.sendUsageStats());
    m_orientation = orientationName(view().bounds().size());
    UsageStatsManager::startTimedEvent(orientationEvent(), {{"orientation", m_orientation}});

    g_controller = this;
    m_restartAnimationAfterRestoring = true;

    if (SysInfo::sharedInfo().getIsRetinaDisplay())
        OpenGLRetouchView::setDisplayScale(2);

    m_tasks = std::make_unique<BackgroundTasks>(BackgroundTasks::Hooks{
        [this] { return editor(); },
        [this] { blockAutoRotate(); },
        [this] { unblockAutoRotate(); },
        [this] { stopAnimation(); },
        [this] { startAnimation(); },
        [this](const std::string& message) { m_modal->displayModalMessage(platform::localized(message)); },
    });

    // The start picture, under the canvas, until the welcome screen takes it away.
    const bool tablet = SysInfo::sharedInfo().getIsiPadDevice();
    m_splash = ui::make<ui::ImageView>(settings::imageNamed(
        tablet && isLandscapeWindow(view().bounds().size()) ? "Default-Landscape.png" : "Default.png"));
    m_splash->setFrame(view().frame());
    m_splash->setAutoresizingMask(ui::KFlexibleSize);
    view().addSubview(m_splash);

    // The GL view: a square of the larger side, centred, so that it keeps
    // its size when the screen turns.
    const ui::Rect bounds = view().bounds();
    const double side = std::max(bounds.width, bounds.height);
    m_retouchView = ui::make<OpenGLRetouchView>(ui::Rect{0, 0, side, side});
    m_retouchView->setCenter({bounds.width / 2, bounds.height / 2});
    m_retouchView->setAutoresizingMask(ui::KFlexibleMargins);
    m_retouchView->startAnimation();
    view().addSubview(m_retouchView);

    m_cursors = std::make_unique<WaitingCursors>(view(), WaitingCursors::Hooks{
        [this] { blockAutoRotate(); },
        [this] { unblockAutoRotate(); },
        [this] {
            const auto firstScreen = [](PhotoEditorMenuType m) {
                return m == PhotoEditorMenuType::KNone || m == PhotoEditorMenuType::KFirstScreen;
            };
            return (firstScreen(activeMenu()) && firstScreen(prevActiveMenu()))
                || (m_shouldRevertToHistoryItem && activeMenu() == PhotoEditorMenuType::KDesktop);
        },
        [this](double percent) {
            if (browse::ImagePicker* picker = m_opening->imagePicker())
                picker->notifyChildProgress(percent);
        },
        [this] {
            if (m_canvas)
                m_canvas->afterSaving();
        },
    });

    m_saving = std::make_unique<SaveRoad>(*this);
    m_sharing = std::make_unique<ShareRoad>(*this);
    m_history = std::make_unique<HistoryGlue>(*this);
    m_canvas = std::make_unique<CanvasControls>(*this);
    m_texturesList = std::make_unique<TexturesList>(*this);
    m_about = std::make_unique<AboutOpening>(*this, [this] { return m_welcome.get(); });
    m_helpPages = std::make_unique<HelpPagesHost>(view());
    m_settingsScreens = std::make_unique<SettingsScreens>(*this);
    m_overlays = std::make_unique<MainScreenOverlays>(MainScreenOverlays::Hooks{.editor = [this] { return editor(); }});
    m_overlays->viewDidLoad(view());
    m_canvas->viewDidLoad(view());
    if (HistoryMenuViewController* panel = m_canvas->historyPanel())
        panel->onHelp = [this] { m_hints->onHelp_2(); };
    m_opening->saveRequested = [this] { m_saving->SaveShare(); };

    m_modal = std::make_unique<ModalMessages>(ModalMessages::Hooks{
        &ModalMessages::askWithAlert,
        [] { return SysInfo::sharedInfo().getFreeDiskspace(); },
        [this] { return editor() ? editor()->getHistoryCount() : 0; },
        [this] { m_canvas->onCleanHistory(); },
        [this](bool enabled) {
            if (enabled)
                m_retouchView->enableMoveActions();
            else
                m_retouchView->disableMoveActions();
        },
        [this] { closeToolsRing(); },
        [] { (void)UndoDataManager::instance().takeDiskFailureToTell(); },
    });

    if (PhotoEditor* e = editor()) {
        m_editorServices.install(*PhotoEditorImpl::sharedInstance());
        e->setUserInterface(m_userInterface.get());
        // The session for this run exists before the first photo's tiles are stored.
        PhotoEditorImpl::sharedInstance()->setSessionManager(SessionManagerImpl::instance());
        e->switchToMenu(PhotoEditorMenuType::KFirstScreen, false);
    }
    initFirstScreenControls();
    m_retouchView->drawView();
    m_wasImageSaved = true;
    m_opening->viewDidLoad();
    m_welcome->RemoveSplashAnimated(m_splash.get());
    m_memoryWatch = std::make_unique<MemoryWatch>(MemoryWatch::Hooks{
        .freeMemory = [] { return SysInfo::sharedInfo().getAvailableMemory(); },
        .warn = [this] { didReceiveMemoryWarning(); },
    });
    m_memoryWatch->start();
}

void MainViewController::didReceiveMemoryWarning()
{
    if (PhotoEditor* e = editor()) {
        const GLLock::Scope gl;
        e->onMemoryWarning();
    }
    UndoDataManager::instance().setChacheEnabled(false);
    if (m_sharing)
        m_sharing->dropPreparedPicture();
}

void MainViewController::initFirstScreenControls()
{
    m_currentToolControlsStates = help::HelpToolStates();
    WelcomeScreen::Roads roads;
    roads.gallery = [this] { m_opening->LoadImageFromGallery(); };
    roads.camera = [this] { m_opening->LoadImageFromCamera(); };
    roads.cameraAvailable = [] { return platform::Camera::isAvailable(); };
    roads.about = [this] { m_about->onHelpBtnPressed(); };
    roads.rate = [this] { m_sharing->rateBtnPressed(); };
    roads.facebook = [this] { m_sharing->likeOnFacebookBtnPressed(); };
    roads.twitter = [this] { m_sharing->likeOnTwitterBtnPressed(); };
    roads.tutorials = [this] { loadVideoTutorialsView(); };
    m_continuation = std::make_unique<SessionContinuation>(*this);
    roads.continueEditing = [this] { m_continuation->onContinueButtonPressed(); };
    roads.canContinue = [this] { return m_continuation->shouldShowContinueButton(); };
    roads.takeHandedOverFile = [this] {
        const bool handedOver = m_opening->wasHandledOuterImage();
        m_opening->clearWasHandledOuterImage();
        return handedOver;
    };
    m_welcome = std::make_unique<WelcomeScreen>(view(), WelcomeScreen::Margins::from(*m_userInterface), std::move(roads));
    m_opening->hideFirstScreenButtons = [this] { m_welcome->HideFirstScreenButtons(); };
    m_continuation->hideFirstScreenButtons = [this] { m_welcome->HideFirstScreenButtons(); };
    // A photo that did not open leaves nothing to edit: the welcome screen
    // comes back unless another photo is open.
    m_opening->openingFailed = [this] {
        if (!m_continuation->isPhotoOpen())
            m_welcome->ShowFirstScreenButtons();
    };
    m_continuation->showFirstScreenButtons = [this] { m_welcome->ShowFirstScreenButtons(); };
    // A notice that nothing waits for: the welcome screen stays usable.
    m_continuation->report = [](const std::string& message) {
        const std::string ok = platform::Localization::shared().localizedString("OK");
        ui::make<ui::AlertView>(std::string(), message, std::vector<std::string>{ok}, 0)->show();
    };
}

void MainViewController::viewDidAppear(bool)
{
    FitToScreen();
    if (PhotoEditor* e = editor())
        e->performAction(KUpdateLoupe, 0, 0);
    m_retouchView->DidFinishRotate(view().frame());
    m_settingsScreens->showUsageStatsViewIfNeeded();
}

// Rotation: the desktop turns the screen by resizing the window.

void MainViewController::viewWillTransitionToSize(ui::Size size)
{
    SysInfo::sharedInfo().setScreenSize({size.width, size.height});
    if (const std::string orientation = orientationName(size); orientation != m_orientation) {
        UsageStatsManager::endTimedEvent(orientationEvent(), {{"orientation", m_orientation}});
        m_orientation = orientation;
        UsageStatsManager::startTimedEvent(orientationEvent(), {{"orientation", m_orientation}});
    }
    if (m_helpPages)
        m_helpPages->rotateTo(size);
    if (!shouldAutorotate()) {
        m_pendingRotation = size;
        return;
    }
    rotateTo(size);
}

void MainViewController::rotateTo(ui::Size size)
{
    m_pendingRotation.reset();
    const double side = std::max(size.width, size.height);
    // A question that waits (a message, the disk question, the question
    // whether to apply first) holds a stroke or a tap paused: its touches stay.
    const bool questionWaits = (m_modal && m_modal->isWaiting()) || (m_unapplied && m_unapplied->isAsking());
    m_retouchView->WillBeginRotate(view().frame(), questionWaits);
    m_retouchView->setFrame({0, 0, side, side});
    m_retouchView->setCenter({size.width / 2, size.height / 2});
    // The framebuffer takes the new size before the view centre is restored,
    // which measures it against the new viewport.
    m_retouchView->layoutIfNeeded();
    m_retouchView->DidFinishRotate({0, 0, size.width, size.height});
    FitToScreen();
    if (m_welcome)
        m_welcome->rotateFirstScreenView(WelcomeScreen::orientationFor(size));
    if (m_canvas)
        m_canvas->didRotate(!isLandscapeWindow(size), activeMenu() == PhotoEditorMenuType::KFirstScreen,
                            m_settingsScreens ? m_settingsScreens->blackView() : nullptr);
}

void MainViewController::unblockAutoRotate()
{
    if (m_rotationBlocks > 0)
        --m_rotationBlocks;
    if (m_rotationBlocks == 0 && m_pendingRotation)
        rotateTo(*m_pendingRotation);
}

void MainViewController::FitToScreen()
{
    m_retouchView->setNeedsLayout();
    m_retouchView->layoutIfNeeded();
    // Without a framebuffer there is no display to turn.
    if (m_retouchView->framebufferComplete())
        m_retouchView->display().setOrientation(displayOrientationFor(getInterfaceOrientation()));
    if (CameraController::hasInstance())
        if (PhotoEditor* e = editor()) {
            const GLLock::Scope gl;
            e->setInterfaceOrientation(getInterfaceOrientation());
        }
}

ui::Rect MainViewController::getScreenSize() const
{
    const base::Size size = SysInfo::sharedInfo().screenSize();
    return {0, 0, size.width, size.height};
}

int MainViewController::getInterfaceOrientation() const
{
    return interfaceOrientationFor(getScreenSize().size());
}

// The frame timer.

void MainViewController::stopAnimation()
{
    m_restartAnimationAfterRestoring = false;
    if (m_retouchView)
        m_retouchView->stopAnimation();
}

void MainViewController::startAnimation()
{
    if (m_retouchView)
        m_retouchView->restartTimer();
}

// Tools and applying changes.

void MainViewController::activeMenuChanged(PhotoEditorMenuType menu)
{
    m_tools->activeMenuChanged(menu);
    m_captions->activeMenuChanged(menu);
}

void MainViewController::applyChangesWithWaitCursor()
{
    const PhotoEditorMenuType menu = activeMenu();
    if (menu == PhotoEditorMenuType::KDesktop || menu == PhotoEditorMenuType::KRetouch
        || menu == PhotoEditorMenuType::KMoveMe) {
        applyChanges();
        return;
    }
    m_cursors->DisplayRenderMessage();
    m_delayed.after(kApplyDelay, [this] { applyChanges(); });
}

void MainViewController::applyChanges()
{
    if (PhotoEditor* e = editor()) {
        // Only a tool that lays its change in as it is left is left and
        // opened again. Any other tool would lose its change on the way
        // out: it applies it as its own Apply does, recording it or,
        // refused, keeping it and saying why.
        const bool laysIn = [] {
            const GLLock::Scope gl;
            const PhotoEditorTool* tool = PhotoEditorImpl::sharedInstance()->getCurrentTool();
            return !tool || tool->laysInChangesOnLeaving();
        }();
        if (!laysIn) {
            if (e->hasUnappliedChanges())
                e->performAction(KApplyChanges, 1, 1);
            else
                m_cursors->RemoveRenderMessage();
            m_cursors->RemoveWaitingCursor();
            return;
        }
        // A tool that applies as it is left writes its undo data here; a
        // failed write is told by the tool's own message, or once.
        const UndoDataManager::HeldFailureReports held(UndoDataManager::instance());
        // Leaving the tool with its changes kept asks nothing.
        m_unapplied->setAutoSwitch(true);
        try {
            // A tool whose changes could not be laid in stays, and has said so.
            if (!e->switchToMenu(PhotoEditorMenuType::KDesktop, true)) {
                m_unapplied->setAutoSwitch(false);
                m_cursors->RemoveWaitingCursor();
                return;
            }
            try {
                e->switchToMenu(activeMenu(), true);
            } catch (const PEToolNotOpenedError& error) {
                // The change is applied and kept as its step; the tool did
                // not start again, and the editor stands on the desktop.
                BRELVO_WARN("the tool could not be opened: %s", error.what());
                closeToolsRing();
                notify(PhotoEditorUserInterface::kToolNotOpened);
            }
        } catch (const PhotoEditorError& error) {
            // The disk took no undo data: the tool stays with its change,
            // the user is told, and what waited for the apply goes.
            m_unapplied->setAutoSwitch(false);
            if (error.code() != PhotoEditorErrorCode::KDiskSpace)
                throw;
            BRELVO_ERROR("the changes could not be applied: %s", error.what());
            onApplyChangesFailed(PhotoEditorUserInterface::kChangesNotApplied);
        }
        m_unapplied->setAutoSwitch(false);
    }
    m_cursors->RemoveWaitingCursor();
}

void MainViewController::processImage(bool showMessage)
{
    const auto algorithm = static_cast<PhotoEditorActionId>(m_tools->activeAlgorithm());
    if (showMessage || algorithm == KOptimizeSelection)
        m_cursors->DisplayRenderMessage();
    // The work belongs to the tool that asked for it: when another tool is
    // current by the time it would start or end, it is dropped, and the
    // frames that processing stopped run again.
    const PhotoEditorMenuType asking = activeMenu();
    const auto stillAsking = [this, asking] { return editor() && activeMenu() == asking; };
    m_delayed.after(kProcessingDelay, [this, algorithm, stillAsking] {
        if (!m_tasks)
            return;
        if (!stillAsking()) {
            m_cursors->RemoveRenderMessage();
            return;
        }
        m_tasks->onProcessImg(algorithm, [this, stillAsking] {
            if (!stillAsking()) {
                startAnimation();
                m_cursors->RemoveRenderMessage();
                return;
            }
            m_wasImageSaved = false;
            editor()->performAction(KFinishProcessing, 0, 0);
        });
    });
}

bool MainViewController::canSwitchToMenu(PhotoEditorMenuType menu)
{
    if (m_opening && m_opening->isAutoSwitchingMenu())
        return true;
    return m_unapplied->canSwitchToMenu(menu);
}

void MainViewController::onApplyChangesFinished()
{
    PhotoEditor* e = editor();
    if (!e)
        return;
    // A jump that waited for the change goes first, before the switch it
    // asked for, so that nothing later finds it still waiting.
    if (m_shouldRevertToHistoryItem) {
        m_shouldRevertToHistoryItem = false;
        platform::RunLoop::main().post([] {
            if (MainViewController* c = controller(); c && c->m_history)
                c->m_history->revertToHistoryItem(c->m_history->selectedHistoryItem());
        });
    } else {
        m_history->refreshHistory();
    }
    if (m_shouldSwitchMenuAfterApplyChanges) {
        m_shouldSwitchMenuAfterApplyChanges = false;
        try {
            e->switchToMenu(m_tmpActiveMenu, false);
        } catch (const PEToolNotOpenedError& error) {
            // The change is applied; the next tool did not start, and the
            // editor stands on the desktop.
            BRELVO_WARN("the tool could not be opened: %s", error.what());
            notify(PhotoEditorUserInterface::kToolNotOpened);
        } catch (const PhotoEditorError& error) {
            BRELVO_WARN("the tool could not be left: %s", error.what());
            notify(PhotoEditorUserInterface::kChangesNotUndone);
        }
        // A save that waited for the change is not dropped by the switch.
        if (!m_saving->resumeAfterApplyingChanges())
            m_sharing->resumeAfterApplyingChanges();
        return;
    }
    e->performAction(KApplyFinished, 0, 0);
    if (!m_saving->resumeAfterApplyingChanges() && !m_sharing->resumeAfterApplyingChanges())
        m_cursors->RemoveRenderMessage();
}

void MainViewController::onApplyChangesFailed(const std::string& message)
{
    // The change stays in its tool, unapplied: what waited for it (a switch,
    // a jump, a save) does not happen, and the user is told why.
    m_shouldSwitchMenuAfterApplyChanges = false;
    m_shouldRevertToHistoryItem = false;
    const bool told = m_saving->applyRefused(message);
    m_sharing->dropWaitingForApply();
    m_cursors->RemoveRenderMessage();
    startAnimation();
    if (!told && !message.empty())
        notify(message);
}

void MainViewController::closeToolsRing()
{
    PhotoEditor* e = editor();
    if (!e)
        return;
    const GLLock::Scope gl;
    if (auto* ring = dynamic_cast<MainPhotoEditorGLMenu*>(e->getMainMenu()))
        ring->closeRing();
}

void MainViewController::notify(const std::string& message)
{
    const platform::Localization& texts = platform::Localization::shared();
    ui::make<ui::AlertView>(std::string(), texts.localizedString(message),
                            std::vector<std::string>{texts.localizedString("OK")}, 0)->show();
}

void MainViewController::reportAboutClearedUndoBuffer()
{
    const platform::Localization& texts = platform::Localization::shared();
    ui::make<ui::AlertView>(
        texts.localizedString("Warning"),
        texts.localizedString("All undo operations have been removed because you are running out of free disk space."),
        std::vector<std::string>{texts.localizedString("OK")}, 0)
        ->show();
}

void MainViewController::performPhotoEditorAction(PhotoEditorActionId id)
{
    if (m_editorActionObserver)
        m_editorActionObserver(id);
    if (PhotoEditor* e = editor())
        e->performAction(id, 0, 0);
}

// The open photo and saving.

void MainViewController::showSaveDialog()
{
    constexpr double kFadeIn = 0.3;
    closeToolsRing();
    const ImageFormatType format = m_saving->getCurrentImageFormat();
    const ui::Rect bounds = view().bounds();
    if (!SysInfo::sharedInfo().getIsiPadDevice()) {
        auto screen = std::make_shared<share::SaveiPhoneViewController>(format, getInterfaceOrientation() < 2);
        screen->setSaveDelegate(m_saving.get());
        presentViewController(std::move(screen), true);
        return;
    }
    if (bounds.height < share::SaveView_2::minimumHeight()) {
        auto panel = ui::make<share::SaveViewSmall>(bounds, format);
        panel->setDelegate(m_saving.get());
        panel->setAutoresizingMask(ui::KFlexibleSize);
        view().addSubview(panel);
        return;
    }
    auto panel = ui::make<share::SaveView_2>(bounds, m_saving.get(), format);
    panel->setAutoresizingMask(ui::KFlexibleMargins | ui::KFlexibleSize);
    view().addSubview(panel);
    panel->setHidden(false);
    ui::performWithoutAnimation([&] { panel->setAlpha(0); });
    ui::animate(kFadeIn, [&] { panel->setAlpha(1); });
    panel->showViewSlider();
    m_shouldHideToolMenu = true;
}

void MainViewController::loadVideoTutorialsView()
{
    const bool tablet = SysInfo::sharedInfo().getIsiPadDevice();
    std::shared_ptr<help::TutorialScreen> screen = help::makeTutorialsScreen(tablet);
    if (auto* phone = dynamic_cast<help::SmallVideoViewController*>(screen.get())) {
        if (!m_tutorialsRotation)
            m_tutorialsRotation = std::make_unique<TutorialsRotation>(*this);
        phone->setDelegate(m_tutorialsRotation.get());
    }
    presentViewController(std::move(screen), true);
}

void MainViewController::showAllHiddenMenus_2()
{
    m_shouldHideToolMenu = false;
    performPhotoEditorAction(KShowControls);
}

// Closing and termination.

void MainViewController::prepareToClose()
{
    if (m_retouchView)
        m_retouchView->cancelAllTouches();
    // An open question goes unanswered, while what its answer would have used
    // (a photo waiting for its size, the host it reports to) is still here.
    while (ui::AlertView* alert = ui::AlertView::topmost())
        alert->closeUnanswered();
    if (m_saving)
        m_saving->finishRunningSave();
    if (m_sharing)
        m_sharing->finishRunningShare();
    // The tools' preparations and long actions are of no use any more; the
    // editing session keeps what Continue needs.
    if (PhotoEditor* e = editor())
        e->stopBackgroundWork();
    if (m_tasks)
        m_tasks->waitUntilIdle();
    if (m_retouchView)
        m_retouchView->stopAnimation();
}

void MainViewController::RemoveAllTempFiles()
{
    m_tasks.reset();
    // The GL context goes with the program: the editor gives back its
    // textures and the resource manager's, while the context is current.
    if (PhotoEditor* e = editor()) {
        const GLLock::Scope gl;
        e->releaseGLResources();
    }
    if (m_retouchView)
        m_retouchView->forgetEditor();
    m_editorServices.remove();
    PhotoEditorImpl::destroyInstance();
}

}  // namespace app
