// The Textures tool's archives: naming, checking, fetching, opening and
// sweeping the texture and icon archives, and loading a texture picture into
// the grey texture the blend samples.

#include "opengl/photoeditor/tools/textures/textures_photo_editor_tool.h"

#include "base/log.h"
#include "imageio/image_reader.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/tools/textures/textures_icons_manager.h"
#include "resources/archive_names.h"
#include "resources/crypto_stream.h"

#include <filesystem>
#include <set>

namespace {

/// The download names this process asked for: their unfinished ".tmp" files
/// belong to a download that may still run, so the sweep leaves them.
std::set<std::string>& requestedDownloads()
{
    // Names are relative to the user interface's root path: checkCategoryArchives cuts the root
    // off before adding one, and removeStaleArchives puts it back with ".tmp" behind it.
    static std::set<std::string> names;
    return names;
}

/// What tells one copy of an archive from another: the files' sizes and times.
std::string archiveSignature(const std::string& index, const std::string& data)
{
    // Index first, then data, each as "size:time;". Files of 10 and 20 bytes with time counts 5
    // and 7 give "10:5;20:7;", so replacing either file changes the text.
    std::string signature;
    for (const std::string& path : {index, data}) {
        // The error_code overloads report a missing file without throwing; it then counts as
        // "0:0;".
        std::error_code error;
        const auto size = std::filesystem::file_size(path, error);
        const auto time = std::filesystem::last_write_time(path, error);
        signature += std::to_string(error ? 0 : size) + ":" +
                     std::to_string(error ? 0 : time.time_since_epoch().count()) + ";";
    }
    return signature;
}

bool endsWith(const std::string& text, std::string_view end)
{
    // The length test comes first because the subtraction would wrap around for a text shorter
    // than the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string TexturesPhotoEditorTool::chooseIconsPrefix(int deviceClass)
{
    switch (deviceClass) {
    case -1:
    case 2:
        return "ipad_icons_";
    case 3:
        return "ipad_retina_icons_";
    case 1:
    case 5:
        return "iphone_retina_icons_";
    default:
        return "iphone_icons_";
    }
}

// Both marks include the dot, so they match only directly before one: "paper_tile.jpg" tiles,
// "paper_tiles.jpg" does not. "_scale." is tested first and wins if a name has both; a name with
// neither is fitted.
int TexturesPhotoEditorTool::textureTileMode(const std::string& name)
{
    if (name.find("_scale.") != std::string::npos)
        return TexturesBlendSourceData::kFitMode;
    if (name.find("_tile.") != std::string::npos)
        return TexturesBlendSourceData::kTileMode;
    return TexturesBlendSourceData::kFitMode;
}

void TexturesPhotoEditorTool::loadTexturesDownloadList()
{
    const auto text = m_userInterface->loadBundleFile(std::string(resources::kDownloadGroupList));
    // On failure the groups keep what they held before.
    if (!text) {
        BRELVO_WARN("Can't read %s", std::string(resources::kDownloadGroupList).c_str());
        return;
    }
    // The bytes carry no terminating zero, so the length is passed along with the pointer.
    m_download_groups =
        ResourceGroupList::parse(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
}

// Any output pointer may be null and is then skipped. For category 0, which has no download group,
// or one out of range, the strings stay untouched, so callers pass in empty ones.
void TexturesPhotoEditorTool::getArchivePaths(int category, std::string* index, std::string* data,
                                              std::string* iconIndex, std::string* iconData) const
{
    if (category <= 0 || category >= static_cast<int>(kTextureCategoryNames.size()))
        return;
    const ResourceGroup group = m_download_groups.getGroup(kTextureCategoryNames[static_cast<size_t>(category)]);
    // Without its two files a group names nothing that could be opened.
    const std::string d = group.files.size() >= 2 ? group.files[0].name : std::string();
    // The list names the data file first and the index file second; checkCategoryArchives relies
    // on the same order for the sizes.
    const std::string i = group.files.size() >= 2 ? group.files[1].name : std::string();
    // Nothing is put between root and folder, so a separator there has to be part of
    // m_download_root. Icon archives share the folder and differ by m_icons_prefix, placed between
    // the archive prefix and the file name.
    const std::string folder = m_download_root + group.folder + "/";
    const std::string indexPrefix(resources::kArchiveIndexPrefix);
    const std::string dataPrefix(resources::kArchiveDataPrefix);
    if (index)
        *index = folder + indexPrefix + i;
    if (data)
        *data = folder + dataPrefix + d;
    if (iconIndex)
        *iconIndex = folder + indexPrefix + m_icons_prefix + i;
    if (iconData)
        *iconData = folder + dataPrefix + m_icons_prefix + d;
}

// Collects every path that may stay and has the rest under the download root removed. The paths
// must be spelled exactly as getArchivePaths builds them, or an archive in use would count as
// stale.
void TexturesPhotoEditorTool::removeStaleArchives()
{
    if (m_download_root.empty())
        return;
    std::vector<std::string> keep;
    for (int k = 0; k < m_download_groups.count(); ++k) {
        const ResourceGroup group = m_download_groups.getGroup(k);
        for (const ResourceFile& file : group.files) {
            // The extension decides the prefix here, where getArchivePaths goes by position, so
            // groups with any number of files are covered.
            const bool isIndex = endsWith(file.name, resources::kDownloadedIndexExtension);
            keep.push_back(m_download_root + group.folder + "/" +
                           std::string(isIndex ? resources::kArchiveIndexPrefix : resources::kArchiveDataPrefix) +
                           file.name);
        }
        std::string iconIndex;
        std::string iconData;
        // Groups count from 0 and categories from 1, hence k + 1. The list does not name the icon
        // archives, so their paths are derived.
        getArchivePaths(k + 1, nullptr, nullptr, &iconIndex, &iconData);
        keep.push_back(iconIndex);
        keep.push_back(iconData);
    }
    // A download of this process may still be writing its ".tmp".
    const std::string root = m_userInterface->rootPath();
    for (const std::string& name : requestedDownloads())
        keep.push_back(root + "/" + name + ".tmp");
    removeFilesNotInList(m_download_root, keep);
}

// True when all four files of the category are in place. With queueMissing each absent one is also
// queued for download, but the answer is still false, so the caller has to ask again later.
bool TexturesPhotoEditorTool::checkCategoryArchives(int category, bool queueMissing)
{
    if (category == 0)
        return true;
    if (category < 0 || category >= static_cast<int>(m_category_archives.size()))
        return false;
    std::string paths[4];
    getArchivePaths(category, &paths[0], &paths[1], &paths[2], &paths[3]);
    // An open archive spares the disk checks, but only while the list still leads to the same data
    // file.
    if (m_category_archives[static_cast<size_t>(category)].isOpen() &&
        m_category_data_paths[static_cast<size_t>(category)] == paths[1])
        return true;
    const ResourceGroup group = m_download_groups.getGroup(kTextureCategoryNames[static_cast<size_t>(category)]);
    if (group.files.size() < 2)
        return false;
    // In the order of paths: index, data, icon index, icon data. The group gives sizes for the
    // first two only.
    const std::optional<std::int64_t> sizes[4] = {group.files[1].size, group.files[0].size, std::nullopt,
                                                  std::nullopt};
    const std::string root = m_userInterface->rootPath();
    // A copy that failed to open is as good as missing until it is replaced.
    const std::string& failed = m_failed_archives[static_cast<size_t>(category)];
    // Comparing signatures instead of keeping a flag lets a freshly downloaded copy count as good
    // without any reset, since its size or time differs.
    const bool damaged = !failed.empty() && failed == archiveSignature(paths[0], paths[1]);
    bool complete = true;
    for (int f = 0; f < 4; ++f) {
        // The signature covers the texture pair only, so the damage verdict never applies to the
        // icon files (f 2 and 3).
        if (fileExistsWithSize(paths[f], sizes[f]) && !(damaged && f < 2))
            continue;
        complete = false;
        // The queue takes names relative to the root: with root "/data", "/data/f/x" becomes
        // "f/x". The length test keeps an empty or too short path from reaching substr.
        if (queueMissing && paths[f].size() > root.size() + 1) {
            const std::string name = paths[f].substr(root.size() + 1);
            // Recorded before queueing, so a sweep already knows the name once the download can
            // start.
            requestedDownloads().insert(name);
            m_userInterface->queueFile(name);
        }
    }
    return complete;
}

// Opens the category's texture archive together with its icon archive and reports the outcome to
// the user interface. At most one category stays open, because the others are closed first.
bool TexturesPhotoEditorTool::openCategoryArchives(int category, bool queueMissing)
{
    if (category == 0)
        return true;
    if (category < 0 || category >= static_cast<int>(m_category_archives.size()))
        return false;
    if (m_category_archives[static_cast<size_t>(category)].isOpen())
        return true;
    if (!checkCategoryArchives(category, queueMissing)) {
        m_userInterface->onExpansionFilesMissing();
        return false;
    }
    // Has to precede instance() below: it destroys the icons manager, which would throw away the
    // files just set.
    closeCategoryArchives();
    std::string index;
    std::string data;
    std::string iconIndex;
    std::string iconData;
    getArchivePaths(category, &index, &data, &iconIndex, &iconData);
    const ObbCryptoStreamFactory factory;
    DataArchive& archive = m_category_archives[static_cast<size_t>(category)];
    archive.setFiles(index, data);
    DataArchive* icons = TexturesIconsManager::instance();
    icons->setFiles(iconIndex, iconData);
    // Files of the right size can still be damaged: an archive that does not
    // open is as good as missing.
    if (!archive.open(factory) || !icons->open(factory)) {
        // Stored before the check below, which would otherwise find files of the right size and
        // queue nothing.
        m_failed_archives[static_cast<size_t>(category)] = archiveSignature(index, data);
        archive.close();
        TexturesIconsManager::destroyInstance();
        if (queueMissing)
            checkCategoryArchives(category, true);
        m_userInterface->onExpansionFilesMissing();
        return false;
    }
    // Remembered for checkCategoryArchives, which compares it with the path the list gives later.
    m_category_data_paths[static_cast<size_t>(category)] = data;
    m_failed_archives[static_cast<size_t>(category)].clear();
    m_open_category = category;
    m_userInterface->onExpansionFilesAvailable();
    return true;
}

// Starts at 1 because category 0 has no archive of its own; m_main_archive is left open.
void TexturesPhotoEditorTool::closeCategoryArchives()
{
    for (size_t c = 1; c < m_category_archives.size(); ++c)
        if (m_category_archives[c].isOpen())
            m_category_archives[c].close();
    m_open_category = 0;
    TexturesIconsManager::destroyInstance();
}

void TexturesPhotoEditorTool::openMainArchive()
{
    // Closed first, so every failure below leaves it closed and loadTextureImage sees that through
    // isOpen().
    m_main_archive.close();
    const auto index = m_userInterface->getResourcePath(std::string(resources::kMainArchiveIndex));
    const auto data = m_userInterface->getResourcePath(std::string(resources::kMainArchiveData));
    if (!index || !data) {
        BRELVO_WARN("Can't open file : %s", std::string(resources::kMainArchiveData).c_str());
        return;
    }
    m_main_archive.setFiles(*index, *data);
    if (!m_main_archive.open(ObbCryptoStreamFactory()))
        BRELVO_WARN("The main texture archive does not open");
}

// True only when a new picture has reached the grey texture. False also covers an unchanged
// texture and one whose archive is not there yet.
bool TexturesPhotoEditorTool::loadTextureImage(int item)
{
    if (item == 0 || m_leaving)
        return false;
    const TexturesBlendEffectParamsGS params(&m_texture_list);
    const std::string name = params.textureName(item);
    const int number = params.textureNumber(item);
    // The item doubles as the category. This runs before the name test, so the category's archives
    // are opened or queued even when the texture itself stays the same.
    openCategoryArchives(item, true);
    if (name.empty() || name == m_texture_name)
        return false;
    m_effect_changed = true;
    setNeedsRedraw();
    // Texture number 0 is read from the main archive, other numbers from the category's own.
    DataArchive& archive = number != 0 ? m_category_archives[static_cast<size_t>(item)] : m_main_archive;
    int width = 0;
    int height = 0;
    // Until the picture can be read (its archive may still be on its way)
    // the previous texture stays.
    if (!archive.isOpen() || !archive.readEntry(name, m_archive_buffer) ||
        !JpegImageReader::decodeGray(m_archive_buffer, width, height, m_grayscale_data) ||
        !uploadGreyTexture(m_grayscale_data, width, height))
        return false;
    // Mode and name change only after the upload. A failed load keeps the old name, so the next
    // call for the same texture tries again instead of stopping at the name test.
    m_source_data->fitMode = textureTileMode(name);
    m_texture_name = name;
    return true;
}

bool TexturesPhotoEditorTool::uploadGreyTexture(const std::vector<std::uint8_t>& grey, int width, int height)
{
    // One byte per pixel: 100 × 50 needs at least 5000. Widening before multiplying avoids int
    // overflow.
    if (width <= 0 || height <= 0 || grey.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return false;
    TexturesBlendSourceData& source = *m_source_data;
    // The GL name is made once and reused, so later pictures replace the contents.
    if (!source.luminanceTexture)
        MYGL_CHECK(glGenTextures(1, &source.luminanceTexture));
    // OpenGL ES 2.0 samples textures whose sides are not powers of two only with clamped edges and
    // no mipmaps.
    MyGL::bindClampedTexture(GL_TEXTURE0, source.luminanceTexture, GL_LINEAR);
    // Rows are packed without padding. Under the default alignment of 4, a row 5 pixels wide would
    // be read as 8 bytes and the picture would shear.
    MYGL_CHECK(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
    MYGL_CHECK(glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, width, height, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                            grey.data()));
    // Back to the GL default, as this state is shared by all later uploads.
    MYGL_CHECK(glPixelStorei(GL_UNPACK_ALIGNMENT, 4));
    MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
    // The blend's placement() works out the fit from this size, so it must change together with
    // the picture.
    source.textureWidth = width;
    source.textureHeight = height;
    return true;
}
