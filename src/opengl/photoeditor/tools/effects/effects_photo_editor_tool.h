#pragma once

#include "menus/tool_description_list.h"
#include "opengl/photoeditor/tools/effects/effect_item_pictures.h"
#include "opengl/photoeditor/tools/effects/effects_preparation.h"
#include "opengl/photoeditor/tools/effects/effects_tool_state.h"
#include "opengl/photoeditor/tools/photo_editor_tool_common.h"
#include "opengl/toolsutil/effects/effects_preprocessed_data.h"
#include "opengl/toolsutil/masks/partial_apply_masks.h"
#include "opengl/toolsutil/masks/tool_touch_managers.h"
#include "opengl/toolsutil/renderer/renderer.h"
#include "opengl/toolsutil/renderutil/preview_cache.h"

#include <GLES2/gl2.h>

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class EffectDrawer;

/// The value of effect `effectId`'s "vignette_param", which picks its
/// program; none for an effect without one.
[[nodiscard]] std::optional<float> effectVignetteValue(const ToolDescriptionList& effects, int effectId);

/// Makes the renderer that shows an effect: Tiny Planet (3) draws the
/// prepared square copy through a square renderer, every other effect the
/// document's tiles. The drawer is rebuilt; the caller owns the result.
class EffectRendererCreator {
public:
    [[nodiscard]] std::unique_ptr<TexRenderer> create(int effectId, ToolDescriptionList* list,
                                                      ToolDescriptionList* options, EffectsPreprocessedData* data,
                                                      const TiledTextures* split) const;
};

/// The Filters tool: one of the 25 effects of "FiltersList.txt" shown live
/// over the document; its parameters come from the Filters menu, which
/// writes them into the tool's list. Apply renders the effect into every
/// tile at full resolution and adds one history step named after it; the
/// tool then starts over on the unchanged photo (effect 0).
///
/// Inputs that take seconds are made once per image by an
/// `EffectsPreparation`; an effect is shown only once its inputs exist, and a
/// choice made before that is shown when the run ends. Leaving the tool or
/// saving the photo cancels or waits for the run.
///
/// Main thread under `GLLock`, except the preparation (a worker without the
/// GL context) and the apply (a worker that holds it).
class EffectsPhotoEditorTool final : public TPhotoEditorToolWithState<TEffectsToolState>,
                                     public PartialApplyMasksHost,
                                     private EffectsPreparationHost {
public:
    EffectsPhotoEditorTool();
    ~EffectsPhotoEditorTool() override;

    static const std::string& staticTypeName();
    const std::string& getTypeName() const override { return staticTypeName(); }
    /// "parent", then "state".
    void serialize(SessionStorage* storage) override;

    bool canActivate(PhotoEditor* editor) override { return hasImageToEdit(editor); }
    bool attach(PhotoEditor* editor) override;
    void detach(bool keepChanges) override;
    void stopBackgroundWork() override;
    bool hasUnappliedChanges() override { return m_currentEffect != 0; }
    void updateUndoRedoState() override;
    void prepareUsageEvent() override;
    /// A picture that changed under the tool (a step of the history taken
    /// back) gets its own inputs.
    void onCurrentLayerChanged() override;
    void onIdle() override;

    // What the Filters menu asks.
    const std::vector<ToolItemDescription>* getItemDescriptions() override { return &m_effectList.items; }
    const std::vector<ToolItemDescription>* getPartialApplyOptions() override;
    void selectItem(int index) override { selectEffect(index, false); }
    void applyItem() override { applyItemChange(); }
    /// The photo without the effect while false (a finger on the current item).
    void selectCategory(bool next) override { setPreviewEnabled(next); }
    void onCanvasDoubleTap() override { toggleZoomFit(); }
    void setPartialApplyMode(int index) override;
    void onPartialApplyControlPressed(const std::string& name) override;
    void onPartialApplyControlReleased() override;

    // PartialApplyMasksHost.
    void rebuildMaskedPreview() override { selectEffect(m_currentEffect, false); }
    void commitMaskChange() override { applyItemChange(); }
    void requestMaskRedraw() override { setNeedsRedraw(); }
    void setMaskCenterColor(const float rgba[4]) override;
    void setMaskHistogram(GLuint texture, int width, int height) override;

    ToolDescriptionList& getEffectList() { return m_effectList; }
    /// Shows effect `effectId`, or remembers it until its inputs are ready.
    void selectEffect(int effectId, bool afterPreprocessing);
    /// A parameter change is complete: one undo step when the state changed.
    void applyItemChange();
    void setPreviewEnabled(bool enabled);

    [[nodiscard]] int currentEffect() const { return m_currentEffect; }
    [[nodiscard]] int requestedEffect() const { return m_requestedEffect; }
    [[nodiscard]] bool isPrepared() const { return m_preparation->isPrepared(); }
    [[nodiscard]] bool isBusy() const { return m_preparation->isBusy(); }
    [[nodiscard]] bool isApplying() const { return m_applying.load(); }
    [[nodiscard]] EffectsPreprocessedData* preprocessedData() const { return m_data.get(); }
    [[nodiscard]] PartialApplyMasks& masks() { return *m_masks; }
    [[nodiscard]] PartialApplyOptions& partialApplyOptions() { return *m_partialApplyOptions; }
    /// How often the still preview was rendered into its cache.
    [[nodiscard]] int previewCacheRenders() const { return m_cacheRenders; }
    /// The mask type the effects see: Tilt Shift and Fog use the gradient
    /// machinery for their own band or line.
    [[nodiscard]] int effectMaskType(int effectId) const;

protected:
    void drawImage(bool forLoupe) override;
    double onAction(PhotoEditorActionId id, double a, double b) override;
    void toggleZoomFit() override;
    void beginGesture(int touchId) override;
    void processPinch(int touchId) override;
    void endGesture(int touchId) override;
    void onSingleTap() override;
    /// Only while painting the mask of a maskable effect over the photo.
    bool isLoupeVisible() override;
    bool needsRedraw() override;
    void showHistogramInfo() override;
    void coverOutsideImage() override;
    void drawImageFrame() override;

private:
    void loadLists();
    void createPreprocessedData();
    void prepareForEditing();
    void createPreviewRenderers();
    void rebuildMipRenderer();
    void requestPreparation();
    void stopPreparation();
    // EffectsPreparationHost.
    void startPreparationWorker() override;
    void preparationProgress(double done) override;
    void tinyPlanetSourceReady() override;
    void preparationInputsReady() override;
    void preparationFinished() override;
    void drainPreparationSteps() override;
    /// Action 67 on the apply worker.
    void runApply();
    /// False when GL refused the work: the photo is as it was and no step is added.
    [[nodiscard]] bool applyEffect(bool rePreprocess);
    [[nodiscard]] bool applyTinyPlanet();
    void startOver();
    bool captureState(int effectId);
    void applyState();
    /// The state's gradient geometry into the touch manager.
    void restoreGeometry(int effectId);
    void restoreFromState() override;
    void renderPreview(bool forLoupe);
    /// The still preview from its cache, rendered again first when stale;
    /// `masked` when it goes through a gradient or colour mask.
    void drawCachedPreview(TexRenderer& renderer, bool masked);
    /// Whether the view was scrolled or zoomed since the frame before.
    bool viewMoved();
    /// A frame while the photo moves, or a gradient is dragged, draws the
    /// masks live; the first still one after it draws them whole again.
    void followViewMotion(bool shifted);
    void drawPlainImage();
    void refreshPixelScale();
    void reportProgress(double value) override;
    void setApplyButton(bool shown);
    /// The unchanged photo, or a painted mask with nothing painted yet.
    [[nodiscard]] bool hasNothingToApply() const;
    void updateResetButton();
    /// Action 10: the settings of the open panel back to their defaults.
    void resetMask();
    /// Vignette, Tilt Shift and Fog: a shape the user edits on the canvas.
    [[nodiscard]] bool hasOwnShape() const;
    [[nodiscard]] int shapeGeometryType() const;
    /// Whether touches may edit the current effect's own shape.
    [[nodiscard]] bool takesShapeTouches() const;
    void logApplyEvent();
    /// Whether the current effect goes through the partial-apply mask.
    [[nodiscard]] bool usesMask() const;
    /// The mask type into the data and the touch manager.
    void updateEffectMaskType();
    /// The square Tiny Planet shows, on the screen (x0, y0, x1, y1); none for
    /// other effects.
    [[nodiscard]] std::optional<std::array<float, 4>> tinyPlanetSquare() const;
    /// Each item button of the menu shows the photo through its own filter.
    void renderItemPictures();
    [[nodiscard]] bool isShapeEffect(int effectId) const;
    [[nodiscard]] TexRenderer* rendererFor(int effectId) const;
    [[nodiscard]] int itemCount() const { return static_cast<int>(m_effectList.items.size()); }
    /// The effect drawer of `renderer`; none when it draws no effect.
    [[nodiscard]] static EffectDrawer* effectDrawerOf(const TexRenderer* renderer);

    ToolDescriptionList m_effectList;
    std::unique_ptr<ToolDescriptionList> m_partialApplyOptions;
    int m_currentEffect = 0;
    int m_builtEffect = -1;
    int m_requestedEffect = 0;
    int m_partialApplyIndex = 7;
    int m_maskType = 0;
    int m_savedMaskType = 0;
    std::unique_ptr<EffectsPreprocessedData> m_data;
    std::unique_ptr<TexRenderer> m_previewRenderer;
    std::unique_ptr<TexRenderer> m_tinyPlanetRenderer;
    const TexRenderer* m_lastRenderer = nullptr;
    GLuint m_framebuffer = 0;

    std::unique_ptr<EffectsPreparation> m_preparation;
    std::atomic<bool> m_applying{false};
    /// The last apply ended without its change (written by the worker
    /// before its completion is posted).
    bool m_applyFailed = false;
    std::atomic<bool> m_reportProgress{false};
    std::atomic<bool> m_reapplyWithoutPreprocess{false};
    bool m_applyButtonPending = false;
    bool m_serializing = false;
    bool m_detaching = false;
    bool m_programRequested = false;
    bool m_previewEnabled = true;
    bool m_shapeFitDone[3] = {false, false, false};
    bool m_resetDisabled = false;
    /// The open panel of the menu (actions 152 and 153).
    static constexpr int kPartialApplyPanel = 0;
    static constexpr int kParametersPanel = 1;
    int m_panelMode = kParametersPanel;
    int m_gesturePhase = 0;
    /// The last still preview, drawn again while nothing changes: stale
    /// when it must be rendered again before it is drawn, and a dirty
    /// preview is rendered straight to the screen this frame.
    PreviewCache m_previewCache;
    bool m_cacheStale = true;
    bool m_previewDirty = true;
    ImageShiftTracker m_shiftTracker;
    int m_cachedScale = 0;
    /// The last frame was drawn while the view moved.
    bool m_viewMoving = false;
    /// Frames the preview cache was drawn from, for the tests.
    int m_cacheRenders = 0;
    int m_viewportSize[2] = {0, 0};
    EffectItemPictures m_itemPictures;
    EffectsTouchManager m_touchManager;
    std::unique_ptr<PartialApplyMasks> m_masks;
    bool m_maskTookTouch = false;
};

/// Registers the Filters tool (menu type 6) and its session classes.
void registerEffectsTool();
