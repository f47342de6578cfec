#pragma once

#include "opengl/glutils/shaders_manager.h"

#include <GLES2/gl2.h>

#include <memory>

/// The 102 fixed programs of the engine. Each is one vertex and one fragment
/// shader file of the static sources, linked the first time it is asked for.
enum GLProgramId : int {
    KNoTextureProgram = 0,
    KSingleTextureProgram = 1,
    KDoubleTextureProgram = 2,
    KSingleLuminanceTextureProgram = 3,
    KLuminanceTexMulSingleTexProgram = 4,
    KSingleTextureInverseAlphaProgram = 5,
    KFilterTextureProgram = 6,
    KAlphaBorderTextureProgram = 7,
    KAlphaMovedTextureProgram = 8,
    KAlphaNormalizeTextureProgram = 9,
    KAlphaRenderProgram = 10,
    KReplaceAlphaProgram = 11,
    KGlassTextureProgram = 12,
    KGLMenuElementProgram = 13,
    KGLMenuColorElementProgram = 14,
    KGLMenuColorElementWithTexMaskProgram = 15,
    KGLMenuColorButtonProgram = 16,
    KGLMenuBrushProgram = 17,
    KGLMenuColorProgram = 18,
    KGLMenuRGBProgram = 19,
    KGLMenuCircleTextureProgram = 20,
    KAlphaMaskProgram = 21,
    KGLMenuFillCircleProgram = 22,
    KGLMenuFillCircleLightProgram = 23,
    KVignetteCircleBlackProgram = 24,
    KVignetteRectBlackProgram = 25,
    KVignetteCircleWhiteProgram = 26,
    KVignetteRectWhiteProgram = 27,
    KEffEnhanceEdgesProgram = 28,
    KFogProgram = 29,
    KFogWithLineGradProgram = 30,
    KTinyPlanetProgram = 31,
    KTinyPlanetRot90Program = 32,
    KAdjustProgram = 33,
    KAdjustWithShadowsHighlightsProgram = 34,
    KAdjustShadowsHighlightsProgram = 35,
    KSharpenProgram = 36,
    KFastBlurHorProgram = 37,
    KFastBlurVertProgram = 38,
    KFastAlphaBlurHorProgram = 39,
    KFastAlphaBlurVertProgram = 40,
    KFilEdgeProgram = 41,
    KFastEdgeBlurHorProgram = 42,
    KFastEdgeBlurVertProgram = 43,
    KBgraTextureProgram = 44,
    KSingleTextureWithScissorProgram = 45,
    KLineGradMaskProgram = 46,
    KVignetteShapeCircleMaskProgram = 47,
    KVignetteShapeRectMaskProgram = 48,
    KBrushCircleMaskProgram = 49,
    KBrushCircleMaskWithBorderProgram = 50,
    KBrushStrokeProgram = 51,
    KEraserStrokeProgram = 52,
    KClearBrushLayerProgram = 53,
    KTexturesBlendProgram = 54,
    KTexturesBlendWithVignetteProgram = 55,
    KTexturesBlendWithLineGradProgram = 56,
    KTexturesBlendWithBidirectGradProgram = 57,
    KTexturesBlendWithVignetteAndLineGradProgram = 58,
    KTexturesBlendWithVignetteAndBidirectGradProgram = 59,
    KTexturesBlendWithEllipseGradProgram = 60,
    KTexturesBlendWithVignetteAndEllipseGradProgram = 61,
    KTexturesBlendWithColorEllipseGradProgram = 62,
    KTexturesBlendWithVignetteAndColorEllipseGradProgram = 63,
    KObjectWithTransparencyBorderProgram = 64,
    KBorderTexProgram = 65,
    KSmoothLineProgram = 66,
    KSmoothRepeatLineProgram = 67,
    KHistogramGradientMaskBlendProgram = 68,
    KHistogramGradientMarkMaskBlendProgram = 69,
    KHistogramGradientMaskBlendXCompressProgram = 70,
    KLineGradientMaskBlendProgram = 71,
    KLineGradientMaskMarkBlendProgram = 72,
    KLineHistogramGradientMaskBlendProgram = 73,
    KLineHistogramGradientMarkMaskBlendProgram = 74,
    KBidirectGradientMaskBlendProgram = 75,
    KBidirectHistogramGradientMaskBlendProgram = 76,
    KEllipseGradientMaskBlendProgram = 77,
    KEllipseGradientMaskMarkBlendProgram = 78,
    KEllipseColorGradientMaskBlendProgram = 79,
    KEllipseColorGradientMarkMaskBlendProgram = 80,
    KEllipseHistogramGradientMaskBlendProgram = 81,
    KEllipseHistogramGradientMarkMaskBlendProgram = 82,
    KEllipseLiteHistogramGradientMarkMaskBlendProgram = 83,
    KGradientMaskResBlendProgram = 84,
    KSingleColorTexMaskProgram = 85,
    KSingleColorTexMaskInverseAlphaProgram = 86,
    KBrushProgram = 87,
    KBrushColorAwareProgram = 88,
    KBrushColorAwareApplyProgram = 89,
    KBrushInverseProgram = 90,
    KNoTextureWithTrMatrProgram = 91,
    KBrushTexWithTransfMatrProgram = 92,
    KBrushMaskBlendProgram = 93,
    KLassoWithBorderProgram = 94,
    KBrushGradientMaskBlendProgram = 95,
    KBlendPosAndNegTexMaskProgram = 96,
    KCircledTabBarProgram = 97,
    KScratchesProgram = 98,
    KRgbaToCielabProgram = 99,
    KIntersectTwoTexProgram = 100,
    KFunniestBallsProgram = 101,
};

inline constexpr int kProgramCount = 102;

/// Index into a program's row of attribute and uniform locations; each
/// stands for one GLSL name (see `glLocationName`).
enum GLLocationId : int {
    KVertexLoc = 0,
    KSamplerLoc = 1,
    KSamplerLoc1 = 2,
    KSamplerLoc2 = 3,
    KSamplerLoc3 = 4,
    KTexCoordLoc = 5,
    KTexCoordLoc2 = 6,
    KDynamicParamsLoc = 7,
    KSmoothnessLoc = 8,
    KOpacityLoc = 9,
    KBrushLeftColorLoc = 10,
    KBrushRightColorLoc = 11,
    KImsplitCoordLoc = 12,
    KViewMatrLoc = 13,
    KColorAwareStrengthLoc = 14,
    KMaxCoordSize = 15,
    KBrushPropertiesLoc = 16,
    KColorAtrLoc = 17,
    KColorLoc = 18,
    KColor1Loc = 19,
    KAlphaTestLoc = 20,
    KParameter = 21,
    KEffParam0Loc = 22,
    KEffParam1Loc, KEffParam2Loc, KEffParam3Loc, KEffParam4Loc, KEffParam5Loc, KEffParam6Loc,
    KEffParam7Loc, KEffParam8Loc, KEffParam9Loc, KEffParam10Loc, KEffParam11Loc, KEffParam12Loc,
    KEffParam13Loc, KEffParam14Loc, KEffParam15Loc, KEffParam16Loc, KEffParam17Loc,
    KEffParam18Loc = 40,
    KColorCoefLoc = 41,
    KEffTexPosLoc = 42,
    KEffImageSizeLoc = 43,
    KEffMask0Loc = 44,
    KEffMaskSize0Loc = 45,
    KEffMask1Loc = 46,
    KEffMaskSize1Loc = 47,
    KEffMask2Loc = 48,
    KEffMaskSize2Loc = 49,
    KEffRadLoc = 50,
    KEffAnglesLoc = 51,
    KMulCoef = 52,
    KShiftCoef = 53,
    KRotateCoef = 54,
    KTransformCoef = 55,
    KCenterColorCoef = 56,
    KNormRadCoef = 57,
    KInnerOuterStrengthsCoef = 58,
    KVignetteShiftCoef = 59,
    KVignetteMulCoef = 60,
    KVignetteOpacityCoef = 61,
    KVignetteMask = 62,
    KVertexTransformLoc = 63,
};

inline constexpr int kLocationCount = 64;

/// The GLSL name behind a location index, and whether it is an attribute.
const char* glLocationName(int location);
bool glLocationIsAttribute(int location);

/// The vertex and fragment shader file names of a program.
struct GLProgramFiles {
    const char* vertex;
    const char* fragment;
};
const GLProgramFiles& glProgramFiles(int program);

/// Linked program names, 0 until first use; and per program the 64
/// locations (−1 where the program lacks the name). Only the GL thread reads
/// or writes them, under `GLLock`.
extern GLuint g_programs[kProgramCount];
extern GLint g_locators[kProgramCount][kLocationCount];

/// Owns the static sources and links programs on demand. One instance,
/// `g_program_manager`, for the whole process.
class GLProgramManager {
public:
    GLProgramManager() = default;
    /// Deletes the linked programs while the GL context still exists.
    virtual ~GLProgramManager();

    /// Reads the packed shader files of the bundle once; later calls do nothing.
    void loadShaders();
    /// Installs sources already deciphered (the static set and the dynamic
    /// one); `loadShaders` ends here. Later calls do nothing while sources are
    /// installed.
    void loadShaderSources(const resources::ShaderSourceTexts& staticSources, const resources::ShaderSourceTexts& dynamicSources);
    bool hasSources() const { return m_sources != nullptr; }
    const ShadersManager* sources() const { return m_sources.get(); }
    /// Forgets the sources and the linked programs (deleting them): a fresh
    /// start for a new context.
    void reset();

    /// `g_programs[id]`, linked first when GL does not know it as a program.
    /// Before the context exists (the gate is closed) it stays 0.
    GLuint* getProgram(GLProgramId id);

private:
    std::unique_ptr<ShadersManager> m_sources;
};

extern GLProgramManager g_program_manager;

namespace MyGL {
/// Links row `id` of the program table from `manager` and fills its location
/// row. A missing manager is a programmer error.
bool linkStaticProgram(const ShadersManager* manager, int id);
}  // namespace MyGL
