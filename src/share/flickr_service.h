#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class WebSignInSession;
}

namespace share {

/// Hears how an upload to Flickr goes. Main thread.
class FlickrServiceDelegate {
public:
    virtual ~FlickrServiceDelegate() = default;
    virtual void DisplayWaitingCursorForSocialWithTitle(const std::string& title) = 0;
    virtual void RemoveWaitingCursorForSocial() = 0;
    /// The end, once: `posted` only when Flickr confirmed the new photo;
    /// `message` says what happened in the user's language.
    virtual void flickrServiceFinished(bool posted, const std::string& message) = 0;
};

/// Signs the user in to Flickr in their browser and uploads one picture.
/// The key, the secret and every address are settings with no built-in
/// value; without them it says the service is not set up. The access token
/// stays in memory and is gone with the service.
///
/// Main thread. The delegate is not owned and must outlive the service;
/// destroying the service cancels it and tells the delegate nothing more.
class FlickrService {
public:
    // The settings it reads.
    static constexpr const char* kConsumerKey = "FlickrConsumerKey";
    static constexpr const char* kConsumerSecret = "FlickrConsumerSecret";
    static constexpr const char* kRequestTokenAddress = "FlickrRequestTokenAddress";
    static constexpr const char* kAuthorizeAddress = "FlickrAuthorizeAddress";
    static constexpr const char* kAccessTokenAddress = "FlickrAccessTokenAddress";
    static constexpr const char* kUploadAddress = "FlickrUploadAddress";

    /// Makes the uploader for `jpeg` (re-encoded at quality 0.8) and starts
    /// its sign-in and upload at once. `title` names the photo on Flickr.
    static std::unique_ptr<FlickrService> CreateWithDelegate(FlickrServiceDelegate* delegate,
                                                             const std::vector<std::uint8_t>& jpeg,
                                                             const std::string& title);
    ~FlickrService();
    FlickrService(const FlickrService&) = delete;
    FlickrService& operator=(const FlickrService&) = delete;

    bool isRunning() const { return m_running; }
    /// Whether the settings name the key, the secret and every address.
    static bool isSetUp();
    /// What the user is told when it is not.
    static std::string notSetUpText();

    /// Whether an upload answer confirms a new photo.
    static bool answerConfirmsUpload(const std::string& body);

private:
    FlickrService(FlickrServiceDelegate* delegate, std::string title);
    void start(const std::vector<std::uint8_t>& jpeg);
    void upload();
    void finish(bool posted, const std::string& message);

    FlickrServiceDelegate* m_delegate;
    std::string m_title;
    std::string m_uploadAddress;
    std::vector<std::uint8_t> m_picture;
    std::unique_ptr<platform::WebSignInSession> m_session;
    bool m_running = false;
};

}  // namespace share
