#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The manifest of the program's pictures: one row per picture, each naming
/// its size in points and the recipe that draws it. The asset builder renders
/// the rows; the tests hold the code's picture requests against them.
///
/// Row format, whitespace-separated, '#' starting a comment:
///
///     name  WIDTHxHEIGHT  recipe  argument  [highlight] [key=value ...]
///
/// Recipes: "shape" (a shared shape named by the argument), "glyph" (an icon
/// font glyph named by the argument), "button" (a glyph on the round control
/// background) and "svg" (an SVG file of the artwork folder). "highlight" asks
/// for the active state as well, "<name>_highlighted".
///
/// A name may end in the tablet suffix "~ipad": the tablet's own picture of
/// the same name, which the shell's screens take first on a tablet. Its
/// active state is "<name>_highlighted~ipad".
namespace resources {

enum class RecipeKind { KShape, KGlyph, KButton, KSvg, KPhoto };

struct ManifestRow {
    std::string name;
    double width = 0; ///< points
    double height = 0; ///< points
    RecipeKind recipe = RecipeKind::KShape;
    std::string argument;
    bool highlighted = false;
    std::map<std::string, std::string> options;
    int line = 0;
    std::string text; ///< the row as written, for change detection

    /// The resource names the row provides: "<name>.png" and, when
    /// highlighted, "<name>_highlighted.png" (the tablet suffix kept last).
    [[nodiscard]] std::vector<std::string> pictureNames() const;
};

struct Manifest {
    std::vector<ManifestRow> rows;

    /// Every resource name the manifest provides.
    [[nodiscard]] std::vector<std::string> pictureNames() const;
};

/// The rows of a manifest text, or nothing with `error` saying which line is
/// wrong and why. Names are unique and hold only letters, digits, '_' and '-'.
[[nodiscard]] std::optional<Manifest> parseManifest(std::string_view text, std::string* error);

/// The same for a file.
[[nodiscard]] std::optional<Manifest> readManifest(const std::filesystem::path& path, std::string* error);

/// The file the 2× picture of `picture` ("name.png") is stored as: "name@2x.png",
/// or "name@2x~ipad.png" for a tablet picture.
[[nodiscard]] std::string doubleScaleName(std::string_view picture);

} // namespace resources
