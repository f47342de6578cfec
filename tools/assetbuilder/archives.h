#pragma once

#include <QString>

#include <filesystem>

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

} // namespace assetbuilder
