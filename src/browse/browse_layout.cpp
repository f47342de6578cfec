#include "browse/browse_layout.h"

#include <algorithm>
#include <cmath>

namespace browse::layout {

namespace {

/// How much longer than wide, or wider than long, a picture is shown.
constexpr double kMostSideRatio = 2.5;

}  // namespace

bool isPortrait(ui::Size screen) { return screen.height > screen.width; }

int photoCountForOrientation(bool tablet, bool largeIcons, bool portrait, double longerSide)
{
    if (tablet)
        return largeIcons ? (portrait ? 2 : 3) : (portrait ? 5 : 7);
    if (largeIcons)
        return portrait ? 2 : 3;
    return portrait ? 3 : (longerSide > 480 ? 6 : 5);
}

int photoColumns(bool tablet, bool largeIcons, ui::Size screen, double room)
{
    const int count = photoCountForOrientation(tablet, largeIcons, isPortrait(screen), screen.width);
    // Beside the multi-select column a row holds no more than fit side by side.
    const int fit = static_cast<int>(std::floor(room / photoTile(tablet, largeIcons).width));
    return std::max(1, std::min(count, fit));
}

int rememberedPhotoRow(const RememberedPhoto& stored, bool shownInLandscape, int now, bool largeIcons)
{
    const int row = stored.row;
    const int was = stored.perRow;
    if (was <= 0 || now <= 0 || (was == now && stored.largeIcons == largeIcons))
        return row;
    if (stored.landscape != shownInLandscape && stored.largeIcons == largeIcons) {
        // Written for the count before and the count after: fewer photos a
        // row after (the turn from landscape with the table's counts) the row
        // moves down by (was - now) x (row + 1) / now; more, up by
        // (now - was) x (row + 1) / now.
        const int d = ((was - now) * (row + 1)) / now;
        return std::max(0, row + d);
    }
    // A photo that the row stored really held is found where it now stands.
    const bool known = stored.photo >= 0 && row >= 0 && stored.photo / was == row;
    return (known ? stored.photo : row * was + was / 2) / now;
}

double photoRowHeight(bool tablet, bool largeIcons)
{
    if (tablet)
        return largeIcons ? 450 : 180;
    return largeIcons ? 240 : 125;
}

TileFrame photoTile(bool tablet, bool largeIcons)
{
    if (tablet)
        return largeIcons ? TileFrame{315, 330, 25} : TileFrame{105, 120, 25};
    return largeIcons ? TileFrame{144, 210, 2} : TileFrame{80, 105, 2};
}

double photoGap(double width, int columns, double tileWidth)
{
    return static_cast<float>((width - columns * tileWidth) / (columns + 1));
}

ui::Rect previewFrame(ui::Size tile, ui::Size image, bool tablet, double label, bool* cut)
{
    if (cut)
        *cut = false;
    double w = image.width;
    double h = image.height;
    if (w <= 0 || h <= 0)
        return {};
    const double margin = tablet ? 8 : 6;
    const double area = tile.height - label;
    if (static_cast<float>(std::max(w, h)) > static_cast<float>(kMostSideRatio * std::min(w, h))) {
        if (h > w)
            h = kMostSideRatio * w;
        else
            w = kMostSideRatio * h;
        if (cut)
            *cut = true;
    }
    double x = 0;
    double y = 0;
    double fw = 0;
    double fh = 0;
    if (w / h <= tile.width / area) {
        fh = area - 2 * margin;
        fw = w * fh / h;
        y = margin;
        x = (tile.width - fw) / 2;
    } else {
        fw = tile.width - 2 * margin;
        fh = h * fw / w;
        x = margin;
        y = (area - fh) / 2;
    }
    return {std::trunc(x), std::trunc(y), std::trunc(fw), std::trunc(fh)};
}

int albumColumns(bool tablet, ui::Size screen)
{
    if (!isPortrait(screen))
        return 4;
    return tablet ? 3 : 2;
}

double albumRowHeight(bool tablet) { return tablet ? 220 : 150; }

double albumTileWidth(bool tablet) { return tablet ? 175 : 101; }

double albumGap(bool tablet, double width, int columns)
{
    return (width - columns * albumTileWidth(tablet)) / (columns + 1 + (tablet ? 1 : 0));
}

int albumRows(int albums, bool documents, int columns)
{
    int tiles = albums + (documents ? 1 : 0);
    if (tiles % 2 != 0)
        ++tiles;
    return (tiles + columns - 1) / std::max(1, columns);
}

}  // namespace browse::layout
