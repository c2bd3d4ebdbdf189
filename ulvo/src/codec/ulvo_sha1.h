#pragma once
// SHA-1 of FIPS 180-4: an incremental context and a one-call form.
#include "ulvo_mdblock.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace ulvo::hash
{

class Sha1
{
public:
    static constexpr std::size_t kDigestSize = 20;
    using Digest = std::array<std::uint8_t, kDigestSize>;

    Sha1() { reset(); }

    void reset();
    void update(const void* data, std::size_t length);
    // Writes the 20-byte digest; the context must be reset before it hashes another message.
    void final(std::uint8_t* digest);

private:
    void compress(const std::uint8_t* block);

    std::uint32_t m_state[5];
    detail::MdBlock m_block;
};

void sha1(const void* data, std::size_t length, std::uint8_t* digest);

} // namespace ulvo::hash
