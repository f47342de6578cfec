/*
 * Checks that a session on disk is wholly one commit or wholly the next when saving is cut short,
 * and that a long run does not pile up memory or files. The fixture writes commit 1; each trial
 * copies that folder, runs commit 2 over it with a file layer that kills or fails at one numbered
 * step, then restarts with the system layer and inspects what is left. The step number grows until
 * a run finishes before reaching it, so the trials find the length of a run themselves.
 */
#include "opengl/photoeditor/session/session_manager.h"
#include "opengl/photoeditor/session/undo_data_session_host.h"
#include "opengl/photoeditor/photo_editor_error.h"

#include "../faulty_file_layer.h"
#include "session_test_objects.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace session_test;
using photoeditor_test::FaultyFileLayer;

constexpr int kSlots = 4;
constexpr size_t kBlobSize = 8192;

// Makes the bytes depend on both position and seed, so a file that is cut, or that belongs to
// another slot or commit, shows up in a comparison. For i = 0, seed 100 gives 4050300 >> 11 =
// 1977, cut to 185, and seed 101 gives 205.
std::vector<std::uint8_t> blobFor(int seed)
{
    std::vector<std::uint8_t> bytes(kBlobSize);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 2654435761u + static_cast<size_t>(seed) * 40503u) >> 11);
    return bytes;
}

/// A document as an editor keeps one: a revision, undo files it names by
/// number, the store's last file number ("file_number"), and the open tool
/// in active.xml, which must always belong to the same commit.
class Document : public SessionObject {
public:
    // Holds a reference to the caller's pointer, not a copy of it, because the manager is built
    // after the document and the pointer is filled in later.
    Document(UndoDataManager& store, SessionManager*& manager) : m_store(store), m_manager(manager) {}

    int revision = 0;
    std::vector<int> files = std::vector<int>(kSlots, 0);
    std::vector<int> seeds = std::vector<int>(kSlots, 0);
    int toolRevision = -1;

    const std::string& getTypeName() const override
    {
        static const std::string name = "TestDocument";
        return name;
    }
    void serialize(SessionStorage* storage) override
    {
        serializeValue(storage, "revision", revision);
        serializeValue(storage, "files", files);
        serializeValue(storage, "seeds", seeds);
        // Saving writes the store's number; loading overwrites this local and hands it back to the
        // store below, so numbering goes on from where the saved session left it.
        int fileNumber = m_store.getLastFileNumber();
        serializeValue(storage, "file_number", fileNumber);
        if (storage->isLoading()) {
            m_store.setLastFileNumber(fileNumber);
            Leaf tool;
            m_manager->getActiveStorage()->serializeObject("ActiveMenu", &tool, false);
            toolRevision = tool.number;
        }
    }

    /// Replaces half of the undo files and saves the session, as a tool's commit does.
    void commit(int newRevision)
    {
        for (int slot = 0; slot < kSlots; ++slot) {
            // 0 marks a slot without a file. Commit 1 therefore fills all four slots, commit 2
            // replaces slots 0 and 2, and commit 3 replaces 1 and 3, so a later commit mixes new
            // files with kept ones.
            if (files[static_cast<size_t>(slot)] != 0 && (slot + newRevision) % 2 != 0)
                continue;
            const int seed = newRevision * 100 + slot;
            // The new file is saved before the old one is given up, so if saving throws, the slot
            // still names its old number.
            const int number = m_store.saveData_withLength(blobFor(seed));
            if (files[static_cast<size_t>(slot)] != 0)
                m_store.deleteDataFileWithIndex(files[static_cast<size_t>(slot)]);
            files[static_cast<size_t>(slot)] = number;
            seeds[static_cast<size_t>(slot)] = seed;
        }
        revision = newRevision;
        m_manager->getMainStorage()->serializeObject("PhotoEditor", this, false);
        Leaf tool;
        tool.number = newRevision;
        m_manager->getActiveStorage()->serializeObject("ActiveMenu", &tool, false);
        m_manager->saveStorage();
    }

private:
    UndoDataManager& m_store;
    SessionManager*& m_manager;
};

/// One run of the program over a root folder: store, host, manager and document.
struct Program {
    // The remembered value is the session id the host offers for restoring; 0 offers none. Members
    // are built in their declared order, so manager is still null while impl is constructed, and
    // document may use it only after this body has run.
    Program(const fs::path& root, std::shared_ptr<photoeditor::FileLayer> files, int remembered)
        : store(root, std::move(files)), host(store, [remembered] { return remembered; }), document(store, manager),
          impl(host, [this] { return &document; })
    {
        manager = &impl;
    }

    UndoDataManager store;
    UndoDataSessionHost host;
    SessionManager* manager = nullptr;
    Document document;
    SessionManagerImpl impl;
};

class Commits : public ::testing::Test {
protected:
    Commits()
    {
        registerTestCreators();
        // The state every trial starts from: session 1 holding commit 1.
        Program first(pristine(), photoeditor::FileLayer::system(), 0);
        EXPECT_EQ(first.manager->getCurrentSessionId(), 1);
        first.document.commit(1);
    }

    fs::path pristine() const { return m_folder.path() / "pristine"; }
    fs::path root() const { return m_folder.path() / "trial"; }

    void resetTrial()
    {
        fs::remove_all(root());
        fs::copy(pristine(), root(), fs::copy_options::recursive);
    }

    /// Restarts over the trial folder and checks that session 1 holds exactly
    /// commit 1 or commit 2, with every undo file it names readable and whole.
    void expectWholeCommit(const std::string& trial)
    {
        // Uses the system layer, so the fault does not follow into the check. The ASSERT lines
        // below leave only this helper, not the calling loop.
        Program restarted(root(), photoeditor::FileLayer::system(), 1);
        ASSERT_TRUE(restarted.manager->restoreSession()) << trial;
        const Document& document = restarted.document;
        ASSERT_TRUE(document.revision == 1 || document.revision == 2) << trial << ": revision " << document.revision;
        EXPECT_EQ(document.toolRevision, document.revision) << trial;
        for (int slot = 0; slot < kSlots; ++slot) {
            const auto bytes = restarted.store.mallocAndLoadDataWidthIndex_andReturnedLength(
                document.files[static_cast<size_t>(slot)]);
            ASSERT_TRUE(bytes) << trial << ": slot " << slot << " names a missing file";
            EXPECT_TRUE(*bytes == blobFor(document.seeds[static_cast<size_t>(slot)])) << trial << ": slot " << slot;
        }
        // Work goes on: a new commit over the restored document lands whole.
        Document& restored = restarted.document;
        restored.commit(3);
        restarted.store.flushCache();
        EXPECT_EQ(restarted.store.cachedEntryCount(), 0u) << trial;
    }

    testing_support::TemporaryFolder m_folder;
};

TEST_F(Commits, AKillAtAnyWriteStepLeavesThePreviousOrTheNextCommit)
{
    for (const bool cached : {true, false}) {
        int reached = 0;
        for (int step = 1; step < 200; ++step) {
            resetTrial();
            // A kill ends its process, so each trial runs in a child. The child leaves by _exit to
            // stay out of the fixture and gtest teardown that belong to the parent.
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                auto files = std::make_shared<FaultyFileLayer>(FaultyFileLayer::Mode::KKill, step);
                {
                    // The layer counts from here, so the early steps hit the start of the program
                    // and the restore, before commit 2 begins.
                    Program program(root(), files, 1);
                    if (!program.manager->restoreSession())
                        ::_exit(3);
                    program.store.setChacheEnabled(cached);
                    program.document.commit(2);
                    program.store.flushCache();
                }
                ::_exit(files->steps() < step ? 2 : 4);  // 2: the whole commit ran before this step
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            const int code = WEXITSTATUS(status);
            // 0 is the layer's own exit at the chosen step, 3 a failed restore, and 4 a step that
            // was reached without a kill; the last two fail the test.
            ASSERT_TRUE(code == 0 || code == 2) << "step " << step << " exit " << code;
            expectWholeCommit(std::string(cached ? "cached, " : "uncached, ") + "killed at step " +
                              std::to_string(step));
            // If a run takes 30 steps, trials 1 to 30 end with 0, trial 31 ends with 2 and reached
            // stays 30.
            if (code == 2)
                break;
            reached = step;
        }
        EXPECT_GT(reached, 20) << "the trials went through every step of a commit";
    }
}

TEST_F(Commits, AFailedWriteAtAnyStepLeavesThePreviousOrTheNextCommit)
{
    for (const bool cached : {true, false}) {
        for (const auto mode : {FaultyFileLayer::Mode::KFailOnce, FaultyFileLayer::Mode::KFailFromThenOn}) {
            for (int step = 1; step < 200; ++step) {
                resetTrial();
                // The test keeps its own share of the layer, so steps() can be read after the
                // program is gone.
                auto files = std::make_shared<FaultyFileLayer>(mode, step);
                {
                    Program program(root(), files, 1);
                    ASSERT_TRUE(program.manager->restoreSession()) << step;
                    program.store.setChacheEnabled(cached);
                    try {
                        program.document.commit(2);
                    } catch (const PEDiskSpaceError&) {
                        // A tool reports it and stays usable; the session keeps its last state.
                    }
                    program.store.flushCache();
                }
                expectWholeCommit(std::string(cached ? "cached, " : "uncached, ") +
                                  (mode == FaultyFileLayer::Mode::KFailOnce ? "one failure at step "
                                                                             : "full disk from step ") +
                                  std::to_string(step));
                if (files->steps() < step)
                    break;
            }
        }
    }
}

TEST_F(Commits, FiveHundredCommitsKeepMemoryFlat)
{
    resetTrial();
    Program program(root(), photoeditor::FileLayer::system(), 1);
    ASSERT_TRUE(program.manager->restoreSession());
    size_t settled = 0;
    for (int revision = 2; revision < 502; ++revision) {
        program.document.commit(revision);
        program.store.flushCache();
        // The baseline waits for revision 50 so that first-time allocations do not count as
        // growth. From there 451 commits write 902 blobs, about 7.4 MB, so keeping even one blob
        // per commit would far exceed the 64 KiB allowed.
        if (revision == 50) {
            malloc_trim(0);
            settled = mallinfo2().uordblks;
        }
    }
    malloc_trim(0);
    const size_t after = mallinfo2().uordblks;
    EXPECT_LT(after, settled + 64 * 1024) << "heap grew from " << settled << " to " << after;
    EXPECT_EQ(program.store.cachedEntryCount(), 0u);
    // A commit's documents no longer name the files it replaced, so their
    // publication carries the deletions out: only the named files remain.
    EXPECT_EQ(program.store.pendingDeletionCount(), 0u);
    size_t blobs = 0;
    for (const auto& item : fs::directory_iterator(*program.store.getSessionDirectory()))
        blobs += item.path().filename().string().rfind("unodata", 0) == 0;
    EXPECT_EQ(blobs, static_cast<size_t>(kSlots));
}

}  // namespace
