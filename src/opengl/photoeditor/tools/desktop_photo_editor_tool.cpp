/*
 * Runs the editor's desktop: it holds one record per picture, keeps the current record in step
 * with the layer array the editor shows, and routes undo, redo and history calls to that record's
 * queue. Attaching adopts the editor's document, making a first record with a reduced copy of the
 * original when there is none. Other pictures are worked on by swapping their layer arrays into
 * the editor, and a block flag, while set, stops the swap callback from rewriting the current
 * record. Showing the original puts a temporary array in the editor's alternate slot. The last
 * function registers the tools and the session types.
 */
#include "opengl/photoeditor/tools/desktop_photo_editor_tool.h"
#include "opengl/photoeditor/tools/borders/borders_photo_editor_tool.h"
#include "opengl/photoeditor/tools/brushes/brushes_photo_editor_tool.h"
#include "opengl/photoeditor/tools/clonestamp/clonestamp_photo_editor_tool.h"
#include "opengl/photoeditor/tools/moveme/moveme_photo_editor_tool.h"
#include "opengl/photoeditor/tools/textures/textures_photo_editor_tool.h"
#include "opengl/photoeditor/tools/effects/effects_photo_editor_tool.h"
#include "opengl/photoeditor/tools/adjust/adjust_photo_editor_tool.h"
#include "opengl/photoeditor/tools/magiccrop/magic_crop_photo_editor_tool.h"
#include "opengl/photoeditor/tools/retouch/retouch_photo_editor_tool.h"

#include "base/log.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/session/serialize_factory.h"
#include "opengl/photoeditor/session/session_storage.h"
#include "opengl/photoeditor/textures_renderer.h"
#include "opengl/photoeditor/tools/first_screen_photo_editor_tool.h"
#include "opengl/photoeditor/tools/photo_editor_tool_for_main_menu.h"
#include "opengl/photoeditor/tools/tool_factory.h"
#include "opengl/photoeditor/tools/tool_state_records.h"

#include <cmath>
#include <mutex>

namespace {

/// Program setting 4: the history is kept.
constexpr int kSettingHistoryEnabled = 4;
/// The original is drawn from the full picture once the small copy would be enlarged more than this.
constexpr double kSmallOriginalMaxEnlargement = 2.5;

}  // namespace

void TDesktopState::serialize(SessionStorage* storage)
{
    if (storage->isLoading())
        aditional_undo = false;
    serializeValue(storage, "aditional_undo", aditional_undo);
}

DesktopPhotoEditorTool::DesktopPhotoEditorTool() : m_images(std::make_unique<PhotoEditorImageArrayImpl>()) {}

DesktopPhotoEditorTool::~DesktopPhotoEditorTool()
{
    // The current picture's layers are the editor's document now.
    if (m_images->getCount() > 0) {
        // Taking the current record out and clearing `layers` keeps its destructor from deleting
        // an array the editor still uses. The records left behind still own theirs and delete
        // them.
        std::unique_ptr<PhotoEditorImage> current(m_images->removeImage(m_images->getCurrentImageIndex()));
        current->layers = nullptr;
    }
    m_images.reset();
}

const std::string& DesktopPhotoEditorTool::staticTypeName()
{
    static const std::string name = "DesktopPhotoEditorTool";
    return name;
}

void DesktopPhotoEditorTool::serialize(SessionStorage* storage)
{
    SerializeSelector<PhotoEditorToolCommon> parent(this);
    storage->serializeObject3("parent", &parent, true);
    if (storage->isLoading()) {
        const PhotoEditorImage::LoadingFor owner(this);
        PhotoEditorImageArray* raw = nullptr;
        creator<PhotoEditorImageArray*> store(&raw);
        storage->serializeCompound("images", nullptr, &store);
        // A read that yields nothing leaves the present array in place; the other methods use
        // `m_images` without testing it for null.
        if (raw)
            m_images.reset(raw);
    } else {
        PhotoEditorImageArray* raw = m_images.get();
        creator<PhotoEditorImageArray*> store(&raw, CreatorOwnership::KShared);
        storage->serializeCompound("images", raw, &store);
    }
    serializeValue(storage, "images_shift_y", m_imagesShiftY);
    serializeValue(storage, "last_detached_image_index", m_lastDetachedImageIndex);
    serializeValue(storage, "images_count", m_imagesCount);
    serializeValue(storage, "change_layer_array_block_flag", m_changeLayerArrayBlockFlag);
}

// The pointer is borrowed from the current record and goes stale when that record is destroyed, so
// callers fetch it anew each time. Null when there are no pictures.
UndoRedoQueue* DesktopPhotoEditorTool::currentQueue() const
{
    PhotoEditorImage* current = m_images->getCurrentImage();
    return current ? current->undo_redo.get() : nullptr;
}

void DesktopPhotoEditorTool::sendQueueState()
{
    if (UndoRedoQueue* queue = currentQueue())
        m_userInterface->setUndoRedoEnabled(queue->canUndo(), queue->canRedo());
    else
        m_userInterface->setUndoRedoEnabled(false, false);
}

// Lifecycle.

bool DesktopPhotoEditorTool::attach(PhotoEditor* editor)
{
    if (editor != m_editor)
        base::fatal("Cannot attach tool to different hosts.");
    PhotoEditorToolCommon::attach(editor);
    adoptDocument();
    if (currentQueue())
        sendQueueState();
    return true;
}

// The argument is ignored: leaving the desktop always counts as keeping the changes.
void DesktopPhotoEditorTool::detach(bool) { PhotoEditorToolCommon::detach(true); }

void DesktopPhotoEditorTool::onMemoryWarning()
{
    // The original on screen may be drawn from these very tiles. At other times they can go,
    // because `showOriginal` reads them back from file when it finds the first texture missing.
    if (m_showingOriginal)
        return;
    if (PhotoEditorImage* current = m_images->getCurrentImage(); current && current->small_orig_image)
        current->small_orig_image->unloadTextures();
}

void DesktopPhotoEditorTool::onLayerArraySwapped()
{
    // While the flag is set the editor may hold another picture's array for a moment; recording it
    // here would give the current record the wrong layers.
    if (!m_changeLayerArrayBlockFlag)
        if (PhotoEditorImage* current = m_images->getCurrentImage())
            current->layers = m_editor->getLayerArray();
    PhotoEditorToolCommon::onLayerArraySwapped();
}

PhotoEditorImage* DesktopPhotoEditorTool::makeRecord(PhotoEditorLayerArray* layers)
{
    // `m_imagesCount` only grows and is saved with the session, so an id is not handed out again
    // after its picture is removed. The caller owns the record until `insertImage` takes it.
    auto* record = new PhotoEditorImage(m_imagesCount++, layers, new UndoRedoQueue());
    record->undo_redo->start(this);
    return record;
}

void DesktopPhotoEditorTool::adoptDocument()
{
    PhotoEditorLayerArray* array = m_editor->getLayerArray();
    if (!array)
        return;
    // A record already exists, as after a session load: only its pointer is brought up to date, so
    // its history and small original stay.
    if (PhotoEditorImage* current = m_images->getCurrentImage()) {
        current->layers = array;
        return;
    }
    if (array->getCount() == 0)
        return;
    PhotoEditorImage* record = makeRecord(array);
    saveSmallOriginalImage(record);
    // The list is empty here, so the insertion itself makes this record the current one.
    m_images->insertImage(record, m_images->getCount());
    selectImage(m_images->indexOfImage(record));
    commitChanges(0, 0);
    // Added before any edit is committed, so this picture's history begins with the photo as
    // adopted; `showOriginal` later clones the layers of entry 0.
    record->undo_redo->addHistoryState("Original", true);
}

void DesktopPhotoEditorTool::addImage(const ImageSplit* image)
{
    if (!image)
        return;
    ImageSplitLayer* layer = ImageSplitLayer::create(*image);
    if (!layer)
        return;
    PhotoEditorLayerArray* array = new PhotoEditorLayerArrayImpl();
    array->setCanvasSize(image->m_image_width, image->m_image_height);
    array->insertLayer(layer, 0);

    m_changeLayerArrayBlockFlag = true;
    PhotoEditorLayerArray* swapped = array;
    // The new array goes into the editor because `saveSmallOriginalImage` reads the editor's
    // current layer for pictures that need no reduction. The call leaves the former array in
    // `swapped`, and the second call below puts it back.
    m_editor->swapLayerArray(swapped, false);
    PhotoEditorImage* record = makeRecord(array);
    saveSmallOriginalImage(record);
    m_images->insertImage(record, m_images->getCount());
    m_editor->swapLayerArray(swapped, false);
    m_changeLayerArrayBlockFlag = false;
}

void DesktopPhotoEditorTool::selectImage(int index)
{
    if (index == m_images->getCurrentImageIndex())
        return;
    m_images->setCurrentImageIndex(index);
    PhotoEditorImage* current = m_images->getCurrentImage();
    if (current && current->layers != m_editor->getLayerArray()) {
        // The array the editor held belongs to its own record.
        PhotoEditorLayerArray* array = current->layers;
        m_changeLayerArrayBlockFlag = true;
        // The swap writes the outgoing array into its argument, so a local copy is passed: handing
        // over `current->layers` itself would leave this record pointing at the other picture's
        // layers.
        m_editor->swapLayerArray(array, false);
        m_changeLayerArrayBlockFlag = false;
    }
    UndoRedoQueue* queue = currentQueue();
    if (!queue) {
        m_userInterface->setUndoRedoEnabled(false, false);
        return;
    }
    m_userInterface->setUndoRedoEnabled(queue->canUndo(), queue->canRedo());
    if (queue->getHistoryCount() == 0)
        commitChanges(0, 0);
    m_userInterface->performUIAction(PhotoEditorActionId::KRefreshHistory, 0, 0);
}

void DesktopPhotoEditorTool::repeatLastRowIntoMargin(ImageSplit& small)
{
    // The reduced picture ends inside its last row of tiles; the row below it
    // takes the picture's last row, so that sampling at the edge sees no
    // rendering leftovers.
    const int width = small.m_image_width;
    const int height = small.m_image_height;
    if (width < 1 || height < 1 || height >= small.m_reserved_height)
        return;
    // One row at four bytes a pixel. For a height of 1534 it is read from row 1533 and written to
    // row 1534.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
    small.readRect(row.data(), 0, height - 1, width, 1, 0, false);
    small.writeRect(row.data(), 0, height, width, 1, 0, false, nullptr, false);
}

void DesktopPhotoEditorTool::saveSmallOriginalImage(PhotoEditorImage* record)
{
    if (!record || !record->layers)
        return;
    const double answer = m_userInterface->performUIAction(PhotoEditorActionId::KGetSmallOriginalSideLimit, 0, 0);
    const int limit = answer == kActionNotTaken || answer <= 0 ? 2045 : static_cast<int>(answer);
    const int W = record->layers->getCanvasWidth();
    const int H = record->layers->getCanvasHeight();
    std::unique_ptr<ImageSplit> small;
    // A picture within the limit on both sides is not rendered: the current layer's image is taken
    // as it is. That layer comes from the editor, not from `record->layers`, so the record's array
    // has to be the editor's one at this point.
    if (W <= limit && H <= limit) {
        PhotoEditorLayer* layer = m_editor->getLayerArray()->getCurrentLayer();
        const ImageSplit* source = layer ? layer->getImageSplit() : nullptr;
        if (!source) {
            BRELVO_WARN("Cannot save small original image. Bad image!");
            return;
        }
        small = std::make_unique<ImageSplit>();
        small->assign(*source);
    } else {
        // The longer side gets the limit and the other keeps the proportion: 4000 × 3000 with 2045
        // gives 2045 × 1534 (1533.75 rounded), and 3000 × 4000 gives 1534 × 2045. A square takes
        // the second branch and becomes limit × limit.
        const int width = W > H ? limit : static_cast<int>(std::roundf(static_cast<float>(limit) * W / H));
        const int height = W > H ? static_cast<int>(std::roundf(static_cast<float>(limit) * H / W)) : limit;
        small = std::make_unique<ImageSplit>(width, height, ImageSplit::kTileSide);
        m_changeLayerArrayBlockFlag = true;
        PhotoEditorLayerArray* array = record->layers;
        // Rendering works on the editor's own array, so a record that is not on screen is swapped
        // in for the render. It is swapped out before the result is tested, so that a failed
        // render still restores the document.
        const bool same = array == m_editor->getLayerArray();
        if (!same)
            m_editor->swapLayerArray(array, false);
        const bool rendered = m_editor->renderLayersToImageSplit(0, 0, W, H, small.get());
        if (!same)
            m_editor->swapLayerArray(array, false);
        m_changeLayerArrayBlockFlag = false;
        if (!rendered) {
            BRELVO_WARN("Cannot save small original image!");
            small->releaseAll();
            return;
        }
        repeatLastRowIntoMargin(*small);
    }
    // Written to files first: the textures can be unloaded below because the tiles can be read
    // back from there.
    small->saveAllTilesToFiles(0, 0);
    const double unload = m_userInterface->performUIAction(PhotoEditorActionId::KGetSmallOriginalUnloadFlag, 0, 0);
    if (unload != 0 && unload != kActionNotTaken)
        small->unloadTextures();
    if (record->small_orig_image)
        record->small_orig_image->releaseAll();
    record->small_orig_image = std::move(small);
    record->orig_width = W;
    record->orig_height = H;
}

// Builds the array to show, then exchanges it with the editor's alternate one. When hiding, the
// array is null and the exchange takes the shown original back out.
void DesktopPhotoEditorTool::showOriginal(bool show, bool full)
{
    std::unique_ptr<PhotoEditorLayerArray> result;
    PhotoEditorImage* current = show ? m_images->getCurrentImage() : nullptr;
    if (current && current->undo_redo) {
        // The image scale is fixed point with 65536 as 1:1, so a width of 4000 at 32768 is 2000 on
        // screen. The product is taken in 64 bits because 40000 × 65536 no longer fits a 32-bit
        // int.
        const int onScreen = static_cast<int>(static_cast<std::int64_t>(current->orig_width) *
                                              m_editor->getImageScale() / 65536);
        ImageSplit* small = current->small_orig_image.get();
        const double answer = m_userInterface->performUIAction(PhotoEditorActionId::KGetSmallOriginalUnloadFlag, 0, 0);
        const bool unloadSmall = answer != 0 && answer != kActionNotTaken;
        // The first step's own tiles; one that cannot be read throws, and
        // then nothing is swapped: the photo stays on screen as it is.
        const auto wholeOriginal = [&] {
            std::unique_ptr<PhotoEditorLayerArray> array(current->undo_redo->cloneHistoryLayerArray(0));
            try {
                loadVisibleTextures(array.get());
            } catch (...) {
                array->clear();
                throw;
            }
            return array;
        };
        bool smallRead = false;
        // A small copy 2045 wide serves up to 2045 × 2.5 = 5112.5 screen pixels; at 5113 the first
        // history step is used instead. `full` asks for that step at once.
        if (!full && small && small->m_image_width * kSmallOriginalMaxEnlargement >= onScreen) {
            try {
                if (small->m_texture_arr[0] == 0)
                    small->loadMissingTextures(0, 0);
                smallRead = true;
            } catch (const PhotoEditorError& error) {
                // The small copy's file has gone or was cut short: the
                // original is drawn from the first step instead.
                BRELVO_WARN("The small copy of the original could not be read: %s", error.what());
                small->unloadTextures();
            }
        }
        if (!smallRead) {
            // The small copy is not needed on this path, so its textures are let go before the
            // tiles of the full picture are loaded.
            if (!unloadSmall && small)
                small->unloadTextures();
            result = wholeOriginal();
        } else {
            result = std::make_unique<PhotoEditorLayerArrayImpl>();
            ImageSplitLayer* layer = ImageSplitLayer::create(*small);
            result->setCanvasSize(current->orig_width, current->orig_height);
            result->insertLayer(layer, 0);
            // Each axis has its own factor, because rounding the reduced size shifts the
            // proportion slightly: 4000 / 2045 is 1.9560 and 3000 / 1534 is 1.9557.
            layer->transformBy(0, 0, 0, 0, 0, static_cast<float>(current->orig_width) / small->m_image_width,
                               static_cast<float>(current->orig_height) / small->m_image_height);
            if (unloadSmall)
                small->unloadTextures();
        }
    }
    // Ownership passes to the editor with the swap, which leaves the former alternate array in
    // this variable for clearing and deletion.
    PhotoEditorLayerArray* alternate = result.release();
    m_editor->swapAlternateLayerArray(alternate);
    if (alternate) {
        alternate->clear();
        delete alternate;
    }
    PhotoEditorToolCommon::showOriginal(show);
}

// Loads just the tiles that meet the viewport, so showing a large original zoomed in does not read
// the files of its hidden parts.
void DesktopPhotoEditorTool::loadVisibleTextures(PhotoEditorLayerArray* array)
{
    if (!array)
        return;
    const float left = m_editor->getViewportLeft();
    const float top = m_editor->getViewportTop();
    const float right = left + m_editor->getViewportWidth();
    const float bottom = top + m_editor->getViewportHeight();
    for (int i = 0; i < array->getCount(); ++i) {
        PhotoEditorLayer* layer = array->getLayer(i);
        ImageSplit* split = layer->getImageSplit();
        if (!split)
            continue;
        const int S = split->m_tex_size;
        // Neighbouring tiles share one pixel column or row, so they start S - 1 apart: for S = 256
        // at 0, 255, 510.
        const int m = S - 1;
        for (int r = 0; r < split->m_num_h; ++r)
            for (int c = 0; c < split->m_num_w; ++c) {
                const int k = c + r * split->m_num_w;
                if (split->m_texture_arr[k] != 0 || split->m_texture_presave_index[k] == 0)
                    continue;
                const ViewPoint a = m_editor->layerToScreen(layer, c * m, r * m);
                const ViewPoint b = m_editor->layerToScreen(layer, c * m + S - 1, r * m + S - 1);
                // Min and max are taken because a mirrored layer can put the far corner left of or
                // above the near one. A tile that just touches the viewport's edge counts as
                // visible.
                const bool meetsX = std::max(a.x, b.x) >= left && std::min(a.x, b.x) <= right;
                const bool meetsY = std::max(a.y, b.y) >= top && std::min(a.y, b.y) <= bottom;
                if (meetsX && meetsY)
                    split->m_texture_arr[k] = m_editor->loadSquareTextureFromFile(split->m_texture_presave_index[k], S);
            }
    }
}

// History.

void DesktopPhotoEditorTool::undo(bool)
{
    if (UndoRedoQueue* queue = currentQueue()) {
        queue->undo();
        sendQueueState();
        setNeedsRedraw();
        return;
    }
    m_userInterface->setUndoRedoEnabled(false, false);
}

void DesktopPhotoEditorTool::redo(bool)
{
    if (UndoRedoQueue* queue = currentQueue()) {
        queue->redo();
        sendQueueState();
        setNeedsRedraw();
        return;
    }
    m_userInterface->setUndoRedoEnabled(false, false);
}

void DesktopPhotoEditorTool::commitToHistory(const std::string& caption, double from, double to)
{
    commitStep(caption, from, to, true);
}

void DesktopPhotoEditorTool::commitToHistoryKeepingChange(const std::string& caption, double from, double to)
{
    commitStep(caption, from, to, false);
}

void DesktopPhotoEditorTool::commitStep(const std::string& caption, double from, double to, bool restoreOnFailure)
{
    UndoRedoQueue* queue = currentQueue();
    if (queue && m_userInterface && programSetting(kSettingHistoryEnabled)) {
        // The global history never discards steps: a new point goes behind all of them.
        queue->moveToEnd();
        try {
            queue->commit(from, to);
        } catch (const PhotoEditorError&) {
            // No step holds the change: the photo must not show it either,
            // unless the tool that drew it there still holds it.
            if (restoreOnFailure)
                queue->restoreLastCommit();
            // Passed on to the caller, so neither the history entry nor the session is written for
            // a failed step.
            throw;
        }
        queue->addHistoryState(caption, true);
    } else {
        // With no step to hold the pixels, the tiles of every layer that has an image are written
        // to files directly, before the interface is told that the data is written.
        PhotoEditorLayerArray* array = m_editor->getLayerArray();
        for (int i = 0; i < array->getCount(); ++i)
            if (ImageSplit* split = array->getLayer(i)->getImageSplit())
                split->saveAllTilesToFiles(0, 0);
        m_userInterface->confirmUndoDataWritten();
    }
    m_editor->saveSession();
}

void DesktopPhotoEditorTool::restoreLastCommit()
{
    UndoRedoQueue* queue = currentQueue();
    // Without a history the queue keeps no snapshot of the last step.
    if (queue && programSetting(kSettingHistoryEnabled))
        queue->restoreLastCommit();
}

void DesktopPhotoEditorTool::updateUndoRedoState()
{
    if (!currentQueue()) {
        m_userInterface->setUndoRedoEnabled(false, false);
        return;
    }
    sendQueueState();
    m_editor->performAction(PhotoEditorActionId::KSetResetButtonVisibility, 0, 1);
    if (PhotoEditorGLMenu* mainMenu = m_editor->getMainMenu())
        mainMenu->performAction(static_cast<int>(PhotoEditorActionId::KSetApplyButtonVisibility), 0, 1);
}

void DesktopPhotoEditorTool::clearHistory()
{
    if (UndoRedoQueue* queue = currentQueue()) {
        queue->clear(0);
        m_editor->saveSession();
    }
}

// Adds no step; it just refreshes the undo and redo buttons. Steps are made by `commitStep`.
void DesktopPhotoEditorTool::commitChanges(double, double) { sendQueueState(); }

int DesktopPhotoEditorTool::getHistoryCount()
{
    UndoRedoQueue* queue = currentQueue();
    return queue ? queue->getHistoryCount() : 0;
}

bool DesktopPhotoEditorTool::getHistoryItem(int index, HistoryItem& item)
{
    UndoRedoQueue* queue = currentQueue();
    // Callers count positions while the queue names steps by id. A missing queue and an id below 0
    // end in the same test, so `queue` is not null past it.
    const int id = queue ? queue->getHistoryIdAt(index) : -1;
    if (id < 0)
        return false;
    queue->getHistoryItem(id, item.caption, item.thumbnail, &item.width, &item.height);
    return true;
}

int DesktopPhotoEditorTool::getCurrentHistoryIndex()
{
    UndoRedoQueue* queue = currentQueue();
    const int id = queue ? queue->getCurrentHistoryId() : -1;
    return id < 0 ? -1 : queue->getHistoryIndex(id);
}

bool DesktopPhotoEditorTool::revertToHistoryItem(int index)
{
    UndoRedoQueue* queue = currentQueue();
    const int id = queue ? queue->getHistoryIdAt(index) : -1;
    if (id < 0)
        return false;
    queue->goToHistoryState(id);
    setNeedsRedraw();
    sendQueueState();
    return true;
}

// Drawing and actions.

void DesktopPhotoEditorTool::drawImage(bool)
{
    m_editor->applyImageTransform();
    PhotoEditorLayerArray* array = m_showingOriginal && m_editor->getAlternateLayerArray()
                                       ? m_editor->getAlternateLayerArray()
                                       : m_editor->getLayerArray();
    TexturesRenderer::drawLayers(*array);
    MyGL::popMatrix();
}

double DesktopPhotoEditorTool::onAction(PhotoEditorActionId id, double a, double b)
{
    switch (id) {
    case PhotoEditorActionId::KGetUndoDataSize: {
        UndoRedoQueue* queue = currentQueue();
        return queue ? static_cast<double>(queue->getUndoDataSize()) : 0.0;
    }
    case PhotoEditorActionId::KShowOriginal:
        showOriginal(a != 0, b != 0);
        return 0;
    // A double holds integers exactly up to 2^53, so an address below that arrives unchanged.
    case PhotoEditorActionId::KAddImage:
        // The shell hands the picture's address through the action channel.
        addImage(reinterpret_cast<const ImageSplit*>(static_cast<std::uintptr_t>(a)));
        return 0;
    default:
        return 0;
    }
}

// Registration.

void registerToolCreators()
{
    static std::once_flag once;
    // Runs once per process, even if the function is called again or from several threads. The
    // tool registrations after it are outside the guard and run on every call.
    std::call_once(once, [] {
        BrelvoToolFactory& tools = BrelvoToolFactory::instance();
        tools.registerTool(PhotoEditorMenuType::KDesktop, [] { return std::make_unique<DesktopPhotoEditorTool>(); });
        tools.registerTool(PhotoEditorMenuType::KFirstScreen,
                           [] { return std::make_unique<FirstScreenPhotoEditorTool>(); });
        tools.registerMainMenuTool([] { return std::make_unique<PhotoEditorToolForMainMenu>(); });
        // The tool factory makes tools by menu type; this one supplies objects when a session is
        // read, so a new record type saved by the desktop needs an entry here.
        SerializeFactory* factory = SerializeFactoryImpl::instance();
        factory->registerFactory(std::make_unique<PhotoEditorToolCreator<DesktopPhotoEditorTool>>());
        factory->registerFactory(std::make_unique<PhotoEditorToolCreator<FirstScreenPhotoEditorTool>>());
        factory->registerFactory(std::make_unique<PhotoEditorToolStateCreator<TDesktopState>>());
        // The states of tools that are made elsewhere, so that their undo steps read back.
        factory->registerFactory(std::make_unique<PhotoEditorToolStateCreator<TClonestampState>>());
        factory->registerFactory(std::make_unique<PhotoEditorToolStateCreator<TCropState>>());
        factory->registerFactory(std::make_unique<PhotoEditorToolStateCreator<TBorderState>>());
        factory->registerFactory(std::make_unique<SessionObjectCreator<PhotoEditorImage>>());
        factory->registerFactory(std::make_unique<SessionObjectCreator<PhotoEditorImageArrayImpl>>());
    });
    registerRetouchTool();
    registerAdjustTool();
    registerClonestampTool();
    registerBrushesTool();
    registerBordersTool();
    registerMoveMeTool();
    registerTexturesTool();
    registerEffectsTool();
    registerMagicCropTool();
}
