/*
 * Makes the items of a radial menu behave as a radio group. One shared listener is hooked to the
 * items as they are added; a click on an item selects it, deselects its siblings and stores its
 * index in the menu. That index outlives closing, so opening the menu again can restore the choice
 * and replay its click.
 */
#include "opengl/glmenucontrols/gl_radial_menu.h"

#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_elements_manager_iface.h"

// The radio group.

GLRadialMenuWithCheckButton::GLRadialMenuWithCheckButton(GLSimpleElement* owner, GLElementsManagerIface* manager,
    const GLRadialAngle& arcStart, float arcSweep, float radiusFactor)
    : GLRadialMenu(owner, manager, arcStart, arcSweep, radiusFactor)
{
}

GLRadialMenuWithCheckButton::~GLRadialMenuWithCheckButton()
{
    // The listener is a member and dies before the base destructor runs, so no item may still
    // point to it by then.
    for (GLSimpleElement* element : elements())
        element->removeListener(&m_checkListener);
}

void GLRadialMenuWithCheckButton::registerCheckListener(GLSimpleElement* element)
{
    // Placed at the front so that the group's selection is already up to date when the item's
    // other listeners hear of the click.
    if (m_radioGroup)
        element->addListener(&m_checkListener, true);
}

void GLRadialMenuWithCheckButton::addElement(GLSimpleElement* element)
{
    registerCheckListener(element);
    GLRadialMenu::addElement(element);
}

void GLRadialMenuWithCheckButton::addElementAtAngle(GLSimpleElement* element, const GLRadialAngle& angle)
{
    registerCheckListener(element);
    GLRadialMenu::addElementAtAngle(element, angle);
}

void GLRadialMenuWithCheckButton::addElementAtAngleAndRadius(
    GLSimpleElement* element, const GLRadialAngle& angle, float radius)
{
    registerCheckListener(element);
    GLRadialMenu::addElementAtAngleAndRadius(element, angle, radius);
}

void GLRadialMenuWithCheckButton::removeElement(GLSimpleElement* element)
{
    element->removeListener(&m_checkListener);
    GLRadialMenu::removeElement(element);
}

void GLRadialMenuWithCheckButton::deleteAllElements()
{
    // Unhook while the elements still exist; the base call below gets rid of them.
    for (GLSimpleElement* element : elements())
        element->removeListener(&m_checkListener);
    GLRadialMenu::deleteAllElements();
    m_selectedIndex = -1;
}

void GLRadialMenuWithCheckButton::onMenuEvent(GLMenuEvent event, double a, double b)
{
    // The index may be -1 when nothing was chosen; the null tests below cover that.
    GLSimpleElement* chosen = getElement(m_selectedIndex);
    if (event == GLMenuEvent::KOpened && chosen && chosen->getTouchMode() != GLSimpleElement::KTouchModeRelease) {
        chosen->setSelected(true);
        const auto* button = dynamic_cast<const GLCheckButton*>(chosen);
        // The replayed click passes through the check listener like a real one. A check button can
        // opt out of it.
        if (!button || button->isClickOnReselect())
            chosen->notify(GLElementEvent::KClick, 0, 0);
    } else if (event == GLMenuEvent::KClosed && chosen) {
        // Deselecting sends no event, so m_selectedIndex is kept for the next opening.
        chosen->setSelected(false);
        if (GLElementsManagerIface* manager = getManager(); manager && manager->getSelectedElement() == chosen)
            manager->setSelectedElement(nullptr);
    }
    GLRadialMenu::onMenuEvent(event, a, b);
}

void GLRadialMenuWithCheckButton::CheckButtonEventListener::onElementEvent(
    GLSimpleElement* element, GLElementEvent event, double, double)
{
    // A double click needs no handling, as GLSimpleElement::notify() delivers a plain click before
    // it.
    if (event != GLElementEvent::KClick)
        return;
    GLMenu* menu = element->getParent();
    if (!menu)
        return;
    for (int i = 0; i < menu->getElementCount(); ++i) {
        GLSimpleElement* e = menu->getElement(i);
        if (e == element) {
            if (!e->isSelected())
                e->setSelected(true);
        } else if (e->isSelected()) {
            e->setSelected(false);
        }
    }
    if (auto* radial = dynamic_cast<GLRadialMenuWithCheckButton*>(menu))
        radial->setSelectedIndex(menu->indexOf(element));
}
