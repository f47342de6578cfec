#pragma once

#include "opengl/glmenucontrols/gl_aditional_panel.h"
#include "opengl/glmenucontrols/gl_brush_hint.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_slider_button.h"

#include <memory>

/// The panel in which the user sets the size, and for some tools the
/// smoothness or opacity, of the brush, eraser or stamp that a tool menu's
/// button selects. A "Panel icon" heads the column; below it a radius
/// slider and, when shown, smoothness and opacity sliders. The values are
/// mirrored into one slider outside the panel (the tool menu's brush
/// button: value 0 the radius, value 1 the smoothness or opacity), and a
/// preview of the brush shows in the middle of the screen while a value is
/// being changed.
///
/// Main thread only. The panel must be deleted before the tree it hangs in.
class GLBrushPanel : public GLSimpleAditionalPanel {
public:
    enum PanelType : int { KBrush = 0, KEraser = 1, KStamp = 2 };

    GLBrushPanel(GLElementsManagerIface* manager, GLSimpleElement* parent, int side);
    ~GLBrushPanel() override;

    void addElement(GLSimpleElement* element) override;
    void addElementWithSpacing(GLSimpleElement* element, float dx, float dy) override;
    void removeElement(GLSimpleElement* element) override;
    /// Deletes what callers added; the panel's own icon and sliders stay.
    void removeAllElements() override;
    /// Flashes the size preview, then slides in.
    void open() override;
    void close() override;

    virtual void setHintSizeRange(float minimum, float maximum);
    /// Opens the panel for a brush of `type` driven by `external`, showing
    /// the preview of `hintKind` (1 size, 2 smoothness).
    virtual void showFor(int type, int hintKind, GLSliderButton* external);
    virtual void onRadiusPressed();
    virtual void onSmoothnessPressed();
    virtual void onOpacityPressed();
    virtual void onRadiusChanged();
    virtual void onSmoothnessChanged();
    virtual void onOpacityChanged();
    virtual void setRadiusVisible(bool visible);
    [[nodiscard]] virtual bool isRadiusVisible() const { return m_radiusShown; }
    virtual void setSmoothnessVisible(bool visible);
    [[nodiscard]] virtual bool isSmoothnessVisible() const { return m_smoothnessShown; }
    virtual void setOpacityVisible(bool visible);
    [[nodiscard]] virtual bool isOpacityVisible() const { return m_opacityShown; }
    /// Not owned; the slider takes the radius slider's range.
    virtual void setExternalSlider(GLSliderButton* slider);
    [[nodiscard]] virtual GLSliderButton* getExternalSlider() const { return m_external; }
    virtual void setPanelType(int type);
    [[nodiscard]] virtual int getPanelType() const { return m_type; }
    virtual void hideHint();

    [[nodiscard]] GLCheckButton* panelIcon() const { return m_icon; }
    [[nodiscard]] GLSliderButton* radiusSlider() const { return m_radius; }
    [[nodiscard]] GLSliderButton* smoothnessSlider() const { return m_smoothness; }
    [[nodiscard]] GLSliderButton* opacitySlider() const { return m_opacity; }
    [[nodiscard]] BrushHintPanel* hintPanel() const { return m_hint.get(); }

private:
    /// Each listener forwards one control's events to the panel.
    class BrushPanelElementEventListener : public ElementEventListener {
    public:
        explicit BrushPanelElementEventListener(GLBrushPanel& panel) : m_panel(panel) {}

    protected:
        GLBrushPanel& m_panel;
    };
    class TopButtonEventListener : public BrushPanelElementEventListener {
    public:
        using BrushPanelElementEventListener::BrushPanelElementEventListener;
        void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) override;
    };
    /// The same road for the three sliders: pressed, changed, released.
    class SliderEventListener : public BrushPanelElementEventListener {
    public:
        using Handler = void (GLBrushPanel::*)();
        SliderEventListener(GLBrushPanel& panel, Handler pressed, Handler changed)
            : BrushPanelElementEventListener(panel), m_pressed(pressed), m_changed(changed) {}
        void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) override;

    private:
        Handler m_pressed;
        Handler m_changed;
    };
    class RadiusEventListener : public SliderEventListener {
    public:
        explicit RadiusEventListener(GLBrushPanel& panel)
            : SliderEventListener(panel, &GLBrushPanel::onRadiusPressed, &GLBrushPanel::onRadiusChanged) {}
    };
    class SmoothnessEventListener : public SliderEventListener {
    public:
        explicit SmoothnessEventListener(GLBrushPanel& panel)
            : SliderEventListener(panel, &GLBrushPanel::onSmoothnessPressed, &GLBrushPanel::onSmoothnessChanged) {}
    };
    class OpacityEventListener : public SliderEventListener {
    public:
        explicit OpacityEventListener(GLBrushPanel& panel)
            : SliderEventListener(panel, &GLBrushPanel::onOpacityPressed, &GLBrushPanel::onOpacityChanged) {}
    };
    class OtherEventListener : public BrushPanelElementEventListener {
    public:
        using BrushPanelElementEventListener::BrushPanelElementEventListener;
        void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) override;
    };
    class ExternalElementEventListener : public BrushPanelElementEventListener {
    public:
        using BrushPanelElementEventListener::BrushPanelElementEventListener;
        void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) override;
    };

    [[nodiscard]] GLSliderButton* makeSlider(const char* icon, const char* highlightedIcon, int highlightedCopies);
    [[nodiscard]] bool isOwnControl(const GLSimpleElement* element) const;
    /// Writes value `index` of the external slider without hearing it back.
    void writeExternal(int index, double value);
    void applyCaptions();

    GLCheckButton* m_icon = nullptr;
    GLSliderButton* m_radius = nullptr;
    GLSliderButton* m_smoothness = nullptr;
    GLSliderButton* m_opacity = nullptr;
    std::unique_ptr<BrushHintPanel> m_hint;
    GLSliderButton* m_external = nullptr;
    bool m_smoothnessShown = false;
    bool m_opacityShown = false;
    bool m_radiusShown = true;
    bool m_updating = false;
    int m_type = KBrush;
    TopButtonEventListener m_topListener{*this};
    RadiusEventListener m_radiusListener{*this};
    SmoothnessEventListener m_smoothnessListener{*this};
    OpacityEventListener m_opacityListener{*this};
    OtherEventListener m_otherListener{*this};
    ExternalElementEventListener m_externalListener{*this};
};
