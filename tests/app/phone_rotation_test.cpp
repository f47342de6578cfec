// A window resize on the phone profile is a turn of the phone: the textures
// strip takes the height of the new orientation, the rest picture beside
// the history panel is made anew upright and faded in, or goes on its side.

#include "app/canvas_controls.h"
#include "app/history_glue.h"
#include "app/main_view_controller.h"
#include "app/texture_menu_view.h"
#include "app/textures_list.h"
#include "platform/ui/image_view.h"
#include "platform/ui/window.h"
#include "support/app_driver.h"
#include "support/environment.h"
#include "support/menu_flow.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

constexpr ui::Size kPortrait{375, 667};
constexpr ui::Size kLandscape{667, 375};

struct TurnCase {
    const char* name;
    ui::Size from;
    ui::Size to;
    bool stripOpen = false;
};

void PrintTo(const TurnCase& c, std::ostream* out) { *out << c.name; }

class PhoneRotation : public ::testing::Test, public support::MenuFlow {
protected:
    void TearDown() override { quit(); }

    void launchPhone(ui::Size size)
    {
        BRELVO_REQUIRE_SAMPLES(samples);
        ASSERT_NO_FATAL_FAILURE(launch(samples / "photos" / "river_boats.jpg",
                                       support::MenuWindow{platform::DeviceProfile::KPhone, 1.0, size}));
    }
    app::CanvasControls& canvas() { return m_controller->canvasControls(); }
    [[nodiscard]] double restAlpha() const
    {
        const ui::ImageView* rest = m_controller->canvasControls().restPanel();
        return rest ? rest->presentation().alpha : -1;
    }
};

class PhoneTurns : public PhoneRotation, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(PhoneTurns, TheStripAndTheRestPictureFollowTheTurn)
{
    BRELVO_REQUIRE_GL();
    const TurnCase param = GetParam();
    ASSERT_NO_FATAL_FAILURE(launchPhone(param.from));
    const bool upright = param.to.height > param.to.width;
    EXPECT_EQ(canvas().restPanel() != nullptr, param.from.height > param.from.width)
        << "a phone held upright rests the panel with its tab";
    if (param.stripOpen) {
        m_controller->texturesList().createTextureListForCategory(0, true);
        m_harness.advance(0.5);
        ASSERT_NE(m_controller->texturesList().view(), nullptr);
    }

    ASSERT_TRUE(m_controller->shouldAutorotate()) << "nothing holds the turn";
    m_window->resize(param.to);
    m_harness.advance(0.01);
    if (upright) {
        ASSERT_NE(canvas().restPanel(), nullptr) << "made anew upright";
        const ui::Rect panel = canvas().historyPanel()->view().frame();
        EXPECT_EQ(canvas().restPanel()->frame().x, panel.x + panel.width) << "right of the panel";
        m_harness.advance(0.19);
        EXPECT_EQ(restAlpha(), 0) << "unseen for the first quarter second";
        m_harness.advance(0.35);
        EXPECT_EQ(restAlpha(), 1) << "faded in after it";
        support::saveTestPicture(m_harness, std::string("phone-turn-") + param.name + ".png");
    } else {
        EXPECT_EQ(canvas().restPanel(), nullptr) << "gone on its side";
        m_harness.advance(0.6);
    }
    if (param.stripOpen) {
        const app::TextureMenuView* strip = m_controller->texturesList().view();
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->frame().height, upright ? 256.0 : 3.0 * strip->imgSize() + 50);
    }
}

INSTANTIATE_TEST_SUITE_P(Phone, PhoneTurns,
                         ::testing::Values(TurnCase{"toLandscape", kPortrait, kLandscape},
                                           TurnCase{"toPortrait", kLandscape, kPortrait},
                                           TurnCase{"stripToLandscape", kPortrait, kLandscape, true},
                                           TurnCase{"stripToPortrait", kLandscape, kPortrait, true}));

}  // namespace
