// Panning a fitted 24-megapixel photo on the desktop, a frame at a time as the
// window's frame loop draws it (the editor with its desktop tool: cover,
// photo frame, the tile walk and the main menu), against the bare GL loop
// drawing the same tiles where they stand on the screen. Then the canvas is
// left alone: a still canvas must ask for no frame at all.

#include "drag_fixture.h"

#include "opengl/photoeditor/photo_editor_impl.h"

#include <cstdio>

namespace {

using F = bench::DragFixture;

/// How many frame ticks the canvas gets to settle after the last pan.
constexpr int kSettleTicks = 240;
constexpr int kStillTicks = 120;

/// A photo of uniform tiles of a few greys.
void uniformGreys(int tile, int, int, std::uint8_t* rgba)
{
    rgba[0] = rgba[1] = rgba[2] = rgba[3] = static_cast<std::uint8_t>(60 + tile % 7 * 20);
}

std::vector<bench::Figure> frameFigures()
{
    bench::DragFixture fixture("frame");
    if (!fixture.load(uniformGreys))
        return {};
    PhotoEditorImpl& editor = fixture.editor();

    // Ours: the view moves by a few pixels, the editor draws the frame.
    const double ours = fixture.framesTime([&](int frame) {
        const float dx = frame % 2 == 0 ? 3.0f : -3.0f;
        editor.zoomAndPan(dx, 0.0f, F::kScreenWidth / 2.0f, F::kScreenHeight / 2.0f, 1.0f);
    });
    std::vector<bench::Figure> figures{fixture.figure("frame_pan_24mp_fitted_1440x900", ours, 1.5)};

    // Left alone, the canvas settles and then asks for nothing.
    int settledAfter = -1;
    for (int tick = 0; tick < kSettleTicks && settledAfter < 0; ++tick) {
        editor.onIdle();
        if (editor.needsRedraw())
            fixture.drawFrame();
        else
            settledAfter = tick;
    }
    int stillRedraws = 0;
    for (int tick = 0; tick < kStillTicks; ++tick) {
        editor.onIdle();
        if (editor.needsRedraw()) {
            ++stillRedraws;
            fixture.drawFrame();
        }
    }
    if (settledAfter < 0 || stillRedraws > 0)
        std::fprintf(stderr, "frame: a still canvas asked for %d of %d frames\n", stillRedraws, kStillTicks);
    // Passes only at zero: any frame of a still canvas is over the limit.
    figures.push_back({"frame_still_canvas_redraws", double(stillRedraws + (settledAfter < 0 ? 1 : 0)), 1.0, 0.0});
    return figures;
}

}  // namespace

BRELVO_BENCH("frame", frameFigures);
