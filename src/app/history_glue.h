#pragma once

#include "opengl/photoeditor/photo_editor_action_id.h"
#include "platform/ui/image.h"
#include "platform/ui/types.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class View;
}

namespace app {

class MainViewController;

/// What the history panel asks of the main screen: its buttons and rows
/// turned into editor calls. The panel holds it without owning it.
class HistoryDelegate {
public:
    virtual ~HistoryDelegate() = default;

    virtual void onUndo() = 0;
    virtual void onRedo() = 0;
    virtual void onShowOriginal() = 0;
    virtual void onHideOriginal() = 0;
    virtual int getNumHistoryItems() = 0;
    /// −1 for none.
    virtual int getCurrentHistoryIndex() = 0;
    /// One row: its localised title and, when the step has one, its picture.
    struct ItemData {
        std::string title;
        std::optional<ui::Image> picture;
    };
    virtual ItemData getHistoryItemData(int index) = 0;
    virtual void revertToHistoryItem(int index) = 0;
    virtual void onHistoryExpanded() = 0;
    virtual void onHistoryCollapsed() = 0;
    virtual void onStartAnimatedExpanding() = 0;
    virtual void onStartMovingButton() = 0;
    virtual void onFinishMovingButton() = 0;
};

/// What the main screen asks of the history panel.
class HistoryPanel {
public:
    virtual ~HistoryPanel() = default;

    virtual ui::View& view() = 0;
    /// Reloads every row.
    virtual void refreshHistory() = 0;
    /// Moves the highlight to the current step; reloads the rows when their
    /// number changed.
    virtual void refreshHistorySelection() = 0;
    virtual void expandWithAnimation(bool animated) = 0;
    virtual void collapseWithAnimation(bool animated) = 0;
    virtual bool isHistoryExpanded() const = 0;
    virtual bool isLastMovingUp() const { return false; }
};

/// Undo, redo and the history panel's side on the main screen. Undo and redo
/// inside a tool are the tool's own; with the desktop tool they are a revert
/// to the neighbouring history step, which leaves the current tool, jumps on
/// a worker that holds the GL lock, and redraws and saves the editing
/// session when it is done. The frame timer stands still and rotation waits
/// meanwhile, under the "Processing..." cursor.
///
/// Owned by the main view controller. Main thread; the jump runs on a worker
/// owned by the background tasks.
class HistoryGlue final : public HistoryDelegate {
public:
    explicit HistoryGlue(MainViewController& controller) : m_controller(controller) {}

    /// The panel, once there is one; null to forget it. Not owned.
    void setPanel(HistoryPanel* panel) { m_panel = panel; }
    HistoryPanel* panel() const { return m_panel; }
    /// Where the panel's view stands when shown.
    void setHistoryPosition(ui::Point position) { m_historyPosition = position; }
    /// The resting handle beside the panel on a phone in portrait; may be null.
    void setRestHandle(std::shared_ptr<ui::View> handle) { m_restHandle = std::move(handle); }

    // HistoryDelegate.
    void onUndo() override;
    void onRedo() override;
    void onShowOriginal() override;
    void onHideOriginal() override;
    int getNumHistoryItems() override;
    int getCurrentHistoryIndex() override;
    ItemData getHistoryItemData(int index) override;
    void revertToHistoryItem(int index) override;
    void onHistoryExpanded() override;
    void onHistoryCollapsed() override;
    void onStartAnimatedExpanding() override;
    void onStartMovingButton() override;
    void onFinishMovingButton() override;

    // For the rest of the shell.
    void refreshHistory();
    void showHistory();
    void hideHistory();
    void expandHistory();
    void collapseHistory();
    bool isHistoryExpanded() const;
    /// Enters the current tool again.
    void onReset();

    /// True while a revert asks the editor to leave the current tool: the
    /// unapplied-changes question then remembers the revert for later.
    bool isGoingToRevertToHistoryItem() const { return m_isGoingToRevertToHistoryItem; }
    /// The step of the last revert request, resumed after applying.
    int selectedHistoryItem() const { return m_selectedHistoryItem; }
    /// Whether a revert is between its request and its end.
    bool isReverting() const { return m_reverting; }

private:
    void revertToHistoryItemInBackground(int index);
    /// `finished` false: the jump threw on the worker.
    void revertToHistoryItemDone(bool finished);
    /// Undo or redo inside a tool: the crop caption and the highlight follow.
    void afterToolUndoOrRedo();
    /// Runs a tool's undo (`back`) or redo; one that cannot read its step says so.
    void stepInTool(const std::function<void()>& step, bool back);
    /// A step next to the current one that could not be read: the button
    /// that goes there is dark until the history moves again.
    void forgoUnreachableStep(bool back);
    void refreshHistorySelection();
    /// Actions 102, 103, 128 as the device and orientation call for.
    void sendMenuAction(PhotoEditorActionId action);
    bool isPhoneInPortrait() const;

    MainViewController& m_controller;
    HistoryPanel* m_panel = nullptr;
    std::shared_ptr<ui::View> m_restHandle;
    ui::Point m_historyPosition{0, 0};
    bool m_isGoingToRevertToHistoryItem = false;
    int m_selectedHistoryItem = 0;
    /// The current row when the jump under way began.
    int m_jumpFrom = -1;
    bool m_reverting = false;
};

}  // namespace app
