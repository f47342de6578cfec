// A painted mask over a fitted 24-megapixel photo: a brush stroke, a move
// and its frame at a time, showing a sepia effect through the mask. Against
// the bare GL loop drawing the same tiles where they stand on the screen,
// twice (the photo and the effect under the mask).

#include "drag_fixture.h"

#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/toolsutil/dynamicshaders/effect_shaders.h"
#include "opengl/toolsutil/masks/brush_vertices_manager.h"
#include "opengl/toolsutil/masks/mask_test_support.h"
#include "opengl/toolsutil/masks/screen_proxy_texture.h"

#include <GLES2/gl2.h>

#include <memory>
#include <vector>

namespace {

using F = bench::DragFixture;

constexpr int kMoveStep = 6;

/// Tiles of warm greys with a ramp.
void warmRamp(int tile, int x, int, std::uint8_t* rgba)
{
    const auto grey = static_cast<std::uint8_t>(60 + tile % 7 * 20 + x / 8);
    rgba[0] = static_cast<std::uint8_t>(grey + 10);
    rgba[1] = grey;
    rgba[2] = static_cast<std::uint8_t>(grey - 10);
    rgba[3] = 255;
}

std::vector<bench::Figure> maskFigures()
{
    bench::DragFixture fixture("masks");
    if (!fixture.load(warmRamp))
        return {};
    PhotoEditorImpl* editor = &fixture.editor();
    std::vector<bench::Figure> figures;
    const GLLock::Scope gl;
    ImageSplit* split = &fixture.photo();

    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    auto sepia = std::make_unique<masktest::MaskedSepiaDrawer>();
    sepia->m_mask_type = KSolidMask;
    sepia->m_image_size = {F::kPictureWidth, F::kPictureHeight};
    ImsplitRenderer effect(std::move(sepia), split);
    effect.setRegion(0, 0, F::kPictureWidth, F::kPictureHeight, 0, 0);
    {
        BrushVerticesManager brush;
        brush.attachImageSplit(split, framebuffer);
        brush.setBrushSize(20.0f / static_cast<float>(std::max(brush.sizeUnit(), 1)));
        brush.setBrushSoftness(0.4f);
        brush.setBrushAlpha(1.0f);
        auto frame = [&] {
            fixture.bindScreen();
            MyGL::loadIdentity(MyGL::KProjection);
            MyGL::orthox(0, F::kScreenWidth << 16, F::kScreenHeight << 16, 0, -200 << 16, 200 << 16);
            MyGL::loadIdentity(MyGL::KModelView);
            editor->applyImageTransform();
            brush.draw(&effect, false, false);
            MyGL::popMatrix();
            // As the window finishes every frame, and as the floor does.
            glFinish();
        };
        const float y = F::kScreenHeight / 2.0f;
        float x = F::kScreenWidth / 3.0f;
        BrushVerticesManager::Touch t;
        t.firstId = 1;
        t.x = t.previousX = x;
        t.y = t.previousY = y;
        editor->applyImageTransform();
        brush.touchBegan(t);
        MyGL::popMatrix();
        frame();
        float direction = 1.0f;
        const double ours = bench::bestTime(F::kRepeats, [&] {
            for (int m = 0; m < F::kMoves; ++m) {
                t.previousX = t.x;
                x += direction * kMoveStep;
                if (x > F::kScreenWidth * 2 / 3.0f || x < F::kScreenWidth / 3.0f)
                    direction = -direction;
                t.x = x;
                editor->applyImageTransform();
                brush.touchMoved(t);
                MyGL::popMatrix();
                frame();
            }
        });
        // The floor draws the tiles twice: the photo and the effect under the mask.
        const double floor = fixture.bareFrameTime(2);
        figures.push_back({"mask_brush_move_24mp_fitted_1440x900", ours, floor, 2.0});
    }
    glDeleteFramebuffers(1, &framebuffer);
    ScreenProxyTexture::destroy();
    EffectShaders::destroyInstance();
    return figures;
}

}  // namespace

BRELVO_BENCH("masks", maskFigures);
