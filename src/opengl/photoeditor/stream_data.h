#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

/// An in-memory byte stream that encoders and decoders use in place of a file.
class StreamData {
public:
    virtual ~StreamData() = default;

    /// Over a fixed buffer: the current position (after writing from the start,
    /// the bytes written). Over blocks: the length of the data.
    virtual long getSize() const = 0;
    /// The current position.
    virtual long tell() const = 0;
    /// The blocks in data order (empty over a fixed buffer). Every block but
    /// the last is full; the last holds getSize() − (count − 1) × block size
    /// bytes of data, and a spare block past the data may follow.
    virtual std::vector<const char*> getBlocks() const = 0;
};

/// The stream itself, in one of two modes: over a fixed buffer supplied by
/// the caller (decoding from memory, encoding into a buffer of known size),
/// or over a growing list of equal blocks that it owns (encoder output of
/// unknown size). Output never moves once written. A stream holds less than
/// 2 GiB; one thread uses it at a time.
class StreamDataImpl final : public StreamData {
public:
    static constexpr int kDefaultBlockSize = 256000;

    /// Block mode; `blockSize` ≤ 0 means kDefaultBlockSize. The first block is made at once.
    [[nodiscard]] static std::unique_ptr<StreamDataImpl> create(int blockSize);
    /// Buffer mode over `size` bytes at `buffer`, position 0. With `ownsBuffer`
    /// the stream deletes the buffer, which must then come from new char[].
    [[nodiscard]] static std::unique_ptr<StreamDataImpl> createOverBuffer(void* buffer, int size, bool ownsBuffer);
    /// Buffer mode over a buffer that the stream then owns.
    [[nodiscard]] static std::unique_ptr<StreamDataImpl> createOverBuffer(std::unique_ptr<char[]> buffer, int size);

    ~StreamDataImpl() override;
    StreamDataImpl(const StreamDataImpl&) = delete;
    StreamDataImpl& operator=(const StreamDataImpl&) = delete;

    /// Copies up to `n` bytes from the position; 0 at the end.
    int read(void* dst, int n);
    /// Writes `n` bytes at the position and answers n. Over a fixed buffer a
    /// write that does not fit writes nothing, sets errno to ENOSPC and answers −1.
    int write(const void* src, int n);
    /// whence 0 from the start, 1 from the position, 2 from the end; a result
    /// before the start counts as 0. Answers the new position.
    long seek(long offset, int whence);

    long getSize() const override;
    long tell() const override { return m_position; }
    std::vector<const char*> getBlocks() const override;

    bool isBlockMode() const { return m_buffer == nullptr; }
    int blockSize() const { return m_blockSize; }
    /// A copy of the data: the bytes before the position over a fixed buffer,
    /// the whole data over blocks.
    std::vector<std::uint8_t> bytes() const;

private:
    StreamDataImpl() = default;
    int appendBytes(const char* src, int n);

    char* m_buffer = nullptr;
    int m_bufferSize = 0;
    long m_position = 0;
    bool m_ownsBuffer = false;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    int m_blockSize = kDefaultBlockSize;
    long m_length = 0;
};

/// Deletes a stream; null is ignored. Answers 0, as a close procedure does.
int deleteStreamData(StreamData* stream);

/// A stdio FILE whose reads, writes and seeks go to `stream`. Closing the FILE
/// deletes the stream; until then the caller may read its size and blocks
/// through a pointer it kept. Null when the FILE cannot be made (the stream
/// is then deleted).
[[nodiscard]] std::FILE* openStreamDataFile(std::unique_ptr<StreamDataImpl> stream, const char* mode);
