#pragma once

// The editor's outside world for tests and benchmarks: a display of a fixed
// size and a host over a real undo data store. Free of the test framework, so
// that benchmarks can drive the editor as tests do.

#include "opengl/photoeditor/gl_display.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "opengl/photoeditor/undo_data_store.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class PhotoEditor;

namespace editortest {

/// Action `id` of the tool in front of `editor` now, as work for another
/// thread, bound as the shell binds its workers' actions: the tool counts it
/// as running from now until the work has run, so a tool left meanwhile waits
/// for it, and the worker never looks up the front tool while another thread
/// switches it. Call where the work is asked for (a host's notice); a null
/// binding (no tool in front) makes work that does nothing.
std::function<void()> boundWork(PhotoEditor& editor, PhotoEditorActionId id, double a = 0, double b = 0);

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
    void confirmUndoDataWritten() override;
    double performUIAction(PhotoEditorActionId id, double a, double b) override;
    bool canSwitchToMenu(PhotoEditorMenuType type) override;
    void activeMenuChanged() override { ++activeMenuChanges; }
    void onScaleChanged() override { ++scaleChanges; }
    void onResetParameters() override { ++resets; }
    void setUndoRedoEnabled(bool undo, bool redo) override { undoRedo = {undo, redo}; }
    bool checkForFreeSpace(std::uint32_t, bool) override { return !refuseFreeSpace; }
    void applyChangesFailed(const std::string& reason) override
    {
        const std::lock_guard lock(m_recording);
        failedApplies.push_back(reason);
    }

    std::vector<int> getAvailableSessionIds() override { return m_store.getAvailableSessionsIds(); }
    int getLastSessionId() override { return lastSessionId; }
    bool setActiveSession(int id, SessionActivation how) override { return m_store.setActiveSession(id, how); }
    bool canCreateAnotherSession() override { return m_store.canCreateAnotherSession(); }
    std::optional<std::string> readSessionData(const std::string& name) override
    {
        return m_store.readAndMallocSessionDataWithName_andReturnedSize(name);
    }
    void writeSessionDocuments(std::vector<SessionFile> files) override
    {
        m_store.writeSessionDocuments(std::move(files));
    }
    bool removeSessionDirectory(int id) override { return m_store.removeSessionDirectory(id); }
    void forgetLastSession(int id) override
    {
        if (lastSessionId == id)
            lastSessionId = 0;
    }
    /// The active session's folder, as the shell gives it.
    std::optional<std::string> getSessionDirectory() override
    {
        const auto path = m_store.getSessionDirectory();
        return path ? std::optional<std::string>(path->string()) : std::nullopt;
    }

    /// Makes every later undo data write fail as a full disk would.
    std::uint32_t getAvailableMemory() override { return availableMemory; }
    /// What `getAvailableMemory` answers, in bytes.
    std::uint32_t availableMemory = 0xFFFFFFFFu;
    bool failWrites = false;
    /// Deletions are dropped, as when the process is killed before they run.
    bool dropDeletions = false;
    int lastSessionId = 0;
    bool refuseSwitches = false;
    /// The free-space check says no, as when the user gave up at its question.
    bool refuseFreeSpace = false;
    /// The reasons of the applies that told the shell they failed, in order
    /// (empty when the tool had said why itself).
    std::vector<std::string> failedApplies;
    int activeMenuChanges = 0;
    int scaleChanges = 0;
    int resets = 0;
    int deletions = 0;
    /// The files asked to be deleted, in order.
    std::vector<int> deletedFiles;
    std::pair<bool, bool> undoRedo{true, true};
    /// Workers send notices too (progress, the waiting message): they are
    /// recorded under `m_recording`; read them once the work has ended.
    std::vector<std::pair<PhotoEditorActionId, double>> uiActions;

private:
    UndoDataManager& m_store;
    std::mutex m_recording;
};

}  // namespace editortest
