// Strokes over a fitted 24-megapixel photo, a move event and the frame it
// asks for at a time, as the window delivers them. The Clone Stamp stamps
// the piece into the tiles through the draw buffer; a brush paints its
// segment into the brush layer over the photo. Against the bare GL loop
// drawing the same tiles where they stand on the screen.

#include "drag_fixture.h"

#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/tools/brushes/brushes_photo_editor_tool.h"
#include "opengl/photoeditor/tools/clonestamp/clonestamp_photo_editor_tool.h"

#include <cstdio>

namespace {

using F = bench::DragFixture;

/// Screen pixels per move, and the clone brush radius in screen pixels.
constexpr int kMoveStep = 6;
constexpr int kCloneBrush = 20;
/// A coloured brush of the list (the second item is the eraser).
constexpr int kPaintBrush = 2;

/// A stroke along the middle of the screen, back and forth across its middle third.
double strokeTime(bench::DragFixture& fixture)
{
    PhotoEditorImpl& editor = fixture.editor();
    const int y = F::kScreenHeight / 2;
    int x = F::kScreenWidth / 3;
    editor.m_time += 2;
    editor.touch(x, y, TouchPhase::KBegan, 1);
    fixture.drawFrame();
    int direction = 1;
    const double time = fixture.framesTime([&](int) {
        x += direction * kMoveStep;
        if (x > F::kScreenWidth * 2 / 3 || x < F::kScreenWidth / 3)
            direction = -direction;
        editor.m_time += 0.01;
        editor.touch(x, y, TouchPhase::KMoved, 1);
    });
    editor.touch(x, y, TouchPhase::KEnded, 1);
    return time;
}

std::vector<bench::Figure> cloneFigures()
{
    bench::DragFixture fixture("stroke");
    if (!fixture.open(PhotoEditorMenuType::KClonestamp)) {
        std::fprintf(stderr, "stroke: the Clone Stamp did not start\n");
        return {};
    }
    PhotoEditorImpl& editor = fixture.editor();
    {
        const GLLock::Scope gl;
        editor.performAction(PhotoEditorActionId::KSetActiveTool, KClonestampStamp, kCloneBrush);
    }
    // The source at the left of the photo, the stroke to its right.
    editor.touch(F::kScreenWidth / 5, F::kScreenHeight / 2, TouchPhase::KBegan, 1);
    editor.touch(F::kScreenWidth / 5, F::kScreenHeight / 2, TouchPhase::KEnded, 1);
    const double ours = strokeTime(fixture);
    return {fixture.figure("stroke_clone_move_24mp_fitted_1440x900", ours)};
}

std::vector<bench::Figure> brushFigures()
{
    bench::DragFixture fixture("stroke");
    if (!fixture.open(PhotoEditorMenuType::KBrushes)) {
        std::fprintf(stderr, "stroke: Brushes did not start\n");
        return {};
    }
    auto* tool = dynamic_cast<BrushesPhotoEditorTool*>(fixture.editor().getCurrentTool());
    if (!tool) {
        std::fprintf(stderr, "stroke: Brushes did not start\n");
        return {};
    }
    {
        const GLLock::Scope gl;
        tool->selectItem(kPaintBrush);
    }
    const double ours = strokeTime(fixture);
    return {fixture.figure("stroke_brush_move_24mp_fitted_1440x900", ours)};
}

std::vector<bench::Figure> strokeFigures()
{
    std::vector<bench::Figure> figures = cloneFigures();
    for (bench::Figure& figure : brushFigures())
        figures.push_back(std::move(figure));
    return figures;
}

}  // namespace

BRELVO_BENCH("stroke", strokeFigures);
