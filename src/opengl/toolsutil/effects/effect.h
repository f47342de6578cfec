#pragma once

#include "opengl/toolsutil/renderer/renderer.h"

#include <GLES2/gl2.h>

#include <cstdint>

class GradientsMask;
class ShaderProgram;
class ShaderProgramWithState;

/// A filter effect draws one tile of the document through its own GL
/// program. Its builder writes its members before every tile (so they hold
/// one tile's values only); `draw` turns them into uniforms and draws.
///
/// Texture units: 0 the source tile ("s_texture"), 1 the vignette mask or an
/// effect texture, 2 the blur level ("s_mask_texture_1") or an effect
/// texture, 3 an effect mask picture. The textures an effect names belong
/// to the Filters tool's preprocessed data; an effect owns no GL object.
///
/// GL thread only, inside a renderer's drawing under `GLLock`.
class Effect {
public:
    virtual ~Effect() = default;
    /// `vertexCount` xyz points in clip space, 16.16 texture coordinates and
    /// byte indices forming triangles; the tile is bound on unit 0.
    virtual void draw(const float* vertices, int vertexCount, const int32_t* texCoords, int texCoordCount,
                      const uint8_t* indices, int indexCount) = 0;
    /// Once before the first tile and once after the last.
    virtual void begin() {}
    virtual void end() {}
    /// Around each tile of a tile-by-tile apply, or once around a whole
    /// screen pass.
    virtual void beforeDraw() {}
    virtual void afterDraw() {}
};

/// An effect with one program over the source tile.
class LinearEffect : public virtual Effect {
public:
    void draw(const float* vertices, int vertexCount, const int32_t* texCoords, int texCoordCount,
              const uint8_t* indices, int indexCount) override;

    /// Makes the program current and sets its uniforms. Returns the location
    /// row of a static program, or null for a dynamic one (whose locations
    /// are found by name).
    virtual const GLint* bindProgram() = 0;
    /// Releases what `bindProgram` bound.
    virtual void unbind() {}
};

/// An effect that mixes the tile with one blurred copy of the whole picture,
/// bound on unit 2 as "s_mask_texture_1".
class EffectUsingBlur : public virtual Effect, public virtual ImageAndTexInf {
public:
    void draw(const float* vertices, int vertexCount, const int32_t* texCoords, int texCoordCount,
              const uint8_t* indices, int indexCount) override;

    virtual const GLint* bindProgram() = 0;
    virtual void unbind() {}

    void setBlur(GLuint texture, IntPair textureSize, IntPair contentSize);
    [[nodiscard]] GLuint blurTexture() const { return m_blur_texture; }

    /// Where a tile's coordinate t (0 to 1) lies in the blur texture:
    /// t × scale + translate, per axis.
    struct Mapping {
        float scale[2];
        float translate[2];
    };
    [[nodiscard]] Mapping blurMapping() const;

protected:
    /// "u_param_3" (translate) and "u_param_4" (scale) of the blur mapping,
    /// by name or at the static program's locations.
    void setBlurMappingUniforms(const ShaderProgram* program, const GLint* locators) const;

    GLuint m_blur_texture = 0;
    IntPair m_blur_texture_size;
    IntPair m_blur_content_size;
};

/// The darkening of vignette-capable effects: the square vignette mask of
/// the whole picture, sampled on unit 1, weighted by "vignette_param".
class SimpleVignette : public virtual ImageAndTexInf {
public:
    using ImageAndTexInf::setUniforms;
    /// Nothing at all while the opacity is 0 or less.
    virtual void setUniforms(const GLint* locators, const ShaderProgram* program);
    /// Binds texture 0 to the mask's unit.
    virtual void unbindVignette();

    GLuint m_vignette_texture = 0;
    IntPair m_mask_size;
    IntPair m_mask_texture_size;
    float m_vignette_opacity = 0.0f;
    int m_vignette_active_tex_id = 1;
};

/// An effect that reads a fixed mask picture (nearest, clamped) on one
/// texture unit for a whole pass: bound in `begin`, released in `end`.
class EffectWithMaskImage : public virtual Effect {
public:
    static constexpr int kDefaultUnit = 3;
    explicit EffectWithMaskImage(int unit = kDefaultUnit)
        : m_mask_image_unit(unit)
    {
    }
    void begin() override;
    void end() override;
    GLuint m_mask_image = 0;

private:
    int m_mask_image_unit;
};

/// Effect 0: the tile unchanged.
class OriginalImage final : public LinearEffect {
public:
    const GLint* bindProgram() override;
};

/// The program the effect shader cache holds now, in use.
[[nodiscard]] ShaderProgramWithState useCurrentEffectProgram();

/// Uniform setters by name on a dynamic program; an absent name is ignored.
namespace effectuniform {
void set1f(const ShaderProgram& program, const char* name, float v);
void set2f(const ShaderProgram& program, const char* name, float x, float y);
void set3f(const ShaderProgram& program, const char* name, float x, float y, float z);
void set4f(const ShaderProgram& program, const char* name, float x, float y, float z, float w);
void set1i(const ShaderProgram& program, const char* name, int v);
void setMatrix2(const ShaderProgram& program, const char* name, const float* columns);
/// u_in_image_size and u_tex_pos of the tile.
void setTile(const ShaderProgram& program, const ImageAndTexInf& tile);
/// The tile's geometry, then the vignette's (when there is one) and the
/// mask's uniforms: the end of every dynamic `bindProgram`.
void finishUniforms(const ShaderProgram& program, GradientsMask& mask, SimpleVignette* vignette);
}  // namespace effectuniform

/// Binds `texture` on `unit` (0 to 3) with `filter` and clamp to edge.
void bindEffectTexture(int unit, GLuint texture, GLint filter);
/// Binds texture 0 on `unit`.
void unbindEffectTexture(int unit);
