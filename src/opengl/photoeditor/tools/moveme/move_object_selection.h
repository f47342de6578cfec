#pragma once

#include "opengl/photoeditor/session/session_object.h"
#include "opengl/photoeditor/tools/moveme/move_frame_layout.h"
#include "opengl/photoeditor/tools/moveme/move_geometry.h"
#include "opengl/photoeditor/tools/moveme/move_layer.h"

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class MoveObjectLayerWithSelection;

/// The visible outline of a lifted object: black and white dashes that
/// crawl along its contours and fade out while the object is left alone
/// (the marching ants), and a frame round its box with four corner handles
/// that scale and four edge handles that turn it. The contours are traced
/// from the owner's pixels and never saved. Main thread only; reads the
/// editor's canvas time as now.
class MoveObjectSelection : public SessionObject {
public:
    MoveObjectSelection();
    /// Traces the outline of the buffer's alpha (owner-sized); the buffer stays the caller's.
    MoveObjectSelection(MoveObjectLayerWithSelection* owner, const std::uint8_t* rgba, const int size[2]);
    ~MoveObjectSelection() override;
    MoveObjectSelection(const MoveObjectSelection&) = delete;
    MoveObjectSelection& operator=(const MoveObjectSelection&) = delete;

    const std::string& getTypeName() const override;
    /// The box, the two switches, the scale and the dash length.
    void serialize(SessionStorage* storage) override;

    void setOwner(MoveObjectLayerWithSelection* owner) { m_owner = owner; }
    MoveObjectLayerWithSelection* owner() const { return m_owner; }
    void setMask(const std::uint8_t* rgba, const int size[2]);
    void rebuildFromLayer();
    void setVisibleDuration(double seconds);
    void markActivity();
    void setDrawFrame(bool on) { draw_frame = on; }
    void setDrawMarchingAnts(bool on);
    bool drawsFrame() const { return draw_frame; }
    bool drawsMarchingAnts() const { return draw_marching_ants; }
    void getBounds(int& minx, int& miny, int& maxx, int& maxy) const;
    void updateViewScale();
    [[nodiscard]] int hitTest(float x, float y) const;
    void setHighlighted(int code) { m_highlighted = static_cast<std::int16_t>(code); }
    int highlighted() const { return m_highlighted; }
    void invalidateFrame() { m_frameDrawn = false; }
    [[nodiscard]] bool needsRedraw() const;
    /// With the owner's layer matrix on the model-view stack; `screen` is
    /// the model-view of screen pixels.
    void draw(const Matrix4& screen);

    /// The dash phase that the canvas time `now` shows (0..4).
    static int phaseAt(double now);
    float dashLength() const { return selection_chunk; }
    std::uint8_t antAlpha() const { return m_antAlpha; }
    const std::vector<MoveContour>& contours() const { return m_contours; }
    /// End points (x, y pairs) of the dashes of contour c in phase p.
    const std::vector<float>* dashes(int phase, std::size_t contour) const;

private:
    struct Texture {
        GLuint id = 0;
        int width = 0;
        int height = 0;
    };
    enum TextureSlot { KLine, KSquare, KZoom, KZoomHi, KRotate, KRotateHi, KButton, KButtonHi, KSlotCount };

    void loadTextures() const;
    void resetBox();
    void buildAllDashes();
    void buildDashes(std::size_t contour);
    void updateAntAlpha(double now);
    double now() const;
    /// The box corners P0..P3 on the screen.
    std::array<moveme::FPoint, 4> screenBox() const;
    moveme::FramePictureSizes pictureSizes() const;
    void drawAnts(std::size_t contour, double now);
    void drawFrame(const Matrix4& screen);

    MoveObjectLayerWithSelection* m_owner = nullptr;
    int pos_minx = 0;
    int pos_miny = 0;
    int pos_maxx = 0;
    int pos_maxy = 0;
    bool draw_frame = true;
    bool draw_marching_ants = true;
    bool m_frameDrawn = false;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    std::int16_t m_highlighted = KHitNothing;
    std::array<float, 3> m_viewCache{};
    std::vector<MoveContour> m_contours;
    std::array<std::vector<std::vector<float>>, 5> m_dashes;
    float selection_chunk = 0;
    double m_visibleDuration = -1.0;
    double m_lastActivity = 0;
    double m_fadeInStart = 0;
    std::uint8_t m_antAlpha = 255;
    mutable std::array<Texture, KSlotCount> m_textures{};
    mutable bool m_texturesLoaded = false;
};
