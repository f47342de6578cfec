// Every loader, fed noise in place of its data, stays inside its buffers and
// ends: it decodes garbage or refuses, but never reads or writes out of bounds.
#include <gtest/gtest.h>

#include "raw/rawdec_loaders.h"
#include "raw/raw_decoder.h"
#include "raw_fixtures.h"

namespace {

struct NoiseCase {
    const char* name;
    rawdec_loader loader;
};

class LoaderOnNoise : public ::testing::TestWithParam<NoiseCase> {};

/// The stored frame, the visible picture inside it and its margins.
struct NoiseGeometry {
    // The order matters to the rows below: stored size, visible size, then top before left. The
    // first row is 72 = 4 + 64 + 4 wide and 52 = 2 + 48 + 2 high.
    unsigned short rawWidth, rawHeight, width, height, top, left;
};

// The usual layout, then layouts a hostile file can bring about: a visible
// picture wider and taller than what is stored, and margins past the frame.
constexpr NoiseGeometry kNoiseGeometries[] = {
    {72, 52, 64, 48, 2, 4},
    {16, 16, 64, 48, 0, 0},
    {72, 52, 64, 48, 60, 80},
};

// Runs each loader nine times, three layouts by three seeds. A stray access shows up as a crash or
// in a memory checker, and an endless loop as a test that does not return.
TEST_P(LoaderOnNoise, StaysInBoundsAndEnds)
{
    for (const NoiseGeometry& geometry : kNoiseGeometries)
        for (std::uint32_t seed : {1u, 77u, 4242u}) {
            raw_test::Bytes noise(48 * 1024);
            // Fixed seeds make a failure repeatable. The generator wraps at 32 bits, and its top
            // byte is used because the low bits of such a generator repeat after short cycles.
            std::uint32_t state = seed;
            for (auto& b : noise)
                b = static_cast<std::uint8_t>((state = state * 1664525u + 1013904223u) >> 24);
            // A new context for each run, so nothing a loader leaves behind reaches the next one.
            auto ctx = std::make_unique<rawdec_context>();
            rawdec_context_init(*ctx);
            ctx->input_name = GetParam().name;
            ctx->stream = raw::ByteReader(raw_test::share(noise));
            ctx->raw_width = geometry.rawWidth;
            ctx->raw_height = geometry.rawHeight;
            ctx->width = geometry.width;
            ctx->height = geometry.height;
            ctx->top_margin = geometry.top;
            ctx->left_margin = geometry.left;
            // The loader is called directly, without rawdec_identify, so the fields it may depend
            // on are filled in by hand from here on.
            ctx->filters = 0x94949494;
            ctx->colors = 3;
            ctx->maximum = 0xFFF;
            ctx->tiff_bps = 12;
            ctx->tiff_samples = 1;
            ctx->is_raw = 1;
            // Tiles of 32 do not divide the 72 by 52 frame evenly, so the last column and row of
            // tiles reach past its edge.
            ctx->tile_width = ctx->tile_length = 32;
            ctx->fuji_width = 8;
            ctx->thumb_misc = 3 << 5 | 8;
            // The metadata, bytes 100 to 163, and the strip at 200 both begin well inside the
            // 49152 bytes of noise, so loaders that seek there find data to read.
            ctx->meta_length = 64;
            ctx->meta_offset = 100;
            ctx->strip_offset = 200;
            // An identity curve over 14 bits, so a 12-bit sample such as 0xABC passes through
            // unchanged.
            for (std::size_t i = 0; i < 0x4000; ++i)
                ctx->curve[i] = static_cast<unsigned short>(i);
            // The picture is kept at full size, 64 by 48. Both sizes must be set before the
            // allocation, which is checked against them at the end.
            ctx->iheight = ctx->height;
            ctx->iwidth = ctx->width;
            rawdec_allocate_image(*ctx, "test");
            try {
                // A raw::DecodeError is the one exception accepted; another type would leave the
                // test body and fail the test.
                GetParam().loader(*ctx);
            } catch (const raw::DecodeError&) {
                // Refusing corrupt data is a clean end.
            }
            // Holds after a refusal as well as after a decode: the loader must leave one element
            // per pixel, 3072 for 64 by 48.
            EXPECT_EQ(ctx->image.size(), static_cast<std::size_t>(ctx->iheight) * ctx->iwidth);
        }
}

// Loaders are listed by hand, so a new one is covered once it has a row here. The name becomes the
// test's suffix and must be unique, with letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Raw, LoaderOnNoise,
    ::testing::Values(
        NoiseCase{"lossless_jpeg", rawdec_lossless_jpeg_load_raw}, NoiseCase{"small_raw", rawdec_small_raw_load_raw},
        NoiseCase{"dng_tiles", rawdec_dng_tiles_load_raw}, NoiseCase{"adobe_dng_nc", rawdec_adobe_dng_load_raw_nc},
        NoiseCase{"hasselblad", rawdec_hasselblad_load_raw}, NoiseCase{"canon_600", rawdec_canon_600_load_raw},
        NoiseCase{"canon_10bit", rawdec_canon_10bit_load_raw},
        NoiseCase{"canon_compressed", rawdec_canon_compressed_load_raw},
        NoiseCase{"pentax_tree", rawdec_pentax_tree_load_raw},
        NoiseCase{"nikon_compressed", rawdec_nikon_compressed_load_raw},
        NoiseCase{"interlaced_10bit", rawdec_interlaced_10bit_load_raw}, NoiseCase{"fuji", rawdec_fuji_load_raw},
        NoiseCase{"rollei", rawdec_rollei_load_raw}, NoiseCase{"leaf_hdr", rawdec_leaf_hdr_load_raw},
        NoiseCase{"sinar_4shot", rawdec_sinar_4shot_load_raw}, NoiseCase{"unpacked", rawdec_unpacked_load_raw},
        NoiseCase{"rgb48", rawdec_rgb48_load_raw}, NoiseCase{"packed_12", rawdec_packed_12_load_raw},
        NoiseCase{"nokia", rawdec_nokia_load_raw}, NoiseCase{"panasonic", rawdec_panasonic_load_raw},
        NoiseCase{"olympus_e300", rawdec_olympus_e300_load_raw},
        NoiseCase{"olympus_e410", rawdec_olympus_e410_load_raw},
        NoiseCase{"minolta_rd175", rawdec_minolta_rd175_load_raw},
        NoiseCase{"casio_10bit", rawdec_casio_10bit_load_raw}, NoiseCase{"quicktake", rawdec_quicktake_load_raw},
        NoiseCase{"eight_bit", rawdec_eight_bit_load_raw}, NoiseCase{"sony", rawdec_sony_load_raw},
        NoiseCase{"sony_arw", rawdec_sony_arw_load_raw}, NoiseCase{"sony_arw2", rawdec_sony_arw2_load_raw},
        NoiseCase{"kodak_radc", rawdec_kodak_radc_load_raw}, NoiseCase{"kodak_dc120", rawdec_kodak_dc120_load_raw},
        NoiseCase{"kodak_yrgb", rawdec_kodak_yrgb_load_raw}, NoiseCase{"kodak_262", rawdec_kodak_262_load_raw},
        NoiseCase{"kodak_65000", rawdec_kodak_65000_load_raw},
        NoiseCase{"kodak_ycbcr", rawdec_kodak_ycbcr_load_raw}, NoiseCase{"kodak_rgb", rawdec_kodak_rgb_load_raw},
        NoiseCase{"kodak_thumb", rawdec_kodak_thumb_load_raw}, NoiseCase{"phase_one", rawdec_phase_one_load_raw},
        NoiseCase{"phase_one_c", rawdec_phase_one_load_raw_c}, NoiseCase{"smal_v6", rawdec_smal_v6_load_raw},
        NoiseCase{"smal_v9", rawdec_smal_v9_load_raw}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
