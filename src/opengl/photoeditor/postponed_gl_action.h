#pragma once

#include <GLES2/gl2.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

/// One step of GL work that a background computation hands to the thread
/// that owns the GL context. It runs once, under `GLLock`.
class PostponedGLAction {
public:
    virtual ~PostponedGLAction() = default;
    /// Bytes of memory the action holds until it runs; 0 for most.
    virtual int getMemorySize() const { return 0; }
    virtual void execute() = 0;
};

/// A step that is just a function: a tool's own work that must run on the
/// thread with the GL context.
class CallPostponedGLAction final : public PostponedGLAction {
public:
    explicit CallPostponedGLAction(std::function<void()> step) : m_step(std::move(step)) {}
    void execute() override { m_step(); }

private:
    std::function<void()> m_step;
};

/// Where producers put their GL steps. Every operation is thread-safe.
class GLActionScheduler {
public:
    virtual ~GLActionScheduler() = default;
    /// Takes ownership; a null action is ignored.
    virtual void schedule(std::unique_ptr<PostponedGLAction> action) = 0;
    /// Deletes every queued action without running it.
    virtual void clear() = 0;
    virtual bool isEmpty() = 0;
    /// Blocks until every queued action has run. Gives up `GLLock` while it
    /// waits, so never call it on the thread that runs the queue.
    virtual void waitUntilEmpty() = 0;
    /// Runs queued actions for about `seconds`.
    virtual void run(float seconds) = 0;
};

/// The queue a tool owns and the main thread drains on idle ticks. A producer
/// whose action brings the queued memory to 0x500000 bytes or more waits
/// until the main thread has run the whole queue, which keeps queued pixel
/// buffers bounded. Code on the main thread must never push the queue over
/// that limit, since it would wait for itself.
class GLActionSchedulerOnMainThread final : public GLActionScheduler {
public:
    static constexpr int kMemoryLimit = 0x500000;

    GLActionSchedulerOnMainThread() = default;
    /// Deletes what is still queued.
    ~GLActionSchedulerOnMainThread() override;

    void schedule(std::unique_ptr<PostponedGLAction> action) override;
    void clear() override;
    /// An empty queue also resets the memory total to 0.
    bool isEmpty() override;
    void waitUntilEmpty() override;
    /// At least one queued action runs; then more while the time spent in the
    /// loop stays below `seconds`. Nothing for seconds ≤ 0. Actions run while
    /// the queue is locked, so a producer's schedule waits for them.
    void run(float seconds) override;

    int queuedBytes();

private:
    std::recursive_mutex m_mutex;
    std::condition_variable_any m_emptied;
    std::deque<std::unique_ptr<PostponedGLAction>> m_queue;
    int m_queuedBytes = 0;
};

/// Runs every action at once under `GLLock`, for producers that already run
/// where GL work is allowed.
class GLActionSchedulerImmediate final : public GLActionScheduler {
public:
    static std::unique_ptr<GLActionScheduler> create();

    void schedule(std::unique_ptr<PostponedGLAction> action) override;
    void clear() override {}
    bool isEmpty() override { return true; }
    void waitUntilEmpty() override {}
    void run(float) override {}
};

/// Uploads a square RGBA buffer into a new counted texture written to
/// `*outTexture` (releasing the one there), mapped to `fileId`.
class GLActionCreateTextureWithData final : public PostponedGLAction {
public:
    GLActionCreateTextureWithData(GLuint* outTexture, std::vector<std::uint8_t> rgba, int side, int fileId);
    int getMemorySize() const override;
    void execute() override;

private:
    GLuint* m_outTexture;
    std::vector<std::uint8_t> m_rgba;
    int m_side;
    int m_fileId;
};

/// Reads a texture's pixels into the caller's buffer of width × height × 4 bytes.
class ReadPixelsFromTexPostponedGLAction final : public PostponedGLAction {
public:
    ReadPixelsFromTexPostponedGLAction(int width, int height, std::uint8_t* rgba, GLuint framebuffer,
                                       GLuint texture);
    void execute() override;

private:
    int m_width;
    int m_height;
    std::uint8_t* m_rgba;
    GLuint m_framebuffer;
    GLuint m_texture;
};

/// Gives one reference of a texture back to the editor's texture store.
class ReleaseTexturePostponedGLAction final : public PostponedGLAction {
public:
    explicit ReleaseTexturePostponedGLAction(GLuint texture) : m_texture(texture) {}
    void execute() override;

private:
    GLuint m_texture;
};

/// Uploads pixels (which stay the caller's) into a new counted texture.
class CreateTexturePostponedGLAction final : public PostponedGLAction {
public:
    CreateTexturePostponedGLAction(GLenum format, GLenum type, const void* pixels, int width, int height,
                                   int unpackAlignment, bool clampToEdge, GLuint* outTexture);
    void execute() override;

private:
    GLenum m_format;
    GLenum m_type;
    const void* m_pixels;
    int m_width;
    int m_height;
    int m_unpackAlignment;
    bool m_clampToEdge;
    GLuint* m_outTexture;
};

/// Two ints: a width and a height, or x and y.
struct IntPairGL {
    int x = 0;
    int y = 0;
};

// The blur passes below draw nothing when GL cannot complete the framebuffer
// into their output (logged); they then set *refused, when given.

/// Draws a texture at half its size into another one. With `factor`, doubles
/// *factor; with both `outSize` and `factor`, *outSize = imageSize / *factor.
class BlurUsingEdgeMaskScaleMaskPostponedGLAction final : public PostponedGLAction {
public:
    BlurUsingEdgeMaskScaleMaskPostponedGLAction(GLuint in, IntPairGL size, IntPairGL imageSize, GLuint out,
                                                IntPairGL* outSize, int* factor, GLuint framebuffer,
                                                bool* refused = nullptr);
    void execute() override;

private:
    GLuint m_in;
    IntPairGL m_size;
    IntPairGL m_imageSize;
    GLuint m_out;
    IntPairGL* m_outSize;
    int* m_factor;
    GLuint m_framebuffer;
    bool* m_refused;
};

/// One pass of the separable blur: direction 1 horizontal, any other vertical.
class BlurPostponedGLAction final : public PostponedGLAction {
public:
    BlurPostponedGLAction(GLuint in, GLuint out, GLuint framebuffer, IntPairGL texSide, IntPairGL imageSize,
                          int direction, float radius, bool* refused = nullptr);
    void execute() override;

private:
    GLuint m_in;
    GLuint m_out;
    GLuint m_framebuffer;
    IntPairGL m_texSide;
    IntPairGL m_imageSize;
    int m_direction;
    float m_radius;
    bool* m_refused;
};

/// One pass of the edge-aware blur, weighted by an edge mask.
class BlurUsingEdgeMaskPostponedGLAction final : public PostponedGLAction {
public:
    BlurUsingEdgeMaskPostponedGLAction(GLuint in, GLuint out, GLuint mask, GLuint framebuffer, IntPairGL texSide,
                                       IntPairGL imageSize, int direction, float radius, IntPairGL maskSize,
                                       bool* refused = nullptr);
    void execute() override;

private:
    GLuint m_in;
    GLuint m_out;
    GLuint m_mask;
    GLuint m_framebuffer;
    IntPairGL m_texSide;
    IntPairGL m_imageSize;
    int m_direction;
    float m_radius;
    IntPairGL m_maskSize;
    bool* m_refused;
};
