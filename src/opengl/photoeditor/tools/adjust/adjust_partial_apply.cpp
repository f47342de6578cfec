// The Tone & Color tool's side of partial application: the mask modes and
// settings of its menu, the touches that edit the mask, and the reset
// button. The masks themselves are `PartialApplyMasks`; the tool forwards.

#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/tools/adjust/adjust_photo_editor_tool.h"
#include "opengl/toolsutil/effects/adjust_preprocessed_data.h"

using enum PhotoEditorActionId;

namespace {

/// The reset button looks at the adjustments on their tab, at the mask on
/// the partial-apply tab.
constexpr int kMaskTab = 0;
constexpr int kAdjustmentsTab = 1;

}  // namespace

void AdjustPhotoEditorTool::setPartialApplyMode(int index)
{
    if (!m_masks)
        return;
    m_masks->setMode(index);
    applyBrushOverlay();
    if (m_data)
        m_data->maskType = m_masks->maskType();
    m_maskChanged = true;
    updateResetButton();
    setNeedsRedraw();
}

void AdjustPhotoEditorTool::onPartialApplyControlPressed(const std::string& controlName)
{
    if (m_masks)
        m_masks->parameterChanged(controlName);
    applyBrushOverlay();
    m_maskChanged = true;
    // Inverting an empty painted mask makes it cover the whole photo: Apply
    // and Reset follow the mask's settings.
    setApplyButton(applyMakesSense());
    updateResetButton();
    setNeedsRedraw();
}

void AdjustPhotoEditorTool::onPartialApplyControlReleased()
{
    if (m_masks)
        m_masks->parameterCommitted();
    setApplyButton(applyMakesSense());
    updateResetButton();
}

void AdjustPhotoEditorTool::rebuildMaskedPreview()
{
    if (m_glMenu)
        selectItem(m_selectedItem);
}

void AdjustPhotoEditorTool::commitMaskChange() { commitIfChanged(); }

void AdjustPhotoEditorTool::requestMaskRedraw()
{
    m_cacheDirty = true;
    setNeedsRedraw();
}

void AdjustPhotoEditorTool::setMaskCenterColor(const float rgba[4])
{
    if (!m_data)
        return;
    for (size_t i = 0; i < 4; ++i)
        m_data->centerColor[i] = rgba[i];
}

void AdjustPhotoEditorTool::setMaskHistogram(GLuint texture, int width, int height)
{
    if (!m_data)
        return;
    m_data->histogramTexture = texture;
    m_data->histogramWidth = width;
    m_data->histogramHeight = height;
}

bool AdjustPhotoEditorTool::applyMakesSense() const
{
    return !isMenuAtDefaults() && (!m_masks || m_masks->canApply());
}

void AdjustPhotoEditorTool::updateResetButton()
{
    if (!m_editor)
        return;
    bool shown = false;
    if (m_resetOverride)
        shown = false;
    else if (m_tabMode == kAdjustmentsTab)
        shown = !isMenuAtDefaults();
    else if (m_tabMode == kMaskTab && m_masks) {
        if (m_masks->isBrushType())
            setApplyButton(applyMakesSense());
        shown = m_masks->isModified();
    }
    m_editor->performAction(KSetResetButtonVisibility, shown ? 1 : 0, 1.0);
}

void AdjustPhotoEditorTool::resetMask()
{
    if (m_tabMode == kMaskTab && m_masks)
        m_masks->resetMask();
    else if (m_tabMode == kAdjustmentsTab && m_glMenu)
        m_glMenu->resetToDefaults();
    if (m_masks)
        m_masks->invalidate();
    updateResetButton();
}

// Touches.

void AdjustPhotoEditorTool::beginGesture(int touchId)
{
    setDrawing(false);
    m_maskTookTouch = false;
    if (m_masks && m_masks->maskType() != KSolidMask) {
        TouchSnapshot touch = maskTouchSnapshot(*m_masks, touchId);
        m_maskTookTouch = m_masks->touchBegan(touch);
    }
    if (!m_maskTookTouch)
        PhotoEditorToolCommon::beginGesture(touchId);
    m_maskChanged = true;
    m_touchPhase = 1;
}

void AdjustPhotoEditorTool::processPinch(int touchId)
{
    bool took = false;
    if (m_masks && m_masks->maskType() != KSolidMask) {
        TouchSnapshot touch = maskTouchSnapshot(*m_masks, touchId);
        took = m_masks->touchMoved(touch);
        if (took && m_masks->isBrushType())
            setDrawing(true);
    }
    if (!took) {
        if (m_masks)
            m_masks->viewChanging();
        PhotoEditorToolCommon::processPinch(touchId);
    }
    m_maskChanged = true;
    m_touchPhase = 2;
}

void AdjustPhotoEditorTool::endGesture(int touchId)
{
    // The whole image counts as used too: the masks hear only the others' touches.
    if (m_masks && m_masks->maskType() == KSolidMask)
        m_masks->noteUsage();
    if (m_masks && m_masks->maskType() != KSolidMask) {
        TouchSnapshot touch = maskTouchSnapshot(*m_masks, touchId);
        m_masks->touchEnded(touch);
        m_masks->viewChanged();
    }
    setDrawing(false);
    if (m_maskTookTouch)
        applyItem();
    m_maskTookTouch = false;
    PhotoEditorToolCommon::endGesture(touchId);
    if (m_firstTouch.id == -1 || m_secondTouch.id == -1)
        m_cacheDirty = true;
    updateResetButton();
    m_touchPhase = 3;
}

void AdjustPhotoEditorTool::onSingleTap()
{
    if (m_masks)
        m_masks->singleTap();
    m_maskChanged = true;
    setNeedsRedraw();
}

void AdjustPhotoEditorTool::toggleZoomFit()
{
    if (m_masks)
        m_masks->doubleTap();
    PhotoEditorToolCommon::toggleZoomFit();
}

bool AdjustPhotoEditorTool::isLoupeVisible()
{
    return PhotoEditorToolCommon::isLoupeVisible() && m_masks && m_masks->isBrushType() && loupeSquareOverlapsImage();
}
