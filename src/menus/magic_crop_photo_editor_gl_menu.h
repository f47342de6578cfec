#pragma once

#include "menus/photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_combo_box.h"
#include "opengl/glmenucontrols/gl_simple_element.h"
#include "opengl/glmenucontrols/gl_simple_menu.h"

#include <string>
#include <vector>

class GLCheckButton;
class GLRadialSubMenu;
class PhotoEditorToolGLMenuInterface;

/// The on-canvas menu of Magic Crop: the corner button "Magic Crop
/// preferences" opens a fan with the portrait/landscape switch "Mode", the
/// "Aspect Ratio" list (free, the photo's own, or eleven fixed ratios offered
/// for the frame's orientation) and the "Transformations" list (quarter turns
/// and flips). It follows the tool's frame on action 77 and never keeps a
/// ratio of its own: the tool's `getCropProportion` is the truth.
///
/// Main (GL) thread. The Magic Crop tool makes and owns it.
class MagicCropPhotoEditorGLMenu final : public PhotoEditorGLMenu {
public:
    enum Orientation : int { KLandscape = 0, KPortrait = 1, KSquare = 2, KNeverListed = 3 };

    MagicCropPhotoEditorGLMenu() = default;
    ~MagicCropPhotoEditorGLMenu() override;

    /// The tool the menu works on; not owned.
    void setToolInterface(PhotoEditorToolGLMenuInterface* tool) override { m_tool = tool; }
    void build() override;
    /// Action 77 refreshes the orientation first; then the delegate's handling.
    double performAction(int actionId, double a, double b) override;

    void refreshOrientation();
    void listProportions();
    /// An empty name asks the tool which proportion it has.
    void selectProportion(const std::string& name);
    void markProportion(const std::string& name);

    [[nodiscard]] int orientation() const { return m_orientation; }
    /// Names of the proportion buttons in the list, in order.
    [[nodiscard]] std::vector<std::string> listedProportions() const;
    [[nodiscard]] std::string markedProportion() const;
    [[nodiscard]] GLComboBox* aspectRatioBox() const { return m_aspectRatio; }
    [[nodiscard]] GLComboBox* transformationsBox() const { return m_transformations; }
    [[nodiscard]] GLCheckButton* modeButton() const { return m_mode; }
    [[nodiscard]] GLCheckButton* preferencesButton() const { return m_preferences; }
    [[nodiscard]] GLRadialSubMenu* fan() const { return m_fan; }
    /// Clicks the element of that name as a finger would.
    void clickElement(const std::string& name);

    class MagicCropEventListener final : public ElementEventListener {
    public:
        explicit MagicCropEventListener(MagicCropPhotoEditorGLMenu* menu) : m_menu(menu) {}
        void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) override;

    private:
        MagicCropPhotoEditorGLMenu* m_menu;
    };
    class MagicCropMenuEventListener final : public MenuEventListener {
    public:
        explicit MagicCropMenuEventListener(MagicCropPhotoEditorGLMenu* menu) : m_menu(menu) {}
        void onMenuEvent(GLMenu* menu, GLMenuEvent event, double a, double b) override;

    private:
        MagicCropPhotoEditorGLMenu* m_menu;
    };

private:
    void onClick(const std::string& name);
    void chooseProportion(bool free, bool original, int width, int height, const std::string& name);
    void createProportionButtons();
    void swapFlipIcons(bool exchanged);

    MagicCropEventListener m_elementListener{this};
    MagicCropMenuEventListener m_menuListener{this};
    PhotoEditorToolGLMenuInterface* m_tool = nullptr;
    int m_orientation = KLandscape;
    int m_listedOrientation = KNeverListed;
    int m_frameWidth = -1;
    int m_frameHeight = -1;
    double m_lastRotation = 0;
    GLCheckButton* m_preferences = nullptr;
    GLCheckButton* m_mode = nullptr;
    GLComboBox* m_aspectRatio = nullptr;
    GLComboBox* m_transformations = nullptr;
    GLRadialSubMenu* m_fan = nullptr;
    std::vector<GLCheckButton*> m_proportionButtons;
    GLGroupComboBox m_group;
};
