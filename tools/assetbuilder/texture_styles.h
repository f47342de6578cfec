#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "texture_field.h"

namespace assetbuilder {

/// One row of the texture recipes: the texture's name, the style that draws
/// it, its seed and the style's numbers. Values missing from the row take the
/// style's defaults.
struct TextureRecipe {
    std::string name;
    std::string style;
    std::uint32_t seed = 0;
    std::map<std::string, double> values;
    int line = 0;

    [[nodiscard]] double value(const std::string& key, double fallback) const
    {
        const auto it = values.find(key);
        return it == values.end() ? fallback : it->second;
    }
    [[nodiscard]] int count(const std::string& key, int fallback) const
    {
        return static_cast<int>(std::lround(value(key, fallback)));
    }
};

/// A style draws a relief into the field: only its shape matters, as the
/// builder centres every texture on mid-grey and sets its contrast afterwards.
/// Everything a style draws wraps at the field's edges.
struct TextureStyle {
    const char* name;
    void (*draw)(const TextureRecipe& recipe, Field& field);
};

std::span<const TextureStyle> naturalTextureStyles();
std::span<const TextureStyle> surfaceTextureStyles();

/// The style of that name, or null.
const TextureStyle* findTextureStyle(const std::string& name);

} // namespace assetbuilder
