#pragma once

#include "opengl/photoeditor/postponed_gl_action.h"
#include "opengl/toolsutil/effects/blur_image.h"
#include "opengl/toolsutil/effects/effect_color_tables.h"
#include "opengl/toolsutil/effects/hdr_preprocess_data.h"
#include "opengl/toolsutil/effects/scale_image.h"
#include "opengl/toolsutil/masks/gradient_geometry.h"
#include "opengl/toolsutil/masks/vignette_mask.h"

#include <GLES2/gl2.h>

#include <array>
#include <functional>
#include <atomic>
#include <map>
#include <memory>

class ImageSplit;
class TiledTextures;

/// The mask pictures of the effects, loaded once per record.
enum class EffectMaskImage : int {
    KCrossProcess = 0,
    KLomo,
    KBleachBypass,
    KInk,
    KHatch,
    KPerlin,
    KScratches,
    KCount,
};

/// Everything besides its parameters that a filter effect is built and
/// configured from: the document's tile geometry, the tile being drawn, the
/// gradient geometry written by the touch manager, the mask type the effects
/// see, and the inputs that are too slow to compute per frame (reduced
/// copies, the blur pyramid, the vignette mask, the colour table, the HDR
/// statistics and the mask pictures).
///
/// The Filters tool owns one record and fills its inputs once per image
/// through postponed GL actions on its scheduler. The builders only read it;
/// the effect drawer writes the tile position before each tile. Nothing
/// locks the record: GL work runs on the thread that holds the context.
///
/// The pyramid, the colour table and the HDR statistics are made with the
/// record (`EffectsPreprocessedData::create`) and live as long as it does.
struct EffectsPreprocessedData {
    EffectsPreprocessedData();
    ~EffectsPreprocessedData();
    EffectsPreprocessedData(const EffectsPreprocessedData&) = delete;
    EffectsPreprocessedData& operator=(const EffectsPreprocessedData&) = delete;

    struct IntPair {
        int x = 0;
        int y = 0;
    };

    /// The document's image width and height.
    IntPair imageSize;
    /// Tiles per row and per column.
    IntPair tileGrid;
    /// The tile side, twice.
    IntPair tileTextureSize;
    /// Image pixels per screen pixel (1 / view scale).
    float pixelScale = 1.0f;
    /// The tile being drawn (column, row); written before every tile.
    IntPair tilePosition;
    /// The picture Tiny Planet samples: its texture size and the part of it
    /// that holds the photo.
    IntPair tinyPlanetTextureSize;
    IntPair tinyPlanetContentSize;
    /// The Vignette effect's shape, written by the touch manager.
    float vignetteCenter[2] = {0.0f, 0.0f};
    float vignetteOuterSize = 0.7f;
    VignetteMask vignetteMask;
    std::unique_ptr<EffectTabulationColorManager> colorTable;
    GradientGeometry linearGeometry;
    GradientGeometry ellipseGeometry;
    /// 1 while an effect is rendered into the document's tiles.
    int fullResolution = 0;
    IntPair viewportSize;
    /// The photo with its longer side at most 512: preview and blur source.
    ScaleImage previewSource;
    bool previewSourceReady = false;
    /// The photo at most 512 (photos under 512) or 1024 pixels: Tiny Planet's source.
    ScaleImage tinyPlanetSource;
    bool tinyPlanetRendererReady = false;
    /// Blur levels 1, 2, 3, 4, 5, 6, 7 and 10 of the preview source.
    std::unique_ptr<BlurImage> blurPyramid;
    /// The document's tiles while an effect is rendered into them: the
    /// filters that read neighbouring pixels take their tile's margin from
    /// its neighbours. Null for the preview.
    const TiledTextures* sourceTiles = nullptr;
    /// The builders turn geometry only while `rotated` is set.
    int rotationQuadrant = 0;
    bool rotated = false;
    std::unique_ptr<HdrPreprocessData> hdr;
    /// Preparation progress is reported to the user.
    std::atomic<bool> progressWanted{false};
    std::atomic<bool> hdrReady{false};
    /// Effect id to blur level index (0 to 7) of the effects that blend a blur.
    std::map<int, int> blurLevelByEffect;
    /// The mask type (`PartialApplyMaskType`) the effects see.
    int maskType = 0;
    /// The colour at the centre of a colour-aware circle, RGBA.
    float centerColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    /// The colour histogram texture of colour selection, and its size.
    GLuint histogramTexture = 0;
    IntPair histogramSize;
    std::array<GLuint, static_cast<int>(EffectMaskImage::KCount)> maskImages{};
    IntPair scratchesSize;
    /// The partial-apply mask is drawn by the mask proxy, not compiled into
    /// the effect's program.
    bool maskSeparate = true;

    [[nodiscard]] GLuint maskImage(EffectMaskImage image) const { return maskImages[static_cast<int>(image)]; }

    /// A new record with the look-up pictures loaded and the blur map filled.
    static std::unique_ptr<EffectsPreprocessedData> create();

    /// The scheduler the blur pyramid creates and releases its levels on.
    void setScheduler(GLActionScheduler* scheduler);
    /// An immediate scheduler of the record's own, for threads that hold the
    /// GL context; `setScheduler` puts the tool's back.
    void useImmediateScheduler();
    /// The HDR statistics of `split` through `scheduler`; `progress` (may be
    /// empty) gets the fraction done. Stops early when `cancel` is set.
    void buildHdr(GLActionScheduler* scheduler, ImageSplit* split, const std::atomic<bool>* cancel,
                  const std::function<void(double)>& progress);
    void releaseColorTable();

    /// The geometry of `split` into the image size, tile grid and tile size.
    void takeGeometry(const ImageSplit& split);
    /// The same as a description for the scaled copies.
    [[nodiscard]] TiledImageDescription description() const;

    /// The preview source and the blur pyramid, through `scheduler` (waited
    /// for between steps); stops before the pyramid when `cancel` is set.
    static void build(GLActionScheduler* scheduler, EffectsPreprocessedData* data, ImageSplit* split,
                      GLuint framebuffer, const std::atomic<bool>* cancel);
    /// Both copies and the blur levels; nothing for a null record.
    static void releaseTextures(EffectsPreprocessedData* data);

private:
    std::unique_ptr<GLActionScheduler> m_immediateScheduler;
};

/// Whether the inputs of an effect exist (false for a null record).
[[nodiscard]] bool isEffectDataReady(const EffectsPreprocessedData* data, int effectId);
/// Whether the Filters tool offers partial application for an effect.
[[nodiscard]] bool supportsPartialApply(int effectId);

/// The postponed GL steps of the Filters tool's preparation; none owns what it points at.
class EffectPostponedGLAction : public PostponedGLAction {
public:
    EffectPostponedGLAction(EffectsPreprocessedData* data, ImageSplit* split, GLuint framebuffer = 0)
        : m_data(data), m_split(split), m_framebuffer(framebuffer)
    {
    }

protected:
    EffectsPreprocessedData* m_data;
    ImageSplit* m_split;
    GLuint m_framebuffer;
};

/// Draws the vignette mask at 512 × 512.
class CreateVignetteMaskPostponedGLAction final : public EffectPostponedGLAction {
public:
    using EffectPostponedGLAction::EffectPostponedGLAction;
    int getMemorySize() const override { return 512 * 512 * 4; }
    void execute() override;
};

/// Fills the 256 × 256 colour table.
class TabulationColorInitPostponedGLAction final : public EffectPostponedGLAction {
public:
    using EffectPostponedGLAction::EffectPostponedGLAction;
    int getMemorySize() const override { return 256 * 256 * 4; }
    void execute() override;
};

/// Releases the copies and blur levels before a new run.
class EffectClearDataPostponedGLAction final : public EffectPostponedGLAction {
public:
    EffectClearDataPostponedGLAction(EffectsPreprocessedData* data, ImageSplit* split)
        : EffectPostponedGLAction(data, split)
    {
    }
    void execute() override;
};
