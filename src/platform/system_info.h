#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

/// Memory and disk facts of this machine. Every figure is 64-bit; callers
/// that must hand on 32 bits saturate with `saturatedToUint32`. The queries
/// keep no state and may be called from any thread.
namespace platform {

/// The memory the kernel could hand out now without swapping (MemAvailable),
/// in bytes; nothing when it cannot be read.
[[nodiscard]] std::optional<std::uint64_t> availableMemoryBytes();

/// MemAvailable of a meminfo text, in bytes; nothing when the line is absent
/// or malformed.
[[nodiscard]] std::optional<std::uint64_t> parseAvailableMemory(std::string_view meminfo);

struct FileSystemSpace {
    std::uint64_t totalBytes = 0;
    /// What an ordinary user may still write.
    std::uint64_t freeBytes = 0;
};

/// The space of the file system that holds `path`. A path that does not exist
/// yet is answered for its nearest existing ancestor, which lies on the file
/// system it will be made on.
[[nodiscard]] std::optional<FileSystemSpace> fileSystemSpace(
    const std::filesystem::path& path, std::error_code& error);

[[nodiscard]] constexpr std::uint32_t saturatedToUint32(std::uint64_t value)
{
    return value > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(value);
}

} // namespace platform
