// A tool that cannot be started, in the running application: Clone Stamp's
// and Brushes' starts fail when GL cannot complete a framebuffer, and a tool
// may refuse to attach at all.
// Whether the user reached it from the ring on the desktop, with its key
// after Apply, by answering Yes to the apply question, or by the shell's
// apply command (which leaves the tool with its change kept and opens it
// again), the editor ends on the desktop with the applied change kept as its
// step, the failed tool released, the ring and the saved session naming the
// desktop, and one message that says the tool could not be opened. The user
// can then work on: the same tool opens once it starts again, and so does the
// tool before it.

#include "app/main_view_controller.h"
#include "app/retouch_photo_editor_user_interface.h"
#include "app/tool_switching.h"
#include "app/waiting_cursors.h"
#include "app/background_tasks.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "opengl/photoeditor/session/session_manager.h"
#include "opengl/photoeditor/tools/adjust/adjust_photo_editor_tool.h"
#include "opengl/photoeditor/tools/brushes/brushes_photo_editor_tool.h"
#include "opengl/photoeditor/tools/clonestamp/clonestamp_photo_editor_tool.h"
#include "opengl/photoeditor/tools/desktop_photo_editor_tool.h"
#include "opengl/photoeditor/tools/effects/effects_photo_editor_tool.h"
#include "opengl/photoeditor/tools/tool_factory.h"
#include "platform/harness.h"
#include "settings/settings.h"
#include "support/alert_recording_test.h"
#include "support/answer_question.h"
#include "support/app_driver.h"
#include "support/environment.h"
#include "support/gl_refusals.h"
#include "support/idle_tool.h"
#include "support/photo_gestures.h"
#include "support/run_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

/// Black and White.
constexpr int kFilter = 23;
/// A coloured brush of the Brushes list.
constexpr int kPaintBrush = 2;
constexpr const char* kToolNotOpened = "The tool could not be opened.";

/// How the tool fails to start.
enum class Start {
    /// GL refuses to complete a framebuffer on the main thread: the tool's
    /// start throws halfway.
    KNoFramebuffer,
    /// The tool is made as one that refuses to attach.
    KRefused,
    /// Brushes applies soundly, and GL refuses on the main thread from the
    /// first framebuffer check of the Brushes made after it: its start
    /// throws halfway.
    KNoFramebufferWhenMadeAgain,
};

/// A tool that refuses to attach: it takes nothing, so nothing is let go.
class RefusingTool final : public testsupport::IdleTool {
public:
    explicit RefusingTool(std::shared_ptr<std::atomic<int>> alive)
        : IdleTool("RefusingTool"), m_alive(std::move(alive))
    {
        ++*m_alive;
    }
    ~RefusingTool() override { --*m_alive; }
    bool attach(PhotoEditor*) override { return false; }
    void detach(bool) override { ADD_FAILURE() << "a tool that did not attach is detached"; }

private:
    std::shared_ptr<std::atomic<int>> m_alive;
};

/// The road to the tool that fails.
enum class Road {
    /// Chosen on the ring from the desktop.
    KRingFromDesktop,
    /// Chosen with its key from Filters, after its filter was applied.
    KKeyAfterApply,
    /// Chosen with its key from Filters with a filter pending, and Yes to
    /// the apply question.
    KApplyQuestionYes,
    /// The shell's apply command from the tool itself with a stroke
    /// pending: the change is applied and the same tool is opened again.
    KApplyCommand,
};

/// A tool as the user chooses it: by its name on the ring, or by its key.
struct Tool {
    const char* ringName;
    const char* key;
    PhotoEditorMenuType menu;
    /// Whether the current tool is the real one of that menu.
    bool (*isReal)();
};

template <class T>
bool isCurrent()
{
    return dynamic_cast<T*>(PhotoEditorImpl::sharedInstance()->getCurrentTool()) != nullptr;
}

const Tool kCloneStamp{"Clone Stamp", nullptr, PhotoEditorMenuType::KClonestamp,
                       &isCurrent<ClonestampPhotoEditorTool>};
const Tool kToneAndColor{"Tone & Color", nullptr, PhotoEditorMenuType::KToneAndColor,
                         &isCurrent<AdjustPhotoEditorTool>};
const Tool kBrushes{nullptr, "b", PhotoEditorMenuType::KBrushes, &isCurrent<BrushesPhotoEditorTool>};

struct Case {
    const char* name;
    Road road;
    Start start;
    Tool tool;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

PhotoEditorImpl& engine() { return *PhotoEditorImpl::sharedInstance(); }

std::vector<std::uint8_t> readPhoto()
{
    const GLLock::Scope gl;
    PhotoEditorLayer* layer = engine().getCurrentLayer();
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(layer->getWidth()) * layer->getHeight() * 4);
    layer->getImageSplit()->readRect(rgba.data(), 0, 0, layer->getWidth(), layer->getHeight(), 0, false);
    return rgba;
}

/// The menu the saved session names as active.
int savedActiveMenu()
{
    const GLLock::Scope gl;
    auto* sessions = dynamic_cast<SessionManagerImpl*>(engine().getSessionManager());
    if (!sessions)
        return -1;
    const std::string text = sessions->mainText();
    std::smatch found;
    static const std::regex activeMenu(R"(<active_menu [^>]*?(-?\d+))");
    return std::regex_search(text, found, activeMenu) ? std::stoi(found[1]) : -1;
}

class ToolOpenFailures : public support::AlertRecordingTest<Case> {
public:
    void TearDown() override
    {
        Settings::sharedSettings().setAlwaysShowUnapplidedChangesDialog(false);
        mendTools();
        support::AlertRecordingTest<Case>::TearDown();
    }
    /// The tool of `menu` fails to start from now on, as `start` says.
    void breakTool(Start start, PhotoEditorMenuType menu)
    {
        if (start == Start::KNoFramebuffer) {
            m_refusals.emplace(support::GLRefusals::Plan{.framebufferCheckFrom = 1, .mainThread = true});
            return;
        }
        m_broken = menu;
        if (start == Start::KNoFramebufferWhenMadeAgain) {
            BrelvoToolFactory::instance().registerTool(menu, [this] {
                m_refusals.emplace(support::GLRefusals::Plan{.framebufferCheckFrom = 1, .mainThread = true});
                return std::make_unique<BrushesPhotoEditorTool>();
            });
            return;
        }
        BrelvoToolFactory::instance().registerTool(menu,
                                                   [alive = m_alive] { return std::make_unique<RefusingTool>(alive); });
    }
    /// Every tool starts again.
    void mendTools()
    {
        m_refusals.reset();
        if (m_broken == PhotoEditorMenuType::KToneAndColor)
            BrelvoToolFactory::instance().registerTool(m_broken,
                                                       [] { return std::make_unique<AdjustPhotoEditorTool>(); });
        if (m_broken == PhotoEditorMenuType::KBrushes)
            BrelvoToolFactory::instance().registerTool(m_broken,
                                                       [] { return std::make_unique<BrushesPhotoEditorTool>(); });
        m_broken = PhotoEditorMenuType::KNone;
    }
    void choose(const Tool& tool)
    {
        if (tool.key) {
            m_run.harness().key(ui::Key::KLetter, ui::KNoModifier, tool.key);
            m_run.harness().advance(0.05);
            return;
        }
        ASSERT_NO_FATAL_FAILURE(support::AppDriver(m_run.harness(), m_run.controller()).chooseTool(tool.ringName));
    }
    void tapApply() { support::AppDriver(m_run.harness(), m_run.controller()).tapApply(); }
    /// A stroke of a coloured brush across the photo, in Brushes.
    void paintAStroke()
    {
        auto* brushes = dynamic_cast<BrushesPhotoEditorTool*>(engine().getCurrentTool());
        ASSERT_NE(brushes, nullptr);
        platform::Harness& harness = m_run.harness();
        brushes->selectItem(kPaintBrush);
        harness.advance(0.5);
        const auto at = [this](double x, double y) { return testing_support::photoPoint(m_run.controller(), x, y); };
        harness.press(at(0.2, 0.5));
        for (int s = 1; s <= 30; ++s) {
            harness.advance(1.0 / 60);
            harness.move(at(0.2 + 0.6 * s / 30, 0.5 + 0.04 * (s % 2)));
        }
        harness.release(at(0.8, 0.5));
        harness.advance(0.5);
        ASSERT_TRUE(brushes->hasUnappliedChanges());
    }
    bool settled()
    {
        auto* filters = dynamic_cast<EffectsPhotoEditorTool*>(engine().getCurrentTool());
        return m_run.controller().backgroundTasks().busyCount() == 0
            && !(filters && (filters->isApplying() || filters->isBusy()));
    }
    int historyCount()
    {
        const GLLock::Scope gl;
        return m_run.controller().editor()->getHistoryCount();
    }

    std::shared_ptr<std::atomic<int>> m_alive = std::make_shared<std::atomic<int>>(0);
    std::optional<support::GLRefusals> m_refusals;
    PhotoEditorMenuType m_broken = PhotoEditorMenuType::KNone;
};

TEST_P(ToolOpenFailures, TheEditorEndsOnTheDesktopWithTheChangeKeptAndSaysTheToolDidNotOpen)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    const Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(m_run.launch(samples / "photos" / "river_boats.jpg", 1.0, 120s));
    platform::Harness& harness = m_run.harness();
    app::MainViewController& controller = m_run.controller();
    PhotoEditor& editor = *controller.editor();
    support::AppDriver driver(harness, controller);
    const std::vector<std::uint8_t> original = readPhoto();
    const int steps = historyCount();
    const bool applies = c.road != Road::KRingFromDesktop;
    const bool ownApply = c.road == Road::KApplyCommand;
    const PhotoEditorMenuType from =
        applies && !ownApply ? PhotoEditorMenuType::KFilters : PhotoEditorMenuType::KDesktop;

    if (ownApply) {
        ASSERT_NO_FATAL_FAILURE(choose(c.tool));
        ASSERT_NO_FATAL_FAILURE(paintAStroke());
    } else if (applies) {
        ASSERT_NO_FATAL_FAILURE(driver.chooseTool("Filters"));
        ASSERT_NE(support::filterChosen(harness, kFilter), nullptr);
        harness.advance(0.5);
        ASSERT_TRUE(support::settleUntil(harness, [&] { return settled(); }));
        ASSERT_TRUE(editor.hasUnappliedChanges());
    }
    if (c.road == Road::KKeyAfterApply) {
        ASSERT_NO_FATAL_FAILURE(tapApply());
        harness.advance(0.5);
        ASSERT_TRUE(support::settleUntil(harness, [&] { return settled() && !editor.hasUnappliedChanges(); }));
        ASSERT_EQ(historyCount(), steps + 1);
    }
    closeAlerts();
    m_messages.clear();

    const bool throws = c.start != Start::KRefused;
    breakTool(c.start, c.tool.menu);
    bool asked = false;
    if (c.road == Road::KApplyQuestionYes) {
        Settings::sharedSettings().setAlwaysShowUnapplidedChangesDialog(true);
        support::answerWhenAsked(harness, support::Answer::KYes, asked);
    }
    if (ownApply)
        controller.userInterface()->performUIAction(PhotoEditorActionId::KApplyChanges, 0, 0);
    else
        ASSERT_NO_FATAL_FAILURE(choose(c.tool));
    harness.advance(0.5);
    ASSERT_TRUE(support::settleUntil(harness, [&] { return settled(); }));
    harness.advance(0.5);
    const int refused = m_refusals ? m_refusals->refused() : 0;
    m_refusals.reset();
    harness.advance(0.5);
    support::saveTestPicture(harness, std::string("tool-not-opened-") + c.name + ".png");
    closeAlerts();
    if (c.road == Road::KApplyQuestionYes) {
        EXPECT_TRUE(asked) << "the apply question came";
    }

    // One message, and the right one; none for a tool that only refused.
    if (throws) {
        EXPECT_GT(refused, 0) << "GL refused the tool's start";
        EXPECT_EQ(m_messages, std::vector<std::string>{kToolNotOpened});
    } else {
        EXPECT_TRUE(m_messages.empty()) << m_messages.front();
    }
    m_messages.clear();
    // The editor stands on the desktop, the failed tool let go.
    EXPECT_EQ(editor.getActiveMenu(), PhotoEditorMenuType::KDesktop);
    EXPECT_NE(dynamic_cast<DesktopPhotoEditorTool*>(engine().getCurrentTool()), nullptr) << "the desktop is current";
    EXPECT_EQ(m_alive->load(), 0) << "the tool that did not open is released";
    EXPECT_FALSE(c.tool.isReal()) << "nor kept";
    EXPECT_EQ(controller.toolSwitching().activeMenu(), PhotoEditorMenuType::KDesktop) << "the screen names the desktop";
    auto* mainMenu = dynamic_cast<MainPhotoEditorGLMenu*>(editor.getMainMenu());
    ASSERT_NE(mainMenu, nullptr);
    EXPECT_FALSE(mainMenu->getToolRing()->isOpened()) << "no ring stays open over the desktop";
    EXPECT_EQ(savedActiveMenu(), static_cast<int>(PhotoEditorMenuType::KDesktop)) << "the session saved the desktop";
    EXPECT_EQ(controller.waitingCursors().progressView(), nullptr) << "no cursor stays up";
    // The applied filter is kept, as its step.
    EXPECT_FALSE(editor.hasUnappliedChanges());
    EXPECT_EQ(historyCount(), steps + (applies ? 1 : 0));
    EXPECT_EQ(readPhoto() == original, !applies) << "the photo holds what was applied, and only that";

    // The user works on: the tool opens once it starts again, and so does
    // the one the switch came from.
    mendTools();
    ASSERT_NO_FATAL_FAILURE(choose(c.tool));
    harness.advance(1.0);
    closeAlerts();
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
    EXPECT_EQ(editor.getActiveMenu(), c.tool.menu);
    EXPECT_TRUE(c.tool.isReal());
    if (from != PhotoEditorMenuType::KDesktop) {
        ASSERT_NO_FATAL_FAILURE(driver.chooseTool("Filters"));
        harness.advance(1.0);
        closeAlerts();
        EXPECT_EQ(editor.getActiveMenu(), from) << "the tool the switch came from opens again";
        EXPECT_NE(dynamic_cast<EffectsPhotoEditorTool*>(engine().getCurrentTool()), nullptr);
    }
}

const Case kCases[] = {
    {"RingFromTheDesktop", Road::KRingFromDesktop, Start::KNoFramebuffer, kCloneStamp},
    {"KeyAfterApply", Road::KKeyAfterApply, Start::KNoFramebuffer, kBrushes},
    {"YesToTheApplyQuestion", Road::KApplyQuestionYes, Start::KNoFramebuffer, kBrushes},
    {"RefusedFromTheRing", Road::KRingFromDesktop, Start::KRefused, kToneAndColor},
    {"RefusedAfterYes", Road::KApplyQuestionYes, Start::KRefused, kBrushes},
    {"TheApplyCommand", Road::KApplyCommand, Start::KNoFramebufferWhenMadeAgain, kBrushes},
};

INSTANTIATE_TEST_SUITE_P(Roads, ToolOpenFailures, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
