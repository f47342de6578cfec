#include "menus/brushes_photo_editor_gl_menu.h"

#include "opengl/glmenucontrols/gl_simple_element.h"
#include "opengl/photoeditor/photo_editor_menu_type.h"
#include "opengl/photoeditor/tools/photo_editor_tool_gl_menu_interface.h"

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
}
