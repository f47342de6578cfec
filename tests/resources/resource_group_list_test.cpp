/*
 * Checks how a text list of file groups is parsed, and how the files on disk are compared with
 * such lists. The parser tests feed inline strings and look groups up by index or by name. The
 * folder tests first write small files into a temporary folder, then check sizes, list the tree
 * and sweep it. The sweep is handed paths spelled just as the listing returned them, so the two
 * share one spelling of a path.
 */
#include "resources/resource_group_list.h"

#include "base/files.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace fs = std::filesystem;

TEST(ResourceGroupList, ParsesGroupsWithSpacesRemoved)
{
    // A file line belongs to the category line above it, so orphan.dat, which comes before the
    // first category, is dropped. The line without a colon and the unknown key are skipped without
    // closing the group: b.a still lands in clouds, after a.dat.
    const auto list = ResourceGroupList::parse("file: orphan.dat, 5\n"
                                               "category: clouds, clouds_dir\n"
                                               "file: a.dat, 1200\n"
                                               "no colon here\n"
                                               "colour: blue\n"
                                               "file:b.a,40\n"
                                               "category: wood, wood_dir\n");
    ASSERT_EQ(list.count(), 2);
    const ResourceGroup clouds = list.getGroup("clouds");
    EXPECT_EQ(clouds.folder, "clouds_dir");
    EXPECT_EQ(clouds.files, (std::vector<ResourceFile> { { "a.dat", 1200 }, { "b.a", 40 } }));
    EXPECT_EQ(list.getGroup(1).name, "wood");
    EXPECT_TRUE(list.getGroup(1).files.empty());
}

TEST(ResourceGroupList, UnknownGroupsAreEmpty)
{
    const auto list = ResourceGroupList::parse("category: a, b\n");
    // The list holds one group, so index 1 is already one past the end.
    for (const ResourceGroup& group : { list.getGroup(-1), list.getGroup(1), list.getGroup("missing") }) {
        EXPECT_TRUE(group.name.empty());
        EXPECT_TRUE(group.folder.empty());
        EXPECT_TRUE(group.files.empty());
    }
}

TEST(ResourceGroupList, ALineTooLongEndsTheList)
{
    // The 600 z's stop the parsing rather than being skipped: the group read before them survives
    // with its file, while "category: c, d" after them is never reached.
    const std::string text = "category: a, b\nfile: x, 1\n" + std::string(600, 'z') + "\ncategory: c, d\n";
    const auto list = ResourceGroupList::parse(text);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.getGroup(0).files.size(), 1u);
}

TEST(ResourceFolders, FileSizesAreChecked)
{
    testing_support::TemporaryFolder folder;
    const auto path = (folder.path() / "a.dat").string();
    // The write returns an error value that tests false on success, hence the inverted assertion.
    ASSERT_FALSE(base::writeFileAtomically(path, std::string(1200, 'x')));
    EXPECT_TRUE(fileExistsWithSize(path, std::nullopt));
    EXPECT_TRUE(fileExistsWithSize(path, 1200));
    // The size must match exactly, so one byte less fails; with nullopt the existence of the file
    // is enough.
    EXPECT_FALSE(fileExistsWithSize(path, 1199));
    EXPECT_FALSE(fileExistsWithSize(path + ".missing", std::nullopt));
}

TEST(ResourceFolders, SweepsKeepListedFilesAndFollowNoLink)
{
    testing_support::TemporaryFolder home;
    const fs::path root = home.path() / "texture_arch";
    const fs::path outside = home.path() / "outside";
    fs::create_directories(root / "clouds" / "deeper");
    fs::create_directories(outside);
    for (const fs::path& file : { root / "top.dat", root / "clouds" / "a.dat", root / "clouds" / "b.dat",
             root / "clouds" / "deeper" / "c.dat", outside / "precious.jpg" })
        ASSERT_FALSE(base::writeFileAtomically(file, std::string_view("x")));
    fs::create_directory_symlink(outside, root / "link");

    const std::string folder = root.string() + "/";
    std::vector<std::string> found;
    listFilesRecursive(folder, found);
    std::sort(found.begin(), found.end());
    // Files right in the folder keep the doubled "/" the keep lists are written with.
    EXPECT_EQ(found,
        (std::vector<std::string> { folder + "/link", folder + "/top.dat", folder + "clouds/a.dat",
            folder + "clouds/b.dat", folder + "clouds/deeper/c.dat" }));

    // The link was listed as an entry of its own and is not in the keep list, so the sweep removes
    // the link itself and leaves precious.jpg behind it alone.
    removeFilesNotInList(folder, { folder + "clouds/a.dat", folder + "/top.dat" });
    EXPECT_TRUE(fs::exists(root / "clouds" / "a.dat"));
    EXPECT_TRUE(fs::exists(root / "top.dat"));
    EXPECT_FALSE(fs::exists(root / "clouds" / "b.dat"));
    EXPECT_FALSE(fs::exists(root / "clouds" / "deeper" / "c.dat"));
    EXPECT_FALSE(fs::is_symlink(root / "link"));
    EXPECT_TRUE(fs::exists(outside / "precious.jpg"));

    removeFilesNotInList("", {});
    // An empty keep list protects nothing, so the two files kept above go as well. The listing
    // names no plain directories, so an empty result says nothing about folders that may remain.
    removeFilesNotInList(folder, {});
    found.clear();
    listFilesRecursive(folder, found);
    EXPECT_TRUE(found.empty());
}

} // namespace
