/*
 * Keeps the document's pictures as records, each pairing a layer array with its own undo queue and
 * a reduced copy of the original, and reads and writes them with the session. The array class owns
 * the records and tracks the current one by index, which has to shift when records are inserted or
 * removed. Layers are held more loosely: the current record points at the array the editor shows,
 * so that pointer is cleared before such a record is destroyed ahead of the document. A per-thread
 * pointer, set by `LoadingFor` around a read, tells new queues which desktop tool they serve.
 */
#include "opengl/photoeditor/tools/desktop_images.h"

#include "base/log.h"
#include <algorithm>
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/session/session_storage.h"
#include "opengl/photoeditor/undo/undo_redo_queue.h"

// Records.

namespace {

/// The desktop tool whose images this thread reads; see `PhotoEditorImage::LoadingFor`.
thread_local PhotoEditorTool* loadingDesktop = nullptr;

}  // namespace

PhotoEditorImage::LoadingFor::LoadingFor(PhotoEditorTool* desktop) : m_previous(loadingDesktop)
{
    loadingDesktop = desktop;
}

PhotoEditorImage::LoadingFor::~LoadingFor() { loadingDesktop = m_previous; }

PhotoEditorImage::PhotoEditorImage() = default;

PhotoEditorImage::PhotoEditorImage(int id_, PhotoEditorLayerArray* layers_, UndoRedoQueue* queue)
    : id(id_), layers(layers_), undo_redo(queue)
{
}

PhotoEditorImage::~PhotoEditorImage()
{
    // Reset by hand: as a member the queue would otherwise be destroyed after this body, when the
    // layers are already gone.
    undo_redo.reset();
    delete layers;
    if (small_orig_image)
        small_orig_image->releaseAll();
}

const std::string& PhotoEditorImage::getTypeName() const
{
    static const std::string name = "PhotoEditorImage";
    return name;
}

void PhotoEditorImage::serialize(SessionStorage* storage)
{
    const bool loading = storage->isLoading();
    serializeValue(storage, "id", id);
    serializeValue(storage, "shift_x", shift_x);
    if (loading) {
        // The small original is drawn only when the original is shown, and
        // its tiles are read then: a session whose first photo lost a file
        // still brings back its current one.
        const ImageSplit::LeavingTilesUnread unread;
        serializeOwnedObject(storage, "small_orig_image", small_orig_image);
    } else if (small_orig_image) {
        serializeOwnedObject(storage, "small_orig_image", small_orig_image);
    }
    serializeValue(storage, "orig_width", orig_width);
    serializeValue(storage, "orig_height", orig_height);

    if (loading) {
        // The editor read this array first, as its document, and owns it.
        PhotoEditorLayerArray* shared = nullptr;
        creator<PhotoEditorLayerArray*> held(&shared, CreatorOwnership::KShared);
        storage->serializeCompound("layers", nullptr, &held);
        if (shared)
            layers = shared;
        // Loading builds a fresh queue and starts it before its contents are read. Without a
        // `LoadingFor` on this thread the editor's present desktop tool is used.
        undo_redo = std::make_unique<UndoRedoQueue>();
        undo_redo->start(loadingDesktop ? loadingDesktop : PhotoEditorImpl::instance()->getDesktopTool());
        // The queue exists already: it is read in place.
        UndoRedoQueue* raw = undo_redo.get();
        creator<UndoRedoQueue*> store(&raw, CreatorOwnership::KShared);
        storage->serializeCompound("undo_redo", raw, &store);
        return;
    }
    if (layers) {
        creator<PhotoEditorLayerArray*> store(&layers, CreatorOwnership::KShared);
        storage->serializeCompound("layers", layers, &store);
    }
    if (undo_redo) {
        UndoRedoQueue* raw = undo_redo.get();
        creator<UndoRedoQueue*> store(&raw, CreatorOwnership::KShared);
        storage->serializeCompound("undo_redo", raw, &store);
    }
}

// The array.

PhotoEditorImageArrayImpl::PhotoEditorImageArrayImpl() { m_images.reserve(4); }

PhotoEditorImageArrayImpl::~PhotoEditorImageArrayImpl() = default;

const std::string& PhotoEditorImageArrayImpl::getTypeName() const
{
    static const std::string name = "PhotoEditorImageArrayImpl";
    return name;
}

void PhotoEditorImageArrayImpl::serialize(SessionStorage* storage)
{
    const bool loading = storage->isLoading();
    if (loading)
        m_images.clear();
    std::vector<PhotoEditorImage*> raw;
    for (const auto& image : m_images)
        raw.push_back(image.get());
    // On saving, `raw` is a borrowed view of the records; on loading it comes back filled with new
    // ones, which the loop below takes into ownership.
    serializeObjectVector(storage, "images", "PhotoEditorImage", raw);
    if (loading)
        for (PhotoEditorImage* image : raw)
            m_images.emplace_back(image);
    serializeValue(storage, "current_image", m_currentImage);
    // An empty array may keep a stray index: the getters test for emptiness first, and the first
    // insertion sets it to 0.
    if (loading && !m_images.empty() && (m_currentImage < 0 || m_currentImage >= getCount())) {
        BRELVO_WARN("Current image %d of %d is out of range; the first is current", m_currentImage, getCount());
        m_currentImage = 0;
    }
}

void PhotoEditorImageArrayImpl::checkIndex(int index) const
{
    if (index < 0 || index >= getCount())
        base::fatal("Image index %d is out of range [0,%u)", index, static_cast<unsigned>(getCount()));
}

void PhotoEditorImageArrayImpl::insertImage(PhotoEditorImage* image, int index)
{
    if (index < 0 || index > getCount())
        base::fatal("insert image index %d is out of range [0,%u]", index, static_cast<unsigned>(getCount()));
    m_images.emplace(m_images.begin() + index, image);
    // The first image needs its own case: with the index at 0 and an insertion at 0, the branch
    // below would move the current index to 1, past the end. Otherwise an insertion at or before
    // the current image moves its index along: with current 1, inserting at 0 gives 2 and the same
    // picture stays current.
    if (getCount() == 1)
        m_currentImage = 0;
    else if (m_currentImage >= index)
        ++m_currentImage;
}

void PhotoEditorImageArrayImpl::moveImage(int from, int to)
{
    checkIndex(from);
    std::unique_ptr<PhotoEditorImage> image = std::move(m_images[from]);
    m_images.erase(m_images.begin() + from);
    // `to` counts positions before the removal, so a forward move loses one: from 0 to 3 lands at
    // 2, while from 3 to 1 lands at 1.
    const int at = std::clamp(from < to ? to - 1 : to, 0, getCount());
    m_images.insert(m_images.begin() + at, std::move(image));
    if (m_currentImage == from)
        m_currentImage = at;
}

PhotoEditorImage* PhotoEditorImageArrayImpl::getImage(int index) const
{
    if (m_images.empty())
        return nullptr;
    checkIndex(index);
    return m_images[index].get();
}

PhotoEditorImage* PhotoEditorImageArrayImpl::findImageById(int id) const
{
    for (const auto& image : m_images)
        if (image->id == id)
            return image.get();
    return nullptr;
}

PhotoEditorImage* PhotoEditorImageArrayImpl::getCurrentImage() const
{
    if (m_images.empty())
        return nullptr;
    checkIndex(m_currentImage);
    return m_images[m_currentImage].get();
}

PhotoEditorImage* PhotoEditorImageArrayImpl::removeImage(int index)
{
    checkIndex(index);
    // Released before the erase, so that erasing drops an empty pointer and the record survives
    // for the caller.
    PhotoEditorImage* image = m_images[index].release();
    m_images.erase(m_images.begin() + index);
    // Current 2 with index 0 removed becomes 1, still the same picture. Removing the current one
    // at 0 keeps 0, so the next picture takes its place.
    if (m_currentImage >= index)
        m_currentImage = std::max(0, m_currentImage - 1);
    return image;
}

int PhotoEditorImageArrayImpl::findImageIndexById(int id) const
{
    for (int i = 0; i < getCount(); ++i)
        if (m_images[i]->id == id)
            return i;
    return -1;
}

int PhotoEditorImageArrayImpl::indexOfImage(const PhotoEditorImage* image) const
{
    return image ? findImageIndexById(image->id) : -1;
}

void PhotoEditorImageArrayImpl::setCurrentImageIndex(int index)
{
    checkIndex(index);
    m_currentImage = index;
}
