// The camera: its settings, and the camera screen in the running program
// with a frame source of the test's own: the live picture, a shot that
// opens as the photo to edit, cancel, and a desktop without a camera.

#include "app/camera_controller.h"
#include "app/camera_picker_controller.h"
#include "app/image_opening.h"
#include "app/main_view_controller.h"
#include "app/retouch_app_delegate.h"
#include "app/retouch_photo_editor_user_interface.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor.h"
#include "platform/camera.h"
#include "platform/harness.h"
#include "platform/run_loop.h"
#include "platform/ui/window.h"
#include "support/app_driver.h"
#include "support/environment.h"
#include "support/run_until.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace {

using app::CameraController;
using app::CameraPosition;

/// Frames and stills of one colour and size, grey 180 unless told otherwise.
class TestCamera final : public platform::FrameSource {
public:
    TestCamera(int width, int height) : m_width(width), m_height(height) {}
    // Sends nothing by itself. The new size shows in the next picture, because picture() reads the
    // members each time it is called.
    void setSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }
    /// The colour as red, green, blue and alpha.
    void setColour(std::array<std::uint8_t, 4> rgba) { m_colour = rgba; }
    // Keeps the handler and calls nothing yet, so a test decides when each frame arrives. The
    // start succeeds every time, and the error string is left as it was.
    bool start(FrameHandler onFrame, std::string&) override
    {
        m_onFrame = std::move(onFrame);
        return true;
    }
    // The empty handler is itself the stopped state: running() tests for it and deliverFrame()
    // then does nothing.
    void stop() override { m_onFrame = nullptr; }
    // Answers inside the call itself and with no tags, so any delay a test sees before a photo
    // arrives comes from the code above the source.
    void captureStill(platform::StillHandler done) override { done(picture(), {}); }
    void deliverFrame()
    {
        // Calling an empty std::function throws std::bad_function_call, and tests do deliver at
        // moments when nobody may be listening.
        if (m_onFrame)
            m_onFrame(picture());
    }
    bool running() const { return m_onFrame != nullptr; }

private:
    // Builds the picture anew for each frame or still, four bytes to a pixel: 6 by 4 gives 96
    // bytes. Nothing is cached, so a change of size or colour needs no further step.
    ui::Image picture() const
    {
        std::vector<std::uint8_t> rgba;
        rgba.reserve(static_cast<std::size_t>(m_width) * m_height * 4);
        for (int i = 0; i < m_width * m_height; ++i)
            rgba.insert(rgba.end(), m_colour.begin(), m_colour.end());
        return ui::Image::fromRGBA(m_width, m_height, rgba);
    }
    int m_width;
    int m_height;
    // Alpha is 180 as well, not 255. The texture check in the live frame test expects 180 in all
    // four channels, so the two have to change together.
    std::array<std::uint8_t, 4> m_colour{180, 180, 180, 180};
    FrameHandler m_onFrame;
};

// Walks the one shared controller through position, quality names and modes without starting a
// capture, so what it reads back is what the controller itself keeps.
TEST(CameraController, KeepsItsSettingsAndRefusesWhatIsOutOfRange)
{
    // Installed before the controller is asked for anything, since the position checks below
    // depend on which cameras exist. The test's source counts as the back camera, and there is
    // none at the front.
    platform::Camera::setTestSource(std::make_shared<TestCamera>(8, 6));
    CameraController& camera = CameraController::getCameraControllerInstance();
    EXPECT_EQ(&camera, &CameraController::getCameraControllerInstance());
    camera.initCapturingDevice(CameraPosition::KBack);
    EXPECT_EQ(camera.getCapturingDevicePosition(), CameraPosition::KBack);
    EXPECT_EQ(camera.getCapturingDeviceQuality(), 0);
    EXPECT_FALSE(CameraController::hasCameraAtPosition(CameraPosition::KFront));
    EXPECT_FALSE(CameraController::hasCameraAtPosition(CameraPosition::KNone));
    // A position without a camera is not ignored in favour of the old one: the controller moves
    // from KBack to KNone.
    camera.setCapturingDevicePosition(CameraPosition::KFront);
    EXPECT_EQ(camera.getCapturingDevicePosition(), CameraPosition::KNone) << "no camera there";

    EXPECT_EQ(CameraController::getCapturingDeviceQualityString(2), "medium");
    // The two lookups fail differently: an unknown number gives an empty optional, an unknown name
    // gives -1.
    EXPECT_EQ(CameraController::getCapturingDeviceQualityString(9), std::nullopt);
    EXPECT_EQ(CameraController::getCapturingDeviceQualityByString("640x480"), 7);
    EXPECT_EQ(CameraController::getCapturingDeviceQualityByString("huge"), -1);

    camera.setFocusMode(2);
    camera.setFlashMode(1);
    // Set to 2 so that the 0 read further down can come from the fallback alone. Left untouched,
    // exposure would not show whether the refused value had changed it.
    camera.setExposureMode(2);
    camera.setTorchMode(1);
    camera.setWhiteBalanceMode(2);
    // Calls each of the five setters with 3, one past the highest mode used above. Four of them
    // keep their earlier value and exposure drops to 0.
    for (void (CameraController::*set)(int) : {&CameraController::setFocusMode, &CameraController::setFlashMode,
                                              &CameraController::setExposureMode, &CameraController::setTorchMode,
                                              &CameraController::setWhiteBalanceMode})
        (camera.*set)(3);
    EXPECT_EQ(camera.getFocusMode(), 2);
    EXPECT_EQ(camera.getFlashMode(), 1);
    EXPECT_EQ(camera.getExposureMode(), 0) << "exposure falls back to locked";
    EXPECT_EQ(camera.getTorchMode(), 1);
    EXPECT_EQ(camera.getWhiteBalanceMode(), 2);

    // The controller outlives a test unless it is released, and the next test would then begin
    // with the modes set here.
    CameraController::releaseCameraControllerInstance();
    EXPECT_FALSE(CameraController::hasInstance());
    platform::Camera::setTestSource(nullptr);
}

/// Stills of one colour, red 200, green 100, blue 50.
class ColourCamera final : public platform::FrameSource {
public:
    // Takes no handler, so this camera never shows a live frame. It serves the tests that need a
    // still and nothing else.
    bool start(FrameHandler, std::string&) override { return true; }
    void stop() override {}
    void captureStill(platform::StillHandler done) override
    {
        std::vector<std::uint8_t> rgba;
        // Twelve pixels for a picture of 4 by 3, which makes 48 bytes.
        for (int i = 0; i < 4 * 3; ++i)
            rgba.insert(rgba.end(), {200, 100, 50, 255});
        // The PixelWidth tag disagrees with the picture on purpose: it says 9 while the picture is
        // 4 wide. The test can so tell whose width ends up in the photo's tags.
        done(ui::Image::fromRGBA(4, 3, rgba), {{"Make", "Desk"}, {"PixelWidth", "9"}});
    }
};

// Gets one photo through two calls, raw pixels with the tags and the encoded JPEG. Its fields
// start empty, and tests read an empty field as "not arrived yet".
struct PhotoReceiver final : app::CapturePhotoDataDelegate {
    std::vector<std::uint8_t> firstPixel;
    std::vector<std::uint8_t> jpeg;
    std::map<std::string, std::string> metaData;
    void capturePhoto(const std::uint8_t* pixels, int, int, const std::map<std::string, std::string>& meta) override
    {
        // Four bytes are one pixel. The cameras here send pictures of a single colour, so the
        // first pixel is enough to tell the byte order.
        firstPixel.assign(pixels, pixels + 4);
        metaData = meta;
    }
    void capturePhoto(const std::vector<std::uint8_t>& data, const std::map<std::string, std::string>&) override
    {
        jpeg = data;
    }
};

/// Keeps the last frame a pixel listener got.
struct PixelListener final : app::CaptureVideoDataDelegate {
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    int frames = 0;
    void captureOutput(const std::uint8_t* bgra, int w, int h) override
    {
        // Counts on rows that follow each other with no padding, as the call passes no row length:
        // w * h * 4 bytes, 96 for 6 by 4. The cast comes first so that the product is worked out
        // as size_t.
        pixels.assign(bgra, bgra + static_cast<std::size_t>(w) * h * 4);
        width = w;
        height = h;
        // Counts calls, which shows a listener that was registered twice: it would stand at 2
        // after a single frame.
        ++frames;
    }
};

TEST(CameraController, PixelListenersGetEachFrameAsRowsOfBlueGreenRedAndAlpha)
{
    auto source = std::make_shared<TestCamera>(6, 4);
    // Three different colour values, so that swapped channels show. With the default grey, red and
    // blue could change places unnoticed.
    source->setColour({200, 100, 50, 255});
    platform::Camera::setTestSource(source);
    CameraController& camera = app::createCameraControllerForDevice(11);
    PixelListener listener;
    camera.addDelegate(&listener);
    camera.addDelegate(&listener);  // once is enough
    ASSERT_TRUE(camera.startCapturing());
    source->deliverFrame();
    EXPECT_EQ(listener.frames, 1);
    EXPECT_EQ(listener.width, 6);
    EXPECT_EQ(listener.height, 4);
    ASSERT_EQ(listener.pixels.size(), 6u * 4 * 4);
    // Looks at the first pixel and the last, at bytes 0 and 92, so a conversion that stopped early
    // would be caught. The source's 200, 100, 50 has to arrive as 50, 100, 200 with alpha
    // unchanged.
    for (const std::size_t at : {std::size_t{0}, listener.pixels.size() - 4})
        EXPECT_EQ(std::vector<std::uint8_t>(listener.pixels.begin() + static_cast<long>(at),
                                            listener.pixels.begin() + static_cast<long>(at) + 4),
                  (std::vector<std::uint8_t>{50, 100, 200, 255}))
            << "pixel at byte " << at;
    // The source still runs here, so the second frame does reach the controller. The count stays
    // at 1 because of the removal and not because the camera stopped.
    camera.deleteDelegate(&listener);
    source->deliverFrame();
    EXPECT_EQ(listener.frames, 1) << "a listener taken away hears no more";
    CameraController::releaseCameraControllerInstance();
    platform::Camera::setTestSource(nullptr);
}

/// A camera with a flash that is ready, a torch, a focus point and white
/// balance locked or automatic; it records what it is told.
class FeatureCamera final : public platform::FrameSource {
public:
    bool start(FrameHandler, std::string&) override { return true; }
    void stop() override {}
    void captureStill(platform::StillHandler done) override { done({}, {}); }
    platform::CameraFeatures features() const override { return {true, true, true, true, {true, true, true}}; }
    // Keeps the last mode for each setting. Neither the order of the calls nor a repeated call can
    // be read from it.
    void apply(platform::CameraSetting setting, int mode) override { applied[setting] = mode; }
    void setFocusPoint(base::Point point) override { focus = point; }
    // Goes to 1 once any torch mode has been applied, mode 0 included. It shows that the
    // controller passes on the source's level, not that the torch is lit.
    float torchLevel() const override { return applied.count(platform::CameraSetting::KTorch) ? 1.0f : 0.0f; }
    std::map<platform::CameraSetting, int> applied;
    // Empty until a point is set, which tells "never called" from a point at the origin.
    std::optional<base::Point> focus;
};

TEST(CameraController, WhatTheCameraCanDoIsAnsweredAndItsSettingsReachIt)
{
    auto source = std::make_shared<FeatureCamera>();
    platform::Camera::setTestSource(source);
    CameraController& camera = app::createCameraControllerForDevice(11);
    // The source has a flash from the beginning, but the controller answers no until
    // startCapturing() has opened the camera.
    EXPECT_FALSE(camera.isFlashSuported()) << "nothing is known before the camera runs";
    camera.setFlashMode(0);
    ASSERT_TRUE(camera.startCapturing());
    using S = platform::CameraSetting;
    // Compares the whole map, so a setting that was not sent fails as well as a wrong one. Flash
    // carries the 0 chosen above; the other four arrive with the values the controller starts
    // with.
    EXPECT_EQ(source->applied, (std::map<S, int>{{S::KFocus, 1}, {S::KFlash, 0}, {S::KExposure, 1}, {S::KTorch, 0},
                                                {S::KWhiteBalance, 1}}))
        << "the settings made before the start reach the camera when it opens";
    camera.setTorchMode(1);
    camera.setWhiteBalanceMode(0);
    EXPECT_EQ(source->applied[S::KTorch], 1);
    // Indexing a map adds a 0 for a key it lacks, so this line alone would not prove the call. The
    // comparison above already showed the key present with the value 1.
    EXPECT_EQ(source->applied[S::KWhiteBalance], 0);
    EXPECT_TRUE(camera.isFlashSuported());
    EXPECT_TRUE(camera.isFlashActive());
    EXPECT_TRUE(camera.isTorchSuported());
    EXPECT_EQ(camera.getTorchLevel(), 1.0f);
    EXPECT_TRUE(camera.isWhiteBalanceSuported(0));
    // Mode 3 is the number the setter refuses too, as the settings test shows.
    EXPECT_FALSE(camera.isWhiteBalanceSuported(3));
    ASSERT_TRUE(camera.isFocusPointOfInterestSupported());
    camera.setFocusPointOfInterest({0.2, 0.3});
    EXPECT_EQ(source->focus, base::Point(0.2, 0.3));
    EXPECT_EQ(camera.getFocusPointOfInterest(), base::Point(0.2, 0.3));
    EXPECT_EQ(CameraController::getVideoDeviceAtPosition(CameraPosition::KBack), "Test camera");
    EXPECT_EQ(CameraController::getVideoDeviceAtPosition(CameraPosition::KFront), std::nullopt);
    EXPECT_EQ(CameraController::getVideoDeviceAtPosition(CameraPosition::KNone), std::nullopt);
    CameraController::releaseCameraControllerInstance();
    platform::Camera::setTestSource(nullptr);
}

/// The application started on a desktop whose camera is one of the test's
/// own, which goes again with the application.
class CameraRun : public ::testing::Test {
protected:
    // For tests that steer a TestCamera. It fills m_source before the launch, so the test can
    // reach the camera that the program is using.
    void start(int width, int height)
    {
        m_source = std::make_shared<TestCamera>(width, height);
        launchWith(m_source);
    }
    void launchWith(std::shared_ptr<platform::FrameSource> source)
    {
        // Has to come before the launch, so that the program finds the test's camera from its
        // first moment on.
        platform::Camera::setTestSource(std::move(source));
        m_run.emplace();
        // A fatal assertion leaves just the function it stands in. The macro ends this helper
        // before the harness is used, and callers wrap the helper in the same macro to end the
        // test too.
        ASSERT_NO_FATAL_FAILURE(m_run->launch());
        m_run->harness().settle();
    }
    void TearDown() override
    {
        // TearDown also runs for a test that ended before launchWith(), and m_run is then empty.
        if (m_run)
            m_run->delegate().applicationWillTerminate();
        // The order matters: the program is told to end, then destroyed, and the source is taken
        // away last, so the camera stays in place for as long as the program might use it.
        m_run.reset();
        platform::Camera::setTestSource(nullptr);
    }

    // Set by start() alone. A test that calls launchWith() with a camera of its own finds this
    // null and keeps its own pointer.
    std::shared_ptr<TestCamera> m_source;
    std::optional<support::AppRun> m_run;
};
using CameraFeed = CameraRun;
using CameraScreen = CameraRun;
using CameraPhotos = CameraRun;

/// A camera that, as the desktop's does, answers a capture with an id and
/// sends its picture and its tags later, each when the test says.
class LateTagsCamera final : public platform::FrameSource {
public:
    bool start(FrameHandler, std::string&) override { return true; }
    // Stills still waiting for a picture or tags are given up, so their handlers do not outlive
    // the capture.
    void stop() override { m_stills.cancelAll(); }
    // Counts up before use: the first capture has id 1, and a lastId() of 0 means nothing has been
    // captured yet.
    void captureStill(platform::StillHandler done) override { m_stills.expect(++m_lastId, std::move(done)); }
    int lastId() const { return m_lastId; }
    void sendPicture(int id)
    {
        // 3 by 2 pixels of four bytes make the 24. All are 90, alpha included, which is the first
        // pixel the test expects.
        m_stills.pictureArrived(id, ui::Image::fromRGBA(3, 2, std::vector<std::uint8_t>(24, 90)));
    }
    void sendTags(int id, const platform::StillMetadata& tags) { m_stills.tagsArrived(id, tags); }

private:
    platform::StillCollector m_stills;
    int m_lastId = 0;
};

TEST_F(CameraPhotos, TagsThatFollowThePictureComeWithItAndAPictureWithoutTagsComesAloneSoon)
{
    BRELVO_REQUIRE_GL();
    auto source = std::make_shared<LateTagsCamera>();
    ASSERT_NO_FATAL_FAILURE(launchWith(source));
    platform::Harness& harness = m_run->harness();
    CameraController& camera = app::createCameraControllerForDevice(11);
    ASSERT_TRUE(camera.startCapturing());

    PhotoReceiver tagged;
    camera.takeAPhoto(&tagged);
    source->sendPicture(source->lastId());
    // Has to stay shorter than StillCollector::kTagWait. A longer step would hand the picture out
    // without its tags and the next check would fail.
    harness.advance(0.1);
    EXPECT_TRUE(tagged.firstPixel.empty()) << "the picture waits for its tags";
    source->sendTags(source->lastId(), {{"Make", "Desk"}, {"ExposureTime", "1/60"}});
    // The tags complete the still, but the photo goes out through the run loop, so the receiver is
    // still empty until the queue has been run.
    platform::RunLoop::main().processPending();
    ASSERT_EQ(tagged.firstPixel, (std::vector<std::uint8_t>{90, 90, 90, 90}));
    EXPECT_EQ(tagged.metaData.at("Make"), "Desk");
    EXPECT_EQ(tagged.metaData.at("ExposureTime"), "1/60");
    // The tags sent above hold no size. This one comes from the 3 by 2 picture.
    EXPECT_EQ(tagged.metaData.at("PixelWidth"), "3");
    EXPECT_FALSE(tagged.jpeg.empty());

    PhotoReceiver untagged;
    camera.takeAPhoto(&untagged);
    // Kept because the late tags below must name this same still.
    const int second = source->lastId();
    source->sendPicture(second);
    // Steps just past the wait, measured from the constant itself so that the test follows a
    // change to it.
    harness.advance(platform::StillCollector::kTagWait + 0.05);
    ASSERT_FALSE(untagged.firstPixel.empty()) << "a camera that sends no tags still gives its photo";
    EXPECT_EQ(untagged.metaData.count("Make"), 0u);
    EXPECT_EQ(untagged.metaData.at("PixelHeight"), "2");
    source->sendTags(second, {{"Make", "Late"}});
    platform::RunLoop::main().processPending();
    EXPECT_EQ(untagged.metaData.count("Make"), 0u) << "tags after the wait are dropped";
    CameraController::releaseCameraControllerInstance();
}

TEST_F(CameraPhotos, ComeInTheAskedByteOrderWithTheirJpegAndTheDeviceSetsThePreset)
{
    BRELVO_REQUIRE_GL();
    ASSERT_NO_FATAL_FAILURE(launchWith(std::make_shared<ColourCamera>()));
    // Each round makes a controller and releases it at the end, so the second format meets fresh
    // settings. The same red, green and blue of 200, 100, 50 must come out reversed for KBGRA,
    // with alpha last in both.
    for (const auto& [format, expected] :
         {std::pair{app::PhotoDataFormat::KRGBA, std::vector<std::uint8_t>{200, 100, 50, 255}},
          std::pair{app::PhotoDataFormat::KBGRA, std::vector<std::uint8_t>{50, 100, 200, 255}}}) {
        CameraController& camera = app::createCameraControllerForDevice(11);
        EXPECT_EQ(camera.getCapturingDeviceQuality(), 0) << "the photo preset";
        ASSERT_TRUE(camera.startCapturing());
        PhotoReceiver receiver;
        camera.takeAPhoto(&receiver, format);
        // ColourCamera answers inside captureStill(), so the photo is already there at this
        // moment. An empty receiver therefore shows that the controller put it in the queue.
        EXPECT_TRUE(receiver.firstPixel.empty()) << "a still goes out on the run loop, never inside the capture";
        platform::RunLoop::main().processPending();
        EXPECT_EQ(receiver.firstPixel, expected);
        ASSERT_GE(receiver.jpeg.size(), 3u);
        // 0xFF 0xD8 are the two bytes every JPEG starts with, which tells encoded data from raw
        // pixels.
        EXPECT_EQ(receiver.jpeg[0], 0xFF);
        EXPECT_EQ(receiver.jpeg[1], 0xD8);
        EXPECT_EQ(receiver.metaData.at("PixelWidth"), "4") << "the size as the picture came";
        EXPECT_EQ(receiver.metaData.at("Make"), "Desk") << "the camera's own tags";
        CameraController::releaseCameraControllerInstance();
    }
    CameraController& ipod = app::createCameraControllerForDevice(8);
    EXPECT_EQ(ipod.getCapturingDeviceQuality(), 2) << "the medium preset on the fourth-generation iPod touch";

    // What the desktop's camera lacks it answers as a camera without it.
    ipod.setOrientation(1);
    EXPECT_FALSE(ipod.is_videoorientation_suported());
    ipod.setFocusPointOfInterest({0.2, 0.3});
    EXPECT_FALSE(ipod.isFocusPointOfInterestSupported());
    // The 0.2, 0.3 given above is dropped, not stored for later: a camera without a focus point
    // answers with the middle of the picture.
    EXPECT_EQ(ipod.getFocusPointOfInterest(), base::Point(0.5, 0.5));
    EXPECT_FALSE(ipod.isExposurePointOfInterestSupported());
    EXPECT_FALSE(ipod.isFlashSuported());
    EXPECT_FALSE(ipod.isTorchSuported());
    EXPECT_FALSE(ipod.isFlashActive());
    EXPECT_EQ(ipod.getTorchLevel(), 0);
    EXPECT_FALSE(ipod.isWhiteBalanceSuported(1));
    CameraController::releaseCameraControllerInstance();
}

TEST_F(CameraFeed, TheEngineGetsEachLiveFrameAsATextureWhileItCaptures)
{
    BRELVO_REQUIRE_GL();
    ASSERT_NO_FATAL_FAILURE(start(320, 240));
    const std::shared_ptr<TestCamera>& source = m_source;
    app::MainViewController* controller = &m_run->controller();
    PhotoEditorUserInterface& host = *controller->userInterface();

    host.stopCapturingFrame();  // nothing held: nothing happens
    // Stopping must not create the shared controller merely to stop it.
    EXPECT_FALSE(CameraController::hasInstance());
    host.startCapturingFrame();
    host.startCapturingFrame();  // the first controller stays
    EXPECT_TRUE(source->running());
    CameraController& camera = CameraController::getCameraControllerInstance();
    // A texture name means something only in its own context and those that share with it, so
    // frames made elsewhere could not be drawn by the editor.
    EXPECT_EQ(camera.context(), GLLock::instance().context()) << "frames are made in the application's context";
    CaptureFrame frame;
    EXPECT_FALSE(host.getCaptureTexFrame(frame));
    EXPECT_EQ(frame.texture, 0u);
    EXPECT_EQ(frame.imageWidth, 0) << "zeros before the first frame";

    source->deliverFrame();
    ASSERT_TRUE(host.getCaptureTexFrame(frame));
    EXPECT_NE(frame.texture, 0u);
    EXPECT_EQ(frame.imageWidth, 320);
    EXPECT_EQ(frame.imageHeight, 240);
    // The texture is as wide as the picture and not rounded up to a power of two, so no part of it
    // lies unused at the edge.
    EXPECT_EQ(frame.textureWidth, 320);
    EXPECT_EQ(camera.video_main_texture_res(), frame.texture);
    EXPECT_EQ(camera.tex_width(), 320);
    EXPECT_EQ(camera.img_height(), 240);
    // What a texture holds at one pixel.
    const auto pixelOf = [](GLuint texture, int x, int y) {
        const GLLock::Scope gl;
        GLuint framebuffer = 0;
        GLint previous = 0;
        // The binding found is put back at the end, since drawing that follows may count on its
        // framebuffer being bound.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // OpenGL ES has no call that reads a texture directly. Attached to a framebuffer, it can
        // be read with glReadPixels.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        std::array<std::uint8_t, 4> pixel{};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        glDeleteFramebuffers(1, &framebuffer);
        return pixel;
    };
    EXPECT_EQ(pixelOf(frame.texture, 160, 120), (std::array<std::uint8_t, 4>{180, 180, 180, 180}))
        << "the texture holds the frame's pixels";
    // Remembered to follow the two holders. The first frame sits in this texture, the second goes
    // into the other one, and this one then becomes the texture to be filled next.
    const GLuint first = frame.texture;
    source->deliverFrame();
    ASSERT_TRUE(host.getCaptureTexFrame(frame));
    EXPECT_NE(frame.texture, first) << "the new frame does not overwrite the one in use";
    EXPECT_EQ(camera.video_main_texture_active(), first) << "the frame before is filled next";

    // A frame of another size makes both holders anew, at its own size.
    source->setSize(160, 96);
    // A new colour along with the new size, so that the pixel read below cannot have come from an
    // older frame.
    source->setColour({10, 20, 30, 255});
    source->deliverFrame();
    ASSERT_TRUE(host.getCaptureTexFrame(frame));
    EXPECT_EQ(frame.imageWidth, 160);
    EXPECT_EQ(frame.imageHeight, 96);
    EXPECT_EQ(frame.textureWidth, 160);
    EXPECT_EQ(frame.textureHeight, 96);
    EXPECT_EQ(camera.tex_width(), 160);
    EXPECT_EQ(camera.tex_height(), 96);
    EXPECT_EQ(camera.img_width(), 160);
    // After a change of size one new texture has been filled and the second does not exist yet,
    // hence 0. The next frame makes it, and the turns begin again.
    EXPECT_EQ(camera.video_main_texture_active(), 0u) << "the older size's textures are gone";
    // Column 159 and row 95 are the far corner of a frame of 160 by 96, so a frame that was filled
    // only in part would show here.
    EXPECT_EQ(pixelOf(frame.texture, 159, 95), (std::array<std::uint8_t, 4>{10, 20, 30, 255}));
    const GLuint resized = frame.texture;
    source->deliverFrame();
    ASSERT_TRUE(host.getCaptureTexFrame(frame));
    EXPECT_NE(frame.texture, resized);
    EXPECT_EQ(camera.video_main_texture_active(), resized) << "between changes the two holders take turns";
    EXPECT_EQ(camera.tex_width(), 160);

    host.stopCapturingFrame();
    EXPECT_FALSE(source->running());
    EXPECT_FALSE(CameraController::hasInstance());
}

TEST_F(CameraScreen, ShowsTheLivePictureAndAShotOpensAsThePhoto)
{
    BRELVO_REQUIRE_GL();
    ASSERT_NO_FATAL_FAILURE(start(640, 480));
    const std::shared_ptr<TestCamera>& source = m_source;
    platform::Harness& harness = m_run->harness();
    app::MainViewController* controller = &m_run->controller();
    app::ImageOpening& opening = controller->opening();

    // Cancel first: nothing opens and the camera is let go.
    opening.LoadImageFromCamera();
    harness.settle();
    ASSERT_NE(opening.cameraScreen(), nullptr);
    EXPECT_TRUE(source->running());
    EXPECT_EQ(opening.cameraScreen()->switchButton(), nullptr) << "no front camera";
    ui::Button& cancel = opening.cameraScreen()->cancelButton();
    // The button gives its centre in its own coordinates while the harness taps in those of the
    // window.
    harness.tap(cancel.convertToWindow(cancel.bounds().center()));
    harness.settle();
    EXPECT_EQ(opening.cameraScreen(), nullptr);
    EXPECT_FALSE(source->running());
    EXPECT_FALSE(CameraController::hasInstance());
    // Checked here because the wait after the shot takes a provider as the sign that a photo
    // opened. One left over from the cancelled screen would end that wait at once.
    EXPECT_EQ(opening.imageProvider(), nullptr);

    // The live picture, then a shot.
    opening.LoadImageFromCamera();
    harness.settle();
    // Fetched again, as the first screen went with the cancel and its button with it.
    app::CameraPickerController* screen = opening.cameraScreen();
    ASSERT_NE(screen, nullptr);
    source->deliverFrame();
    ASSERT_NE(screen->camController(), nullptr);
    ASSERT_NE(screen->camController()->previewView(), nullptr);
    EXPECT_EQ(screen->camController()->previewView()->image().pixelSize(), base::IntSize(640, 480));
    harness.saveScreenshot(std::filesystem::path(::testing::TempDir()) / "camera-screen.png");
    ui::Button& shot = screen->shotButton();
    harness.tap(shot.convertToWindow(shot.bounds().center()));
    // Needs both conditions: right after the tap the opening may not have begun, and isOpening()
    // alone would then already be false.
    support::runUntil(harness, [&] { return !opening.isOpening() && opening.imageProvider() != nullptr; });
    ASSERT_NE(opening.imageProvider(), nullptr);
    EXPECT_EQ(controller->editor()->getImageWidth(), 640);
    EXPECT_EQ(controller->editor()->getImageHeight(), 480);
    EXPECT_FALSE(source->running());
}

/// A camera that, as the desktop's does, hands its still out from inside a
/// signal of its own capture object, and notes whether it is stopped (and
/// so destroyed, on the desktop) while that signal runs.
class SignallingCamera final : public platform::FrameSource {
public:
    bool start(FrameHandler, std::string&) override
    {
        m_running = true;
        return true;
    }
    void stop() override
    {
        m_running = false;
        // Gathered with |= so that a stop inside the signal stays on record even when a later stop
        // comes outside it.
        m_stoppedInsideItsSignal |= m_inSignal;
    }
    // Holds the handler until signalPicture(), which leaves the test a moment between the tap and
    // the picture.
    void captureStill(platform::StillHandler done) override { m_done = std::move(done); }
    bool isCapturing() const { return m_done != nullptr; }
    /// The capture object's signal with the picture.
    void signalPicture()
    {
        // Emptied before the call, so isCapturing() is already false while the handler runs, and a
        // capture begun from inside it would not be wiped out afterwards.
        const platform::StillHandler done = std::exchange(m_done, nullptr);
        // The flag is up exactly as long as the handler runs. That is how stop() knows whether it
        // was called from inside the signal.
        m_inSignal = true;
        done(ui::Image::fromRGBA(40, 30, std::vector<std::uint8_t>(40 * 30 * 4, 120)), {{"Make", "Desk"}});
        m_inSignal = false;
    }
    bool running() const { return m_running; }
    bool stoppedInsideItsSignal() const { return m_stoppedInsideItsSignal; }

private:
    platform::StillHandler m_done;
    bool m_running = false;
    bool m_inSignal = false;
    bool m_stoppedInsideItsSignal = false;
};

// A shot ends the camera screen, which lets the camera go: that happens
// after the camera's signal has returned, never inside it.
TEST_F(CameraScreen, AShotIsHandedOutAfterTheCamerasSignalAndTheCameraGoesOutsideIt)
{
    BRELVO_REQUIRE_GL();
    auto source = std::make_shared<SignallingCamera>();
    ASSERT_NO_FATAL_FAILURE(launchWith(source));
    platform::Harness& harness = m_run->harness();
    app::MainViewController* controller = &m_run->controller();
    app::ImageOpening& opening = controller->opening();
    opening.LoadImageFromCamera();
    harness.settle();
    app::CameraPickerController* screen = opening.cameraScreen();
    ASSERT_NE(screen, nullptr);
    ui::Button& shot = screen->shotButton();
    harness.tap(shot.convertToWindow(shot.bounds().center()));
    // Makes sure the tap has reached the camera. Without a waiting handler, signalPicture() would
    // call an empty function.
    ASSERT_TRUE(source->isCapturing());

    source->signalPicture();
    EXPECT_FALSE(source->stoppedInsideItsSignal()) << "the camera is not torn down inside its own signal";
    EXPECT_TRUE(source->running()) << "the photo waits for the run loop";
    // The screen is still the same one: the handler has returned, yet nothing has been closed,
    // because the photo is waiting in the queue.
    EXPECT_EQ(opening.cameraScreen(), screen);
    // Running the loop delivers the photo, which closes the screen and lets the camera go.
    // `screen` and `shot` belong to that screen and must not be used after this.
    support::runUntil(harness, [&] { return !opening.isOpening() && opening.imageProvider() != nullptr; });
    ASSERT_NE(opening.imageProvider(), nullptr);
    EXPECT_FALSE(source->running());
    EXPECT_FALSE(CameraController::hasInstance());
    // 40 by 30 is the size of the picture from the signal, so the photo in the editor is that
    // shot.
    EXPECT_EQ(controller->editor()->getImageWidth(), 40);
    EXPECT_EQ(controller->editor()->getImageHeight(), 30);
}

}  // namespace
