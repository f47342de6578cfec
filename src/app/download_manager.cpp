/*
 * Takes requested names from a queue and brings one file at a time to disk, over HTTP or by
 * copying from a local tree when no server is set. A run starts when a name reaches an idle
 * manager; continueDownloadFiles picks the top name, and finishAndContinue renames the result and
 * picks the next, until the queue is empty or failRun ends the run. The current file lives in
 * m_downloadUrl and m_downloadFilePath, which forgetCurrent clears, so code that reports a name
 * has to read it first. m_dataHost holds the server of the whole run and may move to the fallback
 * on the way.
 */
#include "app/download_manager.h"

#include "base/log.h"
#include "opengl/photoeditor/session/base64.h"
#include "platform/folders.h"
#include "platform/http_client.h"
#include "platform/localization.h"
#include "resources/bundle.h"
#include "settings/settings.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <system_error>

namespace app {

namespace {

namespace fs = std::filesystem;

constexpr const char* kDataPath = "/expansion_files/";
constexpr double kRequestTimeout = 30;
constexpr const char* kServedTreeFolder = "expansion_files";
constexpr const char* kDownloadsFolder = "downloads";

std::string lastPathComponent(const std::string& name)
{
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

/// The host of a base URL, without user info, port or brackets.
std::string hostOf(const std::string& base)
{
    // Without a slash after the host the count wraps round to a huge number, which substr cuts to
    // the end of the string. "host:8443" gives "host", and "[::1]:80" gives "::1": brackets are
    // handled first because the address inside them has colons of its own.
    auto start = base.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    std::string authority = base.substr(start, base.find('/', start) - start);
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        return close == std::string::npos ? authority.substr(1) : authority.substr(1, close - 1);
    }
    return authority.substr(0, authority.find(':'));
}

bool isLoopbackHost(const std::string& host)
{
    return host == "localhost" || host == "::1" || host.starts_with("127.");
}

bool isHttps(const std::string& base)
{
    std::string scheme = base.substr(0, std::min<std::size_t>(base.size(), 8));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme == "https://";
}

// Slashes stay as they are, so folders in the name remain folders in the URL. Other bytes become
// two hex digits, high half first: a space, 0x20, turns into "%20".
std::string percentEncoded(const std::string& name)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : name) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string base64(const std::string& text)
{
    // Base64 writes four characters for every started group of three bytes: 5 bytes give 4 * (7 /
    // 3) = 8. The resize below then keeps the count the encoder returns.
    std::string out(4 * ((text.size() + 2) / 3), '\0');
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    out.resize(base64Encode(bytes, out));
    return out;
}

std::string withoutTrailingSlash(std::string base)
{
    while (base.ends_with('/'))
        base.pop_back();
    return base;
}

/// The start of a "bytes N-M/T" range, or nothing.
std::optional<std::uint64_t> rangeStart(const std::string& contentRange)
{
    // The match must begin at the first character. "bytes 100-999/1000" yields 100, while a total
    // given as "*" does not match and yields nothing.
    static const std::regex pattern(R"(bytes (\d+)-\d+/\d+)", std::regex::icase);
    std::smatch match;
    if (!std::regex_search(contentRange, match, pattern, std::regex_constants::match_continuous))
        return std::nullopt;
    return std::stoull(match[1].str());
}

} // namespace

iPhoneDownloadManager& iPhoneDownloadManager::sharedManager()
{
    // Built on the first call and never deleted, so the destructor does not run for this instance
    // at program exit.
    static iPhoneDownloadManager* manager = [] {
        const Settings& settings = Settings::sharedSettings();
        return new iPhoneDownloadManager(platform::privateFolderPath(platform::PrivateFolder::KData) / kDownloadsFolder,
                                         resources::bundleDirectory() / kServedTreeFolder,
                                         DownloadServers{settings.expansionFilesServer(),
                                                         settings.expansionFilesFallbackServer(),
                                                         settings.expansionFilesUser(),
                                                         settings.expansionFilesPassword()});
    }();
    return *manager;
}

// The default network check reads m_dataHost when it is called, not here, so its answer follows a
// later switch to the fallback server.
iPhoneDownloadManager::iPhoneDownloadManager(fs::path root, fs::path servedTree, DownloadServers servers)
    : m_root(std::move(root)), m_servedTree(std::move(servedTree)), m_servers(std::move(servers)),
      m_reach([this] {
          // A server on this machine needs no network.
          return isLoopbackHost(hostOf(m_dataHost)) || platform::HttpClient::isNetworkReachable() ? NetworkReach::KWiFi
                                                                                                   : NetworkReach::KNone;
      }),
      m_alive(std::make_shared<bool>(true))
{
    // kDataPath begins with a slash; one left at the end of the base would double it in the
    // request URL.
    m_servers.primary = withoutTrailingSlash(m_servers.primary);
    m_servers.fallback = withoutTrailingSlash(m_servers.fallback);
    std::error_code error;
    fs::create_directories(m_root, error);
    if (error || !fs::is_directory(m_root)) {
        BRELVO_ERROR("Cannot create appropriate directories for downloading");
        m_usable = false;
    } else if (std::error_code same; fs::equivalent(m_root, m_servedTree, same)) {
        // The tool sweeps its download folder: the served tree must never be it.
        BRELVO_ERROR("The download folder cannot be the served tree");
        m_usable = false;
    }
    // Clearing the primary has the same effect as setting none: m_dataHost is then empty and files
    // come from the served tree. Clearing the fallback just leaves nothing to switch to.
    for (const std::string* base : {&m_servers.primary, &m_servers.fallback})
        if (base->find('@') != std::string::npos) {
            BRELVO_ERROR("A download server address may not hold credentials; it is ignored");
            base == &m_servers.primary ? m_servers.primary.clear() : m_servers.fallback.clear();
        }
}

iPhoneDownloadManager::~iPhoneDownloadManager()
{
    *m_alive = false;
    // The timer and the client go before the file is closed, because the client's data callback
    // writes through that handle.
    m_waitTimer.stop();
    m_http.reset();
    closeFile();
}

bool iPhoneDownloadManager::isSafeName(const std::string& name)
{
    if (name.empty() || name.front() == '/')
        return false;
    std::size_t start = 0;
    // The bound includes size() so that a trailing slash is caught: for "a/" the second round
    // starts at 2, finds an empty part and refuses the name. For "a/b" the start moves from 0 to 2
    // to 4 and the loop ends.
    while (start <= name.size()) {
        const auto end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return std::none_of(name.begin(), name.end(),
                        [](unsigned char c) { return c < 0x20 || c == 0x7F || c == '\\' || c == ':'; });
}

void iPhoneDownloadManager::queueFile(const std::string& name)
{
    // The name is copied into the task, since the caller's string may be gone when it runs. The
    // weak pointer expires with the manager and turns a late task into nothing.
    std::weak_ptr<bool> alive = m_alive;
    platform::RunLoop::main().post([this, alive, name] {
        if (alive.lock())
            queueFileInMainThread(name);
    });
}

void iPhoneDownloadManager::queueFileInMainThread(const std::string& name)
{
    if (!m_usable)
        return;
    if (!isSafeName(name)) {
        BRELVO_ERROR("Refused download name outside the download folder");
        return;
    }
    // A name already waiting is moved to the top instead of being queued twice.
    for (int i = 0; i < m_queue.count(); ++i)
        if (*m_queue.objectAtIndex(i) == name) {
            m_queue.setTopObjectAtIndex(i);
            return;
        }
    if (m_isDownloading && m_downloadFilePath.string().find(name) != std::string::npos)
        return;
    m_queue.pushObject(name);
    // Only an idle manager is started here. During a run the name just waits, and
    // finishAndContinue reaches it after the current file.
    if (m_queue.count() == 1 && m_autostartDownloading && !m_isDownloading) {
        // A new run may warn about the connection again, and it returns to the primary server even
        // if the last run ended on the fallback.
        m_numWifiWarnings = 0;
        m_dataHost = m_servers.primary;
        continueDownloadFiles();
    }
}

// Drops the waiting names; a file already taken off the queue goes on.
void iPhoneDownloadManager::cancelQueue() { m_queue.removeAllObjects(); }

void iPhoneDownloadManager::forgetCurrent()
{
    m_downloadUrl.clear();
    m_downloadFilePath.clear();
}

std::string iPhoneDownloadManager::currentFileName() const { return lastPathComponent(m_downloadUrl); }

// Returns true only when a transfer was started. False can also mean that the manager now waits
// for the network, so finishAndContinue checks m_waitingForWifi before it declares the run over.
bool iPhoneDownloadManager::continueDownloadFiles()
{
    m_downloadTotalBytes = m_downloadBytes = 0;
    m_downloadConnection = 0;
    closeFile();
    forgetCurrent();
    // The single restart after status 416 is granted anew to each file.
    m_restartedAfterRefusal = false;
    const std::string* top = m_queue.topObject();
    if (!top)
        return false;
    // Copied before the pop, because top points into the queue's own storage.
    m_downloadUrl = *top;
    m_queue.popTopObject();
    m_downloadFilePath = m_root / (m_downloadUrl + ".tmp");

    std::error_code error;
    // A name such as "a/b" needs the folder "a" before its temporary file can be created.
    fs::create_directories(m_downloadFilePath.parent_path(), error);
    if (error) {
        BRELVO_ERROR("%s", error.message().c_str());
        if (m_delegate)
            m_delegate->downloadingError(*this, error.message(), currentFileName());
        forgetCurrent();
        return false;
    }
    if (canStartDownloading()) {
        if (startDownloadingSelectedFile()) {
            m_isDownloading = true;
            return true;
        }
        forgetCurrent();
        return false;
    }
    // The chosen name stays in m_downloadUrl during the wait. It has left the queue already, and
    // checkForContinueDownloading starts it from there.
    if (m_waitForWifi) {
        startWaitingForWifi();
        m_isDownloading = true;
        return false;
    }
    forgetCurrent();
    return false;
}

bool iPhoneDownloadManager::canStartDownloading()
{
    // Files from the served tree need no network.
    if (m_dataHost.empty())
        return true;
    int level = 0;
    const NetworkReach reach = m_reach();
    // The wait asks every second: the log says what changed, not every answer.
    const bool changed = m_loggedReach != reach;
    m_loggedReach = reach;
    switch (reach) {
    case NetworkReach::KWiFi:
        return true;
    case NetworkReach::KMobile:
        if (m_allowWwanDownloading)
            return true;
        if (changed)
            BRELVO_LOG("Downloading via WWAN is currently denied.");
        level = 2;
        break;
    case NetworkReach::KNone:
        if (changed)
            BRELVO_LOG("Remote data host is not reachable.");
        level = 1;
        break;
    }
    // The level is the number of warnings allowed so far in the run. With no network the first
    // check warns and raises the count to 1, and later checks stay quiet; a denied mobile
    // connection allows 2 in total. Without a delegate the count does not move, so one set later
    // still gets the warning.
    if (m_numWifiWarnings < level && m_delegate) {
        m_delegate->downloadingError(*this, platform::localized("Connect to the internet via Wi-Fi"), {});
        ++m_numWifiWarnings;
    }
    return false;
}

// Also used for retries: it builds the request from the current name, the current m_dataHost and
// whatever the temporary file holds, so a second call resumes where the first one stopped.
bool iPhoneDownloadManager::startDownloadingSelectedFile()
{
    if (m_downloadUrl.empty())
        return false;
    if (m_dataHost.empty())
        return startFromServedTree();

    platform::HttpRequest request;
    request.url = m_dataHost + kDataPath + percentEncoded(m_downloadUrl);
    request.timeout = kRequestTimeout;
    // Either part alone is enough to send the header. On a plain connection to another host the
    // request still goes out, but without it.
    if (!m_servers.user.empty() || !m_servers.password.empty()) {
        if (isHttps(m_dataHost) || isLoopbackHost(hostOf(m_dataHost)))
            request.headers.emplace_back("Authorization", "Basic " + base64(m_servers.user + ":" + m_servers.password));
        else
            BRELVO_ERROR("Download credentials are sent over https only; this request goes without them");
    }
    std::error_code error;
    const auto size = fs::file_size(m_downloadFilePath, error);
    // Byte offsets start at zero, so a file of 100 bytes asks for "bytes=100-", the first byte it
    // lacks. If it is already complete, a server can answer 416, which onFinished handles.
    if (!error && size > 0) {
        request.headers.emplace_back("Range", "bytes=" + std::to_string(size) + "-");
    } else if (!fs::exists(m_downloadFilePath)) {
        std::FILE* created = std::fopen(m_downloadFilePath.c_str(), "wb");
        if (created)
            std::fclose(created);
    }

    // Left over from an earlier attempt, these would make onData or onFinished judge the new
    // request by the old one.
    m_responseStatus = 0;
    m_fileWriteFailed = false;
    request.onResponse = [this](int status, const platform::HttpHeaders& headers) {
        std::string range;
        std::uint64_t length = 0;
        for (const auto& [key, value] : headers) {
            // HTTP header names ignore case, so they are lowered before they are compared.
            std::string lower = key;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            if (lower == "content-range")
                range = value;
            else if (lower == "content-length")
                length = std::strtoull(value.c_str(), nullptr, 10);
        }
        onResponse(status, range, length);
    };
    request.onData = [this](const std::uint8_t* data, std::size_t size) { return onData(data, size); };
    if (!m_http)
        m_http = std::make_unique<platform::HttpClient>();
    std::weak_ptr<bool> alive = m_alive;
    m_downloadConnection = m_http->send(std::move(request), [this, alive](const platform::HttpResponse& response) {
        if (alive.lock())
            onFinished(response);
    });
    return true;
}

// True means that the copy is scheduled, not that the source exists. A missing source is reported
// through onServedCopyFinished.
bool iPhoneDownloadManager::startFromServedTree()
{
    const fs::path source = m_servedTree / m_downloadUrl;
    // Copied on a later turn of the run loop, as an answer would come.
    std::weak_ptr<bool> alive = m_alive;
    platform::RunLoop::main().post([this, alive, source, target = m_downloadFilePath] {
        // forgetCurrent and the choice of another file both change m_downloadFilePath, so a copy
        // whose target no longer matches is outdated and is dropped.
        if (!alive.lock() || target != m_downloadFilePath)
            return;
        std::error_code error;
        // Overwriting replaces a partial temporary file from earlier; a local copy is not resumed.
        const bool copied = fs::is_regular_file(source, error)
            && fs::copy_file(source, target, fs::copy_options::overwrite_existing, error) && !error;
        onServedCopyFinished(copied);
    });
    return true;
}

void iPhoneDownloadManager::onServedCopyFinished(bool copied)
{
    if (!copied) {
        const std::string name = currentFileName();
        failRun("No file to install: " + name, platform::localized("Download failed. Server unavailable"));
        return;
    }
    std::error_code error;
    // Both counters take the size on disk, and from here the file follows the same path as a
    // downloaded one.
    m_downloadBytes = m_downloadTotalBytes = fs::file_size(m_downloadFilePath, error);
    m_progress = 1;
    if (m_delegate)
        m_delegate->downloadingProgress(*this, 1);
    finishAndContinue();
}

void iPhoneDownloadManager::onResponse(int status, const std::string& contentRange, std::uint64_t expected)
{
    m_responseStatus = status;
    // Other statuses leave the counters and the file alone, so bytes from an earlier attempt
    // survive an error page.
    if (status != 200 && status != 206)
        return;
    m_downloadTotalBytes = expected;
    m_downloadBytes = 0;
    std::error_code error;
    const std::uint64_t onDisk = fs::exists(m_downloadFilePath) ? fs::file_size(m_downloadFilePath, error) : 0;
    std::optional<std::uint64_t> start = status == 206 ? rangeStart(contentRange) : std::nullopt;
    // A range that starts past what the file holds would leave a hole.
    if (start && *start > onDisk)
        start.reset();
    if (start && *start > 0) {
        // Mode "r+b" keeps the existing bytes, which "wb" would erase. Bytes past the start are
        // cut off: with 500 on disk and a range from 400, the last 100 go and writing continues at
        // 400.
        m_downloadFileHandle = std::fopen(m_downloadFilePath.c_str(), "r+b");
        if (m_downloadFileHandle) {
            fs::resize_file(m_downloadFilePath, *start, error);
            std::fseek(m_downloadFileHandle, static_cast<long>(*start), SEEK_SET);
        }
        m_downloadBytes = *start;
        // Content-Length counts just the part being sent. For "bytes 100-999/1000" it is 900, and
        // adding the start gives 1000, so progress begins at 0.1.
        m_downloadTotalBytes += *start;
        m_progress = m_downloadTotalBytes ? float(m_downloadBytes) / float(m_downloadTotalBytes) : 0.f;
        if (m_delegate)
            m_delegate->downloadingProgress(*this, m_progress);
    } else {
        // Status 200 carries the whole file even if a range was asked for, so the old bytes are
        // discarded.
        m_downloadFileHandle = std::fopen(m_downloadFilePath.c_str(), "wb");
    }
    if (!m_downloadFileHandle)
        m_fileWriteFailed = true;
}

bool iPhoneDownloadManager::onData(const std::uint8_t* data, std::size_t size)
{
    if (m_responseStatus != 200 && m_responseStatus != 206)
        return true; // an error page: read and dropped
    // Flushing after each chunk brings a full disk to light here, and keeps the file's size in
    // step with m_downloadBytes.
    if (!m_downloadFileHandle || std::fwrite(data, 1, size, m_downloadFileHandle) != size
        || std::fflush(m_downloadFileHandle) != 0) {
        m_fileWriteFailed = true;
        return false;
    }
    m_downloadBytes += size;
    m_progress = m_downloadTotalBytes ? float(m_downloadBytes) / float(m_downloadTotalBytes) : 0.f;
    if (m_delegate)
        m_delegate->downloadingProgress(*this, m_progress);
    return true;
}

void iPhoneDownloadManager::closeFile()
{
    if (m_downloadFileHandle) {
        std::fclose(m_downloadFileHandle);
        m_downloadFileHandle = nullptr;
    }
}

void iPhoneDownloadManager::onFinished(const platform::HttpResponse& response)
{
    m_downloadConnection = 0;
    // Closed before anything else, since the rename, the removal and a new request below all work
    // on this file.
    closeFile();
    const int status = response.status;
    const bool answered = status == 200 || status == 206;
    // A total of 0 means that no length was announced, and any amount is accepted. Otherwise 600
    // of 1000 bytes is a failure even with status 200.
    const bool complete = m_downloadTotalBytes == 0 || m_downloadBytes == m_downloadTotalBytes;
    if (answered && response.error.empty() && !m_fileWriteFailed && complete) {
        finishAndContinue();
        return;
    }
    // Checked before the fallback is tried: another server cannot mend a failed write on this
    // disk.
    if (m_fileWriteFailed) {
        failRun("Cannot write " + currentFileName(), platform::localized("Cannot finish downloading file."));
        return;
    }
    if (!answered && response.error.empty() && status == 416 && !m_restartedAfterRefusal) {
        // The temporary file already holds everything (or more): start it again, once.
        m_restartedAfterRefusal = true;
        std::error_code error;
        // With the file gone, the next request carries no Range header and asks for the whole
        // file.
        fs::remove(m_downloadFilePath, error);
        if (startDownloadingSelectedFile())
            return;
    }
    if (tryToChangeServer())
        return;
    // Reached when no other server is left. The three cases are a transport error, an answer that
    // ended early, and a status other than 200 or 206.
    if (!response.error.empty() || answered)
        failRun(response.error.empty() ? "The answer was cut short in " + currentFileName() : response.error,
                response.error.empty() ? platform::localized("Cannot finish downloading file.") : response.error);
    else
        failRun("Http error: " + std::to_string(status) + " in filename: " + currentFileName(),
                platform::localized("Download failed. Server unavailable"));
}

void iPhoneDownloadManager::failRun(const std::string& log, const std::string& message)
{
    // Read before forgetCurrent empties the URL it comes from. The state is reset before the
    // delegate is called, so isDownloading already answers false there.
    const std::string name = currentFileName();
    forgetCurrent();
    cancelQueue();
    m_isDownloading = false;
    BRELVO_ERROR("%s", log.c_str());
    if (m_delegate)
        m_delegate->downloadingError(*this, message, name);
}

void iPhoneDownloadManager::finishAndContinue()
{
    // finishDownloadedFile forgets the current file whether or not it succeeds, so the name is
    // kept for the delegate. A failed rename costs this file alone; the run goes on with the next.
    const std::string name = currentFileName();
    if (finishDownloadedFile()) {
        if (m_delegate)
            m_delegate->downloadingFinished(*this, name);
    } else {
        forgetCurrent();
        if (m_delegate)
            m_delegate->downloadingError(*this, platform::localized("Cannot finish downloading file."), name);
    }
    if (!continueDownloadFiles() && !m_waitingForWifi)
        m_isDownloading = false;
}

bool iPhoneDownloadManager::finishDownloadedFile()
{
    std::string finalPath = m_downloadFilePath.string();
    // Removes the four characters of ".tmp": "a/b.zip.tmp" becomes "a/b.zip".
    finalPath.resize(finalPath.size() - 4);
    std::error_code error;
    // rename replaces an older file of that name in one step.
    fs::rename(m_downloadFilePath, finalPath, error);
    forgetCurrent();
    if (error) {
        BRELVO_ERROR("%s", error.message().c_str());
        return false;
    }
    return true;
}

bool iPhoneDownloadManager::tryToChangeServer()
{
    // The last test limits a run to one switch, because m_dataHost stays on the fallback for the
    // files that follow. The temporary file is kept, so the fallback resumes it.
    if (m_dataHost.empty() || m_servers.fallback.empty() || m_dataHost == m_servers.fallback)
        return false;
    BRELVO_LOG("Trying to change server and continue downloading");
    m_dataHost = m_servers.fallback;
    return startDownloadingSelectedFile();
}

void iPhoneDownloadManager::startWaitingForWifi()
{
    if (m_waitingForWifi)
        return;
    m_waitingForWifi = true;
    m_isDownloading = true;
    std::weak_ptr<bool> alive = m_alive;
    m_waitTimer.start(m_waitInterval, true, [this, alive] {
        if (alive.lock())
            checkForContinueDownloading();
    });
}

void iPhoneDownloadManager::checkForContinueDownloading()
{
    // While the answer is no, the timer keeps running and asks again.
    if (!canStartDownloading())
        return;
    m_waitTimer.stop();
    m_waitingForWifi = false;
    if (!startDownloadingSelectedFile()) {
        forgetCurrent();
        cancelQueue();
        m_isDownloading = false;
    }
}

void iPhoneDownloadManager::stopWaitingForWifi()
{
    // Outside a wait this does nothing, so a running transfer and its queue are not disturbed.
    if (!m_waitingForWifi)
        return;
    m_waitTimer.stop();
    m_waitingForWifi = false;
    m_isDownloading = false;
    forgetCurrent();
    cancelQueue();
}

} // namespace app
