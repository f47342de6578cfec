// The Clone Stamp in the running application, with pointer events only: the
// main ring leads to the tool, its fan chooses the classic stamp, the pattern
// stamp and the eraser, a click picks the source and drags stamp. The photo
// is a PNG whose every pixel names its own place, so a stamped pixel tells
// where it was copied from.

#include "app/image_opening.h"
#include "app/main_view_controller.h"
#include "app/open_gl_retouch_view.h"
#include "app/retouch_app_delegate.h"
#include "base/files.h"
#include "imageio/image_encoder.h"
#include "menus/clonestamp_photo_editor_gl_menu.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_combo_box.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/tools/clonestamp/clonestamp_photo_editor_tool.h"
#include "platform/harness.h"
#include "platform/launch_options.h"
#include "support/app_flow.h"
#include "support/environment.h"
#include "support/run_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using IPoint = std::pair<int, int>;

/// Five tiles across and four down.
constexpr int kWidth = 2400;
constexpr int kHeight = 1600;
/// The first row and column of the second tile of a row or column: tiles
/// share a pixel, so origins advance by 511.
constexpr int kTileBorder = 511;

/// Red and green are x and y modulo 256, blue their 256-pixel blocks.
void nameOf(int x, int y, std::uint8_t* rgba)
{
    rgba[0] = static_cast<std::uint8_t>(x & 255);
    rgba[1] = static_cast<std::uint8_t>(y & 255);
    rgba[2] = static_cast<std::uint8_t>((x >> 8) * 16 + (y >> 8));
    rgba[3] = 255;
}

IPoint placeOf(const std::uint8_t* rgba) { return {(rgba[2] >> 4) * 256 + rgba[0], (rgba[2] & 15) * 256 + rgba[1]}; }

std::vector<std::uint8_t> namedPicture()
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            nameOf(x, y, &rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4]);
    return rgba;
}

constexpr int kEraserItem = 0;
constexpr int kPatternItem = 1;
constexpr int kClassicItem = 2;

class ClonestampFlow : public support::AppFlow {
protected:
    [[nodiscard]] ui::Point imagePoint(IPoint p) const
    {
        return AppFlow::imagePoint(static_cast<float>(p.first), static_cast<float>(p.second));
    }
    /// A mouse drag through image points in `moves` events.
    void drag(IPoint from, IPoint to, int moves = 40)
    {
        m_harness.press(imagePoint(from));
        for (int s = 1; s <= moves; ++s) {
            m_harness.advance(1.0 / 60);
            m_harness.move(imagePoint({from.first + (to.first - from.first) * s / moves,
                                       from.second + (to.second - from.second) * s / moves}));
        }
        m_harness.release(imagePoint(to));
        m_harness.advance(0.5);
    }
    std::vector<std::uint8_t> pixels() const
    {
        const GLLock::Scope gl;
        std::vector<std::uint8_t> out(static_cast<std::size_t>(kWidth) * kHeight * 4);
        m_controller->editor()->readImageRegion(out.data(), 0, 0, kWidth, kHeight, -1, -1, 0, -1);
        return out;
    }
    static const std::uint8_t* at(const std::vector<std::uint8_t>& rgba, int x, int y)
    {
        return &rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4];
    }
    /// How often each distance from a pixel to the place it names occurs
    /// along a row (or a column) from a to b.
    static std::map<IPoint, int> offsets(const std::vector<std::uint8_t>& rgba, bool row, int line, int a, int b)
    {
        std::map<IPoint, int> counts;
        for (int i = a; i < b; ++i) {
            const int x = row ? i : line;
            const int y = row ? line : i;
            const IPoint p = placeOf(at(rgba, x, y));
            ++counts[{p.first - x, p.second - y}];
        }
        return counts;
    }
    /// The offset most pixels of `counts` show, and whether every pixel
    /// shows it: the source maps whole pixels onto whole pixels.
    static std::pair<IPoint, bool> steadyOffset(const std::map<IPoint, int>& counts)
    {
        IPoint best{};
        int most = 0;
        for (const auto& [o, n] : counts)
            if (n > most) {
                most = n;
                best = o;
            }
        return {best, counts.size() == 1};
    }
    /// The named picture written to `folder` and opened at launch.
    void openNamedPhoto(app::RetouchAppDelegate& delegate, const fs::path& folder)
    {
        const std::vector<std::uint8_t> named = namedPicture();
        imageio::EncodeJob job;
        job.size = {kWidth, kHeight};
        job.read = [&named](std::uint8_t* rows, int y, int count) {
            std::memcpy(rows, &named[static_cast<std::size_t>(y) * kWidth * 4],
                        static_cast<std::size_t>(count) * kWidth * 4);
        };
        const fs::path photo = folder / "named.png";
        ASSERT_FALSE(base::writeFileAtomically(photo, imageio::encodePng(job)));
        platform::LaunchOptions options;
        options.file = photo.string();
        ASSERT_TRUE(delegate.didFinishLaunching(options, 1.0));
        m_controller = app::MainViewController::controller();
        support::runUntil(m_harness, [&] { return !m_controller->opening().isOpening(); });
        m_harness.advance(0.5);
        ASSERT_EQ(m_controller->editor()->getImageWidth(), kWidth);
        ASSERT_TRUE(pixels() == named) << "the photo opens as it was written";
    }
    /// Clone Stamp from the main ring, with the classic stamp chosen on its fan.
    void enterClassicStamp(ClonestampPhotoEditorTool*& tool, ClonestampPhotoEditorGLMenu*& menu)
    {
        PhotoEditor* editor = m_controller->editor();
        ASSERT_NO_FATAL_FAILURE(chooseTool("Clone Stamp"));
        m_harness.advance(1.95);
        ASSERT_EQ(editor->getActiveMenu(), PhotoEditorMenuType::KClonestamp);
        tool = dynamic_cast<ClonestampPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
        ASSERT_NE(tool, nullptr);
        menu = dynamic_cast<ClonestampPhotoEditorGLMenu*>(tool->getGLMenu());
        ASSERT_NE(menu, nullptr);
        chooseMode(*menu, kClassicItem);
    }
    void openFan(ClonestampPhotoEditorGLMenu& menu)
    {
        if (!menu.modeMenu()->isOpened()) {
            m_harness.tap(centreOf(menu.preferencesButton()));
            m_harness.advance(0.6);
        }
        ASSERT_TRUE(menu.modeMenu()->isOpened());
    }
    /// Taps a mode of the Clone Stamp's fan, opening the fan first.
    void chooseMode(ClonestampPhotoEditorGLMenu& menu, int index)
    {
        openFan(menu);
        m_harness.tap(centreOf(menu.modeMenu()->getElement(index)));
        m_harness.advance(0.6);
    }
    /// Opens the fan's mirror list and taps one of its items.
    void chooseMirror(ClonestampPhotoEditorGLMenu& menu, const char* item, const char* openShot = nullptr)
    {
        openFan(menu);
        GLComboBox* box = menu.mirrorBox();
        ASSERT_NE(box, nullptr);
        if (!box->isOpen()) {
            m_harness.tap(centreOf(box));
            m_harness.advance(0.6);
        }
        ASSERT_TRUE(box->isOpen());
        if (openShot)
            shot(openShot);
        GLSimpleElement* choice = box->findItem(item);
        ASSERT_NE(choice, nullptr) << item;
        m_harness.tap(centreOf(choice));
        m_harness.advance(0.6);
    }
};

TEST_F(ClonestampFlow, TheStampsKeepTheirOffsetMirrorAndTheEraserRestores)
{
    BRELVO_REQUIRE_GL();
    testing_support::TemporaryHome home;
    testing_support::TemporaryFolder files;
    app::RetouchAppDelegate delegate;
    ASSERT_NO_FATAL_FAILURE(openNamedPhoto(delegate, files.path()));
    PhotoEditor* editor = m_controller->editor();
    const std::vector<std::uint8_t> original = pixels();
    auto* mainMenu = dynamic_cast<MainPhotoEditorGLMenu*>(editor->getMainMenu());
    ASSERT_NE(mainMenu, nullptr);
    ClonestampPhotoEditorTool* tool = nullptr;
    ClonestampPhotoEditorGLMenu* menu = nullptr;
    ASSERT_NO_FATAL_FAILURE(enterClassicStamp(tool, menu));
    ASSERT_TRUE(g_cloneClassicMode);
    ASSERT_EQ(tool->getActiveTool(), KClonestampStamp);
    const int radius = static_cast<int>(editor->performAction(PhotoEditorActionId::KGetBrushSize, 0, 0));
    ASSERT_GT(radius, 6);
    const int core = radius / 3;

    // A click picks the source; a stroke across a tile border copies from
    // it, and a second stroke elsewhere keeps the offset.
    m_harness.tap(imagePoint({600, 300}));
    m_harness.advance(0.5);
    EXPECT_TRUE(tool->state().source_selected);
    drag({kTileBorder * 2 - 300, 900}, {kTileBorder * 2 + 300, 900});
    const std::vector<std::uint8_t> first = pixels();
    const IPoint offset{tool->state().source.first - tool->state().destination.first,
                        tool->state().source.second - tool->state().destination.second};
    for (int dy = -core; dy <= core; dy += core) {
        const auto [seen, steady] =
            steadyOffset(offsets(first, true, 900 + dy, kTileBorder * 2 - 280, kTileBorder * 2 + 280));
        EXPECT_TRUE(steady) << "one offset along the stroke, over the tile border, row " << 900 + dy;
        EXPECT_EQ(seen, offset);
    }
    drag({2200, kTileBorder * 2 - 300}, {2200, kTileBorder * 2 + 300});
    const std::vector<std::uint8_t> second = pixels();
    const auto down = steadyOffset(offsets(second, false, 2200, kTileBorder * 2 - 280, kTileBorder * 2 + 280));
    EXPECT_TRUE(down.second) << "one offset down the second stroke";
    EXPECT_EQ(down.first, offset) << "the offset holds across strokes";
    EXPECT_EQ(offsets(second, true, 400, 0, kWidth).size(), 1u) << "far from the strokes the photo is as it was";
    shot("clonestamp-flow-1-classic.png");

    // A fast move: 1500 pixels in three events, without a gap.
    const IPoint fastFrom{400, 1500};
    m_harness.tap(imagePoint({1000, 1300}));
    m_harness.advance(0.5);
    drag(fastFrom, {fastFrom.first + 1500, fastFrom.second}, 3);
    const std::vector<std::uint8_t> fast = pixels();
    const auto along = offsets(fast, true, fastFrom.second, fastFrom.first + radius, fastFrom.first + 1500 - radius);
    EXPECT_TRUE(steadyOffset(along).second) << "every pixel of the fast stroke is copied from one offset";
    EXPECT_EQ(along.count({0, 0}), 0u) << "no gap";
    shot("clonestamp-flow-2-fast.png");

    // Mirrored left to right from the fan's list: the copied row runs the
    // other way, and the list's box shows the choice.
    chooseMirror(*menu, "Mirror Horizontally", "clonestamp-flow-3-mirror-list.png");
    EXPECT_EQ(tool->mirror(), IPoint(-1, 1));
    EXPECT_EQ(menu->mirrorBox()->getState(), 1);
    chooseMode(*menu, kClassicItem);
    ASSERT_EQ(tool->getActiveTool(), KClonestampStamp);
    m_harness.tap(imagePoint({1500, 250}));
    m_harness.advance(0.5);
    drag({300, 600}, {900, 600});
    const std::vector<std::uint8_t> mirrored = pixels();
    std::map<int, int> sums;
    for (int x = 340; x < 860; ++x)
        ++sums[placeOf(at(mirrored, x, 600)).first + x];
    int most = 0;
    for (const auto& entry : sums)
        most = std::max(most, entry.second);
    EXPECT_GT(most, 520 * 9 / 10) << "source x falls as the stroke's x rises";
    EXPECT_LE(sums.rbegin()->first - sums.begin()->first, 2) << "a pixel either way where flipped pieces meet";
    shot("clonestamp-flow-3-mirrored.png");
    chooseMirror(*menu, "No Mirror");
    EXPECT_EQ(tool->mirror(), IPoint(1, 1));
    EXPECT_EQ(menu->mirrorBox()->getState(), 0);

    // The eraser over the first stroke gives the photo back there; the
    // other strokes stay.
    chooseMode(*menu, kEraserItem);
    ASSERT_EQ(tool->getActiveTool(), KClonestampEraser);
    const int eraser = static_cast<int>(editor->performAction(PhotoEditorActionId::KGetBrushSize, 0, 0));
    ASSERT_GT(eraser, radius / 2);
    drag({kTileBorder * 2 - 340, 900}, {kTileBorder * 2 + 340, 900});
    const std::vector<std::uint8_t> erased = pixels();
    // Every row the stamp reached, soft rim and all, is the photo's again.
    const int rim = static_cast<int>(radius * 65536.0 / editor->getImageScale()) + 2;
    for (int y = 900 - rim; y <= 900 + rim; ++y)
        ASSERT_EQ(std::memcmp(at(erased, kTileBorder * 2 - 300 - rim, y), at(original, kTileBorder * 2 - 300 - rim, y),
                              4 * (600 + 2 * rim)),
                  0)
            << "row " << y << " erased back to the photo";
    EXPECT_EQ(std::memcmp(at(erased, 400, 1500), at(fast, 400, 1500), 4 * 1500), 0);
    shot("clonestamp-flow-4-erased.png");

    // The pattern stamp repeats the texture round its start: every stamped
    // pixel of a long stroke comes from near there, none from the row itself.
    chooseMode(*menu, kPatternItem);
    ASSERT_FALSE(g_cloneClassicMode);
    ASSERT_TRUE(tool->hasPatternBuffer());
    const IPoint start = tool->state().start_position;
    drag({200, 200}, {1300, 200});
    const std::vector<std::uint8_t> pattern = pixels();
    int far = 0;
    const int reach = 3 * radius + 10;
    for (int x = 220 + radius; x < 1280 - radius; ++x) {
        const IPoint p = placeOf(at(pattern, x, 200));
        far += std::abs(p.first - start.first) > reach || std::abs(p.second - start.second) > reach;
    }
    EXPECT_EQ(far, 0) << "copied from round " << start.first << ", " << start.second;
    shot("clonestamp-flow-5-pattern.png");

    // Apply: one step of the history, holding every stroke.
    const int steps = [&] {
        const GLLock::Scope gl;
        return editor->getHistoryCount();
    }();
    m_harness.advance(0.5);
    GLCheckButton* apply = mainMenu->getApplyButton();
    ASSERT_NE(apply, nullptr);
    m_harness.tap(centreOf(apply));
    support::runUntil(m_harness, [&] {
        const GLLock::Scope gl;
        return editor->getHistoryCount() > steps;
    });
    m_harness.advance(0.5);
    {
        const GLLock::Scope gl;
        EXPECT_EQ(editor->getHistoryCount(), steps + 1);
    }
    EXPECT_TRUE(pixels() == pattern);
    shot("clonestamp-flow-6-applied.png");
    delegate.applicationWillTerminate();
}

// A stroke that runs out of disk space waits for the user's answer in a
// nested loop; the window is resized meanwhile. The paused stroke goes on
// after the answer as one stroke: one undo takes all of it back.
TEST_F(ClonestampFlow, AStrokePausedByTheDiskQuestionOutlastsAResizeAndUndoesAsOne)
{
    BRELVO_REQUIRE_GL();
    testing_support::TemporaryHome home;
    testing_support::TemporaryFolder files;
    app::RetouchAppDelegate delegate;
    ASSERT_NO_FATAL_FAILURE(openNamedPhoto(delegate, files.path()));
    const std::vector<std::uint8_t> original = pixels();
    ClonestampPhotoEditorTool* tool = nullptr;
    ClonestampPhotoEditorGLMenu* menu = nullptr;
    ASSERT_NO_FATAL_FAILURE(enterClassicStamp(tool, menu));
    m_harness.tap(imagePoint({600, 300}));
    m_harness.advance(0.5);
    ASSERT_TRUE(tool->state().source_selected);

    // The disk is full until the question has been answered; while it waits
    // the window is made narrower, as a user might.
    std::uint64_t free = 0;
    int asked = 0;
    ui::Window* window = delegate.window();
    const ui::Size before = window->size();
    m_controller->modalMessages() = app::ModalMessages({
        [&](const std::string&, const std::vector<std::string>&) {
            ++asked;
            window->resize({before.width - 200, before.height});
            m_harness.advance(0.3);
            free = ~std::uint64_t{0};
            return 0;
        },
        [&] { return free; },
        [] { return 0; },
        {},
        {},
    });
    drag({900, 900}, {1500, 900});
    EXPECT_EQ(asked, 1);
    const std::vector<std::uint8_t> stamped = pixels();
    const auto along = offsets(stamped, true, 900, 1000, 1400);
    EXPECT_EQ(along.count({0, 0}), 0u) << "the stroke went on after the answer";
    shot("clonestamp-flow-7-paused.png");

    m_harness.key(ui::Key::KLetter, ui::KControlModifier, "z");
    m_harness.advance(0.6);
    EXPECT_TRUE(pixels() == original) << "one undo takes the whole stroke back";
    delegate.applicationWillTerminate();
}

}  // namespace
