// The older About panel and screen, the link label of their web-site line,
// the two-colour title label and the older waiting views.

#include "platform/desktop.h"
#include "platform/localization.h"
#include "settings/sys_info.h"
#include "platform/harness.h"
#include "platform/ui/render.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "settings/about/legacy/about_view.h"
#include "settings/about/legacy/about_view_controller.h"
#include "settings/about/legacy/link_label.h"
#include "settings/legacy/progress_views.h"
#include "settings/widgets/gradient_label.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

using namespace settings::about;

/// The colour of pixel (x, y) of a picture made at scale 1.
ui::Color pixel(const ui::Image& image, int x, int y)
{
    // The bytes run row by row, four to a pixel. In a picture 260 wide, pixel (121, 29) starts at
    // (29 * 260 + 121) * 4 = 30644. Nothing checks the range, so callers must stay inside the
    // picture.
    const auto rgba = image.toRGBA();
    const size_t at = (size_t(y) * size_t(image.pixelSize().width) + size_t(x)) * 4;
    return {rgba[at] / 255.0, rgba[at + 1] / 255.0, rgba[at + 2] / 255.0, rgba[at + 3] / 255.0};
}

// Adds up the differences of the three channels, each from 0 to 1, so slight smoothing passes.
// Alpha is left out: two colours that differ in opacity alone count as near.
bool near(const ui::Color& a, const ui::Color& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 0.1; }

TEST(LinkLabel, UnderlinesFromWhereTheAddressBeginsOnTheLastRow)
{
    platform::Harness harness;
    struct Case {
        const char* text;
        double from, to;
    };
    // A zero `to` marks a text that reaches past x = 121, so its line runs from 121 to the text's
    // end. A non-zero `to` marks a text ending before 121, where the line runs from the text's end
    // to 121.
    for (const Case c : {Case{"Company website  maker.test", 121, 0}, Case{"Short", 0, 121}}) {
        LinkLabel label({0, 0, 260, 30});
        label.setTextColor(ui::Color::rgb(255, 0, 0));
        label.setBackgroundColor(ui::Color::white(0));
        label.setText(c.text);
        const ui::Image picture = ui::renderView(label);
        const double end = label.textWidth();
        const double left = c.to ? end : 121;
        const double right = c.to ? 121 : end;
        // Guards the loop below: with the ends the wrong way round it would run zero times and
        // pass without looking at a pixel.
        EXPECT_LT(left, right) << c.text;
        // Two points are left out at both ends so that a rounded or softened end doesn't count.
        // Row 29 is the last of a label 30 high.
        for (int x = int(left) + 2; x < int(right) - 2; x += 5)
            EXPECT_TRUE(near(pixel(picture, x, 29), ui::Color::rgb(255, 0, 0))) << c.text << " at " << x;
        EXPECT_TRUE(near(pixel(picture, int(right) + 4, 29), ui::Color::white(0))) << c.text;
        // Two rows above the last, inside the line's span, the background must still show, so a
        // thicker line fails here.
        EXPECT_TRUE(near(pixel(picture, int(left) + 4, 27), ui::Color::white(0))) << "only the last row: " << c.text;
    }
}

TEST(CustomUILabel, TheUpperHalfOfTheTextIsCyanTheLowerYellowRepeatingDownwards)
{
    platform::Harness harness;
    settings::CustomUILabel label({0, 0, 200, 120}, "Tutorials");
    const double h = label.patternHeight();
    // Stops the test here if there is no usable pattern, since the samples below are fractions of
    // this height.
    ASSERT_GT(h, 10);
    // Quarter and three-quarter heights lie well inside the two halves, away from the change of
    // colour at h * 0.5. A sample at h * 1.25 is 0.25 into the second repeat and gives the upper
    // colour again.
    EXPECT_EQ(label.patternColorAt(h * 0.25), settings::CustomUILabel::kUpper);
    EXPECT_EQ(label.patternColorAt(h * 0.75), settings::CustomUILabel::kLower);
    EXPECT_EQ(label.patternColorAt(h * 1.25), settings::CustomUILabel::kUpper) << "the pattern repeats";
    label.setText("Tutorials and more");
    EXPECT_EQ(label.patternHeight(), h) << "a later text keeps the first pattern";

    // Drawn, the text shows both colours and nothing else.
    label.setFrame({0, 0, 200, h});
    label.setText("Tutorials");
    const ui::Image picture = ui::renderView(label, 2);
    int cyan = 0, yellow = 0;
    const auto rgba = picture.toRGBA();
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        // Pixels on the edges of letters are partly transparent and may mix both colours, so just
        // the nearly opaque ones are judged.
        if (rgba[i + 3] < 250)
            continue;
        // Cyan has little red and much green and blue; yellow has little blue. The limits 40 and
        // 215 leave some room for rounding.
        if (rgba[i] < 40 && rgba[i + 1] > 215 && rgba[i + 2] > 215)
            ++cyan;
        else if (rgba[i] > 215 && rgba[i + 1] > 215 && rgba[i + 2] < 40)
            ++yellow;
        else
            ADD_FAILURE() << "a solid pixel of neither colour";
    }
    // Without these counts an empty picture would pass, because the loop would find no solid pixel
    // to object to.
    EXPECT_GT(cyan, 50);
    EXPECT_GT(yellow, 50);
}

// Gives each test a temporary home with all three addresses set, and records what would go to the
// browser or the mail program.
class LegacyAboutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixture's members are constructed before SetUp runs, so the temporary home exists by
        // the time the path of the settings file is asked for.
        const auto file = platform::UserDefaults::standardFile();
        std::filesystem::create_directories(file.parent_path());
        // The unnamed stream closes at the end of this statement, so the whole text is on disk
        // before a test builds its first view.
        std::ofstream(file) << R"({"CompanyWebsiteAddress": "https://maker.test/", "FacebookPageAddress": "https://social.test/b",
                                  "SupportMailAddress": "help@maker.test"})";
        platform::setExternalOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        platform::setMailComposer([this](const platform::MailRequest& mail) {
            mails.push_back(mail);
            return true;
        });
    }
    void TearDown() override
    {
        // Both recorders capture this fixture, so they are taken out before its vectors are
        // destroyed.
        platform::setExternalOpener({});
        platform::setMailComposer({});
    }
    // Declared first and therefore destroyed last, after the recorded calls.
    testing_support::TemporaryHome home;
    std::vector<std::string> opened;
    std::vector<platform::MailRequest> mails;
};

// Counts the requests for a mail. The panel is handed its address, so it is declared ahead of the
// panels in the test.
class Mailer final : public AboutViewDelegate {
public:
    void EmailUs() override { ++asked; }
    int asked = 0;
};

TEST_F(LegacyAboutTest, ThePanelGoesAfterAnyRowAndFadesOutOnATouchOutsideTheList)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({1280, 800});
    Mailer mailer;
    // A fresh panel is needed for each tap, because choosing a row takes the panel out of the
    // window. The caller keeps a reference, so the panel can still be asked for its superview
    // afterwards.
    auto show = [&] {
        auto panel = ui::make<AboutView>(window.rootView().bounds());
        panel->setDelegate(&mailer);
        window.rootView().addSubview(panel);
        harness.settle();
        return panel;
    };
    // The description leads to the web site, like the company row.
    for (const char* row : {"Facebook", "Company website", "Email us"}) {
        auto panel = show();
        ASSERT_TRUE(harness.tapText(row)) << row;
        EXPECT_EQ(panel->superview(), nullptr) << row;
    }
    auto described = show();
    ASSERT_TRUE(harness.tapText(platform::localized(FirstGenerationAboutList::descriptionKey())));
    EXPECT_EQ(described->superview(), nullptr);
    // Facebook gives the first address, and the company row and the description give the same
    // second one. The mail row opens no page and shows up in the delegate's count instead.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://social.test/b", "https://maker.test/", "https://maker.test/"}));
    EXPECT_EQ(mailer.asked, 1);
    EXPECT_TRUE(mails.empty()) << "the mail is the delegate's";

    auto panel = show();
    harness.tap({20, 20});
    // The fade is sampled on both sides of its end: after 0.25 s the panel is still attached,
    // after 0.55 s in all it is gone.
    harness.advance(0.25);
    EXPECT_NE(panel->superview(), nullptr);
    harness.advance(0.3);
    EXPECT_EQ(panel->superview(), nullptr);
}

TEST_F(LegacyAboutTest, TheScreenStaysOpenForItsRowsAndComposesTheShortReport)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({1280, 800});
    auto base = std::make_shared<ui::ViewController>();
    window.setRootViewController(base);
    auto screen = std::make_shared<AboutViewController>();
    base->presentViewController(screen, false);
    harness.settle();
    ASSERT_TRUE(harness.tapText("Email us"));
    // Unlike the panel, which leaves the mail to its delegate, this screen hands the request to
    // the mail composer itself.
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].body.substr(0, 3), "\n\n\n");
    EXPECT_NE(mails[0].body.find("Device platform: " + SysInfo::sharedInfo().platform() + "\n"), std::string::npos);
    ASSERT_TRUE(harness.tapText("Facebook"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://social.test/b"}));
    EXPECT_EQ(base->presentedViewController(), screen.get()) << "rows keep the screen open";

    // In landscape the description's height is an estimate from its length.
    ui::TableView& table = *screen->tableView();
    const double width = table.bounds().width;
    const double chars = double(platform::localized(FirstGenerationAboutList::descriptionKey()).size());
    // Allows 14 points a character and 21 points a line, rounding the lines up. With 200
    // characters in a width of 1000, 2800 / 1000 gives 3 lines and a height of 63.
    EXPECT_EQ(table.rectForRow({0, 0}).height, std::ceil(chars * 14 / width) * 21);
    EXPECT_EQ(table.rectForRow({2, 0}).height, 70);

    screen->cancelButtonPressed();
    harness.settle();
    EXPECT_EQ(base->presentedViewController(), nullptr);
}

TEST(ProgressViews, TheDialNeverRunsBackAndShowsAValueGivenWhileItRuns)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({1280, 800});
    auto dial = ui::make<settings::ProgressView_2>("Saving");
    window.rootView().addSubview(dial);
    // This call takes percent while currentValue() is a fraction, so 40 reads back as 0.4.
    dial->setProgress(40);
    EXPECT_FLOAT_EQ(dial->currentValue(), 0.4f);
    // The lower value is dropped, and the 60 that follows waits for the running arc. When that arc
    // ends, the waiting value starts by itself.
    dial->setProgress(30);
    dial->setProgress(60);
    EXPECT_FLOAT_EQ(dial->currentValue(), 0.4f) << "kept for later while the arc runs";
    // The waits fit a pace of two seconds for the whole dial: 0.4 takes 0.8 s and the further 0.2
    // takes 0.4 s, with 0.01 s to spare each time.
    harness.advance(0.81);
    EXPECT_EQ(dial->progressLabel().text(), "40");
    EXPECT_FLOAT_EQ(dial->currentValue(), 0.6f);
    harness.advance(0.41);
    EXPECT_EQ(dial->progressLabel().text(), "60");
    EXPECT_NEAR(dial->arc().shownEnd(), 1, 1e-9);

    // A short run only shows its last value.
    dial->setProgressValue(0.65f, 0.1f);
    harness.advance(0.05);
    EXPECT_EQ(dial->progressLabel().text(), "60");
    // The run was given 0.1 s: at 0.05 s the old number still stands, at 0.11 s the new one is
    // shown.
    harness.advance(0.06);
    EXPECT_EQ(dial->progressLabel().text(), "65");
}

TEST(ProgressViews, TheBoxRingShowsWhatIsLeftAndHidingStopsTheMark)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({1280, 800});
    auto box = ui::make<settings::OpenProgressView>(window.rootView().bounds());
    window.rootView().addSubview(box);
    box->ShowProgressWithTitle("Loading image", "(photo.jpg)", 1);
    EXPECT_FALSE(box->isHidden());
    box->setProgress(25);
    EXPECT_EQ(box->titleLabel().text(), "Loading image: 25%");
    settings::PieRingView ring({0, 0, 40, 40});
    // The sweep is the part not yet done: 25 percent leaves 0.75 * 360 = 270 degrees. Values very
    // near the ends snap to a full or an empty ring; unsnapped, 0.005 percent would leave 359.982
    // degrees and fail the tight tolerance.
    for (const auto& [percent, sweep] : {std::pair{25.0, 270.0}, {0.005, 360.0}, {99.995, 0.0}, {50.0, 180.0}}) {
        ring.setProgress(percent);
        EXPECT_NEAR(ring.remainingSweep() * 180 / M_PI, sweep, 1e-9) << percent;
    }

    auto spinner = ui::make<settings::ProgressView>(window.rootView().bounds());
    window.rootView().addSubview(spinner);
    spinner->ShowProgressWithTitle("Posting", 1.0);
    EXPECT_TRUE(spinner->rotateView().mark().hasAnimation(settings::kRotationAnimation));
    // Hiding has to remove the turning animation as well, since the view stays in the window and
    // can be shown again.
    spinner->HideProgress();
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_EQ(spinner->superview(), &window.rootView()) << "hidden, not removed";
    EXPECT_FALSE(spinner->rotateView().mark().hasAnimation(settings::kRotationAnimation));
}

}  // namespace
