// Camera rules for Canon and Nikon.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "raw/camera_rules.h"
#include "raw/rawdec_loaders.h"
#include "raw/rawdec_parsers.h"

namespace camera_rules {

namespace {

// Three rows of four columns for simpleCoefficients; ctx.colors must be 4 before it is used.
constexpr float kNikonFourColourCoefficients[12] = {-1.93628f, 1.800443f, -1.448486f, 2.584324f,
                                                    1.405365f, -0.524955f, -0.28909f, 0.40868f,
                                                    -1.204965f, 1.082304f, 2.941367f, -1.818705f};

}  // namespace

// --- Canon -------------------------------------------------------------------

bool canonSmallRaw(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    // Runs first in the chain, so a Canon file with a tiff_bps of 15 never reaches the tables
    // keyed by model or raw width.
    if (ctx.make != "Canon" || ctx.tiff_bps != 15)
        return false;
    // Two known widths are trimmed; any other width passes unchanged.
    if (ctx.width == 3872)
        ctx.width = 3866;
    else if (ctx.width == 3344)
        ctx.width = 3272;
    // There is no mosaic to interpolate in these files.
    ctx.filters = 0;
    ctx.load_raw = rawdec_small_raw_load_raw;
    return true;
}

namespace {

// One compact's settings. Height and width always apply; a 0 in the other numbers keeps what was
// found earlier, and a null loader stands for the 10-bit Canon loader.
struct CanonCompact {
    const char* model;
    unsigned short h, w, rh, rw, t, l;
    int colors;
    unsigned filters;
    double aspect;
    rawdec_loader loader;
};

constexpr CanonCompact kCanonCompacts[] = {
    {"PowerShot 600", 613, 854, 0, 896, 0, 0, 4, 0xE1E4E1E4, 607.0 / 628, rawdec_canon_600_load_raw},
    {"PowerShot A5", 773, 960, 0, 992, 0, 0, 4, 0x1E4E1E4E, 256.0 / 235, nullptr},
    {"PowerShot A5 Zoom", 773, 960, 0, 992, 0, 0, 4, 0x1E4E1E4E, 256.0 / 235, nullptr},
    {"PowerShot A50", 968, 1290, 0, 1320, 0, 0, 4, 0x1B4E4B1E, 0, nullptr},
    {"PowerShot Pro70", 1024, 1552, 0, 0, 0, 0, 4, 0x1E4B4E1B, 0, nullptr},
    {"PowerShot SD300", 1752, 2344, 1766, 2400, 12, 12, 0, 0, 0, nullptr},
    {"PowerShot A460", 1960, 2616, 1968, 2664, 4, 4, 0, 0, 0, nullptr},
    {"PowerShot A530", 1984, 2620, 1992, 2672, 6, 10, 0, 0, 0, nullptr},
    {"PowerShot A610", 1960, 2616, 1968, 2672, 8, 12, 0, 0, 0, nullptr},
    {"PowerShot A620", 2328, 3112, 2340, 3152, 12, 36, 0, 0, 0, nullptr},
    {"PowerShot A720", 2472, 3298, 2480, 3336, 5, 6, 0, 0, 0, nullptr},
    {"PowerShot A630", 2472, 3288, 2484, 3344, 6, 12, 0, 0, 0, nullptr},
    {"PowerShot A640", 2760, 3672, 2772, 3736, 6, 12, 0, 0, 0, nullptr},
    {"PowerShot A650", 3024, 4032, 3048, 4104, 12, 48, 0, 0, 0, nullptr},
    {"PowerShot S3 IS", 2128, 2840, 2136, 2888, 8, 44, 0, 0, 0, nullptr},
};

}  // namespace

// Goes by the model name alone, without looking at the make. A model that isn't in the table
// returns false and leaves the context alone for the width rules.
bool canonCompacts(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    // Handled apart from the table because the parsed height is kept, whereas each row there sets
    // one.
    if (ctx.model == "PowerShot Pro90 IS") {
        ctx.width = 1896;
        ctx.colors = 4;
        ctx.filters = 0xB4B4B4B4;
        return true;
    }
    for (const CanonCompact& row : kCanonCompacts) {
        // The whole name must match, so "PowerShot A5" doesn't catch "PowerShot A50" or "PowerShot
        // A5 Zoom".
        if (ctx.model != row.model)
            continue;
        if (ctx.model == "PowerShot A610") {
            // The S2 IS writes the same size; its data shows above 15 in a margin column.
            for (int i = 0; i < 100; ++i) {
                // 2672 samples of 10 bits make a row of 3340 bytes. This looks at byte 3284 of
                // each of the first 100 such rows, counted from the start of the file.
                ctx.stream.seek(static_cast<std::int64_t>(i) * 3340 + 3284, SEEK_SET);
                // Past the end getc gives -1, which isn't above 15, so a short file keeps the A610
                // name.
                if (ctx.stream.getc() > 15) {
                    // Only the name changes; `row` is still the A610 row, and the sizes below come
                    // from it.
                    ctx.model = "PowerShot S2 IS";
                    break;
                }
            }
        }
        ctx.height = row.h;
        ctx.width = row.w;
        if (row.rh)
            ctx.raw_height = row.rh;
        if (row.rw)
            ctx.raw_width = row.rw;
        if (row.t)
            ctx.top_margin = row.t;
        if (row.l)
            ctx.left_margin = row.l;
        if (row.colors)
            ctx.colors = row.colors;
        if (row.filters)
            ctx.filters = row.filters;
        if (row.aspect)
            ctx.pixel_aspect = row.aspect;
        // Unlike the other fields, the loader is replaced in every case, even when the row names
        // none.
        ctx.load_raw = row.loader ? row.loader : rawdec_canon_10bit_load_raw;
        if (ctx.model == "PowerShot A530")
            ctx.raw_color = 0;
        return true;
    }
    return false;
}

namespace {

// Raw width, visible height and width, then the top and left margins, all applied as they stand.
struct CanonWidthRow {
    unsigned short rw, h, w, t, l;
};

constexpr CanonWidthRow kCanonFirstGroup[] = {
    {2144, 1550, 2088, 8, 4}, {2224, 1448, 2176, 6, 48}, {2376, 1720, 2312, 6, 12}, {2672, 1960, 2616, 6, 12},
    {3152, 2056, 3088, 12, 64}, {3160, 2328, 3112, 12, 44}, {3344, 2472, 3288, 6, 4},
};

}  // namespace

// Recognises a sensor by its exact raw width. A width not listed returns false, so that
// canonSecondWidths can still try it.
bool canonFirstWidths(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    if (ctx.make != "Canon")
        return false;
    for (const CanonWidthRow& row : kCanonFirstGroup) {
        if (ctx.raw_width != row.rw)
            continue;
        ctx.height = row.h;
        ctx.width = row.w;
        ctx.top_margin = row.t;
        ctx.left_margin = row.l;
        // Other cameras share this raw width, so the four-colour pattern also depends on the
        // model.
        if (row.rw == 2144 && ctx.model == "PowerShot G1") {
            ctx.colors = 4;
            ctx.filters = 0xB4B4B4B4;
        }
        // The camera id picks the colour data, since the raw width alone doesn't name the model.
        if (row.rw == 3152 && ctx.camera_id == 0x80000170)
            rawdec_adobe_coeff(ctx, "Canon", "EOS 300D");
        return true;
    }
    return false;
}

bool eosD2000(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    if (ctx.model != "EOS D2000C")
        return false;
    ctx.filters = 0x61616161;
    // The black level is read from the tone curve, so it is in the curve's output units, and the
    // curve must be filled before this rule runs.
    ctx.black = ctx.curve[200];
    return true;
}

// The cases work in two ways. Some set a fixed visible size and only note the margins; the others
// take the margins off the parsed size through subtractMargins. Doing both in one case would trim
// the picture twice.
bool canonSecondWidths(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    if (ctx.make != "Canon")
        return false;
    auto margins = [&](int t, int l) {
        ctx.top_margin = static_cast<unsigned short>(t);
        ctx.left_margin = static_cast<unsigned short>(l);
    };
    switch (ctx.raw_width) {
    case 1208:
    case 1448:
        // The left margin is chosen while raw_width still holds the value from the file; it is
        // overwritten two lines below.
        margins(51, ctx.raw_width == 1208 ? 62 : 158);
        // The parsed width counts a quarter of the columns. A width of 1208 becomes 4832,
        // raw_width takes the same value, and taking off the margin of 62 then leaves 4770
        // visible.
        ctx.width = static_cast<unsigned short>(ctx.width * 4);
        ctx.raw_width = ctx.width;
        subtractMargins(ctx);
        return true;
    case 3516:
        margins(14, 42);
        if (ctx.camera_id == 0x80000189)
            rawdec_adobe_coeff(ctx, "Canon", "EOS 350D");
        subtractMargins(ctx);
        return true;
    case 3596:
        margins(12, 74);
        subtractMargins(ctx);
        return true;
    case 3944:
        // A fixed size, so subtractMargins isn't called: 30 + 3908 leaves 6 of the 3944 columns at
        // the right.
        ctx.height = 2602;
        ctx.width = 3908;
        margins(18, 30);
        return true;
    case 3948:
        margins(18, 42);
        // Two more rows go at the bottom, besides the 18 that subtractMargins takes off for the
        // top.
        ctx.height = static_cast<unsigned short>(ctx.height - 2);
        // Cameras with this sensor width are told apart by id; an id that isn't listed keeps the
        // colour data it had.
        if (ctx.camera_id == 0x80000236)
            rawdec_adobe_coeff(ctx, "Canon", "EOS 400D");
        if (ctx.camera_id == 0x80000254)
            rawdec_adobe_coeff(ctx, "Canon", "EOS 1000D");
        subtractMargins(ctx);
        return true;
    case 3984:
        margins(20, 76);
        ctx.height = static_cast<unsigned short>(ctx.height - 2);
        subtractMargins(ctx);
        return true;
    case 4104:
        ctx.height = 3024;
        ctx.width = 4032;
        margins(12, 48);
        return true;
    case 4312:
        margins(18, 22);
        ctx.height = static_cast<unsigned short>(ctx.height - 2);
        if (ctx.camera_id == 0x80000176)
            rawdec_adobe_coeff(ctx, "Canon", "EOS 450D");
        subtractMargins(ctx);
        return true;
    case 4476:
        margins(34, 90);
        subtractMargins(ctx);
        return true;
    case 4480:
        ctx.height = 3326;
        ctx.width = 4432;
        margins(10, 12);
        ctx.filters = 0x49494949;
        return true;
    case 5108:
        margins(13, 98);
        subtractMargins(ctx);
        return true;
    case 5712:
        ctx.height = 3752;
        ctx.width = 5640;
        margins(20, 62);
        return true;
    default:
        return false;
    }
}

// --- Nikon -------------------------------------------------------------------

namespace {

// Tells compressed from plain packed data by looking at every sixteenth byte of the first 256: a
// group of ten 12-bit samples fills 15 bytes, and in the plain form the sixteenth is 0. A single
// value other than 0 means compressed. Bytes missing at the end of the file count as 0.
bool nikonCompressedProbe(rawdec_context& ctx)
{
    ctx.stream.seek(ctx.data_offset, SEEK_SET);
    unsigned char test[256] = {};
    ctx.stream.read(test, 256);
    for (int i = 15; i < 256; i += 16)
        if (test[i])
            return true;
    return false;
}

}  // namespace

bool nikonSlrs(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    const std::string& m = ctx.model;
    if (m == "D1") {
        // Scales the multipliers already found instead of setting them, so running the rule twice
        // would change the colours again.
        ctx.cam_mul[0] *= 0.4857685f;
        ctx.cam_mul[2] *= 0.807571f;
    } else if (m == "D1X") {
        ctx.width = static_cast<unsigned short>(ctx.width - 4);
        ctx.pixel_aspect = 0.5;
    } else if (m == "D40X" || m == "D60" || m == "D80") {
        // These three are matched by full name before the "D40" prefix test below, which would
        // also catch D40X.
        ctx.height = static_cast<unsigned short>(ctx.height - 3);
        ctx.width = static_cast<unsigned short>(ctx.width - 4);
    } else if (m == "D3" || m == "D700") {
        ctx.width = static_cast<unsigned short>(ctx.width - 4);
        ctx.left_margin = 2;
    } else if (startsWith(m, "D40") || startsWith(m, "D50") || startsWith(m, "D70")) {
        // Prefixes take in variants such as "D70s". D700 starts with "D70" too, but the branch
        // above has already taken it.
        ctx.width = static_cast<unsigned short>(ctx.width - 1);
    } else if (m == "D90") {
        ctx.width = static_cast<unsigned short>(ctx.width - 42);
    } else if (m == "D100") {
        // The compression tag alone isn't enough, so the data is probed as well; the probe runs,
        // and moves the stream, only when the tag matches.
        if (ctx.tiff_compress == 34713 && !nikonCompressedProbe(ctx)) {
            ctx.load_raw = rawdec_packed_12_load_raw;
            // Adds one bit and keeps the flags already set.
            ctx.load_flags |= 8;
            ctx.width = static_cast<unsigned short>(ctx.width + 3);
            // Uses the width just enlarged, so raw_width ends up 6 above the old width: 3034 gives
            // a width of 3037 and a raw_width of 3040.
            ctx.raw_width = static_cast<unsigned short>(ctx.width + 3);
        }
    } else if (m == "D200") {
        ctx.left_margin = 1;
        ctx.width = static_cast<unsigned short>(ctx.width - 4);
        ctx.filters = 0x94949494;
    } else if (startsWith(m, "D2H")) {
        ctx.left_margin = 6;
        // Six columns for the left margin and eight at the right.
        ctx.width = static_cast<unsigned short>(ctx.width - 14);
    } else if (startsWith(m, "D2X")) {
        // A width of 3264 loses 32 columns and becomes 3232; any other width loses 8.
        ctx.width = static_cast<unsigned short>(ctx.width - (ctx.width == 3264 ? 32 : 8));
    } else if (m == "D300") {
        ctx.width = static_cast<unsigned short>(ctx.width - 32);
    } else if (m == "COOLPIX P6000") {
        ctx.load_flags = 1;
        ctx.filters = 0x94949494;
    } else {
        return false;
    }
    return true;
}

namespace {

// Renames the model to E995 when 0x00, 0x55, 0xAA and 0xFF each occur at least 200 times in the
// last 2000 bytes. Otherwise the model stays as it was, and the caller tests the name afterwards.
void nikonE995Probe(rawdec_context& ctx)
{
    int histogram[256] = {};
    ctx.stream.seek(-2000, SEEK_END);
    for (int i = 0; i < 2000; ++i) {
        const int c = ctx.stream.getc();
        if (c >= 0)
            ++histogram[c];
    }
    if (histogram[0x00] >= 200 && histogram[0x55] >= 200 && histogram[0xAA] >= 200 && histogram[0xFF] >= 200)
        ctx.model = "E995";
}

// Checks a bit pattern in the first 1024 groups of 12 bytes. One group that doesn't fit is enough
// to say no, and a group cut off by the end of the file is filled with zeros and fails.
bool nikonE2100Probe(rawdec_context& ctx)
{
    ctx.stream.seek(0, SEEK_SET);
    for (int i = 0; i < 1024; ++i) {
        unsigned char t[12] = {};
        ctx.stream.read(t, 12);
        // The shift binds tighter than &. Bits 4 and 5 must be set in bytes 2, 4, 7 and 9, and
        // bits 0 and 1 in bytes 1, 6, 8 and 11: 0x30 in the first four and 0x03 in the others
        // passes.
        if (((t[2] & t[4] & t[7] & t[9]) >> 4 & t[1] & t[6] & t[8] & t[11] & 3) != 3)
            return false;
    }
    return true;
}

// Counts the bytes above 0 among the last 424; more than 20 of them change both make and model.
// Neither zeros nor the -1 at the end of the file count.
void minoltaZ2Probe(rawdec_context& ctx)
{
    ctx.stream.seek(-424, SEEK_END);
    int nonzero = 0;
    for (int i = 0; i < 424; ++i)
        if (ctx.stream.getc() > 0)
            ++nonzero;
    if (nonzero > 20) {
        ctx.make = "Minolta";
        ctx.model = "DiMAGE Z2";
    }
}

}  // namespace

// Recognises most cameras by exact file size and a few by model. The first branch that fits wins,
// so a listed size is taken before the model tests that follow it.
bool nikonCompacts(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    const std::int64_t fsize = in.fsize;
    if (fsize == 4771840) {
        ctx.height = 1540;
        ctx.width = 2064;
        // Set before simpleCoefficients below, which steps through its table by this count.
        ctx.colors = 4;
        ctx.filters = 0xE1E1E1E1;
        ctx.load_raw = rawdec_packed_12_load_raw;
        ctx.load_flags = 6;
        // The tail is probed only when no timestamp was found.
        if (!ctx.timestamp)
            nikonE995Probe(ctx);
        // A confirmed E995 keeps the pattern set above; any other camera with this file size gets
        // its own pattern, matrix and multipliers.
        if (ctx.model != "E995") {
            ctx.filters = 0xB4B4B4B4;
            simpleCoefficients(ctx, kNikonFourColourCoefficients);
            ctx.pre_mul[0] = 1.196f;
            ctx.pre_mul[1] = 1.246f;
            ctx.pre_mul[2] = 1.018f;
        }
    } else if (fsize == 2465792) {
        ctx.height = 1203;
        ctx.width = 1616;
        ctx.raw_width = 2048;
        ctx.load_raw = rawdec_interlaced_10bit_load_raw;
        ctx.colors = 4;
        ctx.filters = 0x4B4B4B4B;
        rawdec_adobe_coeff(ctx, "NIKON", "E950");
    } else if (fsize == 1581060) {
        ctx.height = 963;
        ctx.width = 1287;
        ctx.raw_width = 1632;
        ctx.load_raw = rawdec_interlaced_10bit_load_raw;
        ctx.maximum = 0x3F4;
        ctx.colors = 4;
        ctx.filters = 0x1E1E1E1E;
        simpleCoefficients(ctx, kNikonFourColourCoefficients);
        ctx.pre_mul[0] = 1.2085f;
        ctx.pre_mul[1] = 1.0943f;
        ctx.pre_mul[3] = 1.1103f;
    } else if (ctx.model == "E2100" && (ctx.timestamp || nikonE2100Probe(ctx))) {
        // Reached with a timestamp or when the bit pattern fits. An E2100 that has neither falls
        // to the next branch and is treated as an E2500.
        ctx.height = 1206;
        ctx.width = 1616;
        ctx.load_flags = 7;
    } else if (ctx.model == "E2100" || ctx.model == "E2500") {
        ctx.model = "E2500";
        ctx.height = 1204;
        ctx.width = 1616;
        ctx.colors = 4;
        ctx.filters = 0x4B4B4B4B;
    } else if (fsize == 5869568) {
        ctx.height = 1710;
        ctx.width = 2288;
        ctx.filters = 0x16161616;
        if (!ctx.timestamp)
            minoltaZ2Probe(ctx);
        ctx.load_raw = rawdec_packed_12_load_raw;
        // The comparison adds 1 when the make starts with "M", so this line must follow the probe,
        // which may set the make to "Minolta": that gives 7, and "NIKON" gives 6.
        ctx.load_flags = 6 + startsWith(ctx.make, "M");
    } else if (fsize == 4775936) {
        ctx.height = 1542;
        ctx.width = 2064;
        ctx.load_raw = rawdec_packed_12_load_raw;
        ctx.load_flags = 7;
        ctx.pre_mul[0] = 1.818f;
        ctx.pre_mul[2] = 1.618f;
        // Comes before the two model tests below, so that they see any name it sets.
        if (!ctx.timestamp)
            rawdec_model_from_code(ctx);
        // Compares the number after the "E": E3200 gets the other pattern, E3700 doesn't.
        if (startsWith(ctx.model, "E") && std::atoi(ctx.model.c_str() + 1) < 3700)
            ctx.filters = 0x49494949;
        if (ctx.model == "Optio 33WR") {
            // This camera shares the file size but replaces the pattern and both multipliers set
            // above, so the test has to stay last in the branch.
            ctx.flip = 1;
            ctx.filters = 0x16161616;
            ctx.pre_mul[0] = 1.331f;
            ctx.pre_mul[2] = 1.82f;
        }
    } else if (ctx.model == "E4500") {
        ctx.height = 1708;
        ctx.width = 2288;
        ctx.colors = 4;
        ctx.filters = 0xB4B4B4B4;
    } else if (fsize == 8998912) {
        ctx.height = 2118;
        ctx.width = 2832;
        ctx.maximum = 0xF83;
        ctx.load_raw = rawdec_packed_12_load_raw;
        ctx.load_flags = 7;
    } else if (fsize == 7438336) {
        ctx.height = 1924;
        ctx.width = 2576;
        ctx.colors = 4;
        ctx.filters = 0xB4B4B4B4;
    } else {
        // Neither size nor model fitted; nothing was changed, and the chain goes on.
        return false;
    }
    return true;
}

}  // namespace camera_rules
