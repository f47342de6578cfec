// Continuing after a restart in the running application: a first run opens a
// photo, takes one step with a tool (a Retouch removal, a Clone Stamp
// stroke) and leaves, killed or closed; the next run offers Continue on the welcome screen and brings back the same
// pixels, history, tool and the photo's EXIF data, which saving writes again.
// A Move Me run leaves with its object lifted out of the photo and dragged.
// A Brushes run applies one stroke and leaves a second unapplied: it comes
// back at the applied picture. A Retouch run killed with its mark drawn but
// not yet removed, or killed while the removal runs, comes back marked, and
// the removal then runs. A Retouch run killed while it mails the photo, or
// once its mail was handed over, comes back with its step, and the picture
// it shared is swept from the share folder.
//
// The first run is this test program started again as a child process, so
// that it can end as a kill would, with no clean shutdown.

#include "app/canvas_controls.h"
#include "app/history_menu_view_controller.h"
#include "app/image_opening.h"
#include "app/main_view_controller.h"
#include "app/modal_messages.h"
#include "app/open_gl_retouch_view.h"
#include "app/retouch_app_delegate.h"
#include "app/save_road.h"
#include "app/share_road.h"
#include "app/session_continuation.h"
#include "app/tool_switching.h"
#include "base/files.h"
#include "base/log.h"
#include "imageio/exif_block.h"
#include "imageio/image_provider.h"
#include "opengl/photoeditor/photo_editor.h"
#include "imageio/row_decoder.h"
#include "menus/filters_photo_editor_gl_menu.h"
#include "menus/moveme_photo_editor_gl_menu.h"
#include "menus/retouch_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_aditional_panel.h"
#include "opengl/glmenucontrols/gl_drawable_element.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/gl_display.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/tools/brushes/brushes_photo_editor_tool.h"
#include "menus/adjust_photo_editor_gl_menu.h"
#include "opengl/photoeditor/tools/adjust/adjust_photo_editor_tool.h"
#include "opengl/photoeditor/tools/borders/border.h"
#include "opengl/photoeditor/tools/borders/borders_photo_editor_tool.h"
#include "opengl/photoeditor/tools/effects/effects_photo_editor_tool.h"
#include "opengl/photoeditor/tools/magiccrop/magic_crop_photo_editor_tool.h"
#include "opengl/photoeditor/tools/textures/textures_photo_editor_tool.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "opengl/photoeditor/tools/clonestamp/clonestamp_photo_editor_tool.h"
#include "opengl/photoeditor/tools/moveme/moveme_photo_editor_tool.h"
#include "opengl/photoeditor/tools/moveme/animated_move_object_layer.h"
#include "opengl/photoeditor/tools/moveme/move_object_selection.h"
#include "opengl/photoeditor/tools/retouch/retouch_photo_editor_tool.h"
#include "opengl/photoeditor/session/session_manager.h"
#include "opengl/photoeditor/tools/desktop_photo_editor_tool.h"
#include "opengl/photoeditor/undo/undo_redo_queue.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "platform/folders.h"
#include "platform/desktop.h"
#include "platform/harness.h"
#include "platform/launch_options.h"
#include "platform/run_loop.h"
#include "platform/ui/alert_view.h"
#include "settings/settings.h"
#include "settings/widgets/custom_alert.h"
#include "support/app_driver.h"
#include "support/child_run.h"
#include "support/environment.h"
#include "support/failing_undo_data.h"
#include "support/run_until.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <tuple>
#include <fstream>
#include <map>
#include <functional>
#include <mutex>
#include <string_view>
#include <string>
#include <thread>
#include <vector>


namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The child's instructions: the folder of the run, and how it ends.
constexpr char kRunFolderVariable[] = "BRELVO_CONTINUE_RUN";
constexpr char kEndingVariable[] = "BRELVO_CONTINUE_ENDING";
constexpr char kToolVariable[] = "BRELVO_CONTINUE_TOOL";
/// A coloured brush of the Brushes list (the second item is the eraser).
constexpr int kPaintBrush = 2;

/// What a run shows of the edited photo.
/// The photo's share of the display across and down, and its middle's
/// offset from the display's middle, as shares of the display.
struct ViewShare {
    double across, down, offsetX, offsetY;
};

ViewShare viewShare(app::MainViewController& controller)
{
    PhotoEditor& editor = *controller.editor();
    const GLLock::Scope gl;
    const GLDisplay& display = controller.retouchView()->display();
    const double w = display.getWidth();
    const double h = display.getHeight();
    const ViewPoint a = editor.imageToScreenInt(0, 0);
    const ViewPoint b = editor.imageToScreenInt(editor.getImageWidth(), editor.getImageHeight());
    return {std::abs(b.x - a.x) / w, std::abs(b.y - a.y) / h, ((a.x + b.x) / 2.0 - w / 2) / w,
            ((a.y + b.y) / 2.0 - h / 2) / h};
}

struct Document {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    int historyCount = 0;
    int historyIndex = 0;
    int activeMenu = 0;
    std::vector<std::uint8_t> exif;
    ViewShare view{};

    void write(const fs::path& folder) const
    {
        std::ofstream(folder / "pixels.rgba", std::ios::binary)
            .write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
        std::ofstream(folder / "exif.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(exif.data()), static_cast<std::streamsize>(exif.size()));
        std::ofstream(folder / "facts.txt") << width << ' ' << height << ' ' << historyCount << ' ' << historyIndex
                                            << ' ' << activeMenu << ' ' << view.across << ' ' << view.down << ' '
                                            << view.offsetX << ' ' << view.offsetY << '\n';
    }
    static Document read(const fs::path& folder)
    {
        Document d;
        d.pixels = base::readFile(folder / "pixels.rgba").value_or(std::vector<std::uint8_t>());
        d.exif = base::readFile(folder / "exif.bin").value_or(std::vector<std::uint8_t>());
        std::ifstream(folder / "facts.txt") >> d.width >> d.height >> d.historyCount >> d.historyIndex >> d.activeMenu
                                      >> d.view.across >> d.view.down >> d.view.offsetX >> d.view.offsetY;
        return d;
    }
};

Document documentOf(app::MainViewController& controller)
{
    Document d;
    PhotoEditor& editor = *controller.editor();
    d.width = editor.getImageWidth();
    d.height = editor.getImageHeight();
    d.pixels.resize(static_cast<size_t>(d.width) * d.height * 4);
    if (!editor.readImageRegion(d.pixels.data(), 0, 0, d.width, d.height, -1, -1, 0, -1))
        d.pixels.clear();
    d.historyCount = editor.getHistoryCount();
    d.historyIndex = editor.getCurrentHistoryIndex();
    d.activeMenu = static_cast<int>(editor.getActiveMenu());
    d.view = viewShare(controller);
    if (ImageProvider* provider = controller.opening().imageProvider(); provider && provider->m_exif_data)
        d.exif = provider->m_exif_data->saveToJpegHeader();
    return d;
}

using support::runUntil;

/// Brushes, chosen on the ring, with its paint brush: `brushes`.
void choosePaintBrush(platform::Harness& harness, app::MainViewController& controller, BrushesPhotoEditorTool*& brushes)
{
    controller.toolSwitching().onToolButton(PhotoEditorMenuType::KBrushes);
    harness.advance(2.0);
    ASSERT_EQ(controller.editor()->getActiveMenu(), PhotoEditorMenuType::KBrushes);
    brushes = dynamic_cast<BrushesPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
    ASSERT_NE(brushes, nullptr);
    brushes->selectItem(kPaintBrush);
}

/// One pointer stroke through image points, as a mouse draws it. The GL
/// view is square, larger than the window and centred on it.
void stroke(platform::Harness& harness, app::MainViewController& controller,
            const std::vector<std::pair<float, float>>& points)
{
    PhotoEditor& editor = *controller.editor();
    const ui::Rect view = controller.retouchView()->frame();
    auto at = [&editor, view](float x, float y) {
        const ViewPoint p = editor.imageToScreen(x, y);
        return ui::Point{view.x + p.x, view.y + p.y};
    };
    harness.press(at(points[0].first, points[0].second));
    for (size_t i = 1; i < points.size(); ++i) {
        const auto [x0, y0] = points[i - 1];
        const auto [x1, y1] = points[i];
        for (int s = 1; s <= 8; ++s) {
            harness.advance(0.01);
            harness.move(at(x0 + (x1 - x0) * s / 8, y0 + (y1 - y0) * s / 8));
        }
    }
    harness.release(at(points.back().first, points.back().second));
    harness.advance(0.5);
}

/// Whether Magic Crop's fill of the margin has ended, with the workers idle.
bool cropSettled(app::MainViewController& controller, MagicCropPhotoEditorTool& crop)
{
    const GLLock::Scope gl;
    return crop.isMagicCropDone() && controller.backgroundTasks().busyCount() == 0;
}

/// Where Magic Crop's frame stands now, in image points: the middle of its
/// left edge, its lower-right corner, and the margin round the photo.
struct CropFrame {
    float left = 0;
    float middle = 0;
    float right = 0;
    float bottom = 0;
    float margin = 0;
};

CropFrame frameOf(MagicCropPhotoEditorTool& crop)
{
    const GLLock::Scope gl;
    const TCropState& f = crop.liveState();
    return {static_cast<float>(f.crop_minx), (f.crop_miny + f.crop_maxy) / 2.0f,
            static_cast<float>(f.crop_maxx), static_cast<float>(f.crop_maxy),
            static_cast<float>(crop.margin())};
}

/// Magic Crop chosen on the tool bar, in `crop`, once its fill of the
/// margin has ended. Fatal failures stop the test.
void openSettledMagicCrop(platform::Harness& harness, app::MainViewController& controller,
                          MagicCropPhotoEditorTool*& crop)
{
    controller.toolSwitching().onToolButton(PhotoEditorMenuType::KMagicCrop);
    crop = dynamic_cast<MagicCropPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
    ASSERT_NE(crop, nullptr);
    ASSERT_TRUE(runUntil(harness, [&] { return cropSettled(controller, *crop); }))
        << "the margin's fill finished";
    harness.advance(0.5);
}

/// Enter pressed to apply the tool's change: whether the history then
/// gained a step with the workers idle.
[[nodiscard]] bool enterApplies(platform::Harness& harness, app::MainViewController& controller)
{
    PhotoEditor& editor = *controller.editor();
    const int history = editor.getHistoryCount();
    harness.key(ui::Key::KEnter);
    return runUntil(harness, [&] {
        return editor.getHistoryCount() > history && controller.backgroundTasks().busyCount() == 0;
    });
}

/// Retouch's removal started from its ring: whether it ended with the
/// workers idle and the mark gone.
[[nodiscard]] bool removalRuns(platform::Harness& harness, app::MainViewController& controller)
{
    PhotoEditor& editor = *controller.editor();
    controller.toolSwitching().onRetouchSelected(true);
    harness.advance(0.05);
    return runUntil(harness, [&] {
        return controller.backgroundTasks().busyCount() == 0 &&
               editor.performAction(PhotoEditorActionId::KHasSelection, 0, 0) != 1;
    });
}

/// Magic Crop's frame's lower-right corner dragged into the photo, by 0.12
/// of `photo`'s sides across and down.
void dragTheCornerIn(platform::Harness& harness, app::MainViewController& controller,
                     MagicCropPhotoEditorTool& crop, const Document& photo)
{
    const CropFrame frame = frameOf(crop);
    stroke(harness, controller,
           {{frame.right, frame.bottom},
            {frame.right - 0.12f * photo.width, frame.bottom - 0.12f * photo.height}});
}

/// Black and White in Filters' list, plain to see on the river photo.
constexpr int kBlackAndWhite = 23;
/// A wood texture in Textures' list.
constexpr int kWoodTexture = 1;

/// Round the yellow float on the river, in the photo's share of its sides.
const std::vector<std::pair<float, float>> kRoundTheFloat = {
    {0.105f, 0.545f}, {0.225f, 0.545f}, {0.225f, 0.615f}, {0.105f, 0.615f}, {0.105f, 0.545f}};

std::vector<std::pair<float, float>> scaled(const std::vector<std::pair<float, float>>& shares, const Document& d)
{
    std::vector<std::pair<float, float>> points;
    for (const auto& [x, y] : shares)
        points.emplace_back(x * static_cast<float>(d.width), y * static_cast<float>(d.height));
    return points;
}

/// The files in the share folder.
std::vector<fs::path> shareFiles()
{
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(app::ShareRoad::shareFolder(), error))
        files.push_back(entry.path());
    return files;
}

/// Applies the tool's step, then mails the photo from the save panel's
/// Share row to a mail program of the test's own, which notes the
/// attachment; dies while the share is under way (its picture made but not
/// handed over yet), or once the mail program has the picture.
void mailAndDie(support::AppRun& run, const fs::path& runFolder, bool underWay)
{
    platform::Harness& harness = run.harness();
    app::MainViewController& controller = run.controller();
    PhotoEditor& editor = *controller.editor();
    ASSERT_TRUE(enterApplies(harness, controller)) << "Enter applied the step";
    if (editor.getActiveMenu() != PhotoEditorMenuType::KRetouch) {
        controller.toolSwitching().onToolButton(PhotoEditorMenuType::KRetouch);
        harness.advance(2.0);
    }
    UndoDataManager::instance().flushCache();
    documentOf(controller).write(runFolder / "edited");

    platform::setMailComposer([runFolder](const platform::MailRequest& mail) {
        std::ofstream out(runFolder / "attachment.txt");
        for (const fs::path& file : mail.attachments)
            out << file.string() << '\n';
        return true;
    });
    harness.key(ui::Key::KLetter, ui::KControlModifier, "s");
    harness.advance(0.4);
    const app::ShareRoad& sharing = controller.sharing();
    if (underWay) {
        {
            // The picture is read through the GL context: while this holds
            // it, the share's worker cannot have it.
            const GLLock::Scope gl;
            ASSERT_TRUE(harness.tapText("Mail")) << "the save panel's Share row";
            ASSERT_TRUE(sharing.isPreparing()) << "the share picture is being made";
        }
        // The worker writes the picture; the main loop stands still, so
        // nothing hands it over.
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (shareFiles().empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        ASSERT_FALSE(shareFiles().empty()) << "the share picture was written";
        ASSERT_TRUE(sharing.isPreparing());
        ASSERT_FALSE(fs::exists(runFolder / "attachment.txt"));
        support::AppRun::dieNow(runFolder);
    }
    ASSERT_TRUE(harness.tapText("Mail")) << "the save panel's Share row";
    ASSERT_TRUE(runUntil(harness, [&] { return !sharing.isPreparing() && fs::exists(runFolder / "attachment.txt"); }));
    ASSERT_FALSE(editor.isImageModified()) << "the photo's mail counts as saved";
    run.dieWhenSettled(runFolder);
}

/// The first run: the photo opened from the command line, then one step of
/// `tool`: Retouch removes the float on the river from a lasso round it
/// ("retouch-marked" only draws the lasso, "retouch-ring-closed" then closes
/// its ring, "retouch-brush" brushes round the float instead), the Clone
/// Stamp draws one stroke,
/// Brushes applies a stroke and draws a second; Filters, Textures, Frames and
/// Tone & Color leave their choice waiting for Apply, and Magic Crop an
/// enlarged frame whose fill has finished. Leaves what it saw in the run
/// folder, then ends as told.
void editAndLeave(const fs::path& photo, const fs::path& runFolder, const std::string& tool, const std::string& ending)
{
    // Under the store before the application makes it.
    const std::shared_ptr<support::FailingUndoData> disk =
        tool == "magiccrop-cropped" || tool == "magiccrop-applying" ? support::FailingUndoData::install() : nullptr;
    support::AppRun run;
    ASSERT_NO_FATAL_FAILURE(run.launch(photo));
    platform::Harness& harness = run.harness();
    app::MainViewController& controller = run.controller();
    ASSERT_NE(controller.opening().imageProvider(), nullptr);
    PhotoEditor& editor = *controller.editor();
    const Document opened = documentOf(controller);
    opened.write(runFolder / "opened");

    if (tool == "clonestamp") {
        // A clone stroke across the river from the default source.
        controller.toolSwitching().onToolButton(PhotoEditorMenuType::KClonestamp);
        harness.advance(2.0);
        ASSERT_EQ(editor.getActiveMenu(), PhotoEditorMenuType::KClonestamp);
        controller.toolSwitching().setActiveTool(KClonestampStamp, 40);
        documentOf(controller).write(runFolder / "before");
        const float w = static_cast<float>(opened.width);
        const float h = static_cast<float>(opened.height);
        stroke(harness, controller, {{0.30f * w, 0.70f * h}, {0.60f * w, 0.72f * h}});
    } else if (tool == "moveme") {
        // The float on the river lifted to a layer of its own, its hole
        // filled, then dragged downstream onto water as light as its own
        // (the merge on saving lets the water it lies on show through the
        // water it carries, so only the float itself is the step).
        controller.toolSwitching().onToolButton(PhotoEditorMenuType::KMoveMe);
        harness.advance(2.0);
        ASSERT_EQ(editor.getActiveMenu(), PhotoEditorMenuType::KMoveMe);
        const float w = static_cast<float>(opened.width);
        const float h = static_cast<float>(opened.height);
        stroke(harness, controller,
               {{0.105f * w, 0.545f * h}, {0.225f * w, 0.545f * h}, {0.225f * w, 0.615f * h},
                {0.105f * w, 0.615f * h}, {0.105f * w, 0.545f * h}});
        ASSERT_EQ(editor.performAction(PhotoEditorActionId::KHasSelection, 0, 0), 1) << "the lasso marked the float";
        controller.toolSwitching().setActiveExtractionMode(1);
        controller.toolSwitching().setActiveTool(KMoveMeObject, 0);
        auto* moveMe = dynamic_cast<MoveMePhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
        ASSERT_NE(moveMe, nullptr);
        ASSERT_TRUE(runUntil(harness, [&] {
            return controller.backgroundTasks().busyCount() == 0 && !moveMe->isProcessing() && moveMe->object();
        }));
        harness.advance(1.0);
        documentOf(controller).write(runFolder / "before");
        stroke(harness, controller, {{0.165f * w, 0.58f * h}, {0.25f * w, 0.75f * h}});
    } else if (tool == "desktop") {
        // Two steps, each applied in its tool: the float removed, then a
        // brush stroke across the sky. Back on the desktop the history is
        // Original, Retouch, Brushes; the run is killed at its middle row,
        // where there is a step to go to on either side.
        controller.toolSwitching().onRetouchPressed();
        harness.advance(2.0);
        ASSERT_EQ(editor.getActiveMenu(), PhotoEditorMenuType::KRetouch);
        stroke(harness, controller, scaled(kRoundTheFloat, opened));
        ASSERT_TRUE(removalRuns(harness, controller));
        ASSERT_TRUE(enterApplies(harness, controller)) << "Enter applied the removal";
        BrushesPhotoEditorTool* brushes = nullptr;
        ASSERT_NO_FATAL_FAILURE(choosePaintBrush(harness, controller, brushes));
        const float w = static_cast<float>(opened.width);
        const float h = static_cast<float>(opened.height);
        stroke(harness, controller, {{0.2f * w, 0.3f * h}, {0.5f * w, 0.35f * h}, {0.8f * w, 0.3f * h}});
        ASSERT_TRUE(enterApplies(harness, controller)) << "Enter applied the stroke";
        documentOf(controller).write(runFolder / "before");
        // What the panel's buttons say: after the switch to the desktop,
        // and at the middle row.
        const app::HistoryMenuViewController& panel = *controller.canvasControls().historyPanel();
        std::ofstream buttons(runFolder / "buttons.txt");
        const auto note = [&](const char* when) {
            buttons << when << ' ' << panel.undoButton().isEnabled() << ' ' << panel.redoButton().isEnabled()
                    << '\n';
        };
        if (editor.getActiveMenu() != PhotoEditorMenuType::KDesktop) {
            controller.toolSwitching().onDesktopPressed();
            harness.advance(1.0);
        }
        ASSERT_EQ(editor.getActiveMenu(), PhotoEditorMenuType::KDesktop);
        ASSERT_EQ(editor.getHistoryCount(), 3);
        note("desktop");
        controller.history().revertToHistoryItem(1);
        ASSERT_TRUE(runUntil(harness, [&] { return !controller.history().isReverting(); }));
        harness.advance(0.5);
        ASSERT_EQ(editor.getCurrentHistoryIndex(), 1);
        note("middle");
        buttons.close();
        UndoDataManager::instance().flushCache();
        documentOf(controller).write(runFolder / "edited");
        support::AppRun::dieNow(runFolder, support::AppRun::Flush::KNothing);
    } else if (tool == "desktop-jumps") {
        // A history that jumps across a reshape before each later Apply:
        // Filters, Magic Crop (the canvas grows), then at row 1 Filters, at
        // the Original Magic Crop, and at the first crop's row Filters.
        // Every Apply goes behind the rows before it, made from the row
        // jumped to. Each row's photo is written as "row" and its index;
        // the run is killed at the last row.
        const auto applied = [&](const char* what) {
            ASSERT_TRUE(enterApplies(harness, controller)) << "Enter applied " << what;
            if (editor.getActiveMenu() != PhotoEditorMenuType::KDesktop) {
                controller.toolSwitching().onDesktopPressed();
                harness.advance(1.0);
            }
            ASSERT_EQ(editor.getActiveMenu(), PhotoEditorMenuType::KDesktop);
            harness.advance(0.5);
            const fs::path row = runFolder / ("row" + std::to_string(editor.getHistoryCount() - 1));
            fs::create_directories(row);
            documentOf(controller).write(row);
        };
        const auto filter = [&](int item) {
            controller.toolSwitching().onToolButton(PhotoEditorMenuType::KFilters);
            EffectsPhotoEditorTool* filters = support::filterChosen(harness, item);
            ASSERT_NE(filters, nullptr);
            harness.advance(1.0);
            ASSERT_TRUE(filters->hasUnappliedChanges());
            ASSERT_NO_FATAL_FAILURE(applied("the filter"));
        };
        const auto crop = [&] {
            controller.toolSwitching().onToolButton(PhotoEditorMenuType::KMagicCrop);
            harness.advance(2.0);
            auto* tool = dynamic_cast<MagicCropPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
            ASSERT_NE(tool, nullptr);
            const CropFrame frame = frameOf(*tool);
            stroke(harness, controller,
                   {{frame.left, frame.middle}, {frame.left - 0.5f * frame.margin, frame.middle}});
            ASSERT_TRUE(runUntil(harness, [&] { return cropSettled(controller, *tool); }))
                << "the margin's fill finished";
            ASSERT_NO_FATAL_FAILURE(applied("the crop"));
        };
        const auto jump = [&](int row) {
            controller.history().revertToHistoryItem(row);
            ASSERT_TRUE(runUntil(harness, [&] { return !controller.history().isReverting(); }));
            harness.advance(0.5);
            ASSERT_EQ(std::max(editor.getCurrentHistoryIndex(), 0), row);
        };
        fs::create_directories(runFolder / "row0");
        documentOf(controller).write(runFolder / "row0");
        ASSERT_NO_FATAL_FAILURE(filter(kBlackAndWhite));
        ASSERT_NO_FATAL_FAILURE(crop());
        ASSERT_NO_FATAL_FAILURE(jump(1));
        ASSERT_NO_FATAL_FAILURE(filter(1));
        ASSERT_NO_FATAL_FAILURE(jump(0));
        ASSERT_NO_FATAL_FAILURE(crop());
        ASSERT_NO_FATAL_FAILURE(jump(2));
        ASSERT_NO_FATAL_FAILURE(filter(2));
        ASSERT_EQ(editor.getHistoryCount(), 6);
        UndoDataManager::instance().flushCache();
        documentOf(controller).write(runFolder / "edited");
        support::AppRun::dieNow(runFolder, support::AppRun::Flush::KNothing);
    } else if (tool.starts_with("brushes")) {
        // A stroke across the river, applied; a second one under it is not.
        // "brushes-applied" stops once the first is applied, "brushes-undone"
        // takes it back instead of applying it.
        BrushesPhotoEditorTool* brushes = nullptr;
        ASSERT_NO_FATAL_FAILURE(choosePaintBrush(harness, controller, brushes));
        documentOf(controller).write(runFolder / "before");
        const float w = static_cast<float>(opened.width);
        const float h = static_cast<float>(opened.height);
        stroke(harness, controller, {{0.2f * w, 0.3f * h}, {0.5f * w, 0.35f * h}, {0.8f * w, 0.3f * h}});
        ASSERT_TRUE(brushes->hasUnappliedChanges()) << "the stroke painted";
        const int history = editor.getHistoryCount();
        if (tool == "brushes-undone") {
            harness.key(ui::Key::KLetter, ui::KControlModifier, "z");
            harness.advance(1.0);
            ASSERT_FALSE(brushes->hasUnappliedChanges()) << "Ctrl+Z took the stroke back";
            ASSERT_TRUE(brushes->state().renderer.casts().empty());
            ASSERT_EQ(editor.getHistoryCount(), history);
        } else {
            harness.key(ui::Key::KEnter);
            harness.advance(1.0);
            ASSERT_EQ(editor.getHistoryCount(), history + 1) << "Enter applied the stroke";
        }
        if (tool == "brushes") {
            if (editor.getActiveMenu() != PhotoEditorMenuType::KBrushes) {
                controller.toolSwitching().onToolButton(PhotoEditorMenuType::KBrushes);
                harness.advance(2.0);
            }
            brushes = dynamic_cast<BrushesPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
            ASSERT_NE(brushes, nullptr);
            brushes->selectItem(kPaintBrush);
            stroke(harness, controller, {{0.2f * w, 0.8f * h}, {0.8f * w, 0.8f * h}});
            ASSERT_TRUE(brushes->hasUnappliedChanges());
        }
    } else if (tool == "filters") {
        // Black and White over the whole photo, waiting for Apply.
        controller.toolSwitching().onToolButton(PhotoEditorMenuType::KFilters);
        const auto filters = [] {
            return dynamic_cast<EffectsPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
        };
        ASSERT_TRUE(runUntil(harness, [&] { return filters() && filters()->isPrepared(); }));
        documentOf(controller).write(runFolder / "before");
        filters()->selectItem(kBlackAndWhite);
        filters()->applyItem();
        harness.advance(1.0);
        ASSERT_TRUE(filters()->hasUnappliedChanges()) << "the filter waits for Apply";
    } else if (tool == "textures") {
        // A wood texture over the whole photo, waiting for Apply.
        controller.toolSwitching().onToolButton(PhotoEditorMenuType::KTextures);
        harness.advance(2.0);
        auto* textures = dynamic_cast<TexturesPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
        ASSERT_NE(textures, nullptr);
        documentOf(controller).write(runFolder / "before");
        {
            const GLLock::Scope gl;
            textures->selectItem(kWoodTexture);
        }
        ASSERT_TRUE(runUntil(harness, [&] { return !textures->loadedTextureName().empty(); }));
        harness.advance(1.0);
        ASSERT_TRUE(textures->hasUnappliedChanges()) << "the texture waits for Apply";
    } else if (tool == "frames" || tool == "frames-none") {
        // A rounded frame round the photo, waiting for Apply; or that frame
        // taken off again with "No Frame".
        controller.toolSwitching().onToolButton(PhotoEditorMenuType::KFrames);
        harness.advance(2.0);
        auto* frames = dynamic_cast<BordersPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
        ASSERT_NE(frames, nullptr);
        documentOf(controller).write(runFolder / "before");
        const auto& groups = frames->framesList().groups;
        const auto rounded =
            std::find_if(groups.begin(), groups.end(), [](const auto& g) { return g.name == "Rounded"; });
        ASSERT_NE(rounded, groups.end());
        {
            const GLLock::Scope gl;
            frames->selectGroup(static_cast<int>(rounded - groups.begin()));
        }
        harness.advance(1.0);
        ASSERT_NE(frames->currentBorder(), nullptr);
        ASSERT_TRUE(frames->hasUnappliedChanges()) << "the frame waits for Apply";
        if (tool == "frames-none") {
            {
                const GLLock::Scope gl;
                frames->selectGroup(0);
            }
            harness.advance(1.0);
            ASSERT_EQ(frames->currentFrameIndex(), 0);
            ASSERT_FALSE(frames->hasUnappliedChanges()) << "nothing waits for Apply";
        }
    } else if (tool == "tone") {
        // The shadows slider dragged up, waiting for Apply.
        controller.toolSwitching().onToolButton(PhotoEditorMenuType::KToneAndColor);
        const auto adjust = [] {
            return dynamic_cast<AdjustPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
        };
        ASSERT_TRUE(runUntil(harness, [&] { return adjust() && adjust()->isPreprocessingDone(); }));
        harness.advance(0.5);
        documentOf(controller).write(runFolder / "before");
        auto* menu = dynamic_cast<AdjustPhotoEditorGLMenu*>(adjust()->getGLMenu());
        ASSERT_NE(menu, nullptr);
        GLSliderButton* shadows = menu->controls().at(KShadows);
        ASSERT_NO_FATAL_FAILURE(support::AppDriver(harness, controller).raiseSlider(shadows, 0.5f));
        ASSERT_GT(shadows->getValue(), 0.4f);
        ASSERT_TRUE(adjust()->hasUnappliedChanges()) << "the adjustment waits for Apply";
    } else if (tool == "magiccrop-cropped") {
        // The margin's fill fails on a disk that refuses its files, and the
        // frame's left edge dragged into the photo is applied once there is
        // room again: the crop is recorded with no margin set up, and the
        // disk refuses the next fill's files too before the run is killed.
        ui::AlertView::setModalResponder([](ui::AlertView& alert) { alert.dismissWithButton(0); });
        disk->failFrom(1);
        controller.toolSwitching().onToolButton(PhotoEditorMenuType::KMagicCrop);
        auto* crop = dynamic_cast<MagicCropPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
        ASSERT_NE(crop, nullptr);
        ASSERT_TRUE(runUntil(harness, [&] { return crop->hasFillFailed() && !crop->isFillBusy(); }))
            << "the fill fails on the disk";
        disk->heal();
        harness.advance(0.5);
        const CropFrame frame = frameOf(*crop);
        stroke(harness, controller,
               {{frame.left, frame.middle}, {frame.left + 0.2f * opened.width, frame.middle}});
        ASSERT_FALSE(crop->isMagicCropDone());
        const int history = editor.getHistoryCount();
        harness.key(ui::Key::KEnter);
        ASSERT_TRUE(runUntil(harness, [&] { return editor.getHistoryCount() > history; })) << "Enter applied the crop";
        disk->failFrom(1);
        {
            // The apply's worker has left the document.
            const GLLock::Scope gl;
        }
        harness.advance(0.5);
        ASSERT_FALSE(crop->isMagicCropDone()) << "the next fill did not end";
        UndoDataManager::instance().flushCache();
        documentOf(controller).write(runFolder / "edited");
        support::AppRun::dieNow(runFolder, support::AppRun::Flush::KNothing);
    } else if (tool == "magiccrop-applied") {
        // The margin's fill finishes, the frame's lower-right corner dragged
        // into the photo is applied, and the run is killed while the next
        // cycle's fill runs: the session holds the crop as the apply
        // recorded it, and the tool as it was before the crop.
        MagicCropPhotoEditorTool* crop = nullptr;
        ASSERT_NO_FATAL_FAILURE(openSettledMagicCrop(harness, controller, crop));
        dragTheCornerIn(harness, controller, *crop, opened);
        const int history = editor.getHistoryCount();
        harness.key(ui::Key::KEnter);
        ASSERT_TRUE(runUntil(harness, [&] { return editor.getHistoryCount() > history; })) << "Enter applied the crop";
        {
            const GLLock::Scope gl;
            ASSERT_FALSE(crop->isMagicCropDone()) << "the next cycle's fill has not ended";
        }
        documentOf(controller).write(runFolder / "edited");
        support::AppRun::dieNow(runFolder);
    } else if (tool == "magiccrop-applying") {
        // The frame's lower-right corner dragged into the photo is applied,
        // and the run is killed the moment a session save first holds the
        // cropped photo: whatever that save holds is what Continue finds.
        MagicCropPhotoEditorTool* crop = nullptr;
        ASSERT_NO_FATAL_FAILURE(openSettledMagicCrop(harness, controller, crop));
        dragTheCornerIn(harness, controller, *crop, opened);
        harness.advance(0.5);
        UndoDataManager::instance().flushCache();
        documentOf(controller).write(runFolder / "edited");
        // The document's own canvas comes first in main.xml; the history's
        // steps may name other sizes after it.
        const std::string uncropped = "canvas_width type=\"int\" value=\"" + std::to_string(opened.width) + "\"";
        disk->onSessionSaved([runFolder, uncropped](const fs::path& folder) {
            const std::vector<std::uint8_t> bytes = base::readFile(folder / "main.xml").value_or(std::vector<std::uint8_t>());
            const std::string main(bytes.begin(), bytes.end());
            const size_t canvas = main.find("canvas_width");
            if (canvas != std::string::npos && main.compare(canvas, uncropped.size(), uncropped) != 0)
                support::AppRun::dieNow(runFolder, support::AppRun::Flush::KNothing);
        });
        harness.key(ui::Key::KEnter);
        ASSERT_TRUE(runUntil(harness, [] { return false; }, std::chrono::seconds(60)))
            << "no save of the session held the cropped photo";
    } else if (tool == "magiccrop") {
        // The frame's left edge dragged out beyond the photo; the fill of the
        // margin finishes and the enlarged frame waits for Apply.
        controller.toolSwitching().onToolButton(PhotoEditorMenuType::KMagicCrop);
        harness.advance(2.0);
        auto* crop = dynamic_cast<MagicCropPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
        ASSERT_NE(crop, nullptr);
        documentOf(controller).write(runFolder / "before");
        const CropFrame frame = frameOf(*crop);
        ASSERT_GT(frame.margin, 0.0f);
        stroke(harness, controller,
               {{frame.left, frame.middle}, {frame.left - 0.5f * frame.margin, frame.middle}});
        ASSERT_TRUE(runUntil(harness, [&] { return cropSettled(controller, *crop); }))
            << "the margin's fill finished";
        {
            const GLLock::Scope gl;
            ASSERT_LT(crop->liveState().crop_minx, frame.left) << "the frame reaches beyond the photo";
        }
        ASSERT_TRUE(crop->hasUnappliedChanges()) << "the enlarged frame waits for Apply";
    } else {
        controller.toolSwitching().onRetouchPressed();
        // The photo settles into the tool's room before the stroke.
        harness.advance(2.0);
        ASSERT_EQ(editor.getActiveMenu(), PhotoEditorMenuType::KRetouch);
        if (tool == "retouch-brush") {
            // The brush from the ring, at the size its panel gives.
            auto* menu = dynamic_cast<RetouchPhotoEditorGLMenu*>(
                PhotoEditorImpl::sharedInstance()->getCurrentTool()->getGLMenu());
            ASSERT_NE(menu, nullptr);
            harness.tap(testing_support::centreOf(controller, menu->getRing()->findElement("Brush")));
            harness.advance(0.6);
            ASSERT_EQ(menu->mode(), KRetouchBrush);
            ASSERT_GT(menu->size(), 0);
        }
        // A lasso that fills its box leaves the refinement nothing to take
        // away: the refined one is cut at the corners.
        stroke(harness, controller,
               scaled(tool == "retouch-refined"
                          ? std::vector<std::pair<float, float>>{{0.095f, 0.58f}, {0.12f, 0.53f}, {0.21f, 0.53f},
                                                                 {0.235f, 0.58f}, {0.21f, 0.63f}, {0.12f, 0.63f},
                                                                 {0.095f, 0.58f}}
                          : kRoundTheFloat,
                      opened));
        ASSERT_EQ(editor.performAction(PhotoEditorActionId::KHasSelection, 0, 0), 1) << "the lasso marked the float";
        if (tool == "retouch-refined") {
            // The mark refined before the removal: only the mark changes,
            // every colour of the photo stays as it was.
            const Document marked = documentOf(controller);
            auto* retouch = dynamic_cast<RetouchPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
            ASSERT_NE(retouch, nullptr);
            controller.toolSwitching().onOptimizeSelectionPressed();
            ASSERT_TRUE(runUntil(harness, [&] { return retouch->isProcessing(); })) << "the refinement starts";
            ASSERT_TRUE(runUntil(harness, [&] {
                return controller.backgroundTasks().busyCount() == 0 && !retouch->isProcessing();
            }));
            harness.advance(1.0);
            ASSERT_EQ(ui::AlertView::topmost(), nullptr) << "the mark is refined";
            const Document refined = documentOf(controller);
            ASSERT_EQ(refined.pixels.size(), marked.pixels.size());
            std::size_t colours = 0;
            std::size_t marks = 0;
            for (std::size_t i = 0; i + 3 < refined.pixels.size(); i += 4) {
                colours += refined.pixels[i] != marked.pixels[i] || refined.pixels[i + 1] != marked.pixels[i + 1] ||
                           refined.pixels[i + 2] != marked.pixels[i + 2];
                marks += refined.pixels[i + 3] != marked.pixels[i + 3];
            }
            ASSERT_EQ(colours, 0u) << "the refinement changed colours";
            ASSERT_GT(marks, 100u) << "the refinement changed the mark";
        }
        documentOf(controller).write(runFolder / "before");
        if (tool == "retouch-ring-closed") {
            // The ring closed, as it is to move the photo about: the tool
            // then has no marking mode until the ring opens again.
            auto* menu = dynamic_cast<RetouchPhotoEditorGLMenu*>(
                PhotoEditorImpl::sharedInstance()->getCurrentTool()->getGLMenu());
            ASSERT_NE(menu, nullptr);
            harness.tap(testing_support::centreOf(controller, menu->getPreferencesButton()));
            harness.advance(0.6);
            ASSERT_FALSE(menu->getRing()->isOpened());
            ASSERT_EQ(menu->mode(), KRetouchPan);
            // The mark undone and done again: the session is written
            // with the ring closed.
            harness.key(ui::Key::KLetter, ui::KControlModifier, "z");
            harness.advance(0.6);
            harness.key(ui::Key::KLetter, ui::KControlModifier | ui::KShiftModifier, "z");
            harness.advance(0.6);
            ASSERT_EQ(editor.performAction(PhotoEditorActionId::KHasSelection, 0, 0), 1);
        }
        if (tool == "retouch-two-marks" || tool == "retouch-two-marks-over") {
            // A second lasso, up in the sky far from the float, or across the
            // float's mark.
            stroke(harness, controller,
                   scaled(tool == "retouch-two-marks"
                              ? std::vector<std::pair<float, float>>{{0.70f, 0.15f}, {0.85f, 0.15f}, {0.85f, 0.25f},
                                                                     {0.70f, 0.25f}, {0.70f, 0.15f}}
                              : std::vector<std::pair<float, float>>{{0.15f, 0.58f}, {0.30f, 0.58f}, {0.30f, 0.66f},
                                                                     {0.15f, 0.66f}, {0.15f, 0.58f}},
                          opened));
        }
        if (tool == "retouch-marked" || tool == "retouch-ring-closed" || tool == "retouch-brush" ||
            tool == "retouch-two-marks" || tool == "retouch-two-marks-over") {
            // Killed with the mark drawn, before the removal.
            UndoDataManager::instance().flushCache();
            documentOf(controller).write(runFolder / "edited");
            support::AppRun::dieNow(runFolder, support::AppRun::Flush::KNothing);
        }
        if (tool == "retouch-removing") {
            // The session on disk catches up with the mark before the
            // removal starts, as it does while a user reaches for the
            // button; the writer runs behind the editor, far behind on a
            // loaded machine, and a kill loses what it has not written.
            UndoDataManager::instance().flushCache();
        }
        controller.toolSwitching().onRetouchSelected(true);
        harness.advance(0.05);
        if (tool == "retouch-removing") {
            // Killed while the removal runs on the worker.
            ASSERT_TRUE(runUntil(harness, [&] { return controller.backgroundTasks().busyCount() > 0; }));
            harness.advance(0.05);
            ASSERT_GT(controller.backgroundTasks().busyCount(), 0) << "the removal is still running";
            ASSERT_EQ(editor.performAction(PhotoEditorActionId::KHasSelection, 0, 0), 1);
            documentOf(controller).write(runFolder / "edited");
            support::AppRun::dieNow(runFolder, support::AppRun::Flush::KNothing);
        }
        ASSERT_TRUE(runUntil(harness, [&] {
            return controller.backgroundTasks().busyCount() == 0 &&
                   editor.performAction(PhotoEditorActionId::KHasSelection, 0, 0) != 1;
        }));
    }
    harness.advance(1.0);
    ASSERT_TRUE(runUntil(harness, [&] { return controller.backgroundTasks().busyCount() == 0; }));
    // The session is on disk before the run ends.
    UndoDataManager::instance().flushCache();
    const Document edited = documentOf(controller);
    edited.write(runFolder / "edited");
    if (ending == "kill-sharing" || ending == "kill-mailed")
        return mailAndDie(run, runFolder, ending == "kill-sharing");
    if (ending == "kill")
        support::AppRun::dieNow(runFolder, support::AppRun::Flush::KNothing);
    std::ofstream(runFolder / "ready");
    run.delegate().applicationWillTerminate();
}

/// Of the pixels that the step changed by much (and, with `yellowOnly`, that
/// it made yellow), the share whose value in the saved photo `saved`
/// (encoded) lies nearer the edited value than the one before.
double keptShare(const std::vector<std::uint8_t>& saved, const Document& before, const Document& edited,
                 bool yellowOnly = false)
{
    const std::unique_ptr<imageio::RowDecoder> decoder = imageio::openRowDecoder(saved);
    if (decoder->size() != base::IntSize{edited.width, edited.height} || before.pixels.size() != edited.pixels.size())
        return 0;
    std::vector<std::uint8_t> decoded(edited.pixels.size());
    decoder->readRows(decoded.data(), edited.height);
    constexpr int kMuch = 40;
    long changed = 0;
    long kept = 0;
    for (size_t i = 0; i + 3 < decoded.size(); i += 4) {
        int was = 0, is = 0, change = 0;
        for (size_t c = 0; c < 3; ++c) {
            change += std::abs(edited.pixels[i + c] - before.pixels[i + c]);
            was += std::abs(decoded[i + c] - before.pixels[i + c]);
            is += std::abs(decoded[i + c] - edited.pixels[i + c]);
        }
        if (change < kMuch || (yellowOnly && edited.pixels[i] <= edited.pixels[i + 2] + kMuch))
            continue;
        ++changed;
        kept += is < was;
    }
    return changed > 0 ? static_cast<double>(kept) / static_cast<double>(changed) : 0.0;
}

/// Starts this program again for the first run and waits until it ends,
/// killed unless it was to close.
void runFirstRun(const fs::path& photo, const fs::path& runFolder, const std::string& tool, const std::string& ending)
{
    support::runFirstRunInChild("ContinueFirstRun.DISABLED_EditsAPhotoAndLeaves", runFolder,
                                {std::string(kRunFolderVariable) + "=" + runFolder.string(),
                                 std::string(kEndingVariable) + "=" + ending,
                                 std::string(kToolVariable) + "=" + tool, "BRELVO_CONTINUE_PHOTO=" + photo.string()},
                                ending != "close");
}

/// A copy of the river photo in `folder`, and the folders the first run
/// writes its stages into; returns the copy.
fs::path prepareFirstRun(const fs::path& samples, const fs::path& folder)
{
    const fs::path photo = folder / "river_boats.jpg";
    fs::copy_file(samples / "photos" / "river_boats.jpg", photo);
    for (const char* stage : {"opened", "before", "edited"})
        fs::create_directories(folder / stage);
    return photo;
}

/// The folder of the one editing session under `home`, which a first run left.
fs::path onlySessionFolder(const fs::path& home)
{
    std::vector<fs::path> documents;
    for (const auto& entry : fs::recursive_directory_iterator(home))
        if (entry.path().filename() == "main.xml")
            documents.push_back(entry.path());
    return documents.size() == 1 ? documents[0].parent_path() : fs::path();
}

/// A first run killed once its edit was done: the home that the next run
/// continues in, the photo as the first run left it, and the session
/// folder it left there.
struct KilledRun {
    testing_support::TemporaryHome home;
    testing_support::TemporaryFolder files;
    Document edited;
    fs::path sessionFolder;
};

/// Runs `tool`'s first run in `killed`'s home and kills it at its end.
void killFirstRun(KilledRun& killed, const fs::path& samples, const std::string& tool)
{
    const fs::path photo = prepareFirstRun(samples, killed.files.path());
    ASSERT_NO_FATAL_FAILURE(runFirstRun(photo, killed.files.path(), tool, "kill"));
    killed.edited = Document::read(killed.files.path() / "edited");
    ASSERT_FALSE(killed.edited.pixels.empty());
    killed.sessionFolder = onlySessionFolder(killed.home.root());
    ASSERT_FALSE(killed.sessionFolder.empty());
}

/// Skips the test without GL or the sample files; otherwise declares
/// `killed` as `tool`'s first run, killed at its end.
#define BRELVO_KILL_FIRST_RUN(killed, tool)                                     \
    BRELVO_REQUIRE_GL();                                                        \
    BRELVO_REQUIRE_SAMPLES(samples);                                            \
    KilledRun killed;                                                           \
    ASSERT_NO_FATAL_FAILURE(killFirstRun(killed, samples, tool))

/// Launches `run`, continues the session a killed run left and lets the
/// restored photo settle.
void continueTheSession(support::AppRun& run)
{
    ASSERT_NO_FATAL_FAILURE(run.launchAndContinue());
    run.harness().advance(0.5);
}

/// Continues in `run`, as `continueTheSession` does, the session of a run
/// killed in `menu`'s tool, and sets `tool` to the tool brought back: that
/// menu's, and a `Tool`.
template <typename Tool = PhotoEditorTool>
void continueInTool(support::AppRun& run, PhotoEditorMenuType menu, Tool*& tool)
{
    ASSERT_NO_FATAL_FAILURE(continueTheSession(run));
    const ui::AlertView* alert = ui::AlertView::topmost();
    ASSERT_EQ(run.controller().editor()->getActiveMenu(), menu)
        << "the session came back in its tool" << (alert ? ", but Continue told: " + alert->message() : "");
    tool = dynamic_cast<Tool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
    ASSERT_NE(tool, nullptr);
}

/// The warnings the program logs, from whatever thread, while it lives.
class WarningLog {
public:
    WarningLog()
    {
        base::setLogSink([this](base::LogLevel level, std::string_view line) {
            if (level < base::LogLevel::KWarning)
                return;
            const std::lock_guard lock(m_mutex);
            m_lines.emplace_back(line);
        });
    }
    ~WarningLog() { base::setLogSink({}); }
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;

    /// Stops listening and answers the warnings logged until then.
    std::vector<std::string> stop()
    {
        base::setLogSink({});
        const std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

}  // namespace

TEST(ContinueFirstRun, DISABLED_EditsAPhotoAndLeaves)
{
    const char* run = std::getenv(kRunFolderVariable);
    const char* ending = std::getenv(kEndingVariable);
    const char* photo = std::getenv("BRELVO_CONTINUE_PHOTO");
    const char* tool = std::getenv(kToolVariable);
    if (!run || !ending || !photo || !tool || !support::enterParentHome())
        GTEST_SKIP() << "started by the Continue test only";
    editAndLeave(photo, run, tool, ending);
}

struct Leaving {
    const char* name;
    const char* tool;
    PhotoEditorMenuType menu;
    const char* ending;
    /// Whether the tool's last step is its own to undo. Applied brush strokes
    /// are a step of the photo's history; the unapplied ones come back
    /// without the steps that drew them.
    bool undoInTool = true;
    /// The screen scale of the run that continues (the first run's is 1).
    double scale = 1.0;
};



/// Move Me's lifted object shows its whole outline, frame and marching
/// ants, on the screen: taking the ants away changes the picture along it.
void expectTheObjectsOutlineOnScreen(platform::Harness& harness)
{
    auto* moveMe = dynamic_cast<MoveMePhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
    ASSERT_NE(moveMe, nullptr);
    AnimatedMoveObjectLayer* object = moveMe->object();
    ASSERT_NE(object, nullptr) << "the object is back";
    ASSERT_NE(object->selection(), nullptr);
    EXPECT_TRUE(object->selection()->drawsFrame());
    EXPECT_TRUE(object->selection()->drawsMarchingAnts());
    harness.advance(0.3);
    harness.saveScreenshot(fs::path(::testing::TempDir()) / "continued-moveme-outline.png");
    const std::vector<std::uint8_t> shown = harness.screenshot().toRGBA();
    object->hideSelection(true);
    harness.advance(0.1);
    const std::vector<std::uint8_t> framed = harness.screenshot().toRGBA();
    object->showSelection(false);
    harness.advance(0.1);
    ASSERT_EQ(shown.size(), framed.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < shown.size(); i += 4)
        changed += shown[i] != framed[i] || shown[i + 1] != framed[i + 1] || shown[i + 2] != framed[i + 2];
    EXPECT_GT(changed, 150u) << "the marching ants are drawn round the object";
}

/// Taps Merge on the object's panel of the continued Move Me and waits
/// until the object has gone into the photo.
void tapMergeAndWait(platform::Harness& harness, app::MainViewController& controller)
{
    auto* moveMe = dynamic_cast<MoveMePhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
    ASSERT_NE(moveMe, nullptr);
    auto* menu = dynamic_cast<MoveMePhotoEditorGLMenu*>(moveMe->getGLMenu());
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->getLayerPanel(), nullptr);
    GLSimpleElement* merge = menu->getLayerPanel()->getMenu()->findElement("Merge");
    ASSERT_NE(merge, nullptr);
    harness.tap(testing_support::centreOf(controller, merge));
    ASSERT_TRUE(runUntil(harness, [&] {
        return controller.backgroundTasks().busyCount() == 0 && !moveMe->isProcessing() && !moveMe->object();
    }));
    harness.advance(0.6);
}

/// Merge on the object's panel of the continued Move Me: the lasso is the
/// tool again, lit on its ring, and the next drag marks.
void expectMergeGoesBackToTheLasso(platform::Harness& harness, app::MainViewController& controller)
{
    ASSERT_NO_FATAL_FAILURE(tapMergeAndWait(harness, controller));
    auto* moveMe = dynamic_cast<MoveMePhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
    auto* menu = dynamic_cast<MoveMePhotoEditorGLMenu*>(moveMe->getGLMenu());
    harness.saveScreenshot(fs::path(::testing::TempDir()) / "continued-moveme-merged.png");
    EXPECT_EQ(moveMe->getActiveTool(), KMoveMeLasso);
    ASSERT_NE(menu->getSelectionRing(), nullptr);
    EXPECT_TRUE(menu->getSelectionRing()->findElement("Lasso")->isSelected());
    const float w = static_cast<float>(controller.editor()->getImageWidth());
    const float h = static_cast<float>(controller.editor()->getImageHeight());
    stroke(harness, controller,
           {{0.55f * w, 0.30f * h}, {0.70f * w, 0.30f * h}, {0.70f * w, 0.40f * h}, {0.55f * w, 0.40f * h},
            {0.55f * w, 0.30f * h}});
    EXPECT_EQ(controller.editor()->performAction(PhotoEditorActionId::KHasSelection, 0, 0), 1) << "the drag marked";
}

class ContinueAfterLeaving : public ::testing::TestWithParam<Leaving> {};

TEST_P(ContinueAfterLeaving, BringsBackThePixelsHistoryToolAndExifAndSavesThemAgain)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    const std::string ending = GetParam().ending;
    testing_support::TemporaryHome home;
    testing_support::TemporaryFolder files;
    const fs::path photo = prepareFirstRun(samples, files.path());
    const std::vector<std::uint8_t> photoBytes = *base::readFile(photo);

    ASSERT_NO_FATAL_FAILURE(runFirstRun(photo, files.path(), GetParam().tool, ending));
    const bool shared = ending == "kill-sharing" || ending == "kill-mailed";
    if (shared) {
        EXPECT_FALSE(shareFiles().empty()) << "the share left its picture behind";
    }
    if (ending == "kill-mailed") {
        EXPECT_TRUE(fs::exists(files.path() / "attachment.txt")) << "the mail program had the picture";
    }
    const Document opened = Document::read(files.path() / "opened");
    const Document before = Document::read(files.path() / "before");
    const Document edited = Document::read(files.path() / "edited");
    ASSERT_FALSE(edited.pixels.empty());
    ASSERT_FALSE(edited.exif.empty()) << "the photo has EXIF data";
    ASSERT_NE(edited.pixels, before.pixels) << "the tool's step changed the photo";

    support::AppRun run;
    ASSERT_NO_FATAL_FAILURE(run.launchAndContinue(GetParam().scale));
    platform::Harness& harness = run.harness();
    app::MainViewController& controller = run.controller();
    app::RetouchAppDelegate& delegate = run.delegate();
    harness.advance(0.5);
    // What a share left is swept at the start.
    EXPECT_TRUE(shareFiles().empty());
    // The photo takes the share of the display that it took when it was
    // left, whatever the scale of the screen now.
    const ViewShare view = viewShare(controller);
    EXPECT_NEAR(view.across, edited.view.across, 0.01);
    EXPECT_NEAR(view.down, edited.view.down, 0.01);
    EXPECT_NEAR(view.offsetX, edited.view.offsetX, 0.01);
    EXPECT_NEAR(view.offsetY, edited.view.offsetY, 0.01);

    harness.saveScreenshot(fs::path(::testing::TempDir()) / ("continued-" + std::string(GetParam().name) + ".png"));
    const Document restored = documentOf(controller);
    EXPECT_EQ(restored.width, edited.width);
    EXPECT_EQ(restored.height, edited.height);
    EXPECT_TRUE(restored.pixels == edited.pixels) << "the same pixels";
    EXPECT_EQ(restored.historyCount, edited.historyCount);
    EXPECT_EQ(restored.historyIndex, edited.historyIndex);
    EXPECT_EQ(restored.activeMenu, static_cast<int>(GetParam().menu)) << "the tool that was active";
    // The session keeps the photo's EXIF data as its encoder gives it back.
    ExifBlock kept;
    kept.loadFromMemory(edited.exif.data(), edited.exif.size());
    EXPECT_EQ(restored.exif, kept.saveToJpegHeader()) << "the photo's own EXIF data";
    EXPECT_EQ(ui::AlertView::topmost(), nullptr);
    if (GetParam().menu == PhotoEditorMenuType::KMoveMe) {
        ASSERT_NO_FATAL_FAILURE(expectTheObjectsOutlineOnScreen(harness));
    }

    // Undo takes the tool's last step back.
    PhotoEditor& editor = *controller.editor();
    if (GetParam().undoInTool) {
        editor.undo();
        harness.advance(0.5);
        EXPECT_TRUE(documentOf(controller).pixels == before.pixels) << "undo after Continue goes back a step";
        editor.redo();
        harness.advance(0.5);
        EXPECT_TRUE(documentOf(controller).pixels == edited.pixels);
    } else {
        // Nothing of the tool's in the photo is left to undo: the key leaves
        // the photo as it is. The button says so, but for a stroke that
        // waits for Apply, a step of its own that Undo takes back.
        EXPECT_EQ(controller.canvasControls().historyPanel()->undoButton().isEnabled(),
                  GetParam().menu == PhotoEditorMenuType::KBrushes);
        harness.key(ui::Key::KLetter, ui::KControlModifier, "z");
        harness.advance(0.5);
        EXPECT_TRUE(documentOf(controller).pixels == edited.pixels);
    }

    // Saving writes a new file with the photo's EXIF data; the original stays.
    const fs::path saved = platform::picturesFolder() / "river_boats-edited.jpg";
    harness.key(ui::Key::KLetter, ui::KControlModifier, "s");
    harness.advance(0.4);
    ASSERT_TRUE(harness.tapText("Save")) << "Ctrl+S opens the save panel";
    ASSERT_TRUE(runUntil(harness, [&] { return !controller.saving().isSaving() && fs::exists(saved); }))
        << controller.saving().lastFailure();
    const std::vector<std::uint8_t> savedBytes = *base::readFile(saved);
    const std::string camera = "PENTAX Optio 430";
    EXPECT_NE(std::search(savedBytes.begin(), savedBytes.end(), camera.begin(), camera.end()), savedBytes.end())
        << "the saved photo keeps its camera's EXIF data";
    EXPECT_EQ(*base::readFile(photo), photoBytes) << "the original is untouched";
    EXPECT_GT(keptShare(savedBytes, before, edited, GetParam().menu == PhotoEditorMenuType::KMoveMe), 0.9)
        << "the step survives saving";
    if (ui::AlertView* alert = ui::AlertView::topmost())
        alert->dismissWithButton(0);
    if (GetParam().menu == PhotoEditorMenuType::KMoveMe) {
        ASSERT_NO_FATAL_FAILURE(expectMergeGoesBackToTheLasso(harness, controller));
    }
    delegate.applicationWillTerminate();
}

constexpr Leaving kLeavings[] = {
    {"RetouchKilled", "retouch", PhotoEditorMenuType::KRetouch, "kill"},
    {"RetouchClosed", "retouch", PhotoEditorMenuType::KRetouch, "close"},
    {"CloneStampKilled", "clonestamp", PhotoEditorMenuType::KClonestamp, "kill"},
    {"MoveMeKilled", "moveme", PhotoEditorMenuType::KMoveMe, "kill"},
    {"BrushesKilledWithAStrokeUnapplied", "brushes", PhotoEditorMenuType::KBrushes, "kill", false},
    {"RetouchClosedAndContinuedAtTwiceTheScale", "retouch", PhotoEditorMenuType::KRetouch, "close", true, 2.0},
    // Sharing applies the step first: it is the photo's, not the tool's.
    {"RetouchKilledWhileItsMailIsMade", "retouch", PhotoEditorMenuType::KRetouch, "kill-sharing", false},
    {"RetouchKilledAfterItsMailWasHandedOver", "retouch", PhotoEditorMenuType::KRetouch, "kill-mailed", false},
};
INSTANTIATE_TEST_SUITE_P(Leaving, ContinueAfterLeaving, ::testing::ValuesIn(kLeavings),
                         [](const auto& info) { return std::string(info.param.name); });

/// Sets the value of elements `key` of a session document: the first one,
/// or every one. Answers how many it changed.
int setValues(const fs::path& document, const std::string& key, const std::string& value, bool every)
{
    const std::vector<std::uint8_t> bytes = *base::readFile(document);
    std::string text(bytes.begin(), bytes.end());
    int changed = 0;
    for (size_t at = text.find("<" + key + " "); at != std::string::npos; at = text.find("<" + key + " ", at + 1)) {
        const size_t start = text.find("value=\"", at) + 7;
        text.replace(start, text.find('"', start) - start, value);
        ++changed;
        if (!every)
            break;
    }
    std::ofstream(document, std::ios::binary | std::ios::trunc) << text;
    return changed;
}

/// Sets the value of the first element `key` after each `marker` of a
/// session document; answers how many it changed.
int setValuesAfter(const fs::path& document, const std::string& marker, const std::string& key,
                   const std::string& value)
{
    const std::vector<std::uint8_t> bytes = *base::readFile(document);
    std::string text(bytes.begin(), bytes.end());
    int changed = 0;
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        const size_t element = text.find("<" + key + " ", at);
        if (element == std::string::npos)
            break;
        const size_t start = text.find("value=\"", element) + 7;
        text.replace(start, text.find('"', start) - start, value);
        ++changed;
    }
    std::ofstream(document, std::ios::binary | std::ios::trunc) << text;
    return changed;
}

/// Replaces every `from` in a session document by `to`; answers how many.
int replaceText(const fs::path& document, const std::string& from, const std::string& to)
{
    const std::vector<std::uint8_t> bytes = *base::readFile(document);
    std::string text(bytes.begin(), bytes.end());
    int changed = 0;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
        ++changed;
    }
    std::ofstream(document, std::ios::binary | std::ios::trunc) << text;
    return changed;
}

/// Removes every undo file that the tool's steps in the session in `folder`
/// read to be taken back: the tiles as they were before the mark and before
/// the removal, which the photo shown does not need. Answers whether there
/// were any.
bool removeTheStepsUndoFiles(const fs::path& folder)
{
    const std::vector<std::uint8_t> bytes = *base::readFile(folder / "active.xml");
    const std::string text(bytes.begin(), bytes.end());
    const std::string undoAction = "name=\"undo_action\" type=\"TextureChangeAction\"";
    bool removed = false;
    for (size_t at = text.find(undoAction); at != std::string::npos; at = text.find(undoAction, at + 1)) {
        const size_t start = text.find("value=\"", text.find("<undo_file_index ", at)) + 7;
        const std::string number = text.substr(start, text.find('"', start) - start);
        if (number != "0")
            removed |= fs::remove(folder / ("unodata" + number));
    }
    return removed;
}

/// Removes the undo file of the session in `folder` that its tool's step
/// names first: the tile as it was before the mark, which the tool's start
/// names too and the picture shown does not need. Answers whether there was
/// one.
bool removeTheMarksStartTile(const fs::path& folder)
{
    const std::vector<std::uint8_t> bytes = *base::readFile(folder / "active.xml");
    const std::string text(bytes.begin(), bytes.end());
    for (size_t at = text.find("<undo_file_index "); at != std::string::npos;
         at = text.find("<undo_file_index ", at + 1)) {
        const size_t start = text.find("value=\"", at) + 7;
        const std::string number = text.substr(start, text.find('"', start) - start);
        if (number != "0")
            return fs::remove(folder / ("unodata" + number));
    }
    return false;
}

/// Gives the first tile step of the tool in `folder` an undo file of its
/// own, a copy of the tile before the removal, and removes the file that the
/// tool's start names for that tile: the step can be undone from its own
/// file, but the start can no longer be read back whole. Answers whether
/// there was such a step.
bool moveTheStartsTileIntoItsStep(const fs::path& folder)
{
    const fs::path document = folder / "active.xml";
    const std::vector<std::uint8_t> bytes = *base::readFile(document);
    std::string text(bytes.begin(), bytes.end());
    int highest = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (const std::string name = entry.path().filename().string(); name.starts_with("unodata"))
            highest = std::max(highest, std::atoi(name.c_str() + 7));
    for (size_t at = text.find("<undo_file_index "); at != std::string::npos;
         at = text.find("<undo_file_index ", at + 1)) {
        const size_t start = text.find("value=\"", at) + 7;
        const size_t end = text.find('"', start);
        const std::string number = text.substr(start, end - start);
        if (number == "0")
            continue;
        const std::string own = std::to_string(highest + 1);
        fs::copy_file(folder / ("unodata" + number), folder / ("unodata" + own));
        text.replace(start, end - start, own);
        std::ofstream(document, std::ios::binary | std::ios::trunc) << text;
        return fs::remove(folder / ("unodata" + number));
    }
    return false;
}

/// Damage done to the session of a Retouch run killed after its removal.
struct SessionDamage {
    const char* name;
    /// Changes the session in `folder`; answers whether it found what to change.
    std::function<bool(const fs::path& folder)> apply;
};

const SessionDamage kSessionDamages[] = {
    {"MainDocumentCutInHalf",
     [](const fs::path& folder) {
         fs::resize_file(folder / "main.xml", fs::file_size(folder / "main.xml") / 2);
         return true;
     }},
    {"LayerIndexNine",
     [](const fs::path& folder) {
         return setValues(folder / "active.xml", "layer_index", "9", true) +
                    setValues(folder / "main.xml", "layer_index", "9", true) > 0;
     }},
    {"AStepOnALayerIdThatIsNotThere",
     [](const fs::path& folder) {
         // The layers keep their ids; the removal's tile steps name another.
         return replaceText(folder / "active.xml", "type=\"TextureChangeAction\"",
                            "type=\"TextureChangeAction\" damaged=\"\"") > 0 &&
                setValuesAfter(folder / "active.xml", "damaged=\"\"", "layer_id", "12345") > 0;
     }},
    {"AnUnknownHistoryStep",
     [](const fs::path& folder) {
         // The tool's history names step 77 at the start, which it does not hold.
         return setValues(folder / "active.xml", "undo_to_id", "( 1 0 77 )", false) == 1;
     }},
    {"TextureIndexThreeHundred",
     [](const fs::path& folder) {
         return setValues(folder / "active.xml", "texture_index", "300", true) +
                    setValues(folder / "main.xml", "texture_index", "300", true) > 0;
     }},
    {"TilesThreeByAGridWhoseProductWraps",
     [](const fs::path& folder) {
         return setValues(folder / "main.xml", "num_w", "3", false) == 1 &&
                setValues(folder / "main.xml", "num_h", "1431655766", false) == 1;
     }},
    {"APictureFarToTheLeftOfItsGrid",
     [](const fs::path& folder) {
         // The document's picture: counts, tile side and grid stay sound.
         return setValues(folder / "main.xml", "image_startx", "-2147483000", false) == 1 &&
                setValues(folder / "main.xml", "image_width", "2147483647", false) == 1;
     }},
    {"ACanvasOfTwoToTheThirtyFirstLessOne",
     [](const fs::path& folder) { return setValues(folder / "main.xml", "canvas_width", "2147483647", false) == 1; }},
    {"AStateOfAnotherTool",
     [](const fs::path& folder) {
         return replaceText(folder / "active.xml", "TPhotoEditorToolState[TRetouchState]",
                            "TPhotoEditorToolState[TCropState]") > 0;
     }},
};

void PrintTo(const SessionDamage& damage, std::ostream* out) { *out << damage.name; }

class DamagedSession : public ::testing::TestWithParam<SessionDamage> {};

/// The session folders in `sessions`, in name order.
std::vector<fs::path> sessionFolders(const fs::path& sessions)
{
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(sessions))
        if (entry.is_directory())
            folders.push_back(entry.path());
    std::sort(folders.begin(), folders.end());
    return folders;
}

/// Rows of a picture, first and past the last.
struct Band {
    int top = 0;
    int bottom = 0;
};

/// The rows of the welcome screen's round buttons, found by their captions.
Band welcomeButtonsBand(platform::Harness& harness, const ui::Image& screen)
{
    Band band{static_cast<int>(screen.size().height), 0};
    for (const char* caption : {"Continue", "Gallery", "Camera", "Tutorials"})
        if (const ui::View* label = harness.findText(caption)) {
            const ui::Rect frame = label->convert(label->bounds(), nullptr);
            // The caption lies in the lower half of its round button.
            band.top = std::min(band.top, static_cast<int>(frame.y - 2 * frame.width));
            band.bottom = std::max(band.bottom, static_cast<int>(frame.y + frame.height + frame.width / 2));
        }
    return band;
}

/// The share of the pixels of two pictures of one size that differ, outside
/// the rows of `skipped`.
double shareOfPixelsThatDiffer(const ui::Image& a, const ui::Image& b, Band skipped = {})
{
    const std::vector<std::uint8_t> x = a.toRGBA();
    const std::vector<std::uint8_t> y = b.toRGBA();
    if (x.size() != y.size() || x.empty())
        return 1.0;
    const size_t rowBytes = static_cast<size_t>(a.size().width) * 4;
    size_t differing = 0;
    for (size_t i = 0; i < x.size(); i += 4)
        if (const int row = static_cast<int>(i / rowBytes); row < skipped.top || row >= skipped.bottom)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(x[i + c]) - int(y[i + c])) > 8) {
                ++differing;
                break;
            }
    return static_cast<double>(differing) / static_cast<double>(x.size() / 4);
}

// Continue on a damaged session says so and starts afresh; Undo and a
// history jump then find nothing to act on, and the session on disk is left
// as the damage left it, offered no more. The welcome screen comes back as it was before
// Continue was pressed.
TEST_P(DamagedSession, ContinueSaysSoAndUndoAndAHistoryJumpFindAFreshStart)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    KilledRun killed;
    ASSERT_NO_FATAL_FAILURE(killFirstRun(killed, samples, "retouch"));
    const fs::path photo = killed.files.path() / "river_boats.jpg";
    const std::vector<std::uint8_t> photoBytes = *base::readFile(samples / "photos" / "river_boats.jpg");
    const fs::path& sessionFolder = killed.sessionFolder;
    ASSERT_TRUE(GetParam().apply(sessionFolder)) << "the session holds what the damage changes";

    support::AppRun run;
    ASSERT_NO_FATAL_FAILURE(run.launch());
    platform::Harness& harness = run.harness();
    app::MainViewController& controller = run.controller();
    harness.advance(1.0);
    const ui::Image fresh = harness.screenshot();
    const std::vector<fs::path> launched = sessionFolders(sessionFolder.parent_path());
    ASSERT_TRUE(harness.tapText("Continue")) << "the welcome screen offers the last session";
    ASSERT_TRUE(support::runUntil(harness, [&] { return !controller.continuation().isRestoring(); }));
    harness.advance(0.5);
    EXPECT_NE(harness.findText("The last editing session could not be restored."), nullptr);
    harness.saveScreenshot(fs::path(::testing::TempDir()) / ("damaged-" + std::string(GetParam().name) + ".png"));
    EXPECT_EQ(controller.editor()->getImageWidth(), 0) << "a fresh start";
    EXPECT_EQ(controller.opening().imageProvider(), nullptr) << "no provider of a photo that is not open";
    harness.key(ui::Key::KLetter, ui::KControlModifier, "z");
    harness.advance(0.5);
    controller.history().revertToHistoryItem(0);
    harness.advance(0.5);
    EXPECT_EQ(controller.editor()->getImageWidth(), 0);
    if (ui::AlertView* alert = ui::AlertView::topmost())
        alert->dismissWithButton(0);
    harness.advance(0.5);
    EXPECT_NE(harness.findText("Gallery"), nullptr) << "the welcome screen is back";
    EXPECT_EQ(harness.findText("Continue"), nullptr) << "the refused session is offered no more";
    harness.advance(1.0);
    const ui::Image back = harness.screenshot();
    // Only the row of the welcome's buttons changes, without Continue.
    const double differing = shareOfPixelsThatDiffer(fresh, back, welcomeButtonsBand(harness, fresh));
    EXPECT_LT(differing, 0.001) << "the welcome screen as it was, not the editor's buttons over it";
    if (differing >= 0.001) {
        fresh.savePNG(fs::path(::testing::TempDir()) / ("welcome-fresh-" + std::string(GetParam().name) + ".png"));
        back.savePNG(fs::path(::testing::TempDir()) / ("welcome-back-" + std::string(GetParam().name) + ".png"));
    }
    EXPECT_EQ(sessionFolders(sessionFolder.parent_path()), launched)
        << "the refused session is kept until other work is opened, and the refusal makes no folder";
    EXPECT_EQ(*base::readFile(photo), photoBytes) << "the photo is untouched";
    run.delegate().applicationWillTerminate();
}

INSTANTIATE_TEST_SUITE_P(Continue, DamagedSession, ::testing::ValuesIn(kSessionDamages),
                         [](const auto& info) { return std::string(info.param.name); });

/// Grows every tile grid that the tool's queue in `folder` holds (its start,
/// its last picture and its named points) by `rows` rows of tiles, the
/// picture in it unchanged, and points the last tile step's redo at a tile
/// of the grown rows: the queue agrees with itself, but its Redo names a
/// tile the photo does not have. Answers whether it found both.
bool pointTheRedoPastThePhoto(const fs::path& folder, int rows)
{
    const fs::path document = folder / "active.xml";
    const std::vector<std::uint8_t> bytes = *base::readFile(document);
    std::string text(bytes.begin(), bytes.end());
    const auto valueAt = [&text](size_t element) {
        const size_t start = text.find("value=\"", element) + 7;
        return std::pair{start, text.find('"', start)};
    };
    int grids = 0;
    int tiles = 0;
    for (size_t at = text.find("<num_h "); at != std::string::npos; at = text.find("<num_h ", at + 1)) {
        const auto [hStart, hEnd] = valueAt(at);
        const int numH = std::atoi(text.c_str() + hStart);
        const size_t w = text.rfind("<num_w ", at);
        const int numW = std::atoi(text.c_str() + valueAt(w).first);
        const int side = std::atoi(text.c_str() + valueAt(text.find("<tex_size ", at)).first);
        const size_t reserved = text.rfind("<reserved_height ", at);
        if (w == std::string::npos || reserved == std::string::npos || numH <= 0 || side < 2)
            return false;
        text.replace(hStart, hEnd - hStart, std::to_string(numH + rows));
        const auto [rStart, rEnd] = valueAt(reserved);
        text.replace(rStart, rEnd - rStart, std::to_string((numH + rows) * (side - 1) + 1));
        tiles = numW * numH;
        ++grids;
    }
    const size_t redo = text.rfind("name=\"redo_action\" type=\"TextureChangeAction\"");
    if (grids == 0 || redo == std::string::npos)
        return false;
    const auto [iStart, iEnd] = valueAt(text.find("<texture_index ", redo));
    text.replace(iStart, iEnd - iStart, std::to_string(tiles + 1));
    std::ofstream(document, std::ios::binary | std::ios::trunc) << text;
    return true;
}

// A tool's own Undo and Redo walk its records one by one, on the photo as
// it is. A session whose tool queue agrees with itself but names a tile the
// photo does not have comes back; its Undo is taken, and the Redo that
// would reach that tile is refused with the damaged session's message: the
// photo stays as the Undo left it and the program goes on.
TEST(DamagedSessionInATool, ItsOwnUndoThenARedoPastThePhotoSaysSoAndKeepsThePhoto)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    KilledRun killed;
    ASSERT_NO_FATAL_FAILURE(killFirstRun(killed, samples, "retouch"));
    const Document before = Document::read(killed.files.path() / "before");
    ASSERT_TRUE(pointTheRedoPastThePhoto(killed.sessionFolder, 3)) << "the session holds a tool step";

    support::AppRun run;
    RetouchPhotoEditorTool* retouch = nullptr;
    ASSERT_NO_FATAL_FAILURE(continueInTool(run, PhotoEditorMenuType::KRetouch, retouch));
    platform::Harness& harness = run.harness();
    app::MainViewController& controller = run.controller();
    ASSERT_EQ(ui::AlertView::topmost(), nullptr) << "the session is restored";
    app::HistoryMenuViewController* panel = controller.canvasControls().historyPanel();
    ASSERT_TRUE(panel->undoButton().isEnabled());
    harness.key(ui::Key::KLetter, ui::KControlModifier, "z");
    harness.advance(0.6);
    if (ui::AlertView* alert = ui::AlertView::topmost()) {
        ADD_FAILURE() << "the Undo told: " << alert->message();
        alert->dismissWithButton(0);
    }
    ASSERT_TRUE(panel->redoButton().isEnabled());
    const Document undone = documentOf(controller);
    ASSERT_EQ(undone.pixels.size(), before.pixels.size());

    harness.key(ui::Key::KLetter, ui::KShiftModifier | ui::KControlModifier, "z");
    harness.advance(0.6);
    harness.saveScreenshot(fs::path(::testing::TempDir()) / "damaged-tool-redo.png");
    ui::AlertView* alert = ui::AlertView::topmost();
    ASSERT_NE(alert, nullptr) << "the Redo is refused";
    EXPECT_EQ(alert->message(), "The last editing session could not be restored.");
    alert->dismissWithButton(0);
    harness.advance(0.5);
    EXPECT_EQ(controller.editor()->getActiveMenu(), PhotoEditorMenuType::KRetouch) << "the tool stays";
    EXPECT_TRUE(documentOf(controller).pixels == undone.pixels) << "the photo is as the Undo left it";
    EXPECT_FALSE(panel->redoButton().isEnabled()) << "the step it cannot reach is not offered again";
    // The program goes on: the tool is left, and the desktop answers.
    controller.toolSwitching().onDesktopPressed();
    harness.advance(1.0);
    if (ui::AlertView* told = ui::AlertView::topmost()) {
        ADD_FAILURE() << "leaving told: " << told->message();
        told->dismissWithButton(0);
    }
    EXPECT_EQ(controller.editor()->getActiveMenu(), PhotoEditorMenuType::KDesktop);
    run.delegate().applicationWillTerminate();
}

// The first Continue of a session whose earlier step lost its file, run as
// a process of its own so that the next Continue can take the session.
TEST(ContinueWithAnEarlierStepsFileGone, DISABLED_FirstContinue)
{
    const char* runFolder = std::getenv(kRunFolderVariable);
    const char* folder = std::getenv("BRELVO_CONTINUE_SESSION");
    if (!runFolder || !folder || !support::enterParentHome())
        GTEST_SKIP() << "started by the Continue test only";
    const fs::path files(runFolder);
    const fs::path sessionFolder(folder);
    const Document edited = Document::read(files / "edited");
    support::AppRun run;
    ASSERT_NO_FATAL_FAILURE(run.launchAndContinue());
    platform::Harness& harness = run.harness();
    app::MainViewController& controller = run.controller();
    harness.advance(0.5);
    EXPECT_EQ(harness.findText("The last editing session could not be restored."), nullptr);
    EXPECT_EQ(ui::AlertView::topmost(), nullptr);
    harness.saveScreenshot(fs::path(::testing::TempDir()) / "continued-earlier-file-gone.png");
    const Document restored = documentOf(controller);
    ASSERT_EQ(restored.width, edited.width);
    ASSERT_EQ(restored.height, edited.height);
    EXPECT_TRUE(restored.pixels == edited.pixels) << "the photo as it was left";
    EXPECT_EQ(restored.activeMenu, static_cast<int>(PhotoEditorMenuType::KRetouch));

    // Undo goes back step by step until it reaches the step whose file
    // has gone; that one is refused and the photo stays as it is.
    const auto refusal = [&](const char* how, const std::function<void()>& go) {
        const std::vector<std::uint8_t> shown = documentOf(controller).pixels;
        go();
        EXPECT_TRUE(runUntil(harness, [&] { return !controller.history().isReverting(); }));
        harness.advance(0.5);
        ui::AlertView* alert = ui::AlertView::topmost();
        if (!alert)
            return false;
        EXPECT_EQ(alert->message(), "The history step could not be restored.") << how;
        harness.saveScreenshot(fs::path(::testing::TempDir()) / (std::string("earlier-file-gone-") + how + ".png"));
        alert->dismissWithButton(0);
        harness.advance(0.3);
        EXPECT_TRUE(documentOf(controller).pixels == shown) << how << ": the photo stays";
        return true;
    };
    bool refused = false;
    for (int step = 0; step < 4 && !refused; ++step)
        refused = refusal("undo", [&] { harness.key(ui::Key::KLetter, ui::KControlModifier, "z"); });
    EXPECT_TRUE(refused) << "Undo reaches the step and says it cannot be restored";
    const ui::Button& undo = controller.canvasControls().historyPanel()->undoButton();
    EXPECT_FALSE(undo.isEnabled()) << "Undo no longer offers the step it cannot reach";
    EXPECT_TRUE(refusal("jump", [&] { controller.history().revertToHistoryItem(0); }))
        << "the history's first step is refused too";

    // Leaving the tool would take its changes back to the photo that the
    // missing file holds: every road that drops them says so once, and the
    // tool stays as it was, with nothing of the switch begun.
    Settings& options = Settings::sharedSettings();
    const bool prompt = options.alwaysShowUnapplidedChangesDialog();
    struct Road {
        const char* name;
        bool prompt;
        std::function<void()> go;
    };
    const Road roads[] = {
        {"ring", false, [&] { controller.onToolButton(PhotoEditorMenuType::KToneAndColor); }},
        {"desktop", false, [&] { controller.toolSwitching().onDesktopPressed(); }},
        {"question-no", true, [&] { controller.onToolButton(PhotoEditorMenuType::KBrushes); }},
        {"selector", false, [&] { controller.toolSwitching().onSelectToolButton(
                                      static_cast<double>(PhotoEditorMenuType::KMagicCrop)); }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        options.setAlwaysShowUnapplidedChangesDialog(road.prompt);
        const std::vector<std::uint8_t> shown = documentOf(controller).pixels;
        const bool undoLit = undo.isEnabled();
        bool asked = false;
        platform::RunLoop::main().post([&asked] {
            if (settings::CustomAlert* question = settings::CustomAlert::topmost()) {
                asked = true;
                question->handleKey(true);  // No: the changes go
            }
        });
        road.go();
        harness.advance(0.5);
        EXPECT_TRUE(!asked || road.prompt) << "asked only with the question on";
        ui::AlertView* alert = ui::AlertView::topmost();
        ASSERT_NE(alert, nullptr) << "the user is told";
        EXPECT_EQ(alert->message(), "The changes could not be undone.");
        harness.saveScreenshot(fs::path(::testing::TempDir()) / (std::string("earlier-file-gone-leave-") + road.name + ".png"));
        alert->dismissWithButton(0);
        harness.advance(0.3);
        EXPECT_EQ(ui::AlertView::topmost(), nullptr) << "told once";
        EXPECT_EQ(controller.editor()->getActiveMenu(), PhotoEditorMenuType::KRetouch) << "the tool stays";
        EXPECT_EQ(undo.isEnabled(), undoLit) << "with its steps as they were";
        EXPECT_EQ(controller.waitingCursors().progressView(), nullptr) << "no cursor stays up";
        EXPECT_TRUE(documentOf(controller).pixels == shown) << "the photo stays";
    }
    options.setAlwaysShowUnapplidedChangesDialog(prompt);
    // Ctrl+Z does what the dark button does: nothing, and tells nothing again.
    EXPECT_FALSE(refusal("undo-after", [&] { harness.key(ui::Key::KLetter, ui::KControlModifier, "z"); }));
    EXPECT_TRUE(fs::exists(sessionFolder / "main.xml")) << "the session stays";
    fs::create_directories(files / "left");
    documentOf(controller).write(files / "left");
    run.delegate().applicationWillTerminate();
}

// A session whose current photo is whole but whose steps have lost the undo
// files that take them back is restored: the photo comes back pixel for
// pixel. Undo of the removal, in the tool and through the history, says it
// cannot go there and leaves the photo as it is, and the session is still
// there for the next Continue, which brings the photo back as it was left.
TEST(ContinueWithAnEarlierStepsFileGone, RestoresThePhotoAndRefusesOnlyThatStep)
{
    BRELVO_KILL_FIRST_RUN(killed, "retouch");
    auto& [home, files, edited, sessionFolder] = killed;
    ASSERT_TRUE(removeTheStepsUndoFiles(sessionFolder));

    const int status = support::runTestInChild(
        "ContinueWithAnEarlierStepsFileGone.DISABLED_FirstContinue",
        {std::string(kRunFolderVariable) + "=" + files.path().string(),
         "BRELVO_CONTINUE_SESSION=" + sessionFolder.string()});
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first Continue: " << status;

    // The next Continue finds the session and the photo again.
    support::AppRun run;
    ASSERT_NO_FATAL_FAILURE(continueTheSession(run));
    EXPECT_EQ(ui::AlertView::topmost(), nullptr) << "the second Continue shows no message";
    const Document again = documentOf(run.controller());
    const Document left = Document::read(files.path() / "left");
    EXPECT_EQ(again.width, edited.width);
    ASSERT_FALSE(left.pixels.empty());
    EXPECT_TRUE(again.pixels == left.pixels) << "the second Continue brings the photo as the first left it";
    run.delegate().applicationWillTerminate();
}

// A restored tool whose start lost a tile file. Leaving it reads only what
// taking back the steps still made needs: nothing once the tool's Undo has
// taken every step back, and the steps' own files otherwise. When the file
// gone is also the one the mark's step names (the tile before it was
// marked), the mark is taken back by clearing it where it lies: it changed
// no colour, so the photo shown has the start's colours. Either way the tool
// is left without a word, the photo is the one before the removal with no
// mark on it, and the photo's history is as it was.
struct StartsFileGone {
    const char* name;
    /// The file gone is the mark's too; else the step has a copy of its own.
    bool markNeedsIt;
    /// Steps the tool's Undo takes back before leaving; -1: every one.
    int undos;
    /// The first run: "retouch", or "retouch-refined" (the mark refined
    /// before the removal).
    const char* tool = "retouch";
    /// The session as one written before steps were kept as marks only: no
    /// step can be taken back without its file, and leaving is refused.
    bool olderSession = false;
};

const StartsFileGone kStartsFilesGone[] = {
    {"UndoneFirst", false, -1},
    {"StepsStillMade", false, 0},
    {"MarkNeedsIt_RemovalUndone", true, 1},
    {"MarkNeedsIt_MarkUndoneToo", true, -1},
    {"Refined_MarkNeedsIt_RemovalUndone", true, 1, "retouch-refined"},
    {"Refined_MarkNeedsIt_AllUndone", true, -1, "retouch-refined"},
    {"OlderSession_MarkNeedsIt_RemovalUndone", true, 1, "retouch", true},
};

/// Removes every "marks_only" of the session document `document`, as a
/// session written before the key reads; answers how many it removed.
int removeMarksOnly(const fs::path& document)
{
    const std::vector<std::uint8_t> bytes = *base::readFile(document);
    std::string text(bytes.begin(), bytes.end());
    int removed = 0;
    for (size_t at = text.find("<marks_only "); at != std::string::npos; at = text.find("<marks_only ", at)) {
        size_t end = text.find("/>", at) + 2;
        while (end < text.size() && (text[end] == '\n' || text[end] == ' '))
            ++end;
        text.erase(at, end - at);
        ++removed;
    }
    std::ofstream(document, std::ios::binary | std::ios::trunc) << text;
    return removed;
}

class AStartsFileGone : public ::testing::TestWithParam<StartsFileGone> {};

TEST_P(AStartsFileGone, TheToolIsLeftFromItsStepsOwnFiles)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    const StartsFileGone& row = GetParam();
    KilledRun killed;
    ASSERT_NO_FATAL_FAILURE(killFirstRun(killed, samples, row.tool));
    const Document before = Document::read(killed.files.path() / "before");
    ASSERT_FALSE(before.pixels.empty());
    ASSERT_TRUE(row.markNeedsIt ? removeTheMarksStartTile(killed.sessionFolder)
                                : moveTheStartsTileIntoItsStep(killed.sessionFolder));
    if (row.olderSession) {
        ASSERT_GT(removeMarksOnly(killed.sessionFolder / "active.xml"), 0);
    }

    support::AppRun run;
    RetouchPhotoEditorTool* retouch = nullptr;
    ASSERT_NO_FATAL_FAILURE(continueInTool(run, PhotoEditorMenuType::KRetouch, retouch));
    platform::Harness& harness = run.harness();
    app::MainViewController& controller = run.controller();
    ASSERT_EQ(ui::AlertView::topmost(), nullptr) << "the session is restored";
    const int history = controller.editor()->getHistoryCount();
    app::HistoryMenuViewController* panel = controller.canvasControls().historyPanel();
    ASSERT_TRUE(panel->undoButton().isEnabled());
    for (int step = 0; step < (row.undos < 0 ? 4 : row.undos) && panel->undoButton().isEnabled(); ++step) {
        harness.key(ui::Key::KLetter, ui::KControlModifier, "z");
        harness.advance(0.6);
        if (ui::AlertView* alert = ui::AlertView::topmost()) {
            ADD_FAILURE() << "undo " << step + 1 << " told: " << alert->message();
            alert->dismissWithButton(0);
        }
    }
    if (row.undos < 0) {
        EXPECT_FALSE(panel->undoButton().isEnabled()) << "every step undone";
        EXPECT_EQ(controller.editor()->performAction(PhotoEditorActionId::KHasSelection, 0, 0), 0)
            << "the mark taken back with its step";
    }
    if (row.undos != 0) {
        EXPECT_TRUE(panel->redoButton().isEnabled());
    }
    harness.saveScreenshot(fs::path(::testing::TempDir()) /
                           (std::string("starts-file-gone-") + row.name + "-undone.png"));

    controller.onToolButton(PhotoEditorMenuType::KClonestamp);
    harness.advance(1.0);
    harness.saveScreenshot(fs::path(::testing::TempDir()) /
                           (std::string("starts-file-gone-") + row.name + "-left.png"));
    if (row.olderSession) {
        // Its mark cannot be told from a change of colour: as before.
        ui::AlertView* alert = ui::AlertView::topmost();
        ASSERT_NE(alert, nullptr) << "leaving is refused";
        EXPECT_EQ(alert->message(), "The changes could not be undone.");
        alert->dismissWithButton(0);
        harness.advance(0.5);
        EXPECT_EQ(controller.editor()->getActiveMenu(), PhotoEditorMenuType::KRetouch) << "the tool stays";
        EXPECT_EQ(controller.editor()->getHistoryCount(), history) << "nothing recorded";
        run.delegate().applicationWillTerminate();
        return;
    }
    if (ui::AlertView* alert = ui::AlertView::topmost()) {
        ADD_FAILURE() << "told: " << alert->message();
        alert->dismissWithButton(0);
    }
    EXPECT_EQ(controller.editor()->getActiveMenu(), PhotoEditorMenuType::KClonestamp) << "the ring leaves the tool";
    controller.toolSwitching().onDesktopPressed();
    harness.advance(1.0);
    harness.saveScreenshot(fs::path(::testing::TempDir()) /
                           (std::string("starts-file-gone-") + row.name + "-desktop.png"));
    EXPECT_EQ(ui::AlertView::topmost(), nullptr);
    EXPECT_EQ(controller.editor()->getActiveMenu(), PhotoEditorMenuType::KDesktop);
    EXPECT_EQ(controller.editor()->getHistoryCount(), history) << "nothing recorded";
    // The removal is taken back: of the pixels it changed by much, hardly
    // any still differ from the photo before it. The mark, which the photo
    // before the removal holds in its alpha, has gone.
    const Document left = documentOf(controller);
    ASSERT_EQ(left.pixels.size(), before.pixels.size());
    std::size_t differing = 0;
    std::size_t markedBefore = 0;
    std::size_t markedLeft = 0;
    for (std::size_t i = 0; i + 3 < left.pixels.size(); i += 4) {
        differing += std::abs(left.pixels[i] - before.pixels[i]) + std::abs(left.pixels[i + 1] - before.pixels[i + 1]) +
                         std::abs(left.pixels[i + 2] - before.pixels[i + 2]) > 40;
        markedBefore += before.pixels[i + 3] != 255;
        markedLeft += left.pixels[i + 3] != 255;
    }
    EXPECT_LT(differing, left.pixels.size() / 4 / 1000) << "the photo as before the removal";
    EXPECT_GT(markedBefore, 1000u) << "the photo before the removal is marked";
    EXPECT_EQ(markedLeft, 0u) << "no mark is left on the photo";
    run.delegate().applicationWillTerminate();
}

INSTANTIATE_TEST_SUITE_P(Continue, AStartsFileGone, ::testing::ValuesIn(kStartsFilesGone),
                         [](const auto& info) { return std::string(info.param.name); });

/// The undo files of the last step of the tool's session in `folder`
/// removed: the tiles as they were before it. Answers how many it removed,
/// and in `overEarlier` whether one of them is a tile as an earlier step
/// left it (not as the tool's start had it).
int removeTheLastStepsUndoFiles(const fs::path& folder, bool& overEarlier)
{
    const std::vector<std::uint8_t> bytes = *base::readFile(folder / "active.xml");
    const std::string text(bytes.begin(), bytes.end());
    // Each record begins with its "is_check_point"; a step begins at a
    // record that is one.
    std::vector<size_t> records;
    for (size_t at = text.find("<is_check_point "); at != std::string::npos;
         at = text.find("<is_check_point ", at + 1))
        records.push_back(at);
    records.push_back(text.size());
    const auto fileOf = [&](size_t from, size_t to, const std::string& key) -> std::string {
        const size_t action = text.find("name=\"" + key + "\" type=\"TextureChangeAction\"", from);
        if (action == std::string::npos || action >= to)
            return {};
        const size_t start = text.find("value=\"", text.find("<undo_file_index ", action)) + 7;
        return text.substr(start, text.find('"', start) - start);
    };
    size_t lastStep = 0;
    for (size_t i = 0; i + 1 < records.size(); ++i)
        if (text.compare(text.find("value=\"", records[i]) + 7, 1, "1") == 0)
            lastStep = i;
    std::set<std::string> earlierOutcomes;
    for (size_t i = 0; i < lastStep; ++i)
        earlierOutcomes.insert(fileOf(records[i], records[i + 1], "redo_action"));
    int removed = 0;
    overEarlier = false;
    for (size_t i = lastStep; i + 1 < records.size(); ++i) {
        const std::string number = fileOf(records[i], records[i + 1], "undo_action");
        if (number.empty() || number == "0")
            continue;
        overEarlier |= earlierOutcomes.contains(number);
        removed += fs::remove(folder / ("unodata" + number));
    }
    return removed;
}

// A restored Retouch with two marks, the second's undo files gone. Where
// the second lasso marked tiles that the first left unmarked, Undo clears
// it in place: the photo is the one after the first lasso, mark and colour.
// Across the first mark, what the tile held before the second lasso is
// known only from the file that has gone: Undo is refused, the photo
// staying as it is. Either way the tool is left without a word.
struct LaterMarksFileGone {
    const char* name;
    const char* tool;
    bool takenBack;
};

const LaterMarksFileGone kLaterMarksFilesGone[] = {
    {"ElsewhereOnThePhoto", "retouch-two-marks", true},
    {"AcrossTheFirstMark", "retouch-two-marks-over", false},
};

class ALaterMarksFileGone : public ::testing::TestWithParam<LaterMarksFileGone> {};

TEST_P(ALaterMarksFileGone, ItIsTakenBackWhereTheTilesHadNoMark)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    const LaterMarksFileGone& row = GetParam();
    KilledRun killed;
    ASSERT_NO_FATAL_FAILURE(killFirstRun(killed, samples, row.tool));
    const Document before = Document::read(killed.files.path() / "before");
    ASSERT_FALSE(before.pixels.empty());
    bool overEarlier = false;
    ASSERT_GT(removeTheLastStepsUndoFiles(killed.sessionFolder, overEarlier), 0);
    ASSERT_EQ(overEarlier, !row.takenBack) << "the second lasso's tiles";

    support::AppRun run;
    RetouchPhotoEditorTool* retouch = nullptr;
    ASSERT_NO_FATAL_FAILURE(continueInTool(run, PhotoEditorMenuType::KRetouch, retouch));
    platform::Harness& harness = run.harness();
    app::MainViewController& controller = run.controller();
    ASSERT_EQ(ui::AlertView::topmost(), nullptr) << "the session is restored";
    EXPECT_TRUE(documentOf(controller).pixels == killed.edited.pixels) << "both marks restored";
    const int history = controller.editor()->getHistoryCount();

    harness.key(ui::Key::KLetter, ui::KControlModifier, "z");
    harness.advance(0.6);
    harness.saveScreenshot(fs::path(::testing::TempDir()) / (std::string("later-mark-gone-") + row.name + ".png"));
    ui::AlertView* alert = ui::AlertView::topmost();
    if (row.takenBack) {
        EXPECT_EQ(alert, nullptr) << "told: " << (alert ? alert->message() : "");
        const Document undone = documentOf(controller);
        EXPECT_TRUE(undone.pixels == before.pixels) << "the photo with the first mark only";
        EXPECT_EQ(controller.editor()->performAction(PhotoEditorActionId::KHasSelection, 0, 0), 1)
            << "the first mark stays";
    } else {
        ASSERT_NE(alert, nullptr) << "Undo is refused";
        EXPECT_EQ(alert->message(), "The history step could not be restored.");
        alert->dismissWithButton(0);
        harness.advance(0.3);
        EXPECT_TRUE(documentOf(controller).pixels == killed.edited.pixels) << "the photo stays";
    }
    if (ui::AlertView* left = ui::AlertView::topmost())
        left->dismissWithButton(0);

    // Leaving takes every mark back to the start, whose tiles had none:
    // cleared in place wherever a file has gone, either way.
    controller.onToolButton(PhotoEditorMenuType::KClonestamp);
    harness.advance(1.0);
    alert = ui::AlertView::topmost();
    EXPECT_EQ(alert, nullptr) << "told: " << (alert ? alert->message() : "");
    EXPECT_EQ(controller.editor()->getActiveMenu(), PhotoEditorMenuType::KClonestamp) << "the ring leaves the tool";
    std::size_t marked = 0;
    std::size_t colours = 0;
    const Document left = documentOf(controller);
    ASSERT_EQ(left.pixels.size(), before.pixels.size());
    for (std::size_t i = 0; i + 3 < left.pixels.size(); i += 4) {
        marked += left.pixels[i + 3] != 255;
        colours += left.pixels[i] != before.pixels[i] || left.pixels[i + 1] != before.pixels[i + 1] ||
                   left.pixels[i + 2] != before.pixels[i + 2];
    }
    EXPECT_EQ(marked, 0u) << "no mark is left on the photo";
    EXPECT_EQ(colours, 0u) << "the colours are the photo's";
    EXPECT_EQ(controller.editor()->getHistoryCount(), history) << "nothing recorded";
    run.delegate().applicationWillTerminate();
}

INSTANTIATE_TEST_SUITE_P(Continue, ALaterMarksFileGone, ::testing::ValuesIn(kLaterMarksFilesGone),
                         [](const auto& info) { return std::string(info.param.name); });

// A restored Retouch with two marks: the remove and refine buttons stand
// beside the mark on Continue, and still after Undo back to the first mark
// and Redo forward to the second, as they do in a run never interrupted.
TEST(ARestoredMark, KeepsItsButtonsThroughUndoAndRedo)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    KilledRun killed;
    ASSERT_NO_FATAL_FAILURE(killFirstRun(killed, samples, "retouch-two-marks"));

    support::AppRun run;
    ASSERT_NO_FATAL_FAILURE(continueTheSession(run));
    platform::Harness& harness = run.harness();
    app::MainViewController& controller = run.controller();
    ASSERT_EQ(ui::AlertView::topmost(), nullptr) << "the session is restored";
    ASSERT_EQ(controller.editor()->getActiveMenu(), PhotoEditorMenuType::KRetouch);
    auto* menu = dynamic_cast<RetouchPhotoEditorGLMenu*>(PhotoEditorImpl::sharedInstance()->getCurrentTool()->getGLMenu());
    ASSERT_NE(menu, nullptr);
    const auto buttonsShown = [&] { return menu->getOptimizePanel() && menu->getOptimizePanel()->isOpened(); };
    EXPECT_TRUE(buttonsShown()) << "on Continue";

    const std::pair<const char*, unsigned> steps[] = {{"undo", ui::KControlModifier},
                                                       {"redo", ui::KControlModifier | ui::KShiftModifier}};
    for (const auto& [name, modifiers] : steps) {
        harness.key(ui::Key::KLetter, modifiers, "z");
        harness.advance(0.6);
        harness.saveScreenshot(fs::path(::testing::TempDir()) / (std::string("restored-mark-") + name + ".png"));
        ASSERT_EQ(ui::AlertView::topmost(), nullptr) << name;
        EXPECT_EQ(controller.editor()->performAction(PhotoEditorActionId::KHasSelection, 0, 0), 1)
            << "a mark stands after " << name;
        EXPECT_TRUE(buttonsShown()) << "the buttons follow the mark after " << name;
    }
    run.delegate().applicationWillTerminate();
}

// A photo handed over on a full disk does not open; the earlier session
// stays and Continue brings it back. Once there is room, the continued
// photo's next step is applied: the tiles of the photo that did not open are
// given up with it, neither tried again under the continued session's
// applies nor written anywhere afterwards.
TEST(ContinueAfterAFailedOpening, TheContinuedPhotoAppliesOnceThereIsRoom)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    const std::shared_ptr<support::FailingUndoData> disk = support::FailingUndoData::install();
    KilledRun killed;
    ASSERT_NO_FATAL_FAILURE(killFirstRun(killed, samples, "retouch"));
    const fs::path second = killed.files.path() / "second.jpg";
    fs::copy_file(samples / "photos" / "river_boats.jpg", second);

    std::vector<std::string> messages;
    ui::AlertView::setModalResponder([&](ui::AlertView& alert) {
        messages.push_back(alert.message());
        alert.dismissWithButton(0);
    });
    const auto closeAlerts = [&] {
        while (ui::AlertView* alert = ui::AlertView::topmost()) {
            messages.push_back(alert->message());
            alert->dismissWithButton(0);
        }
    };
    support::AppRun run;
    ASSERT_NO_FATAL_FAILURE(run.launch());
    platform::Harness& harness = run.harness();
    app::MainViewController& controller = run.controller();
    harness.advance(1.0);
    const fs::path startup = *UndoDataManager::instance().getSessionDirectory();

    disk->failFrom(1, true);
    ASSERT_TRUE(controller.opening().openImageFromURL(second));
    ASSERT_TRUE(runUntil(harness, [&] {
        closeAlerts();
        return !controller.opening().isOpening() && controller.backgroundTasks().busyCount() == 0;
    }));
    harness.advance(0.5);
    closeAlerts();
    EXPECT_GT(disk->failures(), 0);
    ASSERT_EQ(messages, std::vector<std::string>{"Not enough free disk space"});
    disk->heal();
    disk->watch(startup);
    messages.clear();

    ASSERT_TRUE(harness.tapText("Continue")) << "the earlier session is still offered";
    ASSERT_TRUE(runUntil(harness, [&] { return !controller.continuation().isRestoring(); }));
    harness.advance(1.0);
    PhotoEditor& editor = *controller.editor();
    ASSERT_GT(editor.getImageWidth(), 0) << "the earlier photo is back";
    const int history = editor.getHistoryCount();
    harness.key(ui::Key::KEnter);
    ASSERT_TRUE(runUntil(harness, [&] {
        closeAlerts();
        return editor.getHistoryCount() > history && controller.backgroundTasks().busyCount() == 0;
    })) << "Enter applied the step";
    harness.advance(1.0);
    closeAlerts();
    UndoDataManager::instance().flushCache();
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? std::string() : messages.front());
    EXPECT_TRUE(UndoDataManager::instance().flushCacheAndConfirm()) << "every file is on disk";
    EXPECT_EQ(disk->watchedWrites(), 0) << "nothing of the photo that did not open is written";
    ui::AlertView::setModalResponder({});
    run.delegate().applicationWillTerminate();
}

/// After a kill, Continue and one step applied, the desktop tool's record of
/// the photo holds the editor's own layers and a history the desktop tool
/// owns, and reading and writing the session logs no warning.
TEST(ContinueAfterLeaving, TheRestoredHistoryBelongsToTheDesktopToolAndLogsNoWarning)
{
    BRELVO_KILL_FIRST_RUN(killed, "retouch");

    WarningLog log;
    support::AppRun run;
    RetouchPhotoEditorTool* retouch = nullptr;
    ASSERT_NO_FATAL_FAILURE(continueInTool(run, PhotoEditorMenuType::KRetouch, retouch));
    platform::Harness& harness = run.harness();
    app::MainViewController& controller = run.controller();
    ASSERT_TRUE(enterApplies(harness, controller)) << "Enter applied the removal";
    harness.advance(1.0);
    {
        const GLLock::Scope gl;
        auto* desktop = dynamic_cast<DesktopPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getDesktopTool());
        ASSERT_NE(desktop, nullptr);
        const PhotoEditorImage* record = desktop->getImages().getCurrentImage();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->layers, PhotoEditorImpl::sharedInstance()->getLayerArray());
        ASSERT_NE(desktop->currentQueue(), nullptr);
        EXPECT_EQ(desktop->currentQueue()->getOwner(), desktop);
        const auto* sessions = dynamic_cast<SessionManagerImpl*>(SessionManagerImpl::instance());
        ASSERT_NE(sessions, nullptr);
        const std::string main = sessions->mainText();
        EXPECT_NE(main.find("name=\"layers\""), std::string::npos) << "the record keeps its layers in the session";
    }
    UndoDataManager::instance().flushCache();
    run.delegate().applicationWillTerminate();
    const std::vector<std::string> warnings = log.stop();
    EXPECT_TRUE(warnings.empty()) << warnings.size() << " warnings, the first: " << warnings.front();
}

// A run killed on the desktop at the middle row of its history, with a
// step on either side, comes back there with Undo and Redo lit, and the
// keys walk the restored history both ways.
TEST(ContinueOnTheDesktop, UndoAndRedoWalkTheRestoredHistory)
{
    BRELVO_KILL_FIRST_RUN(killed, "desktop");
    const auto& [home, files, edited, sessionFolder] = killed;
    std::map<std::string, std::pair<int, int>> seen;
    std::ifstream buttons(files.path() / "buttons.txt");
    for (std::string when; buttons >> when;)
        buttons >> seen[when].first >> seen[when].second;
    const std::pair<int, int> undoOnly{1, 0};
    const std::pair<int, int> both{1, 1};
    EXPECT_EQ(seen["desktop"], undoOnly) << "switched to the desktop after two steps";
    EXPECT_EQ(seen["middle"], both) << "at the middle row, before the kill";
    const Document opened = Document::read(files.path() / "opened");
    const Document last = Document::read(files.path() / "before");
    ASSERT_FALSE(last.pixels == edited.pixels);

    support::AppRun run;
    DesktopPhotoEditorTool* desktop = nullptr;
    ASSERT_NO_FATAL_FAILURE(continueInTool(run, PhotoEditorMenuType::KDesktop, desktop));
    platform::Harness& harness = run.harness();
    app::MainViewController& controller = run.controller();
    PhotoEditor& editor = *controller.editor();
    const app::HistoryMenuViewController& panel = *controller.canvasControls().historyPanel();
    harness.saveScreenshot(fs::path(::testing::TempDir()) / "continued-desktop-middle.png");
    ASSERT_EQ(editor.getHistoryCount(), 3);
    EXPECT_EQ(editor.getCurrentHistoryIndex(), 1);
    EXPECT_TRUE(documentOf(controller).pixels == edited.pixels) << "the middle step's photo";
    EXPECT_TRUE(panel.undoButton().isEnabled()) << "a step to go back to";
    EXPECT_TRUE(panel.redoButton().isEnabled()) << "and one to go forward to";

    struct Press {
        const char* keys;
        unsigned modifiers;
        int index;
        const Document& shows;
        bool undo;
        bool redo;
    };
    const Press presses[] = {
        {"Ctrl+Z", ui::KControlModifier, 0, opened, false, true},
        {"Ctrl+Shift+Z", ui::KControlModifier | ui::KShiftModifier, 1, edited, true, true},
        {"Ctrl+Shift+Z", ui::KControlModifier | ui::KShiftModifier, 2, last, true, false},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(std::string(press.keys) + " to row " + std::to_string(press.index));
        harness.key(ui::Key::KLetter, press.modifiers, "z");
        ASSERT_TRUE(runUntil(harness, [&] { return !controller.history().isReverting(); }));
        harness.advance(0.5);
        // At the original no step is current: the desktop answers -1.
        EXPECT_EQ(std::max(editor.getCurrentHistoryIndex(), 0), press.index);
        EXPECT_TRUE(documentOf(controller).pixels == press.shows.pixels);
        EXPECT_EQ(panel.undoButton().isEnabled(), press.undo);
        EXPECT_EQ(panel.redoButton().isEnabled(), press.redo);
    }
    EXPECT_EQ(ui::AlertView::topmost(), nullptr) << "nothing to tell";
    run.delegate().applicationWillTerminate();
}

// Every Apply after a history jump goes behind the other rows, made from
// the row jumped to, also across a crop that grew the canvas. Such a
// session is the program's own: Continue brings it back whole, each row
// shows its photo when jumped to, and Undo and Redo walk the rows.
TEST(ContinueOnTheDesktop, AHistoryOfAppliesAfterJumpsAcrossACropComesBackWhole)
{
    BRELVO_KILL_FIRST_RUN(killed, "desktop-jumps");
    const auto& [home, files, edited, sessionFolder] = killed;
    std::vector<Document> rows;
    for (int i = 0; i < 6; ++i)
        rows.push_back(Document::read(files.path() / ("row" + std::to_string(i))));
    std::string facts;
    for (const Document& row : rows)
        facts += " " + std::to_string(row.width) + "@" + std::to_string(row.historyIndex) + "/" +
                 std::to_string(row.historyCount);
    SCOPED_TRACE("rows:" + facts);
    ASSERT_NE(rows[1].width, rows[2].width) << "the crop grew the canvas";
    ASSERT_EQ(rows[3].width, rows[1].width) << "row 3 was made from row 1";
    ASSERT_EQ(rows[5].width, rows[2].width) << "row 5 was made from row 2";

    support::AppRun run;
    DesktopPhotoEditorTool* desktop = nullptr;
    ASSERT_NO_FATAL_FAILURE(continueInTool(run, PhotoEditorMenuType::KDesktop, desktop));
    platform::Harness& harness = run.harness();
    app::MainViewController& controller = run.controller();
    PhotoEditor& editor = *controller.editor();
    harness.saveScreenshot(fs::path(::testing::TempDir()) / "continued-desktop-jumps.png");
    ASSERT_EQ(editor.getHistoryCount(), 6);
    EXPECT_EQ(editor.getCurrentHistoryIndex(), 5);
    EXPECT_TRUE(documentOf(controller).pixels == edited.pixels) << "the last row's photo";
    for (const int row : {2, 0, 3, 4, 1, 5}) {
        SCOPED_TRACE("jump to row " + std::to_string(row));
        controller.history().revertToHistoryItem(row);
        ASSERT_TRUE(runUntil(harness, [&] { return !controller.history().isReverting(); }));
        harness.advance(0.5);
        const Document shown = documentOf(controller);
        EXPECT_EQ(shown.width, rows[row].width);
        EXPECT_TRUE(shown.pixels == rows[row].pixels);
    }
    const app::HistoryMenuViewController& panel = *controller.canvasControls().historyPanel();
    struct Press {
        const char* keys;
        unsigned modifiers;
        int row;
    };
    const unsigned back = ui::KControlModifier;
    const unsigned forward = ui::KControlModifier | ui::KShiftModifier;
    for (const auto& [keys, modifiers, row] : {Press{"Ctrl+Z", back, 4}, Press{"Ctrl+Z", back, 3},
                                               Press{"Ctrl+Shift+Z", forward, 4}, Press{"Ctrl+Shift+Z", forward, 5}}) {
        SCOPED_TRACE(std::string(keys) + " to row " + std::to_string(row));
        harness.key(ui::Key::KLetter, modifiers, "z");
        ASSERT_TRUE(runUntil(harness, [&] { return !controller.history().isReverting(); }));
        harness.advance(0.5);
        EXPECT_EQ(editor.getCurrentHistoryIndex(), row);
        EXPECT_TRUE(documentOf(controller).pixels == rows[row].pixels);
        EXPECT_TRUE(panel.undoButton().isEnabled());
        EXPECT_EQ(panel.redoButton().isEnabled(), row < 5);
    }
    EXPECT_EQ(ui::AlertView::topmost(), nullptr) << "nothing to tell";
    run.delegate().applicationWillTerminate();
}

// Back at the original after Continue, the step forward has lost its
// files: Redo says so once and goes dark, as it does in a tool.
TEST(ContinueOnTheDesktop, RedoIntoAStepWhoseFilesAreGoneGoesDark)
{
    BRELVO_KILL_FIRST_RUN(killed, "desktop");

    support::AppRun run;
    DesktopPhotoEditorTool* desktop = nullptr;
    ASSERT_NO_FATAL_FAILURE(continueInTool(run, PhotoEditorMenuType::KDesktop, desktop));
    platform::Harness& harness = run.harness();
    app::MainViewController& controller = run.controller();
    PhotoEditor& editor = *controller.editor();
    const app::HistoryMenuViewController& panel = *controller.canvasControls().historyPanel();
    harness.key(ui::Key::KLetter, ui::KControlModifier, "z");
    ASSERT_TRUE(runUntil(harness, [&] { return !controller.history().isReverting(); }));
    harness.advance(0.5);
    ASSERT_EQ(std::max(editor.getCurrentHistoryIndex(), 0), 0) << "at the original";
    ASSERT_EQ(ui::AlertView::topmost(), nullptr);
    ASSERT_TRUE(panel.redoButton().isEnabled());
    UndoDataManager::instance().flushCache();
    int removed = 0;
    for (const auto& entry : fs::directory_iterator(killed.sessionFolder))
        if (entry.path().filename().string().starts_with("unodata"))
            removed += fs::remove(entry.path()) ? 1 : 0;
    ASSERT_GT(removed, 0);

    const auto redo = [&] {
        harness.key(ui::Key::KLetter, ui::KControlModifier | ui::KShiftModifier, "z");
        EXPECT_TRUE(runUntil(harness, [&] { return !controller.history().isReverting(); }));
        harness.advance(0.5);
        ui::AlertView* alert = ui::AlertView::topmost();
        if (!alert)
            return std::string();
        std::string message = alert->message();
        harness.saveScreenshot(fs::path(::testing::TempDir()) / "desktop-redo-files-gone.png");
        alert->dismissWithButton(0);
        harness.advance(0.3);
        return message;
    };
    EXPECT_EQ(redo(), "The history step could not be restored.");
    EXPECT_EQ(std::max(editor.getCurrentHistoryIndex(), 0), 0) << "the photo stays at the original";
    EXPECT_FALSE(panel.redoButton().isEnabled()) << "Redo no longer offers the step it cannot reach";
    EXPECT_EQ(redo(), "") << "and the key tells nothing again";
    run.delegate().applicationWillTerminate();
}

/// A Retouch run killed with its mark drawn, before its removal, while the
/// removal runs, with its ring closed, or with the mark brushed.
class RetouchKilledMarked : public ::testing::TestWithParam<const char*> {};

TEST_P(RetouchKilledMarked, ComesBackMarkedAndThenRemoves)
{
    BRELVO_KILL_FIRST_RUN(killed, GetParam());
    const Document& edited = killed.edited;
    const Document marked = Document::read(killed.files.path() / "before");
    ASSERT_TRUE(edited.pixels == marked.pixels) << "killed before the removal changed the photo";

    support::AppRun run;
    RetouchPhotoEditorTool* retouch = nullptr;
    ASSERT_NO_FATAL_FAILURE(continueInTool(run, PhotoEditorMenuType::KRetouch, retouch));
    platform::Harness& harness = run.harness();
    app::MainViewController& controller = run.controller();
    app::RetouchAppDelegate& delegate = run.delegate();
    harness.saveScreenshot(fs::path(::testing::TempDir()) / ("continued-" + std::string(GetParam()) + ".png"));
    PhotoEditor& editor = *controller.editor();
    ASSERT_EQ(editor.performAction(PhotoEditorActionId::KHasSelection, 0, 0), 1) << "the mark is back";
    const Document restored = documentOf(controller);
    EXPECT_TRUE(restored.pixels == edited.pixels) << "the same pixels";
    // What the mark was drawn with is the tool again, lit on its ring, and
    // the ring holds the size it gives back when it opens again.
    const bool brush = std::string(GetParam()) == "retouch-brush";
    EXPECT_EQ(retouch->getActiveTool(), brush ? KRetouchBrush : KRetouchLasso);
    auto* ring = dynamic_cast<RetouchPhotoEditorGLMenu*>(retouch->getGLMenu());
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->mode(), retouch->getActiveTool());
    EXPECT_EQ(ring->size(), static_cast<int>(editor.performAction(PhotoEditorActionId::KGetBrushSize, 0, 0)));
    if (brush) {
        EXPECT_GT(ring->size(), 0);
    }
    ASSERT_NE(ring->getRing(), nullptr);
    EXPECT_TRUE(ring->getRing()->isOpened());
    const char* lit = brush ? "Brush" : "Lasso";
    for (const char* item : {"Lasso", "Brush", "Eraser"})
        EXPECT_EQ(ring->getRing()->findElement(item)->isSelected(), std::string(item) == lit) << item;

    // The removal runs from the mark that came back.
    ASSERT_TRUE(removalRuns(harness, controller));
    harness.advance(0.5);
    EXPECT_FALSE(documentOf(controller).pixels == restored.pixels) << "the float is gone";
    if (ui::AlertView* alert = ui::AlertView::topmost())
        alert->dismissWithButton(0);
    delegate.applicationWillTerminate();
}

INSTANTIATE_TEST_SUITE_P(Retouch, RetouchKilledMarked,
                         ::testing::Values("retouch-marked", "retouch-removing", "retouch-ring-closed",
                                           "retouch-brush"),
                         [](const auto& info) {
                             const std::string param = info.param;
                             return param == "retouch-marked"        ? "BeforeItsRemoval"
                                    : param == "retouch-removing"    ? "InMidRemoval"
                                    : param == "retouch-ring-closed" ? "WithItsRingClosed"
                                                                     : "MarkedWithTheBrush";
                         });

/// The share of the pixels of rows [top, bottom) of the photo that differ
/// between two pictures of it by more than a little.
double changedShareOfRows(const Document& a, const Document& b, float top, float bottom)
{
    const int y0 = static_cast<int>(top * static_cast<float>(a.height));
    const int y1 = static_cast<int>(bottom * static_cast<float>(a.height));
    long changed = 0;
    long all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < a.width; ++x, ++all) {
            const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 4;
            int d = 0;
            for (std::size_t c = 0; c < 3; ++c)
                d += std::abs(a.pixels[i + c] - b.pixels[i + c]);
            changed += d > 40;
        }
    return all ? static_cast<double>(changed) / static_cast<double>(all) : 0.0;
}

/// Brushes killed with a stroke unapplied comes back with that stroke over
/// the photo, ready for Apply, and with the tool as a fresh attach leaves
/// it: every brush shows its stroke picture, none is chosen, and a chosen
/// one paints again.
TEST(BrushesKilledUnapplied, ComesBackWithItsStrokePicturesAndPaintsAgain)
{
    BRELVO_KILL_FIRST_RUN(killed, "brushes");
    const Document& edited = killed.edited;

    support::AppRun run;
    BrushesPhotoEditorTool* brushes = nullptr;
    ASSERT_NO_FATAL_FAILURE(continueInTool(run, PhotoEditorMenuType::KBrushes, brushes));
    platform::Harness& harness = run.harness();
    app::MainViewController& controller = run.controller();
    PhotoEditor& editor = *controller.editor();
    auto* menu = dynamic_cast<FiltersPhotoEditorGLMenu*>(brushes->getGLMenu());
    ASSERT_NE(menu, nullptr);
    GLCategoryMenu* strip = menu->categoryMenu();
    ASSERT_NE(strip, nullptr);
    for (const ToolItemDescription& item : *brushes->getItemDescriptions()) {
        auto* button = dynamic_cast<GLDrawableElement*>(strip->findElement(item.name));
        ASSERT_NE(button, nullptr) << item.name;
        EXPECT_NE(button->getTextureEntry(0)->m_tex, 0u) << item.name << " shows its stroke picture";
        EXPECT_FALSE(button->isHighlighted() || button->isSelected()) << item.name << " is not chosen";
    }
    harness.saveScreenshot(fs::path(::testing::TempDir()) / "continued-brushes-strip.png");

    // The stroke left unapplied across the bottom is back, over the photo.
    EXPECT_TRUE(brushes->hasUnappliedChanges()) << "the unapplied stroke came back";
    EXPECT_FALSE(brushes->state().renderer.casts().empty());
    EXPECT_FALSE(brushes->paintedArea().isEmpty()) << "the layer with the stroke is shown";
    EXPECT_TRUE(documentOf(controller).pixels == edited.pixels) << "until Apply the photo is as it was";
    EXPECT_TRUE(controller.canvasControls().historyPanel()->undoButton().isEnabled())
        << "the stroke is a step that Undo takes back";
    auto* mainMenu = dynamic_cast<MainPhotoEditorGLMenu*>(editor.getMainMenu());
    ASSERT_NE(mainMenu, nullptr);
    ASSERT_NE(mainMenu->getApplyButton(), nullptr);
    EXPECT_NE(mainMenu->getApplyButton()->getVisibility(), 0) << "Apply is offered for it";

    // A tapped brush paints a stroke that Apply lays into the photo.
    const std::string name = brushes->getItemDescriptions()->at(kPaintBrush).name;
    GLSimpleElement* button = strip->findElement(name);
    ASSERT_NE(button, nullptr);
    harness.tap(testing_support::centreOf(controller, button));
    harness.advance(0.5);
    const float w = static_cast<float>(edited.width);
    const float h = static_cast<float>(edited.height);
    stroke(harness, controller, {{0.2f * w, 0.5f * h}, {0.5f * w, 0.55f * h}, {0.8f * w, 0.5f * h}});
    ASSERT_TRUE(brushes->hasUnappliedChanges()) << "the stroke painted";
    const int history = editor.getHistoryCount();
    harness.key(ui::Key::KEnter);
    harness.advance(1.0);
    ASSERT_EQ(editor.getHistoryCount(), history + 1) << "Enter applied the stroke";
    const Document applied = documentOf(controller);
    EXPECT_FALSE(applied.pixels == edited.pixels) << "the stroke is in the photo";
    EXPECT_GT(changedShareOfRows(applied, edited, 0.79f, 0.81f), 0.3) << "so is the stroke brought back";
    run.delegate().applicationWillTerminate();
}

/// Brushes killed with a stroke unapplied, which Undo could take back:
/// after Continue Undo takes it back as one step, the photo untouched and
/// Apply no longer offered, and Redo brings it back for Apply.
TEST(BrushesKilledUnapplied, UndoTakesTheStrokeBackAndRedoBringsItAgain)
{
    BRELVO_KILL_FIRST_RUN(killed, "brushes");
    const Document& edited = killed.edited;

    support::AppRun run;
    BrushesPhotoEditorTool* brushes = nullptr;
    ASSERT_NO_FATAL_FAILURE(continueInTool(run, PhotoEditorMenuType::KBrushes, brushes));
    platform::Harness& harness = run.harness();
    app::MainViewController& controller = run.controller();
    PhotoEditor& editor = *controller.editor();
    ASSERT_TRUE(brushes->hasUnappliedChanges());
    auto& panel = *controller.canvasControls().historyPanel();
    auto* mainMenu = dynamic_cast<MainPhotoEditorGLMenu*>(editor.getMainMenu());
    ASSERT_NE(mainMenu, nullptr);
    ASSERT_NE(mainMenu->getApplyButton(), nullptr);
    const int history = editor.getHistoryCount();
    EXPECT_TRUE(panel.undoButton().isEnabled()) << "Undo is offered for the stroke, as before the kill";
    EXPECT_FALSE(panel.redoButton().isEnabled());

    harness.key(ui::Key::KLetter, ui::KControlModifier, "z");
    harness.advance(0.5);
    harness.saveScreenshot(fs::path(::testing::TempDir()) / "continued-brushes-undone.png");
    EXPECT_FALSE(brushes->hasUnappliedChanges()) << "Ctrl+Z took the stroke back";
    EXPECT_TRUE(brushes->state().renderer.casts().empty());
    EXPECT_TRUE(brushes->paintedArea().isEmpty()) << "no paint is shown";
    EXPECT_EQ(mainMenu->getApplyButton()->getVisibility(), 0) << "nothing is left to apply";
    EXPECT_FALSE(panel.undoButton().isEnabled());
    EXPECT_TRUE(panel.redoButton().isEnabled());
    EXPECT_TRUE(documentOf(controller).pixels == edited.pixels) << "the photo keeps its applied stroke";
    EXPECT_EQ(editor.getHistoryCount(), history);

    harness.key(ui::Key::KLetter, ui::KControlModifier | ui::KShiftModifier, "z");
    harness.advance(0.5);
    EXPECT_TRUE(brushes->hasUnappliedChanges()) << "Redo brought the stroke back";
    EXPECT_FALSE(brushes->paintedArea().isEmpty());
    EXPECT_NE(mainMenu->getApplyButton()->getVisibility(), 0);
    harness.key(ui::Key::KEnter);
    harness.advance(1.0);
    ASSERT_EQ(editor.getHistoryCount(), history + 1) << "Enter applied it";
    EXPECT_GT(changedShareOfRows(documentOf(controller), edited, 0.79f, 0.81f), 0.3) << "the stroke is in the photo";
    run.delegate().applicationWillTerminate();
}

/// A Brushes run killed with no stroke waiting: its one stroke applied, or
/// taken back with Ctrl+Z.
class BrushesKilledWithNothingWaiting : public ::testing::TestWithParam<const char*> {};

// Continue brings the tool back with nothing to apply and says nothing of
// damaged strokes; Enter then lays nothing in, so the photo keeps exactly
// the strokes it had.
TEST_P(BrushesKilledWithNothingWaiting, ComesBackCleanAndEnterAddsNothing)
{
    BRELVO_KILL_FIRST_RUN(killed, GetParam());
    const Document& edited = killed.edited;
    const Document before = Document::read(killed.files.path() / "before");
    const bool applied = std::string(GetParam()) == "brushes-applied";
    ASSERT_EQ(edited.pixels != before.pixels, applied) << "one stroke in the photo, or none";

    WarningLog log;
    support::AppRun run;
    BrushesPhotoEditorTool* brushes = nullptr;
    ASSERT_NO_FATAL_FAILURE(continueInTool(run, PhotoEditorMenuType::KBrushes, brushes));
    platform::Harness& harness = run.harness();
    app::MainViewController& controller = run.controller();
    PhotoEditor& editor = *controller.editor();
    harness.saveScreenshot(fs::path(::testing::TempDir()) / ("continued-" + std::string(GetParam()) + ".png"));
    EXPECT_EQ(ui::AlertView::topmost(), nullptr) << "nothing to tell";
    EXPECT_FALSE(brushes->hasUnappliedChanges()) << "no stroke waits";
    EXPECT_TRUE(brushes->state().renderer.casts().empty());
    EXPECT_TRUE(brushes->paintedArea().isEmpty());
    auto* mainMenu = dynamic_cast<MainPhotoEditorGLMenu*>(editor.getMainMenu());
    ASSERT_NE(mainMenu, nullptr);
    ASSERT_NE(mainMenu->getApplyButton(), nullptr);
    EXPECT_EQ(mainMenu->getApplyButton()->getVisibility(), 0) << "Apply is not offered";
    EXPECT_TRUE(documentOf(controller).pixels == edited.pixels) << "the photo as it was left";
    EXPECT_EQ(editor.getHistoryCount(), edited.historyCount);

    harness.key(ui::Key::KEnter);
    harness.advance(1.0);
    EXPECT_EQ(editor.getHistoryCount(), edited.historyCount) << "Enter adds no step";
    EXPECT_TRUE(documentOf(controller).pixels == edited.pixels) << "and lays no stroke in again";

    UndoDataManager::instance().flushCache();
    run.delegate().applicationWillTerminate();
    const std::vector<std::string> warnings = log.stop();
    EXPECT_TRUE(warnings.empty()) << warnings.size() << " warnings, the first: " << warnings.front();
}

INSTANTIATE_TEST_SUITE_P(Brushes, BrushesKilledWithNothingWaiting,
                         ::testing::Values("brushes-applied", "brushes-undone"), [](const auto& info) {
                             return std::string(info.param) == "brushes-applied" ? "OneStrokeApplied"
                                                                                 : "OneStrokeUndone";
                         });

/// A run killed in Magic Crop after a crop was applied and before the next
/// cycle saved itself: "magiccrop-cropped" applied before its margin's fill
/// had ended, "magiccrop-applied" after it. Either way the session holds the
/// cropped photo, and of the tool what it was before the crop. Continue sets
/// the margin up as entering the tool does, asking about a disk that is
/// short on the main thread, once, the photo framed whole meanwhile and
/// nothing offered to apply; room made at the question gives the margin and
/// its fill, OK on a disk still full leaves the tool without one and says
/// nothing more. Leaving the tool then keeps the cropped photo.
struct ShortDiskContinue {
    const char* name;
    const char* firstRun;
    bool roomMade;
};

void PrintTo(const ShortDiskContinue& row, std::ostream* out) { *out << row.name; }

class MagicCropContinuedOnAShortDisk : public ::testing::TestWithParam<ShortDiskContinue> {};

TEST_P(MagicCropContinuedOnAShortDisk, AsksOnceAndSetsTheMarginUpWhenThereIsRoom)
{
    BRELVO_KILL_FIRST_RUN(killed, GetParam().firstRun);
    const bool roomMade = GetParam().roomMade;
    support::AppRun run;
    ASSERT_NO_FATAL_FAILURE(run.launch());
    platform::Harness& harness = run.harness();
    app::MainViewController& controller = run.controller();
    std::atomic<bool> room{false};
    controller.modalMessages().setFreeDiskSpace([&room] { return room ? ~std::uint64_t{0} >> 1 : 0; });
    PhotoEditor* editor = nullptr;
    MagicCropPhotoEditorTool* crop = nullptr;
    const auto mainMenu = [&] { return dynamic_cast<MainPhotoEditorGLMenu*>(editor->getMainMenu()); };
    // The frame and the canvas area around it, in the view: the photo is
    // drawn whole inside its frame, and the frame of the area inside the
    // view, with nothing reaching to the view's edges.
    const auto expectFramedWhole = [&](const std::string& when) {
        const TCropState& f = crop->liveState();
        EXPECT_EQ(f.crop_maxx - f.crop_minx + 1, killed.edited.width) << when << ": the frame holds the photo";
        EXPECT_EQ(f.crop_maxy - f.crop_miny + 1, killed.edited.height) << when;
        const int m = crop->margin();
        const ViewPoint a = editor->imageToScreen(static_cast<float>(f.crop_minx - m), static_cast<float>(f.crop_miny - m));
        const ViewPoint b =
            editor->imageToScreen(static_cast<float>(f.crop_maxx + m + 1), static_cast<float>(f.crop_maxy + m + 1));
        const float left = static_cast<float>(editor->getViewportLeft());
        const float top = static_cast<float>(editor->getViewportTop());
        const float right = left + static_cast<float>(editor->getViewportWidth());
        const float bottom = top + static_cast<float>(editor->getViewportHeight());
        EXPECT_TRUE(a.x > left && a.y > top && b.x < right && b.y < bottom)
            << when << ": the canvas area at " << a.x << ", " << a.y << " to " << b.x << ", " << b.y
            << " in a view of " << left << ", " << top << " to " << right << ", " << bottom;
        EXPECT_GT(b.x - a.x, 0.5f * (right - left)) << when << ": and fitted to the view";
    };
    std::vector<std::string> asked;
    ui::AlertView::setModalResponder([&](ui::AlertView& alert) {
        asked.push_back(alert.message());
        if (editor && crop && mainMenu()) {
            EXPECT_EQ(mainMenu()->getApplyButton()->getVisibility(), 0) << "nothing to apply while it asks";
            EXPECT_EQ(mainMenu()->getResetButton()->getVisibility(), 0) << "nor to reset";
            const GLLock::Scope gl;
            expectFramedWhole("while it asks");
        }
        room = roomMade;
        alert.dismissWithButton(alert.buttonCount() - 1);  // OK
    });
    ASSERT_TRUE(harness.tapText("Continue")) << "the welcome screen offers the last session";
    ASSERT_TRUE(runUntil(harness, [&] {
        editor = controller.editor();
        crop = dynamic_cast<MagicCropPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
        return !controller.continuation().isRestoring();
    }));
    harness.advance(1.0);
    editor = controller.editor();
    ASSERT_EQ(editor->getActiveMenu(), PhotoEditorMenuType::KMagicCrop);
    crop = dynamic_cast<MagicCropPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
    ASSERT_NE(crop, nullptr);
    ASSERT_TRUE(runUntil(harness, [&] { return cropSettled(controller, *crop); })) << "the tool settles";
    harness.advance(0.5);
    harness.saveScreenshot(fs::path(::testing::TempDir()) /
                           ("continued-" + std::string(GetParam().firstRun) + "-short-disk-" +
                            (roomMade ? "room" : "full") + ".png"));
    for (const std::string& message : asked)
        std::printf("  asked: %s\n", message.c_str());
    ASSERT_EQ(asked.size(), 1u) << "one question, and nothing said after it";
    EXPECT_NE(asked[0].find("Not enough storage for backup files"), std::string::npos) << asked[0];
    EXPECT_EQ(ui::AlertView::topmost(), nullptr);
    {
        const GLLock::Scope gl;
        EXPECT_EQ(editor->getImageWidth(), killed.edited.width) << "the cropped photo came back";
        if (roomMade)
            EXPECT_GT(crop->margin(), 0) << "the room made gives the margin";
        else
            EXPECT_EQ(crop->margin(), 0) << "no margin on the full disk";
        expectFramedWhole("after the answer");
    }
    EXPECT_EQ(mainMenu()->getApplyButton()->getVisibility(), 0) << "nothing waits for Apply";
    EXPECT_EQ(mainMenu()->getResetButton()->getVisibility(), 0);

    // Leaving puts back the layers as the cycle found them: the cropped photo.
    controller.toolSwitching().onToolButton(PhotoEditorMenuType::KFilters);
    ASSERT_TRUE(runUntil(harness, [&] { return editor->getActiveMenu() == PhotoEditorMenuType::KFilters; }));
    harness.advance(0.5);
    ui::AlertView::setModalResponder({});
    EXPECT_EQ(ui::AlertView::topmost(), nullptr);
    const Document left = documentOf(controller);
    EXPECT_EQ(left.width, killed.edited.width) << "leaving Magic Crop kept the crop";
    EXPECT_EQ(left.height, killed.edited.height);
    EXPECT_TRUE(left.pixels == killed.edited.pixels) << "and the cropped photo's pixels";
    run.delegate().applicationWillTerminate();
}

INSTANTIATE_TEST_SUITE_P(Continue, MagicCropContinuedOnAShortDisk,
                         ::testing::Values(ShortDiskContinue{"RoomMadeAtTheQuestion", "magiccrop-cropped", true},
                                           ShortDiskContinue{"DiskStillFull", "magiccrop-cropped", false},
                                           ShortDiskContinue{"AppliedAfterTheFillRoomMade", "magiccrop-applied", true},
                                           ShortDiskContinue{"AppliedAfterTheFillDiskStillFull", "magiccrop-applied",
                                                             false}),
                         [](const auto& info) { return std::string(info.param.name); });

/// A run killed at the first save of the session that holds a Magic Crop's
/// cropped photo comes back with the crop's history step: the row "Magic
/// Crop" after the original, Undo lit on the desktop, and Undo giving back
/// the photo as it was opened.
TEST(Continue, MagicCropKilledAsItsCropIsFirstSavedComesBackWithItsStep)
{
    BRELVO_KILL_FIRST_RUN(killed, "magiccrop-applying");
    const Document opened = Document::read(killed.files.path() / "opened");
    support::AppRun run;
    ASSERT_NO_FATAL_FAILURE(run.launch());
    platform::Harness& harness = run.harness();
    app::MainViewController& controller = run.controller();
    std::vector<std::string> told;
    ui::AlertView::setModalResponder([&told](ui::AlertView& alert) {
        told.push_back(alert.message());
        alert.dismissWithButton(alert.buttonCount() - 1);
    });
    ASSERT_TRUE(harness.tapText("Continue")) << "the welcome screen offers the last session";
    ASSERT_TRUE(runUntil(harness, [&] { return !controller.continuation().isRestoring(); }));
    PhotoEditor* editor = controller.editor();
    ASSERT_EQ(editor->getActiveMenu(), PhotoEditorMenuType::KMagicCrop);
    auto* crop = dynamic_cast<MagicCropPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
    ASSERT_NE(crop, nullptr);
    ASSERT_TRUE(runUntil(harness, [&] { return cropSettled(controller, *crop); })) << "the tool settles";
    harness.advance(0.5);
    harness.saveScreenshot(fs::path(::testing::TempDir()) / "continued-magiccrop-killed-at-its-save.png");
    const Document continued = documentOf(controller);
    EXPECT_LT(continued.width, opened.width) << "the cropped photo came back";
    EXPECT_LT(continued.height, opened.height);
    ASSERT_EQ(continued.historyCount, 2) << "the original and the crop";
    EXPECT_EQ(continued.historyIndex, 1) << "at the crop";
    HistoryItem item;
    editor->getHistoryItem(1, item);
    EXPECT_EQ(item.caption, "Magic Crop");
    // In Magic Crop, Undo takes back the tool's own frame changes, of which
    // a new cycle has none; the desktop's Undo takes back the photo's steps.
    controller.toolSwitching().onDesktopPressed();
    harness.advance(1.0);
    ASSERT_EQ(editor->getActiveMenu(), PhotoEditorMenuType::KDesktop);
    const ui::Button& undo = controller.canvasControls().historyPanel()->undoButton();
    ASSERT_TRUE(undo.isEnabled()) << "the crop can be undone";
    harness.key(ui::Key::KLetter, ui::KControlModifier, "z");
    harness.advance(0.05);
    ASSERT_TRUE(runUntil(harness, [&] { return !controller.history().isReverting(); }));
    harness.advance(1.0);
    const Document undone = documentOf(controller);
    EXPECT_EQ(undone.width, opened.width) << "Undo gives back the photo before the crop";
    EXPECT_EQ(undone.height, opened.height);
    EXPECT_TRUE(undone.pixels == opened.pixels) << "with its pixels";
    for (const std::string& message : told)
        ADD_FAILURE() << "told: " << message;
    ui::AlertView::setModalResponder({});
    run.delegate().applicationWillTerminate();
}

namespace {

/// What a tool killed with its change shows when Continue brings it back.
enum class Brought {
    /// Nothing waits: Apply is hidden.
    KNothing,
    /// The change lies in the photo, waiting for Apply.
    KInThePhoto,
    /// The change lies over the photo until Apply lays it in.
    KOverThePhoto,
    /// Move Me's lifted object floats with Apply hidden, as it did before
    /// the kill; Merge lays it in and offers Apply.
    KFloating,
};

struct KilledInATool {
    const char* name;
    const char* tool;
    PhotoEditorMenuType menu;
    Brought brought;
};

void PrintTo(const KilledInATool& killed, std::ostream* out) { *out << killed.name; }

class ApplyAfterContinue : public ::testing::TestWithParam<KilledInATool> {};

}  // namespace

// The tool that Continue brings back offers Apply for the change it brought
// back, as it did before the kill, and Apply from the window records that
// change as one step; with nothing waiting, the button stays hidden.
TEST_P(ApplyAfterContinue, IsOfferedForTheChangeBroughtBackAndRecordsIt)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    const KilledInATool& row = GetParam();
    KilledRun killed;
    ASSERT_NO_FATAL_FAILURE(killFirstRun(killed, samples, row.tool));

    support::AppRun run;
    PhotoEditorTool* tool = nullptr;
    ASSERT_NO_FATAL_FAILURE(continueInTool(run, row.menu, tool));
    platform::Harness& harness = run.harness();
    app::MainViewController& controller = run.controller();
    PhotoEditor& editor = *controller.editor();
    harness.saveScreenshot(fs::path(::testing::TempDir()) / ("continued-apply-" + std::string(row.name) + ".png"));
    EXPECT_EQ(tool->hasUnappliedChanges(), row.brought != Brought::KNothing);
    if (const auto* frames = dynamic_cast<BordersPhotoEditorTool*>(tool)) {
        EXPECT_EQ(frames->currentFrameIndex() > 0, row.brought != Brought::KNothing)
            << "a frame is drawn only where one was in place";
    }
    auto* mainMenu = dynamic_cast<MainPhotoEditorGLMenu*>(editor.getMainMenu());
    ASSERT_NE(mainMenu, nullptr);
    GLCheckButton* apply = mainMenu->getApplyButton();
    ASSERT_NE(apply, nullptr);
    const bool offered = row.brought == Brought::KInThePhoto || row.brought == Brought::KOverThePhoto;
    ASSERT_EQ(apply->getVisibility() != 0, offered)
        << (offered ? "Apply is offered for the change brought back" : "Apply is hidden");
    if (row.brought == Brought::KNothing) {
        run.delegate().applicationWillTerminate();
        return;
    }
    if (row.brought == Brought::KFloating) {
        ASSERT_NO_FATAL_FAILURE(tapMergeAndWait(harness, controller));
        ASSERT_NE(apply->getVisibility(), 0) << "the merged object waits for Apply";
    }

    const int steps = editor.getHistoryCount();
    const Document shown = documentOf(controller);
    harness.tap(testing_support::centreOf(controller, apply));
    ASSERT_TRUE(runUntil(harness, [&] {
        return editor.getHistoryCount() > steps && controller.backgroundTasks().busyCount() == 0;
    })) << "Apply records the step";
    harness.advance(0.5);
    EXPECT_EQ(editor.getHistoryCount(), steps + 1);
    EXPECT_FALSE(PhotoEditorImpl::sharedInstance()->getCurrentTool()->hasUnappliedChanges());
    EXPECT_EQ(apply->getVisibility(), 0) << "nothing is left to apply";
    harness.saveScreenshot(fs::path(::testing::TempDir()) / ("continued-applied-" + std::string(row.name) + ".png"));
    const Document applied = documentOf(controller);
    if (row.menu == PhotoEditorMenuType::KMagicCrop) {
        // The photo takes the enlarged frame, its margin filled.
        EXPECT_GT(applied.width, shown.width);
        EXPECT_EQ(applied.height, shown.height);
        // The margin lies left of the photo: none of it is left empty.
        int unfilled = 0;
        int firstX = -1;
        int firstY = -1;
        for (int y = 0; y < applied.height; ++y)
            for (int x = 0; x < applied.width - shown.width; ++x) {
                const std::uint8_t* p = &applied.pixels[(static_cast<size_t>(y) * applied.width + x) * 4];
                if (p[3] == 255 && std::max({p[0], p[1], p[2]}) > 0)
                    continue;
                if (unfilled++ == 0)
                    firstX = x, firstY = y;
            }
        EXPECT_EQ(unfilled, 0) << "empty margin pixels, the first at " << firstX << ", " << firstY;
    }
    if (row.brought == Brought::KOverThePhoto) {
        EXPECT_FALSE(applied.pixels == shown.pixels) << "the change brought back is laid into the photo";
    } else {
        EXPECT_TRUE(applied.pixels == shown.pixels) << "the step is the photo as the change left it";
    }
    if (row.brought == Brought::KInThePhoto) {
        EXPECT_TRUE(applied.pixels == killed.edited.pixels) << "the change is the one brought back";
    }
    run.delegate().applicationWillTerminate();
}

constexpr KilledInATool kKilledInATool[] = {
    {"CloneStampStroke", "clonestamp", PhotoEditorMenuType::KClonestamp, Brought::KInThePhoto},
    {"RetouchRemoval", "retouch", PhotoEditorMenuType::KRetouch, Brought::KInThePhoto},
    {"MoveMeObjectDragged", "moveme", PhotoEditorMenuType::KMoveMe, Brought::KFloating},
    {"BrushesStrokeUnapplied", "brushes", PhotoEditorMenuType::KBrushes, Brought::KOverThePhoto},
    {"BrushesStrokeApplied", "brushes-applied", PhotoEditorMenuType::KBrushes, Brought::KNothing},
    {"FiltersBlackAndWhite", "filters", PhotoEditorMenuType::KFilters, Brought::KOverThePhoto},
    {"TexturesWood", "textures", PhotoEditorMenuType::KTextures, Brought::KOverThePhoto},
    {"FramesRounded", "frames", PhotoEditorMenuType::KFrames, Brought::KOverThePhoto},
    {"FramesRoundedTakenOff", "frames-none", PhotoEditorMenuType::KFrames, Brought::KNothing},
    {"ToneShadowsRaised", "tone", PhotoEditorMenuType::KToneAndColor, Brought::KOverThePhoto},
    {"MagicCropEnlargedAndFilled", "magiccrop", PhotoEditorMenuType::KMagicCrop, Brought::KOverThePhoto},
};
INSTANTIATE_TEST_SUITE_P(Continue, ApplyAfterContinue, ::testing::ValuesIn(kKilledInATool),
                         [](const auto& info) { return std::string(info.param.name); });
