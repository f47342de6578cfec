#pragma once

#include "opengl/photoeditor/photo_editor.h"

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

/// The editor's texture store: counts references to GL textures and to swap
/// files (undo data files of the host), remembers which file holds a copy of
/// which texture, and gives copy on write, so that the current image, undo
/// records and history items can share tiles safely.
///
/// A count that drops to 0 removes the entry and deletes the texture (after
/// the map lock is released) or asks the host to delete the file. A texture
/// mapped to a file has not been written since the file was made: writers go
/// through prepareTextureForWriting or bindTextureAsTarget, which drop the
/// mapping or hand the writer a private copy.
///
/// The maps are guarded by one recursive mutex, so counting is safe from any
/// thread; the GL work needs the GL context and `GLLock`. Textures and files
/// still counted when the store is destroyed are left alone.
class PhotoEditorTextureMaganer : public PhotoEditor {
public:
    PhotoEditorTextureMaganer() = default;
    ~PhotoEditorTextureMaganer() override = default;

    void retainFile(int file) override;
    void releaseFile(int& file) override;
    [[nodiscard]] int saveSquareTextureToFile(GLuint tex, int side, const std::uint8_t* rgba) override;
    [[nodiscard]] int saveTextureToFile(GLuint tex, int width, int height, const std::uint8_t* rgba) override;
    [[nodiscard]] int storeData(std::span<const std::uint8_t> data) override;
    [[nodiscard]] GLuint loadSquareTextureFromFile(int file, int side) override;
    [[nodiscard]] GLuint loadTextureFromFile(int file, int width, int height) override;
    void reloadTextureFromFile(GLuint& tex, int file, int side) override;
    [[nodiscard]] GLuint getTextureForFile(int file) override;
    [[nodiscard]] GLuint createSquareTexture(int side, const std::uint8_t* rgba) override;
    [[nodiscard]] GLuint createTexture(int width, int height, const std::uint8_t* rgba) override;
    GLuint retainTexture(GLuint tex) override;
    void releaseTexture(GLuint& tex) override;
    void prepareTextureForWriting(GLuint& tex, int side, bool zeroFill) override;
    void bindTextureAsTarget(GLuint& tex, int side, GLuint framebuffer) override;
    void mapFileToTexture(int file, GLuint tex) override;
    int getFileForTexture(GLuint tex) override;
    int getTextureRefCount(GLuint tex) override;
    int getTextureCount() override;

    void zoomAndPanInt(int dx, int dy, int cx, int cy, float factor) override
    {
        zoomAndPan(static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(cx), static_cast<float>(cy),
                   factor);
    }

    /// The number of swap files counted; for diagnostics and tests.
    int getFileCount();

    /// While one lives, files whose last reference goes are forgotten, not
    /// deleted: objects read from a session that is refused let go of the
    /// session's files, which stay on disk for another try.
    class KeepingFiles {
    public:
        explicit KeepingFiles(PhotoEditorTextureMaganer& store) : m_store(store) { ++m_store.m_keepingFiles; }
        ~KeepingFiles() { --m_store.m_keepingFiles; }
        KeepingFiles(const KeepingFiles&) = delete;
        KeepingFiles& operator=(const KeepingFiles&) = delete;

    private:
        PhotoEditorTextureMaganer& m_store;
    };

protected:
    /// The framebuffer for read-backs and copies; made by the editor.
    virtual GLuint scratchFramebuffer() const = 0;
    /// Frees the zero-filled buffer behind cleared tiles.
    void releaseZeroBuffer();

private:
    /// The file's bytes, exactly width × height × 4 of them, or the failure
    /// the store reports.
    std::vector<std::uint8_t> readFileChecked(int file, int width, int height);
    void unmapTextureLocked(GLuint tex);
    void unmapFileLocked(int file);
    GLuint copySharedTexture(GLuint tex, int side);
    const std::uint8_t* zeroBuffer(int side);

    std::recursive_mutex m_mutex;
    std::map<int, int> m_fileCounts;
    std::map<GLuint, int> m_textureCounts;
    std::map<int, GLuint> m_fileToTexture;
    std::map<GLuint, int> m_textureToFile;
    std::vector<std::uint8_t> m_zeroBuffer;
    std::atomic<int> m_keepingFiles{0};
};
