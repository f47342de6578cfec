#include "opengl/photoeditor/tools/picture_marks.h"

#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/textures_renderer.h"

namespace picturemarks {

void drawCapsule(ImageSplit& split, int x0, int y0, int x1, int y1, int radius, int alpha)
{
    const int sx = split.m_image_startx;
    const int sy = split.m_image_starty;
    TexturesRenderer::drawCapsuleAlphaOnImageSplit(&split, x0 + sx, y0 + sy, x1 + sx, y1 + sy, radius, alpha);
}

void fillLasso(ImageSplit& split, const std::vector<int>& points, int alpha)
{
    std::vector<int> polygon(points.begin(), points.end());
    const int sx = split.m_image_startx << 16;
    const int sy = split.m_image_starty << 16;
    for (std::size_t i = 0; i + 1 < polygon.size(); i += 2) {
        polygon[i] += sx;
        polygon[i + 1] += sy;
    }
    TexturesRenderer::drawPolygonAlphaOnImageSplit(&split, polygon, alpha);
}

}  // namespace picturemarks
