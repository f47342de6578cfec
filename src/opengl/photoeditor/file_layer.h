#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <system_error>
#include <vector>

namespace photoeditor {

/// The file operations through which editing sessions reach the disk, one
/// call per step that a power cut or a kill can fall between. Tests put a
/// layer in between that fails or stops at a chosen step.
class FileLayer {
public:
    virtual ~FileLayer() = default;

    /// Creates `path` exclusively, writes all of `bytes` and syncs file and folder.
    [[nodiscard]] virtual std::error_code writeNewFile(const std::filesystem::path& path,
                                                       std::span<const std::uint8_t> bytes) = 0;
    /// Renames atomically, replacing `to`.
    [[nodiscard]] virtual std::error_code rename(const std::filesystem::path& from,
                                                 const std::filesystem::path& to) = 0;
    /// Removes a file; a missing file is no error.
    [[nodiscard]] virtual std::error_code remove(const std::filesystem::path& path) = 0;
    [[nodiscard]] virtual std::error_code syncDirectory(const std::filesystem::path& dir) = 0;
    /// The whole file, or nothing when it cannot be read or exceeds `limit`.
    [[nodiscard]] virtual std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path,
                                                                            std::uint64_t limit) = 0;

    /// The real file system.
    static std::shared_ptr<FileLayer> system();
};

}  // namespace photoeditor
