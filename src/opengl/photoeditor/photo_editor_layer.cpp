/*
 * Keeps a layer's placement as a layer-to-image matrix and its inverse, so that points map either
 * way without inverting on each call. Changes of placement end in setMatrix or extendCanvas, which
 * write both matrices together; setting one alone would break the pair. Serializing and copying
 * carry both as stored. The tiled layer adds an image split, and create and clone hold a new layer
 * in a unique_ptr until it is filled, so a throw frees it.
 */
#include "opengl/photoeditor/photo_editor_layer.h"

#include "base/log.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/session/session_storage.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;

void serializeMatrix(SessionStorage* storage, const std::string& key, Matrix4& m)
{
    storage->serializeBinaryInto(key, {reinterpret_cast<std::uint8_t*>(m.matr), sizeof(m.matr)});
}

// With z as 0 and w as 1 the matrix's translation acts on the point: under a move by (10, 5), (2,
// 3) becomes (12, 8). The result's w is not divided out, so perspective is not handled.
ViewPoint transform(const Matrix4& m, float x, float y)
{
    const Vector4 v = matrixTransformVector({x, y, 0.0f, 1.0f}, m);
    return {v.x, v.y};
}

}  // namespace

PhotoEditorLayer::PhotoEditorLayer(int id)
    : m_imageToLayer(matrixIdentity()), m_layerToImage(matrixIdentity()),
      m_layerId(id >= 0 ? id : PhotoEditorImpl::sharedInstance()->generateLayerId())
{
}

const std::string& PhotoEditorLayer::getTypeName() const
{
    static const std::string name = "PhotoEditorLayer";
    return name;
}

void PhotoEditorLayer::serialize(SessionStorage* storage)
{
    serializeValue(storage, "layer_id", m_layerId);
    serializeMatrix(storage, "image_to_layer_matrix", m_imageToLayer);
    serializeMatrix(storage, "layer_to_image_matrix", m_layerToImage);
}

void PhotoEditorLayer::applyTransform()
{
    MyGL::pushMatrix();
    MyGL::multMatrix(MyGL::KModelView, m_layerToImage);
}

ViewPoint PhotoEditorLayer::layerToImage(float x, float y) const { return transform(m_layerToImage, x, y); }

ViewPoint PhotoEditorLayer::imageToLayer(float x, float y) const { return transform(m_imageToLayer, x, y); }

// The inverse is taken before either member is written, so a refused matrix leaves the old pair
// whole. A transformBy with a zero scale, which has no inverse, therefore changes nothing.
void PhotoEditorLayer::setMatrix(const Matrix4& m)
{
    bool singular = false;
    const Matrix4 inverse = matrixInverse(m, &singular);
    if (singular)
        return;
    m_layerToImage = m;
    m_imageToLayer = inverse;
}

void PhotoEditorLayer::transformBy(float cx, float cy, float dx, float dy, float angle, float scale)
{
    transformBy(cx, cy, dx, dy, angle, scale, scale);
}

void PhotoEditorLayer::transformBy(float cx, float cy, float dx, float dy, float angle, float sx, float sy)
{
    // The right-most factor acts first: to the centre, turn, scale, back, move.
    Matrix4 m = m_layerToImage;
    // With centre (10, 0), no turn, scale 2 and a move of (5, 0), the point (12, 0) goes to (2,
    // 0), (4, 0), (14, 0) and then (19, 0). Scaling follows turning, so sx and sy act along the
    // image axes, and unequal values can skew a turned layer.
    matrixPreMultiply(m, matrixTranslation(-cx, -cy, 0.0f));
    matrixPreMultiply(m, matrixRotationZ(static_cast<float>(angle * kDegreesToRadians)));
    matrixPreMultiply(m, matrixScale(sx, sy, 1.0f));
    matrixPreMultiply(m, matrixTranslation(cx, cy, 0.0f));
    matrixPreMultiply(m, matrixTranslation(dx, dy, 0.0f));
    setMatrix(m);
}

void PhotoEditorLayer::extendCanvas(int left, int top, int, int)
{
    // A move has determinant 1, so an invertible matrix stays invertible and no singular flag is
    // asked for.
    Matrix4 m = m_layerToImage;
    matrixPreMultiply(m, matrixTranslation(static_cast<float>(left), static_cast<float>(top), 0.0f));
    m_layerToImage = m;
    m_imageToLayer = matrixInverse(m, nullptr);
}

ImageSplitLayer::ImageSplitLayer(int id) : PhotoEditorLayer(id) {}

ImageSplitLayer* ImageSplitLayer::create(const ImageSplit& image)
{
    auto layer = std::make_unique<ImageSplitLayer>(-1);
    layer->m_imageSplit.assign(image);
    return layer.release();
}

const std::string& ImageSplitLayer::getTypeName() const
{
    static const std::string name = "ImageSplitLayer";
    return name;
}

void ImageSplitLayer::serialize(SessionStorage* storage)
{
    SerializeSelector<PhotoEditorLayer> parent(this);
    // Base parts of different layers may carry one id: always read this one.
    storage->serializeObject3("parent", &parent, true);
    creator<ImageSplit> inPlace;
    storage->serializeObjectAt("image_split", &m_imageSplit, &inPlace, false);
}

PhotoEditorLayer* ImageSplitLayer::clone() const
{
    // Passing the id on uses up no new one. A subclass with members of its own needs its own
    // clone, as this builds a plain ImageSplitLayer.
    auto copy = std::make_unique<ImageSplitLayer>(m_layerId);
    copyTo(copy.get());
    return copy.release();
}

bool ImageSplitLayer::differsInShape(const PhotoEditorLayer* other) const
{
    if (!other || other->getLayerId() != m_layerId)
        return true;
    const ImageSplit* split = other->getImageSplit();
    return !split || !m_imageSplit.isSameGeometry(*split);
}

void ImageSplitLayer::changeCanvasScale(float, float)
{
    base::fatal("ImageSplitLayer::changeCanvasScale is not implemented");
}

void ImageSplitLayer::copyTo(ImageSplitLayer* other) const
{
    // Both matrices as they are: an inverse computed again may differ in
    // its bits (a zero's sign), and undo compares them bit for bit.
    other->m_layerToImage = m_layerToImage;
    other->m_imageToLayer = m_imageToLayer;
    other->m_imageSplit.assignFilesFrom(m_imageSplit);
}

ImageSplit* ImageSplitLayer::createBoundingImageSplit(int* x, int* y) const
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // Corners suffice, since a rectangle under an affine matrix has its extremes there. If the
    // matrix sends (u, v) to (-v, u), a 100 × 50 layer gives a 50 × 100 split at (-50, 0).
    const Point3 corners[4] = {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}};
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        const Point3 p = matrixTransformPoint(corners[i], m_layerToImage);
        const int px = static_cast<int>(p.x);
        const int py = static_cast<int>(p.y);
        // The first corner replaces the starting zeros; otherwise a footprint from 200 to 300
        // would be stretched back to 0.
        minX = i == 0 ? px : std::min(minX, px);
        maxX = i == 0 ? px : std::max(maxX, px);
        minY = i == 0 ? py : std::min(minY, py);
        maxY = i == 0 ? py : std::max(maxY, py);
    }
    if (x)
        *x = minX;
    if (y)
        *y = minY;
    return new ImageSplit(maxX - minX, maxY - minY, ImageSplit::kTileSide);
}
