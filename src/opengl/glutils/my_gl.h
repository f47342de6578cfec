#pragma once

#include "opengl/glutils/matrix4.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <functional>

/// The flag of the GL view: 2 once the OpenGL ES 2.0 context exists, 0
/// before. Gated GL operations return at once while it is not 2. Reading it
/// makes no GL call.
int getGLESVersion();
void setGLESVersion(int version);

/// The current drawing colour, sent as u_color by the draw helpers.
extern Vector4 g_color;

/// The engine's GL layer: the matrix model of the fixed-function interface
/// over OpenGL ES 2.0 (a model-view, a projection and a texture matrix, a
/// stack of 32 saved model-view matrices, a current colour) and checked
/// wrappers of the GL calls that must never fail silently.
///
/// The matrix and colour state is process-wide and unlocked: it belongs to
/// whoever holds `GLLock`. It makes no GL call and works before the context
/// exists. All matrices start all zero, not as identities.
namespace MyGL {

/// Matrix modes, with the values of the fixed-function interface.
enum MatrixMode : int { KModelView = 5888, KProjection = 5889, KTexture = 5890 };

/// Number of model-view matrices the stack keeps; pushes beyond it are lost.
inline constexpr int kMatrixStackDepth = 32;

/// 16.16 fixed point: 65536 is 1.0.
inline constexpr int32_t kFixedOne = 0x10000;
inline float fixedToFloat(int32_t value) { return static_cast<float>(value) * (1.0f / 65536.0f); }

/// The layer's name for the type of 16.16 texture coordinates.
inline constexpr GLenum GL_TEXCOORD = GL_FIXED;

// Matrix stack and colour. A mode other than the three above is a
// programmer error and stops the process.
void pushMatrix();
void popMatrix();
/// The live matrix of `mode`; the caller may change it in place.
Matrix4* getMatrix(int mode);
void loadIdentity(int mode);
/// matrix(mode) = matrix(mode) · m.
void multMatrix(int mode, const Matrix4& m);
/// matrix(mode) = matrix(mode) · `matrixRotationZ`(degrees in radians).
void rotatef(int mode, float degrees);
/// M = M · translation.
void translatef(float x, float y, float z);
/// M = M · scale.
void scalef(float x, float y, float z);
/// `scalef` with 16.16 arguments.
void scalex(int32_t x, int32_t y, int32_t z);
/// P = P · O, O orthographic (with +2 / (far − near) at element 10).
void orthox(int32_t left, int32_t right, int32_t bottom, int32_t top, int32_t zNear, int32_t zFar);
Matrix4 getModelViewMatrix();
Matrix4 getProjectionMatrix();
Matrix4 getTextureMatrix();
void loadModelViewMatrix(const Matrix4& m);
void loadProjectionMatrix(const Matrix4& m);
void loadTextureMatrix(const Matrix4& m);
/// Number of matrices on the stack.
int matrixStackDepth();
/// Sets `g_color` to the components / 255, not clamped.
void color4ub(int red, int green, int blue, int alpha);
Vector4 getColor();
/// projection · model-view, recomputed at every draw.
Matrix4 combinedMatrix();

/// Reads and logs every pending GL error with the caller's position and call
/// text; never stops. Use through `MYGL_CHECK`.
void checkError(const char* file, int line, const char* call);

/// Logs every GL error still pending from calls nobody checked, naming
/// `before`, the call about to run: code that reads the error state for its
/// own call does this first, so that an earlier error is neither taken for
/// its own nor lost. Never stops.
void reportPendingErrors(const char* before);

/// Textures. Creation and deletion abort with "gl error %d" when GL reports
/// an error for them; earlier pending errors are dropped first.
void genTextures(int n, GLuint* ids);
void deleteTextures(int n, const GLuint* ids);
/// Gated.
void bindTexture(GLenum target, GLuint texture);
/// Samples the bound 2-D texture with `filter` both ways, its edges clamped.
void setClampedSampling(GLint filter);
/// Binds `texture` on texture unit `unit`, sampled with `filter`, edges clamped.
void bindClampedTexture(GLenum unit, GLuint texture, GLint filter = GL_LINEAR);
/// Uploads level 0 of a 2-D texture (internal format = format), creating a
/// texture when `texture` is 0. Returns the texture, or 0 when GL refused the
/// upload; a texture created here is then deleted, a caller's one kept.
/// Sets no sampling parameters; the texture stays bound.
GLuint texImage2D(GLenum format, GLenum type, const void* pixels, int width, int height,
                  int unpackAlignment, GLuint texture);

/// Framebuffers (gated, checked).
bool isFramebufferComplete();

/// Refusals that a test makes the GL layer give, to walk the roads that a
/// real refusal (no memory for a texture, a framebuffer the driver cannot
/// complete) takes. Each predicate, when set, is asked on the calling thread
/// at every texture creation of `texImage2D` (with its size) or completeness
/// check, and true makes that one fail as GL would. None by default.
struct Refusals {
    std::function<bool(int width, int height)> textureCreation;
    std::function<bool()> framebufferCheck;
};
/// Replaces the refusals; an empty `Refusals` turns them off. Any thread.
void setRefusals(Refusals refusals);
void framebufferTexture2D(GLenum textarget, GLuint texture, int level);
void bindFramebuffer(GLuint framebuffer);
void genFramebuffers(int n, GLuint* framebuffers);
void deleteFramebuffers(int n, const GLuint* framebuffers);
/// Not gated.
int getFramebufferBinding();

void glLineWidth(float width);
void deleteProgram(GLuint program);

/// Compiles one shader. 0 when GL cannot create one. A shader that fails
/// with a non-empty info log is logged as "Could not compile shader" and
/// ends the process with a failure status: shipped sources always compile.
GLuint compileShader(GLenum type, const char* source);
/// Compiles and links a program from two sources. 0 when a shader could not
/// be created or the link failed without a log; a link failure with a log
/// ends the process like a compile failure.
GLuint linkProgram(const char* vertexSource, const char* fragmentSource);

}  // namespace MyGL

/// Runs a GL call and checks for errors with its own source text.
#define MYGL_CHECK(call)                                                                           \
    do {                                                                                           \
        call;                                                                                      \
        ::MyGL::checkError(__FILE__, __LINE__, #call);                                             \
    } while (0)
