#pragma once

#include "opengl/glutils/matrix4.h"
#include "opengl/photoeditor/session/session_object.h"

#include <memory>
#include <set>
#include <string>

class CustomLayerState;
class PhotoEditorLayerArray;
class PhotoEditorTool;
class PhotoEditorToolState;

/// One undoable change of the document in a form that can be applied again
/// at any time. The undo queue makes actions in pairs (one takes the change
/// back, one makes it again) and keeps them in its records.
///
/// Actions run on the thread that drives the queue, with the GL context
/// current. An action recorded on a layer that has since changed its id
/// stops the process: the document no longer has the structure the step was
/// recorded on. `PhotoEditorError`s of texture loading pass through.
class PhotoAction : public SessionObject {
public:
    ~PhotoAction() override = default;

    /// Applies the action to the document or to `tool`; reports `progressTo`
    /// (action 36) afterwards unless the two values are equal.
    virtual void perform(PhotoEditorTool* tool, double progressFrom, double progressTo) = 0;
    /// Bytes of undo files the action keeps whose ids are not yet in
    /// `countedFiles`; the ids it counts are added to the set.
    virtual int getUndoMemorySize(std::set<int>& countedFiles) = 0;
};

/// Sets the layer-to-image matrix of one layer.
class PhotoActionTransformChange final : public PhotoAction {
public:
    PhotoActionTransformChange();
    PhotoActionTransformChange(int layerIndex, int layerId, const Matrix4& transform);

    const std::string& getTypeName() const override;
    void serialize(SessionStorage* storage) override;
    void perform(PhotoEditorTool* tool, double progressFrom, double progressTo) override;
    int getUndoMemorySize(std::set<int>&) override { return 0; }

    int layerIndex() const { return m_layerIndex; }
    int layerId() const { return m_layerId; }
    const Matrix4& transform() const { return m_transform; }

private:
    int m_layerIndex = 0;
    int m_layerId = 0;
    Matrix4 m_transform;
};

/// Sets the custom state of one layer; owns its state.
class PhotoActionLayerStateChange final : public PhotoAction {
public:
    PhotoActionLayerStateChange();
    /// Takes ownership of `state`, which may be null.
    PhotoActionLayerStateChange(int layerIndex, int layerId, CustomLayerState* state);
    ~PhotoActionLayerStateChange() override;

    const std::string& getTypeName() const override;
    void serialize(SessionStorage* storage) override;
    void perform(PhotoEditorTool* tool, double progressFrom, double progressTo) override;
    int getUndoMemorySize(std::set<int>&) override { return 0; }

    int layerIndex() const { return m_layerIndex; }
    int layerId() const { return m_layerId; }

private:
    int m_layerIndex = 0;
    int m_layerId = 0;
    std::unique_ptr<CustomLayerState> m_state;
};

/// Puts an undo file into one tile. Holds one reference on the file.
class PhotoActionTextureChange final : public PhotoAction {
public:
    PhotoActionTextureChange();
    /// Retains `undoFileIndex`. The layer at `layerIndex` must be tiled.
    PhotoActionTextureChange(int layerIndex, int layerId, int textureIndex, int undoFileIndex);
    ~PhotoActionTextureChange() override;
    PhotoActionTextureChange(const PhotoActionTextureChange&) = delete;
    PhotoActionTextureChange& operator=(const PhotoActionTextureChange&) = delete;

    const std::string& getTypeName() const override;
    void serialize(SessionStorage* storage) override;
    void perform(PhotoEditorTool* tool, double progressFrom, double progressTo) override;
    int getUndoMemorySize(std::set<int>& countedFiles) override;

    int layerIndex() const { return m_layerIndex; }
    int layerId() const { return m_layerId; }
    int textureIndex() const { return m_textureIndex; }
    int undoFileIndex() const { return m_undoFileIndex; }

private:
    int m_layerIndex = 0;
    int m_layerId = 0;
    int m_textureIndex = 0;
    int m_undoFileIndex = 0;
};

/// Replaces the whole layer array by a copy of its target, which it keeps,
/// so that it can be performed again.
class PhotoActionReshape final : public PhotoAction {
public:
    PhotoActionReshape();
    /// Takes ownership of `target`.
    explicit PhotoActionReshape(PhotoEditorLayerArray* target);
    ~PhotoActionReshape() override;

    const std::string& getTypeName() const override;
    void serialize(SessionStorage* storage) override;
    /// Textures already mapped to the target's files are taken over; the
    /// rest load with progress from→to.
    void perform(PhotoEditorTool* tool, double progressFrom, double progressTo) override;
    int getUndoMemorySize(std::set<int>& countedFiles) override;

    const PhotoEditorLayerArray* target() const { return m_target.get(); }

private:
    std::unique_ptr<PhotoEditorLayerArray> m_target;
};

/// Gives a tool a copy of a state, which the action keeps.
class PhotoActionToolState final : public PhotoAction {
public:
    PhotoActionToolState();
    /// Takes ownership of `state`, which may be null.
    explicit PhotoActionToolState(PhotoEditorToolState* state);
    ~PhotoActionToolState() override;

    const std::string& getTypeName() const override;
    void serialize(SessionStorage* storage) override;
    void perform(PhotoEditorTool* tool, double progressFrom, double progressTo) override;
    int getUndoMemorySize(std::set<int>&) override { return 0; }

    const PhotoEditorToolState* state() const { return m_state.get(); }

private:
    std::unique_ptr<PhotoEditorToolState> m_state;
};

/// Registers the creators of the queue, its records and the five actions
/// with the serialise factory. Safe to call more than once; the first call
/// must come before any session is read.
void registerUndoCreators();
