#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

/// Bounded reading of a file held in memory. Every access is checked against
/// the end: reads past it deliver fewer bytes (or -1 from `getc`) and set the
/// end flag, never touch memory outside the buffer. Seeks anywhere, inside or
/// past the end, are accepted; the position is then simply at or beyond it.
namespace raw {

class ByteReader {
public:
    ByteReader() = default;
    /// Shares `bytes`; the reader keeps them alive.
    explicit ByteReader(std::shared_ptr<const std::vector<std::uint8_t>> bytes);

    std::int64_t size() const { return static_cast<std::int64_t>(m_data.size()); }
    std::int64_t tell() const { return m_position; }
    bool atEnd() const { return m_endReached; }
    void clearEnd() { m_endReached = false; }
    /// Whether any read since the last `clearShortRead` wanted bytes past the end.
    bool shortRead() const { return m_shortRead; }
    void clearShortRead() { m_shortRead = false; }

    /// SEEK_SET, SEEK_CUR or SEEK_END semantics. A negative result is clamped to 0.
    void seek(std::int64_t offset, int origin);

    /// The next byte, or -1 at the end.
    int getc()
    {
        if (m_position >= 0 && m_position < size())
            return m_data[static_cast<std::size_t>(m_position++)];
        m_endReached = m_shortRead = true;
        return -1;
    }

    /// The byte at `offset`, or -1 outside the file; does not move.
    int byteAt(std::int64_t offset) const
    {
        return offset >= 0 && offset < size() ? m_data[static_cast<std::size_t>(offset)] : -1;
    }
    /// The eight bytes at `offset` as one big-endian number; false, leaving
    /// `word` alone, when fewer than eight are there. Does not move.
    bool wordAt(std::int64_t offset, std::uint64_t& word) const
    {
        if (offset < 0 || offset > size() - 8)
            return false;
        std::memcpy(&word, m_data.data() + offset, 8);
        if constexpr (std::endian::native == std::endian::little)
            word = __builtin_bswap64(word);
        return true;
    }
    /// Moves forward by `count` bytes already looked at.
    void advance(std::int64_t count) { m_position += count; }

    /// Copies up to `count` bytes; returns how many were there.
    std::size_t read(void* destination, std::size_t count);

    /// Reads up to `count` bytes into a new vector (shorter at the end).
    std::vector<std::uint8_t> readBytes(std::size_t count);

    /// The bytes from `offset` on, at most `count` of them, without moving.
    std::span<const std::uint8_t> peek(std::int64_t offset, std::size_t count) const;

    /// The bytes left from the current position.
    std::int64_t remaining() const { return m_position < size() ? size() - m_position : 0; }

private:
    std::shared_ptr<const std::vector<std::uint8_t>> m_owner;
    std::span<const std::uint8_t> m_data;
    std::int64_t m_position = 0;
    bool m_endReached = false;
    bool m_shortRead = false;
};

/// How many bytes of the big-endian `word` come before its first 0xFF (8 when none is).
constexpr int bytesBeforeFF(std::uint64_t word)
{
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    const std::uint64_t inverse = ~word;
    // The top bit of each byte that was 0xFF, with no carry between bytes.
    const std::uint64_t marks = ~(((inverse & kLow7) + kLow7) | inverse | kLow7);
    return marks ? std::countl_zero(marks) >> 3 : 8;
}

}  // namespace raw
