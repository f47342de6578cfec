#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

/// Checked file access. Every write either completes or leaves the previous
/// file as it was; every failure is returned, never ignored.
namespace base {

/// A file's contents handed out piece by piece, in order, so that a large
/// file need not be whole in memory; an empty piece ends them. A source that
/// cannot produce its next piece sets `error`. A piece stays valid until the
/// next call.
using ByteSource = std::function<std::span<const std::uint8_t>(std::error_code& error)>;

/// The source of bytes already in memory: one piece.
[[nodiscard]] ByteSource sourceOf(std::span<const std::uint8_t> bytes);

/// Writes `bytes` to a temporary file beside `path`, syncs it, renames it over
/// `path` and syncs the folder. On failure `path` is untouched and the
/// temporary file removed.
[[nodiscard]] std::error_code writeFileAtomically(const std::filesystem::path& path,
                                                  std::span<const std::uint8_t> bytes);
[[nodiscard]] std::error_code writeFileAtomically(const std::filesystem::path& path, std::string_view text);
[[nodiscard]] std::error_code writeFileAtomically(const std::filesystem::path& path, const ByteSource& source);

/// Creates `path` exclusively (it must not exist) and writes all of `bytes`,
/// synced. A partly written file is removed. EEXIST when the name is taken.
[[nodiscard]] std::error_code writeNewFile(const std::filesystem::path& path,
                                           std::span<const std::uint8_t> bytes);
[[nodiscard]] std::error_code writeNewFile(const std::filesystem::path& path, const ByteSource& source);

/// The whole file, or nothing when it cannot be read. `limit` bounds what is
/// accepted: a larger file is refused rather than read.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path,
                                                                std::uint64_t limit = UINT64_MAX);

/// Syncs a folder so that a rename inside it survives a power cut.
[[nodiscard]] std::error_code syncDirectory(const std::filesystem::path& dir);

/// A name in `dir` derived from `stem` and `extension` that does not exist yet:
/// "stem.ext", then "stem-2.ext", "stem-3.ext", ... The caller still creates it
/// exclusively, since another process may take the name first.
[[nodiscard]] std::filesystem::path firstFreeName(const std::filesystem::path& dir, const std::string& stem,
                                                  const std::string& extension);

}  // namespace base
