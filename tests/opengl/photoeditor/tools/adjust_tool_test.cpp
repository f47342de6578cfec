#include "menus/tool_description_list.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glmenucontrols/photo_editor_toolkit_editor.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/tools/tool_fixture.h"
#include "opengl/photoeditor/undo/photo_action.h"
#include "opengl/photoeditor/tools/adjust/adjust_photo_editor_tool.h"
#include "opengl/photoeditor/tools/desktop_photo_editor_tool.h"
#include "opengl/photoeditor/tools/tool_factory.h"
#include "opengl/toolsutil/effects/adjust_preprocessed_data.h"
#include "opengl/toolsutil/renderer/renderer.h"
#include "resources/bundle.h"
#include "resources/texture_manager.h"
#include "base/files.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstring>
#include <filesystem>
#include <thread>

namespace editortest {
namespace {

using enum PhotoEditorActionId;
using gltest::OffscreenTarget;

/// The shell's side as the tool needs it: bundle files and pictures, the
/// preparation on a worker and the apply at once on the calling thread.
class ToneHost final : public BuiltBundleHost {
public:
    using BuiltBundleHost::BuiltBundleHost;
    // A std::thread destroyed while still joinable ends the program, so the worker is waited for
    // here even if the fixture did not get to it.
    ~ToneHost() override { join(); }

    // Answers the tool's requests to the shell. Starting the preparation also falls through to the
    // final return, so the caller gets kActionNotTaken although a worker now runs.
    double performUIAction(PhotoEditorActionId id, double a, double b) override
    {
        // The base is called first for what it does itself; its answer is dropped and the values
        // below are returned instead.
        TestHost::performUIAction(id, a, b);
        if (id == KStartEffectsPreprocess && editor) {
            // Assigning a new thread over a joinable one would end the program, so the previous
            // preparation must be over first.
            join();
            m_worker = std::thread(boundWork(*editor, KRunEffectsPreprocess));
        }
        // Every setting asked for reads as 1, whichever one `a` or `b` names.
        if (id == KGetProgramSetting)
            return 1.0;
        return kActionNotTaken;
    }
    GLuint loadTexture(const std::string& name, int& width, int& height, int pixelSize, bool powerOfTwo) override
    {
        return TextureManager::CreateTextureByName(name, 0, pixelSize, &width, &height, powerOfTwo, true);
    }
    // Counted rather than flagged, so that a test can tell one finished apply from two and a
    // failed one from none.
    void applyChangesFinished() override { ++appliesFinished; }
    void displayExifInfoWithHistogram(std::span<const int> counts) override
    {
        // The span does not own its numbers, so they are copied for use after the call.
        histogram.assign(counts.begin(), counts.end());
    }
    void join()
    {
        // Joining a thread that was not started, or was joined already, throws; the check lets the
        // host, the fixture and the tests call this in any order and as often as they like.
        if (m_worker.joinable())
            m_worker.join();
    }

    int appliesFinished = 0;
    std::vector<int> histogram;

private:
    // At most one preparation runs at a time, as starting another waits for this one.
    std::thread m_worker;
};

using Picture = std::vector<std::uint8_t>;

// Asks `colour` for each pixel, row by row from the top, and makes it opaque. The three values are
// narrowed to bytes, so they must lie in 0 to 255: 256 would wrap to 0.
Picture picture(int width, int height, const std::function<std::array<int, 3>(int, int)>& colour)
{
    // Widened before multiplying, so that the byte count of a large picture does not overflow an
    // int.
    Picture rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto c = colour(x, y);
            std::uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(c[0]);
            p[1] = static_cast<std::uint8_t>(c[1]);
            p[2] = static_cast<std::uint8_t>(c[2]);
            p[3] = 255;
        }
    return rgba;
}

/// Ramps of grey and of colours side by side, light at the top.
Picture tonalChart(int width, int height)
{
    // The height must be at least 2, or the ramp divides by zero. With a height of 64, row 0 has
    // level 255 and row 63 has 255 - 63 * 255 / 63 = 0.
    return picture(width, height, [width, height](int x, int y) {
        const int level = 255 - y * 255 / (height - 1);
        // Four bands of equal width: at a width of 128, columns 0 to 31 give band 0, 32 to 63 band
        // 1, and 96 to 127 the default.
        const int band = x * 4 / width;
        switch (band) {
        case 0:
            return std::array<int, 3>{level, level, level};
        case 1:
            // Fixed ratios of the level keep the hue alike down the band, apart from rounding:
            // level 255 gives 255, 153, 63.
            return std::array<int, 3>{level, level * 3 / 5, level / 4};
        case 2:
            return std::array<int, 3>{level / 3, level * 2 / 3, level};
        default:
            return std::array<int, 3>{level * 4 / 5, level / 5, level * 3 / 5};
        }
    });
}

// Owns the steps shared by the tests. The usual order is open, then set or reset, then rendered or
// an apply followed by document.
class ToneAndColor : public ToolTest {
protected:
    void SetUp() override
    {
        // Runs EditorTest's set-up and not ToolTest's own, because this fixture installs its own
        // host in the lines below.
        EditorTest::SetUp();
        // A skip in the base set-up does not leave this function, so it is checked here;
        // m_toneHost then stays null, which TearDown allows for.
        if (IsSkipped())
            return;
        m_toneHost = useHost<ToneHost>();
        // The host starts a worker only when it knows the editor, so this must be set before the
        // tool is opened.
        m_toneHost->editor = m_editor;
        attachToolkit();
    }
    void TearDown() override
    {
        // The worker runs on the editor's data, so it has to end before the base takes the editor
        // down.
        if (m_toneHost)
            m_toneHost->join();
        m_tool = nullptr;
        ToolTest::TearDown();
    }

    /// Opens `rgba` and Tone & Color over it, with its preparation done.
    void open(const Picture& rgba, int width, int height)
    {
        // Kept before anything else because at, rendered and document all take their size from
        // here.
        m_width = width;
        m_height = height;
        loadPicture(rgba, width, height);
        ASSERT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KToneAndColor, true));
        // The tool belongs to the editor. This pointer is good only until the editor leaves the
        // tool.
        m_tool = dynamic_cast<AdjustPhotoEditorTool*>(m_editor->getCurrentTool());
        ASSERT_NE(m_tool, nullptr);
        finishPreparation();
    }
    /// Runs the preparation's GL steps as the idle main loop does.
    void finishPreparation()
    {
        // Both conditions count: the preparation must have finished and the tool must have let go
        // of its busy state. Yielding gives the worker time between idle steps, since the GL part
        // can wait on what the worker delivers.
        while (!m_tool->isPreprocessingDone() || m_tool->isBusy()) {
            m_editor->onIdle();
            std::this_thread::yield();
        }
        // The tool being done does not mean that the thread has returned, so it is joined as well.
        m_toneHost->join();
    }
    /// Sets a value as the menu's slider would, and shows it on the slider.
    void set(int adjustment, float value)
    {
        // Writes the value straight into the tool's list and records no undo step; tests that need
        // one call applyItem afterwards.
        FilterAdjustSetter(&m_tool->adjustList()).setValue(adjustment, value);
        // Held for the panel refresh, as for the other GL work done from the test's thread.
        const GLLock::Scope gl;
        m_tool->getGLMenu()->refreshPanels();
    }
    void reset()
    {
        // Goes through set for every index, so the sliders follow the values back. Tests call it
        // between sliders so that one adjustment is not measured on top of another.
        const FilterAdjustGetter values(&m_tool->adjustList());
        for (int i = 0; i < KAdjustParamCount; ++i)
            set(i, values.defaultValue(i));
    }
    /// The photo with the current values, drawn tile by tile at 1:1 the way
    /// the canvas and the apply draw it; RGBA rows from the top.
    Picture rendered()
    {
        const GLLock::Scope gl;
        // Must come before the drawer is built, so that it draws with the variant that fits the
        // values just set.
        m_tool->selectShaderVariant();
        ImageSplit* split = m_editor->getCurrentLayer()->getImageSplit();
        auto drawer = std::make_unique<AdjustDrawer>(KSharpen, &m_tool->adjustList(), nullptr,
                                                     m_tool->preprocessedData());
        drawer->rebuild();
        // The renderer takes over the drawer here; `drawer` is null from now on.
        ImsplitRenderer renderer(std::move(drawer), split);
        // At 1:1 each output pixel should be one picture pixel. Any blending with neighbours would
        // spoil the test that expects no difference at all.
        renderer.m_filterMode = ImsplitRenderer::KNearestFilter;
        // The region is given in the split's own coordinates and shifted back to the target's
        // corner. With a start of 10 and a width of 256 it spans 10 to 266, and the shift of -10
        // puts it at 0 to 256.
        renderer.setRegion(split->m_image_startx, split->m_image_starty, split->m_image_startx + m_width,
                           split->m_image_starty + m_height, -split->m_image_startx, -split->m_image_starty);
        OffscreenTarget target(m_width, m_height);
        target.bind();
        renderer.render();
        // Set TONE_DEBUG to keep the last rendering as a picture; it changes nothing in the
        // result.
        if (getenv("TONE_DEBUG"))
            target.savePng(gltest::pictureDir() / "tone_debug.png");
        return target.read();
    }
    /// The document's pixels, RGBA rows from the top.
    Picture document() const
    {
        // Reads the layer itself and not a rendering, so it shows an adjustment only after an
        // apply has written it.
        Picture out(static_cast<size_t>(m_width) * m_height * 4);
        const GLLock::Scope gl;
        m_editor->getCurrentLayer()->getImageSplit()->readRect(out.data(), 0, 0, m_width, m_height, 0, false);
        return out;
    }
    const std::uint8_t* at(const Picture& p, int x, int y) const
    {
        // `p` must be as wide as the picture opened last. The canvas captures are 1280 across and
        // have their own indexing.
        return &p[(static_cast<size_t>(y) * m_width + x) * 4];
    }
    // The weights add up to 1, so a grey pixel's luma is its level.
    static double luma(const std::uint8_t* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; }

    ToneHost* m_toneHost = nullptr;
    AdjustPhotoEditorTool* m_tool = nullptr;
    int m_width = 0;
    int m_height = 0;
};

// Neutral values must switch the shader's adjustments off, and the drawing must then give back the
// very bytes that were loaded.
TEST_F(ToneAndColor, AtItsDefaultsEveryAdjustmentLeavesThePhotoAsItIs)
{
    constexpr int kW = 256;
    constexpr int kH = 128;
    const Picture chart = tonalChart(kW, kH);
    open(chart, kW, kH);
    const GLLock::Scope gl;
    EXPECT_FALSE(m_tool->hasUnappliedChanges());
    for (const auto& [name, on] : m_tool->shaderDefines()) {
        // The mask define may be on or off here, as it is not an adjustment; each of the others
        // must be off.
        const bool maskDefine = name == "GRADIENTMASK";
        EXPECT_TRUE(maskDefine || !on) << name;
    }
    const Picture out = rendered();
    int worst = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(at(out, x, y)[c] - at(chart, x, y)[c]));
    // No tolerance: even one level of rounding in one channel would fail.
    EXPECT_EQ(worst, 0);
}

/// For each slider, a measure of a pixel that must not fall as the slider
/// rises, over the slider's range, for every pixel of the chart.
struct MonotonicCase {
    int adjustment;
    const char* name;
    // Gets the original pixel too, because for contrast the expected direction depends on how
    // light the pixel was.
    double (*measure)(const std::uint8_t* now, const std::uint8_t* original);
};

double lumaOf(const std::uint8_t* p, const std::uint8_t*) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; }
// Turned round so that getting darker counts as rising, which is what the highlights slider should
// do.
double darkening(const std::uint8_t* p, const std::uint8_t* o) { return -lumaOf(p, o); }
// Contrast pushes dark pixels down and light ones up. An original luma of 100 that goes from 90 to
// 80 measures -90, then -80, and so rises; one of 200 is measured as it is.
double spreadFromMiddle(const std::uint8_t* p, const std::uint8_t* o)
{
    const double l = lumaOf(o, o);
    return l < 128 ? -lumaOf(p, o) : lumaOf(p, o);
}
// The distance between the strongest and the weakest channel: 0 for grey, 192 for 255, 153, 63.
double colourfulness(const std::uint8_t* p, const std::uint8_t*)
{
    return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
}
// Red against blue: it rises when a pixel turns warmer and may be negative for bluish ones.
double warmthOf(const std::uint8_t* p, const std::uint8_t*) { return p[0] - p[2]; }

TEST_F(ToneAndColor, EverySliderMovesEveryPixelOneWayOnly)
{
    constexpr int kW = 128;
    constexpr int kH = 64;
    const Picture chart = tonalChart(kW, kH);
    open(chart, kW, kH);
    const MonotonicCase cases[] = {
        {KBrightness, "brightness", lumaOf},       {KContrast, "contrast", spreadFromMiddle},
        {KSaturation, "saturation", colourfulness}, {KWarmth, "warmth", warmthOf},
        {KShadows, "shadows", lumaOf},             {KHighlights, "highlights", darkening},
    };
    for (const MonotonicCase& c : cases) {
        reset();
        std::vector<Picture> steps;
        // Nine settings from 0 to 1. An eighth is exact in binary, so the last one is exactly 1;
        // the small excess in the limit just keeps it included.
        for (float v = 0.0f; v <= 1.0001f; v += 0.125f) {
            set(c.adjustment, v);
            steps.push_back(rendered());
        }
        int reversals = 0;
        // Starts at 1 because each step is compared with the one before it. Small falls spread
        // over several steps therefore pass, while a fall of more than 1.5 in one step counts.
        for (size_t s = 1; s < steps.size(); ++s)
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const std::uint8_t* o = at(chart, x, y);
                    // One level of rounding either way is not a reversal.
                    if (c.measure(at(steps[s], x, y), o) < c.measure(at(steps[s - 1], x, y), o) - 1.5)
                        ++reversals;
                }
        EXPECT_EQ(reversals, 0) << c.name;
    }
}

// First the chart without saturation, then the outward settings one at a time, looking for pixels
// whose channels changed places.
TEST_F(ToneAndColor, SaturationAtNothingIsGreyAndNoAdjustmentClipsOrTurnsAHue)
{
    constexpr int kW = 128;
    constexpr int kH = 64;
    const Picture chart = tonalChart(kW, kH);
    open(chart, kW, kH);
    set(KSaturation, 0.0f);
    const Picture grey = rendered();
    int coloured = 0;
    // Adds 1 for each pixel whose channels lie more than one level apart, so 90, 91, 90 still
    // passes as grey.
    for (size_t i = 0; i < grey.size(); i += 4)
        coloured += std::max({grey[i], grey[i + 1], grey[i + 2]}) - std::min({grey[i], grey[i + 1], grey[i + 2]}) > 1;
    EXPECT_EQ(coloured, 0);

    // The strongest settings that push colours outwards: channels stay
    // below white unless they were white, and the order of the channels of
    // every coloured pixel stays as it was.
    for (const auto& [adjustment, value] : std::vector<std::pair<int, float>>{
             {KBrightness, 1.0f}, {KContrast, 1.0f}, {KSaturation, 1.0f}, {KShadows, 1.0f}}) {
        // Also clears the zero saturation left from the first part, which would make the order of
        // the channels meaningless.
        reset();
        set(adjustment, value);
        const Picture out = rendered();
        int turned = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const std::uint8_t* o = at(chart, x, y);
                const std::uint8_t* p = at(out, x, y);
                // Tries every ordered pair of channels. A pair counts if it was more than 8 apart
                // and is now turned by at least 2: from 100 and 90 to 80 and 82 counts, to 81 and
                // 82 does not. Pairs of a channel with itself cannot match.
                for (int a = 0; a < 3; ++a)
                    for (int b = 0; b < 3; ++b)
                        if (o[a] > o[b] + 8 && p[a] + 1 < p[b])
                            ++turned;
            }
        EXPECT_EQ(turned, 0) << "adjustment " << adjustment;
    }
}

TEST_F(ToneAndColor, WhiteBalanceStretchesANarrowRampToNearlyTheWholeRange)
{
    constexpr int kW = 240;
    constexpr int kH = 32;
    // A ramp from 60 to 180, a little warmer in red.
    const Picture ramp = picture(kW, kH, [](int x, int) {
        // Column 0 gives 60 and column 239 gives 60 + 239 * 120 / 239 = 180, about two columns to
        // a level.
        const int level = 60 + x * 120 / (kW - 1);
        return std::array<int, 3>{std::min(level + 10, 255), level, level};
    });
    open(ramp, kW, kH);
    const std::optional<WhiteBalanceLevels> levels = m_tool->preprocessedData()->firstLevels();
    ASSERT_TRUE(levels.has_value());
    // Index 1 is green, which runs from 60 to 180 without the red cast. The levels are expected
    // slightly inside those ends, as a few extreme pixels are left out.
    EXPECT_NEAR(levels->low[1], 62, 3);
    EXPECT_NEAR(levels->high[1], 178, 3);
    set(KAutoWhiteBalance, 1.0f);
    const Picture out = rendered();
    int lowest = 255;
    int highest = 0;
    for (int x = 0; x < kW; ++x)
        for (int c = 0; c < 3; ++c) {
            // One row is enough, since the ramp's colour depends on x alone.
            lowest = std::min<int>(lowest, at(out, x, kH / 2)[c]);
            highest = std::max<int>(highest, at(out, x, kH / 2)[c]);
        }
    EXPECT_LE(lowest, 6);
    EXPECT_GE(highest, 249);
    // The red cast goes: the middle of the ramp comes out grey.
    const std::uint8_t* middle = at(out, kW / 2, kH / 2);
    // Column 120 starts as 130, 120, 120, so a red lead of 10 has to shrink to 4 or less.
    EXPECT_LE(std::abs(middle[0] - middle[2]), 4);
}

TEST_F(ToneAndColor, WhiteBalanceLeavesAFlatChannelAlone)
{
    constexpr int kW = 200;
    constexpr int kH = 16;
    // Blue never changes: its levels cross, and must not invert it.
    const Picture flat = picture(kW, kH, [](int x, int) { return std::array<int, 3>{40 + x, 40 + x, 100}; });
    open(flat, kW, kH);
    set(KAutoWhiteBalance, 1.0f);
    const Picture out = rendered();
    for (int x = 0; x < kW; x += 20)
        EXPECT_NEAR(at(out, x, kH / 2)[2], 100, 1) << x;
    // Red ran from 40 to 239 and must now reach nearly both ends, which proves that the balance
    // was applied at all.
    EXPECT_LT(at(out, 0, kH / 2)[0], 10);
    EXPECT_GT(at(out, kW - 1, kH / 2)[0], 245);
}

TEST_F(ToneAndColor, ThePreviewOnTheCanvasIsWhatApplyWrites)
{
    // Three tiles across and two down, shown at 1:1 from the corner.
    constexpr int kW = 1100;
    constexpr int kH = 700;
    // Smooth shapes with edges between them, as photos have: the canvas
    // samples between pixels, which only noise would make visible.
    const Picture photo = picture(kW, kH, [](int x, int y) {
        // A checkerboard of cells 60 by 45 pixels: the cell at the corner gets 40, its neighbours
        // 0. The waves and this step together stay within 40 and 220, so no channel wraps.
        const int edge = (x / 60 + y / 45) % 2 == 0 ? 40 : 0;
        return std::array<int, 3>{static_cast<int>(120 + 80 * std::sin(x / 37.0)) + edge / 2,
                                  static_cast<int>(110 + 70 * std::cos(y / 23.0)) + edge / 3,
                                  static_cast<int>(100 + 60 * std::sin((x + y) / 51.0)) + edge};
    });
    open(photo, kW, kH);
    set(KBrightness, 0.7f);
    set(KContrast, 0.65f);
    set(KSaturation, 0.3f);
    set(KWarmth, 0.6f);
    set(KSharpen, 0.8f);
    set(KShadows, 0.4f);
    {
        const GLLock::Scope gl;
        // This scale with no shift puts picture pixel (x, y) at the same place on the screen,
        // which the comparison below relies on.
        m_editor->setImageScale(0x10000);
        m_editor->setImageShiftX(0);
        m_editor->setImageShiftY(0);
        m_tool->selectItem(KBrightness);
    }
    OffscreenTarget screen(1280, 800);
    Picture shown;
    {
        // The lock is limited to this block, so it is released again before the apply.
        const GLLock::Scope gl;
        screen.bind();
        m_editor->draw();
        // Two frames are drawn and the second is the one read; the target is bound anew for each.
        screen.bind();
        m_editor->draw();
        shown = screen.read();
        if (getenv("TONE_DEBUG"))
            screen.savePng(gltest::pictureDir() / "tone_canvas.png");
    }
    // The last argument of 1 makes the apply prepare the tool's data again from the new picture;
    // with 0 the old data are kept.
    m_editor->performAction(KApplyChanges, 0, 1);
    EXPECT_EQ(m_toneHost->appliesFinished, 1);
    const Picture applied = document();
    int worst = 0;
    int compared = 0;
    for (int y = 0; y < std::min(kH, 800); y += 3)
        for (int x = 0; x < kW; x += 3) {
            // The canvas capture has its bottom row first, so picture row 0 is found in row 799.
            // The document has its top row first and needs no turning.
            const std::uint8_t* s = &shown[(static_cast<size_t>(800 - 1 - y) * 1280 + x) * 4];
            const std::uint8_t* a = at(applied, x, y);
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(s[c] - a[c]));
            ++compared;
        }
    // Guards against an empty comparison: every third pixel both ways gives 234 * 367 = 85878.
    EXPECT_GT(compared, 10000);
    EXPECT_LE(worst, 2);
    // Apply leaves the tool at its defaults with a fresh history.
    EXPECT_FALSE(m_tool->hasUnappliedChanges());
    EXPECT_EQ(m_tool->getUndoQueue().getRecordCount(), 0);
}

TEST_F(ToneAndColor, AnApplyThatKeptTheOldDataDoesNotMakeTheNextOneKeepThemToo)
{
    constexpr int kW = 240;
    constexpr int kH = 32;
    const Picture ramp = picture(kW, kH, [](int x, int) {
        const int level = 60 + x * 120 / (kW - 1);
        return std::array<int, 3>{level, level, level};
    });
    open(ramp, kW, kH);
    // The high level of red in the picture as loaded, against which both applies are measured.
    const float before = m_tool->preprocessedData()->firstLevels()->high[0];
    // Applied as a save applies: the data of the old picture are kept.
    set(KBrightness, 0.8f);
    m_editor->performAction(KApplyChanges, 0, 0);
    // Exactly equal, because nothing may have been computed again although the picture is now
    // brighter.
    EXPECT_EQ(m_tool->preprocessedData()->firstLevels()->high[0], before);
    // The next apply prepares the data of the picture it leaves.
    set(KBrightness, 0.8f);
    m_editor->performAction(KApplyChanges, 0, 1);
    const Picture now = document();
    std::vector<int> reds;
    for (int x = 0; x < kW; ++x)
        reds.push_back(at(now, x, kH / 2)[0]);
    // Sorted so that the expected level can be read off by rank, independently of the tool's own
    // way of finding it.
    std::sort(reds.begin(), reds.end());
    const float high = m_tool->preprocessedData()->firstLevels()->high[0];
    // The ramp was brightened twice, so its light end has moved well away from the old level. Data
    // kept once more would still give `before`.
    EXPECT_GT(high, before + 20);
    // 240 * 0.985 is 236.4, so this takes entry 236, which has three brighter columns above it.
    EXPECT_NEAR(high, reds[static_cast<size_t>(kW * 0.985)] - 1, 3);
}

// An apply the disk check refuses, and one whose step cannot be written,
// tell the shell they failed (so that a save or a switch waiting for them is
// dropped), record no step and leave the tool able to apply again.
TEST_F(ToneAndColor, ARefusedOrFailedApplyTellsTheShellAndLeavesTheToolReady)
{
    open(tonalChart(96, 64), 96, 64);
    set(KBrightness, 0.8f);
    // Compared as a difference, since opening the picture may already have put steps into the
    // history.
    const int steps = m_editor->getHistoryCount();

    // The refusal is on for this one apply, so that the next failure has a single cause.
    m_toneHost->refuseFreeSpace = true;
    m_editor->performAction(KApplyChanges, 0, 0);
    m_toneHost->refuseFreeSpace = false;
    EXPECT_EQ(m_toneHost->failedApplies, std::vector<std::string>{""}) << "the disk question said why";

    m_toneHost->failWrites = true;
    m_editor->performAction(KApplyChanges, 0, 0);
    m_toneHost->failWrites = false;
    // The host's list grows with each failure, so the entry of the refused apply is still in
    // front.
    EXPECT_EQ(m_toneHost->failedApplies, (std::vector<std::string>{"", "The changes could not be applied."}));
    EXPECT_EQ(m_toneHost->appliesFinished, 0);
    EXPECT_EQ(m_editor->getHistoryCount(), steps) << "no step of tiles that were not written";
    EXPECT_FALSE(m_tool->isBusy()) << "the tool can be left";
    EXPECT_FALSE(GLLock::instance().drawingTryLock()) << "the frames draw again";

    set(KBrightness, 0.8f);
    m_editor->performAction(KApplyChanges, 0, 0);
    // Still the first finished apply: neither failure was reported as a success as well.
    EXPECT_EQ(m_toneHost->appliesFinished, 1);
    EXPECT_EQ(m_editor->getHistoryCount(), steps + 1);
}

TEST_F(ToneAndColor, LeavingWhileThePreparationRunsStopsItAndWaitsForIt)
{
    // Large enough for the preparation to have work left when the tool is closed again.
    constexpr int kW = 1500;
    constexpr int kH = 1000;
    // Uses loadPicture and not open, because open would wait until the preparation is complete.
    loadPicture(noise(kW, kH, 7), kW, kH);
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KToneAndColor, true));
        auto* tool = dynamic_cast<AdjustPhotoEditorTool*>(m_editor->getCurrentTool());
        ASSERT_NE(tool, nullptr);
        // A few of its steps, then away: the tool goes only once its worker is done.
        for (int i = 0; i < round; ++i)
            m_editor->onIdle();
        ASSERT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KDesktop, true));
        // `tool` must not be used from here on, and the next round needs the old worker gone
        // before it starts its own.
        m_toneHost->join();
    }
}

TEST_F(ToneAndColor, OneUndoStepPerCompletedChangeAndUndoBringsTheValuesBack)
{
    constexpr int kW = 64;
    constexpr int kH = 64;
    open(tonalChart(kW, kH), kW, kH);
    set(KContrast, 0.8f);
    m_tool->selectItem(KContrast);
    m_tool->applyItem();
    // The second call finds the value unchanged and must add no record, which the count of 1
    // shows.
    m_tool->applyItem();
    EXPECT_EQ(m_tool->getUndoQueue().getRecordCount(), 1);
    EXPECT_EQ(m_editor->performAction(KGetObjectParameter, KContrast, 0), 0.8f);
    m_editor->undo();
    // The default is the middle of the slider, so undoing the first change ends there.
    EXPECT_EQ(m_editor->performAction(KGetObjectParameter, KContrast, 0), 0.5f);
    EXPECT_EQ(m_editor->performAction(KGetAdjustmentDefault, KContrast, 0), 0.5f);
    m_editor->redo();
    EXPECT_EQ(m_editor->performAction(KGetObjectParameter, KContrast, 0), 0.8f);
    // Actions nobody else takes are the tool's, answered with 0.
    EXPECT_EQ(m_editor->performAction(KIgnored57, 0, 0), 0.0);
}

TEST_F(ToneAndColor, ALinearGradientLimitsTheAdjustmentToItsSideOnTheCanvasAndInTheApply)
{
    constexpr int kW = 1000;
    constexpr int kH = 700;
    const Picture photo = picture(kW, kH, [](int x, int y) {
        // Low contrast and fairly dark on purpose: a strong brightness leaves a clear difference
        // without reaching white.
        return std::array<int, 3>{60 + x % 50, 70 + y % 40, 80};
    });
    open(photo, kW, kH);
    {
        const GLLock::Scope gl;
        m_editor->setImageScale(0x10000);
        m_editor->setImageShiftX(0);
        m_editor->setImageShiftY(0);
    }
    m_tool->setPartialApplyMode(KSingleLinearOption);
    // The mode must have produced a mask, or the whole picture would be brightened.
    ASSERT_EQ(m_tool->maskType(), KSingleLinearGradientMask);
    set(KBrightness, 0.9f);
    m_tool->selectItem(KBrightness);
    m_tool->applyItem();
    OffscreenTarget screen(1280, 800);
    Picture shown;
    // Several frames are drawn and each capture replaces the one before, so the last is compared.
    for (int frame = 0; frame < 3; ++frame) {
        const GLLock::Scope gl;
        screen.bind();
        m_editor->draw();
        shown = screen.read();
    }
    if (getenv("TONE_DEBUG"))
        screen.savePng(gltest::pictureDir() / "tone_gradient.png");
    const auto shownAt = [&shown](int x, int y) { return &shown[(static_cast<size_t>(800 - 1 - y) * 1280 + x) * 4]; };
    // One side of the line brighter, the other as it was.
    const double top = luma(shownAt(300, 40));
    const double bottom = luma(shownAt(300, kH - 40));
    const double topBefore = luma(at(photo, 300, 40));
    const double bottomBefore = luma(at(photo, 300, kH - 40));
    // Passes only if exactly one side changed. Luma was about 68 at the top point and 80 at the
    // bottom one, and a move of more than 20 counts as changed. Which side that is depends on the
    // gradient and is left open.
    EXPECT_NE(std::abs(top - topBefore) > 20, std::abs(bottom - bottomBefore) > 20)
        << top << " " << topBefore << " " << bottom << " " << bottomBefore;

    m_editor->performAction(KApplyChanges, 0, 1);
    const Picture applied = document();
    // Compared with the canvas and not with an expected value, so the apply must limit the effect
    // to the same side as the preview.
    EXPECT_NEAR(luma(at(applied, 300, 40)), top, 3);
    EXPECT_NEAR(luma(at(applied, 300, kH - 40)), bottom, 3);
    EXPECT_EQ(m_tool->maskType(), KSolidMask) << "apply goes back to the whole picture";
}

/// A sample photo reduced to `width` pixels across, RGBA rows from the top.
Picture samplePhoto(const std::filesystem::path& file, int width, int& height)
{
    QImage image(QString::fromStdString(file.string()));
    // An unreadable file gives an empty picture and leaves `height` as it was; the caller checks
    // for emptiness.
    if (image.isNull())
        return {};
    // The height follows from the proportions of the photo. The format stores bytes as red, green,
    // blue, alpha, the same order as a Picture.
    image = image.scaledToWidth(width, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGBA8888);
    height = image.height();
    Picture rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgba[static_cast<size_t>(y) * width * 4], image.constScanLine(y), static_cast<size_t>(width) * 4);
    return rgba;
}

TEST_F(ToneAndColor, StrongSettingsOnTheSamplePhotosNeitherClipNorTurnHues)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    struct Setting {
        const char* name;
        std::vector<std::pair<int, float>> values;
    };
    const Setting settings[] = {
        {"original", {}},
        {"brightness", {{KBrightness, 0.85f}}},
        {"darker", {{KBrightness, 0.15f}}},
        {"contrast", {{KContrast, 0.9f}}},
        {"flat", {{KContrast, 0.1f}}},
        {"saturation", {{KSaturation, 0.9f}}},
        {"grey", {{KSaturation, 0.0f}}},
        {"warm", {{KWarmth, 0.85f}}},
        {"cool", {{KWarmth, 0.15f}}},
        {"shadows", {{KShadows, 1.0f}}},
        {"highlights", {{KHighlights, 1.0f}}},
        {"sharpen", {{KSharpen, 1.0f}}},
        {"soften", {{KSharpen, 0.0f}}},
        {"white balance", {{KAutoWhiteBalance, 1.0f}}},
        {"all", {{KBrightness, 0.6f}, {KContrast, 0.65f}, {KSaturation, 0.65f}, {KShadows, 0.6f},
                 {KHighlights, 0.5f}, {KSharpen, 0.7f}, {KAutoWhiteBalance, 0.5f}}},
    };
    constexpr int kWidth = 480;
    constexpr int kColumns = 5;
    const char* photos[] = {"landscape_desert.jpg", "portrait_indoor_lowlight.jpg", "night_arch_gps.jpg"};
    // Rounded up: 15 settings in 5 columns give (15 + 4) / 5 = 3 rows.
    const int rowsPerPhoto = (static_cast<int>(std::size(settings)) + kColumns - 1) / kColumns;
    QImage sheet(kColumns * kWidth, static_cast<int>(std::size(photos)) * rowsPerPhoto * 360, QImage::Format_RGBA8888);
    sheet.fill(Qt::black);
    int row = 0;
    for (const char* name : photos) {
        int height = 0;
        const Picture photo = samplePhoto(samples / "photos" / name, kWidth, height);
        ASSERT_FALSE(photo.empty()) << name;
        // From the second photo on the tool is still open. It is left first, so that open enters
        // it afresh and prepares the data of the new photo.
        if (m_editor->getCurrentTool()) {
            ASSERT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KDesktop, false));
        }
        open(photo, kWidth, height);
        int cell = 0;
        for (const Setting& setting : settings) {
            reset();
            for (const auto& [adjustment, value] : setting.values)
                set(adjustment, value);
            const Picture out = rendered();
            int clipped = 0;
            int turned = 0;
            for (size_t i = 0; i < out.size(); i += 4) {
                const std::uint8_t* o = &photo[i];
                const std::uint8_t* p = &out[i];
                // Counts channels and not pixels, so one pixel can add up to 3. A channel that was
                // 250 or more may reach white.
                for (int c = 0; c < 3; ++c)
                    clipped += p[c] == 255 && o[c] < 250;
                // A clear order of two channels must not turn round.
                for (int a = 0; a < 3; ++a)
                    for (int b = 0; b < 3; ++b)
                        turned += o[a] > o[b] + 12 && p[a] + 2 < p[b];
            }
            const double pixels = static_cast<double>(out.size() / 4);
            // White balance stretches by design and warmth shifts the balance of the channels.
            const std::string what = setting.name;
            const bool stretches = what == "white balance" || what == "all";
            const bool tints = stretches || what == "warm" || what == "cool";
            // A share of the pixels may fail: in a photo of 480 by 320, that is 153600 pixels,
            // fewer than 308 clipped channels pass.
            EXPECT_TRUE(stretches || clipped / pixels < 0.002) << name << " " << what << " " << clipped / pixels;
            EXPECT_TRUE(tints || turned / pixels < 0.001) << name << " " << what << " " << turned / pixels;
            // Cell 7 goes to column 2 and the second row of its photo, which is 960 pixels from
            // the left.
            const int x0 = (cell % kColumns) * kWidth;
            const int y0 = (row + cell / kColumns) * 360;
            // A taller photo is cut off at the cell's 360 rows, and a shorter one leaves black
            // below it.
            for (int y = 0; y < std::min(height, 360); ++y)
                std::memcpy(sheet.scanLine(y0 + y) + static_cast<size_t>(x0) * 4, &out[static_cast<size_t>(y) * kWidth * 4],
                            static_cast<size_t>(kWidth) * 4);
            ++cell;
        }
        row += rowsPerPhoto;
    }
    std::filesystem::create_directories(gltest::pictureDir());
    // The sheet is for looking at; no check depends on it being written.
    sheet.save(QString::fromStdString((gltest::pictureDir() / "tone_sheet.png").string()));
}

}  // namespace
}  // namespace editortest
