#include "ulvo_aes.h"

#include "ulvo_exception.h"

#include <cstring>

namespace ulvo::crypto
{
namespace
{

using Block = std::array<std::uint32_t, 4>;
using WordTable = std::array<std::uint32_t, 256>;

constexpr std::uint8_t xtime(std::uint8_t x)
{
    return static_cast<std::uint8_t>(x << 1 ^ ((x & 0x80) ? 0x1B : 0));
}

constexpr std::uint8_t multiply(std::uint8_t a, std::uint8_t b)
{
    std::uint8_t product = 0;
    for (; b != 0; b >>= 1, a = xtime(a))
    {
        if (b & 1)
            product ^= a;
    }
    return product;
}

constexpr std::uint8_t rotateLeft8(std::uint8_t x, int shift)
{
    return static_cast<std::uint8_t>(x << shift | x >> (8 - shift));
}

constexpr std::uint32_t rotateRight(std::uint32_t x, int shift)
{
    return shift == 0 ? x : x >> shift | x << (32 - shift);
}

constexpr std::uint32_t bytesToWord(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3)
{
    return std::uint32_t{b0} << 24 | std::uint32_t{b1} << 16 | std::uint32_t{b2} << 8 | b3;
}

constexpr std::uint8_t byteOf(std::uint32_t word, int index)
{
    return static_cast<std::uint8_t>(word >> (24 - 8 * index));
}

struct Tables
{
    std::array<std::uint8_t, 256> sbox{};
    std::array<std::uint8_t, 256> inverse{};
    // SubBytes with MixColumns, and InvSubBytes with InvMixColumns, one table per byte row.
    std::array<WordTable, 4> encrypt{};
    std::array<WordTable, 4> decrypt{};
};

constexpr Tables makeTables()
{
    Tables t;
    // p walks the multiplicative group by powers of 3 while q walks it by powers of 1/3, so q is
    // the inverse of p; the S-box is the affine transform of that inverse.
    std::uint8_t p = 1;
    std::uint8_t q = 1;
    do
    {
        p = static_cast<std::uint8_t>(p ^ xtime(p));
        q ^= static_cast<std::uint8_t>(q << 1);
        q ^= static_cast<std::uint8_t>(q << 2);
        q ^= static_cast<std::uint8_t>(q << 4);
        if (q & 0x80)
            q ^= 0x09;
        const std::uint8_t affine =
            q ^ rotateLeft8(q, 1) ^ rotateLeft8(q, 2) ^ rotateLeft8(q, 3) ^ rotateLeft8(q, 4);
        t.sbox[p] = affine ^ 0x63;
    } while (p != 1);
    t.sbox[0] = 0x63;
    for (int x = 0; x < 256; ++x)
        t.inverse[t.sbox[x]] = static_cast<std::uint8_t>(x);
    for (int x = 0; x < 256; ++x)
    {
        const std::uint8_t s = t.sbox[x];
        const std::uint8_t i = t.inverse[x];
        const std::uint32_t e = bytesToWord(multiply(s, 2), s, s, multiply(s, 3));
        const std::uint32_t d =
            bytesToWord(multiply(i, 14), multiply(i, 9), multiply(i, 13), multiply(i, 11));
        for (int row = 0; row < 4; ++row)
        {
            t.encrypt[row][x] = rotateRight(e, 8 * row);
            t.decrypt[row][x] = rotateRight(d, 8 * row);
        }
    }
    return t;
}

constexpr Tables kTables = makeTables();

std::uint32_t subWord(std::uint32_t w)
{
    const auto& s = kTables.sbox;
    return bytesToWord(s[byteOf(w, 0)], s[byteOf(w, 1)], s[byteOf(w, 2)], s[byteOf(w, 3)]);
}

std::uint32_t invMixColumn(std::uint32_t w)
{
    const auto& s = kTables.sbox;
    const auto& d = kTables.decrypt;
    return d[0][s[byteOf(w, 0)]] ^ d[1][s[byteOf(w, 1)]] ^ d[2][s[byteOf(w, 2)]] ^ d[3][s[byteOf(w, 3)]];
}

std::uint32_t loadWord(const std::uint8_t* p)
{
    return bytesToWord(p[0], p[1], p[2], p[3]);
}

void storeWord(std::uint8_t* p, std::uint32_t w)
{
    for (int i = 0; i < 4; ++i)
        p[i] = byteOf(w, i);
}

Block loadBlock(const std::uint8_t* p)
{
    return {loadWord(p), loadWord(p + 4), loadWord(p + 8), loadWord(p + 12)};
}

void storeBlock(std::uint8_t* p, const Block& b)
{
    for (int i = 0; i < 4; ++i)
        storeWord(p + 4 * i, b[i]);
}

// One round on the table rows. The forward cipher takes row r of column c from column c + r, the
// inverse cipher from column c - r; written out because this is the inner loop.
Block forwardRound(const std::array<WordTable, 4>& t, const Block& s, const std::uint32_t* k)
{
    return {
        t[0][byteOf(s[0], 0)] ^ t[1][byteOf(s[1], 1)] ^ t[2][byteOf(s[2], 2)] ^ t[3][byteOf(s[3], 3)] ^ k[0],
        t[0][byteOf(s[1], 0)] ^ t[1][byteOf(s[2], 1)] ^ t[2][byteOf(s[3], 2)] ^ t[3][byteOf(s[0], 3)] ^ k[1],
        t[0][byteOf(s[2], 0)] ^ t[1][byteOf(s[3], 1)] ^ t[2][byteOf(s[0], 2)] ^ t[3][byteOf(s[1], 3)] ^ k[2],
        t[0][byteOf(s[3], 0)] ^ t[1][byteOf(s[0], 1)] ^ t[2][byteOf(s[1], 2)] ^ t[3][byteOf(s[2], 3)] ^ k[3]};
}

Block inverseRound(const std::array<WordTable, 4>& t, const Block& s, const std::uint32_t* k)
{
    return {
        t[0][byteOf(s[0], 0)] ^ t[1][byteOf(s[3], 1)] ^ t[2][byteOf(s[2], 2)] ^ t[3][byteOf(s[1], 3)] ^ k[0],
        t[0][byteOf(s[1], 0)] ^ t[1][byteOf(s[0], 1)] ^ t[2][byteOf(s[3], 2)] ^ t[3][byteOf(s[2], 3)] ^ k[1],
        t[0][byteOf(s[2], 0)] ^ t[1][byteOf(s[1], 1)] ^ t[2][byteOf(s[0], 2)] ^ t[3][byteOf(s[3], 3)] ^ k[2],
        t[0][byteOf(s[3], 0)] ^ t[1][byteOf(s[2], 1)] ^ t[2][byteOf(s[1], 2)] ^ t[3][byteOf(s[0], 3)] ^ k[3]};
}

// The last round has no MixColumns: the plain S-box (or its inverse) on the same byte pattern.
Block lastRound(const std::array<std::uint8_t, 256>& box, const Block& s, const std::uint32_t* k, int shift)
{
    Block out;
    for (int c = 0; c < 4; ++c)
    {
        out[c] = bytesToWord(box[byteOf(s[c], 0)], box[byteOf(s[(c + shift) % 4], 1)],
                             box[byteOf(s[(c + 2 * shift) % 4], 2)], box[byteOf(s[(c + 3 * shift) % 4], 3)]) ^
                 k[c];
    }
    return out;
}

Block encryptBlock(const AesContext& context, Block s)
{
    const std::uint32_t* key = context.schedule.data();
    for (int c = 0; c < 4; ++c)
        s[c] ^= key[c];
    for (int round = 1; round < context.rounds; ++round)
        s = forwardRound(kTables.encrypt, s, key + 4 * round);
    return lastRound(kTables.sbox, s, key + 4 * context.rounds, 1);
}

Block decryptBlock(const AesContext& context, Block s)
{
    const std::uint32_t* key = context.schedule.data();
    for (int c = 0; c < 4; ++c)
        s[c] ^= key[4 * context.rounds + c];
    for (int round = context.rounds - 1; round >= 1; --round)
        s = inverseRound(kTables.decrypt, s, key + 4 * round);
    return lastRound(kTables.inverse, s, key, 3);
}

void requireWholeBlocks(std::uint64_t len)
{
    // A partial block would be read past the caller's buffer.
    if (len % 16 != 0)
        throw InternalException("Aes: length is not a multiple of 16 bytes");
}

} // namespace

void Aes::init(AesContext& context, const std::uint8_t* key, const std::uint8_t* iv, int keySize)
{
    if (keySize != kKey128 && keySize != kKey256)
        return;
    const int words = keySize == kKey128 ? 4 : 8;
    context.keyWords = static_cast<std::uint16_t>(words);
    context.rounds = static_cast<std::uint16_t>(words + 6);
    auto& w = context.schedule;
    for (int i = 0; i < words; ++i)
        w[i] = loadWord(key + 4 * i);
    std::uint8_t rcon = 1;
    const int total = 4 * (context.rounds + 1);
    for (int i = words; i < total; ++i)
    {
        std::uint32_t temp = w[i - 1];
        if (i % words == 0)
        {
            temp = subWord(rotateRight(temp, 24)) ^ std::uint32_t{rcon} << 24;
            rcon = xtime(rcon);
        }
        else if (words > 6 && i % words == 4)
        {
            temp = subWord(temp);
        }
        w[i] = w[i - words] ^ temp;
    }
    std::memcpy(context.chain.data(), iv, context.chain.size());
}

void Aes::encryptCbc(AesContext& context, const void* src, void* dst, std::uint64_t len)
{
    requireWholeBlocks(len);
    const auto* in = static_cast<const std::uint8_t*>(src);
    auto* out = static_cast<std::uint8_t*>(dst);
    Block chain = loadBlock(context.chain.data());
    for (std::uint64_t at = 0; at < len; at += 16)
    {
        Block block = loadBlock(in + at);
        for (int c = 0; c < 4; ++c)
            block[c] ^= chain[c];
        chain = encryptBlock(context, block);
        storeBlock(out + at, chain);
    }
    storeBlock(context.chain.data(), chain);
}

void Aes::prepareDecryption(AesContext& context)
{
    for (int i = 4; i < 4 * context.rounds; ++i)
        context.schedule[i] = invMixColumn(context.schedule[i]);
}

void Aes::decryptCbc(AesContext& context, const void* src, void* dst, std::uint64_t len)
{
    requireWholeBlocks(len);
    const auto* in = static_cast<const std::uint8_t*>(src);
    auto* out = static_cast<std::uint8_t*>(dst);
    Block chain = loadBlock(context.chain.data());
    for (std::uint64_t at = 0; at < len; at += 16)
    {
        const Block cipher = loadBlock(in + at);
        Block plain = decryptBlock(context, cipher);
        for (int c = 0; c < 4; ++c)
            plain[c] ^= chain[c];
        storeBlock(out + at, plain);
        chain = cipher;
    }
    storeBlock(context.chain.data(), chain);
}

} // namespace ulvo::crypto
