#pragma once

#include <string>
#include <string_view>

namespace ui {

enum class FontWeight : int { KLight = 300, KRegular = 400, KMedium = 500, KSemiBold = 600, KBold = 700 };

/// A typeface at a size in points (fractional sizes are kept). Every named
/// font of the screens is set in Inter, at the weight its name suggests;
/// glyph icons come from the Material Design icon font, by ligature name
/// ("close", "undo") or by code point.
class Font {
public:
    Font() = default;
    static Font system(double size, FontWeight weight = FontWeight::KRegular);
    /// A font by the name the screens give it ("NeoSansW1G-Medium",
    /// "Helvetica-Bold" ...): Inter at the weight the name ends in.
    static Font named(std::string_view name, double size);
    static Font icons(double size);

    double size() const { return m_size; }
    FontWeight weight() const { return m_weight; }
    bool isIconFont() const { return m_icons; }
    Font withSize(double size) const;

    /// Ascent plus descent, in points.
    double lineHeight() const;
    double ascent() const;
    double descent() const;
    /// The height of a lower-case letter without ascender, in points.
    double xHeight() const;
    /// The advance of a single line of `text`.
    double width(std::string_view text) const;

    bool operator==(const Font&) const = default;

private:
    double m_size = 17;
    FontWeight m_weight = FontWeight::KRegular;
    bool m_icons = false;
};

}  // namespace ui
