// The blocks a TIFF directory points to: EXIF and GPS directories, the
// Kodak directory, Leaf's text packets, and the Minolta container around a TIFF.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "raw/parse_helpers.h"
#include "raw/rawdec_loaders.h"
#include "raw/rawdec_parsers.h"

using parse_helpers::kMaxDirectoryEntries;
using parse_helpers::linearTable;
using parse_helpers::readLine;
using parse_helpers::scanNumber;
using parse_helpers::startsWith;

namespace {

// Each row adds up to about 1, so a neutral colour stays neutral.
constexpr double kRommToSrgb[3][3] = {
    {2.034193, -0.727420, -0.306766}, {-0.228811, 1.231729, -0.002922}, {-0.008565, -0.153273, 1.161839}};

// Indexed by the number in a ShootObj_back_type packet, so the order matters. The size of 21 is
// repeated in the range check there.
const char* const kLeafBacks[21] = {"",        "DCB2",     "Volare",   "Cantare",  "CMost",     "Valeo 6",  "Valeo 11",
                                    "Valeo 22", "Valeo 11p", "Valeo 17", "",         "Aptus 17",  "Aptus 22", "Aptus 75",
                                    "Aptus 65", "Aptus 54S", "Aptus 65S", "Aptus 75S", "AFi 5", "AFi 6",     "AFi 7"};

}  // namespace

// Takes exposure data, time, maker note and mosaic pattern from an EXIF directory at the current
// stream position. Offsets inside it count from `base`. ctx.make must already be set, as the size
// tags are used for one maker only.
void rawdec_parse_exif(rawdec_context& ctx, std::int64_t base)
{
    RawdecDepthGuard depth(ctx);
    if (depth.tooDeep())
        return;
    const bool kodak = startsWith(ctx.make, "EASTMAN");
    unsigned entries = rawdec_read_u16(ctx);
    // A count this large is taken as damage, and the directory is left unread.
    if (entries > kMaxDirectoryEntries)
        return;
    while (entries--) {
        unsigned tag, type, len;
        std::int64_t save;
        rawdec_tiff_get(ctx, base, &tag, &type, &len, &save);
        switch (tag) {
        case 33434:
            ctx.shutter = static_cast<float>(rawdec_read_real(ctx, static_cast<int>(type)));
            break;
        case 33437:
            ctx.aperture = static_cast<float>(rawdec_read_real(ctx, static_cast<int>(type)));
            break;
        case 34855:
            ctx.iso_speed = rawdec_read_u16(ctx);
            break;
        case 36867:
        case 36868:
            rawdec_read_timestamp(ctx);
            break;
        // The value is a base-2 logarithm: 7 gives 1/128 second. The range keeps the power within
        // a float, and NaN fails both tests, leaving the shutter as it was.
        case 37377: {
            const double v = rawdec_read_real(ctx, static_cast<int>(type));
            if (v > -128 && v < 128)
                ctx.shutter = static_cast<float>(std::pow(2.0, -v));
            break;
        }
        // Also logarithmic, in steps of half a power: 6 gives 2^3, or f/8.
        case 37378:
            ctx.aperture = static_cast<float>(std::pow(2.0, rawdec_read_real(ctx, static_cast<int>(type)) / 2));
            break;
        case 37386:
            ctx.focal_len = static_cast<float>(rawdec_read_real(ctx, static_cast<int>(type)));
            break;
        case 37500:
            rawdec_parse_makernote(ctx, base, 0);
            break;
        case 40962:
            if (kodak)
                ctx.raw_width = static_cast<unsigned short>(rawdec_read_u32(ctx));
            break;
        case 40963:
            if (kodak)
                ctx.raw_height = static_cast<unsigned short>(rawdec_read_u32(ctx));
            break;
        case 41730:
            // The four bytes read as two 16-bit numbers of 2, a pattern of 2 by 2 cells.
            if (rawdec_read_u32(ctx) == 0x20002) {
                ctx.exif_cfa = 0;
                // Each cell's colour takes two bits, copied into all four bytes of the mask.
                // Colours 0, 1, 1, 2 give 0x94 in each byte.
                for (int c = 0; c < 8; c += 2)
                    ctx.exif_cfa |= static_cast<unsigned>(ctx.stream.getc() & 0xFF) * 0x01010101u << c;
            }
            break;
        default:
            break;
        }
        // The cases leave the stream at different places, so the next entry is always found from
        // the saved position.
        ctx.stream.seek(save, SEEK_SET);
    }
}

// Collects the GPS tags at fixed places in ctx.gpsdata, which other code has to match.
void rawdec_parse_gps(rawdec_context& ctx, std::int64_t base)
{
    unsigned entries = rawdec_read_u16(ctx);
    if (entries > kMaxDirectoryEntries)
        return;
    while (entries--) {
        unsigned tag, type, len;
        std::int64_t save;
        rawdec_tiff_get(ctx, base, &tag, &type, &len, &save);
        switch (tag) {
        case 1:
        case 3:
        case 5:
            // Reference letters: tags 1, 3 and 5 go to entries 29, 30 and 31.
            ctx.gpsdata[29 + tag / 2] = static_cast<unsigned>(ctx.stream.getc() & 0xFF);
            break;
        case 2:
        case 4:
        case 7:
            // Three fractions of two numbers each: tags 2, 4 and 7 start at entries 0, 6 and 12.
            for (int c = 0; c < 6; ++c)
                ctx.gpsdata[tag / 3 * 6 + static_cast<unsigned>(c)] = rawdec_read_u32(ctx);
            break;
        case 6:
            for (int c = 0; c < 2; ++c)
                ctx.gpsdata[18 + c] = rawdec_read_u32(ctx);
            break;
        case 18:
        // Texts of up to 12 bytes, starting at entries 20 and 23. A full 12 bytes leaves no room
        // for a terminating zero.
        case 29: {
            char text[12] = {};
            const std::string line = readLine(ctx, static_cast<int>(std::min(len, 12u)));
            std::memcpy(text, line.data(), std::min<std::size_t>(line.size(), 12));
            std::memcpy(&ctx.gpsdata[14 + tag / 3], text, 12);
            break;
        }
        default:
            break;
        }
        ctx.stream.seek(save, SEEK_SET);
    }
}

// Derives the camera multipliers from a Kodak directory. Tag 1020 selects a white balance, whose
// tags are then 2130 and 2140 plus its number. The result depends on the order of entries:
// selection, temperature and factors must precede the 2140 group that uses them.
void rawdec_parse_kodak_ifd(rawdec_context& ctx, std::int64_t base)
{
    unsigned entries = rawdec_read_u16(ctx);
    if (entries > 1024 || entries == 0)
        return;
    // A negative value means no selection, and the tags that depend on it are skipped.
    int wbi = -2;
    float wbtemp = 6500, mul[3] = {1, 1, 1};
    while (entries--) {
        unsigned tag, type, len;
        std::int64_t save;
        rawdec_tiff_get(ctx, base, &tag, &type, &len, &save);
        if (tag == 1020)
            wbi = static_cast<int>(rawdec_read_int(ctx, static_cast<int>(type)));
        // Ready-made multipliers, stored inversely: 1024 gives 2.0. Clearing the selection
        // afterwards keeps later entries from replacing them.
        if (tag == 1021 && len == 72) {
            ctx.stream.seek(40, SEEK_CUR);
            for (int c = 0; c < 3; ++c) {
                const unsigned v = rawdec_read_u16(ctx);
                ctx.cam_mul[c] = v ? 2048.0f / static_cast<float>(v) : 0;
            }
            wbi = -2;
        }
        if (tag == 2118)
            wbtemp = static_cast<float>(rawdec_read_int(ctx, static_cast<int>(type)));
        if (wbi >= 0 && tag == 2130u + static_cast<unsigned>(wbi))
            for (int c = 0; c < 3; ++c)
                mul[c] = static_cast<float>(rawdec_read_real(ctx, static_cast<int>(type)));
        if (wbi >= 0 && tag == 2140u + static_cast<unsigned>(wbi)) {
            for (int c = 0; c < 3; ++c) {
                double num = 0;
                const double t = wbtemp / 100.0;
                double a[4];
                for (double& v : a)
                    v = rawdec_read_real(ctx, static_cast<int>(type));
                // A cubic in the temperature divided by 100, so 6500 enters as 65. Each colour has
                // its own four coefficients, read in turn.
                num = a[0] + a[1] * t + a[2] * t * t + a[3] * t * t * t;
                const double d = num * mul[c];
                // A zero or non-finite product gives a multiplier of 0 rather than infinity.
                ctx.cam_mul[c] = d != 0 && std::isfinite(d) ? static_cast<float>(2048 / d) : 0;
            }
        }
        if (tag == 2317)
            linearTable(ctx, len);
        if (tag == 6020)
            ctx.iso_speed = static_cast<float>(rawdec_read_int(ctx, static_cast<int>(type)));
        ctx.stream.seek(save, SEEK_SET);
    }
}

namespace {

// Shared by the nested calls of parseMos, so a value found deep inside reaches rawdec_parse_mos.
struct MosState {
    int planes = 0;
    int frot = 0;
};

// Walks a list of named packets. The content of each packet is tried as a further list, which ends
// at once if it does not begin with the packet mark. Later packets can build on values set by
// earlier ones.
void parseMos(rawdec_context& ctx, std::int64_t offset, MosState& state)
{
    RawdecDepthGuard depth(ctx);
    if (depth.tooDeep())
        return;
    ctx.stream.seek(offset, SEEK_SET);
    for (int packets = 0; packets < 4096; ++packets) {
        if (rawdec_read_u32(ctx) != 0x504B5453)
            break;
        rawdec_read_u32(ctx);
        // One byte longer than the stored name, so it is terminated even when the 40 bytes are
        // full.
        char name[41] = {};
        ctx.stream.read(name, 40);
        const std::int64_t skip = rawdec_read_u32(ctx);
        const std::int64_t from = ctx.stream.tell();
        const std::string data(name);
        if (data == "JPEG_preview_data") {
            ctx.thumb_offset = from;
            ctx.thumb_length = static_cast<unsigned>(skip);
        }
        if (data == "icc_camera_profile") {
            ctx.profile_offset = from;
            ctx.profile_length = static_cast<unsigned>(skip);
        }
        double v;
        if (data == "ShootObj_back_type" && scanNumber(ctx, &v)) {
            const int i = static_cast<int>(v);
            if (i >= 0 && i < 21)
                ctx.model = kLeafBacks[i];
        }
        // One packet stores nine binary floats, the other nine numbers as text, where an
        // unreadable one counts as 0. Either way the product with kRommToSrgb becomes the colour
        // matrix.
        if (data == "icc_camera_to_tone_matrix" || data == "CaptProf_color_matrix") {
            double romm_cam[3][3];
            for (int i = 0; i < 9; ++i) {
                if (data == "icc_camera_to_tone_matrix")
                    romm_cam[i / 3][i % 3] = rawdec_read_real(ctx, 11);
                else if (!scanNumber(ctx, &romm_cam[i / 3][i % 3]))
                    romm_cam[i / 3][i % 3] = 0;
            }
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    double sum = 0;
                    for (int k = 0; k < 3; ++k)
                        sum += kRommToSrgb[i][k] * romm_cam[k][j];
                    ctx.cmatrix[i][j] = static_cast<float>(sum);
                }
        }
        if (data == "CaptProf_number_of_planes" && scanNumber(ctx, &v))
            state.planes = static_cast<int>(v);
        if (data == "CaptProf_raw_data_rotation" && scanNumber(ctx, &v)) {
            ctx.flip = static_cast<int>(v);
            ctx.flip_in_degrees = true;
        }
        // The place of the entry equal to 1 among the four cells becomes a count of quarter turns:
        // places 0, 1, 2, 3 give 0, 1, 3, 2, the order going round the square.
        if (data == "CaptProf_mosaic_pattern")
            for (int c = 0; c < 4; ++c)
                if (scanNumber(ctx, &v) && static_cast<int>(v) == 1)
                    state.frot = c ^ (c >> 1);
        // Subtracts the rotation already in ctx.flip, so the result depends on which packet came
        // first.
        if (data == "ImgProf_rotation_angle" && scanNumber(ctx, &v)) {
            ctx.flip = static_cast<int>(v) - ctx.flip;
            ctx.flip_in_degrees = true;
        }
        // The first number divided by each of the other three: 400 and 200 give 2. Multipliers
        // already present are kept.
        if (data == "NeutObj_neutrals" && !ctx.cam_mul[0]) {
            double neut[4] = {};
            for (double& n : neut)
                scanNumber(ctx, &n);
            for (int c = 0; c < 3; ++c)
                ctx.cam_mul[c] = neut[c + 1] ? static_cast<float>(neut[0] / neut[c + 1]) : 0;
        }
        // An empty packet or one reaching past the file ends the list.
        if (skip <= 0 || from + skip > ctx.stream.size() + 1)
            break;
        parseMos(ctx, from, state);
        // The nested call has moved the stream, so the next packet is found from the stored
        // length.
        ctx.stream.seek(from + skip, SEEK_SET);
    }
}

}  // namespace

// The mosaic can be settled only after the whole walk, as it needs plane count, rotation and
// pattern together. Without a plane count ctx.filters stays unchanged; more than one plane means
// no mosaic. Otherwise the quarter turns pick one pattern byte, repeated in all four bytes.
void rawdec_parse_mos(rawdec_context& ctx, std::int64_t offset)
{
    MosState state;
    parseMos(ctx, offset, state);
    if (state.planes)
        ctx.filters = state.planes > 1 ? 0
                                       : 0x01010101u * static_cast<unsigned char>(
                                                           "\x94\x61\x16\x49"[(ctx.flip / 90 + state.frot) & 3]);
}

// Walks the blocks of the container, taking size and white balance itself and passing the embedded
// TIFF on. The caller's byte order is put back at the end.
void rawdec_parse_minolta(rawdec_context& ctx, std::int64_t base)
{
    RawdecDepthGuard depth(ctx);
    if (depth.tooDeep())
        return;
    ctx.stream.seek(base, SEEK_SET);
    if (ctx.stream.getc() || ctx.stream.getc() - 'M' || ctx.stream.getc() - 'R')
        return;
    const short sorder = ctx.byte_order;
    // Doubles the order letter into the 16-bit form TIFF uses, so 'I' (0x49) becomes 0x4949.
    ctx.byte_order = static_cast<short>(ctx.stream.getc() * 0x101);
    // The blocks end here and the image data begins.
    const std::int64_t offset = base + rawdec_read_u32(ctx) + 8;
    int high = 0, wide = 0;
    for (int blocks = 0; blocks < 1024; ++blocks) {
        const std::int64_t save = ctx.stream.tell();
        if (save >= offset || save >= ctx.stream.size())
            break;
        unsigned tag = 0;
        // Tags are put together byte by byte, so they compare equal in either byte order.
        for (int i = 0; i < 4; ++i)
            tag = tag << 8 | static_cast<unsigned>(ctx.stream.getc() & 0xFF);
        const unsigned len = rawdec_read_u32(ctx);
        switch (tag) {
        case 0x505244:  // PRD
            ctx.stream.seek(8, SEEK_CUR);
            high = rawdec_read_u16(ctx);
            wide = rawdec_read_u16(ctx);
            break;
        case 0x574247:  // WBG
            rawdec_read_u32(ctx);
            for (int c = 0; c < 4; ++c) {
                // The four values come in the order 0, 1, 3, 2, or 3, 2, 0, 1 for the one model
                // named.
                const int i = ctx.model == "DiMAGE A200" ? (c ^ (c >> 1) ^ 3) : (c ^ (c >> 1));
                ctx.cam_mul[i] = rawdec_read_u16(ctx);
            }
            break;
        case 0x545457:  // TTW
            rawdec_parse_tiff(ctx, ctx.stream.tell());
            // Set after the TIFF has been parsed, so it replaces an offset found there.
            ctx.data_offset = offset;
            break;
        default:
            break;
        }
        // The length leaves out the 8 bytes of tag and length.
        ctx.stream.seek(save + len + 8, SEEK_SET);
    }
    // Stored after the loop, so the container's size wins over one from the embedded TIFF.
    ctx.raw_height = static_cast<unsigned short>(high);
    ctx.raw_width = static_cast<unsigned short>(wide);
    ctx.byte_order = sorder;
}

