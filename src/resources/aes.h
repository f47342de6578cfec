#pragma once

#include <array>
#include <cstdint>

/// The AES block cipher (FIPS-197) for 128-, 192- and 256-bit keys.
///
/// Round keys are 32-bit words, the first key byte in the high byte of the
/// first word. The tables are built once at compile time from the field
/// arithmetic, so nothing here allocates or keeps state.

/// Enough words for the longest schedule: 4 × (14 + 1).
using AesRoundKeys = std::array<std::uint32_t, 60>;

/// Fills `roundKeys` with the encryption schedule of `key` and answers the
/// number of rounds: 10, 12 or 14 for 128, 192 or 256 bits, 0 (nothing done)
/// for any other size.
int aesSetupEncrypt(AesRoundKeys& roundKeys, const std::uint8_t* key, int keyBits);

/// The decryption schedule for `aesDecryptBlock`: the encryption schedule in
/// reverse round order, with the inner rounds' keys passed through the inverse
/// column mix (the equivalent inverse cipher). Answers the rounds as above.
int aesSetupDecrypt(AesRoundKeys& roundKeys, const std::uint8_t* key, int keyBits);

/// One 16-byte block; `input` and `output` may be the same bytes.
void aesEncryptBlock(
    const AesRoundKeys& roundKeys, int rounds, const std::uint8_t* input, std::uint8_t* output);
void aesDecryptBlock(
    const AesRoundKeys& roundKeys, int rounds, const std::uint8_t* input, std::uint8_t* output);
