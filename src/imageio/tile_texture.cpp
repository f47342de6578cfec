/*
 * Uploads one square tile through MyGL and hands the texture to the caller to delete.
 */
#include "imageio/tile_texture.h"

#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/photo_editor_error.h"

#include <vector>

namespace {
constexpr int kUnpackAlignment = 4;
}

GLuint createSquareTileTexture(int side, const std::uint8_t* pixels)
{
    // Declared outside the branch, so the zeroed pixels live until the upload.
    std::vector<std::uint8_t> clear;
    if (!pixels) {
        clear.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4, 0);
        pixels = clear.data();
    }
    GLuint texture = 0;
    MyGL::genTextures(1, &texture);
    if (texture == 0)
        throw PEMemoryError("no texture for a tile");
    if (MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, pixels, side, side, kUnpackAlignment, texture) == 0) {
        // Deleted before the throw, as the caller never receives its name.
        MyGL::deleteTextures(1, &texture);
        throw PEMemoryError("a tile could not be uploaded");
    }
    return texture;
}
