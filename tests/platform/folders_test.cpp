/*
 * Checks where the program's private folders and the user's pictures folder are found, and how a
 * private folder is made. Each test works in a temporary home and sets XDG variables through
 * scoped objects, so results do not depend on the machine's own settings. Lookup goes from the
 * environment to a fallback under the home, with the user-dirs file in between for pictures.
 */
#include "platform/folders.h"

#include "base/files.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using platform::PrivateFolder;
using testing_support::ScopedEnvironment;
using testing_support::TemporaryHome;

// One private folder with the variable that moves it and the path under the home used without that
// variable.
struct FolderCase {
    PrivateFolder kind;
    const char* variable;
    const char* fallback;
};

constexpr FolderCase kFolders[] = {
    { PrivateFolder::KData, "XDG_DATA_HOME", ".local/share" },
    { PrivateFolder::KCache, "XDG_CACHE_HOME", ".cache" },
    { PrivateFolder::KState, "XDG_STATE_HOME", ".local/state" },
    { PrivateFolder::KConfig, "XDG_CONFIG_HOME", ".config" },
};

TEST(Folders, PrivateFoldersLieUnderTheirXdgHomeOrFallBackUnderHome)
{
    const TemporaryHome home;
    for (const FolderCase& folder : kFolders) {
        SCOPED_TRACE(folder.variable);
        {
            const ScopedEnvironment set({ { folder.variable, (home.root() / "custom").string() } });
            EXPECT_EQ(platform::privateFolderPath(folder.kind), home.root() / "custom" / "brelvo");
        }
        // An unset variable and a relative path are treated alike: both give the fallback, so the
        // result never depends on the working directory.
        for (const std::optional<std::string>& ignored :
            { std::optional<std::string>(), std::optional<std::string>("relative/dir") }) {
            const ScopedEnvironment unset({ { folder.variable, ignored } });
            EXPECT_EQ(platform::privateFolderPath(folder.kind), home.root() / folder.fallback / "brelvo");
        }
    }
}

TEST(Folders, MakingAPrivateFolderCreatesItForTheUserOnly)
{
    const TemporaryHome home;
    // Neither "deep" nor "state" is made here, so the call has to create the parents as well.
    const ScopedEnvironment state({ { "XDG_STATE_HOME", (home.root() / "deep" / "state").string() } });
    std::error_code error;
    const auto path = platform::makePrivateFolder(PrivateFolder::KState, error);
    ASSERT_FALSE(error) << error.message();
    EXPECT_EQ(path, home.root() / "deep" / "state" / "brelvo");
    struct stat facts { };
    ASSERT_EQ(::stat(path.c_str(), &facts), 0);
    // Only the permission bits are compared, as st_mode also holds the file type.
    EXPECT_EQ(facts.st_mode & 0777, 0700u);

    // A second call finds it.
    EXPECT_EQ(platform::makePrivateFolder(PrivateFolder::KState, error), path);
    // The folder being there already is a success, not an error.
    EXPECT_FALSE(error);
}

TEST(Folders, APlainFileInTheWayIsAnError)
{
    const TemporaryHome home;
    const auto config = home.root() / ".config";
    // A test home starts with the program's settings; a plain file takes their folder's place.
    std::filesystem::remove_all(config / "brelvo");
    ASSERT_FALSE(base::writeFileAtomically(config / "brelvo", std::string_view("not a folder")));
    std::error_code error;
    (void)platform::makePrivateFolder(PrivateFolder::KConfig, error);
    // Only the error is checked; the returned path is left unused on failure.
    EXPECT_TRUE(error);
}

TEST(Folders, PicturesComeFromTheEnvironmentThenTheUserDirsFileThenHome)
{
    const TemporaryHome home;
    // Unset first, since a value from the machine would win over both the file and the home.
    const ScopedEnvironment noVariable({ { "XDG_PICTURES_DIR", std::nullopt } });
    EXPECT_EQ(platform::picturesFolder(), home.root() / "Pictures");

    const auto userDirs = home.root() / ".config" / "user-dirs.dirs";
    // The reader has to pass over the comment and the desktop's line, then put the home in place
    // of $HOME.
    ASSERT_FALSE(base::writeFileAtomically(userDirs,
        std::string_view("# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n")));
    EXPECT_EQ(platform::picturesFolder(), home.root() / "Bilder");

    // The file still names Bilder, so getting Fotos shows that the variable wins.
    const ScopedEnvironment variable({ { "XDG_PICTURES_DIR", (home.root() / "Fotos").string() } });
    EXPECT_EQ(platform::picturesFolder(), home.root() / "Fotos");
}

} // namespace
