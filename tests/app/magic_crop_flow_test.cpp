// Magic Crop in the running application, with pointer events only: the main
// ring leads to Magic Crop; dragging the frame's corners crops, the menu's
// lists choose a proportion and turn and flip the photo, dragging outside the
// frame straightens it, and dragging an edge beyond the photo enlarges it
// while the margin fills in the background. Leaving before the fill is done
// gives the photo back as it was; a kill in mid-fill resumes with Continue.

#include "app/image_opening.h"
#include "app/canvas_controls.h"
#include "app/history_menu_view_controller.h"
#include "app/main_view_controller.h"
#include "app/open_gl_retouch_view.h"
#include "app/retouch_app_delegate.h"
#include "app/save_road.h"
#include "app/session_continuation.h"
#include "app/background_tasks.h"
#include "base/files.h"
#include "imageio/image_encoder.h"
#include "menus/magic_crop_photo_editor_gl_menu.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "menus/menu_buttons.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/gl_radial_menu.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/tools/magiccrop/magic_crop_photo_editor_tool.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "platform/harness.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/window.h"
#include "support/app_flow.h"
#include "support/child_run.h"
#include "support/environment.h"
#include "support/gl_error_log.h"
#include "support/run_until.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>


namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Photo {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    const std::uint8_t* at(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

Photo readPhoto()
{
    const GLLock::Scope gl;
    Photo photo;
    PhotoEditorLayer* layer = PhotoEditorImpl::sharedInstance()->getCurrentLayer();
    const ImageSplit* split = layer->getImageSplit();
    photo.width = layer->getWidth();
    photo.height = layer->getHeight();
    photo.rgba.resize(static_cast<size_t>(photo.width) * photo.height * 4);
    split->readRect(photo.rgba.data(), split->m_image_startx, split->m_image_starty, photo.width, photo.height, 0,
                    false);
    return photo;
}

int historyCount(PhotoEditor* editor)
{
    const GLLock::Scope gl;
    return editor->getHistoryCount();
}

MagicCropPhotoEditorTool* cropTool()
{
    return dynamic_cast<MagicCropPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
}

/// The mean of each colour channel over a box of the photo.
std::array<double, 3> meanColour(const Photo& p, int x0, int y0, int x1, int y1)
{
    std::array<double, 3> sum{};
    long n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n)
            for (int c = 0; c < 3; ++c)
                sum[c] += p.at(x, y)[c];
    for (double& s : sum)
        s /= std::max(n, 1L);
    return sum;
}

ui::Point viewCentre(const ui::View& view)
{
    const ui::Rect b = view.bounds();
    return view.convertToWindow({b.width / 2, b.height / 2});
}

class MagicCropFlow : public support::AppFlow {
protected:
    void open(const fs::path& photo)
    {
        platform::LaunchOptions options;
        options.file = photo.string();
        ASSERT_TRUE(delegate().didFinishLaunching(options, 1.0));
        m_controller = app::MainViewController::controller();
        ASSERT_NE(m_controller, nullptr);
        support::runUntil(m_harness, [&] { return !m_controller->opening().isOpening(); });
        m_harness.advance(0.5);
        m_editor = m_controller->editor();
        ASSERT_NE(m_editor, nullptr);
    }
    void drag(ui::Point from, ui::Point to, int steps = 12)
    {
        m_harness.press(from);
        m_harness.advance(1.0 / 60);
        for (int s = 1; s <= steps; ++s) {
            m_harness.move({from.x + (to.x - from.x) * s / steps, from.y + (to.y - from.y) * s / steps});
            m_harness.advance(1.0 / 60);
        }
        m_harness.release(to);
        m_harness.advance(0.3);
    }
    /// The main ring, turned until the tool's item shows, and a tap on it.
    void chooseTool(const char* itemName)
    {
        auto* mainMenu = dynamic_cast<MainPhotoEditorGLMenu*>(m_editor->getMainMenu());
        ASSERT_NE(mainMenu, nullptr);
        m_harness.tap(centreOf(mainMenu->getMainButton()));
        m_harness.advance(0.6);
        GLSimpleElement* item = mainMenu->getToolRing()->findElement(itemName);
        ASSERT_NE(item, nullptr);
        const ui::Size window = m_harness.window().size();
        const auto onScreen = [&](const GLSimpleElement* e) {
            const ui::Point c = centreOf(e);
            const GLVec2 s = e->getScaledSize();
            return c.x > s.x && c.x < window.width - s.x && c.y > s.y && c.y < window.height - s.y;
        };
        // The ring turns under a drag along it from one of its visible items,
        // one way for the items after the first ones, the other way back.
        for (const double direction : {1.0, -1.0})
            for (int turn = 0; turn < 4 && !onScreen(item); ++turn) {
                for (const char* name : {"Clone Stamp", "MoveMe", "Filters", "Textures", "Retouch", "Tone & Color"}) {
                    const GLSimpleElement* from = mainMenu->getToolRing()->findElement(name);
                    if (from && onScreen(from)) {
                        const ui::Point start = centreOf(from);
                        drag(start, {start.x - 200 * direction, start.y - 160 * direction});
                        break;
                    }
                }
                m_harness.advance(1.0);
            }
        ASSERT_TRUE(onScreen(item)) << itemName;
        m_harness.tap(centreOf(item));
    }
    void enterMagicCrop()
    {
        chooseTool("Magic Crop");
        m_harness.advance(1.0);
        ASSERT_EQ(m_editor->getActiveMenu(), PhotoEditorMenuType::KMagicCrop);
        ASSERT_NE(cropTool(), nullptr);
    }
    /// Starts again after a kill and takes Continue: the session reopens in Magic Crop.
    void continueIntoMagicCrop()
    {
        ASSERT_NO_FATAL_FAILURE(support::launchAndContinue(m_harness, delegate()));
        m_controller = app::MainViewController::controller();
        m_harness.advance(0.5);
        m_editor = m_controller->editor();
        ASSERT_EQ(m_editor->getActiveMenu(), PhotoEditorMenuType::KMagicCrop);
        ASSERT_NE(cropTool(), nullptr);
    }
    [[nodiscard]] MagicCropPhotoEditorGLMenu* cropMenu() const
    {
        return dynamic_cast<MagicCropPhotoEditorGLMenu*>(cropTool()->getGLMenu());
    }
    /// Opens one of the fan's lists and taps its item.
    void choose(GLComboBox* list, const std::string& item)
    {
        ASSERT_NE(list, nullptr);
        if (!list->isOpen()) {
            m_harness.tap(centreOf(list));
            m_harness.advance(0.6);
        }
        GLSimpleElement* element = list->findItem(item);
        ASSERT_NE(element, nullptr) << item;
        m_harness.tap(centreOf(element));
        m_harness.advance(0.8);
    }
    TCropState frame() const
    {
        const GLLock::Scope gl;
        return cropTool()->liveState();
    }
    void waitForFill()
    {
        support::runUntil(m_harness, [] {
            const GLLock::Scope gl;
            return cropTool()->isMagicCropDone();
        });
        m_harness.advance(1.0);
    }
    /// Apply, and the next crop cycle on the result.
    void apply()
    {
        auto* mainMenu = dynamic_cast<MainPhotoEditorGLMenu*>(m_editor->getMainMenu());
        const int before = historyCount(m_editor);
        m_harness.advance(0.5);
        ASSERT_EQ(mainMenu->getApplyButton()->getVisibility(), 255) << "a change shows Apply";
        m_harness.tap(centreOf(mainMenu->getApplyButton()));
        support::runUntil(m_harness, [&] {
            return historyCount(m_editor) > before && m_controller->backgroundTasks().busyCount() == 0;
        });
        m_harness.advance(1.0);
        ASSERT_EQ(historyCount(m_editor), before + 1) << "one step of the history";
    }
    app::RetouchAppDelegate& delegate()
    {
        if (!m_delegate)
            m_delegate = std::make_unique<app::RetouchAppDelegate>();
        return *m_delegate;
    }
    std::unique_ptr<app::RetouchAppDelegate> m_delegate;
    PhotoEditor* m_editor = nullptr;
};

TEST_F(MagicCropFlow, ACropInsideThePhotoKeepsItsPixelsAndAProportionHoldsWhileDragging)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    open(samples / "photos" / "river_boats.jpg");
    const Photo original = readPhoto();
    enterMagicCrop();
    shot("magic-crop-1-open.png");
    TCropState f = frame();
    const int startX = f.crop_minx;
    const int startY = f.crop_miny;
    EXPECT_EQ(f.crop_maxx - f.crop_minx + 1, original.width) << "the frame starts as the photo";

    // Corners dragged inwards.
    drag(imagePoint(f.crop_minx, f.crop_miny), imagePoint(f.crop_minx + 300, f.crop_miny + 200));
    f = frame();
    drag(imagePoint(f.crop_maxx, f.crop_maxy), imagePoint(f.crop_maxx - 400, f.crop_maxy - 250));
    f = frame();
    ASSERT_GT(f.crop_minx, startX + 200);
    ASSERT_LT(f.crop_maxx, startX + original.width - 300);
    shot("magic-crop-2-cropped.png");
    {
        // The information panel names the frame's new size.
        const settings::InfoView2* info = m_controller->canvasControls().infoView();
        ASSERT_NE(info, nullptr);
        char size[48];
        std::snprintf(size, sizeof size, "%dx%d", f.crop_maxx - f.crop_minx + 1, f.crop_maxy - f.crop_miny + 1);
        EXPECT_EQ(info->firstLabel().text(), size);
        EXPECT_EQ(info->firstIconView().isHidden(), false) << "with the size icon";
    }
    const int x0 = f.crop_minx - startX, y0 = f.crop_miny - startY;
    const int w = f.crop_maxx - f.crop_minx + 1, h = f.crop_maxy - f.crop_miny + 1;
    apply();
    const Photo cropped = readPhoto();
    ASSERT_EQ(cropped.width, w);
    ASSERT_EQ(cropped.height, h);
    long differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                differing += cropped.at(x, y)[c] != original.at(x0 + x, y0 + y)[c];
    EXPECT_EQ(differing, 0) << "the crop is the photo's own pixels";

    // A fixed proportion from the menu's list holds while a corner is dragged.
    waitForFill();
    MagicCropPhotoEditorGLMenu* menu = cropMenu();
    ASSERT_NE(menu, nullptr);
    choose(menu->aspectRatioBox(), "p16x9");
    EXPECT_EQ(menu->markedProportion(), "p16x9");
    f = frame();
    EXPECT_NEAR((f.crop_maxx - f.crop_minx + 1) * 9.0 / 16.0, f.crop_maxy - f.crop_miny + 1, 1.5);
    drag(imagePoint(f.crop_maxx, f.crop_maxy), imagePoint(f.crop_maxx - 250, f.crop_maxy - 60));
    f = frame();
    const int fw = f.crop_maxx - f.crop_minx + 1;
    const int fh = f.crop_maxy - f.crop_miny + 1;
    EXPECT_LT(fw, w - 150) << "the corner moved";
    EXPECT_NEAR(fw * 9.0 / 16.0, fh, 2.0) << "16:9 holds";
    drag(imagePoint(f.crop_minx, (f.crop_miny + f.crop_maxy) / 2.0f),
         imagePoint(f.crop_minx + 120, (f.crop_miny + f.crop_maxy) / 2.0f));
    f = frame();
    EXPECT_NEAR((f.crop_maxx - f.crop_minx + 1) * 9.0 / 16.0, f.crop_maxy - f.crop_miny + 1, 2.0)
        << "the left edge keeps 16:9 too";
    shot("magic-crop-3-proportion.png");
    delegate().applicationWillTerminate();
}

// Every proportion of the list, for the landscape photo and, after Mode, for
// the frame turned to portrait: the frame takes the ratio and the panel names
// its size; the last one is applied and the picture has that ratio.
TEST_F(MagicCropFlow, EveryProportionOfTheListShapesTheFrameInBothOrientationsAndApplies)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    open(samples / "photos" / "river_boats.jpg");
    const Photo original = readPhoto();
    enterMagicCrop();
    waitForFill();
    MagicCropPhotoEditorGLMenu* menu = cropMenu();
    ASSERT_NE(menu, nullptr);
    const settings::InfoView2* info = m_controller->canvasControls().infoView();
    ASSERT_NE(info, nullptr);
    const auto expectRatio = [&](const std::string& name, int rw, int rh) {
        const TCropState f = frame();
        const int w = f.crop_maxx - f.crop_minx + 1, h = f.crop_maxy - f.crop_miny + 1;
        EXPECT_NEAR(static_cast<double>(w) * rh / rw, h, 2.0) << name << ": " << w << "x" << h;
        EXPECT_EQ(menu->markedProportion(), name);
        char size[48];
        std::snprintf(size, sizeof size, "%dx%d", w, h);
        EXPECT_EQ(info->firstLabel().text(), size) << name;
    };
    const auto walkList = [&](const std::vector<std::string>& expected) {
        EXPECT_EQ(menu->listedProportions(), expected);
        for (const std::string& name : expected) {
            if (name == "free")
                continue;
            choose(menu->aspectRatioBox(), name);
            int rw = original.width, rh = original.height;
            if (name != "org") {
                ASSERT_EQ(std::sscanf(name.c_str(), "p%dx%d", &rw, &rh), 2);
            }
            expectRatio(name, rw, rh);
            shot("magic-crop-ratio-" + name + ".png");
        }
    };
    walkList({"p1x1", "p3x2", "p4x3", "p5x4", "p7x5", "p16x9", "org", "free"});
    choose(menu->aspectRatioBox(), "p3x2");
    m_harness.tap(centreOf(menu->modeButton()));
    m_harness.advance(0.8);
    {
        const TCropState f = frame();
        EXPECT_NEAR((f.crop_maxy - f.crop_miny + 1) * 2.0 / 3.0, f.crop_maxx - f.crop_minx + 1, 2.0)
            << "Mode turns 3:2 into 2:3";
    }
    EXPECT_EQ(menu->orientation(), MagicCropPhotoEditorGLMenu::KPortrait);
    walkList({"p1x1", "p2x3", "p3x4", "p4x5", "p5x7", "p9x16", "org", "free"});
    choose(menu->aspectRatioBox(), "p4x5");
    const TCropState f = frame();
    apply();
    const Photo result = readPhoto();
    EXPECT_EQ(result.width, f.crop_maxx - f.crop_minx + 1);
    EXPECT_EQ(result.height, f.crop_maxy - f.crop_miny + 1);
    EXPECT_NEAR(result.width * 5.0 / 4.0, result.height, 2.0);
    delegate().applicationWillTerminate();
}

// Mode while the ratio list is open: the list closes and is filled anew for
// the other orientation, every entry in the list's order; each opens to a
// place of its own, is chosen by a tap there, and shows its picture.
TEST_F(MagicCropFlow, ModeWithTheRatioListOpenListsEveryEntryChoosableWithItsPicture)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    open(samples / "photos" / "river_boats.jpg");
    enterMagicCrop();
    waitForFill();
    for (const ui::Size window : {ui::Size{1280, 800}, ui::Size{1024, 1280}}) {
    const std::string windowName = window.width > window.height ? "-wide-window" : "-tall-window";
    m_harness.window().resize(window);
    m_harness.settle();
    MagicCropPhotoEditorGLMenu* menu = cropMenu();
    ASSERT_NE(menu, nullptr);
    GLComboBox* list = menu->aspectRatioBox();
    const std::vector<std::string> portrait{"p1x1", "p2x3", "p3x4", "p4x5", "p5x7", "p9x16", "org", "free"};
    const std::vector<std::string> landscape{"p1x1", "p3x2", "p4x3", "p5x4", "p7x5", "p16x9", "org", "free"};
    for (const auto& [expected, shape] : {std::pair{&portrait, "portrait"}, std::pair{&landscape, "landscape"}}) {
        m_harness.tap(centreOf(list));
        m_harness.advance(0.6);
        ASSERT_TRUE(list->isOpen());
        m_harness.tap(centreOf(menu->modeButton()));
        m_harness.advance(0.8);
        EXPECT_FALSE(list->isOpen()) << "Mode closes the list";
        EXPECT_EQ(menu->listedProportions(), *expected) << shape;

        m_harness.tap(centreOf(list));
        m_harness.advance(0.8);
        ASSERT_TRUE(list->isOpen());
        std::vector<ui::Point> places{centreOf(list)};
        for (const std::string& name : *expected) {
            const ui::Point at = centreOf(list->findItem(name));
            for (const ui::Point& other : places)
                EXPECT_GT(std::hypot(at.x - other.x, at.y - other.y), 10.0) << shape << " " << name << " lies apart";
            places.push_back(at);
        }
        shot(std::string("magic-crop-mode-list-") + shape + windowName + ".png");
        for (const std::string& name : *expected) {
            choose(list, name);
            EXPECT_EQ(menu->markedProportion(), name) << shape;
            auto* button = dynamic_cast<GLCheckButton*>(list->findItem(name));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->getState(), 1);
            const int picture = button->getTextureResourceIndex(button->currentImageIndex());
            EXPECT_EQ(picture, menuPicture("mc_" + name)) << shape << " " << name << " shows its own picture";
            EXPECT_GE(picture, 0);
        }
        // Free keeps the frame as it is; Mode turns a fixed ratio.
        choose(list, expected->at(1));
        m_harness.tap(centreOf(list));
        m_harness.advance(0.8);
        shot(std::string("magic-crop-mode-chosen-") + shape + windowName + ".png");
        m_harness.tap(centreOf(list));
        m_harness.advance(0.8);
    }
    }
    delegate().applicationWillTerminate();
}

TEST_F(MagicCropFlow, AfterAnApplyRedoIsLitOnlyWhenItHasAStepToBringBack)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    open(samples / "photos" / "river_boats.jpg");
    app::HistoryMenuViewController* panel = m_controller->canvasControls().historyPanel();
    ASSERT_NE(panel, nullptr);
    const auto current = [&] {
        const GLLock::Scope gl;
        return m_editor->getCurrentHistoryIndex();
    };
    // The second round starts from a step taken back on the desktop, so the
    // desktop had a step to redo before the crop was applied over it.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first crop" : "a crop over an undone one");
        enterMagicCrop();
        EXPECT_FALSE(panel->redoButton().isEnabled()) << "a fresh tool has nothing to redo";
        TCropState f = frame();
        drag(imagePoint(f.crop_minx, f.crop_miny), imagePoint(f.crop_minx + 200, f.crop_miny + 150));
        f = frame();
        drag(imagePoint(f.crop_maxx, f.crop_maxy), imagePoint(f.crop_maxx + 150, f.crop_maxy + 100));
        m_harness.key(ui::Key::KLetter, ui::KControlModifier, "z");
        m_harness.advance(0.5);
        EXPECT_TRUE(panel->redoButton().isEnabled()) << "the enlarging can come back";
        m_harness.key(ui::Key::KLetter, ui::KControlModifier | ui::KShiftModifier, "z");
        m_harness.advance(0.5);
        ASSERT_NO_FATAL_FAILURE(apply());
        EXPECT_FALSE(panel->redoButton().isEnabled()) << "applied, nothing is left to redo";
        waitForFill();
        EXPECT_FALSE(panel->redoButton().isEnabled()) << "nor once the next cycle is ready";
        const int step = current();
        m_harness.key(ui::Key::KLetter, ui::KControlModifier | ui::KShiftModifier, "z");
        m_harness.advance(0.5);
        EXPECT_EQ(current(), step);

        m_controller->toolSwitching().onDesktopPressed();
        m_harness.advance(1.0);
        EXPECT_TRUE(panel->undoButton().isEnabled());
        EXPECT_FALSE(panel->redoButton().isEnabled()) << "the crop is the newest step";
        if (round == 0) {
            m_harness.key(ui::Key::KLetter, ui::KControlModifier, "z");
            m_harness.advance(0.05);
            support::runUntil(m_harness, [&] { return !m_controller->history().isReverting(); });
            m_harness.advance(1.0);
            EXPECT_TRUE(panel->redoButton().isEnabled());
        }
    }
    delegate().applicationWillTerminate();
}

// Magic Crop zooms out to show room for its margin. Whatever follows it, the
// desktop or another tool, with or without a crop applied, draws the photo
// at its own fit again, as wide as the desktop drew it before the crop when
// the photo kept its size.
TEST_F(MagicCropFlow, TheToolAfterItDrawsThePhotoAtItsOwnFit)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    open(samples / "photos" / "river_boats.jpg");
    const auto drawnWidth = [&] {
        const GLLock::Scope gl;
        return static_cast<int>(static_cast<long long>(m_editor->getImageScale()) * m_editor->getImageWidth() / 65536);
    };
    const auto fitted = [&] {
        const GLLock::Scope gl;
        return m_editor->isImageFitted(nullptr);
    };
    ASSERT_TRUE(fitted()) << "the desktop shows a new photo fitted";
    const int desktopWidth = drawnWidth();
    shot("magic-crop-fit-0-desktop.png");

    struct Exit {
        const char* name;
        bool applyACrop;
        const char* tool;  // null: the desktop
    };
    for (const Exit exit : {Exit{"to Filters", false, "Filters"}, Exit{"to the desktop", false, nullptr},
                            Exit{"to Filters after a crop", true, "Filters"}}) {
        SCOPED_TRACE(exit.name);
        enterMagicCrop();
        waitForFill();
        EXPECT_LT(drawnWidth(), desktopWidth) << "Magic Crop shows room for its margin";
        if (exit.applyACrop) {
            const TCropState f = frame();
            drag(imagePoint(f.crop_minx, f.crop_miny), imagePoint(f.crop_minx + 200, f.crop_miny + 150));
            ASSERT_NO_FATAL_FAILURE(apply());
        }
        if (exit.tool) {
            chooseTool(exit.tool);
            support::runUntil(m_harness, [&] { return m_editor->getActiveMenu() == PhotoEditorMenuType::KFilters; });
        } else {
            m_controller->toolSwitching().onDesktopPressed();
        }
        m_harness.advance(1.0);
        ASSERT_EQ(m_editor->getActiveMenu(), exit.tool ? PhotoEditorMenuType::KFilters : PhotoEditorMenuType::KDesktop);
        shot(std::string("magic-crop-fit-") + (exit.applyACrop ? "cropped-" : "") + (exit.tool ? "filters" : "desktop")
             + ".png");
        EXPECT_TRUE(fitted()) << "drawn " << drawnWidth() << " px wide";
        if (!exit.applyACrop) {
            EXPECT_EQ(drawnWidth(), desktopWidth);
        }
        if (exit.tool) {
            m_controller->toolSwitching().onDesktopPressed();
            m_harness.advance(1.0);
        }
    }
    delegate().applicationWillTerminate();
}

// A resize is a rotation: the canvas, the photo with its margin, is fitted
// into the new window with its frames, also below the window's smallest
// size, which a window manager need not hold, and back up from there.
TEST_F(MagicCropFlow, TheCanvasFitsTheWindowAfterEachResize)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    open(samples / "photos" / "river_boats.jpg");
    enterMagicCrop();
    waitForFill();
    ui::Window& window = m_harness.window();
    const auto expectCanvasFits = [&](const std::string& when) {
        std::array<int, 4> area{};
        {
            const GLLock::Scope gl;
            area = cropTool()->canvasArea();
        }
        const TCropState f = frame();
        const ui::Size size = window.size();
        const auto inside = [&](ui::Point p) {
            return p.x >= -1 && p.y >= -1 && p.x <= size.width + 1 && p.y <= size.height + 1;
        };
        const ui::Point a = imagePoint(static_cast<float>(area[0]), static_cast<float>(area[1]));
        const ui::Point b = imagePoint(static_cast<float>(area[2] + 1), static_cast<float>(area[3] + 1));
        EXPECT_TRUE(inside(a) && inside(b)) << when << ": the canvas lies from (" << a.x << ", " << a.y << ") to ("
                                            << b.x << ", " << b.y << ")";
        EXPECT_TRUE(inside(imagePoint(f.crop_minx, f.crop_miny)) && inside(imagePoint(f.crop_maxx, f.crop_maxy)))
            << when << ": the frame is in the window";
        // Fitted, not merely small: beside the controls it still spans well
        // over half the window one way.
        EXPECT_GT(std::max((b.x - a.x) / size.width, (b.y - a.y) / size.height), 0.6) << when;
    };
    expectCanvasFits("at the start");
    for (const ui::Size size : {ui::Size{640, 400}, ui::Size{800, 500}, ui::Size{1024, 720}, ui::Size{640, 400},
                                ui::Size{1280, 800}}) {
        const std::string when = std::to_string(int(size.width)) + " x " + std::to_string(int(size.height));
        window.resize(size);
        m_harness.settle();
        m_harness.advance(0.5);
        expectCanvasFits("after the resize to " + when);
        shot("magic-crop-resized-" + std::to_string(int(size.width)) + ".png");
    }
    delegate().applicationWillTerminate();
}

/// A control over the canvas as it shows now, in window points: a box, or
/// the disc of an open ring's background (a drag on it turns the ring).
struct Control {
    std::string name;
    double x0, y0, x1, y1;
    bool disc = false;

    /// Whether a finger at `p` with `reach` points round it touches the control.
    [[nodiscard]] bool touches(ui::Point p, double reach) const
    {
        if (disc) {
            const double r = (x1 - x0) / 2;
            return std::hypot(p.x - (x0 + x1) / 2, p.y - (y0 + y1) / 2) < r + reach;
        }
        const double dx = p.x - std::clamp(p.x, x0, x1), dy = p.y - std::clamp(p.y, y0, y1);
        return std::hypot(dx, dy) < reach;
    }
};

class MagicCropHandles : public MagicCropFlow, public ::testing::WithParamInterface<ui::Size> {
protected:
    void collect(GLSimpleElement* e, std::vector<Control>& out, bool root) const
    {
        if (!e || (!root && !e->isVisible()))
            return;
        const GLVec2 p = e->getScreenPosition();
        const GLVec2 s = e->getScaledSize();
        const ui::Point a = toWindow(p.x, p.y), b = toWindow(p.x + s.x, p.y + s.y);
        const ui::Size window = m_harness.window().size();
        const bool catcher = b.x - a.x >= 0.9 * window.width && b.y - a.y >= 0.9 * window.height;
        if (!root && e->isTouchable() && s.x > 1 && s.y > 1 && !catcher)
            out.push_back({e->getName(), a.x, a.y, b.x, b.y});
        GLMenu* menu = e->getSubMenu();
        if (!menu || (!root && !menu->isOpened()))
            return;
        if (const auto* ring = dynamic_cast<const GLRadialMenu*>(menu); ring && !root && ring->isBackgroundVisible()) {
            const GLVec2 c = ring->getBackgroundCentre();
            const float r = ring->getBackgroundRadius();
            const ui::Point d0 = toWindow(c.x - r, c.y - r), d1 = toWindow(c.x + r, c.y + r);
            out.push_back({e->getName() + "'s ring", d0.x, d0.y, d1.x, d1.y, true});
        }
        for (int i = 0; i < menu->getElementCount(); ++i)
            collect(menu->getElement(i), out, false);
    }

    /// The history panel and every control of the engine's menus shown now.
    [[nodiscard]] std::vector<Control> controls() const
    {
        std::vector<Control> out;
        if (app::HistoryMenuViewController* history = m_controller->canvasControls().historyPanel()) {
            const ui::View& v = history->view();
            if (!v.isHidden() && v.alpha() > 0 && v.superview()) {
                const ui::Rect r = v.convert(v.bounds(), nullptr);
                out.push_back({"the history panel", r.x, r.y, r.right(), r.bottom()});
            }
        }
        const GLLock::Scope gl;
        collect(m_editor->getMainMenu()->getRootElement(), out, true);
        collect(cropTool()->getGLMenu()->getRootElement(), out, true);
        return out;
    }

    /// The corners and the middles of the sides of a box of image pixels,
    /// in window points, with their names.
    [[nodiscard]] std::vector<std::pair<std::string, ui::Point>> handles(float x0, float y0, float x1, float y1) const
    {
        const float mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
        return {{"top left", imagePoint(x0, y0)},    {"top", imagePoint(mx, y0)},
                {"top right", imagePoint(x1, y0)},   {"right", imagePoint(x1, my)},
                {"bottom right", imagePoint(x1, y1)}, {"bottom", imagePoint(mx, y1)},
                {"bottom left", imagePoint(x0, y1)},  {"left", imagePoint(x0, my)}};
    }

    /// Every handle of `box` (what it is, in `when`) lies in the window with
    /// no control within a fingertip of it.
    void expectReachable(const std::string& when, const std::string& box,
                         const std::vector<std::pair<std::string, ui::Point>>& points)
    {
        constexpr double kFingertip = 16;
        const ui::Size window = m_harness.window().size();
        const std::vector<Control> all = controls();
        for (const auto& [name, p] : points) {
            EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x <= window.width && p.y <= window.height)
                << when << ": the " << box << "'s " << name << " handle at " << p.x << "," << p.y
                << " is outside the window";
            for (const Control& c : all)
                EXPECT_FALSE(c.touches(p, kFingertip))
                    << when << ": \"" << c.name << "\" " << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1
                    << " lies over the " << box << "'s " << name << " handle at " << p.x << "," << p.y;
        }
    }
};

// The frame's handles, round the photo at first and round the whole canvas
// once enlarged to it, lie clear of every control at each window size, and
// a drag from a corner of the canvas enlarges the frame to it.
TEST_P(MagicCropHandles, TheFramesHandlesLieClearOfTheControls)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    const ui::Size size = GetParam();
    open(samples / "photos" / "river_boats.jpg");
    m_harness.window().resize(size);
    m_harness.settle();
    m_harness.advance(0.5);
    enterMagicCrop();
    waitForFill();
    const std::string when = std::to_string(int(size.width)) + " x " + std::to_string(int(size.height));
    const TCropState f = frame();
    expectReachable(when, "frame", handles(f.crop_minx, f.crop_miny, f.crop_maxx + 1, f.crop_maxy + 1));
    std::array<int, 4> area{};
    {
        const GLLock::Scope gl;
        area = cropTool()->canvasArea();
    }
    const auto a0 = static_cast<float>(area[0]), a1 = static_cast<float>(area[1]);
    const auto a2 = static_cast<float>(area[2] + 1), a3 = static_cast<float>(area[3] + 1);
    expectReachable(when, "canvas", handles(a0, a1, a2, a3));
    // Out to the canvas's corners from the frame's: the top left, then the
    // bottom right.
    drag(imagePoint(f.crop_minx, f.crop_miny), imagePoint(a0, a1));
    drag(imagePoint(f.crop_maxx + 1, f.crop_maxy + 1), imagePoint(a2, a3));
    m_harness.advance(1.0);
    const TCropState g = frame();
    EXPECT_LT(g.crop_minx, f.crop_minx) << when << ": the top left corner was not dragged out";
    EXPECT_LT(g.crop_miny, f.crop_miny) << when;
    EXPECT_GT(g.crop_maxx, f.crop_maxx) << when << ": the bottom right corner was not dragged out";
    EXPECT_GT(g.crop_maxy, f.crop_maxy) << when;
    expectReachable(when + ", enlarged", "frame", handles(g.crop_minx, g.crop_miny, g.crop_maxx + 1, g.crop_maxy + 1));
    shot("magic-crop-handles-" + std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)) + ".png");
    delegate().applicationWillTerminate();
}

INSTANTIATE_TEST_SUITE_P(Windows, MagicCropHandles,
                         ::testing::Values(ui::Size{1280, 800}, ui::Size{800, 500}, ui::Size{640, 400},
                                           ui::Size{400, 640}),
                         [](const ::testing::TestParamInfo<ui::Size>& info) {
                             return std::to_string(int(info.param.width)) + "x" +
                                    std::to_string(int(info.param.height));
                         });

// A step of the history that gives the photo another size, a jump back or
// forward across an applied crop and Undo or Redo across one on the desktop,
// draws the photo whole inside its frame at its own fit.
TEST_F(MagicCropFlow, AHistoryStepAcrossACropDrawsThePhotoAtItsOwnFit)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    open(samples / "photos" / "river_boats.jpg");
    app::HistoryMenuViewController* panel = m_controller->canvasControls().historyPanel();
    ASSERT_NE(panel, nullptr);
    struct View {
        int width, height;
        bool fitted, inside;
    };
    const auto view = [&] {
        const GLLock::Scope gl;
        const int w = m_editor->getImageWidth();
        const int h = m_editor->getImageHeight();
        const auto topLeft = m_editor->imageToScreenInt(0, 0);
        const auto bottomRight = m_editor->imageToScreenInt(w, h);
        const bool inside = topLeft.x >= m_editor->getViewportLeft() && topLeft.y >= m_editor->getViewportTop()
                            && bottomRight.x <= m_editor->getViewportRight()
                            && bottomRight.y <= m_editor->getViewportBottom();
        return View{w, h, m_editor->isImageFitted(nullptr), inside};
    };
    const View original = view();

    enterMagicCrop();
    waitForFill();
    const TCropState f = frame();
    drag(imagePoint(f.crop_maxx, f.crop_maxy), imagePoint(f.crop_maxx - 430, f.crop_maxy - 330));
    ASSERT_NO_FATAL_FAILURE(apply());
    chooseTool("Filters");
    support::runUntil(m_harness, [&] { return m_editor->getActiveMenu() == PhotoEditorMenuType::KFilters; });
    m_harness.advance(1.0);
    const View cropped = view();
    ASSERT_LT(cropped.width, original.width);
    ASSERT_TRUE(cropped.fitted);

    m_harness.tap(viewCentre(panel->historyButton()));
    m_harness.advance(0.5);
    ASSERT_TRUE(panel->isHistoryExpanded());
    const auto waitForStep = [&] {
        m_harness.advance(0.05);
        support::runUntil(m_harness, [&] { return !m_controller->history().isReverting(); });
        m_harness.advance(1.0);
    };
    struct Step {
        const char* name;
        int row;  // -1: Undo, -2: Redo, by key
        const View& expected;
    };
    int shots = 0;
    for (const Step step : {Step{"row 1 from Filters", 0, original}, Step{"row 2, forward", 1, cropped},
                            Step{"Undo on the desktop", -1, original}, Step{"Redo on the desktop", -2, cropped}}) {
        SCOPED_TRACE(step.name);
        if (step.row >= 0) {
            ui::View* row = panel->tableView().cellForRow({step.row, 0});
            ASSERT_NE(row, nullptr);
            m_harness.tap(viewCentre(*row));
        } else {
            m_harness.key(ui::Key::KLetter,
                          step.row == -2 ? ui::KControlModifier | ui::KShiftModifier : ui::KControlModifier, "z");
        }
        waitForStep();
        shot("magic-crop-history-fit-" + std::to_string(++shots) + ".png");
        const View now = view();
        EXPECT_EQ(m_editor->getActiveMenu(), PhotoEditorMenuType::KDesktop);
        EXPECT_EQ(now.width, step.expected.width);
        EXPECT_EQ(now.height, step.expected.height);
        EXPECT_TRUE(now.fitted);
        EXPECT_TRUE(now.inside) << "the photo stays inside its frame";
    }
    delegate().applicationWillTerminate();
}

TEST_F(MagicCropFlow, FourQuarterTurnsAndTwoFlipsGiveThePhotoBack)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    open(samples / "photos" / "river_boats.jpg");
    const Photo original = readPhoto();
    enterMagicCrop();
    // The fill's workers hold the GL now and then, which skips frames; the
    // menu's lists are used once it is done.
    waitForFill();
    const TCropState start = frame();
    MagicCropPhotoEditorGLMenu* menu = cropMenu();
    ASSERT_NE(menu, nullptr);
    choose(menu->transformationsBox(), "Rotate Right");
    TCropState f = frame();
    EXPECT_EQ(f.crop_maxx - f.crop_minx, start.crop_maxy - start.crop_miny) << "a quarter turn exchanges the sides";
    EXPECT_EQ(menu->orientation(), MagicCropPhotoEditorGLMenu::KPortrait);
    shot("magic-crop-4-turned.png");
    for (int i = 0; i < 3; ++i)
        choose(menu->transformationsBox(), "Rotate Right");
    choose(menu->transformationsBox(), "Flip Horizontally");
    shot("magic-crop-5-flipped.png");
    choose(menu->transformationsBox(), "Flip Horizontally");
    f = frame();
    EXPECT_EQ(f.crop_minx, start.crop_minx);
    EXPECT_EQ(f.crop_miny, start.crop_miny);
    EXPECT_EQ(f.crop_maxx, start.crop_maxx);
    EXPECT_EQ(f.crop_maxy, start.crop_maxy);
    EXPECT_EQ(f.flip_coefs, start.flip_coefs);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(f.crop_layer_transform[i], start.crop_layer_transform[i], 1e-3) << i;
    apply();
    const Photo back = readPhoto();
    ASSERT_EQ(back.width, original.width);
    ASSERT_EQ(back.height, original.height);
    long differing = 0;
    for (size_t i = 0; i < back.rgba.size(); ++i)
        differing += back.rgba[i] != original.rgba[i];
    EXPECT_EQ(differing, 0) << "the same picture";
    delegate().applicationWillTerminate();
}

TEST_F(MagicCropFlow, StraighteningAndEnlargingGiveAnOpaquePictureThatContinuesItsSurroundings)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    open(samples / "photos" / "river_boats.jpg");
    const Photo original = readPhoto();
    enterMagicCrop();
    TCropState f = frame();
    const int margin = cropTool()->margin();
    EXPECT_EQ(margin, 212) << "2240 × 1680: from 100 in steps of 8 up to (2240 / 36 + 1680 / 36) × 2";

    // A drag outside the frame, down its right side, turns the photo.
    const ui::Point edge = imagePoint(static_cast<float>(f.crop_maxx), static_cast<float>(f.crop_miny + 200));
    const double outside = std::min(edge.x + 120.0, static_cast<double>(m_harness.window().size().width - 20));
    drag({outside, edge.y}, {outside, edge.y + 60}, 20);
    const double angle = m_editor->performAction(PhotoEditorActionId::KGetCropAngle, 0, 0);
    EXPECT_GT(std::fabs(angle), 1.0) << "the photo turned";
    EXPECT_LT(std::fabs(angle), 20.0);
    shot("magic-crop-6-straightened.png");
    {
        // The panel shows the angle, rounded, while the photo turns.
        const settings::InfoView2* info = m_controller->canvasControls().infoView();
        ASSERT_NE(info, nullptr);
        char degrees[32];
        std::snprintf(degrees, sizeof degrees, "%ld\u00B0", std::lround(static_cast<float>(angle)));
        EXPECT_EQ(info->firstLabel().text(), degrees);
    }

    // The left edge beyond the photo, and the top.
    f = frame();
    drag(imagePoint(f.crop_minx, (f.crop_miny + f.crop_maxy) / 2.0f),
         imagePoint(f.crop_minx - 0.9f * margin, (f.crop_miny + f.crop_maxy) / 2.0f));
    f = frame();
    drag(imagePoint((f.crop_minx + f.crop_maxx) / 2.0f, f.crop_miny),
         imagePoint((f.crop_minx + f.crop_maxx) / 2.0f, f.crop_miny - 0.9f * margin));
    EXPECT_EQ(m_editor->performAction(PhotoEditorActionId::KIsCropEnlarged, 0, 0), 1);
    m_harness.advance(0.3);
    shot("magic-crop-7-filling.png");
    waitForFill();
    shot("magic-crop-8-filled.png");
    f = frame();
    apply();
    const Photo result = readPhoto();
    ASSERT_EQ(result.width, f.crop_maxx - f.crop_minx + 1);
    ASSERT_EQ(result.height, f.crop_maxy - f.crop_miny + 1);
    long transparent = 0;
    for (size_t i = 3; i < result.rgba.size(); i += 4)
        transparent += result.rgba[i] != 255;
    EXPECT_EQ(transparent, 0) << "an opaque picture";
    // The filled strip along the left continues the photo beside it: its
    // colours stay near those of the photo's own left edge.
    const int strip = static_cast<int>(0.3 * margin);
    const std::array<double, 3> added = meanColour(result, 2, result.height / 4, strip, result.height * 3 / 4);
    const std::array<double, 3> photoEdge = meanColour(original, 0, original.height / 4, strip, original.height * 3 / 4);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(added[c], photoEdge[c], 40) << "channel " << c;
    delegate().applicationWillTerminate();
}

TEST_F(MagicCropFlow, A3000By2000PhotoGrowsByAMarginOf276)
{
    BRELVO_REQUIRE_GL();
    testing_support::TemporaryHome home;
    testing_support::TemporaryFolder files;
    // A generated 3000 × 2000 photo: soft colour waves.
    constexpr int kWidth = 3000;
    constexpr int kHeight = 2000;
    imageio::EncodeJob job;
    job.size = {kWidth, kHeight};
    job.read = [](std::uint8_t* rows, int y, int count) {
        for (int r = 0; r < count; ++r)
            for (int x = 0; x < kWidth; ++x) {
                std::uint8_t* p = rows + (static_cast<std::size_t>(r) * kWidth + x) * 4;
                p[0] = static_cast<std::uint8_t>(128 + 100 * std::sin(x / 90.0));
                p[1] = static_cast<std::uint8_t>(128 + 100 * std::cos((y + r) / 70.0));
                p[2] = static_cast<std::uint8_t>((x + y + r) / 20 % 256);
                p[3] = 255;
            }
    };
    const fs::path photo = files.path() / "wide.png";
    ASSERT_FALSE(base::writeFileAtomically(photo, imageio::encodePng(job)));
    open(photo);
    ASSERT_EQ(m_editor->getImageWidth(), kWidth);
    enterMagicCrop();
    const int margin = cropTool()->margin();
    EXPECT_EQ(margin, 276) << "from 100 in steps of 8 up to (3000 / 36 + 2000 / 36) × 2";
    // The left edge dragged far beyond the photo, then nudged outwards a
    // few screen pixels at a time, stops at the margin; the top edge too.
    const double pixel = 65536.0 / m_editor->getImageScale();  // image pixels per screen pixel
    TCropState f = frame();
    const int left = f.crop_minx;
    const int top = f.crop_miny;
    const auto pushLeft = [&](float by) {
        const TCropState now = frame();
        const float y = (now.crop_miny + now.crop_maxy) / 2.0f;
        drag(imagePoint(now.crop_minx, y), imagePoint(now.crop_minx - by, y));
    };
    const auto pushTop = [&](float by) {
        const TCropState now = frame();
        const float x = (now.crop_minx + now.crop_maxx) / 2.0f;
        drag(imagePoint(x, now.crop_miny), imagePoint(x, now.crop_miny - by));
    };
    pushLeft(2.0f * margin);
    for (int i = 0; i < 8; ++i)
        pushLeft(static_cast<float>(2 * pixel));
    f = frame();
    EXPECT_LE(left - f.crop_minx, margin) << "never beyond the margin";
    EXPECT_GE(left - f.crop_minx, margin - 2 * pixel - 1) << "the frame reaches 276 pixels beyond the photo";
    pushTop(2.0f * margin);
    for (int i = 0; i < 8; ++i)
        pushTop(static_cast<float>(2 * pixel));
    f = frame();
    EXPECT_LE(top - f.crop_miny, margin);
    EXPECT_GE(top - f.crop_miny, margin - 2 * pixel - 1);
    EXPECT_EQ(m_editor->performAction(PhotoEditorActionId::KIsCropEnlarged, 0, 0), 1);
    shot("magic-crop-12-margin-276.png");
    delegate().applicationWillTerminate();
}

// A photo beside the working size's longest side: the frame reaches past
// its sides only as far as a working-size picture may, and what it adds is
// filled and drawn to its far ends. 33000 opens at the cap, 32000, and has no
// room left; 31000 grows by a margin that keeps the canvas within 32000.
struct LongestSideCase {
    int width, height;
    bool grows;
};

/// Bright colour bands with soft waves, a different colour every few
/// hundred pixels across, and nothing black.
void panoramaPixel(int x, int y, std::uint8_t* p)
{
    p[0] = static_cast<std::uint8_t>(150 + 80 * std::sin(x / 1000.0));
    p[1] = static_cast<std::uint8_t>(140 + 60 * std::cos(y / 40.0));
    p[2] = static_cast<std::uint8_t>(90 + x / 1000 * 5);
    p[3] = 255;
}

class MagicCropBesideTheLongestSide : public MagicCropFlow, public ::testing::WithParamInterface<LongestSideCase> {};

TEST_P(MagicCropBesideTheLongestSide, GrowsOnlyWithinItAndIsFilledToItsEnds)
{
    BRELVO_REQUIRE_GL();
    const LongestSideCase shape = GetParam();
    testing_support::TemporaryHome home;
    testing_support::TemporaryFolder files;
    // Bright colour bands with soft waves: nothing in it is black.
    imageio::EncodeJob job;
    job.size = {shape.width, shape.height};
    const int width = shape.width;
    job.read = [width](std::uint8_t* rows, int y, int count) {
        for (int r = 0; r < count; ++r)
            for (int x = 0; x < width; ++x)
                panoramaPixel(x, y + r, rows + (static_cast<std::size_t>(r) * width + x) * 4);
    };
    const fs::path photo = files.path() / "panorama.png";
    ASSERT_FALSE(base::writeFileAtomically(photo, imageio::encodePng(job)));
    open(photo);
    enterMagicCrop();
    const int W = m_editor->getImageWidth();
    const int H = m_editor->getImageHeight();
    const int margin = cropTool()->margin();
    EXPECT_LE(W, 32000);
    EXPECT_LE(W + 2 * margin, 32000) << "the enlarged canvas stays a working-size picture";
    EXPECT_EQ(margin > 0, shape.grows) << margin;
    const TCropState start = frame();
    // The top left corner dragged up and out, the bottom right down and out.
    const float reach = static_cast<float>(std::max(margin, 400));
    drag(imagePoint(start.crop_minx, start.crop_miny), imagePoint(start.crop_minx - reach, start.crop_miny - reach));
    TCropState f = frame();
    drag(imagePoint(f.crop_maxx, f.crop_maxy), imagePoint(f.crop_maxx + reach, f.crop_maxy + reach));
    f = frame();
    const int frameWidth = f.crop_maxx - f.crop_minx + 1;
    const int frameHeight = f.crop_maxy - f.crop_miny + 1;
    EXPECT_LE(frameWidth, 32000);
    if (shape.grows) {
        // The panel tells the frame's size as it grows.
        const settings::InfoView2* info = m_controller->canvasControls().infoView();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->firstLabel().text(), std::to_string(frameWidth) + "x" + std::to_string(frameHeight));
    }
    if (!shape.grows) {
        EXPECT_EQ(m_editor->performAction(PhotoEditorActionId::KIsCropEnlarged, 0, 0), 0);
        EXPECT_GE(f.crop_minx, start.crop_minx) << "the frame stops at the photo";
        EXPECT_LE(f.crop_maxx, start.crop_maxx);
        EXPECT_EQ(frameWidth, W);
        shot("magic-crop-13-at-the-longest-side.png");
        delegate().applicationWillTerminate();
        return;
    }
    EXPECT_EQ(m_editor->performAction(PhotoEditorActionId::KIsCropEnlarged, 0, 0), 1);
    EXPECT_GT(start.crop_minx - f.crop_minx, margin / 2) << "past the left side";
    EXPECT_GT(f.crop_maxx - start.crop_maxx, margin / 2) << "past the right side";
    EXPECT_GT(frameHeight, H);
    waitForFill();
    shot("magic-crop-14-beside-the-longest-side.png");
    {
        // Nothing black in the window across the canvas's rows, in the
        // photo, in its filled margin or in the view beside them.
        const ui::Image screen = m_harness.screenshot();
        const std::vector<std::uint8_t> rgba = screen.toRGBA();
        const int sw = screen.pixelSize().width;
        const int sh = screen.pixelSize().height;
        const ui::Point mid = imagePoint(static_cast<float>(start.crop_minx + W / 2),
                                         static_cast<float>(start.crop_miny + H / 2));
        const int y = std::clamp(static_cast<int>(mid.y * screen.scale()), 0, sh - 1);
        int black = 0;
        for (int x = 0; x < sw; ++x) {
            const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * sw + x) * 4;
            black += p[0] < 6 && p[1] < 6 && p[2] < 6;
        }
        EXPECT_EQ(black, 0) << "black window pixels along the row through the photo";
    }
    {
        // A few seconds on, the cover is gone from the whole margin: along
        // a row through the added top band, from the frame's left end to
        // its right, nothing of the cover's colours is left.
        m_harness.advance(12.0);
        shot("magic-crop-15-beside-the-longest-side-revealed.png");
        const ui::Image screen = m_harness.screenshot();
        const std::vector<std::uint8_t> rgba = screen.toRGBA();
        const int sw = screen.pixelSize().width;
        const int sh = screen.pixelSize().height;
        const float bandY = static_cast<float>(f.crop_miny + (start.crop_miny - f.crop_miny) / 2);
        const ui::Point a = imagePoint(static_cast<float>(f.crop_minx), bandY);
        const ui::Point b = imagePoint(static_cast<float>(f.crop_maxx), bandY);
        const int y = std::clamp(static_cast<int>(a.y * screen.scale()), 0, sh - 1);
        const int x0 = std::clamp(static_cast<int>(a.x * screen.scale()) + 2, 0, sw - 1);
        const int x1 = std::clamp(static_cast<int>(b.x * screen.scale()) - 2, 0, sw - 1);
        int covered = 0;
        for (int x = x0; x <= x1; ++x) {
            const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * sw + x) * 4;
            const auto near = [p](int r, int g, int bl) {
                return std::abs(p[0] - r) < 4 && std::abs(p[1] - g) < 4 && std::abs(p[2] - bl) < 4;
            };
            covered += near(20, 32, 62) || near(52, 66, 102);
        }
        EXPECT_GT(x1 - x0, 100);
        EXPECT_EQ(covered, 0) << "cover pixels along the added top band, of " << x1 - x0 + 1;
    }
    apply();
    const Photo result = readPhoto();
    ASSERT_EQ(result.width, frameWidth);
    ASSERT_EQ(result.height, frameHeight);
    int unfilled = 0;
    int firstUnfilled = -1;
    for (int x = 0; x < result.width; ++x) {
        bool filled = true;
        for (const int y : {2, result.height / 2, result.height - 3}) {
            const std::uint8_t* p = result.at(x, y);
            filled = filled && p[3] == 255 && std::max({p[0], p[1], p[2]}) > 20;
        }
        if (!filled && firstUnfilled < 0)
            firstUnfilled = x;
        unfilled += !filled;
    }
    EXPECT_EQ(unfilled, 0) << "unfilled columns from " << firstUnfilled << " of " << result.width;
    delegate().applicationWillTerminate();
}

INSTANTIATE_TEST_SUITE_P(Panoramas, MagicCropBesideTheLongestSide,
                         ::testing::Values(LongestSideCase{33000, 300, false}, LongestSideCase{31000, 300, true}),
                         [](const ::testing::TestParamInfo<LongestSideCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// A frame at a panorama's right end, where the fixed-point positions of a
// 32-bit value no longer hold: the applied picture is exactly the photo under
// the frame, every pixel compared with the photo at the same place indexed in
// 64 bits.
class MagicCropAtAPanoramasEnd : public MagicCropFlow, public ::testing::WithParamInterface<LongestSideCase> {};

TEST_P(MagicCropAtAPanoramasEnd, GivesThePhotosPixelsUnderTheFrame)
{
    BRELVO_REQUIRE_GL();
    const int w = GetParam().width, h = GetParam().height;
    testing_support::TemporaryHome home;
    testing_support::TemporaryFolder files;
    imageio::EncodeJob job;
    job.size = {w, h};
    job.read = [w](std::uint8_t* rows, int y, int count) {
        for (int r = 0; r < count; ++r)
            for (int x = 0; x < w; ++x)
                panoramaPixel(x, y + r, rows + (static_cast<std::size_t>(r) * w + x) * 4);
    };
    const fs::path photo = files.path() / "panorama.png";
    ASSERT_FALSE(base::writeFileAtomically(photo, imageio::encodePng(job)));
    open(photo);
    enterMagicCrop();
    ASSERT_EQ(m_editor->getImageWidth(), w) << "opened at its own size";
    const TCropState start = frame();
    // The top left corner dragged into the right third (a frame keeps at
    // least a quarter of the photo's side).
    drag(imagePoint(start.crop_minx, start.crop_miny),
         imagePoint(start.crop_minx + w - w / 3.0f, start.crop_miny + h / 3.0f));
    const TCropState f = frame();
    const int x0 = f.crop_minx - start.crop_minx;
    const int y0 = f.crop_miny - start.crop_miny;
    ASSERT_GT(x0, w / 2) << "the corner followed the pointer";
    ASSERT_GT(y0, 0);
    ASSERT_EQ(f.crop_maxx, start.crop_maxx);
    ASSERT_EQ(f.crop_maxy, start.crop_maxy);
    EXPECT_EQ(m_editor->performAction(PhotoEditorActionId::KIsCropEnlarged, 0, 0), 0);
    waitForFill();
    apply();
    const Photo result = readPhoto();
    ASSERT_EQ(result.width, w - x0);
    ASSERT_EQ(result.height, h - y0);
    long long wrong = 0;
    int firstX = -1, firstY = -1;
    std::uint8_t expected[4];
    for (int y = 0; y < result.height; ++y)
        for (int x = 0; x < result.width; ++x) {
            const std::int64_t px = static_cast<std::int64_t>(x0) + x;
            panoramaPixel(static_cast<int>(px), y0 + y, expected);
            const std::uint8_t* p = result.at(x, y);
            if (std::abs(p[0] - expected[0]) > 1 || std::abs(p[1] - expected[1]) > 1 ||
                std::abs(p[2] - expected[2]) > 1) {
                if (wrong++ == 0)
                    firstX = x, firstY = y;
            }
        }
    EXPECT_EQ(wrong, 0) << "pixels not the photo's, the first at " << firstX << ", " << firstY << " of "
                        << result.width << " x " << result.height;
    delegate().applicationWillTerminate();
}

INSTANTIATE_TEST_SUITE_P(Panoramas, MagicCropAtAPanoramasEnd,
                         ::testing::Values(LongestSideCase{13000, 2000, true}, LongestSideCase{32000, 300, false}),
                         [](const ::testing::TestParamInfo<LongestSideCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_F(MagicCropFlow, LeavingInMidFillGivesThePhotoBackAsItWas)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    // A large photo, whose fill takes long enough to be left in the middle.
    open(samples / "photos" / "meadow_dandelions.jpg");
    const Photo original = readPhoto();
    enterMagicCrop();
    TCropState f = frame();
    const int margin = cropTool()->margin();
    drag(imagePoint(f.crop_minx, (f.crop_miny + f.crop_maxy) / 2.0f),
         imagePoint(f.crop_minx - 0.8f * margin, (f.crop_miny + f.crop_maxy) / 2.0f));
    {
        const GLLock::Scope gl;
        ASSERT_FALSE(cropTool()->isMagicCropDone()) << "the fill still runs";
    }
    // Another tool from the main ring; the question is answered No.
    chooseTool("Retouch");
    shot("magic-crop-9-leaving.png");
    support::runUntil(m_harness, [&] {
        return m_harness.findText("No") || m_editor->getActiveMenu() == PhotoEditorMenuType::KRetouch;
    });
    if (m_harness.findText("No")) {
        ASSERT_TRUE(m_harness.tapText("No"));
    }
    support::runUntil(m_harness, [&] { return m_editor->getActiveMenu() == PhotoEditorMenuType::KRetouch; });
    m_harness.advance(0.5);
    ASSERT_EQ(m_editor->getActiveMenu(), PhotoEditorMenuType::KRetouch);
    const Photo after = readPhoto();
    EXPECT_EQ(after.width, original.width);
    EXPECT_EQ(after.height, original.height);
    EXPECT_TRUE(after.rgba == original.rgba) << "the photo as it was";
    EXPECT_EQ(m_editor->getImageWidth(), original.width);
    shot("magic-crop-9-left-photo.png");
    delegate().applicationWillTerminate();
}

// A kill in mid-fill, then Continue.

constexpr char kRunFolderVariable[] = "BRELVO_MAGIC_CROP_RUN";
constexpr char kPhotoVariable[] = "BRELVO_MAGIC_CROP_PHOTO";

/// A first run, started by its parent test in the parent's home: the
/// photo the parent named, open in Magic Crop.
class MagicCropFirstRun : public MagicCropFlow {
protected:
    /// The run folder the parent named, once the photo is open in the tool;
    /// null when no parent started this run.
    const char* openInMagicCropForParent()
    {
        const char* run = std::getenv(kRunFolderVariable);
        const char* photo = std::getenv(kPhotoVariable);
        if (!run || !photo || !support::enterParentHome())
            return nullptr;
        open(photo);
        enterMagicCrop();
        return HasFatalFailure() ? nullptr : run;
    }
};

TEST_F(MagicCropFirstRun, DISABLED_EnlargesAndIsKilledInMidFill)
{
    const char* run = openInMagicCropForParent();
    if (!run)
        GTEST_SKIP() << "started by the Continue test only";
    TCropState f = frame();
    const int margin = cropTool()->margin();
    drag(imagePoint(f.crop_minx, (f.crop_miny + f.crop_maxy) / 2.0f),
         imagePoint(f.crop_minx - 0.8f * margin, (f.crop_miny + f.crop_maxy) / 2.0f));
    f = frame();
    const bool filling = [] {
        const GLLock::Scope gl;
        return !cropTool()->isMagicCropDone();
    }();
    std::ofstream(fs::path(run) / "frame.txt") << f.crop_minx << ' ' << f.crop_miny << ' ' << f.crop_maxx << ' '
                                               << f.crop_maxy << ' ' << filling << '\n';
    support::AppRun::dieNow(run);
}

/// Runs the first run `test` in a child, on a copy of the dandelions in
/// `folder`, which it is told of; the child is killed there.
void runKilledOnTheDandelions(const char* test, const fs::path& samples, const fs::path& folder)
{
    const fs::path photo = folder / "meadow_dandelions.jpg";
    fs::copy_file(samples / "photos" / "meadow_dandelions.jpg", photo);
    support::runFirstRunInChild(test, folder,
                                {std::string(kRunFolderVariable) + "=" + folder.string(),
                                 std::string(kPhotoVariable) + "=" + photo.string()});
}

TEST_F(MagicCropFlow, AKillInMidFillResumesTheFillWithContinue)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    testing_support::TemporaryHome home;
    testing_support::TemporaryFolder files;
    ASSERT_NO_FATAL_FAILURE(
        runKilledOnTheDandelions("MagicCropFirstRun.DISABLED_EnlargesAndIsKilledInMidFill", samples, files.path()));
    int minx = 0, miny = 0, maxx = 0, maxy = 0;
    bool filling = false;
    std::ifstream(files.path() / "frame.txt") >> minx >> miny >> maxx >> maxy >> filling;
    ASSERT_GT(maxx, minx);
    EXPECT_TRUE(filling) << "killed while the fill ran";

    ASSERT_NO_FATAL_FAILURE(continueIntoMagicCrop());
    TCropState f = frame();
    EXPECT_EQ(f.crop_minx, minx);
    EXPECT_EQ(f.crop_miny, miny);
    EXPECT_EQ(f.crop_maxx, maxx);
    EXPECT_EQ(f.crop_maxy, maxy);
    MagicCropPhotoEditorGLMenu* menu = cropMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->markedProportion(), "free") << "the list shows the proportion the session kept";
    shot("magic-crop-10-continued.png");
    waitForFill();
    {
        const GLLock::Scope gl;
        ASSERT_TRUE(cropTool()->isMagicCropDone()) << "the fill resumed and finished";
    }
    apply();
    const Photo result = readPhoto();
    EXPECT_EQ(result.width, maxx - minx + 1);
    long transparent = 0;
    for (size_t i = 3; i < result.rgba.size(); i += 4)
        transparent += result.rgba[i] != 255;
    EXPECT_EQ(transparent, 0);
    shot("magic-crop-11-continued-applied.png");
    EXPECT_FALSE(m_controller->canvasControls().historyPanel()->redoButton().isEnabled()) << "nothing to redo";
    if (ui::AlertView* alert = ui::AlertView::topmost())
        alert->dismissWithButton(0);
    delegate().applicationWillTerminate();
}


// A session read back with its frame turned inside out.

class MagicCropCroppedFirstRun : public MagicCropFirstRun {};

TEST_F(MagicCropCroppedFirstRun, DISABLED_CropsAndIsKilled)
{
    const char* run = openInMagicCropForParent();
    if (!run)
        GTEST_SKIP() << "started by the inside-out frame test only";
    waitForFill();
    testing_support::dragCropCornerIn(m_harness, *m_controller);
    m_harness.advance(0.5);
    support::runUntil(m_harness, [&] { return m_controller->backgroundTasks().busyCount() == 0; });
    support::AppRun::dieNow(run);
}

/// Swaps the values of `a` and `b` in each record named `record` of the
/// session's documents under `root`; the number of records changed.
int swapSessionValues(const fs::path& root, const std::string& record, const std::string& a, const std::string& b)
{
    int swapped = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".xml")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        // A value is written as <key type="..." value="..."/>.
        const auto valueAt = [&](const std::string& key, std::size_t from) -> std::pair<std::size_t, std::size_t> {
            const std::size_t at = text.find("<" + key + " ", from);
            const std::size_t value = at == std::string::npos ? at : text.find("value=\"", at);
            if (value == std::string::npos)
                return {std::string::npos, 0};
            const std::size_t start = value + 7;
            return {start, text.find('"', start) - start};
        };
        const std::string opening = "<object name=\"" + record + "\" ";
        bool changed = false;
        for (std::size_t from = text.find(opening); from != std::string::npos; from = text.find(opening, from + 1)) {
            const auto [aAt, aLength] = valueAt(a, from);
            const auto [bAt, bLength] = valueAt(b, from);
            if (aAt == std::string::npos || bAt == std::string::npos || bAt < aAt)
                break;
            const std::string aValue = text.substr(aAt, aLength);
            const std::string bValue = text.substr(bAt, bLength);
            text.replace(bAt, bLength, aValue);
            text.replace(aAt, aLength, bValue);
            changed = true;
            ++swapped;
        }
        if (changed)
            std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << text;
    }
    return swapped;
}

/// A crop waiting for Apply when the program was killed, its frame turned
/// inside out in the session on the disk (left edge right of the right
/// one), as a damaged or hand-edited session may hold it. Continue brings
/// the tool back; saving the photo applies the crop first, which refuses
/// the frame: the user reads that the photo was not saved, and why, and
/// nothing lands in the pictures folder.
TEST_F(MagicCropFlow, AnInsideOutFrameReadBackIsRefusedWithItsReasonAndNothingIsSaved)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    testing_support::TemporaryHome home;
    testing_support::TemporaryFolder files;
    ASSERT_NO_FATAL_FAILURE(
        runKilledOnTheDandelions("MagicCropCroppedFirstRun.DISABLED_CropsAndIsKilled", samples, files.path()));
    // The frame that waits for Apply, as drawn and as last recorded; the
    // frame the crop cycle started from stays as it was.
    int swapped = 0;
    for (const char* record : {"state", "state_live"})
        swapped += swapSessionValues(home.root(), record, "crop_minx", "crop_maxx");
    ASSERT_GT(swapped, 0) << "the session holds the tool's frame";

    // The tool draws the frame it read back without a GL error.
    support::GLErrorLog glErrors;
    std::vector<std::string> titles;
    std::vector<std::string> messages;
    ui::AlertView::setModalResponder([&](ui::AlertView& alert) {
        titles.push_back(alert.title());
        messages.push_back(alert.message());
        alert.dismissWithButton(0);
    });
    const auto closeAlerts = [&] {
        while (ui::AlertView* alert = ui::AlertView::topmost()) {
            titles.push_back(alert->title());
            messages.push_back(alert->message());
            alert->dismissWithButton(0);
        }
    };
    ASSERT_NO_FATAL_FAILURE(continueIntoMagicCrop());
    const TCropState f = frame();
    ASSERT_GT(f.crop_minx, f.crop_maxx) << "the frame came back inside out";
    waitForFill();
    closeAlerts();
    titles.clear();
    messages.clear();
    shot("magic-crop-inside-out-continued.png");

    const int steps = historyCount(m_editor);
    const fs::path pictures = home.root() / "Pictures";
    const auto saved = [&] {
        std::vector<fs::path> found;
        if (fs::exists(pictures))
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(pictures))
                if (entry.is_regular_file())
                    found.push_back(entry.path());
        return found;
    };
    const std::vector<fs::path> before = saved();
    m_controller->saving().SaveToLibrary();
    support::runUntil(m_harness, [&] {
        closeAlerts();
        return !titles.empty() && m_controller->backgroundTasks().busyCount() == 0 &&
               !m_controller->saving().isWaitingForApply();
    });
    m_harness.advance(1.0);
    closeAlerts();
    ui::AlertView::setModalResponder({});
    ASSERT_EQ(titles, std::vector<std::string>{"The photo was not saved"});
    EXPECT_NE(messages[0].find("holds no pixels"), std::string::npos) << messages[0];
    EXPECT_EQ(saved(), before) << "nothing is written";
    EXPECT_EQ(historyCount(m_editor), steps) << "no step for a crop that did not happen";
    EXPECT_EQ(m_editor->getActiveMenu(), PhotoEditorMenuType::KMagicCrop) << "the tool stays";
    EXPECT_EQ(glErrors.take(), "") << "drawing the inside-out frame";
    delegate().applicationWillTerminate();
}

}  // namespace
