/*
 * Keeps a picture as a grid of square tiles, where each slot holds a texture id and a file id from
 * the editor's store and 0 stands for none. Copying a split shares the ids and counts them once
 * more, and `releaseAll` gives those references back. The save functions add a file where only a
 * texture exists, the load functions a texture where only a file exists, and writing to a tile
 * drops its outdated file. Loading a session checks the geometry before any tile is touched and
 * can put off reading the tiles until `readNotedTiles`.
 */
#include "opengl/photoeditor/image_split.h"

#include "base/log.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "opengl/photoeditor/session/session_storage.h"

#include <algorithm>
#include <utility>

namespace {

PhotoEditor& store() { return *PhotoEditorImpl::sharedInstance(); }
/// Set while a `NotingTileReads` lives on this thread.
thread_local bool notingTileReads = false;
/// Set while a `LeavingTilesUnread` lives on this thread.
thread_local bool leavingTilesUnread = false;

}  // namespace

ImageSplit::ImageSplit() = default;

ImageSplit::ImageSplit(int width, int height, int texSize)
    : m_image_width(width), m_image_height(height), m_tex_size(texSize)
{
    m_num_w = tilesAlong(width, texSize);
    m_num_h = tilesAlong(height, texSize);
    // Neighbouring tiles share a line of pixels, so each adds `texSize` − 1: 3 tiles of 256 span 3
    // × 255 + 1 = 766.
    m_reserved_width = m_num_w * (texSize - 1) + 1;
    m_reserved_height = m_num_h * (texSize - 1) + 1;
}

ImageSplit::~ImageSplit() { releaseAll(); }

const std::string& ImageSplit::getTypeName() const
{
    static const std::string name = "ImageSplit";
    return name;
}

// Guards the calls that write to or replace a tile; `saveTileToFile` and `releaseTile` ignore a
// bad index instead.
void ImageSplit::checkIndex(int index) const
{
    if (index < 0 || index >= tileCount())
        base::fatal("Texture index %d is out of range [0,%d)", index, tileCount());
}

void ImageSplit::copyGeometry(const ImageSplit& other)
{
    m_reserved_width = other.m_reserved_width;
    m_reserved_height = other.m_reserved_height;
    m_image_startx = other.m_image_startx;
    m_image_starty = other.m_image_starty;
    m_image_width = other.m_image_width;
    m_image_height = other.m_image_height;
    m_num_w = other.m_num_w;
    m_num_h = other.m_num_h;
    m_tex_size = other.m_tex_size;
}

// Takes this split's own references to ids just copied from another. Without them, the first of
// the two splits to go would give back references that the other still relies on.
void ImageSplit::countIds()
{
    PhotoEditor& editor = store();
    for (int i = 0; i < tileCount(); ++i) {
        editor.retainTexture(m_texture_arr[i]);
        editor.retainFile(m_texture_presave_index[i]);
        editor.mapFileToTexture(m_texture_presave_index[i], m_texture_arr[i]);
    }
}

void ImageSplit::assign(const ImageSplit& other)
{
    if (&other == this)
        return;
    // Has to come before `copyGeometry`: it walks the slots by the old tile count, and after a
    // switch to a smaller grid some references would never be given back.
    releaseAll();
    copyGeometry(other);
    m_texture_arr = other.m_texture_arr;
    m_texture_presave_index = other.m_texture_presave_index;
    countIds();
    // A tile copied with a texture but no file gets a file here, for this split alone; `other` is
    // left as it was.
    saveAllTilesToFiles(0, 0);
}

void ImageSplit::assignFilesFrom(const ImageSplit& other)
{
    if (&other == this)
        return;
    releaseAll();
    copyGeometry(other);
    // Only files are shared, so a tile that `other` holds just as a texture comes out empty here;
    // its tiles need saving beforehand.
    m_texture_arr.fill(0);
    m_texture_presave_index = other.m_texture_presave_index;
    countIds();
    saveAllTilesToFiles(0, 0);
}

void ImageSplit::assignGeometryFrom(const ImageSplit& other)
{
    if (&other == this)
        return;
    releaseAll();
    copyGeometry(other);
    m_texture_arr.fill(0);
    m_texture_presave_index.fill(0);
}

bool ImageSplit::isSameGeometry(const ImageSplit& other) const
{
    return m_reserved_width == other.m_reserved_width && m_reserved_height == other.m_reserved_height &&
           m_image_startx == other.m_image_startx && m_image_starty == other.m_image_starty &&
           m_image_width == other.m_image_width && m_image_height == other.m_image_height &&
           m_num_w == other.m_num_w && m_num_h == other.m_num_h && m_tex_size == other.m_tex_size;
}

// Judges numbers that may come from a damaged document, before they serve as loop bounds and as
// indices into the fixed arrays.
bool ImageSplit::hasSoundGeometry() const
{
    if (!countsFit(m_num_w, m_num_h))
        return false;
    if (tileCount() == 0)
        return m_tex_size == 0 || (m_tex_size >= 2 && m_tex_size <= kMaxTileSide);
    if (m_tex_size < 2 || m_tex_size > kMaxTileSide)
        return false;
    // In 64 bits the products below cannot overflow. Four tiles of 256 across demand a reserved
    // width of exactly 4 × 255 + 1 = 1021.
    const std::int64_t step = m_tex_size - 1;
    if (m_reserved_width != m_num_w * step + 1 || m_reserved_height != m_num_h * step + 1)
        return false;
    // The picture lies inside the grid, its far edges taken in 64 bits.
    const auto within = [](std::int64_t start, std::int64_t size, std::int64_t grid) {
        return start >= 0 && size >= 0 && start + size <= grid;
    };
    return within(m_image_startx, m_image_width, m_reserved_width) &&
           within(m_image_starty, m_image_height, m_reserved_height);
}

bool ImageSplit::holdsIds() const
{
    // The clamp keeps the walk inside the arrays even while the counts are unsound; with all ids
    // zero, `releaseAll` then stops before its own unclamped loop.
    for (int i = 0; i < std::clamp(tileCount(), 0, kMaxTiles); ++i)
        if (m_texture_arr[i] != 0 || m_texture_presave_index[i] != 0)
            return true;
    return false;
}

void ImageSplit::releaseAll()
{
    // A split without ids never needs the store (nor makes the editor).
    if (!holdsIds())
        return;
    PhotoEditor& editor = store();
    for (int i = 0; i < tileCount(); ++i) {
        editor.releaseTexture(m_texture_arr[i]);
        editor.releaseFile(m_texture_presave_index[i]);
    }
}

// Gives up the textures and keeps the files to load them from again. A tile without a file has
// nothing to come back from, so it must be saved first.
void ImageSplit::unloadTextures()
{
    if (!holdsIds())
        return;
    PhotoEditor& editor = store();
    for (int i = 0; i < tileCount(); ++i)
        editor.releaseTexture(m_texture_arr[i]);
}

// Forgets the ids without releasing them, which is right only once their references have been
// given back; otherwise the counts stay raised.
void ImageSplit::clearIds()
{
    m_texture_arr.fill(0);
    m_texture_presave_index.fill(0);
}

void ImageSplit::loadAllTextures()
{
    PhotoEditor& editor = store();
    for (int i = 0; i < tileCount(); ++i) {
        // Nothing is released here, so the textures must be gone already. Zeroing first means that
        // a load that throws leaves an empty slot, not a stale id.
        m_texture_arr[i] = 0;
        m_texture_arr[i] = editor.loadSquareTextureFromFile(m_texture_presave_index[i], m_tex_size);
    }
}

void ImageSplit::reloadMissingTextures()
{
    PhotoEditor& editor = store();
    // A slot for which the store returns 0 stays missing, and a later `loadMissingTextures` takes
    // it up.
    for (int i = 0; i < tileCount(); ++i)
        if (m_texture_arr[i] == 0 && m_texture_presave_index[i] != 0)
            m_texture_arr[i] = editor.getTextureForFile(m_texture_presave_index[i]);
}

int ImageSplit::countTilesToLoad() const
{
    int count = 0;
    for (int i = 0; i < tileCount(); ++i)
        if (m_texture_arr[i] == 0 && m_texture_presave_index[i] != 0)
            ++count;
    return count;
}

void ImageSplit::reportProgress(double from, double to, int done, int total) const
{
    if (total <= 0)
        return;
    // With a range of 0.2 to 0.6, tile 3 of 4 reports 0.5. The range comes first in the product,
    // so the division is done in doubles.
    store().getUserInterface()->performUIAction(PhotoEditorActionId::KReportProgress,
                                                from + (to - from) * done / total, 0.0);
}

void ImageSplit::loadMissingTextures(double from, double to)
{
    const int total = countTilesToLoad();
    if (total == 0)
        return;
    PhotoEditor& editor = store();
    int done = 0;
    for (int i = 0; i < tileCount(); ++i) {
        if (m_texture_arr[i] != 0 || m_texture_presave_index[i] == 0)
            continue;
        m_texture_arr[i] = editor.loadSquareTextureFromFile(m_texture_presave_index[i], m_tex_size);
        ++done;
        // Equal bounds load silently.
        if (from != to)
            reportProgress(from, to, done, total);
    }
}

void ImageSplit::saveAllTilesToFiles(double from, double to)
{
    int total = 0;
    for (int i = 0; i < tileCount(); ++i)
        if (m_texture_arr[i] != 0 && m_texture_presave_index[i] == 0)
            ++total;
    if (total == 0)
        return;
    PhotoEditor& editor = store();
    int done = 0;
    for (int i = 0; i < tileCount(); ++i) {
        if (m_texture_arr[i] == 0 || m_texture_presave_index[i] != 0)
            continue;
        m_texture_presave_index[i] = editor.saveSquareTextureToFile(m_texture_arr[i], m_tex_size, nullptr);
        ++done;
        // A `to` of 0 turns the reports off, as the calls with (0, 0) in this class do.
        if (to != 0)
            reportProgress(from, to, done, total);
    }
}

unsigned ImageSplit::getTextureBytes() const
{
    unsigned bytes = 0;
    // Only loaded tiles count, at 4 bytes a pixel: a tile of 256 adds 262144 bytes.
    for (int i = 0; i < tileCount(); ++i)
        if (m_texture_arr[i] != 0)
            bytes += static_cast<unsigned>(m_tex_size) * static_cast<unsigned>(m_tex_size) * 4u;
    return bytes;
}

bool ImageSplit::isSmallerThan(double bytes) const
{
    // Unlike `getTextureBytes`, this takes the whole grid, loaded or not: 3 × 2 tiles of 256 come
    // to 1572864 bytes.
    const unsigned total = static_cast<unsigned>(m_tex_size) * static_cast<unsigned>(m_tex_size) *
                           static_cast<unsigned>(m_num_w) * static_cast<unsigned>(m_num_h) * 4u;
    return total < bytes;
}

void ImageSplit::prepareTileForWriting(int index, bool zeroFill)
{
    checkIndex(index);
    PhotoEditor& editor = store();
    editor.prepareTextureForWriting(m_texture_arr[index], m_tex_size, zeroFill);
    // The file no longer matches what is about to be written, and a slot that kept its file id
    // would be passed over by the next save.
    editor.releaseFile(m_texture_presave_index[index]);
}

void ImageSplit::bindTileAsTarget(int index, GLuint framebuffer)
{
    checkIndex(index);
    PhotoEditor& editor = store();
    editor.bindTextureAsTarget(m_texture_arr[index], m_tex_size, framebuffer);
    // Drawing into the tile outdates its file just as in `prepareTileForWriting`.
    editor.releaseFile(m_texture_presave_index[index]);
}

void ImageSplit::saveTileToFile(int index)
{
    if (index < 0 || index >= tileCount())
        return;
    if (m_texture_arr[index] != 0 && m_texture_presave_index[index] == 0)
        m_texture_presave_index[index] = store().saveSquareTextureToFile(m_texture_arr[index], m_tex_size, nullptr);
}

void ImageSplit::releaseTile(int index)
{
    if (index < 0 || index >= tileCount())
        return;
    // The file reference stays, so a saved tile can be loaded again.
    store().releaseTexture(m_texture_arr[index]);
}

void ImageSplit::replaceTileFile(int index, int fileId)
{
    checkIndex(index);
    PhotoEditor& editor = store();
    // Retained before the old file is released: if both are the same file, releasing first could
    // drop its last reference.
    editor.retainFile(fileId);
    editor.releaseFile(m_texture_presave_index[index]);
    m_texture_presave_index[index] = fileId;
    editor.reloadTextureFromFile(m_texture_arr[index], fileId, m_tex_size);
}

bool ImageSplit::extendGrid(int left, int right, int top, int bottom)
{
    // Negative counts shrink the grid: 4 columns with `left` −1 and `right` 0 become 3.
    const int newW = m_num_w + left + right;
    const int newH = m_num_h + top + bottom;
    if (!countsFit(newW, newH))
        return false;
    saveAllTilesToFiles(0, 0);
    // The references move with the ids, so no count changes.
    std::array<GLuint, kMaxTiles> textures{};
    std::array<int, kMaxTiles> files{};
    for (int r = 0; r < newH; ++r)
        for (int k = 0; k < newW; ++k) {
            const int oldC = k - left;
            const int oldR = r - top;
            if (oldC < 0 || oldR < 0 || oldC >= m_num_w || oldR >= m_num_h)
                continue;
            // Slots run row by row. Column 1, row 1 of a grid 2 wide is slot 3; with one column
            // added on the left it becomes column 2 of 3, slot 5.
            const int from = oldC + oldR * m_num_w;
            textures[k + r * newW] = std::exchange(m_texture_arr[from], 0);
            files[k + r * newW] = std::exchange(m_texture_presave_index[from], 0);
        }
    // Tiles that fell outside the new grid (negative counts on one side).
    releaseAll();
    m_texture_arr = textures;
    m_texture_presave_index = files;
    const int step = m_tex_size - 1;
    // The counts change only now, because the loop and `releaseAll` above need the old ones.
    m_num_w = newW;
    m_num_h = newH;
    // The picture's start moves with its pixels: one new column of 256-pixel tiles on the left
    // shifts it by 255.
    m_image_startx += step * left;
    m_image_starty += step * top;
    m_reserved_width += step * (left + right);
    m_reserved_height += step * (top + bottom);
    return true;
}

void ImageSplit::serialize(SessionStorage* storage)
{
    if (storage->isLoading()) {
        // What is read replaces the split.
        releaseAll();
        clearIds();
        m_notedTiles.clear();
    }
    serializeValue(storage, "reserved_width", m_reserved_width);
    serializeValue(storage, "reserved_height", m_reserved_height);
    serializeValue(storage, "image_startx", m_image_startx);
    serializeValue(storage, "image_starty", m_image_starty);
    serializeValue(storage, "image_width", m_image_width);
    serializeValue(storage, "image_height", m_image_height);
    serializeValue(storage, "num_w", m_num_w);
    serializeValue(storage, "num_h", m_num_h);
    serializeValue(storage, "tex_size", m_tex_size);
    if (!storage->isLoading()) {
        std::vector<int> files(m_texture_presave_index.begin(), m_texture_presave_index.begin() + tileCount());
        std::vector<bool> loaded;
        // Texture ids mean nothing in another run, so only whether each tile was loaded is saved;
        // the file ids are saved as they are.
        for (int i = 0; i < tileCount(); ++i)
            loaded.push_back(m_texture_arr[i] != 0);
        serializeValue(storage, "texture_presave_index", files);
        serializeValue(storage, "texture_arr", loaded);
        return;
    }
    // A damaged document may carry any geometry: the split stays empty, so
    // that drawing and reading it do nothing, and the session is refused.
    if (!hasSoundGeometry()) {
        BRELVO_WARN("A tiled image of %d x %d tiles of %d pixels in a grid of %d x %d, with a picture of %d x %d at "
                    "(%d, %d), is refused",
                    m_num_w, m_num_h, m_tex_size, m_reserved_width, m_reserved_height, m_image_width, m_image_height,
                    m_image_startx, m_image_starty);
        copyGeometry(ImageSplit());
        throw PEDamagedSessionError("a tiled image of the session has an impossible geometry");
    }
    std::vector<int> files;
    std::vector<bool> loaded;
    serializeValue(storage, "texture_presave_index", files);
    serializeValue(storage, "texture_arr", loaded);
    m_texture_arr.fill(0);
    m_texture_presave_index.fill(0);
    PhotoEditor& editor = store();
    const int count = tileCount();
    // The lists may differ in length from the grid: slots without an entry stay 0, and surplus
    // entries are ignored. All file ids are in place before the first texture is read through
    // them.
    for (int i = 0; i < count && i < static_cast<int>(files.size()); ++i) {
        m_texture_presave_index[i] = files[i];
        editor.retainFile(files[i]);
    }
    for (int i = 0; i < count && i < static_cast<int>(loaded.size()); ++i) {
        if (!loaded[i] || leavingTilesUnread)
            continue;
        // A noted tile keeps texture 0 until `readNotedTiles` reads it.
        if (notingTileReads)
            m_notedTiles.push_back(i);
        else
            m_texture_arr[i] = editor.loadSquareTextureFromFile(m_texture_presave_index[i], m_tex_size);
    }
}

// Remembers the earlier value, so scopes can nest: the inner one puts back true, and only the
// outermost puts back false.
ImageSplit::LeavingTilesUnread::LeavingTilesUnread() : m_before(std::exchange(leavingTilesUnread, true)) {}

ImageSplit::LeavingTilesUnread::~LeavingTilesUnread() { leavingTilesUnread = m_before; }

// `m_outer` is worked out before the body sets the flag, so only the outermost scope on the thread
// clears it again.
ImageSplit::NotingTileReads::NotingTileReads() : m_outer(!notingTileReads) { notingTileReads = true; }

ImageSplit::NotingTileReads::~NotingTileReads()
{
    if (m_outer)
        notingTileReads = false;
}

// The noted indices belong to the grid that was loaded, so the grid must not change before this
// runs. If a load or `tileRead` throws, the remaining tiles stay noted and another call goes on
// with them.
void ImageSplit::readNotedTiles(const std::function<void()>& tileRead)
{
    PhotoEditor& editor = store();
    while (!m_notedTiles.empty()) {
        const int i = m_notedTiles.front();
        // Taken off first: a tile that cannot be read is not tried again.
        m_notedTiles.erase(m_notedTiles.begin());
        m_texture_arr[i] = editor.loadSquareTextureFromFile(m_texture_presave_index[i], m_tex_size);
        if (tileRead)
            tileRead();
    }
}
