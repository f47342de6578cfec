/*
 * Converts bytes to base64 text and back, three bytes against four characters. Decoding takes the
 * byte count from the text's length and padding first, and that count bounds every write. The
 * alphabet is the one source for both directions, as the reverse table is computed from it at
 * compile time.
 */
#include "opengl/photoeditor/session/base64.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Entries not set by the loop stay 0, so "=" decodes to the same bits as "A"; only the size
// calculation tells padding from data.
constexpr std::array<std::uint8_t, 256> kDecodeTable = [] {
    std::array<std::uint8_t, 256> table{};
    for (std::uint8_t i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}();

}  // namespace

size_t base64Encode(std::span<const std::uint8_t> data, std::span<char> out)
{
    const size_t n = 4 * ((data.size() + 2) / 3);
    if (data.empty() || out.size() < n)
        return 0;
    size_t o = 0;
    for (size_t i = 0; i < data.size(); i += 3) {
        const std::uint32_t b0 = data[i];
        const std::uint32_t b1 = i + 1 < data.size() ? data[i + 1] : 0;
        const std::uint32_t b2 = i + 2 < data.size() ? data[i + 2] : 0;
        // Missing bytes count as 0. The single byte 0x4D gives the indices 19, 16, 0, 0, thus
        // "TQAA", and the padding step below turns that into "TQ==".
        const std::uint32_t bits = (b0 << 16) | (b1 << 8) | b2;
        out[o++] = kAlphabet[(bits >> 18) & 63];
        out[o++] = kAlphabet[(bits >> 12) & 63];
        out[o++] = kAlphabet[(bits >> 6) & 63];
        out[o++] = kAlphabet[bits & 63];
    }
    if (data.size() % 3 == 1) {
        out[n - 2] = '=';
        out[n - 1] = '=';
    } else if (data.size() % 3 == 2) {
        out[n - 1] = '=';
    }
    return n;
}

size_t base64DecodedSize(std::string_view text)
{
    if (text.size() % 4 != 0 || text.empty())
        return 0;
    // "TQ==" has 4 characters, so 3 bytes less two for the padding: 1.
    size_t n = text.size() / 4 * 3;
    if (text[text.size() - 2] == '=')
        --n;
    if (text[text.size() - 1] == '=')
        --n;
    return n;
}

size_t base64DecodeInto(std::string_view text, std::span<std::uint8_t> out)
{
    if (text.size() % 4 != 0)
        return 0;
    const size_t n = base64DecodedSize(text);
    if (out.size() < n)
        return 0;
    size_t o = 0;
    for (size_t i = 0; i < text.size() && o < n; i += 4) {
        std::uint32_t bits = 0;
        for (size_t k = 0; k < 4; ++k)
            bits = (bits << 6) | kDecodeTable[static_cast<unsigned char>(text[i + k])];
        for (int shift = 16; shift >= 0 && o < n; shift -= 8)
            out[o++] = static_cast<std::uint8_t>((bits >> shift) & 0xff);
    }
    return n;
}

std::optional<std::vector<std::uint8_t>> base64DecodeAlloc(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    // An empty text gives an empty vector, not nullopt.
    std::vector<std::uint8_t> bytes(base64DecodedSize(text));
    base64DecodeInto(text, bytes);
    return bytes;
}
