#pragma once

#include "opengl/toolsutil/masks/gradients_touch_manager.h"

#include <map>
#include <utility>

class ImageSplit;

/// The two gradient geometries of a tool's target, as its effects read them.
struct GradientTargets {
    GradientGeometry* linear = nullptr;
    GradientGeometry* ellipse = nullptr;
};

/// The Tone & Color tool's manager: the pushes fill the linear and the
/// ellipse geometry of its target.
class AdjustTouchManager : public GradientsTouchManager {
public:
    void setTarget(const GradientTargets& target) { m_target = target; }
    void pushLinearGeometry(const Matrix4& transform, float cx, float cy, float angle, float firstWidth) override;
    void pushDoubleLinearGeometry(const Matrix4& transform, float cx, float cy, float angle, float firstWidth,
                                  float secondWidth) override;
    void pushEllipseGeometry(const Matrix4& transform, float cx, float cy, float angle, float gradientWidth, float rx,
                             float ry) override;

protected:
    GradientTargets m_target;
};

/// The Filters tool's manager. Beside the gradients it edits the shapes of
/// the effects with their own geometry: Vignette (2), Tilt Shift (4) and
/// Fog (17), each in slots of its own, reading their parameters from the
/// effect list.
class EffectsTouchManager : public GradientsTouchManager {
public:
    static constexpr int kVignette = 2;
    static constexpr int kTiltShift = 4;
    static constexpr int kFog = 17;

    struct Target {
        GradientTargets gradients;
        float* vignetteCenter = nullptr;  ///< two floats
        float* vignetteSize = nullptr;
    };

    EffectsTouchManager();
    void setTarget(const Target& target) { m_target = target; }
    void setEffectId(int id);
    [[nodiscard]] int effectId() const { return m_effectId; }

    bool processTouches(const TouchSnapshot& touch) override;
    void applyGeometry(int type, bool force) override;
    void resetDefaults() override;
    [[nodiscard]] int geometryIndex(int type) const override;
    [[nodiscard]] int geometryCount() const override { return 8; }
    void pushLinearGeometry(const Matrix4&, float, float, float, float) override {}
    void pushDoubleLinearGeometry(const Matrix4&, float, float, float, float, float) override {}
    void pushEllipseGeometry(const Matrix4&, float, float, float, float, float, float) override {}

private:
    /// Parameter `name` of the current effect's list entry; 0 without one.
    [[nodiscard]] float effectParameter(const char* name) const;

    int m_effectId = 0;
    Target m_target;
};

/// The Textures tool's manager: the gradients, and while the texture-move
/// mode is on the pan and pinch of the texture itself, one placement per
/// texture.
class TextureTouchManager : public AdjustTouchManager {
public:
    struct Key {
        int category = 0;
        int index = -1;
        auto operator<=>(const Key&) const = default;
    };
    struct Placement {
        Key key;
        float shiftX = 0.0f;
        float shiftY = 0.0f;
        float scale = 1.0f;
    };
    struct TextureTarget {
        const int* imageWidth = nullptr;
        const int* imageHeight = nullptr;
        const int* textureWidth = nullptr;
        const int* textureHeight = nullptr;
        float* offset = nullptr;  ///< two floats
        float* scale = nullptr;
    };

    void setTextureTarget(const TextureTarget& target) { m_texture = target; }
    void enableTextureMove() { m_textureMove = true; }
    void disableTextureMove() { m_textureMove = false; }
    [[nodiscard]] bool isTextureMoveEnabled() const { return m_textureMove; }

    bool processTouches(const TouchSnapshot& touch) override;
    void selectTexture(int category, int index);
    [[nodiscard]] Placement currentPlacement();
    void setPlacement(const Placement& placement);
    void resetCategoryPlacements(int category);

private:
    bool moveTexture(const TouchSnapshot& touch);
    void pushPlacement();

    TextureTarget m_texture;
    bool m_textureMove = false;
    Placement m_placement;
    std::map<Key, Placement> m_placements;
};

/// Gives a one-finger `touch` the finger it lacks: the other mirrored about
/// (centreX, centreY) on screen, so that a pointer held with Ctrl pinches
/// about that centre. A touch of none or two fingers is left as it is.
void mirrorAbsentFinger(TouchSnapshot& touch, float centreX, float centreY);

/// Decides whether a touch starts on the gradient at all, with a margin that
/// widens thin gradients; and can mirror one finger about the gradient's
/// centre into a pinch.
class GradientMaskTouchesManager {
public:
    virtual ~GradientMaskTouchesManager() = default;

    void setGeometrySources(const GradientGeometry* linear, const GradientGeometry* ellipse)
    {
        m_linear = linear;
        m_ellipse = ellipse;
    }
    void setImageSplit(const ImageSplit* split) { m_split = split; }
    void setMaskType(int type) { m_maskType = type; }
    void setMargin(int margin) { m_margin = margin; }
    void setMirror(bool on) { m_mirror = on; }
    [[nodiscard]] bool mirrors() const { return m_mirror; }

    [[nodiscard]] bool hitTest(TouchSnapshot& touch);
    /// A one-finger touch becomes a pair symmetric about the centre found by
    /// the last hit test; the answer is whether mirroring is on.
    bool mirrorTouches(TouchSnapshot& touch) const;
    [[nodiscard]] std::pair<float, float> mirrorCentre() const { return {m_centre[0], m_centre[1]}; }

private:
    const GradientGeometry* m_linear = nullptr;
    const GradientGeometry* m_ellipse = nullptr;
    int m_maskType = 0;
    const ImageSplit* m_split = nullptr;
    int m_margin = 0;
    float m_centre[2] = {0.0f, 0.0f};
    bool m_mirror = false;
};
