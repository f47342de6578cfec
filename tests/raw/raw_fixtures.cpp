#include "raw_fixtures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace raw_test {

void BitWriter::emit(std::uint8_t byte)
{
    m_bytes.push_back(byte);
    if (m_stuff && byte == 0xFF)
        m_bytes.push_back(0);
}

void BitWriter::put(unsigned value, int bits)
{
    if (bits <= 0)
        return;
    m_buffer = m_buffer << bits | (value & ((1ull << bits) - 1));
    m_count += bits;
    while (m_count >= 8) {
        emit(static_cast<std::uint8_t>(m_buffer >> (m_count - 8)));
        m_count -= 8;
    }
}

Bytes BitWriter::finish(bool padWithOnes)
{
    if (m_count)
        put(padWithOnes ? 0xFF : 0, 8 - m_count);
    return m_bytes;
}

HuffmanCode::HuffmanCode(const std::vector<std::uint8_t>& table)
{
    unsigned code = 0;
    std::size_t at = 16;
    for (int len = 1; len <= 16; ++len) {
        for (int i = 0; i < table[static_cast<std::size_t>(len - 1)]; ++i) {
            const std::uint8_t symbol = table[at++];
            m_codes[symbol] = Code{code++, len};
        }
        code <<= 1;
    }
}

bool HuffmanCode::put(BitWriter& out, int symbol) const
{
    const Code& c = m_codes[static_cast<std::size_t>(symbol & 0xFF)];
    if (!c.length)
        return false;
    out.put(c.bits, c.length);
    return true;
}

int differenceLength(int diff)
{
    int len = 0;
    for (int v = std::abs(diff); v; v >>= 1)
        ++len;
    return len;
}

void HuffmanCode::putDifference(BitWriter& out, int diff) const
{
    const int len = differenceLength(diff);
    if (!put(out, len))
        throw std::logic_error("difference length without a code");
    if (len == 16)
        return;
    const unsigned extra = diff < 0 ? static_cast<unsigned>(diff + (1 << len) - 1) : static_cast<unsigned>(diff);
    out.put(extra, len);
}

namespace {

// A table covering lengths 0 to 16: counts, then symbols.
const std::vector<std::uint8_t> kLosslessTable = {0, 2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0,
                                                  0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

void segment(Bytes& out, unsigned marker, const Bytes& data)
{
    out.push_back(0xFF);
    out.push_back(static_cast<std::uint8_t>(marker));
    const unsigned len = static_cast<unsigned>(data.size()) + 2;
    out.push_back(static_cast<std::uint8_t>(len >> 8));
    out.push_back(static_cast<std::uint8_t>(len));
    out.insert(out.end(), data.begin(), data.end());
}

}  // namespace

const std::vector<std::uint8_t>& losslessTable()
{
    return kLosslessTable;
}

Bytes losslessJpegHeader(int wide, int high, int components, int bits)
{
    Bytes out = {0xFF, 0xD8};
    Bytes sof = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(high >> 8), static_cast<std::uint8_t>(high),
                 static_cast<std::uint8_t>(wide >> 8), static_cast<std::uint8_t>(wide),
                 static_cast<std::uint8_t>(components)};
    for (int c = 0; c < components; ++c) {
        sof.push_back(static_cast<std::uint8_t>(c + 1));
        sof.push_back(0x11);
        sof.push_back(0);
    }
    segment(out, 0xC3, sof);
    Bytes dht = {0};
    dht.insert(dht.end(), kLosslessTable.begin(), kLosslessTable.end());
    segment(out, 0xC4, dht);
    Bytes sos = {static_cast<std::uint8_t>(components)};
    for (int c = 0; c < components; ++c) {
        sos.push_back(static_cast<std::uint8_t>(c + 1));
        sos.push_back(0);
    }
    sos.push_back(1);  // predictor 1: the sample to the left
    sos.push_back(0);
    sos.push_back(0);
    segment(out, 0xDA, sos);
    return out;
}

Bytes encodeLosslessJpeg(const std::vector<std::uint16_t>& samples, int wide, int high, int components, int bits)
{
    Bytes out = losslessJpegHeader(wide, high, components, bits);
    const HuffmanCode code(kLosslessTable);
    BitWriter bits_(true);
    std::vector<int> vpred(static_cast<std::size_t>(components), 1 << (bits - 1));
    const std::size_t line = static_cast<std::size_t>(wide) * components;
    for (int row = 0; row < high; ++row)
        for (int col = 0; col < wide; ++col)
            for (int c = 0; c < components; ++c) {
                const std::size_t i = static_cast<std::size_t>(row) * line + static_cast<std::size_t>(col) * components + c;
                const int value = samples[i];
                int pred;
                if (col)
                    pred = samples[i - static_cast<std::size_t>(components)];
                else {
                    pred = vpred[static_cast<std::size_t>(c)];
                    vpred[static_cast<std::size_t>(c)] = value;
                }
                int diff = static_cast<std::int16_t>(static_cast<std::uint16_t>(value - pred));
                code.putDifference(bits_, diff);
            }
    const Bytes data = bits_.finish();
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(0xFF);
    out.push_back(0xD9);
    return out;
}

TiffWriter::TiffWriter(bool littleEndian) : m_little(littleEndian)
{
    m_out = littleEndian ? Bytes{'I', 'I', 42, 0, 0, 0, 0, 0} : Bytes{'M', 'M', 0, 42, 0, 0, 0, 0};
}

Bytes TiffWriter::u16(unsigned v) const
{
    return m_little ? Bytes{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}
                    : Bytes{static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

Bytes TiffWriter::u32(unsigned v) const
{
    Bytes lo = u16(v & 0xFFFF), hi = u16(v >> 16);
    Bytes out = m_little ? lo : hi;
    const Bytes& second = m_little ? hi : lo;
    out.insert(out.end(), second.begin(), second.end());
    return out;
}

TiffWriter::Entry TiffWriter::shorts(unsigned tag, const std::vector<unsigned>& values) const
{
    Entry e{tag, 3, static_cast<unsigned>(values.size()), {}};
    for (unsigned v : values) {
        const Bytes b = u16(v);
        e.value.insert(e.value.end(), b.begin(), b.end());
    }
    return e;
}

TiffWriter::Entry TiffWriter::longs(unsigned tag, const std::vector<unsigned>& values) const
{
    Entry e{tag, 4, static_cast<unsigned>(values.size()), {}};
    for (unsigned v : values) {
        const Bytes b = u32(v);
        e.value.insert(e.value.end(), b.begin(), b.end());
    }
    return e;
}

TiffWriter::Entry TiffWriter::ascii(unsigned tag, const std::string& text) const
{
    Entry e{tag, 2, static_cast<unsigned>(text.size() + 1), Bytes(text.begin(), text.end())};
    e.value.push_back(0);
    return e;
}

TiffWriter::Entry TiffWriter::rationals(unsigned tag, const std::vector<std::pair<unsigned, unsigned>>& values) const
{
    Entry e{tag, 5, static_cast<unsigned>(values.size()), {}};
    for (auto [n, d] : values) {
        for (unsigned v : {n, d}) {
            const Bytes b = u32(v);
            e.value.insert(e.value.end(), b.begin(), b.end());
        }
    }
    return e;
}

TiffWriter::Entry TiffWriter::srationals(unsigned tag, const std::vector<std::pair<int, int>>& values) const
{
    Entry e{tag, 10, static_cast<unsigned>(values.size()), {}};
    for (auto [n, d] : values) {
        for (int v : {n, d}) {
            const Bytes b = u32(static_cast<unsigned>(v));
            e.value.insert(e.value.end(), b.begin(), b.end());
        }
    }
    return e;
}

TiffWriter::Entry TiffWriter::bytes(unsigned tag, unsigned type, const Bytes& values) const
{
    return Entry{tag, type, static_cast<unsigned>(values.size()), values};
}

unsigned TiffWriter::append(const Bytes& data)
{
    if (m_out.size() & 1)
        m_out.push_back(0);
    const unsigned at = static_cast<unsigned>(m_out.size());
    m_out.insert(m_out.end(), data.begin(), data.end());
    return at;
}

unsigned TiffWriter::directory(std::vector<Entry> entries, unsigned next)
{
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
    // Values that do not fit in four bytes go before the directory.
    std::vector<unsigned> offsets(entries.size(), 0);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].value.size() > 4)
            offsets[i] = append(entries[i].value);
    if (m_out.size() & 1)
        m_out.push_back(0);
    const unsigned at = static_cast<unsigned>(m_out.size());
    Bytes dir = u16(static_cast<unsigned>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        for (const Bytes& b : {u16(e.tag), u16(e.type), u32(e.count)})
            dir.insert(dir.end(), b.begin(), b.end());
        if (e.value.size() > 4) {
            const Bytes b = u32(offsets[i]);
            dir.insert(dir.end(), b.begin(), b.end());
        } else {
            Bytes v = e.value;
            v.resize(4, 0);
            dir.insert(dir.end(), v.begin(), v.end());
        }
    }
    const Bytes n = u32(next);
    dir.insert(dir.end(), n.begin(), n.end());
    m_out.insert(m_out.end(), dir.begin(), dir.end());
    return at;
}

Bytes TiffWriter::finish(unsigned firstDirectory)
{
    const Bytes b = u32(firstDirectory);
    std::copy(b.begin(), b.end(), m_out.begin() + 4);
    return m_out;
}

const std::vector<ChartPatch>& chartPatches()
{
    static const std::vector<ChartPatch> patches = [] {
        std::vector<ChartPatch> p;
        const struct {
            const char* name;
            Linear c;
            double hue;
        } hues[] = {{"red", {0.55, 0.08, 0.08}, 0},      {"yellow", {0.55, 0.55, 0.08}, 60},
                    {"green", {0.08, 0.55, 0.08}, 120},  {"cyan", {0.08, 0.55, 0.55}, 180},
                    {"blue", {0.08, 0.08, 0.55}, 240},   {"magenta", {0.55, 0.08, 0.55}, 300}};
        for (int i = 0; i < 6; ++i)
            p.push_back({hues[i].name, hues[i].c, 8 + i * 30, 16, hues[i].hue});
        const double greys[] = {0.05, 0.3, 0.6};
        const char* names[] = {"dark grey", "light grey", "white"};
        for (int i = 0; i < 3; ++i)
            p.push_back({names[i], {greys[i], greys[i], greys[i]}, 8 + i * 60, 72, -1});
        return p;
    }();
    return patches;
}

Linear chartColour(int x, int y)
{
    for (const ChartPatch& p : chartPatches())
        if (x >= p.x && x < p.x + kPatchSize && y >= p.y && y < p.y + kPatchSize)
            return p.colour;
    return {0.2, 0.2, 0.2};
}

double hueOf(int r, int g, int b)
{
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    if (mx == mn)
        return 0;
    double h;
    if (mx == r)
        h = 60.0 * (g - b) / (mx - mn);
    else if (mx == g)
        h = 60.0 * (b - r) / (mx - mn) + 120;
    else
        h = 60.0 * (r - g) / (mx - mn) + 240;
    return h < 0 ? h + 360 : h;
}

}  // namespace raw_test
