#include "platform/camera.h"

#include "application_fixture.h"

#include <gtest/gtest.h>

namespace {

class FakeSource : public platform::FrameSource {
public:
    FrameHandler handler;
    bool start(FrameHandler onFrame, std::string&) override
    {
        handler = std::move(onFrame);
        return true;
    }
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
        EXPECT_EQ(still.pixelSize(), (base::IntSize{2, 2}));
        EXPECT_EQ(tags.at("Make"), "Test") << "the still's tags come with it";
    }
    EXPECT_FALSE(source->handler) << "the camera stops when it goes";
    platform::Camera::setTestSource(nullptr);

    platform::Camera camera;
    bool answered = false;
    camera.captureStill([&](const ui::Image& image, const platform::StillMetadata&) { answered = image.isNull(); });
    EXPECT_TRUE(answered) << "a camera that is not running gives no picture";
    if (!platform::Camera::isAvailable()) {
        std::string error;
        EXPECT_FALSE(camera.start([](const ui::Image&) {}, error));
        EXPECT_EQ(error, "no camera is attached");
    }
}

}  // namespace
