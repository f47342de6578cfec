#pragma once

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <vector>

/// Film scratches over the tiles of Analog Vintage, Sepia and Old Photo:
/// up to 100 quads cut from a 32-cell atlas, scattered over the picture in
/// picture pixels and blended over what was just drawn. The scatter follows
/// from the strength alone, so every tile and every redraw shows the same
/// scratches; they are made again only when the strength changes.
///
/// GL thread only, for `draw`.
class ScratchesMask {
public:
    ScratchesMask() = default;
    virtual ~ScratchesMask() = default;

    /// A different strength marks the scratches for remaking.
    void setStrength(float strength);
    void setOpacity(float opacity) { m_opacity = opacity; }
    void setImageSize(int width, int height);
    void setTexture(GLuint texture, int width, int height);
    /// Draws with the current GL transform (picture pixels to the target).
    /// Without an atlas it logs "Scratch tex is empty" and draws nothing.
    void draw();
    /// Draws at `opacity` over a picture of `width` × `height`: the end of a
    /// scratched effect's tile.
    void drawOver(int width, int height, float opacity);
    /// Makes the scratches for the current strength and picture size; a
    /// picture of width or height 0 logs and keeps the old ones.
    void generate();

    [[nodiscard]] const std::vector<float>& vertices() const { return m_vertices; }
    [[nodiscard]] const std::vector<uint16_t>& indices() const { return m_indices; }
    [[nodiscard]] const std::vector<float>& texCoords() const { return m_tex_coords; }
    [[nodiscard]] bool isOutOfDate() const { return m_out_of_date; }

    /// The atlas rectangle of cell `n` (u0, v0, u1, v1); false for no such cell.
    static bool cellRect(int n, std::array<float, 4>& rect);

private:
    void addScratch(int cell, float x, float y, float angle, float scaleX, float scaleY);

    float m_strength = 0.0f;
    float m_opacity = 0.0f;
    int m_image_width = 0;
    int m_image_height = 0;
    GLuint m_texture = 0;
    int m_atlas_width = 0;
    int m_atlas_height = 0;
    bool m_out_of_date = true;
    std::vector<float> m_vertices;
    std::vector<uint16_t> m_indices;
    std::vector<float> m_tex_coords;
};
