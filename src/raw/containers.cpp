// Raw containers other than TIFF: CIFF, Phase One, Sinar IA, Rollei, Fuji,
// Foveon, RIFF, CINE, SMaL and the marker stream of JPEG files.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "raw/parse_helpers.h"
#include "raw/rawdec_loaders.h"
#include "raw/rawdec_parsers.h"

namespace {

constexpr int kMaxCiffRecords = 100;
constexpr double kRommToSrgb[3][3] = {
    {2.034193, -0.727420, -0.306766}, {-0.228811, 1.231729, -0.002922}, {-0.008565, -0.153273, 1.161839}};

float floatFromBits(unsigned bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

double power2(double e)
{
    // Exponents from the file are bounded so that the result stays finite.
    return std::pow(2.0, std::clamp(e, -126.0, 126.0));
}

}  // namespace

void rawdec_parse_ciff(rawdec_context& ctx, std::int64_t offset, std::int64_t length)
{
    RawdecDepthGuard depth(ctx);
    if (depth.tooDeep() || length < 4)
        return;
    int wbi = -1;
    ctx.stream.seek(offset + length - 4, SEEK_SET);
    const std::int64_t tboff = rawdec_read_u32(ctx) + offset;
    ctx.stream.seek(tboff, SEEK_SET);
    const int nrecs = rawdec_read_u16(ctx);
    if (nrecs < 1 || nrecs > kMaxCiffRecords)
        return;
    for (int rec = 0; rec < nrecs; ++rec) {
        const unsigned type = rawdec_read_u16(ctx);
        const unsigned len = rawdec_read_u32(ctx);
        const std::int64_t roff = rawdec_read_u32(ctx);
        const std::int64_t aoff = offset + roff;
        const std::int64_t save = ctx.stream.tell();
        ctx.stream.seek(aoff, SEEK_SET);
        if ((type >> 8) == 0x28 || (type >> 8) == 0x30) {
            // A sub-heap must lie inside this one.
            if (roff >= 0 && roff + static_cast<std::int64_t>(len) <= length)
                rawdec_parse_ciff(ctx, aoff, len);
        }
        switch (type) {
        case 0x080A: {
            const std::vector<std::uint8_t> text = ctx.stream.readBytes(64);
            std::string make(text.begin(), text.end());
            make = make.substr(0, make.find('\0'));
            ctx.make = make.substr(0, 63);
            ctx.stream.seek(aoff + static_cast<std::int64_t>(make.size()) + 1, SEEK_SET);
            ctx.model = rawdec_read_text(ctx, 64);
            break;
        }
        case 0x0810:
            ctx.artist = rawdec_read_text(ctx, 64);
            break;
        case 0x102A: {
            rawdec_read_u32(ctx);
            ctx.iso_speed = static_cast<float>(power2(rawdec_read_u16(ctx) / 32.0 - 4) * 50);
            rawdec_read_u16(ctx);
            ctx.aperture = static_cast<float>(power2(static_cast<short>(rawdec_read_u16(ctx)) / 64.0));
            ctx.shutter = static_cast<float>(power2(-static_cast<short>(rawdec_read_u16(ctx)) / 32.0));
            rawdec_read_u16(ctx);
            wbi = rawdec_read_u16(ctx);
            if (wbi > 17)
                wbi = 0;
            ctx.stream.seek(32, SEEK_CUR);
            if (ctx.shutter > 1e6f)
                ctx.shutter = rawdec_read_u16(ctx) / 10.0f;
            break;
        }
        case 0x102C:
            if (rawdec_read_u16(ctx) > 512) {
                ctx.stream.seek(118, SEEK_CUR);
                for (int c : {2, 3, 0, 1})
                    ctx.cam_mul[c] = rawdec_read_u16(ctx);
            } else {
                ctx.stream.seek(98, SEEK_CUR);
                for (int c : {1, 0, 2, 3})
                    ctx.cam_mul[c] = rawdec_read_u16(ctx);
            }
            break;
        case 0x0032:
            if (len == 768) {
                ctx.stream.seek(72, SEEK_CUR);
                for (int c : {0, 1, 3, 2}) {
                    const unsigned v = rawdec_read_u16(ctx);
                    ctx.cam_mul[c] = v ? 1024.0f / static_cast<float>(v) : 0;
                }
                if (!wbi)
                    ctx.cam_mul[0] = -1;
            }
            // Other lengths are scrambled with keys this library does not hold.
            break;
        case 0x10A9:
            if (wbi < 0 || wbi > 9)
                break;
            if (len > 66)
                wbi = "0134567028"[wbi] - '0';
            ctx.stream.seek(2 + wbi * 8, SEEK_CUR);
            for (int c : {0, 1, 3, 2})
                ctx.cam_mul[c] = rawdec_read_u16(ctx);
            break;
        case 0x1030:
            // The white sample block is scrambled with keys this library does not hold.
            break;
        case 0x1031:
            rawdec_read_u16(ctx);
            ctx.raw_width = rawdec_read_u16(ctx);
            ctx.raw_height = rawdec_read_u16(ctx);
            break;
        case 0x5029:
            ctx.focal_len = static_cast<float>(len >> 16);
            if ((len & 0xFFFF) == 2)
                ctx.focal_len /= 32;
            break;
        case 0x5813:
            ctx.flash_used = floatFromBits(len);
            break;
        case 0x5814:
            ctx.canon_ev = floatFromBits(len);
            break;
        case 0x5817:
            ctx.shot_order = len;
            break;
        case 0x5834:
            ctx.camera_id = len;
            break;
        case 0x580E:
            ctx.timestamp = len;
            break;
        case 0x180E:
            ctx.timestamp = rawdec_read_u32(ctx);
            break;
        case 0x1810:
            ctx.stream.seek(12, SEEK_CUR);
            ctx.flip = static_cast<int>(rawdec_read_u32(ctx));
            ctx.flip_in_degrees = true;
            break;
        case 0x1818:
            rawdec_read_u32(ctx);
            ctx.shutter = static_cast<float>(power2(-static_cast<double>(floatFromBits(rawdec_read_u32(ctx)))));
            ctx.aperture = static_cast<float>(power2(static_cast<double>(floatFromBits(rawdec_read_u32(ctx))) / 2));
            break;
        case 0x1835:
            ctx.tiff_compress = rawdec_read_u32(ctx);
            break;
        case 0x2007:
            ctx.thumb_offset = aoff;
            ctx.thumb_length = len;
            break;
        default:
            break;
        }
        ctx.stream.seek(save, SEEK_SET);
    }
}

void rawdec_ciff_block_1030(rawdec_context&)
{
    // The block is scrambled with two fixed masks that this library does not hold;
    // the white samples stay empty and colour scaling falls back to the multipliers.
}

void rawdec_parse_phase_one(rawdec_context& ctx, std::int64_t base)
{
    ctx.phase_one = rawdec_ph{};
    ctx.stream.seek(base, SEEK_SET);
    ctx.byte_order = static_cast<short>(rawdec_read_u32(ctx) & 0xFFFF);
    if (rawdec_read_u32(ctx) >> 8 != 0x526177)
        return;
    ctx.stream.seek(base + rawdec_read_u32(ctx), SEEK_SET);
    unsigned entries = rawdec_read_u32(ctx);
    rawdec_read_u32(ctx);
    if (entries > 4096)
        return;
    while (entries--) {
        const unsigned tag = rawdec_read_u32(ctx);
        rawdec_read_u32(ctx);
        const unsigned len = rawdec_read_u32(ctx);
        const unsigned data = rawdec_read_u32(ctx);
        const std::int64_t save = ctx.stream.tell();
        ctx.stream.seek(base + data, SEEK_SET);
        switch (tag) {
        case 0x100:
            ctx.flip = "0653"[data & 3] - '0';
            break;
        case 0x106: {
            double romm_cam[3][3];
            for (int i = 0; i < 9; ++i)
                romm_cam[i / 3][i % 3] = rawdec_read_real(ctx, 11);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    double sum = 0;
                    for (int k = 0; k < 3; ++k)
                        sum += kRommToSrgb[i][k] * romm_cam[k][j];
                    ctx.cmatrix[i][j] = static_cast<float>(sum);
                }
            break;
        }
        case 0x107:
            for (int c = 0; c < 3; ++c)
                ctx.cam_mul[c] = static_cast<float>(rawdec_read_real(ctx, 11));
            break;
        case 0x108:
            ctx.raw_width = static_cast<unsigned short>(data);
            break;
        case 0x109:
            ctx.raw_height = static_cast<unsigned short>(data);
            break;
        case 0x10A:
            ctx.left_margin = static_cast<unsigned short>(data);
            break;
        case 0x10B:
            ctx.top_margin = static_cast<unsigned short>(data);
            break;
        case 0x10C:
            ctx.width = static_cast<unsigned short>(data);
            break;
        case 0x10D:
            ctx.height = static_cast<unsigned short>(data);
            break;
        case 0x10E:
            ctx.phase_one.format = static_cast<int>(data);
            break;
        case 0x10F:
            ctx.data_offset = data + base;
            break;
        case 0x110:
            ctx.meta_offset = data + base;
            ctx.meta_length = len;
            break;
        case 0x112:
            ctx.phase_one.key_off = static_cast<int>(save - 4);
            break;
        case 0x210:
            ctx.phase_one.tag_210 = floatFromBits(data);
            break;
        case 0x21A:
            ctx.phase_one.tag_21a = static_cast<int>(data);
            break;
        case 0x21C:
            ctx.strip_offset = data + base;
            break;
        case 0x21D:
            ctx.phase_one.black = static_cast<int>(data);
            break;
        case 0x222:
            ctx.phase_one.split_col = static_cast<int>(data) - ctx.left_margin;
            break;
        case 0x223:
            ctx.phase_one.black_off = static_cast<int>(data + base);
            break;
        case 0x301: {
            std::string model = rawdec_read_text(ctx, 63);
            const std::size_t cut = model.find(" camera");
            if (cut != std::string::npos)
                model.resize(cut);
            ctx.model = model;
            break;
        }
        default:
            break;
        }
        ctx.stream.seek(save, SEEK_SET);
    }
    ctx.load_raw = ctx.phase_one.format < 3 ? rawdec_phase_one_load_raw : rawdec_phase_one_load_raw_c;
    ctx.maximum = 0xFFFF;
    ctx.make = "Phase One";
    if (ctx.model.empty())
        switch (ctx.raw_height) {
        case 2060:
            ctx.model = "LightPhase";
            break;
        case 2682:
            ctx.model = "H 10";
            break;
        case 4128:
            ctx.model = "H 20";
            break;
        case 5488:
            ctx.model = "H 25";
            break;
        default:
            break;
        }
}

void rawdec_parse_sinar_ia(rawdec_context& ctx)
{
    ctx.byte_order = 0x4949;
    ctx.stream.seek(4, SEEK_SET);
    unsigned entries = rawdec_read_u32(ctx);
    ctx.stream.seek(rawdec_read_u32(ctx), SEEK_SET);
    if (entries > 4096)
        return;
    while (entries--) {
        const unsigned off = rawdec_read_u32(ctx);
        rawdec_read_u32(ctx);
        char str[9] = {};
        ctx.stream.read(str, 8);
        if (!std::strcmp(str, "META"))
            ctx.meta_offset = off;
        if (!std::strcmp(str, "THUMB"))
            ctx.thumb_offset = off;
        if (!std::strcmp(str, "RAW0"))
            ctx.data_offset = off;
    }
    ctx.stream.seek(ctx.meta_offset + 20, SEEK_SET);
    std::string make = rawdec_read_text(ctx, 64);
    const std::size_t blank = make.find(' ');
    if (blank != std::string::npos) {
        ctx.model = make.substr(blank + 1);
        make.resize(blank);
    }
    ctx.make = make;
    ctx.raw_width = rawdec_read_u16(ctx);
    ctx.raw_height = rawdec_read_u16(ctx);
    ctx.load_raw = rawdec_unpacked_load_raw;
    ctx.thumb_width = static_cast<unsigned short>((rawdec_read_u32(ctx), rawdec_read_u16(ctx)));
    ctx.thumb_height = rawdec_read_u16(ctx);
    ctx.write_thumb = rawdec_ppm_thumb;
    ctx.maximum = 0x3FFF;
}

void rawdec_parse_rollei(rawdec_context& ctx)
{
    ctx.stream.seek(0, SEEK_SET);
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    for (int lines = 0; lines < 4096 && ctx.stream.remaining() > 0; ++lines) {
        std::string line = parse_helpers::readLine(ctx, 128);
        const std::size_t eq = line.find('=');
        const std::string name = eq == std::string::npos ? line : line.substr(0, eq);
        const char* val = eq == std::string::npos ? "" : line.c_str() + eq + 1;
        if (name == "DAT")
            std::sscanf(val, "%d.%d.%d", &day, &month, &year);
        if (name == "TIM")
            std::sscanf(val, "%d:%d:%d", &hour, &minute, &second);
        if (name == "HDR")
            ctx.thumb_offset = std::atoi(val);
        if (name == "X  ")
            ctx.raw_width = static_cast<unsigned short>(std::atoi(val));
        if (name == "Y  ")
            ctx.raw_height = static_cast<unsigned short>(std::atoi(val));
        if (name == "TX ")
            ctx.thumb_width = static_cast<unsigned short>(std::atoi(val));
        if (name == "TY ")
            ctx.thumb_height = static_cast<unsigned short>(std::atoi(val));
        if (line.rfind("EOHD", 0) == 0)
            break;
    }
    ctx.data_offset = ctx.thumb_offset + static_cast<std::int64_t>(ctx.thumb_width) * ctx.thumb_height * 2;
    if (year >= 1900 && month >= 1 && month <= 12 && day >= 1 && day <= 31) {
        const std::int64_t t = rawdec_clock_seconds(year, month, day, hour, minute, second);
        if (t > 0)
            ctx.timestamp = t;
    }
    ctx.make = "Rollei";
    ctx.model = "d530flex";
    ctx.write_thumb = rawdec_rollei_thumb;
}

void rawdec_parse_fuji(rawdec_context& ctx, std::int64_t offset)
{
    ctx.stream.seek(offset, SEEK_SET);
    unsigned entries = rawdec_read_u32(ctx);
    if (entries > 255)
        return;
    while (entries--) {
        const unsigned tag = rawdec_read_u16(ctx);
        const unsigned len = rawdec_read_u16(ctx);
        const std::int64_t save = ctx.stream.tell();
        if (tag == 0x100) {
            ctx.raw_height = rawdec_read_u16(ctx);
            ctx.raw_width = rawdec_read_u16(ctx);
        } else if (tag == 0x121) {
            ctx.height = rawdec_read_u16(ctx);
            if ((ctx.width = rawdec_read_u16(ctx)) == 4284)
                ctx.width = static_cast<unsigned short>(ctx.width + 3);
        } else if (tag == 0x130) {
            ctx.fuji_layout = static_cast<unsigned>(ctx.stream.getc() & 0xFF) >> 7;
        } else if (tag == 0x2FF0) {
            for (int c : {1, 0, 3, 2})
                ctx.cam_mul[c] = rawdec_read_u16(ctx);
        }
        ctx.stream.seek(save + len, SEEK_SET);
    }
    ctx.height = static_cast<unsigned short>(ctx.height << ctx.fuji_layout);
    ctx.width = static_cast<unsigned short>(ctx.width >> ctx.fuji_layout);
}

void rawdec_parse_foveon(rawdec_context& ctx)
{
    ctx.byte_order = 0x4949;
    ctx.stream.seek(36, SEEK_SET);
    ctx.flip = static_cast<int>(rawdec_read_u32(ctx));
    ctx.stream.seek(-4, SEEK_END);
    ctx.stream.seek(rawdec_read_u32(ctx), SEEK_SET);
    if (rawdec_read_u32(ctx) != 0x64434553)  // "SECd"
        return;
    rawdec_read_u32(ctx);
    unsigned entries = rawdec_read_u32(ctx);
    if (entries > 4096)
        return;
    while (entries--) {
        const unsigned off = rawdec_read_u32(ctx);
        const unsigned len = rawdec_read_u32(ctx);
        const unsigned tag = rawdec_read_u32(ctx);
        const std::int64_t save = ctx.stream.tell();
        ctx.stream.seek(off, SEEK_SET);
        if (rawdec_read_u32(ctx) != (0x20434553u | (tag << 24)))
            return;
        switch (tag) {
        case 0x47414D49:  // IMAG
        case 0x32414D49: {  // IMA2
            ctx.stream.seek(12, SEEK_CUR);
            const unsigned wide = rawdec_read_u32(ctx);
            const unsigned high = rawdec_read_u32(ctx);
            if (wide > ctx.raw_width && high > ctx.raw_height && wide < 65536 && high < 65536) {
                ctx.raw_width = static_cast<unsigned short>(wide);
                ctx.raw_height = static_cast<unsigned short>(high);
                ctx.data_offset = off + 24;
            }
            ctx.stream.seek(off + 28, SEEK_SET);
            if (ctx.stream.getc() == 0xFF && ctx.stream.getc() == 0xD8 && len > 28 && ctx.thumb_length < len - 28) {
                ctx.thumb_offset = off + 28;
                ctx.thumb_length = len - 28;
                ctx.write_thumb = rawdec_jpeg_thumb;
            }
            break;
        }
        case 0x464D4143:  // CAMF
            ctx.meta_offset = off + 24;
            ctx.meta_length = len > 28 ? std::min(len - 28, 0x20000u) : 0;
            break;
        case 0x504F5250: {  // PROP
            rawdec_read_u32(ctx);
            const unsigned n = rawdec_read_u32(ctx);
            ctx.stream.seek(12, SEEK_CUR);
            const std::int64_t texts = off + static_cast<std::int64_t>(n) * 8 + 24;
            auto readText = [&](std::int64_t at) {
                ctx.stream.seek(at, SEEK_SET);
                std::string s;
                for (int i = 0; i < 63; ++i) {
                    const unsigned u = rawdec_read_u16(ctx);
                    if (!u || u == 0xFFFF)
                        break;
                    s.push_back(static_cast<char>(u & 0xFF));
                }
                return s;
            };
            for (unsigned i = 0; i < std::min(n, 256u); ++i) {
                const std::int64_t pos = ctx.stream.tell();
                const std::int64_t nameAt = texts + 2 * static_cast<std::int64_t>(rawdec_read_u32(ctx));
                const std::int64_t valueAt = texts + 2 * static_cast<std::int64_t>(rawdec_read_u32(ctx));
                const std::string name = readText(nameAt);
                const std::string value = readText(valueAt);
                if (name == "ISO")
                    ctx.iso_speed = static_cast<float>(std::atoi(value.c_str()));
                if (name == "CAMMANUF")
                    ctx.make = value;
                if (name == "CAMMODEL")
                    ctx.model = value;
                if (name == "WB_DESC")
                    ctx.model2 = value;
                if (name == "TIME")
                    ctx.timestamp = std::atoi(value.c_str());
                if (name == "EXPTIME")
                    ctx.shutter = static_cast<float>(std::atoi(value.c_str()) / 1000000.0);
                if (name == "APERTURE")
                    ctx.aperture = static_cast<float>(std::atof(value.c_str()));
                if (name == "FLENGTH")
                    ctx.focal_len = static_cast<float>(std::atof(value.c_str()));
                ctx.stream.seek(pos + 8, SEEK_SET);
            }
            break;
        }
        default:
            break;
        }
        ctx.stream.seek(save, SEEK_SET);
    }
    ctx.is_foveon = 1;
}

namespace {

void parseRiff(rawdec_context& ctx, int depth)
{
    if (depth > RawdecDepthGuard::kMaxDepth)
        return;
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    ctx.byte_order = 0x4949;
    char tag[5] = {};
    ctx.stream.read(tag, 4);
    const unsigned size = rawdec_read_u32(ctx);
    const std::int64_t end = ctx.stream.tell() + size;
    if (!std::memcmp(tag, "RIFF", 4) || !std::memcmp(tag, "LIST", 4)) {
        rawdec_read_u32(ctx);
        while (ctx.stream.tell() + 7 < end && ctx.stream.tell() + 7 < ctx.stream.size()) {
            const std::int64_t before = ctx.stream.tell();
            parseRiff(ctx, depth + 1);
            if (ctx.stream.tell() <= before)
                break;
        }
    } else if (!std::memcmp(tag, "nctg", 4)) {
        while (ctx.stream.tell() + 7 < end && ctx.stream.tell() + 7 < ctx.stream.size()) {
            const unsigned i = rawdec_read_u16(ctx);
            const unsigned len = rawdec_read_u16(ctx);
            if ((i + 1) >> 1 == 10 && len == 20)
                rawdec_read_timestamp(ctx);
            else
                ctx.stream.seek(len, SEEK_CUR);
        }
    } else if (!std::memcmp(tag, "IDIT", 4) && size < 64) {
        char text[65] = {};
        ctx.stream.read(text, 64);
        text[size] = 0;
        char month[64] = {};
        int day, hour, minute, second, year;
        if (std::sscanf(text, "%*s %63s %d %d:%d:%d %d", month, &day, &hour, &minute, &second, &year) == 6) {
            int mon = 12;
            for (int i = 0; i < 12; ++i)
                if (!strcasecmp(kMonths[i], month)) {
                    mon = i;
                    break;
                }
            if (mon < 12 && year >= 1900) {
                const std::int64_t t = rawdec_clock_seconds(year, mon + 1, day, hour, minute, second);
                if (t > 0)
                    ctx.timestamp = t;
            }
        }
        ctx.stream.seek(end, SEEK_SET);
    } else {
        ctx.stream.seek(size, SEEK_CUR);
    }
}

}  // namespace

void rawdec_parse_riff(rawdec_context& ctx)
{
    parseRiff(ctx, 0);
}

void rawdec_parse_cine(rawdec_context& ctx)
{
    ctx.byte_order = 0x4949;
    ctx.stream.seek(4, SEEK_SET);
    ctx.is_raw = rawdec_read_u16(ctx) == 2;
    ctx.stream.seek(14, SEEK_CUR);
    ctx.is_raw *= rawdec_read_u32(ctx);
    if (ctx.is_raw > 1000000)
        ctx.is_raw = 0;
    const unsigned off_head = rawdec_read_u32(ctx);
    const unsigned off_setup = rawdec_read_u32(ctx);
    const unsigned off_image = rawdec_read_u32(ctx);
    ctx.timestamp = rawdec_read_u32(ctx);
    if (const unsigned t = rawdec_read_u32(ctx))
        ctx.timestamp = t;
    ctx.stream.seek(off_head + 4, SEEK_SET);
    ctx.raw_width = static_cast<unsigned short>(rawdec_read_u32(ctx));
    ctx.raw_height = static_cast<unsigned short>(rawdec_read_u32(ctx));
    rawdec_read_u16(ctx);
    switch (rawdec_read_u16(ctx)) {
    case 8:
        ctx.load_raw = rawdec_eight_bit_load_raw;
        break;
    case 16:
        ctx.load_raw = rawdec_unpacked_load_raw;
        break;
    default:
        break;
    }
    ctx.stream.seek(off_setup + 792, SEEK_SET);
    ctx.make = "CINE";
    ctx.model = std::to_string(rawdec_read_u32(ctx));
    ctx.stream.seek(12, SEEK_CUR);
    switch (rawdec_read_u32(ctx) & 0xFFFFFF) {
    case 3:
        ctx.filters = 0x94949494;
        break;
    case 4:
        ctx.filters = 0x49494949;
        break;
    default:
        ctx.is_raw = 0;
    }
    ctx.stream.seek(72, SEEK_CUR);
    switch ((static_cast<int>(rawdec_read_u32(ctx)) % 3600 + 3600) % 360) {
    case 270:
        ctx.flip = 4;
        break;
    case 180:
        ctx.flip = 1;
        break;
    case 90:
        ctx.flip = 7;
        break;
    case 0:
        ctx.flip = 2;
        break;
    default:
        break;
    }
    ctx.cam_mul[0] = static_cast<float>(rawdec_read_real(ctx, 11));
    ctx.cam_mul[2] = static_cast<float>(rawdec_read_real(ctx, 11));
    ctx.maximum = ~(-1u << (rawdec_read_u32(ctx) & 31));
    ctx.stream.seek(668, SEEK_CUR);
    ctx.shutter = static_cast<float>(rawdec_read_u32(ctx) / 1000000000.0);
    ctx.stream.seek(off_image, SEEK_SET);
    if (ctx.opt.shot_select < ctx.is_raw)
        ctx.stream.seek(ctx.opt.shot_select * 8, SEEK_CUR);
    const std::uint64_t low = rawdec_read_u32(ctx);
    const std::uint64_t high = rawdec_read_u32(ctx) & 0x7FFFFFFF;
    // The sum can pass what a signed offset holds; past the end of the file the
    // data is cut off, so it decodes as a truncated file does.
    ctx.data_offset = static_cast<std::int64_t>(
        std::min(low + 8 + (high << 32), static_cast<std::uint64_t>(ctx.stream.size())));
}

void rawdec_parse_smal(rawdec_context& ctx, std::int64_t offset, std::int64_t fsize)
{
    ctx.stream.seek(offset + 2, SEEK_SET);
    ctx.byte_order = 0x4949;
    const int ver = ctx.stream.getc();
    if (ver == 6)
        ctx.stream.seek(5, SEEK_CUR);
    if (rawdec_read_u32(ctx) != static_cast<unsigned>(fsize))
        return;
    if (ver > 6)
        ctx.data_offset = rawdec_read_u32(ctx);
    ctx.raw_height = ctx.height = rawdec_read_u16(ctx);
    ctx.raw_width = ctx.width = rawdec_read_u16(ctx);
    ctx.make = "SMaL";
    char text[64];
    std::snprintf(text, sizeof text, "v%d %dx%d", ver, ctx.width, ctx.height);
    ctx.model = text;
    if (ver == 6)
        ctx.load_raw = rawdec_smal_v6_load_raw;
    if (ver == 9)
        ctx.load_raw = rawdec_smal_v9_load_raw;
}

int rawdec_parse_jpeg(rawdec_context& ctx, std::int64_t offset)
{
    RawdecDepthGuard depth(ctx);
    ctx.stream.seek(offset, SEEK_SET);
    if (ctx.stream.getc() != 0xFF || ctx.stream.getc() != 0xD8)
        return 0;
    if (depth.tooDeep())
        return 1;
    for (int segments = 0; segments < 4096; ++segments) {
        if (ctx.stream.getc() != 0xFF)
            break;
        const int mark = ctx.stream.getc();
        if (mark == 0xDA || mark < 0)
            break;
        ctx.byte_order = 0x4D4D;
        const int len = rawdec_read_u16(ctx) - 2;
        const std::int64_t save = ctx.stream.tell();
        if (len < 0)
            break;
        if (mark == 0xC0 || mark == 0xC3) {
            ctx.stream.getc();
            ctx.raw_height = rawdec_read_u16(ctx);
            ctx.raw_width = rawdec_read_u16(ctx);
        }
        ctx.byte_order = static_cast<short>(rawdec_read_u16(ctx));
        const unsigned hlen = rawdec_read_u32(ctx);
        if (rawdec_read_u32(ctx) == 0x48454150 && static_cast<std::int64_t>(hlen) <= len)  // "HEAP"
            rawdec_parse_ciff(ctx, save + hlen, len - static_cast<std::int64_t>(hlen));
        if (ctx.stream.size() > save + 6)
            rawdec_parse_tiff(ctx, save + 6);
        ctx.stream.seek(save + len, SEEK_SET);
    }
    return 1;
}
