#include "app/shown_controls.h"

#include "app/open_gl_retouch_view.h"
#include "menus/photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_caption.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/gl_simple_element.h"
#include "opengl/glmenucontrols/gl_simple_menu.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_tool.h"

#include <functional>

namespace app {

namespace {

/// A layer this large catches the canvas's touches; it is no control.
constexpr double kCatcherShare = 0.9;

struct PixelRect {
    float x, y, width, height;
};

PixelRect pixelRectOf(const GLSimpleElement& element)
{
    const GLVec2 p = element.getScreenPosition();
    const GLVec2 s = element.getScaledSize();
    return {p.x, p.y, s.x, s.y};
}

/// Calls `visit` for `element` and for every element shown under it through
/// the menus that are open; the root counts as shown, and so does its menu.
void forEachShown(const GLSimpleElement* element, bool root,
                  const std::function<void(const GLSimpleElement&)>& visit)
{
    if (!element || (!root && !element->isVisible()))
        return;
    visit(*element);
    const GLMenu* menu = element->getSubMenu();
    if (!menu || (!root && !menu->isOpened()))
        return;
    for (int i = 0; i < menu->getElementCount(); ++i)
        forEachShown(menu->getElement(i), false, visit);
    // A tabbed ring shows the items of its current tab besides its own.
    for (int i = 0; i < menu->getInternalElementCount(); ++i)
        forEachShown(menu->getInternalElement(i), false, visit);
}

void collect(const GLSimpleElement* element, bool root, std::vector<PixelRect>& out)
{
    forEachShown(element, root, [&](const GLSimpleElement& e) {
        const PixelRect r = pixelRectOf(e);
        if (e.isTouchable() && r.width > 1 && r.height > 1 && !dynamic_cast<const GLCaption*>(&e))
            out.push_back(r);
    });
}

/// A menu's controls, and those of its panel that is open.
void collectMenu(PhotoEditorGLMenu& menu, std::vector<PixelRect>& out)
{
    collect(menu.getRootElement(), true, out);
    const GLAditionalPanel* panel = menu.getPanelGroup().activePanel();
    if (!panel || !panel->isOpened() || !panel->getMenu())
        return;
    const GLMenu* items = panel->getMenu();
    for (int i = 0; i < items->getElementCount(); ++i)
        collect(items->getElement(i), false, out);
}

/// The chosen item of the first open strip shown under the menu's root.
const GLSimpleElement* chosenIn(PhotoEditorGLMenu& menu)
{
    const GLSimpleElement* chosen = nullptr;
    forEachShown(menu.getRootElement(), true, [&](const GLSimpleElement& e) {
        const auto* strip = dynamic_cast<const GLCategoryMenu*>(e.getSubMenu());
        if (!chosen && strip && strip->isOpened() && strip->getChosenElement() &&
            strip->getChosenElement()->isVisible())
            chosen = strip->getChosenElement();
    });
    return chosen;
}

}  // namespace

std::optional<ui::Rect> chosenStripItem(const OpenGLRetouchView& canvas, const ui::View& into)
{
    PixelRect p{};
    {
        const GLLock::Scope gl;
        PhotoEditorTool* tool = PhotoEditorImpl::sharedInstance()->getCurrentTool();
        PhotoEditorGLMenu* menu = tool ? tool->getGLMenu() : nullptr;
        const GLSimpleElement* chosen = menu ? chosenIn(*menu) : nullptr;
        if (!chosen)
            return std::nullopt;
        p = pixelRectOf(*chosen);
    }
    return canvasRectIn(canvas, into, p.x, p.y, p.width, p.height);
}

ui::Rect canvasRectIn(const OpenGLRetouchView& canvas, const ui::View& into, float x, float y, float width,
                      float height)
{
    const double scale = canvas.drawableScale() > 0 ? canvas.drawableScale() : 1.0;
    return canvas.convert(ui::Rect{x / scale, y / scale, width / scale, height / scale}, &into);
}

std::vector<ui::Rect> shownControls(PhotoEditor& editor, const OpenGLRetouchView& canvas, const ui::View& into)
{
    std::vector<PixelRect> pixels;
    {
        const GLLock::Scope gl;
        if (PhotoEditorGLMenu* main = editor.getMainMenu())
            collectMenu(*main, pixels);
        if (PhotoEditorTool* tool = PhotoEditorImpl::sharedInstance()->getCurrentTool())
            if (PhotoEditorGLMenu* menu = tool->getGLMenu())
                collectMenu(*menu, pixels);
    }
    const ui::Size area = into.bounds().size();
    std::vector<ui::Rect> out;
    for (const PixelRect& p : pixels) {
        const ui::Rect r = canvasRectIn(canvas, into, p.x, p.y, p.width, p.height);
        const bool catcher = r.width >= kCatcherShare * area.width && r.height >= kCatcherShare * area.height;
        const double cx = r.x + r.width / 2;
        const double cy = r.y + r.height / 2;
        const bool away = cx < 0 || cy < 0 || cx > area.width || cy > area.height;
        if (!catcher && !away)
            out.push_back(r);
    }
    return out;
}

}  // namespace app
