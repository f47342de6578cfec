#pragma once

#include "menus/partial_apply_menu.h"
#include "menus/photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_simple_menu.h"
#include "opengl/glmenucontrols/gl_tabbed_radial_sub_menu.h"

class GLCheckButton;
class GLSliderButton;

/// The on-canvas menu of the Tone & Color tool: the "Adjust preferences"
/// button in the bottom-left corner, whose sub-menu opens at once on its
/// "GeneralTab" of one slider per adjustment of the tool's list. Control i
/// belongs to item i and writes value[0] of that item's parameter named by
/// the control's key; moving a slider selects its adjustment on the tool,
/// releasing it applies the change. Its first tab, "PATab", holds the
/// partial-apply modes, whose panels of mask settings slide in from the side.
///
/// Main (GL) thread only. The menu owns its button with the sub-menu.
class AdjustPhotoEditorGLMenu : public PhotoEditorGLMenu, public PartialApplyMenu {
public:
    AdjustPhotoEditorGLMenu() = default;
    ~AdjustPhotoEditorGLMenu() override;

    void build() override;
    double performAction(int actionId, double a, double b) override;
    [[nodiscard]] bool isAtDefaultValues() override;
    void resetToDefaults() override;
    void refreshPanels() override;
    bool refreshPartialApply() override;
    void rebuildPartialApply() override;
    void storeMenuValues(std::vector<ToolItemDescription>* options) override;

    [[nodiscard]] GLCheckButton* getPreferencesButton() const { return m_preferencesButton; }
    [[nodiscard]] GLTabbedRadialSubMenu* getSubMenu() const;
    /// The adjustment controls in item order.
    [[nodiscard]] std::vector<GLSliderButton*> controls() const;
    /// The control that is its manager's selected element, the one a drag
    /// over the canvas moves; -1 for none.
    [[nodiscard]] int selectedControl() const;
    /// Makes control `index` the selected element, as a tap on it does;
    /// nothing for an index without a control.
    void selectControl(int index);

private:
    class AdjustEventListener : public ElementEventListener {
    public:
        explicit AdjustEventListener(AdjustPhotoEditorGLMenu* menu) : m_menu(menu) {}
        void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) override;

    private:
        AdjustPhotoEditorGLMenu* m_menu;
    };
    class AdjustMenuEventListener : public TabbedMenuEventListener {
    public:
        explicit AdjustMenuEventListener(AdjustPhotoEditorGLMenu* menu) : m_menu(menu) {}
        void onMenuEvent(GLMenu* menu, GLMenuEvent event, double a, double b) override;

    private:
        AdjustPhotoEditorGLMenu* m_menu;
    };

    /// The partial-apply tab's listener, which leaves out the reports of a
    /// brush switched off.
    class PartialApplyListener : public PartialApplyMenuContract {
    public:
        using PartialApplyMenuContract::PartialApplyMenuContract;
        void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) override;
    };
    class AdjustPartialApplyPanelsEventListener : public MenuEventListener {
    public:
        explicit AdjustPartialApplyPanelsEventListener(AdjustPhotoEditorGLMenu* menu) : m_menu(menu) {}
        void onMenuEvent(GLMenu* menu, GLMenuEvent event, double a, double b) override;

    private:
        AdjustPhotoEditorGLMenu* m_menu;
    };

    [[nodiscard]] std::vector<ToolItemDescription>* items() const;
    /// The parameter that control `index` shows, or null.
    [[nodiscard]] ToolParameterDescription* parameterOf(int index, const GLSliderButton& control) const;
    void storeValues();
    [[nodiscard]] int indexOf(const GLSimpleElement* element) const;

    GLCheckButton* m_preferencesButton = nullptr;
    GLMenuTab* m_generalTab = nullptr;
    AdjustEventListener m_adjustListener{this};
    PartialApplyListener m_partialApplyListener{*this, [this] { return getToolInterface(); }};
    TabbedEventListener m_modeIcons;
    AdjustPartialApplyPanelsEventListener m_panelsListener{this};
    AdjustMenuEventListener m_menuListener{this};
    bool m_updating = false;
};
