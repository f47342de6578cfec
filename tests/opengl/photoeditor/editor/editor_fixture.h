#pragma once

#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "opengl/support/editor_host.h"
#include "opengl/support/gl_fixture.h"
#include "support/environment.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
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
    /// `noise` with every pixel opaque, as a photo is.
    static std::vector<std::uint8_t> opaqueNoise(int width, int height, unsigned seed);
    /// Tiles of a picture as a provider makes them: uncounted textures.
    static std::unique_ptr<ImageSplit> splitOf(const std::vector<std::uint8_t>& rgba, int width, int height);
    /// The whole picture of layer `layer` (−1: the layers composed) read back,
    /// RGBA rows top first.
    std::vector<std::uint8_t> readBack(int layer = 0);
    /// The document's one layer as it is after onNewImageLoaded.
    ImageSplit* loadPicture(const std::vector<std::uint8_t>& rgba, int width, int height);
    /// One pixel of a picture made for a test: `rgba` of (x, y).
    using PixelAt = std::function<void(int x, int y, std::uint8_t* rgba)>;
    /// A width × height picture of `pixel` saved as a PNG and opened as a
    /// file is: fitted to the working size, its largest resolution taken,
    /// decoded into tiles and made the document. Answers the document's one
    /// layer, at the working size (`m_editor`'s image size), or null when the
    /// file did not open.
    ImageSplit* openAsFile(int width, int height, const PixelAt& pixel);
    /// The swap files that tiles of `split` name but the store no longer
    /// holds: empty when every tile can be read back from its file.
    std::vector<int> lostTileFiles(const ImageSplit& split) const;
    /// A new process over the same folder, as after a kill: the editor, the
    /// host (its deletions dropped) and the store go, then a new store of the
    /// folder, a `THost(*m_store, args...)` and a new editor over it and the
    /// display take their places. The caller gives the editor its tools.
    template <class THost = TestHost, class... Args>
    THost* restartOverTheSameFolder(Args&&... args)
    {
        m_host->dropDeletions = true;
        PhotoEditorImpl::destroyInstance();
        m_host.reset();
        m_store.reset();
        m_store = std::make_unique<UndoDataManager>(m_folder->path());
        auto host = std::make_unique<THost>(*m_store, std::forward<Args>(args)...);
        THost* made = host.get();
        m_host = std::move(host);
        m_editor = PhotoEditorImpl::sharedInstance();
        m_editor->setUserInterface(m_host.get());
        m_editor->m_display = m_display.get();
        m_editor->setViewportInsets(0, 0, 0, 0);
        return made;
    }

    std::unique_ptr<testing_support::TemporaryFolder> m_folder;
    std::unique_ptr<UndoDataManager> m_store;
    std::unique_ptr<TestHost> m_host;
    std::unique_ptr<TestDisplay> m_display;
    PhotoEditorImpl* m_editor = nullptr;
};

}  // namespace editortest
