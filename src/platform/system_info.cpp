/*
 * Answers how much memory and disk space is left by asking the kernel afresh on each call. The
 * memory figure comes from reading `/proc/meminfo` and handing its text to a parser that touches
 * no files, so that parser can be fed any text. The disk figure comes from `statvfs`. Results too
 * large for 64 bits stick at the maximum instead of wrapping round.
 */
#include "platform/system_info.h"

#include "base/files.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <charconv>
#include <limits>
#include <string>

namespace platform {

std::optional<std::uint64_t> parseAvailableMemory(std::string_view meminfo)
{
    constexpr std::string_view kKey = "MemAvailable:";
    size_t start = 0;
    while (start < meminfo.size()) {
        size_t end = meminfo.find('\n', start);
        if (end == std::string_view::npos)
            end = meminfo.size();
        std::string_view line = meminfo.substr(start, end - start);
        start = end + 1;
        if (!line.starts_with(kKey))
            continue;
        line.remove_prefix(kKey.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        std::uint64_t value = 0;
        const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), value);
        // A number too large for 64 bits also ends here, since `from_chars` reports it as an
        // error.
        if (error != std::errc() || rest == line.data())
            return std::nullopt;
        std::string_view unit(rest, static_cast<size_t>(line.data() + line.size() - rest));
        while (!unit.empty() && unit.front() == ' ')
            unit.remove_prefix(1);
        while (!unit.empty() && (unit.back() == ' ' || unit.back() == '\r'))
            unit.remove_suffix(1);
        // "2048 kB" gives 2048 * 1024 = 2097152, a bare number counts as bytes, and another unit
        // is refused rather than misread.
        std::uint64_t scale = 1;
        if (unit == "kB")
            scale = 1024;
        else if (!unit.empty())
            return std::nullopt;
        if (value > std::numeric_limits<std::uint64_t>::max() / scale)
            return std::numeric_limits<std::uint64_t>::max();
        return value * scale;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> availableMemoryBytes()
{
    const auto bytes = base::readFile("/proc/meminfo", 1 << 20);
    if (!bytes)
        return std::nullopt;
    return parseAvailableMemory(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

std::optional<FileSystemSpace> fileSystemSpace(const std::filesystem::path& path, std::error_code& error)
{
    error.clear();
    std::filesystem::path probe = path.empty() ? std::filesystem::path(".") : path;
    std::error_code ignored;
    // Climbs to something that exists, because `statvfs` fails on a missing path: with only `/srv`
    // present, `/srv/a/b` is measured at `/srv`. The root has no relative part, which ends the
    // climb.
    while (
        !std::filesystem::exists(probe, ignored) && probe.has_relative_path() && probe != probe.parent_path())
        probe = probe.parent_path();
    struct statvfs facts { };
    if (::statvfs(probe.c_str(), &facts) != 0) {
        error = { errno, std::generic_category() };
        return std::nullopt;
    }
    const auto multiply = [](std::uint64_t a, std::uint64_t b) {
        return b != 0 && a > std::numeric_limits<std::uint64_t>::max() / b
            ? std::numeric_limits<std::uint64_t>::max()
            : a * b;
    };
    // Block counts are in units of `f_frsize`; `f_bsize` stands in when that is zero.
    const std::uint64_t block = facts.f_frsize ? facts.f_frsize : facts.f_bsize;
    return FileSystemSpace { multiply(facts.f_blocks, block), multiply(facts.f_bavail, block) };
}

} // namespace platform
