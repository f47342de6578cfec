#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "resources/aes.h"

/// In-place byte transforms of the enciphered resources: archive indexes and
/// entries, and the packed shader sources. A wrong key gives wrong bytes, never
/// an error; whoever parses the result judges it.
///
/// Streams hold only their key and may be used from any thread, one call at a
/// time per buffer.
class CryptoStream {
public:
    virtual ~CryptoStream() = default;

    /// Transforms `buffer` in place and answers its first byte, or null for an
    /// empty buffer where the stream says so.
    virtual std::uint8_t* encode(std::span<std::uint8_t> buffer) = 0;
    virtual std::uint8_t* decode(std::span<std::uint8_t> buffer) = 0;
};

/// AES-256 in ECB mode over consecutive 16-byte blocks. The key is the first 32
/// bytes of the key string, padded with zero bytes when it is shorter. An empty
/// buffer answers null.
class AESCryptoStream final : public CryptoStream {
public:
    explicit AESCryptoStream(std::string_view keyString);

    std::uint8_t* encode(std::span<std::uint8_t> buffer) override;
    std::uint8_t* decode(std::span<std::uint8_t> buffer) override;

private:
    std::string m_key;
};

/// Every byte XORed with one key byte; its own inverse.
class XorCryptoStream final : public CryptoStream {
public:
    explicit XorCryptoStream(std::uint8_t keyByte);

    std::uint8_t* encode(std::span<std::uint8_t> buffer) override;
    std::uint8_t* decode(std::span<std::uint8_t> buffer) override;

private:
    std::uint8_t m_key;
};

/// Makes the two streams an archive needs: one for its entries, one for its index.
class CryptoStreamFactory {
public:
    virtual ~CryptoStreamFactory() = default;
    [[nodiscard]] virtual std::unique_ptr<CryptoStream> createDataStream() const = 0;
    [[nodiscard]] virtual std::unique_ptr<CryptoStream> createIndexStream() const = 0;
};

/// The factory of every archive the system ships or downloads: XOR entries with
/// `resources::kArchiveEntryKey`, an AES index with `resources::kArchiveIndexKey`.
class ObbCryptoStreamFactory final : public CryptoStreamFactory {
public:
    [[nodiscard]] std::unique_ptr<CryptoStream> createDataStream() const override;
    [[nodiscard]] std::unique_ptr<CryptoStream> createIndexStream() const override;
};

/// XORs every byte with `keyByte`; false, doing nothing, for an empty buffer.
bool xorBufferWithByte(std::span<std::uint8_t> buffer, std::uint8_t keyByte);

/// In-place AES-256 over 16-byte blocks with the key taken from `keyString` as
/// above. A final piece shorter than a block is enciphered as a block whose
/// missing bytes are zero, and only its own bytes are written back; such a
/// piece cannot be restored, so writers pad to whole blocks.
void aesEncryptBuffer(std::span<std::uint8_t> buffer, std::string_view keyString);
void aesDecryptBuffer(std::span<std::uint8_t> buffer, std::string_view keyString);

using AesKeySetup = int (*)(AesRoundKeys&, const std::uint8_t*, int);
using AesBlockOperation = void (*)(const AesRoundKeys&, int, const std::uint8_t*, std::uint8_t*);

/// The whole text cut into 16-byte pieces, the last one padded with zero bytes,
/// each transformed whole: the result is the text's length rounded up to a
/// multiple of 16 and may hold zero bytes.
std::string aesTransformString(
    std::string_view text, std::string_view keyString, AesBlockOperation operation, AesKeySetup keySetup);
std::string aesEncryptString(std::string_view text, std::string_view keyString);
std::string aesDecryptString(std::string_view text, std::string_view keyString);
