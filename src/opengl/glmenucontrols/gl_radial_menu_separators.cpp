/*
 * Keeps a radial menu's separators in step with its items and works out where they stand on the
 * ring. They lie in one flat list with two slots per item, so item i uses slots 2i and 2i+1. A
 * setter on a separator stores its value and asks the owning menu to place that item's pair again,
 * which ends in placeSeparators(). That method reads the item angles, sprite size, background
 * radius and opening factor, so these have to be current before it runs.
 */
#include "opengl/glmenucontrols/gl_radial_menu.h"

#include "resources/resource_manager.h"

#include <cmath>
#include <numbers>

namespace {

// Separators of the first item of a two-item ring, and of a lone item.
constexpr float kLoneSeparatorOffset = 30.0f;

double toRadians(float degrees) { return degrees * std::numbers::pi / 180.0; }

} // namespace

// Separators.

GLMenuSeparatorImpl::GLMenuSeparatorImpl(GLRadialMenu* owner, float angularOffset)
    : owner(owner)
    , m_angularOffset(angularOffset)
{
}

void GLMenuSeparatorImpl::reposition()
{
    if (!owner)
        return;
    // A separator does not know its own slot, so it looks for itself pair by pair. The first index
    // with neither neighbour lies past the list's end; a separator that is not in the list yet
    // moves nothing.
    for (int i = 0;; ++i) {
        GLMenuSeparator* before = owner->getSeparatorBefore(i);
        GLMenuSeparator* after = owner->getSeparatorAfter(i);
        if (!before && !after)
            return;
        if (before == this || after == this) {
            owner->positionSeparators(i);
            return;
        }
    }
}

void GLMenuSeparatorImpl::setTargetOffset(float x, float y)
{
    if (m_targetOffset.x == x && m_targetOffset.y == y)
        return;
    m_targetOffset = {x, y};
    reposition();
}

void GLMenuSeparatorImpl::setScale(float scale)
{
    if (m_scale == scale)
        return;
    m_scale = scale;
    reposition();
}

void GLMenuSeparatorImpl::setAngularOffset(float degrees)
{
    if (m_angularOffset == degrees)
        return;
    m_angularOffset = degrees;
    reposition();
}

// Sprites.

void GLMenuSprite::set(int index)
{
    if (index == resourceIndex)
        return;
    // Releasing resets resourceIndex to -1, so the new index has to be stored after it. A negative
    // index leaves the sprite empty.
    release();
    resourceIndex = index;
    if (index >= 0)
        texture = ResourceManagerImpl::instance()->getTexture(index, &width, &height, false);
}

void GLMenuSprite::release()
{
    if (texture != 0)
        ResourceManagerImpl::instance()->release(texture);
    texture = 0;
    width = height = 0;
    resourceIndex = -1;
}

// Separators.

void GLRadialMenu::setSeparators(bool on)
{
    if (on == m_separatorsOn)
        return;
    m_separatorsOn = on;
    if (on)
        createSeparators();
    else
        deleteSeparators();
}

GLMenuSeparator* GLRadialMenu::getSeparatorBefore(int index) const
{
    // Item 2 has slot 4 here and slot 5 in getSeparatorAfter().
    const auto k = static_cast<std::size_t>(2 * index);
    return index >= 0 && k < m_separators.size() ? m_separators[k] : nullptr;
}

GLMenuSeparator* GLRadialMenu::getSeparatorAfter(int index) const
{
    const auto k = static_cast<std::size_t>(2 * index + 1);
    return index >= 0 && k < m_separators.size() ? m_separators[k] : nullptr;
}

void GLRadialMenu::createSeparators()
{
    deleteSeparators();
    const int n = static_cast<int>(m_angles.size());
    for (int i = 0; i + 1 < n; ++i) {
        const GLRadialAngle& next = m_angles[static_cast<std::size_t>(i + 1)];
        // Half the gap to the next item: a wrapped gap of 40 degrees gives 20. The pair's first
        // separator starts at 0, an offset that placeSeparators() skips.
        const float half = radial::wrap(next.angle - m_angles[static_cast<std::size_t>(i)].angle, next.period) / 2.0f;
        m_separators.push_back(new GLMenuSeparatorImpl(this, 0.0f));
        m_separators.push_back(new GLMenuSeparatorImpl(this, half));
        positionSeparators(i);
    }
    if (m_separators.empty())
        return;
    if (m_separators.size() < 3) {
        m_separators[0]->setAngularOffset(-kLoneSeparatorOffset);
        m_separators[1]->setAngularOffset(kLoneSeparatorOffset);
    } else {
        // The outermost separators have a neighbour on one side, so they borrow an offset: the
        // first mirrors slot 1 and the last repeats the one two slots before. With three items
        // there are four slots, and slot 3 copies slot 1.
        m_separators[0]->setAngularOffset(-m_separators[1]->getAngularOffset());
        const std::size_t last = m_separators.size() - 1;
        m_separators[last]->setAngularOffset(m_separators[last - 2]->getAngularOffset());
    }
    positionSeparators(0);
}

void GLRadialMenu::deleteSeparators()
{
    // Without ownership the list is emptied but the objects live on.
    if (m_ownsSeparators) {
        for (GLMenuSeparatorImpl* s : m_separators)
            delete s;
    }
    m_separators.clear();
}

void GLRadialMenu::setSeparatorSpacing(float step)
{
    if (!m_separatorsOn)
        return;
    const int n = getElementCount();
    if (n != 1) {
        if (!m_separators.empty())
            m_separators[0]->setAngularOffset(-step / 2.0f);
        // Odd slots alone, so a gap gets one separator: a step of 40 gives -20 for slot 0 and 20
        // for these.
        for (std::size_t k = 1; k < m_separators.size(); k += 2)
            m_separators[k]->setAngularOffset(step / 2.0f);
    } else if (m_separators.size() >= 2) {
        m_separators[0]->setAngularOffset(-kLoneSeparatorOffset);
        m_separators[1]->setAngularOffset(kLoneSeparatorOffset);
    }
}

void GLRadialMenu::positionSeparators(int index) { placeSeparators(index, 0.0f); }

void GLRadialMenu::placeSeparators(int index, float inset)
{
    if (index < 0 || index >= static_cast<int>(m_angles.size()))
        return;
    const GLRadialAngle& item = m_angles[static_cast<std::size_t>(index)];
    const GLVec2 ownerSize = getOwner() ? getOwner()->getSize() : GLVec2{};
    const float cx = m_centreOffset.x + ownerSize.x / 2;
    const float cy = ownerSize.y / 2 + m_centreOffset.y;
    const float w = static_cast<float>(m_separator.width);
    const float h = static_cast<float>(m_separator.height);
    const double reach = std::hypot(w / 2, h / 2);
    for (int k : {2 * index, 2 * index + 1}) {
        if (k >= static_cast<int>(m_separators.size()))
            continue;
        GLMenuSeparatorImpl* s = m_separators[static_cast<std::size_t>(k)];
        const float o = s->getAngularOffset();
        if (o == 0.0f)
            continue;
        const double theta = toRadians(radial::wrap(o + item.angle, item.period));
        // An opening factor of 0 puts the separator at the ring's centre.
        const double rho = (static_cast<double>(getBackgroundRadius()) - inset) * s->getScale() * m_openFactor;
        double x = cx + rho * std::cos(theta);
        // Screen y grows downwards, hence the subtracted sine.
        double y = cy - rho * std::sin(theta) - h / 2;
        const GLVec2& t = s->getTargetOffset();
        // Direction from the separator to the target point, with y flipped back so that positive
        // angles point up.
        const double angle = std::atan2(y - (cy + t.y), (cx + t.x) - x);
        s->angle = static_cast<float>(angle);
        // The shift grows with the turn: nothing at angle 0, and reach on both axes at 90 degrees.
        x -= reach * (1.0 - std::cos(angle));
        y -= reach * std::sin(angle);
        s->x = static_cast<float>(x);
        s->y = static_cast<float>(y);
    }
}

