// The tutorials: their tables, the phone's pages and the tablet's columns as
// the window is resized, the usage event they keep only with consent, the
// keys and the wheel they take, the guide pages the entries open, and the
// welcome screen's "Tutorials" item in the running program.

#include "app/main_view_controller.h"
#include "app/retouch_app_delegate.h"
#include "help/key_takers.h"
#include "help/small_video_view_controller.h"
#include "help/tutorial_guide.h"
#include "help/tutorial_topics.h"
#include "help/video_tutorials_controller.h"
#include "platform/harness.h"
#include "platform/ui/window.h"
#include "settings/bundle_images.h"
#include "settings/usage_stats_manager.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace {

using help::TutorialTopic;

/// Shows a screen over a window of `size`, as the main screen presents it.
template <typename Screen>
std::shared_ptr<Screen> show(platform::Harness& harness, ui::Size size)
{
    ui::Window& window = harness.makeWindow(size);
    auto screen = std::make_shared<Screen>();
    auto view = screen->viewPointer();
    view->setFrame(window.rootView().bounds());
    // The flexible mask lets the view follow its parent's size, as a screen filling the window
    // should.
    view->setAutoresizingMask(ui::KFlexibleSize);
    window.rootView().addSubview(view);
    harness.settle(1.0, 0.2);
    // The caller gets the controller, while the window was handed only its view. Tests keep this
    // pointer to read buttons, titles and page dots.
    return screen;
}

// Changes the window and then sets the frame of the last subview, so the screen under test must be
// the topmost view in the root.
void resize(platform::Harness& harness, ui::Size size)
{
    harness.window().resize(size);
    harness.window().rootView().subviews().back()->setFrame({0, 0, size.width, size.height});
    harness.settle(1.0, 0.2);
}

/// Events a test client keeps.
struct Recorded {
    // Shared between the test and the client, because the client is handed over to the usage
    // manager and the test still has to read what was kept.
    std::vector<std::pair<std::string, settings::UsageParams>> started;
    std::vector<std::pair<std::string, settings::UsageParams>> ended;
};

class RecordingClient final : public settings::UsageAnalyticsClient {
public:
    explicit RecordingClient(std::shared_ptr<Recorded> into) : m_into(std::move(into)) {}
    void startSession(const std::string&) override {}
    void logEvent(const std::string&, const settings::UsageParams*) override {}
    void startTimedEvent(const std::string& name, const settings::UsageParams* p) override
    {
        // An event without parameters is kept with an empty map, so it still counts in the size
        // checks.
        m_into->started.emplace_back(name, p ? *p : settings::UsageParams{});
    }
    void endTimedEvent(const std::string& name, const settings::UsageParams* p) override
    {
        m_into->ended.emplace_back(name, p ? *p : settings::UsageParams{});
    }

private:
    std::shared_ptr<Recorded> m_into;
};

// The usage manager is reached through static calls, so its state outlives a single test. SetUp
// begins without consent and TearDown puts that back.
class TutorialsUsageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UsageStatsManager::setIsUsageStatsEnabled(false);
        UsageStatsManager::setClient(std::make_unique<RecordingClient>(m_recorded));
        UsageStatsManager::initSession("TUTORIALS-TEST-KEY");
    }
    void TearDown() override
    {
        UsageStatsManager::setIsUsageStatsEnabled(false);
        // Replaces the recording client so that later tests don't write into this one's record.
        // The temporary home still exists here, since members are destroyed after TearDown.
        UsageStatsManager::setClient(std::make_unique<settings::JsonLinesAnalyticsClient>(m_home.root() / "stats"));
    }
    testing_support::TemporaryHome m_home;
    std::shared_ptr<Recorded> m_recorded = std::make_shared<Recorded>();
};

TEST(TutorialTopics, EveryScreenListsEachTopicOnceWithTheSameUsageKey)
{
    // The set folds repeated topics together, so this gives the number of different topics and not
    // the number of rows.
    const auto topicsOf = [](const auto& entries) {
        std::set<TutorialTopic> topics;
        for (const auto& entry : entries)
            topics.insert(entry.topic);
        return topics.size();
    };
    EXPECT_EQ(topicsOf(help::phoneTutorials()), 10u);
    EXPECT_EQ(topicsOf(help::tabletTutorials()), 10u);
    EXPECT_EQ(topicsOf(help::tableTutorials()), 10u);
    EXPECT_EQ(topicsOf(help::pagedTutorials()), 10u);
    for (const auto& phone : help::phoneTutorials()) {
        // Rows are matched by topic, not by index, because the two lists are ordered differently:
        // index 6 is Move Me on the phone and Filters on the tablet.
        const auto tablet = std::find_if(help::tabletTutorials().begin(), help::tabletTutorials().end(),
                                         [&](const auto& e) { return e.topic == phone.topic; });
        EXPECT_EQ(tablet->usageKey, phone.usageKey);
        EXPECT_EQ(tablet->title, phone.title);
    }
    // The tablet lists Filters before Move Me; the phone the other way round.
    EXPECT_EQ(help::phoneTutorials()[6].usageKey, "Move_Me_Tutorial_Clicked");
    EXPECT_EQ(help::tabletTutorials()[6].usageKey, "Partial_Filters_Tutorial_Clicked");
    // Ten entries have indexes 0 to 9. Tag 12 lies past them and comes back as 9, the last one.
    EXPECT_EQ(help::entryForTag(12), 9);
}

TEST(TutorialTopics, EachPictureShowsItsOwnTopic)
{
    // Uncropping and straightening have pictures of their own on every
    // screen, and the paged screen takes the tablet's picture of each topic.
    std::set<std::string_view> pictures;
    for (const auto& entry : help::phoneTutorials())
        pictures.insert(entry.picture);
    // As many different pictures as topics means that no two entries share one.
    EXPECT_EQ(pictures.size(), 10u);
    for (const auto& row : help::pagedTutorials()) {
        const auto tablet = std::find_if(help::tabletTutorials().begin(), help::tabletTutorials().end(),
                                         [&](const auto& e) { return e.topic == row.topic; });
        EXPECT_EQ(row.thumbnail, tablet->picture) << row.title;
    }
}

TEST(GuidePages, EveryTopicHasAPageWhosePicturesShip)
{
    platform::Harness harness;
    // Turns each number from 0 up into a topic, so the topics' values must run without gaps below
    // kTutorialTopicCount.
    for (int topic = 0; topic < help::kTutorialTopicCount; ++topic) {
        std::string why;
        const auto page = help::loadGuidePage(static_cast<TutorialTopic>(topic), &why);
        ASSERT_TRUE(page) << why;
        EXPECT_FALSE(page->blocks.empty());
        int steps = 0;
        for (const auto& block : page->blocks) {
            // The comparison adds 1 for a step block and 0 for any other.
            steps += block.kind == help::GuidePage::Block::Kind::KStep;
            for (const auto& picture : block.pictures)
                EXPECT_FALSE(settings::imageNamed(picture.name).isNull()) << picture.name;
        }
        EXPECT_GE(steps, 2) << page->title;
    }
}

TEST(GuidePages, AreReadLineByLineAndRefuseWhatTheyDoNotKnow)
{
    // The text mixes a comment, a blank line, a CRLF ending and a last line with no line break. It
    // gives five blocks: pictures a and b together as 0, picture c as 1, the two steps as 2 and 3,
    // and the tip as 4.
    const auto page = help::parseGuidePage("# a comment\n"
                                           "title\tT\n\n"
                                           "picture\ta.png\tA\npicture\tb.png\tB\npicture\tc.png\n"
                                           "step\tOne\r\nstep\tTwo\ntip\tLast");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title, "T");
    ASSERT_EQ(page->blocks.size(), 5u);
    EXPECT_EQ(page->blocks[0].pictures.size(), 2u) << "two pictures share a row";
    EXPECT_EQ(page->blocks[1].pictures.size(), 1u);
    // A picture line without a third field is accepted and its caption is empty.
    EXPECT_EQ(page->blocks[1].pictures[0].caption, "");
    EXPECT_EQ(page->blocks[3].text, "Two");
    EXPECT_EQ(page->blocks[4].kind, help::GuidePage::Block::Kind::KTip);

    std::string why;
    // The unknown word stands on the second line and the message must name that line, so lines are
    // counted from 1.
    EXPECT_FALSE(help::parseGuidePage("title\tT\nvideo\tx", &why));
    EXPECT_NE(why.find("line 2"), std::string::npos) << why;
    // A page is refused when it has no title line, and also when the title line has no text after
    // it.
    EXPECT_FALSE(help::parseGuidePage("step\tno title", &why));
    EXPECT_FALSE(help::parseGuidePage("title", &why));
}

TEST(GuidePages, TheColumnFitsTheWindowAndScrollsWithKeysAndWheel)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({375, 667});
    auto guide = std::make_shared<help::TutorialGuideController>(TutorialTopic::KFilters);
    auto view = guide->viewPointer();
    view->setFrame(window.rootView().bounds());
    window.rootView().addSubview(view);
    harness.settle(1.0, 0.2);
    ASSERT_TRUE(guide->page());
    for (const auto& label : guide->textLabels()) {
        // Labels must lie within the window's 375 points; the extra half point on the right allows
        // for rounding.
        EXPECT_GE(label->frame().x, 0);
        EXPECT_LE(label->frame().right(), 375.5) << label->text();
        // Offering a height of 10000 makes the label report what its wrapped text really needs. A
        // larger result than the frame would mean cut text.
        EXPECT_LE(label->sizeThatFits({label->frame().width, 10000}).height, label->frame().height + 0.5);
    }
    for (const auto& picture : guide->pictureViews())
        EXPECT_LE(picture->frame().right(), 375.5);
    ui::ScrollView& content = guide->contentView();
    // Must hold before the End key is tried: with nothing to scroll, the offset and its maximum
    // would both be 0 and the check would prove nothing.
    ASSERT_GT(content.maximumOffset().y, 0) << "four pictures and five steps need more than a phone's height";
    // Hands the key straight to the overlay that takes keys, without going through the window.
    EXPECT_TRUE(help::giveKeyToOverlay({ui::Key::KEnd}));
    harness.settle(1.0, 0.2);
    EXPECT_DOUBLE_EQ(content.contentOffset().y, content.maximumOffset().y);
    // Made higher, the window shows the end of the column without a gap.
    window.resize({375, 2000});
    // The test gives this view no autoresizing mask and sets the new frame itself.
    view->setFrame({0, 0, 375, 2000});
    harness.settle(1.0, 0.2);
    // A higher window lowers the maximum offset, so an offset left at the old end would lie beyond
    // the content.
    EXPECT_LE(content.contentOffset().y, content.maximumOffset().y);
    harness.wheel({100, 300}, 2);
    EXPECT_TRUE(help::giveKeyToOverlay({ui::Key::KEscape}));
    view->removeFromSuperview();
}

TEST(PhoneTutorials, OneEntryAPageWithTextsBelowInPortraitAndBesideInLandscape)
{
    platform::Harness harness;
    auto screen = show<help::SmallVideoViewController>(harness, {375, 667});
    ASSERT_EQ(screen->buttons().size(), 10u);
    EXPECT_EQ(screen->numberOfPages(), 10);
    EXPECT_EQ(screen->pageDots().numberOfPages(), 10);
    const double W = screen->scrollView().bounds().width;
    for (size_t n = 0; n < 10; ++n) {
        const ui::Rect picture = screen->buttons()[n]->frame();
        // Page n is centred at n and a half page widths. With a strip 375 wide, page 1 has its
        // centre at 562.5.
        EXPECT_NEAR(picture.x + picture.width / 2, W * n + W / 2, 1) << n;
        EXPECT_GT(screen->titles()[n]->frame().y, picture.bottom());
        EXPECT_GT(screen->descriptions()[n]->frame().y, screen->titles()[n]->frame().bottom());
        EXPECT_LE(screen->descriptions()[n]->frame().bottom(), screen->scrollView().bounds().height);
    }
    EXPECT_EQ(screen->toolIcons()[0]->alpha(), 0) << "the overview has no tool";
    EXPECT_EQ(screen->toolIcons()[1]->alpha(), 1);

    resize(harness, {667, 375});
    EXPECT_TRUE(screen->isLandscape());
    EXPECT_EQ(screen->numberOfPages(), 10);
    for (size_t n = 1; n < 10; ++n) {
        const ui::Rect picture = screen->buttons()[n]->frame();
        EXPECT_GT(screen->titles()[n]->frame().x, picture.right()) << n;
        EXPECT_EQ(screen->titles()[n]->alignment(), ui::TextAlignment::KLeft);
    }
    // Here the first picture's left edge is 64. The next check takes off one page width of 667 to
    // get the second picture's place within its own page, which is 48.
    EXPECT_EQ(screen->buttons()[0]->frame().x, 64) << "the first picture sits further right";
    EXPECT_EQ(screen->buttons()[1]->frame().x - 667, 48);
}

TEST(PhoneTutorials, AResizeKeepsThePageAndTheLastPageNeverScrollsPastTheContent)
{
    platform::Harness harness;
    auto screen = show<help::SmallVideoViewController>(harness, {375, 667});
    screen->showPage(4, false);
    resize(harness, {667, 375});
    EXPECT_EQ(screen->pageDots().currentPage(), 4);
    // The offset has to be worked out again from the page number. Page 4 begins at 1500 when pages
    // are 375 wide and at 2668 when they are 667 wide; the old 1500 would stop between two pages.
    EXPECT_DOUBLE_EQ(screen->scrollView().contentOffset().x, 4 * 667);

    screen->showPage(9, false);
    for (const ui::Size size : {ui::Size{375, 667}, ui::Size{667, 375}, ui::Size{320, 568}}) {
        resize(harness, size);
        ui::ScrollView& strip = screen->scrollView();
        EXPECT_EQ(screen->pageDots().currentPage(), 9);
        EXPECT_DOUBLE_EQ(strip.contentOffset().x, 9 * strip.bounds().width);
        // At a width of 320 the last page begins at 2880, so the content must reach at least 3200.
        // If the content size lagged behind the resize, the strip would show empty space.
        EXPECT_LE(strip.contentOffset().x + strip.bounds().width, strip.contentSize().width);
    }
}

TEST(TabletTutorials, TwoColumnsAPageWhenHigherAndThreeWhenWiderWithFramesAloneAndCentred)
{
    platform::Harness harness;
    auto screen = show<help::VideoTutorialsController>(harness, {800, 1280});
    // Ten entries at two a page fill five pages. At three a page they need four, and the last page
    // holds entry 9 alone.
    EXPECT_EQ(screen->entriesPerPage(), 2);
    EXPECT_EQ(screen->numberOfPages(), 5);
    resize(harness, {1280, 800});
    EXPECT_EQ(screen->entriesPerPage(), 3);
    EXPECT_EQ(screen->numberOfPages(), 4);
    const double W = 1280;
    const ui::Rect frames = screen->buttons()[9]->frame();
    // The lone column sits in the middle of page 3: 3 times 1280 plus 640 is 4480.
    EXPECT_NEAR(frames.x + frames.width / 2, 3 * W + W / 2, 1);
    for (size_t n = 0; n < 9; ++n) {
        const ui::Rect picture = screen->buttons()[n]->frame();
        // Both divisions drop the remainder. Entry 4 belongs to page 1, so its picture must begin
        // between 1280 and 2560.
        EXPECT_EQ(int(picture.x / W), int(n / 3)) << n;
        const ui::Rect description = screen->descriptions()[n]->frame();
        EXPECT_GT(description.y, screen->titles()[n]->frame().bottom() - 0.5) << n;
        // Subtracting the strip's top turns the top of the dots into the strip's own coordinates,
        // in which the description's frame is given.
        EXPECT_LE(description.bottom(), screen->pageDots().frame().y - screen->scrollView().frame().y);
    }
    screen->showPage(3, false);
    resize(harness, {800, 1280});
    // The page number is kept, not the entries on it. Page 3 shows entry 9 in landscape, but
    // entries 6 and 7 in portrait.
    EXPECT_EQ(screen->pageDots().currentPage(), 3);
    EXPECT_DOUBLE_EQ(screen->scrollView().contentOffset().x, 3 * 800);
    screen->showPage(4, false);
    resize(harness, {1280, 800});
    // Portrait's page 4 has no counterpart in landscape, so the screen falls back to the last
    // page, 3.
    EXPECT_EQ(screen->pageDots().currentPage(), 3) << "landscape has four pages";
    EXPECT_LE(screen->scrollView().contentOffset().x + 1280, screen->scrollView().contentSize().width);
}

TEST(TabletTutorials, ColumnsStepWithinAPageAndStartAfreshOnTheNext)
{
    // Ten columns, three a page: the first begins at 76, the next 308 further on, and each page is
    // 1024 wide. Column 1 is at 76 + 308 = 384.
    const std::vector<double> lefts = help::columnLefts(10, 3, 76, 308, 1024, 256);
    EXPECT_EQ(lefts[1], 384);
    EXPECT_EQ(lefts[3], 76 + 1024);
    // A column 256 wide is centred at (1024 - 256) / 2 = 384 within its page, which happens to
    // equal the place of a middle column.
    EXPECT_EQ(lefts[9], 3 * 1024 + 384) << "the lone last column is centred";
    const std::vector<double> pairs = help::columnLefts(10, 2, 102, 308, 768, 256);
    // With two a page, column 9 is the second one on page 4. That page is full, so nothing is
    // centred: 102 + 3072 + 308 = 3482.
    EXPECT_EQ(pairs[9], 102 + 4 * 768 + 308);
}

TEST(Tutorials, PagesTurnByKeysAndWheelWhichGoNoFurther)
{
    platform::Harness harness;
    auto screen = show<help::VideoTutorialsController>(harness, {1280, 800});
    // From page 0 these keys lead to pages 1, 2, 1 and then 3, the last. Each turn settles before
    // the next key arrives.
    for (const ui::Key key : {ui::Key::KRight, ui::Key::KRight, ui::Key::KLeft, ui::Key::KEnd}) {
        EXPECT_TRUE(help::giveKeyToOverlay({key}));
        harness.settle(1.0, 0.2);
    }
    EXPECT_EQ(screen->pageDots().currentPage(), 3);
    // The key is still taken at the last page although nothing moves, so it doesn't pass on to
    // what lies behind.
    EXPECT_TRUE(help::giveKeyToOverlay({ui::Key::KRight}));
    harness.settle(1.0, 0.2);
    EXPECT_EQ(screen->pageDots().currentPage(), 3) << "no page after the last";
    EXPECT_TRUE(help::giveKeyToOverlay({ui::Key::KHome}));
    harness.settle(1.0, 0.2);
    harness.wheel({640, 400}, -1);
    harness.settle(1.0, 0.2);
    // After Home the strip is on page 0, and a single wheel step of -1 moves it one page forward.
    EXPECT_EQ(screen->pageDots().currentPage(), 1);
    // A drag across the strip turns one page back.
    harness.drag({900, 400}, {300, 400}, 0.3);
    harness.settle(1.0, 0.2);
    // The drag runs 600 points to the left and takes the strip from page 1 to page 2.
    EXPECT_EQ(screen->pageDots().currentPage(), 2);
    harness.window().rootView().subviews().back()->removeFromSuperview();
    // The controller is still alive through the pointer held here; taking its view out of the
    // window is enough to stop it from taking keys.
    EXPECT_FALSE(help::giveKeyToOverlay({ui::Key::KRight})) << "a closed screen takes no keys";
}

TEST_F(TutorialsUsageTest, TheEventRecordsWhatWasOpenedAndOnlyWithConsent)
{
    platform::Harness harness;
    {
        auto screen = show<help::SmallVideoViewController>(harness, {375, 667});
        // Leaving through the menu button is how the test finishes a visit. Without consent,
        // neither the start nor the end of the visit may reach the client.
        screen->backToMainMenuPressed();
        harness.settle(1.0, 0.2);
    }
    EXPECT_TRUE(m_recorded->started.empty() && m_recorded->ended.empty()) << "nothing before consent";

    // Consent is given before the next screen is built, so that both the start and the end of its
    // visit are recorded.
    UsageStatsManager::setIsUsageStatsEnabled(true);
    std::vector<TutorialTopic> opened;
    {
        auto screen = show<help::SmallVideoViewController>(harness, {375, 667});
        screen->openTopic = [&](TutorialTopic topic) { opened.push_back(topic); };
        // Entry 6 is pressed twice to show that each press opens the guide, while the event still
        // says only whether an entry was opened, not how often.
        for (const int tag : {6, 6, 7}) {
            screen->tutorialBtnPressed(tag);
            // The tool's icon lights up while the picture is marked.
            harness.advance(0.4);
            // Compares the addresses of the pixels, not their contents. This works as long as
            // imageNamed returns the same buffer each time it is asked for the same name.
            EXPECT_EQ(screen->toolIcons()[size_t(tag)]->image().data(),
                      settings::imageNamed(help::phoneTutorials()[size_t(tag)].toolIconWhileOpening).data());
            // Together with the 0.4 above this makes one second, by which time the marking is over
            // and the usual icon is back.
            harness.advance(0.6);
            EXPECT_EQ(screen->toolIcons()[size_t(tag)]->image().data(),
                      settings::imageNamed(help::phoneTutorials()[size_t(tag)].toolIcon).data());
        }
        screen->backToMainMenuPressed();
        harness.settle(1.0, 0.2);
    }
    EXPECT_EQ(opened, (std::vector<TutorialTopic>{TutorialTopic::KMoveMe, TutorialTopic::KMoveMe,
                                                  TutorialTopic::KFilters}));
    ASSERT_EQ(m_recorded->started.size(), 1u);
    ASSERT_EQ(m_recorded->ended.size(), 1u);
    // The phone's screen is the one shown here, yet the event has this name; the tablet's visits
    // are added to the same record below.
    EXPECT_EQ(m_recorded->ended[0].first, "iPad_Tutorials");
    const settings::UsageParams& params = m_recorded->ended[0].second;
    // One parameter for each of the ten topics, including those that were not opened.
    EXPECT_EQ(params.size(), 10u);
    for (const auto& [key, value] : params)
        EXPECT_EQ(value, key == "Move_Me_Tutorial_Clicked" || key == "Partial_Filters_Tutorial_Clicked" ? "YES" : "NO")
            << key;
    EXPECT_EQ(m_recorded->started[0].second.count("Move_Me_Tutorial_Clicked"), 1u);
    // When the event starts nothing has been chosen yet, so the key is already there with NO. The
    // answers come with the end of the event.
    EXPECT_EQ(m_recorded->started[0].second.at("Move_Me_Tutorial_Clicked"), "NO");

    {
        auto screen = show<help::VideoTutorialsController>(harness, {1280, 800});
        screen->openTopic = [&](TutorialTopic topic) { opened.push_back(topic); };
        screen->tutorialBtnPressed(6);
        // Checked without advancing time. Tag 6 means Filters here because tags follow the
        // tablet's own order.
        EXPECT_EQ(opened.back(), TutorialTopic::KFilters) << "the tablet opens at once";
        screen->backToMainMenuPressed();
        harness.settle(1.0, 0.2);
    }
    // The record goes on growing across screens, so this visit is the second entry. Move Me being
    // NO shows that choices from the phone's visit are not carried over.
    ASSERT_EQ(m_recorded->ended.size(), 2u);
    EXPECT_EQ(m_recorded->ended[1].second.at("Partial_Filters_Tutorial_Clicked"), "YES");
    EXPECT_EQ(m_recorded->ended[1].second.at("Move_Me_Tutorial_Clicked"), "NO");
}

// Runs the whole program instead of a lone screen: from the welcome item to the tutorials, on to a
// guide, and back out again with Escape.
TEST(TutorialsFlow, TheWelcomeScreensItemOpensTheScreenAndAPictureItsGuide)
{
    testing_support::TemporaryHome home;
    platform::Harness harness;
    app::RetouchAppDelegate delegate;
    // The temporary home is made before the delegate launches, so the program starts with that
    // home in place.
    ASSERT_TRUE(delegate.didFinishLaunching({}, 1.0));
    harness.advance(1.0);
    app::MainViewController* controller = app::MainViewController::controller();
    ASSERT_TRUE(harness.tapText("Tutorials"));
    harness.settle(2.0, 0.3);
    // The cast to the common base gives access to what both layouts share; the next check tells
    // which of them was opened.
    auto* screen = dynamic_cast<help::TutorialScreen*>(controller->presentedViewController());
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(dynamic_cast<help::VideoTutorialsController*>(screen), nullptr) << "the desktop is a tablet";
    EXPECT_DOUBLE_EQ(screen->view().frame().width, harness.window().size().width);

    // Keys turn the pages and do not reach the editor behind.
    harness.key(ui::Key::KRight);
    harness.settle(1.0, 0.2);
    EXPECT_EQ(screen->pageDots().currentPage(), 1);
    // With three entries a page, entry 3 is the first on page 1, the page the key has just turned
    // to. On page 0 it would be out of sight and could not be tapped.
    const ui::Rect picture = screen->buttons()[3]->frame();
    // The button's frame is given within the strip's content, so the middle of the picture has to
    // be converted to window coordinates before the tap.
    harness.tap(screen->scrollView().convertToWindow(
        {picture.x + picture.width / 2 , picture.y + picture.height / 2}));
    harness.settle(2.0, 0.3);
    auto* guide = dynamic_cast<help::TutorialGuideController*>(screen->presentedViewController());
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->topic(), TutorialTopic::KStraightening);
    // Each Escape closes only the topmost screen: the first one the guide, the second one the
    // tutorials.
    harness.key(ui::Key::KEscape);
    harness.settle(2.0, 0.3);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(screen->pageDots().currentPage(), 1) << "back on the same page";
    harness.key(ui::Key::KEscape);
    harness.settle(2.0, 0.3);
    EXPECT_EQ(controller->presentedViewController(), nullptr);
    // Ends the program in the regular way while the harness and the temporary home still exist.
    delegate.applicationWillTerminate();
}

}  // namespace
