// TIFF directories of raw files: the directory walk and the choice of the raw image.
// The blocks the directories point to are read in tiff_blocks.cpp.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "raw/parse_helpers.h"
#include "raw/rawdec_loaders.h"
#include "raw/rawdec_parsers.h"
#include "raw/sony_pad.h"

using parse_helpers::kMaxDirectoryEntries;
using parse_helpers::linearTable;
using parse_helpers::readLine;
using parse_helpers::scanNumber;
using parse_helpers::startsWith;

namespace {

// Upper limit on record slots claimed through ifd_count. The chain check in rawdec_parse_tiff and
// the loop over sub-directory offsets use the same limit.
constexpr int kMaxDirectories = 10;
// Largest block length readSonyBlock accepts: 16 MiB. A length from the file is checked against it
// before memory is allocated.
constexpr unsigned kMaxSonyBlock = 1u << 24;
/// The photometric interpretation of samples that index a colour map.
constexpr int kPhotometricPalette = 3;

// Maps a TIFF orientation to a flip code by indexing a string of digits. The mask keeps the index
// in 0 to 7, so 1 gives 0, 3 gives 3, 6 gives 6, and 8 wraps to index 0 and gives 5.
int orientationCode(unsigned value)
{
    return "50132467"[value & 7] - '0';
}

}  // namespace

// Reads one 12-byte directory entry and leaves the stream at its value. Values of up to four bytes
// sit inside the entry; longer ones are reached through an offset relative to base. The caller
// must seek to *next after handling the value, because that is the only record of where the
// following entry starts.
void rawdec_tiff_get(rawdec_context& ctx, std::int64_t base, unsigned* tag, unsigned* type, unsigned* count,
                     std::int64_t* next)
{
    rawdec_spend_entry(ctx);
    *tag = rawdec_read_u16(ctx);
    *type = rawdec_read_u16(ctx);
    *count = rawdec_read_u32(ctx);
    *next = ctx.stream.tell() + 4;
    // The digit at position *type is the size in bytes of one element of that type. Types past the
    // end of the table count as one byte each.
    static constexpr char kSizes[] = "11124811248488";
    const unsigned size = *type < 14 ? static_cast<unsigned>(kSizes[*type] - '0') : 1;
    // The product is taken in 64 bits so a huge count cannot wrap round to a small size. Three
    // 2-byte values make 6 bytes and are fetched through the offset; two make 4 and are read in
    // place.
    if (static_cast<std::uint64_t>(*count) * size > 4)
        ctx.stream.seek(static_cast<std::int64_t>(rawdec_read_u32(ctx)) + base, SEEK_SET);
}

// Walks a directory whose thumbnail tags differ by caller: toff names the tag holding the offset,
// tlen the one holding the length. Starts at the current stream position. The offset is stored as
// an absolute file position, the length as read.
void rawdec_parse_thumb_note(rawdec_context& ctx, std::int64_t base, unsigned toff, unsigned tlen)
{
    unsigned entries = rawdec_read_u16(ctx);
    // An implausible entry count means this is not a directory; the thumbnail fields keep their
    // earlier values.
    if (entries > kMaxDirectoryEntries)
        return;
    while (entries--) {
        unsigned tag, type, len;
        std::int64_t save;
        rawdec_tiff_get(ctx, base, &tag, &type, &len, &save);
        if (tag == toff)
            ctx.thumb_offset = rawdec_read_u32(ctx) + base;
        if (tag == tlen)
            ctx.thumb_length = rawdec_read_u32(ctx);
        // Reading a value may have moved the stream far away, so go back to the entry list.
        ctx.stream.seek(save, SEEK_SET);
    }
}

namespace {

/// The colour facts one directory gathers before they are combined.
struct DirectoryColour {
    // The defaults are neutral: an identity matrix, unit balance and unit white leave products
    // unchanged when their tags are absent.
    double cc[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    double cm[4][3] = {};
    double ab[4] = {1, 1, 1, 1};
    // Zero in the first element means that no as-shot neutral was read.
    double asn[4] = {};
    double xyz[3] = {1, 1, 1};
    // Set once a colour matrix has been read; it decides whether cc feeds the matrix product or
    // only scales pre_mul.
    bool useCm = false;
};

// Turns a colour filter pattern into the packed ctx.filters word. cfa_pc lists the colour code of
// each channel, so tab is its inverse, from code to channel. ctx.colors must be set beforehand, as
// it limits how many codes are entered.
void applyCfaPattern(rawdec_context& ctx, const unsigned char* pattern, int plen, const unsigned char cfa_pc[4])
{
    if (plen <= 0)
        return;
    // Codes that no channel claims stay 0 and so count as channel 0.
    unsigned char tab[256] = {};
    for (int c = 0; c < ctx.colors && c < 4; ++c)
        tab[cfa_pc[c]] = static_cast<unsigned char>(c);
    if (static_cast<int>(ctx.color_letters.size()) > ctx.colors)
        ctx.color_letters.resize(static_cast<std::size_t>(ctx.colors));
    ctx.filters = 0;
    // Sixteen 2-bit channels are packed from the last position down, which leaves pattern[0] in
    // the lowest bits. Patterns shorter than 16 repeat: codes 0,1,1,2 with the default channel
    // order give the byte 0x94, and filters becomes 0x94949494.
    for (int i = 16; i--;)
        ctx.filters = ctx.filters << 2 | (tab[pattern[i % plen]] & 3);
}

// Copies a block out of the file, runs the keyed pad over the copy and parses the result as a
// directory. The offset is an absolute file position; base is not added to it.
void readSonyBlock(rawdec_context& ctx, unsigned offset, unsigned length, unsigned key)
{
    // A length of zero also covers directories that never had the block's tags, so the caller can
    // call this unconditionally.
    if (!length || length > kMaxSonyBlock || offset >= ctx.stream.size())
        return;
    auto block = std::make_shared<std::vector<std::uint8_t>>(ctx.stream.peek(offset, length).begin(),
                                                             ctx.stream.peek(offset, length).end());
    // Near the end of the file fewer bytes may be available than asked for. Zero filling restores
    // the full length, so the pad below stays inside the buffer.
    block->resize(length, 0);
    raw::SonyPad pad;
    pad.start(key);
    // The count is in 4-byte words, so a remainder of one to three bytes is not included in it.
    pad.apply(block->data(), length / 4);
    // The block's directory addresses the file: parse it over its own bytes.
    raw::ByteReader saved = std::move(ctx.stream);
    ctx.stream = raw::ByteReader(block);
    // The negative base turns file addresses into positions in the block. With the block at 5000,
    // an address of 5100 becomes 100.
    rawdec_parse_tiff_ifd(ctx, -static_cast<std::int64_t>(offset));
    // The caller goes on reading the file from this reader, so it has to be put back after the
    // nested parse.
    ctx.stream = std::move(saved);
}

}  // namespace

// Parses the directory at the current stream position into the next free record and into ctx.
// Returns 1 when the directory is refused and 0 once it has been read; on 0 the stream stands just
// past the last entry, where the offset of the next directory lies. It calls itself for nested
// directories, and base is what their offsets are relative to.
int rawdec_parse_tiff_ifd(rawdec_context& ctx, std::int64_t base)
{
    RawdecDepthGuard depth(ctx);
    if (depth.tooDeep() || ctx.ifd_count >= kMaxDirectories)
        return 1;
    // The slot is claimed before any entry is read, so nested directories get later slots than
    // their parent.
    const unsigned ifd = ctx.ifd_count++;
    unsigned entries = rawdec_read_u16(ctx);
    if (entries > kMaxDirectoryEntries) {
        // Hand the slot back, or the selection in rawdec_parse_tiff would see a record that was
        // never filled.
        --ctx.ifd_count;
        return 1;
    }
    DirectoryColour colour;
    // Pattern and channel codes come from separate tags. Both live outside the loop so that
    // whichever tag comes second can rebuild the filters from the two together.
    unsigned char cfa_pat[16] = {}, cfa_pc[4] = {0, 1, 2, 3};
    int plen = 16;
    // Offset, length and key arrive as three separate entries, so the block is opened only after
    // the loop.
    unsigned sony_offset = 0, sony_length = 0, sony_key = 0;
    unsigned ima_len = 0;
    // A pointer rather than an index, because tag 330 may redirect the remaining entries to
    // another slot.
    rawdec_tiff* rec = &ctx.ifds[ifd];
    while (entries--) {
        unsigned tag, type, len;
        std::int64_t save;
        rawdec_tiff_get(ctx, base, &tag, &type, &len, &save);
        const int itype = static_cast<int>(type);
        switch (tag) {
        case 2:
        case 256:
            rec->width = static_cast<int>(rawdec_read_int(ctx, itype));
            break;
        case 3:
        case 257:
            rec->height = static_cast<int>(rawdec_read_int(ctx, itype));
            break;
        case 11:
        case 305: {
            const std::string software = readLine(ctx, 64);
            // Pictures saved by these programs are treated as processed rather than raw. A version
            // tag 50706 read later sets is_raw to 1 again.
            if (startsWith(software, "Adobe") || startsWith(software, "Brelvo") || startsWith(software, "UFRaw") ||
                startsWith(software, "Bibble") || startsWith(software, "Nikon Scan") ||
                software == "Digital Photo Professional")
                ctx.is_raw = 0;
            break;
        }
        case 17:
        case 18:
            // Tag 17 fills slot 0 and tag 18 slot 2. The values are fixed point with 8 fractional
            // bits, so 512 becomes 2.0.
            if (type == 3 && len == 1)
                ctx.cam_mul[(tag - 17) * 2] = rawdec_read_u16(ctx) / 256.0f;
            break;
        case 23:
            if (type == 3)
                ctx.iso_speed = rawdec_read_u16(ctx);
            break;
        case 36:
        case 37:
        case 38:
            ctx.cam_mul[tag - 36] = rawdec_read_u16(ctx);
            break;
        case 39:
            // Only a fallback: multipliers already stored by another tag are kept.
            if (len >= 50 && !ctx.cam_mul[0]) {
                ctx.stream.seek(12, SEEK_CUR);
                for (int c = 0; c < 3; ++c)
                    ctx.cam_mul[c] = rawdec_read_u16(ctx);
            }
            break;
        case 46:
            // Accept the value as a thumbnail only if it begins with the JPEG start marker FF D8.
            // The two bytes have been consumed by then, hence the step back of 2 in the offset.
            if (type == 7 && ctx.stream.getc() == 0xFF && ctx.stream.getc() == 0xD8) {
                ctx.thumb_offset = ctx.stream.tell() - 2;
                ctx.thumb_length = len;
            }
            break;
        case 258:
            // This tag holds one bit depth per sample, so its count doubles as the sample count,
            // cut to 0 to 7. Only the first depth is kept.
            rec->samples = static_cast<int>(len & 7);
            rec->bps = rawdec_read_u16(ctx);
            break;
        case 259:
            rec->comp = rawdec_read_u16(ctx);
            break;
        case 262:
            rec->phint = rawdec_read_u16(ctx);
            break;
        case 270:
            ctx.description = rawdec_read_text(ctx, 512);
            break;
        case 271:
            ctx.make = rawdec_read_text(ctx, 64);
            break;
        case 272:
            ctx.model = rawdec_read_text(ctx, 64);
            break;
        case 274:
            rec->flip = orientationCode(rawdec_read_u16(ctx));
            break;
        case 277:
            rec->samples = static_cast<int>(rawdec_read_int(ctx, itype) & 7);
            break;
        case 279:
        case 514:
            rec->bytes = static_cast<int>(rawdec_read_u32(ctx));
            break;
        case 280:
            // Type 4 continues into the offset handling below with the loader already chosen;
            // other types are ignored.
            if (type != 4)
                break;
            ctx.load_raw = rawdec_panasonic_load_raw;
            ctx.load_flags = 0x2008;
            [[fallthrough]];
        case 273:
        case 513: {
            rec->offset = static_cast<int>(rawdec_read_u32(ctx) + base);
            // With no bit depth so far, look for a lossless JPEG header at the data itself and
            // take the geometry from there. This relies on tag 258 being read first when it is
            // present, which ascending tag order gives.
            if (!rec->bps) {
                ctx.stream.seek(rec->offset, SEEK_SET);
                rawdec_ljpeg_header jh;
                if (rawdec_ljpeg_start(ctx, jh, 1)) {
                    rec->comp = 6;
                    // With two components each JPEG column carries two sensor pixels, so 1296
                    // columns mean a width of 2592.
                    rec->width = jh.wide << (jh.clrs == 2);
                    rec->height = jh.high;
                    rec->bps = jh.bits;
                    rec->samples = jh.clrs;
                }
            }
            break;
        }
        case 291:
        case 50712:
            linearTable(ctx, len);
            break;
        case 306:
            rawdec_read_timestamp(ctx);
            break;
        case 315:
            ctx.artist = rawdec_read_text(ctx, 64);
            break;
        case 322:
            ctx.tile_width = rawdec_read_int(ctx, itype);
            break;
        case 323:
            ctx.tile_length = rawdec_read_int(ctx, itype);
            break;
        case 324:
            // With several tiles the stream already stands on the table of offsets, and the
            // table's own position is recorded. With one tile the entry holds the offset itself.
            rec->offset = static_cast<int>(len > 1 ? ctx.stream.tell() : rawdec_read_u32(ctx));
            if (len == 4) {
                ctx.load_raw = rawdec_sinar_4shot_load_raw;
                ctx.is_raw = 5;
            }
            break;
        case 330:
            // Here the tag gives the position of the image data, not a list of directories. The
            // model and width tags must have been read before this one for the test to match.
            if (ctx.model == "DSLR-A100" && rec->width == 3872) {
                ctx.load_raw = rawdec_sony_arw_load_raw;
                ctx.data_offset = rawdec_read_u32(ctx) + base;
                if (ctx.ifd_count < kMaxDirectories) {
                    // Later entries go to a fresh record, so they do not overwrite the one that
                    // already has its width.
                    rec = &ctx.ifds[ctx.ifd_count++];
                }
                break;
            }
            // Each element is the offset of a nested directory. Parsing one moves the stream, so
            // the position in the list is kept and advanced by 4 afterwards. A refused directory
            // ends the walk.
            for (unsigned i = 0; i < len && i < kMaxDirectories; ++i) {
                const std::int64_t here = ctx.stream.tell();
                ctx.stream.seek(rawdec_read_u32(ctx) + base, SEEK_SET);
                if (rawdec_parse_tiff_ifd(ctx, base))
                    break;
                ctx.stream.seek(here + 4, SEEK_SET);
            }
            break;
        case 400:
            ctx.make = "Sarnoff";
            ctx.maximum = 0xFFF;
            break;
        case 28688: {
            // Breakpoints of a tone curve made of five straight segments. The ends are fixed at 0
            // and 4095; the four between come from the file, shifted right by 2 and cut to 12
            // bits.
            unsigned short sony_curve[6] = {0, 0, 0, 0, 0, 4095};
            for (int c = 0; c < 4; ++c)
                sony_curve[c + 1] = static_cast<unsigned short>(rawdec_read_u16(ctx) >> 2 & 0xFFF);
            int j = 0;
            // Segment i rises by 1 << i per step, so the slopes are 1, 2, 4, 8 and 16. With first
            // breakpoints 500 and 1000, entry 1000 lies 500 + 2 * 500 = 1500 above entry 0. A
            // breakpoint lower than the one before gives an empty segment.
            for (int i = 0; i < 5; ++i)
                for (j = sony_curve[i] + 1; j <= sony_curve[i + 1] && j < 0x4001; ++j)
                    ctx.curve[static_cast<std::size_t>(j)] =
                        static_cast<unsigned short>(ctx.curve[static_cast<std::size_t>(j - 1)] + (1 << i));
            break;
        }
        case 29184:
            sony_offset = rawdec_read_u32(ctx);
            break;
        case 29185:
            sony_length = rawdec_read_u32(ctx);
            break;
        case 29217:
            sony_key = rawdec_read_u32(ctx);
            break;
        case 29264:
            rawdec_parse_minolta(ctx, ctx.stream.tell());
            // A zero width makes the current raw area zero, so any directory with a usable size
            // can win the selection in rawdec_parse_tiff.
            ctx.raw_width = 0;
            break;
        case 29443:
            // The index expression swaps the first two values and keeps the others: slots 1, 0, 2,
            // 3.
            for (int c = 0; c < 4; ++c)
                ctx.cam_mul[c ^ (c < 2)] = rawdec_read_u16(ctx);
            break;
        case 29459:
            // Here the last two values are swapped instead: slots 0, 1, 3, 2.
            for (int c = 0; c < 4; ++c)
                ctx.cam_mul[c ^ (c >> 1)] = rawdec_read_u16(ctx);
            break;
        case 33405:
            ctx.model2 = rawdec_read_text(ctx, 64);
            break;
        case 33422:
        case 64777: {
            if (len == 0)
                break;
            // cfa_pat holds 16 entries, so longer patterns are cut; shorter ones are repeated by
            // applyCfaPattern.
            plen = static_cast<int>(std::min(len, 16u));
            ctx.stream.read(cfa_pat, static_cast<std::size_t>(plen));
            unsigned cfa = 0;
            int colors = 0;
            bool valid = true;
            for (int i = 0; i < plen; ++i) {
                // Codes serve as bit positions in a 32-bit mask, and a shift by 32 or more would
                // be undefined.
                if (cfa_pat[i] > 31) {
                    valid = false;
                    break;
                }
                // Counts a code only the first time it appears: 0,1,1,2 gives three colours and
                // the mask 7.
                colors += !(cfa & (1u << cfa_pat[i]));
                cfa |= 1u << cfa_pat[i];
            }
            if (!valid || colors > 4) {
                // More colours than a pixel has channels: not a pattern this library can decode.
                ctx.is_raw = 0;
                break;
            }
            ctx.colors = colors;
            // Octal 070 has bits 3, 4 and 5 set, so the pattern uses exactly those codes and the
            // default 0, 1, 2 would not match them. 072 adds code 1 as a fourth channel.
            if (cfa == 070)
                std::memcpy(cfa_pc, "\003\004\005", 3);
            if (cfa == 072)
                std::memcpy(cfa_pc, "\005\003\004\001", 4);
            applyCfaPattern(ctx, cfa_pat, plen, cfa_pc);
            break;
        }
        case 33424:
            ctx.stream.seek(rawdec_read_u32(ctx) + base, SEEK_SET);
            rawdec_parse_kodak_ifd(ctx, base);
            break;
        case 33434:
            ctx.shutter = static_cast<float>(rawdec_read_real(ctx, itype));
            break;
        case 33437:
            ctx.aperture = static_cast<float>(rawdec_read_real(ctx, itype));
            break;
        case 34306:
            for (int c = 0; c < 4; ++c) {
                // The file stores reciprocals on a scale of 4096, so 2048 becomes 2.0. A zero
                // gives 0 instead of a division by zero. The index c ^ 1 swaps the values within
                // each pair.
                const unsigned v = rawdec_read_u16(ctx);
                ctx.cam_mul[c ^ 1] = v ? 4096.0f / static_cast<float>(v) : 0;
            }
            break;
        case 34303:
            ctx.make = "Leaf";
            break;
        case 34307: {
            char text[8] = {};
            ctx.stream.read(text, 7);
            if (std::strncmp(text, "MATRIX", 6) == 0) {
                ctx.colors = 4;
                // The matrix read below goes into rgb_cam, and clearing raw_color goes with having
                // one.
                ctx.raw_color = 0;
                for (int i = 0; i < 3; ++i) {
                    double v[4] = {};
                    for (double& x : v)
                        scanNumber(ctx, &x);
                    // The four numbers of a row are stored in column order 1, 0, 3, 2.
                    ctx.rgb_cam[i][1] = static_cast<float>(v[0]);
                    ctx.rgb_cam[i][0] = static_cast<float>(v[1]);
                    ctx.rgb_cam[i][3] = static_cast<float>(v[2]);
                    ctx.rgb_cam[i][2] = static_cast<float>(v[3]);
                    if (ctx.opt.use_camera_wb) {
                        // Scales the row to a sum of 1: 1, 2, 1, 0 becomes 0.25, 0.5, 0.25, 0
                        // before the reordering. A row that sums to zero is left as it is.
                        const double sum = v[0] + v[1] + v[2] + v[3];
                        if (sum != 0)
                            for (float& x : ctx.rgb_cam[i])
                                x = static_cast<float>(x / sum);
                    }
                }
            }
            break;
        }
        case 34310:
            rawdec_parse_mos(ctx, ctx.stream.tell());
            ctx.make = "Leaf";
            break;
        case 34665:
            // The value is the offset of another directory. The seek to save at the end of the
            // loop brings the stream back.
            ctx.stream.seek(rawdec_read_u32(ctx) + base, SEEK_SET);
            rawdec_parse_exif(ctx, base);
            break;
        case 34675:
        case 50831:
            ctx.profile_offset = ctx.stream.tell();
            // Only position and length are noted; the profile itself is not read here.
            ctx.profile_length = len;
            break;
        case 34853:
            ctx.stream.seek(rawdec_read_u32(ctx) + base, SEEK_SET);
            rawdec_parse_gps(ctx, base);
            break;
        case 37122:
            ctx.kodak_bits = rawdec_read_u32(ctx);
            break;
        case 37386:
            ctx.focal_len = static_cast<float>(rawdec_read_real(ctx, itype));
            break;
        case 37393:
            ctx.shot_order = rawdec_read_int(ctx, itype);
            break;
        case 37400:
            ctx.raw_color = 0;
            for (int r = 0; r < 3; ++r) {
                // Each row holds four numbers, and the first is read only to step over it.
                rawdec_read_real(ctx, itype);
                for (int c = 0; c < 3; ++c)
                    ctx.rgb_cam[r][c] = static_cast<float>(rawdec_read_real(ctx, itype));
            }
            break;
        case 46275:
            ctx.make = "Imacon";
            ctx.data_offset = ctx.stream.tell();
            // Kept for tag 46279, which uses the length to tell full-colour data from mosaic data
            // and does nothing without it.
            ima_len = len;
            break;
        case 46279: {
            if (!ima_len)
                break;
            ctx.stream.seek(78, SEEK_CUR);
            ctx.raw_width = static_cast<unsigned short>(rawdec_read_u32(ctx));
            ctx.raw_height = static_cast<unsigned short>(rawdec_read_u32(ctx));
            // Each read advances the stream, so the order of these statements is the field order:
            // left margin, right margin, top margin, bottom margin. Only the low three bits of
            // each margin count.
            ctx.left_margin = static_cast<unsigned short>(rawdec_read_u32(ctx) & 7);
            ctx.width = static_cast<unsigned short>(ctx.raw_width - ctx.left_margin - (rawdec_read_u32(ctx) & 7));
            ctx.top_margin = static_cast<unsigned short>(rawdec_read_u32(ctx) & 7);
            ctx.height = static_cast<unsigned short>(ctx.raw_height - ctx.top_margin - (rawdec_read_u32(ctx) & 7));
            // This raw width has a fixed visible area that replaces the margins computed above.
            if (ctx.raw_width == 7262) {
                ctx.height = 5444;
                ctx.width = 7244;
                ctx.left_margin = 7;
            }
            ctx.stream.seek(52, SEEK_CUR);
            for (int c = 0; c < 3; ++c)
                ctx.cam_mul[c] = static_cast<float>(rawdec_read_real(ctx, 11));
            ctx.stream.seek(114, SEEK_CUR);
            // The bits from 7 upwards count quarter turns, so 128 gives 90. flip_in_degrees marks
            // the value as an angle rather than a flip code.
            ctx.flip = (rawdec_read_u16(ctx) >> 7) * 90;
            ctx.flip_in_degrees = true;
            // Six bytes per pixel is three 16-bit samples, which means there is no mosaic. Width
            // and height are exchanged for a quarter turn, and the flip is cleared so it is not
            // applied again.
            if (static_cast<std::uint64_t>(ctx.width) * ctx.height * 6 == ima_len) {
                if (ctx.flip % 180 == 90)
                    std::swap(ctx.width, ctx.height);
                ctx.filters = 0;
                ctx.flip = 0;
                ctx.flip_in_degrees = false;
            }
            char text[64];
            // The model name is built from the size in whole megapixels: 7244 by 5444 is 39436336
            // pixels and gives 39.
            std::snprintf(text, sizeof text, "Ixpress %d-Mp", ctx.height * ctx.width / 1000000);
            ctx.model = text;
            ctx.load_raw = rawdec_rgb48_load_raw;
            if (ctx.filters) {
                // An odd left margin shifts the mosaic by one column, so the pattern word has to
                // change with it.
                if (ctx.left_margin & 1)
                    ctx.filters = 0x61616161;
                ctx.load_raw = rawdec_unpacked_load_raw;
            }
            ctx.maximum = 0xFFFF;
            break;
        }
        case 50454:
        case 50455: {
            // The text length comes from the file, so the read is capped at 1 MiB.
            const std::vector<std::uint8_t> text = ctx.stream.readBytes(std::min(len, 1u << 20));
            std::string s(text.begin(), text.end());
            std::size_t at = 0;
            while ((at = s.find("Neutral ", at)) != std::string::npos) {
                // The label counts only at the start of the text or of a line, not inside other
                // words. If several lines match, the last one stays in cam_mul.
                if (at == 0 || s[at - 1] == '\n') {
                    float v[3];
                    // The numbers start after the 8 characters of the label. All three must parse,
                    // otherwise the multipliers stay untouched.
                    if (std::sscanf(s.c_str() + at + 8, "%f %f %f", &v[0], &v[1], &v[2]) == 3)
                        std::copy(v, v + 3, ctx.cam_mul);
                }
                at += 8;
            }
            break;
        }
        case 50458:
            if (ctx.make.empty())
                ctx.make = "Hasselblad";
            break;
        case 50459: {
            // The value is a small TIFF of its own, with its own byte order and offsets relative
            // to its start p. Order and directory count are saved because the nested parse changes
            // both.
            const short sorder = ctx.byte_order;
            const std::int64_t p = ctx.stream.tell();
            const unsigned count = ctx.ifd_count;
            ctx.byte_order = static_cast<short>(rawdec_read_u16(ctx));
            rawdec_read_u16(ctx);
            ctx.stream.seek(p + rawdec_read_u32(ctx), SEEK_SET);
            rawdec_parse_tiff_ifd(ctx, p);
            ctx.maximum = 0xFFFF;
            // Drops the nested records from the count, so they take no part in choosing the image.
            // What the nested parse stored directly in ctx remains.
            ctx.ifd_count = count;
            ctx.byte_order = sorder;
            break;
        }
        case 50706:
            ctx.dng_version = 0;
            // Packs the four version bytes with the first one highest, so 1, 4, 0, 0 becomes
            // 0x01040000. Any nonzero result marks the file as DNG for later tests.
            for (int c = 0; c < 4; ++c)
                ctx.dng_version = ctx.dng_version << 8 | static_cast<unsigned>(ctx.stream.getc() & 0xFF);
            if (ctx.make.empty())
                ctx.make = "DNG";
            ctx.is_raw = 1;
            break;
        case 50710: {
            // cfa_pc has four entries, so the count is cut before it is used as a read length.
            if (len > 4)
                len = 4;
            ctx.colors = static_cast<int>(len);
            ctx.stream.read(cfa_pc, len);
            if (ctx.colors < 1)
                break;
            applyCfaPattern(ctx, cfa_pat, plen, cfa_pc);
            break;
        }
        case 50711:
            if (rawdec_read_u16(ctx) == 2) {
                // Only a marker at this point; rawdec_parse_tiff multiplies it into a real width
                // once raw_width is known.
                ctx.fuji_width = 1;
                ctx.filters = 0x49494949;
            }
            break;
        case 50714:
        case 50715:
        case 50716: {
            double sum = 0;
            const unsigned n = std::min(len, 4096u);
            for (unsigned i = 0; i < n; ++i)
                sum += rawdec_read_real(ctx, itype);
            if (n) {
                // The mean of the levels, rounded, is added rather than assigned, because these
                // three tags each contribute a part. Values 256, 256, 256 and 258 have the mean
                // 256.5 and add 257.
                const double mean = sum / n + 0.5;
                // Converting a double outside the range of unsigned is undefined, so infinities,
                // NaN and implausible means are dropped.
                if (std::isfinite(mean) && mean > 0 && mean < 65536)
                    ctx.black += static_cast<unsigned>(mean);
            }
            break;
        }
        case 50717:
            ctx.maximum = rawdec_read_int(ctx, itype);
            break;
        case 50718: {
            const double a = rawdec_read_real(ctx, itype);
            const double b = rawdec_read_real(ctx, itype);
            // The ratio of horizontal to vertical scale is taken only between 0.1 and 10;
            // otherwise pixel_aspect keeps its value.
            if (b != 0 && std::isfinite(a / b) && a / b > 0.1 && a / b < 10)
                ctx.pixel_aspect = a / b;
            break;
        }
        case 50721:
        case 50722:
            // One row of three numbers per channel, so ctx.colors must already be right when this
            // tag is read. If both matrix tags are present, the later one replaces the earlier.
            for (int c = 0; c < ctx.colors && c < 4; ++c)
                for (int j = 0; j < 3; ++j)
                    colour.cm[c][j] = rawdec_read_real(ctx, itype);
            colour.useCm = true;
            break;
        case 50723:
        case 50724:
            for (int i = 0; i < ctx.colors && i < 4; ++i)
                for (int c = 0; c < ctx.colors && c < 4; ++c)
                    colour.cc[i][c] = rawdec_read_real(ctx, itype);
            break;
        case 50727:
            for (int c = 0; c < ctx.colors && c < 4; ++c)
                colour.ab[c] = rawdec_read_real(ctx, itype);
            break;
        case 50728:
            for (int c = 0; c < ctx.colors && c < 4; ++c)
                colour.asn[c] = rawdec_read_real(ctx, itype);
            break;
        case 50729: {
            colour.xyz[0] = rawdec_read_real(ctx, itype);
            colour.xyz[1] = rawdec_read_real(ctx, itype);
            // Two chromaticities are stored, and the third follows because they sum to 1. Dividing
            // by the D65 white gives factors relative to daylight: 0.3127 and 0.3290 come out as
            // about 0.329 three times, which is neutral.
            colour.xyz[2] = 1 - colour.xyz[0] - colour.xyz[1];
            static constexpr double kD65White[3] = {0.950456, 1, 1.088754};
            for (int c = 0; c < 3; ++c)
                colour.xyz[c] /= kD65White[c];
            break;
        }
        case 50740:
            // In a DNG this tag is skipped. Otherwise its offset is tried twice, first as a
            // Minolta block and then, after seeking back, as an ordinary directory.
            if (ctx.dng_version)
                break;
            {
                const std::int64_t p = rawdec_read_u32(ctx) + base;
                rawdec_parse_minolta(ctx, p);
                ctx.stream.seek(p, SEEK_SET);
                rawdec_parse_tiff_ifd(ctx, base);
            }
            break;
        case 50752:
            rawdec_read_u16_array(ctx, ctx.cr2_slice, 3);
            break;
        case 50829:
            // The four numbers are top, left, bottom and right, in that order. Height and width
            // are differences, so the margins must be read and stored first.
            ctx.top_margin = static_cast<unsigned short>(rawdec_read_int(ctx, itype));
            ctx.left_margin = static_cast<unsigned short>(rawdec_read_int(ctx, itype));
            ctx.height = static_cast<unsigned short>(rawdec_read_int(ctx, itype) - ctx.top_margin);
            ctx.width = static_cast<unsigned short>(rawdec_read_int(ctx, itype) - ctx.left_margin);
            break;
        case 64772:
            ctx.stream.seek(16, SEEK_CUR);
            // The data position is the sum of two fields that lie 28 bytes apart.
            ctx.data_offset = rawdec_read_u32(ctx);
            ctx.stream.seek(28, SEEK_CUR);
            ctx.data_offset += rawdec_read_u32(ctx);
            ctx.load_raw = rawdec_packed_12_load_raw;
            break;
        default:
            break;
        }
        // Cases leave the stream wherever their value ended or a nested directory stopped; this
        // puts it on the next entry.
        ctx.stream.seek(save, SEEK_SET);
    }
    // Runs before the colour results are combined, so multipliers this directory computes below
    // replace those set by the nested one.
    readSonyBlock(ctx, sony_offset, sony_length, sony_key);
    // The analog balance comes from its own tag only.
    for (int i = 0; i < ctx.colors && i < 4; ++i)
        for (int c = 0; c < ctx.colors && c < 4; ++c)
            colour.cc[i][c] *= colour.ab[i];
    // Multiplies the calibration matrix, the colour matrix and the white factors into one camera
    // matrix, with one row per channel.
    if (colour.useCm) {
        double cam_xyz[4][3] = {};
        for (int c = 0; c < ctx.colors && c < 4; ++c)
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < ctx.colors && j < 4; ++j)
                    cam_xyz[c][i] += colour.cc[c][j] * colour.cm[j][i] * colour.xyz[i];
        rawdec_cam_xyz_coeff(ctx, cam_xyz);
    }
    // The neutral is the camera's response to white, so the multipliers are its reciprocals: 0.5
    // gives 2.0. Slot 3 is cleared first so that a three-colour file does not keep an old fourth
    // value.
    if (colour.asn[0]) {
        ctx.cam_mul[3] = 0;
        for (int c = 0; c < ctx.colors && c < 4; ++c)
            ctx.cam_mul[c] = colour.asn[c] != 0 ? static_cast<float>(1 / colour.asn[c]) : 0;
    }
    // Without a colour matrix only the diagonal of cc is used, as a per-channel gain divided out
    // of pre_mul.
    if (!colour.useCm)
        for (int c = 0; c < ctx.colors && c < 4; ++c)
            if (colour.cc[c][c] != 0)
                ctx.pre_mul[c] = static_cast<float>(ctx.pre_mul[c] / colour.cc[c][c]);
    return 0;
}

// Walks the chain of directories starting at base, then picks the raw image, its loader and the
// thumbnail from the gathered records. Returns 0 only when the byte order mark is wrong; a 1 means
// the structure was recognised, not that a raw image was found.
int rawdec_parse_tiff(rawdec_context& ctx, std::int64_t base)
{
    ctx.stream.seek(base, SEEK_SET);
    // Both marks consist of two equal bytes, so they read the same whatever byte order was in
    // force before.
    ctx.byte_order = static_cast<short>(rawdec_read_u16(ctx));
    if (ctx.byte_order != 0x4949 && ctx.byte_order != 0x4D4D)
        return 0;
    rawdec_read_u16(ctx);
    // Records left from an earlier parse would otherwise compete in the selection below.
    for (rawdec_tiff& rec : ctx.ifds)
        rec = rawdec_tiff{};
    ctx.ifd_count = 0;
    std::int64_t visited[kMaxDirectories + 1] = {};
    int chain = 0;
    // Each directory ends with the offset of the next, and rawdec_parse_tiff_ifd leaves the stream
    // exactly there. Zero ends the chain.
    while (unsigned doff = rawdec_read_u32(ctx)) {
        const std::int64_t at = doff + base;
        // A chain that loops back is not followed twice.
        if (std::find(visited, visited + chain, at) != visited + chain || chain > kMaxDirectories)
            break;
        // The check above lets chain reach kMaxDirectories at most, which is the last index of the
        // array.
        visited[chain++] = at;
        ctx.stream.seek(at, SEEK_SET);
        // A refused directory leaves the stream at no useful place, so no next offset can be read.
        if (rawdec_parse_tiff_ifd(ctx, base))
            break;
    }

    // Choose the raw image and the thumbnail among the directories.
    ctx.thumb_misc = 16;
    // A thumbnail found through a tag is measured by its JPEG header. Its size then becomes the
    // mark that directory thumbnails have to beat.
    if (ctx.thumb_offset) {
        ctx.stream.seek(ctx.thumb_offset, SEEK_SET);
        rawdec_ljpeg_header jh;
        if (rawdec_ljpeg_start(ctx, jh, 1)) {
            ctx.thumb_misc = static_cast<unsigned>(jh.bits);
            ctx.thumb_width = static_cast<unsigned short>(jh.wide);
            ctx.thumb_height = static_cast<unsigned short>(jh.high);
        }
    }
    // raw stays -1 if no directory beats the size already in ctx, and the loader choice is then
    // skipped.
    int raw = -1, max_samp = 0;
    for (unsigned i = 0; i < ctx.ifd_count; ++i) {
        const rawdec_tiff& rec = ctx.ifds[i];
        // The highest sample count seen, limited to 3; the thumbnail search accepts only records
        // with this count.
        max_samp = std::min(std::max(max_samp, rec.samples), 3);
        // The largest area wins, and the first of equals is kept because the comparison is strict.
        // JPEG data with three samples is left out, since that is a finished colour picture. The
        // bounds keep the sizes within the 16-bit fields.
        if ((rec.comp != 6 || rec.samples != 3) &&
            static_cast<std::uint64_t>(static_cast<unsigned>(rec.width)) * static_cast<unsigned>(rec.height) >
                static_cast<std::uint64_t>(ctx.raw_width) * ctx.raw_height &&
            rec.width > 0 && rec.height > 0 && rec.width < 65536 && rec.height < 65536) {
            ctx.raw_width = static_cast<unsigned short>(rec.width);
            ctx.raw_height = static_cast<unsigned short>(rec.height);
            ctx.tiff_bps = static_cast<unsigned>(rec.bps);
            ctx.tiff_compress = static_cast<unsigned>(rec.comp);
            ctx.data_offset = static_cast<unsigned>(rec.offset);
            ctx.tiff_flip = rec.flip;
            ctx.tiff_samples = static_cast<unsigned>(rec.samples);
            raw = static_cast<int>(i);
        }
    }
    // Turns the marker set by tag 50711 into a width: a raw width of 4000 gives 4001 / 2 = 2000.
    // Without the marker the result stays 0.
    ctx.fuji_width = static_cast<unsigned short>(ctx.fuji_width * (ctx.raw_width + 1) / 2);
    // An orientation in the first directory takes precedence over the chosen image's own.
    if (ctx.ifd_count && ctx.ifds[0].flip)
        ctx.tiff_flip = ctx.ifds[0].flip;
    // A loader already chosen by a tag is more specific than the compression code and is kept.
    if (raw >= 0 && !ctx.load_raw) {
        switch (ctx.tiff_compress) {
        case 0:
        case 1:
            switch (ctx.tiff_bps) {
            case 8:
                ctx.load_raw = rawdec_eight_bit_load_raw;
                break;
            case 12:
                ctx.load_raw = rawdec_packed_12_load_raw;
                if (ctx.ifds[raw].phint == 2)
                    ctx.load_flags = 6;
                if (startsWith(ctx.make, "PENTAX"))
                    ctx.load_raw = rawdec_unpacked_load_raw;
                break;
            case 14:
            case 16:
                ctx.load_raw = rawdec_unpacked_load_raw;
                break;
            default:
                break;
            }
            // Eight fifths of a byte per pixel means 10 pixels in 16 bytes. This layout is
            // recognised by its size alone and overrides the choice made by bit depth.
            if (static_cast<std::uint64_t>(static_cast<unsigned>(ctx.ifds[raw].bytes)) * 5 ==
                static_cast<std::uint64_t>(ctx.raw_width) * ctx.raw_height * 8)
                ctx.load_raw = rawdec_olympus_e300_load_raw;
            break;
        case 6:
        case 7:
        case 99:
            ctx.load_raw = rawdec_lossless_jpeg_load_raw;
            break;
        case 262:
            ctx.load_raw = rawdec_kodak_262_load_raw;
            break;
        case 32767:
            ctx.load_raw = rawdec_sony_arw2_load_raw;
            // The first loader fits only when the data has exactly tiff_bps bits per pixel. Any
            // other size selects the second loader, with 8 more rows.
            if (static_cast<std::uint64_t>(static_cast<unsigned>(ctx.ifds[raw].bytes)) * 8 !=
                static_cast<std::uint64_t>(ctx.raw_width) * ctx.raw_height * ctx.tiff_bps) {
                ctx.raw_height = static_cast<unsigned short>(ctx.raw_height + 8);
                ctx.load_raw = rawdec_sony_arw_load_raw;
            }
            break;
        case 32769:
            ctx.load_flags = 8;
            ctx.load_raw = rawdec_packed_12_load_raw;
            break;
        case 32773:
            ctx.load_raw = rawdec_packed_12_load_raw;
            break;
        case 32867:
            break;
        case 34713:
            ctx.load_raw = rawdec_nikon_compressed_load_raw;
            break;
        case 65000:
            // The photometric value separates mosaic data, which keeps its filters, from
            // full-colour data, where filters must be 0.
            switch (ctx.ifds[raw].phint) {
            case 32803:
                ctx.load_raw = rawdec_kodak_65000_load_raw;
                break;
            case 6:
                ctx.load_raw = rawdec_kodak_ycbcr_load_raw;
                ctx.filters = 0;
                break;
            case 2:
                ctx.load_raw = rawdec_kodak_rgb_load_raw;
                ctx.filters = 0;
                break;
            default:
                break;
            }
            break;
        case 65535:
            ctx.load_raw = rawdec_pentax_tree_load_raw;
            break;
        default:
            ctx.is_raw = 0;
        }
    }
    if (raw >= 0) {
        const rawdec_tiff& rec = ctx.ifds[raw];
        // Three samples per pixel normally mean a finished picture. DNG files are exempt, as are
        // depths of 14 and 2048.
        if (!ctx.dng_version && rec.samples == 3 && rec.bytes && rec.bps != 14 && rec.bps != 2048)
            ctx.is_raw = 0;
        // Uncompressed 8-bit greyscale is taken for an ordinary picture as well.
        if (!ctx.dng_version && rec.bps == 8 && rec.comp == 1 && rec.phint == 1)
            ctx.is_raw = 0;
        // Indices into a colour map are a rendered picture's, never a sensor's.
        if (!ctx.dng_version && rec.phint == kPhotometricPalette)
            ctx.is_raw = 0;
        // Unlike the tests above, this one applies to DNG files too.
        if (rec.bps == 8 && rec.samples == 4)
            ctx.is_raw = 0;
    }
    int thm = -1;
    for (unsigned i = 0; i < ctx.ifd_count; ++i) {
        const rawdec_tiff& rec = ctx.ifds[i];
        // The raw image cannot be its own thumbnail.
        if (static_cast<int>(i) == raw || rec.samples != max_samp)
            continue;
        // Candidates are ranked by area divided by the square of depth plus one, which favours
        // shallow images. At 640 by 480, 8 bits score 307200 / 81 = 3792 and 16 bits only 307200 /
        // 289 = 1062.
        const std::uint64_t d1 = static_cast<std::uint64_t>(rec.bps + 1) * static_cast<std::uint64_t>(rec.bps + 1);
        const std::uint64_t d2 = static_cast<std::uint64_t>(ctx.thumb_misc + 1) * (ctx.thumb_misc + 1);
        const std::uint64_t a = d1 ? static_cast<std::uint64_t>(static_cast<unsigned>(rec.width)) * static_cast<unsigned>(rec.height) / d1 : 0;
        const std::uint64_t b = d2 ? static_cast<std::uint64_t>(ctx.thumb_width) * ctx.thumb_height / d2 : 0;
        // The winner becomes the mark for the next candidate, since b is computed again from ctx
        // each time round.
        if (a > b && rec.width < 65536 && rec.height < 65536) {
            ctx.thumb_width = static_cast<unsigned short>(rec.width);
            ctx.thumb_height = static_cast<unsigned short>(rec.height);
            ctx.thumb_offset = static_cast<unsigned>(rec.offset);
            ctx.thumb_length = static_cast<unsigned>(rec.bytes);
            ctx.thumb_misc = static_cast<unsigned>(rec.bps);
            thm = static_cast<int>(i);
        }
    }
    if (thm >= 0) {
        // Puts the sample count above the depth in one number: 3 samples of 8 bits give 96 + 8 =
        // 104.
        ctx.thumb_misc |= static_cast<unsigned>(ctx.ifds[thm].samples) << 5;
        switch (ctx.ifds[thm].comp) {
        case 0:
            ctx.write_thumb = rawdec_layer_thumb;
            break;
        case 1:
            // Samples deeper than 8 bits cannot be written out directly and go through a loader
            // instead.
            if (ctx.ifds[thm].bps <= 8)
                ctx.write_thumb = rawdec_ppm_thumb;
            else
                ctx.thumb_load_raw = rawdec_kodak_thumb_load_raw;
            break;
        case 65000:
            ctx.thumb_load_raw = ctx.ifds[thm].phint == 6 ? rawdec_kodak_ycbcr_load_raw : rawdec_kodak_rgb_load_raw;
            break;
        default:
            break;
        }
    }
    return 1;
}
