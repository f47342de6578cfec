// The Tone & Color tool's side of partial application: the masks' set-up
// and their place in the tool's state, the mask modes and settings of its
// menu, the painted mask's overlay, the live frames while a gradient moves,
// the touches that edit the mask, and the reset button. The masks
// themselves are `PartialApplyMasks`; the tool forwards.

#include "opengl/photoeditor/tools/adjust/adjust_partial_apply.h"

#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/tools/adjust/adjust_photo_editor_tool.h"
#include "opengl/toolsutil/effects/adjust_preprocessed_data.h"

#include <algorithm>

using enum PhotoEditorActionId;

namespace {

/// The reset button looks at the adjustments on their tab, at the mask on
/// the partial-apply tab.
constexpr int kMaskTab = 0;
constexpr int kAdjustmentsTab = 1;
/// Where the mask type and its settings begin in "adjust_params": after the
/// eight adjustments.
constexpr std::size_t kMaskSettingsAt = KAdjustParamCount;

}  // namespace

void recordMasks(TAdjustToolState& record, const PartialApplyMasks& masks, const AdjustTouchManager& touches)
{
    const int type = masks.maskType();
    const PartialApplyMasks::State state = masks.state();
    // After the adjustments the mask type and its settings.
    record.adjust_params.insert(record.adjust_params.end(), state.settings.begin(), state.settings.end());
    record.angle = touches.angle;
    record.shift_x = touches.centerX;
    record.shift_y = touches.centerY;
    record.length = touches.width;
    record.dxdy_x = touches.radiusX;
    record.dxdy_y = touches.radiusY;
    record.transform = touches.transform;
    record.brush_state_id = state.brushHistory;
    record.brush_first_object_id = state.brushClearIndex;
    record.gradient_mask_type = type;
    record.prev_gradient_mask_type = touches.previousMaskType();
    record.partial_apply_type = state.optionIndex;
    record.histogram_version = static_cast<unsigned long long>(std::max(state.histogramVersion, 0));
    record.color_aware_brush_strength = isBrushMask(type) ? masks.colourAwareStrength(0.0f) : 0.0f;
}

void restoreMasks(const TAdjustToolState& record, AdjustTouchManager& touches, PartialApplyMasks& masks)
{
    const std::vector<float>& p = record.adjust_params;
    touches.angle = record.angle;
    touches.centerX = record.shift_x;
    touches.centerY = record.shift_y;
    touches.width = record.length;
    touches.radiusX = record.dxdy_x;
    touches.radiusY = record.dxdy_y;
    touches.transform = record.transform;
    touches.setPreviousMaskType(record.prev_gradient_mask_type);
    touches.applyGeometry(record.gradient_mask_type, false);
    // A damaged session may hold fewer values than its mask needs: the
    // missing ones keep what the masks have.
    masks.restoreState(PartialApplyMasks::stateOf(
        record, p.size() > kMaskSettingsAt ? std::vector<float>(p.begin() + kMaskSettingsAt, p.end())
                                           : std::vector<float>{}));
}

void AdjustPhotoEditorTool::setUpMasks()
{
    if (!m_imageSplit || !m_data)
        return;
    m_touchManager.setTarget({&m_data->linearGeometry, &m_data->ellipseGeometry});
    m_masks->setUp(m_imageSplit, m_framebuffer, &m_data->linearGeometry, &m_data->ellipseGeometry);
    m_touchManager.attach(&m_adjustList->items, m_options.get(), static_cast<float>(m_imageSplit->m_image_width),
                          static_cast<float>(m_imageSplit->m_image_height));
    m_touchManager.applyGeometry(m_masks->maskType(), true);
}

void AdjustPhotoEditorTool::applyBrushOverlay()
{
    if (!m_masks)
        return;
    // A stroke shows in red while asked for, and while the adjustments are
    // at their defaults, when nothing else would show where it went.
    if (GradientMaskParamsGetter(m_options.get()).isColorMaskShown() || isMenuAtDefaults())
        m_masks->brush().setOverlayMode();
    else
        m_masks->brush().clearOverlayMode();
}

void AdjustPhotoEditorTool::followLiveDrawing(bool moved, int maskType)
{
    if (!m_masks)
        return;
    const bool fingerDown = m_firstTouch.id != -1 || m_secondTouch.id != -1;
    const bool still = !moved && (!fingerDown || isBrushMask(maskType) || m_touchPhase == 0 || m_touchPhase == 3);
    if (still) {
        if (m_drawnLive)
            m_masks->firstStillFrame();
        m_drawnLive = false;
    } else {
        m_masks->liveFrame();
        m_drawnLive = true;
    }
}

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
