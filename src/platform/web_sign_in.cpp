/*
 * Signs a user in by OAuth 1.0 through the browser and posts signed multipart uploads with the
 * token this yields. A sign-in fetches a temporary token, opens the authorisation page, takes the
 * browser's answer on a local listener and trades the verifier for the access token. Each step
 * starts from the previous one's reply and shares one state object, which callbacks hold weakly,
 * so replies that arrive after the session has gone do nothing. Failures and success alike end in
 * one function that stops the listener and timer and calls the caller's handler at most once.
 */
#include "platform/web_sign_in.h"

#include "platform/desktop.h"
#include "platform/run_loop.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QHostAddress>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>
#include <QVariantMap>
#include <QtNetworkAuth/QOAuthHttpServerReplyHandler>

#include <algorithm>
#include <chrono>
#include <map>

namespace platform {

namespace {

using Fields = WebSignInSession::Fields;

/// RFC 3986 percent-encoding, as OAuth signs it.
std::string encoded(const std::string& text)
{
    return QByteArray::fromStdString(text).toPercentEncoding("", "~").toStdString();
}

// Draws 64 bits from the system's secure generator and writes them in hex without padding, so the
// length varies: 255 would give "ff".
std::string nonce()
{
    const quint64 value = QRandomGenerator::system()->generate64();
    return QByteArray::number(value, 16).toStdString();
}

std::string timestamp()
{
    // Whole seconds, rounded down. OAuth servers compare this with their own clock, so a badly set
    // system clock can get requests refused.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

/// The form-encoded pairs of an answer body.
std::map<std::string, std::string> formFields(const std::vector<std::uint8_t>& body)
{
    // The size is passed explicitly because the body is not null-terminated.
    QUrlQuery query(QString::fromUtf8(reinterpret_cast<const char*>(body.data()), qsizetype(body.size())));
    std::map<std::string, std::string> fields;
    // When a key is repeated, the last value wins.
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
        fields[key.toStdString()] = value.toStdString();
    return fields;
}

// Prefers the client's own error text and falls back on the status, as in "The server answered
// 401."
std::string describe(const HttpResponse& response)
{
    if (!response.error.empty())
        return response.error;
    return "The server answered " + std::to_string(response.status) + ".";
}

}  // namespace

// Owned by the session through a shared pointer. A callback that locks its weak pointer keeps the
// state alive until it returns, even if the caller's handler destroys the session meanwhile.
struct WebSignInSession::State {
    WebSignInAddresses addresses;
    HttpClient http;
    std::unique_ptr<QOAuthHttpServerReplyHandler> listener;
    // Temporary pair: the token also identifies the browser's answer, and the secret signs only
    // the exchange for the access token.
    std::string requestToken;
    std::string requestSecret;
    // Non-empty means signed in.
    std::string token;
    std::string tokenSecret;
    // Set while a sign-in is running; null before it and once it has ended.
    Done done;
    TimerHandle patience;

    /// The Authorization header of a request signed with `tokenSecret`.
    std::string authorization(const std::string& method, const std::string& url, Fields oauth,
                              const Fields& signedFields, const std::string& secret) const
    {
        // `secret` varies by step: empty for the first request, the temporary secret for the
        // exchange, the access secret for uploads.
        oauth.emplace_back("oauth_consumer_key", addresses.consumerKey);
        oauth.emplace_back("oauth_nonce", nonce());
        oauth.emplace_back("oauth_signature_method", "HMAC-SHA1");
        oauth.emplace_back("oauth_timestamp", timestamp());
        oauth.emplace_back("oauth_version", "1.0");
        // `signedFields` count towards the signature but stay out of the header, as they travel in
        // the body. The signature is added to `oauth` last because it cannot cover itself.
        Fields all = oauth;
        all.insert(all.end(), signedFields.begin(), signedFields.end());
        oauth.emplace_back("oauth_signature", signature(method, url, all, addresses.consumerSecret, secret));
        std::string header = "OAuth ";
        for (size_t i = 0; i < oauth.size(); ++i)
            header += (i ? ", " : "") + encoded(oauth[i].first) + "=\"" + encoded(oauth[i].second) + "\"";
        return header;
    }

    /// The listener may be inside its own signal: it goes once that is over.
    void dropListener()
    {
        // Releasing empties the pointer, so a second call, as when `finish` follows
        // `browserAnswered`, does nothing.
        if (listener)
            listener.release()->deleteLater();
    }

    // The single way out of a sign-in; an empty `error` means success.
    void finish(const std::string& error)
    {
        dropListener();
        patience.cancel();
        // The handler is taken out before it is called, so it runs once, and a new one it installs
        // by signing in again is not wiped afterwards.
        if (Done call = std::exchange(done, nullptr))
            call(error);
    }

    void askForRequestToken(const std::shared_ptr<State>& self)
    {
        // Port 0 lets the system pick a free port, and the loopback address keeps the listener
        // unreachable from other machines. It must be listening before the request is built, since
        // the callback address contains that port.
        listener = std::make_unique<QOAuthHttpServerReplyHandler>(QHostAddress(QHostAddress::LocalHost), 0);
        if (!listener->isListening())
            return finish("The sign-in could not wait for the browser's answer.");
        listener->setCallbackText(QStringLiteral("Brelvo is signed in. You can close this page."));
        // The state owns the listener, so a strong pointer in its callback would form a cycle and
        // neither would be freed.
        const std::weak_ptr<State> weak = self;
        QObject::connect(listener.get(), &QAbstractOAuthReplyHandler::callbackReceived,
                         [weak](const QVariantMap& values) {
                             if (const auto state = weak.lock())
                                 state->browserAnswered(state, values);
                         });
        HttpRequest request;
        request.url = addresses.requestToken;
        request.method = "POST";
        request.headers = {{"Authorization", authorization("POST", request.url,
                                                           {{"oauth_callback", listener->callback().toStdString()}},
                                                           {}, "")}};
        http.send(std::move(request), [weak](const HttpResponse& response) {
            if (const auto state = weak.lock())
                state->requestTokenArrived(response);
        });
    }

    void requestTokenArrived(const HttpResponse& response)
    {
        if (!response.ok())
            return finish(describe(response));
        auto fields = formFields(response.body);
        // A missing key reads as an empty string here, which the check below turns into an error.
        requestToken = fields["oauth_token"];
        requestSecret = fields["oauth_token_secret"];
        if (requestToken.empty() || requestSecret.empty())
            return finish("The server's answer holds no sign-in token.");
        QUrl page(QString::fromStdString(addresses.authorize));
        // Starts from the query the address already has, so "?a=1" becomes
        // "?a=1&oauth_token=...&perms=write".
        QUrlQuery query(page);
        query.addQueryItem("oauth_token", QString::fromStdString(requestToken));
        query.addQueryItem("perms", "write");
        page.setQuery(query);
        // On success nothing more happens here: the flow resumes when the browser reaches the
        // listener, or ends when the timer fires.
        if (!openExternal(page.toString(QUrl::FullyEncoded).toStdString()))
            finish("The browser could not be opened for the sign-in.");
    }

    void browserAnswered(const std::shared_ptr<State>& self, const QVariantMap& values)
    {
        if (!done || !token.empty())
            return;
        // Only the answer to our own request counts; anything else that
        // reaches the listener is ignored.
        if (values.value("oauth_token").toString().toStdString() != requestToken)
            return;
        const std::string verifier = values.value("oauth_verifier").toString().toStdString();
        // An answer that carries our token but no verifier means access was not granted.
        if (verifier.empty())
            return finish("The sign-in was refused.");
        dropListener();
        HttpRequest request;
        request.url = addresses.accessToken;
        request.method = "POST";
        request.headers = {{"Authorization",
                            authorization("POST", request.url,
                                          {{"oauth_token", requestToken}, {"oauth_verifier", verifier}}, {},
                                          requestSecret)}};
        const std::weak_ptr<State> weak = self;
        http.send(std::move(request), [weak](const HttpResponse& response) {
            if (const auto state = weak.lock())
                state->accessTokenArrived(response);
        });
    }

    void accessTokenArrived(const HttpResponse& response)
    {
        if (!response.ok())
            return finish(describe(response));
        auto fields = formFields(response.body);
        if (fields["oauth_token"].empty() || fields["oauth_token_secret"].empty())
            return finish("The server's answer holds no access token.");
        // Stored only once both parts are known to be present, and before `finish`, so the handler
        // already finds the session signed in.
        token = fields["oauth_token"];
        tokenSecret = fields["oauth_token_secret"];
        requestSecret.clear();
        finish("");
    }
};

WebSignInSession::WebSignInSession(WebSignInAddresses addresses) : m_state(std::make_shared<State>())
{
    m_state->addresses = std::move(addresses);
}

WebSignInSession::~WebSignInSession()
{
    // Cleared first, so nothing that happens during the teardown can call back into the caller.
    m_state->done = nullptr;
    m_state->dropListener();
    m_state->patience.cancel();
    m_state->http.cancelAll();
}

bool WebSignInSession::isSignedIn() const { return !m_state->token.empty(); }

void WebSignInSession::signIn(Done done, double patience)
{
    // Stored before the first check, because `finish` reports through it; with incomplete
    // addresses the handler runs before `signIn` returns.
    m_state->done = std::move(done);
    if (!m_state->addresses.isComplete())
        return m_state->finish("The sign-in is not set up.");
    const std::weak_ptr<State> weak = m_state;
    // Started ahead of the first request, so the limit covers the whole flow, including the time
    // the user spends in the browser.
    m_state->patience = RunLoop::main().after(patience, [weak] {
        if (const auto state = weak.lock())
            state->finish("The sign-in took too long.");
    });
    m_state->askForRequestToken(m_state);
}

// Needs a finished sign-in, whose token and secret sign the request, and JPEG bytes, since the
// part's type is fixed. The outcome goes straight to `done`, not through `finish`.
void WebSignInSession::postMultipart(const std::string& url, const Fields& fields, const std::string& fileField,
                                     const std::string& fileName, std::vector<std::uint8_t> bytes,
                                     HttpClient::Done done)
{
    // The boundary must not occur in the content; two random numbers make a clash with the
    // picture's bytes practically impossible.
    const std::string boundary = "brelvo-" + nonce() + nonce();
    std::string head;
    for (const auto& [name, value] : fields)
        head += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    // The file name is ours to choose: quotes and line breaks never reach the
    // part's header.
    std::string safeName = fileName;
    // For example, a"b.jpg is sent as a_b.jpg.
    std::replace_if(safeName.begin(), safeName.end(), [](char c) { return c == '"' || c == '\r' || c == '\n'; }, '_');
    head += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + fileField + "\"; filename=\"" +
            safeName + "\"\r\nContent-Type: image/jpeg\r\n\r\n";
    // The leading line break ends the file's bytes, and the two dashes after the boundary mark the
    // end of the whole body.
    const std::string tail = "\r\n--" + boundary + "--\r\n";

    HttpRequest request;
    request.url = url;
    request.method = "POST";
    request.body.assign(head.begin(), head.end());
    request.body.insert(request.body.end(), bytes.begin(), bytes.end());
    request.body.insert(request.body.end(), tail.begin(), tail.end());
    // The text fields are signed with the same values as in the body; the file itself is not part
    // of the signature.
    request.headers = {{"Content-Type", "multipart/form-data; boundary=" + boundary},
                       {"Authorization",
                        m_state->authorization("POST", url, {{"oauth_token", m_state->token}}, fields,
                                               m_state->tokenSecret)}};
    m_state->http.send(std::move(request), std::move(done));
}

std::string WebSignInSession::signature(const std::string& method, const std::string& url, Fields parameters,
                                        const std::string& consumerSecret, const std::string& tokenSecret)
{
    // The query of the address is signed with the parameters; the base
    // address without it.
    QUrl address(QString::fromStdString(url));
    for (const auto& [key, value] : QUrlQuery(address).queryItems(QUrl::FullyDecoded))
        parameters.emplace_back(key.toStdString(), value.toStdString());
    address.setQuery(QString());
    address.setFragment(QString());
    // Names and values are encoded here, and the joined string once more below: "a b" becomes
    // "a%20b", then "a%2520b" in the base string.
    for (auto& [key, value] : parameters) {
        key = encoded(key);
        value = encoded(value);
    }
    // The server rebuilds the same string, so order matters: by encoded name, then by encoded
    // value. The pairs b=1, a=2, a=1 become a=1&a=2&b=1.
    std::sort(parameters.begin(), parameters.end());
    std::string joined;
    for (size_t i = 0; i < parameters.size(); ++i)
        joined += (i ? "&" : "") + parameters[i].first + "=" + parameters[i].second;
    const std::string base = method + "&" + encoded(address.toString(QUrl::FullyEncoded).toStdString()) + "&" +
                             encoded(joined);
    // The "&" stays even when there is no token secret yet: a consumer secret "abc" alone gives
    // the key "abc&".
    const std::string key = encoded(consumerSecret) + "&" + encoded(tokenSecret);
    return QMessageAuthenticationCode::hash(QByteArray::fromStdString(base), QByteArray::fromStdString(key),
                                            QCryptographicHash::Sha1)
        .toBase64()
        .toStdString();
}

}  // namespace platform
