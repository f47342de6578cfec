/*
 * Implements the PhotoEditorTool interface with empty bodies and fixed answers, so that a derived
 * test tool compiles with just the overrides it needs.
 */
#pragma once

#include "opengl/photoeditor/photo_editor_tool.h"

#include <string>
#include <utility>

namespace testsupport {

/// A tool that takes part in nothing: it attaches, draws nothing, takes no
/// touches and no actions. Tests derive from it and override just what they
/// look at.
class IdleTool : public PhotoEditorTool {
public:
    explicit IdleTool(std::string typeName) : m_typeName(std::move(typeName)) {}

    // The reference points into this object, so it must not be kept longer than the tool.
    const std::string& getTypeName() const override { return m_typeName; }
    void serialize(SessionStorage*) override {}
    // Together with attach() this agrees to every activation; a test of a refused tool overrides
    // one of the two.
    bool canActivate(PhotoEditor*) override { return true; }
    bool attach(PhotoEditor*) override { return true; }
    void detach(bool) override {}
    bool hasUnappliedChanges() override { return false; }
    void onMemoryWarning() override {}
    void onGLContextLost() override {}
    void onGLContextCreated() override {}
    void onLayerRemoved(int) override {}
    void onCurrentLayerChanged() override {}
    void onLayerArraySwapped() override {}
    void setInterfaceOrientation(int) override {}
    void showOriginal(bool) override {}
    bool needsRedraw() override { return false; }
    void draw(GLDisplay*) override {}
    void onIdle() override {}
    bool onTouch(GLDisplay*, int, int, TouchPhase, int) override { return false; }
    void undo(bool) override {}
    void redo(bool) override {}
    // Reports the action as not taken, whatever its id; an override that handles some ids can
    // return this for the rest.
    double performAction(PhotoEditorActionId, double, double) override { return kActionNotTaken; }
    void commitToHistory(const std::string&, double, double) override {}
    void updateUndoRedoState() override {}
    void clearHistory() override {}
    void saveActiveState() override {}
    // This tool has no menu, so code that goes through getGLMenu() must allow for null.
    PhotoEditorGLMenu* getGLMenu() const override { return nullptr; }

private:
    std::string m_typeName;
};

}  // namespace testsupport
