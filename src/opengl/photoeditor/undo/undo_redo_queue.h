#pragma once

#include "opengl/photoeditor/ref_ptr.h"
#include "opengl/photoeditor/session/session_object.h"
#include "opengl/photoeditor/undo/photo_action.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class PhotoEditorLayerArray;
class PhotoEditorTool;
class PhotoEditorToolState;

/// One recorded difference: the action that takes it back and the one that
/// makes it again. The first record of a step is its check point.
class UndoRedoRecord final : public SessionObject {
public:
    UndoRedoRecord() = default;
    /// Takes ownership of both actions.
    UndoRedoRecord(PhotoAction* undoAction, PhotoAction* redoAction, bool isCheckPoint, bool marksOnly = false);

    const std::string& getTypeName() const override;
    /// "is_check_point", "undo_action", "redo_action", and "marks_only"
    /// when set (absent, as in sessions written before it, reads false).
    void serialize(SessionStorage* storage) override;

    PhotoAction* undoAction() const { return m_undoAction.get(); }
    PhotoAction* redoAction() const { return m_redoAction.get(); }
    bool isCheckPoint() const { return m_isCheckPoint; }
    /// The record's step changed only the owner's marks in the alpha
    /// channel of the tiles, and the owner's state: not a colour.
    bool isMarksOnly() const { return m_marksOnly; }

private:
    std::unique_ptr<PhotoAction> m_undoAction;
    std::unique_ptr<PhotoAction> m_redoAction;
    bool m_isCheckPoint = false;
    bool m_marksOnly = false;
};

/// A named point of a queue to which the document can jump: the queue
/// position, copies of the layer array and of the owner's state there, a
/// caption and a thumbnail kept as an undo data file (raw RGBA rows, no
/// header). Holds one reference on that file.
class TCustomUndoRedoState final : public SessionObject {
public:
    TCustomUndoRedoState() = default;
    /// Retains `undoFile`.
    TCustomUndoRedoState(ref_ptr<PhotoEditorToolState> state, ref_ptr<PhotoEditorLayerArray> layerArray,
                         int undoPosition, std::string text, int undoFile, int thumbnailWidth, int thumbnailHeight);
    TCustomUndoRedoState(const TCustomUndoRedoState& other);
    TCustomUndoRedoState& operator=(const TCustomUndoRedoState& other);
    ~TCustomUndoRedoState() override;

    const std::string& getTypeName() const override;
    void serialize(SessionStorage* storage) override;

    ref_ptr<PhotoEditorToolState> state;
    ref_ptr<PhotoEditorLayerArray> layer_array;
    int undo_position = -1;
    std::string text;
    int undo_file = 0;
    int thumbnail_width = 0;
    int thumbnail_height = 0;
};

/// The undo and redo history of one tool (for the desktop tool, of one
/// document image: the global editing history).
///
/// The queue does not record edits while they happen. A commit compares the
/// document and the owner's state with the snapshot taken after the previous
/// commit and turns every difference into a record; tiles are compared by
/// their undo file ids. Undo and redo move by whole steps.
///
/// No lock of its own: every operation needs the GL context current on the
/// calling thread. Broken preconditions (a layer whose tiled geometry changed
/// between commits, an unknown history id) stop the process;
/// `PhotoEditorError`s of texture loading pass through, records already
/// added staying.
class UndoRedoQueue final : public SessionObject {
public:
    UndoRedoQueue();
    ~UndoRedoQueue() override;
    UndoRedoQueue(const UndoRedoQueue&) = delete;
    UndoRedoQueue& operator=(const UndoRedoQueue&) = delete;

    const std::string& getTypeName() const override;
    /// "Index", "Records", "id_to_undo", "undo_to_id", then the four snapshots.
    void serialize(SessionStorage* storage) override;

    /// Sets the owner, takes a snapshot and clears the records.
    void start(PhotoEditorTool* owner);
    void takeSnapshot();
    void clear(int first);
    /// Deletes records first…last and the history items taken in that range.
    void truncate(int first, int last);
    /// Records the differences since the last snapshot as one step; tiles
    /// are saved to files with progress from→to (no progress when to = 0).
    /// With `marksOnly` the owner says that since the last commit it drew
    /// only its marks into the tiles' alpha; the step is kept as such unless
    /// an earlier commit failed, whose change this step then holds too.
    void commit(double progressFrom, double progressTo, bool marksOnly = false);
    /// Puts the document's layers back as the last commit left them, after
    /// a change that could not be committed: tiles written since take their
    /// committed files and pixels again, in place, so tools keep their
    /// tiled images. Records and the owner's state are untouched.
    void restoreLastCommit();
    /// A step that does not fit the document is refused with the document
    /// as it was (`PEDamagedSessionError`). So is a step whose undo file has
    /// gone (`PEMissingDataError`), unless every step up to it changed only
    /// the owner's marks and each tile whose file has gone was unmarked
    /// before it (no earlier step changed it): that tile has the colours
    /// shown and no mark, so the owner clears its marks in place.
    void undo();
    void redo();
    /// The document and the owner's state as when the queue was started; no
    /// records. When a file of the start has gone, the steps still made are
    /// taken back from their own files, or, when they changed only the
    /// owner's marks, by the owner clearing its marks in place.
    void revertToInitialState();
    /// Bytes of undo files the records keep beyond those of the current document.
    std::int64_t getUndoDataSize();

    /// Takes the position to the end of the records without performing any.
    void moveToEnd() { m_position = getRecordCount(); }
    bool canUndo() const { return m_position > 0; }
    bool canRedo() const { return m_position < static_cast<int>(m_records.size()); }
    int getPosition() const { return m_position; }
    int getRecordCount() const { return static_cast<int>(m_records.size()); }
    const UndoRedoRecord* getRecord(int index) const { return m_records.at(index).get(); }
    PhotoEditorTool* getOwner() const { return m_owner; }

    // History items.
    /// The id of the item at the current position, a new one when there is none.
    int addHistoryState(const std::string& caption, bool withThumbnail);
    void goToHistoryState(int historyId);
    /// A new clone of the item's layer array (id 0: the initial one), owned by the caller.
    [[nodiscard]] PhotoEditorLayerArray* cloneHistoryLayerArray(int historyId);
    /// The caption, and the thumbnail's RGBA rows (empty, 0 × 0, when there is none).
    void getHistoryItem(int historyId, std::string& caption, std::vector<std::uint8_t>& thumbnail, int* width,
                        int* height);
    int getHistoryCount() const { return static_cast<int>(m_idToUndo.size()); }
    int getHistoryIdAt(int index) const;
    int getHistoryIndex(int historyId) const;
    int getCurrentHistoryId() const;
    const std::map<int, int>& undoToId() const { return m_undoToId; }

    /// What a queue read from a session names that cannot be, as a sentence
    /// for the log; empty when every record, history item and snapshot fits
    /// the layers, tiles and owner it acts on. Undo, redo and history jumps
    /// of a queue that passes never meet a broken precondition. Its undo
    /// files are not looked for here: the document's own are the layers',
    /// and one that reaches a step whose file has gone throws
    /// `PEMissingDataError` with the document left as it was.
    [[nodiscard]] std::string findDamage() const;
    /// Throws `PEMissingDataError`, changing nothing, when a file that
    /// `revertToInitialState` reads is neither loaded nor on disk: the tool
    /// that would drop its changes stays as it is. Nothing is read when
    /// every step is undone, and only the undo files of the steps still
    /// made when a file of the start has gone; none when those changed only
    /// the owner's marks.
    void requireInitialStateFiles() const;

private:
    void addRecord(PhotoAction* undoAction, PhotoAction* redoAction, bool& first, bool marksOnly);
    /// Throws `PEMissingDataError`, changing nothing, when a file that the
    /// undo (or redo) actions of records first…end-1 read is neither loaded
    /// nor on disk.
    void requireStepFiles(int first, int end, bool undoing) const;
    /// Throws `PEDamagedSessionError`, changing nothing, when an action of
    /// records first…end-1, taken in the order undo (or redo) takes them,
    /// names a layer, layer id or tile that the document it would act on
    /// does not have, or the state of another tool: records read from a
    /// damaged session that the check on loading could not tell apart.
    void requireStepFits(int first, int end, bool undoing) const;
    std::set<int> stepFiles(int first, int end, bool undoing) const;
    /// Whether records first…end-1 changed only the owner's marks.
    bool marksOnly(int first, int end) const;
    /// Whether records first…end-1 can be undone by the owner clearing its
    /// marks in place: marks only from the start, a file of theirs gone, and
    /// every tile whose file has gone untouched by the records before them.
    bool undoesByClearingMarks(int first, int end) const;
    /// Performs an undo action of a marks-only step; a tile whose file has
    /// gone has the owner's marks cleared where it lies instead.
    void takeBackMarks(PhotoAction& action);
    static void requireFiles(const std::set<int>& files);
    /// Whether every file in `files` is loaded or on disk.
    static bool hasFiles(const std::set<int>& files);
    /// Whether every file of the start's layers is loaded or on disk.
    bool hasInitialFiles() const;
    void dropHistoryPositions(int first, int last);
    void refreshSnapshots();
    PhotoEditorToolState* newOwnerState() const;
    static PhotoEditorLayerArray* cloneDocument();
    const TCustomUndoRedoState& historyItem(int historyId) const;

    std::vector<std::unique_ptr<UndoRedoRecord>> m_records;
    int m_position = 0;
    /// False from the start of a commit until it has recorded its step.
    bool m_lastCommitWhole = true;
    std::map<int, TCustomUndoRedoState> m_idToUndo;
    std::map<int, int> m_undoToId;
    PhotoEditorTool* m_owner = nullptr;
    ref_ptr<PhotoEditorToolState> m_oldState;
    ref_ptr<PhotoEditorLayerArray> m_oldLayerArray;
    ref_ptr<PhotoEditorToolState> m_initialState;
    ref_ptr<PhotoEditorLayerArray> m_initialLayerArray;
};
