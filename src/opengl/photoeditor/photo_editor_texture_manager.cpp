/*
 * Keeps reference counts for textures and undo files, and a two-way map that notes which texture
 * holds the same pixels as which file. Saving a mapped texture only adds a reference to its file,
 * and loading a mapped file only adds a reference to its texture, so neither disk nor GPU work is
 * repeated. The map must be cut before a texture's pixels change, which is why drawing goes
 * through prepareTextureForWriting: it also copies a texture that others still hold. The counts
 * and maps are guarded by one mutex, while GL calls and file access happen outside it.
 */
#include "opengl/photoeditor/photo_editor_texture_manager.h"

#include "base/log.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "opengl/photoeditor/render_target.h"

#include <algorithm>

namespace {

// Fixed point with 16 fractional bits, as orthox takes it: 200.0 is stored as 13107200.
constexpr int32_t kOrthoDepth = 200 << 16;

size_t pixelBytes(int width, int height)
{
    // Widened before multiplying so that the product is not computed in int. A 256 by 256 tile
    // gives 262144 bytes.
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

}  // namespace

// Replaces the viewport and the matrices without saving them, so a caller that needs the earlier
// ones must set them again. The ortho sizes are shifted into 16.16 and must stay below 32768 to
// fit.
void photoeditor::setTargetProjection(int viewportW, int viewportH, int orthoW, int orthoH)
{
    glViewport(0, 0, viewportW, viewportH);
    MyGL::loadIdentity(MyGL::KProjection);
    MyGL::orthox(0, orthoW << 16, 0, orthoH << 16, -kOrthoDepth, kOrthoDepth);
    MyGL::loadIdentity(MyGL::KTexture);
    MyGL::loadIdentity(MyGL::KModelView);
}

GLuint PhotoEditorTextureMaganer::retainTexture(GLuint tex)
{
    if (tex == 0)
        return 0;
    const std::lock_guard lock(m_mutex);
    ++m_textureCounts[tex];
    return tex;
}

// Clears the caller's handle first, so releasing it twice is harmless. With a count of 2 only the
// count drops; at 1 the texture is unmapped and deleted. A texture that was never retained has no
// entry and is deleted at once.
void PhotoEditorTextureMaganer::releaseTexture(GLuint& tex)
{
    if (tex == 0)
        return;
    const GLuint released = tex;
    tex = 0;
    {
        const std::lock_guard lock(m_mutex);
        auto it = m_textureCounts.find(released);
        if (it != m_textureCounts.end() && --it->second > 0)
            return;
        if (it != m_textureCounts.end())
            m_textureCounts.erase(it);
        // Unmapped under the same lock that drops the count, so getTextureForFile cannot hand out
        // a texture about to be deleted.
        unmapTextureLocked(released);
    }
    MyGL::deleteTextures(1, &released);
}

void PhotoEditorTextureMaganer::retainFile(int file)
{
    if (file == 0)
        return;
    const std::lock_guard lock(m_mutex);
    ++m_fileCounts[file];
}

void PhotoEditorTextureMaganer::releaseFile(int& file)
{
    if (file == 0)
        return;
    const int released = file;
    file = 0;
    {
        const std::lock_guard lock(m_mutex);
        auto it = m_fileCounts.find(released);
        if (it != m_fileCounts.end() && it->second >= 2) {
            --it->second;
            return;
        }
        if (it != m_fileCounts.end())
            m_fileCounts.erase(it);
        unmapFileLocked(released);
    }
    // While m_keepingFiles is nonzero the reference and the mapping still go, but the file stays
    // on disk for whoever else names it.
    if (m_keepingFiles.load() == 0)
        getUserInterface()->deleteUndoData(released);
}

// An untracked texture gives 0, which the "less than 2" tests below treat like a sole owner.
int PhotoEditorTextureMaganer::getTextureRefCount(GLuint tex)
{
    const std::lock_guard lock(m_mutex);
    auto it = m_textureCounts.find(tex);
    return it == m_textureCounts.end() ? 0 : it->second;
}

int PhotoEditorTextureMaganer::getTextureCount()
{
    const std::lock_guard lock(m_mutex);
    return static_cast<int>(m_textureCounts.size());
}

int PhotoEditorTextureMaganer::getFileCount()
{
    const std::lock_guard lock(m_mutex);
    return static_cast<int>(m_fileCounts.size());
}

int PhotoEditorTextureMaganer::getFileForTexture(GLuint tex)
{
    const std::lock_guard lock(m_mutex);
    auto it = m_textureToFile.find(tex);
    return it == m_textureToFile.end() ? 0 : it->second;
}

GLuint PhotoEditorTextureMaganer::getTextureForFile(int file)
{
    const std::lock_guard lock(m_mutex);
    auto it = m_fileToTexture.find(file);
    // retainTexture locks m_mutex again on this thread, so the mutex has to be recursive. The
    // caller receives a reference it must release.
    return it == m_fileToTexture.end() ? 0 : retainTexture(it->second);
}

// The map takes no reference on either side; an entry lasts only until its texture or file is
// released or unmapped.
void PhotoEditorTextureMaganer::mapFileToTexture(int file, GLuint tex)
{
    if (file == 0 || tex == 0)
        return;
    const std::lock_guard lock(m_mutex);
    m_fileToTexture[file] = tex;
    m_textureToFile[tex] = file;
}

void PhotoEditorTextureMaganer::unmapTextureLocked(GLuint tex)
{
    auto it = m_textureToFile.find(tex);
    if (it == m_textureToFile.end())
        return;
    auto back = m_fileToTexture.find(it->second);
    // The back link may already belong to another texture. If file 5 was mapped to texture 7 and
    // then to 9, unmapping 7 must leave the link from 5 to 9 alone.
    if (back != m_fileToTexture.end() && back->second == tex)
        m_fileToTexture.erase(back);
    m_textureToFile.erase(it);
}

void PhotoEditorTextureMaganer::unmapFileLocked(int file)
{
    auto it = m_fileToTexture.find(file);
    if (it == m_fileToTexture.end())
        return;
    auto back = m_textureToFile.find(it->second);
    if (back != m_textureToFile.end() && back->second == file)
        m_textureToFile.erase(back);
    m_fileToTexture.erase(it);
}

// Returns the texture with a count of 1. Null rgba allocates storage with undefined contents.
GLuint PhotoEditorTextureMaganer::createTexture(int width, int height, const std::uint8_t* rgba)
{
    MyGL::reportPendingErrors("glTexImage2D");
    const GLuint tex = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, rgba, width, height, 4, 0);
    if (tex == 0)
        throw PEMemoryError();
    return retainTexture(tex);
}

GLuint PhotoEditorTextureMaganer::createSquareTexture(int side, const std::uint8_t* rgba)
{
    return createTexture(side, side, rgba);
}

int PhotoEditorTextureMaganer::storeData(std::span<const std::uint8_t> data)
{
    // A file that could not be stored must never be recorded as a tile's
    // copy: the tile would come back blank from it later.
    const int file = getUserInterface()->saveUndoData(data);
    if (file == 0) {
        BRELVO_ERROR("An undo data file of %zu bytes could not be stored", data.size());
        throw PEDiskSpaceError();
    }
    retainFile(file);
    return file;
}

// Each call gives the caller one file reference, whether the file is new or already mapped. If
// rgba is passed it must be the texture's present pixels, since the file is then mapped as its
// copy; if null, they are read back through the scratch framebuffer.
int PhotoEditorTextureMaganer::saveTextureToFile(GLuint tex, int width, int height, const std::uint8_t* rgba)
{
    if (tex == 0)
        return 0;
    {
        const std::lock_guard lock(m_mutex);
        auto it = m_textureToFile.find(tex);
        if (it != m_textureToFile.end()) {
            retainFile(it->second);
            return it->second;
        }
    }
    std::vector<std::uint8_t> readBack;
    if (!rgba) {
        const int saved = MyGL::getFramebufferBinding();
        MyGL::bindFramebuffer(scratchFramebuffer());
        MyGL::framebufferTexture2D(GL_TEXTURE_2D, tex, 0);
        if (!MyGL::isFramebufferComplete()) {
            MyGL::framebufferTexture2D(GL_TEXTURE_2D, 0, 0);
            MyGL::bindFramebuffer(static_cast<GLuint>(saved));
            throw PEMemoryError();
        }
        photoeditor::setTargetProjection(width, height, width, height);
        readBack.resize(pixelBytes(width, height));
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, readBack.data());
        MyGL::framebufferTexture2D(GL_TEXTURE_2D, 0, 0);
        MyGL::bindFramebuffer(static_cast<GLuint>(saved));
        rgba = readBack.data();
    }
    const int file = storeData({rgba, pixelBytes(width, height)});
    mapFileToTexture(file, tex);
    return file;
}

int PhotoEditorTextureMaganer::saveSquareTextureToFile(GLuint tex, int side, const std::uint8_t* rgba)
{
    return saveTextureToFile(tex, side, side, rgba);
}

std::vector<std::uint8_t> PhotoEditorTextureMaganer::readFileChecked(int file, int width, int height)
{
    std::optional<std::vector<std::uint8_t>> data = getUserInterface()->loadUndoData(file);
    if (!data) {
        BRELVO_ERROR("Undo data file %d could not be read", file);
        throw PEMissingDataError();
    }
    const size_t expected = pixelBytes(width, height);
    // A short file would make the GL upload read past the end of the buffer.
    if (data->size() != expected) {
        BRELVO_ERROR("Expected file length %d does not equal read %d", static_cast<int>(expected),
                     static_cast<int>(data->size()));
        throw PEDiskSpaceError();
    }
    return std::move(*data);
}

GLuint PhotoEditorTextureMaganer::loadTextureFromFile(int file, int width, int height)
{
    if (file == 0)
        return 0;
    // Already retained by the lookup. The file's own count is not touched on either path.
    if (const GLuint alive = getTextureForFile(file))
        return alive;
    const std::vector<std::uint8_t> data = readFileChecked(file, width, height);
    const GLuint tex = createTexture(width, height, data.data());
    mapFileToTexture(file, tex);
    return tex;
}

GLuint PhotoEditorTextureMaganer::loadSquareTextureFromFile(int file, int side)
{
    return loadTextureFromFile(file, side, side);
}

// Makes tex show the file's pixels at the least cost: keep it if already mapped, share a live
// texture, overwrite it in place if nobody else holds it, or else load a new one.
void PhotoEditorTextureMaganer::reloadTextureFromFile(GLuint& tex, int file, int side)
{
    if (file == 0) {
        releaseTexture(tex);
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        auto mapped = m_textureToFile.find(tex);
        if (tex != 0 && mapped != m_textureToFile.end() && mapped->second == file)
            return;
        // The old link goes before the pixels do, so a failed read or upload cannot leave tex
        // mapped to a file it no longer matches.
        unmapTextureLocked(tex);
    }
    if (const GLuint alive = getTextureForFile(file)) {
        releaseTexture(tex);
        tex = alive;
        return;
    }
    if (tex != 0 && getTextureRefCount(tex) < 2) {
        const std::vector<std::uint8_t> data = readFileChecked(file, side, side);
        // An error left by an earlier call would otherwise be taken by glGetError below for a
        // failed upload.
        MyGL::reportPendingErrors("glTexSubImage2D");
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
        if (glGetError() != GL_NO_ERROR) {
            releaseTexture(tex);
            throw PEMemoryError();
        }
    } else {
        releaseTexture(tex);
        tex = loadSquareTextureFromFile(file, side);
    }
    mapFileToTexture(file, tex);
}

// The pointer holds until a call with another side or releaseZeroBuffer.
const std::uint8_t* PhotoEditorTextureMaganer::zeroBuffer(int side)
{
    const size_t bytes = pixelBytes(side, side);
    if (m_zeroBuffer.size() != bytes)
        m_zeroBuffer.assign(bytes, 0);
    return m_zeroBuffer.data();
}

void PhotoEditorTextureMaganer::releaseZeroBuffer()
{
    std::vector<std::uint8_t>().swap(m_zeroBuffer);
}

// The copy comes back without a count, so the caller must retain it.
GLuint PhotoEditorTextureMaganer::copySharedTexture(GLuint tex, int side)
{
    const int saved = MyGL::getFramebufferBinding();
    bindSquareRenderTarget(tex, side);
    GLuint copy = 0;
    MyGL::genTextures(1, &copy);
    if (copy == 0) {
        BRELVO_ERROR("genTextures fail");
        MyGL::bindFramebuffer(static_cast<GLuint>(saved));
        throw PEMemoryError();
    }
    glBindTexture(GL_TEXTURE_2D, copy);
    MYGL_CHECK(glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, side, side, 0));
    glFinish();
    glBindTexture(GL_TEXTURE_2D, 0);
    MyGL::framebufferTexture2D(GL_TEXTURE_2D, 0, 0);
    MyGL::bindFramebuffer(static_cast<GLuint>(saved));
    return copy;
}

void PhotoEditorTextureMaganer::prepareTextureForWriting(GLuint& tex, int side, bool zeroFill)
{
    if (tex == 0) {
        tex = createSquareTexture(side, zeroFill ? zeroBuffer(side) : nullptr);
        return;
    }
    // A sole owner is written in place, and only the link to its file is cut, so that the next
    // save stores the new pixels.
    if (getTextureRefCount(tex) < 2) {
        const std::lock_guard lock(m_mutex);
        unmapTextureLocked(tex);
        return;
    }
    // Other holders keep the old pixels: with a count of 3, the old texture drops to 2 and the
    // copy starts at 1, mapped to no file.
    const GLuint copy = copySharedTexture(tex, side);
    releaseTexture(tex);
    tex = retainTexture(copy);
}

// May replace tex with a copy, and leaves the framebuffer bound for the caller to draw into. A
// texture created here has undefined contents, so the caller must cover or clear it.
void PhotoEditorTextureMaganer::bindTextureAsTarget(GLuint& tex, int side, GLuint framebuffer)
{
    prepareTextureForWriting(tex, side, false);
    MyGL::bindFramebuffer(framebuffer != 0 ? framebuffer : scratchFramebuffer());
    MyGL::framebufferTexture2D(GL_TEXTURE_2D, tex, 0);
    if (!MyGL::isFramebufferComplete()) {
        BRELVO_ERROR("CheckFramebufferStatus = false");
        throw PEMemoryError();
    }
    photoeditor::setTargetProjection(side, side, side, side);
}
