#include "ulvo_sha256.h"

#include <bit>
#include <cstring>

namespace ulvo::hash
{

using detail::loadBigEndian32;
using detail::storeBigEndian32;

namespace
{

constexpr std::size_t kBlockSize = detail::MdBlock::kSize;

constexpr std::uint32_t kRoundConstants[64] = {
    0x428A2F98, 0x71374491, 0xB5C0FBCF, 0xE9B5DBA5, 0x3956C25B, 0x59F111F1, 0x923F82A4, 0xAB1C5ED5,
    0xD807AA98, 0x12835B01, 0x243185BE, 0x550C7DC3, 0x72BE5D74, 0x80DEB1FE, 0x9BDC06A7, 0xC19BF174,
    0xE49B69C1, 0xEFBE4786, 0x0FC19DC6, 0x240CA1CC, 0x2DE92C6F, 0x4A7484AA, 0x5CB0A9DC, 0x76F988DA,
    0x983E5152, 0xA831C66D, 0xB00327C8, 0xBF597FC7, 0xC6E00BF3, 0xD5A79147, 0x06CA6351, 0x14292967,
    0x27B70A85, 0x2E1B2138, 0x4D2C6DFC, 0x53380D13, 0x650A7354, 0x766A0ABB, 0x81C2C92E, 0x92722C85,
    0xA2BFE8A1, 0xA81A664B, 0xC24B8B70, 0xC76C51A3, 0xD192E819, 0xD6990624, 0xF40E3585, 0x106AA070,
    0x19A4C116, 0x1E376C08, 0x2748774C, 0x34B0BCB5, 0x391C0CB3, 0x4ED8AA4A, 0x5B9CCA4F, 0x682E6FF3,
    0x748F82EE, 0x78A5636F, 0x84C87814, 0x8CC70208, 0x90BEFFFA, 0xA4506CEB, 0xBEF9A3F7, 0xC67178F2};

constexpr std::array<std::uint32_t, 8> kInitialState = {0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A,
                                                        0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19};

} // namespace

void Sha256::reset()
{
    m_state = kInitialState;
    m_block.restart();
}

Sha256::Sha256(const State& state, std::uint64_t bytesCounted) : m_state(state)
{
    m_block.restart(bytesCounted);
}

void Sha256::update(const void* data, std::size_t length)
{
    m_block.update(static_cast<const std::uint8_t*>(data), length,
                   [this](const std::uint8_t* block) { compress(m_state, block); });
}

void Sha256::final(std::uint8_t* digest)
{
    m_block.pad([this](const std::uint8_t* block) { compress(m_state, block); });
    for (int i = 0; i < 8; ++i)
        storeBigEndian32(m_state[i], digest + 4 * i);
}

void Sha256::compress(State& state, const std::uint8_t* block)
{
    std::uint32_t w[64];
    for (int t = 0; t < 16; ++t)
        w[t] = loadBigEndian32(block + 4 * t);
    for (int t = 16; t < 64; ++t)
    {
        const std::uint32_t s0 = std::rotr(w[t - 15], 7) ^ std::rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
        const std::uint32_t s1 = std::rotr(w[t - 2], 17) ^ std::rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }

    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int t = 0; t < 64; ++t)
    {
        const std::uint32_t sum1 = std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
        const std::uint32_t choose = (e & f) ^ (~e & g);
        const std::uint32_t temp1 = h + sum1 + choose + kRoundConstants[t] + w[t];
        const std::uint32_t sum0 = std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22);
        const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const std::uint32_t temp2 = sum0 + majority;
        h = g;
        g = f;
        f = e;
        e = d + temp1;
        d = c;
        c = b;
        b = a;
        a = temp1 + temp2;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

void sha256(const void* data, std::size_t length, std::uint8_t* digest)
{
    Sha256 context;
    context.update(data, length);
    context.final(digest);
}

void HmacSha256::prepareKey(const void* key, std::size_t length)
{
    std::uint8_t block[kBlockSize] = {};
    if (length > kBlockSize)
        sha256(key, length, block);
    else if (length > 0)
        std::memcpy(block, key, length);

    std::uint8_t padded[kBlockSize];
    for (std::size_t i = 0; i < kBlockSize; ++i)
        padded[i] = block[i] ^ 0x36;
    m_inner = kInitialState;
    Sha256::compress(m_inner, padded);
    for (std::size_t i = 0; i < kBlockSize; ++i)
        padded[i] = block[i] ^ 0x5C;
    m_outer = kInitialState;
    Sha256::compress(m_outer, padded);
}

Sha256 HmacSha256::start() const
{
    return Sha256(m_inner, kBlockSize);
}

void HmacSha256::finish(Sha256& inner, std::uint8_t* mac) const
{
    std::uint8_t innerDigest[Sha256::kDigestSize];
    inner.final(innerDigest);
    Sha256 outer(m_outer, kBlockSize);
    outer.update(innerDigest, sizeof innerDigest);
    outer.final(mac);
}

} // namespace ulvo::hash
