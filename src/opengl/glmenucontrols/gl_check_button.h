#pragma once

#include "opengl/glmenucontrols/gl_drawable_element.h"

/// A button with any number of states, each drawn from its own group of
/// images (normal, pressed, selected); a click moves it to the next state.
/// With n states the state textures form n groups of 1 + max(offsets)
/// images; the pressed offset is 1 when there are at least 2n state
/// textures, the selected offset 2 when there are at least 4n.
class GLCheckButton : public GLDrawableElement {
public:
    GLCheckButton(const std::string& name, int alignmentFlags, float x, float y, float width, float height);
    ~GLCheckButton() override;

    void onEvent(GLElementEvent event, double a, double b) override;
    void draw() override;
    void addTexture(int resourceIndex, bool resizeToTexture) override;
    void addGLTexture(GLuint texture, int width, int height, bool resizeToTexture) override;

    [[nodiscard]] virtual int getState() const { return m_state; }
    /// Taken modulo the state count; a change sends `KStateChanged`.
    virtual void setState(int state);
    [[nodiscard]] virtual int getStateCount() const { return m_stateCount; }
    virtual void setStateCount(int count);
    [[nodiscard]] virtual bool isClickOnReselect() const { return m_clickOnReselect; }
    virtual void setClickOnReselect(bool click) { m_clickOnReselect = click; }

    [[nodiscard]] bool isPressed() const { return m_pressed; }
    [[nodiscard]] int pressedImageOffset() const { return m_pressedOffset; }
    [[nodiscard]] int selectedImageOffset() const { return m_selectedOffset; }
    /// The texture the button draws now.
    [[nodiscard]] int currentImageIndex() const;

protected:
    /// Draws texture `index` (its background first) with the faded colour.
    void drawImage(int index);

private:
    int m_state = 0;
    int m_stateCount = 1;
    bool m_pressed = false;
    int m_pressedOffset = 0;
    int m_selectedOffset = 0;
    bool m_clickOnReselect = true;
};

/// The circular button that opens the main menu: it shrinks towards its top
/// right corner and draws its sub-menu over itself.
class GLMainButton : public GLCheckButton {
public:
    using GLCheckButton::GLCheckButton;

    GLSimpleElement* hitTest(int x, int y, bool includeSubMenu) override;
    void render(double now) override;
};
