/*
 * Gates usage events behind the user's consent and passes them to a replaceable client. All calls
 * work on one process-wide state, guarded by a mutex. A session needs three things, in whatever
 * order they come: statistics enabled, a session requested and a non-empty key. Every call that
 * may complete the set tries to start it, and an event goes through only once it has started.
 */
#include "settings/usage_stats_manager.h"

#include "base/log.h"
#include "settings/settings.h"
#include "settings/sys_info.h"

#include <atomic>
#include <mutex>

using settings::UsageAnalyticsClient;
using settings::UsageParams;

namespace {

// The mutex guards every member but `enabled`, which is atomic so that it can be read without the
// lock. `sessionStarted` implies that `client` is set.
struct UsageState {
    std::atomic<bool> enabled { false };
    std::mutex mutex;
    bool sessionRequested = false;
    bool sessionStarted = false;
    bool notSetUpSaid = false;
    std::string applicationKey;
    std::unique_ptr<UsageAnalyticsClient> client;
};

// The static is built on first use, which the language makes safe when several threads arrive
// together.
UsageState& state()
{
    static UsageState usage;
    return usage;
}

/// Starts the session once it is asked for, allowed and set up. Locked.
void startSessionIfAllowed(UsageState& usage)
{
    // Disabling does not clear `sessionStarted`, so enabling again goes on with the same session
    // instead of starting another.
    if (!usage.enabled || !usage.sessionRequested || usage.sessionStarted)
        return;
    if (usage.applicationKey.empty()) {
        if (!usage.notSetUpSaid) {
            usage.notSetUpSaid = true;
            BRELVO_WARN("Usage statistics are not set up: the settings have no UsageStatsApplicationKey");
        }
        return;
    }
    if (!usage.client)
        usage.client = std::make_unique<settings::JsonLinesAnalyticsClient>(
            settings::JsonLinesAnalyticsClient::standardFile());
    usage.client->startSession(usage.applicationKey);
    usage.sessionStarted = true;
}

// `forward` runs at once and under the lock, so the lambdas may capture their arguments by
// reference. A client must not call back into members that take this mutex, or it would deadlock.
template <typename Forward> void passOn(Forward forward)
{
    UsageState& usage = state();
    // Dropped events cost no lock here; the flag is read again under the lock because another
    // thread may have disabled statistics meanwhile.
    if (!usage.enabled)
        return;
    const std::lock_guard lock(usage.mutex);
    startSessionIfAllowed(usage);
    if (usage.enabled && usage.sessionStarted)
        forward(*usage.client);
}

} // namespace

void UsageStatsManager::setIsUsageStatsEnabled(bool enabled)
{
    UsageState& usage = state();
    const std::lock_guard lock(usage.mutex);
    usage.enabled = enabled;
    startSessionIfAllowed(usage);
}

bool UsageStatsManager::getIsUsageStatsEnabled()
{
    return state().enabled;
}

void UsageStatsManager::initSession()
{
    initSession(Settings::sharedSettings().usageStatsApplicationKey());
}

void UsageStatsManager::initSession(std::string applicationKey)
{
    UsageState& usage = state();
    const std::lock_guard lock(usage.mutex);
    usage.sessionRequested = true;
    // A repeated request starts a fresh session with the new key, even if one is running.
    usage.sessionStarted = false;
    usage.applicationKey = std::move(applicationKey);
    startSessionIfAllowed(usage);
}

void UsageStatsManager::logEvent(const std::string& name)
{
    passOn([&](UsageAnalyticsClient& client) { client.logEvent(name, nullptr); });
}

void UsageStatsManager::logEvent(const std::string& name, const UsageParams& params)
{
    passOn([&](UsageAnalyticsClient& client) { client.logEvent(name, &params); });
}

void UsageStatsManager::startTimedEvent(const std::string& name, const UsageParams& params)
{
    passOn([&](UsageAnalyticsClient& client) { client.startTimedEvent(name, &params); });
}

void UsageStatsManager::endTimedEvent(const std::string& name, const UsageParams& params)
{
    passOn([&](UsageAnalyticsClient& client) { client.endTimedEvent(name, &params); });
}

void UsageStatsManager::setClient(std::unique_ptr<UsageAnalyticsClient> client)
{
    UsageState& usage = state();
    const std::lock_guard lock(usage.mutex);
    // The old client is destroyed here, under the lock. A null `client` brings back the default
    // file client when the next session starts.
    usage.client = std::move(client);
    usage.sessionStarted = false;
    startSessionIfAllowed(usage);
}

std::string settings::usageEventNameForDevice(std::string_view pattern, const SysInfo& device)
{
    std::string name(pattern);
    // Only the first "%s" is replaced, and a pattern without one is returned unchanged.
    if (const size_t at = name.find("%s"); at != std::string::npos)
        name.replace(at, 2, device.getIsiPadDevice() ? "iPad" : "iPhone");
    return name;
}

std::string MyUsageStatsKeys::getKeyForAdjustParameter(int parameter)
{
    // The position in the table is the parameter number, so reordering it would file events under
    // other names. 7 gives "Auto_Levels"; 8 and -1 give "".
    constexpr const char* kKeys[] = { "Sharpness", "Highlights", "Shadows", "Saturation", "Warmth",
        "Contrast", "Brightness", "Auto_Levels" };
    return parameter >= 0 && parameter < static_cast<int>(std::size(kKeys)) ? kKeys[parameter] : "";
}

std::string MyUsageStatsKeys::getKeyForMoveMeParameter(int parameter)
{
    constexpr const char* kKeys[] = { "Opacity", "Saturation", "Edge_Smoothness" };
    return parameter >= 0 && parameter < static_cast<int>(std::size(kKeys)) ? kKeys[parameter] : "";
}
