// Maker notes: the camera makers' own directories inside EXIF.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "raw/rawdec_loaders.h"
#include "raw/rawdec_parsers.h"

namespace {

// Reads a camera maker's note and stores its findings in the shared rawdec_context: exposure,
// white balance, black level, and offsets of image, preview and metadata. The first ten bytes pick
// the header layout, which settles the byte order, the base for offsets and where the directory
// starts. A loop then walks the entries and seeks back to the saved position after each. Entries
// can depend on earlier ones, since one value selects the block read for another. A nested
// directory is handled by a recursive call whose tags carry a prefix.
constexpr unsigned kMaxNoteEntries = 1000;

bool startsWith(const char* s, const char* prefix)
{
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

/// Restores the caller's byte order on every way out of a note.
class ByteOrderScope {
public:
    explicit ByteOrderScope(rawdec_context& ctx) : m_ctx(ctx), m_order(ctx.byte_order) {}
    ~ByteOrderScope() { m_ctx.byte_order = m_order; }
    ByteOrderScope(const ByteOrderScope&) = delete;
    ByteOrderScope& operator=(const ByteOrderScope&) = delete;

private:
    rawdec_context& m_ctx;
    short m_order;
};

// Two big-endian words in 8.8 fixed point give the multipliers for channels 0 and 2: 0x0180 is
// 384, and 384 / 256 = 1.5. The order set here stays in force until the caller's ByteOrderScope
// ends.
void rule256(rawdec_context& ctx)
{
    ctx.byte_order = 0x4D4D;
    ctx.cam_mul[0] = rawdec_read_u16(ctx) / 256.0f;
    ctx.cam_mul[2] = rawdec_read_u16(ctx) / 256.0f;
}

// The index c ^ (c >> 1) runs 0, 1, 3, 2, so of red, green, green, blue the second green lands in
// slot 3 and blue in slot 2. The stream must stand on the first word; the second set begins 22
// bytes after the end of the first.
void ruleRggb(rawdec_context& ctx)
{
    for (int c = 0; c < 4; ++c)
        ctx.cam_mul[c ^ (c >> 1)] = rawdec_read_u16(ctx);
    ctx.stream.seek(22, SEEK_CUR);
    for (int c = 0; c < 4; ++c)
        ctx.sraw_mul[c ^ (c >> 1)] = rawdec_read_u16(ctx);
}

}  // namespace

void rawdec_parse_makernote(rawdec_context& ctx, std::int64_t base, unsigned upper_tag)
{
    RawdecDepthGuard depth(ctx);
    if (depth.tooDeep())
        return;
    ctx.maker_note = true;
    char buf[11] = {};
    ctx.stream.read(buf, 10);
    if (startsWith(buf, "KDK") || startsWith(buf, "VER") || startsWith(buf, "IIII") || startsWith(buf, "MMMM"))
        return;
    ByteOrderScope restore(ctx);
    // There is no directory to walk here. A window of four big-endian words slides along until it
    // shows x, 256, y, 256 with x and y between 257 and 639, such as 400, 256, 300, 256. The
    // search goes on after a match, so the last one wins.
    if (startsWith(buf, "KC") || startsWith(buf, "MLY")) {
        ctx.byte_order = 0x4D4D;
        unsigned w[4] = {};
        for (std::int64_t i = ctx.stream.tell(); i < ctx.data_offset && i < 16384 && i < ctx.stream.size(); i += 2) {
            w[0] = w[1];
            w[1] = w[2];
            w[2] = w[3];
            w[3] = rawdec_read_u16(ctx);
            if (w[1] == 256 && w[3] == 256 && w[0] > 256 && w[0] < 640 && w[2] > 256 && w[2] < 640) {
                ctx.cam_mul[0] = static_cast<float>(w[0]);
                ctx.cam_mul[1] = 256;
                ctx.cam_mul[2] = static_cast<float>(w[2]);
                ctx.cam_mul[3] = 256;
            }
        }
        return;
    }
    // A TIFF header follows the ten bytes, and offsets count from it. Eight of its bytes have been
    // read before the seek, so subtracting 8 lands on base + offset.
    if (!std::strcmp(buf, "Nikon")) {
        base = ctx.stream.tell();
        ctx.byte_order = static_cast<short>(rawdec_read_u16(ctx));
        if (rawdec_read_u16(ctx) != 42)
            return;
        const unsigned offset = rawdec_read_u32(ctx);
        ctx.stream.seek(static_cast<std::int64_t>(offset) - 8, SEEK_CUR);
    } else if (!std::strcmp(buf, "OLYMPUS")) {
        // Offsets count from the start of the note. The byte order mark is at bytes 8 and 9,
        // already inside buf, so the stream steps back two; the directory starts at byte 12.
        base = ctx.stream.tell() - 10;
        ctx.stream.seek(-2, SEEK_CUR);
        ctx.byte_order = static_cast<short>(rawdec_read_u16(ctx));
        rawdec_read_u16(ctx);
    } else if (startsWith(buf, "FUJIFILM") || startsWith(buf, "SONY") || !std::strcmp(buf, "Panasonic")) {
        ctx.byte_order = 0x4949;
        ctx.stream.seek(2, SEEK_CUR);
    } else if (!std::strcmp(buf, "OLYMP") || !std::strcmp(buf, "LEICA") || !std::strcmp(buf, "Ricoh") ||
               !std::strcmp(buf, "EPSON")) {
        // The remaining branches keep the caller's byte order and differ only in header length:
        // the directory starts at byte 8 here, at byte 6 in the next branch, and at byte 0 when no
        // signature matched.
        ctx.stream.seek(-2, SEEK_CUR);
    } else if (!std::strcmp(buf, "AOC") || !std::strcmp(buf, "QVC")) {
        ctx.stream.seek(-4, SEEK_CUR);
    } else {
        ctx.stream.seek(-10, SEEK_CUR);
    }
    unsigned entries = rawdec_read_u16(ctx);
    if (entries > kMaxNoteEntries)
        return;
    // Set by tag 4 and used by tags 0x29 and 0xA4 to choose a block, so it must outlive one pass
    // of the loop.
    int wbi = 0;
    while (entries--) {
        unsigned tag, type, len;
        std::int64_t save;
        rawdec_tiff_get(ctx, base, &tag, &type, &len, &save);
        // In a nested directory tag 0x0200 becomes 0x20400200, which keeps it apart from the plain
        // 0x200 cases below.
        tag |= upper_tag << 16;
        const int itype = static_cast<int>(type);
        if (tag == 2 && ctx.make.find("NIKON") != std::string::npos) {
            rawdec_read_u16(ctx);
            ctx.iso_speed = rawdec_read_u16(ctx);
        }
        // Exposure is stored as logarithms, and a value already known is kept. v = 160 gives ISO
        // 50 * 2^(5 - 4) = 100, v = 128 gives aperture 2^2 = 4, and v = 160 gives a shutter time
        // of 2^-5 s. The shutter word is signed so that times above one second fit.
        if (tag == 4 && len > 26 && len < 35) {
            rawdec_read_u32(ctx);
            unsigned v = rawdec_read_u16(ctx);
            if (v != 0x7FFF && !ctx.iso_speed)
                ctx.iso_speed = static_cast<float>(50 * std::pow(2.0, v / 32.0 - 4));
            rawdec_read_u16(ctx);
            v = rawdec_read_u16(ctx);
            if (v != 0x7FFF && !ctx.aperture)
                ctx.aperture = static_cast<float>(std::pow(2.0, v / 64.0));
            v = rawdec_read_u16(ctx);
            if (v != 0xFFFF && !ctx.shutter)
                ctx.shutter = static_cast<float>(std::pow(2.0, static_cast<short>(v) / -32.0));
            rawdec_read_u16(ctx);
            wbi = rawdec_read_u16(ctx);
            rawdec_read_u16(ctx);
            ctx.shot_order = rawdec_read_u16(ctx);
        }
        if (tag == 8 && type == 4)
            ctx.shot_order = rawdec_read_u32(ctx);
        if (tag == 9 && ctx.make == "Canon")
            ctx.artist = rawdec_read_text(ctx, 64);
        if (tag == 0xC && len == 4) {
            ctx.cam_mul[0] = static_cast<float>(rawdec_read_real(ctx, itype));
            ctx.cam_mul[2] = static_cast<float>(rawdec_read_real(ctx, itype));
        }
        if (tag == 0x10 && type == 4)
            ctx.camera_id = rawdec_read_u32(ctx);
        if (tag == 0x11 && ctx.is_raw && ctx.make.rfind("NIKON", 0) == 0) {
            ctx.stream.seek(rawdec_read_u32(ctx) + base, SEEK_SET);
            rawdec_parse_tiff_ifd(ctx, base);
        }
        if (tag == 0x14 && len == 2560 && type == 7) {
            ctx.stream.seek(1248, SEEK_CUR);
            rule256(ctx);
        }
        if (tag == 0x15 && type == 2 && ctx.is_raw)
            ctx.model = rawdec_read_text(ctx, 64);
        // The serial number (0x1D), the white-balance version (0x97 from 200 on) and its
        // scrambled block (0xA7) need key tables that this library does not hold.
        if (tag == 0x81 && type == 4) {
            ctx.data_offset = rawdec_read_u32(ctx);
            ctx.stream.seek(ctx.data_offset + 41, SEEK_SET);
            ctx.raw_height = static_cast<unsigned short>(rawdec_read_u16(ctx) * 2);
            ctx.raw_width = rawdec_read_u16(ctx);
            ctx.filters = 0x61616161;
        }
        if (tag == 0x29 && type == 1) {
            // The digit string maps the white balance index to a 32-byte block after an 8-byte
            // lead: index 5 gives block 7, a skip of 232 bytes. An index outside 0 to 17 uses
            // block 0.
            const int c = wbi >= 0 && wbi < 18 ? "012347800000005896"[wbi] - '0' : 0;
            ctx.stream.seek(8 + c * 32, SEEK_CUR);
            for (int i = 0; i < 4; ++i)
                ctx.cam_mul[i ^ (i >> 1) ^ 1] = static_cast<float>(rawdec_read_u32(ctx));
        }
        if ((tag == 0x81 && type == 7) || (tag == 0x100 && type == 7) || (tag == 0x280 && type == 1)) {
            ctx.thumb_offset = ctx.stream.tell();
            ctx.thumb_length = len;
        }
        if (tag == 0x88 && type == 4) {
            const unsigned v = rawdec_read_u32(ctx);
            ctx.thumb_offset = v ? v + base : 0;
        }
        if (tag == 0x89 && type == 4)
            ctx.thumb_length = rawdec_read_u32(ctx);
        if (tag == 0x8C || tag == 0x96)
            ctx.meta_offset = ctx.stream.tell();
        if (tag == 0x97) {
            int ver97 = 0;
            // Four ASCII digits make the version: "0102" builds up as 0, 1, 10, 102.
            for (int i = 0; i < 4; ++i)
                ver97 = ver97 * 10 + ctx.stream.getc() - '0';
            switch (ver97) {
            case 100:
                ctx.stream.seek(68, SEEK_CUR);
                for (int c : {0, 2, 1, 3})
                    ctx.cam_mul[c] = rawdec_read_u16(ctx);
                break;
            case 102:
                ctx.stream.seek(6, SEEK_CUR);
                ruleRggb(ctx);
                break;
            case 103:
                ctx.stream.seek(16, SEEK_CUR);
                for (float& m : ctx.cam_mul)
                    m = rawdec_read_u16(ctx);
                break;
            default:
                break;
            }
        }
        if (tag == 0xA4 && type == 3) {
            ctx.stream.seek(static_cast<std::int64_t>(wbi) * 48, SEEK_CUR);
            for (int c = 0; c < 3; ++c)
                ctx.cam_mul[c] = rawdec_read_u16(ctx);
        }
        if (tag == 0x200 && len == 3) {
            rawdec_read_u32(ctx);
            ctx.shot_order = rawdec_read_u32(ctx);
        }
        if (tag == 0x200 && len == 4) {
            unsigned sum = 0;
            for (int c = 0; c < 4; ++c)
                sum += rawdec_read_u16(ctx);
            ctx.black = sum / 4;
        }
        if (tag == 0x201 && len == 4)
            ruleRggb(ctx);
        if (tag == 0x401 && len == 4) {
            // Four 32-bit values can exceed 32 bits when added, so the sum is 64 bits wide.
            std::uint64_t sum = 0;
            for (int c = 0; c < 4; ++c)
                sum += rawdec_read_u32(ctx);
            ctx.black = static_cast<unsigned>(sum / 4);
        }
        if (tag == 0xE01) {
            const short sorder = ctx.byte_order;
            ctx.byte_order = 0x4949;
            ctx.stream.seek(22, SEEK_CUR);
            // A record has a 22-byte head (tag 4, skipped 14, size 4) and size - 4 bytes of
            // payload, so a size of 10 means a step of 28. A size under 4 would make the payload
            // negative and ends the walk.
            for (std::uint64_t offset = 22; offset + 22 < len;) {
                rawdec_spend_entry(ctx);
                const unsigned recordTag = rawdec_read_u32(ctx);
                ctx.stream.seek(14, SEEK_CUR);
                const unsigned size = rawdec_read_u32(ctx);
                if (size < 4)
                    break;
                if (recordTag == 0x76A43207)
                    ctx.flip = rawdec_read_u16(ctx);
                else
                    ctx.stream.seek(static_cast<std::int64_t>(size) - 4, SEEK_CUR);
                offset += 22 + size - 4;
            }
            ctx.byte_order = sorder;
        }
        if (tag == 0xE80 && len == 256 && type == 7) {
            ctx.stream.seek(48, SEEK_CUR);
            ctx.cam_mul[0] = static_cast<float>(rawdec_read_u16(ctx) * 508 * 1.078 / 0x10000);
            ctx.cam_mul[2] = static_cast<float>(rawdec_read_u16(ctx) * 382 * 1.173 / 0x10000);
        }
        if (tag == 0xF00 && type == 7) {
            if (len == 614) {
                ctx.stream.seek(176, SEEK_CUR);
                rule256(ctx);
            } else if (len == 734 || len == 1502) {
                ctx.stream.seek(148, SEEK_CUR);
                rule256(ctx);
            }
        }
        if ((tag == 0x1011 && len == 9) || tag == 0x20400200)
            for (int i = 0; i < 3; ++i)
                for (int c = 0; c < 3; ++c)
                    ctx.cmatrix[i][c] = static_cast<short>(rawdec_read_u16(ctx)) / 256.0f;
        if ((tag == 0x1012 || tag == 0x20400600) && len == 4) {
            unsigned sum = 0;
            for (int c = 0; c < 4; ++c)
                sum += rawdec_read_u16(ctx);
            ctx.black = sum * 4;
        }
        const bool pentax = ctx.make.find("PENTAX") != std::string::npos;
        // Pentax tags are renamed in a copy, leaving tag itself for the tests further down. Tag
        // 0x20400100 passes both tests below, so its first word goes to channel 0 and its second
        // to channel 2.
        unsigned t = tag;
        if (pentax && t == 0x1B)
            t = 0x1018;
        if (pentax && t == 0x1C)
            t = 0x1017;
        if (t == 0x1017 || t == 0x20400100)
            ctx.cam_mul[0] = rawdec_read_u16(ctx) / 256.0f;
        if (t == 0x1018 || t == 0x20400100)
            ctx.cam_mul[2] = rawdec_read_u16(ctx) / 256.0f;
        if (tag == 0x2011 && len == 2)
            rule256(ctx);
        // Matches 0x2000, 0x2010 and so on up to 0x2070. For type 4 the entry holds an offset,
        // which has to be followed before the 0x2020 and 0x2040 cases read from the stream.
        if ((tag | 0x70) == 0x2070 && type == 4)
            ctx.stream.seek(rawdec_read_u32(ctx) + base, SEEK_SET);
        if (tag == 0x2010 && type != 7)
            ctx.load_raw = rawdec_olympus_e410_load_raw;
        if (tag == 0x2020)
            rawdec_parse_thumb_note(ctx, base, 257, 258);
        if (tag == 0x2040)
            rawdec_parse_makernote(ctx, base, 0x2040);
        if (tag == 0xB028) {
            ctx.stream.seek(rawdec_read_u32(ctx), SEEK_SET);
            rawdec_parse_thumb_note(ctx, base, 136, 137);
        }
        if (tag == 0x4001 && len > 500) {
            const int skip = len == 582 ? 50 : len == 653 ? 68 : len == 5120 ? 142 : 126;
            ctx.stream.seek(skip, SEEK_CUR);
            ruleRggb(ctx);
        }
        // The cases above leave the stream wherever they stopped; this is what lets the next entry
        // be read.
        ctx.stream.seek(save, SEEK_SET);
    }
}
