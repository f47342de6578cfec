#pragma once

#include "opengl/toolsutil/effects/effect.h"
#include "opengl/toolsutil/renderer/renderer.h"

#include <memory>

class ToolDescriptionList;
struct EffectsPreprocessedData;
using PartialApplyOptions = ToolDescriptionList;

/// The drawer a renderer draws a filter with: it owns the effect, and before
/// every tile writes the tile's position into the preprocessed data and
/// configures the effect again, so slider values, mask geometry and the
/// tile's own values are always current. The list, options and data stay
/// their owner's.
///
/// Made without an effect: `rebuild` once before drawing (a draw before
/// that rebuilds on demand). GL thread.
class EffectDrawer final : public Drawer {
public:
    EffectDrawer(int effectId, ToolDescriptionList* list, PartialApplyOptions* options,
                 EffectsPreprocessedData* data);

    /// Replaces the effect with a new one of the current id.
    Effect* rebuild();
    void reconfigure();
    void setEffectId(int effectId) { m_effect_id = effectId; }
    [[nodiscard]] int effectId() const { return m_effect_id; }
    [[nodiscard]] Effect* effect() const { return m_effect.get(); }

    void draw(const float* vertices, int vertexCount, const int32_t* texCoords, int coordCount,
              const uint8_t* indices, int indexCount, TileIndex tile) override;
    void begin() override;
    void end() override;
    void beforeDraw() override;
    void afterDraw() override;

private:
    int m_effect_id;
    ToolDescriptionList* m_list;
    PartialApplyOptions* m_options;
    EffectsPreprocessedData* m_data;
    std::unique_ptr<Effect> m_effect;
};
