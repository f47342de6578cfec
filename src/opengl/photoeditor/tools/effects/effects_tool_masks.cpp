// The Filters tool's partial application and touches: the mask type an
// effect sees, the partial-apply controls, gestures on the mask, the effect's
// own shape or the photo, and the main menu's reset and apply buttons.

#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/tools/effects/effects_photo_editor_tool.h"
#include "opengl/toolsutil/effects/effect_id.h"
#include "opengl/toolsutil/effects/effect_params.h"
#include "opengl/toolsutil/masks/partial_apply_options.h"
#include "opengl/toolsutil/renderer/mip_renderer.h"

#include <algorithm>
#include <string>

using enum PhotoEditorActionId;

int EffectsPhotoEditorTool::effectMaskType(int effectId) const
{
    auto* list = const_cast<ToolDescriptionList*>(&m_effectList);
    if (itemCount() <= KFogEffect)
        return 0;
    if (effectId == KTiltShiftEffect)
        return TiltShiftParamsGS(list).maskType();
    if (effectId == KFogEffect)
        return FogParamsGS(list).lineWidth() > 0 ? KSingleLinearGradientMask : KSolidMask;
    // The masks draw the partial-apply mask round an effect drawn whole.
    return KSolidMask;
}

bool EffectsPhotoEditorTool::usesMask() const { return !isShapeEffect(m_currentEffect); }

void EffectsPhotoEditorTool::updateEffectMaskType()
{
    m_maskType = m_masks->maskType();
    m_partialApplyIndex = m_masks->optionIndex();
    m_data->maskType = effectMaskType(m_currentEffect);
    m_data->maskSeparate = true;
    // The geometry is the effect's own shape, or the partial-apply mask's.
    const int geometryType = isShapeEffect(m_currentEffect) ? m_data->maskType : m_maskType;
    m_touchManager.setActiveMaskType(geometryType);
    m_touchManager.applyGeometry(geometryType, true);
}

void EffectsPhotoEditorTool::setPartialApplyMode(int index)
{
    m_masks->setMode(index);
    m_masks->invalidate();
    updateEffectMaskType();
    selectEffect(m_currentEffect, false);
    applyItemChange();
}

void EffectsPhotoEditorTool::onPartialApplyControlPressed(const std::string& name)
{
    if (m_currentEffect == KTiltShiftEffect || m_currentEffect == KFogEffect)
        return;
    m_masks->parameterChanged(name);
    updateEffectMaskType();
    setNeedsRedraw();
}

void EffectsPhotoEditorTool::onPartialApplyControlReleased()
{
    m_masks->parameterCommitted();
    applyItemChange();
}

void EffectsPhotoEditorTool::setMaskCenterColor(const float rgba[4])
{
    std::copy(rgba, rgba + 4, m_data->centerColor);
}

void EffectsPhotoEditorTool::setMaskHistogram(GLuint texture, int width, int height)
{
    m_data->histogramTexture = texture;
    m_data->histogramSize = {width, height};
}

void EffectsPhotoEditorTool::beginGesture(int touchId)
{
    m_maskTookTouch = false;
    if (MipRenderer* mip = MipRenderer::instance())
        mip->setFullRebuild(true);
    TouchSnapshot touch = maskTouchSnapshot(*m_masks, touchId);
    if (usesMask()) {
        m_maskTookTouch = m_masks->touchBegan(touch);
    } else if (m_currentEffect == KTiltShiftEffect || m_currentEffect == KFogEffect
               || (m_currentEffect == KVignetteEffect && VignetteParamsGS(&m_effectList).editable())) {
        m_touchManager.setActiveMaskType(m_data->maskType);
        m_maskTookTouch = m_touchManager.processTouches(touch);
    }
    if (!m_maskTookTouch)
        PhotoEditorToolCommon::beginGesture(touchId);
    refreshPixelScale();
    setNeedsRedraw();
}

void EffectsPhotoEditorTool::processPinch(int touchId)
{
    TouchSnapshot touch = maskTouchSnapshot(*m_masks, touchId);
    bool taken = false;
    if (m_maskTookTouch) {
        taken = usesMask() ? m_masks->touchMoved(touch) : m_touchManager.processTouches(touch);
        if (!usesMask()) {
            m_touchManager.applyGeometry(m_data->maskType, true);
            selectEffect(m_currentEffect, false);
        }
    }
    if (!taken) {
        if (usesMask())
            m_masks->viewChanging();
        PhotoEditorToolCommon::processPinch(touchId);
    }
    setDrawing(taken);
    refreshPixelScale();
    setNeedsRedraw();
}

void EffectsPhotoEditorTool::endGesture(int touchId)
{
    TouchSnapshot touch = maskTouchSnapshot(*m_masks, touchId);
    if (MipRenderer* mip = MipRenderer::instance())
        mip->setFullRebuild(false);
    setDrawing(false);
    if (usesMask()) {
        m_masks->touchEnded(touch);
        if (!m_maskTookTouch)
            m_masks->viewChanged();
    } else if (m_maskTookTouch) {
        m_touchManager.processTouches(touch);
        m_touchManager.applyGeometry(m_data->maskType, true);
    }
    applyItemChange();
    PhotoEditorToolCommon::endGesture(touchId);
    m_maskTookTouch = false;
    refreshPixelScale();
    setNeedsRedraw();
}

void EffectsPhotoEditorTool::onSingleTap()
{
    if (usesMask())
        m_masks->singleTap();
    setNeedsRedraw();
}

bool EffectsPhotoEditorTool::needsRedraw()
{
    if (m_masks && m_masks->needsFrame())
        setNeedsRedraw();
    return PhotoEditorToolCommon::needsRedraw();
}

// The main menu's buttons.

void EffectsPhotoEditorTool::updateUndoRedoState()
{
    m_userInterface->setUndoRedoEnabled(m_undoQueue.getPosition() > 0,
                                        m_undoQueue.getPosition() < m_undoQueue.getRecordCount());
    if (m_currentEffect == 0) {
        m_editor->performAction(KSetResetButtonVisibility, 0, 1);
        setApplyButton(false);
        return;
    }
    updateResetButton();
    setApplyButton(true);
}

void EffectsPhotoEditorTool::setApplyButton(bool shown)
{
    PhotoEditorGLMenu* mainMenu = m_editor ? m_editor->getMainMenu() : nullptr;
    if (mainMenu)
        mainMenu->performAction(static_cast<int>(KSetApplyButtonVisibility), shown ? 1.0 : 0.0, 1.0);
}

void EffectsPhotoEditorTool::updateResetButton()
{
    if (!m_editor)
        return;
    double v = 0;
    if (!m_resetDisabled && m_panelMode == 1 && m_currentEffect >= 0 && m_currentEffect < itemCount()) {
        for (const auto& entry : m_effectList.items[static_cast<std::size_t>(m_currentEffect)].parameters)
            if (entry.second.value[0] != entry.second.defaultValue[0])
                v = 1.0;
    }
    m_editor->performAction(KSetResetButtonVisibility, v, 1.0);
}
