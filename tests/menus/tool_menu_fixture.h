#pragma once

#include "menus/gl_menu_factory.h"
#include "opengl/glmenucontrols/toolkit_fixture.h"
#include "opengl/photoeditor/photo_editor_menu_type.h"
#include "opengl/photoeditor/tools/photo_editor_tool_gl_menu_interface.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace toolkittest {

/// A tool's menu as its tool gets it: made by the menu factory, given the
/// tool, built at once, and in the place of the toolkit's delegate.
class ToolMenuTest : public ToolkitTest {
protected:
    /// The menu of `type` for `tool`, after 0.4 s of frames; null when the
    /// factory makes no `TMenu` for `type`.
    template <class TMenu>
    TMenu* useFactoryMenu(PhotoEditorMenuType type, PhotoEditorToolGLMenuInterface* tool)
    {
        auto made = GLMenuFactory().createMenu(static_cast<int>(type));
        auto* menu = dynamic_cast<TMenu*>(made.get());
        if (!menu)
            return nullptr;
        made.release();
        delete m_delegate;
        m_delegate = menu;
        m_root = nullptr;
        menu->setToolInterface(tool);
        menu->build();
        run(0.4);
        return menu;
    }
};

/// A menu test `TMenuTest` drawn at the window of its row (width, height,
/// display scale, phone), its scaled pictures let go when it ends.
template <class TMenuTest>
class MenuPictureTest : public TMenuTest, public ::testing::WithParamInterface<std::tuple<int, int, int, bool>> {
protected:
    void TearDown() override
    {
        this->releaseScaledPictures();
        TMenuTest::TearDown();
    }
};

}  // namespace toolkittest
