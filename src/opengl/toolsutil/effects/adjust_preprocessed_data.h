#pragma once

#include "opengl/toolsutil/effects/blur_image.h"
#include "opengl/toolsutil/effects/histogram_creator.h"
#include "opengl/toolsutil/effects/scale_image.h"
#include "opengl/toolsutil/masks/gradient_geometry.h"

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

class GLActionScheduler;

namespace tonecurves {
/// The levels of a look-up table.
inline constexpr int kLevels = 256;
/// The first row of a look-up texture, `kLevels` RGBA texels; empty when it
/// cannot be read. GL thread.
std::vector<uint8_t> read(GLuint texture, int width, int height);
/// Brightness, contrast and warmth composed per channel, from the tone
/// curves (brightening, darkening and contrast in red, green and blue) and
/// the warm curves, each read without filtering at the level's texel: the
/// table that `AdjustPreprocessedData::combinedToneCurves` uploads.
std::vector<uint8_t> combine(const std::vector<uint8_t>& tone, const std::vector<uint8_t>& warm, float brightness,
                             float contrast, float warmth);
}  // namespace tonecurves
class ImageSplit;

/// What the Tone & Color tool derives from the photo once per image and what
/// its effect reads for every tile: the white-balance levels (from the
/// histogram of a 512-pixel copy), the edge-aware blurred copy that
/// sharpening and shadows and highlights compare with (from a 1024-pixel
/// copy and its edge image), the two look-up textures of the adjustment
/// program, the image and tile geometry, and the partial-apply inputs that
/// the touch manager and the mask renderer write.
///
/// Textures go through the editor's texture store. GL work happens on the
/// thread that holds the context; the levels are handed from the
/// preparation thread to the drawing thread under their own lock.
struct AdjustPreprocessedData {
    AdjustPreprocessedData();
    ~AdjustPreprocessedData();
    AdjustPreprocessedData(const AdjustPreprocessedData&) = delete;
    AdjustPreprocessedData& operator=(const AdjustPreprocessedData&) = delete;

    /// Loads the two look-up textures through the host. GL thread.
    void loadMaskTextures(class PhotoEditorUserInterface& host);
    /// Brightness, contrast and warmth as one per-channel curve: a 256 × 1
    /// look-up texture whose red, green and blue hold each channel's level
    /// after the three adjustments in that order, from the slider values as
    /// the program receives them (brightness and warmth 0..1 with 0.5 none,
    /// contrast 0..0.99 with 0.495 none). Made again only when a value
    /// changes; 0 before the look-up textures are loaded. GL thread.
    [[nodiscard]] GLuint combinedToneCurves(float brightness, float contrast, float warmth);
    /// Gives back the larger copy and the blur level.
    void releaseTextures();

    /// The first levels record, if any.
    [[nodiscard]] std::optional<WhiteBalanceLevels> firstLevels() const;
    void clearLevels();
    void appendLevels(const WhiteBalanceLevels& levels);

    /// The histogram of the 512 copy with the grey average as luminance:
    /// false, leaving the histogram as it was, while the copy has no texture.
    /// Reads through `scheduler`; needs no GL context itself.
    bool computeHistogram(GLuint framebuffer, GLActionScheduler* scheduler);
    /// The 1024 copy, its edge image and the edge-aware blur of it, each GL
    /// step queued on `scheduler` and waited for. Stops between steps once
    /// `cancel` is set.
    void preprocessBlur(const ImageSplit* split, GLuint framebuffer, GLActionScheduler* scheduler,
                        const std::atomic<bool>& cancel);

    /// The blurred copy of the whole picture, 0 before it exists.
    [[nodiscard]] GLuint blurTexture() const { return m_blurTexture; }
    /// The blur texture's size and the part of it that holds the picture.
    [[nodiscard]] std::array<int, 2> blurLevelSize() const { return m_blurLevelSize; }
    [[nodiscard]] std::array<int, 2> blurContentSize() const { return m_blurContentSize; }

    int imageWidth = 0;
    int imageHeight = 0;
    int tilesAcross = 0;
    int tilesDown = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    /// The tile being drawn, written by the drawer before each tile.
    int tileColumn = 0;
    int tileRow = 0;

    /// The photo fitted into 1024 pixels: source of the edges and the blur.
    ScaleImage copy1024;
    /// The photo fitted into 512 pixels: source of the histogram.
    ScaleImage copy512;
    EdgeImage edges;
    Histogram histogram;

    GradientGeometry linearGeometry;
    GradientGeometry ellipseGeometry;
    GLuint brightnessContrastMask = 0;
    GLuint warmthMask = 0;
    /// Forces the rendered-mask define and mask type 0 in the effect.
    bool gradientDefine = true;
    /// The tool's mask type as the effect sees it.
    int maskType = -1;
    std::array<float, 4> centerColor{0, 0, 0, 0};
    GLuint histogramTexture = 0;
    int histogramWidth = 0;
    int histogramHeight = 0;

private:
    void blurCopy(GLuint framebuffer, GLActionScheduler* scheduler, const std::atomic<bool>& cancel);
    void releaseBlur();

    /// The two look-up pictures as read back, 256 RGBA texels each.
    std::vector<uint8_t> m_toneCurves;
    std::vector<uint8_t> m_warmCurves;
    GLuint m_combinedCurves = 0;
    std::array<float, 3> m_combinedFor{-1, -1, -1};

    mutable std::mutex m_levelsMutex;
    std::vector<WhiteBalanceLevels> m_levels;
    /// Only level number 1, edge-aware, from the 1024 copy; its scheduler is
    /// the preparation's.
    BlurImage m_pyramid;
    /// Its one level, published to the drawing thread once complete.
    std::atomic<GLuint> m_blurTexture{0};
    std::array<int, 2> m_blurLevelSize{0, 0};
    std::array<int, 2> m_blurContentSize{0, 0};
};
