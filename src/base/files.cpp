/*
 * Replaces files through a synced temporary file and a rename, creates new ones exclusively, and
 * reads whole files up to a limit. Both ways of writing meet in createSynced, which pulls the
 * pieces out of a ByteSource, and both finish by syncing the folder that holds the new name. The
 * overloads for bytes and text merely wrap their input on the way there.
 */
#include "base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <random>

namespace base {
namespace {

// Must be called straight after the failed call, before another one can overwrite errno.
std::error_code lastError() { return {errno, std::generic_category()}; }

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    std::error_code close()
    {
        const int fd = m_fd;
        // Cleared before closing, so the destructor cannot close the number a second time, when
        // another thread may already have been given it for a different file.
        m_fd = -1;
        return ::close(fd) == 0 ? std::error_code{} : lastError();
    }

private:
    int m_fd;
};

std::error_code writeAll(int fd, std::span<const std::uint8_t> bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // One call may take fewer bytes than offered: if 60 of 100 are accepted, the next round
        // offers the remaining 40. An interrupted call is simply repeated.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        done += static_cast<size_t>(n);
    }
    return {};
}

std::error_code writeSource(int fd, const ByteSource& source)
{
    for (;;) {
        std::error_code error;
        const std::span<const std::uint8_t> piece = source(error);
        // Checked before the empty piece, since a failing source may return one as well, and a
        // cut-off file would then pass for a complete one.
        if (error)
            return error;
        if (piece.empty())
            return {};
        if ((error = writeAll(fd, piece)))
            return error;
    }
}

/// Creates `path` exclusively and writes and syncs all of `source`; on any
/// failure a file that was created is removed again.
std::error_code createSynced(const std::filesystem::path& path, const ByteSource& source)
{
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    // Returning here keeps the unlink below away from a file that already existed and made the
    // exclusive creation fail.
    if (!fd.valid())
        return lastError();
    std::error_code error = writeSource(fd.get(), source);
    if (!error && ::fsync(fd.get()) != 0)
        error = lastError();
    // Closed by hand because the destructor would drop the error. An earlier error takes
    // precedence over this one.
    const std::error_code closeError = fd.close();
    if (!error)
        error = closeError;
    if (error)
        ::unlink(path.c_str());
    return error;
}

// The process id separates processes and the counter separates calls within one; the random part
// helps against files left behind by an earlier process with the same id. Each thread has its own
// generator, so no lock is needed.
std::string uniqueSuffix()
{
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 random{std::random_device{}()};
    return std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + std::to_string(random() & 0xffff);
}

}  // namespace

// Only the span is captured, so the caller's memory must outlive the source. Empty input ends at
// once and yields an empty file.
ByteSource sourceOf(std::span<const std::uint8_t> bytes)
{
    return [bytes, given = false](std::error_code&) mutable {
        const bool first = !given;
        given = true;
        return first ? bytes : std::span<const std::uint8_t>();
    };
}

std::error_code syncDirectory(const std::filesystem::path& dir)
{
    // The parent path of a bare name such as photo.jpg is empty and stands for the current folder.
    Fd fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid())
        return lastError();
    if (::fsync(fd.get()) != 0)
        return lastError();
    return fd.close();
}

std::error_code writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes)
{
    return writeFileAtomically(path, sourceOf(bytes));
}

std::error_code writeFileAtomically(const std::filesystem::path& path, const ByteSource& source)
{
    // Kept in the same folder because a rename cannot cross file systems.
    const std::filesystem::path temporary = path.string() + ".tmp-" + uniqueSuffix();
    std::error_code error = createSynced(temporary, source);
    if (!error && ::rename(temporary.c_str(), path.c_str()) != 0) {
        // Saved before the unlink, which may change errno.
        error = lastError();
        ::unlink(temporary.c_str());
    }
    if (error)
        return error;
    return syncDirectory(path.parent_path());
}

std::error_code writeFileAtomically(const std::filesystem::path& path, std::string_view text)
{
    return writeFileAtomically(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::error_code writeNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes)
{
    return writeNewFile(path, sourceOf(bytes));
}

std::error_code writeNewFile(const std::filesystem::path& path, const ByteSource& source)
{
    if (const std::error_code error = createSynced(path, source))
        return error;
    return syncDirectory(path.parent_path());
}

std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path, std::uint64_t limit)
{
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return std::nullopt;
    struct stat info {};
    // Asks the open descriptor rather than the path, so the answer concerns the very file that is
    // read. Folders and devices are refused.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    if (static_cast<std::uint64_t>(info.st_size) > limit)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(info.st_size));
    std::uint8_t chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (n == 0)
            break;
        // The file may have grown since its size was taken: with a limit of 100, one that measured
        // 90 but delivers 120 is still refused.
        if (bytes.size() + static_cast<size_t>(n) > limit)
            return std::nullopt;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

std::filesystem::path firstFreeName(const std::filesystem::path& dir, const std::string& stem,
                                    const std::string& extension)
{
    const std::string dot = extension.empty() ? "" : "." + extension;
    std::filesystem::path candidate = dir / (stem + dot);
    // Looks at the link itself, so a dangling symbolic link counts as taken; exclusive creation
    // would fail on it too.
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(candidate)); ++n)
        candidate = dir / (stem + "-" + std::to_string(n) + dot);
    return candidate;
}

}  // namespace base
