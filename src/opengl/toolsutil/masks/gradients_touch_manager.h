#pragma once

#include "opengl/glutils/matrix4.h"
#include "opengl/toolsutil/masks/gradient_geometry.h"
#include "opengl/toolsutil/masks/partial_apply_options.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class SessionStorage;
struct ToolItemDescription;

/// One touch event as a partial-apply tool hands it to its touch manager:
/// the two tracked fingers (id -1 when up) with their points now and before
/// the event. Screen points are canvas pixels, image points pixels of the
/// document.
struct TouchSnapshot {
    struct Point {
        float x = 0.0f;
        float y = 0.0f;
    };
    struct Finger {
        Point screen, image, layer;
        Point previousScreen, previousImage, previousLayer;
    };
    int eventId = -1;
    int firstId = -1;
    int secondId = -1;
    Finger first;
    Finger second;
    float imageWidth = 0.0f;
    float imageHeight = 0.0f;

    [[nodiscard]] bool hasFirst() const { return firstId != -1; }
    [[nodiscard]] bool hasSecond() const { return secondId != -1; }
};

/// A saved gradient geometry; also its 92-byte form in an editing session.
struct GeometryState {
    float angle = 0.0f;
    float centerX = 0.0f;
    float centerY = 0.0f;
    float width = 0.0f;
    float radiusX = 0.0f;
    float radiusY = 0.0f;
    int32_t slot = 0;
    Matrix4 transform = matrixIdentity();
};
static_assert(sizeof(GeometryState) == 92);

/// What a tool calls for its touches.
class ToolTouchManager {
public:
    virtual ~ToolTouchManager() = default;
    /// Whether the touch edited the geometry.
    virtual bool processTouches(const TouchSnapshot& touch) = 0;
};

/// The live gradient geometry and the gestures that change it: one finger
/// moves it, two fingers move, turn, widen and stretch it. Nothing clamps
/// here; the gradient manager clamps afterwards.
class GeometricsTouchManager : public virtual ToolTouchManager {
public:
    virtual bool handleGesture(const TouchSnapshot& touch);
    virtual void rotate(const TouchSnapshot& touch);
    virtual void changeWidth(const TouchSnapshot& touch);
    virtual void scaleAxes(const TouchSnapshot& touch);
    virtual void translate(const TouchSnapshot& touch);
    void resetTransform();

    Matrix4 transform = matrixIdentity();
    float angle = 0.0f;
    float centerX = 0.0f;
    float centerY = 0.0f;
    float homeCenterX = 0.0f;
    float homeCenterY = 0.0f;
    /// Double linear: the band width.
    float width = 0.0f;
    float radiusX = 0.0f;
    float radiusY = 0.0f;
    /// Canvas pixels the whole document covers now; set before every touch.
    float screenImageWidth = 0.0f;
    float screenImageHeight = 0.0f;

protected:
    GeometricsTouchManager() = default;
    [[nodiscard]] double screenDiagonal() const;
};

/// One geometry per gradient kind (circle, linear, double linear), switched
/// with the mask type, clamped to its limits and pushed to the tool's
/// target, from which the effects and the mask renderers read it.
class GradientsTouchManager : public GeometricsTouchManager {
public:
    static constexpr int kCircleSlot = 0;
    static constexpr int kLinearSlot = 1;
    static constexpr int kDoubleLinearSlot = 2;

    GradientsTouchManager();

    bool processTouches(const TouchSnapshot& touch) override;

    virtual void applyGeometry(int type, bool force);
    virtual void attach(std::vector<ToolItemDescription>* items, PartialApplyOptions* options, float imageWidth,
                        float imageHeight);
    virtual void setActiveMaskType(int type) { m_activeType = type; }
    virtual void resetAll();
    virtual void resetGeometryForType(int type);
    virtual void setPreviousMaskType(int type) { m_previousType = type; }
    [[nodiscard]] virtual int previousMaskType() const { return m_previousType; }
    [[nodiscard]] virtual bool isDefaultGeometry(int type) const;
    [[nodiscard]] virtual std::pair<float, float> defaultRadii() const;
    virtual void resetDefaults();
    virtual void makeDefaultState(int slot);
    virtual void resetGeometry(int slot);
    virtual void saveCurrentGeometry();
    virtual void loadCurrentGeometry();
    virtual void pushLinearGeometry(const Matrix4& transform, float cx, float cy, float angle, float firstWidth) = 0;
    virtual void pushDoubleLinearGeometry(const Matrix4& transform, float cx, float cy, float angle, float firstWidth,
                                          float secondWidth) = 0;
    virtual void pushEllipseGeometry(const Matrix4& transform, float cx, float cy, float angle, float gradientWidth,
                                     float rx, float ry) = 0;
    [[nodiscard]] virtual int geometryIndex(int type) const;
    [[nodiscard]] virtual int geometryCount() const { return 3; }
    [[nodiscard]] virtual int linearIndex() const { return kLinearSlot; }
    [[nodiscard]] virtual int doubleLinearIndex() const { return kDoubleLinearSlot; }
    [[nodiscard]] virtual int circleIndex() const { return kCircleSlot; }

    /// The current states in a session.
    void serializeStates(SessionStorage* storage);
    /// After a restore: the saved geometry is not replaced on first use.
    void setStatesLoaded(bool loaded);

    [[nodiscard]] int appliedType() const { return m_appliedType; }
    [[nodiscard]] int activeType() const { return m_activeType; }
    [[nodiscard]] float gradientWidth() const { return m_gradientWidth; }
    [[nodiscard]] const std::map<int, GeometryState>& currentStates() const { return m_current; }
    [[nodiscard]] const std::map<int, GeometryState>& defaultStates() const { return m_defaults; }

protected:
    void clampGeometry();
    /// The circle's default moved to the middle of the visible picture, its
    /// radii of a constant size on screen.
    void centreCircleDefault();
    /// The circle's default placed so, its radii from the current circle's
    /// or the attached default's; false while no view shows the picture.
    bool placeCircleDefault(bool fromCurrent);
    void copyStateToLive(const GeometryState& s);
    [[nodiscard]] GeometryState liveState(int slot) const;
    [[nodiscard]] float defaultRadius() const;
    [[nodiscard]] bool isCircleFamily(int type) const;
    [[nodiscard]] bool isLinearFamily(int type) const;

    float m_imageWidth = 0.0f;
    float m_imageHeight = 0.0f;
    std::vector<ToolItemDescription>* m_items = nullptr;
    PartialApplyOptions* m_options = nullptr;
    float m_viewportWidth = 0.0f;
    float m_viewportHeight = 0.0f;
    float m_gradientWidth = 0.0f;
    bool m_circleFirstUse = false;
    bool m_linearFirstUse = false;
    /// Read from a session without the circle's Reset place.
    bool m_circleDefaultUnplaced = false;
    int m_appliedType = 0;
    int m_previousType = 0;
    int m_activeType = 0;
    std::map<int, GeometryState> m_current;
    std::map<int, GeometryState> m_defaults;
};

/// Whether the user changed the mask of `type` from its defaults.
[[nodiscard]] bool isMaskModified(const GradientMaskParamsGetter& params, int type,
                                  const GradientsTouchManager& manager);
/// Resets the current gradient mask of `type` and its settings.
void resetGradientMask(GradientMaskParamsSetter& params, int type, GradientsTouchManager& manager);
