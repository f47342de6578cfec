/*
 * Checks the AES block functions, the string and buffer helpers and the two stream classes. The
 * standard's worked examples pin down the block cipher; the later tests compare helpers with one
 * another or undo what they did, so they store no ciphertext. Streams and buffer helpers change
 * the data in place, which is why the round-trip tests keep a copy of the original.
 */
#include "resources/crypto_stream.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Takes two digits at a time, so "2b7e" gives 0x2b and 0x7e. The loop bound drops an odd last
// digit.
std::vector<std::uint8_t> fromHex(std::string_view hex)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

// The three strings are hex. The length of the key picks the cipher variant: 32, 48 or 64 digits
// for 128, 192 or 256 bits.
struct BlockVector {
    const char* key;
    const char* plain;
    const char* cipher;
};

// The worked examples of the AES standard (its appendices B and C).
constexpr BlockVector kStandardVectors[] = {
    { "2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
        "3925841d02dc09fbdc118597196a0b32" },
    { "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
        "69c4e0d86a7b0430d8cdb78070b4c55a" },
    { "000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
        "dda97ca4864cdfe06eaf70a0ec0d7191" },
    { "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "00112233445566778899aabbccddeeff",
        "8ea2b7ca516745bfeafc49904b496089" },
};

class AesStandardVectors : public ::testing::TestWithParam<BlockVector> { };

TEST_P(AesStandardVectors, EncipherAndDecipherOneBlock)
{
    const auto key = fromHex(GetParam().key);
    const auto plain = fromHex(GetParam().plain);
    const auto cipher = fromHex(GetParam().cipher);
    const int bits = static_cast<int>(key.size()) * 8;
    // 128 bits give 128 / 32 + 6 = 10 rounds, 192 give 12 and 256 give 14.
    const int expectedRounds = bits / 32 + 6;

    AesRoundKeys encryptKeys {};
    ASSERT_EQ(aesSetupEncrypt(encryptKeys, key.data(), bits), expectedRounds);
    std::vector<std::uint8_t> out(16);
    aesEncryptBlock(encryptKeys, expectedRounds, plain.data(), out.data());
    EXPECT_EQ(out, cipher);

    AesRoundKeys decryptKeys {};
    ASSERT_EQ(aesSetupDecrypt(decryptKeys, key.data(), bits), expectedRounds);
    // Input and output are the same buffer here, so deciphering in place is covered too.
    aesDecryptBlock(decryptKeys, expectedRounds, out.data(), out.data());
    EXPECT_EQ(out, plain);
}

INSTANTIATE_TEST_SUITE_P(Fips197, AesStandardVectors, ::testing::ValuesIn(kStandardVectors));

TEST(Aes, UnsupportedKeySizesHaveNoRounds)
{
    AesRoundKeys keys {};
    // Thirty-two bytes are enough for the longest AES key, so the refusal has to come from the bit
    // count alone.
    const std::vector<std::uint8_t> key(32, 1);
    EXPECT_EQ(aesSetupEncrypt(keys, key.data(), 100), 0);
    EXPECT_EQ(aesSetupDecrypt(keys, key.data(), 0), 0);
}

TEST(AesCryptoStream, DecodeRestoresWholeBlocksAndEmptyBuffersAnswerNull)
{
    std::vector<std::uint8_t> buffer(64);
    std::iota(buffer.begin(), buffer.end(), 0);
    const auto original = buffer;
    AESCryptoStream stream("any key");
    EXPECT_EQ(stream.encode(buffer), buffer.data());
    EXPECT_NE(buffer, original);
    stream.decode(buffer);
    EXPECT_EQ(buffer, original);
    EXPECT_EQ(stream.encode({}), nullptr);
    EXPECT_EQ(stream.decode({}), nullptr);
}

TEST(AesCryptoStream, KeyStringsAreCutOrZeroPaddedToThirtyTwoBytes)
{
    const std::string text(32, 'x');
    const std::string longKey = std::string(32, 'k') + "tail";
    EXPECT_EQ(aesEncryptString(text, longKey), aesEncryptString(text, std::string(32, 'k')));
    // Five characters and 27 zero bytes make the full 32.
    EXPECT_EQ(aesEncryptString(text, "short"),
        aesEncryptString(text, std::string("short") + std::string(27, '\0')));
    // Without this, the two checks above would also pass if the key were ignored.
    EXPECT_NE(aesEncryptString(text, "short"), aesEncryptString(text, "shore"));
}

TEST(AesTransformString, RoundsTheLengthUpToWholeBlocks)
{
    EXPECT_EQ(aesEncryptString(std::string(17, 'a'), "k").size(), 32u);
    EXPECT_EQ(aesEncryptString(std::string(16, 'a'), "k").size(), 16u);
    EXPECT_TRUE(aesEncryptString("", "k").empty());
    // The 17 characters are enciphered as 32 bytes. Their length is not kept, so deciphering
    // returns the 15 padding zeros as well.
    const std::string deciphered = aesDecryptString(aesEncryptString("seventeen bytes!!", "k"), "k");
    EXPECT_EQ(deciphered, std::string("seventeen bytes!!") + std::string(15, '\0'));
}

TEST(AesCryptoStream, ABufferTransformMatchesTheStringTransform)
{
    // Two whole blocks, because a span cannot grow to take padding the way the returned string
    // can.
    std::string text = "0123456789abcdef0123456789abcdef";
    const std::string expected = aesEncryptString(text, "key");
    aesEncryptBuffer(std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()), "key");
    EXPECT_EQ(text, expected);
}

TEST(XorCryptoStream, IsItsOwnInverseAndKeyZeroChangesNothing)
{
    std::vector<std::uint8_t> buffer(100);
    std::iota(buffer.begin(), buffer.end(), 0);
    const auto original = buffer;
    XorCryptoStream stream(0xa5);
    stream.encode(buffer);
    EXPECT_EQ(buffer[3], 3 ^ 0xa5);
    stream.decode(buffer);
    EXPECT_EQ(buffer, original);
    XorCryptoStream identity(0);
    identity.encode(buffer);
    EXPECT_EQ(buffer, original);
    EXPECT_FALSE(xorBufferWithByte({}, 1));
}

TEST(XorCryptoStream, EveryByteChangesWhateverTheLengthAndWhereTheBufferStarts)
{
    // The furthest span ends at 7 + 1000 = 1007, which leaves 93 bytes behind it to show a write
    // past the end.
    std::vector<std::uint8_t> store(1100);
    for (const std::size_t start : {0, 1, 7})
        for (const std::size_t length : {1, 15, 127, 128, 129, 1000}) {
            std::iota(store.begin(), store.end(), 0);
            const auto original = store;
            ASSERT_TRUE(xorBufferWithByte(std::span(store).subspan(start, length), 0x3c));
            for (std::size_t i = 0; i < store.size(); ++i) {
                const bool inside = i >= start && i < start + length;
                ASSERT_EQ(store[i], inside ? (original[i] ^ 0x3c) : original[i])
                    << "byte " << i << " of a buffer of " << length << " from " << start;
            }
        }
}

TEST(ObbCryptoStreamFactory, IndexIsAesAndEntriesAreXor)
{
    const ObbCryptoStreamFactory factory;
    std::vector<std::uint8_t> block(16, 7);
    auto copy = block;
    factory.createDataStream()->encode(copy);
    EXPECT_EQ(copy[0] ^ copy[1], 0); // one key byte for every position
    copy = block;
    // Each call makes a new stream, so the round trip holds only if both get the same key.
    factory.createIndexStream()->encode(copy);
    factory.createIndexStream()->decode(copy);
    EXPECT_EQ(copy, block);
}

} // namespace
