/*
 * Drives a brush mask with made-up touches and checks what it stores, what it writes to files and
 * what it draws. Strokes go in through stroke(); results come back as objects and records, as a
 * canvas image from frame(), or as the changed picture from apply(). The pixel tests mostly set
 * these images against each other or against the original picture. Since apply() alters the loaded
 * picture, a test that applies again from the same start must call restorePicture() in between.
 * Time comes from a shared variable that tests move by hand.
 */
#include "base/files.h"
#include "base/log.h"
#include "opengl/photoeditor/session/session_storage.h"
#include "opengl/toolsutil/masks/brush_vertices_manager.h"
#include "opengl/toolsutil/masks/mask_picture_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>

namespace editortest {
namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
// Three columns and two rows of tiles, shown whole at 1:1.
constexpr int kWidth = 1100;
constexpr int kHeight = 700;
constexpr int kShiftX = 90;
constexpr int kShiftY = 50;

struct Point {
    float x, y;
};

/// A session storage over a map, for what the mask writes and reads.
class MapStorage final : public SessionStorage {
public:
    std::map<std::string, std::string> values;
    std::map<std::string, std::vector<uint8_t>> blobs;
    // Sets the direction of the serialize calls below: false stores the caller's data in the maps,
    // true fills the caller's data from them. A test flips it between saving and reading back.
    bool loading = false;

    std::unique_ptr<SessionStorage> openSection(const std::string&, const std::string&) override { return nullptr; }
    void serializeObject(const std::string&, SessionObject*, bool) override {}
    void serializeCompound(const std::string&, SessionObject*, basic_creator*) override {}
    void serializeRefObject(const std::string&, ref_ptr<SessionObject>&, basic_creator*) override {}
    // On loading, a name that was not saved gives an empty string, not the default passed in, and
    // leaves an empty entry in the map.
    void serializeValue(const std::string& name, const std::string&, std::string& text, const std::string&) override
    {
        if (loading)
            text = values[name];
        else
            values[name] = text;
    }
    // The caller's buffer has a fixed size, so loading copies the shorter of the two lengths. A
    // missing blob copies nothing and leaves the buffer as it was.
    void serializeBinaryInto(const std::string& name, std::span<std::uint8_t> buffer) override
    {
        if (!loading) {
            blobs[name].assign(buffer.begin(), buffer.end());
            return;
        }
        const auto& data = blobs[name];
        std::copy_n(data.begin(), std::min(data.size(), buffer.size()), buffer.begin());
    }
    void serializeBinary(const std::string& name, std::vector<std::uint8_t>& data) override
    {
        if (loading)
            data = blobs[name];
        else
            blobs[name] = data;
    }
    void detachChildren() override {}
    size_t entryCount() const override { return values.size() + blobs.size(); }
    const std::string& getName() const override { return m_name; }
    const std::string& getType() const override { return m_name; }
    bool isLoading() const override { return loading; }

private:
    std::string m_name = "mask";
};

// The brushes from makeBrush() read this instead of real time, so a test can let time pass without
// waiting. It is not set back between tests; rely on differences, not on the value.
double g_clock = 10.0;
double testClock() { return g_clock; }

class BrushMask : public MaskPictureTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // A skip in the base SetUp returns here like a normal call, so it has to be checked before
        // the picture is loaded. m_brush then stays null, which the reset in TearDown accepts.
        if (IsSkipped())
            return;
        std::vector<uint8_t> pixels = noise(kWidth, kHeight, 5);
        // Smooth the noise a little: neighbours within a few levels, as in a photo.
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint8_t>(40 + pixels[i] % 16 + (i / 4 % kWidth) * 150 / kWidth);
        // The loop above wrote the noise and the left-to-right ramp into alpha as well; this makes
        // the picture opaque again. The colours end up between 40 and 204, and at column 550, for
        // example, between 115 and 130.
        for (std::size_t i = 3; i < pixels.size(); i += 4)
            pixels[i] = 255;
        loadMaskPicture(std::move(pixels), kWidth, kHeight);
        showAtOneToOne(kShiftX, kShiftY);
        m_brush = makeBrush();
    }
    void TearDown() override
    {
        // The brush was attached to the base fixture's split and framebuffer, so it goes before
        // the base class tears down.
        m_brush.reset();
        MaskPictureTest::TearDown();
    }

    std::unique_ptr<BrushVerticesManager> makeBrush()
    {
        auto brush = std::make_unique<BrushVerticesManager>();
        brush->setClock(testClock);
        brush->attachImageSplit(m_split, m_framebuffer);
        // The size is given as a share of sizeUnit(), so dividing by it yields a brush of about 40
        // pixels whatever the unit is. The lower limit of 1 avoids a division by zero.
        brush->setBrushSize(40.0f / static_cast<float>(std::max(brush->sizeUnit(), 1)));
        brush->setBrushSoftness(0.3f);
        brush->setBrushAlpha(1.0f);
        return brush;
    }

    /// One finger through `points` (picture pixels), with the view transform
    /// as the tools apply it.
    void stroke(BrushVerticesManager& brush, std::initializer_list<Point> points)
    {
        // Leaves a matrix on the stack that the popMatrix at the end takes off again; an early
        // return between them would shift later drawing.
        m_editor->applyImageTransform();
        BrushVerticesManager::Touch t;
        t.firstId = 1;
        auto screen = [](Point p) { return Point {p.x + kShiftX, p.y + kShiftY}; };
        // The list needs at least one point. A single point skips the loop and makes a tap: a
        // touch that begins and ends without a move. Picture point (100, 100) is sent as (190,
        // 150).
        const Point first = screen(*points.begin());
        t.x = t.previousX = first.x;
        t.y = t.previousY = first.y;
        brush.touchBegan(t);
        for (auto it = points.begin() + 1; it != points.end(); ++it) {
            // The previous position must be taken before x and y are overwritten, or every move
            // would have zero length.
            t.previousX = t.x;
            t.previousY = t.y;
            const Point p = screen(*it);
            t.x = p.x;
            t.y = p.y;
            brush.touchMoved(t);
        }
        brush.touchEnded({});
        MyGL::popMatrix();
    }

    /// One canvas frame at 1:1, as the tools draw it.
    std::vector<uint8_t> frame(BrushVerticesManager& brush, gltest::OffscreenTarget& screen)
    {
        ImsplitRenderer effect = solidSepia();
        screen.bind(0x161f3eff);
        glDisable(GL_BLEND);
        MyGL::loadIdentity(MyGL::KProjection);
        // The bounds are 16.16 fixed point, hence the shifts. Passing the height as bottom and 0
        // as top makes y grow downwards, as touches and picture rows do.
        MyGL::orthox(0, kScreenWidth << 16, kScreenHeight << 16, 0, -200 << 16, 200 << 16);
        MyGL::loadIdentity(MyGL::KModelView);
        m_editor->applyImageTransform();
        brush.draw(&effect, false, false);
        MyGL::popMatrix();
        return screen.read();
    }

    // Runs the mask into the picture itself and returns the new pixels. Both matrices are reset
    // first so that the canvas view left by a frame has no part in it. The ok pointer is optional
    // and receives the result of the apply.
    std::vector<uint8_t> apply(BrushVerticesManager& brush, bool* ok = nullptr)
    {
        ImsplitRenderer effect = solidSepia();
        MyGL::loadIdentity(MyGL::KProjection);
        MyGL::loadIdentity(MyGL::KModelView);
        const bool done = brush.applyToImageSplit(&effect);
        if (ok)
            *ok = done;
        glFinish();
        return picture();
    }

    /// The picture's pixel (x, y) on the y-down screen of `frame`.
    static const uint8_t* shownAt(const std::vector<uint8_t>& shown, int x, int y)
    {
        // The frame is read back bottom row first while picture rows count from the top, so the
        // row is turned over. Picture pixel (0, 0) lies in row 800 - 1 - 50 = 749, column 90.
        const int row = kScreenHeight - 1 - (y + kShiftY);
        return &shown[(static_cast<std::size_t>(row) * kScreenWidth + x + kShiftX) * 4];
    }
    static const uint8_t* at(const std::vector<uint8_t>& p, int x, int y)
    {
        return &p[(static_cast<std::size_t>(y) * kWidth + x) * 4];
    }
    static float distanceToSegment(float x, float y, Point a, Point b)
    {
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        // t is the nearest place along the segment, held between its ends. For (0, 0) to (10, 0)
        // and the point (13, 4), t is 1.3, cut to 1, and the distance is 5. The small floor keeps
        // a segment of zero length from dividing by zero; the result is then the distance to a.
        const float t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / std::max(dx * dx + dy * dy, 1e-6f), 0.0f, 1.0f);
        return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
    }

    std::unique_ptr<BrushVerticesManager> m_brush;
};

}  // namespace

TEST_F(BrushMask, StrokesShareObjectsByKindAndKeepAnUndoHistory)
{
    BrushVerticesManager& b = *m_brush;
    // A tap opens no step.
    stroke(b, {{100, 100}});
    EXPECT_TRUE(b.records().empty());
    EXPECT_TRUE(b.isMaskEmpty());

    stroke(b, {{100, 100}, {200, 100}, {300, 120}});
    ASSERT_EQ(b.objects().size(), 1u);
    EXPECT_EQ(b.objects()[0].vertices.size(), 11u) << "5 for the first segment, 6 for the next";
    EXPECT_EQ(b.objects()[0].vertices.back().x, b.objects()[0].vertices[b.objects()[0].vertices.size() - 2].x);
    stroke(b, {{100, 300}, {200, 300}});
    EXPECT_EQ(b.objects().size(), 1u) << "the same settings extend the strip";
    EXPECT_EQ(b.records().size(), 2u);
    EXPECT_FALSE(b.isMaskEmpty());

    b.setDrawMode(1);
    stroke(b, {{150, 80}, {150, 320}});
    b.setDrawMode(0);
    b.setColorAwareStrength(1.0f);
    stroke(b, {{400, 400}, {450, 400}});
    b.setColorAwareStrength(0.0f);
    b.setInverted(true);
    stroke(b, {{500, 400}, {550, 400}});
    b.setInverted(false);
    // One object for the two plain strokes, then a new one for each change of kind: eraser, colour
    // aware, inverted. Switching a setting back between strokes does not add one by itself.
    ASSERT_EQ(b.objects().size(), 4u);
    EXPECT_EQ(b.objects()[1].drawMode, KEraserDraw);
    EXPECT_TRUE(b.objects()[2].colorAware);
    EXPECT_EQ(b.objects()[3].drawMode, KEraserDraw) << "inverted, the brush stores what erases";

    // Clearing empties the mask; undoing across the clear (the tool gives
    // back the step and the clear index) shows it again.
    const int before = b.getClearIndex();
    b.clearAll();
    EXPECT_TRUE(b.isMaskEmpty());
    const int cleared = b.getHistoryPosition();
    b.setHistoryPosition(cleared - 1);
    b.setClearIndex(before);
    EXPECT_FALSE(b.isMaskEmpty());

    // A stroke after undo drops the redo tail and cuts the shared strip.
    b.setHistoryPosition(0);
    // Position 0 keeps the first record alone. The shared strip had grown to 17 vertices with the
    // second stroke; it is cut back to the 11 of the first before this stroke adds its 6, and the
    // other three objects go.
    stroke(b, {{600, 600}, {700, 600}});
    EXPECT_EQ(b.records().size(), 2u);
    ASSERT_EQ(b.objects().size(), 1u);
    EXPECT_EQ(b.objects()[0].vertices.size(), 11u + 6u);
    // A record holds an object's index and that object's vertex count when the stroke ended. Undo
    // finds the end of a stroke inside a shared strip from this.
    EXPECT_EQ(b.records()[1], (BrushVerticesManager::Record {0, 17}));
}

TEST_F(BrushMask, StrokesMarkTheTilesTheyReach)
{
    // A stroke that ends just inside the second column's first pixels.
    stroke(*m_brush, {{400, 100}, {450, 100}});
    // Held by reference, so the checks after the second stroke see the updated map without asking
    // again.
    const std::vector<uint8_t>& map = m_brush->tileStateMap();
    ASSERT_EQ(map.size(), 6u);
    EXPECT_EQ(map[0], 1);
    EXPECT_EQ(map[1], 0) << "40 pixels short of the tile";
    // With a reach of about 40 pixels the first stroke ends near 490, inside the first column;
    // this one reaches about 512 and so marks the next tile. The final count shows that no tile in
    // the lower row was marked.
    stroke(*m_brush, {{400, 100}, {472, 100}});
    EXPECT_EQ(map[1], 1) << "the brush's reach crosses pixel 511";
    EXPECT_EQ(std::count(map.begin(), map.end(), 1), 2);
}

TEST_F(BrushMask, ASecondFingerSoonAfterTheFirstTakesTheStrokeBack)
{
    BrushVerticesManager& b = *m_brush;
    m_editor->applyImageTransform();
    BrushVerticesManager::Touch t;
    t.firstId = 1;
    t.previousX = t.x = 300;
    t.previousY = t.y = 300;
    b.touchBegan(t);
    t.x = 340;
    EXPECT_TRUE(b.touchMoved(t));
    EXPECT_EQ(b.records().size(), 1u);
    // A gap of 0.3 seconds still counts as soon after the first finger. The first finger is not
    // lifted in between, so the second touchBegan meets a stroke in progress.
    g_clock += 0.3;
    t.secondId = 2;
    b.touchBegan(t);
    EXPECT_FALSE(b.touchMoved(t));
    EXPECT_TRUE(b.records().empty()) << "the stroke gives way to the pinch";
    b.touchEnded({});
    MyGL::popMatrix();
    EXPECT_TRUE(b.isMaskEmpty());
}

TEST_F(BrushMask, TheStrokeFilesHoldTheMaskAndItsUndoThroughAKill)
{
    {
        BrushVerticesManager& b = *m_brush;
        stroke(b, {{100, 100}, {300, 120}});
        b.setDrawMode(1);
        // This stroke starts a new object: it is saved whole at its end.
        stroke(b, {{200, 50}, {200, 250}, {220, 300}});
    }
    const auto paths = m_brush->strokeFilePaths();
    ASSERT_FALSE(paths[0].empty());
    // Objects and records are copied, because the manager they come from is destroyed before the
    // comparison.
    const std::vector<GeometricObject> objects = m_brush->objects();
    const auto records = m_brush->records();
    // An object takes 12 bytes plus 72 per vertex, so one with 5 vertices takes 372. The other two
    // files hold 8 bytes per object and 8 per record, which gives 16 each for two strokes in two
    // objects. A change to the vertex layout shows up here.
    EXPECT_EQ(std::filesystem::file_size(paths[0]), 12 + 72 * objects[0].vertices.size() + 12 + 72 * objects[1].vertices.size());
    EXPECT_EQ(std::filesystem::file_size(paths[1]), 16u);
    EXPECT_EQ(std::filesystem::file_size(paths[2]), 16u);
    MapStorage storage;
    m_brush->serialize(&storage);
    // The process ends here: nothing more is written.
    m_brush.reset();

    // Continue: a new manager over the session reads the mask back.
    storage.loading = true;
    // Replaces the saved path with that of another file. The strokes must still come back below,
    // so the mask may not depend on this value to find them.
    storage.values["bin_file_path"] = "/etc/passwd";
    std::unique_ptr<BrushVerticesManager> again = makeBrush();
    // The tool is attached before its state is read: that writes nothing.
    EXPECT_TRUE(again->openStrokeFiles());
    again->serialize(&storage);
    ASSERT_EQ(again->records(), records);
    ASSERT_EQ(again->objects().size(), objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        ASSERT_EQ(again->objects()[i].vertices.size(), objects[i].vertices.size());
        EXPECT_EQ(std::memcmp(again->objects()[i].vertices.data(), objects[i].vertices.data(),
                              objects[i].vertices.size() * sizeof(VertexStruct)),
                  0);
    }
    EXPECT_EQ(again->tileStateMap()[0], 1);
    // The tool gives back its step; undo and redo walk the strokes.
    again->setClearIndex(0);
    // The position is the index of the last live record: 1 shows both strokes, 0 the first alone
    // and -1 none.
    again->setHistoryPosition(1);
    EXPECT_FALSE(again->isMaskEmpty());
    again->setHistoryPosition(-1);
    EXPECT_TRUE(again->isMaskEmpty());
    again->setHistoryPosition(0);
    EXPECT_FALSE(again->isMaskEmpty());
}

TEST_F(BrushMask, BrokenStrokeFilesGiveAnEmptyMask)
{
    stroke(*m_brush, {{100, 100}, {300, 120}});
    const auto paths = m_brush->strokeFilePaths();
    const auto size = std::filesystem::file_size(paths[0]);
    struct Case {
        const char* name;
        int file;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> farRecord(8, 0);
    // The rest of the 8 bytes stays zero, so this record has a valid length and fails on its
    // object index.
    farRecord[0] = 7;  // object 7 of 1
    const Case cases[] = {
        {"short objects", 0, std::vector<uint8_t>(static_cast<std::size_t>(size) - 5, 0)},
        {"odd ends", 1, std::vector<uint8_t>(5, 0)},
        {"record past the objects", 2, farRecord},
    };
    std::vector<uint8_t> saved[3];
    for (int i = 0; i < 3; ++i)
        saved[i] = *base::readFile(paths[i]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three files are put back before one is damaged, so a case cannot fail because of the
        // damage from the case before. The write returns something true on an error, hence
        // ASSERT_FALSE.
        for (int i = 0; i < 3; ++i)
            ASSERT_FALSE(base::writeFileAtomically(paths[i], saved[i]));
        ASSERT_FALSE(base::writeFileAtomically(paths[c.file], c.bytes));
        BrushVerticesManager fresh;
        EXPECT_FALSE(fresh.readStrokeFiles(paths[0], paths[1], paths[2]));
        EXPECT_TRUE(fresh.objects().empty());
        EXPECT_TRUE(fresh.records().empty());
    }
    BrushVerticesManager fresh;
    EXPECT_FALSE(fresh.readStrokeFiles(paths[0].string() + ".missing", paths[1], paths[2]));
}

// A mask never painted writes no files: reading it back finds nothing and
// says nothing, while a set with one file gone is still told as broken.
TEST_F(BrushMask, NoStrokeFilesAtAllAreAnEmptyMaskWithoutAWarning)
{
    stroke(*m_brush, {{100, 100}, {300, 120}});
    const auto paths = m_brush->strokeFilePaths();
    std::vector<std::string> warnings;
    // The sink captures a local vector by reference and has to be removed before the test returns.
    // Keep the checks up to that point as EXPECT, since a failing ASSERT would leave the sink
    // behind.
    base::setLogSink([&](base::LogLevel, std::string_view line) { warnings.emplace_back(line); });
    {
        BrushVerticesManager fresh;
        EXPECT_FALSE(fresh.readStrokeFiles(paths[0].string() + ".none", paths[1].string() + ".none",
                                           paths[2].string() + ".none"));
        EXPECT_TRUE(fresh.objects().empty());
    }
    const std::size_t quiet = warnings.size();
    {
        BrushVerticesManager fresh;
        EXPECT_FALSE(fresh.readStrokeFiles(paths[0], paths[1].string() + ".none", paths[2]));
    }
    base::setLogSink({});
    // The message is built only when the check fails, and then at least one warning exists, so
    // front() is valid.
    EXPECT_EQ(quiet, 0u) << warnings.front();
    EXPECT_EQ(warnings.size(), 1u) << "one file of three gone is a broken mask";
}

TEST_F(BrushMask, ApplyChangesOnlyWhatTheMaskReachesAndMatchesTheCanvas)
{
    const Point a {380, 200};
    const Point b {700, 520};  // across the borders of four tiles
    // The middle point lies on the straight line from a to b, so the distance to that single
    // segment describes the whole stroke.
    stroke(*m_brush, {a, {540, 360}, b});
    gltest::OffscreenTarget screen(kScreenWidth, kScreenHeight);
    frame(*m_brush, screen);
    const std::vector<uint8_t> shown = frame(*m_brush, screen);
    screen.savePng(gltest::pictureDir() / "brush_mask_stroke.png");
    const std::vector<uint8_t> applied = apply(*m_brush);
    EXPECT_EQ(lostTileFiles(*m_split), std::vector<int>{}) << "the new tiles keep their files";

    int worst = 0;
    int changed = 0;
    // The extra 1.5 pixels allow for rounding at the brush's rim. Beyond them all four channels
    // must be untouched.
    const float reach = static_cast<float>(m_brush->getBrushSize()) + 1.5f;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool same = std::equal(at(applied, x, y), at(applied, x, y) + 4, at(m_original, x, y));
            if (distanceToSegment(x + 0.5f, y + 0.5f, a, b) > reach && !same) {
                // Stops at the first stray pixel; a mask in the wrong place could otherwise report
                // hundreds of thousands.
                ADD_FAILURE() << "pixel " << x << ", " << y << " beyond the brush changed";
                return;
            }
            changed += same ? 0 : 1;
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(shownAt(shown, x, y)[c]) - int(at(applied, x, y)[c])));
        }
    }
    EXPECT_LE(worst, 2) << "the 1:1 canvas differs from the applied pixels";
    // Guards against passing with nothing drawn. The stroke is about 452 pixels long and 80 wide,
    // so some 36,000 pixels lie under it even without its ends.
    EXPECT_GT(changed, 20000);
}

TEST_F(BrushMask, WhileTheViewMovesTheWholePictureCopyStandsInForTheScreen)
{
    const Point a {200, 200};
    const Point b {800, 450};
    stroke(*m_brush, {a, b});
    gltest::OffscreenTarget screen(kScreenWidth, kScreenHeight);
    frame(*m_brush, screen);
    EXPECT_FALSE(m_brush->isShowingImageProxy());

    // A pinch: every frame asks for the copy, the view halves.
    m_editor->setImageScale(MyGL::kFixedOne / 2);
    m_brush->requestImageCapture();
    const std::vector<uint8_t> moving = frame(*m_brush, screen);
    screen.savePng(gltest::pictureDir() / "brush_mask_zooming.png");
    EXPECT_TRUE(m_brush->isShowingImageProxy());
    EXPECT_TRUE(m_brush->wantsFrame()) << "a frame at rest is owed";

    // At rest the screen is drawn anew at full resolution.
    m_brush->captureImage();
    const std::vector<uint8_t> still = frame(*m_brush, screen);
    EXPECT_FALSE(m_brush->isShowingImageProxy());
    EXPECT_FALSE(m_brush->wantsFrame());

    // The copy shows the same picture, a little softer along the mask's edge.
    auto pixel = [&](const std::vector<uint8_t>& shown, float x, float y) {
        // Uses the view as it is now, not as it was when the image was drawn. An image may be
        // sampled only while the editor has the scale it was drawn at; the last check can use the
        // still image again because the scale is back at one half.
        const ViewPoint p = m_editor->imageToScreen(x, y);
        const int row = kScreenHeight - 1 - static_cast<int>(p.y);
        return &shown[(static_cast<std::size_t>(row) * kScreenWidth + static_cast<int>(p.x)) * 4];
    };
    int far = 0;
    int checked = 0;
    const float reach = static_cast<float>(m_brush->getBrushSize());
    for (int y = 4; y < kHeight - 4; y += 7) {
        for (int x = 4; x < kWidth - 4; x += 7) {
            const float d = distanceToSegment(static_cast<float>(x), static_cast<float>(y), a, b);
            if (std::abs(d - reach) < 12.0f)
                continue;  // the soft edge, at half the resolution
            ++checked;
            const uint8_t* m = pixel(moving, static_cast<float>(x), static_cast<float>(y));
            const uint8_t* s = pixel(still, static_cast<float>(x), static_cast<float>(y));
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(m[c]) - int(s[c])) > 12) {
                    // Counts a pixel once even if several channels differ, so the limit of one in
                    // a hundred is a share of pixels.
                    ++far;
                    break;
                }
        }
    }
    EXPECT_GT(checked, 10000);
    EXPECT_LT(far, checked / 100) << "the copy does not show what the screen shows";
    // Inside the stroke both show the effect, not the photo.
    const uint8_t* inside = pixel(moving, 500, 325);
    EXPECT_FALSE(std::equal(inside, inside + 3, at(m_original, 500, 325)));

    // The wheel moves the view frame after frame without a pinch: from the
    // second such frame on the copy is shown, and a frame at rest ends it.
    m_editor->setImageScale(MyGL::kFixedOne * 3 / 4);
    frame(*m_brush, screen);
    EXPECT_FALSE(m_brush->isShowingImageProxy()) << "one move alone is drawn in full";
    m_editor->setImageScale(MyGL::kFixedOne * 2 / 3);
    frame(*m_brush, screen);
    EXPECT_TRUE(m_brush->isShowingImageProxy());
    frame(*m_brush, screen);
    EXPECT_FALSE(m_brush->isShowingImageProxy());

    // A stroke made since is in the copy too.
    m_editor->setImageScale(MyGL::kFixedOne / 2);
    frame(*m_brush, screen);
    stroke(*m_brush, {{200, 600}, {900, 600}});
    frame(*m_brush, screen);
    m_brush->requestImageCapture();
    const std::vector<uint8_t> later = frame(*m_brush, screen);
    EXPECT_TRUE(m_brush->isShowingImageProxy());
    const uint8_t* painted = pixel(later, 550, 600);
    // 70 pixels above the new stroke and about 185 below the first one at this column, so outside
    // the reach of both.
    const uint8_t* plain = pixel(later, 550, 530);
    EXPECT_FALSE(std::equal(painted, painted + 3, at(m_original, 550, 600)));
    EXPECT_TRUE(std::equal(plain, plain + 3, pixel(still, 550, 530))) << "beyond the brush the photo is as it was";
}

TEST_F(BrushMask, TheInverseIsTheComplement)
{
    // What the effect does to the whole picture.
    auto full = std::make_unique<BrushVerticesManager>();
    full->attachImageSplit(m_split, m_framebuffer);
    // Inverting a mask without strokes selects the whole picture, which gives the full effect to
    // compare with.
    full->setInverted(true);
    const std::vector<uint8_t> everywhere = apply(*full);
    restorePicture();

    m_brush->setBrushSoftness(0.8f);
    stroke(*m_brush, {{200, 200}, {800, 400}});
    const std::vector<uint8_t> painted = apply(*m_brush);
    restorePicture();
    // The strokes stay as they were; inverting after painting turns the mask itself over, unlike
    // inverting before a stroke.
    m_brush->setInverted(true);
    const std::vector<uint8_t> inverse = apply(*m_brush);
    int partial = 0;
    // Whatever share of the effect a pixel takes, its inverse takes the rest, so the two results
    // add up to original plus full effect. With 100 originally, 140 under the effect and a share
    // of a quarter, they are 110 and 130, and both sums are 240. The tolerance covers rounding.
    for (std::size_t i = 0; i < painted.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c)
            ASSERT_NEAR(int(painted[i + c]) + int(inverse[i + c]), int(m_original[i + c]) + int(everywhere[i + c]), 2)
                << "pixel " << i / 4;
        // A pixel that matches neither the original nor the full effect lies on the soft edge.
        // Without enough of these, the sum above would also hold for a hard mask.
        const bool mixed = !std::equal(&painted[i], &painted[i] + 3, &m_original[i]) &&
                           !std::equal(&painted[i], &painted[i] + 3, &everywhere[i]);
        partial += mixed ? 1 : 0;
    }
    EXPECT_GT(partial, 1000) << "no soft edge";
}

TEST_F(BrushMask, TheEdgeAwareBrushStopsAtAColourEdge)
{
    // Red on the left, blue on the right of x = 550.
    std::vector<uint8_t> halves(m_original.size());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &halves[(static_cast<std::size_t>(y) * kWidth + x) * 4];
            const bool left = x < 550;
            p[0] = left ? 200 : 30;
            p[1] = left ? 40 : 60;
            p[2] = left ? 30 : 210;
            p[3] = 255;
        }
    m_original = halves;
    restorePicture();
    // Attached again after the picture is replaced, so that the brush works with the new colours.
    m_brush->attachImageSplit(m_split, m_framebuffer);
    m_brush->setColorAwareStrength(1.0f);
    // Along the edge, 25 pixels inside the red half, with a 40-pixel brush.
    stroke(*m_brush, {{525, 100}, {525, 600}});
    gltest::OffscreenTarget screen(kScreenWidth, kScreenHeight);
    const std::vector<uint8_t> shown = frame(*m_brush, screen);
    screen.savePng(gltest::pictureDir() / "brush_mask_edge_aware.png");
    const std::vector<uint8_t> applied = apply(*m_brush);
    int redChanged = 0;
    int blueChanged = 0;
    // These 400 rows stay clear of the stroke's ends. The brush spans roughly x = 485 to 565, so
    // without the colour test it would spill some 15 columns into the blue half.
    for (int y = 150; y < 550; ++y) {
        for (int x = 490; x < 570; ++x) {
            const bool same = std::equal(at(applied, x, y), at(applied, x, y) + 3, at(halves, x, y));
            (x < 550 ? redChanged : blueChanged) += same ? 0 : 1;
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(int(shownAt(shown, x, y)[c]), int(at(applied, x, y)[c]), 2) << x << ", " << y;
        }
    }
    EXPECT_GT(redChanged, 400 * 40) << "the red side takes the effect";
    EXPECT_EQ(blueChanged, 0) << "the blue side stays";
}

TEST_F(BrushMask, AnApplyThatCannotRenderLeavesThePictureAsItWas)
{
    // Framebuffer 0 cannot take a texture here.
    m_brush->attachImageSplit(m_split, 0);
    stroke(*m_brush, {{100, 100}, {900, 600}});
    // Starts as true, so the false expected below can come only from the apply.
    bool ok = true;
    const std::vector<uint8_t> after = apply(*m_brush, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(after, m_original);
}

}  // namespace editortest

namespace editortest {

TEST_F(BrushMask, ScratchTargetsAreATileLargeWhateverTheWindowAndFollowIt)
{
    stroke(*m_brush, {{100, 100}, {1000, 650}});
    const std::vector<uint8_t> onLarge = apply(*m_brush);
    restorePicture();

    TestDisplay small(320, 240);
    // The editor now points at a local object. The pointer must be set back before the test ends,
    // so the checks in between are EXPECT, which do not return early.
    m_editor->m_display = &small;
    ScreenProxyTexture& proxy = ScreenProxyTexture::instance();
    proxy.textureForScreen();
    const int needed = ImageSplit::kTileSide + 2 * proxy.margin();
    EXPECT_GE(proxy.textureSize().width, needed);
    EXPECT_GE(proxy.textureSize().height, needed);
    EXPECT_EQ(apply(*m_brush), onLarge) << "a small window changes nothing of the apply";

    TestDisplay wide(2600, 240);
    m_editor->m_display = &wide;
    // The texture is sized when it is asked for, so this call has to follow the change of display
    // and come before the size is read.
    proxy.textureForScreen();
    EXPECT_GE(proxy.textureSize().width, 2600 + 2 * proxy.margin()) << "the texture follows a resize";
    m_editor->m_display = m_display.get();
}

}  // namespace editortest

namespace editortest {

TEST_F(BrushMask, ALassoFillsItsPathWithASoftOutline)
{
    m_brush->setDrawMode(2);
    m_brush->setLassoEdgeSoftness(0.5f);
    // The path is left open on its left side, from (300, 500) back to (300, 200); the fill closes
    // it. The row compared further down crosses both that side and the right one.
    stroke(*m_brush, {{300, 200}, {700, 200}, {700, 500}, {300, 500}});
    ASSERT_GE(m_brush->objects().size(), 2u);
    EXPECT_EQ(m_brush->objects().back().drawMode, KLassoOutline);
    EXPECT_EQ(m_brush->objects().front().drawMode, KLassoFill);
    EXPECT_FALSE(m_brush->isMaskEmpty());
    gltest::OffscreenTarget screen(kScreenWidth, kScreenHeight);
    const std::vector<uint8_t> shown = frame(*m_brush, screen);
    screen.savePng(gltest::pictureDir() / "brush_mask_lasso.png");
    const std::vector<uint8_t> applied = apply(*m_brush);
    auto changed = [&](int x, int y) { return !std::equal(at(applied, x, y), at(applied, x, y) + 3, at(m_original, x, y)); };
    EXPECT_TRUE(changed(500, 350)) << "inside";
    EXPECT_TRUE(changed(310, 210)) << "inside, near a corner";
    EXPECT_FALSE(changed(500, 100)) << "outside";
    EXPECT_FALSE(changed(720, 350)) << "past the outline";
    for (int x = 250; x < 750; x += 7)
        for (int c = 0; c < 3; ++c)
            ASSERT_NEAR(int(shownAt(shown, x, 350)[c]), int(at(applied, x, 350)[c]), 2) << x;

    // The mask shown in red instead, over the photo as it is now.
    restorePicture();
    m_brush->setOverlayMode();
    // Asks for the frame to be drawn anew, since the mode changed without a new stroke.
    m_brush->requestFullRedraw();
    const std::vector<uint8_t> overlay = frame(*m_brush, screen);
    screen.savePng(gltest::pictureDir() / "brush_mask_overlay.png");
    const uint8_t* inside = shownAt(overlay, 500, 350);
    const uint8_t* photo = at(m_original, 500, 350);
    // The mask colour covers 70 percent of the photo. A red of 105 becomes 178.5 + 31.5 = 210, and
    // a green of 100 drops to 30.
    EXPECT_NEAR(int(inside[0]), int(std::lround(0.7 * 255 + 0.3 * photo[0])), 3);
    EXPECT_NEAR(int(inside[1]), int(std::lround(0.3 * photo[1])), 3);
    EXPECT_EQ(int(shownAt(overlay, 500, 100)[0]), int(at(m_original, 500, 100)[0])) << "the photo outside";

    // A lasso whose points coincide has no inside: only its outline's
    // squares, one brush width across.
    std::unique_ptr<BrushVerticesManager> dot = makeBrush();
    dot->setDrawMode(2);
    // The repeated points still send moves, unlike a tap, so the lasso does store objects.
    stroke(*dot, {{100, 100}, {100, 100}, {100, 100}});
    ASSERT_FALSE(dot->objects().empty());
    EXPECT_EQ(dot->objects().back().drawMode, KLassoOutline);
    for (const GeometricObject& o : dot->objects())
        EXPECT_NE(o.drawMode, KLassoFill);
}

}  // namespace editortest
