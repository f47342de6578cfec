/*
 * Runs the HTTP client against a small server on the loopback interface, whose handler picks a
 * canned reply from the request's head. Answers come through callbacks on the main run loop, so a
 * test sends and then runs that loop until its callback has been called. The cases cover plain
 * replies, a resumed download, a server that is gone and a cancelled request.
 */
#include "platform/http_client.h"

#include "application_fixture.h"
#include "base/files.h"
#include "support/environment.h"
#include "support/loopback_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using testing_support::LoopbackServer;

// The length is counted from the body, so reply(404, "no") announces 2 bytes. Each header in extra
// must bring its own line end, because the blank line that closes the head follows it directly.
std::string reply(int status, const std::string& body, const std::string& extra = {})
{
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + extra + "\r\n" + body;
}

// Makes the asynchronous send look like a blocking call by running the main loop until the
// callback has stored the response. If the limit of 20 passes first, the response comes back as it
// was constructed.
platform::HttpResponse wait(platform::HttpClient& client, platform::HttpRequest request)
{
    platform::HttpResponse response;
    bool done = false;
    client.send(std::move(request), [&](const platform::HttpResponse& r) {
        response = r;
        done = true;
    });
    platform::RunLoop::main().runUntil([&] { return done; }, 20);
    return response;
}

TEST(HttpClient, SendsHeadersAndReadsStatusHeadersAndBody)
{
    platform_test::application();
    LoopbackServer server([](const std::string& head) {
        // Searching backwards from position 0 can match at the start only, so this is a prefix
        // test.
        return head.rfind("GET /missing", 0) == 0 ? reply(404, "no") : reply(200, "hello", "X-Kind: test\r\n");
    });
    platform::HttpClient client;
    platform::HttpRequest request;
    request.url = server.url("/list.txt");
    request.headers = {{"Authorization", "Basic dGVzdDp0ZXN0"}};
    const auto ok = wait(client, request);
    EXPECT_TRUE(ok.ok()) << ok.error;
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(std::string(ok.body.begin(), ok.body.end()), "hello");
    // The server sent X-Kind, so finding x-kind shows that header names are compared without
    // regard to case.
    EXPECT_EQ(ok.header("x-kind"), "test");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_NE(server.requests()[0].find("Authorization: Basic dGVzdDp0ZXN0"), std::string::npos);

    request.url = server.url("/missing");
    const auto missing = wait(client, request);
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.status, 404);
}

TEST(HttpClient, ResumesADownloadIntoItsFileAndKeepsItOnAnError)
{
    platform_test::application();
    LoopbackServer server([](const std::string& head) {
        if (head.rfind("GET /gone", 0) == 0)
            return reply(500, "broken");
        // The range is open at its end. Without it the server would answer 200 with all ten
        // digits.
        if (head.find("Range: bytes=4-") != std::string::npos)
            return reply(206, "456789", "Content-Range: bytes 4-9/10\r\n");
        return reply(200, "0123456789");
    });
    testing_support::TemporaryFolder folder;
    const auto path = folder.path() / "archive.tmp";
    // The unnamed stream is closed at the end of this statement, so the four bytes are on disk
    // before the client opens the file.
    std::ofstream(path) << "0123";
    platform::HttpClient client;
    platform::HttpRequest request;
    request.url = server.url("/archive");
    request.saveTo = path;
    request.resumeFrom = 4;
    std::uint64_t lastReceived = 0;
    bool done = false;
    platform::HttpResponse response;
    client.send(request, [&](const platform::HttpResponse& r) { response = r; done = true; },
                [&](std::uint64_t received, std::uint64_t) { lastReceived = received; });
    platform::RunLoop::main().runUntil([&] { return done; }, 20);
    EXPECT_TRUE(response.ok()) << response.error;
    EXPECT_EQ(response.status, 206);
    // Progress includes what was there before: 4 bytes kept and 6 received.
    EXPECT_EQ(lastReceived, 10u);
    auto bytes = base::readFile(path);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "0123456789");

    // The request still names the file and the offset, so the body "broken" would spoil the
    // download if it were saved.
    request.url = server.url("/gone");
    const auto failed = wait(client, request);
    EXPECT_EQ(failed.status, 500);
    bytes = base::readFile(path);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "0123456789") << "an error page leaves the file alone";
}

TEST(HttpClient, NoServerAndCancellingEachAnswerOnce)
{
    platform_test::application();
    platform::HttpClient client;
    platform::HttpRequest request;
    {
        // The server lives just long enough to give a URL; after this block nothing listens there.
        // Status 0 then stands for no HTTP answer at all.
        LoopbackServer closed([](const std::string&) { return std::string(); });
        request.url = closed.url("/");
    }
    const auto refused = wait(client, request);
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.error.empty());

    int answers = 0;
    std::string error;
    request.url = "http://127.0.0.1:9/";
    const int id = client.send(request, [&](const platform::HttpResponse& r) {
        ++answers;
        error = r.error;
    });
    // The callback runs inside cancel itself, as no loop runs before the count is checked.
    // Cancelling the same id again must not call it a second time.
    client.cancel(id);
    client.cancel(id);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(error, "cancelled");
    EXPECT_EQ(client.runningCount(), 0);
}

}  // namespace
