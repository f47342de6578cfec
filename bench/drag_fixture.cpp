/*
 * Sets up the shared editor with a painted photo and a render target of its own, then feeds it
 * touches and times the frames it draws. load() has to succeed before anything else is used, as it
 * creates the screen, store, host and display and connects them to the editor; a tool is entered
 * after that. The host runs background tasks at once on the calling thread, except the effects
 * preparation, which gets a worker thread. Strokes and drags advance the editor's clock by hand,
 * so its sense of time does not depend on how fast the machine is.
 */
#include "drag_fixture.h"

#include "floors.h"
#include "gl_target.h"

#include "base/files.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/support/bundle_resources.h"
#include "resources/bundle.h"
#include "resources/texture_manager.h"

#include <GLES2/gl2.h>

#include <vector>

namespace bench {

namespace {

constexpr std::size_t kLargestBundleFile = 1 << 20;

// Tile 9 at x = 80 gets 60 + 2 * 20 + 10 = 110. The brightest tiles start at 180, so the value
// fits a byte while x is below 608.
void greyRamp(int tile, int x, int, std::uint8_t* rgba)
{
    rgba[0] = rgba[1] = rgba[2] = static_cast<std::uint8_t>(60 + tile % 7 * 20 + x / 8);
    rgba[3] = 255;
}

}  // namespace

// Needs a current GL context. One buffer is refilled for every tile, and `pixel` receives the
// tile's index with coordinates inside that tile, not inside the photo.
std::unique_ptr<ImageSplit> paintedTiles(int width, int height, const TilePixel& pixel)
{
    auto split = std::make_unique<ImageSplit>(width, height, ImageSplit::kTileSide);
    const int side = split->m_tex_size;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * side * 4);
    for (int i = 0; i < split->m_num_w * split->m_num_h; ++i) {
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                pixel(i, x, y, &pixels[(static_cast<std::size_t>(y) * side + x) * 4]);
        split->m_texture_arr[i] = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, pixels.data(), side, side, 4, 0);
    }
    return split;
}

std::unique_ptr<ImageSplit> greyRampTiles(int width, int height)
{
    return paintedTiles(width, height, greyRamp);
}

// The host.

ImmediateHost::~ImmediateHost() { joinWorkers(); }

// Clearing the list lets this be called repeatedly: finishPreparation(), the fixture's destructor
// and the host's destructor all do so, and a later call finds nothing left to join.
void ImmediateHost::joinWorkers()
{
    for (std::thread& worker : m_workers)
        worker.join();
    m_workers.clear();
}

// No thread is started: the task has finished by the time this returns.
void ImmediateHost::createBackgroundThread(PhotoEditorActionId task, double a, double b)
{
    PhotoEditorImpl::sharedInstance()->performAction(task, a, b);
}

void ImmediateHost::createBackgroundThreadWithGLContext(PhotoEditorActionId task, PhotoEditorActionId done, double a,
                                                        double b, double c, double d)
{
    PhotoEditorImpl* editor = PhotoEditorImpl::sharedInstance();
    editor->performAction(task, a, b);
    // An id of zero means that no action follows; any other runs after the task, with c and d as
    // its arguments.
    if (done != static_cast<PhotoEditorActionId>(0))
        editor->performAction(done, c, d);
}

double ImmediateHost::performUIAction(PhotoEditorActionId id, double a, double b)
{
    if (id == PhotoEditorActionId::KStartEffectsPreprocess) {
        // Counted before the thread exists, so preparing() cannot report idle between the launch
        // and the start of the work.
        ++m_preparing;
        // The capture builds the bound work on the calling thread; only running it happens on the
        // worker.
        m_workers.emplace_back(
            [this, run = editortest::boundWork(*PhotoEditorImpl::sharedInstance(), PhotoEditorActionId::KRunEffectsPreprocess)] {
                run();
                --m_preparing;
            });
    }
    return TestHost::performUIAction(id, a, b);
}

std::optional<std::vector<std::uint8_t>> ImmediateHost::loadBundleFile(const std::string& name)
{
    return base::readFile(resources::bundleDirectory() / name, kLargestBundleFile);
}

GLuint ImmediateHost::loadTexture(const std::string& name, int& width, int& height, int pixelSize, bool powerOfTwo)
{
    return TextureManager::CreateTextureByName(name, 0, pixelSize, &width, &height, powerOfTwo, true);
}

// The fixture.

DragFixture::DragFixture(const char* name) : m_folder(name) {}

DragFixture::~DragFixture()
{
    // Unless load() got as far as connecting the editor, there is nothing to undo.
    if (!m_installed)
        return;
    // Workers run work bound to the editor, so they must end before the tool is left and the
    // instance destroyed.
    if (m_host)
        m_host->joinWorkers();
    {
        const GLLock::Scope gl;
        m_editor->switchToMenu(PhotoEditorMenuType::KDesktop, false);
    }
    m_services.remove();
    PhotoEditorImpl::destroyInstance();
}

bool DragFixture::load(const TilePixel& pixel, int width, int height)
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
    // Set once the editor is connected; the early returns above leave it false, and the destructor
    // then leaves the editor alone.
    m_installed = true;
    {
        const GLLock::Scope gl;
        std::unique_ptr<ImageSplit> provided = paintedTiles(width, height, pixel);
        m_editor->onNewImageLoaded(provided.get());
        provided->clearIds();
        m_editor->fitImage(m_editor->getCurrentLayer());
        // Repeats until the position has settled, so that no leftover movement runs into the
        // measured frames.
        while (m_editor->settleImagePosition(0)) {
        }
    }
    drawFrame();
    return true;
}

bool DragFixture::open(PhotoEditorMenuType menu)
{
    return load(greyRamp) && switchTo(menu);
}

bool DragFixture::switchTo(PhotoEditorMenuType menu)
{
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

ImageSplit& DragFixture::photo() { return *m_editor->getLayerArray()->getLayer(0)->getImageSplit(); }

void DragFixture::bindScreen() { m_screen->bind(); }

void DragFixture::drawFrame()
{
    m_screen->bind();
    m_editor->draw();
    // The window finishes every frame before it presents it: without that the
    // rasterizer may drop a frame that the next one covers.
    glFinish();
}

void DragFixture::finishPreparation()
{
    // Keeps the editor's idle work going while the worker runs. The count drops just before the
    // thread itself ends, hence the join, and the last onIdle() handles whatever arrived after the
    // final pass.
    while (m_host->preparing()) {
        m_editor->onIdle();
        std::this_thread::yield();
    }
    m_host->joinWorkers();
    m_editor->onIdle();
}

// Needs at least one point. The clock jumps a whole second before and after, setting the stroke
// apart from other touches.
void DragFixture::stroke(const std::vector<std::pair<int, int>>& points)
{
    m_editor->m_time += 1;
    m_editor->touch(points[0].first, points[0].second, TouchPhase::KBegan, 1);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const auto [x0, y0] = points[i - 1];
        const auto [x1, y1] = points[i];
        for (int s = 1; s <= 8; ++s) {
            m_editor->m_time += 0.02;
            // Multiplying before dividing keeps the integer steps: for a distance of 100, the
            // third gives 300 / 8 = 37, and the eighth lands exactly on the point.
            m_editor->touch(x0 + (x1 - x0) * s / 8, y0 + (y1 - y0) * s / 8, TouchPhase::KMoved, 1);
        }
    }
    m_editor->touch(points.back().first, points.back().second, TouchPhase::KEnded, 1);
    m_editor->m_time += 1;
    drawFrame();
}

// The result covers kMoves frames, not one. The step number runs on across the repeats, so a run
// continues where the last one stopped.
double DragFixture::framesTime(const std::function<void(int)>& move)
{
    int step = 0;
    return bestTime(kRepeats, [&] {
        for (int m = 0; m < kMoves; ++m) {
            move(step++);
            drawFrame();
        }
    });
}

// One touch is held down through all repeats; its press and release, with their frames, stay
// outside the timing.
double DragFixture::dragTime(int x, int y, int step)
{
    m_editor->m_time += 1;
    m_editor->touch(x, y, TouchPhase::KBegan, 1);
    drawFrame();
    int moved = 0;
    int direction = 1;
    const double time = framesTime([&](int) {
        moved += direction * step;
        // Turns back after passing 20 steps either way. With a step of 6 the offset climbs to 126,
        // reverses and falls to -126, so the drag stays near its start however many frames are
        // run.
        if (moved > 20 * step || moved < -20 * step)
            direction = -direction;
        m_editor->m_time += 0.01;
        m_editor->touch(x + moved, y, TouchPhase::KMoved, 1);
    });
    m_editor->touch(x + moved, y, TouchPhase::KEnded, 1);
    drawFrame();
    return time;
}

double DragFixture::bareFrameTime(int passes)
{
    const ImageSplit& shown = photo();
    std::vector<GLuint> tiles(shown.m_texture_arr.begin(), shown.m_texture_arr.begin() + shown.m_num_w * shown.m_num_h);
    std::vector<float> vertices;
    std::vector<std::int32_t> coords;
    // The quads are worked out once, before timing, so the floor holds drawing alone.
    tileQuadsOnScreen(*m_editor, shown, kScreenWidth, kScreenHeight, vertices, coords);
    const GLLock::Scope gl;
    m_screen->bind();
    return bestTime(kRepeats, [&] {
        // The same number of frames as framesTime() draws, each also ended by glFinish(), so the
        // two times compare directly.
        for (int f = 0; f < kMoves; ++f) {
            glClear(GL_COLOR_BUFFER_BIT);
            for (int p = 0; p < passes; ++p)
                bareTextureQuads(tiles, vertices, coords);
            glFinish();
        }
    });
}

}  // namespace bench
