#pragma once

// How a tool limits its effect to part of the photo.
//
// The Filters, Tone & Color and Textures tools own one `PartialApplyMasks`
// (with their own touch manager from tool_touch_managers.h) and let it do
// everything that concerns the mask:
//
//   1. Construction: `PartialApplyMasks masks{touchManager, options, host}`,
//      where `options` is the tool's `createPartialApplyOptions()` list and
//      `host` the tool's `PartialApplyMasksHost`.
//   2. Attach (and after an apply that made a new picture): `setUp(split,
//      framebuffer, linear, ellipse)` with the two `GradientGeometry` blocks
//      the tool's effect reads its mask from; then `touchManager.attach(...)`.
//   3. Menu: the tool's `setPartialApplyMode(index)`,
//      `onPartialApplyControlPressed(name)` and `onPartialApplyControlReleased()`
//      forward to `setMode`, `parameterChanged` and `parameterCommitted`.
//      The tool's menu builds its mode items and panels with
//      `PartialApplyMenu` (menus/partial_apply_menu.h).
//   4. Touches: in `beginGesture`, `processPinch` and `endGesture` the tool
//      builds a `TouchSnapshot` (`snapshotOf`) and calls `touchBegan`,
//      `touchMoved` and `touchEnded`; when they answer false the tool does
//      its own (zoom and pan). `singleTap` and `doubleTap` likewise.
//   5. Drawing: `draw(effectRenderer)` shows the tool's effect through the
//      mask (or plainly for the whole-image mask) with the mask's controls;
//      `needsFrame()` asks for another frame while the controls fade.
//   6. Apply: `applyRenderer(drawer, split, previewRenderer)` builds the
//      renderer for the mask type; when `drawsMaskItself()` the tool builds
//      `drawer` without a mask (mask type 0). After the apply,
//      `resetAfterApply()` goes back to the whole image.
//   7. State: `maskType()`, `optionIndex()`, the brush's history position
//      and clear index, and the histogram's undo id go into the tool state
//      ("brush_state_id", "brush_first_object_id", "histogram_version");
//      `restoreState` puts them back after undo, redo and a session load.
//      The tool's `serialize` calls `serialize(storage)` for the painted
//      mask (its tile map and stroke files) after `setUp`, and
//      `touchManager.serializeStates(storage)` for the gradients.

#include "opengl/toolsutil/masks/brush_vertices_manager.h"
#include "opengl/toolsutil/masks/gradient_mask_renderer.h"
#include "opengl/toolsutil/masks/gradients_mask_animation.h"
#include "opengl/toolsutil/masks/gradients_mask_proxy_render.h"
#include "opengl/toolsutil/masks/partial_apply_options.h"
#include "opengl/toolsutil/masks/partial_apply_usage_stats.h"
#include "opengl/toolsutil/masks/tool_touch_managers.h"
#include "opengl/toolsutil/renderer/apply_renderer.h"

#include <GLES2/gl2.h>

#include <memory>
#include <string>
#include <vector>

class ImageSplit;
class SessionStorage;

/// What the masks ask of the tool that owns them.
class PartialApplyMasksHost {
public:
    virtual ~PartialApplyMasksHost() = default;
    /// The mask changed in a way the effect must be built again for (the
    /// tool re-selects its current item).
    virtual void rebuildMaskedPreview() = 0;
    /// A mask change is complete: capture the state and commit it when it
    /// changed.
    virtual void commitMaskChange() = 0;
    virtual void requestMaskRedraw() = 0;
    /// The centre colour of the point circle and the colour histogram, for
    /// the effect's shader; the tool copies them into its data.
    virtual void setMaskCenterColor(const float rgba[4]) { (void)rgba; }
    virtual void setMaskHistogram(GLuint texture, int width, int height)
    {
        (void)texture;
        (void)width;
        (void)height;
    }
};

class PartialApplyMasks : public HidingMaskNotification, public GradientMaskProxyRenderDelegate {
public:
    PartialApplyMasks(GradientsTouchManager& touches, PartialApplyOptions& options, PartialApplyMasksHost& host);
    ~PartialApplyMasks() override;
    PartialApplyMasks(const PartialApplyMasks&) = delete;
    PartialApplyMasks& operator=(const PartialApplyMasks&) = delete;

    /// Wires the renderers to the picture and the tool's geometry blocks.
    void setUp(ImageSplit* split, GLuint framebuffer, GradientGeometry* linear, GradientGeometry* ellipse);
    /// The tool's usage parameters, for the modes used; may be null.
    void setUsageParameters(PEDataMap* parameters) { m_usage = PartialApplyUsageStats(parameters); }
    /// The lists of used modes read "(none)" again for a new usage event;
    /// what was used stays known.
    void resetUsage() { m_usage.reset(); }
    /// Notes the mode now in use (and the brush) as used; the end of a touch does.
    void noteUsage();

    // The mode and its settings.
    [[nodiscard]] int maskType() const { return m_maskType; }
    [[nodiscard]] int optionIndex() const { return m_optionIndex; }
    [[nodiscard]] bool isBrushType() const { return isBrushMask(m_maskType); }
    /// The menu chose option `index`.
    void setMode(int index);
    /// A control of the mask panels changed; empty after a mode change.
    void parameterChanged(const std::string& name);
    void parameterCommitted();

    // Touches. Each answers whether the mask took the touch.
    /// The snapshot of the tool's tracked touches, with the image size.
    [[nodiscard]] TouchSnapshot snapshotOf(int eventId, int firstId, int secondId, const TouchSnapshot::Finger& first,
                                           const TouchSnapshot::Finger& second) const;
    bool touchBegan(TouchSnapshot& touch);
    bool touchMoved(TouchSnapshot& touch);
    void touchEnded(TouchSnapshot& touch);
    /// Shows or hides the gradient controls.
    void singleTap();
    void doubleTap();
    /// While a pinch zooms the photo: the painted mask follows the view.
    void viewChanging();
    void viewChanged();
    /// The canvas changed size: the gradient's proxy is drawn anew, the
    /// painted mask takes the screen again and the controls the new size.
    void viewportChanged();
    /// A frame drawn while the view moves or a gradient is dragged: the
    /// painted mask's picture of the screen is out of date, the proxy draws
    /// the reduced picture of a change under way (unless `gesture` is false).
    void liveFrame(bool gesture = true);
    /// The first still frame after live ones: the proxy is drawn whole
    /// again and the painted mask takes the screen again.
    void firstStillFrame();
    [[nodiscard]] bool isDragging() const { return m_dragging; }

    // Drawing.
    /// The photo with the effect of `effect` through the mask, and the
    /// controls when asked (not in the loupe). `effect` draws the document
    /// through the tool's drawer.
    void draw(TexRenderer& effect, bool withControls = true);
    /// The same picture for the loupe, without the controls; the painted
    /// mask keeps what it drew for the screen.
    void drawForLoupe(TexRenderer& effect);
    /// Whether the masks would draw the same picture again: no touch is
    /// changing them and the gradient's proxy has nothing left to render.
    [[nodiscard]] bool isSettled() const;
    /// The controls of a shape the tool's effect has of its own (a band or
    /// a line of gradient type `type`), drawn over the picture, fading as
    /// the mask's do.
    void drawShapeControls(int type);
    /// The effect's colours changed but not the mask.
    void effectChanged();
    /// Another frame is wanted (the controls are fading).
    [[nodiscard]] bool needsFrame() const;
    /// Redraw the mask from scratch (after undo, redo and loading).
    void invalidate();

    // Reset and apply.
    /// Whether the reset button makes sense for the mask.
    [[nodiscard]] bool isModified() const;
    /// Whether the apply button makes sense (a painted mask with nothing painted
    /// does not, unless it is inverted).
    [[nodiscard]] bool canApply() const;
    /// The reset button of the mask panel.
    void resetMask();
    /// The mask types whose mask the apply renderer draws: the tool's
    /// drawer must then draw the effect without a mask.
    [[nodiscard]] bool drawsMaskItself() const;
    /// The renderer that applies `drawer` through the current mask; the
    /// tool sets nothing more, renders it and deletes it. `preview` draws
    /// the effect as shown (the colour and painted masks render with it).
    [[nodiscard]] std::unique_ptr<ApplyRenderer> applyRenderer(std::unique_ptr<Drawer> drawer, ImageSplit* split,
                                                               TexRenderer* preview);
    /// After an apply: the whole-image mode, nothing painted.
    void resetAfterApply();

    // State kept with the tool's undo steps and sessions.
    struct State {
        int optionIndex = 7;
        int maskType = 0;
        int brushHistory = -1;
        int brushClearIndex = -1;
        int histogramVersion = 0;
        /// The mask's settings as tool states keep them ("gradients_params"):
        /// the mask type, then for a gradient its width, inverse factor and
        /// inverse, for a painted mask its inversion. Left empty, a restore
        /// keeps the options as they are.
        std::vector<float> settings;
        /// 1 for the edge-aware brush, 0 for the brush and the eraser.
        float colourAwareStrength = 0.0f;
    };
    [[nodiscard]] State state() const;
    /// The state a tool's record keeps of the masks (the fields the three
    /// tools' records share), with its settings as `state()` gives them.
    template <class Record>
    [[nodiscard]] static State stateOf(const Record& record, std::vector<float> settings)
    {
        State s;
        s.optionIndex = record.partial_apply_type;
        s.maskType = record.gradient_mask_type;
        s.brushHistory = record.brush_state_id;
        s.brushClearIndex = record.brush_first_object_id;
        s.histogramVersion = static_cast<int>(record.histogram_version);
        s.settings = std::move(settings);
        s.colourAwareStrength = record.color_aware_brush_strength;
        return s;
    }
    /// Puts the settings of `state` back into the options first (the chosen
    /// mode, width, inversion, brush kind and the colour switches that pick
    /// a sister type), then the mode, the painted mask's history and the
    /// colour histogram.
    void restoreState(const State& state);
    /// The edge-aware strength the radio group chooses; `kept` while none of
    /// its three buttons is on.
    [[nodiscard]] float colourAwareStrength(float kept) const;
    /// The painted mask, every mode's settings and the colours every mode
    /// picked in the editing session; loading reads the mask's stroke files.
    void serialize(SessionStorage* storage);

    // The parts, for the tools' own needs and the tests.
    BrushVerticesManager& brush() { return m_brush; }
    GradientsMaskProxyRender& proxy() { return m_proxy; }
    GradientMaskRenderer& controls() { return m_controls; }
    GradientsMaskAnimation& animation() { return m_animation; }
    GradientMaskTouchesManager& hitTester() { return m_hitTest; }
    GradientsTouchManager& touchManager() { return m_touches; }
    [[nodiscard]] bool controlsVisible() const { return m_controlsVisible; }

    // HidingMaskNotification.
    void setMaskOpacity(float opacity) override;
    // GradientMaskProxyRenderDelegate.
    void onCenterColor(const float rgba[4]) override { m_host.setMaskCenterColor(rgba); }
    void onHistogram(MaskColorHistogram& histogram) override;

private:
    void serializeOptions(SessionStorage* storage);
    void serializeHistograms(SessionStorage* storage);
    /// Offers the touch to the gradient: `phase` 0 moved, 1 began, 2 push only.
    bool gradientTouch(TouchSnapshot& touch, int phase);
    [[nodiscard]] float screenImageWidth() const;
    [[nodiscard]] float screenImageHeight() const;
    /// The brush settings of the options into the brush.
    void applyBrushSettings();
    /// The gradient's strengths on its two sides (inverted or not) from the
    /// mode's settings into the proxy.
    void applyGradientStrengths();
    /// The settings kept in a state into the options, as `state()` read them.
    void writeSettings(const State& state);
    /// The display's size into the controls.
    void takeDisplaySize();
    void drawControls(int type);

    GradientsTouchManager& m_touches;
    PartialApplyOptions& m_options;
    PartialApplyMasksHost& m_host;
    GradientMaskRenderer m_controls;
    GradientsMaskAnimation m_animation;
    GradientMaskTouchesManager m_hitTest;
    GradientsMaskProxyRender m_proxy;
    BrushVerticesManager m_brush;
    PartialApplyUsageStats m_usage {nullptr};
    ImageSplit* m_split = nullptr;
    GLuint m_framebuffer = 0;

    int m_maskType = 0;
    int m_optionIndex = 7;
    bool m_controlsVisible = false;
    bool m_centreDrag = false;
    bool m_dragging = false;
    bool m_brushTook = false;
    bool m_restoring = false;
};
