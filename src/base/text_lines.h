#pragma once

#include <string_view>

/// Reading the line-oriented list files of the bundle ("name: value" rows
/// and the like) without copying.
namespace base {

/// `text` without the spaces at either end (tabs and other blanks stay).
[[nodiscard]] std::string_view trimSpaces(std::string_view text);

/// Cuts the next line off `text`: line ends before it are skipped, and a line
/// ends at the next LF or, when there is none, at the next CR. Empty only when
/// nothing but line ends was left.
[[nodiscard]] std::string_view nextLine(std::string_view& text);

}  // namespace base
