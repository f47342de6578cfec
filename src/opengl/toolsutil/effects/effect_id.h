#pragma once

/// The filters of the Filters tool. The id is also the index of the
/// filter's entry in "FiltersList.txt", and selects its builder, its
/// parameter accessor and its shader.
enum EffectId : int {
    KOriginalImageEffect = 0,
    KAnalogVintageEffect = 1,
    KVignetteEffect = 2,
    KTinyPlanetEffect = 3,
    KTiltShiftEffect = 4,
    KSmartContrastEffect = 5,
    KSketchEffect = 6,
    KSepiaEffect = 7,
    KPolaroidEffect = 8,
    KPolarizingEffect = 9,
    KOldPhotoEffect = 10,
    KLomoEffect = 11,
    KInkEffect = 12,
    KHalftoneEffect = 13,
    KHdrEffect = 14,
    KGoldenEffect = 15,
    KGlowEffect = 16,
    KFogEffect = 17,
    KDuotoneEffect = 18,
    KDramaticEffect = 19,
    KCrossProcessEffect = 20,
    KColorSplashEffect = 21,
    KBleachBypassEffect = 22,
    KBlackAndWhiteEffect = 23,
    KEnhanceEdgesEffect = 24,
};

inline constexpr int kEffectCount = 25;

[[nodiscard]] constexpr bool isEffectId(int id) { return id >= 0 && id < kEffectCount; }

/// How an effect reads the blurred picture.
enum class EffectBlur : int {
    KNone,
    /// One pyramid level, recorded per effect by the tool.
    KLevel,
    /// Chosen by the effect itself from its strength (Tilt Shift).
    KOwn,
};

/// What the tool and the factory need to know of an effect besides its
/// parameters.
struct EffectTraits {
    /// The vignette strength "vignette_param" darkens it through the shared mask.
    bool vignette;
    /// It takes the partial-apply mask into its program.
    bool mask;
    EffectBlur blur;
    /// The tool offers partial application for it.
    bool partialApply;
    /// The pyramid level index (0 to 7) it reads; -1 for none.
    int blurLevelIndex;
};

/// The row of `id`; ids outside 0 to 24 get the row of the original image.
[[nodiscard]] const EffectTraits& effectTraits(int id);
