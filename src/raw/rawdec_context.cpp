#include "raw/rawdec_context.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/log.h"

namespace {

// Colours of the Leaf CatchLight pattern, indexed by ((row + top) & 15, (col + left) & 15).
constexpr char kCatchLightPattern[16][16] = {
    {2, 1, 1, 3, 2, 3, 2, 0, 3, 2, 3, 0, 1, 2, 1, 0}, {0, 3, 0, 2, 0, 1, 3, 1, 0, 1, 1, 2, 0, 3, 3, 2},
    {2, 3, 3, 2, 3, 1, 1, 3, 3, 1, 2, 1, 2, 0, 0, 3}, {0, 1, 0, 1, 0, 2, 0, 2, 2, 0, 3, 0, 1, 3, 2, 1},
    {3, 1, 1, 2, 0, 1, 0, 2, 1, 3, 1, 3, 0, 1, 3, 0}, {2, 0, 0, 3, 3, 2, 3, 1, 2, 0, 2, 0, 3, 2, 2, 1},
    {2, 3, 3, 1, 2, 1, 2, 1, 2, 1, 1, 2, 3, 0, 0, 1}, {1, 0, 0, 2, 3, 0, 0, 3, 0, 3, 0, 3, 2, 1, 2, 3},
    {2, 3, 3, 1, 1, 2, 1, 0, 3, 2, 3, 0, 2, 3, 1, 3}, {1, 0, 2, 0, 3, 0, 3, 2, 0, 1, 1, 2, 0, 1, 0, 2},
    {0, 1, 1, 3, 3, 2, 2, 1, 1, 3, 3, 0, 2, 1, 3, 2}, {2, 3, 2, 0, 0, 1, 3, 0, 2, 0, 1, 2, 3, 0, 1, 0},
    {1, 3, 1, 2, 3, 2, 3, 2, 0, 2, 0, 1, 1, 0, 3, 0}, {0, 2, 0, 3, 1, 0, 0, 1, 1, 3, 3, 2, 3, 2, 2, 1},
    {2, 1, 3, 2, 3, 1, 2, 1, 0, 3, 0, 2, 0, 2, 0, 2}, {0, 3, 1, 0, 0, 2, 0, 3, 2, 1, 3, 1, 1, 3, 1, 3},
};

const char* nameOf(const rawdec_context& ctx)
{
    return ctx.input_name.empty() ? "RAW file" : ctx.input_name.c_str();
}

}  // namespace

void rawdec_context_init(rawdec_context& ctx)
{
    raw::ByteReader stream = std::move(ctx.stream);
    std::function<void(float)> progress = std::move(ctx.progress);
    std::string name = std::move(ctx.input_name);
    ctx = rawdec_context();
    ctx.stream = std::move(stream);
    ctx.progress = std::move(progress);
    ctx.input_name = std::move(name);
}

void rawdec_context_free(rawdec_context& ctx)
{
    ctx.meta_data.clear();
    ctx.meta_data.shrink_to_fit();
    ctx.output_profile.clear();
    ctx.output_profile.shrink_to_fit();
    ctx.image.clear();
}

void rawdec_report_read_error(rawdec_context& ctx)
{
    if (!ctx.data_error) {
        if (ctx.stream.atEnd())
            BRELVO_WARN("%s: Unexpected end of file", nameOf(ctx));
        else
            BRELVO_WARN("%s: Corrupt data near 0x%llx", nameOf(ctx), static_cast<unsigned long long>(ctx.stream.tell()));
    }
    ctx.data_error = 1;
    if (ctx.stream.atEnd())
        ctx.data_truncated = true;
}

void rawdec_fatal_corrupt_data(const rawdec_context& ctx)
{
    char offset[24];
    std::snprintf(offset, sizeof offset, "%llx", static_cast<unsigned long long>(ctx.stream.tell()));
    throw raw::DecodeError(std::string(nameOf(ctx)) + ": Corrupt data near 0x" + offset);
}

void rawdec_fatal_memory(const rawdec_context& ctx, const char* operation)
{
    char text[256];
    std::snprintf(text, sizeof text, "%s: Out of memory in %s", nameOf(ctx), operation);
    throw raw::DecodeError(text);
}

void rawdec_progress(const rawdec_context& ctx, float fraction)
{
    if (ctx.progress)
        ctx.progress(fraction);
}

void rawdec_allocate_image(rawdec_context& ctx, const char* operation)
{
    const std::uint64_t pixels = static_cast<std::uint64_t>(ctx.iheight) * ctx.iwidth;
    if (pixels == 0 || pixels > ctx.pixel_limit)
        rawdec_fatal_memory(ctx, operation);
    try {
        ctx.image.reset(ctx.iheight, ctx.iwidth);
    } catch (const std::bad_alloc&) {
        rawdec_fatal_memory(ctx, operation);
    }
}

// --- numbers ---------------------------------------------------------------

unsigned short rawdec_u16_from_bytes(const rawdec_context& ctx, const unsigned char* s)
{
    if (ctx.byte_order == 0x4949)
        return static_cast<unsigned short>(s[0] | s[1] << 8);
    return static_cast<unsigned short>(s[0] << 8 | s[1]);
}

unsigned rawdec_u32_from_bytes(const rawdec_context& ctx, const unsigned char* s)
{
    if (ctx.byte_order == 0x4949)
        return s[0] | s[1] << 8 | s[2] << 16 | static_cast<unsigned>(s[3]) << 24;
    return static_cast<unsigned>(s[0]) << 24 | s[1] << 16 | s[2] << 8 | s[3];
}

unsigned short rawdec_read_u16(rawdec_context& ctx)
{
    unsigned char s[2] = {0xFF, 0xFF};
    ctx.stream.read(s, 2);
    return rawdec_u16_from_bytes(ctx, s);
}

unsigned rawdec_read_u32(rawdec_context& ctx)
{
    unsigned char s[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    ctx.stream.read(s, 4);
    return rawdec_u32_from_bytes(ctx, s);
}

unsigned rawdec_read_int(rawdec_context& ctx, int type)
{
    return type == 3 ? rawdec_read_u16(ctx) : rawdec_read_u32(ctx);
}

double rawdec_read_real(rawdec_context& ctx, int type)
{
    switch (type) {
    case 3:
        return rawdec_read_u16(ctx);
    case 4:
        return rawdec_read_u32(ctx);
    case 5: {
        const double num = rawdec_read_u32(ctx);
        const double den = rawdec_read_u32(ctx);
        return num / den;
    }
    case 8:
        return static_cast<short>(rawdec_read_u16(ctx));
    case 9:
        return static_cast<int>(rawdec_read_u32(ctx));
    case 10: {
        const double num = static_cast<int>(rawdec_read_u32(ctx));
        const double den = static_cast<int>(rawdec_read_u32(ctx));
        return num / den;
    }
    case 11: {
        const unsigned bits = rawdec_read_u32(ctx);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    case 12: {
        unsigned char c[8];
        for (int i = 0; i < 8; ++i)
            c[i] = static_cast<unsigned char>(ctx.stream.getc());
        if (ctx.byte_order != 0x4949)
            std::reverse(c, c + 8);
        double d;
        std::memcpy(&d, c, 8);
        return d;
    }
    default:
        return ctx.stream.getc();
    }
}

void rawdec_read_u16_array(rawdec_context& ctx, unsigned short* buffer, int count)
{
    if (count <= 0)
        return;
    const std::size_t bytes = static_cast<std::size_t>(count) * 2;
    if (ctx.stream.read(buffer, bytes) < bytes)
        rawdec_report_read_error(ctx);
    if (ctx.byte_order != 0x4949)
        for (int i = 0; i < count; ++i)
            buffer[i] = static_cast<unsigned short>(buffer[i] << 8 | buffer[i] >> 8);
}

std::string rawdec_read_text(rawdec_context& ctx, int length)
{
    if (length <= 0)
        return {};
    const std::vector<std::uint8_t> bytes = ctx.stream.readBytes(static_cast<std::size_t>(std::min(length, 4096)));
    std::string text(bytes.begin(), bytes.end());
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos)
        text.resize(nul);
    if (text.size() > 63)
        text.resize(63);
    return text;
}

std::int64_t rawdec_clock_seconds(int year, int month, int day, int hour, int minute, int second)
{
    // Days from the civil calendar, proleptic Gregorian.
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int mp = (month + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
    return days * 86400 + hour * 3600 + minute * 60 + second;
}

void rawdec_read_timestamp(rawdec_context& ctx, bool reversed)
{
    char text[20] = {};
    if (reversed) {
        for (int i = 19; i--;)
            text[i] = static_cast<char>(ctx.stream.getc());
    } else {
        for (int i = 0; i < 19; ++i)
            text[i] = static_cast<char>(ctx.stream.getc());
    }
    int y, mo, d, h, mi, s;
    if (std::sscanf(text, "%d:%d:%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6)
        return;
    if (y < 1900 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 ||
        s < 0 || s > 60)
        return;
    const std::int64_t t = rawdec_clock_seconds(y, mo, d, h, mi, s);
    if (t > 0)
        ctx.timestamp = t;
}

// --- bits and trees --------------------------------------------------------

unsigned rawdec_get_bits(rawdec_context& ctx, int n)
{
    rawdec_bit_state& b = ctx.bits;
    if (n == -1) {
        b.bitbuf = 0;
        b.vbits = 0;
        b.reset = 0;
        return 0;
    }
    if (n <= 0 || b.reset)
        return 0;
    if (n > 25)
        n = 25;
    while (b.vbits < n) {
        int c = ctx.stream.getc();
        if (c == -1) {
            rawdec_report_read_error(ctx);
            c = 0xFF;
        } else if (ctx.zero_after_ff && c == 0xFF) {
            const int next = ctx.stream.getc();
            if (next != 0) {
                b.reset = 1;
                ctx.stream.seek(next == -1 ? -1 : -2, SEEK_CUR);
                return 0;
            }
        }
        b.bitbuf = b.bitbuf << 8 | static_cast<unsigned>(c);
        b.vbits += 8;
    }
    b.vbits -= n;
    return b.bitbuf << (32 - n - b.vbits) >> (32 - n);
}

unsigned rawdec_get_word_bits(rawdec_context& ctx, int n)
{
    rawdec_bit_state& b = ctx.bits;
    if (n == -1) {
        b.wbitbuf = 0;
        b.wvbits = 0;
        return 0;
    }
    if (n <= 0)
        return 0;
    if (n > 32)
        n = 32;
    if ((b.wvbits -= n) < 0) {
        b.wbitbuf = b.wbitbuf << 32 | rawdec_read_u32(ctx);
        b.wvbits += 32;
    }
    return static_cast<unsigned>(b.wbitbuf << (64 - n - b.wvbits) >> (64 - n));
}

void rawdec_clear_tree_pool(rawdec_context& ctx)
{
    ctx.decode_nodes.fill(rawdec_decode{});
    ctx.next_free_node = 0;
    for (auto& lookup : ctx.tree_lookup)
        lookup.root = -1;
}

namespace {

int makeTree(rawdec_context& ctx, const unsigned char* source, int sourceLength, int level)
{
    if (level == 0)
        ctx.bits.leaf = 0;
    if (level > 16)
        throw raw::DecodeError(std::string(nameOf(ctx)) + ": decoder table overflow");
    const int node = ctx.next_free_node++;
    if (ctx.next_free_node > rawdec_context::kPoolSize)
        throw raw::DecodeError(std::string(nameOf(ctx)) + ": decoder table overflow");
    int sum = 0, next = 0;
    for (int i = 0; i < 16; ++i) {
        sum += i < sourceLength ? source[i] : 0;
        next = i + 1;
        if (sum > ctx.bits.leaf)
            break;
    }
    if (sum > ctx.bits.leaf) {
        if (level < next) {
            ctx.decode_nodes[node].branch[0] = static_cast<std::int16_t>(ctx.next_free_node);
            makeTree(ctx, source, sourceLength, level + 1);
            ctx.decode_nodes[node].branch[1] = static_cast<std::int16_t>(ctx.next_free_node);
            makeTree(ctx, source, sourceLength, level + 1);
        } else {
            const int at = 16 + ctx.bits.leaf++;
            ctx.decode_nodes[node].leaf = at < sourceLength ? source[at] : 0;
        }
    }
    return 16 + ctx.bits.leaf;
}

}  // namespace

int rawdec_make_tree(rawdec_context& ctx, const unsigned char* source, int sourceLength, int level)
{
    return makeTree(ctx, source, sourceLength, level);
}

namespace {

constexpr int kLookupBits = 9;

const std::vector<std::uint16_t>* lookupFor(rawdec_context& ctx, int root)
{
    for (auto& lookup : ctx.tree_lookup)
        if (lookup.root == root)
            return &lookup.entries;
    auto& slot = ctx.tree_lookup[ctx.next_lookup++ % ctx.tree_lookup.size()];
    slot.root = root;
    slot.entries.assign(1u << kLookupBits, 0);
    for (unsigned code = 0; code < (1u << kLookupBits); ++code) {
        int node = root;
        for (int len = 0; len <= kLookupBits; ++len) {
            const rawdec_decode& n = ctx.decode_nodes[static_cast<std::size_t>(node)];
            if (!n.branch[0]) {
                // Leaves needing no bits and symbols above a byte take the plain walk.
                if (len > 0 && n.leaf >= 0 && n.leaf < 256)
                    slot.entries[code] = static_cast<std::uint16_t>(n.leaf | len << 8);
                break;
            }
            if (len == kLookupBits)
                break;
            node = n.branch[(code >> (kLookupBits - 1 - len)) & 1];
        }
    }
    return &slot.entries;
}

}  // namespace

int rawdec_walk_tree(rawdec_context& ctx, int root)
{
    if (root < 0 || root >= rawdec_context::kPoolSize)
        return 0;
    rawdec_bit_state& b = ctx.bits;
    if (!b.reset) {
        // Buffer whole bytes ahead, stopping before a marker and at the end of the file,
        // so that the plain path below still sees both exactly where they are.
        while (b.vbits <= 24 && ctx.stream.remaining() > 1) {
            const std::int64_t at = ctx.stream.tell();
            const int byte = ctx.stream.byteAt(at);
            if (ctx.zero_after_ff && byte == 0xFF) {
                if (ctx.stream.byteAt(at + 1) != 0)
                    break;
                ctx.stream.advance(2);
            } else {
                ctx.stream.advance(1);
            }
            b.bitbuf = b.bitbuf << 8 | static_cast<unsigned>(byte);
            b.vbits += 8;
        }
        if (b.vbits >= kLookupBits) {
            const std::uint16_t e =
                (*lookupFor(ctx, root))[(b.bitbuf >> (b.vbits - kLookupBits)) & ((1u << kLookupBits) - 1)];
            if (e >> 8) {
                b.vbits -= e >> 8;
                return e & 0xFF;
            }
        }
    }
    int node = root;
    // A tree of the pool is at most 17 levels deep; the bound guards the walk.
    for (int depth = 0; depth < 32 && ctx.decode_nodes[static_cast<std::size_t>(node)].branch[0]; ++depth)
        node = ctx.decode_nodes[static_cast<std::size_t>(node)].branch[rawdec_get_bits(ctx, 1) & 1];
    return ctx.decode_nodes[static_cast<std::size_t>(node)].leaf;
}

int rawdec_signed_difference(rawdec_context& ctx, int len)
{
    if (len <= 0)
        return 0;
    if (len > 25)
        len = 25;
    int diff = static_cast<int>(rawdec_get_bits(ctx, len));
    if ((diff & (1 << (len - 1))) == 0)
        diff -= (1 << len) - 1;
    return diff;
}

int rawdec_ljpeg_difference(rawdec_context& ctx, int len)
{
    if (len == 16 && (!ctx.dng_version || ctx.dng_version >= 0x1010000))
        return -32768;
    if (len > 16) {
        rawdec_report_read_error(ctx);
        return 0;
    }
    return rawdec_signed_difference(ctx, len);
}

int rawdec_fcol(const rawdec_context& ctx, int row, int col)
{
    if (ctx.filters == 1)
        return kCatchLightPattern[(row + ctx.top_margin) & 15][(col + ctx.left_margin) & 15];
    return rawdec_fc(ctx.filters, row, col);
}
