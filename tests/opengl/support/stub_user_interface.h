/*
 * Answers the editor's calls to its host with fixed results: writes are dropped, reads come back
 * empty and requests are declined, so a test derives from it and overrides just the calls its case
 * looks at.
 */
#pragma once

#include "opengl/photoeditor/photo_editor_user_interface.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace editortest {

/// A host that keeps nothing and takes no action: no undo files, no
/// sessions, no tooltips shown. Tests override what their case needs.
class StubUserInterface : public PhotoEditorUserInterface {
public:
    explicit StubUserInterface(std::string typeName) : m_type(std::move(typeName)) {}

    double performUIAction(PhotoEditorActionId, double, double) override { return kActionNotTaken; }
    void showTooltip(const PreLocalizedString&, int) override {}
    // Saving answers id 0 and drops the bytes, and loading gives nullopt for any id, so a test
    // that needs its undo data back must override both.
    int saveUndoData(std::span<const std::uint8_t>) override { return 0; }
    std::optional<std::vector<std::uint8_t>> loadUndoData(int) override { return std::nullopt; }
    void deleteUndoData(int) override {}
    // The reference is to the member, so it is valid only while this object lives.
    const std::string& getTypeName() const override { return m_type; }
    void serialize(SessionStorage*) override {}
    std::vector<int> getAvailableSessionIds() override { return {}; }
    int getLastSessionId() override { return 0; }
    bool setActiveSession(int, SessionActivation) override { return false; }
    std::optional<std::string> readSessionData(const std::string&) override { return std::nullopt; }
    void writeSessionDocuments(std::vector<SessionFile>) override {}
    bool removeSessionDirectory(int) override { return false; }

private:
    std::string m_type;
};

}  // namespace editortest
