#pragma once

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "raw/rawdec_context.h"

/// Small readers shared by the metadata parsers.
namespace parse_helpers {

/// More entries than this in one directory mean a corrupt file.
inline constexpr int kMaxDirectoryEntries = 512;

inline bool startsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

/// Fills the tone curve from `len` 16-bit values, the last repeated to the end.
inline void linearTable(rawdec_context& ctx, unsigned len)
{
    const unsigned n = std::min(len, 0x1000u);
    if (!n)
        return;
    rawdec_read_u16_array(ctx, ctx.curve.data(), static_cast<int>(n));
    for (unsigned i = n; i < 0x1000; ++i)
        ctx.curve[i] = ctx.curve[n - 1];
    ctx.maximum = ctx.curve[0xFFF];
}

/// Reads a short text line of the stream, at most `size` - 1 characters.
inline std::string readLine(rawdec_context& ctx, int size)
{
    std::string line;
    while (static_cast<int>(line.size()) < size - 1) {
        const int c = ctx.stream.getc();
        if (c < 0)
            break;
        line.push_back(static_cast<char>(c));
        if (c == '\n')
            break;
    }
    return line;
}

/// Reads one number in text form, as the Leaf packets hold them.
inline bool scanNumber(rawdec_context& ctx, double* value)
{
    std::string text;
    int c;
    do {
        c = ctx.stream.getc();
    } while (c == ' ' || c == '\t' || c == '\n' || c == '\r');
    while (c >= 0 && (std::isdigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E') && text.size() < 40) {
        text.push_back(static_cast<char>(c));
        c = ctx.stream.getc();
    }
    if (c >= 0)
        ctx.stream.seek(-1, SEEK_CUR);
    if (text.empty())
        return false;
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    return end && end != text.c_str();
}

}  // namespace parse_helpers
