// A Clone Stamp stroke over a fitted 24-megapixel photo, a move event and
// the frame it asks for at a time, as the window delivers them: the tool
// stamps the piece into the tiles through the draw buffer, then the editor
// draws the frame. Against the bare GL loop drawing the same tiles where they
// stand on the screen.

#include "bench.h"
#include "drag_fixture.h"
#include "floors.h"
#include "gl_target.h"

#include "app/editor_services.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/photo_editor_menu_type.h"
#include "opengl/photoeditor/tools/clonestamp/clonestamp_photo_editor_tool.h"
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
constexpr int kMoves = 10;
constexpr int kRepeats = 9;
/// Screen pixels per move, and the brush radius in screen pixels.
constexpr int kMoveStep = 6;
constexpr int kBrush = 20;

std::vector<bench::Figure> strokeFigures()
{
    const std::unique_ptr<bench::GLTarget> screen = bench::GLTarget::create(kScreenWidth, kScreenHeight);
    if (!screen)
        return {};
    gltest::installBundleResources();

    const bench::ScratchFolder folder("stroke");
    UndoDataManager store(folder.path());
    if (!store.setActiveSession(1, SessionActivation::KCreate))
        return {};
    editortest::TestHost host(store);
    editortest::TestDisplay display(kScreenWidth, kScreenHeight);
    PhotoEditorImpl* editor = PhotoEditorImpl::sharedInstance();
    editor->setUserInterface(&host);
    editor->m_display = &display;
    editor->setViewportInsets(0, 0, 0, 0);
    editor->m_pointerTouches = true;
    app::EditorServices services;
    services.install(*editor);

    std::vector<bench::Figure> figures;
    {
        const GLLock::Scope gl;
        std::unique_ptr<ImageSplit> provided = bench::greyRampTiles(kPictureWidth, kPictureHeight);
        editor->onNewImageLoaded(provided.get());
        provided->clearIds();
    }
    auto drawFrame = [&] {
        screen->bind();
        editor->draw();
    };
    drawFrame();
    bool switched = false;
    {
        const GLLock::Scope gl;
        switched = editor->switchToMenu(PhotoEditorMenuType::KClonestamp, true);
        if (switched) {
            editor->performAction(PhotoEditorActionId::KSetActiveTool, KClonestampStamp, kBrush);
            editor->fitImage(editor->getCurrentLayer());
            while (editor->settleImagePosition(0)) {
            }
        }
    }
    if (!switched) {
        std::fprintf(stderr, "stroke: the Clone Stamp did not start\n");
        return {};
    }
    drawFrame();

    // The source at the left of the photo, the stroke to its right along the middle.
    const int y = kScreenHeight / 2;
    int x = kScreenWidth / 3;
    editor->touch(kScreenWidth / 5, y, TouchPhase::KBegan, 1);
    editor->touch(kScreenWidth / 5, y, TouchPhase::KEnded, 1);
    editor->m_time += 2;
    editor->touch(x, y, TouchPhase::KBegan, 1);
    drawFrame();

    // Ours: a move of the finger and the frame it asks for.
    int direction = 1;
    const double ours = bench::bestTime(kRepeats, [&] {
        for (int m = 0; m < kMoves; ++m) {
            x += direction * kMoveStep;
            if (x > kScreenWidth * 2 / 3 || x < kScreenWidth / 3)
                direction = -direction;
            editor->m_time += 0.01;
            editor->touch(x, y, TouchPhase::KMoved, 1);
            drawFrame();
        }
        glFinish();
    });
    editor->touch(x, y, TouchPhase::KEnded, 1);

    // The floor: the bare frame of the same tiles where they stand.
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
            for (int f = 0; f < kMoves; ++f) {
                glClear(GL_COLOR_BUFFER_BIT);
                bench::bareTextureQuads(tiles, vertices, coords);
            }
            glFinish();
        });
    }
    figures.push_back({"stroke_clone_move_24mp_fitted_1440x900", ours, floor, 2.0});

    services.remove();
    PhotoEditorImpl::destroyInstance();
    return figures;
}

}  // namespace

BRELVO_BENCH("stroke", strokeFigures);
