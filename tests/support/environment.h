#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class GLContext;
}

namespace testing_support {

/// What a new home holds: what the test program's seeder writes (see
/// `setHomeSeeder`), or nothing at all.
enum class HomeProfile { KSeeded, KFresh };

/// Sets what every seeded home starts with; a test program sets it once,
/// before its tests run.
void setHomeSeeder(std::function<void()> seed);

/// A throw-away home: HOME and the XDG data, cache, state, config and
/// pictures folders point inside a fresh temporary folder for the lifetime of
/// the object, and everything in it is removed afterwards.
class TemporaryHome {
public:
    explicit TemporaryHome(HomeProfile profile = HomeProfile::KSeeded);
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const std::filesystem::path& root() const { return m_root; }

private:
    std::filesystem::path m_root;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

/// Points HOME and the XDG folders at `root` as a TemporaryHome lays them
/// out, for a child process that works in its parent's home.
void useHome(const std::filesystem::path& root);

/// A fresh empty folder, removed with the object.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

/// Sets (or, with nullopt, unsets) environment variables for the lifetime of
/// the object and restores their previous values afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::initializer_list<std::pair<const char*, std::optional<std::string>>> variables);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

/// No file of the process may grow past `bytes` for the lifetime of the
/// object, as on a full disk: a write past it fails with EFBIG instead of
/// raising SIGXFSZ. The previous limit comes back afterwards.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(std::uint64_t bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    std::uint64_t m_previous = 0;
};

/// The process's offscreen GL context, made current on the calling thread.
/// Null when no OpenGL ES 2.0 is available; GL tests then skip visibly.
platform::GLContext* testGLContext();

/// The shared sample files, or nullopt (tests that need them skip) when the
/// folder is absent.
std::optional<std::filesystem::path> samplesDir();

}  // namespace testing_support

/// Skips the current test when there is no GL context.
#define BRELVO_REQUIRE_GL()                                                     \
    do {                                                                        \
        if (!::testing_support::testGLContext())                                \
            GTEST_SKIP() << "no OpenGL ES 2.0 context on this machine";         \
    } while (0)

/// Declares `var` as the samples folder, skipping the test when it is absent.
#define BRELVO_REQUIRE_SAMPLES(var)                                             \
    const auto var##_optional = ::testing_support::samplesDir();                \
    if (!var##_optional)                                                        \
        GTEST_SKIP() << "sample files are absent";                              \
    const std::filesystem::path var = *var##_optional
