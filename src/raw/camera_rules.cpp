// What is known about particular cameras, applied on top of what the parsers found.
// The rules form one chain: the first whose test holds applies and ends it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "raw/rawdec_loaders.h"
#include "raw/rawdec_parsers.h"

namespace {

struct RuleInput {
    rawdec_context& ctx;
    const unsigned char* head;
    std::int64_t fsize;
};

using Rule = bool (*)(RuleInput&);

bool startsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

void subtractMargins(rawdec_context& ctx)
{
    ctx.height = static_cast<unsigned short>(ctx.height - ctx.top_margin);
    ctx.width = static_cast<unsigned short>(ctx.width - ctx.left_margin);
}

void simpleCoefficients(rawdec_context& ctx, const float* coefficients)
{
    ctx.raw_color = 0;
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < ctx.colors && c < 4; ++c)
            ctx.rgb_cam[i][c] = coefficients[i * ctx.colors + c];
}

constexpr float kKodakDcCoefficients[12] = {2.25f, 0.75f, -1.75f, -0.25f, -0.25f, 0.75f,
                                            0.75f, -0.25f, -0.25f, -1.75f, 0.75f, 2.25f};
constexpr float kPixturaCoefficients[9] = {1.893f, -0.418f, -0.476f, -0.495f, 1.773f, -0.278f, -1.017f, -0.655f, 2.672f};
constexpr float kNikonFourColourCoefficients[12] = {-1.93628f, 1.800443f, -1.448486f, 2.584324f,
                                                    1.405365f, -0.524955f, -0.28909f, 0.40868f,
                                                    -1.204965f, 1.082304f, 2.941367f, -1.818705f};

// --- Canon -------------------------------------------------------------------

bool canonSmallRaw(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    if (ctx.make != "Canon" || ctx.tiff_bps != 15)
        return false;
    if (ctx.width == 3872)
        ctx.width = 3866;
    else if (ctx.width == 3344)
        ctx.width = 3272;
    ctx.filters = 0;
    ctx.load_raw = rawdec_small_raw_load_raw;
    return true;
}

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

bool canonCompacts(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    if (ctx.model == "PowerShot Pro90 IS") {
        ctx.width = 1896;
        ctx.colors = 4;
        ctx.filters = 0xB4B4B4B4;
        return true;
    }
    for (const CanonCompact& row : kCanonCompacts) {
        if (ctx.model != row.model)
            continue;
        if (ctx.model == "PowerShot A610") {
            // The S2 IS writes the same size; its data shows above 15 in a margin column.
            for (int i = 0; i < 100; ++i) {
                ctx.stream.seek(static_cast<std::int64_t>(i) * 3340 + 3284, SEEK_SET);
                if (ctx.stream.getc() > 15) {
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
        ctx.load_raw = row.loader ? row.loader : rawdec_canon_10bit_load_raw;
        if (ctx.model == "PowerShot A530")
            ctx.raw_color = 0;
        return true;
    }
    return false;
}

struct CanonWidthRow {
    unsigned short rw, h, w, t, l;
};

constexpr CanonWidthRow kCanonFirstGroup[] = {
    {2144, 1550, 2088, 8, 4}, {2224, 1448, 2176, 6, 48}, {2376, 1720, 2312, 6, 12}, {2672, 1960, 2616, 6, 12},
    {3152, 2056, 3088, 12, 64}, {3160, 2328, 3112, 12, 44}, {3344, 2472, 3288, 6, 4},
};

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
        if (row.rw == 2144 && ctx.model == "PowerShot G1") {
            ctx.colors = 4;
            ctx.filters = 0xB4B4B4B4;
        }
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
    ctx.black = ctx.curve[200];
    return true;
}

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
        margins(51, ctx.raw_width == 1208 ? 62 : 158);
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
        ctx.height = 2602;
        ctx.width = 3908;
        margins(18, 30);
        return true;
    case 3948:
        margins(18, 42);
        ctx.height = static_cast<unsigned short>(ctx.height - 2);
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

bool nikonSlrs(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    const std::string& m = ctx.model;
    if (m == "D1") {
        ctx.cam_mul[0] *= 0.4857685f;
        ctx.cam_mul[2] *= 0.807571f;
    } else if (m == "D1X") {
        ctx.width = static_cast<unsigned short>(ctx.width - 4);
        ctx.pixel_aspect = 0.5;
    } else if (m == "D40X" || m == "D60" || m == "D80") {
        ctx.height = static_cast<unsigned short>(ctx.height - 3);
        ctx.width = static_cast<unsigned short>(ctx.width - 4);
    } else if (m == "D3" || m == "D700") {
        ctx.width = static_cast<unsigned short>(ctx.width - 4);
        ctx.left_margin = 2;
    } else if (startsWith(m, "D40") || startsWith(m, "D50") || startsWith(m, "D70")) {
        ctx.width = static_cast<unsigned short>(ctx.width - 1);
    } else if (m == "D90") {
        ctx.width = static_cast<unsigned short>(ctx.width - 42);
    } else if (m == "D100") {
        if (ctx.tiff_compress == 34713 && !nikonCompressedProbe(ctx)) {
            ctx.load_raw = rawdec_packed_12_load_raw;
            ctx.load_flags |= 8;
            ctx.width = static_cast<unsigned short>(ctx.width + 3);
            ctx.raw_width = static_cast<unsigned short>(ctx.width + 3);
        }
    } else if (m == "D200") {
        ctx.left_margin = 1;
        ctx.width = static_cast<unsigned short>(ctx.width - 4);
        ctx.filters = 0x94949494;
    } else if (startsWith(m, "D2H")) {
        ctx.left_margin = 6;
        ctx.width = static_cast<unsigned short>(ctx.width - 14);
    } else if (startsWith(m, "D2X")) {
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

bool nikonE2100Probe(rawdec_context& ctx)
{
    ctx.stream.seek(0, SEEK_SET);
    for (int i = 0; i < 1024; ++i) {
        unsigned char t[12] = {};
        ctx.stream.read(t, 12);
        if (((t[2] & t[4] & t[7] & t[9]) >> 4 & t[1] & t[6] & t[8] & t[11] & 3) != 3)
            return false;
    }
    return true;
}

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

bool nikonCompacts(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    const std::int64_t fsize = in.fsize;
    if (fsize == 4771840) {
        ctx.height = 1540;
        ctx.width = 2064;
        ctx.colors = 4;
        ctx.filters = 0xE1E1E1E1;
        ctx.load_raw = rawdec_packed_12_load_raw;
        ctx.load_flags = 6;
        if (!ctx.timestamp)
            nikonE995Probe(ctx);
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
        ctx.load_flags = 6 + startsWith(ctx.make, "M");
    } else if (fsize == 4775936) {
        ctx.height = 1542;
        ctx.width = 2064;
        ctx.load_raw = rawdec_packed_12_load_raw;
        ctx.load_flags = 7;
        ctx.pre_mul[0] = 1.818f;
        ctx.pre_mul[2] = 1.618f;
        if (!ctx.timestamp)
            rawdec_model_from_code(ctx);
        if (startsWith(ctx.model, "E") && std::atoi(ctx.model.c_str() + 1) < 3700)
            ctx.filters = 0x49494949;
        if (ctx.model == "Optio 33WR") {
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
        return false;
    }
    return true;
}

// --- Fuji, Minolta, Konica -----------------------------------------------------

bool fujiUnpacked(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    if (ctx.model != "FinePix S5100" && ctx.model != "FinePix S5500")
        return false;
    ctx.load_raw = rawdec_unpacked_load_raw;
    return true;
}

bool fuji(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    if (ctx.make != "FUJIFILM")
        return false;
    if (ctx.model.size() > 7 && ctx.model.compare(7, std::string::npos, "S2Pro") == 0) {
        ctx.model.insert(7, " ");
        ctx.height = 2144;
        ctx.width = 2880;
        ctx.flip = 6;
    } else {
        ctx.maximum = 0x3E00;
    }
    if (ctx.is_raw == 2 && ctx.opt.shot_select)
        ctx.maximum = 0x2F00;
    ctx.top_margin = static_cast<unsigned short>(std::max(0, (ctx.raw_height - ctx.height) / 2));
    ctx.left_margin = static_cast<unsigned short>(std::max(0, (ctx.raw_width - ctx.width) / 2));
    if (ctx.is_raw == 2) {
        if (ctx.opt.shot_select)
            ctx.data_offset += 2 * static_cast<std::int64_t>(ctx.raw_width) * (ctx.fuji_layout ? 1 : ctx.raw_height);
        if (ctx.fuji_layout)
            ctx.raw_width = static_cast<unsigned short>(ctx.raw_width * 2);
    }
    ctx.fuji_width = static_cast<unsigned short>(ctx.width >> !ctx.fuji_layout);
    const unsigned short oldHeight = ctx.height;
    ctx.width = static_cast<unsigned short>((ctx.height >> ctx.fuji_layout) + ctx.fuji_width);
    ctx.raw_height = oldHeight;
    ctx.height = static_cast<unsigned short>(ctx.width - 1);
    ctx.load_raw = rawdec_fuji_load_raw;
    if (!(ctx.fuji_width & 1))
        ctx.filters = 0x49494949;
    return true;
}

bool minoltaRd175(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    if (ctx.model != "RD175")
        return false;
    ctx.height = 986;
    ctx.width = 1534;
    ctx.data_offset = 513;
    ctx.filters = 0x61616161;
    ctx.load_raw = rawdec_minolta_rd175_load_raw;
    return true;
}

void konicaTail(rawdec_context& ctx)
{
    ctx.load_raw = rawdec_unpacked_load_raw;
    ctx.maximum = 0x3DF;
    ctx.byte_order = 0x4D4D;
}

void dimageGTail(rawdec_context& ctx)
{
    ctx.data_offset += 14;
    ctx.filters = 0x61616161;
    konicaTail(ctx);
}

bool minolta(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    if (ctx.model == "KD-400Z") {
        ctx.height = 1712;
        ctx.width = 2312;
        ctx.raw_width = 2336;
        konicaTail(ctx);
        return true;
    }
    if (ctx.model == "KD-510Z") {
        ctx.height = 1956;
        ctx.width = 2607;
        ctx.raw_width = 2624;
        dimageGTail(ctx);
        return true;
    }
    if (strcasecmp(ctx.make.c_str(), "MINOLTA"))
        return false;
    ctx.load_raw = rawdec_unpacked_load_raw;
    if (startsWith(ctx.model, "DiMAGE A")) {
        if (ctx.model == "DiMAGE A200")
            ctx.filters = 0x49494949;
        ctx.load_raw = rawdec_packed_12_load_raw;
    } else if (startsWith(ctx.model, "ALPHA") || startsWith(ctx.model, "DYNAX") || startsWith(ctx.model, "MAXXUM")) {
        const std::size_t from = startsWith(ctx.model, "M") ? 7 : 6;
        char text[64];
        std::snprintf(text, sizeof text, "DYNAX %-10s", ctx.model.size() > from ? ctx.model.c_str() + from : "");
        ctx.model = std::string(text).substr(0, 20);
        rawdec_adobe_coeff(ctx, ctx.make.c_str(), ctx.model.c_str());
        ctx.load_raw = rawdec_packed_12_load_raw;
    } else if (startsWith(ctx.model, "DiMAGE G")) {
        const char ninth = ctx.model.size() > 8 ? ctx.model[8] : 0;
        if (ninth == '4') {
            ctx.height = 1716;
            ctx.width = 2304;
        } else if (ninth == '5') {
            ctx.height = 1956;
            ctx.width = 2607;
            ctx.raw_width = 2624;
        } else if (ninth == '6') {
            ctx.height = 2136;
            ctx.width = 2848;
        }
        dimageGTail(ctx);
    }
    return true;
}

// --- Pentax, Samsung -------------------------------------------------------------

bool pentax(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    const std::string& m = ctx.model;
    if (m == "*ist DS") {
        ctx.height = static_cast<unsigned short>(ctx.height - 2);
    } else if (m == "K20D") {
        ctx.filters = 0x16161616;
    } else if (m == "Optio S" && in.fsize == 3178560) {
        ctx.height = 1540;
        ctx.width = 2064;
        ctx.load_raw = rawdec_eight_bit_load_raw;
        ctx.cam_mul[0] *= 4;
        ctx.cam_mul[2] *= 4;
        ctx.pre_mul[0] = 1.391f;
        ctx.pre_mul[2] = 1.188f;
    } else if (m == "Optio S") {
        ctx.height = 1544;
        ctx.width = 2068;
        ctx.raw_width = 3136;
        ctx.load_raw = rawdec_packed_12_load_raw;
        ctx.maximum = 0xF7C;
        ctx.pre_mul[0] = 1.137f;
        ctx.pre_mul[2] = 1.453f;
    } else if (in.fsize == 6114240) {
        ctx.height = 1737;
        ctx.width = 2324;
        ctx.raw_width = 3520;
        ctx.load_raw = rawdec_packed_12_load_raw;
        ctx.maximum = 0xF7A;
        ctx.pre_mul[0] = 1.98f;
        ctx.pre_mul[2] = 1.57f;
    } else if (m == "Optio 750Z") {
        ctx.height = 2302;
        ctx.width = 3072;
        ctx.load_raw = rawdec_packed_12_load_raw;
        ctx.load_flags = 7;
    } else if (m == "S85") {
        ctx.height = 2448;
        ctx.width = 3264;
        ctx.raw_width = static_cast<unsigned short>(in.fsize / 4896);
        ctx.byte_order = 0x4D4D;
        ctx.load_raw = rawdec_unpacked_load_raw;
        ctx.maximum = 0xFFFF;
    } else {
        return false;
    }
    return true;
}

// --- industrial and web cameras ------------------------------------------------------

short guessByteOrder(rawdec_context& ctx, int words)
{
    unsigned char test[4][2] = {};
    int t = 2;
    double diff, sum[2] = {0, 0};
    ctx.stream.read(test[0], 2);
    ctx.stream.read(test[1], 2);
    for (words -= 2; words--;) {
        ctx.stream.read(test[t], 2);
        for (int msb = 0; msb < 2; ++msb) {
            diff = (test[t ^ 2][msb] << 8 | test[t ^ 2][!msb]) - (test[t][msb] << 8 | test[t][!msb]);
            sum[msb] += diff * diff;
        }
        t = (t + 1) & 3;
    }
    return sum[0] < sum[1] ? 0x4D4D : 0x4949;
}

bool industrial(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    const std::string& m = ctx.model;
    auto size = [&](int h, int w) {
        ctx.height = static_cast<unsigned short>(h);
        ctx.width = static_cast<unsigned short>(w);
    };
    if (m == "STV680 VGA") {
        size(484, 644);
        ctx.load_raw = rawdec_eight_bit_load_raw;
        ctx.flip = 2;
        ctx.filters = 0x16161616;
        ctx.black = 16;
        ctx.pre_mul[0] = 1.097f;
        ctx.pre_mul[2] = 1.128f;
    } else if (m == "KAI-0340") {
        size(477, 640);
        ctx.byte_order = 0x4949;
        ctx.data_offset = 3840;
        ctx.load_raw = rawdec_unpacked_load_raw;
        ctx.pre_mul[0] = 1.561f;
        ctx.pre_mul[2] = 2.454f;
    } else if (m == "N95") {
        ctx.height = static_cast<unsigned short>(ctx.raw_height - 2);
        ctx.top_margin = 2;
    } else if (m == "531C") {
        size(1200, 1600);
        ctx.load_raw = rawdec_unpacked_load_raw;
        ctx.filters = 0x49494949;
        ctx.pre_mul[1] = 1.218f;
    } else if (m == "F-080C") {
        size(768, 1024);
        ctx.load_raw = rawdec_eight_bit_load_raw;
    } else if (m == "F-145C") {
        size(1040, 1392);
        ctx.load_raw = rawdec_eight_bit_load_raw;
    } else if (m == "F-201C") {
        size(1200, 1600);
        ctx.load_raw = rawdec_eight_bit_load_raw;
    } else if (m == "F-510C") {
        size(1958, 2588);
        ctx.load_raw = in.fsize < 7500000 ? rawdec_eight_bit_load_raw : rawdec_unpacked_load_raw;
        ctx.maximum = 0xFFF0;
    } else if (m == "F-810C") {
        size(2469, 3272);
        ctx.load_raw = rawdec_unpacked_load_raw;
        ctx.maximum = 0xFFF0;
    } else if (m == "XCD-SX910CR") {
        size(1024, 1375);
        ctx.raw_width = 1376;
        ctx.filters = 0x49494949;
        ctx.maximum = 0x3FF;
        ctx.load_raw = in.fsize < 2000000 ? rawdec_eight_bit_load_raw : rawdec_unpacked_load_raw;
    } else if (m == "2010") {
        size(1207, 1608);
        ctx.byte_order = 0x4949;
        ctx.filters = 0x16161616;
        ctx.data_offset = 3212;
        ctx.maximum = 0x3FF;
        ctx.load_raw = rawdec_unpacked_load_raw;
    } else if (m == "A782") {
        size(3000, 2208);
        ctx.filters = 0x61616161;
        ctx.load_raw = in.fsize < 10000000 ? rawdec_eight_bit_load_raw : rawdec_unpacked_load_raw;
        ctx.maximum = 0xFFC0;
    } else if (m == "3320AF") {
        size(1536, 2048);
        ctx.raw_width = 2048;
        ctx.filters = 0x61616161;
        ctx.load_raw = rawdec_unpacked_load_raw;
        ctx.maximum = 0x3FF;
        ctx.pre_mul[0] = 1.717f;
        ctx.pre_mul[2] = 1.138f;
        ctx.stream.seek(0x300000, SEEK_SET);
        if ((ctx.byte_order = guessByteOrder(ctx, 0x10000)) == 0x4D4D) {
            ctx.top_margin = 16;
            ctx.left_margin = 28;
            ctx.height = static_cast<unsigned short>(ctx.height - 16);
            ctx.width = static_cast<unsigned short>(ctx.width - 28);
            ctx.maximum = 0xF5C0;
            ctx.make = "ISG";
            char text[32];
            std::snprintf(text, sizeof text, "%dx%d", ctx.width, ctx.height);
            ctx.model = text;
        }
    } else {
        return false;
    }
    return true;
}

// --- Hasselblad, Sinar, Leaf -------------------------------------------------------------

bool hasselblad(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    if (ctx.make != "Hasselblad")
        return false;
    if (ctx.load_raw == rawdec_lossless_jpeg_load_raw)
        ctx.load_raw = rawdec_hasselblad_load_raw;
    if (ctx.raw_width == 4090) {
        ctx.model = "V96C";
        ctx.height = static_cast<unsigned short>(ctx.height - (ctx.top_margin = 6));
        ctx.width = static_cast<unsigned short>(ctx.width - (ctx.left_margin = 3) - 7);
        ctx.filters = 0x61616161;
    }
    if (ctx.raw_width == 7262) {
        ctx.height = 5444;
        ctx.width = 7248;
        ctx.top_margin = 4;
        ctx.left_margin = 7;
        ctx.filters = 0x61616161;
    }
    return true;
}

bool sinar(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    if (ctx.make != "Sinar")
        return false;
    if (!std::memcmp(in.head, "8BPS", 4)) {
        ctx.stream.seek(14, SEEK_SET);
        ctx.height = static_cast<unsigned short>(rawdec_read_u32(ctx));
        ctx.width = static_cast<unsigned short>(rawdec_read_u32(ctx));
        ctx.filters = 0x61616161;
        ctx.data_offset = 68;
    }
    if (!ctx.load_raw)
        ctx.load_raw = rawdec_unpacked_load_raw;
    ctx.maximum = 0x3FFF;
    return true;
}

bool leaf(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    if (ctx.make != "Leaf")
        return false;
    ctx.maximum = 0x3FFF;
    ctx.stream.seek(ctx.data_offset, SEEK_SET);
    rawdec_ljpeg_header jh;
    if (rawdec_ljpeg_start(ctx, jh, 1) && jh.bits == 15)
        ctx.maximum = 0x1FFF;
    if (ctx.tiff_samples > 1)
        ctx.filters = 0;
    if (ctx.tiff_samples > 1 || ctx.tile_length < ctx.raw_height)
        ctx.load_raw = rawdec_leaf_hdr_load_raw;
    if ((ctx.width | ctx.height) == 2048) {
        if (ctx.tiff_samples == 1) {
            ctx.filters = 1;
            ctx.color_letters = "RBTG";
            ctx.model = "CatchLight";
            ctx.top_margin = 8;
            ctx.left_margin = 18;
            ctx.height = 2032;
            ctx.width = 2016;
        } else {
            ctx.model = "DCB2";
            ctx.top_margin = 10;
            ctx.left_margin = 16;
            ctx.height = 2028;
            ctx.width = 2022;
        }
    } else if (ctx.width + ctx.height == 5204) {
        if (ctx.model.empty())
            ctx.model = "Cantare";
        if (ctx.width > ctx.height) {
            ctx.top_margin = 6;
            ctx.left_margin = 32;
            ctx.height = 2048;
            ctx.width = 3072;
            ctx.filters = 0x61616161;
        } else {
            ctx.left_margin = 6;
            ctx.top_margin = 32;
            ctx.width = 2048;
            ctx.height = 3072;
            ctx.filters = 0x16161616;
        }
        if (!ctx.cam_mul[0] || startsWith(ctx.model, "V"))
            ctx.filters = 0;
        else
            ctx.is_raw = ctx.tiff_samples;
    } else if (ctx.width == 3171) {
        ctx.model = "Valeo 6";
        ctx.top_margin = 24;
        ctx.left_margin = 24;
        ctx.height = static_cast<unsigned short>(ctx.height - 48);
        ctx.width = static_cast<unsigned short>(ctx.width - 48);
        ctx.filters = 0x16161616;
    } else if (ctx.width == 2116) {
        ctx.model = "Valeo 6";
        ctx.top_margin = 30;
        ctx.left_margin = 55;
        ctx.height = static_cast<unsigned short>(ctx.height - 60);
        ctx.width = static_cast<unsigned short>(ctx.width - 110);
        ctx.filters = 0x49494949;
    }
    return true;
}

// --- Panasonic and Leica -----------------------------------------------------------------

bool panasonic(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    if (ctx.make != "LEICA" && ctx.make != "Panasonic")
        return false;
    ctx.maximum = 0xFFF0;
    const int divisor = ctx.width * 8 / 7;
    if (divisor > 0 && (in.fsize - ctx.data_offset) / divisor == ctx.height)
        ctx.load_raw = rawdec_panasonic_load_raw;
    if (!ctx.load_raw)
        ctx.load_raw = rawdec_unpacked_load_raw;
    auto addLeft = [&](int d) { ctx.left_margin = static_cast<unsigned short>(ctx.left_margin + d); };
    auto lx3Tail = [&] {
        ctx.filters = 0x16161616;
        if (!startsWith(ctx.make, "P"))
            rawdec_adobe_coeff(ctx, "Panasonic", "DMC-LX3");
    };
    switch (ctx.width) {
    case 2568:
        rawdec_adobe_coeff(ctx, "Panasonic", "DMC-LC1");
        break;
    case 3130:
        ctx.left_margin = static_cast<unsigned short>(-14);
        [[fallthrough]];
    case 3170:
        addLeft(18);
        ctx.width = 3096;
        if (ctx.height > 2326) {
            ctx.height = 2326;
            ctx.top_margin = 13;
            ctx.filters = 0x49494949;
        }
        ctx.zero_is_bad = 1;
        rawdec_adobe_coeff(ctx, "Panasonic", "DMC-FZ8");
        break;
    case 3213:
        ctx.width = 3186;
        [[fallthrough]];
    case 3177:
        ctx.width = static_cast<unsigned short>(ctx.width - 10);
        ctx.filters = 0x49494949;
        ctx.zero_is_bad = 1;
        rawdec_adobe_coeff(ctx, "Panasonic", "DMC-L1");
        break;
    case 3304:
        ctx.width = 3287;
        ctx.zero_is_bad = 1;
        rawdec_adobe_coeff(ctx, "Panasonic", "DMC-FZ30");
        break;
    case 3330:
        ctx.width = 3373;
        ctx.left_margin = static_cast<unsigned short>(-6);
        ctx.maximum = 0xF7F0;
        [[fallthrough]];
    case 3370:
        ctx.width = static_cast<unsigned short>(ctx.width - 82);
        addLeft(15);
        if (ctx.height > 2480) {
            ctx.top_margin = 10;
            ctx.height = 2470;
        }
        ctx.filters = 0x49494949;
        ctx.zero_is_bad = 1;
        rawdec_adobe_coeff(ctx, "Panasonic", "DMC-FZ18");
        break;
    case 3690:
        ctx.height = static_cast<unsigned short>(ctx.height - 2);
        ctx.left_margin = static_cast<unsigned short>(-14);
        ctx.maximum = 0xF7F0;
        [[fallthrough]];
    case 3770:
        ctx.width = 3672;
        ctx.height = static_cast<unsigned short>(ctx.height - 1);
        if (ctx.height == 2798) {
            ctx.height = 2760;
            ctx.top_margin = 15;
        } else {
            ctx.filters = 0x49494949;
        }
        addLeft(17);
        ctx.zero_is_bad = 1;
        rawdec_adobe_coeff(ctx, "Panasonic", "DMC-FZ50");
        break;
    case 3710:
        ctx.width = 3682;
        ctx.filters = 0x49494949;
        rawdec_adobe_coeff(ctx, "Panasonic", "DMC-L10");
        break;
    case 3724:
        ctx.width = 3710;
        [[fallthrough]];
    case 3836:
        ctx.width = static_cast<unsigned short>(ctx.width - 42);
        lx3Tail();
        break;
    case 3880:
        ctx.width = 3858;
        ctx.left_margin = 6;
        ctx.zero_is_bad = 1;
        rawdec_adobe_coeff(ctx, "Panasonic", "DMC-LX1");
        break;
    case 4060:
        ctx.width = 3982;
        if (ctx.height == 2250) {
            lx3Tail();
            break;
        }
        ctx.width = 4018;
        ctx.filters = 0x49494949;
        ctx.zero_is_bad = 1;
        rawdec_adobe_coeff(ctx, "Panasonic", "DMC-G1");
        break;
    case 4290:
        ctx.height = static_cast<unsigned short>(ctx.height + 38);
        ctx.left_margin = static_cast<unsigned short>(-14);
        ctx.filters = 0x49494949;
        [[fallthrough]];
    case 4330:
        ctx.width = 4248;
        ctx.height = static_cast<unsigned short>(ctx.height - 39);
        if (ctx.height == 2400)
            ctx.top_margin = 15;
        addLeft(17);
        rawdec_adobe_coeff(ctx, "Panasonic", "DMC-LX2");
        break;
    case 4508:
        ctx.height = static_cast<unsigned short>(ctx.height - 6);
        ctx.width = 4429;
        ctx.filters = 0x16161616;
        rawdec_adobe_coeff(ctx, "Panasonic", "DMC-FX150");
        break;
    default:
        break;
    }
    return true;
}

// --- Olympus, Contax, Sony ---------------------------------------------------------------

bool olympusC770(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    if (ctx.model != "C770UZ")
        return false;
    ctx.height = 1718;
    ctx.width = 2304;
    ctx.filters = 0x16161616;
    ctx.load_raw = rawdec_packed_12_load_raw;
    ctx.load_flags = 7;
    return true;
}

bool olympus(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    if (ctx.make != "OLYMPUS")
        return false;
    ctx.height = static_cast<unsigned short>(ctx.height + (ctx.height & 1));
    ctx.filters = ctx.exif_cfa;
    if (ctx.load_raw == rawdec_olympus_e410_load_raw) {
        ctx.black >>= 4;
    } else if (ctx.model == "E-10" || startsWith(ctx.model, "E-20")) {
        ctx.black <<= 2;
    } else if (ctx.model == "E-300" || ctx.model == "E-500") {
        ctx.width = static_cast<unsigned short>(ctx.width - 20);
        if (ctx.load_raw == rawdec_unpacked_load_raw) {
            ctx.maximum = 0xFC30;
            ctx.black = 0;
        }
    } else if (ctx.model == "E-330") {
        ctx.width = static_cast<unsigned short>(ctx.width - 30);
        if (ctx.load_raw == rawdec_unpacked_load_raw)
            ctx.maximum = 0xF790;
    } else if (ctx.model == "SP550UZ") {
        ctx.thumb_offset = 0xA39800;
        ctx.thumb_length = static_cast<unsigned>(std::max<std::int64_t>(0, in.fsize - 0xA39800));
        ctx.thumb_height = 480;
        ctx.thumb_width = 640;
    }
    return true;
}

bool contax(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    if (ctx.model != "N Digital")
        return false;
    ctx.height = 2047;
    ctx.width = 3072;
    ctx.filters = 0x61616161;
    ctx.data_offset = 0x1A00;
    ctx.load_raw = rawdec_packed_12_load_raw;
    return true;
}

bool sony(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    if (ctx.model == "DSC-F828") {
        ctx.width = 3288;
        ctx.left_margin = 5;
        ctx.data_offset = 862144;
        ctx.load_raw = rawdec_sony_load_raw;
        ctx.filters = 0x9C9C9C9C;
        ctx.colors = 4;
        ctx.color_letters = "RGBE";
    } else if (ctx.model == "DSC-V3") {
        ctx.width = 3109;
        ctx.left_margin = 59;
        ctx.data_offset = 787392;
        ctx.load_raw = rawdec_sony_load_raw;
    } else if (ctx.make == "SONY" && ctx.raw_width == 3984) {
        ctx.width = 3925;
        ctx.byte_order = 0x4D4D;
        rawdec_adobe_coeff(ctx, "SONY", "DSC-R1");
    } else if (ctx.model == "DSLR-A100") {
        ctx.height = static_cast<unsigned short>(ctx.height - 1);
    } else if (ctx.model == "DSLR-A350") {
        ctx.height = static_cast<unsigned short>(ctx.height - 4);
    } else {
        return false;
    }
    return true;
}

// --- Kodak ------------------------------------------------------------------------------

void c330Tail(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    ctx.byte_order = 0x4949;
    ctx.data_offset = in.fsize - static_cast<std::int64_t>(ctx.raw_height) * ctx.raw_width;
    if (ctx.data_offset < 0)
        ctx.data_offset = 0;
    if (ctx.data_offset) {
        ctx.stream.seek(168, SEEK_SET);
        rawdec_read_u16_array(ctx, ctx.curve.data(), 256);
    } else {
        ctx.use_gamma = 0;
    }
    ctx.load_raw = rawdec_eight_bit_load_raw;
}

bool kodakConsumer(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    const std::string& m = ctx.model;
    if (m == "C603v") {
        ctx.height = 480;
        ctx.width = 640;
        ctx.filters = 0;
        ctx.load_raw = rawdec_kodak_yrgb_load_raw;
    } else if (m == "C603y") {
        ctx.height = 2134;
        ctx.width = 2848;
        ctx.filters = 0;
        ctx.load_raw = rawdec_kodak_yrgb_load_raw;
    } else if (m == "C603") {
        ctx.raw_height = ctx.height = 2152;
        ctx.raw_width = ctx.width = 2864;
        c330Tail(in);
    } else if (m == "C330") {
        ctx.height = 1744;
        ctx.width = 2336;
        ctx.raw_height = 1779;
        ctx.raw_width = 2338;
        ctx.top_margin = 33;
        ctx.left_margin = 1;
        c330Tail(in);
    } else {
        return false;
    }
    return true;
}

bool kodak(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    if (strcasecmp(ctx.make.c_str(), "KODAK"))
        return false;
    if (ctx.filters == UINT_MAX)
        ctx.filters = 0x61616161;
    const std::string m = ctx.model;
    if (startsWith(m, "NC2000") || m == "EOSDCS3B" || m == "EOSDCS1" || m == "DCS420" || m == "DCS460") {
        ctx.width = static_cast<unsigned short>(ctx.width - 4);
        ctx.left_margin = 2;
    } else if (m == "DCS460A") {
        ctx.width = static_cast<unsigned short>(ctx.width - 4);
        ctx.left_margin = 2;
        ctx.colors = 1;
        ctx.filters = 0;
    } else if (m == "DCS660M") {
        ctx.black = 214;
        ctx.colors = 1;
        ctx.filters = 0;
    } else if (m == "DCS760M") {
        ctx.colors = 1;
        ctx.filters = 0;
    }
    if (ctx.model.find("DC25") != std::string::npos) {
        ctx.model = "DC25";
        ctx.data_offset = 15424;
    }
    if (startsWith(ctx.model, "DC2")) {
        ctx.height = 242;
        if (in.fsize < 100000) {
            ctx.raw_width = 256;
            ctx.width = 249;
            ctx.pixel_aspect = (4.0 * ctx.height) / (3.0 * ctx.width);
        } else {
            ctx.raw_width = 512;
            ctx.width = 501;
            ctx.pixel_aspect = (493.0 * ctx.height) / (373.0 * ctx.width);
        }
        ctx.data_offset += ctx.raw_width + 1;
        ctx.colors = 4;
        ctx.filters = 0x8D8D8D8D;
        simpleCoefficients(ctx, kKodakDcCoefficients);
        ctx.pre_mul[1] = 1.179f;
        ctx.pre_mul[2] = 1.209f;
        ctx.pre_mul[3] = 1.036f;
        ctx.load_raw = rawdec_eight_bit_load_raw;
    } else if (ctx.model == "40") {
        ctx.model = "DC40";
        ctx.height = 512;
        ctx.width = 768;
        ctx.data_offset = 1152;
        ctx.load_raw = rawdec_kodak_radc_load_raw;
    } else if (ctx.model.find("DC50") != std::string::npos) {
        ctx.model = "DC50";
        ctx.height = 512;
        ctx.width = 768;
        ctx.data_offset = 19712;
        ctx.load_raw = rawdec_kodak_radc_load_raw;
    } else if (ctx.model.find("DC120") != std::string::npos) {
        ctx.model = "DC120";
        ctx.height = 976;
        ctx.width = 848;
        ctx.pixel_aspect = ctx.height / 0.75 / ctx.width;
        ctx.load_raw = ctx.tiff_compress == 7 ? rawdec_skip_load_raw : rawdec_kodak_dc120_load_raw;
    } else if (ctx.model == "DCS200") {
        ctx.thumb_height = 128;
        ctx.thumb_width = 192;
        ctx.thumb_offset = 6144;
        ctx.thumb_misc = 360;
        ctx.write_thumb = rawdec_layer_thumb;
        ctx.height = 1024;
        ctx.width = 1536;
        ctx.data_offset = 79872;
        ctx.load_raw = rawdec_eight_bit_load_raw;
        ctx.black = 17;
    }
    return true;
}

// --- the rest ----------------------------------------------------------------------------

bool pixtura(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    if (ctx.model != "Fotoman Pixtura")
        return false;
    ctx.height = 512;
    ctx.width = 768;
    ctx.data_offset = 3632;
    ctx.load_raw = rawdec_kodak_radc_load_raw;
    ctx.filters = 0x61616161;
    simpleCoefficients(ctx, kPixturaCoefficients);
    return true;
}

bool quickTake100(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    if (ctx.model != "QuickTake 100")
        return false;
    ctx.byte_order = 0x4D4D;
    ctx.stream.seek(544, SEEK_SET);
    ctx.height = rawdec_read_u16(ctx);
    ctx.width = rawdec_read_u16(ctx);
    rawdec_read_u32(ctx);
    ctx.data_offset = rawdec_read_u16(ctx) == 30 ? 738 : 736;
    if (ctx.height > ctx.width) {
        std::swap(ctx.height, ctx.width);
        ctx.stream.seek(ctx.data_offset - 6, SEEK_SET);
        ctx.flip = ~rawdec_read_u16(ctx) & 3 ? 5 : 6;
    }
    ctx.load_raw = rawdec_quicktake_load_raw;
    ctx.filters = 0x61616161;
    return true;
}

bool quickTake150(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    if (ctx.model != "QuickTake 150")
        return false;
    ctx.data_offset = 738 - in.head[5];
    if (in.head[5])
        ctx.model = "QuickTake 200";
    ctx.load_raw = rawdec_kodak_radc_load_raw;
    ctx.height = 480;
    ctx.width = 640;
    ctx.filters = 0x61616161;
    return true;
}

bool rollei(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    if (ctx.make != "Rollei" || ctx.load_raw)
        return false;
    if (ctx.raw_width == 1316) {
        ctx.height = 1030;
        ctx.width = 1300;
        ctx.top_margin = 1;
        ctx.left_margin = 6;
    } else if (ctx.raw_width == 2568) {
        ctx.height = 1960;
        ctx.width = 2560;
        ctx.top_margin = 2;
        ctx.left_margin = 8;
    }
    ctx.filters = 0x16161616;
    ctx.load_raw = rawdec_rollei_load_raw;
    ctx.pre_mul[0] = 1.8f;
    ctx.pre_mul[2] = 1.3f;
    return true;
}

bool pcCam600(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    if (ctx.model != "PC-CAM 600")
        return false;
    ctx.height = 768;
    ctx.width = 1024;
    ctx.data_offset = 1024;
    ctx.filters = 0x49494949;
    ctx.load_raw = rawdec_eight_bit_load_raw;
    ctx.pre_mul[0] = 1.14f;
    ctx.pre_mul[2] = 2.73f;
    return true;
}

struct CasioRow {
    const char* model;  // or nullptr for a file-size row
    unsigned fsize;
    unsigned short h, w, rw, l;
    rawdec_loader loader;
    unsigned maximum;
    float pre0, pre2;
};

constexpr CasioRow kCasio[] = {
    {"QV-2000UX", 0, 1208, 1632, 0, 0, rawdec_eight_bit_load_raw, 0, 0, 0},
    {nullptr, 3217760, 1546, 2070, 2080, 0, rawdec_eight_bit_load_raw, 0, 0, 0},
    {"QV-4000", 0, 1700, 2260, 0, 0, rawdec_unpacked_load_raw, 0xFFFF, 0, 0},
    {"QV-5700", 0, 1924, 2576, 0, 0, rawdec_casio_10bit_load_raw, 0, 0, 0},
    {"QV-R41", 0, 1720, 2312, 3520, 2, nullptr, 0, 0, 0},
    {"QV-R51", 0, 1926, 2580, 3904, 0, nullptr, 0, 1.34f, 1.672f},
    {"EX-S100", 0, 1544, 2058, 3136, 0, nullptr, 0, 1.631f, 1.106f},
    {"EX-Z50", 0, 1931, 2570, 3904, 0, nullptr, 0, 2.529f, 1.185f},
    {"EX-Z55", 0, 1960, 2570, 3904, 0, nullptr, 0, 1.52f, 1.316f},
    {"EX-P505", 0, 1928, 2568, 3852, 0, nullptr, 0xFFF, 2.07f, 1.88f},
    {nullptr, 9313536, 2142, 2844, 4288, 0, nullptr, 0, 1.797f, 1.219f},
    {"EX-P700", 0, 2318, 3082, 4672, 0, nullptr, 0, 1.758f, 1.504f},
};

bool casio(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    for (const CasioRow& row : kCasio) {
        if (row.model ? ctx.model != row.model : in.fsize != row.fsize)
            continue;
        ctx.height = row.h;
        ctx.width = row.w;
        if (row.rw)
            ctx.raw_width = row.rw;
        if (row.l)
            ctx.left_margin = row.l;
        if (row.loader)
            ctx.load_raw = row.loader;
        if (row.maximum)
            ctx.maximum = row.maximum;
        if (row.pre0) {
            ctx.pre_mul[0] = row.pre0;
            ctx.pre_mul[2] = row.pre2;
        }
        return true;
    }
    return false;
}

constexpr Rule kRules[] = {
    canonSmallRaw, canonCompacts, canonFirstWidths, eosD2000, canonSecondWidths, nikonSlrs, nikonCompacts,
    fujiUnpacked,  fuji,          minoltaRd175,     minolta,  pentax,            industrial, hasselblad,
    sinar,         leaf,          panasonic,        olympusC770, olympus,        contax,     sony,
    kodakConsumer, kodak,         pixtura,          quickTake100, quickTake150,  rollei,     pcCam600,
    casio,
};

}  // namespace

void rawdec_apply_camera_rules(rawdec_context& ctx, const unsigned char head[32], std::int64_t fsize)
{
    RuleInput in{ctx, head, fsize};
    for (Rule rule : kRules)
        if (rule(in))
            return;
}
