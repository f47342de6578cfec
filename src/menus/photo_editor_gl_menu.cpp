#include "menus/photo_editor_gl_menu.h"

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

int brushRectImageSide(BrelvoResourceManager* resources)
{
    BrelvoResourceManager* manager = resources ? resources : ResourceManagerImpl::instance();
    int width = 0;
    int height = 0;
    GLuint texture = manager->getTexture(KBrushRectResource, &width, &height, true);
    manager->release(texture);
    return std::max(width, height);
}
