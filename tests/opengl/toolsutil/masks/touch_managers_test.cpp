/*
 * Drives the touch managers with hand-made touch snapshots and checks the geometry that comes out.
 * A snapshot carries each finger's previous and current position; processTouches turns the
 * difference into a move, a turn or a change of size, keeps the result within limits and pushes it
 * through the pointers given as the target. The mask type has to be set before the touches are
 * processed, and applyGeometry switches between the stored shapes. Hit testing and the mirrored
 * mouse also need a picture loaded in the editor, since they work with its real view.
 */
#include "opengl/photoeditor/editor/editor_fixture.h"
#include "opengl/toolsutil/masks/tool_touch_managers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace editortest {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The picture covers 1000 × 500 canvas pixels.
constexpr float kScreenWidth = 1000.0f;
constexpr float kScreenHeight = 500.0f;
// Twice the canvas size on both axes, so one factor of 2 converts screen to image positions in
// finger().
constexpr float kImageWidth = 2000.0f;
constexpr float kImageHeight = 1000.0f;

// The first pair is the previous position and the second the current one. Equal pairs describe a
// finger that rests.
TouchSnapshot::Finger finger(float x0, float y0, float x1, float y1)
{
    TouchSnapshot::Finger f;
    f.previousScreen = {x0, y0};
    f.screen = {x1, y1};
    // The image is shown at half size.
    f.previousImage = {x0 * 2, y0 * 2};
    f.image = {x1 * 2, y1 * 2};
    return f;
}

// The event belongs to the first finger, and the second finger's id keeps its default.
TouchSnapshot oneFinger(float x0, float y0, float x1, float y1)
{
    TouchSnapshot t;
    t.eventId = t.firstId = 1;
    t.first = finger(x0, y0, x1, y1);
    t.imageWidth = kImageWidth;
    t.imageHeight = kImageHeight;
    return t;
}

// The event belongs to the second finger unless told otherwise, because a pinch is acted on for
// that finger's events alone. Passing 1 gives an event that must be ignored.
TouchSnapshot twoFingers(TouchSnapshot::Finger a, TouchSnapshot::Finger b, int eventId = 2)
{
    TouchSnapshot t;
    t.firstId = 1;
    t.secondId = 2;
    t.eventId = eventId;
    t.first = a;
    t.second = b;
    t.imageWidth = kImageWidth;
    t.imageHeight = kImageHeight;
    return t;
}

class TouchManagers : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // A skip in the base SetUp ends only that function, so it has to be asked for here before
        // the rest is built.
        if (IsSkipped())
            return;
        m_options = createPartialApplyOptions();
        m_manager.emplace();
        m_manager->setTarget({&m_linear, &m_ellipse});
        m_manager->attach(nullptr, m_options.get(), kImageWidth, kImageHeight);
        m_manager->setStatesLoaded(true);
        // Drags are measured against this displayed size: 100 pixels on a width of 1000 move the
        // centre by 0.1.
        m_manager->screenImageWidth = kScreenWidth;
        m_manager->screenImageHeight = kScreenHeight;
    }
    bool touch(int type, const TouchSnapshot& t)
    {
        m_manager->setActiveMaskType(type);
        return m_manager->processTouches(t);
    }

    // The manager is given the addresses of the options and of both geometries. Members are
    // destroyed in reverse order, so it has to stay declared after them.
    std::unique_ptr<PartialApplyOptions> m_options;
    GradientGeometry m_linear;
    GradientGeometry m_ellipse;
    std::optional<AdjustTouchManager> m_manager;
};

}  // namespace

TEST_F(TouchManagers, OneFingerMovesTheGradientAndItsFrame)
{
    // With force set, the shape stored for this type is loaded, here its defaults with the centre
    // at 0.
    m_manager->applyGeometry(KSingleLinearGradientMask, true);
    ASSERT_TRUE(touch(KSingleLinearGradientMask, oneFinger(100, 100, 200, 100)));
    EXPECT_FLOAT_EQ(m_manager->centerX, 0.1f);
    EXPECT_FLOAT_EQ(m_manager->centerY, 0.0f);
    // The frame moves by a tenth of the width, over the longer side.
    EXPECT_NEAR(m_manager->transform.matr[12], -0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(m_linear.centerX, 0.1f) << "pushed to the target";
    EXPECT_FLOAT_EQ(m_linear.firstWidth, m_manager->gradientWidth() * 0.5f);
}

TEST_F(TouchManagers, TwoFingersActOnTheSecondFingersEventsAndSplitAPinchByDirection)
{
    m_manager->applyGeometry(KSingleCircleGradientMask, true);
    // Equal radii well inside the limits and no turn, so neither the aspect limit nor a rotation
    // can disturb the comparison.
    m_manager->radiusX = m_manager->radiusY = 0.2f;
    m_manager->angle = 0.0f;
    const float rx = m_manager->radiusX;
    const float ry = m_manager->radiusY;
    // The first finger's event during a pinch changes nothing.
    const TouchSnapshot::Finger left = finger(400, 250, 380, 250);
    // The fingers go from 200 to 240 pixels apart along x. The same pair is sent twice: first as
    // the first finger's event, which is refused, then as the second's.
    const TouchSnapshot::Finger right = finger(600, 250, 620, 250);
    EXPECT_FALSE(touch(KSingleCircleGradientMask, twoFingers(left, right, 1)));
    EXPECT_FLOAT_EQ(m_manager->radiusX, rx);

    // Spread across: only radius x grows.
    EXPECT_TRUE(touch(KSingleCircleGradientMask, twoFingers(left, right)));
    EXPECT_GT(m_manager->radiusX, rx);
    EXPECT_FLOAT_EQ(m_manager->radiusY, ry);
    EXPECT_NEAR(m_manager->angle, 0.0f, 1e-6f) << "no turn";

    // Spread up and down: only radius y grows.
    const float rx2 = m_manager->radiusX;
    // Both fingers stay at x = 500 and go from 100 to 140 pixels apart, so the spread is purely
    // vertical.
    EXPECT_TRUE(touch(KSingleCircleGradientMask, twoFingers(finger(500, 200, 500, 180), finger(500, 300, 500, 320))));
    EXPECT_NEAR(m_manager->radiusX, rx2, 1e-6f);
    EXPECT_GT(m_manager->radiusY, ry);
}

TEST_F(TouchManagers, TheEllipseKeepsAnAspectOfTenAndTheGeometryItsLimits)
{
    m_manager->applyGeometry(KSingleCircleGradientMask, true);
    m_manager->angle = 0.0f;
    m_manager->radiusX = 0.5f;
    m_manager->radiusY = 0.04f;
    touch(KSingleCircleGradientMask, twoFingers(finger(400, 250, 300, 250), finger(600, 250, 700, 250)));
    // The spread would take radius x beyond 0.5, but it may be at most ten times radius y: 10 ×
    // 0.04 = 0.4. When growing, the growing radius is cut and the other one is left to set the
    // limit.
    EXPECT_NEAR(m_manager->radiusX, 0.4f, 1e-6f);

    m_manager->radiusX = 0.5f;
    m_manager->radiusY = 0.04f;
    // A pinch that brings radius x to 0.49 raises radius y to a tenth of it.
    const double d = std::hypot(kScreenWidth, kScreenHeight) * std::numbers::pi / 2 * 0.01;
    // The diagonal is about 1118 pixels, so d is about 17.6 and each finger moves in by half of
    // it. Bringing the fingers closer by diagonal × π / 2 would stand for a whole unit of radius,
    // so d stands for 0.01.
    const float half = static_cast<float>(d / 2);
    touch(KSingleCircleGradientMask,
          twoFingers(finger(300, 250, 300 + half, 250), finger(700, 250, 700 - half, 250)));
    EXPECT_NEAR(m_manager->radiusX, 0.49f, 1e-4f);
    EXPECT_NEAR(m_manager->radiusY, 0.049f, 1e-4f);

    // Five values written to the manager, then the five expected after limiting.
    struct Case {
        float cx, cy, width, radius, angle;
        float wantCx, wantCy, wantWidth, wantRadius, wantAngle;
    };
    // The first row breaks each limit: the centre is held to ±0.5, the width to 2, the radius to
    // 0.005, and -π/2 gains a full turn to become 3π/2. The second row tries the other ends, width
    // 0 and radius 1, with a centre and angle that must pass unchanged.
    for (const Case& c : {Case {0.7f, -0.9f, 2.5f, 0.001f, -kPi / 2, 0.5f, -0.5f, 2.0f, 0.005f, 3 * kPi / 2},
                          Case {0.1f, 0.2f, -0.1f, 3.0f, 0.5f, 0.1f, 0.2f, 0.0f, 1.0f, 0.5f}}) {
        m_manager->centerX = c.cx;
        m_manager->centerY = c.cy;
        m_manager->width = c.width;
        m_manager->radiusX = c.radius;
        m_manager->angle = c.angle;
        // No force here: it would load the stored shape over the values just written instead of
        // limiting them.
        m_manager->applyGeometry(KSingleCircleGradientMask, false);
        EXPECT_FLOAT_EQ(m_manager->centerX, c.wantCx);
        EXPECT_FLOAT_EQ(m_manager->centerY, c.wantCy);
        EXPECT_FLOAT_EQ(m_manager->width, c.wantWidth);
        EXPECT_FLOAT_EQ(m_manager->radiusX, c.wantRadius);
        EXPECT_NEAR(m_manager->angle, c.wantAngle, 1e-5f);
    }
}

TEST_F(TouchManagers, EachKindKeepsItsGeometryAcrossSwitches)
{
    m_manager->applyGeometry(KSingleCircleGradientMask, true);
    touch(KSingleCircleGradientMask, oneFinger(0, 0, 100, 50));
    const float circleX = m_manager->centerX;
    // Going to another circle type and back must not lose the moved centre.
    m_manager->applyGeometry(KPointCircleGradientMask, true);
    m_manager->applyGeometry(KSingleCircleGradientMask, true);
    EXPECT_FLOAT_EQ(m_manager->centerX, circleX) << "the circles share one geometry";

    m_manager->applyGeometry(KSingleLinearGradientMask, true);
    EXPECT_FLOAT_EQ(m_manager->centerX, 0.0f) << "the line has its own";
    // A drag of -200 on a width of 1000 gives the line a centre of -0.2, different from the
    // circle's, so the checks below can tell which shape is live.
    touch(KSingleLinearGradientMask, oneFinger(0, 0, -200, 0));
    m_manager->applyGeometry(KSingleCircleGradientMask, true);
    EXPECT_FLOAT_EQ(m_manager->centerX, circleX);
    m_manager->applyGeometry(KSingleLinearGradientMask, true);
    EXPECT_FLOAT_EQ(m_manager->centerX, -0.2f);

    // After a brush type a call without force switches; otherwise the live
    // geometry is taken for the type.
    m_manager->applyGeometry(KSingleCircleGradientMask, true);
    // A brush has no gradient shape to carry over, so the next call loads the line's stored -0.2
    // even without force.
    m_manager->applyGeometry(KBrushMask, true);
    m_manager->applyGeometry(KSingleLinearGradientMask, false);
    EXPECT_FLOAT_EQ(m_manager->centerX, -0.2f);
    m_manager->applyGeometry(KSingleCircleGradientMask, true);
    m_manager->applyGeometry(KSingleLinearGradientMask, false);
    // Coming straight from the circle without force, the line takes over the circle's live centre
    // rather than its own -0.2.
    EXPECT_FLOAT_EQ(m_manager->centerX, circleX);
}

TEST_F(TouchManagers, FreshMasksAreUnmodifiedAndResetsBringTheDefaultsBack)
{
    const GradientMaskParamsGetter params(m_options.get());
    for (int type = 0; type <= KBrushMask; ++type)
        EXPECT_FALSE(isMaskModified(params, type, *m_manager)) << "type " << type;

    m_manager->applyGeometry(KSingleLinearGradientMask, true);
    // Already 30 pixels, a shift of 0.03, count as a modification.
    touch(KSingleLinearGradientMask, oneFinger(0, 0, 30, 0));
    EXPECT_TRUE(isMaskModified(params, KSingleLinearGradientMask, *m_manager));
    GradientMaskParamsSetter setter(m_options.get());
    // The setter takes an option index while resetGradientMask takes a mask type. Changing the
    // width as well as the centre makes the reset restore both the parameters and the manager's
    // shape.
    setter.setGradientWidth(KSingleLinearOption, 0.9f);
    resetGradientMask(setter, KSingleLinearGradientMask, *m_manager);
    EXPECT_FALSE(isMaskModified(params, KSingleLinearGradientMask, *m_manager));
}

TEST_F(TouchManagers, AMirroredMouseTurnsAndSizesTheGradient)
{
    // A quarter of the usual size, 500 × 250 pixels. From here on the screen positions come from
    // the editor's view, not from the constants above.
    const std::vector<uint8_t> pixels = noise(static_cast<int>(kImageWidth) / 4, static_cast<int>(kImageHeight) / 4, 1);
    ImageSplit* split = loadPicture(pixels, static_cast<int>(kImageWidth) / 4, static_cast<int>(kImageHeight) / 4);
    GradientMaskTouchesManager hit;
    hit.setGeometrySources(&m_linear, &m_ellipse);
    hit.setImageSplit(split);
    hit.setMaskType(KSingleLinearGradientMask);
    // Attached again because the picture now has another size than the one given in SetUp.
    m_manager->attach(nullptr, m_options.get(), kImageWidth / 4, kImageHeight / 4);
    m_manager->setStatesLoaded(true);
    m_manager->applyGeometry(KSingleLinearGradientMask, true);
    const ViewPoint centre = m_editor->imageToScreen(kImageWidth / 8, kImageHeight / 8);
    // Subtracting two converted points removes the view's offset and leaves only the displayed
    // length.
    m_manager->screenImageWidth = m_editor->imageToScreen(kImageWidth / 4, 0).x - m_editor->imageToScreen(0, 0).x;
    m_manager->screenImageHeight = m_editor->imageToScreen(0, kImageHeight / 4).y - m_editor->imageToScreen(0, 0).y;

    // Half the band's width on the screen. Widths are fractions of the longer side, so even this
    // vertical distance is scaled by the image width.
    const float reach = std::fabs(m_editor->imageToScreen(0, kImageWidth / 4 * m_linear.firstWidth).y -
                                  m_editor->imageToScreen(0, 0).y);
    const float away = 2 * reach + 50;
    TouchSnapshot far = oneFinger(centre.x, centre.y + away, centre.x, centre.y + away);
    EXPECT_FALSE(hit.hitTest(far)) << "away from the line";
    TouchSnapshot on = oneFinger(centre.x + 100, centre.y, centre.x + 100, centre.y);
    ASSERT_TRUE(hit.hitTest(on));
    EXPECT_NEAR(hit.mirrorCentre().first, centre.x, 1.0f);

    // With the mirror the pointer and its image about the centre are a pinch:
    // a quarter turn of the pointer turns the line a quarter.
    hit.setMirror(true);
    TouchSnapshot turn = oneFinger(centre.x + 100, centre.y, centre.x, centre.y + 100);
    // Rewrites the snapshot in place: the mirror image becomes the second finger and the event is
    // given its id. Without that processTouches would ignore the pinch.
    ASSERT_TRUE(hit.mirrorTouches(turn));
    EXPECT_TRUE(turn.hasSecond());
    EXPECT_EQ(turn.eventId, turn.secondId);
    EXPECT_NEAR(turn.second.screen.x, centre.x, 1e-3f);
    // The image of a point p about the centre c is 2c - p, so a pointer 100 below the centre gives
    // a finger 100 above it.
    EXPECT_NEAR(turn.second.screen.y, centre.y - 100, 1e-3f);
    m_manager->setActiveMaskType(KSingleLinearGradientMask);
    ASSERT_TRUE(m_manager->processTouches(turn));
    // The remainder by π folds half turns away and fabs drops the direction, so π/2 and 3π/2 both
    // pass as a quarter turn.
    EXPECT_NEAR(std::fabs(std::remainder(m_manager->angle, kPi)), kPi / 2, 1e-4f);
    EXPECT_NEAR(m_manager->centerX, 0.0f, 1e-5f) << "the centre stays";
    EXPECT_NEAR(m_linear.angle, m_manager->angle, 1e-6f);
}

TEST_F(TouchManagers, EveryGradientIsMovedTurnedAndSizedWithAMouse)
{
    // A plain drag moves the gradient; with Ctrl the pointer and its mirror
    // image about the gradient's centre are a pinch that turns or sizes it.
    for (const int type : {KSingleLinearGradientMask, KLinearHistogramGradientMask, KDoubleLinearGradientMask,
                           KSingleCircleGradientMask, KPointCircleGradientMask, KHistogramCircleGradientMask}) {
        SCOPED_TRACE(type);
        m_manager->applyGeometry(type, true);
        // Types that share a shape inherit the turn left by the previous round, so the angle
        // starts afresh. The centre is not reset, which is why x0 is read in each round.
        m_manager->angle = 0.0f;
        const float x0 = m_manager->centerX;
        ASSERT_TRUE(touch(type, oneFinger(500, 250, 560, 250)));
        EXPECT_NEAR(m_manager->centerX, x0 + 0.06f, 1e-5f) << "moved";
        // The centre on the screen, for the mirror.
        const float cx = 500 + m_manager->centerX * kScreenWidth;
        const float cy = 250 + m_manager->centerY * kScreenWidth;
        // The pointer goes in as the second finger so that its event is acted on. The parameters
        // x0 and y0 belong to the lambda and hide the outer x0, which the last check of the loop
        // uses.
        const auto mirrored = [&](float x0, float y0, float x1, float y1) {
            return twoFingers(finger(2 * cx - x0, 2 * cy - y0, 2 * cx - x1, 2 * cy - y1), finger(x0, y0, x1, y1));
        };
        // The sum grows whichever of the three sizes the type uses, so one check serves lines and
        // circles alike.
        const float size = m_manager->width + m_manager->radiusX + m_manager->radiusY;
        ASSERT_TRUE(touch(type, mirrored(cx + 100, cy, cx + 140, cy)));
        EXPECT_GT(m_manager->width + m_manager->radiusX + m_manager->radiusY, size) << "sized";
        EXPECT_NEAR(m_manager->angle, 0.0f, 1e-5f);
        // The pointer stays 140 pixels from the centre while it goes round a quarter circle, so
        // the spread is unchanged and only the angle should react.
        ASSERT_TRUE(touch(type, mirrored(cx + 140, cy, cx, cy + 140)));
        EXPECT_NEAR(std::fabs(std::remainder(m_manager->angle, kPi)), kPi / 2, 1e-3f) << "turned a quarter";
        EXPECT_NEAR(m_manager->centerX, x0 + 0.06f, 1e-5f) << "the centre stays";
    }
}

TEST_F(TouchManagers, TheFiltersKeepAShapeOfTheirOwnForVignetteTiltShiftAndFog)
{
    EffectsTouchManager effects;
    float vignetteCentre[2] = {0, 0};
    float vignetteSize = 0;
    effects.setTarget({{&m_linear, &m_ellipse}, vignetteCentre, &vignetteSize});
    effects.attach(nullptr, m_options.get(), kImageWidth, kImageHeight);
    effects.screenImageWidth = kScreenWidth;
    effects.screenImageHeight = kScreenHeight;
    EXPECT_EQ(effects.geometryCount(), 8);

    // The vignette is edited whatever the mask.
    effects.setEffectId(EffectsTouchManager::kVignette);
    // A solid mask has no gradient to edit for other effects, but here it loads the vignette's
    // shape and pushes it to the target.
    effects.applyGeometry(KSolidMask, true);
    EXPECT_FLOAT_EQ(vignetteSize, 0.7f) << "its own default size";
    effects.setActiveMaskType(KSolidMask);
    EXPECT_TRUE(effects.processTouches(oneFinger(100, 100, 200, 150)));
    EXPECT_FLOAT_EQ(vignetteCentre[0], 0.1f);
    // Each axis counts in its own side: 50 of 500 pixels down gives 0.1, just as 100 of 1000
    // across does.
    EXPECT_FLOAT_EQ(vignetteCentre[1], 0.1f);
    // It never shrinks below what its reach needs.
    effects.width = 0.0f;
    effects.applyGeometry(KSolidMask, false);
    EXPECT_NEAR(vignetteSize, 0.041f, 1e-6f);

    // Another effect has no shape of its own under the whole image; coming
    // back brings the vignette's.
    effects.setEffectId(5);
    effects.setActiveMaskType(KSolidMask);
    EXPECT_FALSE(effects.processTouches(oneFinger(0, 0, 100, 0)));
    effects.setEffectId(EffectsTouchManager::kVignette);
    // Changing the effect is enough to bring the shape back; applyGeometry is not called in
    // between.
    EXPECT_FLOAT_EQ(effects.centerX, 0.1f);

    // Tilt Shift's band is not the linear gradient of the other effects.
    effects.setEffectId(EffectsTouchManager::kTiltShift);
    EXPECT_EQ(effects.geometryIndex(KSingleLinearGradientMask), 5);
    EXPECT_EQ(effects.geometryIndex(KDoubleLinearGradientMask), 6);
    EXPECT_EQ(effects.geometryIndex(KSingleCircleGradientMask), 7);
    effects.setEffectId(5);
    EXPECT_EQ(effects.geometryIndex(KSingleLinearGradientMask), GradientsTouchManager::kLinearSlot);
    // No slot at all, which matches the refused touch on the solid mask above.
    EXPECT_EQ(effects.geometryIndex(KSolidMask), -1);
}

TEST_F(TouchManagers, TheTextureMovesAndScalesButAlwaysCoversThePicture)
{
    TextureTouchManager textures;
    const int imageWidth = 2000;
    const int imageHeight = 1000;
    const int textureWidth = 512;
    const int textureHeight = 512;
    float offset[2] = {0, 0};
    float scale = 1.0f;
    // The manager reads the sizes and writes the offset and scale through these pointers, so the
    // locals show what has been pushed.
    textures.setTextureTarget({&imageWidth, &imageHeight, &textureWidth, &textureHeight, offset, &scale});
    textures.attach(nullptr, m_options.get(), kImageWidth, kImageHeight);
    textures.selectTexture(1, 0);
    textures.enableTextureMove();
    textures.setActiveMaskType(KSolidMask);

    // At scale 1 the square texture covers the picture's width exactly: it
    // can only move up and down, within the picture's height.
    EXPECT_TRUE(textures.processTouches(oneFinger(100, 100, 150, 50)));
    EXPECT_FLOAT_EQ(textures.currentPlacement().shiftX, 0.0f);
    // Shifts count in image pixels: 50 screen pixels up are 100 in the image. The 50 to the right
    // are dropped, since there is no room sideways.
    EXPECT_FLOAT_EQ(textures.currentPlacement().shiftY, -100.0f);
    textures.processTouches(oneFinger(0, 0, 0, -2000));
    EXPECT_FLOAT_EQ(textures.currentPlacement().shiftY, -1000.0f);
    // k = 2000 / 512 texture widths over the longer side.
    EXPECT_FLOAT_EQ(offset[1], 1000.0f) << "pushed to the blend";

    // A pinch scales about the fingers, from 1 to 4 times.
    for (int i = 0; i < 6; ++i)
        textures.processTouches(twoFingers(finger(400, 250, 300, 250), finger(600, 250, 700, 250)));
    // The pinches are repeated well past the limit, so the value seen is the cap and not the
    // result of a single step.
    EXPECT_FLOAT_EQ(scale, 4.0f);
    for (int i = 0; i < 10; ++i)
        textures.processTouches(twoFingers(finger(300, 250, 400, 250), finger(700, 250, 600, 250)));
    EXPECT_FLOAT_EQ(scale, 1.0f);

    // Each texture keeps its placement; a category reset forgets them.
    textures.processTouches(oneFinger(0, 0, 0, 100));
    const float kept = textures.currentPlacement().shiftY;
    textures.selectTexture(1, 1);
    EXPECT_FLOAT_EQ(textures.currentPlacement().shiftY, 0.0f);
    textures.selectTexture(1, 0);
    EXPECT_FLOAT_EQ(textures.currentPlacement().shiftY, kept);
    textures.resetCategoryPlacements(1);
    EXPECT_FLOAT_EQ(textures.currentPlacement().shiftY, 0.0f);
    // The selected texture is reset at once and the target follows, without another selectTexture.
    EXPECT_FLOAT_EQ(offset[1], 0.0f);
}

TEST_F(TouchManagers, ATouchHitsATurnedEllipseAlongItsLongAxisOnly)
{
    const int w = 800;
    const int h = 600;
    ImageSplit* split = loadPicture(noise(w, h, 2), w, h);
    GradientMaskTouchesManager hit;
    hit.setGeometrySources(&m_linear, &m_ellipse);
    hit.setImageSplit(split);
    hit.setMaskType(KSingleCircleGradientMask);
    m_ellipse.firstWidth = 0.0f;
    m_ellipse.secondWidth = 0.3f;  // radius x
    // A tenth of radius x, so one distance from the centre can lie inside along one axis and
    // outside along the other.
    m_ellipse.radiusY = 0.03f;
    for (float turn : {0.0f, kPi / 2, kPi / 4}) {
        SCOPED_TRACE(turn);
        // Turned about the picture's centre as the touch manager turns it.
        const float m = static_cast<float>(std::max(w, h));
        const float cx = w / 2.0f / m;
        const float cy = h / 2.0f / m;
        // Brings the picture's centre, here (0.5, 0.375) in units of the longer side, to the
        // origin, rotates, and moves it back. Without the two shifts the ellipse would swing about
        // the corner.
        Matrix4 t = matrixTranslation(-cx, -cy, 0.0f);
        t = matrixMultiply(t, matrixRotationZ(-turn));
        t = matrixMultiply(t, matrixTranslation(cx, cy, 0.0f));
        m_ellipse.transform = t;
        const ViewPoint c = m_editor->imageToScreen(w / 2.0f, h / 2.0f);
        // 0.2 of the longer side in screen pixels: within radius x of 0.3, beyond radius y of
        // 0.03.
        const float reach = m_editor->imageToScreen(0.2f * m, 0).x - m_editor->imageToScreen(0, 0).x;
        // The long axis runs along the turned x axis of the frame.
        const Point3 along = matrixTransformPoint({1, 0, 0}, matrixInverse(t, nullptr));
        // The inverse also carries the shift. Subtracting the transformed origin leaves just the
        // direction of the axis.
        const Point3 origin = matrixTransformPoint({0, 0, 0}, matrixInverse(t, nullptr));
        const float dx = along.x - origin.x;
        const float dy = along.y - origin.y;
        TouchSnapshot onAxis = oneFinger(c.x + dx * reach, c.y + dy * reach, c.x + dx * reach, c.y + dy * reach);
        // (-dy, dx) is the axis turned by a right angle, so both touches lie equally far from the
        // centre and only the direction decides.
        TouchSnapshot across = oneFinger(c.x - dy * reach, c.y + dx * reach, c.x - dy * reach, c.y + dx * reach);
        EXPECT_TRUE(hit.hitTest(onAxis));
        EXPECT_FALSE(hit.hitTest(across));
    }
}

}  // namespace editortest
