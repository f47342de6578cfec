/*
 * Draws a generated picture through the tone adjustment shader with different defines switched on,
 * one 128-pixel cell per choice, then compares single pixels with the cell drawn without an
 * adjustment. A cell takes three steps in order: the test's select lambda sets the state of the
 * shader cache, drawCell binds the picture and builds a one-tile renderer, and EffectDrawer::draw
 * fetches the cache's current program and draws. The cache is the link between these steps, so a
 * state selected after drawCell has no effect on that cell. The picture is sampled from unit 0,
 * the curve textures from units 2 and 3.
 */
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/support/bundle_resources.h"
#include "opengl/support/gl_fixture.h"
#include "opengl/toolsutil/dynamicshaders/effect_shaders.h"
#include "opengl/toolsutil/effects/adjust_preprocessed_data.h"
#include "opengl/toolsutil/renderer/renderer.h"
#include "resources/texture_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

constexpr int kTile = 512;
constexpr int kCell = 128;

/// A test picture of one 512 tile: hues across, brightness up, a grey ramp
/// along the bottom and a white disc.
GLuint testPicture()
{
    std::vector<uint8_t> rgba(static_cast<size_t>(kTile) * kTile * 4);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            // h runs from 0 to just under 6, and the three clamped ramps below turn it into a hue:
            // 0 gives red, 2 green and 4 blue.
            const float h = x / float(kTile) * 6.0f;
            const float v = 0.25f + 0.75f * y / float(kTile);
            float r = std::clamp(std::fabs(h - 3.0f) - 1.0f, 0.0f, 1.0f);
            float g = std::clamp(2.0f - std::fabs(h - 2.0f), 0.0f, 1.0f);
            float b = std::clamp(2.0f - std::fabs(h - 4.0f), 0.0f, 1.0f);
            // Lifts the channels into 0.3 to 1, so that no hue has a channel at zero.
            r = 0.3f + 0.7f * r;
            g = 0.3f + 0.7f * g;
            b = 0.3f + 0.7f * b;
            if (y < 96)
                r = g = b = x / float(kTile);
            // Squared distance against a squared radius needs no root. The brightness v still
            // scales the disc, so its centre at row 300 stores 175, not 255.
            const float dx = x - 360.0f, dy = y - 300.0f;
            if (dx * dx + dy * dy < 60 * 60)
                r = g = b = 1.0f;
            uint8_t* p = &rgba[(static_cast<size_t>(y) * kTile + x) * 4];
            p[0] = uint8_t(r * v * 255);
            p[1] = uint8_t(g * v * 255);
            p[2] = uint8_t(b * v * 255);
            p[3] = 255;
        }
    return gltest::makeTexture(kTile, kTile, rgba);
}

/// Draws a tile with the current program of a dynamic shader cache.
class EffectDrawer : public Drawer, public ImageAndTexInf {
public:
    // Holds a reference to the cache, which must therefore outlive the drawer. The callback may be
    // left empty; draw() tests it before the call.
    explicit EffectDrawer(DynamicShadersManager& cache, std::function<void(const ShaderProgram&)> uniforms = {})
        : m_cache(cache), m_uniforms(std::move(uniforms))
    {
        m_image_size = {kTile, kTile};
    }
    void draw(const float* vertices, int, const int32_t* texCoords, int, const uint8_t* indices, int indexCount,
              TileIndex) override
    {
        // Fetched at each draw, so the drawer follows the state the cache was last given. The
        // program has to be in use before uniforms are set, because glUniform calls act on the
        // program in use.
        const ShaderProgramWithState program = m_cache.getCurrentProgram();
        program.use();
        GLint locators[kLocationCount];
        for (int i = 0; i < kLocationCount; ++i)
            locators[i] = glLocationIsAttribute(i) ? program.getAttribLocation(glLocationName(i))
                                                   : program.getUniformLocation(glLocationName(i));
        setUniforms(locators);
        // Runs after the common uniforms, so a test's own values win, and before the draw call
        // that reads them.
        if (m_uniforms)
            m_uniforms(program);
        drawTileElements(locators, vertices, texCoords, indices, indexCount);
    }

private:
    DynamicShadersManager& m_cache;
    std::function<void(const ShaderProgram&)> m_uniforms;
};

class EffectPictures : public gltest::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A skip in the base SetUp returns here like a normal call, so it has to be tested before
        // any GL work.
        if (IsSkipped())
            return;
        m_picture = testPicture();
    }
    void TearDown() override
    {
        // The name is still 0 if SetUp returned early, and glDeleteTextures ignores 0.
        glDeleteTextures(1, &m_picture);
        EffectShaders::destroyInstance();
        AdjustShaders::destroyInstance();
        GLTest::TearDown();
    }

    /// Draws the picture through the cache's current program into the cell
    /// (column, row) of `sheet`.
    void drawCell(gltest::OffscreenTarget& sheet, DynamicShadersManager& cache, int column, int row,
                  std::function<void(const ShaderProgram&)> uniforms = {})
    {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_picture);
        // The renderer takes ownership of the drawer and its callback, and both go when this
        // function returns.
        SingleTextureRender renderer(std::make_unique<EffectDrawer>(cache, std::move(uniforms)));
        renderer.setTexture(m_picture, kTile, kTile, kTile, kTile);
        // Column 2 covers x from 256 up to 384, so neighbouring cells meet without overlapping.
        renderer.setRegion(column * kCell, row * kCell, (column + 1) * kCell, (row + 1) * kCell, 0, 0);
        renderer.render();
    }

    GLuint m_picture = 0;
};

TEST_F(EffectPictures, ToneAdjustmentsFollowTheirDefines)
{
    gltest::OffscreenTarget sheet(4 * kCell, kCell);
    sheet.bind(0x000000ff);
    DynamicShadersManager& adjust = AdjustShaders::instance().manager();
    const auto& names = AdjustShaders::defineNames();
    // Builds a state that lists every known define with an explicit on or off, so nothing carries
    // over from the cell before. GRADIENTMASK stays on in all four cells, even for an empty list.
    auto select = [&](std::initializer_list<const char*> on) {
        std::vector<DynamicShaderProgramState::Define> defines;
        for (const auto& name : names) {
            bool enabled = name == "GRADIENTMASK";
            for (const char* wanted : on)
                enabled |= name == wanted;
            defines.emplace_back(name, enabled);
        }
        adjust.setState(DynamicShaderProgramState("dynamic_adjust_frag.fsh", defines));
        adjust.getProgram();
    };
    // The tone curves the program reads as look-up tables, on units 2 and
    // 3: brightness, contrast and warmth composed for the sliders' values.
    gltest::installBundleResources();
    int width = 0;
    int height = 0;
    GLuint curves = TextureManager::CreateTextureByName("brightness_and_contrast_mask.png", 0, 0, &width, &height,
                                                        true, true);
    // Has to be read before the next load, which writes its own size into the same width and
    // height.
    const std::vector<uint8_t> toneTable = tonecurves::read(curves, width, height);
    GLuint warmCurves = TextureManager::CreateTextureByName("warmth_mask.png", 0, 0, &width, &height, true, true);
    const std::vector<uint8_t> warmTable = tonecurves::read(warmCurves, width, height);
    ASSERT_FALSE(toneTable.empty());
    ASSERT_FALSE(warmTable.empty());
    // Makes a texture one row high with one texel per tone level, so the shader can look a level
    // up by its x coordinate.
    const auto combined = [&](float brightness, float contrast, float warmth) {
        const std::vector<uint8_t> table = tonecurves::combine(toneTable, warmTable, brightness, contrast, warmth);
        return MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, table.data(), tonecurves::kLevels, 1, 1, 0);
    };
    GLuint brighter = combined(1.0f, 0.495f, 0.5f);
    GLuint warmerAndHarder = combined(0.5f, 0.9f, 1.0f);
    // Binds the textures at once, while the argument for drawCell is being built, and returns a
    // callback that sets the samplers later, when the program is in use.
    const auto withCurves = [&](GLuint table) {
        MyGL::bindClampedTexture(GL_TEXTURE2, curves, GL_NEAREST);
        MyGL::bindClampedTexture(GL_TEXTURE3, table, GL_NEAREST);
        glActiveTexture(GL_TEXTURE0);
        return [](const ShaderProgram& p) {
            glUniform1i(p.getUniformLocation("s_mask_texture_1"), 2);
            glUniform1i(p.getUniformLocation("s_mask_texture_2"), 3);
        };
    };
    select({"BRIGHTNESS"});
    drawCell(sheet, adjust, 0, 0, withCurves(brighter));
    select({"SATURATION"});
    drawCell(sheet, adjust, 1, 0, [](const ShaderProgram& p) { glUniform1f(p.getUniformLocation("u_param_4"), 0.0f); });
    select({"WARMTH", "CONTRAST"});
    drawCell(sheet, adjust, 2, 0, withCurves(warmerAndHarder));
    select({});
    drawCell(sheet, adjust, 3, 0);
    sheet.savePng(gltest::pictureDir() / "adjust.png");

    // With the 512 tile shrunk to 128, cell position (40, 60) shows tile position (160, 240). That
    // is a green of about (59, 153, 46), clear of the ramp and the disc, so a tone change shows in
    // its channels.
    const uint32_t plain = sheet.pixel(3 * kCell + 40, 60);
    const uint32_t lighter = sheet.pixel(40, 60);
    const uint32_t grey = sheet.pixel(kCell + 40, 60);
    EXPECT_GT(gltest::channel(lighter, 1), gltest::channel(plain, 1) + 50);
    // Equal red and blue only count as a loss of colour because the next check shows that they
    // differ in the plain cell.
    EXPECT_EQ(gltest::channel(grey, 0), gltest::channel(grey, 2));
    EXPECT_NE(gltest::channel(plain, 0), gltest::channel(plain, 2));
    const uint32_t warmer = sheet.pixel(2 * kCell + 40, 60);
    EXPECT_GT(gltest::channel(warmer, 0) - gltest::channel(warmer, 2),
              gltest::channel(plain, 0) - gltest::channel(plain, 2) + 10);
    // Unbinds the curve textures before they are deleted; unit 0 is made active again afterwards.
    for (GLenum unit : {GL_TEXTURE3, GL_TEXTURE2}) {
        glActiveTexture(unit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    for (GLuint* texture : {&curves, &warmCurves, &brighter, &warmerAndHarder})
        glDeleteTextures(1, texture);
}

}  // namespace
