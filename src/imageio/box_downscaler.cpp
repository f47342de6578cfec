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
    if (m_accumulator.empty()) {
        m_accumulator.assign(static_cast<std::size_t>(m_outputWidth) * kAccumulatorFields, 0);
        // Each input column adds w to a running total; the output column moves on
        // whenever the total reaches W, so every output column gets a run of
        // floor(W / w) or ceil(W / w) input columns, never none.
        m_columnOf.resize(static_cast<std::size_t>(m_inputWidth));
        int total = 0;
        int column = 0;
        for (int x = 0; x < m_inputWidth; ++x) {
            m_columnOf[static_cast<std::size_t>(x)] = column;
            total += m_outputWidth;
            if (total >= m_inputWidth) {
                ++column;
                total -= m_inputWidth;
            }
        }
    }
    const std::size_t stride =
        inputStride > 0 ? static_cast<std::size_t>(inputStride) : static_cast<std::size_t>(m_inputWidth) * 4;
    int written = 0;
    for (int i = 0; i < rowCount && m_rowsConsumed < m_inputHeight; ++i) {
        addRow(input + stride * static_cast<std::size_t>(i));
        ++m_rowsConsumed;
        m_rowPhase += m_outputHeight;
        if (m_rowPhase >= m_inputHeight) {
            m_rowPhase -= m_inputHeight;
            emitRow(output + static_cast<std::size_t>(written) * static_cast<std::size_t>(m_outputWidth) * 4);
            ++written;
        }
    }
    return written;
}

void BoxDownscaler::addRow(const std::uint8_t* row)
{
    std::uint64_t* acc = m_accumulator.data();
    const std::int32_t* columnOf = m_columnOf.data();
    for (int x = 0; x < m_inputWidth; ++x) {
        std::uint64_t* a = acc + static_cast<std::size_t>(columnOf[x]) * kAccumulatorFields;
        const std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
        a[0] += p[0];
        a[1] += p[1];
        a[2] += p[2];
        a[3] += 1;
    }
}

void BoxDownscaler::emitRow(std::uint8_t* output)
{
    std::uint64_t* a = m_accumulator.data();
    for (int k = 0; k < m_outputWidth; ++k, a += kAccumulatorFields, output += 4) {
        const std::uint64_t n = a[3];
        output[0] = static_cast<std::uint8_t>(a[0] / n);
        output[1] = static_cast<std::uint8_t>(a[1] / n);
        output[2] = static_cast<std::uint8_t>(a[2] / n);
        output[3] = 255;
    }
    std::fill(m_accumulator.begin(), m_accumulator.end(), 0);
}
