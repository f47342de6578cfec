// The save panels in the running application: the choices they offer, the
// save they start, and how they close without one.

#include "app/main_view_controller.h"
#include "app/saving_flow.h"
#include "imageio/save_size.h"
#include "platform/desktop.h"
#include "platform/folders.h"
#include "platform/harness.h"
#include "platform/ui/window.h"
#include "settings/widgets/custom_alert.h"
#include "settings/widgets/segmented_button.h"
#include "share/save_choices.h"
#include "share/save_view.h"
#include "support/exiftool.h"

#include "support/browse_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using saving_test::SavingFlow;
using saving_test::decodedSize;
using saving_test::filesIn;
using testing_support::exiftool;

// Adds to SavingFlow the steps the save tests share: opening the panel by key, choosing and saving
// by tapping titles, and checking the saved file.
class SavePanel : public SavingFlow {
protected:
    /// Ctrl+S and the time the panel takes to come in.
    share::SaveChoicesView& openPanel()
    {
        m_harness.key(ui::Key::KLetter, ui::KControlModifier, "s");
        // Moves the harness's time on so that the panel has arrived before anything is tapped.
        m_harness.advance(0.5);
        share::SaveChoicesView* panel = share::SaveChoicesView::topmost();
        EXPECT_NE(panel, nullptr) << "Ctrl+S opens the save panel";
        return *panel;
    }

    /// Taps the choices titled `size` and `format` and the save button; a
    /// screen that slides away first takes `dismissal` seconds.
    void saveWith(const std::string& size, const std::string& format, double dismissal = 0)
    {
        // A failed ASSERT in a helper ends the helper and not the test that called it.
        ASSERT_TRUE(m_harness.tapText(size));
        ASSERT_TRUE(m_harness.tapText(format));
        ASSERT_TRUE(m_harness.tapText("Save"));
        if (dismissal > 0)
            m_harness.advance(dismissal);
        // Checked before waiting for the save: the panel has to go when the save starts, not when
        // it ends.
        EXPECT_EQ(share::SaveChoicesView::topmost(), nullptr) << "the panel goes as the save starts";
        waitForSave();
        takeAlert();
    }

    // Compares the file with the document still open in the editor, so it must run before another
    // photo is opened. The EXIF values are read with exiftool, apart from the program's own image
    // code.
    void expectSavedAsSmallWithTheCamerasExif(const fs::path& saved)
    {
        ASSERT_TRUE(fs::exists(saved)) << saved;
        PhotoEditor& editor = *m_controller->editor();
        const base::IntSize document(editor.getImageWidth(), editor.getImageHeight());
        // The expected size is worked out from the document's size and the Small choice, not
        // written down, and compared with the size of the decoded file.
        EXPECT_EQ(decodedSize(saved), imageio::cappedSaveSize(document, ImageSizeType::KSmall));
        EXPECT_EQ(exiftool(saved, "Model"), "PENTAX Optio 430");
        EXPECT_EQ(exiftool(saved, "DateTimeOriginal"), "2002:01:22 11:10:48");
        // A finished save clears the mark of unsaved changes.
        EXPECT_FALSE(editor.isImageModified());
    }
};

// The title to tap and the extension the file then gets. They are not always alike: "TIFF" is
// saved as ".tif".
struct FormatCase {
    const char* segment;
    const char* extension;
};

// WithParamInterface adds GetParam to a fixture that is not parameterized itself, so the helpers
// of SavePanel can be used as they are.
class SavePanelFormats : public SavePanel, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(SavePanelFormats, SavesAJpegPhotoInTheChosenFormatAndSizeWithItsExif)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    start();
    openSample(samples / "photos" / "river_boats.jpg");
    share::SaveChoicesView& panel = openPanel();
    // These are the choices before any tap. The JPG case therefore taps a format that is already
    // chosen, while the other two change it.
    EXPECT_EQ(panel.selectedFormat(), ImageFormatType::KJpeg) << "the photo's own format comes chosen";
    EXPECT_EQ(panel.selectedSize(), ImageSizeType::KOriginal);
    keepScreenshot("save-panel-tablet.png");

    saveWith("Small", GetParam().segment);
    expectSavedAsSmallWithTheCamerasExif(platform::picturesFolder()
                                         / (std::string("river_boats-edited") + GetParam().extension));
}

// The segment's title becomes the end of the test's name, so a failure shows as JPG, PNG or TIFF
// instead of an index.
INSTANTIATE_TEST_SUITE_P(Saving, SavePanelFormats,
                         ::testing::Values(FormatCase{"JPG", ".jpg"}, FormatCase{"PNG", ".png"},
                                           FormatCase{"TIFF", ".tif"}),
                         [](const auto& info) { return std::string(info.param.segment); });

TEST_F(SavePanel, EscapeTheCloseButtonAndATapBesideTheCardCloseItWithoutSaving)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    start();
    openSample(samples / "photos" / "river_boats.jpg");
    // Counted after the photo is opened, so that files already in the folder do not matter.
    const std::size_t before = filesIn(platform::picturesFolder()).size();

    // The three ways out: Escape, the close button, and a tap near the window's corner, which lies
    // beside the card.
    const std::vector<std::function<void()>> closers{
        [this] { m_harness.key(ui::Key::KEscape); },
        [this] {
            // Looked up when the closer runs, because a new panel is opened for each round.
            share::SaveChoicesView& panel = *share::SaveChoicesView::topmost();
            auto* card = panel.superview();
            // The close button stands at the card's top right.
            m_harness.tap(card->convertToWindow({card->bounds().width - 24, 42}));
        },
        [this] { m_harness.tap({12, 12}); },
    };
    for (std::size_t i = 0; i < closers.size(); ++i) {
        // Names the round in a failure: 0 is Escape, 1 the close button, 2 the tap beside the
        // card.
        SCOPED_TRACE(i);
        // Opening again in each round also shows that the way out before it left the application
        // ready for another panel.
        openPanel();
        EXPECT_TRUE(m_controller->shouldHideToolMenu());
        closers[i]();
        m_harness.advance(0.5);
        EXPECT_EQ(share::SaveChoicesView::topmost(), nullptr);
        EXPECT_FALSE(m_controller->shouldHideToolMenu()) << "the controls come back";
        EXPECT_FALSE(m_controller->saving().isSaving());
    }
    EXPECT_EQ(filesIn(platform::picturesFolder()).size(), before);
    // With the unchanged number of files this shows that nothing was saved: a save would have
    // added a file and cleared the mark.
    EXPECT_TRUE(m_controller->editor()->isImageModified());
}

TEST_F(SavePanel, OpeningOverUnsavedChangesAsksAndYesLeadsToTheSavePanel)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    start();
    openSample(samples / "photos" / "river_boats.jpg");
    bool chooserShown = false;
    // Takes the place of the file dialog. It notes that it was asked and answers with no file, so
    // the open photo stays.
    platform::setFileChooser([&](const platform::FileRequest&) {
        chooserShown = true;
        return std::optional<fs::path>{};
    });
    // The photo still counts as modified, so Ctrl+O raises the question before it offers anything
    // to open.
    m_harness.key(ui::Key::KLetter, ui::KControlModifier, "o");
    m_harness.advance(0.3);
    ASSERT_NE(settings::CustomAlert::topmost(), nullptr);
    EXPECT_NE(m_harness.findText("Do you want to save the changes?"), nullptr);
    keepScreenshot("save-question.png");
    ASSERT_TRUE(m_harness.tapText("Yes"));
    m_harness.advance(0.5);
    EXPECT_EQ(settings::CustomAlert::topmost(), nullptr);
    EXPECT_NE(share::SaveChoicesView::topmost(), nullptr) << "Yes saves first";
    EXPECT_FALSE(chooserShown);

    // This Escape closes the save panel that Yes opened. Nothing was saved, so the next Ctrl+O
    // asks again, and the second Escape goes to that question.
    m_harness.key(ui::Key::KEscape);
    m_harness.advance(0.5);
    m_harness.key(ui::Key::KLetter, ui::KControlModifier, "o");
    m_harness.advance(0.3);
    m_harness.key(ui::Key::KEscape);
    m_harness.advance(0.3);
    EXPECT_NE(support::albumList(), nullptr) << "Escape answers No: the albums come up without saving";
    // The chooser comes up from the album list and not from Ctrl+O itself, which is why it has not
    // been shown until now.
    ASSERT_TRUE(support::chooseOtherFile(m_harness));
    EXPECT_TRUE(chooserShown);
}

TEST_F(SavePanel, EnterSavesWithTheChoicesAsTheyStand)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    start();
    openSample(samples / "photos" / "river_boats.jpg");
    openPanel();
    // No segment is tapped first, so the photo's own format stands and the file ends in ".jpg".
    m_harness.key(ui::Key::KReturn);
    waitForSave();
    takeAlert();
    EXPECT_TRUE(fs::exists(platform::picturesFolder() / "river_boats-edited.jpg"));
}

TEST_F(SavePanel, OnAPhoneTheSaveScreenComesUpAndGoesBeforeTheSave)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    platform::LaunchOptions phone;
    phone.device = platform::DeviceProfile::KPhone;
    start(phone, 2.0);
    openSample(samples / "photos" / "river_boats.jpg");
    openPanel();
    // The cast gives null both when no screen is presented and when it is another kind of screen,
    // so one check covers both.
    EXPECT_NE(dynamic_cast<share::SaveiPhoneViewController*>(m_controller->presentedViewController()), nullptr);
    keepScreenshot("save-panel-phone.png", 2.0);

    // On the phone the save screen has to slide away first; the 0.4 seconds let it finish before
    // the panel is expected to be gone.
    saveWith("Small", "PNG", 0.4);
    EXPECT_EQ(m_controller->presentedViewController(), nullptr);
    expectSavedAsSmallWithTheCamerasExif(platform::picturesFolder() / "river_boats-edited.png");

    // Enter is the screen's Save button.
    openPanel();
    m_harness.key(ui::Key::KReturn);
    m_harness.advance(0.4);
    EXPECT_EQ(m_controller->presentedViewController(), nullptr);
    waitForSave();
    takeAlert();
    // Two saves, two files: the second did not replace the "river_boats-edited.png" of the first.
    EXPECT_EQ(saving_test::filesIn(platform::picturesFolder()).size(), 2u);
}

/// The compact panel's delegate, with and without the sized save.
struct PlainDelegate : share::SaveSmallShareViewDelegate {
    // Leaves SaveToLibraryWithSizeiPhone as the base class has it, and so stands for a delegate
    // that takes no size or format. It counts plain saves and lists the share calls in the order
    // they arrive.
    int plain = 0;
    std::vector<std::string> shared;
    void SaveToLibrary_2() override { ++plain; }
    void SendEmail_2() override { shared.push_back("mail"); }
    void PostToSocialNetwork_2(share::SocialNetworkType network) override
    {
        shared.push_back("network " + std::to_string(int(network)));
    }
    void openInOtherApps_2() override { shared.push_back("open in"); }
    void saveToClipboard_2() override { shared.push_back("clipboard"); }
};

// Overrides the sized save as well and keeps each size and format it receives, so the test can
// tell which of the two entries was used.
struct SizedDelegate : PlainDelegate {
    std::vector<std::pair<ImageSizeType, ImageFormatType>> sized;
    void SaveToLibraryWithSizeiPhone(ImageSizeType size, ImageFormatType format) override
    {
        sized.emplace_back(size, format);
    }
};

TEST(SaveViewSmall, SendsTheChoiceToADelegateThatTakesItAndAPlainSaveToOneThatDoesNot)
{
    platform::Harness harness;
    // Lower than the tablet's card needs, high enough for the compact card
    // with its share row.
    constexpr double kLowWindow = 420;
    ui::Window& window = harness.makeWindow({560, kLowWindow});
    SizedDelegate sized;
    PlainDelegate plain;
    // The cast gives both elements the same pointer type, without which the braced list could not
    // be deduced.
    for (PlainDelegate* delegate : {static_cast<PlainDelegate*>(&sized), &plain}) {
        // Starts with TIFF, so the JPG that arrives below must come from the tap and not from the
        // initial choice.
        auto panel = ui::make<share::SaveViewSmall>(window.rootView().bounds(), ImageFormatType::KTiff);
        panel->setDelegate(delegate);
        window.rootView().addSubview(panel);
        harness.advance(0.05);
        EXPECT_LE(panel->card().frame().height, kLowWindow) << "the card fits a low window";
        EXPECT_EQ(panel->choices().selectedFormat(), ImageFormatType::KTiff);
        // A picture is written if BRELVO_PICTURES names a folder, and in the first round alone,
        // since both rounds look the same.
        if (const char* folder = std::getenv("BRELVO_PICTURES"); folder && delegate == &sized)
            harness.saveScreenshot(fs::path(folder) / "save-panel-small.png", 2.0);
        ASSERT_TRUE(harness.tapText("Large"));
        ASSERT_TRUE(harness.tapText("JPG"));
        ASSERT_TRUE(harness.tapText("Save"));
        // Checked without moving time on: this panel leaves at the tap itself, with no slide to
        // wait for.
        EXPECT_EQ(panel->superview(), nullptr) << "the panel goes after a choice";
    }
    ASSERT_EQ(sized.sized.size(), 1u);
    // One tap on Save reaches one entry. The first delegate gets the size and format and no plain
    // save, while the other gets a plain save and the chosen size and format are lost.
    EXPECT_EQ(sized.sized[0], std::pair(ImageSizeType::KLarge, ImageFormatType::KJpeg));
    EXPECT_EQ(sized.plain, 0);
    EXPECT_EQ(plain.plain, 1);

    // Every share button reaches its entry, and the panel goes.
    for (const char* title : {"Mail", "Facebook", "Twitter", "Flickr", "Copy", "Open in"}) {
        auto panel = ui::make<share::SaveViewSmall>(window.rootView().bounds(), ImageFormatType::KJpeg);
        panel->setDelegate(&plain);
        window.rootView().addSubview(panel);
        harness.advance(0.05);
        ASSERT_TRUE(harness.tapText(title)) << title;
        EXPECT_EQ(panel->superview(), nullptr) << title;
    }
    // The order follows the titles above. Facebook, Twitter and Flickr arrive as networks 0, 1 and
    // 2, while Copy and Open in have methods of their own in this delegate.
    EXPECT_EQ(plain.shared,
              (std::vector<std::string>{"mail", "network 0", "network 1", "network 2", "clipboard", "open in"}));
}


// Ignores saves, counts closings through showAllHiddenMenus_2 and lists what is shared, which is
// enough to tell a choice from a close.
struct NoDelegate : share::SaveViewContainerDelegate {
    int closed = 0;
    std::vector<std::string> shared;
    void SaveToLibraryWithSize(ImageSizeType, ImageFormatType) override {}
    void showAllHiddenMenus_2() override { ++closed; }
    void SendEmail() override { shared.push_back("mail"); }
    void PostToSocialNetwork(share::SocialNetworkType network) override
    {
        shared.push_back("network " + std::to_string(int(network)));
    }
};

// The window's size, and the scale and file name of the screenshot. The scale has no part in the
// layout checks.
struct WindowCase {
    ui::Size size;
    double scale;
    const char* picture;
};

TEST(SaveView_2, ItsShareRowSendsMailAndTheNetworksToTheDelegate)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({1280, 800});
    NoDelegate delegate;
    // Each tap takes the panel away, so every title gets a new one, while the single delegate
    // gathers all the calls.
    for (const char* title : {"Mail", "Facebook", "Twitter", "Flickr", "Copy", "Open in"}) {
        auto panel = ui::make<share::SaveView_2>(window.rootView().bounds(), &delegate, ImageFormatType::KPng);
        window.rootView().addSubview(panel);
        // The panel slides in, so half a second passes before the tap; otherwise the buttons might
        // not yet be in place.
        panel->showViewSlider();
        harness.advance(0.5);
        ASSERT_TRUE(harness.tapText(title)) << title;
        EXPECT_EQ(panel->superview(), nullptr) << title;
    }
    // Unlike the compact panel, this one sends Copy and Open in through PostToSocialNetwork too,
    // as numbers 5 and 6.
    EXPECT_EQ(delegate.shared,
              (std::vector<std::string>{"mail", "network 0", "network 1", "network 2", "network 5", "network 6"}));
    EXPECT_EQ(delegate.closed, 0) << "a choice is not a close";
}

class SaveViewWindows : public ::testing::TestWithParam<WindowCase> {};

TEST_P(SaveViewWindows, TheCardStandsWholeInTheMiddleOfTheWindow)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow(GetParam().size);
    NoDelegate delegate;
    auto panel = ui::make<share::SaveView_2>(window.rootView().bounds(), &delegate, ImageFormatType::KPng);
    window.rootView().addSubview(panel);
    panel->showViewSlider();
    harness.advance(0.5);
    const ui::Rect card = panel->card().frame();
    const ui::Rect screen = window.rootView().bounds();
    // A point of tolerance leaves room for a card placed on whole points, where an odd difference
    // cannot be halved exactly.
    EXPECT_NEAR(card.center().x, screen.center().x, 1);
    EXPECT_NEAR(card.center().y, screen.center().y, 1);
    // Being centred is not enough: a card higher than the window would be centred too, but cut off
    // at the top and bottom.
    EXPECT_GE(card.y, 0);
    EXPECT_LE(card.bottom(), screen.height);
    EXPECT_EQ(panel->choices().selectedFormat(), ImageFormatType::KPng);
    // The last size segment must end within the choices' width; half a point allows for segment
    // widths with fractions.
    for (const auto& segment : panel->choices().sizes().segments())
        EXPECT_LE(segment->frame().right(), panel->choices().bounds().width + 0.5);
    if (const char* folder = std::getenv("BRELVO_PICTURES"))
        harness.saveScreenshot(fs::path(folder) / GetParam().picture, GetParam().scale);
}

INSTANTIATE_TEST_SUITE_P(Windows, SaveViewWindows,
                         ::testing::Values(WindowCase{{1024, 720}, 1, "save-panel-1024x720.png"},
                                           WindowCase{{1920, 1080}, 1, "save-panel-1920x1080.png"},
                                           WindowCase{{1280, 800}, 2, "save-panel-2x.png"}),
                         [](const auto& info) {
                             // Gives names such as "1280x800at2". GoogleTest takes only letters,
                             // digits and underscores in them, so the numbers are cut to integers
                             // and joined by letters.
                             return std::to_string(int(info.param.size.width)) + "x"
                                    + std::to_string(int(info.param.size.height)) + "at"
                                    + std::to_string(int(info.param.scale));
                         });

}  // namespace
