#pragma once

#include "app/download_queue.h"
#include "platform/run_loop.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class HttpClient;
struct HttpResponse;
}

namespace app {

class iPhoneDownloadManager;

/// What the download manager tells its owner. Calls come on the main thread.
class iPhoneDownloadManagerDelegate {
public:
    virtual ~iPhoneDownloadManagerDelegate() = default;
    /// The share of the current file written so far, 0..1.
    virtual void downloadingProgress(iPhoneDownloadManager& /*manager*/, float /*progress*/) {}
    /// `fileName` (the last part of the requested name) is complete under the root.
    virtual void downloadingFinished(iPhoneDownloadManager& /*manager*/, const std::string& /*fileName*/) {}
    /// A localised message; `fileName` is empty for connection warnings.
    virtual void downloadingError(iPhoneDownloadManager& /*manager*/, const std::string& /*message*/,
                                  const std::string& /*fileName*/)
    {
    }
};

/// Where expansion files come from. Addresses are base URLs ("https://host:port");
/// an empty primary address means no server is set up, and files are then
/// taken from the served tree the build produces. The credentials travel in
/// an Authorization header, only over https or to a loopback host.
struct DownloadServers {
    std::string primary;
    std::string fallback;
    std::string user;
    std::string password;
};

/// How the machine reaches the network.
enum class NetworkReach : int {
    KNone = 0,
    KWiFi = 1,
    KMobile = 2,
};

/// Downloads requested expansion files one at a time below its root folder:
/// into name + ".tmp", resumed with a Range request when that file already
/// holds bytes, then renamed to the name. A failure is retried once on the
/// fallback server; a failure it cannot mend empties the queue. Without
/// network the manager waits, checking every second, until it can start.
///
/// `queueFile` may be called from any thread; everything else runs on the
/// main thread.
class iPhoneDownloadManager {
public:
    /// The process-wide manager: root `<data home>/brelvo/downloads`, the
    /// bundle's "expansion_files" as served tree, servers from the settings.
    static iPhoneDownloadManager& sharedManager();

    /// Creates `root`. A root that cannot be made, or that is the served tree
    /// itself, leaves the manager refusing every request.
    iPhoneDownloadManager(std::filesystem::path root, std::filesystem::path servedTree, DownloadServers servers);
    ~iPhoneDownloadManager();
    iPhoneDownloadManager(const iPhoneDownloadManager&) = delete;
    iPhoneDownloadManager& operator=(const iPhoneDownloadManager&) = delete;

    /// Asks for `name` (relative to the root, '/' between folders) and returns
    /// at once. A name that would leave the root is refused.
    void queueFile(const std::string& name);
    void cancelQueue();

    [[nodiscard]] bool isDownloading() const { return m_isDownloading; }
    [[nodiscard]] float downloadingProgress() const { return m_progress; }
    [[nodiscard]] bool isWaitingForWiFi() const { return m_waitingForWifi; }
    /// Ends a wait for the network and empties the queue.
    void stopWaitingForWifi();

    void setDelegate(iPhoneDownloadManagerDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] const std::filesystem::path& rootPath() const { return m_root; }
    [[nodiscard]] bool autostartDownloading() const { return m_autostartDownloading; }
    void setAutostartDownloading(bool value) { m_autostartDownloading = value; }
    [[nodiscard]] bool waitForWiFi() const { return m_waitForWifi; }
    void setWaitForWiFi(bool value) { m_waitForWifi = value; }
    [[nodiscard]] bool allowWWanDownloading() const { return m_allowWwanDownloading; }
    void setAllowWWanDownloading(bool value) { m_allowWwanDownloading = value; }

    /// Replaces the network check (the desktop's own answer by default).
    void setReachability(std::function<NetworkReach()> reach) { m_reach = std::move(reach); }
    /// Seconds between checks while waiting for the network.
    void setWaitInterval(double seconds) { m_waitInterval = seconds; }

    /// Whether `name` stays inside the root: relative, no "." or ".."
    /// parts, no empty part, no backslash or control character.
    [[nodiscard]] static bool isSafeName(const std::string& name);

private:
    void queueFileInMainThread(const std::string& name);
    bool continueDownloadFiles();
    bool canStartDownloading();
    bool startDownloadingSelectedFile();
    bool startFromServedTree();
    bool tryToChangeServer();
    bool finishDownloadedFile();
    void startWaitingForWifi();
    void checkForContinueDownloading();
    void onResponse(int status, const std::string& contentRange, std::uint64_t expected);
    bool onData(const std::uint8_t* data, std::size_t size);
    void onFinished(const platform::HttpResponse& response);
    void onServedCopyFinished(bool copied);
    void failRun(const std::string& log, const std::string& message);
    void finishAndContinue();
    void closeFile();
    void forgetCurrent();
    [[nodiscard]] std::string currentFileName() const;

    std::filesystem::path m_root;
    std::filesystem::path m_servedTree;
    DownloadServers m_servers;
    bool m_usable = true;
    bool m_autostartDownloading = true;
    bool m_waitForWifi = true;
    bool m_allowWwanDownloading = false;
    std::atomic<bool> m_isDownloading{false};
    std::atomic<bool> m_waitingForWifi{false};
    std::atomic<float> m_progress{0};
    DownloadQueue m_queue;
    int m_numWifiWarnings = 0;
    /// The network state the log last spoke of.
    std::optional<NetworkReach> m_loggedReach;
    std::filesystem::path m_downloadFilePath;
    std::string m_downloadUrl;
    std::string m_dataHost;
    std::uint64_t m_downloadTotalBytes = 0;
    std::uint64_t m_downloadBytes = 0;
    std::FILE* m_downloadFileHandle = nullptr;
    bool m_fileWriteFailed = false;
    bool m_restartedAfterRefusal = false;
    int m_downloadConnection = 0;
    int m_responseStatus = 0;
    std::unique_ptr<platform::HttpClient> m_http;
    platform::Timer m_waitTimer;
    double m_waitInterval = 1.0;
    std::function<NetworkReach()> m_reach;
    iPhoneDownloadManagerDelegate* m_delegate = nullptr;
    std::shared_ptr<bool> m_alive;
};

} // namespace app
