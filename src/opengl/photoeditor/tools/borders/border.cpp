/*
 * Builds a photo frame from twelve part pictures: it decodes them from an archive into textures,
 * computes where each piece goes, and draws the result on screen or into a layer's tiles.
 * Selecting a variant loads its textures and records the photo size, but the cells are computed
 * only when a size is set, so a size has to follow each selection. Both drawing paths read the
 * same stored cells, which are in part pixels, and stretch them to the photo with the two scale
 * factors. A texture value of 0 means that the part is not loaded.
 */
#include "opengl/photoeditor/tools/borders/border.h"

#include "base/log.h"
#include "imageio/image_reader.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "resources/data_archive.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

/// The largest part picture accepted from an archive, per side.
constexpr int kMaxPartSide = 4096;

// The corner of a part from which its cuts are measured, both on the photo and in the texture.
enum class From { KTopLeft, KTopRight, KBottomLeft, KBottomRight };
// Which neighbouring parts' sizes cut this part into cells. KOwn uses the part's own size alone
// and so gives a single cell along that axis.
enum class CutList { KTop, KBottom, KLeft, KRight, KOwn };

struct PartPlace {
    From from;
    CutList rows;
    CutList columns;
};

// The parts run clockwise from the top left corner: 0, 2, 6 and 8 are the corners, 1 and 7 the
// repeated top and bottom pieces, 3 to 5 the right side going down, 9 to 11 the left side going
// up. The layout code relies on this order.
constexpr PartPlace kPlaces[12] = {
    {From::KTopLeft, CutList::KTop, CutList::KLeft},         {From::KTopLeft, CutList::KTop, CutList::KOwn},
    {From::KTopRight, CutList::KTop, CutList::KRight},       {From::KTopLeft, CutList::KOwn, CutList::KRight},
    {From::KTopRight, CutList::KOwn, CutList::KRight},       {From::KBottomRight, CutList::KOwn, CutList::KRight},
    {From::KBottomRight, CutList::KBottom, CutList::KRight}, {From::KBottomLeft, CutList::KBottom, CutList::KOwn},
    {From::KBottomLeft, CutList::KBottom, CutList::KLeft},   {From::KBottomLeft, CutList::KOwn, CutList::KLeft},
    {From::KTopLeft, CutList::KOwn, CutList::KLeft},         {From::KTopLeft, CutList::KOwn, CutList::KLeft},
};

// Halves round away from zero, so 2.5 gives 3 and 0.5 gives 1.
int roundHalfAway(double v) { return static_cast<int>(std::lround(v)); }

// The centre of texel px as a 16.16 fixed-point fraction of the size: px 0 of 64 gives 65536 / 128
// = 512. An end cut with px equal to size lands half a texel past 1.0. A size of 0 gives 0 instead
// of a division by zero.
std::int32_t textureCoordinate(int px, int size)
{
    return size == 0 ? 0 : static_cast<std::int32_t>((static_cast<std::int64_t>(2 * px + 1) * 65536) / (2 * size));
}

PhotoEditor* editor() { return PhotoEditorImpl::sharedInstance(); }

} // namespace

BorderImpl::BorderImpl(std::string name) : m_name(std::move(name)) {}

BorderImpl::~BorderImpl()
{
    // Textures belong to the GL context: only release what was loaded.
    bool loaded = false;
    for (const auto& [id, variant] : m_variants)
        for (const BorderPart& part : variant->parts)
            loaded = loaded || part.texture != 0;
    if (loaded)
        releaseCurrentVariant();
}

void BorderImpl::setSize(float size)
{
    // Written as a negated range test so that NaN is refused too. A refused value leaves the size
    // and the layout as they were.
    if (!(size >= 0.0f && size <= 1.0f))
        return;
    m_size = size;
    layout();
    m_changed = true;
}

void BorderImpl::setFrameColor(float r, float g, float b, float a)
{
    // The drawing code truncates these components to int for color4ub, so they are on the byte
    // scale; 0.9 would become 0.
    m_frameColor = {r, g, b, a};
    m_changed = true;
}

void BorderImpl::setBackgroundColor(float r, float g, float b, float a)
{
    m_backgroundColor = {r, g, b, a};
    m_changed = true;
}

void BorderImpl::getVisibleArea(float* min, float* max) const
{
    // The stored bounds come from the last layout and mean nothing without a selected variant, so
    // zeros are returned then.
    const bool current = m_currentVariant != nullptr;
    for (int i = 0; i < 2; ++i) {
        min[i] = current ? m_visibleMin[i] : 0.0f;
        max[i] = current ? m_visibleMax[i] : 0.0f;
    }
}

bool BorderImpl::addVariant(int id, std::unique_ptr<BorderVariant> variant)
{
    // For an id already in use the existing variant stays, false is returned, and the refused one
    // is destroyed with the parameter.
    return m_variants.try_emplace(id, std::move(variant)).second;
}

// Ownership passes to the caller, and the part textures are not released here. Null means that the
// id is unknown.
std::unique_ptr<BorderVariant> BorderImpl::removeVariant(int id)
{
    const auto it = m_variants.find(id);
    if (it == m_variants.end())
        return nullptr;
    std::unique_ptr<BorderVariant> variant = std::move(it->second);
    m_variants.erase(it);
    // Clears the raw pointer to the current variant, which would otherwise outlive this object's
    // ownership. The drawing methods do nothing while it is null.
    if (variant.get() == m_currentVariant) {
        m_currentVariant = nullptr;
        m_currentVariantId = kNoVariant;
    }
    return variant;
}

std::vector<int> BorderImpl::getVariantIds() const
{
    std::vector<int> ids;
    for (const auto& [id, variant] : m_variants)
        ids.push_back(id);
    return ids;
}

BorderVariant* BorderImpl::getVariant(int id)
{
    const auto it = m_variants.find(id);
    return it == m_variants.end() ? nullptr : it->second.get();
}

void BorderImpl::fetchVariant(int id)
{
    if (BorderVariant* variant = getVariant(id))
        loadPartTextures(variant);
}

void BorderImpl::loadPartTextures(BorderVariant* variant)
{
    // Parts that already have a texture are skipped, so repeated calls are cheap. A part that
    // failed stays at 0 and is tried again on the next call.
    for (BorderPart& part : variant->parts)
        if (part.texture == 0)
            part.texture = loadPartTexture(part, variant->isLarge);
}

// Leaves parts with a resourceIndex of -1 alone, unlike releaseTextures, which takes each loaded
// part. An unknown id does nothing.
void BorderImpl::releaseVariantTextures(int id)
{
    BorderVariant* variant = getVariant(id);
    if (!variant)
        return;
    for (BorderPart& part : variant->parts)
        if (part.resourceIndex != -1 && part.texture != 0)
            editor()->releaseTexture(part.texture);
}

void BorderImpl::releaseTextures(BorderVariant* variant)
{
    for (BorderPart& part : variant->parts)
        if (part.texture != 0)
            editor()->releaseTexture(part.texture);
}

// Fails for an unknown id before anything changes. A return of true does not promise that every
// texture loaded, as the result of loading is not checked here.
bool BorderImpl::selectVariant(int id, int width, int height)
{
    if (id == kNoVariant) {
        releaseVariantTextures(m_currentVariantId);
        m_currentVariant = nullptr;
        m_currentVariantId = kNoVariant;
        return true;
    }
    BorderVariant* variant = getVariant(id);
    if (!variant)
        return false;
    // A different variant first gives up the old textures. The same variant at the same photo size
    // is already in place, while at a new size it keeps its textures and only the size is
    // recorded.
    if (id != m_currentVariantId)
        releaseVariantTextures(m_currentVariantId);
    else if (width == m_imageWidth && height == m_imageHeight)
        return true;
    m_currentVariantId = id;
    m_currentVariant = variant;
    loadPartTextures(variant);
    m_imageWidth = width;
    m_imageHeight = height;
    return true;
}

// Tries the variants from the last id to the first and takes the first one that fits the photo.
// The first id is taken even if it does not fit, but a large variant is passed over while its
// archive is closed, so the result can still be kNoVariant.
int BorderImpl::chooseVariant(int width, int height) const
{
    const bool largeOpen = m_largeArchive && m_largeArchive->isOpen();
    std::vector<int> ids = getVariantIds();
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        const BorderVariant& v = *m_variants.at(*it);
        if (v.isLarge && !largeOpen)
            continue;
        const auto& p = v.parts;
        // Two thirds of the frame's width with a single copy of the top piece. Parts 300, 200 and
        // 300 wide give 1600 / 3 = 533, which fits a photo 600 wide but not one 500 wide. The
        // height is judged the same way along the left side.
        const int across = 2 * (p[0].decorationWidth + p[1].decorationWidth + p[2].decorationWidth) / 3;
        const int down = 2
            * (p[0].decorationHeight + p[11].decorationHeight + p[10].decorationHeight + p[9].decorationHeight
               + p[8].decorationHeight)
            / 3;
        if ((across < width && down < height) || *it == ids.front())
            return *it;
    }
    return kNoVariant;
}

void BorderImpl::applyInitialSize()
{
    if (!m_currentVariant)
        return;
    const auto& p = m_currentVariant->parts;
    const float e = m_currentVariant->effectiveSize;
    const float h10 = static_cast<float>(p[10].decorationHeight);
    if (e <= 0.0f || h10 <= 0.0f)
        return;
    // Solves for the number k of copies of part 10 at which the top and bottom pieces make up the
    // fraction e of the left side's height. With both pieces 100 high, e = 0.2, the fixed left
    // parts 300 in total and part 10 being 70 high, k = (1000 - 300) / 70 = 10.
    const float k = ((p[1].decorationHeight + p[7].decorationHeight) / e - p[0].decorationHeight
                     - p[11].decorationHeight - p[9].decorationHeight - p[8].decorationHeight)
        / h10;
    // Inverts the step count in layout, where size 1 means 0 copies and size 0 means 20. A k of 10
    // gives size 0.5, a negative k gives 1, and 20 or more gives 0.
    const float k2 = k > 0 ? k / 20.0f : 0.0f;
    setSize(k2 < 1.0f ? 1.0f - k2 : 0.0f);
}

// Loads again only the parts that hold a texture; the others stay unloaded. A part whose picture
// cannot be read ends at 0.
void BorderImpl::reloadTextures()
{
    for (auto& [id, variant] : m_variants)
        for (BorderPart& part : variant->parts)
            if (part.texture != 0)
                part.texture = loadPartTexture(part, variant->isLarge);
}

// Leaves the RGBA pixels in m_decodeBuffer, which the next call overwrites, so a caller must use
// or copy them first. The picture is either one PNG entry or, when that entry is absent, a JPEG
// for colour plus a PNG mask for alpha: "a.png" falls back to "a.jpg" and "a_mask.png".
bool BorderImpl::decodePart(const BorderPart& part, bool large, int& width, int& height)
{
    DataArchive* archive = large ? m_largeArchive : m_smallArchive;
    if (!archive || !archive->isOpen()) {
        BRELVO_ERROR("Could not find file : %s", part.fileName.c_str());
        return false;
    }
    width = 0;
    height = 0;
    // The byte count must match exactly, which also proves the channel count: a 100 by 50 picture
    // needs 20000 bytes for four channels. The side limits are tested first, which keeps the
    // product small.
    const auto checked = [&](std::size_t bytes, int channels) {
        return width > 0 && height > 0 && width <= kMaxPartSide && height <= kMaxPartSide
            && bytes == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * channels;
    };
    bool decoded = false;
    // Emptied, not freed: the readers then size it exactly, so its size tells
    // the channels, and its capacity is reused.
    m_decodeBuffer.clear();
    if (archive->contains(part.fileName)) {
        DataArchiveDataStream stream(archive, part.fileName);
        PngImageReader reader;
        decoded = stream.rewind() && reader.read(stream, width, height, m_decodeBuffer)
            && checked(m_decodeBuffer.size(), 4);
    } else if (const auto dot = part.fileName.rfind('.'); dot != std::string::npos) {
        const std::string stem = part.fileName.substr(0, dot);
        if (!archive->contains(stem + "_mask.png") || !archive->contains(stem + ".jpg")) {
            BRELVO_ERROR("Could not find file : %s", part.fileName.c_str());
            return false;
        }
        DataArchiveDataStream maskStream(archive, stem + "_mask.png");
        PngImageReader reader;
        std::vector<std::uint8_t> mask;
        int maskWidth = 0, maskHeight = 0;
        const auto jpeg = archive->readEntry(stem + ".jpg");
        if (maskStream.rewind() && reader.read(maskStream, maskWidth, maskHeight, mask) && jpeg
            && JpegImageReader::decodeRGBA(*jpeg, width, height, m_decodeBuffer)) {
            // The mask must be one grey byte per pixel of a picture of its own size.
            decoded = checked(m_decodeBuffer.size(), 4) && maskWidth == width && maskHeight == height
                && mask.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
            // Runs only when the sizes agreed, so the index stays inside both buffers. The mask
            // replaces the alpha of the decoded JPEG.
            for (std::size_t i = 0; decoded && i < mask.size(); ++i)
                m_decodeBuffer[i * 4 + 3] = mask[i];
        }
    } else {
        BRELVO_ERROR("Could not find file : %s", part.fileName.c_str());
        return false;
    }
    if (!decoded)
        BRELVO_ERROR("Error: load image from archive failed");
    return decoded;
}

BorderImpl::Picture BorderImpl::readPartPicture(const BorderPart& part, bool large)
{
    Picture picture;
    if (decodePart(part, large, picture.width, picture.height))
        picture.rgba = m_decodeBuffer;
    else
        picture = {};
    return picture;
}

// Returns the texture for the caller to store in the part, or 0 on failure. The picture size is
// recorded here because layout needs it for the texture coordinates, so loading should come before
// layout.
GLuint BorderImpl::loadPartTexture(BorderPart& part, bool large)
{
    int width = 0, height = 0;
    if (!decodePart(part, large, width, height))
        return 0;
    const GLuint texture = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, m_decodeBuffer.data(), width, height, 4, 0);
    if (texture == 0)
        return 0;
    part.textureWidth = width;
    part.textureHeight = height;
    return editor()->retainTexture(texture);
}

// Recomputes the scales, the cells of all twelve parts and the visible area. Without a variant, a
// photo size or a positive frame size it returns early and the previous results stay.
void BorderImpl::layout()
{
    if (!m_currentVariant || m_imageWidth <= 0 || m_imageHeight <= 0)
        return;
    const auto& P = m_currentVariant->parts;
    const auto W = [&](int i) { return P[static_cast<std::size_t>(i)].decorationWidth; };
    const auto H = [&](int i) { return P[static_cast<std::size_t>(i)].decorationHeight; };
    const double w = m_imageWidth, h = m_imageHeight;
    // The shorter side of the photo gets n copies of its repeated piece and the longer side
    // proportionally more. A 3000 by 2000 photo at size 0.5 has n = 10, so b = 10 and a = 15. With
    // n = 0 the longer side still gets the rounded excess of the ratio: 1.5 - 1 rounds to 1 copy.
    const int n = static_cast<int>((1.0f - m_size) * 20);
    int a = 0, b = 0;
    if (w >= h) {
        b = n;
        a = n == 0 ? std::max(roundHalfAway(w / h - 1), 0) : roundHalfAway(n * w / h);
    } else {
        a = n;
        b = n == 0 ? std::max(roundHalfAway(h / w - 1), 0) : roundHalfAway(n * h / w);
    }
    const auto distinct = [](std::initializer_list<int> values) {
        std::set<int> set(values);
        return std::vector<int>(set.begin(), set.end());
    };
    // A std::set both removes duplicates and sorts, and cutsOf needs the ascending order.
    const std::vector<int> top = distinct({H(0), H(1), H(2)});
    const std::vector<int> bottom = distinct({H(6), H(7), H(8)});
    const std::vector<int> left = distinct({W(0), W(11), W(10), W(9), W(8)});
    const std::vector<int> right = distinct({W(2), W(3), W(4), W(5), W(6)});
    // The frame's full width and height in part pixels. With outer parts 100 wide and 15 copies of
    // 50, p is 950, and a photo 3000 wide gets a scale of about 3.16. The two axes scale
    // independently so that the frame meets the photo's edges exactly.
    const int p = W(0) + a * W(1) + W(2);
    const int q = H(0) + H(11) + b * H(10) + H(9) + H(8);
    if (p <= 0 || q <= 0)
        return;
    m_scaleX = static_cast<float>(w / p);
    m_scaleY = static_cast<float>(h / q);

    struct Rect {
        int x0, y0, x1, y1;
    };
    // Places a part in frame pixels. Parts 1, 4, 7 and 10 return one rectangle per copy, possibly
    // none, and the others return exactly one.
    const auto rectsOf = [&](int part) -> std::vector<Rect> {
        switch (part) {
        case 0: return {{0, 0, W(0), H(0)}};
        case 2: return {{p - W(2), 0, p, H(2)}};
        case 3: return {{p - W(3), H(2), p, H(2) + H(3)}};
        case 5: return {{p - W(5), q - H(6) - H(5), p, q - H(6)}};
        case 6: return {{p - W(6), q - H(6), p, q}};
        case 8: return {{0, q - H(8), W(8), q}};
        case 9: return {{0, q - H(8) - H(9), W(9), q - H(8)}};
        case 11: return {{0, H(0), W(10), H(0) + H(11)}};
        default: break;
        }
        std::vector<Rect> rects;
        const int copies = part == 1 || part == 7 ? a : b;
        for (int k = 0; k < copies; ++k) {
            if (part == 1)
                rects.push_back({W(0) + k * W(1), 0, W(0) + (k + 1) * W(1), H(1)});
            else if (part == 7)
                rects.push_back({W(8) + k * W(7), q - H(6), W(8) + (k + 1) * W(7), q});
            else if (part == 4)
                rects.push_back({p - W(4), H(2) + H(3) + k * H(4), p, H(2) + H(3) + (k + 1) * H(4)});
            else
                rects.push_back({0, H(0) + H(11) + k * H(10), W(10), H(0) + H(11) + (k + 1) * H(10)});
        }
        return rects;
    };
    const auto listOf = [&](CutList list, int own) -> const std::vector<int>& {
        // Holds the one-element list so that a reference can be returned. The next KOwn call
        // overwrites it, so each result has to be used up by cutsOf before listOf is called again,
        // as the loop below does.
        static thread_local std::vector<int> single;
        switch (list) {
        case CutList::KTop: return top;
        case CutList::KBottom: return bottom;
        case CutList::KLeft: return left;
        case CutList::KRight: return right;
        case CutList::KOwn: break;
        }
        single = {own};
        return single;
    };
    // Returns ascending cut positions from 0 to size. With top heights 80 and 120, a corner 120
    // high is cut at 0, 80 and 120 and its neighbour 80 high at 0 and 80, so their cell edges meet
    // at the same offsets.
    const auto cutsOf = [](const std::vector<int>& list, int size) {
        std::vector<int> cuts{0};
        for (const int v : list)
            if (v > 0 && v <= size)
                cuts.push_back(v);
        if (cuts.back() != size)
            cuts.push_back(size);
        return cuts;
    };

    for (int part = 0; part < 12; ++part) {
        Cells& cells = m_layout[static_cast<std::size_t>(part)];
        cells = {};
        const BorderPart& bp = P[static_cast<std::size_t>(part)];
        const PartPlace& place = kPlaces[part];
        const int o = bp.decorationWidth, t = bp.decorationHeight;
        // Such a part keeps the empty cell list set above, and drawing skips it.
        if (o <= 0 || t <= 0)
            continue;
        const std::vector<int> columns = cutsOf(listOf(place.columns, o), o);
        const std::vector<int> rows = cutsOf(listOf(place.rows, t), t);
        const bool fromRight = place.from == From::KTopRight || place.from == From::KBottomRight;
        const bool fromBottom = place.from == From::KBottomLeft || place.from == From::KBottomRight;
        for (const Rect& r : rectsOf(part)) {
            for (std::size_t j = 1; j < rows.size(); ++j) {
                const bool lastRow = j + 1 == rows.size();
                // The last cell takes whatever is left of the rectangle, so a part that differs in
                // size from its strip is stretched there. A part 7 that is 90 high in a strip of
                // 100 gets a last row 100 high showing 90 texture rows.
                const int ch = lastRow ? (r.y1 - r.y0) - rows[j - 1] : rows[j] - rows[j - 1];
                const int cy = fromBottom ? r.y1 - rows[j - 1] - ch : r.y0 + rows[j - 1];
                // Cuts counted from the bottom are mirrored in the texture: for a height of 120
                // with cuts 0, 80 and 120, the first cell shows rows 40 to 120 and the second rows
                // 0 to 40.
                const int ty0 = fromBottom ? t - rows[j] : rows[j - 1];
                const int ty1 = fromBottom ? t - rows[j - 1] : rows[j];
                for (std::size_t i = 1; i < columns.size(); ++i) {
                    const bool lastColumn = i + 1 == columns.size();
                    const int cw = lastColumn ? (r.x1 - r.x0) - columns[i - 1] : columns[i] - columns[i - 1];
                    const int cx = fromRight ? r.x1 - columns[i - 1] - cw : r.x0 + columns[i - 1];
                    const int tx0 = fromRight ? o - columns[i] : columns[i - 1];
                    const int tx1 = fromRight ? o - columns[i - 1] : columns[i];
                    cells.x.push_back(static_cast<float>(cx));
                    cells.y.push_back(static_cast<float>(cy));
                    cells.width.push_back(static_cast<float>(cw));
                    cells.height.push_back(static_cast<float>(ch));
                    cells.u0.push_back(textureCoordinate(tx0, bp.textureWidth));
                    cells.u1.push_back(textureCoordinate(tx1, bp.textureWidth));
                    cells.v0.push_back(textureCoordinate(ty0, bp.textureHeight));
                    cells.v1.push_back(textureCoordinate(ty1, bp.textureHeight));
                }
            }
        }
    }
    computeVisibleArea();
}

// Needs a current variant and fresh scales, so layout calls it last. It takes the outermost
// visible edge on each side, scales it to photo pixels, and keeps the result inside the photo.
void BorderImpl::computeVisibleArea()
{
    const auto& P = m_currentVariant->parts;
    const auto part = [&](int i) -> const BorderPart& { return P[static_cast<std::size_t>(i)]; };
    int L = INT_MAX, T = INT_MAX, R = INT_MIN, B = INT_MIN, Wr = 0, Hb = 0;
    for (const int i : {0, 11, 10, 9, 8})
        L = std::min(L, part(i).visibleArea[0]);
    for (const int i : {0, 1, 2})
        T = std::min(T, part(i).visibleArea[1]);
    for (const int i : {2, 3, 4, 5, 6}) {
        R = std::max(R, part(i).visibleArea[2]);
        Wr = std::max(Wr, part(i).decorationWidth);
    }
    for (const int i : {6, 7, 8}) {
        B = std::max(B, part(i).visibleArea[3]);
        Hb = std::max(Hb, part(i).decorationHeight);
    }
    const float w = static_cast<float>(m_imageWidth), h = static_cast<float>(m_imageHeight);
    m_visibleMin[0] = std::max(0.0f, L * m_scaleX - 1);
    m_visibleMin[1] = std::max(0.0f, T * m_scaleY - 1);
    // R is counted from the left of a part, so Wr - R is the distance to the frame's right edge.
    // With Wr 100, R 60, a scale of 0.5 and a photo 1000 wide, the limit is 1000 - 20 = 980.
    m_visibleMax[0] = std::min(w - 1, w - m_scaleX * static_cast<float>(Wr - R));
    m_visibleMax[1] = std::min(h - 1, h - m_scaleY * static_cast<float>(Hb - B));
}

// Expects the part's texture to be bound to the given unit and the matrix to carry the scale
// already. The parallel arrays have equal lengths because layout fills them together.
void BorderImpl::drawCells(int part, int textureUnit) const
{
    const Cells& c = m_layout[static_cast<std::size_t>(part)];
    const float black = m_ignoreBlackColor ? 0.0f : 1.0f;
    for (std::size_t i = 0; i < c.x.size(); ++i)
        MyGL::drawBorderTexture(c.x[i], c.y[i], c.width[i], c.height[i], c.u0[i], c.v0[i], c.u1[i], c.v1[i],
                                m_backgroundColor[0], m_backgroundColor[1], m_backgroundColor[2],
                                m_backgroundColor[3], black, textureUnit);
}

void BorderImpl::drawPreview()
{
    // Cleared before the variant check, so a call with nothing to draw also counts as having shown
    // the change.
    m_changed = false;
    if (!m_currentVariant)
        return;
    MYGL_CHECK(glEnable(GL_BLEND));
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
    MyGL::color4ub(static_cast<int>(m_frameColor[0]), static_cast<int>(m_frameColor[1]),
                   static_cast<int>(m_frameColor[2]), static_cast<int>(m_frameColor[3]));
    MyGL::pushMatrix();
    MyGL::scalef(m_scaleX, m_scaleY, 1);
    for (int part = 0; part < 12; ++part) {
        MyGL::bindClampedTexture(GL_TEXTURE0, m_currentVariant->parts[static_cast<std::size_t>(part)].texture,
                                 GL_LINEAR);
        drawCells(part, 0);
    }
    MyGL::popMatrix();
}

void BorderImpl::renderIntoLayer(PhotoEditorLayer* layer)
{
    ImageSplit* split = layer ? layer->getImageSplit() : nullptr;
    // A tile side of 1 would make the pitch below 0 and the tile lookup divide by it.
    if (!m_currentVariant || !split || split->tileSide() <= 1)
        return;
    const GLuint previousFramebuffer = static_cast<GLuint>(MyGL::getFramebufferBinding());
    MyGL::pushMatrix();
    const int t = split->tileSide();
    // Neighbouring tiles share one row or column of pixels, so tiles of 257 start 256 apart.
    const int pitch = t - 1;
    for (int part = 0; part < 12; ++part) {
        const Cells& c = m_layout[static_cast<std::size_t>(part)];
        if (c.x.empty())
            continue;
        BorderPart& bp = m_currentVariant->parts[static_cast<std::size_t>(part)];
        // A missing texture is loaded just for this part and released after its tiles, while
        // textures that were present before stay.
        bool loadedHere = false;
        if (bp.texture == 0) {
            bp.texture = loadPartTexture(bp, m_currentVariant->isLarge);
            if (bp.texture == 0) {
                BRELVO_ERROR("Cannot load border part texture");
                continue;
            }
            loadedHere = true;
        }
        MyGL::bindClampedTexture(GL_TEXTURE1, bp.texture, GL_LINEAR);
        double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
        for (std::size_t i = 0; i < c.x.size(); ++i) {
            minX = std::min<double>(minX, c.x[i]);
            minY = std::min<double>(minY, c.y[i]);
            maxX = std::max<double>(maxX, double(c.x[i]) + c.width[i]);
            maxY = std::max<double>(maxY, double(c.y[i]) + c.height[i]);
        }
        // The margin of one pixel also catches the shared tile edges. With a pitch of 256, a part
        // starting at x = 256 gives x0 = 255 and so includes tile 0, whose last column is that
        // same pixel. The clamp then keeps the indexes inside the grid.
        const int x0 = static_cast<int>(std::floor(minX * m_scaleX - 1));
        const int x1 = static_cast<int>(std::ceil(maxX * m_scaleX + 1));
        const int y0 = static_cast<int>(std::floor(minY * m_scaleY - 1));
        const int y1 = static_cast<int>(std::ceil(maxY * m_scaleY + 1));
        const int c0 = std::clamp(x0 / pitch, 0, split->tilesAcross() - 1);
        const int c1 = std::clamp(x1 / pitch, 0, split->tilesAcross() - 1);
        const int r0 = std::clamp(y0 / pitch, 0, split->tilesDown() - 1);
        const int r1 = std::clamp(y1 / pitch, 0, split->tilesDown() - 1);
        for (int row = r0; row <= r1; ++row) {
            for (int column = c0; column <= c1; ++column) {
                split->bindTileAsTarget(column + row * split->tilesAcross(), 0);
                // Making a shared tile writable copies it through the active
                // texture unit, which loses the part's binding.
                MyGL::bindClampedTexture(GL_TEXTURE1, bp.texture, GL_LINEAR);
                MyGL::color4ub(static_cast<int>(m_frameColor[0]), static_cast<int>(m_frameColor[1]),
                               static_cast<int>(m_frameColor[2]), static_cast<int>(m_frameColor[3]));
                MyGL::pushMatrix();
                // Moves the tile's origin to 0 in photo pixels: with tiles of 257, column 2 shifts
                // by -512. It comes before the scale so that the shift itself is not scaled.
                MyGL::translatef(static_cast<float>(column * (1 - t)), static_cast<float>(row * (1 - t)), 0);
                MyGL::scalef(m_scaleX, m_scaleY, 1);
                MYGL_CHECK(glEnable(GL_BLEND));
                // Alpha writes are off while the cells are blended in, so the frame changes the
                // tile's colours but keeps its alpha. The full mask is restored before the next
                // tile.
                MYGL_CHECK(glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE));
                drawCells(part, 1);
                MYGL_CHECK(glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE));
                MYGL_CHECK(glDisable(GL_BLEND));
                MyGL::popMatrix();
                // Waits for the drawing to complete before the tile is detached from the
                // framebuffer.
                MYGL_CHECK(glFinish());
                MyGL::framebufferTexture2D(GL_TEXTURE_2D, 0, 0);
            }
        }
        if (loadedHere)
            editor()->releaseTexture(bp.texture);
    }
    // Unit 0 comes last so that it is the active one when the method returns.
    for (const GLenum unit : {GL_TEXTURE1, GL_TEXTURE0}) {
        MYGL_CHECK(glActiveTexture(unit));
        MyGL::bindTexture(GL_TEXTURE_2D, 0);
    }
    MyGL::bindFramebuffer(previousFramebuffer);
    MyGL::popMatrix();
}
