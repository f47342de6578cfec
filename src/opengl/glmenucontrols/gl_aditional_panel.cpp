/*
 * Implements a sliding tool panel and the group that coordinates several of them. A panel hooks
 * one shared listener to each control added to it; clicks arrive there and close the panel or
 * update a button's value. A group listens to the menus of its panels instead, so a panel that
 * opens makes the others close, however it was opened.
 */
#include "opengl/glmenucontrols/gl_aditional_panel.h"

#include "opengl/glmenucontrols/gl_combo_box.h"
#include "opengl/glmenucontrols/gl_slider_button.h"

#include <algorithm>

namespace {

constexpr const char* kPanelElementName = "Panel element";

} // namespace

GLSimpleAditionalPanel::GLSimpleAditionalPanel(GLElementsManagerIface* manager, GLSimpleElement* parent, uint16_t side)
{
    // The size is taken once, here; without a parent the panel element is 0 by 0.
    const GLVec2 size = parent ? parent->getScaledSize() : GLVec2{};
    m_panelElement = new GLSimpleElement(kPanelElementName, GLSimpleElement::KFill, 0, 0, size.x, size.y);
    if (parent && parent->getSubMenu())
        parent->getSubMenu()->addElement(m_panelElement);
    m_menu = new GLPanelMenu(m_panelElement, manager, side);  // owned by the panel element
    // Element 0 is the menu's Hide strip, present from the start; its clicks close the panel
    // through the shared listener.
    m_menu->getElement(0)->addListener(&m_listener, false);
}

GLSimpleAditionalPanel::~GLSimpleAditionalPanel()
{
    // Runs before the members are destroyed, so m_listener is still alive while the controls that
    // refer to it are deleted.
    delete m_panelElement;  // takes itself out of its parent, deletes the menu and its controls
}

void GLSimpleAditionalPanel::addElement(GLSimpleElement* element)
{
    element->addListener(&m_listener, false);
    m_menu->addElement(element);
}

void GLSimpleAditionalPanel::addElementWithSpacing(GLSimpleElement* element, float dx, float dy)
{
    element->addListener(&m_listener, false);
    m_menu->addElementWithSpacing(element, dx, dy);
}

void GLSimpleAditionalPanel::removeElement(GLSimpleElement* element)
{
    // The caller gets the element back and may keep it longer than the panel, so it must not go on
    // pointing at m_listener.
    element->removeListener(&m_listener);
    m_menu->removeElement(element);
}

void GLSimpleAditionalPanel::removeAllElements() { m_menu->deleteAllElements(); }

void GLSimpleAditionalPanel::addMenuListener(MenuEventListener* listener)
{
    if (listener)
        m_menu->addListener(listener);
}

void GLSimpleAditionalPanel::removeMenuListener(MenuEventListener* listener)
{
    if (listener)
        m_menu->removeListener(listener);
}

void GLSimpleAditionalPanel::open()
{
    if (!m_menu->isOpened())
        m_menu->open();
}

void GLSimpleAditionalPanel::close()
{
    for (int i = 0; i < m_menu->getElementCount(); ++i) {
        GLSimpleElement* element = m_menu->getElement(i);
        // Combo boxes are tested first, so their list closes through closeList and not through the
        // general sub-menu path.
        if (auto* box = dynamic_cast<GLComboBox*>(element))
            box->closeList();
        else if (GLMenu* sub = element->getSubMenu())
            sub->close();
    }
    m_menu->close();
}

GLVec2 GLSimpleAditionalPanel::getOffset() const { return m_menu ? m_menu->getOffset() : GLVec2{}; }

void GLSimpleAditionalPanel::setOffset(const GLVec2& offset)
{
    if (m_menu)
        m_menu->setOffset(offset);
}

float GLSimpleAditionalPanel::getGap() const { return m_menu ? m_menu->getGap() : 0.0f; }

void GLSimpleAditionalPanel::setGap(float gap)
{
    if (m_menu)
        m_menu->setGap(gap);
}

void GLSimpleAditionalPanel::ElementsEventListener::onElementEvent(GLSimpleElement* element, GLElementEvent event, double, double)
{
    if (event != GLElementEvent::KClick)
        return;
    GLPanelMenu* menu = m_panel.m_menu;
    if (element == menu->getElement(0)) {
        m_panel.close();
        return;
    }
    // The count check guards getElement(1) when the panel holds nothing but the strip. There is no
    // return here, so a button in this place still gets its value below.
    if (m_panel.m_closesOnFirstElement && menu->getElementCount() >= 2 && element == menu->getElement(1))
        m_panel.close();
    if (auto* button = dynamic_cast<GLCheckButtonWithValue*>(element); button && button->getStateCount() >= 2)
        button->setValue(button->getState());
}

void GLAditionalPanelGroup::onMenuEvent(GLMenu* menu, GLMenuEvent event, double, double)
{
    if (event != GLMenuEvent::KOpened)
        return;
    // Iterates over a copy, because close() can send menu events whose handlers add or remove
    // panels, which would invalidate iterators of m_panels.
    for (GLAditionalPanel* panel : std::vector<GLAditionalPanel*>(m_panels)) {
        if (panel->getMenu() == menu)
            m_active = panel;
        else
            panel->close();
    }
}

void GLAditionalPanelGroup::addPanel(GLAditionalPanel* panel)
{
    // Refusing duplicates keeps the group registered once per panel, so the single removal in
    // removePanel is enough.
    if (!panel || std::find(m_panels.begin(), m_panels.end(), panel) != m_panels.end())
        return;
    panel->addMenuListener(this);
    m_panels.push_back(panel);
}

void GLAditionalPanelGroup::removePanel(GLAditionalPanel* panel)
{
    const auto it = std::find(m_panels.begin(), m_panels.end(), panel);
    if (it == m_panels.end())
        return;
    panel->removeMenuListener(this);
    m_panels.erase(it);
    // Clears the record so closeActivePanel and openActivePanel cannot reach a panel that has left
    // the group and may be deleted.
    if (m_active == panel)
        m_active = nullptr;
}

void GLAditionalPanelGroup::removeAllPanels()
{
    for (GLAditionalPanel* panel : m_panels)
        panel->removeMenuListener(this);
    m_panels.clear();
    m_active = nullptr;
}

void GLAditionalPanelGroup::closeActivePanel()
{
    if (m_active)
        m_active->close();
}

void GLAditionalPanelGroup::openActivePanel()
{
    // m_active survives closing, so this reopens the panel that was open last.
    if (m_active)
        m_active->open();
}
