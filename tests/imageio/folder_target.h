#pragma once

#include "base/files.h"
#include "imageio/image_provider.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace imageio::testing {

/// The photo library as a plain folder: new names only. With `refuse` set it
/// answers a full disk instead. A save that outgrows its memory keeps its
/// picture in `temporary` meanwhile.
class FolderTarget final : public PhotoSaveTarget {
public:
    explicit FolderTarget(std::filesystem::path folder) : temporary(folder / ".tmp"), m_folder(std::move(folder)) {}
    std::filesystem::path writeImageData(const base::ByteSource& bytes, const std::string& stem,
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
    std::filesystem::path temporaryFolder() const override { return temporary; }
    bool refuse = false;
    std::filesystem::path temporary;

private:
    std::filesystem::path m_folder;
};

}  // namespace imageio::testing
