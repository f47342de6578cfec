#pragma once

#include "opengl/glutils/gl_programs.h"
#include "opengl/toolsutil/renderer/renderer.h"

#include <GLES2/gl2.h>

#include <string>
#include <vector>

namespace rendertest {

/// An effect for renderer tests: the source texture times a colour, drawn
/// with the single-texture program. Records its hooks ("<" beforeDraw,
/// "b" begin, "d" draw, "e" end, ">" afterDraw) and the tiles it drew.
class TintingDrawer : public Drawer {
public:
    explicit TintingDrawer(float red = 1, float green = 1, float blue = 1) : m_tint{red, green, blue} {}

    void draw(const float* vertices, int, const int32_t* texCoords, int, const uint8_t* indices, int indexCount,
              TileIndex tile) override
    {
        hooks += "d";
        tiles.push_back(tile);
        const GLint* locators = g_locators[KSingleTextureProgram];
        glUseProgram(*g_program_manager.getProgram(KSingleTextureProgram));
        glUniform4f(locators[KColorLoc], m_tint[0], m_tint[1], m_tint[2], 1);
        drawTileElements(locators, vertices, texCoords, indices, indexCount);
    }
    void begin() override { hooks += "b"; }
    void end() override { hooks += "e"; }
    void beforeDraw() override { hooks += "<"; }
    void afterDraw() override { hooks += ">"; }

    std::string hooks;
    std::vector<TileIndex> tiles;

private:
    float m_tint[3];
};

}  // namespace rendertest
