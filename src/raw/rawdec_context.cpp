/*
 * Provides the groundwork that parsers and loaders share: context state, error reports, numbers in
 * the file's byte order, and a bit reader with code trees. Everything works on one context, whose
 * stream supplies bytes and whose bit state holds those read but not yet used. Trees are built
 * into a fixed pool of nodes and known by their root index; decoding tries a table made from the
 * tree on first use, then falls back to walking it bit by bit. The pool has to be cleared before
 * new trees take over old indices, and the bit buffer is restarted by asking for -1 bits.
 */
#include "raw/rawdec_context.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/log.h"

namespace {

// The pointer may refer to the context's own string, so it is good only while input_name is
// unchanged.
const char* nameOf(const rawdec_context& ctx)
{
    return ctx.input_name.empty() ? "RAW file" : ctx.input_name.c_str();
}

}  // namespace

void rawdec_context_init(rawdec_context& ctx)
{
    // These four are set aside because the assignment below replaces the whole context; options,
    // sizes, image and trees all return to their defaults.
    raw::ByteReader stream = std::move(ctx.stream);
    std::function<void(float)> progress = std::move(ctx.progress);
    std::string name = std::move(ctx.input_name);
    std::filesystem::path folder = std::move(ctx.input_folder);
    ctx = rawdec_context();
    ctx.stream = std::move(stream);
    ctx.progress = std::move(progress);
    ctx.input_name = std::move(name);
    ctx.input_folder = std::move(folder);
}

void rawdec_context_free(rawdec_context& ctx)
{
    // Clearing a vector keeps its capacity; the shrink request is what lets the memory go.
    ctx.meta_data.clear();
    ctx.meta_data.shrink_to_fit();
    ctx.output_profile.clear();
    ctx.output_profile.shrink_to_fit();
    ctx.image.clear();
}

void rawdec_report_read_error(rawdec_context& ctx)
{
    // Only the first error is logged. Loaders carry on after a report, and damaged data could
    // otherwise produce a message for each read.
    if (!ctx.data_error) {
        if (ctx.stream.atEnd())
            BRELVO_WARN("%s: Unexpected end of file", nameOf(ctx));
        else
            BRELVO_WARN("%s: Corrupt data near 0x%llx", nameOf(ctx), static_cast<unsigned long long>(ctx.stream.tell()));
    }
    ctx.data_error = 1;
    // Running out of data is kept apart from corruption: `decode` fails on data_truncated, but
    // does not test data_error.
    if (ctx.stream.atEnd())
        ctx.data_truncated = true;
}

// Ends the decode by throwing, unlike rawdec_report_read_error, which notes the problem and lets
// the loader go on.
void rawdec_fatal_corrupt_data(const rawdec_context& ctx)
{
    char offset[24];
    std::snprintf(offset, sizeof offset, "%llx", static_cast<unsigned long long>(ctx.stream.tell()));
    throw raw::DecodeError(std::string(nameOf(ctx)) + ": Corrupt data near 0x" + offset);
}

void rawdec_fatal_memory(const rawdec_context& ctx, const char* operation)
{
    char text[256];
    // A long file name is cut to fit the buffer, so the operation may be missing from the message.
    std::snprintf(text, sizeof text, "%s: Out of memory in %s", nameOf(ctx), operation);
    throw raw::DecodeError(text);
}

void rawdec_progress(const rawdec_context& ctx, float fraction)
{
    // Calling an empty std::function would throw, and progress is optional.
    if (ctx.progress)
        ctx.progress(fraction);
}

void rawdec_allocate_image(rawdec_context& ctx, const char* operation)
{
    // Widened before multiplying: 65535 × 65535 is 4,294,836,225, more than a signed 32-bit
    // product can hold.
    const std::uint64_t pixels = static_cast<std::uint64_t>(ctx.iheight) * ctx.iwidth;
    // An empty picture and one over the limit are both reported as out of memory, before any
    // allocation is tried.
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
    // 0x4949 means low byte first, and any other value means high byte first: bytes 12 34 give
    // 0x3412 or 0x1234.
    if (ctx.byte_order == 0x4949)
        return static_cast<unsigned short>(s[0] | s[1] << 8);
    return static_cast<unsigned short>(s[0] << 8 | s[1]);
}

unsigned rawdec_u32_from_bytes(const rawdec_context& ctx, const unsigned char* s)
{
    // The top byte is made unsigned before its shift, since 0x80 or more would not fit a signed
    // int there.
    if (ctx.byte_order == 0x4949)
        return s[0] | s[1] << 8 | s[2] << 16 | static_cast<unsigned>(s[3]) << 24;
    return static_cast<unsigned>(s[0]) << 24 | s[1] << 16 | s[2] << 8 | s[3];
}

unsigned short rawdec_read_u16(rawdec_context& ctx)
{
    // Preset so that a read which delivers nothing gives 65535 rather than an indeterminate value.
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

// The type codes are those of TIFF fields: 5 and 10 are fractions, 11 and 12 floating point, 8 to
// 10 signed.
double rawdec_read_real(rawdec_context& ctx, int type)
{
    switch (type) {
    case 3:
        return rawdec_read_u16(ctx);
    case 4:
        return rawdec_read_u32(ctx);
    case 5: {
        // Separate statements fix the order of the two reads, which a single division expression
        // would not. A zero denominator yields infinity or NaN, so callers have to allow for both.
        const double num = rawdec_read_u32(ctx);
        const double den = rawdec_read_u32(ctx);
        return num / den;
    }
    case 8:
        // The cast restores the sign: 0xFFFF becomes -1.
        return static_cast<short>(rawdec_read_u16(ctx));
    case 9:
        return static_cast<int>(rawdec_read_u32(ctx));
    case 10: {
        const double num = static_cast<int>(rawdec_read_u32(ctx));
        const double den = static_cast<int>(rawdec_read_u32(ctx));
        return num / den;
    }
    case 11: {
        // Byte order is already settled by the integer read, so only the bit pattern is carried
        // over.
        const unsigned bits = rawdec_read_u32(ctx);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    case 12: {
        unsigned char c[8];
        for (int i = 0; i < 8; ++i)
            c[i] = static_cast<unsigned char>(ctx.stream.getc());
        // Leaves the bytes low first, which is the order the copy below relies on the host to use.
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
    // Also keeps a negative count from turning into a huge size in the cast below.
    if (count <= 0)
        return;
    const std::size_t bytes = static_cast<std::size_t>(count) * 2;
    if (ctx.stream.read(buffer, bytes) < bytes)
        rawdec_report_read_error(ctx);
    // The array is read as raw bytes and swapped afterwards, 0x1234 becoming 0x3412; file data
    // that is low byte first is used as it stands.
    if (ctx.byte_order != 0x4949)
        for (int i = 0; i < count; ++i)
            buffer[i] = static_cast<unsigned short>(buffer[i] << 8 | buffer[i] >> 8);
}

std::string rawdec_read_text(rawdec_context& ctx, int length)
{
    if (length <= 0)
        return {};
    // The stream moves by the field's length, up to 4096 bytes, not by that of the text: a
    // 100-byte field with a NUL at index 5 consumes 100 bytes and returns 5 characters.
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
    // Rounds towards minus infinity, so yoe stays within 0 to 399 for negative years too.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Counts months from March = 0, which puts the leap day at the end of the year: April 1 has mp
    // = 1 and doy = 155 / 5 = 31.
    const int mp = (month + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1 January 1970, era is 4 and doe 135080: 584388 + 135080 - 719468 = 0, the origin of the
    // count.
    const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
    return days * 86400 + hour * 3600 + minute * 60 + second;
}

void rawdec_read_timestamp(rawdec_context& ctx, bool reversed)
{
    // Nineteen characters are read into twenty zeroed ones, so the text stays terminated for
    // sscanf.
    char text[20] = {};
    if (reversed) {
        // Fills from index 18 down to 0, for fields whose characters are stored back to front.
        for (int i = 19; i--;)
            text[i] = static_cast<char>(ctx.stream.getc());
    } else {
        for (int i = 0; i < 19; ++i)
            text[i] = static_cast<char>(ctx.stream.getc());
    }
    int y, mo, d, h, mi, s;
    if (std::sscanf(text, "%d:%d:%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6)
        return;
    // Second 60 admits a leap second. Day 31 is accepted for any month, and the arithmetic carries
    // 31 April over to 1 May.
    if (y < 1900 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 ||
        s < 0 || s > 60)
        return;
    const std::int64_t t = rawdec_clock_seconds(y, mo, d, h, mi, s);
    // Zero stands for an unknown time, so a time at or before the start of 1970 leaves the
    // timestamp unchanged.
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
    // Once a marker has set reset, reads give 0 without touching the stream until a call with -1
    // restarts the buffer.
    if (n <= 0 || b.reset)
        return 0;
    if (n > 25)
        n = 25;
    while (b.vbits < n) {
        int c = ctx.stream.getc();
        if (c == -1) {
            rawdec_report_read_error(ctx);
            // Past the end the reader goes on with one bits, so that callers waiting for bits
            // still finish.
            c = 0xFF;
        } else if (ctx.zero_after_ff && c == 0xFF) {
            // In data with zero_after_ff, FF 00 stands for a plain FF byte. FF before anything
            // else is a marker, so the stream steps back to the FF, by one byte if nothing
            // followed it.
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
    // Unused bits are the low vbits of the buffer. With 0xB5 loaded and n = 3, vbits drops to 5
    // and 0xB5 >> 5 gives 5.
    return static_cast<unsigned>(b.bitbuf >> b.vbits) & ((1u << n) - 1);
}

void rawdec_fill_bits_bytewise(rawdec_context& ctx)
{
    rawdec_bit_state& b = ctx.bits;
    raw::ByteReader& stream = ctx.stream;
    // Leaves the last byte to rawdec_get_bits, which reports the end of data; it also means that a
    // byte follows the one examined here.
    while (b.vbits <= rawdec_bit_state::kFull && !b.reset && stream.remaining() > 1) {
        const std::int64_t at = stream.tell();
        const int byte = stream.byteAt(at);
        if (ctx.zero_after_ff && byte == 0xFF) {
            // Stops in front of a marker without consuming it or setting reset; rawdec_get_bits
            // deals with it when the bits run out.
            if (stream.byteAt(at + 1) != 0)
                return;
            stream.advance(2);
        } else {
            stream.advance(1);
        }
        b.bitbuf = b.bitbuf << 8 | static_cast<unsigned>(byte);
        b.vbits += 8;
        // Past the 0xFF, whole words again.
        if (b.vbits <= rawdec_bit_state::kFull)
            b.vbits = rawdec_take_word(stream, ctx.zero_after_ff, b.bitbuf, b.vbits);
    }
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
    // A negative count means the buffer is short, and with n at most 32 one more word is enough.
    // Starting empty with n = 12, a word is loaded, 20 bits remain, and the result is the word's
    // top 12 bits.
    if ((b.wvbits -= n) < 0) {
        b.wbitbuf = b.wbitbuf << 32 | rawdec_read_u32(ctx);
        b.wvbits += 32;
    }
    return static_cast<unsigned>(b.wbitbuf << (64 - n - b.wvbits) >> (64 - n));
}

void rawdec_clear_tree_pool(rawdec_context& ctx)
{
    // Tables are keyed by root index, and a new tree can get an old index, so nodes and tables
    // have to be dropped together.
    ctx.decode_nodes.fill(rawdec_decode{});
    ctx.next_free_node = 0;
    for (auto& lookup : ctx.tree_lookup)
        lookup.root = -1;
    // The trees of a fresh pool take the first slots, where the search starts.
    ctx.next_lookup = 0;
}

namespace {

// The source holds 16 counts, one for each code length, then the leaf values. Counts 0, 2, 1 give
// the codes 00, 01 and 100, whose values sit at source[16] to source[18], and the return value is
// 19, the bytes used.
int makeTree(rawdec_context& ctx, const unsigned char* source, int sourceLength, int level)
{
    if (level == 0)
        ctx.bits.leaf = 0;
    if (level > 16)
        throw raw::DecodeError(std::string(nameOf(ctx)) + ": decoder table overflow");
    const int node = ctx.next_free_node++;
    // Checked before the node is written, so a malformed table throws instead of running off the
    // pool.
    if (ctx.next_free_node > rawdec_context::kPoolSize)
        throw raw::DecodeError(std::string(nameOf(ctx)) + ": decoder table overflow");
    int sum = 0, next = 0;
    // Finds the length of the next code: the first one at which the running count exceeds the
    // leaves already placed.
    for (int i = 0; i < 16; ++i) {
        sum += i < sourceLength ? source[i] : 0;
        next = i + 1;
        if (sum > ctx.bits.leaf)
            break;
    }
    if (sum > ctx.bits.leaf) {
        if (level < next) {
            // The child takes the next free node, so its index is stored before the recursion. It
            // is never 0, which lets branch[0] tell inner nodes from leaves.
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

// Start a tree with level 0; any other level carries on with the previous leaf count.
int rawdec_make_tree(rawdec_context& ctx, const unsigned char* source, int sourceLength, int level)
{
    return makeTree(ctx, source, sourceLength, level);
}

namespace {

/// Enters the codes below `node` (reached by the `depth` bits of `prefix`)
/// into `lookup`, as the walk would decode them.
void enterCodes(const rawdec_context& ctx, rawdec_tree_lookup& lookup, int node, int depth, unsigned prefix)
{
    constexpr int kBits = rawdec_tree_lookup::kBits;
    const rawdec_decode& n = ctx.decode_nodes[static_cast<std::size_t>(node)];
    if (n.branch[0]) {
        // Longer codes get no entry; a codeBits of 0 sends the decoder to the plain walk.
        if (depth == kBits)
            return;
        enterCodes(ctx, lookup, n.branch[0], depth + 1, prefix << 1);
        enterCodes(ctx, lookup, n.branch[1], depth + 1, prefix << 1 | 1);
        return;
    }
    // Leaves needing no bits and symbols beyond 16 bits take the plain walk.
    if (depth == 0 || n.leaf < INT16_MIN || n.leaf > INT16_MAX)
        return;
    const int len = n.leaf;
    const int rest = kBits - depth;
    const unsigned first = prefix << rest;
    // A code fills every entry that begins with it, so one three bits shorter than the table index
    // takes eight.
    for (unsigned i = 0; i < (1u << rest); ++i) {
        rawdec_tree_lookup::Entry& e = lookup.entries[first + i];
        e.symbol = static_cast<std::int16_t>(len);
        e.codeBits = static_cast<std::uint8_t>(depth);
        if (len == 16 && lookup.shortSixteen) {
            e.difference = -32768;
            e.allBits = static_cast<std::uint8_t>(depth);
        } else if (len >= 0 && len < 16 && depth + len <= kBits) {
            // The difference bits that follow the code lie within the index too, so code and
            // difference are resolved in one lookup.
            int diff = len ? static_cast<int>(i >> (rest - len)) : 0;
            if (len && (diff & (1 << (len - 1))) == 0)
                diff -= (1 << len) - 1;
            e.difference = static_cast<std::int16_t>(diff);
            e.allBits = static_cast<std::uint8_t>(depth + len);
        }
    }
}

}  // namespace

const rawdec_tree_lookup& rawdec_lookup_tree(rawdec_context& ctx, int root)
{
    const bool shortSixteen = !ctx.dng_version || ctx.dng_version >= 0x1010000;
    for (const auto& lookup : ctx.tree_lookup)
        if (lookup.root == root && lookup.shortSixteen == shortSixteen)
            return lookup;
    // Slots are reused in turn, so a returned reference holds its tree's table only until its slot
    // comes round again.
    auto& slot = ctx.tree_lookup[ctx.next_lookup++ % ctx.tree_lookup.size()];
    slot.root = root;
    slot.shortSixteen = shortSixteen;
    slot.entries.assign(1u << rawdec_tree_lookup::kBits, rawdec_tree_lookup::Entry{});
    if (root >= 0 && root < rawdec_context::kPoolSize)
        enterCodes(ctx, slot, root, 0, 0);
    return slot;
}

int rawdec_walk_tree(rawdec_context& ctx, int root)
{
    if (root < 0 || root >= rawdec_context::kPoolSize)
        return 0;
    constexpr int kBits = rawdec_tree_lookup::kBits;
    rawdec_bit_state& b = ctx.bits;
    rawdec_fill_bits(ctx);
    // Near the end of the data or a marker there may be too few bits for an index; the walk then
    // takes them singly.
    if (!b.reset && b.vbits >= kBits) {
        const rawdec_tree_lookup::Entry& e = rawdec_lookup_tree(ctx, root)
            .entries[static_cast<std::size_t>(b.bitbuf >> (b.vbits - kBits)) & ((1u << kBits) - 1)];
        if (e.codeBits) {
            b.vbits -= e.codeBits;
            return e.symbol;
        }
    }
    int node = root;
    // A tree of the pool is at most 17 levels deep; the bound guards the walk.
    for (int depth = 0; depth < 32 && ctx.decode_nodes[static_cast<std::size_t>(node)].branch[0]; ++depth)
        node = ctx.decode_nodes[static_cast<std::size_t>(node)].branch[rawdec_get_bits(ctx, 1) & 1];
    return ctx.decode_nodes[static_cast<std::size_t>(node)].leaf;
}

void rawdec_difference_reader::reportReadError()
{
    // The reader's state goes back to the context before a shared function uses it. The report
    // leaves the bit state alone, so nothing is loaded afterwards.
    store();
    rawdec_report_read_error(m_ctx);
}

void rawdec_difference_reader::fillBytewise()
{
    store();
    rawdec_fill_bits_bytewise(m_ctx);
    load();
}

int rawdec_difference_reader::walk(int root)
{
    store();
    // The tree gives the length of the difference, whose bits come next in the stream, so the walk
    // has to finish first.
    const int diff = rawdec_ljpeg_difference(m_ctx, rawdec_walk_tree(m_ctx, root));
    load();
    return diff;
}

int rawdec_signed_difference(rawdec_context& ctx, int len)
{
    if (len <= 0)
        return 0;
    if (len > 25)
        len = 25;
    int diff = static_cast<int>(rawdec_get_bits(ctx, len));
    // A leading 0 bit marks a negative value: for length 3, bits 101 give 5 and bits 010 give 2 -
    // 7 = -5.
    if ((diff & (1 << (len - 1))) == 0)
        diff -= (1 << len) - 1;
    return diff;
}

int rawdec_ljpeg_difference(rawdec_context& ctx, int len)
{
    // Here length 16 stands for -32768 by itself and no bits follow. With an older dng_version, 16
    // bits are read as for other lengths.
    if (len == 16 && (!ctx.dng_version || ctx.dng_version >= 0x1010000))
        return -32768;
    if (len > 16) {
        rawdec_report_read_error(ctx);
        return 0;
    }
    return rawdec_signed_difference(ctx, len);
}

