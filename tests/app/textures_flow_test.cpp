// Textures in the running application with a painted mask: a run that
// chooses a texture, limits it with the brush and paints one stroke with the
// pointer is killed; the next run comes back with Continue, the texture, the
// stroke and its undo step included. Ctrl+Z takes the stroke away and
// Ctrl+Shift+Z brings it back; Apply then textures the photo under the
// stroke only.
//
// The killed run is this test program started again as a child process.

#include "app/canvas_controls.h"
#include "app/history_menu_view_controller.h"
#include "app/image_opening.h"
#include "app/main_view_controller.h"
#include "app/retouch_app_delegate.h"
#include "app/session_continuation.h"
#include "app/tool_captions.h"
#include "menus/textures_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_aditional_panel.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/glmenucontrols/gl_tabbed_radial_sub_menu.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/tools/textures/textures_photo_editor_tool.h"
#include "opengl/photoeditor/tools/textures/textures_tool_state.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "opengl/toolsutil/masks/brush_stroke_files.h"
#include "opengl/toolsutil/masks/partial_apply_options.h"
#include "platform/harness.h"
#include "platform/launch_options.h"
#include "platform/localization.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/image.h"
#include "support/app_driver.h"
#include "support/child_run.h"
#include "support/environment.h"
#include "support/mask_menu_flow.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kRunFolderVariable[] = "BRELVO_TEXTURES_RUN";
constexpr char kPhotoVariable[] = "BRELVO_TEXTURES_PHOTO";
/// A wood texture, plain to see on a photo.
constexpr int kTexture = 1;
/// The stroke: across the middle of the window, in window points.
constexpr float kStrokeY = 400.0f;
constexpr float kStrokeFromX = 400.0f;
constexpr float kStrokeToX = 880.0f;

bool runUntil(platform::Harness& harness, const std::function<bool()>& done)
{
    return support::runUntil(harness, done, 120s);
}

TexturesPhotoEditorTool* texturesTool()
{
    return dynamic_cast<TexturesPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
}

std::vector<std::uint8_t> readPhoto()
{
    const GLLock::Scope gl;
    PhotoEditorLayer* layer = PhotoEditorImpl::sharedInstance()->getCurrentLayer();
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(layer->getWidth()) * layer->getHeight() * 4);
    layer->getImageSplit()->readRect(rgba.data(), 0, 0, layer->getWidth(), layer->getHeight(), 0, false);
    return rgba;
}

int strokeObjects()
{
    const GLLock::Scope gl;
    TexturesPhotoEditorTool* tool = texturesTool();
    return tool ? tool->masks().brush().getHistoryPosition() + 1 : -1;
}

/// The killed run: a texture through the brush mask, one stroke painted with
/// the pointer; then the session is on disk and the process dies.
void paintAndDie(const fs::path& photo, const fs::path& runFolder)
{
    support::AppRun run;
    ASSERT_NO_FATAL_FAILURE(run.launch(photo, 1.0, 120s));
    platform::Harness& harness = run.harness();
    app::MainViewController& controller = run.controller();
    support::AppDriver driver(harness, controller);
    driver.chooseTool("Textures");
    ASSERT_EQ(controller.editor()->getActiveMenu(), PhotoEditorMenuType::KTextures);
    ASSERT_NE(texturesTool(), nullptr);
    {
        const GLLock::Scope gl;
        texturesTool()->selectItem(kTexture);
        texturesTool()->setPartialApplyMode(KBrushEraserOption);
    }
    ASSERT_TRUE(runUntil(harness, [&] { return !texturesTool()->loadedTextureName().empty(); }));
    harness.advance(0.5);
    driver.drag({kStrokeFromX, kStrokeY}, {kStrokeToX, kStrokeY});
    std::ofstream(runFolder / "strokes.txt") << strokeObjects() << '\n';
    run.dieWhenSettled(runFolder, 120s);
}

/// The photo pixel under a window point.
std::size_t photoIndex(app::MainViewController& controller, float x, float y)
{
    const GLLock::Scope gl;
    PhotoEditor* editor = controller.editor();
    const ui::Point local = controller.retouchView()->convertFromWindow({x, y});
    const ViewPoint p = editor->screenToImage(local.x, local.y);
    return (static_cast<std::size_t>(p.y) * static_cast<std::size_t>(editor->getImageWidth()) +
            static_cast<std::size_t>(p.x)) * 4;
}

bool samePixel(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, std::size_t i)
{
    return a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2];
}

/// The first half of the Continue rows, in a child: the photo copied into
/// `files`, a texture stroke painted and the run killed.
void paintInAKilledRun(const fs::path& samples, const testing_support::TemporaryFolder& files)
{
    const fs::path photo = files.path() / "meadow_dandelions.jpg";
    fs::copy_file(samples / "photos" / "meadow_dandelions.jpg", photo);
    ASSERT_NO_FATAL_FAILURE(support::runFirstRunInChild("TexturesFlowKilledRun.DISABLED_PaintsAndDies", files.path(),
                                                        {std::string(kRunFolderVariable) + "=" + files.path().string(),
                                                         std::string(kPhotoVariable) + "=" + photo.string()}));
}

}  // namespace

TEST(TexturesFlowKilledRun, DISABLED_PaintsAndDies)
{
    const char* run = std::getenv(kRunFolderVariable);
    const char* photo = std::getenv(kPhotoVariable);
    if (!run || !photo || !support::enterParentHome())
        GTEST_SKIP() << "started by the Textures Continue test only";
    paintAndDie(photo, run);
}

TEST(TexturesFlow, AKilledRunComesBackWithContinueWithItsTextureStrokeAndUndo)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    testing_support::TemporaryHome home;
    testing_support::TemporaryFolder files;
    ASSERT_NO_FATAL_FAILURE(paintInAKilledRun(samples, files));
    int strokes = 0;
    std::ifstream(files.path() / "strokes.txt") >> strokes;
    ASSERT_GE(strokes, 1) << "the pointer painted the mask";

    support::AppRun run;
    ASSERT_NO_FATAL_FAILURE(run.launchAndContinue(1.0, 120s));
    platform::Harness& harness = run.harness();
    app::MainViewController& controller = run.controller();
    harness.advance(0.5);
    support::saveTestPicture(harness, "textures-flow-continued.png");
    PhotoEditor* editor = controller.editor();
    ASSERT_EQ(editor->getActiveMenu(), PhotoEditorMenuType::KTextures);
    TexturesPhotoEditorTool* tool = texturesTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->currentItem(), kTexture);
    EXPECT_EQ(tool->partialApplyOption(), KBrushEraserOption);
    EXPECT_EQ(strokeObjects(), strokes) << "the stroke came back";
    ASSERT_TRUE(tool->masks().canApply());
    // The ring shows the texture chosen, with the button to its settings and mask.
    auto* menu = dynamic_cast<TexturesPhotoEditorGLMenu*>(tool->getGLMenu());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getSelectedItemIndex(), kTexture);
    EXPECT_GT(menu->getPreferencesButton()->getVisibility(), 0) << "the button to the mask shows";
    auto* categories = dynamic_cast<GLCategoryMenu*>(menu->getCategoryButton()->getSubMenu());
    ASSERT_NE(categories, nullptr);
    EXPECT_EQ(categories->getChosenElement(), categories->getElement(kTexture)) << "the arc marks the texture";

    // The stroke is the tool's last undo step, and redo brings it back.
    harness.key(ui::Key::KLetter, ui::KControlModifier, "z");
    harness.advance(0.5);
    EXPECT_LT(strokeObjects(), strokes);
    EXPECT_FALSE(tool->masks().canApply()) << "nothing painted after undo";
    harness.key(ui::Key::KLetter, ui::KControlModifier | ui::KShiftModifier, "z");
    harness.advance(0.5);
    EXPECT_EQ(strokeObjects(), strokes);
    ASSERT_TRUE(tool->masks().canApply());

    // Apply: the texture under the stroke, the photo as it was far from it.
    const std::vector<std::uint8_t> original = readPhoto();
    const int steps = editor->getHistoryCount();
    GLCheckButton* apply = support::AppDriver(harness, controller).mainMenu()->getApplyButton();
    ASSERT_EQ(apply->getVisibility(), 255);
    harness.tap(support::AppDriver(harness, controller).centreOf(apply));
    ASSERT_TRUE(runUntil(harness, [&] { return editor->getHistoryCount() > steps; }));
    ASSERT_TRUE(runUntil(harness, [&] { return controller.backgroundTasks().busyCount() == 0; }));
    support::saveTestPicture(harness, "textures-flow-applied.png");
    const std::vector<std::uint8_t> applied = readPhoto();
    int changedOnStroke = 0;
    for (float x = kStrokeFromX + 40; x < kStrokeToX - 40; x += 20)
        changedOnStroke += samePixel(applied, original, photoIndex(controller, x, kStrokeY)) ? 0 : 1;
    EXPECT_GT(changedOnStroke, 15) << "the texture went where the stroke was";
    for (const float y : {kStrokeY - 250, kStrokeY + 250})
        for (float x = kStrokeFromX; x < kStrokeToX; x += 40)
            EXPECT_TRUE(samePixel(applied, original, photoIndex(controller, x, y))) << x << ", " << y;
    EXPECT_EQ(ui::AlertView::topmost(), nullptr);
    run.delegate().applicationWillTerminate();
}

// A killed run whose stroke file was cut in half: Continue brings the texture
// and the mode back, says once that the painted mask is left out, and the
// mask is empty with nothing to apply.
TEST(TexturesFlow, AKilledRunWithADamagedStrokeFileComesBackAndSaysTheMaskIsLeftOut)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    testing_support::TemporaryHome home;
    testing_support::TemporaryFolder files;
    ASSERT_NO_FATAL_FAILURE(paintInAKilledRun(samples, files));
    int cut = 0;
    for (const auto& entry : fs::recursive_directory_iterator(home.root()))
        if (entry.is_regular_file() && entry.path().filename() == BrushStrokeFiles::kObjectsFile) {
            fs::resize_file(entry.path(), fs::file_size(entry.path()) / 2);
            ++cut;
        }
    ASSERT_EQ(cut, 1) << "the killed run left its stroke file";

    // The message waits in a loop of its own: it is answered there at once.
    std::vector<std::string> told;
    ui::AlertView::setModalResponder([&told](ui::AlertView& alert) {
        told.push_back(alert.message());
        alert.dismissWithButton(0);
    });
    struct ResponderOff {
        ~ResponderOff() { ui::AlertView::setModalResponder({}); }
    } responderOff;
    support::AppRun run;
    ASSERT_NO_FATAL_FAILURE(run.launchAndContinue(1.0, 120s));
    platform::Harness& harness = run.harness();
    harness.advance(0.5);
    support::saveTestPicture(harness, "textures-flow-damaged-strokes.png");
    EXPECT_EQ(told, std::vector<std::string>{"The painted mask of the session is damaged; it is left out."})
        << "the user is told, once";
    ASSERT_EQ(run.controller().editor()->getActiveMenu(), PhotoEditorMenuType::KTextures);
    TexturesPhotoEditorTool* tool = texturesTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->currentItem(), kTexture) << "the texture is kept";
    EXPECT_EQ(tool->partialApplyOption(), KBrushEraserOption) << "and the mode";
    EXPECT_EQ(strokeObjects(), 0) << "the mask comes back empty";
    EXPECT_FALSE(tool->masks().canApply());
    run.delegate().applicationWillTerminate();
}

namespace {

constexpr char kModeRunVariable[] = "BRELVO_TEXTURES_MODE_RUN";

/// Textures with Wood and a mode with a panel chosen on the preferences
/// ring with the pointer.
class TexturesModePanel : public ::testing::Test, public support::MaskMenuFlow {
protected:
    void TearDown() override { quit(); }
    [[nodiscard]] TexturesPhotoEditorGLMenu* menu() const
    {
        return dynamic_cast<TexturesPhotoEditorGLMenu*>(toolMenu());
    }
    /// A tap on the preferences button, which closes or opens the ring.
    void tapPreferences()
    {
        m_harness.tap(centreOf(menu()->getPreferencesButton()));
        m_harness.advance(1.0);
    }
};

}  // namespace

// The first run of the row below: the elliptical gradient chosen, its panel
// closed and opened again with the ring, and the run killed.
TEST_F(TexturesModePanel, DISABLED_ChoosesTheEllipticalGradientAndDies)
{
    const char* run = std::getenv(kModeRunVariable);
    const char* photo = std::getenv(kPhotoVariable);
    if (!run || !photo || !support::enterParentHome())
        GTEST_SKIP() << "started by the Textures mode panel test only";
    ASSERT_NO_FATAL_FAILURE(launch(photo));
    ASSERT_NO_FATAL_FAILURE(openToolRing(support::MaskTool::KTextures));
    ASSERT_NO_FATAL_FAILURE(chooseMode("Histogram circle gradient", PartialApplyMenu::kCirclePanel));
    tapPreferences();
    ASSERT_FALSE(m_panel->isOpened()) << "the panel closes with the ring";
    tapPreferences();
    ASSERT_TRUE(m_panel->isOpened()) << "and comes back with it";
    waitIdle();
    support::saveTestPicture(m_harness, "textures-mode-panel-killed.png");
    support::AppRun::dieNow(run);
}

// After kill -9 and Continue the ring brings back the panel of the mode
// the session came back with, as it did in the run that was killed.
TEST_F(TexturesModePanel, TheRingBringsTheModesPanelBackAfterContinue)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    testing_support::TemporaryHome home;
    testing_support::TemporaryFolder files;
    const fs::path photo = files.path() / "meadow_dandelions.jpg";
    fs::copy_file(samples / "photos" / "meadow_dandelions.jpg", photo);
    ASSERT_NO_FATAL_FAILURE(support::runFirstRunInChild(
        "TexturesModePanel.DISABLED_ChoosesTheEllipticalGradientAndDies", files.path(),
        {std::string(kModeRunVariable) + "=" + files.path().string(),
         std::string(kPhotoVariable) + "=" + photo.string()}));

    ASSERT_NO_FATAL_FAILURE(support::launchAndContinue(m_harness, m_delegate, 1.0, 120s));
    m_controller = app::MainViewController::controller();
    m_window = m_delegate.window();
    m_window->resize({1280, 800});
    m_harness.advance(1.0);
    waitIdle();
    TexturesPhotoEditorTool* tool = texturesTool();
    ASSERT_NE(tool, nullptr) << "Continue comes back in Textures";
    EXPECT_EQ(tool->currentItem(), kTexture);
    EXPECT_EQ(tool->partialApplyOption(), KHistogramCircleOption);
    ASSERT_NE(menu(), nullptr);
    GLSimpleAditionalPanel* circle = menu()->panel(PartialApplyMenu::kCirclePanel);
    ASSERT_NE(circle, nullptr);
    EXPECT_FALSE(circle->isOpened()) << "the ring is closed";
    PartialApplyMasks& masks = tool->masks();
    EXPECT_TRUE(masks.controlsVisible()) << "the circle comes back with its rings shown";
    support::saveTestPicture(m_harness, "textures-mode-panel-continued-rings.png");
    m_harness.advance(4.0);
    waitIdle();
    ASSERT_NO_FATAL_FAILURE(expectControlsRoundTheirCentre("textures-mode-panel-continued-tapped.png"));
    m_harness.advance(4.0);
    waitIdle();

    tapPreferences();
    ASSERT_TRUE(menu()->getPreferences()->isOpened());
    waitIdle();
    support::saveTestPicture(m_harness, "textures-mode-panel-continued.png");
    EXPECT_TRUE(circle->isOpened()) << "the ring opens the panel of the mode it came back with";
    tapPreferences();
    EXPECT_FALSE(circle->isOpened());
    tapPreferences();
    EXPECT_TRUE(circle->isOpened()) << "and again, as in the run that was killed";
}

namespace {

class TexturesWheel : public ::testing::Test, public support::MenuFlow {
protected:
    void TearDown() override { quit(); }
};

}  // namespace

// A notch of the wheel over the category arc turns it as a drag does, and
// names the category it brings to the arc's end, as a drag does.
TEST_F(TexturesWheel, ANotchOverTheCategoryArcNamesTheCategoryItBrings)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launch(samples / "photos" / "meadow_dandelions.jpg"));
    ASSERT_NO_FATAL_FAILURE(chooseTool("Textures"));
    ASSERT_NE(texturesTool(), nullptr);
    auto* menu = dynamic_cast<TexturesPhotoEditorGLMenu*>(texturesTool()->getGLMenu());
    ASSERT_NE(menu, nullptr);
    m_harness.advance(1.0);
    auto* arc = dynamic_cast<GLCategoryMenu*>(menu->getCategoryButton()->getSubMenu());
    ASSERT_TRUE(arc && arc->isOpened());
    const int before = arc->nearestItemIndex();
    const int reached = wheelNotchOver(arc);
    ASSERT_NE(reached, before) << "the notch turned the arc";
    support::saveTestPicture(m_harness, "textures-wheel-named.png");
    EXPECT_EQ(infoText(), platform::localized(app::ToolCaptions::getTextureName(reached)));
}

namespace {

/// The two colour-aware masks: the linear gradient with its colour picking
/// switched on through its panel, and the colour selection over the whole
/// photo, which no control of the menus chooses (it comes back with a
/// tool's saved state), so the test sets it as a restored state does.
enum class ColourMask { KLinearWithColourPicking, KColourSelection };

/// A photo of two colours, blue on the left and orange on the right, each
/// with a little grain so that it reads as a photo.
fs::path writeTwoColours(const fs::path& folder)
{
    constexpr int kWidth = 1600;
    constexpr int kHeight = 1000;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool blue = x < kWidth / 2;
            const int grain = ((x * 7 + y * 13) % 9) - 4;
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4];
            p[0] = static_cast<std::uint8_t>((blue ? 40 : 225) + grain);
            p[1] = static_cast<std::uint8_t>((blue ? 80 : 125) + grain);
            p[2] = static_cast<std::uint8_t>((blue ? 190 : 40) + grain);
            p[3] = 255;
        }
    const fs::path file = folder / "two_colours.png";
    ui::Image::fromRGBA(kWidth, kHeight, rgba).savePNG(file);
    return file;
}

/// The share of a 40 × 40 patch round a window point where `a` and `b`
/// differ by more than a few levels, and the largest difference there.
struct PatchDifference {
    double changedShare = 0;
    int largest = 0;
};

PatchDifference differenceAround(const ui::Image& a, const ui::Image& b, ui::Point centre)
{
    const std::vector<std::uint8_t> pa = a.toRGBA();
    const std::vector<std::uint8_t> pb = b.toRGBA();
    const int width = a.pixelSize().width;
    PatchDifference d;
    int changed = 0;
    int count = 0;
    for (int y = static_cast<int>(centre.y) - 20; y < static_cast<int>(centre.y) + 20; ++y)
        for (int x = static_cast<int>(centre.x) - 20; x < static_cast<int>(centre.x) + 20; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
            int largest = 0;
            for (int c = 0; c < 3; ++c)
                largest = std::max(largest, std::abs(int(pa[i + c]) - int(pb[i + c])));
            d.largest = std::max(d.largest, largest);
            changed += largest > 6 ? 1 : 0;
            ++count;
        }
    d.changedShare = static_cast<double>(changed) / count;
    return d;
}

class TexturesColourMasks : public ::testing::TestWithParam<ColourMask> {};

}  // namespace

namespace {

/// Chooses the first texture that may be moved from the category list,
/// folds the list and opens the preferences ring on the texture's controls.
void openTheRingOfAMovableTexture(platform::Harness& harness, support::AppDriver& driver)
{
    driver.chooseTool("Textures");
    TexturesPhotoEditorTool* tool = texturesTool();
    ASSERT_NE(tool, nullptr);
    int movable = 0;
    {
        const GLLock::Scope gl;
        const TexturesBlendEffectParamsGS params(&tool->getTextureList());
        const auto count = static_cast<int>(tool->getItemDescriptions()->size());
        for (int i = 1; i < count && movable == 0; ++i)
            if (params.isMovable(i))
                movable = i;
        ASSERT_NE(movable, 0) << "a texture that may be moved";
    }
    auto* menu = dynamic_cast<TexturesPhotoEditorGLMenu*>(tool->getGLMenu());
    ASSERT_NE(menu, nullptr);
    harness.advance(1.0);
    GLMenu* list = menu->getCategoryButton()->getSubMenu();
    ASSERT_NE(list, nullptr);
    harness.tap(driver.centreOf(list->getElement(movable)));
    ASSERT_TRUE(runUntil(harness, [&] { return !texturesTool()->loadedTextureName().empty(); }));
    harness.advance(0.5);
    ASSERT_EQ(tool->currentItem(), movable);
    // The list folds, and the preferences button opens the ring, whose
    // first tab moves the texture.
    harness.tap(driver.centreOf(menu->getCategoryButton()));
    harness.advance(1.0);
    harness.tap(driver.centreOf(menu->getPreferencesButton()));
    harness.advance(1.0);
    ASSERT_TRUE(menu->getPreferencesButton()->getSubMenu()->isOpened());
    ASSERT_TRUE(tool->isTextureMoveEnabled());
}

/// The application on the two colours with the preferences ring of a
/// texture that may be moved open, in a home of its own.
class MovableTextureRun {
public:
    /// Fatal failures stop the test.
    void open()
    {
        ASSERT_NO_FATAL_FAILURE(m_run.launch(writeTwoColours(m_files.path()), 1.0, 120s));
        m_driver.emplace(harness(), controller());
        ASSERT_NO_FATAL_FAILURE(openTheRingOfAMovableTexture(harness(), *m_driver));
    }
    platform::Harness& harness() { return m_run.harness(); }
    app::MainViewController& controller() { return m_run.controller(); }
    support::AppDriver& driver() { return *m_driver; }
    /// The photo's centre in the window.
    ui::Point photoCentre()
    {
        PhotoEditor* editor = controller().editor();
        const ViewPoint c = editor->imageToScreen(editor->getImageWidth() / 2.0f, editor->getImageHeight() / 2.0f);
        return m_driver->toWindow(c.x, c.y);
    }

private:
    testing_support::TemporaryHome m_home;
    testing_support::TemporaryFolder m_files;
    support::AppRun m_run;
    std::optional<support::AppDriver> m_driver;  // once the application runs
};

}  // namespace

// A texture that may be moved: a plain drag moves it, and with the mouse
// Ctrl + drag stands for two fingers (the second mirrored about the photo's
// centre), so that a drag outward scales it up.
TEST(TexturesFlow, ACtrlDragOutwardScalesAMovableTextureUp)
{
    BRELVO_REQUIRE_GL();
    MovableTextureRun texture;
    ASSERT_NO_FATAL_FAILURE(texture.open());
    platform::Harness& harness = texture.harness();
    TexturesPhotoEditorTool* tool = texturesTool();
    const ui::Point centre = texture.photoCentre();
    ASSERT_FLOAT_EQ(tool->touchManager().currentPlacement().scale, 1.0f);

    harness.drag({centre.x + 80, centre.y}, {centre.x + 160, centre.y}, 0.4, ui::KControlModifier);
    harness.advance(0.5);
    const TextureTouchManager::Placement scaled = tool->touchManager().currentPlacement();
    EXPECT_GT(scaled.scale, 1.6f) << "the pointer went from 80 to 160 points off the centre";
    EXPECT_LE(scaled.scale, 2.05f);
    support::saveTestPicture(harness, "textures-scaled.png");

    harness.drag({centre.x, centre.y}, {centre.x + 120, centre.y + 90}, 0.4);
    harness.advance(0.5);
    const TextureTouchManager::Placement moved = tool->touchManager().currentPlacement();
    EXPECT_FLOAT_EQ(moved.scale, scaled.scale) << "a plain drag does not scale";
    EXPECT_NE(moved.shiftX, scaled.shiftX) << "a plain drag moves the scaled texture";
}

// The ring's "Moving/Scaling1" switch: a click turns positioning off, so a
// drag leaves the texture where it lies and the help knows the switch was
// used; a second click turns it on again and the drag moves the texture.
TEST(TexturesFlow, TheMovingSwitchOnTheRingTurnsTexturePositioningOffAndOn)
{
    BRELVO_REQUIRE_GL();
    MovableTextureRun texture;
    ASSERT_NO_FATAL_FAILURE(texture.open());
    platform::Harness& harness = texture.harness();
    app::MainViewController& controller = texture.controller();
    support::AppDriver& driver = texture.driver();
    TexturesPhotoEditorTool* tool = texturesTool();
    auto* menu = dynamic_cast<TexturesPhotoEditorGLMenu*>(tool->getGLMenu());
    GLMenu* ring = menu->getPreferencesButton()->getSubMenu();
    auto* moving = dynamic_cast<GLSliderButton*>(ring->findElement("Moving/Scaling1"));
    ASSERT_NE(moving, nullptr) << "the ring shows the positioning switch";
    ASSERT_TRUE(moving->isVisible() && moving->isTouchable());
    const ui::Point at = driver.centreOf(moving);
    const ui::Size window = harness.window().size();
    ASSERT_TRUE(at.x > 0 && at.y > 0 && at.x < window.width && at.y < window.height)
        << "the switch at " << at.x << "," << at.y << " lies in the window";
    EXPECT_EQ(moving->getValueAt(0), 1.0) << "a texture starts movable";
    EXPECT_FALSE(controller.currentToolControlsStates().photoPositioningButton);

    const ui::Point centre = texture.photoCentre();
    const auto placement = [&] {
        const GLLock::Scope gl;
        return tool->touchManager().currentPlacement();
    };
    // At the first scale the texture's square is as wide as the photo and
    // hangs from its top: it can only go up.
    const auto dragAcross = [&] {
        harness.drag({centre.x, centre.y}, {centre.x - 60, centre.y - 120}, 0.4);
        harness.advance(0.5);
    };

    harness.tap(at);
    harness.advance(1.0);
    EXPECT_EQ(moving->getValueAt(0), 0.0);
    EXPECT_EQ(moving->getState(), 0);
    EXPECT_FALSE(tool->isTextureMoveEnabled());
    EXPECT_TRUE(controller.currentToolControlsStates().photoPositioningButton) << "the help's positioning hint";
    support::saveTestPicture(harness, "textures-moving-off.png");
    const TextureTouchManager::Placement before = placement();
    dragAcross();
    const TextureTouchManager::Placement still = placement();
    EXPECT_FLOAT_EQ(still.shiftX, before.shiftX) << "with positioning off a drag leaves the texture";
    EXPECT_FLOAT_EQ(still.shiftY, before.shiftY);
    support::saveTestPicture(harness, "textures-moving-off-dragged.png");

    harness.tap(driver.centreOf(moving));
    harness.advance(1.0);
    EXPECT_EQ(moving->getValueAt(0), 1.0);
    EXPECT_EQ(moving->getState(), 1);
    EXPECT_TRUE(tool->isTextureMoveEnabled());
    dragAcross();
    EXPECT_EQ(moving->getValueAt(0), 1.0) << "the drag went to the photo, not to the switch";
    const TextureTouchManager::Placement moved = placement();
    EXPECT_TRUE(moved.shiftX != still.shiftX || moved.shiftY != still.shiftY)
        << "with positioning on the drag moves the texture";
    support::saveTestPicture(harness, "textures-moving-on.png");
}

TEST_P(TexturesColourMasks, TheTextureLandsOnlyOnThePickedColoursInThePreviewAndTheApplyAndTheHistoryTakesItBack)
{
    BRELVO_REQUIRE_GL();
    testing_support::TemporaryHome home;
    testing_support::TemporaryFolder files;
    const fs::path photo = writeTwoColours(files.path());
    support::AppRun run;
    ASSERT_NO_FATAL_FAILURE(run.launch(photo, 1.0, 120s));
    platform::Harness& harness = run.harness();
    app::MainViewController& controller = run.controller();
    support::AppDriver driver(harness, controller);
    const auto photoPoint = [&](double fx, double fy) {
        return testing_support::photoPoint(controller, fx, fy);
    };
    const ui::Image plain = harness.screenshot();
    const std::vector<std::uint8_t> original = readPhoto();

    driver.chooseTool("Textures");
    ASSERT_NE(texturesTool(), nullptr);
    auto* menu = dynamic_cast<TexturesPhotoEditorGLMenu*>(texturesTool()->getGLMenu());
    ASSERT_NE(menu, nullptr);
    harness.advance(1.0);
    GLMenu* list = menu->getCategoryButton()->getSubMenu();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isOpened());
    harness.tap(driver.centreOf(list->getElement(kTexture)));
    ASSERT_TRUE(runUntil(harness, [&] { return !texturesTool()->loadedTextureName().empty(); }));
    harness.advance(0.5);
    ASSERT_EQ(texturesTool()->currentItem(), kTexture);

    // The list folds, and its corner's preferences button opens the ring;
    // then its tab of modes, where touches shape the mask.
    harness.tap(driver.centreOf(menu->getCategoryButton()));
    harness.advance(1.0);
    harness.tap(driver.centreOf(menu->getPreferencesButton()));
    harness.advance(1.0);
    auto* ring = dynamic_cast<GLTabbedRadialSubMenu*>(menu->getPreferencesButton()->getSubMenu());
    ASSERT_NE(ring, nullptr);
    ASSERT_TRUE(ring->isOpened());
    int modes = -1;
    for (int i = 0; i < ring->getTabCount(); ++i)
        if (ring->getTab(i) == menu->modeTab())
            modes = i;
    ASSERT_GE(modes, 0);
    const GLVec2 c = ring->getBackgroundCentre();
    const GLVec2 icon = ring->tabIconPositions().at(static_cast<std::size_t>(modes));
    harness.tap(driver.toWindow(c.x + icon.x, c.y - icon.y));
    harness.advance(1.0);
    ASSERT_EQ(ring->getCurrentTab(), modes);

    const bool linear = GetParam() == ColourMask::KLinearWithColourPicking;
    if (linear) {
        // The linear gradient, and the colour picking switch of its panel.
        GLSimpleElement* mode = ring->findElementRecursive("Single linear gradient");
        ASSERT_NE(mode, nullptr);
        harness.tap(driver.centreOf(mode));
        harness.advance(1.0);
        GLSimpleAditionalPanel* panel = menu->panel(PartialApplyMenu::kLinearPanel);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->isOpened());
        GLSimpleElement* picking = panel->getMenu()->findElement("PA_Histogram");
        ASSERT_NE(picking, nullptr);
        harness.tap(driver.centreOf(picking));
        harness.advance(1.0);
        EXPECT_EQ(texturesTool()->masks().maskType(), KLinearHistogramGradientMask);
    } else {
        const GLLock::Scope gl;
        GradientMaskParamsSetter(&texturesTool()->partialApplyOptions()).setHistogramLinearFlag();
        texturesTool()->setPartialApplyMode(KColorSelectionOption);
        EXPECT_EQ(texturesTool()->masks().maskType(), KColorSelectionMask);
    }

    // The colours are picked with a stroke over the blue, low in the photo:
    // outside the linear gradient, which keeps the top.
    driver.drag(photoPoint(0.22, 0.9), photoPoint(0.45, 0.9), 24);
    harness.advance(3.0);
    const ui::Image preview = harness.screenshot();
    support::saveTestPicture(harness, linear ? "textures-colour-picking-preview.png"
                                             : "textures-colour-selection-preview.png");

    struct Place {
        double fx;
        double fy;
        bool textured;
    };
    const std::vector<Place> places = {
        {0.25, 0.15, true},      // blue, inside the gradient
        {0.75, 0.15, false},     // orange, inside the gradient
        {0.75, 0.9, false},      // orange, outside it
        {0.25, 0.9, !linear},    // blue, outside it
    };
    for (const Place& p : places) {
        SCOPED_TRACE(testing::Message() << p.fx << ", " << p.fy);
        const PatchDifference d = differenceAround(plain, preview, photoPoint(p.fx, p.fy));
        if (p.textured)
            EXPECT_GT(d.changedShare, 0.3) << "the preview shows the texture";
        else
            EXPECT_LE(d.largest, 3) << "the preview leaves these colours alone";
    }

    // Apply: the photo takes what the preview showed, and one step.
    PhotoEditor* editor = controller.editor();
    const int steps = editor->getHistoryCount();
    GLCheckButton* apply = driver.mainMenu()->getApplyButton();
    ASSERT_EQ(apply->getVisibility(), 255);
    harness.tap(driver.centreOf(apply));
    ASSERT_TRUE(runUntil(harness, [&] { return editor->getHistoryCount() > steps; }));
    ASSERT_TRUE(runUntil(harness, [&] { return controller.backgroundTasks().busyCount() == 0; }));
    harness.advance(1.0);
    const ui::Image applied = harness.screenshot();
    const std::vector<std::uint8_t> appliedPhoto = readPhoto();
    for (const Place& p : places) {
        SCOPED_TRACE(testing::Message() << p.fx << ", " << p.fy);
        const ui::Point w = photoPoint(p.fx, p.fy);
        const std::size_t i = photoIndex(controller, w.x, w.y);
        int changed = 0;
        for (int dx = -100; dx <= 100; dx += 5)
            changed += samePixel(appliedPhoto, original, i + static_cast<std::size_t>(dx) * 4) ? 0 : 1;
        if (p.textured)
            EXPECT_GT(changed, 12) << "the photo took the texture";
        else
            EXPECT_EQ(changed, 0) << "the photo kept these colours";
        const PatchDifference shown = differenceAround(preview, applied, w);
        EXPECT_LE(shown.changedShare, 0.05) << "the applied photo looks as its preview did";
    }

    // The history panel's first step takes the texture back.
    app::HistoryMenuViewController* history = controller.canvasControls().historyPanel();
    ASSERT_NE(history, nullptr);
    const auto centreOfView = [](const ui::View& view) {
        const ui::Rect b = view.bounds();
        return view.convertToWindow({b.width / 2, b.height / 2});
    };
    harness.tap(centreOfView(history->historyButton()));
    harness.advance(0.5);
    ASSERT_TRUE(history->isHistoryExpanded());
    ui::View* first = history->tableView().cellForRow({0, 0});
    ASSERT_NE(first, nullptr);
    harness.tap(centreOfView(*first));
    ASSERT_TRUE(runUntil(harness, [&] { return !controller.history().isReverting(); }));
    EXPECT_TRUE(readPhoto() == original) << "the original is back, bit for bit";
    EXPECT_EQ(ui::AlertView::topmost(), nullptr);
    run.delegate().applicationWillTerminate();
}

INSTANTIATE_TEST_SUITE_P(Masks, TexturesColourMasks,
                         ::testing::Values(ColourMask::KLinearWithColourPicking, ColourMask::KColourSelection),
                         [](const auto& info) {
                             return info.param == ColourMask::KLinearWithColourPicking ? "LinearWithColourPicking"
                                                                                       : "ColourSelection";
                         });
