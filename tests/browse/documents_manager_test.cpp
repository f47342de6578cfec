// The documents folder as an album: what a scan lists, how the thumbnail
// cache follows changed and vanished files, and where a tile's picture
// comes from. The documents themselves are only ever read.

#include "browse/documents_manager.h"

#include "base/files.h"
#include "support/environment.h"
#include "support/file_snapshot.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <fstream>
#include <map>

namespace fs = std::filesystem;
using browse::DocumentsFolders;
using browse::DocumentsManager;
using browse::ThumbnailSource;

namespace {

// Replaces the whole content of a file, making the file if it is new. The folder must exist
// already, because a stream that could not open would drop the text silently.
void writeText(const fs::path& path, const std::string& text)
{
    // Binary mode writes the bytes as given, with no translation of line ends.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

/// A plain picture file of the given format ("JPG", "PNG", "TIFF").
void writePicture(const fs::path& path, int width, int height, const char* format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    // The format is passed on its own, so the extension in the path has no say in what is written.
    // A failed ASSERT here ends only this helper, and the calling test runs on.
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), format));
}

// The documents folder is created on disk but the thumbnails folder is only named, so a test can
// see whether the manager makes it. root has to stay declared before folders, whose initialiser
// calls root.path().
struct Folders {
    testing_support::TemporaryFolder root;
    DocumentsFolders folders{root.path() / "Documents", root.path() / "Thumbnails"};
    Folders() { fs::create_directories(folders.documents); }
    fs::path doc(const std::string& name) const { return folders.documents / name; }
    fs::path thumbnail(const std::string& name) const
    {
        // Asks the manager for the name, so a test plants its thumbnail exactly where the scan
        // will look.
        return DocumentsManager::thumbnailPath(folders.thumbnails, doc(name));
    }
};

// Gives one "name:extension" string per item in the manager's own order, so comparing the vector
// checks the sorting as well as the content.
std::vector<std::string> listedNames(const DocumentsManager& manager)
{
    std::vector<std::string> names;
    for (const auto& info : *manager.items())
        names.push_back(info->fileName.filename().string() + ":" + info->fileExtension);
    return names;
}

}  // namespace

TEST(DocumentsScan, ListsRegularFilesOfTheAcceptedKindsInAnyCaseOnly)
{
    Folders f;
    // The three photo names are three files only where the file system tells upper from lower
    // case. archive.tar.nef has two dots, and only its last part counts as the extension.
    for (const char* name : {"photo.jpg", "photo.JpG", "photo.JPG", "archive.tar.nef", "README", "clip.mov",
                             "image.heic", "scan.tiff"})
        writeText(f.doc(name), "x");
    // Both names end in an accepted extension, so only the kind of file can keep the folder and
    // the link to a device out of the list.
    fs::create_directory(f.doc("folder.jpg"));
    fs::create_symlink("/dev/null", f.doc("device.png"));

    DocumentsManager manager(f.folders);
    // Names sort by character code, capitals first: photo.JPG, photo.JpG, photo.jpg. The extension
    // is reported in capitals however the file spells it.
    EXPECT_EQ(listedNames(manager), (std::vector<std::string>{"archive.tar.nef:NEF", "photo.JPG:JPG",
                                                               "photo.JpG:JPG", "photo.jpg:JPG", "scan.tiff:TIFF"}));
    EXPECT_TRUE(fs::is_directory(f.folders.thumbnails));
    // The register lists what the scan found.
    EXPECT_EQ(manager.modifiedDates().size(), 5u);
    EXPECT_TRUE(fs::is_regular_file(DocumentsManager::registerPath(f.folders.thumbnails)));
}

// A folder counts as empty when it holds no file of an accepted kind: notes.txt is still there,
// yet the list is empty and the cache goes.
TEST(DocumentsScan, AnEmptyFolderTakesTheCacheAwayAndLeavesTheFolder)
{
    Folders f;
    writeText(f.doc("a.jpg"), "x");
    DocumentsManager manager(f.folders);
    // Written after the manager is built, because its constructor creates the cache folder this
    // file needs.
    writeText(f.thumbnail("a.jpg"), "thumb");
    fs::remove(f.doc("a.jpg"));
    writeText(f.doc("notes.txt"), "kept");

    EXPECT_FALSE(manager.update());
    EXPECT_TRUE(manager.items()->empty());
    EXPECT_FALSE(fs::exists(f.folders.thumbnails));
    EXPECT_TRUE(fs::exists(f.doc("notes.txt")));
}

TEST(DocumentsScan, ChangedAndVanishedFilesLoseTheirThumbnailsAndKnownOnesKeepThem)
{
    Folders f;
    for (const char* name : {"kept.jpg", "changed.jpg", "gone.jpg"})
        writeText(f.doc(name), name);
    {
        // The first manager only leaves its register behind. It is gone before the files change,
        // so the second one can learn the earlier dates from disk alone.
        DocumentsManager first(f.folders);
        ASSERT_EQ(first.items()->size(), 3u);
    }
    // The thumbnails are planted between the two scans, so whatever is missing afterwards was
    // taken by the second one.
    for (const char* name : {"kept.jpg", "changed.jpg", "gone.jpg"})
        writeText(f.thumbnail(name), "thumb");
    // Setting the time five seconds on makes the change certain, where rewriting the file at once
    // could land on the same time stamp.
    fs::last_write_time(f.doc("changed.jpg"), fs::last_write_time(f.doc("changed.jpg")) + std::chrono::seconds(5));
    fs::remove(f.doc("gone.jpg"));

    DocumentsManager second(f.folders);
    std::map<std::string, bool> exists;
    for (const auto& info : *second.items())
        exists[info->fileName.filename().string()] = info->thumbnailExists;
    EXPECT_EQ(exists, (std::map<std::string, bool>{{"changed.jpg", false}, {"kept.jpg", true}}));
    EXPECT_TRUE(fs::exists(f.thumbnail("kept.jpg")));
    EXPECT_FALSE(fs::exists(f.thumbnail("changed.jpg"))) << "a stale thumbnail goes in the scan";
    EXPECT_FALSE(fs::exists(f.thumbnail("gone.jpg")));
    // The dates held after the scan are the new ones, not those the first manager wrote.
    EXPECT_EQ(second.modifiedDates().at(f.doc("changed.jpg").string()), fs::last_write_time(f.doc("changed.jpg")));
}

TEST(DocumentsScan, ADamagedRegisterCountsAsEmptyAndWithoutOneThumbnailsAreTrusted)
{
    Folders f;
    writeText(f.doc("a.png"), "x");
    // No manager has run yet, so the test makes the cache folder itself.
    fs::create_directories(f.folders.thumbnails);
    writeText(f.thumbnail("a.png"), "thumb");
    {
        // No register yet: the thumbnail on disk is taken as it is.
        DocumentsManager manager(f.folders);
        EXPECT_TRUE(manager.items()->front()->thumbnailExists);
    }
    // This replaces the register the first manager wrote with one whose top level is an array.
    // Unlike a missing register, it makes a.png count as unknown, and its thumbnail no longer
    // counts although nobody touched the picture.
    writeText(DocumentsManager::registerPath(f.folders.thumbnails), "<plist><array/></plist>");
    DocumentsManager manager(f.folders);
    EXPECT_FALSE(manager.items()->front()->thumbnailExists);
}

TEST(DocumentsScan, FilesThatDifferOnlyInTheirExtensionKeepThumbnailsApart)
{
    Folders f;
    EXPECT_NE(f.thumbnail("a.JPG"), f.thumbnail("a.NEF"));
    EXPECT_EQ(f.thumbnail("a.JPG").parent_path(), f.folders.thumbnails);
    // The suffix is added to the full name, extension included. With the extension cut off, a.JPG
    // and a.NEF would share one thumbnail.
    EXPECT_EQ(f.thumbnail("a.JPG").filename(), "a.JPG~thumbnail.jpg");
}

TEST(DocumentsThumbnails, EachFileGetsTheRightSourceAndNoneNamesTheUsersFile)
{
    Folders f;
    writePicture(f.doc("small.jpg"), 400, 300, "JPG");
    writePicture(f.doc("small.png"), 300, 200, "PNG");
    writePicture(f.doc("small.tiff"), 400, 300, "TIFF");
    writePicture(f.doc("large.jpg"), 1200, 800, "JPG");
    writePicture(f.doc("named-jpeg.jpg"), 100, 100, "PNG");  // a PNG under a JPEG name
    writeText(f.doc("unreadable.jpg"), "not a picture");
    writeText(f.doc("camera.nef"), "not a raw file");
    // Taken before the manager exists, so the comparison at the end covers the scan as well as the
    // choice of sources.
    const auto before = support::snapshot(f.folders.documents);

    DocumentsManager manager(f.folders);
    std::map<std::string, ThumbnailSource> sources;
    for (const auto& info : *manager.items()) {
        sources[info->fileName.filename().string()] = browse::decideThumbnailSource(*info, 36e6);
        // Holds for every item, also for those shown from their own file.
        EXPECT_EQ(info->thumbnailName.parent_path(), f.folders.thumbnails) << info->fileName;
    }
    // Size alone does not decide: small.tiff and small.jpg are both 400 by 300, but the TIFF needs
    // a thumbnail made. An accepted extension over unreadable content ends in a placeholder, not
    // in an error.
    const std::map<std::string, ThumbnailSource> expected = {
        {"camera.nef", ThumbnailSource::KPlaceholder}, {"large.jpg", ThumbnailSource::KMake},
        {"named-jpeg.jpg", ThumbnailSource::KItself},  {"small.jpg", ThumbnailSource::KItself},
        {"small.png", ThumbnailSource::KItself},       {"small.tiff", ThumbnailSource::KMake},
        {"unreadable.jpg", ThumbnailSource::KPlaceholder},
    };
    EXPECT_EQ(sources, expected);
    for (const auto& info : *manager.items()) {
        if (info->fileName.filename() == "large.jpg") {
            // The longer side, 1200, comes down to 400, a factor of one third, which takes the
            // height from 800 to about 267.
            EXPECT_NEAR(info->scaleFactor, 400.0 / 1200, 1e-6);
        }
    }
    EXPECT_EQ(support::snapshot(f.folders.documents), before);
}
