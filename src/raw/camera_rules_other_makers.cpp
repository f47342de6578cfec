// Camera rules for Fuji, Minolta, Konica, Pentax, Samsung, Panasonic, Leica, Olympus, Contax and Sony.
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

// --- Fuji, Minolta, Konica -----------------------------------------------------

bool fujiUnpacked(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    if (ctx.model != "FinePix S5100" && ctx.model != "FinePix S5500")
        return false;
    ctx.load_raw = rawdec_unpacked_load_raw;
    return true;
}

// Returns false and changes nothing when the make differs. The order of the steps matters: the
// margins and the data offset are worked out from the stored raw size, and later lines overwrite
// both raw_width and raw_height.
bool fuji(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    if (ctx.make != "FUJIFILM")
        return false;
    // The length test has to come first, because compare() throws when its start position lies
    // past the end of the string. "FinePixS2Pro" becomes "FinePix S2Pro" here.
    if (ctx.model.size() > 7 && ctx.model.compare(7, std::string::npos, "S2Pro") == 0) {
        ctx.model.insert(7, " ");
        ctx.height = 2144;
        ctx.width = 2880;
        ctx.flip = 6;
    } else {
        ctx.maximum = 0x3E00;
    }
    // Placed after the branch above so that this lower limit replaces 0x3E00.
    if (ctx.is_raw == 2 && ctx.opt.shot_select)
        ctx.maximum = 0x2F00;
    // Spare rows and columns are split evenly, so 20 extra rows give a top margin of 10. Without
    // the clamp, an image larger than the raw frame would wrap to a huge unsigned margin.
    ctx.top_margin = static_cast<unsigned short>(std::max(0, (ctx.raw_height - ctx.height) / 2));
    ctx.left_margin = static_cast<unsigned short>(std::max(0, (ctx.raw_width - ctx.width) / 2));
    if (ctx.is_raw == 2) {
        // Moves the start to the second shot, at two bytes a sample. With fuji_layout set, that
        // shot begins one row further on, otherwise a whole frame further on. This must use
        // raw_width before it is doubled below.
        if (ctx.opt.shot_select)
            ctx.data_offset += 2 * static_cast<std::int64_t>(ctx.raw_width) * (ctx.fuji_layout ? 1 : ctx.raw_height);
        if (ctx.fuji_layout)
            ctx.raw_width = static_cast<unsigned short>(ctx.raw_width * 2);
    }
    // With fuji_layout 0, a 2880 by 2144 image gets fuji_width 1440, width 2144 + 1440 = 3584,
    // height 3583 and raw_height 2144. With fuji_layout 1 the width stays whole and the height is
    // halved in the sum instead. The shifts expect the flag to be 0 or 1.
    ctx.fuji_width = static_cast<unsigned short>(ctx.width >> !ctx.fuji_layout);
    const unsigned short oldHeight = ctx.height;
    ctx.width = static_cast<unsigned short>((ctx.height >> ctx.fuji_layout) + ctx.fuji_width);
    ctx.raw_height = oldHeight;
    ctx.height = static_cast<unsigned short>(ctx.width - 1);
    ctx.load_raw = rawdec_fuji_load_raw;
    // An odd fuji_width leaves the filter pattern as it was.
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

namespace {

void konicaTail(rawdec_context& ctx)
{
    ctx.load_raw = rawdec_unpacked_load_raw;
    ctx.maximum = 0x3DF;
    ctx.byte_order = 0x4D4D;
}

// Moves data_offset forward relative to its present value, so it must run once per file.
void dimageGTail(rawdec_context& ctx)
{
    ctx.data_offset += 14;
    ctx.filters = 0x61616161;
    konicaTail(ctx);
}

}  // namespace

// The two KD models are matched by model alone and return before the make is tested, so they apply
// whatever the make says.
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
    // strcasecmp() returns non-zero on a difference, so "Minolta" and "MINOLTA" both pass.
    if (strcasecmp(ctx.make.c_str(), "MINOLTA"))
        return false;
    // Default for models that match none of the prefixes below. The branches may replace it.
    ctx.load_raw = rawdec_unpacked_load_raw;
    if (startsWith(ctx.model, "DiMAGE A")) {
        if (ctx.model == "DiMAGE A200")
            ctx.filters = 0x49494949;
        ctx.load_raw = rawdec_packed_12_load_raw;
    } else if (startsWith(ctx.model, "ALPHA") || startsWith(ctx.model, "DYNAX") || startsWith(ctx.model, "MAXXUM")) {
        // Length of the prefix with its space: "MAXXUM " has seven characters, "ALPHA " and "DYNAX
        // " have six.
        const std::size_t from = startsWith(ctx.model, "M") ? 7 : 6;
        // The matrices know these bodies under their DYNAX names; the model keeps its own.
        char lookup[64];
        // "MAXXUM 7D" gives "DYNAX 7D" padded with spaces, as the field is left-aligned and at
        // least ten wide. A model with nothing after its prefix gives an empty field instead of a
        // pointer past the string, and snprintf() cuts a long name to fit the buffer.
        std::snprintf(lookup, sizeof lookup, "DYNAX %-10s", ctx.model.size() > from ? ctx.model.c_str() + from : "");
        rawdec_adobe_coeff(ctx, ctx.make.c_str(), lookup);
        ctx.load_raw = rawdec_packed_12_load_raw;
    } else if (startsWith(ctx.model, "DiMAGE G")) {
        // The character right after "DiMAGE G", so "DiMAGE G400" yields '4'. A shorter name yields
        // 0 and matches no size.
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
        // Also runs when the digit matched nothing. The size then stays as it came in, but the
        // offset, filters and maximum still change.
        dimageGTail(ctx);
    }
    return true;
}

// --- Pentax, Samsung -------------------------------------------------------------

bool pentax(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    const std::string& m = ctx.model;
    // The first match wins. "Optio S" appears twice, and the test that also checks the file size
    // must stay ahead of the plain one, which would otherwise take both kinds of file.
    if (m == "*ist DS") {
        ctx.height = static_cast<unsigned short>(ctx.height - 2);
    } else if (m == "K20D") {
        ctx.filters = 0x16161616;
    } else if (m == "Optio S" && in.fsize == 3178560) {
        // 1540 x 2064 is exactly 3178560, the file size tested above, so the file holds one byte
        // per pixel.
        ctx.height = 1540;
        ctx.width = 2064;
        ctx.load_raw = rawdec_eight_bit_load_raw;
        // Entries 0 and 2 are scaled and entry 1 is not, which changes their balance against each
        // other. Running this twice would scale them by 16.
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
        // Chosen by file size without looking at the model. 3520 x 1737 is exactly 6114240.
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
        // 4896 is 2448 rows times two bytes, so the quotient is the row length in 16-bit samples.
        // A file of 15980544 bytes gives 3264.
        ctx.raw_width = static_cast<unsigned short>(in.fsize / 4896);
        ctx.byte_order = 0x4D4D;
        ctx.load_raw = rawdec_unpacked_load_raw;
        ctx.maximum = 0xFFFF;
    } else {
        return false;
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
    // Rounds an odd height up to the next even one: 1719 becomes 1720, while 1720 stays.
    ctx.height = static_cast<unsigned short>(ctx.height + (ctx.height & 1));
    ctx.filters = ctx.exif_cfa;
    // Compares the loader chosen earlier, so load_raw must be set before this rule runs. A match
    // here also keeps the model branches below from being tried.
    if (ctx.load_raw == rawdec_olympus_e410_load_raw) {
        ctx.black >>= 4;
    } else if (ctx.model == "E-10" || startsWith(ctx.model, "E-20")) {
        ctx.black <<= 2;
    } else if (ctx.model == "E-300" || ctx.model == "E-500") {
        ctx.width = static_cast<unsigned short>(ctx.width - 20);
        // The levels are replaced just for unpacked files. The narrower width applies with either
        // loader.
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
        // The thumbnail runs from its offset to the end of the file. A file shorter than the
        // offset gets length 0 rather than a negative value turned into a huge unsigned one.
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
        // The filter pattern, the colour count and the letters describe one four-colour layout and
        // have to change together.
        ctx.filters = 0x9C9C9C9C;
        ctx.colors = 4;
        ctx.color_letters = "RGBE";
    } else if (ctx.model == "DSC-V3") {
        ctx.width = 3109;
        ctx.left_margin = 59;
        ctx.data_offset = 787392;
        ctx.load_raw = rawdec_sony_load_raw;
    } else if (ctx.make == "SONY" && ctx.raw_width == 3984) {
        // Recognised by make and raw width, not by model, so the coefficients are requested under
        // a fixed name.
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
// --- Panasonic and Leica -----------------------------------------------------------------

bool panasonic(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    if (ctx.make != "LEICA" && ctx.make != "Panasonic")
        return false;
    ctx.maximum = 0xFFF0;
    // Row length in bytes if seven pixels take eight bytes: a width of 3770 gives 4308. When the
    // data after the offset fills exactly height such rows, the Panasonic loader is chosen. This
    // must run before the switch changes width and height.
    const int divisor = ctx.width * 8 / 7;
    if (divisor > 0 && (in.fsize - ctx.data_offset) / divisor == ctx.height)
        ctx.load_raw = rawdec_panasonic_load_raw;
    // Keeps a loader that was set earlier and fills in the unpacked one just when there is none.
    if (!ctx.load_raw)
        ctx.load_raw = rawdec_unpacked_load_raw;
    // The cast back to unsigned short is what makes the negative margins below work: -14 is stored
    // as 65522, and adding 18 wraps around to 4.
    auto addLeft = [&](int d) { ctx.left_margin = static_cast<unsigned short>(ctx.left_margin + d); };
    auto lx3Tail = [&] {
        ctx.filters = 0x16161616;
        // The make test at the top lets through two makes, so this loads the coefficients for
        // LEICA bodies.
        if (!startsWith(ctx.make, "P"))
            rawdec_adobe_coeff(ctx, "Panasonic", "DMC-LX3");
    };
    // The switch reads the width once, as it was on entry. Cases may therefore change it freely,
    // and fall-through cases rely on the values set just before them.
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
        // 3213 ends as 3186 - 10 = 3176, while 3177 ends as 3167.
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
        // Fed to the next case: 3373 - 82 = 3291 and a margin of -6 + 15 = 9. An initial width of
        // 3370 ends as 3288 with 15 added to its margin.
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
        // Tests the height after the subtractions, so it matches 2799 for width 3770 and 2801 for
        // width 3690.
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
        // Width 4060 is shared by two layouts that the height tells apart.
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
        // The next case takes off 39, so the net change for width 4290 is one row less.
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
    // An unlisted width keeps its size and margins, yet the rule still reports a match because
    // maximum and loader were set.
    default:
        break;
    }
    return true;
}

}  // namespace camera_rules
