// A tool that draws on touch, in the running application, when its stroke is
// refused: GL refuses the drawing partway through a gesture, or the disk
// cannot take the stroke's undo data (full of files: it still has room, so
// the stroke is drawn and only its step cannot be written). The user reads
// once why, however many events the gesture still sends. A stroke GL refused
// is not kept, and no Apply is offered for it; a stroke drawn whole whose
// step could not be written stays drawn, as any change made on a disk that
// refuses its step does: the next step recorded holds it too. Either way the
// next gesture, once GL or the disk is well again, draws and is recorded.
// A removal made on such a disk is kept the same way, and the tool that
// finished it takes the next stroke.

#include "app/background_tasks.h"
#include "app/document_photo.h"
#include "app/main_view_controller.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "menus/retouch_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "opengl/photoeditor/tools/brushes/brushes_photo_editor_tool.h"
#include "opengl/photoeditor/tools/clonestamp/clonestamp_photo_editor_tool.h"
#include "opengl/photoeditor/tools/effects/effects_photo_editor_tool.h"
#include "opengl/photoeditor/tools/retouch/retouch_photo_editor_tool.h"
#include "platform/harness.h"
#include "platform/ui/alert_view.h"
#include "support/alert_recording_test.h"
#include "support/app_driver.h"
#include "support/environment.h"
#include "support/failing_undo_data.h"
#include "support/gl_refusals.h"
#include "support/photo_gestures.h"
#include "support/run_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

/// A coloured brush of the Brushes list.
constexpr int kPaintBrush = 2;
/// Black and White.
constexpr int kFilter = 23;
constexpr const char* kUndoDataNotSaved = "The undo data could not be saved. Check your disk.";

PhotoEditorTool* currentTool() { return PhotoEditorImpl::sharedInstance()->getCurrentTool(); }

/// The photo's pixels with the marks its alpha holds, as a fingerprint.
std::uint64_t photoAndMarks()
{
    const std::vector<std::uint8_t> rgba = flowtest::currentLayerPixels();
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint8_t byte : rgba)
        hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

/// Whether the tool holds a stroke still going on.
bool stillDrawing()
{
    const auto* tool = dynamic_cast<PhotoEditorToolCommon*>(currentTool());
    return tool && tool->isDrawing();
}

/// The steps the tool has recorded.
int recordedSteps()
{
    const GLLock::Scope gl;
    auto* tool = dynamic_cast<PhotoEditorToolCommon*>(currentTool());
    return tool ? tool->getUndoQueue().getPosition() : -1;
}

enum class Gesture { KLine, KLoop };

/// One tool that draws while the finger moves.
struct DrawingTool {
    const char* tool;
    PhotoEditorMenuType menu;
    /// The tool's key; without one the tool is chosen on the main ring.
    const char* key;
    /// Readies the tool to draw, once it is open.
    std::function<bool(platform::Harness&)> ready;
    /// What the tool's strokes leave, as a fingerprint.
    std::function<std::uint64_t()> drawn = photoAndMarks;
    Gesture gesture = Gesture::KLine;
    /// What follows each stroke, as a tap that removes what was marked.
    std::function<void(platform::Harness&)> after;
    /// What the user reads when the disk makes no more files, and whether
    /// the stroke's step is still recorded: a step that holds no tiles needs
    /// no file, and only the session's documents fail.
    const char* diskMessage = kUndoDataNotSaved;
    bool recordedOnThatDisk = false;
};

/// What refuses the stroke: GL on the main thread while the finger draws,
/// or, without a plan, a disk that makes no more files.
struct Refusal {
    const char* name;
    std::optional<support::GLRefusals::Plan> plan;
};

struct Case {
    DrawingTool tool;
    Refusal refusal;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.tool.tool << "/" << c.refusal.name; }

const DrawingTool kBrushes{
    "Brushes", PhotoEditorMenuType::KBrushes, "b",
    [](platform::Harness& harness) {
        auto* tool = dynamic_cast<BrushesPhotoEditorTool*>(currentTool());
        if (!tool)
            return false;
        tool->selectItem(kPaintBrush);
        harness.advance(0.5);
        return true;
    },
    [] {
        auto* tool = dynamic_cast<BrushesPhotoEditorTool*>(currentTool());
        return tool && tool->hasUnappliedChanges() ? photoAndMarks() + 1 : photoAndMarks();
    },
};

/// Retouch with the mode chosen on its ring; marking removes nothing until
/// a tap, which `after` may give.
DrawingTool retouch(const char* mode, Gesture gesture, std::function<void(platform::Harness&)> after = {})
{
    return {"Retouch", PhotoEditorMenuType::KRetouch, nullptr,
            [mode](platform::Harness& harness) {
                return support::AppDriver(harness, *app::MainViewController::controller()).chooseRetouchMode(mode);
            },
            photoAndMarks, gesture, std::move(after)};
}

/// A tap beside the stroke: Retouch removes what is marked, on its worker,
/// and finishes on the main thread, where it records the step.
void tapToRemove(platform::Harness& harness)
{
    auto* tool = dynamic_cast<RetouchPhotoEditorTool*>(currentTool());
    ASSERT_NE(tool, nullptr);
    harness.tap(testing_support::photoPoint(*app::MainViewController::controller(), 0.5, 0.9));
    harness.advance(0.5);
    // A finish that failed and kept the tool busy would never end: the wait
    // is bounded, and the next stroke shows it.
    (void)support::AppDriver(harness, *app::MainViewController::controller()).untilIdle([tool] {
        return tool->isProcessing();
    });
    harness.advance(1.0);
}

/// Clone Stamp with its source picked by a tap low in the photo.
const DrawingTool kCloneStamp{
    "Clone Stamp", PhotoEditorMenuType::KClonestamp, nullptr,
    [](platform::Harness& harness) {
        harness.advance(2.0);
        auto* tool = dynamic_cast<ClonestampPhotoEditorTool*>(currentTool());
        if (!tool || tool->getActiveTool() != KClonestampStamp)
            return false;
        harness.tap(testing_support::photoPoint(*app::MainViewController::controller(), 0.5, 0.75));
        harness.advance(0.5);
        return tool->state().source_selected;
    },
};

/// Filters with a filter, applied through a mask painted with the brush.
const DrawingTool kPaintedMask{
    "Filters", PhotoEditorMenuType::KFilters, nullptr,
    [](platform::Harness& harness) {
        EffectsPhotoEditorTool* tool = support::filterChosen(harness, kFilter);
        if (!tool)
            return false;
        harness.advance(0.5);
        {
            const GLLock::Scope gl;
            tool->setPartialApplyMode(KBrushEraserOption);
        }
        harness.advance(0.5);
        return tool->masks().maskType() == KBrushMask;
    },
    [] {
        auto* tool = dynamic_cast<EffectsPhotoEditorTool*>(currentTool());
        return tool ? static_cast<std::uint64_t>(tool->masks().brush().getHistoryPosition() + 1) : 0;
    },
    Gesture::KLine,
    {},
    "Failed to save state. Check your disk.",
    true,
};

const Refusal kFramebuffer{"Framebuffer", {{.framebufferCheckFrom = 1, .mainThread = true}}};
const Refusal kNoFilesLeft{"NoFilesLeft", std::nullopt};

class TouchRefusals : public support::DiskRefusalTest<Case> {
public:
    /// A stroke across the top of the photo, or a loop there, through the
    /// window's input.
    void stroke(double y, Gesture gesture)
    {
        platform::Harness& harness = m_run.harness();
        std::vector<std::pair<double, double>> path = testing_support::zigzagAcross(y);
        if (gesture == Gesture::KLoop) {
            for (int s = 1; s <= 10; ++s)
                path.emplace_back(0.8, y + 0.1 * s / 10);
            for (int s = 1; s <= 30; ++s)
                path.emplace_back(0.8 - 0.6 * s / 30, y + 0.1);
            for (int s = 1; s <= 10; ++s)
                path.emplace_back(0.2, y + 0.1 - 0.1 * s / 10);
        }
        testing_support::strokeThrough(harness, m_run.controller(), path);
        harness.advance(0.5);
    }
    void strokeWith(const DrawingTool& tool, double y)
    {
        stroke(y, tool.gesture);
        if (tool.after)
            tool.after(m_run.harness());
    }
};

TEST_P(TouchRefusals, TheUserIsToldOnceAndTheNextStrokeDraws)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    const Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(openTool(samples, c.tool.tool, c.tool.key, c.tool.menu));
    platform::Harness& harness = m_run.harness();
    PhotoEditor& editor = *m_run.controller().editor();
    ASSERT_TRUE(c.tool.ready(harness));
    closeAlerts();
    ASSERT_TRUE(m_messages.empty()) << m_messages.front();
    const bool unappliedBefore = editor.hasUnappliedChanges();
    const bool applyBefore = applyOffered();
    const std::uint64_t before = c.tool.drawn();
    const int steps = recordedSteps();

    if (c.refusal.plan) {
        const support::GLRefusals refusals(*c.refusal.plan);
        strokeWith(c.tool, 0.12);
        EXPECT_GT(refusals.refused(), 0) << "GL refused the stroke";
    } else {
        m_disk->failFrom(1, true, true);
        strokeWith(c.tool, 0.12);
        EXPECT_GT(m_disk->failures(), 0) << "the disk refused the stroke's step";
    }
    support::saveTestPicture(harness, "touch-refused.png");
    closeAlerts();
    ASSERT_EQ(m_messages.size(), 1u) << "the user is told once for the gesture";
    EXPECT_EQ(editor.getActiveMenu(), c.tool.menu) << "the tool stays";
    EXPECT_FALSE(stillDrawing()) << "the gesture is over";
    const std::uint64_t refused = c.tool.drawn();
    if (c.refusal.plan) {
        EXPECT_EQ(m_messages.front(), PhotoEditorUserInterface::kChangesNotApplied);
        EXPECT_EQ(refused, before) << "no half stroke is kept";
        EXPECT_EQ(editor.hasUnappliedChanges(), unappliedBefore);
        EXPECT_EQ(applyOffered(), applyBefore) << "no Apply for a stroke that was not drawn";
    } else {
        EXPECT_EQ(m_messages.front(), c.tool.diskMessage);
        EXPECT_NE(refused, before) << "the stroke drawn whole stays";
        if (c.tool.recordedOnThatDisk)
            EXPECT_GT(recordedSteps(), steps) << "a step with no files to write is recorded";
        else
            EXPECT_EQ(recordedSteps(), steps) << "no step could be written";
    }

    const int recordedAfterRefusal = recordedSteps();

    // GL or the disk is well again: the next gesture draws and is recorded,
    // untold.
    m_disk->heal();
    m_messages.clear();
    strokeWith(c.tool, 0.3);
    support::saveTestPicture(harness, "touch-after-refusal.png");
    closeAlerts();
    EXPECT_TRUE(m_messages.empty()) << (m_messages.empty() ? "" : m_messages.front());
    EXPECT_NE(c.tool.drawn(), refused) << "the next stroke draws";
    if (c.refusal.plan) {
        EXPECT_TRUE(editor.hasUnappliedChanges()) << "the stroke is drawn";
        EXPECT_TRUE(applyOffered());
    } else {
        EXPECT_GT(recordedSteps(), recordedAfterRefusal) << "the next stroke is recorded";
    }
}

const Case kCases[] = {
    {kBrushes, kFramebuffer},
    {retouch("Brush", Gesture::KLine), kNoFilesLeft},
    {retouch("Lasso", Gesture::KLoop), kNoFilesLeft},
    {retouch("Lasso", Gesture::KLoop, tapToRemove), kNoFilesLeft},
    {kCloneStamp, kNoFilesLeft},
    {kPaintedMask, kNoFilesLeft},
};

INSTANTIATE_TEST_SUITE_P(Tools, TouchRefusals, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = std::string(info.param.tool.tool) + "_" + info.param.refusal.name;
    if (info.param.tool.after)
        name += "_LassoAndRemoval";
    else if (info.param.tool.gesture == Gesture::KLoop)
        name += "_Lasso";
    else if (info.param.tool.menu == PhotoEditorMenuType::KRetouch)
        name += "_Brush";
    else if (info.param.tool.menu == PhotoEditorMenuType::KFilters)
        name += "_PaintedMask";
    std::erase_if(name, [](char ch) { return ch == ' ' || ch == '&' || ch == '/'; });
    return name;
});

}  // namespace
