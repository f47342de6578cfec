#pragma once

/// The phase of a touch as the GL view reports it.
enum class TouchPhase : int {
    KBegan = 0,
    KMoved = 1,
    KEnded = 2,
    KCancelled = 3,
    /// A phase the tools hand on unchanged to their menus' phase-4 hook
    /// (`onTouchPhase4`), which no menu uses; the view never sends it.
    KPhase4 = 4,
};
