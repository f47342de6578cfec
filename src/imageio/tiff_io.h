#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include <tiffio.h>

/// libtiff over memory, with messages captured instead of printed.
namespace imageio {
class EncodedOutput;
}

namespace imageio::tiff {

/// Largest single allocation libtiff may make for one file; a header that
/// claims more is refused before anything is allocated.
constexpr tmsize_t kMaxSingleAllocation = tmsize_t{1} << 30;

struct Closer {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using Handle = std::unique_ptr<TIFF, Closer>;

/// Collects libtiff's last error for the message of the failure.
struct Messages {
    std::string lastError;
};

/// Bytes being read or written; `bytes` grows when writing.
struct MemoryFile {
    std::span<const std::uint8_t> input;
    std::vector<std::uint8_t>* output = nullptr;
    std::uint64_t position = 0;
};

/// Opens `file` for reading ("r") or writing ("w", "w8" for BigTIFF).
/// Null when libtiff refuses; the reason is in `messages`.
Handle open(MemoryFile& file, const char* mode, Messages& messages);

/// An encoder's output as a TIFF being written; the output's first refusal is kept.
struct OutputFile {
    EncodedOutput* output = nullptr;
    std::string failure;
    /// The output's own error, where a write of it failed.
    std::error_code code;
};

/// Opens `file` for writing ("w", "w8" for BigTIFF); null when libtiff refuses.
Handle openOutput(OutputFile& file, const char* mode, Messages& messages);

}  // namespace imageio::tiff
