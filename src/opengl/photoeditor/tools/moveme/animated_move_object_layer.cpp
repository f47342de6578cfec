/*
 * Turns or mirrors a layer about the centre of its box, at once or over time. The layer takes its
 * final matrix straight away in both cases; an animation keeps the start matrix, and every draw
 * asks it for a partial change that applyTransform lays over that start. Running out of time,
 * finishing and cancelling just raise m_finished, and the animation object lives on until
 * needsRedraw or the next flip, rotate or startAnimation drops it. While it runs with a selection,
 * point mapping and the display matrix answer from the old placement.
 */
#include "opengl/photoeditor/tools/moveme/animated_move_object_layer.h"

#include "base/log.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/session/session_storage.h"

namespace {

double canvasNow()
{
    PhotoEditorImpl* editor = PhotoEditorImpl::sharedInstance();
    return editor ? editor->m_time.load() : 0.0;
}

/// T(c) · m · T(−c).
Matrix4 aboutCentre(const Point3& c, const Matrix4& m)
{
    // Pre-multiplying puts the new factor on the left, so the steps run in the order written:
    // centre to origin, change, and back.
    Matrix4 out = matrixTranslation(-c.x, -c.y, -c.z);
    matrixPreMultiply(out, m);
    matrixPreMultiply(out, matrixTranslation(c.x, c.y, c.z));
    return out;
}

void serializeMatrix(SessionStorage* storage, const std::string& key, Matrix4& m)
{
    storage->serializeBinaryInto(key, {reinterpret_cast<std::uint8_t*>(m.matr), sizeof(m.matr)});
}

}  // namespace

// Animations.

BaseAnimation::BaseAnimation(AnimatedMoveObjectLayer* layer, double duration)
    : m_layer(layer), m_start(matrixIdentity()), m_duration(duration), m_current(matrixIdentity())
{
    if (!layer)
        base::fatal("BaseAnimation: Cannot init animation with empty move object.");
    // Start and centre are copied here, so the animation must be built before the layer is given
    // the target matrix.
    m_start = *layer->getMatrix();
    m_centre = layer->animationCentre();
}

void BaseAnimation::update()
{
    const double now = canvasNow();
    // A negative start time means not yet drawn. The first update only starts the clock, so time
    // between creation and the first frame does not count.
    if (m_startTime < 0) {
        m_startTime = now;
        begin();
        m_layer->setAnimationMatrix(m_current);
        return;
    }
    const double elapsed = now - m_startTime;
    step(elapsed);
    m_layer->setAnimationMatrix(m_current);
    if (elapsed >= m_duration)
        m_layer->onAnimationFinished(false);
}

void BaseAnimation::finish()
{
    step(m_duration);
    m_layer->setAnimationMatrix(m_current);
    m_layer->onAnimationFinished(false);
}

void BaseAnimation::cancel()
{
    // Puts back the matrix from before the target was set. setMatrixDirectly goes past the layer's
    // own setMatrix, so the saved old pair is left alone.
    m_layer->setAnimationMatrix(matrixIdentity());
    m_layer->setMatrixDirectly(m_start);
    m_layer->onAnimationFinished(true);
}

RotateAnimation::RotateAnimation(AnimatedMoveObjectLayer* layer, double duration, double endAngle)
    : BaseAnimation(layer, duration), m_endAngle(endAngle)
{
}

Matrix4 RotateAnimation::getTargetMatrix() const
{
    Matrix4 m = m_start;
    matrixPreMultiply(m, aboutCentre(m_centre, matrixRotationZ(static_cast<float>(m_endAngle))));
    return m;
}

void RotateAnimation::begin() { m_current = matrixRotationZ(static_cast<float>(m_startAngle)); }

void RotateAnimation::step(double t)
{
    // From 0 to 1.6 radians over 0.4 s, t = 0.1 gives 0.4. From the full duration on, the exact
    // end angle is used, which also keeps a zero duration out of the division.
    const double angle = t >= m_duration ? m_endAngle : m_startAngle + (m_endAngle - m_startAngle) * t / m_duration;
    m_current = matrixRotationZ(static_cast<float>(angle));
}

// Only the mirrored axis gets an end scale of -1; the other keeps 1, so the target matrix leaves
// it unchanged.
FlipAnimation::FlipAnimation(AnimatedMoveObjectLayer* layer, double duration, bool axis)
    : BaseAnimation(layer, duration), m_axis(axis)
{
    (axis ? m_endY : m_endX) = -1;
}

Matrix4 FlipAnimation::getTargetMatrix() const
{
    Matrix4 m = m_start;
    matrixPreMultiply(m, aboutCentre(m_centre, matrixScale(m_endX, m_endY, 1)));
    return m;
}

void FlipAnimation::step(double t)
{
    if (t >= m_duration) {
        m_current = matrixScale(m_endX, m_endY, 1);
        return;
    }
    // The scale runs from 1 to -1: k = 0.25 gives 0.5, k = 0.75 gives -0.5. At k = 0.5 it is 0,
    // and the matrix has no inverse.
    const double k = t / m_duration;
    if (m_axis)
        m_current = matrixScale(1, static_cast<float>(m_startY + (m_endY - m_startY) * k), 1);
    else
        m_current = matrixScale(static_cast<float>(m_startX + (m_endX - m_startX) * k), 1, 1);
}

// The layer.

AnimatedMoveObjectLayer::AnimatedMoveObjectLayer(int id)
    : MoveObjectLayerWithSelection(id), m_oldImageToLayer(matrixIdentity()), m_oldLayerToImage(matrixIdentity()),
      m_animationMatrix(matrixIdentity())
{
}

AnimatedMoveObjectLayer::~AnimatedMoveObjectLayer()
{
    m_animation.reset();
    m_finished = false;
}

const std::string& AnimatedMoveObjectLayer::getTypeName() const
{
    static const std::string name = "AnimatedMoveObjectLayer";
    return name;
}

void AnimatedMoveObjectLayer::serialize(SessionStorage* storage)
{
    SerializeSelector<MoveObjectLayerWithSelection> parent(this);
    storage->serializeObject3("parent", &parent, true);
    serializeMatrix(storage, "m_old_image_to_layer_matrix", m_oldImageToLayer);
    serializeMatrix(storage, "m_old_layer_to_image_matrix", m_oldLayerToImage);
}

// The midpoint of two opposite corners is the box's centre even when the layer is turned. Without
// a selection, a 100 by 50 layer under an identity matrix gives (49.5, 24.5).
Point3 AnimatedMoveObjectLayer::animationCentre() const
{
    ViewPoint a{0, 0};
    ViewPoint b{0, 0};
    if (m_selection) {
        int minx = 0, miny = 0, maxx = 0, maxy = 0;
        m_selection->getBounds(minx, miny, maxx, maxy);
        // The qualified call passes by this class's override, which would answer from the old
        // placement during an animation.
        a = MoveObjectLayer::layerToImage(float(minx), float(miny));
        b = MoveObjectLayer::layerToImage(float(maxx), float(maxy));
    } else {
        a = MoveObjectLayer::layerToImage(0, 0);
        b = MoveObjectLayer::layerToImage(float(getWidth() - 1), float(getHeight() - 1));
    }
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, 0};
}

void AnimatedMoveObjectLayer::applyTransform()
{
    if (!m_animation || m_finished) {
        MoveObjectLayerWithSelection::applyTransform();
        return;
    }
    MyGL::pushMatrix();
    // This is the same product as getTargetMatrix, with the partial change in place of the full
    // one, so the last step meets the layer's final matrix without a jump. The pushed matrix is
    // still on the stack on return.
    Matrix4 m = m_animation->getStartMatrix();
    matrixPreMultiply(m, aboutCentre(m_animation->getCentre(), m_animationMatrix));
    MyGL::multMatrix(MyGL::KModelView, m);
}

ViewPoint AnimatedMoveObjectLayer::layerToImage(float x, float y) const
{
    if (m_animation && !m_finished && m_selection) {
        const Point3 p = matrixTransformPoint({x, y, 0}, m_oldLayerToImage);
        return {p.x, p.y};
    }
    return MoveObjectLayerWithSelection::layerToImage(x, y);
}

void AnimatedMoveObjectLayer::setMatrix(const Matrix4& m)
{
    // Both must be saved before the base call replaces them. Each call overwrites the pair, so it
    // holds just the placement before the latest one.
    m_oldImageToLayer = m_imageToLayer;
    m_oldLayerToImage = m_layerToImage;
    // The outline is rebuilt by transformBy, not here: an animation's
    // target is set once and drawn from the old placement.
    MoveObjectLayer::setMatrix(m);
    m_needs_redraw = true;
}

PhotoEditorLayer* AnimatedMoveObjectLayer::clone() const
{
    auto* copy = new AnimatedMoveObjectLayer(m_layerId);
    copyTo(copy);
    return copy;
}

bool AnimatedMoveObjectLayer::needsRedraw()
{
    // The answer is taken before the clean-up below, so the call that drops a finished animation
    // still asks for one more frame, drawn from the final matrix.
    const bool answer = MoveObjectLayerWithSelection::needsRedraw() || m_animation != nullptr;
    if (m_finished) {
        m_animation.reset();
        m_finished = false;
        m_animationMatrix = matrixIdentity();
        if (m_selection)
            m_selection->updateViewScale();
    }
    return answer;
}

void AnimatedMoveObjectLayer::draw()
{
    // The step comes before the base draws, so that this frame shows the current time's change.
    if (m_animation)
        m_animation->update();
    MoveObjectLayerWithSelection::draw();
}

Matrix4 AnimatedMoveObjectLayer::getDisplayMatrix() const
{
    return m_animation && !m_finished && m_selection ? m_oldLayerToImage : m_layerToImage;
}

bool AnimatedMoveObjectLayer::currentAnimation(Matrix4& matrix) const
{
    if (!m_animation || m_finished)
        return false;
    // This is the bare turn or scale about the origin; the shift to the centre is not in it. On
    // false, the argument is left untouched.
    matrix = m_animationMatrix;
    return true;
}

void AnimatedMoveObjectLayer::applyAtOnce(const Matrix4& change)
{
    Matrix4 m = m_layerToImage;
    matrixPreMultiply(m, aboutCentre(animationCentre(), change));
    setMatrix(m);
    if (m_selection)
        m_selection->updateViewScale();
}

void AnimatedMoveObjectLayer::flip(bool axis, double duration)
{
    // Finishing only raises the flag, so the old animation is dropped and the flag cleared here
    // too; left set, it would make the new animation count as over. The layer already has the
    // earlier target, so quick repeats add up: two turns of 0.5 radians end at 1.
    finishAnimation();
    m_animation.reset();
    m_finished = false;
    if (duration > 0) {
        startAnimation(std::make_unique<FlipAnimation>(this, duration, axis));
        return;
    }
    applyAtOnce(axis ? matrixScale(1, -1, 1) : matrixScale(-1, 1, 1));
}

void AnimatedMoveObjectLayer::rotate(float angle, double duration)
{
    finishAnimation();
    m_animation.reset();
    m_finished = false;
    if (duration > 0) {
        startAnimation(std::make_unique<RotateAnimation>(this, duration, angle));
        return;
    }
    applyAtOnce(matrixRotationZ(angle));
}

// Takes ownership of an animation that must not be null and must have been built from this layer's
// present matrix.
void AnimatedMoveObjectLayer::startAnimation(std::unique_ptr<BaseAnimation> animation)
{
    finishAnimation();
    m_animation.reset();
    m_finished = false;
    m_animationMatrix = matrixIdentity();
    m_animation = std::move(animation);
    // The target is read through m_animation because the parameter is empty after the move.
    // setMatrix then saves the start placement as the old one.
    setMatrix(m_animation->getTargetMatrix());
}

void AnimatedMoveObjectLayer::finishAnimation()
{
    if (m_animation)
        m_animation->finish();
}

void AnimatedMoveObjectLayer::cancelAnimation()
{
    if (m_animation)
        m_animation->cancel();
}

// Called from inside the animation's own update, finish or cancel, so it must not delete it: that
// would destroy the object whose method is still running.
void AnimatedMoveObjectLayer::onAnimationFinished(bool) { m_finished = true; }
