/*
 * Serves seeks and reads on an in-memory file by clamping them: every copy is first cut to
 * remaining(), so the position may lie past the end while memcpy stays inside the buffer. A
 * shortfall sets two flags, and seek clears only the end flag, so one shortRead() check can cover
 * many seeks and reads.
 */
#include "raw/byte_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace raw {

ByteReader::ByteReader(std::shared_ptr<const std::vector<std::uint8_t>> bytes)
    : m_owner(std::move(bytes))
{
    if (m_owner)
        m_data = std::span<const std::uint8_t>(m_owner->data(), m_owner->size());
}

void ByteReader::seek(std::int64_t offset, int origin)
{
    std::int64_t base = 0;
    if (origin == SEEK_CUR)
        base = m_position;
    else if (origin == SEEK_END)
        base = size();
    // Offsets come from the file: keep the sum from overflowing.
    std::int64_t target;
    // On overflow the sum saturates to the side the offset points to; half of INT64_MAX leaves
    // room for later forward moves.
    if (__builtin_add_overflow(base, offset, &target))
        target = offset < 0 ? 0 : INT64_MAX / 2;
    m_position = std::max<std::int64_t>(0, target);
    m_endReached = false;
}

std::size_t ByteReader::read(void* destination, std::size_t count)
{
    const std::int64_t left = remaining();
    const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(count)));
    if (n > 0)
        std::memcpy(destination, m_data.data() + m_position, n);
    m_position += static_cast<std::int64_t>(n);
    if (n < count)
        m_endReached = m_shortRead = true;
    return n;
}

std::vector<std::uint8_t> ByteReader::readBytes(std::size_t count)
{
    const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(remaining(), static_cast<std::int64_t>(count)));
    std::vector<std::uint8_t> out(n);
    read(out.data(), n);
    // read() was asked for just n bytes and so saw no shortfall; the flags must be raised here.
    if (n < count)
        m_endReached = m_shortRead = true;
    return out;
}

std::span<const std::uint8_t> ByteReader::peek(std::int64_t offset, std::size_t count) const
{
    if (offset < 0 || offset >= size())
        return {};
    const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(size() - offset, static_cast<std::int64_t>(count)));
    return m_data.subspan(static_cast<std::size_t>(offset), n);
}

}  // namespace raw
