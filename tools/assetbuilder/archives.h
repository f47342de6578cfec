#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "build_state.h"

namespace assetbuilder {

/// Packs the resource archives listed in `<source>/archives.txt`, one per row:
///
///     index-file  data-file  source-folder
///
/// paths relative to the bundle and to the source folder. Every file of the
/// source folder becomes an entry named after it, in name order. An archive is
/// packed again only when one of its files changed. A missing list packs
/// nothing. `builderKey` stands for the packing code. Answers the number of files written, or -1 with `error`
/// set.
int packArchives(const std::filesystem::path& source, const std::filesystem::path& out,
    const QByteArray& builderKey, BuildState& state, int& current, QString* error);

/// Entries of an archive: a name and the bytes stored under it.
using ArchiveEntries = std::vector<std::pair<std::string, QByteArray>>;

/// Writes an enciphered archive of `entries`, making the folders it needs.
/// False, with `error` set, when an entry cannot be stored or a file written.
bool writeArchiveFiles(const ArchiveEntries& entries, const std::filesystem::path& index,
    const std::filesystem::path& data, QString* error);

/// `image` in `format` ("png", "jpg") at `quality`.
QByteArray encodePicture(const QImage& image, const char* format, int quality);

} // namespace assetbuilder
