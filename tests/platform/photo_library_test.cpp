/*
 * Builds a small tree of pictures in a temporary folder and checks what the photo library makes of
 * it: which folders count as albums, which URLs lead to an asset, how thumbnails are sized and how
 * new photos are named. The tree mixes real photos with things that must be left out, such as
 * hidden files, a text file, an empty folder and a link.
 */
#include "platform/photo_library.h"

#include "application_fixture.h"
#include "base/files.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using platform::AlbumType;
using platform::PhotoLibrary;

// Makes missing folders, then encodes under a name ending in .png and renames the result, so the
// extension asked for, such as PNG, plays no part in the encoding.
void writePicture(const fs::path& path, int width, int height)
{
    fs::create_directories(path.parent_path());
    std::vector<std::uint8_t> rgba(size_t(width * height * 4), 180);
    const fs::path png = path.parent_path() / "made.png.tmp";
    ASSERT_TRUE(ui::Image::fromRGBA(width, height, rgba).savePNG(png.string() + ".png"));
    fs::rename(png.string() + ".png", path);
}

// Each test gets a new fixture and so a fresh tree, which lets tests add files without disturbing
// one another.
class Library : public testing::Test {
protected:
    void SetUp() override
    {
        platform_test::application();
        const fs::path root = folder.path();
        writePicture(root / "beach.png", 400, 200);
        writePicture(root / "IMG_2.PNG", 10, 10);
        std::ofstream(root / "notes.txt") << "not a photo";
        writePicture(root / ".hidden.png", 10, 10);
        writePicture(root / "zoo" / "lion.png", 10, 10);
        writePicture(root / "Holidays" / "one.png", 10, 10);
        writePicture(root / "Holidays" / "two.png", 10, 10);
        fs::create_directories(root / "Empty");
        writePicture(root / ".trash" / "old.png", 10, 10);
        // The link leads to a folder that does hold photos, so leaving it out cannot be put down
        // to its being empty.
        fs::create_directory_symlink(root / "Holidays", root / "Linked");
    }
    testing_support::TemporaryFolder folder;
};

TEST_F(Library, AlbumsAreThePicturesFolderAndItsSubFolders)
{
    PhotoLibrary library(folder.path());
    ASSERT_TRUE(library.isAccessible());
    const auto albums = library.albums();
    // The root itself, Holidays and zoo.
    ASSERT_EQ(albums.size(), 3u);
    EXPECT_EQ(albums[0].type, AlbumType::KSavedPhotos);
    EXPECT_EQ(albums[0].assetCount, 2) << "hidden files and other kinds are not photos";
    EXPECT_EQ(albums[1].name, "Holidays");
    EXPECT_EQ(albums[2].name, "zoo") << "sorted ignoring case; empty, hidden and linked folders left out";
    EXPECT_EQ(library.albumWithId(albums[1].persistentId)->folder, folder.path() / "Holidays");
    EXPECT_FALSE(library.albumWithId("album:nothing"));
    const auto photos = library.assets(albums[0]);
    ASSERT_EQ(photos.size(), 2u);
    // The first photo is IMG_2.PNG, whose extension keeps its capitals.
    EXPECT_EQ(photos[0].extension, "PNG");
    EXPECT_FALSE(PhotoLibrary(folder.path() / "missing").isAccessible());
    EXPECT_TRUE(PhotoLibrary(folder.path() / "missing").albums().empty());
}

TEST_F(Library, UrlsFindAssetsOnlyInsideTheLibrary)
{
    PhotoLibrary library(folder.path() / "Holidays");
    PhotoLibrary whole(folder.path());
    // This photo lies in the root, so it belongs to the whole library but is outside the one
    // opened on Holidays.
    const auto photo = whole.assets(whole.albums()[0])[0];
    EXPECT_EQ(whole.assetForUrl(photo.url)->path, photo.path);
    EXPECT_FALSE(library.assetForUrl(photo.url)) << "outside this library";
    // The text of this path begins with the library's folder, yet it leads to beach.png above it.
    // Comparing the unresolved paths by prefix would let it in.
    EXPECT_FALSE(library.assetForUrl("file://" + (folder.path() / "Holidays" / ".." / "beach.png").string()));
    EXPECT_FALSE(whole.assetForUrl(" "));
    EXPECT_FALSE(whole.assetForUrl("https://example.org/beach.png"));
}

TEST_F(Library, ThumbnailsKeepTheShapeOrFillASquare)
{
    PhotoLibrary library(folder.path());
    const auto beach = *library.assetForUrl("file://" + (folder.path() / "beach.png").string());
    EXPECT_EQ(PhotoLibrary::pixelSize(beach), (base::IntSize{400, 200}));
    // The longer side is brought to 100, a scale of 0.25, which makes 400 by 200 into 100 by 50.
    // Filling a square gives 100 on both sides instead.
    EXPECT_EQ(PhotoLibrary::thumbnail(beach, 100, false).pixelSize(), (base::IntSize{100, 50}));
    EXPECT_EQ(PhotoLibrary::thumbnail(beach, 100, true).pixelSize(), (base::IntSize{100, 100}));
    EXPECT_EQ(PhotoLibrary::thumbnail(beach, 1000, false).pixelSize(), (base::IntSize{400, 200})) << "never enlarged";
    std::ofstream(folder.path() / "broken.jpg") << "no picture";
    // The asset is found although its content is no picture; the failure shows when the thumbnail
    // comes back null.
    const auto broken = *library.assetForUrl("file://" + (folder.path() / "broken.jpg").string());
    EXPECT_TRUE(PhotoLibrary::thumbnail(broken, 100, true).isNull());
}

TEST_F(Library, SavingAddsNewFilesAndNeverReplacesOne)
{
    PhotoLibrary library(folder.path());
    const std::vector<std::uint8_t> first{1, 2, 3};
    const std::vector<std::uint8_t> second{4, 5};
    std::error_code error;
    const fs::path a = library.saveNewPhoto(first, "beach-edited", "jpg", error);
    ASSERT_FALSE(error);
    const fs::path b = library.saveNewPhoto(second, "beach-edited", "jpg", error);
    ASSERT_FALSE(error);
    EXPECT_EQ(a.filename(), "beach-edited.jpg");
    EXPECT_EQ(b.filename(), "beach-edited-2.jpg");
    // Read after both saves, so the first file is seen to have outlived the second one of the same
    // name.
    EXPECT_EQ(*base::readFile(a), first);
    EXPECT_EQ(*base::readFile(b), second);
}

}  // namespace
