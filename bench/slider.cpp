// A Tone & Color slider dragged over a fitted 24-megapixel photo: each step
// of the drag moves the slider's value and draws the frame it asks for, with
// the photo adjusted live (every adjustment on, so the heaviest program
// runs). Against the bare GL loop drawing the same tiles where they stand.

#include "drag_fixture.h"

#include "menus/adjust_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/tools/adjust/adjust_photo_editor_tool.h"

#include <cstdio>
#include <thread>

namespace {

/// A photo of tiles of a few colours with ramps.
void colourRamps(int tile, int x, int, std::uint8_t* rgba)
{
    const int ramp = x / 4;
    rgba[0] = static_cast<std::uint8_t>(60 + tile % 7 * 20 + ramp / 2);
    rgba[1] = static_cast<std::uint8_t>(40 + ramp);
    rgba[2] = static_cast<std::uint8_t>(180 - ramp / 2);
    rgba[3] = 255;
}

std::vector<bench::Figure> sliderFigures()
{
    bench::DragFixture fixture("slider");
    if (!fixture.load(colourRamps) || !fixture.switchTo(PhotoEditorMenuType::KToneAndColor)) {
        std::fprintf(stderr, "slider: Tone & Color did not start\n");
        return {};
    }
    auto* tool = dynamic_cast<AdjustPhotoEditorTool*>(fixture.editor().getCurrentTool());
    auto* menu = tool ? dynamic_cast<AdjustPhotoEditorGLMenu*>(tool->getGLMenu()) : nullptr;
    if (!menu || menu->controls().size() < KAdjustParamCount) {
        std::fprintf(stderr, "slider: Tone & Color did not start with its sliders\n");
        return {};
    }
    while (!tool->isPreprocessingDone() || tool->isBusy()) {
        fixture.editor().onIdle();
        std::this_thread::yield();
    }
    fixture.finishPreparation();
    // Every adjustment away from its default.
    {
        const GLLock::Scope gl;
        const float values[KAdjustParamCount] = {0.7f, 0.3f, 0.4f, 0.6f, 0.6f, 0.6f, 0.55f, 0.5f};
        for (int i = 0; i < KAdjustParamCount; ++i)
            menu->controls()[static_cast<size_t>(i)]->setValue(values[i]);
    }
    fixture.drawFrame();

    // Ours: the brightness slider moves a step, the editor draws the frame.
    GLSliderButton* brightness = menu->controls()[KBrightness];
    const double ours = fixture.framesTime([&](int step) {
        const GLLock::Scope gl;
        brightness->setValue(step % 2 == 0 ? 0.58 : 0.52);
    });
    return {fixture.figure("slider_tone_drag_24mp_fitted_1440x900", ours, 2.5)};
}

}  // namespace

BRELVO_BENCH("slider", sliderFigures);
