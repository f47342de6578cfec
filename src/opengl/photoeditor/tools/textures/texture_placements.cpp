/*
 * Keeps a shift and a scale for each texture key and passes the current one to the blend effect.
 * The texture is a square whose side is the scale times the photo's longer side, and it is held so
 * that it never slides off the photo's left or top edge. Changes to the current placement end in
 * clampAndApply, which limits it and updates the target if there is one.
 */
#include "opengl/photoeditor/tools/textures/texture_placements.h"

#include "opengl/photoeditor/tools/textures/textures_blend_effect.h"

#include <algorithm>

void TexturePlacements::setImageSize(int width, int height)
{
    m_width = width;
    m_height = height;
    clampAndApply();
}

void TexturePlacements::select(Key key)
{
    if (key == m_key)
        return;
    // A category of 0 means no texture, so its placement is not remembered.
    if (m_key.first != 0)
        m_remembered[m_key] = m_current;
    m_key = key;
    if (key.first == 0)
        return;
    const auto found = m_remembered.find(key);
    m_current = found == m_remembered.end() ? Placement{} : found->second;
    clampAndApply();
}

void TexturePlacements::set(Key key, Placement placement)
{
    if (m_key.first != 0 && m_key != key)
        m_remembered[m_key] = m_current;
    m_key = key;
    m_current = placement;
    clampAndApply();
    // Stored after clamping, so the remembered placement is the limited one.
    if (key.first != 0)
        m_remembered[key] = m_current;
}

void TexturePlacements::resetCategory(int category)
{
    for (auto& [key, placement] : m_remembered)
        if (key.first == category)
            placement = Placement{};
    if (m_key.first == category)
        m_current = Placement{};
    clampAndApply();
}

void TexturePlacements::clear()
{
    m_remembered.clear();
    m_current = Placement{};
    m_key = {0, -1};
    clampAndApply();
}

void TexturePlacements::pan(float dx, float dy)
{
    m_current.shiftX += dx;
    m_current.shiftY += dy;
    clampAndApply();
}

void TexturePlacements::pinch(float ratio, float cx, float cy, float dx, float dy)
{
    const float scale = std::clamp(m_current.scale * ratio, kMinScale, kMaxScale);
    // The ratio really applied, which is smaller than asked when the scale hits a limit.
    const float applied = scale / m_current.scale;
    // The square point under (cx, cy) stays under it.
    m_current.shiftX = cx - (cx - m_current.shiftX) * applied + dx;
    m_current.shiftY = cy - (cy - m_current.shiftY) * applied + dy;
    m_current.scale = scale;
    clampAndApply();
}

void TexturePlacements::clampAndApply()
{
    const float longer = static_cast<float>(std::max(m_width, m_height));
    m_current.scale = std::clamp(m_current.scale, kMinScale, kMaxScale);
    const float side = m_current.scale * longer;
    // With a width of 400 and a side of 800 the shift runs from -400 to 0. The inner min keeps the
    // lower bound from passing the upper, which std::clamp requires.
    m_current.shiftX = std::clamp(m_current.shiftX, std::min(static_cast<float>(m_width) - side, 0.0f), 0.0f);
    m_current.shiftY = std::clamp(m_current.shiftY, std::min(static_cast<float>(m_height) - side, 0.0f), 0.0f);
    if (!m_target)
        return;
    // The blend takes the shift as the texture's offset in photo pixels.
    m_target->shiftX = -m_current.shiftX;
    m_target->shiftY = -m_current.shiftY;
    m_target->scale = m_current.scale;
}
