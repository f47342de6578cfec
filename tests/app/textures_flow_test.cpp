// Textures in the running application with a painted mask: a run that
// chooses a texture, limits it with the brush and paints one stroke with the
// pointer is killed; the next run comes back with Continue, the texture, the
// stroke and its undo step included. Ctrl+Z takes the stroke away and
// Ctrl+Shift+Z brings it back; Apply then textures the photo under the
// stroke only.
//
// The killed run is this test program started again as a child process.

#include "app/image_opening.h"
#include "app/main_view_controller.h"
#include "app/retouch_app_delegate.h"
#include "app/session_continuation.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/tools/textures/textures_photo_editor_tool.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "opengl/toolsutil/masks/partial_apply_options.h"
#include "platform/harness.h"
#include "platform/launch_options.h"
#include "platform/ui/alert_view.h"
#include "support/app_driver.h"
#include "support/child_run.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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
    const fs::path photo = files.path() / "meadow_dandelions.jpg";
    fs::copy_file(samples / "photos" / "meadow_dandelions.jpg", photo);
    ASSERT_NO_FATAL_FAILURE(support::runFirstRunInChild("TexturesFlowKilledRun.DISABLED_PaintsAndDies", files.path(),
                                                        {std::string(kRunFolderVariable) + "=" + files.path().string(),
                                                         std::string(kPhotoVariable) + "=" + photo.string()}));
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
