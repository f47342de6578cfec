/*
 * Turns brush casts into one flat block of bytes and back. The block is a magic number and a cast
 * count, then for each cast its texture place, eraser flag and quad count, followed by four arrays
 * whose lengths are not stored but follow from the quad count. Writer and reader must therefore
 * keep the same order and the same value types. Numbers are copied as they lie in memory, without
 * padding between them, and the reader works through the block strictly from front to back.
 */
#include "opengl/photoeditor/tools/brushes/brush_strokes_file.h"

#include <algorithm>
#include <cstring>

namespace {

// Per quad: x, y, z of four corners; two triangles; u, v of four corners;
// r, g, b, a of four corners.
constexpr std::size_t kVertexFloats = 12;
constexpr std::size_t kIndices = 6;
constexpr std::size_t kUvFloats = 8;
constexpr std::size_t kColourFloats = 16;
// A block written with the opposite byte order fails the comparison with this number.
constexpr std::uint32_t kMagic = 0x31534242;  // "BBS1"
/// More quads than a cast can hold in any session: a damaged count.
constexpr std::uint32_t kMaxQuads = 1u << 24;

// Copies the raw bytes, so T must be a plain value; callers cast to fixed-width types to keep the
// layout the same on every build.
template <class T>
void put(std::vector<std::uint8_t>& out, const T& value)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

template <class T>
void putAll(std::vector<std::uint8_t>& out, const std::vector<T>& values)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(values.data());
    out.insert(out.end(), p, p + values.size() * sizeof(T));
}

// `m_at` never passes the end of the bytes, so the subtractions below cannot wrap. A refused read
// changes neither the position nor the target.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    template <class T>
    bool get(T& value)
    {
        if (m_bytes.size() - m_at < sizeof value)
            return false;
        std::memcpy(&value, m_bytes.data() + m_at, sizeof value);
        m_at += sizeof value;
        return true;
    }
    template <class T>
    bool getAll(std::vector<T>& values, std::size_t count)
    {
        // Dividing avoids an overflow in count * sizeof(T), and testing before the resize keeps a
        // damaged count from claiming memory. With 40 bytes left, 10 floats pass and 11 do not.
        if ((m_bytes.size() - m_at) / sizeof(T) < count)
            return false;
        values.resize(count);
        std::memcpy(values.data(), m_bytes.data() + m_at, count * sizeof(T));
        m_at += count * sizeof(T);
        return true;
    }
    [[nodiscard]] bool atEnd() const { return m_at == m_bytes.size(); }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

}  // namespace

std::vector<std::uint8_t> writeBrushStrokes(const std::vector<BrushStrokeCast>& casts,
                                            std::span<const GLuint> strokeTextures)
{
    std::vector<std::uint8_t> out;
    put(out, kMagic);
    put(out, static_cast<std::uint32_t>(casts.size()));
    for (const BrushStrokeCast& cast : casts) {
        const auto found = std::find(strokeTextures.begin(), strokeTextures.end(),
                                     static_cast<GLuint>(cast.strokeTexture));
        // A texture that is not in the list is written as place 0.
        put(out, static_cast<std::int32_t>(found == strokeTextures.end() ? 0 : found - strokeTextures.begin()));
        put(out, static_cast<std::uint8_t>(cast.eraser ? 1 : 0));
        // The four arrays must hold exactly this many quads, or the reader loses its place in the
        // block.
        put(out, static_cast<std::uint32_t>(cast.count));
        putAll(out, cast.vertices);
        putAll(out, cast.indices);
        putAll(out, cast.uv);
        putAll(out, cast.colors);
    }
    return out;
}

std::optional<std::vector<BrushStrokeCast>> readBrushStrokes(std::span<const std::uint8_t> bytes,
                                                             std::span<const GLuint> strokeTextures)
{
    Reader in(bytes);
    std::uint32_t magic = 0;
    std::uint32_t castCount = 0;
    if (!in.get(magic) || magic != kMagic || !in.get(castCount))
        return std::nullopt;
    // Nothing is reserved from castCount: a count that is too high simply fails at the first
    // missing cast. A count of 0 gives an empty list, which is not the same as nullopt.
    std::vector<BrushStrokeCast> casts;
    for (std::uint32_t c = 0; c < castCount; ++c) {
        std::int32_t texture = 0;
        std::uint8_t eraser = 0;
        std::uint32_t quads = 0;
        if (!in.get(texture) || !in.get(eraser) || !in.get(quads) || quads == 0 || quads > kMaxQuads)
            return std::nullopt;
        // The place is tested against the textures loaded now, so with an empty list no cast can
        // be read.
        if (texture < 0 || static_cast<std::size_t>(texture) >= strokeTextures.size() || eraser > 1)
            return std::nullopt;
        BrushStrokeCast cast;
        cast.count = static_cast<std::int32_t>(quads);
        cast.strokeTexture = static_cast<GLint>(strokeTextures[static_cast<std::size_t>(texture)]);
        cast.eraser = eraser == 1;
        if (!in.getAll(cast.vertices, quads * kVertexFloats) || !in.getAll(cast.indices, quads * kIndices)
            || !in.getAll(cast.uv, quads * kUvFloats) || !in.getAll(cast.colors, quads * kColourFloats))
            return std::nullopt;
        // Two quads have 8 corners, so indices 0 to 7 pass. The limit on quads keeps this product
        // within an int32.
        const auto corners = static_cast<std::int32_t>(quads * 4);
        if (std::any_of(cast.indices.begin(), cast.indices.end(), [corners](std::int32_t i) { return i < 0 || i >= corners; }))
            return std::nullopt;
        casts.push_back(std::move(cast));
    }
    if (!in.atEnd())
        return std::nullopt;
    return casts;
}
