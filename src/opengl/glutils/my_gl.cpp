/*
 * Keeps the matrix, colour and version state that the drawing code reads, and wraps GL calls so
 * that their errors are logged, returned or made fatal. Matrix calls change `g_state` on the CPU
 * alone, and `combinedMatrix` later joins model-view and projection for a draw. Gated wrappers
 * first ask `gateOpen`, so they do nothing until `setGLESVersion(2)` has been called. Error
 * handling relies on GL's pending error flags: a wrapper that judges its own call empties them
 * first, then reads them afterwards. Refusals sit apart under their own mutex and can make a
 * texture creation or a completeness check fail before GL is asked.
 */
#include "opengl/glutils/my_gl.h"

#include "base/log.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// Atomic so that threads without the GL lock can read the gate. The relaxed accesses publish
// nothing else: seeing 2 here does not order any other memory.
std::atomic<int> g_glesVersion{0};

// Because the matrices start as zeros, multiplying onto one gives zeros again: a mode needs
// `loadIdentity` or a load call before `translatef`, `rotatef` or the like has any effect.
struct MatrixState {
    Matrix4 modelView{};
    Matrix4 projection{};
    Matrix4 texture{};
    Matrix4 stack[MyGL::kMatrixStackDepth]{};
    // Saved matrices fill `stack[0]` to `stack[depth - 1]`, so `depth` stays within 0 to
    // `kMatrixStackDepth` and is also the index of the next free slot.
    int depth = 0;
};

MatrixState g_state;

constexpr double kDegreesToRadians = 0.017453292519943295;

bool gateOpen() { return getGLESVersion() == 2; }

// Looked at only while armed, so that normal work takes no lock for them.
std::atomic<bool> g_refusalsArmed{false};
std::mutex g_refusalsMutex;
std::shared_ptr<const MyGL::Refusals> g_refusals;

// Hands out a shared reference, so the mutex is released before a predicate runs. The predicate
// may take its time or call `setRefusals` itself, and a set replaced meanwhile lives until its
// last user lets go.
std::shared_ptr<const MyGL::Refusals> currentRefusals()
{
    if (!g_refusalsArmed.load())
        return nullptr;
    const std::lock_guard lock(g_refusalsMutex);
    return g_refusals;
}

bool refusesTexture(int width, int height)
{
    const std::shared_ptr<const MyGL::Refusals> refusals = currentRefusals();
    return refusals && refusals->textureCreation && refusals->textureCreation(width, height);
}

bool refusesFramebuffer()
{
    const std::shared_ptr<const MyGL::Refusals> refusals = currentRefusals();
    return refusals && refusals->framebufferCheck && refusals->framebufferCheck();
}

// GL can hold several error flags and each `glGetError` clears just one, hence the loop until none
// is left.
void drainErrors()
{
    while (glGetError() != GL_NO_ERROR) {
    }
}

// Null for a code outside the list, which tells the callers to log the number in hex instead.
const char* errorName(GLenum error)
{
    switch (error) {
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "GL_INVALID_FRAMEBUFFER_OPERATION";
    default:
        return nullptr;
    }
}

// Meaningful only after `drainErrors` and the one call being judged; otherwise an older error
// would stop the process.
void abortOnTextureError()
{
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        base::fatal("gl error %d\n", static_cast<int>(error));
}

}  // namespace

/// The current drawing colour (red, green, blue, alpha, nominally 0..1).
Vector4 g_color{0.0f, 0.0f, 0.0f, 0.0f};

int getGLESVersion() { return g_glesVersion.load(std::memory_order_relaxed); }

void setGLESVersion(int version) { g_glesVersion.store(version, std::memory_order_relaxed); }

namespace MyGL {

// The result points into `g_state`, so it stays valid for the whole run, but a later matrix call
// changes what it shows.
Matrix4* getMatrix(int mode)
{
    switch (mode) {
    case KModelView:
        return &g_state.modelView;
    case KProjection:
        return &g_state.projection;
    case KTexture:
        return &g_state.texture;
    default:
        base::fatal("unknown matrix mode %d", mode);
    }
}

void pushMatrix()
{
    // At 32 saved matrices the push is dropped and `depth` stays put, so the next pop returns the
    // 32nd saved matrix, not the one that was dropped.
    if (g_state.depth >= kMatrixStackDepth)
        return;
    g_state.stack[g_state.depth++] = g_state.modelView;
}

void popMatrix()
{
    // A pop on an empty stack leaves the model-view matrix as it is.
    if (g_state.depth <= 0)
        return;
    g_state.modelView = g_state.stack[--g_state.depth];
}

int matrixStackDepth() { return g_state.depth; }

void loadIdentity(int mode) { *getMatrix(mode) = matrixIdentity(); }

// The new matrix goes in as the first argument, so `m` acts on a vertex before what was there
// already. The product is a separate value, so `m` may be the target matrix itself.
void multMatrix(int mode, const Matrix4& m)
{
    Matrix4* target = getMatrix(mode);
    *target = matrixMultiply(m, *target);
}

void rotatef(int mode, float degrees)
{
    Matrix4* target = getMatrix(mode);
    // Converted in double and narrowed once: 90 degrees becomes about 1.5707964.
    const float radians = static_cast<float>(static_cast<double>(degrees) * kDegreesToRadians);
    *target = matrixMultiply(matrixRotationZ(radians), *target);
}

void translatef(float x, float y, float z)
{
    g_state.modelView = matrixMultiply(matrixTranslation(x, y, z), g_state.modelView);
}

void scalef(float x, float y, float z)
{
    g_state.modelView = matrixMultiply(matrixScale(x, y, z), g_state.modelView);
}

void scalex(int32_t x, int32_t y, int32_t z) { scalef(fixedToFloat(x), fixedToFloat(y), fixedToFloat(z)); }

void orthox(int32_t left, int32_t right, int32_t bottom, int32_t top, int32_t zNear, int32_t zFar)
{
    // Sums and differences are formed in 64 bits: two 16.16 positions of a
    // working-size picture's far end (a crop at x 20,000 of a panorama) add
    // up past 32 bits.
    const auto sum = [](int32_t a, int32_t b) { return static_cast<double>(static_cast<int64_t>(a) + b) / 65536.0; };
    // Swapping the operands of `diff` supplies the minus sign of the offset terms below. Each pair
    // of bounds must differ, or the divisions give infinities or NaNs.
    const auto diff = [](int32_t a, int32_t b) { return static_cast<double>(static_cast<int64_t>(a) - b) / 65536.0; };
    Matrix4 o = matrixIdentity();
    // With left 0 and right 100.0 (6553600), element 0 is 2 / 100 = 0.02 and element 12 is 100 /
    // −100 = −1, so x 0 lands on −1 and x 100 on +1.
    o.matr[0] = static_cast<float>(2.0 / diff(right, left));
    o.matr[12] = static_cast<float>(sum(right, left) / diff(left, right));
    o.matr[5] = static_cast<float>(2.0 / diff(top, bottom));
    o.matr[13] = static_cast<float>(sum(top, bottom) / diff(bottom, top));
    o.matr[10] = static_cast<float>(2.0 / diff(zFar, zNear));
    o.matr[14] = static_cast<float>(sum(zFar, zNear) / diff(zNear, zFar));
    g_state.projection = matrixMultiply(o, g_state.projection);
}

Matrix4 getModelViewMatrix() { return g_state.modelView; }
Matrix4 getProjectionMatrix() { return g_state.projection; }
Matrix4 getTextureMatrix() { return g_state.texture; }
void loadModelViewMatrix(const Matrix4& m) { g_state.modelView = m; }
void loadProjectionMatrix(const Matrix4& m) { g_state.projection = m; }
void loadTextureMatrix(const Matrix4& m) { g_state.texture = m; }

void color4ub(int red, int green, int blue, int alpha)
{
    // 255 gives 1.0 and 51 gives 0.2; an input of 510 would give 2.0.
    g_color = {static_cast<float>(red / 255.0), static_cast<float>(green / 255.0),
               static_cast<float>(blue / 255.0), static_cast<float>(alpha / 255.0)};
}

Vector4 getColor() { return g_color; }

Matrix4 combinedMatrix() { return matrixMultiply(g_state.modelView, g_state.projection); }

void checkError(const char* file, int line, const char* call)
{
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        if (const char* name = errorName(error))
            BRELVO_ERROR("%s:%d:%s() %s", file, line, call, name);
        else
            BRELVO_ERROR("%s:%d:%s() glError (0x%x)\n", file, line, call, error);
    }
}

void reportPendingErrors(const char* before)
{
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        if (const char* name = errorName(error))
            BRELVO_ERROR("%s left by an unchecked call, seen before %s", name, before);
        else
            BRELVO_ERROR("glError (0x%x) left by an unchecked call, seen before %s", error, before);
    }
}

void genTextures(int n, GLuint* ids)
{
    // Emptying the flags first makes sure that the abort below can only concern this call.
    drainErrors();
    glGenTextures(n, ids);
    abortOnTextureError();
}

void deleteTextures(int n, const GLuint* ids)
{
    drainErrors();
    glDeleteTextures(n, ids);
    abortOnTextureError();
}

void bindTexture(GLenum target, GLuint texture)
{
    // No check follows the bind, so an error from it stays pending for whoever reads the error
    // state next.
    if (!gateOpen())
        return;
    glBindTexture(target, texture);
}

void setClampedSampling(GLint filter)
{
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter));
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter));
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
}

// The unit is selected first because both the bind and the sampling parameters act on the active
// unit. It is still active on return.
void bindClampedTexture(GLenum unit, GLuint texture, GLint filter)
{
    MYGL_CHECK(glActiveTexture(unit));
    MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, texture));
    setClampedSampling(filter);
}

GLuint texImage2D(GLenum format, GLenum type, const void* pixels, int width, int height,
                  int unpackAlignment, GLuint texture)
{
    // This setting is global to the context and outlives the call, even when the creation is
    // refused just below.
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
    const bool created = texture == 0;
    // Asked before an id is generated, so a refusal leaves nothing to delete. Uploads into a
    // caller's texture are not asked about.
    if (created && refusesTexture(width, height))
        return 0;
    if (created)
        genTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, type, pixels);
    // For a texture created here, `genTextures` has just emptied the flags, so an error now comes
    // from the bind or the upload.
    if (glGetError() != GL_NO_ERROR) {
        // `deleteTextures` drops any further errors of the failed upload before it deletes, so
        // they cannot trigger its abort.
        if (created)
            deleteTextures(1, &texture);
        return 0;
    }
    return texture;
}

bool isFramebufferComplete()
{
    // With the gate closed the predicate is not asked at all.
    if (!gateOpen() || refusesFramebuffer())
        return false;
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void setRefusals(Refusals refusals)
{
    // Worked out before `refusals` is moved from, since a moved-from function object no longer
    // tells whether it was set.
    const bool armed = refusals.textureCreation || refusals.framebufferCheck;
    auto made = std::make_shared<const Refusals>(std::move(refusals));
    const std::lock_guard lock(g_refusalsMutex);
    g_refusals = armed ? std::move(made) : nullptr;
    // Raised after the pointer and under the same lock, so a reader that sees the flag finds the
    // matching set or a newer one.
    g_refusalsArmed = armed;
}

void framebufferTexture2D(GLenum textarget, GLuint texture, int level)
{
    if (!gateOpen())
        return;
    MYGL_CHECK(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, textarget, texture, level));
}

void bindFramebuffer(GLuint framebuffer)
{
    if (!gateOpen())
        return;
    MYGL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, framebuffer));
}

void genFramebuffers(int n, GLuint* framebuffers)
{
    if (!gateOpen())
        return;
    MYGL_CHECK(glGenFramebuffers(n, framebuffers));
}

void deleteFramebuffers(int n, const GLuint* framebuffers)
{
    if (!gateOpen())
        return;
    MYGL_CHECK(glDeleteFramebuffers(n, framebuffers));
}

int getFramebufferBinding()
{
    // Zero, the default framebuffer, is also the answer when the query writes nothing.
    GLint binding = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
    return binding;
}

// The leading `::` picks the GL function; without it the wrapper would call itself.
void glLineWidth(float width) { ::glLineWidth(width); }

void deleteProgram(GLuint program) { ::glDeleteProgram(program); }

GLuint compileShader(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    if (shader == 0)
        return 0;
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled)
        return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length == 0)
        return shader;  // the link reports it
    // One byte more than GL reports, zero-filled, so the text is terminated whatever GL writes.
    std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    BRELVO_ERROR("Could not compile shader %d:\n%s\n", static_cast<int>(type), log.data());
    glDeleteShader(shader);
    std::exit(EXIT_FAILURE);
}

GLuint linkProgram(const char* vertexSource, const char* fragmentSource)
{
    const GLuint vertexShader = compileShader(GL_VERTEX_SHADER, vertexSource);
    if (vertexShader == 0)
        return 0;
    const GLuint pixelShader = compileShader(GL_FRAGMENT_SHADER, fragmentSource);
    if (pixelShader == 0)
        return 0;
    const GLuint program = glCreateProgram();
    if (program == 0) {
        BRELVO_ERROR("Could not create a GL program");
        std::exit(EXIT_FAILURE);
    }
    // Both shaders must be attached before the link, and an error in any of the three steps is
    // only logged; the link status decides the outcome.
    MYGL_CHECK(glAttachShader(program, vertexShader));
    MYGL_CHECK(glAttachShader(program, pixelShader));
    MYGL_CHECK(glLinkProgram(program));
    // The program owns its shaders from here: flagged for deletion, they go
    // with it.
    glDeleteShader(vertexShader);
    glDeleteShader(pixelShader);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE)
        return program;
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length > 0) {
        std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        BRELVO_ERROR("Could not link program:\n%s\n", log.data());
        std::exit(EXIT_FAILURE);
    }
    // Deleting the program also releases the two shaders already flagged for deletion.
    glDeleteProgram(program);
    return 0;
}

}  // namespace MyGL
