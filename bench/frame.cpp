// Panning a fitted 24-megapixel photo on the desktop, a frame at a time as the
// window's frame loop draws it (the editor with its desktop tool: cover,
// photo frame, the tile walk and the main menu), against the bare GL loop
// drawing the same tiles where they stand on the screen. Then the canvas is
// left alone: a still canvas must ask for no frame at all.

#include "bench.h"
#include "floors.h"
#include "gl_target.h"

#include "app/editor_services.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/support/bundle_resources.h"
#include "opengl/support/editor_host.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kScreenWidth = 1440;
constexpr int kScreenHeight = 900;
constexpr int kPictureWidth = 6000;
constexpr int kPictureHeight = 4000;
constexpr int kFrames = 10;
constexpr int kRepeats = 9;
/// How many frame ticks the canvas gets to settle after the last pan.
constexpr int kSettleTicks = 240;

/// A photo of uniform tiles of a few greys, as a provider hands it over.
std::unique_ptr<ImageSplit> photoTiles()
{
    auto split = std::make_unique<ImageSplit>(kPictureWidth, kPictureHeight, ImageSplit::kTileSide);
    const int side = split->m_tex_size;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * side * 4);
    for (int i = 0; i < split->m_num_w * split->m_num_h; ++i) {
        std::fill(pixels.begin(), pixels.end(), static_cast<std::uint8_t>(60 + i % 7 * 20));
        split->m_texture_arr[i] = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, pixels.data(), side, side, 4, 0);
    }
    return split;
}

std::vector<bench::Figure> frameFigures()
{
    const std::unique_ptr<bench::GLTarget> screen = bench::GLTarget::create(kScreenWidth, kScreenHeight);
    if (!screen)
        return {};
    gltest::installBundleResources();

    const bench::ScratchFolder folder("frame");
    UndoDataManager store(folder.path());
    if (!store.setActiveSession(1, SessionActivation::KCreate))
        return {};
    editortest::TestHost host(store);
    editortest::TestDisplay display(kScreenWidth, kScreenHeight);
    PhotoEditorImpl* editor = PhotoEditorImpl::sharedInstance();
    editor->setUserInterface(&host);
    editor->m_display = &display;
    editor->setViewportInsets(0, 0, 0, 0);
    app::EditorServices services;
    services.install(*editor);

    std::vector<bench::Figure> figures;
    {
        const GLLock::Scope gl;
        std::unique_ptr<ImageSplit> provided = photoTiles();
        editor->onNewImageLoaded(provided.get());
        provided->clearIds();
    }
    // The window's view binds its own framebuffer before every frame.
    auto drawFrame = [&] {
        screen->bind();
        editor->draw();
    };
    drawFrame();

    // Ours: the view moves by a few pixels, the editor draws the frame.
    int frameIndex = 0;
    const double ours = bench::bestTime(kRepeats, [&] {
        for (int f = 0; f < kFrames; ++f) {
            const float dx = frameIndex++ % 2 == 0 ? 3.0f : -3.0f;
            editor->zoomAndPan(dx, 0.0f, kScreenWidth / 2.0f, kScreenHeight / 2.0f, 1.0f);
            drawFrame();
        }
        glFinish();
    });

    // The floor: the same tiles, where they stand now, from prepared arrays.
    const ImageSplit& shown = *editor->getLayerArray()->getLayer(0)->getImageSplit();
    std::vector<GLuint> tiles(shown.m_texture_arr.begin(), shown.m_texture_arr.begin() + shown.m_num_w * shown.m_num_h);
    std::vector<float> vertices;
    std::vector<std::int32_t> coords;
    bench::tileQuadsOnScreen(*editor, shown, kScreenWidth, kScreenHeight, vertices, coords);
    double floor = 0;
    {
        const GLLock::Scope gl;
        screen->bind();
        floor = bench::bestTime(kRepeats, [&] {
            for (int f = 0; f < kFrames; ++f) {
                glClear(GL_COLOR_BUFFER_BIT);
                bench::bareTextureQuads(tiles, vertices, coords);
            }
            glFinish();
        });
    }
    figures.push_back({"frame_pan_24mp_fitted_1440x900", ours, floor, 1.5});

    // Left alone, the canvas settles and then asks for nothing.
    int settledAfter = -1;
    for (int tick = 0; tick < kSettleTicks && settledAfter < 0; ++tick) {
        editor->onIdle();
        if (editor->needsRedraw())
            drawFrame();
        else
            settledAfter = tick;
    }
    int stillRedraws = 0;
    for (int tick = 0; tick < 120; ++tick) {
        editor->onIdle();
        if (editor->needsRedraw()) {
            ++stillRedraws;
            drawFrame();
        }
    }
    if (settledAfter < 0 || stillRedraws > 0)
        std::fprintf(stderr, "frame: a still canvas asked for %d of 120 frames\n", stillRedraws);
    // Passes only at zero: any frame of a still canvas is over the limit.
    figures.push_back({"frame_still_canvas_redraws", double(stillRedraws + (settledAfter < 0 ? 1 : 0)), 1.0, 0.0});

    services.remove();
    PhotoEditorImpl::destroyInstance();
    return figures;
}

}  // namespace

BRELVO_BENCH("frame", frameFigures);
