#pragma once

#include "opengl/toolsutil/effects/effect.h"

#include <memory>

class ToolDescriptionList;
struct EffectsPreprocessedData;
using PartialApplyOptions = ToolDescriptionList;

/// Makes and configures the filter effects. Every id has a builder (one row
/// of a fixed table): `create` constructs the effect of the id and
/// configures it; `configure` copies the current parameter values, the
/// tile's geometry, the mask, the vignette and the blur textures from the
/// effect list, the partial-apply options and the preprocessed data into an
/// existing effect. The drawer configures before every tile, so configure
/// only overwrites members. Ids outside 0 to 24 make an `OriginalImage`
/// and configure nothing.
///
/// GL thread, under `GLLock`; the data must not be drawn with by two
/// threads at once.
class EffectCreator {
public:
    virtual ~EffectCreator() = default;
    /// The caller owns the result.
    [[nodiscard]] virtual std::unique_ptr<Effect> create(int effectId, ToolDescriptionList* list,
                                                         PartialApplyOptions* options,
                                                         EffectsPreprocessedData* data) const;
    /// `effect` must be of the id's class; `data` must be set for ids 1 to 24.
    virtual void configure(Effect* effect, int effectId, ToolDescriptionList* list, PartialApplyOptions* options,
                           EffectsPreprocessedData* data) const;
};

/// Makes the program variant of the effect current in the effect shader
/// cache (mask kind from the data's mask type and mask-separate flag,
/// vignette from "vignette_param"); effects with static programs leave the
/// cache alone. Call before drawing a dynamic effect.
void selectEffectProgram(int effectId, ToolDescriptionList* list, const EffectsPreprocessedData& data);

/// Tilt Shift's level choice from its strength s and its recorded level
/// index: the blend fraction and the lower, half and upper level indexes.
struct TiltShiftLevels {
    float fraction;
    int lower;
    int half;
    int upper;
};
[[nodiscard]] TiltShiftLevels tiltShiftLevels(float strength, int levelIndex);
