/*
 * Makes a reduced JPEG of the edited photo and hands it to mail, the clipboard, a network's
 * compose page, Flickr or another program. A request passes through `start`, which may first have
 * the editor apply pending changes, then `prepare`, which saves on a worker thread, and
 * `finishPreparing`, which runs on the main loop and calls `handOver`. The picture lives on twice,
 * as bytes in `m_picture` and as a file in the share folder, since some destinations need one and
 * some the other. `m_preparing` keeps a second share out meanwhile, and the shared flag `m_alive`
 * makes callbacks that arrive after destruction do nothing. Recommending and rating the app go
 * their own way, without a picture.
 */
#include "app/share_road.h"

#include "app/cyclic_progress_view.h"
#include "app/library_save_target.h"
#include "app/main_view_controller.h"
#include "base/files.h"
#include "base/log.h"
#include "imageio/image_provider.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/bound_worker_action.h"
#include "opengl/photoeditor/photo_editor.h"
#include "platform/clipboard.h"
#include "platform/desktop.h"
#include "platform/folders.h"
#include "platform/localization.h"
#include "platform/run_loop.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/image.h"
#include "settings/settings.h"
#include "settings/usage_stats_manager.h"

#include <algorithm>
#include <cmath>

namespace app {

using enum PhotoEditorActionId;
using share::SocialNetworkType;

namespace {

/// The share picture's longer side at most.
constexpr int kSharePictureSide = 2000;
/// The share picture's name when the photo has none; always a JPEG.
constexpr const char* kUnnamedStem = "image";
constexpr const char* kShareExtension = ".jpg";

// The settings that name the networks' compose pages; neither has a value
// of its own.
constexpr const char* kFacebookSharePage = "FacebookShareAddress";
constexpr const char* kTwitterSharePage = "TwitterShareAddress";
// Read by `rateBtnPressed`; an empty value there means that rating is not set up.
constexpr const char* kStorePage = "StorePageAddress";

std::string localized(const char* key) { return platform::Localization::shared().localizedString(key); }

/// Receives the share picture's bytes: keeps them and writes them to the
/// one file of the share folder.
class ShareFileTarget final : public imageio::PhotoSaveTarget {
public:
    explicit ShareFileTarget(std::filesystem::path file) : m_file(std::move(file)) {}

    // Runs on the share worker. The source is asked for piece after piece until it gives an empty
    // one or sets the error; only a complete picture is written to disk. A failure is both kept in
    // `m_error` for the main thread and answered with an empty path.
    std::filesystem::path writeImageData(const base::ByteSource& bytes, const std::string&, const std::string&,
                                         std::error_code& error) override
    {
        // A share picture is small: it is kept whole for the clipboard.
        m_bytes.clear();
        for (std::span<const std::uint8_t> piece = bytes(error); !error && !piece.empty(); piece = bytes(error))
            m_bytes.insert(m_bytes.end(), piece.begin(), piece.end());
        if (!error)
            error = base::writeFileAtomically(m_file, m_bytes);
        if (error) {
            m_error = error;
            return {};
        }
        return m_file;
    }
    void noteSaveFailure(const std::error_code& error) override
    {
        // A clear code is ignored, so that it cannot wipe out the reason an earlier failure left.
        if (error)
            m_error = error;
    }

    // Empties the target, so it is called once, after the save has ended.
    std::vector<std::uint8_t> takeBytes() { return std::move(m_bytes); }
    /// The system's error of the write that failed; clear when none did.
    std::error_code error() const { return m_error; }

private:
    std::filesystem::path m_file;
    std::vector<std::uint8_t> m_bytes;
    std::error_code m_error;
};

/// What the user is told when the share picture was not made: with the
/// disk's reason where a write failed for want of room.
std::string preparingFailureText(const std::error_code& written)
{
    // The general sentence comes first. The system's reason is added for a full disk or a file too
    // large, the two cases singled out here; other errors leave the sentence alone.
    std::string text = localized("The picture could not be prepared for sharing.");
    if (written == std::errc::no_space_on_device || written == std::errc::file_too_large)
        text += " " + LibrarySaveTarget::failureText(written, LibrarySaveTarget::Written::KPicture);
    return text;
}

// The value logged as "Destination" with the "Save_Image" event. Null means that no such event is
// logged.
const char* destinationName(SocialNetworkType network)
{
    switch (network) {
    case SocialNetworkType::KFacebook:
        return "Facebook";
    case SocialNetworkType::KTwitter:
        return "Twitter";
    case SocialNetworkType::KInstagram:
        return "Instagramm";
    case SocialNetworkType::KClipboard:
        return "Clipboard";
    case SocialNetworkType::KOtherApp:
        return "Other_App";
    case SocialNetworkType::KTumblr:
        return "Tumblr";
    case SocialNetworkType::KFlickr:
        break;
    }
    return nullptr;
}

}  // namespace

ShareRoad::ShareRoad(MainViewController& controller) : m_controller(controller)
{
    // What a program that was stopped short left behind.
    removeShareFiles();
}

// The order matters. The flag is cleared first, so that a result the worker has already posted
// finds it false and touches nothing. The worker is then joined, because it uses the editor and
// may still be writing; the files go last, or it could leave a new one behind.
ShareRoad::~ShareRoad()
{
    *m_alive = false;
    m_flickr.reset();
    if (m_socialWait)
        m_socialWait->removeFromSuperview();
    if (m_worker.joinable())
        m_worker.join();
    removeShareFiles();
}

std::filesystem::path ShareRoad::shareFolder()
{
    return platform::privateFolderPath(platform::PrivateFolder::KCache) / "share";
}

// Keeps the photo's name but changes the extension: "IMG_1.png" gives "IMG_1.jpg" and "a.b.png"
// gives "a.b.jpg". Taking `filename()` first drops any folders, so the result stays inside the
// share folder. An empty name, "." or ".." gives "image.jpg".
std::string ShareRoad::shareFileName(const std::string& originalFileName)
{
    const std::filesystem::path name = std::filesystem::path(originalFileName).filename();
    if (name.stem().empty() || name.stem() == "." || name.stem() == "..")
        return std::string(kUnnamedStem) + kShareExtension;
    return name.stem().string() + kShareExtension;
}

void ShareRoad::SendEmail()
{
    if (!platform::canComposeMail()) {
        notify(localized("Mailing Error"), localized("You can't send mail. Please check if you have an email "
                                                     "account set up."));
        return;
    }
    start(std::nullopt);
}

void ShareRoad::PostToSocialNetwork(SocialNetworkType network) { start(network); }

// An empty destination stands for mail. The request is dropped silently while another picture is
// being prepared, while the photo is being saved, or when there is no editor.
void ShareRoad::start(Destination destination)
{
    PhotoEditor* editor = m_controller.editor();
    if (m_preparing || !editor || m_controller.saving().isSaving())
        return;
    // Checked before any pending change is applied, so that a refused Flickr share leaves the edit
    // untouched.
    if (destination == SocialNetworkType::KFlickr) {
        if (m_flickr && m_flickr->isRunning())
            return;
        // Said at once: there is no picture to make for a service that
        // cannot take it.
        if (!share::FlickrService::isSetUp())
            return notify("Flickr", share::FlickrService::notSetUpText());
    }
    bool pending = false;
    {
        const GLLock::Scope gl;
        // The lock's scope ends before the action below is started.
        pending = editor->hasUnappliedChanges();
    }
    if (pending) {
        // The picture shows the change: it is applied first, and the share
        // resumes when the editor has finished.
        m_waitingForApply = destination;
        editor->performAction(KApplyChanges, 0, 0);
        return;
    }
    prepare(destination);
}

// To be called when the editor has finished applying. True means that a share was waiting and has
// been taken up again; false means that there was none.
bool ShareRoad::resumeAfterApplyingChanges()
{
    if (!m_waitingForApply)
        return false;
    // Two levels of optional are at work: the outer one says whether a share waits, the inner one
    // is empty when that share is a mail. The request is copied and cleared before `prepare`, so
    // it cannot be resumed twice.
    const Destination destination = *m_waitingForApply;
    m_waitingForApply.reset();
    prepare(destination);
    return true;
}

void ShareRoad::prepare(Destination destination)
{
    PhotoEditor* editor = m_controller.editor();
    if (!editor)
        return;
    // The previous share's file goes now and not right after its handing over, since the program
    // that received the path may still have been reading it.
    removeShareFiles();
    std::error_code error;
    const std::filesystem::path folder = platform::makePrivateFolder(platform::PrivateFolder::KCache, error) / "share";
    // The error is not looked at here: without the folder the worker's write fails, and that
    // failure reaches the user through `finishPreparing`.
    std::filesystem::create_directory(folder, error);
    const ImageProvider* open = m_controller.opening().imageProvider();
    std::string original;
    // The provider's original name is preferred, then the name of its source file. With no
    // provider the string stays empty and the file is called "image.jpg".
    if (open)
        original = open->originalFileName().empty() ? open->sourcePath().filename().string() : open->originalFileName();
    const std::filesystem::path file = folder / shareFileName(original);

    auto provider = std::make_shared<JPGImageProvider>();
    int width = 0;
    int height = 0;
    {
        const GLLock::Scope gl;
        width = editor->getImageWidth();
        height = editor->getImageHeight();
    }
    // Shrinks but never enlarges: 6000 x 4000 gives a factor of 1/3 and a picture of 2000 x 1333,
    // while 1500 x 1000 keeps its size. The 1 in the maximum prevents a division by zero when both
    // sides are 0.
    const double fit = std::min(1.0, double(kSharePictureSide) / std::max({width, height, 1}));
    // Rounding could bring a very narrow side to 0: 10000 x 2 gives a factor of 0.2 and a height
    // of 0.4. Each side is therefore held at 1 or more.
    provider->setSaveSize({std::max(1, int(std::lround(width * fit))), std::max(1, int(std::lround(height * fit)))});

    // Set before the worker starts and cleared in `finishPreparing`, so a further request in
    // between is turned away by `start`.
    m_preparing = true;
    m_lastNotice.clear();
    m_controller.waitingCursors().DisplayWaitingCursorWithTitle(localized("Preparing image"));
    m_controller.stopAnimation();
    // Bound under the lock: an opening worker may be switching tools.
    if (const std::shared_ptr<BoundWorkerAction> prepare = editor->bindWorkerAction(KPrepareForSaving))
        prepare->run(0, 0);
    // Assigning to a `std::thread` that is still joinable ends the program, so an earlier worker
    // is joined first.
    if (m_worker.joinable())
        m_worker.join();
    std::shared_ptr<std::atomic<bool>> alive = m_alive;
    // The editor is captured as a bare pointer and must outlive the thread. `alive` is a shared
    // copy, so the posted task can still read the flag when this object is gone.
    m_worker = std::thread([this, alive, provider, editor, file, destination] {
        ShareFileTarget target(file);
        std::optional<std::filesystem::path> written;
        // An exception leaving the thread function would end the program. Caught here, it leaves
        // `written` empty, which `finishPreparing` reports as a failure.
        try {
            written = provider->save(*editor, target);
        } catch (const std::exception& failure) {
            BRELVO_ERROR("The share picture was not made: %s", failure.what());
        }
        auto bytes = std::make_shared<std::vector<std::uint8_t>>(target.takeBytes());
        // Members are changed on the main loop, not on the worker. The bytes travel in a shared
        // pointer, so copying the task does not copy the picture.
        platform::RunLoop::main().post([this, alive, destination, written, bytes, error = target.error()] {
            if (!*alive)
                return;
            m_picture = std::move(*bytes);
            finishPreparing(destination, written, error);
        });
    });
}

void ShareRoad::finishPreparing(Destination destination, const std::optional<std::filesystem::path>& file,
                                const std::error_code& written)
{
    // Posting this call was the worker's last step, so the join hardly waits.
    if (m_worker.joinable())
        m_worker.join();
    // Sent after success and failure alike, as the counterpart of `KPrepareForSaving`; the
    // animation and the cursor are likewise restored before the result is judged.
    if (PhotoEditor* editor = m_controller.editor())
        editor->performAction(KSavingFinished, 0, 0);
    m_controller.startAnimation();
    m_controller.waitingCursors().RemoveWaitingCursor();
    // Cleared before the outcome is handled, so that the user can start another share after a
    // failure.
    m_preparing = false;
    if (!file || m_picture.empty()) {
        BRELVO_ERROR("Saving to disk error( Open in other apps!)");
        notify(localized("Error"), preparingFailureText(written));
        return;
    }
    m_shareFile = *file;
    handOver(destination);
}

// Mail and Flickr return early: mail logs its own event, and Flickr answers later through
// `flickrServiceFinished`. These two are also the ones that mark the photo as saved; the
// clipboard, the compose pages and other programs do not.
void ShareRoad::handOver(Destination destination)
{
    if (!destination)
        return sendMail();
    switch (*destination) {
    case SocialNetworkType::KFacebook:
    case SocialNetworkType::KTwitter:
        toNetworkPage(*destination);
        break;
    case SocialNetworkType::KFlickr:
        m_flickr = share::FlickrService::CreateWithDelegate(this, m_picture, m_shareFile.stem().string());
        return;
    case SocialNetworkType::KClipboard:
        toClipboard();
        break;
    case SocialNetworkType::KInstagram:
    case SocialNetworkType::KOtherApp:
        toOtherApp(*destination);
        break;
    case SocialNetworkType::KTumblr:
        BRELVO_LOG("Tumblr service is not supported on this architecture.");
        break;
    }
    if (const char* name = destinationName(*destination))
        UsageStatsManager::logEvent("Save_Image", {{"Destination", name}});
}

void ShareRoad::sendMail()
{
    std::string body = localized("Brelvo is an app to make your photos stand out:");
    const std::string page = Settings::sharedSettings().aboutPageAddress(settings::AboutPage::KCompanyWebsite);
    if (!page.empty())
        body += "\n" + page;
    // The attachment is passed as a path, so the file must stay in the share folder after this
    // call returns.
    if (!platform::composeMail({"", "Brelvo", body, {m_shareFile}})) {
        notify(localized("Mail cannot be sent:"), localized("Please, check if you have an email account set up."));
        return;
    }
    // The mail program has the picture: the photo counts as saved, as it
    // does once a composed mail is sent or kept as a draft.
    UsageStatsManager::logEvent("Save_Image", {{"Destination", "Email"}});
    markSaved();
}

void ShareRoad::toNetworkPage(SocialNetworkType network)
{
    // The clipboard is filled before the page is opened, because each of the three notices tells
    // the user that the picture is already there.
    platform::setClipboardImage(ui::Image::fromEncoded(m_picture));
    openComposePage(network, {localized("The picture is on the clipboard. Sharing here is not set up."),
                              localized("The picture is on the clipboard, but the browser could not be opened."),
                              localized("The picture is on the clipboard: paste it into the page that opened. #brelvo")});
}

// Shows exactly one of the three notices and returns true only when the browser was started. Any
// network other than Facebook is treated as Twitter, so callers must pass one of these two.
bool ShareRoad::openComposePage(SocialNetworkType network, const ComposeNotices& notices)
{
    const bool facebook = network == SocialNetworkType::KFacebook;
    const char* name = facebook ? "Facebook" : "Twitter";
    const std::string page = Settings::sharedSettings().sharingSetting(facebook ? kFacebookSharePage
                                                                                : kTwitterSharePage);
    if (page.empty()) {
        notify(name, notices.notSetUp);
        return false;
    }
    if (!platform::openExternal(page)) {
        notify(name, notices.noBrowser);
        return false;
    }
    notify(name, notices.opened);
    return true;
}

std::string ShareRoad::recommendationText()
{
    std::string text = localized("Brelvo allows correcting and enhancing photos in a flash.");
    const std::string page = Settings::sharedSettings().aboutPageAddress(settings::AboutPage::KCompanyWebsite);
    if (!page.empty())
        text += " " + page;
    return text;
}

void ShareRoad::tellAFriendBtnPressed()
{
    UsageStatsManager::logEvent("Email_Share_Selected");
    // Composing is tried only if mail is available; both failures end in the same notice, and
    // "Recommend" is logged only after success.
    if (!platform::canComposeMail() ||
        !platform::composeMail({"", localized("Brelvo for iOS"), recommendationText(), {}})) {
        notify(localized("Mail cannot be sent:"), localized("Please check if you have an email account set up."));
        return;
    }
    // Telling a friend hands over no photo: it stays as saved as it was.
    UsageStatsManager::logEvent("Recommend", {{"Recommend", "Email"}});
}

void ShareRoad::recommendOn(SocialNetworkType network)
{
    const bool facebook = network == SocialNetworkType::KFacebook;
    UsageStatsManager::logEvent(facebook ? "User_Went_To_Facebook" : "User_Went_To_Twitter");
    UsageStatsManager::logEvent("Recommend", {{"Recommend", facebook ? "Facebook" : "Twitter"}});
    // Replaces whatever the clipboard held, and does so even when no page is set up, as the
    // notices promise the text in each case.
    platform::setClipboardText(recommendationText());
    openComposePage(network, {localized("The text is on the clipboard. Sharing here is not set up."),
                              localized("The text is on the clipboard, but the browser could not be opened."),
                              localized("The text is on the clipboard: paste it into the page that opened.")});
}

void ShareRoad::rateBtnPressed()
{
    UsageStatsManager::logEvent("Rate_Brelvo");
    const std::string page = Settings::sharedSettings().sharingSetting(kStorePage);
    if (page.empty())
        notify(localized("Rate Brelvo"), localized("Rating is not set up."));
    else if (!platform::openExternal(page))
        notify(localized("Rate Brelvo"), localized("The browser could not be opened."));
}

void ShareRoad::toClipboard() { platform::setClipboardImage(ui::Image::fromEncoded(m_picture)); }

void ShareRoad::toOtherApp(SocialNetworkType)
{
    if (!platform::openFile(m_shareFile))
        notify(localized("Open in"), localized("No application could be started for the picture."));
}

void ShareRoad::markSaved()
{
    if (PhotoEditor* editor = m_controller.editor()) {
        const GLLock::Scope gl;
        editor->setImageSaved();
    }
}

// The text is also kept in `m_lastNotice`, which `prepare` empties, so it holds the latest notice
// since the last picture was begun.
void ShareRoad::notify(const std::string& title, const std::string& message)
{
    m_lastNotice = message;
    ui::make<ui::AlertView>(title, message, std::vector<std::string>{localized("OK")}, 0)->show();
}

void ShareRoad::removeShareFiles()
{
    // Only our own regular files go; a link is never followed.
    std::error_code error;
    const std::filesystem::path folder = shareFolder();
    // `symlink_status` looks at the entry itself: if the share folder is a link, or does not
    // exist, nothing is removed.
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder, error)))
        return;
    // Subfolders stay. For a link, `remove` deletes the link and not what it points to.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.symlink_status(error).type() == std::filesystem::file_type::regular ||
            entry.symlink_status(error).type() == std::filesystem::file_type::symlink)
            std::filesystem::remove(entry.path(), error);
    m_shareFile.clear();
}

void ShareRoad::finishRunningShare()
{
    if (!m_preparing)
        return;
    // The main loop has to keep running here: `m_preparing` is cleared by a task posted to it, so
    // merely blocking this thread would wait forever.
    platform::RunLoop::main().runUntil([this] { return !m_preparing.load(); });
}

void ShareRoad::DisplayWaitingCursorForSocialWithTitle(const std::string& title)
{
    // The service says nothing of how far it is: the arc turns until it answers.
    if (m_socialWait)
        m_socialWait->removeFromSuperview();
    ui::View& host = m_controller.view();
    m_socialWait = ui::make<CyclicProgressView>(host.bounds(), title);
    host.addSubview(m_socialWait);
    m_socialWait->startAnimating();
}

void ShareRoad::RemoveWaitingCursorForSocial()
{
    // The view is only stopped and the pointer kept; the next display or the destructor takes it
    // out of its parent.
    if (m_socialWait)
        m_socialWait->stopAnimating();
}

// A refused post leaves the photo's saved state alone; the service's message is shown either way.
void ShareRoad::flickrServiceFinished(bool posted, const std::string& message)
{
    if (posted)
        markSaved();
    notify("Flickr", message);
    // The service is inside its own callback: it goes on the next pass.
    std::shared_ptr<std::atomic<bool>> alive = m_alive;
    // By the time this runs, a new share may have put another service into `m_flickr`, so one that
    // is running is kept.
    platform::RunLoop::main().post([this, alive] {
        if (*alive && m_flickr && !m_flickr->isRunning())
            m_flickr.reset();
    });
}

}  // namespace app
