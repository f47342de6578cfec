#pragma once

#include "opengl/glmenucontrols/gl_combo_box.h"

#include <array>
#include <vector>

/// Red, green, blue and alpha on the 0 to 255 scale.
using GLRgba = std::array<float, 4>;

/// A colour swatch: a round button with a disc of its colour in the middle.
/// Made by `GLColorComboBox` as its items.
class GLColorButton : public GLCheckButton {
public:
    explicit GLColorButton(const std::string& name);

    void draw() override;
    virtual void setColor(const float rgba[4]);
    [[nodiscard]] virtual const float* getColor() const { return m_color.data(); }

private:
    GLRgba m_color{255, 255, 255, 255};
};

/// A combo box of colour swatches that shows the chosen colour. Its state
/// and value are the index of the chosen colour; a current colour that no
/// item has is drawn without changing either.
class GLColorComboBox : public GLComboBoxWithCheckButton {
public:
    GLColorComboBox(const std::string& name, int alignmentFlags, float x, float y, float width, float height);

    void draw() override;
    void setState(int state) override;
    void setValue(double value) override;
    /// Appends a colour and its swatch item.
    virtual void addColor(const float rgba[4]);
    /// (−1, −1, −1, −1) for an index out of range.
    [[nodiscard]] virtual GLRgba getColor(int index) const;
    [[nodiscard]] virtual GLRgba getCurrentColor() const { return m_current; }
    /// Chooses the item of that colour when there is one.
    virtual void setCurrentColor(const float rgba[4]);

    [[nodiscard]] int getColorCount() const { return static_cast<int>(m_colors.size()); }

private:
    [[nodiscard]] GLRgba colorOrWhite(int index) const;

    std::vector<GLRgba> m_colors;
    GLRgba m_current{255, 255, 255, 255};
};
