// The asset builder: renders every picture of the manifest at 1× and 2× (with
// the highlighted states), and packs and enciphers the shader sources and the
// resource archives, into the bundle folder the program reads. Incremental: only what changed is made
// again. Repeatable: the same sources always give the same bytes.
//
//   brelvo-assetbuilder --source DIR --out DIR [--icon-font FILE] [--icon-codepoints FILE] [--sheet FILE]
//       [--texture-sheet FILE] [--frame-sheet FILE [--sheet-photo FILE]]

#include <QBuffer>
#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>

#include <cstdio>
#include <map>

#include "archives.h"
#include "base/files.h"
#include "build_state.h"
#include "recipes.h"
#include "resources/asset_manifest.h"
#include "resources/shader_pack.h"
#include "sheet.h"
#include "effect_images.h"
#include "frames_build.h"
#include "textures_build.h"

namespace {

using namespace assetbuilder;

// Each picture name gives one file per scale. The values are compared exactly with 1.0 later on,
// so 1.0 must stay a plain literal here.
constexpr double kScales[] = { 1.0, 2.0 };

// The parsed command line. parseOptions fills it by position, so the order of the fields must
// match the order of the values there; swapping two fields would compile and mix up the paths.
struct Options {
    QString source;
    QString out;
    QString iconFont;
    QString iconCodepoints;
    QString sheet;
    QString textureSheet;
    QString frameSheet;
    QString sheetPhoto;
};

// The tally printed at the end. The archive, texture, effect image and frame builders raise
// current by reference but answer their made count as a return value, which main adds.
struct Counts {
    int made = 0;
    int current = 0;
};

// Ends the process with status 1 and does not return. Callers rely on that: buildPictures, for
// one, dereferences its image straight after the check. std::exit does not unwind main's locals,
// and main's own save of the build state is not reached.
void fail(const QString& message)
{
    std::fprintf(stderr, "brelvo-assetbuilder: %s\n", qPrintable(message));
    std::exit(1);
}

std::filesystem::path toPath(const QString& s)
{
    return std::filesystem::path(s.toStdString());
}

// An unreadable file stops the build, while an empty one gives empty bytes. rowKey reads artwork
// through this, so a missing picture source is reported before anything of that row is drawn.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(path));
    return file.readAll();
}

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(0); // for PNG: the strongest compression
    // The conversion hands the encoder 8-bit pixels with plain, not premultiplied, alpha, whatever
    // format the picture was painted in.
    if (!writer.write(image.convertToFormat(QImage::Format_ARGB32)))
        fail(QStringLiteral("cannot encode a picture: %1").arg(writer.errorString()));
    return bytes;
}

void writeOutput(const std::filesystem::path& folder, const QString& name, const QByteArray& bytes)
{
    const auto error = base::writeFileAtomically(folder / name.toStdString(),
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (error)
        fail(QStringLiteral("cannot write %1: %2").arg(name, QString::fromStdString(error.message())));
}

// Answers options whose first four paths are not empty. The sheet paths may be empty, which means
// that the sheet is not wanted.
Options parseOptions(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Builds the pictures and packed shaders of the program's bundle."));
    parser.addHelpOption();
    const QCommandLineOption source(
        "source", "Folder of the asset sources (manifest, artwork, shaders).", "dir");
    const QCommandLineOption out("out", "Bundle folder to build into.", "dir");
    QCommandLineOption font("icon-font", "The icon font file.", "file");
    QCommandLineOption codepoints("icon-codepoints", "The icon font's list of glyph names.", "file");
    const QCommandLineOption sheet(
        "sheet", "Also draw a contact sheet of every picture into this PNG.", "file");
    const QCommandLineOption textureSheet(
        "texture-sheet", "Also draw every texture, small, into this PNG.", "file");
    const QCommandLineOption frameSheet(
        "frame-sheet", "Also draw every frame on a square, a wide and a tall photo into this PNG.", "file");
    const QCommandLineOption sheetPhoto("sheet-photo", "The photo the frame sheet frames.", "file");
    // The two defaults are compiled in, so the icon options may be left off the command line
    // unless those defaults are empty, which the check below catches.
    font.setDefaultValue(QStringLiteral(BRELVO_ICON_FONT));
    codepoints.setDefaultValue(QStringLiteral(BRELVO_ICON_CODEPOINTS));
    parser.addOptions({ source, out, font, codepoints, sheet, textureSheet, frameSheet, sheetPhoto });
    // For --help or an unknown option this call prints its text and ends the program itself.
    parser.process(app);
    Options options { parser.value(source), parser.value(out), parser.value(font), parser.value(codepoints),
        parser.value(sheet), parser.value(textureSheet), parser.value(frameSheet), parser.value(sheetPhoto) };
    if (options.source.isEmpty() || options.out.isEmpty() || options.iconFont.isEmpty()
        || options.iconCodepoints.isEmpty())
        fail(QStringLiteral("--source, --out, --icon-font and --icon-codepoints are needed"));
    return options;
}

// Registers the icon font with Qt and gathers what renderRow needs. The hash of the font file
// comes back through fontKey, to go into the keys of the rows that depend on it.
RecipeContext loadContext(const Options& options, QByteArray& fontKey)
{
    const QByteArray font = fileBytes(options.iconFont);
    const int id = QFontDatabase::addApplicationFontFromData(font);
    // Qt answers -1 for data it cannot load. The family list is checked too because its first
    // entry is taken below, and front() on an empty list is undefined.
    if (id < 0 || QFontDatabase::applicationFontFamilies(id).isEmpty())
        fail(QStringLiteral("%1 is not a font").arg(options.iconFont));
    RecipeContext context;
    context.iconFontFamily = QFontDatabase::applicationFontFamilies(id).front();
    context.glyphs = parseGlyphCodepoints(fileBytes(options.iconCodepoints));
    if (context.glyphs.isEmpty())
        fail(QStringLiteral("%1 names no glyphs").arg(options.iconCodepoints));
    context.artworkFolder = toPath(options.source) / "artwork";
    fontKey = QCryptographicHash::hash(font, QCryptographicHash::Sha256);
    return context;
}

/// The builder's own program: a change in how pictures are drawn makes every
/// picture anew.
const QByteArray& builderKey()
{
    // Read and hashed once, at the first call. applicationFilePath needs the application object,
    // so nothing may call this before main has made it.
    static const QByteArray key = QCryptographicHash::hash(
        fileBytes(QCoreApplication::applicationFilePath()), QCryptographicHash::Sha256);
    return key;
}

/// The inputs a row's pictures are made from, hashed.
QByteArray rowKey(const resources::ManifestRow& row, const RecipeContext& context, const QByteArray& fontKey)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(builderKey());
    hash.addData(QByteArray::fromStdString(row.text));
    // Only the input that the kind of row uses is added: an edited SVG remakes the rows that name
    // it, and a new font leaves SVG, photo and shape rows alone. Shapes are drawn by the program
    // itself, which builderKey already covers.
    if (row.recipe == resources::RecipeKind::KSvg)
        hash.addData(fileBytes(QString::fromStdString((context.artworkFolder / row.argument).string())));
    else if (row.recipe == resources::RecipeKind::KPhoto)
        hash.addData(
            fileBytes(QString::fromStdString((context.artworkFolder.parent_path() / "guide" / row.argument).string())));
    else if (row.recipe != resources::RecipeKind::KShape)
        hash.addData(fontKey);
    // The digest has 64 hex digits; the first 32 are kept as the key.
    return hash.result().toHex().left(32);
}

// Goes through rows, then picture names, then scales, and draws only what the state does not hold
// as current. A row with two picture names gives 2 x 2 = 4 files.
void buildPictures(const resources::Manifest& manifest, const RecipeContext& context,
    const QByteArray& fontKey, const std::filesystem::path& out, BuildState& state, Counts& counts)
{
    for (const auto& row : manifest.rows) {
        const QByteArray baseKey = rowKey(row, context, fontKey);
        const auto pictures = row.pictureNames();
        for (std::size_t variant = 0; variant < pictures.size(); ++variant) {
            // The first name of a row is its normal look and any later one the highlighted look,
            // so the order of pictureNames matters.
            const Palette palette = variant == 0 ? normalPalette() : highlightedPalette();
            for (const double scale : kScales) {
                const std::string file
                    = scale == 1.0 ? pictures[variant] : resources::doubleScaleName(pictures[variant]);
                const QString output = QString::fromStdString(file);
                // The scale is appended as "1" or "2". The two looks of a row share a key at the
                // same scale; they are told apart by the output name it is recorded under.
                const QByteArray key = baseKey + QByteArray::number(scale);
                // Recorded before the check, so that pictures which are skipped as current are
                // also known as outputs of this run.
                state.record(output, key);
                if (state.isCurrent(output, key, out)) {
                    ++counts.current;
                    continue;
                }
                QString error;
                const auto image = renderRow(row, scale, palette, context, &error);
                if (!image)
                    fail(QStringLiteral("manifest line %1 (%2): %3")
                             .arg(row.line)
                             .arg(QString::fromStdString(row.name), error));
                writeOutput(out, output, pngBytes(*image));
                ++counts.made;
            }
        }
    }
}

/// The shader files of one packed set: those of `folders` under the shader
/// folder, by file name.
std::map<std::string, std::string> shaderSources(const QDir& shaders, const QStringList& folders)
{
    std::map<std::string, std::string> sources;
    for (const QString& folder : folders) {
        const QDir dir(shaders.filePath(folder));
        for (const QFileInfo& info : dir.entryInfoList(QDir::Files, QDir::Name)) {
            const auto name = info.fileName().toStdString();
            // Sources are keyed by bare file name, without their folder, so "static/blur.frag" and
            // "common/blur.frag" would clash in one set. Stopping here keeps one from silently
            // replacing the other.
            if (sources.contains(name))
                fail(QStringLiteral("two shader files are named %1").arg(info.fileName()));
            sources[name] = fileBytes(info.filePath()).toStdString();
        }
    }
    return sources;
}

// Packs one set into an index file and a data file that belong together: both carry the same key,
// and if either is out of date both are written again. That is why the counts move by two.
void packShaderSet(const std::map<std::string, std::string>& sources, std::string_view indexFile,
    std::string_view dataFile, const std::filesystem::path& out, BuildState& state, Counts& counts)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(builderKey());
    for (const auto& [name, source] : sources) {
        // Name and length go in before the text, each closed by a zero byte, so moving text from
        // the end of one file to the start of the next changes the key. The map is sorted by name,
        // which keeps the key independent of the folder order.
        hash.addData(QByteArray::fromStdString(name + '\0' + std::to_string(source.size()) + '\0'));
        hash.addData(QByteArray::fromStdString(source));
    }
    const QByteArray key = hash.result().toHex().left(32);
    const QString index = QString::fromLatin1(indexFile.data(), static_cast<qsizetype>(indexFile.size()));
    const QString data = QString::fromLatin1(dataFile.data(), static_cast<qsizetype>(dataFile.size()));
    state.record(index, key);
    state.record(data, key);
    if (state.isCurrent(index, key, out) && state.isCurrent(data, key, out)) {
        counts.current += 2;
        return;
    }
    if (const auto error
        = resources::writeShaderSources(out, indexFile, dataFile, resources::packShaderSources(sources)))
        fail(QStringLiteral("cannot write the shaders: %1").arg(QString::fromStdString(error.message())));
    counts.made += 2;
}

// Since the common sources are hashed into both sets, an edit there rebuilds all four files, while
// an edit under static or dynamic rebuilds two.
void packShaders(const Options& options, const std::filesystem::path& out, BuildState& state, Counts& counts)
{
    // shaders/static/ holds the static programs' sources, shaders/dynamic/ the
    // dynamic sets'; shaders/common/ goes into both, so that either may include it.
    const QDir shaders(QDir(options.source).filePath(QStringLiteral("shaders")));
    packShaderSet(shaderSources(shaders, { QStringLiteral("static"), QStringLiteral("common") }),
        resources::kStaticShaderIndexFile, resources::kStaticShaderDataFile, out, state, counts);
    packShaderSet(shaderSources(shaders, { QStringLiteral("dynamic"), QStringLiteral("common") }),
        resources::kDynamicShaderIndexFile, resources::kDynamicShaderDataFile, out, state, counts);
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform when the application object is made, so this must come first. The
    // offscreen platform lets the builder run without a display; a value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const Options options = parseOptions(app);

    std::string error;
    // Read before the output folder is touched, so a bad manifest leaves an existing bundle as it
    // was.
    const auto manifest = resources::readManifest(toPath(options.source) / "manifest.txt", &error);
    if (!manifest)
        fail(QStringLiteral("manifest.txt: %1").arg(QString::fromStdString(error)));

    const auto out = toPath(options.out);
    std::error_code made;
    std::filesystem::create_directories(out, made);
    if (made)
        fail(QStringLiteral("cannot create %1").arg(options.out));

    QByteArray fontKey;
    const RecipeContext context = loadContext(options, fontKey);
    // The state lies inside the bundle folder, so each --out folder has its own record of what is
    // current.
    BuildState state(out / ".assetbuilder-state");
    Counts counts;
    buildPictures(*manifest, context, fontKey, out, state, counts);
    packShaders(options, out, state, counts);
    QString archiveError;
    const int archives
        = packArchives(toPath(options.source), out, builderKey(), state, counts.current, &archiveError);
    // A negative count means failure, with the reason in archiveError. The three builders below
    // follow the same rule and share that string.
    if (archives < 0)
        fail(archiveError);
    counts.made += archives;
    const int textures = buildTextures(toPath(options.source), out, state, counts.current, &archiveError);
    if (textures < 0)
        fail(archiveError);
    counts.made += textures;
    const int effectImages = buildEffectImages(toPath(options.source), out, builderKey(), state, counts.current, &archiveError);
    if (effectImages < 0)
        fail(archiveError);
    counts.made += effectImages;
    const int frames = buildFrames(toPath(options.source), out, state, counts.current, &archiveError);
    if (frames < 0)
        fail(archiveError);
    counts.made += frames;
    // Must stay after all the builders: the names answered here are deleted from the bundle, and
    // outputs not yet recorded could be among them. A file that cannot be removed does not stop
    // the build.
    for (const QString& stale : state.staleOutputs())
        std::filesystem::remove(out / stale.toStdString(), made);
    if (!state.save())
        fail(QStringLiteral("cannot write the build state"));

    // The sheets are made from the bundle folder, so they come after the build. The state is
    // already saved by then, and a sheet that cannot be written does not cost the next run its
    // up-to-date files.
    if (!options.sheet.isEmpty() && !writeContactSheet(*manifest, out, toPath(options.sheet)))
        fail(QStringLiteral("cannot write %1").arg(options.sheet));
    if (!options.textureSheet.isEmpty() && !writeTextureSheet(out, toPath(options.textureSheet)))
        fail(QStringLiteral("cannot write %1").arg(options.textureSheet));
    if (!options.frameSheet.isEmpty()
        && !writeFrameSheet(toPath(options.source), out, toPath(options.frameSheet), toPath(options.sheetPhoto)))
        fail(QStringLiteral("cannot write %1").arg(options.frameSheet));
    std::printf("brelvo-assetbuilder: %d files made, %d up to date\n", counts.made, counts.current);
    return 0;
}
