// The gradient masks of Filters, Tone & Color and Textures worked with the
// desktop's pointer: Smart application switched off and on again switches
// the circle's kind and lights only On; Ctrl + drag (the second finger
// mirrored about the gradient's centre) turns a linear gradient and
// stretches the circle into an oval; the wheel over the Gradient Width dial
// turns the dial and not the photo, and the picture follows the width it
// gives; a panel folded away with its tab comes
// back; a mask stroke shows the loupe only over the photo; and the photo
// moved by the wheel, a new window size or a zoom to fit is drawn whole for
// the new view once it is still; and taps, double taps and holds made while
// the program stood still keep the spacing they were made with.

#include "app/document_photo.h"
#include "menus/menu_buttons.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/gl_display.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "platform/clock.h"
#include "settings/overlays/exif_info.h"
#include "settings/settings.h"
#include "support/app_driver.h"
#include "support/environment.h"
#include "support/mask_menu_flow.h"
#include "support/photo_gestures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Tool = support::MaskTool;
using support::currentMasks;
using support::toolName;

constexpr support::MenuWindow kTablet{platform::DeviceProfile::KTablet, 1.0, {1280, 800}};

class MaskControlsFlow : public ::testing::TestWithParam<Tool>, public support::MaskMenuFlow {
protected:
    void SetUp() override
    {
        BRELVO_REQUIRE_GL();
        BRELVO_REQUIRE_SAMPLES(samples);
        ASSERT_NO_FATAL_FAILURE(launch(samples / "photos" / "lawn_antelopes.jpg", kTablet));
        ASSERT_NO_FATAL_FAILURE(openToolRing(GetParam()));
    }
    void TearDown() override { quit(); }

    [[nodiscard]] std::string shotName(const char* what) const
    {
        std::string tool = toolName(GetParam());
        for (char& c : tool)
            if (c == ' ' || c == '&')
                c = '-';
        return std::string("mask-") + what + "-" + tool + ".png";
    }
    /// The gradient's centre on the canvas: the photo's centre for the
    /// linear gradient, the canvas's for the circle's first use.
    [[nodiscard]] ui::Point linearCentre() const
    {
        PhotoEditor* editor = m_controller->editor();
        const ViewPoint c = editor->imageToScreen(editor->getImageWidth() / 2.0f, editor->getImageHeight() / 2.0f);
        return toWindow(c.x, c.y);
    }
    [[nodiscard]] ui::Point circleCentre() const
    {
        const GLDisplay& display = m_controller->retouchView()->display();
        return toWindow(static_cast<float>(display.getWidth()) / 2, static_cast<float>(display.getHeight()) / 2);
    }
    /// Whether `button` shows the lit ring round its picture.
    [[nodiscard]] static bool showsLitRing(GLCheckButton* button)
    {
        const GLLock::Scope gl;
        const GLElementTexture* picture = button->getTextureEntry(button->currentImageIndex());
        const GLElementTexture* ring = picture ? button->getTextureEntry(picture->backgroundIndex) : nullptr;
        return ring && ring->resourceIndex == menuPicture("empty_btn_highlighted");
    }
    void tapControl(const char* name)
    {
        GLSimpleElement* control = m_panel->getMenu()->findElementRecursive(name);
        ASSERT_NE(control, nullptr) << name;
        m_harness.tap(centreOf(control));
        waitIdle();
    }
    [[nodiscard]] static PhotoEditorToolCommon* currentTool()
    {
        return dynamic_cast<PhotoEditorToolCommon*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
    }
    [[nodiscard]] int maskType() const
    {
        const GLLock::Scope gl;
        return currentMasks()->maskType();
    }
    /// The histogram circle chosen and left alone until its guides faded.
    void openCircleWithGuidesFaded(PartialApplyMasks*& masks)
    {
        ASSERT_NO_FATAL_FAILURE(chooseMode("Histogram circle gradient", PartialApplyMenu::kCirclePanel));
        waitIdle();
        m_harness.advance(5.0);
        masks = currentMasks();
        ASSERT_NE(masks, nullptr);
        ASSERT_FALSE(masks->controlsVisible()) << "the guides faded";
    }
    /// A point of the photo away from the circle and its guides.
    [[nodiscard]] ui::Point besideTheCircle() const
    {
        return {static_cast<float>(m_window->size().width) * 0.85f,
                static_cast<float>(m_window->size().height) * 0.45f};
    }
};

TEST_P(MaskControlsFlow, SmartApplicationOffAndOnSwitchTheCircleKindAndOnlyOnIsLit)
{
    ASSERT_NO_FATAL_FAILURE(chooseMode("Histogram circle gradient", PartialApplyMenu::kCirclePanel));
    auto* smart = dynamic_cast<GLCheckButtonWithValue*>(m_panel->getMenu()->findElement("PA_Circle_Gradient_type"));
    ASSERT_NE(smart, nullptr);
    waitIdle();
    EXPECT_EQ(maskType(), KHistogramCircleGradientMask) << "Smart application is on at first";
    EXPECT_TRUE(showsLitRing(smart)) << "On is lit";
    support::saveTestPicture(m_harness, shotName("smart-on"));

    ASSERT_NO_FATAL_FAILURE(tapControl("PA_Circle_Gradient_type"));
    EXPECT_EQ(maskType(), KSingleCircleGradientMask) << "Smart application off: the plain circle";
    EXPECT_FALSE(showsLitRing(smart)) << "Off is not lit";
    support::saveTestPicture(m_harness, shotName("smart-off"));

    ASSERT_NO_FATAL_FAILURE(tapControl("PA_Circle_Gradient_type"));
    EXPECT_EQ(maskType(), KHistogramCircleGradientMask);
    EXPECT_TRUE(showsLitRing(smart));
}

TEST_P(MaskControlsFlow, CtrlDragTurnsTheLinearGradientAndStretchesTheCircle)
{
    ASSERT_NO_FATAL_FAILURE(chooseMode("Single linear gradient", PartialApplyMenu::kLinearPanel));
    waitIdle();
    GradientsTouchManager& touches = currentMasks()->touchManager();
    const ui::Point c = linearCentre();
    const float angle = touches.angle;
    const float centreX = touches.centerX;
    m_harness.drag({c.x + 150, c.y}, {c.x + 150, c.y + 100}, 0.4, ui::KControlModifier);
    waitIdle();
    EXPECT_GT(std::fabs(touches.angle - angle), 0.3f) << "the gradient turned about its centre";
    EXPECT_NEAR(touches.centerX, centreX, 0.01f) << "and stayed where it was";
    support::saveTestPicture(m_harness, shotName("ctrl-turned"));

    ASSERT_NO_FATAL_FAILURE(chooseMode("Histogram circle gradient", PartialApplyMenu::kCirclePanel));
    waitIdle();
    const ui::Point o = circleCentre();
    const float rx = touches.radiusX;
    const float ry = touches.radiusY;
    ASSERT_NEAR(rx, ry, 1e-4f) << "a circle at first";
    // From the centre handle out: pinched, the handle does not move the circle.
    m_harness.drag({o.x + 10, o.y}, {o.x + 90, o.y}, 0.4, ui::KControlModifier);
    waitIdle();
    EXPECT_GT(touches.radiusX, rx * 1.2f) << "spread across, the circle widens";
    EXPECT_NEAR(touches.radiusY, ry, 1e-4f) << "and keeps its height: an oval";
    // Off the circle, with its controls faded away, the pointer still
    // pinches it, and the photo stays where it was.
    const float wide = touches.radiusX;
    m_harness.advance(5.0);
    ASSERT_FALSE(currentMasks()->controlsVisible()) << "the controls faded";
    PhotoEditor* editor = m_controller->editor();
    const ViewPoint corner = editor->imageToScreen(0, 0);
    m_harness.drag({o.x, o.y - 250}, {o.x, o.y - 300}, 0.4, ui::KControlModifier);
    waitIdle();
    EXPECT_GT(touches.radiusY, ry * 1.1f) << "spread upright, it grows taller";
    EXPECT_NEAR(touches.radiusX, wide, 1e-4f);
    EXPECT_EQ(editor->imageToScreen(0, 0).x, corner.x) << "the photo did not pan";
    EXPECT_TRUE(currentMasks()->controlsVisible()) << "the pinch shows the controls again";
    support::saveTestPicture(m_harness, shotName("ctrl-oval"));
}

TEST_P(MaskControlsFlow, TheWheelOverGradientWidthTurnsTheDialAndNotThePhoto)
{
    ASSERT_NO_FATAL_FAILURE(chooseMode("Single linear gradient", PartialApplyMenu::kLinearPanel));
    auto* width = dynamic_cast<GLSliderButton*>(m_panel->getMenu()->findElement("PA_Gradient_Width"));
    ASSERT_NE(width, nullptr);
    waitIdle();
    PhotoEditor* editor = m_controller->editor();
    const ViewPoint corner = editor->imageToScreen(0, 0);
    const double before = width->getValue();
    const int position = currentTool()->getUndoQueue().getPosition();
    m_harness.wheel(centreOf(width), 3);
    waitIdle();
    EXPECT_NEAR(width->getValue(), before + 0.06, 1e-3) << "three notches up";
    const ViewPoint still = editor->imageToScreen(0, 0);
    EXPECT_EQ(still.x, corner.x) << "the photo did not zoom";
    EXPECT_EQ(still.y, corner.y);
    {
        const GLLock::Scope gl;
        const auto& options = *currentTool()->getPartialApplyOptions();
        EXPECT_NEAR(options[KSingleLinearOption].parameters.find("PA_Gradient_Width")->value[0], width->getValue(),
                    1e-5)
            << "the tool heard it";
    }
    EXPECT_GT(currentTool()->getUndoQueue().getPosition(), position) << "a step to undo";
    m_harness.wheel(centreOf(width), -1);
    waitIdle();
    EXPECT_NEAR(width->getValue(), before + 0.04, 1e-3) << "one notch down";
}

// The band of the linear gradient widens on the photo as soon as the dial
// turns, without another touch.
TEST_P(MaskControlsFlow, TheGradientWidthDialWidensTheBandOnThePhoto)
{
    if (GetParam() == Tool::KTone) {
        // Tone & Color shows nothing at its defaults: the photo turns grey.
        auto* menu = dynamic_cast<AdjustPhotoEditorGLMenu*>(toolMenu());
        ASSERT_NE(menu, nullptr);
        ASSERT_NO_FATAL_FAILURE(dragSlider(menu->controls().at(KSaturation), 0.0f));
    }
    ASSERT_NO_FATAL_FAILURE(chooseMode("Single linear gradient", PartialApplyMenu::kLinearPanel));
    auto* width = dynamic_cast<GLSliderButton*>(m_panel->getMenu()->findElement("PA_Gradient_Width"));
    ASSERT_NE(width, nullptr);
    // The photo down its left and right quarters, the controls faded away.
    const auto column = [&] {
        m_harness.advance(6.0);
        waitIdle();
        const ui::Image shot = m_harness.screenshot();
        const std::vector<std::uint8_t> rgba = shot.toRGBA();
        const int w = shot.pixelSize().width;
        std::vector<int> colours;
        for (const double fx : {0.2, 0.8})
            for (int i = 1; i < 20; ++i) {
                const ui::Point p = testing_support::photoPoint(*m_controller, fx, i / 20.0);
                const auto x = static_cast<std::size_t>(p.x * shot.scale());
                const auto y = static_cast<std::size_t>(p.y * shot.scale());
                for (std::size_t c = 0; c < 3; ++c)
                    colours.push_back(rgba[(y * static_cast<std::size_t>(w) + x) * 4 + c]);
            }
        return colours;
    };
    const std::vector<int> narrow = column();
    support::saveTestPicture(m_harness, shotName("width-before"));
    const float target = width->getValue() < 0.5 ? 0.68f : 0.25f;
    ASSERT_NO_FATAL_FAILURE(dragSlider(width, target));
    ASSERT_NEAR(width->getValue(), target, 0.01);
    const std::vector<int> wide = column();
    support::saveTestPicture(m_harness, shotName("width-after"));
    int changed = 0;
    for (std::size_t i = 0; i < narrow.size(); ++i)
        changed += std::abs(narrow[i] - wide[i]) > 8 ? 1 : 0;
    EXPECT_GE(changed, 6) << "the photo follows the dial, not only its label";
}

// After the window changes size at 1:1 the circle's controls are still
// drawn round the circle: its centre handle where the circle's centre is.
TEST_P(MaskControlsFlow, TheCircleControlsStayOnTheCircleAfterAResizeAtOneToOne)
{
    if (GetParam() == Tool::KTone) {
        // Grey, so that the picture shows where the circle is.
        auto* menu = dynamic_cast<AdjustPhotoEditorGLMenu*>(toolMenu());
        ASSERT_NE(menu, nullptr);
        ASSERT_NO_FATAL_FAILURE(dragSlider(menu->controls().at(KSaturation), 0.0f));
    }
    ASSERT_NO_FATAL_FAILURE(chooseMode("Histogram circle gradient", PartialApplyMenu::kCirclePanel));
    // The panel folds away so that the photo's middle is clear of it.
    m_harness.tap(centreOf(m_panel->getMenu()->getElement(0)));
    m_harness.advance(1.0);
    const int fit = zoom();
    const ui::Point middle = testing_support::photoPoint(*m_controller, 0.5, 0.5);
    m_harness.tap(middle);
    m_harness.advance(0.05);
    m_harness.tap(middle);
    waitIdle();
    ASSERT_EQ(zoom(), MyGL::kFixedOne) << "the double tap zooms to 1:1 from " << fit;
    m_harness.advance(0.6);
    support::saveTestPicture(m_harness, shotName("circle-one-to-one"));
    m_window->resize({1000, 700});
    m_harness.advance(6.0);
    waitIdle();
    ASSERT_EQ(zoom(), MyGL::kFixedOne);
    ASSERT_NO_FATAL_FAILURE(expectControlsRoundTheirCentre(shotName("circle-resized")));
}

// Under load the frame that a press draws can take half a second. A tap
// whose release came 0.1 s after its press by the window system's times, and
// waited behind that frame, is a tap all the same: with the guides faded it
// brings them back. A double tap whose second release waited behind one slow
// frame or two zooms as a double tap does.
TEST_P(MaskControlsFlow, TapsThatWaitedBehindASlowFrameAreTimedByWhenTheyCame)
{
    PartialApplyMasks* masks = nullptr;
    ASSERT_NO_FATAL_FAILURE(openCircleWithGuidesFaded(masks));
    const ui::Point beside = besideTheCircle();
    m_harness.press(beside);
    m_harness.stall(0.5);
    m_harness.sendLate(0.4, [&] { m_harness.release(beside); });
    m_harness.advance(1.0);
    EXPECT_TRUE(masks->controlsVisible()) << "the tap brought the guides back";
    support::saveTestPicture(m_harness, shotName("tap-behind-a-slow-frame"));

    const int fit = zoom();
    ASSERT_NE(fit, MyGL::kFixedOne);
    // The second release waited behind one slow frame, or behind two whose
    // first alone outlasts a double tap's window; together they are shorter
    // than a long press.
    const std::vector<std::vector<double>> stalls = {{0.8}, {0.7, 0.2}};
    for (const std::vector<double>& frames : stalls) {
        SCOPED_TRACE(testing::Message() << frames.size() << " slow frames");
        m_harness.tap(beside);
        m_harness.advance(0.05);
        m_harness.press(beside);
        double waited = 0;
        for (const double frame : frames) {
            m_harness.stall(frame);
            waited += frame;
        }
        // The release came a tenth of a second after the press.
        m_harness.sendLate(waited - 0.1, [&] { m_harness.release(beside); });
        waitIdle();
        EXPECT_EQ(zoom(), MyGL::kFixedOne) << "the double tap zoomed to 1:1 from " << fit;
        // A double tap in good time zooms back.
        m_harness.tap(beside);
        m_harness.advance(0.05);
        m_harness.tap(beside);
        waitIdle();
        ASSERT_EQ(zoom(), fit);
    }
}

/// Touch timing is the tools' common part: one tool shows it.
class StalledTouches : public MaskControlsFlow {};

// The program can stand still for a while, a frame that slow to draw or a
// busy system, and the touches made meanwhile are handled after it, one
// after another, whether the frame tick runs before them or after. They keep
// the spacing the window system's times give them: two taps 0.8 s apart are
// two single taps, two 0.3 s apart a double tap, a press held past a second
// a hold, which shows the photo's properties, and a press let go at once a
// tap however long its release waited.
TEST_P(StalledTouches, KeepTheSpacingTheyWereMadeWith)
{
    PartialApplyMasks* masks = nullptr;
    ASSERT_NO_FATAL_FAILURE(openCircleWithGuidesFaded(masks));
    Settings::sharedSettings().setShowExifOnHold(true);
    const ui::Point beside = besideTheCircle();
    const int fit = zoom();
    ASSERT_NE(fit, MyGL::kFixedOne);
    struct Event {
        double at;  // seconds into the stall
        bool press;
    };
    // The loop stands still for `stall` seconds while `events` happen; they
    // are handled when it goes on, before or after the frame tick.
    const auto during = [&](double stall, bool tickFirst, const std::vector<Event>& events) {
        if (tickFirst)
            m_harness.stall(stall);
        else
            m_harness.clock().setNow(m_harness.clock().now() + stall);
        for (const Event& event : events)
            m_harness.sendLate(stall - event.at, [&] {
                if (event.press)
                    m_harness.press(beside);
                else
                    m_harness.release(beside);
            });
        m_harness.advance(0.02);
    };
    const auto holdShown = [] { return settings::ExifInfo::topmost() != nullptr; };
    // A single tap shows the faded guides; a zoom may show them for a while.
    const auto guidesFaded = [&] {
        for (int frame = 0; frame < 300 && masks->controlsVisible(); ++frame)
            m_harness.advance(1.0 / 60);
        return !masks->controlsVisible();
    };
    for (const double stall : {0.85, 3.0}) {
        for (const bool tickFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << "a stall of " << stall << " s, the tick "
                                            << (tickFirst ? "before" : "after") << " the touches");
            ASSERT_TRUE(guidesFaded());
            during(stall, tickFirst, {{0.02, true}, {0.12, false}, {0.82, true}, {0.92, false}});
            EXPECT_TRUE(masks->controlsVisible()) << "the first tap was a tap of its own";
            m_harness.advance(0.8);  // past a double tap's reach too
            EXPECT_FALSE(masks->controlsVisible()) << "and so was the second";
            EXPECT_EQ(zoom(), fit) << "two taps 0.8 s apart are no double tap";

            // A press made just before the stall, let go 0.1 s later.
            m_harness.press(beside);
            during(stall, tickFirst, {{0.1, false}});
            m_harness.advance(0.6);
            EXPECT_FALSE(holdShown()) << "a press let go at once is no hold";
            EXPECT_TRUE(masks->controlsVisible()) << "but a tap";

            // A press made before the stall, let go 1.1 s later during it.
            m_harness.press(beside);
            m_harness.advance(0.3);
            during(stall, tickFirst, {{1.1 - 0.3, false}});
            m_harness.advance(0.3);
            EXPECT_TRUE(holdShown()) << "a press held 1.1 s is a hold";
            m_harness.key(ui::Key::KEscape);
            m_harness.advance(0.5);
            ASSERT_FALSE(holdShown());

            // Held 1.2 s, then moved and let go, all during the stall: the
            // hold came before the move.
            if (stall > 1.2) {
                m_harness.press(beside);
                if (tickFirst)
                    m_harness.stall(stall);
                else
                    m_harness.clock().setNow(m_harness.clock().now() + stall);
                const ui::Point away{beside.x + 60, beside.y};
                m_harness.sendLate(stall - 1.2, [&] { m_harness.move(away); });
                m_harness.sendLate(stall - 1.3, [&] { m_harness.release(away); });
                m_harness.advance(0.3);
                EXPECT_TRUE(holdShown()) << "a press held 1.2 s and then moved was a hold";
                m_harness.key(ui::Key::KEscape);
                m_harness.advance(0.5);
                ASSERT_FALSE(holdShown());
            }

            during(stall, tickFirst, {{0.02, true}, {0.12, false}, {0.32, true}, {0.42, false}});
            waitIdle();
            EXPECT_EQ(zoom(), MyGL::kFixedOne) << "two taps 0.3 s apart are a double tap";
            m_harness.tap(beside);
            m_harness.advance(0.05);
            m_harness.tap(beside);
            waitIdle();
            ASSERT_EQ(zoom(), fit);
        }
    }
    Settings::sharedSettings().setShowExifOnHold(false);
}

TEST_P(MaskControlsFlow, APanelFoldedAwayWithItsTabComesBack)
{
    ASSERT_NO_FATAL_FAILURE(chooseMode("Single linear gradient", PartialApplyMenu::kLinearPanel));
    GLSimpleElement* hide = m_panel->getMenu()->getElement(0);
    ASSERT_NE(hide, nullptr);
    ASSERT_EQ(hide->getName(), "Hide");
    m_harness.tap(centreOf(hide));
    m_harness.advance(1.0);
    ASSERT_FALSE(m_panel->isOpened());
    support::saveTestPicture(m_harness, shotName("panel-folded"));
    // What is left on the screen brings it back: the mode's item on the ring.
    GLSimpleElement* mode = partialApplyMenu()->modeTab()->findElement("Single linear gradient");
    ASSERT_NE(mode, nullptr);
    ASSERT_TRUE(m_ring->isOpened()) << "the ring stays open";
    ASSERT_TRUE(inWindow(mode));
    m_harness.tap(centreOf(mode));
    m_harness.advance(1.0);
    EXPECT_TRUE(m_panel->isOpened()) << "the mode's item opens its panel again";
}

// A stroke of the painted mask shows the loupe over the photo, and not
// where the square the loupe reaches over lies wholly beside it.
TEST_P(MaskControlsFlow, TheLoupeShowsOnlyWhileItsSquareReachesThePhoto)
{
    ASSERT_NO_FATAL_FAILURE(chooseMaskingBrush());
    // The panel folds away, and the photo is zoomed out, leaving the
    // canvas's sides bare.
    m_harness.tap(centreOf(m_panel->getMenu()->getElement(0)));
    m_harness.advance(1.0);
    PhotoEditor* editor = m_controller->editor();
    for (int i = 0; i < 6; ++i) {
        m_harness.wheel(linearCentre(), -1);
        m_harness.advance(0.2);
    }
    waitIdle();
    const ViewPoint left = editor->imageToScreen(0, 0);
    const ui::Point edge = toWindow(left.x, left.y);
    ASSERT_GT(edge.x, 300) << "the photo is smaller";
    const auto strokeShowsLoupe = [&](float x) {
        const float y = linearCentre().y;
        m_harness.press({x, y});
        m_harness.advance(0.3);
        bool shown = false;
        for (int i = 1; i <= 20; ++i) {
            m_harness.move({x, y + 4.0f * static_cast<float>(i)});
            m_harness.advance(1.0 / 30);
            shown = shown || currentTool()->loupeDrawn();
        }
        m_harness.release({x, y + 80});
        m_harness.advance(0.5);
        return shown;
    };
    EXPECT_FALSE(strokeShowsLoupe(20)) << "far beside the photo";
    EXPECT_TRUE(strokeShowsLoupe(static_cast<float>(edge.x) + 150)) << "over the photo";
}

// While a stroke of the painted mask goes on, the loupe shows the photo under
// the finger through the mask, not a black disc with the cross hair alone.
TEST_P(MaskControlsFlow, TheLoupeShowsThePhotoUnderAStroke)
{
    ASSERT_NO_FATAL_FAILURE(chooseMaskingBrush());
    m_harness.tap(centreOf(m_panel->getMenu()->getElement(0)));
    m_harness.advance(1.0);
    waitIdle();
    const ui::Point from = testing_support::photoPoint(*m_controller, 0.4, 0.75);
    m_harness.press(from);
    m_harness.advance(0.3);
    for (int i = 1; i <= 20; ++i) {
        m_harness.move({from.x + 6.0f * static_cast<float>(i), from.y});
        m_harness.advance(1.0 / 30);
    }
    ASSERT_TRUE(currentTool()->loupeDrawn()) << "the loupe shows while painting";
    const ui::Image shot = m_harness.screenshot();
    support::saveTestPicture(m_harness, shotName("loupe"));
    const ui::Point corner = toWindow(currentTool()->loupeLeft(), currentTool()->loupeTop());
    const float half = static_cast<float>(currentTool()->loupeSide()) / 2.0f;
    m_harness.release({from.x + 120.0f, from.y});
    m_harness.advance(0.5);
    const std::vector<std::uint8_t> rgba = shot.toRGBA();
    const int w = shot.pixelSize().width;
    const int h = shot.pixelSize().height;
    // Points on a ring round the loupe's centre, off the cross hair's arms.
    double sum = 0;
    int count = 0;
    for (int k = 0; k < 16; ++k) {
        const double angle = (k + 0.5) * 3.14159265358979 / 8.0;
        for (const double share : {0.25, 0.4, 0.55}) {
            const double x = corner.x + half + share * half * std::cos(angle);
            const double y = corner.y + half + share * half * std::sin(angle);
            const auto px = static_cast<int>(x * shot.scale());
            const auto py = static_cast<int>(y * shot.scale());
            if (px < 0 || py < 0 || px >= w || py >= h)
                continue;
            const std::size_t at = (static_cast<std::size_t>(py) * static_cast<std::size_t>(w) + px) * 4;
            sum += std::max({rgba[at], rgba[at + 1], rgba[at + 2]});
            ++count;
        }
    }
    ASSERT_GT(count, 30) << "the loupe lies in the window";
    EXPECT_GT(sum / count, 40.0) << "the loupe shows the photo, not black";
}

// A painted mask with nothing painted and Inversion on shows the effect over
// the whole photo: Apply and Reset are offered, and Enter applies it.
TEST_P(MaskControlsFlow, AnInvertedEmptyPaintedMaskCanBeApplied)
{
    if (GetParam() == Tool::KTone) {
        auto* menu = dynamic_cast<AdjustPhotoEditorGLMenu*>(toolMenu());
        ASSERT_NE(menu, nullptr);
        ASSERT_NO_FATAL_FAILURE(dragSlider(menu->controls().at(KSaturation), 0.0f));
    }
    ASSERT_NO_FATAL_FAILURE(chooseMaskingBrush());
    waitIdle();
    GLCheckButton* apply = mainMenu()->getApplyButton();
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(apply->getVisibility(), 0) << "nothing painted, nothing to apply";
    ASSERT_NO_FATAL_FAILURE(tapControl("PA_Inverse"));
    m_harness.advance(1.0);
    waitIdle();
    support::saveTestPicture(m_harness, shotName("inverted-empty"));
    EXPECT_NE(apply->getVisibility(), 0) << "the inverted mask covers the whole photo: Apply is offered";
    GLCheckButton* reset = mainMenu()->getResetButton();
    ASSERT_NE(reset, nullptr);
    EXPECT_NE(reset->getVisibility(), 0) << "and Reset";
    const std::vector<std::uint8_t> before = flowtest::currentLayerPixels();
    m_harness.key(ui::Key::KReturn, ui::KNoModifier, "");
    ASSERT_TRUE(support::runUntil(m_harness, [&] { return flowtest::currentLayerPixels() != before; }, std::chrono::seconds(60)))
        << "Enter applies the effect";
}

// Each mode chosen is one step: one Ctrl+Z goes back to the mode before, and
// the photo shows it.
TEST_P(MaskControlsFlow, EachModeChosenIsOneStepThatUndoShows)
{
    if (GetParam() == Tool::KTone) {
        auto* menu = dynamic_cast<AdjustPhotoEditorGLMenu*>(toolMenu());
        ASSERT_NE(menu, nullptr);
        ASSERT_NO_FATAL_FAILURE(dragSlider(menu->controls().at(KSaturation), 0.0f));
    }
    struct Choice {
        const char* item;
        int panel;
        bool (*kind)(int);
    };
    const Choice choices[] = {
        {"Single linear gradient", PartialApplyMenu::kLinearPanel, [](int t) { return isLinearGradient(t); }},
        {"Histogram circle gradient", PartialApplyMenu::kCirclePanel, [](int t) { return isCircleGradient(t); }},
        {"Brush/Eraser", PartialApplyMenu::kMaskPanel, [](int t) { return isBrushMask(t); }},
        {"Single linear gradient", PartialApplyMenu::kLinearPanel, [](int t) { return isLinearGradient(t); }},
    };
    const auto still = [&] {
        m_harness.advance(6.0);
        waitIdle();
        return m_harness.screenshot().toRGBA();
    };
    std::vector<std::vector<std::uint8_t>> shown{still()};
    std::vector<int> types{maskType()};
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.item);
        const int position = currentTool()->getUndoQueue().getPosition();
        ASSERT_NO_FATAL_FAILURE(chooseMode(choice.item, choice.panel));
        waitIdle();
        EXPECT_EQ(currentTool()->getUndoQueue().getPosition(), position + 1) << "one step for one choice";
        EXPECT_TRUE(choice.kind(maskType()));
        shown.push_back(still());
        types.push_back(maskType());
    }
    for (std::size_t i = shown.size() - 1; i > 0; --i) {
        SCOPED_TRACE(choices[i - 1].item);
        m_harness.key(ui::Key::KLetter, ui::KControlModifier, "z");
        const std::vector<std::uint8_t> now = still();
        EXPECT_NE(now, shown[i]) << "Ctrl+Z changed the screen";
        EXPECT_EQ(maskType(), types[i - 1]) << "back to the mode before";
    }
}

// Textures' reset of the mask tab puts the circle's settings back and the
// mask follows them: the smart circle again, its mode still the chosen one.
class TexturesMaskReset : public MaskControlsFlow {};

TEST_P(TexturesMaskReset, ResettingTheCircleBringsBackTheSmartCircle)
{
    ASSERT_NO_FATAL_FAILURE(chooseMode("Histogram circle gradient", PartialApplyMenu::kCirclePanel));
    ASSERT_NO_FATAL_FAILURE(tapControl("PA_Circle_Gradient_type"));
    ASSERT_EQ(maskType(), KSingleCircleGradientMask);
    GLCheckButton* reset = mainMenu()->getResetButton();
    ASSERT_NE(reset, nullptr);
    ASSERT_TRUE(inWindow(reset));
    m_harness.tap(centreOf(reset));
    waitIdle();
    EXPECT_EQ(maskType(), KHistogramCircleGradientMask) << "the reset switch names the smart circle";
    const GLLock::Scope gl;
    const auto& options = *currentTool()->getPartialApplyOptions();
    EXPECT_EQ(options.back().parameters.find("PA_Id")->value[0], static_cast<float>(KHistogramCircleOption));
    EXPECT_EQ(currentMasks()->optionIndex(), KHistogramCircleOption);
}

INSTANTIATE_TEST_SUITE_P(Tools, TexturesMaskReset, ::testing::Values(Tool::KTextures),
                         [](const ::testing::TestParamInfo<Tool>&) { return std::string("Textures"); });

// The three tools follow the photo moving under something that no touch
// reports: the wheel's zoom draws the smart circle's reduced picture frame
// by frame; a new window size and a double tap's zoom to fit jump to the new
// view at once. Either way the picture at rest is the circle drawn whole for
// the new view, as a redraw from scratch draws it.
enum class Motion { KWheel, KResize, KZoomToFit };

class LiveFrames : public ::testing::WithParamInterface<std::tuple<Tool, Motion>>, public support::MaskMenuFlow,
                   public ::testing::Test {
protected:
    void SetUp() override
    {
        BRELVO_REQUIRE_GL();
        BRELVO_REQUIRE_SAMPLES(samples);
        ASSERT_NO_FATAL_FAILURE(launch(samples / "photos" / "lawn_antelopes.jpg", kTablet));
        ASSERT_NO_FATAL_FAILURE(openToolRing(std::get<0>(GetParam())));
    }
    void TearDown() override { quit(); }
    [[nodiscard]] ui::Point photoMiddle() const
    {
        PhotoEditor* editor = m_controller->editor();
        const ViewPoint c = editor->imageToScreen(editor->getImageWidth() / 2.0f, editor->getImageHeight() / 2.0f);
        return toWindow(c.x, c.y);
    }
    void doubleTap()
    {
        const ui::Point at = photoMiddle();
        m_harness.tap(at);
        m_harness.advance(0.05);
        m_harness.tap(at);
    }
};

TEST_P(LiveFrames, TheMotionDrawsLiveAndTheFirstStillFrameDrawsTheCircleWhole)
{
    const auto [tool, motion] = GetParam();
    if (tool == Tool::KTone) {
        auto* menu = dynamic_cast<AdjustPhotoEditorGLMenu*>(toolMenu());
        ASSERT_NE(menu, nullptr);
        ASSERT_NO_FATAL_FAILURE(dragSlider(menu->controls().at(KSaturation), 0.0f));
    }
    ASSERT_NO_FATAL_FAILURE(chooseMode("Histogram circle gradient", PartialApplyMenu::kCirclePanel));
    m_harness.tap(centreOf(m_panel->getMenu()->getElement(0)));
    waitIdle();
    if (motion != Motion::KWheel) {
        // From 1:1, which a first double tap gives and a new window size
        // keeps.
        doubleTap();
        waitIdle();
        ASSERT_EQ(zoom(), MyGL::kFixedOne);
    }
    const GradientsMaskProxyRender& proxy = currentMasks()->proxy();
    ASSERT_EQ(proxy.updateState(), 0) << "still: the circle drawn whole";
    const int before = zoom();
    // Each look is at a frame the canvas drew, waited for frame by frame: a
    // tick passes its frame over while a worker holds the GL lock.
    std::uint64_t drawn = testing_support::presentedFrames(*m_controller);
    const auto nextFrame = [&] {
        const bool came = testing_support::awaitFrame(m_harness, *m_controller, drawn);
        drawn = testing_support::presentedFrames(*m_controller);
        return came;
    };
    switch (motion) {
    case Motion::KWheel:
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE("notch " + std::to_string(i + 1));
            m_harness.wheel(photoMiddle(), 1);
            ASSERT_TRUE(nextFrame()) << "the zoom draws a frame";
            EXPECT_EQ(proxy.updateState(), 1) << "the frames of the zoom draw the reduced picture";
            ASSERT_TRUE(nextFrame()) << "and the frame after it";
            EXPECT_EQ(proxy.updateState(), 0) << "the first still frame draws the circle whole";
        }
        ASSERT_NE(zoom(), before) << "the wheel zoomed";
        break;
    case Motion::KResize:
        m_window->resize({1000, 700});
        ASSERT_TRUE(nextFrame()) << "the new size draws a frame";
        ASSERT_EQ(zoom(), before) << "still 1:1";
        break;
    case Motion::KZoomToFit:
        doubleTap();
        ASSERT_TRUE(nextFrame()) << "the zoom to fit draws a frame";
        ASSERT_NE(zoom(), before) << "the double tap fitted the photo";
        break;
    }
    // At rest, with the controls faded away; the still frame is the one the
    // mask settles in.
    m_harness.advance(6.0);
    waitIdle();
    EXPECT_TRUE(support::runUntil(m_harness, [&] { return proxy.updateState() == 0; }, std::chrono::seconds(20)))
        << "the first still frame draws the circle whole again";
    EXPECT_TRUE(currentMasks()->isSettled());
    const ui::Image still = m_harness.screenshot();
    const char* motions[] = {"wheel", "resize", "fit"};
    const char* tools[] = {"filters", "tone", "textures"};
    support::saveTestPicture(m_harness, std::string("mask-still-after-") + motions[static_cast<int>(motion)] + "-" +
                                            tools[tool == Tool::KFilters ? 0 : tool == Tool::KTone ? 1 : 2] + ".png");
    {
        const GLLock::Scope gl;
        currentMasks()->invalidate();
        currentMasks()->setMaskOpacity(0.0f);
    }
    drawn = testing_support::presentedFrames(*m_controller);
    ASSERT_TRUE(nextFrame()) << "the redraw from scratch";
    waitIdle();
    const ui::Image redrawn = m_harness.screenshot();
    const std::vector<std::uint8_t> a = still.toRGBA();
    const std::vector<std::uint8_t> b = redrawn.toRGBA();
    ASSERT_EQ(a.size(), b.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(int(a[i + c]) - int(b[i + c])) > 8) {
                ++differing;
                break;
            }
    EXPECT_LT(differing, a.size() / 4 / 1000) << "pixels apart from a redraw from scratch";
}

std::string rowName(const ::testing::TestParamInfo<Tool>& info)
{
    return info.param == Tool::KFilters ? "Filters" : info.param == Tool::KTone ? "Tone" : "Textures";
}

INSTANTIATE_TEST_SUITE_P(Tools, StalledTouches, ::testing::Values(Tool::KTone), rowName);
INSTANTIATE_TEST_SUITE_P(Tools, MaskControlsFlow, ::testing::Values(Tool::KFilters, Tool::KTone, Tool::KTextures),
                         rowName);
std::string liveFramesRowName(const ::testing::TestParamInfo<std::tuple<Tool, Motion>>& info)
{
    static const char* const motions[] = {"Wheel", "Resize", "ZoomToFit"};
    return rowName({std::get<0>(info.param), info.index}) + motions[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Tools, LiveFrames,
                         ::testing::Combine(::testing::Values(Tool::KFilters, Tool::KTone, Tool::KTextures),
                                            ::testing::Values(Motion::KWheel, Motion::KResize, Motion::KZoomToFit)),
                         liveFramesRowName);

}  // namespace
