#pragma once
// SHA-256 of FIPS 180-4 and HMAC-SHA-256 of RFC 2104.
#include "ulvo_mdblock.h"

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
    // Writes the 32-byte digest; the context must be reset before it hashes another message.
    void final(std::uint8_t* digest);

private:
    friend class HmacSha256;
    using State = std::array<std::uint32_t, 8>;

    // Continues a message whose first `bytesCounted` bytes left the chaining value `state`.
    Sha256(const State& state, std::uint64_t bytesCounted);

    static void compress(State& state, const std::uint8_t* block);

    State m_state;
    detail::MdBlock m_block;
};

void sha256(const void* data, std::size_t length, std::uint8_t* digest);

// The key state of HMAC-SHA-256: the chaining values after the inner (key XOR 0x36) and the outer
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
    Sha256::State m_inner;
    Sha256::State m_outer;
};

} // namespace ulvo::hash
