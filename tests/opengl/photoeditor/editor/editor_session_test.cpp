/*
 * Drives the photo editor through a save, a simulated restart and a restore, and checks what comes
 * back. Two small tools keep counters that are serialized with the session, so a restored tool can
 * be told from a newly made one. The fixture hands the editor a factory for these tools and, for a
 * restart, detaches the session manager, flushes the store and destroys the manager before the
 * editor, store and host are replaced. A new manager then restores the session whose id was
 * carried over. Other tests alter the saved main document first and expect a refusal that leaves
 * the editor empty.
 */
#include "opengl/photoeditor/editor/editor_fixture.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/photo_editor_tool.h"
#include "opengl/photoeditor/photo_editor_tool_factory.h"
#include "opengl/photoeditor/session/serialize_factory.h"
#include "opengl/photoeditor/session/session_manager.h"
#include "opengl/photoeditor/session/session_storage.h"

#include "support/idle_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace editortest {
namespace {

/// A desktop tool that saves one value, to see it come back.
class SavedDesktopTool final : public testsupport::IdleTool {
public:
    SavedDesktopTool() : IdleTool("SavedDesktopTool") {}
    void serialize(SessionStorage* storage) override { serializeValue(storage, "marker", marker); }
    double performAction(PhotoEditorActionId, double, double) override { return 0; }
    // The counter rises before the session is saved, so the saved marker already includes this
    // commit. With the two steps swapped, the first commit would be stored as 0.
    void commitToHistory(const std::string&, double, double) override
    {
        ++marker;
        PhotoEditorImpl::sharedInstance()->saveSession();
    }

    int marker = 0;
};

/// An editing tool that writes itself into the active document, as tools do.
class SavedEditingTool final : public testsupport::IdleTool {
public:
    SavedEditingTool() : IdleTool("SavedEditingTool") {}
    void serialize(SessionStorage* storage) override { serializeValue(storage, "strokes", strokes); }
    double performAction(PhotoEditorActionId id, double, double) override
    {
        // The returned number is the new stroke count, which lets a test see the tool's state from
        // outside: a new tool answers 1, and one restored with one stroke answers 2.
        return id == PhotoEditorActionId::KApplyChanges ? ++strokes : kActionNotTaken;
    }
    void saveActiveState() override
    {
        if (manager)
            manager->getActiveStorage()->serializeObject("ActiveMenu", this, false);
    }

    int strokes = 0;
    // Shared by all instances because the factory builds the tool without arguments. A test sets
    // it before the tool has to save and clears it before the manager is destroyed; while it is
    // null, saveActiveState() writes nothing.
    static inline SessionManager* manager = nullptr;
};

// Supplies tools for the desktop and retouch menus and null for every other type, so a test that
// needs another menu must bring its own factory.
class DesktopFactory final : public PhotoEditorToolFactory {
public:
    std::unique_ptr<PhotoEditorTool> createTool(PhotoEditorMenuType type) override
    {
        if (type == PhotoEditorMenuType::KDesktop)
            return std::make_unique<SavedDesktopTool>();
        if (type == PhotoEditorMenuType::KRetouch)
            return std::make_unique<SavedEditingTool>();
        return nullptr;
    }
    std::unique_ptr<PhotoEditorTool> createMainMenuTool() override { return nullptr; }
};

class EditorSessions : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // A skip in the base SetUp() ends only that function, so it has to be checked again here
        // before the editor is used.
        if (IsSkipped())
            return;
        registerDocumentCreators();
        // The creators live in one shared factory instance while SetUp() runs for each test, so
        // they are registered once. Testing one name is enough because both are registered
        // together.
        if (!SerializeFactoryImpl::instance()->isRegistered("SavedDesktopTool")) {
            registerSessionCreator<SavedDesktopTool>();
            registerSessionCreator<SavedEditingTool>();
        }
        m_editor->setToolFactory(&m_factory);
    }

    /// A new editor, store and host over the same folder, as after a restart.
    void restart()
    {
        restartOverTheSameFolder();
        m_editor->setToolFactory(&m_factory);
    }

    /// Ends the process of `manager`'s session and, after a restart, puts
    /// `mainText` in the place of that session's main document, as a damaged
    /// file would stand there. `sessionId` is the session, for the restore.
    void restartWithMainDocument(std::unique_ptr<SessionManagerImpl>& manager, const std::string& mainText,
                                 int& sessionId)
    {
        // The editor lets go of the manager before it is destroyed, and the id is read while the
        // manager still exists. The flush comes before the restart so that the new store finds the
        // documents in the folder.
        m_editor->setSessionManager(nullptr);
        sessionId = manager->getCurrentSessionId();
        m_store->flushCache();
        manager.reset();
        restart();
        // A failed ASSERT returns from this helper but not from the test that called it, which is
        // why callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(m_store->setActiveSession(sessionId, SessionActivation::KOpen));
        // The active document is read first and written back unchanged beside the new main text,
        // so the main document is the one thing that differs.
        const std::string active = *m_store->readAndMallocSessionDataWithName_andReturnedSize("active.xml");
        m_store->writeSessionDocuments({{"main.xml", mainText}, {"active.xml", active}});
        m_store->flushCache();
        // Set after the restart, since the host that held the earlier value has been replaced.
        m_host->lastSessionId = sessionId;
    }

    void TearDown() override
    {
        // The restored manager refers to the editor's host, so it is detached and destroyed before
        // the base class takes the fixture down. The editor can be null here when SetUp() did not
        // get as far as making one.
        if (m_restored && m_editor)
            m_editor->setSessionManager(nullptr);
        m_restored.reset();
        EditorTest::TearDown();
    }

    /// Leaves the session of `manager` as a closing window does, then
    /// restarts and restores it.
    bool leaveAndRestore(std::unique_ptr<SessionManagerImpl> manager)
    {
        // The manager is owned by this call and is gone before the restart, as it would be in a
        // process that ended. Its id must therefore be taken first.
        const int sessionId = manager->getCurrentSessionId();
        m_store->flushCache();
        m_editor->setSessionManager(nullptr);
        manager.reset();
        restart();
        m_host->lastSessionId = sessionId;
        // Kept in a member because the test goes on using the editor after this function returns.
        // The lambda reads m_editor when it is called, so it yields the editor made by the
        // restart.
        m_restored = std::make_unique<SessionManagerImpl>(*m_host, [this] { return m_editor; });
        m_editor->setSessionManager(m_restored.get());
        return m_restored->restoreSession();
    }

    DesktopFactory m_factory;
    std::unique_ptr<SessionManagerImpl> m_restored;
};

// No explicit save is made here: the history point must reach the desktop tool's
// commitToHistory(), which saves the session. The restored marker of 1 shows that exactly one
// commit was recorded.
TEST_F(EditorSessions, TheEditorIsWrittenInItsKeyOrderAndComesBackWhole)
{
    auto manager = std::make_unique<SessionManagerImpl>(*m_host, [this] { return m_editor; });
    m_editor->setSessionManager(manager.get());
    const std::vector<std::uint8_t> picture = noise(700, 600, 51);
    loadPicture(picture, 700, 600);
    ASSERT_EQ(m_editor->getActiveMenu(), PhotoEditorMenuType::KDesktop);
    m_editor->setImageShiftX(-33);
    m_editor->setImageScale(0x18000);
    m_editor->addHistoryPoint("Retouch", 0, 1);

    const std::string text = manager->mainText();
    // The search position moves forward with each key found, so a key that exists but stands
    // before its predecessor counts as missing.
    size_t at = 0;
    for (const char* key : {"active_menu", "prev_active_menu", "layer_array", "layer_id_sequence",
                            "history_id_sequence", "global_history", "draw_buffer_region", "image_shift_x",
                            "image_shift_y", "image_scale", "positioning_done", "image_saved",
                            "apply_button_for_original", "desktop_tool", "user_interface"}) {
        // Values are elements named by their key, objects carry it as their name.
        const size_t value = text.find(std::string("<") + key + " ", at);
        const size_t object = text.find(std::string("name=\"") + key + "\"", at);
        // npos is the largest size_t, so the minimum picks whichever form was found. With value at
        // npos and object at 120 the result is 120; it is npos only when both are absent.
        const size_t found = std::min(value, object);
        ASSERT_NE(found, std::string::npos) << key << " missing or out of order";
        at = found;
    }
    ASSERT_TRUE(leaveAndRestore(std::move(manager)));
    EXPECT_EQ(m_editor->getActiveMenu(), PhotoEditorMenuType::KDesktop);
    auto* desktop = dynamic_cast<SavedDesktopTool*>(m_editor->getDesktopTool());
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(desktop->marker, 1);
    EXPECT_TRUE(m_editor->isImageModified()) << "a restored edit does not pass as saved";
    EXPECT_EQ(m_editor->getImageShiftX(), -33);
    EXPECT_EQ(m_editor->getImageScale(), 0x18000);
    ASSERT_EQ(m_editor->getLayerArray()->getCount(), 1);
    EXPECT_EQ(m_editor->getImageWidth(), 700);
    EXPECT_TRUE(readBack() == picture);
}

TEST_F(EditorSessions, TheDialRisesWithEveryTileReadBackAndEndsAtAHundred)
{
    auto manager = std::make_unique<SessionManagerImpl>(*m_host, [this] { return m_editor; });
    m_editor->setSessionManager(manager.get());
    // Four tiles across and three down.
    const std::vector<std::uint8_t> picture = noise(1600, 1100, 52);
    loadPicture(picture, 1600, 1100);
    m_editor->saveSession();
    ASSERT_TRUE(leaveAndRestore(std::move(manager)));
    // The host is new since the restart, so the progress values collected here belong to the
    // restore and not to the first loading of the picture.
    std::vector<double> dial;
    for (const auto& [id, value] : m_host->uiActions)
        if (id == PhotoEditorActionId::KReportProgress)
            dial.push_back(value);
    ASSERT_FALSE(dial.empty());
    EXPECT_TRUE(std::is_sorted(dial.begin(), dial.end())) << "the dial never goes back";
    EXPECT_DOUBLE_EQ(dial.back(), 1.0);
    // One step per tile between the first step and the layers' end.
    std::set<double> tileSteps;
    std::copy_if(dial.begin(), dial.end(), std::inserter(tileSteps, tileSteps.end()),
                 [](double v) { return v > 0.01 && v <= 0.6; });
    // A set drops repeated values, so this counts distinct steps: 4 x 3 tiles give 12. A dial that
    // stood still for one tile would give fewer.
    EXPECT_EQ(tileSteps.size(), 12u);
    EXPECT_EQ(m_editor->getLayerArray()->getLayer(0)->getImageSplit()->tileCount(), 12);
    EXPECT_TRUE(readBack() == picture);
}

TEST_F(EditorSessions, TheOpenToolComesBackFromTheActiveDocument)
{
    auto manager = std::make_unique<SessionManagerImpl>(*m_host, [this] { return m_editor; });
    m_editor->setSessionManager(manager.get());
    // Must be in place before the session is saved, or the open tool would not reach the active
    // document.
    SavedEditingTool::manager = manager.get();
    loadPicture(noise(300, 200, 63), 300, 200);
    ASSERT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KRetouch, false));
    EXPECT_EQ(m_editor->performAction(PhotoEditorActionId::KApplyChanges), 1.0);
    m_editor->saveSession();
    const int sessionId = manager->getCurrentSessionId();
    m_store->flushCache();
    m_editor->setSessionManager(nullptr);
    // Cleared before the manager goes, so that no tool can write through a dangling pointer. The
    // restored tool therefore has no manager to write to.
    SavedEditingTool::manager = nullptr;
    manager.reset();

    restart();
    m_host->lastSessionId = sessionId;
    SessionManagerImpl restored(*m_host, [this] { return m_editor; });
    m_editor->setSessionManager(&restored);
    ASSERT_TRUE(restored.restoreSession());
    EXPECT_EQ(m_editor->getActiveMenu(), PhotoEditorMenuType::KRetouch);
    EXPECT_EQ(m_editor->getPreviousMenu(), PhotoEditorMenuType::KDesktop);
    EXPECT_NE(dynamic_cast<SavedDesktopTool*>(m_editor->getDesktopTool()), nullptr) << "the desktop stays beside";
    // The editing tool is current again, with what it saved.
    EXPECT_EQ(m_editor->performAction(PhotoEditorActionId::KApplyChanges), 2.0);
    EXPECT_EQ(m_host->activeMenuChanges, 1) << "the shell hears of the restored menu";
    // This manager is a local variable and TearDown() detaches only m_restored, so the editor has
    // to drop it before the scope ends.
    m_editor->setSessionManager(nullptr);
}

TEST_F(EditorSessions, NothingIsWrittenWhileTheFirstScreenIsOpen)
{
    auto manager = std::make_unique<SessionManagerImpl>(*m_host, [this] { return m_editor; });
    m_editor->setSessionManager(manager.get());
    // The text before the first screen opens is the reference: a save made on that screen must
    // leave it exactly the same.
    const std::string empty = manager->mainText();
    // Returns a tool for every menu type, because the fixture's factory gives null for the first
    // screen.
    struct FirstScreenFactory final : PhotoEditorToolFactory {
        std::unique_ptr<PhotoEditorTool> createTool(PhotoEditorMenuType) override
        {
            return std::make_unique<SavedDesktopTool>();
        }
        std::unique_ptr<PhotoEditorTool> createMainMenuTool() override { return nullptr; }
    } factory;
    m_editor->setToolFactory(&factory);
    ASSERT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KFirstScreen, false));
    m_editor->saveSession();
    EXPECT_EQ(manager->mainText(), empty);
    m_editor->setSessionManager(nullptr);
}

/// The value text of the first element `key` of a session document becomes `value`.
void setFirstValue(std::string& text, const std::string& key, const std::string& value)
{
    // The space after the key keeps a short key from matching the start of a longer one.
    const size_t at = text.find("<" + key + " ");
    ASSERT_NE(at, std::string::npos) << key;
    // Seven is the length of value=" including the quote, so start is the first character of the
    // value. The replacement runs up to the next quote, and the new value may be longer or shorter
    // than the old one.
    const size_t start = text.find("value=\"", at) + 7;
    text.replace(start, text.find('"', start) - start, value);
}

// One way to damage a saved picture: the name becomes part of the test's name, and each pair gives
// a key and the text that replaces its first value.
struct DamagedGeometry {
    const char* name;
    std::vector<std::pair<std::string, std::string>> values;
};

class DamagedTiledImage : public EditorSessions, public ::testing::WithParamInterface<DamagedGeometry> {};

// The document stays well formed and just its numbers are wrong, so the refusal has to come from
// checking the geometry. The editor must then hold no layer and no menu, as if no session had been
// tried.
TEST_P(DamagedTiledImage, IsRefusedAndTheSessionWithIt)
{
    auto manager = std::make_unique<SessionManagerImpl>(*m_host, [this] { return m_editor; });
    m_editor->setSessionManager(manager.get());
    loadPicture(noise(600, 300, 53), 600, 300);
    m_editor->saveSession();
    std::string text = manager->mainText();
    for (const auto& [key, value] : GetParam().values)
        ASSERT_NO_FATAL_FAILURE(setFirstValue(text, key, value));
    int sessionId = 0;
    ASSERT_NO_FATAL_FAILURE(restartWithMainDocument(manager, text, sessionId));
    SessionManagerImpl restored(*m_host, [this] { return m_editor; });
    m_editor->setSessionManager(&restored);
    EXPECT_FALSE(restored.restoreSession());
    EXPECT_EQ(m_editor->getLayerArray()->getCount(), 0) << "a fresh start";
    EXPECT_EQ(m_editor->getActiveMenu(), PhotoEditorMenuType::KNone);
    // Undo and a history jump find nothing to act on.
    m_editor->undo();
    EXPECT_FALSE(m_editor->revertToHistoryItem(0));
    m_editor->setSessionManager(nullptr);
}

// Each entry changes the keys it names and leaves the rest as saved for a 600 x 300 picture: 2 x 1
// tiles of side 512. Several values look harmless if added in 32 bits: -2147483000 + 2147483647 is
// 647, inside the width of 1023, and 2147483000 + 2147483000 wraps to -1296.
const DamagedGeometry kDamagedGeometries[] = {
    // 3 × 1431655766 is 2 in 32 bits.
    {"CountsWhoseProductWrapsToTwo", {{"num_w", "3"}, {"num_h", "1431655766"}}},
    {"AColumnCountOfTwoToTheThirtyFirstLessOne", {{"num_w", "2"}, {"num_h", "2147483647"}}},
    {"CountsOfSixtyFiveThousandEach", {{"num_w", "65536"}, {"num_h", "65536"}}},
    {"TileSideZero", {{"tex_size", "0"}}},
    {"TileSideOne", {{"tex_size", "1"}}},
    {"TileSideTwoToTheTwentieth", {{"tex_size", "1048576"}}},
    {"AGridWiderThanItsColumns", {{"reserved_width", "5000"}}},
    {"AGridLowerThanItsRows", {{"reserved_height", "100"}}},
    // The picture of 600 x 300 sits in a grid of 1023 x 512.
    {"APictureFarToTheLeftOfItsGrid", {{"image_startx", "-2147483000"}, {"image_width", "2147483647"}}},
    {"APictureWiderThanItsGrid", {{"image_width", "1024"}}},
    {"APictureWhoseBottomWrapsPastItsGrid", {{"image_starty", "2147483000"}, {"image_height", "2147483000"}}},
    // The canvas is the picture's size: never past the working-size limit,
    // never empty while there are layers.
    {"ACanvasOfTwoToTheThirtyFirstLessOne", {{"canvas_width", "2147483647"}}},
    {"ACanvasPastTheWorkingSizeLimit", {{"canvas_height", "32001"}}},
    {"ANegativeCanvas", {{"canvas_width", "-600"}}},
    {"AnEmptyCanvasUnderALayer", {{"canvas_height", "0"}}},
};
// The names serve as test name suffixes, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Geometry, DamagedTiledImage, ::testing::ValuesIn(kDamagedGeometries),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorSessions, ATileFileThatIsGoneEndsTheRestoreWithAnEmptyEditor)
{
    auto manager = std::make_unique<SessionManagerImpl>(*m_host, [this] { return m_editor; });
    m_editor->setSessionManager(manager.get());
    loadPicture(noise(600, 300, 55), 600, 300);
    m_editor->saveSession();
    std::string text = manager->mainText();
    // The second tile names a file number that was never written.
    const size_t at = text.find("<texture_presave_index ");
    ASSERT_NE(at, std::string::npos);
    const size_t value = text.find("value=\"", at);
    // The search starts behind the opening quote, otherwise it would stop at that quote and not at
    // the closing one.
    const size_t end = text.find('"', value + 7);
    // "( 2 first second )": the first file stays, the second is one never written.
    const std::string files = text.substr(value + 7, end - value - 7);
    // Four characters, "( 2 ", are skipped to reach the first file number, and stoi stops at the
    // space after it: "( 2 17 18 )" gives 17. This relies on the count having one digit, which
    // holds for the two tiles of 600 x 300.
    const int first = std::stoi(files.substr(4));
    text.replace(value + 7, end - value - 7, "( 2 " + std::to_string(first) + " 999999 )");
    int sessionId = 0;
    ASSERT_NO_FATAL_FAILURE(restartWithMainDocument(manager, text, sessionId));
    SessionManagerImpl restored(*m_host, [this] { return m_editor; });
    m_editor->setSessionManager(&restored);
    EXPECT_FALSE(restored.restoreSession());
    // A save right after the refused restore must not replace or remove the session that failed to
    // open; its folder is checked after the flush.
    m_editor->saveSession();
    m_store->flushCache();
    EXPECT_TRUE(std::filesystem::exists(m_folder->path() / "sessions" / ("session" + std::to_string(sessionId))))
        << "the session that did not open is kept whole, offered no more";
    EXPECT_EQ(restored.getRestoredSessionId(), 0);
    EXPECT_EQ(m_editor->getActiveMenu(), PhotoEditorMenuType::KNone);
    EXPECT_EQ(m_editor->getLayerArray()->getCount(), 0);
    EXPECT_EQ(m_editor->getDesktopTool(), nullptr);
    // The editor takes the next picture as usual.
    loadPicture(noise(100, 100, 57), 100, 100);
    EXPECT_EQ(m_editor->getActiveMenu(), PhotoEditorMenuType::KDesktop);
    m_editor->setSessionManager(nullptr);
}

}  // namespace
}  // namespace editortest
