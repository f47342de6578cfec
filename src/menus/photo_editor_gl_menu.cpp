/*
 * Picks the compact or the regular layout hook, runs a frame as update and then draw at the same
 * time, and takes two measurements from the running editor: where the main button ends and how
 * large the brush picture is.
 */
#include "menus/photo_editor_gl_menu.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "opengl/photoeditor/photo_editor_impl.h"

#include "resources/resource_manager.h"
#include "resources/resource_names.h"

#include <algorithm>

void PhotoEditorGLMenu::buildLayout()
{
    if (isCompactScreen())
        buildCompactLayout();
    else
        buildRegularLayout();
}

void PhotoEditorGLMenu::updateAndDraw(double time)
{
    update(time);
    draw(time);
}

float topRowBottom()
{
    PhotoEditorImpl* editor = PhotoEditorImpl::sharedInstance();
    // A missing editor, a main menu of another type and a missing button all pass on as null and
    // end in 0.
    auto* mainMenu = editor ? dynamic_cast<MainPhotoEditorGLMenu*>(editor->getMainMenu()) : nullptr;
    const GLSimpleElement* button = mainMenu ? mainMenu->getMainButton() : nullptr;
    return button ? button->getScreenPosition().y + button->getScaledSize().y : 0.0f;
}

int brushRectImageSide(BrelvoResourceManager* resources)
{
    BrelvoResourceManager* manager = resources ? resources : ResourceManagerImpl::instance();
    int width = 0;
    int height = 0;
    GLuint texture = manager->getTexture(KBrushRectResource, &width, &height, true);
    manager->release(texture);
    return std::max(width, height);
}
