/*
 * Reads back pixels to check what the common tool base draws around and over a document: frame,
 * background, the alternate "original" picture, a transition's snapshot and the loupe. The fixture
 * loads a photo, swaps in a host with fixed loupe answers, takes the GL lock, binds an offscreen
 * target and attaches a bare tool, in that order. The tests then set the editor's clock by hand,
 * send touches or call the tool's protected helpers, and compare single pixels of the target or
 * the tool's own values.
 */
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/editor/editor_fixture.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/textures_renderer.h"
#include "opengl/photoeditor/tools/photo_editor_tool_common.h"
#include "resources/image_files.h"

#include <gtest/gtest.h>

#include <cmath>

namespace editortest {
namespace {

using gltest::OffscreenTarget;

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr std::uint32_t kBackground = 0x161f3eff;

/// A tool that shows the document as it is, strokes from the first touch
/// and has a brush of 24 pixels.
class CanvasTool final : public PhotoEditorToolCommon {
public:
    bool canActivate(PhotoEditor*) override { return true; }
    void drawImage(bool) override
    {
        // The transform stays on the matrix stack while the layers are drawn, so the popMatrix()
        // below has to balance it; otherwise transforms would pile up from frame to frame.
        m_editor->applyImageTransform();
        TexturesRenderer::drawLayers(*m_editor->getLayerArray());
        MyGL::popMatrix();
    }
    double onAction(PhotoEditorActionId id, double, double) override
    {
        return id == PhotoEditorActionId::KGetBrushSize ? 24.0 : kActionNotTaken;
    }
    void beginGesture(int touchId) override
    {
        PhotoEditorToolCommon::beginGesture(touchId);
        // A second finger arrives with another id, so it joins the gesture without starting a
        // stroke.
        if (touchId == m_firstTouch.id)
            setDrawing(true);
    }
    using PhotoEditorToolCommon::coverOutsideRect;
    using PhotoEditorToolCommon::drawFrameStrips;
    using PhotoEditorToolCommon::getTransitionProgress;
    using PhotoEditorToolCommon::isTransitionActive;
    using PhotoEditorToolCommon::m_loupeFrameHeight;
    using PhotoEditorToolCommon::m_loupeFrameWidth;
    using PhotoEditorToolCommon::m_loupeOffset;
    using PhotoEditorToolCommon::m_loupePosition;
    using PhotoEditorToolCommon::pickPixelAt;
    using PhotoEditorToolCommon::placeRoundLoupe;
    using PhotoEditorToolCommon::restoreScreenSnapshot;
    using PhotoEditorToolCommon::saveScreenSnapshot;
    using PhotoEditorToolCommon::startTransition;
};

/// A shell that keeps the loupe 150 pixels above and 60 to the right of the
/// finger and counts finished animations.
class LoupeHost final : public TestHost {
public:
    using TestHost::TestHost;
    double performUIAction(PhotoEditorActionId id, double a, double b) override
    {
        // The base host still sees the action, but its answer is dropped: apart from the metric
        // below, callers get kActionNotTaken.
        TestHost::performUIAction(id, a, b);
        if (id == PhotoEditorActionId::KLoupeHintMoved)
            hints.emplace_back(a, b);
        // Two signed 16-bit offsets travel in one double: 60 in the high half, -150 in the low
        // half. The cast turns -150 into 65386, giving 3932160 + 65386 = 3997546; adding a plain
        // -150 would borrow from the high half and make it 59.
        if (id == PhotoEditorActionId::KGetDeviceMetric && a == 5)
            return 60 * 65536.0 + static_cast<std::uint16_t>(-150);
        return kActionNotTaken;
    }
    std::uint32_t getBackgroundColor() override { return kBackground; }
    void onFinishAnimation() override { ++finishedAnimations; }
    std::vector<std::pair<double, double>> hints;
    int finishedAnimations = 0;
};

class Canvas : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // A skip inside the base SetUp() only returns from that function, so it has to be asked
        // for again before the editor is used.
        if (IsSkipped())
            return;
        registerDocumentCreators();
        registerUndoCreators();
        auto host = std::make_unique<LoupeHost>(*m_store);
        // Taken before the move, because m_host becomes the owner; the pointer is valid for as
        // long as m_host keeps this host.
        m_loupeHost = host.get();
        m_host = std::move(host);
        // The assignment above let go of the host that m_host held before, so the editor is
        // pointed at the new one at once.
        m_editor->setUserInterface(m_host.get());
        BRELVO_REQUIRE_SAMPLES(samples);
        const auto photo = resources::readJpegFile(samples / "photos" / "river_boats.jpg", 4);
        // A failure here leaves SetUp() with the lock, the screen and the tool still empty.
        // googletest then leaves out the test body but still runs TearDown(), which therefore
        // checks m_tool.
        ASSERT_TRUE(photo);
        m_photoWidth = photo->width;
        m_photoHeight = photo->height;
        loadPicture(photo->pixels, photo->width, photo->height);
        // Held until TearDown(), so that the target and the tool are made, used and released under
        // the lock.
        m_gl.emplace();
        m_screen = std::make_unique<OffscreenTarget>(kWidth, kHeight);
        m_screen->bind();
        m_editor->draw();  // the editor's frames restore this framebuffer
        m_tool = std::make_unique<CanvasTool>();
        m_tool->attach(m_editor);
        m_editor->fitImage(m_editor->getCurrentLayer());
        // Runs the settling to its end. The tests turn picture points into screen points once and
        // reuse them, which works only while the picture is at rest.
        while (m_editor->settleImagePosition(125)) {
        }
    }
    // Lets go in the reverse order of SetUp(): the tool is detached while the editor, the screen
    // and the GL lock still exist.
    void TearDown() override
    {
        if (m_tool)
            m_tool->detach(true);
        m_tool.reset();
        m_screen.reset();
        m_gl.reset();
        EditorTest::TearDown();
    }

    void frame()
    {
        // Opaque magenta serves as the test colour: where it is still found after the draw,
        // nothing was painted.
        m_screen->bind(0xff00ffff);
        m_tool->draw(m_display.get());
    }
    /// The pixel at the screen point (x, y), y counted from the top.
    std::uint32_t at(int x, int y) const { return m_screen->pixel(x, kHeight - 1 - y); }
    void touch(int x, int y, TouchPhase phase, int id = 1) { m_tool->onTouch(m_display.get(), x, y, phase, id); }

    LoupeHost* m_loupeHost = nullptr;
    int m_photoWidth = 0;
    int m_photoHeight = 0;
    std::optional<GLLock::Scope> m_gl;
    std::unique_ptr<OffscreenTarget> m_screen;
    std::unique_ptr<CanvasTool> m_tool;
};

TEST_F(Canvas, AFittedPhotoIsFramedAndTheRestIsBackground)
{
    frame();
    m_screen->savePng(gltest::pictureDir() / "canvas_photo.png");
    const ViewPoint topLeft = m_editor->imageToScreenInt(0, 0);
    const ViewPoint bottomRight = m_editor->imageToScreenInt(m_photoWidth, m_photoHeight);
    // The checks below look up to 12 pixels outside the picture, so a margin has to exist for them
    // to mean anything.
    ASSERT_GT(topLeft.x, 20);
    ASSERT_GT(topLeft.y, 20);
    EXPECT_EQ(at(5, 5), kBackground);
    EXPECT_EQ(at(kWidth - 3, kHeight - 3), kBackground);
    // Background again at 12 pixels above the picture, but not at 2 pixels: the frame has to be
    // thinner than that.
    EXPECT_EQ(at(kWidth / 2, static_cast<int>(topLeft.y) - 12), kBackground);
    // The frame's line sits just outside the picture on every side.
    const int midX = kWidth / 2;
    const int midY = static_cast<int>((topLeft.y + bottomRight.y) / 2);
    // The picture runs from topLeft up to, but not including, bottomRight. So -2 on the top and
    // left and +1 on the right and bottom both name the second pixel outside.
    EXPECT_NE(at(midX, static_cast<int>(topLeft.y) - 2), kBackground);
    EXPECT_NE(at(static_cast<int>(topLeft.x) - 2, midY), kBackground);
    EXPECT_NE(at(static_cast<int>(bottomRight.x) + 1, midY), kBackground);
    EXPECT_NE(at(midX, static_cast<int>(bottomRight.y) + 1), kBackground);
    // Nothing of the test colour the target was cleared with is left.
    const auto pixels = m_screen->read();
    int untouched = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        untouched += pixels[i] == 255 && pixels[i + 1] == 0 && pixels[i + 2] == 255;
    EXPECT_EQ(untouched, 0);
}

TEST_F(Canvas, TheOriginalIsTheAlternateLayerArray)
{
    // The "original": the same photo with a dark square over it.
    PhotoEditorLayerArray* original = m_editor->getLayerArray()->clone();
    // The clone's textures are loaded before writeRect() changes part of them.
    original->getLayer(0)->getImageSplit()->reloadMissingTextures();
    // Zero colour with every fourth byte set to 255 makes opaque black, which reads back as
    // 0x000000ff.
    std::vector<std::uint8_t> square(400 * 400 * 4, 0);
    for (size_t i = 3; i < square.size(); i += 4)
        square[i] = 255;
    original->getLayer(0)->getImageSplit()->writeRect(square.data(), 200, 200, 400, 400, 0, false, nullptr, false);
    m_editor->swapAlternateLayerArray(original);
    delete original;

    // The square covers 200 to 599 on both axes, so picture point (400, 400) lies in its middle,
    // well away from blended edges.
    const ViewPoint inside = m_editor->imageToScreen(400, 400);
    frame();
    const std::uint32_t edited = at(static_cast<int>(inside.x), static_cast<int>(inside.y));
    m_tool->showOriginal(true);
    frame();
    m_screen->savePng(gltest::pictureDir() / "canvas_original.png");
    EXPECT_EQ(at(static_cast<int>(inside.x), static_cast<int>(inside.y)), 0x000000ffu);
    // Without this check a photo that happened to be black at that point would pass even if
    // showOriginal() changed nothing.
    EXPECT_NE(edited, 0x000000ffu);
    m_tool->showOriginal(false);
}

TEST_F(Canvas, CoveringPaintsOnlyWhatLiesOutsideTheRectangle)
{
    // A rectangle that covers the drawing area leaves it alone.
    m_screen->bind(0xff00ffff);
    // Sets up screen pixels as units in 16.16 fixed point, where kWidth << 16 stands for 1280.0.
    // Bottom is kHeight and top is 0, so y grows downwards as it does in at().
    MyGL::loadIdentity(MyGL::KProjection);
    MyGL::orthox(0, kWidth << 16, kHeight << 16, 0, -200 << 16, 200 << 16);
    MyGL::loadIdentity(MyGL::KModelView);
    m_tool->coverOutsideRect(-10, -10, kWidth + 10, kHeight + 10);
    EXPECT_EQ(at(640, 400), 0xff00ffffu);
    // One scrolled out of view on both axes clears everything.
    m_tool->coverOutsideRect(5000, 5000, 6000, 6000);
    EXPECT_EQ(at(640, 400), kBackground);
    EXPECT_EQ(at(0, 0), kBackground);
    // A partial one paints the four strips round it.
    m_screen->bind(0xff00ffff);
    MyGL::loadIdentity(MyGL::KProjection);
    MyGL::orthox(0, kWidth << 16, kHeight << 16, 0, -200 << 16, 200 << 16);
    m_tool->coverOutsideRect(100, 50, 900, 600);
    EXPECT_EQ(at(500, 300), 0xff00ffffu);
    // One point for each strip: y 20 is above 50, x 50 is left of 100, x 1000 is right of 900 and
    // y 700 is below 600.
    for (const auto& [x, y] : {std::pair{500, 20}, {50, 300}, {1000, 300}, {500, 700}})
        EXPECT_EQ(at(x, y), kBackground) << x << "," << y;
}

TEST_F(Canvas, TheFrameLeavesOutTooSmallRectanglesAndSidesOutsideTheClip)
{
    m_screen->bind(0x000000ff);
    MyGL::loadIdentity(MyGL::KProjection);
    MyGL::orthox(0, kWidth << 16, kHeight << 16, 0, -200 << 16, 200 << 16);
    MyGL::loadIdentity(MyGL::KModelView);
    // The rectangle is 200 high but only 10 wide, so one short side is enough to leave out the
    // whole frame.
    m_tool->drawFrameStrips(100, 100, 110, 300, 0, 0, kWidth, kHeight);
    const auto empty = m_screen->read();
    for (size_t i = 0; i < empty.size(); i += 4)
        ASSERT_EQ(empty[i], 0) << "a frame round a 10-pixel-wide rectangle";

    // The left side lies outside the clip: it and its corners are left out.
    m_tool->drawFrameStrips(-200, 100, 600, 500, 0, 0, kWidth, kHeight);
    EXPECT_EQ(at(1, 300), 0x000000ffu);
    // The sides that are inside the clip are still drawn: (300, 98) is the second pixel above the
    // top edge at 100, (601, 300) the second one right of the edge at 600.
    EXPECT_NE(at(300, 98), 0x000000ffu);
    EXPECT_NE(at(601, 300), 0x000000ffu);
}

TEST_F(Canvas, PickingFindsOnlyPartlyTransparentPixels)
{
    // Alpha 128 makes the patch half transparent, while the photo around it stays opaque.
    std::vector<std::uint8_t> patch(20 * 20 * 4, 200);
    for (size_t i = 3; i < patch.size(); i += 4)
        patch[i] = 128;
    m_editor->getCurrentLayer()->getImageSplit()->writeRect(patch.data(), 100, 100, 20, 20, 0, false, nullptr, false);
    const ViewPoint half = m_editor->imageToScreen(110, 110);
    const ViewPoint opaque = m_editor->imageToScreen(600, 600);
    // The patch was written after the last draw and no frame() follows, so the pick has to work
    // from the document's current pixels.
    EXPECT_TRUE(m_tool->pickPixelAt(static_cast<int>(half.x), static_cast<int>(half.y)));
    EXPECT_FALSE(m_tool->pickPixelAt(static_cast<int>(opaque.x), static_cast<int>(opaque.y)));
    EXPECT_FALSE(m_tool->pickPixelAt(3, 3));  // nothing drawn there
}

TEST_F(Canvas, TheSnapshotShowsForOneSecondThenTheAnimationEnds)
{
    frame();
    const ViewPoint corner = m_editor->imageToScreenInt(0, m_photoHeight / 2);
    // Ten pixels inside the picture's left edge: when the photo later moves 300 to the right, this
    // point is uncovered and can keep its colour only through the snapshot.
    const int px = static_cast<int>(corner.x) + 10;
    const int py = static_cast<int>(corner.y);
    const std::uint32_t before = at(px, py);
    m_tool->saveScreenSnapshot();
    m_tool->restoreScreenSnapshot();
    m_tool->startTransition();
    // The second is counted from 7.0, the time of the first frame after this: 7.5 gives 0.5 and
    // 8.0 gives 1.0. A clock before the start gives 0, not a negative value.
    m_editor->m_time = 7.0;
    EXPECT_TRUE(m_tool->isTransitionActive());
    // The photo moves; the snapshot stays underneath.
    m_editor->setImageShiftX(m_editor->getImageShiftX() + 300);
    frame();
    EXPECT_EQ(at(px, py), before);
    EXPECT_FLOAT_EQ(m_tool->getTransitionProgress(), 0.0f);
    m_editor->m_time = 6.5;  // before the start
    EXPECT_FLOAT_EQ(m_tool->getTransitionProgress(), 0.0f);
    m_editor->m_time = 7.5;
    EXPECT_FLOAT_EQ(m_tool->getTransitionProgress(), 0.5f);
    EXPECT_TRUE(m_tool->needsRedraw());
    m_editor->m_time = 8.0;
    EXPECT_FLOAT_EQ(m_tool->getTransitionProgress(), 1.0f);
    // The frame drawn at full progress closes the transition, and the host has heard of the end
    // exactly once.
    frame();
    EXPECT_EQ(m_loupeHost->finishedAnimations, 1);
    EXPECT_FALSE(m_tool->isTransitionActive());
}

TEST_F(Canvas, TheLoupeShowsTheAreaUnderTheFingerAwayFromIt)
{
    const ViewPoint target = m_editor->imageToScreen(m_photoWidth * 0.45f, m_photoHeight * 0.6f);
    const int x = static_cast<int>(target.x);
    const int y = static_cast<int>(target.y);
    m_editor->m_time = 3.0;
    touch(x, y, TouchPhase::KBegan);
    // Half a second passes before the move, since a finger's small moves right after the touch are
    // dropped.
    m_editor->m_time = 3.5;
    touch(x + 40, y, TouchPhase::KMoved);
    ASSERT_TRUE(m_tool->isDrawing());
    frame();
    m_screen->savePng(gltest::pictureDir() / "canvas_loupe.png");

    // 60 right and 150 above the finger, the finger's point in its middle.
    const int W = m_tool->m_loupeFrameWidth;
    const int H = m_tool->m_loupeFrameHeight;
    // Guards the checks below, which would say little about a loupe without a size.
    ASSERT_GT(W, 0);
    // m_loupePosition is the top left corner, so half the size is taken off the wanted centre,
    // which is the finger at x + 40 plus the host's offset of (60, -150).
    EXPECT_FLOAT_EQ(m_tool->m_loupePosition.x, static_cast<float>(x + 40 + 60 - W / 2));
    EXPECT_FLOAT_EQ(m_tool->m_loupePosition.y, static_cast<float>(y - 150 - H / 2));
    ASSERT_FALSE(m_loupeHost->hints.empty());
    // The hint packs the size into one number, width in the high half: 120 by 100 would be 120 *
    // 65536 + 100 = 7864420.
    EXPECT_EQ(m_loupeHost->hints.back().second, W * 65536.0 + H);
    // The cross hair: white in the middle of the loupe, black beside it.
    const int cx = static_cast<int>(m_tool->m_loupePosition.x) + W / 2;
    const int cy = static_cast<int>(m_tool->m_loupePosition.y) + H / 2;
    EXPECT_EQ(at(cx, cy), 0xffffffffu);
    // The mask drops alpha, so only the colour has to be black.
    EXPECT_EQ(at(cx + 10, cy + 1) & 0xffffff00u, 0u);
    touch(x + 40, y, TouchPhase::KEnded);
}

TEST_F(Canvas, TheLoupeNeverCoversTheFinger)
{
    const int W = 120;
    const int H = 120;
    // Set by hand because no frame is drawn in this test, and placeRoundLoupe() needs a size to
    // work with.
    m_tool->m_loupeFrameWidth = W;
    m_tool->m_loupeFrameHeight = H;
    struct Case {
        int x, y;
    };
    // The middle, the edges and the corners of the screen.
    for (const Case c : {Case{640, 400}, Case{5, 400}, Case{1275, 400}, Case{640, 5}, Case{640, 795}, Case{5, 5},
                         Case{1275, 5}, Case{5, 795}, Case{1275, 795}, Case{30, 140}}) {
        // The host's offset alone would fail at many of these points: for (1275, 400) it asks for
        // a loupe from x 1275 to 1395 on a screen of 1280, and for (30, 140) for a top edge at
        // -70.
        touch(c.x, c.y, TouchPhase::KBegan);
        m_tool->placeRoundLoupe();
        const float left = m_tool->m_loupePosition.x;
        const float top = m_tool->m_loupePosition.y;
        // The borders count as covering, so a loupe that just touches the finger's point fails
        // too.
        const bool covers = c.x >= left && c.x <= left + W && c.y >= top && c.y <= top + H;
        EXPECT_FALSE(covers) << c.x << "," << c.y << " loupe at " << left << "," << top;
        EXPECT_GE(left, 0) << c.x << "," << c.y;
        EXPECT_LE(left + W, kWidth) << c.x << "," << c.y;
        // Ends the gesture so that the next case begins with a first touch again, under the same
        // id.
        touch(c.x, c.y, TouchPhase::KEnded);
    }
}

}  // namespace
}  // namespace editortest
