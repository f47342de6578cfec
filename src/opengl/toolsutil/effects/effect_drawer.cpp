/*
 * Owns one effect and forwards a renderer's calls to it. The calls that open or perform drawing
 * build a missing effect first, while the closing ones skip it. Each tile's position goes into the
 * shared data before the effect is configured, because configuring reads the tile geometry from
 * there.
 */
#include "opengl/toolsutil/effects/effect_drawer.h"

#include "opengl/toolsutil/effects/effect_creator.h"
#include "opengl/toolsutil/effects/effects_preprocessed_data.h"

EffectDrawer::EffectDrawer(int effectId, ToolDescriptionList* list, PartialApplyOptions* options,
                           EffectsPreprocessedData* data)
    : m_effect_id(effectId), m_list(list), m_options(options), m_data(data)
{
}

Effect* EffectDrawer::rebuild()
{
    // Destroys the old effect before constructing its successor, so pointers returned earlier by
    // rebuild() or effect() dangle from here on.
    m_effect.reset();
    m_effect = EffectCreator().create(m_effect_id, m_list, m_options, m_data);
    return m_effect.get();
}

// After setEffectId, call rebuild first: configure expects an effect of the current id's class.
void EffectDrawer::reconfigure() { EffectCreator().configure(m_effect.get(), m_effect_id, m_list, m_options, m_data); }

void EffectDrawer::draw(const float* vertices, int vertexCount, const int32_t* texCoords, int coordCount,
                        const uint8_t* indices, int indexCount, TileIndex tile)
{
    if (!m_effect)
        rebuild();
    // Null data passes here, but configure needs it for ids 1 to 24.
    if (m_data) {
        m_data->tilePosition.x = static_cast<int>(tileColumn(tile));
        m_data->tilePosition.y = static_cast<int>(tileRow(tile));
    }
    reconfigure();
    m_effect->draw(vertices, vertexCount, texCoords, coordCount, indices, indexCount);
}

void EffectDrawer::begin()
{
    if (!m_effect)
        rebuild();
    m_effect->begin();
}

void EffectDrawer::end()
{
    if (m_effect)
        m_effect->end();
}

void EffectDrawer::beforeDraw()
{
    if (!m_effect)
        rebuild();
    m_effect->beforeDraw();
}

void EffectDrawer::afterDraw()
{
    if (m_effect)
        m_effect->afterDraw();
}
