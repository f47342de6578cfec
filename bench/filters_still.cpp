// A still Filters frame over a fitted 24-megapixel photo, Black and White
// shown through a linear gradient with its controls, as the window draws it
// while only a menu moves: against the same frame with the plain tiles in
// place of the filter (the preview switched off, as while a finger rests on
// the item's button).

#include "drag_fixture.h"

#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/tools/effects/effects_photo_editor_tool.h"
#include "opengl/toolsutil/masks/partial_apply_options.h"

#include <cstdio>

namespace {

using F = bench::DragFixture;

/// Black and White: every colour changes.
constexpr int kEffect = 23;
/// Frames drawn before the timing, for the gradient to settle.
constexpr int kSettleFrames = 30;

std::vector<bench::Figure> filtersStillFigures()
{
    bench::DragFixture fixture("filters_still");
    if (!fixture.open(PhotoEditorMenuType::KFilters))
        return {};
    PhotoEditorImpl& editor = fixture.editor();
    fixture.finishPreparation();
    EffectsPhotoEditorTool* tool = nullptr;
    {
        const GLLock::Scope gl;
        tool = dynamic_cast<EffectsPhotoEditorTool*>(editor.getCurrentTool());
        if (!tool || !tool->isPrepared())
            return {};
        tool->selectItem(kEffect);
        tool->applyItem();
        tool->setPartialApplyMode(KSingleLinearOption);
    }
    const auto still = [&](int) { editor.m_time += 1.0 / 60; };
    for (int i = 0; i < kSettleFrames; ++i) {
        still(i);
        fixture.drawFrame();
    }
    const int renders = tool->previewCacheRenders();
    const double ours = fixture.framesTime(still);
    if (tool->previewCacheRenders() != renders)
        std::fprintf(stderr, "filters_still: still frames rendered the filter %d times\n",
                     tool->previewCacheRenders() - renders);
    {
        const GLLock::Scope gl;
        tool->selectCategory(false);
    }
    fixture.drawFrame();
    const double plain = fixture.framesTime(still);
    return {{"filters_still_frame_masked", ours, plain, 1.2}};
}

}  // namespace

BRELVO_BENCH("filters_still", filtersStillFigures);
