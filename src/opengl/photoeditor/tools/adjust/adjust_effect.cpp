/*
 * Turns the tone and colour parameters into shader inputs and draws the photo tile by tile with
 * them. AdjustDrawer holds the effect: rebuild creates it, begin binds the textures shared by all
 * tiles, and each draw stores the tile position in the shared data, configures the effect again
 * and draws, until end unbinds. Configuring copies list values, levels, sizes and texture names
 * into the fields of FilterAdjust. AdjustUsingBlur::draw then calls bindProgram, which derives the
 * uniforms from those fields, and issues the triangles.
 */
#include "opengl/photoeditor/tools/adjust/adjust_effect.h"

#include "base/log.h"
#include "menus/tool_description_list.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/toolsutil/dynamicshaders/effect_shaders.h"
#include "opengl/toolsutil/effects/adjust_preprocessed_data.h"

namespace {

constexpr const char* kValueParameter = "1";
// Applied both to the contrast uniform and to the contrast that goes into the tone curves; the two
// places have to stay in step.
constexpr float kContrastScale = 0.99f;
constexpr float kSaturationScale = 2.0f;
constexpr float kShadowsScale = 2.0f;
constexpr float kHighlightsScale = 2.0f;
/// Sharpening below the middle softens, with this much at the end.
constexpr double kSofteningScale = 0.6;
constexpr double kSharpeningScale = 2.0;

bool validIndex(int index)
{
    if (index >= 0 && index < KAdjustParamCount)
        return true;
    BRELVO_ERROR("failed filter_id ");
    return false;
}

const ToolParameterDescription* parameterOf(const ToolDescriptionList* list, int index)
{
    // Null stands for a missing list, a list too short for the index, or an entry without the
    // parameter. The getter turns each of these into 0.
    if (!list || static_cast<size_t>(index) >= list->items.size())
        return nullptr;
    return list->items[static_cast<size_t>(index)].parameters.find(kValueParameter);
}

void bindTexture(GLenum unit, GLuint texture, GLint filter)
{
    MYGL_CHECK(glActiveTexture(unit));
    MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, texture));
    // These settings stay with the texture object after it is unbound. The default minifying
    // filter expects mipmaps, and a texture without them would be incomplete and sample as black.
    // The call also leaves `unit` active, which is why callers go back to unit 0.
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter));
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter));
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
}

void unbindTexture(GLenum unit)
{
    MYGL_CHECK(glActiveTexture(unit));
    MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
}

}  // namespace

// Parameter access.

float FilterAdjustGetter::value(int index) const
{
    if (!validIndex(index))
        return 0.0f;
    const ToolParameterDescription* parameter = parameterOf(m_list, index);
    return parameter ? parameter->value[0] : 0.0f;
}

float FilterAdjustGetter::defaultValue(int index) const
{
    if (!validIndex(index))
        return 0.0f;
    const ToolParameterDescription* parameter = parameterOf(m_list, index);
    return parameter ? parameter->defaultValue[0] : 0.0f;
}

void FilterAdjustSetter::setValue(int index, float value)
{
    if (!validIndex(index) || !m_list || static_cast<size_t>(index) >= m_list->items.size())
        return;
    // The value is stored without a range check, so the caller keeps it within the parameter's
    // limits.
    m_list->items[static_cast<size_t>(index)].parameters.get(kValueParameter).value[0] = value;
}

// Effects.

void AdjustUsingBlur::draw(const float* vertices, const int32_t* texCoords, const uint8_t* indices, int indexCount)
{
    // This has to come first: glUniform calls act on the program in use, and bindProgram is what
    // puts it in use. A null result, when the selected variant is not built, skips the tile.
    ShaderProgram* program = bindProgram();
    if (!program || !program->isBuilt())
        return;
    bindTexture(GL_TEXTURE1, m_blur_tex, GL_LINEAR);
    MYGL_CHECK(glUniform1i(program->getUniformLocation("s_mask_texture_0"), 1));
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
    const GLint position = program->getAttribLocation("a_position");
    const GLint coords = program->getAttribLocation("a_tex_coord");
    // With a stride of 0 the arrays are tightly packed: three floats and two coordinates per
    // vertex. They are read from the caller's memory during glDrawElements, so no array or element
    // buffer may be bound here. The byte indices reach at most 256 vertices.
    MYGL_CHECK(glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, 0, vertices));
    MYGL_CHECK(glEnableVertexAttribArray(position));
    MYGL_CHECK(glVertexAttribPointer(coords, 2, MyGL::GL_TEXCOORD, GL_FALSE, 0, texCoords));
    MYGL_CHECK(glEnableVertexAttribArray(coords));
    MYGL_CHECK(glUniform1i(program->getUniformLocation("s_texture"), 0));
    MYGL_CHECK(glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_BYTE, indices));
    // An array left enabled would keep pointing at the caller's memory, and a later draw could
    // read it after it is gone.
    MYGL_CHECK(glDisableVertexAttribArray(coords));
    MYGL_CHECK(glDisableVertexAttribArray(position));
    unbind();
    unbindTexture(GL_TEXTURE1);
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
}

FilterAdjust::FilterAdjust() = default;
FilterAdjust::~FilterAdjust() = default;

void FilterAdjust::begin()
{
    // Units 2 and 3 must match the sampler values set in bindProgram. The names come from the last
    // configure, so that has to run before begin.
    bindTexture(GL_TEXTURE2, m_brightness_contrast_mask, GL_NEAREST);
    bindTexture(GL_TEXTURE3, m_warmth_mask, GL_NEAREST);
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
}

void FilterAdjust::end()
{
    unbindTexture(GL_TEXTURE3);
    unbindTexture(GL_TEXTURE2);
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
}

FilterAdjust::Uniforms FilterAdjust::uniforms() const
{
    Uniforms u{};
    u.brightness = m_brightness;
    u.contrast = m_contrast * kContrastScale;
    u.saturation = m_saturation * kSaturationScale;
    u.warmth = m_warmth;
    u.shadows = m_shadows * kShadowsScale;
    u.highlights = m_highlights * kHighlightsScale;
    // The neutral setting is 0.5, not 0, and the two halves have different slopes: 0 gives -0.6,
    // 0.25 gives -0.3, 0.75 gives 1 and 1 gives 2.
    const double s = m_sharpen;
    u.sharpen = static_cast<float>(s < 0.5 ? (2 * s - 1) * kSofteningScale : (2 * s - 1) * kSharpeningScale);
    const float a = m_white_balance;
    for (size_t c = 0; c < 4; ++c) {
        const float range = m_high_levels[c] - m_low_levels[c];
        // A channel without a spread of values (flat, or levels that cross)
        // has nothing to stretch: it is left as it is.
        if (range <= 0.0f) {
            u.scale[c] = 1.0f;
            u.shift[c] = 0.0f;
            continue;
        }
        // Used as value * scale - shift, the pair mixes the unchanged value, weighted 1 - a, with
        // the value stretched from low..high to 0..1, weighted a. With low 0.1, high 0.9 and a =
        // 1, scale is 1.25 and shift 0.125, which takes 0.1 to 0 and 0.9 to 1. With a = 0 the
        // result is 1 and 0, no change.
        u.scale[c] = (1 - a) + a / range;
        u.shift[c] = a * m_low_levels[c] / range;
    }
    // Factor from photo pixels to coordinates in the blur texture, whose content may fill only
    // part of it. A photo 4000 wide with 250 blurred pixels in a texture of 256 gives 250 / (4000
    // * 256), about 0.000244. An unknown size gives 0 instead of a division by zero.
    const float kx = m_image_size.x > 0 && m_blur_tex_size[0] > 0
                         ? static_cast<float>(m_blurred_image_size[0])
                               / (static_cast<float>(m_image_size.x) * static_cast<float>(m_blur_tex_size[0]))
                         : 0.0f;
    const float ky = m_image_size.y > 0 && m_blur_tex_size[1] > 0
                         ? static_cast<float>(m_blurred_image_size[1])
                               / (static_cast<float>(m_image_size.y) * static_cast<float>(m_blur_tex_size[1]))
                         : 0.0f;
    const auto tileW = static_cast<float>(m_tile_tex_size.x);
    const auto tileH = static_cast<float>(m_tile_tex_size.y);
    // Start of the tile in the blur texture. Tiles advance by their size less the shared pixel:
    // with the factor above and tiles of 256, column 2 starts at 510 photo pixels, about 0.1245,
    // and blurScale is 0.0625 across the tile.
    u.translate = {kx * static_cast<float>(m_tex_pos.x) * (tileW - 1), ky * static_cast<float>(m_tex_pos.y) * (tileH - 1)};
    u.blurScale = {kx * tileW, ky * tileH};
    return u;
}

ShaderProgram* FilterAdjust::bindProgram()
{
    // Fetched again for each tile, so a newly selected variant is used from the next draw on. The
    // returned pointer refers to this member and lives no longer than the effect.
    m_program = AdjustShaders::instance().manager().getCurrentProgram();
    if (!m_program.isBuilt())
        return nullptr;
    m_program.use();
    const Uniforms u = uniforms();
    const auto location = [this](const char* name) { return m_program.getUniformLocation(name); };
    // A variant may lack some of these uniforms. Their location is then -1, and GL silently
    // ignores the call.
    MYGL_CHECK(glUniform1f(location("u_param_0"), u.brightness));
    MYGL_CHECK(glUniform1f(location("u_param_2"), u.contrast));
    MYGL_CHECK(glUniform1f(location("u_param_4"), u.saturation));
    MYGL_CHECK(glUniform4fv(location("u_color"), 1, u.scale.data()));
    MYGL_CHECK(glUniform4fv(location("u_color_1"), 1, u.shift.data()));
    MYGL_CHECK(glUniform1f(location("u_param_7"), u.warmth));
    MYGL_CHECK(glUniform1f(location("u_param_8"), u.shadows));
    MYGL_CHECK(glUniform1f(location("u_param_9"), u.highlights));
    MYGL_CHECK(glUniform1i(location("s_mask_texture_1"), 2));
    MYGL_CHECK(glUniform1i(location("s_mask_texture_2"), 3));
    MYGL_CHECK(glUniform1f(location("u_param_11"), u.sharpen));
    MYGL_CHECK(glUniform2fv(location("u_param_12"), 1, u.translate.data()));
    MYGL_CHECK(glUniform2fv(location("u_param_13"), 1, u.blurScale.data()));
    MYGL_CHECK(glUniform2f(location("u_in_image_size"), static_cast<float>(m_image_size.x),
                           static_cast<float>(m_image_size.y)));
    MYGL_CHECK(glUniform2f(location("u_tex_pos"), static_cast<float>(m_tex_pos.x), static_cast<float>(m_tex_pos.y)));
    GradientsMask::setUniforms(nullptr, &m_program);
    return &m_program;
}

void OriginalAbjImage::draw(const float* vertices, const int32_t* texCoords, const uint8_t* indices, int indexCount)
{
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const GLint* locators = g_locators[KSingleTextureProgram];
    MYGL_CHECK(glUseProgram(*g_program_manager.getProgram(KSingleTextureProgram)));
    MYGL_CHECK(glUniform4f(locators[KColorLoc], 1, 1, 1, 1));
    drawTileElements(locators, vertices, texCoords, indices, indexCount);
}

// Builders.

std::unique_ptr<Adjust> FilterAdjustBuilder::create(ToolDescriptionList* list, PartialApplyOptions* options,
                                                    AdjustPreprocessedData* data)
{
    auto effect = std::make_unique<FilterAdjust>();
    configure(*effect, list, options, data);
    return effect;
}

void FilterAdjustBuilder::configure(Adjust& effect, ToolDescriptionList* list, PartialApplyOptions* options,
                                    AdjustPreprocessedData* data)
{
    // Adjust is a virtual base, so only dynamic_cast can go down from it. An effect of another
    // kind, such as the plain image, is left untouched.
    auto* adjust = dynamic_cast<FilterAdjust*>(&effect);
    if (!adjust)
        return;
    const FilterAdjustGetter values(list);
    adjust->m_brightness = values.value(KBrightness);
    adjust->m_contrast = values.value(KContrast);
    adjust->m_saturation = values.value(KSaturation);
    adjust->m_warmth = values.value(KWarmth);
    adjust->m_shadows = values.value(KShadows);
    adjust->m_highlights = values.value(KHighlights);
    adjust->m_sharpen = values.value(KSharpen);
    adjust->m_white_balance = values.value(KAutoWhiteBalance);
    // Without data only the eight values are refreshed; levels, textures, sizes and mask keep what
    // they had.
    if (!data)
        return;

    const std::optional<WhiteBalanceLevels> levels = data->firstLevels();
    for (size_t c = 0; c < 4; ++c) {
        // Bytes become 0..1. Without levels both ends are 0, and uniforms() treats that empty
        // range as no stretch, whatever the white balance strength.
        adjust->m_low_levels[c] = levels ? levels->low[c] / 255.0f : 0.0f;
        adjust->m_high_levels[c] = levels ? levels->high[c] / 255.0f : 0.0f;
    }
    adjust->m_brightness_contrast_mask = data->brightnessContrastMask;
    // Brightness, contrast and warmth reach the program as one curve per
    // channel: three look-ups a pixel instead of nine.
    adjust->m_warmth_mask = data->combinedToneCurves(adjust->m_brightness, adjust->m_contrast * kContrastScale,
                                                     adjust->m_warmth);
    adjust->m_blur_tex = data->blurTexture();
    adjust->m_blur_tex_size = data->blurLevelSize();
    adjust->m_blurred_image_size = data->blurContentSize();

    adjust->m_image_size = {data->imageWidth, data->imageHeight};
    adjust->m_tile_tex_size = {data->tileWidth, data->tileHeight};
    adjust->m_tex_pos = {data->tileColumn, data->tileRow};

    const int type = data->gradientDefine ? KSolidMask : data->maskType;
    adjust->m_mask_type = type;
    // For other masks the strengths, geometry and centre colour are not refreshed.
    if (!isGradientMask(type))
        return;
    if (options) {
        const GradientMaskParamsGetter mask(options);
        const int option = maskTypeToPartialApplyIndex(type);
        adjust->m_inner_strength = mask.inverseFactor(option);
        adjust->m_outer_streangth = mask.inverse(option);
    }
    adjust->setGeometry(type, isCircleGradient(type) ? data->ellipseGeometry : data->linearGeometry);
    if (isPointCircleGradient(type))
        adjust->setCenterColor(data->centerColor[0], data->centerColor[1], data->centerColor[2]);
}

std::unique_ptr<Adjust> AdjustCreator::create(int item, ToolDescriptionList* list, PartialApplyOptions* options,
                                              AdjustPreprocessedData* data) const
{
    if (item == kPlainImageItem)
        return OriginalAbjImageBuilder().create(list, options, data);
    // The unsigned cast turns a negative item into a huge number, so one comparison catches both
    // ends: -1 is drawn as the plain image too.
    if (static_cast<unsigned>(item) >= static_cast<unsigned>(KAdjustParamCount))
        return OriginalAbjImageBuilder().create(nullptr, nullptr, nullptr);
    return FilterAdjustBuilder().create(list, options, data);
}

void AdjustCreator::configure(Adjust& effect, int item, ToolDescriptionList* list, PartialApplyOptions* options,
                              AdjustPreprocessedData* data) const
{
    // The effect is not swapped here. After setItem changes between an adjustment and the plain
    // image, the old effect goes on drawing, with its old values, until rebuild is called.
    if (static_cast<unsigned>(item) >= static_cast<unsigned>(KAdjustParamCount))
        return;
    FilterAdjustBuilder().configure(effect, list, options, data);
}

// The drawer.

AdjustDrawer::AdjustDrawer(int item, ToolDescriptionList* list, PartialApplyOptions* options,
                           AdjustPreprocessedData* data)
    : m_item(item), m_list(list), m_options(options), m_data(data)
{
}

// The previous effect is destroyed. Between begin and end this would mix two effects: the plain
// image's end does nothing, so units 2 and 3 would stay bound.
void AdjustDrawer::rebuild() { m_effect = AdjustCreator().create(m_item, m_list, m_options, m_data); }

void AdjustDrawer::reconfigure()
{
    if (m_effect)
        AdjustCreator().configure(*m_effect, m_item, m_list, m_options, m_data);
}

void AdjustDrawer::draw(const float* vertices, int, const int32_t* texCoords, int, const uint8_t* indices,
                        int indexCount, TileIndex tile)
{
    if (!m_effect)
        return;
    // The position has to be stored before reconfigure, which copies it into the effect; otherwise
    // the tile would be compared with the blurred area of the tile before it.
    if (m_data) {
        m_data->tileColumn = static_cast<int>(tileColumn(tile));
        m_data->tileRow = static_cast<int>(tileRow(tile));
    }
    reconfigure();
    m_effect->draw(vertices, texCoords, indices, indexCount);
}

void AdjustDrawer::begin()
{
    if (m_effect)
        m_effect->begin();
}

void AdjustDrawer::end()
{
    if (m_effect)
        m_effect->end();
}
