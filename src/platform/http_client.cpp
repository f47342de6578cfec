/*
 * Runs HTTP requests on Qt's network classes and reports on them through callbacks. send stores an
 * entry under a new id and connects the reply's signals; take moves arrived bytes to the data
 * callback, the file or memory; finish removes the entry, builds the response and calls `done`.
 * Success, timeout, storage failure and cancelling all end in finish. The signal handlers carry
 * the id, not the entry, so a late one finds nothing in the map and returns.
 */
#include "platform/http_client.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <map>

namespace platform {

namespace {

bool sameName(const std::string& a, const std::string& b)
{
    // The sizes are compared first because this form of std::equal reads as many characters from
    // `b` as `a` has. The casts are needed since tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

/// Errors of the connection itself, as opposed to an HTTP status the server
/// answered with: an answer cut short is one, though its status came.
bool transportFailed(QNetworkReply::NetworkError error)
{
    // These are ranges of Qt's error codes. A connection closed early is 2 and counts; a 404 is
    // reported as 203 and does not, so that answer keeps its status and an empty `error`.
    const int code = static_cast<int>(error);
    return (code >= 1 && code < 200) || (code >= 300 && code < 400);
}

HttpHeaders headersOf(const QNetworkReply& reply)
{
    HttpHeaders headers;
    for (const auto& [key, value] : reply.rawHeaderPairs())
        headers.emplace_back(key.toStdString(), value.toStdString());
    return headers;
}

}  // namespace

std::string HttpResponse::header(const std::string& name) const
{
    for (const auto& [key, value] : headers)
        if (sameName(key, name))
            return value;
    return {};
}

struct Running {
    QNetworkReply* reply = nullptr;
    std::unique_ptr<QFile> file;
    std::unique_ptr<QTimer> watchdog;
    HttpClient::Done done;
    HttpClient::Progress progress;
    std::function<void(int, const HttpHeaders&)> onResponse;
    std::function<bool(const std::uint8_t*, std::size_t)> onData;
    std::vector<std::uint8_t> body;
    std::uint64_t resumeFrom = 0;
    bool toFile = false;
    bool started = false;
    std::string failure;
};

struct HttpClient::State {
    QNetworkAccessManager manager;
    std::map<int, std::unique_ptr<Running>> running;
    int nextId = 1;

    void finish(int id, const std::string& forcedError = {})
    {
        auto it = running.find(id);
        if (it == running.end())
            return;
        // The entry leaves the map before `done` runs, so a callback that cancels this id finds
        // nothing and `done` cannot run twice.
        std::unique_ptr<Running> r = std::move(it->second);
        running.erase(it);
        HttpResponse response;
        QNetworkReply* reply = r->reply;
        response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        response.headers = headersOf(*reply);
        // A reason given by the caller wins over a storage failure, and that over Qt's own error.
        if (!forcedError.empty())
            response.error = forcedError;
        else if (!r->failure.empty())
            response.error = r->failure;
        else if (reply->error() != QNetworkReply::NoError && (response.status == 0 || transportFailed(reply->error())))
            response.error = reply->errorString().toStdString();
        response.body = std::move(r->body);
        if (r->file)
            r->file->close();
        // abort makes the reply emit `finished`, so the signals are cut first. Deletion is
        // deferred because finish may be running inside one of the reply's own signals.
        reply->disconnect();
        reply->abort();
        reply->deleteLater();
        if (r->done)
            r->done(response);
    }

    // Runs on readyRead and once more on `finished`, so a successful answer without a body still
    // reaches onResponse and still creates its file.
    void take(int id)
    {
        auto it = running.find(id);
        if (it == running.end())
            return;
        Running& r = *it->second;
        QNetworkReply* reply = r.reply;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!r.started) {
            r.started = true;
            // The callbacks must not cancel: this entry is still in use.
            if (r.onResponse && status != 0)
                r.onResponse(status, headersOf(*reply));
            // Only a successful answer touches the file; an error page never does.
            if (r.toFile && status >= 200 && status < 300) {
                // A resumed download continues only when the server sent the rest.
                const bool append = r.resumeFrom > 0 && status == 206;
                // With resumeFrom at 500, a 206 is appended to the file, while a 200 brings the
                // whole body and truncates it first.
                if (!r.file->open(append ? QIODevice::Append : (QIODevice::WriteOnly | QIODevice::Truncate))) {
                    r.failure = "cannot write " + r.file->fileName().toStdString();
                    // finish destroys the entry that `r` refers to, so nothing may touch `r`
                    // afterwards; the same holds for the two failure exits below.
                    finish(id);
                    return;
                }
            }
        }
        const QByteArray data = reply->readAll();
        if (r.onData) {
            if (!data.isEmpty() && !r.onData(reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size()))) {
                r.failure = "the answer could not be stored";
                finish(id);
                return;
            }
        } else if (r.toFile && r.file->isOpen()) {
            if (r.file->write(data) != data.size()) {
                r.failure = "cannot write " + r.file->fileName().toStdString();
                finish(id);
                return;
            }
        } else {
            // A file download answered with an error status also lands here, since its file was
            // not opened; the caller finds the error page in the response body.
            r.body.insert(r.body.end(), data.begin(), data.end());
        }
        // Each piece restarts the full interval, so a long download may go on as long as the gaps
        // stay shorter than the timeout.
        r.watchdog->start();
    }
};

HttpClient::HttpClient() : m_state(std::make_unique<State>())
{
    m_state->manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

// The `done` callbacks of unfinished requests run from here, while m_state still exists.
HttpClient::~HttpClient() { cancelAll(); }

int HttpClient::send(HttpRequest request, Done done, Progress progress)
{
    const int id = m_state->nextId++;
    QNetworkRequest qrequest(QUrl(QString::fromStdString(request.url)));
    for (const auto& [name, value] : request.headers)
        qrequest.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    // onData outranks saveTo: with both set, no file is used and no Range header is sent. For a
    // file with resumeFrom at 500 the header reads "bytes=500-".
    const bool toFile = !request.saveTo.empty() && !request.onData;
    if (toFile && request.resumeFrom > 0)
        qrequest.setRawHeader("Range", QByteArray("bytes=") + QByteArray::number(qulonglong(request.resumeFrom)) + "-");

    auto running = std::make_unique<Running>();
    running->done = std::move(done);
    running->progress = std::move(progress);
    running->toFile = toFile;
    running->onResponse = std::move(request.onResponse);
    running->onData = std::move(request.onData);
    running->resumeFrom = request.resumeFrom;
    if (toFile)
        running->file = std::make_unique<QFile>(QString::fromStdString(request.saveTo.string()));
    // QByteArray copies the bytes, which matters because `request` is gone when send returns while
    // the upload may still be running.
    const QByteArray body(reinterpret_cast<const char*>(request.body.data()), qsizetype(request.body.size()));
    running->reply = m_state->manager.sendCustomRequest(qrequest, QByteArray::fromStdString(request.method), body);
    running->watchdog = std::make_unique<QTimer>();
    running->watchdog->setSingleShot(true);
    // Timeouts under a second are raised to one: 0.2 gives 1000 ms, the default 60 gives 60000.
    running->watchdog->setInterval(int(std::max(1.0, request.timeout) * 1000));
    State* state = m_state.get();
    QObject::connect(running->watchdog.get(), &QTimer::timeout, [state, id] { state->finish(id, "the server stopped answering"); });
    QObject::connect(running->reply, &QNetworkReply::readyRead, [state, id] { state->take(id); });
    QObject::connect(running->reply, &QNetworkReply::downloadProgress, [state, id](qint64 received, qint64 total) {
        auto it = state->running.find(id);
        if (it == state->running.end() || !it->second->progress)
            return;
        it->second->watchdog->start();
        const std::uint64_t base = it->second->resumeFrom;
        it->second->progress(base + std::uint64_t(std::max<qint64>(0, received)),
                             total > 0 ? base + std::uint64_t(total) : 0);
    });
    QObject::connect(running->reply, &QNetworkReply::finished, [state, id] {
        state->take(id);
        state->finish(id);
    });
    running->watchdog->start();
    m_state->running.emplace(id, std::move(running));
    return id;
}

void HttpClient::cancel(int id) { m_state->finish(id, "cancelled"); }

void HttpClient::cancelAll()
{
    // Looks up the first entry afresh on each pass, because finish erases it and runs a callback
    // that may change the map. A request sent from such a callback is cancelled as well.
    while (!m_state->running.empty())
        m_state->finish(m_state->running.begin()->first, "cancelled");
}

int HttpClient::runningCount() const { return int(m_state->running.size()); }

bool HttpClient::isNetworkReachable()
{
    // Without a backend to ask, the answer is true, so requests are tried rather than held back.
    // Below, just Disconnected counts as unreachable; an unknown or local-only state passes.
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return true;
    const auto* info = QNetworkInformation::instance();
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

}  // namespace platform
