#pragma once
// SHA-256 of FIPS 180-4 and HMAC-SHA-256 of RFC 2104.
// The state is OpenSSL's plain SHA-256 block state, held by value: the EVP interface allocates a
// provider context for every object and copy, which costs more than hashing a short message.
#include <openssl/sha.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace ulvo::hash
{

class Sha256
{
public:
    static constexpr std::size_t kDigestSize = 32;
    using Digest = std::array<std::uint8_t, kDigestSize>;

    Sha256() { reset(); }

    void reset();
    void update(const void* data, std::size_t length);
    // Writes the 32-byte digest; the context then starts a new message.
    void final(std::uint8_t* digest);

private:
    SHA256_CTX m_state;
};

void sha256(const void* data, std::size_t length, std::uint8_t* digest);

// The key state of HMAC-SHA-256: the hashes after the inner (key XOR 0x36) and the outer
// (key XOR 0x5C) padded key blocks, so that every message costs only its own blocks.
class HmacSha256
{
public:
    HmacSha256(const void* key, std::size_t length) { prepareKey(key, length); }

    // Keys longer than the 64-byte block are replaced by their SHA-256 digest first.
    void prepareKey(const void* key, std::size_t length);

    // The inner hash, ready for the message bytes.
    Sha256 start() const;
    // Finishes the inner hash and writes the 32-byte authentication code.
    void finish(Sha256& inner, std::uint8_t* mac) const;

private:
    Sha256 m_inner;
    Sha256 m_outer;
};

} // namespace ulvo::hash
