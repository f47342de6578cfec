// The Filters tool's partial application and touches: the mask type an
// effect sees, the partial-apply controls, gestures on the mask, the effect's
// own shape or the photo, and the main menu's reset and apply buttons.

#include "menus/filters_photo_editor_gl_menu.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/tools/effects/effects_photo_editor_tool.h"
#include "opengl/toolsutil/effects/effect_id.h"
#include "opengl/toolsutil/effects/effect_params.h"
#include "opengl/toolsutil/masks/partial_apply_options.h"
#include "opengl/toolsutil/renderer/mip_renderer.h"

#include <algorithm>
#include <string>

using enum PhotoEditorActionId;

// The type written to m_data for the given effect. Only tilt-shift and fog, which carry their own
// shape, can give something other than a solid mask.
int EffectsPhotoEditorTool::effectMaskType(int effectId) const
{
    auto* list = const_cast<ToolDescriptionList*>(&m_effectList);
    // With too few items the fog entry does not exist, so neither wrapper below may read the list;
    // 0 is returned before either is built.
    if (itemCount() <= KFogEffect)
        return 0;
    if (effectId == KTiltShiftEffect)
        return TiltShiftParamsGS(list).maskType();
    // A fog line width of 0 or less means no gradient, so the fog covers the photo evenly.
    if (effectId == KFogEffect)
        return FogParamsGS(list).lineWidth() > 0 ? KSingleLinearGradientMask : KSolidMask;
    // The masks draw the partial-apply mask round an effect drawn whole.
    return KSolidMask;
}

bool EffectsPhotoEditorTool::usesMask() const { return !isShapeEffect(m_currentEffect); }

// Copies the masks' current type and option into the tool, so m_masks must already hold the new
// mode or parameter when this runs. The two type fields are filled first because the geometry
// choice below reads them.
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

// The new mode goes to m_masks first, since updateEffectMaskType() reads the type back from there.
// Selecting the same effect again then makes it take up the new mask before the change is applied.
void EffectsPhotoEditorTool::setPartialApplyMode(int index)
{
    m_masks->setMode(index);
    m_masks->invalidate();
    updateEffectMaskType();
    m_previewDirty = true;
    selectEffect(m_currentEffect, false);
    applyItemChange();
}

// Handles the live change while a control is held: the preview follows, but applyItemChange()
// waits for the release. Tilt-shift and fog shape themselves, so the control does nothing for
// them.
void EffectsPhotoEditorTool::onPartialApplyControlPressed(const std::string& name)
{
    if (m_currentEffect == KTiltShiftEffect || m_currentEffect == KFogEffect)
        return;
    m_masks->parameterChanged(name);
    updateEffectMaskType();
    m_previewDirty = true;
    setNeedsRedraw();
}

void EffectsPhotoEditorTool::onPartialApplyControlReleased()
{
    m_masks->parameterCommitted();
    applyItemChange();
}

// Reads exactly four floats, so the caller's array must hold a full colour.
void EffectsPhotoEditorTool::setMaskCenterColor(const float rgba[4])
{
    std::copy(rgba, rgba + 4, m_data->centerColor);
}

void EffectsPhotoEditorTool::setMaskHistogram(GLuint texture, int width, int height)
{
    m_data->histogramTexture = texture;
    m_data->histogramSize = {width, height};
}

bool EffectsPhotoEditorTool::takesShapeTouches() const
{
    return m_currentEffect == KTiltShiftEffect || m_currentEffect == KFogEffect
           || (m_currentEffect == KVignetteEffect && VignetteParamsGS(const_cast<ToolDescriptionList*>(&m_effectList)).editable());
}

// Offers the touch to the mask or to the effect's shape first, and hands it to the common view
// gesture only if neither takes it. m_maskTookTouch remembers the answer for the moves and the end
// of this gesture.
void EffectsPhotoEditorTool::beginGesture(int touchId)
{
    // Cleared first, because an effect with neither a mask nor a touchable shape would otherwise
    // keep the previous gesture's answer.
    m_maskTookTouch = false;
    if (MipRenderer* mip = MipRenderer::instance())
        mip->setFullRebuild(true);
    setDrawing(false);
    TouchSnapshot touch = maskTouchSnapshot(*m_masks, touchId);
    if (usesMask()) {
        m_maskTookTouch = m_masks->touchBegan(touch);
    } else if (takesShapeTouches()) {
        m_touchManager.setActiveMaskType(m_data->maskType);
        m_maskTookTouch = m_touchManager.processTouches(touch);
    }
    if (!m_maskTookTouch)
        PhotoEditorToolCommon::beginGesture(touchId);
    m_previewDirty = true;
    m_gesturePhase = 1;
    refreshPixelScale();
    setNeedsRedraw();
}

void EffectsPhotoEditorTool::processPinch(int touchId)
{
    TouchSnapshot touch = maskTouchSnapshot(*m_masks, touchId);
    bool taken = false;
    if (usesMask()) {
        // Every move goes to the masks: colour picking samples wherever the
        // finger went down, the gradient and the brush take what they began.
        taken = m_masks->touchMoved(touch);
        // Drawing is flagged only for a brush with one finger down; a second finger means the
        // stroke may turn into a pinch.
        if (taken && m_masks->isBrushType() && m_secondTouch.id == -1)
            setDrawing(true);
    } else if (m_maskTookTouch) {
        // The geometry is applied and the effect selected again on each move, even one the manager
        // did not take, so the shape on screen follows the finger.
        taken = m_touchManager.processTouches(touch);
        m_touchManager.applyGeometry(m_data->maskType, true);
        selectEffect(m_currentEffect, false);
        if (taken && m_currentEffect == KVignetteEffect)
            setDrawing(true);
    }
    // A move that nobody took still zooms or pans the photo, even if the gesture began on the
    // mask. The masks hear of the view change before it happens.
    if (!taken) {
        if (usesMask())
            m_masks->viewChanging();
        PhotoEditorToolCommon::processPinch(touchId);
    }
    m_previewDirty = true;
    m_gesturePhase = 2;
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
        // Closes the viewChanging() notices of the moves, but only when the gesture belonged to
        // the view and the masks are not still dragging.
        if (!m_maskTookTouch && !m_masks->isDragging())
            m_masks->viewChanged();
    } else if (m_maskTookTouch) {
        m_touchManager.processTouches(touch);
        m_touchManager.applyGeometry(m_data->maskType, true);
    }
    // Must be read after touchEnded(), which may end a drag, and before m_maskTookTouch is cleared
    // below.
    const bool onMask = m_maskTookTouch || m_masks->isDragging();
    applyItemChange();
    PhotoEditorToolCommon::endGesture(touchId);
    // After a pure view gesture with no second finger left, the cached result no longer fits the
    // view. It is marked stale and the preview flag dropped; a mask gesture keeps its preview.
    if (m_secondTouch.id == -1 && !onMask) {
        m_cacheStale = true;
        m_previewDirty = false;
    }
    m_maskTookTouch = false;
    m_gesturePhase = 3;
    refreshPixelScale();
    updateResetButton();
    setNeedsRedraw();
}

void EffectsPhotoEditorTool::onSingleTap()
{
    m_masks->singleTap();
    m_previewDirty = true;
    setNeedsRedraw();
}

bool EffectsPhotoEditorTool::isLoupeVisible()
{
    return PhotoEditorToolCommon::isLoupeVisible() && m_masks->isBrushType() && usesMask() &&
           loupeSquareOverlapsImage();
}

// Polled for frames: masks that want another frame turn into a redraw request before the common
// check reads it. m_masks may still be null here.
bool EffectsPhotoEditorTool::needsRedraw()
{
    if (m_masks && m_masks->needsFrame())
        setNeedsRedraw();
    return PhotoEditorToolCommon::needsRedraw();
}

// The main menu's buttons.

bool EffectsPhotoEditorTool::hasNothingToApply() const
{
    // Effect 0 changes nothing. A masked effect also needs a mask that can apply, while a shape
    // effect is ready as soon as it is chosen.
    return m_currentEffect == 0 || (usesMask() && !m_masks->canApply());
}

// The undo state is sent first, so it is also updated on the early return, where both buttons are
// hidden.
void EffectsPhotoEditorTool::updateUndoRedoState()
{
    sendUndoState();
    if (hasNothingToApply()) {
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

// The vignette is looked up under the partial-apply mask's type, because effectMaskType() would
// answer a solid mask for it.
int EffectsPhotoEditorTool::shapeGeometryType() const
{
    if (m_currentEffect == KVignetteEffect)
        return m_maskType;
    return effectMaskType(m_currentEffect);
}

bool EffectsPhotoEditorTool::hasOwnShape() const
{
    return m_currentEffect == KVignetteEffect || m_currentEffect == KTiltShiftEffect || m_currentEffect == KFogEffect;
}

void EffectsPhotoEditorTool::updateResetButton()
{
    if (!m_editor)
        return;
    double v = 0;
    // A disabled reset still reaches the action at the end, so a button already on screen is
    // hidden.
    if (m_resetDisabled) {
        v = 0;
    } else if (m_panelMode == kPartialApplyPanel) {
        // A brush stroke can make the mask empty or usable again, so the apply button is refreshed
        // along with reset.
        if (m_masks->isBrushType() && usesMask())
            setApplyButton(m_currentEffect != 0 && m_masks->canApply());
        v = usesMask() && m_masks->isModified() ? 1.0 : 0.0;
    } else if (m_panelMode == kParametersPanel && m_currentEffect >= 0 && m_currentEffect < itemCount()) {
        // One parameter off its default is enough to show the button. Only value[0] is compared,
        // the same component resetMask() restores.
        for (const auto& entry : m_effectList.items[static_cast<std::size_t>(m_currentEffect)].parameters)
            if (entry.second.value[0] != entry.second.defaultValue[0])
                v = 1.0;
        // The geometry is checked only if all parameters are at their defaults, so a moved shape
        // alone also allows a reset.
        if (v == 0 && hasOwnShape() && !m_touchManager.isDefaultGeometry(shapeGeometryType()))
            v = 1.0;
    }
    m_editor->performAction(KSetResetButtonVisibility, v, 1.0);
}

// Resets only what the open panel shows: the mask in the partial-apply panel, the effect's
// parameters and shape in the parameters panel. With any other panel it returns before the proxy
// is invalidated.
void EffectsPhotoEditorTool::resetMask()
{
    if (m_panelMode == kPartialApplyPanel) {
        m_masks->resetMask();
    } else if (m_panelMode == kParametersPanel) {
        if (auto* menu = dynamic_cast<FiltersPhotoEditorGLMenu*>(m_glMenu.get()))
            menu->updateParameterControls();
        if (m_currentEffect >= 0 && m_currentEffect < itemCount())
            for (auto& entry : m_effectList.items[static_cast<std::size_t>(m_currentEffect)].parameters)
                entry.second.value[0] = entry.second.defaultValue[0];
        if (hasOwnShape()) {
            m_touchManager.resetGeometryForType(shapeGeometryType());
            m_touchManager.applyGeometry(shapeGeometryType(), true);
        }
        // Selecting the effect again makes it take up the restored values.
        selectEffect(m_currentEffect, false);
    } else {
        return;
    }
    m_masks->proxy().invalidateAll();
    updateResetButton();
    m_previewDirty = true;
}
