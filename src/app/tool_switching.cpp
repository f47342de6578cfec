/*
 * Carries a tool choice to the editor and brings the rest of the main screen into line once a new
 * menu is reported. onToolButton only asks for the switch; m_activeMenu and m_prevActiveMenu
 * change in activeMenuChanged, which uses the tables below to pick the hint flag, help tool and
 * title. The help tool set there then decides which help button and hint setActiveTool chooses for
 * a sub-tool. The Retouch and Optimize commands check the free disk and the selection before they
 * start processing.
 */
#include "app/tool_switching.h"

#include "base/log.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "platform/localization.h"
#include "settings/settings.h"

#include <cmath>
#include <iterator>
#include <optional>
#include <utility>

namespace app {

using enum PhotoEditorActionId;
using settings::HintFlag;

namespace {

constexpr double kHistoryFadeSeconds = 0.15;
/// Below half a megabyte free, marking and removing stop.
constexpr double kLowDiskMegabytes = 0.5;

struct MenuRule {
    PhotoEditorMenuType menu;
    std::optional<HintFlag> menuFlag;  // cleared when the tool opens
    std::optional<HelpToolNumber> helpTool;
    const char* title;                 // localisation key of the tool's title
};

// Brushes has no help tool, so opening it leaves m_helpTool as the previous menu set it. The
// titles are lookup keys, so the space at the end of "Move Me " belongs to the key.
constexpr MenuRule kMenuRules[] = {
    {PhotoEditorMenuType::KRetouch, HintFlag::KRetouchMenu, HelpToolNumber::KRetouch, "Retouch"},
    {PhotoEditorMenuType::KClonestamp, HintFlag::KCloneStampMenu, HelpToolNumber::KClonestamp, "Clone Stamp"},
    {PhotoEditorMenuType::KMagicCrop, HintFlag::KMagicCropMenu, HelpToolNumber::KMagicCrop, "Magic Crop"},
    {PhotoEditorMenuType::KFilters, HintFlag::KFiltersMenu, HelpToolNumber::KFilters, "Filters"},
    {PhotoEditorMenuType::KMoveMe, HintFlag::KMoveMeMenu, HelpToolNumber::KMoveMe, "Move Me "},
    {PhotoEditorMenuType::KToneAndColor, HintFlag::KToneAndColorMenu, HelpToolNumber::KToneAndColor, "Tone & Color"},
    {PhotoEditorMenuType::KBrushes, std::nullopt, std::nullopt, "Brushes"},
    {PhotoEditorMenuType::KTextures, HintFlag::KTexturesMenu, HelpToolNumber::KTextures, "Textures"},
    {PhotoEditorMenuType::KFrames, HintFlag::KFramesMenu, HelpToolNumber::KFrames, "Frames"},
};

const MenuRule* ruleOf(PhotoEditorMenuType menu)
{
    for (const MenuRule& rule : kMenuRules)
        if (rule.menu == menu)
            return &rule;
    return nullptr;
}

// The values index the `specs` array in hintSpec, so both must keep the same order.
enum HintId : int {
    KRetouchBrushPanelHint,
    KRetouchEraserPanelHint,
    KCloneEraserPanelHint,
    KMoveMeEraserPanelHint,
    KMoveMeBrushPanelHint,
    KMoveMeStartHint,
    KToneAndColorStartHint,
};

// `hint` must be a HintId, as the index is not checked. The table is built on the first call and
// lives on, so the returned reference stays valid.
const FirstLaunchHint& hintSpec(int hint)
{
    static const FirstLaunchHint specs[] = {
        {HintFlag::KRetouchBrushRightPanel, {HintFlag::KMoveMeBrushRightPanel, HintFlag::KCloneBrushRightPanel}, 6,
         2000, {}, {48}},
        {HintFlag::KRetouchEraserRightPanel, {HintFlag::KMoveMeEraserRightPanel, HintFlag::KCloneEraserRightPanel},
         6, 2001, {49}, {47, 49}},
        {HintFlag::KCloneEraserRightPanel, {HintFlag::KRetouchEraserRightPanel, HintFlag::KMoveMeEraserRightPanel},
         17, 2002, {2002}, {2002}},
        {HintFlag::KMoveMeEraserRightPanel, {HintFlag::KRetouchEraserRightPanel, HintFlag::KCloneEraserRightPanel},
         20, 2001, {49}, {47, 49}},
        {HintFlag::KMoveMeBrushRightPanel, {HintFlag::KRetouchBrushRightPanel, HintFlag::KCloneBrushRightPanel}, 6,
         2000, {48}, {48}},
        {HintFlag::KMoveMeSelectionLeftMenu, {}, 20, 2016, {21}, {21}},
        {HintFlag::KToneAndColorAdjustLeftMenu, {}, 9, 2016, {7}, {7, 11}},
    };
    return specs[hint];
}

/// What a sub-tool code means to the help record in each tool: the button
/// it stands for and the hint it may show.
struct ButtonRule {
    HelpToolNumber tool;
    ActiveToolCode code;
    int button;
    std::optional<int> hint;
};

// One code can mean different things by tool: 65, the eraser, leads to a different hint in
// Retouch, Clone Stamp and Move Me. In Clone Stamp the brush and the source share button 0.
constexpr ButtonRule kButtonRules[] = {
    {HelpToolNumber::KRetouch, ActiveToolCode::KLasso, 2, std::nullopt},
    {HelpToolNumber::KRetouch, ActiveToolCode::KEraser, 1, KRetouchEraserPanelHint},
    {HelpToolNumber::KRetouch, ActiveToolCode::KBrush, 0, KRetouchBrushPanelHint},
    {HelpToolNumber::KClonestamp, ActiveToolCode::KBrush, 0, std::nullopt},
    {HelpToolNumber::KClonestamp, ActiveToolCode::KCloneSource, 0, std::nullopt},
    {HelpToolNumber::KClonestamp, ActiveToolCode::KEraser, 1, KCloneEraserPanelHint},
    {HelpToolNumber::KMoveMe, ActiveToolCode::KEraser, 1, KMoveMeEraserPanelHint},
    {HelpToolNumber::KMoveMe, ActiveToolCode::KBrush, 0, KMoveMeBrushPanelHint},
};

std::string localized(const char* key) { return platform::Localization::shared().localizedString(key); }

}  // namespace

ToolSwitching::ToolSwitching(Hooks hooks) : m_hooks(std::move(hooks)) {}

double ToolSwitching::editorAction(int id, double a, double b)
{
    PhotoEditor* editor = m_hooks.editor ? m_hooks.editor() : nullptr;
    return editor ? editor->performAction(static_cast<PhotoEditorActionId>(id), a, b) : kActionNotTaken;
}

void ToolSwitching::onToolButton(PhotoEditorMenuType menu)
{
    // The tool that leaves may take its changes back, which would change the
    // photo under the save's worker: the switch waits for the save's end.
    if (m_hooks.isSaving && m_hooks.isSaving()) {
        // There is one slot: choosing Filters and then Frames during a save leaves only Frames to
        // open.
        m_heldSwitch = menu;
        return;
    }
    PhotoEditor* editor = m_hooks.editor ? m_hooks.editor() : nullptr;
    if (!editor)
        return;
    // Holds a localisation key; empty means that neither error was caught. The alert waits until
    // the ring has been dealt with.
    std::string failure;
    try {
        editor->switchToMenu(menu, false);
    } catch (const PEToolNotOpenedError& error) {
        // The tool did not start: the editor is back on the desktop.
        BRELVO_WARN("the tool could not be opened: %s", error.what());
        failure = PhotoEditorUserInterface::kToolNotOpened;
    } catch (const PhotoEditorError& error) {
        // The tool could not take its changes back: it stays as it was.
        BRELVO_WARN("the tool could not be left: %s", error.what());
        failure = PhotoEditorUserInterface::kChangesNotUndone;
    }
    // A choice that did not open its tool leaves no ring open over the
    // tool that is current.
    if (editor->getActiveMenu() != menu && m_hooks.closeToolsRing)
        m_hooks.closeToolsRing();
    if (!failure.empty() && m_hooks.alert)
        m_hooks.alert(std::string(), localized(failure.c_str()));
}

void ToolSwitching::saveEnded()
{
    // The slot is emptied before the call, so if another save is already running, onToolButton can
    // hold the choice again without it being wiped afterwards.
    if (const std::optional<PhotoEditorMenuType> held = std::exchange(m_heldSwitch, std::nullopt))
        onToolButton(*held);
}

void ToolSwitching::onSelectToolButton(double menuType)
{
    const double type = std::isfinite(menuType) ? std::trunc(menuType) : 0;
    // The range is tested on the double, before the cast to int, which is undefined for values
    // that do not fit. 3.7 has become 3 and opens that type; NaN has become 0 and 1e12 is too
    // large, so both lead to the desktop.
    const bool tool = type >= static_cast<int>(PhotoEditorMenuType::KFirstScreen) && type <= kLastMenuType;
    onToolButton(tool ? static_cast<PhotoEditorMenuType>(static_cast<int>(type)) : PhotoEditorMenuType::KDesktop);
}

void ToolSwitching::setHelpTool(HelpToolNumber tool, bool always)
{
    // Setting the same tool again would reset its help record, so it is skipped unless `always` is
    // set, as it is for the desktop.
    if (tool == m_helpTool && !always)
        return;
    m_helpTool = tool;
    if (m_hooks.setHelpTool)
        m_hooks.setHelpTool(tool);
}

void ToolSwitching::activeMenuChanged(PhotoEditorMenuType menu)
{
    if (m_hooks.updateCanvasTime)
        m_hooks.updateCanvasTime();
    // Saved before the overwrite: the welcome-screen test further down needs the menu that was
    // left.
    m_prevActiveMenu = m_activeMenu;
    m_activeMenu = menu;
    const bool desktopOrWelcome = menu == PhotoEditorMenuType::KDesktop || menu == PhotoEditorMenuType::KFirstScreen;
    if (!desktopOrWelcome && m_hooks.collapseHistory)
        m_hooks.collapseHistory();
    editorAction(static_cast<int>(KSelectToolButton), static_cast<int>(menu), 0);

    Settings& settings = Settings::sharedSettings();
    if (menu == PhotoEditorMenuType::KDesktop) {
        setHelpTool(HelpToolNumber::KNone, true);
    } else if (menu == PhotoEditorMenuType::KFirstScreen) {
        if (m_hooks.showFirstScreenButtons)
            m_hooks.showFirstScreenButtons();
        if (m_hooks.fadeHistory)
            m_hooks.fadeHistory(0, kHistoryFadeSeconds);
    } else if (const MenuRule* rule = ruleOf(menu)) {
        if (rule->menuFlag && settings.hintFlag(*rule->menuFlag))
            settings.setHintFlag(*rule->menuFlag, false);
        // Comes before the hints below, because showFirstLaunchHint passes m_helpTool on.
        if (rule->helpTool)
            setHelpTool(*rule->helpTool);
        if (menu == PhotoEditorMenuType::KMoveMe)
            showFirstLaunchHint(KMoveMeStartHint);
        if (menu == PhotoEditorMenuType::KToneAndColor) {
            m_lastShownGLElement = 1;
            m_lastSelectedTab = 1;
            showFirstLaunchHint(KToneAndColorStartHint);
        }
    }

    // Leaving the welcome screen for a tool or the desktop brings the history back.
    if (m_prevActiveMenu == PhotoEditorMenuType::KFirstScreen && menu != PhotoEditorMenuType::KNone &&
        menu != PhotoEditorMenuType::KFirstScreen) {
        // Whatever road left it (Escape, a new photo), its controls go with it.
        if (m_hooks.hideFirstScreenButtons)
            m_hooks.hideFirstScreenButtons();
        if (m_hooks.revealDeferredHistory)
            m_hooks.revealDeferredHistory();
        if (m_hooks.fadeHistory)
            m_hooks.fadeHistory(1, kHistoryFadeSeconds);
    }
    // Shows nothing for the desktop and the welcome screen, which have no rule.
    displayCurrentMenuTitle();
}

void ToolSwitching::displayCurrentMenuTitle()
{
    const MenuRule* rule = ruleOf(m_activeMenu);
    if (rule && m_hooks.showTitle)
        m_hooks.showTitle(localized(rule->title));
}

void ToolSwitching::showFirstLaunchHint(int hint)
{
    const bool tablet = m_hooks.isTablet && m_hooks.isTablet();
    if (const std::optional<HintRequest> request = takeFirstLaunchHint(hintSpec(hint), tablet, m_helpTool))
        if (m_hooks.showHint)
            m_hooks.showHint(*request);
}

void ToolSwitching::setActiveTool(int code, int size)
{
    // Remembered so that buttons which choose a sub-tool without a size, such as onMoveSelected,
    // can send the last one again.
    m_brushSize = size;
    editorAction(static_cast<int>(KSetActiveTool), static_cast<unsigned>(code), size);
    // Set after the editor's call, so the code asked for stands even if changeActiveToolTo runs
    // during it.
    m_selectedTool = code;
    // A row must match both the help tool and the code. With KRetouch, code 65 sets button 1 and
    // asks for the eraser hint; with KFilters no row matches and the help button stays as it is.
    for (const ButtonRule& rule : kButtonRules) {
        if (rule.tool != m_helpTool || static_cast<int>(rule.code) != code)
            continue;
        if (m_hooks.setHelpButton)
            m_hooks.setHelpButton(rule.button);
        if (rule.hint)
            showFirstLaunchHint(*rule.hint);
        return;
    }
}

void ToolSwitching::setActiveExtractionMode(int mode)
{
    m_extractionMode = mode;
    editorAction(static_cast<int>(KSetExtractionMode), mode, 0);
}

bool ToolSwitching::hasFreeDiskSpace()
{
    // Without a hook the largest 64-bit value is used, which counts as enough space. The limit
    // itself passes: 524288 bytes are 0.5 megabytes, while 524287 raise the alert.
    const std::uint64_t free = m_hooks.freeDiskSpace ? m_hooks.freeDiskSpace() : ~std::uint64_t{0};
    if (static_cast<double>(free) / 1048576.0 >= kLowDiskMegabytes)
        return true;
    if (m_hooks.alert)
        m_hooks.alert(localized("Error"), localized("Low free disk space"));
    return false;
}

void ToolSwitching::onRetouchSelected(bool showMessage)
{
    if (!hasFreeDiskSpace())
        return;
    hideAdditionalToolbar();
    // Checked apart from the query below, since without an editor editorAction gives
    // kActionNotTaken, which says nothing about a selection.
    if (!m_hooks.editor || !m_hooks.editor())
        return;
    const double marked = editorAction(static_cast<int>(KHasSelection), 0, 0);
    if (marked == 0)
        return;
    // Set before the hook runs: processImage is given only the message flag, so the choice of
    // algorithm has to be read from activeAlgorithm().
    m_activeAlgorithm = static_cast<int>(KRunRetouch);
    if (m_hooks.processImage)
        m_hooks.processImage(showMessage);
}

void ToolSwitching::onOptimizeSelectionPressed()
{
    if (!hasFreeDiskSpace())
        return;
    hideAdditionalToolbar();
    if (!m_hooks.editor || !m_hooks.editor())
        return;
    if (editorAction(static_cast<int>(KHasSelection), 0, 0) == 0)
        return;
    m_activeAlgorithm = static_cast<int>(KOptimizeSelection);
    if (m_hooks.processImage)
        m_hooks.processImage(true);
}

void ToolSwitching::onAddImageSelected(bool asLayer, bool keepAlpha)
{
    // Stored as well as passed on, so the choice can still be read after the gallery has been
    // opened.
    m_importImageMode = asLayer ? 2 : 1;
    m_saveAlpha = keepAlpha;
    if (m_hooks.loadImageFromGallery)
        m_hooks.loadImageFromGallery(m_importImageMode, m_saveAlpha);
}

void ToolSwitching::clearAll() { editorAction(static_cast<int>(KClearSelection), 0, 0); }

void ToolSwitching::EraseAll()
{
    constexpr double kAfterHighlight = 0.01;
    // A second press replaces the pending call, so one clear follows. The callback holds `this`,
    // so the object must stay at its address while a call is pending.
    m_eraseAll.cancelAll();
    m_eraseAll.after(kAfterHighlight, [this] { clearAll(); });
}

void ToolSwitching::hideAdditionalToolbar()
{
    m_additionalToolbarHidden = true;
    if (m_hooks.hideRadiusInfo)
        m_hooks.hideRadiusInfo();
    // Matters when a command hides the toolbar: a countdown still running would otherwise hide it
    // all a second time later.
    m_toolbarTimer.cancelAll();
}

void ToolSwitching::StartToolbarCountdown()
{
    constexpr double kToolbarSeconds = 2.0;
    // Restarts the wait: calls at 0 and 1.5 seconds hide the toolbar at 3.5, not at 2.
    m_toolbarTimer.cancelAll();
    m_toolbarTimer.after(kToolbarSeconds, [this] { hideAdditionalToolbar(); });
}

void ToolSwitching::selectMarkingTool(ActiveToolCode code)
{
    // When space is short the current sub-tool stays selected. The size sent is the one last given
    // to setActiveTool.
    if (hasFreeDiskSpace())
        setActiveTool(static_cast<int>(code), m_brushSize);
}

void ToolSwitching::pickOneForExtractionMode(int selectedSegment)
{
    // Another value, such as -1, is dropped and the current mode stays.
    if (selectedSegment == 0 || selectedSegment == 1)
        setActiveExtractionMode(selectedSegment == 1 ? 1 : 0);
}

void ToolSwitching::onExpansionFileDownloaded() { editorAction(static_cast<int>(KExpansionFileDownloaded), 0, 0); }

}  // namespace app
