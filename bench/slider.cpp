// A Tone & Color slider dragged over a fitted 24-megapixel photo: each step
// of the drag moves the slider's value and draws the frame it asks for, with
// the photo adjusted live (every adjustment on, so the heaviest program
// runs). Against the bare GL loop drawing the same tiles where they stand.

#include "bench.h"
#include "floors.h"
#include "gl_target.h"

#include "app/editor_services.h"
#include "base/files.h"
#include "menus/adjust_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/photo_editor_menu_type.h"
#include "opengl/photoeditor/tools/adjust/adjust_photo_editor_tool.h"
#include "opengl/support/bundle_resources.h"
#include "opengl/support/editor_host.h"
#include "resources/bundle.h"
#include "resources/texture_manager.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kScreenWidth = 1440;
constexpr int kScreenHeight = 900;
constexpr int kPictureWidth = 6000;
constexpr int kPictureHeight = 4000;
constexpr int kSteps = 10;
constexpr int kRepeats = 9;

/// The shell's side that Tone & Color needs: its list, its look-up
/// pictures and the preparation on a worker.
class SliderHost final : public editortest::TestHost {
public:
    using TestHost::TestHost;
    ~SliderHost() override
    {
        if (worker.joinable())
            worker.join();
    }
    double performUIAction(PhotoEditorActionId id, double a, double b) override
    {
        if (id == PhotoEditorActionId::KStartEffectsPreprocess && editor) {
            if (worker.joinable())
                worker.join();
            worker = std::thread([this] { editor->performAction(PhotoEditorActionId::KRunEffectsPreprocess, 0, 0); });
        }
        return TestHost::performUIAction(id, a, b);
    }
    std::optional<std::vector<std::uint8_t>> loadBundleFile(const std::string& name) override
    {
        return base::readFile(resources::bundleDirectory() / name, 1 << 20);
    }
    GLuint loadTexture(const std::string& name, int& width, int& height, int pixelSize, bool powerOfTwo) override
    {
        return TextureManager::CreateTextureByName(name, 0, pixelSize, &width, &height, powerOfTwo, true);
    }

    PhotoEditor* editor = nullptr;
    std::thread worker;
};

/// A photo of tiles of a few colours with ramps, as a provider hands it over.
std::unique_ptr<ImageSplit> photoTiles()
{
    auto split = std::make_unique<ImageSplit>(kPictureWidth, kPictureHeight, ImageSplit::kTileSide);
    const int side = split->m_tex_size;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * side * 4);
    for (int i = 0; i < split->m_num_w * split->m_num_h; ++i) {
        for (std::size_t p = 0; p < pixels.size(); p += 4) {
            const auto ramp = static_cast<std::uint8_t>((p / 4) % side / 4);
            pixels[p] = static_cast<std::uint8_t>(60 + i % 7 * 20 + ramp / 2);
            pixels[p + 1] = static_cast<std::uint8_t>(40 + ramp);
            pixels[p + 2] = static_cast<std::uint8_t>(180 - ramp / 2);
            pixels[p + 3] = 255;
        }
        split->m_texture_arr[i] = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, pixels.data(), side, side, 4, 0);
    }
    return split;
}

std::vector<bench::Figure> sliderFigures()
{
    const std::unique_ptr<bench::GLTarget> screen = bench::GLTarget::create(kScreenWidth, kScreenHeight);
    if (!screen)
        return {};
    gltest::installBundleResources();

    const bench::ScratchFolder folder("slider");
    UndoDataManager store(folder.path());
    if (!store.setActiveSession(1, SessionActivation::KCreate))
        return {};
    SliderHost host(store);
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
    auto drawFrame = [&] {
        screen->bind();
        editor->draw();
    };
    drawFrame();
    AdjustPhotoEditorTool* tool = nullptr;
    {
        const GLLock::Scope gl;
        if (editor->switchToMenu(PhotoEditorMenuType::KToneAndColor, true)) {
            tool = dynamic_cast<AdjustPhotoEditorTool*>(editor->getCurrentTool());
            editor->fitImage(editor->getCurrentLayer());
            while (editor->settleImagePosition(0)) {
            }
        }
    }
    auto* menu = tool ? dynamic_cast<AdjustPhotoEditorGLMenu*>(tool->getGLMenu()) : nullptr;
    if (!menu || menu->controls().size() < KAdjustParamCount) {
        std::fprintf(stderr, "slider: Tone & Color did not start with its sliders\n");
        return {};
    }
    while (!tool->isPreprocessingDone() || tool->isBusy()) {
        editor->onIdle();
        std::this_thread::yield();
    }
    if (host.worker.joinable())
        host.worker.join();
    // Every adjustment away from its default.
    {
        const GLLock::Scope gl;
        const float values[KAdjustParamCount] = {0.7f, 0.3f, 0.4f, 0.6f, 0.6f, 0.6f, 0.55f, 0.5f};
        for (int i = 0; i < KAdjustParamCount; ++i)
            menu->controls()[static_cast<size_t>(i)]->setValue(values[i]);
    }
    drawFrame();

    // Ours: the brightness slider moves a step, the editor draws the frame.
    GLSliderButton* brightness = menu->controls()[KBrightness];
    int step = 0;
    const double ours = bench::bestTime(kRepeats, [&] {
        for (int s = 0; s < kSteps; ++s) {
            {
                const GLLock::Scope gl;
                brightness->setValue(step++ % 2 == 0 ? 0.58 : 0.52);
            }
            drawFrame();
        }
        glFinish();
    });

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
            for (int f = 0; f < kSteps; ++f) {
                glClear(GL_COLOR_BUFFER_BIT);
                bench::bareTextureQuads(tiles, vertices, coords);
            }
            glFinish();
        });
    }
    figures.push_back({"slider_tone_drag_24mp_fitted_1440x900", ours, floor, 2.5});

    {
        const GLLock::Scope gl;
        editor->switchToMenu(PhotoEditorMenuType::KDesktop, false);
    }
    services.remove();
    PhotoEditorImpl::destroyInstance();
    return figures;
}

}  // namespace

BRELVO_BENCH("slider", sliderFigures);
