#pragma once

#include <array>
#include <functional>
#include <map>
#include <vector>

#include "raw_fixtures.h"

namespace raw_test {

/// One step of the walk along a plane's columns, from the middle of the
/// picture down to the left edge. Each step codes 2 × 2 cells of samples.
struct RadcStep {
    enum class Kind { KRaw, KDelta, KRun };
    Kind kind = Kind::KRaw;
    /// KRaw: four raw tokens (5 bits, or 6 for the 243-bit variant), in decoding order.
    /// KDelta: four indices into the delta table of `leaf`.
    std::array<int, 4> values{};
    /// KDelta: the token (1 to 7) that picks the delta table and the next tree.
    int leaf = 1;
    /// KRun: cells that take their predictor, and the step token (0, 2 or -2)
    /// added to every second cell of each batch of eight.
    int cells = 1;
    std::vector<int> steps;
};

/// The Kodak RADC coder run forwards.
///
/// The stream is written from a script: the multipliers of each band of four
/// rows, and the steps of every pass along a plane. Alongside, the planes are
/// kept as the decoder keeps them, so that `mosaic()` is the picture the
/// stream stands for: every cell value, predictor, rescaling and the final
/// colour-difference pass worked out as the format defines them.
class RadcEncoder {
public:
    /// `sixBitRaw`: raw tokens are 6 bits (the files whose bit count is 243).
    RadcEncoder(int width, int height, bool sixBitRaw = false);

    using Multipliers = std::function<std::array<int, 3>(int band)>;
    /// The steps of one pass: band, colour, pass (0 or 1, two for colour 0), and the cells to cover.
    using Script = std::function<std::vector<RadcStep>(int band, int colour, int pass, int cells)>;
    Bytes encode(const Multipliers& multipliers, const Script& script);

    /// Row-major values after decoding, `width` × `height`.
    const std::vector<unsigned>& mosaic() const { return m_mosaic; }

    /// The values of a delta table (trees 11 to 17) or the step table (tree 10).
    static const std::vector<int>& tableValues(int tree);

private:
    struct Code {
        unsigned bits;
        int length;
    };
    void token(int tree, int value);
    void pass(int band, int colour, int pass, const std::vector<RadcStep>& steps);
    short& at(int colour, int y, int x);
    int predictor(int colour, int y, int x);
    void place(int band, int colour, int pass);
    void differencePass(int band);

    int m_width, m_height;
    bool m_sixBitRaw;
    int m_tree = 1;
    int m_mul[3] = {};
    std::array<std::array<std::array<short, 386>, 3>, 3> m_plane{};
    short m_outside = 0;
    std::vector<unsigned> m_mosaic;
    BitWriter m_bits;
};

}  // namespace raw_test
