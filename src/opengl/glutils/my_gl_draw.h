#pragma once

#include "opengl/glutils/gl_programs.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <span>

/// Draw helpers of the GL layer: one textured or plain rectangle, a list of
/// rectangles, lines, triangle lists and meshes, each with a program of the
/// program table. All but `drawMesh` transform their vertices on the CPU by
/// projection × model-view, so the vertex shaders receive clip coordinates.
///
/// Rectangles are x, y, w, h, z with the vertices (x, y), (x + w, y),
/// (x + w, y + h), (x, y + h) and the texture coordinates (u0, v0), (u1, v0),
/// (u1, v1), (u0, v1) in the same order. Arguments of type int32_t are 16.16
/// fixed point; texture coordinates go to GL as such (GL_FIXED).
///
/// Called with the context current and `GLLock` held. Helpers marked gated
/// do nothing before the context exists. No helper binds textures except
/// `drawCloneStampRect`; the caller binds what its program samples. The
/// vertex arrays a helper enables are disabled again when it returns.
namespace MyGL {

/// Gated. Float rectangle, 16.16 texture coordinates, sampler unit 0.
void drawTexRect(int32_t u0, int32_t v0, int32_t u1, int32_t v1, GLProgramId program, float x, float y,
                 float w, float h, float z);
/// A float rectangle at depth 0 with float texture corners `uv` for its
/// top-left, top-right, bottom-right and bottom-left corners, through the
/// single-texture program: u_color = `g_color`, sampler unit 0.
void drawTexQuad(float x, float y, float w, float h, const float (&uv)[4][2]);
/// Gated. The common form: u_color = `g_color`, s_texture = `textureUnit`.
void drawTexRectx(int32_t x, int32_t y, int32_t w, int32_t h, int32_t z, int32_t u0, int32_t v0, int32_t u1,
                  int32_t v1, GLProgramId program, int textureUnit);
/// Not gated. u_parameter = radius, s_texture = 0, no colour.
void drawTexRectWithRadius(int32_t x, int32_t y, int32_t w, int32_t h, int32_t z, int32_t u0, int32_t v0,
                           int32_t u1, int32_t v1, GLProgramId program, float radius);
/// Gated. u_color = (p1, p2, p3, alpha), u_color_1 = (centre x, centre y,
/// diameter, alpha); samplers 0 and 1.
void drawSliderRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t z, int32_t u0, int32_t v0, int32_t u1,
                    int32_t v1, GLProgramId program, float p1, float p2, float p3, float alpha, float centreX,
                    float centreY, float diameter);
/// Gated. As `drawSliderRect`, and u_param_0 = (shiftX, shiftY),
/// u_param_1 = (axisX, axisY): the axis along which the program reads its
/// second picture and where it reads the other axis.
void drawTexMaskSliderRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t u1, int32_t v1, GLProgramId program,
                           float value, float alpha, float centreX, float centreY, float diameter, float shiftX,
                           float shiftY, float axisX, float axisY);
/// Not gated. u_color_1 = colour / 255 (four components 0..255),
/// u_param_0 = diameter, u_param_1 = centre.
void drawColorCircleRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t z, int32_t u0, int32_t v0,
                         int32_t u1, int32_t v1, GLProgramId program, const float* colour, float centreX,
                         float centreY, float diameter);
/// Gated. A filled circle (program 22) blended over the target; blending is
/// off afterwards.
void drawFillCircleRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t z, int32_t u0, int32_t v0, int32_t u1,
                        int32_t v1);
/// Gated. `KGLMenuCircleTextureProgram`: the angle in u_color, alpha / 255 in
/// u_parameter.
void drawMenuCircleTexture(int32_t x, int32_t y, int32_t w, int32_t h, int32_t z, int32_t u0, int32_t v0,
                           int32_t u1, int32_t v1, int angle, int alpha);
/// Gated. `KBorderTexProgram` with the frame colour (0..255 each). The place
/// is in plain units (a frame's long side can pass the 16.16 range), the
/// texture coordinates in 16.16.
void drawBorderTexture(float x, float y, float w, float h, int32_t u0, int32_t v0, int32_t u1, int32_t v1, float red,
                       float green, float blue, float alpha, float blackColorParameter, int textureUnit);
/// Not gated. `KCircledTabBarProgram` over units 0 to 3; each point is two floats.
void drawCircledTabBar(int32_t x, int32_t y, int32_t w, int32_t h, int32_t z, int32_t u0, int32_t v0, int32_t u1,
                       int32_t v1, float rotationAngle, float ratio, float switchCoefficient, const float* a1,
                       const float* a2, const float* a3, const float* a4, const float* activeTabs);
/// Gated. A plain float rectangle in `g_color`.
void drawRectf(float x, float y, float w, float h, float z);
/// Gated. A plain 16.16 rectangle in `g_color`.
void drawRectx(int32_t x, int32_t y, int32_t w, int32_t h, int32_t z);
/// Gated. Two coordinate sets for two textures (units 0 and 1).
void drawDoubleTexRect(int32_t u0, int32_t v0, int32_t u1, int32_t v1, int32_t secondU0, int32_t secondV0,
                       int32_t secondU1, int32_t secondV1, float x, float y, float w, float h, float z,
                       GLProgramId program);

/// Clone-stamp modes of `drawCloneStampRect`.
enum CloneStampMode : int { KCloneNormal = 0, KCloneLayer = 1, KClonePattern = 2 };

/// Gated. Binds both textures and sets its own blend, wrap and colour-mask
/// state; afterwards blending is off and the colour mask fully open.
///
/// The blending modes mix the source into a copy of the target under the
/// rectangle in the shader rather than with GL blending: 8-bit blending
/// here turns a source over an equal target a level darker now and then,
/// and keeps the last levels of a difference when the stamp's alpha is
/// under a half. Each channel moves by the stamp's share of the way to the
/// source, what is left of the way cut towards the source, so a source over
/// an equal target leaves it as it is, and passes over the same place reach
/// the source exactly.
void drawCloneStampRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t z, GLuint firstTexture,
                        int32_t firstU0, int32_t firstV0, int32_t firstU1, int32_t firstV1, GLuint secondTexture,
                        int32_t secondU0, int32_t secondV0, int32_t secondU1, int32_t secondV1, int mode);
/// Not gated. Groups of x, y, w, h in one draw per 16384 rectangles (16-bit
/// indices). A list whose length is not a multiple of 4 is a programmer
/// error ("Bad MultiRect array!").
void drawMultiRect(std::span<const int32_t> rects, int32_t z);
/// Gated. A quad of `width` around the segment; nothing for a zero length.
void drawThickLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t z, int32_t width);
/// Gated. `count` float (x, y, z) vertices as primitive `type`.
void drawArrays(const float* vertices, int count, GLenum type);
/// Gated. `count` 16.16 (x, y) points as a line strip at 16.16 depth `z`.
void drawLineStrip(const int32_t* points, int count, int32_t z);
/// Gated. `count` float (x, y) points as separate lines at the plain depth `z`.
void drawLines(const float* points, int count, int z);
/// Gated. An indexed triangle mesh transformed on the GPU: u_vertex_transform
/// receives projection × model-view transposed.
void drawMesh(std::span<const float> coordinates, std::span<const uint16_t> indices,
              std::span<const float> textureCoordinates, GLProgramId program);

}  // namespace MyGL
