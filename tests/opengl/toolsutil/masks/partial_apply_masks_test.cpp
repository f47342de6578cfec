/*
 * These tests drive the mask controller as a tool would: options are written and reported by key,
 * touches arrive as snapshots, and the finished mask is applied to the tiled picture. The fixture
 * shares two gradient geometries between the touch manager and the controller, so a drag can be
 * checked by reading them directly. A counting host stands in for the tool and shows when a change
 * was committed. Most steps build on the state left by the step before, so their order within a
 * test matters.
 */
#include "opengl/toolsutil/masks/mask_picture_fixture.h"
#include "opengl/toolsutil/masks/partial_apply_masks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace editortest {
namespace {

using masktest::MaskedSepiaDrawer;

constexpr int kWidth = 1100;
constexpr int kHeight = 700;
// A non-zero shift makes screen and picture coordinates differ, so mixing them up moves a touch by
// 90 and 50 pixels.
constexpr int kShiftX = 90;
constexpr int kShiftY = 50;

/// The tool's side of the masks.
class Host : public PartialApplyMasksHost {
public:
    int rebuilds = 0;
    int commits = 0;
    int redraws = 0;
    void rebuildMaskedPreview() override { ++rebuilds; }
    void commitMaskChange() override { ++commits; }
    void requestMaskRedraw() override { ++redraws; }
};

// Builds a finger from picture pixels, going from (x0, y0) to (x1, y1). Picture point (550, 350)
// becomes screen point (640, 400). Adding the shift is enough only because SetUp shows the picture
// at 1:1 with these same constants.
TouchSnapshot::Finger at(float x0, float y0, float x1, float y1)
{
    TouchSnapshot::Finger f;
    f.previousScreen = {x0 + kShiftX, y0 + kShiftY};
    f.screen = {x1 + kShiftX, y1 + kShiftY};
    f.previousImage = {x0, y0};
    f.image = {x1, y1};
    return f;
}

class Masks : public MaskPictureTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (IsSkipped())
            return;
        loadMaskPicture(opaqueNoise(kWidth, kHeight, 9), kWidth, kHeight);
        showAtOneToOne(kShiftX, kShiftY);
        m_options = createPartialApplyOptions();
        m_touches.emplace();
        m_touches->setTarget({&m_linear, &m_ellipse});
        // The controller is constructed from the touch manager, the options and the host, so those
        // exist first. Its setUp needs the split and framebuffer made by loadMaskPicture.
        m_masks.emplace(*m_touches, *m_options, m_host);
        m_masks->setUp(m_split, m_framebuffer, &m_linear, &m_ellipse);
        m_touches->attach(nullptr, m_options.get(), kWidth, kHeight);
        m_touches->setStatesLoaded(true);
    }
    void TearDown() override
    {
        // Destroyed before the base TearDown gives up the GL context, and while the options,
        // touches and geometries it was given are still alive.
        m_masks.reset();
        MaskPictureTest::TearDown();
    }
    // Writes the first component and tells nobody; the test follows it with parameterChanged, as
    // that call carries the key but no value.
    void set(int option, const char* key, float value) { m_options->items[option].parameters.get(key).value[0] = value; }

    // Used for touches that begin or move. It differs from `none`, used for the lift, in the
    // second argument: 1 here, -1 there.
    TouchSnapshot one(TouchSnapshot::Finger f) const { return m_masks->snapshotOf(1, 1, -1, f, {}); }
    TouchSnapshot none(TouchSnapshot::Finger f) const { return m_masks->snapshotOf(1, -1, -1, f, {}); }

    std::unique_ptr<PartialApplyOptions> m_options;
    GradientGeometry m_linear;
    GradientGeometry m_ellipse;
    Host m_host;
    std::optional<AdjustTouchManager> m_touches;
    std::optional<PartialApplyMasks> m_masks;
};

}  // namespace

TEST_F(Masks, TheOptionsAndTheirSwitchesChooseTheMaskType)
{
    struct Step {
        const char* what;
        int option;          // -1: a parameter change instead
        const char* key;     // the parameter written first, or null
        float value;
        int wantType;
    };
    // The rows run in sequence on one controller, and the same key can lead to different types.
    // PA_Histogram set to 1 gives the linear histogram mask after the linear option, but colour
    // selection after the entire image.
    const Step steps[] = {
        {"linear gradient", KSingleLinearOption, nullptr, 0, KSingleLinearGradientMask},
        {"colour picking on", -1, "PA_Histogram", 1, KLinearHistogramGradientMask},
        {"colour picking off", -1, "PA_Histogram", 0, KSingleLinearGradientMask},
        {"entire image", KSolidOption, nullptr, 0, KSolidMask},
        {"colour selection", -1, "PA_Histogram", 1, KColorSelectionMask},
        {"masking brush", KBrushEraserOption, nullptr, 0, KBrushMask},
        {"eraser", -1, "PA_Eraser", 1, KEraserMask},
        {"brush again", -1, "PA_Brush", 1, KBrushMask},
        {"circle", KHistogramCircleOption, nullptr, 0, KHistogramCircleGradientMask},
        {"plain circle", -1, "PA_Circle_Gradient_type", 1, KSingleCircleGradientMask},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.option >= 0) {
            m_masks->setMode(s.option);
        } else {
            // PA_Histogram belongs to more than one option, so its target follows the current
            // mask: the solid option while the mask is solid, otherwise the single linear one. The
            // latter also holds when switching it off, when the current type is already the linear
            // histogram mask.
            const int option = std::string(s.key) == "PA_Histogram"
                                   ? maskTypeToPartialApplyIndex(m_masks->maskType() == KSolidMask ? KSolidMask : KSingleLinearGradientMask)
                                   : std::string(s.key) == "PA_Circle_Gradient_type" ? KHistogramCircleOption
                                                                                    : KBrushEraserOption;
            set(option, s.key, s.value);
            m_masks->parameterChanged(s.key);
        }
        EXPECT_EQ(m_masks->maskType(), s.wantType);
    }
    // Back at 0 after the eraser row, although the table never clears PA_Eraser itself.
    EXPECT_EQ(m_masks->brush().drawMode(), 0);
    m_masks->setMode(KBrushEraserOption);
    // As the menu reports it: the button switched on first.
    set(KBrushEraserOption, "PA_Smart_Brush", 1);
    m_masks->parameterChanged("PA_Smart_Brush");
    EXPECT_EQ(m_masks->brush().getColorAwareStrength(), 1.0f) << "the edge-aware brush";
    EXPECT_GT(m_host.commits, 0);
}

TEST_F(Masks, ADragOnTheGradientMovesItAndOtherTouchesAreLeftToTheTool)
{
    m_masks->setMode(KSingleLinearOption);
    ASSERT_EQ(m_masks->maskType(), KSingleLinearGradientMask);
    // The line through the picture's middle takes a touch on it.
    TouchSnapshot down = one(at(550, 350, 550, 350));
    // Asserted, because the move below means nothing if the gradient did not take the touch.
    ASSERT_TRUE(m_masks->touchBegan(down));
    TouchSnapshot move = one(at(550, 350, 660, 420));
    EXPECT_TRUE(m_masks->touchMoved(move));
    TouchSnapshot up = none(at(660, 420, 660, 420));
    m_masks->touchEnded(up);
    // The centre is an offset from the picture's middle, with each axis divided by its own side.
    // The drag of (110, 70) pixels gives 110 / 1100 = 0.1 and 70 / 700 = 0.1.
    EXPECT_NEAR(m_linear.centerX, 110.0f / kWidth, 1e-4f);
    EXPECT_NEAR(m_linear.centerY, 70.0f / kHeight, 1e-4f);

    // Far from the line the touch is the tool's (zoom and pan).
    TouchSnapshot away = one(at(550, 0, 550, 0));
    // This point is 350 pixels from the line's starting position and 420 from its new centre.
    EXPECT_FALSE(m_masks->touchBegan(away));
    TouchSnapshot end = none(at(550, 0, 550, 0));
    m_masks->touchEnded(end);
    EXPECT_FALSE(m_masks->isDragging());
}

TEST_F(Masks, ThePaintedMaskIsDrawnAndAppliedThroughTheMasks)
{
    m_masks->setMode(KBrushEraserOption);
    set(KBrushEraserOption, "Brush Radius", 0.5f);
    set(KBrushEraserOption, "Brush Opacity", 1.0f);
    m_masks->parameterChanged("Brush Radius");
    EXPECT_FALSE(m_masks->canApply()) << "nothing painted yet";
    TouchSnapshot down = one(at(200, 300, 200, 300));
    EXPECT_TRUE(m_masks->touchBegan(down));
    TouchSnapshot move = one(at(200, 300, 800, 320));
    EXPECT_TRUE(m_masks->touchMoved(move));
    TouchSnapshot up = none(at(800, 320, 800, 320));
    m_masks->touchEnded(up);
    EXPECT_TRUE(m_masks->canApply());
    EXPECT_TRUE(m_masks->isModified());
    const PartialApplyMasks::State painted = m_masks->state();
    // The history value is the index of the latest stroke: 0 after the first, -1 with none, which
    // is what the undo below writes.
    EXPECT_EQ(painted.brushHistory, 0);

    // Undo through the state: the stroke goes, and nothing is committed.
    const int commits = m_host.commits;
    // Copies the whole state and changes the history alone, so the mask type and option stay put
    // and the lost stroke is what makes canApply false.
    PartialApplyMasks::State before = painted;
    before.brushHistory = -1;
    m_masks->restoreState(before);
    EXPECT_FALSE(m_masks->canApply());
    m_masks->restoreState(painted);
    EXPECT_TRUE(m_masks->canApply());
    EXPECT_EQ(m_host.commits, commits);

    // Kept as a local declared ahead of the renderer, which receives its address; it therefore
    // outlives the renderer.
    ImsplitRenderer effect = solidSepia();
    EXPECT_TRUE(m_masks->drawsMaskItself());
    std::unique_ptr<ApplyRenderer> renderer = m_masks->applyRenderer(
        std::make_unique<MaskedSepiaDrawer>(), m_split, &effect);
    MyGL::loadIdentity(MyGL::KModelView);
    renderer->render();
    glFinish();
    std::vector<uint8_t> result(m_original.size());
    m_split->readRect(result.data(), 0, 0, kWidth, kHeight, kWidth * 4, false);
    const auto pixel = [&](const std::vector<uint8_t>& p, int x, int y) {
        return &p[(static_cast<std::size_t>(y) * kWidth + x) * 4];
    };
    // The stroke runs from (200, 300) to (800, 320), so its midpoint (500, 310) must show sepia.
    // The point checked next lies 290 pixels lower, outside the brush, and must match in all four
    // bytes.
    EXPECT_FALSE(std::equal(pixel(result, 500, 310), pixel(result, 500, 310) + 3, pixel(m_original, 500, 310)));
    EXPECT_TRUE(std::equal(pixel(result, 500, 600), pixel(result, 500, 600) + 4, pixel(m_original, 500, 600)));

    m_masks->resetAfterApply();
    EXPECT_EQ(m_masks->maskType(), KSolidMask);
    EXPECT_EQ(m_masks->optionIndex(), KSolidOption);
    EXPECT_TRUE(m_masks->brush().isMaskEmpty());
}

TEST_F(Masks, ATapShowsOrHidesTheControlsAndTheirFadeEnds)
{
    m_masks->setMode(KSingleLinearOption);
    EXPECT_TRUE(m_masks->needsFrame()) << "the controls fade after a change";
    // Full opacity puts the controls in a known visible state, so the first tap hides them and the
    // second brings them back.
    m_masks->setMaskOpacity(1.0f);
    EXPECT_TRUE(m_masks->controlsVisible());
    m_masks->singleTap();
    // The tap's effect is read after one animation step, without waiting for a fade to run out.
    m_masks->animation().update();
    EXPECT_FALSE(m_masks->controlsVisible()) << "visible controls vanish at once";
    m_masks->singleTap();
    EXPECT_TRUE(m_masks->animation().isRunning()) << "hidden ones come back and fade again";
}

}  // namespace editortest
