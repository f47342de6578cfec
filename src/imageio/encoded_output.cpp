/*
 * Collects an encoder's bytes in a block stream in memory and, once they would outgrow a limit,
 * continues in a temporary file that has no name. SaveOutput begins with a MemoryOutput and leaves
 * it at most once; an open m_fd is the sign that m_memory has been given up. It keeps m_position
 * and m_size itself in both modes, so file access goes through pread and pwrite and the
 * descriptor's own offset plays no part. Reading through contents() keeps a separate place and
 * moves neither. Failures throw EncodeError, except that the file's source reports them through
 * its error code.
 */
#include "imageio/encoded_output.h"

#include "imageio/image_encoder.h"
#include "opengl/photoeditor/stream_data.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace imageio {

namespace {

/// What the temporary file is read back in when it is handed on.
constexpr std::size_t kFilePiece = std::size_t{1} << 20;
/// Names tried after "save.dat" before the save gives up.
constexpr int kSpillNameAttempts = 100;

std::string errorText(int error) { return std::strerror(error); }

/// The position `whence` and `offset` name in a stream of `size` bytes at `position`.
std::uint64_t seekTarget(std::uint64_t position, std::uint64_t size, std::int64_t offset, int whence)
{
    // The sum is signed so that a target before the start shows as negative and can be raised to
    // 0: at position 10, SEEK_CUR with −25 gives −15, hence 0. An unknown `whence` leaves the
    // position where it is.
    std::int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<std::int64_t>(position);
    else if (whence == SEEK_END)
        base = static_cast<std::int64_t>(size);
    else if (whence != SEEK_SET)
        return position;
    return static_cast<std::uint64_t>(std::max<std::int64_t>(base + offset, 0));
}

}  // namespace

MemoryOutput::MemoryOutput() : m_stream(StreamDataImpl::create(kBlockSize)) {}

// Defined here because StreamDataImpl is an incomplete type in the header, and the unique_ptr
// needs the full one to delete it.
MemoryOutput::~MemoryOutput() = default;

void MemoryOutput::write(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    // The stream counts in int, so a larger buffer goes in by pieces of at most INT_MAX bytes. A
    // piece taken only in part counts as out of room.
    while (size > 0) {
        const int piece = static_cast<int>(std::min<std::size_t>(size, INT_MAX));
        if (m_stream->write(bytes, piece) != piece)
            throw EncodeError("the encoded picture does not fit in memory");
        bytes += piece;
        size -= static_cast<std::size_t>(piece);
    }
}

std::size_t MemoryOutput::read(void* data, std::size_t size)
{
    return static_cast<std::size_t>(m_stream->read(data, static_cast<int>(std::min<std::size_t>(size, INT_MAX))));
}

std::uint64_t MemoryOutput::seek(std::int64_t offset, int whence)
{
    const std::uint64_t target =
        seekTarget(static_cast<std::uint64_t>(m_stream->tell()), size(), offset, whence);
    if (target > INT_MAX)
        throw EncodeError("the encoded picture does not fit in memory");
    return static_cast<std::uint64_t>(m_stream->seek(static_cast<long>(target), SEEK_SET));
}

std::uint64_t MemoryOutput::size() const { return static_cast<std::uint64_t>(m_stream->getSize()); }

base::ByteSource MemoryOutput::contents()
{
    // The source keeps the next block's index and hands out views into the stream without copying.
    // With 2.5 MiB written it gives two full blocks, then 524288 bytes, then an empty span as the
    // end.
    return [this, next = std::size_t{0}](std::error_code&) mutable {
        const std::vector<const char*> blocks = m_stream->getBlocks();
        const std::uint64_t start = std::uint64_t{next} * kBlockSize;
        if (start >= size())
            return std::span<const std::uint8_t>();
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, size() - start));
        return std::span(reinterpret_cast<const std::uint8_t*>(blocks[next++]), length);
    };
}

std::vector<std::uint8_t> MemoryOutput::bytes() const { return m_stream->bytes(); }

SaveOutput::SaveOutput(std::filesystem::path folder, std::uint64_t memoryLimit)
    : m_folder(std::move(folder)), m_memoryLimit(memoryLimit), m_memory(std::make_unique<MemoryOutput>())
{
}

SaveOutput::~SaveOutput()
{
    // The file has no name by now, so closing the descriptor is what gives its disk space back.
    if (m_fd >= 0)
        ::close(m_fd);
}

void SaveOutput::write(const void* data, std::size_t size)
{
    // Checked before writing, on the size the output would have afterwards. With a limit of 100
    // and 90 bytes held, patching 20 bytes at position 10 stays in memory, while 20 bytes at
    // position 90 would make 110 and moves to the file first.
    if (!inFile() && std::max<std::uint64_t>(m_memory->size(), m_position + size) > m_memoryLimit)
        moveToFile();
    if (inFile()) {
        writeToFile(data, size);
        return;
    }
    m_memory->write(data, size);
    m_position += size;
    m_size = m_memory->size();
}

std::size_t SaveOutput::read(void* data, std::size_t size)
{
    if (!inFile()) {
        const std::size_t n = m_memory->read(data, size);
        m_position += n;
        return n;
    }
    // A seek may have gone past the end; without this test the subtraction below would wrap round.
    if (m_position >= m_size)
        return 0;
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, m_size - m_position));
    ssize_t n;
    do
        n = ::pread(m_fd, data, wanted, static_cast<off_t>(m_position));
    while (n < 0 && errno == EINTR);
    if (n < 0)
        throw EncodeError("save.dat cannot be read: " + errorText(errno));
    m_position += static_cast<std::uint64_t>(n);
    return static_cast<std::size_t>(n);
}

std::uint64_t SaveOutput::seek(std::int64_t offset, int whence)
{
    m_position = inFile() ? seekTarget(m_position, m_size, offset, whence) : m_memory->seek(offset, whence);
    return m_position;
}

std::uint64_t SaveOutput::size() const { return m_size; }

void SaveOutput::moveToFile()
{
    std::error_code created;
    std::filesystem::create_directories(m_folder, created);
    std::filesystem::path path = m_folder / "save.dat";
    // O_EXCL refuses a name that exists, so two saves can't share a file. Only that refusal is
    // worth another name; other errors end the loop.
    for (int attempt = 0; attempt < kSpillNameAttempts && m_fd < 0; ++attempt) {
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (m_fd < 0 && errno != EEXIST)
            break;
        if (m_fd < 0)
            path = base::firstFreeName(m_folder, "save", "dat");
    }
    if (m_fd < 0)
        throw EncodeError("save.dat cannot be made in " + m_folder.string() + ": " + errorText(errno));
    ::unlink(path.c_str());

    // Copying starts at 0 and advances m_position, so the caller's place is kept aside and
    // restored, or a patch in the middle would land at the end.
    const std::uint64_t position = m_position;
    std::unique_ptr<MemoryOutput> memory = std::move(m_memory);
    m_position = 0;
    m_size = 0;
    const base::ByteSource pieces = memory->contents();
    std::error_code none;
    for (std::span<const std::uint8_t> piece = pieces(none); !piece.empty(); piece = pieces(none))
        writeToFile(piece.data(), piece.size());
    m_position = position;
}

void SaveOutput::writeToFile(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::pwrite(m_fd, bytes, size, static_cast<off_t>(m_position));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno, so it is reported as a full disk.
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            throw EncodeError("save.dat cannot be written: " + errorText(error),
                              std::error_code(error, std::generic_category()));
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
        m_position += static_cast<std::uint64_t>(n);
        m_size = std::max(m_size, m_position);
    }
}

base::ByteSource SaveOutput::contents()
{
    if (!inFile())
        return m_memory->contents();
    // The pieces share m_piece, so a span holds only until the next call.
    return [this, at = std::uint64_t{0}](std::error_code& error) mutable {
        if (at >= m_size)
            return std::span<const std::uint8_t>();
        m_piece.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kFilePiece, m_size - at)));
        ssize_t n;
        do
            n = ::pread(m_fd, m_piece.data(), m_piece.size(), static_cast<off_t>(at));
        while (n < 0 && errno == EINTR);
        // Reading 0 bytes before m_size means the file is shorter than what was written, which is
        // an error and not the end.
        if (n <= 0) {
            error = std::error_code(n < 0 ? errno : EIO, std::generic_category());
            return std::span<const std::uint8_t>();
        }
        at += static_cast<std::uint64_t>(n);
        return std::span<const std::uint8_t>(m_piece.data(), static_cast<std::size_t>(n));
    };
}

}  // namespace imageio
