#include "raw/pixel_store.h"

#include <cstring>

#include "base/parallel.h"

namespace raw {

void PixelStore::reset(unsigned rows, unsigned columns)
{
    m_pixels.reset();
    const std::size_t size = static_cast<std::size_t>(rows) * columns;
    // Left uninitialised here and zeroed on the pool: a large picture's pages are
    // first touched by several threads at once.
    m_pixels.reset(new Pixel[size]);
    Pixel* pixels = m_pixels.get();
    base::parallelFor(0, size, 1 << 18, [pixels](std::size_t begin, std::size_t end) {
        std::memset(static_cast<void*>(pixels + begin), 0, (end - begin) * sizeof(Pixel));
    });
    m_rows = rows;
    m_columns = columns;
    m_size = size;
}

}  // namespace raw
