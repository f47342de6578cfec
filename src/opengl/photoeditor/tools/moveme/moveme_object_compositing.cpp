// The operations of Move Me that put the object into pictures and pictures
// into the object: applying, merging, duplicating, a picture from the
// library as the object, the object carried to another photo, and saving
// the object as a picture of its own.

#include "base/log.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/tools/moveme/carried_ground.h"
#include "opengl/photoeditor/tools/moveme/move_geometry.h"
#include "opengl/photoeditor/tools/moveme/move_object_stamp.h"
#include "opengl/photoeditor/tools/moveme/moveme_photo_editor_tool.h"
#include "opengl/photoeditor/undo_data_store.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

using enum PhotoEditorActionId;

namespace {

/// Duplicates are stamped this share of the object's size up and to the left.
constexpr float kDuplicateStep = 0.1f;

/// Frames only try the GL lock while one lives, and wait on it again
/// however the work under it ends.
struct DrawingTryLock {
    DrawingTryLock() { GLLock::instance().enableDrawingTryLock(); }
    ~DrawingTryLock() { GLLock::instance().disableDrawingTryLock(); }
    DrawingTryLock(const DrawingTryLock&) = delete;
    DrawingTryLock& operator=(const DrawingTryLock&) = delete;
};

/// Runs its action when the scope ends, by return or by throw; the action
/// must not throw.
class OnLeaving {
public:
    explicit OnLeaving(std::function<void()> action) : m_action(std::move(action)) {}
    ~OnLeaving() { m_action(); }
    OnLeaving(const OnLeaving&) = delete;
    OnLeaving& operator=(const OnLeaving&) = delete;

private:
    std::function<void()> m_action;
};

}  // namespace

// Applying, merging and duplicating.

void MoveMePhotoEditorTool::applyChanges()
{
    // A disk that refuses the step's undo data is told once, by the failure
    // below, on whichever road asked for the apply.
    const UndoDataManager::HeldFailureReports held(UndoDataManager::instance());
    const bool hadChanges = m_state.has_changes;
    const bool merging = object() != nullptr;
    const int steps = m_undoQueue.getPosition();
    const TMoveMeState stateBefore = m_state;
    // The tool keeps its change, with Apply still offered, and the user
    // reads `reason`.
    const auto notApplied = [&](bool hasChanges, const char* reason) {
        m_state.has_changes = hasChanges;
        m_state.apply_visible = true;
        {
            const GLLock::Scope gl;
            setApplyButton(true);
        }
        m_userInterface->performUIAction(KShowWaitingMessage, 0, 0);
        m_userInterface->applyChangesFailed(reason);
        setNeedsRedraw();
    };
    try {
        // A disk that has refused undo data already refuses the step: the
        // object is not merged for it, and stays the object.
        m_userInterface->confirmUndoDataWritten();
        if (merging) {
            m_userInterface->performUIAction(KShowWaitingMessage, 1, 0);
            // Without memory to merge it the object stays the object, and
            // nothing is recorded.
            if (!mergeObject()) {
                notApplied(hadChanges, kObjectMemory);
                return;
            }
        } else if (m_state.selectionValid(imageWidth(), imageHeight())) {
            const GLLock::Scope gl;
            restoreTemporaryState();
        }
        m_state.has_changes = false;
        m_state.apply_visible = false;
        const GLLock::Scope gl;
        m_editor->addHistoryPointKeepingChange("Move Me", 0.5, 1.0);
    } catch (const PhotoEditorError& error) {
        BRELVO_ERROR("the moved object could not be recorded: %s", error.what());
        if (merging) {
            // The object merged for the apply floats again, with its steps,
            // as though Apply had not been asked for.
            takeBackRefusedMerge(steps, stateBefore);
            m_userInterface->performUIAction(KShowWaitingMessage, 0, 0);
            m_userInterface->applyChangesFailed(PhotoEditorUserInterface::kChangesNotApplied);
            return;
        }
        // A change merged before the apply stays in the photo, and the tool
        // keeps it, to be applied once the disk takes it.
        notApplied(hadChanges, PhotoEditorUserInterface::kChangesNotApplied);
        return;
    }
    {
        const GLLock::Scope gl;
        m_undoQueue.clear(0);
        m_userInterface->setUndoRedoEnabled(m_undoQueue.getPosition() > 0,
                                            m_undoQueue.getPosition() < m_undoQueue.getRecordCount());
        m_undoQueue.start(this);
        markTemporaryState();
        setApplyButton(false);
        menuCommand(KShowSelectionMenu);
    }
    m_userInterface->performUIAction(KShowWaitingMessage, 0, 0);
    m_userInterface->applyChangesFinished();
    saveActiveState();
}

bool MoveMePhotoEditorTool::mergeObject()
{
    {
        const DrawingTryLock tryLock;
        const GLLock::Scope gl;
        if (!renderObjectIntoImage())
            return false;
    }
    {
        const GLLock::Scope gl;
        removeObject();
        setActiveTool(m_last_selection_tool, m_last_selection_size);
        setApplyButton(true);
    }
    // A step the disk refuses leaves the object stamped in, and the frames
    // waiting on the lock again.
    const DrawingTryLock tryLock;
    const GLLock::Scope gl;
    commitChanges(0.05, 1.0);
    markTemporaryState();
    saveActiveState();
    return true;
}

void MoveMePhotoEditorTool::takeBackRefusedMerge(int steps, const TMoveMeState& state)
{
    const GLLock::Scope gl;
    try {
        if (m_undoQueue.getPosition() > steps) {
            // The merge made its step before the apply's was refused.
            m_undoQueue.undo();
            m_undoQueue.clear(steps);
        } else {
            m_undoQueue.restoreLastCommit();
        }
    } catch (const PhotoEditorError& error) {
        BRELVO_ERROR("the merge could not be taken back: %s", error.what());
    }
    m_state = state;
    sendUndoState();
    followRestoredState(true);
}

bool MoveMePhotoEditorTool::duplicateObject()
{
    AnimatedMoveObjectLayer* layer = object();
    if (!layer)
        return true;
    const DrawingTryLock tryLock;
    const GLLock::Scope gl;
    if (!renderObjectIntoImage())
        return false;
    layer->transformBy(0, 0, -kDuplicateStep * layer->getWidth(), -kDuplicateStep * layer->getHeight(), 0, 1);
    commitChanges(0.05, 1.0);
    return true;
}

bool MoveMePhotoEditorTool::renderObjectIntoImage()
{
    AnimatedMoveObjectLayer* layer = object();
    if (!layer || !m_imageSplit) {
        clearSelection();
        return true;
    }
    layer->finishAnimation();
    MoveObjectStamp stamp(*layer, *m_editor);
    const MoveObjectStamp::Area area = stamp.documentArea(imageWidth(), imageHeight());
    const int gx = area.x + m_imageSplit->m_image_startx;
    const int gy = area.y + m_imageSplit->m_image_starty;
    // The ground the object goes onto and the object as it is drawn there,
    // so that the ground it carries can be taken to that ground; and how
    // much of each pixel there is the object, reckoned on its own pixels,
    // as it lay on its photo, whatever size and turn it has now. All of it
    // is made before the object is stamped: an object laid in without it
    // would bring its old ground along.
    std::vector<std::uint8_t> ground, drawn, stamped;
    std::vector<float> share;
    if (!area.empty()) {
        std::string cause;
        try {
            const std::size_t bytes = static_cast<std::size_t>(area.w) * area.h * 4;
            const ImageSplit* own = layer->getImageSplit();
            const int ow = own->m_image_width, oh = own->m_image_height;
            const std::size_t ownPixels = static_cast<std::size_t>(std::max(ow, 0)) * std::max(oh, 0);
            if (3 * bytes + bytes / 4 * sizeof(float) + ownPixels * (4 + sizeof(float)) > m_mergeWorkLimit)
                throw std::bad_alloc();
            ground.resize(bytes);
            m_imageSplit->readRect(ground.data(), gx, gy, area.w, area.h, 0, false);
            ImageSplit picture(area.w, area.h, ImageSplit::kTileSide);
            if (stamp.intoPicture(area.x, area.y, area.w, area.h, &picture)) {
                drawn.resize(bytes);
                picture.readRect(drawn.data(), picture.m_image_startx, picture.m_image_starty, area.w, area.h, 0,
                                 false);
            } else {
                cause = "the object could not be drawn over the ground it goes onto";
            }
            picture.releaseAll();
            // An object without pixels of its own carries no ground.
            if (!drawn.empty() && ownPixels > 0) {
                std::vector<std::uint8_t> pixels(ownPixels * 4);
                own->readRect(pixels.data(), own->m_image_startx, own->m_image_starty, ow, oh, 0, false);
                share = moveme::shareInPhoto(moveme::objectShare(pixels.data(), ow, oh, layer->photoEdges()), ow, oh,
                                             *layer->getMatrix(), area.x, area.y, area.w, area.h);
                stamped.resize(bytes);
            }
        } catch (const PEMemoryError& error) {
            cause = error.what();
        } catch (const std::bad_alloc&) {
            cause = "no memory for the ground under it, the object drawn there and its share";
        }
        if (!cause.empty()) {
            BRELVO_ERROR("the object is not laid in, it could not be matched to the ground there: %s", cause.c_str());
            return false;
        }
    }
    // The marks go only now that the object can be laid in: a refused one
    // leaves them. They live in alpha, which the stamp keeps.
    clearSelection();
    stamp.intoDocument(*m_imageSplit, imageWidth(), imageHeight(), m_framebuffer);
    if (!share.empty()) {
        m_imageSplit->readRect(stamped.data(), gx, gy, area.w, area.h, 0, false);
        moveme::matchCarriedGround(stamped.data(), ground.data(), drawn.data(), share, area.w, area.h);
        m_imageSplit->writeRect(stamped.data(), gx, gy, area.w, area.h, 0, false, nullptr, false);
    }
    setNeedsRedraw();
    return true;
}

// Pictures added from the library.

double MoveMePhotoEditorTool::addImage(ImageSplit* image, bool asBackground)
{
    // A photo picked as a new background opens as a photo of its own, with
    // its own name, history and camera data, and the object is carried into
    // it (`takeUpCarriedObject`): the tool never takes one under its object.
    if (!image || asBackground)
        return kActionNotTaken;
    if (object()) {
        BRELVO_LOG("There is already MoveObject");
        m_imageSplit->loadMissingTextures(0, 0);
        return kActionNotTaken;
    }
    if (!checkFreeSpaceForImage()) {
        BRELVO_LOG("Not enough free space to load selected object.");
        m_imageSplit->loadMissingTextures(0, 0);
        return kActionNotTaken;
    }
    importImageAsObject(image);
    commitChanges(0.05, 1.0);
    markTemporaryState();
    m_userInterface->performUIAction(KAddImage, 0, 0);
    setNeedsRedraw();
    return 0;
}

bool MoveMePhotoEditorTool::importImageAsObject(ImageSplit* image, std::optional<float> featheredRamp)
{
    const int w = image->m_image_width;
    const int h = image->m_image_height;
    std::vector<std::uint8_t> pixels;
    if (image->m_image_rgba && image->m_image_rgba->size() >= static_cast<std::size_t>(w) * h * 4) {
        pixels = *image->m_image_rgba;
    } else if (w > 0 && h > 0 && image->tileCount() > 0) {
        pixels.resize(static_cast<std::size_t>(w) * h * 4);
        image->readRect(pixels.data(), image->m_image_startx, image->m_image_starty, w, h, 0, false);
    } else {
        BRELVO_LOG("No layer data is loaded");
        draw_move_object = false;
        m_imageSplit->loadMissingTextures(0, 0);
        return false;
    }
    resetObjectParameters();
    bool any = false;
    for (std::size_t i = 3; i < pixels.size() && !any; i += 4)
        any = pixels[i] != 0;
    if (!any) {
        image->m_image_rgba.reset();
        draw_move_object = false;
        m_imageSplit->loadMissingTextures(0, 0);
        return false;
    }
    const int size[2] = {w, h};
    const float offset[2] = {0, 0};
    const float rect[4] = {0, 0, float(w - 1), float(h - 1)};
    auto layer = std::make_unique<AnimatedMoveObjectLayer>(-1);
    if (featheredRamp)
        layer->takeFeatheredBuffer(*featheredRamp);
    bool built = false;
    try {
        built = layer->createFromBuffer(pixels.data(), size, size, offset, rect, nullptr, 0.3, 1.0);
    } catch (const PhotoEditorError&) {
        built = false;
    }
    if (built) {
        layer->getImageSplit()->saveAllTilesToFiles(0, 0);
        AnimatedMoveObjectLayer* placed = layer.get();
        m_state.layer_id = layer->getLayerId();
        PhotoEditorLayerArray* layers = m_editor->getLayerArray();
        layers->insertLayer(layer.release(), layers->getCount());
        m_editor->fitImage(nullptr);
        const ViewPoint a = m_editor->screenToImageInt(m_editor->getViewportLeft(), m_editor->getViewportTop());
        const ViewPoint b = m_editor->screenToImageInt(m_editor->getViewportLeft() + m_editor->getViewportWidth(),
                                                       m_editor->getViewportTop() + m_editor->getViewportHeight());
        const float s = std::min(std::min(static_cast<float>(imageWidth()), b.x - a.x) / static_cast<float>(w),
                                 std::min(static_cast<float>(imageHeight()), b.y - a.y) / static_cast<float>(h));
        if (s < 1 && s > 0)
            placed->transformBy(0, 0, 0, 0, 0, s);
        const ViewPoint c = m_editor->screenToImageInt(m_editor->getViewportLeft() + m_editor->getViewportWidth() / 2,
                                                       m_editor->getViewportTop() + m_editor->getViewportHeight() / 2);
        const ViewPoint o = placed->layerToImage(static_cast<float>(w / 2), static_cast<float>(h / 2));
        placed->transformBy(0, 0, c.x - o.x, c.y - o.y, 0, 1);
        placed->loadMissingTextures(0, 0);
        placed->setNeedsDrawMasks(true);
        placed->showSelection(false);
        draw_move_object = true;
        showPanel(kObjectPanel);
        closePanel(kSelectionPanel);
        m_state.popup_visible = false;
        menuCommand(KShowMoveMenu);
        setActiveTool(KMoveMeObject, 0);
        applyObjectParameters();
        m_state.has_changes = true;
    } else {
        layer->releaseTiles();
    }
    image->m_image_rgba.reset();
    m_imageSplit->loadMissingTextures(0, 0);
    clearSelection();
    return built;
}

void MoveMePhotoEditorTool::centreOnNewCanvas(AnimatedMoveObjectLayer& layer, int cw, int ch)
{
    PhotoEditorLayerArray* layers = m_editor->getLayerArray();
    const int cw2 = layers->getCanvasWidth();
    const int ch2 = layers->getCanvasHeight();
    const ViewPoint o =
        layer.layerToImage(static_cast<float>(layer.getWidth() / 2), static_cast<float>(layer.getHeight() / 2));
    layer.transformBy(0, 0, static_cast<float>(cw2 / 2) - o.x, static_cast<float>(ch2 / 2) - o.y, 0, 1);
    m_editor->fitImage(nullptr);
    layer.loadMissingTextures(0, 0);
    if (cw > 0 && ch > 0) {
        // The object keeps its size relative to the canvas' area.
        const float s = std::sqrt((static_cast<float>(cw2) / cw) * static_cast<float>(ch2) / ch);
        layer.transformBy(static_cast<float>(cw2 / 2), static_cast<float>(ch2 / 2), 0, 0, 0, s);
    }
}

// The object carried to another photo.

std::optional<MoveMeCarriedObject> MoveMePhotoEditorTool::carryObjectAway()
{
    const GLLock::Scope gl;
    AnimatedMoveObjectLayer* layer = object();
    if (!layer || layer->getWidth() <= 0 || layer->getHeight() <= 0)
        return std::nullopt;
    layer->finishAnimation();
    layer->loadMissingTextures(0, 0);
    MoveMeCarriedObject carried;
    carried.width = layer->getWidth();
    carried.height = layer->getHeight();
    carried.rgba.resize(static_cast<std::size_t>(carried.width) * carried.height * 4);
    const ImageSplit* split = layer->getImageSplit();
    split->readRect(carried.rgba.data(), split->m_image_startx, split->m_image_starty, carried.width,
                    carried.height, 0, false);
    carried.layerToImage = *layer->getMatrix();
    carried.canvasWidth = m_editor->getLayerArray()->getCanvasWidth();
    carried.canvasHeight = m_editor->getLayerArray()->getCanvasHeight();
    carried.transparency = layer->color()[3] / 255.0f;
    carried.saturation = layer->saturation();
    carried.edgeSize = layer->edgeSize();
    carried.smoothness = layer->getSmoothness();
    carried.edgeRamp = layer->maxNormGradDist();
    carried.photoEdges = layer->photoEdges();
    return carried;
}

bool MoveMePhotoEditorTool::takeUpCarriedObject(MoveMeCarriedObject carried)
{
    const GLLock::Scope gl;
    if (object() || carried.width <= 0 || carried.height <= 0 ||
        carried.rgba.size() < static_cast<std::size_t>(carried.width) * carried.height * 4)
        return false;
    ImageSplit picture;
    picture.m_image_width = carried.width;
    picture.m_image_height = carried.height;
    picture.m_image_rgba = std::make_shared<std::vector<std::uint8_t>>(std::move(carried.rgba));
    const bool built = importImageAsObject(&picture, carried.edgeRamp);
    if (AnimatedMoveObjectLayer* layer = built ? object() : nullptr) {
        // Where and how it lay on its own photo, then put in the middle of
        // this one, keeping its share of the canvas.
        layer->setMatrix(carried.layerToImage);
        layer->setPhotoEdges(carried.photoEdges);
        parameter("transparency")->value[0] = carried.transparency;
        parameter("saturation")->value[0] = carried.saturation;
        parameter("edge_size")->value[0] = carried.edgeSize;
        parameter("smoothness")->value[0] = carried.smoothness;
        applyObjectParameters();
        centreOnNewCanvas(*layer, carried.canvasWidth, carried.canvasHeight);
        // The outline is traced again from the tiles, as a loaded session
        // traces it, so that the object shows the frame and drawing that
        // Continue gives back; the sliders then read the values it brought.
        layer->refreshSelection(true);
        syncObjectParameters();
        m_usageParameters["New_Background_Used"] = true;
    }
    commitChanges(0.05, 1.0);
    markTemporaryState();
    m_userInterface->performUIAction(KAddImage, 0, 0);
    setNeedsRedraw();
    return built;
}

// Saving the object as a picture of its own.

void MoveMePhotoEditorTool::saveObjectAsPicture()
{
    AnimatedMoveObjectLayer* layer = object();
    if (!layer)
        return;
    int bx = 0, by = 0;
    const std::unique_ptr<ImageSplit> bounds(layer->createBoundingImageSplit(&bx, &by));
    const double bytes = 4.0 * bounds->m_tex_size * bounds->m_tex_size * bounds->m_num_w * bounds->m_num_h;
    const double floor = reserveFloor();
    if (floor <= 0 || bytes < floor) {
        m_userInterface->performUIAction(KShowWaitingMessage, 1, 0);
        m_userInterface->createBackgroundThreadWithGLContext(KRenderObjectPicture, static_cast<PhotoEditorActionId>(0),
                                                             0, 0, 0, 0);
    } else {
        m_userInterface->displayModalMessage(kObjectMemory);
    }
}

void MoveMePhotoEditorTool::renderObjectPicture()
{
    // The waiting message goes before anything is told, however the work ends.
    const char* told = nullptr;
    {
        const OnLeaving waiting([this] { m_userInterface->performUIAction(KShowWaitingMessage, 0, 0); });
        try {
            if (!saveObjectPicture())
                told = kObjectMemory;
        } catch (const PEMemoryError& error) {
            BRELVO_ERROR("the layer's picture could not be drawn: %s", error.what());
            told = kObjectMemory;
        } catch (const PhotoEditorError& error) {
            BRELVO_ERROR("the layer's picture could not be made: %s", error.what());
            told = kLayerNotSaved;
        }
    }
    if (told)
        m_userInterface->displayModalMessage(told);
}

bool MoveMePhotoEditorTool::saveObjectPicture()
{
    const GLLock::Scope gl;
    AnimatedMoveObjectLayer* layer = object();
    if (!layer)
        return true;
    layer->finishAnimation();
    int bx = 0, by = 0;
    auto bounds = std::unique_ptr<ImageSplit>(layer->createBoundingImageSplit(&bx, &by));
    PhotoEditorLayerArray* layers = m_editor->getLayerArray();
    const int bw = bounds->m_image_width;
    const int bh = bounds->m_image_height;
    const double bytes = 4.0 * bounds->m_tex_size * bounds->m_tex_size * bounds->m_num_w * bounds->m_num_h;
    bool unloaded = false;
    if (m_userInterface->getAvailableMemory() < bytes) {
        for (int i = 0; i < layers->getCount(); ++i)
            if (layers->getLayer(i) != layer)
                layers->getLayer(i)->unloadTextures();
        unloaded = true;
    }
    // The other layers get their textures back on every road out.
    const OnLeaving reloaded([&] {
        if (!unloaded || !layers->getCurrentLayer())
            return;
        try {
            layers->loadMissingTextures(0.8, 1.0);
        } catch (const PhotoEditorError& error) {
            BRELVO_ERROR("the layers' textures were not loaded again: %s", error.what());
        }
    });
    // The picture lives for the save alone, which reads its textures: its
    // tiles are never written to the undo data, so that a full disk is told
    // once, by the save.
    auto split = std::make_unique<ImageSplitLayer>(-1);
    ImageSplit* target = split->getImageSplit();
    target->assignGeometryFrom(*bounds);
    std::unique_ptr<PhotoEditorLayer> picture = std::move(split);
    const OnLeaving released([&] {
        if (picture)
            picture->releaseTiles();
    });
    bool rendered = false;
    {
        // The object is drawn at the picture's origin, and stays where it
        // lies whatever the drawing does.
        const Matrix4 matrix = *layer->getMatrix();
        Matrix4 shifted = matrix;
        matrixPreMultiply(shifted, matrixTranslation(static_cast<float>(-bx), static_cast<float>(-by), 0));
        layer->setMatrixDirectly(shifted);
        const OnLeaving placed([&] { layer->setMatrixDirectly(matrix); });
        rendered = renderObjectIntoImageSplit(0, 0, bw, bh, target);
    }
    m_userInterface->performUIAction(KReportProgress, 0.2, 0);
    if (rendered) {
        const int id = picture->getLayerId();
        layers->insertLayer(picture.release(), layers->getCount());
        const OnLeaving removed([&] { picture.reset(layers->removeLayer(layers->findLayerById(id))); });
        if (unloaded)
            layer->unloadTextures();
        m_userInterface->performUIAction(KRenderObjectPicture, layers->findLayerById(id),
                                         static_cast<double>((static_cast<std::int64_t>(bw) << 16) | bh));
    }
    m_userInterface->performUIAction(KReportProgress, 1.0, 0);
    return rendered;
}

bool MoveMePhotoEditorTool::renderObjectIntoImageSplit(int x, int y, int w, int h, ImageSplit* target)
{
    AnimatedMoveObjectLayer* layer = object();
    return layer && MoveObjectStamp(*layer, *m_editor).intoPicture(x, y, w, h, target);
}
