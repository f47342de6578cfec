#pragma once

#include "opengl/photoeditor/tools/desktop_images.h"
#include "opengl/photoeditor/tools/photo_editor_tool_common.h"

#include <memory>
#include <string>

/// The desktop tool's state: whether an additional undo is offered.
struct TDesktopState {
    bool aditional_undo = false;

    static const char* typeName() { return "TDesktopState"; }
    /// "aditional_undo"; false when absent.
    void serialize(SessionStorage* storage);
    bool operator==(const TDesktopState&) const = default;
};

/// The tool of the desktop, kept by the editor for the whole life of a
/// document: it holds the document's pictures, makes the current one the
/// editor's document, draws it, keeps its global editing history (the
/// history panel, undo and redo on the desktop, the history points tools
/// record), shows the original on request and adds pictures the shell hands
/// over. Runs with the GL context current.
class DesktopPhotoEditorTool final : public TPhotoEditorToolWithState<TDesktopState> {
public:
    DesktopPhotoEditorTool();
    ~DesktopPhotoEditorTool() override;

    static const std::string& staticTypeName();
    const std::string& getTypeName() const override { return staticTypeName(); }
    /// "parent", "images", "images_shift_y", "last_detached_image_index",
    /// "images_count", "change_layer_array_block_flag".
    void serialize(SessionStorage* storage) override;

    bool canActivate(PhotoEditor*) override { return true; }
    bool attach(PhotoEditor* editor) override;
    void detach(bool keepChanges) override;
    /// The desktop keeps its steps whenever it is left.
    void requireFilesToDropChanges() const override {}
    bool laysInChangesOnLeaving() const override { return true; }
    void onMemoryWarning() override;
    void onLayerArraySwapped() override;
    void undo(bool saveState) override;
    void redo(bool saveState) override;
    void commitToHistory(const std::string& caption, double from, double to) override;
    /// As `commitToHistory`, but a step whose undo data fail leaves the
    /// photo as it is: the change is drawn in it and its tool still holds it.
    void commitToHistoryKeepingChange(const std::string& caption, double from, double to);
    /// After a change whose undo data could not be written: the photo as
    /// its last history step left it (see `UndoRedoQueue::restoreLastCommit`).
    void restoreLastCommit() override;
    void updateUndoRedoState() override;
    void clearHistory() override;
    void commitChanges(double progressFrom, double progressTo) override;

    int getHistoryCount() override;
    bool getHistoryItem(int index, HistoryItem& item) override;
    int getCurrentHistoryIndex() override;
    bool revertToHistoryItem(int index) override;

    /// Makes the editor's document the current picture (the first one when there is none).
    void adoptDocument();
    /// Adds `image` as a new picture behind the others; the document stays.
    void addImage(const ImageSplit* image);
    using PhotoEditorToolCommon::showOriginal;
    /// Shows (or hides) the original through the editor's alternate layer array.
    void showOriginal(bool show, bool full);
    static void repeatLastRowIntoMargin(ImageSplit& small);
    void saveSmallOriginalImage(PhotoEditorImage* record);
    void selectImage(int index);
    /// Loads the swapped-out tiles of `array` that meet the drawing rectangle.
    void loadVisibleTextures(PhotoEditorLayerArray* array);

    PhotoEditorImageArray& getImages() { return *m_images; }
    /// The current picture's queue; null before the first picture.
    UndoRedoQueue* currentQueue() const;

protected:
    void drawImage(bool forLoupe) override;
    double onAction(PhotoEditorActionId id, double a, double b) override;

private:
    void commitStep(const std::string& caption, double from, double to, bool restoreOnFailure);
    PhotoEditorImage* makeRecord(PhotoEditorLayerArray* layers);
    void sendQueueState();

    std::unique_ptr<PhotoEditorImageArray> m_images;
    int m_imagesShiftY = 0;
    int m_lastDetachedImageIndex = -1;
    int m_imagesCount = 0;
    bool m_changeLayerArrayBlockFlag = false;
};

/// Registers the desktop tool with the tool factory (menu types 0 and 1)
/// and the creators of the desktop's saved classes with the serialise
/// factory. Safe to call more than once; the first call comes before any
/// session is read.
void registerToolCreators();
