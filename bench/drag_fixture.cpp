#include "drag_fixture.h"

#include "floors.h"
#include "gl_target.h"

#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/support/bundle_resources.h"

#include <GLES2/gl2.h>

#include <vector>

namespace bench {

namespace {

constexpr int kMoves = 10;
constexpr int kRepeats = 9;

}  // namespace

std::unique_ptr<ImageSplit> greyRampTiles(int width, int height)
{
    auto split = std::make_unique<ImageSplit>(width, height, ImageSplit::kTileSide);
    const int side = split->m_tex_size;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * side * 4);
    for (int i = 0; i < split->m_num_w * split->m_num_h; ++i) {
        for (std::size_t p = 0; p < pixels.size(); p += 4) {
            const auto grey = static_cast<std::uint8_t>(60 + i % 7 * 20 + (p / 4) % side / 8);
            pixels[p] = pixels[p + 1] = pixels[p + 2] = grey;
            pixels[p + 3] = 255;
        }
        split->m_texture_arr[i] = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, pixels.data(), side, side, 4, 0);
    }
    return split;
}

void ImmediateHost::createBackgroundThread(PhotoEditorActionId task, double a, double b)
{
    PhotoEditorImpl::sharedInstance()->performAction(task, a, b);
}

void ImmediateHost::createBackgroundThreadWithGLContext(PhotoEditorActionId task, PhotoEditorActionId done, double a,
                                                        double b, double c, double d)
{
    PhotoEditorImpl* editor = PhotoEditorImpl::sharedInstance();
    editor->performAction(task, a, b);
    if (done != static_cast<PhotoEditorActionId>(0))
        editor->performAction(done, c, d);
}

DragFixture::DragFixture() = default;

DragFixture::~DragFixture()
{
    if (m_installed) {
        m_services.remove();
        PhotoEditorImpl::destroyInstance();
    }
}

bool DragFixture::open(PhotoEditorMenuType menu)
{
    m_screen = GLTarget::create(kScreenWidth, kScreenHeight);
    if (!m_screen)
        return false;
    gltest::installBundleResources();
    m_store = std::make_unique<UndoDataManager>(m_folder.path());
    if (!m_store->setActiveSession(1, SessionActivation::KCreate))
        return false;
    m_host = std::make_unique<ImmediateHost>(*m_store);
    m_display = std::make_unique<editortest::TestDisplay>(kScreenWidth, kScreenHeight);
    m_editor = PhotoEditorImpl::sharedInstance();
    m_editor->setUserInterface(m_host.get());
    m_editor->m_display = m_display.get();
    m_editor->setViewportInsets(0, 0, 0, 0);
    m_editor->m_pointerTouches = true;
    m_services.install(*m_editor);
    m_installed = true;
    {
        const GLLock::Scope gl;
        std::unique_ptr<ImageSplit> provided = greyRampTiles(kPictureWidth, kPictureHeight);
        m_editor->onNewImageLoaded(provided.get());
        provided->clearIds();
    }
    drawFrame();
    {
        const GLLock::Scope gl;
        if (!m_editor->switchToMenu(menu, true))
            return false;
        m_editor->fitImage(m_editor->getCurrentLayer());
        while (m_editor->settleImagePosition(0)) {
        }
    }
    drawFrame();
    return true;
}

void DragFixture::drawFrame()
{
    m_screen->bind();
    m_editor->draw();
}

void DragFixture::stroke(const std::vector<std::pair<int, int>>& points)
{
    m_editor->m_time += 1;
    m_editor->touch(points[0].first, points[0].second, TouchPhase::KBegan, 1);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const auto [x0, y0] = points[i - 1];
        const auto [x1, y1] = points[i];
        for (int s = 1; s <= 8; ++s) {
            m_editor->m_time += 0.02;
            m_editor->touch(x0 + (x1 - x0) * s / 8, y0 + (y1 - y0) * s / 8, TouchPhase::KMoved, 1);
        }
    }
    m_editor->touch(points.back().first, points.back().second, TouchPhase::KEnded, 1);
    m_editor->m_time += 1;
    drawFrame();
}

double DragFixture::dragTime(int x, int y, int step)
{
    m_editor->m_time += 1;
    m_editor->touch(x, y, TouchPhase::KBegan, 1);
    drawFrame();
    int moved = 0;
    int direction = 1;
    const double time = bestTime(kRepeats, [&] {
        for (int m = 0; m < kMoves; ++m) {
            moved += direction * step;
            if (moved > 20 * step || moved < -20 * step)
                direction = -direction;
            m_editor->m_time += 0.01;
            m_editor->touch(x + moved, y, TouchPhase::KMoved, 1);
            drawFrame();
        }
        glFinish();
    });
    m_editor->touch(x + moved, y, TouchPhase::KEnded, 1);
    drawFrame();
    return time;
}

double DragFixture::bareFrameTime()
{
    const ImageSplit& shown = *m_editor->getLayerArray()->getLayer(0)->getImageSplit();
    std::vector<GLuint> tiles(shown.m_texture_arr.begin(), shown.m_texture_arr.begin() + shown.m_num_w * shown.m_num_h);
    std::vector<float> vertices;
    std::vector<std::int32_t> coords;
    tileQuadsOnScreen(*m_editor, shown, kScreenWidth, kScreenHeight, vertices, coords);
    const GLLock::Scope gl;
    m_screen->bind();
    return bestTime(kRepeats, [&] {
        for (int f = 0; f < kMoves; ++f) {
            glClear(GL_COLOR_BUFFER_BIT);
            bareTextureQuads(tiles, vertices, coords);
        }
        glFinish();
    });
}

}  // namespace bench
