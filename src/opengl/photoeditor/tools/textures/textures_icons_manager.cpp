/*
 * Keeps one shared icon archive and decodes single entries of it to RGBA pixels.
 * `loadImageFromArchive` works on the archive it is handed, chooses the decoder by extension, and
 * passes the result of either decoder through the same size check before returning it.
 */
#include "opengl/photoeditor/tools/textures/textures_icons_manager.h"

#include "base/log.h"
#include "imageio/image_reader.h"
#include "resources/data_archive.h"

#include <memory>

namespace {

/// No icon is larger than this on a side.
constexpr int kLargestIconSide = 1024;

std::unique_ptr<DataArchive>& slot()
{
    static std::unique_ptr<DataArchive> archive;
    return archive;
}

bool plausibleIcon(const std::vector<std::uint8_t>& rgba, int width, int height)
{
    // The sides are checked first and widened before multiplying, so the product cannot overflow.
    // A 64 by 64 icon must have exactly 16384 bytes, four a pixel.
    return width > 0 && height > 0 && width <= kLargestIconSide && height <= kLargestIconSide &&
           rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

}  // namespace

DataArchive* TexturesIconsManager::instance()
{
    auto& archive = slot();
    if (!archive)
        archive = std::make_unique<DataArchive>();
    return archive.get();
}

void TexturesIconsManager::destroyInstance() { slot().reset(); }

bool TexturesIconsManager::exists() { return slot() != nullptr; }

std::optional<ArchiveIcon> loadImageFromArchive(DataArchive* archive, const std::string& entry)
{
    // The last dot counts, and it stays in the extension: "a.b.png" gives ".png".
    const std::size_t dot = entry.rfind('.');
    if (dot == std::string::npos) {
        BRELVO_WARN("Failed file name");
        return std::nullopt;
    }
    const std::string extension = entry.substr(dot);
    ArchiveIcon icon;
    if (extension == ".jpg") {
        // A null archive ends like an unreadable entry: no bytes, so no icon.
        const auto bytes = archive ? archive->readEntry(entry) : std::nullopt;
        if (!bytes || !JpegImageReader::decodeRGBA(*bytes, icon.width, icon.height, icon.rgba))
            return std::nullopt;
    } else if (extension == ".png") {
        if (!archive || !archive->isOpen()) {
            BRELVO_WARN("DataArchiveDataStream: Data archive isn't open");
            return std::nullopt;
        }
        DataArchiveDataStream stream(archive, entry);
        // The stream must rewind before the decoder reads it; a failure of either gives no icon.
        if (!stream.rewind() || !PngImageReader().read(stream, icon.width, icon.height, icon.rgba))
            return std::nullopt;
    } else {
        BRELVO_WARN("DataArchiveDataStream: Unsuported format");
        return std::nullopt;
    }
    if (!plausibleIcon(icon.rgba, icon.width, icon.height)) {
        BRELVO_WARN("Icon %s is not an RGBA picture of a usable size", entry.c_str());
        return std::nullopt;
    }
    icon.rgba.resize(static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height) * 4);
    return icon;
}
