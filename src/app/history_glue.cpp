#include "app/history_glue.h"

#include "app/history_menu_view_controller.h"
#include "app/main_view_controller.h"
#include "app/open_gl_retouch_view.h"
#include "base/log.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/history_provider.h"
#include "opengl/photoeditor/photo_editor.h"
#include "platform/localization.h"
#include "platform/ui/animation.h"
#include "platform/ui/view.h"
#include "settings/sys_info.h"
#include "settings/usage_stats_manager.h"

#include <algorithm>
#include <cstdlib>

namespace app {

using enum PhotoEditorActionId;

namespace {

constexpr double kSlideDuration = 0.3;

/// What the user reads when a jump through the history could not be made.
constexpr const char* kJumpFailed = "The history step could not be restored.";
constexpr const char* kOriginalNotShown = "The original image could not be shown.";
/// What the user reads when a step read back from the last session names
/// what the photo does not have.
constexpr const char* kSessionDamaged = "The last editing session could not be restored.";

// The history belongs to the open photo: before the first one opens (the
// panel's table loads as it is built, on the welcome screen) there is none
// to ask for.
bool hasHistory(const PhotoEditor& editor)
{
    const PhotoEditorMenuType menu = editor.getActiveMenu();
    return menu != PhotoEditorMenuType::KNone && menu != PhotoEditorMenuType::KFirstScreen;
}

}  // namespace

// Undo and redo.

void HistoryGlue::onUndo()
{
    PhotoEditor* editor = m_controller.editor();
    if (!editor || m_reverting)
        return;
    if (m_controller.activeMenu() == PhotoEditorMenuType::KDesktop) {
        revertToHistoryItem(std::max(getCurrentHistoryIndex() - 1, 0));
        return;
    }
    stepInTool([editor] { editor->undo(); }, true);
}

void HistoryGlue::onRedo()
{
    PhotoEditor* editor = m_controller.editor();
    if (!editor || m_reverting)
        return;
    if (m_controller.activeMenu() == PhotoEditorMenuType::KDesktop) {
        const int current = getCurrentHistoryIndex();
        const int next = current < 0 ? 1 : current + 1;
        revertToHistoryItem(std::min(getNumHistoryItems() - 1, next));
        return;
    }
    stepInTool([editor] { editor->redo(); }, false);
}

void HistoryGlue::stepInTool(const std::function<void()>& step, bool back)
{
    // What the panel over the canvas shows (a slider's value, a texture's
    // name) describes the state being left: it goes at once, and only what
    // the step itself shows comes up.
    m_controller.canvasControls().hideVisibleTooltip(false);
    try {
        step();
    } catch (const PhotoEditorError& error) {
        // A step whose undo data cannot be read is not taken: the photo and
        // the session on disk stay as they were.
        BRELVO_WARN("The step could not be taken: %s", error.what());
        refreshHistorySelection();
        forgoUnreachableStep(back);
        m_controller.notify(error.code() == PhotoEditorErrorCode::KDamagedSession ? kSessionDamaged : kJumpFailed);
        return;
    }
    afterToolUndoOrRedo();
}

void HistoryGlue::forgoUnreachableStep(bool back)
{
    HistoryMenuViewController* panel = m_controller.canvasControls().historyPanel();
    if (!panel)
        return;
    if (back)
        panel->setUndoEnabled(false);
    else
        panel->setRedoEnabled(false);
}

void HistoryGlue::afterToolUndoOrRedo()
{
    // The crop's caption names the frame's size, which undo and redo change.
    if (m_controller.activeMenu() == PhotoEditorMenuType::KMagicCrop)
        m_controller.toolCaptions().CroppingInAction();
    refreshHistorySelection();
}

void HistoryGlue::onShowOriginal()
{
    m_controller.canvasControls().showOriginalCaption();
    PhotoEditor* editor = m_controller.editor();
    if (!editor)
        return;
    try {
        const GLLock::Scope gl;
        editor->showOriginal(true);
    } catch (const PhotoEditorError& error) {
        // Neither copy of the original could be read: the photo stays on
        // screen as it is, and the press says why once.
        BRELVO_WARN("The original could not be shown: %s", error.what());
        m_controller.canvasControls().hideOriginalCaption();
        {
            const GLLock::Scope gl;
            editor->showOriginal(false);
        }
        m_controller.notify(kOriginalNotShown);
    }
}

void HistoryGlue::onHideOriginal()
{
    m_controller.canvasControls().hideOriginalCaption();
    if (PhotoEditor* editor = m_controller.editor()) {
        const GLLock::Scope gl;
        editor->showOriginal(false);
    }
}

int HistoryGlue::getNumHistoryItems()
{
    PhotoEditor* editor = m_controller.editor();
    if (!editor || !hasHistory(*editor))
        return 0;
    const GLLock::Scope gl;
    return editor->getHistoryCount();
}

int HistoryGlue::getCurrentHistoryIndex()
{
    PhotoEditor* editor = m_controller.editor();
    if (!editor || !hasHistory(*editor))
        return -1;
    const GLLock::Scope gl;
    return editor->getCurrentHistoryIndex();
}

HistoryDelegate::ItemData HistoryGlue::getHistoryItemData(int index)
{
    ItemData data;
    PhotoEditor* editor = m_controller.editor();
    if (!editor || index < 0 || index >= getNumHistoryItems())
        return data;
    HistoryItem item;
    {
        const GLLock::Scope gl;
        editor->getHistoryItem(index, item);
    }
    data.title = platform::Localization::shared().localizedString(item.caption);
    const std::size_t bytes = static_cast<std::size_t>(std::max(item.width, 0)) * std::max(item.height, 0) * 4;
    // A step without a usable thumbnail is a row with its title only.
    if (item.width > 0 && item.height > 0 && item.thumbnail.size() >= bytes)
        data.picture = ui::Image::fromRGBA(item.width, item.height, item.thumbnail);
    return data;
}

// Reverting to a step.

void HistoryGlue::revertToHistoryItem(int index)
{
    PhotoEditor* editor = m_controller.editor();
    // Without a photo (a fresh start) there is no step to go to.
    if (!editor || m_reverting || index < 0 || index >= getNumHistoryItems())
        return;
    m_reverting = true;
    m_controller.waitingCursors().DisplayRenderMessage();
    m_controller.stopAnimation();
    m_isGoingToRevertToHistoryItem = true;
    m_selectedHistoryItem = index;
    // At the original the desktop names no step current: its row is the first.
    m_jumpFrom = std::max(getCurrentHistoryIndex(), 0);
    if (UsageStatsManager::getIsUsageStatsEnabled()) {
        const char* where = index == 0 ? "first" : index == getNumHistoryItems() - 1 ? "last" : "middle";
        UsageStatsManager::logEvent("History", {{"item", where}});
    }
    // The desktop tool owns the global history; the editor asks whether the
    // current tool may go, which may put the unapplied-changes question.
    bool switched = false;
    bool failed = false;
    try {
        switched = editor->switchToMenu(PhotoEditorMenuType::KDesktop, false);
    } catch (const PhotoEditorError& error) {
        // The tool that leaves could not read what it puts back.
        BRELVO_WARN("The history step could not be reached: %s", error.what());
        failed = true;
    }
    m_isGoingToRevertToHistoryItem = false;
    if (switched) {
        revertToHistoryItemInBackground(index);
        return;
    }
    if (failed)
        m_controller.notify(kJumpFailed);
    m_reverting = false;
    refreshHistorySelection();
    m_controller.startAnimation();
    m_controller.waitingCursors().RemoveRenderMessage();
}

void HistoryGlue::revertToHistoryItemInBackground(int index)
{
    PhotoEditor* editor = m_controller.editor();
    m_controller.backgroundTasks().runTask(
        [editor, index] {
            // The jump holds the GL lock throughout; the stopped frame loop
            // only ever tries it.
            const GLLock::Scope gl;
            editor->revertToHistoryItem(index);
        },
        [this](bool finished) { revertToHistoryItemDone(finished); });
}

void HistoryGlue::revertToHistoryItemDone(bool finished)
{
    m_reverting = false;
    if (OpenGLRetouchView* view = m_controller.retouchView()) {
        view->restartTimer();
        view->drawViewByTimer();
    }
    m_controller.waitingCursors().RemoveRenderMessage();
    refreshHistorySelection();
    if (!finished) {
        // A jump that stopped half way (a full disk, a step's file that
        // cannot be read) is not written over the session on disk, which
        // still holds the last whole state. A refused step next to the
        // current one is not offered by Undo or Redo again.
        if (std::max(getCurrentHistoryIndex(), 0) == m_jumpFrom && std::abs(m_selectedHistoryItem - m_jumpFrom) == 1)
            forgoUnreachableStep(m_selectedHistoryItem < m_jumpFrom);
        m_controller.notify(kJumpFailed);
        return;
    }
    if (PhotoEditor* editor = m_controller.editor())
        editor->saveSession();
}

// The panel.

void HistoryGlue::refreshHistory()
{
    if (m_panel)
        m_panel->refreshHistory();
}

void HistoryGlue::refreshHistorySelection()
{
    if (m_panel)
        m_panel->refreshHistorySelection();
}

void HistoryGlue::showHistory()
{
    if (!m_panel)
        return;
    ui::View& panel = m_panel->view();
    ui::animate(kSlideDuration, [&] {
        panel.setFrame({m_historyPosition.x, m_historyPosition.y, panel.frame().width, panel.frame().height});
        if (m_restHandle) {
            const ui::Rect handle = m_restHandle->frame();
            m_restHandle->setFrame(
                {m_historyPosition.x + panel.frame().width, panel.frame().y, handle.width, handle.height});
        }
    });
}

void HistoryGlue::hideHistory()
{
    if (!m_panel)
        return;
    ui::View& panel = m_panel->view();
    const double handleWidth = m_restHandle ? m_restHandle->frame().width : 0;
    ui::animate(kSlideDuration, [&] {
        const ui::Rect frame = panel.frame();
        panel.setFrame({-(frame.width + handleWidth), frame.y, frame.width, frame.height});
        if (m_restHandle) {
            const ui::Rect handle = m_restHandle->frame();
            m_restHandle->setFrame({-handleWidth, frame.y, handle.width, handle.height});
        }
    });
}

void HistoryGlue::expandHistory()
{
    if (m_panel)
        m_panel->expandWithAnimation(true);
}

void HistoryGlue::collapseHistory()
{
    if (m_panel)
        m_panel->collapseWithAnimation(true);
}

bool HistoryGlue::isHistoryExpanded() const { return m_panel && m_panel->isHistoryExpanded(); }

void HistoryGlue::onReset()
{
    if (PhotoEditor* editor = m_controller.editor())
        editor->switchToMenu(m_controller.activeMenu(), false);
}

// The on-canvas menus under the open list: a tablet has room for both; a
// phone held upright only loses its drop-down lists, one held sideways its
// sub-menus too.

bool HistoryGlue::isPhoneInPortrait() const
{
    const int orientation = m_controller.getInterfaceOrientation();
    return orientation == 0 || orientation == 1;
}

void HistoryGlue::sendMenuAction(PhotoEditorActionId action)
{
    m_controller.performPhotoEditorAction(action);
}

void HistoryGlue::onStartAnimatedExpanding()
{
    const bool tablet = SysInfo::sharedInfo().getIsiPadDevice();
    sendMenuAction(tablet || isPhoneInPortrait() ? KCloseDropDownLists
                                                 : KHideControls);
}

void HistoryGlue::onHistoryExpanded()
{
    refreshHistory();
    if (SysInfo::sharedInfo().getIsiPadDevice())
        return;
    sendMenuAction(isPhoneInPortrait() ? KCloseDropDownLists : KHideControls);
}

void HistoryGlue::onHistoryCollapsed()
{
    if (!SysInfo::sharedInfo().getIsiPadDevice())
        sendMenuAction(KShowControls);
}

void HistoryGlue::onStartMovingButton()
{
    sendMenuAction(SysInfo::sharedInfo().getIsiPadDevice() ? KCloseDropDownLists
                                                           : KHideControls);
}

void HistoryGlue::onFinishMovingButton()
{
    if (!SysInfo::sharedInfo().getIsiPadDevice() && m_panel && m_panel->isLastMovingUp())
        sendMenuAction(KShowControls);
}

}  // namespace app
