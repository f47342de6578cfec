/*
 * Checks how a capture's picture and tags, which arrive separately and in either order, are joined
 * into one call of the waiting handler, and how the camera passes on what its source gives. The
 * collector tests feed events by hand under a capture's id and move a test clock past the wait for
 * late tags. The camera test installs a fake source, pushes frames through the handler that source
 * was given, and runs the main loop to let stills out. The installed source is shared by the whole
 * process, so it is taken away before the checks that need none.
 */
#include "platform/camera.h"
#include "platform/run_loop.h"

#include "application_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform_test::TestClockScope;

// Notes whether a picture came, not its pixels, beside the tags handed over in the same call.
struct Delivery {
    bool picture = false;
    platform::StillMetadata tags;
};

/// The camera's events for one capture, in the order they come: 'P' the
/// picture, 'T' its tags, 'F' a failure, 'w' a wait shorter than the tags'
/// wait, 'W' the rest of it.
struct StillCase {
    const char* events;
    /// After how many events the handler has been called; -1 never.
    int deliveredAfter;
    bool picture;
    bool tags;
};

TEST(StillCollector, APictureGoesOutWithItsTagsInEitherOrderOrAloneWhenNoneFollow)
{
    const StillCase cases[] = {
        {"TP", 2, true, true},        // tags first: out with the picture
        {"PwT", 3, true, true},       // tags soon after: out with the tags
        {"PwW", 3, true, false},      // no tags: the picture alone after the wait
        {"PwWT", 3, true, false},     // tags after the wait are dropped
        {"TF", 2, false, false},      // a failure gives no picture and no tags
        {"PF", 2, false, false},      // a failure while the tags are waited for
        {"T", -1, false, false},      // tags alone are no still
        {"PwWPT", 3, true, false},    // nothing twice
    };
    for (const StillCase& c : cases) {
        SCOPED_TRACE(c.events);
        TestClockScope time;
        platform::StillCollector stills;
        std::vector<std::pair<int, Delivery>> calls;
        int seen = 0;
        // The handler runs inside the switch below, before seen is raised, so seen + 1 is the
        // number of the event that set it off: in "TP" the picture comes with seen at 1 and the
        // call is noted as 2.
        stills.expect(7, [&](const ui::Image& image, const platform::StillMetadata& tags) {
            calls.push_back({seen + 1, {!image.isNull(), tags}});
        });
        const ui::Image picture = ui::Image::fromRGBA(2, 1, std::vector<std::uint8_t>(8, 40));
        for (const char* e = c.events; *e; ++e) {
            switch (*e) {
            case 'P': stills.pictureArrived(7, picture); break;
            case 'T': stills.tagsArrived(7, {{"Make", "Desk"}}); break;
            case 'F': stills.failed(7); break;
            // 0.8 of the wait still leaves tags time to come; 'W' adds 0.3, which makes 1.1, so in
            // "PwW" the wait runs out during the third event.
            case 'w': time.advance(platform::StillCollector::kTagWait * 0.8); break;
            case 'W': time.advance(platform::StillCollector::kTagWait * 0.3); break;
            }
            ++seen;
        }
        if (c.deliveredAfter < 0) {
            EXPECT_TRUE(calls.empty());
            EXPECT_TRUE(stills.isWaiting());
            continue;
        }
        // Exactly one call, also for "PwWPT", whose second picture and tags come under an id
        // already answered. The assert stops here on an empty list, before calls[0] is read.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].first, c.deliveredAfter);
        EXPECT_EQ(calls[0].second.picture, c.picture);
        EXPECT_EQ(calls[0].second.tags.count("Make"), c.tags ? 1u : 0u);
        EXPECT_FALSE(stills.isWaiting());
    }
}

TEST(StillCollector, CapturesKeepTheirOwnTagsAndWhatIsWaitedForIsAnsweredWhenTheCameraGoes)
{
    TestClockScope time;
    // Both outlive the block below, because the collector still calls handlers while it is
    // destroyed and those write here.
    std::map<int, platform::StillMetadata> tagsOf;
    std::vector<int> failedIds;
    const ui::Image picture = ui::Image::fromRGBA(1, 1, std::vector<std::uint8_t>(4, 9));
    {
        platform::StillCollector stills;
        // Each handler copies its id, since the loop variable is gone by the time the collector
        // calls it.
        for (int id : {1, 2, 3})
            stills.expect(id, [&, id](const ui::Image& image, const platform::StillMetadata& tags) {
                if (image.isNull())
                    failedIds.push_back(id);
                else
                    tagsOf[id] = tags;
            });
        // Captures 1 and 2 overlap and run in opposite orders, so tags not kept by id would reach
        // the wrong picture.
        stills.tagsArrived(2, {{"Make", "second"}});
        stills.pictureArrived(1, picture);
        stills.tagsArrived(1, {{"Make", "first"}});
        stills.pictureArrived(2, picture);
        stills.pictureArrived(9, picture);  // a capture nobody waits for
        EXPECT_EQ(tagsOf[1].at("Make"), "first");
        EXPECT_EQ(tagsOf[2].at("Make"), "second");
        // Capture 3 now has a picture but no tags, and capture 4 will have neither, so the end of
        // the block meets one that can still give a picture and one that can only fail.
        stills.pictureArrived(3, picture);
        EXPECT_TRUE(stills.isWaiting()) << "the third's and the fourth's tags are still waited for";
        stills.expect(4, [&](const ui::Image& image, const platform::StillMetadata&) {
            if (image.isNull())
                failedIds.push_back(4);
        });
    }
    EXPECT_EQ(tagsOf.count(3), 1u) << "the camera went while the tags were waited for: the picture goes out alone";
    EXPECT_EQ(failedIds, std::vector<int>{4}) << "the camera went before the picture came";
    time.advance(1);
    EXPECT_EQ(tagsOf.size(), 3u);
}

// Keeps the frame handler where the test can call it, and answers a still at once, inside
// captureStill, so that any delay the test sees comes from the camera.
class FakeSource : public platform::FrameSource {
public:
    FrameHandler handler;
    bool start(FrameHandler onFrame, std::string&) override
    {
        handler = std::move(onFrame);
        return true;
    }
    // An emptied handler is how the test sees that the camera stopped its source.
    void stop() override { handler = nullptr; }
    void captureStill(platform::StillHandler done) override
    {
        done(ui::Image::fromRGBA(2, 2, std::vector<std::uint8_t>(16, 255)), {{"Make", "Test"}});
    }
};

TEST(Camera, ATestSourceDeliversFramesAndStillsAndNoCameraIsSaidSo)
{
    platform_test::application();
    auto source = std::make_shared<FakeSource>();
    platform::Camera::setTestSource(source);
    EXPECT_TRUE(platform::Camera::isAvailable());
    {
        platform::Camera camera;
        int frames = 0;
        std::string error;
        ASSERT_TRUE(camera.start([&](const ui::Image& frame) { frames += frame.isNull() ? 0 : 1; }, error));
        source->handler(ui::Image::fromRGBA(1, 1, std::vector<std::uint8_t>(4, 9)));
        source->handler(ui::Image::fromRGBA(1, 1, std::vector<std::uint8_t>(4, 9)));
        EXPECT_EQ(frames, 2);
        ui::Image still;
        platform::StillMetadata tags;
        camera.captureStill([&](const ui::Image& image, const platform::StillMetadata& metadata) {
            still = image;
            tags = metadata;
        });
        EXPECT_TRUE(still.isNull()) << "the still goes out on the run loop, not inside the camera's call";
        platform::RunLoop::main().processPending();
        EXPECT_EQ(still.pixelSize(), (base::IntSize{2, 2}));
        EXPECT_EQ(tags.at("Make"), "Test") << "the still's tags come with it";
    }
    EXPECT_FALSE(source->handler) << "the camera stops when it goes";
    // From here on the camera falls back to what the machine has.
    platform::Camera::setTestSource(nullptr);

    platform::Camera camera;
    bool answered = false;
    // Starts false and turns true only if the handler is called with a null picture, so a call
    // that never comes fails as well.
    camera.captureStill([&](const ui::Image& image, const platform::StillMetadata&) { answered = image.isNull(); });
    platform::RunLoop::main().processPending();
    EXPECT_TRUE(answered) << "a camera that is not running gives no picture";
    // Depends on the machine: with a camera attached, the refusal to start is not checked.
    if (!platform::Camera::isAvailable()) {
        std::string error;
        EXPECT_FALSE(camera.start([](const ui::Image&) {}, error));
        EXPECT_EQ(error, "no camera is attached");
    }
}

}  // namespace
