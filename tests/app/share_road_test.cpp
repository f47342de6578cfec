// Sharing the open photo in the running application: mail with the picture
// attached, "Open in", the clipboard, the networks' pages and Flickr's
// sign-in and upload against a loopback server.

#include "app/cyclic_progress_view.h"
#include "app/main_view_controller.h"
#include "app/saving_flow.h"
#include "app/share_road.h"
#include "app/welcome_screen.h"
#include "base/files.h"
#include "imageio/row_decoder.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "app/retouch_photo_editor_user_interface.h"
#include "platform/clipboard.h"
#include "platform/defaults.h"
#include "platform/desktop.h"
#include "platform/folders.h"
#include "platform/http_client.h"
#include "platform/run_loop.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "share/flickr_service.h"
#include "share/save_choices.h"
#include "support/app_driver.h"
#include "support/environment.h"
#include "support/loopback_server.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using saving_test::SavingFlow;
using share::SocialNetworkType;

// The longest side, in pixels, that a picture made for sharing may have.
constexpr int kShareSide = 2000;

// Each NUL ends one part, so an empty argument is kept as an empty string: "a", NUL, NUL gives "a"
// and "". Text after the last NUL is dropped, and empty text gives no parts.
std::vector<std::string> splitOnNul(const std::string& text)
{
    std::vector<std::string> parts;
    std::string part;
    for (const char c : text) {
        if (c == '\0') {
            parts.push_back(part);
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    return parts;
}

// Reads bytes unchanged, NULs included. A file that cannot be opened gives an empty string, which
// the callers take as nothing found.
std::string readText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Adds to the saving fixture what sharing needs: programs and a browser that only note what they
// are asked, and one way through the panel for all kinds of share. What a test writes to the
// settings has to be there before start().
class SharingFlow : public SavingFlow {
protected:
    /// Puts programs named `name` on the PATH that write their arguments,
    /// each ended by a NUL, into `<name>.args`.
    void fakeProgram(const std::string& name)
    {
        const fs::path bin = m_files.path() / "bin";
        fs::create_directories(bin);
        const fs::path program = bin / name;
        // The script writes to a .part file and renames it when done, so the file that argumentsOf
        // waits for appears complete or not at all. "$0" is the script's own path, which puts the
        // result beside it.
        const std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0.args.part\"\n"
                                   "mv \"$0.args.part\" \"$0.args\"\n";
        // Closed on exec: a program started meanwhile must not keep the
        // script open for writing, or it could not be run.
        const int fd = ::open(program.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0700);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, script.data(), script.size()), ssize_t(script.size()));
        ::close(fd);
        // The PATH is changed once: later programs go into the same folder and are found there
        // already. That folder comes first, so the fakes win over real programs of the same name.
        if (!m_path)
            m_path.emplace(std::initializer_list<std::pair<const char*, std::optional<std::string>>>{
                {"PATH", bin.string() + ":" + std::getenv("PATH")}});
    }

    /// The arguments the fake program `name` was started with.
    std::vector<std::string> argumentsOf(const std::string& name)
    {
        const fs::path file = m_files.path() / "bin" / (name + ".args");
        // The program runs on its own: wait for it in real time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Each turn moves the harness a little and also sleeps for 10 real milliseconds, as the
        // other process does not follow the harness's time. After 30 seconds without a file the
        // result is an empty list, and the caller's checks fail.
        while (!fs::exists(file) && std::chrono::steady_clock::now() < deadline) {
            m_harness.advance(0.01);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return splitOnNul(readText(file));
    }

    // Opens the panel with Ctrl+S as a user would, makes the choice, and has the running share
    // finished before it returns. Checks may therefore follow directly, except for Flickr, whose
    // exchange with the service goes on afterwards.
    void share(share::ShareChoice choice)
    {
        m_harness.key(ui::Key::KLetter, ui::KControlModifier, "s");
        m_harness.advance(0.4);
        share::SaveChoicesView* panel = share::SaveChoicesView::topmost();
        ASSERT_NE(panel, nullptr);
        panel->share(choice);
        m_harness.advance(0.4);
        m_controller->sharing().finishRunningShare();
        // A last short step delivers what the finished share has left for the main loop, such as
        // its notice.
        m_harness.advance(0.05);
    }

    // Checks where the picture lies and how large it is. A photo is reduced but not enlarged: a
    // longest side of 3000 becomes 2000, while one of 1200 stays 1200.
    void expectSharePicture(const fs::path& file)
    {
        ASSERT_TRUE(fs::is_regular_file(file)) << file;
        EXPECT_EQ(file.parent_path(), app::ShareRoad::shareFolder()) << "the picture lies in a private folder";
        const base::IntSize size = saving_test::decodedSize(file);
        PhotoEditor& editor = *m_controller->editor();
        EXPECT_EQ(std::max(size.width, size.height),
                  std::min(kShareSide, std::max(editor.getImageWidth(), editor.getImageHeight())));
    }

    /// Adds text settings to what the home already holds.
    void writeSettings(const std::vector<std::pair<std::string, std::string>>& values)
    {
        platform::UserDefaults defaults(platform::UserDefaults::standardFile());
        for (const auto& [key, value] : values)
            defaults.setString(key, value);
        ASSERT_FALSE(defaults.synchronize());
    }

    /// The pages the browser is asked for, noted instead of opened.
    const std::vector<std::string>& catchOpenedPages()
    {
        // The opener holds `this`, so a test that uses it sets an empty one at its end. Returning
        // true tells the program that the page was opened.
        platform::setExternalOpener([this](const std::string& url) {
            m_opened.push_back(url);
            return true;
        });
        return m_opened;
    }

    // Empty until the first fake program is made, so tests without one run with the PATH they were
    // given.
    std::optional<testing_support::ScopedEnvironment> m_path;
    std::vector<std::string> m_opened;
};

class SharingByName : public SharingFlow, public ::testing::WithParamInterface<const char*> {};

TEST_P(SharingByName, MailAndOpenInGetThePictureUnderThePhotosOwnNameAndOnlyTheMailSaves)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    fakeProgram("xdg-email");
    fakeProgram("xdg-open");
    start();
    fs::create_directories(m_files.path() / "named");
    const fs::path named = m_files.path() / "named" / GetParam();
    fs::copy_file(samples / "photos" / "river_boats.jpg", named);
    openSample(named);
    // The shared picture takes the photo's name without its extension, followed by .jpg, so
    // quotes, spaces and leading dashes must come through unchanged.
    const std::string expectedName = fs::path(GetParam()).stem().string() + ".jpg";

    share(share::ShareChoice::KOpenIn);
    const std::vector<std::string> opened = argumentsOf("xdg-open");
    ASSERT_EQ(opened.size(), 1u) << "one argument, whatever the name holds";
    EXPECT_EQ(fs::path(opened[0]).filename(), expectedName);
    expectSharePicture(opened[0]);
    // openSample leaves the photo counted as modified. It has to stay so here, or the later check
    // that the mail clears the mark would show nothing.
    EXPECT_TRUE(m_controller->editor()->isImageModified()) << "handing over is not saving";

    share(share::ShareChoice::KMail);
    const std::vector<std::string> mail = argumentsOf("xdg-email");
    const auto attach = std::find(mail.begin(), mail.end(), "--attach");
    ASSERT_NE(attach, mail.end());
    // The path is the argument after "--attach", so there must be one before attach[1] is read.
    ASSERT_NE(attach + 1, mail.end());
    EXPECT_EQ(fs::path(attach[1]).filename(), expectedName);
    expectSharePicture(attach[1]);
    EXPECT_EQ(std::count_if(mail.begin(), mail.end(), [](const std::string& a) { return a.starts_with("mailto:"); }),
              0) << "the user chooses the recipient";
    const auto subject = std::find(mail.begin(), mail.end(), "--subject");
    ASSERT_NE(subject, mail.end());
    EXPECT_EQ(subject[1], "Brelvo");
    EXPECT_FALSE(m_controller->editor()->isImageModified()) << "the photo's mail counts as saved";
    // Two pictures were made, one for each share. One file left shows that the second share
    // removed the first one's.
    EXPECT_EQ(saving_test::filesIn(app::ShareRoad::shareFolder()).size(), 1u) << "the share before is gone";
    // Sharing works on a copy: the photo's own file must still hold the bytes it was opened with.
    EXPECT_EQ(*base::readFile(named), m_originalBytes);
}

// The names hold what a shell or an option parser could misread: a space, both kinds of quotes, a
// leading dash, and a name that looks like the mail program's own "--attach" option.
INSTANTIATE_TEST_SUITE_P(Names, SharingByName,
                         ::testing::Values("river boats.jpg", "it's \"quoted\".jpg", "-dash first.jpg",
                                           "--attach.jpg"));

// Handing the photo over on a full disk: one message, the share's, and
// nothing else told beside it.
TEST_F(SharingFlow, OpenInOnAFullDiskSaysSoOnce)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    fakeProgram("xdg-open");
    start();
    openSample(samples / "photos" / "river_boats.jpg");
    std::vector<std::string> modal;
    // Modal alerts are noted and dismissed at once, so an unexpected one cannot hold up the test.
    // The share's own message does not come this way and is found with topmost() instead.
    ui::AlertView::setModalResponder([&](ui::AlertView& told) {
        modal.push_back(told.message());
        told.dismissWithButton(0);
    });
    {
        // Undo data still waiting is written out before the limit applies. Otherwise its failure
        // could bring a message that has nothing to do with the share.
        UndoDataManager::instance().flushCache();
        // A limit of 4096 bytes on a file stands in for the full disk, since the picture needs
        // more. The block lifts it again before the screenshot is saved.
        const testing_support::ScopedFileSizeLimit limit(4096);
        share(share::ShareChoice::KOpenIn);
    }
    ui::AlertView* alert = ui::AlertView::topmost();
    ASSERT_NE(alert, nullptr);
    m_harness.advance(0.5);
    support::saveTestPicture(m_harness, "share-on-a-full-disk.png");
    EXPECT_EQ(alert->title(), "Error");
    EXPECT_EQ(alert->message(), "The picture could not be prepared for sharing. There is not enough free space "
                                "on the disk for the picture.");
    alert->dismissWithButton(0);
    m_harness.advance(0.5);
    EXPECT_EQ(ui::AlertView::topmost(), nullptr) << "no second message follows the share's";
    // The responder refers to the local list, so it is taken away before the test ends.
    ui::AlertView::setModalResponder({});
    EXPECT_TRUE(modal.empty()) << "beside the share's message: " << (modal.empty() ? "" : modal.front());
}

TEST_F(SharingFlow, TheClipboardAndTheNetworkPagesTakeThePictureAndSaveNothing)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    writeSettings({{"TwitterShareAddress", "https://compose.test/tweet"}});
    // This is a reference to the fixture's list, so pages opened later show up in it without
    // asking again.
    const std::vector<std::string>& opened = catchOpenedPages();
    start();
    openSample(samples / "photos" / "river_boats.jpg");
    PhotoEditor& editor = *m_controller->editor();
    // The expected longest side, worked out from the open photo so that the test does not depend
    // on the sample's size.
    const int side = std::min(kShareSide, std::max(editor.getImageWidth(), editor.getImageHeight()));

    // The clipboard is emptied before a share that fills it, so that an image found afterwards can
    // only come from that share.
    platform::setClipboardImage({});
    share(share::ShareChoice::KClipboard);
    const ui::Image copied = platform::clipboardImage();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(int(std::max(copied.size().width, copied.size().height)), side);

    ASSERT_FALSE(m_controller->sharing().preparedPicture().empty());
    // The prepared picture is there before the warning, as just asserted, so finding it empty
    // afterwards is the warning's doing.
    m_controller->didReceiveMemoryWarning();
    EXPECT_TRUE(m_controller->sharing().preparedPicture().empty()) << "a memory warning drops the share picture";

    platform::setClipboardImage({});
    share(share::ShareChoice::KFacebook);
    // Even without an address for the page, the picture is put on the clipboard. Only the opening
    // of the page is left out, and the notice says so.
    EXPECT_FALSE(platform::clipboardImage().isNull());
    EXPECT_NE(m_controller->sharing().lastNotice().find("not set up"), std::string::npos)
        << m_controller->sharing().lastNotice();
    EXPECT_TRUE(opened.empty()) << "no built-in address";
    takeAlert();

    share(share::ShareChoice::KTwitter);
    ASSERT_EQ(opened, std::vector<std::string>{"https://compose.test/tweet"});
    EXPECT_NE(m_controller->sharing().lastNotice().find("clipboard"), std::string::npos);
    takeAlert();
    // The page and the clipboard are only a handover. Whether the user posts the picture is
    // unknown, so the photo must still count as unsaved.
    EXPECT_TRUE(m_controller->editor()->isImageModified()) << "nothing is known to have been posted";
    platform::setExternalOpener({});
}

TEST_F(SharingFlow, TheWelcomeScreensRecommendationsHandOverTheirTextAndSaveNoPhoto)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    writeSettings({{"CompanyWebsiteAddress", "https://brelvo.test/"},
                   {"FacebookShareAddress", "https://compose.test/facebook"}});
    std::vector<platform::MailRequest> mails;
    // Takes the mail before a mail program is started and keeps the request for the checks. It
    // refers to the local list, so it is removed at the end.
    platform::setMailComposer([&](const platform::MailRequest& mail) {
        mails.push_back(mail);
        return true;
    });
    const std::vector<std::string>& opened = catchOpenedPages();
    start();
    openSample(samples / "photos" / "river_boats.jpg");
    PhotoEditorUserInterface& host = *m_controller->userInterface();
    // The address at the end comes from the CompanyWebsiteAddress setting written above, so the
    // same text in the mail and on the clipboard shows that the setting was used.
    const std::string sentence = "Brelvo allows correcting and enhancing photos in a flash. https://brelvo.test/";

    // Tell a friend: a mail with the sentence and the web page, no picture.
    host.performUIAction(PhotoEditorActionId::KTellAFriend, 0, 0);
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].to, "") << "the user chooses the friend";
    EXPECT_EQ(mails[0].subject, "Brelvo for the desktop");
    EXPECT_EQ(mails[0].body, sentence);
    EXPECT_TRUE(mails[0].attachments.empty());

    // Facebook: the text on the clipboard and the compose page; Twitter has
    // no page set up, and says so.
    platform::setClipboardText("");
    host.performUIAction(PhotoEditorActionId::KLikeOnFacebook, 0, 0);
    EXPECT_EQ(platform::clipboardText(), sentence);
    EXPECT_EQ(opened, std::vector<std::string>{"https://compose.test/facebook"});
    EXPECT_NE(m_controller->sharing().lastNotice().find("paste it"), std::string::npos);
    takeAlert();
    host.performUIAction(PhotoEditorActionId::KLikeOnTwitter, 0, 0);
    EXPECT_NE(m_controller->sharing().lastNotice().find("not set up"), std::string::npos);
    takeAlert();
    // Still the one Facebook page: the Twitter action, which has no address, opened nothing.
    EXPECT_EQ(opened.size(), 1u);

    EXPECT_TRUE(m_controller->editor()->isImageModified()) << "a recommendation saves no photo";
    // An empty share folder shows that no picture was prepared at all, not merely that none was
    // attached.
    EXPECT_TRUE(saving_test::filesIn(app::ShareRoad::shareFolder()).empty());
    platform::setMailComposer({});
    platform::setExternalOpener({});
}

TEST(MailRequest, AnAttachmentMustBeAnAbsolutePathToAFile)
{
    testing_support::TemporaryFolder folder;
    // The name starts with a dash and has a space, yet it is accepted below: the absolute path in
    // front keeps it from being read as an option.
    const fs::path file = folder.path() / "-a b.jpg";
    std::ofstream(file) << "x";
    int composed = 0;
    // Counts the requests that get through and accepts each of them, so a false from composeMail
    // comes from its own check of the attachment.
    platform::setMailComposer([&](const platform::MailRequest&) { return ++composed > 0; });
    EXPECT_TRUE(platform::composeMail({"", "s", "b", {file}}));
    EXPECT_FALSE(platform::composeMail({"", "s", "b", {"-a b.jpg"}})) << "relative";
    EXPECT_FALSE(platform::composeMail({"", "s", "b", {folder.path() / "missing.jpg"}}));
    EXPECT_FALSE(platform::composeMail({"", "s", "b", {folder.path()}})) << "a folder";
    EXPECT_FALSE(platform::openFile("-a b.jpg"));
    platform::setMailComposer({});
    // Of the four requests only the valid one may reach the composer; the refused ones must stop
    // before it.
    EXPECT_EQ(composed, 1);
}

// Flickr against a loopback server that plays the service.

enum class FlickrCase { KPosted, KUploadRefused, KSignInRefused, KUserDeclines, KNotSetUp, KUnreachable };

// One outcome of the sign-in and upload: what the server or the user does, whether the photo then
// counts as saved, and a piece of text the last notice must contain.
struct FlickrRow {
    FlickrCase kind;
    const char* name;
    bool posted;
    const char* notice;
};

std::string percentDecoded(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A percent sign counts as an escape only when two characters follow it, so "%2F" becomes
        // "/" and a trailing "%2" is copied as it is. The two characters must be hexadecimal,
        // because std::stoi throws when it finds no digit.
        if (text[i] == '%' && i + 2 < text.size()) {
            out.push_back(char(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

/// The value of `name` in an OAuth Authorization header.
std::string oauthValue(const std::string& request, const std::string& name)
{
    // The equals sign and the quote belong to the key, so asking for oauth_token does not stop at
    // oauth_token_secret. The value runs to the next quote and is decoded; a name that is absent
    // gives an empty string.
    const std::string key = name + "=\"";
    const auto start = request.find(key);
    if (start == std::string::npos)
        return {};
    const auto end = request.find('"', start + key.size());
    return percentDecoded(request.substr(start + key.size(), end - start - key.size()));
}

// Builds a complete HTTP answer. Content-Length is taken from the body, so the client knows where
// the answer ends, and the connection is not kept for another request.
std::string reply(const char* status, const std::string& body)
{
    return std::string("HTTP/1.1 ") + status + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

class FlickrUpload : public SharingFlow, public ::testing::WithParamInterface<FlickrRow> {};

TEST_P(FlickrUpload, SignsInUploadsAndSaysWhatHappened)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    const FlickrCase kind = GetParam().kind;
    std::string callback;
    // Guards `callback`, which the server's handler writes and the browser's opener reads,
    // possibly from different threads.
    std::mutex mutex;
    testing_support::LoopbackServer server([&](const std::string& request) {
        const std::lock_guard lock(mutex);
        if (request.starts_with("POST /request_token")) {
            // The request for the first token names the address where the program listens for the
            // user's answer. The browser below sends its answers there.
            callback = oauthValue(request, "oauth_callback");
            if (kind == FlickrCase::KSignInRefused)
                return reply("401 Unauthorized", "oauth_problem=consumer_key_unknown");
            return reply("200 OK", "oauth_callback_confirmed=true&oauth_token=req-token&oauth_token_secret=req-secret");
        }
        if (request.starts_with("POST /access_token")) {
            // The exchange succeeds only with the token given out above and the verifier sent with
            // it. Had the program accepted the stranger's answer, it would be refused here.
            if (oauthValue(request, "oauth_token") != "req-token" || oauthValue(request, "oauth_verifier") != "ver")
                return reply("401 Unauthorized", "oauth_problem=token_rejected");
            return reply("200 OK", "oauth_token=acc-token&oauth_token_secret=acc-secret&username=u");
        }
        if (request.starts_with("POST /upload")) {
            const bool signedIn = oauthValue(request, "oauth_token") == "acc-token";
            // Looks for the form field of the photo and for the three bytes a JPEG starts with, so
            // an upload without the picture itself is answered as a failure.
            const bool withPhoto = request.find("name=\"photo\"") != std::string::npos &&
                                   request.find("\xFF\xD8\xFF") != std::string::npos;
            // The failure comes with status 200 and is told only in the body, so the program has
            // to read the answer and cannot go by the HTTP status.
            if (kind == FlickrCase::KUploadRefused || !signedIn || !withPhoto)
                return reply("200 OK", "<rsp stat=\"fail\"><err code=\"5\" msg=\"Filetype invalid\"/></rsp>");
            return reply("200 OK", "<rsp stat=\"ok\"><photoid>1234</photoid></rsp>");
        }
        return reply("404 Not Found", "");
    });
    // Nothing is expected to listen on port 1 of this machine, so the first request already fails
    // to connect.
    const std::string base = kind == FlickrCase::KUnreachable ? "http://127.0.0.1:1" : server.url("");
    if (kind != FlickrCase::KNotSetUp)
        writeSettings({{"FlickrConsumerKey", "key"},
                       {"FlickrConsumerSecret", "consumer-secret"},
                       {"FlickrRequestTokenAddress", base + "/request_token"},
                       {"FlickrAuthorizeAddress", base + "/authorize"},
                       {"FlickrAccessTokenAddress", base + "/access_token"},
                       {"FlickrUploadAddress", base + "/upload"}});

    // The user's browser: it answers for the user through the listener
    // that the sign-in named, first with a stranger's token.
    platform::HttpClient browser;
    std::vector<std::string> pages;
    platform::setExternalOpener([&](const std::string& url) {
        pages.push_back(url);
        std::string to;
        {
            const std::lock_guard lock(mutex);
            to = callback;
        }
        // An empty verifier stands for the user saying no on the service's page; the token is
        // still the right one.
        const char* verifier = kind == FlickrCase::KUserDeclines ? "" : "ver";
        // The stranger's answer is sent first and carries a token that was not given out. The
        // sign-in must pass it over and still wait for the right one.
        browser.send({.url = to + "?oauth_token=someone-else&oauth_verifier=ver"}, [](const auto&) {});
        browser.send({.url = to + "?oauth_token=req-token&oauth_verifier=" + verifier}, [](const auto&) {});
        return true;
    });
    start();
    openSample(samples / "photos" / "river_boats.jpg");

    share(share::ShareChoice::KFlickr);
    // Each wait turns while it lasts, with no percentage dial beside it.
    std::vector<std::string> waits;
    bool dialShown = false;
    // The condition is also the observer: on each turn it notes what the user would see. It ends
    // when there is no Flickr service or the service has stopped, and after 20 seconds at the
    // latest.
    platform::RunLoop::main().runUntil([&] {
        const app::CyclicProgressView* wait = m_controller->sharing().socialWait();
        // A title is noted only when it differs from the last one, so a wait seen on many turns
        // appears once, in the order of the steps.
        if (wait && wait->animating() && !wait->isHidden() && (waits.empty() || waits.back() != wait->title()))
            waits.push_back(wait->title());
        // Stays true once the dial has been seen, even if it is gone on the next turn.
        dialShown = dialShown || m_controller->waitingCursors().progressView();
        return !m_controller->sharing().flickr() || !m_controller->sharing().flickr()->isRunning();
    }, 20);
    m_harness.advance(0.05);
    platform::setExternalOpener({});
    EXPECT_FALSE(dialShown);
    if (const app::CyclicProgressView* wait = m_controller->sharing().socialWait()) {
        EXPECT_TRUE(wait->isHidden() && !wait->animating()) << "the wait ends with the service's answer";
    }
    // In these two cases the sign-in succeeds, so both waits must appear. In the others it does
    // not get as far as an upload.
    if (kind == FlickrCase::KPosted || kind == FlickrCase::KUploadRefused) {
        EXPECT_EQ(waits, (std::vector<std::string>{"Signing in to Flickr", "Uploading to Flickr"}));
    }
    if (kind == FlickrCase::KNotSetUp) {
        EXPECT_TRUE(waits.empty());
    }

    EXPECT_NE(m_controller->sharing().lastNotice().find(GetParam().notice), std::string::npos)
        << m_controller->sharing().lastNotice();
    // The two must agree in each case: the mark of unsaved changes goes when the upload is
    // confirmed and stays after any other outcome.
    EXPECT_EQ(!m_controller->editor()->isImageModified(), GetParam().posted)
        << "the photo counts as saved only when Flickr confirmed it";
    EXPECT_EQ(m_controller->waitingCursors().progressView(), nullptr);
    if (kind == FlickrCase::KNotSetUp) {
        // The server runs in this case too, so an empty list shows that no request was tried
        // without the settings.
        EXPECT_TRUE(server.requests().empty());
    }
    if (kind == FlickrCase::KPosted || kind == FlickrCase::KUploadRefused) {
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_TRUE(pages[0].starts_with(base + "/authorize?oauth_token=req-token")) << pages[0];
    }
    // No token or secret reaches a file of ours.
    for (const auto kindOfFolder : {platform::PrivateFolder::KConfig, platform::PrivateFolder::KState,
                                    platform::PrivateFolder::KData, platform::PrivateFolder::KCache}) {
        std::error_code error;
        // With the error code given, a folder that does not exist yields an empty walk instead of
        // an exception.
        for (const auto& entry :
             fs::recursive_directory_iterator(platform::privateFolderPath(kindOfFolder), error)) {
            // Files above 1 << 20 bytes, one mebibyte, are passed over, which keeps the search
            // quick. Folders and other entries without text are skipped as well.
            if (!entry.is_regular_file() || entry.file_size() > 1 << 20)
                continue;
            const std::string text = readText(entry.path());
            EXPECT_EQ(text.find("acc-secret"), std::string::npos) << entry.path();
            EXPECT_EQ(text.find("acc-token"), std::string::npos) << entry.path();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlickrUpload,
    ::testing::Values(FlickrRow{FlickrCase::KPosted, "Posted", true, "was posted to Flickr"},
                      FlickrRow{FlickrCase::KUploadRefused, "UploadRefused", false, "Flickr refused the upload"},
                      FlickrRow{FlickrCase::KSignInRefused, "SignInRefused", false, "not posted"},
                      FlickrRow{FlickrCase::KUserDeclines, "UserDeclines", false, "sign-in was refused"},
                      FlickrRow{FlickrCase::KNotSetUp, "NotSetUp", false, "Flickr is not set up"},
                      FlickrRow{FlickrCase::KUnreachable, "Unreachable", false, "not posted"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FlickrAnswer, OnlyAnOkWithAPhotoIdConfirmsTheUpload)
{
    // White space between the tags must not matter; the answer is ok and the id has content.
    EXPECT_TRUE(share::FlickrService::answerConfirmsUpload("<rsp stat=\"ok\">\n<photoid>42</photoid>\n</rsp>"));
    // Each body lacks one condition: no answer at all, no id, an empty id, an id beside a failure,
    // and a page that merely contains the word ok.
    for (const char* body : {"", "<rsp stat=\"ok\"></rsp>", "<rsp stat=\"ok\"><photoid></photoid></rsp>",
                             "<rsp stat=\"fail\"><photoid>1</photoid></rsp>", "<html>ok</html>"})
        EXPECT_FALSE(share::FlickrService::answerConfirmsUpload(body)) << body;
}

}  // namespace

/// The store page the Rate button should open, and the address set for it.
struct RateCase {
    const char* name;
    const char* address;  ///< empty: not set
};

class RateButton : public SharingFlow, public ::testing::WithParamInterface<RateCase> {};

// The same button is pressed with and without an address. No photo is opened, because the button
// belongs to the welcome screen.
TEST_P(RateButton, OpensTheStorePageFromTheSettingsOrSaysRatingIsNotSetUp)
{
    const std::string address = GetParam().address;
    if (!address.empty())
        writeSettings({{"StorePageAddress", address}});
    const std::vector<std::string>& opened = catchOpenedPages();
    start();
    // Gives the welcome screen a second of harness time to come up before its button is looked for
    // and tapped.
    m_harness.advance(1.0);
    app::WelcomeScreen* welcome = m_controller->welcomeScreen();
    ASSERT_NE(welcome, nullptr);
    const ui::Button& rate = welcome->rateButton();
    ASSERT_FALSE(rate.isHidden());
    // The window is taken as 1280 wide, so the button's left edge must lie at 640 or further
    // right.
    EXPECT_GE(rate.convertToWindow({0, 0}).x, 1280 / 2) << "at the bottom right";
    m_harness.tap(rate.convertToWindow(rate.bounds().center()));
    if (address.empty()) {
        EXPECT_TRUE(opened.empty()) << "no built-in store";
        EXPECT_EQ(m_controller->sharing().lastNotice(), "Rating is not set up.");
        takeAlert();
    } else {
        EXPECT_EQ(opened, std::vector<std::string>{address});
        EXPECT_EQ(ui::AlertView::topmost(), nullptr);
    }
    platform::setExternalOpener({});
}

// The case's name becomes part of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Welcome, RateButton,
                         ::testing::Values(RateCase{"NotSetUp", ""}, RateCase{"Set", "https://store.test/brelvo"}),
                         [](const ::testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

TEST_F(SharingFlow, ThePhonesWelcomeScreenRecommendsOnFacebookAndTwitterFromItsOwnButtons)
{
    writeSettings({{"FacebookShareAddress", "https://compose.test/facebook"}});
    const std::vector<std::string>& opened = catchOpenedPages();
    platform::LaunchOptions options;
    // The phone's layout is chosen at the start, as its welcome screen carries the buttons tested
    // here.
    options.device = platform::DeviceProfile::KPhone;
    start(options);
    m_harness.advance(1.0);
    app::WelcomeScreen* welcome = m_controller->welcomeScreen();
    ASSERT_NE(welcome, nullptr);
    ASSERT_FALSE(welcome->socialPanel().isHidden());
    const ui::Button& facebook = welcome->facebookButton();
    m_harness.tap(facebook.convertToWindow(facebook.bounds().center()));
    EXPECT_EQ(opened, std::vector<std::string>{"https://compose.test/facebook"});
    takeAlert();
    const ui::Button& twitter = welcome->twitterButton();
    m_harness.tap(twitter.convertToWindow(twitter.bounds().center()));
    // Only Facebook was given an address, so the same kind of tap leads to a notice here and to a
    // page above.
    EXPECT_NE(m_controller->sharing().lastNotice().find("not set up"), std::string::npos);
    takeAlert();
    platform::setExternalOpener({});
}
