#pragma once

#include "opengl/toolsutil/dynamicshaders/dynamic_shaders_manager.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

/// The dynamic source that every set's fragment text starts with.
inline constexpr const char* kMaskHeaderSource = "gradient_and_vignette_mask_header.fsh";

/// The cache of the filter effects' program variants (20 programs): one
/// source set per effect, registered when first needed, each variant chosen
/// by the partial-apply mask and the vignette. Created on first use; the
/// Filters tool destroys it when it goes. Used on the GL thread under `GLLock`.
class EffectShaders {
public:
    static EffectShaders& instance();
    static void destroyInstance();
    DynamicShadersManager& manager() { return m_manager; }

    /// True for the effects drawn with a dynamic program: 1, 4 to 16, 18 to 23.
    static bool hasDynamicShader(int effectId);
    /// The vertex and fragment file of an effect; empty names for others.
    static std::pair<std::string, std::string> shaderNames(int effectId);
    /// The define list of a variant: exactly one of the five mask kinds, by
    /// `maskType` (`PartialApplyMaskType`), or the rendered mask when
    /// `forceGradientMask` is set (except for effects 4 and 17), and
    /// "VIGNETTE_MASK" when the effect has a vignette value above 0.
    /// `vignette` is the value of the effect's vignette parameter, or nothing
    /// for an effect without one.
    static std::vector<DynamicShaderProgramState::Define> maskDefines(int effectId, std::optional<float> vignette,
                                                                      int maskType, bool forceGradientMask);

    /// Makes the program of that variant the cache's current one, building it
    /// when needed; drawers then take `manager().getCurrentProgram()`. Effects
    /// without a dynamic program leave the cache alone.
    void getProgram(int effectId, std::optional<float> vignette, int maskType, bool forceGradientMask);

private:
    EffectShaders();
    DynamicShadersManager m_manager;
};

/// The cache of the Tone & Color variants (8 programs) over its one source
/// set, "dynamic_adjust_frag.fsh", whose defines switch each adjustment and
/// mask kind. Created on first use; the Tone & Color tool destroys it.
class AdjustShaders {
public:
    static AdjustShaders& instance();
    static void destroyInstance();
    DynamicShadersManager& manager() { return m_manager; }

    static const std::vector<std::string>& defineNames();

private:
    AdjustShaders();
    DynamicShadersManager m_manager;
};
