#pragma once

#include "algorithms/mask_region_analyzer.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/tools/moveme/carried_object.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// Outlines of an object's opaque area, in layer pixels.
using MoveContour = MaskRegionAnalyzer::Outline;
using MoveContourList = std::vector<MoveContour>;

/// A tiled layer over the document that keeps up to two touches (screen
/// points) and can mirror itself. Main thread, holding `GLLock`.
class MoveLayer : public ImageSplitLayer {
public:
    explicit MoveLayer(int id = -1) : ImageSplitLayer(id) {}
    ~MoveLayer() override = default;

    const std::string& getTypeName() const override;
    /// "parent": the tiled-layer part.
    void serialize(SessionStorage* storage) override;
    void copyTo(ImageSplitLayer* other) const override;

    /// Mirrors the layer about (cx, cy), document coordinates: y when vertical, else x.
    virtual void flip(bool vertical, float cx, float cy);
    virtual void touchBegan(int id, int x, int y, bool& handled);
    virtual void touchMoved(int id, int x, int y, int dx, int dy, bool& handled);
    virtual void touchEnded(int id, int x, int y, bool& handled);
    virtual bool needsRedraw() { return m_needs_redraw; }
    /// Draws nothing here; clears the redraw flag.
    virtual void draw() { m_needs_redraw = false; }

    void setNeedsRedraw() { m_needs_redraw = true; }
    int firstTouchId() const { return m_first_touch_id; }
    int secondTouchId() const { return m_second_touch_id; }

protected:
    struct Vec2 {
        float x = 0;
        float y = 0;
    };

    bool m_needs_redraw = true;
    int m_first_touch_id = -1;
    int m_second_touch_id = -1;
    Vec2 m_first_touch, m_first_touch_previous;
    Vec2 m_second_touch, m_second_touch_previous;
    Vec2 m_pinch_start_delta;
    Vec2 m_pinch_start_centre;
    bool m_single_touch = false;
};

/// The undo snapshot of an object layer's appearance.
class MoveLayerState : public CustomLayerState {
public:
    const std::string& getTypeName() const override;
    void serialize(SessionStorage* storage) override;

    bool is_loaded = false;
    std::array<float, 2> obj_pos{};
    std::array<float, 2> obj_size{};
    std::array<float, 4> tex_color{};
    float edge_size = 0;
    float smoothness = 0;
    float saturation = 0;
    float max_norm_grad_dist = 0;
    bool scissor_is_enable = false;
};

/// A lifted object: its cut-out pixels with an alpha ramp feathered in from
/// the outline, drawn through the object program with a colour (opacity), a
/// saturation and a softened edge band.
class MoveObjectLayer : public MoveLayer {
public:
    /// The feathering reach in pixels.
    static constexpr int kFeatherRadius = 20;

    explicit MoveObjectLayer(int id = -1) : MoveLayer(id) {}
    ~MoveObjectLayer() override = default;

    const std::string& getTypeName() const override;
    void serialize(SessionStorage* storage) override;
    [[nodiscard]] PhotoEditorLayer* clone() const override;
    bool differsInState(const PhotoEditorLayer* other) const override;
    [[nodiscard]] CustomLayerState* createLayerState() const override;
    void setLayerState(const CustomLayerState* state) override;
    void copyTo(ImageSplitLayer* other) const override;
    void draw() override;
    /// Draws with straight colour and alpha into a cleared target (a picture of the object alone).
    void drawWithoutBlending()
    {
        m_blend = false;
        draw();
        m_blend = true;
    }

    virtual void saveLayerState(CustomLayerState* state) const;
    /// Builds the tiles from an RGBA buffer whose alpha is the object's mask
    /// (bufferSize = objectSize here), feathering its edge; progress
    /// from→to through action 36. The buffer's alpha is changed.
    virtual bool createFromBuffer(std::uint8_t* rgba, const int bufferSize[2], const int objectSize[2],
                                  const float offset[2], const float rect[4], const MoveContourList* contours,
                                  double progressFrom, double progressTo);
    /// Takes the tiles of `image` (shared); `rgba` (its pixels) is read from
    /// the tiles when null.
    virtual bool createFromImageSplit(const ImageSplit& image, std::uint8_t* rgba, const MoveContourList* contours);
    /// The next `createFromBuffer` takes a buffer whose edge was feathered
    /// already, to the largest ramp alpha `ramp`, and leaves its alpha as it is.
    void takeFeatheredBuffer(float ramp) { m_featheredRamp = ramp; }

    void setColor(float r, float g, float b, float a);
    void setEdgeSize(float v);
    void setSmoothness(float v);
    void setSaturation(float v);
    void enableScissor() { scissor_is_enable = true; }
    void disableScissor() { scissor_is_enable = false; }
    bool isScissorEnabled() const { return scissor_is_enable; }

    const std::array<float, 4>& color() const { return tex_color; }
    float edgeSize() const { return edge_size; }
    float getSmoothness() const { return smoothness; }
    float saturation() const { return m_saturation; }
    float maxNormGradDist() const { return m_max_norm_grad_dist; }
    bool isLoaded() const { return is_loaded; }
    const std::array<float, 2>& objectPosition() const { return obj_pos; }
    /// Which sides of the object's picture lay on its photo's edge when it
    /// was lifted; none for a picture taken up whole.
    const MoveMePhotoEdges& photoEdges() const { return m_photoEdges; }
    void setPhotoEdges(const MoveMePhotoEdges& edges) { m_photoEdges = edges; }

    /// Ramps alpha from 0 on every outline point to full `radius` pixels
    /// inside; traces the outlines of alpha ≥ 231 when none are given.
    /// Answers the largest ramp alpha produced, over 255.
    static float featherEdges(std::uint8_t* rgba, int w, int h, int radius, const MoveContourList* contours);
    /// The uniform pair of the edge band for an edge size and smoothness.
    static std::array<float, 2> edgeBand(float edgeSize, float smoothness);

protected:
    void drawTiles();

    bool is_loaded = false;
    std::array<float, 2> obj_pos{};
    std::array<float, 2> obj_size{};
    std::array<float, 4> tex_color{};
    float edge_size = 0;
    float smoothness = 0;
    float m_saturation = 0;
    float m_max_norm_grad_dist = 0;
    std::optional<float> m_featheredRamp;
    MoveMePhotoEdges m_photoEdges;
    bool scissor_is_enable = false;
    bool m_blend = true;
};
