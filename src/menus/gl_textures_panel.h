#pragma once

#include "opengl/glmenucontrols/gl_aditional_panel.h"
#include "opengl/glmenucontrols/gl_simple_menu.h"

/// The Textures menu's panel of textures. The textures are not GL elements
/// but the shell's list of icons: the panel holds no controls and only tells
/// the shell to show the list at its category (action 111) while it is open
/// and not dimmed, and to hide it (action 112) otherwise; its visibility is
/// reported like every menu's (actions 147 and 148 with identifier 14).
/// Main (GL) thread only.
class GLTexturesPanel final : public GLAditionalPanel {
public:
    /// The panel's menu hangs from a disabled "Panel element" the size of
    /// `owner`, added to `owner`'s sub-menu, which owns it.
    GLTexturesPanel(GLElementsManagerIface* manager, GLSimpleElement* owner);
    ~GLTexturesPanel() override;
    GLTexturesPanel(const GLTexturesPanel&) = delete;
    GLTexturesPanel& operator=(const GLTexturesPanel&) = delete;

    void addElement(GLSimpleElement*) override {}
    void addElementWithSpacing(GLSimpleElement*, float, float) override {}
    void removeElement(GLSimpleElement*) override {}
    void removeAllElements() override {}
    void addMenuListener(MenuEventListener* listener) override;
    void removeMenuListener(MenuEventListener* listener) override;
    void open() override;
    void close() override;
    [[nodiscard]] GLVec2 getOffset() const override { return {}; }
    void setOffset(const GLVec2&) override {}
    [[nodiscard]] float getGap() const override { return 0.0f; }
    void setGap(float) override {}
    [[nodiscard]] bool closesOnFirstElement() const override { return false; }
    void setClosesOnFirstElement(bool) override {}
    [[nodiscard]] GLMenu* getMenu() const override;
    [[nodiscard]] bool isOpened() const override;

    /// A new category: told to the shell at once while the list shows.
    void setSelectedIndex(int index);
    [[nodiscard]] int getSelectedIndex() const;

private:
    class PanelMenu;
    class Listener final : public MenuEventListener {
    public:
        void onMenuEvent(GLMenu* menu, GLMenuEvent event, double a, double b) override;
    };

    GLSimpleElement* m_panelElement = nullptr;
    PanelMenu* m_menu = nullptr;
    Listener m_listener;
};
