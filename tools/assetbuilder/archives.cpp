/*
 * Turns source folders into pairs of archive files, an index and its data, and skips the pairs
 * whose inputs have not changed. The rows of archives.txt are parsed and checked first; each row's
 * folder is then read, hashed into a key, compared with the build state and, if stale, written. A
 * second entry point writes one pair from entries already in memory, without key or state, and a
 * small helper encodes an image to bytes. Failures put a message in `*error`, so the pointer must
 * be valid.
 */
#include "archives.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageWriter>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <vector>

#include "base/files.h"
#include "resources/crypto_stream.h"
#include "resources/data_archive.h"

namespace assetbuilder {
namespace {

// The paths stay relative here: `index` and `data` are later joined to the output folder, `folder`
// to the source folder. `line` counts from 1, for error messages.
struct ArchiveRow {
    QString index;
    QString data;
    QString folder;
    int line = 0;
};

// Tests the path part by part, so "a/../b" is refused although it would end up inside, while
// "a..b" passes.
bool isRelativeInside(const QString& path)
{
    const std::filesystem::path p(path.toStdString());
    return p.is_relative() && std::none_of(p.begin(), p.end(), [](const auto& part) { return part == ".."; });
}

// A missing list gives no rows and is no error; an empty optional means that `*error` was set.
std::optional<std::vector<ArchiveRow>> readRows(const std::filesystem::path& list, QString* error)
{
    std::vector<ArchiveRow> rows;
    QFile file(QString::fromStdString(list.string()));
    if (!file.exists())
        return rows;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(file.fileName());
        return std::nullopt;
    }
    int number = 0;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        // Counted before blank and comment lines are skipped, so the number matches the one in a
        // text editor.
        ++number;
        const QString line
            = QString::fromUtf8(raw.left(raw.indexOf('#') < 0 ? raw.size() : raw.indexOf('#')));
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        if (words.size() != 3 || !std::all_of(words.begin(), words.end(), isRelativeInside)) {
            *error = QStringLiteral(
                "archives.txt line %1: a row is an index file, a data file and a source folder, "
                "all relative and inside their folders")
                         .arg(number);
            return std::nullopt;
        }
        rows.push_back({ words[0], words[1], words[2], number });
    }
    return rows;
}

} // namespace

// Returns the number of files written, two for each row, or -1 at the first failure; pairs written
// before that stay on disk. `current` grows by two for each row left as it is.
int packArchives(const std::filesystem::path& source, const std::filesystem::path& out,
    const QByteArray& builderKey, BuildState& state, int& current, QString* error)
{
    const auto rows = readRows(source / "archives.txt", error);
    if (!rows)
        return -1;
    int made = 0;
    for (const ArchiveRow& row : *rows) {
        const auto folder = source / row.folder.toStdString();
        std::vector<std::filesystem::path> files;
        std::error_code listing;
        for (const auto& entry : std::filesystem::directory_iterator(folder, listing))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        if (listing) {
            *error = QStringLiteral("archives.txt line %1: cannot list %2").arg(row.line).arg(row.folder);
            return -1;
        }
        // Directory order is unspecified; without the sort the same files could give another key
        // and another entry order.
        std::sort(files.begin(), files.end());

        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(builderKey);
        std::vector<std::pair<std::string, std::vector<std::uint8_t>>> entries;
        for (const auto& file : files) {
            auto bytes = base::readFile(file);
            if (!bytes) {
                *error = QStringLiteral("cannot read %1").arg(QString::fromStdString(file.string()));
                return -1;
            }
            const std::string name = file.filename().string();
            // Name and size, each closed by a zero byte, mark where a file's bytes begin and end:
            // a 3-byte file "a" feeds a, 0, 3 as a digit, 0, then its bytes.
            hash.addData(QByteArray::fromStdString(name + '\0' + std::to_string(bytes->size()) + '\0'));
            hash.addData(QByteArrayView(bytes->data(), static_cast<qsizetype>(bytes->size())));
            // The move empties `bytes`, so it has to follow the hashing.
            entries.emplace_back(name, std::move(*bytes));
        }
        const QByteArray key = hash.result().toHex().left(32);
        state.record(row.index, key);
        state.record(row.data, key);
        // The pair shares one key, and if either file is stale both are rewritten.
        if (state.isCurrent(row.index, key, out) && state.isCurrent(row.data, key, out)) {
            current += 2;
            continue;
        }
        resources::DataArchiveWriter writer;
        for (const auto& [name, bytes] : entries)
            if (!writer.add(name, bytes)) {
                *error = QStringLiteral("%1: the entry name %2 cannot be stored")
                             .arg(row.folder, QString::fromStdString(name));
                return -1;
            }
        const auto indexPath = out / row.index.toStdString();
        const auto dataPath = out / row.data.toStdString();
        std::error_code made_dirs;
        std::filesystem::create_directories(indexPath.parent_path(), made_dirs);
        std::filesystem::create_directories(dataPath.parent_path(), made_dirs);
        // The result converts to true on failure.
        if (const auto written = writer.write(indexPath, dataPath, ObbCryptoStreamFactory())) {
            *error = QStringLiteral("cannot write %1: %2")
                         .arg(row.data, QString::fromStdString(written.message()));
            return -1;
        }
        made += 2;
    }
    return made;
}

bool writeArchiveFiles(const ArchiveEntries& entries, const std::filesystem::path& index,
    const std::filesystem::path& data, QString* error)
{
    resources::DataArchiveWriter writer;
    for (const auto& [name, bytes] : entries)
        if (!writer.add(name,
                std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                    static_cast<std::size_t>(bytes.size())))) {
            *error = QStringLiteral("cannot store %1").arg(QString::fromStdString(name));
            return false;
        }
    std::error_code ignored;
    std::filesystem::create_directories(index.parent_path(), ignored);
    std::filesystem::create_directories(data.parent_path(), ignored);
    if (const auto written = writer.write(index, data, ObbCryptoStreamFactory())) {
        *error = QStringLiteral("cannot write %1: %2")
                     .arg(QString::fromStdString(data.string()), QString::fromStdString(written.message()));
        return false;
    }
    return true;
}

QByteArray encodePicture(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

} // namespace assetbuilder
