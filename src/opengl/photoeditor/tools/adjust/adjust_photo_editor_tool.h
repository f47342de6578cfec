#pragma once

#include "opengl/glutils/matrix4.h"
#include "opengl/photoeditor/tools/adjust/adjust_effect.h"
#include "opengl/photoeditor/tools/adjust/adjust_tool_state.h"
#include "opengl/photoeditor/tools/photo_editor_tool_common.h"
#include "opengl/toolsutil/masks/partial_apply_masks.h"
#include "opengl/toolsutil/masks/partial_apply_options.h"
#include "opengl/toolsutil/masks/tool_touch_managers.h"
#include "opengl/toolsutil/renderutil/render_framebuffer_proxy.h"

#include <GLES2/gl2.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ImsplitRenderer;
struct AdjustPreprocessedData;

/// The Tone & Color tool: eight global adjustments of the photo (sharpen,
/// highlights, shadows, saturation, warmth, contrast, brightness, automatic
/// white balance), shown live through one program composed of the active
/// adjustments and applied to every tile on Apply, over the whole photo or
/// through a partial-apply mask.
///
/// What the adjustments need of the photo (the white-balance levels and an
/// edge-aware blurred copy) is prepared once per photo on the shell's worker,
/// whose GL steps run on the main thread between frames; while something an
/// active adjustment needs is missing, the canvas shows the photo unchanged.
/// Apply runs on a worker that holds the GL context, after any preparation
/// that is still running. Leaving the tool stops the preparation and waits
/// for it by running its steps itself.
///
/// Drawing, touches, menu calls and most actions run on the main thread
/// under `GLLock`; actions 62 (preparation) and 67 (apply) come on workers.
class AdjustPhotoEditorTool final : public TPhotoEditorToolWithState<TAdjustToolState>,
                                    public PartialApplyMasksHost {
public:
    AdjustPhotoEditorTool();
    ~AdjustPhotoEditorTool() override;

    static const std::string& staticTypeName();
    const std::string& getTypeName() const override { return staticTypeName(); }
    /// "parent", "state".
    void serialize(SessionStorage* storage) override;

    bool canActivate(PhotoEditor*) override { return true; }
    bool attach(PhotoEditor* editor) override;
    void detach(bool keepChanges) override;
    void stopBackgroundWork() override;
    bool hasUnappliedChanges() override;
    void updateUndoRedoState() override;
    void prepareUsageEvent() override;

    // The menu's side.
    const std::vector<ToolItemDescription>* getItemDescriptions() override;
    const std::vector<ToolItemDescription>* getPartialApplyOptions() override;
    /// The value of adjustment `index` changed (indexes above 7 are ignored).
    void selectItem(int index) override;
    /// The change is complete: one undo step when the state changed.
    void applyItem() override;
    void setPartialApplyMode(int index) override;
    void onPartialApplyControlPressed(const std::string& controlName) override;
    void onPartialApplyControlReleased() override;
    void onCanvasDoubleTap() override { toggleZoomFit(); }

    // PartialApplyMasksHost.
    void rebuildMaskedPreview() override;
    void commitMaskChange() override;
    void requestMaskRedraw() override;
    void setMaskCenterColor(const float rgba[4]) override;
    void setMaskHistogram(GLuint texture, int width, int height) override;

    /// Renders the adjustments into every tile of the document. Holds `GLLock`.
    void applyAdjustments();

    ToolDescriptionList& adjustList() { return *m_adjustList; }
    [[nodiscard]] AdjustPreprocessedData* preprocessedData() const { return m_data.get(); }
    [[nodiscard]] bool isPreprocessingDone() const { return m_done.load(); }
    /// Whether a preparation (requested or running) or an apply is not finished.
    [[nodiscard]] bool isBusy() const { return m_runs.load() > 0; }
    [[nodiscard]] int maskType() const { return m_masks ? m_masks->maskType() : KSolidMask; }
    [[nodiscard]] PartialApplyMasks* masks() const { return m_masks.get(); }
    [[nodiscard]] int selectedItem() const { return m_selectedItem; }
    /// The define list of the current variant, in the order the program knows.
    [[nodiscard]] std::vector<DynamicShaderProgramState::Define> shaderDefines() const;
    /// Makes the variant of the current values the program cache's current one.
    void selectShaderVariant();
    /// Whether the canvas shows the photo unchanged because what an active
    /// adjustment needs is not prepared yet.
    [[nodiscard]] bool waitsForPreparation() const;

protected:
    void drawImage(bool forLoupe) override;
    double onAction(PhotoEditorActionId id, double a, double b) override;
    void showHistogramInfo() override;
    void onSingleTap() override;
    void toggleZoomFit() override;
    bool isLoupeVisible() override;
    void beginGesture(int touchId) override;
    void processPinch(int touchId) override;
    void endGesture(int touchId) override;

private:
    class NotifyingScheduler;

    void prepareForEditing();
    void createPreviewRenderer();
    void setUpMasks();
    void renderPreview(bool forLoupe);
    void drawPlainImage();
    /// The preparation of action 62 on the shell's worker.
    void runPreprocessing();
    void preprocess(GLActionScheduler* scheduler);
    /// The apply of action 67 on the shell's worker.
    void runApply();
    /// Until no preparation runs, with its steps run on this thread;
    /// `lockHeld` when the caller holds `GLLock`.
    void waitForPreparation(bool lockHeld);
    void notifyWaiters();
    /// The end of a worker's run, its very last touch of the tool.
    void finishRun();
    [[nodiscard]] bool captureState();
    void applyState();
    void restoreFromState() override;
    void commitIfChanged();
    void updateResetButton();
    void resetMask();
    void setApplyButton(bool shown);
    /// The painted mask's red overlay by "Show mask" and the adjustments.
    void applyBrushOverlay();
    [[nodiscard]] bool applyMakesSense() const;
    [[nodiscard]] bool isMenuAtDefaults() const;
    /// The photo was scrolled or zoomed since the frame before.
    [[nodiscard]] bool imageMoved();
    /// A frame while the photo or a gradient moves draws live; the first
    /// still one after it brings the masks' pictures up to date.
    void followLiveDrawing(bool moved, int maskType);

    std::unique_ptr<ToolDescriptionList> m_adjustList;
    std::unique_ptr<PartialApplyOptions> m_options;
    int m_selectedItem = KSolidOption;
    GLuint m_framebuffer = 0;
    std::unique_ptr<AdjustPreprocessedData> m_data;

    AdjustTouchManager m_touchManager;
    std::unique_ptr<PartialApplyMasks> m_masks;
    std::unique_ptr<ImsplitRenderer> m_preview;
    AdjustDrawer* m_previewDrawer = nullptr;
    RenderFramebufferProxy m_cache;
    /// Where the photo lay at the last two frames, and its zoom at the last.
    ImageShiftTracker m_shiftTracker;
    int m_trackedScale = 0;
    /// The last frame was drawn while the photo or a gradient moved.
    bool m_drawnLive = false;

    int m_lastViewportWidth = 0;
    int m_lastViewportHeight = 0;
    bool m_cacheDirty = true;
    bool m_maskChanged = false;
    bool m_loading = false;
    /// Set while a state comes back after undo, redo or a session: no commits.
    bool m_restoring = false;
    bool m_resetOverride = false;
    bool m_maskTookTouch = false;
    int m_touchPhase = 0;
    int m_tabMode = 1;

    std::atomic<bool> m_done{false};
    /// Preparations requested or running, and the apply: the tool's workers.
    std::atomic<int> m_runs{0};
    std::atomic<bool> m_applying{false};
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_skipPreprocessing{false};
    /// The last apply ended without its change (set on the apply thread).
    std::atomic<bool> m_applyFailed{false};
    std::atomic<bool> m_levelsReady{false};
    /// GL refused a copy of the last preparation: nothing is applied until
    /// one is made.
    std::atomic<bool> m_preparationRefused{false};
    std::mutex m_waitMutex;
    std::condition_variable m_waitCondition;
    std::unique_ptr<NotifyingScheduler> m_notifyingScheduler;
};

/// Registers the Tone & Color tool (menu type 8) and its session classes.
void registerAdjustTool();
