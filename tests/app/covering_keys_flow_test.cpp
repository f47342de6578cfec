// The keys while something covers the editor, in the running program: under
// the settings, the photo's properties, a save panel, About, the albums, an
// alert, the consent card and the phone's save screen no editor command acts
// and F1 opens no help; Escape closes the top one and only that one (the
// consent card's No).

#include "app/help_pages_host.h"
#include "app/save_road.h"
#include "app/settings_screens.h"
#include "app/retouch_photo_editor_user_interface.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/tools/effects/effects_photo_editor_tool.h"
#include "platform/defaults.h"
#include "platform/ui/alert_view.h"
#include "settings/about/about_view_controller_2.h"
#include "settings/overlays/exif_info.h"
#include "settings/panels/settings_view_container_2.h"
#include "share/save_choices.h"
#include "share/save_view.h"
#include "platform/ui/window.h"
#include "support/app_driver.h"
#include "support/browse_screens.h"
#include "support/environment.h"
#include "support/menu_flow.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// A photo of two colours.
fs::path writePhoto(const fs::path& folder)
{
    constexpr int kWidth = 600;
    constexpr int kHeight = 400;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        const bool left = (i / 4) % kWidth < kWidth / 2;
        rgba[i] = left ? 200 : 40;
        rgba[i + 1] = 120;
        rgba[i + 2] = left ? 60 : 220;
        rgba[i + 3] = 255;
    }
    const fs::path file = folder / "two_colours.png";
    ui::Image::fromRGBA(kWidth, kHeight, rgba).savePNG(file);
    return file;
}

/// What an editor key would change.
struct EditorState {
    PhotoEditorMenuType menu;
    int history;
    bool unapplied;
    const ui::ViewController* presented;
    const share::SaveChoicesView* savePanel;
    const ui::AlertView* alert;
    bool help;
    bool opening;
    bool operator==(const EditorState&) const = default;
};

EditorState stateOf(app::MainViewController& controller)
{
    PhotoEditor& editor = *controller.editor();
    const GLLock::Scope gl;
    return {editor.getActiveMenu(),
            editor.getHistoryCount(),
            editor.hasUnappliedChanges(),
            controller.presentedViewController(),
            share::SaveChoicesView::topmost(),
            ui::AlertView::topmost(),
            controller.helpPages() && controller.helpPages()->viewer(),
            controller.opening().isOpening()};
}

struct Key {
    ui::Key key;
    unsigned modifiers;
    const char* text;
};

constexpr Key kEditorKeys[] = {
    {ui::Key::KLetter, ui::KNoModifier, "b"},
    {ui::Key::KLetter, ui::KControlModifier, "s"},
    {ui::Key::KLetter, ui::KControlModifier, "z"},
    {ui::Key::KLetter, ui::KControlModifier | ui::KShiftModifier, "z"},
    {ui::Key::KLetter, ui::KControlModifier, "o"},
    {ui::Key::KLetter, ui::KControlModifier, "v"},
    {ui::Key::KF1, ui::KNoModifier, ""},
};

class CoveringKeys;

/// One thing over the editor: how it opens, and what shows while it is up.
struct CoverRow {
    const char* name;
    platform::DeviceProfile device;
    /// Opens it over Filters with an effect chosen and not applied.
    std::function<void(CoveringKeys&)> open;
    /// The covers that Escape closes one by one, the top one first; each
    /// answers whether it is still up.
    std::vector<std::function<bool()>> layers;
    /// Whether Enter is the top one's own key (a dialog's answer, a save).
    bool takesEnter = false;
    /// Whether Escape closes the top one.
    bool escapeCloses = true;
};

class CoveringKeys : public ::testing::TestWithParam<CoverRow>, public support::MenuFlow {
public:
    app::MainViewController& controller() { return *m_controller; }
    platform::Harness& harness() { return m_harness; }
    ui::Window& window() { return *m_window; }

protected:
    void TearDown() override { quit(); }

    /// Filters with an effect chosen: Enter would apply it, B would leave it.
    void chooseAnEffect()
    {
        m_controller->onToolButton(PhotoEditorMenuType::KFilters);
        EffectsPhotoEditorTool* tool = nullptr;
        support::runUntil(m_harness, [&] {
            tool = dynamic_cast<EffectsPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
            return tool && tool->isPrepared() && !tool->isBusy();
        });
        ASSERT_NE(tool, nullptr);
        {
            const GLLock::Scope gl;
            tool->selectItem(7);
        }
        support::runUntil(m_harness, [&] { return !tool->isBusy(); });
        m_harness.settle();
    }

    testing_support::TemporaryFolder m_files;
};

bool settingsUp() { return settings::SettingsViewContainer_2::topmost() != nullptr; }
bool savePanelUp() { return share::SaveChoicesView::topmost() != nullptr; }
bool alertUp() { return ui::AlertView::topmost() != nullptr; }

void openSettings(CoveringKeys& flow)
{
    flow.controller().userInterface()->showSettings();
    flow.harness().settle();
}

void openSave(CoveringKeys& flow)
{
    flow.controller().saving().SaveShare();
    flow.harness().settle();
}

const CoverRow kRows[] = {
    {"Settings", platform::DeviceProfile::KTablet, openSettings, {settingsUp}},
    {"Properties", platform::DeviceProfile::KTablet,
     [](CoveringKeys& flow) {
         const std::vector<int> histogram(256, 10);
         flow.controller().settingsScreens().displayExifInfoWithHistogram(histogram);
         flow.harness().settle();
     },
     {[] { return settings::ExifInfo::topmost() != nullptr; }}},
    {"SavePhotoOverSettings", platform::DeviceProfile::KTablet,
     [](CoveringKeys& flow) {
         openSettings(flow);
         openSave(flow);
     },
     {savePanelUp, settingsUp}, true},
    {"About", platform::DeviceProfile::KTablet,
     [](CoveringKeys& flow) {
         flow.controller().about().onHelpBtnPressed();
         flow.harness().settle();
     },
     {[] {
         auto* controller = app::MainViewController::controller();
         return dynamic_cast<settings::about::AboutViewController_2*>(controller->presentedViewController()) != nullptr;
     }}},
    {"AlbumsFromATool", platform::DeviceProfile::KTablet,
     [](CoveringKeys& flow) {
         flow.controller().opening().OpenBtnPressed();
         flow.harness().settle();
     },
     {[] { return support::albumList() != nullptr; }}},
    {"AnAlert", platform::DeviceProfile::KTablet,
     [](CoveringKeys& flow) {
         const fs::path damaged = fs::path(::testing::TempDir()) / "covering_keys_damaged.jpg";
         std::ofstream(damaged, std::ios::binary) << "\xFF\xD8\xFF\xE0 not a photo";
         flow.window().injectDrop({400, 300}, {damaged});
         support::runUntil(flow.harness(), [&] { return !flow.controller().opening().isOpening(); });
         flow.harness().settle();
     },
     {alertUp}, true},
    {"TheTabletConsentCard", platform::DeviceProfile::KTablet,
     [](CoveringKeys& flow) {
         flow.controller().settingsScreens().showUsageStatsView();
         flow.harness().settle();
     },
     {[] { return app::MainViewController::controller()->settingsScreens().consentCard() != nullptr; }}, true},
    {"ThePhoneSaveScreen", platform::DeviceProfile::KPhone, openSave,
     {[] {
         auto* controller = app::MainViewController::controller();
         return dynamic_cast<share::SaveiPhoneViewController*>(controller->presentedViewController()) != nullptr;
     }},
     true},
    {"ThePhoneSettingsPanel", platform::DeviceProfile::KPhone, openSettings, {settingsUp}},
};

void PrintTo(const CoverRow& row, std::ostream* out) { *out << row.name; }

TEST_P(CoveringKeys, NoEditorKeyActsUnderItAndEscapeClosesTheTopOne)
{
    BRELVO_REQUIRE_GL();
    const CoverRow& row = GetParam();
    support::MenuWindow shape;
    shape.device = row.device;
    if (row.device == platform::DeviceProfile::KPhone)
        shape.size = {375, 667};
    ASSERT_NO_FATAL_FAILURE(launch(writePhoto(m_files.path()), shape));
    ASSERT_NO_FATAL_FAILURE(chooseAnEffect());
    const EditorState bare = stateOf(*m_controller);
    ASSERT_TRUE(bare.unapplied);

    row.open(*this);
    for (const auto& layer : row.layers)
        ASSERT_TRUE(layer()) << "opened";
    const EditorState covered = stateOf(*m_controller);
    for (const Key& key : kEditorKeys) {
        m_harness.key(key.key, key.modifiers, key.text);
        m_harness.settle();
        EXPECT_EQ(stateOf(*m_controller), covered) << "key " << key.text << " with modifiers " << key.modifiers;
    }
    if (!row.takesEnter) {
        m_harness.key(ui::Key::KReturn);
        m_harness.settle();
        EXPECT_EQ(stateOf(*m_controller), covered) << "Enter";
    }
    for (const auto& layer : row.layers)
        EXPECT_TRUE(layer()) << "still up after the keys";

    for (std::size_t closed = 0; closed < row.layers.size(); ++closed) {
        m_harness.key(ui::Key::KEscape);
        m_harness.settle();
        EXPECT_EQ(row.layers[closed](), !row.escapeCloses) << "Escape " << closed + 1;
        for (std::size_t beneath = closed + 1; beneath < row.layers.size(); ++beneath)
            EXPECT_TRUE(row.layers[beneath]()) << "Escape " << closed + 1 << " leaves what is under the top one";
        if (!row.escapeCloses)
            return;
    }
    EditorState after = stateOf(*m_controller);
    EXPECT_EQ(after.menu, PhotoEditorMenuType::KFilters);
    EXPECT_TRUE(after.unapplied) << "the effect is still there, not applied";
    EXPECT_EQ(after.history, bare.history);
    EXPECT_FALSE(after.help);
}

INSTANTIATE_TEST_SUITE_P(Screens, CoveringKeys, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<CoverRow>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

struct WindowShape {
    const char* name;
    platform::DeviceProfile device;
    ui::Size size;
};

void PrintTo(const WindowShape& shape, std::ostream* out) { *out << shape.name; }

class ScreensInEveryWindow : public ::testing::TestWithParam<WindowShape>, public support::MenuFlow {
protected:
    void TearDown() override { quit(); }
    testing_support::TemporaryFolder m_files;
};

// The settings and About open over the editor in the window sizes of both
// devices, stay inside the window, and close with Escape.
TEST_P(ScreensInEveryWindow, SettingsAndAboutOpenInsideTheWindowAndCloseWithEscape)
{
    BRELVO_REQUIRE_GL();
    const WindowShape& shape = GetParam();
    ASSERT_NO_FATAL_FAILURE(launch(writePhoto(m_files.path()), {shape.device, 1.0, shape.size}));
    const std::string suffix = std::string(shape.name) + ".png";
    m_controller->userInterface()->showSettings();
    m_harness.settle();
    settings::SettingsViewContainer_2* container = settings::SettingsViewContainer_2::topmost();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->frame(), m_controller->view().bounds());
    support::saveTestPicture(m_harness, "screens-settings-" + suffix);
    m_harness.key(ui::Key::KEscape);
    m_harness.settle();
    EXPECT_EQ(settings::SettingsViewContainer_2::topmost(), nullptr);

    m_controller->about().onHelpBtnPressed();
    m_harness.settle();
    ASSERT_NE(m_controller->presentedViewController(), nullptr);
    EXPECT_EQ(m_controller->presentedViewController()->view().frame(), m_window->rootView().bounds());
    support::saveTestPicture(m_harness, "screens-about-" + suffix);
    m_harness.key(ui::Key::KEscape);
    m_harness.settle();
    EXPECT_EQ(m_controller->presentedViewController(), nullptr);
}

const WindowShape kShapes[] = {
    {"Tablet1280x800", platform::DeviceProfile::KTablet, {1280, 800}},
    {"Tablet1024x720", platform::DeviceProfile::KTablet, {1024, 720}},
    {"Phone1280x800", platform::DeviceProfile::KPhone, {1280, 800}},
    {"Phone1024x720", platform::DeviceProfile::KPhone, {1024, 720}},
};

INSTANTIATE_TEST_SUITE_P(Windows, ScreensInEveryWindow, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<WindowShape>& info) { return std::string(info.param.name); });

}  // namespace
