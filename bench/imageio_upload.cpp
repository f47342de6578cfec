// Opening a 24-megapixel JPEG into tile textures: decoding and uploading one
// after the other, and decoding on a second thread while this one uploads,
// against bare decoding plus bare uploading of the same tiles.

#include "bench.h"
#include "floors.h"

#include "imageio/band_road.h"
#include "imageio/image_encoder.h"
#include "imageio/row_decoder.h"
#include "imageio/tile_texture.h"
#include "opengl/glutils/my_gl.h"
#include "platform/gl_context.h"

#include <GLES2/gl2.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kRepeats = 3;
// Caps the tiles waiting between the threads, so a slow upload holds the decoder back instead of
// letting copies of the whole picture pile up.
constexpr std::size_t kQueuedTiles = 8;

std::vector<std::uint8_t> photoJpeg()
{
    // One band of 512 rows, about 12 MB, stands in for every band of the picture, so the full 96
    // MB of pixels is never built here.
    std::vector<std::uint8_t> band(std::size_t(kWidth) * 512 * 4);
    std::uint32_t noise = 99;
    for (std::size_t i = 0; i < band.size(); ++i) {
        noise = noise * 1664525u + 1013904223u;
        // A ramp along the row plus noise from 0 to 15, the top four bits of the generator. At x =
        // 5999 the ramp is 249, and with noise 15 the sum 264 wraps to 8.
        band[i] = std::uint8_t(((i / 4) % kWidth / 24 + (noise >> 28)) & 0xFF);
    }
    // The row position is ignored, since each band repeats the same pixels. A request must stay
    // within 512 rows, as band holds no more.
    return imageio::encodeJpeg({{kWidth, kHeight}, [&](std::uint8_t* rows, int, int count) {
                                    std::memcpy(rows, band.data(), std::size_t(kWidth) * 4 * count);
                                }});
}

class UploadingSink : public imageio::TileSink {
public:
    void beginTiles(const imageio::TileGrid&) override {}
    void putTile(int, int, std::span<const std::uint8_t> pixels) override
    {
        textures.push_back(createSquareTileTexture(imageio::kTileSide, pixels.data()));
    }
    // Deletes the textures when the sink goes out of scope, so the context must still be current
    // then. In the sequential run this falls inside the timed work, as the floor's own deletion
    // does.
    ~UploadingSink() override { MyGL::deleteTextures(int(textures.size()), textures.data()); }
    std::vector<GLuint> textures;
};

/// Takes tiles on the decoding thread and hands them to the uploading one.
class QueueSink : public imageio::TileSink {
public:
    void beginTiles(const imageio::TileGrid&) override {}
    // Blocks the decoding thread while eight tiles wait. The pixels are copied into the queue, so
    // the uploading thread never reads the decoder's buffer.
    void putTile(int, int, std::span<const std::uint8_t> pixels) override
    {
        std::unique_lock lock(mutex);
        space.wait(lock, [&] { return queue.size() < kQueuedTiles; });
        queue.emplace_back(pixels.begin(), pixels.end());
        ready.notify_one();
    }
    // Must follow the last putTile. Setting done under the mutex keeps the uploading thread from
    // missing it between checking its condition and going to sleep.
    void finish()
    {
        const std::lock_guard lock(mutex);
        done = true;
        ready.notify_one();
    }
    std::mutex mutex;
    // The uploading thread waits on ready and the decoding thread on space. Each has a single
    // waiter, so notify_one is enough.
    std::condition_variable ready, space;
    std::deque<std::vector<std::uint8_t>> queue;
    bool done = false;
};

std::vector<bench::Figure> uploadFigures()
{
    std::string error;
    auto context = platform::GLContext::create(error);
    // Without a context there are no figures, and main counts that as neither a failure nor an
    // unknown name.
    if (!context || !context->makeCurrent())
        return {};
    setGLESVersion(2);
    const std::vector<std::uint8_t> jpeg = photoJpeg();
    const imageio::TileGrid grid = imageio::TileGrid::forImage({kWidth, kHeight});

    std::vector<std::uint8_t> decoded(std::size_t(kWidth) * kHeight * 4);
    const double decode = bench::bestTime(kRepeats, [&] { bench::bareJpegDecode(jpeg, decoded); });
    std::vector<std::uint8_t> tile(imageio::kTileBytes, 128);
    const double upload = bench::bestTime(kRepeats, [&] {
        std::vector<GLuint> textures(std::size_t(grid.tileCount()));
        for (GLuint& t : textures)
            t = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, tile.data(), imageio::kTileSide, imageio::kTileSide, 4, 0);
        // GL may return before the uploads are carried out; waiting here puts their whole cost
        // inside the measured time.
        glFinish();
        MyGL::deleteTextures(int(textures.size()), textures.data());
    });

    const double sequential = bench::bestTime(kRepeats, [&] {
        auto decoder = imageio::openRowDecoder(jpeg);
        UploadingSink sink;
        imageio::decodeToTiles(*decoder, {}, sink);
        glFinish();
    });
    const double overlapped = bench::bestTime(kRepeats, [&] {
        QueueSink queue;
        // Only decoding moves to the new thread. The GL calls stay on this one, where the context
        // was made current.
        std::thread decoding([&] {
            auto decoder = imageio::openRowDecoder(jpeg);
            imageio::decodeToTiles(*decoder, {}, queue);
            queue.finish();
        });
        std::vector<GLuint> textures;
        for (;;) {
            std::vector<std::uint8_t> next;
            {
                std::unique_lock lock(queue.mutex);
                queue.ready.wait(lock, [&] { return !queue.queue.empty() || queue.done; });
                // Past the wait, an empty queue means done is set. Testing the queue rather than
                // done lets tiles that were still waiting at the finish be uploaded first.
                if (queue.queue.empty())
                    break;
                next = std::move(queue.queue.front());
                queue.queue.pop_front();
                // Taking one tile frees one slot, which is all a blocked putTile needs to go on.
                queue.space.notify_one();
            }
            // The lock is released by now, so the decoder can queue further tiles during the
            // upload.
            textures.push_back(createSquareTileTexture(imageio::kTileSide, next.data()));
        }
        // The thread holds references to queue, so it has to end before queue is destroyed.
        decoding.join();
        glFinish();
        MyGL::deleteTextures(int(textures.size()), textures.data());
    });
    context->release();
    // Both roads share one floor, the two bare times added together, so overlapping shows as a
    // lower ratio in the second figure.
    return {{"open_jpeg_24mp_into_textures", sequential, decode + upload, 1.5},
            {"open_jpeg_24mp_into_textures_overlapped", overlapped, decode + upload, 1.5}};
}

BRELVO_BENCH("imageio_upload", uploadFigures);

}  // namespace
