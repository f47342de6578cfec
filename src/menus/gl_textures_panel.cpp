/*
 * Keeps the shell's texture list in step with an on-canvas panel that has a menu but draws no list
 * itself. PanelMenu checks its state before each transition and sends a show or hide request only
 * when the list's visibility really changes, while the panel's listener reports the menu's events.
 * The selected category lives in the menu, so it survives closing and is sent again at the next
 * opening.
 */
#include "menus/gl_textures_panel.h"
#include "menus/menu_buttons.h"

#include "opengl/glmenucontrols/gl_simple_element.h"
#include "opengl/glmenucontrols/gl_toolkit_editor.h"

namespace {

using A = PhotoEditorActionId;

/// The identifier of this panel in the visibility notices.
constexpr double kPanelId = 14;

// Both the host and the current tool are told the category, whereas hiding is sent to the host
// alone.
void showList(int category)
{
    toolkitHostAction(A::KShowTextureList, category, 0);
    toolkitEditorAction(A::KShowTextureList, category, 0);
}

void hideList() { toolkitHostAction(A::KHideTextureList, 0, 0); }

}  // namespace

/// The panel's menu: a plain menu that tells the shell before it opens,
/// closes, dims or undims.
class GLTexturesPanel::PanelMenu final : public GLSimpleMenu {
public:
    using GLSimpleMenu::GLSimpleMenu;

    void open() override
    {
        // The state must be read before the base call changes it; opening an already open menu
        // sends no second request.
        if (!isOpened() && !isDimmed())
            showList(selectedIndex);
        GLSimpleMenu::open();
    }
    void close() override
    {
        // A dimmed menu has already hidden its list in dim, so closing it sends nothing more.
        if (isOpened() && !isDimmed())
            hideList();
        GLSimpleMenu::close();
    }
    void undim() override
    {
        if (isOpened() && isDimmed())
            showList(selectedIndex);
        GLSimpleMenu::undim();
    }
    void dim() override
    {
        if (isOpened() && !isDimmed())
            hideList();
        GLSimpleMenu::dim();
    }

    // Stays -1 until setSelectedIndex is called, and is passed on as it is.
    int selectedIndex = -1;
};

GLTexturesPanel::GLTexturesPanel(GLElementsManagerIface* manager, GLSimpleElement* owner)
{
    const GLVec2 size = owner ? owner->getScaledSize() : GLVec2{};
    m_panelElement = new GLSimpleElement("Panel element", GLSimpleElement::KFill, 0, 0, size.x, size.y);
    m_panelElement->setEnabled(false);
    if (owner && owner->getSubMenu())
        owner->getSubMenu()->addElement(m_panelElement);
    m_menu = new PanelMenu(m_panelElement, manager);  // owned by the panel element
    m_menu->addListener(&m_listener);
}

GLTexturesPanel::~GLTexturesPanel()
{
    if (m_menu) {
        // Closed while the listener is still attached, so that it can hear the closing events; the
        // element that owns the menu goes last.
        m_menu->close();
        m_menu->removeListener(&m_listener);
    }
    delete m_panelElement;
}

void GLTexturesPanel::addMenuListener(MenuEventListener* listener) { m_menu->addListener(listener); }
void GLTexturesPanel::removeMenuListener(MenuEventListener* listener) { m_menu->removeListener(listener); }
void GLTexturesPanel::open() { m_menu->open(); }
void GLTexturesPanel::close() { m_menu->close(); }
GLMenu* GLTexturesPanel::getMenu() const { return m_menu; }
bool GLTexturesPanel::isOpened() const { return m_menu && m_menu->isOpened(); }

void GLTexturesPanel::setSelectedIndex(int index)
{
    if (!m_menu || m_menu->selectedIndex == index)
        return;
    m_menu->selectedIndex = index;
    // With the list hidden the index is only stored, and the next open or undim sends it.
    if (m_menu->isOpened() && !m_menu->isDimmed())
        showList(index);
}

int GLTexturesPanel::getSelectedIndex() const { return m_menu ? m_menu->selectedIndex : -1; }

void GLTexturesPanel::Listener::onMenuEvent(GLMenu*, GLMenuEvent event, double, double)
{
    reportPanelVisibilityToHostAndTool(event, kPanelId);
}
