// Kodak RADC streams made test-side: raw cells, delta cells from every
// table, runs of predicted cells with their steps, and multipliers that
// change from band to band.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>

#include "raw/raw_decoder.h"
#include "raw/rawdec_loaders.h"
#include "raw/rawdec_parsers.h"
#include "radc_encoder.h"
#include "raw_fixtures.h"

namespace {

using raw_test::Bytes;
using raw_test::RadcEncoder;
using raw_test::RadcStep;

struct Decoded {
    std::unique_ptr<rawdec_context> ctx;
    int width, height;
    unsigned at(int r, int c) const { return rawdec_get_mosaic(*ctx, r, c); }
};

Decoded decode(const Bytes& stream, int width, int height, bool sixBitRaw)
{
    Decoded d{std::make_unique<rawdec_context>(), width, height};
    rawdec_context& ctx = *d.ctx;
    rawdec_context_init(ctx);
    ctx.input_name = "radc";
    ctx.raw_width = ctx.width = static_cast<unsigned short>(width);
    ctx.raw_height = ctx.height = static_cast<unsigned short>(height);
    ctx.iwidth = ctx.width;
    ctx.iheight = ctx.height;
    ctx.filters = 0x61616161;
    ctx.colors = 3;
    ctx.kodak_bits = sixBitRaw ? 243 : 0;
    ctx.stream = raw::ByteReader(raw_test::share(stream));
    rawdec_allocate_image(ctx, "test");
    rawdec_kodak_radc_load_raw(ctx);
    EXPECT_FALSE(ctx.data_error) << "the loader read past its data";
    EXPECT_EQ(ctx.maximum, 0xFFFu);
    return d;
}

void expectMosaic(const Decoded& d, const std::vector<unsigned>& expected)
{
    for (int r = 0; r < d.height; ++r)
        for (int c = 0; c < d.width; ++c)
            ASSERT_EQ(d.at(r, c), expected[static_cast<std::size_t>(r * d.width + c)]) << "at " << r << "," << c;
}

std::array<int, 3> steadyMultipliers(int)
{
    return {16, 16, 16};
}

TEST(KodakRadc, OneRawLevelGivesThatLevelOnTheDiagonalAndItsDifferenceBesideIt)
{
    // Raw token 40 of the 6-bit kind is the sample (40 × 4 + 2) × mul, which
    // comes out as 162 × 16 = 2592 whatever the multiplier. The samples off
    // the diagonal are differences from 2048, doubled, over their neighbours.
    constexpr int kWide = 24, kHigh = 8;
    RadcEncoder encoder(kWide, kHigh, true);
    const Bytes stream = encoder.encode([](int band) { return band ? std::array{7, 40, 63} : std::array{16, 16, 16}; },
                                        [](int, int, int, int cells) {
                                            RadcStep raw;
                                            raw.values = {40, 40, 40, 40};
                                            return std::vector<RadcStep>(static_cast<std::size_t>(cells), raw);
                                        });
    const Decoded d = decode(stream, kWide, kHigh, true);
    for (int r = 0; r < kHigh; ++r)
        for (int c = 0; c < kWide; ++c)
            ASSERT_EQ(d.at(r, c), (r + c) % 2 ? (2592 - 2048) * 2 + 2592 : 2592) << "at " << r << "," << c;
    expectMosaic(d, encoder.mosaic());
}

TEST(KodakRadc, AZeroMultiplierStopsTheDecodeNamingTheOffsetInHex)
{
    // A band whose multipliers are 0 leaves nothing to scale the next by.
    const auto owner = std::make_unique<rawdec_context>();
    rawdec_context& ctx = *owner;
    rawdec_context_init(ctx);
    ctx.input_name = "radc";
    ctx.raw_width = ctx.width = ctx.iwidth = 24;
    ctx.raw_height = ctx.height = ctx.iheight = 8;
    ctx.filters = 0x61616161;
    ctx.colors = 3;
    ctx.stream = raw::ByteReader(raw_test::share(Bytes(96, 0)));
    ctx.stream.seek(60, SEEK_SET);
    rawdec_allocate_image(ctx, "test");
    try {
        rawdec_kodak_radc_load_raw(ctx);
        FAIL() << "the zero multiplier was taken";
    } catch (const raw::DecodeError& error) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "radc: Corrupt data near 0x%llx",
                      static_cast<unsigned long long>(ctx.stream.tell()));
        EXPECT_STREQ(error.what(), expected);
        EXPECT_GE(ctx.stream.tell(), 60) << "an offset whose hex and decimal forms differ";
    }
    rawdec_context_free(ctx);
}

TEST(KodakRadc, RunsOfPredictedCellsOverAFlatStartStayMidGrey)
{
    // The planes start at 2048 and the multiplier 16 keeps them there, so a
    // stream of nothing but runs is a flat picture, off-diagonal samples included.
    constexpr int kWide = 64, kHigh = 8;
    RadcEncoder encoder(kWide, kHigh);
    const Bytes stream = encoder.encode(steadyMultipliers, [](int, int, int, int cells) {
        RadcStep run;
        run.kind = RadcStep::Kind::KRun;
        run.cells = cells;  // sixteen: two batches of eight, the first announcing the second
        run.steps.assign(static_cast<std::size_t>(cells), 0);
        return std::vector<RadcStep>{run};
    });
    EXPECT_LT(stream.size(), 64u) << "runs should cost a few bits a pass";
    const Decoded d = decode(stream, kWide, kHigh, false);
    expectMosaic(d, std::vector<unsigned>(kWide * kHigh, 2048));
}

/// What a mixed script used, so a test can tell that it covered every kind of cell.
struct ScriptUse {
    std::set<int> leaves;
    int runs = 0, longRuns = 0, steps = 0, raws = 0;
};

/// Steps of every kind in a seeded order: raw cells, delta cells that go
/// through the seven delta tables in turn, and runs with steps (never two
/// runs in a row, which the coder cannot say). The first pass opens with a
/// run longer than a batch of eight.
RadcEncoder::Script mixedScript(std::uint32_t seed, ScriptUse& use)
{
    return [state = seed, &use](int band, int colour, int pass, int cells) mutable {
        auto next = [&](unsigned n) { return static_cast<int>(((state = state * 1664525u + 1013904223u) >> 8) % n); };
        std::vector<RadcStep> list;
        bool afterRun = false;
        while (cells > 0) {
            RadcStep step;
            const int pick = next(10);
            if (band == 0 && colour == 0 && pass == 0 && list.empty()) {
                step.kind = RadcStep::Kind::KRun;
                step.cells = 10;
            } else if (pick >= 7 && !afterRun) {
                step.kind = RadcStep::Kind::KRun;
                step.cells = 1 + next(static_cast<unsigned>(std::min(cells, 6)));
            } else if (pick < 3) {
                step.kind = RadcStep::Kind::KRaw;
                for (int& v : step.values)
                    v = 8 + next(20);
                ++use.raws;
            } else {
                step.kind = RadcStep::Kind::KDelta;
                step.leaf = 1 + static_cast<int>(use.leaves.size() + static_cast<std::size_t>(next(7))) % 7;
                const int tableSize = static_cast<int>(RadcEncoder::tableValues(step.leaf + 10).size());
                for (int& v : step.values)
                    v = next(static_cast<unsigned>(tableSize));
                use.leaves.insert(step.leaf);
            }
            if (step.kind == RadcStep::Kind::KRun) {
                ++use.runs;
                use.longRuns += step.cells > 8;
                for (int i = 0; i < step.cells; ++i)
                    step.steps.push_back(std::array{0, 2, -2}[static_cast<std::size_t>(next(3))]);
                use.steps += step.cells / 2;
            }
            afterRun = step.kind == RadcStep::Kind::KRun;
            cells -= step.kind == RadcStep::Kind::KRun ? step.cells : 1;
            list.push_back(step);
        }
        return list;
    };
}

/// Band 3's green goes from 3 to 63, so its carried row takes the coarser rescaling.
std::array<int, 3> changingMultipliers(int band)
{
    constexpr std::array<std::array<int, 3>, 4> kMul = {{{16, 16, 16}, {32, 8, 63}, {3, 40, 20}, {63, 5, 16}}};
    return kMul[static_cast<std::size_t>(band % 4)];
}

TEST(KodakRadc, AStreamOfEveryKindOfCellDecodesToThePictureItWasMadeFor)
{
    constexpr int kWide = 64, kHigh = 16;
    ScriptUse use;
    RadcEncoder encoder(kWide, kHigh);
    const Bytes stream = encoder.encode(changingMultipliers, mixedScript(12345, use));
    EXPECT_EQ(use.leaves.size(), 7u);
    EXPECT_GT(use.raws, 10);
    EXPECT_GT(use.runs, 10);
    EXPECT_EQ(use.longRuns, 1);
    EXPECT_GT(use.steps, 10);

    const Decoded d = decode(stream, kWide, kHigh, false);
    expectMosaic(d, encoder.mosaic());
    // The picture is no flat field: its values spread over much of the range.
    const auto [low, high] = std::minmax_element(encoder.mosaic().begin(), encoder.mosaic().end());
    EXPECT_GT(*high - *low, 1500u);
}

TEST(KodakRadc, AQuickTake150FileIsIdentifiedAndDecodesThroughTheWholePipeline)
{
    // The file's first bytes name the camera; its data starts at 738.
    constexpr int kWide = 640, kHigh = 480;
    ScriptUse use;
    RadcEncoder encoder(kWide, kHigh);
    Bytes file = {'q', 'k', 't', 'n', 0};
    file.resize(738, 0);
    const Bytes stream = encoder.encode(changingMultipliers, mixedScript(99, use));
    file.insert(file.end(), stream.begin(), stream.end());

    auto ctx = std::make_unique<rawdec_context>();
    rawdec_context_init(*ctx);
    ctx->input_name = "qt150";
    ctx->stream = raw::ByteReader(raw_test::share(file));
    rawdec_identify(*ctx);
    ASSERT_TRUE(ctx->is_raw) << ctx->refusal;
    EXPECT_EQ(ctx->make, "Apple");
    EXPECT_EQ(ctx->model, "QuickTake 150");
    ASSERT_EQ(ctx->load_raw, rawdec_kodak_radc_load_raw);
    ASSERT_EQ(ctx->width, kWide);
    ASSERT_EQ(ctx->height, kHigh);
    ctx->iwidth = ctx->width;
    ctx->iheight = ctx->height;
    rawdec_allocate_image(*ctx, "test");
    ctx->stream.seek(ctx->data_offset, SEEK_SET);
    ctx->load_raw(*ctx);
    EXPECT_FALSE(ctx->data_error);
    expectMosaic(Decoded{std::move(ctx), kWide, kHigh}, encoder.mosaic());

    RawDecoderImplementation decoder;
    ASSERT_TRUE(decoder.open(raw_test::share(file), "qt150.qtk")) << decoder.error();
    RawRgbImage image;
    EXPECT_TRUE(decoder.decodeToImage({}, image)) << decoder.error();
    EXPECT_EQ(image.width, kWide);
    EXPECT_EQ(image.height, kHigh);
}

}  // namespace
