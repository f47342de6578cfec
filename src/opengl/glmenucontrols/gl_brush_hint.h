#pragma once

#include "opengl/glmenucontrols/gl_drawable_element.h"

#include <memory>

/// The preview of a brush shown while one of its sliders is dragged: over a
/// square frame (texture 0), the brush circle (texture 1) at the chosen
/// size, or a soft disc showing the chosen smoothness at the last chosen
/// size. Never takes touches.
class GLBrushHint : public GLDrawableElement {
public:
    enum Kind : int { KNone = 0, KSize = 1, KSmoothness = 2 };

    using GLDrawableElement::GLDrawableElement;

    void draw() override;
    /// A size (kind 1) or smoothness (kind 2) value; an opacity outside 0 to
    /// 1 (callers pass DBL_MAX) leaves the opacity as it was.
    virtual void setHint(int kind, double value, double opacity);
    /// The scale of the preview for values 0 and 1.
    virtual void setSizeRange(double minimum, double maximum);

    [[nodiscard]] int kind() const { return m_kind; }
    [[nodiscard]] double value() const { return m_value; }
    [[nodiscard]] double sizeValue() const { return m_sizeValue; }
    [[nodiscard]] double opacity() const { return m_opacity; }
    /// The preview's scale for value `v`.
    [[nodiscard]] double scaleFor(double v) const { return m_minimum + v * (m_maximum - m_minimum); }

private:
    double m_value = 0;
    double m_sizeValue = 1;
    double m_opacity = 1;
    int m_kind = KNone;
    double m_minimum = 0;
    double m_maximum = 1;
};

/// Owns one brush hint, centred on the element it is made for and added to
/// that element's sub-menu; shows, hides or briefly flashes it with 0.25 s
/// fades. Main thread only.
class BrushHintPanel {
public:
    explicit BrushHintPanel(GLSimpleElement* parent);
    virtual ~BrushHintPanel();
    BrushHintPanel(const BrushHintPanel&) = delete;
    BrushHintPanel& operator=(const BrushHintPanel&) = delete;

    virtual void setSizeRange(float minimum, float maximum);
    /// Changes what is shown without showing or hiding it.
    virtual void setValue(int kind, double value, double opacity);
    virtual void showValue(int kind, double value, double opacity);
    /// Fades out when shown.
    virtual void hide();
    [[nodiscard]] virtual bool isShown() const;
    virtual void show();
    virtual void fadeOut();
    /// Shows the value for 0.75 s in all: in, still, out.
    void flashValue(int kind, double value, double opacity);

    [[nodiscard]] GLBrushHint* hint() const { return m_hint.get(); }

private:
    std::unique_ptr<GLBrushHint> m_hint;
};
