#pragma once

#include "menus/photo_editor_gl_menu.h"
#include "opengl/photoeditor/photo_editor_menu_type.h"

#include <memory>

/// Makes a tool's on-canvas menu from its menu type, the numbering the tool
/// factory shares. The menu comes unbuilt: the caller sets its tool
/// interface and calls `build`. Main (GL) thread, like the menus.
class IMenuFactory {
public:
    virtual ~IMenuFactory() = default;

    /// A new menu of that type; null for a type without a menu of its own.
    [[nodiscard]] virtual std::unique_ptr<PhotoEditorGLMenu> createMenu(int menuType) = 0;
};

/// The factory of the shipped menus. It holds no state: two factories, or
/// two calls with one type, make independent menus.
class GLMenuFactory final : public IMenuFactory {
public:
    [[nodiscard]] std::unique_ptr<PhotoEditorGLMenu> createMenu(int menuType) override;
};

[[nodiscard]] std::unique_ptr<IMenuFactory> createGLMenuFactory();
