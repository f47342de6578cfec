#pragma once

#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/gl_display.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "opengl/support/gl_fixture.h"
#include "support/environment.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace editortest {

/// A display of a fixed pixel size.
class TestDisplay final : public GLDisplay {
public:
    TestDisplay(int width, int height, float scale = 1.0f) : m_width(width), m_height(height), m_scale(scale) {}
    int getWidth() const override { return m_width; }
    int getHeight() const override { return m_height; }
    float getScale() const override { return m_scale; }

private:
    int m_width;
    int m_height;
    float m_scale;
};

/// A host over a real undo data store in a throw-away folder, recording the
/// notices the editor sends.
class TestHost : public PhotoEditorUserInterface {
public:
    explicit TestHost(UndoDataManager& store) : m_store(store) {}

    const std::string& getTypeName() const override;
    void serialize(SessionStorage* storage) override;

    int saveUndoData(std::span<const std::uint8_t> data) override;
    std::optional<std::vector<std::uint8_t>> loadUndoData(int fileNumber) override;
    void deleteUndoData(int fileNumber) override;
    double performUIAction(PhotoEditorActionId id, double a, double b) override;
    bool canSwitchToMenu(PhotoEditorMenuType type) override;
    void activeMenuChanged() override { ++activeMenuChanges; }
    void onScaleChanged() override { ++scaleChanges; }
    void onResetParameters() override { ++resets; }
    void setUndoRedoEnabled(bool undo, bool redo) override { undoRedo = {undo, redo}; }

    std::vector<int> getAvailableSessionIds() override { return m_store.getAvailableSessionsIds(); }
    int getLastSessionId() override { return lastSessionId; }
    bool setActiveSession(int id, SessionActivation how) override { return m_store.setActiveSession(id, how); }
    std::optional<std::string> readSessionData(const std::string& name) override
    {
        return m_store.readAndMallocSessionDataWithName_andReturnedSize(name);
    }
    void writeSessionDocuments(std::vector<SessionFile> files) override
    {
        m_store.writeSessionDocuments(std::move(files));
    }
    bool removeSessionDirectory(int id) override { return m_store.removeSessionDirectory(id); }

    /// Makes every later undo data write fail as a full disk would.
    bool failWrites = false;
    /// Deletions are dropped, as when the process is killed before they run.
    bool dropDeletions = false;
    int lastSessionId = 0;
    bool refuseSwitches = false;
    int activeMenuChanges = 0;
    int scaleChanges = 0;
    int resets = 0;
    int deletions = 0;
    std::pair<bool, bool> undoRedo{true, true};
    std::vector<std::pair<PhotoEditorActionId, double>> uiActions;

private:
    UndoDataManager& m_store;
};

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
    /// The document's one layer as it is after onNewImageLoaded.
    ImageSplit* loadPicture(const std::vector<std::uint8_t>& rgba, int width, int height);

    std::unique_ptr<testing_support::TemporaryFolder> m_folder;
    std::unique_ptr<UndoDataManager> m_store;
    std::unique_ptr<TestHost> m_host;
    std::unique_ptr<TestDisplay> m_display;
    PhotoEditorImpl* m_editor = nullptr;
};

}  // namespace editortest
