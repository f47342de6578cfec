#pragma once

#include <optional>
#include <vector>

class GLElementsManagerIface;
class PhotoEditorUserInterface;

/// A part of the screen that a control over the canvas takes, in the GL
/// view's pixels: a box, or the disc of a ring's background.
struct CoveredArea {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    /// The disc inscribed in the box rather than the box.
    bool round = false;

    static CoveredArea disc(float cx, float cy, float r) { return {cx - r, cy - r, cx + r, cy + r, true}; }
};

/// A box on the screen, in the GL view's pixels.
struct ScreenBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

/// Whether `area` comes within `pad` pixels of `box`.
bool boxMeets(const ScreenBox& box, const CoveredArea& area, float pad);

/// The areas that the shell's own controls and the menus take now: each
/// control shown, and the whole disc of each open ring with a background;
/// of `topLevels` only the controls on their top level, their rings left
/// out (the main menu's tool ring, which closes as a tool opens). Controls
/// that cover nine tenths of `room` both ways (touch catchers) are left out.
std::vector<CoveredArea> coveredAreas(const std::vector<GLElementsManagerIface*>& menus,
                                      const std::vector<GLElementsManagerIface*>& topLevels,
                                      PhotoEditorUserInterface& userInterface, const ScreenBox& room);

/// Where a box of `width` × `height` goes clear of `areas`: the largest
/// scale of at most 1 that fits inside `room` with no area within `pad`
/// pixels of it; of the places at that scale, the nearest the room's
/// centre. Nothing when even a box a quarter the size finds no place.
struct ClearPlace {
    float scale = 1;
    float x0 = 0, y0 = 0;
};
std::optional<ClearPlace> placeClearOf(float width, float height, const ScreenBox& room,
                                       const std::vector<CoveredArea>& areas, float pad);
