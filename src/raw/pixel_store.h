#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

/// The working image of a decode: rows × columns pixels of four 16-bit
/// channels. Every access is checked: a write outside the image is dropped and
/// a read outside it gives 0, so a loader driven by corrupt sizes cannot reach
/// memory it does not own.
namespace raw {

using Pixel = std::array<std::uint16_t, 4>;

class PixelStore {
public:
    PixelStore() = default;
    PixelStore(unsigned rows, unsigned columns) { reset(rows, columns); }

    /// A zeroed image of `rows` × `columns`; the old pixels are released.
    void reset(unsigned rows, unsigned columns);
    void clear()
    {
        m_rows = m_columns = 0;
        m_size = 0;
        m_pixels.reset();
    }

    bool empty() const { return m_size == 0; }
    unsigned rows() const { return m_rows; }
    unsigned columns() const { return m_columns; }
    std::size_t size() const { return m_size; }

    bool inside(long row, long col) const
    {
        return row >= 0 && col >= 0 && static_cast<unsigned long>(row) < m_rows &&
               static_cast<unsigned long>(col) < m_columns;
    }

    void set(long row, long col, unsigned channel, unsigned value)
    {
        if (inside(row, col) && channel < 4)
            m_pixels[index(row, col)][channel] = static_cast<std::uint16_t>(value);
    }
    unsigned get(long row, long col, unsigned channel) const
    {
        return inside(row, col) && channel < 4 ? m_pixels[index(row, col)][channel] : 0;
    }

    /// Direct access for whole-image passes; `i` is checked by the caller's loop bounds.
    Pixel& operator[](std::size_t i) { return m_pixels[i]; }
    const Pixel& operator[](std::size_t i) const { return m_pixels[i]; }
    Pixel* data() { return m_pixels.get(); }
    const Pixel* data() const { return m_pixels.get(); }

private:
    std::size_t index(long row, long col) const
    {
        return static_cast<std::size_t>(row) * m_columns + static_cast<std::size_t>(col);
    }

    unsigned m_rows = 0;
    unsigned m_columns = 0;
    std::size_t m_size = 0;
    std::unique_ptr<Pixel[]> m_pixels;
};

}  // namespace raw
