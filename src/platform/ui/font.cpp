/*
 * Describes fonts by size, weight and an icon flag, and turns them into Qt fonts for measuring.
 * `toQt` enlarges the size by `kFontOversampling`, so each metric here divides by the same factor
 * to get back to points. Other users of `toQt` must allow for that scale too.
 */
#include "platform/ui/font.h"

#include "platform/ui/font_qt.h"

#include <QFontMetricsF>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace ui {

namespace {

constexpr const char* kTextFamily = "Inter";
constexpr const char* kIconFamily = "Material Icons";

// `word` must be lower case, since only `name` is lowered. The `unsigned char` parameter keeps
// bytes above 127 valid for `std::tolower`.
bool containsWord(std::string_view name, std::string_view word)
{
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return lower.find(word) != std::string::npos;
}

}  // namespace

Font Font::system(double size, FontWeight weight)
{
    Font font;
    font.m_size = size;
    font.m_weight = weight;
    return font;
}

Font Font::named(std::string_view name, double size)
{
    FontWeight weight = FontWeight::KRegular;
    // Only the weight is read from the name; the family is dropped. This test must precede the one
    // for "bold", which "semibold" also contains.
    if (containsWord(name, "semibold") || containsWord(name, "demi"))
        weight = FontWeight::KSemiBold;
    else if (containsWord(name, "bold") || containsWord(name, "heavy") || containsWord(name, "black"))
        weight = FontWeight::KBold;
    else if (containsWord(name, "medium"))
        weight = FontWeight::KMedium;
    else if (containsWord(name, "light") || containsWord(name, "thin"))
        weight = FontWeight::KLight;
    return system(size, weight);
}

Font Font::icons(double size)
{
    Font font;
    font.m_size = size;
    font.m_icons = true;
    return font;
}

Font Font::withSize(double size) const
{
    Font font = *this;
    font.m_size = size;
    return font;
}

QFont toQt(const Font& font)
{
    QFont qfont(QString::fromLatin1(font.isIconFont() ? kIconFamily : kTextFamily));
    // Qt takes whole pixel sizes above 0, hence the rounding and the minimum of 1. Enlarging first
    // keeps fractions: with a factor of 4, size 12.3 would become 49 pixels, or 12.25 points.
    qfont.setPixelSize(std::max(1, static_cast<int>(std::lround(font.size() * kFontOversampling))));
    // The number is passed on unchanged, so `FontWeight` values must lie on Qt's weight scale.
    qfont.setWeight(static_cast<QFont::Weight>(static_cast<int>(font.weight())));
    qfont.setHintingPreference(QFont::PreferNoHinting);
    qfont.setStyleStrategy(QFont::PreferAntialias);
    return qfont;
}

double Font::lineHeight() const { return QFontMetricsF(toQt(*this)).height() / kFontOversampling; }

double Font::ascent() const { return QFontMetricsF(toQt(*this)).ascent() / kFontOversampling; }

double Font::descent() const { return QFontMetricsF(toQt(*this)).descent() / kFontOversampling; }

double Font::xHeight() const { return QFontMetricsF(toQt(*this)).xHeight() / kFontOversampling; }

double Font::width(std::string_view text) const
{
    const QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
    return QFontMetricsF(toQt(*this)).horizontalAdvance(s) / kFontOversampling;
}

}  // namespace ui
