// A filter applied to a 24-megapixel photo tile by tile, as the Filters tool
// applies it: every tile drawn through the effect into a scratch texture that
// takes the tile's place. Against the bare copy pass: every tile drawn with
// the single-texture program into a scratch texture and read back.
// The heaviest filters are measured; the slowest is the figure that counts.

#include "drag_fixture.h"

#include "menus/tool_description_list.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/postponed_gl_action.h"
#include "opengl/toolsutil/dynamicshaders/effect_shaders.h"
#include "opengl/toolsutil/effects/effect_creator.h"
#include "opengl/toolsutil/effects/effect_drawer.h"
#include "opengl/toolsutil/effects/effect_id.h"
#include "opengl/toolsutil/effects/effect_inputs.h"
#include "opengl/toolsutil/effects/effects_preprocessed_data.h"
#include "opengl/toolsutil/renderer/apply_renderer.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kRepeats = 3;
/// The filters that do the most per pixel: the outlines with their margins,
/// the local curves, the dot screen and the two-level blur.
constexpr int kHeavyFilters[] = {KSketchEffect, KEnhanceEdgesEffect, KHdrEffect, KHalftoneEffect, KTiltShiftEffect};

/// A photo of colour ramps with a pattern.
void patternedRamps(int tile, int x, int y, std::uint8_t* rgba)
{
    rgba[0] = static_cast<std::uint8_t>(40 + (x * 3 + tile * 17) % 180);
    rgba[1] = static_cast<std::uint8_t>(60 + (y * 2 + tile * 5) % 150);
    rgba[2] = static_cast<std::uint8_t>(80 + ((x ^ y) + tile) % 120);
    rgba[3] = 255;
}

/// The bare pass: each tile copied into a scratch texture and read back.
void bareCopyPass(const ImageSplit& split, GLuint framebuffer, GLuint scratch, std::vector<std::uint8_t>& pixels)
{
    static const std::uint8_t indices[6] = {0, 1, 2, 0, 2, 3};
    static const float vertices[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    static const std::int32_t coords[8] = {0, 0, 0x10000, 0, 0x10000, 0x10000, 0, 0x10000};
    const int side = split.m_tex_size;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scratch, 0);
    glViewport(0, 0, side, side);
    const GLint* locators = g_locators[KSingleTextureProgram];
    glUseProgram(*g_program_manager.getProgram(KSingleTextureProgram));
    glUniform4f(locators[KColorLoc], 1, 1, 1, 1);
    glUniform1i(locators[KSamplerLoc], 0);
    glEnableVertexAttribArray(locators[KVertexLoc]);
    glEnableVertexAttribArray(locators[KTexCoordLoc]);
    glVertexAttribPointer(locators[KVertexLoc], 3, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(locators[KTexCoordLoc], 2, GL_FIXED, GL_FALSE, 0, coords);
    for (int i = 0; i < split.tileCount(); ++i) {
        glBindTexture(GL_TEXTURE_2D, split.m_texture_arr[static_cast<std::size_t>(i)]);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, indices);
        glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    glDisableVertexAttribArray(locators[KVertexLoc]);
    glDisableVertexAttribArray(locators[KTexCoordLoc]);
    glFinish();
}

std::vector<bench::Figure> filterApplyFigures()
{
    bench::DragFixture fixture("filter_apply");
    if (!fixture.load(patternedRamps))
        return {};
    ToolDescriptionList list = loadToolDescriptionList(fixture.host(), "FiltersList.txt");
    if (list.items.size() < static_cast<std::size_t>(kEffectCount)) {
        std::fprintf(stderr, "filter_apply: no FiltersList.txt in the bundle\n");
        return {};
    }

    std::vector<bench::Figure> figures;
    {
        const GLLock::Scope gl;
        ImageSplit* split = &fixture.photo();
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        const std::unique_ptr<GLActionScheduler> scheduler = GLActionSchedulerImmediate::create();
        auto data = std::make_unique<EffectsPreprocessedData>();
        data->maskSeparate = true;
        data->sourceTiles = split;
        prepareEffectInputsNow(*data, *split, framebuffer, *scheduler);

        const int side = split->m_tex_size;
        GLuint scratch = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, nullptr, side, side, 4, 0);
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * side * 4);
        const double floor = bench::bestTime(kRepeats, [&] { bareCopyPass(*split, framebuffer, scratch, pixels); });
        MyGL::deleteTextures(1, &scratch);

        for (const int id : kHeavyFilters) {
            selectEffectProgram(id, &list, *data);
            ApplyRenderer apply(std::make_unique<EffectDrawer>(id, &list, nullptr, data.get()), split);
            apply.setFramebuffer(framebuffer);
            const double ours = bench::bestTime(kRepeats, [&] {
                apply.render();
                glFinish();
            });
            figures.push_back({"filter_apply_24mp_" + list.items[static_cast<std::size_t>(id)].name, ours, floor, 15.0});
        }
        if (data->blurPyramid)
            data->blurPyramid->releaseTextures();
        releaseEffectMaskImages(*data);
        data.reset();
        glDeleteFramebuffers(1, &framebuffer);
        EffectShaders::destroyInstance();
    }
    for (auto& figure : figures)
        for (char& c : figure.name)
            if (c == ' ')
                c = '_';
    return figures;
}

}  // namespace

BRELVO_BENCH("filter_apply", filterApplyFigures);
