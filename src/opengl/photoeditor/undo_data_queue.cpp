#include "opengl/photoeditor/undo_data_queue.h"

#include "base/log.h"
#include "opengl/photoeditor/photo_editor_error.h"

#include <algorithm>
#include <set>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kBlobLimit = std::uint64_t(1) << 30;

}  // namespace

size_t UndoDataManager::cachedEntryCount() const
{
    std::lock_guard lock(m_mutex);
    return m_cache.size();
}

size_t UndoDataManager::pendingDeletionCount() const
{
    std::lock_guard lock(m_mutex);
    return m_deletions.size();
}

// ---------------------------------------------------------------- blobs

int UndoDataManager::saveData_withLength(std::span<const std::uint8_t> data)
{
    std::unique_lock lock(m_mutex);
    if (!m_sessionDirectory) {
        BRELVO_ERROR("Undo data saved while no session is active");
        throw PEDiskSpaceError("no editing session is active");
    }
    const fs::path directory = *m_sessionDirectory;
    const int number = nextFileNumber();
    if (m_cacheEnabled.load()) {
        Entry entry;
        entry.directory = directory;
        entry.data.assign(data.begin(), data.end());
        m_cache.emplace(number, std::move(entry));
        m_unnamedBlobs.emplace(number, directory);
        startWriterLocked();
        return number;
    }
    lock.unlock();
    if (writeBlob(directory, number, data)) {
        lock.lock();
        m_failureTold = false;
        m_unnamedBlobs.emplace(number, directory);
        return number;
    }
    BRELVO_WARN("Error saving data to undo: %d", number);
    noteFailure("The undo data could not be saved. Check your disk.");
    throw PEDiskSpaceError("undo data file " + std::to_string(number) + " could not be written");
}

std::optional<std::vector<std::uint8_t>> UndoDataManager::mallocAndLoadDataWidthIndex_andReturnedLength(int number)
{
    fs::path directory;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_cache.find(number);
        if (found != m_cache.end() && found->second.kind == Entry::Kind::KBlob)
            return found->second.data;
        if (!m_sessionDirectory)
            return std::nullopt;
        directory = *m_sessionDirectory;
    }
    return m_files->readFile(blobPath(directory, number), kBlobLimit);
}

bool UndoDataManager::hasDataFileWithIndex(int number)
{
    fs::path directory;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_cache.find(number);
        if (found != m_cache.end() && found->second.kind == Entry::Kind::KBlob)
            return true;
        if (!m_sessionDirectory)
            return false;
        directory = *m_sessionDirectory;
    }
    std::error_code error;
    return fs::is_regular_file(blobPath(directory, number), error);
}

void UndoDataManager::deleteDataFileWithIndex(int number)
{
    std::lock_guard lock(m_mutex);
    // A file that no document names goes at once: a road that gives up
    // (an opening refused on a full disk) leaves nothing of its own behind,
    // even when the documents that would finish a deletion cannot be written.
    if (const auto unnamed = m_unnamedBlobs.find(number); unnamed != m_unnamedBlobs.end()) {
        const fs::path directory = unnamed->second;
        const auto cached = m_cache.find(number);
        if (cached == m_cache.end() || !cached->second.writing)
            m_unnamedBlobs.erase(unnamed);
        deleteNowLocked(directory, number);
        return;
    }
    if (m_sessionDirectory && !dropUnwrittenLocked(*m_sessionDirectory, number))
        requestDeletionLocked(*m_sessionDirectory, number);
}

bool UndoDataManager::dropUnwrittenLocked(const fs::path& directory, int number)
{
    // A blob still in the cache is named by no document on disk, since
    // documents wait for every blob before them. With no document of its
    // directory waiting either, nothing can name it: it goes now, so that
    // the failed writes of work given up (a photo that did not open) are
    // not tried again at every later flush.
    const auto found = m_cache.find(number);
    if (found == m_cache.end() || found->second.kind != Entry::Kind::KBlob || found->second.directory != directory ||
        found->second.writing)
        return false;
    const bool documentsWait = std::any_of(m_cache.begin(), m_cache.end(), [&](const auto& item) {
        return item.second.kind == Entry::Kind::KDocuments && item.second.directory == directory;
    });
    if (documentsWait)
        return false;
    if (found->second.failed)
        --m_failures;
    m_cache.erase(found);
    return true;
}

std::uint64_t UndoDataManager::takeDocumentSequenceLocked()
{
    m_unnamedBlobs.clear();
    return m_nextSequence++;
}

void UndoDataManager::requestDeletionLocked(const fs::path& directory, int number)
{
    // Documents requested from now on no longer name the file.
    m_deletions.push_back({directory, number, m_nextSequence});
}

void UndoDataManager::finishDeletionsLocked(const fs::path& directory, std::uint64_t sequence)
{
    std::vector<int> due;
    std::erase_if(m_deletions, [&](const Deletion& deletion) {
        if (deletion.directory != directory || deletion.tag > sequence)
            return false;
        due.push_back(deletion.number);
        return true;
    });
    for (const int number : due)
        deleteNowLocked(directory, number);
}

void UndoDataManager::deleteNowLocked(const fs::path& directory, int number)
{
    const auto found = m_cache.find(number);
    if (found != m_cache.end() && found->second.kind == Entry::Kind::KBlob) {
        if (found->second.writing) {
            found->second.deleteAfterWrite = true;
        } else {
            if (found->second.failed)
                --m_failures;
            m_cache.erase(found);
        }
        return;
    }
    (void)m_files->remove(blobPath(directory, number));
    // The space it took may let failed writes through now.
    if (m_failures > 0)
        clearFailuresLocked();
}

// ---------------------------------------------------------------- the writer

void UndoDataManager::startWriterLocked()
{
    if (!m_writer.joinable())
        m_writer = std::thread([this] { writerLoop(); });
    m_wake.notify_one();
}

void UndoDataManager::clearFailuresLocked()
{
    for (auto& [number, entry] : m_cache)
        entry.failed = false;
    m_failures = 0;
    if (!m_cache.empty())
        startWriterLocked();
}

bool UndoDataManager::documentsReadyLocked(int number, const Entry& entry) const
{
    // A blob deleted before these documents were asked for is not named by
    // them: they do not wait for it.
    const auto deletedBefore = [&](int blob) {
        return std::any_of(m_deletions.begin(), m_deletions.end(), [&](const Deletion& deletion) {
            return deletion.number == blob && deletion.directory == entry.directory && deletion.tag <= entry.sequence;
        });
    };
    for (auto it = m_cache.begin(); it != m_cache.end() && it->first < number; ++it)
        if (it->second.kind == Entry::Kind::KBlob && it->second.directory == entry.directory &&
            !deletedBefore(it->first))
            return false;
    return true;
}

void UndoDataManager::writerLoop()
{
    std::unique_lock lock(m_mutex);
    bool passDidWork = false;
    for (;;) {
        auto next = std::find_if(m_cache.begin(), m_cache.end(),
                                 [](const auto& item) { return !item.second.writing && !item.second.failed; });
        if (next == m_cache.end()) {
            m_writerBusy = false;
            // A pass without failures ends the cache-off period after a memory warning.
            if (passDidWork && m_failures == 0)
                m_cacheEnabled.store(true);
            passDidWork = false;
            m_idle.notify_all();
            const auto due = [this] {
                return m_stopping || std::any_of(m_cache.begin(), m_cache.end(), [](const auto& item) {
                           return !item.second.writing && !item.second.failed;
                       });
            };
            if (m_failures == 0) {
                m_wake.wait(lock, due);
            } else if (!m_wake.wait_for(lock, m_retryDelay, due)) {
                // Nothing new came while the failed entries waited: try them again.
                m_retryDelay = std::min(m_retryDelay * 2, kLongestRetry);
                for (auto& [number, entry] : m_cache)
                    entry.failed = false;
                m_failures = 0;
            }
            if (m_stopping)
                return;
            continue;
        }
        m_writerBusy = true;
        passDidWork = true;
        const int number = next->first;
        Entry& entry = next->second;
        if (entry.kind == Entry::Kind::KDocuments && !documentsReadyLocked(number, entry)) {
            // A blob before them failed: the documents wait, so that they never name a missing file.
            entry.failed = true;
            ++m_failures;
            continue;
        }
        entry.writing = true;
        lock.unlock();
        const bool written = entry.kind == Entry::Kind::KBlob ? writeBlob(entry.directory, number, entry.data)
                                                               : publish(entry.directory, entry.files);
        lock.lock();
        entry.writing = false;
        const auto kind = entry.kind;
        const fs::path directory = entry.directory;
        if (entry.discard) {
            m_cache.erase(number);
            continue;
        }
        std::error_code gone;
        if (!written && directory != m_sessionDirectory && !fs::is_directory(directory, gone)) {
            // The folder of a session left behind is gone: nothing of it can
            // be written any more, and trying again would fail for ever.
            BRELVO_WARN("Undo data of a removed session is dropped: %d", number);
            m_cache.erase(number);
            continue;
        }
        if (written) {
            if (kind == Entry::Kind::KBlob) {
                m_failureTold = false;  // the disk takes files again
                m_retryDelay = kFirstRetry;
            }
            const bool deleteAfterWrite = entry.deleteAfterWrite;
            const std::uint64_t sequence = entry.sequence;
            m_cache.erase(number);
            if (kind == Entry::Kind::KDocuments)
                finishDeletionsLocked(directory, sequence);
            else if (deleteAfterWrite && m_unnamedBlobs.erase(number) > 0)
                deleteNowLocked(directory, number);
            else if (deleteAfterWrite)
                requestDeletionLocked(directory, number);
            continue;
        }
        entry.failed = true;
        ++m_failures;
        if (std::exchange(entry.told, true))
            continue;  // a retry that failed again: said once already
        lock.unlock();
        if (kind == Entry::Kind::KBlob) {
            BRELVO_WARN("Error saving data to undo: %d", number);
            noteFailure("The undo data could not be saved. Check your disk.");
        } else {
            BRELVO_WARN("Failed to save state. Check your disk.");
            noteFailure("Failed to save state. Check your disk.");
        }
        lock.lock();
    }
}

void UndoDataManager::flushCache()
{
    std::unique_lock lock(m_mutex);
    if (m_cache.empty())
        return;
    clearFailuresLocked();  // one more try for what failed before
    m_idle.wait(lock, [this] {
        return !m_writerBusy && std::none_of(m_cache.begin(), m_cache.end(), [](const auto& item) {
                   return !item.second.writing && !item.second.failed;
               });
    });
}

bool UndoDataManager::flushCacheAndConfirm()
{
    flushCache();
    std::lock_guard lock(m_mutex);
    const bool written = std::none_of(m_cache.begin(), m_cache.end(), [](const auto& item) {
        return item.second.kind == Entry::Kind::KBlob && item.second.failed;
    });
    if (!written) {
        // Claimed: the caller tells the user, and the run counts as told.
        m_untoldFailure = false;
        m_failureTold = true;
    }
    return written;
}

bool UndoDataManager::takeDiskFailureToTell()
{
    std::lock_guard lock(m_mutex);
    const bool failing = m_failureTold || m_untoldFailure;
    if (failing) {
        m_untoldFailure = false;
        m_failureTold = true;
    }
    return failing;
}

bool UndoDataManager::isDiskFailureTold() const
{
    std::lock_guard lock(m_mutex);
    return m_failureTold;
}

// ---------------------------------------------------------------- documents waiting

void UndoDataManager::enqueueDocumentsLocked(const fs::path& directory, std::vector<SessionFile> files)
{
    // Older documents of the directory that wait are replaced by these.
    std::set<std::string> names;
    for (const SessionFile& file : files)
        names.insert(file.name);
    std::erase_if(m_cache, [&](const auto& item) {
        const Entry& old = item.second;
        if (old.kind != Entry::Kind::KDocuments || old.directory != directory || old.writing)
            return false;
        for (const SessionFile& file : old.files)
            if (!names.count(file.name))
                return false;
        if (old.failed)
            --m_failures;
        return true;
    });
    Entry entry;
    entry.kind = Entry::Kind::KDocuments;
    entry.directory = directory;
    entry.files = std::move(files);
    entry.sequence = takeDocumentSequenceLocked();
    m_cache.emplace(nextFileNumber(), std::move(entry));
    clearFailuresLocked();  // each save is a new chance for what failed
    startWriterLocked();
}

void UndoDataManager::writeSessionDocuments(std::vector<SessionFile> files)
{
    std::unique_lock lock(m_mutex);
    if (!m_sessionDirectory) {
        BRELVO_ERROR("Session documents written while no session is active");
        return;
    }
    const fs::path directory = *m_sessionDirectory;
    Entry probe;
    probe.directory = directory;
    probe.sequence = m_nextSequence;
    if (m_cacheEnabled.load() || !documentsReadyLocked(INT32_MAX, probe)) {
        enqueueDocumentsLocked(directory, std::move(files));
        return;
    }
    const std::uint64_t sequence = takeDocumentSequenceLocked();
    lock.unlock();
    const bool published = publish(directory, files);
    lock.lock();
    if (published) {
        finishDeletionsLocked(directory, sequence);
        return;
    }
    lock.unlock();
    BRELVO_WARN("Failed to save state. Check your disk.");
    noteFailure("Failed to save state. Check your disk.");
}
