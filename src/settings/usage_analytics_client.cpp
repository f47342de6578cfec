/*
 * Turns usage events into JSON lines and appends them to a local file. Each public call takes the
 * mutex, updates the table of running timed events where needed and hands its parts to `append`,
 * which builds the whole line in memory before it touches the disk. `jsonQuoted` and its UTF-8
 * check keep a line valid JSON whatever bytes a name or value holds. Write failures never reach
 * the caller: the line is lost and the first failure is logged.
 */
#include "settings/usage_analytics_client.h"

#include "base/log.h"
#include "platform/folders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace settings {
namespace {

/// The length of the valid UTF-8 sequence at the start of `text`, or 0.
size_t utf8SequenceLength(std::string_view text)
{
    // Needs a non-empty `text`, as the lead byte is read unchecked; `jsonQuoted` calls it only
    // with bytes left.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    size_t length = 0;
    std::uint32_t codePoint = 0;
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits. For E2 82 AC the lead leaves 0x2, then 0x82, then
        // 0x20AC, the euro sign.
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    // Indexed by sequence length: the smallest code point that needs that many bytes. It rejects
    // overlong forms, such as C0 AF, which decodes to 0x2F but claims two bytes. Surrogates and
    // values past 0x10FFFF are refused as well.
    constexpr std::uint32_t kSmallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
    if (codePoint < kSmallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

std::string utcNow()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis
        = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc {};
    ::gmtime_r(&seconds, &utc);
    char text[40];
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // Written over the terminator that `strftime` left. The text is 19 characters plus 5, so it
    // fits the buffer.
    std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(millis));
    return text;
}

} // namespace

std::string jsonQuoted(std::string_view text)
{
    std::string out = "\"";
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20) {
            char escaped[8];
            switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            }
            ++i;
        } else {
            const size_t length = utf8SequenceLength(text.substr(i));
            if (length == 0) {
                // Only one byte is skipped, so reading resumes at the next possible lead byte. A
                // cut-off E2 82 at the end therefore gives two replacement characters.
                out += "\\ufffd";
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
        }
    }
    out += '"';
    return out;
}

std::filesystem::path JsonLinesAnalyticsClient::standardFile()
{
    return platform::privateFolderPath(platform::PrivateFolder::KState) / "usage-stats.jsonl";
}

JsonLinesAnalyticsClient::JsonLinesAnalyticsClient(std::filesystem::path file)
    : m_file(std::move(file))
{
}

void JsonLinesAnalyticsClient::startSession(const std::string&)
{
    const std::lock_guard lock(m_mutex);
    // Timed events do not outlive their session: an end that arrives after this finds no start and
    // is dropped.
    m_started.clear();
    append("session", nullptr, nullptr, nullptr);
}

void JsonLinesAnalyticsClient::logEvent(const std::string& name, const UsageParams* params)
{
    const std::lock_guard lock(m_mutex);
    append("event", &name, params, nullptr);
}

void JsonLinesAnalyticsClient::startTimedEvent(const std::string& name, const UsageParams* params)
{
    const std::lock_guard lock(m_mutex);
    // A second start under the same name restarts the clock, so the later end measures from the
    // latest start. The steady clock keeps the duration free of changes to the system time.
    m_started.insert_or_assign(name, std::chrono::steady_clock::now());
    append("timed_start", &name, params, nullptr);
}

void JsonLinesAnalyticsClient::endTimedEvent(const std::string& name, const UsageParams* params)
{
    const std::lock_guard lock(m_mutex);
    const auto started = m_started.find(name);
    if (started == m_started.end())
        return;
    const double seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - started->second).count();
    // Removed before writing, so a second end without a new start writes nothing.
    m_started.erase(started);
    append("timed_end", &name, params, &seconds);
}

// Call with `m_mutex` held, as it reads and sets `m_failureLogged`. A null pointer leaves its
// field out of the line.
void JsonLinesAnalyticsClient::append(
    std::string_view kind, const std::string* name, const UsageParams* params, const double* seconds)
{
    std::string line = "{\"time\":" + jsonQuoted(utcNow()) + ",\"kind\":" + jsonQuoted(kind);
    if (name)
        line += ",\"name\":" + jsonQuoted(*name);
    if (params && !params->empty()) {
        line += ",\"params\":{";
        bool first = true;
        for (const auto& [key, value] : *params) {
            if (!first)
                line += ',';
            first = false;
            line += jsonQuoted(key) + ':' + jsonQuoted(value);
        }
        line += '}';
    }
    if (seconds) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", *seconds);
        line += ",\"seconds\":";
        line += text;
    }
    line += "}\n";

    std::error_code error;
    // True only when a folder was really made, so an existing folder keeps its permissions. An
    // error from either call skips the open below.
    if (std::filesystem::create_directories(m_file.parent_path(), error))
        std::filesystem::permissions(m_file.parent_path(), std::filesystem::perms::owner_all, error);
    // The file is opened anew for each event, so one removed in between is made again. The mode
    // applies only when the file is created.
    const int fd = error ? -1 : ::open(m_file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    bool written = false;
    if (fd >= 0) {
        // One write of the whole line, so that lines of two processes never interleave.
        ssize_t n;
        do {
            n = ::write(fd, line.data(), line.size());
        } while (n < 0 && errno == EINTR);
        written = n == static_cast<ssize_t>(line.size());
        // `errno` is saved before `close`, which may change it. A short write leaves `error` empty
        // and is reported by the fixed text below.
        if (n < 0)
            error = { errno, std::generic_category() };
        ::close(fd);
    } else if (!error) {
        error = { errno, std::generic_category() };
    }
    if (!written && !m_failureLogged) {
        m_failureLogged = true;
        BRELVO_WARN("Usage statistics cannot be written to %s: %s", m_file.c_str(),
            error ? error.message().c_str() : "short write");
    }
}

} // namespace settings
