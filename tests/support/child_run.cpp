#include "support/child_run.h"

#include "support/environment.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

extern char** environ;

namespace support {
namespace {

constexpr char kParentHomeVariable[] = "BRELVO_PARENT_HOME";

#if defined(__SANITIZE_THREAD__)
// The thread sanitizer slows a child's run several times over. A child that
// ends in a kill would lose its race reports with it, so the first report
// ends it instead, and the parent sees that it was not the kill.
constexpr auto kChildPatience = std::chrono::minutes(15);
constexpr char kSanitizerVariable[] = "TSAN_OPTIONS=";
constexpr char kHaltOnReport[] = " halt_on_error=1";
#elif defined(__SANITIZE_ADDRESS__)
// The address sanitizer's debug build is slow enough that a long monkey
// run at twice the pixels, killed late, outlasts the plain build's
// patience. A hang is still caught within the child, by its limit on each
// step.
constexpr auto kChildPatience = std::chrono::minutes(15);
#else
// A machine busy with other builds can slow a long first run (the mask
// round trip takes about two minutes on its own) several times over; the
// patience only has to end a child that stopped answering.
constexpr auto kChildPatience = std::chrono::minutes(10);
#endif

std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> out;
    for (auto& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

int runTestInChild(const std::string& test, const std::vector<std::string>& variables)
{
    std::vector<std::string> arguments{"/proc/self/exe", "--gtest_filter=" + test, "--gtest_also_run_disabled_tests"};
    std::vector<std::string> environment;
    for (char** v = environ; *v; ++v)
        environment.emplace_back(*v);
#if defined(__SANITIZE_THREAD__)
    bool halting = false;
    for (std::string& v : environment)
        if (v.starts_with(kSanitizerVariable)) {
            v += kHaltOnReport;
            halting = true;
        }
    if (!halting)
        environment.push_back(std::string(kSanitizerVariable) + kHaltOnReport);
#endif
    environment.insert(environment.end(), variables.begin(), variables.end());
    environment.push_back(std::string(kParentHomeVariable) + "=" + std::getenv("HOME"));
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(environment);
    pid_t child = 0;
    if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + kChildPatience;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(20ms);
    }
    return status;
}

bool enterParentHome()
{
    const char* parent = std::getenv(kParentHomeVariable);
    if (!parent)
        return false;
    const std::filesystem::path own = std::getenv("HOME");
    testing_support::useHome(parent);
    std::error_code ignored;
    std::filesystem::remove_all(own, ignored);
    return true;
}

}  // namespace support
