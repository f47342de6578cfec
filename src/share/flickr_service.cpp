/*
 * Turns a JPEG into a smaller one, signs the user in through a web session and posts the picture
 * as a multipart form, telling the delegate how it goes. The steps are chained by callbacks:
 * start() checks the settings, prepares the picture and begins the sign-in, whose callback calls
 * upload(), whose response callback ends the run. Success and failure alike leave through
 * finish(), which reports only while m_running is set.
 */
#include "share/flickr_service.h"

#include "base/log.h"
#include "imageio/image_encoder.h"
#include "imageio/image_reader.h"
#include "platform/web_sign_in.h"
#include "settings/settings.h"
#include "share/save_choices.h"

namespace share {

namespace {

/// Flickr's own pictures are kept smaller than the share picture.
constexpr int kUploadQuality = 80;

// Decodes to RGBA and encodes again at the upload quality. An empty result stands for a failure of
// either half, so start() needs a single test.
std::vector<std::uint8_t> reencoded(const std::vector<std::uint8_t>& jpeg)
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    if (!JpegImageReader::decodeRGBA(jpeg, width, height, rgba))
        return {};
    imageio::EncodeJob job;
    job.size = {width, height};
    // The encoder asks for `count` rows from row `y` on; the buffer holds 4 bytes a pixel without
    // row padding. At width 100, row 2 starts at byte 800.
    job.read = [&](std::uint8_t* rows, int y, int count) {
        std::copy_n(rgba.data() + std::size_t(y) * std::size_t(width) * 4, std::size_t(count) * std::size_t(width) * 4,
                    rows);
    };
    job.quality = kUploadQuality;
    try {
        return imageio::encodeJpeg(job);
    } catch (const imageio::EncodeError& error) {
        BRELVO_ERROR("%s", error.what());
        return {};
    }
}

std::string failedText(const std::string& why)
{
    return localized("The photo was not posted to Flickr.") + " " + why;
}

}  // namespace

FlickrService::FlickrService(FlickrServiceDelegate* delegate, std::string title)
    : m_delegate(delegate), m_title(std::move(title))
{
}

FlickrService::~FlickrService() = default;

std::unique_ptr<FlickrService> FlickrService::CreateWithDelegate(FlickrServiceDelegate* delegate,
                                                                 const std::vector<std::uint8_t>& jpeg,
                                                                 const std::string& title)
{
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<FlickrService> service(new FlickrService(delegate, title));
    // This can fail at once, so the delegate may hear flickrServiceFinished before the caller
    // holds the returned service.
    service->start(jpeg);
    return service;
}

namespace {

platform::WebSignInAddresses signInAddresses()
{
    const Settings& settings = Settings::sharedSettings();
    return {settings.sharingSetting(FlickrService::kRequestTokenAddress),
            settings.sharingSetting(FlickrService::kAuthorizeAddress),
            settings.sharingSetting(FlickrService::kAccessTokenAddress),
            settings.sharingSetting(FlickrService::kConsumerKey),
            settings.sharingSetting(FlickrService::kConsumerSecret)};
}

}  // namespace

bool FlickrService::isSetUp()
{
    return signInAddresses().isComplete() && !Settings::sharedSettings().sharingSetting(kUploadAddress).empty();
}

std::string FlickrService::notSetUpText() { return localized("Flickr is not set up."); }

void FlickrService::start(const std::vector<std::uint8_t>& jpeg)
{
    // Must come before the checks below: finish() stays silent unless the service is running.
    m_running = true;
    platform::WebSignInAddresses addresses = signInAddresses();
    m_uploadAddress = Settings::sharedSettings().sharingSetting(kUploadAddress);
    if (!addresses.isComplete() || m_uploadAddress.empty())
        return finish(false, notSetUpText());
    m_picture = reencoded(jpeg);
    if (m_picture.empty())
        return finish(false, failedText(localized("The picture could not be prepared.")));
    m_delegate->DisplayWaitingCursorForSocialWithTitle(localized("Signing in to Flickr"));
    m_session = std::make_unique<platform::WebSignInSession>(std::move(addresses));
    m_session->signIn([this](const std::string& error) {
        if (!error.empty())
            return finish(false, failedText(error));
        upload();
    });
}

void FlickrService::upload()
{
    // Takes down the sign-in cursor first, so that one cursor is up at a time and the single
    // removal in finish() is enough.
    m_delegate->RemoveWaitingCursorForSocial();
    m_delegate->DisplayWaitingCursorForSocialWithTitle(localized("Uploading to Flickr"));
    m_session->postMultipart(m_uploadAddress, {{"title", m_title}}, "photo", m_title + ".jpg", std::move(m_picture),
                             [this](const platform::HttpResponse& response) {
                                 const std::string body(response.body.begin(), response.body.end());
                                 if (!response.error.empty())
                                     return finish(false, failedText(response.error));
                                 // An HTTP success alone does not count, because the body can
                                 // still carry a refusal.
                                 if (!response.ok() || !answerConfirmsUpload(body))
                                     return finish(false, failedText(localized("Flickr refused the upload.")));
                                 finish(true, localized("The photo was posted to Flickr."));
                             });
}

bool FlickrService::answerConfirmsUpload(const std::string& body)
{
    const bool ok = body.find("stat=\"ok\"") != std::string::npos;
    const auto open = body.find("<photoid>");
    const auto close = body.find("</photoid>");
    // 9 is the length of "<photoid>", so the id must have at least one character:
    // "<photoid></photoid>" puts `close` at open + 9 and fails, while a one-digit id puts it at
    // open + 10 and passes.
    return ok && open != std::string::npos && close != std::string::npos && close > open + 9;
}

void FlickrService::finish(bool posted, const std::string& message)
{
    if (!m_running)
        return;
    // Cleared before the delegate is called, so isRunning() is already false inside
    // flickrServiceFinished.
    m_running = false;
    m_picture.clear();
    // Also reached when start() fails before showing a cursor, so the delegate has to accept a
    // removal with nothing to remove.
    m_delegate->RemoveWaitingCursorForSocial();
    m_delegate->flickrServiceFinished(posted, message);
}

}  // namespace share
