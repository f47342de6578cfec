#pragma once

#include "app/history_glue.h"
#include "platform/run_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "settings/bundle_images.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace app {

/// What the history panel's layout depends on.
struct HistoryPanelDevice {
    bool tablet = true;
    bool retina = false;
    /// The large phones' layout factor; 1 elsewhere.
    double layoutFactor = 1;
    /// Whether the device is held upright (the large phones' strip widens then).
    std::function<bool()> isPortrait;

    static HistoryPanelDevice current();
    settings::PictureDevice pictures() const { return {tablet, retina}; }
};

/// One row of the history list: the step's thumbnail in its frame, and its
/// number and title on a caption plate. A double-line cell wraps its title
/// onto two lines on a plate as high as the frame.
class HistoryVirtualCell final : public ui::TableViewCell {
public:
    HistoryVirtualCell(std::string identifier, bool doubleLine);

    std::shared_ptr<ui::ImageView> historyImg;
    std::shared_ptr<ui::ImageView> frameImg;
    std::shared_ptr<ui::ImageView> historyLblBgImg;
    std::shared_ptr<ui::Label> historyLbl;
    std::shared_ptr<ui::Label> numberLbl;
    bool doubleLine = false;
    /// Holds the cell's views below the spacer that separates the rows.
    std::shared_ptr<ui::View> body;
};

/// The control strip over the main screen's canvas: five buttons (history,
/// show original, undo, redo, help) on a panel, and under them the list of
/// the document's history steps, which folds open and shut. Each row shows
/// the step's thumbnail, number and title; tapping it reverts the document
/// to that step. The panel knows nothing of the editor: what it shows and
/// does goes through its delegate, which must outlive it.
///
/// Main thread only; its delayed steps run on the main run loop.
class HistoryMenuViewController final : public HistoryPanel,
                                        private ui::TableViewDataSource,
                                        private ui::TableViewDelegate {
public:
    HistoryMenuViewController(HistoryDelegate* delegate, HistoryPanelDevice device = HistoryPanelDevice::current());
    ~HistoryMenuViewController() override;

    // HistoryPanel.
    ui::View& view() override { return *m_view; }
    void refreshHistory() override;
    void refreshHistorySelection() override;
    void expandWithAnimation(bool animated) override;
    void collapseWithAnimation(bool animated) override;
    bool isHistoryExpanded() const override { return m_fullExpanded; }
    bool isLastMovingUp() const override { return m_isMovingUp; }

    std::shared_ptr<ui::View> viewPointer() const { return m_view; }
    void setUndoEnabled(bool enabled);
    void setRedoEnabled(bool enabled);
    /// Every button off, while a stroke is drawn.
    void disableAllcontrols();
    /// History, show original and help on; undo and redo as last allowed.
    void enableAllControls();
    /// Forgets the items and empties the list.
    void clearHistory();
    void hideHistoryButtonAnimated(bool animated);
    void showHistoryButtonAnimated(bool animated);
    bool getHistoryButtonVisible() const;
    /// Widens the strip on the large phones held upright; back to the
    /// pictures' sizes otherwise.
    void resizeUndoPanel();
    int numberOfRows() const;
    /// Highlights a step and scrolls it to the middle of the list.
    void selectRowAtIndex(int index);
    void scrollOneRow();

    ui::Size getExpandedFrameSize() const { return m_expandedFrameSize; }
    ui::Size getCollapsedFrameSize() const { return m_collapsedFrameSize; }
    void setExpandedFrameSize(ui::Size size);
    void setCollapsedFrameSize(ui::Size size);
    /// The view takes the open or the shut size, keeping its origin.
    void updateFrameRect();

    /// A `side` × `side` picture of the centred square of `image`, at the
    /// screen's scale.
    static ui::Image CreateThumbnailWithSide(const ui::Image& image, int side, double scale);

    // The parts, for the main screen's layout and tests.
    ui::Button& historyButton() const { return *m_historyBtn; }
    ui::Button& originalButton() const { return *m_originalBtn; }
    ui::Button& undoButton() const { return *m_undoBtn; }
    ui::Button& redoButton() const { return *m_redoBtn; }
    ui::Button& helpButton() const { return *m_helpBtn; }
    ui::ImageView& undoPanel() const { return *m_undoPanel; }
    ui::TableView& tableView() const { return *m_historyView; }
    int selectedRow() const { return m_selectedRow; }
    /// Called by the help button (the delegate has no say in it).
    std::function<void()> onHelp;

private:
    class DragButton;

    void setDefaultValues();
    void repositionControl();
    void initUndoRedoPanel();
    void initHistoryTableView();
    /// Places the five buttons for layout factor `k` (1: the pictures' sizes).
    void layoutButtons(double k);
    double roundToPixels(double x) const;
    void updateExpandedSize();
    void expandHistoryContainer();
    void collapseHistoryContainer();
    void sendHistoryExpanded();
    void sendHistoryCollapsed();
    void setHistoryButtonImages(bool open);

    void historyBtnPressed();
    void historyBtnMoved();
    void historyBtnReleased();
    void originalBtnPressed();
    void originalBtnReleased();
    void hideHistoryButtonWithParameter(bool animated);
    void showHistoryButtonWithParameter(bool animated);

    ui::Image image(const std::string& name) const;
    std::string getCellIdentifier(bool doubleLine) const { return doubleLine ? "dl" : "l"; }
    std::shared_ptr<HistoryVirtualCell> createCell(bool doubleLine);
    void setCellSelected(HistoryVirtualCell& cell, bool selected) const;
    HistoryVirtualCell* visibleCell(int section) const;

    // ui::TableViewDataSource and ui::TableViewDelegate.
    int numberOfSections(ui::TableView&) override;
    int numberOfRows(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

    HistoryDelegate* m_delegate;
    HistoryPanelDevice m_device;

    std::shared_ptr<ui::View> m_view;
    std::shared_ptr<ui::ImageView> m_undoPanel;
    std::shared_ptr<ui::Button> m_historyBtn;
    std::shared_ptr<ui::Button> m_originalBtn;
    std::shared_ptr<ui::Button> m_undoBtn;
    std::shared_ptr<ui::Button> m_redoBtn;
    std::shared_ptr<ui::Button> m_helpBtn;
    std::shared_ptr<ui::View> m_historyContainer;
    std::shared_ptr<ui::TableView> m_historyView;

    ui::Size m_origUndoPanelSz;
    ui::Size m_origHistoryBtnSz;
    ui::Size m_origBtnSz;
    ui::Size m_origUndoBtnSz;
    ui::Size m_origRedoBtnSz;
    ui::Size m_origHelpBtnSz;
    ui::Size m_collapsedFrameSize;
    ui::Size m_expandedFrameSize;

    bool m_expanded = false;
    bool m_fullExpanded = false;
    bool m_showOriginal = false;
    bool m_originalWasPressed = false;
    bool m_isHistoryBtnPressed = false;
    bool m_hasMove = false;
    bool m_isMovingUp = false;
    bool m_undoEnabled = true;
    bool m_redoEnabled = true;
    bool m_clearHistoryFlag = false;
    bool m_autoRevertHistoryFlag = true;
    bool m_historyButtonHidden = false;
    int m_selectedRow = -1;
    std::vector<HistoryDelegate::ItemData> m_historyData;

    double m_scale = 1;
    double m_maxTextWidth = -1;
    ui::Font m_textSizeFont;
    ui::Font m_cellFont;
    double m_panelXOffset = 0;
    double m_historyLeftOffset = 0;
    ui::Size m_pictureFrameSize;
    double m_historyRowHeight = 0;
    double m_historyRowHeaderHeight = 0;
    double m_moveControlSpacing = 0;
    double m_startMovePos = 0;
    double m_endMovePos = 0;
    double m_buttonSpacing = 0;
    double m_buttonTop = 0;

    platform::DelayedCalls m_delayed;
};

}  // namespace app
