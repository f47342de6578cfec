#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace settings {

/// Parameters of a usage event: names to texts.
using UsageParams = std::map<std::string, std::string>;

/// Where usage events go once the user has allowed them. Calls may come from
/// any thread.
class UsageAnalyticsClient {
public:
    virtual ~UsageAnalyticsClient() = default;
    virtual void startSession(const std::string& applicationKey) = 0;
    virtual void logEvent(const std::string& name, const UsageParams* params) = 0;
    virtual void startTimedEvent(const std::string& name, const UsageParams* params) = 0;
    virtual void endTimedEvent(const std::string& name, const UsageParams* params) = 0;
};

/// A client that keeps the events on this machine: one JSON object a line,
/// appended to a file that is made at the first event, readable by the user
/// only. Each line has "time" (UTC, ISO 8601) and "kind" ("session", "event",
/// "timed_start", "timed_end"); events have "name" and, when given,
/// "params"; an ended timed event has "seconds". The application key is not
/// written. An end without a start is dropped, as a timed event must be
/// started to be measured.
class JsonLinesAnalyticsClient final : public UsageAnalyticsClient {
public:
    /// `<state home>/brelvo/usage-stats.jsonl`.
    [[nodiscard]] static std::filesystem::path standardFile();

    explicit JsonLinesAnalyticsClient(std::filesystem::path file);

    void startSession(const std::string& applicationKey) override;
    void logEvent(const std::string& name, const UsageParams* params) override;
    void startTimedEvent(const std::string& name, const UsageParams* params) override;
    void endTimedEvent(const std::string& name, const UsageParams* params) override;

private:
    void append(
        std::string_view kind, const std::string* name, const UsageParams* params, const double* seconds);

    std::filesystem::path m_file;
    std::mutex m_mutex;
    std::map<std::string, std::chrono::steady_clock::time_point> m_started;
    bool m_failureLogged = false;
};

/// `text` as a JSON string, quotes included; invalid UTF-8 becomes U+FFFD.
[[nodiscard]] std::string jsonQuoted(std::string_view text);

} // namespace settings
