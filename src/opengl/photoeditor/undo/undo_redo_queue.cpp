#include "opengl/photoeditor/undo/undo_redo_queue.h"

#include "base/log.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/photo_editor_tool.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "opengl/photoeditor/session/session_storage.h"
#include "opengl/photoeditor/tools/photo_editor_tool_state.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <utility>

namespace {

PhotoEditor& editor() { return *PhotoEditorImpl::instance(); }

void collectFiles(const PhotoEditorLayerArray* array, std::set<int>& files);
std::string layerActionDamage(const PhotoEditorLayerArray& shape, int index, int id, int tile);

/// The object of a snapshot handle for an action to own. The handle is
/// normally its object's only one; were it shared, the action gets a copy.
template <class T>
T* takeOut(ref_ptr<T>& handle)
{
    if (!handle)
        return nullptr;
    if (T* sole = handle.releaseSole())
        return sole;
    T* copy = handle->clone();
    handle.reset();
    return copy;
}

bool sameMatrix(const Matrix4& a, const Matrix4& b) { return std::memcmp(a.matr, b.matr, sizeof(a.matr)) == 0; }

/// Same number of layers, and layer by layer the same id and tiled geometry.
bool sameStructure(const PhotoEditorLayerArray& old, const PhotoEditorLayerArray& current)
{
    if (old.getCount() != current.getCount())
        return false;
    for (int i = 0; i < old.getCount(); ++i) {
        const PhotoEditorLayer* before = old.getLayer(i);
        const PhotoEditorLayer* now = current.getLayer(i);
        if (before->getLayerId() != now->getLayerId() || before->differsInShape(now))
            return false;
    }
    return true;
}

/// Whether `row` holds, layer by layer and tile by tile, the files of
/// `made`, but where `before` names a tile (layer, tile) with the file it
/// had: `made` is the picture after a step, `before` the tiles that step
/// changed. Both are of one structure.
bool sameTiles(const PhotoEditorLayerArray& row, const PhotoEditorLayerArray& made,
               const std::map<std::pair<int, int>, int>& before)
{
    for (int i = 0; i < row.getCount(); ++i) {
        const ImageSplit* a = row.getLayer(i)->getImageSplit();
        const ImageSplit* b = made.getLayer(i)->getImageSplit();
        if (!a || !b)
            continue;
        for (int k = 0; k < a->tileCount(); ++k) {
            const auto changed = before.find({i, k});
            const int file = changed != before.end() ? changed->second : b->m_texture_presave_index[k];
            if (a->m_texture_presave_index[k] != file)
                return false;
        }
    }
    return true;
}

}  // namespace

// Records.

UndoRedoRecord::UndoRedoRecord(PhotoAction* undoAction, PhotoAction* redoAction, bool isCheckPoint, bool marksOnly)
    : m_undoAction(undoAction), m_redoAction(redoAction), m_isCheckPoint(isCheckPoint), m_marksOnly(marksOnly)
{
}

const std::string& UndoRedoRecord::getTypeName() const
{
    static const std::string name = "UndoRedoRecord";
    return name;
}

void UndoRedoRecord::serialize(SessionStorage* storage)
{
    serializeValue(storage, "is_check_point", m_isCheckPoint);
    // Written only when set, so that a step reads as it always did where
    // the key means nothing.
    if (storage->isLoading() ? storage->hasValue("marks_only") : m_marksOnly)
        serializeValue(storage, "marks_only", m_marksOnly);
    for (auto* member : {&m_undoAction, &m_redoAction}) {
        const std::string key = member == &m_undoAction ? "undo_action" : "redo_action";
        PhotoAction* raw = storage->isLoading() ? nullptr : member->get();
        creator<PhotoAction*> store(&raw);
        storage->serializeCompound(key, raw, &store);
        if (storage->isLoading() && raw)
            member->reset(raw);
    }
}

// The queue.

UndoRedoQueue::UndoRedoQueue() = default;

UndoRedoQueue::~UndoRedoQueue()
{
    truncate(0, getRecordCount());
    m_idToUndo.clear();
}

const std::string& UndoRedoQueue::getTypeName() const
{
    static const std::string name = "UndoRedoQueue";
    return name;
}

void UndoRedoQueue::serialize(SessionStorage* storage)
{
    const bool loading = storage->isLoading();
    serializeValue(storage, "Index", m_position);

    std::vector<UndoRedoRecord*> records;
    if (!loading)
        for (const auto& record : m_records)
            records.push_back(record.get());
    serializeObjectVector(storage, "Records", "UndoRedoRecord", records);
    if (loading)
        for (UndoRedoRecord* record : records)
            m_records.emplace_back(record);

    serializeObjectMap(storage, "id_to_undo", "TCustomUndoRedoState", m_idToUndo);
    serializeValue(storage, "undo_to_id", m_undoToId);

    if (loading) {
        m_initialLayerArray.reset();
        m_initialState.reset();
        m_oldState.reset();
        m_oldLayerArray.reset();
    }
    // The state snapshots are absent when the owner keeps no state.
    const auto stateSnapshot = [storage, loading](const char* key, ref_ptr<PhotoEditorToolState>& snapshot) {
        if (loading ? storage->hasRefObject(key) : static_cast<bool>(snapshot))
            serializeRefObject(storage, key, snapshot);
    };
    serializeRefObject(storage, "initial_layer_array", m_initialLayerArray);
    stateSnapshot("initial_state", m_initialState);
    stateSnapshot("old_state", m_oldState);
    serializeRefObject(storage, "old_layer_array", m_oldLayerArray);

    if (loading) {
        // A damaged document may name a position the records do not reach;
        // one written before its owner kept a state, or whose state could
        // not be read, takes the owner's state as it is now.
        m_position = std::clamp(m_position, 0, getRecordCount());
        if (!m_oldState)
            m_oldState.reset(newOwnerState());
        if (!m_initialState)
            m_initialState.reset(newOwnerState());
        if (!m_oldLayerArray)
            m_oldLayerArray.reset(cloneDocument());
        if (!m_initialLayerArray)
            m_initialLayerArray.reset(cloneDocument());
    }
}

void UndoRedoQueue::start(PhotoEditorTool* owner)
{
    m_owner = owner;
    takeSnapshot();
    clear(0);
}

void UndoRedoQueue::takeSnapshot()
{
    m_initialState.reset(newOwnerState());
    m_oldState.reset(newOwnerState());
    m_initialLayerArray.reset(cloneDocument());
    m_oldLayerArray.reset(cloneDocument());
}

void UndoRedoQueue::clear(int first) { truncate(first, getRecordCount()); }

void UndoRedoQueue::truncate(int first, int last)
{
    const int count = getRecordCount();
    if (last >= first && first < count && first >= 0) {
        const int end = std::min(count, last + 1);
        dropHistoryPositions(first, last);
        m_records.erase(m_records.begin() + first, m_records.begin() + end);
    }
    if (m_position > last)
        m_position -= std::max(0, last - first + 1);
    else if (m_position > first)
        m_position = first;
}

void UndoRedoQueue::dropHistoryPositions(int first, int last)
{
    const bool inside = last < getRecordCount();
    std::vector<int> affected;
    for (const auto& [position, id] : m_undoToId)
        if (position >= first && (!inside || position <= last))
            affected.push_back(position);
    for (int position : affected) {
        m_idToUndo.erase(m_undoToId[position]);
        m_undoToId.erase(position);
    }
    if (!inside)
        return;
    const int shift = last - first + 1;
    std::map<int, int> moved;
    for (const auto& [position, id] : m_undoToId)
        moved[position > last ? position - shift : position] = id;
    m_undoToId = std::move(moved);
}

void UndoRedoQueue::addRecord(PhotoAction* undoAction, PhotoAction* redoAction, bool& first, bool marksOnly)
{
    if (first)
        truncate(m_position, getRecordCount());
    m_records.push_back(std::make_unique<UndoRedoRecord>(undoAction, redoAction, first, marksOnly));
    ++m_position;
    first = false;
}

void UndoRedoQueue::commit(double progressFrom, double progressTo, bool marksOnly)
{
    // A commit that failed left its change in the photo unrecorded: the
    // next step holds it, and is then more than marks.
    marksOnly = marksOnly && m_lastCommitWhole;
    m_lastCommitWhole = false;
    PhotoEditorLayerArray* current = editor().getLayerArray();
    for (int i = 0; i < current->getCount(); ++i)
        if (ImageSplit* image = current->getLayer(i)->getImageSplit())
            image->saveAllTilesToFiles(progressFrom, progressTo);
    // The tiles' files are written behind: no record names them before they
    // are on disk, so a full disk fails the commit here, as at the write.
    if (PhotoEditorUserInterface* host = editor().getUserInterface())
        host->confirmUndoDataWritten();
    if (!m_oldLayerArray) {
        takeSnapshot();
        m_lastCommitWhole = true;
        return;
    }

    bool first = true;
    if (m_owner && !m_owner->isToolStateEqual(m_oldState.get())) {
        PhotoEditorToolState* before = takeOut(m_oldState);
        addRecord(new PhotoActionToolState(before), new PhotoActionToolState(newOwnerState()), first, marksOnly);
        m_oldState.reset(newOwnerState());
    }

    if (!sameStructure(*m_oldLayerArray, *current)) {
        PhotoEditorLayerArray* before = takeOut(m_oldLayerArray);
        addRecord(new PhotoActionReshape(before), new PhotoActionReshape(cloneDocument()), first, false);
        m_oldLayerArray.reset(cloneDocument());
        m_lastCommitWhole = true;
        return;
    }

    bool layersChanged = false;
    for (int j = 0; j < current->getCount(); ++j) {
        const PhotoEditorLayer* prev = m_oldLayerArray->getLayer(j);
        PhotoEditorLayer* cur = current->getLayer(j);
        const int id = editor().getLayer(j)->getLayerId();
        auto add = [&](PhotoAction* undoAction, PhotoAction* redoAction, bool marks) {
            addRecord(undoAction, redoAction, first, marks);
            layersChanged = true;
        };
        if (!sameMatrix(prev->getInverseMatrix(), cur->getInverseMatrix()))
            add(new PhotoActionTransformChange(j, id, *prev->getMatrix()),
                new PhotoActionTransformChange(j, id, *cur->getMatrix()), false);
        if (cur->differsInState(prev))
            add(new PhotoActionLayerStateChange(j, id, prev->createLayerState()),
                new PhotoActionLayerStateChange(j, id, cur->createLayerState()), false);

        const ImageSplit* before = prev->getImageSplit();
        const ImageSplit* now = cur->getImageSplit();
        if (!before && !now)
            continue;
        if (!before || !now || !before->isSameGeometry(*now))
            base::fatal("Layer geometry differs. Should be same");
        for (int k = 0; k < now->tileCount(); ++k)
            if (before->m_texture_presave_index[k] != now->m_texture_presave_index[k])
                add(new PhotoActionTextureChange(j, id, k, before->m_texture_presave_index[k]),
                    new PhotoActionTextureChange(j, id, k, now->m_texture_presave_index[k]), marksOnly);
    }
    if (layersChanged)
        m_oldLayerArray.reset(cloneDocument());
    m_lastCommitWhole = true;
}

void UndoRedoQueue::restoreLastCommit()
{
    if (!m_oldLayerArray)
        return;
    m_lastCommitWhole = true;
    PhotoEditor& document = editor();
    PhotoEditorLayerArray* current = document.getLayerArray();
    bool sameLayers = current->getCount() == m_oldLayerArray->getCount();
    for (int j = 0; sameLayers && j < current->getCount(); ++j)
        sameLayers = current->getLayer(j)->getLayerId() == m_oldLayerArray->getLayer(j)->getLayerId();
    if (!sameLayers) {
        PhotoActionReshape reshape(m_oldLayerArray->clone());
        reshape.perform(m_owner, 0.0, 0.0);
        return;
    }
    for (int j = 0; j < current->getCount(); ++j) {
        const PhotoEditorLayer* prev = m_oldLayerArray->getLayer(j);
        PhotoEditorLayer* cur = current->getLayer(j);
        if (!sameMatrix(prev->getInverseMatrix(), cur->getInverseMatrix()))
            cur->setMatrix(*prev->getMatrix());
        const ImageSplit* before = prev->getImageSplit();
        ImageSplit* now = cur->getImageSplit();
        if (!before || !now)
            continue;
        if (!before->isSameGeometry(*now)) {
            now->assignFilesFrom(*before);
            now->loadMissingTextures(0, 0);
            continue;
        }
        for (int k = 0; k < now->tileCount(); ++k) {
            const int file = before->m_texture_presave_index[k];
            if (file == now->m_texture_presave_index[k])
                continue;
            if (file != 0) {
                now->replaceTileFile(k, file);
            } else {
                // The tile had no picture at the commit.
                document.releaseTexture(now->m_texture_arr[k]);
                document.releaseFile(now->m_texture_presave_index[k]);
            }
        }
    }
}

void UndoRedoQueue::undo()
{
    if (m_position <= 0)
        return;
    int first = m_position - 1;
    while (first > 0 && !m_records[first]->isCheckPoint())
        --first;
    requireStepFits(first, m_position, true);
    const bool clearingMarks = undoesByClearingMarks(first, m_position);
    if (!clearingMarks)
        requireStepFiles(first, m_position, true);
    for (int i = m_position - 1;; --i) {
        const UndoRedoRecord& record = *m_records[i];
        if (PhotoAction* action = record.undoAction())
            clearingMarks ? takeBackMarks(*action) : action->perform(m_owner, 0.0, 0.0);
        m_oldState.reset(newOwnerState());
        if (record.isCheckPoint() || i == 0) {
            m_position = i;
            break;
        }
    }
    refreshSnapshots();
}

void UndoRedoQueue::redo()
{
    if (m_position >= getRecordCount())
        return;
    int end = m_position + 1;
    while (end < getRecordCount() && !m_records[end]->isCheckPoint())
        ++end;
    requireStepFits(m_position, end, false);
    requireStepFiles(m_position, end, false);
    do {
        if (PhotoAction* action = m_records[m_position]->redoAction())
            action->perform(m_owner, 0.0, 0.0);
        m_oldState.reset(newOwnerState());
        ++m_position;
    } while (m_position < getRecordCount() && !m_records[m_position]->isCheckPoint());
    refreshSnapshots();
}

void UndoRedoQueue::requireStepFits(int first, int end, bool undoing) const
{
    const std::unique_ptr<PhotoEditorToolState> own(newOwnerState());
    // The layers the next action meets: the document's, until a reshape
    // puts others in their place.
    const PhotoEditorLayerArray* shape = editor().getLayerArray();
    std::string damage;
    for (int k = first; k < end && damage.empty(); ++k) {
        const UndoRedoRecord& record = *m_records[static_cast<size_t>(undoing ? end - 1 - (k - first) : k)];
        const PhotoAction* action = undoing ? record.undoAction() : record.redoAction();
        if (const auto* reshape = dynamic_cast<const PhotoActionReshape*>(action)) {
            if (!reshape->target())
                damage = "a step changes the layers without its layer array";
            else
                shape = reshape->target();
        } else if (const auto* state = dynamic_cast<const PhotoActionToolState*>(action)) {
            if (state->state() && own && state->state()->getTypeName() != own->getTypeName())
                damage = "a step holds the state of another tool";
        } else if (const auto* change = dynamic_cast<const PhotoActionTransformChange*>(action)) {
            damage = layerActionDamage(*shape, change->layerIndex(), change->layerId(), -1);
        } else if (const auto* change = dynamic_cast<const PhotoActionLayerStateChange*>(action)) {
            damage = layerActionDamage(*shape, change->layerIndex(), change->layerId(), -1);
        } else if (const auto* change = dynamic_cast<const PhotoActionTextureChange*>(action)) {
            damage = layerActionDamage(*shape, change->layerIndex(), change->layerId(), change->textureIndex());
        }
    }
    if (damage.empty())
        return;
    BRELVO_ERROR("A step does not fit the document (%s); it is not taken", damage.c_str());
    throw PEDamagedSessionError(damage);
}

void UndoRedoQueue::requireStepFiles(int first, int end, bool undoing) const
{
    // A step is taken back or made again tile by tile: every file it reads
    // is looked for first, so that a step whose file has gone (a session
    // from a killed run, a file removed by hand) leaves the document whole.
    requireFiles(stepFiles(first, end, undoing));
}

bool UndoRedoQueue::marksOnly(int first, int end) const
{
    return std::all_of(m_records.begin() + first, m_records.begin() + end,
                       [](const auto& record) { return record->isMarksOnly(); });
}

bool UndoRedoQueue::undoesByClearingMarks(int first, int end) const
{
    // The start has no mark (a marking tool starts its queue unmarked), so
    // taking back marks drawn on it is clearing them; with only marks drawn
    // since, the colours are the start's everywhere. A file of the steps'
    // own is preferred while it is there.
    if (!m_owner || first < 0 || end <= first || !marksOnly(0, end) || hasFiles(stepFiles(first, end, true)))
        return false;
    // A tile is put back as the first of these records that changed it
    // found it. Unless a step before them changed it too, that was the
    // start's tile, unmarked: cleared in place it is whole again. After an
    // earlier step its marks are known only from that step's file, which
    // is the very file that has gone, so the undo is refused.
    using Tile = std::pair<int, int>;
    auto tileOf = [](const UndoRedoRecord& record) -> std::optional<Tile> {
        if (const auto* change = dynamic_cast<const PhotoActionTextureChange*>(record.undoAction()))
            return Tile{change->layerIndex(), change->textureIndex()};
        return std::nullopt;
    };
    std::set<Tile> markedBefore;
    for (int i = 0; i < first; ++i)
        if (const auto tile = tileOf(*m_records[i]))
            markedBefore.insert(*tile);
    std::set<Tile> seen;
    for (int i = first; i < end; ++i) {
        const auto tile = tileOf(*m_records[i]);
        if (!tile || !seen.insert(*tile).second || !markedBefore.contains(*tile))
            continue;
        const auto& change = static_cast<const PhotoActionTextureChange&>(*m_records[i]->undoAction());
        if (change.undoFileIndex() != 0 && !hasFiles({change.undoFileIndex()}))
            return false;
    }
    return true;
}

void UndoRedoQueue::takeBackMarks(PhotoAction& action)
{
    const auto* change = dynamic_cast<const PhotoActionTextureChange*>(&action);
    if (change && change->undoFileIndex() != 0 && !hasFiles({change->undoFileIndex()}))
        m_owner->clearMarksInPlace(change->layerIndex(), change->textureIndex());
    else
        action.perform(m_owner, 0.0, 0.0);
}

std::set<int> UndoRedoQueue::stepFiles(int first, int end, bool undoing) const
{
    std::set<int> files;
    for (int i = first; i < end; ++i) {
        const PhotoAction* action = undoing ? m_records[i]->undoAction() : m_records[i]->redoAction();
        if (const auto* change = dynamic_cast<const PhotoActionTextureChange*>(action)) {
            if (change->undoFileIndex() != 0)
                files.insert(change->undoFileIndex());
        } else if (const auto* reshape = dynamic_cast<const PhotoActionReshape*>(action)) {
            collectFiles(reshape->target(), files);
        }
    }
    return files;
}

bool UndoRedoQueue::hasFiles(const std::set<int>& files)
{
    PhotoEditor& document = editor();
    PhotoEditorUserInterface* host = document.getUserInterface();
    return std::ranges::all_of(files, [&](const int file) {
        return document.getTextureForFile(file) != 0 || (host && host->hasUndoData(file));
    });
}

void UndoRedoQueue::requireFiles(const std::set<int>& files)
{
    for (const int file : files) {
        if (hasFiles({file}))
            continue;
        BRELVO_ERROR("Undo data file %d of a step could not be found; the step is not taken", file);
        throw PEMissingDataError();
    }
}

bool UndoRedoQueue::hasInitialFiles() const
{
    std::set<int> files;
    collectFiles(m_initialLayerArray.get(), files);
    return hasFiles(files);
}

void UndoRedoQueue::requireInitialStateFiles() const
{
    // Every step undone: the photo shown is the start, and dropping the
    // changes reads nothing. Otherwise the start is read back whole when
    // its files are all there, and else the steps still made are taken
    // back one by one, which reads only their own files.
    if (m_position == 0 || !m_initialLayerArray || hasInitialFiles())
        return;
    requireStepFits(0, m_position, true);
    if (undoesByClearingMarks(0, m_position))
        return;
    requireStepFiles(0, m_position, true);
}

void UndoRedoQueue::revertToInitialState()
{
    if (m_initialLayerArray) {
        if (hasInitialFiles()) {
            PhotoActionReshape reshape(m_initialLayerArray->clone());
            reshape.perform(m_owner, 0.0, 0.0);
        } else if (requireStepFits(0, m_position, true); undoesByClearingMarks(0, m_position)) {
            // Only marks were drawn since the start, whose colours are shown.
            for (int i = m_position - 1; i >= 0; --i)
                if (PhotoAction* action = m_records[i]->undoAction())
                    takeBackMarks(*action);
        } else if (m_position > 0) {
            // A file of the start has gone (a session from a killed run):
            // the steps still made are taken back as Undo takes them.
            requireStepFiles(0, m_position, true);
            for (int i = m_position - 1; i >= 0; --i)
                if (PhotoAction* action = m_records[i]->undoAction())
                    action->perform(m_owner, 0.0, 0.0);
        }
    }
    if (m_owner) {
        std::unique_ptr<PhotoEditorToolState> copy(m_initialState ? m_initialState->clone() : nullptr);
        m_owner->setToolState(copy.get());
    }
    truncate(0, getRecordCount());
    refreshSnapshots();
}

std::int64_t UndoRedoQueue::getUndoDataSize()
{
    std::set<int> counted;
    std::int64_t sum = 0;
    for (const auto& record : m_records)
        for (PhotoAction* action : {record->undoAction(), record->redoAction()})
            if (action)
                sum += action->getUndoMemorySize(counted);
    const PhotoEditorLayerArray* current = editor().getLayerArray();
    for (int i = 0; i < current->getCount(); ++i) {
        const ImageSplit* image = current->getLayer(i)->getImageSplit();
        if (!image)
            continue;
        for (int k = 0; k < image->tileCount(); ++k) {
            const int file = image->m_texture_presave_index[k];
            if (file != 0 && counted.contains(file))
                sum -= static_cast<std::int64_t>(image->m_tex_size) * image->m_tex_size * 4;
        }
    }
    return sum;
}

void UndoRedoQueue::refreshSnapshots()
{
    m_oldLayerArray.reset(cloneDocument());
    m_oldState.reset(newOwnerState());
}

PhotoEditorToolState* UndoRedoQueue::newOwnerState() const { return m_owner ? m_owner->createToolState() : nullptr; }

PhotoEditorLayerArray* UndoRedoQueue::cloneDocument() { return editor().getLayerArray()->clone(); }

// Checking a queue read from a session.

namespace {

/// The undo files the layers of `array` name.
void collectFiles(const PhotoEditorLayerArray* array, std::set<int>& files)
{
    if (!array)
        return;
    for (int i = 0; i < array->getCount(); ++i)
        if (const ImageSplit* image = array->getLayer(i)->getImageSplit())
            for (int k = 0; k < image->tileCount(); ++k)
                if (image->m_texture_presave_index[k] != 0)
                    files.insert(image->m_texture_presave_index[k]);
}

/// Whether a layer action made on layer `index` with id `id` (and tile
/// `tile`, when not negative) can run on a document shaped as `shape`.
std::string layerActionDamage(const PhotoEditorLayerArray& shape, int index, int id, int tile)
{
    char text[160];
    if (index < 0 || index >= shape.getCount()) {
        std::snprintf(text, sizeof text, "a step names layer %d of %d", index, shape.getCount());
        return text;
    }
    const PhotoEditorLayer* layer = shape.getLayer(index);
    if (layer->getLayerId() != id) {
        std::snprintf(text, sizeof text, "a step names layer id %d where layer %d has id %d", id, index,
                      layer->getLayerId());
        return text;
    }
    if (tile < 0)
        return {};
    const ImageSplit* image = layer->getImageSplit();
    if (!image || tile >= image->tileCount()) {
        std::snprintf(text, sizeof text, "a step names tile %d of a layer of %d tiles", tile,
                      image ? image->tileCount() : 0);
        return text;
    }
    return {};
}

}  // namespace

std::string UndoRedoQueue::findDamage() const
{
    const std::unique_ptr<PhotoEditorToolState> own(newOwnerState());
    // A state of another tool would stop the owner when it is given back.
    auto foreign = [&own](const PhotoEditorToolState* state) {
        return state && own && state->getTypeName() != own->getTypeName();
    };
    if (foreign(m_initialState.get()) || foreign(m_oldState.get()))
        return "a snapshot holds the state of another tool";

    // The document's shape at every step boundary, from the start. A step
    // is recorded from the document as it was then, which is the boundary
    // before it in the records unless the history jumped first: the global
    // history puts a step made after a jump behind all the others, made
    // from the picture of the row jumped to. The row a step was made from
    // is known by its tiles' files: a reshape names the layers it left, and
    // any other step is the row taken after it with the tiles it changed
    // as they were before. That picture must be one of a row at or before
    // the step; a step after a boundary that holds no row (a tool's own
    // queue between its named points) starts from the boundary's shape.
    const int count = getRecordCount();
    std::vector<const PhotoEditorLayerArray*> shapes(static_cast<size_t>(count) + 1, nullptr);
    shapes[0] = m_initialLayerArray.get();
    auto itemAt = [this](int position) -> const PhotoEditorLayerArray* {
        const auto id = m_undoToId.find(position);
        if (id == m_undoToId.end())
            return nullptr;
        const auto item = m_idToUndo.find(id->second);
        return item == m_idToUndo.end() ? nullptr : item->second.layer_array.get();
    };
    // The pictures of the rows at or before `position`, the start's first.
    auto rowsUpTo = [this](int position) {
        std::vector<const PhotoEditorLayerArray*> rows;
        if (m_initialLayerArray)
            rows.push_back(m_initialLayerArray.get());
        for (const auto& [id, item] : m_idToUndo)
            if (item.layer_array && item.undo_position <= position)
                rows.push_back(item.layer_array.get());
        return rows;
    };
    auto rowAt = [this](int position) {
        return (position == 0 && m_initialLayerArray) ||
               std::ranges::any_of(m_idToUndo, [position](const auto& entry) {
                   return entry.second.layer_array && entry.second.undo_position == position;
               });
    };
    for (int first = 0; first < count;) {
        int end = first + 1;
        while (end < count && !m_records[end]->isCheckPoint())
            ++end;
        const PhotoEditorLayerArray* shape = shapes[first];
        const PhotoEditorLayerArray* after = nullptr;
        const PhotoActionReshape* undoReshape = nullptr;
        const PhotoActionReshape* redoReshape = nullptr;
        for (int i = first; i < end; ++i) {
            const auto* undo = dynamic_cast<const PhotoActionReshape*>(m_records[i]->undoAction());
            const auto* redo = dynamic_cast<const PhotoActionReshape*>(m_records[i]->redoAction());
            if (!undo && !redo)
                continue;
            if (!undo || !redo || !undo->target() || !redo->target())
                return "a step changes the layers without both of its layer arrays";
            if (!undoReshape)
                undoReshape = undo;
            redoReshape = redo;
        }
        // The step's own picture of the document it was made from, and the
        // tiles it changed, as they were before it.
        const PhotoEditorLayerArray* made = nullptr;
        std::map<std::pair<int, int>, int> tilesBefore;
        if (undoReshape) {
            made = undoReshape->target();
            after = redoReshape->target();
        } else if (const PhotoEditorLayerArray* taken = itemAt(end); taken && shape) {
            made = taken;
            for (int i = first; i < end; ++i)
                if (const auto* change = dynamic_cast<const PhotoActionTextureChange*>(m_records[i]->undoAction()))
                    tilesBefore.try_emplace({change->layerIndex(), change->textureIndex()}, change->undoFileIndex());
        }
        if (made && shape) {
            const auto madeFrom = [&](const PhotoEditorLayerArray* row) {
                return sameStructure(*row, *made) && sameTiles(*row, *made, tilesBefore);
            };
            const bool fromARow = std::ranges::any_of(rowsUpTo(first), madeFrom);
            if (!fromARow && (rowAt(first) || !sameStructure(*made, *shape)))
                return undoReshape ? "a step takes the layers back to a picture no row before it had"
                                   : "a step was made from a picture no row before it had";
            shape = made;
        }
        for (int i = first; i < end; ++i) {
            const PhotoAction* actions[] = {m_records[i]->undoAction(), m_records[i]->redoAction()};
            for (const PhotoAction* action : actions) {
                std::string damage;
                if (dynamic_cast<const PhotoActionReshape*>(action)) {
                    continue;
                } else if (const auto* state = dynamic_cast<const PhotoActionToolState*>(action)) {
                    if (foreign(state->state()))
                        return "a step holds the state of another tool";
                } else if (!shape) {
                    if (action)
                        return "a step changes layers the queue has no picture of";
                } else if (const auto* change = dynamic_cast<const PhotoActionTransformChange*>(action)) {
                    damage = layerActionDamage(*shape, change->layerIndex(), change->layerId(), -1);
                } else if (const auto* change = dynamic_cast<const PhotoActionLayerStateChange*>(action)) {
                    damage = layerActionDamage(*shape, change->layerIndex(), change->layerId(), -1);
                } else if (const auto* change = dynamic_cast<const PhotoActionTextureChange*>(action)) {
                    damage = layerActionDamage(*shape, change->layerIndex(), change->layerId(),
                                               change->textureIndex());
                }
                if (!damage.empty())
                    return damage;
            }
        }
        if (!after)
            after = shape;
        // Inside a step the document is never seen: only its end is a shape
        // a later step can start from.
        for (int i = first + 1; i <= end; ++i)
            shapes[static_cast<size_t>(i)] = after;
        first = end;
    }
    const PhotoEditorLayerArray* now = shapes[static_cast<size_t>(std::clamp(m_position, 0, count))];
    if (now && m_oldLayerArray && !sameStructure(*now, *m_oldLayerArray))
        return "the records do not lead to the layers the queue last saw";

    for (const auto& [position, id] : m_undoToId)
        if (position < 0 || position > getRecordCount() || !m_idToUndo.contains(id))
            return "the history names step " + std::to_string(id) + " at " + std::to_string(position) +
                   ", which it does not hold";
    for (const auto& [id, item] : m_idToUndo) {
        if (foreign(item.state.get()))
            return "history step " + std::to_string(id) + " holds the state of another tool";
        const PhotoEditorLayerArray* shape = shapes[static_cast<size_t>(std::clamp(item.undo_position, 0, getRecordCount()))];
        if (item.layer_array && shape && !sameStructure(*item.layer_array, *shape))
            return "history step " + std::to_string(id) + " has layers its records do not lead to";
    }
    return {};
}
