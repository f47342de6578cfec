/*
 * Implements the undo queue's actions. An action holds one target state (a matrix, layer state,
 * tile file, layer array or tool state), and `perform` puts it in place, mostly through the editor
 * singleton. Actions on a single layer find it by index and check its id first. `serialize` moves
 * the held state to or from a session, and the creators registered at the end let a session
 * rebuild actions by type name.
 */
#include "opengl/photoeditor/undo/photo_action.h"

#include "base/log.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/photo_editor_tool.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "opengl/photoeditor/session/serialize_factory.h"
#include "opengl/photoeditor/session/session_storage.h"
#include "opengl/photoeditor/tools/photo_editor_tool_state.h"
#include "opengl/photoeditor/undo/undo_redo_queue.h"

#include <cstring>
#include <mutex>
#include <span>

namespace {

PhotoEditor& editor() { return *PhotoEditorImpl::instance(); }

// Equal bounds mean that the caller wants no progress shown. Otherwise only the end value is sent,
// as these actions are done in one step.
void reportProgress(double from, double to)
{
    if (from != to)
        editor().getUserInterface()->performUIAction(PhotoEditorActionId::KReportProgress, to, 0.0);
}

/// The editor's layer at `index`, which must still be the layer the action was made on.
PhotoEditorLayer* checkedLayer(int index, int id)
{
    // An index alone is not enough: if layers were added, removed or reordered outside the queue,
    // it would point at another layer and the undo would change the wrong picture.
    PhotoEditorLayer* layer = editor().getLayer(index);
    if (layer->getLayerId() != id)
        base::fatal("Undo/redo impossible: layer with index %d changes it's id from %d to %d", index, id,
                    layer->getLayerId());
    return layer;
}

// Four bytes a pixel: a tile of 512 takes 1048576 bytes.
int tileBytes(const ImageSplit& image) { return image.m_tex_size * image.m_tex_size * 4; }

}  // namespace

// Transform.

PhotoActionTransformChange::PhotoActionTransformChange() : m_transform(matrixIdentity()) {}

PhotoActionTransformChange::PhotoActionTransformChange(int layerIndex, int layerId, const Matrix4& transform)
    : m_layerIndex(layerIndex), m_layerId(layerId), m_transform(transform)
{
}

const std::string& PhotoActionTransformChange::getTypeName() const
{
    static const std::string name = "TransformChangeAction";
    return name;
}

void PhotoActionTransformChange::serialize(SessionStorage* storage)
{
    serializeValue(storage, "layer_index", m_layerIndex);
    serializeValue(storage, "layer_id", m_layerId);
    // The span below has a fixed length of 64 bytes. Should the matrix ever change size, the build
    // stops here, before a session is written or read with the wrong length.
    static_assert(sizeof(m_transform.matr) == 64);
    storage->serializeBinaryInto(
        "transform", std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(m_transform.matr), 64));
}

void PhotoActionTransformChange::perform(PhotoEditorTool*, double progressFrom, double progressTo)
{
    checkedLayer(m_layerIndex, m_layerId)->setMatrix(m_transform);
    reportProgress(progressFrom, progressTo);
}

// Layer state.

PhotoActionLayerStateChange::PhotoActionLayerStateChange() = default;

PhotoActionLayerStateChange::PhotoActionLayerStateChange(int layerIndex, int layerId, CustomLayerState* state)
    : m_layerIndex(layerIndex), m_layerId(layerId), m_state(state)
{
}

PhotoActionLayerStateChange::~PhotoActionLayerStateChange() = default;

const std::string& PhotoActionLayerStateChange::getTypeName() const
{
    static const std::string name = "LayerStateChangeAction";
    return name;
}

void PhotoActionLayerStateChange::serialize(SessionStorage* storage)
{
    serializeValue(storage, "layer_index", m_layerIndex);
    serializeValue(storage, "layer_id", m_layerId);
    serializeOwnedObject(storage, "layer_state", m_state);
}

void PhotoActionLayerStateChange::perform(PhotoEditorTool*, double progressFrom, double progressTo)
{
    // The state is only lent to the layer; the action keeps holding it after the call.
    checkedLayer(m_layerIndex, m_layerId)->setLayerState(m_state.get());
    reportProgress(progressFrom, progressTo);
}

// Texture.

PhotoActionTextureChange::PhotoActionTextureChange() = default;

PhotoActionTextureChange::PhotoActionTextureChange(int layerIndex, int layerId, int textureIndex, int undoFileIndex)
    : m_layerIndex(layerIndex), m_layerId(layerId), m_textureIndex(textureIndex), m_undoFileIndex(undoFileIndex)
{
    if (!editor().getLayer(layerIndex)->getImageSplit())
        base::fatal("Texture action is unpossible with layer without ImageSplit");
    // The action holds its own reference to the tile file, which the destructor gives back, so the
    // file stays available for as long as the step can be undone or redone.
    editor().retainFile(m_undoFileIndex);
}

PhotoActionTextureChange::~PhotoActionTextureChange()
{
    // Index 0 stands for no file, so there is no reference to give back.
    if (m_undoFileIndex != 0)
        editor().releaseFile(m_undoFileIndex);
}

const std::string& PhotoActionTextureChange::getTypeName() const
{
    static const std::string name = "TextureChangeAction";
    return name;
}

void PhotoActionTextureChange::serialize(SessionStorage* storage)
{
    serializeValue(storage, "layer_index", m_layerIndex);
    serializeValue(storage, "layer_id", m_layerId);
    serializeValue(storage, "texture_index", m_textureIndex);
    if (!storage->isLoading()) {
        serializeValue(storage, "undo_file_index", m_undoFileIndex);
        return;
    }
    // The reference belongs to the file id the action ends up holding.
    int file = m_undoFileIndex;
    serializeValue(storage, "undo_file_index", file);
    // An unchanged id already has its reference; retaining it again would leave one that nobody
    // gives back.
    if (file == m_undoFileIndex)
        return;
    // The new file is retained before the old one is released, and the field changes last. Going
    // from file 5 to 8 retains 8, releases 5 and then stores 8; if retaining throws, the action
    // still rightly holds 5.
    editor().retainFile(file);
    if (m_undoFileIndex != 0)
        editor().releaseFile(m_undoFileIndex);
    m_undoFileIndex = file;
}

void PhotoActionTextureChange::perform(PhotoEditorTool*, double progressFrom, double progressTo)
{
    ImageSplit* image = checkedLayer(m_layerIndex, m_layerId)->getImageSplit();
    if (!image)
        base::fatal("Texture PerformAction is unpossible with layer without ImageSplit");
    image->replaceTileFile(m_textureIndex, m_undoFileIndex);
    reportProgress(progressFrom, progressTo);
}

int PhotoActionTextureChange::getUndoMemorySize(std::set<int>& countedFiles)
{
    // An action whose layer has gone counts nothing: its file is not the
    // document's, but its size cannot be told without the tiled image.
    PhotoEditor& document = editor();
    if (!document.isValidLayerIndex(m_layerIndex))
        return 0;
    const ImageSplit* image = document.getLayer(m_layerIndex)->getImageSplit();
    // `countedFiles` is shared between calls, so a file used by several actions is counted once:
    // with tiles of 512, the first action on file 7 gives 1048576 and the second 0. The insert
    // stands last so that a file is marked only when its size is really added.
    if (!image || m_undoFileIndex == 0 || !countedFiles.insert(m_undoFileIndex).second)
        return 0;
    return tileBytes(*image);
}

// Reshape.

PhotoActionReshape::PhotoActionReshape() = default;

PhotoActionReshape::PhotoActionReshape(PhotoEditorLayerArray* target) : m_target(target) {}

PhotoActionReshape::~PhotoActionReshape() = default;

const std::string& PhotoActionReshape::getTypeName() const
{
    static const std::string name = "ReshapeAction";
    return name;
}

void PhotoActionReshape::serialize(SessionStorage* storage)
{
    serializeOwnedObject(storage, "target_layer_array", m_target);
}

void PhotoActionReshape::perform(PhotoEditorTool*, double progressFrom, double progressTo)
{
    // Without a target the document stays as it is, and no progress is reported either.
    if (!m_target)
        return;
    PhotoEditor& document = editor();
    // Frees a layer array in the order it needs, emptied first and then deleted. It serves both
    // the copy that is coming in and the array it replaces.
    const auto released = [](PhotoEditorLayerArray* array) {
        array->clear();
        delete array;
    };
    // Works on a clone, so that `m_target` stays intact and the action can be performed again. If
    // loading throws, the clone is freed on the way out.
    std::unique_ptr<PhotoEditorLayerArray, decltype(released)> incoming(m_target->clone(), released);
    // Tiles the document holds in place keep their textures. The rest are
    // read before the new state goes in: a tile file that cannot be read
    // leaves the document whole, as it was.
    incoming->reloadMissingTextures();
    // Takes the progress range itself, which is why this method does not call `reportProgress`.
    incoming->loadMissingTextures(progressFrom, progressTo);
    // Ownership is let go before the swap, because afterwards `array` stands for the document's
    // former layers. `previous` then takes those over and frees them at the end of the method.
    PhotoEditorLayerArray* array = incoming.release();
    document.swapLayerArray(array, true);
    std::unique_ptr<PhotoEditorLayerArray, decltype(released)> previous(array, released);
}

int PhotoActionReshape::getUndoMemorySize(std::set<int>& countedFiles)
{
    if (!m_target)
        return 0;
    int sum = 0;
    for (int i = 0; i < m_target->getCount(); ++i) {
        const ImageSplit* image = m_target->getLayer(i)->getImageSplit();
        if (!image)
            continue;
        for (int k = 0; k < image->tileCount(); ++k) {
            // Index 0 means the tile has no file. Files already in the set add nothing, so tiles
            // with files 4, 0 and 4 count as one tile.
            const int file = image->m_texture_presave_index[k];
            if (file != 0 && countedFiles.insert(file).second)
                sum += tileBytes(*image);
        }
    }
    return sum;
}

// Tool state.

PhotoActionToolState::PhotoActionToolState() = default;

PhotoActionToolState::PhotoActionToolState(PhotoEditorToolState* state) : m_state(state) {}

PhotoActionToolState::~PhotoActionToolState() = default;

const std::string& PhotoActionToolState::getTypeName() const
{
    static const std::string name = "ToolStateAction";
    return name;
}

void PhotoActionToolState::serialize(SessionStorage* storage)
{
    serializeOwnedObject(storage, "target_tool_state", m_state);
}

void PhotoActionToolState::perform(PhotoEditorTool* tool, double progressFrom, double progressTo)
{
    // Without a tool the state is skipped, but progress is still reported so that the caller's
    // range is completed.
    if (tool)
        tool->setToolState(m_state.get());
    reportProgress(progressFrom, progressTo);
}

// Creators.

namespace {

/// A creator that makes T with its default constructor under a fixed name.
template <class T>
class DefaultCreator final : public SerializeObjectFactory {
public:
    explicit DefaultCreator(std::string name) : m_name(std::move(name)) {}
    // The new object belongs to the caller.
    [[nodiscard]] SessionObject* create() override { return new T(); }
    const std::string& getTypeName() const override { return m_name; }

private:
    std::string m_name;
};

}  // namespace

void registerUndoCreators()
{
    static std::once_flag once;
    // Later calls do nothing and concurrent ones wait for the first to finish. If registration
    // throws, the next call tries again.
    std::call_once(once, [] {
        SerializeFactory* factory = SerializeFactoryImpl::instance();
        factory->registerFactory(std::make_unique<DefaultCreator<UndoRedoQueue>>("UndoRedoQueue"));
        factory->registerFactory(std::make_unique<DefaultCreator<UndoRedoRecord>>("UndoRedoRecord"));
        // This name and those below must equal what the class's `getTypeName` returns: it is the
        // name a session uses to find the creator.
        factory->registerFactory(std::make_unique<DefaultCreator<PhotoActionTransformChange>>("TransformChangeAction"));
        factory->registerFactory(
            std::make_unique<DefaultCreator<PhotoActionLayerStateChange>>("LayerStateChangeAction"));
        factory->registerFactory(std::make_unique<DefaultCreator<PhotoActionTextureChange>>("TextureChangeAction"));
        factory->registerFactory(std::make_unique<DefaultCreator<PhotoActionReshape>>("ReshapeAction"));
        factory->registerFactory(std::make_unique<DefaultCreator<PhotoActionToolState>>("ToolStateAction"));
    });
}
