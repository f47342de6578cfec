/*
 * Feeds touches to one on-canvas menu and draws it, with no gestures of its own. A touch that
 * begins or moves is scaled to display pixels and stored in one of the base's two touch slots, and
 * only then offered, since offerTouchToMenu reads the position from the slot. The menu's answer
 * goes back to the caller as the result of onTouch. Drawing, redraw checks and touches all work
 * without a menu.
 */
#include "opengl/photoeditor/tools/photo_editor_tool_for_main_menu.h"

#include "menus/gl_menu_factory.h"
#include "opengl/photoeditor/gl_display.h"
#include "opengl/photoeditor/photo_editor.h"

PhotoEditorToolForMainMenu::PhotoEditorToolForMainMenu()
    : PhotoEditorToolForMainMenu(createGLMenuFactory()->createMenu(static_cast<int>(PhotoEditorMenuType::KDesktop)))
{
}

PhotoEditorToolForMainMenu::PhotoEditorToolForMainMenu(std::unique_ptr<PhotoEditorGLMenu> menu)
{
    if (menu) {
        // The tool is set before build() runs, so that building can already reach it.
        menu->setToolInterface(this);
        menu->build();
    }
    m_glMenu = std::move(menu);
}

PhotoEditorToolForMainMenu::~PhotoEditorToolForMainMenu() = default;

bool PhotoEditorToolForMainMenu::attach(PhotoEditor* editor)
{
    PhotoEditorToolCommon::attach(editor);
    return true;
}

bool PhotoEditorToolForMainMenu::needsRedraw()
{
    // Only the menu moves here: no loupe, no settling image.
    return m_glMenu && m_glMenu->needsRedraw(now());
}

void PhotoEditorToolForMainMenu::draw(GLDisplay*)
{
    if (m_glMenu)
        m_glMenu->updateAndDraw(now());
}

void PhotoEditorToolForMainMenu::trackBegan(int touchId, float x, float y)
{
    // An empty first slot or a repeated first id takes the first slot; another id takes the
    // second.
    TouchTrack& track = m_firstTouch.id == -1 || m_firstTouch.id == touchId ? m_firstTouch : m_secondTouch;
    track.id = touchId;
    track.screen = track.previousScreen = {x, y};
    if (&track == &m_firstTouch)
        m_touchDownTime = touchTime();
}

bool PhotoEditorToolForMainMenu::onTouch(GLDisplay* display, int x, int y, TouchPhase phase, int touchId)
{
    setNeedsRedraw();
    // Display pixels, origin at the top left.
    const float scale = display ? display->getScale() : 1.0f;
    const float px = static_cast<float>(x) * scale;
    const float py = static_cast<float>(y) * scale;
    const int kind = static_cast<int>(phase);
    switch (kind) {
    case 0:
        if (m_firstTouch.id == -1 || m_firstTouch.id == touchId || m_secondTouch.id == -1) {
            trackBegan(touchId, px, py);
            return offerTouchToMenu(0, touchId);
        } else {
            // A third finger: neither of the two tracked touches goes on.
            bool answer = offerTouchToMenu(3, m_firstTouch.id);
            if (m_secondTouch.id != -1)
                answer = offerTouchToMenu(3, m_secondTouch.id);
            // The ids are cleared last because offerTouchToMenu finds a touch by its id. Later
            // moves of these fingers find no slot and return false.
            m_firstTouch.id = m_secondTouch.id = -1;
            return answer;
        }
    case 1:
        if (TouchTrack* track = trackOf(touchId)) {
            track->previousScreen = track->screen;
            track->screen = {px, py};
        }
        return offerTouchToMenu(1, touchId);
    case 2:
    case 3: {
        // Offered while the slot still holds the id; the menu gets the last stored position, not
        // this event's x and y.
        const bool answer = offerTouchToMenu(kind, touchId);
        if (TouchTrack* track = trackOf(touchId))
            track->id = -1;
        return answer;
    }
    case 4:
        return offerTouchToMenu(4, touchId);
    default:
        return false;
    }
}
