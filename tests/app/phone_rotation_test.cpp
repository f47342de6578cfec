// A window resize on the phone profile is a turn of the phone: the textures
// strip takes the height of the new orientation, the rest picture beside
// the history panel is made anew upright and faded in, or goes on its side.
// With the history list open, the turn upright hides the tool's controls
// (sideways the engine keeps them hidden itself), and closing the list
// brings them back. A finger held while a message waits outlasts the turn.

#include "app/canvas_controls.h"
#include "app/history_glue.h"
#include "app/history_menu_view_controller.h"
#include "app/modal_messages.h"
#include "app/open_gl_retouch_view.h"
#include "app/retouch_photo_editor_user_interface.h"
#include "app/main_view_controller.h"
#include "app/texture_menu_view.h"
#include "app/textures_list.h"
#include "platform/ui/image_view.h"
#include "platform/ui/window.h"
#include "support/app_driver.h"
#include "support/environment.h"
#include "support/menu_flow.h"
#include "support/photo_gestures.h"
#include "opengl/glmenucontrols/gl_elements_delegate.h"
#include "opengl/glmenucontrols/gl_simple_menu.h"
#include "opengl/photoeditor/photo_editor_action_id.h"

#include <gtest/gtest.h>

#include <ostream>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// The two sizes are one screen with its sides swapped, so going from one to the other is a pure
// turn. The tests tell upright from sideways by comparing height with width.
constexpr ui::Size kPortrait{375, 667};
constexpr ui::Size kLandscape{667, 375};

/// What is open or waiting while the phone turns.
enum class During { KNothing, KStripOpen, KHistoryExpanded, KMessageWaiting };

// One turn and what is going on during it. `during` has a default, so the plain turns can be
// listed with three values.
struct TurnCase {
    const char* name;
    ui::Size from;
    ui::Size to;
    During during = During::KNothing;
};

// GoogleTest finds this through the type's namespace and prints the case's name for the parameter
// instead of its raw bytes.
void PrintTo(const TurnCase& c, std::ostream* out) { *out << c.name; }

class PhoneRotation : public ::testing::Test, public support::MenuFlow {
protected:
    // Runs after a fatal assertion in the test body too, so each launch is ended whichever way the
    // test leaves.
    void TearDown() override { quit(); }

    // A fatal assertion in here returns only from this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void launchPhone(const std::filesystem::path& samples, ui::Size size)
    {
        ASSERT_NO_FATAL_FAILURE(launch(samples / "photos" / "river_boats.jpg",
                                       support::MenuWindow{platform::DeviceProfile::KPhone, 1.0, size}));
    }
    app::CanvasControls& canvas() { return m_controller->canvasControls(); }
    /// The lowest alpha among the root controls of the open tool's menu.
    [[nodiscard]] static float toolControlsAlpha()
    {
        auto* menu = dynamic_cast<GLElementsDelegate*>(PhotoEditorImpl::sharedInstance()->getCurrentTool()->getGLMenu());
        GLSimpleMenu* root = menu ? menu->getRootMenu() : nullptr;
        // Starting at 1 means that a missing menu or an empty root also gives 1. A result of 0
        // therefore proves that there is a control and that it is hidden.
        float alpha = 1;
        for (int i = 0; root && i < root->getElementCount(); ++i)
            alpha = std::min(alpha, root->getElement(i)->getAlpha());
        return alpha;
    }
    // The same tap opens the list and closes it again. The button's centre is converted to window
    // coordinates on each call, so it is hit wherever the panel lies after a turn.
    void tapHistoryButton()
    {
        const ui::View& button = canvas().historyPanel()->historyButton();
        m_harness.tap(button.convertToWindow(button.bounds().center()));
        m_harness.advance(0.6);
    }
    /// A lasso round the middle of the photo; `halfway` runs after its first side.
    void lassoWith(const std::function<void()>& halfway)
    {
        using testing_support::photoPoint;
        // Fractions of the photo, not window points. The last corner repeats the first, so the
        // four sides close the outline.
        const std::pair<double, double> corners[] = {{0.3, 0.3}, {0.7, 0.3}, {0.7, 0.7}, {0.3, 0.7}, {0.3, 0.3}};
        m_harness.press(photoPoint(*m_controller, 0.3, 0.3));
        for (std::size_t side = 1; side < std::size(corners); ++side) {
            const auto [x0, y0] = corners[side - 1];
            const auto [x1, y1] = corners[side];
            for (int s = 1; s <= 12; ++s) {
                // The point is worked out anew for each step, so after a resize in `halfway` the
                // finger goes on over the same parts of the photo in their new place. On the first
                // side, step 3 of 12 gives x = 0.3 + 0.4 * 3 / 12 = 0.4.
                m_harness.move(photoPoint(*m_controller, x0 + (x1 - x0) * s / 12, y0 + (y1 - y0) * s / 12));
                m_harness.advance(1.0 / 60);
            }
            // The pointer is still pressed here, at (0.7, 0.3), with three sides left to draw.
            if (side == 1)
                halfway();
        }
        m_harness.release(photoPoint(*m_controller, 0.3, 0.3));
        m_harness.advance(0.5);
    }
    // Reads the presented alpha, the one to follow while a fade runs. Without a rest picture it
    // gives -1, which can match neither the 0 nor the 1 expected below.
    [[nodiscard]] double restAlpha() const
    {
        const ui::ImageView* rest = m_controller->canvasControls().restPanel();
        return rest ? rest->presentation().alpha : -1;
    }
};

// PhoneRotation already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class PhoneTurns : public PhoneRotation, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(PhoneTurns, TheStripAndTheRestPictureFollowTheTurn)
{
    BRELVO_REQUIRE_GL();
    const TurnCase param = GetParam();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launchPhone(samples, param.from));
    const bool upright = param.to.height > param.to.width;
    // Checked before the turn, so that a picture found or missing afterwards is the work of the
    // turn itself.
    EXPECT_EQ(canvas().restPanel() != nullptr, param.from.height > param.from.width)
        << "a phone held upright rests the panel with its tab";
    if (param.during == During::KStripOpen) {
        m_controller->texturesList().createTextureListForCategory(0, true);
        m_harness.advance(0.5);
        ASSERT_NE(m_controller->texturesList().view(), nullptr);
    }
    std::vector<PhotoEditorActionId> sent;
    if (param.during == During::KHistoryExpanded) {
        ASSERT_NO_FATAL_FAILURE(chooseTool("Retouch"));
        ASSERT_NO_FATAL_FAILURE(tapHistoryButton());
        ASSERT_TRUE(canvas().historyPanel()->isHistoryExpanded());
        // Set only once the list is open, so actions sent while opening it are not counted.
        m_controller->setEditorActionObserver([&sent](PhotoEditorActionId id) { sent.push_back(id); });
    }

    ASSERT_TRUE(m_controller->shouldAutorotate()) << "nothing holds the turn";
    if (param.during == During::KMessageWaiting) {
        // The engine's message waits with a finger on the photo; the phone
        // turns meanwhile, and the finger goes on round the lasso afterwards.
        ASSERT_NO_FATAL_FAILURE(chooseTool("Retouch"));
        PhotoEditor* editor = m_controller->editor();
        // No selection beforehand, so the one found at the end must come from this lasso.
        ASSERT_EQ(editor->performAction(PhotoEditorActionId::KHasSelection, 0, 0), 0);
        app::OpenGLRetouchView* view = m_controller->retouchView();
        int turnedWhileWaiting = 0;
        // The first function stands in for showing the message: it turns the window while the
        // caller is still waiting for its answer. The last one switches the view's move actions
        // off and on around the wait.
        m_controller->modalMessages() = app::ModalMessages({
            [&](const std::string&, const std::vector<std::string>&) {
                m_window->resize(param.to);
                m_harness.advance(0.3);
                // An orientation of 2 or more counts as sideways. Turned to landscape, true
                // differs from `upright` false and adds 1; turned to portrait, false differs from
                // true and adds 1 too.
                turnedWhileWaiting += (m_controller->getInterfaceOrientation() >= 2) != upright ? 1 : 0;
                return 0;
            },
            [] { return ~std::uint64_t{0}; },
            [] { return 0; },
            {},
            [view](bool enabled) { enabled ? view->enableMoveActions() : view->disableMoveActions(); },
        });
        lassoWith([&] { m_controller->userInterface()->displayModalMessage("Hold on"); });
        EXPECT_EQ(turnedWhileWaiting, 1) << "the phone turned while the message waited";
        EXPECT_EQ(editor->performAction(PhotoEditorActionId::KHasSelection, 0, 0), 1)
            << "the finger held through the turn closed its lasso";
        support::saveTestPicture(m_harness, std::string("phone-turn-") + param.name + ".png");
        // The turn already happened inside the message, so the resize and the checks below are
        // left out for this case.
        return;
    }
    m_window->resize(param.to);
    // One short step only: the picture must exist at once, while its fade is still to come.
    m_harness.advance(0.01);
    if (upright) {
        ASSERT_NE(canvas().restPanel(), nullptr) << "made anew upright";
        const ui::Rect panel = canvas().historyPanel()->view().frame();
        EXPECT_EQ(canvas().restPanel()->frame().x, panel.x + panel.width) << "right of the panel";
        // Brings the time since the turn to 0.01 + 0.19 = 0.20 s, just inside the quarter second.
        // The next step takes it to 0.55 s, past the end of the fade.
        m_harness.advance(0.19);
        EXPECT_EQ(restAlpha(), 0) << "unseen for the first quarter second";
        m_harness.advance(0.35);
        EXPECT_EQ(restAlpha(), 1) << "faded in after it";
        support::saveTestPicture(m_harness, std::string("phone-turn-") + param.name + ".png");
    } else {
        EXPECT_EQ(canvas().restPanel(), nullptr) << "gone on its side";
        m_harness.advance(0.6);
        if (param.during == During::KHistoryExpanded)
            support::saveTestPicture(m_harness, std::string("phone-turn-") + param.name + ".png");
    }
    if (param.during == During::KStripOpen) {
        const app::TextureMenuView* strip = m_controller->texturesList().view();
        ASSERT_NE(strip, nullptr);
        // Upright the height is fixed; sideways it follows three images plus 50, so an image size
        // of 60 would give 230.
        EXPECT_EQ(strip->frame().height, upright ? 256.0 : 3.0 * strip->imgSize() + 50);
    }
    if (param.during == During::KHistoryExpanded) {
        // The observer writes into the local `sent`, so it is removed before the list is tapped
        // again, and the count covers the turn alone.
        m_controller->setEditorActionObserver({});
        EXPECT_EQ(std::count(sent.begin(), sent.end(), PhotoEditorActionId::KHideControls), upright ? 1 : 0)
            << "only the turn upright hides the tool's controls itself";
        EXPECT_EQ(toolControlsAlpha(), 0) << "no controls under the open list";
        ASSERT_NO_FATAL_FAILURE(tapHistoryButton());
        m_harness.advance(0.5);
        ASSERT_FALSE(canvas().historyPanel()->isHistoryExpanded());
        EXPECT_EQ(toolControlsAlpha(), 1) << "the closed list gives the controls back";
        support::saveTestPicture(m_harness, std::string("phone-turn-") + param.name + "-closed.png");
    }
}

// Both directions for each of the four states in During, eight cases in all.
INSTANTIATE_TEST_SUITE_P(Phone, PhoneTurns,
                         ::testing::Values(TurnCase{"toLandscape", kPortrait, kLandscape},
                                           TurnCase{"toPortrait", kLandscape, kPortrait},
                                           TurnCase{"stripToLandscape", kPortrait, kLandscape, During::KStripOpen},
                                           TurnCase{"stripToPortrait", kLandscape, kPortrait, During::KStripOpen},
                                           TurnCase{"historyToLandscape", kPortrait, kLandscape,
                                                    During::KHistoryExpanded},
                                           TurnCase{"historyToPortrait", kLandscape, kPortrait,
                                                    During::KHistoryExpanded},
                                           TurnCase{"messageToLandscape", kPortrait, kLandscape,
                                                    During::KMessageWaiting},
                                           TurnCase{"messageToPortrait", kLandscape, kPortrait,
                                                    During::KMessageWaiting}));

}  // namespace
