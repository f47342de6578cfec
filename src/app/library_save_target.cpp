/*
 * Hands encoded pictures to the photo library and remembers how the last save ended, then words a
 * failure for the user. A write, or a failure noted before one, replaces the remembered path and
 * error together under the mutex, and the getters copy them out under the same mutex. The wording
 * needs no object: it depends on the error and on what was being written.
 */
#include "app/library_save_target.h"

#include "platform/folders.h"
#include "platform/localization.h"

namespace app {

std::filesystem::path LibrarySaveTarget::writeImageData(const base::ByteSource& bytes, const std::string& stem,
                                                        const std::string& extension, std::error_code& error)
{
    // The library writes before the lock is taken, so a reader never waits for the disk, only for
    // the two assignments below.
    std::filesystem::path path = m_library.saveNewPhoto(bytes, stem, extension, error);
    const std::lock_guard lock(m_mutex);
    m_lastError = error;
    m_lastPath = error ? std::filesystem::path() : path;
    return path;
}

std::filesystem::path LibrarySaveTarget::temporaryFolder() const
{
    // The private cache folder is made readable by the user only when missing.
    std::error_code error;
    // Only the path of "tmp" is composed here; the folder itself is not created by this method.
    return platform::makePrivateFolder(platform::PrivateFolder::KCache, error) / "tmp";
}

void LibrarySaveTarget::noteSaveFailure(const std::error_code& error)
{
    // A failure before the hand-over (the temporary file on a full disk)
    // is told like one of the library's own; an earlier save's error is
    // never told again.
    const std::lock_guard lock(m_mutex);
    m_lastError = error;
    m_lastPath.clear();
}

std::filesystem::path LibrarySaveTarget::lastSavedPath() const
{
    const std::lock_guard lock(m_mutex);
    return m_lastPath;
}

// Each getter locks for itself, so path and error belong to the same save only if no write ends
// between the two calls.
std::error_code LibrarySaveTarget::lastError() const
{
    const std::lock_guard lock(m_mutex);
    return m_lastError;
}

namespace {

/// The failures that name what was written.
struct NamedFailures {
    // Both texts are lookup keys for the localization: rewording one here changes what is looked
    // up. The refused text ends in a colon because the system's message follows it.
    const char* fullDisk;
    const char* refused;
};

constexpr NamedFailures kPhotoFailures{"There is not enough free space on the disk for the photo.",
                                       "The photo library refused the photo:"};
constexpr NamedFailures kLayerFailures{"There is not enough free space on the disk for the layer.",
                                       "The photo library refused the layer:"};
constexpr NamedFailures kPictureFailures{"There is not enough free space on the disk for the picture.",
                                         "The picture was refused:"};

}  // namespace

// Call it with an error that is set: a clear code would fall through to the refusal text. For a
// layer and an I/O error the result is "The photo library refused the layer:", translated, a space
// and the system's own message, which is not looked up.
std::string LibrarySaveTarget::failureText(const std::error_code& error, Written what)
{
    const platform::Localization& texts = platform::Localization::shared();
    const NamedFailures& named = what == Written::KLayer     ? kLayerFailures
                                 : what == Written::KPicture ? kPictureFailures
                                                             : kPhotoFailures;
    // Comparing with std::errc goes through the error's category, so a platform's own codes match
    // too where the category maps them.
    if (error == std::errc::no_space_on_device || error == std::errc::file_too_large)
        return texts.localizedString(named.fullDisk);
    if (error == std::errc::permission_denied || error == std::errc::read_only_file_system
        || error == std::errc::operation_not_permitted || error == std::errc::not_a_directory)
        return texts.localizedString("The pictures folder cannot be written to.");
    return texts.localizedString(named.refused) + " " + error.message();
}

}  // namespace app
