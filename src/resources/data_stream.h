#pragma once

#include <cstdint>
#include <span>

/// A sequential byte source for the image decoders: an archive entry or bytes
/// in memory, read from front to back.
class DataStream {
public:
    virtual ~DataStream() = default;

    /// Fills the front of `buffer` and answers how many bytes it wrote: 0 at the
    /// end of the data, -1 when the stream has no source at all.
    virtual int read(std::span<std::uint8_t> buffer) = 0;

    /// The whole source's length in bytes, -1 when it is not known.
    virtual std::int64_t size() const { return -1; }
};
