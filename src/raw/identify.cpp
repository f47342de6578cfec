// Identification: which camera made the file, where its raw data lies and how to read it.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "raw/rawdec_loaders.h"
#include "raw/rawdec_parsers.h"

namespace {

struct FileSizeRow {
    unsigned size;
    const char* make;
    const char* model;
    bool withJpeg;
};

// Cameras that write bare sensor data, told apart by the file's size alone.
constexpr FileSizeRow kFileSizes[] = {
    {62464, "Kodak", "DC20", false},
    {124928, "Kodak", "DC20", false},
    {1652736, "Kodak", "DCS200", false},
    {4159302, "Kodak", "C330", false},
    {4162462, "Kodak", "C330", false},
    {460800, "Kodak", "C603v", false},
    {614400, "Kodak", "C603v", false},
    {6163328, "Kodak", "C603", false},
    {6166488, "Kodak", "C603", false},
    {9116448, "Kodak", "C603y", false},
    {311696, "ST Micro", "STV680 VGA", false},
    {614400, "Kodak", "KAI-0340", false},
    {787456, "Creative", "PC-CAM 600", false},
    {1138688, "Minolta", "RD175", false},
    {3840000, "Foculus", "531C", false},
    {786432, "AVT", "F-080C", false},
    {1447680, "AVT", "F-145C", false},
    {1920000, "AVT", "F-201C", false},
    {5067304, "AVT", "F-510C", false},
    {10134608, "AVT", "F-510C", false},
    {16157136, "AVT", "F-810C", false},
    {1409024, "Sony", "XCD-SX910CR", false},
    {2818048, "Sony", "XCD-SX910CR", false},
    {3884928, "Micron", "2010", false},
    {6624000, "Pixelink", "A782", false},
    {13248000, "Pixelink", "A782", false},
    {6291456, "RoverShot", "3320AF", false},
    {6553440, "Canon", "PowerShot A460", false},
    {6653280, "Canon", "PowerShot A530", false},
    {6573120, "Canon", "PowerShot A610", false},
    {9219600, "Canon", "PowerShot A620", false},
    {10341600, "Canon", "PowerShot A720", false},
    {10383120, "Canon", "PowerShot A630", false},
    {12945240, "Canon", "PowerShot A640", false},
    {15636240, "Canon", "PowerShot A650", false},
    {5298000, "Canon", "PowerShot SD300", false},
    {7710960, "Canon", "PowerShot S3 IS", false},
    {5939200, "OLYMPUS", "C770UZ", false},
    {1581060, "NIKON", "E900", true},
    {2465792, "NIKON", "E950", true},
    {2940928, "NIKON", "E2100", true},
    {4771840, "NIKON", "E990", true},
    {4775936, "NIKON", "E3700", true},
    {5869568, "NIKON", "E4300", true},
    {5865472, "NIKON", "E4500", true},
    {7438336, "NIKON", "E5000", true},
    {8998912, "NIKON", "COOLPIX S6", true},
    {1976352, "CASIO", "QV-2000UX", true},
    {3217760, "CASIO", "QV-3*00EX", true},
    {6218368, "CASIO", "QV-5700", true},
    {6054400, "CASIO", "QV-R41", true},
    {7530816, "CASIO", "QV-R51", true},
    {7684000, "CASIO", "QV-4000", true},
    {4948608, "CASIO", "EX-S100", true},
    {7542528, "CASIO", "EX-Z50", true},
    {7753344, "CASIO", "EX-Z55", true},
    {7426656, "CASIO", "EX-P505", true},
    {9313536, "CASIO", "EX-P600", true},
    {10979200, "CASIO", "EX-P700", true},
    {3178560, "PENTAX", "Optio S", true},
    {4841984, "PENTAX", "Optio S", true},
    {6114240, "PENTAX", "Optio S4", true},
    {10702848, "PENTAX", "Optio 750Z", true},
    {16098048, "SAMSUNG", "S85", true},
    {16215552, "SAMSUNG", "S85", true},
    {12582980, "Sinar", "", false},
    {33292868, "Sinar", "", false},
    {44390468, "Sinar", "", false},
};

constexpr const char* kMakers[] = {"Canon",   "NIKON",   "EPSON", "KODAK", "Kodak",     "OLYMPUS", "PENTAX", "MINOLTA",
                                   "Minolta", "Konica",  "CASIO", "Sinar", "Phase One", "SAMSUNG", "Mamiya"};

/// Pixels a file of `size` bytes can back: compressed data needs at least some
/// bits per 64 pixels, so a tiny file cannot claim a huge picture.
std::uint64_t pixelLimit(std::int64_t size)
{
    constexpr std::uint64_t kFloor = 1u << 20;
    constexpr std::uint64_t kPixelsPerByte = 32;
    const std::uint64_t bySize = static_cast<std::uint64_t>(std::max<std::int64_t>(size, 0)) * kPixelsPerByte;
    return std::min(raw::kMaxPixels, std::max(kFloor, bySize));
}

void trimTrailingBlanks(std::string& s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
}

int flipFromDegrees(int degrees)
{
    switch (((degrees % 360) + 360) % 360) {
    case 90:
        return 6;
    case 180:
        return 3;
    case 270:
        return 5;
    default:
        return 0;
    }
}

void resetFileFacts(rawdec_context& ctx)
{
    ctx.filters = UINT_MAX;
    ctx.flip = -1;
    ctx.tiff_flip = -1;
    ctx.flip_in_degrees = false;
    ctx.cr2_slice[0] = 0;
    ctx.fuji_layout = ctx.fuji_width = 0;
    ctx.maximum = ctx.camera_id = 0;
    ctx.raw_height = ctx.raw_width = ctx.height = ctx.width = ctx.top_margin = ctx.left_margin = 0;
    ctx.iso_speed = ctx.shutter = ctx.aperture = ctx.focal_len = 0;
    ctx.timestamp = 0;
    ctx.shot_order = ctx.kodak_bits = 0;
    ctx.thumb_offset = ctx.thumb_length = 0;
    ctx.thumb_width = ctx.thumb_height = 0;
    ctx.data_offset = ctx.meta_length = ctx.profile_length = 0;
    ctx.tiff_samples = ctx.tiff_compress = ctx.black = ctx.mix_green = ctx.load_flags = 0;
    ctx.zero_after_ff = ctx.zero_is_bad = ctx.dng_version = ctx.is_foveon = ctx.data_error = 0;
    ctx.data_truncated = false;
    ctx.maker_note = false;
    ctx.color_letters.clear();
    ctx.description.clear();
    ctx.make.clear();
    ctx.model.clear();
    ctx.model2.clear();
    ctx.artist.clear();
    std::fill(std::begin(ctx.gpsdata), std::end(ctx.gpsdata), 0u);
    std::memset(ctx.white, 0, sizeof ctx.white);
    ctx.load_raw = nullptr;
    ctx.thumb_load_raw = nullptr;
    ctx.write_thumb = rawdec_jpeg_thumb;
    ctx.is_raw = ctx.raw_color = ctx.use_gamma = 1;
    ctx.pixel_aspect = 1;
    ctx.tile_width = ctx.tile_length = INT_MAX;
    const float camMul[4] = {0, 1, 0, 0}, preMul[4] = {1, 1, 1, 0};
    std::copy(camMul, camMul + 4, ctx.cam_mul);
    std::copy(preMul, preMul + 4, ctx.pre_mul);
    std::memset(ctx.cmatrix, 0, sizeof ctx.cmatrix);
    std::memset(ctx.rgb_cam, 0, sizeof ctx.rgb_cam);
    for (int i = 0; i < 3; ++i)
        ctx.rgb_cam[i][i] = 1;
    ctx.colors = 3;
    ctx.tiff_bps = 12;
    for (std::size_t i = 0; i < 0x4000; ++i)
        ctx.curve[i] = static_cast<unsigned short>(i);
    ctx.refusal.clear();
    ctx.refused_as_cut_short = false;
}

/// Step 3: the container, chosen by the first bytes of the file.
void parseContainer(rawdec_context& ctx, const unsigned char head[32], unsigned hlen, std::int64_t fsize)
{
    const char* h = reinterpret_cast<const char*>(head);
    int order = ctx.byte_order;
    int at = -1;
    for (int i = 0; i <= 28; ++i)
        if (!std::memcmp(head + i, "MMMM", 4)) {
            at = i;
            break;
        }
    if (at < 0)
        for (int i = 0; i <= 28; ++i)
            if (!std::memcmp(head + i, "IIII", 4)) {
                at = i;
                break;
            }
    if (at >= 0) {
        rawdec_parse_phase_one(ctx, at);
        if (at)
            rawdec_parse_tiff(ctx, 0);
    } else if (order == 0x4949 || order == 0x4D4D) {
        if (!std::memcmp(head + 6, "HEAPCCDR", 8)) {
            ctx.data_offset = hlen;
            rawdec_parse_ciff(ctx, hlen, fsize - hlen);
        } else {
            rawdec_parse_tiff(ctx, 0);
        }
    } else if (!std::memcmp(head, "\xff\xd8\xff\xe1", 4) && !std::memcmp(head + 6, "Exif", 4)) {
        ctx.stream.seek(4, SEEK_SET);
        ctx.byte_order = 0x4D4D;
        ctx.data_offset = 4 + rawdec_read_u16(ctx);
        ctx.stream.seek(ctx.data_offset, SEEK_SET);
        if (ctx.stream.getc() != 0xFF)
            rawdec_parse_tiff(ctx, 12);
        ctx.thumb_offset = 0;
    } else if (!std::memcmp(head + 25, "ARECOYK", 7)) {
        ctx.make = "Contax";
        ctx.model = "N Digital";
        // The time text is stored backwards from offset 33.
        ctx.stream.seek(33, SEEK_SET);
        rawdec_read_timestamp(ctx, true);
        ctx.stream.seek(60, SEEK_SET);
        for (int c = 0; c < 4; ++c)
            ctx.cam_mul[c ^ (c >> 1)] = static_cast<float>(rawdec_read_u32(ctx));
    } else if (!std::strcmp(h, "PXN")) {
        ctx.make = "Logitech";
        ctx.model = "Fotoman Pixtura";
    } else if (!std::strcmp(h, "qktk")) {
        ctx.make = "Apple";
        ctx.model = "QuickTake 100";
    } else if (!std::strcmp(h, "qktn")) {
        ctx.make = "Apple";
        ctx.model = "QuickTake 150";
    } else if (!std::memcmp(head, "FUJIFILM", 8)) {
        ctx.stream.seek(84, SEEK_SET);
        ctx.thumb_offset = rawdec_read_u32(ctx);
        ctx.thumb_length = rawdec_read_u32(ctx);
        ctx.stream.seek(92, SEEK_SET);
        rawdec_parse_fuji(ctx, rawdec_read_u32(ctx));
        if (ctx.thumb_offset > 120) {
            ctx.stream.seek(120, SEEK_SET);
            const unsigned v = rawdec_read_u32(ctx);
            ctx.is_raw += v != 0;
            if (ctx.is_raw == 2 && ctx.opt.shot_select)
                rawdec_parse_fuji(ctx, v);
        }
        ctx.stream.seek(100, SEEK_SET);
        ctx.data_offset = rawdec_read_u32(ctx);
        rawdec_parse_tiff(ctx, ctx.thumb_offset + 12);
    } else if (!std::memcmp(head, "RIFF", 4)) {
        ctx.stream.seek(0, SEEK_SET);
        rawdec_parse_riff(ctx);
    } else if (!std::memcmp(head, "\0\001\0\001\0@", 6)) {
        ctx.stream.seek(6, SEEK_SET);
        ctx.make = rawdec_read_text(ctx, 8);
        ctx.model = rawdec_read_text(ctx, 8);
        ctx.model2 = rawdec_read_text(ctx, 16);
        ctx.byte_order = 0x4D4D;
        ctx.data_offset = rawdec_read_u16(ctx);
        rawdec_read_u16(ctx);
        ctx.raw_width = rawdec_read_u16(ctx);
        ctx.raw_height = rawdec_read_u16(ctx);
        ctx.load_raw = rawdec_nokia_load_raw;
        ctx.filters = 0x61616161;
    } else if (!std::memcmp(head, "DSC-Image", 9)) {
        rawdec_parse_rollei(ctx);
    } else if (!std::memcmp(head, "PWAD", 4)) {
        rawdec_parse_sinar_ia(ctx);
    } else if (!std::memcmp(head, "\0MRM", 4)) {
        rawdec_parse_minolta(ctx, 0);
    } else if (!std::memcmp(head, "FOVb", 4)) {
        rawdec_parse_foveon(ctx);
    } else if (!std::memcmp(head, "CI", 2)) {
        rawdec_parse_cine(ctx);
    } else {
        for (const FileSizeRow& row : kFileSizes)
            if (static_cast<unsigned>(fsize) == row.size) {
                ctx.make = row.make;
                ctx.model = row.model;
                if (row.withJpeg)
                    rawdec_parse_external_jpeg(ctx);
            }
    }
}

/// Steps 5 to 10: the maker and model texts in their one form.
void normaliseNames(rawdec_context& ctx)
{
    for (const char* maker : kMakers)
        if (ctx.make.find(maker) != std::string::npos)
            ctx.make = maker;
    if (ctx.make.rfind("KODAK", 0) == 0) {
        ctx.make.resize(std::min<std::size_t>(ctx.make.size(), 16));
        ctx.model.resize(std::min<std::size_t>(ctx.model.size(), 16));
    }
    trimTrailingBlanks(ctx.make);
    trimTrailingBlanks(ctx.model);
    const std::size_t n = ctx.make.size();
    if (n && ctx.model.size() > n && !strncasecmp(ctx.model.c_str(), ctx.make.c_str(), n) && ctx.model[n] == ' ')
        ctx.model.erase(0, n + 1);
    if (ctx.model.rfind("Digital Camera ", 0) == 0)
        ctx.model.erase(0, 15);
    for (std::string* text : {&ctx.description, &ctx.make, &ctx.model, &ctx.model2, &ctx.artist})
        if (text->size() > (text == &ctx.description ? 511u : 63u))
            text->resize(text == &ctx.description ? 511u : 63u);
}

/// A picture larger than the file's bytes could hold: the file is cut short.
constexpr const char* kNotBackedByTheFile = "Image size not backed by the file";

/// The sizes and counts every later stage relies on. Returns why they cannot
/// be used, or nothing when they can.
const char* checkGeometry(const rawdec_context& ctx)
{
    if (ctx.colors < 1 || ctx.colors > 4)
        return "Unsupported number of colours";
    if (!ctx.width || !ctx.height || !ctx.raw_width || !ctx.raw_height)
        return "Corrupt image size";
    const std::uint64_t visible = static_cast<std::uint64_t>(ctx.width) * ctx.height;
    const std::uint64_t stored = static_cast<std::uint64_t>(ctx.raw_width) * ctx.raw_height;
    if (visible > ctx.pixel_limit || stored > ctx.pixel_limit)
        return kNotBackedByTheFile;
    if (ctx.pixel_aspect < 0.1 || ctx.pixel_aspect > 10)
        return "Corrupt pixel aspect";
    return nullptr;
}

}  // namespace

void rawdec_identify(rawdec_context& ctx)
{
    resetFileFacts(ctx);
    ctx.pixel_limit = pixelLimit(ctx.stream.size());

    ctx.stream.seek(0, SEEK_SET);
    ctx.byte_order = static_cast<short>(rawdec_read_u16(ctx));
    const unsigned hlen = rawdec_read_u32(ctx);
    unsigned char head[33] = {};
    ctx.stream.seek(0, SEEK_SET);
    ctx.stream.read(head, 32);
    ctx.stream.seek(0, SEEK_END);
    const std::int64_t fsize = ctx.stream.tell();

    parseContainer(ctx, head, hlen, fsize);
    if (ctx.make.empty())
        rawdec_parse_smal(ctx, 0, fsize);
    if (ctx.make.empty()) {
        ctx.is_raw = 0;
        rawdec_parse_jpeg(ctx, 0);
    }
    normaliseNames(ctx);

    if (ctx.is_raw) {
        if (!ctx.maximum)
            ctx.maximum = (1u << std::min(ctx.tiff_bps, 16u)) - 1;
        if (!ctx.height)
            ctx.height = ctx.raw_height;
        if (!ctx.width)
            ctx.width = ctx.raw_width;
        if (ctx.fuji_width) {
            ctx.width = static_cast<unsigned short>(ctx.height + ctx.fuji_width);
            ctx.height = static_cast<unsigned short>(ctx.width - 1);
            ctx.pixel_aspect = 1;
        }
        if (ctx.height == 3136 && ctx.width == 4864) {
            ctx.height = 3124;
            ctx.width = 4688;
        }
        if (ctx.height == 3014 && ctx.width == 4096)
            ctx.width = 4014;
        if (ctx.height == 2624 && ctx.width == 3936) {
            ctx.height = 2616;
            ctx.width = 3896;
        }
        if (ctx.dng_version) {
            if (ctx.filters == UINT_MAX) {
                ctx.filters = 0;
                ctx.colors = static_cast<int>(ctx.tiff_samples);
            } else if (ctx.filters) {
                ctx.is_raw = ctx.tiff_samples;
            } else {
                ctx.colors = static_cast<int>(ctx.tiff_samples);
            }
            if (ctx.tiff_compress == 1)
                ctx.load_raw = rawdec_adobe_dng_load_raw_nc;
            else if (ctx.tiff_compress == 7)
                ctx.load_raw = rawdec_dng_tiles_load_raw;
            else
                ctx.load_raw = nullptr;
        } else {
            if (ctx.make == "Canon")
                ctx.load_raw = !std::memcmp(head + 6, "HEAPCCDR", 8) ? rawdec_canon_compressed_load_raw
                                                                     : rawdec_lossless_jpeg_load_raw;
            if (ctx.make == "NIKON") {
                if (!ctx.load_raw)
                    ctx.load_raw = rawdec_packed_12_load_raw;
                if (ctx.model.rfind("E", 0) == 0)
                    ctx.load_flags |= 2 | (ctx.data_offset ? 0 : 4);
            }
            if (ctx.make == "CASIO") {
                ctx.load_raw = rawdec_packed_12_load_raw;
                ctx.maximum = 0xF7F;
            }
            if (!ctx.is_foveon)
                rawdec_apply_camera_rules(ctx, head, fsize);
            if (ctx.model.empty()) {
                char text[32];
                std::snprintf(text, sizeof text, "%dx%d", ctx.width, ctx.height);
                ctx.model = text;
            }
            if (ctx.filters == UINT_MAX)
                ctx.filters = 0x94949494;
            if (ctx.raw_color)
                rawdec_adobe_coeff(ctx, ctx.make.c_str(), ctx.model.c_str());
            if (ctx.thumb_offset && !ctx.thumb_height) {
                ctx.stream.seek(ctx.thumb_offset, SEEK_SET);
                rawdec_ljpeg_header jh;
                if (rawdec_ljpeg_start(ctx, jh, 1)) {
                    ctx.thumb_width = static_cast<unsigned short>(jh.wide);
                    ctx.thumb_height = static_cast<unsigned short>(jh.high);
                }
            }
        }
        if (!ctx.load_raw || ctx.height < 22)
            ctx.is_raw = 0;
        if (ctx.load_raw == rawdec_skip_load_raw) {
            ctx.refusal = (ctx.input_name.empty() ? std::string("RAW file") : ctx.input_name) +
                          ": JPEG-coded raw data is not supported";
            ctx.is_raw = 0;
        }
        if (ctx.color_letters.empty())
            ctx.color_letters = ctx.colors == 3 ? "RGB" : "GMCY";
        if (!ctx.raw_height)
            ctx.raw_height = ctx.height;
        if (!ctx.raw_width)
            ctx.raw_width = ctx.width;
        if (ctx.filters && ctx.colors == 3) {
            // The green that shares a group with blue becomes colour 3.
            for (int i = 0; i < 32; i += 4) {
                if ((ctx.filters >> i & 15) == 9)
                    ctx.filters |= 2u << i;
                if ((ctx.filters >> i & 15) == 6)
                    ctx.filters |= 8u << i;
            }
        }
        if (ctx.is_raw) {
            if (const char* problem = checkGeometry(ctx)) {
                ctx.refusal = (ctx.input_name.empty() ? std::string("RAW file") : ctx.input_name) + ": " + problem;
                ctx.refused_as_cut_short = problem == kNotBackedByTheFile;
                ctx.is_raw = 0;
            }
        }
    }
    if (ctx.flip_in_degrees) {
        ctx.flip = flipFromDegrees(ctx.flip);
        ctx.flip_in_degrees = false;
    }
    if (ctx.flip == -1)
        ctx.flip = ctx.tiff_flip;
    if (ctx.flip == -1)
        ctx.flip = 0;
    ctx.flip &= 7;
}
