/*
 * Computes SHA-256 and builds HMAC on top of it. prepareKey leaves two contexts that have each
 * absorbed one padded key block; start hands out a copy of the inner one for the message, and
 * finish feeds its digest to a copy of the outer one. The stored contexts stay untouched, so one
 * prepared key serves many messages.
 */
#include "ulvo_sha256.h"

#include <cstring>

namespace ulvo::hash
{
namespace
{

constexpr std::size_t kHmacBlockSize = 64;

} // namespace

// OpenSSL deprecates the block functions in favour of EVP, whose allocations this class avoids.
// They cannot fail on a valid state, so their results carry nothing.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

void Sha256::reset()
{
    SHA256_Init(&m_state);
}

void Sha256::update(const void* data, std::size_t length)
{
    SHA256_Update(&m_state, data, length);
}

void Sha256::final(std::uint8_t* digest)
{
    SHA256_Final(digest, &m_state);
    reset();
}

#pragma GCC diagnostic pop

void sha256(const void* data, std::size_t length, std::uint8_t* digest)
{
    Sha256 context;
    context.update(data, length);
    context.final(digest);
}

void HmacSha256::prepareKey(const void* key, std::size_t length)
{
    // The zeros pad the key to a full block: a 20-byte key is followed by 44 of them, the 32-byte
    // digest of a 65-byte key by 32.
    std::uint8_t block[kHmacBlockSize] = {};
    if (length > kHmacBlockSize)
        sha256(key, length, block);
    else if (length > 0)
        std::memcpy(block, key, length);

    std::uint8_t padded[kHmacBlockSize];
    for (std::size_t i = 0; i < kHmacBlockSize; ++i)
        padded[i] = block[i] ^ 0x36;
    m_inner.reset();
    m_inner.update(padded, kHmacBlockSize);
    for (std::size_t i = 0; i < kHmacBlockSize; ++i)
        padded[i] = block[i] ^ 0x5C;
    m_outer.reset();
    m_outer.update(padded, kHmacBlockSize);
}

Sha256 HmacSha256::start() const
{
    return m_inner;
}

void HmacSha256::finish(Sha256& inner, std::uint8_t* mac) const
{
    std::uint8_t innerDigest[Sha256::kDigestSize];
    inner.final(innerDigest);
    Sha256 outer = m_outer;
    outer.update(innerDigest, sizeof innerDigest);
    outer.final(mac);
}

} // namespace ulvo::hash
