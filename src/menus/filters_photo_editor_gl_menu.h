#pragma once

#include "menus/partial_apply_menu.h"
#include "menus/photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_simple_element.h"
#include "opengl/glmenucontrols/gl_simple_menu.h"
#include "opengl/glmenucontrols/gl_tabbed_radial_sub_menu.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class GLCategoryMenu;
class GLCheckButton;
struct ToolItemDescription;

/// The on-canvas menu of the Filters tool. The button in the bottom-right
/// corner, "Filters category", unfolds a strip of round item buttons with
/// their names (the tool's items); the button in the bottom-left corner,
/// "Filters preferences", opens a tabbed fan with one control per visible
/// parameter of the chosen item and, for items that allow it, the
/// partial-apply tab. Every change of a control is written into the tool's
/// item list and previews the item again; a release applies it.
///
/// The values live in the tool's list: the controls only show value[0] of
/// the current item's parameters. Main (GL) thread.
class FiltersPhotoEditorGLMenu : public PhotoEditorGLMenu, public PartialApplyMenu {
public:
    FiltersPhotoEditorGLMenu();
    ~FiltersPhotoEditorGLMenu() override;

    void build() override;
    double performAction(int actionId, double a, double b) override;
    void onCanvasDoubleTap(int x, int y) override;
    [[nodiscard]] bool isAtDefaultValues() override;
    void resetToDefaults() override;
    bool refreshPartialApply() override;
    void rebuildPartialApply() override;
    void refreshPanels() override;

    /// Shows the parameters of the item of that name (exact match).
    virtual void showItem(const std::string& itemName, bool ignored, bool openModePanel);
    /// Turns the strip to the item and, with `show`, shows it.
    virtual void selectItemByIndex(int index, bool show, bool keepSelection);
    /// The controls from the current item's values.
    virtual void refreshParameterControls(bool openModePanel);
    /// The controls' values into the current item.
    virtual void storeParameterValues();
    /// A mask setting changed or was let go: the filter's parameters are
    /// stored with the mask's.
    void storeMenuValues(std::vector<ToolItemDescription>* options) override;
    [[nodiscard]] virtual int getCurrentItemIndex() const { return getSelectedItemIndex(); }
    virtual void setCurrentItemIndex(int index) { setSelectedItemIndex(index); }
    virtual void closePreferences();
    virtual void closeCategories();
    /// Back to no item: nothing marked on the strip, no current item, the
    /// preferences hidden.
    void forgetItem();
    /// Every parameter control back to its parameter's default.
    void updateParameterControls();

    /// The first item of that name, -1 when none.
    [[nodiscard]] int itemIndexByName(const std::string& name) const;
    /// value[0] of the current item's parameter; -1 (and isDefault true)
    /// when it is not there.
    float parameterValue(const std::string& name, bool& isDefault, std::array<float, 5>* values = nullptr) const;
    bool setParameterValue(const std::string& name, bool& isDefault, float value);
    [[nodiscard]] bool hasParameter(const std::string& name) const;
    [[nodiscard]] float parameterDefault(const std::string& name) const;

    /// The item's button shows `texture` (side × side, the caller's, kept
    /// until the menu goes) in place of its icon.
    void setItemPicture(int index, GLuint texture, int side);
    /// The side, in pixels, to make the item pictures at: a power of two at
    /// least as many pixels as a button shows its picture across at this
    /// screen's scale, and no fewer than 128, so that a picture is never
    /// stretched up.
    [[nodiscard]] int itemPictureSide() const;

    [[nodiscard]] GLCheckButton* preferencesButton() const { return m_preferencesButton; }
    [[nodiscard]] GLCheckButton* categoryButton() const { return m_categoryButton; }
    [[nodiscard]] GLTabbedRadialSubMenu* preferencesMenu() const;
    [[nodiscard]] GLCategoryMenu* categoryMenu() const;

protected:
    /// Makes the listeners of the item buttons, the strip, the parameter
    /// controls and the fan; a menu built on this one replaces some. Called
    /// by `build` before anything uses them.
    virtual void createListeners();

    /// The partial-apply tab may be shown (menus built on this one whose
    /// items are not masked turn it off).
    bool m_partialApplyTabAllowed = true;
    bool m_updating = false;
    /// The preferences button's pictures ("filters.png" and its highlight).
    int m_preferencesImage = 3702;
    int m_preferencesHighlightedImage = 3703;
    /// The menu type whose last category the strip starts on.
    int m_categoryMenuType = 6;

    std::unique_ptr<ElementEventListener> m_categoryListener;
    std::unique_ptr<MenuEventListener> m_categoryMenuListener;
    std::unique_ptr<ElementEventListener> m_parameterListener;
    std::unique_ptr<MenuEventListener> m_preferencesListener;

private:
    class CategoryEventListener final : public ElementEventListener {
    public:
        explicit CategoryEventListener(FiltersPhotoEditorGLMenu* menu) : m_menu(menu) {}
        void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) override;

    private:
        FiltersPhotoEditorGLMenu* m_menu;
        int m_remembered = 0;
    };
    class CategoryMenuEventListener final : public MenuEventListener {
    public:
        explicit CategoryMenuEventListener(FiltersPhotoEditorGLMenu* menu) : m_menu(menu) {}
        void onMenuEvent(GLMenu* menu, GLMenuEvent event, double a, double b) override;

    private:
        FiltersPhotoEditorGLMenu* m_menu;
    };
    class ParameterEventListener final : public ElementEventListener {
    public:
        explicit ParameterEventListener(FiltersPhotoEditorGLMenu* menu) : m_menu(menu) {}
        void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) override;

    private:
        FiltersPhotoEditorGLMenu* m_menu;
    };
    class PreferencesMenuEventListener final : public TabbedMenuEventListener {
    public:
        explicit PreferencesMenuEventListener(FiltersPhotoEditorGLMenu* menu) : m_menu(menu) {}
        void onMenuEvent(GLMenu* menu, GLMenuEvent event, double a, double b) override;

    private:
        FiltersPhotoEditorGLMenu* m_menu;
    };

    [[nodiscard]] const std::vector<ToolItemDescription>* items() const;
    [[nodiscard]] ToolItemDescription* currentItem() const;
    [[nodiscard]] bool isCategoryOpen() const;
    [[nodiscard]] std::vector<ToolItemDescription>* partialApplyOptions() const;
    /// The partial-apply controls from the tool's options, without passing
    /// their value events on.
    void loadPartialApply(bool openModePanel);
    /// Every slider of the parameter tab.
    template <class F>
    void forEachParameterSlider(F&& f);
    void foldStrip(bool fold, bool animated);

    /// The mode items and panels of the partial-apply tab.
    PartialApplyMenuContract m_partialApplyListener;
    /// Gives the partial-apply tab the icon of the mode clicked in it.
    TabbedEventListener m_tabIconListener;
    GLCheckButton* m_preferencesButton = nullptr;
    GLCheckButton* m_categoryButton = nullptr;
    double m_panelOpenedTime = 0.0;
    double m_stripUnfoldedTime = 0.0;
};
