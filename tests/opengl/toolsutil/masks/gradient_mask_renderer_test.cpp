/*
 * Draws the on-screen guides of a gradient mask over a real photo and checks them by the
 * brightness of pixels at computed places. A small tool paints the photo and then the guides, as a
 * listener it also passes the fading opacity on to them. The expected places come from the guides'
 * own handle position, the gradient's angle and the screen length of the picture's longer side.
 * The guides read both geometries through pointers, so a test may change a geometry between two
 * frames.
 */
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/editor/editor_fixture.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/textures_renderer.h"
#include "opengl/photoeditor/tools/photo_editor_tool_common.h"
#include "opengl/toolsutil/masks/gradient_mask_renderer.h"
#include "opengl/toolsutil/masks/gradients_mask_animation.h"
#include "opengl/toolsutil/masks/mask_test_support.h"
#include "resources/image_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace editortest {
namespace {

using gltest::OffscreenTarget;

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
// The frames' turns: the tests turn the pictures by 0.35 and -0.4, so the
// gradients' axes turn the other way on screen.
constexpr float kLineAngle = -0.35f;
constexpr float kCircleAngle = 0.4f;

/// Shows the photo with the mask controls over it, as the partial-apply
/// tools draw them.
class GuidesTool final : public PhotoEditorToolCommon, public HidingMaskNotification {
public:
    bool canActivate(PhotoEditor*) override { return true; }
    void drawImage(bool) override
    {
        m_editor->applyImageTransform();
        PhotoEditorLayer* layer = m_editor->getLayerArray()->getLayer(0);
        const ImageSplit* split = layer->getImageSplit();
        MyGL::color4ub(255, 255, 255, 255);
        layer->applyTransform();
        TexturesRenderer::drawImage(split);
        // These two pops undo the matrices pushed by applyImageTransform and applyTransform. The
        // guides are drawn after them, in screen coordinates rather than in those of the picture.
        MyGL::popMatrix();
        MyGL::popMatrix();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        guides->draw();
    }
    double onAction(PhotoEditorActionId, double, double) override { return kActionNotTaken; }
    // Called by the fade animation. It replaces the alpha and takes the rest from the default
    // colour, so a colour set earlier is not kept.
    void setMaskOpacity(float opacity) override
    {
        auto color = GradientMaskRenderer::defaultColor();
        color[3] = opacity;
        guides->setColor(color);
    }
    // Not owned: points into the fixture's m_guides. drawImage and setMaskOpacity use it
    // unchecked, so it has to be set before the first draw through the tool.
    GradientMaskRenderer* guides = nullptr;
};

// Holds the editor, the offscreen screen and the guides for one photo. The GL lock is taken before
// the target is made and released after the target is gone.
class Guides : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (IsSkipped())
            return;
        registerDocumentCreators();
        registerUndoCreators();
        BRELVO_REQUIRE_SAMPLES(samples);
        const auto photo = resources::readJpegFile(samples / "photos" / "river_boats.jpg", 4);
        ASSERT_TRUE(photo);
        m_photoWidth = photo->width;
        m_photoHeight = photo->height;
        m_split = loadPicture(photo->pixels, photo->width, photo->height);
        m_gl.emplace();
        m_screen = std::make_unique<OffscreenTarget>(kWidth, kHeight);
        m_screen->bind();
        m_editor->draw();
        m_tool = std::make_unique<GuidesTool>();
        m_tool->attach(m_editor);
        m_editor->fitImage(m_editor->getCurrentLayer());
        // Runs the movement begun by fitImage to its end. While it is still under way,
        // imageToScreen could give a different place from one frame to the next, and the computed
        // test points would miss the lines.
        while (m_editor->settleImagePosition(125)) {
        }
        m_guides.emplace();
        m_guides->setImageSplit(m_split);
        // The geometries are still at their defaults here and are filled in below, which works
        // because the renderer keeps the pointers and reads them when needed.
        m_guides->setGeometrySources(&m_linear, &m_ellipse);
        m_guides->setViewportSize(kWidth, kHeight);
        m_guides->setLineMode(2);
        m_tool->guides = &*m_guides;

        m_linear.firstWidth = 0.08f;
        m_linear.secondWidth = 0.05f;
        m_linear.transform = masktest::turnedAndMoved(m_photoWidth, m_photoHeight, 0.35f, 0.05f, 0.02f);
        m_ellipse.firstWidth = 0.1f;
        m_ellipse.secondWidth = 0.16f;
        m_ellipse.radiusY = 0.09f;
        m_ellipse.transform = masktest::turnedAndMoved(m_photoWidth, m_photoHeight, -0.4f, -0.1f, 0.0f);
    }
    void TearDown() override
    {
        m_guides.reset();
        // TearDown also runs when SetUp stopped early, for lack of the sample photo for instance,
        // and then there is no tool to detach.
        if (m_tool)
            m_tool->detach(true);
        m_tool.reset();
        m_screen.reset();
        m_gl.reset();
        EditorTest::TearDown();
    }

    void frame(int type, float alpha)
    {
        // The type and the alpha stay set after the frame, so later calls such as handlePosition
        // and fromHandle answer for the type drawn last.
        m_guides->setMaskType(type);
        auto color = GradientMaskRenderer::defaultColor();
        color[3] = alpha;
        m_guides->setColor(color);
        m_screen->bind(0xff00ffff);
        m_tool->draw(m_display.get());
    }
    /// The brightest pixel within `r` of the screen point (x, y from the top).
    int brightestNear(float x, float y, int r) const
    {
        // Brightness is the sum of three channels, 0 to 765, so the limit of 600 used below means
        // an average of 200. Points off the screen are skipped; if all of them are, the result is
        // 0.
        int best = 0;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const int px = static_cast<int>(std::lround(x)) + dx;
                const int py = static_cast<int>(std::lround(y)) + dy;
                if (px < 0 || py < 0 || px >= kWidth || py >= kHeight)
                    continue;
                // Framebuffer rows count from the bottom: screen row 0 is row 799.
                const std::uint32_t p = m_screen->pixel(px, kHeight - 1 - py);
                best = std::max(best, gltest::channel(p, 0) + gltest::channel(p, 1) + gltest::channel(p, 2));
            }
        return best;
    }
    /// A screen point `along` and `across` screen pixels from the handle.
    std::pair<float, float> fromHandle(float along, float across, float angle) const
    {
        float hx = 0.0f;
        float hy = 0.0f;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. For a type without a handle the point is then measured from 0, 0.
        EXPECT_TRUE(m_guides->handlePosition(&hx, &hy));
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        // Turns the offset by the angle, with y pointing down. At angle 0, 200 along and 50 across
        // give hx + 200, hy + 50.
        return {hx + c * along - s * across, hy + s * along + c * across};
    }
    float pixelsPerSide() const
    {
        // Gradient widths are fractions of the longer side, so multiplying one by this result
        // gives its length on screen at the current zoom.
        const float g = static_cast<float>(std::max(m_photoWidth, m_photoHeight));
        return m_editor->imageToScreen(g, 0).x - m_editor->imageToScreen(0, 0).x;
    }

    int m_photoWidth = 0;
    int m_photoHeight = 0;
    ImageSplit* m_split = nullptr;
    GradientGeometry m_linear;
    GradientGeometry m_ellipse;
    std::optional<GLLock::Scope> m_gl;
    std::unique_ptr<OffscreenTarget> m_screen;
    std::unique_ptr<GuidesTool> m_tool;
    std::optional<GradientMaskRenderer> m_guides;
};

TEST_F(Guides, ALinearGradientShowsItsCentreLineItsReachAndItsHandle)
{
    frame(KSingleLinearGradientMask, 1.0f);
    m_screen->savePng(gltest::pictureDir() / "mask_guides_linear.png");
    const float reach = m_linear.firstWidth * pixelsPerSide();
    const auto [hx, hy] = fromHandle(0, 0, kLineAngle);
    EXPECT_GT(brightestNear(hx, hy, 3), 600) << "the handle";
    const auto [sx, sy] = fromHandle(200, reach, kLineAngle);
    EXPECT_GT(brightestNear(sx, sy, 2), 600) << "the solid reach line";
    const auto [mx, my] = fromHandle(180, reach * 0.5f, kLineAngle);
    // Halfway between two lines the photo itself shows, so this also needs the photo to be darker
    // than the limit at that spot.
    EXPECT_LT(brightestNear(mx, my, 2), 600) << "nothing between the lines";
}

TEST_F(Guides, EveryGradientKindDrawsItsGuides)
{
    frame(KDoubleLinearGradientMask, 1.0f);
    m_screen->savePng(gltest::pictureDir() / "mask_guides_double_linear.png");
    const float ppu = pixelsPerSide();
    for (float side : {-1.0f, 1.0f}) {
        // The solid edges lie at the sum of both widths, 0.08 + 0.05 = 0.13 longer sides from the
        // centre line, on either side of it.
        const auto [x, y] = fromHandle(150, side * (m_linear.firstWidth + m_linear.secondWidth) * ppu, kLineAngle);
        EXPECT_GT(brightestNear(x, y, 2), 600) << "solid band edge " << side;
    }
    frame(KSingleCircleGradientMask, 1.0f);
    m_screen->savePng(gltest::pictureDir() / "mask_guides_circle.png");
    // For a firstWidth of 0.1 this is 1 + 0.1 * 5 * 2.5 / 3 = 1.417, so the outer outline crosses
    // the long axis at 0.16 * 1.417 = 0.227 longer sides from the centre.
    const float outer = 1.0f + m_ellipse.firstWidth * 5.0f * 2.5f / 3.0f;
    const auto [ox, oy] = fromHandle(m_ellipse.secondWidth * ppu * outer, 0, kCircleAngle);
    EXPECT_GT(brightestNear(ox, oy, 2), 600) << "the outer outline";
    // So large that any touch on the screen would hit a handle if there were one; a miss below can
    // then only come from the mask type.
    m_guides->setHitRadius(1.0e6f);
    for (int type : {KSolidMask, KColorSelectionMask, KEraserMask, KBrushMask}) {
        m_guides->setMaskType(type);
        float x = 0.0f;
        float y = 0.0f;
        EXPECT_FALSE(m_guides->handlePosition(&x, &y)) << type;
        EXPECT_FALSE(m_guides->hitCenter(kWidth / 2.0f, kHeight / 2.0f)) << type;
    }
}

TEST_F(Guides, FadingHidesTheLinesButLeavesAFaintHandle)
{
    double now = 0.0;
    // The lambda reads the variable by reference, so the test moves time by assigning to now.
    GradientsMaskAnimation fade([&now] { return now; });
    fade.addListener(m_tool.get());
    m_guides->setMaskType(KSingleCircleGradientMask);
    fade.start(false);
    // Half of the fade has passed at 2.55 seconds, and at 3.0 it is over. The opacity reaches the
    // guides through GuidesTool::setMaskOpacity.
    now = 2.55;
    fade.update();
    m_screen->bind(0xff00ffff);
    m_tool->draw(m_display.get());
    m_screen->savePng(gltest::pictureDir() / "mask_guides_fading.png");
    EXPECT_NEAR(m_guides->color()[3], 0.5f, 1e-3f);
    now = 3.0;
    fade.update();
    EXPECT_EQ(m_guides->color()[3], 0.0f);
    m_screen->bind(0xff00ffff);
    m_tool->draw(m_display.get());
    m_screen->savePng(gltest::pictureDir() / "mask_guides_hidden.png");
    const float ppu = pixelsPerSide();
    const auto [hx, hy] = fromHandle(0, 0, 0);
    EXPECT_GT(brightestNear(hx, hy, 3), 300) << "the handle stays faintly";
    const auto [ix, iy] = fromHandle(m_ellipse.secondWidth * ppu, 0, kCircleAngle);
    // A solid mask has no guides, so this frame gives the brightness of the bare photo at the
    // outline's place. ix and iy must be computed before the switch, while the circle still has a
    // handle to measure from.
    m_guides->setMaskType(KSolidMask);
    m_screen->bind(0xff00ffff);
    m_tool->draw(m_display.get());
    const int without = brightestNear(ix, iy, 2);
    m_guides->setMaskType(KSingleCircleGradientMask);
    m_screen->bind(0xff00ffff);
    m_tool->draw(m_display.get());
    EXPECT_EQ(brightestNear(ix, iy, 2), without) << "no outline at opacity 0";
}

TEST_F(Guides, TheControlsReportWhenTheyBecomeWhollyVisibleOrHidden)
{
    struct Step {
        float alpha;
        bool reported;
    };
    // A report is due when the alpha arrives at 0 or comes back to 1 from there. The first 1.0
    // changes nothing, 0.5 is neither end, and the second 0.0 repeats a known state.
    const Step steps[] = {{1.0f, false}, {0.5f, false}, {0.0f, true}, {0.0f, false}, {1.0f, true}};
    for (const Step& step : steps) {
        // Emptied before the colour is set, so that the count belongs to this step alone.
        m_host->uiActions.clear();
        auto color = GradientMaskRenderer::defaultColor();
        color[3] = step.alpha;
        m_guides->setColor(color);
        int reports = 0;
        for (const auto& [id, a] : m_host->uiActions)
            reports += id == PhotoEditorActionId::KGLMenuVisibilityChanged && a == 29.0 ? 1 : 0;
        EXPECT_EQ(reports, step.reported ? 1 : 0) << step.alpha;
    }
}

TEST_F(Guides, OnlyTheHandleAnswersATouchWithinItsRadius)
{
    m_guides->setMaskType(KSingleLinearGradientMask);
    float hx = 0.0f;
    float hy = 0.0f;
    ASSERT_TRUE(m_guides->handlePosition(&hx, &hy));
    EXPECT_FALSE(m_guides->hitCenter(hx, hy)) << "no radius yet";
    m_guides->setHitRadius(30.0f);
    // The distance is measured along the diagonal: 20 and 20 make 28.3, within 30, while 25 and 25
    // make 35.4, although both single offsets are below 30.
    EXPECT_TRUE(m_guides->hitCenter(hx + 20.0f, hy - 20.0f));
    EXPECT_FALSE(m_guides->hitCenter(hx + 25.0f, hy + 25.0f));

    // A circle smaller than the handle shows its outline without the handle.
    m_ellipse.secondWidth = 0.004f;
    m_ellipse.radiusY = 0.004f;
    frame(KSolidMask, 0.0f);
    // The photo has just been drawn without guides; handlePosition needs a gradient type again
    // before it can tell where to look.
    m_guides->setMaskType(KSingleCircleGradientMask);
    ASSERT_TRUE(m_guides->handlePosition(&hx, &hy));
    const int photo = brightestNear(hx + 9.0f, hy, 0);
    frame(KSingleCircleGradientMask, 0.0f);
    EXPECT_EQ(brightestNear(hx + 9.0f, hy, 0), photo) << "no handle over a tiny circle";
    m_ellipse.secondWidth = 0.1f;
    m_ellipse.radiusY = 0.1f;
    frame(KSingleCircleGradientMask, 0.0f);
    // Compared for a difference, not for more brightness, since a handle may be darker than the
    // photo under it.
    EXPECT_NE(brightestNear(hx + 9.0f, hy, 0), photo) << "the handle over a larger one";
}

}  // namespace
}  // namespace editortest
