#pragma once

#include "opengl/glmenucontrols/gl_panel_menu.h"

#include <cstdint>
#include <vector>

class GLElementsManagerIface;

/// What a tool menu sees of one of its panels: a column of controls that
/// slides in from the right and closes through its Hide strip, its group or
/// the menu. Main thread only.
class GLAditionalPanel {
public:
    virtual ~GLAditionalPanel() = default;
    /// Takes ownership of the element.
    virtual void addElement(GLSimpleElement* element) = 0;
    virtual void addElementWithSpacing(GLSimpleElement* element, float dx, float dy) = 0;
    /// Gives ownership back.
    virtual void removeElement(GLSimpleElement* element) = 0;
    /// Deletes every element but the Hide strip.
    virtual void removeAllElements() = 0;
    virtual void addMenuListener(MenuEventListener* listener) = 0;
    virtual void removeMenuListener(MenuEventListener* listener) = 0;
    virtual void open() = 0;
    virtual void close() = 0;
    [[nodiscard]] virtual GLVec2 getOffset() const = 0;
    virtual void setOffset(const GLVec2& offset) = 0;
    [[nodiscard]] virtual float getGap() const = 0;
    virtual void setGap(float gap) = 0;
    [[nodiscard]] virtual bool closesOnFirstElement() const = 0;
    /// Set: a click on the first content element also closes the panel.
    virtual void setClosesOnFirstElement(bool closes) = 0;
    [[nodiscard]] virtual GLMenu* getMenu() const = 0;
    [[nodiscard]] virtual bool isOpened() const = 0;
};

/// A panel on a `GLPanelMenu` of its own, which hangs from a "Panel
/// element" the size of its parent, added to the parent's sub-menu. The
/// panel owns that element and with it the menu and its controls. A
/// multi-state button of the panel shows its state as its value.
class GLSimpleAditionalPanel : public GLAditionalPanel {
public:
    GLSimpleAditionalPanel(GLElementsManagerIface* manager, GLSimpleElement* parent, uint16_t side);
    ~GLSimpleAditionalPanel() override;
    GLSimpleAditionalPanel(const GLSimpleAditionalPanel&) = delete;
    GLSimpleAditionalPanel& operator=(const GLSimpleAditionalPanel&) = delete;

    void addElement(GLSimpleElement* element) override;
    void addElementWithSpacing(GLSimpleElement* element, float dx, float dy) override;
    void removeElement(GLSimpleElement* element) override;
    void removeAllElements() override;
    void addMenuListener(MenuEventListener* listener) override;
    void removeMenuListener(MenuEventListener* listener) override;
    void open() override;
    /// Closes the lists and sub-menus of its controls, then slides out.
    void close() override;
    [[nodiscard]] GLVec2 getOffset() const override;
    void setOffset(const GLVec2& offset) override;
    [[nodiscard]] float getGap() const override;
    void setGap(float gap) override;
    [[nodiscard]] bool closesOnFirstElement() const override { return m_closesOnFirstElement; }
    void setClosesOnFirstElement(bool closes) override { m_closesOnFirstElement = closes; }
    [[nodiscard]] GLMenu* getMenu() const override { return m_menu; }
    [[nodiscard]] bool isOpened() const override { return m_menu && m_menu->isOpened(); }

    [[nodiscard]] GLPanelMenu* panelMenu() const { return m_menu; }

private:
    class ElementsEventListener : public ElementEventListener {
    public:
        explicit ElementsEventListener(GLSimpleAditionalPanel& panel) : m_panel(panel) {}
        void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) override;

    private:
        GLSimpleAditionalPanel& m_panel;
    };

    ElementsEventListener m_listener{*this};
    GLSimpleElement* m_panelElement = nullptr;
    GLPanelMenu* m_menu = nullptr;
    bool m_closesOnFirstElement = false;
};

/// Keeps at most one panel of a group open: when one opens, the others
/// close. Owns neither the panels nor their menus; the panels must stay
/// alive while listed.
class GLAditionalPanelGroup : public MenuEventListener {
public:
    ~GLAditionalPanelGroup() override = default;
    void onMenuEvent(GLMenu* menu, GLMenuEvent event, double a, double b) override;
    virtual void addPanel(GLAditionalPanel* panel);
    virtual void removePanel(GLAditionalPanel* panel);
    virtual void removeAllPanels();
    virtual void closeActivePanel();
    virtual void openActivePanel();

    /// The panel that opened last; it stays recorded after it closes.
    [[nodiscard]] GLAditionalPanel* activePanel() const { return m_active; }

private:
    std::vector<GLAditionalPanel*> m_panels;
    GLAditionalPanel* m_active = nullptr;
};
