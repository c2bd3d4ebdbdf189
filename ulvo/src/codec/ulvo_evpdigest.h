#pragma once
// One running message digest of OpenSSL's libcrypto, the engine inside the SHA classes.
#include <cstddef>
#include <cstdint>

struct evp_md_ctx_st;

namespace ulvo::hash::detail
{

class EvpDigest
{
public:
    enum class Algorithm
    {
        Sha1,
        Sha256,
    };

    // Ready for a new message. Failures of the library throw InternalException.
    explicit EvpDigest(Algorithm algorithm);
    // A copy continues the same message independently.
    EvpDigest(const EvpDigest& other);
    EvpDigest(EvpDigest&& other) noexcept;
    EvpDigest& operator=(EvpDigest other) noexcept;
    ~EvpDigest();

    void reset();
    void update(const void* data, std::size_t length);
    // Writes the digest and starts a new message.
    void final(std::uint8_t* digest);

private:
    Algorithm m_algorithm;
    evp_md_ctx_st* m_context;
};

} // namespace ulvo::hash::detail
