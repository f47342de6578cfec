#pragma once

#include <string>
#include <string_view>

/// The text forms of typed values in session documents.
namespace session {

/// A string with blank, double quote, ampersand, apostrophe, NUL, less-than
/// and greater-than replaced by "&dm", "&qt", "&am", "&ap", "&nb", "&lt" and
/// "&gt", so that no blank remains.
std::string encodeSessionString(std::string_view text);
/// The first blank-delimited word of `text` with the codes turned back; an
/// ampersand and two characters that form no code read as the first of them.
std::string decodeSessionString(std::string_view text);

}  // namespace session
