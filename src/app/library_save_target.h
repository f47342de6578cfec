#pragma once

#include "imageio/image_provider.h"
#include "platform/photo_library.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

namespace app {

/// Saved photos go to the photo library: the encoded bytes as they are, in
/// a new file of the saved-photos album, complete or not at all. The file
/// that was opened is never touched.
///
/// Written on the saving worker, read on the main thread after the save's
/// completion: the last result is guarded.
class LibrarySaveTarget final : public imageio::PhotoSaveTarget {
public:
    LibrarySaveTarget() = default;
    explicit LibrarySaveTarget(platform::PhotoLibrary library) : m_library(std::move(library)) {}

    std::filesystem::path writeImageData(const base::ByteSource& bytes, const std::string& stem,
                                         const std::string& extension, std::error_code& error) override;
    /// "<cache>/brelvo/tmp".
    std::filesystem::path temporaryFolder() const override;
    void noteSaveFailure(const std::error_code& error) override;

    const platform::PhotoLibrary& library() const { return m_library; }
    /// The file the last write made; empty after a failure.
    std::filesystem::path lastSavedPath() const;
    /// The last write's error; clear after a success.
    std::error_code lastError() const;

    /// What was being written, so that a failure names it.
    enum class Written { KPhoto, KLayer, KPicture };
    /// What the user is told when a write of `what` fails with `error`.
    static std::string failureText(const std::error_code& error, Written what = Written::KPhoto);

private:
    platform::PhotoLibrary m_library;
    mutable std::mutex m_mutex;
    std::filesystem::path m_lastPath;
    std::error_code m_lastError;
};

}  // namespace app
