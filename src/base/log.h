#pragma once

#include <functional>
#include <string_view>

/// Process-wide logging in printf style, as the engine's messages are written.
/// Thread-safe. Messages go to standard error unless a sink is installed.
namespace base {

enum class LogLevel : int { KDebug = 0, KInfo = 1, KWarning = 2, KError = 3 };

using LogSink = std::function<void(LogLevel, std::string_view)>;

/// Replaces the destination of every message; an empty sink restores standard error.
void setLogSink(LogSink sink);

/// Messages below `level` are dropped. The default is KInfo.
void setLogLevel(LogLevel level);

void logMessage(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

/// Logs at KError and aborts: for broken preconditions, never for bad input.
[[noreturn]] void fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace base

#define BRELVO_LOG(...) ::base::logMessage(::base::LogLevel::KInfo, __VA_ARGS__)
#define BRELVO_WARN(...) ::base::logMessage(::base::LogLevel::KWarning, __VA_ARGS__)
#define BRELVO_ERROR(...) ::base::logMessage(::base::LogLevel::KError, __VA_ARGS__)
