/*
 * Writes, seeks and reads in a memory stream and compares the result with plain arrays. The stream
 * either grows in blocks of a fixed size or works over a caller's buffer that cannot grow, and it
 * can also stand behind a stdio FILE, which then owns it.
 */
#include "opengl/photoeditor/stream_data.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <numeric>

namespace {

std::vector<char> pattern(size_t size, int seed = 0)
{
    std::vector<char> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + static_cast<size_t>(seed)) & 0xff);
    return bytes;
}

TEST(StreamData, NonPositiveBlockSizesMeanTheDefault)
{
    EXPECT_EQ(StreamDataImpl::create(0)->blockSize(), 256000);
    EXPECT_EQ(StreamDataImpl::create(-5)->blockSize(), 256000);
    EXPECT_EQ(StreamDataImpl::create(1048576)->blockSize(), 1048576);
}

TEST(StreamData, BlockModeKeepsWhatWasWrittenAcrossBlocks)
{
    auto stream = StreamDataImpl::create(0);
    const auto data = pattern(300000);
    EXPECT_EQ(stream->write(data.data(), 300000), 300000);
    EXPECT_EQ(stream->getSize(), 300000);
    const auto blocks = stream->getBlocks();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(std::memcmp(blocks[1], data.data() + 256000, 44000), 0);

    EXPECT_EQ(stream->seek(0, SEEK_SET), 0);
    std::vector<char> back(300000);
    // Asking for more than is left gives the 300000 bytes there are, and the next read answers 0
    // for the end.
    EXPECT_EQ(stream->read(back.data(), 400000), 300000);
    EXPECT_EQ(back, data);
    EXPECT_EQ(stream->read(back.data(), 1), 0);
}

TEST(StreamData, OverwritingAcrossABlockBoundaryKeepsTheLength)
{
    auto stream = StreamDataImpl::create(0);
    auto data = pattern(300000);
    ASSERT_EQ(stream->write(data.data(), 300000), 300000);
    // The seed makes each patched byte differ from the one it replaces: byte i is 31i + 7 modulo
    // 256 here, against 31i + 112 at offset 250000 + i. The range puts 6000 bytes into the first
    // block and 14000 into the second.
    const auto patch = pattern(20000, 7);
    EXPECT_EQ(stream->seek(250000, SEEK_SET), 250000);
    EXPECT_EQ(stream->write(patch.data(), 20000), 20000);
    EXPECT_EQ(stream->getSize(), 300000);
    std::copy(patch.begin(), patch.end(), data.begin() + 250000);
    const auto bytes = stream->bytes();
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), reinterpret_cast<const std::uint8_t*>(data.data())));
}

TEST(StreamData, WritingAfterAnExactlyFullBlockStartsANewOne)
{
    auto stream = StreamDataImpl::create(0);
    const auto data = pattern(256000);
    ASSERT_EQ(stream->write(data.data(), 256000), 256000);
    // The position is now 256000, the end of the only block and the start of one that does not
    // exist yet.
    EXPECT_EQ(stream->seek(0, SEEK_END), 256000);
    ASSERT_EQ(stream->write("0123456789", 10), 10);
    EXPECT_EQ(stream->getSize(), 256010);
    ASSERT_EQ(stream->getBlocks().size(), 2u);
    EXPECT_EQ(std::memcmp(stream->getBlocks()[1], "0123456789", 10), 0);
}

TEST(StreamData, AFixedBufferRefusesAWriteThatDoesNotFit)
{
    char buffer[100];
    auto stream = StreamDataImpl::createOverBuffer(buffer, 100, false);
    const auto data = pattern(100);
    EXPECT_EQ(stream->write(data.data(), 100), 100);
    EXPECT_EQ(stream->getSize(), 100);
    // Cleared first, so the ENOSPC below must come from the refused write, which also leaves the
    // position at 100.
    errno = 0;
    EXPECT_EQ(stream->write("x", 1), -1);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(stream->tell(), 100);
    EXPECT_EQ(stream->seek(-10, SEEK_END), 90);
    EXPECT_EQ(stream->seek(-1000, SEEK_CUR), 0);  // before the start counts as the start
}

TEST(StreamData, SeekingPastTheEndAndWritingFillsTheGapWithZeros)
{
    auto stream = StreamDataImpl::create(1000);
    ASSERT_EQ(stream->write("ab", 2), 2);
    // Seeking alone writes nothing. The one byte at offset 2500 then makes the length 2501 and
    // leaves 2498 zeros, from offset 2 to 2499, spread over three blocks.
    stream->seek(2500, SEEK_SET);
    ASSERT_EQ(stream->write("z", 1), 1);
    const auto bytes = stream->bytes();
    ASSERT_EQ(bytes.size(), 2501u);
    EXPECT_EQ(bytes[1], 'b');
    EXPECT_EQ(std::accumulate(bytes.begin() + 2, bytes.end() - 1, 0), 0);
    EXPECT_EQ(bytes.back(), 'z');
}

TEST(StreamData, AStdioFileReadsWritesAndSeeksThroughTheStream)
{
    auto owned = StreamDataImpl::create(16);
    StreamDataImpl* stream = owned.get();
    std::FILE* file = openStreamDataFile(std::move(owned), "w+");
    ASSERT_NE(file, nullptr);
    std::fputs("hello, stream data over small blocks", file);
    // stdio keeps the text in its own buffer until flushed. Only then does the stream hold the 36
    // bytes, in blocks of 16, 16 and 4.
    std::fflush(file);
    EXPECT_EQ(stream->getSize(), 36);
    std::fseek(file, 7, SEEK_SET);
    char word[7] = {};
    ASSERT_EQ(std::fread(word, 1, 6, file), 6u);
    EXPECT_STREQ(word, "stream");
    EXPECT_EQ(std::fclose(file), 0);  // deletes the stream

    static char fixed[4];
    std::FILE* full = openStreamDataFile(StreamDataImpl::createOverBuffer(fixed, 4, false), "w");
    ASSERT_NE(full, nullptr);
    // Without a buffer, fwrite reaches the stream at once. Eight bytes do not fit into four and
    // the write is refused as a whole, so the result is 0 and not 4.
    std::setvbuf(full, nullptr, _IONBF, 0);
    EXPECT_EQ(std::fwrite("too long", 1, 8, full), 0u);
    std::fclose(full);
}

}  // namespace
