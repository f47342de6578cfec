/*
 * Sepia is applied to a noise picture along two routes, and the resulting pixels are compared. One
 * route draws the effect unmasked and blends it through a mask from the proxy renderer; the other
 * compiles the mask into the effect's own shader. The fixture gives both the same geometry and
 * strengths, so a difference comes from the route taken. Both write into the one document, which
 * has to be restored between them. A second test makes the blend fail and expects the original
 * pixels back.
 */
#include "opengl/toolsutil/masks/gradients_mask_proxy_render.h"
#include "opengl/toolsutil/masks/mask_apply_renderers.h"
#include "opengl/toolsutil/masks/mask_picture_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

namespace editortest {
namespace {

using masktest::MaskedSepiaDrawer;

// Three columns and two rows of tiles.
constexpr int kWidth = 1100;
constexpr int kHeight = 900;

// One parameter set. `inverted` swaps the strengths inside and outside the gradient from 1 and 0
// to 0 and 1, so the effect lands outside the shape.
struct Case {
    const char* name;
    int type;
    bool inverted;
};

const Case kCases[] = {
    {"Solid", KSolidMask, false},
    {"SingleLinear", KSingleLinearGradientMask, false},
    {"DoubleLinear", KDoubleLinearGradientMask, false},
    {"SingleCircle", KSingleCircleGradientMask, false},
    {"InvertedCircle", KSingleCircleGradientMask, true},
};

class GradientApplyRenderer : public MaskPictureTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // A skip raised inside the base SetUp returns from that function alone, so without this
        // check the GL work below would still run.
        if (IsSkipped())
            return;
        loadMaskPicture(opaqueNoise(kWidth, kHeight, 21), kWidth, kHeight);
        m_linear.firstWidth = 0.08f;
        m_linear.secondWidth = 0.1f;
        // Offsets are fractions of the longer side, here 1100, so this frame moves by 55 pixels in
        // x and -33 in y.
        m_linear.transform = masktest::turnedAndMoved(kWidth, kHeight, 0.4f, 0.05f, -0.03f);
        m_ellipse.firstWidth = 0.1f;
        m_ellipse.secondWidth = 0.15f;
        m_ellipse.radiusY = 0.08f;
        m_ellipse.transform = masktest::turnedAndMoved(kWidth, kHeight, 0.5f, -0.03f, 0.05f);
        // Built after loadMaskPicture, which takes the GL context and creates the `m_split` and
        // `m_framebuffer` handed over below.
        m_proxy.emplace();
        m_proxy->setImageSplit(m_split);
        m_proxy->setGeometrySources(&m_linear, &m_ellipse);
        m_proxy->setFramebuffer(m_framebuffer);
        m_proxy->setMaskType(GetParam().type);
        const bool inverted = GetParam().inverted;
        m_proxy->setMaskStrengths(inverted ? 0.0f : 1.0f, inverted ? 1.0f : 0.0f);
    }
    void TearDown() override
    {
        // The proxy has to go while the context is still held, because the base TearDown releases
        // it. After a skipped SetUp the optional is empty and this does nothing.
        m_proxy.reset();
        MaskPictureTest::TearDown();
    }
    // The solid case would get `m_linear` here, so callers test for KSolidMask before using the
    // result.
    const GradientGeometry& geometry() const { return isCircleGradient(GetParam().type) ? m_ellipse : m_linear; }

    // `type` has to be KSolidMask or the parameter's own type, since the geometry is chosen from
    // the parameter and not from `type`.
    std::unique_ptr<MaskedSepiaDrawer> sepia(int type) const
    {
        auto drawer = std::make_unique<MaskedSepiaDrawer>();
        drawer->m_mask_type = type;
        drawer->m_image_size = {kWidth, kHeight};
        drawer->m_tile_tex_size = {ImageSplit::kTileSide, ImageSplit::kTileSide};
        if (type != KSolidMask)
            drawer->setGeometry(type, geometry());
        drawer->m_inner_strength = GetParam().inverted ? 0.0f : 1.0f;
        drawer->m_outer_streangth = GetParam().inverted ? 1.0f : 0.0f;
        return drawer;
    }

    /// Through the gradient apply renderer: the effect drawn unmasked, the
    /// mask from the mask renderer.
    std::vector<uint8_t> applyThroughMask(GLuint framebuffer, bool* ok)
    {
        ApplyGradientMaskRenderer renderer(sepia(KSolidMask), m_split);
        renderer.setFramebuffer(framebuffer);
        renderer.setMaskProxy(&*m_proxy);
        MyGL::loadIdentity(MyGL::KModelView);
        *ok = renderer.apply();
        // Waits for the queued drawing to complete before the tiles are read back.
        glFinish();
        return picture();
    }

    /// The effect with the mask compiled in, tile by tile.
    std::vector<uint8_t> applyMaskedEffect()
    {
        return appliedThrough(sepia(GetParam().type));
    }

    GradientGeometry m_linear;
    GradientGeometry m_ellipse;
    std::optional<GradientsMaskProxyRender> m_proxy;
};

}  // namespace

TEST_P(GradientApplyRenderer, BlendsTheEffectByTheMaskAndLeavesTheRestBitForBit)
{
    bool ok = false;
    const std::vector<uint8_t> blended = applyThroughMask(m_framebuffer, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(lostTileFiles(*m_split), std::vector<int>{}) << "the new tiles keep their files";
    // `blended` is already a copy, so the document can be reset. Otherwise the second route would
    // lay sepia over sepia.
    restorePicture();
    const std::vector<uint8_t> masked = applyMaskedEffect();

    GradientsMask mask;
    mask.m_mask_type = GetParam().type;
    mask.m_image_size = {kWidth, kHeight};
    if (GetParam().type != KSolidMask)
        mask.setGeometry(GetParam().type, geometry());
    int worst = 0;
    int beyond = 0;
    int changed = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4;
            // Colour channels alone feed the tolerance; alpha is covered by the four-byte
            // comparison below.
            for (std::size_t c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(blended[i + c]) - int(masked[i + c])));
            const bool same = std::equal(&blended[i], &blended[i] + 4, &m_original[i]);
            changed += same ? 0 : 1;
            // An inverted mask applies its effect beyond the reach, and a solid one has no reach,
            // so both are left out. The extra 0.001 keeps rounding at the very edge from counting.
            if (GetParam().type != KSolidMask && !GetParam().inverted && masktest::reachAt(mask, x, y) > 1.001f) {
                ++beyond;
                if (!same) {
                    ADD_FAILURE() << "pixel " << x << ", " << y << " beyond the reach changed";
                    // Stops at the first bad pixel, since one wrong tile could otherwise report
                    // thousands of failures.
                    return;
                }
            }
        }
    }
    EXPECT_LE(worst, 2) << "the mask from the renderer differs from the mask in the effect";
    // Guards against two routes that agree because neither drew anything: at least 19801 of the
    // 990000 pixels must differ from the original.
    EXPECT_GT(changed, kWidth * kHeight / 50);
    if (GetParam().type != KSolidMask && !GetParam().inverted) {
        EXPECT_GT(beyond, kWidth * kHeight / 10);
    }
}

TEST_P(GradientApplyRenderer, AFailedApplyLeavesThePictureAsItWas)
{
    // Starts as true so that the false expected below must come from apply().
    bool ok = true;
    // Framebuffer 0 cannot take a texture here.
    EXPECT_EQ(applyThroughMask(0, &ok), m_original);
    EXPECT_FALSE(ok);
}

// The names become test name suffixes, so they must be unique and free of spaces. The type would
// not do, as two cases share the single circle.
INSTANTIATE_TEST_SUITE_P(Masks, GradientApplyRenderer, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace editortest
