#pragma once

#include "opengl/toolsutil/dynamicshaders/dynamic_shaders_manager.h"
#include "opengl/toolsutil/masks/gradients_mask.h"
#include "opengl/toolsutil/masks/partial_apply_options.h"
#include "opengl/toolsutil/renderer/renderer.h"

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <memory>

class ShaderProgram;
class ToolDescriptionList;
struct AdjustPreprocessedData;

/// The eight adjustments of Tone & Color, in the order of "AdjustList.txt".
enum AdjustParamIndex : int {
    KSharpen = 0,
    KHighlights = 1,
    KShadows = 2,
    KSaturation = 3,
    KWarmth = 4,
    KContrast = 5,
    KBrightness = 6,
    KAutoWhiteBalance = 7,
    KAdjustParamCount = 8,
};

/// The item that draws the photo without any adjustment.
inline constexpr int kPlainImageItem = 8;

class AdjustParamsGetter {
public:
    virtual ~AdjustParamsGetter() = default;
};

class AdjustParamsSetter {
public:
    virtual ~AdjustParamsSetter() = default;
};

/// Reads adjustment i: the first value (and default) of parameter "1" of
/// entry i of the adjust list. Any other index logs "failed filter_id " and
/// reads 0. The list must outlive the getter.
class FilterAdjustGetter final : public AdjustParamsGetter {
public:
    explicit FilterAdjustGetter(const ToolDescriptionList* list) : m_list(list) {}
    [[nodiscard]] float value(int index) const;
    [[nodiscard]] float defaultValue(int index) const;

private:
    const ToolDescriptionList* m_list;
};

/// Writes the current value of adjustment i; any other index logs
/// "failed filter_id " and changes nothing.
class FilterAdjustSetter final : public AdjustParamsSetter {
public:
    explicit FilterAdjustSetter(ToolDescriptionList* list) : m_list(list) {}
    void setValue(int index, float value);

private:
    ToolDescriptionList* m_list;
};

/// One way of drawing a tile of the photo for Tone & Color, with the tile
/// bound on unit 0. GL thread.
class Adjust {
public:
    virtual ~Adjust() = default;
    virtual void draw(const float* vertices, const int32_t* texCoords, const uint8_t* indices, int indexCount) = 0;
    virtual void begin() {}
    virtual void end() {}
};

/// An adjustment drawn with a fixed program.
class LinearAdjust : public virtual Adjust {};

/// An adjustment that compares the tile with a blurred copy of the picture.
class AdjustUsingBlur : public virtual Adjust, public virtual ImageAndTexInf {
public:
    void draw(const float* vertices, const int32_t* texCoords, const uint8_t* indices, int indexCount) override;
    /// The program to draw with, in use and with its uniforms set.
    virtual ShaderProgram* bindProgram() = 0;
    virtual void unbind() {}

    GLuint m_blur_tex = 0;
    std::array<int, 2> m_blur_tex_size{0, 0};
    std::array<int, 2> m_blurred_image_size{0, 0};
};

/// All eight adjustments in one pass of the variant of "dynamic_adjust_frag.fsh"
/// that the tool selected, limited by the partial-apply mask.
class FilterAdjust final : public AdjustUsingBlur, public GradientsMask {
public:
    FilterAdjust();
    ~FilterAdjust() override;

    void begin() override;
    void end() override;
    ShaderProgram* bindProgram() override;

    /// The uniform values the program gets, computed from the fields.
    struct Uniforms {
        float brightness, contrast, saturation, warmth, shadows, highlights, sharpen;
        std::array<float, 4> scale, shift;
        std::array<float, 2> translate, blurScale;
    };
    [[nodiscard]] Uniforms uniforms() const;

    float m_brightness = 0;
    float m_contrast = 0;
    float m_saturation = 0;
    float m_warmth = 0;
    float m_shadows = 0;
    float m_highlights = 0;
    float m_sharpen = 0;
    GLuint m_brightness_contrast_mask = 0;
    GLuint m_warmth_mask = 0;
    float m_white_balance = 0;
    /// Per channel (red, green, blue, luminance), 0..1.
    std::array<float, 4> m_low_levels{0, 0, 0, 0};
    std::array<float, 4> m_high_levels{0, 0, 0, 0};

private:
    ShaderProgramWithState m_program;
};

/// The tile as it is.
class OriginalAbjImage final : public LinearAdjust {
public:
    void draw(const float* vertices, const int32_t* texCoords, const uint8_t* indices, int indexCount) override;
};

/// Makes and refreshes the effects from the current parameters.
class AdjustBuilder {
public:
    virtual ~AdjustBuilder() = default;
    [[nodiscard]] virtual std::unique_ptr<Adjust> create(ToolDescriptionList* list, PartialApplyOptions* options,
                                                         AdjustPreprocessedData* data) = 0;
    virtual void configure(Adjust& effect, ToolDescriptionList* list, PartialApplyOptions* options,
                           AdjustPreprocessedData* data) = 0;
};

class FilterAdjustBuilder final : public AdjustBuilder {
public:
    [[nodiscard]] std::unique_ptr<Adjust> create(ToolDescriptionList* list, PartialApplyOptions* options,
                                                 AdjustPreprocessedData* data) override;
    void configure(Adjust& effect, ToolDescriptionList* list, PartialApplyOptions* options,
                   AdjustPreprocessedData* data) override;
};

class OriginalAbjImageBuilder final : public AdjustBuilder {
public:
    [[nodiscard]] std::unique_ptr<Adjust> create(ToolDescriptionList*, PartialApplyOptions*,
                                                 AdjustPreprocessedData*) override
    {
        return std::make_unique<OriginalAbjImage>();
    }
    void configure(Adjust&, ToolDescriptionList*, PartialApplyOptions*, AdjustPreprocessedData*) override {}
};

/// Items 0..7 are all adjustments at once; every other item draws the
/// photo unchanged.
class AdjustCreator {
public:
    virtual ~AdjustCreator() = default;
    [[nodiscard]] std::unique_ptr<Adjust> create(int item, ToolDescriptionList* list, PartialApplyOptions* options,
                                                 AdjustPreprocessedData* data) const;
    void configure(Adjust& effect, int item, ToolDescriptionList* list, PartialApplyOptions* options,
                   AdjustPreprocessedData* data) const;
};

/// Draws each tile handed to it with the effect of its item, refreshed from
/// the parameters and the tile position first. None of the lists or the
/// data is owned.
class AdjustDrawer final : public Drawer {
public:
    AdjustDrawer(int item, ToolDescriptionList* list, PartialApplyOptions* options, AdjustPreprocessedData* data);

    void draw(const float* vertices, int vertexCount, const int32_t* texCoords, int coordCount,
              const uint8_t* indices, int indexCount, TileIndex tile) override;
    void begin() override;
    void end() override;

    void setItem(int item) { m_item = item; }
    [[nodiscard]] int item() const { return m_item; }
    /// Makes the effect anew for the item.
    void rebuild();
    void reconfigure();
    [[nodiscard]] Adjust* effect() const { return m_effect.get(); }

private:
    int m_item;
    ToolDescriptionList* m_list;
    PartialApplyOptions* m_options;
    AdjustPreprocessedData* m_data;
    std::unique_ptr<Adjust> m_effect;
};
