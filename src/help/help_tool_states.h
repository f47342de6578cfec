#pragma once

#include <cstdint>

namespace help {

/// What the current tool shows on screen: the active tool, which on-canvas
/// menus and panels are visible, which tab and drawing button are selected,
/// and whether an area is marked. The main view controller keeps one up to
/// date from its handlers and reads it when the help button asks which hints
/// to show. A plain record: no frames, no positions. Main thread.
struct HelpToolStates {
    /// The tool number of the main screen, when no tool is active.
    static constexpr std::uint16_t kNoTool = 8;

    /// Application modes of `setCurrentApplicationMode`.
    enum ApplicationMode : int { KEntire = 0, KLinear = 1, KCircle = 2, KBrush = 3 };
    /// Drawing buttons of `setCurrentButton`; `KNoRadius` clears both radii.
    enum DrawingButton : int { KBrushButton = 0, KEraserButton = 1, KLassoButton = 2, KPositioning = 3, KNoRadius = 4 };
    /// Tabs of `setCurrentTab`.
    enum Tab : int { KModeTab = 0, KAdjustTab = 1 };

    /// The main screen, nothing shown.
    HelpToolStates() = default;

    /// Back to the main screen with nothing shown; the shell calls it on
    /// every tool change, before `setCurrentTool`.
    void updatedAll() { *this = HelpToolStates(); }
    void setCurrentTool(std::uint16_t tool) { currentTool = tool; }
    /// Marks one of the four application modes; another value marks none.
    void setCurrentApplicationMode(int mode);
    /// Marks a drawing button. The brush and eraser buttons also turn their
    /// radius control on (neither turns the other's off); `KNoRadius` turns
    /// both off.
    void setCurrentButton(int button);
    /// Marks the mode tab (0) or the adjustment tab (1); another value marks
    /// neither.
    void setCurrentTab(int tab);

    std::uint16_t currentTool = kNoTool;
    bool mainMenu = false;
    bool leftLayerMenu = false;
    bool leftAdjustMenu = false;
    bool leftModeMenuTab = false;
    bool leftAdjustMenuTab = false;
    bool leftModeMenu = false;
    bool brushRadius = false;
    bool eraserRadius = false;
    bool linearGradientPanel = false;
    bool circleGradientPanel = false;
    bool brushGradientPanel = false;
    bool colorPickerButton = false;
    bool mergePanel = false;
    bool optimizePanel = false;
    bool rightPanel = false;
    bool rightPanelElement = false;
    bool leftPanelButton = false;
    bool photoPositioningButton = false;
    bool brushButton = false;
    bool eraserButton = false;
    bool lassoButton = false;
    bool entireModeButton = false;
    bool linearModeButton = false;
    bool circleModeButton = false;
    bool brushModeButton = false;
    bool someAreaIsMarked = false;

    bool operator==(const HelpToolStates&) const = default;
};

}  // namespace help
