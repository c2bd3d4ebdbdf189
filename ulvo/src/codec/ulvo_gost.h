#pragma once
// The hash function of GOST R 34.11-94 with the S-boxes of its test parameter set
// (id-GostR3411-94-TestParamSet) and a zero start vector. The S-box lookup tables are built at
// compile time, so a context needs no preparation and contexts may be used on any thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ulvo::hash
{

class GostR3411
{
public:
    static constexpr std::size_t kDigestSize = 32;
    using Digest = std::array<std::uint8_t, kDigestSize>;

    GostR3411() = default;

    void reset() { *this = GostR3411(); }
    // Another name of `reset`.
    void initialise() { reset(); }
    void update(const void* data, std::uint64_t count);
    // Writes the 32-byte digest: the eight words of the chaining value, each least significant
    // byte first. The context is not used afterwards.
    void final(std::uint8_t* digest);

    // The digest read as eight 32-bit words, each in upper-case hexadecimal without leading
    // zeros, separated by single spaces.
    static std::string toText(const std::uint8_t* digest);

    // One step over a 32-byte block that covers `bits` message bits.
    void absorbBlock(const std::uint8_t* block, std::uint32_t bits);
    // The step function f(H, M) of the standard over eight 32-bit words each; allocates nothing.
    static void compress(std::uint32_t* hash, const std::uint32_t* message);

private:
    // Word 0 is the least significant of each 256-bit value.
    using Words = std::array<std::uint32_t, 8>;

    Words m_sum{};
    Words m_hash{};
    Words m_length{};
    std::array<std::uint8_t, 32> m_partial{};
    std::uint64_t m_partialCount = 0;
};

// The same context under the name of the hash's older users.
using Gost94 = GostR3411;

} // namespace ulvo::hash
