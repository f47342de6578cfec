#pragma once

#include <cstdint>
#include <functional>
#include <vector>

/// A summed-area table of the unknown pixels of a picture, so that "is every
/// pixel of this rectangle known?" costs four reads whatever its size.
namespace algorithms {

class KnownAreaTable {
public:
    KnownAreaTable() = default;
    /// `known(x, y)` is asked once per pixel.
    KnownAreaTable(int width, int height, const std::function<bool(int, int)>& known)
        : m_width(width), m_height(height), m_sums(std::size_t(width + 1) * (height + 1), 0)
    {
        for (int y = 0; y < height; ++y) {
            std::uint32_t row = 0;
            for (int x = 0; x < width; ++x) {
                row += known(x, y) ? 0u : 1u;
                at(x + 1, y + 1) = at(x + 1, y) + row;
            }
        }
    }

    /// Unknown pixels in the rectangle, clipped to the picture.
    std::uint32_t unknownCount(int x, int y, int w, int h) const
    {
        const int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
        const int x1 = x + w > m_width ? m_width : x + w, y1 = y + h > m_height ? m_height : y + h;
        if (x1 <= x0 || y1 <= y0)
            return 0;
        return get(x1, y1) - get(x0, y1) - get(x1, y0) + get(x0, y0);
    }

    /// Every pixel of the rectangle lies in the picture and is known.
    bool allKnown(int x, int y, int w, int h) const
    {
        if (x < 0 || y < 0 || x + w > m_width || y + h > m_height)
            return false;
        return unknownCount(x, y, w, h) == 0;
    }

    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    std::uint32_t& at(int x, int y) { return m_sums[std::size_t(y) * (m_width + 1) + x]; }
    std::uint32_t get(int x, int y) const { return m_sums[std::size_t(y) * (m_width + 1) + x]; }

    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_sums;
};

}  // namespace algorithms
