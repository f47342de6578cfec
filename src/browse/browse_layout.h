#pragma once

#include "platform/ui/types.h"

namespace browse {

/// The layout numbers of the browsing screens. The window is the screen:
/// taller than wide it is held in portrait, otherwise in landscape, and the
/// tile counts are those of the device in that orientation; the gaps share
/// out whatever width the window has.
namespace layout {

/// Whether a screen (the window) of this size is held in portrait.
bool isPortrait(ui::Size screen);
/// Photos per row of a photo or documents grid: on a tablet 5 small or 2
/// large in portrait, 7 or 3 in landscape; on a phone 3 or 2 in portrait,
/// and in landscape 3 large, or 6 small on a screen wider than 480 points
/// and 5 on a narrower one. A row `room` points wide holds no more than fit.
int photoColumns(bool tablet, bool largeIcons, ui::Size screen, double room);
/// Photos per row of a photo grid on the device in an orientation, as the
/// device's table gives them (no window's width taken into account); a
/// phone's landscape count depends on whether its longer side is above 480.
int photoCountForOrientation(bool tablet, bool largeIcons, bool portrait, double longerSide);
/// Where a photo was opened from a grid: its row, the photo itself by its
/// place in the album (-1 when not known), and how that grid showed it.
struct RememberedPhoto {
    int row = 0;
    int photo = -1;
    /// Photos a row then.
    int perRow = 0;
    bool landscape = false;
    bool largeIcons = false;
};
/// The remembered photo's row in the grid that now shows `now` photos a
/// row, so that the photo opened is in view. Turned with the same tiles, the
/// row moves by the device's bookkeeping, with the counts the two windows
/// really gave: left in landscape and shown in portrait it moves down by
/// (landscape - portrait) x (row + 1) / portrait rows, left in portrait and
/// shown in landscape up by the same product over `landscape`, whole rows;
/// a window that gives the fewer photos in landscape moves it the other way
/// by the same sums. Otherwise, in a window of another width or with tiles of
/// another size, it is the row that now holds the photo opened (the middle
/// photo of the row stored where that photo is not known); with the same
/// count and tiles it stays as it is.
int rememberedPhotoRow(const RememberedPhoto& stored, bool shownInLandscape, int now, bool largeIcons);
/// A photo row's height.
double photoRowHeight(bool tablet, bool largeIcons);
/// A photo tile's size and the distance of its top from the row's.
struct TileFrame {
    double width = 0;
    double height = 0;
    double top = 0;
};
TileFrame photoTile(bool tablet, bool largeIcons);
/// The gap before each tile of a photo row: the room left over shared out
/// equally before, between and after the tiles.
double photoGap(double width, int columns, double tileWidth);

/// The frame of the picture inside a photo tile of `tile` size, for a
/// picture of `image` size (zero: none), with the extension label's height
/// `label`; a side ratio above 2.5 is cut to 2.5 (`cut` tells whether it was).
ui::Rect previewFrame(ui::Size tile, ui::Size image, bool tablet, double label, bool* cut = nullptr);

/// Albums per row of the album list: 4 in landscape; in portrait 3 on a
/// tablet and 2 on a phone.
int albumColumns(bool tablet, ui::Size screen);
double albumRowHeight(bool tablet);
double albumTileWidth(bool tablet);
/// The gap before each album tile.
double albumGap(bool tablet, double width, int columns);
/// Rows of the album list for `albums` albums, with one more tile for the
/// documents folder when it has files; the tile count is made even first.
int albumRows(int albums, bool documents, int columns);

}  // namespace layout

}  // namespace browse
