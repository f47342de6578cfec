#pragma once

#include "menus/photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_simple_element.h"
#include "opengl/glmenucontrols/gl_simple_menu.h"

class GLCheckButton;

/// The on-canvas menu of the welcome screen, shown before a photo is open:
/// on regular screens one corner button, "Social preferences", whose radial
/// sub-menu holds the buttons that ask the host to share the program. On
/// compact screens it builds nothing.
///
/// Main (GL) thread. Built once; the first-screen tool owns it.
class FirstScreenPhotoEditorGLMenu final : public PhotoEditorGLMenu {
public:
    FirstScreenPhotoEditorGLMenu() = default;
    ~FirstScreenPhotoEditorGLMenu() override;

    void build() override;

    /// The corner button; null on compact screens and before `build`.
    [[nodiscard]] GLCheckButton* socialButton() const { return m_socialButton; }

    /// A click on a social button asks the host for that button's action.
    class SocialEventListener final : public ElementEventListener {
    public:
        void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) override;
    };
    /// The sub-menu opening and closing hides and shows the host's history.
    class SocialMenuEventListener final : public MenuEventListener {
    public:
        void onMenuEvent(GLMenu* menu, GLMenuEvent event, double a, double b) override;
    };

private:
    void buildSocialFan(GLCheckButton& owner);

    SocialEventListener m_socialListener;
    SocialMenuEventListener m_socialMenuListener;
    GLCheckButton* m_socialButton = nullptr;
};
