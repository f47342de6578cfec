#pragma once

#include "base/files.h"
#include "imageio/image_provider.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace imageio::testing {

/// The photo library as a plain folder: new names only. With `refuse` set it
/// answers a full disk instead.
class FolderTarget final : public PhotoSaveTarget {
public:
    explicit FolderTarget(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    std::filesystem::path writeImageData(std::span<const std::uint8_t> bytes, const std::string& stem,
                                         const std::string& extension, std::error_code& error) override
    {
        if (refuse) {
            error = std::make_error_code(std::errc::no_space_on_device);
            return {};
        }
        std::filesystem::path path = base::firstFreeName(m_folder, stem, extension);
        error = base::writeNewFile(path, bytes);
        return path;
    }
    bool refuse = false;

private:
    std::filesystem::path m_folder;
};

}  // namespace imageio::testing
