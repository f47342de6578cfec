/*
 * Turns frame recipes into ring-shaped photo frames, cuts every frame into twelve parts at three
 * sizes, and packs the parts into two archives together with a text list, a size file and chooser
 * icons. The geometry comes from the recipe twice, as whole pixels in frameLayout and as design
 * units in variantShape, and the two must round alike or the parts no longer fit. buildFrames runs
 * in a fixed order: parts into a cache, archives from the cache, then the list, and last the
 * icons, which are drawn from the parts read back out of the archives. BuildState keys decide
 * which of these steps can be skipped.
 */
#include "frames_build.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <map>
#include <set>

#include "archives.h"
#include "base/files.h"
#include "base/parallel.h"
#include "palette.h"
#include "recipe_rows.h"
#include "resources/archive_names.h"
#include "resources/crypto_stream.h"
#include "resources/data_archive.h"

// The frames are drawn in design units, pixels of the 1024 variant: corners
// of 384, edge pieces of 256 and side pieces of 128 make a ring 1024 wide.
// Plain frames are RGBA pictures in white and greys with translucent black
// shadows, meant to be tinted by the frame colour; the others are JPEG colour
// pictures with a grey mask beside them. The 256 and 512 variants go into the
// bundle's small archive, the 1024 variants into the large one that is
// downloaded.

namespace assetbuilder {
namespace {

namespace fs = std::filesystem;

/// Changes whenever the drawing code changes what it draws.
constexpr const char* kFrameCodeVersion = "frames 6";
constexpr int kJpegQuality = 90;
// Two corners and an edge piece give the width of 1024; the height adds two side pieces, 2 * 384 +
// 2 * 128 + 256 = 1280, so the ring is taller than it is wide.
constexpr double kCorner = 384, kEdge = 256, kSide = 128;
constexpr const char* kDownloadTree = "expansion_files";
constexpr const char* kPartCache = ".frame-parts";
constexpr const char* kListFile = "BordersList.txt";
/// Sizes of the large archive, for the Frames tool's presence check.
constexpr const char* kSizesFile = "border_download_files_name.txt";
// Icons are drawn at this size and again at twice it, so at 64 and 128 pixels.
constexpr int kIconPoints = 64;
constexpr int kSwatchPoints = 44;

std::string str(std::string_view s) { return std::string(s); }


// The same stem names the cache file, the archive entry and the lookup in decodePart, so all of
// them must go through here. Stem lace_4 at variant 512, part 3, gives frame_lace_4_512_3.
std::string partStem(const std::string& stem, int variant, int part)
{
    return "frame_" + stem + "_" + std::to_string(variant) + "_" + std::to_string(part);
}

// Hashes everything in the recipe that can change the picture: name, style, seed and each value.
// Constants such as kJpegQuality or the piece sizes are not part of it, so a change to them
// reaches parts already cached only when kFrameCodeVersion changes too.
QByteArray recipeKey(const FrameRecipe& r)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray row = QByteArray(kFrameCodeVersion) + ' '
        + QByteArray::fromStdString(r.name + ' ' + r.style + ' ' + std::to_string(r.seed));
    for (const auto& [key, value] : r.values)
        row += QByteArray::fromStdString(' ' + key + '=' + std::to_string(value));
    hash.addData(row);
    // The first 32 hex digits, 128 bits of the hash, are enough to tell recipes apart.
    return hash.result().toHex().left(32);
}

struct Colour {
    const char* name;
    const char* label;
    QColor colour;
};

/// The colour chooser's swatches, in the order of the list's default colours.
const std::vector<Colour>& frameColours()
{
    static const std::vector<Colour> colours = {
        { "cyan", "Cyan", QColor(0, 188, 212) },
        { "brown", "Brown", QColor(121, 85, 72) },
        { "blue", "Blue", QColor(33, 120, 230) },
        { "red", "Red", QColor(220, 45, 45) },
        { "light_gray", "Light gray", QColor(190, 190, 190) },
        { "white", "White", QColor(255, 255, 255) },
        { "black", "Black", QColor(0, 0, 0) },
        { "dark_gray", "Dark gray", QColor(90, 90, 90) },
        { "orange", "Orange", QColor(255, 150, 0) },
        { "purple", "Purple", QColor(140, 40, 170) },
        { "pink", "Pink", QColor(240, 100, 160) },
        { "green", "Green", QColor(60, 160, 70) },
    };
    return colours;
}

bool containsBackground(const std::string& stem) { return stem == "polaroid" || stem == "photo_album"; }

} // namespace

// The first group has to stay the one without a frame: the list, the icons and the sheet recognise
// it by comparing addresses with front(). That works because every call returns the same static
// vector, so this must not become a copy.
const std::vector<FrameGroup>& frameGroups()
{
    // A stem may stand in more than one group. The stem plain is both the entry of the first group
    // and one of the last, and needs a single recipe for the two. Several frames may also share an
    // icon file, in which case the first of them is pictured on it.
    static const std::vector<FrameGroup> groups = {
        { "No Frame", "no_border.png", { { "plain", "no_border.png" } } },
        { "Vintage 2", "frame_vintage2.png",
            { { "vintage_square_1", "frame_vintage_square01.png" }, { "vintage_square_2", "frame_vintage_square02.png" },
                { "vintage_square_3", "frame_vintage_square03.png" }, { "vintage_square_4", "frame_vintage_square04.png" },
                { "vintage_square_5", "frame_vintage_square05.png" },
                { "vintage_square_6", "frame_vintage_square06.png" } } },
        { "Vintage 1", "frame_vintage1.png",
            { { "vintage_irregular_1", "frame_vintage_irregular01.png" },
                { "vintage_irregular_2", "frame_vintage_irregular02.png" },
                { "vintage_irregular_3", "frame_vintage_irregular03.png" },
                { "vintage_irregular_4", "frame_vintage_irregular04.png" },
                { "vintage_irregular_5", "frame_vintage_irregular05.png" },
                { "vintage_irregular_6", "frame_vintage_irregular06.png" } } },
        { "Lace", "frame_lace.png", { { "lace_4", "frame_lace01.png" } } },
        { "Carton", "frame_carton.png", { { "carton", "frame_carton.png" } } },
        { "Autumn Leaves", "frame_leaves.png",
            { { "leaves_1", "frame_leaves01.png" }, { "leaves_2", "frame_leaves02.png" },
                { "leaves_3", "frame_leaves03.png" }, { "leaves_4", "frame_leaves04.png" } } },
        { "Sea Shell", "frame_sea.png",
            { { "seaside_1", "frame_seaside01.png" }, { "seaside_2", "frame_seaside02.png" },
                { "seaside_3", "frame_seaside03.png" }, { "seaside_4", "frame_seaside04.png" } } },
        { "Torn Paper", "frame_torn_notebook.png",
            { { "note_book_white", "frame_torn_paper01.png" }, { "note_book_black", "frame_torn_paper02.png" } } },
        { "Retro Photo", "frame_retro_photo.png", { { "retro_photo", "frame_retro_photo.png" } } },
        { "Polaroid", "frame_polaroid.png", { { "polaroid", "frame_polaroid.png" } }, true },
        { "Photo Album", "frame_photo_album.png", { { "photo_album", "frame_photo_album.png" } }, true },
        { "Pencil Sketch", "frame_pencil1.png",
            { { "pencil_1", "frame_pencil01.png" }, { "pencil_2", "frame_pencil02.png" },
                { "pencil_3", "frame_pencil03.png" }, { "pencil_4", "frame_pencil04.png" },
                { "pencil_5", "frame_pencil05.png" } } },
        { "Paint Splashes", "frame_paint_splashes.png", { { "paint_splashes", "frame_paint_splashes.png" } } },
        { "Glass", "frame_glass.png",
            { { "plain_transparent_zoom", "frame_glass.png" }, { "embossed_mirror", "frame_glass.png" } }, true },
        { "Film", "frame_film.png", { { "film", "frame_film.png" } } },
        { "Halftone", "frame_halftone.png", { { "halftone_plus", "frame_halftone.png" } } },
        { "Grunge", "frame_grunge.png",
            { { "grunge_1", "frame_grunge01.png" }, { "grunge_2", "frame_grunge02.png" },
                { "grunge_3", "frame_grunge03.png" }, { "plain_disorted_1", "frame_grunge2.png" },
                { "plain_disorted_2", "frame_grunge3.png" } } },
        { "Zigzag", "frame_zig_zag.png",
            { { "plain_zigzag", "frame_zig_zag.png" }, { "plain_triangles_shadow", "frame_zig_zag.png" } }, true,
            true },
        { "Striped", "frame_striped.png",
            { { "plain_striped", "frame_striped01.png" }, { "plain_striped_thinner", "frame_striped02.png" } },
            true },
        { "Double Edges", "frame_double.png",
            { { "plain_double", "frame_double_edges01.png" }, { "plain_outer_double", "frame_double_edges02.png" } },
            true },
        { "Inner Line", "frame_offsetted.png",
            { { "plain_outer", "frame_offset_edges01.png" }, { "plain_offsetted_shadow", "frame_offset_edges02.png" } },
            true, true },
        { "Blurred", "frame_blurred.png",
            { { "plain_blurred", "frame_blurred01.png" }, { "plain_small_blur", "frame_blurred02.png" } }, true },
        { "Rounded", "frame_rounded.png",
            { { "plain_more_rounded", "frame_rounded.png" }, { "plain_more_rounded_with_shadow", "frame_rounded.png" },
                { "plain_rounded_more_offsetted", "frame_rounded.png" },
                { "plain_rounded_more_offsetted_with_shadow", "frame_rounded.png" } },
            true, true },
        { "Trimmed Corners", "frame_trimmed_corners.png",
            { { "plain_cornered", "frame_trimmed_corners.png" }, { "plain_circles_shadow", "frame_trimmed_corners.png" } },
            true, true },
        { "Transparent", "frame_transparent.png",
            { { "plain_transparent", "frame_transparent.png" }, { "transp_with_shadow", "frame_transparent.png" } },
            true, true },
        { "Plain", "frame_plain.png",
            { { "plain", "frame_plain.png" }, { "plain_inner_shadow", "frame_plain.png" },
                { "plain_inset", "frame_plain.png" } },
            true, true },
    };
    return groups;
}

// Turns underscores into spaces and raises the first letter of each word, so vintage_square_1
// becomes "Vintage Square 1"; digits pass through unchanged.
std::string frameDisplayName(const std::string& stem)
{
    std::string name;
    bool start = true;
    for (const char c : stem) {
        if (c == '_') {
            name += ' ';
            start = true;
        } else {
            // The cast to unsigned char is needed because toupper is undefined for negative
            // values, which a plain char may hold.
            name += start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            start = false;
        }
    }
    return name;
}

// The sizes must stay in ascending order: chooseVariant walks them from the back to find the
// largest that fits and falls back on the first. The 255 of plain_blurred is a label for names and
// the list; the geometry treats it as 256.
std::vector<int> frameVariants(const std::string& stem)
{
    return { stem == "plain_blurred" ? 255 : 256, 512, 1024 };
}

// Decides how a part is stored, as one PNG with alpha or as a JPEG with a mask. The file names in
// buildFrames, the counts of 12 or 24 files and encodePart all rest on this one test.
bool isPlainFrame(const std::string& stem) { return stem.starts_with("plain") || stem == "transp_with_shadow"; }

namespace {

/// The ring of one variant, in design units with that variant's pixel size.
FrameShape variantShape(const FrameRecipe& r, int variant)
{
    // Pixels per design unit: 0.25 at 256, 0.5 at 512 and 1 at 1024. Taking 255 as 256 keeps that
    // variant on the same pixel grid as the others.
    const double k = (variant == 255 ? 256 : variant) / 1024.0;
    // A band never vanishes: whatever rounds to nothing still gets one pixel.
    auto px = [&](double units) { return std::max(1, static_cast<int>(std::lround(units * k))); };
    const double band = r.value("band", 80);
    FrameShape shape;
    shape.corner = kCorner;
    shape.edge = kEdge;
    shape.sidePiece = kSide;
    // The bands are rounded to whole pixels and then turned back into units, so that the drawing
    // ends where the layout says it does. A top band of 50 units at 256 is 12.5 pixels, rounds to
    // 13 and is drawn as 52 units. A side without a value of its own takes the common band.
    shape.top = px(r.value("top", band)) / k;
    shape.left = px(r.value("left", band)) / k;
    shape.right = px(r.value("right", band)) / k;
    shape.bottom = px(r.value("bottom", band)) / k;
    shape.unitsPerPixel = 1 / k;
    return shape;
}

/// The frame at the centre of the variant's pixel (px, py) of the whole ring.
Rgba ringPixel(const FrameRecipe& r, const FrameStyle& style, const FrameShape& shape, double reach, int px, int py)
{
    // Pixel numbers count over the whole ring and not within a part, so two parts that meet get
    // the same colour at the pixel they share.
    const double x = px * shape.unitsPerPixel, y = py * shape.unitsPerPixel;
    Rgba c = style.draw(r, shape, x, y);
    // Nothing reaches further into the photo than the edge pieces hold, so
    // that no edge piece cuts off what the corners show.
    double inside = 1e9;
    // The minimum over the four sides is positive only where a point lies beyond band and reach of
    // every side, which is the middle of the photo. A point close to a single side keeps a
    // negative value and so stays visible.
    for (const Side side : { Side::KTop, Side::KLeft, Side::KRight, Side::KBottom }) {
        const SidePoint p = shape.from(side, x, y);
        inside = std::min(inside, p.depth - p.band - reach);
    }
    // The alpha runs down to zero over the last three pixels before that limit, 12 units at
    // variant 256, instead of stopping at a hard line.
    c.a *= smoothstep(0, -3 * shape.unitsPerPixel, inside);
    return c;
}

/// The least alpha byte that counts as covering what lies behind: at most
/// 3 % of it shows through, under 8 levels, which no one sees as a gap.
/// Crisp bands reach it within their smoothed pixel; soft ones give it a
/// band of their own.
constexpr int kCovering = 247;

// Clamps before scaling, since a style may return values outside 0 to 1. An alpha of 0.5 gives
// 127.5 and rounds to 128. frameOpening and drawFramePart share this function, so the value
// measured is the byte that gets drawn.
int alphaByte(double a) { return static_cast<int>(std::lround(std::clamp(a, 0.0, 1.0) * 255)); }

/// How many of the variant's pixels, counted from the picture's edge, each
/// band (top, left, right, bottom) covers all along its side, measured on
/// the very pixels its parts are cut from: the photo may leave the frame's
/// opening up to there. A margin, a see-through band or a rounded outer
/// corner lets the photo show from the frame's very edge, which gives 0.
std::array<int, 4> frameOpening(const FrameRecipe& r, int variant)
{
    // Measuring draws many pixels, and frameLayout asks for the same frame once per part, often
    // from several threads, so results are kept. The key is name and variant alone: a recipe's
    // values must not change under the same name while the program runs.
    static std::mutex mutex;
    static std::map<std::pair<std::string, int>, std::array<int, 4>> known;
    {
        // Held just for the lookup. Two threads may then measure the same frame at once, which
        // costs time but gives the same numbers.
        const std::lock_guard lock(mutex);
        if (const auto found = known.find({ r.name, variant }); found != known.end())
            return found->second;
    }
    const FrameStyle* style = findFrameStyle(r.style);
    const FrameShape shape = variantShape(r, variant);
    const double upp = shape.unitsPerPixel;
    // Rounded to whole pixels as layout.reach is, so that the pixels measured here are those
    // drawFramePart draws. A reach of 10 units at 256 is 2.5 pixels, becomes 3 and counts as 12
    // units.
    const double reach = std::lround(r.value("reach", 0) / upp) * upp;
    const int width = static_cast<int>(std::lround(shape.width() / upp));
    const int height = static_cast<int>(std::lround(shape.height() / upp));
    // Starts at zero on all sides, which is also the answer when the style is unknown, as the loop
    // below then never runs.
    std::array<int, 4> open{};
    const Side sides[4] = { Side::KTop, Side::KLeft, Side::KRight, Side::KBottom };
    for (int i = 0; i < 4 && style; ++i) {
        const bool across = sides[i] == Side::KTop || sides[i] == Side::KBottom;
        const int length = across ? width : height;
        const double band = across ? (i == 0 ? shape.top : shape.bottom) : (i == 1 ? shape.left : shape.right);
        // The search begins at the full band plus reach and can only shrink from there.
        int depth = static_cast<int>(std::lround((band + reach) / upp));
        // Walks the whole side, corners included, and looks at each place just as deep as all
        // earlier places were covered. With a depth of 20, a pixel too transparent at 12 lowers
        // the depth to 12, and the following places are tested from 0 to 11. At 0 there is nothing
        // left to find and the walk ends.
        for (int along = 0; along <= length && depth > 0; ++along)
            for (int d = 0; d < depth; ++d) {
                int x = 0, y = 0;
                switch (sides[i]) {
                case Side::KTop: x = along, y = d; break;
                case Side::KLeft: x = d, y = along; break;
                // The right and bottom sides count back from width and height themselves, not from
                // one less, because the parts include the sample on the ring's far edge.
                case Side::KRight: x = width - d, y = along; break;
                case Side::KBottom: x = along, y = height - d; break;
                }
                if (alphaByte(ringPixel(r, *style, shape, reach, x, y).a) < kCovering) {
                    depth = d;
                    break;
                }
            }
        open[static_cast<std::size_t>(i)] = depth;
    }
    // Taken anew for the store, as the first lock ended with its block. A second thread's result
    // overwrites an equal one.
    const std::lock_guard lock(mutex);
    known[{ r.name, variant }] = open;
    return open;
}

} // namespace

// Gives the pixel sizes of a variant, its twelve parts with their visible areas, and the numbers
// for the first and the smallest size. The list, the drawing and the read-back all call it, so
// they agree without passing a layout along.
FrameLayout frameLayout(const FrameRecipe& r, int variant)
{
    FrameLayout l;
    l.variant = variant;
    // Picks the archive: a large layout is stored in and read from the downloaded one.
    l.large = variant >= 1024;
    // Scale, rounding and defaults have to stay the same as in variantShape; otherwise the bands
    // drawn and the bands listed differ by a pixel.
    const double k = (variant == 255 ? 256 : variant) / 1024.0;
    auto px = [&](double units) { return std::max(1, static_cast<int>(std::lround(units * k))); };
    const double band = r.value("band", 80);
    l.corner = px(kCorner);
    l.edge = px(kEdge);
    l.side = px(kSide);
    l.top = px(r.value("top", band));
    l.left = px(r.value("left", band));
    l.right = px(r.value("right", band));
    l.bottom = px(r.value("bottom", band));
    // Unlike the bands this may be zero, for a frame that puts nothing into the photo beyond its
    // band.
    l.reach = static_cast<int>(std::lround(r.value("reach", 0) * k));
    const int C = l.corner, E = l.edge, S = l.side;
    // Width and height of the whole ring in pixels. At 256 the pieces are C = 96, E = 64 and S =
    // 32, so P is 256 and Q is 320.
    const int P = 2 * C + E, Q = 2 * C + 2 * S + E;
    // The photo must show wherever the frame does not cover, so the visible
    // area starts where the band first gives way on each side; a pixel less,
    // as the parts are sampled between their pixels' centres.
    const std::array<int, 4> open = frameOpening(r, variant);
    // Clamped, so that a side that covers nothing stays at 0 and does not become -1.
    const auto opening = [&](int side) { return std::max(0, open[static_cast<std::size_t>(side)] - 1); };
    const int vl = opening(1), vt = opening(0);
    // Visible areas are stated in a part's own pixels, so the openings at the right and bottom are
    // taken off the corner's size. With 20 pixels covered on the right at variant 256, the opening
    // is 19 and vr is 96 - 19 = 77.
    const int vr = C - opening(2), vb = C - opening(3);
    // The edge and side pieces take in what reaches into the photo.
    const int t = std::min(C, l.top + l.reach), lw = std::min(C, l.left + l.reach);
    const int rw = std::min(C, l.right + l.reach);
    // The parts run clockwise from the top left corner: 1 is the top edge, 3 to 5 go down the
    // right side, 7 is the bottom edge, and 9 to 11 go up the left side. The first four numbers
    // place a part in the ring, the others bound its visible area. framePhoto and the list address
    // parts by these positions, so the order is fixed.
    const FrameLayout::Part parts[12] = {
        { 0, 0, C, C, { vl, vt, vr, vb } },
        { C, 0, E, t, { 0, vt, E, t } },
        { C + E, 0, C, C, { 0, vt, vr, C } },
        { P - rw, C, rw, S, { 0, 0, rw - opening(2), S } },
        { P - rw, C + S, rw, E, { 0, 0, rw - opening(2), E } },
        { P - rw, C + S + E, rw, S, { 0, 0, rw - opening(2), S } },
        { C + E, Q - C, C, C, { 0, 0, vr, vb } },
        { C, Q - C, E, C, { 0, 0, E, vb } },
        { 0, Q - C, C, C, { vl, 0, C, vb } },
        { 0, C + S + E, lw, S, { vl, 0, lw, S } },
        { 0, C + S, lw, E, { vl, 0, lw, E } },
        { 0, C, lw, S, { vl, 0, lw, S } },
    };
    std::copy(std::begin(parts), std::end(parts), l.parts);
    // The share of the photo's height that the top and bottom bands take at
    // the frame's first size; the list states it for the bottom edge piece,
    // which is as tall as the corners.
    const double share = r.value("share", 0.1);
    // With bands of 80, no reach and a share of 0.1 at 1024 this is (80 + 384) * 0.1 / 160 = 0.29.
    // initialSize turns the formula round to get the share back. The divisor cannot be zero, as
    // each band is at least one pixel.
    l.effectiveSize = (t + C) * share / (l.top + l.bottom);
    l.minimumSize = r.value("minimum", 0.2);
    return l;
}

// Accepts a recipe file only if its rows and the stems in frameGroups cover each other. Later code
// looks recipes up with at() and draws with an unchecked style pointer, and both depend on this
// having passed. The error pointer is written without a test and must not be null.
std::optional<std::vector<FrameRecipe>> readFrameRecipes(const fs::path& file, std::string* error)
{
    auto recipes
        = readRecipeRows(file, [](const std::string& style) { return findFrameStyle(style) != nullptr; }, error);
    if (!recipes)
        return std::nullopt;
    // A set, so a stem that stands in two groups asks for one row.
    std::set<std::string> expected;
    for (const FrameGroup& group : frameGroups())
        for (const FrameEntry& frame : group.frames)
            expected.insert(frame.stem);
    std::set<std::string> names;
    for (const FrameRecipe& recipe : *recipes) {
        if (!expected.contains(recipe.name)) {
            *error = file.filename().string() + ": " + recipe.name + " is in no group";
            return std::nullopt;
        }
        names.insert(recipe.name);
    }
    for (const std::string& name : expected)
        if (!names.contains(name)) {
            *error = file.filename().string() + " has no row for " + name;
            return std::nullopt;
        }
    return recipes;
}

// Draws one of the twelve parts by evaluating the ring at its pixels. It touches no shared state
// besides what frameLayout has already measured into the layout, which lets buildFrames draw parts
// side by side. The recipe's style must exist.
QImage drawFramePart(const FrameRecipe& recipe, const FrameLayout& layout, int index)
{
    const FrameStyle* style = findFrameStyle(recipe.style);
    const FrameShape shape = variantShape(recipe, layout.variant);
    // Goes back from the layout's whole pixels to units, so the fade in ringPixel ends where the
    // part's size was planned.
    const double reach = layout.reach * shape.unitsPerPixel;
    const FrameLayout::Part& part = layout.parts[index];
    // One pixel more each way than the layout states, so that neighbours repeat the samples on
    // their common border. At 256 the corner is 96 wide and its picture 97; the last column is
    // ring pixel 96, which is also the first column of the top edge piece.
    QImage image(part.width + 1, part.height + 1, QImage::Format_ARGB32);
    for (int j = 0; j <= part.height; ++j) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(j));
        for (int i = 0; i <= part.width; ++i) {
            const Rgba c = ringPixel(recipe, *style, shape, reach, part.x + i, part.y + j);
            line[i] = qRgba(alphaByte(c.r), alphaByte(c.g), alphaByte(c.b), alphaByte(c.a));
        }
    }
    return image;
}


// Writes the list as lines of key and value: first the number of frames, then for each group its
// controls and its frames with every variant and part. The recipes must have passed
// readFrameRecipes, as a missing stem makes at() throw.
std::string bordersListText(const std::vector<FrameRecipe>& recipes)
{
    std::map<std::string, const FrameRecipe*> byStem;
    for (const FrameRecipe& r : recipes)
        byStem[r.name] = &r;
    std::string t;
    int borders = 0;
    // Counts entries and not recipes, so a stem listed in two groups counts twice, just as it is
    // written twice below.
    for (const FrameGroup& group : frameGroups())
        borders += static_cast<int>(group.frames.size());
    t += "borders number: " + std::to_string(borders) + "\n";
    auto line = [&](const std::string& key, const std::string& value) { t += key + ": " + value + "\n"; };
    for (const FrameGroup& group : frameGroups()) {
        t += "\n";
        line("group name", group.name);
        line("group icon", group.icon);
        // Compares addresses, not names, so the group's title can be changed freely. This group
        // gets no controls and its frame no icon.
        const bool noFrame = &group == &frameGroups().front();
        if (!noFrame) {
            // A group with one frame has nothing to choose from, so the chooser is left out.
            if (group.frames.size() > 1) {
                line("parameter", "frames");
                line("name", "Frames");
                line("type", "combobox");
                line("default", "0");
                line("min", "0");
                // The choice is an index from 0, so a group of six frames has a maximum of 5.
                line("max", std::to_string(group.frames.size() - 1));
            }
            line("parameter", "frame_size");
            line("name", "Frame Size");
            line("type", "slider");
            line("default", "0.5");
            line("min", "0");
            line("max", "1");
            line("measure", "%");
            if (group.colours) {
                line("parameter", "Frame Colors");
                line("name", "Frame Colors");
                line("type", "colorcombobox");
                line("default", "-1 255 255 255 255");
            }
            if (group.shadow) {
                line("parameter", "frame_shadow");
                line("name", "Shadow");
                line("type", "checkbox");
                line("states", "Off,On");
                line("default", "0");
                line("min", "0");
                line("max", "1");
            }
            line("parameter", "content_correction");
            line("name", "Moving/Scaling2");
            line("type", "slider");
            line("default", "0");
            line("min", "0");
            line("max", "1");
            line("show hint", "yes");
            // A mode switch: its caption is its name, with no number.
            line("show value in the hint", "no");
        }
        for (const FrameEntry& frame : group.frames) {
            const FrameRecipe& r = *byStem.at(frame.stem);
            t += "\n";
            line("border name", frameDisplayName(frame.stem));
            line("group", group.name);
            if (!noFrame)
                line("border icon", frame.icon);
            line("contains background", containsBackground(frame.stem) ? "yes" : "no");
            line("ignore black color", "no");
            for (const int variant : frameVariants(frame.stem)) {
                const FrameLayout l = frameLayout(r, variant);
                line("variant", std::to_string(variant));
                char number[32];
                // Fixed decimals keep the text, and with it the key writeText makes from it, the
                // same from run to run: 0.29 is written as 0.2900.
                std::snprintf(number, sizeof number, "%.4f", l.effectiveSize);
                line("effective size", number);
                std::snprintf(number, sizeof number, "%.2f", l.minimumSize);
                line("minimum size", number);
                line("is large", l.large ? "true" : "false");
                for (int p = 0; p < 12; ++p) {
                    const FrameLayout::Part& part = l.parts[p];
                    line("part", std::to_string(p));
                    // The size from the layout, one less than the picture's own, since the extra
                    // border samples do not count as part of the frame.
                    line("decoration width", std::to_string(part.width));
                    line("decoration height", std::to_string(part.height));
                    line("visible area",
                        std::to_string(part.visible[0]) + ", " + std::to_string(part.visible[1]) + ", "
                            + std::to_string(part.visible[2]) + ", " + std::to_string(part.visible[3]));
                }
            }
        }
    }
    return t;
}

namespace {

/// The files of one part, as stored in the archives: a PNG, or a JPEG and
/// its grey mask.
std::vector<std::pair<std::string, QByteArray>> encodePart(const std::string& stem, int variant, int part,
    const QImage& image)
{
    // Both kinds of files build on this stem; the endings added below are the ones decodePart
    // looks for.
    const std::string name = partStem(stem, variant, part);
    if (isPlainFrame(stem))
        return { { name + ".png", encodePicture(image, "png", 0) } };
    // JPEG has no alpha channel, so the transparency travels in a grey picture of the same size.
    QImage mask(image.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y) {
        // The cast relies on 32 bits per pixel, the format drawFramePart creates. Rows are fetched
        // one at a time because QImage pads them to four bytes: a grey row of 97 pixels takes 100.
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* out = mask.scanLine(y);
        for (int x = 0; x < image.width(); ++x)
            out[x] = static_cast<uchar>(qAlpha(in[x]));
    }
    return { { name + ".jpg", encodePicture(image.convertToFormat(QImage::Format_RGB32), "jpg", kJpegQuality) },
        { name + "_mask.png", encodePicture(mask, "png", 0) } };
}

// The reverse of encodePart. Every failure, be it a missing entry, bytes that do not decode or a
// mask of another size, ends in a null image, which loadFrame tests for.
QImage decodePart(DataArchive& archive, const std::string& name)
{
    // The entry found decides the kind, not the frame's name: without a PNG of that name the part
    // must be a JPEG with its mask.
    if (archive.contains(name + ".png")) {
        const auto bytes = archive.readEntry(name + ".png");
        return bytes ? QImage::fromData(bytes->data(), static_cast<int>(bytes->size()), "png")
                           .convertToFormat(QImage::Format_ARGB32)
                     : QImage();
    }
    const auto jpeg = archive.readEntry(name + ".jpg");
    const auto mask = archive.readEntry(name + "_mask.png");
    if (!jpeg || !mask)
        return {};
    QImage colour = QImage::fromData(jpeg->data(), static_cast<int>(jpeg->size()), "jpg")
                        .convertToFormat(QImage::Format_ARGB32);
    const QImage alpha = QImage::fromData(mask->data(), static_cast<int>(mask->size()), "png")
                             .convertToFormat(QImage::Format_Grayscale8);
    if (colour.size() != alpha.size())
        return {};
    // The JPEG is opaque, so the mask's grey values become the alpha as they are, with nothing to
    // multiply them by.
    colour.setAlphaChannel(alpha);
    return colour.convertToFormat(QImage::Format_ARGB32);
}

/// A variant's pictures and layout, read back from the archives.
struct LoadedVariant {
    FrameLayout layout;
    // Twelve pictures in the order of layout.parts.
    std::vector<QImage> parts;
};

/// Lays a frame over `photo` as the Frames tool does at `size`: repeat counts
/// from the photo's shape, parts stretched by the layout's scale.
QImage framePhoto(const LoadedVariant& v, const QImage& photo, double size)
{
    const FrameLayout& l = v.layout;
    const double W = photo.width(), H = photo.height();
    // The number of edge pieces along the shorter side, cut to a whole number: size 1 gives 0,
    // size 0.5 gives 10 and size 0 gives 20. More pieces make the ring larger before it is shrunk
    // onto the photo, and so the frame thinner.
    const int n = static_cast<int>((1 - size) * 20);
    int a = 0, b = 0;
    if (W >= H) {
        b = n;
        // The longer side gets pieces in proportion, so that they keep nearly the same shape on
        // both: with n = 10 a photo of 3 to 2 gets a = 15. At n = 0 a photo of 3 to 1 still gets 2
        // pieces across, while a square one gets none.
        a = n == 0 ? std::max(static_cast<int>(std::lround(W / H - 1)), 0) : static_cast<int>(std::lround(n * W / H));
    } else {
        a = n;
        b = n == 0 ? std::max(static_cast<int>(std::lround(H / W - 1)), 0) : static_cast<int>(std::lround(n * H / W));
    }
    const int C = l.corner, E = l.edge, S = l.side;
    // The ring's size before scaling. Across it is corners and edge pieces; downwards the two side
    // pieces are always there as well, even when b is 0.
    const double p = 2 * C + a * E, q = 2 * C + 2 * S + b * E;
    // Each direction has its own scale, so the ring ends exactly on the photo's borders. A photo
    // of 1500 by 1000 with a = 15 and b = 10 at variant 256 has a ring of 1152 by 896, scaled by
    // 1.302 and 1.116.
    const double sx = W / p, sy = H / q;
    QImage result = photo.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    auto draw = [&](int part, double x0, double y0, double w, double h) {
        const QImage& image = v.parts[static_cast<std::size_t>(part)];
        // Reads from the centre of the first pixel to the centre of the last. This spans the
        // part's stated size, and two neighbours meet on the sample they share, so no seam shows.
        painter.drawImage(QRectF(x0 * sx, y0 * sy, w * sx, h * sy), image,
            QRectF(0.5, 0.5, image.width() - 1, image.height() - 1));
    };
    draw(0, 0, 0, C, C);
    draw(2, p - C, 0, C, C);
    draw(6, p - C, q - C, C, C);
    draw(8, 0, q - C, C, C);
    for (int k = 0; k < a; ++k) {
        // The top edge piece is only as tall as its band and reach, the bottom one as tall as a
        // corner; hence the two heights.
        draw(1, C + k * E, 0, E, l.parts[1].height);
        draw(7, C + k * E, q - C, E, C);
    }
    // The three parts of a side are equally wide, so the middle one stands for all.
    const int rw = l.parts[4].width, lw = l.parts[10].width;
    draw(3, p - rw, C, rw, S);
    draw(5, p - rw, q - C - S, rw, S);
    draw(11, 0, C, lw, S);
    draw(9, 0, q - C - S, lw, S);
    // The edge pieces fill the space between the two side pieces of a column: C + S + b * E + S +
    // C is just q.
    for (int k = 0; k < b; ++k) {
        draw(4, p - rw, C + S + k * E, rw, E);
        draw(10, 0, C + S + k * E, lw, E);
    }
    painter.end();
    return result;
}

/// The size the Frames tool gives a frame the first time it is chosen.
double initialSize(const FrameLayout& l)
{
    // The part height plus the corner, divided by effectiveSize, is the ring height at which the
    // bands take their share; what remains after corners and sides is counted in edge pieces. With
    // the layout of 464 and 0.29 this is 1600, so k = (1600 - 768 - 256) / 256 = 2.25.
    const double k = ((l.parts[1].height + l.corner) / l.effectiveSize - 2.0 * l.corner - 2.0 * l.side) / l.edge;
    const double k2 = k > 0 ? k / 20 : 0;
    // Undoes the factor of 20 in framePhoto: k = 2.25 gives a size of 0.8875, which draws two
    // pieces. A k of zero or less gives the full size 1, and 20 or more gives 0.
    return k2 < 1 ? 1 - k2 : 0;
}

/// The largest variant whose frame, at two thirds, fits the photo.
const LoadedVariant& chooseVariant(const std::vector<LoadedVariant>& variants, int w, int h)
{
    // From the back, as the variants are loaded in ascending order.
    for (auto it = variants.rbegin(); it != variants.rend(); ++it) {
        const FrameLayout& l = it->layout;
        // In whole numbers the 1024 variant needs a photo wider than 682 and higher than 853, the
        // 512 variant one above 341 and 426.
        if (2 * (2 * l.corner + l.edge) / 3 < w && 2 * (2 * l.corner + 2 * l.side + l.edge) / 3 < h)
            return *it;
    }
    // A photo too small for all of them takes the smallest. The list must not be empty, and the
    // reference returned lives only as long as the caller's vector.
    return variants.front();
}

/// A picture to frame when no photo is given: a drawn landscape.
QImage standInPhoto(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(90, 150, 220));
    sky.setColorAt(0.6, QColor(200, 220, 240));
    sky.setColorAt(1, QColor(230, 200, 150));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 220, 120));
    p.drawEllipse(QPointF(width * 0.72, height * 0.3), height * 0.09, height * 0.09);
    QPainterPath hills;
    hills.moveTo(0, height * 0.7);
    // Sines in place of random numbers give the same hills on each run, between 0.50 and 0.74 of
    // the height from the top.
    for (int i = 0; i <= 20; ++i)
        hills.lineTo(width * i / 20.0, height * (0.62 + 0.08 * std::sin(i * 0.9) + 0.04 * std::sin(i * 2.3)));
    hills.lineTo(width, height);
    hills.lineTo(0, height);
    p.setBrush(QColor(70, 120, 60));
    p.drawPath(hills);
    p.setBrush(QColor(40, 90, 50));
    p.drawRect(QRectF(0, height * 0.86, width, height * 0.14));
    return image;
}

/// The middle of `photo` cut to `aspect` and scaled to `height` pixels high.
QImage cutPhoto(const QImage& photo, double aspect, int height)
{
    double w = photo.width(), h = photo.height();
    // Trims whichever direction is too long. A photo of 1800 by 1200 cut to 1.0 keeps 1200 columns
    // starting at 300; at 1.5 nothing is lost.
    if (w / h > aspect)
        w = h * aspect;
    else
        h = w / aspect;
    const QImage cut = photo.copy(static_cast<int>((photo.width() - w) / 2), static_cast<int>((photo.height() - h) / 2),
        static_cast<int>(w), static_cast<int>(h));
    // The width comes from the aspect asked for and not from the cut, whose sides were truncated
    // to whole pixels. The aspect ratio is ignored so that the result has exactly this size.
    return cut.scaled(static_cast<int>(std::lround(height * aspect)), height, Qt::IgnoreAspectRatio,
        Qt::SmoothTransformation);
}

// Opens both archives from the output folder at the paths buildFrames writes them to.
struct OpenArchives {
    DataArchive small;
    DataArchive large;
    bool open(const fs::path& out)
    {
        small.setFiles(out / str(resources::kSmallFramesIndex), out / str(resources::kSmallFramesData));
        large.setFiles(out / kDownloadTree / str(resources::kLargeFramesIndex),
            out / kDownloadTree / str(resources::kLargeFramesData));
        // Both must open; if the small one fails, the large one is not tried.
        return small.open(ObbCryptoStreamFactory()) && large.open(ObbCryptoStreamFactory());
    }
};

/// The variants of a frame up to `largest`, read back from the archives.
std::optional<std::vector<LoadedVariant>> loadFrame(OpenArchives& archives, const FrameRecipe& recipe,
    int largest = 1024)
{
    std::vector<LoadedVariant> variants;
    for (const int variant : frameVariants(recipe.name)) {
        // Skipping a variant also spares reading its twelve parts, which is why the icons pass a
        // limit.
        if (variant > largest)
            continue;
        // The layout is worked out again from the recipe, not read from the archives, so the
        // recipes must be the ones the archives were built from.
        LoadedVariant v { frameLayout(recipe, variant), {} };
        for (int p = 0; p < 12; ++p) {
            QImage part = decodePart(v.layout.large ? archives.large : archives.small, partStem(recipe.name, variant, p));
            // A single missing part gives up the whole frame, as framePhoto indexes all twelve
            // without a check.
            if (part.isNull())
                return std::nullopt;
            v.parts.push_back(std::move(part));
        }
        variants.push_back(std::move(v));
    }
    return variants;
}

/// A chooser icon: the frame on a small landscape, at its first size.
QImage frameIcon(const std::vector<LoadedVariant>& variants, int side, bool highlighted)
{
    const QImage photo = standInPhoto(600, 600);
    // At 600 by 600 this is the 512 variant, as 1024 would need more than 682 across. At the size
    // of 1.0 used below a square photo has no edge pieces, just corners and side pieces.
    const LoadedVariant& v = chooseVariant(variants, photo.width(), photo.height());
    // At its largest size, so that the frame shows what it is.
    const QImage framed = framePhoto(v, photo, 1.0);
    QImage icon(side, side, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double inset = side * 0.06;
    const QRectF box(inset, inset, side - 2 * inset, side - 2 * inset);
    QPainterPath clip;
    clip.addRoundedRect(box, side * 0.08, side * 0.08);
    p.setClipPath(clip);
    p.drawImage(box, framed);
    // The outline lies 0.02 of the side within the box, but half its pen is 0.025, so it reaches
    // slightly past the box and the clip would shave it.
    p.setClipping(false);
    if (highlighted) {
        p.setPen(QPen(kAccent, side * 0.05));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(side * 0.02, side * 0.02, -side * 0.02, -side * 0.02), side * 0.08, side * 0.08);
    }
    p.end();
    return icon.convertToFormat(QImage::Format_ARGB32);
}

QImage swatch(const QColor& colour, int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the circle's edge, so an inset of one full pen width leaves room for
    // it: at 44 pixels the ring is 2.64 wide and begins 1.32 from the border.
    const double ring = side * 0.06;
    p.setPen(QPen(normalPalette().line, ring));
    p.setBrush(colour);
    p.drawEllipse(QRectF(ring, ring, side - 2 * ring, side - 2 * ring));
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

std::string doubleScale(const std::string& name) { return name.substr(0, name.size() - 4) + "@2x.png"; }

} // namespace

// Returns the number of files written, or -1 with the reason in error. Files found up to date are
// added to current instead. Every stage needs the files of the one before on disk, so the order of
// the stages cannot be changed.
int buildFrames(const fs::path& source, const fs::path& out, BuildState& state, int& current, QString* error)
{
    const fs::path recipeFile = source / "frames" / "frames.txt";
    // A source tree without frame recipes is no failure; nothing is written or recorded for it.
    if (!fs::exists(recipeFile))
        return 0;
    std::string reason;
    const auto recipes = readFrameRecipes(recipeFile, &reason);
    if (!recipes) {
        *error = QString::fromStdString(reason);
        return -1;
    }
    int written = 0;
    auto writeBytes = [&](const fs::path& path, const QByteArray& bytes) {
        // A folder that cannot be made is not reported here, since the write that follows then
        // fails and names the path.
        std::error_code ignored;
        fs::create_directories(path.parent_path(), ignored);
        // The call returns something true on failure, so this branch is the error path.
        if (base::writeFileAtomically(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
            *error = QStringLiteral("cannot write %1").arg(QString::fromStdString(path.string()));
            return false;
        }
        ++written;
        return true;
    };
    // Paths relative to the output folder with forward slashes, so that the recorded names do not
    // depend on the platform or on where the bundle lies.
    auto outputName = [&](const fs::path& path) {
        return QString::fromStdString(path.lexically_relative(out).generic_string());
    };

    // Every part file is kept below the bundle, so that a changed recipe
    // draws only its own frame again; the archives are packed from them.
    struct Job {
        // Points into recipes, which stays unchanged until the function returns.
        const FrameRecipe* recipe;
        int variant;
        int part;
    };
    std::vector<Job> jobs;
    // Gathers the keys of all recipes in row order, so a change in any one of them changes the
    // archives' key.
    QCryptographicHash allKeys(QCryptographicHash::Sha256);
    const fs::path cache = out / kPartCache;
    for (const FrameRecipe& recipe : *recipes) {
        const QByteArray key = recipeKey(recipe);
        allKeys.addData(key);
        for (const int variant : frameVariants(recipe.name)) {
            // Freshness counts for a variant as a whole: one file missing or out of date has all
            // twelve parts drawn again.
            bool fresh = true;
            for (int p = 0; p < 12; ++p) {
                const std::string stem = partStem(recipe.name, variant, p);
                const std::vector<std::string> files = isPlainFrame(recipe.name)
                    ? std::vector<std::string> { stem + ".png" }
                    : std::vector<std::string> { stem + ".jpg", stem + "_mask.png" };
                for (const std::string& file : files) {
                    const QString output = outputName(cache / file);
                    // Stands apart from the test below, whose && skips isCurrent once a file is
                    // stale; the record must be made for every file regardless.
                    state.record(output, key);
                    fresh = fresh && state.isCurrent(output, key, out);
                }
            }
            if (fresh)
                current += isPlainFrame(recipe.name) ? 12 : 24;
            else
                for (int p = 0; p < 12; ++p)
                    jobs.push_back({ &recipe, variant, p });
        }
    }
    // Sized before the threads start, so each job fills its own slot and needs no lock.
    std::vector<std::vector<std::pair<std::string, QByteArray>>> made(jobs.size());
    base::parallelFor(0, jobs.size(), 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t j = begin; j < end; ++j) {
            const Job& job = jobs[j];
            // The first job of a variant measures the frame's opening, and later ones take it from
            // the cache in frameOpening.
            const FrameLayout layout = frameLayout(*job.recipe, job.variant);
            made[j] = encodePart(job.recipe->name, job.variant, job.part, drawFramePart(*job.recipe, layout, job.part));
        }
    });
    // Writing waits until the drawing is over and runs on one thread, because writeBytes changes
    // written and error without a lock.
    for (const auto& files : made)
        for (const auto& [name, bytes] : files)
            if (!writeBytes(cache / name, bytes))
                return -1;

    // The archives: variants below 1024 in the bundle, the 1024 ones in the
    // tree a download server serves.
    const QByteArray archiveKey = allKeys.result().toHex().left(32);
    const fs::path largeIndex = out / kDownloadTree / str(resources::kLargeFramesIndex);
    const fs::path largeData = out / kDownloadTree / str(resources::kLargeFramesData);
    const fs::path smallIndex = out / str(resources::kSmallFramesIndex);
    const fs::path smallData = out / str(resources::kSmallFramesData);
    // Parts drawn again always make the archives again.
    bool archivesFresh = jobs.empty();
    for (const fs::path& file : { largeIndex, largeData, smallIndex, smallData }) {
        state.record(outputName(file), archiveKey);
        archivesFresh = archivesFresh && state.isCurrent(outputName(file), archiveKey, out);
    }
    if (archivesFresh) {
        current += 4;
    } else {
        std::vector<std::pair<std::string, QByteArray>> small, large;
        // Goes through all recipes and not just the jobs, since an archive is written whole and
        // must also hold the parts that were still fresh.
        for (const FrameRecipe& recipe : *recipes)
            for (const int variant : frameVariants(recipe.name))
                for (int p = 0; p < 12; ++p) {
                    const std::string stem = partStem(recipe.name, variant, p);
                    for (const std::string& file : isPlainFrame(recipe.name)
                             ? std::vector<std::string> { stem + ".png" }
                             : std::vector<std::string> { stem + ".jpg", stem + "_mask.png" }) {
                        // Read from the cache, not taken from made, which holds only what was
                        // drawn in this run.
                        const auto bytes = base::readFile(cache / file);
                        if (!bytes) {
                            *error = QStringLiteral("cannot read %1").arg(QString::fromStdString(file));
                            return -1;
                        }
                        QByteArray data(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size()));
                        (variant >= 1024 ? large : small).emplace_back(file, data);
                        // The table also names a pencil mask of its own.
                        if (recipe.name == "pencil_1" && variant == 256 && p == 0 && file.ends_with("_mask.png"))
                            small.emplace_back("frame_pencil_256_0_mask.png", data);
                    }
                }
        // Each archive is an index and a data file, which makes the four files counted below.
        if (!writeArchiveFiles(small, smallIndex, smallData, error) || !writeArchiveFiles(large, largeIndex, largeData, error))
            return -1;
        written += 4;
    }

    // The list, and the sizes of the downloaded archive.
    auto writeText = [&](const fs::path& path, const std::string& text) {
        const QByteArray bytes = QByteArray::fromStdString(text);
        // Keyed by its own content rather than by the recipes. The text is therefore made on every
        // run, and the file is written only when the text differs.
        const QByteArray key = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(32);
        state.record(outputName(path), key);
        if (state.isCurrent(outputName(path), key, out)) {
            ++current;
            return true;
        }
        return writeBytes(path, bytes);
    };
    if (!writeText(out / kListFile, bordersListText(*recipes)))
        return -1;
    std::error_code sized;
    const auto indexSize = fs::file_size(largeIndex, sized);
    const auto dataSize = fs::file_size(largeData, sized);
    if (sized) {
        *error = QStringLiteral("the large frames archive is missing");
        return -1;
    }
    // Removed from the front of both names by length alone, so both must begin with this folder.
    const std::string folder = str(resources::kFrameArchiveFolder);
    if (!writeText(out / kSizesFile,
            "file: " + str(resources::kLargeFramesIndex).substr(folder.size()) + "," + std::to_string(indexSize) + "\n"
                + "file: " + str(resources::kLargeFramesData).substr(folder.size()) + "," + std::to_string(dataSize)
                + "\n"))
        return -1;

    // Chooser icons from the frames themselves, and the colour swatches.
    std::vector<std::pair<std::string, QImage>> pictures;
    std::vector<QString> pictureOutputs;
    // Every picture is announced in both scales before any is drawn, so that the freshness test
    // below can do without opening the archives.
    auto wantPicture = [&](const std::string& name) {
        pictureOutputs.push_back(QString::fromStdString(name));
        pictureOutputs.push_back(QString::fromStdString(doubleScale(name)));
    };
    std::map<std::string, const FrameRecipe*> byStem;
    for (const FrameRecipe& r : *recipes)
        byStem[r.name] = &r;
    std::map<std::string, std::string> iconFrame; // icon -> the frame it shows
    for (const FrameGroup& group : frameGroups()) {
        if (&group == &frameGroups().front())
            continue;
        // emplace keeps what is already there. An icon shared by several frames therefore shows
        // the first, as frame_glass.png shows plain_transparent_zoom.
        iconFrame.emplace(group.icon, group.frames.front().stem);
        for (const FrameEntry& frame : group.frames)
            iconFrame.emplace(frame.icon, frame.stem);
    }
    // The chooser's own icons, numbered per frame, have a highlighted state.
    auto numbered = [](const std::string& icon) {
        // Asks for two digits just before .png: frame_lace01.png passes, frame_grunge2.png does
        // not. The name needs at least six characters.
        return std::isdigit(static_cast<unsigned char>(icon[icon.size() - 5]))
            && std::isdigit(static_cast<unsigned char>(icon[icon.size() - 6]));
    };
    // frame_lace01.png becomes frame_lace01_highlighted.png, and doubleScale then puts its @2x
    // behind that.
    auto highlightedName = [](const std::string& icon) { return icon.substr(0, icon.size() - 4) + "_highlighted.png"; };
    for (const auto& [icon, stem] : iconFrame) {
        wantPicture(icon);
        if (numbered(icon))
            wantPicture(highlightedName(icon));
    }
    for (const Colour& c : frameColours())
        wantPicture(std::string("fr_") + c.name + ".png");
    // Built on the archives' key, so any changed recipe has all icons drawn again. The text added
    // to it has to change when the drawing of icons or swatches does.
    const QByteArray pictureKey
        = QCryptographicHash::hash(archiveKey + "icons 2", QCryptographicHash::Sha256).toHex().left(32);
    // Archives packed in this run always lead to new pictures, whatever their own keys say.
    bool picturesFresh = archivesFresh;
    for (const QString& output : pictureOutputs) {
        state.record(output, pictureKey);
        picturesFresh = picturesFresh && state.isCurrent(output, pictureKey, out);
    }
    if (picturesFresh) {
        current += static_cast<int>(pictureOutputs.size());
        return written;
    }
    // Must come after the archives are written. Reading the parts back also shows that every frame
    // can be decoded before its icon is made.
    OpenArchives archives;
    if (!archives.open(out)) {
        *error = QStringLiteral("cannot open the frame archives just written");
        return -1;
    }
    for (const auto& [icon, stem] : iconFrame) {
        // The icons frame a small picture, which never takes the large variant.
        const auto variants = loadFrame(archives, *byStem.at(stem), 512);
        if (!variants) {
            *error = QStringLiteral("the archives lack parts of %1").arg(QString::fromStdString(stem));
            return -1;
        }
        // The double size is drawn anew at 128 pixels, not enlarged from the small icon.
        for (const int scale : { 1, 2 }) {
            const int side = kIconPoints * scale;
            const std::string name = scale == 1 ? icon : doubleScale(icon);
            pictures.emplace_back(name, frameIcon(*variants, side, false));
            if (numbered(icon)) {
                const std::string lit = highlightedName(icon);
                pictures.emplace_back(scale == 1 ? lit : doubleScale(lit), frameIcon(*variants, side, true));
            }
        }
    }
    for (const Colour& c : frameColours()) {
        const std::string name = std::string("fr_") + c.name + ".png";
        pictures.emplace_back(name, swatch(c.colour, kSwatchPoints));
        pictures.emplace_back(doubleScale(name), swatch(c.colour, kSwatchPoints * 2));
    }
    // Nothing is written until all pictures exist, so a frame that fails to load leaves the
    // earlier icons as they were.
    for (const auto& [name, image] : pictures)
        if (!writeBytes(out / name, encodePicture(image, "png", 0)))
            return -1;
    return written;
}

// Paints every frame around three cuts of a photo, with its label, onto one picture. It reads the
// archives in out, so buildFrames must have run there before. Failure is reported as false alone,
// without a reason.
bool writeFrameSheet(const fs::path& source, const fs::path& out, const fs::path& sheet, const fs::path& photoFile)
{
    std::string reason;
    QImage photo;
    if (!photoFile.empty())
        photo.load(QString::fromStdString(photoFile.string()));
    // Covers both a photo that was not given and one that could not be loaded.
    if (photo.isNull())
        photo = standInPhoto(1800, 1200);
    OpenArchives archives;
    if (!archives.open(out))
        return false;
    const auto recipes = readFrameRecipes(source / "frames" / "frames.txt", &reason);
    if (!recipes)
        return false;
    std::map<std::string, const FrameRecipe*> byStem;
    for (const FrameRecipe& r : *recipes)
        byStem[r.name] = &r;

    constexpr int kHeight = 170;
    constexpr int kGap = 10;
    constexpr int kLabel = 18;
    constexpr int kColumns = 4;
    const double aspects[] = { 1.0, 1.5, 2.0 / 3.0 };
    // Room for the three pictures side by side and four gaps: 40 + 538 = 578 pixels.
    const int cellWidth = kGap * 4 + static_cast<int>(kHeight * (1.0 + 1.5 + 2.0 / 3.0));
    std::vector<std::pair<std::string, std::string>> frames; // stem, label
    for (const FrameGroup& group : frameGroups()) {
        if (&group == &frameGroups().front())
            continue;
        for (const FrameEntry& frame : group.frames)
            frames.emplace_back(frame.stem, std::string(group.name) + ": " + frameDisplayName(frame.stem));
    }
    // Rounds up, so 9 frames in four columns take (9 + 3) / 4 = 3 rows.
    const int rows = (static_cast<int>(frames.size()) + kColumns - 1) / kColumns;
    QImage image(kColumns * cellWidth + kGap, rows * (kHeight + kLabel + kGap) + kGap, QImage::Format_RGB32);
    image.fill(normalPalette().navy);
    // Photos are framed at 1000 pixels high and shrunk afterwards, so the sheet shows the larger
    // variants and not the small ones a picture of 170 pixels would get.
    std::vector<QImage> photos;
    for (const double aspect : aspects)
        photos.push_back(cutPhoto(photo, aspect, 1000));
    std::vector<std::vector<QImage>> framed(frames.size());
    bool ok = true;
    // Loaded one after another before the threads start, because all frames read from the same two
    // archives.
    std::vector<std::optional<std::vector<LoadedVariant>>> loaded;
    for (const auto& [stem, label] : frames)
        loaded.push_back(loadFrame(archives, *byStem.at(stem)));
    base::parallelFor(0, frames.size(), 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t f = begin; f < end; ++f) {
            if (!loaded[f]) {
                ok = false;
                continue;
            }
            for (const QImage& p : photos) {
                // The variant depends on the cut: 1000 by 1000 takes the 1024 variant, while the
                // upright cut is 667 wide, below the 682 needed, and takes 512.
                const LoadedVariant& v = chooseVariant(*loaded[f], p.width(), p.height());
                framed[f].push_back(framePhoto(v, p, initialSize(v.layout))
                                        .scaledToHeight(kHeight, Qt::SmoothTransformation));
            }
        }
    });
    if (!ok)
        return false;
    QPainter painter(&image);
    QFont font;
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(normalPalette().line);
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const int x0 = kGap + static_cast<int>(f % kColumns) * cellWidth;
        const int y0 = kGap + static_cast<int>(f / kColumns) * (kHeight + kLabel + kGap);
        int x = x0;
        for (const QImage& picture : framed[f]) {
            painter.drawImage(x, y0, picture);
            // The pictures differ in width, so each one starts where the last ended.
            x += picture.width() + kGap;
        }
        painter.drawText(QRect(x0, y0 + kHeight, cellWidth, kLabel), Qt::AlignLeft | Qt::AlignVCenter,
            QString::fromStdString(frames[f].second));
    }
    painter.end();
    // The file format follows from the ending of the sheet's name, and an unknown ending gives
    // false.
    return image.save(QString::fromStdString(sheet.string()));
}

} // namespace assetbuilder
