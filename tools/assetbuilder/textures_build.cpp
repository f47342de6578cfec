/*
 * Draws a catalogue of grey textures from recipe rows and packs them, with their icons, into pairs
 * of data and index archives. buildTextures works in stages: it hashes the recipes into keys, asks
 * BuildState which outputs are out of date, draws those textures in parallel, then writes the
 * files one after another. Numbered textures go into a download folder per category, while texture
 * 0 of each category goes into one main archive with loose PNG icons beside it. The download list
 * comes last because it holds the sizes of finished archives. writeTextureSheet reads the archives
 * back, so it needs a completed build in the same output folder.
 */
#include "textures_build.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <numeric>
#include <set>

#include "archives.h"
#include "base/files.h"
#include "base/parallel.h"
#include "palette.h"
#include "recipe_rows.h"
#include "resources/archive_names.h"
#include "resources/crypto_stream.h"
#include "resources/data_archive.h"

namespace assetbuilder {
namespace {

namespace fs = std::filesystem;

/// Changes whenever the drawing code changes what it draws.
constexpr const char* kTextureCodeVersion = "textures 4";
// Neither this size nor the JPEG quality, the default contrast or the icon sides enter recipesKey.
// After changing one of them, change kTextureCodeVersion too, or existing outputs keep their old
// key.
constexpr int kTextureSize = 2048;
constexpr int kJpegQuality = 82;
/// Standard deviation of the grey levels about mid-grey: relief, not fog.
constexpr double kDefaultContrast = 34;
/// The tree a download server serves, below the bundle.
constexpr const char* kDownloadTree = "expansion_files";

/// Icon side in pixels for each icon archive, by screen.
struct IconFlavour {
    std::string_view prefix;
    int side;
};
// The position in this table is the index that ties Made::icons to the per-flavour lists in
// buildTextures, so all of them follow this order.
constexpr IconFlavour kIconFlavours[] = {
    { resources::kTextureIconArchivePrefixes[0], 96 },
    { resources::kTextureIconArchivePrefixes[1], 64 },
    { resources::kTextureIconArchivePrefixes[2], 192 },
    { resources::kTextureIconArchivePrefixes[3], 128 },
};
constexpr int kBundleIconSide = 96;
/// The round picture of a category on the Textures menu's arc, inside its round button.
constexpr int kCategoryIconSide = 84;

// Encoded results of one drawing job. The JPEG is filled for every job; the icons vector only for
// numbered textures, and the bundle and category icons only for texture 0.
struct Made {
    QByteArray jpeg;
    std::vector<QByteArray> icons; // one per flavour
    QByteArray bundleIcon;
    QByteArray bundleIcon2x;
    QByteArray categoryIcon;
    QByteArray categoryIcon2x;
};


std::string str(std::string_view s) { return std::string(s); }

fs::path categoryFolder(const fs::path& out, const TextureCategory& category)
{
    return out / kDownloadTree / str(resources::kTextureArchiveFolder) / category.name;
}

// An empty prefix names the archive of the textures themselves, and a flavour's prefix names that
// flavour's icon archive. indexFile follows the same pattern, so the two names of a pair differ in
// their leading prefix and extension.
std::string dataFile(const TextureCategory& category, std::string_view prefix = {})
{
    return str(resources::kArchiveDataPrefix) + str(prefix) + category.name + ".dat";
}

std::string indexFile(const TextureCategory& category, std::string_view prefix = {})
{
    return str(resources::kArchiveIndexPrefix) + str(prefix) + category.name
        + str(resources::kDownloadedIndexExtension);
}

// Names an output relative to the output folder, with forward slashes on every platform, so its
// name in the build state does not depend on where the folder lies.
QString outputName(const fs::path& out, const fs::path& path)
{
    return QString::fromStdString(path.lexically_relative(out).generic_string());
}

// Hashes the code version and then each recipe's name, style, seed and values, one line per
// recipe. Order matters, and the pointers must not be null. The 64 hex digits of SHA-256 are cut
// to the first 32.
QByteArray recipesKey(const std::vector<const TextureRecipe*>& recipes)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray(kTextureCodeVersion));
    for (const TextureRecipe* r : recipes) {
        QByteArray row = QByteArray::fromStdString(r->name + ' ' + r->style + ' ' + std::to_string(r->seed));
        for (const auto& [key, value] : r->values)
            row += QByteArray::fromStdString(' ' + key + '=' + std::to_string(value));
        hash.addData(row + '\n');
    }
    return hash.result().toHex().left(32);
}


// The result points into the given vector, which must outlive it and stay unchanged. Null means no
// such row; buildTextures does not test for it, because readTextureRecipes has already refused a
// file that lacks a catalogue name.
const TextureRecipe* recipeFor(const std::vector<TextureRecipe>& recipes, const std::string& name)
{
    for (const TextureRecipe& r : recipes)
        if (r.name == name)
            return &r;
    return nullptr;
}

} // namespace

// Each row gives the name, the highest texture number, the numbers that tile, whether texture 0
// tiles, and a different name for the download list if there is one. Texture 0 comes on top of the
// count: wood has 10, so it owns wood and wood_1 to wood_10, eleven textures. The vector is
// static, so addresses of its elements stay valid and buildTextures can compare categories by
// pointer.
const std::vector<TextureCategory>& textureCategories()
{
    static const std::vector<TextureCategory> categories = {
        { "wood", 10, { 9 } },
        { "water", 12, { 9 } },
        { "st_and_wall", 13, {} },
        { "paper", 18, { 1, 2, 18 } },
        { "leaf", 7, {}, false, "leafs" },
        { "grunge", 19, {} },
        { "frost_and_ice", 10, {}, true },
        { "clouds", 12, {} },
        { "cloth", 7, {}, false, "clothes" },
        { "abstract", 24, {} },
    };
    return categories;
}

std::string textureName(const TextureCategory& category, int number)
{
    return number == 0 ? std::string(category.name) : std::string(category.name) + "_" + std::to_string(number);
}

// The suffix records whether the texture repeats: wood 9 is in the tiled list and gives
// wood_9_tile.jpg, wood 1 gives wood_1_scale.jpg. Texture 0 goes by firstTiled instead, so
// frost_and_ice gives frost_and_ice_tile.jpg. writeTextureSheet looks for this suffix to tell the
// two kinds apart.
std::string textureFileName(const TextureCategory& category, int number)
{
    const bool tiled = number == 0
        ? category.firstTiled
        : std::find(category.tiled.begin(), category.tiled.end(), number) != category.tiled.end();
    return textureName(category, number) + (tiled ? "_tile.jpg" : "_scale.jpg");
}

// The name must end in a four-character extension, since buildTextures cuts off four characters to
// form the @2x name.
std::string textureIconName(const TextureCategory& category, int number)
{
    return "tex_" + textureName(category, number) + ".png";
}

std::string categoryIconName(const TextureCategory& category)
{
    // The program's picture table names the frost category's button by its first word.
    const std::string name = category.name;
    return "tex_category_" + (name == "frost_and_ice" ? std::string("frost") : name) + ".png";
}

// Accepts the file only if its names and the catalogue match in both directions, so later code can
// look up any catalogue name without a check. On failure it returns nothing and writes the reason
// through error, which must not be null.
std::optional<std::vector<TextureRecipe>> readTextureRecipes(const fs::path& file, std::string* error)
{
    auto recipes = readRecipeRows(file, [](const std::string& style) { return findTextureStyle(style) != nullptr; }, error);
    if (!recipes)
        return std::nullopt;
    std::set<std::string> names;
    for (const TextureRecipe& recipe : *recipes)
        names.insert(recipe.name);
    std::set<std::string> expected;
    for (const TextureCategory& category : textureCategories())
        for (int n = 0; n <= category.count; ++n)
            expected.insert(textureName(category, n));
    // Both sets are sorted, so the name reported is the first in alphabetical order, and missing
    // rows are reported before surplus ones.
    for (const std::string& name : expected)
        if (!names.contains(name)) {
            *error = "textures.txt has no row for " + name;
            return std::nullopt;
        }
    for (const std::string& name : names)
        if (!expected.contains(name)) {
            *error = "textures.txt: " + name + " is not in the catalogue";
            return std::nullopt;
        }
    return recipes;
}

// Lets the recipe's style fill a field of numbers in whatever range it likes, then shifts and
// scales them to a mean of 128 and the wanted deviation. The style lookup is used unchecked, so
// the recipe must have passed readTextureRecipes.
QImage drawTexture(const TextureRecipe& recipe, int size)
{
    Field field(size);
    findTextureStyle(recipe.style)->draw(recipe, field);
    const auto& values = field.values();
    const double count = static_cast<double>(values.size());
    const double mean = std::accumulate(values.begin(), values.end(), 0.0) / count;
    double variance = 0;
    for (const float v : values)
        variance += (v - mean) * (v - mean);
    const double deviation = std::sqrt(variance / count);
    // With a deviation of 0.2 and a contrast of 34 the scale is 170, so a value 0.1 above the mean
    // becomes 145, or 111 when inverted. The lower bound keeps a completely flat field from
    // dividing by zero.
    const double scale = recipe.value("contrast", kDefaultContrast) / std::max(deviation, 1e-6);
    const double invert = recipe.value("invert", 0) != 0 ? -1 : 1;
    QImage image(size, size, QImage::Format_Grayscale8);
    for (int y = 0; y < size; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < size; ++x) {
            const double v = 128 + invert * (field.at(x, y) - mean) * scale;
            // Values far from the mean would wrap around in a byte without the clamp. At contrast
            // 34 clipping starts about 3.7 deviations from the mean.
            line[x] = static_cast<uchar>(std::clamp(std::lround(v), 0L, 255L));
        }
    }
    return image;
}

// Takes a square texture, since the crop is worked out from the width alone. At 2048 pixels the
// crop is 768 wide and starts at 640 in both directions.
QImage textureIcon(const QImage& texture, int side)
{
    // A middle square of three eighths of the texture keeps its structure
    // visible at icon size.
    const int crop = texture.width() * 3 / 8;
    const QImage middle = texture.copy((texture.width() - crop) / 2, (texture.height() - crop) / 2, crop, crop);
    return middle.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

/// The texture's icon cut to a disc with a soft edge and a thin rim in the
/// line colour, for the category's round button.
QImage categoryIcon(const QImage& texture, int side)
{
    const QImage square = textureIcon(texture, side);
    QImage round(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the area outside the disc has to be cleared first.
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath disc;
    // The rim grows with the icon: 1.75 pixels at side 84 and 3.5 at 168, but never under one
    // pixel.
    const double rim = std::max(1.0, side / 48.0);
    // A pen stroke is centred on its path, so the disc is inset by half the rim. At side 84 it
    // starts at 0.875 and is 82.25 wide, which puts the outer edge of the stroke exactly on the
    // image border.
    disc.addEllipse(QRectF(rim / 2, rim / 2, side - rim, side - rim));
    painter.setClipPath(disc);
    painter.drawImage(0, 0, square);
    // With the clip still set, the outer half of the rim would be cut away.
    painter.setClipping(false);
    painter.setPen(QPen(normalPalette().line, rim));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(disc);
    painter.end();
    return round.convertToFormat(QImage::Format_ARGB32);
}

// Returns the number of files written, or -1 with error set. Outputs found up to date are added to
// current instead. A failure stops the work at once, and archives written before it stay on disk.
int buildTextures(const fs::path& source, const fs::path& out, BuildState& state, int& current, QString* error)
{
    const fs::path recipeFile = source / "textures" / "textures.txt";
    // A source tree without a recipe file has no textures to build, which counts as success with
    // nothing recorded.
    if (!fs::exists(recipeFile))
        return 0;
    std::string reason;
    const auto recipes = readTextureRecipes(recipeFile, &reason);
    if (!recipes) {
        *error = QString::fromStdString(reason);
        return -1;
    }
    const auto& categories = textureCategories();

    // What each output is made from, and which textures must be drawn.
    struct Job {
        const TextureCategory* category;
        int number;
        const TextureRecipe* recipe;
    };
    // Jobs hold pointers into the category table and the recipes, and both stay unchanged until
    // the function returns.
    std::vector<Job> jobs;
    std::vector<bool> categoryStale(categories.size(), false);
    std::vector<const TextureRecipe*> firsts;
    for (std::size_t c = 0; c < categories.size(); ++c) {
        const TextureCategory& category = categories[c];
        // Texture n sits at index n - 1, because texture 0 is kept apart in firsts.
        std::vector<const TextureRecipe*> numbered;
        for (int n = 1; n <= category.count; ++n)
            numbered.push_back(recipeFor(*recipes, textureName(category, n)));
        firsts.push_back(recipeFor(*recipes, textureName(category, 0)));
        const QByteArray key = recipesKey(numbered);
        const fs::path folder = categoryFolder(out, category);
        // Ten files per category: one pair for the textures and one for each of the four icon
        // flavours. All share one key, as they come from the same recipes.
        std::vector<QString> outputs = { outputName(out, folder / dataFile(category)),
            outputName(out, folder / indexFile(category)) };
        for (const IconFlavour& flavour : kIconFlavours) {
            outputs.push_back(outputName(out, folder / dataFile(category, flavour.prefix)));
            outputs.push_back(outputName(out, folder / indexFile(category, flavour.prefix)));
        }
        bool fresh = true;
        for (const QString& output : outputs) {
            // Recording happens for every output, even after one has proved stale; only the
            // isCurrent test is skipped from then on.
            state.record(output, key);
            fresh = fresh && state.isCurrent(output, key, out);
        }
        if (fresh) {
            current += static_cast<int>(outputs.size());
            continue;
        }
        // Archives are written whole, so one changed row or one stale file means drawing all
        // numbered textures of the category again.
        categoryStale[c] = true;
        for (int n = 1; n <= category.count; ++n)
            jobs.push_back({ &category, n, numbered[static_cast<std::size_t>(n - 1)] });
    }
    // The first textures of all categories share the main archive and therefore one key: a change
    // to any of them redraws all ten.
    const QByteArray firstKey = recipesKey(firsts);
    std::vector<QString> firstOutputs
        = { QString::fromLatin1(resources::kMainArchiveData.data(), resources::kMainArchiveData.size()),
              QString::fromLatin1(resources::kMainArchiveIndex.data(), resources::kMainArchiveIndex.size()) };
    for (const TextureCategory& category : categories) {
        const QString icon = QString::fromStdString(textureIconName(category, 0));
        firstOutputs.push_back(icon);
        firstOutputs.push_back(QString(icon).replace(QStringLiteral(".png"), QStringLiteral("@2x.png")));
        const QString round = QString::fromStdString(categoryIconName(category));
        firstOutputs.push_back(round);
        firstOutputs.push_back(QString(round).replace(QStringLiteral(".png"), QStringLiteral("@2x.png")));
    }
    bool firstsFresh = true;
    for (const QString& output : firstOutputs) {
        state.record(output, firstKey);
        firstsFresh = firstsFresh && state.isCurrent(output, firstKey, out);
    }
    if (firstsFresh)
        current += static_cast<int>(firstOutputs.size());
    else
        for (const TextureCategory& category : categories)
            jobs.push_back({ &category, 0, recipeFor(*recipes, textureName(category, 0)) });

    // Drawing is the long part: one texture per task, on every core.
    std::vector<Made> made(jobs.size());
    base::parallelFor(0, jobs.size(), 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t j = begin; j < end; ++j) {
            // The full-size image lives only for this one pass, and just the encoded bytes are
            // kept until writing.
            const QImage texture = drawTexture(*jobs[j].recipe, kTextureSize);
            made[j].jpeg = encodePicture(texture, "jpg", kJpegQuality);
            if (jobs[j].number == 0) {
                made[j].bundleIcon = encodePicture(textureIcon(texture, kBundleIconSide), "png", 0);
                made[j].bundleIcon2x = encodePicture(textureIcon(texture, kBundleIconSide * 2), "png", 0);
                made[j].categoryIcon = encodePicture(categoryIcon(texture, kCategoryIconSide), "png", 0);
                made[j].categoryIcon2x = encodePicture(categoryIcon(texture, kCategoryIconSide * 2), "png", 0);
            } else {
                for (const IconFlavour& flavour : kIconFlavours)
                    made[j].icons.push_back(encodePicture(textureIcon(texture, flavour.side), "png", 0));
            }
        }
    });

    int written = 0;
    // Writing runs on the calling thread after all drawing is done. Jobs were queued in number
    // order, so the archive entries come out in that order whichever task finished first.
    for (std::size_t c = 0; c < categories.size(); ++c) {
        if (!categoryStale[c])
            continue;
        const TextureCategory& category = categories[c];
        std::vector<std::pair<std::string, QByteArray>> textures;
        std::vector<std::vector<std::pair<std::string, QByteArray>>> icons(std::size(kIconFlavours));
        for (std::size_t j = 0; j < jobs.size(); ++j) {
            // Comparing addresses works because the jobs point at elements of this same vector.
            if (jobs[j].category != &category || jobs[j].number == 0)
                continue;
            textures.emplace_back(textureFileName(category, jobs[j].number), made[j].jpeg);
            for (std::size_t f = 0; f < std::size(kIconFlavours); ++f)
                icons[f].emplace_back(textureIconName(category, jobs[j].number), made[j].icons[f]);
        }
        const fs::path folder = categoryFolder(out, category);
        if (!writeArchiveFiles(textures, folder / indexFile(category), folder / dataFile(category), error))
            return -1;
        for (std::size_t f = 0; f < std::size(kIconFlavours); ++f)
            if (!writeArchiveFiles(icons[f], folder / indexFile(category, kIconFlavours[f].prefix),
                    folder / dataFile(category, kIconFlavours[f].prefix), error))
                return -1;
        // Counts the same ten files that a fresh category adds to current.
        written += 2 + 2 * static_cast<int>(std::size(kIconFlavours));
    }
    if (!firstsFresh) {
        std::vector<std::pair<std::string, QByteArray>> textures;
        for (std::size_t j = 0; j < jobs.size(); ++j) {
            if (jobs[j].number != 0)
                continue;
            textures.emplace_back(textureFileName(*jobs[j].category, 0), made[j].jpeg);
            const std::string icon = textureIconName(*jobs[j].category, 0);
            // Drops the four characters of ".png" before adding the @2x ending.
            const std::string icon2x = icon.substr(0, icon.size() - 4) + "@2x.png";
            const std::string round = categoryIconName(*jobs[j].category);
            const std::string round2x = round.substr(0, round.size() - 4) + "@2x.png";
            // writeFileAtomically yields a true value on failure, so entering the branch means the
            // file was not written. The length is passed along because PNG data contains zero
            // bytes.
            for (const auto& [name, bytes] : { std::pair(icon, made[j].bundleIcon), std::pair(icon2x, made[j].bundleIcon2x),
                     std::pair(round, made[j].categoryIcon), std::pair(round2x, made[j].categoryIcon2x) })
                if (base::writeFileAtomically(out / name,
                        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
                    *error = QStringLiteral("cannot write %1").arg(QString::fromStdString(name));
                    return -1;
                }
        }
        // The main archive lies directly in the output folder, not in the download tree.
        if (!writeArchiveFiles(textures, out / str(resources::kMainArchiveIndex), out / str(resources::kMainArchiveData),
                error))
            return -1;
        written += static_cast<int>(firstOutputs.size());
    }

    // The download list names every category's two archives with their sizes,
    // as a server would serve them.
    std::string list;
    // Goes over fresh categories as well as rebuilt ones and takes sizes from the disk, so it has
    // to come after all category archives are written.
    for (const TextureCategory& category : categories) {
        const fs::path folder = categoryFolder(out, category);
        std::error_code sized;
        const auto dataSize = fs::file_size(folder / dataFile(category), sized);
        const auto indexSize = fs::file_size(folder / indexFile(category), sized);
        if (sized) {
            *error = QStringLiteral("the archives of %1 are missing").arg(category.name);
            return -1;
        }
        // The first field is the list name where there is one, the second the plain name: leaf
        // gives "category: leafs,leaf" and wood gives "category: wood,wood".
        list += std::string("category: ") + (category.listName ? category.listName : category.name) + ","
            + category.name + "\n";
        // File names are listed without their archive prefix, so the data file of wood appears as
        // wood.dat followed by its size in bytes.
        list += "file: " + dataFile(category).substr(resources::kArchiveDataPrefix.size()) + ","
            + std::to_string(dataSize) + "\n";
        list += "file: " + indexFile(category).substr(resources::kArchiveIndexPrefix.size()) + ","
            + std::to_string(indexSize) + "\n";
    }
    const QString listName
        = QString::fromLatin1(resources::kDownloadGroupList.data(), resources::kDownloadGroupList.size());
    // The key is the hash of the list's own text, so the list counts as changed only when a name
    // or an archive size in it does.
    const QByteArray listKey = QCryptographicHash::hash(QByteArray::fromStdString(list), QCryptographicHash::Sha256).toHex().left(32);
    state.record(listName, listKey);
    if (state.isCurrent(listName, listKey, out)) {
        ++current;
    } else {
        if (base::writeFileAtomically(out / str(resources::kDownloadGroupList), list)) {
            *error = QStringLiteral("cannot write %1").arg(listName);
            return -1;
        }
        ++written;
    }
    return written;
}

namespace {

// One cell of a contact sheet. Both sheets are drawn from the same vector, one using whole and the
// other detail.
struct SheetPicture {
    std::string label;
    QImage whole;
    QImage detail;
};

// Lays the pictures out in rows of twelve and saves the sheet, in a format Qt picks from the file
// extension. The result is false if saving fails.
bool drawSheet(const std::vector<SheetPicture>& pictures, bool detail, const fs::path& sheet)
{
    constexpr int kColumns = 12;
    constexpr int kCell = 176;
    constexpr int kPicture = 160;
    constexpr int kLabel = 20;
    constexpr int kMargin = 12;
    // Rounds up so that a part-filled last row gets its space: 142 pictures need 12 rows.
    const int rows = (static_cast<int>(pictures.size()) + kColumns - 1) / kColumns;
    QImage image(kMargin * 2 + kColumns * kCell, kMargin * 2 + rows * (kCell + kLabel), QImage::Format_RGB32);
    image.fill(normalPalette().navy);
    QPainter painter(&image);
    // Qt needs a running QGuiApplication to draw text with fonts.
    QFont font;
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(normalPalette().line);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const int x = kMargin + static_cast<int>(i % kColumns) * kCell;
        const int y = kMargin + static_cast<int>(i / kColumns) * (kCell + kLabel);
        const QImage& picture = detail ? pictures[i].detail : pictures[i].whole;
        // Scales the picture into a square of 160 centred in its cell of 176, which leaves 8
        // pixels on either side. The label starts 2 pixels below.
        painter.drawImage(QRect(x + (kCell - kPicture) / 2, y, kPicture, kPicture), picture);
        painter.drawText(QRect(x, y + kPicture + 2, kCell, kLabel), Qt::AlignHCenter | Qt::AlignTop,
            QString::fromStdString(pictures[i].label));
    }
    painter.end();
    return image.save(QString::fromStdString(sheet.string()));
}

} // namespace

// Decodes the JPEGs out of the built archives, so the sheets show the compressed result and not a
// new drawing. It gives up with false when an archive does not open or an entry is missing.
bool writeTextureSheet(const fs::path& out, const fs::path& sheet)
{
    std::vector<SheetPicture> pictures;
    DataArchive first;
    first.setFiles(out / str(resources::kMainArchiveIndex), out / str(resources::kMainArchiveData));
    if (!first.open(ObbCryptoStreamFactory()))
        return false;
    for (const TextureCategory& category : textureCategories()) {
        const fs::path folder = categoryFolder(out, category);
        DataArchive archive;
        archive.setFiles(folder / indexFile(category), folder / dataFile(category));
        if (!archive.open(ObbCryptoStreamFactory()))
            return false;
        for (int n = 0; n <= category.count; ++n) {
            const std::string file = textureFileName(category, n);
            // Texture 0 of each category is in the main archive, the numbered ones in the
            // category's own.
            const auto bytes = (n == 0 ? first : archive).readEntry(file);
            if (!bytes)
                return false;
            QImage image = QImage::fromData(bytes->data(), static_cast<int>(bytes->size()), "jpg");
            const bool tiled = file.find("_tile.") != std::string::npos;
            // The detail is the corner where four copies of a tiled texture meet.
            const int side = 320;
            // Four full-size copies are shifted so that their common corner lands in the centre.
            // For a 2048 texture they start at -1888 and 160, so the joints run through pixel 160
            // both ways. The inner block ends the painter before the picture is used.
            QImage detail(side, side, QImage::Format_Grayscale8);
            {
                QPainter p(&detail);
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < 2; ++x)
                        p.drawImage(x * image.width() - image.width() + side / 2,
                            y * image.height() - image.height() + side / 2, image);
            }
            if (tiled) {
                // Two by two at half size: any seam runs through the middle.
                QImage twice(image.width() * 2, image.height() * 2, QImage::Format_Grayscale8);
                QPainter p(&twice);
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < 2; ++x)
                        p.drawImage(x * image.width(), y * image.height(), image);
                // The painter has to let go of the image before it is moved from.
                p.end();
                image = std::move(twice);
            }
            pictures.push_back({ textureName(category, n) + (tiled ? " (tiled)" : ""),
                image.scaled(320, 320, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), detail });
        }
    }
    // Puts the second sheet beside the first: sheet.png gets sheet-detail.png.
    fs::path detailSheet = sheet;
    detailSheet.replace_filename(sheet.stem().string() + "-detail" + sheet.extension().string());
    // The detail sheet is drawn only if the first one was saved.
    return drawSheet(pictures, false, sheet) && drawSheet(pictures, true, detailSheet);
}

} // namespace assetbuilder
