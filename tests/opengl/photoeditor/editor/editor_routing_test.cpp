/*
 * Checks where the editor sends actions, touches, history questions and GL events as menus open,
 * close and fail. A RecordingFactory gives the editor tools that write each noted call as
 * "name:call" into one shared log, and the tests compare that log with the editor's state and the
 * host's counters. Hooks on the tools let a test answer an action, or call back into the editor
 * from inside a switch. The last two tests add worker threads, where the GL lock and the tools'
 * pin counts decide who waits for whom.
 */
#include "opengl/photoeditor/editor/editor_fixture.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/photo_editor_tool.h"
#include "opengl/photoeditor/photo_editor_tool_factory.h"

#include <gtest/gtest.h>

#include "opengl/photoeditor/bound_worker_action.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

namespace editortest {
namespace {

using enum PhotoEditorActionId;
using Type = PhotoEditorMenuType;

/// What every tool of a test did, in order: "name:call". Workers write to
/// it too; it is read once they are done.
struct CallLog {
    std::mutex mutex;
    std::vector<std::string> calls;
    // Matches the whole text: "tool3:detach" does not find "tool3:detach(keep)". The lookups take
    // no lock, so no worker may still be writing.
    bool has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
    int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

/// A tool that records what the editor asks of it.
class RecordingTool : public PhotoEditorTool, public HistoryProvider {
public:
    // The log is held by reference and written to even by the destructor, so it must outlive the
    // tool.
    RecordingTool(std::string name, CallLog& log) : m_name(std::move(name)), m_log(log) {}
    ~RecordingTool() override { note("deleted"); }

    const std::string& getTypeName() const override { return m_name; }
    void serialize(SessionStorage*) override {}

    bool canActivate(PhotoEditor*) override { return true; }
    bool attach(PhotoEditor* editor) override
    {
        m_editor = editor;
        // Noted before the possible throw, so a failed start counts as an attach in the log too.
        note("attach");
        if (startFails)
            throw PEMemoryError("the tool's framebuffer could not be made");
        return true;
    }
    void detach(bool keepChanges) override
    {
        note(keepChanges ? "detach(keep)" : "detach");
        // The hook runs before the wait, while the tool is still whole and can send actions
        // through the editor.
        if (onDetach)
            onDetach();
        // As the tool base does: leaving waits for the long actions bound to the tool.
        GLLock::waitReleasingLock([this] {
            std::unique_lock lock(m_pinMutex);
            // The condition is tested first, so with no pins this returns at once, and a spurious
            // wake-up goes back to waiting.
            m_unpinned.wait(lock, [this] { return m_pins == 0; });
        });
    }
    void beginWorkerAction() override
    {
        const std::lock_guard lock(m_pinMutex);
        // A count rather than a flag, because several actions can be bound to or running in one
        // tool at the same time.
        ++m_pins;
    }
    void endWorkerAction() override
    {
        const std::lock_guard lock(m_pinMutex);
        --m_pins;
        // Notified with the mutex still held: the waiting detach cannot return, and the tool
        // cannot be deleted, until this call on the condition variable is over.
        m_unpinned.notify_all();
    }
    bool hasUnappliedChanges() override { return unapplied; }
    void onMemoryWarning() override { note("memory"); }
    void onGLContextLost() override { note("lost"); }
    void onGLContextCreated() override { note("created"); }
    void onLayerRemoved(int) override { note("layerRemoved"); }
    void onCurrentLayerChanged() override { note("layerChanged"); }
    void onLayerArraySwapped() override { note("swapped"); }
    void setInterfaceOrientation(int) override {}
    void showOriginal(bool show) override { note(show ? "original" : "edited"); }
    bool needsRedraw() override { return wantsFrame; }
    void draw(GLDisplay*) override { note("draw"); }
    void onIdle() override { note("idle"); }
    bool onTouch(GLDisplay*, int, int, TouchPhase, int) override
    {
        // Noted whether or not the touch is then taken, so the log shows that the touch got this
        // far.
        note("touch");
        return takesTouches;
    }
    void undo(bool) override { note("undo"); }
    void redo(bool) override { note("redo"); }
    double performAction(PhotoEditorActionId id, double a, double b) override
    {
        // The log carries the action's number, not its name: KSetRetouchMode appears as "action26"
        // and KRunRetouch as "action28".
        note("action" + std::to_string(toInt(id)));
        if (onAction)
            return onAction(id, a, b);
        // Without a hook the tool declines, which lets the editor offer the action to the next
        // one.
        return kActionNotTaken;
    }
    void commitToHistory(const std::string&, double, double) override
    {
        // Records the document's modified state at the moment of the commit, which a test could
        // not see afterwards. A tool that was never attached has no editor and logs
        // "commit(saved)".
        note(m_editor && m_editor->isImageModified() ? "commit(modified)" : "commit(saved)");
    }
    void updateUndoRedoState() override { note("undoRedoState"); }
    void clearHistory() override { note("clearHistory"); }
    void saveActiveState() override { note("saveActive"); }
    PhotoEditorGLMenu* getGLMenu() const override { return nullptr; }

    // A fixed history of three steps, 0 to 2, with the last one current. The tests rely on these
    // numbers when they revert.
    int getHistoryCount() override { return 3; }
    bool getHistoryItem(int index, HistoryItem& item) override
    {
        item.caption = "step " + std::to_string(index);
        return index < 3;
    }
    int getCurrentHistoryIndex() override { return 2; }
    bool revertToHistoryItem(int) override { return true; }

    bool takesTouches = false;
    bool wantsFrame = false;
    /// The start throws halfway, as when GL refuses the tool's framebuffer.
    bool startFails = false;
    bool unapplied = false;
    std::function<double(PhotoEditorActionId, double, double)> onAction;
    std::function<void()> onDetach;

private:
    void note(const std::string& call)
    {
        // Held just for the push. Hooks run after the lock is gone, so a hook that makes the
        // editor call this tool again can note that call without locking the mutex twice.
        const std::lock_guard lock(m_log.mutex);
        m_log.calls.push_back(m_name + ":" + call);
    }

    std::string m_name;
    CallLog& m_log;
    PhotoEditor* m_editor = nullptr;
    std::mutex m_pinMutex;
    std::condition_variable m_unpinned;
    // Guarded by m_pinMutex, which is separate from the log's mutex.
    int m_pins = 0;
};

/// Makes recording tools named after their menu type, and remembers the last of each.
class RecordingFactory : public PhotoEditorToolFactory {
public:
    explicit RecordingFactory(CallLog& log) : m_log(log) {}

    std::unique_ptr<PhotoEditorTool> createTool(PhotoEditorMenuType type) override
    {
        // Decided before the hook runs and before a tool exists, so a refused type leaves no trace
        // in the log or in `last`.
        if (static_cast<int>(type) == failingType)
            return nullptr;
        if (whileMaking)
            whileMaking();
        auto tool = std::make_unique<RecordingTool>(nameOf(type), m_log);
        tool->startFails = static_cast<int>(type) == failingStartType;
        // A plain pointer to a tool that the caller owns from here on. It is not cleared when that
        // tool is deleted, so use it only while the editor still keeps the tool.
        last[static_cast<int>(type)] = tool.get();
        return tool;
    }
    std::unique_ptr<PhotoEditorTool> createMainMenuTool() override
    {
        auto tool = std::make_unique<RecordingTool>("main", m_log);
        mainMenu = tool.get();
        return tool;
    }
    static std::string nameOf(PhotoEditorMenuType type)
    {
        // The other types go by number: KRetouch is "tool3", KClonestamp "tool4", KMagicCrop
        // "tool5", KFilters "tool6" and KMoveMe "tool7".
        switch (type) {
        case Type::KNone:
        case Type::KDesktop:
            return "desktop";
        case Type::KFirstScreen:
            return "first";
        default:
            return "tool" + std::to_string(static_cast<int>(type));
        }
    }

    // Indexed by the menu type's value, which must lie between 0 and 15.
    RecordingTool* last[16] = {};
    RecordingTool* mainMenu = nullptr;
    int failingType = -1;
    /// The type whose tools are made but fail to start.
    int failingStartType = -1;
    /// Runs while a tool is made, as a real tool's menu builds.
    std::function<void()> whileMaking;

private:
    CallLog& m_log;
};

class EditorRouting : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (IsSkipped())
            return;
        m_factory = std::make_unique<RecordingFactory>(m_log);
        // The editor gets a plain pointer, so the factory must last as long as the editor does.
        m_editor->setToolFactory(m_factory.get());
    }
    void TearDown() override
    {
        // The editor goes first, since it holds the factory's pointer and its tools write to m_log
        // as they are deleted.
        EditorTest::TearDown();
        m_factory.reset();
    }
    RecordingTool* tool(Type type) const { return m_factory->last[static_cast<int>(type)]; }

    CallLog m_log;
    std::unique_ptr<RecordingFactory> m_factory;
};

TEST_F(EditorRouting, ActionsGoToTheMainMenuToolFirstThenToTheFrontTool)
{
    // No menu has been opened yet, so there is neither a main menu tool nor a front tool.
    EXPECT_EQ(m_editor->performAction(KApplyChanges), kActionNotTaken) << "nobody to take it";
    EXPECT_EQ(m_editor->performAction(KGetUndoDataSize), 0.0) << "the undo size is 0 without a desktop";
    m_editor->performAction(KResetParameters);
    EXPECT_EQ(m_host->resets, 1) << "the shell hears of a reset even when no tool takes it";

    ASSERT_TRUE(m_editor->switchToMenu(Type::KRetouch, false));
    tool(Type::KRetouch)->onAction = [](PhotoEditorActionId, double a, double) { return a * 2; };
    // The main menu tool has no hook yet and declines, so the call goes on to Retouch, which
    // answers 21 * 2 = 42.
    EXPECT_EQ(m_editor->performAction(KSetRetouchMode, 21, 0), 42.0);
    m_factory->mainMenu->onAction = [](PhotoEditorActionId id, double, double) {
        return id == KSetRetouchMode ? 1.0 : kActionNotTaken;
    };
    // The call above has already logged "tool3:action26"; without clearing, the check below would
    // find that entry.
    m_log.calls.clear();
    EXPECT_EQ(m_editor->performAction(KSetRetouchMode, 21, 0), 1.0);
    EXPECT_FALSE(m_log.has("tool3:action26")) << "what the main menu takes goes no further";
}

TEST_F(EditorRouting, ATouchTheMainMenuTakesNeverReachesTheTool)
{
    ASSERT_TRUE(m_editor->switchToMenu(Type::KRetouch, false));
    m_factory->mainMenu->takesTouches = true;
    m_editor->touch(10, 10, TouchPhase::KBegan, 1);
    EXPECT_FALSE(m_log.has("tool3:touch"));
    m_factory->mainMenu->takesTouches = false;
    m_editor->touch(10, 10, TouchPhase::KMoved, 1);
    EXPECT_TRUE(m_log.has("tool3:touch"));
}

TEST_F(EditorRouting, TheFirstScreenOpensOverTheToolAndClosesBackToIt)
{
    ASSERT_TRUE(m_editor->switchToMenu(Type::KRetouch, false));
    ASSERT_TRUE(m_editor->switchToMenu(Type::KFirstScreen, false));
    EXPECT_EQ(m_editor->getActiveMenu(), Type::KFirstScreen);
    EXPECT_FALSE(m_log.has("tool3:detach")) << "the tool stays attached underneath";
    // Later checks compare with this count, because the switches so far have already raised it.
    const int changes = m_host->activeMenuChanges;
    ASSERT_TRUE(m_editor->switchToMenu(Type::KFirstScreen, false));
    EXPECT_EQ(m_host->activeMenuChanges, changes + 1) << "the same menu again only tells the shell";

    m_host->refuseSwitches = true;  // going back to the tool underneath asks nobody
    ASSERT_TRUE(m_editor->switchToMenu(Type::KRetouch, false));
    EXPECT_TRUE(m_log.has("first:deleted"));
    // The uncovered tool was never detached, so it is not attached again; it is sent an action and
    // an undo/redo update instead.
    EXPECT_TRUE(m_log.has("tool3:action103"));
    EXPECT_TRUE(m_log.has("tool3:undoRedoState"));
    EXPECT_FALSE(m_log.has("tool3:detach"));
    EXPECT_EQ(m_editor->getActiveMenu(), Type::KRetouch);
    EXPECT_EQ(m_editor->getPreviousMenu(), Type::KFirstScreen);
}

TEST_F(EditorRouting, ARefusedSwitchLeavesTheFirstScreenOpen)
{
    ASSERT_TRUE(m_editor->switchToMenu(Type::KRetouch, false));
    ASSERT_TRUE(m_editor->switchToMenu(Type::KFirstScreen, false));
    m_host->refuseSwitches = true;
    EXPECT_FALSE(m_editor->switchToMenu(Type::KFilters, false));
    EXPECT_FALSE(m_log.has("first:detach")) << "asked before the overlay goes";
    EXPECT_FALSE(m_log.has("first:deleted"));
    EXPECT_EQ(m_editor->getActiveMenu(), Type::KFirstScreen);
    // Emptied so that the touch found below can only come from after the refusal.
    m_log.calls.clear();
    m_editor->touch(5, 5, TouchPhase::KBegan, 1);
    EXPECT_TRUE(m_log.has("first:touch")) << "the overlay still works";

    m_host->refuseSwitches = false;
    // Filters is not the tool underneath, so this switch removes both the overlay and Retouch
    // below it.
    ASSERT_TRUE(m_editor->switchToMenu(Type::KFilters, false));
    EXPECT_TRUE(m_log.has("first:deleted"));
    EXPECT_TRUE(m_log.has("tool3:detach"));
    EXPECT_TRUE(m_log.has("tool3:deleted"));
    EXPECT_TRUE(m_log.has("tool6:attach"));
}

TEST_F(EditorRouting, TheDesktopToolIsKeptAcrossSwitches)
{
    ASSERT_TRUE(m_editor->switchToMenu(Type::KDesktop, false));
    // Compared by address further down, to prove that the same tool object comes back and not a
    // new one of the same name.
    RecordingTool* desktop = tool(Type::KDesktop);
    const int changes = m_host->activeMenuChanges;
    ASSERT_TRUE(m_editor->switchToMenu(Type::KDesktop, false));
    EXPECT_EQ(m_host->activeMenuChanges, changes) << "the desktop again changes nothing";
    // The second argument reaches the leaving tool as keepChanges, hence "detach(keep)" in the
    // log.
    ASSERT_TRUE(m_editor->switchToMenu(Type::KMoveMe, true));
    EXPECT_TRUE(m_log.has("desktop:detach(keep)"));
    EXPECT_FALSE(m_log.has("desktop:deleted"));
    ASSERT_TRUE(m_editor->switchToMenu(Type::KDesktop, false));
    EXPECT_EQ(m_editor->getDesktopTool(), desktop);
    // One attach for the first opening and one for the return; the repeated switch in between
    // added none.
    EXPECT_EQ(m_log.count("desktop:attach"), 2);
    EXPECT_TRUE(m_log.has("tool7:deleted"));
    // Before a desktop exists the editor answers 0.0 itself. Here the recording tool's refusal
    // comes through unchanged, which shows that the desktop was asked.
    EXPECT_EQ(m_editor->performAction(KGetUndoDataSize), kActionNotTaken) << "the desktop's own answer";
}

TEST_F(EditorRouting, AToolThatCannotBeMadeFailsTheSwitchAndKeepsThePreviousTool)
{
    ASSERT_TRUE(m_editor->switchToMenu(Type::KRetouch, false));
    // createTool will return null for this type. The checks below hold only if the new tool is
    // made before the old one is let go.
    m_factory->failingType = static_cast<int>(Type::KBrushes);
    EXPECT_FALSE(m_editor->switchToMenu(Type::KBrushes, false));
    EXPECT_EQ(m_editor->getActiveMenu(), Type::KRetouch);
    EXPECT_FALSE(m_log.has("tool3:deleted")) << "the previous tool stays";
    EXPECT_FALSE(m_log.has("tool3:detach")) << "and stays attached";
}

TEST_F(EditorRouting, WhatANewToolsMenuSendsWhileItBuildsReachesNoTool)
{
    ASSERT_TRUE(m_editor->switchToMenu(Type::KMoveMe, false));
    // A ring opening as the new tool's menu builds picks its sub-tool.
    m_factory->whileMaking = [this] { m_editor->performAction(KSetActiveTool, 65, 0); };
    ASSERT_TRUE(m_editor->switchToMenu(Type::KRetouch, false));
    EXPECT_FALSE(m_log.has("tool7:action14")) << "the tool being left changed its mode";
    EXPECT_FALSE(m_log.has("tool3:action14")) << "the new tool heard it before it was attached";
    m_factory->whileMaking = nullptr;
    m_editor->performAction(KSetActiveTool, 65, 0);
    EXPECT_TRUE(m_log.has("tool3:action14")) << "once attached, the tool takes its actions";
}

TEST_F(EditorRouting, TheApplyButtonComesBackAfterTheOriginalOnlyIfItWasShown)
{
    ASSERT_TRUE(m_editor->switchToMenu(Type::KRetouch, false));
    bool visible = true;
    // The main menu tool keeps the button's state in `visible`: one action reads it, another
    // writes it, and the rest are declined so that they still reach the front tool.
    m_factory->mainMenu->onAction = [&](PhotoEditorActionId id, double a, double) {
        if (id == KIsApplyButtonVisible)
            return visible ? 1.0 : 0.0;
        if (id == KSetApplyButtonVisibility) {
            visible = a != 0;
            return 1.0;
        }
        return kActionNotTaken;
    };
    m_editor->showOriginal(true);
    EXPECT_FALSE(visible);
    EXPECT_TRUE(m_log.has("tool3:original"));
    m_editor->showOriginal(false);
    EXPECT_TRUE(visible);
    // Second round with the button hidden beforehand. Showing the edited picture again must
    // restore the earlier state, not simply turn the button on.
    visible = false;
    m_editor->showOriginal(true);
    m_editor->showOriginal(false);
    EXPECT_FALSE(visible);
}

TEST_F(EditorRouting, FramesAreAskedForOnlyWithADisplay)
{
    ASSERT_TRUE(m_editor->switchToMenu(Type::KRetouch, false));
    tool(Type::KRetouch)->wantsFrame = true;
    EXPECT_TRUE(m_editor->needsRedraw());
    // The tool still wants a frame here, so the missing display alone makes the answer false.
    m_editor->m_display = nullptr;
    EXPECT_FALSE(m_editor->needsRedraw());
    m_editor->m_display = m_display.get();
    // Turned off so that the moved view is the one reason left for a frame.
    tool(Type::KRetouch)->wantsFrame = false;
    m_editor->setImageShiftX(3);
    EXPECT_TRUE(m_editor->needsRedraw()) << "a moved view needs a frame";
}

TEST_F(EditorRouting, AnEmptyCanvasIsClearedToTheBackgroundColour)
{
    // The test makes GL calls of its own here, so it takes the lock around them and the draw.
    const GLLock::Scope gl;
    gltest::OffscreenTarget target(1280, 800);
    // The target is bound with a value other than the one expected at its centre, so the check
    // cannot pass unless draw() has painted there.
    target.bind(0xff0000ff);
    m_editor->draw();
    EXPECT_EQ(target.pixel(640, 400), 0x161f3effu);
}

TEST_F(EditorRouting, LeavingToolsTalkToTheEditorBeforeAnyToolIsDeleted)
{
    ASSERT_TRUE(m_editor->switchToMenu(Type::KRetouch, false));
    ASSERT_TRUE(m_editor->switchToMenu(Type::KFirstScreen, false));
    // Leaving tools send actions through the editor, as the real ones do.
    tool(Type::KFirstScreen)->onDetach = [this] { m_editor->performAction(KRebuildMainMenu); };
    m_factory->mainMenu->onDetach = [this] { m_editor->performAction(KSetResetButtonVisibility); };
    PhotoEditorImpl::destroyInstance();
    // Keeps TearDown from destroying the editor a second time.
    m_editor = nullptr;
    // No tool hears anything after it was deleted.
    for (const char* name : {"main", "first", "tool3"}) {
        const std::string prefix = std::string(name) + ":";
        const auto deleted = std::find(m_log.calls.begin(), m_log.calls.end(), prefix + "deleted");
        // Must stop the test when nothing is found, because the search below starts one past this
        // entry.
        ASSERT_NE(deleted, m_log.calls.end()) << name;
        // rfind with position 0 looks for the prefix at the very start of the entry, so this asks
        // that no later call belongs to the same tool.
        EXPECT_TRUE(std::none_of(deleted + 1, m_log.calls.end(),
                                 [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }))
            << name << " was called after it was deleted";
    }
    // Shows that an action really travelled through the editor during the shutdown; the loop above
    // would also pass if none had been sent.
    EXPECT_TRUE(m_log.has("main:action76"));
}

TEST_F(EditorRouting, RebuildingTheFramebufferKeepsResourcesAndToolTextures)
{
    ASSERT_TRUE(m_editor->switchToMenu(Type::KRetouch, false));
    const GLuint drawBuffer = m_editor->getDrawBufferTexture();
    // Called twice with nothing released in between: the draw buffer must stay the same texture,
    // and no tool may be told of a new context.
    m_editor->createGLResources();
    m_editor->createGLResources();
    EXPECT_EQ(m_editor->getDrawBufferTexture(), drawBuffer);
    EXPECT_FALSE(m_log.has("tool3:created")) << "the tools keep their textures";
    m_editor->releaseGLResources();
    EXPECT_TRUE(m_log.has("main:lost"));
    m_editor->createGLResources();
    EXPECT_TRUE(m_log.has("tool3:created"));
    // Only checked for being non-zero, since GL may hand out a released texture name again.
    EXPECT_NE(m_editor->getDrawBufferTexture(), 0u);
}

TEST_F(EditorRouting, ANewPictureStartsOnTheDesktopWithAFreshHistory)
{
    ASSERT_TRUE(m_editor->switchToMenu(Type::KRetouch, false));
    m_host->refuseSwitches = true;  // the desktop of a new picture is not the shell's to refuse
    loadPicture(noise(800, 600, 41), 800, 600);
    EXPECT_TRUE(m_log.has("tool3:detach"));
    EXPECT_TRUE(m_log.has("tool3:deleted"));
    EXPECT_EQ(m_editor->getActiveMenu(), Type::KDesktop);
    EXPECT_TRUE(m_log.has("desktop:attach"));
    EXPECT_EQ(m_host->undoRedo, std::make_pair(false, false));
    EXPECT_FALSE(m_editor->isImageModified());
    EXPECT_EQ(m_editor->getImageWidth(), 800);
    EXPECT_EQ(m_editor->getLayerArray()->getCount(), 1);
    // Fitted into 1280 × 800 with a tenth of margin.
    EXPECT_EQ(m_editor->getImageScale(), (800 << 16) / 660);
}

// The desktop of a new picture fails to start: the picture is in and the
// failure goes to the caller, and the next switch asks the shell again, as
// every switch outside a picture's installation does.
TEST_F(EditorRouting, ADesktopThatFailsToStartUnderANewPictureLeavesLaterSwitchesAsked)
{
    ASSERT_TRUE(m_editor->switchToMenu(Type::KRetouch, false));
    m_factory->failingStartType = static_cast<int>(Type::KDesktop);
    {
        const GLLock::Scope gl;
        std::unique_ptr<ImageSplit> provided = splitOf(noise(800, 600, 43), 800, 600);
        EXPECT_THROW(m_editor->onNewImageLoaded(provided.get()), PEToolNotOpenedError);
        // Needed after the throw as well: the picture is already in the editor, so the local split
        // must not keep the texture ids.
        provided->clearIds();
    }
    EXPECT_EQ(m_editor->getImageWidth(), 800);
    m_factory->failingStartType = -1;

    m_host->refuseSwitches = true;
    EXPECT_FALSE(m_editor->switchToMenu(Type::KRetouch, false)) << "the shell is asked and refuses";
    // The one attach is from the first switch; the refused switch must not have started a tool.
    EXPECT_EQ(m_log.count("tool3:attach"), 1);
    m_host->refuseSwitches = false;
    EXPECT_TRUE(m_editor->switchToMenu(Type::KRetouch, false));
    EXPECT_EQ(m_editor->getActiveMenu(), Type::KRetouch);
}

TEST_F(EditorRouting, HistoryQuestionsGoToTheDesktopAndMarkTheDocument)
{
    HistoryItem item;
    m_editor->getHistoryItem(0, item);
    EXPECT_TRUE(item.caption.empty()) << "no provider";
    EXPECT_EQ(m_editor->getCurrentHistoryIndex(), -1);
    m_editor->addHistoryPoint("Retouch", 0, 1);
    EXPECT_FALSE(m_editor->isImageModified()) << "nothing happens without a desktop";

    ASSERT_TRUE(m_editor->switchToMenu(Type::KDesktop, false));
    EXPECT_EQ(m_editor->getHistoryCount(), 3);
    m_editor->getHistoryItem(1, item);
    EXPECT_EQ(item.caption, "step 1");
    m_editor->addHistoryPoint("Retouch", 0, 1);
    // The recording tool logs the state it sees during the commit, so the document has to be
    // marked modified before the desktop is called.
    EXPECT_TRUE(m_log.has("desktop:commit(modified)")) << "the session written by the commit counts as modified";
    m_editor->revertToHistoryItem(0);
    // Step 0 counts as the unmodified document, and a later step marks it modified again.
    EXPECT_FALSE(m_editor->isImageModified());
    m_editor->revertToHistoryItem(2);
    EXPECT_TRUE(m_editor->isImageModified());
}

TEST_F(EditorRouting, ALostContextKeepsTheFilesAndThePictureComesBackFromThem)
{
    const std::vector<std::uint8_t> picture = noise(900, 700, 61);
    ImageSplit* split = loadPicture(picture, 900, 700);
    ASSERT_TRUE(m_editor->switchToMenu(Type::KRetouch, false));
    m_editor->releaseGLResources();
    EXPECT_EQ(split->getTextureBytes(), 0u);
    // The 900 × 700 picture is cut into four tiles, and all of them now have to come back from
    // their files.
    EXPECT_EQ(split->countTilesToLoad(), 4);
    EXPECT_EQ(m_editor->getMainMenu(), nullptr);
    m_editor->createGLResources();
    m_editor->reloadLayerTextures();
    std::vector<std::uint8_t> back(picture.size());
    ASSERT_TRUE(m_editor->readImageRegion(back.data(), 0, 0, 900, 700, -1, -1, 0, 0));
    // Compares 900 * 700 * 4 = 2,520,000 bytes. noise() leaves alpha random too, so a change to
    // alpha on the way through the files would show.
    EXPECT_TRUE(back == picture);
    m_editor->onMemoryWarning();
    EXPECT_TRUE(m_log.has("tool3:memory"));
    EXPECT_TRUE(m_log.has("desktop:memory")) << "the desktop beside the current tool is told too";
}

TEST_F(EditorRouting, SwappingTheDocumentTellsTheTools)
{
    ASSERT_TRUE(m_editor->switchToMenu(Type::KDesktop, false));
    ASSERT_TRUE(m_editor->switchToMenu(Type::KClonestamp, false));
    PhotoEditorLayerArray* other = new PhotoEditorLayerArrayImpl();
    PhotoEditorLayerArray* const original = m_editor->getLayerArray();
    // Exchanges the pointers: `other` now holds the original document, and the editor holds the
    // empty one made above.
    m_editor->swapLayerArray(other, false);
    EXPECT_EQ(other, original);
    EXPECT_TRUE(m_log.has("tool4:swapped"));
    EXPECT_FALSE(m_log.has("desktop:swapped"));
    // With true the desktop behind the front tool is told as well; with false just the front tool
    // was.
    m_editor->swapLayerArray(other, true);
    EXPECT_TRUE(m_log.has("desktop:swapped"));
    EXPECT_EQ(m_editor->getLayerArray(), original);
    // After two swaps this is again the array made in this test, so the test has to delete it.
    delete other;
    EXPECT_FALSE(m_editor->setCurrentLayer(0)) << "an empty document has no layer 0";
}

TEST_F(EditorRouting, LongWorkerActionsRunWhileTheLockIsHeldElsewhere)
{
    ASSERT_TRUE(m_editor->switchToMenu(Type::KRetouch, false));
    tool(Type::KRetouch)->wantsFrame = true;
    // Bound when it is asked for, as the shell does; the work comes later.
    std::shared_ptr<BoundWorkerAction> bound = m_editor->bindWorkerAction(KRunRetouch);
    ASSERT_NE(bound, nullptr);
    std::promise<void> locked;
    std::promise<void> release;
    std::thread worker([&] {
        const GLLock::Scope gl;
        locked.set_value();
        release.get_future().wait();
    });
    // Without this wait the check below could run before the worker has the lock, and then see a
    // frame wanted.
    locked.get_future().wait();
    // The frame tick only tries while a worker holds the lock.
    EXPECT_FALSE(m_editor->needsRedraw());
    // Long actions on other workers, called or bound, do not wait for the lock either.
    auto removal = std::async(std::launch::async, [this] { return m_editor->performAction(KRunRetouch); });
    auto running = std::async(std::launch::async, [&] { return bound->run(0, 0); });
    // The waits are bounded, so an action stuck on the lock gives false here instead of hanging
    // the test.
    const bool finished = removal.wait_for(std::chrono::seconds(5)) == std::future_status::ready &&
                          running.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // The lock is released and the worker joined before the result is checked, so that even a
    // stuck action can finish and no thread is left running.
    release.set_value();
    worker.join();
    EXPECT_TRUE(finished) << "a long action waited for the lock";
    removal.wait();
    running.wait();
    // A bound action can hold its tool in place, so it is dropped before TearDown detaches
    // Retouch.
    bound.reset();
    // One entry from the direct call and one from the bound run; both reached the same tool.
    EXPECT_EQ(m_log.count("tool3:action28"), 2);
    EXPECT_TRUE(m_editor->needsRedraw());
}

TEST_F(EditorRouting, ALongActionRunsInTheToolThatAskedAndThatToolWaitsForItBeforeItGoes)
{
    ASSERT_TRUE(m_editor->switchToMenu(Type::KMagicCrop, false));
    std::shared_ptr<BoundWorkerAction> fill = m_editor->bindWorkerAction(KMagicCropRunSteps);
    ASSERT_NE(fill, nullptr);
    // Another tool is chosen before the worker gets to the fill: the switch
    // waits, the lock given up meanwhile, and the fill still goes to Magic Crop.
    auto switching = std::async(std::launch::async, [this] { return m_editor->switchToMenu(Type::KRetouch, false); });
    // A timeout is the expected result: the switch must still be waiting in Magic Crop's detach,
    // because the bound fill pins that tool.
    EXPECT_EQ(switching.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
        << "the leaving tool went with its fill still to run";
    // The tool has no hook and declines, so the value alone proves little; the log entry checked
    // below shows which tool was asked.
    EXPECT_EQ(fill->run(1, 2), kActionNotTaken);
    // The binding is dropped before get(), so nothing of the fill can still hold back the switch.
    fill.reset();
    ASSERT_TRUE(switching.get());
    const auto at = [this](const std::string& call) {
        // Gives the position of the first match, or the log's size when there is none. That is why
        // the action's presence is asserted before the positions are compared.
        return std::find(m_log.calls.begin(), m_log.calls.end(), call) - m_log.calls.begin();
    };
    ASSERT_TRUE(m_log.has("tool5:action31"));
    EXPECT_FALSE(m_log.has("tool3:action31"));
    EXPECT_LT(at("tool5:action31"), at("tool5:deleted"));
    EXPECT_EQ(m_editor->getActiveMenu(), Type::KRetouch);
}

}  // namespace
}  // namespace editortest
