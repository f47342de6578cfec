#pragma once

#include "opengl/photoeditor/session/session_object.h"
#include "opengl/toolsutil/renderer/renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/// Decides which tiles a rectangle writer touches: `test` gets a tile's grid
/// rectangle (x0, y0, x0 + side, y0 + side) and answers whether to write it.
class AreaTestInterface {
public:
    virtual ~AreaTestInterface() = default;
    virtual bool test(int x0, int y0, int x1, int y1) = 0;
};

/// A picture held as a row-major grid of square GL textures of one side
/// (512 here) whose neighbours overlap by one pixel: tile (column c, row r)
/// covers the grid pixels from (c × 511, r × 511) to (c × 511 + 511,
/// r × 511 + 511), so the last column of one tile is the first of the next,
/// and writers put a shared pixel into both. A side of n pixels takes
/// (n − 2) / 511 + 1 tiles; a grid holds at most 256 tiles, which every
/// producer of a geometry keeps to.
///
/// Each tile may have a texture and a swap file (an undo data file), both
/// counted by the editor's texture store: a split that owns its ids holds one
/// reference on each. Copies share tiles; writing a tile first makes it
/// private (copy on write) and drops its file.
///
/// The public fields are a contract with the image providers, which fill
/// them directly with uncounted ids and hand the split to the editor
/// (`PhotoEditor::onNewImageLoaded`, which counts them) before forgetting
/// them with `clearIds`.
///
/// No lock of its own: one thread at a time, holding `GLLock` for every
/// operation that touches GL (all but clearIds, isSameGeometry,
/// countTilesToLoad, getTextureBytes, isSmallerThan and readRectFromFiles).
/// Texture-store failures (`PEMemoryError`, `PEDiskSpaceError`) pass
/// through; tiles handled before keep what they got.
class ImageSplit : public SessionObject, public TiledTextures {
public:
    static constexpr int kMaxTiles = 256;
    static constexpr int kTileSide = 512;
    /// The widest grid the canvas draws: image positions are 16.16 fixed
    /// point in 32 bits, so a tile reaching past this wraps.
    static constexpr int kMaxDrawnSide = 32767;
    /// The largest tile side a session may name (the GL texture limit of small devices).
    static constexpr int kMaxTileSide = 4096;

    /// An empty split: no tiles, tile size 0.
    ImageSplit();
    /// Geometry for a picture of width × height with tiles of `texSize`; no ids.
    ImageSplit(int width, int height, int texSize);
    /// Releases every texture and file it holds.
    ~ImageSplit() override;
    ImageSplit(const ImageSplit&) = delete;
    ImageSplit& operator=(const ImageSplit&) = delete;

    /// Tiles needed along a side of `pixels` with tiles of `side`.
    static constexpr int tilesAlong(int pixels, int side) { return (pixels - 2) / (side - 1) + 1; }

    const std::string& getTypeName() const override;
    void serialize(SessionStorage* storage) override;

    /// While one lives, splits that a session reads on this thread note the
    /// tiles to read instead of reading them, so that a caller that has read
    /// every split can read all their tiles with a count (`readNotedTiles`).
    class NotingTileReads {
    public:
        NotingTileReads();
        ~NotingTileReads();
        NotingTileReads(const NotingTileReads&) = delete;
        NotingTileReads& operator=(const NotingTileReads&) = delete;

    private:
        bool m_outer;
    };
    /// While one lives, splits that a session reads on this thread read no
    /// tiles at all: their files are looked for when the split is drawn.
    class LeavingTilesUnread {
    public:
        LeavingTilesUnread();
        ~LeavingTilesUnread();
        LeavingTilesUnread(const LeavingTilesUnread&) = delete;
        LeavingTilesUnread& operator=(const LeavingTilesUnread&) = delete;

    private:
        bool m_before;
    };
    /// The tiles noted while the split was read and not read yet.
    [[nodiscard]] int countNotedTiles() const { return static_cast<int>(m_notedTiles.size()); }
    /// Reads the noted tiles; `tileRead` (may be empty) is called after each.
    void readNotedTiles(const std::function<void()>& tileRead);

    // TiledTextures.
    int tileSide() const override { return m_tex_size; }
    int tilesAcross() const override { return tileCount() > 0 ? m_num_w : 0; }
    int tilesDown() const override { return tileCount() > 0 ? m_num_h : 0; }
    GLuint tileTexture(int column, int row) const override { return m_texture_arr[column + row * m_num_w]; }

    /// Tiles in the grid: 0 unless each count lies in 0..256 and their
    /// product (taken in 64 bits) fits the arrays.
    int tileCount() const { return countsFit(m_num_w, m_num_h) ? m_num_w * m_num_h : 0; }
    static constexpr bool countsFit(int across, int down)
    {
        return across >= 0 && down >= 0 && across <= kMaxTiles && down <= kMaxTiles &&
               static_cast<std::int64_t>(across) * down <= kMaxTiles;
    }
    /// Whether the geometry is one the tiling rule gives: counts that fit,
    /// a tile side of 2 to `kMaxTileSide` (or 0 with no tiles), the
    /// reserved size of the counts, and a picture inside that grid.
    bool hasSoundGeometry() const;

    // Copies. Each releases this split's references first and never copies m_image_rgba.
    /// Shares and counts the other split's textures and files; then every
    /// loaded tile also gets a file.
    void assign(const ImageSplit& other);
    /// Shares only the other split's files; textures load on demand.
    void assignFilesFrom(const ImageSplit& other);
    /// Same geometry, every tile empty.
    void assignGeometryFrom(const ImageSplit& other);
    bool isSameGeometry(const ImageSplit& other) const;

    // Whole image.
    void releaseAll();
    /// Releases the textures; the files stay (the picture is swapped out).
    void unloadTextures();
    /// Forgets every id without releasing it.
    void clearIds();
    void loadAllTextures();
    /// Takes textures that other holders have loaded for this split's files.
    void reloadMissingTextures();
    int countTilesToLoad() const;
    /// Loads every swapped-out tile; progress from→to through action 36 unless from = to.
    void loadMissingTextures(double from, double to);
    /// Gives every loaded tile a file; progress from→to unless to = 0.
    void saveAllTilesToFiles(double from, double to);
    unsigned getTextureBytes() const;
    bool isSmallerThan(double bytes) const;

    // One tile.
    /// Copy on write; a missing texture is created (zeroed when asked); the file goes.
    void prepareTileForWriting(int index, bool zeroFill);
    /// As prepareTileForWriting, then the tile is the colour target of
    /// `framebuffer` (0: the editor's scratch framebuffer).
    void bindTileAsTarget(int index, GLuint framebuffer);
    void saveTileToFile(int row, int col) { saveTileToFile(col + row * m_num_w); }
    void saveTileToFile(int index);
    void releaseTile(int row, int col) { releaseTile(col + row * m_num_w); }
    void releaseTile(int index);
    /// The tile takes `fileId` (retained) and its content.
    void replaceTileFile(int index, int fileId);

    /// Adds whole tile columns and rows; existing tiles keep their content.
    /// False, changing nothing, when a count would become negative.
    bool extendGrid(int left, int right, int top, int bottom);

    // Rectangles in grid coordinates, RGBA rows `stride` bytes apart (0: w × 4).
    /// Buffer pixels outside the grid are not written; a tile without
    /// texture (or file, with fromFiles) reads as zeros.
    void readRect(std::uint8_t* data, int x, int y, int w, int h, int stride, bool fromFiles) const;
    /// Writes into the tile textures; shared pixels go into both tiles. With
    /// forceOpaque the first w × h pixels of `data` get alpha 255 in place.
    /// With skipReadBack the pixels of partly covered tiles outside the
    /// rectangle are undefined.
    void writeRect(std::uint8_t* data, int x, int y, int w, int h, int stride, bool forceOpaque,
                   AreaTestInterface* test, bool skipReadBack);
    /// The grid rectangle (x0, y0)–(x1, y1), corners inclusive, read from the
    /// swap files without GL; optionally padded to powers of two (zeros) and
    /// with alpha turned into a mask (255 at most `alphaThreshold`, else 0;
    /// a negative threshold keeps it). Pixels as 0xAABBGGRR words in memory
    /// order R, G, B, A. `outWidth`, `outHeight` receive the buffer's size.
    std::vector<std::uint32_t> readRectFromFiles(const float rect[4], int* outWidth, int* outHeight, bool powerOfTwo,
                                                 int alphaThreshold) const;
    /// Writes into new swap files of the tiles without drawing; tiles with a
    /// texture must also have a file. Progress from→to unless to = 0.
    void writeRectFromFiles(std::uint8_t* data, int x, int y, int w, int h, int stride, bool forceOpaque,
                            double from, double to, bool reloadTextures, AreaTestInterface* test,
                            bool skipReadBack);

    /// GL texture of each tile, 0 = none.
    std::array<GLuint, kMaxTiles> m_texture_arr{};
    /// Swap-file id of each tile, 0 = none.
    std::array<int, kMaxTiles> m_texture_presave_index{};
    int m_reserved_width = 0;   ///< m_num_w × (m_tex_size − 1) + 1
    int m_reserved_height = 0;  ///< m_num_h × (m_tex_size − 1) + 1
    int m_image_startx = 0;     ///< the picture's left edge in the grid
    int m_image_starty = 0;     ///< the picture's top edge in the grid
    int m_image_width = 0;
    int m_image_height = 0;
    int m_num_w = 0;
    int m_num_h = 0;
    int m_tex_size = 0;  ///< 512; 0 in an empty split
    /// Optional CPU copy of the picture's RGBA pixels, shared; not saved.
    std::shared_ptr<std::vector<std::uint8_t>> m_image_rgba;

private:
    /// Tiles to read for a session, by index; see `NotingTileReads`.
    std::vector<int> m_notedTiles;

    void checkIndex(int index) const;
    bool holdsIds() const;
    void countIds();
    void copyGeometry(const ImageSplit& other);
    void reportProgress(double from, double to, int done, int total) const;
};
