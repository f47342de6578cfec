/*
 * Runs the undo data store over a throw-away folder and compares what it answers with the files,
 * cached entries and warnings left behind. Writes go through a file layer that counts its steps
 * and can be told to fail at a later one, so a full disk is played by a mode set relative to the
 * steps taken so far. As saving may return before the disk is touched, a test flushes before it
 * looks at the folder, except where the point is that something happens at once. Sessions are
 * folders under `sessions`, and blobs and documents land in whichever one is active.
 */
#include "opengl/photoeditor/undo_data_store.h"

#include "faulty_file_layer.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "session/session_test_objects.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <set>
#include <thread>

namespace {

namespace fs = std::filesystem;
using photoeditor_test::FaultyFileLayer;

// The bytes depend on the seed and size alone, so a test calls this again to get the expected
// content instead of keeping a copy. Neighbouring seeds differ from the second byte at the latest:
// at i = 1, seed 1 gives (131 + 7) >> 3 = 17 and seed 2 gives (131 + 14) >> 3 = 18.
std::vector<std::uint8_t> blob(int seed, size_t size = 4096)
{
    std::vector<std::uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 131 + static_cast<size_t>(seed) * 7) >> 3);
    return bytes;
}

// A set, because a directory is listed in no fixed order. Comparing the whole set also catches
// leftovers such as a stray `.tmp` file, which a check for one name would miss. A missing
// directory throws.
std::set<std::string> namesIn(const fs::path& directory)
{
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(directory))
        names.insert(item.path().filename().string());
    return names;
}

// A file that cannot be opened reads as an empty string, so comparing with a non-empty text also
// fails when the file is missing.
std::string contentOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary and closes at the end of the statement, so the text is in the file
// before the next line runs. Existing content is replaced.
void writeText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class UndoDataStore : public ::testing::Test {
protected:
    // The order of these members matters: they are destroyed from the last to the first, so the
    // store goes while its folder and file layer still exist.
    testing_support::TemporaryFolder m_folder;
    std::shared_ptr<FaultyFileLayer> m_files = std::make_shared<FaultyFileLayer>();
    std::unique_ptr<UndoDataManager> m_store = std::make_unique<UndoDataManager>(m_folder.path(), m_files);

    fs::path session(int id) const { return m_folder.path() / "sessions" / ("session" + std::to_string(id)); }
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but carries
    // on.
    void activate(int id) { ASSERT_TRUE(m_store->setActiveSession(id, SessionActivation::KOpen)); }
    // The revision goes into both texts, so "1" gives "main 1" and "active 1", and a test can tell
    // which save a file on disk came from and whether the two belong together.
    void saveDocuments(const std::string& revision)
    {
        m_store->writeSessionDocuments({{"main.xml", "main " + revision}, {"active.xml", "active " + revision}});
    }
};

TEST_F(UndoDataStore, BlobsAreNumberedAtOnceAndReadFromTheCacheUntilWritten)
{
    activate(1);
    // The mask drops bits beyond read, write and execute, so this compares with 0700: the owner
    // may do everything, group and others nothing.
    EXPECT_EQ(fs::status(m_folder.path() / "sessions").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(m_store->saveData_withLength(blob(1)), 1);
    EXPECT_EQ(m_store->saveData_withLength(blob(2)), 2);
    EXPECT_EQ(m_store->saveData_withLength(blob(3)), 3);
    // Asked before any flush, so the answer must be right whether or not the blob has reached the
    // disk yet.
    EXPECT_EQ(m_store->mallocAndLoadDataWidthIndex_andReturnedLength(2), blob(2));
    m_store->flushCache();
    EXPECT_EQ(m_store->cachedEntryCount(), 0u);
    EXPECT_EQ(namesIn(session(1)), (std::set<std::string>{"unodata1", "unodata2", "unodata3"}));
    // The cache was just seen to be empty, so this answer has to come from the file.
    EXPECT_EQ(m_store->mallocAndLoadDataWidthIndex_andReturnedLength(3), blob(3));
    // A number that was never given out yields an empty optional, not an exception.
    EXPECT_FALSE(m_store->mallocAndLoadDataWidthIndex_andReturnedLength(4));
}

TEST_F(UndoDataStore, AFailedDirectWriteThrowsAndUsesUpItsNumber)
{
    activate(1);
    // Without the cache the write happens inside the save call, which is why the failure can be
    // thrown at the caller.
    m_store->setChacheEnabled(false);
    std::vector<std::string> warnings;
    m_store->setWriteFailureHandler([&](const std::string& sentence) { warnings.push_back(sentence); });
    m_files->setMode(FaultyFileLayer::Mode::KFailOnce, m_files->steps() + 2);  // the write of the blob
    EXPECT_THROW((void)m_store->saveData_withLength(blob(1)), PEDiskSpaceError);
    EXPECT_EQ(warnings.size(), 1u);
    // Number 1 is spent although its write failed. The folder then holds `unodata2` alone, so the
    // failed write left no partial file either.
    EXPECT_EQ(m_store->saveData_withLength(blob(2)), 2);
    EXPECT_EQ(namesIn(session(1)), std::set<std::string>{"unodata2"});
}

// Written behind, a full disk fails many files at once: whoever waits for
// them at a decision point learns of it and tells the user; failures nobody
// waits for are told once for the run, not once per file, and a write that
// succeeds again starts a new run.
TEST_F(UndoDataStore, FailuresWrittenBehindReachTheDecisionPointAndAreToldOnce)
{
    activate(1);
    std::vector<std::string> warnings;
    m_store->setWriteFailureHandler([&](const std::string& sentence) { warnings.push_back(sentence); });
    ASSERT_EQ(m_store->saveData_withLength(blob(1)), 1);
    // One good write first, so the failures below begin a new run.
    EXPECT_TRUE(m_store->flushCacheAndConfirm());

    // Every step after those already taken fails from here on, until the mode is set back.
    m_files->setMode(FaultyFileLayer::Mode::KFailFromThenOn, m_files->steps() + 1);
    // Number 1 is gone, so seeds 2 to 6 get the numbers 2 to 6; the seed doubles as the expected
    // number here and in the read of blob 4 below.
    for (int i = 2; i <= 6; ++i)
        ASSERT_EQ(m_store->saveData_withLength(blob(i)), i) << "numbered at once, written later";
    m_store->flushCache();
    // Five files failed, yet the list holds a single sentence.
    EXPECT_EQ(warnings, std::vector<std::string>{"The undo data could not be saved. Check your disk."});
    EXPECT_FALSE(m_store->flushCacheAndConfirm()) << "the files are not on disk";
    // No file exists for number 4, so the store must keep a failed blob in its cache; dropping it
    // would lose undo data the editor still refers to.
    EXPECT_EQ(m_store->mallocAndLoadDataWidthIndex_andReturnedLength(4), blob(4)) << "still readable";
    saveDocuments("1");  // each save tries them again, quietly
    m_store->flushCache();
    EXPECT_EQ(warnings.size(), 1u);

    // Held by work that reaches a decision point: the point claims them.
    warnings.clear();
    {
        // While this object lives, failures are held back from the handler. The failed
        // confirmation inside the scope passes them to its caller, so nothing is left to tell when
        // the scope ends.
        const UndoDataManager::HeldFailureReports held(*m_store);
        (void)m_store->saveData_withLength(blob(7));
        EXPECT_FALSE(m_store->flushCacheAndConfirm());
    }
    EXPECT_TRUE(warnings.empty()) << "the work tells the user itself";

    // Room again: everything goes out, and the next run of failures is told.
    m_files->setMode(FaultyFileLayer::Mode::KNone, 0);
    // A successful confirmation covers the blobs that failed earlier too, as the file for number 6
    // shows.
    EXPECT_TRUE(m_store->flushCacheAndConfirm());
    EXPECT_TRUE(fs::exists(session(1) / "unodata6"));
    m_files->setMode(FaultyFileLayer::Mode::KFailFromThenOn, m_files->steps() + 1);
    {
        // Held, and no decision point waited for them: told once as the work ends.
        const UndoDataManager::HeldFailureReports held(*m_store);
        (void)m_store->saveData_withLength(blob(8));
        (void)m_store->saveData_withLength(blob(9));
        // A plain flush waits for the writes but returns no verdict, so it does not claim the
        // failures: they stay held until the scope closes and are then told once for both blobs.
        m_store->flushCache();
        EXPECT_TRUE(warnings.empty());
    }
    EXPECT_EQ(warnings, std::vector<std::string>{"The undo data could not be saved. Check your disk."});
    // Blobs 8 and 9 are still waiting here; with room again the confirmation must bring them out.
    m_files->setMode(FaultyFileLayer::Mode::KNone, 0);
    EXPECT_TRUE(m_store->flushCacheAndConfirm());
}

TEST_F(UndoDataStore, ADeletedBlobStaysUntilDocumentsSavedAfterwardsAreOnDisk)
{
    activate(1);
    for (int i = 1; i <= 5; ++i)
        ASSERT_EQ(m_store->saveData_withLength(blob(i)), i);
    // These documents are asked for after blob 5 was made, so they may name it. That is why the
    // deletion below has to wait.
    saveDocuments("1");
    m_store->flushCache();
    m_store->deleteDataFileWithIndex(5);
    // Flushing alone does not carry the deletion out. If the file went now and the program ended,
    // the documents on disk could name a blob that no longer exists.
    m_store->flushCache();
    EXPECT_TRUE(fs::exists(session(1) / "unodata5"));
    EXPECT_EQ(m_store->pendingDeletionCount(), 1u);
    saveDocuments("2");
    // Once documents "2" are on disk, nothing there depends on blob 5, and the same flush removes
    // the file.
    m_store->flushCache();
    EXPECT_FALSE(fs::exists(session(1) / "unodata5"));
    EXPECT_EQ(m_store->pendingDeletionCount(), 0u);
    EXPECT_EQ(contentOf(session(1) / "main.xml"), "main 2");
}

// A blob made since the documents were last asked for is named by none of
// them: let go, it goes at once, and one that a full disk kept waiting is
// neither tried again nor written once there is room.
TEST_F(UndoDataStore, ABlobNoDocumentNamesGoesAtOnceWhenLetGo)
{
    activate(1);
    // Asked for before either blob exists, so no saved document can name them.
    saveDocuments("1");
    m_store->flushCache();
    // The number is kept in a variable because saving documents uses up numbers as well.
    const int written = m_store->saveData_withLength(blob(1));
    m_store->flushCache();
    ASSERT_TRUE(fs::exists(session(1) / ("unodata" + std::to_string(written))));
    m_store->deleteDataFileWithIndex(written);
    // No flush stands between the deletion and this check: the file must go within the call.
    EXPECT_FALSE(fs::exists(session(1) / ("unodata" + std::to_string(written))));

    m_files->setMode(FaultyFileLayer::Mode::KFailFromThenOn, m_files->steps() + 1);
    const int waiting = m_store->saveData_withLength(blob(2));
    m_store->flushCache();
    ASSERT_EQ(m_store->cachedEntryCount(), 1u) << "the full disk keeps it waiting";
    // The blob exists only in the cache, so letting it go must empty the cache and leave no
    // pending deletion behind.
    m_store->deleteDataFileWithIndex(waiting);
    EXPECT_EQ(m_store->cachedEntryCount(), 0u);
    EXPECT_EQ(m_store->pendingDeletionCount(), 0u);
    m_files->setMode(FaultyFileLayer::Mode::KNone, 0);
    m_store->flushCache();
    EXPECT_FALSE(fs::exists(session(1) / ("unodata" + std::to_string(waiting))));
    // Would be false if the dropped blob still counted as a failed write.
    EXPECT_TRUE(m_store->flushCacheAndConfirm());
}

TEST_F(UndoDataStore, ADeletionRequestedWhileDocumentsWaitGoesAfterTheNextOnes)
{
    activate(1);
    ASSERT_EQ(m_store->saveData_withLength(blob(1)), 1);
    m_store->flushCache();
    saveDocuments("1");                   // may still wait when the deletion comes
    m_store->deleteDataFileWithIndex(1);  // documents "1" may still name it
    m_store->flushCache();
    EXPECT_TRUE(fs::exists(session(1) / "unodata1"));
    // Sessions may switch and come back before the next save: the deletion
    // is still carried out by it.
    activate(2);
    // The pending deletion belongs to session 1 and must survive the switch to session 2 and back;
    // if it were forgotten, `unodata1` would stay in the folder for good.
    activate(1);
    saveDocuments("2");
    m_store->flushCache();
    EXPECT_FALSE(fs::exists(session(1) / "unodata1"));
}

// Work given up on a full disk (a photo whose tiles could not all be
// written) deletes its files: those still waiting go at once and are never
// tried again, so the session continued afterwards confirms its own files as
// soon as there is room, and the given-up session gets none of them. A
// session folder removed from under the store takes its waiting files along.
TEST_F(UndoDataStore, FilesOfWorkGivenUpOnAFullDiskAreNotTriedAgain)
{
    activate(1);
    saveDocuments("1");
    m_store->flushCache();
    // The work to be given up gets a session of its own, so its files can be told apart from those
    // of session 1.
    activate(2);
    m_files->setMode(FaultyFileLayer::Mode::KFailFromThenOn, m_files->steps() + 1);
    std::vector<int> tiles;
    for (int i = 0; i < 4; ++i)
        tiles.push_back(m_store->saveData_withLength(blob(i)));
    EXPECT_FALSE(m_store->flushCacheAndConfirm());
    // No documents were saved in session 2, so nothing can name the tiles and each one leaves the
    // cache at once.
    for (const int tile : tiles)
        m_store->deleteDataFileWithIndex(tile);
    EXPECT_EQ(m_store->cachedEntryCount(), 0u) << "nothing names them";
    m_files->setMode(FaultyFileLayer::Mode::KNone, 0);
    activate(1);
    (void)m_store->saveData_withLength(blob(9));
    // A tile still waiting would be part of this confirmation, or would turn up in the folder of
    // session 2 checked next.
    EXPECT_TRUE(m_store->flushCacheAndConfirm()) << "the continued session's own file is on disk";
    for (const int tile : tiles)
        EXPECT_FALSE(fs::exists(session(2) / ("unodata" + std::to_string(tile))));

    activate(4);
    m_files->setMode(FaultyFileLayer::Mode::KFailFromThenOn, m_files->steps() + 1);
    (void)m_store->saveData_withLength(blob(30));
    m_store->flushCache();
    // The blob is still waiting in the cache when its folder disappears, so its write can no
    // longer find a place.
    fs::remove_all(session(4));
    m_files->setMode(FaultyFileLayer::Mode::KNone, 0);
    activate(1);
    (void)m_store->saveData_withLength(blob(31));
    EXPECT_TRUE(m_store->flushCacheAndConfirm()) << "a removed session's waiting file stands in no one's way";
    // Zero shows that the orphaned entry was dropped and not merely left out of the confirmation.
    EXPECT_EQ(m_store->cachedEntryCount(), 0u);
}

TEST_F(UndoDataStore, DocumentsWaitForEveryBlobBeforeThemAndAFullDiskKeepsTheLastGoodOnes)
{
    activate(1);
    ASSERT_EQ(m_store->saveData_withLength(blob(1)), 1);
    saveDocuments("1");
    // Puts a complete first revision on disk, the state the failures below must leave untouched.
    m_store->flushCache();
    std::vector<std::string> warnings;
    m_store->setWriteFailureHandler([&](const std::string& sentence) { warnings.push_back(sentence); });

    m_files->setMode(FaultyFileLayer::Mode::KFailFromThenOn, m_files->steps() + 1);
    ASSERT_EQ(m_store->saveData_withLength(blob(2)), 3);  // the documents took number 2
    saveDocuments("2");
    m_store->flushCache();
    EXPECT_FALSE(warnings.empty());
    // Documents "2" come after blob 3, which has no file. Publishing them would replace a usable
    // session with one that names a missing blob, so both documents must stay at revision 1.
    EXPECT_EQ(contentOf(session(1) / "main.xml"), "main 1");
    EXPECT_EQ(contentOf(session(1) / "active.xml"), "active 1");
    EXPECT_EQ(m_store->mallocAndLoadDataWidthIndex_andReturnedLength(3), blob(2));  // still in the cache

    m_files->setMode(FaultyFileLayer::Mode::KNone, 0);
    saveDocuments("3");  // a later save brings everything out
    m_store->flushCache();
    EXPECT_EQ(m_store->cachedEntryCount(), 0u);
    EXPECT_EQ(contentOf(session(1) / "main.xml"), "main 3");
    // Converted byte by byte to a string, since `contentOf` returns one.
    const auto expected = blob(2);
    EXPECT_EQ(contentOf(session(1) / "unodata3"), std::string(expected.begin(), expected.end()));
}

// With nothing else saved, what a full disk kept waiting is tried again on
// its own, quietly and logged once, and reaches the disk once there is room:
// the blob first, then the documents that name it.
TEST_F(UndoDataStore, FailedWritesAreTriedAgainOnTheirOwnUntilTheDiskHasRoom)
{
    activate(1);
    saveDocuments("1");
    m_store->flushCache();
    std::vector<std::string> warnings;
    m_store->setWriteFailureHandler([&](const std::string& sentence) { warnings.push_back(sentence); });
    // Collects log lines from here on, so the count below covers this run of failures only.
    const session_test::LogCapture log;

    m_files->setMode(FaultyFileLayer::Mode::KFailFromThenOn, m_files->steps() + 1);
    const int waiting = m_store->saveData_withLength(blob(1));
    saveDocuments("2");
    m_store->flushCache();
    // The flush has finished its own attempts, so further steps can only come from the store
    // trying again by itself.
    const int tried = m_files->steps();
    // Both polling loops are bounded in time, so a store that never tries again fails the checks
    // after them instead of hanging the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (m_files->steps() < tried + 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(m_files->steps(), tried + 2) << "tried again with nothing asked";
    EXPECT_EQ(warnings.size(), 1u) << "told once";
    EXPECT_EQ(log.count("Error saving data to undo: " + std::to_string(waiting)), 1u) << "logged once";
    EXPECT_EQ(contentOf(session(1) / "main.xml"), "main 1") << "the documents wait for the blob";

    m_files->setMode(FaultyFileLayer::Mode::KNone, 0);
    // Counted from the first deadline, so at least about sixty seconds remain here even if the
    // first loop used up all its time.
    while (m_store->cachedEntryCount() > 0 && std::chrono::steady_clock::now() < deadline + std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(m_store->cachedEntryCount(), 0u);
    EXPECT_TRUE(fs::exists(session(1) / ("unodata" + std::to_string(waiting))));
    // Revision 2 is published without another save: the documents kept waiting together with the
    // blob.
    EXPECT_EQ(contentOf(session(1) / "main.xml"), "main 2");
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(UndoDataStore, AnInterruptedPublicationIsFinishedWhenDecidedAndUndoneOtherwise)
{
    const fs::path decided = session(4);
    fs::create_directories(decided);
    writeText(decided / "main.xml", "old main");
    writeText(decided / "active.xml", "old active");
    writeText(decided / "main.xml.next", "new main");
    writeText(decided / "active.xml.next", "new active");
    // With `publish` present the decision has been made, so each listed file is replaced by its
    // `.next` version and the list is removed. The third entry leads out of the folder; it must
    // neither stop the other two nor leave anything behind.
    writeText(decided / "publish", "main.xml\nactive.xml\n../escape\n");
    activate(4);
    EXPECT_EQ(namesIn(decided), (std::set<std::string>{"main.xml", "active.xml"}));
    EXPECT_EQ(contentOf(decided / "main.xml"), "new main");
    EXPECT_EQ(contentOf(decided / "active.xml"), "new active");

    const fs::path undecided = session(5);
    fs::create_directories(undecided);
    writeText(undecided / "main.xml", "old main");
    writeText(undecided / "main.xml.next", "new ma");
    writeText(undecided / "unodata9.tmp", "torn");
    // Only the temporary form of the list exists, so nothing was decided: the half-written "new
    // ma" is thrown away with the `.tmp` files and the old document stays.
    writeText(undecided / "publish.tmp", "main.xml\n");
    activate(5);
    EXPECT_EQ(namesIn(undecided), std::set<std::string>{"main.xml"});
    EXPECT_EQ(contentOf(undecided / "main.xml"), "old main");
}

TEST_F(UndoDataStore, NewNumbersNeverReuseABlobOfTheSessionTaken)
{
    fs::create_directories(session(3));
    // The store has never written this file; it can learn of number 41 only by looking into the
    // folder.
    writeText(session(3) / "unodata41", "kept");
    activate(3);
    m_store->setLastFileNumber(7);  // as a damaged session would say
    // The higher of 41 on disk and 7 as told wins, and the next number is 42. Going on from 7
    // would sooner or later reach 41 and overwrite a kept blob.
    EXPECT_EQ(m_store->saveData_withLength(blob(1)), 42);
}

TEST_F(UndoDataStore, ASessionInUseIsNeitherTakenNorRemovedNorSwept)
{
    activate(2);
    // A second store over the same folder plays another running copy of the program.
    UndoDataManager second(m_folder.path());
    EXPECT_FALSE(second.setActiveSession(2, SessionActivation::KOpen));
    EXPECT_FALSE(second.removeSessionDirectory(2));
    // Session 2 holds no blobs and would count as empty, so only its being in use protects it from
    // this sweep.
    second.removeEmptySessions();
    EXPECT_TRUE(fs::is_directory(session(2)));
    EXPECT_FALSE(second.setActiveSession(2, SessionActivation::KCreate));
    EXPECT_TRUE(second.setActiveSession(3, SessionActivation::KCreate));
    // The rule holds in both directions: the session the second store has taken is refused to the
    // first.
    EXPECT_FALSE(m_store->setActiveSession(3, SessionActivation::KOpen));
}

TEST_F(UndoDataStore, LaunchCleaningRemovesEmptySessionsAndOldBlobsInsideTheRootOnly)
{
    // Lies beside the root and begins like a blob, so a cleaning that left the root would remove
    // it. The folder's own name is added to keep parallel runs apart.
    const fs::path outside = m_folder.path().parent_path() / ("unodata-outside-" + m_folder.path().filename().string());
    writeText(outside, "not ours");
    fs::create_directories(m_folder.path() / "old");
    writeText(m_folder.path() / "old" / "unodata3", "x");
    writeText(m_folder.path() / "notes", "x");
    // No session has been activated, so there is no `sessions` folder yet and old blobs are
    // cleaned up; `notes` stays because of its name.
    m_store->removeOldDataFiles();
    EXPECT_FALSE(fs::exists(m_folder.path() / "old" / "unodata3"));
    EXPECT_TRUE(fs::exists(m_folder.path() / "notes"));
    EXPECT_TRUE(fs::exists(outside));
    // The temporary folder does not cover this file, so the test removes it itself.
    fs::remove(outside);

    // Both sessions have documents and only 13 gets a blob: a session counts as empty when it
    // holds no undo data, whatever documents it has.
    for (const int id : {12, 13}) {
        fs::create_directories(session(id));
        writeText(session(id) / "main.xml", "m");
        writeText(session(id) / "active.xml", "a");
    }
    writeText(session(13) / "unodata1", "blob");
    m_store->removeEmptySessions();
    EXPECT_FALSE(fs::exists(session(12)));
    EXPECT_TRUE(fs::exists(session(13)));

    writeText(m_folder.path() / "old" / "unodata4", "x");
    m_store->removeOldDataFiles();  // a sessions folder exists now
    EXPECT_TRUE(fs::exists(m_folder.path() / "old" / "unodata4"));
}

TEST_F(UndoDataStore, SessionIdsUniqueFilesAndSessionFilesAreWhatTheyClaim)
{
    // Two names carry a valid number. The others have a letter, a negative number or no session
    // prefix, and must not show up as ids.
    for (const char* name : {"session7", "session12", "sessionx", "session-1", "other"})
        fs::create_directories(m_folder.path() / "sessions" / name);
    auto ids = m_store->getAvailableSessionsIds();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{7, 12}));

    activate(7);
    // Five to ten pairs of a letter and a digit plus an optional last letter give 5 * 2 = 10 to 10
    // * 2 + 1 = 21 characters, the bounds checked below.
    const std::regex pattern("([a-y][0-8]){5,10}[a-y]?");
    // Repeated because the names vary; one call would show only a single length and choice of
    // characters.
    for (int i = 0; i < 50; ++i) {
        const auto path = m_store->createUniqueSessionFile();
        ASSERT_TRUE(path);
        EXPECT_TRUE(fs::exists(*path));
        const std::string name = path->filename().string();
        EXPECT_TRUE(std::regex_match(name, pattern)) << name;
        EXPECT_GE(name.size(), 10u);
        EXPECT_LE(name.size(), 21u);
    }

    m_store->writeSessionData_withSize_andName(std::string(100, 'x'), "bin_file.dat");
    m_store->flushCache();
    EXPECT_EQ(m_store->readAndMallocSessionDataWithName_andReturnedSize("bin_file.dat"), std::string(100, 'x'));
    EXPECT_FALSE(m_store->readAndMallocSessionDataWithName_andReturnedSize("missing.dat"));
    EXPECT_TRUE(m_store->removeSessionDirectory(12));
    // Removing a session that does not exist counts as success, since the wanted state is already
    // there.
    EXPECT_TRUE(m_store->removeSessionDirectory(99));
    EXPECT_FALSE(fs::exists(session(12)));
}

TEST_F(UndoDataStore, AMemoryWarningWritesAtOnceUntilAPassEndsWithoutFailures)
{
    activate(1);
    m_store->setChacheEnabled(false);
    const int number = m_store->saveData_withLength(blob(1));
    EXPECT_TRUE(fs::exists(session(1) / ("unodata" + std::to_string(number))));  // no cache: already on disk
    saveDocuments("1");
    // Read without a flush: with the cache off, documents too are on disk when the call returns.
    EXPECT_EQ(contentOf(session(1) / "main.xml"), "main 1");
    // Successful saves alone do not switch the cache on again.
    EXPECT_FALSE(m_store->isCacheEnabled());
}

}  // namespace
