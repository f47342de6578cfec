#pragma once

#include "opengl/glmenucontrols/gl_combo_box.h"
#include "opengl/glmenucontrols/gl_simple_element.h"
#include "opengl/glmenucontrols/gl_simple_menu.h"

#include <array>
#include <functional>
#include <vector>

class GLAditionalPanelGroup;
class GLMenuTab;
class GLSimpleAditionalPanel;
class PhotoEditorGLMenu;
struct ToolItemDescription;

/// The partial-apply part of a tool menu: the mode items (masking brush,
/// elliptical gradient, linear gradient, entire image) and the panels of
/// mask settings, whose controls carry the names of the "PA_" parameters of
/// the tool's partial-apply options. A menu whose tool limits its work to a
/// mask takes this as a second base:
///
///   - in `build`, after its tabbed ring: `buildModeItems(ring, nullptr,
///     &myPartialApplyListener)` and `buildPanels(this, getRootElement(),
///     &getPanelGroup(), &myPartialApplyListener, isTooSmallFor(...))`;
///   - its partial-apply listener turns a click on a mode item into
///     `setPartialApplyMode(index of the option with the item's name)` on the
///     tool and opens `panel(index)`; on a value change (event 11) of a panel
///     control it calls `storeMenuValues(options)` and tells the tool
///     the control's name, on the lift (event 12) it stores them again and
///     tells the tool the change is complete (`PartialApplyMenuContract`
///     below does exactly this);
///   - `loadPanelValues` when the tool's options changed, `resetPanelValues`
///     to reset them, `panelsAtDefaults` to ask whether anything was changed.
///
/// The menu never calls the tool itself. It owns its panels; the mode items
/// belong to the menus they were added to. Main thread only.
class PartialApplyMenu {
public:
    /// Option indexes with a panel.
    static constexpr int kCirclePanel = 3;
    static constexpr int kLinearPanel = 4;
    static constexpr int kMaskPanel = 6;
    /// The options the panels are indexed by.
    static constexpr int kOptionCount = 11;

    PartialApplyMenu();
    virtual ~PartialApplyMenu();
    PartialApplyMenu(const PartialApplyMenu&) = delete;
    PartialApplyMenu& operator=(const PartialApplyMenu&) = delete;

    /// Into a tabbed ring: a "PATab" tab with the four modes. Into any other
    /// menu: "Solid", "Single linear gradient" and "Histogram circle
    /// gradient" as plain items, and "Eraser", "Brush" and "Mask" into
    /// `secondMenu` when given.
    virtual void buildModeItems(GLMenu* menu, GLMenu* secondMenu, ElementEventListener* listenerA,
                                ElementEventListener* listenerB);
    /// Replaces the panels: circle (3), linear (4) and mask (6).
    virtual void buildPanels(PhotoEditorGLMenu* manager, GLSimpleElement* owner, GLAditionalPanelGroup* group,
                             ElementEventListener* listener, bool compact);
    /// Panel controls to the options; `index` < 0 for every panel.
    virtual void storePanelValues(std::vector<ToolItemDescription>* options, int index);
    /// What the menu keeps from its controls when a panel control changes:
    /// every panel's values, and a menu with controls of its own stores
    /// those first.
    virtual void storeMenuValues(std::vector<ToolItemDescription>* options) { storePanelValues(options, -1); }
    /// The options to the panel controls; with `index` < 0 also selects the
    /// mode item of "PA_Id" (and opens its panel with `openPanel`).
    virtual void loadPanelValues(const std::vector<ToolItemDescription>* options, int index, bool openPanel);
    /// The controls and the options' values back to the defaults.
    virtual void resetPanelValues(std::vector<ToolItemDescription>* options, int index);
    [[nodiscard]] virtual bool panelsAtDefaults(const std::vector<ToolItemDescription>* options, int index);

    /// Null for an index without a panel.
    [[nodiscard]] GLSimpleAditionalPanel* panel(int index) const;
    [[nodiscard]] GLMenuTab* modeTab() const { return m_modeTab; }
    /// The listener that puts a mode item's icon on the tab when the item is
    /// clicked; a mode restored while the tab is not shown tells it too.
    void setModeIconListener(ElementEventListener* listener) { m_modeIconListener = listener; }
    void closePanels();

protected:
    void deletePanels();

private:
    class PartialApplyMenuEventListener : public MenuEventListener {
    public:
        void onMenuEvent(GLMenu*, GLMenuEvent, double, double) override {}
    };
    class PartialApplyPanelsEventListener : public MenuEventListener {
    public:
        explicit PartialApplyPanelsEventListener(PartialApplyMenu& menu) : m_menu(menu) {}
        void onMenuEvent(GLMenu* menu, GLMenuEvent event, double a, double b) override;

    private:
        PartialApplyMenu& m_menu;
    };
    class PartialApplyElementEventListener : public ElementEventListener {
    public:
        explicit PartialApplyElementEventListener(PartialApplyMenu& menu) : m_menu(menu) {}
        void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) override;

    private:
        PartialApplyMenu& m_menu;
    };

    GLSimpleAditionalPanel* makePanel(int index, PhotoEditorGLMenu* manager, GLSimpleElement* owner,
                                      GLAditionalPanelGroup* group, ElementEventListener* listener, bool compact);
    /// The controls after the header, with those of their sub-menus.
    [[nodiscard]] std::vector<GLSimpleElement*> panelControls(int index, bool withSubMenus) const;

    GLGroupComboBox m_groupBox;
    PartialApplyMenuEventListener m_menuListener;
    PartialApplyPanelsEventListener m_panelsListener {*this};
    PartialApplyElementEventListener m_elementListener {*this};
    GLMenuTab* m_modeTab = nullptr;
    ElementEventListener* m_modeIconListener = nullptr;
    std::vector<GLSimpleAditionalPanel*> m_panels;
};

/// The partial-apply tab's icon for each of its mode items, in tab order
/// (masking brush, elliptical, linear, entire image), normal then lit.
[[nodiscard]] std::vector<std::array<int, 2>> partialApplyTabIcons();

class PhotoEditorToolGLMenuInterface;

/// What an embedding menu's partial-apply listener does with the tool: a
/// click on a mode item chooses the option of that name and opens its panel
/// (when `mayOpenPanel`), a value change of a panel control stores the panels
/// and reports the control, the lift reports the change complete.
class PartialApplyMenuContract : public ElementEventListener {
public:
    using ToolSource = std::function<PhotoEditorToolGLMenuInterface*()>;
    PartialApplyMenuContract(PartialApplyMenu& menu, ToolSource tool) : m_menu(menu), m_tool(std::move(tool)) {}
    void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) override;
    /// While set, the tool hears neither mode clicks nor value changes (the
    /// menu is showing the tool's own state); a clicked mode still opens its
    /// panel and closes the combo box that held it.
    void setGuard(bool on) { m_guard = on; }
    [[nodiscard]] bool guard() const { return m_guard; }
    /// Whether a chosen mode opens its panel now; always without one.
    void setMayOpenPanel(std::function<bool()> mayOpen) { m_mayOpen = std::move(mayOpen); }

private:
    PartialApplyMenu& m_menu;
    ToolSource m_tool;
    std::function<bool()> m_mayOpen;
    bool m_guard = false;
};
