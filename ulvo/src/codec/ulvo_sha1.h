#pragma once
// SHA-1 of FIPS 180-4: an incremental context and a one-call form.
#include "ulvo_evpdigest.h"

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

    Sha1() = default;

    void reset() { m_digest.reset(); }
    void update(const void* data, std::size_t length) { m_digest.update(data, length); }
    // Writes the 20-byte digest; the context then starts a new message.
    void final(std::uint8_t* digest) { m_digest.final(digest); }

private:
    detail::EvpDigest m_digest{detail::EvpDigest::Algorithm::Sha1};
};

void sha1(const void* data, std::size_t length, std::uint8_t* digest);

} // namespace ulvo::hash
