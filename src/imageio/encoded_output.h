#pragma once

#include "base/files.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

class StreamDataImpl;

namespace imageio {

/// Where an encoder puts its bytes: written in order, and read back and
/// rewritten in place where a format patches what it wrote before (TIFF).
/// A failure throws `EncodeError`. One thread uses an output at a time.
class EncodedOutput {
public:
    virtual ~EncodedOutput() = default;
    virtual void write(const void* data, std::size_t size) = 0;
    /// Up to `size` bytes from the position; 0 at the end.
    virtual std::size_t read(void* data, std::size_t size) = 0;
    /// `whence` as for fseek; a target before the start counts as 0. Answers the new position.
    virtual std::uint64_t seek(std::int64_t offset, int whence) = 0;
    virtual std::uint64_t size() const = 0;
    /// Everything written, from the start, piece by piece. The output must
    /// outlive the source and is not written while it is read.
    virtual base::ByteSource contents() = 0;
};

/// Encoder output in memory: a stream of 1 MiB blocks that never move, so
/// that growing costs no copying of what was written. Less than 2 GiB.
class MemoryOutput final : public EncodedOutput {
public:
    static constexpr int kBlockSize = 1 << 20;

    MemoryOutput();
    ~MemoryOutput() override;

    void write(const void* data, std::size_t size) override;
    std::size_t read(void* data, std::size_t size) override;
    std::uint64_t seek(std::int64_t offset, int whence) override;
    std::uint64_t size() const override;
    base::ByteSource contents() override;
    /// A copy of everything written, for callers that need one buffer.
    std::vector<std::uint8_t> bytes() const;

private:
    std::unique_ptr<StreamDataImpl> m_stream;
};

/// The save road's output: a memory stream while it holds at most
/// `memoryLimit` bytes; when the picture outgrows that, what was written
/// moves into the temporary file "save.dat" in `folder` ("save-2.dat" and so
/// on while another save has that name), and the rest goes there. The file
/// loses its name as soon as it is open, so nothing is left behind, whatever
/// becomes of the process.
class SaveOutput final : public EncodedOutput {
public:
    SaveOutput(std::filesystem::path folder, std::uint64_t memoryLimit);
    ~SaveOutput() override;
    SaveOutput(const SaveOutput&) = delete;
    SaveOutput& operator=(const SaveOutput&) = delete;

    void write(const void* data, std::size_t size) override;
    std::size_t read(void* data, std::size_t size) override;
    std::uint64_t seek(std::int64_t offset, int whence) override;
    std::uint64_t size() const override;
    base::ByteSource contents() override;
    /// Whether the output went to the temporary file.
    bool inFile() const { return m_fd >= 0; }

private:
    void moveToFile();
    void writeToFile(const void* data, std::size_t size);

    std::filesystem::path m_folder;
    std::uint64_t m_memoryLimit;
    std::unique_ptr<MemoryOutput> m_memory;
    int m_fd = -1;
    std::uint64_t m_position = 0;
    std::uint64_t m_size = 0;
    std::vector<std::uint8_t> m_piece;
};

}  // namespace imageio
