/*
 * Checks what a tool menu inherits from PhotoEditorGLMenu: which layout hook buildLayout() picks,
 * and what the default calls answer. One small subclass records the hooks, the other overrides
 * build() alone. The last test follows the texture reference count behind brushRectImageSide().
 */
#include "menus/photo_editor_gl_menu.h"

#include "opengl/glmenucontrols/toolkit_fixture.h"
#include "resources/resource_manager.h"
#include "resources/resource_names.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace {

/// Records which layout hook ran.
class LayoutMenu : public PhotoEditorGLMenu {
public:
    std::vector<std::string> calls;
    void build() override { calls.push_back("build"); }
    void buildCompactLayout() override { calls.push_back("compact"); }
    void buildRegularLayout() override { calls.push_back("regular"); }
};

class BareMenu : public PhotoEditorGLMenu {
public:
    void build() override {}
};

using ToolMenu = toolkittest::ToolkitTest;

TEST_F(ToolMenu, LaysOutForTheScreenItIsOn)
{
    LayoutMenu menu;
    menu.buildLayout();
    // The first buildLayout() gave "regular" on the fixture's own answers. The same menu object
    // now takes the compact hook, so the choice is made per call.
    m_ui.answers[PhotoEditorActionId::KIsTablet] = 0.0;
    m_ui.answers[PhotoEditorActionId::KIsPhone] = 1.0;
    menu.buildLayout();
    EXPECT_EQ(menu.calls, (std::vector<std::string> {"regular", "compact"}));
}

TEST_F(ToolMenu, ABareMenuLeavesEverythingAsItWas)
{
    BareMenu menu;
    menu.build();
    menu.buildLayout();
    EXPECT_TRUE(menu.isAtDefaultValues());
    EXPECT_TRUE(menu.refreshPartialApply());
    // DBL_MAX is the answer to an action id the menu does not handle.
    EXPECT_EQ(menu.performAction(-12345, 0, 0), DBL_MAX);
    menu.updateAndDraw(1.0);
    bool handled = false;
    menu.onCanvasLongPress(1, 10, 10, &handled);
    EXPECT_FALSE(handled);
}

TEST_F(ToolMenu, BrushRectSideIsStableAndHoldsNoReference)
{
    BrelvoResourceManager* resources = ResourceManagerImpl::instance();
    GLuint held = resources->getTexture(KBrushRectResource, nullptr, nullptr, true);
    ASSERT_NE(held, 0u);
    const int side = brushRectImageSide();
    EXPECT_GT(side, 0);
    EXPECT_EQ(brushRectImageSide(resources), side);
    // Ours was the only reference left: giving it back deletes the texture.
    GLuint copy = held;
    resources->release(held);
    // A reference kept by either brushRectImageSide() call would leave the texture alive and make
    // retain() succeed.
    EXPECT_FALSE(resources->retain(copy));
}

} // namespace
