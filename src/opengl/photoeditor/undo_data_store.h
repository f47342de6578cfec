#pragma once

#include "opengl/photoeditor/file_layer.h"
#include "opengl/photoeditor/session/session_host.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

/// The editing sessions on disk: one directory per session ("session<id>")
/// in the sessions directory of our private state folder, the numbered undo
/// data files ("unodata<N>", raw bytes, no header) in the active session's
/// directory, and the session documents beside them.
///
/// Undo data is written behind the caller's back: a blob is copied into a
/// cache and written by one background writer, and read back from the cache
/// until it is on disk. Session documents are published as one step, only
/// once every blob handed over before them is on disk, so the documents on
/// disk never name a file that is missing; a kill or a failed write leaves
/// the previous documents. Deleting a blob waits until documents saved after
/// the request are on disk. A failed write is logged, and the store keeps
/// the last good state and goes on.
///
/// A road that must not count its work done while its undo data is not on
/// disk asks `flushCacheAndConfirm` at its decision point, and tells the user
/// itself. Failures that no road claims go to the failure handler, once for
/// a run of failures rather than once per file: the next one is told only
/// after a write has succeeded again.
///
/// A session directory is used by one process at a time: taking it locks it,
/// and no sweep or removal touches a directory another process holds.
///
/// Every operation may be called from any thread.
class UndoDataManager {
public:
    /// The store over `root` (its sessions live in root/"sessions").
    explicit UndoDataManager(std::filesystem::path root,
                             std::shared_ptr<photoeditor::FileLayer> files = photoeditor::FileLayer::system());
    /// Writes what it can of the cache, then stops the writer.
    ~UndoDataManager();
    UndoDataManager(const UndoDataManager&) = delete;
    UndoDataManager& operator=(const UndoDataManager&) = delete;

    /// The process's store, over the folder given to `setInstanceRoot` or else defaultRoot().
    static UndoDataManager& instance();
    /// Chooses the process store's folder (the shell's private state folder);
    /// to be called before the first `instance()`.
    static void setInstanceRoot(std::filesystem::path root);
    /// Chooses the file layer of the process store (the system's unless
    /// set); to be called before the first `instance()`. Tests put one in
    /// that fails chosen writes.
    static void setInstanceFiles(std::shared_ptr<photoeditor::FileLayer> files);
    /// The private "brelvo" folder of the XDG state home.
    static std::filesystem::path defaultRoot();

    /// Takes the next file number for `data` and answers it. With the cache
    /// on the bytes are copied and written later; with it off they are
    /// written now, and a failed write throws PEDiskSpaceError (the number is
    /// used up), so that no caller records a tile as stored that is not.
    [[nodiscard]] int saveData_withLength(std::span<const std::uint8_t> data);
    /// A copy of blob `number`, from the cache or the active session's
    /// directory; nothing when it cannot be read.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> mallocAndLoadDataWidthIndex_andReturnedLength(int number);
    /// Whether blob `number` is cached or lies in the active session's directory.
    [[nodiscard]] bool hasDataFileWithIndex(int number);
    /// Deletes blob `number` once documents saved after this call are on disk.
    void deleteDataFileWithIndex(int number);
    /// Waits until the writer has tried every cached entry once more; entries
    /// whose writes fail stay cached (still readable) and are tried again later.
    void flushCache();
    /// Flushes the cache as flushCache does and answers whether every blob
    /// handed over so far is on disk. The failures it finds are the caller's
    /// to tell: the failure handler hears nothing more of them. Blobs that
    /// still fail stay cached, readable, and are tried again later.
    [[nodiscard]] bool flushCacheAndConfirm();

    /// Whether the disk refuses undo data now: a write has failed since the
    /// last one that went through. A road that fails for it then tells the
    /// user it is the disk, once: the failure counts as told from the call
    /// on, so that the failure handler adds nothing to the road's message.
    [[nodiscard]] bool takeDiskFailureToTell();
    /// Whether the user has been told that the disk refuses undo data, and
    /// no write has gone through since.
    [[nodiscard]] bool isDiskFailureTold() const;

    /// While one lives, failed writes are not told to the failure handler:
    /// the work that holds it reaches a decision point that claims them, or
    /// else they are told once when the last hold ends.
    class HeldFailureReports {
    public:
        explicit HeldFailureReports(UndoDataManager& store);
        ~HeldFailureReports();
        HeldFailureReports(const HeldFailureReports&) = delete;
        HeldFailureReports& operator=(const HeldFailureReports&) = delete;

    private:
        UndoDataManager& m_store;
    };

    int getLastFileNumber() const { return m_lastFileNumber.load(); }
    /// Sets the counter behind new numbers, never below a blob found in the
    /// active session's directory when it was taken.
    void setLastFileNumber(int number);
    bool isCacheEnabled() const { return m_cacheEnabled.load(); }
    /// Off after a memory warning: blobs and documents are then written at
    /// once. A writer pass that ends without failures turns it on again.
    void setChacheEnabled(bool enabled) { m_cacheEnabled.store(enabled); }

    std::optional<std::filesystem::path> getSessionDirectory() const;
    /// root/"sessions", created when missing.
    std::filesystem::path getSessionsDirectory();
    /// Writes out the cache, then makes session `id` the active one (see
    /// SessionHost::setActiveSession) and finishes or undoes a publication that
    /// a kill interrupted in it.
    [[nodiscard]] bool setActiveSession(int id, SessionActivation how = SessionActivation::KOpen);
    /// After a refused KCreate: whether another id may still be made. False
    /// when the disk made no directory for a reason other than the name
    /// being taken (no space or no inodes left, read-only, refused); the
    /// user has been told then.
    bool canCreateAnotherSession() const { return m_canCreateSessions.load(); }
    /// Removes a session's directory; true when it is gone. A directory that
    /// another process uses is left, logged, and answered false.
    bool removeSessionDirectory(int id);
    /// The ids N of the "session<N>" directories, in listing order.
    std::vector<int> getAvailableSessionsIds();
    /// A new empty file with a random name in the active session's directory.
    std::optional<std::filesystem::path> createUniqueSessionFile();

    /// Publishes session documents of the active session as one step.
    void writeSessionDocuments(std::vector<SessionFile> files);
    /// Publishes one named file of the active session, as documents are.
    void writeSessionData_withSize_andName(std::string_view data, const std::string& name);
    /// A file of the active session, read from disk only.
    std::optional<std::string> readAndMallocSessionDataWithName_andReturnedSize(const std::string& name);

    /// Launch-time cleaning, inside the root only. Without a sessions
    /// directory, every file whose name contains "unodata" is removed.
    void removeOldDataFiles();
    /// Removes session directories holding at most two entries (the two
    /// documents of a session in which nothing was done), except those in use.
    void removeEmptySessions();

    /// Called on the thread that failed, with a sentence for the user, each
    /// time a write fails.
    void setWriteFailureHandler(std::function<void(const std::string&)> handler);

    /// What waits in memory, for diagnostics.
    size_t cachedEntryCount() const;
    size_t pendingDeletionCount() const;

private:
    struct Entry;
    struct Deletion {
        std::filesystem::path directory;
        int number;
        std::uint64_t tag;  // the first document write that no longer names the file
    };
    class DirectoryLock;

    int nextFileNumber();
    std::filesystem::path sessionPath(int id);
    std::filesystem::path blobPath(const std::filesystem::path& directory, int number) const;
    void startWriterLocked();
    void writerLoop();
    bool documentsReadyLocked(int number, const Entry& entry) const;
    void clearFailuresLocked();
    void finishDeletionsLocked(const std::filesystem::path& directory, std::uint64_t sequence);
    void deleteNowLocked(const std::filesystem::path& directory, int number);
    void requestDeletionLocked(const std::filesystem::path& directory, int number);
    /// Removes blob `number` from the cache when nothing can name it yet.
    bool dropUnwrittenLocked(const std::filesystem::path& directory, int number);
    void enqueueDocumentsLocked(const std::filesystem::path& directory, std::vector<SessionFile> files);
    void reportFailure(const std::string& sentence);
    /// Tells a failure that the writer met, unless it is held or a run of
    /// failures was told already.
    void noteFailure(const std::string& sentence);
    /// The sequence of documents being asked for; from now on they may name any file.
    std::uint64_t takeDocumentSequenceLocked();

    bool writeBlob(const std::filesystem::path& directory, int number, std::span<const std::uint8_t> data);
    bool publish(const std::filesystem::path& directory, const std::vector<SessionFile>& files);
    bool recover(const std::filesystem::path& directory);

    const std::filesystem::path m_root;
    const std::shared_ptr<photoeditor::FileLayer> m_files;

    std::atomic<bool> m_cacheEnabled{true};
    std::atomic<int> m_lastFileNumber{0};
    std::atomic<bool> m_canCreateSessions{true};
    int m_lowestFileNumber = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::map<int, Entry> m_cache;
    std::vector<Deletion> m_deletions;
    std::uint64_t m_nextSequence = 1;
    /// Files made since documents were last asked for, with their folders:
    /// no document names them, on disk or on its way.
    std::map<int, std::filesystem::path> m_unnamedBlobs;
    int m_failures = 0;
    /// While any entry has failed, the writer tries the failed ones again on
    /// its own, so that what waits reaches the disk soon after it has room,
    /// even when nothing else is saved: first after a second, then half as
    /// often at each retry that fails, and at least every five seconds (a
    /// write to a full disk fails at once, so the tries cost little).
    static constexpr std::chrono::milliseconds kFirstRetry{1000};
    static constexpr std::chrono::milliseconds kLongestRetry{5000};
    std::chrono::milliseconds m_retryDelay = kFirstRetry;
    int m_heldReports = 0;
    bool m_untoldFailure = false;  // met while held, not yet claimed
    std::string m_untoldSentence;
    bool m_failureTold = false;  // this run of failures was told already
    bool m_writerBusy = false;
    bool m_stopping = false;
    std::thread m_writer;
    std::optional<std::filesystem::path> m_sessionDirectory;
    std::unique_ptr<DirectoryLock> m_sessionLock;
    std::function<void(const std::string&)> m_failureHandler;

    std::mutex m_publishMutex;  // one publication or recovery at a time
};
