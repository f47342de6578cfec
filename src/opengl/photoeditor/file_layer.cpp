/*
 * Carries out the session's file steps on the real disk, partly through `base` and partly through
 * the C library, whose failures become `std::error_code` values. One `SystemFileLayer` without
 * state, made on the first call of `system`, serves all callers.
 */
#include "opengl/photoeditor/file_layer.h"

#include "base/files.h"

#include <cerrno>
#include <cstdio>

namespace photoeditor {
namespace {

class SystemFileLayer final : public FileLayer {
public:
    std::error_code writeNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) override
    {
        return base::writeNewFile(path, bytes);
    }

    std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override
    {
        // `errno` is read straight after the failing call, before another library call can change
        // it.
        if (std::rename(from.c_str(), to.c_str()) != 0)
            return {errno, std::generic_category()};
        return {};
    }

    std::error_code remove(const std::filesystem::path& path) override
    {
        // Removing the same path twice therefore succeeds both times, and a cleanup can be
        // repeated.
        if (std::remove(path.c_str()) != 0 && errno != ENOENT)
            return {errno, std::generic_category()};
        return {};
    }

    std::error_code syncDirectory(const std::filesystem::path& dir) override { return base::syncDirectory(dir); }

    std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path, std::uint64_t limit) override
    {
        return base::readFile(path, limit);
    }
};

}  // namespace

std::shared_ptr<FileLayer> FileLayer::system()
{
    static const std::shared_ptr<FileLayer> layer = std::make_shared<SystemFileLayer>();
    return layer;
}

}  // namespace photoeditor
