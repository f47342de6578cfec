/*
 * Keeps the editing sessions on disk: it picks and locks a session directory, writes undo blobs
 * and documents into it, and clears away old ones. Blobs and documents are both written under a
 * second name and renamed, and documents also pass through a marker that lets an interrupted
 * publication be finished by the next recovery. Two mutexes divide the work: m_mutex guards the
 * state in memory, and m_publishMutex lets one blob write, publication, recovery or directory
 * removal run at a time. Neither is recursive, so methods that lock one must be called without it.
 */
#include "opengl/photoeditor/undo_data_store.h"

#include "base/log.h"
#include "opengl/photoeditor/undo_data_queue.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <random>

namespace fs = std::filesystem;

namespace {

constexpr const char* kBlobPrefix = "unodata";
constexpr const char* kStagedSuffix = ".next";
constexpr const char* kTemporarySuffix = ".tmp";
// Names the documents that a publication moves into place; its presence
// means the publication is decided and is finished by whoever finds it.
constexpr const char* kPublishMarker = "publish";
// 512 shifted left by 20 is 536,870,912 bytes, the most that is read back as one document.
constexpr std::uint64_t kDocumentLimit = std::uint64_t(512) << 20;
constexpr int kUniqueNameAttempts = 1000;

// The span only points into the text, so the text must outlive the call that uses it.
std::span<const std::uint8_t> bytesOf(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

/// The number in "<prefix><digits>", or nothing.
std::optional<int> numberAfter(std::string_view name, std::string_view prefix)
{
    // At most nine digits are taken, so the largest number, 999,999,999, fits an int. The prefix
    // alone is refused.
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 9 || name.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    int number = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    const auto [end, error] = std::from_chars(first, last, number);
    // The whole rest must be digits: "unodata12" gives 12, "unodata12.tmp" stops before the end
    // and gives nothing. from_chars accepts a minus sign, so "unodata-3" has to be refused here.
    if (error != std::errc() || end != last || *first == '-' || *first == '+')
        return std::nullopt;
    return number;
}

/// A name that a publication marker may move: a plain file name in the directory.
bool isPlainName(std::string_view name)
{
    // Recovery joins names read from the marker to the directory; without a slash or a dot name
    // the rename stays inside it.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

}  // namespace

/// An exclusive lock on a session directory, held as long as the object lives.
class UndoDataManager::DirectoryLock {
public:
    /// Null when another process holds the directory or it cannot be opened.
    static std::unique_ptr<DirectoryLock> take(const fs::path& directory)
    {
        // O_CLOEXEC keeps the descriptor out of programs this process starts, where a copy would
        // keep the lock alive. O_NOFOLLOW refuses a symbolic link in place of the directory.
        const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            return nullptr;
        // The object owns the descriptor before the lock is tried, so each early return below
        // closes it.
        std::unique_ptr<DirectoryLock> lock(new DirectoryLock(fd));
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            return nullptr;
        // The directory may have been removed and made again between opening and locking.
        struct stat held {}, now {};
        // A lock on a removed directory would guard nothing, so the locked inode and device must
        // still be the ones the path leads to.
        if (::fstat(fd, &held) != 0 || ::stat(directory.c_str(), &now) != 0 || held.st_ino != now.st_ino ||
            held.st_dev != now.st_dev)
            return nullptr;
        return lock;
    }
    // Closing the descriptor is what releases the flock.
    ~DirectoryLock() { ::close(m_fd); }
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

private:
    explicit DirectoryLock(int fd) : m_fd(fd) {}
    int m_fd;
};

UndoDataManager::UndoDataManager(fs::path root, std::shared_ptr<photoeditor::FileLayer> files)
    : m_root(std::move(root)), m_files(std::move(files))
{
}

UndoDataManager::~UndoDataManager()
{
    // The flush comes first, while the writer still runs; after m_stopping is set nothing more
    // should be handed over.
    flushCache();
    {
        // The flag changes under the mutex so that a waiter cannot test it, miss the change and
        // sleep through the notification.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // A thread that was never started is not joinable, and joining it would throw.
    if (m_writer.joinable())
        m_writer.join();
}

namespace {
std::mutex g_instanceMutex;
std::optional<fs::path> g_instanceRoot;
std::shared_ptr<photoeditor::FileLayer> g_instanceFiles;
}  // namespace

void UndoDataManager::setInstanceRoot(fs::path root)
{
    std::lock_guard lock(g_instanceMutex);
    g_instanceRoot = std::move(root);
}

void UndoDataManager::setInstanceFiles(std::shared_ptr<photoeditor::FileLayer> files)
{
    std::lock_guard lock(g_instanceMutex);
    g_instanceFiles = std::move(files);
}

UndoDataManager& UndoDataManager::instance()
{
    // The static is built once, on the first call, and only then are the root and the file layer
    // read; a setter called later changes the globals but not the store.
    static UndoDataManager store(
        [] {
            std::lock_guard lock(g_instanceMutex);
            return g_instanceRoot.value_or(defaultRoot());
        }(),
        [] {
            std::lock_guard lock(g_instanceMutex);
            return g_instanceFiles ? g_instanceFiles : photoeditor::FileLayer::system();
        }());
    return store;
}

fs::path UndoDataManager::defaultRoot()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored, as it would depend on the working directory. With
    // HOME=/home/u the result is then /home/u/.local/state/brelvo.
    if (state && fs::path(state).is_absolute())
        return fs::path(state) / "brelvo";
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : "/tmp") / ".local" / "state" / "brelvo";
}

// fetch_add answers the old value, so a counter at 0 gives 1 and stands at 1. Callers on different
// threads get different numbers.
int UndoDataManager::nextFileNumber() { return m_lastFileNumber.fetch_add(1) + 1; }

void UndoDataManager::setLastFileNumber(int number)
{
    std::lock_guard lock(m_mutex);
    // With 12 as the highest blob found in the directory, a request for 5 sets 12, and the next
    // blob becomes 13 instead of replacing a file already there.
    m_lastFileNumber.store(std::max(number, m_lowestFileNumber));
}

fs::path UndoDataManager::blobPath(const fs::path& directory, int number) const
{
    return directory / (kBlobPrefix + std::to_string(number));
}

// Answers the path even when the directory could not be made; callers meet the failure when they
// use it. The permissions of a directory that already exists are left alone.
fs::path UndoDataManager::getSessionsDirectory()
{
    const fs::path sessions = m_root / "sessions";
    std::error_code error;
    if (fs::is_directory(sessions, error))
        return sessions;
    // Sessions hold the user's pictures: a folder made here is the user's alone.
    const bool madeRoot = !fs::exists(m_root, error);
    // A false result without an error means the directory already exists, for instance because
    // another process has just made it.
    if (!fs::create_directories(sessions, error) && error)
        BRELVO_ERROR("Cannot create sessions directory. Error: %s", error.message().c_str());
    if (madeRoot)
        fs::permissions(m_root, fs::perms::owner_all, error);
    fs::permissions(sessions, fs::perms::owner_all, error);
    return sessions;
}

fs::path UndoDataManager::sessionPath(int id) { return getSessionsDirectory() / ("session" + std::to_string(id)); }

// Answers a copy, so the caller can go on using the path after the lock is released, even if
// another session becomes active.
std::optional<fs::path> UndoDataManager::getSessionDirectory() const
{
    std::lock_guard lock(m_mutex);
    return m_sessionDirectory;
}

void UndoDataManager::setWriteFailureHandler(std::function<void(const std::string&)> handler)
{
    std::lock_guard lock(m_mutex);
    m_failureHandler = std::move(handler);
}

void UndoDataManager::reportFailure(const std::string& sentence)
{
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard lock(m_mutex);
        // The handler is copied and called outside the lock, so it may call back into the store
        // without a deadlock.
        handler = m_failureHandler;
    }
    if (handler)
        handler(sentence);
}

void UndoDataManager::noteFailure(const std::string& sentence)
{
    {
        std::lock_guard lock(m_mutex);
        // While reports are held, the first unclaimed failure keeps its sentence; later ones
        // change nothing.
        if (m_heldReports > 0) {
            if (!m_untoldFailure)
                m_untoldSentence = sentence;
            m_untoldFailure = true;
            return;
        }
        if (m_failureTold)
            return;
        // Set before the lock is released, so that of two threads failing together only one
        // reports.
        m_failureTold = true;
    }
    reportFailure(sentence);
}

UndoDataManager::HeldFailureReports::HeldFailureReports(UndoDataManager& store) : m_store(store)
{
    std::lock_guard lock(m_store.m_mutex);
    // A count rather than a flag, so that holds may overlap or nest.
    ++m_store.m_heldReports;
}

UndoDataManager::HeldFailureReports::~HeldFailureReports()
{
    std::string sentence;
    {
        std::lock_guard lock(m_store.m_mutex);
        // Only the end of the last hold may tell, and only if a failure is still unclaimed.
        if (--m_store.m_heldReports > 0 || !m_store.m_untoldFailure)
            return;
        m_store.m_untoldFailure = false;
        if (m_store.m_failureTold)
            return;
        m_store.m_failureTold = true;
        sentence = std::move(m_store.m_untoldSentence);
    }
    // Called after the block has released m_mutex, because reportFailure locks it again.
    m_store.reportFailure(sentence);
}

// ---------------------------------------------------------------- files on disk

bool UndoDataManager::writeBlob(const fs::path& directory, int number, std::span<const std::uint8_t> data)
{
    // Recovery removes files ending in ".tmp" under this same mutex; without it, a recovery could
    // take the temporary file away in the middle of a write.
    std::lock_guard publishing(m_publishMutex);
    const fs::path target = blobPath(directory, number);
    const fs::path temporary = target.string() + kTemporarySuffix;
    (void)m_files->remove(temporary);
    // The bytes get their final name only once they are completely written, so "unodata7" is not
    // seen half written. A result that converts to true is an error.
    if (m_files->writeNewFile(temporary, data) || m_files->rename(temporary, target)) {
        (void)m_files->remove(temporary);
        return false;
    }
    // A rename may not survive a power cut until the directory is synced, so a failed sync counts
    // as a failed write even though the file is in place.
    return !m_files->syncDirectory(directory);
}

void UndoDataManager::writeSessionData_withSize_andName(std::string_view data, const std::string& name)
{
    writeSessionDocuments({SessionFile{name, std::string(data)}});
}

std::optional<std::string> UndoDataManager::readAndMallocSessionDataWithName_andReturnedSize(const std::string& name)
{
    const auto directory = getSessionDirectory();
    if (!directory)
        return std::nullopt;
    const auto bytes = m_files->readFile(*directory / name, kDocumentLimit);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// Stages each document as "<name>.next", then puts a marker listing the names in place, then
// renames the documents and removes the marker. For "a" and "b" the marker holds "a", "b", each
// ended by a newline, so a name must not contain one. False means the caller cannot count on the
// documents; true can also mean that recovery still has renames to finish.
bool UndoDataManager::publish(const fs::path& directory, const std::vector<SessionFile>& files)
{
    std::lock_guard publishing(m_publishMutex);
    // An earlier decided publication must be finished first, or its staged files would be
    // overwritten while its marker still names them.
    if (!recover(directory))
        return false;
    const auto staged = [&](const SessionFile& file) { return directory / (file.name + kStagedSuffix); };
    const fs::path marker = directory / kPublishMarker;
    const fs::path markerTemporary = marker.string() + kTemporarySuffix;
    // Only for use before the marker is in place. Failed removals are ignored, since recovery
    // without a marker clears the same files.
    const auto abandon = [&] {
        for (const SessionFile& file : files)
            (void)m_files->remove(staged(file));
        (void)m_files->remove(markerTemporary);
        return false;
    };

    std::string names;
    for (const SessionFile& file : files) {
        (void)m_files->remove(staged(file));
        if (m_files->writeNewFile(staged(file), bytesOf(file.bytes)))
            return abandon();
        names += file.name + "\n";
    }
    (void)m_files->remove(markerTemporary);
    // The marker is renamed into place only when its list is complete, so recovery does not act on
    // part of a list.
    if (m_files->writeNewFile(markerTemporary, bytesOf(names)) || m_files->rename(markerTemporary, marker))
        return abandon();
    // The staged files are not abandoned here: the marker already names them, and without them
    // recovery would have nothing to move.
    if (m_files->syncDirectory(directory)) {
        // Whether the marker survives a power cut is open; either way the
        // next recovery finds a whole state.
        BRELVO_WARN("Session directory %s could not be synced", directory.c_str());
        return false;
    }
    // Decided: from here on the new documents are the state, and a failure
    // below leaves the marker for the next recovery to finish.
    for (const SessionFile& file : files) {
        if (m_files->rename(staged(file), directory / file.name)) {
            BRELVO_WARN("Session file %s is left to be finished later", file.name.c_str());
            return true;
        }
    }
    // The renames are synced before the marker goes. Otherwise a power cut could keep the removal
    // but lose a rename, and recovery would delete the staged document as a leftover.
    if (m_files->syncDirectory(directory) || m_files->remove(marker) || m_files->syncDirectory(directory))
        BRELVO_WARN("Session directory %s is left to be finished later", directory.c_str());
    return true;
}

// The caller holds m_publishMutex. False means that a marker is present and its publication could
// not be finished; the marker stays unless its removal was the step that got through, and a later
// call tries again.
bool UndoDataManager::recover(const fs::path& directory)
{
    std::error_code error;
    const fs::path marker = directory / kPublishMarker;
    if (fs::exists(fs::symlink_status(marker, error))) {
        // The list of names is read only up to 65,536 bytes.
        const auto listed = m_files->readFile(marker, 1 << 16);
        if (!listed)
            return false;
        std::string_view rest(reinterpret_cast<const char*>(listed->data()), listed->size());
        while (!rest.empty()) {
            // Without a last newline, find answers npos and the minimum turns it into the rest of
            // the text. From "a\nb" the loop takes "a", then "b", then ends.
            const size_t end = std::min(rest.find('\n'), rest.size());
            const std::string_view name = rest.substr(0, end);
            rest.remove_prefix(std::min(end + 1, rest.size()));
            if (!isPlainName(name))
                continue;
            const fs::path staged = directory / (std::string(name) + kStagedSuffix);
            // A staged file that is gone was moved by an earlier attempt, so it is skipped; this
            // makes the recovery repeatable.
            if (fs::exists(fs::symlink_status(staged, error)) && m_files->rename(staged, directory / std::string(name)))
                return false;
        }
        return !m_files->syncDirectory(directory) && !m_files->remove(marker) && !m_files->syncDirectory(directory);
    }
    // No decision was made: what a kill left half done goes.
    for (const auto& item : fs::directory_iterator(directory, error)) {
        const std::string name = item.path().filename().string();
        // These suffixes belong to the store: a document whose own name ends in one would be
        // removed here.
        if (item.is_regular_file(error) && (endsWith(name, kStagedSuffix) || endsWith(name, kTemporarySuffix)))
            (void)m_files->remove(item.path());
    }
    return true;
}

// ---------------------------------------------------------------- session directories

bool UndoDataManager::setActiveSession(int id, SessionActivation how)
{
    flushCache();
    const fs::path directory = sessionPath(id);
    {
        std::lock_guard lock(m_mutex);
        // Taking the directory again would fail, since a second flock through a new descriptor
        // conflicts even within one process. So the active session is answered at once, also for
        // KCreate.
        if (m_sessionDirectory == directory && m_sessionLock)
            return true;
    }
    std::error_code error;
    if (how == SessionActivation::KCreate) {
        if (!fs::create_directory(directory, error)) {
            // create_directory reports an existing directory as false without an error; it is
            // turned into file_exists so that the test below treats the name as taken.
            if (!error)
                error = std::make_error_code(std::errc::file_exists);
            BRELVO_WARN("Cannot create session directory (%s). Message: %s", directory.c_str(),
                        error.message().c_str());
            // A name that is taken leaves the next one to try; any other
            // refusal is the disk's, and no other name would fare better.
            if (error != std::errc::file_exists) {
                m_canCreateSessions.store(false);
                noteFailure("Failed to save state. Check your disk.");
            }
            return false;
        }
        m_canCreateSessions.store(true);
    } else if (!fs::is_directory(directory, error) && !fs::create_directories(directory, error)) {
        BRELVO_WARN("Cannot create session directory (%s). Message: %s", directory.c_str(), error.message().c_str());
        return false;
    }
    // Until this lock is won the previous session stays active with its own lock, so a refusal
    // leaves the store as it was.
    std::unique_ptr<DirectoryLock> held = DirectoryLock::take(directory);
    if (!held) {
        BRELVO_WARN("Cannot use session directory (%s). Message: %s", directory.c_str(),
                    "it is in use by another window");
        return false;
    }
    {
        std::lock_guard publishing(m_publishMutex);
        // A failure here does not stop the activation, because publish runs the recovery again
        // before it writes.
        if (!recover(directory))
            BRELVO_WARN("An interrupted save in %s could not be finished yet", directory.c_str());
    }
    // Files "unodata3", "unodata12" and "unodata13.tmp" give 12, as the temporary name does not
    // parse.
    int highest = 0;
    for (const auto& item : fs::directory_iterator(directory, error))
        if (const auto number = numberAfter(item.path().filename().string(), kBlobPrefix))
            highest = std::max(highest, *number);

    std::lock_guard lock(m_mutex);
    m_sessionDirectory = directory;
    // Replacing the lock closes the previous directory's descriptor and frees that session for
    // other processes.
    m_sessionLock = std::move(held);
    m_lowestFileNumber = highest;
    // The counter is only raised here. Cached entries are keyed by number alone, so starting again
    // from a low number could meet an entry left from the previous session.
    if (m_lastFileNumber.load() < highest)
        m_lastFileNumber.store(highest);
    return true;
}

bool UndoDataManager::removeSessionDirectory(int id)
{
    const fs::path directory = sessionPath(id);
    std::error_code error;
    // The link itself is examined, so a symbolic link is left in place and answered like a missing
    // directory.
    if (!fs::is_directory(fs::symlink_status(directory, error)))
        return true;
    std::unique_ptr<DirectoryLock> held;
    {
        std::lock_guard lock(m_mutex);
        const bool active = m_sessionDirectory == directory;
        // The active session already holds its lock, and a second take would fail. For another
        // session the lock lasts to the end of the method, past the removal.
        if (!active && !(held = DirectoryLock::take(directory))) {
            BRELVO_WARN("Cannot remove session directory (%s). Message: %s", directory.c_str(),
                        "it is in use by another window");
            return false;
        }
        for (auto it = m_cache.begin(); it != m_cache.end();) {
            Entry& entry = it->second;
            if (entry.directory != directory) {
                ++it;
            } else if (entry.writing) {
                // The entry is in use by the write, so it is only marked and stays in the map.
                entry.discard = true;
                ++it;
            } else {
                // m_failures counts the failed entries in the cache, so it must fall with each one
                // erased.
                if (entry.failed)
                    --m_failures;
                it = m_cache.erase(it);
            }
        }
        std::erase_if(m_deletions, [&](const Deletion& deletion) { return deletion.directory == directory; });
    }
    // Waits for a blob write or publication in progress, so that files are not added while the
    // tree is removed. m_mutex has been released by now, so the two locks are not nested.
    std::lock_guard publishing(m_publishMutex);
    fs::remove_all(directory, error);
    if (error) {
        BRELVO_WARN("Cannot remove session directory (%s). Message: %s", directory.c_str(), error.message().c_str());
        return false;
    }
    return true;
}

std::vector<int> UndoDataManager::getAvailableSessionsIds()
{
    std::vector<int> ids;
    std::error_code error;
    for (const auto& item : fs::directory_iterator(getSessionsDirectory(), error)) {
        if (!item.is_directory(error) || item.is_symlink(error))
            continue;
        // "session12" gives 12; "session0" and "session12b" are passed over.
        if (const auto id = numberAfter(item.path().filename().string(), "session"); id && *id > 0)
            ids.push_back(*id);
    }
    return ids;
}

std::optional<fs::path> UndoDataManager::createUniqueSessionFile()
{
    const auto directory = getSessionDirectory();
    if (!directory)
        return std::nullopt;
    // Each thread has its own generator, so drawing needs no lock.
    static thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int attempt = 0; attempt < kUniqueNameAttempts; ++attempt) {
        // A draw from 0 up to 1 gives 10 to 21 characters; 0.5 gives (3 + 5) * 2 = 16.
        const int length = static_cast<int>((unit(random) * 6 + 5) * 2);
        std::string name;
        // Letters and digits alternate, starting with a letter. The digit in second place keeps
        // the name apart from "unodata" files and from the marker.
        for (int i = 0; i < length; ++i)
            name += i % 2 == 0 ? static_cast<char>('a' + static_cast<int>(unit(random) * 25))
                               : static_cast<char>('0' + static_cast<int>(unit(random) * 9));
        const fs::path path = *directory / name;
        // Creating the file is itself the test for a free name, so two callers cannot both claim
        // it.
        const std::error_code error = m_files->writeNewFile(path, {});
        if (!error)
            return path;
        // Only a taken name is worth another draw; a different error would meet the next name too.
        if (error != std::errc::file_exists)
            return std::nullopt;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- launch-time cleaning

void UndoDataManager::removeOldDataFiles()
{
    std::error_code error;
    // Anything named "sessions" in the root ends the cleaning, so this must run before
    // getSessionsDirectory, which creates that directory.
    if (fs::exists(fs::symlink_status(m_root / "sessions", error)) || !fs::is_directory(m_root, error))
        return;
    // Paths are gathered first, so that the tree is not changed while it is being walked.
    std::vector<fs::path> old;
    for (auto it = fs::recursive_directory_iterator(m_root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        // The text may stand anywhere in the name, so "old-unodata5.bak" is removed as well.
        if (it->path().filename().string().find(kBlobPrefix) != std::string::npos && !it->is_directory(error))
            old.push_back(it->path());
    }
    for (const fs::path& path : old) {
        fs::remove(path, error);
        if (error)
            BRELVO_WARN("Failed to remove old data file in removeOldDataFiles (\"%s\"). Message: %s", path.c_str(),
                        error.message().c_str());
    }
}

void UndoDataManager::removeEmptySessions()
{
    const fs::path sessions = getSessionsDirectory();
    const auto active = getSessionDirectory();
    std::error_code error;
    std::vector<fs::path> candidates;
    for (const auto& item : fs::directory_iterator(sessions, error))
        if (item.is_directory(error) && !item.is_symlink(error) &&
            item.path().filename().string().rfind("session", 0) == 0 && item.path() != active)
            candidates.push_back(item.path());
    for (const fs::path& directory : candidates) {
        // Held until the end of this round, so no other process can take the session between the
        // count and the removal.
        const std::unique_ptr<DirectoryLock> held = DirectoryLock::take(directory);
        if (!held)
            continue;  // another window works in it
        size_t entries = 0;
        // Counts entries at every depth and stops at three, which is enough to know that the
        // session stays.
        for (auto it = fs::recursive_directory_iterator(directory, error);
             !error && it != fs::recursive_directory_iterator() && entries <= 2; it.increment(error))
            ++entries;
        // A walk that failed may have counted too few entries, so the directory is kept.
        if (error || entries > 2)
            continue;
        fs::remove_all(directory, error);
        if (error)
            BRELVO_WARN("Error while cleaning empty session directories (\"%s\"). Message: %s",
                        directory.filename().c_str(), error.message().c_str());
    }
}
