/*
 * Builds the AES tables at compile time from arithmetic in GF(2^8), expands a key into round keys,
 * and runs single 16-byte blocks through the rounds. A setup function has to come first, since the
 * block functions need both its round keys and the round count it answers. Encryption and
 * decryption take the same steps in the same order but with different tables, shift direction and
 * schedule, so each needs its own setup. Row r of column c is byte 4 * c + r of the block.
 */
#include "resources/aes.h"

#include <cstring>

namespace {

constexpr int kBlockBytes = 16;

/// An array position from the small signed arithmetic of the cipher's loops.
constexpr std::size_t slot(int i)
{
    return static_cast<std::size_t>(i);
}

// Multiplies by 0x02 in GF(2^8). A bit shifted out of the top is folded back in as 0x1b, so 0x40
// gives 0x80 and 0x80 gives 0x1b.
constexpr std::uint8_t xtime(std::uint8_t b)
{
    return static_cast<std::uint8_t>((b << 1) ^ ((b & 0x80) ? 0x1b : 0x00));
}

// Shift-and-add multiplication: a is doubled once per bit of b and added, by XOR, where that bit
// is set. For 0x57 times 0x13, bits 0, 1 and 4 pick 0x57, 0xae and 0x07, which XOR to 0xfe.
constexpr std::uint8_t gfMultiply(std::uint8_t a, std::uint8_t b)
{
    std::uint8_t product = 0;
    while (b != 0) {
        if (b & 1)
            product ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return product;
}

constexpr std::uint8_t gfInverse(std::uint8_t a)
{
    if (a == 0)
        return 0;
    // a^254 is the multiplicative inverse in GF(2^8).
    std::uint8_t result = 1;
    std::uint8_t base = a;
    // Square-and-multiply: base runs through a, a^2, a^4 and so on, and the set bits of 254, all
    // but the lowest, pick a^2 up to a^128 for the result.
    for (int exponent = 254; exponent != 0; exponent >>= 1) {
        if (exponent & 1)
            result = gfMultiply(result, base);
        base = gfMultiply(base, base);
    }
    return result;
}

constexpr std::uint8_t rotateLeft(std::uint8_t b, int n)
{
    return static_cast<std::uint8_t>((b << n) | (b >> (8 - n)));
}

struct SubstitutionTables {
    std::array<std::uint8_t, 256> forward {};
    std::array<std::uint8_t, 256> inverse {};
};

// Inverts each byte in the field, then applies the affine step. For 0x53 the inverse is 0xca, its
// rotations are 0x95, 0x2b, 0x56 and 0xac, and XORing all five with 0x63 gives 0xed.
constexpr SubstitutionTables makeSubstitutionTables()
{
    SubstitutionTables tables;
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t x = gfInverse(static_cast<std::uint8_t>(i));
        const auto s = static_cast<std::uint8_t>(
            x ^ rotateLeft(x, 1) ^ rotateLeft(x, 2) ^ rotateLeft(x, 3) ^ rotateLeft(x, 4) ^ 0x63);
        tables.forward[slot(i)] = s;
        tables.inverse[s] = static_cast<std::uint8_t>(i);
    }
    return tables;
}

constexpr SubstitutionTables kSubstitution = makeSubstitutionTables();
static_assert(kSubstitution.forward[0x00] == 0x63 && kSubstitution.forward[0x53] == 0xed);

using State = std::array<std::uint8_t, kBlockBytes>; // column-major, as the block's bytes

std::uint32_t subWord(std::uint32_t w)
{
    return (std::uint32_t { kSubstitution.forward[(w >> 24) & 0xff] } << 24)
        | (std::uint32_t { kSubstitution.forward[(w >> 16) & 0xff] } << 16)
        | (std::uint32_t { kSubstitution.forward[(w >> 8) & 0xff] } << 8)
        | std::uint32_t { kSubstitution.forward[w & 0xff] };
}

std::uint32_t rotWord(std::uint32_t w)
{
    return (w << 8) | (w >> 24);
}

int roundsForKeyBits(int keyBits)
{
    switch (keyBits) {
    case 128:
        return 10;
    case 192:
        return 12;
    case 256:
        return 14;
    default:
        return 0;
    }
}

// Uses the four words starting at the pointer: column c takes word c, whose high byte goes to row
// 0. XOR undoes itself, so both directions share this step.
void addRoundKey(State& state, const std::uint32_t* words)
{
    for (int c = 0; c < 4; ++c) {
        const std::uint32_t w = words[c];
        for (int r = 0; r < 4; ++r)
            state[slot(4 * c + r)] ^= static_cast<std::uint8_t>(w >> (24 - 8 * r));
    }
}

void subBytes(State& state, const std::array<std::uint8_t, 256>& table)
{
    for (auto& b : state)
        b = table[b];
}

// Row r moves r columns to the left (or right, for the inverse).
void shiftRows(State& state, bool inverse)
{
    // The copy is needed because the loop overwrites columns that later ones still read from.
    const State before = state;
    for (int r = 1; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // Adding 4 keeps the left side of % from going negative: for c = 0 and r = 3 the
            // inverse takes column 1.
            const int from = inverse ? (c - r + 4) % 4 : (c + r) % 4;
            state[slot(4 * c + r)] = before[slot(4 * from + r)];
        }
}

/// The products of every byte with each coefficient the column mix uses,
/// worked out once at compile time instead of per byte of every block.
constexpr std::array<std::uint8_t, 7> kFactors { 0x01, 0x02, 0x03, 0x09, 0x0b, 0x0d, 0x0e };
using ProductTable = std::array<std::uint8_t, 256>;

constexpr std::array<ProductTable, kFactors.size()> makeProducts()
{
    std::array<ProductTable, kFactors.size()> products {};
    for (std::size_t f = 0; f < kFactors.size(); ++f)
        for (int b = 0; b < 256; ++b)
            products[f][slot(b)] = gfMultiply(kFactors[f], static_cast<std::uint8_t>(b));
    return products;
}

constexpr std::array<ProductTable, kFactors.size()> kProducts = makeProducts();

// Answers null for a factor absent from kFactors. mixColumn dereferences the pointer without a
// test, so a new coefficient has to go into kFactors first.
constexpr const ProductTable* productsOf(std::uint8_t factor)
{
    for (std::size_t f = 0; f < kFactors.size(); ++f)
        if (kFactors[f] == factor)
            return &kProducts[f];
    return nullptr;
}

/// A column mix: the four coefficients' product tables, first row's order.
using MixTables = std::array<const ProductTable*, 4>;

void mixColumn(std::uint8_t* column, const MixTables& coefficients)
{
    const std::array<std::uint8_t, 4> a { column[0], column[1], column[2], column[3] };
    for (int r = 0; r < 4; ++r) {
        std::uint8_t v = 0;
        // Row r uses the first row's coefficients rotated right by r: for r = 1 the indexes are 3,
        // 0, 1, 2, so kMix multiplies by 1, 2, 3, 1.
        for (int k = 0; k < 4; ++k)
            v ^= (*coefficients[slot((k - r + 4) % 4)])[a[slot(k)]];
        column[r] = v;
    }
}

constexpr MixTables kMix { productsOf(0x02), productsOf(0x03), productsOf(0x01), productsOf(0x01) };
constexpr MixTables kInverseMix { productsOf(0x0e), productsOf(0x0b), productsOf(0x0d), productsOf(0x09) };
static_assert(kProducts[1][0x80] == 0x1b && kProducts[6][0x01] == 0x0e);

void mixColumns(State& state, const MixTables& coefficients)
{
    for (int c = 0; c < 4; ++c)
        mixColumn(&state[slot(4 * c)], coefficients);
}

std::uint32_t inverseMixWord(std::uint32_t w)
{
    std::array<std::uint8_t, 4> column { static_cast<std::uint8_t>(w >> 24),
        static_cast<std::uint8_t>(w >> 16), static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w) };
    mixColumn(column.data(), kInverseMix);
    return (std::uint32_t { column[0] } << 24) | (std::uint32_t { column[1] } << 16)
        | (std::uint32_t { column[2] } << 8) | std::uint32_t { column[3] };
}

} // namespace

int aesSetupEncrypt(AesRoundKeys& roundKeys, const std::uint8_t* key, int keyBits)
{
    const int rounds = roundsForKeyBits(keyBits);
    if (rounds == 0)
        return 0;
    const int keyWords = keyBits / 32;
    for (int i = 0; i < keyWords; ++i)
        roundKeys[slot(i)] = (std::uint32_t { key[slot(4 * i)] } << 24)
            | (std::uint32_t { key[slot(4 * i + 1)] } << 16) | (std::uint32_t { key[slot(4 * i + 2)] } << 8)
            | std::uint32_t { key[slot(4 * i + 3)] };
    std::uint8_t roundConstant = 0x01;
    // Four words for the initial key and four per round make 44, 52 or 60. Entries of roundKeys
    // beyond that stay as the caller left them.
    for (int i = keyWords; i < 4 * (rounds + 1); ++i) {
        std::uint32_t temp = roundKeys[slot(i - 1)];
        if (i % keyWords == 0) {
            temp = subWord(rotWord(temp)) ^ (std::uint32_t { roundConstant } << 24);
            roundConstant = xtime(roundConstant);
        } else if (keyWords > 6 && i % keyWords == 4) {
            // Only 256-bit keys, with their eight key words, get this extra substitution, halfway
            // between two rotated words: i = 12 is the first.
            temp = subWord(temp);
        }
        roundKeys[slot(i)] = roundKeys[slot(i - keyWords)] ^ temp;
    }
    return rounds;
}

int aesSetupDecrypt(AesRoundKeys& roundKeys, const std::uint8_t* key, int keyBits)
{
    AesRoundKeys forward {};
    const int rounds = aesSetupEncrypt(forward, key, keyBits);
    if (rounds == 0)
        return 0;
    for (int round = 0; round <= rounds; ++round)
        for (int c = 0; c < 4; ++c) {
            std::uint32_t w = forward[slot(4 * (rounds - round) + c)];
            // aesDecryptBlock mixes the columns before it adds the key. The mix is linear over
            // XOR, so adding a mixed key afterwards equals adding the plain key first. The first
            // and last keys have no mix before them and stay as they are.
            if (round != 0 && round != rounds)
                w = inverseMixWord(w);
            roundKeys[slot(4 * round + c)] = w;
        }
    return rounds;
}

void aesEncryptBlock(
    const AesRoundKeys& roundKeys, int rounds, const std::uint8_t* input, std::uint8_t* output)
{
    State state;
    std::memcpy(state.data(), input, kBlockBytes);
    addRoundKey(state, &roundKeys[0]);
    for (int round = 1; round <= rounds; ++round) {
        subBytes(state, kSubstitution.forward);
        shiftRows(state, false);
        if (round != rounds)
            mixColumns(state, kMix);
        addRoundKey(state, &roundKeys[slot(4 * round)]);
    }
    std::memcpy(output, state.data(), kBlockBytes);
}

void aesDecryptBlock(
    const AesRoundKeys& roundKeys, int rounds, const std::uint8_t* input, std::uint8_t* output)
{
    State state;
    std::memcpy(state.data(), input, kBlockBytes);
    addRoundKey(state, &roundKeys[0]);
    for (int round = 1; round <= rounds; ++round) {
        subBytes(state, kSubstitution.inverse);
        shiftRows(state, true);
        if (round != rounds)
            mixColumns(state, kInverseMix);
        addRoundKey(state, &roundKeys[slot(4 * round)]);
    }
    std::memcpy(output, state.data(), kBlockBytes);
}
