#pragma once

#include "menus/partial_apply_menu.h"
#include "menus/photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_combo_box.h"
#include "opengl/glmenucontrols/gl_simple_menu.h"
#include "opengl/glmenucontrols/gl_tabbed_radial_sub_menu.h"

#include <string>

class GLCategoryMenu;
class GLCheckButton;
class GLSimpleAditionalPanel;
class GLSliderButton;
class GLTexturesPanel;
struct ToolItemDescription;

/// The on-canvas menu of the Textures tool: the categories of textures on
/// an arc over the "Textures category" button at the bottom right, the
/// "Textures preferences" button at the bottom left whose ring holds the
/// chosen category's controls (strength, flips, quarter turns, colour,
/// vignette, lightness), the colour panel with its "Color Saturation" slider,
/// and the textures panel, which shows the shell's list of the category's
/// textures. The menu writes the controls' values into the tool's list and
/// asks the tool to show and commit them. Main (GL) thread only.
class TexturesPhotoEditorGLMenu final : public PhotoEditorGLMenu, public PartialApplyMenu {
public:
    TexturesPhotoEditorGLMenu();
    ~TexturesPhotoEditorGLMenu() override;

    void build() override;
    double performAction(int actionId, double a, double b) override;
    [[nodiscard]] bool isAtDefaultValues() override;
    void resetToDefaults() override;
    void refreshPanels() override { loadControlValues(isPreferencesOpen()); }
    bool refreshPartialApply() override;
    void rebuildPartialApply() override;

    /// The preferences ring's tabs: the partial-apply modes, then the controls.
    static constexpr int kModesTab = 0;
    static constexpr int kControlsTab = 1;

    /// Selects a category as a click on it would; `force` also when the
    /// preferences button already shows what it should.
    void selectCategoryItem(int index, bool force, bool keepHighlight);

    // The parameters of the selected item: −1 and false when it lacks one.
    [[nodiscard]] float getParameterValue(const std::string& key) const;
    [[nodiscard]] float getParameterDefault(const std::string& key) const;
    [[nodiscard]] bool hasParameter(const std::string& key) const;
    bool setParameterValue(const std::string& key, float value);

    [[nodiscard]] GLCheckButton* getPreferencesButton() const { return m_preferencesButton; }
    [[nodiscard]] GLCheckButton* getCategoryButton() const { return m_categoryButton; }
    [[nodiscard]] GLTabbedRadialSubMenu* getPreferences() const;
    [[nodiscard]] GLCategoryMenu* getCategories() const;
    [[nodiscard]] GLSimpleAditionalPanel* getColorPanel() const { return m_colorPanel; }
    [[nodiscard]] GLTexturesPanel* getTexturesPanel() const { return m_texturesPanel; }
    [[nodiscard]] GLSliderButton* getSaturationSlider() const { return m_saturationSlider; }

private:
    class CategoryListener final : public ElementEventListener {
    public:
        explicit CategoryListener(TexturesPhotoEditorGLMenu* menu) : m_menu(menu) {}
        void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) override;
        int pressed = -1;

    private:
        TexturesPhotoEditorGLMenu* m_menu;
    };
    class ControlsListener final : public ElementEventListener {
    public:
        explicit ControlsListener(TexturesPhotoEditorGLMenu* menu) : m_menu(menu) {}
        void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) override;

    private:
        TexturesPhotoEditorGLMenu* m_menu;
    };
    class PanelsListener final : public ElementEventListener {
    public:
        explicit PanelsListener(TexturesPhotoEditorGLMenu* menu) : m_menu(menu) {}
        void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) override;

    private:
        TexturesPhotoEditorGLMenu* m_menu;
    };
    /// The preferences ring's reports.
    class PreferencesListener final : public TabbedMenuEventListener {
    public:
        explicit PreferencesListener(TexturesPhotoEditorGLMenu* menu) : m_menu(menu) {}
        void onMenuEvent(GLMenu* menu, GLMenuEvent event, double a, double b) override;

    private:
        TexturesPhotoEditorGLMenu* m_menu;
    };
    class CategoriesListener final : public MenuEventListener {
    public:
        explicit CategoriesListener(TexturesPhotoEditorGLMenu* menu) : m_menu(menu) {}
        void onMenuEvent(GLMenu* menu, GLMenuEvent event, double a, double b) override;

    private:
        TexturesPhotoEditorGLMenu* m_menu;
    };

    [[nodiscard]] ToolItemDescription* selectedItem() const;
    [[nodiscard]] const std::vector<ToolItemDescription>* items() const;
    [[nodiscard]] bool isPreferencesOpen() const;
    [[nodiscard]] GLMenuTab* controlsTab() const;
    /// The control of that name on the controls tab, or null.
    [[nodiscard]] GLSimpleElement* control(const std::string& name) const;
    /// A texture of the category chosen by its number, in the shell's list
    /// or on the ring: the item takes it, and unless the menu is writing its
    /// own values the tool shows and commits it.
    void chooseTexture(int number, bool fromList);
    /// The movable texture's switch, turned off as a released button is.
    void releaseMovingSwitch(GLSliderButton* control);
    [[nodiscard]] std::vector<ToolItemDescription>* partialApplyOptions() const;
    void selectItemByName(const std::string& name, bool animated);
    /// The panel of the mode in use, when a mask panel was the last one open
    /// or none has opened yet.
    void reopenModePanel();
    void fillPreferences(const ToolItemDescription& item);
    void createColorPanel();
    void createTexturesPanel();
    void toggleTexturesPanel(GLSimpleElement* control);
    void storeControlValues();
    void loadControlValues(bool animated);
    /// The tool shows the item's current values and commits them.
    void showAndCommit();
    void onControlClicked(GLSimpleElement* element);
    /// The category arc's picture of the chosen texture, hidden while a
    /// panel needs the room on a small landscape screen.
    void hidePreview();
    void showPreview(bool animated);
    /// At the start of a turn of the window: hides the picture when a panel
    /// is open over a portrait screen about to turn, else shows it again.
    void updatePreviewForRotation(bool portrait);
    /// The shell's report that menu `kind` opened (`opened`) or closed.
    void onMenuShown(int kind, bool opened);

    CategoryListener m_categoryListener{this};
    ControlsListener m_controlsListener{this};
    PanelsListener m_panelsListener{this};
    PreferencesListener m_preferencesListener{this};
    CategoriesListener m_categoriesListener{this};
    PartialApplyMenuContract m_partialApplyListener{*this, [this] { return getToolInterface(); }};
    TabbedEventListener m_modeIcons;
    /// The combo boxes of the item's controls: one list open at a time.
    GLGroupComboBox m_comboGroup;
    GLCheckButton* m_preferencesButton = nullptr;
    GLCheckButton* m_categoryButton = nullptr;
    GLSimpleAditionalPanel* m_colorPanel = nullptr;
    GLTexturesPanel* m_texturesPanel = nullptr;
    GLSliderButton* m_saturationSlider = nullptr;
    bool m_updating = false;
    bool m_previewHidden = false;
    double m_lastOpenTime = 0;
    double m_lastPreviewTime = 0;
};
