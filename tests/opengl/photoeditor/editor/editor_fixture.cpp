/*
 * Builds the editor's surroundings for a test and moves pictures in and out of it as plain RGBA
 * bytes. SetUp goes from the undo folder to the store, host and display, and then to the shared
 * editor, which is handed raw pointers to the host and display; TearDown therefore ends the editor
 * first. Pictures enter either as textures cut here by splitOf or through a real PNG and its
 * provider, and both ways end in onNewImageLoaded under the GL lock.
 */
#include "opengl/photoeditor/editor/editor_fixture.h"

#include "base/files.h"
#include "imageio/image_encoder.h"
#include "imageio/image_provider.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>

namespace editortest {

void EditorTest::SetUp()
{
    gltest::GLTest::SetUp();
    // A skip in the base SetUp does not end this function by itself. Returning here leaves
    // m_editor null, which TearDown checks.
    if (IsSkipped())
        return;
    gltest::installBundleResources();
    m_folder = std::make_unique<testing_support::TemporaryFolder>();
    m_store = std::make_unique<UndoDataManager>(m_folder->path());
    ASSERT_TRUE(m_store->setActiveSession(1, SessionActivation::KCreate));
    m_host = std::make_unique<TestHost>(*m_store);
    m_display = std::make_unique<TestDisplay>(1280, 800);
    m_editor = PhotoEditorImpl::sharedInstance();
    m_editor->setUserInterface(m_host.get());
    m_editor->m_display = m_display.get();
    m_editor->setViewportInsets(0, 0, 0, 0);
}

void EditorTest::TearDown()
{
    // Null after a skipped set-up, or when a test has already destroyed the editor and cleared the
    // pointer.
    if (m_editor)
        PhotoEditorImpl::destroyInstance();
    m_editor = nullptr;
    m_host.reset();
    m_store.reset();
    m_folder.reset();
    gltest::GLTest::TearDown();
}

std::vector<std::uint8_t> EditorTest::noise(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    // Keeps the low 8 bits of one draw per byte, alpha included. The mt19937 sequence is fixed by
    // the standard, so a seed gives the same picture everywhere.
    for (auto& byte : pixels)
        byte = static_cast<std::uint8_t>(random());
    return pixels;
}

std::vector<std::uint8_t> EditorTest::opaqueNoise(int width, int height, unsigned seed)
{
    std::vector<std::uint8_t> pixels = noise(width, height, seed);
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    return pixels;
}

std::unique_ptr<ImageSplit> EditorTest::splitOf(const std::vector<std::uint8_t>& rgba, int width, int height)
{
    auto split = std::make_unique<ImageSplit>(width, height, ImageSplit::kTileSide);
    const int S = split->m_tex_size;
    // Tiles advance by one pixel less than their side, so neighbours share a row or column. With a
    // side of 4, tile 0 covers x 0 to 3 and tile 1 starts again at 3.
    const int m = S - 1;
    std::vector<std::uint8_t> tile(static_cast<size_t>(S) * S * 4);
    for (int r = 0; r < split->m_num_h; ++r)
        for (int c = 0; c < split->m_num_w; ++c) {
            // Beyond the picture the edge pixels repeat, as providers pad.
            for (int v = 0; v < S; ++v)
                for (int u = 0; u < S; ++u) {
                    // With width 5 and a side of 4, column 1 reads x = 3, 4, 4, 4.
                    const int x = std::min(c * m + u, width - 1);
                    const int y = std::min(r * m + v, height - 1);
                    std::memcpy(&tile[(static_cast<size_t>(v) * S + u) * 4],
                                &rgba[(static_cast<size_t>(y) * width + x) * 4], 4);
                }
            // Tiles are stored row by row. The buffer is overwritten for the next tile, so the
            // upload must have taken its pixels by the time it returns.
            split->m_texture_arr[c + r * split->m_num_w] =
                MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, tile.data(), S, S, 4, 0);
        }
    return split;
}

std::vector<std::uint8_t> EditorTest::readBack(int layer)
{
    const int width = m_editor->getImageWidth();
    const int height = m_editor->getImageHeight();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    EXPECT_TRUE(m_editor->readImageRegion(pixels.data(), 0, 0, width, height, -1, -1, 0, layer));
    return pixels;
}

std::vector<int> EditorTest::lostTileFiles(const ImageSplit& split) const
{
    std::vector<int> lost;
    for (int i = 0; i < split.tileCount(); ++i) {
        // 0 means the tile names no file, so it is not counted as lost.
        const int file = split.m_texture_presave_index[static_cast<std::size_t>(i)];
        // A deletion is carried out once the session no longer names the
        // file; asked for, the file is as good as gone.
        const bool deleted = std::find(m_host->deletedFiles.begin(), m_host->deletedFiles.end(), file) !=
                             m_host->deletedFiles.end();
        if (file != 0 && (deleted || !m_host->loadUndoData(file)))
            lost.push_back(file);
    }
    return lost;
}

ImageSplit* EditorTest::loadPicture(const std::vector<std::uint8_t>& rgba, int width, int height)
{
    const GLLock::Scope gl;
    std::unique_ptr<ImageSplit> provided = splitOf(rgba, width, height);
    m_editor->onNewImageLoaded(provided.get());
    // The editor has the textures now; the local split must forget their ids before it is
    // destroyed.
    provided->clearIds();
    return m_editor->getLayerArray()->getLayer(0)->getImageSplit();
}

ImageSplit* EditorTest::openAsFile(int width, int height, const PixelAt& pixel)
{
    imageio::EncodeJob job;
    job.size = {width, height};
    job.read = [&](std::uint8_t* rows, int y, int count) {
        // The buffer starts at the first row asked for: with y = 8 and count = 4, picture rows 8
        // to 11 land in buffer rows 0 to 3.
        for (int r = 0; r < count; ++r)
            for (int x = 0; x < width; ++x)
                pixel(x, y + r, rows + (static_cast<std::size_t>(r) * width + x) * 4);
    };
    const std::filesystem::path path = m_folder->path() / "opened.png";
    // A result that tests true is a failure here, as is a non-zero one from splitImage below.
    if (base::writeFileAtomically(path, imageio::encodePng(job)))
        return nullptr;
    std::unique_ptr<ImageProvider> provider = ImageProvider::loadImageWithFile(path, m_host.get());
    if (!provider)
        return nullptr;
    // The largest megapixel option and memory to spare: only the longest
    // side's cap can reduce it.
    provider->optimizeForMemory(36.0f, {0, 0}, 1e6);
    const std::optional<ResolutionChoice> choice = provider->getDialogBox();
    provider->setSelectedSize(choice ? choice->sizes.front() : provider->originalSize());
    const GLLock::Scope gl;
    if (provider->splitImage() != 0)
        return nullptr;
    m_editor->onNewImageLoaded(&provider->m_imsplit);
    provider->m_imsplit.clearIds();
    std::filesystem::remove(path);
    return m_editor->getLayerArray()->getLayer(0)->getImageSplit();
}

}  // namespace editortest
