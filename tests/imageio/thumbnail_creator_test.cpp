/*
 * Exercises thumbnails from end to end: telling raw files by name, scaling a picture, writing the
 * result into a cache folder and running requests through the background creator. The creator
 * takes its decoding steps as callbacks, so tests hold a decode still with promises, queue more
 * work meanwhile and then read the order of events. The switch for thumbnail loading outlives a
 * single test, so a test that turns it off turns it on again before it ends. What the callbacks
 * have written is read after waitUntilIdle.
 */
#include "imageio/image_loader.h"
#include "imageio/raw_mutex.h"
#include "imageio/thumbnail_creator.h"

#include "generated_files.h"
#include "road_fixtures.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <future>

namespace {

namespace fs = std::filesystem;
using imageio::RgbaImage;
using Request = ThumbnailBackgroundCreator::Request;

RgbaImage smallPicture() { return imageio::testing::makeImage({8, 6}, imageio::testing::gradient); }

TEST(Thumbnails, RawNamesAreASuffixTest)
{
    // No dot is needed before the ending and case does not count: PICTURERAW is raw, while
    // raw.jpg, which has the word at its front, is not.
    for (const char* name : {"IMG.dng", "img.DNG", "PICTURERAW", "a.cr2", "x.Rw2"})
        EXPECT_TRUE(isRawFileName(name)) << name;
    for (const char* name : {"raw.jpg", "nef.png", ""})
        EXPECT_FALSE(isRawFileName(name)) << name;
}

TEST(Thumbnails, FilesAreWrittenOnlyInsideTheCache)
{
    testing_support::TemporaryFolder root;
    const fs::path cache = root.path() / "Thumbnails";
    const RgbaImage picture = smallPicture();
    // The function returns an error code, so false means success. The cache folder has not been
    // made at this point, so the call has to create it too.
    EXPECT_FALSE(writeThumbnailFile(cache, cache / "beach.jpg~thumbnail.jpg", picture));
    const auto written = imageio::testing::readAll(cache / "beach.jpg~thumbnail.jpg");
    EXPECT_EQ(imageio::openRowDecoder(written)->size(), picture.size);

    // Only direct children of the cache are accepted: a path in cache/sub is refused, and so is
    // cache/../x.jpg, though its text starts with the cache's path.
    for (const fs::path& outside : {root.path() / "x.jpg", cache / ".." / "x.jpg", cache / "sub" / "x.jpg", cache / ".."})
        EXPECT_EQ(writeThumbnailFile(cache, outside, picture), std::errc::permission_denied) << outside;
    EXPECT_FALSE(fs::exists(root.path() / "x.jpg"));

    const fs::path elsewhere = root.path() / "elsewhere";
    fs::create_directory(elsewhere);
    // Here the cache folder is itself a link, so the file's parent matches by name, yet a write
    // would land in elsewhere.
    fs::create_directory_symlink(elsewhere, root.path() / "linked");
    EXPECT_EQ(writeThumbnailFile(root.path() / "linked", root.path() / "linked" / "x.jpg", picture),
              std::errc::permission_denied);
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST(Thumbnails, ScaledPicturesAreUprightAndShrunk)
{
    testing_support::TemporaryFolder folder;
    const fs::path file = folder.path() / "turned.tif";
    ASSERT_FALSE(base::writeNewFile(file, imageio::testing::makeTiff({.width = 400, .height = 200, .orientation = 6})));
    // Orientation 6 means a quarter turn, so the stored 400 × 200 stands up as 200 × 400 before
    // the scale of 0.25 gives 50 × 100.
    const auto picture = scaledPicture(file, 0.25f);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size, (base::IntSize{50, 100}));
    EXPECT_FALSE(scaledPicture(folder.path() / "missing.png", 0.5f));
}

TEST(Thumbnails, TheSwitchStopsPreviewDecodesAndAPassTurnsItOnForItsTime)
{
    testing_support::TemporaryFolder folder;
    const fs::path file = folder.path() / "tall.png";
    ASSERT_FALSE(base::writeNewFile(file, imageio::testing::makePng({.width = 64, .height = 1500})));
    ImageLoader::enableThumbnailLoad(false);
    EXPECT_FALSE(scaledPicture(file, 0.5f)) << "a decode with the switch off";
    ImageLoader::enableThumbnailLoad(true);
    EXPECT_TRUE(scaledPicture(file, 0.5f));

    // Off when the pass starts: on while it works, off again after it.
    ImageLoader::enableThumbnailLoad(false);
    std::vector<bool> during;
    {
        // The inner scope ends the creator before the switch is read again. The null third
        // callback leaves no full raw decode, and the null view in the request means nobody is
        // told.
        ThumbnailBackgroundCreator creator(
            folder.path() / "cache",
            [&](const Request& r) {
                during.push_back(ImageLoader::isThumbnailLoadEnabled());
                return scaledPicture(r.fileName, r.scaleFactor);
            },
            nullptr);
        creator.addFile(Request{file, folder.path() / "cache" / "tall.png~thumbnail.jpg", 0.25f, nullptr});
        creator.waitUntilIdle();
    }
    EXPECT_EQ(during, std::vector<bool>{true});
    EXPECT_TRUE(fs::exists(folder.path() / "cache" / "tall.png~thumbnail.jpg"));
    EXPECT_FALSE(ImageLoader::isThumbnailLoadEnabled());
    ImageLoader::enableThumbnailLoad(true);
}

/// Passes rows through from a real decoder and turns the thumbnail switch off
/// once `offAfter` rows are in.
class SwitchingOffDecoder final : public imageio::RowDecoder {
public:
    SwitchingOffDecoder(std::unique_ptr<imageio::RowDecoder> inner, int offAfter)
        : m_inner(std::move(inner)), m_offAfter(offAfter)
    {
    }
    base::IntSize size() const override { return m_inner->size(); }
    imageio::AlphaKind alphaKind() const override { return m_inner->alphaKind(); }
    void readRows(std::uint8_t* rows, int count) override
    {
        // The rows are delivered and counted before the switch goes off, so a read under way
        // completes and the change shows when the caller next looks at the switch.
        m_inner->readRows(rows, count);
        rowsRead += count;
        if (rowsRead >= m_offAfter)
            ImageLoader::enableThumbnailLoad(false);
    }
    int rowsRead = 0;

private:
    std::unique_ptr<imageio::RowDecoder> m_inner;
    int m_offAfter;
};

TEST(Thumbnails, TurningTheSwitchOffPartWayStopsThePreviewAtTheNextBand)
{
    const auto png = imageio::testing::makePng({.width = 64, .height = 1500});
    struct Case {
        float scale;
        int offAfter;
        int rowsRead;  // what the decode has read when it gives up
    };
    // Unscaled, bands are 512 rows; at a half the first band of 512 output
    // rows takes 1024 rows in.
    const Case cases[] = {{1.0f, 1, 512}, {1.0f, 600, 1024}, {0.5f, 1, 1024}};
    // With a limit of 600, the first band leaves 512 rows read and the switch on; the second
    // brings 1024 and turns it off. Each case has to turn the switch on again because the one
    // before left it off.
    for (const Case& c : cases) {
        ImageLoader::enableThumbnailLoad(true);
        SwitchingOffDecoder decoder(imageio::openRowDecoder(png), c.offAfter);
        EXPECT_FALSE(scaledPicture(decoder, c.scale)) << c.scale << " " << c.offAfter;
        EXPECT_EQ(decoder.rowsRead, c.rowsRead) << c.scale << " " << c.offAfter;
    }
    ImageLoader::enableThumbnailLoad(true);
    SwitchingOffDecoder untouched(imageio::openRowDecoder(png), 1 << 20);
    ASSERT_TRUE(scaledPicture(untouched, 1.0f));
    EXPECT_EQ(untouched.rowsRead, 1500);
}

/// Records the order in which the creator tells the views.
struct Recorder {
    std::mutex mutex;
    std::vector<std::string> told;
    // The callback holds a pointer to this recorder, so the recorder has to outlive the creator
    // that calls it; the tests declare it before the creator, which is then destroyed first.
    std::function<void(const RgbaImage*)> view(const std::string& name)
    {
        return [this, name](const RgbaImage* picture) {
            const std::lock_guard lock(mutex);
            told.push_back(name + (picture ? "" : ":none"));
        };
    }
};

TEST(Thumbnails, NewestRequestsComeFirstAndFullRawDecodesLast)
{
    testing_support::TemporaryFolder folder;
    const fs::path cache = folder.path() / "cache";
    Recorder recorder;
    std::promise<void> entered, release;
    auto releaseFuture = release.get_future().share();
    bool first = true;
    const auto preview = [&](const Request& r) -> std::optional<RgbaImage> {
        // Only the first call stops here: it reports that work has begun and waits. A second
        // set_value on the promise would throw.
        if (std::exchange(first, false)) {
            entered.set_value();
            releaseFuture.wait();
        }
        if (isRawFileName(r.fileName.string()) || r.fileName.filename() == "broken.png")
            return std::nullopt;
        return smallPicture();
    };
    const auto fullRaw = [&](const Request&) -> std::optional<RgbaImage> { return smallPicture(); };
    ThumbnailBackgroundCreator creator(cache, preview, fullRaw);
    const auto request = [&](const std::string& name) {
        return Request{folder.path() / name, cache / (name + "~thumbnail.jpg"), 1.0f, recorder.view(name)};
    };
    creator.addFile(request("a.jpg"));
    // The decode of a.jpg has to be under way before the rest is queued; otherwise a newer request
    // could overtake it.
    entered.get_future().wait();
    creator.addFile(request("b.NEF"));
    creator.addFile(request("c.jpg"));
    creator.addFile(request("broken.png"));
    creator.addFile(request("c.jpg"));  // asked again: one request, now the newest
    release.set_value();
    creator.waitUntilIdle();
    // After a.jpg the newest goes first: c.jpg by its second request, then broken.png, which is
    // not raw and so ends as none. b.NEF gets no preview either, but its raw name sends it to the
    // full decode, after the previews.
    EXPECT_EQ(recorder.told, (std::vector<std::string>{"a.jpg", "c.jpg", "broken.png:none", "b.NEF"}));
    EXPECT_TRUE(fs::exists(cache / "b.NEF~thumbnail.jpg"));
    EXPECT_FALSE(fs::exists(cache / "broken.png~thumbnail.jpg"));
}

TEST(Thumbnails, ABreakStopsBeforeTheNextRawFileAndALaterRequestRestarts)
{
    testing_support::TemporaryFolder folder;
    const fs::path cache = folder.path() / "cache";
    Recorder recorder;
    std::promise<void> entered, release;
    auto releaseFuture = release.get_future().share();
    int fullDecodes = 0;
    ThumbnailBackgroundCreator* self = nullptr;
    ThumbnailBackgroundCreator creator(
        cache, [](const Request&) { return std::optional<RgbaImage>(); },
        [&](const Request&) -> std::optional<RgbaImage> {
            if (fullDecodes++ == 0) {
                entered.set_value();
                releaseFuture.wait();
            }
            return smallPicture();
        });
    self = &creator;
    const auto request = [&](const std::string& name) {
        return Request{folder.path() / name, cache / (name + "~thumbnail.jpg"), 1.0f, recorder.view(name)};
    };
    creator.addFile(request("one.dng"));
    creator.addFile(request("two.dng"));
    entered.get_future().wait();
    // The break is set while the first full decode is held, so it takes effect between the two
    // files.
    self->breakThread();
    release.set_value();
    creator.waitUntilIdle();
    EXPECT_EQ(recorder.told.size(), 1u);  // the decode under way finished; the next did not start
    // The worker may have taken one.dng before two.dng was queued, so either can be first; the
    // test asks again for the one not yet told.
    creator.addFile(request(recorder.told[0] == "two.dng" ? "one.dng" : "two.dng"));
    creator.waitUntilIdle();
    EXPECT_EQ(recorder.told.size(), 2u);
    EXPECT_EQ(fullDecodes, 2);
}

TEST(Thumbnails, TheRawMutexLetsOneHolderInAtATime)
{
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                const RawMutexLock lock;
                // Each holder counts itself in and out under the lock, so two holders at once
                // could raise the count to 2. The lock also covers the separate load and store of
                // most.
                most = std::max(most.load(), ++inside);
                --inside;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(most.load(), 1);
    destroyRawMutex();
    const RawMutexLock again;  // a new mutex after termination's clean-up
}

}  // namespace
