#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "algorithms/c_image.h"

/// Finds the outlines of the areas that a picture's alpha marks, each as the
/// ordered list of its boundary pixels going anticlockwise on the screen.
/// Mode 1 traces selected areas (alpha <= 230), mode 0 known areas (alpha
/// >= 231). At most 256 outlines are traced. Reads the picture and changes
/// nothing in it; one thread.
class MaskRegionAnalyzer {
public:
    struct Point {
        std::int16_t x = 0;
        std::int16_t y = 0;
        std::uint8_t step = 0;  // (direction from the previous point + 1) mod 8
        std::uint8_t zero = 0;
    };
    using Outline = std::vector<Point>;

    /// Directions 0..7, y downwards: E, NE, N, NW, W, SW, S, SE.
    static constexpr int KDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static constexpr int KDy[8] = {0, -1, -1, -1, 0, 1, 1, 1};

    MaskRegionAnalyzer(const CImage& image, int mode);

    /// Finds and traces all outlines; always true.
    bool traceBoundaries();

    std::vector<Outline>& outlines() { return m_outlines; }
    const std::vector<Outline>& outlines() const { return m_outlines; }
    /// One mark per outline: whether it lies inside another outline's area.
    const std::vector<bool>& holeMarks() const { return m_holeMarks; }

    /// Walks the corners of an outline: a point is a corner when the next
    /// point differs from the last reference point in both x and y. For every
    /// corner k from the third on, `visit` gets the indexes of the outline's
    /// first point or corner k − 3, corner k − 2 and corner k − 1, in order;
    /// it may move the middle point, which later triples then see.
    static void forEachCornerTriple(Outline& outline,
                                    const std::function<void(std::size_t, std::size_t, std::size_t)>& visit);

    /// Softens the stair-step corners of the traced outlines in `image`, which
    /// must be the analysed picture: pixels cut off at a corner take an alpha
    /// and a colour between the two sides by how their colour compares. Does
    /// nothing before traceBoundaries.
    void softenContourCorners(CImage& image);

private:
    static constexpr std::uint8_t KUnclaimed = 255;

    bool inside(int x, int y) const;
    bool scanInside(int x, int y) const;
    std::uint8_t labelByte(int x, int y) const { return std::uint8_t(m_labels[std::size_t(y) * m_width + x] & 0xFF); }
    int labelAt(int x, int y) const;
    bool isBoundaryStart(int x, int y) const;
    void trace(int sx, int sy, int startDirection);
    bool holeMark(int sx, int sy) const;

    const CImage& m_image;
    std::vector<std::uint16_t> m_labels;
    int m_width;
    int m_height;
    int m_counter = 0;
    std::vector<Outline> m_outlines;
    int m_mode;
    std::vector<bool> m_holeMarks;
};
