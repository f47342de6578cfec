// Dragging over a fitted 24-megapixel photo, a move and its frame at a time:
// a lifted object, about a ninth of the photo, copied to its own layer and
// dragged by its middle; and Magic Crop's frame, dragged by a corner inside
// the photo.

#include "drag_fixture.h"

#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/tools/magiccrop/magic_crop_photo_editor_tool.h"
#include "opengl/photoeditor/tools/moveme/moveme_photo_editor_tool.h"

#include <cstdio>

namespace {

using F = bench::DragFixture;

/// Screen pixels per move.
constexpr int kMoveStep = 6;
/// How far the crop frame's corner is first taken into the photo: the drag
/// then stays inside it and the canvas is never enlarged.
constexpr int kCornerInset = 200;

std::vector<bench::Figure> objectFigures()
{
    bench::DragFixture fixture;
    if (!fixture.open(PhotoEditorMenuType::KMoveMe)) {
        std::fprintf(stderr, "drag: Move Me did not start\n");
        return {};
    }
    PhotoEditorImpl& editor = fixture.editor();
    const int cx = F::kScreenWidth / 2;
    const int cy = F::kScreenHeight / 2;
    const int r = F::kScreenHeight / 6;
    fixture.stroke({{cx - r, cy - r}, {cx + r, cy - r}, {cx + r, cy + r}, {cx - r, cy + r}, {cx - r, cy - r}});
    {
        const GLLock::Scope gl;
        editor.performAction(PhotoEditorActionId::KSetExtractionMode, 0, 0);
        editor.performAction(PhotoEditorActionId::KSetActiveTool, KMoveMeObject, 0);
    }
    auto* tool = dynamic_cast<MoveMePhotoEditorTool*>(editor.getCurrentTool());
    if (!tool || !tool->object()) {
        std::fprintf(stderr, "drag: no object was lifted\n");
        return {};
    }
    fixture.drawFrame();
    const double ours = fixture.dragTime(cx, cy, kMoveStep);
    return {fixture.figure("drag_moveme_object_24mp_fitted_1440x900", ours)};
}

std::vector<bench::Figure> cropFigures()
{
    bench::DragFixture fixture;
    if (!fixture.open(PhotoEditorMenuType::KMagicCrop)) {
        std::fprintf(stderr, "drag: Magic Crop did not start\n");
        return {};
    }
    PhotoEditorImpl& editor = fixture.editor();
    auto* tool = dynamic_cast<MagicCropPhotoEditorTool*>(editor.getCurrentTool());
    if (!tool) {
        std::fprintf(stderr, "drag: Magic Crop did not start\n");
        return {};
    }
    const auto corner = [&] {
        const TCropState& s = tool->liveState();
        const ViewPoint p = editor.imageToScreenInt(s.crop_maxx, s.crop_maxy);
        return std::pair{static_cast<int>(p.x), static_cast<int>(p.y)};
    };
    const auto [x, y] = corner();
    fixture.stroke({{x, y}, {x - kCornerInset, y - kCornerInset}});
    const auto [ix, iy] = corner();
    if (ix > x - kCornerInset / 2) {
        std::fprintf(stderr, "drag: the crop frame did not follow its corner\n");
        return {};
    }
    const double ours = fixture.dragTime(ix, iy, kMoveStep);
    return {fixture.figure("drag_crop_frame_24mp_fitted_1440x900", ours)};
}

std::vector<bench::Figure> dragFigures()
{
    std::vector<bench::Figure> figures = objectFigures();
    for (bench::Figure& figure : cropFigures())
        figures.push_back(std::move(figure));
    return figures;
}

}  // namespace

BRELVO_BENCH("drag", dragFigures);
