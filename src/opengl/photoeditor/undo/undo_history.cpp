// History items of an undo queue: named points the document can jump to.

#include "base/log.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/photo_editor_tool.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "opengl/photoeditor/session/session_storage.h"
#include "opengl/photoeditor/tools/photo_editor_tool_state.h"
#include "opengl/photoeditor/undo/undo_redo_queue.h"

#include <algorithm>
#include <iterator>

namespace {

// Stores named points of the undo history and jumps between them without running the records in
// between. An item keeps a copy of the layers, the owner's state, a caption, the undo position and
// optionally a thumbnail file on which it holds a reference. Adding an item enters it in
// m_idToUndo by id and, once there are records, its position in m_undoToId. Jumping goes from id
// to item, replaces the layers through a reshape action, then moves the position and hands the
// state to the owner. The queue's truncation drops items through the position map.
PhotoEditor& editor() { return *PhotoEditorImpl::instance(); }

/// The longer side of a history thumbnail.
constexpr int kThumbnailSide = 128;

}  // namespace

// Items.

TCustomUndoRedoState::TCustomUndoRedoState(ref_ptr<PhotoEditorToolState> state_,
                                           ref_ptr<PhotoEditorLayerArray> layerArray, int undoPosition,
                                           std::string text_, int undoFile, int thumbnailWidth, int thumbnailHeight)
    : state(std::move(state_)), layer_array(std::move(layerArray)), undo_position(undoPosition),
      text(std::move(text_)), undo_file(undoFile), thumbnail_width(thumbnailWidth), thumbnail_height(thumbnailHeight)
{
    editor().retainFile(undo_file);
}

// The copy shares the state and layer snapshots through their handles instead of cloning them, but
// takes its own reference on the thumbnail file, since each item's destructor gives one back.
TCustomUndoRedoState::TCustomUndoRedoState(const TCustomUndoRedoState& other)
    : SessionObject(), state(other.state), layer_array(other.layer_array), undo_position(other.undo_position),
      text(other.text), undo_file(other.undo_file), thumbnail_width(other.thumbnail_width),
      thumbnail_height(other.thumbnail_height)
{
    editor().retainFile(undo_file);
}

TCustomUndoRedoState& TCustomUndoRedoState::operator=(const TCustomUndoRedoState& other)
{
    if (this == &other)
        return *this;
    // Retaining comes before releasing: when both items name the same file, releasing first could
    // give up its last reference.
    editor().retainFile(other.undo_file);
    if (undo_file != 0)
        editor().releaseFile(undo_file);
    state = other.state;
    layer_array = other.layer_array;
    undo_position = other.undo_position;
    text = other.text;
    undo_file = other.undo_file;
    thumbnail_width = other.thumbnail_width;
    thumbnail_height = other.thumbnail_height;
    return *this;
}

TCustomUndoRedoState::~TCustomUndoRedoState()
{
    if (undo_file != 0)
        editor().releaseFile(undo_file);
}

const std::string& TCustomUndoRedoState::getTypeName() const
{
    static const std::string name = "TCustomUndoRedoState";
    return name;
}

void TCustomUndoRedoState::serialize(SessionStorage* storage)
{
    const bool loading = storage->isLoading();
    serializeValue(storage, "undo_position", undo_position);
    serializeValue(storage, "text", text);
    int file = undo_file;
    serializeValue(storage, "undo_file", file);
    // Loading moves the item's reference from the old file to the one read. An unchanged number
    // needs nothing, as its reference is already held.
    if (loading && file != undo_file) {
        editor().retainFile(file);
        if (undo_file != 0)
            editor().releaseFile(undo_file);
        undo_file = file;
    }
    serializeValue(storage, "thumbnail_width", thumbnail_width);
    serializeValue(storage, "thumbnail_height", thumbnail_height);
    // The state is read only if the session has one, so a handle left from before the load would
    // otherwise survive it.
    if (loading) {
        state.reset();
        layer_array.reset();
    }
    // A queue whose owner keeps no state has items without one.
    if (loading ? storage->hasRefObject("state") : static_cast<bool>(state))
        serializeRefObject(storage, "state", state);
    serializeRefObject(storage, "layer_array", layer_array);
}

// The queue's history.

int UndoRedoQueue::addHistoryState(const std::string& caption, bool withThumbnail)
{
    // A position has at most one name: asking again returns the known id and ignores the new
    // caption and thumbnail request.
    if (auto known = m_undoToId.find(m_position); known != m_undoToId.end())
        return known->second;
    PhotoEditor& document = editor();
    const int id = document.generateHistoryId();
    // An item made while there are no records is left out of this map. dropHistoryPositions finds
    // items through the map, so truncating the records does not remove that one, and
    // getCurrentHistoryId gives -1 at its position.
    if (!m_records.empty())
        m_undoToId[m_position] = id;

    int file = 0;
    int width = 0;
    int height = 0;
    if (withThumbnail) {
        const int W = document.getImageWidth();
        const int H = document.getImageHeight();
        if (W > 0 && H > 0) {
            // The longer side becomes 128 and the other is scaled with integer division: 4000 x
            // 3000 gives 128 x 96. A strip of 20000 x 100 gives a height of 0 and so gets no
            // picture.
            width = W > H ? kThumbnailSide : W * kThumbnailSide / H;
            height = W > H ? H * kThumbnailSide / W : kThumbnailSide;
        }
        if (width > 0 && height > 0) {
            std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * height * 4);
            // A step goes without its picture rather than not at all: a full
            // disk here must not stop a new photo's history from starting.
            try {
                if (document.renderRegionToBuffer(0, 0, width, height, pixels.data(), width, height, width * 4))
                    file = document.getUserInterface()->saveUndoData(pixels);
            } catch (const PhotoEditorError& error) {
                BRELVO_WARN("The thumbnail could not be stored: %s", error.what());
                file = 0;
            }
        }
        // File 0 means no thumbnail, whether the image was empty, a side rounded to 0, or
        // rendering or storing failed. The item is still added, with both sizes 0.
        if (file == 0) {
            BRELVO_WARN("Failed to save layers to thumbnail image!");
            width = height = 0;
        }
    }
    // try_emplace leaves an existing entry as it is, so an item already under this id has to go
    // first.
    m_idToUndo.erase(id);
    m_idToUndo.try_emplace(id, ref_ptr<PhotoEditorToolState>(newOwnerState()),
                           ref_ptr<PhotoEditorLayerArray>(cloneDocument()), m_position, caption, file, width, height);
    return id;
}

void UndoRedoQueue::goToHistoryState(int historyId)
{
    const TCustomUndoRedoState& item = historyItem(historyId);
    // The position moves only once the step's pixels are in: a jump that
    // throws on the way leaves the document and the current step together.
    if (item.layer_array) {
        // The action owns and deletes its target, so it gets a clone; the item keeps its layers
        // for later jumps.
        PhotoActionReshape reshape(item.layer_array->clone());
        reshape.perform(m_owner, 0.0, 1.0);
    } else {
        BRELVO_WARN("History item %d has no layers; the document stays", historyId);
    }
    // The records may have been cut since the item was made: position 5 with 3 records left
    // becomes 3.
    m_position = std::clamp(item.undo_position, 0, getRecordCount());
    if (m_owner) {
        std::unique_ptr<PhotoEditorToolState> copy(item.state ? item.state->clone() : nullptr);
        m_owner->setToolState(copy.get());
    }
    // The next commit compares the document with these snapshots. Left stale, they would make it
    // record the jump itself as a change.
    refreshSnapshots();
}

PhotoEditorLayerArray* UndoRedoQueue::cloneHistoryLayerArray(int historyId)
{
    // Without an item 0, id 0 stands for the start of the queue. Any other unknown id is fatal in
    // historyItem. The caller owns the returned array, which is null for an item without layers.
    if (historyId == 0 && !m_idToUndo.contains(0))
        return m_initialLayerArray ? m_initialLayerArray->clone() : cloneDocument();
    const TCustomUndoRedoState& item = historyItem(historyId);
    return item.layer_array ? item.layer_array->clone() : nullptr;
}

void UndoRedoQueue::getHistoryItem(int historyId, std::string& caption, std::vector<std::uint8_t>& thumbnail,
                                   int* width, int* height)
{
    const TCustomUndoRedoState& item = historyItem(historyId);
    caption = item.text;
    thumbnail.clear();
    *width = 0;
    *height = 0;
    if (item.undo_file == 0)
        return;
    std::optional<std::vector<std::uint8_t>> pixels = editor().getUserInterface()->loadUndoData(item.undo_file);
    // A thumbnail of 128 x 96 must have exactly 49152 bytes. On a missing file or another size the
    // caller still gets the caption, with an empty thumbnail and sizes of 0.
    const bool sane = item.thumbnail_width > 0 && item.thumbnail_height > 0;
    if (!pixels || !sane ||
        pixels->size() != static_cast<size_t>(item.thumbnail_width) * item.thumbnail_height * 4) {
        BRELVO_WARN("Failed to load thumbnail file!");
        return;
    }
    thumbnail = std::move(*pixels);
    *width = item.thumbnail_width;
    *height = item.thumbnail_height;
}

int UndoRedoQueue::getHistoryIdAt(int index) const
{
    if (index < 0 || index >= getHistoryCount())
        return -1;
    // Indexes follow the iteration order of m_idToUndo, as in getHistoryIndex, so they can shift
    // when items are added or dropped, while ids stay.
    return std::next(m_idToUndo.begin(), index)->first;
}

int UndoRedoQueue::getHistoryIndex(int historyId) const
{
    auto found = m_idToUndo.find(historyId);
    if (found == m_idToUndo.end())
        return -1;
    return static_cast<int>(std::distance(m_idToUndo.begin(), found));
}

int UndoRedoQueue::getCurrentHistoryId() const
{
    // A position between named points has no entry and gives -1.
    auto found = m_undoToId.find(m_position);
    return found == m_undoToId.end() ? -1 : found->second;
}

// An unknown id is fatal here; getHistoryIndex can test one first, as it returns -1. The reference
// is valid only until the item is erased from m_idToUndo.
const TCustomUndoRedoState& UndoRedoQueue::historyItem(int historyId) const
{
    auto found = m_idToUndo.find(historyId);
    if (found == m_idToUndo.end())
        base::fatal("Bad state_id argument (%d)!", historyId);
    return found->second;
}
