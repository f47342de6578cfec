/*
 * Chooses shader files and define switches for the filter effects and the adjustments, and keeps a
 * program cache for each. An effect request goes from its id to a file pair, registers the source
 * set if the manager lacks it, then sets the state and has the manager find or build the program.
 * The adjustments have a single set, registered in the constructor, and their callers pass states
 * to the manager themselves. Both fragment texts start with the same mask header and share the
 * five mask defines.
 */
#include "opengl/toolsutil/dynamicshaders/effect_shaders.h"

#include "opengl/glutils/shaders_manager.h"

#include <memory>

namespace {

// Slots are per variant, not per effect: five mask kinds with the vignette on or off give up to
// ten programs for one effect, so two effects can fill the cache.
constexpr int kEffectCapacity = 20;
constexpr int kAdjustCapacity = 8;

struct EffectSources {
    int id;
    const char* vertex;
    const char* fragment;
};

// The fragment file doubles as the set's name in the manager, so it must be unique: a second row
// with the same one would reuse the first row's set, vertex text included. Ids without a row, such
// as 17, count as having no dynamic program.
constexpr EffectSources kEffectSources[] = {
    {1, "analog_vintage_vert.vsh", "analog_vintage_frag.fsh"},
    {4, "dynamic_tilt_shift_vert.vsh", "dynamic_tilt_shift_frag.fsh"},
    {5, "shadow_highlight_vert.vsh", "shadow_highlight_frag.fsh"},
    {6, "sketch_vert.vsh", "sketch_frag.fsh"},
    {7, "sepia_vert.vsh", "sepia_frag.fsh"},
    {8, "polaroid_vert.vsh", "polaroid_frag.fsh"},
    {9, "polarizing_vert.vsh", "polarizing_frag.fsh"},
    {10, "old_photo_vert.vsh", "old_photo_frag.fsh"},
    {11, "lomo_vert.vsh", "lomo_frag.fsh"},
    {12, "ink_vert.vsh", "ink_frag.fsh"},
    {13, "halftone_vert.vsh", "halftone_frag.fsh"},
    {14, "hdr_vert.vsh", "hdr_frag.fsh"},
    {15, "golden_vert.vsh", "golden_frag.fsh"},
    {16, "glow_vert.vsh", "glow_frag.fsh"},
    {18, "duotone_vert.vsh", "duotone_frag.fsh"},
    {19, "dramatic_vert.vsh", "dramatic_frag.fsh"},
    {20, "crossprocess_vert.vsh", "crossprocess_frag.fsh"},
    {21, "color_splash_vert.vsh", "color_splash_frag.fsh"},
    {22, "bleach_by_pass_vert.vsh", "bleach_by_pass_frag.fsh"},
    {23, "black_and_white_vert.vsh", "black_and_white_frag.fsh"},
};

// A name added here must also get a pair in maskDefines, since the manager ends with a fatal error
// when a state and its set differ in number of defines. The order may differ, as the manager sorts
// the pairs.
const std::vector<std::string> kMaskDefineNames = {"GRADIENTMASK", "LINEGRADIENT", "BIDIRECTIONGRADIENT",
                                                   "ELLIPSEGRADIENT", "COLORELLIPSEGRADIENT"};
constexpr const char* kVignetteDefine = "VIGNETTE_MASK";

// Partial-apply mask kinds that select their own shape; every other kind
// draws through a rendered mask.
constexpr int KLineGradientMask = 2;
// Not one of the shaped kinds below, so it switches on GRADIENTMASK.
constexpr int KHistogramLineGradientMask = 3;
constexpr int KBidirectionalGradientMask = 4;
constexpr int KCircleGradientMask = 5;
constexpr int KPointCircleGradientMask = 6;

// Effects with a geometry of their own keep their mask kind on the
// rendered-mask path.
constexpr int KTiltShiftEffect = 4;
constexpr int KFogEffect = 17;

/// The fragment text of a set: the mask header without its terminating
/// zero, then the set's own source.
std::string withMaskHeader(const std::string& body)
{
    // The text later reaches GL as a C string, so a zero left between header and body would cut
    // the body off. The emptiness check is needed because pop_back on an empty string is
    // undefined.
    std::string header = getDynamicShaderSource(getDynamicShadersManager(), kMaskHeaderSource);
    if (!header.empty())
        header.pop_back();
    return header + body;
}

std::unique_ptr<EffectShaders>& effectHolder()
{
    static std::unique_ptr<EffectShaders> holder;
    return holder;
}

std::unique_ptr<AdjustShaders>& adjustHolder()
{
    static std::unique_ptr<AdjustShaders> holder;
    return holder;
}

}  // namespace

EffectShaders::EffectShaders() { m_manager.setCapacity(kEffectCapacity); }

EffectShaders& EffectShaders::instance()
{
    // The constructor is private, so make_unique cannot be used here. The check takes no lock and
    // relies on the caller's GLLock.
    auto& holder = effectHolder();
    if (!holder)
        holder.reset(new EffectShaders());
    return *holder;
}

// Takes the manager and its cached handles along, so references from instance() dangle afterwards;
// the next instance() call starts with an empty cache.
void EffectShaders::destroyInstance() { effectHolder().reset(); }

bool EffectShaders::hasDynamicShader(int effectId) { return !shaderNames(effectId).first.empty(); }

std::pair<std::string, std::string> EffectShaders::shaderNames(int effectId)
{
    for (const EffectSources& sources : kEffectSources)
        if (sources.id == effectId)
            return {sources.vertex, sources.fragment};
    return {};
}

std::vector<DynamicShaderProgramState::Define> EffectShaders::maskDefines(int effectId, std::optional<float> vignette,
                                                                          int maskType, bool forceGradientMask)
{
    int k = maskType;
    // With maskType 5, effect 7 gets ELLIPSEGRADIENT, or GRADIENTMASK when forced; effect 4 keeps
    // ELLIPSEGRADIENT either way.
    if (forceGradientMask && effectId != KTiltShiftEffect && effectId != KFogEffect)
        k = KHistogramLineGradientMask;
    // A new shaped kind must be added here as well as to the list below, or GRADIENTMASK would be
    // on together with it. Unknown values fall back to GRADIENTMASK.
    const bool shaped = k == KLineGradientMask || k == KBidirectionalGradientMask || k == KCircleGradientMask
                     || k == KPointCircleGradientMask;
    return {
        {"GRADIENTMASK", !shaped},
        {"LINEGRADIENT", k == KLineGradientMask},
        {"BIDIRECTIONGRADIENT", k == KBidirectionalGradientMask},
        {"ELLIPSEGRADIENT", k == KCircleGradientMask},
        {"COLORELLIPSEGRADIENT", k == KPointCircleGradientMask},
        {kVignetteDefine, vignette.has_value() && *vignette > 0.0f},
    };
}

void EffectShaders::getProgram(int effectId, std::optional<float> vignette, int maskType, bool forceGradientMask)
{
    // The current program stays that of the previous request, so a drawer must not take it for
    // this effect.
    if (!hasDynamicShader(effectId))
        return;
    const auto [vertexFile, fragmentFile] = shaderNames(effectId);
    // Checked on every call, because the manager drops a set together with its last cached
    // program. The name comparison comes first and saves the search when the effect has not
    // changed.
    if (m_manager.getCurrentDataName() != fragmentFile && !m_manager.hasData(fragmentFile)) {
        DynamicShadersData data;
        ShadersManager* sources = getDynamicShadersManager();
        data.setSources(fragmentFile, getDynamicShaderSource(sources, vertexFile),
                        withMaskHeader(getDynamicShaderSource(sources, fragmentFile)));
        std::vector<std::string> defines = kMaskDefineNames;
        defines.emplace_back(kVignetteDefine);
        data.setDefines(defines);
        m_manager.addData(data);
    }
    m_manager.setState(DynamicShaderProgramState(fragmentFile, maskDefines(effectId, vignette, maskType, forceGradientMask)));
    // The returned handle is not needed: the call also stores the program as the manager's current
    // one.
    m_manager.getProgram();
}

AdjustShaders::AdjustShaders()
{
    DynamicShadersData data;
    ShadersManager* sources = getDynamicShadersManager();
    // Registering once is enough: the manager counts a new program before evicting an old one, so
    // the count of this only set never falls to zero.
    data.setSources("dynamic_adjust_frag.fsh", getDynamicShaderSource(sources, "dynamic_adjust_vert.vsh"),
                    withMaskHeader(getDynamicShaderSource(sources, "dynamic_adjust_frag.fsh")));
    data.setDefines(defineNames());
    m_manager.setCapacity(kAdjustCapacity);
    m_manager.addData(data);
}

const std::vector<std::string>& AdjustShaders::defineNames()
{
    // Eight adjustments and five mask kinds make 13 names, so a state for this set must carry 13
    // pairs, switched-off ones included. VIGNETTE_MASK is not among them and would be fatal.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list = {"BRIGHTNESS", "CONTRAST",   "SATURATION", "WARMTH",
                                         "AUTO_WHITE_BALANCE", "SHADOWS", "HIGHLIGHTS", "SHARPEN"};
        list.insert(list.end(), kMaskDefineNames.begin(), kMaskDefineNames.end());
        return list;
    }();
    return names;
}

AdjustShaders& AdjustShaders::instance()
{
    auto& holder = adjustHolder();
    if (!holder)
        holder.reset(new AdjustShaders());
    return *holder;
}

void AdjustShaders::destroyInstance() { adjustHolder().reset(); }
