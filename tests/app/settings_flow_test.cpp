// The settings, the consent question and the photo's properties in the
// running program: the ring's Settings opens them, the size cap chosen there
// decides the size a photo opens at through the real opening road, and
// holding the mouse on a photo shows its properties when the settings file
// asks for it.

#include "app/image_opening.h"
#include "app/main_view_controller.h"
#include "app/retouch_app_delegate.h"
#include "app/retouch_photo_editor_user_interface.h"
#include "base/files.h"
#include "imageio/image_provider.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/tools/effects/effects_photo_editor_tool.h"
#include "platform/run_loop.h"
#include "settings/widgets/custom_alert.h"
#include "platform/defaults.h"
#include "platform/harness.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/window.h"
#include "settings/overlays/exif_info.h"
#include "settings/panels/settings_view_container_2.h"
#include "settings/widgets/settings_expanded_button.h"
#include "platform/ui/table_view.h"
#include "settings/settings.h"
#include "settings/settings_rows.h"
#include "settings/sys_info.h"
#include "settings/usage_stats_manager.h"
#include "support/environment.h"
#include "support/run_until.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Saves the picture only when BRELVO_PICTURES names a folder. Without it the call does nothing, so
// no expectation may depend on the files written here.
void keep(const platform::Harness& harness, const char* name)
{
    if (const char* folder = std::getenv("BRELVO_PICTURES"))
        harness.saveScreenshot(fs::path(folder) / name);
}

// Writes a valid JPEG of the given size, so that a test can choose the megapixels exactly. The
// ASSERTs leave only this helper; the calling test goes on after a failed write.
void writeJpeg(const fs::path& path, int width, int height)
{
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    // The pixel is i / 3 and its row is that divided by the width, so a row has one grey level,
    // wrapping at 251. With a width of 600, bytes 0 to 1799 get 0 and byte 1800 gets 1.
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<std::uint8_t>((i / 3 / static_cast<std::size_t>(width)) % 251);
    tjhandle handle = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // The pitch of 0 means rows packed without padding, which is how rgb is filled. A null jpeg
    // pointer makes TurboJPEG allocate the output itself, so the buffer has to be released with
    // tjFree.
    ASSERT_EQ(tjCompress2(handle, rgb.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_420, 80, 0), 0);
    // The result tells of an error and is false on success, hence ASSERT_FALSE.
    ASSERT_FALSE(base::writeFileAtomically(path, std::span<const std::uint8_t>(jpeg, size)));
    tjFree(jpeg);
    tjDestroy(handle);
}

// Runs the whole program inside a harness whose time the test moves. The controller is borrowed
// from the running program, not owned, and doubles as the mark that there is a program to shut
// down. The harness is declared before the delegate, so it is destroyed after it.
class SettingsFlow : public ::testing::Test {
protected:
    // Starts the program on a photo and returns once the opening is over. If the start fails, the
    // controller stays null and TearDown does not try to close a program that never came up.
    void launch(const fs::path& photo)
    {
        platform::LaunchOptions options;
        options.file = photo.string();
        ASSERT_TRUE(delegate.didFinishLaunching(options, 1.0));
        controller = app::MainViewController::controller();
        ASSERT_NE(controller, nullptr);
        waitForOpening();
    }
    // Opening goes on after the call that began it, so the harness is turned until it is done. The
    // extra half second lets what follows the opening run before the test looks at sizes or taps
    // anything.
    void waitForOpening()
    {
        support::runUntil(harness, [&] { return !controller->opening().isOpening(); });
        harness.advance(0.5);
    }
    void TearDown() override
    {
        // A test that has closed the program itself sets the controller to null, which keeps the
        // program from being terminated twice.
        if (controller)
            delegate.applicationWillTerminate();
    }
    // 600 by 400 is 0.24 megapixels, far below the caps of 12 and 25 used elsewhere, so the
    // photo's size plays no part in tests that are about the settings alone.
    void launchOnASmallPhoto()
    {
        const fs::path photo = fs::path(::testing::TempDir()) / "small_600x400.jpg";
        writeJpeg(photo, 600, 400);
        launch(photo);
    }
    /// The tablet's settings, opened over the editor.
    settings::SettingsView_2& openTabletSettings()
    {
        controller->userInterface()->showSettings();
        harness.settle();
        // Needs a launched program in the tablet layout: the container and its panel are
        // dereferenced at once. The reference is good only while the settings stay open.
        return *settings::SettingsViewContainer_2::topmost()->tabletPanel();
    }

    platform::Harness harness;
    app::RetouchAppDelegate delegate;
    app::MainViewController* controller = nullptr;
};

TEST_F(SettingsFlow, TheCapChosenInTheSettingsDecidesTheSizeAPhotoOpensAt)
{
    BRELVO_REQUIRE_GL();
    const fs::path photo = fs::path(::testing::TempDir()) / "wide_6000x4000.jpg";
    writeJpeg(photo, 6000, 4000);
    launch(photo);
    Settings& s = Settings::sharedSettings();
    PhotoEditor* editor = controller->editor();

    // The ring's Settings: the engine asks the host to show them. Each size
    // is chosen from the Max Resolution list, then the photo is dropped on
    // the window again.
    const auto chooseCap = [&](const char* size) {
        controller->userInterface()->showSettings();
        harness.settle();
        settings::SettingsViewContainer_2* container = settings::SettingsViewContainer_2::topmost();
        ASSERT_NE(container, nullptr);
        ASSERT_NE(container->tabletPanel(), nullptr);
        EXPECT_TRUE(controller->shouldHideToolMenu());
        settings::SettingsView_2& panel = *container->tabletPanel();
        ui::Button* maxResolution = panel.strip().optionButton(0);
        ASSERT_NE(maxResolution, nullptr);
        // The point is given in the button's own coordinates and converted, because the harness
        // taps in window coordinates.
        harness.tap(maxResolution->convertToWindow({20, 20}));
        harness.settle();
        ASSERT_FALSE(panel.expandedList().isHidden());
        keep(harness, "settings_tablet_open.png");
        ASSERT_TRUE(harness.tapText(size));
        harness.settle();
        // The settings have to be gone before the drop, so that the photo lands on the editor. The
        // two checks below confirm that both the panel and the hidden tool menu are back to
        // normal.
        harness.key(ui::Key::KEscape);
        harness.settle();
        EXPECT_EQ(settings::SettingsViewContainer_2::topmost(), nullptr);
        EXPECT_FALSE(controller->shouldHideToolMenu());
        // Choosing a cap does not change the photo already open. The same file is opened again so
        // that its size is worked out under the new cap.
        delegate.window()->injectDrop({400, 300}, {photo});
        waitForOpening();
    };

    chooseCap("25.0 MP");
    EXPECT_EQ(s.maxImageSizeInMegapixelsSupported(), 25.0f);
    EXPECT_EQ(editor->getImageWidth(), 6000) << "24 megapixels stay whole under a cap of 25";
    EXPECT_EQ(editor->getImageHeight(), 4000);

    chooseCap("12.0 MP");
    EXPECT_EQ(s.maxImageSizeInMegapixelsSupported(), 12.0f);
    // 6000 by 4000 is 24 megapixels, so a cap of 12 halves the area and scales each side by the
    // square root of 0.5, about 0.7071. That gives 4242.6 and 2828.4, rounded to 4243 and 2828, or
    // 11,999,204 pixels, just under the cap.
    EXPECT_EQ(editor->getImageWidth(), 4243) << "12 megapixels of 3:2";
    EXPECT_EQ(editor->getImageHeight(), 2828);

    // A later start reads the cap back.
    const Settings later(std::make_unique<platform::UserDefaults>(platform::UserDefaults::standardFile()),
                         SysInfo::sharedInfo(), "1");
    // This is a separate Settings object built from the standard file, so the 12 must have been
    // stored and cannot come from the shared object's memory.
    EXPECT_EQ(later.maxImageSizeInMegapixelsSupported(), 12.0f);

}

// The band over the strip that closes the open list must not cover the
// list itself: a click on the top edge of the list's first visible row
// chooses that row.
TEST_F(SettingsFlow, TheTopEdgeOfTheSizeListsFirstRowChoosesIt)
{
    BRELVO_REQUIRE_GL();
    launchOnASmallPhoto();
    Settings& s = Settings::sharedSettings();
    const std::vector<float> sizes = s.supportedImageSizesInMegapixels();
    ASSERT_GE(sizes.size(), 3u);
    // Choosing the last size first makes it likely that the row at the top of the list is another
    // one. Otherwise the tap would leave the setting as it was and prove nothing; the ASSERT_NE
    // below checks this.
    s.setMaxImageSizeInMegapixelsSupported(sizes.back());
    settings::SettingsView_2& panel = openTabletSettings();
    harness.tap(panel.strip().optionButton(0)->convertToWindow({20, 20}));
    harness.settle();
    settings::SettingsExpandedButton& list = panel.expandedList();
    ASSERT_FALSE(list.isHidden());
    ui::TableView& table = list.tableView();
    // The table is asked in content coordinates, so the scroll offset is added: 4 points below it
    // lies the first row that can be seen, which need not be the first row of the table.
    const std::optional<ui::IndexPath> top = table.indexPathForRow({10, table.contentOffset().y + 4});
    ASSERT_TRUE(top.has_value());
    const ui::Rect row = table.rectForRow(*top);
    // The list gives a size its own section, so the section number is the index into sizes.
    ASSERT_NE(sizes[static_cast<std::size_t>(top->section)], sizes.back()) << "a row not chosen yet";
    // The tap goes 3 points below the visible top of the row. For a row starting at 90 with the
    // table scrolled to 100, it lands at 103 and not at 93, which would be out of sight.
    harness.tap(table.convertToWindow({row.width / 2, std::max(row.y, table.contentOffset().y) + 3}));
    harness.settle();
    EXPECT_EQ(s.maxImageSizeInMegapixelsSupported(), sizes[static_cast<std::size_t>(top->section)])
        << "a click 3 points into the row chose it";
    EXPECT_NE(settings::SettingsViewContainer_2::topmost(), nullptr) << "the settings stay";
    harness.key(ui::Key::KEscape);
    harness.settle();
}

TEST_F(SettingsFlow, SendStatisticsWithoutTheServicesKeySaysItIsNotSetUp)
{
    BRELVO_REQUIRE_GL();
    launchOnASmallPhoto();
    Settings& s = Settings::sharedSettings();
    // The message under test depends on the key being absent, so this is a precondition and not a
    // result.
    ASSERT_TRUE(s.usageStatsApplicationKey().empty());
    // Starting from off makes the first tap switch sending on and the second switch it off again.
    s.setSendUsageStats(false);
    settings::SettingsView_2& panel = openTabletSettings();
    ui::Button* send = panel.strip().optionButton(settings::rowOf(settings::SettingsOption::KSendStatistics).tabletTag);
    ASSERT_NE(send, nullptr);
    // The button may lie beyond the strip's visible part. Scrolling puts its left edge 10 points
    // from the strip's, so that the tap reaches it.
    panel.strip().setContentOffset({send->frame().x - 10, 0});
    harness.settle();
    harness.tap(send->convertToWindow(send->bounds().center()));
    harness.settle();
    EXPECT_TRUE(s.sendUsageStats()) << "the choice is kept";
    ASSERT_NE(ui::AlertView::topmost(), nullptr);
    EXPECT_NE(harness.findText("Usage statistics are not set up."), nullptr);
    keep(harness, "send_statistics_not_set_up.png");
    harness.key(ui::Key::KReturn);
    harness.settle();
    EXPECT_EQ(ui::AlertView::topmost(), nullptr);

    // Off says nothing.
    harness.tap(send->convertToWindow(send->bounds().center()));
    harness.settle();
    EXPECT_FALSE(s.sendUsageStats());
    EXPECT_EQ(ui::AlertView::topmost(), nullptr);
}

TEST_F(SettingsFlow, HoldingThePhotoShowsItsPropertiesWhenTheSettingsAskForIt)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    {
        // The block ends the life of this object, with its values written, before the program
        // starts and reads the same file. synchronize gives false on success.
        platform::UserDefaults file(platform::UserDefaults::standardFile());
        file.setBool("FirstLaunch", true);
        file.setBool("ShowExifOnHold", true);
        file.setBool("HistoryEnabled", true);
        file.setBool("LoupeEnabled", true);
        file.setBool("AlwaysMaxResolution", true);
        file.setFloat("MaxImageSizeInMegapixelsSupported", 25);
        ASSERT_FALSE(file.synchronize());
    }
    launch(samples / "photos" / "night_arch_gps.jpg");
    ASSERT_TRUE(Settings::sharedSettings().showExifOnHold());
    ASSERT_NE(controller->opening().imageProvider(), nullptr);

    const ui::Point middle{640, 400};
    harness.press(middle);
    // The button is held for at most 300 steps of 0.01, which is 3 seconds of harness time, and
    // released as soon as the overlay is up. Releasing earlier would end the hold before it counts
    // as one.
    for (int step = 0; step < 300 && !settings::ExifInfo::topmost(); ++step)
        harness.advance(0.01);
    harness.release(middle);
    harness.settle();
    settings::ExifInfo* overlay = settings::ExifInfo::topmost();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->hasPosition());
    std::vector<std::string> titles;
    // Labels come in pairs, title then value, so the even indexes 0, 2, 4 hold the titles.
    for (std::size_t i = 0; i < overlay->rowLabels().size(); i += 2)
        titles.push_back(overlay->rowLabels()[i]->text());
    for (const char* title : {"Width:", "Height:", "DPI:", "Date:", "Aperture:", "Shutter speed:", "ISO:", "Camera:"})
        EXPECT_NE(std::find(titles.begin(), titles.end(), title), titles.end()) << title;
    keep(harness, "properties_info.png");
    harness.tapText("Map");
    keep(harness, "properties_map_app.png");
    harness.key(ui::Key::KEscape);
    EXPECT_EQ(settings::ExifInfo::topmost(), nullptr);
}

/// Filters with an effect chosen and not applied.
EffectsPhotoEditorTool* filtersWithAnEffect(platform::Harness& harness, app::MainViewController& controller)
{
    controller.onToolButton(PhotoEditorMenuType::KFilters);
    EffectsPhotoEditorTool* tool = nullptr;
    // The tool is looked up again on each turn, since it becomes the current one only some time
    // after the button. The cast gives null while a tool of another type is current.
    support::runUntil(harness, [&] {
        tool = dynamic_cast<EffectsPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
        return tool && tool->isPrepared() && !tool->isBusy();
    });
    if (!tool)
        return nullptr;
    {
        // The GL lock is held just for the selection and given up before the wait, so that work
        // turning during the wait can take it.
        const GLLock::Scope gl;
        tool->selectItem(7);
    }
    support::runUntil(harness, [&] { return !tool->isBusy(); });
    return tool;
}

/// Leaves the tool for Tone & Color while the question, if one comes, is
/// answered with `answer`.
bool leaveForTone(app::MainViewController& controller, std::optional<int> answer, bool& asked)
{
    asked = false;
    // The answer is posted before the button is pressed, because the question keeps onToolButton
    // from returning. The task then runs from the loop turning inside that call. When no question
    // comes it may run later, so the caller's `asked` has to outlive it.
    platform::RunLoop::main().post([answer, &asked] {
        settings::CustomAlert* alert = settings::CustomAlert::topmost();
        asked = alert != nullptr;
        if (alert && answer)
            alert->handleKey(*answer == settings::CustomAlert::kCancelIndex);
    });
    controller.onToolButton(PhotoEditorMenuType::KToneAndColor);
    // Tells whether the switch was already made when the button call returned. It is false when
    // the switch still waits for the changes to be applied.
    return controller.editor()->getActiveMenu() == PhotoEditorMenuType::KToneAndColor;
}

TEST_F(SettingsFlow, PromptToSaveChangesAsksBeforeAToolWithChangesIsLeft)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    launch(samples / "photos" / "river_boats.jpg");
    Settings& s = Settings::sharedSettings();
    ASSERT_FALSE(s.alwaysShowUnapplidedChangesDialog());
    PhotoEditor* editor = controller->editor();

    // Off: the tool goes without a question and its changes with it.
    ASSERT_NE(filtersWithAnEffect(harness, *controller), nullptr);
    ASSERT_TRUE(editor->hasUnappliedChanges());
    // Taken with the effect chosen but not applied, so it is the count that dropping the changes
    // must leave as it is.
    const int steps = editor->getHistoryCount();
    bool asked = false;
    EXPECT_TRUE(leaveForTone(*controller, settings::CustomAlert::kCancelIndex, asked));
    EXPECT_FALSE(asked);
    harness.settle();
    EXPECT_EQ(editor->getHistoryCount(), steps);

    // On, answered No: asked, and the switch goes on without applying.
    s.setAlwaysShowUnapplidedChangesDialog(true);
    ASSERT_NE(filtersWithAnEffect(harness, *controller), nullptr);
    EXPECT_TRUE(leaveForTone(*controller, settings::CustomAlert::kCancelIndex, asked));
    EXPECT_TRUE(asked);
    harness.settle();
    EXPECT_EQ(editor->getHistoryCount(), steps);

    // Yes: the switch waits, the changes are applied as a step, then it is made.
    ASSERT_NE(filtersWithAnEffect(harness, *controller), nullptr);
    // False here is the expected order: applying takes time, and the tool changes only after it.
    // The wait below sees the switch through.
    EXPECT_FALSE(leaveForTone(*controller, settings::CustomAlert::kOtherIndex, asked));
    EXPECT_TRUE(asked);
    support::runUntil(harness, [&] { return editor->getActiveMenu() == PhotoEditorMenuType::KToneAndColor; });
    harness.settle();
    EXPECT_EQ(editor->getActiveMenu(), PhotoEditorMenuType::KToneAndColor);
    EXPECT_EQ(editor->getHistoryCount(), steps + 1);
}

TEST_F(SettingsFlow, ClosingWhileTheSizeQuestionIsOpenLeavesItUnansweredAndEndsCleanly)
{
    BRELVO_REQUIRE_GL();
    const fs::path photo = fs::path(::testing::TempDir()) / "wide_6000x4000.jpg";
    writeJpeg(photo, 6000, 4000);
    {
        // A later start of someone who wants to be asked the size.
        const fs::path file = platform::UserDefaults::standardFile();
        fs::create_directories(file.parent_path());
        std::ofstream(file) << R"({"FirstLaunch": "2026-01-01T00:00:00Z", "UsageStatsFirstLaunch": true,
                                   "MaxImageSizeInMegapixelsSupported": 12, "AlwaysMaxResolution": false})";
    }
    platform::LaunchOptions options;
    options.file = photo.string();
    // The start is written out instead of calling launch(), which waits for the opening to end.
    // Here the opening is held up by the question, as 24 megapixels exceed the cap of 12 and the
    // largest size is not taken automatically.
    ASSERT_TRUE(delegate.didFinishLaunching(options, 1.0));
    controller = app::MainViewController::controller();
    ASSERT_TRUE(support::runUntil(harness, [] { return ui::AlertView::topmost() != nullptr; }));
    keep(harness, "size_question.png");

    // The window closes with the question open: nothing opens after it, and
    // the photo that waited goes while the program's own parts are still there.
    delegate.applicationWillTerminate();
    // The program is already closed, so TearDown must not close it again.
    controller = nullptr;
    EXPECT_EQ(ui::AlertView::topmost(), nullptr);
    // Gives anything still queued from the opening a chance to run after the close, where a
    // leftover use of the closed program would show.
    harness.advance(0.5);
}

/// Timed usage events as they reach the analytics client: "start" or "end",
/// the name and the orientation parameter.
class OrientationRecorder final : public settings::UsageAnalyticsClient {
public:
    // Keeps a reference to the test's vector, so the recorder must be replaced as the client
    // before that vector goes.
    explicit OrientationRecorder(std::vector<std::string>& events) : m_events(events) {}
    void startSession(const std::string&) override {}
    void logEvent(const std::string&, const settings::UsageParams*) override {}
    void startTimedEvent(const std::string& name, const settings::UsageParams* params) override
    {
        add("start", name, params);
    }
    void endTimedEvent(const std::string& name, const settings::UsageParams* params) override
    {
        add("end", name, params);
    }

private:
    void add(const char* kind, const std::string& name, const settings::UsageParams* params)
    {
        // Other timed events are dropped, so the tests can compare the whole list without knowing
        // what else the program reports.
        if (name.find("_Orientation") == std::string::npos)
            return;
        // Parameters may be null. The empty iterator only fills the type and is never compared,
        // because params is tested first below. A missing orientation leaves the text empty after
        // the name.
        const auto it = params ? params->find("orientation") : settings::UsageParams::const_iterator{};
        m_events.push_back(std::string(kind) + " " + name + " " + (params && it != params->end() ? it->second : ""));
    }
    std::vector<std::string>& m_events;
};

TEST_F(SettingsFlow, TheWindowsOrientationIsATimedUsageEventThatOnlyATurningResizeEndsAndStartsAgain)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    std::vector<std::string> events;
    // Installed before the launch, because the first orientation event is sent while the program
    // starts.
    UsageStatsManager::setClient(std::make_unique<OrientationRecorder>(events));
    {
        // A later start of someone who allowed statistics.
        const fs::path file = platform::UserDefaults::standardFile();
        fs::create_directories(file.parent_path());
        std::ofstream(file) << R"({"FirstLaunch": "2026-01-01T00:00:00Z", "UsageStatsFirstLaunch": true,
                                   "SendInfo": true, "MaxImageSizeInMegapixelsSupported": 25, "AlwaysMaxResolution": true,
                                   "UsageStatsApplicationKey": "test"})";
    }
    launch(samples / "photos" / "river_boats.jpg");
    EXPECT_EQ(events, std::vector<std::string>{"start iPad_Orientation Landscape"});

    // 1100 by 760 is still wider than tall, so the running event must go on.
    harness.window().resize({1100, 760});
    harness.advance(0.1);
    EXPECT_EQ(events.size(), 1u) << "a resize that keeps the orientation is no turn";

    harness.window().resize({800, 1100});
    harness.advance(0.1);
    // The step to 800 by 1100 turns the window and adds an end and a start. 760 by 1040 is still
    // portrait and adds nothing, which leaves three entries in all.
    harness.window().resize({760, 1040});
    harness.advance(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"start iPad_Orientation Landscape", "end iPad_Orientation Landscape",
                                                 "start iPad_Orientation Portrait"}));
    // TearDown closes the program after this body has ended and `events` is gone. Statistics are
    // switched off and the recorder replaced first, so that an event sent during the close cannot
    // reach the dead vector.
    UsageStatsManager::setIsUsageStatsEnabled(false);
    UsageStatsManager::setClient(std::make_unique<settings::JsonLinesAnalyticsClient>(
        settings::JsonLinesAnalyticsClient::standardFile()));
}

}  // namespace
