// The Retouch tool's marking side: the marking mode, the lasso, brush and
// eraser strokes that mark the object into the alpha of the layer's tiles,
// the refinement of the mark to the object's edges with its marks-only
// commit, and clearing the mark, from the photo or in place in one tile.

#include "opengl/photoeditor/tools/retouch/retouch_marking.h"

#include "algorithms/c_image.h"
#include "algorithms/grab_cut.h"
#include "algorithms/work_regions.h"
#include "base/log.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/textures_renderer.h"
#include "opengl/photoeditor/tools/picture_marks.h"
#include "opengl/photoeditor/tools/retouch/retouch_photo_editor_tool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

using enum PhotoEditorActionId;
using retouchmarking::failureOf;
using retouchmarking::kNotEnoughMemory;
using retouchmarking::kSelectionPanel;
using retouchmarking::kUnreadable;

namespace {

constexpr int kMarkedAlpha = 128;
constexpr int kUnmarkedAlpha = 255;
constexpr double kRefinementCommitFrom = 0.3;
constexpr double kRefinementReadProgress = 0.01;

}  // namespace

// The marking mode.

void RetouchPhotoEditorTool::restoreMarkingMode()
{
    if (m_activeTool != KRetouchPan) {
        // The ring keeps the size of the mode it lights, to give it back
        // when it opens again.
        if (m_glMenu)
            m_glMenu->performAction(static_cast<int>(KActiveToolChanged), m_activeTool,
                                    static_cast<int>(m_brushSize));
        return;
    }
    // Written while the ring was closed, the tool had no marking mode; the
    // ring comes back open, and an open ring marks: with the lasso, as a
    // fresh tool starts.
    setActiveTool(KRetouchLasso, 0);
}

// Switches the marking tool and drops an unfinished lasso. With tool and size unchanged it returns
// before that, so the lasso survives, but choosing the lasso closes the menu's panel even then.
void RetouchPhotoEditorTool::setActiveTool(int tool, int size)
{
    if (tool == KRetouchLasso && m_glMenu)
        m_glMenu->performAction(static_cast<int>(KClosePanel), 65535, 0);
    if (tool == m_activeTool && size == static_cast<int>(m_brushSize))
        return;
    m_activeTool = tool;
    updateBrushRadius(size);
    m_lasso.clear();
    m_userInterface->performUIAction(KActiveToolChanged, tool, m_brushSize);
    if (m_glMenu)
        m_glMenu->performAction(static_cast<int>(KActiveToolChanged), tool, size);
    setNeedsRedraw();
}

// Strokes.

void RetouchPhotoEditorTool::beginGesture(int touchId)
{
    const bool both = m_firstTouch.id != -1 && m_secondTouch.id != -1;
    if (both) {
        setDrawing(false);
    } else if (m_activeTool == KRetouchBrush || m_activeTool == KRetouchEraser) {
        setDrawing(true);
    } else if (m_activeTool == KRetouchLasso) {
        // Kept apart from the lasso itself, which records nothing until the first move hands this
        // start to extend().
        m_lassoStartX = m_firstTouch.image.x;
        m_lassoStartY = m_firstTouch.image.y;
        setDrawing(true);
    }
    if (touchId == m_firstTouch.id && m_secondTouch.id == -1) {
        // Only a finger that is down alone starts a new stroke. A second finger leaves
        // m_strokeDrawn as it is, so what the first one drew still counts when the gesture ends.
        m_strokeDrawn = false;
        m_strokeBecamePan = false;
    } else if (m_lasso.recorded() == 0) {
        // Two fingers before any lasso point is recorded mean a pan, and processPinch() then stops
        // marking. A lasso already begun is not turned into one.
        m_strokeBecamePan = true;
    }
    PhotoEditorToolCommon::beginGesture(touchId);
}

// Takes one move of a finger. Moves with two fingers down, or of a finger other than the first, go
// straight to the base class; otherwise the active tool marks the stretch from the previous
// position to this one, and the base class handles the move afterwards.
void RetouchPhotoEditorTool::processPinch(int touchId)
{
    if (touchId != m_firstTouch.id || touchId == -1 || m_secondTouch.id != -1) {
        PhotoEditorToolCommon::processPinch(touchId);
        return;
    }
    if (m_strokeBecamePan) {
        // The base class has to see the pan tool during this call; the user's tool is put back
        // straight after, so the ring and the next stroke keep it.
        const int tool = m_activeTool;
        m_activeTool = KRetouchPan;
        PhotoEditorToolCommon::processPinch(touchId);
        m_activeTool = tool;
        return;
    }
    m_strokeDrawn = true;
    if (m_activeTool == KRetouchPan) {
        PhotoEditorToolCommon::processPinch(touchId);
        return;
    }
    if (!checkFreeSpaceForDrawing())
        return;
    const int x = static_cast<int>(m_firstTouch.image.x);
    const int y = static_cast<int>(m_firstTouch.image.y);
    const int px = static_cast<int>(m_firstTouch.previousImage.x);
    const int py = static_cast<int>(m_firstTouch.previousImage.y);
    if (m_activeTool == KRetouchEraser) {
        picturemarks::drawCapsule(*m_imageSplit, x, y, px, py, getBrushSizeInImage(), kUnmarkedAlpha);
    } else if (m_activeTool == KRetouchBrush) {
        paintBrushSegment(x, y, px, py);
    } else if (m_activeTool == KRetouchLasso) {
        addLassoPoint(x, y);
    }
    PhotoEditorToolCommon::processPinch(touchId);
}

void RetouchPhotoEditorTool::paintBrushSegment(int x, int y, int px, int py)
{
    const int r = getBrushSizeInImage();
    const int w = imageWidth();
    const int h = imageHeight();
    // The selection box must cover the whole capsule, yet stay within the picture. With x = 10, px
    // = 20, r = 5 and a wide picture it spans 4 to 25, one pixel more on the low side. The capsule
    // itself is drawn from the unclamped points.
    m_state.growSelection(std::max(std::min(x, px) - r - 1, 0), std::max(std::min(y, py) - r - 1, 0),
                          std::min(std::max(x, px) + r, w - 1), std::min(std::max(y, py) + r, h - 1));
    picturemarks::drawCapsule(*m_imageSplit, x, y, px, py, r, kMarkedAlpha);
}

void RetouchPhotoEditorTool::addLassoPoint(int x, int y)
{
    // Unlike the brush, the lasso also grows the outline box, from which refinementRegion() takes
    // its area. Alpha is untouched until endGesture() fills the closed shape.
    m_lasso.extend(m_lassoStartX, m_lassoStartY, x, y, imageWidth(), imageHeight(), [this](int px, int py) {
        m_state.growSelection(px, py, px, py);
        m_state.growOutline(px, py);
    });
}

void RetouchPhotoEditorTool::fillLasso()
{
    picturemarks::fillLasso(*m_imageSplit, m_lasso, kMarkedAlpha);
    m_usageParameters["Lasso_Used"] = true;
}

// Ends a touch: fills the lasso, lets the base class handle the lift, then decides whether a
// stroke was made and either starts the removal or commits the marks. The fill must come before
// the lasso is cleared, and the commit after the fill.
void RetouchPhotoEditorTool::endGesture(int touchId)
{
    if (m_state.hasSelection() && m_firstSelectionPending) {
        m_firstSelectionPending = false;
        m_userInterface->onRetouchSingleTap(false);
    }
    // A single recorded point encloses nothing, so a mere tap fills no area.
    if (m_activeTool == KRetouchLasso && m_lasso.recorded() >= 2)
        fillLasso();
    m_lasso.clear();
    PhotoEditorToolCommon::endGesture(touchId);

    const bool both = m_firstTouch.id != -1 && m_secondTouch.id != -1;
    const bool marking =
        m_activeTool == KRetouchLasso || m_activeTool == KRetouchBrush || m_activeTool == KRetouchEraser;
    if (!both) {
        if (marking)
            showSelectionPanel(m_state.hasSelection());
        m_strokeBecamePan = false;
        setDrawing(false);
    }
    bool strokeMade = false;
    if (m_activeTool != KRetouchPan && m_strokeDrawn) {
        strokeMade = true;
        if (m_activeTool == KRetouchEraser)
            m_usageParameters["Eraser_Used"] = true;
        else if (m_activeTool == KRetouchBrush)
            m_usageParameters["Brush_Used"] = true;
        // The eraser does not grow the selection, so erasing on an unmarked photo ends here: the
        // boxes are reset and no stroke is counted, which leaves nothing to commit.
        if (!m_state.hasSelection()) {
            m_state.resetSelection(imageWidth(), imageHeight());
            m_state.resetOutline();
            strokeMade = false;
        }
    }
    // Cleared so that lifting the other finger does not count the same stroke again.
    m_strokeDrawn = false;
    // In this mode the marks are not committed here in any case. Removal starts only after a lasso
    // or brush stroke that left a selection, with at most one finger still down and enough space.
    if (m_removeAtStrokeEnd) {
        if ((m_activeTool == KRetouchLasso || m_activeTool == KRetouchBrush) && !both && strokeMade &&
            checkFreeSpaceForImage())
            startAutomaticRemoval();
        return;
    }
    if (strokeMade) {
        setApplyButton(false);
        m_state.apply_visible = false;
        commitMarks();
    }
}

void RetouchPhotoEditorTool::showSelectionPanel(bool shown)
{
    if (m_glMenu)
        m_glMenu->performAction(static_cast<int>(shown ? KShowPanel : KClosePanel), kSelectionPanel, 0);
    m_state.panel_shown = shown;
    m_showSelectionPanel = shown;
}

// The refinement.

base::IntRect RetouchPhotoEditorTool::refinementRegion() const
{
    return algorithms::refinementRegion(m_state.outlineBox(), {imageWidth(), imageHeight()});
}

// Reads the marked region from the tiles' files into m_region and refines its alpha there;
// finishRefinement() writes it back. On false, m_outcome holds the reason, which
// finishRefinement() turns into the message.
bool RetouchPhotoEditorTool::optimizeSelection()
{
    m_processing = true;
    m_processingKind = Processing::KRefinement;
    m_selectionOptimised = false;
    m_outcome = RetouchOutcome::KDone;
    m_region.clear();
    cancelRedrawHold();
    GLLock::instance().enableDrawingTryLock();
    {
        const GLLock::Scope gl;
        m_editor->draw();
        // Taken before anything changes, since onScheduledCommitFinished() may restore it to start
        // the transition from the old picture.
        saveScreenSnapshot();
    }
    // Without a lasso outline, as after brush strokes alone, the whole selection box stands in for
    // it.
    if (!m_state.hasOutline()) {
        m_state.outline_min_x = m_state.retouch_min_x;
        m_state.outline_min_y = m_state.retouch_min_y;
        m_state.outline_max_x = m_state.retouch_max_x;
        m_state.outline_max_y = m_state.retouch_max_y;
    }
    m_regionRect = refinementRegion();
    if (m_regionRect.width <= 0 || m_regionRect.height <= 0) {
        m_outcome = RetouchOutcome::KNothingMarked;
        return false;
    }
    // The words read and their copy in m_region exist together, four bytes a pixel each: a 1000 ×
    // 1000 region needs 8,000,000. Starting with 8.0 keeps the product out of int range trouble.
    const double needed = 8.0 * m_regionRect.width * m_regionRect.height;
    if (needed > m_userInterface->getAvailableMemory()) {
        {
            const GLLock::Scope gl;
            m_editor->onMemoryWarning();
        }
        // Asked again because the memory warning may have released some. Textures are given up
        // only if their bytes would cover the shortfall; otherwise the refinement stops here.
        const double available = m_userInterface->getAvailableMemory();
        if (needed > available) {
            if (available + m_imageSplit->getTextureBytes() <= needed) {
                BRELVO_ERROR("%s", kNotEnoughMemory);
                m_outcome = RetouchOutcome::KOutOfMemory;
                return false;
            }
            const GLLock::Scope gl;
            // The argument is an int, so larger needs are capped: 20,000 × 20,000 pixels would ask
            // for 3,200,000,000.
            freeTextureMemory(static_cast<int>(std::min(needed, 2147483647.0)));
        }
    }
    // The far corner is inclusive, hence the minus one. With x = 100, width 50 and a picture start
    // of 1, the columns are 101 to 150.
    const float rect[4] = {float(m_regionRect.x + m_imageSplit->m_image_startx),
                           float(m_regionRect.y + m_imageSplit->m_image_starty),
                           float(m_regionRect.right() - 1 + m_imageSplit->m_image_startx),
                           float(m_regionRect.bottom() - 1 + m_imageSplit->m_image_starty)};
    int w = 0;
    int h = 0;
    std::vector<std::uint32_t> words;
    try {
        words = m_imageSplit->readRectFromFiles(rect, &w, &h, false, -1);
    } catch (const std::bad_alloc&) {
        BRELVO_ERROR("%s", kNotEnoughMemory);
        m_outcome = RetouchOutcome::KOutOfMemory;
        return false;
    }
    // A size other than the one asked for would not match the rectangle written back later, so it
    // counts as unreadable.
    if (w != m_regionRect.width || h != m_regionRect.height) {
        BRELVO_ERROR("%s", kUnreadable);
        m_outcome = RetouchOutcome::KUnreadable;
        return false;
    }
    m_userInterface->performUIAction(KReportProgress, kRefinementReadProgress, 0);
    m_region.resize(words.size() * 4);
    std::memcpy(m_region.data(), words.data(), m_region.size());
    CImage image(m_region.data(), w, h, false);
    optimizeSelectionWithGrabCut(image, progressJob(kRefinementReadProgress, 1, KSelectionRefinementSeed));
    // Set only once the refinement has run; finishRefinement() and onScheduledCommitFinished()
    // both go by it.
    m_selectionOptimised = true;
    return true;
}

void RetouchPhotoEditorTool::finishRefinement()
{
    if (!m_selectionOptimised || m_region.empty()) {
        restartFrames();
        endWithoutChange(retouchMessage(failureOf(m_outcome), true));
        return;
    }
    // Textures may have been given up for memory before the read, so they are brought back before
    // the region is written into the tiles.
    m_imageSplit->loadMissingTextures(0, 0);
    m_imageSplit->writeRect(m_region.data(), m_regionRect.x + m_imageSplit->m_image_startx,
                            m_regionRect.y + m_imageSplit->m_image_starty, m_regionRect.width, m_regionRect.height, 0,
                            false, nullptr, false);
    m_region.clear();
    m_region.shrink_to_fit();
    // A later refinement then starts from a new lasso's outline, or from the selection box if
    // there is none.
    m_state.resetOutline();
    // The region was read back from the tiles' files and the refinement
    // changes only its alpha: the colours written back are the ones the
    // files hold, so the step is one of marks. (A tile whose last step could
    // not be written differs from its file; the queue then records the step
    // whole.)
    scheduleCommit(kRefinementCommitFrom, 1.0, true);
    setNeedsRedraw();
}

void RetouchPhotoEditorTool::onScheduledCommitFinished()
{
    restartFrames();
    // The flag tells a refinement's commit from others. It is cleared here so that the next commit
    // is not taken for a refinement.
    if (m_selectionOptimised) {
        m_selectionOptimised = false;
        if (m_userInterface->shouldRestoreSnapshot()) {
            restoreScreenSnapshot();
            startTransition();
        } else {
            m_userInterface->onFinishAnimation();
        }
    } else {
        markTemporaryState();
        m_userInterface->onFinishAnimation();
        setApplyButton(true);
    }
    m_processing = false;
    PhotoEditorToolCommon::onScheduledCommitFinished();
    saveActiveState();
}

// Clearing the mark.

void RetouchPhotoEditorTool::clearSelection()
{
    if (m_state.hasSelection()) {
        // The alpha is filled while the boxes still say something is marked; resetting them first
        // would lose only the record, not the marks.
        TexturesRenderer::fillImageSplitAlpha(m_imageSplit);
        m_state.resetSelection(imageWidth(), imageHeight());
        m_state.resetOutline();
        setNeedsRedraw();
    }
    commitMarks();
}

void RetouchPhotoEditorTool::clearMarksInPlace(int layerIndex, int tileIndex)
{
    ImageSplit* split =
        m_editor->isValidLayerIndex(layerIndex) ? m_editor->getLayer(layerIndex)->getImageSplit() : nullptr;
    if (!split || tileIndex < 0 || tileIndex >= split->tileCount())
        return;
    // A swapped-out tile is read from its file first: only its alpha changes.
    if (split->m_texture_arr[tileIndex] == 0 && split->m_texture_presave_index[tileIndex] != 0)
        split->m_texture_arr[tileIndex] =
            m_editor->loadSquareTextureFromFile(split->m_texture_presave_index[tileIndex], split->m_tex_size);
    const int side = split->m_tex_size - 1;
    // Neighbouring tiles start tex_size - 1 pixels apart. With a tex_size of 256 and four tiles a
    // row, tile 6 is in column 2, row 1, so its corner is (510, 255).
    const int corner[2] = {tileIndex % split->m_num_w * side, tileIndex / split->m_num_w * side};
    TexturesRenderer::fillImageSplitAlphaRect(split, corner, corner);
    // The tile as it is now gets a file of its own, as a commit gives it.
    split->saveTileToFile(tileIndex);
    setNeedsRedraw();
}
