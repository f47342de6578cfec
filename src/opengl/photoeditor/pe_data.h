#pragma once

#include <map>
#include <string>

/// A named parameter's value kept as text with the printf conversion that
/// made it ("%s", "%b", "%d", "%u", "%f" or "%lf"), so that one dictionary can
/// hold, copy, step and compare values of any type. Floats and doubles keep
/// two decimals. Plain data: one thread at a time.
class PEData {
public:
    PEData() = default;
    PEData(const std::string& text) : m_text(text) {}
    PEData(const char* text) : m_text(text) {}
    PEData(bool value) { *this = value; }
    PEData(float value) { *this = value; }

    PEData& operator=(const std::string& text);
    PEData& operator=(const char* text);
    PEData& operator=(bool value);
    PEData& operator=(int value);
    PEData& operator=(unsigned int value);
    PEData& operator=(float value);
    PEData& operator=(double value);

    const std::string& text() const { return m_text; }
    const std::string& format() const { return m_format; }

    /// Adds `n` to the value; a truth value becomes a counter ("%d").
    /// Throws PEDataConversionError, leaving the value unchanged, for text
    /// values and for text that does not read as a number.
    PEData& operator+=(int n);
    PEData& operator++() { return *this += 1; }
    /// Compares the value with `n`; throws PEDataConversionError as += does.
    bool operator==(int n) const;

private:
    std::string m_text;
    std::string m_format = "%s";
};

/// Parameter name → value, ordered byte-wise. Looking up an absent name
/// inserts an empty text value.
using PEDataMap = std::map<std::string, PEData>;
