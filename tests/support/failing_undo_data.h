#pragma once

// The disk under the running application's undo data, with a fault that a
// test chooses: from a given write of undo data on, every such write fails
// as it does on a full disk, or the disk has room for only so many bytes
// more. Session documents and everything else go through untouched, unless
// the test fills the whole disk. With the store's write-behind cache on, as
// the program runs, the write fails later on the store's writer; with it
// off, at its caller's call.

#include "opengl/photoeditor/file_layer.h"
#include "opengl/photoeditor/undo_data_store.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

namespace support {

class FailingUndoData final : public photoeditor::FileLayer {
public:
    /// The one layer of this process, put under the store before it is made
    /// (this must come before the application starts). Disarmed.
    static std::shared_ptr<FailingUndoData> install()
    {
        static const std::shared_ptr<FailingUndoData> layer = [] {
            auto made = std::make_shared<FailingUndoData>();
            UndoDataManager::setInstanceFiles(made);
            return made;
        }();
        return layer;
    }

    /// The `call`-th undo data write from now (1 the next) and every later
    /// one fail, written behind the callers' backs or at their calls. With
    /// `wholeDisk` the session documents' writes fail from then on as well,
    /// as they do when the disk is full.
    void failFrom(int call, bool writeBehind = false, bool wholeDisk = false)
    {
        UndoDataManager::instance().flushCache();
        UndoDataManager::instance().setChacheEnabled(writeBehind);
        m_writes = 0;
        m_wholeDisk = wholeDisk;
        m_failFrom = call;
    }
    /// The disk has room for `bytes` more of undo data, written behind as
    /// the program runs: a write that does not fit fails as on a full disk,
    /// and an undo data file removed gives its room back, so that a write
    /// refused a moment ago may go through after it.
    void leaveRoom(std::uint64_t bytes)
    {
        UndoDataManager::instance().flushCache();
        UndoDataManager::instance().setChacheEnabled(true);
        const std::lock_guard lock(m_roomMutex);
        m_room = bytes;
        m_short = true;
    }
    /// Writes succeed again, and are written behind again.
    void heal()
    {
        m_failFrom = 0;
        m_wholeDisk = false;
        {
            const std::lock_guard lock(m_roomMutex);
            m_short = false;
        }
        UndoDataManager::instance().setChacheEnabled(true);
    }
    /// Whether writes are set to fail.
    bool armed() const { return m_failFrom > 0; }
    /// Undo data writes since `failFrom`, failed or not.
    int writes() const { return m_writes.load(); }
    /// Writes that were made to fail.
    int failures() const { return m_failures.load(); }
    /// Counts the undo data files written into `directory` from now on.
    void watch(const std::filesystem::path& directory)
    {
        const std::lock_guard lock(m_watchMutex);
        m_watched = directory;
        m_watchedWrites = 0;
    }
    int watchedWrites() const { return m_watchedWrites.load(); }
    /// Undo data files read back, ever.
    int reads() const { return m_reads.load(); }

    std::error_code writeNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) override
    {
        if (isUndoData(path)) {
            const int call = ++m_writes;
            if ((m_failFrom > 0 && call >= m_failFrom) || !takeRoom(bytes.size())) {
                ++m_failures;
                return std::make_error_code(std::errc::no_space_on_device);
            }
            const std::lock_guard lock(m_watchMutex);
            if (!m_watched.empty() && path.parent_path() == m_watched)
                ++m_watchedWrites;
        } else if (m_wholeDisk && m_failFrom > 0) {
            ++m_failures;
            return std::make_error_code(std::errc::no_space_on_device);
        }
        return system()->writeNewFile(path, bytes);
    }
    /// Called, on whatever thread saves the session, each time a save of
    /// the session's documents has put its last one, active.xml, in place,
    /// with the folder it saved into. Set before the saves it is to see.
    void onSessionSaved(std::function<void(const std::filesystem::path&)> saved)
    {
        const std::lock_guard lock(m_watchMutex);
        m_saved = std::move(saved);
    }

    std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override
    {
        const std::error_code error = system()->rename(from, to);
        if (!error && to.filename() == "active.xml") {
            std::function<void(const std::filesystem::path&)> saved;
            {
                const std::lock_guard lock(m_watchMutex);
                saved = m_saved;
            }
            if (saved)
                saved(to.parent_path());
        }
        return error;
    }
    std::error_code remove(const std::filesystem::path& path) override
    {
        std::error_code sized;
        const std::uintmax_t size = isUndoData(path) ? std::filesystem::file_size(path, sized) : 0;
        const std::error_code error = system()->remove(path);
        if (!error && !sized) {
            const std::lock_guard lock(m_roomMutex);
            m_room += size;
        }
        return error;
    }
    std::error_code syncDirectory(const std::filesystem::path& dir) override { return system()->syncDirectory(dir); }
    std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path, std::uint64_t limit) override
    {
        if (isUndoData(path))
            ++m_reads;
        return system()->readFile(path, limit);
    }

private:
    static bool isUndoData(const std::filesystem::path& path)
    {
        return path.filename().string().rfind("unodata", 0) == 0;
    }
    /// Whether `size` more bytes fit on a short disk, taking them if so.
    bool takeRoom(std::uint64_t size)
    {
        const std::lock_guard lock(m_roomMutex);
        if (!m_short)
            return true;
        if (size > m_room)
            return false;
        m_room -= size;
        return true;
    }

    std::atomic<int> m_writes{0};
    std::atomic<int> m_failFrom{0};
    std::atomic<bool> m_wholeDisk{false};
    std::atomic<int> m_failures{0};
    std::mutex m_watchMutex;
    std::filesystem::path m_watched;
    std::atomic<int> m_watchedWrites{0};
    std::atomic<int> m_reads{0};
    std::mutex m_roomMutex;
    bool m_short = false;
    std::uint64_t m_room = 0;
    std::function<void(const std::filesystem::path&)> m_saved;
};

}  // namespace support
