/*
 * Keeps a byte stream in memory and can present it to stdio as a FILE. A null m_buffer marks block
 * mode, and reading, writing, seeking, sizing and copying branch on it. Both modes share
 * m_position, while m_length, the furthest end written so far, counts in block mode only.
 * openStreamDataFile hands a stream to fopencookie, whose callbacks forward to the same read,
 * write and seek and delete the stream on close.
 */
#include "opengl/photoeditor/stream_data.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

std::unique_ptr<StreamDataImpl> StreamDataImpl::create(int blockSize)
{
    std::unique_ptr<StreamDataImpl> stream(new StreamDataImpl);
    stream->m_blockSize = blockSize > 0 ? blockSize : kDefaultBlockSize;
    stream->m_blocks.push_back(std::make_unique<char[]>(static_cast<size_t>(stream->m_blockSize)));
    return stream;
}

std::unique_ptr<StreamDataImpl> StreamDataImpl::createOverBuffer(void* buffer, int size, bool ownsBuffer)
{
    std::unique_ptr<StreamDataImpl> stream(new StreamDataImpl);
    // A null buffer still has to count as buffer mode, so m_buffer points at this byte with size
    // 0. Ownership is refused in that case, because the destructor must not delete a static.
    static char empty[1];
    stream->m_buffer = buffer ? static_cast<char*>(buffer) : empty;
    stream->m_bufferSize = buffer ? std::max(size, 0) : 0;
    stream->m_ownsBuffer = ownsBuffer && buffer;
    return stream;
}

std::unique_ptr<StreamDataImpl> StreamDataImpl::createOverBuffer(std::unique_ptr<char[]> buffer, int size)
{
    return createOverBuffer(buffer.release(), size, true);
}

StreamDataImpl::~StreamDataImpl()
{
    if (m_ownsBuffer)
        delete[] m_buffer;
}

int StreamDataImpl::read(void* dst, int n)
{
    if (n <= 0)
        return 0;
    const long end = isBlockMode() ? m_length : m_bufferSize;
    // After a seek past the end this is negative, and the read answers 0.
    const long k = std::min<long>(end - m_position, n);
    if (k < 1)
        return 0;
    char* out = static_cast<char*>(dst);
    if (!isBlockMode()) {
        std::memcpy(out, m_buffer + m_position, static_cast<size_t>(k));
    } else {
        long done = 0;
        // With 4-byte blocks, reading 6 bytes from position 3 copies pieces of 1, 4 and 1: the
        // rest of block 0, all of block 1 and the first byte of block 2.
        while (done < k) {
            const long at = m_position + done;
            const long offset = at % m_blockSize;
            const long piece = std::min<long>(m_blockSize - offset, k - done);
            std::memcpy(out + done, m_blocks[static_cast<size_t>(at / m_blockSize)].get() + offset,
                        static_cast<size_t>(piece));
            done += piece;
        }
    }
    m_position += k;
    return static_cast<int>(k);
}

int StreamDataImpl::write(const void* src, int n)
{
    if (n <= 0)
        return 0;
    if (!isBlockMode()) {
        if (m_position > m_bufferSize || n > m_bufferSize - m_position) {
            errno = ENOSPC;
            return -1;
        }
        std::memcpy(m_buffer + m_position, src, static_cast<size_t>(n));
        m_position += n;
        return n;
    }
    // Comparing with the difference avoids a sum that could overflow where long has 32 bits. seek
    // clamps the position to INT_MAX, so the difference is never negative.
    if (static_cast<long>(n) > INT_MAX - m_position) {
        errno = ENOSPC;
        return -1;
    }
    return appendBytes(static_cast<const char*>(src), n);
}

// Growth adds blocks and moves only the pointers to them, so addresses given out by getBlocks stay
// valid while the stream lives.
int StreamDataImpl::appendBytes(const char* src, int n)
{
    const long start = m_position;
    const long end = start + n;
    // Blocks up to the one holding the last byte; a gap left by a seek past
    // the end reads as zeros, like a file.
    while (static_cast<long>(m_blocks.size()) * m_blockSize < end)
        m_blocks.push_back(std::make_unique<char[]>(static_cast<size_t>(m_blockSize)));
    long done = 0;
    while (done < n) {
        const long at = start + done;
        const long offset = at % m_blockSize;
        const long piece = std::min<long>(m_blockSize - offset, n - done);
        std::memcpy(m_blocks[static_cast<size_t>(at / m_blockSize)].get() + offset, src + done,
                    static_cast<size_t>(piece));
        done += piece;
    }
    m_position = end;
    // Overwriting must not shorten the data: 3 bytes written at position 2 of 10 leave the
    // position at 5 and the length at 10.
    m_length = std::max(m_length, end);
    return n;
}

long StreamDataImpl::seek(long offset, int whence)
{
    long target = m_position;
    if (whence == SEEK_SET)
        target = offset;
    else if (whence == SEEK_CUR)
        target = m_position + offset;
    else if (whence == SEEK_END)
        target = (isBlockMode() ? m_length : m_bufferSize) + offset;
    // A position past the end is allowed and leaves the length alone until a write follows. An
    // unknown whence keeps the position.
    m_position = std::clamp<long>(target, 0, INT_MAX);
    return m_position;
}

long StreamDataImpl::getSize() const { return isBlockMode() ? m_length : m_position; }

std::vector<const char*> StreamDataImpl::getBlocks() const
{
    std::vector<const char*> blocks;
    blocks.reserve(m_blocks.size());
    for (const auto& block : m_blocks)
        blocks.push_back(block.get());
    return blocks;
}

std::vector<std::uint8_t> StreamDataImpl::bytes() const
{
    const long size = getSize();
    std::vector<std::uint8_t> out(static_cast<size_t>(size));
    if (!isBlockMode()) {
        std::memcpy(out.data(), m_buffer, out.size());
        return out;
    }
    for (long done = 0; done < size;) {
        const long piece = std::min<long>(m_blockSize, size - done);
        std::memcpy(out.data() + done, m_blocks[static_cast<size_t>(done / m_blockSize)].get(),
                    static_cast<size_t>(piece));
        done += piece;
    }
    return out;
}

int deleteStreamData(StreamData* stream)
{
    delete stream;
    return 0;
}

namespace {

ssize_t readCallback(void* cookie, char* buffer, size_t size)
{
    // The cap keeps a large size_t from turning negative as an int; stdio accepts a short count.
    return static_cast<StreamDataImpl*>(cookie)->read(buffer, static_cast<int>(std::min<size_t>(size, INT_MAX)));
}

ssize_t writeCallback(void* cookie, const char* buffer, size_t size)
{
    const int written =
        static_cast<StreamDataImpl*>(cookie)->write(buffer, static_cast<int>(std::min<size_t>(size, INT_MAX)));
    return written < 0 ? 0 : written;  // stdio takes 0 as the failure of a cookie write
}

int seekCallback(void* cookie, off64_t* offset, int whence)
{
    // The new position goes back to stdio through `offset`, so a clamped seek reports where it
    // really ended.
    if (*offset < LONG_MIN || *offset > LONG_MAX)
        return -1;
    *offset = static_cast<StreamDataImpl*>(cookie)->seek(static_cast<long>(*offset), whence);
    return 0;
}

int closeCallback(void* cookie) { return deleteStreamData(static_cast<StreamDataImpl*>(cookie)); }

}  // namespace

std::FILE* openStreamDataFile(std::unique_ptr<StreamDataImpl> stream, const char* mode)
{
    const cookie_io_functions_t callbacks{readCallback, writeCallback, seekCallback, closeCallback};
    std::FILE* file = ::fopencookie(stream.get(), mode, callbacks);
    // Ownership passes to the FILE only once it exists; otherwise the unique_ptr deletes the
    // stream on return. Since stdio buffers writes, a kept pointer is sure to see them only after
    // a flush.
    if (file)
        stream.release();
    return file;
}
