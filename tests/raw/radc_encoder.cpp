/*
 * Turns a script of raw, delta and run steps into a RADC bit stream and works out the picture that
 * stream decodes to. For each band of four rows it writes the multipliers, rescales the carried
 * rows, then codes the planes pass by pass. Each pass emits tokens and updates the plane samples
 * together, because later predictions read the samples just stored. Finished passes are copied
 * into the mosaic, and the colour differences are resolved once the whole band is there.
 */
#include "radc_encoder.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>

namespace raw_test {

namespace {

// Must match the innermost size of m_plane. A pass also uses the column just right of its
// half-width plane.
constexpr int kPlaneWidth = 386;
// Lies past the last table, 17: token() writes these values as plain bits.
constexpr int kRawTree = 18;
constexpr int kRepeatTree = 9;
constexpr int kStepTree = 10;
// A leaf read from trees 0 to 8 names the next cell's kind and also the tree that codes the leaf
// after it. Leaves 1 to 7 select delta tables 11 to 17.
constexpr int kRawLeaf = 8;
constexpr int kRunLeaf = 0;

// The eighteen trees as (depth, value) pairs in the order they are built.
constexpr const char* kTreePairs[18] = {
    "1,1 2,3 3,4 4,2 5,7 6,5 7,6 7,8",
    "1,0 2,1 3,3 4,4 5,2 6,7 7,6 8,5 8,8",
    "2,1 2,3 3,0 3,2 3,4 4,6 5,5 6,7 6,8",
    "2,0 2,1 2,3 3,2 4,4 5,6 6,7 7,5 7,8",
    "2,1 2,4 3,0 3,2 3,3 4,7 5,5 6,6 6,8",
    "2,3 3,1 3,2 3,4 3,5 3,6 4,7 5,0 5,8",
    "2,3 2,6 3,0 3,1 4,4 4,5 4,7 5,2 5,8",
    "2,4 2,7 3,3 3,6 4,1 4,2 4,5 5,0 5,8",
    "2,6 3,1 3,3 3,5 3,7 3,8 4,0 5,2 5,4",
    "2,0 2,1 3,2 3,3 4,4 4,5 5,6 5,7 4,8",
    "1,0 2,2 2,-2",
    "1,-3 1,3",
    "2,-17 2,-5 2,5 2,17",
    "2,-7 2,2 2,9 2,18",
    "2,-18 2,-9 2,-2 2,7",
    "2,-28 2,28 3,-49 3,-9 3,9 4,49 5,-79 5,79",
    "2,-1 2,13 2,26 3,39 4,-16 5,55 6,-37 6,76",
    "2,-26 2,-13 2,1 3,-39 4,16 5,-55 6,-76 6,37",
};

struct Tree {
    std::vector<std::pair<int, int>> pairs;  // depth, value
    // Values in listing order; the indices in a delta step refer to this order.
    std::vector<int> values;
    std::map<int, std::pair<unsigned, int>> codes;  // value -> bits, length
};

/// A node at level L is a branch while L is below the next pair's depth:
/// its 0 side is built first. Otherwise it is that pair's leaf.
void assignCodes(Tree& tree, std::size_t& next, int level, unsigned prefix)
{
    if (next >= tree.pairs.size())
        throw std::logic_error("a tree ran out of pairs");
    if (level < tree.pairs[next].first) {
        assignCodes(tree, next, level + 1, prefix << 1);
        assignCodes(tree, next, level + 1, prefix << 1 | 1);
    } else {
        tree.codes.emplace(tree.pairs[next].second, std::pair{prefix, level});
        ++next;
    }
}

const std::vector<Tree>& trees()
{
    // Built on first use and shared by all encoders from then on.
    static const std::vector<Tree> all = [] {
        std::vector<Tree> list(18);
        for (std::size_t t = 0; t < list.size(); ++t) {
            std::istringstream in(kTreePairs[t]);
            std::string pair;
            while (in >> pair) {
                const auto comma = pair.find(',');
                list[t].pairs.emplace_back(std::stoi(pair.substr(0, comma)), std::stoi(pair.substr(comma + 1)));
                list[t].values.push_back(list[t].pairs.back().second);
            }
            std::size_t next = 0;
            assignCodes(list[t], next, 0, 0);
        }
        return list;
    }();
    return all;
}

}  // namespace

RadcEncoder::RadcEncoder(int width, int height, bool sixBitRaw)
    : m_width(width), m_height(height), m_sixBitRaw(sixBitRaw),
      m_mosaic(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0)
{
    // A cell covers two columns of a half-width plane and a band four rows, hence the multiples of
    // 4. The last test keeps column width / 2 inside the plane, so 768 is the widest picture
    // taken.
    if (width % 4 || height % 4 || width / 2 >= kPlaneWidth)
        throw std::logic_error("the encoder takes whole cells and bands");
}

const std::vector<int>& RadcEncoder::tableValues(int tree)
{
    return trees().at(static_cast<std::size_t>(tree)).values;
}

void RadcEncoder::token(int tree, int value)
{
    if (tree == kRawTree) {
        m_bits.put(static_cast<unsigned>(value), m_sixBitRaw ? 6 : 5);
        return;
    }
    const auto& codes = trees().at(static_cast<std::size_t>(tree)).codes;
    const auto code = codes.find(value);
    // A value the current tree cannot express is a mistake in the script, so it stops the
    // encoding.
    if (code == codes.end())
        throw std::logic_error("tree " + std::to_string(tree) + " has no value " + std::to_string(value));
    m_bits.put(code->second.first, code->second.second);
}

// Positions outside the plane share one spare sample, set to 0 at each such call: reads there give
// 0 and writes do not last.
short& RadcEncoder::at(int colour, int y, int x)
{
    if (y < 0 || y > 2 || x < 0 || x >= kPlaneWidth) {
        m_outside = 0;
        return m_outside;
    }
    return m_plane[static_cast<std::size_t>(colour)][static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
}

// Uses the row above and the sample to the right, which are already known because cells are filled
// from right to left and top to bottom. For colour 0, 2000 above right, 2100 above and 2200 to the
// right give (2000 + 4200 + 2200) / 4 = 2100.
int RadcEncoder::predictor(int colour, int y, int x)
{
    if (colour)
        return (at(colour, y - 1, x) + at(colour, y, x + 1)) / 2;
    return (at(colour, y - 1, x + 1) + 2 * at(colour, y - 1, x) + at(colour, y, x + 1)) / 4;
}

Bytes RadcEncoder::encode(const Multipliers& multipliers, const Script& script)
{
    for (auto& plane : m_plane)
        for (auto& line : plane)
            line.fill(2048);
    int last[3] = {16, 16, 16};
    for (int band = 0; band * 4 < m_height; ++band) {
        // Multipliers must lie between 1 and 63: they are written in six bits, and both the next
        // band's rescaling and place() divide by them.
        const std::array<int, 3> mul = multipliers(band);
        for (int c = 0; c < 3; ++c) {
            m_mul[c] = mul[static_cast<std::size_t>(c)];
            m_bits.put(static_cast<unsigned>(m_mul[c]), 6);
        }
        // An unchanged multiplier leaves the row as it was: from 16 to 16 the factor is 256 × 16 =
        // 4096, which is 1 with twelve fraction bits.
        for (int c = 0; c < 3; ++c) {
            // The row above carries over, rescaled from the last multiplier to this one.
            int val = ((0x1000000 / last[c] + 0x7FF) >> 12) * m_mul[c];
            const int s = val > 65564 ? 10 : 12;
            val <<= 12 - s;
            for (short& sample : m_plane[static_cast<std::size_t>(c)][0])
                sample = static_cast<short>((static_cast<std::int64_t>(sample) * val + ((1 << (s - 1)) - 1)) >> s);
            last[c] = m_mul[c];
            // Colour 0 fills half of the band's samples and the other two a quarter each, so it
            // needs two passes.
            for (int p = 0; p < (c ? 1 : 2); ++p)
                pass(band, c, p, script(band, c, p, m_width / 4));
        }
        // Waits for all passes, since it reads the colour 0 samples on either side of each
        // difference.
        differencePass(band);
    }
    Bytes out = m_bits.finish(false);
    out.resize(out.size() + 16, 0);
    return out;
}

void RadcEncoder::pass(int band, int c, int p, const std::vector<RadcStep>& steps)
{
    const int half = m_width / 2;
    m_tree = 1;
    // The first cell predicts from this column. A value of 128 times the multiplier comes out as
    // 2048 in the mosaic, whatever the multiplier is.
    at(c, 1, half) = at(c, 2, half) = static_cast<short>(m_mul[c] << 7);
    int col = half;
    // Fills the 2 × 2 cell at col, upper row first and right before left, storing each sample
    // before the next one is worked out. Tokens sent from the callback therefore follow the same
    // order.
    auto fillCell = [&](const std::function<int(int y, int x, int index)>& sample) {
        int index = 0;
        for (int y = 1; y < 3; ++y)
            for (int x = col + 1; x >= col; --x)
                at(c, y, x) = static_cast<short>(sample(y, x, index++));
    };
    for (const RadcStep& step : steps) {
        if (col <= 0)
            throw std::logic_error("a script ran past the left edge");
        switch (step.kind) {
        case RadcStep::Kind::KRaw:
            token(m_tree, kRawLeaf);
            m_tree = kRawLeaf;
            col -= 2;
            fillCell([&](int, int, int i) {
                const int raw = step.values[static_cast<std::size_t>(i)];
                token(kRawTree, raw);
                // The added half step puts the sample in the middle of its level: the 5-bit token
                // 20 stands for 20 × 8 + 4 = 164, times the multiplier.
                return (m_sixBitRaw ? raw * 4 + 2 : raw * 8 + 4) * m_mul[c];
            });
            break;
        case RadcStep::Kind::KDelta: {
            token(m_tree, step.leaf);
            m_tree = step.leaf;
            col -= 2;
            // The script gives indices into this table, not differences. With leaf 1 the table is
            // -3, 3, so index 1 puts the sample 3 × 16 = 48 above its prediction.
            const std::vector<int>& deltas = tableValues(step.leaf + 10);
            fillCell([&](int y, int x, int i) {
                const int delta = deltas.at(static_cast<std::size_t>(step.values[static_cast<std::size_t>(i)]));
                token(step.leaf + 10, delta);
                return delta * 16 + predictor(c, y, x);
            });
            break;
        }
        case RadcStep::Kind::KRun: {
            // Tree 0, which is current after a run, has no leaf 0 to start another.
            if (m_tree == kRunLeaf)
                throw std::logic_error("a run cannot follow a run");
            token(m_tree, kRunLeaf);
            m_tree = kRunLeaf;
            int left = step.cells;
            std::size_t stepIndex = 0;
            bool more = true;
            while (more) {
                // Batches of eight, each announcing one more after it; a last cell announces nothing.
                int batch = 1;
                more = false;
                // With more than one cell left, a repeat token gives the batch size less one, or 8
                // for a full batch with another to follow. A run of 10 in a wide enough plane
                // sends 8, then 1. The last cell needs no token.
                if (col > 2) {
                    batch = std::min(left, 8);
                    more = left > 8;
                    token(kRepeatTree, more ? 8 : batch - 1);
                } else if (left != 1) {
                    throw std::logic_error("a run longer than the cells left");
                }
                for (int rep = 0; rep < batch; ++rep) {
                    col -= 2;
                    fillCell([&](int y, int x, int) { return predictor(c, y, x); });
                    // Every second cell of a batch gets a step, added only after all four samples
                    // are predicted, so the step does not feed into predictions within the cell. A
                    // token of 2 adds 32. The step index runs on across batches.
                    if (rep & 1) {
                        const int stepToken = step.steps.at(stepIndex++);
                        token(kStepTree, stepToken);
                        fillCell([&](int y, int x, int) { return at(c, y, x) + (stepToken << 4); });
                    }
                }
                left -= batch;
            }
            break;
        }
        }
    }
    // The steps must end exactly at column 0; this also catches a run that went past the edge
    // within its last batch.
    if (col != 0)
        throw std::logic_error("a script left cells uncoded");
    place(band, c, p);
    // The lower row becomes the row above for the next pass or band. Colour 0 moves one column
    // right, as its samples sit one mosaic column further right on odd rows than on even ones.
    auto& plane = m_plane[static_cast<std::size_t>(c)];
    if (c)
        plane[0] = plane[2];
    else
        std::copy(plane[2].begin(), plane[2].end() - 1, plane[0].begin() + 1);
}

void RadcEncoder::place(int band, int c, int p)
{
    const int row = band * 4;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < m_width / 2; ++x) {
            // Takes the multiplier out again: with 16 the sample is unchanged. Negative results
            // become 0.
            const int v = std::max(0, (m_plane[static_cast<std::size_t>(c)][static_cast<std::size_t>(y) + 1]
                                              [static_cast<std::size_t>(x)]
                                       << 4) /
                                          m_mul[c]);
            // Colour 0 lands where row and column are both even or both odd, colour 1 on even rows
            // at odd columns, colour 2 on odd rows at even columns. In band 1, colour 2 with y = 1
            // and x = 3 goes to row 7, column 6.
            const int r = c ? row + 2 * y + c - 1 : row + 2 * p + y;
            const int col = c ? 2 * x + 2 - c : 2 * x + y;
            m_mosaic[static_cast<std::size_t>(r) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(col)] =
                static_cast<std::uint16_t>(v);
        }
}

void RadcEncoder::differencePass(int band)
{
    // The samples off the main diagonal were coded as differences from their row neighbours.
    for (int y = band * 4; y < band * 4 + 4; ++y) {
        unsigned* line = &m_mosaic[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width)];
        for (int x = (y & 1) ? 0 : 1; x < m_width; x += 2) {
            // At either edge the one neighbour there is counts twice. Neighbours are colour 0
            // samples, which this pass never changes, so updating in place is sound.
            const int left = static_cast<int>(line[x ? x - 1 : x + 1]);
            const int right = static_cast<int>(line[x + 1 < m_width ? x + 1 : x - 1]);
            // 2048 stands for no difference: 2100 between 1000 and 1200 becomes 52 × 2 + 1100 =
            // 1204.
            line[x] = static_cast<unsigned>(std::max(0, (static_cast<int>(line[x]) - 2048) * 2 + (left + right) / 2));
        }
    }
}

}  // namespace raw_test
