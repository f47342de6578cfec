/*
 * Runs the session manager over a real temporary folder and checks which session is current, which
 * is offered for restoring and which folders stay on disk. The fixture shares one store, host and
 * editor among the managers a test makes; ending one manager and making another stands for a
 * restart, with m_remembered as the id kept between runs. Many checks look at the files directly,
 * which is why flushCache comes before them: saved data may still wait in the store's cache.
 */
#include "opengl/photoeditor/session/session_manager.h"

#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/session/undo_data_session_host.h"
#include "session_test_objects.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace session_test;

// A file that cannot be opened gives an empty string, so a search in it finds nothing and the
// check fails rather than throws.
std::string contentOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// An editor stand-in: a node as the root of main.xml; it can be told to
/// fail while loading, as an editor does when a tile file is missing.
class Editor : public Node {
public:
    bool failWhileLoading = false;
    bool runOutOfMemoryWhileLoading = false;
    void serialize(SessionStorage* storage) override
    {
        // The node is loaded first, so the failure comes when the object is already filled in, not
        // at the start.
        Node::serialize(storage);
        if (storage->isLoading() && failWhileLoading)
            throw PEDiskSpaceError("a tile file is missing");
        // Kept apart from the failure above because the two are expected to end differently: a
        // missing tile ends the offer to restore, short memory keeps it.
        if (storage->isLoading() && runOutOfMemoryWhileLoading)
            throw PEMemoryError("no texture for a tile");
    }
};

class Sessions : public ::testing::Test {
protected:
    Sessions() { registerTestCreators(); }

    std::unique_ptr<SessionManagerImpl> makeManager()
    {
        return std::make_unique<SessionManagerImpl>(m_host, [this] { return &m_editor; });
    }
    fs::path session(int id) const { return m_folder.path() / "sessions" / ("session" + std::to_string(id)); }
    void save(SessionManager& manager)
    {
        manager.getMainStorage()->serializeObject("PhotoEditor", &m_editor, false);
        Leaf tool;
        tool.number = m_editor.revision;
        manager.getActiveStorage()->serializeObject("ActiveMenu", &tool, false);
        manager.saveStorage();
        m_store.flushCache();
    }

    testing_support::TemporaryFolder m_folder;
    UndoDataManager m_store{m_folder.path()};
    int m_remembered = 0;
    // The first callback supplies the remembered id and the second clears it, which is how a
    // refused session stops being offered after a restart.
    UndoDataSessionHost m_host{m_store, [this] { return m_remembered; }, [this] { m_remembered = 0; }};
    Editor m_editor;
};

TEST_F(Sessions, ANewManagerStartsASessionAfterTheExistingOnes)
{
    {
        auto manager = makeManager();
        EXPECT_EQ(manager->getCurrentSessionId(), 1);
        EXPECT_EQ(manager->getState()->sessionIds, std::vector<int>{1});
        m_store.flushCache();
        EXPECT_NE(contentOf(session(1) / "main.xml").find("<Session closed=\"false\"/>"), std::string::npos);
        EXPECT_TRUE(fs::exists(session(1) / "active.xml"));
    }
    fs::remove_all(session(1));
    // Bare folders are enough to count as sessions. The new id is the highest plus one, 7 + 1 = 8,
    // so the gaps at 1, 2 and 4 to 6 are not filled.
    fs::create_directories(session(3));
    fs::create_directories(session(7));
    m_remembered = 3;
    auto manager = makeManager();
    EXPECT_EQ(manager->getCurrentSessionId(), 8);
    // The remembered session is only offered at this point; the current one stays 8 until
    // restoreSession is called.
    EXPECT_EQ(manager->getRestoredSessionId(), 3);
    EXPECT_EQ(manager->getState()->sessionIds, (std::vector<int>{3, 7, 8}));
}

TEST_F(Sessions, OpeningAnotherSessionClosesTheCurrentOneAndUnknownIdsChangeNothing)
{
    auto manager = makeManager();
    manager->createSession();
    ASSERT_EQ(manager->getCurrentSessionId(), 2);
    EXPECT_FALSE(manager->openSession(5));
    EXPECT_EQ(manager->getCurrentSessionId(), 2);
    EXPECT_TRUE(manager->openSession(1));
    m_store.flushCache();
    EXPECT_EQ(manager->getCurrentSessionId(), 1);
    EXPECT_NE(contentOf(session(2) / "main.xml").find("closed=\"true\""), std::string::npos);
    EXPECT_NE(contentOf(session(2) / "active.xml").find("closed=\"true\""), std::string::npos);
}

TEST_F(Sessions, AFailedOpenLeavesThePreviousSessionCurrentAndItsDirectoryAlone)
{
    auto manager = makeManager();
    m_editor.revision = 4;
    save(*manager);
    manager->createSession();  // session 2, to be damaged
    ASSERT_TRUE(manager->openSession(1));
    // Empties the cache first, or a waiting write could replace the damage made on the next line.
    m_store.flushCache();
    std::ofstream(session(2) / "main.xml") << "<Brelvo><Session>";
    EXPECT_FALSE(manager->openSession(2));
    EXPECT_EQ(manager->getCurrentSessionId(), 1);
    // Brings any waiting write to disk, so the unchanged text shows that the failed open wrote
    // nothing to session 2.
    m_store.flushCache();
    EXPECT_EQ(contentOf(session(2) / "main.xml"), "<Brelvo><Session>");
    save(*manager);  // later saves go to the previous session's own directory
    EXPECT_NE(contentOf(session(1) / "main.xml").find("value=\"4\""), std::string::npos);
}

TEST_F(Sessions, DeletingTheCurrentSessionStartsANewOneAndDeletingOthersKeepsOnlyIt)
{
    auto manager = makeManager();
    manager->createSession();
    manager->createSession();
    // The replacement session gets 4; the id of the deleted one is not used again.
    EXPECT_TRUE(manager->deleteSession(3));
    EXPECT_EQ(manager->getCurrentSessionId(), 4);
    EXPECT_FALSE(fs::exists(session(3)));
    EXPECT_TRUE(manager->deleteOtherSessions());
    EXPECT_EQ(manager->getState()->sessionIds, std::vector<int>{4});
    EXPECT_EQ(m_store.getAvailableSessionsIds(), std::vector<int>{4});
    EXPECT_FALSE(manager->deleteSession(1));
}

TEST_F(Sessions, RestoringReadsTheEditorBackWithItsSharedObjects)
{
    {
        auto manager = makeManager();
        m_editor.revision = 9;
        m_editor.leaves = {new Leaf, new Leaf};
        m_editor.leaves[1]->text = "second";
        m_editor.view = m_editor.leaves[1];
        m_editor.first = ref_ptr<Leaf>(new Leaf);
        m_editor.second = m_editor.first;
        save(*manager);
        m_remembered = manager->getCurrentSessionId();
    }
    // A separate editor, so what is checked below can only have come from the disk.
    Editor fresh;
    SessionManagerImpl manager(m_host, [&] { return &fresh; });
    // The restart opened session 2 as the current one; restoring then moves back to 1.
    EXPECT_EQ(manager.getCurrentSessionId(), 2);
    ASSERT_TRUE(manager.restoreSession());
    EXPECT_EQ(manager.getCurrentSessionId(), 1);
    EXPECT_EQ(fresh.revision, 9);
    ASSERT_EQ(fresh.leaves.size(), 2u);
    EXPECT_EQ(fresh.view, fresh.leaves[1]);
    EXPECT_EQ(fresh.leaves[1]->text, "second");
    EXPECT_EQ(fresh.first.get(), fresh.second.get());
    // Two owners, first and second: loading has left no reference of its own behind.
    EXPECT_EQ(fresh.first.useCount(), 2);
    EXPECT_FALSE(manager.getMainStorage()->isLoading());
}

// A session refused for what it holds is refused once: work goes on in the
// session that was current before (no new folder is made), and the refused
// one is no longer offered, after a restart either. Its folder stays until
// other work is opened over it.
TEST_F(Sessions, ARestoreThatReadsNoWholeEditorAnswersFalseOnceAndMakesNoFolder)
{
    struct Case {
        const char* what;
        const char* mainText;  // written over main.xml, unless null
        bool failWhileLoading;
    };
    // The cases share one store, and each ends with deleteOtherSessions. As a new id is the
    // highest plus one, the first case saves session 1 and starts 2, the second saves 3 and starts
    // 4, and the third saves 5 and starts 6.
    for (const Case& c : {Case{"no editor", "<Brelvo version=\"1.2\"><Session/></Brelvo>", false},
                          Case{"cut in half", "<Brelvo><Session>", false}, Case{"missing tile", nullptr, true}}) {
        int saved = 0;
        {
            auto manager = makeManager();
            save(*manager);
            saved = manager->getCurrentSessionId();
        }
        if (c.mainText)
            std::ofstream(session(saved) / "main.xml") << c.mainText;
        m_remembered = saved;
        Editor fresh;
        fresh.failWhileLoading = c.failWhileLoading;
        SessionManagerImpl manager(m_host, [&] { return &fresh; });
        const int started = manager.getCurrentSessionId();
        // Taken after the manager has started its session, so both the saved and the started
        // folder are in it, and a folder made by the restore would show as an extra id. Both lists
        // are sorted so that their order does not matter.
        std::vector<int> expected = m_store.getAvailableSessionsIds();
        std::sort(expected.begin(), expected.end());

        EXPECT_FALSE(manager.restoreSession()) << c.what;
        EXPECT_EQ(manager.getCurrentSessionId(), started) << c.what;
        EXPECT_FALSE(manager.getMainStorage()->isLoading()) << c.what;
        EXPECT_FALSE(manager.getActiveStorage()->isLoading()) << c.what;
        EXPECT_EQ(manager.getRestoredSessionId(), 0) << c.what << ": offered no more";
        EXPECT_FALSE(manager.restoreSession()) << c.what;
        m_store.flushCache();
        std::vector<int> left = m_store.getAvailableSessionsIds();
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, expected) << c.what << ": the refused folder stays and none is made";
        EXPECT_NE(std::find(left.begin(), left.end(), saved), left.end()) << c.what;
        EXPECT_EQ(m_remembered, 0) << c.what << ": not offered after a restart";
        save(manager);  // later saves go to the session current before
        EXPECT_TRUE(fs::exists(session(started) / "main.xml")) << c.what;
        // New work opened over it takes it away with the other sessions.
        ASSERT_TRUE(manager.deleteOtherSessions()) << c.what;
        m_store.flushCache();
        EXPECT_FALSE(fs::exists(session(saved))) << c.what;
    }
}

// Memory that runs short while a whole session is read is no damage: the
// session stays on disk and is offered again, and no folder is made.
TEST_F(Sessions, ARestoreShortOfMemoryKeepsTheSessionForALaterTry)
{
    int saved = 0;
    {
        auto manager = makeManager();
        save(*manager);
        saved = manager->getCurrentSessionId();
    }
    m_remembered = saved;
    Editor fresh;
    fresh.runOutOfMemoryWhileLoading = true;
    SessionManagerImpl manager(m_host, [&] { return &fresh; });
    const int started = manager.getCurrentSessionId();
    std::vector<int> expected = m_store.getAvailableSessionsIds();
    std::sort(expected.begin(), expected.end());

    EXPECT_FALSE(manager.restoreSession());
    EXPECT_EQ(manager.getCurrentSessionId(), started);
    // Unlike a refused session, this one must not be cleared from m_remembered.
    EXPECT_EQ(manager.getRestoredSessionId(), saved) << "offered again";
    m_store.flushCache();
    std::vector<int> left = m_store.getAvailableSessionsIds();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, expected) << "the session stays and none is made";
    EXPECT_TRUE(fs::exists(session(saved) / "main.xml"));

    // The same manager and editor are used again, so the failed load must leave both able to take
    // a second one.
    fresh.runOutOfMemoryWhileLoading = false;
    EXPECT_TRUE(manager.restoreSession()) << "a later try with memory to spare takes it";
}

TEST_F(Sessions, NothingToRestoreAnswersFalseQuietly)
{
    auto manager = makeManager();
    // Capturing starts after the manager is built, so only lines from restoreSession count.
    LogCapture log;
    EXPECT_FALSE(manager->restoreSession());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Sessions, ASecondWindowNeverTakesOrDeletesTheFirstOnesSession)
{
    auto first = makeManager();
    save(*first);
    // A second store over the same folder plays the other window. Its callback names the first
    // manager's live session, so restoreSession has a real id to turn down, not just 0.
    UndoDataManager otherStore(m_folder.path());
    UndoDataSessionHost otherHost(otherStore, [&] { return first->getCurrentSessionId(); });
    Editor otherEditor;
    SessionManagerImpl second(otherHost, [&] { return &otherEditor; });
    EXPECT_NE(second.getCurrentSessionId(), first->getCurrentSessionId());
    EXPECT_FALSE(second.restoreSession());
    EXPECT_FALSE(second.deleteOtherSessions());
    otherStore.removeEmptySessions();
    EXPECT_TRUE(fs::exists(session(first->getCurrentSessionId()) / "main.xml"));
}

// A disk that makes no folder at all (here a file holds the sessions
// folder's place, as a full or read-only disk refuses one) is tried once,
// and the user is told once, instead of a thousand names being tried.
TEST(SessionsOnADiskThatMakesNoFolder, TryOneNameAndTellTheUserOnce)
{
    testing_support::TemporaryFolder folder;
    // Made before the store, which is why this test does without the fixture: there the store is
    // already built when the test body runs.
    std::ofstream(folder.path() / "sessions") << "not a folder";
    UndoDataManager store(folder.path());
    std::vector<std::string> told;
    // Set before the manager is built, since its constructor already tries to make a session.
    store.setWriteFailureHandler([&told](const std::string& sentence) { told.push_back(sentence); });
    UndoDataSessionHost host(store, [] { return 0; });
    Editor editor;
    SessionManagerImpl manager(host, [&editor] { return &editor; });
    // A second attempt would have moved lastId to 2.
    EXPECT_EQ(manager.getState()->lastId, 1) << "one name tried";
    EXPECT_EQ(told, std::vector<std::string>{"Failed to save state. Check your disk."});
}

}  // namespace
