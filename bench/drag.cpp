// Dragging a lifted object over a fitted 24-megapixel photo: the object,
// about a ninth of the photo, is copied to its own layer and then dragged
// by its middle, a move and its frame at a time.

#include "drag_fixture.h"

#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/tools/moveme/moveme_photo_editor_tool.h"

#include <cstdio>

namespace {

std::vector<bench::Figure> dragFigures()
{
    using F = bench::DragFixture;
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
    const double ours = fixture.dragTime(cx, cy, 6);
    return {fixture.figure("drag_moveme_object_24mp_fitted_1440x900", ours)};
}

}  // namespace

BRELVO_BENCH("drag", dragFigures);
