/*
 * Holds the settings of the one-pass filters and, through multiple inheritance, the extras each
 * one supports: gradient masks, a vignette or a mask picture. `bindProgram` reads the members as
 * they stand at that moment, and a member that is not rewritten keeps its value for the next tile.
 * Effects that bind a vignette or textures of their own also override `unbind`, so a new texture
 * in `bindProgram` needs its counterpart there. Textures and tile sets are held as plain handles
 * and pointers that the effects neither create nor delete.
 */
#pragma once

#include "opengl/toolsutil/effects/effect.h"
#include "opengl/toolsutil/effects/scratches_mask.h"
#include "opengl/toolsutil/effects/tile_apron.h"
#include "opengl/toolsutil/masks/gradients_mask.h"

#include <GLES2/gl2.h>

/// The filters drawn in one pass from the source tile. Members are written
/// by the builders before every tile (the defaults below are what a member
/// holds until then); `bindProgram` turns them into uniforms. Dynamic
/// programs are chosen by the tool beforehand and found by name.

class AnalogVintageEffect final : public LinearEffect, public GradientsMask {
public:
    const GLint* bindProgram() override;
    void afterDraw() override;
    float m_strength = 0.0f;
    // Multiplied by 0.08 before it is sent, so 0.5 becomes 0.04.
    float m_noise_strength = 0.0f;
    ScratchesMask m_scratches;
};

// Has no gradient mask and uses one of two fixed programs, so its `bindProgram` returns a locator
// table.
class TinyPlanetEffect final : public LinearEffect {
public:
    const GLint* bindProgram() override;
    /// The program (31 or 32) for the current quarter-turn code.
    [[nodiscard]] int programId() const;
    /// The angle sent to the program: the fraction of `m_angle` + 0.25.
    [[nodiscard]] float normAngle() const;
    // Either 0 or 1, from `m_centre` and the quarter-turn code; codes 0 and 2 reverse the result.
    [[nodiscard]] float centerPos() const;
    // In full turns: whole turns drop out, so 0 and 1 both send 0.25.
    float m_angle = 0.0f;
    // Sent inverted, as 1 minus this value.
    float m_shape = 0.5f;
    bool m_centre = true;
    ImageAndTexInf::IntPair m_tex_side_size;
    ImageAndTexInf::IntPair m_image_size;
    // Affects two choices that must stay consistent: codes 0 and 1 select the rotated program,
    // codes 0 and 2 mirror the centre position.
    int m_quarter_turn = 3;
};

class SketchEffect final : public LinearEffect, public GradientsMask {
public:
    const GLint* bindProgram() override;
    void unbind() override;
    // Drops the edges the apron has kept, so those of an earlier run do not enter this one's
    // margins.
    void begin() override { m_apron.forgetEdges(); }
    float m_edge_intensity = 0.5f;
    float m_contrast = 0.5f;
    float m_saturation = 0.0f;
    float m_hatch_angle = 0.0f;
    // Sets the hatch scale through its square root. While it is 0 the scale is 0 too, and the
    // hatch coordinates collapse to a single point.
    int m_longer_side = 0;
    // Used twice: as the tile position for building the margin and, converted to floats, as a
    // uniform. Both uses need the same values.
    IntPair m_block_offset;
    // Sampled with a mipmap filter, so it needs a complete set of mipmaps.
    GLuint m_hatch_texture = 0;
    /// The document's tiles when rendering into them, for the tile's margin.
    const TiledTextures* m_source_tiles = nullptr;
    TileApron m_apron;
};

class SepiaEffect final : public LinearEffect, public GradientsMask {
public:
    const GLint* bindProgram() override;
    void afterDraw() override;
    float m_strength = 0.0f;
    float m_noise_strength = 0.0f;
    float m_color[3] = {0.0f, 0.0f, 0.0f};
    ScratchesMask m_scratches;
};

class PolaroidEffect final : public LinearEffect, public SimpleVignette, public GradientsMask {
public:
    const GLint* bindProgram() override;
    // Releases what the vignette bound; this effect adds no texture units of its own.
    void unbind() override { unbindVignette(); }
    /// The opacity sent for the strength: 0.7 at the middle of the slider.
    [[nodiscard]] float opacity() const;
    float m_strength = 0.0f;
};

class PolarizingEffect final : public LinearEffect, public GradientsMask {
public:
    const GLint* bindProgram() override;
    float m_strength = 0.0f;
    float m_saturation = 0.0f;
};

class OldPhotoEffect final : public LinearEffect, public SimpleVignette, public GradientsMask {
public:
    const GLint* bindProgram() override;
    void unbind() override { unbindVignette(); }
    void afterDraw() override;
    float m_strength = 0.0f;
    // Not neutral at its default: 0 sends -0.15, and 0.6 is the value that sends 0.
    float m_lightness = 0.0f;
    ScratchesMask m_scratches;
};

// Combines a mask picture on unit 3 with a vignette on unit 1, so the two can be bound together.
class InkEffect final : public LinearEffect,
                        public EffectWithMaskImage,
                        public SimpleVignette,
                        public GradientsMask {
public:
    const GLint* bindProgram() override;
    void unbind() override { unbindVignette(); }
    float m_strength = 0.0f;
};

class HalftoneEffect final : public LinearEffect, public GradientsMask {
public:
    const GLint* bindProgram() override;
    float m_strength = 1.0f;
    float m_dotSize = 0.0f;
    float m_angle = 0.5f;
    // Supplies the proportions and the scale relative to 1024 pixels of width; sides below 1 count
    // as 1.
    IntPair m_halftone_image_size;
    IntPair m_tex_side_size;
    // Position and size travel together in one four-component uniform, so all four have to
    // describe the same block.
    float m_blockPosX = 0.0f;
    float m_blockPosY = 0.0f;
    float m_blockSizeX = 0.0f;
    float m_blockSizeY = 0.0f;
};

class HdrEffect final : public LinearEffect, public GradientsMask {
public:
    const GLint* bindProgram() override;
    void unbind() override;
    float m_strength = 1.0f;
    // Sent as 1 minus this value, so the default 0 sends 1.
    float m_desat_strength = 0.0f;
    // Bound to unit 2 with linear filtering on each `bindProgram` and released in `unbind`.
    GLuint m_statistics_texture = 0;
    int m_offsetPos = 0;
    int m_colorPos = 0;
};

class GoldenEffect final : public LinearEffect, public GradientsMask {
public:
    const GLint* bindProgram() override;
    void unbind() override;
    float m_strength = 0.0f;
    float m_saturation = 0.0f;
    GLuint m_color_table = 0;
    // Divided by 256 to get the table coordinate; rows 0 to 255 keep it below 1.
    int m_row_id = 0;
};

class DuotoneEffect final : public LinearEffect, public SimpleVignette, public GradientsMask {
public:
    const GLint* bindProgram() override;
    void unbind() override { unbindVignette(); }
    float m_strength = 0.0f;
    // Sent unchanged, unlike the HDR effect's desaturation, which is inverted.
    float m_desaturations_strength = 0.0f;
    float m_color_tone[3] = {0.0f, 0.0f, 0.0f};
};

class CrossProcessEffect final : public LinearEffect,
                                 public EffectWithMaskImage,
                                 public SimpleVignette,
                                 public GradientsMask {
public:
    /// Its mask picture lies on unit 2, where its program samples it.
    CrossProcessEffect()
        : EffectWithMaskImage(2)
    {
    }
    const GLint* bindProgram() override;
    void unbind() override { unbindVignette(); }
    float m_strength = 0.0f;
    float m_main_color_coef = 0.0f;
};

// Sends all four settings unscaled, so their ranges are the ones the shader works with.
class ColorSplashEffect final : public LinearEffect, public GradientsMask {
public:
    const GLint* bindProgram() override;
    float m_strength = 0.0f;
    float m_color_angle = 0.0f;
    float m_angle_dev = 0.0f;
    float m_smoothborder_width = 0.0f;
};

class BleachBypassEffect final : public LinearEffect,
                                 public EffectWithMaskImage,
                                 public SimpleVignette,
                                 public GradientsMask {
public:
    const GLint* bindProgram() override;
    void unbind() override { unbindVignette(); }
    float m_strength = 0.0f;
    // Stretched to 0.5..2 for inputs 0..1; a third sends 1.
    float m_saturation = 0.0f;
};

class BlackAndWhiteEffect final : public LinearEffect, public SimpleVignette, public GradientsMask {
public:
    const GLint* bindProgram() override;
    void unbind() override { unbindVignette(); }
    /// "u_param_1": 0.9 at dramatism 0, 1 at 0.5, 1.5 at 1.
    [[nodiscard]] float dramatismCoefficient() const;
    float m_strength = 0.0f;
    // Converted at full saturation and brightness and then normalised, so only the ratio between
    // the channels reaches the shader.
    float m_hue = 0.0f;
    float m_dramatism = 0.0f;
};

class EnhanceEdgesEffect final : public LinearEffect {
public:
    const GLint* bindProgram() override;
    void unbind() override;
    void begin() override { m_apron.forgetEdges(); }
    float m_thickness = 0.5f;
    float m_saturation = 1.0f;
    float m_texture_intensity = 0.0f;
    GLuint m_edge_texture = 0;
    // Serves as the tile position for the margin and as the value of two uniforms, so it must be
    // written for each tile before `bindProgram`.
    ImageAndTexInf::IntPair m_offset;
    /// The picture's size, for sizing the strokes from the photo.
    ImageAndTexInf::IntPair m_image_size;
    // Null turns the margin off: unit 3 is left without a texture and the program's switch is 0.
    const TiledTextures* m_source_tiles = nullptr;
    TileApron m_apron;
};
