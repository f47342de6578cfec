#pragma once

#include "opengl/photoeditor/session/session_object.h"

#include <memory>
#include <string>
#include <vector>

class PhotoEditorLayer;

/// The document: an ordered list of layers with a current layer and a canvas
/// size. The array owns its layers. Used on the thread that holds `GLLock`.
/// A layer index out of range where the array checks it stops the process.
class PhotoEditorLayerArray : public SessionObject {
public:
    ~PhotoEditorLayerArray() override = default;

    /// Releases every layer's tiles and deletes the layers; canvas 0 × 0, dpi 72.
    virtual void clear() = 0;
    virtual void loadAllTextures() = 0;
    virtual void reloadMissingTextures() = 0;
    /// Loads every swapped-out tile of every layer, progress from→to over all of them.
    virtual void loadMissingTextures(double from, double to) = 0;
    virtual void unloadTextures() = 0;
    virtual int getCount() const = 0;
    virtual PhotoEditorLayer* getLayer(int index) const = 0;
    /// Null while there are no layers.
    virtual PhotoEditorLayer* getCurrentLayer() const = 0;
    virtual int getCurrentLayerIndex() const = 0;
    virtual void setCurrentLayerIndex(int index) = 0;
    /// Takes ownership; inserts before `index`.
    virtual void insertLayer(PhotoEditorLayer* layer, int index) = 0;
    virtual void moveLayer(int from, int to) = 0;
    /// Hands the layer to the caller; null for an index out of range.
    [[nodiscard]] virtual PhotoEditorLayer* removeLayer(int index) = 0;
    /// −1 when no layer has the id.
    virtual int findLayerById(int id) const = 0;
    /// Clones share swap files with the originals, never textures. Owned by the caller.
    [[nodiscard]] virtual PhotoEditorLayerArray* clone() const = 0;
    virtual int getCanvasWidth() const = 0;
    virtual int getCanvasHeight() const = 0;
    virtual int getCanvasDpi() const = 0;
    virtual void setCanvasDpi(int dpi) = 0;
    /// Moves every layer by (left, top) and grows the canvas by left + right, top + bottom.
    virtual void extendCanvas(int left, int top, int right, int bottom) = 0;
    virtual void changeCanvasScale(float sx, float sy) = 0;
    /// Grows or shrinks the canvas on the right and bottom; layers stay.
    virtual void setCanvasSize(int width, int height) = 0;
};

class PhotoEditorLayerArrayImpl final : public PhotoEditorLayerArray {
public:
    PhotoEditorLayerArrayImpl();
    ~PhotoEditorLayerArrayImpl() override;
    PhotoEditorLayerArrayImpl(const PhotoEditorLayerArrayImpl&) = delete;
    PhotoEditorLayerArrayImpl& operator=(const PhotoEditorLayerArrayImpl&) = delete;

    const std::string& getTypeName() const override;
    /// "current_layer", "canvas_width", "canvas_height", "canvas_dpi", "layers".
    void serialize(SessionStorage* storage) override;

    void clear() override;
    void loadAllTextures() override;
    void reloadMissingTextures() override;
    void loadMissingTextures(double from, double to) override;
    void unloadTextures() override;
    int getCount() const override { return static_cast<int>(m_layers.size()); }
    PhotoEditorLayer* getLayer(int index) const override;
    PhotoEditorLayer* getCurrentLayer() const override;
    int getCurrentLayerIndex() const override { return m_currentLayer; }
    void setCurrentLayerIndex(int index) override;
    void insertLayer(PhotoEditorLayer* layer, int index) override;
    void moveLayer(int from, int to) override;
    [[nodiscard]] PhotoEditorLayer* removeLayer(int index) override;
    int findLayerById(int id) const override;
    [[nodiscard]] PhotoEditorLayerArray* clone() const override;
    int getCanvasWidth() const override { return m_canvasWidth; }
    int getCanvasHeight() const override { return m_canvasHeight; }
    int getCanvasDpi() const override { return m_canvasDpi; }
    void setCanvasDpi(int dpi) override { m_canvasDpi = dpi; }
    void extendCanvas(int left, int top, int right, int bottom) override;
    void changeCanvasScale(float sx, float sy) override;
    void setCanvasSize(int width, int height) override;

private:
    void checkIndex(int index) const;
    void loadLayers(SessionStorage* storage);
    /// Logs the canvas size, empties it and throws the damaged-session error.
    [[noreturn]] void refuseCanvas();

    std::vector<std::unique_ptr<PhotoEditorLayer>> m_layers;
    int m_currentLayer = 0;
    int m_canvasWidth = 0;
    int m_canvasHeight = 0;
    int m_canvasDpi = 72;
};

/// Drops the textures of a layer, or of every layer of an array, and forgets
/// their swap files without giving them back, so that deleting the layer
/// afterwards leaves the files on disk (a session read halfway).
void forgetTiles(PhotoEditorLayer& layer);
void forgetTiles(PhotoEditorLayerArray& layers);

/// Registers the creators of the layer and layer-array classes and of the
/// tiled image with the serialise factory. Called once at start-up.
void registerDocumentCreators();
