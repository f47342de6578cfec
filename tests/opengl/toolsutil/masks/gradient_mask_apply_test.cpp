/*
 * Checks that a gradient mask gives the same picture in the screen preview as in the final apply,
 * and that its tile maps drop no tile the mask touches. The parameterised tests run over four mask
 * types; configure gives the preview drawer, the apply drawer and the plain mask identical
 * settings, so that their results can be compared. The preview takes two passes through offscreen
 * targets, while the apply goes through the fixture's picture. The tile tests work on the mask's
 * numbers and draw nothing themselves.
 */
#include "opengl/toolsutil/masks/gradient_mask_proxy_drawer.h"
#include "opengl/toolsutil/masks/mask_picture_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace editortest {
namespace {

using masktest::MaskedSepiaDrawer;

// Three columns and two rows of tiles.
constexpr int kWidth = 1100;
constexpr int kHeight = 900;

// One parameter set: the name becomes part of the test's name, the type picks the mask, and the
// geometry is handed to setGeometry with it.
struct MaskCase {
    const char* name;
    int type;
    GradientGeometry geometry;
};

// Widths are fractions of the picture's longer side, so 0.12 of 1100 is 132 pixels. The transform
// carries the same turn of 0.4 as the angle.
GradientGeometry lineGeometry()
{
    GradientGeometry g;
    g.firstWidth = 0.12f;
    g.angle = 0.4f;
    g.transform = masktest::turnedAndMoved(kWidth, kHeight, 0.4f, 0.05f, -0.03f);
    return g;
}

GradientGeometry bandGeometry()
{
    GradientGeometry g;
    g.firstWidth = 0.08f;
    g.secondWidth = 0.1f;
    g.transform = masktest::turnedAndMoved(kWidth, kHeight, -0.7f, 0.0f, 0.0f);
    return g;
}

// The half axes are secondWidth and radiusY: 0.15 * 1100 = 165 and 0.08 * 1100 = 88 pixels. The
// width passed in sets how far the soft edge runs beyond them.
GradientGeometry ellipseGeometry(float width)
{
    GradientGeometry g;
    g.firstWidth = width;
    g.secondWidth = 0.15f;
    g.radiusY = 0.08f;
    // Across the border between the first two columns and the two rows.
    g.transform = masktest::turnedAndMoved(kWidth, kHeight, 0.5f, -0.03f, 0.05f);
    return g;
}

// Built during static initialisation, before a fixture or an editor exists, so the geometry
// helpers may use nothing that a SetUp prepares.
const MaskCase kCases[] = {
    {"SingleLinear", KSingleLinearGradientMask, lineGeometry()},
    {"DoubleLinear", KDoubleLinearGradientMask, bandGeometry()},
    {"SingleCircle", KSingleCircleGradientMask, ellipseGeometry(0.1f)},
    {"PointCircle", KPointCircleGradientMask, ellipseGeometry(0.05f)},
};

class GradientMaskApply : public MaskPictureTest, public ::testing::WithParamInterface<MaskCase> {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (IsSkipped())
            return;
        // No GL lock is kept from here; the tests that draw take their own GLLock::Scope first.
        loadMaskPicture(opaqueNoise(kWidth, kHeight, 11), kWidth, kHeight);
    }

    // A template because it fills in a GradientsMask as well as the two drawers, which share these
    // members. The inverted mask swaps the two strengths: the effect then acts at full strength
    // outside the gradient and not at all inside.
    template <class Mask>
    void configure(Mask& mask, bool inverted) const
    {
        const MaskCase& c = GetParam();
        mask.m_mask_type = c.type;
        mask.m_image_size = {kWidth, kHeight};
        mask.m_tile_tex_size = {ImageSplit::kTileSide, ImageSplit::kTileSide};
        mask.setGeometry(c.type, c.geometry);
        mask.m_inner_strength = inverted ? 0.0f : 1.0f;
        mask.m_outer_streangth = inverted ? 1.0f : 0.0f;
        mask.setCenterColor(0.6f, 0.4f, 0.3f);
    }

    /// The picture drawn 1:1 through `drawer` into a target of its size.
    std::vector<uint8_t> drawAtOneToOne(std::unique_ptr<Drawer> drawer, gltest::OffscreenTarget& target)
    {
        target.bind(0x00000000);
        // Blending off and nearest sampling make the target hold the drawer's own output, alpha
        // included, with no mixing between neighbouring pixels. TheInverseIsTheComplement reads
        // that alpha as the mask value.
        glDisable(GL_BLEND);
        ImsplitRenderer renderer(std::move(drawer), m_split);
        renderer.m_filterMode = ImsplitRenderer::KNearestFilter;
        renderer.setRegion(0, 0, kWidth, kHeight, 0, 0);
        renderer.render();
        return target.read();
    }

    /// The screen preview: the effect on screen, then the original tiles
    /// drawn through the mask over it.
    std::vector<uint8_t> preview(bool inverted, int displayMode)
    {
        // Must outlive the second pass, which samples its texture. The solid mask fills it with
        // the effect over the whole picture, and the proxy then decides where that shows.
        gltest::OffscreenTarget effected(kWidth, kHeight);
        auto plain = std::make_unique<MaskedSepiaDrawer>();
        plain->m_mask_type = KSolidMask;
        plain->m_image_size = {kWidth, kHeight};
        drawAtOneToOne(std::move(plain), effected);

        auto proxy = std::make_unique<GradientMaskProxyDrawer>();
        configure(*proxy, inverted);
        const float g = static_cast<float>(std::max(kWidth, kHeight));
        const float proxyRegion[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        // Image coordinates are measured in longer sides: 1100 by 900 gives 1.0 by 0.818, while
        // the proxy texture is used whole, from 0 to 1 both ways.
        const float imageRegion[4] = {0.0f, 0.0f, kWidth / g, kHeight / g};
        proxy->setMaskTexture(effected.texture(), kWidth, kHeight, proxyRegion, imageRegion);
        proxy->setDisplayMode(displayMode);
        // The point circle also weighs the colour of a pixel, so it needs the colour ellipse mode;
        // the other types depend on position alone.
        proxy->setSubMode(isPointCircleGradient(GetParam().type) ? GradientMaskProxyDrawer::KColorEllipse
                                                                 : GradientMaskProxyDrawer::KPlainGradient);
        const float tolerance[2] = {0.4f, 0.8f};
        proxy->setColorEllipseParams(tolerance, 15.0f);
        gltest::OffscreenTarget screen(kWidth, kHeight);
        return drawAtOneToOne(std::move(proxy), screen);
    }

    std::vector<uint8_t> apply(bool inverted)
    {
        auto drawer = std::make_unique<MaskedSepiaDrawer>();
        configure(*drawer, inverted);
        return appliedThrough(std::move(drawer));
    }
};

TEST_P(GradientMaskApply, PixelsBeyondTheReachStayAndThePreviewMatchesTheApply)
{
    const GLLock::Scope gl;
    const std::vector<uint8_t> shown = preview(false, GradientMaskProxyDrawer::KCompositeMode);
    const std::vector<uint8_t> applied = apply(false);

    GradientsMask mask;
    configure(mask, false);
    int beyond = 0;
    int changed = 0;
    int worst = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4;
            for (std::size_t c = 0; c < 3; ++c) {
                const int d = std::abs(int(shown[i + c]) - int(applied[i + c]));
                worst = std::max(worst, d);
            }
            const bool same = std::equal(&applied[i], &applied[i] + 4, &m_original[i]);
            // Reach 1 is the edge of the gradient. The extra 0.001 leaves out pixels on the edge
            // itself, where rounding could decide either way.
            if (masktest::reachAt(mask, x, y) > 1.001f) {
                ++beyond;
                if (!same)
                    ADD_FAILURE() << "pixel " << x << ", " << y << " beyond the reach changed";
                // ADD_FAILURE does not end the test. Without this return a broken mask could print
                // a message for hundreds of thousands of pixels.
                if (!same)
                    return;
            }
            changed += same ? 0 : 1;
        }
    }
    EXPECT_LE(worst, 2) << "the 1:1 preview differs from the applied pixels";
    // These two bounds keep the loop from passing on nothing: at least 99000 of the 990000 pixels
    // must lie beyond the reach, and some must have changed.
    EXPECT_GT(beyond, kWidth * kHeight / 10);
    // On noise few pixels are like the point circle's colour.
    const int expectedChanges = isPointCircleGradient(GetParam().type) ? 100 : kWidth * kHeight / 50;
    EXPECT_GT(changed, expectedChanges) << "the effect reached nothing";
}

TEST_P(GradientMaskApply, TheInverseIsTheComplement)
{
    const GLLock::Scope gl;
    const std::vector<uint8_t> mask = preview(false, GradientMaskProxyDrawer::KAlphaMode);
    const std::vector<uint8_t> inverse = preview(true, GradientMaskProxyDrawer::KAlphaMode);
    int partial = 0;
    for (std::size_t i = 3; i < mask.size(); i += 4) {
        // Both masks are rounded to bytes on their own, so a sum may be one off: weights of 76.5
        // and 178.5 can become 77 and 179, which add up to 256.
        ASSERT_NEAR(int(mask[i]) + int(inverse[i]), 255, 1) << "pixel " << i / 4;
        partial += mask[i] > 0 && mask[i] < 255 ? 1 : 0;
    }
    // A mask of plain 0 and 255 would also pass the sum check, so a number of values in between is
    // required.
    EXPECT_GT(partial, isPointCircleGradient(GetParam().type) ? 100 : 1000) << "no soft edge";
}

TEST_P(GradientMaskApply, DroppedTilesLieWhollyBeyondTheReachAndInvertedMasksDropNone)
{
    GradientMaskProxyDrawer drawer;
    configure(drawer, false);
    const int type = GetParam().type;
    int total = 0;
    int marked = 0;
    const std::vector<uint8_t> map = isCircleGradient(type) ? drawer.ellipseTileMap(*m_split, &total, &marked)
                                                            : drawer.bandTileMap(*m_split, &total, &marked);
    if (!isCircleGradient(type) && !isLinearGradient(type)) {
        EXPECT_TRUE(map.empty()) << "a double linear gradient has no tile map";
        return;
    }
    ASSERT_EQ(total, 6);
    ASSERT_EQ(map.size(), 6u);
    EXPECT_GT(marked, 0);
    EXPECT_LT(marked, 6) << "the gradient should leave a tile alone";
    // Neighbouring tiles share one row or column of pixels, hence the step of one less than the
    // side. The loops below include that shared border, so a dropped tile is checked over its full
    // area.
    const int step = ImageSplit::kTileSide - 1;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (map[static_cast<std::size_t>(row * 3 + column)] != 0)
                continue;
            for (int y = row * step; y < std::min((row + 1) * step + 1, kHeight); ++y)
                for (int x = column * step; x < std::min((column + 1) * step + 1, kWidth); ++x)
                    ASSERT_GE(masktest::reachAt(drawer, x, y), 1.0f) << "tile " << column << ", " << row;
        }
    }

    // With full strength outside the gradient there is no tile the effect leaves alone, so all six
    // have to be marked.
    configure(drawer, true);
    const std::vector<uint8_t> inverted = isCircleGradient(type) ? drawer.ellipseTileMap(*m_split, &total, &marked)
                                                                 : drawer.bandTileMap(*m_split, &total, &marked);
    EXPECT_EQ(marked, 6);
}

TEST(GradientMaskTiles, ABandWhoseFarEdgeLiesAboveARowLeavesTheRowAlone)
{
    GradientMaskProxyDrawer drawer;
    drawer.m_mask_type = KSingleLinearGradientMask;
    drawer.m_image_size = {1100, 1400};
    // The outer strength is not set here, and no picture is loaded: tileReached works from the
    // type, sizes and transform alone.
    drawer.m_inner_strength = 1.0f;
    // Level, its centre line 200 pixels from the top, reaching 100 pixels on.
    drawer.m_width = 100.0f / 1400.0f;
    // Offsets count upwards from the picture's centre in longer sides: (700 - 200) / 1400 = 0.357
    // puts the line at row 200. The band then ends at row 300, inside the first row of tiles.
    drawer.m_transform = matrixTranslation(0.0f, (700.0f - 200.0f) / 1400.0f, 0.0f);
    for (int column = 0; column < 3; ++column) {
        EXPECT_TRUE(drawer.tileReached(column, 0));
        EXPECT_FALSE(drawer.tileReached(column, 1));
        EXPECT_FALSE(drawer.tileReached(column, 2));
    }
}

// The last argument names the instances after MaskCase::name, which therefore has to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(MaskTypes, GradientMaskApply, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace editortest
