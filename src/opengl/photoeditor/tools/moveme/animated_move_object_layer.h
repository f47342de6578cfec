#pragma once

#include "opengl/photoeditor/tools/moveme/move_object_layer_with_selection.h"

#include <memory>
#include <string>

class AnimatedMoveObjectLayer;

/// A flip or turn of an object shown over a short time. The layer's matrix
/// is final from the start; the animation only says how far the drawing
/// has got, timed by the canvas from its first update.
class BaseAnimation {
public:
    /// `layer` must exist (else the process stops).
    BaseAnimation(AnimatedMoveObjectLayer* layer, double duration);
    virtual ~BaseAnimation() = default;

    void update();
    void finish();
    void cancel();
    const Matrix4& getStartMatrix() const { return m_start; }
    const Point3& getCentre() const { return m_centre; }
    [[nodiscard]] virtual Matrix4 getTargetMatrix() const = 0;
    const Matrix4& current() const { return m_current; }

protected:
    virtual void begin() { m_current = matrixIdentity(); }
    virtual void step(double elapsed) = 0;

    AnimatedMoveObjectLayer* m_layer;
    Point3 m_centre{0, 0, 0};
    Matrix4 m_start;
    double m_duration;
    double m_startTime = -1.0;
    Matrix4 m_current;
};

/// A turn by an angle (radians) about the centre of the object's box.
class RotateAnimation final : public BaseAnimation {
public:
    RotateAnimation(AnimatedMoveObjectLayer* layer, double duration, double endAngle);
    [[nodiscard]] Matrix4 getTargetMatrix() const override;

protected:
    void begin() override;
    void step(double elapsed) override;

private:
    double m_startAngle = 0;
    double m_endAngle;
};

/// A mirror: left and right swap (axis false) or top and bottom (true).
class FlipAnimation final : public BaseAnimation {
public:
    FlipAnimation(AnimatedMoveObjectLayer* layer, double duration, bool axis);
    [[nodiscard]] Matrix4 getTargetMatrix() const override;

protected:
    void step(double elapsed) override;

private:
    bool m_axis;
    float m_startX = 1, m_endX = 1, m_startY = 1, m_endY = 1;
};

/// The object layer that Move Me makes: an outlined object that flips and
/// turns at once or animated. Main thread only.
class AnimatedMoveObjectLayer final : public MoveObjectLayerWithSelection {
public:
    explicit AnimatedMoveObjectLayer(int id = -1);
    ~AnimatedMoveObjectLayer() override;

    const std::string& getTypeName() const override;
    /// "parent", "m_old_image_to_layer_matrix", "m_old_layer_to_image_matrix"; no animation.
    void serialize(SessionStorage* storage) override;
    void applyTransform() override;
    ViewPoint layerToImage(float x, float y) const override;
    void setMatrix(const Matrix4& m) override;
    [[nodiscard]] PhotoEditorLayer* clone() const override;
    bool needsRedraw() override;
    void draw() override;
    Matrix4 getDisplayMatrix() const override;
    bool currentAnimation(Matrix4& matrix) const override;

    using MoveLayer::flip;
    /// Mirrors left–right (axis false) or top–bottom over `duration` seconds (0: at once).
    void flip(bool axis, double duration);
    /// Turns by `angle` radians over `duration` seconds (0: at once).
    void rotate(float angle, double duration);
    void startAnimation(std::unique_ptr<BaseAnimation> animation);
    void finishAnimation();
    void cancelAnimation();
    void onAnimationFinished(bool cancelled);
    bool isAnimating() const { return m_animation != nullptr; }

    /// The centre of the box in image coordinates.
    Point3 animationCentre() const;
    void setAnimationMatrix(const Matrix4& m) { m_animationMatrix = m; }
    /// Sets the layer matrix without keeping the old one.
    void setMatrixDirectly(const Matrix4& m) { MoveObjectLayerWithSelection::setMatrix(m); }

private:
    void applyAtOnce(const Matrix4& change);

    Matrix4 m_oldImageToLayer;
    Matrix4 m_oldLayerToImage;
    Matrix4 m_animationMatrix;
    std::unique_ptr<BaseAnimation> m_animation;
    bool m_finished = false;
};
