/*
 * Turns printf arguments into one string, then passes it to the installed sink or to standard
 * error under a mutex. The level is checked before formatting, so dropped messages cost little.
 */
#include "base/log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace base {
namespace {

std::mutex& sinkMutex()
{
    static std::mutex m;
    return m;
}

LogSink& currentSink()
{
    static LogSink sink;
    return sink;
}

std::atomic<int> g_minimumLevel{static_cast<int>(LogLevel::KInfo)};

std::string format(const char* fmt, va_list args)
{
    // The measuring pass uses up its argument list, so it gets a copy and `args` stays fresh for
    // the writing pass.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0)
        return {};
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
    return std::string(buffer.data(), static_cast<size_t>(n));
}

void emit(LogLevel level, const std::string& text)
{
    // Held while the sink runs: messages never overlap, and a sink must not log or call setLogSink
    // itself, as the mutex is not recursive.
    const std::lock_guard lock(sinkMutex());
    if (currentSink()) {
        currentSink()(level, text);
        return;
    }
    std::fputs(text.c_str(), stderr);
    if (text.empty() || text.back() != '\n')
        std::fputc('\n', stderr);
}

}  // namespace

void setLogSink(LogSink sink)
{
    const std::lock_guard lock(sinkMutex());
    currentSink() = std::move(sink);
}

void setLogLevel(LogLevel level) { g_minimumLevel = static_cast<int>(level); }

void logMessage(LogLevel level, const char* fmt, ...)
{
    if (static_cast<int>(level) < g_minimumLevel)
        return;
    va_list args;
    va_start(args, fmt);
    const std::string text = format(fmt, args);
    va_end(args);
    emit(level, text);
}

void fatal(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const std::string text = format(fmt, args);
    va_end(args);
    // Goes straight to emit, so no level setting can hide it.
    emit(LogLevel::KError, text);
    std::abort();
}

}  // namespace base
