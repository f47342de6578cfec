#pragma once

#include "opengl/photoeditor/session/session_object.h"

#include <memory>
#include <string>
#include <vector>

class ImageSplit;
class PhotoEditorTool;
class PhotoEditorLayerArray;
class UndoRedoQueue;

/// One picture of the document as the desktop tool keeps it: its layers,
/// its own undo queue (the editing history), a reduced copy of the picture
/// as first loaded and the original size. Used with the GL context current.
class PhotoEditorImage final : public SessionObject {
public:
    PhotoEditorImage();
    /// Takes ownership of `layers` and `queue`.
    PhotoEditorImage(int id, PhotoEditorLayerArray* layers, UndoRedoQueue* queue);
    /// Deletes the queue, then the layers, then releases the small original image.
    ~PhotoEditorImage() override;
    PhotoEditorImage(const PhotoEditorImage&) = delete;
    PhotoEditorImage& operator=(const PhotoEditorImage&) = delete;

    const std::string& getTypeName() const override;
    /// "id", "shift_x", "small_orig_image", "orig_width", "orig_height",
    /// "layers" (read shared: the current record's array is the editor's
    /// document), "undo_redo" (read into a queue started for the desktop
    /// tool being read, see `LoadingFor`).
    void serialize(SessionStorage* storage) override;

    /// While one lives, records read on this thread start their queues for
    /// `desktop`, the desktop tool whose images are being read (the editor
    /// still holds the old one, or none at launch).
    class LoadingFor {
    public:
        explicit LoadingFor(PhotoEditorTool* desktop);
        ~LoadingFor();
        LoadingFor(const LoadingFor&) = delete;
        LoadingFor& operator=(const LoadingFor&) = delete;

    private:
        PhotoEditorTool* m_previous;
    };

    int id = 0;
    /// Owned while the record owns it: the current record's array is the
    /// editor's document, and the desktop tool lets go of it when it goes.
    PhotoEditorLayerArray* layers = nullptr;
    std::unique_ptr<UndoRedoQueue> undo_redo;
    int shift_x = 0;
    std::unique_ptr<ImageSplit> small_orig_image;
    int orig_width = 0;
    int orig_height = 0;
};

/// The document's pictures, one of them current. Index errors stop the process.
class PhotoEditorImageArray : public SessionObject {
public:
    ~PhotoEditorImageArray() override = default;

    /// Takes ownership; inserts before `index` (0..count).
    virtual void insertImage(PhotoEditorImage* image, int index) = 0;
    virtual void moveImage(int from, int to) = 0;
    virtual int getCount() const = 0;
    /// Null for an empty array.
    virtual PhotoEditorImage* getImage(int index) const = 0;
    virtual PhotoEditorImage* findImageById(int id) const = 0;
    /// Null for an empty array.
    virtual PhotoEditorImage* getCurrentImage() const = 0;
    /// Hands the image to the caller; removing the current one makes the previous one current.
    [[nodiscard]] virtual PhotoEditorImage* removeImage(int index) = 0;
    virtual int findImageIndexById(int id) const = 0;
    virtual int indexOfImage(const PhotoEditorImage* image) const = 0;
    virtual int getCurrentImageIndex() const = 0;
    virtual void setCurrentImageIndex(int index) = 0;
};

class PhotoEditorImageArrayImpl final : public PhotoEditorImageArray {
public:
    PhotoEditorImageArrayImpl();
    ~PhotoEditorImageArrayImpl() override;
    PhotoEditorImageArrayImpl(const PhotoEditorImageArrayImpl&) = delete;
    PhotoEditorImageArrayImpl& operator=(const PhotoEditorImageArrayImpl&) = delete;

    const std::string& getTypeName() const override;
    /// Loading replaces the images held. "images", "current_image".
    void serialize(SessionStorage* storage) override;

    void insertImage(PhotoEditorImage* image, int index) override;
    void moveImage(int from, int to) override;
    int getCount() const override { return static_cast<int>(m_images.size()); }
    PhotoEditorImage* getImage(int index) const override;
    PhotoEditorImage* findImageById(int id) const override;
    PhotoEditorImage* getCurrentImage() const override;
    [[nodiscard]] PhotoEditorImage* removeImage(int index) override;
    int findImageIndexById(int id) const override;
    int indexOfImage(const PhotoEditorImage* image) const override;
    int getCurrentImageIndex() const override { return m_currentImage; }
    void setCurrentImageIndex(int index) override;

private:
    void checkIndex(int index) const;

    std::vector<std::unique_ptr<PhotoEditorImage>> m_images;
    int m_currentImage = 0;
};
