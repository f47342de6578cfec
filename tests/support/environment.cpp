/*
 * Gives tests throw-away surroundings: home folders, environment variables, a file size limit, a
 * GL context and the samples folder. The scoped objects change state that belongs to the whole
 * process, keep the old values in their constructors and put them back in their destructors, so
 * overlapping ones must end in reverse order of creation. A home is built in steps: save the
 * variables, point them at the new folder, then run the seeder.
 */
#include "support/environment.h"

#include <functional>

#include "platform/gl_context.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <vector>

namespace testing_support {
namespace {

std::filesystem::path makeTemporaryFolder(const char* prefix)
{
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    // `create_directory` answers false when the name is already there, so a collision draws
    // another number and an existing folder is never handed out.
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / (std::string(prefix) + std::to_string(random()));
        if (std::filesystem::create_directory(candidate))
            return candidate;
    }
    throw std::runtime_error("cannot create a temporary folder");
}

std::optional<std::string> getEnvironment(const char* name)
{
    // Copied at once, since a later `setenv` may invalidate the pointer; nullopt keeps an unset
    // variable apart from an empty one.
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

namespace {

constexpr std::pair<const char*, const char*> kHomeVariables[] = {
    {"HOME", ""},
    {"XDG_DATA_HOME", ".local/share"},
    {"XDG_CACHE_HOME", ".cache"},
    {"XDG_STATE_HOME", ".local/state"},
    {"XDG_CONFIG_HOME", ".config"},
    {"XDG_PICTURES_DIR", "Pictures"},
    {"XDG_RUNTIME_DIR", "run"},
};

}  // namespace

void useHome(const std::filesystem::path& root)
{
    for (const auto& [name, relative] : kHomeVariables) {
        // The empty entry for HOME yields the root itself, with a trailing slash: "/tmp/h" / "" is
        // "/tmp/h/".
        const auto path = root / relative;
        std::filesystem::create_directories(path);
        if (std::string(name) == "XDG_RUNTIME_DIR")
            std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        ::setenv(name, path.c_str(), 1);
    }
}

namespace {

std::function<void()>& homeSeeder()
{
    static std::function<void()> seed;
    return seed;
}

}  // namespace

void setHomeSeeder(std::function<void()> seed) { homeSeeder() = std::move(seed); }

TemporaryHome::TemporaryHome(HomeProfile profile) : m_root(makeTemporaryFolder("brelvo-home-"))
{
    for (const auto& [name, relative] : kHomeVariables)
        m_saved.emplace_back(name, getEnvironment(name));
    useHome(m_root);
    // The seeder runs last, so that paths it takes from the environment lie in the new home.
    if (profile == HomeProfile::KSeeded && homeSeeder())
        homeSeeder()();
}

TemporaryHome::~TemporaryHome()
{
    for (const auto& [name, value] : m_saved) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

ScopedEnvironment::ScopedEnvironment(
    std::initializer_list<std::pair<const char*, std::optional<std::string>>> variables)
{
    for (const auto& [name, value] : variables) {
        m_saved.emplace_back(name, getEnvironment(name));
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
}

ScopedEnvironment::~ScopedEnvironment()
{
    // Backwards, so that a name listed twice ends with its oldest saved value.
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
        if (it->second)
            ::setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            ::unsetenv(it->first.c_str());
    }
}

ScopedFileSizeLimit::ScopedFileSizeLimit(std::uint64_t bytes)
{
    // Comes before the limit is lowered: the signal's default action would end the process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    m_previous = limit.rlim_cur;
    // Only the soft limit moves; the hard one stays, so the destructor may raise it again without
    // privileges.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(m_previous);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

TemporaryFolder::TemporaryFolder() : m_path(makeTemporaryFolder("brelvo-test-")) {}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

platform::GLContext* testGLContext()
{
    // Created on the first call only; a failure is kept as null and not retried.
    static std::unique_ptr<platform::GLContext> context = [] {
        std::string error;
        return platform::GLContext::create(error);
    }();
    if (context && !context->isCurrent() && !context->makeCurrent())
        return nullptr;
    return context.get();
}

std::optional<std::filesystem::path> samplesDir()
{
    const char* overridden = std::getenv("BRELVO_SAMPLES");
    // A set variable wins even when it names no folder; the built-in path is then not tried.
    const std::filesystem::path path = overridden ? overridden : BRELVO_SAMPLES_DIR;
    if (std::filesystem::is_directory(path))
        return path;
    return std::nullopt;
}

}  // namespace testing_support
