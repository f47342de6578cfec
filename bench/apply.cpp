// A filter applied to a 24-megapixel photo with the Filters tool, as the Apply
// button does it: every tile rendered through the filter at full resolution
// and swapped into the picture, then the history step with its undo copy.
// Several of the heaviest filters are measured and the slowest is reported,
// against the bare copy pass over the same tiles: each tile drawn into a new
// texture and read back.

#include "drag_fixture.h"

#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/tools/effects/effects_photo_editor_tool.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using enum PhotoEditorActionId;

constexpr int kRepeats = 3;
/// Sketch, Halftone, Hdr, Dramatic, Enhance Edges: the filters with the most
/// work per pixel.
constexpr int kCandidates[] = {6, 13, 14, 19, 24};

/// A photo of soft colour ramps.
void colourRamps(int tile, int x, int y, std::uint8_t* rgba)
{
    rgba[0] = static_cast<std::uint8_t>(40 + (x + tile * 13) % 180);
    rgba[1] = static_cast<std::uint8_t>(60 + (y + tile * 7) % 160);
    rgba[2] = static_cast<std::uint8_t>(90 + (x ^ y) % 100);
    rgba[3] = 255;
}

/// The bare pass: each tile drawn into a fresh texture through a framebuffer
/// and read back.
void bareCopyPass(const ImageSplit& split, GLuint framebuffer, std::vector<std::uint8_t>& buffer)
{
    static const std::uint8_t indices[6] = {0, 1, 2, 0, 2, 3};
    static const float vertices[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    static const std::int32_t coords[8] = {0, 0, 65536, 0, 65536, 65536, 0, 65536};
    const int side = split.m_tex_size;
    const GLint* locators = g_locators[KSingleTextureProgram];
    glUseProgram(g_programs[KSingleTextureProgram]);
    glUniform4f(locators[KColorLoc], 1, 1, 1, 1);
    glUniform1i(locators[KSamplerLoc], 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, side, side);
    for (int i = 0; i < split.tileCount(); ++i) {
        GLuint target = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, nullptr, side, side, 4, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, split.m_texture_arr[static_cast<std::size_t>(i)]);
        drawTileElements(locators, vertices, coords, indices, 6);
        glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, buffer.data());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        MyGL::deleteTextures(1, &target);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<bench::Figure> applyFigures()
{
    bench::DragFixture fixture("apply");
    if (!fixture.load(colourRamps) || !fixture.switchTo(PhotoEditorMenuType::KFilters)) {
        std::fprintf(stderr, "apply: the Filters tool did not start\n");
        return {};
    }
    PhotoEditorImpl* editor = &fixture.editor();
    auto* tool = dynamic_cast<EffectsPhotoEditorTool*>(editor->getCurrentTool());
    if (!tool) {
        std::fprintf(stderr, "apply: the Filters tool did not start\n");
        return {};
    }
    fixture.finishPreparation();

    double slowest = 0;
    std::string slowestName;
    for (const int effect : kCandidates) {
        const double time = bench::bestTime(kRepeats, [&] {
            const GLLock::Scope gl;
            tool->selectItem(effect);
            // Without preparing again afterwards: the render and the history step.
            editor->performAction(KApplyChanges, 0, 0);
            glFinish();
        });
        if (time > slowest) {
            slowest = time;
            slowestName = tool->getEffectList().items[static_cast<std::size_t>(effect)].name;
        }
    }
    std::fprintf(stderr, "apply: slowest filter %s\n", slowestName.c_str());

    const ImageSplit& split = fixture.photo();
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(split.m_tex_size) * split.m_tex_size * 4);
    GLuint framebuffer = 0;
    double floor = 0;
    {
        const GLLock::Scope gl;
        glGenFramebuffers(1, &framebuffer);
        floor = bench::bestTime(kRepeats, [&] {
            bareCopyPass(split, framebuffer, buffer);
            glFinish();
        });
        glDeleteFramebuffers(1, &framebuffer);
    }
    return {{"apply_slowest_filter_24mp_with_history", slowest, floor, 15.0}};
}

}  // namespace

BRELVO_BENCH("apply", applyFigures);
