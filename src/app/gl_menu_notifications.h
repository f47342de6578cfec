#pragma once

#include "app/first_launch_hints.h"
#include "app/hint_presenter.h"
#include "help/help_tool_states.h"

#include <functional>
#include <string>

namespace app {

class ToolSwitching;

/// What the tools' on-canvas menus tell the main screen: a menu or panel
/// opened or closed, a notable element clicked, the tab of a tabbed left
/// menu changed, the apply button shown or hidden. It keeps the help record
/// and its own record of what is on screen for the help button, and shows
/// the first-launch hints those events make due. Main thread.
class GLMenuNotifications {
public:
    struct Hooks {
        std::function<void(const HintRequest&)> showHint;
        /// A short text over the canvas.
        std::function<void(const std::string& text)> showTooltip;
        std::function<bool()> isTablet;
        /// The welcome screen's help button is hidden (a photo is open).
        std::function<bool()> welcomeHelpHidden;
    };

    /// Identifiers of the menus and panels (first value of the visibility
    /// notification).
    enum MenuIdentifier : unsigned {
        KMainMenu = 0,
        KLeftMenu = 1,
        KRightPanel = 2,
        KLeftAdjustMenu = 3,
        KBrushGradientPanel = 4,
        KCircleGradientPanel = 5,
        KLinearGradientPanel = 6,
        KBrushGradientPanel2 = 7,
        KBrushRadiusPanel = 8,
        KEraserRadiusPanel = 9,
        KCloneBrushRadiusPanel = 10,
        KCloneEraserRadiusPanel = 11,
        KOptimizePanel = 12,
        KMergePanel = 13,
        KEraserRadiusPanel2 = 16,
        KMoveMeLeftAdjustMenu = 18,
        KMoveMeLeftLayerMenu = 19,
    };
    /// Identifiers of the clicked elements.
    enum ElementIdentifier : unsigned {
        KColorPicker = 21,
        KNoAction = 22,
        KWholeImageMode = 23,
        KCircleGradientMode = 24,
        KLinearGradientMode = 25,
        KBrushMaskMode = 26,
        KPhotoPositioning = 27,
        KCategoryItem = 28,
    };

    GLMenuNotifications(Hooks hooks, help::HelpToolStates& states, GLElementRecord& record, ToolSwitching& tools);

    void onGLMenuVisibilityChanged(bool visible, unsigned identifier);
    /// The Textures branch of the above.
    void checkTextureMenusVisibility(bool visible, unsigned identifier);
    /// `item` is the list item chosen, for a click on a category item.
    void onGLElementClicked(unsigned identifier, int item = 0);
    void onLeftTabChanged(int tab);
    void showSwitchTabHint(int tab);
    void onApplyButtonVisibilityChanged(bool visible);

private:
    HelpToolNumber tool() const;
    bool tablet() const { return m_hooks.isTablet && m_hooks.isTablet(); }
    void shown(int id);
    void hidden(int id);
    void hiddenShort(int id) { m_record.lastHidedGLElement = id; }
    void show(int hint);
    void showListHint(int hint);
    /// Records the showing or hiding of menu `id` as its kind of notice says,
    /// with the first-launch hint it brings (-1 for none).
    void noticed(int kind, bool visible, int id, int hint = -1);
    void maskModeClicked(unsigned identifier);

    Hooks m_hooks;
    help::HelpToolStates& m_states;
    GLElementRecord& m_record;
    ToolSwitching& m_tools;
};

}  // namespace app
