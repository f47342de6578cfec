// The About screens: what their items lead to (pages, the support mail, the
// usage event of a visit), the phone screen with its list, landscape panel
// and social cell, and the round tablet view with its links.

#include "app/main_view_controller.h"
#include "app/retouch_app_delegate.h"
#include "platform/desktop.h"
#include "platform/harness.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "settings/about/about_cell.h"
#include "settings/about/about_items.h"
#include "settings/about/about_view_2.h"
#include "settings/about/about_view_controller_2.h"
#include "settings/about/about_visit.h"
#include "settings/about/about_widgets.h"
#include "settings/about/small_about_view_controller.h"
#include "settings/about/small_horizontal_about_view.h"
#include "settings/sys_info.h"
#include "settings/usage_stats_manager.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace {

using namespace settings::about;
using settings::UsageParams;

/// The usage events as they reach the analytics client.
struct Recorded {
    // One of "event", "start" or "end", after the client call that brought the record.
    std::string kind;
    std::string name;
    UsageParams params;
};

// Writes into a vector owned by the fixture, because the client itself is handed over to the
// statistics manager and is out of the test's reach from then on. Session starts are ignored, so
// the first record a test sees is a real event.
class RecordingClient final : public settings::UsageAnalyticsClient {
public:
    explicit RecordingClient(std::vector<Recorded>& events) : m_events(events) {}
    void startSession(const std::string&) override {}
    void logEvent(const std::string& name, const UsageParams* params) override { add("event", name, params); }
    void startTimedEvent(const std::string& name, const UsageParams* params) override { add("start", name, params); }
    void endTimedEvent(const std::string& name, const UsageParams* params) override { add("end", name, params); }

private:
    void add(const char* kind, const std::string& name, const UsageParams* params)
    {
        // The parameters are copied, so a record keeps the values of the moment even if the caller
        // changes its map later. A null pointer is stored as an empty map and can't be told from
        // one.
        m_events.push_back({kind, name, params ? *params : UsageParams{}});
    }
    std::vector<Recorded>& m_events;
};

// The state of a visit before anything is used. Tests compare whole maps against copies of it, so
// an extra key, such as one for the privacy page, fails as surely as a wrong value.
const UsageParams kNothingUsed = {{"Company_Website_Clicked", "NO"},
                                  {"Email_Us_Clicked", "NO"},
                                  {"Facebook_Button_Clicked", "NO"},
                                  {"Twitter_Button_Clicked", "NO"}};

/// A fresh home whose settings file gives the About addresses (or not), the
/// desktop's opener and mail program replaced by recorders, and statistics
/// on with a recording client.
class AboutTest : public ::testing::Test {
protected:
    // The settings file is not written here; tests that need addresses call writeSettings before
    // they build the harness and the screen.
    void SetUp() override
    {
        platform::setExternalOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        platform::setMailComposer([this](const platform::MailRequest& mail) {
            mails.push_back(mail);
            return true;
        });
        // The recording client goes in before the session starts and statistics are switched on,
        // so the events of the test's own screens reach the vector.
        UsageStatsManager::setClient(std::make_unique<RecordingClient>(events));
        UsageStatsManager::initSession("test");
        UsageStatsManager::setIsUsageStatsEnabled(true);
    }
    void TearDown() override
    {
        // The opener and composer recorders capture this fixture and must not stay installed once
        // it is destroyed.
        platform::setExternalOpener({});
        platform::setMailComposer({});
        UsageStatsManager::setIsUsageStatsEnabled(false);
    }

    /// The settings file the shared settings read at their first use.
    void writeSettings(const std::string& json)
    {
        const auto file = platform::UserDefaults::standardFile();
        std::filesystem::create_directories(file.parent_path());
        // Opening the stream replaces any earlier content, and the unnamed stream closes at the
        // end of the statement, which puts the text on disk before the caller goes on.
        std::ofstream(file) << json;
    }

    /// The texts of the alert shown last.
    std::vector<std::string> alertTexts() const
    {
        // Stays empty when no alert is up, so a search for an expected message then fails in the
        // test instead of crashing here.
        std::vector<std::string> texts;
        if (ui::AlertView* alert = ui::AlertView::topmost())
            collectTexts(*alert, texts);
        return texts;
    }
    static void collectTexts(ui::View& view, std::vector<std::string>& texts)
    {
        // Walks the views depth first, a parent before its children, and passes over labels
        // without text.
        if (auto* label = dynamic_cast<ui::Label*>(&view); label && !label->text().empty())
            texts.push_back(label->text());
        for (const auto& child : view.subviews())
            collectTexts(*child, texts);
    }

    testing_support::TemporaryHome home;
    std::vector<std::string> opened;
    std::vector<platform::MailRequest> mails;
    std::vector<Recorded> events;
};

// The company address carries a query with two parameters, which shows whether an address reaches
// the opener unchanged.
constexpr const char* kAddresses = R"({
  "CompanyWebsiteAddress": "https://maker.test/brelvo?from=about&lang=en",
  "PrivacyPolicyAddress": "https://maker.test/privacy",
  "FacebookPageAddress": "https://social.test/brelvo",
  "TwitterPageAddress": "https://short.test/brelvo",
  "SupportMailAddress": "support@maker.test"
})";

/// The phone screen presented over a plain screen of the window.
struct PresentedPhoneScreen {
    // Keeps a reference to a window that belongs to the harness, so the harness has to be declared
    // before this object and outlive it.
    explicit PresentedPhoneScreen(platform::Harness& harness, ui::Size size = {375, 667})
        : window(harness.makeWindow(size))
    {
        base = std::make_shared<ui::ViewController>();
        window.setRootViewController(base);
        // The orientation handed over follows the window's shape: 667 x 375 gives 3, while 375 x
        // 667, or a square, gives 1.
        screen = std::make_shared<SmallAboutViewController>(size.width > size.height ? 3 : 1);
        base->presentViewController(screen, false);
        // Lets the presentation finish, so tests can look for texts and tap them straight after
        // construction.
        harness.settle();
    }
    ui::Window& window;
    std::shared_ptr<ui::ViewController> base;
    std::shared_ptr<SmallAboutViewController> screen;
};

TEST(AboutItems, EachItemSetsItsOwnParameterAndOnlyPrivacyIsNotRecorded)
{
    struct Case {
        AboutItem item;
        const char* parameter;
    };
    // A null parameter stands for an item that leaves the visit's parameters as they were.
    const Case cases[] = {
        {AboutItem::KFacebook, "Facebook_Button_Clicked"},
        {AboutItem::KTwitter, "Twitter_Button_Clicked"},
        {AboutItem::KCompanyWebsite, "Company_Website_Clicked"},
        {AboutItem::KEmailUs, "Email_Us_Clicked"},
        {AboutItem::KPrivacyPolicy, nullptr},
    };
    for (const Case& c : cases) {
        AboutVisit visit;
        visit.start();
        visit.record(c.item);
        // Recording the same item again must change nothing: the parameter says whether an item
        // was used, not how often.
        visit.record(c.item);
        UsageParams expected = kNothingUsed;
        if (c.parameter)
            expected[c.parameter] = "YES";
        EXPECT_EQ(visit.parameters(), expected) << title(c.item);
        // Starting again on the same object has to clear the "YES" set above, or one visit's use
        // would be reported with the next.
        visit.start();
        EXPECT_EQ(visit.parameters(), kNothingUsed) << "a new visit starts afresh";
    }
    EXPECT_EQ(AboutVisit::eventName(), SysInfo::sharedInfo().getIsiPadDevice() ? "iPad_AboutView" : "iPhone_AboutView");
    // The port, path and query are dropped along with the scheme. An address without a scheme
    // works too, and an empty one gives an empty host.
    EXPECT_EQ(hostOf("https://maker.test:8443/a?b"), "maker.test");
    EXPECT_EQ(hostOf("maker.test/about"), "maker.test");
    EXPECT_EQ(hostOf(""), "");
}

TEST(MailAddress, OnlyAPlainAddressReachesTheMailProgram)
{
    for (const char* good : {"support@maker.test", "a.b+c@d.example"})
        EXPECT_TRUE(platform::isMailAddress(good)) << good;
    // Beyond plainly incomplete addresses, these hold characters with a meaning of their own for a
    // mail program or a mail link: a leading hyphen reads as an option, "?" and "&" bring in
    // further fields, a comma adds a recipient, and "%40" is an escaped "@".
    for (const char* bad : {"", "support", "-f@x.test", "a b@x.test", "a@x.test?bcc=c@y.test", "a@x.test&cc=b",
                            "a@x.test\n", "<a@x.test>", "a,b@x.test", "a%40x@y.test"})
        EXPECT_FALSE(platform::isMailAddress(bad)) << bad;
    std::vector<platform::MailRequest> sent;
    platform::setMailComposer([&](const platform::MailRequest& mail) {
        sent.push_back(mail);
        return true;
    });
    // A refused address returns false and must not reach the composer at all, which is why just
    // one mail is counted below.
    EXPECT_FALSE(platform::composeMail({"--help", "s", "b"}));
    // Subject and body are free text: quotes, semicolons, dollar signs and line breaks have to
    // arrive exactly as given.
    EXPECT_TRUE(platform::composeMail({"a@x.test", "subject; rm -rf ~", "$(body)\n'\""}));
    // The recorder refers to the local vector, so it is removed before the test returns.
    platform::setMailComposer({});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].subject, "subject; rm -rf ~");
    EXPECT_EQ(sent[0].body, "$(body)\n'\"");
}

TEST_F(AboutTest, ThePhoneScreenRecordsItsItemsOpensTheirPagesAndEndsTheVisitOnClosing)
{
    writeSettings(kAddresses);
    platform::Harness harness;
    PresentedPhoneScreen shown(harness);
    SmallAboutViewController& screen = *shown.screen;
    // Presenting the screen starts the visit, which is logged as a timed event with all items at
    // "NO".
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, "start");
    EXPECT_EQ(events[0].params, kNothingUsed);
    EXPECT_FALSE(screen.tableView()->isHidden());
    EXPECT_TRUE(screen.horizontalAboutView()->isHidden()) << "portrait shows the list";

    ASSERT_TRUE(harness.tapText("Facebook"));
    // The social row outside its buttons leads to Facebook too, unrecorded.
    const ui::Button* facebook = dynamic_cast<const ui::Button*>(harness.findText("Facebook")->superview());
    // The text found is the caption inside the button, so its superview should be the button
    // itself. The cast gives null if that nesting changes.
    ASSERT_NE(facebook, nullptr);
    // Ten points right of the Facebook button is the middle of the 20-point gap before the Twitter
    // button, so the tap hits the row and neither button.
    const ui::Point between = facebook->convertToWindow({facebook->bounds().right() + 10, facebook->bounds().center().y});
    harness.tap(between);
    // The company row opens at once, with the address as the settings give it.
    ASSERT_TRUE(harness.tapText("Company website"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://social.test/brelvo", "https://social.test/brelvo",
                                                "https://maker.test/brelvo?from=about&lang=en"}));
    // Privacy opens after the links' short flash and is not recorded.
    ASSERT_TRUE(harness.tapText("Privacy policy"));
    // Still three: the privacy page waits for the flash, and 0.7 s is long enough for it to open.
    EXPECT_EQ(opened.size(), 3u);
    harness.advance(0.7);
    ASSERT_EQ(opened.size(), 4u);
    EXPECT_EQ(opened[3], "https://maker.test/privacy");

    ASSERT_TRUE(harness.tapText("Email us"));
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].to, "support@maker.test");
    EXPECT_EQ(mails[0].subject, "Brelvo support");
    // The report starts with four empty lines, ahead of the device details.
    EXPECT_EQ(mails[0].body.substr(0, 4), "\n\n\n\n");
    EXPECT_NE(mails[0].body.find("Device model: " + SysInfo::sharedInfo().platformTypeString() + "\n"),
              std::string::npos);
    EXPECT_NE(mails[0].body.find("Application version: " + applicationVersion() + "\n"), std::string::npos);

    screen.cancelButtonPressed();
    harness.settle();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].kind, "end");
    // Start and end must carry the same name, as that is what ties the two halves of a timed event
    // together.
    EXPECT_EQ(events[1].name, events[0].name);
    // Twitter was not touched and stays "NO". The privacy page was opened but has no key, so the
    // comparison also shows that it left no trace.
    UsageParams used = kNothingUsed;
    used["Facebook_Button_Clicked"] = "YES";
    used["Company_Website_Clicked"] = "YES";
    used["Email_Us_Clicked"] = "YES";
    EXPECT_EQ(events[1].params, used);
    EXPECT_EQ(shown.base->presentedViewController(), nullptr);
}

TEST_F(AboutTest, UnsetAddressesSayTheyAreNotSetUpAndOpenNothing)
{
    // The page addresses are missing, while the mail address is present but malformed. The two
    // cases lead to different messages, both checked below.
    writeSettings(R"({"SupportMailAddress": "--attach=/etc/passwd"})");
    platform::Harness harness;
    PresentedPhoneScreen shown(harness);
    ASSERT_TRUE(harness.tapText("Twitter"));
    EXPECT_TRUE(opened.empty());
    const auto texts = alertTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "The address of this page is not set up."), texts.end());
    // The alert has to be closed before the next tap, which is aimed at the screen beneath it.
    ASSERT_TRUE(harness.tapText("OK"));
    harness.settle();

    ASSERT_TRUE(harness.tapText("Email us"));
    EXPECT_TRUE(mails.empty());
    const auto mailTexts = alertTexts();
    EXPECT_NE(std::find(mailTexts.begin(), mailTexts.end(), "The support address is not a mail address."),
              mailTexts.end());
    ASSERT_TRUE(harness.tapText("OK"));
    harness.settle();

    // Without a mail program the alert says so, and the item still counts.
    platform::setMailComposer({});
    // With the recorder removed, a mail program installed on the machine may still be found. The
    // check then runs just where there is none, and no real mail window is opened.
    if (!platform::canComposeMail()) {
        ASSERT_TRUE(harness.tapText("Email us"));
        const auto noMail = alertTexts();
        EXPECT_NE(std::find(noMail.begin(), noMail.end(), "Mailing Error"), noMail.end());
    }
}

TEST_F(AboutTest, ThePhoneScreenTurnsBetweenItsListAndItsPanel)
{
    platform::Harness harness;
    PresentedPhoneScreen shown(harness, {667, 375});
    SmallAboutViewController& screen = *shown.screen;
    EXPECT_FALSE(screen.isPortraitOrientation());
    EXPECT_TRUE(screen.tableView()->isHidden());
    const SmallHorizontalAboutView& panel = *screen.horizontalAboutView();
    EXPECT_FALSE(panel.isHidden());
    // The panel starts 44 points from the top and fills the rest: 375 - 44 = 331 points high.
    EXPECT_EQ(panel.frame(), ui::Rect(0, 44, 667, 375 - 44));

    // Turning the window hides one view and shows the other; the panel is kept rather than
    // destroyed, so its frame can still be read in portrait.
    shown.window.resize({375, 667});
    harness.settle();
    EXPECT_TRUE(screen.isPortraitOrientation());
    EXPECT_FALSE(screen.tableView()->isHidden());
    EXPECT_TRUE(screen.horizontalAboutView()->isHidden());
    EXPECT_EQ(screen.horizontalAboutView()->frame().width, 667) << "the panel keeps the landscape width";

    // A landscape window of another size gets a panel of that size.
    shown.window.resize({800, 420});
    harness.settle();
    // The kept panel was 667 wide, so this window shows that the size is compared on the way back
    // to landscape: 800 wide and 420 - 44 = 376 high.
    EXPECT_EQ(screen.horizontalAboutView()->frame(), ui::Rect(0, 44, 800, 420 - 44));
    EXPECT_FALSE(screen.horizontalAboutView()->isHidden());
}

/// The landscape panel's items as its delegate hears them.
class PanelDelegate final : public SmallAboutViewHorizontalDelegate {
public:
    void sendEmailToDevelopers() override { heard.push_back("mail"); }
    void visitFacebookSite() override { heard.push_back("facebook"); }
    void visitTwitterSite() override { heard.push_back("twitter"); }
    void visitCompanySite() override { heard.push_back("company"); }
    void showPrivacyPolicy() override { heard.push_back("privacy"); }
    // Calls are kept in the order they come, so a test can check which operation ran as well as
    // how many did.
    std::vector<std::string> heard;
};

TEST(SmallHorizontalAboutView, TagsReachTheirDelegateOperationsAndALowPanelScrolls)
{
    platform::Harness harness;
    PanelDelegate delegate;
    auto panel = ui::make<SmallHorizontalAboutView>(ui::Rect{0, 44, 568, 500});
    panel->setAboutDelegate(&delegate);
    // Six tags are tried and five calls are expected, so a tag without an operation must be passed
    // over quietly. The button is a bare probe: the panel goes by its tag, not by which button it
    // is.
    for (int tag = 0; tag <= 5; ++tag) {
        ui::Button probe;
        probe.setTag(tag);
        panel->onButtonPressed(probe);
    }
    EXPECT_EQ(delegate.heard, (std::vector<std::string>{"facebook", "twitter", "company", "mail", "privacy"}));
    EXPECT_EQ(panel->contentSize().height, 500) << "the rows fit";

    // The arrow's height is read from the picture, so the expected size follows the artwork if it
    // changes.
    const double arrow = picture("about_arrow.png").size().height;
    auto low = ui::make<SmallHorizontalAboutView>(ui::Rect{0, 44, 568, 150});
    // A panel too low for its rows gets content taller than itself by three arrow heights. An
    // arrow of 20 points would give 150 + 60 = 210.
    EXPECT_EQ(low->contentSize(), ui::Size(568, 150 + 3 * arrow));
}

class SocialDelegate final : public AboutSocialBtnDelegate {
public:
    void goToFacebookPage() override { heard.push_back("facebook"); }
    void goToTwitterPage() override { heard.push_back("twitter"); }
    void emailUs() override { heard.push_back("mail"); }
    std::vector<std::string> heard;
};

TEST(AboutCell, TheButtonsStayAPairCentredWithTwentyPointsBetween)
{
    // Two widths of 130 with 20 between them take 280 of the 320 points, and the 40 left over make
    // 20 on either side.
    EXPECT_EQ(AboutCell::countDeltaX(320, 130), 20);
    platform::Harness harness;
    SocialDelegate delegate;
    auto cell = ui::make<AboutCell>(true, 0, "row0section1", &delegate);
    for (const double width : {320.0, 700.0}) {
        cell->setFrame({0, 0, width, 100});
        // The frames are read right away, so the layout for the new width is forced here instead
        // of waiting for the next pass.
        cell->layoutIfNeeded();
        const ui::Rect fb = cell->facebookButton()->frame();
        const ui::Rect tw = cell->twitterButton()->frame();
        EXPECT_EQ(tw.x - fb.right(), 20);
        // The left margin must equal the right one; a difference of up to one point is let through
        // for rounding.
        EXPECT_NEAR(fb.x, width - tw.right(), 1) << width;
    }
    cell->onButtonPressed(*cell->twitterButton());
    cell->onButtonPressed(*cell->facebookButton());
    // The same button with a tag of 2 reaches no operation, which shows that the tag decides and
    // not the button. The list below therefore holds two entries, not three.
    cell->twitterButton()->setTag(2);
    cell->onButtonPressed(*cell->twitterButton());
    EXPECT_EQ(delegate.heard, (std::vector<std::string>{"twitter", "facebook"}));
}

TEST_F(AboutTest, TheRoundViewFlashesALinkBeforeItsPageAndRecordsAllButPrivacy)
{
    writeSettings(kAddresses);
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({1280, 800});
    auto view = ui::make<AboutView_2>(ui::Rect{0, 0, 10, 10}, true);
    window.rootView().addSubview(view);
    // The view sets its own size: it was given 10 x 10 and comes out at 650 x 650.
    EXPECT_EQ(view->frame().size(), ui::Size(650, 650));

    // The second link is pressed while the first still flashes. Neither press cancels the other,
    // and the pages open in the order of the presses.
    view->privacyLblPressed();
    view->webLblPressed();
    harness.advance(0.45);
    EXPECT_TRUE(opened.empty());
    // The presentation holds the value of the running animation at this moment, which is what the
    // eye sees during the flash.
    EXPECT_GT(view->companyLink().highlighted->presentation().alpha, 0) << "the link turns blue first";
    harness.advance(0.3);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://maker.test/privacy",
                                                "https://maker.test/brelvo?from=about&lang=en"}));
    harness.settle();
    // After the flash the coloured copy is transparent again and the plain label fully opaque, so
    // the link is ready for another press.
    EXPECT_EQ(view->companyLink().highlighted->alpha(), 0);
    EXPECT_EQ(view->companyLink().label->alpha(), 1);

    UsageParams used = kNothingUsed;
    used["Company_Website_Clicked"] = "YES";
    EXPECT_EQ(view->visit().parameters(), used);

    // A view that goes while a link flashes opens nothing.
    view->emailUsLblPressed();
    // Removing the view and then dropping the test's own reference lets go of it before the flash
    // is over. The wait that follows runs past the time the mail would have been composed.
    view->removeFromSuperview();
    view.reset();
    harness.advance(1.0);
    EXPECT_TRUE(mails.empty());
}

TEST(AboutView_2, TheGapFollowsTheLanguageAndPolishNamesTheScreenInOneLine)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({650, 650});
    struct Case {
        const char* language;
        double gap;
    };
    for (const Case c : {Case{"en", 20}, Case{"uk", 15}, Case{"es", 15}}) {
        // The language has to be set before the view is built, and the earlier environment comes
        // back at the end of each round.
        testing_support::ScopedEnvironment language({{"LANGUAGE", c.language}, {"LC_ALL", c.language}});
        AboutView_2 view({0, 0, 650, 650}, true);
        const ui::Rect privacy = view.privacyLink().label->frame();
        const ui::Rect company = view.companyLink().label->frame();
        // Half the gap is used, cut to a whole number: 20 gives 10, and 15 gives 7.5 and so 7.
        EXPECT_EQ(privacy.y - company.bottom(), int(c.gap * 0.5)) << c.language;
        EXPECT_EQ(view.mailLink().label->frame().y - privacy.bottom(), 10) << c.language;
        // The touch area is twice as high as the label and centred on it. A label at y = 100 and
        // 20 high has a button from 90 to 130.
        EXPECT_EQ(view.companyLink().button->frame(),
                  ui::Rect(company.x, company.y - company.height / 2, company.width, 2 * company.height));
    }
    testing_support::ScopedEnvironment polish({{"LANGUAGE", "pl"}, {"LC_ALL", "pl"}});
    window.rootView().addSubview(ui::make<AboutView_2>(ui::Rect{0, 0, 650, 650}, true));
    // Had the name been split over two lines, "About" would stand as a text of its own. The search
    // matches whole texts, so "About Brelvo" doesn't count for it.
    EXPECT_EQ(harness.findText("About"), nullptr);
    EXPECT_NE(harness.findText("About Brelvo"), nullptr);
}

TEST_F(AboutTest, TheTabletScreenComposesTheMailAndEndsTheVisitOnClosing)
{
    writeSettings(kAddresses);
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({1280, 800});
    auto base = std::make_shared<ui::ViewController>();
    window.setRootViewController(base);
    auto screen = std::make_shared<AboutViewController_2>(true);
    base->presentViewController(screen, false);
    harness.settle();
    const ui::Rect panel = screen->aboutView().frame();
    // The middle of the 1280 x 800 window is (640, 400), and 30 points down gives 430.
    EXPECT_EQ(panel.center(), ui::Point(640, 430)) << "30 points below the middle";

    ASSERT_TRUE(harness.tapText("Email us"));
    // The mail goes out after the link's flash, so time has to pass before it is counted.
    harness.advance(0.8);
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].to, "support@maker.test");
    window.resize({1024, 720});
    harness.settle();
    EXPECT_EQ(screen->aboutView().frame().center().x, 512);

    screen->cancelButtonPressed();
    // The second press comes while the screen may still be closing. It must not end the visit
    // again, so the record holds two events and not three.
    screen->cancelButtonPressed();
    harness.settle();
    ASSERT_EQ(events.size(), 2u) << "one start and one end";
    EXPECT_EQ(events[1].params.at("Email_Us_Clicked"), "YES");
    EXPECT_EQ(base->presentedViewController(), nullptr);
}

// The ring stands 30 points below the middle where the window leaves room
// for it above the version line, and rises just enough where it does not:
// opened in the window or resized to it.
TEST_F(AboutTest, TheTabletRingClearsTheVersionLineInEveryTabletWindow)
{
    platform::Harness harness;
    // Four rounds: both sizes opened directly, then both reached by resizing from 1280 x 800. In
    // the rounds opened directly, the later resize asks for the size the window already has.
    for (const bool resized : {false, true})
        for (const ui::Size size : {ui::Size{1280, 800}, ui::Size{1024, 720}}) {
            ui::Window& window = harness.makeWindow(resized ? ui::Size{1280, 800} : size);
            auto base = std::make_shared<ui::ViewController>();
            window.setRootViewController(base);
            auto screen = std::make_shared<AboutViewController_2>(true);
            base->presentViewController(screen, false);
            harness.settle();
            window.resize(size);
            harness.settle();
            const ui::Rect ring = screen->aboutView().frame();
            const ui::View* version = harness.findText(versionLine());
            ASSERT_NE(version, nullptr);
            // The line's frame is converted to window coordinates so that it can be compared with
            // the ring's edge.
            const ui::Rect line = version->convert(version->bounds(), nullptr);
            // At least 4 points stay free between the ring and the version line.
            EXPECT_LE(ring.bottom(), line.y - 4) << size.width << " x " << size.height;
            EXPECT_EQ(ring.center().x, size.width / 2);
            // Rising to clear the line must not push the ring out at the top.
            EXPECT_GE(ring.y, 0);
            // With a side of 650, a centre at 430 puts the bottom edge at 755 of 800. In a window
            // 720 high the same offset would end at 715, leaving 5 points for the line, so there
            // the exact centre is not checked.
            if (size.height >= 800) {
                EXPECT_EQ(ring.center().y, size.height / 2 + 30) << "room enough: 30 points below the middle";
            }
            // Pictures are saved if the variable names a folder; the result of the test doesn't
            // depend on them. The suffix keeps the resized rounds from overwriting the others.
            if (const char* folder = std::getenv("BRELVO_PICTURES"))
                harness.saveScreenshot(std::filesystem::path(folder) / ("about_tablet_" + std::to_string(int(size.width))
                                                                        + (resized ? "_resized" : "") + ".png"));
            screen->cancelButtonPressed();
            harness.settle();
        }
}

TEST(AboutScreen, TheWelcomeScreensAboutButtonOpensItAndItsCloseButtonReturns)
{
    testing_support::TemporaryHome home;
    platform::Harness harness;
    app::RetouchAppDelegate delegate;
    ASSERT_TRUE(delegate.didFinishLaunching({}, 1.0));
    // The main controller is asked for after launching has succeeded, since it is dereferenced at
    // once.
    app::MainViewController& main = *app::MainViewController::controller();
    harness.advance(1.0);
    const ui::Button& about = main.welcomeScreen()->aboutButton();
    ASSERT_FALSE(about.isHidden());
    // The tap goes to a position in the window and not to the button object, so it also fails if
    // something lies over the button. That is why the button is first checked to be visible.
    harness.tap(about.convertToWindow(about.bounds().center()));
    harness.advance(1.0);
    // The cast also gives null for any other kind of screen, so this checks which About screen was
    // chosen as well as that one was opened.
    auto* screen = dynamic_cast<AboutViewController_2*>(main.presentedViewController());
    ASSERT_NE(screen, nullptr) << "the tablet's round About screen";
    EXPECT_NE(harness.findText("Company website"), nullptr);
    screen->cancelButtonPressed();
    harness.advance(1.0);
    EXPECT_EQ(main.presentedViewController(), nullptr);
    // The controller's state alone would not show a view left behind, so the screen's text must be
    // gone from the window too.
    EXPECT_EQ(harness.findText("Company website"), nullptr);
    // Ends the application while the harness and the temporary home still exist; both were
    // declared before the delegate and outlive it.
    delegate.applicationWillTerminate();
}

}  // namespace
