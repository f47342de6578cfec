#pragma once

#include <cstdint>
#include <string_view>

/// The keys of the packed resource formats. They are format constants, not
/// secrets: enciphering only keeps the packed files from reading as plain text,
/// and anybody with the program has them. Any values work for files packed with
/// the same values, so these are plainly made up. The asset builder and the
/// engine both take them from here.
namespace resources {

/// Key string of archive indexes: 32 lower-case hexadecimal characters whose
/// ASCII bytes are the 32 key bytes.
inline constexpr std::string_view kArchiveIndexKey = "0123456789abcdef0123456789abcdef";

/// The byte with which every archive entry is XORed.
inline constexpr std::uint8_t kArchiveEntryKey = 0x5a;

/// Key string of the packed shader sources, of the same form as the index key.
inline constexpr std::string_view kShaderKey = "fedcba9876543210fedcba9876543210";

} // namespace resources
