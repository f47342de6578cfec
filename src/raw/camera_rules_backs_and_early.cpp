// Camera rules for industrial and web cameras, studio backs (Hasselblad, Sinar,
// Leaf) and early cameras (Kodak, Fotoman, QuickTake, Rollei, PC-CAM, Casio).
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

// Three rows of four columns, read by simpleCoefficients with a stride of ctx.colors, so
// ctx.colors must already be 4.
constexpr float kKodakDcCoefficients[12] = {2.25f, 0.75f, -1.75f, -0.25f, -0.25f, 0.75f,
                                            0.75f, -0.25f, -0.25f, -1.75f, 0.75f, 2.25f};
// Three rows of three columns, laid out for ctx.colors equal to 3.
constexpr float kPixturaCoefficients[9] = {1.893f, -0.418f, -0.476f, -0.495f, 1.773f, -0.278f, -1.017f, -0.655f, 2.672f};

}  // namespace

// --- industrial and web cameras ------------------------------------------------------

namespace {

// Finds the byte order of 16-bit samples at the current stream position by smoothness:
// neighbouring samples differ little when read the right way round. Returns 0x4D4D for high byte
// first, 0x4949 for low byte first or a tie. It moves the stream, and `words` must be at least 2.
short guessByteOrder(rawdec_context& ctx, int words)
{
    // A ring of the last four words. `t ^ 2` is the slot filled two words earlier, so samples are
    // compared two apart, which in a two-colour mosaic row means the same colour.
    unsigned char test[4][2] = {};
    int t = 2;
    double diff, sum[2] = {0, 0};
    ctx.stream.read(test[0], 2);
    ctx.stream.read(test[1], 2);
    // The two words read above prime the ring, so 0x10000 words give 65534 comparisons.
    for (words -= 2; words--;) {
        ctx.stream.read(test[t], 2);
        for (int msb = 0; msb < 2; ++msb) {
            // With msb 0 the first byte is the high one. Bytes 01 00 followed two words later by
            // 01 02 give 256 - 258, adding 4 to sum[0]; with msb 1 they give 1 - 513, adding
            // 262144 to sum[1].
            diff = (test[t ^ 2][msb] << 8 | test[t ^ 2][!msb]) - (test[t][msb] << 8 | test[t][!msb]);
            sum[msb] += diff * diff;
        }
        t = (t + 1) & 3;
    }
    return sum[0] < sum[1] ? 0x4D4D : 0x4949;
}

}  // namespace

// Matches the model name exactly and fills in size, loader, pattern and levels. Fields a branch
// doesn't set keep what they held before.
bool industrial(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    // This is a reference, so it follows the new model name given at the end of the 3320AF branch;
    // nothing compares it after that.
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
        // Two rows go to the top margin, so the visible height is taken from raw_height and not
        // from the parsed height.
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
        // The file size tells one byte per sample from two: 1958 by 2588 is 5067304 samples, so
        // about 5.1 or 10.1 million bytes, with the limit in between.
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
        // 1024 rows of 1376 samples take 1409024 bytes at one byte each and 2818048 at two, on
        // either side of the limit.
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
        // 3000 by 2208 samples take 6624000 bytes at one byte each and 13248000 at two.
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
        // Samples well inside the picture are needed for the guess. This is byte 3145728, half of
        // what 1536 by 2048 two-byte samples take.
        ctx.stream.seek(0x300000, SEEK_SET);
        // The guess is stored whatever it is. High byte first also marks a different camera, which
        // gets its own margins, maximum and name.
        if ((ctx.byte_order = guessByteOrder(ctx, 0x10000)) == 0x4D4D) {
            ctx.top_margin = 16;
            ctx.left_margin = 28;
            // The margins come off the size set above, giving 2020 by 1520, while raw_width stays
            // 2048 because the file's rows are still that long.
            ctx.height = static_cast<unsigned short>(ctx.height - 16);
            ctx.width = static_cast<unsigned short>(ctx.width - 28);
            ctx.maximum = 0xF5C0;
            ctx.make = "ISG";
            char text[32];
            // Built after the margins are taken off, so the name carries the visible size:
            // "2020x1520".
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
    // Only the generic lossless JPEG loader is replaced; a different loader chosen earlier stays.
    if (ctx.load_raw == rawdec_lossless_jpeg_load_raw)
        ctx.load_raw = rawdec_hasselblad_load_raw;
    if (ctx.raw_width == 4090) {
        ctx.model = "V96C";
        // The inner assignment sets the margin and yields its value for the subtraction.
        ctx.height = static_cast<unsigned short>(ctx.height - (ctx.top_margin = 6));
        // Three columns go at the left and seven at the right, so a width of 4090 becomes 4080.
        ctx.width = static_cast<unsigned short>(ctx.width - (ctx.left_margin = 3) - 7);
        ctx.filters = 0x61616161;
    }
    if (ctx.raw_width == 7262) {
        // The size is fixed here: 7 columns at the left plus 7248 visible leave 7 of the 7262 at
        // the right.
        ctx.height = 5444;
        ctx.width = 7248;
        ctx.top_margin = 4;
        ctx.left_margin = 7;
        ctx.filters = 0x61616161;
    }
    // Any other raw width also ends the chain, with the parsed size kept.
    return true;
}

bool sinar(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    if (ctx.make != "Sinar")
        return false;
    // "8BPS" is the signature of a Photoshop file. Its header holds the height at byte 14 and the
    // width right after it, so the two reads must stay in this order.
    if (!std::memcmp(in.head, "8BPS", 4)) {
        ctx.stream.seek(14, SEEK_SET);
        ctx.height = static_cast<unsigned short>(rawdec_read_u32(ctx));
        ctx.width = static_cast<unsigned short>(rawdec_read_u32(ctx));
        ctx.filters = 0x61616161;
        ctx.data_offset = 68;
    }
    // A loader picked earlier wins; unpacked samples are the fallback.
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
    // The default white level, lowered below when the data turns out to have 15 bits.
    ctx.maximum = 0x3FFF;
    // The JPEG header is looked for where the raw data begins, so the seek must come before
    // rawdec_ljpeg_start.
    ctx.stream.seek(ctx.data_offset, SEEK_SET);
    rawdec_ljpeg_header jh;
    // jh.bits is looked at only after the header was parsed successfully; otherwise 0x3FFF stands.
    if (rawdec_ljpeg_start(ctx, jh, 1) && jh.bits == 15)
        ctx.maximum = 0x1FFF;
    // Several samples per pixel mean that each pixel has its colours already, so there is no
    // mosaic to describe.
    if (ctx.tiff_samples > 1)
        ctx.filters = 0;
    // Also chosen when a tile is shorter than the picture, even with a single sample per pixel.
    if (ctx.tiff_samples > 1 || ctx.tile_length < ctx.raw_height)
        ctx.load_raw = rawdec_leaf_hdr_load_raw;
    // For sizes that aren't zero, the OR equals 2048 only when width and height are both 2048.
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
        // The sum matches the sensor in either orientation; a model name already found is kept.
        if (ctx.model.empty())
            ctx.model = "Cantare";
        // Landscape and portrait swap the two margins and the two sizes, and the mosaic pattern
        // changes with them.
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
        // This overrides the pattern just set: without a red multiplier, or with a model starting
        // with "V", the data is treated as having no mosaic. It must therefore come after the
        // orientation test.
        if (!ctx.cam_mul[0] || startsWith(ctx.model, "V"))
            ctx.filters = 0;
        else
            ctx.is_raw = ctx.tiff_samples;
    } else if (ctx.width == 3171) {
        ctx.model = "Valeo 6";
        ctx.top_margin = 24;
        ctx.left_margin = 24;
        // The margin is taken from both sides: 24 at the top and 24 at the bottom make 48, and the
        // width is treated alike.
        ctx.height = static_cast<unsigned short>(ctx.height - 48);
        ctx.width = static_cast<unsigned short>(ctx.width - 48);
        ctx.filters = 0x16161616;
    } else if (ctx.width == 2116) {
        ctx.model = "Valeo 6";
        ctx.top_margin = 30;
        ctx.left_margin = 55;
        ctx.height = static_cast<unsigned short>(ctx.height - 60);
        // 55 columns at each side: 2116 becomes 2006.
        ctx.width = static_cast<unsigned short>(ctx.width - 110);
        ctx.filters = 0x49494949;
    }
    return true;
}
// --- Kodak ------------------------------------------------------------------------------

namespace {

// Shared end of the C603 and C330 cases. The caller must set raw_height and raw_width first,
// because the data offset is worked out from them.
void c330Tail(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    ctx.byte_order = 0x4949;
    // The samples, one byte each, fill the end of the file. A C330 frame takes 1779 * 2338 =
    // 4159302 bytes, so a file of 4160000 bytes would start its data at 698.
    ctx.data_offset = in.fsize - static_cast<std::int64_t>(ctx.raw_height) * ctx.raw_width;
    if (ctx.data_offset < 0)
        ctx.data_offset = 0;
    // Bytes ahead of the samples mean there is a header with a tone table, one entry for each
    // 8-bit value. With an offset of 0 no table is read and gamma is turned off.
    if (ctx.data_offset) {
        ctx.stream.seek(168, SEEK_SET);
        rawdec_read_u16_array(ctx, ctx.curve.data(), 256);
    } else {
        ctx.use_gamma = 0;
    }
    ctx.load_raw = rawdec_eight_bit_load_raw;
}

}  // namespace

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
        // The raw size must be in place before c330Tail multiplies it.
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
    // The maker's name is compared without regard to case.
    if (strcasecmp(ctx.make.c_str(), "KODAK"))
        return false;
    // Done before the model tests, so that the one-colour models below can still set the pattern
    // to 0.
    if (ctx.filters == UINT_MAX)
        ctx.filters = 0x61616161;
    // A copy, because ctx.model is renamed further down. The tests after the renaming read
    // ctx.model itself, so that they see the new name.
    const std::string m = ctx.model;
    if (startsWith(m, "NC2000") || m == "EOSDCS3B" || m == "EOSDCS1" || m == "DCS420" || m == "DCS460") {
        // Two columns are dropped at each side.
        ctx.width = static_cast<unsigned short>(ctx.width - 4);
        ctx.left_margin = 2;
    } else if (m == "DCS460A") {
        ctx.width = static_cast<unsigned short>(ctx.width - 4);
        ctx.left_margin = 2;
        // One colour and no mosaic pattern go together for a monochrome sensor; DCS660M and
        // DCS760M do the same.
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
        // The new name also starts with "DC2", so this case runs on into the next block, which
        // adds to the offset set here.
        ctx.model = "DC25";
        ctx.data_offset = 15424;
    }
    if (startsWith(ctx.model, "DC2")) {
        ctx.height = 242;
        // Tells the two resolutions apart: 242 rows of 256 bytes are 61952 bytes, of 512 bytes
        // 123904.
        if (in.fsize < 100000) {
            ctx.raw_width = 256;
            ctx.width = 249;
            // Gives 968 / 747, about 1.296, for the narrow frame; the wide one below gets about
            // 0.638.
            ctx.pixel_aspect = (4.0 * ctx.height) / (3.0 * ctx.width);
        } else {
            ctx.raw_width = 512;
            ctx.width = 501;
            ctx.pixel_aspect = (493.0 * ctx.height) / (373.0 * ctx.width);
        }
        // Skips one raw row and one byte more. For a small DC25 file this is 15424 + 257 = 15681.
        ctx.data_offset += ctx.raw_width + 1;
        // Must be 4 before simpleCoefficients, which uses it as the row length of the twelve-value
        // table.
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
        // 976 / 0.75 / 848 is about 1.535; starting with 0.75 keeps the division in floating
        // point.
        ctx.pixel_aspect = ctx.height / 0.75 / ctx.width;
        ctx.load_raw = ctx.tiff_compress == 7 ? rawdec_skip_load_raw : rawdec_kodak_dc120_load_raw;
    } else if (ctx.model == "DCS200") {
        // The thumbnail of 192 by 128 pixels at three bytes each takes 73728 bytes; from 6144 it
        // ends at 79872, where the raw data begins.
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
    // Every Kodak file ends the chain here, even when no model matched.
    return true;
}

// --- Fotoman, QuickTake, Rollei, PC-CAM, Casio -------------------------------------------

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
    // Reads nine values only while ctx.colors is 3; this rule leaves that field as it found it.
    simpleCoefficients(ctx, kPixturaCoefficients);
    return true;
}

bool quickTake100(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    if (ctx.model != "QuickTake 100")
        return false;
    // Set before the header fields are read.
    ctx.byte_order = 0x4D4D;
    ctx.stream.seek(544, SEEK_SET);
    ctx.height = rawdec_read_u16(ctx);
    ctx.width = rawdec_read_u16(ctx);
    // Steps over four bytes between the size and the value that selects the data offset.
    rawdec_read_u32(ctx);
    ctx.data_offset = rawdec_read_u16(ctx) == 30 ? 738 : 736;
    // A picture stored upright is described to the loader as landscape and turned by `flip`
    // instead.
    if (ctx.height > ctx.width) {
        std::swap(ctx.height, ctx.width);
        ctx.stream.seek(ctx.data_offset - 6, SEEK_SET);
        // The complement is masked before the choice: flip is 6 only when the two low bits of the
        // word are both set. A word of 3 gives 6, a word of 1 gives 5.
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
    // Byte 5 of the file shortens the offset: 0 gives 738, 2 would give 736. Any value but 0 also
    // changes the model name.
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
    // Applies only while no loader has been chosen; otherwise the later rules get their turn.
    if (ctx.make != "Rollei" || ctx.load_raw)
        return false;
    // Only the two known raw widths set a size and margins; other widths keep theirs but still get
    // the pattern, loader and multipliers below.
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

namespace {

// One camera's settings. Height and width always apply; 0 or nullptr in the raw width, margin,
// loader, maximum or multipliers means the value found earlier stays.
struct CasioRow {
    const char* model;  // or nullptr for a file-size row
    // Compared only when `model` is nullptr.
    unsigned fsize;
    unsigned short h, w, rw, l;
    rawdec_loader loader;
    unsigned maximum;
    // pre0 switches both multipliers: when it is 0, pre2 is ignored.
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

}  // namespace

// Takes the first matching row of kCasio and stops; with no match it returns false and leaves the
// context alone.
bool casio(RuleInput& in)
{
    rawdec_context& ctx = in.ctx;
    for (const CasioRow& row : kCasio) {
        // A row is matched by model or by exact file size, never both. 3217760, for example, is
        // 1547 rows of 2080 one-byte samples.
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

}  // namespace camera_rules
