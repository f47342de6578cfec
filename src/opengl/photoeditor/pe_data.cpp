/*
 * Turns values into text tagged with a conversion, and back into numbers for stepping and
 * comparing. Each operator selects the type by the stored format, parses the text and, when
 * stepping, assigns the result so that text and format are renewed together.
 */
#include "opengl/photoeditor/pe_data.h"

#include "opengl/photoeditor/photo_editor_error.h"

#include <cstdio>

namespace {

template <class T>
std::string printed(const char* format, T value)
{
    // Large enough for the longest double: 309 digits, a sign, the point and two decimals.
    char text[512];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Reads the number in the value's own conversion; text after it is ignored.
template <class T>
T parsed(const std::string& text, const std::string& format)
{
    T value{};
    if (std::sscanf(text.c_str(), format.c_str(), &value) != 1)
        throw PEDataConversionError("cannot read \"" + text + "\" as " + format);
    return value;
}

bool truthOf(const std::string& text) { return text == "YES"; }

}  // namespace

PEData& PEData::operator=(const std::string& text)
{
    m_text = text;
    m_format = "%s";
    return *this;
}

PEData& PEData::operator=(const char* text) { return *this = std::string(text ? text : ""); }

PEData& PEData::operator=(bool value)
{
    m_text = value ? "YES" : "NO";
    // Only a tag: truth values are handled before any parsing, so this never reaches printf or
    // scanf.
    m_format = "%b";
    return *this;
}

PEData& PEData::operator=(int value)
{
    m_text = printed("%d", value);
    m_format = "%d";
    return *this;
}

PEData& PEData::operator=(unsigned int value)
{
    m_text = printed("%u", value);
    m_format = "%u";
    return *this;
}

PEData& PEData::operator=(float value)
{
    // Later steps start from the rounded text: 0.333 is kept as 0.33, and adding 1 gives 1.33.
    m_text = printed("%.2f", static_cast<double>(value));
    m_format = "%f";
    return *this;
}

PEData& PEData::operator=(double value)
{
    m_text = printed("%.2lf", value);
    m_format = "%lf";
    return *this;
}

PEData& PEData::operator+=(int n)
{
    if (m_format == "%b")
        return *this = n + (truthOf(m_text) ? 1 : 0);
    // Adding as unsigned avoids signed overflow: 2147483647 plus 1 wraps to -2147483648.
    if (m_format == "%d")
        return *this = static_cast<int>(static_cast<unsigned>(parsed<int>(m_text, m_format)) + static_cast<unsigned>(n));
    if (m_format == "%u")
        return *this = parsed<unsigned>(m_text, m_format) + static_cast<unsigned>(n);
    if (m_format == "%f")
        return *this = parsed<float>(m_text, m_format) + static_cast<float>(n);
    if (m_format == "%lf")
        return *this = parsed<double>(m_text, m_format) + static_cast<double>(n);
    throw PEDataConversionError("cannot step a value of format " + m_format);
}

bool PEData::operator==(int n) const
{
    // Any nonzero n matches YES, so 5 does too.
    if (m_format == "%b")
        return (n != 0) == truthOf(m_text);
    if (m_format == "%d")
        return parsed<int>(m_text, m_format) == n;
    // A negative n wraps, so -1 equals a stored 4294967295.
    if (m_format == "%u")
        return parsed<unsigned>(m_text, m_format) == static_cast<unsigned>(n);
    if (m_format == "%f")
        return parsed<float>(m_text, m_format) == static_cast<float>(n);
    // Compares the rounded value: 2.999 was stored as 3.00 and equals 3.
    if (m_format == "%lf")
        return parsed<double>(m_text, m_format) == static_cast<double>(n);
    throw PEDataConversionError("cannot compare a value of format " + m_format);
}
