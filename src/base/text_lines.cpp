/*
 * Both functions only narrow views, so what they return points into the caller's buffer and must
 * not outlive it.
 */
#include "base/text_lines.h"

namespace base {

std::string_view trimSpaces(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

std::string_view nextLine(std::string_view& text)
{
    while (!text.empty() && (text.front() == '\n' || text.front() == '\r'))
        text.remove_prefix(1);
    // The LF wins over an earlier CR: "a\r\nb" gives "a\r" and leaves "b".
    std::size_t end = text.find('\n');
    if (end == std::string_view::npos)
        end = text.find('\r');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return line;
}

}  // namespace base
