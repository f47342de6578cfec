/*
 * Draws the strip of history, show-original, undo, redo and help buttons, and the list of steps
 * that slides out from under it. A tap or drag on the history button first sets the frames to open
 * size, then slides the table, and a delayed call at the end of the slide tells the delegate. Two
 * flags keep these stages apart: m_expanded for the frames, m_fullExpanded for the finished slide.
 * Row contents are copies fetched from the delegate by refreshHistory, while the number of rows is
 * asked from it live. A row the user picks becomes a revert request; one selected by code only
 * moves the highlight.
 */
#include "app/history_menu_view_controller.h"

#include "platform/ui/animation.h"
#include "settings/sys_info.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace app {

namespace {

// Also the delay before the calls that finish a slide, so the flags change and the history button
// takes touches again only when the movement is over.
constexpr double kAnimationDuration = 0.3;
/// Before the history button hides, an open list first closes.
constexpr double kHideAfterCollapse = 0.4;
/// The height of the open panel, strip and list together, before it fits
/// its rows.
constexpr double kExpandedHeight = 442;
// Caps the height of the open list; further rows are reached by scrolling. Four rows take 4 * (12
// + 30) = 168 points on a phone and 4 * (8 + 52) = 240 on a tablet.
constexpr int kMaxVisibleRows = 4;
/// A press that moves less than this is still a tap, not a drag.
constexpr double kDragSlop = 4;
// How far, in points, a title may exceed the single-line label before it gets a two-line cell.
constexpr double kTitleSlack = 3;
constexpr double kThumbnailCornerRadius = 2;
constexpr float kTitleShadowGrey = 0.27f;
constexpr double kTitleShadowOpacity = 0.5;
constexpr double kTitleShadowRadius = 4;

constexpr int kTagThumbnail = 1;
constexpr int kTagTitle = 2;
constexpr int kTagFrame = 3;
constexpr int kTagCaption = 4;

// The sizes of these pictures drive the layout: strip, buttons, row frames and caption plates are
// measured from them, so a picture of another size moves the controls.
constexpr const char* kPanelPicture = "ur_panel.png";
constexpr const char* kShortPanelPicture = "ur_panel_short.png";
constexpr const char* kHistoryPicture = "history.png";
constexpr const char* kHistoryOpenPicture = "history_highlighted.png";
constexpr const char* kFramePicture = "picture_frame.png";
constexpr const char* kFrameSelectedPicture = "picture_frame_selected.png";
constexpr const char* kCaptionPicture = "single_line.png";
constexpr const char* kCaptionSelectedPicture = "single_line_selected.png";

std::string upperCased(std::string text)
{
    // toupper is undefined for negative values, hence the cast through unsigned char. It sees one
    // byte at a time, so in the "C" locale only a to z change and multi-byte UTF-8 letters pass
    // through as they are.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

/// The picture's "_highlighted" sibling: "undo.png" → "undo_highlighted.png".
std::string highlightedName(const std::string& name)
{
    // The name must contain a dot: without one rfind gives npos, and the second substr throws
    // std::out_of_range.
    const size_t dot = name.rfind('.');
    return name.substr(0, dot) + "_highlighted" + name.substr(dot);
}

}  // namespace

// Leaves isPortrait untouched. A caller that wants the upright layout from the start has to set it
// before building the controller, whose constructor already runs resizeUndoPanel.
HistoryPanelDevice HistoryPanelDevice::current()
{
    const SysInfo& info = SysInfo::sharedInfo();
    HistoryPanelDevice device;
    device.tablet = info.getIsiPadDevice();
    device.retina = info.getIsRetinaDisplay();
    device.layoutFactor = info.getIphone6ScreenCoefs().dx;
    return device;
}

/// The history button: a button that also says when the finger drags on it.
class HistoryMenuViewController::DragButton final : public ui::Button {
public:
    // Called again for each further move beyond the slop, so the handler must bear repeated calls.
    std::function<void()> onDrag;

    void touchesBegan(const std::vector<ui::Touch>& touches) override
    {
        m_start = touches.front().location(*this);
        Button::touchesBegan(touches);
    }
    void touchesMoved(const std::vector<ui::Touch>& touches) override
    {
        const ui::Point p = touches.front().location(*this);
        // The distance counts from the point of the press, in any direction: a move by (3, 3) is
        // about 4.2 points and a drag, one by (2, 3) about 3.6 and still a tap.
        if (isTracking() && onDrag && std::hypot(p.x - m_start.x, p.y - m_start.y) >= kDragSlop)
            onDrag();
        Button::touchesMoved(touches);
    }

private:
    ui::Point m_start;
};

// Cells.

HistoryVirtualCell::HistoryVirtualCell(std::string identifier, bool isDoubleLine)
    : TableViewCell(std::move(identifier)), doubleLine(isDoubleLine)
{
    // Both backgrounds are clear because the highlight is drawn by setCellSelected, which swaps
    // the frame and caption pictures.
    setBackgroundColor(ui::Color::clear());
    setSelectedBackgroundColor(ui::Color::clear());
    body = ui::make<ui::View>();
    contentView().addSubview(body);
}

// Construction.

HistoryMenuViewController::HistoryMenuViewController(HistoryDelegate* delegate, HistoryPanelDevice device)
    : m_delegate(delegate), m_device(std::move(device))
{
    m_view = ui::make<ui::View>();
    // Clipping is what hides the list while its container is parked above the top edge of the
    // view.
    m_view->setClipsToBounds(true);
    // The order matters: the defaults supply the offsets, fonts and row heights the later steps
    // read, and the table gets its data source last, when the sizes that createCell needs are
    // known.
    setDefaultValues();
    repositionControl();
    initUndoRedoPanel();
    initHistoryTableView();
}

HistoryMenuViewController::~HistoryMenuViewController()
{
    // The table was given this object as data source and delegate. Clearing both keeps it from
    // calling a destroyed controller should something else still hold the table.
    m_historyView->setDataSource(nullptr);
    m_historyView->setDelegate(nullptr);
    m_view->removeFromSuperview();
}

ui::Image HistoryMenuViewController::image(const std::string& name) const
{
    return settings::imageNamed(name, m_device.pictures());
}

void HistoryMenuViewController::setDefaultValues()
{
    const bool tablet = m_device.tablet;
    m_scale = tablet ? 2 : 1;
    // Negative means not measured yet; cellForRow then builds a cell to find the width.
    m_maxTextWidth = -1;
    // Used only to measure titles when choosing between one and two lines. The labels themselves
    // draw with m_cellFont, so changing that font alone does not move the point where titles wrap.
    m_textSizeFont = ui::Font::named("HelveticaNeue-Bold", 8.5 * m_scale);
    m_cellFont = ui::Font::named("NeoSansW1G-Medium", (tablet ? 7 : 10) * m_scale);
    m_historyRowHeight = tablet ? 52 : 30;
    m_historyRowHeaderHeight = tablet ? 8 : 12;
    m_pictureFrameSize = image(kFramePicture).size();
    const double historyWidth = image(kHistoryPicture).size().width;
    // On a tablet the narrower of the two is shifted by half the difference. With a frame 60 wide
    // and a button 50 wide the strip moves right by 5 and the list stays at 0; with the widths
    // swapped the list moves by 5 instead. A phone leaves the strip in place and puts the list at
    // 0 or -2.
    if (m_pictureFrameSize.width >= historyWidth) {
        m_panelXOffset = tablet ? (m_pictureFrameSize.width - historyWidth) * 0.5 : 0;
        m_historyLeftOffset = 0;
    } else {
        m_panelXOffset = 0;
        m_historyLeftOffset = tablet ? (historyWidth - m_pictureFrameSize.width) * 0.5 : -2;
    }
}

void HistoryMenuViewController::repositionControl()
{
    const ui::Rect f = m_view->frame();
    // Cancels the offset the strip gets inside the view: with an offset of 5 a view at 0 moves to
    // -5, and the strip at 5 within it still appears at 0.
    m_view->setFrame({std::trunc(f.x - m_panelXOffset), f.y, std::trunc(f.width + m_panelXOffset), f.height});
}

double HistoryMenuViewController::roundToPixels(double x) const
{
    // Rounds up to a whole pixel, which is half a point on a retina display: 3.2 becomes 3.5 there
    // and 4 elsewhere.
    return m_device.retina ? std::ceil(2 * x) / 2 : std::ceil(x);
}

void HistoryMenuViewController::initUndoRedoPanel()
{
    // These stay unscaled. Each layout pass starts from them, so repeated passes do not add up
    // their rounding.
    m_origUndoPanelSz = image(kPanelPicture).size();
    m_origHistoryBtnSz = image(kHistoryPicture).size();
    m_origBtnSz = image("show_original.png").size();
    m_origUndoBtnSz = image("undo.png").size();
    m_origRedoBtnSz = image("redo.png").size();
    m_origHelpBtnSz = image("help_local.png").size();

    const double panelWidth = std::trunc(m_device.layoutFactor * m_origUndoPanelSz.width);
    // Five buttons as wide as the history button leave six equal gaps on a tablet: a strip of 360
    // with buttons of 60 gives (360 - 300) / 6 = 10. On a phone the buttons touch.
    m_buttonSpacing = m_device.tablet ? (panelWidth - 5 * m_origHistoryBtnSz.width) / 6 : 0;
    m_buttonTop = m_device.tablet ? std::trunc((m_origUndoPanelSz.height - m_origHistoryBtnSz.height) * 0.5 + 1) : 0;

    m_undoPanel = ui::make<ui::ImageView>(image(kPanelPicture));
    m_undoPanel->setFrame({std::trunc(m_panelXOffset), 0, m_origUndoPanelSz.width, m_origUndoPanelSz.height});
    // Undo, redo and help are subviews of this picture and get their touches through it, so it has
    // to accept touches itself.
    m_undoPanel->setUserInteractionEnabled(true);
    m_view->addSubview(m_undoPanel);

    auto makeButton = [this](std::shared_ptr<ui::Button> button, const std::string& picture) {
        button->setImage(image(picture), ui::KStateNormal);
        button->setImage(image(highlightedName(picture)), ui::KStateHighlighted);
        // Centred, so the picture keeps its own size when layoutButtons makes the button narrower.
        button->imageView().setContentMode(ui::ContentMode::KCenter);
        button->setAdjustsImageWhenHighlighted(false);
        return button;
    };
    auto history = std::make_shared<DragButton>();
    // The drag only raises a flag here; historyBtnReleased reads it to tell a drag from a tap.
    history->onDrag = [this] { historyBtnMoved(); };
    m_historyBtn = makeButton(history, kHistoryPicture);
    m_historyBtn->addAction(ui::ControlEvent::KTouchDown, [this](ui::Control&) { historyBtnPressed(); });
    // Every one of these endings runs the same release, so a press that ends outside the button or
    // is cancelled still toggles the list if the finger did not drag.
    for (const auto event : {ui::ControlEvent::KTouchUpInside, ui::ControlEvent::KTouchUpOutside,
                             ui::ControlEvent::KTouchCancel})
        m_historyBtn->addAction(event, [this](ui::Control&) { historyBtnReleased(); });
    m_view->addSubview(m_historyBtn);

    m_originalBtn = makeButton(ui::make<ui::Button>(), "show_original.png");
    m_originalBtn->addAction(ui::ControlEvent::KTouchDown, [this](ui::Control&) { originalBtnPressed(); });
    // A cancelled press (the window lost focus) lets go of the original too.
    for (const auto event : {ui::ControlEvent::KTouchUpInside, ui::ControlEvent::KTouchUpOutside,
                             ui::ControlEvent::KTouchCancel})
        m_originalBtn->addAction(event, [this](ui::Control&) { originalBtnReleased(); });
    m_view->addSubview(m_originalBtn);

    m_undoBtn = makeButton(ui::make<ui::Button>(), "undo.png");
    m_undoBtn->addAction(ui::ControlEvent::KTouchUpInside, [this](ui::Control&) {
        if (m_delegate)
            m_delegate->onUndo();
    });
    m_undoBtn->setEnabled(false);
    m_redoBtn = makeButton(ui::make<ui::Button>(), "redo.png");
    m_redoBtn->addAction(ui::ControlEvent::KTouchUpInside, [this](ui::Control&) {
        if (m_delegate)
            m_delegate->onRedo();
    });
    m_redoBtn->setEnabled(false);
    m_helpBtn = makeButton(ui::make<ui::Button>(), "help_local.png");
    m_helpBtn->addAction(ui::ControlEvent::KTouchUpInside, [this](ui::Control&) {
        if (onHelp)
            onHelp();
    });
    for (const auto& button : {m_undoBtn, m_redoBtn, m_helpBtn})
        m_undoPanel->addSubview(button);
    // Full size first, since the sizes and the button's resting position below are taken from this
    // layout; resizeUndoPanel at the end may narrow it.
    layoutButtons(1);

    m_collapsedFrameSize = {m_panelXOffset + panelWidth, m_origUndoPanelSz.height};
    // A tablet's open list is 20 * 2 = 40 points wider than the closed strip; on a phone both have
    // the same width.
    const double expandedWidth = m_device.tablet ? m_panelXOffset + panelWidth + 20 * m_scale : panelWidth;
    m_expandedFrameSize = {expandedWidth, kExpandedHeight};
    // The gap between the open list and a history button standing below it. It is part of the open
    // height in updateExpandedSize and is taken off again wherever the list's own height is
    // needed, so those sums must stay in step.
    m_moveControlSpacing = m_origHistoryBtnSz.height * 0.5;
    updateFrameRect();

    // What is left for the rows: with a strip of 50 and a button of 40 it is 442 - 50 - 40 - 20 =
    // 332. The container starts at -332, just out of sight.
    const double containerHeight = std::trunc(kExpandedHeight - m_origUndoPanelSz.height
                                              - m_origHistoryBtnSz.height - m_moveControlSpacing);
    m_historyContainer = ui::make<ui::View>(
        ui::Rect{m_historyLeftOffset, -containerHeight, expandedWidth, containerHeight});
    m_historyContainer->setClipsToBounds(true);
    m_historyContainer->setBackgroundColor(ui::Color::clear());
    m_view->addSubview(m_historyContainer);
    // Behind the strip, so the list appears to come out from under it and does not cover the
    // buttons.
    m_view->sendSubviewToBack(m_historyContainer.get());
    m_startMovePos = m_historyBtn->center().y;

    m_historyView = ui::make<ui::TableView>(ui::Rect{0, 0, expandedWidth, containerHeight});
    // Lets the table follow the container's height, which changes with the number of rows;
    // otherwise it would keep its first height.
    m_historyView->setAutoresizingMask(ui::KFlexibleSize);
    m_historyView->setShowsScrollIndicators(false);
    m_historyContainer->addSubview(m_historyView);

    m_undoEnabled = m_redoEnabled = true;
    resizeUndoPanel();
}

void HistoryMenuViewController::layoutButtons(double k)
{
    // Each button's x follows the previous one's; the undo, redo and help
    // buttons lie inside the panel picture, which starts at the offset.
    const double s = m_buttonSpacing;
    const double top = k == 1 ? m_buttonTop : 0;
    // Only widths shrink, and they are cut to whole points: 45 * 0.9 = 40.5 becomes 40. Heights
    // stay as in the pictures.
    auto width = [k](ui::Size size) { return k == 1 ? size.width : std::trunc(k * size.width); };
    auto place = [&](ui::Button& button, double x, ui::Size size) {
        button.setFrame({roundToPixels(x), top, width(size), size.height});
    };
    double x = k == 1 ? s + m_panelXOffset : k * m_panelXOffset;
    place(*m_historyBtn, x, m_origHistoryBtnSz);
    x += s + width(m_origHistoryBtnSz);
    place(*m_originalBtn, x, m_origBtnSz);
    // From here x counts inside the strip, so its offset comes off. With offset 5, gaps of 10 and
    // buttons of 60, history stands at 15, original at 85 and undo at 150 in the strip, which is
    // 155 in the view: 10 past the end of original.
    x += s + width(m_origBtnSz) - m_panelXOffset;
    place(*m_undoBtn, x, m_origUndoBtnSz);
    x += s + width(m_origUndoBtnSz);
    place(*m_redoBtn, x, m_origRedoBtnSz);
    x += s + width(m_origHelpBtnSz);
    place(*m_helpBtn, x, m_origHelpBtnSz);
    const ui::Rect panel = m_undoPanel->frame();
    m_undoPanel->setFrame({panel.x, panel.y, width(m_origUndoPanelSz), m_origUndoPanelSz.height});
}

void HistoryMenuViewController::initHistoryTableView()
{
    m_historyView->setDataSource(this);
    m_historyView->setDelegate(this);
    m_historyView->setBackgroundColor(ui::Color::clear());
    m_historyView->setSeparatorColor(ui::Color::clear());
    // Each step is a section of one row; the clear spacer above the row is
    // part of the row's height.
    m_historyView->setRowHeight(m_historyRowHeaderHeight + m_historyRowHeight);
}

void HistoryMenuViewController::resizeUndoPanel()
{
    const double k = m_device.layoutFactor;
    if (k == 1)
        return;
    // Without an isPortrait callback the device counts as sideways and keeps the full size. The
    // callback is asked on each call, so calling this again after a rotation brings either layout
    // back.
    const bool portrait = m_device.isPortrait && m_device.isPortrait();
    layoutButtons(portrait ? k : 1);
}

// Sizes.

void HistoryMenuViewController::setExpandedFrameSize(ui::Size size)
{
    // Only the width lasts. The height is worked out anew from the rows when the list next opens.
    if (size == m_expandedFrameSize)
        return;
    m_expandedFrameSize = size;
    updateFrameRect();
}

void HistoryMenuViewController::setCollapsedFrameSize(ui::Size size)
{
    if (size == m_collapsedFrameSize)
        return;
    m_collapsedFrameSize = size;
    updateFrameRect();
}

void HistoryMenuViewController::updateFrameRect()
{
    const ui::Rect f = m_view->frame();
    // m_expanded turns true at the start of the slide, so the open size already applies while the
    // list is moving. The origin is left to whoever places the view.
    const ui::Size size = m_expanded ? m_expandedFrameSize : m_collapsedFrameSize;
    m_view->setFrame({f.x, f.y, size.width, size.height});
}

void HistoryMenuViewController::updateExpandedSize()
{
    // Counts the rows held in m_historyData, so the items must be fetched before the size is
    // right. Two rows on a phone with a strip of 50 and a button of 40 give 2 * 42 + 50 + 40 + 20
    // = 194.
    const int rows = std::min(static_cast<int>(m_historyData.size()), kMaxVisibleRows);
    m_expandedFrameSize.height = rows * (m_historyRowHeaderHeight + m_historyRowHeight) + m_origUndoPanelSz.height
                                 + m_origHistoryBtnSz.height + m_moveControlSpacing;
}

// Opening and closing the list.

void HistoryMenuViewController::expandHistoryContainer()
{
    // Prepares the frames and nothing more: afterwards the container has its open size, but the
    // table is parked above its top edge until someone slides it down.
    if (m_expanded)
        return;
    updateExpandedSize();
    const ui::Rect f = m_view->frame();
    // The view grows first because it clips: a list or button below its old bottom edge would not
    // be seen.
    m_view->setFrame({f.x, f.y, m_expandedFrameSize.width, m_expandedFrameSize.height});
    const double height = m_expandedFrameSize.height - m_origUndoPanelSz.height - m_origHistoryBtnSz.height
                          - m_moveControlSpacing;
    m_historyContainer->setFrame({m_historyLeftOffset, m_origUndoPanelSz.height, m_expandedFrameSize.width, height});
    m_historyContainer->setAutoresizingMask(ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);
    // The centre of the history button once it stands below the list: for a container at 50 that
    // is 84 high, with a gap of 20 and a button of 40, it is 50 + 84 + 20 + 20 = 174. The drag
    // animation reads it, so the frames must be set before.
    m_endMovePos = m_historyContainer->frame().y + height + std::trunc(m_moveControlSpacing)
                   + m_origHistoryBtnSz.height * 0.5;
    // The table has to jump to its starting place even if an animation is in progress around this
    // call, or it would be seen travelling up. One already above the edge is not moved a second
    // time.
    ui::performWithoutAnimation([&] {
        const ui::Rect table = m_historyView->frame();
        if (table.y >= 0)
            m_historyView->setFrame({table.x, table.y - table.height, table.width, table.height});
    });
    setHistoryButtonImages(true);
    m_expanded = true;
}

void HistoryMenuViewController::collapseHistoryContainer()
{
    if (!m_expanded)
        return;
    m_historyContainer->setAutoresizingMask(ui::KAutoresizingNone);
    const ui::Rect c = m_historyContainer->frame();
    // The open container starts right below the strip, so taking off both heights leaves y at
    // minus its own height, for example 50 - 84 - 50 = -84. The view shrinks at once too, which is
    // why an animated close runs this only after the slide.
    m_historyContainer->setFrame({c.x, c.y - c.height - m_origUndoPanelSz.height, c.width, c.height});
    const ui::Rect f = m_view->frame();
    m_view->setFrame({f.x, f.y, m_collapsedFrameSize.width, m_collapsedFrameSize.height});
    setHistoryButtonImages(false);
    m_expanded = false;
}

void HistoryMenuViewController::setHistoryButtonImages(bool open)
{
    m_historyBtn->setImage(image(open ? kHistoryOpenPicture : kHistoryPicture), ui::KStateNormal);
    m_historyBtn->setImage(image(kHistoryOpenPicture), ui::KStateHighlighted);
}

void HistoryMenuViewController::expandWithAnimation(bool animated)
{
    // Needed before the slide so the table has room to move into; if the frames are open already,
    // it changes nothing.
    expandHistoryContainer();
    if (m_fullExpanded)
        return;
    if (animated) {
        if (m_delegate)
            m_delegate->onStartAnimatedExpanding();
        // No touches during the slide, so a second tap cannot start the opposite movement.
        // sendHistoryExpanded turns them on again.
        m_historyBtn->setUserInteractionEnabled(false);
    }
    auto slideDown = [this] {
        const ui::Rect table = m_historyView->frame();
        m_historyView->setFrame({table.x, 0, table.width, table.height});
    };
    if (animated)
        ui::animate(kAnimationDuration, slideDown);
    else
        slideDown();
    // m_fullExpanded and the delegate's onHistoryExpanded wait for the end of the slide; without
    // animation they take the same path with no delay.
    m_delayed.after(animated ? kAnimationDuration : 0, [this] { sendHistoryExpanded(); });
}

void HistoryMenuViewController::collapseWithAnimation(bool animated)
{
    // A list that is not fully open has nothing to slide: the frames go back at once, and
    // onHistoryCollapsed, the counterpart of onHistoryExpanded, is not sent.
    if (!m_fullExpanded) {
        collapseHistoryContainer();
        return;
    }
    if (animated) {
        m_historyBtn->setUserInteractionEnabled(false);
    }
    auto slideUp = [this] {
        const ui::Rect table = m_historyView->frame();
        m_historyView->setFrame({table.x, -table.height, table.width, table.height});
    };
    if (animated)
        ui::animate(kAnimationDuration, slideUp);
    else
        slideUp();
    // The frames shrink only in sendHistoryCollapsed; doing it here would cut the list off before
    // it has slid away.
    m_delayed.after(animated ? kAnimationDuration : 0, [this] { sendHistoryCollapsed(); });
}

void HistoryMenuViewController::sendHistoryExpanded()
{
    if (!m_fullExpanded) {
        // Set before the delegate is called, because its answer may be refreshHistory, as in
        // HistoryGlue, and that resizes the list only when this flag is true.
        m_fullExpanded = true;
        if (m_delegate)
            m_delegate->onHistoryExpanded();
    }
    // Outside the condition on purpose: the button was locked for the slide and must come back
    // even when the state did not change.
    m_historyBtn->setUserInteractionEnabled(true);
}

void HistoryMenuViewController::sendHistoryCollapsed()
{
    collapseHistoryContainer();
    if (m_fullExpanded) {
        m_fullExpanded = false;
        if (m_delegate)
            m_delegate->onHistoryCollapsed();
    }
    m_historyBtn->setUserInteractionEnabled(true);
}

// The history and show-original buttons.

void HistoryMenuViewController::historyBtnPressed()
{
    // Each press starts as a tap until DragButton reports a move.
    m_hasMove = false;
    m_isHistoryBtnPressed = true;
}

void HistoryMenuViewController::historyBtnMoved() { m_hasMove = true; }

void HistoryMenuViewController::historyBtnReleased()
{
    if (!m_isHistoryBtnPressed)
        return;
    m_isHistoryBtnPressed = false;
    if (!m_hasMove) {
        // Shows the picture of the state the list is heading for straight away. When closing,
        // collapseHistoryContainer would change it only after the slide.
        m_historyBtn->setImage(image(m_fullExpanded ? kHistoryPicture : kHistoryOpenPicture), ui::KStateNormal);
        m_historyBtn->setImage(image(kHistoryOpenPicture), ui::KStateHighlighted);
        if (m_fullExpanded)
            collapseWithAnimation(true);
        else
            expandWithAnimation(true);
        return;
    }
    // The list follows the drag: open when the button was pulled down by
    // more than a third of its height, else shut.
    const bool open = !m_isMovingUp
                      && m_historyBtn->center().y - m_startMovePos > m_historyBtn->frame().height / 3;
    // Opening needs its frames and m_endMovePos before the animation reads them. Closing keeps the
    // large frames until sendHistoryCollapsed.
    if (open)
        expandHistoryContainer();
    m_historyBtn->setUserInteractionEnabled(false);
    ui::animate(kAnimationDuration, [this, open] {
        const ui::Rect table = m_historyView->frame();
        m_historyView->setFrame({table.x, open ? 0 : -table.height, table.width, table.height});
        m_historyBtn->setCenter({m_historyBtn->center().x, open ? m_endMovePos : m_startMovePos});
    });
    // The list's own state is reported first and the end of the drag last. A drag that leaves a
    // closed list closed sends only onFinishMovingButton, since sendHistoryCollapsed then has no
    // change to report.
    m_delayed.after(kAnimationDuration, [this, open] {
        if (open)
            sendHistoryExpanded();
        else
            sendHistoryCollapsed();
        if (m_delegate)
            m_delegate->onFinishMovingButton();
    });
}

void HistoryMenuViewController::originalBtnPressed()
{
    m_originalWasPressed = true;
    if (m_originalWasPressed && !m_showOriginal) {
        // Pairs the two delegate calls: a repeated press is not passed on, and originalBtnReleased
        // asks to hide the original only after it was asked for.
        m_showOriginal = true;
        if (m_delegate)
            m_delegate->onShowOriginal();
    }
}

void HistoryMenuViewController::originalBtnReleased()
{
    m_originalWasPressed = false;
    if (m_showOriginal) {
        m_showOriginal = false;
        if (m_delegate)
            m_delegate->onHideOriginal();
    }
}

// Enabling.

void HistoryMenuViewController::setUndoEnabled(bool enabled)
{
    // Remembered apart from the button so that enableAllControls can restore it after
    // disableAllcontrols. The button itself changes at once, even while the others are disabled.
    m_undoEnabled = enabled;
    m_undoBtn->setEnabled(enabled);
}

void HistoryMenuViewController::setRedoEnabled(bool enabled)
{
    m_redoEnabled = enabled;
    m_redoBtn->setEnabled(enabled);
}

void HistoryMenuViewController::disableAllcontrols()
{
    // Touches the buttons only; the remembered undo and redo states must survive for
    // enableAllControls.
    for (const auto& button : {m_historyBtn, m_originalBtn, m_undoBtn, m_redoBtn, m_helpBtn})
        button->setEnabled(false);
}

void HistoryMenuViewController::enableAllControls()
{
    m_historyBtn->setEnabled(true);
    m_originalBtn->setEnabled(true);
    m_helpBtn->setEnabled(true);
    m_undoBtn->setEnabled(m_undoEnabled);
    m_redoBtn->setEnabled(m_redoEnabled);
}

// Items and selection.

void HistoryMenuViewController::refreshHistory()
{
    const size_t old = m_historyData.size();
    m_historyData.clear();
    const int count = m_delegate ? m_delegate->getNumHistoryItems() : 0;
    m_historyData.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        m_historyData.push_back(m_delegate->getHistoryItemData(i));
    m_clearHistoryFlag = false;
    // The reload must come before the selection: refreshHistorySelection calls back here when the
    // table's count differs from the delegate's, and with a table still holding the old count the
    // two would keep calling each other.
    m_historyView->reloadData();
    refreshHistorySelection();

    const size_t now = m_historyData.size();
    if (m_fullExpanded && now < old && now < 3) {
        // The open list shrinks to fit.
        m_expanded = m_fullExpanded = false;
        // With both flags cleared this runs the whole opening again at the new size: going from 4
        // rows to 2 slides the list out anew with two rows. The delegate hears of the opening
        // again; if it refreshes in return, the count is unchanged and nothing repeats.
        expandWithAnimation(true);
    } else if (m_fullExpanded && now > old && old < static_cast<size_t>(kMaxVisibleRows)) {
        // And grows to show the new steps, up to its largest size.
        updateExpandedSize();
        // The larger view comes first, then the container; the table follows through its
        // autoresizing mask. No slide and no delegate call are needed here.
        updateFrameRect();
        const ui::Rect c = m_historyContainer->frame();
        m_historyContainer->setFrame({c.x, c.y, c.width,
                                      m_expandedFrameSize.height - m_origUndoPanelSz.height
                                          - m_origHistoryBtnSz.height - m_moveControlSpacing});
    }
}

void HistoryMenuViewController::clearHistory()
{
    // Drops the titles and pictures only. The table still asks the delegate for the number of
    // rows, so they remain, bare, until the next refreshHistory.
    m_historyData.clear();
    m_clearHistoryFlag = true;
    m_historyView->reloadData();
}

int HistoryMenuViewController::numberOfRows() const { return m_historyView->numberOfSections(); }

void HistoryMenuViewController::refreshHistorySelection()
{
    const int count = m_delegate ? m_delegate->getNumHistoryItems() : 0;
    // A different count means rows were added or removed, so the items are fetched again;
    // refreshHistory then returns here to set the highlight.
    if (m_historyView->numberOfSections() != count) {
        refreshHistory();
        return;
    }
    // didSelectRow asks for a revert while this flag is true. It is off during the call so that a
    // selection made by code cannot start one.
    m_autoRevertHistoryFlag = false;
    selectRowAtIndex(m_delegate ? m_delegate->getCurrentHistoryIndex() : -1);
    m_autoRevertHistoryFlag = true;
}

void HistoryMenuViewController::selectRowAtIndex(int index)
{
    const int count = m_historyView->numberOfSections();
    // The delegate gives -1 when no step is current; with several rows that is shown as the first
    // one.
    if (index < 0 && count > 1)
        index = 0;
    if (index >= 0 && index < count)
        m_historyView->selectRow({index, 0});
    // A single row is not highlighted: with one row and index 0 the other branch sets
    // m_selectedRow to -1.
    if ((index > 0 || count > 1) && index < count) {
        m_selectedRow = index;
        const ui::Rect row = m_historyView->rectForRow({index, 0});
        const double height = m_historyView->bounds().height;
        // Puts the middle of the row at the middle of the list, as far as the scroll limits allow:
        // a row at 210, 42 high, in a list of 168 gives 210 + 21 - 84 = 147.
        const double top = std::clamp(row.y + row.height / 2 - height / 2, m_historyView->minimumOffset().y,
                                      m_historyView->maximumOffset().y);
        m_historyView->setContentOffset({m_historyView->contentOffset().x, top}, true);
    } else {
        m_selectedRow = -1;
    }
    // The cells on screen are built again, and cellForRow gives each the highlight that matches
    // m_selectedRow.
    m_historyView->reloadData();
}

void HistoryMenuViewController::scrollOneRow()
{
    const int count = m_historyView->numberOfSections();
    if (count < kMaxVisibleRows || !m_delegate)
        return;
    const std::vector<ui::IndexPath> visible = m_historyView->indexPathsForVisibleRows();
    if (visible.empty())
        return;
    const int lowest = visible.front().section;
    const int highest = visible.back().section;
    const int current = m_delegate->getCurrentHistoryIndex();
    int row;
    // Near the start the target is below the rows in view: at step 0 with rows 0 to 3 showing it
    // is row 4, at most the last one. Further on it is the row after the current one, and at the
    // last step the row before it.
    if (current < 3)
        row = std::min(current + highest - lowest + 1, count - 1);
    else if (current < count - 1)
        row = current + 1;
    else if (current >= 1)
        row = current - 1;
    else
        return;
    // To the bottom edge, at once.
    const ui::Rect r = m_historyView->rectForRow({row, 0});
    // Row 4 on a phone lies at 168, so in a list 168 high the offset is 168 + 42 - 168 = 42,
    // exactly one row.
    const double top = std::clamp(r.y + r.height - m_historyView->bounds().height,
                                  m_historyView->minimumOffset().y, m_historyView->maximumOffset().y);
    m_historyView->setContentOffset({m_historyView->contentOffset().x, top}, false);
}

void HistoryMenuViewController::didSelectRow(ui::TableView&, ui::IndexPath path)
{
    // Only a cell on screen needs its highlight taken off; others get theirs from cellForRow when
    // they come into view.
    if (HistoryVirtualCell* cell = visibleCell(m_selectedRow))
        setCellSelected(*cell, false);
    m_selectedRow = path.section;
    if (m_autoRevertHistoryFlag) {
        // The highlight comes back once the revert has finished.
        m_selectedRow = -1;
        if (m_delegate)
            m_delegate->revertToHistoryItem(path.section);
    }
    // m_selectedRow is read again here, because a revert that was refused may have refreshed the
    // selection before returning. While one is still running it is -1 and nothing is highlighted.
    if (HistoryVirtualCell* cell = visibleCell(m_selectedRow))
        setCellSelected(*cell, true);
}

HistoryVirtualCell* HistoryMenuViewController::visibleCell(int section) const
{
    // Minus one stands for no selected row. Callers must check the result, which is also null when
    // the table has no such cell at hand.
    if (section < 0)
        return nullptr;
    return dynamic_cast<HistoryVirtualCell*>(m_historyView->cellForRow({section, 0}));
}

// The list's content.

int HistoryMenuViewController::numberOfSections(ui::TableView&)
{
    return m_delegate ? std::max(m_delegate->getNumHistoryItems(), 0) : 0;
}

std::shared_ptr<ui::TableViewCell> HistoryMenuViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    const int i = path.section;
    // Rows beyond the items held (the history grew since the last refresh,
    // or it was cleared) show their number only.
    const HistoryDelegate::ItemData* item
        = i >= 0 && i < static_cast<int>(m_historyData.size()) ? &m_historyData[static_cast<size_t>(i)] : nullptr;
    const std::string title = item ? upperCased(item->title) : std::string();
    // This cell is built and dropped for its side effect: createCell records the width of a
    // single-line title, which the next decision needs.
    if (m_maxTextWidth < 0)
        createCell(false);
    // Measured after the title was put in capitals, which are wider. With a label of 92 a title of
    // 95 stays on one line and one of 96 takes two.
    const bool doubleLine = m_textSizeFont.width(title) > m_maxTextWidth + kTitleSlack;
    // The two kinds have separate identifiers, so a recycled cell already has the right layout and
    // only its content changes.
    auto cell = std::dynamic_pointer_cast<HistoryVirtualCell>(table.dequeueReusableCell(getCellIdentifier(doubleLine)));
    if (!cell)
        cell = createCell(doubleLine);
    // An empty image is set on purpose: a recycled cell would otherwise keep the picture of the
    // step it showed before.
    cell->historyImg->setImage(item && item->picture ? *item->picture : ui::Image());
    cell->historyLbl->setText(title);
    cell->numberLbl->setText(std::to_string(i + 1));
    setCellSelected(*cell, i == m_selectedRow);
    return cell;
}

void HistoryMenuViewController::setCellSelected(HistoryVirtualCell& cell, bool selected) const
{
    cell.frameImg->setImage(image(selected ? kFrameSelectedPicture : kFramePicture));
    // The caption plate keeps its round ends when a double line stretches it.
    const ui::Image caption = image(selected ? kCaptionSelectedPicture : kCaptionPicture);
    // Keeps a small strip in the middle to stretch: a plate 21 high gets caps of 10 - 1 = 9, which
    // leaves 3 between them. The lower bound of 0 covers very small or absent pictures.
    const double cap = std::max(0.0, std::floor(caption.size().height / 2) - 1);
    cell.historyLblBgImg->setImage(caption.resizable({cap, cap, cap, cap}));
}

std::shared_ptr<HistoryVirtualCell> HistoryMenuViewController::createCell(bool doubleLine)
{
    auto cell = std::make_shared<HistoryVirtualCell>(getCellIdentifier(doubleLine), doubleLine);
    const double width = m_expandedFrameSize.width;
    cell->setFrame({0, 0, width, m_historyRowHeaderHeight + m_historyRowHeight});
    // The body starts below the clear spacer, so everything added to it is placed from the top of
    // the visible row.
    cell->body->setFrame({0, m_historyRowHeaderHeight, width, m_historyRowHeight});
    auto round = [](double v) { return std::round(v); };

    const ui::Image frame = image(kFramePicture);
    cell->frameImg = ui::make<ui::ImageView>(frame);
    cell->frameImg->setFrame({round(2 * m_scale), 0, frame.size().width, frame.size().height});
    cell->frameImg->setTag(kTagFrame);
    cell->body->addSubview(cell->frameImg);

    const double frameHeight = frame.size().height;
    const ui::Rect thumbnail = m_device.tablet ? ui::Rect{9, 0, 51, frameHeight - 1} : ui::Rect{5, 0, 35, frameHeight};
    cell->historyImg = ui::make<ui::ImageView>(thumbnail);
    cell->historyImg->setCornerRadius(kThumbnailCornerRadius);
    cell->historyImg->setClipsToBounds(true);
    cell->historyImg->setContentMode(ui::ContentMode::KAspectFill);
    cell->historyImg->setTag(kTagThumbnail);
    cell->body->addSubview(cell->historyImg);

    // A double-line title needs the frame's whole height: its plate
    // stretches up to the frame's top.
    const ui::Image captionPicture = image(kCaptionPicture);
    const ui::Size caption = captionPicture.size();
    const double captionHeight = doubleLine ? frameHeight : caption.height;
    const double frameRight = cell->frameImg->frame().x + cell->frameImg->frame().width;
    cell->historyLblBgImg = ui::make<ui::ImageView>(captionPicture);
    // Aligned with the bottom of the frame: a plate of 18 beside a frame of 30 starts at 12, a
    // two-line one at 0.
    cell->historyLblBgImg->setFrame({round(frameRight), round(frameHeight - captionHeight), caption.width, captionHeight});
    cell->historyLblBgImg->setTag(kTagCaption);
    cell->body->addSubview(cell->historyLblBgImg);
    const ui::Rect bg = cell->historyLblBgImg->frame();

    cell->numberLbl = ui::make<ui::Label>(ui::Rect{
        bg.x, round(bg.y + 2 * m_scale - 0.5), round(13 * m_scale), round(bg.height - 3 * m_scale)});
    cell->numberLbl->setAlignment(ui::TextAlignment::KCenter);
    cell->numberLbl->setLineBreakMode(ui::LineBreakMode::KWordWrap);
    cell->numberLbl->setBackgroundColor(ui::Color::clear());
    cell->numberLbl->setFont(m_cellFont);
    cell->numberLbl->setTextColor(ui::Color::white(1));
    cell->numberLbl->setTag(kTagCaption);
    cell->body->addSubview(cell->numberLbl);

    const double gap = (m_device.tablet ? 7 : 12) * m_scale;
    const double titleX = round(cell->numberLbl->frame().x + cell->numberLbl->frame().width + gap);
    // The title takes what the number and the gap leave of the plate. On a phone with the plate at
    // 38 and 120 wide, the number ends at 51, the title starts at 63 and is 38 + 120 - 63 - 3 = 92
    // wide.
    cell->historyLbl = ui::make<ui::Label>(ui::Rect{titleX, round(bg.y + 2 * m_scale),
                                                    round(bg.x + bg.width - titleX - 3 * m_scale),
                                                    round(bg.height - 3 * m_scale)});
    cell->historyLbl->setLineBreakMode(ui::LineBreakMode::KTruncateTail);
    cell->historyLbl->setNumberOfLines(doubleLine ? 2 : 1);
    cell->historyLbl->setAlignment(ui::TextAlignment::KLeft);
    cell->historyLbl->setBackgroundColor(ui::Color::clear());
    cell->historyLbl->setFont(m_cellFont);
    cell->historyLbl->setTextColor(ui::Color::white(1));
    cell->historyLbl->setShadow(ui::Color::white(kTitleShadowGrey), kTitleShadowOpacity, {0, 0}, kTitleShadowRadius);
    cell->historyLbl->setTag(kTagTitle);
    cell->body->addSubview(cell->historyLbl);

    // Only a single-line cell sets the measure that cellForRow compares titles with.
    if (!doubleLine)
        m_maxTextWidth = std::max(m_maxTextWidth, cell->historyLbl->frame().width);
    return cell;
}

// Hiding and showing the history button.

bool HistoryMenuViewController::getHistoryButtonVisible() const
{
    // Follows the button itself: during an animated show this stays false until the movement ends,
    // although m_historyButtonHidden is already false.
    return m_historyBtn && !m_historyBtn->isHidden();
}

void HistoryMenuViewController::hideHistoryButtonAnimated(bool animated)
{
    double delay = 0;
    if (m_fullExpanded) {
        collapseWithAnimation(animated);
        // Longer than the closing slide (0.4 against 0.3 seconds), so the list has finished
        // collapsing before the strip is rebuilt.
        delay = animated ? kHideAfterCollapse : 0;
    }
    m_delayed.after(delay, [this, animated] { hideHistoryButtonWithParameter(animated); });
}

void HistoryMenuViewController::hideHistoryButtonWithParameter(bool animated)
{
    // The moves below are relative to the present frames, so running them twice would shift the
    // buttons twice.
    if (m_historyButtonHidden)
        return;
    m_historyButtonHidden = true;
    const ui::Image shortPanel = image(kShortPanelPicture);
    const ui::Rect panel = m_undoPanel->frame();
    const double dw = panel.width - shortPanel.size().width;
    const double dh = panel.height - shortPanel.size().height;
    // The panel keeps its right and bottom edges, and the buttons inside it
    // their places on screen.
    m_undoPanel->setImage(shortPanel);
    m_undoPanel->setFrame({panel.x + dw, panel.y + dh, shortPanel.size().width, shortPanel.size().height});
    for (const auto& button : {m_undoBtn, m_redoBtn, m_helpBtn}) {
        const ui::Rect f = button->frame();
        // With dw = 60 a button at 150 in a strip at 5 stands at 155; the strip is now at 65 and
        // the button at 90, which is 155 again. Nothing jumps before closeUp moves things.
        button->setFrame({f.x - dw, f.y - dh, f.width, f.height});
    }
    m_historyBtn->setHidden(true);
    const double historyWidth = m_origHistoryBtnSz.width;
    auto closeUp = [this, dw, dh, historyWidth] {
        auto shift = [](ui::View& view, double x, double y) {
            const ui::Rect f = view.frame();
            view.setFrame({f.x + x, f.y + y, f.width, f.height});
        };
        // On a tablet the strip carries its buttons along, and the original button moves by the
        // same amount to keep its distance.
        if (m_device.tablet) {
            shift(*m_originalBtn, -dw, -dh);
            shift(*m_undoPanel, -dw, -dh);
        } else {
            const ui::Rect f = m_originalBtn->frame();
            m_originalBtn->setFrame({m_historyBtn->frame().x, f.y, f.width, f.height});
            // Spreads the freed room over the remaining buttons: with a history button of 48 the
            // original takes its place, undo moves by 32, redo by 16 and help stays.
            shift(*m_undoBtn, -std::trunc(2 * historyWidth / 3), 0);
            shift(*m_redoBtn, -std::trunc(historyWidth / 3), 0);
        }
    };
    if (animated)
        ui::animate(kAnimationDuration, closeUp);
    else
        closeUp();
}

void HistoryMenuViewController::showHistoryButtonAnimated(bool animated)
{
    m_delayed.after(0, [this, animated] { showHistoryButtonWithParameter(animated); });
}

void HistoryMenuViewController::showHistoryButtonWithParameter(bool animated)
{
    // Relative moves again: this undoes one hide and must not run without it.
    if (!m_historyButtonHidden)
        return;
    m_historyButtonHidden = false;
    const ui::Image panelPicture = image(kPanelPicture);
    const ui::Rect panel = m_undoPanel->frame();
    m_undoPanel->setImage(panelPicture);
    m_undoPanel->setFrame({panel.x, panel.y, panelPicture.size().width, panelPicture.size().height});
    // The difference is taken from the frame read before the strip was enlarged; reading it again
    // here would give zero.
    const double dw = panelPicture.size().width - panel.width;
    const double dh = panelPicture.size().height - panel.height;
    const double historyWidth = m_origHistoryBtnSz.width;
    auto spread = [this, dw, dh, historyWidth] {
        auto shift = [](ui::View& view, double x, double y) {
            const ui::Rect f = view.frame();
            view.setFrame({f.x + x, f.y + y, f.width, f.height});
        };
        // The reverse of closeUp in hideHistoryButtonWithParameter. A change to a distance there
        // has to be made here too, or the buttons drift with each hide and show.
        if (m_device.tablet) {
            for (ui::View* view : {static_cast<ui::View*>(m_originalBtn.get()), static_cast<ui::View*>(m_undoBtn.get()),
                                   static_cast<ui::View*>(m_redoBtn.get()), static_cast<ui::View*>(m_helpBtn.get())})
                shift(*view, dw, dh);
        } else {
            shift(*m_originalBtn, historyWidth, 0);
            shift(*m_undoBtn, std::trunc(2 * historyWidth / 3), 0);
            shift(*m_redoBtn, std::trunc(historyWidth / 3), 0);
        }
    };
    if (!animated) {
        spread();
        m_historyBtn->setHidden(false);
        return;
    }
    // The history button appears only at the end, as the original button stands in its place until
    // it has slid aside.
    ui::animate(kAnimationDuration, spread, [this](bool) { m_historyBtn->setHidden(false); });
}

// Thumbnails.

ui::Image HistoryMenuViewController::CreateThumbnailWithSide(const ui::Image& image, int side, double scale)
{
    if (image.isNull() || side <= 0)
        return {};
    const base::IntSize source = image.pixelSize();
    const int square = std::min(source.width, source.height);
    if (square <= 0)
        return {};
    const std::vector<std::uint8_t> rgba = image.toRGBA();
    // Crops to the middle square: a 400 by 300 source gives a square of 300 starting at x 50, y 0.
    const int x0 = (source.width - square) / 2;
    const int y0 = (source.height - square) / 2;
    // The side is in points and the scale in pixels per point, so side 35 at scale 2 gives 70
    // pixels; the result is at least 1.
    const int out = std::max(1, static_cast<int>(std::lround(side * scale)));
    std::vector<std::uint8_t> pixels(static_cast<size_t>(out) * out * 4);
    // Each output pixel averages the source pixels it covers.
    for (int y = 0; y < out; ++y) {
        const int sy0 = y0 + y * square / out;
        // Neighbouring ranges meet without gaps when shrinking: a square of 300 into 70 gives rows
        // 0 to 4, then 4 to 8. When enlarging, a range could be empty, so at least one row is
        // taken, which also keeps the divisor below from being zero.
        const int sy1 = std::max(sy0 + 1, y0 + (y + 1) * square / out);
        for (int x = 0; x < out; ++x) {
            const int sx0 = x0 + x * square / out;
            const int sx1 = std::max(sx0 + 1, x0 + (x + 1) * square / out);
            // Four byte channels summed apart; 32 bits are enough for over 16 million source
            // pixels per output pixel.
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += rgba[(static_cast<size_t>(sy) * source.width + sx) * 4 + c];
            const unsigned n = static_cast<unsigned>((sy1 - sy0) * (sx1 - sx0));
            for (int c = 0; c < 4; ++c)
                pixels[(static_cast<size_t>(y) * out + x) * 4 + c] = static_cast<std::uint8_t>(sum[c] / n);
        }
    }
    // Passing the scale on makes the image measure the requested side in points instead of its
    // pixel count.
    return ui::Image::fromRGBA(out, out, pixels, scale);
}

}  // namespace app
