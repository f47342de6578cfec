#include "app/download_manager.h"

#include "base/files.h"
#include "base/log.h"
#include "platform/application_fixture.h"
#include "platform/run_loop.h"
#include "support/environment.h"
#include "support/loopback_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using app::DownloadQueue;
using app::DownloadServers;
using app::iPhoneDownloadManager;
using app::NetworkReach;
using testing_support::LoopbackServer;

constexpr const char* kName = "border_arch/version_2/arch_data_borders_large.dat";

/// What the manager told its delegate.
struct Notices : app::iPhoneDownloadManagerDelegate {
    std::vector<float> progress;
    std::vector<std::string> finished;
    std::vector<std::pair<std::string, std::string>> errors;

    void downloadingProgress(iPhoneDownloadManager&, float value) override { progress.push_back(value); }
    void downloadingFinished(iPhoneDownloadManager&, const std::string& name) override { finished.push_back(name); }
    void downloadingError(iPhoneDownloadManager&, const std::string& message, const std::string& name) override
    {
        errors.emplace_back(message, name);
    }
    bool ended() const { return !finished.empty() || !errors.empty(); }
};

std::string content(std::size_t size)
{
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
    return text;
}

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string headerValue(const std::string& head, const std::string& name)
{
    const auto at = head.find("\r\n" + name + ": ");
    if (at == std::string::npos)
        return {};
    const auto start = at + 4 + name.size();
    return head.substr(start, head.find("\r\n", start) - start);
}

std::string answer(int status, const std::string& body, const std::string& extra = {}, std::size_t sent = std::string::npos)
{
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size())
        + "\r\nConnection: close\r\n" + extra + "\r\n" + body.substr(0, sent);
}

/// Answers GETs of the file: whole, or from the asked start with 206.
std::string serveWithRanges(const std::string& head, const std::string& body)
{
    const std::string range = headerValue(head, "Range");
    if (range.empty())
        return answer(200, body);
    const std::size_t start = std::stoul(range.substr(6));
    if (start >= body.size())
        return answer(416, "");
    return answer(206, body.substr(start),
                  "Content-Range: bytes " + std::to_string(start) + "-" + std::to_string(body.size() - 1) + "/"
                      + std::to_string(body.size()) + "\r\n");
}

class Downloads : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform_test::application();
        m_folder = m_temporary.path();
        m_root = m_folder / "root";
        m_served = m_folder / "served";
    }
    std::unique_ptr<iPhoneDownloadManager> make(DownloadServers servers)
    {
        auto manager = std::make_unique<iPhoneDownloadManager>(m_root, m_served, std::move(servers));
        manager->setDelegate(&m_notices);
        manager->setReachability([] { return NetworkReach::KWiFi; });
        return manager;
    }
    void run(iPhoneDownloadManager& manager, const std::string& name = kName)
    {
        manager.queueFile(name);
        platform::RunLoop::main().runUntil([&] { return m_notices.ended() && !manager.isDownloading(); }, 20);
    }

    testing_support::TemporaryFolder m_temporary;
    fs::path m_folder, m_root, m_served;
    Notices m_notices;
};

TEST(DownloadQueueOrder, TheLatestRequestIsOnTopAndMovesKeepOneEntry)
{
    DownloadQueue queue;
    EXPECT_EQ(queue.topObject(), nullptr);
    queue.pushObject("a");
    queue.setTopObjectAtIndex(0);
    queue.setTopObjectAtIndex(5);
    EXPECT_EQ(queue.count(), 1);
    queue.pushObject("b");
    queue.pushObject("c");
    EXPECT_EQ(*queue.topObject(), "c");
    EXPECT_EQ(queue.objectAtIndex(0), queue.topObject());
    EXPECT_EQ(queue.objectAtIndex(3), nullptr);
    queue.setTopObjectAtIndex(2);
    EXPECT_EQ(std::vector<std::string>(queue.begin(), queue.end()), (std::vector<std::string>{"a", "c", "b"}));
    queue.removeObjectAtIndex(7);
    queue.popTopObject();
    EXPECT_EQ(*queue.topObject(), "c");
}

TEST(DownloadNames, NamesThatLeaveTheRootAreRefused)
{
    for (const char* name : {"", "/etc/passwd", "../x", "a/../../x", "a//b", "./a", "a/.", "a\\..\\b", "c:x", "a\nb"})
        EXPECT_FALSE(iPhoneDownloadManager::isSafeName(name)) << name;
    for (const char* name : {"a.dat", kName, "texture_arch/arch_inf_wood.a", "..a/b..c"})
        EXPECT_TRUE(iPhoneDownloadManager::isSafeName(name)) << name;
}

TEST_F(Downloads, WithoutAServerTheFileComesFromTheServedTreeThroughItsTemporaryName)
{
    const std::string body = content(5000);
    writeText(m_served / kName, body);
    writeText(m_root / kName, "short"); // an incomplete old copy is replaced
    auto manager = make({});
    run(*manager);
    EXPECT_EQ(m_notices.finished, std::vector<std::string>{"arch_data_borders_large.dat"});
    EXPECT_TRUE(m_notices.errors.empty());
    EXPECT_EQ(readText(m_root / kName), body);
    EXPECT_FALSE(fs::exists(m_root / (std::string(kName) + ".tmp")));
    EXPECT_EQ(readText(m_served / kName), body) << "the served tree stays as it was";

    m_notices = {};
    run(*manager, "border_arch/missing.dat");
    ASSERT_EQ(m_notices.errors.size(), 1u);
    EXPECT_EQ(m_notices.errors[0].second, "missing.dat");

    m_notices = {};
    writeText(m_folder / "secret", "x");
    manager->queueFile("../secret");
    platform::RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_FALSE(manager->isDownloading());
    EXPECT_FALSE(fs::exists(m_folder / "secret.tmp"));
}

TEST_F(Downloads, TheServedTreeIsNeverTheDownloadRoot)
{
    const std::string body = content(100);
    writeText(m_served / "a.dat", body);
    auto manager = std::make_unique<iPhoneDownloadManager>(m_served, m_served, DownloadServers{});
    manager->setDelegate(&m_notices);
    manager->queueFile("a.dat");
    platform::RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_FALSE(m_notices.ended());
    EXPECT_FALSE(fs::exists(m_served / "a.dat.tmp"));
}

TEST_F(Downloads, APartialFileIsResumedWithRangeAndAServerThatIgnoresRangeRestartsIt)
{
    const std::string body = content(40000);
    for (const bool honoursRange : {true, false}) {
        SCOPED_TRACE(honoursRange ? "honours Range" : "ignores Range");
        m_notices = {};
        fs::remove_all(m_root);
        writeText(m_root / (std::string(kName) + ".tmp"), body.substr(0, 1000));
        LoopbackServer server([&](const std::string& head) {
            return honoursRange ? serveWithRanges(head, body) : answer(200, body);
        });
        auto manager = make({.primary = server.url("")});
        run(*manager);
        ASSERT_EQ(server.requests().size(), 1u);
        const std::string head = server.requests()[0];
        EXPECT_EQ(head.substr(0, head.find("\r\n")), std::string("GET /expansion_files/") + kName + " HTTP/1.1");
        EXPECT_EQ(headerValue(head, "Range"), "bytes=1000-");
        EXPECT_EQ(m_notices.finished.size(), 1u);
        EXPECT_EQ(readText(m_root / kName), body);
        ASSERT_FALSE(m_notices.progress.empty());
        if (honoursRange) {
            EXPECT_FLOAT_EQ(m_notices.progress.front(), 1000.f / 40000.f);
        }
        EXPECT_FLOAT_EQ(m_notices.progress.back(), 1.f);
    }
}

TEST_F(Downloads, ACutConnectionAndA404ContinueOnTheFallbackServer)
{
    const std::string body = content(30000);
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> primary;
        std::string fallbackRange;
    };
    const Case cases[] = {
        {"cut", [&](const std::string&) { return answer(200, body, {}, 12000); }, "bytes=12000-"},
        {"404", [&](const std::string&) { return answer(404, "gone"); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_notices = {};
        fs::remove_all(m_root);
        LoopbackServer primary(c.primary);
        LoopbackServer fallback([&](const std::string& head) { return serveWithRanges(head, body); });
        auto manager = make({.primary = primary.url(""), .fallback = fallback.url("/")});
        run(*manager);
        EXPECT_EQ(m_notices.finished.size(), 1u);
        EXPECT_TRUE(m_notices.errors.empty());
        EXPECT_EQ(readText(m_root / kName), body);
        ASSERT_EQ(fallback.requests().size(), 1u);
        EXPECT_EQ(headerValue(fallback.requests()[0], "Range"), c.fallbackRange);
    }
}

TEST_F(Downloads, A404OnBothServersEmptiesTheQueueAndSaysSo)
{
    LoopbackServer primary([](const std::string&) { return answer(404, "gone"); });
    LoopbackServer fallback([](const std::string&) { return answer(404, "gone"); });
    auto manager = make({.primary = primary.url(""), .fallback = fallback.url("")});
    run(*manager);
    ASSERT_EQ(m_notices.errors.size(), 1u);
    EXPECT_EQ(m_notices.errors[0], (std::pair<std::string, std::string>{"Download failed. Server unavailable",
                                                                         "arch_data_borders_large.dat"}));
    EXPECT_FALSE(fs::exists(m_root / kName));
}

TEST_F(Downloads, ACompleteTemporaryFileAnswered416IsFetchedAgainOnce)
{
    const std::string body = content(2000);
    writeText(m_root / (std::string(kName) + ".tmp"), body);
    LoopbackServer server([&](const std::string& head) { return serveWithRanges(head, body); });
    auto manager = make({.primary = server.url("")});
    run(*manager);
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(headerValue(server.requests()[1], "Range"), "");
    EXPECT_EQ(m_notices.finished.size(), 1u);
    EXPECT_EQ(readText(m_root / kName), body);
}

TEST_F(Downloads, CredentialsTravelInAHeaderAndNeverInTheAddress)
{
    const std::string body = content(10);
    LoopbackServer server([&](const std::string& head) { return serveWithRanges(head, body); });
    auto manager = make({.primary = server.url(""), .user = "reader", .password = "s3cret"});
    run(*manager);
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string head = server.requests()[0];
    EXPECT_EQ(headerValue(head, "Authorization"), "Basic cmVhZGVyOnMzY3JldA==");
    EXPECT_EQ(head.substr(0, head.find("\r\n")).find("s3cret"), std::string::npos);

    // An address that holds credentials itself is not used.
    m_notices = {};
    auto inAddress = make({.primary = "http://reader:s3cret@127.0.0.1:1"});
    run(*inAddress, "x.dat");
    EXPECT_TRUE(m_notices.finished.empty());
}

TEST_F(Downloads, WithoutNetworkItWarnsOnceWaitsAndStartsWhenTheNetworkComes)
{
    const std::string body = content(300);
    LoopbackServer server([&](const std::string& head) { return serveWithRanges(head, body); });
    auto manager = make({.primary = server.url("")});
    NetworkReach reach = NetworkReach::KNone;
    manager->setReachability([&] { return reach; });
    manager->setWaitInterval(0.02);
    std::atomic<int> unreachableLines{0};
    base::setLogSink([&](base::LogLevel, std::string_view text) {
        if (text.find("Remote data host is not reachable.") != std::string_view::npos)
            ++unreachableLines;
    });
    manager->queueFile(kName);
    platform::RunLoop::main().runUntil([] { return false; }, 0.2);
    base::setLogSink({});
    EXPECT_EQ(unreachableLines.load(), 1) << "the log says so once, not at every check";
    EXPECT_TRUE(manager->isWaitingForWiFi());
    EXPECT_TRUE(manager->isDownloading());
    ASSERT_EQ(m_notices.errors.size(), 1u) << "one warning in a run";
    EXPECT_EQ(m_notices.errors[0].first, "Connect to the internet via Wi-Fi");
    EXPECT_TRUE(server.requests().empty());

    reach = NetworkReach::KWiFi;
    platform::RunLoop::main().runUntil([&] { return !m_notices.finished.empty(); }, 20);
    EXPECT_FALSE(manager->isWaitingForWiFi());
    EXPECT_EQ(readText(m_root / kName), body);

    // Stopping the wait ends it at once and forgets the request.
    reach = NetworkReach::KMobile;
    manager->queueFile("other.dat");
    platform::RunLoop::main().runUntil([&] { return manager->isWaitingForWiFi(); }, 5);
    manager->stopWaitingForWifi();
    EXPECT_FALSE(manager->isWaitingForWiFi());
    EXPECT_FALSE(manager->isDownloading());
    reach = NetworkReach::KWiFi;
    platform::RunLoop::main().runUntil([] { return false; }, 0.1);
    EXPECT_EQ(server.requests().size(), 1u);
}

} // namespace
