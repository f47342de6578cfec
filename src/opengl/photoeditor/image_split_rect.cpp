/*
 * Moves RGBA rectangles between a caller's buffer and the tiles of a split, either through the GL
 * textures or through the swap files. Each operation picks a range of columns and rows, clips the
 * rectangle to one tile at a time and copies the overlap row by row. Textures and files are read
 * and stored as whole tiles, so a partly covered tile is normally read first and then overlaid
 * with the new pixels. The writers replace a tile's texture or file instead of altering one that
 * another split may share. The tile-range arithmetic needs a grid with tiles, hence the early
 * exits on an empty one.
 */
#include "opengl/photoeditor/image_split.h"

#include "base/log.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"

#include <algorithm>
#include <cstring>

// Rectangles against the tile grid. Tile (c, r) starts at (c × m, r × m)
// with m = side − 1 and covers side × side pixels, so a pixel on a seam lies
// in two tiles (four at a corner).

namespace {

// The pointer is dereferenced as it comes, so the shared editor must exist before any tile content
// is read or written.
PhotoEditor& editor() { return *PhotoEditorImpl::sharedInstance(); }

struct TileSpan {
    int first = 0;  ///< first tile index along the axis
    int last = -1;  ///< last tile index, inclusive
};

/// The tiles along one axis that hold a pixel of start .. start + length − 1.
/// A rectangle that starts on a seam also takes the tile before it, whose
/// last line is the same pixel: writers must update both copies.
TileSpan tilesCovering(int start, int length, int step, int count)
{
    TileSpan span;
    // With step 511, start 511 gives 510 / 511 = 0, so tile 0 is included for its last line, while
    // start 512 gives 1. The clamp needs a count of at least 1, which the callers ensure by
    // returning early on an empty grid.
    span.first = std::clamp(std::max(start - 1, 0) / step, 0, count - 1);
    // This can name one tile too many: start 0 and length 511 end at pixel 510, yet 511 / 511
    // gives tile 1. A rectangle wholly outside the grid is likewise clamped to an edge tile.
    // Callers must therefore drop the parts that turn out empty.
    span.last = std::clamp((start + length) / step, 0, count - 1);
    return span;
}

/// The tile-local range [from, to) of the rectangle start .. start + length
/// inside the tile that begins at `origin`.
void localRange(int start, int length, int origin, int side, int& from, int& to)
{
    from = std::max(0, start - origin);
    // Equals the smaller of the side and the rectangle's end in tile pixels. For start 500, length
    // 100 and side 512, the tile at 0 gets [500, 512) and the tile at 511 gets [0, 89), so grid
    // pixel 511 falls into both. A tile that misses the rectangle gets an end at or before its
    // start, possibly negative.
    to = origin + side - 1 < start + length ? side : start + length - origin;
}

/// The part of the tile at (tx, ty) that the rectangle x, y, w × h covers,
/// in the tile's own pixels [u0, u1) × [v0, v1).
struct TilePart {
    int tx = 0;
    int ty = 0;
    int u0 = 0;
    int u1 = 0;
    int v0 = 0;
    int v1 = 0;

    TilePart(int tileX, int tileY, int side, int x, int y, int w, int h) : tx(tileX), ty(tileY)
    {
        localRange(x, w, tx, side, u0, u1);
        localRange(y, h, ty, side, v0, v1);
    }
    // Must be checked before copying: a negative width would become a huge byte count once cast to
    // size_t in the copy functions.
    [[nodiscard]] bool empty() const { return u0 >= u1 || v0 >= v1; }
    [[nodiscard]] bool whole(int side) const { return u1 - u0 == side && v1 - v0 == side; }

    /// The rows of the rectangle's pixels `data` (its corner at x, y) into
    /// the tile's pixels `tile`, and back.
    void copyIntoTile(std::uint8_t* tile, int side, const std::uint8_t* data, int stride, int x, int y) const
    {
        // The source row ty + v − y cannot be negative, because v0 is at least y − ty; the same
        // holds for the column. The tile's rows are packed at side × 4 bytes, while the
        // rectangle's rows follow the caller's stride.
        for (int v = v0; v < v1; ++v)
            std::memcpy(tile + (static_cast<size_t>(v) * side + u0) * 4,
                        data + static_cast<size_t>(ty + v - y) * stride + static_cast<size_t>(tx + u0 - x) * 4,
                        static_cast<size_t>(u1 - u0) * 4);
    }
    void copyFromTile(const std::uint8_t* tile, int side, std::uint8_t* data, int stride, int x, int y) const
    {
        for (int v = v0; v < v1; ++v)
            std::memcpy(data + static_cast<size_t>(ty + v - y) * stride + static_cast<size_t>(tx + u0 - x) * 4,
                        tile + (static_cast<size_t>(v) * side + u0) * 4, static_cast<size_t>(u1 - u0) * 4);
    }
};

size_t tileBytes(int side) { return static_cast<size_t>(side) * static_cast<size_t>(side) * 4; }

void readTileTexture(PhotoEditor& ed, GLuint texture, int side, std::uint8_t* scratch)
{
    // OpenGL ES 2 cannot read a texture's pixels directly, so the texture is attached as a render
    // target and read through the framebuffer. The framebuffer is restored afterwards so that
    // later drawing does not land in this tile.
    ed.bindSquareRenderTarget(texture, side);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, scratch);
    ed.restoreFramebuffer();
}

/// A tile's swap file (not 0). A file shorter than a tile is a failure of
/// the disk; a longer one is cut by its readers.
std::vector<std::uint8_t> loadTileFile(PhotoEditorUserInterface& ui, int file, int side)
{
    std::optional<std::vector<std::uint8_t>> data = ui.loadUndoData(file);
    // A missing file and a short one end the same way, so callers can copy a whole tile from the
    // result without checking its size.
    if (!data || data->size() < tileBytes(side)) {
        BRELVO_ERROR("Undo data file %d does not hold a whole tile", file);
        throw PEDiskSpaceError();
    }
    return std::move(*data);
}

/// A tile's swap file into `scratch`; zeros without a file.
void readTileFile(PhotoEditor& ed, int file, int side, std::uint8_t* scratch)
{
    const size_t bytes = tileBytes(side);
    if (file == 0) {
        std::memset(scratch, 0, bytes);
        return;
    }
    // The loaded vector is a temporary that lives until the end of this statement, long enough for
    // the copy.
    std::memcpy(scratch, loadTileFile(*ed.getUserInterface(), file, side).data(), bytes);
}

void forceOpaqueAlpha(std::uint8_t* data, int w, int h)
{
    const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    for (size_t i = 0; i < pixels; ++i)
        data[i * 4 + 3] = 255;
}

}  // namespace

void ImageSplit::readRect(std::uint8_t* data, int x, int y, int w, int h, int stride, bool fromFiles) const
{
    if (!data || w <= 0 || h <= 0 || tileCount() <= 0)
        return;
    stride = stride != 0 ? stride : w * 4;
    const int S = m_tex_size;
    const int m = S - 1;
    std::vector<std::uint8_t> scratch(tileBytes(S));
    PhotoEditor& ed = editor();
    // Column indices are cut to the grid, so a rectangle entirely to the right gives first > last
    // and no pass. The end is rounded up as in the writers, and the empty check below removes a
    // surplus tile.
    const int firstC = std::max(x / m, 0);
    const int lastC = std::min((x + w) / m, m_num_w - 1);
    const int firstR = std::max(y / m, 0);
    const int lastR = std::min((y + h) / m, m_num_h - 1);
    // Tiles without content go first: where one shares a seam with a tile
    // that has content (a grown grid's margin), the content wins.
    for (const bool withContent : {false, true})
        for (int c = firstC; c <= lastC; ++c)
            for (int r = firstR; r <= lastR; ++r) {
                const int index = c + r * m_num_w;
                const bool hasContent =
                    fromFiles ? m_texture_presave_index[index] != 0 : m_texture_arr[index] != 0;
                if (hasContent != withContent)
                    continue;
                const TilePart part(c * m, r * m, S, x, y, w, h);
                if (part.empty())
                    continue;
                if (!hasContent)
                    std::fill(scratch.begin(), scratch.end(), 0);
                else if (fromFiles)
                    readTileFile(ed, m_texture_presave_index[index], S, scratch.data());
                else
                    readTileTexture(ed, m_texture_arr[index], S, scratch.data());
                // Later copies overwrite earlier ones on seams, which is what gives the second
                // pass priority over the first.
                part.copyFromTile(scratch.data(), S, data, stride, x, y);
            }
}

void ImageSplit::writeRect(std::uint8_t* data, int x, int y, int w, int h, int stride, bool forceOpaque,
                           AreaTestInterface* test, bool skipReadBack)
{
    if (!data || w <= 0 || h <= 0 || tileCount() <= 0)
        return;
    // Changes the caller's buffer before any tile is considered, so the alpha values stay changed
    // even if the test refuses every tile.
    if (forceOpaque)
        forceOpaqueAlpha(data, w, h);
    stride = stride != 0 ? stride : w * 4;
    const int S = m_tex_size;
    const int m = S - 1;
    std::vector<std::uint8_t> scratch(tileBytes(S));
    PhotoEditor& ed = editor();
    const TileSpan columns = tilesCovering(x, w, m, m_num_w);
    const TileSpan rows = tilesCovering(y, h, m, m_num_h);
    for (int c = columns.first; c <= columns.last; ++c)
        for (int r = rows.first; r <= rows.last; ++r) {
            const TilePart part(c * m, r * m, S, x, y, w, h);
            if (part.empty())
                continue;
            if (test && !test->test(part.tx, part.ty, part.tx + S, part.ty + S))
                continue;
            const int index = c + r * m_num_w;
            // Has to precede the read-back and the upload, as it may put another texture id into
            // the slot. Uploading without it would also change the picture of every split that
            // shares the tile.
            prepareTileForWriting(index, false);
            // The upload below sends the full tile, so uncovered pixels must first be fetched or
            // they would be replaced by whatever the scratch buffer holds. A fully covered tile
            // skips this slow read.
            if (!part.whole(S) && !skipReadBack)
                readTileTexture(ed, m_texture_arr[index], S, scratch.data());
            part.copyIntoTile(scratch.data(), S, data, stride, x, y);
            glBindTexture(GL_TEXTURE_2D, m_texture_arr[index]);
            MyGL::setClampedSampling(GL_NEAREST);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            MYGL_CHECK(glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, S, S, GL_RGBA, GL_UNSIGNED_BYTE, scratch.data()));
        }
}

std::vector<std::uint32_t> ImageSplit::readRectFromFiles(const float rect[4], int* outWidth, int* outHeight,
                                                         bool powerOfTwo, int alphaThreshold) const
{
    const int x0 = static_cast<int>(rect[0]);
    const int y0 = static_cast<int>(rect[1]);
    const int x1 = static_cast<int>(rect[2]);
    const int y1 = static_cast<int>(rect[3]);
    // Both corners are inclusive, hence the + 1. The size is cut from the float difference while
    // the corners are cut one by one, so the two can disagree: 0.5 to 10.2 gives columns 0 to 10
    // but a width of 10.
    int W = static_cast<int>(rect[2] - rect[0] + 1);
    int H = static_cast<int>(rect[3] - rect[1] + 1);
    if (powerOfTwo) {
        int pw = 1;
        // A width of 600 becomes 1024, and a width of zero or less becomes 1. The added pixels
        // keep the zeros the buffer starts with.
        while (pw < W)
            pw *= 2;
        int ph = 1;
        while (ph < H)
            ph *= 2;
        W = pw;
        H = ph;
    }
    // An inverted rectangle would otherwise turn a negative size into a huge allocation.
    W = std::max(W, 0);
    H = std::max(H, 0);
    if (outWidth)
        *outWidth = W;
    if (outHeight)
        *outHeight = H;
    std::vector<std::uint32_t> out(static_cast<size_t>(W) * static_cast<size_t>(H), 0u);
    if (tileCount() <= 0 || W == 0 || H == 0)
        return out;
    const int S = m_tex_size;
    const int m = S - 1;
    const int firstC = std::max(x0 / m, 0);
    const int lastC = std::max(std::min(x1 / m, m_num_w - 1), 0);
    const int firstR = std::max(y0 / m, 0);
    const int lastR = std::max(std::min(y1 / m, m_num_h - 1), 0);
    PhotoEditorUserInterface& ui = *editor().getUserInterface();
    for (int r = firstR; r <= lastR; ++r)
        for (int c = firstC; c <= lastC; ++c) {
            const int file = m_texture_presave_index[c + r * m_num_w];
            if (file == 0)
                continue;  // an empty tile reads as transparent black
            const std::vector<std::uint8_t> data = loadTileFile(ui, file, S);
            const int tx = c * m;
            const int ty = r * m;
            const int u0 = std::max(x0 - tx, 0);
            // Inclusive end, unlike the half-open ranges of TilePart; m is the tile's last pixel,
            // so the seam is copied from both tiles.
            const int u1 = std::min(x1 - tx, m);
            const int v0 = std::max(y0 - ty, 0);
            const int v1 = std::min(y1 - ty, m);
            for (int v = v0; v <= v1; ++v) {
                const int oy = ty + v - y0;
                if (oy < 0 || oy >= H)
                    continue;
                for (int u = u0; u <= u1; ++u) {
                    const int ox = tx + u - x0;
                    // Drops the column or row that float truncation can leave beyond the buffer,
                    // such as column 10 at width 10.
                    if (ox < 0 || ox >= W)
                        continue;
                    std::uint8_t* pixel = reinterpret_cast<std::uint8_t*>(&out[static_cast<size_t>(oy) * W + ox]);
                    std::memcpy(pixel, data.data() + (static_cast<size_t>(v) * S + u) * 4, 4);
                    // With a threshold of 100, alpha 100 becomes 255 and alpha 101 becomes 0.
                    // Padding never reaches this step and stays 0.
                    if (alphaThreshold >= 0)
                        pixel[3] = pixel[3] <= alphaThreshold ? 255 : 0;
                }
            }
        }
    return out;
}

void ImageSplit::writeRectFromFiles(std::uint8_t* data, int x, int y, int w, int h, int stride, bool forceOpaque,
                                    double from, double to, bool reloadTextures, AreaTestInterface* test,
                                    bool skipReadBack)
{
    if (!data || w <= 0 || h <= 0 || tileCount() <= 0)
        return;
    if (forceOpaque)
        forceOpaqueAlpha(data, w, h);
    stride = stride != 0 ? stride : w * 4;
    const int S = m_tex_size;
    const int m = S - 1;
    std::vector<std::uint8_t> scratch(tileBytes(S));
    PhotoEditor& ed = editor();
    PhotoEditorUserInterface* ui = ed.getUserInterface();
    const TileSpan columns = tilesCovering(x, w, m, m_num_w);
    const TileSpan rows = tilesCovering(y, h, m, m_num_h);
    // Counts the whole span, including tiles that are later skipped, to match how visited is
    // advanced.
    const int total = (columns.last - columns.first + 1) * (rows.last - rows.first + 1);
    int visited = 0;
    for (int c = columns.first; c <= columns.last; ++c)
        for (int r = rows.first; r <= rows.last; ++r) {
            ++visited;
            const TilePart part(c * m, r * m, S, x, y, w, h);
            if (part.empty())
                continue;
            if (test && !test->test(part.tx, part.ty, part.tx + S, part.ty + S))
                continue;
            const int index = c + r * m_num_w;
            // The texture would no longer match the new file.
            ed.releaseTexture(m_texture_arr[index]);
            // Without a file the uncovered pixels become zeros. The texture has just been
            // released, so a tile that had only a texture would lose its content here.
            if (m_texture_presave_index[index] == 0) {
                std::fill(scratch.begin(), scratch.end(), 0);
            } else {
                if (!part.whole(S) && !skipReadBack)
                    readTileFile(ed, m_texture_presave_index[index], S, scratch.data());
                // Released only after its content has been read, since this may be the last
                // reference. The new content goes into a new file, so splits sharing the old one
                // keep their picture.
                ed.releaseFile(m_texture_presave_index[index]);
            }
            part.copyIntoTile(scratch.data(), S, data, stride, x, y);
            m_texture_presave_index[index] = ed.storeData(scratch);
            // With from 0, to 1 and six tiles in the span, the third visit reports 0.5. Skipped
            // tiles advance the count but send no report.
            if (to != 0)
                ui->performUIAction(PhotoEditorActionId::KReportProgress, from + (to - from) * visited / total, 0.0);
        }
    // Goes over the whole grid, so tiles outside the rectangle that have a file but no texture are
    // loaded too.
    if (reloadTextures)
        for (int i = 0; i < tileCount(); ++i)
            if (m_texture_presave_index[i] != 0 && m_texture_arr[i] == 0)
                m_texture_arr[i] = ed.loadSquareTextureFromFile(m_texture_presave_index[i], S);
}
