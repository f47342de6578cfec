#pragma once

#include "opengl/glutils/matrix4.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/session/session_object.h"

#include <string>

/// Extra per-layer state that layer classes of the tools keep (Move Me's
/// object layers); undo records copies of it.
class CustomLayerState : public SessionObject {
public:
    ~CustomLayerState() override = default;
};

/// One layer of the document: an image placed in document ("image")
/// coordinates through a 4 × 4 layer-to-image matrix, whose inverse is kept
/// beside it. Layers are used on the thread that holds `GLLock`.
class PhotoEditorLayer : public SessionObject {
public:
    /// Both matrices identity; a negative id takes the editor's next layer id.
    explicit PhotoEditorLayer(int id);
    ~PhotoEditorLayer() override = default;

    const std::string& getTypeName() const override;
    /// "layer_id", "image_to_layer_matrix", "layer_to_image_matrix".
    void serialize(SessionStorage* storage) override;

    /// Pushes the model-view matrix and multiplies the layer matrix in; the caller pops.
    virtual void applyTransform();
    virtual ViewPoint layerToImage(float x, float y) const;
    /// Sets the layer-to-image matrix; a singular one is ignored.
    virtual void setMatrix(const Matrix4& m);
    virtual void transformBy(float cx, float cy, float dx, float dy, float angle, float scale);
    /// In image coordinates: rotate by `angle` degrees and scale about (cx, cy), then move by (dx, dy).
    virtual void transformBy(float cx, float cy, float dx, float dy, float angle, float sx, float sy);
    /// A new layer with the same id sharing this one's swap files. Owned by the caller.
    [[nodiscard]] virtual PhotoEditorLayer* clone() const = 0;
    virtual bool differsInShape(const PhotoEditorLayer* other) const = 0;
    virtual bool differsInState(const PhotoEditorLayer* other) const = 0;
    /// A copy of the layer's extra state, owned by the caller; null without one.
    [[nodiscard]] virtual CustomLayerState* createLayerState() const = 0;
    virtual void setLayerState(const CustomLayerState* state) = 0;
    virtual ImageSplit* getImageSplit() { return nullptr; }
    virtual const ImageSplit* getImageSplit() const { return nullptr; }
    virtual void releaseTiles() = 0;
    virtual void unloadTextures() = 0;
    virtual void loadAllTextures() = 0;
    virtual void reloadMissingTextures() = 0;
    virtual void loadMissingTextures(double from, double to) = 0;
    virtual int countTilesToLoad() const = 0;
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    /// Moves the layer by (left, top); right and bottom only grow the canvas.
    virtual void extendCanvas(int left, int top, int right, int bottom);
    virtual void changeCanvasScale(float sx, float sy) = 0;

    ViewPoint imageToLayer(float x, float y) const;
    const Matrix4* getMatrix() const { return &m_layerToImage; }
    const Matrix4& getInverseMatrix() const { return m_imageToLayer; }
    int getLayerId() const { return m_layerId; }

protected:
    Matrix4 m_imageToLayer;
    Matrix4 m_layerToImage;
    int m_layerId = 0;
};

/// A layer whose content is a tiled image, owned by the layer.
class ImageSplitLayer : public PhotoEditorLayer {
public:
    explicit ImageSplitLayer(int id = -1);
    ~ImageSplitLayer() override = default;

    /// A new layer with a new id whose split shares and counts `image`'s
    /// tiles (every loaded tile also saved to a file). Owned by the caller.
    [[nodiscard]] static ImageSplitLayer* create(const ImageSplit& image);

    const std::string& getTypeName() const override;
    /// "parent" (the layer part), then "image_split".
    void serialize(SessionStorage* storage) override;

    [[nodiscard]] PhotoEditorLayer* clone() const override;
    bool differsInShape(const PhotoEditorLayer* other) const override;
    bool differsInState(const PhotoEditorLayer*) const override { return false; }
    [[nodiscard]] CustomLayerState* createLayerState() const override { return nullptr; }
    void setLayerState(const CustomLayerState*) override {}
    ImageSplit* getImageSplit() override { return &m_imageSplit; }
    const ImageSplit* getImageSplit() const override { return &m_imageSplit; }
    void releaseTiles() override { m_imageSplit.releaseAll(); }
    void unloadTextures() override { m_imageSplit.unloadTextures(); }
    void loadAllTextures() override { m_imageSplit.loadAllTextures(); }
    void reloadMissingTextures() override { m_imageSplit.reloadMissingTextures(); }
    void loadMissingTextures(double from, double to) override { m_imageSplit.loadMissingTextures(from, to); }
    int countTilesToLoad() const override { return m_imageSplit.countTilesToLoad(); }
    int getWidth() const override { return m_imageSplit.m_image_width; }
    int getHeight() const override { return m_imageSplit.m_image_height; }
    /// Not supported for tiled layers: stops the process.
    void changeCanvasScale(float sx, float sy) override;

    /// `other` takes this layer's matrix and shares its swap files; layer
    /// classes with more members copy them too.
    virtual void copyTo(ImageSplitLayer* other) const;
    /// An empty split covering the layer's footprint in image coordinates;
    /// (x, y) receive its corner. Owned by the caller.
    [[nodiscard]] ImageSplit* createBoundingImageSplit(int* x, int* y) const;

protected:
    ImageSplit m_imageSplit;
};
