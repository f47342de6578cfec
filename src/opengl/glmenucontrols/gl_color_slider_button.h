#pragma once

#include "opengl/glmenucontrols/gl_color_functions.h"
#include "opengl/glmenucontrols/gl_slider_button.h"

#include <memory>

/// An angle slider whose dial shows the colours its value runs through: the
/// colour source is rendered into a 256 × 1 colour mask, and the dial is
/// drawn through a shader that colours its rim from the mask. Colour
/// sliders show their name only.
class GLSimpleColorSliderButton : public GLArrowsSliderButton {
public:
    GLSimpleColorSliderButton(const std::string& name, int alignmentFlags, float x, float y, float width, float height);
    ~GLSimpleColorSliderButton() override;

    PreLocalizedString& getCaption() override;
    void draw() override;
    /// Back to the hue circle; the mask keeps the old colours until rendered again.
    virtual void resetColorFunctor();
    virtual void drawColorBar();

    /// Takes ownership and renders the mask again.
    void setColorFunctor(GLColorFunctor* functor);
    void rebuildColorMask();
    [[nodiscard]] GLColorFunctor* colorFunctor() const { return m_functor.get(); }
    [[nodiscard]] GLuint colorMaskTexture() const { return m_colorMask ? *m_colorMask : 0; }

private:
    std::unique_ptr<GLColorFunctor> m_functor;
    /// Shared by copies of the holder; the texture goes with the last one.
    std::shared_ptr<GLuint> m_colorMask;
};

/// A colour slider with a swatch of the chosen colour in its middle.
class GLColorSliderButton : public GLSimpleColorSliderButton {
public:
    using GLSimpleColorSliderButton::GLSimpleColorSliderButton;
    void draw() override;
};

/// An angle slider whose dial takes its colours from a picture its user
/// supplies (the colour field of the cross-process colours): along the rim
/// the picture is read down one of its axes, at a fixed place on the other.
/// The slider releases the picture's texture through the resource manager.
class GLColorSliderButtonWithTexMask : public GLArrowsSliderButton {
public:
    using GLArrowsSliderButton::GLArrowsSliderButton;
    ~GLColorSliderButtonWithTexMask() override;

    void draw() override;
    /// Takes over `texture` (a reference from the resource manager) of
    /// `size` pixels; 0 is ignored.
    virtual void setTexMask(GLuint texture, const int size[2]);
    virtual void drawColorBar();
    /// Vertical: the rim runs along the picture's x axis at y = shift;
    /// otherwise along its y axis at x = shift.
    void setMaskAxis(bool vertical, float shift);

    [[nodiscard]] GLuint texMask() const { return m_texMask; }

private:
    void releaseMask();

    GLuint m_texMask = 0;
    int m_maskSize[2] = {0, 0};
    bool m_vertical = true;
    float m_shift = 0.0f;
};
