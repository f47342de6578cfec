/*
 * Runs a slide-in column of sliders for the radius, smoothness and opacity of a drawing tool. A
 * slider event reaches the panel through a small listener object, and the handler it calls copies
 * the value into an outside slider and then into the on-screen preview. Changes of the outside
 * slider travel back to the radius alone, with m_updating marking the panel's own writes so that
 * they do not return as input. Choose which sliders are shown before calling showFor, because it
 * reads the outside values only into sliders present at that moment.
 */
#include "opengl/glmenucontrols/gl_brush_panel.h"

#include "base/log.h"
#include "opengl/glmenucontrols/gl_elements_manager_iface.h"
#include "resources/resource_manager.h"

#include <cfloat>

namespace {

constexpr const char* kIconName = "Panel icon";
constexpr const char* kBrushIcon = "brush_settings_highlighted.png";
constexpr const char* kEraserIcon = "eraser_settings_highlighted.png";
constexpr const char* kRadiusIcon = "radius.png";
constexpr const char* kRadiusHighlightedIcon = "radius_highlighted.png";
constexpr const char* kSmoothnessIcon = "smoothness.png";
constexpr const char* kSmoothnessHighlightedIcon = "smoothness_highlighted.png";
constexpr const char* kOpacityIcon = "transparency.png";
constexpr const char* kOpacityHighlightedIcon = "transparency_highlighted.png";
constexpr const char* kDialImage = "empty_btn.png";
constexpr const char* kDialHighlightedImage = "empty_slider_highlighted.png";

// The radius runs over this part of the brush sizes; it reads 20 to 100.
constexpr float kRadiusMinimum = 0.2f;
constexpr float kRadiusMaximum = 0.6f;
// The range belongs to slider values 0 to 1, so it is wider than what the user reads: -20 + 0.2 ×
// 200 = 20 at the minimum and -20 + 0.6 × 200 = 100 at the maximum.
constexpr double kRadiusDisplayMinimum = -19.999997019768024;
constexpr double kRadiusDisplayMaximum = 179.9999880790721;

struct Captions {
    const char* radius;
    const char* smoothness;
    const char* opacity;
};

// Indexed directly by m_type, so the rows must keep the order of PanelType; setPanelType turns
// other values away before they can reach this table.
constexpr Captions kCaptions[] = {
    {"Brush Radius", "Brush Smoothness", "Brush Opacity"},
    {"Eraser Radius", "Eraser Smoothness", "Eraser Opacity"},
    {"Stamp Radius", "Stamp Smoothness", "Brush Opacity"},
};

int resource(const char* name) { return ResourceManagerImpl::instance()->indexOf(name); }

void setCaptionAndName(GLSliderButton* slider, const char* text)
{
    // applyCaptions passes the smoothness slider even while it is hidden and therefore null.
    if (!slider)
        return;
    slider->setName(text);
    slider->setCaption(text);
}

} // namespace

GLBrushPanel::GLBrushPanel(GLElementsManagerIface* manager, GLSimpleElement* parent, int side)
    : GLSimpleAditionalPanel(manager, parent, static_cast<uint16_t>(side))
    // The preview comes first: setting the radius range already reports a
    // changed value to it.
    , m_hint(std::make_unique<BrushHintPanel>(parent))
{
    m_icon = new GLCheckButton(kIconName, GLSimpleElement::KFill, 0, 0, 0, 0);
    m_icon->addTexture(resource(kBrushIcon), true);
    m_icon->addTexture(resource(kBrushIcon), false);
    m_icon->addListener(&m_topListener, false);
    // The panel's own controls go straight into the menu, because addElement would also attach
    // m_otherListener to them.
    panelMenu()->addElement(m_icon);
    m_icon->setTooltipEnabled(false);

    m_radius = makeSlider(kRadiusIcon, kRadiusHighlightedIcon, 1);
    setCaptionAndName(m_radius, kCaptions[KBrush].radius);
    m_radius->setDisplayRange(kRadiusDisplayMinimum, kRadiusDisplayMaximum);
    // From here on a range change can call onRadiusChanged, which needs m_radius and m_hint; both
    // are set by now, and writeExternal returns early because no outside slider is attached yet.
    m_radius->addListener(&m_radiusListener, false);
    m_radius->setMin(kRadiusMinimum);
    m_radius->setMax(kRadiusMaximum);
    panelMenu()->addElement(m_radius);

    m_type = KBrush;
}

GLBrushPanel::~GLBrushPanel()
{
    // The outside slider is not owned and may outlive the panel, so it must first let go of the
    // listener, which is a member of this object.
    setExternalSlider(nullptr);
    delete m_icon;
    delete m_radius;
    delete m_smoothness;
    delete m_opacity;
    m_hint.reset();
}

// Fills the texture slots in a fixed order: icon, highlighted copies, dial, highlighted dial. With
// one copy the dials are slots 2 and 3; with three copies they are 4 and 5. The icon gets the
// plain dial as its background and each highlighted copy the highlighted one. setRadiusVisible
// relies on this order.
GLSliderButton* GLBrushPanel::makeSlider(const char* icon, const char* highlightedIcon, int highlightedCopies)
{
    auto* slider = new GLSliderButton("", GLSimpleElement::KFill, 0, 0, 0, 0);
    slider->addTexture(resource(icon), false);
    for (int i = 0; i < highlightedCopies; ++i)
        slider->addTexture(resource(highlightedIcon), false);
    slider->addTexture(resource(kDialImage), true);
    slider->addTexture(resource(kDialHighlightedImage), false);
    const int dial = highlightedCopies + 1;
    slider->setTextureBackground(0, dial);
    for (int i = 1; i <= highlightedCopies; ++i)
        slider->setTextureBackground(i, dial + 1);
    return slider;
}

bool GLBrushPanel::isOwnControl(const GLSimpleElement* element) const
{
    return element == m_icon || element == m_radius || element == m_smoothness || element == m_opacity;
}

void GLBrushPanel::addElement(GLSimpleElement* element)
{
    GLSimpleAditionalPanel::addElement(element);
    element->addListener(&m_otherListener, false);
}

void GLBrushPanel::addElementWithSpacing(GLSimpleElement* element, float dx, float dy)
{
    GLSimpleAditionalPanel::addElementWithSpacing(element, dx, dy);
    element->addListener(&m_otherListener, false);
}

// Detaches the element without deleting it, so it stays the caller's to free; removeAllElements
// does delete.
void GLBrushPanel::removeElement(GLSimpleElement* element)
{
    element->removeListener(&m_otherListener);
    GLSimpleAditionalPanel::removeElement(element);
}

void GLBrushPanel::removeAllElements()
{
    GLPanelMenu* menu = panelMenu();
    // Walks from the back so that a removal does not shift the indices still to be visited. Index
    // 0 is never reached.
    for (int i = menu->getElementCount() - 1; i >= 1; --i) {
        GLSimpleElement* element = menu->getElement(i);
        if (isOwnControl(element))
            continue;
        element->removeListener(&m_otherListener);
        // The base version is named explicitly because the override would take the listener off a
        // second time.
        GLSimpleAditionalPanel::removeElement(element);
        delete element;
    }
}

void GLBrushPanel::open()
{
    // The last argument is where the opacity handlers pass the opacity; DBL_MAX fills it when
    // there is none to preview.
    m_hint->flashValue(GLBrushHint::KSize, m_radius->getValueAt(0), DBL_MAX);
    GLSimpleAditionalPanel::open();
}

void GLBrushPanel::close()
{
    if (!panelMenu()->isOpened())
        return;
    hideHint();
    GLSimpleAditionalPanel::close();
}

void GLBrushPanel::setHintSizeRange(float minimum, float maximum) { m_hint->setSizeRange(minimum, maximum); }

void GLBrushPanel::hideHint()
{
    if (m_hint)
        m_hint->hide();
}

// The order matters: the type and the outside slider are settled first, then the outside values
// are read, then the preview is refreshed, and only then does the panel open.
void GLBrushPanel::showFor(int type, int hintKind, GLSliderButton* external)
{
    m_hint->hide();
    setPanelType(type);
    setExternalSlider(external);
    if (m_external) {
        // Setting the radius may report a change that writes the same value back outside;
        // m_updating ends that round trip.
        m_radius->setValue(m_external->getValueAt(0));
        if (m_smoothnessShown && m_smoothness)
            m_smoothness->setValue(m_external->getValueAt(1));
    }
    // The handler is called directly so that the preview is refreshed even if the values copied
    // above were already the current ones.
    if (hintKind == GLBrushHint::KSize)
        onRadiusChanged();
    else if (hintKind == GLBrushHint::KSmoothness)
        onSmoothnessChanged();
    open();
}

// Passing null only detaches the present slider. A new one gets the radius limits, 0.2 to 0.6,
// which may alter its value; the flag keeps such a change from being copied into m_radius.
void GLBrushPanel::setExternalSlider(GLSliderButton* slider)
{
    if (m_external)
        m_external->removeListener(&m_externalListener);
    m_updating = true;
    m_external = slider;
    if (m_external) {
        m_external->addListener(&m_externalListener, false);
        m_external->setMin(m_radius->getMin());
        m_external->setMax(m_radius->getMax());
    }
    m_updating = false;
}

// Without the flag, a write to the outside slider would come back through m_externalListener, set
// the radius and start another write.
void GLBrushPanel::writeExternal(int index, double value)
{
    if (!m_external)
        return;
    m_updating = true;
    if (index == 0)
        m_external->setValue(value);
    else
        m_external->setValueAt(index, true, value);
    m_updating = false;
}

void GLBrushPanel::onRadiusPressed()
{
    const double v = m_radius->getValueAt(0);
    writeExternal(0, v);
    m_hint->showValue(GLBrushHint::KSize, v, DBL_MAX);
}

// Updates the preview with setValue, whereas the pressed handler calls showValue when the touch
// begins; the end of the gesture hides it.
void GLBrushPanel::onRadiusChanged()
{
    const double v = m_radius->getValueAt(0);
    writeExternal(0, v);
    m_hint->setValue(GLBrushHint::KSize, v, DBL_MAX);
}

void GLBrushPanel::onSmoothnessPressed()
{
    if (!m_smoothnessShown || !m_smoothness)
        return;
    const double v = m_smoothness->getValueAt(0);
    writeExternal(1, v);
    m_hint->showValue(GLBrushHint::KSmoothness, v, DBL_MAX);
}

void GLBrushPanel::onSmoothnessChanged()
{
    if (!m_smoothnessShown || !m_smoothness)
        return;
    const double v = m_smoothness->getValueAt(0);
    writeExternal(1, v);
    m_hint->setValue(GLBrushHint::KSmoothness, v, DBL_MAX);
}

void GLBrushPanel::onOpacityPressed()
{
    if (!m_opacityShown || !m_opacity)
        return;
    const double o = m_opacity->getValueAt(0);
    // Opacity is written to value 1, the place the smoothness handlers use too.
    writeExternal(1, o);
    // Opacity is previewed on top of another property: the smoothness if its slider is shown,
    // otherwise the size.
    const bool smooth = m_smoothnessShown && m_smoothness;
    m_hint->showValue(smooth ? GLBrushHint::KSmoothness : GLBrushHint::KSize,
        smooth ? m_smoothness->getValueAt(0) : m_radius->getValueAt(0), o);
}

void GLBrushPanel::onOpacityChanged()
{
    if (!m_opacityShown || !m_opacity)
        return;
    const double o = m_opacity->getValueAt(0);
    writeExternal(1, o);
    const bool smooth = m_smoothnessShown && m_smoothness;
    m_hint->setValue(smooth ? GLBrushHint::KSmoothness : GLBrushHint::KSize,
        smooth ? m_smoothness->getValueAt(0) : m_radius->getValueAt(0), o);
}

void GLBrushPanel::applyCaptions()
{
    setCaptionAndName(m_radius, kCaptions[m_type].radius);
    setCaptionAndName(m_smoothness, kCaptions[m_type].smoothness);
}

// An unknown type is logged and leaves the icon, captions and m_type as they were.
void GLBrushPanel::setPanelType(int type)
{
    if (type == m_type)
        return;
    if (type != KBrush && type != KEraser && type != KStamp) {
        BRELVO_WARN("Unknown type of panel");
        return;
    }
    const int icon = resource(type == KEraser ? kEraserIcon : kBrushIcon);
    m_icon->setTexture(0, icon, true);
    m_icon->setTexture(1, icon, false);
    if (type != KEraser)
        m_radius->setDisplayRange(kRadiusDisplayMinimum, kRadiusDisplayMaximum);
    // Must come before applyCaptions, which picks its row by m_type.
    m_type = type;
    applyCaptions();
}

// Hiding deletes the slider, so its value is lost and pointers taken from smoothnessSlider()
// become invalid; showing it again builds a new one. The slider leaves the menu before it is
// deleted.
void GLBrushPanel::setSmoothnessVisible(bool visible)
{
    if (visible == m_smoothnessShown)
        return;
    if (visible) {
        if (!m_smoothness) {
            m_smoothness = makeSlider(kSmoothnessIcon, kSmoothnessHighlightedIcon, 1);
            setCaptionAndName(m_smoothness, kCaptions[m_type].smoothness);
            m_smoothness->addListener(&m_smoothnessListener, false);
        }
        panelMenu()->addElement(m_smoothness);
    } else if (m_smoothness) {
        panelMenu()->removeElement(m_smoothness);
        delete m_smoothness;
        m_smoothness = nullptr;
    }
    m_smoothnessShown = visible;
}

void GLBrushPanel::setOpacityVisible(bool visible)
{
    if (visible == m_opacityShown)
        return;
    if (visible) {
        if (!m_opacity) {
            m_opacity = makeSlider(kOpacityIcon, kOpacityHighlightedIcon, 3);
            setCaptionAndName(m_opacity, kCaptions[m_type].opacity);
            m_opacity->addListener(&m_opacityListener, false);
            // m_opacityShown is still false here, so a change reported by this call stops in
            // onOpacityChanged and does not overwrite the outside value with 1.0.
            m_opacity->setValue(1.0);
        }
        panelMenu()->addElement(m_opacity);
    } else if (m_opacity) {
        panelMenu()->removeElement(m_opacity);
        delete m_opacity;
        m_opacity = nullptr;
    }
    m_opacityShown = visible;
}

// The radius slider is hidden rather than deleted, since open, showFor and the radius handlers use
// m_radius without a null test. Hiding frees its textures and shrinks it to zero size before the
// column is laid out again.
void GLBrushPanel::setRadiusVisible(bool visible)
{
    if (visible == m_radiusShown)
        return;
    if (!visible) {
        m_radius->releaseTextures();
        m_radius->setSize(true, 0, 0);
        // Clears the manager's selection only if it is this slider, so that a hidden control does
        // not stay selected.
        if (GLMenu* menu = m_radius->getParent(); menu && menu->getManager()
            && menu->getManager()->getSelectedElement() == m_radius)
            menu->getManager()->setSelectedElement(nullptr);
        m_radius->setSelected(false);
        m_radius->setEnabled(false);
        m_radius->setVisibility(0);
    } else {
        // Hiding released the textures, so they are loaded again before the dial's size is read.
        for (int i = 0; i < m_radius->getTextureCount(); ++i)
            m_radius->loadTexture(i);
        // Slot 2 is the plain dial, because the radius slider was built with one highlighted copy.
        const GLElementTexture* dial = m_radius->getTextureEntry(2);
        m_radius->setSize(true, dial->drawSize.x, dial->drawSize.y);
        m_radius->setEnabled(true);
        if (panelMenu()->isOpened())
            m_radius->setVisibility(255);
    }
    m_radiusShown = visible;
    panelMenu()->layoutElements();
}

void GLBrushPanel::TopButtonEventListener::onElementEvent(GLSimpleElement* element, GLElementEvent event, double, double)
{
    if (event == GLElementEvent::KClick && element->getParent())
        element->getParent()->close();
}

void GLBrushPanel::SliderEventListener::onElementEvent(GLSimpleElement*, GLElementEvent event, double, double)
{
    // The handlers are pointers to virtual methods, so an override in a subclass of the panel is
    // the one that runs.
    switch (event) {
    case GLElementEvent::KValueChanged:
        (m_panel.*m_changed)();
        break;
    case GLElementEvent::KTouchDown:
        (m_panel.*m_pressed)();
        break;
    case GLElementEvent::KGestureEnded:
        m_panel.hintPanel()->hide();
        break;
    default:
        break;
    }
}

void GLBrushPanel::OtherEventListener::onElementEvent(GLSimpleElement*, GLElementEvent event, double, double)
{
    if (event == GLElementEvent::KClick)
        m_panel.hideHint();
}

void GLBrushPanel::ExternalElementEventListener::onElementEvent(GLSimpleElement*, GLElementEvent event, double, double)
{
    // Only value 0 is followed. The m_updating test skips changes the panel itself has just
    // written.
    if (event == GLElementEvent::KValueChanged && !m_panel.m_updating && m_panel.m_external)
        m_panel.m_radius->setValue(m_panel.m_external->getValueAt(0));
}
