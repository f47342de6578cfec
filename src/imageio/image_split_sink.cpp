/*
 * Turns decoded tiles into entries of an ImageSplit. beginTiles has to run first, since it records
 * the grid by which putTile and discard find their entries. Each putTile then files the tile's
 * texture id and undo file id under one tile index and copies its pixels into the whole picture,
 * as far as the mode asks. When putTile throws, what was filed before stays in the split until
 * discard is called.
 */
#include "imageio/image_split_sink.h"

#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "imageio/tile_texture.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"

#include <algorithm>
#include <cstring>

namespace imageio {

ImageSplitSink::ImageSplitSink(ImageSplit& split, std::uint64_t openMode, PhotoEditorUserInterface* host)
    : m_split(split), m_mode(openMode), m_host(host)
{
    // Checked once here, so that putTile can use m_host without a null test.
    if ((m_mode & KOpenUndoCopy) && !m_host)
        throw PEDataConversionError("undo copies of tiles need a host");
}

void ImageSplitSink::beginTiles(const TileGrid& grid)
{
    m_grid = grid;
    m_split.clearIds();
    m_split.m_tex_size = grid.side;
    m_split.m_num_w = grid.tilesAcross;
    m_split.m_num_h = grid.tilesDown;
    m_split.m_reserved_width = grid.reservedWidth();
    m_split.m_reserved_height = grid.reservedHeight();
    m_split.m_image_startx = 0;
    m_split.m_image_starty = 0;
    m_split.m_image_width = grid.imageWidth;
    m_split.m_image_height = grid.imageHeight;
    // An earlier picture's copy is dropped even when the mode asks for no new one. A 3000 x 2000
    // picture takes 24,000,000 bytes here.
    m_split.m_image_rgba.reset();
    if (m_mode & KOpenWholeCopy)
        m_split.m_image_rgba = std::make_shared<std::vector<std::uint8_t>>(
            static_cast<std::size_t>(grid.imageWidth) * grid.imageHeight * 4);
}

void ImageSplitSink::putTile(int column, int row, std::span<const std::uint8_t> pixels)
{
    const int index = m_grid.tileIndex(column, row);
    if (m_mode & KOpenTexture) {
        // The lock is held per tile only, so that the main thread is never
        // kept waiting for a whole decode.
        const GLLock::Scope gl;
        m_split.m_texture_arr[index] = createSquareTileTexture(m_grid.side, pixels.data());
    }
    if (m_mode & KOpenUndoCopy) {
        const int file = m_host->saveUndoData(pixels);
        // File id 0 means that nothing was stored, so it never reaches the table. A texture made
        // above is already filed by now, where discard finds it.
        if (file == 0)
            throw PEDiskSpaceError("the undo copy of a tile could not be stored");
        m_split.m_texture_presave_index[index] = file;
    }
    if (m_mode & KOpenWholeCopy) {
        // The tile's own part of the picture; shared edge pixels are simply
        // written twice with the same value.
        const int x0 = column * m_grid.step();
        const int y0 = row * m_grid.step();
        // Edge tiles may reach past the picture: with side 512, step 510 and width 1000, column 1
        // starts at 510 and copies min(512, 490) = 490 pixels per row.
        const int w = std::min(m_grid.side, m_grid.imageWidth - x0);
        const int h = std::min(m_grid.side, m_grid.imageHeight - y0);
        std::vector<std::uint8_t>& whole = *m_split.m_image_rgba;
        for (int y = 0; y < h; ++y)
            std::memcpy(whole.data() + ((static_cast<std::size_t>(y0 + y) * m_grid.imageWidth + x0) * 4),
                        pixels.data() + static_cast<std::size_t>(y) * m_grid.side * 4, static_cast<std::size_t>(w) * 4);
    }
}

void ImageSplitSink::discard()
{
    const int count = std::min(m_grid.tileCount(), ImageSplit::kMaxTiles);
    const GLLock::Scope gl;
    for (int i = 0; i < count; ++i) {
        GLuint& texture = m_split.m_texture_arr[i];
        if (texture != 0)
            MyGL::deleteTextures(1, &texture);
        int& file = m_split.m_texture_presave_index[i];
        if (file != 0 && m_host)
            m_host->deleteUndoData(file);
        // Zeroed so that a second discard skips this entry instead of deleting its ids again.
        texture = 0;
        file = 0;
    }
    m_split.m_image_rgba.reset();
    m_split.m_num_w = 0;
    m_split.m_num_h = 0;
    m_split.m_image_width = 0;
    m_split.m_image_height = 0;
    m_split.m_reserved_width = 0;
    m_split.m_reserved_height = 0;
}

}  // namespace imageio
