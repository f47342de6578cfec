// The names drawn along the turning rings in the running application: the
// main ring's tool names, and the names of the Filters and Textures strips.
// Turned with real wheel events to both ends, frame by frame, every name
// the ring draws lies inside the window and inside the ring's disc, at the
// smallest and a large window, at 2x and on the phone.

#include "app/main_view_controller.h"
#include "app/open_gl_retouch_view.h"
#include "app/retouch_app_delegate.h"
#include "menus/filters_photo_editor_gl_menu.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "menus/textures_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_caption.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_tool.h"
#include "platform/harness.h"
#include "platform/ui/window.h"
#include "support/environment.h"
#include "support/menu_flow.h"
#include "support/photo_gestures.h"
#include "support/run_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

struct RingCase {
    const char* name;
    support::MenuWindow window;
};

void PrintTo(const RingCase& param, std::ostream* out) { *out << param.name; }

/// What a caption drew in one frame: its corners in window points, and how
/// far its farthest corner lies from its ring's centre past the disc's rim.
struct DrawnCaption {
    std::string text;
    std::vector<ui::Point> corners;
    float pastRim = 0;
};

class RingCaptions : public ::testing::TestWithParam<RingCase>, public support::MenuFlow, public ElementEventListener {
protected:
    void launch(const std::filesystem::path& samples)
    {
        const RingCase& param = GetParam();
        ASSERT_NO_FATAL_FAILURE(MenuFlow::launch(samples / "photos" / "beach_rocks_people.jpg",
                                                 param.window));
    }
    void TearDown() override { quit(); }

    void onElementEvent(GLSimpleElement* element, GLElementEvent event, double, double) override
    {
        auto* caption = dynamic_cast<GLCaption*>(element);
        const auto* ring = caption ? dynamic_cast<const GLRadialMenu*>(caption->getParent()) : nullptr;
        if (event != GLElementEvent::KDrawn || !ring || ring->getOpenFactor() < 1.0f)
            return;
        DrawnCaption drawn;
        const GLElementTexture* text = caption->getTextureEntry(0);
        drawn.text = text ? text->text : "";
        const GLVec2 centre = ring->getBackgroundCentre();
        const float rim = ring->getBackgroundSize().x / 2;
        for (const GLVec2& c : caption->drawnCorners()) {
            drawn.corners.push_back(toWindow(c.x, c.y));
            drawn.pastRim = std::max(drawn.pastRim, std::hypot(c.x - centre.x, c.y - centre.y) - rim);
        }
        m_drawn.push_back(drawn);
    }

    /// Listens to every caption of `ring`.
    void watch(GLRadialMenu* ring)
    {
        const GLLock::Scope gl;
        for (int i = 0; i < ring->getElementCount(); ++i)
            if (dynamic_cast<GLCaption*>(ring->getElement(i)))
                ring->getElement(i)->addListener(this, false);
    }

    /// `notches` wheel notches at `at`, one at a time, each followed by its
    /// frames, of which at least one is drawn (on a loaded machine a worker
    /// holding the GL lock can pass a run of ticks over); every caption drawn
    /// meanwhile is checked.
    void turn(const std::function<ui::Point()>& at, int notches, const std::string& what)
    {
        for (int n = 0; n < std::abs(notches); ++n) {
            const std::uint64_t drawn = testing_support::presentedFrames(*m_controller);
            m_harness.wheel(at(), notches < 0 ? -1 : 1);
            for (int frame = 0; frame < 40; ++frame)
                m_harness.advance(1.0 / 60);
            EXPECT_TRUE(testing_support::awaitFrame(m_harness, *m_controller, drawn)) << what << ": no frame drawn";
            expectCaptionsInside(what + " after notch " + std::to_string(n + 1));
        }
    }

    void expectCaptionsInside(const std::string& when)
    {
        const ui::Size window = m_window->size();
        constexpr int kSlack = 1;
        for (const DrawnCaption& d : m_drawn) {
            for (const ui::Point& c : d.corners)
                EXPECT_TRUE(c.x >= -kSlack && c.y >= -kSlack && c.x <= window.width + kSlack &&
                            c.y <= window.height + kSlack)
                    << when << ": \"" << d.text << "\" drawn with a corner at " << c.x << "," << c.y
                    << " outside the " << window.width << "x" << window.height << " window";
            EXPECT_LE(d.pastRim, 2.0f) << when << ": \"" << d.text << "\" reaches past the ring's disc";
            m_seen.insert(d.text);
        }
        m_drawn.clear();
    }

    /// Opens `strip` if it is closed, and turns it both ways.
    void turnStrip(GLCategoryMenu* strip, GLSimpleElement* button, const std::string& what)
    {
        ASSERT_NE(strip, nullptr);
        if (!strip->isOpened()) {
            m_harness.tap(centreOf(button));
            m_harness.advance(1.0);
        }
        ASSERT_TRUE(strip->isOpened()) << what;
        watch(strip);
        const int count = strip->getSelectableCount();
        const auto onTheStrip = [&] { return centreOf(strip->getElement(strip->nearestItemIndex())); };
        turn(onTheStrip, -count, what + " turned forwards");
        turn(onTheStrip, count + 2, what + " turned back");
    }

    std::vector<DrawnCaption> m_drawn;
    std::set<std::string> m_seen;
};

TEST_P(RingCaptions, EveryNameATurnedRingDrawsLiesInsideTheWindowAndItsDisc)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launch(samples));

    ASSERT_NO_FATAL_FAILURE(openRing());
    watch(ring());
    m_drawn.clear();
    m_harness.advance(0.5);
    expectCaptionsInside("the main ring as it opens");
    turn([&] { return onTheRing(); }, -9, "the main ring turned to its end");
    turn([&] { return onTheRing(); }, 9, "the main ring turned back");
    EXPECT_GE(m_seen.size(), 8u) << "every tool's name showed on the arc at some point";
    m_harness.tap(centreOf(mainMenu()->getMainButton()));
    m_harness.advance(1.0);

    m_seen.clear();
    ASSERT_NO_FATAL_FAILURE(chooseTool("Filters"));
    auto* filters = dynamic_cast<FiltersPhotoEditorGLMenu*>(PhotoEditorImpl::sharedInstance()->getCurrentTool()->getGLMenu());
    ASSERT_NE(filters, nullptr);
    turnStrip(filters->categoryMenu(), filters->categoryButton(), "the Filters strip");
    EXPECT_GE(static_cast<int>(m_seen.size()), filters->categoryMenu()->getSelectableCount());

    m_seen.clear();
    ASSERT_NO_FATAL_FAILURE(chooseTool("Textures"));
    auto* textures = dynamic_cast<TexturesPhotoEditorGLMenu*>(PhotoEditorImpl::sharedInstance()->getCurrentTool()->getGLMenu());
    ASSERT_NE(textures, nullptr);
    turnStrip(textures->getCategories(), textures->getCategoryButton(), "the Textures strip");
    EXPECT_GE(static_cast<int>(m_seen.size()), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, RingCaptions,
    ::testing::Values(RingCase{"smallest", {platform::DeviceProfile::KTablet, 1.0, {1024, 720}}},
                      RingCase{"wide", {platform::DeviceProfile::KTablet, 1.0, {1920, 1080}}},
                      RingCase{"tablet2x", {platform::DeviceProfile::KTablet, 2.0, {1024, 720}}},
                      RingCase{"phone", {platform::DeviceProfile::KPhone, 1.0, {375, 667}}}),
    [](const ::testing::TestParamInfo<RingCase>& info) { return std::string(info.param.name); });

}  // namespace
