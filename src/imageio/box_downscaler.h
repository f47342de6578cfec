#pragma once

#include <cstdint>
#include <span>
#include <vector>

/// Shrinks an RGBA picture while it is being decoded, without ever holding the
/// whole input: bands of input rows go in as they come, finished output rows
/// come out. Every output pixel is the plain average of the input pixels that
/// map onto it; every output alpha is 255 (the input's alpha is ignored).
///
/// One downscaler serves one decode on one thread. Memory is one accumulator
/// row of the output width, whatever the input size.
class BoxDownscaler {
public:
    /// Ends the process when the output is empty or larger than the input in
    /// either direction: callers only ever shrink.
    BoxDownscaler(int inputWidth, int inputHeight, int outputWidth, int outputHeight);

    /// Takes up to `rowCount` input rows, `inputStride` bytes apart (0 means
    /// inputWidth × 4), and writes finished output rows one after another,
    /// outputWidth × 4 bytes apart, from `output`. Answers the number of rows
    /// written. Once all input rows have been given, a call writes nothing and
    /// answers 0. A call writes at most rowCount × outputHeight ÷ inputHeight + 1
    /// rows, so a buffer of that many rows is always enough.
    int addRows(const std::uint8_t* input, std::uint8_t* output, int rowCount, int inputStride = 0);

    int inputWidth() const { return m_inputWidth; }
    int inputHeight() const { return m_inputHeight; }
    int outputWidth() const { return m_outputWidth; }
    int outputHeight() const { return m_outputHeight; }
    int rowsConsumed() const { return m_rowsConsumed; }

    /// The output rows that `rowCount` more input rows are sure to fit in.
    int maxOutputRowsFor(int rowCount) const
    {
        return static_cast<int>(static_cast<std::int64_t>(rowCount) * m_outputHeight / m_inputHeight) + 1;
    }

private:
    template <typename Sum>
    void addRow(const std::uint8_t* row, std::vector<Sum>& accumulator);
    template <typename Sum>
    void emitRow(std::uint8_t* output, std::vector<Sum>& accumulator);

    int m_inputWidth;
    int m_inputHeight;
    int m_outputWidth;
    int m_outputHeight;
    /// Per output column: sums of R, G, B, then the number of input pixels.
    /// 32-bit while no output pixel can gather enough input to overflow one,
    /// else 64-bit.
    std::vector<std::uint32_t> m_accumulator;
    std::vector<std::uint64_t> m_wideAccumulator;
    bool m_wide = false;
    /// The number of input columns of every output column, computed once.
    std::vector<std::int32_t> m_runs;
    int m_rowPhase = 0;
    int m_rowsConsumed = 0;
};
