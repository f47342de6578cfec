// A painted mask over a fitted 24-megapixel photo: a brush stroke, a move
// and its frame at a time, showing a sepia effect through the mask. Against
// the bare GL loop drawing the same tiles where they stand on the screen,
// twice (the photo and the effect under the mask).

#include "bench.h"
#include "floors.h"
#include "gl_target.h"

#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/support/bundle_resources.h"
#include "opengl/support/editor_host.h"
#include "opengl/toolsutil/dynamicshaders/effect_shaders.h"
#include "opengl/toolsutil/masks/brush_vertices_manager.h"
#include "opengl/toolsutil/masks/mask_test_support.h"
#include "opengl/toolsutil/masks/screen_proxy_texture.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kScreenWidth = 1440;
constexpr int kScreenHeight = 900;
constexpr int kPictureWidth = 6000;
constexpr int kPictureHeight = 4000;
constexpr int kMoves = 10;
constexpr int kRepeats = 9;
constexpr int kMoveStep = 6;

std::unique_ptr<ImageSplit> photoTiles()
{
    auto split = std::make_unique<ImageSplit>(kPictureWidth, kPictureHeight, ImageSplit::kTileSide);
    const int side = split->m_tex_size;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * side * 4);
    for (int i = 0; i < split->m_num_w * split->m_num_h; ++i) {
        for (std::size_t p = 0; p < pixels.size(); p += 4) {
            const auto grey = static_cast<std::uint8_t>(60 + i % 7 * 20 + (p / 4) % side / 8);
            pixels[p] = static_cast<std::uint8_t>(grey + 10);
            pixels[p + 1] = grey;
            pixels[p + 2] = static_cast<std::uint8_t>(grey - 10);
            pixels[p + 3] = 255;
        }
        split->m_texture_arr[i] = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, pixels.data(), side, side, 4, 0);
    }
    return split;
}

std::vector<bench::Figure> maskFigures()
{
    const std::unique_ptr<bench::GLTarget> screen = bench::GLTarget::create(kScreenWidth, kScreenHeight);
    if (!screen)
        return {};
    gltest::installBundleResources();

    const bench::ScratchFolder folder("masks");
    UndoDataManager store(folder.path());
    if (!store.setActiveSession(1, SessionActivation::KCreate))
        return {};
    editortest::TestHost host(store);
    editortest::TestDisplay display(kScreenWidth, kScreenHeight);
    PhotoEditorImpl* editor = PhotoEditorImpl::sharedInstance();
    editor->setUserInterface(&host);
    editor->m_display = &display;
    editor->setViewportInsets(0, 0, 0, 0);

    std::vector<bench::Figure> figures;
    const GLLock::Scope gl;
    std::unique_ptr<ImageSplit> provided = photoTiles();
    editor->onNewImageLoaded(provided.get());
    provided->clearIds();
    editor->fitImage(editor->getCurrentLayer());
    while (editor->settleImagePosition(0)) {
    }
    ImageSplit* split = editor->getLayerArray()->getLayer(0)->getImageSplit();

    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    auto sepia = std::make_unique<masktest::MaskedSepiaDrawer>();
    sepia->m_mask_type = KSolidMask;
    sepia->m_image_size = {kPictureWidth, kPictureHeight};
    ImsplitRenderer effect(std::move(sepia), split);
    effect.setRegion(0, 0, kPictureWidth, kPictureHeight, 0, 0);
    {
        BrushVerticesManager brush;
        brush.attachImageSplit(split, framebuffer);
        brush.setBrushSize(20.0f / static_cast<float>(std::max(brush.sizeUnit(), 1)));
        brush.setBrushSoftness(0.4f);
        brush.setBrushAlpha(1.0f);
        auto frame = [&] {
            screen->bind();
            MyGL::loadIdentity(MyGL::KProjection);
            MyGL::orthox(0, kScreenWidth << 16, kScreenHeight << 16, 0, -200 << 16, 200 << 16);
            MyGL::loadIdentity(MyGL::KModelView);
            editor->applyImageTransform();
            brush.draw(&effect, false, false);
            MyGL::popMatrix();
        };
        const float y = kScreenHeight / 2.0f;
        float x = kScreenWidth / 3.0f;
        BrushVerticesManager::Touch t;
        t.firstId = 1;
        t.x = t.previousX = x;
        t.y = t.previousY = y;
        editor->applyImageTransform();
        brush.touchBegan(t);
        MyGL::popMatrix();
        frame();
        float direction = 1.0f;
        const double ours = bench::bestTime(kRepeats, [&] {
            for (int m = 0; m < kMoves; ++m) {
                t.previousX = t.x;
                x += direction * kMoveStep;
                if (x > kScreenWidth * 2 / 3.0f || x < kScreenWidth / 3.0f)
                    direction = -direction;
                t.x = x;
                editor->applyImageTransform();
                brush.touchMoved(t);
                MyGL::popMatrix();
                frame();
            }
            glFinish();
        });

        std::vector<GLuint> tiles(split->m_texture_arr.begin(), split->m_texture_arr.begin() + split->m_num_w * split->m_num_h);
        std::vector<float> vertices;
        std::vector<std::int32_t> coords;
        bench::tileQuadsOnScreen(*editor, *split, kScreenWidth, kScreenHeight, vertices, coords);
        screen->bind();
        const double floor = bench::bestTime(kRepeats, [&] {
            for (int f = 0; f < kMoves; ++f) {
                glClear(GL_COLOR_BUFFER_BIT);
                bench::bareTextureQuads(tiles, vertices, coords);
                bench::bareTextureQuads(tiles, vertices, coords);
            }
            glFinish();
        });
        figures.push_back({"mask_brush_move_24mp_fitted_1440x900", ours, floor, 2.0});
    }
    glDeleteFramebuffers(1, &framebuffer);
    ScreenProxyTexture::destroy();
    EffectShaders::destroyInstance();
    PhotoEditorImpl::destroyInstance();
    return figures;
}

}  // namespace

BRELVO_BENCH("masks", maskFigures);
