/*
 * Applies the shipped filters to a generated landscape of 3 × 3 tiles and judges the pixels read
 * back. Filters::applied is the core: it loads the photo afresh, prepares the shared effect
 * inputs, selects the program, renders tile by tile and returns the result as RGBA bytes. One test
 * compares these results with the original, with each other and across tile borders; the other
 * moves one control at a time and expects a visible change. GL work in the fixture runs under
 * GLLock, and the effect data has to be released while the GL context and the scheduler still
 * exist.
 */
#include "menus/tool_description_list.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/editor/editor_fixture.h"
#include "opengl/photoeditor/postponed_gl_action.h"
#include "opengl/toolsutil/dynamicshaders/effect_shaders.h"
#include "opengl/toolsutil/effects/effect_creator.h"
#include "opengl/toolsutil/effects/effect_drawer.h"
#include "opengl/toolsutil/effects/effect_id.h"
#include "opengl/toolsutil/effects/effect_inputs.h"
#include "opengl/toolsutil/effects/effects_preprocessed_data.h"
#include "opengl/toolsutil/renderer/apply_renderer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace editortest {
namespace {

// 3 × 3 tiles: 2 + 2 × 511 < 1300.
constexpr int kWidth = 1300;
// Three tiles down as well: the third starts at row 1022 and holds the last 178 rows.
constexpr int kHeight = 1200;

/// A small landscape: sky, sun, hills, a red house and a grey ramp, with
/// fine texture in the ground so that edges and grain have something to do.
std::vector<uint8_t> landscape()
{
    std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const float u = x / float(kWidth);
            const float v = y / float(kHeight);
            float r, g, b;
            // The skyline waves between 0.47 and 0.63 of the height. Row 0 is the top, so smaller
            // v is sky.
            const float hill = 0.55f + 0.08f * std::sin(u * 7.0f);
            if (v < hill) {
                r = 0.35f + 0.4f * v;
                g = 0.55f + 0.3f * v;
                b = 0.9f - 0.1f * v;
                // Distances are shares of width and height, so the sun is a slight ellipse, about
                // 82 pixels by 76 in radius.
                const float dx = u - 0.75f, dy = v - 0.2f;
                if (dx * dx + dy * dy < 0.004f)
                    r = g = b = 1.0f;
            } else {
                // t stays between 0 and 1 and repeats about every 30 pixels across and 37 down,
                // fine enough for edge filters to react to.
                const float t = 0.5f + 0.5f * std::sin(x * 0.21f) * std::sin(y * 0.17f);
                r = 0.2f + 0.15f * t;
                g = 0.45f + 0.2f * t - 0.2f * (v - hill);
                b = 0.15f + 0.1f * t;
            }
            // Painted over sky and ground alike, so it has to come after both; the ramp below in
            // turn covers whatever is under it. The house spans roughly columns 260 to 455 and
            // rows 540 to 840.
            if (u > 0.2f && u < 0.35f && v > 0.45f && v < 0.7f)
                r = 0.75f, g = 0.15f, b = 0.12f;
            if (v > 0.92f)
                r = g = b = u;
            uint8_t* p = &rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
            p[0] = static_cast<uint8_t>(std::clamp(r, 0.0f, 1.0f) * 255);
            p[1] = static_cast<uint8_t>(std::clamp(g, 0.0f, 1.0f) * 255);
            p[2] = static_cast<uint8_t>(std::clamp(b, 0.0f, 1.0f) * 255);
            p[3] = 255;
        }
    return rgba;
}

ToolDescriptionList shippedFilters()
{
    std::ifstream file(BRELVO_SOURCE_DIR "/assets/lists/FiltersList.txt");
    std::stringstream text;
    text << file.rdbuf();
    const std::string s = text.str();
    return ToolDescriptionList(s.data(), static_cast<int>(s.size()));
}

// Mean difference per colour channel in levels of 0 to 255, with alpha left out. Both pictures
// must have the same size and hold at least one pixel, since the sum is divided by the channel
// count.
double meanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            sum += std::abs(int(a[i + c]) - int(b[i + c]));
    return sum / (a.size() / 4 * 3);
}

/// The mean step between columns x − 1 and x (or rows), over the picture.
double stepAcross(const std::vector<uint8_t>& p, int at, bool columns)
{
    // `at` must be at least 1, because the pixel before it is read too. For columns and 511, the
    // loop compares columns 510 and 511 in all 1200 rows.
    double sum = 0.0;
    const int n = columns ? kHeight : kWidth;
    for (int k = 0; k < n; ++k)
        for (int c = 0; c < 3; ++c) {
            const size_t here = columns ? (static_cast<size_t>(k) * kWidth + at) * 4 : (static_cast<size_t>(at) * kWidth + k) * 4;
            const size_t before = columns ? here - 4 : here - static_cast<size_t>(kWidth) * 4;
            sum += std::abs(int(p[here + c]) - int(p[before + c]));
        }
    return sum / (n * 3);
}

/// Every result at a quarter of its size, six to a row, top rows first, as
/// a PNG to look at.
void saveSheet(const std::vector<std::vector<uint8_t>>& results, const std::filesystem::path& path)
{
    constexpr int kScale = 4;
    constexpr int kColumns = 6;
    const int w = kWidth / kScale;
    const int h = kHeight / kScale;
    // Rounds up: 25 results at six to a row need (25 + 5) / 6 = 5 rows.
    const int rows = (static_cast<int>(results.size()) + kColumns - 1) / kColumns;
    // The fill of 40 shows through wherever a result is missing.
    std::vector<uint8_t> sheet(static_cast<size_t>(w * kColumns) * h * rows * 4, 40);
    for (size_t i = 0; i < results.size(); ++i) {
        // Skips the copy but not the place, so a result's position in the sheet still tells its
        // id.
        if (results[i].empty())
            continue;
        const int ox = static_cast<int>(i % kColumns) * w;
        const int oy = static_cast<int>(i / kColumns) * h;
        // Takes every fourth pixel without averaging, so fine texture may look coarser here than
        // in the result.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c)
                    sheet[(static_cast<size_t>(oy + y) * w * kColumns + ox + x) * 4 + c]
                        = results[i][(static_cast<size_t>(y * kScale) * kWidth + x * kScale) * 4 + c];
    }
    std::filesystem::create_directories(path.parent_path());
    FILE* file = std::fopen(path.c_str(), "wb");
    // The sheet is for looking at and no check reads it, so a path that can't be written doesn't
    // fail the test.
    if (!file)
        return;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w * kColumns), static_cast<png_uint_32>(h * rows), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h * rows; ++y)
        png_write_row(png, &sheet[static_cast<size_t>(y) * w * kColumns * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// Fixture that holds the photo, the effect inputs and one framebuffer shared by the calls to
// applied().
class Filters : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (IsSkipped())
            return;
        m_original = landscape();
    }
    void TearDown() override
    {
        {
            // The inner block drops the lock before the base TearDown runs. The data goes first,
            // since it gives its textures back through the scheduler.
            const GLLock::Scope gl;
            m_data.reset();
            EffectShaders::destroyInstance();
            if (m_framebuffer)
                glDeleteFramebuffers(1, &m_framebuffer);
        }
        EditorTest::TearDown();
    }

    /// The photo with filter `id` applied at its list values.
    std::vector<uint8_t> applied(int id, ToolDescriptionList& list)
    {
        // Loads the untouched photo on each call, so filters never stack on an earlier result. The
        // lock is taken only after loading.
        ImageSplit* split = loadPicture(m_original, kWidth, kHeight);
        const GLLock::Scope gl;
        if (!m_framebuffer)
            glGenFramebuffers(1, &m_framebuffer);
        // Replacing the data frees that of the previous call, which is why the lock is already
        // held here.
        m_data = std::make_unique<EffectsPreprocessedData>();
        m_data->maskSeparate = true;
        m_data->sourceTiles = split;
        EXPECT_TRUE(prepareEffectInputsNow(*m_data, *split, m_framebuffer, *m_scheduler));
        // Inputs, program and drawer are set up in this order, and the drawer keeps working with
        // the same list and data until render() is done.
        selectEffectProgram(id, &list, *m_data);
        auto drawer = std::make_unique<EffectDrawer>(id, &list, nullptr, m_data.get());
        drawer->rebuild();
        ApplyRenderer apply(std::move(drawer), split);
        apply.setFramebuffer(m_framebuffer);
        apply.render();
        // The blur textures and masks may go only now, because drawing the tiles can still sample
        // them.
        m_data->blurPyramid->releaseTextures();
        releaseEffectMaskImages(*m_data);
        return readBack();
    }

    std::vector<uint8_t> m_original;
    /// Outlives the data, which gives its textures back through it.
    std::unique_ptr<GLActionScheduler> m_scheduler = GLActionSchedulerImmediate::create();
    std::unique_ptr<EffectsPreprocessedData> m_data;
    // Created by the first applied() and reused; 0 means there is nothing to delete.
    GLuint m_framebuffer = 0;
};

TEST_F(Filters, EveryFilterChangesThePhotoInItsOwnWayWithoutSeams)
{
    ToolDescriptionList list = shippedFilters();
    // Puts every parameter at its default, so the results don't depend on what the list holds as
    // current values.
    for (auto& item : list.items)
        for (auto& [key, parameter] : item.parameters)
            parameter.value = parameter.defaultValue;
    // Indexed by effect id. A skipped effect leaves its slot empty, and the code below tests for
    // that.
    std::vector<std::vector<uint8_t>> results(kEffectCount);
    results[0] = m_original;
    for (int id = 1; id < kEffectCount; ++id) {
        if (id == KTinyPlanetEffect)
            continue;  // drawn from a reduced copy into a square, not tile by tile
        results[static_cast<size_t>(id)] = applied(id, list);
        const std::vector<uint8_t>& r = results[static_cast<size_t>(id)];
        const std::string name = list.items[static_cast<size_t>(id)].name;
        EXPECT_GT(meanDifference(r, m_original), 3.0) << name << " changes the photo";
        // Tile borders (511, 1022) and the far edges step no more than the
        // columns and rows beside them.
        // Sketch and Enhance Edges read neighbouring pixels: through the
        // tile's margin they see the same as inside a tile.
        const double allowed = 2.5;
        for (const bool columns : {true, false}) {
            // Each border against the columns or rows a few pixels either side of it.
            const auto usualAround = [&](int at) {
                return (stepAcross(r, at - 8, columns) + stepAcross(r, at + 8, columns)) / 2.0;
            };
            // Tiles advance by 511 pixels, so a seam would show as a jump at these positions. If
            // the steps 8 pixels to either side average 3 levels, the border may reach 3 × 2 + 2.5
            // = 8.5.
            for (const int border : {511, 512, 1022, 1023})
                EXPECT_LT(stepAcross(r, border, columns), usualAround(border) * 2.0 + allowed)
                    << name << (columns ? " column " : " row ") << border;
            // There is nothing beyond the last column or row, so it is compared with the one 8
            // pixels further in: 1299 against 1291 for columns.
            const int last = (columns ? kWidth : kHeight) - 1;
            EXPECT_LT(stepAcross(r, last, columns), stepAcross(r, last - 8, columns) * 2.0 + 4.0)
                << name << " at the far edge";
        }
    }
    saveSheet(results, gltest::pictureDir() / "filters-landscape.png");
    // Visits each pair once. Two filters that come out nearly alike would suggest that one of them
    // ran with the other's program or inputs.
    for (int a = 1; a < kEffectCount; ++a)
        for (int b = a + 1; b < kEffectCount; ++b) {
            if (results[static_cast<size_t>(a)].empty() || results[static_cast<size_t>(b)].empty())
                continue;
            EXPECT_GT(meanDifference(results[static_cast<size_t>(a)], results[static_cast<size_t>(b)]), 1.5)
                << list.items[static_cast<size_t>(a)].name << " and " << list.items[static_cast<size_t>(b)].name;
        }

    // Reads one channel of one result. Position (350, 700) lies in the red house, about (191, 38,
    // 30) in the photo, and (650, 300) in open sky, about (114, 159, 223).
    const auto at = [&](int id, int x, int y, int c) {
        return int(results[static_cast<size_t>(id)][(static_cast<size_t>(y) * kWidth + x) * 4 + static_cast<size_t>(c)]);
    };
    // Black and White is grey; Sepia is brown; the red house keeps its red in Color Splash.
    EXPECT_NEAR(at(KBlackAndWhiteEffect, 350, 700, 0), at(KBlackAndWhiteEffect, 350, 700, 2), 1);
    // The sky has far more blue than red to begin with, so red ahead by 15 shows a real change of
    // hue.
    EXPECT_GT(at(KSepiaEffect, 650, 300, 0), at(KSepiaEffect, 650, 300, 2) + 15);
    EXPECT_GT(at(KColorSplashEffect, 350, 700, 0), at(KColorSplashEffect, 350, 700, 1) + 80);
    EXPECT_NEAR(at(KColorSplashEffect, 650, 300, 0), at(KColorSplashEffect, 650, 300, 2), 2) << "the sky goes grey";
}

TEST_F(Filters, EachControlChangesTheResult)
{
    ToolDescriptionList list = shippedFilters();
    for (auto& item : list.items)
        for (auto& [key, parameter] : item.parameters)
            parameter.value = parameter.defaultValue;
    // One filter of each kind: linear with a colour, blur-based, vignette-capable.
    for (const int id : {KSepiaEffect, KGlowEffect, KBleachBypassEffect, KHalftoneEffect}) {
        const std::vector<uint8_t> base = applied(id, list);
        for (auto& [key, parameter] : list.items[static_cast<size_t>(id)].parameters) {
            // Hidden parameters have no control to move, so they are left out.
            if (!parameter.visible)
                continue;
            const float old = parameter.value[0];
            // Jumps to the far end of the range: 0.6 becomes 0.05 and 0.5 becomes 0.95. A start
            // between 0 and 1 therefore moves by at least 0.45.
            parameter.value[0] = old > 0.5f ? 0.05f : 0.95f;
            const std::vector<uint8_t> changed = applied(id, list);
            // Scratches are thin: a tenth of a level over the whole photo.
            EXPECT_GT(meanDifference(base, changed), 0.05) << list.items[static_cast<size_t>(id)].name << " " << key;
            // Restored before the next control, so that each result differs from the base by one
            // parameter.
            parameter.value[0] = old;
        }
    }
}

}  // namespace
}  // namespace editortest
