/*
 * Checks the start screen's menu: a corner button that opens a fan of sharing buttons. A recording
 * host stands in for the user interface; it answers questions about margins and the kind of device
 * and writes down the other actions. The tests build the menu, draw it and send it touches or
 * events, then compare positions, pixels and the recorded actions. The host's answers must be set
 * before build(), because the menu's contents depend on them. Two further tests cover the picture
 * table and the menu factory.
 */
#include "menus/first_screen_photo_editor_gl_menu.h"
#include "menus/gl_menu_factory.h"

#include "opengl/glmenucontrols/gl_radial_chain_menu.h"

#include "opengl/glmenucontrols/toolkit_fixture.h"
#include "resources/resource_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using toolkittest::ToolkitTest;

/// Answers the corner offsets by metric and writes down every other action.
class RecordingHost : public toolkittest::TestUserInterface {
public:
    std::vector<std::pair<PhotoEditorActionId, std::pair<double, double>>> sent;
    bool compact = false;
    bool twitter = true;

    // Questions are answered without being recorded, so the log holds only what the menu tells the
    // host. Metric 1 gives 12 and metric 2 gives 20, two different numbers, so that swapped
    // horizontal and vertical margins would show.
    double performUIAction(PhotoEditorActionId id, double a, double b) override
    {
        switch (id) {
        case PhotoEditorActionId::KGetDeviceMetric:
            return a == 1 ? 12 : a == 2 ? 20 : 1;
        case PhotoEditorActionId::KIsTablet:
            return compact ? 0 : 1;
        case PhotoEditorActionId::KIsPhone:
            return compact ? 1 : 0;
        case PhotoEditorActionId::KIsSystemVersionAbove5:
            return twitter ? 1 : 0;
        default:
            sent.push_back({id, {a, b}});
            return kActionNotTaken;
        }
    }
};

class FirstScreenMenu : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // From here on the menu's questions and actions reach the recording host.
        m_editor.ui = &m_host;
    }
    RecordingHost m_host;
};

TEST(FirstScreenMenuPictures, TheMenuAddressesItsPicturesByTheirPlaces)
{
    // The menu uses fixed indices, so an entry put in or taken out earlier in the table would
    // shift its pictures. A highlighted picture stands right after its normal one, as 3722 after
    // 3721.
    const std::pair<int, const char*> pictures[] = {
        {3721, "email.png"}, {3722, "email_highlighted.png"}, {3723, "facebook2.png"},
        {3724, "facebook2_highlighted.png"}, {3725, "tell.png"}, {3726, "tell_highlighted.png"},
        {3727, "twitter2.png"}, {3728, "twitter2_highlighted.png"}, {3792, "empty_btn.png"},
        {3793, "empty_btn_highlighted.png"}, {3812, "submenu_background.png"}, {3813, "submenu_separator.png"},
    };
    for (const auto& [index, name] : pictures)
        EXPECT_EQ(g_resource_names[index], name) << index;
}

TEST_F(FirstScreenMenu, PutsTheSocialButtonInTheLowerLeftCornerOfARegularScreen)
{
    FirstScreenPhotoEditorGLMenu menu;
    menu.build();
    GLCheckButton* button = menu.socialButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(menu.findElement("Social preferences"), button);
    EXPECT_EQ(button->getAlignment(), 9);
    const GLVec2 size = button->getSize();
    EXPECT_GT(size.x, 40) << "the corner picture sets the size";
    EXPECT_FLOAT_EQ(button->getPosition().x, 12);
    // The vertical position counts from the top: on a screen 800 high, a button 60 high with a
    // margin of 20 stands at 720.
    EXPECT_FLOAT_EQ(button->getPosition().y, 800 - size.y - 20);

    // Drawn where it stands: the corner is no longer empty.
    m_editor.time += 1;
    menu.updateAndDraw(m_editor.time);
    m_screen->savePng(std::filesystem::path(::testing::TempDir()) / "first-screen-menu.png");
    // The toolkit tests' projection puts screen row y on the target's row y.
    const auto at = [&](int x, int y) { return m_screen->pixel(x, y); };
    const int cx = 12 + static_cast<int>(size.x / 2);
    const int cy = 800 - 20 - static_cast<int>(size.y / 2);
    // Compared with another pixel of the same screen instead of a fixed colour, so the test does
    // not depend on the background.
    EXPECT_NE(at(cx, cy), at(640, 400)) << "the button's middle differs from the empty screen";
    EXPECT_EQ(at(640, 400), at(1200, 100)) << "the rest of the screen stays empty";

    // A click is the menu's, a touch beside it is not.
    bool handled = false;
    // The flag is set back to false before each call, so a value left by the call before cannot
    // pass for an answer.
    menu.touchBegan(1, cx, cy, &handled);
    EXPECT_TRUE(handled);
    handled = false;
    menu.touchEnded(1, cx, cy, &handled);
    handled = false;
    menu.touchBegan(2, 640, 400, &handled);
    EXPECT_FALSE(handled);
    handled = false;
    // Ends the second touch as well, so that no finger is left down.
    menu.touchEnded(2, 640, 400, &handled);
}

TEST_F(FirstScreenMenu, TheCornerButtonOpensTheSharingFan)
{
    struct Case {
        bool twitter;
        std::vector<std::string> names;
    };
    // Without Twitter the fan must close the gap: Email moves from index 2 to index 1.
    for (const Case& c : {Case{true, {"Facebook", "Twitter", "Email"}}, Case{false, {"Facebook", "Email"}}}) {
        m_host.twitter = c.twitter;
        // The host outlives both rounds; without clearing, the second round would count the first
        // one's actions too.
        m_host.sent.clear();
        FirstScreenPhotoEditorGLMenu menu;
        menu.build();
        auto* fan = dynamic_cast<GLRadialSubMenu*>(menu.socialButton()->getSubMenu());
        ASSERT_NE(fan, nullptr);
        ASSERT_EQ(fan->getElementCount(), static_cast<int>(c.names.size()));
        for (int i = 0; i < fan->getElementCount(); ++i) {
            EXPECT_EQ(fan->getElement(i)->getName(), c.names[static_cast<size_t>(i)]);
            EXPECT_FALSE(fan->getElement(i)->isTooltipEnabled());
        }
        // The items lie on the fan's arc, in order, inside the first quadrant.
        float previous = -1;
        // Starting from -1 lets the first item lie at 0 degrees; after that each angle must be
        // larger than the one before and below 90.
        for (int i = 0; i < fan->getElementCount(); ++i) {
            const float angle = fan->getItemAngle(i).angle;
            EXPECT_GT(angle, previous) << c.names[static_cast<size_t>(i)];
            EXPECT_LT(angle, 90.0f);
            previous = angle;
        }

        // A click on the corner button opens the fan: the history hides.
        const GLVec2 p = menu.socialButton()->getScreenPosition();
        const GLVec2 size = menu.socialButton()->getSize();
        const int cx = static_cast<int>(p.x + size.x / 2), cy = static_cast<int>(p.y + size.y / 2);
        bool handled = false;
        menu.touchBegan(1, cx, cy, &handled);
        // Time passes between press and lift, as it does with a real click.
        m_editor.time += 0.05;
        handled = false;
        menu.touchEnded(1, cx, cy, &handled);
        // Forty frames of 1/60 second are about 0.67 seconds, and a frame is drawn only when the
        // menu asks for it.
        for (int frame = 0; frame < 40; ++frame) {
            m_editor.time += 1.0 / 60;
            if (menu.needsRedraw(m_editor.time))
                menu.updateAndDraw(m_editor.time);
        }
        using enum PhotoEditorActionId;
        // Counts entries whose first argument is 0 and whose second is b. Expecting exactly 1 also
        // catches an action that is sent twice.
        const auto sent = [&](PhotoEditorActionId id, double b) {
            return std::count(m_host.sent.begin(), m_host.sent.end(), std::make_pair(id, std::make_pair(0.0, b)));
        };
        EXPECT_EQ(sent(KShowHideHistory, 1), 1) << c.twitter;
        EXPECT_EQ(sent(KGLMenuVisibilityChanged, 1), 1) << c.twitter;
        m_screen->savePng(std::filesystem::path(::testing::TempDir()) /
                          (c.twitter ? "first-screen-fan.png" : "first-screen-fan-two.png"));
    }
}

TEST_F(FirstScreenMenu, BuildsNothingOnACompactScreen)
{
    // The host now answers that it is a phone and not a tablet.
    m_host.compact = true;
    FirstScreenPhotoEditorGLMenu menu;
    menu.build();
    EXPECT_EQ(menu.socialButton(), nullptr);
    EXPECT_EQ(menu.findElement("Social preferences"), nullptr);
    bool handled = false;
    // This point would lie on the corner button of a regular screen, which starts at 12 from the
    // left and ends at 780 from the top.
    menu.touchBegan(1, 30, 770, &handled);
    EXPECT_FALSE(handled) << "touches pass through to the overlay";
}

TEST_F(FirstScreenMenu, SocialButtonsAndTheirRingSpeakOnlyToTheHost)
{
    // The listeners are called directly, without a menu, and tell the buttons apart by name.
    FirstScreenPhotoEditorGLMenu::SocialEventListener buttons;
    GLCheckButton facebook("Facebook", 3, 0, 0, 10, 10);
    GLCheckButton twitter("Twitter", 3, 0, 0, 10, 10);
    GLCheckButton email("Email", 3, 0, 0, 10, 10);
    // Has no action of its own, so its click must leave nothing in the log.
    GLCheckButton other("Other", 3, 0, 0, 10, 10);
    for (GLCheckButton* button : {&facebook, &twitter, &email, &other})
        buttons.onElementEvent(button, GLElementEvent::KClick, 0, 0);
    // Only clicks count; this press must not add a second Facebook entry.
    buttons.onElementEvent(&facebook, GLElementEvent::KTouchDown, 0, 0);

    FirstScreenPhotoEditorGLMenu::SocialMenuEventListener ring;
    for (GLMenuEvent event : {GLMenuEvent::KOpened, GLMenuEvent::KOpenFinished, GLMenuEvent::KClosed,
                              GLMenuEvent::KCloseFinished, GLMenuEvent::KElementClicked})
        ring.onMenuEvent(nullptr, event, 0, 0);

    using enum PhotoEditorActionId;
    const std::vector<std::pair<PhotoEditorActionId, std::pair<double, double>>> expected = {
        {KLikeOnFacebook, {0, 0}},  {KLikeOnTwitter, {0, 0}},           {KTellAFriend, {0, 0}},
        {KShowHideHistory, {0, 1}}, {KGLMenuVisibilityChanged, {0, 1}}, {KShowHideHistory, {0, 0}},
        {KGLMenuVisibilityChanged, {0, 0}},
    };
    // The whole log is compared, so order and extra entries matter: five button events and five
    // ring events may leave just these seven actions.
    EXPECT_EQ(m_host.sent, expected);
    EXPECT_TRUE(m_editor.actions.empty()) << "nothing goes to the editor";
}

TEST_F(FirstScreenMenu, TheFactoryMakesOneFreshMenuPerCallForKnownTypesOnly)
{
    const std::unique_ptr<IMenuFactory> factory = createGLMenuFactory();
    // Types without a menu give null, on both sides of the known range.
    for (int type : {-1, 0, 12, 1000})
        EXPECT_EQ(factory->createMenu(type), nullptr) << type;
    std::unique_ptr<PhotoEditorGLMenu> first = factory->createMenu(2);
    // The factory here is a temporary that is gone after this line, so the menu has to live on
    // without it.
    std::unique_ptr<PhotoEditorGLMenu> second = GLMenuFactory().createMenu(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(dynamic_cast<FirstScreenPhotoEditorGLMenu*>(first.get()), nullptr);
    // Only the first menu is built. The second must still find nothing, which shows that they
    // share no elements.
    first->build();
    EXPECT_NE(first->findElement("Social preferences"), nullptr);
    EXPECT_EQ(second->findElement("Social preferences"), nullptr) << "the second menu is its own";
}

}  // namespace
