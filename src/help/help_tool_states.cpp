/*
 * Turns a mode, button or tab number into flags, at most one set in each group, and a number
 * outside a group leaves that group all false.
 */
#include "help/help_tool_states.h"

namespace help {

void HelpToolStates::setCurrentApplicationMode(int mode)
{
    entireModeButton = mode == KEntire;
    linearModeButton = mode == KLinear;
    circleModeButton = mode == KCircle;
    brushModeButton = mode == KBrush;
}

void HelpToolStates::setCurrentButton(int button)
{
    // The radius flags are not cleared here: KBrushButton and then KEraserButton leaves both radii
    // on, with just eraserButton marked.
    brushButton = false;
    eraserButton = false;
    lassoButton = false;
    photoPositioningButton = false;
    switch (button) {
    case KBrushButton:
        brushButton = true;
        brushRadius = true;
        break;
    case KEraserButton:
        eraserButton = true;
        eraserRadius = true;
        break;
    case KLassoButton:
        lassoButton = true;
        break;
    case KPositioning:
        photoPositioningButton = true;
        break;
    case KNoRadius:
        brushRadius = false;
        eraserRadius = false;
        break;
    default:
        break;
    }
}

void HelpToolStates::setCurrentTab(int tab)
{
    leftModeMenuTab = tab == KModeTab;
    leftAdjustMenuTab = tab == KAdjustTab;
}

}  // namespace help
