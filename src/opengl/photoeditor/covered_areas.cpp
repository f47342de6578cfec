/*
 * Finds which parts of the screen are taken by controls and where a box can go without meeting
 * them. `coveredAreas` starts from the shell's own areas and lets `collect` append boxes and discs
 * from each menu's element tree to the same list. `placeClearOf` then tries scales and positions
 * against such a list, with `boxMeets` as its test.
 */
#include "opengl/photoeditor/covered_areas.h"

#include "opengl/glmenucontrols/gl_elements_manager_iface.h"
#include "opengl/glmenucontrols/gl_radial_menu.h"
#include "opengl/glmenucontrols/gl_simple_element.h"
#include "opengl/glmenucontrols/gl_simple_menu.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"

#include <algorithm>
#include <cmath>

namespace {

// Walks the tree depth first. The root element is never listed itself, and its menu is walked
// whether visible or open or not; below it hidden elements end the walk, and only opened submenus
// are entered, or none when `descend` is false.
void collect(GLSimpleElement* element, const ScreenBox& room, std::vector<CoveredArea>& out, bool root,
             bool descend = true)
{
    if (!element || (!root && !element->isVisible()))
        return;
    const GLVec2 p = element->getScreenPosition();
    const GLVec2 s = element->getScaledSize();
    // In a room of 1000 × 600 an element of 950 × 560 is a catcher; it is not listed, but its
    // submenu is still walked.
    const bool catcher = s.x >= 0.9f * (room.x1 - room.x0) && s.y >= 0.9f * (room.y1 - room.y0);
    if (!root && element->isTouchable() && s.x > 1 && s.y > 1 && !catcher)
        out.push_back({p.x, p.y, p.x + s.x, p.y + s.y, false});
    GLMenu* menu = element->getSubMenu();
    if (!menu || (!root && (!descend || !menu->isOpened())))
        return;
    // A drag anywhere on a ring's disc turns it: the disc is a control.
    if (const auto* ring = dynamic_cast<const GLRadialMenu*>(menu);
        ring && !root && ring->isBackgroundVisible() && ring->backgroundSprite().texture != 0) {
        const GLVec2 c = ring->getBackgroundCentre();
        out.push_back(CoveredArea::disc(c.x, c.y, ring->getBackgroundRadius()));
    }
    for (int i = 0; i < menu->getElementCount(); ++i)
        collect(menu->getElement(i), room, out, false, descend);
}

}  // namespace

bool boxMeets(const ScreenBox& box, const CoveredArea& area, float pad)
{
    if (area.round) {
        const float r = (area.x1 - area.x0) / 2;
        const float cx = (area.x0 + area.x1) / 2, cy = (area.y0 + area.y1) / 2;
        // The offset from the box's nearest point to the disc's centre, zero when the centre lies
        // inside. At a distance of 13 a disc of radius 10 meets the box with a pad of 4, but not
        // with 3.
        const float dx = cx - std::clamp(cx, box.x0, box.x1), dy = cy - std::clamp(cy, box.y0, box.y1);
        return std::hypot(dx, dy) < r + pad;
    }
    return area.x0 - pad < box.x1 && box.x0 < area.x1 + pad && area.y0 - pad < box.y1 && box.y0 < area.y1 + pad;
}

std::vector<CoveredArea> coveredAreas(const std::vector<GLElementsManagerIface*>& menus,
                                      const std::vector<GLElementsManagerIface*>& topLevels,
                                      PhotoEditorUserInterface& userInterface, const ScreenBox& room)
{
    std::vector<CoveredArea> out = userInterface.shellControlAreas();
    for (GLElementsManagerIface* menu : menus)
        if (menu)
            collect(menu->getRootElement(), room, out, true);
    for (GLElementsManagerIface* menu : topLevels)
        if (menu)
            collect(menu->getRootElement(), room, out, true, false);
    return out;
}

std::optional<ClearPlace> placeClearOf(float width, float height, const ScreenBox& room,
                                       const std::vector<CoveredArea>& areas, float pad)
{
    constexpr float kStep = 4;
    const float cx = (room.x0 + room.x1) / 2, cy = (room.y0 + room.y1) / 2;
    // Scales run 1, 0.97, 0.9409 and so on; the first one with a free place wins, which makes it
    // the largest tried.
    for (float scale = 1; scale >= 0.25f; scale *= 0.97f) {
        const float w = width * scale, h = height * scale;
        // A handle by the room's edge is still taken from inside: a few
        // pixels there are enough.
        constexpr float kEdge = 6;
        const float left = room.x0 + kEdge, right = room.x1 - kEdge - w;
        const float top = room.y0 + kEdge, bottom = room.y1 - kEdge - h;
        if (right < left || bottom < top)
            continue;
        std::optional<ClearPlace> best;
        float bestDistance = 0;
        // The centred place first, then every place on a grid of the room.
        const auto tryAt = [&](float x, float y) {
            const ScreenBox box{x, y, x + w, y + h};
            const float d = std::hypot(x + w / 2 - cx, y + h / 2 - cy);
            // A place no nearer the centre cannot win, so the costlier area tests are skipped.
            if (best && d >= bestDistance)
                return;
            for (const CoveredArea& a : areas)
                if (boxMeets(box, a, pad))
                    return;
            best = ClearPlace{scale, x, y};
            bestDistance = d;
        };
        tryAt(std::clamp(cx - w / 2, left, right), std::clamp(cy - h / 2, top, bottom));
        for (float y = top; y <= bottom; y += kStep)
            for (float x = left; x <= right; x += kStep)
                tryAt(x, y);
        // The grid can stop short of the far edges: from 6 to 13 it tries 6 and 10. These corners
        // are tried as well.
        tryAt(right, top);
        tryAt(left, bottom);
        tryAt(right, bottom);
        if (best)
            return best;
    }
    return std::nullopt;
}
