#pragma once

#include "imageio/image_provider.h"
#include "opengl/glutils/gl_context_binding.h"
#include "opengl/photoeditor/gl_display.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "platform/gl_context.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class PhotoEditorImpl;

namespace probe {

class ProbeBinding final : public glutils::GLContextBinding {
public:
    explicit ProbeBinding(platform::GLContext& context) : m_context(context) {}
    bool makeCurrent() override { return m_context.makeCurrent(); }
    void release() override { m_context.release(); }
    bool isCurrent() const override { return m_context.isCurrent(); }

private:
    platform::GLContext& m_context;
};

class ProbeDisplay final : public GLDisplay {
public:
    int getWidth() const override { return 1280; }
    int getHeight() const override { return 800; }
    float getScale() const override { return 1.0f; }
};

/// A host whose undo data lives in a throw-away session and whose bundle is
/// the program's own.
class ProbeHost final : public PhotoEditorUserInterface {
public:
    explicit ProbeHost(UndoDataManager& store) : m_store(store) {}
    const std::string& getTypeName() const override
    {
        static const std::string name = "ProbeHost";
        return name;
    }
    void serialize(SessionStorage*) override {}
    int saveUndoData(std::span<const std::uint8_t> data) override { return m_store.saveData_withLength(data); }
    std::optional<std::vector<std::uint8_t>> loadUndoData(int file) override
    {
        return m_store.mallocAndLoadDataWidthIndex_andReturnedLength(file);
    }
    void deleteUndoData(int file) override { m_store.deleteDataFileWithIndex(file); }
    std::vector<int> getAvailableSessionIds() override { return m_store.getAvailableSessionsIds(); }
    int getLastSessionId() override { return 1; }
    bool setActiveSession(int id, SessionActivation how) override { return m_store.setActiveSession(id, how); }
    std::optional<std::string> readSessionData(const std::string& name) override
    {
        return m_store.readAndMallocSessionDataWithName_andReturnedSize(name);
    }
    void writeSessionDocuments(std::vector<SessionFile> files) override { m_store.writeSessionDocuments(std::move(files)); }
    bool removeSessionDirectory(int id) override { return m_store.removeSessionDirectory(id); }
    std::optional<std::vector<std::uint8_t>> loadBundleFile(const std::string& name) override;

private:
    UndoDataManager& m_store;
};

/// The GL context, a throw-away undo store, the host and the editor, made
/// in that order and taken down in reverse. `ok()` is false (with `why()`)
/// when something could not be made.
class ProbeSession {
public:
    ProbeSession();
    ~ProbeSession();
    ProbeSession(const ProbeSession&) = delete;
    ProbeSession& operator=(const ProbeSession&) = delete;

    [[nodiscard]] bool ok() const { return m_editor != nullptr; }
    [[nodiscard]] const std::string& why() const { return m_why; }
    ProbeHost& host() { return *m_host; }
    PhotoEditorImpl& editor() { return *m_editor; }

    /// Opens a photo into the editor's document, in place of the one open
    /// before; null with `why()` set when refused. The session keeps the
    /// provider.
    ImageProvider* open(const std::filesystem::path& file);

private:
    std::string m_why;
    std::unique_ptr<platform::GLContext> m_context;
    std::unique_ptr<ProbeBinding> m_binding;
    std::filesystem::path m_scratch;
    std::unique_ptr<UndoDataManager> m_store;
    std::unique_ptr<ProbeHost> m_host;
    std::unique_ptr<ImageProvider> m_source;
    ProbeDisplay m_display;
    PhotoEditorImpl* m_editor = nullptr;
};

/// A provider that writes the format of `out`'s extension (jpg, png, tif), or null.
std::unique_ptr<ImageProvider> saverFor(const std::filesystem::path& out);

/// Saves the editor's document to exactly `out` through the save road: the
/// open photo's own provider for its own format, else a provider of `out`'s
/// format that keeps the photo's EXIF data; `sizeCode` 0 (original) to 3.
/// False with `why` set when it cannot.
bool saveDocument(ProbeSession& session, ImageProvider& source, const std::filesystem::path& out, std::string& why,
                  int sizeCode = 0);

}  // namespace probe
