#include "menus/brushes_photo_editor_gl_menu.h"

#include "opengl/glmenucontrols/gl_simple_element.h"
#include "opengl/glmenucontrols/gl_simple_menu.h"
#include "opengl/photoeditor/photo_editor_action_id.h"
#include "opengl/photoeditor/photo_editor_menu_type.h"
#include "opengl/photoeditor/tools/photo_editor_tool_gl_menu_interface.h"

#include <memory>
#include <utility>

class BrushesPhotoEditorGLMenu::BrushesEventListener final : public ElementEventListener {
public:
    explicit BrushesEventListener(BrushesPhotoEditorGLMenu* menu) : m_menu(menu) {}

    void onElementEvent(GLSimpleElement*, GLElementEvent event, double, double) override
    {
        PhotoEditorToolGLMenuInterface* tool = m_menu->getToolInterface();
        const int index = m_menu->getCurrentItemIndex();
        if (!tool || index < 0)
            return;
        switch (event) {
        case GLElementEvent::KValueChanged:
            m_menu->storeParameterValues();
            tool->selectItem(index);
            break;
        case GLElementEvent::KGestureEnded:
            tool->applyItem();
            break;
        default:
            break;
        }
    }

private:
    BrushesPhotoEditorGLMenu* m_menu;
};

/// The Filters menu's listener of the preferences ring, which stops painting
/// when the ring closes (the Filters tools paint their masks from the ring).
/// A brush is chosen on the strip, not in the ring, so it is chosen again.
class BrushesPhotoEditorGLMenu::BrushesPreferencesListener final : public MenuEventListener {
public:
    BrushesPreferencesListener(BrushesPhotoEditorGLMenu* menu, std::unique_ptr<MenuEventListener> filters)
        : m_menu(menu), m_filters(std::move(filters))
    {
    }

    void onMenuEvent(GLMenu* menu, GLMenuEvent event, double a, double b) override
    {
        m_filters->onMenuEvent(menu, event, a, b);
        PhotoEditorToolGLMenuInterface* tool = m_menu->getToolInterface();
        if (event == GLMenuEvent::KClosed && tool && m_menu->getCurrentItemIndex() >= 0)
            tool->selectItem(m_menu->getCurrentItemIndex());
    }

private:
    BrushesPhotoEditorGLMenu* m_menu;
    std::unique_ptr<MenuEventListener> m_filters;
};

BrushesPhotoEditorGLMenu::BrushesPhotoEditorGLMenu()
{
    m_partialApplyTabAllowed = false;
    m_categoryMenuType = static_cast<int>(PhotoEditorMenuType::KBrushes);
}

BrushesPhotoEditorGLMenu::~BrushesPhotoEditorGLMenu() = default;

void BrushesPhotoEditorGLMenu::createListeners()
{
    FiltersPhotoEditorGLMenu::createListeners();
    m_parameterListener = std::make_unique<BrushesEventListener>(this);
    m_preferencesListener = std::make_unique<BrushesPreferencesListener>(this, std::move(m_preferencesListener));
}

double BrushesPhotoEditorGLMenu::performAction(int actionId, double a, double b)
{
    // The Filters menu goes back to its first item after an apply, which is
    // "no filter" there; here it is a brush, and the tool keeps painting
    // with the chosen one, so the strip and the ring stay on it.
    if (static_cast<PhotoEditorActionId>(actionId) == PhotoEditorActionId::KApplyFinished)
        return GLElementsDelegate::performAction(actionId, a, b);
    return FiltersPhotoEditorGLMenu::performAction(actionId, a, b);
}
