#pragma once

#include "opengl/glmenucontrols/gl_check_button.h"

#include <string>
#include <vector>

/// A button that holds numbers: the first value is the slider's value in
/// [min, max] (0 to 1 unless set otherwise). Its caption shows the name and
/// the value mapped onto the display range with the unit, or the label of a
/// labelled value. Selected by a click, it keeps the manager's selection, and
/// a finger on the canvas then drags its value (two screen widths per unit).
/// It can show a small "changed" indicator beside itself.
class GLSliderButton : public GLCheckButton {
public:
    GLSliderButton(const std::string& name, int alignmentFlags, float x, float y, float width, float height);
    ~GLSliderButton() override;

    PreLocalizedString& getCaption() override;
    void setPosition(bool immediately, float x, float y) override;
    void setSize(bool immediately, float width, float height) override;
    void setScale(bool immediately, double scale) override;
    void update(double now) override;
    void onEvent(GLElementEvent event, double a, double b) override;
    void draw() override;
    void loadAllTextures() override;
    void releaseAllTextures() override;

    virtual void drawChangedIndicator();
    [[nodiscard]] virtual double getValueAt(int index) const;
    virtual void setValue(double value);
    /// Clamped to [min, max]; a change with `notify` sends `KValueChanged`.
    virtual void setValueAt(int index, bool notify, double value);
    virtual void setValuesFromFloats(const float* values, int count);
    virtual void setValues(const double* values, int count);
    [[nodiscard]] virtual double getMax() const { return m_max; }
    virtual void setMax(double max);
    [[nodiscard]] virtual double getMin() const { return m_min; }
    virtual void setMin(double min);
    virtual void setValueOnlyWhenHighlighted(bool only) { m_valueOnlyWhenHighlighted = only; }
    virtual void setDialDiameter(double diameter) { m_drawCircleDiameter = diameter; }
    [[nodiscard]] virtual bool isChangedIndicatorShown() const { return m_indicatorShown; }
    virtual void setChangedIndicatorShown(bool shown);
    /// Places the indicator on the circle through the slider's outer edge,
    /// 9° clockwise of the slider's own direction from its menu's centre.
    virtual void positionChangedIndicator();

    [[nodiscard]] double getValue() const { return getValueAt(0); }
    /// The wheel over the slider turns it as a drag on the canvas would,
    /// by a fiftieth of its range a notch, and the change ends with the
    /// event (notches) as a lifted finger's does. False for a slider that
    /// no drag moves.
    bool turnByWheel(float notches);
    /// Appends a value shown by `label` instead of a number.
    void addValue(const std::string& label, double value);
    /// The value of the first equal label, −1 when none.
    [[nodiscard]] double valueForLabel(const std::string& label) const;

    void setShowValue(bool show) { m_showValue = show; }
    [[nodiscard]] bool isValueShown() const { return m_showValue; }
    void setUnit(const std::string& unit) { m_unit = unit; }
    [[nodiscard]] const std::string& unit() const { return m_unit; }
    void setDisplayRange(double minimum, double maximum)
    {
        m_displayMinimum = minimum;
        m_displayMaximum = maximum;
    }
    void setText(const std::string& text) { m_text = text; }
    [[nodiscard]] const std::string& getText() const { return m_text; }
    void setDragFactors(float kx, float ky)
    {
        m_dragX = kx;
        m_dragY = ky;
    }
    [[nodiscard]] GLVec2 getIndicatorCentre() const { return m_indicatorCentre; }
    [[nodiscard]] double getDialDiameter() const { return m_drawCircleDiameter; }

protected:
    [[nodiscard]] const std::vector<double>& labelledValues() const { return m_labelledValues; }
    [[nodiscard]] double normalisedValue() const;
    /// The slider program over texture `texture`'s background (or itself).
    void drawValueDial(int texture);
    /// The changed indicator, with blending, when shown and visible.
    void drawIndicatorIfShown();

private:
    void takeIndicatorImages();

    std::vector<double> m_values{0.0};
    double m_max = 1.0;
    double m_min = 0.0;
    double m_drawCircleDiameter = 0.87;
    bool m_valueOnlyWhenHighlighted = false;
    float m_dragX = 2.0f;
    float m_dragY = 0.0f;
    std::string m_text;
    bool m_showValue = true;
    std::string m_unit = "%%";
    std::vector<double> m_labelledValues;
    std::vector<std::string> m_labels;
    double m_displayMinimum = 0.0;
    double m_displayMaximum = 100.0;
    bool m_dragging = false;
    bool m_indicatorShown = false;
    GLElementTexture m_indicator;
    GLElementTexture m_indicatorHighlighted;
    GLVec2 m_indicatorCentre{};
};

/// A multi-state button whose states carry labelled values (on/off and
/// similar list parameters); it draws as a check button.
class GLCheckButtonWithValue : public GLSliderButton {
public:
    GLCheckButtonWithValue(const std::string& name, int alignmentFlags, float x, float y, float width, float height);

    PreLocalizedString& getCaption() override;
    void draw() override;
    [[nodiscard]] virtual bool isNameShown() const { return m_nameShown; }
    /// The caption reads "name: label" when set, the label alone when clear.
    virtual void setNameShown(bool shown);

private:
    bool m_nameShown = false;
};

/// The item buttons of filters, textures, frames and brushes.
class FilterButton : public GLCheckButtonWithValue {
public:
    using GLCheckButtonWithValue::GLCheckButtonWithValue;
    void draw() override;
};

/// An angle slider: its value is a fraction of a turn that wraps around,
/// drawn as an arrow on a dial; 0 at the top, growing clockwise.
class GLArrowsSliderButton : public GLSliderButton {
public:
    GLArrowsSliderButton(const std::string& name, int alignmentFlags, float x, float y, float width, float height);

    void setValue(double value) override;
    void draw() override;
    /// Adds both arrow images; the dial is texture `dialTextureIndex`.
    virtual void setArrowTextures(int resourceIndex, int highlightedResourceIndex, int dialTextureIndex);
    virtual void drawArrow(const GLElementTexture& arrow, const float* arrowSize, float value);

    [[nodiscard]] int getArrowTextureIndex() const { return m_arrowTexture; }
    [[nodiscard]] int getDialTextureIndex() const { return m_dialTexture; }

protected:
    /// The arrow at the first value, its highlighted image while highlighted.
    void drawValueArrow();

private:
    int m_arrowTexture = -1;
    int m_dialTexture = 0;
};

/// A slider whose value picks the vignette's shape: it draws the preview of
/// that shape (a circle stretching into an ellipse, then a rectangle whose
/// corners sharpen) inside its button.
class GLShapeSliderButton : public GLSliderButton {
public:
    using GLSliderButton::GLSliderButton;
    void draw() override;
};
