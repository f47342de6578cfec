#pragma once

#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "opengl/support/editor_host.h"
#include "opengl/support/gl_fixture.h"
#include "support/environment.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace editortest {

/// The editor over the test context, a real undo data store and a
/// 1280 × 800 display. Each test gets a fresh editor.
class EditorTest : public gltest::GLTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// A picture of width × height RGBA pixels of seeded noise.
    static std::vector<std::uint8_t> noise(int width, int height, unsigned seed);
    /// Tiles of a picture as a provider makes them: uncounted textures.
    static std::unique_ptr<ImageSplit> splitOf(const std::vector<std::uint8_t>& rgba, int width, int height);
    /// The whole picture of layer `layer` (−1: the layers composed) read back,
    /// RGBA rows top first.
    std::vector<std::uint8_t> readBack(int layer = 0);
    /// The document's one layer as it is after onNewImageLoaded.
    ImageSplit* loadPicture(const std::vector<std::uint8_t>& rgba, int width, int height);
    /// The swap files that tiles of `split` name but the store no longer
    /// holds: empty when every tile can be read back from its file.
    std::vector<int> lostTileFiles(const ImageSplit& split) const;

    std::unique_ptr<testing_support::TemporaryFolder> m_folder;
    std::unique_ptr<UndoDataManager> m_store;
    std::unique_ptr<TestHost> m_host;
    std::unique_ptr<TestDisplay> m_display;
    PhotoEditorImpl* m_editor = nullptr;
};

}  // namespace editortest
