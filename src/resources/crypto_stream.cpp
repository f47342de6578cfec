/*
 * Applies AES or a one-byte XOR to buffers in place, and AES to strings through a padded copy. The
 * AES paths meet in transformBuffer, which is handed a key setup and a block operation; the stream
 * classes keep a key and forward to the buffer functions. ObbCryptoStreamFactory picks XOR for
 * archive entries and AES for the index.
 */
#include "resources/crypto_stream.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "resources/format_keys.h"

namespace {

constexpr int kKeyBytes = 32;
constexpr int kKeyBits = kKeyBytes * 8;
constexpr std::size_t kBlockBytes = 16;

using KeyBytes = std::array<std::uint8_t, kKeyBytes>;

KeyBytes keyFromString(std::string_view keyString)
{
    KeyBytes key {};
    std::memcpy(key.data(), keyString.data(), std::min<std::size_t>(keyString.size(), kKeyBytes));
    return key;
}

// The operation and keySetup have to belong to the same direction, because aesDecryptBlock expects
// the reversed schedule that aesSetupDecrypt makes. The key is expanded once and serves every
// block.
void transformBuffer(std::span<std::uint8_t> buffer, std::string_view keyString, AesBlockOperation operation,
    AesKeySetup keySetup)
{
    const KeyBytes key = keyFromString(keyString);
    AesRoundKeys roundKeys {};
    const int rounds = keySetup(roundKeys, key.data(), kKeyBits);
    for (std::size_t offset = 0; offset < buffer.size(); offset += kBlockBytes) {
        const std::size_t piece = std::min(kBlockBytes, buffer.size() - offset);
        // Fresh zeros on each pass pad a short last piece: 20 bytes run as 16, then as 4 followed
        // by 12 zeros.
        std::array<std::uint8_t, kBlockBytes> input {};
        std::array<std::uint8_t, kBlockBytes> output {};
        std::memcpy(input.data(), buffer.data() + offset, piece);
        operation(roundKeys, rounds, input.data(), output.data());
        std::memcpy(buffer.data() + offset, output.data(), piece);
    }
}

} // namespace

AESCryptoStream::AESCryptoStream(std::string_view keyString)
    : m_key(keyString)
{
}

std::uint8_t* AESCryptoStream::encode(std::span<std::uint8_t> buffer)
{
    if (buffer.empty())
        return nullptr;
    aesEncryptBuffer(buffer, m_key);
    return buffer.data();
}

std::uint8_t* AESCryptoStream::decode(std::span<std::uint8_t> buffer)
{
    if (buffer.empty())
        return nullptr;
    aesDecryptBuffer(buffer, m_key);
    return buffer.data();
}

XorCryptoStream::XorCryptoStream(std::uint8_t keyByte)
    : m_key(keyByte)
{
}

// Does not test for an empty buffer: the XOR does nothing and the answer is whatever data() gives,
// so null is not a dependable sign here as it is with AESCryptoStream.
std::uint8_t* XorCryptoStream::encode(std::span<std::uint8_t> buffer)
{
    xorBufferWithByte(buffer, m_key);
    return buffer.data();
}

std::uint8_t* XorCryptoStream::decode(std::span<std::uint8_t> buffer)
{
    return encode(buffer);
}

std::unique_ptr<CryptoStream> ObbCryptoStreamFactory::createDataStream() const
{
    return std::make_unique<XorCryptoStream>(resources::kArchiveEntryKey);
}

std::unique_ptr<CryptoStream> ObbCryptoStreamFactory::createIndexStream() const
{
    return std::make_unique<AESCryptoStream>(resources::kArchiveIndexKey);
}

bool xorBufferWithByte(std::span<std::uint8_t> buffer, std::uint8_t keyByte)
{
    if (buffer.empty())
        return false;
    // Eight 16-byte blocks a step, each read and written in place whatever its
    // alignment, then the rest byte by byte.
    using Block = std::uint8_t __attribute__((vector_size(16), aligned(1), may_alias));
    constexpr std::size_t kBlocks = 8;
    constexpr std::size_t kStep = kBlocks * sizeof(Block);
    Block key;
    for (std::size_t k = 0; k < sizeof key; ++k)
        key[k] = keyByte;
    std::uint8_t* bytes = buffer.data();
    std::size_t i = 0;
    // Runs only while a full 128 bytes remain, so no block reaches past the end: 300 bytes take
    // two steps, and the last 44 go one at a time.
    for (; i + kStep <= buffer.size(); i += kStep) {
        Block* blocks = reinterpret_cast<Block*>(bytes + i);
#pragma GCC unroll 8
        for (std::size_t k = 0; k < kBlocks; ++k)
            blocks[k] ^= key;
    }
    for (; i < buffer.size(); ++i)
        bytes[i] ^= keyByte;
    return true;
}

void aesEncryptBuffer(std::span<std::uint8_t> buffer, std::string_view keyString)
{
    transformBuffer(buffer, keyString, aesEncryptBlock, aesSetupEncrypt);
}

void aesDecryptBuffer(std::span<std::uint8_t> buffer, std::string_view keyString)
{
    transformBuffer(buffer, keyString, aesDecryptBlock, aesSetupDecrypt);
}

std::string aesTransformString(
    std::string_view text, std::string_view keyString, AesBlockOperation operation, AesKeySetup keySetup)
{
    // Rounds up to whole blocks: 17 bytes give (17 + 15) / 16 = 2 blocks, or 32 bytes, while 16
    // stay 16 and empty text stays empty. The '\0' fill serves as the padding.
    std::string result((text.size() + kBlockBytes - 1) / kBlockBytes * kBlockBytes, '\0');
    std::memcpy(result.data(), text.data(), text.size());
    transformBuffer(std::span(reinterpret_cast<std::uint8_t*>(result.data()), result.size()), keyString,
        operation, keySetup);
    return result;
}

std::string aesEncryptString(std::string_view text, std::string_view keyString)
{
    return aesTransformString(text, keyString, aesEncryptBlock, aesSetupEncrypt);
}

// Zero padding added before encryption comes back as part of the result, since the original length
// is not stored with the text.
std::string aesDecryptString(std::string_view text, std::string_view keyString)
{
    return aesTransformString(text, keyString, aesDecryptBlock, aesSetupDecrypt);
}
