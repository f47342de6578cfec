// A filter applied to a 24-megapixel photo with the Filters tool, as the Apply
// button does it: every tile rendered through the filter at full resolution
// and swapped into the picture, then the history step with its undo copy.
// Several of the heaviest filters are measured and the slowest is reported,
// against the bare copy pass over the same tiles: each tile drawn into a new
// texture and read back.

#include "bench.h"
#include "gl_target.h"

#include "app/editor_services.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/photo_editor_menu_type.h"
#include "opengl/photoeditor/tools/effects/effects_photo_editor_tool.h"
#include "opengl/support/bundle_resources.h"
#include "opengl/support/editor_host.h"
#include "resources/bundle.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using enum PhotoEditorActionId;

constexpr int kScreenWidth = 1440;
constexpr int kScreenHeight = 900;
constexpr int kPictureWidth = 6000;
constexpr int kPictureHeight = 4000;
constexpr int kRepeats = 3;
/// Sketch, Halftone, Hdr, Dramatic, Enhance Edges: the filters with the most
/// work per pixel.
constexpr int kCandidates[] = {6, 13, 14, 19, 24};

/// The shell's side: the preparation on a thread of its own, apply on the
/// caller's thread, which holds the GL context.
class BenchHost final : public editortest::TestHost {
public:
    using TestHost::TestHost;
    ~BenchHost() override
    {
        for (std::thread& t : m_threads)
            t.join();
    }
    double performUIAction(PhotoEditorActionId id, double a, double b) override
    {
        if (id == KStartEffectsPreprocess && editor) {
            ++running;
            m_threads.emplace_back([this] {
                editor->performAction(KRunEffectsPreprocess, 0, 0);
                --running;
            });
            return 0;
        }
        return TestHost::performUIAction(id, a, b);
    }
    void createBackgroundThreadWithGLContext(PhotoEditorActionId task, PhotoEditorActionId done, double a, double b,
                                             double c, double d) override
    {
        editor->performAction(task, a, b);
        editor->performAction(done, c, d);
    }
    std::optional<std::vector<std::uint8_t>> loadBundleFile(const std::string& name) override
    {
        std::ifstream in(resources::bundleDirectory() / name, std::ios::binary);
        if (!in)
            return std::nullopt;
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    PhotoEditor* editor = nullptr;
    std::atomic<int> running{0};

private:
    std::vector<std::thread> m_threads;
};

/// A photo of soft colour ramps, as a provider hands it over.
std::unique_ptr<ImageSplit> photoTiles()
{
    auto split = std::make_unique<ImageSplit>(kPictureWidth, kPictureHeight, ImageSplit::kTileSide);
    const int side = split->m_tex_size;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * side * 4);
    for (int i = 0; i < split->m_num_w * split->m_num_h; ++i) {
        for (std::size_t p = 0; p < pixels.size(); p += 4) {
            const int x = static_cast<int>((p / 4) % side);
            const int y = static_cast<int>((p / 4) / side);
            pixels[p] = static_cast<std::uint8_t>(40 + (x + i * 13) % 180);
            pixels[p + 1] = static_cast<std::uint8_t>(60 + (y + i * 7) % 160);
            pixels[p + 2] = static_cast<std::uint8_t>(90 + (x ^ y) % 100);
            pixels[p + 3] = 255;
        }
        split->m_texture_arr[i] = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, pixels.data(), side, side, 4, 0);
    }
    return split;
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
    const std::unique_ptr<bench::GLTarget> screen = bench::GLTarget::create(kScreenWidth, kScreenHeight);
    if (!screen)
        return {};
    gltest::installBundleResources();

    const bench::ScratchFolder folder("apply");
    UndoDataManager store(folder.path());
    if (!store.setActiveSession(1, SessionActivation::KCreate))
        return {};
    BenchHost host(store);
    editortest::TestDisplay display(kScreenWidth, kScreenHeight);
    PhotoEditorImpl* editor = PhotoEditorImpl::sharedInstance();
    host.editor = editor;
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
    EffectsPhotoEditorTool* tool = nullptr;
    {
        const GLLock::Scope gl;
        screen->bind();
        editor->draw();
        if (editor->switchToMenu(PhotoEditorMenuType::KFilters, true))
            tool = dynamic_cast<EffectsPhotoEditorTool*>(editor->getCurrentTool());
    }
    if (!tool) {
        std::fprintf(stderr, "apply: the Filters tool did not start\n");
        return {};
    }
    const auto finishPreparation = [&] {
        while (host.running > 0) {
            editor->onIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        editor->onIdle();
    };
    finishPreparation();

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

    const ImageSplit& split = *editor->getLayerArray()->getLayer(0)->getImageSplit();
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
    figures.push_back({"apply_slowest_filter_24mp_with_history", slowest, floor, 15.0});

    {
        const GLLock::Scope gl;
        editor->switchToMenu(PhotoEditorMenuType::KDesktop, true);
    }
    services.remove();
    PhotoEditorImpl::destroyInstance();
    return figures;
}

}  // namespace

BRELVO_BENCH("apply", applyFigures);
