/*
 * Holds the document's stack of layers with a current index and a canvas size, and saves, loads,
 * edits and copies it as a whole. Work on textures and placement is passed on to each layer in
 * turn. Loading reads the plain values first, checks the canvas, and only then reads the layers
 * into a temporary list. When loading is refused or fails, layers already read forget their swap
 * files before they are deleted, whereas clear() releases the tiles of the layers it drops.
 */
#include "opengl/photoeditor/photo_editor_layer_array.h"

#include "base/log.h"
#include "imageio/working_size.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/session/serialize_factory.h"
#include "opengl/photoeditor/session/session_storage.h"

#include <algorithm>

PhotoEditorLayerArrayImpl::PhotoEditorLayerArrayImpl() = default;

// Destroying an array releases its layers' tiles, so an array whose swap files have to outlive it
// must go through forgetTiles first.
PhotoEditorLayerArrayImpl::~PhotoEditorLayerArrayImpl() { clear(); }

const std::string& PhotoEditorLayerArrayImpl::getTypeName() const
{
    static const std::string name = "PhotoEditorLayerArrayImpl";
    return name;
}

void PhotoEditorLayerArrayImpl::serialize(SessionStorage* storage)
{
    serializeValue(storage, "current_layer", m_currentLayer);
    serializeValue(storage, "canvas_width", m_canvasWidth);
    serializeValue(storage, "canvas_height", m_canvasHeight);
    serializeValue(storage, "canvas_dpi", m_canvasDpi);
    if (!storage->isLoading()) {
        std::vector<PhotoEditorLayer*> layers;
        for (const auto& layer : m_layers)
            layers.push_back(layer.get());
        // loadLayers reads this back by the same key and element type name, so the two places must
        // change together.
        serializeObjectVector(storage, "layers", "PhotoEditorLayer", layers);
        return;
    }
    // A damaged document may carry any canvas: one past the working size
    // (or below nothing) is refused before a layer is read, and an empty
    // one under layers once they are.
    const auto sideFits = [](int side) { return side >= 0 && side <= imageio::kMaxWorkingSide; };
    if (!sideFits(m_canvasWidth) || !sideFits(m_canvasHeight))
        refuseCanvas();
    // Loaded layers are appended to those already held, as nothing here empties the array first;
    // load into an empty one.
    loadLayers(storage);
    if (!m_layers.empty() && (m_canvasWidth == 0 || m_canvasHeight == 0)) {
        // The layers' files belong to the session on disk, which stays whole.
        for (auto& layer : m_layers)
            forgetTiles(*layer);
        // Emptied before the throw, so that clear() in the destructor finds no layer left to
        // release.
        m_layers.clear();
        refuseCanvas();
    }
    // A damaged document may name a layer that is not there.
    if (m_currentLayer < 0 || m_currentLayer >= std::max(getCount(), 1)) {
        // The upper bound is at least 1, so index 0 is accepted in a document without layers. With
        // three layers, 3 and -1 both fall back to 0.
        BRELVO_WARN("Current layer %d of %d layers is out of range", m_currentLayer, getCount());
        m_currentLayer = 0;
    }
}

void forgetTiles(PhotoEditorLayer& layer)
{
    layer.unloadTextures();
    if (ImageSplit* split = layer.getImageSplit())
        split->clearIds();
}

void PhotoEditorLayerArrayImpl::refuseCanvas()
{
    BRELVO_WARN("A canvas of %d x %d is refused", m_canvasWidth, m_canvasHeight);
    m_canvasWidth = 0;
    m_canvasHeight = 0;
    throw PEDamagedSessionError("the session's canvas has an impossible size");
}

void forgetTiles(PhotoEditorLayerArray& layers)
{
    for (int i = 0; i < layers.getCount(); ++i)
        forgetTiles(*layers.getLayer(i));
}

void PhotoEditorLayerArrayImpl::loadLayers(SessionStorage* storage)
{
    // The container form of the session format, read so that a layer whose
    // tiles fail to load is freed with the ones read before it.
    std::unique_ptr<SessionStorage> section = storage->openSection("layers", "vector(PhotoEditorLayer)");
    if (!section)
        return;
    unsigned long size = 0;
    serializeValue(section.get(), "size", size);
    // One entry of the section is "size" itself, so a section of 4 entries yields at most 3 items
    // even if its size claims a million. The test for 0 keeps the unsigned subtraction from
    // wrapping round.
    const size_t present = section->entryCount() > 0 ? section->entryCount() - 1 : 0;
    // Layers gather here and join m_layers only after the last one is read, so a failed read
    // leaves m_layers as it was.
    std::vector<std::unique_ptr<PhotoEditorLayer>> loaded;
    for (size_t i = 0; i < size && i < present; ++i) {
        PhotoEditorLayer* item = nullptr;
        creator<PhotoEditorLayer*> store(&item);
        try {
            section->serializeCompound("item_" + std::to_string(i), nullptr, &store);
        } catch (...) {
            // The layer was handed over before its content was read. It goes
            // without giving its files back: they belong to the session on
            // disk, which must stay whole for another try.
            if (item)
                forgetTiles(*item);
            delete item;
            for (auto& layer : loaded)
                forgetTiles(*layer);
            throw;
        }
        if (item)
            loaded.emplace_back(item);
    }
    for (auto& layer : loaded)
        m_layers.push_back(std::move(layer));
}

void PhotoEditorLayerArrayImpl::clear()
{
    for (auto& layer : m_layers)
        layer->releaseTiles();
    m_layers.clear();
    m_currentLayer = 0;
    m_canvasWidth = 0;
    m_canvasHeight = 0;
    m_canvasDpi = 72;
}

void PhotoEditorLayerArrayImpl::loadAllTextures()
{
    for (auto& layer : m_layers)
        layer->loadAllTextures();
}

void PhotoEditorLayerArrayImpl::reloadMissingTextures()
{
    for (auto& layer : m_layers)
        layer->reloadMissingTextures();
}

void PhotoEditorLayerArrayImpl::loadMissingTextures(double from, double to)
{
    int total = 0;
    for (auto& layer : m_layers)
        total += layer->countTilesToLoad();
    // With nothing to load the shares below would divide by zero, so every layer is called with an
    // empty progress range instead.
    if (total == 0) {
        for (auto& layer : m_layers)
            layer->loadMissingTextures(from, from);
        return;
    }
    double d = from;
    for (auto& layer : m_layers) {
        // Each layer gets a share of the range in proportion to its tiles: from 0 to 1, layers
        // with 3 and 1 tiles report over 0 to 0.75 and 0.75 to 1.
        const double f = d + (to - from) * layer->countTilesToLoad() / total;
        layer->loadMissingTextures(d, f);
        d = f;
    }
}

void PhotoEditorLayerArrayImpl::unloadTextures()
{
    for (auto& layer : m_layers)
        layer->unloadTextures();
}

void PhotoEditorLayerArrayImpl::checkIndex(int index) const
{
    if (index < 0 || index >= getCount())
        base::fatal("Layer index %d is out of range [0,%u)", index, static_cast<unsigned>(getCount()));
}

PhotoEditorLayer* PhotoEditorLayerArrayImpl::getLayer(int index) const
{
    checkIndex(index);
    return m_layers[index].get();
}

PhotoEditorLayer* PhotoEditorLayerArrayImpl::getCurrentLayer() const
{
    // An empty array has index 0, which checkIndex would treat as fatal, so this test has to come
    // first.
    if (m_layers.empty())
        return nullptr;
    checkIndex(m_currentLayer);
    return m_layers[m_currentLayer].get();
}

void PhotoEditorLayerArrayImpl::setCurrentLayerIndex(int index)
{
    checkIndex(index);
    m_currentLayer = index;
}

void PhotoEditorLayerArrayImpl::insertLayer(PhotoEditorLayer* layer, int index)
{
    index = std::clamp(index, 0, getCount());
    m_layers.emplace(m_layers.begin() + index, layer);
    // The first layer always becomes current; the branch below would move the index to 1, past the
    // end. Otherwise the same layer stays current: with index 1 current, an insert at 1 makes it
    // 2.
    if (getCount() == 1)
        m_currentLayer = 0;
    else if (m_currentLayer >= index)
        ++m_currentLayer;
}

void PhotoEditorLayerArrayImpl::moveLayer(int from, int to)
{
    checkIndex(from);
    std::unique_ptr<PhotoEditorLayer> layer = std::move(m_layers[from]);
    m_layers.erase(m_layers.begin() + from);
    // `to` names a gap in the list as it was before the move, so it drops by one once an earlier
    // layer is taken out. Moving 0 to 2 in A B C D gives B A C D, and moving 0 to 4 puts A last.
    const int at = std::clamp(from < to ? to - 1 : to, 0, getCount());
    m_layers.insert(m_layers.begin() + at, std::move(layer));
    if (m_currentLayer == from)
        m_currentLayer = at;
}

PhotoEditorLayer* PhotoEditorLayerArrayImpl::removeLayer(int index)
{
    if (index < 0 || index >= getCount())
        return nullptr;
    // Released before the erase, which would otherwise delete the layer. Its tiles are not
    // released either; they go to the caller with it.
    PhotoEditorLayer* layer = m_layers[index].release();
    m_layers.erase(m_layers.begin() + index);
    // Removing a layer below the current one shifts the index with it: in A B C with C current,
    // removing A changes 2 to 1, still C.
    if (index < m_currentLayer)
        --m_currentLayer;
    // The current layer stays inside the array while it has layers.
    if (m_currentLayer >= getCount())
        m_currentLayer = std::max(getCount() - 1, 0);
    return layer;
}

int PhotoEditorLayerArrayImpl::findLayerById(int id) const
{
    for (int i = 0; i < getCount(); ++i)
        if (m_layers[i]->getLayerId() == id)
            return i;
    return -1;
}

PhotoEditorLayerArray* PhotoEditorLayerArrayImpl::clone() const
{
    auto copy = std::make_unique<PhotoEditorLayerArrayImpl>();
    copy->m_currentLayer = m_currentLayer;
    copy->m_canvasWidth = m_canvasWidth;
    copy->m_canvasHeight = m_canvasHeight;
    copy->m_canvasDpi = m_canvasDpi;
    for (const auto& layer : m_layers)
        copy->m_layers.emplace_back(layer->clone());
    return copy.release();
}

void PhotoEditorLayerArrayImpl::extendCanvas(int left, int top, int right, int bottom)
{
    for (auto& layer : m_layers)
        layer->extendCanvas(left, top, right, bottom);
    m_canvasWidth += left + right;
    m_canvasHeight += top + bottom;
}

void PhotoEditorLayerArrayImpl::changeCanvasScale(float sx, float sy)
{
    for (auto& layer : m_layers)
        layer->changeCanvasScale(sx, sy);
}

void PhotoEditorLayerArrayImpl::setCanvasSize(int width, int height)
{
    // Going from 800 × 600 to 1000 × 500 extends by 200 on the right and by -100 at the bottom;
    // left and top of 0 leave the layers where they are.
    extendCanvas(0, 0, width - m_canvasWidth, height - m_canvasHeight);
}

namespace {

/// The creator of the tiled layer: a new layer takes a fresh id, which the
/// loaded "layer_id" replaces.
class ImageSplitLayerCreator final : public SerializeObjectFactory {
public:
    SessionObject* create() override { return new ImageSplitLayer(-1); }
    const std::string& getTypeName() const override
    {
        static const std::string name = "ImageSplitLayer";
        return name;
    }
};

}  // namespace

void registerDocumentCreators()
{
    SerializeFactory* factory = SerializeFactoryImpl::instance();
    // This one name stands for the whole set, so a second call registers nothing.
    if (factory->isRegistered("ImageSplit"))
        return;
    factory->registerFactory(std::make_unique<SessionObjectCreator<ImageSplit>>());
    // The array gets two entries, this one under the interface's name and the next without a name
    // given, and both create the same class.
    factory->registerFactory(
        std::make_unique<SessionObjectCreator<PhotoEditorLayerArrayImpl>>(std::string("PhotoEditorLayerArray")));
    factory->registerFactory(std::make_unique<SessionObjectCreator<PhotoEditorLayerArrayImpl>>());
    factory->registerFactory(std::make_unique<ImageSplitLayerCreator>());
    factory->registerFactory(std::make_unique<SessionObjectCreator<TDrawBufferRegion>>());
}
