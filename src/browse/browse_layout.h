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
/// The remembered photo row `row`, counted when the grid showed `storedColumns`
/// photos a row, as a row of a grid showing `columns`: a turn of the screen
/// (or a wider or narrower window) keeps the same photos in view. Either
/// count unknown (0) leaves the row as it is.
int rememberedPhotoRow(int row, int storedColumns, int columns);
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
