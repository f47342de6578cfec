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

void transformBuffer(std::span<std::uint8_t> buffer, std::string_view keyString, AesBlockOperation operation,
    AesKeySetup keySetup)
{
    const KeyBytes key = keyFromString(keyString);
    AesRoundKeys roundKeys {};
    const int rounds = keySetup(roundKeys, key.data(), kKeyBits);
    for (std::size_t offset = 0; offset < buffer.size(); offset += kBlockBytes) {
        const std::size_t piece = std::min(kBlockBytes, buffer.size() - offset);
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
    // 32 bytes a step as four 64-bit words, then the rest byte by byte.
    constexpr std::size_t kStep = 32;
    const std::uint64_t key = 0x0101010101010101ull * keyByte;
    std::size_t i = 0;
    for (; i + kStep <= buffer.size(); i += kStep) {
        std::uint64_t words[4];
        std::memcpy(words, buffer.data() + i, kStep);
        for (auto& word : words)
            word ^= key;
        std::memcpy(buffer.data() + i, words, kStep);
    }
    for (; i < buffer.size(); ++i)
        buffer[i] ^= keyByte;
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

std::string aesDecryptString(std::string_view text, std::string_view keyString)
{
    return aesTransformString(text, keyString, aesDecryptBlock, aesSetupDecrypt);
}
