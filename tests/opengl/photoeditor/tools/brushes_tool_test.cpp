#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/editor/editor_fixture.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/tools/brushes/brushes_photo_editor_tool.h"
#include "opengl/photoeditor/tools/desktop_photo_editor_tool.h"
#include "opengl/photoeditor/tools/tool_factory.h"
#include "opengl/photoeditor/tools/tool_fixture.h"
#include "resources/bundle.h"
#include "resources/texture_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>

namespace editortest {
namespace {

using enum PhotoEditorActionId;
using gltest::OffscreenTarget;
using IPoint = std::pair<int, int>;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
/// Four tiles across and three down, shown at half size from (100, 100).
constexpr int kWidth = 1600;
constexpr int kHeight = 1100;
constexpr int kShift = 100;
constexpr std::uint8_t kGrey = 100;

/// A host over the built bundle: the brush list and the stroke pictures.
class BrushesHost final : public TestHost {
public:
    using TestHost::TestHost;
    std::optional<std::vector<std::uint8_t>> loadBundleFile(const std::string& name) override
    {
        std::ifstream in(resources::bundleDirectory() / name, std::ios::binary);
        if (!in)
            return std::nullopt;
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    GLuint loadTexture(const std::string& name, int& width, int& height, int pixelSize, bool powerOfTwo) override
    {
        return TextureManager::CreateTextureByName(name, 0, pixelSize, &width, &height, powerOfTwo, true);
    }
    double performUIAction(PhotoEditorActionId id, double a, double b) override
    {
        TestHost::performUIAction(id, a, b);
        return id == KGetProgramSetting ? 1.0 : kActionNotTaken;
    }
    void applyChangesFinished() override { ++appliesFinished; }
    int appliesFinished = 0;
};

/// A grey picture with the Brushes tool attached; touches as pointer events.
class Brushes : public ToolTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (IsSkipped())
            return;
        m_brushesHost = useHost<BrushesHost>();
        const std::vector<std::uint8_t> rgba = opaqueGrey(kWidth, kHeight, kGrey);
        loadPicture(rgba, kWidth, kHeight);
        m_original = rgba;
        m_gl.emplace();
        m_screen = std::make_unique<OffscreenTarget>(kScreenWidth, kScreenHeight);
        m_screen->bind();
        m_editor->m_pointerTouches = true;
        m_editor->draw();
        ASSERT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KBrushes, true));
        m_tool = dynamic_cast<BrushesPhotoEditorTool*>(m_editor->getCurrentTool());
        ASSERT_NE(m_tool, nullptr);
        ASSERT_GE(m_tool->getItemDescriptions()->size(), 11u);
        m_editor->setImageScale(0x8000);
        m_editor->setImageShiftX(kShift);
        m_editor->setImageShiftY(kShift);
    }
    void TearDown() override
    {
        m_tool = nullptr;
        ToolTest::TearDown();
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
    void touch(int x, int y, TouchPhase phase) { m_editor->touch(kShift + x / 2, kShift + y / 2, phase, 1); }
    void stroke(IPoint from, IPoint to, int step = 16)
    {
        m_editor->m_time += 1;
        touch(from.first, from.second, TouchPhase::KBegan);
        const int steps = std::max(1, static_cast<int>(std::hypot(to.first - from.first, to.second - from.second) / step));
        for (int s = 1; s <= steps; ++s) {
            m_editor->m_time += 0.01;
            touch(from.first + (to.first - from.first) * s / steps, from.second + (to.second - from.second) * s / steps,
                  TouchPhase::KMoved);
        }
        touch(to.first, to.second, TouchPhase::KEnded);
        m_editor->m_time += 2;
    }
    /// The screen as drawn now, rows top first.
    std::vector<std::uint8_t> screen(const char* png = nullptr)
    {
        m_screen->bind(0x000000ff);
        m_editor->draw();
        if (png)
            m_screen->savePng(gltest::pictureDir() / png);
        return m_screen->readTopDown();
    }
    /// The screen pixel over image point (x, y).
    static const std::uint8_t* shown(const std::vector<std::uint8_t>& s, int x, int y)
    {
        return &s[(static_cast<size_t>(kShift + y / 2) * kScreenWidth + kShift + x / 2) * 4];
    }
    static bool isGrey(const std::uint8_t* p)
    {
        return std::abs(p[0] - kGrey) <= 2 && std::abs(p[1] - kGrey) <= 2 && std::abs(p[2] - kGrey) <= 2;
    }
    static bool isBlue(const std::uint8_t* p) { return p[2] > p[0] + 40 && p[2] > kGrey + 40; }

    BrushesHost* m_brushesHost = nullptr;
    BrushesPhotoEditorTool* m_tool = nullptr;
    std::vector<std::uint8_t> m_original;
};

TEST_F(Brushes, TheLayerAndTheStrokeFollowThePictureAndTheChosenBrush)
{
    // The longer side of the layer is 1024.
    EXPECT_EQ(m_tool->layerSize(), (std::pair{1024, 704}));
    // Before a brush is chosen nothing paints.
    stroke({300, 400}, {1300, 400});
    EXPECT_FALSE(m_tool->hasUnappliedChanges());
    EXPECT_TRUE(m_tool->state().renderer.casts().empty());

    m_tool->selectItem(0);
    EXPECT_EQ(m_tool->getActiveTool(), KBrushesPaint);
    // Half width: 5 % of the longer side times the brush's size (0.6).
    EXPECT_EQ(m_tool->strokeHalfWidth(), 48);
    m_tool->selectItem(1);
    EXPECT_EQ(m_tool->getActiveTool(), KBrushesEraser);
    // Every brush uses its own stroke picture and its own colour.
    const auto& items = *m_tool->getItemDescriptions();
    std::vector<int> textures;
    std::vector<std::array<float, 4>> colours;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (i == 1)
            continue;
        m_tool->selectItem(i);
        EXPECT_EQ(m_tool->getActiveTool(), KBrushesPaint);
        textures.push_back(m_tool->strokeTextureIndex());
        colours.push_back(m_tool->strokeColour());
    }
    std::vector<int> sorted = textures;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()) - sorted.begin(), 10);
    for (size_t i = 1; i < colours.size(); ++i)
        EXPECT_NE(colours[i], colours[i - 1]) << "brushes " << i - 1 << " and " << i;
}

TEST_F(Brushes, StrokesAreStepsOfTheirOwnAndApplyBlendsThemIntoThePhoto)
{
    m_tool->selectItem(0);
    stroke({300, 400}, {1300, 400});
    EXPECT_TRUE(m_tool->hasUnappliedChanges());
    stroke({300, 800}, {1300, 800});
    std::vector<std::uint8_t> s = screen("brushes_two_strokes.png");
    EXPECT_TRUE(isBlue(shown(s, 800, 400)));
    EXPECT_TRUE(isBlue(shown(s, 800, 800)));
    EXPECT_TRUE(isGrey(shown(s, 800, 600)));
    // The photo itself is untouched until Apply.
    EXPECT_EQ(pixels(), m_original);

    m_editor->undo();
    s = screen();
    EXPECT_TRUE(isBlue(shown(s, 800, 400)));
    EXPECT_TRUE(isGrey(shown(s, 800, 800)));
    EXPECT_TRUE(m_tool->hasUnappliedChanges());
    m_editor->undo();
    s = screen();
    EXPECT_TRUE(isGrey(shown(s, 800, 400)));
    EXPECT_FALSE(m_tool->hasUnappliedChanges());
    m_editor->redo();
    m_editor->redo();
    const std::vector<std::uint8_t> redone = screen();
    EXPECT_TRUE(isBlue(shown(redone, 800, 400)));
    EXPECT_TRUE(isBlue(shown(redone, 800, 800)));

    auto* desktop = dynamic_cast<DesktopPhotoEditorTool*>(m_editor->getDesktopTool());
    ASSERT_NE(desktop, nullptr);
    const int history = desktop->getHistoryCount();
    m_editor->performAction(KApplyChanges);
    EXPECT_EQ(desktop->getHistoryCount(), history + 1);
    EXPECT_EQ(m_brushesHost->appliesFinished, 1);
    EXPECT_FALSE(m_tool->hasUnappliedChanges());
    const std::vector<std::uint8_t> applied = pixels();
    EXPECT_TRUE(isBlue(at(applied, 800, 400)));
    EXPECT_TRUE(isBlue(at(applied, 800, 800)));
    EXPECT_TRUE(isGrey(at(applied, 800, 600)));
    EXPECT_TRUE(isGrey(at(applied, 100, 100)));
    // Across a tile seam (511 | 1022) the paint goes on without a break.
    EXPECT_TRUE(isBlue(at(applied, 1022, 400)));
    EXPECT_TRUE(isBlue(at(applied, 1021, 400)));
    // The screen shows the same after Apply: the layer starts over empty.
    const std::vector<std::uint8_t> after = screen("brushes_applied.png");
    for (const IPoint& p : {IPoint{800, 400}, IPoint{800, 600}, IPoint{400, 800}})
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(shown(after, p.first, p.second)[c], shown(redone, p.first, p.second)[c], 3);
    EXPECT_TRUE(m_tool->state().renderer.casts().empty());
}

TEST_F(Brushes, TheFrameDrawsOnlyThePaintedPartOfTheLayerAndAllOfItsPaint)
{
    m_tool->selectItem(2);
    EXPECT_TRUE(m_tool->paintedArea().isEmpty()) << "nothing painted, nothing of the layer drawn";
    // A bend, and a stroke apart from it: the stamps reach past the points.
    stroke({300, 300}, {700, 500});
    stroke({700, 500}, {500, 900});
    stroke({1100, 300}, {1300, 350});
    const base::IntRect area = m_tool->paintedArea();
    EXPECT_LT(static_cast<long long>(area.width) * area.height, static_cast<long long>(kWidth) * kHeight * 2 / 3);
    const std::vector<std::uint8_t> painted = screen("brushes_painted_area.png");
    // Undone and redone, the strokes may lie anywhere: the whole layer is drawn.
    m_editor->undo();
    m_editor->redo();
    EXPECT_EQ(m_tool->paintedArea(), (base::IntRect{0, 0, kWidth, kHeight}));
    // The same but for the filtering of a rectangle cut from the layer.
    const std::vector<std::uint8_t> whole = screen();
    int differing = 0;
    for (size_t i = 0; i < whole.size(); ++i)
        differing += std::abs(whole[i] - painted[i]) > 2;
    EXPECT_EQ(differing, 0) << "the part drawn holds all the paint";
    m_editor->performAction(KApplyChanges);
    EXPECT_TRUE(m_tool->paintedArea().isEmpty()) << "the layer starts over";
}

// The shell and the menus set the sub-tool and the brush size through the
// action channel; the size is kept and reported, the stroke keeps its width.
TEST_F(Brushes, TheActionChannelSetsTheSubToolAndKeepsTheBrushSize)
{
    m_tool->selectItem(2);
    const int halfWidth = m_tool->strokeHalfWidth();
    struct Row {
        double tool;
        double size;
    };
    for (const Row& row : {Row{KBrushesEraser, 25}, Row{KBrushesPaint, 40.7}, Row{KBrushesPan, 0}}) {
        SCOPED_TRACE(row.tool);
        m_brushesHost->uiActions.clear();
        EXPECT_EQ(m_editor->performAction(KSetActiveTool, row.tool, row.size), 0.0);
        EXPECT_EQ(m_tool->getActiveTool(), static_cast<int>(row.tool));
        EXPECT_EQ(m_editor->performAction(KGetBrushSize, 0, 0), std::trunc(row.size));
        const std::vector<std::pair<PhotoEditorActionId, double>> told = m_brushesHost->uiActions;
        EXPECT_EQ(std::count(told.begin(), told.end(), std::pair{KActiveToolChanged, row.tool}), 1)
            << "the shell hears of the new sub-tool";
    }
    EXPECT_EQ(m_editor->performAction(KSetBrushSize, 70, 0), 0.0);
    EXPECT_EQ(m_editor->performAction(KGetBrushSize, 0, 0), 70.0);
    EXPECT_EQ(m_tool->strokeHalfWidth(), halfWidth) << "the size does not change the stroke";

    // Sub-tool 16 paints nothing; two fingers still zoom.
    stroke({300, 400}, {1300, 400});
    EXPECT_TRUE(m_tool->state().renderer.casts().empty());
    EXPECT_FALSE(m_tool->hasUnappliedChanges());
    const int scale = m_editor->getImageScale();
    m_editor->m_time += 1;
    m_editor->touch(500, 400, TouchPhase::KBegan, 1);
    m_editor->touch(600, 400, TouchPhase::KBegan, 2);
    for (int s = 1; s <= 10; ++s) {
        m_editor->m_time += 0.02;
        m_editor->touch(500 - 10 * s, 400, TouchPhase::KMoved, 1);
        m_editor->touch(600 + 10 * s, 400, TouchPhase::KMoved, 2);
    }
    m_editor->touch(400, 400, TouchPhase::KEnded, 1);
    m_editor->touch(700, 400, TouchPhase::KEnded, 2);
    EXPECT_GT(m_editor->getImageScale(), scale) << "two fingers spread apart zoom in";
    EXPECT_TRUE(m_tool->state().renderer.casts().empty());
}

TEST_F(Brushes, TheEraserWipesPaintOffAndLeavesTheRest)
{
    m_tool->selectItem(2);
    stroke({300, 400}, {1300, 400});
    stroke({300, 800}, {1300, 800});
    std::vector<std::uint8_t> s = screen();
    ASSERT_FALSE(isGrey(shown(s, 800, 400)));
    m_tool->selectItem(1);
    // The eraser is wider than the round brush.
    stroke({200, 400}, {1400, 400});
    s = screen("brushes_erased.png");
    EXPECT_TRUE(isGrey(shown(s, 800, 400)));
    EXPECT_FALSE(isGrey(shown(s, 800, 800)));
    m_editor->undo();
    s = screen();
    EXPECT_FALSE(isGrey(shown(s, 800, 400)));
}

// A panorama's far end, the longer one opened at the working size's cap, is
// painted as its near end is: the same stroke near each end covers the same
// pixels, moved by the distance between the two as computed in double, so
// the fixed-point layer and photo coordinates hold the whole width.
TEST_F(Brushes, AStrokeAtAPanoramasRightEndStaysThereAfterApply)
{
    struct Shape {
        int width, height;
    };
    for (const Shape shape : {Shape{13000, 2000}, Shape{33000, 300}}) {
        SCOPED_TRACE(std::to_string(shape.width) + " x " + std::to_string(shape.height));
        m_editor->switchToMenu(PhotoEditorMenuType::KDesktop, true);
        m_tool = nullptr;
        ASSERT_NE(openAsFile(shape.width, shape.height,
                             [](int, int, std::uint8_t* p) {
                                 p[0] = p[1] = p[2] = kGrey;
                                 p[3] = 255;
                             }),
                  nullptr);
        const int w = m_editor->getImageWidth(), h = m_editor->getImageHeight();
        EXPECT_LE(w, 32000);
        ASSERT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KBrushes, true));
        m_tool = dynamic_cast<BrushesPhotoEditorTool*>(m_editor->getCurrentTool());
        ASSERT_NE(m_tool, nullptr);
        m_tool->selectItem(0);
        // The brush's reach is a share of the longer side: each stroke keeps
        // that far from the photo's ends and from the other.
        const int reach = 2 * m_tool->strokeHalfWidth() + 10;
        const int y = std::min(h / 2, 300);
        // At 1:1, the stroke's image x from `start` to `start + 400`.
        const auto strokeAt = [&](int start) {
            m_editor->setImageScale(0x10000);
            m_editor->setImageShiftX(100 - start);
            m_editor->setImageShiftY(0);
            const int from = m_editor->getImageShiftX() + start;
            const int row = m_editor->getImageShiftY() + y;
            m_editor->m_time += 1;
            m_editor->touch(from, row, TouchPhase::KBegan, 1);
            for (int s = 1; s <= 20; ++s) {
                m_editor->m_time += 0.01;
                m_editor->touch(from + 20 * s, row, TouchPhase::KMoved, 1);
            }
            m_editor->touch(from + 400, row, TouchPhase::KEnded, 1);
            m_editor->m_time += 2;
        };
        const int nearStart = reach, farStart = w - reach - 400;
        ASSERT_GT(farStart - nearStart, 2 * reach + 400) << "the strokes stay apart";
        strokeAt(nearStart);
        strokeAt(farStart);
        ASSERT_TRUE(m_tool->hasUnappliedChanges());
        m_editor->performAction(KApplyChanges);
        std::vector<std::uint8_t> applied(static_cast<size_t>(w) * h * 4);
        m_editor->getCurrentLayer()->getImageSplit()->readRect(applied.data(), 0, 0, w, h, 0, false);
        const auto pixel = [&](int x, int py) { return &applied[(static_cast<size_t>(py) * w + x) * 4]; };
        EXPECT_TRUE(isBlue(pixel(farStart + 200, y))) << "the stroke is painted where it was drawn";
        // The distance between the strokes in image pixels, in double.
        const double distance = static_cast<double>(farStart) - static_cast<double>(nearStart);
        int painted = 0, differing = 0, paintedBetween = 0;
        for (int py = 0; py < h; ++py) {
            for (int x = 0; x < nearStart + 400 + reach; ++x) {
                const std::uint8_t* nearPixel = pixel(x, py);
                const int farX = static_cast<int>(std::lround(x + distance));
                int closest = 255;
                for (int dx = -1; dx <= 1; ++dx) {
                    const std::uint8_t* farPixel = pixel(std::clamp(farX + dx, 0, w - 1), py);
                    int most = 0;
                    for (int c = 0; c < 3; ++c)
                        most = std::max(most, std::abs(nearPixel[c] - farPixel[c]));
                    closest = std::min(closest, most);
                }
                painted += !isGrey(nearPixel);
                differing += closest > 6;  // the brush's grain, laid by the layer's tiles
            }
            for (int x = nearStart + 400 + reach; x < farStart - reach; x += 7)
                paintedBetween += !isGrey(pixel(x, py));
        }
        EXPECT_GT(painted, 400 * std::min(h, reach)) << "the near stroke is painted";
        // The paint laid by each stroke, the blue over the grey, and its
        // centre: the far one is the near one moved by the distance, to a
        // pixel, whatever the brush's grain.
        struct Paint {
            double amount = 0, x = 0, y = 0;
        };
        const auto paintIn = [&](int x0, int x1) {
            Paint p;
            for (int py = 0; py < h; ++py)
                for (int x = x0; x < x1; ++x) {
                    const double blue = std::max(0, pixel(x, py)[2] - kGrey);
                    p.amount += blue;
                    p.x += blue * x;
                    p.y += blue * py;
                }
            p.x /= p.amount;
            p.y /= p.amount;
            return p;
        };
        const Paint nearPaint = paintIn(0, nearStart + 400 + reach);
        const Paint farPaint = paintIn(farStart - reach, w);
        EXPECT_NEAR(farPaint.x, nearPaint.x + distance, 1.0);
        EXPECT_NEAR(farPaint.y, nearPaint.y, 1.0);
        EXPECT_NEAR(farPaint.amount / nearPaint.amount, 1.0, 0.01);
        EXPECT_EQ(differing, 0) << "pixels of the far stroke unlike the near one's, of " << painted;
        EXPECT_EQ(paintedBetween, 0) << "nothing is painted between the strokes";
    }
}

}  // namespace
}  // namespace editortest
