#pragma once

#include <cstdint>
#include <vector>

class CImage;

/// The dark cover over the area that Magic Crop's fill adds round the photo:
/// a grid of tiles, each with a pulsing square, that open from their centres
/// once the pixels under them are filled and the frame asks for them.
///
/// Coordinates are those of the frame (the canvas area), in pixels; tiles of
/// a zone share its extent evenly, and the photo's edges are tile edges.
/// Tiles over the photo are never changed or drawn.
///
/// Main thread only. `revealFilledCells` reads the canvas's alpha without a
/// lock while the fill writes it, so a tile may be seen filled one call late.
class MagicCropRevealGrid {
public:
    enum CellState : std::int32_t {
        KUntouched = 0,
        KFilled = 1,    ///< pixels present, not asked for yet
        KPending = 2,   ///< asked for, not filled yet
        KRevealing = 3,
        KRevealed = 4,
    };

    /// The cell is min(frameW, frameH) / 16, at most `maxCell`; 0 gives an empty grid.
    MagicCropRevealGrid(int frameX, int frameY, int imageX, int imageY, int imageW, int imageH, int frameW,
                        int frameH, int maxCell);

    /// The photo moved by (dx, dy) inside a frame grown by dx + dw and dy + dh;
    /// tiles keep their states where they still exist.
    void reshape(int dx, int dw, int dy, int dh);
    /// Asks for the tiles that meet x ≤ X < x + w, y ≤ Y < y + h: filled ones
    /// start revealing 0.04 s apart (closer when so many that they would take
    /// longer than 8 s), untouched ones become pending.
    void markAreaCells(int x, int y, int w, int h, double now);
    /// Tiles whose pixels are all present in `canvas` (pixel (0, 0) at the
    /// frame's corner): pending ones start revealing, spread as in
    /// `markAreaCells`, untouched ones are filled.
    void revealFilledCells(const CImage* canvas, double now);
    bool isRevealing() const { return m_revealing > 0; }
    bool hasPendingCells() const { return m_pending > 0; }
    /// The cover without tiles over a rectangle, for the margin before the
    /// grid is made; blending off.
    static void drawPlainCover(float x, float y, float width, float height);
    /// In the frame's coordinates under the current transform; blending off.
    void draw(double now);

    int cell() const { return m_cell; }
    int columns() const { return m_cols; }
    int rows() const { return m_rows; }
    CellState state(int column, int row) const { return static_cast<CellState>(m_states[index(column, row)]); }
    double startTime(int column, int row) const { return m_times[index(column, row)]; }
    /// Left and right edge of a column, top and bottom of a row (right and bottom exclusive).
    int columnLeft(int column) const;
    int columnRight(int column) const { return column + 1 < m_cols ? columnLeft(column + 1) : m_frameX + m_frameW; }
    int rowTop(int row) const;
    int rowBottom(int row) const { return row + 1 < m_rows ? rowTop(row + 1) : m_frameY + m_frameH; }
    bool isOverPhoto(int column, int row) const
    {
        return column >= m_colsBefore && column < m_colsUpTo && row >= m_rowsBefore && row < m_rowsUpTo;
    }

private:
    int index(int column, int row) const { return row * m_cols + column; }
    static int edge(int j, int origin, int before, int upTo, int count, int start, int end, int frameEnd);
    void startReveal(int i, double at);

    int m_frameX = 0;
    int m_frameY = 0;
    int m_imageX0 = 0;
    int m_imageY0 = 0;
    int m_imageX1 = 0;
    int m_imageY1 = 0;
    int m_frameW = 0;
    int m_frameH = 0;
    int m_cell = 0;
    int m_cols = 0;
    int m_rows = 0;
    int m_colsBefore = 0;
    int m_colsUpTo = 0;
    int m_rowsBefore = 0;
    int m_rowsUpTo = 0;
    std::vector<std::int32_t> m_states;
    std::vector<double> m_times;
    int m_revealing = 0;
    int m_pending = 0;
};
