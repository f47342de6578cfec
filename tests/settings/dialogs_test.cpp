// The program's own question, choice and waiting panels: their layout by
// what they are given, the answers they report, and how they close.

#include "platform/harness.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/window.h"
#include "settings/bundle_images.h"
#include "settings/widgets/alternative_dialog_box.h"
#include "settings/widgets/custom_alert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using settings::AlternativeDialogBox;
using settings::CustomAlert;

constexpr ui::Size kWindow{1024, 720};

// Writes nothing unless the environment variable below names a folder. The scale enlarges the
// picture, 2.0 being used for the @2x ones.
void keep(const platform::Harness& harness, const char* name, double scale = 1.0)
{
    if (const char* folder = std::getenv("BRELVO_PICTURES"))
        harness.saveScreenshot(std::filesystem::path(folder) / name, scale);
}

// One object serves both kinds of panel. The two callbacks differ in name but append to the same
// list, as (tag, index) in order of arrival, so a test can compare the whole history at once.
struct Answers : settings::CustomAlertDelegate, settings::AlternativeDialogBoxDelegate {
    std::vector<std::pair<int, int>> got;
    void selectElementInDialogBox(int tag, int index) override { got.emplace_back(tag, index); }
    void DidSelectElementInDialogBox(int tag, int index) override { got.emplace_back(tag, index); }
};

std::optional<std::string> none() { return std::nullopt; }

TEST(CustomAlert, LaysItsPanelOutByWhatItIsGiven)
{
    platform::Harness harness;
    harness.makeWindow(kWindow);
    const double m = CustomAlert::panelWidth();
    ASSERT_GT(m, 0);
    const ui::Image warning = settings::imageNamed("alert_warning_icon.png");
    // An empty image stands for "no image" below, so a picture missing from the bundle would
    // quietly turn the first case into one without an image.
    ASSERT_FALSE(warning.isNull());

    // The first fields are what the alert is given, the last three what is expected: the top of
    // the message and whether each button carries an icon.
    struct Case {
        const char* name;
        std::optional<std::string> title, message, cancel, other;
        bool image;
        double messageTop;
        bool cancelIcon, otherIcon;
    };
    // A title moves the message from 20 down to 40. The button icons do not depend on the alert's
    // image: "Yes" has one in the third case, which has no image, while "OK" has none.
    const std::vector<Case> cases{
        {"question", none(), "Do you want to save the changes?", "No", "Yes", true, 20, true, true},
        {"titled", "Error", "The file cannot be loaded.", "OK", none(), false, 40, false, false},
        {"other only", none(), "Saved.", none(), "Yes", false, 20, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto alert = ui::make<CustomAlert>(c.title, c.message, nullptr, c.cancel, c.other,
                                           c.image ? warning : ui::Image(), true);
        ASSERT_NE(alert->messageBox(), nullptr);
        EXPECT_EQ(alert->messageBox()->frame().y, c.messageTop);
        // `b` is the top of the button row, 15 under the message. For an untitled message 40 high
        // it is 20 + 40 + 15 = 75; the buttons end at 75 + 49 = 124 and the panel at 129, 5 points
        // lower.
        const double b = c.messageTop + alert->messageBox()->frame().height + 15;
        EXPECT_EQ(alert->panel().frame().height, b + 54);
        EXPECT_EQ(alert->panel().frame().width, m);
        // A button holds its own title and image views and the panel's title
        // label; an icon is one more.
        const auto iconOf = [](const ui::Button* button) { return button && button->subviews().size() > 3; };
        if (c.cancel && c.other) {
            // The 42 points are three gaps of 14: left, between and right. For a panel 300 wide
            // each button gets 129, the second starts at 157 and ends at 286. Truncation keeps the
            // widths whole, and an odd panel width leaves the spare point at the right.
            const double w = std::trunc((m - 42) / 2);
            EXPECT_EQ(alert->cancelButton()->frame(), ui::Rect(14, b, w, 49));
            EXPECT_EQ(alert->otherButton()->frame(), ui::Rect(w + 28, b, w, 49));
        } else {
            // A single button, whichever of the two it is, takes the full width less 14 on each
            // side.
            const ui::Button* only = c.cancel ? alert->cancelButton() : alert->otherButton();
            EXPECT_EQ(only->frame(), ui::Rect(14, b, m - 28, 49));
        }
        EXPECT_EQ(iconOf(alert->cancelButton()), c.cancelIcon);
        EXPECT_EQ(iconOf(alert->otherButton()), c.otherIcon);
    }

    // No buttons: the panel ends 20 points under the message.
    auto bare = ui::make<CustomAlert>(none(), "Wait.", nullptr, none(), none(), ui::Image(), false);
    EXPECT_EQ(bare->panel().frame().height, 20 + bare->messageBox()->frame().height + 15 + 5);
}

TEST(CustomAlert, ALongMessageShrinksToTwelvePointsAndThenScrolls)
{
    platform::Harness harness;
    harness.makeWindow(kWindow);
    std::string text;
    for (int i = 0; i < 80; ++i)
        text += "All undo operations have been removed. ";
    auto alert = ui::make<CustomAlert>("Warning", text, nullptr, "No", "Yes", ui::Image(), false);
    EXPECT_EQ(alert->messageLabel()->font().size(), 12);
    // The box stops growing at 181 points. Twelve is the smallest font size used, and as 80
    // sentences do not fit even then, the content must be higher than the box, which makes it
    // scroll.
    EXPECT_EQ(alert->messageBox()->frame().height, 300 - 40 - 79);
    EXPECT_GT(alert->messageBox()->contentSize().height, alert->messageBox()->frame().height);
}

TEST(CustomAlert, ReportsItsButtonsAndForTheQuestionsThatMayWaitATouchBesideThem)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow(kWindow);
    Answers answers;
    // The tag is set after the alert is shown, so it has to be read when the answer comes. The
    // wait of 0.3 s lets the alert appear before anything is tapped.
    const auto ask = [&](int tag) {
        auto alert = ui::make<CustomAlert>(none(), "Would you like to apply the changes?", &answers, "No", "Yes",
                                           settings::imageNamed("alert_warning_icon.png"), true);
        alert->showInView(&window.rootView());
        alert->setTag(tag);
        harness.advance(0.3);
        return alert;
    };
    auto first = ask(3);
    keep(harness, "custom-alert.png");
    keep(harness, "custom-alert@2x.png", 2.0);
    ASSERT_TRUE(harness.tapText("Yes"));
    harness.advance(0.2);
    EXPECT_EQ(first->superview(), nullptr) << "the alert goes after its answer";
    // The returned pointer is dropped here; the window's view tree keeps the alert alive until it
    // is answered.
    ask(3);
    ASSERT_TRUE(harness.tapText("No"));
    harness.advance(0.2);
    ask(2);
    harness.tap({10, 10});
    harness.advance(0.2);
    // Yes reports 0 and No reports 1, although No is passed first. The touch beside the alert
    // reports 3, an index that neither button uses.
    EXPECT_EQ(answers.got, (std::vector<std::pair<int, int>>{{3, 0}, {3, 1}, {2, 3}}));

    // Differs from the alert before it in nothing but the tag: with 2 a touch outside answers,
    // with 6 it is ignored and nothing is added to the list.
    auto stays = ask(6);
    harness.tap({10, 10});
    harness.advance(0.2);
    EXPECT_EQ(stays->superview(), &window.rootView()) << "other questions wait for a button";
    EXPECT_EQ(answers.got.size(), 3u);

    auto hidden = ui::make<CustomAlert>(none(), "x", nullptr, "OK", none(), ui::Image(), false);
    // Without a parent the call must return quietly and leave the alert unattached.
    hidden->showInView(nullptr);
    EXPECT_EQ(hidden->superview(), nullptr);
}

TEST(AlternativeDialogBox, AnswersWithTheButtonsPositionOrMinusOneWhenCancelled)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow(kWindow);
    Answers answers;
    // The delegate, tag and touch behaviour are set before the dialog is shown, and 0.4 s pass so
    // that it is up when the test touches it.
    const auto show = [&](std::vector<std::string> titles, bool hideOnTouch, int tag) {
        auto dialog = ui::make<AlternativeDialogBox>(window.rootView().bounds(), std::move(titles),
                                                     "Would you like to merge the layers?");
        dialog->setDelegate(&answers);
        dialog->setTag(tag);
        dialog->setHideOnTouch(hideOnTouch);
        dialog->ShowViewAnimatedInView(window.rootView());
        harness.advance(0.4);
        return dialog;
    };
    auto merge = show({"Merge", "Discard", "Cancel"}, true, 3);
    keep(harness, "choice-dialog.png");
    keep(harness, "choice-dialog@2x.png", 2.0);
    ASSERT_TRUE(harness.tapText("Discard"));
    // No time is advanced between the tap and this check: unlike the alert above, the dialog
    // leaves its parent at once.
    EXPECT_EQ(merge->superview(), nullptr);
    show({"Merge", "Discard", "Cancel"}, true, 3);
    harness.tap({10, 10});
    // "Discard" is the second title and reports position 1. A touch beside the dialog reports -1,
    // which cannot be mistaken for a position, not even that of the "Cancel" button, which would
    // be 2.
    EXPECT_EQ(answers.got, (std::vector<std::pair<int, int>>{{3, 1}, {3, -1}}));

    auto message = show({"OK"}, false, 6);
    harness.tap({10, 10});
    EXPECT_EQ(message->superview(), &window.rootView()) << "a message waits for its button";
    ASSERT_TRUE(harness.tapText("OK"));
    EXPECT_EQ(answers.got.back(), std::pair(6, 0));
    // Two answers from the first two dialogs and one from OK; the ignored touch has added none.
    EXPECT_EQ(answers.got.size(), 3u);
}

TEST(AlternativeDialogBox, ALongTitleKeepsThePanelWithinBoundsButPlacesEveryButton)
{
    platform::Harness harness;
    harness.makeWindow(kWindow);
    std::string title;
    for (int i = 0; i < 12; ++i)
        title += "Not enough storage for backup files. ";
    const std::vector<std::string> titles{"Original (4000x3000)", "Low (1024x768)", "Medium (2048x1536)",
                                          "High (3000x2250)", "Clear History", "OK"};
    AlternativeDialogBox dialog({0, 0, kWindow.width, kWindow.height}, titles, title);
    const double panel = dialog.panel().frame().height;
    // The panel may be at most 361 points high, however long the title is.
    EXPECT_LE(panel, 326 + 35);
    ASSERT_EQ(dialog.buttons().size(), titles.size());
    // Button frames are relative to the panel, so a bottom edge beyond the panel's height means
    // the button stands below it. Every title still gets its button, even when the room runs out.
    EXPECT_GT(dialog.buttons().back()->frame().bottom(), panel) << "surplus buttons stand below the panel";
}

TEST(AlternativeDialogBox, TellsAButtonsKindByItsWholeTitle)
{
    // "Original" alone is 5, but with a size after it the title matches nothing and gives 0. That
    // is also the value for "open from camera", so 0 by itself does not tell a known title from an
    // unknown one.
    const std::vector<std::pair<std::string, int>> kinds{
        {"open from gallery", 1}, {"open from camera", 0}, {"Apply", 6}, {"Cancel", 7}, {"Low", 2},
        {"Medium", 3},          {"High", 4},             {"Original", 5}, {"Original (4000x3000)", 0}};
    for (const auto& [title, kind] : kinds)
        EXPECT_EQ(AlternativeDialogBox::defineButtonType(title), kind) << title;
}

}  // namespace
