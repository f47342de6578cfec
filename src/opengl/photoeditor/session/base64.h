#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

/// The standard base64 coding (A–Z, a–z, 0–9, "+", "/", "=" padding, no line
/// breaks) of the binary blocks of session documents.

/// Writes 4 × ((size + 2) / 3) characters, no terminator, and answers that
/// count; 0, writing nothing, for empty data or an output that is too small.
size_t base64Encode(std::span<const std::uint8_t> data, std::span<char> out);

/// Decodes a text whose length is a multiple of 4 and answers the bytes
/// written; 0 when the length is not such a multiple or the output is too
/// small. Characters outside the alphabet count as 0.
size_t base64DecodeInto(std::string_view text, std::span<std::uint8_t> out);

/// The decoded bytes, or nothing for a length that is not a multiple of 4.
std::optional<std::vector<std::uint8_t>> base64DecodeAlloc(std::string_view text);

/// The number of bytes a text of `length` characters holds, given its last two.
size_t base64DecodedSize(std::string_view text);
