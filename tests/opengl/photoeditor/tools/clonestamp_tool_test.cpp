#include "menus/clonestamp_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glmenucontrols/photo_editor_toolkit_editor.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/session/session_manager.h"
#include "opengl/photoeditor/tools/tool_fixture.h"
#include "opengl/photoeditor/undo/photo_action.h"
#include "opengl/photoeditor/tools/clonestamp/clonestamp_photo_editor_tool.h"
#include "opengl/photoeditor/tools/desktop_photo_editor_tool.h"
#include "opengl/photoeditor/tools/tool_factory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace editortest {
namespace {

using enum PhotoEditorActionId;
using gltest::OffscreenTarget;
using IPoint = std::pair<int, int>;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
/// Four tiles across and three down.
constexpr int kWidth = 1600;
constexpr int kHeight = 1100;
/// The view shows the picture at half size from this screen point, so every
/// screen pixel is an even image pixel.
constexpr int kShift = 100;
/// Screen pixels; 20 image pixels at half size.
constexpr int kBrush = 10;

class ClonestampHost final : public TestHost {
public:
    using TestHost::TestHost;
    double performUIAction(PhotoEditorActionId id, double a, double b) override
    {
        TestHost::performUIAction(id, a, b);
        // The shell hands a menu's choice of sub-tool to the editor.
        if (id == KSetActiveTool && editor)
            editor->performAction(KSetActiveTool, a, b);
        // The global history is kept.
        return id == KGetProgramSetting ? 1.0 : kActionNotTaken;
    }
    void applyChangesFinished() override { ++appliesFinished; }
    int appliesFinished = 0;
    PhotoEditor* editor = nullptr;
};

/// Every pixel tells where it is: red and green are x and y modulo 256, blue
/// the tile column and row, so a copied pixel shows its source.
std::uint8_t channel(int x, int y, int c)
{
    switch (c) {
    case 0:
        return static_cast<std::uint8_t>(x & 255);
    case 1:
        return static_cast<std::uint8_t>(y & 255);
    case 2:
        return static_cast<std::uint8_t>(40 * (x / 256) + 7 * (y / 256));
    default:
        return 255;
    }
}

/// A 1600 × 1100 picture that names its pixels, seen at half size, with the
/// Clone Stamp attached. Touches come as pointer events.
class Clonestamp : public ToolTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (IsSkipped())
            return;
        g_cloneClassicMode = true;
        m_clonestampHost = useHost<ClonestampHost>();
        m_clonestampHost->editor = m_editor;
        attachToolkit();
        std::vector<std::uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < 4; ++c)
                    rgba[(static_cast<size_t>(y) * kWidth + x) * 4 + c] = channel(x, y, c);
        keepSessions();
        loadPicture(rgba, kWidth, kHeight);
        m_gl.emplace();
        m_screen = std::make_unique<OffscreenTarget>(kScreenWidth, kScreenHeight);
        m_screen->bind();
        m_editor->m_pointerTouches = true;
        m_editor->draw();
        ASSERT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KClonestamp, true));
        m_tool = dynamic_cast<ClonestampPhotoEditorTool*>(m_editor->getCurrentTool());
        ASSERT_NE(m_tool, nullptr);
        showAtHalfSize();
        m_original = pixels();
    }
    void TearDown() override
    {
        m_tool = nullptr;
        g_cloneClassicMode = true;
        ToolTest::TearDown();
    }
    void showAtHalfSize()
    {
        m_editor->setImageScale(0x8000);
        m_editor->setImageShiftX(kShift);
        m_editor->setImageShiftY(kShift);
    }

    std::vector<std::uint8_t> pixels() const
    {
        std::vector<std::uint8_t> out(static_cast<size_t>(kWidth) * kHeight * 4);
        m_editor->getCurrentLayer()->getImageSplit()->readRect(out.data(), 0, 0, kWidth, kHeight, 0, false);
        return out;
    }
    static const std::uint8_t* at(const std::vector<std::uint8_t>& rgba, int x, int y)
    {
        return &rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
    }
    void touch(int imageX, int imageY, TouchPhase phase)
    {
        m_editor->touch(kShift + imageX / 2, kShift + imageY / 2, phase, 1);
    }
    /// A one-finger stroke through image points, moving at most `step`
    /// image pixels per event.
    void stroke(const std::vector<IPoint>& points, int step = 8)
    {
        m_editor->m_time += 1;
        touch(points[0].first, points[0].second, TouchPhase::KBegan);
        for (size_t i = 1; i < points.size(); ++i) {
            const auto [x0, y0] = points[i - 1];
            const auto [x1, y1] = points[i];
            const int steps = std::max(1, static_cast<int>(std::hypot(x1 - x0, y1 - y0) / step));
            for (int s = 1; s <= steps; ++s) {
                m_editor->m_time += 0.01;
                touch(x0 + (x1 - x0) * s / steps, y0 + (y1 - y0) * s / steps, TouchPhase::KMoved);
            }
        }
        touch(points.back().first, points.back().second, TouchPhase::KEnded);
        m_editor->m_time += 2;
    }
    /// Drags the source marker to `p` (image pixels, even).
    void pickSource(IPoint p)
    {
        const IPoint marker = m_tool->clampedSource();
        stroke({{marker.first & ~1, marker.second & ~1}, p});
        ASSERT_TRUE(m_tool->state().source_selected);
        ASSERT_EQ(m_tool->state().source, p);
    }
    /// Counts the pixels of the row y, x0 ≤ x < x1, that do not hold the
    /// original pixel at `source(x)`, or with `slack` one within that many
    /// pixels of it along the row.
    template <class Source>
    int mismatches(const std::vector<std::uint8_t>& now, int y, int x0, int x1, Source source, int slack = 0) const
    {
        int bad = 0;
        for (int x = x0; x < x1; ++x) {
            const auto [sx, sy] = source(x);
            const std::uint8_t* a = at(now, x, y);
            bool found = false;
            for (int d = -slack; d <= slack && !found; ++d) {
                const std::uint8_t* b = at(m_original, sx + d, sy);
                found = std::abs(a[0] - b[0]) <= 1 && std::abs(a[1] - b[1]) <= 1 && std::abs(a[2] - b[2]) <= 1;
            }
            if (!found) {
                if (bad < 5)
                    ADD_FAILURE() << "at (" << x << ", " << y << ") from (" << sx << ", " << sy << "): " << int(a[0])
                                  << ", " << int(a[1]) << ", " << int(a[2]);
                ++bad;
            }
        }
        return bad;
    }
    void frame(const std::string& name)
    {
        m_screen->bind(0x000000ff);
        m_editor->draw();
        m_screen->savePng(gltest::pictureDir() / name);
    }

    ClonestampHost* m_clonestampHost = nullptr;
    ClonestampPhotoEditorTool* m_tool = nullptr;
    std::vector<std::uint8_t> m_original;
};

TEST_F(Clonestamp, AStrokeRightAfterAttachStampsWithTheMenusSizeAndASizeOfZeroStampsNothing)
{
    // No menu has sent a size yet: the tool has one of its own.
    EXPECT_GT(m_editor->performAction(KGetBrushSize), 0);
    pickSource({300, 300});
    stroke({{700, 400}, {800, 400}});
    EXPECT_NE(pixels(), m_original);
    EXPECT_TRUE(m_tool->hasUnappliedChanges());

    m_editor->performAction(KSetBrushSize, 0);
    const std::vector<std::uint8_t> before = pixels();
    stroke({{700, 700}, {800, 700}}, 200);
    EXPECT_EQ(pixels(), before);
}

TEST_F(Clonestamp, TheOffsetHoldsAcrossStrokesAndTileBorders)
{
    m_editor->performAction(KSetActiveTool, KClonestampStamp, kBrush);
    pickSource({300, 200});
    // The first move point, 708, takes the source; the row crosses the tile
    // seam at 511 in the source and at 1022 in the photo.
    stroke({{700, 400}, {1200, 400}});
    const std::vector<std::uint8_t> first = pixels();
    const auto shifted = [](int x) { return IPoint{x - 408, 200}; };
    EXPECT_EQ(mismatches(first, 400, 712, 1190, shifted), 0);
    // A second stroke elsewhere keeps the offset (-408, -200).
    stroke({{600, 900}, {1400, 900}});
    const std::vector<std::uint8_t> second = pixels();
    EXPECT_EQ(mismatches(second, 900, 612, 1390, [](int x) { return IPoint{x - 408, 700}; }), 0);
    // Pixels far from both strokes are untouched.
    EXPECT_EQ(mismatches(second, 650, 0, kWidth, [](int x) { return IPoint{x, 650}; }), 0);
    frame("clonestamp_classic.png");

    // Each stroke is a step of its own.
    m_editor->undo();
    EXPECT_EQ(pixels(), first);
    m_editor->undo();
    m_editor->undo();
    EXPECT_EQ(pixels(), m_original);
}

TEST_F(Clonestamp, AFast1500PixelMoveStampsWithoutAGap)
{
    m_editor->performAction(KSetActiveTool, KClonestampStamp, kBrush);
    pickSource({1560, 700});
    // One move event across the whole photo: its end takes the source.
    stroke({{40, 100}, {1540, 100}}, 2000);
    const std::vector<std::uint8_t> now = pixels();
    EXPECT_EQ(mismatches(now, 100, 60, 1530, [](int x) { return IPoint{x + 20, 700}; }), 0);
    frame("clonestamp_fast.png");
}

TEST_F(Clonestamp, MirroringMovesTheSourceTheOtherWayAndFlipsThePieces)
{
    struct Case {
        int mode;
        double answer;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 3}}) {
        m_editor->performAction(KSetMirrorMode, c.mode);
        EXPECT_EQ(m_editor->performAction(KGetMirrorMode), c.answer);
    }
    // Out of range: unchanged.
    m_editor->performAction(KSetMirrorMode, 4);
    m_editor->performAction(KSetMirrorMode, -1);
    EXPECT_EQ(m_editor->performAction(KGetMirrorMode), 3);

    m_editor->performAction(KSetMirrorMode, 1);
    m_editor->performAction(KSetActiveTool, KClonestampStamp, kBrush);
    pickSource({900, 300});
    // The first move point is 708: photo pixel x shows source pixel
    // 900 + 708 - 1 - x, the pieces being flipped about their pixel edges
    // (a pixel either way where a flipped piece meets the next).
    stroke({{700, 600}, {1100, 600}});
    EXPECT_EQ(mismatches(pixels(), 600, 720, 1090, [](int x) { return IPoint{1607 - x, 300}; }, 1), 0);
    EXPECT_LT(m_tool->state().source.first, 900);
    frame("clonestamp_mirrored.png");
}

TEST_F(Clonestamp, TheEraserRestoresThePhotoOfTheLastApply)
{
    m_editor->performAction(KSetActiveTool, KClonestampStamp, kBrush);
    pickSource({300, 200});
    stroke({{700, 400}, {1200, 400}});
    stroke({{700, 800}, {1200, 800}});
    const std::vector<std::uint8_t> stamped = pixels();

    m_editor->performAction(KSetActiveTool, KClonestampEraser, 2 * kBrush);
    stroke({{650, 400}, {1250, 400}});
    const std::vector<std::uint8_t> erased = pixels();
    const auto same = [](int y) { return [y](int x) { return IPoint{x, y}; }; };
    EXPECT_EQ(mismatches(erased, 400, 600, 1300, same(400)), 0);
    // The other stroke stays.
    EXPECT_EQ(std::memcmp(at(erased, 700, 800), at(stamped, 700, 800), 4 * 500), 0);
    frame("clonestamp_erased.png");

    // After Apply the eraser goes back to the applied photo.
    auto* desktop = dynamic_cast<DesktopPhotoEditorTool*>(m_editor->getDesktopTool());
    ASSERT_NE(desktop, nullptr);
    const int history = desktop->getHistoryCount();
    m_editor->performAction(KApplyChanges);
    EXPECT_EQ(desktop->getHistoryCount(), history + 1);
    EXPECT_EQ(m_clonestampHost->appliesFinished, 1);
    EXPECT_FALSE(m_tool->hasUnappliedChanges());
    m_editor->performAction(KSetActiveTool, KClonestampEraser, 2 * kBrush);
    stroke({{650, 800}, {1250, 800}});
    EXPECT_EQ(pixels(), erased);
}

TEST_F(Clonestamp, TheEraserLeavesNoTraceOfTheStampsItCovers)
{
    m_editor->performAction(KSetActiveTool, KClonestampStamp, kBrush);
    pickSource({300, 200});
    stroke({{700, 500}, {1200, 500}});
    ASSERT_NE(pixels(), m_original);
    // Twice as wide, from before the stroke's start to past its end.
    m_editor->performAction(KSetActiveTool, KClonestampEraser, 2 * kBrush);
    stroke({{640, 500}, {1260, 500}});
    frame("clonestamp_erased_band.png");
    const std::vector<std::uint8_t> erased = pixels();
    // The band that the stamps reached is the photo's again: at most a level
    // off where the eraser's disc is not quite opaque, and almost nowhere.
    int differing = 0;
    int largest = 0;
    int band = 0;
    for (int y = 500 - 2 * kBrush; y <= 500 + 2 * kBrush; ++y)
        for (int x = 660; x < 1240; ++x, ++band) {
            int d = 0;
            for (int c = 0; c < 4; ++c)
                d = std::max(d, std::abs(at(erased, x, y)[c] - at(m_original, x, y)[c]));
            differing += d > 0;
            largest = std::max(largest, d);
        }
    EXPECT_LE(largest, 1);
    EXPECT_LE(differing, band / 1000) << "a trace of the stamps";
}

TEST_F(Clonestamp, PatternStampingRepeatsTheTextureRoundTheStart)
{
    g_cloneClassicMode = false;
    m_editor->performAction(KSetActiveTool, KClonestampStamp, kBrush);
    EXPECT_EQ(m_editor->performAction(KIsPatternMode), 1);
    pickSource({300, 300});
    ASSERT_TRUE(m_tool->hasPatternBuffer());
    // A long stroke: the source keeps jumping back near its start, so every
    // stamped pixel comes from round (300, 300), never from the row itself.
    stroke({{400, 900}, {1400, 900}});
    const std::vector<std::uint8_t> now = pixels();
    // The radius, the search window and the window's corner offset.
    const int window = 7 * 20 / 10 + 4;
    const int reach = 20 + window + 1;
    int outside = 0;
    for (int x = 420; x < 1380; ++x) {
        const std::uint8_t* p = at(now, x, 900);
        const int green = p[1];
        if (green < (300 & 255) - reach || green > (300 & 255) + reach)
            ++outside;
    }
    EXPECT_EQ(outside, 0);
    const IPoint source = m_tool->state().source;
    EXPECT_LE(std::abs(source.first - 300), window);
    EXPECT_LE(std::abs(source.second - 300), window);
    frame("clonestamp_pattern.png");

    // Undo captures the texture again from the photo it brings back.
    m_editor->undo();
    EXPECT_EQ(pixels(), m_original);
    EXPECT_TRUE(m_tool->hasPatternBuffer());
}

TEST_F(Clonestamp, TheSourceMarkerIsClaimedWithinTheBrushAndATouchElsewherePaints)
{
    m_editor->performAction(KSetActiveTool, KClonestampStamp, kBrush);
    pickSource({400, 400});
    const ViewPoint marker = m_editor->imageToScreenInt(400, 400);
    EXPECT_EQ(m_editor->performAction(KToolWantsTouch, marker.x + 5, marker.y), 1);
    EXPECT_EQ(m_editor->performAction(KToolWantsTouch, marker.x + 30, marker.y), 0);
    // A stroke far from the marker paints and keeps the source's start.
    stroke({{900, 400}, {1000, 400}});
    EXPECT_EQ(m_tool->state().start_position, (IPoint{400, 400}));
    EXPECT_TRUE(m_tool->state().destination_selected);
    // One that begins on the marker moves it.
    pickSource({600, 800});
    EXPECT_FALSE(m_tool->state().destination_selected);
    EXPECT_EQ(m_tool->state().start_position, (IPoint{600, 800}));
}

TEST_F(Clonestamp, TheMenusModeButtonsSwitchTheStampAndSetTheBrushFromTheirFraction)
{
    auto* menu = dynamic_cast<ClonestampPhotoEditorGLMenu*>(m_tool->getGLMenu());
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->preferencesButton(), nullptr);
    GLRadialSubMenu* modes = menu->modeMenu();
    ASSERT_NE(modes, nullptr);
    ASSERT_EQ(modes->getElementCount(), 4);
    EXPECT_EQ(modes->getElement(0)->getName(), "Eraser");
    EXPECT_EQ(modes->getElement(1)->getName(), "Pattern Clone Stamp");
    EXPECT_EQ(modes->getElement(2)->getName(), "Classic Clone Stamp");
    EXPECT_EQ(modes->getElement(3), menu->mirrorBox()) << "the mirror list comes last";

    const int side = brushRectImageSide();
    const double k = menu->zoomFactor();
    EXPECT_GT(k, 0);
    EXPECT_LE(k, 1);
    modes->getElement(1)->notify(GLElementEvent::KClick, 0, 0);
    EXPECT_FALSE(g_cloneClassicMode);
    EXPECT_EQ(m_tool->getActiveTool(), KClonestampStamp);
    EXPECT_EQ(m_editor->performAction(KGetBrushSize), std::floor(side * 0.5 * k * 0.5));
    EXPECT_EQ(menu->currentModeButton(), modes->getElement(1));
    EXPECT_TRUE(m_tool->hasPatternBuffer());

    // The eraser leaves the stamp button current; re-selecting the stamp
    // picks the mode that classic mode says.
    modes->getElement(0)->notify(GLElementEvent::KClick, 0, 0);
    EXPECT_EQ(m_tool->getActiveTool(), KClonestampEraser);
    EXPECT_EQ(menu->currentModeButton(), modes->getElement(1));
    m_editor->performAction(KActiveToolChanged, KClonestampStamp, 0);
    EXPECT_EQ(m_tool->getActiveTool(), KClonestampStamp);
    EXPECT_FALSE(g_cloneClassicMode);
    modes->getElement(2)->notify(GLElementEvent::KClick, 0, 0);
    EXPECT_TRUE(g_cloneClassicMode);
    EXPECT_FALSE(m_tool->hasPatternBuffer());
    for (int i = 0; i < 3; ++i) {
        m_editor->m_time += 0.5;
        frame("clonestamp_menu.png");
    }
}

TEST_F(Clonestamp, TheStampButtonFollowsABrushSizeChangedElsewhere)
{
    auto* menu = dynamic_cast<ClonestampPhotoEditorGLMenu*>(m_tool->getGLMenu());
    ASSERT_NE(menu, nullptr);
    menu->modeMenu()->getElement(2)->notify(GLElementEvent::KClick, 0, 0);
    GLSliderButton* button = menu->currentModeButton();
    ASSERT_NE(button, nullptr);
    const double unit = brushRectImageSide() * menu->zoomFactor() * 0.5;
    ASSERT_GT(unit, 4);
    struct Case {
        double size;
        double value;
        double brush;
    };
    // Within the button's range only the button moves; beyond it the size
    // is held at the range's end.
    const double hi = button->getMax();
    const double quarter = std::floor(0.25 * unit);
    for (const Case c : {Case{quarter, quarter / unit, quarter}, Case{(hi + 1) * unit, hi, std::floor(hi * unit)}}) {
        m_editor->performAction(KSetBrushSize, c.size);
        m_editor->performAction(KScaleChanged);
        EXPECT_NEAR(button->getValueAt(0), c.value, 0.01) << c.size;
        EXPECT_EQ(m_editor->performAction(KGetBrushSize), c.brush) << c.size;
    }
}

TEST_F(Clonestamp, KilledMidWorkTheToolComesBackWithItsStrokesAndItsSource)
{
    m_editor->performAction(KSetActiveTool, KClonestampStamp, kBrush);
    pickSource({300, 200});
    stroke({{700, 400}, {1200, 400}});
    const std::vector<std::uint8_t> stamped = pixels();
    const TClonestampState state = m_tool->state();
    const int sessionId = m_sessions->getCurrentSessionId();
    m_store->flushCache();
    m_editor->setSessionManager(nullptr);
    m_sessions.reset();

    // A new process over the same folder.
    m_tool = nullptr;
    setToolkitEditor(nullptr);
    m_clonestampHost = restartOverTheSameFolder<ClonestampHost>();
    m_clonestampHost->editor = m_editor;
    m_editor->setToolFactory(&BrelvoToolFactory::instance());
    m_editor->m_pointerTouches = true;
    attachToolkit();
    m_host->lastSessionId = sessionId;
    // The view is up before Continue is offered.
    m_screen->bind();
    m_editor->draw();
    SessionManagerImpl restored(*m_host, [this] { return m_editor; });
    m_editor->setSessionManager(&restored);
    ASSERT_TRUE(restored.restoreSession());

    m_tool = dynamic_cast<ClonestampPhotoEditorTool*>(m_editor->getCurrentTool());
    ASSERT_NE(m_tool, nullptr);
    EXPECT_EQ(pixels(), stamped);
    // The record comes back but for the usage marks, which are not kept.
    const TClonestampState& now = m_tool->state();
    EXPECT_EQ(now.apply_visible, state.apply_visible);
    EXPECT_EQ(now.source_selected, state.source_selected);
    EXPECT_EQ(now.source, state.source);
    EXPECT_EQ(now.start_position, state.start_position);
    EXPECT_EQ(now.destination_selected, state.destination_selected);
    EXPECT_EQ(now.destination, state.destination);
    EXPECT_TRUE(m_tool->hasUnappliedChanges());
    // Stamping goes on with the offset of before.
    showAtHalfSize();
    m_editor->performAction(KSetActiveTool, KClonestampStamp, kBrush);
    stroke({{600, 900}, {1400, 900}});
    EXPECT_EQ(mismatches(pixels(), 900, 612, 1390, [](int x) { return IPoint{x - 408, 700}; }), 0);
    m_editor->undo();
    EXPECT_EQ(pixels(), stamped);
    m_editor->setSessionManager(nullptr);
}

}  // namespace
}  // namespace editortest
