// The help screens and overlays that ship without an entry of their own:
// the tool help panel, the gesture help overlay, the big help screens, the
// tutorial table and pages, their page dots and the tinted backdrop.

#include "help/big_help_screens.h"
#include "help/help_view.h"
#include "help/key_takers.h"
#include "help/tool_help_view.h"
#include "help/video_view_controller.h"
#include "help/video_view_controller_2.h"
#include "platform/harness.h"
#include "platform/ui/window.h"
#include "settings/bundle_images.h"
#include "settings/image_util.h"
#include "settings/widgets/gradient_label.h"
#include "settings/widgets/page_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Hands back the view it was given, so a test can make, add and keep it in one expression. The
// harness settles first, so frames are read after layout.
template <typename T>
std::shared_ptr<T> addToWindow(platform::Harness& harness, std::shared_ptr<T> view)
{
    harness.window().rootView().addSubview(view);
    harness.settle(1.0, 0.2);
    return view;
}

TEST(ToolHelpView, RowsStackFromThePanelsTopWithALineBetweenThem)
{
    platform::Harness harness;
    harness.makeWindow({1280, 800});
    struct Case {
        std::uint16_t tool;
        size_t rows;
    };
    // Pairs each tool number with its count of rows; a tool with four rows must show three lines.
    for (const Case c : {Case{1, 2}, Case{2, 2}, Case{3, 4}, Case{4, 3}, Case{5, 2}, Case{6, 2}, Case{7, 3}, Case{8, 3}}) {
        auto view = addToWindow(harness, ui::make<help::ToolHelpView>(ui::Rect{10, 20, 1280, 800}, c.tool, true));
        // The view was made at 10, 20 but sits at the origin, so only the size of the frame passed
        // in is kept.
        EXPECT_EQ(view->frame().origin(), (ui::Point{0, 0}));
        ASSERT_EQ(view->rowTexts().size(), c.rows) << c.tool;
        EXPECT_EQ(view->separators().size(), c.rows - 1) << "no line under the last row";
        const ui::Rect panel = view->panel().frame();
        // The panel is centred in the 1280 by 800 window, so its middle is at 640, 400, give or
        // take a point for rounding.
        EXPECT_NEAR(panel.x + panel.width / 2, 640, 1);
        EXPECT_NEAR(panel.y + panel.height / 2, 400, 1);
        for (size_t i = 0; i < c.rows; ++i) {
            const ui::Rect label = view->labels()[i]->frame();
            const ui::Rect cell = view->iconCells()[i]->frame();
            // Text and icon share a centre line, whichever of the two is taller.
            EXPECT_NEAR(label.y + label.height / 2, cell.y + cell.height / 2, 1) << c.tool << " row " << i;
            EXPECT_LE(label.right(), panel.width);
            EXPECT_GE(view->rowHeights()[i], view->textHeights()[i]);
        }
        // Without this the views of earlier tools would stay in the window under the next one.
        view->removeFromSuperview();
    }
    // Texts keep the blanks their format adds.
    auto retouch = ui::make<help::ToolHelpView>(ui::Rect{0, 0, 1280, 800}, 1, true);
    // This view never enters a window, so its texts and its name must be ready from construction
    // on.
    EXPECT_EQ(retouch->rowTexts()[1], "To start retouching, tap the screen     ");
    EXPECT_EQ(retouch->toolStringName(), "Retouch tool");
}

TEST(ToolHelpView, AnUnknownToolShowsAnEmptyPanelAndAClickTakesItAway)
{
    platform::Harness harness;
    harness.makeWindow({375, 667});
    // 0 and 9 lie just outside the tool numbers 1 to 8 that have rows.
    for (const std::uint16_t tool : {0, 9}) {
        auto view = addToWindow(harness, ui::make<help::ToolHelpView>(ui::Rect{0, 0, 375, 667}, tool, false));
        EXPECT_TRUE(view->rowTexts().empty());
        EXPECT_EQ(view->panel().frame().height, 0);
        EXPECT_FALSE(view->shouldAutorotateToInterfaceOrientation(3));
        // The wheel has to come before the tap, because the tap removes the view.
        harness.wheel({100, 100}, 1);
        EXPECT_NE(view->superview(), nullptr) << "the wheel stops at it";
        harness.tap({50, 50});
        EXPECT_EQ(view->superview(), nullptr);
    }
}

TEST(HelpView, TheBoxHoldsTheTextsAndOnlyMagicCropAddsHintsByItself)
{
    platform::Harness harness;
    harness.makeWindow({1280, 800});
    // Topic 12 has no title, so the box measured here is the smallest one, with nothing but its
    // margins and empty labels.
    auto unknown = addToWindow(harness, ui::make<help::HelpView>(ui::Rect{0, 0, 1280, 800}, 12, 0.0, true));
    EXPECT_EQ(unknown->infoBox().frame().size(), (ui::Size{330, 39}));
    EXPECT_EQ(unknown->titleLabel().text(), "");
    // The count for a topic without hints is the baseline that the Magic Crop view is compared
    // with below.
    const size_t plain = unknown->contentView()->subviews().size();
    unknown->removeFromSuperview();

    // The last argument picks the phone layout, whose empty box is 45 high against 39 on the
    // tablet. The size is known without a window.
    auto phone = ui::make<help::HelpView>(ui::Rect{0, 0, 375, 667}, 12, 0.0, false);
    EXPECT_EQ(phone->infoBox().frame().height, 45);

    auto crop = addToWindow(harness, ui::make<help::HelpView>(ui::Rect{0, 0, 1280, 800}, 0, 300.0, true));
    EXPECT_EQ(crop->contentView()->subviews().size(), plain + 2) << "the border and the swipe";
    EXPECT_EQ(crop->titleLabel().text(), "Magic Crop");
    const ui::Rect box = crop->infoBox().frame();
    // The checks run from top to bottom: the title starts inside the box, the text follows the
    // title with half a point of slack, and the text ends inside the box.
    EXPECT_GE(crop->titleLabel().frame().y, box.y);
    EXPECT_LE(crop->textLabel().frame().bottom(), box.bottom());
    EXPECT_LT(crop->titleLabel().frame().bottom(), crop->textLabel().frame().y + 0.5);
    EXPECT_NEAR(crop->dimming().alpha(), 0.5, 1e-9);
    crop->showArc();
    // The arc is added last, so it is the topmost subview. It is a square of 270 in the lower left
    // corner, which puts its top at 800 - 270 = 530.
    EXPECT_EQ(crop->subviews().back()->frame(), (ui::Rect{0, 800 - 270, 270, 270}));
    crop->removeFromSuperview();
}

TEST(HelpView, AClickFadesItOutAndRemovesIt)
{
    platform::Harness harness;
    harness.makeWindow({1280, 800});
    auto view = addToWindow(harness, ui::make<help::HelpView>(ui::Rect{0, 0, 1280, 800}, 2, 0.0, true));
    view->showSingleTap();
    view->showDoubleTap();
    EXPECT_TRUE(help::giveKeyToOverlay({ui::Key::KLeft})) << "keys stop at the overlay";
    EXPECT_NE(view->superview(), nullptr);
    harness.press({100, 100});
    // The press alone starts the fade. The view is still there 0.3 seconds later and gone by 0.7,
    // so its removal waits for the fade to end.
    harness.advance(0.3);
    EXPECT_NE(view->superview(), nullptr) << "still fading";
    harness.release({100, 100});
    harness.advance(0.4);
    EXPECT_EQ(view->superview(), nullptr);
}

TEST(BigHelpScreens, TenStyledRowsOfWhichEightHaveATopic)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({1280, 800});
    auto screen = std::make_shared<help::BigHelpMainViewController>(true);
    auto view = screen->viewPointer();
    view->setFrame(window.rootView().bounds());
    window.rootView().addSubview(view);
    harness.settle(1.0, 0.2);
    ui::TableView& table = screen->helpTableView();
    EXPECT_EQ(table.numberOfRows(0), 10);
    const double h = settings::imageNamed("tutorial_1.png").size().height;
    // Row heights follow the size of the tutorial picture, a quarter more than its height, so the
    // expected value is taken from the image and not written as a number.
    EXPECT_DOUBLE_EQ(screen->heightForRow(table, {0, 0}), h * 1.25);
    auto first = screen->cellForRow(table, {0, 0});
    EXPECT_EQ(first->textLabel().text(), "Color correcting with Tone&Color");
    EXPECT_FALSE(first->imageView().image().isNull());
    // Rows count from 0, so this is the tenth. It exists and can be asked for, but has neither
    // text nor picture.
    auto last = screen->cellForRow(table, {0, 9});
    EXPECT_EQ(last->textLabel().text(), "");
    EXPECT_TRUE(last->imageView().image().isNull());
    // The back button keeps its distance from the right edge as the window grows.
    const double gap = 1280 - screen->header().backButton->frame().right();
    window.resize({1600, 900});
    view->setFrame({0, 0, 1600, 900});
    EXPECT_DOUBLE_EQ(1600 - screen->header().backButton->frame().right(), gap);
    EXPECT_DOUBLE_EQ(table.frame().width, 1600);
    EXPECT_TRUE(help::giveKeyToOverlay({ui::Key::KEscape}));
}

TEST(TutorialTable, RowsAreAsHighAsTheirTextsAndASelectionOpensItsGuide)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({375, 667});
    auto screen = std::make_shared<help::VideoViewController>(false);
    std::vector<help::TutorialTopic> opened;
    // Recording the topics in place of opening a guide lets the test read which one each action
    // asked for.
    screen->openTopic = [&](help::TutorialTopic topic) { opened.push_back(topic); };
    auto view = screen->viewPointer();
    view->setFrame(window.rootView().bounds());
    window.rootView().addSubview(view);
    harness.settle(1.0, 0.2);
    // The title is the two-colour label, filled with the lettering picture.
    const auto* title = dynamic_cast<const settings::CustomUILabel*>(screen->header().title.get());
    // An ASSERT, because the next lines use the pointer: a title of another type must end the test
    // here.
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Tutorials");
    EXPECT_FALSE(title->textPattern().isNull());
    EXPECT_EQ(title->textPattern().size(), settings::imageNamed("info_text_bg.png").size());
    ui::TableView& table = screen->settingsTableView();
    EXPECT_EQ(table.numberOfSections(), 1);
    EXPECT_EQ(table.numberOfRows(0), 10);
    const double h = settings::imageNamed("tutorial_1.png").size().height;
    // One row above the minimum is enough. The point of slack keeps rounding from counting as a
    // taller row.
    bool someTaller = false;
    for (int row = 0; row < 10; ++row) {
        EXPECT_GE(screen->getRowHeight(row), 1.25 * h - 1e-9);
        someTaller = someTaller || screen->getRowHeight(row) > 1.25 * h + 1;
    }
    EXPECT_TRUE(someTaller) << "a long description on a phone makes its row taller";
    // A description wrapped over several lines stands under its title, not over it.
    for (int row = 0; row < 3; ++row) {
        // Only the first three rows are asked for, since a table may have no cell for a row that
        // is out of view.
        const ui::TableViewCell* cell = table.cellForRow({0, row});
        ASSERT_NE(cell, nullptr) << row;
        const ui::Rect title = cell->textLabel().frame();
        const ui::Rect detail = cell->detailTextLabel().frame();
        EXPECT_LE(title.y + title.height, detail.y + 1e-9) << row;
        // Asks the label how high its text is at the width it really got; a smaller frame would
        // cut off the last line.
        EXPECT_GE(detail.height + 1e-9, cell->detailTextLabel().sizeThatFits({detail.width, 0}).height) << row;
        // More than one and a half line heights means at least two lines.
        EXPECT_GT(detail.height, 1.5 * cell->detailTextLabel().font().lineHeight()) << row << ": it wraps on a phone";
        EXPECT_LE(detail.y + detail.height, cell->bounds().height + 1e-9) << row;
    }
    screen->didSelectRow(table, {0, 7});
    harness.settle(1.0, 0.2);
    EXPECT_EQ(opened, std::vector<help::TutorialTopic>{help::TutorialTopic::KMoveMe});
    EXPECT_FALSE(table.indexPathForSelectedRow());
    // Goes through the same openTopic call as a row does, but with the general topic.
    screen->ShowVideo();
    EXPECT_EQ(opened.back(), help::TutorialTopic::KGeneral);
    view->removeFromSuperview();
}

TEST(TutorialPages, ThreeColumnsAPageWhenHigherAndFourWhenWider)
{
    platform::Harness harness;
    // Ten entries at three a page fill four pages, 3 + 3 + 3 + 1; at four a page they fill three,
    // 4 + 4 + 2.
    for (const auto& [size, perPage, pages] :
         {std::tuple{ui::Size{800, 1280}, 3, 4}, std::tuple{ui::Size{1280, 800}, 4, 3}}) {
        ui::Window& window = harness.makeWindow(size);
        auto screen = std::make_shared<help::VideoViewController_2>(true);
        auto view = screen->viewPointer();
        view->setFrame(window.rootView().bounds());
        window.rootView().addSubview(view);
        harness.settle(1.0, 0.2);
        EXPECT_EQ(screen->entriesPerPage(), perPage);
        EXPECT_EQ(screen->numberOfPages(), pages);
        // The pages lie side by side, each one window wide, so the whole part of x divided by the
        // width is the page. Entry 9 is on page 3 with three a page and on page 2 with four.
        for (size_t n = 0; n < 10; ++n)
            EXPECT_EQ(int(screen->buttons()[n]->frame().x / size.width), int(n) / perPage) << n;
        view->removeFromSuperview();
    }
}

// The current page always lies between 0 and the count less one, or is -1 when there are no pages.
// Both setters keep to this, so the order in which they are called matters.
TEST(PageDots, TheCurrentPageStaysInRange)
{
    settings::PageControl dots({0, 0, 200, 30});
    dots.setCurrentPage(3);
    EXPECT_EQ(dots.currentPage(), -1) << "no pages yet";
    dots.setNumberOfPages(5);
    // Page 7 of 5 becomes the last one, 4, and is not refused.
    dots.setCurrentPage(7);
    EXPECT_EQ(dots.currentPage(), 4);
    // Fewer pages pull the current one back: 4 is out of range with two pages, so it becomes 1.
    dots.setNumberOfPages(2);
    EXPECT_EQ(dots.currentPage(), 1);
    // A negative count is taken as none, which also resets the current page to -1.
    dots.setNumberOfPages(-3);
    EXPECT_EQ(dots.numberOfPages(), 0);
    EXPECT_EQ(dots.currentPage(), -1);
}

TEST(PageDots, TheTutorialPagesDrawTheCurrentDotLighter)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({200, 40});
    window.rootView().setBackgroundColor(ui::Color::white(0));
    auto dots = ui::make<help::VideoPageControl>(ui::Rect{0, 0, 200, 40});
    dots->setNumberOfPages(3);
    dots->setCurrentPage(1);
    window.rootView().addSubview(dots);
    harness.settle(0.2, 0.1);
    const ui::Image shot = harness.screenshot();
    const std::vector<std::uint8_t> rgba = shot.toRGBA();
    const auto at = [&](ui::Point p) {
        // Four bytes a pixel, row after row: the point 100, 20 in a shot 200 wide starts at (20 x
        // 200 + 100) x 4 = 16400. Points serve directly as pixels here, so the shot must have one
        // pixel a point.
        const size_t i = (size_t(p.y) * size_t(shot.pixelSize().width) + size_t(p.x)) * 4;
        return ui::Color::rgb(rgba[i], rgba[i + 1], rgba[i + 2]);
    };
    EXPECT_EQ(at(dots->dotCenter(1)), help::VideoPageControl::kCurrent);
    EXPECT_EQ(at(dots->dotCenter(0)), help::VideoPageControl::kOther);
    // The border widens each dot beyond its own diameter.
    EXPECT_EQ(at({dots->dotCenter(2).x + 4, dots->dotCenter(2).y}), help::VideoPageControl::kOther);
}

TEST(BlendImage, MultipliesThePictureByTheColourOverThePlainColour)
{
    // Four pixels, one case each: opaque white, opaque black, a grey with zero alpha, and opaque
    // red.
    const std::vector<std::uint8_t> pixels = {255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 0, 255, 0, 0, 255};
    const ui::Image picture = ui::Image::fromRGBA(2, 2, pixels);
    const ui::Color colour = ui::Color::rgb(6, 40, 88);
    const std::vector<std::uint8_t> out = UIImageUtil::blendImage(picture, colour).toRGBA();
    // Two by two pixels of four bytes each. The ranges below reach to byte 16, so a shorter result
    // must stop the test here.
    ASSERT_EQ(out.size(), 16u);
    // White leaves the colour as it is, since 255 / 255 is 1; black below takes every channel to
    // 0.
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + 4), (std::vector<std::uint8_t>{6, 40, 88, 255}));
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin() + 4, out.begin() + 8), (std::vector<std::uint8_t>{0, 0, 0, 255}));
    // Had the grey been multiplied in despite its zero alpha, the result would be about 3, 20, 44.
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin() + 8, out.begin() + 12), (std::vector<std::uint8_t>{6, 40, 88, 255}))
        << "the plain colour where the picture is transparent";
    // Red keeps only the red channel of the colour: 6 x 255 / 255 is 6, and the other two are
    // multiplied by 0.
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin() + 12, out.end()), (std::vector<std::uint8_t>{6, 0, 0, 255}));
    // A null picture gives a null result, not a plain area of the colour.
    EXPECT_TRUE(UIImageUtil::blendImage({}, colour).isNull());
}

}  // namespace
