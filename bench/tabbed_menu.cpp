// The background of an open tabbed sub-menu with its ring of tabs: drawn
// from the cache texture, as the menu does while it rests, against drawing it
// through the ring's program every frame, as it would without the cache.

#include "bench.h"
#include "gl_target.h"

#include "opengl/glmenucontrols/gl_tabbed_radial_sub_menu.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/support/bundle_resources.h"
#include "resources/resource_manager.h"

#include <GLES2/gl2.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kScreenWidth = 1440;
constexpr int kScreenHeight = 900;
constexpr int kFrames = 60;
constexpr int kRepeats = 5;

void screenProjection()
{
    MyGL::loadIdentity(MyGL::KProjection);
    MyGL::orthox(0, kScreenWidth * MyGL::kFixedOne, kScreenHeight * MyGL::kFixedOne, 0, -MyGL::kFixedOne,
        MyGL::kFixedOne);
    MyGL::loadIdentity(MyGL::KModelView);
}

std::vector<bench::Figure> tabbedMenuFigures()
{
    const std::unique_ptr<bench::GLTarget> screen = bench::GLTarget::create(kScreenWidth, kScreenHeight);
    if (!screen)
        return {};
    gltest::installBundleResources();
    const GLLock::Scope gl;
    BrelvoResourceManager& resources = *ResourceManagerImpl::instance();

    GLSimpleElement owner("owner", 3, 120, kScreenHeight - 180, 62, 62);
    auto* menu = new GLTabbedRadialSubMenu(&owner, nullptr, GLRadialAngle(0, 360), 90, 1.79f);
    menu->setBackgroundTexture(resources.indexOf("submenu_background.png"));
    for (const char* icon : {"contrast", "saturation", "shadows"}) {
        GLMenuTab* tab = menu->createTab();
        tab->setIcons(resources.indexOf(std::string(icon) + ".png"),
            resources.indexOf(std::string(icon) + "_highlighted.png"));
    }
    menu->setTabsVisible(true);
    menu->selectTab(0, false);
    // Opening starts at the next update and ends at the first one past its 0.25 s.
    menu->open();
    menu->update(0.5);
    menu->update(1.0);

    screen->bind();
    screenProjection();
    const int side = 2 * menu->backgroundSprite().width;
    const int size[2] = {side, side};
    // The first drawing of the open menu fills the cache.
    menu->drawBackground(1.0);
    const double cached = bench::bestTime(kRepeats, [&] {
        for (int f = 0; f < kFrames; ++f)
            menu->drawBackground(1.0);
        glFinish();
    });
    const double direct = bench::bestTime(kRepeats, [&] {
        for (int f = 0; f < kFrames; ++f) {
            MyGL::pushMatrix();
            MyGL::translatef(owner.getPosition().x + 31 - side / 2.0f, owner.getPosition().y + 31 - side / 2.0f, 0);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            menu->drawBackgroundContent(size);
            glDisable(GL_BLEND);
            MyGL::popMatrix();
        }
        glFinish();
    });
    const bool everyFrameFromTheCache = menu->cacheDrawCount() == 1;
    // The owner goes before the menu's pictures are given back.
    owner.setSubMenu(nullptr);
    delete menu;
    resources.releaseAll();
    if (!everyFrameFromTheCache)
        return {{"tabbed_menu_background_redrawn_while_resting", cached, direct, 0.0}};
    return {{"tabbed_menu_background_cached_vs_ring_program", cached, direct, 1.0}};
}

BRELVO_BENCH("tabbed_menu", tabbedMenuFigures);

}  // namespace
