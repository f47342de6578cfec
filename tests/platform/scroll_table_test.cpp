/*
 * Drives scroll views and table views through injected pointer and wheel input in a window and
 * checks where the content comes to rest, which control gets the touch and which cells exist. Time
 * moves on the test clock, so the speed of a drag is exact and a settling animation ends within
 * one advance. The table tests supply rows from small classes that are data source and delegate at
 * once, and that count or keep what the table asked them to make.
 */
#include "platform/ui/scroll_view.h"

#include "application_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using namespace ui;
using platform_test::TestClockScope;

// Drags the pointer in small steps on the test clock, as a hand would.
void drag(Window& window, TestClockScope& time, Point from, Point to, int steps = 12, double stepTime = 0.016)
{
    window.injectPointerPress(from);
    // The clock moves before each pointer move, so stepTime sets the speed: 250 points in 30 steps
    // of 0.05 s is about 167 points a second, 60 points in 4 steps of 0.016 s about 940. The last
    // step has i equal to steps and so lands on the end point, which keeps the release from adding
    // a jump.
    for (int i = 1; i <= steps; ++i) {
        time.advance(stepTime);
        window.injectPointerMove(from + (to - from) * (double(i) / steps));
    }
    window.injectPointerRelease(to);
}

TEST(ScrollViews, ADragPagesAndCancelsTheButtonItStartedOn)
{
    TestClockScope time;
    Window window({400, 300});
    auto pages = make<ScrollView>(Rect{0, 0, 400, 300});
    pages->setPagingEnabled(true);
    pages->setContentSize({1200, 300});
    window.rootView().addSubview(pages);
    // Spans x from 100 to 300, so the first drag, which begins at 290, presses the button before
    // the scroll view takes the touch over. The button must then see a cancel and no tap.
    auto button = make<Button>(Rect{100, 100, 200, 100});
    int taps = 0, cancels = 0;
    button->onTap([&] { ++taps; });
    button->addAction(ControlEvent::KTouchCancel, [&](Control&) { ++cancels; });
    pages->addSubview(button);
    int ended = 0;
    pages->onEndDecelerating = [&](ScrollView&) { ++ended; };

    // A slow drag of a little over half a page settles on the next page.
    drag(window, time, {290, 150}, {40, 150}, 30, 0.05);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(cancels, 1);
    time.advance(1.0);
    EXPECT_DOUBLE_EQ(pages->contentOffset().x, 400);
    EXPECT_EQ(pages->currentPage(), 1);
    EXPECT_EQ(ended, 1);

    // A short quick flick is enough to turn a page.
    drag(window, time, {300, 150}, {240, 150}, 4, 0.016);
    // The flick covers 60 of 400 points, 0.15 of a page, so by distance alone the view would fall
    // back to 400; its speed has to carry it on to 800.
    time.advance(1.0);
    EXPECT_DOUBLE_EQ(pages->contentOffset().x, 800);
    // No page past the last one.
    drag(window, time, {300, 150}, {100, 150});
    time.advance(1.0);
    // The content is 1200 wide and the view 400, so 1200 - 400 = 800 is the last page's offset.
    EXPECT_DOUBLE_EQ(pages->contentOffset().x, 800);
    // The wheel turns one page per notch.
    window.injectWheel({200, 150}, {0, 120});
    time.advance(1.0);
    EXPECT_DOUBLE_EQ(pages->contentOffset().x, 400);
}

TEST(ScrollViews, ATapOnAButtonInsideStillTaps)
{
    TestClockScope time;
    Window window({400, 300});
    auto scroll = make<ScrollView>(Rect{0, 0, 400, 300});
    scroll->setContentSize({400, 1000});
    window.rootView().addSubview(scroll);
    auto button = make<Button>(Rect{100, 100, 200, 100});
    int taps = 0;
    button->onTap([&] { ++taps; });
    scroll->addSubview(button);
    // The pointer strays 5 points, 4 across and 3 down, which must still count as a tap and must
    // not scroll.
    drag(window, time, {150, 150}, {154, 153}, 3);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    window.injectWheel({150, 150}, {0, -240});  // two notches down
    // Two notches of 120 at 40 points each give 80, and without paging the offset is there at
    // once, with no advance of the clock.
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 80);
    scroll->setContentOffset({0, 5000});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 5000) << "code may place the content anywhere";
    // Setting the content size, even to the same value, brings the offset back into range: 1000 -
    // 300 = 700.
    scroll->setContentSize({400, 1000});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 700);
}

// Two sections of numbered rows: three tall ones, then as many as `rows` says. A test may change
// `rows`, but must call reloadData for the table to take it up. `made` counts cells built because
// none could be reused, which is how the tests measure recycling.
class NumberedRows : public TableViewDataSource, public TableViewDelegate {
public:
    int rows = 1000;
    int made = 0;
    std::vector<IndexPath> selected;

    int numberOfSections(TableView&) override { return 2; }
    int numberOfRows(TableView&, int section) override { return section == 0 ? 3 : rows; }
    std::string titleForHeader(TableView&, int section) override { return section == 0 ? "Options" : "Photos"; }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath path) override
    {
        auto cell = table.dequeueReusableCell("row");
        if (!cell) {
            cell = make<TableViewCell>("row", CellStyle::KValue1);
            ++made;
        }
        // Set on reused cells too, since they still carry the text of the row they showed before.
        cell->textLabel().setText("Row " + std::to_string(path.row));
        return cell;
    }
    // A negative height leaves the row at the table's own height, 44 in the test below.
    double heightForRow(TableView&, IndexPath path) override { return path.section == 0 ? 60 : -1; }
    void didSelectRow(TableView&, IndexPath path) override { selected.push_back(path); }
};

TEST(TableViews, OnlyRowsInViewHaveCellsAndCellsAreReused)
{
    TestClockScope time;
    Window window({320, 480});
    auto table = make<TableView>(Rect{0, 0, 320, 480}, TableStyle::KGrouped);
    NumberedRows rows;
    table->setDelegate(&rows);
    table->setDataSource(&rows);
    window.rootView().addSubview(table);
    const auto first = table->indexPathsForVisibleRows();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), (IndexPath{0, 0}));
    const int made = rows.made;
    EXPECT_EQ(made, int(first.size()));
    EXPECT_LT(made, 20);
    EXPECT_DOUBLE_EQ(table->rectForRow({0, 1}).height, 60);
    EXPECT_DOUBLE_EQ(table->rectForRow({1, 0}).height, 44);
    EXPECT_GT(table->contentSize().height, 1000 * 44);

    // Each step of 300 is shorter than the 480 in view, so some rows stay while others leave and
    // give up their cells. The walk ends 15000 points down, well inside the second section.
    for (int i = 0; i < 50; ++i)
        table->setContentOffset({0, table->contentOffset().y + 300});
    // 480 / 44 is 10.9, rounded up to 11, plus one because a row can be cut off at both the top
    // and the bottom edge: 12 cells.
    EXPECT_LE(rows.made, int(std::ceil(480.0 / 44)) + 1) << "never more cells than rows that fit in view";
    std::set<std::string> texts;
    for (const IndexPath& path : table->indexPathsForVisibleRows()) {
        TableViewCell* cell = table->cellForRow(path);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->textLabel().text(), "Row " + std::to_string(path.row));
        EXPECT_EQ(cell->frame(), table->rectForRow(path));
        texts.insert(cell->textLabel().text());
    }
    // Row numbers are unique within the section in view, so a smaller set would mean two rows
    // showing the same text.
    EXPECT_EQ(texts.size(), table->indexPathsForVisibleRows().size());

    // With two rows left, the old offset lies far beyond the content, and the reload must pull it
    // back to the new maximum.
    rows.rows = 2;
    table->reloadData();
    EXPECT_DOUBLE_EQ(table->contentOffset().y, table->maximumOffset().y);
    EXPECT_EQ(table->numberOfRows(1), 2);
}

TEST(TableViews, ATapSelectsARowAndADragDoesNot)
{
    TestClockScope time;
    Window window({320, 480});
    auto table = make<TableView>(Rect{0, 0, 320, 480}, TableStyle::KPlain);
    NumberedRows rows;
    table->setDelegate(&rows);
    table->setDataSource(&rows);
    window.rootView().addSubview(table);
    // The row's rectangle is in the table's content coordinates. It can serve as a window position
    // here because the table fills the window from its origin and has not scrolled yet.
    const Rect row = table->rectForRow({1, 2});
    window.injectPointerPress(row.center());
    EXPECT_EQ(table->cellForRow({1, 2})->backgroundColor().a, 1.0) << "highlighted while pressed";
    window.injectPointerRelease(row.center());
    ASSERT_EQ(rows.selected.size(), 1u);
    EXPECT_EQ(rows.selected[0], (IndexPath{1, 2}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{1, 2}));
    table->deselectRow({1, 2}, true);
    time.advance(0.5);
    EXPECT_TRUE(table->cellForRow({1, 2})->backgroundColor().isClear());

    drag(window, time, {160, 300}, {160, 100});
    EXPECT_EQ(rows.selected.size(), 1u);
    EXPECT_GT(table->contentOffset().y, 150);
}

}  // namespace

namespace {

/// Rows whose sections bring header and footer views of their own heights.
class SectionViews final : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfSections(TableView&) override { return 2; }
    int numberOfRows(TableView&, int) override { return 2; }
    std::string titleForHeader(TableView&, int) override { return "Title"; }
    std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath) override { return make<TableViewCell>("row"); }
    // The heights differ on purpose from those of the views below, 70 against 30 here and 25
    // against 40 for the footer, so the tests can tell the area from the view. A negative value
    // leaves the height to the table.
    double heightForHeader(TableView&, int section) override { return section == 0 ? 70 : -1; }
    double heightForFooter(TableView&, int section) override { return section == 1 ? 25 : -1; }
    std::shared_ptr<View> viewForHeader(TableView&, int section) override
    {
        return section == 0 ? make<View>(Rect{0, 0, 10, 30}) : nullptr;
    }
    std::shared_ptr<View> viewForFooter(TableView&, int section) override
    {
        if (section != 1)
            return nullptr;
        // Kept in a member so that a test can compare the view made before a reload with the one
        // made after it.
        footer = make<View>(Rect{0, 0, 10, 40});
        return footer;
    }
    std::shared_ptr<View> footer;
};

}  // namespace

TEST(TableViews, SectionsTakeTheirDelegatesHeightsAndViews)
{
    TestClockScope time;
    Window window({320, 480});
    auto table = make<TableView>(Rect{0, 0, 320, 480}, TableStyle::KGrouped);
    SectionViews sections;
    table->setDelegate(&sections);
    table->setDataSource(&sections);
    window.rootView().addSubview(table);
    EXPECT_DOUBLE_EQ(table->rectForRow({0, 0}).y, 70) << "the header area is the delegate's";
    const double secondTop = table->rectForRow({1, 0}).y;
    EXPECT_GT(secondTop, table->rectForRow({0, 1}).bottom()) << "the second section keeps the table's own header";
    // The views lie at the top of their areas, as wide as the table and as
    // high as they are; a reload makes them anew.
    View* header = nullptr;
    // The header was made 10 wide and 30 high, so finding a child of 320 by 30 shows that the
    // table stretched the width and kept the height.
    for (const auto& child : table->subviews())
        if (child->frame() == Rect{0, 0, 320, 30})
            header = child.get();
    EXPECT_NE(header, nullptr);
    EXPECT_EQ(sections.footer->frame(), (Rect{0, table->rectForRow({1, 1}).bottom(), 320, 40}));
    // This copy keeps the old view alive after the reload replaces the member, so its superview
    // can still be asked for.
    const auto oldFooter = sections.footer;
    table->reloadData();
    EXPECT_EQ(oldFooter->superview(), nullptr);
    EXPECT_EQ(sections.footer->superview(), table.get());
}
