/*
 * Shrinks RGBA rows by averaging whole boxes of input pixels. addRows can be called with any split
 * of the input: the sums and the row phase stay in the object, so an output row may begin in one
 * call and be finished in a later one. addRow gathers an input row into the sums, and emitRow
 * divides and clears them when a box is complete.
 */
#include "imageio/box_downscaler.h"

#include "base/log.h"

#include <algorithm>

namespace {
constexpr int kAccumulatorFields = 4;  // R, G, B sums and the pixel count
}

BoxDownscaler::BoxDownscaler(int inputWidth, int inputHeight, int outputWidth, int outputHeight)
    : m_inputWidth(inputWidth), m_inputHeight(inputHeight), m_outputWidth(outputWidth),
      m_outputHeight(outputHeight)
{
    if (outputWidth < 1 || outputHeight < 1 || outputWidth > inputWidth || outputHeight > inputHeight)
        base::fatal("BoxDownscaler: cannot shrink %d x %d to %d x %d", inputWidth, inputHeight, outputWidth,
                    outputHeight);
}

int BoxDownscaler::addRows(const std::uint8_t* input, std::uint8_t* output, int rowCount, int inputStride)
{
    if (m_runs.empty()) {
        // Each input column adds w to a running total; the output column moves on
        // whenever the total reaches W, so every output column gets a run of
        // floor(W / w) or ceil(W / w) input columns, never none.
        m_runs.assign(static_cast<std::size_t>(m_outputWidth), 0);
        // For W = 5 and w = 2 the total runs 2, 4, 6, so the third input column ends the first run
        // with 1 carried over; the runs are 3 and 2.
        int total = 0;
        int column = 0;
        for (int x = 0; x < m_inputWidth; ++x) {
            ++m_runs[static_cast<std::size_t>(column)];
            total += m_outputWidth;
            if (total >= m_inputWidth) {
                column = std::min(column + 1, m_outputWidth - 1);
                total -= m_inputWidth;
            }
        }
        const std::int64_t mostPerPixel = static_cast<std::int64_t>(m_inputWidth / m_outputWidth + 1) *
                                          (m_inputHeight / m_outputHeight + 1);
        // The sums need the wide type once a box could hold more than 16843009 pixels, as 255
        // times that fills 32 bits.
        m_wide = mostPerPixel * 255 > std::int64_t{UINT32_MAX};
        const std::size_t fields = static_cast<std::size_t>(m_outputWidth) * kAccumulatorFields;
        if (m_wide)
            m_wideAccumulator.assign(fields, 0);
        else
            m_accumulator.assign(fields, 0);
    }
    // A stride of 0 or less means rows packed without padding.
    const std::size_t stride =
        inputStride > 0 ? static_cast<std::size_t>(inputStride) : static_cast<std::size_t>(m_inputWidth) * 4;
    int written = 0;
    // Rows past the declared input height are ignored.
    for (int i = 0; i < rowCount && m_rowsConsumed < m_inputHeight; ++i) {
        const std::uint8_t* row = input + stride * static_cast<std::size_t>(i);
        if (m_wide)
            addRow(row, m_wideAccumulator);
        else
            addRow(row, m_accumulator);
        ++m_rowsConsumed;
        // The same stepping as for columns: 5 rows shrunk to 2 give output after rows 3 and 5. The
        // output is never higher than the input, so one input row finishes at most one output row.
        m_rowPhase += m_outputHeight;
        if (m_rowPhase >= m_inputHeight) {
            m_rowPhase -= m_inputHeight;
            std::uint8_t* out =
                output + static_cast<std::size_t>(written) * static_cast<std::size_t>(m_outputWidth) * 4;
            if (m_wide)
                emitRow(out, m_wideAccumulator);
            else
                emitRow(out, m_accumulator);
            ++written;
        }
    }
    return written;
}

template <typename Sum>
void BoxDownscaler::addRow(const std::uint8_t* p, std::vector<Sum>& accumulator)
{
    Sum* a = accumulator.data();
    // The runs add up to the input width, so `p` crosses the row exactly once.
    for (const std::int32_t run : m_runs) {
        Sum r = 0, g = 0, b = 0;
        for (int x = 0; x < run; ++x, p += 4) {
            r += p[0];
            g += p[1];
            b += p[2];
        }
        a[0] += r;
        a[1] += g;
        a[2] += b;
        a[3] += static_cast<Sum>(run);
        a += kAccumulatorFields;
    }
}

template <typename Sum>
void BoxDownscaler::emitRow(std::uint8_t* output, std::vector<Sum>& accumulator)
{
    const Sum* a = accumulator.data();
    for (int k = 0; k < m_outputWidth; ++k, a += kAccumulatorFields, output += 4) {
        // Not 0, because every run has at least one column and a row is added before this call.
        // The division drops the fraction: 255 and 0 average to 127.
        const Sum n = a[3];
        output[0] = static_cast<std::uint8_t>(a[0] / n);
        output[1] = static_cast<std::uint8_t>(a[1] / n);
        output[2] = static_cast<std::uint8_t>(a[2] / n);
        output[3] = 255;
    }
    std::fill(accumulator.begin(), accumulator.end(), 0);
}
