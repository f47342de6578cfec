#pragma once

#include "platform/http_client.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

/// Where a web service signs its users in, and who we are to it. Every value
/// comes from the settings; none is built in.
struct WebSignInAddresses {
    std::string requestToken;
    std::string authorize;
    std::string accessToken;
    std::string consumerKey;
    std::string consumerSecret;

    bool isComplete() const
    {
        return !requestToken.empty() && !authorize.empty() && !accessToken.empty() && !consumerKey.empty() &&
               !consumerSecret.empty();
    }
};

/// A sign-in to a web service by OAuth 1.0a, signed with HMAC-SHA1: a
/// temporary token, the user's own browser on the service's authorisation
/// page, the answer on a listener of ours on the loopback address, then the
/// access token. The token lives in memory only and goes with the session;
/// an answer that names another token than the one we asked with is refused.
///
/// Main thread only; callbacks come on the main thread. Destroying the
/// session cancels what still runs and calls no callback.
class WebSignInSession {
public:
    using Done = std::function<void(const std::string& error)>;
    using Fields = std::vector<std::pair<std::string, std::string>>;

    explicit WebSignInSession(WebSignInAddresses addresses);
    ~WebSignInSession();
    WebSignInSession(const WebSignInSession&) = delete;
    WebSignInSession& operator=(const WebSignInSession&) = delete;

    /// Signs in; `done` once, with an empty error on success. The browser is
    /// opened through `openExternal`. A user who never answers is given
    /// `patience` seconds.
    void signIn(Done done, double patience = 300);
    bool isSignedIn() const;

    /// Sends `fields` and one file part as a multipart POST signed with the
    /// access token (the fields are signed, the file is not).
    void postMultipart(const std::string& url, const Fields& fields, const std::string& fileField,
                       const std::string& fileName, std::vector<std::uint8_t> bytes, HttpClient::Done done);

    /// The OAuth signature of a request (exposed for tests).
    static std::string signature(const std::string& method, const std::string& url, Fields parameters,
                                 const std::string& consumerSecret, const std::string& tokenSecret);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}  // namespace platform
