#pragma once

#include "app/about_opening.h"
#include "app/background_tasks.h"
#include "app/canvas_controls.h"
#include "app/editor_services.h"
#include "app/gl_menu_notifications.h"
#include "app/hint_presenter.h"
#include "app/image_opening.h"
#include "app/help_pages_host.h"
#include "app/history_glue.h"
#include "app/key_commands.h"
#include "app/main_screen_overlays.h"
#include "app/memory_watch.h"
#include "app/modal_messages.h"
#include "app/tool_captions.h"
#include "app/tool_switching.h"
#include "app/unapplied_changes.h"
#include "app/save_road.h"
#include "app/share_road.h"
#include "app/session_continuation.h"
#include "app/settings_screens.h"
#include "app/waiting_cursors.h"
#include "app/start_menu_roads.h"
#include "app/welcome_screen.h"
#include "help/help_tool_states.h"
#include "opengl/photoeditor/photo_editor_menu_type.h"
#include "platform/run_loop.h"
#include "platform/ui/view_controller.h"

#include <functional>
#include <memory>
#include <optional>

class ImageProvider;
class PhotoEditor;

namespace help {
class VideoViewController;
}

namespace app {

class OpenGLRetouchView;
class TexturesList;
class RetouchPhotoEditorUserInterface;
class ExpansionFileNotices;

/// The main screen: the GL view with the canvas, the engine's host
/// interface, and the state the shell's roads share. It is a thin owner: the
/// background tasks and the waiting cursors are collaborators of their own,
/// and opening, saving and tool switching join them as they come.
///
/// One instance, made by the application delegate, reached by `controller`
/// once its view has loaded. Main thread.
class MainViewController final : public ui::ViewController {
public:
    /// `videoView` is the tutorials' table screen that the application
    /// delegate made at launch and keeps; null where there is none.
    explicit MainViewController(help::VideoViewController* videoView = nullptr);
    ~MainViewController() override;

    /// The tutorials' table screen handed over at launch, or null.
    help::VideoViewController* videoView() const { return m_videoView; }

    /// The one instance; null before its view has loaded.
    static MainViewController* controller();

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    /// The window was resized: handled as an interface rotation, put off
    /// while rotation is blocked.
    void viewWillTransitionToSize(ui::Size size) override;

    PhotoEditor* editor() const;
    OpenGLRetouchView* retouchView() const { return m_retouchView.get(); }
    RetouchPhotoEditorUserInterface* userInterface() const { return m_userInterface.get(); }
    BackgroundTasks& backgroundTasks() { return *m_tasks; }
    WaitingCursors& waitingCursors() { return *m_cursors; }
    KeyCommands& keyCommands() { return m_keys; }
    ModalMessages& modalMessages() { return *m_modal; }
    ImageOpening& opening() { return *m_opening; }
    /// The welcome screen; null before the view has loaded.
    WelcomeScreen* welcomeScreen() const { return m_welcome.get(); }
    /// What the start menu's rows lead to.
    MainMenuViewDelegate& mainMenuRoads() { return m_mainMenuRoads; }
    SessionContinuation& continuation() { return *m_continuation; }
    /// The illustrated help of the current menu (F1).
    HelpPagesHost* helpPages() const { return m_helpPages.get(); }
    /// What the current tool shows, for the help button's hints.
    help::HelpToolStates& currentToolControlsStates() { return m_currentToolControlsStates; }
    /// The hint overlays: first-launch hints and the help button's.
    HintPresenter& hints() { return *m_hints; }
    /// What the on-canvas menus report.
    GLMenuNotifications& glMenuNotifications() { return *m_glNotices; }
    const GLElementRecord& glElementRecord() const { return m_glRecord; }
    SaveRoad& saving() { return *m_saving; }
    /// Mail, the clipboard, other applications and the networks.
    ShareRoad& sharing() { return *m_sharing; }
    /// The About screens.
    AboutOpening& about() { return *m_about; }
    HistoryGlue& history() { return *m_history; }
    /// The history panel and the information panel; made with the view.
    CanvasControls& canvasControls() { return *m_canvas; }
    /// The zoom box, the setting overlay and the item-name box; made with the view.
    MainScreenOverlays& overlays() { return *m_overlays; }
    /// The Textures tool's list of textures.
    TexturesList& texturesList() { return *m_texturesList; }
    /// The save panel for the device: the modal screen on a phone, the card
    /// over the dimmed window on a tablet, the compact card in a window too
    /// low for it.
    void showSaveDialog();
    /// Presents the tutorials screen of the device over the main screen.
    void loadVideoTutorialsView();
    /// A panel that hid the on-canvas controls has closed: they come back.
    void showAllHiddenMenus_2();
    /// Whether an open panel keeps the on-canvas controls hidden.
    bool shouldHideToolMenu() const { return m_shouldHideToolMenu; }
    void setShouldHideToolMenu(bool hide) { m_shouldHideToolMenu = hide; }
    /// The settings, the consent question and the photo's properties; made with the view.
    SettingsScreens& settingsScreens() { return *m_settingsScreens; }

    /// Free memory ran low: the editor gives back its spare GL memory and
    /// undo data is written at once rather than kept in memory.
    void didReceiveMemoryWarning();

    // The frame timer.
    void stopAnimation();
    void startAnimation();

    // Rotation.
    /// Rotation waits while any holder blocks it: background tasks with the
    /// GL context and waiting cursors each block and unblock once.
    bool shouldAutorotate() const { return m_rotationBlocks == 0; }
    void blockAutoRotate() { ++m_rotationBlocks; }
    /// The last holder to let go replays a resize that came meanwhile.
    void unblockAutoRotate();
    void FitToScreen();

    // Tools.
    /// The editor's active menu changed.
    void activeMenuChanged(PhotoEditorMenuType menu);
    PhotoEditorMenuType activeMenu() const { return m_tools->activeMenu(); }
    PhotoEditorMenuType prevActiveMenu() const { return m_tools->prevActiveMenu(); }
    /// A tool button: switches the editor to `menu`, dropping unapplied changes.
    void onToolButton(PhotoEditorMenuType menu) { m_tools->onToolButton(menu); }
    ToolSwitching& toolSwitching() { return *m_tools; }
    /// The crop, object and item texts the tools ask for.
    ToolCaptions& toolCaptions() { return *m_captions; }
    void applyChangesWithWaitCursor();
    void applyChanges();
    /// The editor is about to leave its tool for `menu`: may ask first
    /// whether to apply the tool's changes.
    bool canSwitchToMenu(PhotoEditorMenuType menu);
    /// The Retouch removal or refinement that ToolSwitching asked for: the
    /// processing message when asked, then the worker, then the engine's
    /// finish on the main thread.
    void processImage(bool showMessage);
    void onApplyChangesFinished();
    /// `message`, localised, in an alert with OK that nothing waits for.
    void notify(const std::string& message);
    /// Closes the tools ring, as anything asked or told over the canvas does.
    void closeToolsRing();
    /// The warning that the editor dropped its undo steps for lack of disk space.
    void reportAboutClearedUndoBuffer();
    /// Applying ended without the change: `message` says why.
    void onApplyChangesFailed(const std::string& message);
    /// Runs editor action `id` with both values 0.
    void performPhotoEditorAction(PhotoEditorActionId id);
    /// Told of each action that `performPhotoEditorAction` sends, before it
    /// runs: the conversation of the shell's controls with the engine's
    /// menus, for whoever follows it. Empty to stop.
    void setEditorActionObserver(std::function<void(PhotoEditorActionId)> observer)
    {
        m_editorActionObserver = std::move(observer);
    }

    /// The window's size in points.
    ui::Rect getScreenSize() const;
    /// 0 portrait, 1 upside down, 2 landscape right, 3 landscape left.
    int getInterfaceOrientation() const;

    /// Termination: destroys the editor.
    void RemoveAllTempFiles();
    /// Closing: cancels touches, waits for the running tasks, stops the timer.
    void prepareToClose();

private:
    void layoutGLView();
    /// Builds the welcome screen with the roads its controls lead to.
    void initFirstScreenControls();
    void rotateTo(ui::Size size);
    /// Where a control a hint points at is, in the view's points.
    std::optional<ui::Rect> locateControl(help::HintControl control);

    std::shared_ptr<ui::View> m_splash;
    std::shared_ptr<OpenGLRetouchView> m_retouchView;
    std::unique_ptr<RetouchPhotoEditorUserInterface> m_userInterface;
    EditorServices m_editorServices;
    std::unique_ptr<BackgroundTasks> m_tasks;
    std::unique_ptr<WaitingCursors> m_cursors;
    KeyCommands m_keys{*this};
    std::unique_ptr<ModalMessages> m_modal;
    std::unique_ptr<ImageOpening> m_opening;
    std::unique_ptr<ToolSwitching> m_tools;
    std::unique_ptr<ToolCaptions> m_captions;
    std::unique_ptr<WelcomeScreen> m_welcome;
    StartMenuRoads m_mainMenuRoads{*this};
    std::unique_ptr<SessionContinuation> m_continuation;
    help::HelpToolStates m_currentToolControlsStates;
    GLElementRecord m_glRecord;
    std::function<void(PhotoEditorActionId)> m_editorActionObserver;
    std::unique_ptr<HintPresenter> m_hints;
    std::unique_ptr<GLMenuNotifications> m_glNotices;
    std::unique_ptr<SaveRoad> m_saving;
    std::unique_ptr<ShareRoad> m_sharing;
    help::VideoViewController* m_videoView = nullptr;
    std::unique_ptr<HistoryGlue> m_history;
    std::unique_ptr<CanvasControls> m_canvas;
    std::unique_ptr<MainScreenOverlays> m_overlays;
    std::unique_ptr<MemoryWatch> m_memoryWatch;
    std::unique_ptr<ExpansionFileNotices> m_downloads;
    std::unique_ptr<TexturesList> m_texturesList;
    std::unique_ptr<AboutOpening> m_about;
    std::unique_ptr<HelpPagesHost> m_helpPages;
    std::unique_ptr<SettingsScreens> m_settingsScreens;
    std::unique_ptr<UnappliedChanges> m_unapplied;
    class TutorialsRotation;
    std::unique_ptr<TutorialsRotation> m_tutorialsRotation;

    PhotoEditorMenuType m_tmpActiveMenu = PhotoEditorMenuType::KNone;
    bool m_shouldSwitchMenuAfterApplyChanges = false;
    bool m_shouldRevertToHistoryItem = false;
    bool m_restartAnimationAfterRestoring = true;
    int m_rotationBlocks = 0;
    bool m_wasImageSaved = true;
    bool m_shouldHideToolMenu = false;
    std::optional<ui::Size> m_pendingRotation;
    /// The window's orientation as its timed usage event last started it.
    std::string m_orientation;
    platform::DelayedCalls m_delayed;
};

}  // namespace app
