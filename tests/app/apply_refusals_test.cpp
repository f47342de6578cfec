// Filters, Tone & Color, Textures and Brushes in the running application when GL
// refuses the apply: no texture for the tiles, or a framebuffer that cannot
// be completed at the first tile or halfway through the photo. The user reads
// that the changes could not be applied, the photo is as it was, the history
// has no new step, the change is still in its tool, and the next Apply, with
// GL well again, makes the step.
// Retouch and Clone Stamp draw their change into the photo itself:
// on a disk that takes no undo data the refused Apply keeps that change on
// the photo, with Apply offered, says so once, and leaves the tool and the
// main ring working, whether the disk stays full or is freed afterwards.
// A road that leaves a tool and runs its Apply on the way, refused, is not
// taken: the tool stays with its change.

#include "app/background_tasks.h"
#include "app/document_photo.h"
#include "app/history_glue.h"
#include "app/main_view_controller.h"
#include "app/retouch_photo_editor_user_interface.h"
#include "app/save_road.h"
#include "app/waiting_cursors.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "menus/moveme_photo_editor_gl_menu.h"
#include "menus/retouch_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_aditional_panel.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "opengl/photoeditor/session/session_manager.h"
#include "opengl/photoeditor/tools/adjust/adjust_effect.h"
#include "opengl/photoeditor/tools/adjust/adjust_photo_editor_tool.h"
#include "opengl/photoeditor/tools/borders/borders_photo_editor_tool.h"
#include "opengl/photoeditor/tools/brushes/brushes_photo_editor_tool.h"
#include "opengl/photoeditor/tools/clonestamp/clonestamp_photo_editor_tool.h"
#include "opengl/photoeditor/tools/effects/effects_photo_editor_tool.h"
#include "opengl/photoeditor/tools/magiccrop/magic_crop_photo_editor_tool.h"
#include "opengl/photoeditor/tools/moveme/moveme_photo_editor_tool.h"
#include "opengl/photoeditor/tools/retouch/retouch_photo_editor_tool.h"
#include "opengl/photoeditor/tools/textures/textures_photo_editor_tool.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "platform/harness.h"
#include "platform/ui/alert_view.h"
#include "settings/settings.h"
#include "support/alert_recording_test.h"
#include "support/answer_question.h"
#include "support/app_driver.h"
#include "support/environment.h"
#include "support/failing_undo_data.h"
#include "support/gl_refusals.h"
#include "support/photo_gestures.h"
#include "support/run_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

/// Black and White.
constexpr int kFilter = 23;
/// A wood texture.
constexpr int kTexture = 1;
/// A coloured brush of the Brushes list (the second item is the eraser).
constexpr int kPaintBrush = 2;

PhotoEditorTool* currentTool() { return PhotoEditorImpl::sharedInstance()->getCurrentTool(); }

using flowtest::currentLayerPixels;

/// One tool with a change to apply.
struct ToolChange {
    const char* tool;
    PhotoEditorMenuType menu;
    /// Makes the change, with the tool open; true when it is ready to apply.
    std::function<bool(platform::Harness&)> make;
    /// Whether the tool is still at work (preparing or applying).
    std::function<bool()> working;
    /// The tool's key, for a tool that the ring does not name.
    const char* key = nullptr;
    /// Whether the change is drawn into the photo as it is made, so that
    /// applying it leaves the pixels as they are.
    bool drawnInPhoto = false;
    /// The row's name, where one tool makes more than one change.
    const char* row = nullptr;
    /// How often a disk that refuses the change's steps is told while the
    /// change is made: once for the run of refusals, by whatever meets it
    /// first (none: not looked at).
    std::size_t toldWhileMade = 0;
};

/// What the disk does under the apply: it takes the undo data, or takes no
/// more from before the change was made on, and stays full or is freed
/// before the next Apply.
enum class Disk { KWell, KStaysFull, KFreedAfter };

/// A refusal of GL during the apply, or of the disk.
struct Refusal {
    const char* name;
    support::GLRefusals::Plan plan;
    Disk disk = Disk::KWell;
    /// Whether the disk refuses the writes at their callers' calls rather
    /// than behind their backs, as the program writes them.
    bool atTheCall = false;
};

struct Case {
    ToolChange change;
    Refusal refusal;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.change.tool << "/" << c.refusal.name; }

const ToolChange kFilters{
    "Filters", PhotoEditorMenuType::KFilters,
    [](platform::Harness& harness) { return support::filterChosen(harness, kFilter) != nullptr; },
    [] {
        auto* tool = dynamic_cast<EffectsPhotoEditorTool*>(currentTool());
        return tool && (tool->isApplying() || tool->isBusy());
    },
};

const ToolChange kToneAndColor{
    "Tone & Color", PhotoEditorMenuType::KToneAndColor,
    [](platform::Harness&) {
        auto* tool = dynamic_cast<AdjustPhotoEditorTool*>(currentTool());
        if (!tool)
            return false;
        FilterAdjustSetter(&tool->adjustList()).setValue(KBrightness, 0.8f);
        const GLLock::Scope gl;
        tool->getGLMenu()->refreshPanels();
        tool->applyItem();
        return true;
    },
    [] {
        auto* tool = dynamic_cast<AdjustPhotoEditorTool*>(currentTool());
        return tool && tool->isBusy();
    },
};

const ToolChange kTextures{
    "Textures", PhotoEditorMenuType::KTextures,
    [](platform::Harness& harness) {
        auto* tool = dynamic_cast<TexturesPhotoEditorTool*>(currentTool());
        if (!tool)
            return false;
        {
            const GLLock::Scope gl;
            tool->selectItem(kTexture);
        }
        return support::runUntil(harness, [tool] { return !tool->loadedTextureName().empty(); }, 120s);
    },
    [] { return false; },
};

/// Brushes lays its strokes into the photo on the main thread, at the tap.
/// The stroke lies in the photo's first row of tiles, so that a refusal in
/// a later row comes after tiles with paint were laid in.
const ToolChange kBrushes{
    "Brushes", PhotoEditorMenuType::KBrushes,
    [](platform::Harness& harness) {
        auto* tool = dynamic_cast<BrushesPhotoEditorTool*>(currentTool());
        if (!tool)
            return false;
        tool->selectItem(kPaintBrush);
        harness.advance(0.5);
        testing_support::strokeThrough(harness, *app::MainViewController::controller(),
                                       testing_support::zigzagAcross(0.12));
        return tool->hasUnappliedChanges();
    },
    [] { return false; },
    "b",
};

/// Retouch: a loop lassoed round a boat with the lasso of its ring, and a
/// tap beside it that removes what is marked.
const ToolChange kRetouch{
    "Retouch", PhotoEditorMenuType::KRetouch,
    [](platform::Harness& harness) {
        app::MainViewController& controller = *app::MainViewController::controller();
        support::AppDriver driver(harness, controller);
        auto* tool = dynamic_cast<RetouchPhotoEditorTool*>(currentTool());
        if (!tool || !driver.chooseRetouchMode("Lasso"))
            return false;
        testing_support::lasso(harness, controller, {{0.2, 0.12}, {0.8, 0.12}, {0.8, 0.22}, {0.2, 0.22}, {0.2, 0.12}});
        harness.tap(testing_support::photoPoint(controller, 0.5, 0.9));
        harness.advance(0.5);
        // The removal may start a little after the tap, once the work
        // before it is written away: idle before it starts is not done.
        return support::runUntil(harness, [tool] { return tool->isProcessing() || tool->hasUnappliedChanges(); }) &&
               driver.untilIdle([tool] { return tool->isProcessing(); }) && tool->hasUnappliedChanges();
    },
    [] {
        auto* tool = dynamic_cast<RetouchPhotoEditorTool*>(currentTool());
        return tool && tool->isProcessing();
    },
    nullptr,
    true,
};

/// Clone Stamp: the source picked low in the photo, a stroke across its top.
const ToolChange kCloneStamp{
    "Clone Stamp", PhotoEditorMenuType::KClonestamp,
    [](platform::Harness& harness) {
        harness.advance(2.0);
        auto* tool = dynamic_cast<ClonestampPhotoEditorTool*>(currentTool());
        if (!tool || tool->getActiveTool() != KClonestampStamp)
            return false;
        app::MainViewController& controller = *app::MainViewController::controller();
        const auto at = [&controller](double x, double y) { return testing_support::photoPoint(controller, x, y); };
        harness.tap(at(0.5, 0.75));
        harness.advance(0.5);
        if (!tool->state().source_selected)
            return false;
        harness.press(at(0.2, 0.12));
        for (int s = 1; s <= 30; ++s) {
            harness.advance(1.0 / 60);
            harness.move(at(0.2 + 0.6 * s / 30, 0.12 + 0.04 * (s % 2)));
        }
        harness.release(at(0.8, 0.12));
        harness.advance(0.5);
        return tool->hasUnappliedChanges();
    },
    [] { return false; },
    nullptr,
    true,
};

/// Move Me: a boat lassoed, copied to a layer of its own, dragged aside and
/// merged where it lies from the object's panel, which draws it into the
/// photo before Apply. With `fillAfterCopy`, a disk that refuses undo data
/// takes the copy and fills only before the Merge. The boat is dragged
/// `drags` times before the Merge, each drag a step of its own. Without
/// `merge` the boat is left floating with its handles, for Apply to merge.
bool copyAndMergeABoat(platform::Harness& harness, bool fillAfterCopy, int drags = 1, bool merge = true)
{
    const std::shared_ptr<support::FailingUndoData> disk = support::FailingUndoData::install();
    const bool full = disk->armed();
    if (full && fillAfterCopy)
        disk->heal();
    harness.advance(1.0);
    auto* tool = dynamic_cast<MoveMePhotoEditorTool*>(currentTool());
    auto* menu = tool ? dynamic_cast<MoveMePhotoEditorGLMenu*>(tool->getGLMenu()) : nullptr;
    if (!menu)
        return false;
    app::MainViewController& controller = *app::MainViewController::controller();
    support::AppDriver driver(harness, controller);
    const auto idle = [&] { return driver.untilIdle([tool] { return tool->isProcessing(); }); };
    const auto tapPanel = [&](GLSimpleAditionalPanel* panel, const char* name) {
        GLSimpleElement* button = panel ? panel->getMenu()->findElement(name) : nullptr;
        if (button)
            harness.tap(driver.centreOf(button));
        harness.advance(0.05);
        return button != nullptr && idle();
    };
    testing_support::lasso(harness, controller, {{0.55, 0.30}, {0.70, 0.30}, {0.70, 0.40}, {0.55, 0.40}, {0.55, 0.30}});
    harness.advance(0.5);
    if (controller.editor()->performAction(PhotoEditorActionId::KHasSelection, 0, 0) != 1 ||
        !tapPanel(menu->getSelectionPanel(), "Copy to New Layer") || !tool->object() || !tool->drawsObject())
        return false;
    harness.advance(0.5);
    ui::Point from = testing_support::photoPoint(controller, 0.625, 0.35);
    for (int drag = 0; drag < drags; ++drag) {
        const ui::Point to{from.x - 160 + 60 * drag, from.y + 90 - 40 * drag};
        harness.drag(from, to, 0.4);
        harness.advance(0.5);
        if (!idle())
            return false;
        from = to;
    }
    if (!merge)
        return tool->object() && tool->drawsObject() && tool->hasUnappliedChanges();
    if (full && fillAfterCopy)
        disk->failFrom(1, true, true);
    if (!tapPanel(menu->getLayerPanel(), "Merge") || tool->object())
        return false;
    harness.advance(0.5);
    return tool->hasUnappliedChanges();
}

const ToolChange kMoveMeCopied{
    "MoveMe", PhotoEditorMenuType::KMoveMe,
    [](platform::Harness& harness) { return copyAndMergeABoat(harness, false); },
    [] {
        auto* tool = dynamic_cast<MoveMePhotoEditorTool*>(currentTool());
        return tool && tool->isProcessing();
    },
    nullptr, true, "MoveMeCopiedOnTheFullDisk", 1,  // the lasso; the copy, the drag and the Merge say no more
};

const ToolChange kMoveMeMerged{
    "MoveMe", PhotoEditorMenuType::KMoveMe,
    [](platform::Harness& harness) { return copyAndMergeABoat(harness, true); },
    kMoveMeCopied.working, nullptr, true, "MoveMeMergedOnTheFullDisk", 1,  // the Merge
};

/// Copied and dragged, and left floating: Apply merges it first.
const ToolChange kMoveMeLifted{
    "MoveMe", PhotoEditorMenuType::KMoveMe,
    [](platform::Harness& harness) { return copyAndMergeABoat(harness, false, 1, false); },
    kMoveMeCopied.working, nullptr, false, "MoveMeLifted",
};

/// Dragged about on a disk that stays full: each drag is a step the disk
/// refuses, and none of them tells it again.
const ToolChange kMoveMeDragged{
    "MoveMe", PhotoEditorMenuType::KMoveMe,
    [](platform::Harness& harness) { return copyAndMergeABoat(harness, false, 3); },
    kMoveMeCopied.working, nullptr, true, "MoveMeDraggedOnTheFullDisk", 1,  // the lasso
};

const Refusal kNoSpareTexture{"NoTextureForTheTiles", {.textureFrom = 1, .textureSide = ImageSplit::kTileSide}};
const Refusal kAtTheFirstTile{"FramebufferAtTheFirstTile", {.framebufferCheckFrom = 1}};
const Refusal kHalfway{"FramebufferHalfway", {.framebufferCheckFrom = 8}};
const Refusal kNoSpareTextureOnMain{"NoTextureForTheTiles",
                                    {.textureFrom = 1, .textureSide = ImageSplit::kTileSide, .mainThread = true}};
const Refusal kAtTheFirstTileOnMain{"FramebufferAtTheFirstTile", {.framebufferCheckFrom = 1, .mainThread = true}};
/// River boats is 5 × 4 tiles, each checked twice: the refusal comes at the
/// second row, with the first laid in.
const Refusal kHalfwayOnMain{"FramebufferHalfway", {.framebufferCheckFrom = 11, .mainThread = true}};
const Refusal kDiskStaysFull{"DiskStaysFull", {}, Disk::KStaysFull};
const Refusal kDiskFreedAfter{"DiskFreedAfter", {}, Disk::KFreedAfter};
constexpr const char* kUndoDataNotSaved = "The undo data could not be saved. Check your disk.";

class ApplyRefusals : public support::DiskRefusalTest<Case> {
public:
    bool settled(const ToolChange& change)
    {
        closeAlerts();
        return m_run.controller().backgroundTasks().busyCount() == 0 && !change.working();
    }
    void tapApply() { support::AppDriver(m_run.harness(), m_run.controller()).tapApply(); }
    /// Makes the change again and applies it, waiting for both to settle.
    void makeAndApply(const ToolChange& change)
    {
        platform::Harness& harness = m_run.harness();
        ASSERT_TRUE(change.make(harness));
        harness.advance(0.5);
        ASSERT_TRUE(support::settleUntil(harness, [&] { return settled(change); }));
        ASSERT_TRUE(m_run.controller().editor()->hasUnappliedChanges());
        ASSERT_NO_FATAL_FAILURE(tapApply());
        harness.advance(0.5);
        ASSERT_TRUE(support::settleUntil(harness, [&] { return settled(change); }));
        closeAlerts();
    }
    int historyCount()
    {
        const GLLock::Scope gl;
        return m_run.controller().editor()->getHistoryCount();
    }
};

TEST_P(ApplyRefusals, TheUserIsToldThePhotoStaysAndNoStepIsAdded)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    const Case& c = GetParam();
    const bool onDisk = c.refusal.disk != Disk::KWell;
    ASSERT_NO_FATAL_FAILURE(openTool(samples, c.change.tool, c.change.key, c.change.menu));
    platform::Harness& harness = m_run.harness();
    PhotoEditor& editor = *m_run.controller().editor();
    // The disk fills before the change, as it does under a user who goes on
    // working: the change is drawn, told once, and only its steps are lost.
    if (onDisk)
        m_disk->failFrom(1, true, true);
    ASSERT_TRUE(c.change.make(harness));
    harness.advance(0.5);
    ASSERT_TRUE(support::settleUntil(harness, [&] { return settled(c.change); }));
    ASSERT_TRUE(editor.hasUnappliedChanges());
    if (onDisk && c.change.toldWhileMade > 0) {
        closeAlerts();
        EXPECT_EQ(m_messages, std::vector<std::string>(c.change.toldWhileMade, kUndoDataNotSaved))
            << "told while the change is made, once for the run of refusals";
        EXPECT_EQ(m_run.controller().waitingCursors().progressView(), nullptr) << "no message stays up";
    }
    m_messages.clear();
    const std::vector<std::uint8_t> before = currentLayerPixels();
    const int steps = historyCount();

    const auto applyIsRefused = [&](const char* when) {
        SCOPED_TRACE(when);
        {
            std::optional<support::GLRefusals> refusals;
            if (!onDisk)
                refusals.emplace(c.refusal.plan);
            const int failures = m_disk->failures();
            ASSERT_NO_FATAL_FAILURE(tapApply());
            harness.advance(0.5);
            EXPECT_TRUE(support::settleUntil(harness, [&] { return settled(c.change); })) << "the apply ends";
            if (refusals) {
                EXPECT_GT(refusals->refused(), 0) << "GL refused the apply";
            } else {
                EXPECT_GT(m_disk->failures(), failures) << "the disk refused the apply";
            }
        }
        harness.advance(0.5);
        support::saveTestPicture(harness, "apply-refused.png");
        closeAlerts();
        ASSERT_FALSE(m_messages.empty()) << "the user is told";
        if (onDisk) {
            EXPECT_EQ(m_messages.size(), 1u) << "once";
            EXPECT_EQ(m_messages.back(), kUndoDataNotSaved);
        } else {
            EXPECT_EQ(m_messages.back(), PhotoEditorUserInterface::kChangesNotApplied);
        }
        m_messages.clear();
        EXPECT_EQ(historyCount(), steps) << "no step for a change that did not happen";
        EXPECT_TRUE(currentLayerPixels() == before) << "the photo is as it was, with the change drawn in it kept";
        EXPECT_EQ(editor.getActiveMenu(), c.change.menu) << "the tool stays";
        EXPECT_TRUE(editor.hasUnappliedChanges()) << "with its change still to apply";
        EXPECT_TRUE(applyOffered()) << "and Apply offered for it";
        EXPECT_EQ(m_run.controller().waitingCursors().progressView(), nullptr) << "no cursor or message stays up";
    };
    ASSERT_NO_FATAL_FAILURE(applyIsRefused("the first Apply"));

    if (c.refusal.disk == Disk::KStaysFull) {
        // Asked again on the same disk, the tool says it again, once, and
        // keeps the change; the main ring still opens and, with Prompt To
        // Save Changes off, leaves the tool without applying, as that
        // setting says. The roads that apply on the way out keep the tool
        // (`LeavingAfterARefusedApply`).
        ASSERT_NO_FATAL_FAILURE(applyIsRefused("Apply again on the same disk"));
        ASSERT_NO_FATAL_FAILURE(support::AppDriver(harness, m_run.controller()).chooseTool("Filters"));
        harness.advance(1.0);
        closeAlerts();
        EXPECT_EQ(editor.getActiveMenu(), PhotoEditorMenuType::KFilters) << "the tool is left";
        return;
    }

    // GL or the disk is well again: the same change applies and makes its step.
    m_disk->heal();
    m_messages.clear();
    ASSERT_NO_FATAL_FAILURE(tapApply());
    harness.advance(0.5);
    ASSERT_TRUE(support::settleUntil(harness, [&] { return settled(c.change); }));
    closeAlerts();
    EXPECT_TRUE(m_messages.empty()) << (m_messages.empty() ? "" : m_messages.front());
    EXPECT_EQ(historyCount(), steps + 1);
    if (onDisk) {
        EXPECT_FALSE(editor.hasUnappliedChanges()) << "the change is applied";
    }
    if (c.change.drawnInPhoto) {
        EXPECT_TRUE(currentLayerPixels() == before) << "the step holds the photo that showed the change";
    } else {
        EXPECT_FALSE(currentLayerPixels() == before) << "the change is in the photo";
    }
}

const Case kCases[] = {
    {kFilters, kNoSpareTexture},  {kFilters, kAtTheFirstTile},  {kFilters, kHalfway},
    {kToneAndColor, kNoSpareTexture}, {kToneAndColor, kHalfway},
    {kTextures, kAtTheFirstTile}, {kTextures, kHalfway},
    {kBrushes, kNoSpareTextureOnMain}, {kBrushes, kAtTheFirstTileOnMain}, {kBrushes, kHalfwayOnMain},
    {kRetouch, kDiskStaysFull}, {kRetouch, kDiskFreedAfter},
    {kCloneStamp, kDiskStaysFull}, {kCloneStamp, kDiskFreedAfter},
    {kMoveMeCopied, kDiskStaysFull}, {kMoveMeCopied, kDiskFreedAfter},
    {kMoveMeMerged, kDiskStaysFull}, {kMoveMeMerged, kDiskFreedAfter},
    {kMoveMeDragged, kDiskStaysFull},
};

INSTANTIATE_TEST_SUITE_P(Tools, ApplyRefusals, ::testing::ValuesIn(kCases), [](const auto& info) {
    const ToolChange& change = info.param.change;
    std::string name = std::string(change.row ? change.row : change.tool) + "_" + info.param.refusal.name;
    std::erase_if(name, [](char ch) { return ch == ' ' || ch == '&'; });
    return name;
});

/// GL refuses the framebuffers while the tool prepares its copies of the
/// photo, on every thread, and still when the change is made and applied.
class PreparationRefusals : public ApplyRefusals {};

TEST_P(PreparationRefusals, TheToolStaysAndRefusesTheChangeUntilGLIsWell)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    const Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(m_run.launch(samples / "photos" / "river_boats.jpg", 1.0, 120s));
    platform::Harness& harness = m_run.harness();
    PhotoEditor& editor = *m_run.controller().editor();
    const std::vector<std::uint8_t> before = currentLayerPixels();
    const int steps = historyCount();
    {
        const support::GLRefusals refusals(c.refusal.plan);
        ASSERT_NO_FATAL_FAILURE(support::AppDriver(harness, m_run.controller()).chooseTool(c.change.tool));
        ASSERT_EQ(editor.getActiveMenu(), c.change.menu);
        ASSERT_TRUE(c.change.make(harness));
        harness.advance(0.5);
        ASSERT_TRUE(support::settleUntil(harness, [&] { return settled(c.change); }));
        EXPECT_GT(refusals.refused(), 0) << "GL refused the preparation";
        // Filters cannot show a filter without its copies, and says so at
        // once; Tone & Color refuses at Apply.
        if (editor.hasUnappliedChanges()) {
            ASSERT_NO_FATAL_FAILURE(tapApply());
            harness.advance(0.5);
            EXPECT_TRUE(support::settleUntil(harness, [&] { return settled(c.change); })) << "the apply ends";
        }
    }
    harness.advance(0.5);
    support::saveTestPicture(harness, "preparation-refused.png");
    closeAlerts();
    ASSERT_FALSE(m_messages.empty()) << "the user is told";
    EXPECT_EQ(m_messages.back(), PhotoEditorUserInterface::kChangesNotApplied);
    EXPECT_EQ(historyCount(), steps) << "no step for a change that did not happen";
    EXPECT_TRUE(currentLayerPixels() == before) << "the photo is as it was";
    EXPECT_EQ(editor.getActiveMenu(), c.change.menu) << "the tool stays";
    EXPECT_EQ(m_run.controller().waitingCursors().progressView(), nullptr) << "no cursor stays up";

    // GL is well again: the copies are made again and the change makes its step.
    m_messages.clear();
    ASSERT_NO_FATAL_FAILURE(makeAndApply(c.change));
    EXPECT_TRUE(m_messages.empty()) << (m_messages.empty() ? "" : m_messages.front());
    EXPECT_EQ(historyCount(), steps + 1);
    EXPECT_FALSE(currentLayerPixels() == before) << "the change is in the photo";
}

const Refusal kEveryFramebuffer{"EveryFramebuffer", {.framebufferCheckFrom = 1, .everyThread = true}};

const Case kPreparationCases[] = {{kFilters, kEveryFramebuffer}, {kToneAndColor, kEveryFramebuffer}};

INSTANTIATE_TEST_SUITE_P(Tools, PreparationRefusals, ::testing::ValuesIn(kPreparationCases), [](const auto& info) {
    std::string name = std::string(info.param.change.tool) + "_" + info.param.refusal.name;
    std::erase_if(name, [](char ch) { return ch == ' ' || ch == '&'; });
    return name;
});

/// Frames: the first frame of the list, drawn over the photo until Apply.
const ToolChange kFrames{
    "Frames", PhotoEditorMenuType::KFrames,
    [](platform::Harness& harness) {
        auto* tool = dynamic_cast<BordersPhotoEditorTool*>(currentTool());
        if (!tool)
            return false;
        {
            const GLLock::Scope gl;
            tool->selectItem(1);
        }
        harness.advance(0.5);
        return tool->currentGroupIndex() == 1;
    },
    [] { return false; },
};

/// The open Magic Crop once its fill has ended; null when it does not end.
MagicCropPhotoEditorTool* magicCropAfterItsFill(platform::Harness& harness)
{
    auto* tool = dynamic_cast<MagicCropPhotoEditorTool*>(currentTool());
    if (!tool || !support::runUntil(harness, [tool] { return !tool->isFillBusy(); }, 120s))
        return nullptr;
    return tool;
}

/// Magic Crop: once its margin is filled, the frame's lower right corner
/// dragged in, a crop waiting for Apply.
const ToolChange kMagicCrop{
    "Magic Crop", PhotoEditorMenuType::KMagicCrop,
    [](platform::Harness& harness) {
        MagicCropPhotoEditorTool* tool = magicCropAfterItsFill(harness);
        if (!tool)
            return false;
        testing_support::dragCropCornerIn(harness, *app::MainViewController::controller());
        harness.advance(0.5);
        return tool->hasUnappliedChanges();
    },
    [] {
        auto* tool = dynamic_cast<MagicCropPhotoEditorTool*>(currentTool());
        return tool && tool->isFillBusy();
    },
};

/// Magic Crop: once its margin is filled, the frame's right edge dragged
/// beyond the photo, an enlargement whose margin the fill writes out.
const ToolChange kMagicCropEnlarged{
    "Magic Crop", PhotoEditorMenuType::KMagicCrop,
    [](platform::Harness& harness) {
        MagicCropPhotoEditorTool* tool = magicCropAfterItsFill(harness);
        if (!tool)
            return false;
        app::MainViewController& controller = *app::MainViewController::controller();
        harness.press(testing_support::photoPoint(controller, 1.0, 0.5));
        for (int s = 1; s <= 12; ++s) {
            harness.advance(1.0 / 60);
            harness.move(testing_support::photoPoint(controller, 1.0 + 0.15 * s / 12, 0.5));
        }
        harness.release(testing_support::photoPoint(controller, 1.15, 0.5));
        harness.advance(0.5);
        return tool->hasUnappliedChanges();
    },
    [] {
        auto* tool = dynamic_cast<MagicCropPhotoEditorTool*>(currentTool());
        return tool && tool->isFillBusy();
    },
    nullptr,
    false,
    "Magic Crop enlarged",
};

/// A road that leaves the tool, and with it runs the tool's Apply.
struct Leaving {
    const char* name;
    /// Takes the road, from the tool with its change; `other` is a tool to go to.
    std::function<void(platform::Harness&, app::MainViewController&, const char* other, bool& asked)> take;
    /// Whether the road asks first (Prompt To Save Changes on).
    bool asks = true;
};

const Leaving kLeavings[] = {
    {"AnotherToolAfterYes",
     [](platform::Harness& harness, app::MainViewController& controller, const char* other, bool& asked) {
         support::answerWhenAsked(harness, support::Answer::KYes, asked);
         support::AppDriver(harness, controller).chooseTool(other);
     }},
    {"AHistoryRowAfterYes",
     [](platform::Harness& harness, app::MainViewController& controller, const char*, bool& asked) {
         support::answerWhenAsked(harness, support::Answer::KYes, asked);
         controller.history().revertToHistoryItem(0);
     }},
    {"SaveWaitingForTheApply",
     [](platform::Harness&, app::MainViewController& controller, const char*, bool&) {
         controller.saving().SaveToLibrary();
     },
     false},
    {"TheApplyCommand",
     [](platform::Harness&, app::MainViewController& controller, const char*, bool&) {
         controller.userInterface()->performUIAction(PhotoEditorActionId::KApplyChanges, 0, 0);
     },
     false},
};

struct LeavingCase {
    ToolChange change;
    Leaving leaving;
};

void PrintTo(const LeavingCase& c, std::ostream* out) { *out << c.change.tool << "/" << c.leaving.name; }

/// On a disk that stays full, a road that leaves the tool runs its Apply,
/// which is refused: the switch (or jump, or save) is not made. The user
/// stays in the tool with the change, told once, with no cursor left up;
/// answering No to the question still leaves, dropping the change.
class LeavingAfterARefusedApply : public support::DiskRefusalTest<LeavingCase> {
public:
    bool settled(const ToolChange& change)
    {
        return m_run.controller().backgroundTasks().busyCount() == 0 && !change.working() &&
               !m_run.controller().history().isReverting();
    }
    int historyCount()
    {
        const GLLock::Scope gl;
        return m_run.controller().editor()->getHistoryCount();
    }
};

TEST_P(LeavingAfterARefusedApply, TheToolStaysWithItsChangeAndSaysSoOnce)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    const LeavingCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(openTool(samples, c.change.tool, c.change.key, c.change.menu));
    platform::Harness& harness = m_run.harness();
    app::MainViewController& controller = m_run.controller();
    PhotoEditor& editor = *controller.editor();
    m_disk->failFrom(1, true, true);
    ASSERT_TRUE(c.change.make(harness));
    harness.advance(0.5);
    ASSERT_TRUE(support::settleUntil(harness, [&] {
        closeAlerts();
        return settled(c.change);
    }));
    ASSERT_TRUE(editor.hasUnappliedChanges());
    closeAlerts();
    m_messages.clear();
    m_titles.clear();
    const std::vector<std::uint8_t> before = currentLayerPixels();
    const int steps = historyCount();
    const char* other = c.change.menu == PhotoEditorMenuType::KFilters ? "Textures" : "Filters";

    Settings::sharedSettings().setAlwaysShowUnapplidedChangesDialog(c.leaving.asks);
    bool asked = false;
    ASSERT_NO_FATAL_FAILURE(c.leaving.take(harness, controller, other, asked));
    harness.advance(0.5);
    EXPECT_TRUE(support::settleUntil(harness, [&] { return settled(c.change); })) << "nothing hangs";
    harness.advance(0.5);
    support::saveTestPicture(harness, "left-after-refused-apply.png");
    closeAlerts();
    Settings::sharedSettings().setAlwaysShowUnapplidedChangesDialog(false);
    EXPECT_EQ(asked, c.leaving.asks);
    EXPECT_GT(m_disk->failures(), 0) << "the disk refused the apply";
    if (c.change.menu == PhotoEditorMenuType::KMagicCrop) {
        // The crop says why in its own words.
        ASSERT_EQ(m_messages.size(), 1u) << "told once";
        EXPECT_NE(m_messages[0].find("disk"), std::string::npos) << m_messages[0];
    } else {
        EXPECT_EQ(m_messages, std::vector<std::string>{kUndoDataNotSaved}) << "told once";
    }
    if (std::string(c.leaving.name) == "SaveWaitingForTheApply") {
        // The one message of the save says that the photo was not saved,
        // with the apply's reason (the crop's in its own words).
        EXPECT_EQ(m_titles, std::vector<std::string>{"The photo was not saved"});
    }
    EXPECT_EQ(editor.getActiveMenu(), c.change.menu) << "the tool stays";
    EXPECT_TRUE(editor.hasUnappliedChanges()) << "with its change";
    EXPECT_EQ(historyCount(), steps) << "no step for a change that did not happen";
    if (c.change.drawnInPhoto) {
        EXPECT_TRUE(currentLayerPixels() == before) << "the change drawn in the photo is kept";
    }
    EXPECT_FALSE(controller.history().isReverting()) << "no jump waits";
    EXPECT_FALSE(controller.saving().isWaitingForApply()) << "no save waits";
    EXPECT_EQ(controller.waitingCursors().progressView(), nullptr) << "no cursor or message stays up";

    // No to the question leaves the tool, without its change.
    m_messages.clear();
    Settings::sharedSettings().setAlwaysShowUnapplidedChangesDialog(true);
    asked = false;
    support::answerWhenAsked(harness, support::Answer::KNo, asked);
    ASSERT_NO_FATAL_FAILURE(support::AppDriver(harness, controller).chooseTool(other));
    harness.advance(1.0);
    EXPECT_TRUE(support::settleUntil(harness, [&] { return settled(c.change); }));
    closeAlerts();
    Settings::sharedSettings().setAlwaysShowUnapplidedChangesDialog(false);
    EXPECT_TRUE(asked);
    EXPECT_NE(editor.getActiveMenu(), c.change.menu) << "No leaves the tool";
    EXPECT_EQ(historyCount(), steps);
}

std::vector<LeavingCase> leavingCases()
{
    std::vector<LeavingCase> cases;
    for (const ToolChange* change : {&kFilters, &kToneAndColor, &kTextures, &kBrushes, &kFrames, &kMagicCrop,
                                     &kMagicCropEnlarged, &kRetouch, &kCloneStamp, &kMoveMeCopied})
        for (const Leaving& leaving : kLeavings)
            cases.push_back({*change, leaving});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Tools, LeavingAfterARefusedApply, ::testing::ValuesIn(leavingCases()), [](const auto& info) {
    const ToolChange& change = info.param.change;
    std::string name = std::string(change.row ? change.row : change.tool) + "_" + info.param.leaving.name;
    std::erase_if(name, [](char ch) { return ch == ' ' || ch == '&'; });
    return name;
});

/// One of the session's documents as it lies on the disk.
std::string sessionDocumentOnDisk(const char* name)
{
    const auto directory = UndoDataManager::instance().getSessionDirectory();
    if (!directory)
        return {};
    std::ifstream in(*directory / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The session's main document as it lies on the disk.
std::string mainDocumentOnDisk() { return sessionDocumentOnDisk("main.xml"); }

/// Whether the session on the disk holds what the window shows: the main
/// document the program last printed, with nothing left waiting to be written.
bool sessionOnDiskIsTheWindows()
{
    std::string shown;
    {
        const GLLock::Scope gl;
        const auto* sessions = dynamic_cast<SessionManagerImpl*>(SessionManagerImpl::instance());
        if (!sessions)
            return false;
        shown = sessions->mainText();
    }
    return UndoDataManager::instance().cachedEntryCount() == 0 && mainDocumentOnDisk() == shown;
}

/// A change made with room on the disk, before the disk fills.
class ChangeMadeWithRoom : public ApplyRefusals {
public:
    /// Opens the tool and makes `change`, waiting until it is in the
    /// session on the disk; the messages so far are forgotten.
    void makeWithRoom(const std::filesystem::path& samples, const ToolChange& change)
    {
        ASSERT_NO_FATAL_FAILURE(openTool(samples, change.tool, change.key, change.menu));
        platform::Harness& harness = m_run.harness();
        ASSERT_TRUE(change.make(harness));
        harness.advance(0.5);
        ASSERT_TRUE(support::settleUntil(harness, [&] { return settled(change); }));
        ASSERT_TRUE(m_run.controller().editor()->hasUnappliedChanges());
        ASSERT_TRUE(support::runUntil(harness, [] { return sessionOnDiskIsTheWindows(); }));
        closeAlerts();
        m_messages.clear();
        m_titles.clear();
    }
};

/// The change is made with room on the disk, which fills at its Apply: the
/// step's own files fail behind the Apply, which the window shows as done.
/// The session keeps the step before until those files are written; once
/// the disk has room again they are, with nothing else done, and the session
/// records the step the window shows. The disk is told once, and later
/// changes apply as before.
class StepFilesFailBehind : public ChangeMadeWithRoom {};

TEST_P(StepFilesFailBehind, TheSessionRecordsTheStepOnceTheDiskHasRoom)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    const Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(makeWithRoom(samples, c.change));
    platform::Harness& harness = m_run.harness();
    PhotoEditor& editor = *m_run.controller().editor();
    const int steps = historyCount();

    m_disk->failFrom(1, true, true);
    const std::string before = mainDocumentOnDisk();
    ASSERT_NO_FATAL_FAILURE(tapApply());
    harness.advance(0.5);
    ASSERT_TRUE(support::settleUntil(harness, [&] { return settled(c.change); }));
    closeAlerts();
    EXPECT_EQ(m_messages, std::vector<std::string>{kUndoDataNotSaved}) << "told once";
    m_messages.clear();
    EXPECT_EQ(historyCount(), steps + 1) << "the window shows the step";
    EXPECT_FALSE(editor.hasUnappliedChanges());
    EXPECT_EQ(m_run.controller().waitingCursors().progressView(), nullptr) << "no cursor stays up";

    // While the disk stays full the failed files are tried again, saying
    // nothing more, and the session keeps the step before: it never names
    // files that are not there.
    const int failures = m_disk->failures();
    EXPECT_TRUE(support::runUntil(harness, [&] { return m_disk->failures() > failures; }, 20s)) << "tried again";
    closeAlerts();
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
    EXPECT_TRUE(mainDocumentOnDisk() == before) << "the session keeps the step before";

    // Room again, and nothing else done: the step reaches the session.
    m_disk->heal();
    EXPECT_TRUE(support::runUntil(harness, [] { return sessionOnDiskIsTheWindows(); }, 90s))
        << "the session records the step the window shows";
    EXPECT_TRUE(mainDocumentOnDisk() != before);

    // The next change applies as any other, and says nothing.
    ASSERT_NO_FATAL_FAILURE(makeAndApply(c.change));
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
    EXPECT_EQ(historyCount(), steps + 2);
    EXPECT_FALSE(editor.hasUnappliedChanges());
    EXPECT_TRUE(support::runUntil(harness, [] { return sessionOnDiskIsTheWindows(); }));
}

const Refusal kDiskFullAtApply{"DiskFullAtApply", {}, Disk::KStaysFull};

const Case kStepFilesCases[] = {{kRetouch, kDiskFullAtApply}, {kCloneStamp, kDiskFullAtApply}};

INSTANTIATE_TEST_SUITE_P(Tools, StepFilesFailBehind, ::testing::ValuesIn(kStepFilesCases), [](const auto& info) {
    std::string name = std::string(info.param.change.tool) + "_" + info.param.refusal.name;
    std::erase_if(name, [](char ch) { return ch == ' ' || ch == '&'; });
    return name;
});

/// The work as the user sees it: the photo's own tiles and, in Move Me,
/// where the lifted object lies.
struct Work {
    std::vector<std::uint8_t> photo;
    std::optional<std::array<float, 16>> object;
    bool operator==(const Work&) const = default;
};

Work currentWork(PhotoEditor& editor)
{
    Work work{flowtest::readLayer(*editor.getLayer(0)).rgba, std::nullopt};
    if (auto* moveMe = dynamic_cast<MoveMePhotoEditorTool*>(currentTool()); moveMe && moveMe->object()) {
        const GLLock::Scope gl;
        work.object.emplace();
        std::copy_n(moveMe->object()->getMatrix()->matr, 16, work.object->begin());
    }
    return work;
}

/// Whether the session on the disk holds what the window shows, the tool's
/// own document too.
bool wholeSessionOnDiskIsTheWindows()
{
    if (!sessionOnDiskIsTheWindows())
        return false;
    const GLLock::Scope gl;
    const auto* sessions = dynamic_cast<SessionManagerImpl*>(SessionManagerImpl::instance());
    return sessions && sessionDocumentOnDisk("active.xml") == sessions->activeText();
}

/// The change is made with room on the disk, which is full when the photo
/// is saved: the save waits for the tool's Apply, which the disk refuses.
/// The user reads once that the photo was not saved and why; the photo,
/// the tool's change and its steps stay as they were, so that once the
/// disk has room again Undo and Redo walk them, and the session on the
/// disk is the one the window shows.
class ASaveRefusedAtItsApply : public ChangeMadeWithRoom {};

TEST_P(ASaveRefusedAtItsApply, LeavesTheWorkAsItWasWithItsUndoSteps)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    const Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(makeWithRoom(samples, c.change));
    platform::Harness& harness = m_run.harness();
    app::MainViewController& controller = m_run.controller();
    PhotoEditor& editor = *controller.editor();
    const Work before = currentWork(editor);
    const int steps = historyCount();
    const std::string activeBefore = sessionDocumentOnDisk("active.xml");

    m_disk->failFrom(1, !c.refusal.atTheCall, true);
    controller.saving().SaveToLibrary();
    harness.advance(0.5);
    EXPECT_TRUE(support::settleUntil(harness, [&] { return settled(c.change); })) << "nothing hangs";
    harness.advance(0.5);
    support::saveTestPicture(harness, "save-refused-at-apply.png");
    closeAlerts();
    EXPECT_GT(m_disk->failures(), 0) << "the disk refused the apply";
    EXPECT_EQ(m_titles, std::vector<std::string>{"The photo was not saved"}) << "told once";
    EXPECT_EQ(m_messages, std::vector<std::string>{kUndoDataNotSaved});
    EXPECT_FALSE(controller.saving().isWaitingForApply()) << "no save waits";
    EXPECT_EQ(historyCount(), steps) << "no step for a change that did not happen";
    EXPECT_EQ(editor.getActiveMenu(), c.change.menu) << "the tool stays";
    EXPECT_TRUE(editor.hasUnappliedChanges()) << "with its change";
    EXPECT_TRUE(currentWork(editor) == before) << "the photo and the lifted object are as they were";
    EXPECT_EQ(sessionDocumentOnDisk("active.xml"), activeBefore) << "the session keeps the tool as it was";
    EXPECT_EQ(controller.waitingCursors().progressView(), nullptr) << "no cursor or message stays up";

    // Room again: the steps of the change are all there to walk.
    m_disk->heal();
    m_messages.clear();
    harness.key(ui::Key::KLetter, ui::KControlModifier, "z");
    harness.advance(1.0);
    ASSERT_TRUE(support::settleUntil(harness, [&] { return settled(c.change); }));
    closeAlerts();
    EXPECT_TRUE(m_messages.empty()) << "Undo: " << (m_messages.empty() ? "" : m_messages.front());
    EXPECT_EQ(editor.getActiveMenu(), c.change.menu) << "Undo stays in the tool";
    if (c.change.drawnInPhoto || before.object) {
        EXPECT_FALSE(currentWork(editor) == before) << "Undo takes the last step back";
    }
    if (before.object) {
        EXPECT_TRUE(currentWork(editor).object.has_value()) << "the object still floats before its drag";
    }
    m_messages.clear();
    harness.key(ui::Key::KLetter, ui::KControlModifier | ui::KShiftModifier, "z");
    harness.advance(1.0);
    ASSERT_TRUE(support::settleUntil(harness, [&] { return settled(c.change); }));
    closeAlerts();
    EXPECT_TRUE(m_messages.empty()) << "Redo: " << (m_messages.empty() ? "" : m_messages.front());
    EXPECT_TRUE(currentWork(editor) == before) << "Redo makes it again";
    EXPECT_TRUE(support::runUntil(harness, [] { return wholeSessionOnDiskIsTheWindows(); }, 60s))
        << "the session on the disk is the one the window shows";
}

const Refusal kDiskFullAtTheCall{"DiskFullAtTheCall", {}, Disk::KStaysFull, true};

const Case kSaveRefusedCases[] = {
    {kMoveMeLifted, kDiskFullAtApply}, {kMoveMeLifted, kDiskFullAtTheCall}, {kBrushes, kDiskFullAtTheCall},
    {kFilters, kDiskFullAtTheCall},
    {kToneAndColor, kDiskFullAtTheCall}, {kTextures, kDiskFullAtTheCall}, {kFrames, kDiskFullAtTheCall},
};

INSTANTIATE_TEST_SUITE_P(Tools, ASaveRefusedAtItsApply, ::testing::ValuesIn(kSaveRefusedCases), [](const auto& info) {
    std::string name = std::string(info.param.change.row ? info.param.change.row : info.param.change.tool) + "_" +
                       info.param.refusal.name;
    std::erase_if(name, [](char ch) { return ch == ' ' || ch == '&'; });
    return name;
});

}  // namespace
