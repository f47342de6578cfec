#pragma once

#include "app/first_launch_hints.h"
#include "opengl/photoeditor/photo_editor_menu_type.h"
#include "platform/run_loop.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class PhotoEditor;

namespace app {

/// The sub-tool codes a tool's menu reports and the editor is told.
enum class ActiveToolCode : int {
    KMove = 16,
    KLasso = 32,
    KBrush = 64,
    KEraser = 65,
    KCloneSource = 66,
    KBrightness = 256,
};

/// The main screen's side of switching tools: the tool buttons, what follows
/// when the editor reports a new active menu (help record, first-launch
/// hints, history panel, the tool's title), the sub-tool the tool's menu
/// chose, and the small commands around them.
///
/// The views it drives belong to other parts of the screen and arrive as
/// hooks; an unset hook does nothing. Main thread only.
class ToolSwitching {
public:
    struct Hooks {
        std::function<PhotoEditor*()> editor;
        /// Moves the canvas clock on before the menu's first frame.
        std::function<void()> updateCanvasTime;
        std::function<void()> collapseHistory;
        /// Fades the history panel and its rest panel to `alpha` over `seconds`.
        std::function<void(double alpha, double seconds)> fadeHistory;
        /// Unhides the history panel when its showing was put off.
        std::function<void()> revealDeferredHistory;
        std::function<void()> showFirstScreenButtons;
        std::function<void()> hideFirstScreenButtons;
        /// Resets the help record and sets its tool.
        std::function<void(HelpToolNumber)> setHelpTool;
        std::function<void(int button)> setHelpButton;
        std::function<void(const HintRequest&)> showHint;
        /// Shows a tool's title for a moment.
        std::function<void(const std::string& text)> showTitle;
        std::function<void(const std::string& title, const std::string& message)> alert;
        std::function<std::uint64_t()> freeDiskSpace;
        std::function<bool()> isTablet;
        /// Lets the user pick a picture for the Move Me tool in import
        /// mode 1 (a new background) or 2 (a new moving object).
        std::function<void(int importMode, bool keepAlpha)> loadImageFromGallery;
        /// Runs the Retouch removal, with the render message first when asked.
        std::function<void(bool showMessage)> processImage;
        /// True while a save reads the photo on its worker.
        std::function<bool()> isSaving;
        /// Hides the brush's size square.
        std::function<void()> hideRadiusInfo;
        /// Closes the main tools ring.
        std::function<void()> closeToolsRing;
    };

    explicit ToolSwitching(Hooks hooks);

    // Tool buttons: each switches the editor, dropping unapplied changes.
    void onToolButton(PhotoEditorMenuType menu);
    void onDesktopPressed() { onToolButton(PhotoEditorMenuType::KDesktop); }
    void onFirstScreenPressed() { onToolButton(PhotoEditorMenuType::KFirstScreen); }
    void onRetouchPressed() { onToolButton(PhotoEditorMenuType::KRetouch); }
    void onBrushesMenuPressed() { onToolButton(PhotoEditorMenuType::KBrushes); }
    /// UI action 1: menu types 2 to 11, the desktop for anything else.
    void onSelectToolButton(double menuType);
    /// The save has ended: a tool chosen while it ran is switched to now.
    void saveEnded();

    /// The editor's active menu is now `menu`.
    void activeMenuChanged(PhotoEditorMenuType menu);
    void displayCurrentMenuTitle();

    /// A tool's menu chose sub-tool `code`; the editor is told.
    void setActiveTool(int code, int size);
    /// The tool reports the sub-tool it now uses.
    void changeActiveToolTo(int code, int) { m_selectedTool = code; }
    void setActiveExtractionMode(int mode);
    /// The Retouch command: removes the marked area when there is one.
    void onRetouchSelected(bool showMessage);
    /// "Optimize Selection": the refinement of the Retouch mark, with the message.
    void onOptimizeSelectionPressed();
    void onAddImageSelected(bool asLayer, bool keepAlpha);
    void clearAll();
    /// `clearAll` a moment later, after the button's own highlight.
    void EraseAll();
    /// Hides the additional toolbar and the brush's size square, and stops
    /// the toolbar's countdown.
    void hideAdditionalToolbar();
    /// Hides the additional toolbar two seconds from now, replacing a
    /// countdown under way.
    void StartToolbarCountdown();

    // The selection buttons: the three that mark check the free disk first.
    void onLassoSelected() { selectMarkingTool(ActiveToolCode::KLasso); }
    void onBrushSelected() { selectMarkingTool(ActiveToolCode::KBrush); }
    void onEraserSelected() { selectMarkingTool(ActiveToolCode::KEraser); }
    void onMoveSelected() { setActiveTool(static_cast<int>(ActiveToolCode::KMove), m_brushSize); }
    void onBrightnessSelected() { setActiveTool(static_cast<int>(ActiveToolCode::KBrightness), m_brushSize); }
    /// The extraction mode's two-way switch: segment 0 or 1; others do nothing.
    void pickOneForExtractionMode(int selectedSegment);
    /// A downloaded archive is ready for the open Textures or Frames tool.
    void onExpansionFileDownloaded();

    [[nodiscard]] PhotoEditorMenuType activeMenu() const { return m_activeMenu; }
    [[nodiscard]] PhotoEditorMenuType prevActiveMenu() const { return m_prevActiveMenu; }
    [[nodiscard]] HelpToolNumber helpTool() const { return m_helpTool; }
    [[nodiscard]] int selectedTool() const { return m_selectedTool; }
    [[nodiscard]] int brushSize() const { return m_brushSize; }
    [[nodiscard]] int extractionMode() const { return m_extractionMode; }
    [[nodiscard]] int importImageMode() const { return m_importImageMode; }
    [[nodiscard]] bool saveAlpha() const { return m_saveAlpha; }
    [[nodiscard]] int activeAlgorithm() const { return m_activeAlgorithm; }
    [[nodiscard]] bool additionalToolbarHidden() const { return m_additionalToolbarHidden; }
    [[nodiscard]] int lastShownGLElement() const { return m_lastShownGLElement; }
    [[nodiscard]] int lastSelectedTab() const { return m_lastSelectedTab; }
    void setLastShowHelpTip(int element) { m_lastShownGLElement = element; }
    void setLastSelectedTab(int tab) { m_lastSelectedTab = tab; }

private:
    double editorAction(int id, double a, double b);
    void setHelpTool(HelpToolNumber tool, bool always = false);
    bool hasFreeDiskSpace();
    void showFirstLaunchHint(int hint);
    void selectMarkingTool(ActiveToolCode code);

    Hooks m_hooks;
    /// The tool last chosen while a save ran.
    std::optional<PhotoEditorMenuType> m_heldSwitch;
    PhotoEditorMenuType m_activeMenu = PhotoEditorMenuType::KNone;
    PhotoEditorMenuType m_prevActiveMenu = PhotoEditorMenuType::KNone;
    HelpToolNumber m_helpTool = HelpToolNumber::KNone;
    int m_selectedTool = 0;
    int m_brushSize = 0;
    int m_extractionMode = 0;
    int m_lastShownGLElement = 0;
    int m_lastSelectedTab = 0;
    int m_activeAlgorithm = 0;
    int m_importImageMode = 0;
    bool m_saveAlpha = false;
    bool m_additionalToolbarHidden = false;
    platform::DelayedCalls m_toolbarTimer;
    platform::DelayedCalls m_eraseAll;
};

}  // namespace app
