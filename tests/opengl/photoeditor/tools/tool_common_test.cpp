/*
 * Checks the behaviour that tools inherit from the common base: undo steps, taps, strokes,
 * pinches, scheduled commits, usage events, session storage and the tool factory. A small tool
 * with a one-number state counts the callbacks it gets, and a host records background tasks and
 * usage events instead of running or sending them. The fixture makes the tool but leaves attach()
 * to each test, because some values must be set before it. Time is the editor's m_time, which the
 * tests set by hand, so touches can be placed exactly without waiting.
 */
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/editor/editor_fixture.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/session/session_document.h"
#include "opengl/photoeditor/session/session_storage_impl.h"
#include "opengl/photoeditor/tools/desktop_photo_editor_tool.h"
#include "opengl/photoeditor/tools/photo_editor_tool_common.h"
#include "opengl/photoeditor/tools/tool_factory.h"

#include <gtest/gtest.h>

namespace editortest {
namespace {

// The smallest state an undo step can carry: one number that the tests change through level() and
// find again after undo, redo and loading. Its default of 0 is what a full undo has to return to.
struct SampleState {
    int level = 0;
    static const char* typeName() { return "TToolTestState"; }
    // Serves both saving and loading; the storage's mode decides whether level is written or read.
    void serialize(SessionStorage* storage) { serializeValue(storage, "level", level); }
    bool operator==(const SampleState&) const = default;
};

/// A tool whose drawing is nothing and whose strokes start with the first touch.
class SampleTool final : public TPhotoEditorToolWithState<SampleState> {
public:
    bool canActivate(PhotoEditor*) override { return true; }
    void drawImage(bool) override {}
    double onAction(PhotoEditorActionId, double, double) override { return kActionNotTaken; }
    void onSingleTap() override { ++singleTaps; }
    void beginGesture(int touchId) override
    {
        PhotoEditorToolCommon::beginGesture(touchId);
        // With strokes off, touches stay taps and pinches, which the tap and pinch tests rely on.
        if (strokes && touchId == m_firstTouch.id)
            setDrawing(true);
    }
    void processPinch(int touchId) override
    {
        // Counts the moves that get through to the gesture. Moves that the base drops never arrive
        // here, and a one-finger stroke comes this way too.
        ++pinchSteps;
        PhotoEditorToolCommon::processPinch(touchId);
    }
    void onStateChanged() override { ++stateChanges; }

    int& level() { return m_state.level; }
    using PhotoEditorToolCommon::m_usageEventName;
    using PhotoEditorToolCommon::m_usageParameters;
    using PhotoEditorToolCommon::m_usageParametersReady;
    using PhotoEditorToolCommon::freeTextureMemory;

    bool strokes = false;
    int singleTaps = 0;
    int pinchSteps = 0;
    int stateChanges = 0;
};

/// Records background commits and usage events.
class RecordingHost final : public TestHost {
public:
    using TestHost::TestHost;
    // The task is only noted, so a commit stays pending until the test runs it through
    // performAction().
    void createBackgroundThreadWithGLContext(PhotoEditorActionId task, PhotoEditorActionId, double a, double b, double,
                                             double) override
    {
        background.push_back({task, a, b});
    }
    void logUsageEvent(UsageEventKind kind, const std::string& name,
                       const std::map<std::string, std::string>* params) override
    {
        // The map is copied because the pointer is only lent for the call. A null pointer becomes
        // an empty optional, which keeps "no parameters" apart from an empty map.
        usage.push_back({kind, name, params ? std::optional(*params) : std::nullopt});
    }
    struct Task {
        PhotoEditorActionId id;
        double a, b;
    };
    struct Usage {
        UsageEventKind kind;
        std::string name;
        std::optional<std::map<std::string, std::string>> params;
    };
    std::vector<Task> background;
    std::vector<Usage> usage;
};

class ToolBase : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (IsSkipped())
            return;
        registerDocumentCreators();
        registerUndoCreators();
        // The factory is shared by the whole process while SetUp() runs for each test, so the
        // state's creator is registered only the first time.
        if (!SerializeFactoryImpl::instance()->isRegistered(TPhotoEditorToolState<SampleState>::staticTypeName()))
            SerializeFactoryImpl::instance()->registerFactory(
                std::make_unique<PhotoEditorToolStateCreator<SampleState>>());
        auto host = std::make_unique<RecordingHost>(*m_store);
        // Non-owning; m_host takes over the object on the next line and keeps it alive for the
        // test.
        m_recording = host.get();
        m_host = std::move(host);
        m_editor->setUserInterface(m_host.get());
        loadPicture(noise(600, 400, 3), 600, 400);
        m_gl.emplace();
        m_tool = std::make_unique<SampleTool>();
    }
    void TearDown() override
    {
        // The tool goes first, while the GL lock is still held and the editor still exists.
        m_tool.reset();
        m_gl.reset();
        EditorTest::TearDown();
    }

    void touch(int x, int y, TouchPhase phase, int id = 1) { m_tool->onTouch(m_display.get(), x, y, phase, id); }
    // Press and release share one clock time and one place, so neither duration nor movement can
    // turn the tap into something else.
    void tap(int x, int y)
    {
        touch(x, y, TouchPhase::KBegan);
        touch(x, y, TouchPhase::KEnded);
    }
    void at(double seconds) { m_editor->m_time = seconds; }

    RecordingHost* m_recording = nullptr;
    std::optional<GLLock::Scope> m_gl;
    std::unique_ptr<SampleTool> m_tool;
};

TEST_F(ToolBase, AttachStartsTheQueueAndDetachWithoutKeepingRevertsTheDocument)
{
    EXPECT_TRUE(m_tool->isClean());
    ASSERT_TRUE(m_tool->attach(m_editor));
    EXPECT_FALSE(m_tool->hasChanges());
    EXPECT_TRUE(m_tool->isClean());

    ImageSplit* split = m_editor->getLayer(0)->getImageSplit();
    // Covers a 512 by 400 part of the 600 by 400 picture, which contains the whole patch written
    // below at 20 to 59.
    std::vector<std::uint8_t> before(512 * 400 * 4);
    split->readRect(before.data(), 0, 0, 512, 400, 0, false);
    std::vector<std::uint8_t> patch = noise(40, 40, 9);
    // Pixels and state are both changed before the commit, so one step has to carry both.
    split->writeRect(patch.data(), 20, 20, 40, 40, 0, false, nullptr, false);
    m_tool->level() = 4;
    m_tool->commitChanges(0, 0);
    EXPECT_TRUE(m_tool->hasChanges());
    EXPECT_FALSE(m_tool->isClean());
    // The pair reads as undo possible, redo possible.
    EXPECT_EQ(m_host->undoRedo, std::make_pair(true, false));

    m_tool->undo(false);
    EXPECT_EQ(m_host->undoRedo, std::make_pair(false, true));
    EXPECT_EQ(m_tool->level(), 0);
    m_tool->redo(false);
    EXPECT_EQ(m_host->undoRedo, std::make_pair(true, false));
    EXPECT_EQ(m_tool->level(), 4);

    // A change made while the tool was away becomes a step at the next attach.
    m_tool->detach(true);
    m_tool->level() = 5;
    m_tool->attach(m_editor);
    EXPECT_EQ(m_tool->getUndoQueue().getRecordCount(), 3);

    // Passing false gives up everything since the first attach: the picture's pixels and the
    // tool's own level both go back, although the tool was detached with true in between.
    m_tool->detach(false);
    std::vector<std::uint8_t> after(before.size());
    m_editor->getLayer(0)->getImageSplit()->readRect(after.data(), 0, 0, 512, 400, 0, false);
    EXPECT_EQ(after, before);
    EXPECT_EQ(m_tool->level(), 0);
    EXPECT_GE(m_tool->stateChanges, 1);
}

TEST_F(ToolBase, TwoQuickTapsToggleOneToOneAndFitAndALateSecondTapStartsAnewPair)
{
    m_tool->attach(m_editor);
    // Scales are 16.16 fixed point: 0x8000 is one half, 0x10000 is one to one.
    m_editor->setImageScale(0x8000);
    at(10.0);
    tap(300, 200);
    // The second tap comes 0.3 s after the first, close enough to make a pair.
    at(10.3);
    tap(300, 200);
    EXPECT_EQ(m_editor->getImageScale(), 0x10000);

    at(20.0);
    tap(300, 200);
    at(20.8);  // too late: a new first tap
    tap(300, 200);
    EXPECT_EQ(m_editor->getImageScale(), 0x10000);
    // Only 0.2 s after the tap at 20.8, which had become a first tap, so these two form the pair.
    // Since the picture is already at one to one, the pair now fits it.
    at(21.0);
    tap(300, 200);
    EXPECT_NE(m_editor->getImageScale(), 0x10000) << "fitted again";
}

TEST_F(ToolBase, ASingleShortTapIsReportedOnceAfterHalfASecond)
{
    m_tool->attach(m_editor);
    at(5.0);
    touch(100, 100, TouchPhase::KBegan);
    at(5.1);
    touch(100, 100, TouchPhase::KEnded);
    // The tap is reported from needsRedraw(), not by a timer. At 5.4 less than half a second has
    // passed since press and release, at 5.7 more than that since both; the second call at 5.7
    // must not report it again.
    at(5.4);
    m_tool->needsRedraw();
    EXPECT_EQ(m_tool->singleTaps, 0);
    at(5.7);
    m_tool->needsRedraw();
    m_tool->needsRedraw();
    EXPECT_EQ(m_tool->singleTaps, 1);
}

TEST_F(ToolBase, AFingerStrokeDropsItsFirstSmallMovesButAPointerStrokeStartsAtOnce)
{
    m_tool->attach(m_editor);
    m_tool->strokes = true;
    for (bool pointer : {false, true}) {
        m_editor->m_pointerTouches = pointer;
        m_tool->pinchSteps = 0;
        // The passes start ten seconds apart, so the second stroke has nothing to do with the
        // touches of the first.
        at(pointer ? 40.0 : 30.0);
        touch(100, 100, TouchPhase::KBegan);
        ASSERT_TRUE(m_tool->isDrawing());
        at(m_editor->m_time + 0.05);
        touch(104, 100, TouchPhase::KMoved);
        // A move of 4 pixels after 0.05 s is dropped for a finger but counts for a pointer. The
        // next one, 0.35 s after the touch, counts for both, which gives 1 and 2 steps.
        EXPECT_EQ(m_tool->pinchSteps, pointer ? 1 : 0) << pointer;
        at(m_editor->m_time + 0.3);
        touch(108, 100, TouchPhase::KMoved);
        EXPECT_EQ(m_tool->pinchSteps, pointer ? 2 : 1) << pointer;
        touch(108, 100, TouchPhase::KEnded);
    }
}

TEST_F(ToolBase, APinchStaysAtOneToOneInsideTheSnapBandButPans)
{
    m_tool->attach(m_editor);
    m_editor->setImageScale(0x10000);
    const int shiftX = m_editor->getImageShiftX();
    touch(400, 300, TouchPhase::KBegan, 1);
    // The fingers start 200 pixels apart with their centre at x 500; the moves below are measured
    // against that.
    touch(600, 300, TouchPhase::KBegan, 2);
    // 2 % wider, the centre moved right by 2: inside [100, 102.9].
    touch(604, 300, TouchPhase::KMoved, 2);
    EXPECT_EQ(m_editor->getImageScale(), 0x10000);
    // The centre went from 500 to 502, and the picture follows it even though the zoom is held.
    EXPECT_NE(m_editor->getImageShiftX(), shiftX);
    // Far out of the band: the zoom follows.
    touch(780, 300, TouchPhase::KMoved, 2);
    // The distance is now 380, which is 1.9 times the starting 200.
    EXPECT_GT(m_editor->getImageScale(), 0x10000);
}

TEST_F(ToolBase, AScheduledCommitPacksItsProgressRangeAndCommitsOnlyWhileScheduled)
{
    m_tool->attach(m_editor);
    m_tool->level() = 2;
    m_tool->scheduleCommit(0.25, 0.75);
    ASSERT_EQ(m_recording->background.size(), 1u);
    // A copy, so that it stays valid if the host records more tasks.
    const auto task = m_recording->background[0];
    EXPECT_EQ(task.id, PhotoEditorActionId::KScheduledCommit);
    // The range travels in ten-thousandths, start in the high half and end in the low one: 2500 *
    // 65536 + 7500 = 163847500. The largest value, 10000, fits into 16 bits.
    EXPECT_EQ(static_cast<std::uint32_t>(task.b), 2500u * 65536u + 7500u);

    m_tool->performAction(PhotoEditorActionId::KScheduledCommit, task.a, task.b);
    EXPECT_EQ(m_tool->getUndoQueue().getRecordCount(), 1);
    m_tool->performAction(PhotoEditorActionId::KScheduledCommit, 0, 0);
    // Gives a further commit something to record, so that an unchanged count shows the action was
    // ignored and not merely empty.
    m_tool->level() = 3;
    m_tool->performAction(PhotoEditorActionId::KScheduledCommit, task.a, task.b);
    EXPECT_EQ(m_tool->getUndoQueue().getRecordCount(), 1) << "no commit is scheduled any more";
}

TEST_F(ToolBase, UsageEventsGoWithoutParametersOrWithReadyOnes)
{
    // Has to be set before attach(), which sends the start event under this name.
    m_tool->m_usageEventName = "Tool";
    m_tool->attach(m_editor);
    ASSERT_EQ(m_recording->usage.size(), 1u);
    EXPECT_EQ(m_recording->usage[0].kind, UsageEventKind::KTimedStart);
    EXPECT_FALSE(m_recording->usage[0].params);

    m_tool->m_usageParameters["size"] = PEData(std::string("12"));
    m_tool->detach(true);
    EXPECT_EQ(m_recording->usage.size(), 1u) << "parameters not marked ready are not sent";
    // The event is still open after the detach, so marking the parameters ready lets
    // endUsageEvent() send it with them.
    m_tool->m_usageParametersReady = true;
    m_tool->endUsageEvent();
    ASSERT_EQ(m_recording->usage.size(), 2u);
    EXPECT_EQ(m_recording->usage[1].params->at("size"), "12");
}

TEST_F(ToolBase, FreeingTextureMemoryWithEnoughMemoryReleasesNothing)
{
    m_tool->attach(m_editor);
    const int textures = m_editor->getTextureCount();
    // 4294967295 - 1000 = 4294966295 does not fit into an int, so the expected value is the limit,
    // 2147483647.
    EXPECT_EQ(m_tool->freeTextureMemory(1000), static_cast<int>(std::min<std::int64_t>(0xFFFFFFFFll - 1000, INT32_MAX)));
    EXPECT_EQ(m_editor->getTextureCount(), textures);
}

TEST_F(ToolBase, ALoadedToolKeepsItsStepsAndTakesSubTool16WithoutTheKey)
{
    m_tool->attach(m_editor);
    m_tool->level() = 7;
    m_tool->commitChanges(0, 0);

    session::SessionRegistry registry;
    auto main = session::SessionDocument::createEmpty();
    auto active = session::SessionDocument::createEmpty();
    MainSessionStorage mainRoot(main, registry);
    ActiveSessionStorage activeRoot(active, registry);
    activeRoot.serializeObject("ActiveMenu", m_tool.get(), false);
    std::string text = active->print();
    // The text searched for ends in a space so that a longer element name cannot match. The
    // replacement has the same 13 characters and only renames the element, so the loader no longer
    // finds the key.
    const auto key = text.find("<active_tool ");
    // replace() throws when given npos, so the test has to stop here if the key is absent.
    ASSERT_NE(key, std::string::npos) << text;
    text.replace(key, 13, "<other_value ");

    // Loading gets a registry and documents of its own, so nothing can be taken over from the
    // saving side except through the text.
    session::SessionRegistry loadRegistry;
    auto mainBack = session::SessionDocument::createEmpty();
    auto activeBack = session::SessionDocument::parse(text);
    MainSessionStorage mainLoad(mainBack, loadRegistry);
    ActiveSessionStorage activeLoad(activeBack, loadRegistry);
    // Must come before serializeObject(), which otherwise would save the empty tool instead of
    // filling it.
    activeLoad.setLoading(true);
    SampleTool loaded;
    activeLoad.serializeObject("ActiveMenu", &loaded, false);
    loadRegistry.clearAll();

    EXPECT_EQ(loaded.getActiveTool(), 16);
    EXPECT_EQ(loaded.getUndoQueue().getRecordCount(), 1);
    // The test never calls attach() on the loaded tool, yet its stored step takes level from 7
    // back to 0 and the host hears of the new undo state.
    loaded.undo(false);
    EXPECT_EQ(loaded.level(), 0);
    EXPECT_EQ(m_host->undoRedo, std::make_pair(false, true));
}

}  // namespace
}  // namespace editortest

namespace editortest {
namespace {

TEST_F(ToolBase, TheFactoryMakesRegisteredToolsByMenuTypeAndNothingElse)
{
    // A factory of its own: the process-wide one holds the tools that other
    // tests of this process registered, and they rely on them staying.
    BrelvoToolFactory factory;
    EXPECT_EQ(factory.createTool(PhotoEditorMenuType::KRetouch), nullptr) << "a tool nobody registered";
    factory.registerTool(PhotoEditorMenuType::KDesktop, [] { return std::make_unique<SampleTool>(); });
    // The maker is called anew for a request, and the returned tool belongs to the caller, which
    // drops it right here.
    EXPECT_NE(factory.createTool(PhotoEditorMenuType::KDesktop), nullptr);
    EXPECT_NE(factory.createTool(PhotoEditorMenuType::KNone), nullptr) << "no menu yet is the desktop";
    EXPECT_EQ(factory.createTool(PhotoEditorMenuType::KRetouch), nullptr);
    factory.registerTool(PhotoEditorMenuType::KDesktop, nullptr);
    EXPECT_EQ(factory.createTool(PhotoEditorMenuType::KDesktop), nullptr) << "an empty maker takes the type out";
    // KNone is served by the desktop's entry, so it goes away together with it.
    EXPECT_EQ(factory.createTool(PhotoEditorMenuType::KNone), nullptr);

    // The process-wide factory's door takes only menu types.
    registerToolCreators();
    EXPECT_NE(createTool(static_cast<int>(PhotoEditorMenuType::KDesktop)), nullptr);
    // Numbers just past either end of the menu types give null instead of being cast to a type
    // that does not exist.
    EXPECT_EQ(createTool(kLastMenuType + 1), nullptr);
    EXPECT_EQ(createTool(-1), nullptr);
}

}  // namespace
}  // namespace editortest
