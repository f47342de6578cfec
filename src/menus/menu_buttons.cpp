#include "menus/menu_buttons.h"

#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "resources/resource_manager.h"

int menuPicture(const std::string& name) { return ResourceManagerImpl::instance()->indexOf(name + ".png"); }

MenuButtonPictures iconButtonPictures(const std::string& icon, const std::string& background,
                                      const std::string& litBackground)
{
    const std::string lit = icon + "_highlighted";
    return {{icon, lit, lit, lit}, background, litBackground.empty() ? background + "_highlighted" : litBackground};
}

void reportPanelVisibility(GLMenuEvent event, int id)
{
    using A = PhotoEditorActionId;
    switch (event) {
    case GLMenuEvent::KOpened:
    case GLMenuEvent::KClosed:
        toolkitHostAction(A::KShowHideHistory, id, event == GLMenuEvent::KOpened ? 1 : 0);
        break;
    case GLMenuEvent::KOpenFinished:
    case GLMenuEvent::KCloseFinished:
        toolkitHostAction(A::KGLMenuVisibilityChanged, id, event == GLMenuEvent::KOpenFinished ? 1 : 0);
        break;
    default:
        break;
    }
}
