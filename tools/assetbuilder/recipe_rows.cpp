/*
 * Turns a text file of recipe rows into a list, in file order, taking one line at a time: cut the
 * comment, split into words, check, store. The first bad row ends the reading with nothing but an
 * error text, so a caller never gets part of a list. The caller decides through knownStyle which
 * styles exist, and must pass an error string that is not null.
 */
#include "recipe_rows.h"

#include <set>

#include "base/files.h"

namespace assetbuilder {

std::optional<std::vector<TextureRecipe>> readRecipeRows(const std::filesystem::path& file,
    const std::function<bool(const std::string&)>& knownStyle, std::string* error)
{
    const auto bytes = base::readFile(file);
    if (!bytes) {
        *error = "cannot read " + file.string();
        return std::nullopt;
    }
    const std::string fileName = file.filename().string();
    std::vector<TextureRecipe> recipes;
    std::set<std::string> names;
    const std::string text(bytes->begin(), bytes->end());
    std::size_t start = 0;
    // Blank and comment lines are counted too, so the numbers in errors match the file. A last
    // line without a newline is still read, and an empty file gives an empty list.
    for (int line = 1; start < text.size(); ++line) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string row = text.substr(start, end - start);
        start = end + 1;
        if (const auto hash = row.find('#'); hash != std::string::npos)
            row.resize(hash);
        std::vector<std::string> words;
        for (std::size_t p = 0; p < row.size();) {
            // The carriage return counts as a separator, so files with Windows line ends read the
            // same.
            const std::size_t q = row.find_first_of(" \t\r", p);
            const std::size_t stop = q == std::string::npos ? row.size() : q;
            if (stop > p)
                words.push_back(row.substr(p, stop - p));
            p = stop + 1;
        }
        if (words.empty())
            continue;
        auto bad = [&](const std::string& why) {
            *error = fileName + " line " + std::to_string(line) + ": " + why;
            return std::nullopt;
        };
        if (words.size() < 3)
            return bad("a row is a name, a style, a seed and key=value numbers");
        TextureRecipe recipe;
        recipe.name = words[0];
        recipe.style = words[1];
        recipe.line = line;
        char* rest = nullptr;
        recipe.seed = static_cast<std::uint32_t>(std::strtoul(words[2].c_str(), &rest, 10));
        if (*rest != '\0')
            return bad("the seed is not a number");
        if (!knownStyle(recipe.style))
            return bad("no style is named " + recipe.style);
        for (std::size_t w = 3; w < words.size(); ++w) {
            const auto equals = words[w].find('=');
            if (equals == std::string::npos || equals == 0)
                return bad("expected key=value, not " + words[w]);
            const std::string value = words[w].substr(equals + 1);
            const double number = std::strtod(value.c_str(), &rest);
            // strtod reads an empty text as 0 with nothing left over, so "size=" needs its own
            // check; "size=2x" is refused because "x" remains.
            if (value.empty() || *rest != '\0')
                return bad(value + " is not a number");
            // A key given twice in a row keeps its last number.
            recipe.values[words[w].substr(0, equals)] = number;
        }
        if (!names.insert(recipe.name).second)
            return bad(recipe.name + " has two rows");
        recipes.push_back(std::move(recipe));
    }
    return recipes;
}

} // namespace assetbuilder
