#include "ulvo_sha1.h"

#include <bit>

namespace ulvo::hash
{

using detail::loadBigEndian32;
using detail::storeBigEndian32;

void Sha1::reset()
{
    m_state[0] = 0x67452301;
    m_state[1] = 0xEFCDAB89;
    m_state[2] = 0x98BADCFE;
    m_state[3] = 0x10325476;
    m_state[4] = 0xC3D2E1F0;
    m_block.restart();
}

void Sha1::update(const void* data, std::size_t length)
{
    m_block.update(static_cast<const std::uint8_t*>(data), length,
                   [this](const std::uint8_t* block) { compress(block); });
}

void Sha1::final(std::uint8_t* digest)
{
    m_block.pad([this](const std::uint8_t* block) { compress(block); });
    for (int i = 0; i < 5; ++i)
        storeBigEndian32(m_state[i], digest + 4 * i);
}

void Sha1::compress(const std::uint8_t* block)
{
    std::uint32_t w[80];
    for (int t = 0; t < 16; ++t)
        w[t] = loadBigEndian32(block + 4 * t);
    for (int t = 16; t < 80; ++t)
        w[t] = std::rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3], e = m_state[4];
    auto step = [&](std::uint32_t f, std::uint32_t k, std::uint32_t word)
    {
        const std::uint32_t temp = std::rotl(a, 5) + f + e + k + word;
        e = d;
        d = c;
        c = std::rotl(b, 30);
        b = a;
        a = temp;
    };
    int t = 0;
    for (; t < 20; ++t)
        step((b & c) | (~b & d), 0x5A827999, w[t]);
    for (; t < 40; ++t)
        step(b ^ c ^ d, 0x6ED9EBA1, w[t]);
    for (; t < 60; ++t)
        step((b & c) | (b & d) | (c & d), 0x8F1BBCDC, w[t]);
    for (; t < 80; ++t)
        step(b ^ c ^ d, 0xCA62C1D6, w[t]);
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
    m_state[4] += e;
}

void sha1(const void* data, std::size_t length, std::uint8_t* digest)
{
    Sha1 context;
    context.update(data, length);
    context.final(digest);
}

} // namespace ulvo::hash
