#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string url;
    std::string method = "GET";
    HttpHeaders headers;
    std::vector<std::uint8_t> body;
    /// When set, the response body goes into this file instead of memory.
    std::filesystem::path saveTo;
    /// With `saveTo`: continue a file that already holds this many bytes,
    /// asking the server for the rest. A server that sends everything again
    /// gets the file rewritten from the start.
    std::uint64_t resumeFrom = 0;
    /// Seconds without progress after which the request fails.
    double timeout = 60;
    /// When set, the status and headers come here as soon as they arrive,
    /// and then every piece of the body goes to `onData` instead of memory or
    /// `saveTo`. `onData` answering false stops the request as failed.
    /// Neither may cancel a request.
    std::function<void(int status, const HttpHeaders& headers)> onResponse;
    std::function<bool(const std::uint8_t* data, std::size_t size)> onData;
};

struct HttpResponse {
    /// 0 when no answer came (see `error`).
    int status = 0;
    HttpHeaders headers;
    /// Empty when the body went to `HttpRequest::saveTo`.
    std::vector<std::uint8_t> body;
    /// One line when the request failed: no connection, a connection cut
    /// before the whole answer came, a timeout, a file that could not be
    /// written, or cancelled. Empty otherwise.
    std::string error;

    bool ok() const { return error.empty() && status >= 200 && status < 300; }
    /// The first header of that name, ignoring case, or "".
    std::string header(const std::string& name) const;
};

/// HTTP and HTTPS requests on the main loop. Requests run side by side;
/// their callbacks come on the main thread, `done` exactly once, also for a
/// cancelled request. Destroying the client cancels what still runs.
/// Main thread only.
class HttpClient {
public:
    using Done = std::function<void(const HttpResponse&)>;
    /// Bytes received so far, and the total when the server said (else 0).
    using Progress = std::function<void(std::uint64_t received, std::uint64_t total)>;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Starts a request; the answer is a handle for `cancel`.
    int send(HttpRequest request, Done done, Progress progress = {});
    void cancel(int id);
    void cancelAll();
    int runningCount() const;

    /// False when the desktop knows that no network is up; true when it is
    /// up or the desktop cannot tell.
    static bool isNetworkReachable();

    struct State;

private:
    std::unique_ptr<State> m_state;
};

}  // namespace platform
