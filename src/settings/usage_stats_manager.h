#pragma once

#include "settings/usage_analytics_client.h"

#include <memory>
#include <string>
#include <string_view>

class SysInfo;

/// The only road of usage events. Nothing is recorded without the user's
/// consent: while statistics are disabled (as at every start, until the
/// option the user chose is applied) every event is dropped, nothing is
/// queued, and no session is started. The session starts when statistics
/// are enabled after `initSession`; it needs the application key from the
/// settings, which has no built-in value: without one statistics say once
/// that they are not set up and record nothing.
///
/// All members are static and may be called from any thread.
class UsageStatsManager {
public:
    static void setIsUsageStatsEnabled(bool enabled);
    [[nodiscard]] static bool getIsUsageStatsEnabled();

    /// Asks for the session, with the key of the shared settings.
    static void initSession();
    /// Asks for the session with `applicationKey`.
    static void initSession(std::string applicationKey);

    static void logEvent(const std::string& name);
    static void logEvent(const std::string& name, const settings::UsageParams& params);
    static void startTimedEvent(const std::string& name, const settings::UsageParams& params);
    /// Ends the timed event of that name with the parameters given now.
    static void endTimedEvent(const std::string& name, const settings::UsageParams& params);

    /// Replaces where events go (a local JSON-lines file by default); the
    /// next enabled event starts a new session there.
    static void setClient(std::unique_ptr<settings::UsageAnalyticsClient> client);
};

namespace settings {

/// An event name whose "%s" stands for the device: "iPad" on a tablet,
/// "iPhone" otherwise ("%s_AboutView").
[[nodiscard]] std::string usageEventNameForDevice(std::string_view pattern, const SysInfo& device);

} // namespace settings

/// Parameter names of the usage events of two tools.
class MyUsageStatsKeys {
public:
    /// "Sharpness" ... "Auto_Levels" for 0 to 7, "" otherwise.
    [[nodiscard]] static std::string getKeyForAdjustParameter(int parameter);
    /// "Opacity", "Saturation", "Edge_Smoothness" for 0 to 2, "" otherwise.
    [[nodiscard]] static std::string getKeyForMoveMeParameter(int parameter);
};

/// A usage event with its parameters.
struct MyUsageStatsEvent {
    std::string name;
    settings::UsageParams parameters;
};
