#pragma once

#include "opengl/toolsutil/masks/gradient_geometry.h"
#include "opengl/toolsutil/masks/gradient_mask_proxy_drawer.h"
#include "opengl/toolsutil/renderer/renderer.h"

#include <GLES2/gl2.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class ImageSplit;

/// The colour histogram of a colour-aware mask as the mask renderer uses
/// it. The colour histograms provide it; without one a colour-aware type
/// draws with an empty histogram.
class MaskColorHistogram {
public:
    virtual ~MaskColorHistogram() = default;
    virtual void setImageSplit(ImageSplit* split) = 0;
    virtual void setCoarse(bool coarse) = 0;
    [[nodiscard]] virtual bool isCoarse() const = 0;
    virtual void clear() = 0;
    /// `count` RGBA pixels in L*a*b* bytes.
    virtual void addPixels(const uint8_t* lab, int count) = 0;
    /// The picture's pixels within `halfWidth` of the segment (x0, y0)-(x1, y1).
    virtual void addStrokeSamples(int x0, int y0, int x1, int y1, int halfWidth) = 0;
    virtual void intersectWith(const MaskColorHistogram& other) = 0;
    [[nodiscard]] virtual GLuint texture() = 0;
    [[nodiscard]] virtual bool isEmpty() const = 0;
    [[nodiscard]] virtual int undoId() const = 0;
    virtual void saveToUndo() = 0;
    /// 0 empties it.
    virtual void restoreFromUndo(int undoId) = 0;
};

/// Told what a colour-aware mask found, to pass on to the effect.
class GradientMaskProxyRenderDelegate {
public:
    virtual ~GradientMaskProxyRenderDelegate() = default;
    virtual void onCenterColor(const float rgba[4]) = 0;
    virtual void onHistogram(MaskColorHistogram& histogram) = 0;
};

/// Shows a partial-apply tool's effect through its gradient or colour mask
/// while the user edits, and renders that mask for the final apply.
///
/// While a finger moves the mask, the canvas shows a reduced preview with
/// the mask marked (0.4 of the screen's resolution); when it lifts, one
/// full-resolution render puts the effect with the mask in alpha into the
/// screen proxy texture; after that every frame composites the unedited
/// photo and that texture until something changes.
///
/// The effect renderer handed in draws the document through the tool's
/// effect drawer; while the mask is drawn its drawer is swapped for a
/// `GradientMaskProxyDrawer` and put back afterwards. GL thread only.
class GradientsMaskProxyRender {
public:
    enum : int { KCompositeMode = 0, KAlphaMode = 1, KPreviewMode = 2 };

    GradientsMaskProxyRender();
    ~GradientsMaskProxyRender();
    GradientsMaskProxyRender(const GradientsMaskProxyRender&) = delete;
    GradientsMaskProxyRender& operator=(const GradientsMaskProxyRender&) = delete;

    // Wiring, in this order, once.
    void setImageSplit(ImageSplit* split);
    void setGeometrySources(const GradientGeometry* linear, const GradientGeometry* ellipse)
    {
        m_linear = linear;
        m_ellipse = ellipse;
    }
    void setFramebuffer(GLuint framebuffer) { m_framebuffer = framebuffer; }
    void addListener(GradientMaskProxyRenderDelegate* delegate);
    void setColorSelectionRange(const float pair[2], float scale);
    /// The three histograms (colour selection, its diagonal samples for the
    /// histogram circle, linear); any may be null.
    void setHistograms(std::unique_ptr<MaskColorHistogram> selection, std::unique_ptr<MaskColorHistogram> second,
                       std::unique_ptr<MaskColorHistogram> linear);

    void setMaskType(int type);
    [[nodiscard]] int maskType() const { return m_mask_type; }
    void setMaskStrengths(float inner, float outer)
    {
        m_inner_strength = inner;
        m_outer_strength = outer;
    }
    void setBrushScale(float factor);
    void setDisplayMode(int mode) { m_display_mode = mode; }
    void lockColorPicking() { m_colour_picking_locked = true; }
    void unlockColorPicking() { m_colour_picking_locked = false; }
    void setMaskOnly(bool on) { m_mask_only = on; }

    void invalidate();
    void invalidateAll();
    void requestRedraw();

    void beginTouch();
    void beginGesture() { beginTouch(); }
    void continueTouch();
    void continueGesture() { continueTouch(); }
    struct TouchPoints {
        int firstId = -1;
        int secondId = -1;
        float screenNow[2] = {0, 0};
        float screenBefore[2] = {0, 0};
        float imageNow[2] = {0, 0};
        float imageBefore[2] = {0, 0};
    };
    /// A touch while a colour-aware type is active: adds the colours under
    /// a one-finger stroke; true when the stroke was taken.
    bool sampleColorTouch(const TouchPoints& touch);
    void endTouch();

    [[nodiscard]] bool isHistogramEmpty() const;
    [[nodiscard]] int histogramUndoId() const;
    void restoreHistogram(int undoId);
    /// The histogram that mask type `type` picks its colours into (the
    /// linear gradient's or the colour selection's), whichever type is in
    /// use; null for a type that picks none.
    [[nodiscard]] MaskColorHistogram* histogramOf(int type) const;
    /// Empties the current histogram and stores it; the new undo id.
    int saveHistogram();

    /// One frame of the canvas through the mask; `renderer` holds the tool's
    /// effect drawer.
    void render(TexRenderer& renderer, bool final);
    /// A drawer configured for the current state, owned by the caller.
    [[nodiscard]] std::unique_ptr<GradientMaskProxyDrawer> createProxyDrawer();
    /// The full-resolution apply of the colour-aware types: each reached
    /// tile rendered through the mask into a new undo file that replaces
    /// the tile's. False, with every tile as it was, when the framebuffer
    /// cannot be completed.
    bool renderTilesToFiles(TexRenderer& renderer);

    // State, for the tools and tests.
    [[nodiscard]] int redrawState() const { return m_redraw_state; }
    [[nodiscard]] int updateState() const { return m_update_state; }
    [[nodiscard]] bool isDirty() const { return m_dirty; }
    [[nodiscard]] bool histogramChanged() const { return m_histogram_changed; }
    [[nodiscard]] const std::array<float, 4>& centerColor() const { return m_center_color; }
    struct VerticesData {
        float x, y, z, u, v, maxWidth;
    };
    [[nodiscard]] const std::vector<VerticesData>& selectionVertices() const { return m_selection_vertices; }

private:
    struct ScreenRect {
        float x0, y0, x1, y1;
    };
    [[nodiscard]] MaskColorHistogram* currentHistogram() const;
    [[nodiscard]] ScreenRect imageScreenRect() const;
    void configure(GradientMaskProxyDrawer& drawer, bool coarse);
    void sampleCenterColor(GradientMaskProxyDrawer& drawer);
    void renderThroughProxy(TexRenderer& renderer, std::unique_ptr<GradientMaskProxyDrawer> proxy);
    void intoScreenProxy(bool alphaOnly, const std::function<void()>& draw);
    void renderEffectIntoProxy(TexRenderer& renderer);
    void renderMaskIntoProxyAlpha(TexRenderer& renderer);
    /// The unedited photo, then blending set for an overlay over it.
    void drawPhotoForOverlay();
    void composite();
    void reducedPreview(TexRenderer& renderer, bool coarse);
    void fullResolutionRender(TexRenderer& renderer, bool coarse);
    void drawSelectionStrokes();
    void rebuildCircleHistograms(bool coarse);
    void appendStrokeQuad(float x0, float y0, float x1, float y1, float r);
    void recreateColorMaskTexture();
    void scissorToImage(float grow);

    ImageSplit* m_split = nullptr;
    int m_redraw_state = 1;
    bool m_dirty = true;
    GLuint m_framebuffer = 0;
    float m_inner_strength = 0.0f;
    float m_outer_strength = 0.0f;
    GLuint m_color_mask_tex = 0;
    int m_color_mask_size[2] = {0, 0};
    const GradientGeometry* m_linear = nullptr;
    const GradientGeometry* m_ellipse = nullptr;
    int m_mask_type = 0;
    int m_display_mode = KCompositeMode;
    std::unique_ptr<MaskColorHistogram> m_selection_histogram;
    std::unique_ptr<MaskColorHistogram> m_second_histogram;
    std::unique_ptr<MaskColorHistogram> m_linear_histogram;
    int m_base_brush_radius = 0;
    float m_brush_radius = 0.0f;
    std::vector<VerticesData> m_selection_vertices;
    std::array<float, 4> m_center_color {0, 0, 0, 0};
    bool m_mask_only = false;
    bool m_colour_picking_locked = false;
    bool m_final = false;
    bool m_histogram_changed = false;
    bool m_mask_in_proxy = true;
    /// The view (scale, shifts) the screen proxy was drawn for.
    std::array<int, 3> m_proxy_view {0, 0, 0};
    float m_tolerance[2] = {0.0f, 1.0f};
    float m_tolerance_scale = 20.0f;
    std::vector<GradientMaskProxyRenderDelegate*> m_listeners;
    int m_update_state = 0;
    int m_touch_phase = 0;
};
