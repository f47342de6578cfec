#pragma once

#include "opengl/toolsutil/masks/gradient_geometry.h"
#include "opengl/toolsutil/masks/gradients_mask.h"
#include "opengl/toolsutil/masks/vignette_mask.h"
#include "opengl/toolsutil/renderer/renderer.h"

#include <GLES2/gl2.h>

#include <memory>

class ToolDescriptionList;

/// What the Textures tool hands every texture blend besides the list's
/// parameters: the photo's and tiles' geometry, the grey texture with its
/// size, offset and fit mode, the colour mask, the vignette mask, the
/// texture's placement and the partial-apply mask. The tool owns it; it
/// deletes its two textures and the vignette mask. GL thread only.
struct TexturesBlendSourceData {
    /// The fit modes of a texture picture ("_scale." or "_tile." in its name).
    static constexpr int kFitMode = 0;
    static constexpr int kTileMode = 1;
    static constexpr int kVignetteSide = 512;

    TexturesBlendSourceData() = default;
    ~TexturesBlendSourceData();
    TexturesBlendSourceData(const TexturesBlendSourceData&) = delete;
    TexturesBlendSourceData& operator=(const TexturesBlendSourceData&) = delete;

    int imageWidth = 0;
    int imageHeight = 0;
    int tilesAcross = 0;
    int tilesDown = 0;
    int tileSide = 512;
    int tileSideY = 512;
    float inverseViewScale = 1.0f;
    VignetteMask vignette;
    GLuint vignetteTexture = 0;
    /// The grey texture (GL_LUMINANCE), owned.
    GLuint luminanceTexture = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    int randomOffsetX = 0;
    int randomOffsetY = 0;
    int fitMode = kFitMode;
    /// "tex_blend_color_mask.png", owned.
    GLuint colorMaskTexture = 0;
    /// The texture's shift in photo pixels and its scale, from the placement.
    float shift[2] = {0.0f, 0.0f};
    float scale = 1.0f;
    int tileColumn = 0;
    int tileRow = 0;
    GradientGeometry linearGeometry;
    GradientGeometry ellipseGeometry;
    /// Multiplies the strength.
    float opacity = 1.0f;
    int viewportWidth = 0;
    int viewportHeight = 0;
    /// While set the effect draws unmasked; the mask renderers apply the mask.
    bool maskDisabled = true;
    int maskType = -1;
    /// Inverse factor and inverse of the gradient option.
    float maskInner = 1.0f;
    float maskOuter = 0.0f;
    float centerColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GLuint histogramTexture = 0;
    int histogramSize = 0;
};

/// Draws one tile of the photo with a texture over it. Made and configured
/// by `TexturesBlendEffectCreator`; the renderer's begin, draw per tile and
/// end reach it through `TexturesBlendEffectDrawer`.
class TexturesBlendEffect {
public:
    virtual ~TexturesBlendEffect() = default;
    virtual void draw(const float* vertices, const int32_t* texCoords, const uint8_t* indices, int indexCount) = 0;
    virtual void begin() {}
    virtual void end() {}
};

/// The no-texture entry: the tile as it is.
class BlendEffectWithoutTex final : public TexturesBlendEffect {
public:
    void draw(const float* vertices, const int32_t* texCoords, const uint8_t* indices, int indexCount) override;
};

/// A textured blend: the texture placed over the whole photo, fitted or
/// repeated, shifted, scaled, turned and flipped, blended about mid-grey with
/// the strength, colour, lightness and vignette controls.
class SingleTexturesBlendEffect : public TexturesBlendEffect, public virtual GradientsMask {
public:
    void draw(const float* vertices, const int32_t* texCoords, const uint8_t* indices, int indexCount) override;
    void begin() override;
    void end() override;

    /// Uses the program and sets every uniform but the tile's sampler;
    /// answers the program's locator row.
    virtual const GLint* bindProgram(int activeTextureUnit) = 0;
    virtual void afterDraw() {}
    /// The grey texture, the colour strip and, with a vignette, its mask on
    /// the units from `active_texture_id`; unit 0 active afterwards.
    void bindTextures();

    /// The program the mask type and vignette call for.
    [[nodiscard]] int programId() const;

    /// The placement uniforms: centred shift (2) and normalised scale (4).
    struct Placement {
        float shift[2];
        float scale[4];
    };
    [[nodiscard]] Placement placement() const;
    /// (colour opacity, desaturation).
    [[nodiscard]] std::pair<float, float> colorTerms() const;

    GLuint m_texture = 0;
    int m_texture_size[2] = {0, 0};
    int m_rotation = 0;
    int m_flip_vertical = 0;
    int m_flip_horizontal = 0;
    int active_texture_id = -1;
    float m_blend_strength = 0.0f;
    GLuint m_color_mask_texture = 0;
    float m_color_coef = 0.0f;
    float m_color_value = 0.0f;
    float m_strength = 0.0f;
    int m_fit_mode = 0;
    float m_lightness = 0.0f;
    float m_shift[2] = {0.0f, 0.0f};
    float m_scale = 1.0f;
    // The vignette mask.
    GLuint m_vignette_texture = 0;
    int m_vignette_size[2] = {0, 0};
    int m_vignette_side = 0;
    float m_vignette_opacity = 0.0f;
};

class SimpleTexturesBlendEffect final : public SingleTexturesBlendEffect {
public:
    const GLint* bindProgram(int activeTextureUnit) override;
};

/// Makes and configures the effect of a texture index: index 0 the
/// untextured one, every other a `SimpleTexturesBlendEffect` that reads
/// the item's parameters and the source data.
class TexturesBlendEffectCreator {
public:
    [[nodiscard]] std::unique_ptr<TexturesBlendEffect> create(int index, ToolDescriptionList* list,
                                                              const TexturesBlendSourceData& source) const;
    /// Nothing for a null effect, index 0 or an untextured effect.
    void configure(TexturesBlendEffect* effect, int index, ToolDescriptionList* list,
                   const TexturesBlendSourceData& source) const;
};

/// The drawer a tile renderer calls: keeps one effect and refreshes it from
/// the parameters before every tile, so every tile sees the current values.
class TexturesBlendEffectDrawer final : public Drawer {
public:
    TexturesBlendEffectDrawer(int index, ToolDescriptionList* list, TexturesBlendSourceData* source);

    /// A new effect for the index.
    void rebuild();
    void setIndex(int index) { m_index = index; }
    [[nodiscard]] int index() const { return m_index; }
    void draw(const float* vertices, int vertexCount, const int32_t* texCoords, int coordCount,
              const uint8_t* indices, int indexCount, TileIndex tile) override;
    void begin() override;
    void end() override;

private:
    int m_index;
    ToolDescriptionList* m_list;
    TexturesBlendSourceData* m_source;
    std::unique_ptr<TexturesBlendEffect> m_effect;
};
