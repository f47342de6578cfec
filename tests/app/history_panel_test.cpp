// The history panel on its own, with a delegate that records what it is
// told: the strip of five buttons, the list that opens to fit its steps,
// the highlight of the current step, taps on rows and the show-original
// button, and hiding the history button.

#include "app/history_menu_view_controller.h"
#include "platform/harness.h"
#include "platform/ui/window.h"
#include "settings/bundle_images.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace {

using app::HistoryDelegate;
using app::HistoryMenuViewController;
using app::HistoryPanelDevice;

// Answers the panel's questions from plain fields that a test sets, and logs what it is told in
// the order it arrives. Reverts go in a list of their own because they carry an index. Changing a
// field tells the panel nothing; a refresh has to follow.
class RecordingDelegate final : public HistoryDelegate {
public:
    int count = 1;
    int current = 0;
    std::vector<std::string> titles;
    std::vector<std::string> calls;
    std::vector<int> reverts;

    void onUndo() override { calls.push_back("undo"); }
    void onRedo() override { calls.push_back("redo"); }
    void onShowOriginal() override { calls.push_back("show original"); }
    void onHideOriginal() override { calls.push_back("hide original"); }
    int getNumHistoryItems() override { return count; }
    int getCurrentHistoryIndex() override { return current; }
    ItemData getHistoryItemData(int index) override
    {
        ItemData data;
        // Steps beyond the given titles are called "Step", so a test that only counts rows can
        // leave titles empty. The index must not be negative.
        data.title = index < static_cast<int>(titles.size()) ? titles[static_cast<size_t>(index)] : "Step";
        // 16 by 12 pixels at four bytes each is 768 bytes. Every byte is 200, so the picture is
        // one even grey; the tests only ask that it is not null.
        const std::vector<std::uint8_t> red(16 * 12 * 4, 200);
        data.picture = ui::Image::fromRGBA(16, 12, red);
        return data;
    }
    void revertToHistoryItem(int index) override { reverts.push_back(index); }
    void onHistoryExpanded() override { calls.push_back("expanded"); }
    void onHistoryCollapsed() override { calls.push_back("collapsed"); }
    void onStartAnimatedExpanding() override { calls.push_back("start expanding"); }
    // Not logged, so the comparisons of the whole call list would not notice this one.
    void onStartMovingButton() override {}
    void onFinishMovingButton() override { calls.push_back("finish moving"); }

    // Matches the whole name, so counting "expanded" does not pick up "start expanding".
    int callsOf(const std::string& name) const { return static_cast<int>(std::count(calls.begin(), calls.end(), name)); }
};

HistoryPanelDevice tablet()
{
    HistoryPanelDevice device;
    device.tablet = true;
    return device;
}

HistoryPanelDevice phone()
{
    HistoryPanelDevice device;
    device.tablet = false;
    return device;
}

// Members are destroyed in reverse order: the panel goes first, while the delegate it points to
// and the harness with its window still exist.
struct Fixture {
    platform::Harness harness;
    RecordingDelegate delegate;
    std::unique_ptr<HistoryMenuViewController> panel;

    explicit Fixture(const HistoryPanelDevice& device)
    {
        ui::Window& window = harness.makeWindow({1024, 720});
        panel = std::make_unique<HistoryMenuViewController>(&delegate, device);
        window.rootView().addSubview(panel->viewPointer());
        const ui::Rect f = panel->view().frame();
        // Keeps the size the panel chose for itself and only moves it in from the window's corner.
        panel->view().setFrame({20, 20, f.width, f.height});
    }

    // Gives window coordinates, which is what the harness taps take. The point holds for the
    // layout at the time of the call, so take it again after anything moves.
    ui::Point centreOf(const ui::View& view) const
    {
        const ui::Rect b = view.bounds();
        return view.convertToWindow({b.width / 2, b.height / 2});
    }
    // Opens a shut list and shuts an open one. The half second lets the animation run out, so
    // callers can check final frames straight away.
    void tapHistory()
    {
        harness.tap(centreOf(panel->historyButton()));
        harness.advance(0.5);
    }
    void setSteps(int count, int current)
    {
        // Both fields are set before the refresh, so that the panel finds the new answers when it
        // asks.
        delegate.count = count;
        delegate.current = current;
        panel->refreshHistory();
    }
};

TEST(HistoryPanel, TheStripSpacesFiveButtonsEvenlyOnItsPanel)
{
    Fixture f(tablet());
    HistoryMenuViewController& panel = *f.panel;
    const ui::View& strip = panel.undoPanel();
    std::vector<ui::Rect> buttons;
    // Left to right as on the strip, which the gap loop below depends on. Each rectangle is
    // converted to the panel view's coordinates so it can be compared with the strip's frame.
    for (const ui::View* b : {static_cast<ui::View*>(&panel.historyButton()), static_cast<ui::View*>(&panel.originalButton()),
                              static_cast<ui::View*>(&panel.undoButton()), static_cast<ui::View*>(&panel.redoButton()),
                              static_cast<ui::View*>(&panel.helpButton())})
        buttons.push_back(b->convert(b->bounds(), &panel.view()));
    const ui::Rect panelRect = strip.frame();
    EXPECT_GT(panelRect.width, 5 * buttons[0].width) << "wider than its five buttons";
    // The left margin is the measure for the rest: the four gaps between buttons and the right
    // margin must match it to within half a point.
    const double gap = buttons[0].x - panelRect.x;
    EXPECT_GT(gap, 0);
    for (size_t i = 1; i < buttons.size(); ++i)
        EXPECT_NEAR(buttons[i].x - (buttons[i - 1].x + buttons[i - 1].width), gap, 0.5) << "gap before button " << i;
    EXPECT_NEAR(panelRect.x + panelRect.width - (buttons[4].x + buttons[4].width), gap, 0.5);
    for (const ui::Rect& b : buttons) {
        EXPECT_GE(b.y, panelRect.y);
        EXPECT_LE(b.y + b.height, panelRect.y + panelRect.height);
    }
    EXPECT_EQ(panel.view().frame().size(), panel.getCollapsedFrameSize());
    EXPECT_EQ(panel.getCollapsedFrameSize().height, panelRect.height);

    // Undo and redo wait for the editor's word; the others work at once.
    EXPECT_FALSE(panel.undoButton().isEnabled());
    EXPECT_FALSE(panel.redoButton().isEnabled());
    panel.setUndoEnabled(true);
    panel.setRedoEnabled(false);
    f.harness.tap(f.centreOf(panel.undoButton()));
    f.harness.tap(f.centreOf(panel.redoButton()));
    // Compares the whole log, so it also shows that the tap on the disabled redo button reported
    // nothing.
    EXPECT_EQ(f.delegate.calls, std::vector<std::string>{"undo"});

    // A stroke freezes every button; afterwards undo and redo are as the
    // editor last allowed.
    panel.disableAllcontrols();
    for (const ui::Button* b : {&panel.historyButton(), &panel.originalButton(), &panel.undoButton(),
                                &panel.redoButton(), &panel.helpButton()})
        EXPECT_FALSE(b->isEnabled());
    // Undo was allowed and redo was not, so this tells restoring each setting apart from simply
    // switching everything on.
    panel.enableAllControls();
    EXPECT_TRUE(panel.historyButton().isEnabled());
    EXPECT_TRUE(panel.originalButton().isEnabled());
    EXPECT_TRUE(panel.helpButton().isEnabled());
    EXPECT_TRUE(panel.undoButton().isEnabled());
    EXPECT_FALSE(panel.redoButton().isEnabled());

    // Setting a size the panel already has leaves its frame alone.
    const ui::Rect before = panel.view().frame();
    panel.setCollapsedFrameSize(panel.getCollapsedFrameSize());
    panel.setExpandedFrameSize(panel.getExpandedFrameSize());
    EXPECT_EQ(panel.view().frame(), before);
}

TEST(HistoryPanel, OnALargePhoneTheStripWidensOnlyWhileUpright)
{
    bool portrait = true;
    HistoryPanelDevice device = phone();
    device.layoutFactor = 375.0 / 320;
    // Captures the local by reference, so the test can turn the device later. The flag is declared
    // before the fixture and therefore outlives the panel that asks for it.
    device.isPortrait = [&] { return portrait; };
    Fixture f(device);
    const double picture = settings::imageNamed("undo.png", device.pictures()).size().width;
    // Widths are cut to whole points: with a factor of 1.171875, a picture 40 wide would give a
    // button of 46, not 46.875.
    EXPECT_EQ(f.panel->undoButton().frame().width, std::trunc(device.layoutFactor * picture));
    EXPECT_EQ(f.panel->redoButton().frame().x - f.panel->undoButton().frame().x, f.panel->undoButton().frame().width)
        << "the buttons stand side by side";
    portrait = false;
    // Changing the flag does not reach the panel by itself; this call makes it lay the strip out
    // again. Back at the picture's own width, no factor is applied.
    f.panel->resizeUndoPanel();
    EXPECT_EQ(f.panel->undoButton().frame().width, picture);
    EXPECT_EQ(f.panel->undoPanel().frame().width, settings::imageNamed("ur_panel.png", device.pictures()).size().width);
}

TEST(HistoryPanel, TheOpenListIsAsHighAsItsStepsUpToFour)
{
    for (const HistoryPanelDevice& device : {tablet(), phone()}) {
        // The height one step takes in the list: 60 on a tablet, 42 on a phone.
        const double row = device.tablet ? 52 + 8 : 30 + 12;
        // Pairs of steps and the rows expected to show. Ten steps still show four rows, which on a
        // tablet is 240 points of list.
        for (const auto& [steps, rows] : std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {10, 4}}) {
            // A new fixture for each case, so the call counts below start from zero.
            Fixture f(device);
            f.setSteps(steps, steps - 1);
            const double shut = f.panel->view().frame().height;
            f.tapHistory();
            ASSERT_TRUE(f.panel->isHistoryExpanded()) << steps;
            // Besides its rows, the open panel is taller than the shut one by one and a half times
            // the history button's height.
            const double strip = shut + f.panel->historyButton().frame().height * 1.5;
            EXPECT_EQ(f.panel->view().frame().height, strip + rows * row) << steps << " steps";
            EXPECT_EQ(f.delegate.callsOf("start expanding"), 1);
            EXPECT_EQ(f.delegate.callsOf("expanded"), 1);
            EXPECT_EQ(f.panel->tableView().frame().y, 0) << "the list has slid into view";

            f.tapHistory();
            EXPECT_FALSE(f.panel->isHistoryExpanded());
            EXPECT_EQ(f.delegate.callsOf("collapsed"), 1);
            EXPECT_EQ(f.panel->view().frame().height, shut);
        }
    }
}

TEST(HistoryPanel, AnOpenListRefitsWhenItsHistoryChanges)
{
    Fixture f(tablet());
    const double row = 52 + 8;
    f.setSteps(5, 4);
    f.tapHistory();
    // Five steps show four rows, so this is the greatest height and the later ones are measured
    // down from it.
    const double four = f.panel->view().frame().height;

    f.setSteps(3, 2);
    f.harness.advance(0.5);
    EXPECT_EQ(f.panel->view().frame().height, four) << "down to three keeps the size";
    f.setSteps(2, 1);
    // Time is needed here because the list shuts and opens again to shrink. On a tablet it ends
    // 120 points lower than with four rows.
    f.harness.advance(0.5);
    EXPECT_TRUE(f.panel->isHistoryExpanded());
    EXPECT_EQ(f.panel->view().frame().height, four - 2 * row) << "down to two opens again, smaller";
    f.setSteps(3, 2);
    // Checked without advancing the clock: growing from two rows to three does not wait for an
    // animation.
    EXPECT_EQ(f.panel->view().frame().height, four - row) << "a new step shows at once";
    EXPECT_EQ(f.panel->tableView().numberOfSections(), 3);
}

TEST(HistoryPanel, TheCurrentStepIsHighlightedAndATapRevertsToTheStepTapped)
{
    Fixture f(tablet());
    f.delegate.titles = {"Original", "Crop", "A title much too long for a single line of the list"};
    f.setSteps(3, -1);
    EXPECT_EQ(f.panel->selectedRow(), 0) << "no current step with several: the first";
    f.setSteps(1, -1);
    EXPECT_EQ(f.panel->selectedRow(), -1) << "a single step is not highlighted";
    f.setSteps(3, 1);
    EXPECT_EQ(f.panel->selectedRow(), 1);
    f.tapHistory();

    ui::TableView& table = f.panel->tableView();
    // Each step is a section holding a single row, so {1, 0} is the second step. Its title is
    // shown in capitals and its number counts from one.
    auto* crop = dynamic_cast<app::HistoryVirtualCell*>(table.cellForRow({1, 0}));
    ASSERT_NE(crop, nullptr);
    EXPECT_EQ(crop->historyLbl->text(), "CROP");
    EXPECT_EQ(crop->numberLbl->text(), "2");
    EXPECT_FALSE(crop->historyImg->image().isNull());
    EXPECT_EQ(crop->reuseIdentifier(), "l");
    auto* longTitle = dynamic_cast<app::HistoryVirtualCell*>(table.cellForRow({2, 0}));
    ASSERT_NE(longTitle, nullptr);
    // A title too long for one line gets a cell with another reuse identifier, so cells of the two
    // layouts are not recycled for each other.
    EXPECT_EQ(longTitle->reuseIdentifier(), "dl");
    EXPECT_TRUE(longTitle->doubleLine);
    EXPECT_LE(crop->frameImg->frame().height, 52);

    f.harness.tap(f.centreOf(*longTitle));
    f.harness.tap(f.centreOf(*crop));
    EXPECT_EQ(f.delegate.reverts, (std::vector<int>{2, 1})) << "the current step too";
    // The delegate only notes the revert and leaves its current index alone, so nothing is
    // highlighted until the selection is refreshed with a new index.
    EXPECT_EQ(f.panel->selectedRow(), -1) << "the highlight waits for the revert";
    f.delegate.current = 2;
    f.panel->refreshHistorySelection();
    EXPECT_EQ(f.panel->selectedRow(), 2);

    f.panel->clearHistory();
    auto* cleared = dynamic_cast<app::HistoryVirtualCell*>(table.cellForRow({0, 0}));
    ASSERT_NE(cleared, nullptr);
    // The delegate still offers three steps, the first titled "Original", so the empty label shows
    // that the cleared list no longer uses them.
    EXPECT_EQ(cleared->historyLbl->text(), "") << "a cleared list shows no items";
}

TEST(HistoryPanel, ShowOriginalLastsWhileTheButtonIsHeldWhereverItIsLetGo)
{
    Fixture f(tablet());
    const ui::Point button = f.centreOf(f.panel->originalButton());
    f.harness.tap(button);
    f.harness.press(button);
    // Dragged well off the button before letting go; the release must still bring "hide original",
    // just as the plain tap did.
    f.harness.move({button.x + 300, button.y + 300});
    f.harness.release({button.x + 300, button.y + 300});
    EXPECT_EQ(f.delegate.calls,
              (std::vector<std::string>{"show original", "hide original", "show original", "hide original"}));
}

TEST(HistoryPanel, HidingTheHistoryButtonClosesTheListFirstAndTheStripClosesUp)
{
    Fixture f(tablet());
    f.setSteps(3, 2);
    f.tapHistory();
    const double originalX = f.centreOf(f.panel->originalButton()).x;
    const double undoX = f.centreOf(f.panel->undoButton()).x;
    const ui::Rect history = f.panel->historyButton().frame();
    // The distance from one button to the next, which is how far the remaining buttons should move
    // left once the history button is gone.
    const double step = f.panel->originalButton().frame().x - history.x;
    f.panel->hideHistoryButtonAnimated(true);
    // Long enough for the list to count as shut, but too short for the button to have gone. The
    // further half second below finishes the hiding.
    f.harness.advance(0.35);
    EXPECT_FALSE(f.panel->isHistoryExpanded());
    EXPECT_TRUE(f.panel->getHistoryButtonVisible()) << "the button waits for the list to close";
    f.harness.advance(0.5);
    EXPECT_FALSE(f.panel->getHistoryButtonVisible());
    EXPECT_NEAR(f.centreOf(f.panel->originalButton()).x, originalX - step, 0.5);
    EXPECT_NEAR(f.centreOf(f.panel->undoButton()).x, undoX - step, 0.5);

    f.panel->showHistoryButtonAnimated(false);
    // Shown without animation, so a brief moment is enough for the buttons to be back in place.
    f.harness.advance(0.05);
    EXPECT_TRUE(f.panel->getHistoryButtonVisible());
    EXPECT_NEAR(f.centreOf(f.panel->originalButton()).x, originalX, 0.5);
    EXPECT_NEAR(f.centreOf(f.panel->undoButton()).x, undoX, 0.5);
}

}  // namespace

namespace {

TEST(HistoryPanel, AListOpenedAgainAfterNewStepsShowsThemAll)
{
    Fixture f(tablet());
    const double row = 52 + 8;
    f.setSteps(1, 0);
    // Opening and shutting once with a single step leaves the table laid out for one row before
    // the history grows.
    f.tapHistory();
    f.tapHistory();
    ASSERT_FALSE(f.panel->isHistoryExpanded());
    // Two steps are added while the list is shut; the glue refreshes the
    // list once it has opened.
    f.delegate.count = 3;
    // The fields are set directly rather than through setSteps, because that would refresh the
    // list while it is still shut.
    f.delegate.current = 2;
    f.tapHistory();
    f.panel->refreshHistory();
    f.harness.advance(0.5);
    ASSERT_TRUE(f.panel->isHistoryExpanded());
    EXPECT_EQ(f.panel->tableView().frame().height, 3 * row);
    EXPECT_EQ(f.panel->tableView().frame().y, 0);
    EXPECT_EQ(f.panel->tableView().contentOffset().y, 0) << "nothing is scrolled out of sight";
}

// The wheel over the open list scrolls it a notch at a time, and at its end
// it stops there.
TEST(HistoryPanel, TheWheelScrollsTheListAndStopsAtItsEnd)
{
    Fixture f(phone());
    // Ten steps against four visible rows leave plenty to scroll.
    f.setSteps(10, 0);
    f.tapHistory();
    ASSERT_TRUE(f.panel->isHistoryExpanded());
    ui::TableView& list = f.panel->tableView();
    ASSERT_EQ(list.contentOffset().y, 0);
    const ui::Point over = f.centreOf(list);
    f.harness.wheel(over, -1);
    f.harness.advance(0.1);
    EXPECT_EQ(list.contentOffset().y, ui::kPointsPerWheelNotch);
    // Far more notches than the list has room for, so the offset must stop where the last row
    // meets the bottom edge.
    f.harness.wheel(over, -40);
    f.harness.advance(0.1);
    const double end = list.contentSize().height - list.bounds().height;
    // The end has to lie more than one notch down, or stopping there would look the same as the
    // single notch already scrolled.
    EXPECT_GT(end, ui::kPointsPerWheelNotch);
    EXPECT_EQ(list.contentOffset().y, end);
    f.harness.wheel(over, 1);
    f.harness.advance(0.1);
    // One notch back moves a full notch from the end, so the surplus of the forty was dropped and
    // not stored up.
    EXPECT_EQ(list.contentOffset().y, end - ui::kPointsPerWheelNotch);
}

}  // namespace
