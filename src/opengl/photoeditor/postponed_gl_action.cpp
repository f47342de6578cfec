/*
 * Queues units of GL work and carries them out, from texture uploads, readbacks and releases to
 * the passes of a blur. Producers push actions into a mutex-guarded queue, and one thread calls
 * run() with a time budget to pop and execute them in order; a byte count slows producers down,
 * and a condition variable wakes them once the queue is empty. The immediate scheduler skips the
 * queue and executes on the calling thread. Blur actions share helpers that attach the output,
 * draw one quad and finish, so a pass can read what an earlier one wrote.
 */
#include "opengl/photoeditor/postponed_gl_action.h"

#include "base/log.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/photo_editor_impl.h"

#include <algorithm>
#include <chrono>

namespace {

// Used less one: the plain blur pass draws up to 19 texels beyond the picture's right and top
// edges.
constexpr int kBlurApron = 20;

// Looked up when an action executes, not when it is queued, so the shared instance must exist at
// that moment.
PhotoEditor& editor() { return *PhotoEditorImpl::sharedInstance(); }

/// Binds `framebuffer` with `texture` as its colour: false, logged and with
/// no framebuffer bound, when GL cannot complete it. The pass then draws
/// nothing and says so through `refused`.
bool bindPassTarget(GLuint framebuffer, GLuint texture, bool* refused)
{
    MyGL::bindFramebuffer(framebuffer);
    MyGL::framebufferTexture2D(GL_TEXTURE_2D, texture, 0);
    if (MyGL::isFramebufferComplete())
        return true;
    BRELVO_ERROR("CheckFramebufferStatus error: a blur pass into texture %u is dropped", texture);
    MYGL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, 0));
    // Only ever set to true, never cleared, so the caller initialises it to false. Several passes
    // can then share one flag, which stays true once any of them is dropped.
    if (refused)
        *refused = true;
    return false;
}

/// A quad given in clip coordinates with float texture coordinates, as two triangles.
void drawClipQuad(GLProgramId program, const float (&vertices)[8], const float (&coords)[8])
{
    // Both triangles share the diagonal from corner 0 to corner 2, so callers list the four
    // corners in order around the outline.
    static constexpr GLubyte kIndices[6] = {0, 1, 2, 0, 2, 3};
    const GLint* locators = g_locators[program];
    // The arrays are read from client memory during the draw call, which needs no buffer bound to
    // GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER; otherwise the pointers would be taken as
    // offsets.
    glVertexAttribPointer(locators[KVertexLoc], 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glEnableVertexAttribArray(locators[KVertexLoc]);
    glVertexAttribPointer(locators[KTexCoordLoc], 2, GL_FLOAT, GL_FALSE, 0, coords);
    glEnableVertexAttribArray(locators[KTexCoordLoc]);
    MYGL_CHECK(glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, kIndices));
    // The arrays live on the caller's stack or in its constants; leaving them enabled would let a
    // later draw read through stale pointers.
    glDisableVertexAttribArray(locators[KVertexLoc]);
    glDisableVertexAttribArray(locators[KTexCoordLoc]);
}

// glFinish returns once the draw is complete, so the output is ready when execute() returns.
// Unbinding the framebuffer lets the next pass sample that texture without it being attached to
// the current target.
void finishPass()
{
    glFinish();
    MYGL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, 0));
}

}  // namespace

// The queue a tool drains on idle ticks.

GLActionSchedulerOnMainThread::~GLActionSchedulerOnMainThread() { clear(); }

void GLActionSchedulerOnMainThread::schedule(std::unique_ptr<PostponedGLAction> action)
{
    if (!action)
        return;
    // Read before the move below, which leaves `action` null.
    const int bytes = action->getMemorySize();
    int total = 0;
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(action));
        m_queuedBytes += bytes;
        // The sum is copied under the lock and tested outside it, as waiting with the mutex held
        // would stop run() from draining. With 1024 × 1024 RGBA buffers of 4194304 bytes, the
        // first push returns at once and the second, at 8388608, passes the limit of 5242880 and
        // waits.
        total = m_queuedBytes;
    }
    // Hold the producer back until the main thread has caught up completely.
    if (total >= kMemoryLimit)
        waitUntilEmpty();
}

void GLActionSchedulerOnMainThread::clear()
{
    // Declared outside the locked block so that the actions' destructors run after the mutex is
    // released.
    std::deque<std::unique_ptr<PostponedGLAction>> dropped;
    {
        const std::lock_guard lock(m_mutex);
        dropped.swap(m_queue);
        m_queuedBytes = 0;
    }
    // Producers blocked in waitUntilEmpty() must be woken here too, since run() finds nothing left
    // to pop and would not notify them.
    m_emptied.notify_all();
}

bool GLActionSchedulerOnMainThread::isEmpty()
{
    const std::lock_guard lock(m_mutex);
    if (!m_queue.empty())
        return false;
    m_queuedBytes = 0;
    return true;
}

int GLActionSchedulerOnMainThread::queuedBytes()
{
    const std::lock_guard lock(m_mutex);
    return m_queuedBytes;
}

void GLActionSchedulerOnMainThread::waitUntilEmpty()
{
    GLLock::waitReleasingLock([this] {
        std::unique_lock lock(m_mutex);
        // clear() satisfies this condition as well, so a return means the queue is empty, not that
        // each action was executed.
        m_emptied.wait(lock, [this] { return m_queue.empty(); });
        m_queuedBytes = 0;
    });
}

void GLActionSchedulerOnMainThread::run(float seconds)
{
    if (seconds <= 0)
        return;
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double> elapsed{0};
    // The time is checked only after an action has finished, so a long one overruns the budget.
    // With 0.01 seconds and actions of 4 ms each, the sums are 4, 8 and 12 ms, and three actions
    // run.
    do {
        const Clock::time_point start = Clock::now();
        // Held until the action has executed and been destroyed, so a waiter cannot see an empty
        // queue while the last action is still working. The mutex is recursive, which lets an
        // action call schedule() or isEmpty() on this same queue.
        std::unique_lock lock(m_mutex);
        if (m_queue.empty())
            return;
        std::unique_ptr<PostponedGLAction> action = std::move(m_queue.front());
        m_queue.pop_front();
        // Subtracted before execute(), because an action may free its buffer there and then report
        // a smaller size than schedule() added.
        m_queuedBytes = std::max(m_queuedBytes - action->getMemorySize(), 0);
        action->execute();
        action.reset();
        // Read after execute(), since the action may have queued a follow-up step; waiters are
        // then not woken yet.
        const bool emptied = m_queue.empty();
        lock.unlock();
        if (emptied)
            m_emptied.notify_all();
        elapsed += Clock::now() - start;
    } while (elapsed.count() < seconds);
}

std::unique_ptr<GLActionScheduler> GLActionSchedulerImmediate::create()
{
    return std::make_unique<GLActionSchedulerImmediate>();
}

void GLActionSchedulerImmediate::schedule(std::unique_ptr<PostponedGLAction> action)
{
    if (!action)
        return;
    const GLLock::Scope gl;
    // Any work and any wait for the lock happen inside the caller's schedule(), and the action is
    // deleted when that call returns.
    action->execute();
}

// The actions of the editor core.

GLActionCreateTextureWithData::GLActionCreateTextureWithData(GLuint* outTexture, std::vector<std::uint8_t> rgba,
                                                             int side, int fileId)
    : m_outTexture(outTexture), m_rgba(std::move(rgba)), m_side(side), m_fileId(fileId)
{
}

// Falls to 0 once execute() has given the buffer away.
int GLActionCreateTextureWithData::getMemorySize() const { return static_cast<int>(m_rgba.size()); }

void GLActionCreateTextureWithData::execute()
{
    PhotoEditor& ed = editor();
    // `*m_outTexture` must hold 0 or a texture of the editor's store before this runs; an
    // uninitialised value would be released as if it were one.
    if (*m_outTexture != 0)
        ed.releaseTexture(*m_outTexture);
    *m_outTexture = ed.createSquareTexture(m_side, m_rgba.empty() ? nullptr : m_rgba.data());
    ed.mapFileToTexture(m_fileId, *m_outTexture);
    // Swapping with an empty vector frees the storage at once, whereas clear() would keep its
    // capacity until the action is deleted.
    std::vector<std::uint8_t>().swap(m_rgba);
    glFinish();
}

// `rgba` is borrowed and written only when the action runs, so the buffer must stay alive until
// then.
ReadPixelsFromTexPostponedGLAction::ReadPixelsFromTexPostponedGLAction(int width, int height, std::uint8_t* rgba,
                                                                       GLuint framebuffer, GLuint texture)
    : m_width(width), m_height(height), m_rgba(rgba), m_framebuffer(framebuffer), m_texture(texture)
{
}

void ReadPixelsFromTexPostponedGLAction::execute()
{
    MyGL::bindFramebuffer(m_framebuffer);
    MyGL::framebufferTexture2D(GL_TEXTURE_2D, m_texture, 0);
    // RGBA rows are width × 4 bytes, already a multiple of 4, so no padding is added: a row of 3
    // pixels takes 12 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, m_rgba);
    MYGL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, 0));
    glFinish();
}

void ReleaseTexturePostponedGLAction::execute()
{
    editor().releaseTexture(m_texture);
    MYGL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, 0));
}

// Neither `pixels` nor `outTexture` is copied in depth; both must remain valid until execute() has
// run.
CreateTexturePostponedGLAction::CreateTexturePostponedGLAction(GLenum format, GLenum type, const void* pixels,
                                                               int width, int height, int unpackAlignment,
                                                               bool clampToEdge, GLuint* outTexture)
    : m_format(format), m_type(type), m_pixels(pixels), m_width(width), m_height(height),
      m_unpackAlignment(unpackAlignment), m_clampToEdge(clampToEdge), m_outTexture(outTexture)
{
}

void CreateTexturePostponedGLAction::execute()
{
    // Without a place to store the texture name nobody could release it, so nothing is uploaded.
    if (!m_outTexture)
        return;
    *m_outTexture = MyGL::texImage2D(m_format, m_type, m_pixels, m_width, m_height, m_unpackAlignment, 0);
    // glTexParameteri changes whichever texture is bound, so the new one must still be bound at
    // this point.
    if (m_clampToEdge) {
        MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
        MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
    }
    // Takes the reference that a ReleaseTexturePostponedGLAction later gives back.
    editor().retainTexture(*m_outTexture);
    MYGL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, 0));
}

BlurUsingEdgeMaskScaleMaskPostponedGLAction::BlurUsingEdgeMaskScaleMaskPostponedGLAction(
    GLuint in, IntPairGL size, IntPairGL imageSize, GLuint out, IntPairGL* outSize, int* factor, GLuint framebuffer,
    bool* refused)
    : m_in(in), m_size(size), m_imageSize(imageSize), m_out(out), m_outSize(outSize), m_factor(factor),
      m_framebuffer(framebuffer), m_refused(refused)
{
}

void BlurUsingEdgeMaskScaleMaskPostponedGLAction::execute()
{
    // The colour mask is lasting GL state; a channel left disabled by earlier drawing would not be
    // written.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    MyGL::bindFramebuffer(m_framebuffer);
    MyGL::bindClampedTexture(GL_TEXTURE0, m_in);
    if (!bindPassTarget(m_framebuffer, m_out, m_refused)) {
        glBindTexture(GL_TEXTURE_2D, 0);
        // Leaves *m_factor and *m_outSize as they were, so the caller learns of the dropped pass
        // only through the flag.
        return;
    }
    glViewport(0, 0, m_size.x / 2, m_size.y / 2);
    const GLProgramId program = KSingleTextureProgram;
    glUseProgram(*g_program_manager.getProgram(program));
    const GLint* locators = g_locators[program];
    glUniform4f(locators[KColorLoc], 1, 1, 1, 1);
    glUniform1i(locators[KSamplerLoc], 0);
    glDisable(GL_BLEND);
    static constexpr float kVertices[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
    static constexpr float kCoords[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    drawClipQuad(program, kVertices, kCoords);
    // The factor is read when the action runs, so queued reductions build on each other: starting
    // from 1, two passes give 2 and then 4. An image of 801 × 600 then yields an outSize of 200 ×
    // 150, as the division truncates.
    if (m_factor) {
        *m_factor *= 2;
        if (m_outSize)
            *m_outSize = {m_imageSize.x / *m_factor, m_imageSize.y / *m_factor};
    }
    finishPass();
}

namespace {

/// What tells the two blur passes apart.
struct BlurPassArea {
    /// The pixels drawn, from the lower left corner.
    IntPairGL viewport;
    /// True when the quad covers the whole viewport; false for the plain
    /// pass, whose quad covers the picture plus an apron inside it.
    bool wholeViewport;
};

/// Shared by both blur passes: the program of the direction, the radius, the
/// input texture on unit 0, and the quad of `area`.
void runBlurPass(GLProgramId horizontal, GLProgramId vertical, int direction, GLuint in, GLuint out,
                 GLuint framebuffer, BlurPassArea area, IntPairGL texSide, IntPairGL imageSize, float radius,
                 GLuint edges, bool* refused)
{
    // `in` and `out` must be different textures, since sampling the texture being drawn into has
    // undefined results in GL.
    MyGL::bindFramebuffer(framebuffer);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    MyGL::bindClampedTexture(GL_TEXTURE0, in);
    if (!bindPassTarget(framebuffer, out, refused)) {
        glBindTexture(GL_TEXTURE_2D, 0);
        return;
    }
    glViewport(0, 0, area.viewport.x, area.viewport.y);
    const GLProgramId program = direction == 1 ? horizontal : vertical;
    glUseProgram(*g_program_manager.getProgram(program));
    const GLint* locators = g_locators[program];
    // The passes step one texel of the whole texture along their direction.
    glUniform1f(locators[KParameter], radius);
    glUniform2f(locators[KEffImageSizeLoc], static_cast<float>(texSide.x), static_cast<float>(texSide.y));
    glUniform2f(locators[KEffMaskSize0Loc], 0, 0);
    glUniform1i(locators[KSamplerLoc], 0);
    // 0 stands for no edge mask, as the plain blur passes it; unit 2 is then left alone.
    if (edges != 0) {
        MyGL::bindClampedTexture(GL_TEXTURE2, edges);
        glUniform1i(locators[KSamplerLoc2], 2);
    }
    glDisable(GL_BLEND);
    // Both layouts keep one output pixel per input texel. For a picture 800 wide in a texture 1024
    // wide, the plain pass gets u = 819 / 1024 and x ≈ 0.6, which is pixel 819 of a 1024 viewport.
    // The other pass gets u = 800 / 1024 across an 800 viewport. The clamp matters near the full
    // size: 1020 + 19 exceeds 1024, so u stops at 1.
    const int reach = area.wholeViewport ? 0 : kBlurApron - 1;
    const float u = std::clamp(static_cast<float>(imageSize.x + reach) / texSide.x, 0.0f, 1.0f);
    const float v = std::clamp(static_cast<float>(imageSize.y + reach) / texSide.y, 0.0f, 1.0f);
    // Taps past the picture would read whatever the texture holds there.
    if (area.wholeViewport)
        glUniform2f(locators[KEffParam0Loc], u, v);
    const float x = area.wholeViewport ? 1.0f : 2 * u - 1;
    const float y = area.wholeViewport ? 1.0f : 2 * v - 1;
    const float vertices[8] = {-1, -1, x, -1, x, y, -1, y};
    const float coords[8] = {0, 0, u, 0, u, v, 0, v};
    drawClipQuad(program, vertices, coords);
    if (edges != 0) {
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // Ends with unit 0 active, because later glBindTexture and glTexParameteri calls act on the
    // active unit.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    finishPass();
}

}  // namespace

BlurPostponedGLAction::BlurPostponedGLAction(GLuint in, GLuint out, GLuint framebuffer, IntPairGL texSide,
                                             IntPairGL imageSize, int direction, float radius, bool* refused)
    : m_in(in), m_out(out), m_framebuffer(framebuffer), m_texSide(texSide), m_imageSize(imageSize),
      m_direction(direction), m_radius(radius), m_refused(refused)
{
}

void BlurPostponedGLAction::execute()
{
    // The viewport is the whole texture, so the quad can extend past the picture into the apron.
    runBlurPass(KFastBlurHorProgram, KFastBlurVertProgram, m_direction, m_in, m_out, m_framebuffer,
                {m_texSide, false}, m_texSide, m_imageSize, m_radius, 0, m_refused);
}

BlurUsingEdgeMaskPostponedGLAction::BlurUsingEdgeMaskPostponedGLAction(GLuint in, GLuint out, GLuint mask,
                                                                       GLuint framebuffer, IntPairGL texSide,
                                                                       IntPairGL imageSize, int direction,
                                                                       float radius, IntPairGL maskSize,
                                                                       bool* refused)
    : m_in(in), m_out(out), m_mask(mask), m_framebuffer(framebuffer), m_texSide(texSide), m_imageSize(imageSize),
      m_direction(direction), m_radius(radius), m_maskSize(maskSize), m_refused(refused)
{
}

void BlurUsingEdgeMaskPostponedGLAction::execute()
{
    // The viewport is the picture alone, so texels of the output beyond it keep their old
    // contents.
    runBlurPass(KFastEdgeBlurHorProgram, KFastEdgeBlurVertProgram, m_direction, m_in, m_out, m_framebuffer,
                {m_imageSize, true}, m_texSide, m_imageSize, m_radius, m_mask, m_refused);
}
