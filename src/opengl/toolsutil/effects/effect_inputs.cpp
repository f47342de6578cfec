/*
 * Gathers what the filters read into one shared data record, straight from a split image. The
 * reduced preview comes first because the blur pyramid is built from its texture. Objects the data
 * already holds are reused, so a repeated call refills them instead of allocating new ones.
 * Look-up pictures are loaded once and stay until they are released.
 */
#include "opengl/toolsutil/effects/effect_inputs.h"

#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/toolsutil/effects/effect_id.h"
#include "opengl/toolsutil/effects/effects_preprocessed_data.h"
#include "resources/texture_manager.h"

#include <stdexcept>

namespace {

constexpr int kBlurSourceSide = 512;
constexpr int kSmallPlanetSide = 512;
constexpr int kLargePlanetSide = 1024;
constexpr int kVignetteMaskSide = 512;

struct MaskImageFile {
    EffectMaskImage image;
    const char* name;
};

constexpr MaskImageFile kMaskImageFiles[] = {
    {EffectMaskImage::KCrossProcess, "crossprocess_mask.png"},
    {EffectMaskImage::KLomo, "lomo_mask.png"},
    {EffectMaskImage::KBleachBypass, "bleachbypass_mask.png"},
    {EffectMaskImage::KInk, "ink_mask.png"},
    {EffectMaskImage::KHatch, "hatch_penRGB.png"},
    {EffectMaskImage::KPerlin, "perlin.png"},
    {EffectMaskImage::KScratches, "scratches.png"},
};

// The pictures named here get a mipmap chain after loading; the others keep their base level only.
bool hasMipmaps(EffectMaskImage image) { return image == EffectMaskImage::KHatch || image == EffectMaskImage::KScratches; }

}  // namespace

void loadEffectMaskImages(EffectsPreprocessedData& data)
{
    for (const MaskImageFile& file : kMaskImageFiles) {
        // The enum value is the index into maskImages, and a zero entry means not loaded. A
        // picture that failed to load is therefore tried again on the next call.
        GLuint& texture = data.maskImages[static_cast<size_t>(file.image)];
        if (texture != 0)
            continue;
        int width = 0;
        int height = 0;
        texture = TextureManager::CreateTextureByName(file.name, 0, 4, &width, &height, true, false);
        if (texture == 0)
            continue;
        MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, texture));
        if (hasMipmaps(file.image))
            MYGL_CHECK(glGenerateMipmap(GL_TEXTURE_2D));
        MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
        // Recorded only on a successful load, so later calls that skip the loaded picture leave
        // the size as it was.
        if (file.image == EffectMaskImage::KScratches)
            data.scratchesSize = {width, height};
    }
}

void releaseEffectMaskImages(EffectsPreprocessedData& data)
{
    for (GLuint& texture : data.maskImages)
        if (texture != 0) {
            MyGL::deleteTextures(1, &texture);
            // Zeroing the entry makes a second release harmless and lets loadEffectMaskImages load
            // the picture again.
            texture = 0;
        }
}

bool prepareEffectInputsNow(EffectsPreprocessedData& data, ImageSplit& split, GLuint framebuffer,
                            GLActionScheduler& scheduler)
{
    data.imageSize = {split.m_image_width, split.m_image_height};
    data.tileGrid = {split.m_num_w, split.m_num_h};
    data.tileTextureSize = {split.m_tex_size, split.m_tex_size};
    const TiledImageDescription description{split.m_image_width, split.m_image_height, split.m_num_w,
                                            split.m_num_h,       split.m_tex_size,     split.m_tex_size};
    // Effects whose row has level -1 are passed over, so their entries in blurLevelByEffect are
    // not touched.
    for (int id = 0; id < kEffectCount; ++id)
        if (effectTraits(id).blurLevelIndex >= 0)
            data.blurLevelByEffect[id] = effectTraits(id).blurLevelIndex;

    // createTexture settles the copy's size and must precede drawTiles, which fills it.
    data.previewSource.createTexture(description, kBlurSourceSide);
    data.previewSource.drawTiles(framebuffer, split.m_texture_arr.data(), description);
    data.previewSourceReady = data.previewSource.texture() != 0;
    // Both sides must be under 512 for the small copy: 400 × 300 gets a limit of 512, while 512 ×
    // 300 gets 1024.
    const bool small = split.m_image_width < kSmallPlanetSide && split.m_image_height < kSmallPlanetSide;
    data.tinyPlanetSource.createTexture(description, small ? kSmallPlanetSide : kLargePlanetSide);
    data.tinyPlanetSource.drawTiles(framebuffer, split.m_texture_arr.data(), description);
    data.tinyPlanetTextureSize = {data.tinyPlanetSource.textureWidth(), data.tinyPlanetSource.textureHeight()};
    data.tinyPlanetContentSize = {data.tinyPlanetSource.contentWidth(), data.tinyPlanetSource.contentHeight()};

    if (!data.blurPyramid)
        data.blurPyramid = std::make_unique<BlurImage>();
    // The pyramid is given this call's scheduler each time, since one kept from an earlier call
    // may belong to another scheduler.
    data.blurPyramid->setScheduler(&scheduler);
    const BlurSource source{data.previewSource.texture(), data.previewSource.textureWidth(),
                            data.previewSource.textureHeight(), data.previewSource.contentWidth(),
                            data.previewSource.contentHeight()};
    // An empty result from buildAll counts as failure.
    const bool blurred = !data.blurPyramid->buildAll(framebuffer, source, nullptr).empty();

    const bool vignette = data.vignetteMask.texture(framebuffer, kVignetteMaskSide) != 0;
    if (!data.colorTable)
        data.colorTable = std::make_unique<EffectTabulationColorManager>();
    data.colorTable->fill(framebuffer);
    loadEffectMaskImages(data);

    if (!data.hdr)
        data.hdr = std::make_unique<HdrPreprocessData>();
    data.hdr->m_scheduler = &scheduler;
    bool curves = true;
    // A runtime_error from the curve build is turned into a false result, so the inputs made above
    // stay in the data; other exceptions reach the caller.
    try {
        data.hdr->build(split);
    } catch (const std::runtime_error&) {
        curves = false;
    }
    // A build can finish without throwing and still leave no textures; hdrReady is then false
    // although curves stays true.
    data.hdrReady = curves && !data.hdr->m_textures.empty();
    return data.previewSourceReady && blurred && vignette && curves;
}
