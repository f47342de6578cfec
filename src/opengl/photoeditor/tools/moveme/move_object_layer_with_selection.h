#pragma once

#include "opengl/photoeditor/ref_ptr.h"
#include "opengl/photoeditor/tools/moveme/move_layer.h"
#include "opengl/photoeditor/tools/moveme/move_object_selection.h"

#include <string>

/// What the object's touches do, as the tool hears it through `KTransformObject`.
enum MoveTransformKind : int {
    KTransformTwoFingers = 4,
    KTransformRotate = 5,
    KTransformMove = 6,
    KTransformScale = 7,
};

/// The undo snapshot of an object layer, with whether its outline shows.
class MoveLayerWithSelectionState : public MoveLayerState {
public:
    const std::string& getTypeName() const override;
    /// "parent" (the appearance), "needs_draw_masks".
    void serialize(SessionStorage* storage) override;

    bool needs_draw_masks = true;
};

/// An object layer with its outline and frame (shared with its copies),
/// which turns touches on the frame into moves (inside), turns (edge
/// handles, resting on multiples of 90° for 10° of finger travel), scalings
/// about the opposite corner (corner handles) and two-finger transforms.
/// Main thread only.
class MoveObjectLayerWithSelection : public MoveObjectLayer {
public:
    enum Mode : int { KModeNone = 0, KModeMove = 1, KModeRotate = 2, KModeScale = 3, KModeTwoFingers = 4 };
    static constexpr double kVisibleDuration = 6.0;

    explicit MoveObjectLayerWithSelection(int id = -1) : MoveObjectLayer(id) {}
    ~MoveObjectLayerWithSelection() override = default;

    const std::string& getTypeName() const override;
    /// "parent", "needs_draw_masks", "sticky_angle", "sticky_part", "selection".
    void serialize(SessionStorage* storage) override;
    void setMatrix(const Matrix4& m) override;
    using MoveObjectLayer::transformBy;
    void transformBy(float cx, float cy, float dx, float dy, float angle, float sx, float sy) override;
    [[nodiscard]] PhotoEditorLayer* clone() const override;
    bool differsInState(const PhotoEditorLayer* other) const override;
    [[nodiscard]] CustomLayerState* createLayerState() const override;
    void setLayerState(const CustomLayerState* state) override;
    void copyTo(ImageSplitLayer* other) const override;
    void touchBegan(int id, int x, int y, bool& handled) override;
    void touchMoved(int id, int x, int y, int dx, int dy, bool& handled) override;
    void touchEnded(int id, int x, int y, bool& handled) override;
    bool needsRedraw() override;
    void draw() override;
    void saveLayerState(CustomLayerState* state) const override;
    bool createFromBuffer(std::uint8_t* rgba, const int bufferSize[2], const int objectSize[2], const float offset[2],
                          const float rect[4], const MoveContourList* contours, double progressFrom,
                          double progressTo) override;
    bool createFromImageSplit(const ImageSplit& image, std::uint8_t* rgba, const MoveContourList* contours) override;

    void hideSelection(bool keepFrame);
    void showSelection(bool frameOnly);
    void refreshSelection(bool rebuild);
    [[nodiscard]] bool isOnSelection(float x, float y) const;
    /// Turns by `delta` degrees about `centre` (image coordinates), resting on multiples of 90°.
    void rotateWithSnapping(ViewPoint centre, float delta);

    /// The matrix the frame's angle is read from.
    virtual Matrix4 getDisplayMatrix() const { return m_layerToImage; }
    /// While a flip or turn is shown, its current matrix; false without one.
    virtual bool currentAnimation(Matrix4& matrix) const
    {
        (void)matrix;
        return false;
    }

    MoveObjectSelection* selection() const { return m_selection.get(); }
    bool needsDrawMasks() const { return needs_draw_masks; }
    void setNeedsDrawMasks(bool on) { needs_draw_masks = on; }
    int mode() const { return m_mode; }
    float stickyAngle() const { return sticky_angle; }

    /// The layer's angle in (0, 360] degrees read from a layer-to-image matrix.
    static float layerAngle(const Matrix4& m);
    /// The direction of a screen vector (y downwards) in [0, 360) degrees.
    static float screenAngle(float dx, float dy);

protected:
    void replaceSelection(MoveObjectSelection* selection);
    /// The box corner nearest to the touch's previous point, and the one opposite it.
    int nearestCorner(float screenX, float screenY) const;
    /// Starts what one finger at `at` (screen) does where it lies on the
    /// frame (`code`): moving inside, turning on an edge, scaling about the
    /// opposite corner from a corner. Elsewhere no mode, and false.
    bool beginOneFingerMode(int code, Vec2 at);
    ViewPoint boxCornerInImage(int corner) const;
    void afterSelectionLoaded();

    ref_ptr<MoveObjectSelection> m_selection;
    int m_mode = KModeNone;
    bool needs_draw_masks = true;
    float sticky_angle = 0;
    float sticky_part = 0;
    int m_scaleCorner = 0;
};
