#pragma once

#include <QHash>
#include <QImage>
#include <QString>

#include <filesystem>
#include <optional>

#include "palette.h"
#include "resources/asset_manifest.h"

namespace assetbuilder {

/// What the recipes draw with besides the row itself.
struct RecipeContext {
    QString iconFontFamily;
    QHash<QString, char32_t> glyphs; ///< icon-font glyph names to code points
    std::filesystem::path artworkFolder;
};

/// Draws `row` at `scale` pixels per point in `palette`, or nothing with
/// `error` set when the row names a shape, glyph or file that does not exist.
[[nodiscard]] std::optional<QImage> renderRow(const resources::ManifestRow& row, double scale,
    const Palette& palette, const RecipeContext& context, QString* error);

/// The glyph names of the icon font's code-point list: lines `"name": hex,`.
[[nodiscard]] QHash<QString, char32_t> parseGlyphCodepoints(const QByteArray& text);

} // namespace assetbuilder
