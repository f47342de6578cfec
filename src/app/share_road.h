#pragma once

#include "share/flickr_service.h"
#include "share/save_choices.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace app {

class CyclicProgressView;
class MainViewController;

/// Hands the edited photo to a destination other than the library: a mail
/// with the picture attached, the clipboard, another application ("Open
/// in"), Flickr, and the Facebook and Twitter pages (the picture goes on the
/// clipboard and the network's compose page opens in the browser).
///
/// The share picture is the document as a JPEG of at most 2000 pixels on its
/// longer side, read on a worker while the frame timer stands still, as a
/// save does. Its file lives in a private folder, named after the photo, and
/// goes at the next share and when the program ends. The photo counts as
/// saved only when its mail was handed to the mail program or Flickr
/// confirmed the upload; nothing says "posted" before.
///
/// Owned by the main view controller. Main thread.
class ShareRoad final : public share::FlickrServiceDelegate {
public:
    explicit ShareRoad(MainViewController& controller);
    /// Waits for a running worker and removes the share files.
    ~ShareRoad() override;
    ShareRoad(const ShareRoad&) = delete;
    ShareRoad& operator=(const ShareRoad&) = delete;

    /// The mail row.
    void SendEmail();
    /// A network row.
    void PostToSocialNetwork(share::SocialNetworkType network);

    /// The welcome screen's recommendations: a mail that tells a friend
    /// about the program, and a post about it on Facebook or Twitter (its
    /// text goes on the clipboard and the network's compose page opens).
    /// They hand over no photo, and none of them counts it as saved.
    void tellAFriendBtnPressed();
    void likeOnFacebookBtnPressed() { recommendOn(share::SocialNetworkType::KFacebook); }
    void likeOnTwitterBtnPressed() { recommendOn(share::SocialNetworkType::KTwitter); }
    /// The welcome screen's Rate button: the program's page in a store, from
    /// the setting "StorePageAddress", opened in the browser; without the
    /// setting the user is told that rating is not set up.
    void rateBtnPressed();

    /// Applying finished: true when a share waited for it and now runs.
    bool resumeAfterApplyingChanges();
    /// Applying failed: the share that waited for it does not happen.
    void dropWaitingForApply() { m_waitingForApply.reset(); }
    bool isPreparing() const { return m_preparing; }
    /// Runs the main loop until a running preparation has ended.
    void finishRunningShare();

    /// The picture handed over last; empty before.
    const std::filesystem::path& lastShareFile() const { return m_shareFile; }
    /// The encoded picture prepared for the last share; empty before and
    /// after a memory warning has dropped it (each share prepares its own).
    const std::vector<std::uint8_t>& preparedPicture() const { return m_picture; }
    void dropPreparedPicture() { std::vector<std::uint8_t>().swap(m_picture); }
    /// The text of the last notice or failure shown; empty when none.
    const std::string& lastNotice() const { return m_lastNotice; }
    /// The turning wait of the Flickr sign-in or upload while it is shown;
    /// null before the first. It stays, hidden and still, once the wait ends.
    const CyclicProgressView* socialWait() const { return m_socialWait.get(); }
    /// The running Flickr upload, or null.
    const share::FlickrService* flickr() const { return m_flickr.get(); }

    /// The folder that holds the share files.
    static std::filesystem::path shareFolder();
    /// The attachment's name: the photo's name with the extension "jpg",
    /// or "image.jpg" when there is none.
    static std::string shareFileName(const std::string& originalFileName);

    // FlickrServiceDelegate.
    void DisplayWaitingCursorForSocialWithTitle(const std::string& title) override;
    void RemoveWaitingCursorForSocial() override;
    void flickrServiceFinished(bool posted, const std::string& message) override;

private:
    /// A destination: a network, or mail when empty.
    using Destination = std::optional<share::SocialNetworkType>;

    void start(Destination destination);
    void prepare(Destination destination);
    void finishPreparing(Destination destination, const std::optional<std::filesystem::path>& file,
                         const std::error_code& written);
    void handOver(Destination destination);
    void sendMail();
    void toNetworkPage(share::SocialNetworkType network);
    void recommendOn(share::SocialNetworkType network);
    /// The recommendation: a sentence about the program and its web page.
    static std::string recommendationText();
    /// What the user is told about a network's compose page.
    struct ComposeNotices {
        std::string notSetUp;
        std::string noBrowser;
        std::string opened;
    };
    /// The network's compose page from the settings, opened, and the user
    /// told; false when it could not be.
    bool openComposePage(share::SocialNetworkType network, const ComposeNotices& notices);
    void toClipboard();
    void toOtherApp(share::SocialNetworkType network);
    void markSaved();
    void notify(const std::string& title, const std::string& message);
    void removeShareFiles();

    MainViewController& m_controller;
    std::optional<Destination> m_waitingForApply;
    std::atomic<bool> m_preparing{false};
    std::thread m_worker;
    std::filesystem::path m_shareFile;
    std::vector<std::uint8_t> m_picture;
    std::string m_lastNotice;
    std::unique_ptr<share::FlickrService> m_flickr;
    std::shared_ptr<CyclicProgressView> m_socialWait;
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace app
