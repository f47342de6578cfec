/*
 * Parses the picture manifest into rows and derives the file names those rows provide. Text is
 * taken line by line: the comment is cut off, the rest is split into words, parseRow checks them
 * and fills one row, and the row's picture names are held against those of earlier rows. The first
 * problem ends the parse with no manifest at all, and its message carries the line number. Nothing
 * here keeps state between calls.
 */
#include "resources/asset_manifest.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <sstream>

#include "base/files.h"

namespace resources {
namespace {

constexpr std::pair<std::string_view, RecipeKind> kRecipes[] = {
    { "shape", RecipeKind::KShape },
    { "glyph", RecipeKind::KGlyph },
    { "button", RecipeKind::KButton },
    { "svg", RecipeKind::KSvg },
    { "photo", RecipeKind::KPhoto },
};

// Pictures of more than this many points on a side are not controls.
constexpr double kLargestSide = 2048;

constexpr std::string_view kTabletSuffix = "~ipad";

bool isNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

/// Letters, digits, '_' and '-', with the tablet suffix allowed at the end.
bool isValidName(std::string_view name)
{
    if (name.ends_with(kTabletSuffix))
        name.remove_suffix(kTabletSuffix.size());
    // A name that was just "~ipad" is empty by now and is refused.
    return !name.empty() && std::all_of(name.begin(), name.end(), isNameCharacter);
}

std::optional<double> parseLength(std::string_view token)
{
    double value = 0;
    const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    // The whole token has to be a number, so "12pt" fails. Writing !(value > 0) instead of value
    // <= 0 also turns away NaN; exactly 2048 still passes.
    if (ec != std::errc() || ptr != token.data() + token.size() || !(value > 0) || value > kLargestSide)
        return std::nullopt;
    return value;
}

// Answers the problem as text, or nothing when the row is good. Fields are filled as they are
// checked, so after a problem the row is only partly set.
std::optional<std::string> parseRow(const std::vector<std::string>& tokens, ManifestRow& row)
{
    if (tokens.size() < 4)
        return "a row needs a name, a size, a recipe and its argument";
    row.name = tokens[0];
    if (!isValidName(row.name))
        return "the name \"" + row.name + "\" may hold only letters, digits, '_' and '-', and end in \"~ipad\"";
    // Splits at the first 'x': "64x32" gives 64 and 32, while "64x32x2" leaves "32x2" for the
    // height and fails.
    const auto cross = tokens[1].find('x');
    const auto width = cross == std::string::npos ? std::nullopt
                                                  : parseLength(std::string_view(tokens[1]).substr(0, cross));
    const auto height = cross == std::string::npos
        ? std::nullopt
        : parseLength(std::string_view(tokens[1]).substr(cross + 1));
    if (!width || !height)
        return "the size \"" + tokens[1] + "\" is not WIDTHxHEIGHT in points";
    row.width = *width;
    row.height = *height;
    const auto* recipe = std::find_if(std::begin(kRecipes), std::end(kRecipes),
        [&](const auto& entry) { return entry.first == tokens[2]; });
    if (recipe == std::end(kRecipes))
        return "unknown recipe \"" + tokens[2] + "\"";
    row.recipe = recipe->second;
    row.argument = tokens[3];
    for (std::size_t i = 4; i < tokens.size(); ++i) {
        // The first '=' separates key from value, so "a=b=c" stores "b=c" under "a", and a
        // repeated key keeps its last value. "highlight=1" becomes an ordinary option and does not
        // set highlighted.
        const auto equals = tokens[i].find('=');
        if (tokens[i] == "highlight")
            row.highlighted = true;
        else if (equals != std::string::npos && equals > 0)
            row.options[tokens[i].substr(0, equals)] = tokens[i].substr(equals + 1);
        else
            return "unknown flag \"" + tokens[i] + "\"";
    }
    return std::nullopt;
}

} // namespace

std::vector<std::string> ManifestRow::pictureNames() const
{
    std::string_view stem = name;
    std::string_view suffix;
    if (stem.ends_with(kTabletSuffix)) {
        stem.remove_suffix(kTabletSuffix.size());
        suffix = kTabletSuffix;
    }
    std::vector<std::string> names { name + ".png" };
    if (highlighted)
        names.push_back(std::string(stem) + "_highlighted" + std::string(suffix) + ".png");
    return names;
}

std::vector<std::string> Manifest::pictureNames() const
{
    std::vector<std::string> names;
    for (const ManifestRow& row : rows)
        for (auto& picture : row.pictureNames())
            names.push_back(std::move(picture));
    return names;
}

std::optional<Manifest> parseManifest(std::string_view text, std::string* error)
{
    Manifest manifest;
    // Holds picture file names, not row names, so a highlighted row "play" also collides with a
    // row named "play_highlighted".
    std::set<std::string, std::less<>> seen;
    std::istringstream lines { std::string(text) };
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string content = line.substr(0, line.find('#'));
        std::istringstream words(content);
        std::vector<std::string> tokens;
        for (std::string word; words >> word;)
            tokens.push_back(word);
        if (tokens.empty())
            continue;
        ManifestRow row;
        row.line = number;
        // Stops before any '#', so rewording a comment does not change it.
        row.text = content;
        auto problem = parseRow(tokens, row);
        // Once a problem is set, the test below skips the insertion, so the message from parseRow
        // or the first duplicate is the one reported.
        for (const auto& picture : row.pictureNames())
            if (!problem && !seen.insert(picture).second)
                problem = "\"" + picture + "\" is made by an earlier row";
        if (problem) {
            if (error)
                *error = "line " + std::to_string(number) + ": " + *problem;
            return std::nullopt;
        }
        manifest.rows.push_back(std::move(row));
    }
    return manifest;
}

std::optional<Manifest> readManifest(const std::filesystem::path& path, std::string* error)
{
    const auto bytes = base::readFile(path);
    if (!bytes) {
        if (error)
            *error = "cannot read " + path.string();
        return std::nullopt;
    }
    return parseManifest(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), error);
}

// For "play~ipad.png" the dot is at 9 and moves back 5 to 4, which gives "play@2x~ipad.png". A
// name without a dot is treated as ending where its extension would begin, so "play" gives
// "play@2x".
std::string doubleScaleName(std::string_view picture)
{
    auto dot = picture.rfind('.');
    if (dot == std::string_view::npos)
        dot = picture.size();
    // The scale comes before the tablet suffix, as the screens look it up.
    if (picture.substr(0, dot).ends_with(kTabletSuffix))
        dot -= kTabletSuffix.size();
    return std::string(picture.substr(0, dot)) + "@2x" + std::string(picture.substr(dot));
}

} // namespace resources
